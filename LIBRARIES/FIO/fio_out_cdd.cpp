// "Compressed Diffraction Data" output.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fio_byteorder.h"
#include "fio_cdd.h"
#include "fio_output.h"
#include "fio_replace.h"
#include "io.h"
#include "ma.h"

FioCddState FIO_CDD_STATE;

namespace {

constexpr std::size_t kRecord = 512;
constexpr std::int64_t kLargest = 32915;
// Differences up to this magnitude would fit the wider form no side
// implements.
constexpr std::int64_t kWider = 65685;

// NINT: half away from zero.
std::int64_t nint(double v) { return static_cast<std::int64_t>(std::llround(v)); }

}  // namespace

void fio_cdd_code(std::int32_t d, std::vector<std::uint8_t>& nibbles) {
  const std::uint32_t m = static_cast<std::uint32_t>(d < 0 ? -static_cast<std::int64_t>(d) : d);
  const std::uint8_t s = d < 0 ? 8 : 0;
  if (m <= 7) {
    nibbles.push_back(static_cast<std::uint8_t>(s + m));
  } else if (m <= 14) {
    nibbles.insert(nibbles.end(), {8, static_cast<std::uint8_t>(s + m - 7)});
  } else if (m <= 21) {
    nibbles.insert(nibbles.end(), {8, 8, static_cast<std::uint8_t>(s + m - 14)});
  } else if (m <= 148) {
    const std::uint32_t v = m - 21;
    nibbles.insert(nibbles.end(), {8, 8, 8, static_cast<std::uint8_t>(v % 16),
                                   static_cast<std::uint8_t>(s + v / 16)});
  } else {
    const std::uint32_t v = m - 148;
    nibbles.insert(nibbles.end(),
                   {8, 8, 8, 0, 8, static_cast<std::uint8_t>(v % 16),
                    static_cast<std::uint8_t>((v / 16) % 16),
                    static_cast<std::uint8_t>((v / 256) % 16),
                    static_cast<std::uint8_t>(s + v / 4096)});
  }
}

void FIO_OUT_CDD(std::string_view /*file_name*/, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                 const float* data, std::string_view title, int& status) {
  constexpr const char* kPos = "Subroutine FIO_OUT_CDD V0.4 ";
  (void)title;
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kFioBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kFioBase + 2, kPos);
  std::string& name = FIO_CDD_STATE.output_name;
  // A name refused is not offered next time: the one before it is.
  const IoOfferedName offered(name);
  IO_INPC(true, "OUTPUT FILE NAME", 1, {"Name of file to contain output data"}, 1,
          {"Unacceptable input"}, 11, name, status);
  if (status != kStatusGood) return;
  // The file the data came from is asked about by the replacement.
  if (!fio_may_write_output(false, name, status)) return;
  std::string path;
  if (!fio_output_path(name, path, status)) {
    if (status == kStatusGood) IO_DBDB.OUTPUT_FAILED = true;
    return;
  }

  // The codes of the whole region, every difference checked before a
  // byte is written.
  const int nx = xendelm - xstrelm + 1, ny = yendelm - ystrelm + 1;
  std::vector<std::uint8_t> nibbles;
  auto refuse_with = [&](const std::string& error, const std::string& why, int x, int y) {
    IO_WRITE(error, status);
    IO_WRITE("WARNING: The value at pixel (" + IO_ITOC(x) + ", " + IO_ITOC(y) + ") " + why +
                 "; no file written",
             status);
    IO_DBDB.OUTPUT_FAILED = true;
  };
  auto refuse = [&](std::int64_t magnitude, int x, int y) {
    refuse_with(magnitude <= kWider ? "ERROR: NOT IMPLEMENTED"
                                    : "ERROR: This value is too large to be stored",
                "differs too much from its neighbour", x, y);
  };
  // A value that is no number, or infinite, has no code at all.
  auto refuse_not_finite = [&](float value, int x, int y) {
    if (std::isnan(value))
      refuse_with("ERROR: This value cannot be stored", "is not a number", x, y);
    else
      refuse_with("ERROR: This value is too large to be stored", "is infinite", x, y);
  };
  const float first = data[ma_index(xstrelm, ystrelm, xmaxdat)];
  // The first value is stored in four bytes: it must round into their range
  // (compared in double: as a float, the largest four-byte number is 2^31).
  if (!std::isfinite(first)) {
    refuse_not_finite(first, xstrelm, ystrelm);
    return;
  }
  if (static_cast<double>(first) >= 2147483647.5 || static_cast<double>(first) < -2147483648.5) {
    refuse_with("ERROR: This value is too large to be stored",
                "is the first, stored whole, and is beyond the four bytes that hold it", xstrelm,
                ystrelm);
    return;
  }
  const std::int64_t start = nint(first);
  // Each difference is taken from the value the reader rebuilds (the sum of
  // the differences stored so far), not from the pixel as it was: the
  // rounding of one difference is made good by the next, and every value
  // comes back within 0.5.  The first pixel of the image is its own
  // prediction: its code is 0 and S holds it.
  std::int64_t row_first = start;
  for (int y = ystrelm; y <= yendelm; ++y) {
    const float* row = data + ma_index(1, y, xmaxdat);
    std::int64_t previous = row_first;
    for (int x = xstrelm; x <= xendelm; ++x) {
      const bool image_first = x == xstrelm && y == ystrelm;
      const double difference =
          image_first ? 0.0 : static_cast<double>(row[x - 1]) - static_cast<double>(previous);
      if (!std::isfinite(row[x - 1])) {
        refuse_not_finite(row[x - 1], x, y);
        return;
      }
      if (!std::isfinite(difference) || std::fabs(difference) > 2.0 * kWider) {
        refuse(kWider + 1, x, y);
        return;
      }
      const std::int64_t d = nint(difference);
      if (d > kLargest || d < -kLargest) {
        refuse(d < 0 ? -d : d, x, y);
        return;
      }
      fio_cdd_code(static_cast<std::int32_t>(d), nibbles);
      previous += d;
      if (x == xstrelm) row_first = previous;
    }
  }

  char text[81];
  std::snprintf(text, sizeof text, "CDD V01.00A X NUMBER =%8d; Y NUMBER =%8d; DATA (C1) =", nx,
                ny);
  std::vector<std::uint8_t> bytes(text, text + 63);
  bytes.resize(67);
  fio_store_u32(bytes.data() + 63, static_cast<std::uint32_t>(static_cast<std::int32_t>(start)),
                false);
  for (std::size_t k = 0; k < nibbles.size(); k += 2)
    bytes.push_back(static_cast<std::uint8_t>(
        nibbles[k] | (k + 1 < nibbles.size() ? nibbles[k + 1] << 4 : 0)));
  bytes.resize((bytes.size() + kRecord - 1) / kRecord * kRecord, 0);

  // The new file replaces the old whole.
  FioReplacement out(path);
  if (out.kept()) return;  // kept at the question: nothing written, nothing failed
  IoDirectFile unit;
  if (!out.open(unit)) {
    io_report_open_failure(path, out.reason(unit), status);
    IO_DBDB.OUTPUT_FAILED = true;
    return;
  }
  bool written = true;
  for (std::size_t r = 0; written && r * kRecord < bytes.size(); ++r)
    written = unit.write_record(static_cast<std::int64_t>(r) + 1, kRecord,
                                bytes.data() + r * kRecord);
  written = unit.close() && written && out.commit();
  if (!written) {
    io_report_write_failure(path, out.reason(unit), status);
    IO_DBDB.OUTPUT_FAILED = true;
  }
}
