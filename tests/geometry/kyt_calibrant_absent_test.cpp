// Which of the calibrant's rings the check of a kept fit finds absent from
// the image, and how the rings that do not join the fit are reported, on
// the refinement's own state set by hand: the geometry the image was made
// with, and the rings the fit is said to rest on.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "calibrant_image.h"
#include "console_capture.h"
#include "internal/kyt_calibrant_refinement.h"
#include "kyt.h"

namespace {

using kyt_internal::calibrant::Picture;
using kyt_internal::calibrant::Refinement;

// Cerium dioxide on 1300 x 1300 pixels of 120 microns at 150 mm and 0.4
// Angstrom, untilted, rings of 0.05 degrees: its 600/442 ring (the table's
// rings 13 and 14, one d-spacing) lies 9.7 pixels outside the 531 ring and
// whole on the image.
struct CeriaImage {
  CalibrantSetup setup;
  float d[kKytMaxCalibrantRings] = {};
  float intensity[kKytMaxCalibrantRings] = {};
  int number = 0;
  std::vector<float> data, axis;

  CeriaImage() {
    setup.nx = setup.ny = 1300;
    setup.pixel = 120.0e-6;
    setup.distance = 0.15;
    setup.wavelength = 0.4e-10;
    setup.x_beam = 650.37;
    setup.y_beam = 649.71;
    int known = 0;
    EXPECT_TRUE(kyt_calibrant_dspacings("CERIUM DIOXIDE", kKytMaxCalibrantRings, number, d));
    EXPECT_TRUE(kyt_calibrant_intensities("CERIUM DIOXIDE", static_cast<float>(setup.wavelength),
                                          kKytMaxCalibrantRings, known, intensity));
    EXPECT_EQ(known, number);
    for (int i = 0; i < setup.nx; ++i) axis.push_back(static_cast<float>(i) + 0.5f);
  }

  // The image with each line at the height its intensity gives on a flat
  // detector (times cos^3 of its 2-theta), times SHARE[k] for line K.
  void draw(const std::vector<double>& share) {
    CalibrantRings rings;
    rings.fwhm = 0.05;
    rings.height = 1.0;
    rings.background = 10.0;
    for (int k = 0; k < number; ++k) {
      rings.d.push_back(d[k]);
      const double c = std::cos(calibrant_ring_angle(setup, d[k]));
      rings.scale.push_back(intensity[k] * c * c * c * share[static_cast<std::size_t>(k)] /
                            1.0);
    }
    data = calibrant_image(setup, rings);
  }
};

// The refinement of IMAGE at the geometry it was made with, its kept fit
// resting on the rings JOINED (0-based calibrant numbers).
struct KeptFit {
  KytCalibrantControl control{};
  float distance, wavelength, x_beam, y_beam;
  float rotation = 0.0f, angle = 0.0f, polarisation = 0.99f;
  Picture picture;
  Refinement refinement;

  KeptFit(const CeriaImage& image, const std::vector<int>& joined)
      : distance(static_cast<float>(image.setup.distance)),
        wavelength(static_cast<float>(image.setup.wavelength)),
        x_beam(static_cast<float>(image.setup.x_beam * image.setup.pixel)),
        y_beam(static_cast<float>(image.setup.y_beam * image.setup.pixel)),
        picture{image.setup.nx, image.setup.ny, 1, 1, image.setup.nx, image.setup.ny,
                image.axis.data(), image.axis.data(), image.data.data(), nullptr,
                "rings", "x", "y", "z"},
        refinement{picture,   control,    "CERIUM DIOXIDE", image.number,
                   image.d,   static_cast<float>(image.setup.pixel),
                   static_cast<float>(image.setup.pixel), 1.0f, distance, wavelength,
                   x_beam,    y_beam,     rotation,         angle,
                   polarisation, x_beam,  y_beam,           distance,
                   wavelength, 0.0f} {
    refinement.kept_ring_numbers = joined;
    // The rings' radial full width on an untilted detector is D times
    // their width in 2-theta over cos^2(2-theta).
    refinement.width_ratio = image.setup.distance * 0.05 * M_PI / 180.0;
  }
};

// The shared 600/442 ring is judged on the two lines' summed intensity: at
// a tenth or at 0.16 of it the image lacks the ring (under a fifth of what
// the fit's rings make it), at 0.3 it shows it, while the larger line
// alone (four fifths of the sum) would make 0.16 a ring shown (the ring
// stands a tenth higher in the profile, for its height, than the median of
// the fit's rings: 0.18, over 0.2 once divided by 0.8).  The first ring,
// which the fit does not rest on here, is never judged (the ring the user
// clicked, measured apart): missing from the image, it is not named.  The
// fit rests on the outer rings, so that the 600/442 ring is a good share
// of its strongest.
TEST(KytCalibrantAbsent, ASharedRingIsJudgedOnItsSummedLinesAndTheFirstRingNever) {
  CeriaImage image;
  ASSERT_EQ(image.number, 15);
  ASSERT_EQ(image.d[12], image.d[13]);
  struct Row {
    double shared;  // the 600/442 ring's height over the summed lines'
    double first;   // the first ring's over its line's
    std::vector<int> absent;
  };
  const Row rows[] = {
      {1.0, 1.0, {}},
      {0.3, 1.0, {}},
      {0.16, 1.0, {12}},
      {0.1, 0.0, {12}},
      {1.0, 0.0, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.shared) + " " + std::to_string(row.first));
    std::vector<double> share(static_cast<std::size_t>(image.number), 1.0);
    share[0] = row.first;
    share[12] = share[13] = row.shared;
    image.draw(share);
    KeptFit fit(image, {8, 9, 10, 11, 14});
    std::vector<int> absent;
    for (const Refinement::AbsentRing& ring :
         fit.refinement.absent_rings(fit.refinement.radial_profile()))
      absent.push_back(ring.k);
    EXPECT_EQ(absent, row.absent);
  }
}

// A ring left out of the fit for a neighbour too close has its verdict:
// the check does not judge it absent as well, whether it was left out for
// its width (named as such when the cycle was planned) or for the pixels
// (capped by the neighbour and giving no coordinate).  The 600/442 ring
// at a tenth of its lines, which the check otherwise finds absent.
TEST(KytCalibrantAbsent, ARingLeftOutForANeighbourTooCloseIsNotJudgedAbsentAsWell) {
  CeriaImage image;
  std::vector<double> share(static_cast<std::size_t>(image.number), 1.0);
  share[12] = share[13] = 0.1;
  image.draw(share);
  enum class LeftOut { kNo, kForItsWidth, kForThePixels };
  for (const LeftOut left : {LeftOut::kNo, LeftOut::kForItsWidth, LeftOut::kForThePixels}) {
    SCOPED_TRACE(static_cast<int>(left));
    KeptFit fit(image, {8, 9, 10, 11, 14});
    Refinement& r = fit.refinement;
    if (left == LeftOut::kForItsWidth) r.named_too_close = {12};
    if (left == LeftOut::kForThePixels) {
      r.rings = 1;
      r.ring_number[0] = 12;
      r.ring_capped[0] = true;
      r.ring_arc[0] = 1.0f;
      DRAV_KYT_COMRINGS.N[0] = 0;
    }
    std::vector<int> absent;
    for (const Refinement::AbsentRing& ring : r.absent_rings(r.radial_profile()))
      absent.push_back(ring.k);
    EXPECT_EQ(absent, left == LeftOut::kNo ? std::vector<int>{12} : std::vector<int>{});
  }
}

// Rings found absent are named by their own warning: the line on the rings
// that do not join the fit names only the others, or none.  Of a fit beyond
// what its rings allow it names no cause.
TEST(KytCalibrantAbsent, AnAbsentRingIsNotNamedAgainAmongTheRingsThatDoNotJoin) {
  CeriaImage image;
  image.draw(std::vector<double>(static_cast<std::size_t>(image.number), 1.0));
  struct Row {
    std::vector<int> unjoined, absent;
    std::string line;  // the line written, or none
    bool well_placed = true;
  };
  const Row rows[] = {
      {{5, 12}, {12},
       "INFO: Ring 6, predicted well inside the image, does not join the fit (weak rings, or "
       "too close to a neighbour for the pixels)\n"},
      {{5, 7, 12}, {7},
       "INFO: Rings 6 13, predicted well inside the image, do not join the fit (weak rings, or "
       "too close to a neighbour for the pixels)\n"},
      {{12}, {12}, ""},
      {{5, 12}, {12}, "INFO: Ring 6, predicted well inside the image, does not join the fit\n",
       false},
  };
  for (const Row& row : rows) {
    ConsoleCapture console;
    int status = ST_GOOD();
    KeptFit fit(image, {0, 1, 2});
    fit.refinement.kept_unjoined = row.unjoined;
    fit.refinement.unjoined_report(0.0, row.absent, row.well_placed, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(console.output(), row.line);
  }
}

}  // namespace
