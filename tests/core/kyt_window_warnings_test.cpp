// Every warning and error line written while a command chosen in a window
// menu runs reaches the window as well as the terminal: a table over the
// items that write one, played from macros on the off-screen window.  A
// line of a command typed at the keyboard prompt stays on the terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../geometry/calibrant_image.h"
#include "gui_session.h"

namespace {

class WindowWarnings : public GuiSession {
 protected:
  // The image of 40 x 30 that every item works on.
  void image() {
    arrays(40, 30);
    define_data(40, 30);
  }
  // Lines of the terminal that hold TEXT.
  int on_terminal(const std::string& text) const {
    int n = 0;
    std::size_t at = 0;
    const std::string& out = console.output();
    while ((at = out.find(text, at)) != std::string::npos) {
      ++n;
      at += text.size();
    }
    return n;
  }
  // Lines of the result box (each shown after a blank) that hold TEXT.
  int in_window(const std::string& text) const {
    int n = 0;
    for (const auto& c : screen->calls())
      if (c.op == "text" && c.text.starts_with(" ") && c.text.find(text) != std::string::npos)
        ++n;
    return n;
  }
};

struct Writer {
  const char* name;
  std::function<std::vector<std::string>(WindowWarnings&)> macro;  // for the powder menu
  std::vector<std::string> lines;  // what must reach both, each once (a part of the line)
  // Lines a warning box showed: drawn once in all, not again in the result box.
  std::vector<std::string> boxed = {};
};

TEST_F(WindowWarnings, EveryWarningOfAWindowCommandReachesTheWindowOnce) {
  image();
  const std::string nowhere = (std::filesystem::temp_directory_path() / "kytro_no_such_dir").string();
  const std::vector<Writer> writers = {
      {"dark current of the form's default name not read",
       [](WindowWarnings&) {
         return std::vector<std::string>{"CORRECTION", "DARK CURRENT", "YES", "O.K."};
       },
       {"WARNING: Error in opening file: dark_current.bin: No such file or directory",
        "WARNING: The dark current correction was not applied and is turned off"}},
      {"flat field not read",
       [&](WindowWarnings&) {
         return std::vector<std::string>{"CORRECTION", "FLAT-FIELD", "YES",
                                         "FF FILE",    nowhere + "/ff.kyt", "O.K."};
       },
       {"WARNING: Error in opening file: " + nowhere + "/ff.kyt",
        "WARNING: The flat-field correction was not applied and is turned off"}},
      {"distortion spline not read",
       [&](WindowWarnings&) {
         return std::vector<std::string>{"CORRECTION", "SPATIAL DIS.", "YES",
                                         "SD FILE",    nowhere + "/sd.spline", "O.K."};
       },
       {"WARNING: Error in opening file: " + nowhere + "/sd.spline"}},
      {"mask file not read",
       [&](WindowWarnings&) {
         return std::vector<std::string>{"MASK", "LOAD MASK", nowhere + "/m.msk"};
       },
       {"WARNING: Error in opening file: " + nowhere + "/m.msk"}},
      {"calibrant file not read",
       [&](WindowWarnings&) {
         return std::vector<std::string>{"CALIBRANT", "USER DEFINED", nowhere + "/c.Ds"};
       },
       {"WARNING: Error in opening file: " + nowhere + "/c.Ds"}},
      {"beam centre far outside the image",
       [](WindowWarnings&) {
         int retstat = 0, s = ST_GOOD();
         IO_SET_RKEYVALUE("X_BEAM_CENTRE", 20.0f, retstat, s);
         IO_SET_RKEYVALUE("Y_BEAM_CENTRE", 1.0e30f, retstat, s);
         return std::vector<std::string>{"INTEGRATE", "O.K.", "O.K."};
       },
       {"lies far outside the image"}},
      {"output to a folder that does not exist",
       [&](WindowWarnings&) {
         return std::vector<std::string>{"OUTPUT", "KYTRO FORMAT", "NO", nowhere + "/o.kyt"};
       },
       {"WARNING: Error in opening file " + nowhere + "/o.kyt: No such file or directory"}},
      {"output written",
       [&](WindowWarnings&) {
         return std::vector<std::string>{"OUTPUT", "KYTRO FORMAT", "NO",
                                         scratch("written.kyt").string()};
       },
       {"INFO: Output in KYTRO FORMAT written to "}},
      // Last: its image replaces the 40 x 30 one.
      {"calibration whose form distance is far from what the first ring implies",
       [&](WindowWarnings&) {
         const auto [g, rings] = silicon_at_150mm();
         const std::vector<float> image = calibrant_image(g, rings);
         int s = ST_GOOD();
         KYT_FREEARRAYS(true, false, flags_.MASK_EXISTS, false, 0, s);
         arrays(400, 400);
         define_data(400, 400);
         std::copy(image.begin(), image.end(), KYT_COM_ARRAYS.DATA);
         data_.X_PIXEL_SIZE = data_.Y_PIXEL_SIZE = static_cast<float>(g.pixel);
         kyt_calibrant_new_run();
         int retstat = 0;
         IO_SET_RKEYVALUE("X_BEAM_CENTRE", 190.0f, retstat, s);
         IO_SET_RKEYVALUE("Y_BEAM_CENTRE", 210.0f, retstat, s);
         IO_SET_RKEYVALUE("WAVELENGTH", 0.7e-10f, retstat, s);
         std::vector<std::string> macro = {"CALIBRANT", "SILICON",           "DISTANCE",
                                           "100",       "REFINE WAVELENGTH", "NO",
                                           "O.K."};
         const std::vector<std::string> clicks = calibrant_click_answers(g, rings.d[0]);
         macro.insert(macro.end(), clicks.begin(), clicks.end());
         return macro;
       },
       {"WARNING: The calculated sample to detector distance (given the initial",
        "estimate of the wavelength)  is  too different from  the user",
        "estimate of  the distance.  Please check the initial values",
        "of  both the distance and the wavelength and alter them using",
        "the graphical entry form. Also check that you are using the", "correct ring."},
       {"The pixel sizes are also a likely cause; the sizes used are",
        "X = 200.000 microns, Y = 200.000 microns."}},
  };
  for (const Writer& w : writers) {
    SCOPED_TRACE(w.name);
    io_clear_database(status);
    KYT_GUI_CORRECTION_VALUES = KytCorrectionAnswers{};
    console.clear();
    screen->wipe();
    const std::vector<std::string> macro = w.macro(*this);
    play_startup(macro);
    KYT_GUI_PD(session_, status);
    status = ST_GOOD();
    for (const std::string& line : w.lines) {
      EXPECT_EQ(on_terminal(line), 1) << line << "\n" << console.output();
      EXPECT_EQ(in_window(line), 1) << line << "\n" << console.output();
    }
    for (const std::string& line : w.boxed) {
      EXPECT_EQ(on_terminal(line), 1) << line;
      int count = 0;
      for (const auto& c : screen->calls())
        count += c.op == "text" && c.text.find(line) != std::string::npos;
      EXPECT_EQ(count, 1) << line;
    }
    int s = ST_GOOD();
    IO_CLOSE_INMACRO(s);
    IO_DBDB.STARTUP_MACRO_FAILED = false;
  }
}

// The result box stands clear of the picture's title: the scan that
// INTEGRATE draws after a warning keeps its title in view.
TEST_F(WindowWarnings, TheResultBoxLeavesTheTitleInView) {
  image();
  int retstat = 0;
  IO_SET_RKEYVALUE("X_BEAM_CENTRE", 20.0f, retstat, status);
  IO_SET_RKEYVALUE("Y_BEAM_CENTRE", 1.0e30f, retstat, status);
  play_startup({"INTEGRATE", "O.K.", "O.K."});
  KYT_GUI_PD(session_, status);
  status = ST_GOOD();
  const auto& c = screen->calls();
  int title = -1, box = -1;
  for (std::size_t i = 0; i < c.size(); ++i) {
    if (c[i].op == "text" && c[i].text == "Test image: 2-theta Scan") title = static_cast<int>(i);
    if (c[i].op == "text" && c[i].text.find("lies far outside the image") != std::string::npos &&
        c[i].text.starts_with(" "))
      box = static_cast<int>(i);
  }
  ASSERT_GE(title, 0) << console.output();
  ASSERT_GT(box, title);
  // The box's white rectangle is the last area filled before its lines.
  int fill = box;
  while (fill >= 0 && c[static_cast<std::size_t>(fill)].op != "fill_polygon") --fill;
  ASSERT_GT(fill, title);
  int box_top = screen->height();
  for (const OvPoint& p : c[static_cast<std::size_t>(fill)].points) box_top = std::min(box_top, p.y);
  const OvDeviceCall& t = c[static_cast<std::size_t>(title)];
  ASSERT_FALSE(t.points.empty());
  // Device rows grow downwards; the title's letters stand above its base.
  EXPECT_GT(box_top, t.points.front().y + t.width) << "box top " << box_top;
}

// A command typed at the keyboard prompt (entered from the window's main
// menu) writes its warning on the terminal alone: back at the main menu the
// window does not show it.
TEST_F(WindowWarnings, AKeyboardCommandsWarningStaysOnTheTerminal) {
  image();
  KYT_COM_ARRAYS.current = DataExtent{40, 30, 1, 1, 40, 1};
  const std::string line = "WARNING: The reference and scaling point coordinates must differ;";
  play({"KEYBOARD INTERFACE", "1-D INTERPOLATION", "1", "1", "1.1", "EXIT", "EXIT MENU"});
  KYT_GUI(false, session_, status);
  EXPECT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_EQ(on_terminal(line), 1) << console.output();
  EXPECT_EQ(on_terminal("the data are unchanged"), 1) << console.output();
  EXPECT_EQ(in_window("coordinates must differ"), 0);
  EXPECT_EQ(in_window("the data are unchanged"), 0);
}

}  // namespace
