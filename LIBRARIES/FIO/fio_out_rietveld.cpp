// The GSAS and powder CIF writers (see fio_rietveld.h).
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "fio_curvino.h"
#include "fio_fields.h"
#include "fio_replace.h"
#include "fio_rietveld.h"
#include "fio_rounded_field.h"
#include "io.h"

// Writes one row or column of a region as a powder pattern, either as 80-byte records for GSAS or
// as lines of CIF text. Both writers share the 1-D checks and choosers, settle name and row or
// column before opening, and then let take_pattern copy the points and move the remembered number
// on. They part at the output: GSAS writes numbered records to a direct file, CIF goes through a
// text unit. Each has its own state, so stepping through rows in one form does not move the other.
FioCurvinoState FIO_GSAS_STATE;
FioCurvinoState FIO_POWDERCIF_STATE;

namespace {

constexpr int kUnit = 17;
// Ten points of 8 characters fill a record exactly; the splitting of the points in FIO_OUT_GSAS
// depends on this.
constexpr std::size_t kRecord = 80;

// The chosen row or column of the region: its 2-theta values and intensities.
struct Pattern {
  // Both are filled together, one entry per point. start() and end() need at least one point, so
  // the region must not be empty.
  std::vector<double> angle, value;
  double start() const { return angle.front(); }
  double end() const { return angle.back(); }
  // One point has no step: 0 is written.
  double step() const {
    // The mean step, taken from the two ends alone: five angles from 10 to 12 give 2 / 4 = 0.5,
    // whatever the spacing between them. A falling axis gives a negative step.
    return angle.size() > 1 ? (end() - start()) / static_cast<double>(angle.size() - 1) : 0.0;
  }
};

// Takes the remembered row or column and moves the remembered number on.
Pattern take_pattern(int xmaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                     const float* x_axis, const float* y_axis, const float* data,
                     FioCurvinoState& state) {
  Pattern p;
  const bool rows = state.output_rows;
  const int first = rows ? xstrelm : ystrelm, last = rows ? xendelm : yendelm;
  for (int i = first; i <= last; ++i) {
    // One index stays fixed while i runs along the other. With xmaxdat 100, column 5 and i = 3
    // give x = 4 and y = 2, element 204.
    const std::size_t x = static_cast<std::size_t>(rows ? i : state.column) - 1;
    const std::size_t y = static_cast<std::size_t>(rows ? state.row : i) - 1;
    p.angle.push_back(rows ? x_axis[i - 1] : y_axis[i - 1]);
    p.value.push_back(data[y * static_cast<std::size_t>(xmaxdat) + x]);
  }
  // A call has this lasting effect, so it must be made once per output. The number may pass the
  // end of the region; fio_start_1d_output brings it back at the next output.
  if (rows)
    ++state.row;
  else
    ++state.column;
  return p;
}

// The 80 characters of a record: TEXT cut or blank-padded.
std::string record(std::string text) {
  // A title of 90 characters loses its last 10, and the 69 characters of the BANK record gain 11
  // blanks.
  text.resize(kRecord, ' ');
  return text;
}

// The input file's name without its directory and extension.
std::string block_name(std::string_view input_file) {
  std::string name(io_trim(input_file));
  // The directory goes first, so that a dot in it is not taken for an extension: /a.b/scan gives
  // scan. Only the last extension is dropped, so run.1.tif gives run.1.
  const std::size_t slash = name.find_last_of('/');
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

}  // namespace

// Ends with retstat 0 when written, -1 when the user declined, 1 when the file could not be opened
// and 2 when writing or replacing it failed. An error status can also end the call early.
void FIO_OUT_GSAS(bool graphical, std::string_view input_file, bool already_chosen, int xmaxdat,
                  int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                  const float* x_axis, const float* y_axis, const float* data,
                  const float* /*variances*/, std::string_view title, std::string_view /*xlabel*/,
                  std::string_view /*ylabel*/, std::string_view /*zlabel*/,
                  bool /*variances_exist*/, std::string& output_file, int& retstat, int& status) {
  constexpr const char* kPos = "Subroutine FIO_OUT_GSAS V0.1 ";
  FioCurvinoState& state = FIO_GSAS_STATE;
  if (!fio_start_1d_output(kPos, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, state,
                           retstat, status))
    return;
  if (graphical) {
    if (!fio_choose_1d_graphically(input_file, already_chosen, ".gsas", "scan.gsas", xstrelm,
                                   ystrelm, xendelm, yendelm, state, output_file, retstat, status))
      return;
  } else {
    // The name derived from the input file becomes the default that the prompt offers.
    IO_OUTFILE(0, input_file, ".gsas", "scan.gsas", output_file, status);
    IO_INPC(true, "OUTPUT FILE NAME", 1, {"Name of file to contain scan for GSAS"}, 1,
            {"Unacceptable input"}, 11, output_file, status);
    if (!fio_may_write_output(false, output_file, status)) {
      if (status == kStatusGood) retstat = -1;  // kept at the question
      return;
    }
  }
  if (!graphical) {
    fio_ask_row_or_column(xstrelm, ystrelm, xendelm, yendelm, state.output_rows, state.row,
                          state.column, status);
    if (status != kStatusGood) return;
  }
  // The name is translated once every answer is in: a name that cannot be
  // leaves no answer to be read as a command.
  int translated_status = 0;
  std::string path;
  IO_TRANS_PATH(output_file, translated_status, path, status);
  if (status != kStatusGood) return;
  // In the graphical case no line is written, and retstat alone carries the failure to the caller.
  if (translated_status != 0) {
    if (!graphical)
      IO_WRITE("WARNING: Problem with file directory path (directory doesn't exist ?)", status);
    retstat = 1;
    return;
  }
  // Opened once every answer is in.
  FioReplacement replacement(path);
  if (replacement.kept()) {
    retstat = -1;  // kept at the question: nothing written, nothing failed
    return;
  }
  IoDirectFile file;
  // A refused replacement is tested first, so no open is tried for it, and the reason reported is
  // taken from whichever of the two failed.
  if (replacement.refused() || !file.open(replacement.name(), replacement.access())) {
    io_report_open_failure(path, replacement.refused() ? replacement.error() : file.last_error(),
                           status);
    retstat = 1;
    return;
  }

  // Taken only now that the file is open: a cancelled form, a kept file or a failed open does not
  // use up a row or column.
  const Pattern p =
      take_pattern(xmaxdat, xstrelm, ystrelm, xendelm, yendelm, x_axis, y_axis, data, state);
  const std::size_t n = p.value.size();
  // Rounded up: 25 points give 34 / 10 = 3 records, 10 points give 1. It is announced in the BANK
  // record, so it must agree with the number of records the loop below produces.
  const std::size_t data_records = (n + 9) / 10;
  std::vector<std::string> records;
  records.push_back(record(std::string(io_trim(title))));
  // Start and step are written times 100, so a start of 5.25 goes out as 525.00000. The step is
  // the mean one, and is 0 for a single point.
  records.push_back(record("BANK" + fio_field_i(1, 5) + fio_field_i(static_cast<long long>(n), 5) +
                           fio_field_i(static_cast<long long>(data_records), 5) + " CONST" +
                           fio_field_f(100.0 * p.start(), 10, 5) +
                           fio_field_f(100.0 * p.step(), 10, 5) + fio_field_f(0.0, 10, 5) +
                           fio_field_f(0.0, 10, 5) + " STD"));
  std::string points;
  for (std::size_t i = 0; i < n; ++i) {
    // Each point is a 1 in two characters and the intensity, without decimals, in six.
    points += fio_field_i(1, 2) + fio_field_f(p.value[i], 6, 0);
    // The test for equality works because the points are 8 characters each and so land on 80. The
    // second condition sends out a part-filled last record: of 25 points the last 5 make 40
    // characters, which record() pads.
    if (points.size() == kRecord || i + 1 == n) {
      records.push_back(record(points));
      points.clear();
    }
  }
  for (std::size_t r = 0; r < records.size(); ++r) {
    // Records count from 1 and carry no line ends, so each must be exactly kRecord characters
    // long. Returning on a failure skips the commit, and the old file stays.
    if (!file.write_record(static_cast<std::int64_t>(r + 1), kRecord, records[r].data())) {
      io_report_write_failure(path, file.last_error(), status);
      retstat = 2;
      return;
    }
  }
  // The file must be closed before it can take the old one's place, and a failed close prevents
  // the commit. On success retstat is still the 0 from fio_start_1d_output.
  if (!file.close() || !replacement.commit()) {
    io_report_write_failure(path, file.last_error() != 0 ? file.last_error() : replacement.error(),
                            status);
    retstat = 2;
  }
}

// The title, labels and variances are not written. Unlike the GSAS writer, a failure while writing
// or committing is reported through status, not retstat.
void FIO_OUT_POWDERCIF(bool graphical, std::string_view input_file, bool already_chosen,
                       int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                       const float* x_axis, const float* y_axis, const float* data,
                       const float* /*variances*/, std::string_view /*title*/,
                       std::string_view /*xlabel*/, std::string_view /*ylabel*/,
                       std::string_view /*zlabel*/, bool /*variances_exist*/,
                       std::string& output_file, int& retstat, int& status) {
  constexpr const char* kPos = "Subroutine FIO_OUT_POWDERCIF V0.1 ";
  FioCurvinoState& state = FIO_POWDERCIF_STATE;
  if (!fio_start_1d_output(kPos, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, state,
                           retstat, status))
    return;
  std::optional<FioReplacement> replacement;
  if (graphical) {
    if (!fio_choose_1d_graphically(input_file, already_chosen, ".cif", "powder.cif", xstrelm,
                                   ystrelm, xendelm, yendelm, state, output_file, retstat, status))
      return;
    fio_open_text_replacement(false, kUnit, output_file, replacement, retstat, status);
    if (retstat != 0 || status != kStatusGood) return;
  } else {
    IO_OUTFILE(0, input_file, ".cif", "powder.cif", output_file, status);
    // Opened once every answer is in.
    if (!fio_ask_text_output(output_file, status)) {
      if (status == kStatusGood) retstat = -1;  // kept at the question
      return;
    }
    fio_ask_row_or_column(xstrelm, ystrelm, xendelm, yendelm, state.output_rows, state.row,
                          state.column, status);
    if (status != kStatusGood) return;
    fio_open_text_output(output_file, replacement, retstat, status);
    if (retstat != 0 || status != kStatusGood) return;
  }

  const Pattern p =
      take_pattern(xmaxdat, xstrelm, ystrelm, xendelm, yendelm, x_axis, y_axis, data, state);
  float wavelength = 0.0f;
  int key_status = 0;
  IO_INQ_RKEYVALUE("WAVELENGTH", wavelength, key_status, status);
  // A missing key, a NaN, an infinity, zero or a negative value all count as unknown, and a
  // question mark, the CIF sign for an unknown value, is written instead.
  const bool known = key_status == 0 && std::isfinite(wavelength) && wavelength > 0.0f;

  // Lines go out as they stand: the empty lines stay empty.
  std::fstream& out = IO_TEXT_UNITS.file[kUnit];
  bool written = true;
  // After the first failure the remaining lines are skipped, so the error kept for the unit is
  // that of the line that failed. errno is cleared first so that an older value is not recorded as
  // the reason.
  auto put = [&](const std::string& line) {
    if (!written) return;
    errno = 0;
    written = static_cast<bool>(out << line << '\n');
    if (!written) IO_TEXT_UNITS.error[kUnit] = errno;
  };
  put("# Powder CIF file created by KYTRO");
  put("");
  put("data_" + block_name(input_file));
  put("");
  put("_audit_creation_method \"From 2-D detector using KYTRO\"");
  put("");
  // The factor turns metres into angstroms: 1.54e-10 is written as 1.540000.
  put(known ? "_diffrn_radiation_wavelength " +
                  fio_field_f(static_cast<double>(wavelength) * 1.0e10, 10, 6)
            : "_diffrn_radiation_wavelength  ?");
  put("");
  put("# Scan information");
  put("_pd_meas_scan_method  fixed ");
  // The points below carry no angles of their own, so these three values are all that places them:
  // point i, counted from 0, lies at the minimum plus i steps.
  put("_pd_meas_2theta_range_min " + fio_field_f(p.start(), 11, 6));
  put("_pd_meas_2theta_range_max " + fio_field_f(p.end(), 11, 6));
  put("_pd_meas_2theta_range_inc " + fio_field_f(p.step(), 11, 6));
  put("");
  put("# 2-Theta Scan Data");
  put("loop_");
  put("  _pd_meas_intensity_total");
  for (double v : p.value) put("   " + fio_field_1pe(v, 14, 7));
  put("_pd_meas_number_of_points" + fio_field_i(static_cast<long long>(p.value.size()), 7));
  put("");
  put("#--eof--eof--eof--eof--eof--eof--eof--eof--eof--eof--eof--eof--eof--eof--eof--#");
  if (written) {
    errno = 0;
    // Lines may still sit in the stream's buffer, and a full disk may show only here, so success
    // is not decided before the flush.
    written = static_cast<bool>(out.flush());
    if (!written) IO_TEXT_UNITS.error[kUnit] = errno;
  }
  // Told of a failure rather than skipped, so the unit and the replacement are dealt with on both
  // paths.
  if (!fio_commit_text_replacement(kUnit, written, *replacement, status))
    st_set(status, kFioBase + 1010, kPos);
}
