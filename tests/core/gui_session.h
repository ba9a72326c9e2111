// Test support of the graphical menus: a session over program arrays with
// the graphics open on the off-screen window, macros played into the menus,
// and helpers that define data and look at what was drawn and written.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "kyt.h"
#include "offscreen_graphics_test.h"
#include "played_macro.h"
#include "shown_text.h"
#include "temp_file.h"

// A distortion spline file of no distortion, valid over 0..X_END by
// 0..Y_END, for pixels of 50 x 75 microns.
inline std::string zero_spline_text(const std::string& x_end, const std::string& y_end) {
  const std::string knots = " 0.0000000E+00 0.0000000E+00 0.0000000E+00 0.0000000E+00"
                            " 0.5000000E+02\n 0.5000000E+02 0.5000000E+02 0.5000000E+02\n";
  std::string zeros;
  for (int k = 0; k < 16; ++k)
    zeros += std::string(" 0.0000000E+00") + (k % 5 == 4 || k == 15 ? "\n" : "");
  std::string surface = "    8     8\n" + knots + knots + zeros;
  surface.insert(0, " ");
  return "SPATIAL DISTORTION SPLINE INTERPOLATION COEFFICIENTS\n\n"
         "  VALID REGION\n"
         " 0.0000000E+00 0.0000000E+00 " + x_end + " " + y_end + "\n\n"
         "  GRID SPACING, X-PIXEL SIZE, Y-PIXEL SIZE\n"
         " 0.1000000E+04 0.5000000E+02 0.7500000E+02\n\n"
         "  X-DISTORTION\n" + surface + "\n  Y-DISTORTION\n" + surface;
}

class GuiSession : public OffscreenGraphicsTest {
 protected:
  void SetUp() override {
    OffscreenGraphicsTest::SetUp();
    if (HasFatalFailure()) return;
    io_clear_database(status);
    kyt_integrate_new_run();
    kyt_sequence_new_run();
    KYT_GUI_STATE = KytGuiState{};
    KYT_GUI_PD_VALUES = KytPowderRunValues{};
    KYT_GUI_CORRECTION_VALUES = KytCorrectionAnswers{};
    KYT_GUI_SAXS_VALUES = KytSaxsRunValues{};
    KYT_GUI_2DFIT_VALUES = Kyt2dFitRunValues{};
    KYT_GUI_NUSK_VALUES = KytNuskRunValues{};
    KYT_MACROS_STATE = KytMacrosState{};
    KYT_TRIANGLE_VALUES = KytTriangleValues{};
    KYT_PROJECTION_VALUES = KytProjectionValues{};
    KYT_1DTRANSFORM_VALUES = Kyt1DTransform{};
    KYT_KEYSTATE = KytKeyboardState{};
    kyt_set_services();
  }
  // Program arrays of XMAX x YMAX (with memory arrays when MEMORY, variance
  // arrays when VARIANCES).
  void arrays(int xmax, int ymax, bool memory = true, bool variances = false) {
    KYT_COM_ARRAYS = KytComArrays{};
    KYT_COM_ARRAYS.XMAXDAT = xmax;
    KYT_COM_ARRAYS.YMAXDAT = ymax;
    flags_.MEMORY_EXISTS = memory;
    flags_.VARIANCES_EXIST = variances;
    // As at start-up: the defined size is the whole arrays.
    KYT_COM_ARRAYS.current.XNUMDAT = xmax;
    KYT_COM_ARRAYS.current.YNUMDAT = ymax;
    KYT_ARRAYS(kMaxVecValues, kMaxVectors, memory, variances, false, 0, flags_.MASK_EXISTS,
               status);
    ASSERT_EQ(status, ST_GOOD());
    reserved_ = true;
  }
  void TearDown() override {
    int s = ST_GOOD();
    IO_CLOSE_INMACRO(s);
    IO_DBDB.STARTUP_MACRO_FAILED = false;
    IO_CONSOLE.terminal = terminal_;
    for (const auto& p : files_) std::filesystem::remove(p);
    s = ST_GOOD();
    if (reserved_)
      KYT_FREEARRAYS(flags_.MEMORY_EXISTS, flags_.VARIANCES_EXIST, flags_.MASK_EXISTS, false, 0,
                     s);
    OffscreenGraphicsTest::TearDown();
  }
  // Current data of NX x NY, value(x, y) = x + y, axes at the pixel
  // centres, ROI whole.
  void define_data(int nx, int ny) {
    KytComArrays& a = KYT_COM_ARRAYS;
    for (int y = 1; y <= ny; ++y)
      for (int x = 1; x <= nx; ++x) a.DATA[(y - 1) * a.XMAXDAT + (x - 1)] = float(x + y);
    for (int x = 0; x < a.XMAXDAT; ++x) a.XAXIS[x] = x + 0.5f;
    for (int y = 0; y < a.YMAXDAT; ++y) a.YAXIS[y] = y + 0.5f;
    a.current = DataExtent{nx, ny, 1, 1, nx, ny};
    data_.DEFINED = true;
    data_.TITLE = "Test image";
  }
  // A macro of LINES starts playing.
  void play(const std::vector<std::string>& lines) {
    files_.push_back(test_temp_path("gui" + std::to_string(files_.size())));
    std::ofstream out(files_.back());
    for (const auto& l : lines) out << l << '\n';
    out.close();
    std::string name = files_.back().string();
    if (IO_DBDB.MACRO_INPUT) IO_CLOSE_INMACRO(status);
    status = ST_GOOD();
    IO_OPEN_INMACRO(false, name, status);
    ASSERT_EQ(status, ST_GOOD());
  }
  // A macro of LINES starts playing as the run's start-up macro with no
  // one at a terminal: a failure that ends the macro then ends the menus,
  // as it ends the run.
  void play_startup(const std::vector<std::string>& lines) {
    play(lines);
    IO_UNITS.macro_in_startup = true;
    IO_CONSOLE.terminal = 0;
  }
  // LINES played as the start-up macro through MENU, up to an item that
  // will not run for want of something (the last line read): the macro ends
  // there, the run counts it (the line after it is never read), in the one
  // line of the macro's end, with no other error, status report or note
  // and the status left good; the status and the run's count are then made
  // good again for the next round.
  void play_to_refusal(const std::vector<std::string>& lines, const std::function<void()>& menu) {
    IO_DBDB.SCRIPT_FAILED = false;
    const std::size_t mark = console.output().size();
    play_startup(lines);
    menu();
    const std::string out = console.output().substr(std::min(mark, console.output().size()));
    expect_macro_ended_by_refusal(out, status, lines.back());
    // No status report or note follows the refused item (a menu's own note
    // on entry comes before it).
    const std::string refused = lines.size() > 1 ? lines[lines.size() - 2] : lines.back();
    const auto at = out.rfind("):" + refused);
    const std::string after = out.substr(at == std::string::npos ? 0 : at);
    EXPECT_EQ(after.find("STATUS"), std::string::npos) << refused << "\n" << out;
    EXPECT_EQ(after.find("NOTE:"), std::string::npos) << refused << "\n" << out;
    IO_CONSOLE.terminal = terminal_;
    status = ST_GOOD();
  }
  // LINES as a script's answers: under the command stream (STREAM), fed as
  // standard input, else played as the start-up macro (play_startup).
  void script(const std::vector<std::string>& lines, bool stream) {
    if (!stream) {
      play_startup(lines);
      return;
    }
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    console.feed(text);
    IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = true;
  }
  std::filesystem::path scratch(const std::string& what) {
    files_.push_back(test_temp_path(what));
    return files_.back();
  }
  // How many times TEXT was drawn.
  int drawn(const std::string& text) const {
    int n = 0;
    for (const auto& c : screen->calls())
      if (c.op == "text" && c.text == text) ++n;
    return n;
  }
  // The texts drawn that show TEXT, whole or with its middle left out.
  int drawn_showing(const std::string& text) const {
    int n = 0;
    for (const auto& c : screen->calls())
      if (c.op == "text" && text_shows(c.text, text)) ++n;
    return n;
  }
  bool wrote(const std::string& text) const {
    return console.output().find(text) != std::string::npos;
  }
  float key(const std::string& name) {
    float value = -1.0f;
    int retstat = 0;
    IO_INQ_RKEYVALUE(name, value, retstat, status);
    EXPECT_EQ(retstat, 0) << name;
    return value;
  }
  const DataExtent& roi() const { return KYT_COM_ARRAYS.current; }

  ProgramFlags flags_;
  DataExtent memory_extent_;
  DataDescriptor data_{KYT_COM_ARRAYS.current};
  DataDescriptor memory_{memory_extent_};
  ResultVectors vectors_;
  KytSession session_{flags_, data_, memory_, vectors_};
  bool reserved_ = false;
  int terminal_ = IO_CONSOLE.terminal;
  std::vector<std::filesystem::path> files_;
};
