// Test support: the title a reader gives data read from a file.
#pragma once

#include <string>

// The title a reader gives data read from PATH (or any text): its first 80
// characters, so a test holds wherever the temporary folder is.
inline std::string as_title(const std::string& text) { return text.substr(0, 80); }
