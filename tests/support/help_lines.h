// Test support: the lines of a help text shown without the window, and the
// checks of its length, width, heading and closing lines.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "console_capture.h"

// The console lines that HELP writes with its GUI flag false.
inline std::vector<std::string> console_help_lines(void (*help)(bool, int&)) {
  ConsoleCapture console(std::string(60, '\n'));
  int status = kStatusGood;
  help(false, status);
  EXPECT_EQ(status, kStatusGood);
  std::vector<std::string> lines;
  std::istringstream in(console.output());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// TEXT, from its first line holding FIRST to the dashed line after
// "END OF HELP TEXT" (plus TRAILING lines after it), has LINES lines of at
// most WIDTH characters and holds HEADING.
inline void expect_help_text(const std::vector<std::string>& text, const std::string& first,
                             std::size_t lines, std::size_t width, const std::string& heading,
                             std::ptrdiff_t trailing = 0) {
  const auto has = [](const std::string& s) {
    return [s](const std::string& l) { return l.find(s) != std::string::npos; };
  };
  const auto begin = std::find_if(text.begin(), text.end(), has(first));
  const auto end_text = std::find_if(begin, text.end(), has("END OF HELP TEXT"));
  ASSERT_NE(end_text, text.end()) << heading;
  ASSERT_LT(end_text + 1 + trailing, text.end()) << heading;
  const auto end = end_text + 2 + trailing;
  EXPECT_EQ(static_cast<std::size_t>(end - begin), lines) << heading;
  for (auto it = begin; it != end; ++it) EXPECT_LE(it->size(), width) << heading << ": " << *it;
  EXPECT_NE(std::find_if(begin, end_text, has(heading)), end_text) << heading;
  EXPECT_NE((end_text - 1)->find("-----"), std::string::npos) << heading;
  EXPECT_NE((end_text + 1)->find("-----"), std::string::npos) << heading;
}
