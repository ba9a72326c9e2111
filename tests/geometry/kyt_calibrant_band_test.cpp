// The first ring's search band, set from the clicks before the ring's width
// is known: an eighth of the clicked ring's radius, never less than six
// pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "calibrant_image.h"
#include "calibrant_scene.h"
#include "kyt.h"

namespace {

class KytCalibrantFirstBand : public CalibrantSceneSession {};

// Sharp silicon rings (0.4 degrees, about 1.2 pixels) on 160 x 160 coarse
// pixels of 400 microns at 70 mm and 0.5 Angstrom, tilted 2 degrees
// towards 30 degrees: the first ring lies 28.2 pixels from the beam
// centre, 18.6 pixels inside the second.  Clicked a few pixels inside or
// outside it, the band an eighth of the clicked radius gives (3.3 or 3.9
// pixels) leaves the ring at its edge, where no section's peak fit finds
// it, and the refinement stops for too few coordinates on the first ring.
// Six pixels either side hold the ring with background beside it, and the
// geometry is recovered.
TEST_F(KytCalibrantFirstBand, SmallFirstRingClickedOffItIsFound) {
  CalibrantSetup s;
  s.nx = s.ny = 160;
  s.pixel = 400.0e-6;
  s.distance = 0.07;
  s.wavelength = 0.5e-10;
  s.x_beam = 80.37;
  s.y_beam = 79.71;
  s.tilt_angle = 2.0;
  s.tilt_rotation = 30.0;
  CalibrantRings rings;
  float d[kKytMaxCalibrantRings];
  int n = 0;
  kyt_calibrant_dspacings("SILICON", kKytMaxCalibrantRings, n, d);
  rings.d.assign(d, d + n);
  rings.fwhm = 0.4;
  CalibrantScene sc(s, rings);
  // The clicks lie on the ring OFF pixels out from the first one (by the
  // first ring's radius untilted).
  const double first = s.distance * std::tan(calibrant_ring_angle(s, rings.d[0]));
  for (const double off : {-2.0, 3.0}) {
    SCOPED_TRACE(off);
    io_clear_database(status);
    kyt_calibrant_new_run();
    console.clear();
    const double clicked = std::atan((first + off * s.pixel) / s.distance);
    sc.clicked_d = s.wavelength / (2.0 * std::sin(0.5 * clicked));
    calibrate(sc, {"SILICON", "REFINE WAVELENGTH", "NO", "O.K."});
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    EXPECT_EQ(count("WARNING: Too few coordinates found on the first ring"), 0)
        << console.output();
    expect_geometry(s);
  }
}

}  // namespace
