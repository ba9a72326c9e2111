// Terminal menus: command matching.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_capture.h"
#include "io.h"

namespace {

const std::vector<std::string> kMenu = {"?", "EXIT", "INPUT DATA", "INPUT MACRO", "OUTPUT DATA"};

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

}  // namespace
