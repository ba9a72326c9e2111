// Macro recording and playback: the recorder's header and end line, the
// played macro held in memory, and its DO loops and pauses.
#include "io_macro.h"

#include "io_dialogue.h"
#include "io_files.h"
#include "io_status.h"

namespace {

constexpr int kRecordUnit = 41;
constexpr const char* kEndLine = "%!*\\ END OF IO MACRO FILE";

// The four header lines of a recorded macro.
void write_header(bool gui) {
  MacroOutStream& out = IO_UNITS.macro_out;
  out << (gui ? "%!*\\ BEGINNING OF GUI MACRO FILE" : "%!*\\ BEGINNING OF IO MACRO FILE") << '\n'
      << "%!*\\" << '\n'
      << "%!*\\ This is a comment line" << '\n'
      << "%!*\\" << '\n';
  out.commit();  // the header is never taken back
  out.flush();
}

}  // namespace

void IO_OPEN_OUTMACRO(bool gui, bool prompt, std::string& file_name, int& status) {
  constexpr const char* kPos = "Subroutine IO_OPEN_OUTMACRO V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (!prompt && SLEN(file_name) == 0) return st_set(status, kIoBase + 33, kPos);
  if (IO_DBDB.MACRO_RECORDING) {
    IO_WRITE("WARNING: Output macro file is already open, use \"STOP MACRO\" to close", status);
    IO_WRITE("         the file so that a new macro may be defined.", status);
    return;
  }
  IO_UNITS.macro_out.discard();
  int retstat = 1;
  IO_OPEN_ASCIIFILE(prompt, "WRITE", kRecordUnit, file_name, retstat, status);
  if (status != kStatusGood) return;
  if (retstat != 0) return st_set(status, kIoBase + kCodeFileOpen, kPos);
  IO_DBDB.MACRO_RECORDING = true;
  write_header(gui);
}

void IO_CLOSE_OUTMACRO(int& status) {
  if (st_bad_entry(status, "Subroutine IO_CLOSE_OUTMACRO V0.1 ")) return;
  if (!IO_DBDB.MACRO_RECORDING) return;
  MacroOutStream& out = IO_UNITS.macro_out;
  out.step_back();  // the command that stopped the recording
  out << kEndLine << '\n';
  out.close();
  IO_DBDB.MACRO_RECORDING = false;
}

void io_macro_record(std::string_view line, int& status) {
  if (st_bad_entry(status, "Subroutine io_macro_record V0.1 ")) return;
  if (!IO_DBDB.MACRO_RECORDING || !IO_UNITS.macro_out.is_open()) return;
  IO_UNITS.macro_out << line.substr(0, static_cast<std::size_t>(SLEN(line))) << '\n';
  IO_UNITS.macro_out.flush();
}

void io_macro_step_back(int& status) {
  if (st_bad_entry(status, "Subroutine io_macro_step_back V0.1 ")) return;
  if (IO_DBDB.MACRO_RECORDING) IO_UNITS.macro_out.step_back();
}

void IO_INQ_INMACRO(bool& flag, int& status) {
  if (st_bad_entry(status, "Subroutine IO_INQ_INMACRO V0.1 ")) return;
  flag = IO_DBDB.MACRO_INPUT;
}

