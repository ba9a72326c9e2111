// Test support: the warning and error lines of a run's output, to show
// that a refusal is said in one line.
#pragma once

#include <sstream>
#include <string>

// The lines of OUT that begin with "WARNING" or "ERROR", each with its line
// feed, in order.
inline std::string warning_lines(const std::string& out) {
  std::istringstream in(out);
  std::string lines;
  for (std::string line; std::getline(in, line);)
    if (line.rfind("WARNING", 0) == 0 || line.rfind("ERROR", 0) == 0) lines += line + "\n";
  return lines;
}
