// The mask file: saving and loading the data mask.
#include "fio_mask.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "fio_byteorder.h"
#include "fio_replace.h"
#include "fio_streams.h"
#include "gs.h"
#include "gs_output_rounds.h"
#include "io.h"

namespace {

constexpr std::uint32_t kMagic[4] = {77, 65, 83, 75};  // "M", "A", "S", "K"

// Integers of one row of NX columns.
int row_words(int nx) { return (nx + 31) / 32; }

// What became of a name given for the mask file.
enum class MaskOpen { kOpen, kEnded, kRetype };

// Opens FILE_NAME, chosen, in MODE ("READ" or "WRITE"; a file to write is
// opened through REPLACEMENT): kOpen (the stream id in STREAM, FILE_NAME the
// path), kEnded (RETSTAT set; a file kept at the replacement's question
// leaves the note for the window's writers' loop, which offers the name
// again after a NO), or kRetype (the keyboard asks the name again).
MaskOpen open_chosen(bool gui, bool reading, std::string& file_name, int& retstat, int& stream,
                     int& status, std::optional<FioReplacement>* replacement) {
  const char* mode = reading ? "READ" : "WRITE";
  std::string path;
  int trans = 0;
  IO_TRANS_PATH(file_name, trans, path, status);
  if (status != kStatusGood) return MaskOpen::kEnded;
  if (trans != 0) {
    // A name that cannot be translated is never asked for again.
    if (reading) {
      io_file_not_read(file_name, "", status);
    } else {
      IO_WRITE("WARNING: The mask is not saved: the name " + io_trim(file_name) +
                   " cannot be translated into a path",
               status);
      IO_DBDB.OUTPUT_FAILED = true;
    }
    retstat = trans;
    return MaskOpen::kEnded;
  }
  int ret = 0;
  bool reported = false;
  int open_error = 0;
  if (SLEN(path) > 0 && replacement != nullptr) {
    replacement->emplace(path);
    // Kept at the replacement's question (the current data's file):
    // nothing written, nothing failed.
    if ((*replacement)->kept()) {
      replacement->reset();
      if (!gui) fio_take_declined_output();
      retstat = gui ? 1 : 0;
      return MaskOpen::kEnded;
    }
    // No new file can be made beside the old one: as a file that cannot
    // be opened.  A file the rule keeps (io_replace.h) is named with the
    // reason at the keyboard too, before the name is asked again.
    if ((*replacement)->refused()) {
      const int error = (*replacement)->error();
      reported = IO_DBDB.MACRO_INPUT || gui || error < 0 || error == EPERM;
      if (reported) io_report_open_failure(path, error, status);
      ret = 1;
    } else {
      errno = 0;
      FIO_FILEOPEN((*replacement)->name(), mode, ret, stream, status);
      open_error = errno;
    }
    if (ret != 0) replacement->reset();
  } else if (SLEN(path) > 0) {
    FIO_FILEOPEN(path, mode, ret, stream, status);
  } else {
    ret = 3;
  }
  if (status != kStatusGood) return MaskOpen::kEnded;
  if (ret == 0) {
    file_name = path;
    return MaskOpen::kOpen;
  }
  if (gui && !reading) {
    // The window has no second try: a line names the file and why, and
    // the run counts the failure.
    if (!reported) io_report_open_failure(path.empty() ? file_name : path, open_error, status);
    IO_DBDB.OUTPUT_FAILED = true;
  }
  if (gui && reading) io_file_not_read(path.empty() ? file_name : path, "", status);
  if (gui || io_open_failed_in_script(file_name, status)) {
    retstat = 1;
    return MaskOpen::kEnded;
  }
  io_retype_name("Error in opening file, Please retype name", status);
  return MaskOpen::kRetype;
}

// The mask file chosen in the window's file panel (MODE 1 to read, 3 to
// write).  False (RETSTAT 1) when the panel was cancelled.
bool choose_in_panel(bool reading, std::string& file_name, int& retstat, int& status) {
  const std::string prompt[] = {reading ? "CLICK ON FILE CONTAINING MASK DATA"
                                        : "ENTER NAME OR CLICK ON FILE TO CONTAIN MASK DATA"};
  const std::string read_lines[] = {"Select file containing mask data.",
                                    "Mask files usually have type \".msk\"",
                                    "The file selection tool will help you to",
                                    "search directories and find the required file."};
  const std::string write_lines[] = {"Chose file to contain mask data.",
                                     "Mask files usually have type \".msk\"",
                                     "The file selection tool will help you to",
                                     "change directory if required."};
  int selected = 0;
  GS_FILESELECTION(1, 1, prompt, 4, 4, reading ? read_lines : write_lines, reading ? 1 : 3, false,
                   selected, file_name, status);
  if (status != kStatusGood) return false;
  if (selected != 0) {
    retstat = 1;
    return false;
  }
  return true;
}

// Chooses the file and opens it in MODE ("READ" or "WRITE"; a file to
// write is opened through REPLACEMENT).  False (with RETSTAT set) when no
// file is open; the stream id in STREAM otherwise.
bool open_mask_file(bool gui, bool reading, std::string& file_name, int& retstat, int& stream,
                    int& status, std::optional<FioReplacement>* replacement = nullptr) {
  if (gui && !reading) {
    // The window's writers' loop: an existing file is replaced only on a
    // YES; after a NO the panel offers the name again, CANCEL at the
    // question ends as the panel's own CANCEL.
    GsOutputRounds how;
    how.blank_ends = false;
    bool opened = false;
    gs_output_rounds(
        how,
        [&](bool, std::string& name, int& s) {
          retstat = 0;
          return choose_in_panel(false, name, retstat, s);
        },
        [&](const std::string&, int& s) {
          opened = open_chosen(true, false, file_name, retstat, stream, s, replacement) ==
                   MaskOpen::kOpen;
        },
        file_name, status);
    if (!opened && status == kStatusGood && retstat == 0) retstat = 1;
    return opened && status == kStatusGood;
  }
  for (;;) {
    // Asked again after a refusal, the name before the one refused is
    // offered.
    const IoOfferedName again(file_name);
    if (gui) {
      if (!choose_in_panel(reading, file_name, retstat, status)) return false;
    } else {
      IO_INPC(true, "MASK FILE NAME", 1,
              {reading ? "Name of file containing mask data" : "Name of file to contain mask data"},
              1, {"Unacceptable input"}, 11, file_name, status);
      if (status == kStatusUserEscape) {
        retstat = 1;
        return false;
      }
      if (status != kStatusGood) return false;
    }
    const MaskOpen opened =
        open_chosen(gui, reading, file_name, retstat, stream, status, replacement);
    if (opened == MaskOpen::kOpen) return true;
    if (opened == MaskOpen::kEnded) return false;
  }
}

bool bad_sizes(const char* pos, int xmaxdat, int ymaxdat, int xnumdat, int ynumdat,
               int& status) {
  if (xmaxdat < 1) st_set(status, kFioBase + 1, pos);
  else if (ymaxdat < 1) st_set(status, kFioBase + 2, pos);
  else if (xnumdat < 1 || xnumdat > xmaxdat) st_set(status, kFioBase + 13, pos);
  else if (ynumdat < 1 || ynumdat > ymaxdat) st_set(status, kFioBase + 14, pos);
  else return false;
  return true;
}

}  // namespace

void FIO_IN_MASK(bool gui, int xmaxdat, int ymaxdat, int xnumdat, int ynumdat,
                 std::string& file_name, int& retstat, std::uint8_t* mask, int& status) {
  constexpr const char* kPos = "Subroutine FIO_IN_MASK V0.3";
  if (st_bad_entry(status, kPos)) return;
  if (bad_sizes(kPos, xmaxdat, ymaxdat, xnumdat, ynumdat, status)) return;
  int stream = 0;
  if (!open_mask_file(gui, true, file_name, retstat, stream, status)) return;
  auto close = [&]() {
    int r = 0;
    FIO_FILECLOSEC(stream, r);
  };
  if (io_is_folder(file_name)) {
    close();
    io_file_not_read(file_name, "", status);
    retstat = -1;
    return;
  }

  std::uint8_t header[kFioMaskHeader] = {};
  int ret = 0, done = 0;
  FIO_FILEREADC(stream, kFioMaskHeader, kFioMaskHeader, kFioSwapNone, ret, done, header);
  const FioBytes h(header, static_cast<std::size_t>(std::max(done, 0)), false);
  bool is_mask = true;
  for (int i = 0; i < 4; ++i) {
    std::uint32_t v = 0;
    is_mask = is_mask && h.get_u32(4 * i, v) && v == kMagic[i];
  }
  if (!is_mask) {
    IO_WRITE("ERROR: This is not a correct mask file !", status);
    io_file_not_read(file_name, "it is not a mask file", status);
    close();
    retstat = -1;
    return;
  }
  std::int32_t nx = 0, ny = 0;
  if (!h.get_i32(16, nx) || !h.get_i32(20, ny) || done != kFioMaskHeader) {
    IO_WRITE("ERROR: Problems inputting line of mask values", status);
    io_file_not_read(file_name, "it ends before its rows do", status);
    close();
    retstat = -3;
    return;
  }
  if (nx != xnumdat || ny != ynumdat) {
    const std::string lines[] = {"WARNING: The mask is not the same size as the current data"};
    GS_FWARNING(1, 1, lines, status);
    io_file_not_read(file_name, "the mask is not the same size as the current data", status);
    close();
    retstat = -2;
    return;
  }

  // The whole file is read before the mask changes: a file that ends early
  // leaves the mask as it was.
  const int words = row_words(nx);
  const int row_bytes = 4 * words;
  std::vector<std::uint8_t> rows;
  try {
    rows.resize(static_cast<std::size_t>(row_bytes) * static_cast<std::size_t>(ny));
  } catch (const std::bad_alloc&) {
    close();
    return st_set(status, kFioBase + kCodeNoMemory, kPos);
  }
  for (int y = 0; y < ny; ++y) {
    FIO_FILEREADC(stream, row_bytes, row_bytes, kFioSwapNone, ret, done,
                  rows.data() + static_cast<std::size_t>(y) * row_bytes);
    if (ret != 0 || done != row_bytes) {
      IO_WRITE("ERROR: Problems inputting line of mask values", status);
      io_file_not_read(file_name, "it ends before its rows do", status);
      close();
      retstat = -3;
      return;
    }
  }
  close();

  int bits[32];
  for (int y = 1; y <= ny; ++y) {
    const std::uint8_t* row = rows.data() + static_cast<std::size_t>(y - 1) * row_bytes;
    std::uint8_t* out = mask + static_cast<std::size_t>(y - 1) * static_cast<std::size_t>(xmaxdat);
    for (int w = 0; w < words; ++w) {
      int word = static_cast<int>(fio_load_u32(row + 4 * w, false));
      const int n = std::min(32, nx - 32 * w);
      IO_UNPACK32C(word, n, bits);
      for (int i = 0; i < n; ++i) out[32 * w + i] = bits[i] != 0 ? 1 : 0;
    }
  }
  retstat = 0;
}

void FIO_OUT_MASK(bool gui, int xmaxdat, int ymaxdat, int xnumdat, int ynumdat,
                  std::string& file_name, int& retstat, const std::uint8_t* mask, int& status) {
  constexpr const char* kPos = "Subroutine FIO_OUT_MASK V0.2";
  if (st_bad_entry(status, kPos)) return;
  if (bad_sizes(kPos, xmaxdat, ymaxdat, xnumdat, ynumdat, status)) return;
  // A name refused is not offered next time: the one before it is.
  const IoOfferedName offered(file_name);
  int stream = 0;
  // The new file replaces the old whole, once complete.
  std::optional<FioReplacement> replacement;
  if (!open_mask_file(gui, false, file_name, retstat, stream, status, &replacement)) return;
  int close_ret = 0;
  auto close = [&]() { FIO_FILECLOSEC(stream, close_ret); };

  std::uint8_t header[kFioMaskHeader] = {};
  for (int i = 0; i < 4; ++i) fio_store_u32(header + 4 * i, kMagic[i], false);
  fio_store_u32(header + 16, static_cast<std::uint32_t>(xnumdat), false);
  fio_store_u32(header + 20, static_cast<std::uint32_t>(ynumdat), false);
  fio_store_u32(header + 24, 1, false);
  int ret = 0, done = 0;
  FIO_FILEWRITEC(stream, kFioMaskHeader, kFioMaskHeader, kFioSwapNone, header, ret, done);
  if (ret != 0 || done != kFioMaskHeader) {
    IO_WRITE("ERROR: Problem writing header to mask output file:", status);
    io_report_write_failure(file_name, FIO_STREAMS.out_error, status);
    close();
    retstat = -1;
    IO_DBDB.OUTPUT_FAILED = true;
    return;
  }

  const int words = row_words(xnumdat);
  const int row_bytes = 4 * words;
  std::vector<std::uint8_t> row(static_cast<std::size_t>(row_bytes));
  int bits[32];
  bool all_written = true;
  for (int y = 1; y <= ynumdat; ++y) {
    const std::uint8_t* in = mask + static_cast<std::size_t>(y - 1) * static_cast<std::size_t>(xmaxdat);
    for (int w = 0; w < words; ++w) {
      const int n = std::min(32, xnumdat - 32 * w);
      for (int i = 0; i < n; ++i) bits[i] = in[32 * w + i] != 0 ? 1 : 0;
      int word = 0;
      IO_PACK32C(n, bits, word);
      fio_store_u32(row.data() + 4 * w, static_cast<std::uint32_t>(word), false);
    }
    FIO_FILEWRITEC(stream, row_bytes, row_bytes, kFioSwapNone, row.data(), ret, done);
    if (ret != 0 || done != row_bytes) {
      all_written = false;
      break;
    }
  }
  // Buffered bytes that cannot reach the disk are a failed write too.
  errno = 0;
  if (all_written && std::fflush(FIO_STREAMS.out) != 0) {
    all_written = false;
    if (FIO_STREAMS.out_error == 0) FIO_STREAMS.out_error = errno != 0 ? errno : EIO;
  }
  const int write_error = FIO_STREAMS.out_error;
  close();
  const bool closed = close_ret == 0;
  const int close_error = FIO_STREAMS.out_error;
  if (all_written && (!closed || !replacement->commit())) all_written = false;
  if (!all_written) {
    // The line names the file and the system's reason; the old file stays.
    IO_WRITE("ERROR: Problems outputting line of mask values", status);
    const int error = write_error != 0 ? write_error
                      : !closed        ? close_error
                                       : replacement->error();
    io_report_write_failure(file_name, error, status);
    retstat = -2;
    IO_DBDB.OUTPUT_FAILED = true;
    return;
  }
  // In the window too.
  gs_say_line(gui, "INFO: Mask saved to ", status);
  gs_say_line(gui, file_name, status);
  retstat = 0;
}
