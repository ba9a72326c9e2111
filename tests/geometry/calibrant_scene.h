// Test support: a calibrant image from the generator (calibrant_image.h)
// with its mask and axes, clicked on its first ring as a user would, and a
// fixture that runs the refinement on it from scripted answers
// (calibrant_session.h) and checks the stored geometry against the
// generator's.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "calibrant_image.h"
#include "calibrant_session.h"
#include "kyt.h"

struct CalibrantScene {
  CalibrantSetup setup;
  CalibrantRings rings;
  std::vector<float> data, axis_x, axis_y;
  std::vector<std::uint8_t> mask;
  double click_from = 20.0, click_step = 60.0;  // azimuths of the clicks (degrees)
  // The d-spacing of the ring clicked: the first ring's when 0, another
  // one's for clicks off the first ring.
  double clicked_d = 0.0;
  // Pixels TALL times as high as wide (SETUP.PIXEL wide; SETUP.Y_BEAM in
  // these pixels): the image the mean of TALL square pixels of the
  // generator's, one above another, in each pixel (made_tall).
  int tall = 1;
  CalibrantScene(const CalibrantSetup& s, const CalibrantRings& r) : setup(s), rings(r) {
    data = calibrant_image(setup, rings);
    mask.assign(data.size(), 0);
    for (int i = 0; i < setup.nx; ++i) axis_x.push_back(static_cast<float>(i) + 0.5f);
    for (int j = 0; j < setup.ny; ++j) axis_y.push_back(static_cast<float>(j) + 0.5f);
  }
  // The height of a pixel (metres).
  double y_pixel() const { return setup.pixel * tall; }
  // The generator's detector of square pixels whose image, TALL rows of it
  // to a pixel, this one's is.
  CalibrantSetup fine() const {
    CalibrantSetup f = setup;
    f.ny = setup.ny * tall;
    f.y_beam = setup.y_beam * tall;
    return f;
  }
  // The image made again on pixels TALL times as high as wide, each the
  // mean of the generator's square ones it holds.
  void made_tall(int rows) {
    tall = rows;
    const std::vector<float> square = calibrant_image(fine(), rings);
    for (int j = 0; j < setup.ny; ++j)
      for (int i = 0; i < setup.nx; ++i) {
        double sum = 0.0;
        for (int b = 0; b < tall; ++b)
          sum += square[static_cast<std::size_t>(tall * j + b) * setup.nx + i];
        data[static_cast<std::size_t>(j) * setup.nx + i] = static_cast<float>(sum / tall);
      }
  }
  // Six clicks on the first ring, each up to 1.5 pixels (of the square
  // grid) off it.
  std::vector<std::string> clicks() const {
    const double d = clicked_d > 0.0 ? clicked_d : rings.d[0];
    if (tall == 1) return calibrant_click_answers(setup, d, click_from, click_step);
    std::vector<std::string> answers = {"6"};
    for (const std::array<double, 2>& p : calibrant_clicks(fine(), d, click_from, click_step))
      for (const double value : {p[0], p[1] / tall}) {
        char text[32];
        std::snprintf(text, sizeof text, "%.9g", value);
        answers.push_back(text);
      }
    return answers;
  }
  // Gaps between detector modules: every PERIOD pixels in X and Y a band
  // of WIDTH pixels reads VALUE, masked when MASKED.
  void add_gaps(int period, int width, float value = 0.0f, bool masked = true) {
    for (int j = 0; j < setup.ny; ++j)
      for (int i = 0; i < setup.nx; ++i)
        if (i % period >= period - width || j % period >= period - width) {
          const std::size_t k = static_cast<std::size_t>(j) * setup.nx + i;
          data[k] = value;
          mask[k] = masked ? 1 : 0;
        }
  }
};

class CalibrantSceneSession : public CalibrantSession {
 protected:
  // Runs the refinement on SCENE with the menu and form answers ANSWERS
  // (up to the form's O.K.), then the six clicks; the form shows the
  // distance 4 % long and the true wavelength (times FORM_WAVELENGTH).
  // With IN_WINDOW the refinement runs in the window and the last click is
  // typed at the terminal: the answers' macro is over by the time a
  // question is asked, which the clicks queued before answer.
  void calibrate(const CalibrantScene& sc, const std::vector<std::string>& answers,
                 double form_distance = 1.04, double form_wavelength = 1.0,
                 bool in_window = false) {
    std::vector<std::string> macro = answers;
    const std::vector<std::string> clicks = sc.clicks();
    macro.insert(macro.end(), clicks.begin(), clicks.end() - (in_window ? 1 : 0));
    play(macro);
    if (in_window) console.feed(clicks.back() + "\n");
    float x_pixel = static_cast<float>(sc.setup.pixel);
    float y_pixel = static_cast<float>(sc.y_pixel());
    distance = static_cast<float>(sc.setup.distance * form_distance);
    float wavelength = static_cast<float>(sc.setup.wavelength * form_wavelength);
    float x_beam = 0.0f, y_beam = 0.0f, rotation = 0.0f, tilt = 0.0f, polarisation = 0.99f;
    KYT_CALIBRANT(in_window, sc.setup.nx, sc.setup.ny, 1, 1, sc.setup.nx, sc.setup.ny,
                  sc.axis_x.data(), sc.axis_y.data(), sc.data.data(), sc.mask.data(), "rings",
                  "x", "y", "z", x_pixel, y_pixel, 1.0f, distance, polarisation, x_beam, y_beam,
                  wavelength, rotation, tilt, status);
  }
  float distance = 0.0f;  // as the refinement returned it
  // The next case of a test starts as a run does: an empty database, the
  // refinement's control values, the console and the output failures
  // cleared.
  void fresh() {
    io_clear_database(status);
    kyt_calibrant_new_run();
    console.clear();
    IO_DBDB.OUTPUT_FAILED = IoFailureFlag{};
    IO_DBDB.OUTPUT_FAILURES_SEEN = 0;
  }
  // Whether the refinement stored a geometry (the sample distance).
  bool stored() {
    float distance_key = 0.0f;
    int retstat = 0;
    IO_INQ_RKEYVALUE("SAMPLE_DISTANCE", distance_key, retstat, status);
    return retstat == 0;
  }
  // The stored geometry is T's within the aims: the centre to 0.05 pixel,
  // the distance to DISTANCE_AIM, the tilt to TILT_AIM degrees and its
  // rotation to half a degree (the same plane whichever sign the tilt
  // angle has).
  void expect_geometry(const CalibrantSetup& t, double distance_aim = 0.0005,
                       double tilt_aim = 0.01) {
    constexpr double kDegree = M_PI / 180.0;
    EXPECT_NEAR(real_key("X_BEAM_CENTRE"), t.x_beam, 0.05);
    EXPECT_NEAR(real_key("Y_BEAM_CENTRE"), t.y_beam, 0.05);
    EXPECT_NEAR(real_key("SAMPLE_DISTANCE") / t.distance, 1.0, distance_aim);
    double tilt = real_key("TILT_ANGLE") / kDegree;
    double rotation = real_key("TILT_ROTATION") / kDegree;
    if (tilt < 0.0) {
      tilt = -tilt;
      rotation += 180.0;
    }
    EXPECT_NEAR(tilt, t.tilt_angle, tilt_aim);
    EXPECT_NEAR(std::remainder(rotation - t.tilt_rotation, 360.0), 0.0, 0.5) << rotation;
  }
};
