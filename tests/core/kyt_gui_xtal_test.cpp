// The on-line crystallography menu, played from macros on the off-screen
// window, with the menu's clock replaced by one the test advances: the
// automatic input of a growing file series, the time-out alarm, the peak
// markers and region after a new file, and the items that need data or
// the memory.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../FIO/tiff_bytes.h"
#include "fio.h"
#include "gui_session.h"
#include "kyt_gui_xtal.h"
#include "kyt_peaksearch.h"

namespace {

constexpr const char* kAlarm = "TIME-OUT ALARM: NEW FILE DOESN'T EXIST YET";
constexpr const char* kNoFiles = "NO FILES DEFINED: USE \"INPUT\" TO SELECT A FILE";

class XtalMenu : public GuiSession {
 protected:
  void SetUp() override {
    GuiSession::SetUp();
    if (HasFatalFailure()) return;
    KYT_GUI_XTAL_VALUES = KytXtalRunValues{};
    FIO_GUI_INPUT_STATE = FioGuiInputState{};
    kyt_reset_peak_search();
    dir_ = test_temp_path("xtal_images");
    std::filesystem::create_directories(dir_);
    // Every reading of the clock takes a tenth of a second; a sleep (asked
    // for a second) a quarter, so that the idle passes fall at fractions of
    // seconds; then the test may act.
    kyt_gui_xtal_set_clock(KytXtalClock{
        [this] {
          const double t = now_;
          now_ += 0.1;
          if (on_read) on_read(t);
          return t;
        },
        [this](float seconds, int&) {
          EXPECT_FLOAT_EQ(seconds, 1.0f);
          now_ += 0.25;
          ++sleeps_;
          if (on_sleep) on_sleep();
        }});
  }
  void TearDown() override {
    kyt_gui_xtal_set_clock(KytXtalClock{});
    std::filesystem::remove_all(dir_);
    GuiSession::TearDown();
  }
  void run(const std::vector<std::string>& lines) {
    play(lines);
    KYT_GUI_XTALLOGRAPHY(session_, status);
  }
  // An item refused ends the played macro there (its next line never read).
  void refused(const std::vector<std::string>& lines) {
    play_to_refusal(lines, [&] { KYT_GUI_XTALLOGRAPHY(session_, status); });
  }
  // A 16-bit TIFF image of 60 x 60 pixels: background 100 and, when SPOT,
  // a Gaussian spot of height 2000 (sigma 1.5 pixels) centred at (30.5, 30.5).
  std::string frame(const std::string& name, bool spot) {
    std::vector<std::int64_t> v(60 * 60);
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 60; ++x) {
        const double dx = x + 0.5 - 30.5, dy = y + 0.5 - 30.5;
        const double g = spot ? 2000.0 * std::exp(-(dx * dx + dy * dy) / (2.0 * 1.5 * 1.5)) : 0.0;
        v[static_cast<std::size_t>(y * 60 + x)] = std::llround(100.0 + g);
      }
    const auto path = dir_ / (name + ".tif");
    std::ofstream out(path, std::ios::binary);
    out << tiff_image(false, 60, 60, 16, v, 0);
    return path.string();
  }
  // The last of the texts A and B drawn ("" when neither was).
  std::string last_drawn(const std::string& a, const std::string& b) const {
    std::string last;
    for (const auto& c : screen->calls())
      if (c.op == "text" && (c.text == a || c.text == b)) last = c.text;
    return last;
  }
  // The colour of a good peak's marker over the picture drawn last (the
  // window is wiped).
  std::uint32_t marker_colour() {
    PeakList one(1);
    one.NUM_PEAKS = 1;
    one.PEAK_X[0] = one.PEAK_Y[0] = 30.0f;
    screen->wipe();
    KYT_DRAW_PEAKS(false, one, status);
    const auto lines = calls("polyline");
    screen->wipe();
    return lines.empty() ? 0u : lines.front().rgb;
  }
  static int lines_of(const std::vector<OvDeviceCall>& calls, std::uint32_t rgb) {
    int n = 0;
    for (const auto& c : calls)
      if (c.op == "polyline" && c.rgb == rgb) ++n;
    return n;
  }

  std::filesystem::path dir_;
  double now_ = 1000.0;
  int sleeps_ = 0;
  std::function<void(double)> on_read;
  std::function<void()> on_sleep;
};

TEST_F(XtalMenu, WithoutDataAutoInputAndTheOwnItemsRefuse) {
  arrays(60, 60);
  // Each refusal ends the played macro there: one macro each.
  // NEXT FILE without a series is refused too: a played macro ends there.
  for (const char* item : {"AUTO INPUT", "PEAK SEARCH", "SET GEOMETRY", "SPY-GLASS", "NEXT FILE"})
    refused({item, "EXIT"});
  run({"EXIT"});
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(drawn(kNoFiles), 1);
  EXPECT_EQ(drawn("DATA NEEDED, BUT NONE IS DEFINED"), 3);
  EXPECT_EQ(drawn("CAN'T INPUT ANOTHER FILE IN AN UNDEFINED SEQUENCE"), 1);
  EXPECT_EQ(drawn("STOP INPUT"), 0);
  EXPECT_GE(drawn("WELCOME TO ON-LINE"), 1);
  EXPECT_EQ(sleeps_, 0);
}

TEST_F(XtalMenu, PeakSearchNeedsTheMemoryAsWorkSpace) {
  arrays(60, 60, false);
  define_data(60, 60);
  refused({"PEAK SEARCH", "EXIT"});  // the played macro ends at the refusal
  EXPECT_EQ(drawn("MEMORY DOES NOT EXIST"), 1);
  EXPECT_EQ(drawn("CONTROL OF PEAK SEARCH VARIABLES "), 0);
  EXPECT_FLOAT_EQ(KYT_COM_ARRAYS.DATA[0], 2.0f);
}

// A file of the series written while the menu waits is input, searched and
// marked; the markers go and the region is whole again after PREV FILE.
TEST_F(XtalMenu, AutoInputPicksUpTheNextFileAndSearchesIt) {
  arrays(60, 60);
  const std::string first = frame("frame_001", false);
  int markers_before = -1;
  std::uint32_t rgb = 0;
  on_sleep = [&] {
    if (sleeps_ == 1) frame("frame_002", true);
    if (session_.flags.FILE.find("frame_002") != std::string::npos && markers_before < 0) {
      const std::vector<OvDeviceCall> drawn_so_far = screen->calls();
      rgb = marker_colour();
      markers_before = lines_of(drawn_so_far, rgb);
      KYT_COM_ARRAYS.current.XSTRELM = 10;
      KYT_COM_ARRAYS.current.YENDELM = 40;
      play({"STOP INPUT", "PREV FILE", "EXIT"});
    }
  };
  run({"INPUT", first, "O.K.", "AUTO INPUT", "NO", "YES"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_TRUE(wrote("INFO: Number of peaks found =      1")) << console.output();
  ASSERT_NE(rgb, 0u);
  EXPECT_GE(markers_before, 2);  // the cross of the peak over the new file
  EXPECT_NE(session_.flags.FILE.find("frame_001"), std::string::npos);
  EXPECT_EQ(lines_of(screen->calls(), rgb), 0);  // gone with PREV FILE
  const DataExtent& e = KYT_COM_ARRAYS.current;
  EXPECT_EQ(e.XSTRELM, 1);
  EXPECT_EQ(e.YSTRELM, 1);
  EXPECT_EQ(e.XENDELM, 60);
  EXPECT_EQ(e.YENDELM, 60);
  EXPECT_EQ(last_drawn("AUTO INPUT", "STOP INPUT"), "AUTO INPUT");
}

// The alarm comes at the first idle pass whose whole seconds since the last
// file exceed the time-out: a file that came in restarted its clock.  (The
// warning box waits for no click while a macro plays: the test opens one
// for the pass the alarm is due, so that an early alarm would wait on an
// empty window and a late one would never come.)
TEST_F(XtalMenu, TimeOutAlarmAfterTheLastFileAndOutOfRangeTimeOutsRefused) {
  arrays(60, 60);
  const std::string first = frame("frame_001", false);
  frame("frame_002", false);
  double set_at = -1.0, due_at = -1.0, alarm_at = -1.0;
  on_read = [&](double t) {
    // The clock of the alarm as first set (it starts at 0).
    if (set_at < 0.0 && KYT_GUI_XTAL_VALUES.ALARM_START > 0.0)
      set_at = KYT_GUI_XTAL_VALUES.ALARM_START;
    if (alarm_at < 0.0 && drawn(kAlarm) > 0) alarm_at = t - 0.1;  // the pass that raised it
  };
  on_sleep = [&] {
    if (due_at < 0.0 && std::trunc(now_ - KYT_GUI_XTAL_VALUES.ALARM_START) > 5.0) {
      due_at = now_;
      play({"EXIT"});
    }
  };
  run({"INPUT", first, "O.K.", "AUTO INPUT", "YES", "5", "NO"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_EQ(KYT_GUI_XTAL_VALUES.ALARM_TIMEOUT, 5);
  EXPECT_NE(session_.flags.FILE.find("frame_002"), std::string::npos);
  const double start = KYT_GUI_XTAL_VALUES.ALARM_START;
  EXPECT_GT(start, set_at);  // NEXT FILE restarted the clock
  ASSERT_GT(due_at, 0.0);
  EXPECT_DOUBLE_EQ(alarm_at, due_at);
  EXPECT_GE(alarm_at - start, 6.0);
  EXPECT_EQ(drawn(kAlarm), 1);
  std::string bells;
  for (int k = 0; k < 20; ++k) bells += "\a\n";
  EXPECT_NE(console.output().find(bells), std::string::npos);
  EXPECT_EQ(console.output().find(bells + "\a"), std::string::npos);
  EXPECT_FALSE(KYT_GUI_XTAL_VALUES.ALARM_SET);
  EXPECT_EQ(last_drawn("AUTO INPUT", "STOP INPUT"), "AUTO INPUT");
}

// Without the memory arrays the automatic search after a new file is
// skipped with the line on the console; the file is input all the same.
TEST_F(XtalMenu, AutoSearchWithoutTheMemoryIsSkipped) {
  arrays(60, 60, false);
  const std::string first = frame("frame_001", false);
  frame("frame_002", true);
  on_sleep = [&] {
    if (session_.flags.FILE.find("frame_002") != std::string::npos && sleeps_ < 1000) {
      sleeps_ = 1000;
      play({"EXIT"});
    }
  };
  run({"INPUT", first, "O.K.", "AUTO INPUT", "NO", "YES"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_NE(session_.flags.FILE.find("frame_002"), std::string::npos);
  EXPECT_TRUE(wrote("MEMORY DOES NOT EXIST\n"));
  EXPECT_FALSE(wrote("Number of peaks found"));
  EXPECT_EQ(drawn("MEMORY DOES NOT EXIST"), 0);
}

// A series step that brings no file in ends a played macro in one line,
// its next line (written for the new image) never read: past the last
// file of the series, and at a file of the series that cannot be read.
// Chosen in the window, the box and the menu goes on.
TEST_F(XtalMenu, ASeriesStepThatBringsNothingEndsAPlayedMacro) {
  arrays(60, 60);
  const std::string first = frame("frame_001", false);
  frame("frame_002", true);
  refused({"INPUT", first, "O.K.", "NEXT FILE", "NEXT FILE", "PEAK SEARCH"});
  EXPECT_EQ(drawn("FAILED TO FIND NEW \"SEQUENCE\" FILE:"), 1);
  EXPECT_EQ(KYT_COM_ARRAYS.DATA[30 * 60 + 30] > 1000.0f, true);  // frame_002 stays
  EXPECT_FALSE(wrote("Number of peaks found"));

  FIO_GUI_INPUT_STATE = FioGuiInputState{};
  std::ofstream(dir_ / "frame_003.tif", std::ios::binary) << "not an image";
  screen->wipe();
  refused({"INPUT", dir_.string() + "/frame_002.tif", "O.K.", "NEXT FILE", "PEAK SEARCH"});
  EXPECT_EQ(drawn("WARNING: PROBLEM INPUTTING DATA FROM FILE:"), 1);
  EXPECT_FALSE(wrote("Number of peaks found"));
}

// SET GEOMETRY stores the geometry of its form; the spy-glass takes a point
// or a cancel, and a cancel leaves the menu going.
TEST_F(XtalMenu, SetGeometryAndTheSpyGlass) {
  arrays(40, 30);
  define_data(40, 30);
  run({"SET GEOMETRY", "NO CHANGE", "WAVELENGTH", "1.0", "O.K.", "SPY-GLASS", "1", "3.0", "4.0",
       "SPY-GLASS", "\\\\", "EXIT"});
  EXPECT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_NEAR(key("WAVELENGTH"), 1.0e-10f, 1e-16f);
  EXPECT_FLOAT_EQ(key("X_BEAM_CENTRE"), 20.5f);
  // The cancelled spy-glass went back to the menu, which read EXIT.
  EXPECT_TRUE(wrote("MENU CHOICE (GRAPHICAL INPUT):EXIT")) << console.output();
  EXPECT_FALSE(wrote("does not correspond")) << console.output();
}

// A data file name without a number names no next file: nothing is input
// however long the menu waits.
TEST_F(XtalMenu, ANameWithoutANumberNeverInputs) {
  arrays(60, 60);
  const std::string plain = frame("frame", false);
  frame("frame1", false);
  frame("frame_001", false);
  on_sleep = [&] {
    if (sleeps_ == 10) play({"EXIT"});
  };
  run({"INPUT", plain, "O.K.", "AUTO INPUT", "NO", "NO"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_EQ(sleeps_, 10);
  EXPECT_EQ(session_.flags.FILE, plain);
  EXPECT_EQ(drawn("FAILED TO FIND NEW \"SEQUENCE\" FILE:"), 0);
}

// Leaving during automatic input ends it: the next entry waits for
// choices with AUTO INPUT; STOP INPUT keeps the alarm's answers.
TEST_F(XtalMenu, LeavingEndsAutomaticInputAndStopKeepsTheAnswers) {
  arrays(60, 60);
  const std::string first = frame("frame_001", false);
  run({"INPUT", first, "O.K.", "AUTO INPUT", "YES", "30", "YES", "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_GE(drawn("STOP INPUT"), 1);
  screen->wipe();
  run({"EXIT"});
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(drawn("AUTO INPUT"), 1);
  EXPECT_EQ(drawn("STOP INPUT"), 0);
  EXPECT_TRUE(KYT_GUI_XTAL_VALUES.ALARM_SET);
  EXPECT_EQ(KYT_GUI_XTAL_VALUES.ALARM_TIMEOUT, 30);
  EXPECT_TRUE(KYT_GUI_XTAL_VALUES.AUTO_PEAK_SEARCH);
  // STOP INPUT gives item 4 back and keeps the alarm for the next time.
  screen->wipe();
  run({"AUTO INPUT", "YES", "40", "NO", "STOP INPUT", "EXIT"});
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(drawn("STOP INPUT"), 1);
  EXPECT_TRUE(KYT_GUI_XTAL_VALUES.ALARM_SET);
  EXPECT_EQ(KYT_GUI_XTAL_VALUES.ALARM_TIMEOUT, 40);
  EXPECT_FALSE(KYT_GUI_XTAL_VALUES.AUTO_PEAK_SEARCH);
  EXPECT_EQ(last_drawn("AUTO INPUT", "STOP INPUT"), "AUTO INPUT");
}

}  // namespace
