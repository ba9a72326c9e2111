// The first number of each line of a text file.
#include <cmath>
#include <string>
#include <vector>

#include "fio_columns.h"
#include "fio_streams.h"
#include "io.h"

void FIO_IN_1DASCII(std::string_view file_name, int max_values, int& retstat, int& number,
                    float* values, int& status) {
  constexpr const char* kPos = "Subroutine FIO_IN_1DASCII V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (max_values < 1) return st_set(status, kFioBase + 1, kPos);

  std::string name(file_name);
  int stream = 0;
  FIO_OPENFILE(false, "READ_ASCII", name, retstat, stream, status);
  if (status != kStatusGood) return;
  // The caller names the file that did not open, with the reason.
  if (retstat != 0) return;

  number = 0;
  std::string line;
  std::vector<std::string> tokens;
  while (number < max_values) {
    int read = 0;
    FIO_ASCIIREADC(stream, 256, read, line);
    if (read != 0) break;  // the end of the file (or a read error) ends the values
    ++number;
    // The line without its end and the padding after it.
    line.resize(std::min(line.find('\0'), line.size()));
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    bool all_fitted = false;
    int num_tokens = 0;
    IO_TOKENS(line, 20, all_fitted, num_tokens, tokens, status);
    values[number - 1] = NAN;
    if (num_tokens < 1) {
      IO_WRITE("WARNING: Data items missing from file", status);
      continue;
    }
    const std::string token = tokens[0].substr(0, 30);
    bool converted = false;
    float value = 0.0f;
    IO_TOKTR(token, converted, value, status);
    if (converted) {
      values[number - 1] = value;
    } else {
      IO_WRITE("WARNING: Problem inputting data value:" + token, status);
    }
  }
  int closed = 0;
  FIO_FILECLOSEC(stream, closed);
  retstat = 0;
}
