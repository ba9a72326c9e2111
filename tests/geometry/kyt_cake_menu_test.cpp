// The cake menu, answered by a played macro on the off-screen window: the
// region items, the exchange of the data and the outline, the aspect
// question and the keys of the region.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "internal/ov_x11_state.h"
#include "played_macro.h"
#include "kyt.h"
#include "mask_colour.h"
#include "offscreen_graphics_test.h"
#include "temp_file.h"
#include "tilted_cone.h"

namespace {

namespace fs = std::filesystem;
constexpr double kPi = 3.14159265358979;

class KytCakeMenu : public OffscreenGraphicsTest {
 protected:
  void SetUp() override {
    OffscreenGraphicsTest::SetUp();
    kyt_set_services();
    if (HasFatalFailure()) return;
    fs::create_directories(dir);
    IO_DATABASE = IoDatabase{};
    KYT_CAKE_REGION = KytCakeRegion{};
    kyt_set_services();
    KYT_COM_ARRAYS.XMAXDAT = KYT_COM_ARRAYS.YMAXDAT = kSize;
    bool mask_exists = false;
    KYT_ARRAYS(kMaxVecValues, kMaxVectors, true, false, false, 0, mask_exists, status);
    ASSERT_EQ(status, ST_GOOD());
    KytComArrays& a = KYT_COM_ARRAYS;
    for (int i = 0; i < kSize * kSize; ++i) a.DATA[i] = static_cast<float>(i % 7);
    for (int i = 0; i < kSize; ++i) a.XAXIS[i] = a.YAXIS[i] = i + 0.5f;
    current.extent = DataExtent{kSize, kSize, 1, 1, kSize, kSize};
    current.DEFINED = true;
    current.TITLE = "image";
    current.X_PIXEL_SIZE = 1.0e-4f;
    current.Y_PIXEL_SIZE = 2.0e-4f;
  }
  void TearDown() override {
    int s = ST_GOOD();
    IO_CLOSE_INMACRO(s);
    KYT_FREEARRAYS(true, false, true, false, 0, s);
    KYT_COM_ARRAYS = KytComArrays{};
    KYT_CAKE_REGION = KytCakeRegion{};
    IO_DATABASE = IoDatabase{};
    fs::remove_all(dir);
    OffscreenGraphicsTest::TearDown();
  }
  void play(const std::vector<std::string>& lines) {
    const fs::path macro = dir / "answers.mac";
    open_played_macro(macro, lines, status);
    ASSERT_EQ(status, ST_GOOD());
  }
  void cake(bool gui = true) {
    KYT_CAKE(gui, kSize, kSize, false, current, memory, distance, wavelength, polarisation,
             factor, correction, xc, yc, rotation, tilt, display_mask, memory_display_mask,
             status);
  }
  float key(const char* name) {
    float value = -999.0f;
    int ret = 0, s = ST_GOOD();
    IO_INQ_RKEYVALUE(name, value, ret, s);
    return ret == 0 ? value : -999.0f;
  }
  // A cake region already defined: a whole turn out to 1.5 mm.
  static void whole_turn_region() {
    KYT_CAKE_REGION.TO_BE_DEFINED = false;
    KYT_CAKE_REGION.END_AZIMUTH = 6.283185f;
    KYT_CAKE_REGION.OUTER_LIMIT = 0.0015f;
  }
  // The image's first ten rows masked, as the mask menu over the image
  // leaves them.
  static void mask_the_images_first_rows() {
    KytComArrays& a = KYT_COM_ARRAYS;
    for (int k = 0; k < 10 * kSize; ++k) a.MASK[k] = 0xFF;
    a.MASK_XNUMDAT = a.MASK_YNUMDAT = kSize;
  }
  bool drew(const std::string& text) const {
    for (const auto& c : screen->calls())
      if (c.op == "text" && c.text.find(text) != std::string::npos) return true;
    return false;
  }

  // The window pixel of data coordinate (X, Y) of the picture drawn last.
  std::pair<int, int> window_pixel(float x, float y) {
    float u1 = 0, v1 = 0, u2 = 0, v2 = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    GS_INQ_DGPP(u1, v1, u2, v2, status);
    GS_INQ_DDDR(x1, y1, x2, y2, status);
    const float u = u1 + (u2 - u1) * (x - x1) / (x2 - x1);
    const float v = v1 + (v2 - v1) * (y - y1) / (y2 - y1);
    return {int(std::lround(u * 707.0f)), int(std::lround(707.0f - v * 707.0f))};
  }
  // The colour of the window pixel of element (X, Y).
  std::uint32_t colour_at(int x, int y) {
    const auto [px, py] = window_pixel(float(x) - 0.5f, float(y) - 0.5f);
    return screen->at(px, py);
  }

  static constexpr int kSize = 40;
  fs::path dir = test_temp_path("kyt_cake_menu");
  DataExtent memory_extent;
  DataDescriptor current{KYT_COM_ARRAYS.current};
  DataDescriptor memory{memory_extent};
  float distance = 0.1f, wavelength = 1.0e-10f, factor = 0.99f, xc = 20.0f, yc = 20.0f;
  float rotation = 0.0f, tilt = 0.0f;
  bool polarisation = true, display_mask = false, memory_display_mask = true;
  int correction = 1;
};

TEST(KytCakeGeometry, PolarCoordinatesOfAPointOnNonSquarePixels) {
  // 100 x 200 micron pixels: 10 pixels right and 10 up of the centre.
  EXPECT_NEAR(kyt_cake_azimuth(30.0f, 30.0f, 20.0f, 20.0f), kPi / 4.0, 1.0e-6);
  // Without a distance the limit is the radius in the detector plane.
  float limit = 0.0f;
  EXPECT_TRUE(kyt_cake_limit(30.0f, 30.0f, 20.0f, 20.0f, 1.0e-4f, 2.0e-4f, {}, limit));
  EXPECT_NEAR(limit, std::sqrt(0.001 * 0.001 + 0.002 * 0.002), 1.0e-9);
  EXPECT_NEAR(kyt_cake_azimuth(10.0f, 20.0f, 20.0f, 20.0f), kPi, 1.0e-6);
  EXPECT_NEAR(kyt_cake_azimuth(20.0f, 10.0f, 20.0f, 20.0f), -kPi / 2.0, 1.0e-6);
}

TEST_F(KytCakeMenu, RegionItemsTakeClicksOrThePromptBoxAndTheKeysAreStored) {
  KYT_CAKE_REGION.TO_BE_DEFINED = false;
  play({"START AZIMUTH", "1", "30.0", "30.0",  // 45 degrees on the pixel grid
        "OUTER RADIUS",  "1", "30.0", "30.0",  // 10 x 100 um, 10 x 200 um
        "INNER RADIUS",  "1", "22.0", "20.0",  // 2 pixels along X: 0.2 mm
        "START AZIMUTH", "1", "20.0", "35.0",  // straight up: 90 degrees
        "END AZIMUTH",   "0",                  // the prompt box: a full turn
        "EXIT"});
  cake();
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  const KytCakeRegion& r = KYT_CAKE_REGION;
  EXPECT_NEAR(r.START_AZIMUTH, kPi / 2.0, 1.0e-6);
  EXPECT_NEAR(r.END_AZIMUTH, kPi / 2.0 + 6.283185, 1.0e-5);
  EXPECT_NEAR(r.OUTER_LIMIT, std::sqrt(0.001 * 0.001 + 0.002 * 0.002), 1.0e-8);
  EXPECT_NEAR(r.INNER_LIMIT, 0.0002, 1.0e-8);
  EXPECT_TRUE(r.OUTLINE_SHOWN);
  // Stored on leaving.
  EXPECT_FLOAT_EQ(key("CAKE_START_AZIMUTH"), r.START_AZIMUTH);
  EXPECT_FLOAT_EQ(key("CAKE_END_AZIMUTH"), r.END_AZIMUTH);
  EXPECT_FLOAT_EQ(key("CAKE_INNER_LIMIT"), r.INNER_LIMIT);
  EXPECT_FLOAT_EQ(key("CAKE_OUTER_LIMIT"), r.OUTER_LIMIT);

  // The prompt box of INNER RADIUS gives the beam centre; an escape leaves
  // the value and the menu goes on.
  play({"INNER RADIUS", "0", "OUTER RADIUS", "\\\\", "EXIT"});
  cake();
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_EQ(r.INNER_LIMIT, 0.0f);
  EXPECT_NEAR(r.OUTER_LIMIT, std::sqrt(0.001 * 0.001 + 0.002 * 0.002), 1.0e-8);
}

// On a tilted detector each limit clicked in the menu is the clicked
// point's own 2-theta, read as the re-binner reads a limit: D tan(2-theta).
TEST_F(KytCakeMenu, LimitsClickedOnATiltedDetectorAreTheClickedTwoTheta) {
  KYT_CAKE_REGION.TO_BE_DEFINED = false;
  distance = 0.01f;
  rotation = 0.3f;
  tilt = 20.0f * kPi / 180.0f;
  struct Row {
    const char* item;
    float x, y;
    float KytCakeRegion::*limit;
  };
  for (const Row row : {Row{"OUTER RADIUS", 33.0f, 27.0f, &KytCakeRegion::OUTER_LIMIT},
                        Row{"INNER RADIUS", 12.0f, 24.0f, &KytCakeRegion::INNER_LIMIT}}) {
    SCOPED_TRACE(row.item);
    play({row.item, "1", std::to_string(row.x), std::to_string(row.y), "EXIT"});
    cake();
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    const double dx = (row.x - xc) * current.X_PIXEL_SIZE, dy = (row.y - yc) * current.Y_PIXEL_SIZE;
    const double expected = tilted_cone_two_theta(dx, dy, 0.01, 0.3, tilt);
    EXPECT_NEAR(std::atan2(KYT_CAKE_REGION.*row.limit, 0.01), expected, 2e-6);
  }
}

TEST_F(KytCakeMenu, ZoomInTakesTwoCornersAsTheNewRegion) {
  KYT_CAKE_REGION.TO_BE_DEFINED = false;
  // Corners given in reverse order; pixel centres lie at 0.5, 1.5, ...
  play({"ZOOM IN", "2", "10.5", "12.5", "5.5", "7.5", "EXIT"});
  cake();
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  const DataExtent& e = current.extent;
  EXPECT_EQ((std::vector{e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM}),
            (std::vector{6, 8, 11, 13}));
  EXPECT_EQ(console.output().find("not built yet"), std::string::npos) << console.output();
}

TEST_F(KytCakeMenu, MaskOpensTheMaskMenuOnTheCakeImage) {
  KYT_CAKE_REGION.TO_BE_DEFINED = false;
  play({"MASK", "MASK PEAKS (5)", "1", "20.5", "20.5", "EXIT", "EXIT"});
  cake();
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  int masked = 0;
  for (int k = 0; k < kSize * kSize; ++k) masked += KYT_COM_ARRAYS.MASK[k] == 0xFF ? 1 : 0;
  EXPECT_EQ(masked, 21);
  EXPECT_TRUE(drew("MASK PEAKS (27)"));
  // The image is shown with the mask just edited over it.
  EXPECT_TRUE(display_mask);
}

// A mask made over the image is drawn over data of the image's size only:
// not over the cake made from it, though the cake is as wide as the image,
// when it is first drawn, in its intensity scaling or on the next entry.
TEST_F(KytCakeMenu, TheImagesMaskIsNotDrawnOverItsCake) {
  whole_turn_region();
  // The image's first ten rows masked, by the mask menu over the image.
  mask_the_images_first_rows();
  display_mask = memory_display_mask = true;
  const std::uint32_t red = window_mask_rgb();
  // The image itself shows its mask.
  play({"EXIT"});
  cake();
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  ASSERT_EQ(colour_at(20, 5), red);

  // The cake, 40 bins wide as the image and 20 high, made and drawn; then
  // drawn on the next entry and by its intensity scaling with its flag
  // asking for the mask.
  const struct {
    const char* where;
    std::vector<std::string> answers;
  } cases[] = {{"made", {"INTEGRATE", "O.K.", "RADIAL BINS", "40", "AZIMUTH BINS", "20", "O.K.",
                         "EXIT"}},
               {"next entry", {"EXIT"}},
               {"intensity scaling", {"Z-SCALING", "EXIT", "EXIT"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    if (current.extent.YNUMDAT == 20) display_mask = true;
    play(c.answers);
    screen->wipe();
    cake();
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    ASSERT_EQ(current.extent.XNUMDAT, kSize);
    ASSERT_EQ(current.extent.YNUMDAT, 20);
    if (c.answers.front() == "INTEGRATE") {
      // The new cake's flag, and the image's kept for it in the memory.
      EXPECT_FALSE(display_mask);
      EXPECT_TRUE(memory_display_mask);
    }
    for (int x : {1, 20, 40})
      for (int y : {1, 5, 10}) EXPECT_NE(colour_at(x, y), red) << x << ", " << y;
  }
}

// How many times TEXT stands in OUT.
int occurrences(const std::string& out, const std::string& text) {
  int n = 0;
  for (auto p = out.find(text); p != std::string::npos; p = out.find(text, p + 1)) ++n;
  return n;
}

// A mask made over the cake is of the cake's size, not the image's: back on
// the image (EXCHANGE), where it is not drawn, it is not applied either; the
// image's new cake is the one made without a mask, and one line says why.
// The mask is kept for the cake's size.
TEST_F(KytCakeMenu, AMaskMadeOverTheCakeIsNotAppliedToItsImage) {
  whole_turn_region();
  const std::vector<std::string> integrate = {"INTEGRATE",    "O.K.", "RADIAL BINS", "40",
                                              "AZIMUTH BINS", "20",   "O.K."};
  std::vector<std::string> answers = integrate;
  answers.push_back("EXIT");
  play(answers);
  cake();
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  ASSERT_EQ(current.extent.YNUMDAT, 20);
  KytComArrays& a = KYT_COM_ARRAYS;
  const std::vector<float> unmasked(a.DATA, a.DATA + kSize * 20);

  // A disc of 27 pixels masked over the middle of the cake; the image again,
  // and its cake made again.
  answers = {"MASK", "MASK PEAKS (27)", "1", "20.5", "10.5", "EXIT", "EXCHANGE"};
  answers.insert(answers.end(), integrate.begin(), integrate.end());
  answers.push_back("EXIT");
  console.clear();
  play(answers);
  cake();
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  ASSERT_EQ(current.extent.YNUMDAT, 20);
  EXPECT_EQ(a.MASK_XNUMDAT, kSize);
  EXPECT_EQ(a.MASK_YNUMDAT, 20);
  EXPECT_GT(std::count(a.MASK, a.MASK + kSize * kSize, std::uint8_t{0xFF}), 100);
  for (int k = 0; k < kSize * 20; ++k) ASSERT_EQ(a.DATA[k], unmasked[k]) << k;
  EXPECT_EQ(occurrences(console.output(),
                        "INFO: No mask applied: the mask was made over 40 by 20 data, these "
                        "are 40 by 40\n"),
            1)
      << console.output();
}

// Changing the mask over the cake starts from a clear mask: the image's mask
// is replaced, with one warning that says so; a visit of the mask menu that
// changes nothing keeps the image's mask for the image.
TEST_F(KytCakeMenu, AMaskChangedOverTheCakeReplacesTheImagesWithAWarning) {
  whole_turn_region();
  KytComArrays& a = KYT_COM_ARRAYS;
  mask_the_images_first_rows();
  const auto masked = [&] { return std::count(a.MASK, a.MASK + kSize * kSize, std::uint8_t{0xFF}); };
  const std::string warning = "WARNING: The mask of the 40 by 40 data is replaced";

  play({"INTEGRATE", "O.K.", "RADIAL BINS", "40", "AZIMUTH BINS", "20", "O.K.", "MASK", "EXIT",
        "EXIT"});
  cake();
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  ASSERT_EQ(current.extent.YNUMDAT, 20);
  EXPECT_EQ(masked(), 10 * kSize);
  EXPECT_EQ(a.MASK_YNUMDAT, kSize);
  EXPECT_EQ(occurrences(console.output(), warning), 0);

  // A disc of 5 pixels over the cake: the image's rows are not kept beside it.
  play({"MASK", "MASK PEAKS (5)", "1", "20.5", "10.5", "EXIT", "EXIT"});
  cake();
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_GT(masked(), 0);
  EXPECT_LE(masked(), 21);
  EXPECT_EQ(a.MASK_XNUMDAT, kSize);
  EXPECT_EQ(a.MASK_YNUMDAT, 20);
  EXPECT_EQ(occurrences(console.output(), warning), 1) << console.output();
}

// The region's outline stands out from the image under every colour table:
// along the start line, over the table's darkest colour (left half of the
// image) and its brightest (right half), a good share of the line's pixels
// differ from the image around them by more than 100 in brightness.
TEST_F(KytCakeMenu, TheOutlineStandsOutUnderEveryColourTable) {
  KytComArrays& a = KYT_COM_ARRAYS;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) a.DATA[y * kSize + x] = x < kSize / 2 ? 0.0f : 1.0f;
  const auto brightness = [](std::uint32_t rgb) {
    return 0.299 * double(rgb >> 16) + 0.587 * double((rgb >> 8) & 0xFF) +
           0.114 * double(rgb & 0xFF);
  };
  int s = ST_GOOD(), choice = 0, levels = 0;
  GS_INQ_LUTCHOICE(choice, levels, s);
  for (int table = 1; table <= kGsColourTables; ++table) {
    SCOPED_TRACE(table);
    GS_SET_LUTCHOICE(table, levels, s);
    GS_COLOURS(s);
    GS_PLOT(kSize, kSize, a.DATA, a.XAXIS, a.YAXIS, 1, 1, kSize, kSize, "image", "X", "Y", "Z", s);
    // From the beam centre at (1, 20.5) along +X, 37 pixels long.
    KYT_DRAW_CAKE(false, 1.0e-4f, 1.0e-4f, 1.0f, 20.5f, 0.0f, 6.283185f, 0.0f, 37.0e-4f, {}, s);
    ASSERT_EQ(s, ST_GOOD());
    for (const auto& [from, to] : {std::pair{3.0f, 18.0f}, std::pair{23.0f, 37.0f}}) {
      const auto [x1, row] = window_pixel(from, 20.5f);
      const auto [x2, unused] = window_pixel(to, 20.5f);
      int standing_out = 0;
      for (int px = x1; px <= x2; ++px) {
        // The image beside the line, and the line's pixel on the rows
        // about it that differs most.
        const double image = brightness(screen->at(px, row + 4));
        double most = 0.0;
        for (int py = row - 1; py <= row + 1; ++py)
          most = std::max(most, std::fabs(brightness(screen->at(px, py)) - image));
        standing_out += most > 100.0 ? 1 : 0;
      }
      EXPECT_GE(standing_out, (x2 - x1 + 1) / 3) << "from " << from;
    }
  }
  GS_SET_LUTCHOICE(choice, levels, s);
  GS_COLOURS(s);
}

// A centre typed in the beam-centre menu of the first entry: the picture is
// drawn again without the mark of the old centre (20, 20), and the outline
// about the new one (30, 30), small enough to stay clear of the old.
TEST_F(KytCakeMenu, TheOldCentresMarkGoesWithANewCentre) {
  play({"KEYBOARD", "30.0", "30.0", "0", "0", "0", "1", "33.0", "30.0", "EXIT"});
  cake();
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_FLOAT_EQ(xc, 30.0f);
  const std::vector<std::uint32_t> shown = screen->pixels();
  // The same picture drawn afresh, without marks: no pixel about the old
  // centre differs.
  KytComArrays& a = KYT_COM_ARRAYS;
  GS_MPLOT(false, kSize, kSize, a.DATA, a.MASK, a.XAXIS, a.YAXIS, 1, 1, kSize, kSize,
           current.TITLE, current.XLABEL, current.YLABEL, current.ZLABEL, status);
  const auto [cx, cy] = window_pixel(20.0f, 20.0f);
  int differing = 0;
  for (int py = cy - 12; py <= cy + 12; ++py)
    for (int px = cx - 12; px <= cx + 12; ++px)
      differing += shown[std::size_t(py) * std::size_t(screen->width()) + std::size_t(px)] !=
                   screen->at(px, py);
  EXPECT_EQ(differing, 0);
}

TEST_F(KytCakeMenu, BeamCentreMenuMovesTheCentreInPixels) {
  KYT_CAKE_REGION.TO_BE_DEFINED = false;
  play({"BEAM CENTRE", "KEYBOARD", "25.0", "22.5", "EXIT"});
  cake();
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_NEAR(xc, 25.0f, 1.0e-4f);
  EXPECT_NEAR(yc, 22.5f, 1.0e-4f);
  EXPECT_TRUE(KYT_CAKE_REGION.OUTLINE_SHOWN);
}

// A value the beam centre's KEYBOARD entry refuses under a played macro
// ends the macro with one line, as every other entry of the menu does; the
// script's later lines are not taken as values, and the centre stays.
TEST_F(KytCakeMenu, ARefusedBeamCentreValueEndsTheMacro) {
  KYT_CAKE_REGION.TO_BE_DEFINED = false;
  for (const char* bad : {"abc", "x1"}) {
    SCOPED_TRACE(bad);
    console.clear();
    IO_DBDB.SCRIPT_FAILED = false;
    xc = 20.0f;
    yc = 20.0f;
    play({"BEAM CENTRE", "KEYBOARD", bad, "25.0", "22.5", "EXIT"});
    cake();
    const std::string out = console.output();
    // Named as the script gave it.
    EXPECT_NE(out.find("ERROR: Value \"" + std::string(bad) +
                       "\" refused for X-PIXEL COORDINATE OF BEAM CENTRE. Macro automatically "
                       "terminated."),
              std::string::npos)
        << out;
    EXPECT_FALSE(IO_DBDB.MACRO_INPUT);
    EXPECT_TRUE(IO_DBDB.SCRIPT_FAILED);
    EXPECT_EQ(out.find("25.0"), std::string::npos) << out;  // never read
    EXPECT_NEAR(xc, 20.0f, 1.0e-4f);
    EXPECT_NEAR(yc, 20.0f, 1.0e-4f);
    ST_DEF_SYSTEM(status);
  }
}

TEST_F(KytCakeMenu, ExchangeSwapsTheDataTheMaskFlagsAndTheOutline) {
  KYT_CAKE_REGION.TO_BE_DEFINED = false;
  memory.DEFINED = false;
  play({"EXCHANGE", "EXIT"});
  cake();
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  // The image went to the memory: the picture shows the "no data" box.
  EXPECT_FALSE(current.DEFINED);
  EXPECT_TRUE(memory.DEFINED);
  EXPECT_EQ(memory.TITLE, "image");
  EXPECT_TRUE(display_mask);
  EXPECT_FALSE(memory_display_mask);
  EXPECT_TRUE(drew("THERE IS NO DATA"));
  EXPECT_TRUE(drew("ARRAY. (USE \"EXCHANGE\""));
  // On entry the image had its outline shown; the exchange inverted it.
  EXPECT_FALSE(KYT_CAKE_REGION.OUTLINE_SHOWN);

  play({"EXCHANGE", "EXIT"});
  cake();
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_TRUE(current.DEFINED);
  EXPECT_EQ(current.TITLE, "image");
  EXPECT_FALSE(display_mask);
  EXPECT_TRUE(memory_display_mask);
}

// Without current data the items that work on it warn: played from the
// run's macro, the macro ends there in one line (its next line, the
// exchange, never read) and the run counts it; the menu itself goes on:
// the exchange of the next macro brings the image back and EXIT stores
// the keys.
TEST_F(KytCakeMenu, ItemsNeedingDataWarnWithoutDataAndTheMenuGoesOn) {
  KYT_CAKE_REGION.TO_BE_DEFINED = false;
  for (const char* item : {"UN-ZOOM", "BEAM CENTRE", "INTEGRATE"}) {
    SCOPED_TRACE(item);
    IO_DATABASE = IoDatabase{};
    memory.DEFINED = false;
    screen->wipe();
    console.clear();
    IO_DBDB.SCRIPT_FAILED = false;
    play({"EXCHANGE", item, "EXCHANGE", "EXIT"});
    IO_UNITS.macro_in_startup = true;
    const int terminal = IO_CONSOLE.terminal;
    IO_CONSOLE.terminal = 0;
    cake();
    IO_CONSOLE.terminal = terminal;
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    expect_macro_ended_by_refusal(console.output(), status, item);
    EXPECT_FALSE(current.DEFINED);  // the exchange after the item not read
    play({"EXCHANGE", "EXIT"});
    cake();
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    int warnings = 0;
    for (const auto& c : screen->calls()) warnings += c.op == "text" && c.text == "NO DATA";
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(current.DEFINED);
    EXPECT_EQ(current.TITLE, "image");
    EXPECT_NE(key("CAKE_OUTER_LIMIT"), -999.0f);
    EXPECT_EQ(xc, 20.0f);
  }
}

TEST_F(KytCakeMenu, ZScalingAndAClickOnTheImage) {
  KYT_CAKE_REGION.TO_BE_DEFINED = false;
  int s = ST_GOOD();
  GS_SET_IMAGESCALE(0, 0.0f, 1.0f, s);
  play({"Z-SCALING", "WEAK PEAKS", "EXIT", "EXIT"});
  cake();
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  int mode = -1;
  float lo = 0.0f, hi = 0.0f;
  GS_INQ_IMAGESCALE(mode, lo, hi, s);
  EXPECT_EQ(mode, 4);
  EXPECT_TRUE(drew("INTENSITY SCALING"));
  GS_SET_IMAGESCALE(0, 0.0f, 1.0f, s);
  // The played macro has ended: a click on pixel (4, 2), then EXIT.
  IO_CLOSE_INMACRO(s);
  const auto& m = GS_DRAWN_MENU;
  const float side = static_cast<float>(std::max(screen->width(), screen->height()));
  auto push = [&](float x, float y) {
    screen->push_click(static_cast<int>(std::lround(x * side)),
                       static_cast<int>(std::lround(static_cast<float>(screen->height()) - y * side)));
  };
  push(OV_WC2PC(true, 3.5f, s), OV_WC2PC(false, 1.5f, s));
  push(0.5f * (m.BUTTON_XMIN[0] + m.BUTTON_XMAX[0]), 0.5f * (m.BUTTON_YMIN[0] + m.BUTTON_YMAX[0]));
  screen->wipe();
  cake();
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_TRUE(drew(" X = 4"));
  EXPECT_TRUE(drew(" Y = 2"));
  // Pixel (4, 2) is element 43 of the 40-wide array: 43 % 7.
  EXPECT_TRUE(drew("  I = " + IO_RTOC(1.0f)));
}

TEST_F(KytCakeMenu, AspectAnswerEqualToTheSettingRedrawsNothing) {
  KYT_CAKE_REGION.TO_BE_DEFINED = false;
  int s = ST_GOOD();
  GS_SET_IASPECT(true, s);
  // YES is the setting: nothing is drawn again.
  play({"ASPECT RATIO", "YES", "EXIT"});
  screen->wipe();
  cake();
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  const int same = screen->count("blit");
  EXPECT_TRUE(KYT_CAKE_REGION.LAST_ASPECT);

  play({"ASPECT RATIO", "NO", "EXIT"});
  screen->wipe();
  cake();
  ASSERT_EQ(status, ST_GOOD());
  const int changed = screen->count("blit");
  bool keep = true;
  GS_INQ_IASPECT(keep, s);
  EXPECT_FALSE(keep);
  EXPECT_FALSE(KYT_CAKE_REGION.LAST_ASPECT);
  // A changed setting draws the picture once more than the same one.
  EXPECT_GT(changed, same);
}

TEST_F(KytCakeMenu, BadDimensionsStoreTheKeysWithoutAMenu) {
  KYT_CAKE_REGION.TO_BE_DEFINED = false;
  KYT_CAKE_REGION.OUTER_LIMIT = 0.05f;
  KYT_CAKE(true, 0, kSize, false, current, memory, distance, wavelength, polarisation, factor,
           correction, xc, yc, rotation, tilt, display_mask, memory_display_mask, status);
  EXPECT_EQ(status, kKytBase + 1);
  EXPECT_FLOAT_EQ(key("CAKE_OUTER_LIMIT"), 0.05f);
  status = ST_GOOD();
  KYT_CAKE(true, kSize, 0, false, current, memory, distance, wavelength, polarisation, factor,
           correction, xc, yc, rotation, tilt, display_mask, memory_display_mask, status);
  EXPECT_EQ(status, kKytBase + 2);
  EXPECT_FALSE(drew("ASPECT RATIO"));
}

TEST_F(KytCakeMenu, KeyboardCallHandsControlBack) {
  KYT_CAKE_REGION.TO_BE_DEFINED = false;
  play({"EXIT"});
  cake(false);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_TRUE(drew("CONTROL RETURNED TO TERMINAL WINDOW"));
}


TEST_F(KytCakeMenu, FirstEntryDefinesTheRegionAndAnEscapeAsksAgainNextTime) {
  // An escape at the start azimuth: the menu closes at once, nothing stored.
  play({"NO CHANGE", "\\\\"});
  cake();
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_TRUE(KYT_CAKE_REGION.TO_BE_DEFINED);
  // The rubber band of the start azimuth went off with the escape.
  EXPECT_EQ(OV_X11_STATE.rubberband_mode, 0);
  EXPECT_EQ(key("CAKE_OUTER_LIMIT"), -999.0f);
  EXPECT_FALSE(drew("INTEGRATE"));

  // The next entry asks for the whole region; without keys it starts from
  // 0.0: the prompt boxes give start 0.0, a full turn and the beam centre.
  play({"NO CHANGE", "0", "0", "0", "1", "30.0", "20.0", "EXIT"});
  cake();
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  const KytCakeRegion& r = KYT_CAKE_REGION;
  EXPECT_FALSE(r.TO_BE_DEFINED);
  EXPECT_TRUE(r.OUTLINE_SHOWN);
  EXPECT_EQ(r.START_AZIMUTH, 0.0f);
  EXPECT_NEAR(r.END_AZIMUTH, 6.283185f, 1.0e-6f);
  EXPECT_EQ(r.INNER_LIMIT, 0.0f);
  EXPECT_NEAR(r.OUTER_LIMIT, 0.001f, 1.0e-7f);  // 10 pixels of 100 microns
  EXPECT_NEAR(key("CAKE_OUTER_LIMIT"), 0.001f, 1.0e-7f);
  EXPECT_TRUE(drew("INTEGRATE"));
}

TEST_F(KytCakeMenu, IntegrateMakesTheCakeCurrentAndExchangesBringBackTheOutline) {
  whole_turn_region();
  // INTEGRATE with the two forms as they stand, then one exchange: the
  // image is current again, with its outline.
  play({"INTEGRATE", "O.K.", "O.K.", "EXCHANGE", "EXIT"});
  cake();
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_EQ(current.TITLE, "image");
  EXPECT_TRUE(memory.DEFINED);
  EXPECT_NE(memory.TITLE.find("image: "), std::string::npos) << memory.TITLE;
  EXPECT_EQ(memory.YLABEL, "Azimuth (Degrees)");
  EXPECT_TRUE(KYT_CAKE_REGION.OUTLINE_SHOWN);

  // INTEGRATE and two exchanges: the cake is current, without the outline,
  // and the image waits in the memory.
  play({"INTEGRATE", "O.K.", "O.K.", "EXCHANGE", "EXCHANGE", "EXIT"});
  cake();
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_NE(current.TITLE.find("image: "), std::string::npos) << current.TITLE;
  EXPECT_EQ(current.YLABEL, "Azimuth (Degrees)");
  EXPECT_EQ(memory.TITLE, "image");
  EXPECT_FALSE(KYT_CAKE_REGION.OUTLINE_SHOWN);
  EXPECT_GT(current.extent.XNUMDAT, 1);
  EXPECT_GT(current.extent.YNUMDAT, 1);
}


TEST_F(KytCakeMenu, SaysWhetherItLeavesTheDataAndMemoryExchanged) {
  whole_turn_region();
  const struct {
    std::vector<std::string> answers;
    bool exchanged;
  } cases[] = {{{"EXIT"}, false},
               {{"EXCHANGE", "EXIT"}, true},
               {{"EXCHANGE", "EXCHANGE", "EXIT"}, false},
               {{"INTEGRATE", "O.K.", "O.K.", "EXIT"}, true},
               {{"INTEGRATE", "O.K.", "CANCEL", "EXIT"}, false},
               {{"INTEGRATE", "O.K.", "O.K.", "EXCHANGE", "EXIT"}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answers.front() + " " + std::to_string(c.answers.size()));
    play(c.answers);
    const float* data = KYT_COM_ARRAYS.DATA;
    const bool exchanged =
        KYT_CAKE(true, kSize, kSize, false, current, memory, distance, wavelength, polarisation,
                 factor, correction, xc, yc, rotation, tilt, display_mask, memory_display_mask,
                 status);
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    EXPECT_EQ(exchanged, c.exchanged);
    EXPECT_EQ(exchanged, KYT_COM_ARRAYS.DATA != data);
    // The image current again for the next case.
    if (exchanged) KYT_EXCHANGE(kSize, kSize, current, memory, status);
  }
}

TEST_F(KytCakeMenu, FitMenuCakeLeavesItsCakeInTheMemory) {
  whole_turn_region();
  KYT_FIT_STATE = KytFitState{};
  int ret = 0;
  IO_SET_RKEYVALUE("X_BEAM_CENTRE", 20.0f, ret, status);
  IO_SET_RKEYVALUE("Y_BEAM_CENTRE", 20.0f, ret, status);
  const float* image = KYT_COM_ARRAYS.DATA;
  play({"CAKE", "INTEGRATE", "O.K.", "O.K.", "EXIT", "EXIT"});
  DataExtent& e = current.extent;
  DataExtent& m = memory.extent;
  KYT_FIT(false, kSize, kSize, e.XNUMDAT, e.YNUMDAT, current.TITLE, current.XLABEL,
          current.YLABEL, current.ZLABEL, current.X_PIXEL_SIZE, current.Y_PIXEL_SIZE, e.XSTRELM,
          e.YSTRELM, e.XENDELM, e.YENDELM, m.XNUMDAT, m.YNUMDAT, m.XSTRELM, m.YSTRELM, m.XENDELM,
          m.YENDELM, memory.TITLE, memory.XLABEL, memory.YLABEL, memory.ZLABEL, memory.DEFINED,
          memory.X_PIXEL_SIZE, memory.Y_PIXEL_SIZE, status);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_NE(console.output().find("INFO: Control passed to graphics window"), std::string::npos);
  EXPECT_EQ(KYT_COM_ARRAYS.DATA, image);
  EXPECT_TRUE(memory.DEFINED);
  EXPECT_NE(memory.TITLE.find("image: "), std::string::npos) << memory.TITLE;
  EXPECT_EQ(memory.YLABEL, "Azimuth (Degrees)");
  EXPECT_GT(m.YNUMDAT, 1);
}

}  // namespace
