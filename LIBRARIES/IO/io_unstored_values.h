// What a writer of whole numbers says of the values it could not store as
// they are.
#pragma once

#include <cstdint>
#include <string_view>

#include "io_files.h"

// The values a writer of whole numbers could not store as they are: NaN,
// and values whose whole number falls below or above what the output type
// holds (infinities among them).  NaN and the values below are written as
// LOWEST, those above as HIGHEST.
class IoUnstoredValues {
 public:
  IoUnstoredValues() = default;
  IoUnstoredValues(double lowest, double highest) : lowest_(lowest), highest_(highest) {}
  // One value whose whole number, before it was held to the output's
  // range, is ROUNDED (NaN for a NaN value); the number to write.
  double hold(double rounded) {
    if (!(rounded == rounded)) {
      ++nan_;
      return lowest_;
    }
    if (rounded < lowest_) {
      ++below_;
      return lowest_;
    }
    if (rounded > highest_) {
      ++above_;
      return highest_;
    }
    return rounded;
  }
  std::int64_t count() const { return nan_ + below_ + above_; }
  // Says in one warning how many values were not stored as they are and
  // what they were written as; nothing when there were none.
  void say(int& status) const;

 private:
  double lowest_ = 0.0, highest_ = 0.0;
  std::int64_t nan_ = 0, below_ = 0, above_ = 0;
};

// IO_UWRITE_RARRAY (io_binary.h) with the values not stored as they are
// counted into COUNTED instead of said, for a writer that says them once
// its file is in place (the other form says them once its records are
// written).
void IO_UWRITE_RARRAY(bool ask, IoDirectFile& unit, int xdim, int ydim, int xstrt, int ystrt,
                      int xend, int yend, const float* array, int record_length,
                      std::string_view type, int num_bytes, bool big_endian,
                      bool one_line_per_record, bool transpose, bool flip_y, int& record,
                      float& low, float& high, int& retstat, int& status,
                      IoUnstoredValues* counted);
