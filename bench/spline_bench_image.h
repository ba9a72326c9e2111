// A 2048 x 2048 image and a smooth distortion spline of up to about three
// pixels, shared by the spline correction benchmarks.  Console output goes
// to SINK.
#pragma once

#include <sstream>
#include <vector>

#include "kyt.h"

struct SplineBenchImage {
  static constexpr int kSize = 2048;
  std::vector<float> knots{0, 0, 0, 0, kSize, kSize, kSize, kSize};
  std::vector<float> cx, cy, axis, image, out, x_out, y_out;
  std::ostringstream sink;
  SplineBenchImage()
      : cx(16), cy(16), axis(kSize), image(static_cast<std::size_t>(kSize) * kSize),
        out(image.size()), x_out(kSize), y_out(kSize) {
    IO_CONSOLE.out = &sink;
    for (int k = 0; k < 16; ++k) {
      cx[k] = 3.0f * static_cast<float>((k * 7) % 5 - 2) / 2.0f;
      cy[k] = 2.5f * static_cast<float>((k * 3) % 7 - 3) / 3.0f;
    }
    for (int i = 0; i < kSize; ++i) axis[i] = i + 0.5f;
    for (int y = 1; y <= kSize; ++y)
      for (int x = 1; x <= kSize; ++x)
        image[ma_index(x, y, kSize)] = static_cast<float>((x * 31 + y * 17) % 1000);
  }
  KytSplineSurface x_surface() const { return {8, 8, knots.data(), knots.data(), cx.data()}; }
  KytSplineSurface y_surface() const { return {8, 8, knots.data(), knots.data(), cy.data()}; }
};
