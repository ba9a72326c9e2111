// A sequence whose pass macro runs out at a question of a window command:
// every kind of question ends the sequence in its one line, with no status
// report and no RESET question, and the menu then waits for the user.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "gui_session.h"
#include "kyt_gui_image_processing.h"

namespace {

class SequenceEnds : public GuiSession {
 protected:
  void SetUp() override {
    GuiSession::SetUp();
    if (HasFatalFailure()) return;
    arrays(30, 20);
    define_data(30, 20);
  }
  void TearDown() override {
    IO_DBDB.SEQUENCE_RUNNING = false;
    IO_DBDB.SCRIPT_FAILED = false;
    GuiSession::TearDown();
  }
  // The user clicks the first button (EXIT) of the menu drawn last.
  void click_exit() {
    const GsDrawnMenu& m = GS_DRAWN_MENU;
    const float x = 0.5f * (m.BUTTON_XMIN[0] + m.BUTTON_XMAX[0]);
    const float y = 0.5f * (m.BUTTON_YMIN[0] + m.BUTTON_YMAX[0]);
    const float side = static_cast<float>(std::max(screen->width(), screen->height()));
    screen->push_click(static_cast<int>(std::lround(x * side)),
                       static_cast<int>(std::lround(static_cast<float>(screen->height()) - y * side)));
  }
};

using Menu = std::function<void(KytSession&, int&)>;

void image_processing(KytSession& s, int& status) { KYT_GUI_IP(s, status); }
void maths(KytSession& s, int& status) { KYT_GUI_MATHS(s.flags, s.data, s.memory, status); }
void powder_diffraction(KytSession& s, int& status) { KYT_GUI_PD(s, status); }

TEST_F(SequenceEnds, EveryKindOfWindowQuestionEndsTheSequenceInOneLine) {
  const std::string in_command =
      "ERROR: The macro ended before the command was complete. Sequence terminated.";
  const std::string at_menu =
      "ERROR: The macro ended outside the menu that runs the sequence. Sequence terminated.";
  const struct {
    const char* question;
    Menu menu;
    std::vector<std::string> pass;  // the pass macro's lines
    const std::string& said;
  } kCases[] = {
      {"a click count (ZOOM IN)", image_processing, {"ZOOM IN"}, in_command},
      {"a click's X (ZOOM IN)", image_processing, {"ZOOM IN", "2"}, in_command},
      {"a click's Y (ZOOM IN)", image_processing, {"ZOOM IN", "2", "10"}, in_command},
      {"a value (SCALAR +)", maths, {"SCALAR +"}, in_command},
      {"a file name (INPUT)", powder_diffraction, {"INPUT"}, in_command},
      {"a form's field name (INTEGRATE)", powder_diffraction, {"INTEGRATE"}, in_command},
      {"a form's value (INTEGRATE's WAVELENGTH)", powder_diffraction, {"INTEGRATE", "WAVELENGTH"},
       in_command},
      {"a yes/no question (OUTPUT's USE)", powder_diffraction, {"OUTPUT", "KYTRO FORMAT"},
       in_command},
      {"a help box (?'s ENTER COMMAND)", maths, {"?"}, in_command},
      // "?" gives the help and asks again: the pass runs out at the question.
      {"a value after its help", maths, {"SCALAR +", "?"}, in_command},
      {"a yes/no question after its help", powder_diffraction, {"OUTPUT", "KYTRO FORMAT", "?"},
       in_command},
      {"a form's field name after its help", powder_diffraction, {"INTEGRATE", "?"}, in_command},
      {"a form's value after its help", powder_diffraction, {"INTEGRATE", "WAVELENGTH", "?"},
       in_command},
      // A command answered whole: the pass runs out at the menu's prompt.
      {"none: SCALAR + answered", maths, {"SCALAR +", "1.5"}, at_menu},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.question);
    // The menu is drawn once, so that the user's click can find its EXIT.
    play({"EXIT"});
    c.menu(session_, status);
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    console.clear();
    const float before = KYT_COM_ARRAYS.DATA[0];
    IO_DBDB.SEQUENCE_RUNNING = true;
    IO_DBDB.SCRIPT_FAILED = false;
    play(c.pass);
    click_exit();
    c.menu(session_, status);
    EXPECT_EQ(status, ST_GOOD());
    const std::string out = console.output();
    EXPECT_NE(out.find(c.said + "\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("Sequence terminated"), out.rfind("Sequence terminated")) << out;
    for (const char* never : {"STATUS", "Unknown module", "Undefined error", "RESET", "form widget"})
      EXPECT_EQ(out.find(never), std::string::npos) << never << "\n" << out;
    EXPECT_FALSE(IO_DBDB.SEQUENCE_RUNNING);
    EXPECT_FALSE(IO_DBDB.MACRO_INPUT);
    EXPECT_TRUE(IO_DBDB.SCRIPT_FAILED);
    EXPECT_FLOAT_EQ(KYT_COM_ARRAYS.DATA[0], before + (&c.said == &at_menu ? 1.5f : 0.0f));
  }
}

}  // namespace
