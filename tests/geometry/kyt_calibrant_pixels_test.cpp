// The calibration in the window on pixels that are not square: the
// question whether to keep a doubtful geometry gives the beam centre in
// pixels as the terminal's result does, each coordinate over its own
// pixel size, and the rings and search bands drawn over the image have the
// image's rings' shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "calibrant_image.h"
#include "calibrant_session.h"
#include "gs.h"
#include "kyt.h"

namespace {

using Lines = std::vector<std::string>;

using KytCalibrantPixels = CalibrantSession;

// A detector of 400 x 300 pixels of 100 x 150 microns at 50 mm, 0.7
// Angstrom, untilted, the beam at (200.37, 150.71) pixels.  Its image is
// the generator's on square pixels of 50 microns, 800 x 900 of them, each
// 2 x 3 of them averaged into one pixel.  Of the six rings of a calibrant
// file (silicon's) it shows the first alone, too few to determine the
// geometry: the question is asked, and its HELP and NO clicked.  The beam
// centre the question asks about stands beside it as the terminal's last
// "INFO: Refined Beam centre" line in pixels gives it, near the true one.
TEST_F(KytCalibrantPixels, TheQuestionGivesTheBeamCentreOfPixelsThatAreNotSquare) {
  CalibrantSetup fine;
  fine.nx = 800;
  fine.ny = 900;
  fine.pixel = 50.0e-6;
  fine.distance = 0.05;
  fine.wavelength = 0.7e-10;
  fine.x_beam = 2.0 * 200.37;
  fine.y_beam = 3.0 * 150.71;
  const CalibrantMisfit misfit = calibrant_misfit();
  CalibrantRings one;
  one.d = {misfit.file[0]};
  one.fwhm = 0.1;
  const std::vector<float> sharp = calibrant_image(fine, one);
  constexpr int kNx = 400, kNy = 300;
  std::vector<float> data(kNx * kNy, 0.0f);
  for (int j = 0; j < kNy; ++j)
    for (int i = 0; i < kNx; ++i) {
      double sum = 0.0;
      for (int b = 0; b < 3; ++b)
        for (int a = 0; a < 2; ++a)
          sum += sharp[static_cast<std::size_t>(3 * j + b) * fine.nx + (2 * i + a)];
      data[static_cast<std::size_t>(j) * kNx + i] = static_cast<float>(sum / 6.0);
    }
  const std::vector<std::uint8_t> mask(data.size(), 0);
  std::vector<float> axis_x(kNx), axis_y(kNy);
  for (int i = 0; i < kNx; ++i) axis_x[static_cast<std::size_t>(i)] = i + 0.5f;
  for (int j = 0; j < kNy; ++j) axis_y[static_cast<std::size_t>(j)] = j + 0.5f;
  // The clicks on the ring, in the large pixels.
  Lines clicks = {"6"};
  for (const std::array<double, 2>& p : calibrant_clicks(fine, one.d[0])) {
    for (const double value : {p[0] / 2.0, p[1] / 3.0}) {
      std::ostringstream text;
      text.precision(9);
      text << value;
      clicks.push_back(text.str());
    }
  }
  const std::string user = calibrant_file("six.Ds", misfit.file);
  Lines macro = {"USER DEFINED", user, "REFINE WAVELENGTH", "NO", "O.K."};
  macro.insert(macro.end(), clicks.begin(), clicks.end() - 1);
  play(macro);
  console.feed(clicks.back() + "\n");
  const KeepButtons q = keep_buttons(status);
  const KeepButtons::Answer& no = q.answers[1];
  click(q.help_x, q.help_y);
  click(q.ok_x, q.ok_y);
  click(no.x, no.y);
  float xp = 100.0e-6f, yp = 150.0e-6f, d = 0.052f, w = 0.7e-10f, xb = 0.0f, yb = 0.0f;
  float rotation = 0.0f, tilt = 0.0f, polarisation = 0.99f;
  KYT_CALIBRANT(true, kNx, kNy, 1, 1, kNx, kNy, axis_x.data(), axis_y.data(), data.data(),
                mask.data(), "rings", "x", "y", "z", xp, yp, 1.0f, d, polarisation, xb, yb, w,
                rotation, tilt, status);
  EXPECT_EQ(status, ST_GOOD()) << console.output();
  status = ST_GOOD();
  EXPECT_TRUE(drew("KEEP THE REFINED GEOMETRY?")) << console.output();
  EXPECT_EQ(count("INFO: The refined geometry is not stored\n"), 1) << console.output();
  // The terminal's last beam centre in pixels.
  const std::string out = console.output();
  const std::regex centre(R"(INFO: Refined Beam centre = +(\S+) +(\S+) \(pixels\))");
  std::smatch m, last;
  for (auto at = out.cbegin(); std::regex_search(at, out.cend(), m, centre); at = m[0].second)
    last = m;
  ASSERT_FALSE(last.empty()) << out;
  const double x = std::stod(last[1].str()), y = std::stod(last[2].str());
  EXPECT_NEAR(x, 200.37, 2.0);
  EXPECT_NEAR(y, 150.71, 2.0);
  EXPECT_TRUE(drew(" Refined Beam centre = " + last[1].str() + " " + last[2].str() + " (pixels)"))
      << last[0].str();
  // Every ring and search band drawn (a closed line of 200 points) is, on
  // these pixels, half as wide again in pixels as it is tall, as the
  // image's rings are: the data's pixels on the screen measured on the
  // image put there.
  const auto blits = calls("blit");
  ASSERT_FALSE(blits.empty());
  const OvDeviceCall image = *std::max_element(
      blits.begin(), blits.end(),
      [](const auto& a, const auto& b) { return a.width * a.height < b.width * b.height; });
  const double per_x = image.width / static_cast<double>(kNx);
  const double per_y = image.height / static_cast<double>(kNy);
  int rings = 0;
  for (const OvDeviceCall& line : calls("polyline")) {
    if (line.points.size() != 200u) continue;
    double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
    for (const auto& p : line.points) {
      x0 = std::min<double>(x0, p.x);
      x1 = std::max<double>(x1, p.x);
      y0 = std::min<double>(y0, p.y);
      y1 = std::max<double>(y1, p.y);
    }
    ++rings;
    EXPECT_NEAR(((x1 - x0) / per_x) / ((y1 - y0) / per_y), 1.5, 0.05) << rings;
  }
  EXPECT_GE(rings, 3);
  // Nothing stored, the caller's geometry given back.
  EXPECT_EQ(xp, 100.0e-6f);
  EXPECT_EQ(yp, 150.0e-6f);
  EXPECT_EQ(xb, 0.0f);
  EXPECT_EQ(yb, 0.0f);
}

}  // namespace
