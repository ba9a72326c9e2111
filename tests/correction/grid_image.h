// Test images of a calibration grid: Gaussian holes on a rotated lattice,
// displaced by a known distortion, with optional noise.  Written from the
// description of the image alone; it shares no code with the grid search.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

struct GridImageLayout {
  int size = 600;             // square image, pixels
  int holes = 21;             // holes per row and column
  double spacing = 25.0;      // pixels between holes
  double width = 2.63;        // standard deviation of a hole, pixels
  double rotation = 0.5;      // degrees, anticlockwise
  double x_centre = 300.3;    // middle hole (pixel coordinates)
  double y_centre = 299.7;
  double amplitude = 1000.0;
  double background = 50.0;
  double noise = 3.0;         // standard deviation of added noise
  // Displacement (dx, dy) of a hole from its ideal place (pixel coordinates).
  std::function<void(double, double, double&, double&)> distortion;
  // Holes (offsets from the middle hole) left out.
  std::vector<std::pair<int, int>> missing;
};

// The ideal place of the hole at offset (i, j) from the middle hole.
inline void grid_ideal(const GridImageLayout& s, int i, int j, double& x, double& y) {
  const double t = s.rotation * 3.14159265358979 / 180.0;
  x = s.x_centre + s.spacing * (i * std::cos(t) - j * std::sin(t));
  y = s.y_centre + s.spacing * (i * std::sin(t) + j * std::cos(t));
}

// Where the hole at offset (i, j) is drawn.
inline void grid_drawn(const GridImageLayout& s, int i, int j, double& x, double& y) {
  grid_ideal(s, i, j, x, y);
  if (s.distortion) {
    double dx = 0, dy = 0;
    s.distortion(x, y, dx, dy);
    x += dx;
    y += dy;
  }
}

// The image, X fastest; pixel (c, r) (1-based) has its centre at (c - 0.5, r - 0.5).
inline std::vector<float> grid_image(const GridImageLayout& s) {
  std::vector<double> image(static_cast<std::size_t>(s.size) * s.size, s.background);
  const int half = s.holes / 2;
  const int reach = static_cast<int>(std::ceil(6.0 * s.width));
  for (int j = -half; j <= half; ++j)
    for (int i = -half; i <= half; ++i) {
      bool skip = false;
      for (const auto& m : s.missing) skip = skip || (m.first == i && m.second == j);
      if (skip) continue;
      double xc = 0, yc = 0;
      grid_drawn(s, i, j, xc, yc);
      const int c0 = static_cast<int>(xc) - reach, r0 = static_cast<int>(yc) - reach;
      for (int r = std::max(1, r0); r <= std::min(s.size, r0 + 2 * reach + 1); ++r)
        for (int c = std::max(1, c0); c <= std::min(s.size, c0 + 2 * reach + 1); ++c) {
          const double dx = c - 0.5 - xc, dy = r - 0.5 - yc;
          image[static_cast<std::size_t>(r - 1) * s.size + (c - 1)] +=
              s.amplitude * std::exp(-(dx * dx + dy * dy) / (2.0 * s.width * s.width));
        }
    }
  // Noise: sums of twelve uniform numbers from a fixed linear congruential
  // sequence.
  std::uint64_t state = 12345;
  const auto uniform = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state >> 11) / 9007199254740992.0;
  };
  std::vector<float> out(image.size());
  for (std::size_t k = 0; k < image.size(); ++k) {
    double n = 0.0;
    if (s.noise > 0.0) {
      for (int u = 0; u < 12; ++u) n += uniform();
      n = (n - 6.0) * s.noise;
    }
    out[k] = static_cast<float>(image[k] + n);
  }
  return out;
}
