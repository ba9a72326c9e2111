// What a writer of whole numbers says of what it did to the values.
#pragma once

#include <cmath>
#include <cstdint>
#include <string_view>

#include "io_files.h"

// What a writer of whole numbers did to the values it was given, said in
// one line naming its file.  The writer maps each value V to (V + SHIFT) x
// SCALE (set_map; none by default) and rounds it to the nearest whole
// number, halves away from zero.  Counted: the values the map changed, the
// fractions the rounding changed, and the values that could not be stored
// as they are: NaN, and values whose whole number falls below or above the
// range (infinities among them).  NaN and the values below are written as
// LOWEST, those above as HIGHEST.  The ends of the range, BOTTOM and TOP,
// may lie one beyond LOWEST and HIGHEST (a 4-byte file's range is
// -2^31..2^31): a value there is within the range, written as the nearest
// whole number stored.
class IoUnstoredValues {
 public:
  IoUnstoredValues() = default;
  IoUnstoredValues(double lowest, double highest)
      : lowest_(lowest), highest_(highest), bottom_(lowest), top_(highest) {}
  IoUnstoredValues(double lowest, double highest, double bottom, double top)
      : lowest_(lowest), highest_(highest), bottom_(bottom), top_(top) {}
  void set_map(double shift, double scale) {
    shift_ = shift;
    scale_ = scale;
  }
  // One value whose whole number, before it was held to the output's
  // range, is ROUNDED (NaN for a NaN value); the number to write.
  double hold(double rounded) {
    if (!(rounded == rounded)) {
      ++nan_;
      return lowest_;
    }
    if (rounded < bottom_) {
      ++below_;
      return lowest_;
    }
    if (rounded > top_) {
      ++above_;
      return highest_;
    }
    return rounded < lowest_ ? lowest_ : rounded > highest_ ? highest_ : rounded;
  }
  // The value VALUE, mapped to MAPPED (not yet rounded): HOLD of its whole
  // number, with the change counted.
  double put(double value, double mapped) {
    const double rounded = std::round(mapped);
    const std::int64_t unstored = count();
    const double written = hold(rounded);
    if (count() != unstored) return written;
    if (rounded != mapped) ++rounded_;
    if (written != value) ++changed_;
    if (written < rounded) ++at_top_;
    if (written > rounded) ++at_bottom_;
    return written;
  }
  // PUT of VALUE whose whole number WRITTEN is known to lie in the range,
  // with ROUNDED whether it differs from the map (the counting of a writer
  // that finds them itself).
  void put_within(double value, double written, bool rounded) {
    rounded_ += rounded ? 1 : 0;
    changed_ += written != value ? 1 : 0;
  }
  // The counts of OTHER, of the same map and range, added to these (a
  // writer that counts its values in parts).
  void add(const IoUnstoredValues& other) {
    nan_ += other.nan_;
    below_ += other.below_;
    above_ += other.above_;
    rounded_ += other.rounded_;
    changed_ += other.changed_;
    at_bottom_ += other.at_bottom_;
    at_top_ += other.at_top_;
  }
  std::int64_t count() const { return nan_ + below_ + above_; }
  // Says in one warning, naming FILE (none when empty), what became of the
  // values: the map with the number it changed, the fractions rounded, the
  // values that could not be stored as they are and what they were
  // written as; nothing when the file holds every value as it was.
  void say(std::string_view file, int& status) const;

 private:
  double lowest_ = 0.0, highest_ = 0.0, bottom_ = 0.0, top_ = 0.0;
  double shift_ = 0.0, scale_ = 1.0;
  std::int64_t nan_ = 0, below_ = 0, above_ = 0, rounded_ = 0, changed_ = 0;
  std::int64_t at_bottom_ = 0, at_top_ = 0;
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
