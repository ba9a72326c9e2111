// TAVRO output: one 1024-byte keyword header and the region as 4-byte
// reals in the machine's byte order.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "fio_byteorder.h"
#include "fio_output.h"
#include "fio_replace.h"
#include "fio_streams.h"
#include "fio_tavro.h"
#include "gs.h"
#include "gs_file_selection.h"
#include "io.h"

// Writes a region of a float image as a 1024-byte text header of "key = value;" entries followed
// by the pixels. The header is built in this one shared state, so only one can be in progress at a
// time: it is opened, filled entry by entry, then closed, and only the close sends it to the
// stream. FIO_OUT_TAVRO settles the file name, writes header and rows under the name a
// FioReplacement gives, and commits that only after every write and the close have succeeded.
FioTavroOutState FIO_TAVRO_OUT_STATE;

namespace {

constexpr int kHeaderBytes = 1024;
// The last byte an entry may use: "}" and a line feed follow.
constexpr int kEntryEnd = 1022;

// The cut to 132 characters comes before the stripping, so a longer text loses its tail silently
// and one with 132 leading blanks becomes empty. Leading blanks are kept.
std::string trimmed(std::string_view text) {
  std::string t(text.substr(0, 132));
  while (!t.empty() && (t.back() == ' ' || t.back() == '\0' || t.back() == '\t' ||
                        t.back() == '\n' || t.back() == '\r'))
    t.pop_back();
  return t;
}

}  // namespace

void FIO_OPEN_TAVROHEADER(int stream_id, int& retstat) {
  (void)stream_id;
  (void)retstat;
  FioTavroOutState& s = FIO_TAVRO_OUT_STATE;
  s.header.fill(' ');
  s.header[0] = '{';
  s.header[1] = '\n';
  // The index of the next free byte, just past the brace and line feed.
  s.fill = 2;
}

// Appends one entry as given, without trimming or a check of the key. "Dim_1" with "512" makes the
// 13 bytes "Dim_1 = 512;" and line feed, moving the fill from 2 to 15.
void FIO_ADD_TAVROSTRINGC(int stream_id, std::string_view key, std::string_view value,
                          int& status) {
  constexpr const char* kPos = "Subroutine FIO_ADD_TAVROSTRINGC V0.1";
  (void)stream_id;
  if (st_bad_entry(status, kPos)) return;
  FioTavroOutState& s = FIO_TAVRO_OUT_STATE;
  const std::string entry = std::string(key) + " = " + std::string(value) + ";\n";
  // An entry may end exactly at 1022; one that would pass it is refused whole, leaving the header
  // as it was.
  if (s.fill < 0 || s.fill + static_cast<int>(entry.size()) > kEntryEnd)
    return st_set(status, kFioBase + 34, kPos);
  std::copy(entry.begin(), entry.end(), s.header.begin() + s.fill);
  s.fill += static_cast<int>(entry.size());
}

void FIO_ADD_TAVROSTRING(int stream_id, std::string_view key, std::string_view value,
                         int& status) {
  constexpr const char* kPos = "Subroutine FIO_ADD_TAVROSTRING V0.1";
  if (st_bad_entry(status, kPos)) return;
  const std::string k = trimmed(key);
  // A blank key is an error, while a blank value is accepted.
  if (io_trim(k).empty()) return st_set(status, kFioBase + 33, kPos);
  FIO_ADD_TAVROSTRINGC(stream_id, k, trimmed(value), status);
}

void FIO_ADD_TAVROINTEGER(int stream_id, std::string_view key, int value, int& status) {
  constexpr const char* kPos = "Subroutine FIO_ADD_TAVROINTEGER V0.1";
  if (st_bad_entry(status, kPos)) return;
  const std::string k = trimmed(key);
  if (io_trim(k).empty()) return st_set(status, kFioBase + 33, kPos);
  FIO_ADD_TAVROSTRINGC(stream_id, k, IO_ITOC(value), status);
}

void FIO_CLOSE_TAVROHEADER(int stream_id, int& retstat) {
  FioTavroOutState& s = FIO_TAVRO_OUT_STATE;
  // The padding stops at 1021, so the closing brace and line feed are the last two of the 1024
  // bytes, however few entries there are.
  for (int i = std::max(s.fill, 0); i < kEntryEnd; ++i) s.header[static_cast<std::size_t>(i)] = ' ';
  s.header[1022] = '}';
  s.header[1023] = '\n';
  int done = 0;
  FIO_FILEWRITEC(stream_id, kHeaderBytes, kHeaderBytes, kFioSwapNone, s.header.data(), retstat,
                 done);
  // A short write that reported no error still counts as a failure.
  if (retstat == 0 && done != kHeaderBytes) retstat = 3;
}

// The region's bounds count from 1 and are inclusive. Past the entry checks, retstat is 0 for a
// committed file, -1 when the user gave up, 2 for a failed write, close or commit, and another
// panel code as it came; it stays 1 on other early returns.
void FIO_OUT_TAVRO(bool gui, std::string_view file_name, int xmaxdat, int ymaxdat, int xstrelm,
                   int ystrelm, int xendelm, int yendelm, const float* data, int& retstat,
                   int& status) {
  constexpr const char* kPos = "Subroutine FIO_OUT_TAVRO V0.2";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kFioBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kFioBase + 2, kPos);
  FioTavroOutState& s = FIO_TAVRO_OUT_STATE;
  // A name refused is not offered next time: the one before it is.
  const IoOfferedName offered(s.output_name);
  retstat = 1;

  // A name chosen beforehand is written as it stands.
  const bool beforehand =
      gui && fio_propose_output_name(file_name, ".tdf", "data.tdf", s.output_name, status);
  if (gui && !beforehand) {
    const std::string lines[] = {s.output_name,
                                 "is the default file for output in \"Tavro\" format.",
                                 "If this file is appropriate enter \"YES\". If you want ",
                                 "to use a different file, enter \"NO\"."};
    const std::string help[] = {"Enter \"YES\" or \"NO\""};
    // The question works on a copy, so a failed prompt leaves the remembered answer alone.
    bool use = s.use_proposal;
    GS_INPL(true, 0, 1, true, io_cut("USE:  " + s.output_name, 80), 4, lines, 1, help, use,
            status);
    if (status != kStatusGood) return;
    s.use_proposal = use;
    if (!use) {
      const std::string prompt[] = {"SELECT OUTPUT FILE FOR", "\"TAVRO\" FORMAT"};
      const std::string info[] = {"Use the file selection tool to select a directory",
                                  "and an output file to contain the data, storage in",
                                  "\"Tavro\" format. Normally such a file ends",
                                  "with the extension \".tdf\""};
      // Also a copy: a cancelled or failed selection must not overwrite the proposed name.
      std::string chosen = s.output_name;
      int selected = 0;
      GS_FILESELECTION(2, 2, prompt, 4, 4, info, 3, false, selected, chosen, status);
      if (status != kStatusGood) return;
      if (selected != 0) {
        // CANCEL in the file panel is the user's choice, no failure.
        retstat = selected == 1 ? -1 : selected;
        return;
      }
      s.output_name = chosen;
    }
  } else if (!gui) {
    IO_INPC(true, "NAME OF \"Tavro\" format OUTPUT FILE", 1,
            {"Name of file to contain image data in \"Tavro\" format"}, 1,
            {"Unacceptable input"}, 11, s.output_name, status);
    if (status != kStatusGood) return;
  }
  // Another file of the name is asked about in the window; the file the
  // data came from by the replacement, when it is made.
  if (!fio_may_write_output(gui, s.output_name, status)) {
    if (status == kStatusGood) retstat = -1;
    return;
  }

  std::string path;
  if (!fio_output_path(s.output_name, path, status)) return;
  FioReplacement out(path);
  if (out.kept()) {
    retstat = -1;  // kept at the question: nothing written, nothing failed
    return;
  }
  if (out.refused()) return io_report_open_failure(path, out.error(), status);
  std::string name = out.name();
  int stream = 0, ret = 0;
  // Cleared so that the error reported below cannot be left over from an earlier call.
  errno = 0;
  FIO_OPENFILE(false, "WRITE", name, ret, stream, status);
  if (status != kStatusGood) return;
  if (ret != 0) return io_report_open_failure(path, errno, status);
  FIO_OPEN_TAVROHEADER(stream, ret);
  FIO_ADD_TAVROSTRING(stream, "HeaderID", "EH:000001:000000:000000", status);
  FIO_ADD_TAVROSTRING(stream, "Image", "1", status);
  // The rows go out in the machine's own order, so the header must tell a reader which that was.
  FIO_ADD_TAVROSTRING(stream, "ByteOrder", IO_BIG_ENDIAN(status) ? "HighByteFirst" : "LowByteFirst",
                      status);
  FIO_ADD_TAVROSTRING(stream, "DataType", "FLOAT", status);
  // Both ends count: columns 101 to 612 give 512.
  FIO_ADD_TAVROINTEGER(stream, "Dim_1", xendelm - xstrelm + 1, status);
  FIO_ADD_TAVROINTEGER(stream, "Dim_2", yendelm - ystrelm + 1, status);
  // Starts as a failure, so an entry that set an error status skips both the header and the rows.
  int header_ret = 1;
  if (status == kStatusGood) FIO_CLOSE_TAVROHEADER(stream, header_ret);
  // The rows stop at the first that cannot be written.
  if (header_ret == 0)
    FIO_OUT_2DR4(stream, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, status);
  const bool rows_written = FIO_STREAMS.out_error == 0;
  // The stream is closed even after a failure, ahead of the status check, and the close's own
  // result counts towards success.
  FIO_FILECLOSEC(stream, ret);
  const int error = FIO_STREAMS.out_error;
  if (status != kStatusGood) return;
  // A failed write leaves the old file as it was.
  if (header_ret != 0 || !rows_written || ret != 0 || !out.commit()) {
    // The commit stands last in the test, so it is tried only when all before it succeeded. A
    // stream error is reported first; without one, the replacement's own error is used.
    io_report_write_failure(path, error != 0 ? error : out.error(), status);
    retstat = 2;
    return;
  }
  retstat = 0;
}
