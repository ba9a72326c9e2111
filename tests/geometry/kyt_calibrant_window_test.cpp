// The window's parts of the calibration: the refinement's control form and
// the geometry form give back every digit of a value the user left alone,
// and the question whether to keep a poorly fitted geometry is answered by
// clicks on the off-screen window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "calibrant_image.h"
#include "calibrant_session.h"
#include "gs.h"
#include "kyt.h"
#include "mask_colour.h"

namespace {

using Lines = std::vector<std::string>;

// A value at or just above VALUE that a trip into the unit a form shows
// (times SCALE) and back does not give again: values a fit leaves are
// such values now and then.
float uneven(float value, float scale) {
  for (;;) {
    const float shown = value * scale;
    if (shown / scale != value) return value;
    value = std::nextafter(value, 2.0f * value);
  }
}

// The text an entry offers for a value shown as SHOWN: what pressing
// return there answers.
std::string offered(float shown) {
  const std::string text = IO_RTOC(shown);
  return text.substr(text.find_first_not_of(' '));
}

// The text the store keeps for KEY.
std::string key_text(const std::string& key) {
  int length = 0, retstat = 0, s = ST_GOOD();
  std::string text;
  IO_INQ_KEYVALUE(key, length, text, retstat, s);
  return retstat == 0 ? text : "(none)";
}

using KytCalibrantWindow = CalibrantSession;

// The menu's geometry after a calibration: full floats, of which the
// store keeps only the digits it writes.  CANCEL on the control form, and
// O.K. on it as shown, give every value back as it was (the clicks are
// then cancelled, which returns the form's values); the keys are not
// touched; so does return pressed in a field's entry, which answers the
// text offered, the value shown to the digits the form writes.  A value the
// user types is taken.
TEST_F(KytCalibrantWindow, ControlFormGivesBackEveryDigitTheUserLeftAlone) {
  CalibrantSetup s = calibrant_small_detector();
  CalibrantRings rings;
  rings.d = {3.1355e-10};
  const std::vector<float> data = calibrant_image(s, rings);
  const std::vector<std::uint8_t> mask(data.size(), 0);
  std::vector<float> axis(400);
  for (int i = 0; i < 400; ++i) axis[static_cast<std::size_t>(i)] = i + 0.5f;

  const float distance = uneven(0.2001234f, 1000.0f);
  const float wavelength = 0.7093243e-10f;
  const float x_pixel = uneven(79.0e-6f, 1.0e6f), y_pixel = uneven(172.0e-6f, 1.0e6f);
  const float x_beam = 0.0197531f, y_beam = 0.0203456f;
  // The store keeps the distance to the micron.
  ASSERT_NE(IO_RTOC(distance), "0.2001234");
  struct Case {
    Lines answers;
    float distance;  // what comes back
  };
  const Case cases[] = {
      {{"SILICON", "CANCEL"}, distance},
      {{"SILICON", "O.K.", "\\\\"}, distance},
      {{"SILICON", "REJECT LIMIT", "5.0", "O.K.", "\\\\"}, distance},
      {{"SILICON", "WAVELENGTH", offered(wavelength * 1.0e10f), "DISTANCE",
        offered(distance * 1000.0f), "X-PIXEL SIZE", offered(x_pixel * 1.0e6f), "O.K.", "\\\\"},
       distance},
      {{"SILICON", "DISTANCE", "150", "O.K.", "\\\\"}, 150.0f / 1000.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers[1]);
    io_clear_database(status);
    kyt_calibrant_new_run();
    KYT_SET_GEOMETRY(true, x_beam / x_pixel, y_beam / y_pixel, distance, wavelength, 0.0f, 0.0f,
                     0.0f, status);
    const std::string stored = key_text("SAMPLE_DISTANCE");
    float xp = x_pixel, yp = y_pixel, d = distance, w = wavelength, xb = x_beam, yb = y_beam;
    float rotation = 0.0f, tilt = 0.0f, polarisation = 0.99f;
    play(c.answers);
    KYT_CALIBRANT(true, 400, 400, 1, 1, 400, 400, axis.data(), axis.data(), data.data(),
                  mask.data(), "rings", "x", "y", "z", xp, yp, 1.0f, d, polarisation, xb, yb, w,
                  rotation, tilt, status);
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    EXPECT_EQ(d, c.distance);
    EXPECT_EQ(w, wavelength);
    EXPECT_EQ(xp, x_pixel);
    EXPECT_EQ(yp, y_pixel);
    EXPECT_EQ(xb, x_beam);
    EXPECT_EQ(yb, y_beam);
    EXPECT_EQ(key_text("SAMPLE_DISTANCE"), stored);
  }
}

// The control form's "?" gives each field's prompt in the unit the field
// takes (its description's): the pixel sizes in microns, not millimetres.
TEST_F(KytCalibrantWindow, ControlFormPromptsGiveTheUnitsTheFieldsTake) {
  std::vector<float> data(100 * 100, 0.0f), axis(100);
  const std::vector<std::uint8_t> mask(data.size(), 0);
  for (int i = 0; i < 100; ++i) axis[static_cast<std::size_t>(i)] = i + 0.5f;
  float xp = 100.0e-6f, yp = xp, d = 0.1f, w = 1.0e-10f, xb = 0.005f, yb = 0.005f;
  float rotation = 0.0f, tilt = 0.0f, polarisation = 0.99f;
  // The help asks nothing of the macro: its next line is the form's again.
  play({"SILICON", "?", "CANCEL"});
  KYT_CALIBRANT(true, 100, 100, 1, 1, 100, 100, axis.data(), axis.data(), data.data(),
                mask.data(), "rings", "x", "y", "z", xp, yp, 1.0f, d, polarisation, xb, yb, w,
                rotation, tilt, status);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  struct Field {
    const char *description, *prompt;
  };
  for (const Field& f :
       {Field{"SAMPLE TO DETECTOR DISTANCE (MM) (STARTING)",
              "Enter approximate sample to detector distance (mm)"},
        Field{"WAVELENGTH (ANGSTROMS) (STARTING)",
              "Enter approximate X-ray wavelength (Angstroms)"},
        Field{"SIZE OF HORIZONTAL PIXELS (MICRONS)",
              "Enter dimension of pixels horizontally, as displayed (microns)"},
        Field{"SIZE OF VERTICAL PIXELS (MICRONS)",
              "Enter dimension of pixels vertically, as displayed (microns)"}}) {
    EXPECT_TRUE(drew(f.prompt)) << f.description;
  }
}

// The geometry form the powder window's TILT, CAKE and INTEGRATE show:
// O.K. as shown, or with return pressed in a field's entry, gives back
// every value as it was, and stores it.
TEST_F(KytCalibrantWindow, GeometryFormGivesBackEveryDigitTheUserLeftAlone) {
  const float x_pixel = uneven(79.0e-6f, 1.0e6f), y_pixel = uneven(172.0e-6f, 1.0e6f);
  const float distance = uneven(0.2001234f, 1000.0f), wavelength = 0.7093243e-10f;
  const float degrees = 180.0f / 3.1415926f;
  const float rotation = uneven(0.0523599f, degrees), angle = uneven(0.0349066f, degrees);
  float xp = x_pixel, yp = y_pixel, d = distance, w = wavelength, xc = 1030.42f, yc = 1017.66f;
  float rot = rotation, tilt = angle;
  play({"TILT ROTATION", offered(rotation * degrees), "WAVELENGTH",
        offered(wavelength * 1.0e10f), "X-BEAM CENTRE", "1031.5", "O.K."});
  KYT_GUI_GEOMETRY(xp, yp, d, w, xc, yc, rot, tilt, status);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_EQ(xp, x_pixel);
  EXPECT_EQ(yp, y_pixel);
  EXPECT_EQ(d, distance);
  EXPECT_EQ(w, wavelength);
  EXPECT_EQ(rot, rotation);
  EXPECT_EQ(tilt, angle);
  EXPECT_EQ(xc, 1031.5f);
  EXPECT_EQ(yc, 1017.66f);
  EXPECT_EQ(key_text("SAMPLE_DISTANCE"), IO_RTOC(distance));
  EXPECT_EQ(key_text("TILT_ROTATION"), IO_RTOC(rotation));
}

// Calibrates DATA (the small detector's 400 x 400 pixels) in the window:
// FORM answers the calibrant and the control form, a macro all but the
// last value of the clicks on the ring of spacing FIRST, which the user
// types when it has ended; then the question is asked in the window, its
// HELP read, and C clicked.  The distance D and the beam centre's X_BEAM
// as the refinement leaves them (from START_DISTANCE, 52 mm unless a test
// sets it, and 0).
class KytCalibrantKeep : public CalibrantSession {
 protected:
  // The detector of the images, and the distance the refinement starts
  // from and gives back when nothing is stored.
  CalibrantSetup s = calibrant_small_detector();
  float start_distance = 0.052f;
  void ask(const std::vector<float>& data, Lines form, double first, const KeepButtons& q,
           const KeepButtons::Answer& c, float& d, float& x_beam,
           const KeepButtons::Answer* early = nullptr, bool full_database = false) {
    const int n = s.nx;
    const std::vector<std::uint8_t> mask(data.size(), 0);
    std::vector<float> axis(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) axis[static_cast<std::size_t>(i)] = i + 0.5f;
    io_clear_database(status);
    kyt_calibrant_new_run();
    console.clear();
    screen->wipe();
    IO_DBDB.OUTPUT_FAILED = false;
    const Lines clicks = calibrant_click_answers(s, first);
    form.insert(form.end(), clicks.begin(), clicks.end() - 1);
    play(form);
    console.feed(clicks.back() + "\n");
    if (early != nullptr) click(early->x, early->y, true);
    click(q.help_x, q.help_y);
    click(q.ok_x, q.ok_y);
    click(c.x, c.y);
    float xp = static_cast<float>(s.pixel), yp = xp, w = 0.7e-10f, yb = 0.0f;
    float rotation = 0.0f, tilt = 0.0f, polarisation = 0.99f;
    d = start_distance;
    x_beam = 0.0f;
    for (int k = 0, ret = 0; full_database && ret == 0; ++k)
      IO_SET_IKEYVALUE("FILLER_" + std::to_string(k), k, ret, status);
    KYT_CALIBRANT(true, n, n, 1, 1, n, n, axis.data(), axis.data(), data.data(),
                  mask.data(), "rings", "x", "y", "z", xp, yp, 1.0f, d, polarisation, x_beam, yb,
                  w, rotation, tilt, status);
    EXPECT_EQ(status, std::string(c.answer) == "CANCEL" ? kStatusUserEscape : ST_GOOD())
        << console.output();
    status = ST_GOOD();
    EXPECT_FALSE(IO_DBDB.MACRO_INPUT);
  }
  // Whether the question was asked for REASON: its title, of no more
  // characters than the menu sizes its title's text for (its layout's 40:
  // a longer one ran past the window's edges), and the reason at the head
  // of the box beside it.
  bool asked_for(const std::string& reason) const {
    bool titled = false;
    for (const auto& call : screen->calls())
      if (call.op == "text" && call.text.starts_with("KEEP THE REFINED GEOMETRY")) {
        EXPECT_LE(call.text.size(), 40u) << call.text;
        titled = true;
      }
    return titled && drew(" Doubted: " + reason);
  }
  // The terminal's last lines of the refined values (the beam centre in
  // pixels, the distance, the wavelength, the tilt plane rotation and the
  // tilt), without "INFO: " and with single blanks between the words.
  Lines refined_lines() const {
    const Lines names = {"Beam centre", "sample to detector distance", "wavelength",
                         "tilt plane rotation angle", "tilt angle"};
    Lines last(names.size());
    std::istringstream out(console.output());
    for (std::string line; std::getline(out, line);)
      for (std::size_t k = 0; k < names.size(); ++k)
        if (line.starts_with("INFO: Refined " + names[k] + " = ") &&
            line.find("(mm)") == std::string::npos)
          last[k] = std::regex_replace(line.substr(6), std::regex(" +"), " ");
    for (const std::string& line : last) EXPECT_FALSE(line.empty()) << console.output();
    return last;
  }
  // What answer C did: the question's HELP said what each answer does;
  // YES stored the refined distance D and said so; NO and CANCEL said so
  // and gave back the caller's distance and beam centre X_BEAM.
  void answered(const KeepButtons::Answer& c, float d, float x_beam) {
    EXPECT_TRUE(drew("or \"NO\" to keep the geometry as it was."));
    EXPECT_TRUE(drew("\"CANCEL\" also keeps the geometry as it was"));
    // The cause is in the window, beside the question and in its HELP: no
    // line sends the user to the terminal.
    EXPECT_FALSE(drew("terminal window"));
    // NO and CANCEL take the refused geometry's ring marks off the image:
    // the picture is drawn again after the question.
    std::size_t asked = 0, drawn = 0;
    const auto& all = screen->calls();
    for (std::size_t k = 0; k < all.size(); ++k) {
      if (all[k].op == "text" && all[k].text.find("KEEP THE REFINED GEOMETRY") != std::string::npos)
        asked = k;
      if (all[k].op == "blit") drawn = k;
    }
    EXPECT_GT(asked, 0u);
    if (c.kept) {
      EXPECT_LT(drawn, asked);
    } else {
      EXPECT_GT(drawn, asked);
    }
    // The refined values the question asks about stand beside it, over the
    // picture, as the terminal's final lines give them.
    for (const std::string& line : refined_lines()) {
      bool beside = false;
      for (const auto& call : screen->calls())
        beside = beside || (call.op == "text" && call.text == " " + line);
      EXPECT_TRUE(beside) << line;
    }
    EXPECT_EQ(count("INFO: The refined geometry is not stored\n"), c.kept ? 0 : 1)
        << console.output();
    EXPECT_EQ(count("INFO: The refined geometry is stored\n"), c.kept ? 1 : 0);
    EXPECT_EQ(count("WARNING: The refined geometry is not stored"), 0);
    // The window says it too, when the menu next waits.
    gs_show_result_lines(status);
    EXPECT_TRUE(drew(c.kept ? "INFO: The refined geometry is stored"
                            : "INFO: The refined geometry is not stored"));
    EXPECT_FALSE(IO_DBDB.OUTPUT_FAILED);
    if (c.kept) {
      EXPECT_NEAR(real_key("SAMPLE_DISTANCE"), d, 1.0e-6f);
    } else {
      EXPECT_EQ(key_text("SAMPLE_DISTANCE"), "(none)");
      EXPECT_EQ(d, start_distance);
      EXPECT_EQ(x_beam, 0.0f);
    }
  }
};

// A fit beyond what its rings allow, in the window: the question "KEEP THE
// REFINED GEOMETRY" is answered by clicks.  Its HELP gives the figure and
// the allowance the terminal's warning gives, and says what the answers
// do; YES stores the refined geometry, NO and CANCEL keep the old one and
// say so in the same line.  The image holds rings 5 and 6 of a calibrant
// file 0.4 % away from where the file puts them.
TEST_F(KytCalibrantKeep, PoorFitIsKeptOrNotAsTheUserAnswersTheQuestion) {
  const CalibrantMisfit misfit = calibrant_misfit();
  const std::vector<float> data = calibrant_image(s, misfit.rings);
  const std::string user = calibrant_file("six.Ds", misfit.file);

  const KeepButtons q = keep_buttons(status);
  for (const KeepButtons::Answer& c : q.answers) {
    SCOPED_TRACE(c.answer);
    float d = 0.0f, xb = 0.0f;
    ask(data, {"USER DEFINED", user, "REJECT OUTLIERS", "NO", "REFINE WAVELENGTH", "NO", "O.K."},
        misfit.file[0], q, c, d, xb);
    const std::string out = console.output();
    // The figures of the terminal's warning stand in the question's title,
    // which the window shows, and in its lines, which HELP shows.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m,
                                  std::regex(R"(final fit \(\s*(\S+) pixels\) is beyond what its )"
                                             R"(rings allow \(\s*(\S+) pixels\))")))
        << out;
    EXPECT_TRUE(asked_for("RMS " + m[1].str() + ", ALLOWED " + m[2].str() + " PIXELS"));
    EXPECT_TRUE(drew("The RMS residual of the final fit, " + m[1].str() + " pixels,"));
    EXPECT_TRUE(drew("is beyond the " + m[2].str() + " pixels its rings allow."));
    // The terminal's warning stands in the window too, broken into lines.
    EXPECT_TRUE(drew("WARNING: The RMS residual of the final fit ("));
    EXPECT_TRUE(drew(m[1].str() + " pixels) is"));
    // The likely causes the terminal lists stand in the HELP too.
    EXPECT_TRUE(drew("Likely causes: the wrong calibrant, a wrong"));
    EXPECT_TRUE(drew("wavelength or pixel size."));
    EXPECT_TRUE(drew("What to do: name the right calibrant, or check"));
    EXPECT_FALSE(drew("dead or gap"));
    answered(c, d, xb);
    if (c.kept) {
      EXPECT_NEAR(d, 0.05f, 0.001f);
    }
  }
}

// A click made while the fit ran, on the place where the question's YES
// will stand, does not answer the question unseen: the question takes the
// clicks made after it appeared (HELP, its O.K., then NO), and the poor
// geometry is not stored.
TEST_F(KytCalibrantKeep, AClickMadeBeforeTheQuestionAppearedDoesNotAnswerIt) {
  const CalibrantMisfit misfit = calibrant_misfit();
  const std::vector<float> data = calibrant_image(s, misfit.rings);
  const std::string user = calibrant_file("six.Ds", misfit.file);

  const KeepButtons q = keep_buttons(status);
  const KeepButtons::Answer& yes = q.answers[0];
  const KeepButtons::Answer& no = q.answers[1];
  ASSERT_EQ(std::string(yes.answer), "YES");
  ASSERT_EQ(std::string(no.answer), "NO");
  float d = 0.0f, xb = 0.0f;
  ask(data, {"USER DEFINED", user, "REJECT OUTLIERS", "NO", "REFINE WAVELENGTH", "NO", "O.K."},
      misfit.file[0], q, no, d, xb, &yes);
  EXPECT_TRUE(drew("The RMS residual of the final fit"));
  answered(no, d, xb);
}

// YES to a doubtful fit when the database is full: the keys the geometry
// could not be stored under are named, and it is not said to be stored.
TEST_F(KytCalibrantKeep, YesDoesNotSayStoredWhenTheDatabaseIsFull) {
  const CalibrantMisfit misfit = calibrant_misfit();
  const std::vector<float> data = calibrant_image(s, misfit.rings);
  const std::string user = calibrant_file("six.Ds", misfit.file);

  const KeepButtons q = keep_buttons(status);
  float d = 0.0f, xb = 0.0f;
  ask(data, {"USER DEFINED", user, "REJECT OUTLIERS", "NO", "REFINE WAVELENGTH", "NO", "O.K."},
      misfit.file[0], q, q.answers[0], d, xb, nullptr, true);
  EXPECT_EQ(count("WARNING: Internal database full: SAMPLE_DISTANCE not stored\n"), 1)
      << console.output();
  EXPECT_EQ(count("INFO: The refined geometry is stored"), 0);
  EXPECT_EQ(key_text("SAMPLE_DISTANCE"), "(none)");
}

// A geometry its rings do not determine, in the window: only the first
// ring of a six-ring calibrant file lies on the image, and one ring cannot
// tell the tilt from the beam centre's offset.  The same question is asked,
// its HELP saying on how few rings the geometry rests; YES stores it, NO
// and CANCEL keep the old one.
TEST_F(KytCalibrantKeep, UndeterminedGeometryIsKeptOrNotAsTheUserAnswersTheQuestion) {
  const CalibrantMisfit misfit = calibrant_misfit();
  CalibrantRings one;
  one.d = {misfit.file[0]};
  one.fwhm = 0.1;
  const std::vector<float> data = calibrant_image(s, one);
  const std::string user = calibrant_file("six.Ds", misfit.file);

  const KeepButtons q = keep_buttons(status);
  for (const KeepButtons::Answer& c : q.answers) {
    SCOPED_TRACE(c.answer);
    float d = 0.0f, xb = 0.0f;
    ask(data, {"USER DEFINED", user, "REFINE WAVELENGTH", "NO", "O.K."}, misfit.file[0], q, c, d,
        xb);
    const std::string out = console.output();
    EXPECT_EQ(count("WARNING: The geometry rests on 1 ring(s), too few to determine the refined "
                    "values\n"),
              1)
        << out;
    EXPECT_EQ(count("WARNING: The rings the calibrant predicts do not join the fit: the "
                    "calibrant, the wavelength or the pixel size is likely wrong\n"),
              1);
    EXPECT_TRUE(asked_for("ITS RINGS DO NOT DETERMINE IT"));
    EXPECT_TRUE(drew("The refined geometry rests on 1 ring(s),"));
    EXPECT_TRUE(drew("too few to determine the refined values."));
    EXPECT_TRUE(drew("WARNING: The geometry rests on 1 ring(s), too few to determine"));
    EXPECT_TRUE(drew("Likely causes: the wrong calibrant, a wrong"));
    EXPECT_TRUE(drew("unmasked gaps that hide them."));
    answered(c, d, xb);
  }
}

// A wrong calibrant on coarse pixels, in the window: sodium chloride named
// for lanthanum hexaboride's rings on 256 x 256 pixels of 800 microns at
// 250 mm, clicked on the 110 ring, which its 200 ring fits.  Its 220 ring
// joins on the 200 ring; its rings 3, 4 and 6 lie too close to a
// neighbour for the pixels, left out of the fit, and are no rings
// that do not join it; lanthanum hexaboride's 111 ring among them stands
// where rock salt's lattice puts a reflection (h^2 + k^2 + l^2 = 6) that
// rock salt does not predict.  The question asks whether to keep a
// geometry on so few rings, its HELP says why and what to do; YES stores
// it, NO and CANCEL keep the old one.
TEST_F(KytCalibrantKeep, WrongCalibrantOnCoarsePixelsIsKeptOrNotAsTheUserAnswers) {
  s = calibrant_coarse_detector();
  start_distance = 0.25f;
  // Lanthanum hexaboride's reflections: a / sqrt(h^2 + k^2 + l^2), every
  // sum three squares make.
  CalibrantRings lab6;
  for (int sum : {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 16, 17})
    lab6.d.push_back(4.15695e-10 / std::sqrt(sum));
  lab6.fwhm = 0.2;
  const std::vector<float> data = calibrant_image(s, lab6);

  const KeepButtons q = keep_buttons(status);
  for (const KeepButtons::Answer& c : q.answers) {
    SCOPED_TRACE(c.answer);
    float d = 0.0f, xb = 0.0f;
    ask(data, {"SODIUM CHLORIDE", "REFINE WAVELENGTH", "NO", "O.K."}, lab6.d[1], q, c, d, xb);
    const std::string out = console.output();
    EXPECT_EQ(count("INFO: Rings too close to a neighbouring ring for the pixels, which give no "
                    "coordinates, left out of the fit: 3 4 6\n"),
              1)
        << out;
    EXPECT_EQ(count("predicted well inside the image, do"), 0);
    EXPECT_EQ(count("         The geometry rests on 2 ring(s): too few to tell the calibrant (RMS"),
              1);
    EXPECT_EQ(count("         What to do: name the right calibrant, or, where the ring is "
                    "another phase's (a sample holder's, a window's), mask that phase's rings\n"),
              1);
    EXPECT_TRUE(asked_for("A RING IT DOES NOT PREDICT"));
    EXPECT_TRUE(drew("The refined geometry rests on 2 rings, and the"));
    // Where the ring it does not predict lies, as the terminal says it.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        out, m, std::regex(R"(WARNING: The image shows a ring ([0-9.]+ pixels out \(untilted\)))")))
        << out;
    EXPECT_TRUE(drew("image shows a ring " + m[1].str()));
    EXPECT_TRUE(drew("Likely causes: the wrong calibrant, a wrong"));
    EXPECT_TRUE(drew("What to do: name the right calibrant, or, where"));
    answered(c, d, xb);
    if (c.kept) {
      // The distance the wrong calibrant gives: 2.82 / 2.94 of the true one.
      EXPECT_NEAR(d / 0.25, 2.8201e-10 / lab6.d[1], 0.01);
    }
  }
}

// A calibrant file of silicon's first three rings on an image that shows a
// fourth ring between the first two (d = 2.5 Angstroms): every ring the
// file predicts joins the fit, three of them, and the ring it does not
// predict lies among them.  The question names that ring, not rings that
// do not join (none stays out); the terminal's warning stands beside it.
TEST_F(KytCalibrantKeep, RingAmongFewJoinedRingsIsNamedInTheQuestion) {
  CalibrantRings rings;
  rings.d = {3.1355e-10, 2.5e-10, 1.9201e-10, 1.6375e-10};
  const std::vector<float> data = calibrant_image(s, rings);
  const std::string user = calibrant_file("three.Ds", {3.1355e-10, 1.9201e-10, 1.6375e-10});
  const KeepButtons q = keep_buttons(status);
  const KeepButtons::Answer& no = q.answers[1];
  ASSERT_EQ(std::string(no.answer), "NO");
  float d = 0.0f, xb = 0.0f;
  ask(data, {"USER DEFINED", user, "REFINE WAVELENGTH", "NO", "O.K."}, rings.d[0], q, no, d, xb);
  // A file of spacings has no lattice: the warning says what was seen.
  EXPECT_EQ(count(" pixels out (untilted), among the rings of the fit, that the calibrant does "
                  "not predict\n"),
            1)
      << console.output();
  EXPECT_EQ(count("likely wrong"), 0);
  EXPECT_EQ(count(", predicted well inside the image,"), 0);
  // The ring lies 72.2 pixels out: 50 mm x tan(2 asin(0.7 / 5.0)) over 200
  // microns, found to the profile's bin of a pixel.
  std::smatch m;
  const std::string out = console.output();
  ASSERT_TRUE(std::regex_search(out, m, std::regex(R"(WARNING: The image shows a ring (\S+) )")))
      << out;
  EXPECT_NEAR(std::stod(m[1].str()), 0.05 * std::tan(2.0 * std::asin(0.7 / 5.0)) / 200.0e-6, 1.0);
  EXPECT_TRUE(asked_for("A RING IT DOES NOT PREDICT"));
  EXPECT_TRUE(drew("The refined geometry rests on 3 rings, and the"));
  EXPECT_TRUE(drew("image shows a ring " + m[1].str() + " pixels out (untilted)"));
  EXPECT_FALSE(drew("more ring(s) the calibrant predicts well inside"));
  EXPECT_TRUE(drew("WARNING: The image shows a ring "));
  answered(no, d, xb);
}

// A calibrant of a near lattice in the window: the question names what
// was seen, and NO keeps the geometry as it was.  Silicon's rings at its
// own heights named cerium dioxide, whose 200 ring (a third
// of its 111) the image lacks; rock salt's rings at their own heights from
// its weak 111 (every reflection out to 444, as the powder shows them)
// named cerium dioxide with the wavelength free, which the fit moves 4 %
// from the one entered.
TEST_F(KytCalibrantKeep, NearLatticeIsNamedInTheQuestion) {
  struct Case {
    const char* name;
    std::vector<double> d, heights;
    bool refine_wavelength;
    const char* title;
    const char* help;
  };
  float table[kKytMaxCalibrantRings];
  int n = 0;
  ASSERT_TRUE(kyt_calibrant_dspacings("SILICON", kKytMaxCalibrantRings, n, table));
  const std::vector<double> silicon(table, table + n);
  std::vector<double> salt;
  for (const int sum : {3, 4, 8, 11, 12, 16, 19, 20, 24, 27, 32, 35, 36, 40, 43, 44, 48})
    salt.push_back(5.6402e-10 / std::sqrt(static_cast<double>(sum)));
  const Case cases[] = {
      {"silicon", silicon,
       {1.0, 0.6, 0.35, 0.09, 0.13, 0.17, 0.09, 0.05, 0.08, 0.06, 0.03, 0.02, 0.04, 0.06, 0.04},
       false,
       "RINGS IT PREDICTS ARE ABSENT",
       "The calibrant predicts its ring(s) 2 well inside"},
      {"rock salt", salt,
       {0.13, 1.0, 0.55, 0.03, 0.15, 0.06, 0.02, 0.11, 0.07, 0.005, 0.02, 0.005, 0.03, 0.015,
        0.002, 0.012, 0.005},
       true,
       "THE WAVELENGTH MOVED TOO FAR",
       "far from the wavelength entered, 0.70000 Angstroms:"},
  };
  const KeepButtons q = keep_buttons(status);
  const KeepButtons::Answer& no = q.answers[1];
  ASSERT_EQ(std::string(no.answer), "NO");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CalibrantRings rings;
    rings.d = c.d;
    rings.scale = c.heights;
    const std::vector<float> data = calibrant_image(s, rings);
    float d = 0.0f, xb = 0.0f;
    ask(data,
        {"CERIUM DIOXIDE", "REFINE WAVELENGTH", c.refine_wavelength ? "YES" : "NO", "O.K."},
        rings.d[0], q, no, d, xb);
    EXPECT_EQ(count("WARNING: The image shows no ring where the calibrant predicts its ring"),
              c.refine_wavelength ? 0 : 1)
        << console.output();
    EXPECT_EQ(count("WARNING: The refined wavelength ("), c.refine_wavelength ? 1 : 0);
    EXPECT_TRUE(asked_for(c.title));
    EXPECT_TRUE(drew(c.help));
    answered(no, d, xb);
  }
}

// The texts the passing box drew (each begins with a blank), in order.
Lines boxed_texts(OvMemoryDevice& screen) {
  Lines out;
  for (const auto& c : screen.calls())
    if (c.op == "text" && c.text.starts_with(" ")) out.push_back(c.text.substr(1));
  return out;
}

// A refusal of the first ring, before any cycle, in the window and typed
// at the keyboard: the terminal (and the window's result box) say that the
// refined geometry is not stored, the run is no failure (no script runs),
// and the caller's distance comes back.  Clicks on a circle where silicon's image shows no
// ring give too few coordinates; a distance entered 40 % short of the one
// the clicked ring implies is too poor a start.
TEST_F(KytCalibrantWindow, AFirstRingRefusalSaysTheGeometryIsNotStored) {
  const CalibrantSetup s = calibrant_small_detector();
  CalibrantRings rings;
  rings.d = {3.1355e-10, 1.9201e-10, 1.6375e-10};
  const std::vector<float> data = calibrant_image(s, rings);
  const int n = s.nx;
  const std::vector<std::uint8_t> mask(data.size(), 0);
  std::vector<float> axis(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) axis[static_cast<std::size_t>(i)] = i + 0.5f;
  struct Case {
    const char* name;
    double clicked_d, distance;
    const char* reason;
    Lines box;  // the warning box the user answers with O.K.
  };
  const Case cases[] = {
      {"no ring where clicked", 2.5e-10, s.distance,
       "WARNING: Too few coordinates found on the first ring",
       {"WARNING: Too few coordinates found on the first ring"}},
      {"distance too far from the ring's", rings.d[0], 0.6 * s.distance,
       "WARNING: The calculated sample to detector distance (given the initial",
       {"WARNING: Too poor initial values for distance and wavelength",
        "The pixel sizes are also a likely cause; the sizes used are",
        "X = 200.000 microns, Y = 200.000 microns."}},
  };
  for (const Case& c : cases) {
    for (const bool keyboard : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (keyboard ? ", at the keyboard" : ", in the window"));
      float xl = 0, yl = 0, xh = 0, yh = 0, ox1 = 0, oy1 = 0, ox2 = 0, oy2 = 0;
      GS_INQ_GUIREGION(xl, yl, xh, yh, status);
      const int lines = static_cast<int>(c.box.size());
      GS_DRAW_WARNING(xl, yl, xh, yh, lines, lines, c.box, ox1, oy1, ox2, oy2, status);
      io_clear_database(status);
      kyt_calibrant_new_run();
      console.clear();
      screen->wipe();
      IO_DBDB.OUTPUT_FAILED = false;
      // The command chosen in a window menu, or read by the keyboard prompt.
      gs_window_command_begins(true);
      if (keyboard) io_script_next_command();
      // The last click is typed at the terminal: the answers' macro is over
      // when the refinement refuses.
      Lines answers = {"SILICON", "REFINE WAVELENGTH", "NO", "O.K."};
      const Lines clicks = calibrant_click_answers(s, c.clicked_d);
      answers.insert(answers.end(), clicks.begin(), clicks.end() - 1);
      play(answers);
      console.feed(clicks.back() + "\n");
      click(0.5f * (ox1 + ox2), 0.5f * (oy1 + oy2));
      float xp = static_cast<float>(s.pixel), yp = xp, w = static_cast<float>(s.wavelength);
      float d = static_cast<float>(c.distance), xb = 0.0f, yb = 0.0f;
      float rotation = 0.0f, tilt = 0.0f, polarisation = 0.99f;
      KYT_CALIBRANT(true, n, n, 1, 1, n, n, axis.data(), axis.data(), data.data(), mask.data(),
                    "rings", "x", "y", "z", xp, yp, 1.0f, d, polarisation, xb, yb, w, rotation,
                    tilt, status);
      ASSERT_EQ(status, ST_GOOD()) << console.output();
      EXPECT_FALSE(IO_DBDB.MACRO_INPUT);
      EXPECT_EQ(count(c.reason), 1) << console.output();
      EXPECT_EQ(count("WARNING: The refined geometry is not stored\n"), 1) << console.output();
      EXPECT_EQ(count("INFO: Refined"), 0);
      EXPECT_FALSE(IO_DBDB.OUTPUT_FAILED);
      EXPECT_EQ(key_text("SAMPLE_DISTANCE"), "(none)");
      EXPECT_EQ(d, static_cast<float>(c.distance));
      // The window's result box opens with it; the keyboard's command has
      // the terminal alone.
      screen->wipe();
      gs_show_result_lines(status);
      const Lines boxed = boxed_texts(*screen);
      if (keyboard) {
        EXPECT_TRUE(boxed.empty());
      } else {
        ASSERT_FALSE(boxed.empty());
        EXPECT_EQ(boxed.front(), "WARNING: The refined geometry is not stored");
      }
    }
  }
}

// A calibration stored in the window beside another phase's rings, the
// program mask made over data of another size: the result box opens with
// the refined values, names the other phase's rings among the results and
// says that the geometry is stored; the line that the mask was not applied
// comes after them.  Silicon's listed rings with aluminium's 111 and 200
// (d = a / sqrt(3), a / 2) at a third of their height, between silicon's
// 111 and 220 and where silicon's lattice has no reflection.
TEST_F(KytCalibrantWindow, TheResultBoxOpensWithTheResultsAndNamesAnotherPhase) {
  const CalibrantSetup s = calibrant_small_detector();
  const double aluminium = 4.0495e-10;
  float table[kKytMaxCalibrantRings];
  int listed = 0;
  ASSERT_TRUE(kyt_calibrant_dspacings("SILICON", kKytMaxCalibrantRings, listed, table));
  CalibrantRings rings;
  rings.d.assign(table, table + listed);
  rings.scale.assign(rings.d.size(), 1.0);
  rings.d.insert(rings.d.begin() + 1, {aluminium / std::sqrt(3.0), aluminium / 2.0});
  rings.scale.insert(rings.scale.begin() + 1, {0.3, 0.3});
  rings.fwhm = 0.05;
  const std::vector<float> image = calibrant_image(s, rings);
  const int n = s.nx;
  KytComArrays& a = KYT_COM_ARRAYS;
  a.XMAXDAT = a.YMAXDAT = n;
  bool mask_exists = false;
  KYT_ARRAYS(kMaxVecValues, kMaxVectors, true, false, false, 0, mask_exists, status);
  ASSERT_EQ(status, ST_GOOD());
  std::copy(image.begin(), image.end(), a.DATA);
  for (int i = 0; i < n; ++i) a.XAXIS[i] = a.YAXIS[i] = i + 0.5f;
  a.current = DataExtent{n, n, 1, 1, n, n};
  a.MASK_XNUMDAT = n;
  a.MASK_YNUMDAT = n / 2;
  gs_window_command_begins(true);
  Lines answers = {"SILICON", "REFINE WAVELENGTH", "NO", "O.K."};
  const Lines clicks = calibrant_click_answers(s, rings.d[0]);
  answers.insert(answers.end(), clicks.begin(), clicks.end() - 1);
  play(answers);
  console.feed(clicks.back() + "\n");
  float xp = static_cast<float>(s.pixel), yp = xp, w = static_cast<float>(s.wavelength);
  float d = static_cast<float>(s.distance * 1.04), xb = 0.0f, yb = 0.0f;
  float rotation = 0.0f, tilt = 0.0f, polarisation = 0.99f;
  KYT_CALIBRANT(true, n, n, 1, 1, n, n, a.XAXIS, a.YAXIS, a.DATA, a.MASK, "rings", "x", "y", "z",
                xp, yp, 1.0f, d, polarisation, xb, yb, w, rotation, tilt, status);
  EXPECT_EQ(status, ST_GOOD()) << console.output();
  status = ST_GOOD();
  EXPECT_EQ(count("INFO: The refined geometry is stored\n"), 1) << console.output();
  EXPECT_EQ(count("INFO: No mask applied: the mask was made over 400 by 200 data"), 1);
  const std::string phase = "the calibrant does not predict, where its lattice has no reflection";
  EXPECT_EQ(count(phase), 1) << console.output();
  screen->wipe();
  gs_show_result_lines(status);
  const Lines boxed = boxed_texts(*screen);
  ASSERT_FALSE(boxed.empty());
  EXPECT_TRUE(boxed.front().starts_with("INFO: Refined Beam centre = ")) << boxed.front();
  const auto at = [&](const std::string& text) {
    for (std::size_t k = 0; k < boxed.size(); ++k)
      if (boxed[k].find(text) != std::string::npos) return static_cast<int>(k);
    return -1;
  };
  const int tilt_line = at("INFO: Refined tilt angle = "), named = at("does not predict");
  const int stored = at("INFO: The refined geometry is stored");
  const int noted = at("INFO: No mask applied");
  EXPECT_GE(tilt_line, 0);
  EXPECT_GT(named, tilt_line);
  EXPECT_GT(stored, named);
  EXPECT_GT(noted, stored);
  int st = ST_GOOD();
  KYT_FREEARRAYS(true, false, true, false, 0, st);
  a = KytComArrays{};
}

}  // namespace

// A mask made over data of another size is not drawn under the first
// ring's clicks: here a 400 x 400 image whose program mask was last
// changed over a 400 x 200 image (its first ten rows masked).
TEST_F(KytCalibrantWindow, AMaskOfOtherDataIsNotDrawnUnderTheFirstRingClicks) {
  const CalibrantSetup s = calibrant_small_detector();
  CalibrantRings rings;
  rings.d = {3.1355e-10};
  const std::vector<float> image = calibrant_image(s, rings);
  KytComArrays& a = KYT_COM_ARRAYS;
  a.XMAXDAT = a.YMAXDAT = 400;
  bool mask_exists = false;
  KYT_ARRAYS(kMaxVecValues, kMaxVectors, true, false, false, 0, mask_exists, status);
  ASSERT_EQ(status, ST_GOOD());
  std::copy(image.begin(), image.end(), a.DATA);
  for (int i = 0; i < 400; ++i) a.XAXIS[i] = a.YAXIS[i] = i + 0.5f;
  for (int k = 0; k < 10 * 400; ++k) a.MASK[k] = 0xFF;
  a.current = DataExtent{400, 400, 1, 1, 400, 400};
  for (const bool fits : {false, true}) {
    SCOPED_TRACE(fits ? "mask over this image" : "mask over another image");
    a.MASK_XNUMDAT = 400;
    a.MASK_YNUMDAT = fits ? 400 : 200;
    float xp = float(s.pixel), yp = float(s.pixel), d = float(s.distance);
    float w = float(s.wavelength);
    float xb = float(s.x_beam * s.pixel), yb = float(s.y_beam * s.pixel);
    float rotation = 0.0f, tilt = 0.0f, polarisation = 0.99f;
    screen->wipe();
    play({"SILICON", "O.K.", "\\\\"});
    KYT_CALIBRANT(true, 400, 400, 1, 1, 400, 400, a.XAXIS, a.YAXIS, a.DATA, a.MASK, "rings", "x",
                  "y", "z", xp, yp, 1.0f, d, polarisation, xb, yb, w, rotation, tilt, status);
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    if (fits)
      EXPECT_GT(mask_pixels(*screen), 0);
    else
      EXPECT_EQ(mask_pixels(*screen), 0);
  }
  int st = ST_GOOD();
  KYT_FREEARRAYS(true, false, true, false, 0, st);
  a = KytComArrays{};
}
