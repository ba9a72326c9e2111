// Files named to be read that could not be read: one line naming the file
// and why; under a script counted, and a played macro ended as at every
// failed command of a script.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "console_capture.h"
#include "io.h"
#include "io_unread.h"
#include "temp_file.h"

namespace fs = std::filesystem;

namespace {

enum class Road { kKeyboard, kCommandStream, kStartUpMacro };

TEST(FileNotRead, OneLineNamesTheFileAndItIsCountedAndEndsAMacroOnlyUnderAScript) {
  const std::string missing = test_temp_path("unread_missing.msk").string();
  const std::string folder = fs::temp_directory_path().string();
  struct Case {
    std::string file;
    std::string reason;
    std::string line;
  };
  const Case cases[] = {
      {missing, "", "WARNING: Error in opening file: " + missing + ": No such file or directory"},
      {folder, "", "WARNING: Error in opening file: " + folder + ": Is a directory"},
      {std::string(300, 'n'), "",
       "WARNING: Error in opening file: " + std::string(300, 'n') +
           ": the name cannot be translated into a path"},
      {"notes.txt", "it is not a mask file",
       "WARNING: The file notes.txt could not be read: it is not a mask file"},
      // A folder whose reader made something of the stream opened on it.
      {folder, "it is not a mask file", "WARNING: Error in opening file: " + folder + ": Is a directory"}};
  const std::string macro = test_temp_path("unread_startup.mac").string();
  for (const Road road : {Road::kKeyboard, Road::kCommandStream, Road::kStartUpMacro}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.line + " road " + std::to_string(static_cast<int>(road)));
      ConsoleCapture console;
      int status = ST_GOOD();
      if (road == Road::kCommandStream) {
        IO_DBDB.MACRO_INPUT = IO_DBDB.COMMAND_STREAM = true;
      } else if (road == Road::kStartUpMacro) {
        std::ofstream(macro) << "next\n";
        std::string name = macro;
        IO_OPEN_INMACRO(false, name, status);
        ASSERT_TRUE(IO_DBDB.MACRO_INPUT);
        IO_UNITS.macro_in_startup = true;
      }
      const bool script = road != Road::kKeyboard;
      EXPECT_EQ(io_file_not_read(c.file, c.reason, status), script);
      EXPECT_EQ(status, ST_GOOD());
      // A played macro is told it ended; under the command stream the
      // caller gives up its command, with no further line.
      EXPECT_EQ(console.output(),
                c.line + "\n" +
                    (road == Road::kStartUpMacro
                         ? "ERROR: A command failed during a macro. Macro automatically terminated.\n"
                         : ""));
      EXPECT_EQ(IO_DBDB.SCRIPT_FAILED, script);
      // The command stream stays the input; a played macro ends.
      EXPECT_EQ(IO_DBDB.MACRO_INPUT, road == Road::kCommandStream);
      EXPECT_EQ(IO_DBDB.STARTUP_MACRO_FAILED, road == Road::kStartUpMacro);
      IO_DBDB.MACRO_INPUT = IO_DBDB.COMMAND_STREAM = false;
    }
  }
  fs::remove(macro);
}

// A file that opens has no system's reason.
TEST(FileNotRead, AReadableFileHasNoReason) {
  const std::string file = test_temp_path("unread_readable.txt").string();
  std::ofstream(file) << "x\n";
  EXPECT_EQ(io_read_failure_reason(file), "");
  fs::remove(file);
}

}  // namespace
