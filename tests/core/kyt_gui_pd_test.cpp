// The sub-menu frame and the powder diffraction menu, played from macros
// on the off-screen window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <set>
#include <sstream>
#include <utility>

#include "../FIO/fff_bytes.h"
#include "../FIO/tiff_bytes.h"
#include "../geometry/calibrant_image.h"
#include "fio_binary.h"
#include "gui_session.h"

namespace {

constexpr const char* kDataNeeded = "DATA NEEDED, BUT NONE IS DEFINED";
constexpr const char* kFarBeamCentre = "THE BEAM CENTRE LIES FAR OUTSIDE THE IMAGE:";

class PowderMenu : public GuiSession {
 protected:
  void SetUp() override {
    GuiSession::SetUp();
    if (HasFatalFailure()) return;
    arrays(40, 30);
  }
  void run(const std::vector<std::string>& lines) {
    play(lines);
    KYT_GUI_PD(session_, status);
  }
  // An item refused ends the played macro there (its next line never read).
  void refused(const std::vector<std::string>& lines) {
    play_to_refusal(lines, [&] { KYT_GUI_PD(session_, status); });
  }
};

TEST_F(PowderMenu, WithoutDataTheWelcomeAndTheDataNeededWarning) {
  // Each DATA NEEDED refusal ends the played macro there: one macro each.
  for (const char* item : {"OUTPUT", "PRINT", "ZOOM IN", "MASK", "Z-SCALING", "BEAM CENTRE",
                           "INTEGRATE", "CAKE", "TILT", "CALIBRANT", "CORRECTION"})
    refused({item, "EXIT"});
  run({"EXIT"});
  EXPECT_EQ(status, ST_GOOD());
  for (const char* line : {"WELCOME TO THE POWDER", "DIFFRACTION GUI", "PRESS \"INPUT\" TO",
                           "SELECT A DATA FILE"})
    EXPECT_GE(drawn(line), 1) << line;
  EXPECT_EQ(drawn(kDataNeeded), 11);
  EXPECT_EQ(drawn("IS NOT AVAILABLE YET"), 0);
}

TEST_F(PowderMenu, WithoutDataTheseItemsRun) {
  // OPTIONS and DISPLAY refuse (DATA NEEDED), each ending the played macro
  // there.
  run({"EXCHANGE", "FULL", "UN-ZOOM", "EXIT"});
  EXPECT_EQ(status, ST_GOOD());
  refused({"OPTIONS", "EXIT"});
  refused({"DISPLAY", "EXIT"});
  run({"?", "O.K.", "HELP", "O.K.", "EXIT"});
  EXPECT_EQ(status, ST_GOOD());
  // DISPLAY shows the data's views, OPTIONS redraws the data's picture.
  EXPECT_EQ(drawn(kDataNeeded), 2);
  EXPECT_EQ(drawn("\"OPTIONS\""), 0);
  EXPECT_EQ(drawn("UN-ZOOM: Zoom out to see more of the data"), 1);  // "?"
  EXPECT_EQ(drawn("Welcome to the KYTRO Powder Diffraction"), 1);   // HELP
  // The exchange with the undefined memory left no defined size: UN-ZOOM
  // does nothing rather than end the menu.
  EXPECT_EQ(roi().XNUMDAT, 0);
}

TEST_F(PowderMenu, MaskOpensTheMaskMenuOverTheData) {
  define_data(20, 10);
  run({"MASK", "MASK PEAKS (5)", "1", "10.5", "5.5", "EXIT", "EXIT"});
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_GE(drawn("MASK PEAKS (27)"), 1);
  int masked = 0;
  for (int k = 0; k < 40 * 30; ++k) masked += KYT_COM_ARRAYS.MASK[k] == 0xFF ? 1 : 0;
  EXPECT_EQ(masked, 21);
  EXPECT_EQ(KYT_COM_ARRAYS.MASK[ma_index(11, 6, 40)], 0xFF);
}

// A cancelled input keeps the data; the region goes back to the whole of
// them, as after any INPUT (also after ZOOM IN).
TEST_F(PowderMenu, CancelledInputKeepsTheDataAndResetsTheRegion) {
  for (const bool defined : {false, true}) {
    if (defined) define_data(20, 10);
    KYT_COM_ARRAYS.current = DataExtent{20, 10, 3, 4, 8, 9};
    console.clear();
    run({"INPUT", "\\\\", "EXIT"});
    // The user escape of a played macro ends the macro there.
    EXPECT_TRUE(wrote("Macro automatically terminated")) << console.output();
    status = ST_GOOD();
    EXPECT_EQ(data_.DEFINED, defined);
    EXPECT_EQ(roi().XNUMDAT, 20);
    EXPECT_EQ(roi().YNUMDAT, 10);
    EXPECT_EQ(roi().XSTRELM, 1);
    EXPECT_EQ(roi().YSTRELM, 1);
    EXPECT_EQ(roi().XENDELM, 20);
    EXPECT_EQ(roi().YENDELM, 10);
  }
  define_data(40, 30);
  console.clear();
  run({"ZOOM IN", "2", "5.5", "7.5", "10.5", "12.5", "INPUT", "\\\\", "EXIT"});
  EXPECT_TRUE(wrote("Macro automatically terminated")) << console.output();
  status = ST_GOOD();
  EXPECT_TRUE(data_.DEFINED);
  EXPECT_EQ(roi().XSTRELM, 1);
  EXPECT_EQ(roi().YSTRELM, 1);
  EXPECT_EQ(roi().XENDELM, 40);
  EXPECT_EQ(roi().YENDELM, 30);
  EXPECT_FLOAT_EQ(KYT_COM_ARRAYS.DATA[0], 2.0f);
}

// A good TIFF, then an input that fails: the good image, its size, region,
// title and flags stay, and the menu goes on working (and can be entered
// again).  The new image takes the stored detector pixel sizes, never those
// of the data it replaced, and the stored sizes are not touched.
TEST_F(PowderMenu, FailedInputKeepsThePreviousImage) {
  const auto dir = scratch("pd_input");
  std::filesystem::create_directories(dir);
  const auto good = dir / "good_image.tif";
  {
    std::ofstream out(good, std::ios::binary);
    out << tiff_image(false, 4, 3, 8, std::vector<std::int64_t>(12, 7), 0);
  }
  const auto garbage_tif = dir / "garbage.tif";
  const auto garbage_kyt = dir / "garbage.kyt";
  const auto not_built = dir / "curve.cvn";
  for (const auto& p : {garbage_tif, garbage_kyt, not_built}) {
    std::ofstream out(p, std::ios::binary);
    out << "this is no image file at all\n";
  }
  for (const auto& bad : {garbage_tif, garbage_kyt, not_built}) {
    SCOPED_TRACE(bad.filename().string());
    io_clear_database(status);
    int retstat = 0;
    IO_SET_RKEYVALUE("X_PIXEL_SIZE", 5.0e-5f, retstat, status);
    IO_SET_RKEYVALUE("Y_PIXEL_SIZE", 6.0e-5f, retstat, status);
    // The current data are a cake whose "pixel sizes" are its bin widths.
    define_data(40, 30);
    data_.X_PIXEL_SIZE = 1.745329e-2f;
    data_.Y_PIXEL_SIZE = 2.793e-4f;
    // The good image passes through the correction form (all switches off).
    console.clear();
    play_startup({"INPUT", good.string(), "O.K.", "O.K.", "INPUT", bad.string(), "O.K.", "EXIT"});
    KYT_GUI_PD(session_, status);
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    // The macro got as far as the bad file, and ended there.
    EXPECT_TRUE(wrote(bad.filename().string())) << console.output();
    EXPECT_TRUE(wrote("Macro automatically terminated.")) << console.output();
    EXPECT_TRUE(data_.DEFINED);
    EXPECT_EQ(roi().XNUMDAT, 4);
    EXPECT_EQ(roi().YNUMDAT, 3);
    EXPECT_EQ(roi().XENDELM, 4);
    EXPECT_EQ(roi().YENDELM, 3);
    EXPECT_EQ(data_.TITLE, good.filename().string());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(KYT_COM_ARRAYS.DATA[i], 7.0f) << i;
    EXPECT_FLOAT_EQ(data_.X_PIXEL_SIZE, 5.0e-5f);
    EXPECT_FLOAT_EQ(data_.Y_PIXEL_SIZE, 6.0e-5f);
    EXPECT_FLOAT_EQ(key("X_PIXEL_SIZE"), 5.0e-5f);
    EXPECT_FLOAT_EQ(key("Y_PIXEL_SIZE"), 6.0e-5f);
    // The menu is entered again and shows the image.
    screen->wipe();
    run({"EXIT"});
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_GE(drawn(good.filename().string()), 1);
  }
  std::filesystem::remove_all(dir);
}

// The detector's pixel sizes live in the stored geometry.  An image whose
// file gives none takes them (the current data's own digits where the
// store holds those, so that an image read again integrates as before);
// one whose file gives its own keeps them for its data and, where they
// differ, in X or in Y, says so in one line, the stored geometry keeping its
// own; sizes that are no detector's are said in one line naming the file and
// give way to the stored ones; the over-ride's sizes are said by the
// over-ride alone; a scan's step is no detector's pixel size.
TEST_F(PowderMenu, InputPixelSizesFollowTheStoredGeometry) {
  const auto dir = scratch("pd_pixel_sizes");
  std::filesystem::create_directories(dir);
  const auto plain = dir / "plain.tif";  // no pixel sizes
  {
    std::ofstream out(plain, std::ios::binary);
    out << tiff_image(false, 4, 3, 8, std::vector<std::int64_t>(12, 7), 0);
  }
  // A file of the program's own format, NX x NY, with the pixel size items
  // X, Y (none when NaN is not wanted and SIZES is false).
  const auto own_file = [&dir](const char* name, bool sizes, float x, float y, int nx = 4,
                               int ny = 3) {
    const auto path = dir / name;
    FffBytes b;
    b.text_item("$FFF_START", "KYTRO Data File");
    b.text_item("$BIG_ENDIAN", "FALSE");
    b.text_item("header", "KYTRO file");
    b.text_item("title", "Own file");
    if (sizes) {
      // A real item holds its bit pattern read as a signed integer, in
      // sign-and-magnitude hexadecimal.
      for (const auto& [item, value] : {std::pair{"x_pixel_size", x}, std::pair{"y_pixel_size", y}}) {
        const auto n = static_cast<std::int32_t>(FffBytes::bits(value));
        const std::uint32_t field =
            n < 0 ? 0x80000000u | static_cast<std::uint32_t>(-static_cast<std::int64_t>(n))
                  : static_cast<std::uint32_t>(n);
        b.header(std::string("\\") + item + ":" + FffBytes::hex(0) + "r" + FffBytes::hex(field));
      }
    }
    b.real_array("data_array", nx, ny, std::vector<float>(static_cast<std::size_t>(nx * ny), 5.0f));
    b.text_item("$FFF_END", "End of image data");
    b.save(path);
    return path;
  };
  const float nan = std::nanf("");
  const auto own = own_file("own.kyt", true, 1.0e-4f, 1.0e-4f);
  const auto y_alone = own_file("y_alone.kyt", true, 7.5e-5f, 1.0e-4f);
  const auto bare = own_file("bare.kyt", false, 0.0f, 0.0f);
  const auto zero = own_file("zero.kyt", true, 0.0f, 0.0f);
  const auto negative = own_file("negative.kyt", true, -1.72e-4f, 1.72e-4f);
  const auto tiny = own_file("tiny.kyt", true, 1.0e-4f, 1.0e-30f);
  const auto huge = own_file("huge.kyt", true, 1.0f, 1.0f);
  const auto not_a_number = own_file("nan.kyt", true, nan, 1.0e-4f);
  const auto infinite = own_file("infinite.kyt", true, 1.0e-4f, INFINITY);
  // A scan of 36 steps of 10 degrees: its X "pixel size" is its step.
  const auto scan = own_file("scan.kyt", true, 0.1745329f, 1.0e-4f, 36, 1);
  const auto raw = dir / "raw.bin";  // 4 x 3 two-byte values, no ".info" file
  {
    std::ofstream out(raw, std::ios::binary);
    out << std::string(24, '\x01');
  }
  // 150 microns a little off, as a form's division may leave it: the same
  // to the digits the store holds.
  const float near_150 = std::nextafter(1.5e-4f, 1.0f);
  ASSERT_EQ(IO_RTOC(near_150), IO_RTOC(1.5e-4f));
  const std::string kStored = "X = 75.000 microns, Y = 150.000 microns";
  struct Case {
    const char* what;
    std::filesystem::path file;
    float stored_x, stored_y;    // the stored geometry's, which no input changes
    float current_x, current_y;  // the current data's
    bool over_ride;              // the over-ride's 50 x 50 microns
    float want_x, want_y;        // the new data's
    std::string said;            // the one line said of the sizes ("": none)
    int forms;  // the forms the input offers, each taken as offered
    int nx = 4;
  };
  const std::string no_detector = ", are no detector's (1 to 10000 microns): its data take the "
                                  "stored geometry's, " + kStored;
  const auto refused = [&no_detector](const std::filesystem::path& f, const char* sizes) {
    return "WARNING: The pixel sizes of " + f.string() + ", " + sizes + no_detector;
  };
  const Case cases[] = {
      {"no sizes: the store's", plain, 7.5e-5f, 1.5e-4f, 2.0e-2f, 3.0e-4f, false, 7.5e-5f, 1.5e-4f,
       "", 2},
      {"no sizes: the data's digits", plain, 7.5e-5f, 1.5e-4f, 2.0e-2f, near_150, false, 7.5e-5f,
       near_150, "", 2},
      {"own format without size items: the store's", bare, 7.5e-5f, 1.5e-4f, 2.0e-2f, 3.0e-4f,
       false, 7.5e-5f, 1.5e-4f, "", 1},
      {"binary without a header file: the store's", raw, 7.5e-5f, 1.5e-4f, 2.0e-2f, 3.0e-4f,
       false, 7.5e-5f, 1.5e-4f, "", 2},
      {"own sizes, unlike the store's", own, 7.5e-5f, 1.5e-4f, 2.0e-2f, 3.0e-4f, false, 1.0e-4f,
       1.0e-4f,
       "NOTE: The file's pixel sizes, X = 100.000 microns, Y = 100.000 microns, are its data's; "
       "the stored geometry keeps its own, " + kStored,
       1},
      {"own sizes, Y alone unlike the store's", y_alone, 7.5e-5f, 1.5e-4f, 2.0e-2f, 3.0e-4f,
       false, 7.5e-5f, 1.0e-4f,
       "NOTE: The file's pixel sizes, X = 75.000 microns, Y = 100.000 microns, are its data's; "
       "the stored geometry keeps its own, " + kStored,
       1},
      {"own sizes, the store's", own, 1.0e-4f, 1.0e-4f, 2.0e-2f, 3.0e-4f, false, 1.0e-4f, 1.0e-4f,
       "", 1},
      {"own sizes over-ridden", own, 7.5e-5f, 1.5e-4f, 2.0e-2f, 3.0e-4f, true, 5.0e-5f, 5.0e-5f,
       "", 1},
      {"zero", zero, 7.5e-5f, 1.5e-4f, 2.0e-2f, 3.0e-4f, false, 7.5e-5f, 1.5e-4f,
       refused(zero, "X = 0.000 microns, Y = 0.000 microns"), 1},
      {"negative", negative, 7.5e-5f, 1.5e-4f, 2.0e-2f, 3.0e-4f, false, 7.5e-5f, 1.5e-4f,
       refused(negative, "X = -172.000 microns, Y = 172.000 microns"), 1},
      {"tiny", tiny, 7.5e-5f, 1.5e-4f, 2.0e-2f, 3.0e-4f, false, 7.5e-5f, 1.5e-4f,
       refused(tiny, "X = 100.000 microns, Y = 0.000 microns"), 1},
      {"huge", huge, 7.5e-5f, 1.5e-4f, 2.0e-2f, 3.0e-4f, false, 7.5e-5f, 1.5e-4f,
       refused(huge, "X = 1000000.000 microns, Y = 1000000.000 microns"), 1},
      {"not a number", not_a_number, 7.5e-5f, 1.5e-4f, 2.0e-2f, 3.0e-4f, false, 7.5e-5f, 1.5e-4f,
       refused(not_a_number, "X = NaN microns, Y = 100.000 microns"), 1},
      {"infinite", infinite, 7.5e-5f, 1.5e-4f, 2.0e-2f, 3.0e-4f, false, 7.5e-5f, 1.5e-4f,
       refused(infinite, "X = 100.000 microns, Y = Infinity microns"), 1},
      {"a scan: its step, not the detector's", scan, 7.5e-5f, 1.5e-4f, 2.0e-2f, 3.0e-4f, false,
       0.1745329f, 1.0e-4f, "", 1, 36},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    io_clear_database(status);
    FIO_OVERRIDE_STATE = FioOverrideState{};
    int retstat = 0;
    IO_SET_RKEYVALUE("X_PIXEL_SIZE", c.stored_x, retstat, status);
    IO_SET_RKEYVALUE("Y_PIXEL_SIZE", c.stored_y, retstat, status);
    IO_SET_LKEYVALUE("OVERRIDE_PIXEL_SIZES", c.over_ride, retstat, status);
    IO_SET_RKEYVALUE("DEFAULT_X_PIXEL_SIZE", 5.0e-5f, retstat, status);
    IO_SET_RKEYVALUE("DEFAULT_Y_PIXEL_SIZE", 5.0e-5f, retstat, status);
    // The binary reader's description offers the 4 x 3 image.
    FIO_BINARY_IN_STATE = FioBinaryInState{};
    FIO_BINARY_IN_STATE.first_call = false;
    FIO_BINARY_IN_STATE.x_size = 4;
    FIO_BINARY_IN_STATE.y_size = 3;
    define_data(40, 30);
    data_.X_PIXEL_SIZE = c.current_x;
    data_.Y_PIXEL_SIZE = c.current_y;
    console.clear();
    // The reader's own form (TIFF region, binary description) and the
    // correction form.
    std::vector<std::string> answers = {"INPUT", c.file.string()};
    answers.insert(answers.end(), static_cast<std::size_t>(c.forms), "O.K.");
    answers.push_back("EXIT");
    run(answers);
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    EXPECT_EQ(roi().XNUMDAT, c.nx);
    EXPECT_EQ(data_.X_PIXEL_SIZE, c.want_x);
    EXPECT_EQ(data_.Y_PIXEL_SIZE, c.want_y);
    // The stored geometry keeps its own.
    EXPECT_FLOAT_EQ(key("X_PIXEL_SIZE"), c.stored_x);
    EXPECT_FLOAT_EQ(key("Y_PIXEL_SIZE"), c.stored_y);
    // The lines the input says of the file's pixel sizes.
    const std::string out = console.output();
    std::istringstream in(out);
    int said = 0;
    for (std::string line; std::getline(in, line);)
      said += line.find("The file's pixel sizes") != std::string::npos ||
              line.find("The pixel sizes of") != std::string::npos;
    if (c.said.empty()) {
      EXPECT_EQ(said, 0) << out;
    } else {
      EXPECT_EQ(said, 1) << out;
      EXPECT_TRUE(wrote(c.said)) << out;
    }
    EXPECT_EQ(wrote("NOTE: Over-riding X-pixel size to   50.000 Microns"), c.over_ride);
  }
  FIO_OVERRIDE_STATE = FioOverrideState{};
  FIO_BINARY_IN_STATE = FioBinaryInState{};
  std::filesystem::remove_all(dir);
}

TEST_F(PowderMenu, ZoomInThenFull) {
  define_data(40, 30);
  run({"ZOOM IN", "2", "5.5", "7.5", "10.5", "12.5", "EXIT"});
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(roi().XSTRELM, 6);
  EXPECT_EQ(roi().YSTRELM, 8);
  EXPECT_EQ(roi().XENDELM, 11);
  EXPECT_EQ(roi().YENDELM, 13);
  run({"FULL", "EXIT"});
  EXPECT_EQ(roi().XSTRELM, 1);
  EXPECT_EQ(roi().YENDELM, 30);
}

TEST_F(PowderMenu, OptionsChangeTheTitleAndTheColourScaleBar) {
  define_data(40, 30);
  bool bar = true;
  int value = 0;
  GS_INQ_LUT(bar, value, status);
  GS_SET_LUT(false, value, status);
  run({"OPTIONS", "TITLE", "New title", "DRAW LUT", "NO LUT", "?", "O.K.", "EXIT", "EXIT"});
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_GE(drawn("KYTRO: OPTIONS MENU"), 1);
  EXPECT_EQ(data_.TITLE, "New title");
  GS_INQ_LUT(bar, value, status);
  EXPECT_FALSE(bar);
  // After DRAW LUT and NO LUT item 14 offers DRAW LUT again, with the help
  // line of a bar taken off.
  EXPECT_EQ(drawn("DRAW LUT: Add the look-up table to the image display"), 1);
  EXPECT_EQ(drawn("DRAW LUT: Add a look-up table to the image display"), 0);
}

TEST_F(PowderMenu, ResizeRedrawsPictureAndButtons) {
  define_data(40, 30);
  screen->user_resize(600, 600);
  // The window then closes (an empty script), which ends the menu.
  KYT_GUI_PD(session_, status);
  EXPECT_NE(status, ST_GOOD());
  EXPECT_EQ(drawn("BEAM CENTRE"), 2);
  EXPECT_EQ(drawn("Test image"), 2);
  ST_DEF_SYSTEM(status);
}

TEST_F(PowderMenu, TheEndOfAPlayedMacroGivesControlToTheWindow) {
  define_data(40, 30);
  // Where EXIT is in this menu's layout.
  GS_SET_MENULAYOUT(0, 4, 12, 10, status);
  GS_FMENU(1, 0, {}, 20, 20, kyt_gui_pd_frame().items, status);
  const float x = 0.5f * (GS_DRAWN_MENU.BUTTON_XMIN[0] + GS_DRAWN_MENU.BUTTON_XMAX[0]);
  const float y = 0.5f * (GS_DRAWN_MENU.BUTTON_YMIN[0] + GS_DRAWN_MENU.BUTTON_YMAX[0]);
  const float side = float(std::max(screen->width(), screen->height()));
  screen->push_click(int(x * side), int(float(screen->height()) - y * side));
  screen->wipe();
  run({"FULL"});
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_TRUE(wrote("INFO: Control returned to graphics window"));
}

TEST_F(PowderMenu, FirstEntryStoresTheGeometryKeys) {
  run({"EXIT"});
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_FLOAT_EQ(key("X_BEAM_CENTRE"), 500.0f);
  EXPECT_FLOAT_EQ(key("Y_BEAM_CENTRE"), 500.0f);
  EXPECT_FLOAT_EQ(key("SAMPLE_DISTANCE"), 0.315f);
  EXPECT_FLOAT_EQ(key("WAVELENGTH"), 1.54e-10f);
  EXPECT_FLOAT_EQ(key("TILT_ROTATION"), 0.0f);
  EXPECT_FLOAT_EQ(key("TILT_ANGLE"), 0.0f);
  EXPECT_FLOAT_EQ(key("DETECTOR_ROTATION"), 0.0f);
  // A later entry takes what the keys hold.
  int retstat = 0;
  IO_SET_RKEYVALUE("SAMPLE_DISTANCE", 0.2f, retstat, status);
  run({"EXIT"});
  EXPECT_FLOAT_EQ(KYT_GUI_PD_VALUES.SAMPLE_DISTANCE, 0.2f);
}

TEST_F(PowderMenu, BeamCentreTravelsInMetres) {
  define_data(40, 30);
  data_.X_PIXEL_SIZE = 1.0e-4f;
  data_.Y_PIXEL_SIZE = 2.0e-4f;
  // NO CHANGE keeps (500, 500); KEYBOARD shows the centre handed over,
  // converted back to pixels with each axis's own pixel size.
  run({"BEAM CENTRE", "NO CHANGE", "BEAM CENTRE", "KEYBOARD", "600.0", "450.0", "EXIT"});
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_TRUE(wrote("X-PIXEL COORDINATE OF BEAM CENTRE [500.0000]"));
  EXPECT_TRUE(wrote("Y-PIXEL COORDINATE OF BEAM CENTRE [500.0000]"));
  EXPECT_NEAR(KYT_GUI_PD_VALUES.X_BEAM_CENTRE, 600.0f, 1e-3f);
  EXPECT_NEAR(KYT_GUI_PD_VALUES.Y_BEAM_CENTRE, 450.0f, 1e-3f);
  EXPECT_NEAR(key("X_BEAM_CENTRE"), 600.0f, 1e-3f);
  EXPECT_NEAR(key("Y_BEAM_CENTRE"), 450.0f, 1e-3f);
}

// The beam centre's KEYBOARD entry asks in the window's value boxes: a
// value they refuse under a played macro ends the macro with one line, and
// the script's later lines are not taken as values.
TEST_F(PowderMenu, ARefusedBeamCentreValueEndsTheMacro) {
  define_data(40, 30);
  data_.X_PIXEL_SIZE = 1.0e-4f;
  data_.Y_PIXEL_SIZE = 2.0e-4f;
  IO_DBDB.SCRIPT_FAILED = false;
  run({"BEAM CENTRE", "KEYBOARD", "abc", "600.0", "450.0", "EXIT"});
  ST_DEF_SYSTEM(status);
  EXPECT_TRUE(wrote("ERROR: Value \"abc\" refused for X-PIXEL COORDINATE OF BEAM CENTRE. Macro "
                    "automatically terminated."))
      << console.output();
  EXPECT_FALSE(wrote("600.0"));
  EXPECT_FALSE(IO_DBDB.MACRO_INPUT);
  EXPECT_TRUE(IO_DBDB.SCRIPT_FAILED);
  EXPECT_NEAR(KYT_GUI_PD_VALUES.X_BEAM_CENTRE, 500.0f, 1e-3f);
}

TEST_F(PowderMenu, WithoutMemoryArraysNothingIsSwappedOrWritten) {
  int s = ST_GOOD();
  KYT_FREEARRAYS(true, false, flags_.MASK_EXISTS, false, 0, s);
  arrays(40, 30, false);
  define_data(40, 30);
  // Each refusal ends the played macro there: one macro each.
  for (const char* item : {"EXCHANGE", "INTEGRATE", "CAKE", "CORRECTION"}) refused({item, "EXIT"});
  EXPECT_EQ(drawn("MEMORY DOES NOT EXIST"), 4);
  EXPECT_TRUE(data_.DEFINED);
  EXPECT_NE(KYT_COM_ARRAYS.DATA, nullptr);
  EXPECT_EQ(KYT_COM_ARRAYS.MDATA, nullptr);
}

TEST_F(PowderMenu, ExchangeSwapsDataAndTheMaskDisplay) {
  define_data(40, 30);
  // The memory holds a one-row scan; the mask shows on the image only.
  memory_.DEFINED = true;
  memory_.TITLE = "Scan";
  memory_extent_ = DataExtent{40, 1, 1, 1, 40, 1};
  KYT_COM_ARRAYS.MASK[0] = 0xFF;
  run({"EXCHANGE", "EXCHANGE", "EXIT"});
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(data_.TITLE, "Test image");
  EXPECT_EQ(KYT_GUI_PD_VALUES.PRINT_TYPE, "masked_image");
  EXPECT_EQ(drawn("Scan"), 1);
}

TEST_F(PowderMenu, IntegrateMakesTheScanCurrentAndExchangeBringsTheImageBack) {
  define_data(40, 30);
  int retstat = 0;
  IO_SET_RKEYVALUE("X_BEAM_CENTRE", 20.0f, retstat, status);
  IO_SET_RKEYVALUE("Y_BEAM_CENTRE", 15.0f, retstat, status);
  const float* image = KYT_COM_ARRAYS.DATA;
  // The geometry form and the integration form accepted as offered.
  run({"INTEGRATE", "O.K.", "O.K.", "EXIT"});
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(drawn(kFarBeamCentre), 0);
  EXPECT_EQ(data_.TITLE, "Test image: 2-theta Scan");
  EXPECT_EQ(data_.XLABEL, "2-Theta Angle (Degrees)");
  EXPECT_EQ(data_.YLABEL, "N.A.");
  EXPECT_EQ(roi().YNUMDAT, 1);
  EXPECT_EQ(KYT_COM_ARRAYS.YAXIS[0], 0.5f);
  EXPECT_EQ(KYT_COM_ARRAYS.MDATA, image);
  EXPECT_EQ(memory_.TITLE, "Test image");
  EXPECT_EQ(KYT_GUI_PD_VALUES.PRINT_TYPE, "image");  // the scan, without the mask
  bool line = false, markers = false, errors = false;
  GS_INQ_CURVESTYLE(1, line, markers, errors, status);
  EXPECT_TRUE(line || markers);

  // Within one visit EXCHANGE brings the image back with its mask shown.
  int s2 = ST_GOOD();
  KYT_EXCHANGE(40, 30, data_, memory_, s2);
  screen->wipe();
  run({"INTEGRATE", "O.K.", "O.K.", "EXCHANGE", "EXIT"});
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(drawn("Test image: 2-theta Scan"), 1);  // the scan was drawn
  EXPECT_EQ(data_.TITLE, "Test image");
  EXPECT_EQ(KYT_COM_ARRAYS.DATA, image);
  EXPECT_EQ(KYT_GUI_PD_VALUES.PRINT_TYPE, "masked_image");
}

TEST_F(PowderMenu, IntegrateWarnsOfABeamCentreFarOutsideTheImage) {
  define_data(40, 30);
  int retstat = 0;
  IO_SET_RKEYVALUE("X_BEAM_CENTRE", 20.0f, retstat, status);
  IO_SET_RKEYVALUE("Y_BEAM_CENTRE", 1.0e30f, retstat, status);
  run({"INTEGRATE", "O.K.", "O.K.", "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_EQ(drawn(kFarBeamCentre), 1);
  EXPECT_TRUE(wrote("lies far outside the image"));
  // The warning comes before the integration form.
  std::size_t warning = 0, form = 0;
  const auto& c = screen->calls();
  for (std::size_t i = 0; i < c.size(); ++i) {
    if (c[i].op != "text") continue;
    if (c[i].text == kFarBeamCentre && warning == 0) warning = i;
    if (c[i].text == "CONTROL OF RADIAL, 2-THETA, OR Q" && form == 0) form = i;
  }
  EXPECT_GT(warning, 0u);
  EXPECT_LT(warning, form);
}

TEST_F(PowderMenu, CancelledIntegrateLeavesTheImageCurrent) {
  define_data(40, 30);
  const float* image = KYT_COM_ARRAYS.DATA;
  run({"INTEGRATE", "CANCEL", "INTEGRATE", "O.K.", "CANCEL", "EXIT"});
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(KYT_COM_ARRAYS.DATA, image);
  EXPECT_EQ(data_.TITLE, "Test image");
  EXPECT_EQ(KYT_GUI_PD_VALUES.PRINT_TYPE, "masked_image");
}

TEST_F(PowderMenu, CancelledCalibrantAndTiltChangeNothing) {
  define_data(40, 30);
  data_.X_PIXEL_SIZE = 1.0e-4f;
  data_.Y_PIXEL_SIZE = 2.0e-4f;
  int retstat = 0;
  IO_SET_RKEYVALUE("X_BEAM_CENTRE", 20.0f, retstat, status);
  IO_SET_RKEYVALUE("Y_BEAM_CENTRE", 15.0f, retstat, status);
  IO_SET_RKEYVALUE("SAMPLE_DISTANCE", 0.2f, retstat, status);
  kyt_calibrant_new_run();
  const float* image = KYT_COM_ARRAYS.DATA;
  // The calibrant chosen, its form cancelled; the tilt's geometry form
  // accepted and its settings form cancelled.
  run({"CALIBRANT", "SILICON", "CANCEL", "TILT", "O.K.", "CANCEL", "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  const KytPowderRunValues& v = KYT_GUI_PD_VALUES;
  // The beam centre went out in metres and came back in pixels.
  EXPECT_NEAR(v.X_BEAM_CENTRE, 20.0f, 1e-4f);
  EXPECT_NEAR(v.Y_BEAM_CENTRE, 15.0f, 1e-4f);
  EXPECT_FLOAT_EQ(v.SAMPLE_DISTANCE, 0.2f);
  EXPECT_FLOAT_EQ(v.WAVELENGTH, 1.54e-10f);
  EXPECT_EQ(v.TILT_ROTATION, 0.0f);
  EXPECT_EQ(v.TILT_ANGLE, 0.0f);
  EXPECT_NEAR(key("X_BEAM_CENTRE"), 20.0f, 1e-4f);
  EXPECT_FLOAT_EQ(key("SAMPLE_DISTANCE"), 0.2f);
  EXPECT_EQ(data_.X_PIXEL_SIZE, 1.0e-4f);
  EXPECT_EQ(data_.Y_PIXEL_SIZE, 2.0e-4f);
  EXPECT_EQ(KYT_COM_ARRAYS.DATA, image);
  EXPECT_EQ(data_.TITLE, "Test image");
  EXPECT_GE(drawn("CALIBRANT PATTERN REFINEMENT"), 1);
  EXPECT_GE(drawn("TILT / BEAM CENTRE REFINEMENT"), 1);
  EXPECT_FALSE(wrote("IS NOT AVAILABLE YET"));
}

// The menu's geometry after a calibration holds more digits than the store
// keeps (the distance to the micron): neither entering the menu nor a
// cancelled calibrant form puts the store's rounding in their place.
TEST_F(PowderMenu, CancelledCalibrantKeepsEveryDigitOfTheMenusGeometry) {
  define_data(40, 30);
  data_.X_PIXEL_SIZE = data_.Y_PIXEL_SIZE = 1.0e-4f;
  KytPowderRunValues& v = KYT_GUI_PD_VALUES;
  v.SAMPLE_DISTANCE = 0.2001234f;
  v.WAVELENGTH = 0.7093243e-10f;
  v.X_BEAM_CENTRE = 20.0123f;
  kyt_gui_pd_store_geometry(v, status);
  ASSERT_NE(key("SAMPLE_DISTANCE"), v.SAMPLE_DISTANCE);
  kyt_calibrant_new_run();
  run({"CALIBRANT", "SILICON", "CANCEL", "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_EQ(v.SAMPLE_DISTANCE, 0.2001234f);
  EXPECT_EQ(v.WAVELENGTH, 0.7093243e-10f);
  EXPECT_EQ(v.X_BEAM_CENTRE, 20.0123f);
  EXPECT_EQ(key("SAMPLE_DISTANCE"), 0.200123f);
}

// A calibration that stops before refining anything (a form distance far
// from what the first ring implies, pixel sizes kept from an earlier series,
// or no ring where the user clicked) leaves the menu's geometry as it was: leaving the menu stores the keys
// as they stood, not the rejected start.  Each is refused as a fit beyond
// what its rings allow is: the script's run counts the failure, "not
// stored", and the start-up macro ends there.
TEST_F(PowderMenu, CalibrationStoppedAtTheFirstRingStoresNothingOnLeaving) {
  // A silicon image at 150 mm: 400 x 400 pixels of 200 microns.
  const auto [g, rings] = silicon_at_150mm();
  const std::vector<float> image = calibrant_image(g, rings);
  // Six clicks on the first ring.
  const std::vector<std::string> clicks = calibrant_click_answers(g, rings.d[0]);
  int s = ST_GOOD();
  KYT_FREEARRAYS(true, false, flags_.MASK_EXISTS, false, 0, s);
  arrays(400, 400);
  struct Case {
    const char* name;
    bool rings_drawn;
    const char* form_mm;
    float pixel;  // metres, kept from the data
    const char* warning;
    const char* sizes;  // the pixel sizes shown with the warning
    bool refused;       // refused as a fit is: the macro ends at the refusal
  };
  constexpr const char* kPoor = "WARNING: Too poor initial values for distance and wavelength";
  for (const Case& c :
       {Case{"poor distance", true, "100", 200.0e-6f, kPoor,
             "X = 200.000 microns, Y = 200.000 microns.", true},
        // The distance right, the pixel sizes of an earlier series kept.
        Case{"pixel sizes kept", true, "150", 100.0e-6f, kPoor,
             "X = 100.000 microns, Y = 100.000 microns.", true},
        Case{"no ring", false, "150", 200.0e-6f,
             "WARNING: Too few coordinates found on the first ring", nullptr, true}}) {
    SCOPED_TRACE(c.name);
    define_data(400, 400);
    KytComArrays& a = KYT_COM_ARRAYS;
    for (std::size_t i = 0; i < image.size(); ++i) a.DATA[i] = c.rings_drawn ? image[i] : 10.0f;
    data_.X_PIXEL_SIZE = data_.Y_PIXEL_SIZE = c.pixel;
    io_clear_database(status);
    kyt_calibrant_new_run();
    int retstat = 0;
    IO_SET_RKEYVALUE("X_BEAM_CENTRE", 190.0f, retstat, status);
    IO_SET_RKEYVALUE("Y_BEAM_CENTRE", 210.0f, retstat, status);
    IO_SET_RKEYVALUE("SAMPLE_DISTANCE", 0.09f, retstat, status);
    IO_SET_RKEYVALUE("WAVELENGTH", 0.7e-10f, retstat, status);
    screen->wipe();
    std::vector<std::string> macro = {"CALIBRANT",         "SILICON", "DISTANCE", c.form_mm,
                                      "REFINE WAVELENGTH", "NO",      "O.K."};
    macro.insert(macro.end(), clicks.begin(), clicks.end());
    macro.push_back("EXIT");
    IO_DBDB.SCRIPT_FAILED = false;
    IO_DBDB.OUTPUT_FAILED = false;
    console.clear();
    play_startup(macro);
    KYT_GUI_PD(session_, status);
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    EXPECT_EQ(drawn(c.warning), 1);
    if (c.sizes != nullptr) {
      EXPECT_EQ(drawn(c.sizes), 1);
    }
    // Nothing stored: the script's run counts the failure.
    EXPECT_TRUE(IO_DBDB.SCRIPT_FAILED);
    EXPECT_EQ(static_cast<bool>(IO_DBDB.OUTPUT_FAILED), c.refused);
    EXPECT_EQ(wrote("WARNING: The refined geometry is not stored"), c.refused);
    EXPECT_EQ(wrote("Macro automatically terminated."), c.refused) << console.output();
    EXPECT_NEAR(key("X_BEAM_CENTRE"), 190.0f, 1e-3f);
    EXPECT_NEAR(key("Y_BEAM_CENTRE"), 210.0f, 1e-3f);
    EXPECT_FLOAT_EQ(key("SAMPLE_DISTANCE"), 0.09f);
    EXPECT_FLOAT_EQ(key("WAVELENGTH"), 0.7e-10f);
    int own = ST_GOOD();
    if (IO_DBDB.MACRO_INPUT) IO_CLOSE_INMACRO(own);
    IO_DBDB.STARTUP_MACRO_FAILED = false;
  }
}

// A calibration says in the window what it found and whether it is
// stored: the refined centre, distance, wavelength and tilt, and the stored
// line, shown when the menu next waits (the terminal has them all, with
// the centre in millimetres and the energy besides).  The results stand
// first in the box, the warnings after them: a refused calibration warns
// in more lines than the box holds beside its results, and still shows
// them.  Images of 400 x 400 pixels of 200 microns at 75 mm, tilted 2
// degrees: silicon's rings, named SILICON (stored), and ceria's, named
// SILICON (a near lattice: refused under a macro).
TEST_F(PowderMenu, ACalibrationShowsItsResultsFirstInTheWindow) {
  CalibrantSetup g;
  g.nx = g.ny = 400;
  g.pixel = 200.0e-6;
  g.distance = 0.075;
  g.wavelength = 0.7e-10;
  g.x_beam = 200.37;
  g.y_beam = 199.71;
  g.tilt_angle = 2.0;
  g.tilt_rotation = 30.0;
  struct Case {
    const char* name;
    std::vector<double> d;
    const char* outcome;
  };
  const Case cases[] = {
      {"silicon", {3.1355e-10, 1.9201e-10, 1.6375e-10, 1.3577e-10, 1.2459e-10},
       "INFO: The refined geometry is stored"},
      {"ceria", {3.124101e-10, 2.705551e-10, 1.913113e-10, 1.631509e-10, 1.562051e-10},
       "WARNING: The refined geometry is not stored"},
  };
  int s = ST_GOOD();
  KYT_FREEARRAYS(true, false, flags_.MASK_EXISTS, false, 0, s);
  arrays(400, 400);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CalibrantRings rings;
    rings.d = c.d;
    const std::vector<float> image = calibrant_image(g, rings);
    const std::vector<std::string> clicks = calibrant_click_answers(g, rings.d[0]);
    define_data(400, 400);
    std::copy(image.begin(), image.end(), KYT_COM_ARRAYS.DATA);
    data_.X_PIXEL_SIZE = data_.Y_PIXEL_SIZE = static_cast<float>(g.pixel);
    io_clear_database(status);
    kyt_calibrant_new_run();
    int retstat = 0;
    IO_SET_RKEYVALUE("SAMPLE_DISTANCE", 0.078f, retstat, status);
    IO_SET_RKEYVALUE("WAVELENGTH", 0.7e-10f, retstat, status);
    std::vector<std::string> macro = {"CALIBRANT", "SILICON", "REFINE WAVELENGTH", "NO", "O.K."};
    macro.insert(macro.end(), clicks.begin(), clicks.end());
    macro.push_back("EXIT");
    screen->wipe();
    console.clear();
    run(macro);
    // A refusal ends the macro: the menu then waits for a choice no one
    // gives, after it has shown the box.
    if (std::string(c.name) == "ceria") {
      EXPECT_NE(console.output().find("Macro automatically terminated"), std::string::npos);
      status = ST_GOOD();
    }
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    // The box's lines (each drawn after a blank), in the order drawn.
    std::vector<std::string> box;
    for (const auto& call : screen->calls())
      if (call.op == "text" && (call.text.starts_with(" INFO: ") ||
                                call.text.starts_with(" WARNING: ") ||
                                call.text.starts_with("  ") || call.text == " (more lines on the terminal)"))
        box.push_back(call.text.substr(1));
    const auto at = [&](const std::string& head) {
      return std::find_if(box.begin(), box.end(),
                          [&](const std::string& line) { return line.starts_with(head); }) -
             box.begin();
    };
    const std::vector<std::string> results = {
        "INFO: Refined Beam centre = ", "INFO: Refined sample to detector distance = ",
        "INFO: Refined wavelength = ", "INFO: Refined tilt plane rotation angle = ",
        "INFO: Refined tilt angle = ", c.outcome};
    for (std::size_t k = 0; k < results.size(); ++k) {
      SCOPED_TRACE(results[k]);
      EXPECT_EQ(at(results[k]), static_cast<std::ptrdiff_t>(k)) << ::testing::PrintToString(box);
      EXPECT_NE(console.output().find(results[k]), std::string::npos);
    }
    EXPECT_FALSE(drew(" (mm)"));
    const std::string out = console.output();
    EXPECT_NE(out.find(std::string(c.outcome) + "\n"), std::string::npos);
    EXPECT_NE(out.find(" (mm)\n"), std::string::npos);
    if (std::string(c.name) == "silicon") {
      EXPECT_NEAR(key("SAMPLE_DISTANCE"), 0.075f, 0.0001f);
    } else {
      // The warnings after the results, as many as there is room for.
      ASSERT_GT(box.size(), results.size()) << ::testing::PrintToString(box);
      EXPECT_TRUE(box[results.size()].starts_with("WARNING: ")) << box[results.size()];
      EXPECT_EQ(box.back(), "(more lines on the terminal)");
    }
  }
}

TEST_F(PowderMenu, CakeIntegrateMakesTheCakeCurrent) {
  define_data(40, 30);
  data_.X_PIXEL_SIZE = 1.0e-4f;
  data_.Y_PIXEL_SIZE = 1.0e-4f;
  int retstat = 0;
  IO_SET_RKEYVALUE("X_BEAM_CENTRE", 20.0f, retstat, status);
  IO_SET_RKEYVALUE("Y_BEAM_CENTRE", 15.0f, retstat, status);
  KYT_CAKE_REGION = KytCakeRegion{};
  KYT_CAKE_REGION.TO_BE_DEFINED = false;
  KYT_CAKE_REGION.END_AZIMUTH = 6.283185f;
  KYT_CAKE_REGION.OUTER_LIMIT = 0.0012f;
  const float* image = KYT_COM_ARRAYS.DATA;
  // The cake menu's INTEGRATE with its two forms as they stand.
  run({"CAKE", "INTEGRATE", "O.K.", "O.K.", "EXIT", "EXIT"});
  const KytCakeRegion region = KYT_CAKE_REGION;
  KYT_CAKE_REGION = KytCakeRegion{};
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_FALSE(region.TO_BE_DEFINED);
  EXPECT_EQ(data_.YLABEL, "Azimuth (Degrees)");
  EXPECT_NE(data_.TITLE.find("Test image: "), std::string::npos) << data_.TITLE;
  EXPECT_GT(roi().YNUMDAT, 1);
  EXPECT_EQ(KYT_COM_ARRAYS.MDATA, image);
  EXPECT_EQ(memory_.TITLE, "Test image");
  EXPECT_TRUE(memory_.DEFINED);
  // The region was stored on leaving the cake menu.
  EXPECT_NEAR(key("CAKE_OUTER_LIMIT"), 0.0012f, 1e-8f);
}

// Every item of the powder and SAXS menus that works on an image refuses a
// scan (as INTEGRATE leaves the data) or a region of one column before it
// draws or asks anything; with the image the scan came from in the memory,
// the warning says that EXCHANGE brings it back (not with an empty memory
// or a scan there).  A played macro ends at the refusal, counted, with the
// status good, and a macro being recorded keeps nothing of the item.
TEST_F(PowderMenu, ItemsOnAnImageRefuseAScan) {
  struct Menu {
    const char* name;
    void (*run)(KytSession&, int&);
    std::vector<const char*> items;
  };
  const Menu menus[] = {
      {"powder", &KYT_GUI_PD, {"BEAM CENTRE", "CALIBRANT", "TILT", "CAKE", "INTEGRATE"}},
      {"saxs",
       &KYT_GUI_SAXS,
       {"BEAM CENTRE", "CAKE", "INTEGRATE", "PROJECTION", "SPHERICAL MOD"}},
  };
  struct Case {
    int nx, ny;
    DataExtent memory;
    bool image_in_memory;
  };
  const Case cases[] = {{40, 1, {}, false},
                        {1, 30, {}, false},
                        {40, 1, DataExtent{40, 30, 1, 1, 40, 30}, true},
                        {40, 1, DataExtent{40, 30, 1, 1, 40, 1}, false}};
  const std::vector<std::string> box = {"2-D DATA NEEDED, BUT THE DATA ARE 1-D",
                                        "THE IMAGE WAITS IN THE MEMORY:",
                                        "\"EXCHANGE\" BRINGS IT BACK"};
  const auto texts = [&] {
    std::set<std::string> t;
    for (const auto& c : screen->calls())
      if (c.op == "text") t.insert(c.text);
    return t;
  };
  // The box, its title and button, and its lines as the window's copy of
  // the terminal shows them.
  const auto of_the_box = [&](const std::string& text) {
    if (text == "!!! WARNING !!!" || text == "O.K." ||
        text == " ERROR: A command failed during a macro. Macro automatically terminated.")
      return true;
    std::string line = text.substr(std::min(text.size(), text.find_first_not_of(' ')));
    if (line.starts_with("WARNING: ")) line.erase(0, 9);
    return std::find(box.begin(), box.end(), line) != box.end();
  };
  const auto set_up = [&](const Case& c) {
    define_data(c.nx, c.ny);
    data_.X_PIXEL_SIZE = data_.Y_PIXEL_SIZE = 1.0e-4f;
    memory_extent_ = c.memory;
    memory_.DEFINED = c.memory.XENDELM > 0;
    KYT_CAKE_REGION = KytCakeRegion{};
    screen->wipe();
  };
  for (const Menu& m : menus) {
    for (const char* item : m.items) {
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(m.name) + " " + item + " " + std::to_string(c.nx) + " " +
                     std::to_string(c.memory.YENDELM));
        // What the menu draws over these data when left at once.
        set_up(c);
        play({"EXIT"});
        m.run(session_, status);
        ASSERT_EQ(status, ST_GOOD());
        const std::set<std::string> plain = texts();

        set_up(c);
        const auto recorded = scratch("refused.mac");
        std::string name = recorded.string();
        IO_OPEN_OUTMACRO(true, false, name, status);
        ASSERT_EQ(status, ST_GOOD());
        // The played macro ends at the refusal.
        play_to_refusal({item, "EXIT"}, [&] { m.run(session_, status); });
        int s = ST_GOOD();
        io_macro_record("STOP MACRO", s);
        IO_CLOSE_OUTMACRO(s);
        // Beside the menu's own picture only the box was drawn.
        EXPECT_EQ(drawn(box[0]), 1);
        EXPECT_EQ(drawn(box[1]), c.image_in_memory ? 1 : 0);
        EXPECT_EQ(drawn(box[2]), c.image_in_memory ? 1 : 0);
        for (const std::string& text : texts()) {
          if (!plain.contains(text)) {
            EXPECT_TRUE(of_the_box(text)) << text;
          }
        }
        std::ifstream in(recorded);
        std::stringstream kept;
        kept << in.rdbuf();
        EXPECT_EQ(kept.str().find(item), std::string::npos) << kept.str();
        EXPECT_EQ(memory_.DEFINED, c.memory.XENDELM > 0);
        EXPECT_EQ(roi().XNUMDAT, c.nx);
        EXPECT_EQ(roi().YNUMDAT, c.ny);
      }
    }
  }
  memory_extent_ = DataExtent{};
  memory_.DEFINED = false;
  KYT_CAKE_REGION = KytCakeRegion{};
}

TEST_F(PowderMenu, ScanTitles) {
  struct Case {
    std::string title;
    int scan_type;
    std::string expected;
  };
  const Case cases[] = {
      {std::string(75, 'T'), 1, std::string(75, 'T') + ": 2-t"},  // cut at 80
      {"", 0, ": Radial Scan"},
  };
  for (const Case& c : cases) {
    define_data(40, 30);
    data_.TITLE = c.title;
    int retstat = 0;
    IO_SET_IKEYVALUE("SCAN_TYPE", c.scan_type, retstat, status);
    run({"INTEGRATE", "O.K.", "O.K.", "EXIT"});
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(data_.TITLE, c.expected);
    int s = ST_GOOD();
    KYT_EXCHANGE(40, 30, data_, memory_, s);
  }
}

TEST(PowderMenuTexts, ItemsHelpAndHelpText) {
  const KytGuiMenuFrame& f = kyt_gui_pd_frame();
  ASSERT_EQ(f.items.size(), 20u);
  ASSERT_EQ(f.help.size(), 20u);
  for (std::size_t i = 0; i < f.items.size(); ++i) {
    EXPECT_EQ(f.help[i].rfind(f.items[i] + ": ", 0), 0u) << f.items[i];
    EXPECT_LE(f.items[i].size(), 20u);
  }
  const auto& text = kyt_gui_pd_help_text();
  EXPECT_LE(text.size(), 130u);
  for (const auto& line : text) EXPECT_LE(line.size(), 50u) << line;
}

// CORRECTION with every switch off saves the eight keys and changes nothing.
TEST_F(PowderMenu, CorrectionWithEverySwitchOffSavesTheKeys) {
  define_data(40, 30);
  const float before = KYT_COM_ARRAYS.DATA[5];
  run({"CORRECTION", "FF MULTIPLIER", "250.0", "O.K.", "EXIT"});
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(KYT_COM_ARRAYS.DATA[5], before);
  EXPECT_FALSE(memory_.DEFINED);
  EXPECT_EQ(key("FF_SCALER"), 250.0f);
  int retstat = 0, length = 0;
  bool flag = true;
  std::string text;
  IO_INQ_LKEYVALUE("SD_CORRECTION", flag, retstat, status);
  EXPECT_EQ(retstat, 0);
  EXPECT_FALSE(flag);
  IO_INQ_KEYVALUE("SD_FILE", length, text, retstat, status);
  EXPECT_EQ(text.substr(0, length), "spatial.spline");
  IO_INQ_KEYVALUE("DARK_CURRENT_FILE", length, text, retstat, status);
  EXPECT_EQ(text.substr(0, length), "dark_current.bin");
}

// A spline file the correction cannot take: its warning, the data as it was.
TEST_F(PowderMenu, CorrectionRefusesASplineWithTooManyKnots) {
  define_data(40, 30);
  const auto dir = scratch("pd_spline");
  std::filesystem::create_directories(dir);
  const auto spline = dir / "big.spline";
  std::ofstream(spline) << "SPATIAL DISTORTION SPLINE INTERPOLATION COEFFICIENTS\n\n"
                           "  VALID REGION\n"
                           " 0.0000000E+00 0.0000000E+00 0.4000000E+02 0.3000000E+02\n\n"
                           "  GRID SPACING, X-PIXEL SIZE, Y-PIXEL SIZE\n"
                           " 0.1000000E+04 0.1000000E+03 0.1000000E+03\n\n"
                           "  X-DISTORTION\n   101     8\n";
  const float before = KYT_COM_ARRAYS.DATA[5];
  play_startup({"CORRECTION", "SPATIAL DIS.", "YES", "SD FILE", spline.string(), "O.K.", "O.K.",
                "EXIT"});
  KYT_GUI_PD(session_, status);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_GE(drawn("TOO MANY COEFFICIENTS"), 1);
  EXPECT_EQ(KYT_COM_ARRAYS.DATA[5], before);
  EXPECT_TRUE(data_.DEFINED);
  std::filesystem::remove_all(dir);
}

// A spline file holding a number that is not one: the file is named once
// with its reason, as every file not read, no error status is left behind,
// and the correction is turned off and said so, so that the next image read
// is not refused by the same file again.
TEST_F(PowderMenu, CorrectionTurnsOffASplineWithAMalformedNumber) {
  define_data(40, 30);
  const auto dir = scratch("pd_spline");
  std::filesystem::create_directories(dir);
  const auto spline = dir / "malformed.spline";
  std::string text = zero_spline_text("0.4000000E+02", "0.3000000E+02");
  text.replace(text.find(" 0.1000000E+04"), 14, "           nan");
  std::ofstream(spline) << text;
  play_startup({"CORRECTION", "SPATIAL DIS.", "YES", "SD FILE", spline.string(), "O.K.", "EXIT"});
  KYT_GUI_PD(session_, status);
  EXPECT_NE(status, kKytBase + kCodeReadError) << console.output();
  status = ST_GOOD();
  const std::string out = console.output();
  EXPECT_EQ(out.find("STATUS:"), std::string::npos) << out;
  const auto said = [&](const std::string& line) {
    int n = 0;
    for (auto at = out.find(line); at != std::string::npos; at = out.find(line, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(said("could not be read: a number of the spline function is malformed"), 1) << out;
  EXPECT_EQ(said("WARNING: The spatial distortion correction was not applied and is turned off"),
            1)
      << out;
  bool on = true;
  int retstat = 0;
  IO_INQ_LKEYVALUE("SD_CORRECTION", on, retstat, status);
  EXPECT_EQ(retstat, 0);
  EXPECT_FALSE(on);
  EXPECT_FALSE(KYT_GUI_CORRECTION_VALUES.spatial);
  // The window shows the line when a menu next waits.
  gs_show_result_lines(status);
  EXPECT_EQ(
      drawn(" WARNING: The spatial distortion correction was not applied and is turned off"), 1);
  for (int y = 1; y <= 30; ++y)
    for (int x = 1; x <= 40; ++x)
      ASSERT_EQ(KYT_COM_ARRAYS.DATA[ma_index(x, y, KYT_COM_ARRAYS.XMAXDAT)], float(x + y));
  std::filesystem::remove_all(dir);
}

// The spatial step with a spline of no distortion over the whole image: the
// corrected image is the current data (the spline's pixel sizes, the whole
// array as region), the uncorrected one the memory.
TEST_F(PowderMenu, CorrectionSpatialStepLeavesTheUncorrectedImageInTheMemory) {
  define_data(40, 30);
  KYT_COM_ARRAYS.current = DataExtent{40, 30, 3, 2, 20, 10};
  const auto dir = scratch("pd_spline");
  std::filesystem::create_directories(dir);
  const auto spline = dir / "zero.spline";
  std::ofstream(spline) << zero_spline_text("0.4000000E+02", "0.3000000E+02");
  run({"CORRECTION", "SPATIAL DIS.", "YES", "SD FILE", spline.string(), "O.K.", "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_GE(drawn("CORRECTION COMPLETE"), 1);
  const KytComArrays& a = KYT_COM_ARRAYS;
  EXPECT_EQ(roi().XSTRELM, 1);
  EXPECT_EQ(roi().YSTRELM, 1);
  EXPECT_EQ(roi().XENDELM, 40);
  EXPECT_EQ(roi().YENDELM, 30);
  EXPECT_FLOAT_EQ(data_.X_PIXEL_SIZE, 50e-6f);
  EXPECT_FLOAT_EQ(data_.Y_PIXEL_SIZE, 75e-6f);
  EXPECT_TRUE(memory_.DEFINED);
  // Corrected: the old region copied, nothing elsewhere.
  EXPECT_NEAR(a.DATA[(5 - 1) * a.XMAXDAT + (7 - 1)], 7.0f + 5.0f, 1e-4f);
  EXPECT_EQ(a.DATA[(15 - 1) * a.XMAXDAT + (7 - 1)], 0.0f);
  // Uncorrected in the memory, with its own region.
  EXPECT_EQ(a.MDATA[(15 - 1) * a.XMAXDAT + (7 - 1)], 7.0f + 15.0f);
  EXPECT_EQ(memory_extent_.XENDELM, 20);
  std::filesystem::remove_all(dir);
}

// A correction whose file cannot be read is not applied, whatever the
// memory holds from an earlier one: the run first reads a good dark current
// (the image of 100 becomes 70, the memory holds the dark current of 30),
// then reads the image again and names a file that is not there.  Played as
// the start-up macro the run ends there; under the command stream the line
// after the form is read as the next command.  Either way the data are as
// the steps before the failed one left them, one line says the correction
// was not applied and is turned off, its switch is off (the form shows NO
// the next time) and the others are as they were, and the window shows the
// line when the menu next waits.
TEST_F(PowderMenu, ACorrectionWhoseFileIsNotReadIsNotAppliedAndIsTurnedOff) {
  const auto dir = scratch("pd_unread");
  std::filesystem::create_directories(dir);
  const std::string image = (dir / "image.tif").string(), dark = (dir / "dark.tif").string();
  std::ofstream(image, std::ios::binary)
      << tiff_image(false, 4, 3, 16, std::vector<std::int64_t>(12, 100), 0);
  std::ofstream(dark, std::ios::binary)
      << tiff_image(false, 4, 3, 16, std::vector<std::int64_t>(12, 30), 0);
  const std::string missing_dark = (dir / "missing_dark.tif").string();
  const std::string missing_spline = (dir / "missing.spline").string();
  // Dark currents that open but are not read: empty, and bytes that are no
  // image.
  const std::string empty_dark = (dir / "empty_dark.tif").string();
  const std::string garbage_dark = (dir / "garbage_dark.tif").string();
  std::ofstream(empty_dark, std::ios::binary).close();
  std::ofstream(garbage_dark, std::ios::binary) << std::string(300, '\x5a') << "no image here";
  struct Case {
    const char* name;
    std::vector<std::string> form;  // the second form's answers
    const char* key;                // the switch turned off
    const char* other_key;          // a switch that stays on, or none
    const char* line;
    float value;                    // the data afterwards
  };
  const Case cases[] = {
      {"dark current", {"DC FILE", missing_dark}, "DARK_CURRENT_CORRECTION", nullptr,
       "WARNING: The dark current correction was not applied and is turned off", 100.0f},
      {"empty dark current", {"DC FILE", empty_dark}, "DARK_CURRENT_CORRECTION", nullptr,
       "WARNING: The dark current correction was not applied and is turned off", 100.0f},
      {"garbage dark current", {"DC FILE", garbage_dark}, "DARK_CURRENT_CORRECTION", nullptr,
       "WARNING: The dark current correction was not applied and is turned off", 100.0f},
      {"spline", {"SPATIAL DIS.", "YES", "SD FILE", missing_spline}, "SD_CORRECTION",
       "DARK_CURRENT_CORRECTION",
       "WARNING: The spatial distortion correction was not applied and is turned off", 70.0f},
  };
  const auto switch_on = [&](const char* name) {
    bool on = false;
    int retstat = 0;
    IO_INQ_LKEYVALUE(name, on, retstat, status);
    EXPECT_EQ(retstat, 0) << name;
    return on;
  };
  for (const Case& c : cases) {
    for (const bool stream : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (stream ? " command stream" : " start-up macro"));
      io_clear_database(status);
      KYT_GUI_CORRECTION_VALUES = KytCorrectionAnswers{};
      IO_DBDB.SCRIPT_FAILED = IO_DBDB.STARTUP_MACRO_FAILED = false;
      console.clear();
      screen->wipe();
      std::vector<std::string> lines = {"INPUT", image, "O.K.", "DARK CURRENT", "YES", "DC FILE",
                                        dark, "O.K.", "INPUT", image, "O.K."};
      lines.insert(lines.end(), c.form.begin(), c.form.end());
      lines.push_back("O.K.");
      lines.push_back("EXIT");
      script(lines, stream);
      alarm(60);  // a menu that asks again for ever fails the test
      KYT_GUI_PD(session_, status);
      alarm(0);
      IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = false;
      ASSERT_EQ(status, ST_GOOD()) << console.output();
      // The good dark current was subtracted before, and is still in the
      // memory.
      EXPECT_GE(drawn("SUBTRACTING DARK CURRENT"), 1);
      EXPECT_EQ(KYT_COM_ARRAYS.MDATA[0], 30.0f);
      EXPECT_TRUE(IO_DBDB.SCRIPT_FAILED);
      EXPECT_EQ(wrote("Macro automatically terminated."), !stream);
      EXPECT_TRUE(data_.DEFINED);
      EXPECT_EQ(roi().XNUMDAT, 4);
      EXPECT_EQ(roi().YNUMDAT, 3);
      const KytComArrays& a = KYT_COM_ARRAYS;
      for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 4; ++x)
          EXPECT_EQ(a.DATA[ma_index(x, y, a.XMAXDAT)], c.value) << x << "," << y;
      const std::string out = console.output();
      int said = 0;
      for (auto at = out.find(c.line); at != std::string::npos; at = out.find(c.line, at + 1))
        ++said;
      EXPECT_EQ(said, 1) << out;
      EXPECT_FALSE(switch_on(c.key));
      if (c.other_key != nullptr) {
        EXPECT_TRUE(switch_on(c.other_key));
      }
      EXPECT_EQ(drawn(" " + std::string(c.line)), 1);
      status = ST_GOOD();
    }
  }
  std::filesystem::remove_all(dir);
}

// The corrections switched on are each tried in the one pass: every one
// whose file is missing is named once, on the terminal and in the window,
// and turned off (the form shows NO next time), and those whose files are
// there are applied all the same.  A distortion file that does not open
// waits for no "PROBLEM OPENNING FILE" box.
TEST_F(PowderMenu, EachCorrectionIsTriedAndEachFailingOneTurnedOff) {
  const auto dir = scratch("pd_none_applied");
  std::filesystem::create_directories(dir);
  const std::string image = (dir / "image.tif").string();
  std::ofstream(image, std::ios::binary)
      << tiff_image(false, 4, 3, 16, std::vector<std::int64_t>(12, 100), 0);
  const std::string flat = (dir / "flat.tif").string();
  std::ofstream(flat, std::ios::binary)
      << tiff_image(false, 4, 3, 16, std::vector<std::int64_t>(12, 4), 0);
  const std::string no_dark = (dir / "no_dark.tif").string();
  const std::string no_flat = (dir / "no_flat.tif").string();
  const std::string no_spline = (dir / "no.spline").string();
  const std::string kDark = "WARNING: The dark current correction was not applied and is turned off";
  const std::string kFlat = "WARNING: The flat-field correction was not applied and is turned off";
  const std::string kSpatial =
      "WARNING: The spatial distortion correction was not applied and is turned off";
  struct Case {
    const char* name;
    std::string flat_file;
    std::vector<std::string> failed;  // the lines, each once
    std::vector<std::string> named;   // the files named as not opened
    bool flat_on;                     // the flat-field's switch after the pass
    float value;                      // every pixel after the pass
  };
  const Case cases[] = {
      {"all three missing", no_flat, {kDark, kFlat, kSpatial}, {no_dark, no_flat, no_spline},
       false, 100.0f},
      {"the dark current and the spline missing, the flat-field applied", flat,
       {kDark, kSpatial}, {no_dark, no_spline}, true, 25.0f},
  };
  const auto switch_on = [&](const char* name) {
    bool on = true;
    int retstat = 0;
    IO_INQ_LKEYVALUE(name, on, retstat, status);
    return on;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    io_clear_database(status);
    KYT_GUI_CORRECTION_VALUES = KytCorrectionAnswers{};
    IO_DBDB.SCRIPT_FAILED = false;
    console.clear();
    screen->wipe();
    script({"INPUT", image, "O.K.", "DARK CURRENT", "YES", "DC FILE", no_dark, "FLAT-FIELD",
            "YES", "FF FILE", c.flat_file, "SPATIAL DIS.", "YES", "SD FILE", no_spline, "O.K.",
            "EXIT"},
           true);
    alarm(60);
    KYT_GUI_PD(session_, status);
    alarm(0);
    IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = false;
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    const std::string out = console.output();
    for (const std::string& line : c.failed) {
      SCOPED_TRACE(line);
      int said = 0;
      for (auto at = out.find(line); at != std::string::npos; at = out.find(line, at + 1))
        ++said;
      EXPECT_EQ(said, 1) << out;
      EXPECT_EQ(drawn(" " + line), 1);
    }
    for (const std::string& file : c.named)
      EXPECT_NE(out.find("WARNING: Error in opening file: " + file), std::string::npos) << out;
    EXPECT_EQ(out.find("earlier one failed"), std::string::npos) << out;
    EXPECT_EQ(drawn("PROBLEM OPENNING FILE"), 0);
    EXPECT_TRUE(IO_DBDB.SCRIPT_FAILED);
    EXPECT_FALSE(KYT_GUI_CORRECTION_VALUES.dark_current);
    EXPECT_EQ(KYT_GUI_CORRECTION_VALUES.flat_field, c.flat_on);
    EXPECT_FALSE(KYT_GUI_CORRECTION_VALUES.spatial);
    EXPECT_FALSE(switch_on("DARK_CURRENT_CORRECTION"));
    EXPECT_EQ(switch_on("FF_CORRECTION"), c.flat_on);
    EXPECT_FALSE(switch_on("SD_CORRECTION"));
    const KytComArrays& a = KYT_COM_ARRAYS;
    for (int y = 1; y <= 3; ++y)
      for (int x = 1; x <= 4; ++x)
        EXPECT_EQ(a.DATA[ma_index(x, y, a.XMAXDAT)], c.value) << x << "," << y;
    status = ST_GOOD();
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
