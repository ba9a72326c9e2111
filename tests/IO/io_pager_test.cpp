// The text pager and its search.
#include <gtest/gtest.h>

#include "console_capture.h"
#include "io.h"

namespace {

// Runs IO_TEXT on numbered lines with scripted key presses and compares the console text, prompts
// included, with what a page length of 16 should give; then it tests IO_SEARCH_TOKEN directly. The
// second argument of ConsoleCapture makes the input count as a terminal, without which nothing is
// paged. The page length in IO_DBDB and the case switch in IO_PAGER outlive a single IO_TEXT call,
// so one call can change how the next behaves.
const std::string kPrompt80 = "---80%---(This is NOT more)--- <RETURN> = Next \"page\" --- ? = help ------:";

// Each line carries its own number, counted from 1 as the pager counts, so a wrong page shows up
// in the compared text.
std::vector<std::string> numbered(int n) {
  std::vector<std::string> text;
  for (int i = 1; i <= n; ++i) text.push_back("line " + std::to_string(i));
  return text;
}

// Lines FROM..TO of numbered(), each with its line end.
std::string lines(int from, int to) {
  std::string out;
  for (int i = from; i <= to; ++i) out += "line " + std::to_string(i) + "\n";
  return out;
}

std::string page_prompt(int percent) {
  // The number has at least two digits, so 5 is written as "05".
  std::string nn = percent < 10 ? "0" + std::to_string(percent) : std::to_string(percent);
  return "---" + nn + "%---(This is NOT more)--- <RETURN> = Next \"page\" --- ? = help ------:";
}

TEST(Pager, TwentyLinesPagedAtSixteen) {
  ConsoleCapture console("\n", true);
  int status = ST_GOOD();
  IO_TEXT(20, numbered(20), status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(console.output(), lines(1, 16) + kPrompt80 + " \n" + lines(17, 20));
}

TEST(Pager, ShortTextsAndNonTerminalInputAreWrittenThrough) {
  {  // one line over a page: written whole
    ConsoleCapture console("", true);
    int status = ST_GOOD();
    IO_TEXT(17, numbered(17), status);
    EXPECT_EQ(console.output(), lines(1, 17));
  }
  // Not a terminal, a played macro, the command stream: never pages, and
  // leaves the next command line where it is.
  for (int source = 0; source < 3; ++source) {
    // Source 0 is input that is no terminal, 1 a played macro and 2 the command stream, which has
    // the macro switch on as well. The last two run on a terminal, so it is the switches that stop
    // the paging.
    SCOPED_TRACE(source);
    ConsoleCapture console("NEXT COMMAND\n", source != 0);
    IO_DBDB.MACRO_INPUT = source >= 1;
    IO_DBDB.COMMAND_STREAM = source == 2;
    int status = ST_GOOD();
    IO_TEXT(40, numbered(40), status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(console.output(), lines(1, 40));
    // The switches go off first so that IO_READ takes its line from the console. Had the pager
    // asked for a key, it would have used up "NEXT COMMAND".
    IO_DBDB.MACRO_INPUT = IO_DBDB.COMMAND_STREAM = false;
    IO_READ(1, {">"}, status);
    EXPECT_EQ(io_trim(IO_DBINTERACTIVE), "NEXT COMMAND");
  }
}

TEST(Pager, MovesByKey) {
  // The output repeats each answer after the prompt, followed by a blank; cursor down shows just
  // the blank. The last page of 100 lines is 84 to 100, which is 17 lines: as with a short text, a
  // single line over the page is written along with it. Cursor down from page 1 to 16 gives 2 to
  // 17, so the prompt then says 17%.
  const struct {
    const char* keys;
    std::string output;
  } cases[] = {
      // A line number shows the page from that line.
      {"5\nq\n", lines(1, 16) + page_prompt(16) + "5 \n" + lines(5, 20) + page_prompt(20) + "q \n"},
      // Beyond the end: the last page, and the pager ends.
      {"500\n", lines(1, 16) + page_prompt(16) + "500 \n" + lines(84, 100)},
      {"e\n", lines(1, 16) + page_prompt(16) + "e \n" + lines(84, 100)},
      // Forward, back, start; cursor down moves one line.
      {"f\nb\nS\n\x1b[B\nQ\n", lines(1, 16) + page_prompt(16) + "f \n" + lines(17, 32) + page_prompt(32) + "b \n" +
                                   lines(1, 16) + page_prompt(16) + "S \n" + lines(1, 16) + page_prompt(16) +
                                   " \n" + lines(2, 17) + page_prompt(17) + "Q \n"},
      // The end of the input ends the pager.
      {"", lines(1, 16) + page_prompt(16)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    ConsoleCapture console(c.keys, true);
    int status = ST_GOOD();
    IO_TEXT(100, numbered(100), status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(console.output(), c.output);
  }
}

TEST(Pager, HelpKeyShowsTheKeysAndPromptsAgain) {
  ConsoleCapture console("?\nq\n", true);
  int status = ST_GOOD();
  IO_TEXT(40, numbered(40), status);
  const std::string help =
      "Upper of lower cases letters may be input:\n"
      "B = Backwards (Up) one \"page\"\n"
      "C = Case Sensitive searching, toggles between case sensitive searching or not\n"
      "D = Down (Forwards) one \"page\"\n"
      "E = End of text, go to end\n"
      "F = Forwards one \"page\" (default option)\n"
      "H = Help (this text, equivalent to \"?\")\n"
      "N = Number of lines per \"page\"\n"
      "    User is prompted for a number\n"
      "Q = Quit, exit OUTPUT\n"
      "S = Start of text, return to beginning\n"
      "U = Up (Backwards) one \"page\"\n"
      "> = Forward search (circular)\n"
      "< = Backwards search (circular)\n"
      "1, 2, 3, etc. A number followed by <RETURN> may\n"
      "  be used to go immediately to that line number.\n";
  EXPECT_EQ(console.output(), lines(1, 16) + page_prompt(40) + "? \n" + help + page_prompt(40) + "q \n");
}

TEST(Pager, PageLengthZeroStopsPagingForTheRestOfTheRun) {
  ConsoleCapture console("n\n0\n", true);
  int status = ST_GOOD();
  IO_TEXT(40, numbered(40), status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(IO_DBDB.PAGE_LINES, 0);
  EXPECT_EQ(console.output(), lines(1, 16) + page_prompt(40) + "n \n" +
                                  "NUMBER OF LINES OF TEXT PER \"PAGE\" (Range: 0 to 300) [16]:" + lines(1, 40));
  // Dropping the first call's output lets the next comparison show that the second call asks
  // nothing.
  console.clear();
  IO_TEXT(40, numbered(40), status);
  EXPECT_EQ(console.output(), lines(1, 40));
}

TEST(Pager, SearchShowsTheOccurrenceWithAMarker) {
  std::vector<std::string> text = numbered(60);
  text[19] = "the needle is here";
  // The keys are ">" for a forward search, the token, an empty answer that accepts the proposed
  // NO, and "q". "NEEDLE" finds "needle" because case is ignored unless switched on.
  ConsoleCapture console(">\nNEEDLE\n\nq\n", true);
  int status = ST_GOOD();
  IO_TEXT(60, text, status);
  EXPECT_EQ(status, ST_GOOD());
  // Lines up to the found one, the marker, and the prompt without a page.
  EXPECT_EQ(console.output(), lines(1, 16) + page_prompt(26) + "> \n" + "ENTER SEARCH TEXT:" + lines(6, 19) +
                                  "the needle is here\n" + "    ^\n" + "SEARCH NEXT OCCURENCE [NO]:" +
                                  page_prompt(58) + "q \n");
}

TEST(Pager, UserEscapeAtThePageLengthPromptEndsThePager) {
  // Two backslashes are the user escape. It ends the whole pager and not just the question, keeps
  // the old page length, and leaves the following line unread.
  ConsoleCapture console("n\n\\\\\nnever read\n", true);
  int status = ST_GOOD();
  IO_TEXT(40, numbered(40), status);
  EXPECT_EQ(status, kStatusUserEscape);
  EXPECT_EQ(IO_DBDB.PAGE_LINES, 16);
  std::string rest;
  std::getline(*IO_CONSOLE.in, rest);
  EXPECT_EQ(rest, "never read");
}

TEST(Pager, CaseToggleAndRepeatedBackwardSearch) {
  std::vector<std::string> text = numbered(60);
  text[19] = "ab ab";
  // Case-sensitive: "AB" is not there.  Back to ignoring case: searching
  // backwards finds the second "ab" of line 20, then the first.
  ConsoleCapture console("c\n<\nAB\nc\n<\nAB\ny\nn\nq\n", true);
  int status = ST_GOOD();
  IO_TEXT(60, text, status);
  EXPECT_EQ(status, ST_GOOD());
  const std::string out = console.output();
  const std::size_t not_found = out.find("TOKEN NOT FOUND\n");
  // The blanks before the marker tell the two hits apart: three for column 4, none for column 1.
  // Comparing the positions then proves the order in which they were found.
  const std::size_t second = out.find("ab ab\n   ^\n");
  const std::size_t first = out.find("ab ab\n^\n");
  EXPECT_NE(not_found, std::string::npos);
  EXPECT_NE(second, std::string::npos);
  EXPECT_NE(first, std::string::npos);
  EXPECT_LT(not_found, second);
  EXPECT_LT(second, first);
  // The switch is kept outside the call, so a single "c" would still be in force for the next
  // text.
  EXPECT_FALSE(IO_PAGER.CASE_SENSITIVE);
}

TEST(Pager, SearchNotFoundAndArgumentFault) {
  ConsoleCapture console("<\nabsent\nq\n", true);
  int status = ST_GOOD();
  IO_TEXT(40, numbered(40), status);
  // A failed search writes no page; the prompt returns with the percentage it had.
  EXPECT_NE(console.output().find("ENTER SEARCH TEXT:TOKEN NOT FOUND\n" + page_prompt(40) + "q \n"),
            std::string::npos);
  IO_TEXT(-1, numbered(1), status);
  EXPECT_EQ(status, kIoBase + 17);
}

TEST(SearchToken, FindsForwardsBackwardsAndRoundTheEnd) {
  const std::vector<std::string> text{"aab", "xab", "nothing", "AB at the end ab"};
  const struct {
    const char* token;
    int line, character;
    bool forwards, circular, case_sensitive, found;
    int found_line, found_char;
  } cases[] = {
      {"ab", 1, 1, true, false, false, true, 1, 2},
      {"AB", 2, 1, true, false, false, true, 2, 2},
      {"AB", 2, 1, true, false, true, true, 4, 1},
      {"AB", 2, 1, true, true, true, true, 4, 1},
      {"xab", 4, 5, true, false, false, false, 0, 0},
      {"xab", 4, 5, true, true, false, true, 2, 1},  // wraps to the first lines
      {"ab", 4, 5, true, true, true, true, 4, 15},
      {"ab", 4, 16, false, false, true, true, 4, 15},
      {"ab", 4, 15, false, false, true, true, 2, 2},
      {"ab", 4, 15, false, false, false, true, 4, 1},
      {"ab", 2, 2, false, true, false, true, 1, 2},  // the end of "ab" must lie at or before 2
      {"ab", 1, 1, false, true, true, true, 4, 15},  // backwards round the start
      {"", 3, 4, true, false, false, true, 3, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.token) + " from " + std::to_string(c.line) + "," + std::to_string(c.character));
    int status = ST_GOOD();
    // Starting from the opposite of the expected answer makes the check fail if the call leaves
    // found untouched.
    bool found = !c.found;
    int line = 0, character = 0;
    IO_SEARCH_TOKEN(4, 4, text, c.token, c.line, c.character, c.forwards, c.circular, c.case_sensitive, found, line,
                    character, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(found, c.found);
    // The position is compared only after a hit; the zeros in the table for a miss are
    // placeholders.
    if (c.found) {
      EXPECT_EQ(line, c.found_line);
      EXPECT_EQ(character, c.found_char);
    }
  }
}

TEST(SearchToken, ArgumentFaults) {
  const std::vector<std::string> text{"a", "b"};
  const struct {
    int max_text, num_text, start_line, code;
  } cases[] = {{2, 2, 0, 5}, {2, 2, 3, 5}, {0, 0, 1, 5}, {0, 1, 1, 1}, {1, 2, 1, 5}, {5, 5, 1, 5}};
  for (const auto& c : cases) {
    int status = ST_GOOD();
    bool found = false;
    int line = 0, character = 0;
    IO_SEARCH_TOKEN(c.max_text, c.num_text, text, "a", c.start_line, 1, true, true, false, found, line, character,
                    status);
    EXPECT_EQ(status, kIoBase + c.code);
  }
}

}  // namespace
