// Raw binary image output: a region as scaled integers in fixed-length
// records, with its ".info" header file (fio_binary.h).
#include <algorithm>
#include <string>
#include <vector>

#include "fio_binary.h"
#include "fio_fields.h"
#include "fio_output.h"
#include "fio_replace.h"
#include "gs.h"
#include "io.h"
#include "io_data_files.h"
#include "io_unstored_values.h"

FioBinaryOutState FIO_BINARY_OUT_STATE;

namespace {

constexpr int kMaxRecord = 12000;

struct Layout {
  int record_length = 0;
  bool pad = true;
  int first_record = 1;
};

// The proposed scaling range: whole values that fit the output type are
// written unscaled.
void default_range(int bytes, float minimum, float maximum, float& lower, float& upper) {
  if (bytes == 4) {
    lower = std::min(minimum, -2147483648.0f);
    upper = std::max(maximum, 2147483648.0f);
  } else {
    lower = std::min(minimum, 0.0f);
    upper = std::max(maximum, 65535.0f);
  }
}

// The keyboard questions, the scaling range included: all of them are
// answered before the file is touched.
void ask_keyboard(int bytes, int row_bytes, float minimum, float maximum, float finite_min,
                  float finite_max, Layout& layout, int& status) {
  FioBinaryOutState& s = FIO_BINARY_OUT_STATE;
  IO_INPC(true, "BINARY FILE NAME", 1, {"Name of file to contain dump of data"}, 1,
          {"Unacceptable input"}, 11, s.output_name, status);
  IO_INPI(true, 1, kMaxRecord, true, "RECORD LENGTH (BYTES)", 1,
          {"Length of fixed length records in file in bytes"}, 1,
          {"Must be within defined limits"}, layout.record_length, status);
  if (status != kStatusGood) return;
  if (layout.record_length > row_bytes) {
    IO_INPL(true, 0, 1, true, "PAD RECORDS", 1, {"YES to pad records "}, 1,
            {"Must be within defined limits"}, layout.pad, status);
  } else {
    layout.pad = false;
  }
  IO_INPI(true, 1, 100000, true, "FIRST RECORD FOR OUTPUT", 1,
          {"Number of first record to write data from array"}, 1,
          {"Must be within defined limits"}, layout.first_record, status);
  IO_INPL(true, 0, 1, true, "BIG ENDIAN FORMAT INTEGERS", 1,
          {"YES for big endian integer (Sun/HP/SG), NO for little endian (VAX, PC)"}, 1,
          {"Enter YES or NO"}, s.big_endian, status);
  if (status != kStatusGood) return;

  // An empty range leaves no scale: it is refused and asked again.
  for (;;) {
    fio_range_lines(minimum, maximum, status);
    default_range(bytes, finite_min, finite_max, s.lower, s.upper);
    IO_INPR(true, -1.7e38f, finite_max, true, "LOWER LIMIT OF RANGE", 1,
            {"Enter lowest value to be scaled to output range"}, 1,
            {"Enter a valid real number"}, s.lower, status);
    IO_INPR(true, s.lower, 1.7e38f, true, "UPPER LIMIT OF RANGE", 1,
            {"Enter Highest value to be scaled to output range"}, 1,
            {"Enter a valid real number"}, s.upper, status);
    if (status != kStatusGood || s.lower < s.upper) return;
    IO_WRITE("WARNING: The scaling range is invalid (the upper limit must be above the lower)",
             status);
  }
}

}  // namespace

void FIO_OUT_BINARY(bool gui, std::string_view file_name, int xmaxdat, int ymaxdat, int xstrelm,
                    int ystrelm, int xendelm, int yendelm, const float* data,
                    std::string_view title, std::string_view xlabel, std::string_view ylabel,
                    std::string_view zlabel, float xpixsize, float ypixsize, bool header_file,
                    int bytes, int& retstat, int& status) {
  constexpr const char* kPos = "Subroutine FIO_OUT_BINARY V0.10";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kFioBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kFioBase + 2, kPos);
  if (bytes != 2 && bytes != 4) return st_set(status, kFioBase + 17, kPos);
  FioBinaryOutState& s = FIO_BINARY_OUT_STATE;
  // A name refused is not offered next time: the one before it is.
  const IoOfferedName offered(s.output_name);
  retstat = 0;

  const int columns = xendelm - xstrelm + 1;
  const int rows = yendelm - ystrelm + 1;
  Layout layout;
  const int row_bytes = bytes * columns;
  // One row a record, or the longest record the question accepts for a
  // wider row (its values then run on from record to record): the offered
  // length is always one the question takes.
  layout.record_length = std::min(row_bytes, kMaxRecord);
  IO_WRITE("INFO: Data region is " + fio_field_i(columns, 6) + " * " + fio_field_i(rows, 6) +
               " pixels",
           status);

  float minimum = 0.0f, maximum = 0.0f;
  IO_RMINMAX(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, minimum, maximum,
             status);
  if (status != kStatusGood) return;
  // Infinite values cannot be scaled: the proposed range is that of the
  // finite ones.
  float finite_min = minimum, finite_max = maximum;
  fio_finite_extremes(xmaxdat, xstrelm, ystrelm, xendelm, yendelm, data, finite_min, finite_max);

  if (gui) {
    // A name chosen beforehand is the one the form offers: the form is
    // shown all the same.
    fio_propose_output_name(file_name, ".bin", "kytro.bin", s.output_name, status);
    fio_range_lines(minimum, maximum, status);
    default_range(bytes, finite_min, finite_max, s.lower, s.upper);
    for (;;) {
      bool cancelled = false;
      fio_binary_output_form(s.output_name, layout.record_length, layout.pad,
                             layout.first_record, s.big_endian, s.lower, s.upper, cancelled,
                             status);
      if (status != kStatusGood) return;
      if (cancelled) {
        status = kStatusUserEscape;
        retstat = -1;
        return;
      }
      if (s.lower < s.upper) break;
      const std::vector<std::string> warning = {"THE SCALING RANGE IS INVALID"};
      GS_FWARNING(1, 1, warning, status);
      fio_range_lines(minimum, maximum, status);
      default_range(bytes, finite_min, finite_max, s.lower, s.upper);
      if (status != kStatusGood) return;
    }
  } else {
    ask_keyboard(bytes, row_bytes, minimum, maximum, finite_min, finite_max, layout, status);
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
  const bool padded = layout.pad && layout.record_length > row_bytes;

  std::string path;
  int ret = 0;
  IO_TRANS_PATH(s.output_name, ret, path, status);
  if (status != kStatusGood) return;
  if (ret != 0 || path.empty()) {
    IO_WRITE("WARNING: Problem with file directory path (directory doesn't exist ?)", status);
    if (gui) {
      const std::vector<std::string> box = {"PROBLEM WITH FILE DIRECTORY PATH (NO DIRECTORY ?)"};
      GS_FWARNING(1, 1, box, status);
    }
    retstat = 1;
    return;
  }

  // Replaced, never written into: no bytes of an earlier file survive, and
  // a failed write leaves the old file (and its header file) as they were.
  // The header file is written beside its own old version too, and the two
  // new files are put in place together or not at all: a data file never
  // stands beside a header file that does not describe it.  Both are made
  // before either is touched: where one must be written in place, both
  // must be writable.
  FioReplacement out(path);
  if (out.kept()) {
    retstat = -1;  // kept at the question: nothing written, nothing failed
    return;
  }
  std::optional<FioReplacement> header_out;
  if (header_file) {
    std::string header_path;
    IO_TRANS_PATH(io_trim(path) + ".info", ret, header_path, status);
    if (status != kStatusGood) return;
    // A name made from the user's: never asked about, refused where it
    // leads to the current data's file.
    {
      const IoDerivedName derived(path);
      header_out.emplace(ret == 0 ? header_path : io_trim(path) + ".info");
    }
    if (header_out->kept()) {
      retstat = -1;
      return;
    }
    if (!io_prepare_together(out, *header_out)) {
      const FioReplacement& refused = out.error() != 0 ? out : *header_out;
      if (gui) {
        const std::vector<std::string> box = {"ERROR IN OPENING FILE"};
        GS_FWARNING(1, 1, box, status);
      }
      io_report_open_failure(refused.path(), refused.error(), status);
      io_report_pair_outcome(path, IoPairPart::kLeft, IoPairPart::kLeft, status);
      retstat = 1;
      return;
    }
  }
  IoDirectFile unit;
  if (!out.open(unit)) {
    // The line names the file and the system's reason, in the window too.
    io_report_open_failure(path, out.reason(unit), status);
    if (gui) {
      const std::vector<std::string> box = {"ERROR IN OPENING FILE"};
      GS_FWARNING(1, 1, box, status);
    }
    retstat = 1;
    return;
  }

  // What became of the data file and, while its replacement is held, the
  // header file (a failed header write lets it go).
  const auto report_pair = [&] {
    io_report_pair_outcome(path, out.outcome(),
                           header_out ? header_out->outcome() : IoPairPart::kLeft, status);
  };
  int record = layout.first_record;
  int write_ret = 0;
  // The values not stored as they are: counted, and said once the file is in place.
  IoUnstoredValues unstored;
  IO_UWRITE_RARRAY(false, unit, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data,
                   layout.record_length, "I", bytes, s.big_endian, padded, false, false, record,
                   s.lower, s.upper, write_ret, status, &unstored);
  if (write_ret != 0) {
    retstat = 2;
    if (gui) {
      const std::vector<std::string> box = {"ERROR IN WRITING OUTPUT FILE"};
      GS_FWARNING(1, 1, box, status);
    }
  }
  const bool closed = unit.close();
  if (retstat == 0 && !closed) retstat = 2;
  if (retstat == 0 && header_file) {
    const int header_written =
        fio_write_headerfile(path, title, xlabel, ylabel, zlabel, xstrelm, ystrelm, xendelm,
                             yendelm, s.lower, s.upper, bytes, s.big_endian, bytes == 4,
                             layout.record_length, layout.first_record, padded, xpixsize,
                             ypixsize, header_out, status);
    if (header_written != 0) {
      report_pair();
      retstat = 2;
      return;
    }
  }
  if (retstat == 0 && !(header_out ? io_commit_together(out, *header_out) : out.commit())) {
    if (header_out && out.error() == 0) {
      io_report_write_failure(header_out->path(), header_out->error(), status);
      report_pair();
      retstat = 2;
      return;
    }
    retstat = 2;
  }
  if (retstat == 2) {
    if (write_ret == 0) {
      IO_WRITE("ERROR: Failed to output binary data to a file. May be the file system,", status);
      IO_WRITE("       or your quota, are full.", status);
    }
    io_report_write_failure(path, out.reason(unit), status);
    if (header_out &&
        (out.outcome() != IoPairPart::kLeft || header_out->outcome() != IoPairPart::kLeft))
      report_pair();
  } else if (retstat == 0) {
    unstored.say(path, status);
  }
}
