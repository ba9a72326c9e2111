// The refinement's control form keeps what the user typed: a start refused
// as too far from the clicked ring shows the form again with every value
// the user gave, on both roads to it (the keyboard FIT menu's SILICON
// CALIBRATION and the powder diffraction menu's CALIBRANT), so that a user
// who mends only the distance calibrates with the rest of the answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "calibrant_image.h"
#include "calibrant_session.h"
#include "kyt.h"

namespace {

using Lines = std::vector<std::string>;

// Silicon at 100 mm and 0.6 Angstroms on 500 x 500 pixels of 200 microns,
// every ring of the table that reaches the image drawn.
struct SiliconScene {
  CalibrantSetup setup;
  CalibrantRings rings;
  std::vector<float> image;
  SiliconScene() {
    setup.nx = setup.ny = 500;
    setup.pixel = 200.0e-6;
    setup.distance = 0.1;
    setup.wavelength = 0.6e-10;
    setup.x_beam = 250.37;
    setup.y_beam = 249.71;
    float d[kKytMaxCalibrantRings];
    int number = 0;
    EXPECT_TRUE(kyt_calibrant_dspacings("SILICON", kKytMaxCalibrantRings, number, d));
    rings.d.assign(d, d + number);
    image = calibrant_image(setup, rings);
  }
};

class KytCalibrantFormKept : public CalibrantSession {
 protected:
  // Runs the keyboard command COMMAND ("FIT" or "GUI") on IMAGE (NX x NY)
  // with the pixel sizes the data hold, its dialogue played from ANSWERS;
  // then, in the same session, the command again from AGAIN when given (a
  // user who goes on after a failure ended the played macro).
  void run_keyboard(const std::string& command, const std::vector<float>& image, int nx, int ny,
                    float data_pixel, const Lines& answers, const Lines& again = {}) {
    KytComArrays& a = KYT_COM_ARRAYS;
    a = KytComArrays{};
    a.XMAXDAT = nx;
    a.YMAXDAT = ny;
    ProgramFlags flags;
    flags.GRAPHICS = true;
    KYT_ARRAYS(kMaxVecValues, kMaxVectors, true, false, false, 0, flags.MASK_EXISTS, status);
    ASSERT_EQ(status, ST_GOOD());
    std::copy(image.begin(), image.end(), a.DATA);
    for (int i = 0; i < nx; ++i) a.XAXIS[i] = static_cast<float>(i) + 0.5f;
    for (int i = 0; i < ny; ++i) a.YAXIS[i] = static_cast<float>(i) + 0.5f;
    a.current = DataExtent{nx, ny, 1, 1, nx, ny};
    DataExtent memory_extent;
    DataDescriptor data(a.current), memory(memory_extent);
    data.DEFINED = true;
    data.TITLE = "rings";
    data.X_PIXEL_SIZE = data.Y_PIXEL_SIZE = data_pixel;
    ResultVectors vectors;
    KytSession session{flags, data, memory, vectors};
    KYT_FIT_STATE = KytFitState{};
    KYT_GUI_PD_VALUES = KytPowderRunValues{};
    KYT_KEYSTATE = KytKeyboardState{};
    play(answers);
    std::string name = command;
    int precondition = 0;
    bool go_on = true;
    KYT_KEYSUB(false, name, precondition, go_on, session, status);
    if (!again.empty()) {
      // The window's menus leave the status the ended macro gave; the user
      // starts afresh.
      status = ST_GOOD();
      play(again);
      name = command;
      KYT_KEYSUB(false, name, precondition, go_on, session, status);
    }
    int s = ST_GOOD();
    KYT_FREEARRAYS(true, false, flags.MASK_EXISTS, false, 0, s);
    a = KytComArrays{};
  }

  // The texts of the VALUES column of the first whole drawing of the
  // control form after the N-th drawing of the calibrant menu (from 1):
  // one per field, in the form's order.
  Lines form_values(int n) const {
    const float long_side = static_cast<float>(std::max(screen->width(), screen->height()));
    const GsRegion& column = GS_DB_FORM.VALUES;
    const float left = column.XMIN * long_side - 1.0f, right = column.XMAX * long_side + 1.0f;
    int menus = 0;
    bool in_menu = false, heading = false;
    Lines values;
    for (const auto& c : screen->calls()) {
      if (c.op != "text") continue;
      if (c.text.find("CALIBRATION CHOICE") != std::string::npos) {
        if (!in_menu) ++menus;
        in_menu = true;
        continue;
      }
      if (c.text.find("CALIBRANT PATTERN REFINEMENT") != std::string::npos) in_menu = false;
      if (menus != n) continue;
      if (!heading) {
        heading = c.text == "VALUES";
        continue;
      }
      const float x = static_cast<float>(c.points.at(0).x);
      if (x >= left && x <= right) values.push_back(c.text);
      if (values.size() == 13) break;
    }
    return values;
  }
};

// Silicon at 100 mm and 0.6 Angstroms on 500 x 500 pixels of 200 microns
// (every ring of the table that reaches the image drawn); the store holds
// an earlier experiment's distance and wavelength and two refinement
// switches off, the data an earlier series' pixel sizes.  The user changes
// every field of the form, the distance 30 % short, and the start is
// refused, a failure that ends the played macro; the user goes on with the
// command again.  The form shown next (and cancelled) must show every
// answer (the pixel sizes too: both menus leave the data those the form
// gave); the user then mends the distance, gives the pixel sizes again,
// and the geometry is stored at the wavelength typed.
TEST_F(KytCalibrantFormKept, ARefusedStartShowsEveryValueTypedOnBothRoads) {
  const SiliconScene scene;
  const CalibrantSetup& s = scene.setup;
  const CalibrantRings& rings = scene.rings;
  const std::vector<float>& image = scene.image;
  const Lines clicks = calibrant_click_answers(s, rings.d[0]);

  // Each field, the answer typed and the value the form must show again.
  struct Field {
    const char* button;
    const char* typed;
    int type;
    double shown;  // a real or integer; 1 / 0 for YES / NO
  };
  const Field fields[] = {
      {"DISTANCE", "70", kGsFieldReal, 70.0},
      {"WAVELENGTH", "0.6", kGsFieldReal, 0.6},
      {"X-PIXEL SIZE", "200", kGsFieldReal, 200.0},
      {"Y-PIXEL SIZE", "200", kGsFieldReal, 200.0},
      {"ANGULAR SECTIONS", "72", kGsFieldInteger, 72},
      {"REJECT OUTLIERS", "NO", kGsFieldLogical, 0},
      {"REJECT LIMIT", "3.5", kGsFieldReal, 3.5},
      {"FULL INFO", "NO", kGsFieldLogical, 0},
      {"REFINE BEAM X/Y", "YES", kGsFieldLogical, 1},
      {"REFINE DISTANCE", "YES", kGsFieldLogical, 1},
      {"REFINE WAVELENGTH", "NO", kGsFieldLogical, 0},
      {"REFINE TILT", "NO", kGsFieldLogical, 0},
      {"EXTRA ITERATIONS", "YES", kGsFieldLogical, 1},
  };

  for (const char* command : {"FIT", "GUI"}) {
    SCOPED_TRACE(command);
    const bool fit_menu = std::string(command) == "FIT";
    io_clear_database(status);
    kyt_calibrant_new_run();
    screen->wipe();
    console.clear();
    int retstat = 0;
    IO_SET_RKEYVALUE("SAMPLE_DISTANCE", 0.3f, retstat, status);
    IO_SET_RKEYVALUE("WAVELENGTH", 1.54e-10f, retstat, status);
    IO_SET_LKEYVALUE("CALI_REFINE_BEAM", false, retstat, status);
    IO_SET_LKEYVALUE("CALI_REFINE_DISTANCE", false, retstat, status);

    Lines macro = fit_menu ? Lines{"SILICON CALIBRATION"}
                           : Lines{"POWDER DIFFRACTION (2-D)", "CALIBRANT"};
    macro.push_back("SILICON");
    for (const Field& f : fields) {
      macro.push_back(f.button);
      macro.push_back(f.typed);
    }
    macro.push_back("O.K.");
    macro.insert(macro.end(), clicks.begin(), clicks.end());
    // The refused start stores nothing and, counted as a failure, ends the
    // played macro; the user goes on in another: the form again,
    // cancelled, then only the distance mended.
    Lines again = fit_menu ? Lines{} : Lines{"POWDER DIFFRACTION (2-D)"};
    for (const Lines& more :
         {Lines{"SILICON", "CANCEL"}, Lines{"SILICON", "DISTANCE", "104", "X-PIXEL SIZE", "200",
                                             "Y-PIXEL SIZE", "200", "O.K."}}) {
      again.push_back(fit_menu ? "SILICON CALIBRATION" : "CALIBRANT");
      again.insert(again.end(), more.begin(), more.end());
    }
    again.insert(again.end(), clicks.begin(), clicks.end());
    again.push_back("EXIT");
    if (!fit_menu) again.push_back("EXIT MENU");
    const long failures = IO_DBDB.OUTPUT_FAILED.times;
    run_keyboard(command, image, s.nx, s.ny, 100.0e-6f, macro, again);
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    EXPECT_EQ(count("WARNING: The calculated sample to detector distance"), 1);
    EXPECT_EQ(count("WARNING: The refined geometry is not stored\n"), 1);
    EXPECT_EQ(IO_DBDB.OUTPUT_FAILED.times - failures, 1);

    // The form as the first call showed it, then as the second did.
    const Lines first = form_values(1), second = form_values(2);
    ASSERT_EQ(first.size(), std::size(fields));
    ASSERT_EQ(second.size(), std::size(fields)) << console.output();
    EXPECT_EQ(std::stof(first[1]), 1.54f);
    EXPECT_EQ(std::stof(first[2]), 100.0f);
    for (std::size_t i = 0; i < std::size(fields); ++i) {
      const Field& f = fields[i];
      SCOPED_TRACE(f.button);
      // The data keep the pixel sizes typed, though the ended macro left
      // the FIT menu.
      if (std::string(f.button).find("PIXEL SIZE") != std::string::npos) {
        EXPECT_NEAR(std::stod(second[i]), f.shown, 1e-3);
        continue;
      }
      if (f.type == kGsFieldLogical) {
        EXPECT_EQ(second[i], f.shown != 0.0 ? "YES" : "NO");
        EXPECT_NE(first[i], second[i]);  // the answer differs from the first offer
      } else {
        EXPECT_NEAR(std::stod(second[i]), f.shown, 1e-5 * f.shown);
        EXPECT_GT(std::fabs(std::stod(first[i]) - f.shown), 1e-3 * f.shown);
      }
    }

    // Only the distance mended (and the pixel sizes given again): stored at
    // the wavelength typed.
    EXPECT_EQ(count("INFO: The refined geometry is stored"), 1);
    EXPECT_FLOAT_EQ(real_key("WAVELENGTH"), 0.6e-10f);
    EXPECT_NEAR(real_key("SAMPLE_DISTANCE") / s.distance, 1.0, 0.002);
    EXPECT_NEAR(real_key("X_BEAM_CENTRE"), s.x_beam, 0.1);
    EXPECT_NEAR(real_key("Y_BEAM_CENTRE"), s.y_beam, 0.1);
  }
}

// The typed distance and wavelength are held for the form only while
// nothing else has changed what the form offers: after a refused start,
// a distance and wavelength stored elsewhere (the geometry form, say), or
// a new run, the form offers those and not the stale typed values; with
// nothing changed it offers what was typed.
TEST_F(KytCalibrantFormKept, TypedValuesGiveWayToAChangeElsewhereAndToANewRun) {
  const SiliconScene scene;
  const CalibrantSetup& s = scene.setup;
  const CalibrantRings& rings = scene.rings;
  const std::vector<float>& image = scene.image;
  Lines refused = {"SILICON CALIBRATION", "SILICON", "DISTANCE", "70", "WAVELENGTH", "0.65",
                   "O.K."};
  const Lines clicks = calibrant_click_answers(s, rings.d[0]);
  refused.insert(refused.end(), clicks.begin(), clicks.end());
  refused.push_back("EXIT");

  enum Between { kNothing, kStoredElsewhere, kNewRun };
  struct Row {
    const char* name;
    Between between;
    float distance_mm, wavelength_angstroms;  // what the second form offers
  };
  const Row rows[] = {
      {"nothing changed", kNothing, 70.0f, 0.65f},
      {"stored elsewhere", kStoredElsewhere, 250.0f, 0.7f},
      {"new run", kNewRun, 300.0f, 1.54f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    io_clear_database(status);
    kyt_calibrant_new_run();
    int retstat = 0;
    IO_SET_RKEYVALUE("SAMPLE_DISTANCE", 0.3f, retstat, status);
    IO_SET_RKEYVALUE("WAVELENGTH", 1.54e-10f, retstat, status);
    console.clear();
    run_keyboard("FIT", image, s.nx, s.ny, 200.0e-6f, refused);
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    ASSERT_EQ(count("WARNING: The calculated sample to detector distance"), 1);
    if (row.between == kStoredElsewhere) {
      IO_SET_RKEYVALUE("SAMPLE_DISTANCE", 0.25f, retstat, status);
      IO_SET_RKEYVALUE("WAVELENGTH", 0.7e-10f, retstat, status);
    }
    if (row.between == kNewRun) kyt_calibrant_new_run();
    screen->wipe();
    run_keyboard("FIT", image, s.nx, s.ny, 200.0e-6f,
                 {"SILICON CALIBRATION", "SILICON", "CANCEL", "EXIT"});
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    const Lines offered = form_values(1);
    ASSERT_EQ(offered.size(), 13u);
    EXPECT_NEAR(std::stof(offered[0]), row.distance_mm, 1e-3f);
    EXPECT_NEAR(std::stof(offered[1]), row.wavelength_angstroms, 1e-5f);
  }
}

}  // namespace
