// Test support: the warning and error lines of a run's output, to show
// that a refusal is said in one line.
#pragma once

#include <sstream>
#include <string>

// The warning and error lines of OUT, each from its "WARNING" or "ERROR" on
// (a prompt answered from a script stands before it on the same line),
// with its line feed, in order.
inline std::string warning_lines(const std::string& out) {
  std::istringstream in(out);
  std::string lines;
  for (std::string line; std::getline(in, line);) {
    const auto warning = line.find("WARNING"), error = line.find("ERROR");
    const auto at = warning < error ? warning : error;
    if (at != std::string::npos) lines += line.substr(at) + "\n";
  }
  return lines;
}
