// Plays scripted answers into the dialogue: the lines are written to a macro
// file and that file is opened as the played macro, so prompts, menus, forms
// and clicks take their answers from it in order.
//
//   open_played_macro(test_temp_path("answers"), {"YES", "1.5"}, status);
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "io.h"

// Writes LINES, one per line, to the file PATH and opens it as the played
// macro; a macro still open is closed first.  STATUS as the opening leaves
// it.
inline void open_played_macro(const std::filesystem::path& path,
                              const std::vector<std::string>& lines, int& status) {
  {
    std::ofstream out(path);
    for (const auto& l : lines) out << l << '\n';
  }
  if (IO_DBDB.MACRO_INPUT) IO_CLOSE_INMACRO(status);
  std::string name = path.string();
  IO_OPEN_INMACRO(false, name, status);
}

// The answer of a coordinate input in a played macro: the count, then X and
// Y of each point.
inline std::vector<std::string> macro_points(const std::vector<std::pair<float, float>>& points) {
  std::vector<std::string> lines = {std::to_string(points.size())};
  for (const auto& [x, y] : points) {
    lines.push_back(std::to_string(x));
    lines.push_back(std::to_string(y));
  }
  return lines;
}

// The macro lines of PARTS one after another.
inline std::vector<std::string> macro_join(const std::vector<std::vector<std::string>>& parts) {
  std::vector<std::string> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The line a played macro ends with when one of its commands is refused.
inline constexpr const char* kMacroEndedByRefusal =
    "ERROR: A command failed during a macro. Macro automatically terminated.";

// What a command refused in a played macro leaves: the macro closed and the
// run counting it, the status good, and in OUT (the console's output since
// the macro was started) the macro's end line once, the only ERROR line.
// The run's notes are cleared for the next macro.  WHAT names the case in a
// failure.
inline void expect_macro_ended_by_refusal(const std::string& out, int status,
                                          const std::string& what) {
  EXPECT_FALSE(IO_DBDB.MACRO_INPUT) << what;
  EXPECT_TRUE(IO_DBDB.SCRIPT_FAILED) << what;
  EXPECT_EQ(status, ST_GOOD()) << what << "\n" << out;
  const auto count = [&](const std::string& text) {
    int n = 0;
    for (auto p = out.find(text); p != std::string::npos; p = out.find(text, p + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count(kMacroEndedByRefusal), 1) << what << "\n" << out;
  EXPECT_EQ(count("ERROR:"), 1) << what << "\n" << out;
  IO_DBDB.SCRIPT_FAILED = IO_DBDB.STARTUP_MACRO_FAILED = false;
}
