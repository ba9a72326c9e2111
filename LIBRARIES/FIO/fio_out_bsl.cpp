// BSL output: a header file naming one binary file of 4-byte reals.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "fio_bsl.h"
#include "fio_byteorder.h"
#include "fio_fields.h"
#include "fio_output.h"
#include "fio_replace.h"
#include "gs.h"
#include "io.h"
#include "ma.h"
#include "io_data_files.h"

namespace {

// Whether the data file BINARY of the header HEADER (a translated name) may
// be written.  An input kept by the run is refused, whoever answers.  A
// file of that name that exists is asked about in the window (FILE
// EXISTS), where the header's name is; elsewhere it is replaced only
// together with its header (a pair replaces a pair): one that exists
// without its header is a file the user did not name, refused with a line
// that names it.  kRefused (the status good unless it was bad) or kKept
// (the user kept the file at the question) when it is not written.
enum class DataFile { kWritten, kRefused, kKept };
DataFile data_file_may_be_written(bool gui, const std::string& header, const std::string& binary,
                                  int& status) {
  std::string path;
  int trans = 0;
  IO_TRANS_PATH(binary, trans, path, status);
  if (status != kStatusGood) return DataFile::kRefused;
  // The open says what is wrong with a name that cannot be translated.
  if (trans != 0) return DataFile::kWritten;
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return DataFile::kWritten;
  if (io_is_kept_input(path)) {
    IO_WRITE("WARNING: Nothing was written: the data file " + binary +
                 " is an input file being processed",
             status);
    return DataFile::kRefused;
  }
  if (!std::filesystem::is_regular_file(path, error)) return DataFile::kWritten;
  if (gui && !IO_DBDB.MACRO_INPUT)
    return fio_may_write_output(true, binary, status) ? DataFile::kWritten : DataFile::kKept;
  if (std::filesystem::exists(header, error)) return DataFile::kWritten;
  IO_WRITE("WARNING: Nothing was written: the data file " + binary + " exists and its header " +
               "file " + header + " does not; " + binary + " is kept as it was",
           status);
  return DataFile::kRefused;
}

}  // namespace

void fio_bsl_data_file_name(const std::string& header, int& retstat, std::string& data_file,
                            int& status) {
  IO_NEWFILENAME(header, 1, 0, retstat, data_file, status);
}

void FIO_OUT_BSL(bool gui, std::string_view file_name, int xmaxdat, int ymaxdat, int xstrelm,
                 int ystrelm, int xendelm, int yendelm, const float* data,
                 std::string_view title, int& retstat, int& status) {
  constexpr const char* kPos = "Subroutine FIO_OUT_BSL V0.7 ";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kFioBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kFioBase + 2, kPos);
  FioBslState& s = FIO_BSL_STATE;
  // A name refused is not offered next time: the one before it is.
  const IoOfferedName offered(s.output_name);
  constexpr int kUnit = 17;
  const int nx = xendelm - xstrelm + 1, ny = yendelm - ystrelm + 1;

  // The header and the binary file are both written under temporary names
  // and replace the old pair only when both are complete: a failure leaves
  // the old header and its data file as they were.  Both are made before
  // either is touched: where one must be written in place, both must be
  // writable.
  std::string header;
  std::string binary;
  std::optional<FioReplacement> header_out;
  std::optional<FioReplacement> out;
  if (gui) {
    // A name chosen beforehand is the header file's, as it stands.
    const std::string base = file_name.empty() ? std::string() : std::string(1, file_name[0]) + "01000";
    const bool beforehand = fio_propose_output_name(base, ".bsl", "G99000.bsl", header, status);
    const std::vector<std::string> prompt = {"NAME OF BSL/OTOKO OUTPUT FILE"};
    const std::vector<std::string> info = {"Click on, or enter name of output file"};
    if (!beforehand) GS_FILESELECTION(1, 1, prompt, 1, 1, info, 3, false, retstat, header, status);
    if (status != kStatusGood || retstat != 0) {
      // CANCEL in the file panel is the user's choice, no failure.
      if (status == kStatusGood && retstat == 1) retstat = -1;
      return;
    }
    if (!fio_may_write_output(true, header, status)) {
      if (status == kStatusGood) retstat = -1;
      return;
    }
  } else {
    IO_WRITE("NOTE: The header file name should be of the form Ann000.XXX, where", status);
    IO_WRITE("      A is any capital letter, nn is a number with two digits, and", status);
    IO_WRITE("      XXX is a three character file extension.", status);
  }
  for (;;) {
    // Asked again after a refusal, the name before the one refused is
    // offered.
    const IoOfferedName again(s.output_name);
    if (!gui) {
      fio_ask_text_output_name(s.output_name, status);
      header = s.output_name;
    }
    if (status != kStatusGood) return;
    fio_bsl_data_file_name(header, retstat, binary, status);
    if (retstat != 0 || status != kStatusGood) {
      IO_WRITE("WARNING: Error creating name of output \"memory\" file, the file name", status);
      IO_WRITE("         for header file is not valid.", status);
      if (retstat == 0) retstat = 1;
      return;
    }
    std::string header_path;
    int trans = 0;
    IO_TRANS_PATH(header, trans, header_path, status);
    if (status != kStatusGood) return;
    if (trans != 0) {
      IO_WRITE("WARNING: Problem translating: ", status);
      IO_WRITE(header, status);
      retstat = 1;
      return;
    }
    // Either file kept at the replacement's question (the current data's
    // file): nothing is written, nothing failed.
    header_out.emplace(header_path);
    // The data file's name is made from the header's.
    if (!header_out->kept()) {
      const IoDerivedName derived(header_path);
      out.emplace(binary);
    }
    if (header_out->kept() || out->kept()) {
      retstat = -1;
      return;
    }
    if (io_prepare_together(*out, *header_out)) break;
    const FioReplacement& refused = header_out->error() != 0 ? *header_out : *out;
    // A script's next line is no file name: the output ends here.
    if (gui || IO_DBDB.MACRO_INPUT) {
      io_report_open_failure(refused.path(), refused.error(), status);
      IO_WRITE("WARNING: " + header + " and its data file are left as they were", status);
      retstat = 1;
      return;
    }
    IO_WRITE("WARNING: Error in opening file " + refused.path() + io_error_reason(refused.error()),
             status);
    io_retype_name("WARNING: Error in opening file, Please retype name", status);
    if (status != kStatusGood) return;
  }
  // The data file is a file of its own, which the name given does not
  // show: it is written over only as the header is, asked about where the
  // header is (the window), else as one of a pair, never alone.
  const DataFile data_file = data_file_may_be_written(gui, header_out->target(), binary, status);
  if (status != kStatusGood) return;
  if (data_file != DataFile::kWritten) {
    retstat = data_file == DataFile::kKept ? -1 : 1;
    return;
  }
  // Where the pair is written in place, the header goes first.
  fio_open_text_replacement(false, kUnit, header, header_out, retstat, status, true, true);
  if (status != kStatusGood || retstat != 0) return;

  // The four header lines are written whole (the name line keeps its
  // padding to 80 characters).
  std::string short_name;
  IO_NODIRPATH(binary, short_name, status);
  if (status != kStatusGood) {
    io_close_written_unit(kUnit);
    return;
  }
  std::string trimmed(title);
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
  char numbers[96];
  std::snprintf(numbers, sizeof numbers, "%8d%8d%8d%8d%8d%8d%8d%8d%8d%8d", nx, ny, 1,
                fio_host_big_endian() ? 0 : 1, 0, 0, 0, 0, 0, 0);
  short_name.resize(std::max<std::size_t>(short_name.size(), 80), ' ');
  const std::string text = trimmed + "\n \n" + numbers + "\n" + short_name + "\n";
  std::fstream& header_file = IO_TEXT_UNITS.file[kUnit];
  errno = 0;
  const bool header_written = static_cast<bool>(header_file << text) &&
                              static_cast<bool>(header_file.flush());
  if (!header_written) IO_TEXT_UNITS.error[kUnit] = errno;
  const bool closed = io_close_written_unit(kUnit);
  if (!header_written || !closed) {
    IO_WRITE("WARNING: Error writing header file " + header +
                 io_error_reason(IO_TEXT_UNITS.error[kUnit]),
             status);
    retstat = 1;
    return;
  }

  // The values, one row a record.
  IoDirectFile unit;
  if (!out->open(unit)) {
    IO_WRITE("WARNING: Error in opening image file", status);
    io_report_open_failure(binary, out->reason(unit), status);
    retstat = 1;
    return;
  }
  const bool big = fio_host_big_endian();
  std::vector<unsigned char> record(static_cast<std::size_t>(nx) * 4);
  bool written = true;
  for (int y = ystrelm; y <= yendelm && written; ++y) {
    const float* row = data + ma_index(xstrelm, y, xmaxdat);
    for (int i = 0; i < nx; ++i) fio_store_f32(record.data() + 4 * i, row[i], big);
    written = unit.write_record(y - ystrelm + 1, record.size(), record.data());
  }
  written = unit.close() && written;
  if (!written || !io_commit_together(*out, *header_out)) {
    if (written && out->error() == 0)
      IO_WRITE("WARNING: Error writing header file " + header +
                   io_error_reason(header_out->error()),
               status);
    else
      IO_WRITE("WARNING: Error writing image file " + binary + io_error_reason(out->reason(unit)),
               status);
    if (header_out->outcome() != IoPairPart::kLeft || out->outcome() != IoPairPart::kLeft)
      IO_WRITE("WARNING: " + header + io_outcome_words(header_out->outcome()) + "; its data file" +
                   io_outcome_words(out->outcome()),
               status);
    retstat = 1;
    return;
  }
  retstat = 0;
}
