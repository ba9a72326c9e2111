// Opening the byte streams by file name, asked for or given.
#include "fio_streams.h"
#include "io.h"

void FIO_FILEOPEN(std::string_view file_name, std::string_view mode, int& retstat,
                  int& stream_id, int& status) {
  constexpr const char* kPos = "Subroutine FIO_FILEOPEN V0.3";
  if (st_bad_entry(status, kPos)) return;
  if (SLEN(file_name) == 0) return st_set(status, kFioBase + 33, kPos);
  const std::string name = io_trim(file_name);
  const std::string mode_text = io_trim(mode);
  int code = 0;
  if (mode_text == "READ") code = kFioRead;
  else if (mode_text == "WRITE") code = kFioWrite;
  else if (mode_text == "READ_ASCII") code = kFioReadAscii;
  else if (mode_text == "WRITE_ASCII") code = kFioWriteAscii;
  else return st_set(status, kFioBase + 17, kPos);
  // The stream level takes the name in a buffer that must hold its NUL: a
  // longer name is refused rather than cut (a cut name is another file), and
  // so is a name that holds a NUL of its own.
  if (name.find('\0') != std::string::npos) {
    IO_WRITE("WARNING: The file name holds a NUL byte", status);
    retstat = 3;
    return;
  }
  if (name.size() >= kFioNameBuffer) {
    IO_WRITE("WARNING: File name too long", status);
    retstat = 3;
    return;
  }
  FIO_FILEOPENC(name, code, retstat, stream_id);
}

void FIO_OPENFILE(bool ask_name, std::string_view mode, std::string& file_name, int& retstat,
                  int& stream_id, int& status) {
  constexpr const char* kPos = "Subroutine FIO_OPENFILE V0.3";
  if (st_bad_entry(status, kPos)) return;
  for (;;) {
    if (ask_name) {
      IO_INPC(true, "FILE NAME", 1, {"Enter Name of file"}, 1, {"Unacceptable input"}, 11,
              file_name, status);
      if (status == kStatusUserEscape) {
        retstat = 1;
        return;
      }
      if (status != kStatusGood) return;
    }
    std::string translated;
    int trans = 0;
    IO_TRANS_PATH(file_name, trans, translated, status);
    if (status != kStatusGood) return;
    if (trans != 0) {
      retstat = 1;
      return;
    }
    FIO_FILEOPEN(translated, mode, retstat, stream_id, status);
    if (status != kStatusGood) return;
    if (retstat == 0) {
      file_name = translated;
      return;
    }
    if (!ask_name || io_open_failed_in_script(file_name, status)) return;
    io_retype_name("Error in opening file, Please retype name", status);
  }
}
