// What the calibration blames when it refuses a first ring: what its
// search saw (the mask over the band, hot pixels ruling the profiles, or
// no ring where the clicks were).  The images come from the tests' own
// generator (calibrant_image.h).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "calibrant_image.h"
#include "calibrant_scene.h"
#include "kyt.h"

namespace {

constexpr double kSilicon = 5.4311946e-10;

// The untilted radius (pixels) of the ring of d-spacing D.
double radius_of(const CalibrantSetup& s, double d) {
  return s.distance * std::tan(calibrant_ring_angle(s, d)) / s.pixel;
}

class KytCalibrantCauses : public CalibrantSceneSession {
 protected:
  // Each case starts with an empty ring store as well.
  void fresh() {
    CalibrantSceneSession::fresh();
    DRAV_KYT_COMRINGS = KytComRings{};
  }
};

enum class Cause { kMask, kHot, kCalibrant };

// Silicon's rings on the small detector (400 x 400 pixels of 200 microns
// at 50 mm, 0.7 Angstrom), clicked on the first ring (57 pixels out), with
// a mask over it all round (3 pixels either side), or with no rings at
// all.  Or no rings, the clicks in a dark trough (a background of 1000,
// 600 lower at the ring clicked, falling off over 4 pixels either side)
// with a hot pixel (5000 over it) on the ring every 4 degrees: each stands
// far out of its section, yet its bin cannot lift the trough's profile to
// a peak.  Each is refused at the first ring, nothing stored, the refusal
// blaming what the search saw and none of the other causes (the mask, hot
// pixels, the calibrant), the census naming hot pixels for the hot pixels
// alone.
TEST_F(KytCalibrantCauses, FirstRingRefusalsBlameWhatTheSearchSaw) {
  const char* const causes[] = {
      "the mask takes the band searched about the ring in most sections",
      "single bright pixels rule the profiles",
      "the calibrant, the wavelength or the pixel size is likely wrong, or the clicks are not on "
      "its first ring"};
  struct Row {
    const char* name;
    Cause cause;
  };
  const Row rows[] = {{"mask over the first ring", Cause::kMask},
                      {"hot pixels in a trough", Cause::kHot},
                      {"no rings", Cause::kCalibrant}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fresh();
    const CalibrantSetup s = calibrant_small_detector();
    CalibrantRings r;
    r.d = cubic_reflections(kSilicon, diamond, 40);
    r.fwhm = 0.05;
    if (row.cause != Cause::kMask) r.height = 0.0;
    CalibrantScene sc(s, r);
    // The clicks are on the first ring, drawn or not.
    sc.clicked_d = r.d[0];
    const double first = radius_of(s, r.d[0]);
    if (row.cause == Cause::kMask)
      for (int j = 0; j < s.ny; ++j)
        for (int i = 0; i < s.nx; ++i)
          if (std::fabs(std::hypot(i + 0.5 - s.x_beam, j + 0.5 - s.y_beam) - first) <= 3.0)
            sc.mask[static_cast<std::size_t>(j) * s.nx + i] = 1;
    if (row.cause == Cause::kHot) {
      // The trough, then the hot pixels.
      for (int j = 0; j < s.ny; ++j)
        for (int i = 0; i < s.nx; ++i) {
          const double off = (std::hypot(i + 0.5 - s.x_beam, j + 0.5 - s.y_beam) - first) / 4.0;
          sc.data[static_cast<std::size_t>(j) * s.nx + i] =
              static_cast<float>(1000.0 - 600.0 * std::exp(-off * off));
        }
      for (int k = 0; k < 90; ++k) {
        const double a = (k + 0.5) * 4.0 * M_PI / 180.0;
        const int i = static_cast<int>(s.x_beam + first * std::cos(a));
        const int j = static_cast<int>(s.y_beam + first * std::sin(a));
        sc.data[static_cast<std::size_t>(j) * s.nx + i] += 5000.0f;
      }
    }
    calibrate(sc, {"SILICON", "REFINE WAVELENGTH", "NO", "O.K."});
    EXPECT_EQ(status, ST_GOOD()) << console.output();
    status = ST_GOOD();
    EXPECT_FALSE(stored());
    EXPECT_TRUE(static_cast<bool>(IO_DBDB.OUTPUT_FAILED));
    EXPECT_EQ(count("WARNING: Too few coordinates found on the first ring\n"), 1)
        << console.output();
    for (int k = 0; k < 3; ++k) {
      const bool blamed = static_cast<int>(row.cause) == k;
      EXPECT_EQ(count(std::string(" sections about the ring clicked on; ") + causes[k] + "\n"),
                blamed ? 1 : 0)
          << causes[k] << "\n"
          << console.output();
    }
    EXPECT_EQ(count("hot pixels may be the cause;\n"), row.cause == Cause::kHot ? 1 : 0)
        << console.output();
  }
}

}  // namespace
