// DENZO output: the region in the older MAR form's layout of fixed-length
// records, pixels column by column as scaled 2-byte integers.
#include <algorithm>
#include <string>
#include <vector>

#include "fio_byteorder.h"
#include "fio_fields.h"
#include "fio_mar.h"
#include "fio_output.h"
#include "fio_replace.h"
#include "gs.h"
#include "io.h"
#include "io_unstored_values.h"

FioMarOutState FIO_MAR_OUT_STATE;

namespace {

constexpr int kMaxRecord = 12000;
// Bytes of the header record that carry something: sizes, zeros, the date.
constexpr int kHeaderBytes = 124;
constexpr const char* kDateMask = "**-***-*** **:**:**.**  ";

void warn(bool gui, const char* box, const char* line, int& status) {
  if (gui) {
    const std::vector<std::string> lines = {box};
    GS_FWARNING(1, 1, lines, status);
  } else {
    IO_WRITE(line, status);
  }
}

}  // namespace

void FIO_OUT_MAR(bool gui, std::string_view file_name, int xmaxdat, int ymaxdat, int xstrelm,
                 int ystrelm, int xendelm, int yendelm, const float* data, int& retstat,
                 int& status) {
  constexpr const char* kPos = "Subroutine FIO_OUT_MAR V0.7";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kFioBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kFioBase + 2, kPos);
  FioMarOutState& s = FIO_MAR_OUT_STATE;
  // A name refused is not offered next time: the one before it is.
  const IoOfferedName offered(s.output_name);
  retstat = 0;
  const int nx = xendelm - xstrelm + 1, ny = yendelm - ystrelm + 1;
  IO_WRITE("INFO: Data region is " + fio_field_i(nx, 6) + " * " + fio_field_i(ny, 6) + " pixels",
           status);
  int record_length = std::clamp(2 * nx, 1, kMaxRecord);

  if (gui) {
    // A name chosen beforehand is the one the form offers: the form is
    // shown all the same.
    fio_propose_output_name(file_name, ".cor", "kytro.cor", s.output_name, status);
    float minimum = 0.0f, maximum = 0.0f;
    IO_RMINMAX(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, minimum, maximum,
               status);
    if (status != kStatusGood) return;
    float finite_min = minimum, finite_max = maximum;
    fio_finite_extremes(xmaxdat, xstrelm, ystrelm, xendelm, yendelm, data, finite_min,
                        finite_max);
    for (;;) {
      fio_range_lines(minimum, maximum, status);
      s.lower = std::min(finite_min, 0.0f);
      s.upper = std::max(finite_max, 65535.0f);
      bool cancelled = false;
      fio_denzo_output_form(s.output_name, record_length, s.big_endian, s.lower, s.upper,
                            cancelled, status);
      if (status != kStatusGood) return;
      if (cancelled) {
        status = kStatusUserEscape;
        retstat = -1;
        return;
      }
      if (s.lower < s.upper) break;
      warn(true, "THE SCALING RANGE IS INVALID", "", status);
    }
  } else {
    IO_INPC(true, "OUTPUT FILE NAME", 1, {"Name of file to contain data for later input to DENZO"},
            1, {"Unacceptable input"}, 11, s.output_name, status);
    IO_INPI(true, 1, kMaxRecord, true, "RECORD LENGTH (BYTES)", 1,
            {"Length of fixed length records in file in bytes"}, 1,
            {"Must be within defined limits"}, record_length, status);
    IO_INPL(true, 0, 1, true, "BIG ENDIAN FORMAT INTEGERS", 1,
            {"YES for big endian integer (Sun/HP/SG), NO for little endian (VAX, PC)"}, 1,
            {"Enter YES or NO"}, s.big_endian, status);
    // The scaling range too is asked before the file is opened: a failed
    // open costs no more answers than were given.
    if (status == kStatusGood && record_length >= kHeaderBytes)
      io_ask_rarray_range(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, 2, s.lower,
                          s.upper, status);
  }
  if (status == kStatusUserEscape) {
    retstat = -1;
    return;
  }
  if (status != kStatusGood) return;
  // Another file of the name is asked about in the window; the file the
  // data came from by the replacement, when it is made.
  if (!fio_may_write_output(gui, s.output_name, status)) {
    if (status == kStatusGood) retstat = -1;
    return;
  }

  std::string path;
  int ret = 0;
  IO_TRANS_PATH(s.output_name, ret, path, status);
  if (status != kStatusGood) return;
  if (ret != 0 || path.empty()) {
    IO_WRITE("WARNING: Problem with file directory path (directory doesn't exist ?)", status);
    if (gui) warn(true, "PROBLEM WITH FILE DIRECTORY PATH (NO DIRECTORY ?)", "", status);
    retstat = 1;
    return;
  }
  s.output_name = path;
  // The header record must hold the sizes and the date.
  if (record_length < kHeaderBytes) {
    IO_WRITE("WARNING: A record of " + IO_ITOC(record_length) +
                 " bytes cannot hold the header (124 bytes); nothing written",
             status);
    retstat = 2;
    return;
  }

  FioReplacement out(path);
  if (out.kept()) {
    retstat = -1;  // kept at the question: nothing written, nothing failed
    return;
  }
  IoDirectFile unit;
  if (out.refused() || !unit.open(out.name(), out.access())) {
    // The line names the file and the system's reason, in the window too.
    io_report_open_failure(path, out.refused() ? out.error() : unit.last_error(), status);
    if (gui) warn(true, "ERROR IN OPENING FILE", "", status);
    retstat = 1;
    return;
  }
  std::vector<unsigned char> header(static_cast<std::size_t>(record_length), 0);
  // The sizes in the machine's order, little-endian, whatever the pixels'.
  fio_store_u32(header.data(), static_cast<std::uint32_t>(nx), false);
  fio_store_u32(header.data() + 4, static_cast<std::uint32_t>(ny), false);
  std::copy_n(kDateMask, 24, header.begin() + 100);
  bool written = unit.write_record(1, header.size(), header.data());
  int record = 2, write_ret = 0;
  // The values not stored as they are: counted, and said once the file is in place.
  IoUnstoredValues unstored;
  if (written) {
    IO_UWRITE_RARRAY(false, unit, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data,
                     record_length, "I", 2, s.big_endian, false, true, false, record, s.lower,
                     s.upper, write_ret, status, &unstored);
    if (status != kStatusGood) {
      retstat = status == kStatusUserEscape ? -1 : 2;
      return;
    }
    written = write_ret == 0;
  }
  written = unit.close() && written && out.commit();
  if (!written) {
    retstat = 2;
    io_report_write_failure(path, unit.last_error() != 0 ? unit.last_error() : out.error(),
                            status);
    if (gui) warn(true, "ERROR IN WRITING OUTPUT FILE", "", status);
    return;
  }
  unstored.say(path, status);
}
