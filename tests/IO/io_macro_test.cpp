// Macro recording (with its pending last line) and macro playback.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "console_capture.h"
#include "io.h"

namespace fs = std::filesystem;

namespace {

fs::path temp_path(const std::string& name) {
  return fs::temp_directory_path() / ("kytro_mac_" + std::to_string(::getpid()) + "_" + name);
}

std::string read_file(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(MacroOutStream, LastLineWaitsAndOnlyItCanBeTakenBack) {
  const fs::path file = temp_path("pending.mac");
  MacroOutStream& out = IO_UNITS.macro_out;
  out.discard();
  out.open(file);
  ASSERT_TRUE(out.is_open());
  out << "header\n";
  out.commit();
  out << "first\n" << "second\n";
  out.flush();
  EXPECT_EQ(read_file(file), "header\nfirst\n");  // "second" still pending
  out.step_back();
  out.step_back();  // nothing pending: "first" stays
  out << "replaced\n";
  int status = ST_GOOD();
  IO_WRITENA_FILE(41, "partial", status);  // a line without its end yet
  out.close();
  EXPECT_FALSE(out.is_open());
  EXPECT_EQ(read_file(file), "header\nfirst\nreplaced\npartial");
  fs::remove(file);
}

// Reads one whole input line from the dialogue (no translation).
std::string input_line(const char* prompt, int& status) {
  int nchars = 0;
  std::string line;
  IO_INPUT_LINE(false, 1, {prompt}, nchars, line, status);
  return line;
}

TEST(MacroRecording, HeaderAnswersAndEndLineInPlaceOfTheStopCommand) {
  ConsoleCapture console("5\n\nhello\nSTOP MACRO\n");
  const fs::path file = temp_path("record.mac");
  std::string name = file.string();
  int status = ST_GOOD();
  IO_OPEN_OUTMACRO(false, false, name, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_TRUE(IO_DBDB.MACRO_RECORDING);
  for (const char* prompt : {"COUNT", "EMPTY", "TEXT", "COMMAND"}) input_line(prompt, status);
  ASSERT_EQ(status, ST_GOOD());
  IO_CLOSE_OUTMACRO(status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_FALSE(IO_DBDB.MACRO_RECORDING);
  EXPECT_FALSE(IO_UNITS.macro_out.is_open());
  EXPECT_EQ(read_file(file),
            "%!*\\ BEGINNING OF IO MACRO FILE\n%!*\\\n%!*\\ This is a comment line\n%!*\\\n"
            "5\n\nhello\n%!*\\ END OF IO MACRO FILE\n");
  IO_CLOSE_OUTMACRO(status);  // not recording: nothing
  EXPECT_EQ(status, ST_GOOD());
  fs::remove(file);
}

TEST(MacroRecording, OpeningFaultsAndAnEmptyRecording) {
  ConsoleCapture console;
  const fs::path file = temp_path("gui.mac");
  std::string name = file.string();
  int status = ST_GOOD();
  IO_OPEN_OUTMACRO(true, false, name, status);
  ASSERT_EQ(status, ST_GOOD());
  const fs::path other = temp_path("other.mac");
  std::string other_name = other.string();
  IO_OPEN_OUTMACRO(false, false, other_name, status);  // already recording
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_NE(console.output().find("WARNING: Output macro file is already open, use \"STOP MACRO\" "
                                  "to close\n         the file so that a new macro may be defined.\n"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(other));
  IO_CLOSE_OUTMACRO(status);  // nothing recorded: the header stays whole
  EXPECT_EQ(read_file(file),
            "%!*\\ BEGINNING OF GUI MACRO FILE\n%!*\\\n%!*\\ This is a comment line\n%!*\\\n"
            "%!*\\ END OF IO MACRO FILE\n");
  fs::remove(file);

  std::string blank = "  ";
  IO_OPEN_OUTMACRO(false, false, blank, status);
  EXPECT_EQ(status, kIoBase + 33);
  status = ST_GOOD();
  std::string bad = temp_path("no/such/dir/x.mac").string();
  IO_OPEN_OUTMACRO(false, false, bad, status);
  EXPECT_EQ(status, kIoBase + kCodeFileOpen);
  EXPECT_FALSE(IO_DBDB.MACRO_RECORDING);
}

}  // namespace
