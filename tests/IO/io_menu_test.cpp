// Terminal menus: command matching, the question loop, operating-system
// lines and the recorded macro.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "console_capture.h"
#include "io.h"
#include "temp_file.h"

namespace {

const std::vector<std::string> kMenu = {"?", "EXIT", "INPUT DATA", "INPUT MACRO", "OUTPUT DATA"};

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

struct Match {
  std::string text;
  int result;
  std::string command;  // "-" when left as it was
};

void check_matches(const std::vector<std::string>& menu, const std::vector<Match>& cases) {
  ConsoleCapture console;
  for (const Match& m : cases) {
    SCOPED_TRACE(m.text);
    int status = ST_GOOD(), result = 99;
    std::string command = "-";
    IO_COMMAND(m.text, static_cast<int>(menu.size()), static_cast<int>(menu.size()), menu, result,
               command, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(result, m.result);
    EXPECT_EQ(command, m.command);
  }
}

TEST(MenuCommand, AbbreviationsInAnyCase) {
  check_matches(kMenu, {
                           {"in", -2, "INPUT DATA"},
                           {"input  d", 0, "INPUT DATA"},
                           {"INPUT,,\tD", 0, "INPUT DATA"},
                           {"input m", 0, "INPUT MACRO"},
                           {"e", 0, "EXIT"},
                           {"exit", 0, "EXIT"},
                           {"o", 0, "OUTPUT DATA"},
                           {"?", 0, "?"},
                           {"x", -1, "-"},
                           {"input data x", -1, "-"},
                           {"inputd", -1, "-"},
                       });
}

TEST(MenuCommand, ExactEntryWinsOverLongerOne) {
  check_matches({"EXIT ALL", "EXIT", "EXPAND"}, {
                                                    {"exit", 0, "EXIT"},
                                                    {"EXIT A", 0, "EXIT ALL"},
                                                    {"ex", -2, "EXIT ALL"},
                                                    {"exp", 0, "EXPAND"},
                                                });
}

TEST(MenuCommand, EntriesWithRunsOfBlanksMatchAsTyped) {
  // The entered text has its blanks collapsed; the entries are compared the
  // same way, so a recorded "-  1" plays back.
  check_matches({"EXIT", "-  1", "- 10", "-100", "+  1"}, {
                                                           {"-  1", 0, "-  1"},
                                                           {"- 1", 0, "-  1"},
                                                           {"- 10", 0, "- 10"},
                                                           {"+  1", 0, "+  1"},
                                                           {"-", -2, "-  1"},
                                                       });
}

TEST(MenuCommand, RightJustifiedEntriesAreTypedWithoutTheirBlanks) {
  // Form buttons numbered "  3", " 14": the recorded answer is replayed
  // as "3", "14".
  const std::vector<std::string> menu = {"  1", "  3", " 14", "O.K."};
  for (const auto& [text, chosen] : {std::pair{"3", "  3"}, std::pair{"14", " 14"}}) {
    int result = 9, status = ST_GOOD();
    std::string command;
    IO_COMMAND(text, 4, 4, menu, result, command, status);
    EXPECT_EQ(result, 0) << text;
    EXPECT_EQ(command, chosen) << text;
  }
}

TEST(MenuCommand, MixedCaseEntriesComeBackAsTheListHoldsThem) {
  // A played-back macro holds the choice upper-cased; the caller compares
  // the result with its own item text.
  check_matches({"CANCEL", "ALUMINA (Al2O3)", "Al", "?"}, {
                                                             {"ALUMINA (AL2O3)", 0, "ALUMINA (Al2O3)"},
                                                             {"alumina (al2o3)", 0, "ALUMINA (Al2O3)"},
                                                             {"alum", 0, "ALUMINA (Al2O3)"},
                                                             {"AL", 0, "Al"},
                                                             {"a", -2, "ALUMINA (Al2O3)"},
                                                         });
}

TEST(MenuCommand, OnlyTheFirstTenWordsCount) {
  check_matches({"A B C D E F G H I J X"}, {{"a b c d e f g h i j k", 0, "A B C D E F G H I J X"},
                                            {"a b c d e f g h i k", -1, "-"}});
}

TEST(MenuCommand, EmptyTextAndBadArguments) {
  ConsoleCapture console;
  int status = ST_GOOD(), result = 99;
  std::string command = "KEEP";
  IO_COMMAND("  ,  ", 5, 5, kMenu, result, command, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(result, -1);
  EXPECT_EQ(command, "KEEP");
  EXPECT_EQ(console.output(), "ERROR: Null command entered\n");

  IO_COMMAND("e", 0, 0, kMenu, result, command, status);
  EXPECT_EQ(status, kIoBase + 1);
  for (int num : {0, 6}) {
    status = ST_GOOD();
    IO_COMMAND("e", 5, num, kMenu, result, command, status);
    EXPECT_EQ(status, kIoBase + 5);
  }
  EXPECT_NE(ST_DBPOSITION.position.find("IO_COMMAND"), std::string::npos);
}

// Asks the menu once (the console must be captured) and returns the command.
std::string ask(bool has_default, std::string command, const std::vector<std::string>& menu,
                int& status) {
  status = ST_GOOD();
  IO_MENU(has_default, "ENTER COMMAND", 1, {"Help on the menu"}, 1, {"Enter a command"},
          static_cast<int>(menu.size()), static_cast<int>(menu.size()), menu, command, status);
  return command;
}

TEST(Menu, AmbiguousAnswerWarnsAndAsksAgain) {
  ConsoleCapture console("in\ninput  d\n");
  int status = 0;
  EXPECT_EQ(ask(true, "EXIT", kMenu, status), "INPUT DATA");
  EXPECT_EQ(status, ST_GOOD());
  const std::string out = console.output();
  EXPECT_TRUE(contains(out, "WARNING: Entered command is ambiguous. Please enter more letters.\n"));
  // The first matching entry becomes the proposal of the next question.
  EXPECT_TRUE(contains(out, "[INPUT DATA]"));
}

TEST(Menu, DefaultEmptyAnswerAndHelp) {
  {
    ConsoleCapture console("\n");
    int status = 0;
    EXPECT_EQ(ask(true, "OUTPUT DATA", kMenu, status), "OUTPUT DATA");
    EXPECT_EQ(status, ST_GOOD());
  }
  {  // "?" is a command of this menu
    ConsoleCapture console("?\n");
    int status = 0;
    EXPECT_EQ(ask(false, "", kMenu, status), "?");
    EXPECT_EQ(status, ST_GOOD());
  }
  {  // without one, "?" shows the help lines and asks again
    ConsoleCapture console("?\ne\n");
    int status = 0;
    EXPECT_EQ(ask(false, "", {"EXIT", "LIST"}, status), "EXIT");
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_TRUE(contains(console.output(), "Help on the menu\n"));
  }
}

TEST(Menu, UnmatchedAndEmptyAnswersWarn) {
  ConsoleCapture console("\n$\nzz\nexit\n");
  int status = 0;
  EXPECT_EQ(ask(false, "", kMenu, status), "EXIT");
  EXPECT_EQ(status, ST_GOOD());
  const std::string out = console.output();
  const std::string warning =
      "WARNING: Entered text does not correspond to any of the available choices.\n"
      "Please enter a command from the menu.\n";
  EXPECT_TRUE(contains(out, "ERROR: Null command entered\n" + warning));
  std::size_t count = 0;
  for (std::size_t at = out.find(warning); at != std::string::npos; at = out.find(warning, at + 1))
    ++count;
  EXPECT_EQ(count, 3u);  // the empty answer, "$" alone and "zz"
}

// An answer from a script that is no choice of the menu, none or more than
// one (ambiguous), counts against the run; typed at the keyboard it is only
// asked again.
TEST(Menu, UnknownAnswersFromAScriptCount) {
  struct Case {
    bool script;
    const char* first;
    bool counted;
  };
  for (const Case& c : {Case{true, "OUTPUT DTA", true}, Case{false, "OUTPUT DTA", false},
                        Case{true, "IN", true}, Case{false, "IN", false}, Case{true, "EXIT", false}}) {
    SCOPED_TRACE(c.first);
    ConsoleCapture console(std::string(c.first) + "\nEXIT\n");
    IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = c.script;
    int status = 0;
    ask(false, "", kMenu, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(IO_DBDB.SCRIPT_FAILED, c.counted);
  }
}

// A script's line that is none of the choices of a list question inside a
// command is named with the question in one line, counted, and the
// question asked again (the next line answers it); at a menu's prompt for
// its next command, and typed, the menu's own warning stays.  A right
// answer is taken without a word.
TEST(Menu, AScriptsLineOfNoChoiceAtAQuestionIsNamedWithIt) {
  const std::string menu_warning = "WARNING: Entered text does not correspond to any of the available choices.";
  struct Case {
    bool script, reads_command;
    const char* first;
    std::string said;  // empty: nothing said
  };
  const Case cases[] = {
      {true, false, "OUTPUT DTA",
       "WARNING: Value \"OUTPUT DTA\" refused for ENTER COMMAND (no such choice): the question is asked again"},
      {true, false, "IN",
       "WARNING: Value \"IN\" refused for ENTER COMMAND (it begins more than one of the choices): the "
       "question is asked again"},
      {true, false, "output d", ""},
      {true, true, "OUTPUT DTA", menu_warning},
      {false, false, "OUTPUT DTA", menu_warning},
      // A script's empty line: one line, no "Null command" beside the
      // question's refusal, nor the menu's warning beside "Null command".
      {true, false, "",
       "WARNING: An empty line refused for ENTER COMMAND (no such choice): the question is asked again"},
      {true, true, "", "ERROR: Null command entered"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + (c.script ? " (script)" : " (typed)") +
                 (c.reads_command ? " at a menu's prompt" : ""));
    ConsoleCapture console(std::string(c.first) + "\nEXIT\n");
    IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = c.script;
    int status = 0;
    std::string chosen;
    {
      std::optional<IoMenuReadsCommand> reads_command;
      if (c.reads_command) reads_command.emplace();
      chosen = ask(false, "", kMenu, status);
    }
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(chosen, c.said.empty() ? "OUTPUT DATA" : "EXIT");
    const std::string out = console.output();
    EXPECT_EQ(IO_DBDB.SCRIPT_FAILED, c.script && !c.said.empty());
    if (c.said.empty()) {
      EXPECT_FALSE(contains(out, "WARNING")) << out;
    } else {
      EXPECT_TRUE(contains(out, c.said + "\n")) << out;
      // One line: the menu's warning only where it is the line.
      EXPECT_EQ(contains(out, menu_warning), c.said == menu_warning) << out;
      EXPECT_EQ(contains(out, "Null command"), c.said.starts_with("ERROR: Null")) << out;
    }
    IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = false;
    IO_DBDB.SCRIPT_FAILED = false;
  }
}

TEST(Menu, DollarLineGoesToTheOperatingSystem) {
  const auto marker = test_temp_path("menu_system");
  std::filesystem::remove(marker);
  ConsoleCapture console("$touch " + marker.string() + "\n");
  int status = 0;
  EXPECT_EQ(ask(true, "EXIT", kMenu, status), "null");
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_TRUE(contains(console.output(), "INFO: Sending the command to the operating system\n"));
  EXPECT_TRUE(std::filesystem::exists(marker));
  std::filesystem::remove(marker);
}

TEST(Menu, UserEscapeReturnsTheProposal) {
  ConsoleCapture console("\\\\\n");
  int status = 0;
  EXPECT_EQ(ask(true, "EXIT", kMenu, status), "EXIT");
  EXPECT_EQ(status, kStatusUserEscape);
}

TEST(Menu, BadArgumentsAskNothing) {
  ConsoleCapture console("exit\n");
  int status = 0;
  std::string command = "EXIT";
  for (auto [max, num, code] : {std::tuple{0, 0, 1}, {5, 0, 5}, {5, 6, 5}}) {
    status = ST_GOOD();
    IO_MENU(true, "ENTER COMMAND", 1, {"h"}, 1, {"e"}, max, num, kMenu, command, status);
    EXPECT_EQ(status, kIoBase + code);
  }
  EXPECT_EQ(console.output(), "");
}

TEST(Menu, RecordedMacroHoldsTheFullCommand) {
  const auto macro = test_temp_path("menu.mac");
  ConsoleCapture console("input d\ninput     macro\n");
  IO_UNITS.macro_out.open(macro, std::ios::out | std::ios::trunc);
  ASSERT_TRUE(IO_UNITS.macro_out.is_open());
  IO_DBDB.MACRO_RECORDING = true;
  int status = 0;
  EXPECT_EQ(ask(true, "EXIT", kMenu, status), "INPUT DATA");
  EXPECT_EQ(ask(true, "EXIT", kMenu, status), "INPUT MACRO");
  EXPECT_EQ(status, ST_GOOD());
  IO_DBDB.MACRO_RECORDING = false;
  IO_UNITS.macro_out.close();
  EXPECT_EQ(read_file(macro), "INPUT DATA\nINPUT MACRO\n");
  std::filesystem::remove(macro);
}

}  // namespace
