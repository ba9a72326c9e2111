// QUESTION under the command stream: the question's answer is the stream's
// next line, shown after its prompt as every line of the stream is, and
// the stream stays the script it is.
#include <gtest/gtest.h>

#include <string>

#include "console_capture.h"
#include "kyt.h"
#include "variable_probe.h"

namespace {

TEST(QuestionStream, TheAnswerIsReadAndShownAsTheStreamsLine) {
  ConsoleCapture console(
      "INTEGER VALUE\nHow many\nNO\nYES\n4\nYES\n1\n10\nHelp line\n\\\\\nCOUNT\n7\nNEXT\n");
  io_variables_clear();
  IO_DBDB.MACRO_INPUT = IO_DBDB.COMMAND_STREAM = true;
  int status = ST_GOOD();
  KYT_QUESTION(1, 1, 1, 1, 1, 1, nullptr, nullptr, nullptr, "", "", "", "", status);
  const bool macro_input = IO_DBDB.MACRO_INPUT;
  IO_DBDB.MACRO_INPUT = IO_DBDB.COMMAND_STREAM = false;
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_TRUE(macro_input);
  EXPECT_EQ(inquire_variable("COUNT").ivalue, 7);
  const std::string out = console.output();
  EXPECT_NE(out.find("How many (Range: 1 to 10) [4]:7\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("NEXT"), std::string::npos) << out;  // left for the next command
  io_variables_clear();
}

}  // namespace
