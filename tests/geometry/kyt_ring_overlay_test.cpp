// The rings a calibrant fit predicts and their search bands, drawn over the
// image on the off-screen window as the tilted detector sees them: each
// the section of its cone with the detector, on square pixels and on
// pixels of 75 x 150 microns.  The pixels drawn are checked against where
// the cone meets the detector's plane, worked out here in three dimensions
// (no code of the program's geometry), and against the circle about the
// beam centre that an untilted detector would show.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "calibrant_scene.h"
#include "kyt.h"

namespace {

constexpr double kDeg = M_PI / 180.0;

// A detector's geometry: metres and radians, the beam centre from the
// corner of the first pixel.
struct Detector {
  double x_pixel, y_pixel;
  double x_beam, y_beam;
  double distance;
  double rotation, tilt;
};

// How far from the beam centre, along AZIMUTH on the detector (from its +X
// towards +Y), the cone of half-angle TWO_THETA about the direct beam meets
// the detector; NaN where it does not.  The sample sits at the origin, the
// beam runs along +Z and meets the detector at B = (0, 0, D).  The
// detector's pixel axes are turned about the axis in its plane normal to
// the tilt's direction, by the tilt angle, so that its side towards the
// tilt rotation moves away from the sample.  The point P = B + r w of the
// detector (w the unit vector of the azimuth along the turned axes) lies on
// the cone where (P.z)^2 = cos^2(2-theta) |P|^2 with P.z > 0:
//   r^2 (w_z^2 - c) + 2 r D w_z (1 - c) + D^2 (1 - c) = 0,  c = cos^2(2-theta).
double cone_distance(const Detector& g, double two_theta, double azimuth) {
  using Vector = std::array<double, 3>;
  const Vector axis = {-std::sin(g.rotation), std::cos(g.rotation), 0.0};
  // Rodrigues' turn by -tilt about AXIS.
  const auto turn = [&](const Vector& v) {
    const double c = std::cos(-g.tilt), s = std::sin(-g.tilt);
    const Vector cross = {axis[1] * v[2] - axis[2] * v[1], axis[2] * v[0] - axis[0] * v[2],
                          axis[0] * v[1] - axis[1] * v[0]};
    const double dot = axis[0] * v[0] + axis[1] * v[1] + axis[2] * v[2];
    Vector out{};
    for (std::size_t i = 0; i < 3; ++i)
      out[i] = v[i] * c + cross[i] * s + axis[i] * dot * (1.0 - c);
    return out;
  };
  const Vector ex = turn({1.0, 0.0, 0.0}), ey = turn({0.0, 1.0, 0.0});
  const double wz = std::cos(azimuth) * ex[2] + std::sin(azimuth) * ey[2];
  const double c = std::cos(two_theta) * std::cos(two_theta), d = g.distance;
  const double a2 = wz * wz - c, a1 = 2.0 * d * wz * (1.0 - c), a0 = d * d * (1.0 - c);
  std::vector<double> roots;
  if (std::fabs(a2) < 1.0e-14) {
    roots.push_back(-a0 / a1);
  } else {
    const double disc = a1 * a1 - 4.0 * a2 * a0;
    if (disc >= 0.0) {
      roots.push_back((-a1 - std::sqrt(disc)) / (2.0 * a2));
      roots.push_back((-a1 + std::sqrt(disc)) / (2.0 * a2));
    }
  }
  double best = std::numeric_limits<double>::quiet_NaN();
  for (const double r : roots)
    if (r > 0.0 && d + r * wz > 0.0 && !(r >= best)) best = r;
  return best;
}

// Where the picture's image lies on the window, and its data pixels there.
struct Placement {
  int left = 0, top = 0, width = 0, height = 0;
  int nx = 0, ny = 0;
  double per_x() const { return width / static_cast<double>(nx); }
  double per_y() const { return height / static_cast<double>(ny); }
  bool inside(double wx, double wy, double margin) const {
    return wx >= left + margin && wx <= left + width - margin && wy >= top + margin &&
           wy <= top + height - margin;
  }
};

// The window point of the detector point (X, Y) metres from the beam
// centre (data X grows to the right, data Y upwards).
std::array<double, 2> on_window(const Placement& p, const Detector& g, double x, double y) {
  return {p.left + (g.x_beam + x) / g.x_pixel * p.per_x(),
          p.top + (p.ny - (g.y_beam + y) / g.y_pixel) * p.per_y()};
}

// What the pixels drawn show of one curve: the ring of TWO_THETA moved
// OFFSET metres out along each azimuth.
struct CurveCheck {
  int beyond = 0;      // drawn pixels beyond the image
  int pixels = 0;      // drawn pixels on the image
  int stray = 0;       // ... more than kNear window pixels off the curve
  int covered = 0;     // points of the curve on the image with a drawn pixel near
  int missing = 0;     // ... without one
  int apart = 0;       // points whose circle point lies well off the curves
  int on_circle = 0;   // ... and has a drawn pixel near it
};
constexpr double kNear = 2.0;   // window pixels
constexpr double kApart = 8.0;  // window pixels

bool drawn_near(const std::vector<bool>& drawn, int width, int height, double wx, double wy,
                int reach) {
  const int cx = static_cast<int>(std::floor(wx)), cy = static_cast<int>(std::floor(wy));
  for (int y = cy - reach; y <= cy + reach; ++y)
    for (int x = cx - reach; x <= cx + reach; ++x)
      if (x >= 0 && y >= 0 && x < width && y < height &&
          drawn[static_cast<std::size_t>(y) * width + x])
        return true;
  return false;
}

// How far (window pixels) the window point (WX, WY) lies from the nearest
// of the rings TWO_THETAS moved by OFFSET: along its own azimuth, and
// where that is further than ENOUGH, from the nearest point of each ring
// within a tenth of a radian of azimuth either side (a ring running
// steeply outwards passes close beside a point far from it along the
// point's azimuth).
double off_rings(const Placement& p, const Detector& g, const std::vector<double>& two_thetas,
                 double offset, double wx, double wy, double enough) {
  const double x = (wx - p.left) / p.per_x() * g.x_pixel - g.x_beam;
  const double y = (p.ny - (wy - p.top) / p.per_y()) * g.y_pixel - g.y_beam;
  const double azimuth = std::atan2(y, x), rho = std::hypot(x, y);
  // Window pixels per metre along the azimuth.
  const double scale = std::hypot(std::cos(azimuth) / g.x_pixel * p.per_x(),
                                  std::sin(azimuth) / g.y_pixel * p.per_y());
  double best = std::numeric_limits<double>::infinity();
  std::vector<double> along;
  for (const double two_theta : two_thetas) {
    const double expected = cone_distance(g, two_theta, azimuth) + offset;
    along.push_back(expected > 0.0 ? std::fabs(rho - expected) * scale : -1.0);
    if (expected > 0.0) best = std::min(best, along.back());
  }
  if (best <= enough) return best;
  // A ring ten times further along the azimuth would have to run out at
  // more than 84 degrees to the circle to come that close.
  for (std::size_t j = 0; j < two_thetas.size(); ++j) {
    if (along[j] > 10.0 * enough) continue;
    const double two_theta = two_thetas[j];
    for (int i = -100; i <= 100; ++i) {
      const double a = azimuth + 0.001 * i;
      const double r = cone_distance(g, two_theta, a) + offset;
      if (!(r > 0.0)) continue;
      const auto w = on_window(p, g, r * std::cos(a), r * std::sin(a));
      best = std::min(best, std::hypot(w[0] - wx, w[1] - wy));
    }
  }
  return best;
}

// DRAWN flags the window's pixels of the curves drawn; each is checked
// against the nearest of the rings TWO_THETAS moved by OFFSET, and the
// points of ring RING (an index into TWO_THETAS) against the pixels.
CurveCheck check_curve(const std::vector<bool>& drawn, int width, int height, const Placement& p,
                       const Detector& g, const std::vector<double>& two_thetas, double offset,
                       std::size_t ring) {
  CurveCheck c;
  for (int wy = 0; wy < height; ++wy)
    for (int wx = 0; wx < width; ++wx) {
      if (!drawn[static_cast<std::size_t>(wy) * width + wx]) continue;
      const double cx = wx + 0.5, cy = wy + 0.5;
      if (!p.inside(cx, cy, -1.0)) {
        ++c.beyond;
        continue;
      }
      ++c.pixels;
      if (!(off_rings(p, g, two_thetas, offset, cx, cy, kNear) <= kNear)) ++c.stray;
    }
  const double two_theta = two_thetas[ring];
  for (int k = 0; k < 720; ++k) {
    const double azimuth = (k + 0.5) * M_PI / 360.0;
    const double r = cone_distance(g, two_theta, azimuth) + offset;
    if (!(r > 0.0)) continue;
    const auto w = on_window(p, g, r * std::cos(azimuth), r * std::sin(azimuth));
    if (!p.inside(w[0], w[1], 3.0)) continue;
    (drawn_near(drawn, width, height, w[0], w[1], 2) ? c.covered : c.missing) += 1;
    // The circle's point, where it lies well off this ring and every other.
    const double circle = g.distance * std::tan(two_theta) + offset;
    if (!(circle > 0.0)) continue;
    const auto o = on_window(p, g, circle * std::cos(azimuth), circle * std::sin(azimuth));
    if (!p.inside(o[0], o[1], 3.0) ||
        !(off_rings(p, g, two_thetas, offset, o[0], o[1], kApart) >= kApart))
      continue;
    ++c.apart;
    if (drawn_near(drawn, width, height, o[0], o[1], 2)) ++c.on_circle;
  }
  return c;
}

class KytRingOverlay : public CalibrantSceneSession {
 protected:
  // Where the largest picture put on the window (the image) lies.
  Placement placement(int nx, int ny) {
    const auto blits = calls("blit");
    EXPECT_FALSE(blits.empty());
    if (blits.empty()) return {};
    const OvDeviceCall image = *std::max_element(
        blits.begin(), blits.end(),
        [](const auto& a, const auto& b) { return a.width * a.height < b.width * b.height; });
    return {image.points[0].x, image.points[0].y, image.width, image.height, nx, ny};
  }
};

// A flat picture about 30 mm square; one ring and the sides of a band 1.5
// mm either side of it, each drawn alone over it: every pixel drawn lies
// on the tilted detector's ring (or the band's side), the whole of it that
// falls on the image is drawn, and where the circle of an untilted
// detector lies well off it nothing is.  A ring of 16 degrees 2-theta at
// 40 mm tilted 15 degrees, on square pixels of 172 microns (the beam near
// the image's edge, the ring running off it) and on pixels of 75 x 150
// microns; and one of 60 degrees at 5 mm tilted 40 degrees, whose cone
// runs off beyond the detector's horizon on the far side.
TEST_F(KytRingOverlay, PredictedRingsAndBandsAreTheTiltedDetectorsConeSections) {
  struct Case {
    const char* name;
    int nx, ny;
    double x_pixel, y_pixel, x_beam, y_beam, distance, tilt, rotation, two_theta;
    int pixels, covered;  // at least so many drawn, and of its 720 points on the image
  };
  for (const Case& k :
       {Case{"square", 175, 175, 172.0e-6, 172.0e-6, 9.03e-3, 14.71e-3, 0.04, 15.0, 30.0, 16.0,
             400, 400},
        Case{"75 x 150", 400, 200, 75.0e-6, 150.0e-6, 15.03e-3, 14.71e-3, 0.04, 15.0, -120.0,
             16.0, 500, 700},
        Case{"beyond the horizon", 400, 200, 75.0e-6, 150.0e-6, 15.03e-3, 14.71e-3, 0.005, 40.0,
             70.0, 60.0, 300, 200}}) {
    SCOPED_TRACE(k.name);
    const Detector g{k.x_pixel,  k.y_pixel,         k.x_beam,     k.y_beam,
                     k.distance, k.rotation * kDeg, k.tilt * kDeg};
    const double two_theta = k.two_theta * kDeg;
    std::vector<float> data(static_cast<std::size_t>(k.nx) * k.ny, 5.0f), ax, ay;
    std::vector<std::uint8_t> mask(data.size(), 0);
    for (int i = 0; i < k.nx; ++i) ax.push_back(i + 0.5f);
    for (int j = 0; j < k.ny; ++j) ay.push_back(j + 0.5f);
    for (const double offset : {0.0, -1.5e-3, 1.5e-3}) {
      SCOPED_TRACE(offset);
      screen->wipe();
      GS_2DMIMAGE(false, k.nx, k.ny, data.data(), mask.data(), ax.data(), ay.data(), 1, 1, k.nx,
                  k.ny, "rings", "x", "y", "z", status);
      ASSERT_EQ(status, ST_GOOD());
      const Placement p = placement(k.nx, k.ny);
      const std::vector<std::uint32_t> before = screen->pixels();
      kyt_draw_predicted_ring(static_cast<float>(g.x_pixel), static_cast<float>(g.y_pixel),
                              static_cast<float>(g.x_beam), static_cast<float>(g.y_beam),
                              static_cast<float>(g.distance * std::tan(two_theta)),
                              static_cast<float>(std::tan(two_theta)),
                              static_cast<float>(g.rotation), static_cast<float>(g.tilt),
                              static_cast<float>(offset), kGsRed, status);
      ASSERT_EQ(status, ST_GOOD());
      const std::vector<std::uint32_t>& after = screen->pixels();
      std::vector<bool> drawn(after.size());
      for (std::size_t i = 0; i < after.size(); ++i) drawn[i] = after[i] != before[i];
      const CurveCheck c =
          check_curve(drawn, screen->width(), screen->height(), p, g, {two_theta}, offset, 0);
      EXPECT_EQ(c.beyond, 0);
      EXPECT_GT(c.pixels, k.pixels);
      EXPECT_EQ(c.stray, 0);
      EXPECT_GT(c.covered, k.covered);
      EXPECT_EQ(c.missing, 0);
      // The tilt moves the ring well off the circle over much of it.
      EXPECT_GT(c.apart, 100);
      EXPECT_EQ(c.on_circle, 0);
    }
  }
}

// The colours of the window's predicted rings (3) and of their bands' sides
// (2).
constexpr std::uint32_t kRingRgb = 0xFF0000u, kBandRgb = 0xFFFFFFu;

// Silicon's rings calibrated tilted 15 degrees: on 512 x 512 pixels of 172
// microns at 150 mm and 0.4 Angstrom towards 30 degrees, and on 512 x 256
// pixels of 75 x 150 microns (each the mean of two square ones, one above
// the other) at 40 mm and 0.7 Angstrom towards -50 degrees.  Once the
// geometry is stored, the rings drawn over the picture are those its fit
// predicts: every pixel of the rings' colour on the image lies on one of
// the rings of the stored geometry, their 220 and 311 rings are drawn
// wherever they lie on the image, and nothing where the circles about the
// beam centre lie well off them.  Each side of a search band keeps one
// distance from its ring along every azimuth, inside and outside alike.
TEST_F(KytRingOverlay, CalibrationDrawsTheRingsItsFitPredicts) {
  struct Case {
    const char* name;
    int ny, tall;
    double pixel, distance, wavelength, rotation;
  };
  float table[kKytMaxCalibrantRings];
  int listed = 0;
  ASSERT_TRUE(kyt_calibrant_dspacings("SILICON", kKytMaxCalibrantRings, listed, table));
  for (const Case& k : {Case{"172 microns", 512, 1, 172.0e-6, 0.15, 0.4e-10, 30.0},
                        Case{"75 x 150 microns", 256, 2, 75.0e-6, 0.04, 0.7e-10, -50.0}}) {
    SCOPED_TRACE(k.name);
    fresh();
    CalibrantSetup s;
    s.nx = 512;
    s.ny = k.ny;
    s.pixel = k.pixel;
    s.distance = k.distance;
    s.wavelength = k.wavelength;
    s.x_beam = 256.37;
    s.y_beam = k.ny / 2 + 0.71;
    s.tilt_angle = 15.0;
    s.tilt_rotation = k.rotation;
    CalibrantRings rings;
    rings.d.assign(table, table + listed);
    rings.fwhm = 0.05;
    CalibrantScene sc(s, rings);
    if (k.tall > 1) sc.made_tall(k.tall);
    screen->wipe();
    calibrate(sc, {"SILICON", "REFINE WAVELENGTH", "NO", "O.K."});
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    ASSERT_TRUE(stored()) << console.output();
    Detector g{sc.setup.pixel, sc.y_pixel(), 0.0, 0.0, real_key("SAMPLE_DISTANCE"),
               real_key("TILT_ROTATION"), real_key("TILT_ANGLE")};
    g.x_beam = real_key("X_BEAM_CENTRE") * g.x_pixel;
    g.y_beam = real_key("Y_BEAM_CENTRE") * g.y_pixel;
    EXPECT_NEAR(std::fabs(g.tilt) / kDeg, 15.0, 0.05);
    const double wavelength = real_key("WAVELENGTH");
    std::vector<double> two_thetas;
    for (int j = 0; j < listed; ++j)
      two_thetas.push_back(2.0 * std::asin(wavelength / (2.0 * table[j])));

    const Placement p = placement(s.nx, k.ny);
    const std::vector<std::uint32_t>& pixels = screen->pixels();
    std::vector<bool> red(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) red[i] = pixels[i] == kRingRgb;
    for (const std::size_t ring : {std::size_t{1}, std::size_t{2}}) {
      SCOPED_TRACE(ring == 1 ? "220" : "311");
      const CurveCheck c =
          check_curve(red, screen->width(), screen->height(), p, g, two_thetas, 0.0, ring);
      EXPECT_GT(c.pixels, 1000);
      EXPECT_EQ(c.stray, 0);
      EXPECT_GT(c.covered, 400);
      EXPECT_EQ(c.missing, 0);
      EXPECT_GT(c.apart, 100);
      EXPECT_EQ(c.on_circle, 0);
    }

    // The bands' sides drawn with the last picture.
    const auto& all = screen->calls();
    std::size_t last_picture = 0;
    for (std::size_t i = 0; i < all.size(); ++i)
      if (all[i].op == "blit" && all[i].width == p.width && all[i].height == p.height)
        last_picture = i;
    int inside = 0, outside = 0;
    for (std::size_t i = last_picture; i < all.size(); ++i) {
      const OvDeviceCall& line = all[i];
      if (line.op != "polyline" || line.rgb != kBandRgb || line.points.size() < 100) continue;
      // Each point on the image: its distance along its azimuth from each
      // ring (metres), and the window pixels per metre there; the side
      // belongs to the ring from which its distance varies least.
      std::vector<OvPoint> shown;
      for (const OvPoint& q : line.points)
        if (p.inside(q.x + 0.5, q.y + 0.5, 0.0)) shown.push_back(q);
      if (shown.size() < 20) continue;
      double worst = std::numeric_limits<double>::infinity(), median = 0.0;
      for (const double two_theta : two_thetas) {
        std::vector<double> offsets, scales;
        for (const OvPoint& q : shown) {
          const double cx = q.x + 0.5, cy = q.y + 0.5;
          const double x = (cx - p.left) / p.per_x() * g.x_pixel - g.x_beam;
          const double y = (p.ny - (cy - p.top) / p.per_y()) * g.y_pixel - g.y_beam;
          const double azimuth = std::atan2(y, x);
          offsets.push_back(std::hypot(x, y) - cone_distance(g, two_theta, azimuth));
          scales.push_back(std::hypot(std::cos(azimuth) / g.x_pixel * p.per_x(),
                                      std::sin(azimuth) / g.y_pixel * p.per_y()));
        }
        std::vector<double> sorted = offsets;
        std::sort(sorted.begin(), sorted.end());
        const double middle = sorted[sorted.size() / 2];
        double spread = 0.0;
        for (std::size_t j = 0; j < offsets.size(); ++j)
          spread = std::max(spread, std::fabs(offsets[j] - middle) * scales[j]);
        if (!(spread >= worst)) {
          worst = spread;
          median = middle;
        }
      }
      EXPECT_LT(worst, 2.5) << "band side " << median * 1000.0 << " mm off its ring";
      ++(median < 0.0 ? inside : outside);
    }
    EXPECT_GE(inside, 3);
    EXPECT_GE(outside, 3);
  }
}

// With the beam centre held, the bands the first cycle draws are those it
// searches: about the caller's centre, not the first ring's ellipse's.
// The caller's centre is put 60 pixels off the rings' own; every whole
// band side drawn about a beam centre has its 200 points (the last the
// first again) at even steps of azimuth about it, each on its own ray
// from the caller's centre to within rounding.  The first ring's search
// limits, ellipses about the ellipse's centre, are the only curves of
// the bands' colour that are not.
TEST_F(KytRingOverlay, HeldBeamBandsAreDrawnAboutTheCallersCentre) {
  float table[kKytMaxCalibrantRings];
  int listed = 0;
  ASSERT_TRUE(kyt_calibrant_dspacings("SILICON", kKytMaxCalibrantRings, listed, table));
  fresh();
  CalibrantSetup s;
  s.nx = 512;
  s.ny = 512;
  s.pixel = 172.0e-6;
  s.distance = 0.15;
  s.wavelength = 0.4e-10;
  s.x_beam = 256.37;
  s.y_beam = 256.71;
  s.tilt_angle = 15.0;
  s.tilt_rotation = 30.0;
  CalibrantRings rings;
  rings.d.assign(table, table + listed);
  rings.fwhm = 0.05;
  CalibrantScene sc(s, rings);
  screen->wipe();
  std::vector<std::string> macro = {"SILICON", "REFINE BEAM X/Y", "NO", "REFINE WAVELENGTH",
                                    "NO", "O.K."};
  const std::vector<std::string> clicks = sc.clicks();
  macro.insert(macro.end(), clicks.begin(), clicks.end());
  play(macro);
  const double x_caller = (s.x_beam + 60.0) * s.pixel, y_caller = (s.y_beam - 40.0) * s.pixel;
  float x_pixel = static_cast<float>(s.pixel), y_pixel = x_pixel;
  float distance = static_cast<float>(s.distance), wavelength = static_cast<float>(s.wavelength);
  float x_beam = static_cast<float>(x_caller), y_beam = static_cast<float>(y_caller);
  float rotation = 0.0f, tilt = 0.0f, polarisation = 0.99f;
  KYT_CALIBRANT(false, s.nx, s.ny, 1, 1, s.nx, s.ny, sc.axis_x.data(), sc.axis_y.data(),
                sc.data.data(), sc.mask.data(), "rings", "x", "y", "z", x_pixel, y_pixel, 1.0f,
                distance, polarisation, x_beam, y_beam, wavelength, rotation, tilt, status);
  const Placement p = placement(s.nx, s.ny);
  const Detector g{s.pixel, s.pixel, x_caller, y_caller, s.distance, 0.0, 0.0};
  const auto centre = on_window(p, g, 0.0, 0.0);
  int about = 0, not_about = 0;
  for (const OvDeviceCall& line : screen->calls()) {
    if (line.op != "polyline" || line.rgb != kBandRgb || line.points.size() != 200) continue;
    const auto at = [&](const OvPoint& q) {
      return std::array<double, 2>{q.x + 0.5 - centre[0], -(q.y + 0.5 - centre[1])};
    };
    const auto first = at(line.points[0]);
    const double start = std::atan2(first[1], first[0]);
    double worst = 0.0;
    for (std::size_t i = 0; i < line.points.size(); ++i) {
      const auto v = at(line.points[i]);
      const double a = start + 2.0 * M_PI * static_cast<double>(i % 199) / 199.0;
      worst = std::max(worst, std::fabs(v[0] * std::sin(a) - v[1] * std::cos(a)));
    }
    ++(worst < 3.0 * std::max(p.per_x(), 1.0) ? about : not_about);
  }
  EXPECT_GE(about, 4);
  EXPECT_EQ(not_about, 2);
}

}  // namespace
