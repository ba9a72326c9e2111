// Items of the window's sub-menus that will not run for want of something
// (a model, data, results, the memory arrays, files): played from a macro,
// the refusal's warning and the macro's end, the line after it never read
// and the run counted as failed; chosen in the window, the warning and the
// menu goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "fio.h"
#include "gui_session.h"
#include "kyt_gui_xtal.h"

namespace {

constexpr const char* kNoParameters =
    "WARNING: No parameters; parameters must be input using \"INITIALISE\"";
constexpr const char* kEnded = kMacroEndedByRefusal;

class WindowRefusals : public GuiSession {
 protected:
  // The user clicks button ITEM of the menu drawn last.
  void click_item(const std::vector<std::string>& items, const std::string& item) {
    const GsDrawnMenu& m = GS_DRAWN_MENU;
    const auto k = std::find(items.begin(), items.end(), item) - items.begin();
    ASSERT_LT(k, static_cast<long>(items.size())) << item;
    const float x = 0.5f * (m.BUTTON_XMIN[k] + m.BUTTON_XMAX[k]);
    const float y = 0.5f * (m.BUTTON_YMIN[k] + m.BUTTON_YMAX[k]);
    const float side = static_cast<float>(std::max(screen->width(), screen->height()));
    screen->push_click(static_cast<int>(std::lround(x * side)),
                       static_cast<int>(std::lround(static_cast<float>(screen->height()) - y * side)));
  }
  // The result box's lines one after another, without their blanks (a
  // long line goes on under itself).
  std::string result_box() const {
    std::string text;
    for (const auto& c : screen->calls())
      if (c.op == "text" && c.text.starts_with(" ")) text += c.text;
    return without_blanks(text);
  }
  static std::string without_blanks(std::string text) {
    std::erase(text, ' ');
    return text;
  }
  int occurrences(const std::string& text) const {
    const std::string out = console.output();
    int n = 0;
    for (auto p = out.find(text); p != std::string::npos; p = out.find(text, p + 1)) ++n;
    return n;
  }
};

struct Refusal {
  const char* name;
  void (*menu)(KytSession&, int&);
  bool data, memory;    // data defined; memory arrays reserved
  const char* item;
  const char* warning;  // on the console, or in its box
  bool boxed;
  const std::vector<std::string>& (*items)();  // the menu's buttons
};

const Refusal kRefusals[] = {
    {"2-D FIT CONSTRAINTS before INITIALISE", KYT_GUI_2DFIT, true, true, "CONSTRAINTS",
     kNoParameters, false, kyt_gui_2dfit_items},
    {"NUSK CONSTRAINTS before INITIALISE", KYT_GUI_NUSK, true, true, "CONSTRAINTS",
     kNoParameters, false, kyt_gui_nusk_items},
    {"2-D FIT RESULTS before OPTIMISE", KYT_GUI_2DFIT, true, true, "RESULTS",
     "NO RESULTS DEFINE: USE \"OPTIMISE\"", true, nullptr},
    {"POWDER BEAM CENTRE without data", KYT_GUI_PD, false, true, "BEAM CENTRE",
     "DATA NEEDED, BUT NONE IS DEFINED", true, nullptr},
    {"POWDER CAKE without data", KYT_GUI_PD, false, true, "CAKE",
     "DATA NEEDED, BUT NONE IS DEFINED", true, nullptr},
    {"POWDER INTEGRATE without memory arrays", KYT_GUI_PD, true, false, "INTEGRATE",
     "MEMORY DOES NOT EXIST", true, nullptr},
    {"ON-LINE AUTO INPUT without files", KYT_GUI_XTALLOGRAPHY, false, true, "AUTO INPUT",
     "NO FILES DEFINED: USE \"INPUT\" TO SELECT A FILE", true, nullptr},
    {"ON-LINE NEXT FILE without a series", KYT_GUI_XTALLOGRAPHY, true, true, "NEXT FILE",
     "CAN'T INPUT ANOTHER FILE IN AN UNDEFINED SEQUENCE", true, nullptr},
    {"NUSK VECTORS without vectors", KYT_GUI_NUSK, true, true, "VECTORS",
     "No vectors have been defined", true, nullptr},
    {"SAXS 1-D TRANSFORMS over an image", KYT_GUI_SAXS, true, true, "1-D TRANSFORMS",
     "THE DATA IS NOT 1-D !", true, nullptr},
};

// Played: the warning, then the one line of the macro's end; the "?" after
// the refused item is never read as the next choice, and the run counts the
// failure.
TEST_F(WindowRefusals, APlayedRefusalEndsTheMacro) {
  for (const Refusal& r : kRefusals) {
    SCOPED_TRACE(r.name);
    arrays(20, 20, r.memory);
    if (r.data) define_data(20, 20);
    console.clear();
    screen->wipe();
    IO_DBDB.SCRIPT_FAILED = false;
    FIO_GUI_INPUT_STATE = FioGuiInputState{};  // no series input yet
    play_startup({r.item, "?", "O.K.", "EXIT"});
    r.menu(session_, status);
    const std::string out = console.output();
    // A box waits for no one: the terminal has its reason too, once.
    const std::string said = r.boxed ? std::string("WARNING: ") + r.warning : r.warning;
    if (r.boxed) {
      EXPECT_EQ(drawn(r.warning), 1);
    }
    EXPECT_EQ(occurrences(said), 1) << out;
    EXPECT_EQ(occurrences(kEnded), 1) << out;
    EXPECT_LT(out.find(said), out.find(kEnded)) << out;
    // The window's result box gives the reason with the macro's end.
    const std::string box = result_box();
    EXPECT_NE(box.find(without_blanks(said) + without_blanks(kEnded)), std::string::npos) << box;
    EXPECT_EQ(occurrences("ERROR:"), 1) << out;  // one line for the failure
    EXPECT_EQ(out.find("STATUS"), std::string::npos) << out;
    EXPECT_EQ(out.find("GRAPHICAL INPUT):?"), std::string::npos) << out;
    EXPECT_FALSE(IO_DBDB.MACRO_INPUT);
    EXPECT_TRUE(IO_DBDB.SCRIPT_FAILED);
    // The next round starts afresh.
    IO_DBDB.STARTUP_MACRO_FAILED = false;
    IO_CONSOLE.terminal = terminal_;
    status = ST_GOOD();
    int s = ST_GOOD();
    KYT_FREEARRAYS(flags_.MEMORY_EXISTS, flags_.VARIANCES_EXIST, flags_.MASK_EXISTS, false, 0, s);
    flags_.MASK_EXISTS = false;
    data_.DEFINED = false;
    KYT_GUI_2DFIT_VALUES = Kyt2dFitRunValues{};
    KYT_GUI_NUSK_VALUES = KytNuskRunValues{};
  }
  reserved_ = false;
}

// Under the command stream, which goes on at its next line, a refusal's box
// says it alone: no WARNING line of the box on the terminal, no error, and
// the stream's next line (EXIT) read as the menu's choice.
TEST_F(WindowRefusals, UnderTheCommandStreamTheBoxAloneSaysIt) {
  for (const Refusal& r : kRefusals) {
    if (!r.boxed) continue;
    SCOPED_TRACE(r.name);
    arrays(20, 20, r.memory);
    if (r.data) define_data(20, 20);
    console.clear();
    screen->wipe();
    FIO_GUI_INPUT_STATE = FioGuiInputState{};
    script({r.item, "EXIT"}, true);
    r.menu(session_, status);
    IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = false;
    const std::string out = console.output();
    EXPECT_EQ(status, ST_GOOD()) << out;
    EXPECT_EQ(drawn(r.warning), 1) << out;
    EXPECT_EQ(occurrences(r.warning), 0) << out;
    EXPECT_EQ(occurrences("ERROR:"), 0) << out;
    EXPECT_NE(out.find(":EXIT"), std::string::npos) << out;
    status = ST_GOOD();
    IO_DBDB.SCRIPT_FAILED = false;
    int s = ST_GOOD();
    KYT_FREEARRAYS(flags_.MEMORY_EXISTS, flags_.VARIANCES_EXIST, flags_.MASK_EXISTS, false, 0, s);
    flags_.MASK_EXISTS = false;
    data_.DEFINED = false;
  }
  reserved_ = false;
}

// Chosen in the window (no macro): the warning, the menu goes on to the
// EXIT clicked next, and nothing is counted.
TEST_F(WindowRefusals, ChosenInTheWindowTheMenuGoesOn) {
  for (const Refusal& r : kRefusals) {
    if (r.boxed) continue;  // a box waits for its O.K. clicked
    SCOPED_TRACE(r.name);
    arrays(20, 20, r.memory);
    if (r.data) define_data(20, 20);
    play({"EXIT"});  // draws the menu whose buttons are clicked
    r.menu(session_, status);
    ASSERT_EQ(status, ST_GOOD());
    console.clear();
    IO_DBDB.SCRIPT_FAILED = false;
    click_item(r.items(), r.item);
    click_item(r.items(), "EXIT");
    r.menu(session_, status);
    EXPECT_EQ(status, ST_GOOD()) << console.output();
    EXPECT_EQ(occurrences(r.warning), 1) << console.output();
    EXPECT_EQ(occurrences("ERROR:"), 0) << console.output();
    EXPECT_FALSE(IO_DBDB.SCRIPT_FAILED);
    int s = ST_GOOD();
    KYT_FREEARRAYS(flags_.MEMORY_EXISTS, flags_.VARIANCES_EXIST, flags_.MASK_EXISTS, false, 0, s);
    flags_.MASK_EXISTS = false;
    data_.DEFINED = false;
  }
  reserved_ = false;
}

}  // namespace
