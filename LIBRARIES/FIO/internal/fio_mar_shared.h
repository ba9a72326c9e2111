// What the two MAR readers share: the size lines, the overload table.
#pragma once

#include <cstdint>
#include <vector>

// The reasons the two forms share, for the line that names the file.
inline constexpr const char* kFioMarHeaderFault = "its header cannot be read as a MAR header";
inline constexpr const char* kFioMarHeaderCut = "the file ends inside its header";
inline constexpr const char* kFioMarTableCut = "the file ends inside the table of overloaded pixels";
inline constexpr const char* kFioMarTableUnread = "the table of overloaded pixels cannot be read";

struct FioMarOverload {
  std::int32_t address = 0;  // 1-based pixel number in file order
  std::int32_t value = 0;
};

// "INFO: Image size = " with the two sizes and the overload count.
void fio_mar_size_line(int nx, int ny, std::int64_t overloads, int& status);
// The two lines on an image bigger than the arrays, said once it has been
// read (a file refused says only why).
void fio_mar_bigger_lines(int nx, int ny, int xmaxdat, int ymaxdat, int& status);
// Reads COUNT (address, value) records of two 4-byte integers from byte
// OFFSET of the input stream; false when they cannot all be read.
bool fio_mar_read_overloads(int stream_id, std::int64_t offset, std::int64_t count,
                            bool big_endian, std::vector<FioMarOverload>& table);
// Puts each value at its address (rows of NX pixels, addresses 1..TOTAL)
// where it falls within XNUMDAT x YNUMDAT; an address outside 1..TOTAL is
// skipped, with "WARNING: Invalid Overloaded pixel address: " when
// WARN_INVALID.
void fio_mar_apply_overloads(const std::vector<FioMarOverload>& table, int nx,
                             std::int64_t total, int xnumdat, int ynumdat, int xmaxdat,
                             bool warn_invalid, float* data, int& status);
