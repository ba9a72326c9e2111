// Test support: Bruker frame header lines laid out byte by byte.
#pragma once

#include <string>

// A header line of 80 characters: the keyword in columns 1 to 7, ":" in
// column 8 and the value from column 9.
inline std::string bruker_line(const std::string& keyword, const std::string& value) {
  std::string line = keyword;
  line.resize(7, ' ');
  line += ":" + value;
  line.resize(80, ' ');
  return line;
}
