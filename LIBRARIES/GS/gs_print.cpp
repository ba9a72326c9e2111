// Printing: the PostScript file, its name, its pages and its end.
#include "gs_print.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gs.h"
#include "gs_output_rounds.h"

std::optional<IoReplacement> GS_PSREPLACEMENT;

namespace {

// Takes back the last line of text unit UNIT: the file is cut before it and
// writing goes on from there.  False when the file cannot be cut.
bool step_back_one_line(int unit) {
  auto& f = IO_TEXT_UNITS.file[unit];
  const std::string name = IO_TEXT_UNITS.name[unit];
  errno = 0;
  if (!f.flush()) {
    // What the file did not take is lost: the file cannot be used.
    IO_TEXT_UNITS.error[unit] = errno;
    return false;
  }
  std::string text;
  {
    std::ifstream in(name, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::size_t end = text.size();
  if (end > 0 && text[end - 1] == '\n') --end;
  const std::size_t start = text.rfind('\n', end == 0 ? 0 : end - 1);
  const std::size_t keep = start == std::string::npos ? 0 : start + 1;
  f.close();
  std::error_code error;
  std::filesystem::resize_file(name, keep, error);
  f.open(name, std::ios::in | std::ios::out);
  if (!f.is_open()) return false;
  f.seekp(0, std::ios::end);
  return !error;
}

}  // namespace

void GS_ON_PRINT(bool gui, bool& printing, int& status) {
  constexpr const char* kPos = "Subroutine GS_ON_PRINT V0.2 ";
  if (st_bad_entry(status, kPos)) return;
  printing = false;
  bool open = false;
  GS_INQ_PSFILE(open, status);
  if (!open) {
    const std::string prompt[] = {"File to store graphics"};
    const std::string help[] = {"Enter <RETURN> for no file storage"};
    constexpr std::string_view kTitle = "Enter name of PostScript output file or <RETURN>";
    // In the window an existing file is replaced only on a YES, the
    // current data's file (asked about when the file is opened) at the
    // keyboard too; after a NO in the window the name is asked for again.
    // A blank name stores no file.
    GsOutputRounds how;
    how.gui = gui;
    std::string name;
    gs_output_rounds(
        how,
        [&](bool, std::string& chosen, int& s) {
          int length = 0;
          if (gui)
            GS_INPS(!chosen.empty(), kTitle, 1, prompt, 1, help, 11, length, chosen, s);
          else
            IO_INPS(false, kTitle, 1, {prompt[0]}, 1, {help[0]}, 11, length, chosen, s);
          return s == kStatusGood;
        },
        [](const std::string& chosen, int& s) { GS_OPEN_PS(chosen, s); }, name, status);
    if (status != kStatusGood) return;
  }
  GS_INQ_PSFILE(open, status);
  printing = open;
  if (!printing) return;
  IO_WRITE("INFO: Writing graphics file: Please wait", status);
  OV_DEACTIVATE_WK(kGsWindowWorkstation, status);
  OV_ACTIVATE_WK(kGsPostScriptWorkstation, status);
}

void GS_OFF_PRINT(int& status) {
  constexpr const char* kPos = "Subroutine GS_OFF_PRINT V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  OV_UPDATE(kGsPostScriptWorkstation, 0, status);
  OV_DEACTIVATE_WK(kGsPostScriptWorkstation, status);
  OV_ACTIVATE_WK(kGsWindowWorkstation, status);
}

bool gs_end_print(bool close, int& status) {
  if (status == kStatusGood) {
    GS_OFF_PRINT(status);
  } else {
    // The page is not finished: nothing more goes to the file.
    int local = kStatusGood;
    OV_DEACTIVATE_WK(kGsPostScriptWorkstation, local);
    local = kStatusGood;
    OV_ACTIVATE_WK(kGsWindowWorkstation, local);
  }
  bool open = false;
  int local = kStatusGood;
  GS_INQ_PSFILE(open, local);
  if (!open) return true;
  if (status == kStatusGood && !close) {
    // The page stays in a file left open for more: it goes to the disk now,
    // so that one the disk does not take is given up at once, not when the
    // file is closed after "finished" was said.
    auto& file = IO_TEXT_UNITS.file[kGsPrintUnit];
    errno = 0;
    if (!file.flush()) {
      IO_TEXT_UNITS.error[kGsPrintUnit] = errno;
      status = kIoBase + kCodeWriteFailed;
    }
  }
  if (status == kIoBase + kCodeWriteFailed) {
    OV_CLOSE_WK(kGsPostScriptWorkstation, local);
    local = kStatusGood;
    if (GS_PSREPLACEMENT) {
      io_commit_text_replacement(kGsPrintUnit, false, *GS_PSREPLACEMENT, local);
      GS_PSREPLACEMENT.reset();
    } else {
      io_report_write_failure(IO_TEXT_UNITS.name[kGsPrintUnit],
                              IO_TEXT_UNITS.error[kGsPrintUnit], local);
      io_close_unit(kGsPrintUnit, local);
    }
    IO_DBDB.OUTPUT_FAILED = true;
    local = kStatusGood;
    GS_SET_PSFILE(false, local);
    ST_DEF_SYSTEM(status);
    return false;
  }
  if (close) {
    if (status == kStatusGood) {
      GS_CLOSE_PS(status);
    } else {
      local = kStatusGood;
      GS_CLOSE_PS(local);
    }
  }
  return true;
}

void GS_OPEN_PS(std::string_view file_name, int& status) {
  constexpr const char* kPos = "Subroutine GS_OPEN_PS V0.2 ";
  if (st_bad_entry(status, kPos)) return;
  if (SLEN(file_name) == 0) return st_set(status, kGsBase + 33, kPos);
  bool open = false;
  GS_INQ_PSFILE(open, status);
  if (open) return;
  bool colour = true;
  int format = 0, reserved_1 = 0, reserved_2 = 0;
  GS_INQ_POSTSCRIPT(colour, reserved_1, reserved_2, status);
  GS_INQ_WINDOWFORMAT(format, status);
  const bool portrait = !gs_landscape(format);
  const int type = colour ? (portrait ? 21 : 22) : (portrait ? 23 : 24);
  std::string name(file_name.substr(0, static_cast<std::size_t>(SLEN(file_name))));
  int retstat = 1;
  // The new file replaces an old one of the name only once it is closed.
  // A failed open is reported here, in one report: a refusal of the
  // replacements' rule (a negative code) by its reason, said already.
  io_open_text_replacement(false, kGsPrintUnit, name, GS_PSREPLACEMENT, retstat, status, false,
                           false, true);
  const int error = IO_TEXT_UNITS.error[kGsPrintUnit];
  if (status != kStatusGood) return;
  // Kept at the replacement's question: no file is open, nothing failed.
  if (retstat == -1) return;
  if (retstat != 0 && error < 0) return st_set(status, kIoBase + 1000, kPos);
  if (retstat != 0) {
    IO_WRITE(" ", status);
    IO_WRITE("ERROR: Failed to open ASCII text file. May be you do not", status);
    IO_WRITE("       have write permission. ", status);
    IO_WRITE(" ", status);
    char code[80];
    std::snprintf(code, sizeof code, "       Input/output error code = %8d", error);
    IO_WRITE(code, status);
    IO_WRITE("       (This value is system dependent; see system documentation.)", status);
    IO_WRITE(" ", status);
    return st_set(status, kIoBase + 1000, kPos);
  }
  // Pages are added to the file until it is closed, a command or more
  // later: meanwhile no other output takes its name.
  if (GS_PSREPLACEMENT) GS_PSREPLACEMENT->hold(kIoHeldByGraphics);
  OV_OPEN_WK(kGsPostScriptWorkstation, kGsPrintUnit, type, status);
  GS_SET_PSFILE(true, status);
}

void GS_CLOSE_PS(int& status) {
  constexpr const char* kPos = "Subroutine GS_CLOSE_PS V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  bool open = false;
  GS_INQ_PSFILE(open, status);
  if (!open) return;
  OV_CLOSE_WK(kGsPostScriptWorkstation, status);
  // The last line set up a next page that will not come.
  const bool stepped_back = step_back_one_line(kGsPrintUnit);
  if (!stepped_back)
    IO_WRITE("WARNING: The last page set-up could not be taken back (GS_CLOSE_PS)", status);
  int write_status = stepped_back ? kStatusGood : kIoBase + kCodeWriteFailed;
  IO_WRITE_FILE(kGsPrintUnit, "% End of PostScript file", write_status);
  int close_status = kStatusGood;
  if (GS_PSREPLACEMENT) {
    if (!io_commit_text_replacement(kGsPrintUnit, write_status == kStatusGood,
                                    *GS_PSREPLACEMENT, close_status) ||
        close_status != kStatusGood) {
      IO_DBDB.OUTPUT_FAILED = true;
      st_set(close_status, kIoBase + kCodeCloseFailed, kPos);
    }
    GS_PSREPLACEMENT.reset();
  } else {
    io_close_unit(kGsPrintUnit, close_status);
  }
  GS_SET_PSFILE(false, status);
  if (status == kStatusGood && close_status != kStatusGood) status = close_status;
}
