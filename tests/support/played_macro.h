// Plays scripted answers into the dialogue: the lines are written to a macro
// file and that file is opened as the played macro, so prompts, menus, forms
// and clicks take their answers from it in order.
//
//   open_played_macro(test_temp_path("answers"), {"YES", "1.5"}, status);
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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
