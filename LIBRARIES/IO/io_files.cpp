// Text files, direct-access files, memory blocks and operating-system
// services over the C++ standard library and POSIX.
#include "io_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <limits>
#include <thread>
#include <vector>

#include "io_dialogue.h"
#include "io_filenames.h"
#include "io_macro.h"
#include "io_prompts.h"
#include "io_replace.h"
#include "io_script_ends.h"
#include "io_status.h"
#include "io_unread.h"
#include "io_data_files.h"

// Keeps up to 99 numbered text units and gives the rest of the program its files, memory, clock
// and shell. IO_TEXT_UNITS holds a stream, a name and the last error for a unit, while the log and
// the macro recording have their streams in IO_UNITS; both kinds go through open_unit and
// io_close_unit, and a unit must be closed before it is opened again. IoDirectFile stands apart:
// it owns one descriptor and reads and writes at explicit offsets. Many services come in pairs,
// where the function ending in C does the system work and the other checks and reports the status.
IoTextUnits IO_TEXT_UNITS;

namespace {

// Codes of the platform this program is built for (Linux on a PC).
constexpr int kOsCode = 7;
constexpr int kHardwareCode = 6;

constexpr const char* kOsNames[] = {"IBM-AIX",   "DEC-UNIX", "HP-UX-9",     "HP-UX-10",
                                    "SG-IRIX",   "SG-IRIX64", "LINUX",      "SUN-OS",
                                    "SUN-SOLARIS", "DEC-VMS", "WINDOWS",    "MAC-OSX"};
// Runs parallel to kOsNames: IO_RECL finds a name there and takes the number at the same index, so
// a new system needs an entry in both tables and a larger bound wherever 12 is used.
constexpr int kOsRecordUnits[] = {1, 4, 1, 1, 4, 4, 1, 4, 4, 4, 4, 1};
constexpr const char* kHardwareNames[] = {"IBM-RS6000", "DEC-ALPHA", "HP-700",  "HP-800", "SG-MIPS",
                                          "PC",         "SUN-4",     "DEC-VAX", "MAC"};

// The operating system's name of code OS (blank for a code not in the table).
std::string os_name(int os) { return os >= 1 && os <= 12 ? kOsNames[os - 1] : ""; }

bool unit_in_range(int unit) { return unit >= 1 && unit <= 99; }

// The output stream of an open unit, or nullptr.
std::ostream* output_of(int unit) {
  if (!unit_in_range(unit)) return nullptr;
  if (unit == IoUnits::kLog || unit == IoUnits::kMacroOut) return io_unit_stream(unit);
  std::fstream& f = IO_TEXT_UNITS.file[unit];
  return f.is_open() ? &f : nullptr;
}

// Text of a name handed to the platform: leading blanks and tabs skipped,
// trimmed.
std::string platform_name(std::string_view name) {
  const int start = IO_START(name);
  if (start < 1) return std::string();
  return io_trim(name.substr(static_cast<std::size_t>(start - 1)));
}

// Opens the expanded NAME on UNIT in the mode of ACCESS; true when open.
bool open_unit(int unit, std::string_view access, const std::string& name) {
  // Expects a valid unit that is already closed, since a std::fstream that is still open refuses a
  // second open. Any access other than READ or UPDATE creates the file or empties an existing one.
  const bool existing_only = access == "READ" || access == "UPDATE";
  if (unit == IoUnits::kLog || unit == IoUnits::kMacroOut) {
    std::ofstream& out = unit == IoUnits::kLog ? IO_UNITS.log : IO_UNITS.macro_out;
    // A line still pending from an earlier recording is not written to the new file.
    if (unit == IoUnits::kMacroOut) IO_UNITS.macro_out.discard();
    // in|out opens an existing file only, from its start.
    out.open(name, existing_only ? std::ios::out | std::ios::in : std::ios::out | std::ios::trunc);
    IO_TEXT_UNITS.error[unit] = out.is_open() ? 0 : errno;
    if (out.is_open()) {
      (unit == IoUnits::kLog ? IO_UNITS.log_name : IO_UNITS.macro_out_name) = name;
      (unit == IoUnits::kLog ? IO_UNITS.log_failed : IO_UNITS.macro_out_failed) = false;
    }
    return out.is_open();
  }
  std::fstream& f = IO_TEXT_UNITS.file[unit];
  // A directory is not a text file, although the stream would open it for
  // reading.
  struct stat info {};
  if (::stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    IO_TEXT_UNITS.error[unit] = EISDIR;
    return false;
  }
  if (access == "READ") {
    f.open(name, std::ios::in);
    if (f.is_open()) io_note_file_read(name);
  } else if (access == "UPDATE") {
    f.open(name, std::ios::in | std::ios::out);
  } else {
    f.open(name, std::ios::in | std::ios::out | std::ios::trunc);
  }
  IO_TEXT_UNITS.error[unit] = f.is_open() ? 0 : errno;
  if (f.is_open()) IO_TEXT_UNITS.name[unit] = name;
  return f.is_open();
}

// Asks for a file name, FILE_NAME offered as the default ("?" shows the
// help line; the answer keeps its case and may be a variable's name).
void ask_file_name(std::string& file_name, int& status) {
  IO_INPC(true, "FILE NAME", 1, {"Enter Name of file"}, 1, {"Unacceptable input"}, 11, file_name,
          status);
}

}  // namespace

void io_close_unit(int unit, int& status) {
  constexpr const char* kPos = "Subroutine io_close_unit V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (!unit_in_range(unit)) return st_set(status, kIoBase + 17, kPos);
  bool failed = false;
  if (unit == IoUnits::kLog || unit == IoUnits::kMacroOut) {
    // out is a plain std::ofstream reference, and close is not virtual there, so the macro stream
    // has to be closed through its own name below for its own close to run.
    std::ofstream& out = unit == IoUnits::kLog ? IO_UNITS.log : IO_UNITS.macro_out;
    if (!out.is_open()) return;
    if (unit == IoUnits::kLog) IO_DBDB.LOG_OPEN = false;
    if (unit == IoUnits::kMacroOut) IO_DBDB.MACRO_RECORDING = false;
    out.flush();
    failed = out.fail();
    // The recorded macro writes its pending line at its own close.
    if (unit == IoUnits::kMacroOut)
      IO_UNITS.macro_out.close();
    else
      out.close();
    failed = failed || out.fail();
    if (unit == IoUnits::kMacroOut) {
      io_check_dialogue_unit(unit);
      io_end_macro_out();
    }
  } else {
    std::fstream& f = IO_TEXT_UNITS.file[unit];
    // Closing a unit that is not open does nothing and leaves the status good, which lets callers
    // close before an open without asking.
    if (!f.is_open()) return;
    // Reading to the end leaves the eof and fail bits set; cleared here, they cannot pass for a
    // failed close. The bad bit is kept, so an earlier stream error still counts.
    f.clear(f.rdstate() & ~std::ios::eofbit & ~std::ios::failbit);
    errno = 0;
    f.flush();
    failed = f.bad();
    f.close();
    failed = failed || f.fail();
    if (failed && errno != 0) IO_TEXT_UNITS.error[unit] = errno;
    IO_TEXT_UNITS.name[unit].clear();
  }
  if (failed) st_set(status, kIoBase + kCodeCloseFailed, kPos);
}

void IO_READ_FILE(int unit, std::string& line, int& status) {
  constexpr const char* kPos = "Subroutine IO_READ_FILE V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  line.clear();
  if (!unit_in_range(unit) || !IO_TEXT_UNITS.file[unit].is_open())
    return st_set(status, kIoBase + kCodeEndOfFile, kPos);
  std::fstream& f = IO_TEXT_UNITS.file[unit];
  // At the end of the file getline fails only when no character is left, so an empty line is a
  // good read and a last line without a line end is still delivered.
  if (!std::getline(f, line)) {
    line.clear();
    return st_set(status, kIoBase + kCodeEndOfFile, kPos);
  }
}

// Reads byte by byte from the stream buffer, so a line without end cannot fill memory. With
// max_length 3, "abcd" gives "abc" and kTooLong, and the next call goes on with "d".
IoLineRead io_read_line(int unit, std::string& line, std::size_t max_length) {
  line.clear();
  if (!unit_in_range(unit) || !IO_TEXT_UNITS.file[unit].is_open()) return IoLineRead::kEnd;
  std::streambuf* buffer = IO_TEXT_UNITS.file[unit].rdbuf();
  if (buffer == nullptr) return IoLineRead::kEnd;
  constexpr int kEof = std::char_traits<char>::eof();
  bool any = false;
  for (int c = buffer->sbumpc(); c != kEof; c = buffer->sbumpc()) {
    any = true;
    if (c == '\n') return IoLineRead::kLine;
    if (line.size() >= max_length) {
      buffer->sungetc();
      return IoLineRead::kTooLong;
    }
    line.push_back(static_cast<char>(c));
  }
  // The last line of a file need not end with a line end.
  IO_TEXT_UNITS.file[unit].setstate(std::ios::eofbit);
  return any ? IoLineRead::kLine : IoLineRead::kEnd;
}

void io_line_too_long(std::string_view file_name, int line_number, int& status) {
  IO_WRITE("WARNING: Line " + std::to_string(line_number) + " of the file \"" +
               std::string(file_name) + "\" is longer than " + std::to_string(kIoTextLineLimit) +
               " bytes:",
           status);
  IO_WRITE("         this is not a text file that can be read", status);
}

void IO_WRITE_FILE(int unit, std::string_view line, int& status) {
  constexpr const char* kPos = "Subroutine IO_WRITE_FILE V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  const int len = SLEN(line);
  std::ostream* out = output_of(unit);
  int error = EBADF;
  if (out != nullptr) {
    errno = 0;
    *out << (len == 0 ? std::string_view(" ") : line.substr(0, static_cast<std::size_t>(len)))
         << '\n';
    // The line may still sit in the stream's buffer, so a full disk can show up at a later write
    // or only in io_close_unit.
    if (out->good()) return;
    error = errno;
    // With these bits left set, the stream would drop later lines without trying to write them.
    out->clear(out->rdstate() & ~std::ios::badbit & ~std::ios::failbit);
    if (unit >= 1 && unit <= 99) IO_TEXT_UNITS.error[unit] = error;
  }
  // The messages run on a status of their own and the caller's is set last, so what happens to
  // them cannot replace the write failure reported.
  int status2 = kStatusGood;
  IO_WRITE("ERROR: Failed to output ASCII text to an output file. May be you do not", status2);
  IO_WRITE("       have write permission, or the file system, or your quota, are full.",
           status2);
  IO_WRITE(" ", status2);
  char code[80];
  std::snprintf(code, sizeof code, "       Input/output error code = %8d", error);
  IO_WRITE(code, status2);
  IO_WRITE("       (This value is system dependent; see system documentation.)", status2);
  IO_WRITE(" ", status2);
  st_set(status, kIoBase + kCodeWriteFailed, kPos);
}

bool io_open_text_unit(int unit, std::string_view access, const std::string& path) {
  if (!unit_in_range(unit)) return false;
  int close_status = kStatusGood;
  io_close_unit(unit, close_status);
  return open_unit(unit, access, path);
}

void IO_OPEN_ASCIIFILE(bool prompt, std::string_view access, int unit, std::string& file_name,
                       int& retstat, int& status) {
  constexpr const char* kPos = "Subroutine IO_OPEN_ASCIIFILE V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (!unit_in_range(unit)) return st_set(status, kIoBase + 17, kPos);
  const std::string mode = io_trim(access);
  // Without a prompt the loop runs once. With one it repeats until a file opens, the dialogue or
  // the translation fails, or a script check below ends it.
  while (true) {
    if (prompt) {
      ask_file_name(file_name, status);
      if (status != kStatusGood) {
        retstat = 1;
        return;
      }
    }
    std::string path;
    int trans_retstat = 0;
    IO_TRANS_PATH(file_name, trans_retstat, path, status);
    if (status != kStatusGood) return;
    if (trans_retstat != 0) {
      IO_WRITE("WARNING: Problem translating: ", status);
      IO_WRITE(file_name, status);
      retstat = 1;
      return;
    }
    // The old file is closed only now, with a translated path in hand; a name that cannot be
    // translated leaves the unit as it was. A blank name gets this far and is refused after the
    // close.
    int close_status = kStatusGood;
    io_close_unit(unit, close_status);
    if (SLEN(file_name) > 0 && open_unit(unit, mode, path)) {
      retstat = 0;
      return;
    }
    // For a blank name open_unit did not run, so the check below passes 0 in place of an error the
    // unit may still hold from before.
    retstat = 1;
    if (!prompt) return;
    // A file to be written is named with the reason its opening gave.
    if (mode == "READ" ? io_open_failed_in_script(file_name, status)
                       : IO_DBDB.MACRO_INPUT &&
                             io_file_not_opened(
                                 file_name, SLEN(file_name) > 0 ? IO_TEXT_UNITS.error[unit] : 0,
                                 status))
      return;
    io_retype_name("WARNING: Error in opening file, Please retype name", status);
    if (status != kStatusGood) return;
  }
}

// type is written only when the name exists: 1 for a file, 2 for a directory. stat follows links,
// so a link to nothing counts as missing, as does a path the user may not search.
void IO_FILEEXISTC(const std::string& name, bool& exists, int& type, int& retstat) {
  retstat = 0;
  struct stat info {};
  exists = ::stat(name.c_str(), &info) == 0;
  if (exists) type = S_ISDIR(info.st_mode) ? 2 : 1;
}

void IO_FILEEXIST(std::string_view file_name, bool& exists, int& type, int& retstat,
                  int& status) {
  constexpr const char* kPos = "Subroutine IO_FILEEXIST V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  // Leading blanks and tabs are skipped but "~" is not expanded here; such a name must pass
  // through IO_TRANS_PATH first.
  const std::string name = platform_name(file_name);
  if (name.empty()) return st_set(status, kIoBase + 33, kPos);
  IO_FILEEXISTC(name, exists, type, retstat);
  retstat = 0;
}

void IO_FILESIZEC(const std::string& name, std::int64_t& size) {
  struct stat info {};
  size = ::stat(name.c_str(), &info) == 0 ? static_cast<std::int64_t>(info.st_size) : -1;
}

void IO_FILESIZE(std::string_view file_name, std::int64_t& size, int& status) {
  constexpr const char* kPos = "Subroutine IO_FILESIZE V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  const std::string name = platform_name(file_name);
  if (name.empty()) return st_set(status, kIoBase + 33, kPos);
  IO_FILESIZEC(name, size);
}

// ---------------------------------------------------------- IoDirectFile

IoDirectFile::~IoDirectFile() { close(); }

IoDirectFile::IoDirectFile(IoDirectFile&& other) noexcept : fd_(other.fd_), error_(other.error_) {
  // A descriptor has one owner; without the -1 the destructor of other would close the file under
  // the new one.
  other.fd_ = -1;
}

IoDirectFile& IoDirectFile::operator=(IoDirectFile&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.fd_;
    error_ = other.error_;
    other.fd_ = -1;
  }
  return *this;
}

bool IoDirectFile::open(const std::string& path, Access access) {
  close();
  int flags = O_RDONLY;
  // kWrite empties the file, while kUpdate keeps its contents and creates it if missing; both can
  // also read.
  if (access == Access::kWrite) flags = O_RDWR | O_CREAT | O_TRUNC;
  if (access == Access::kUpdate) flags = O_RDWR | O_CREAT;
  // O_CLOEXEC keeps the descriptor from being inherited by commands that IO_SYSTEMC starts.
  fd_ = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  if (fd_ < 0) error_ = errno;
  // A folder opens for reading but holds no bytes to read: it is refused
  // here, before its reader asks anything more about it.
  struct stat st {};
  if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    error_ = EISDIR;
  }
  if (fd_ >= 0 && access == Access::kRead) io_note_file_read(path);
  return fd_ >= 0;
}

bool IoDirectFile::close() {
  if (fd_ < 0) return true;
  const int rc = ::close(fd_);
  // The object lets go even when close fails, because on Linux the descriptor is released all the
  // same and its number may soon belong to another file.
  fd_ = -1;
  if (rc != 0) error_ = errno;
  return rc == 0;
}

bool IoDirectFile::write_record(std::int64_t record, std::size_t length, const void* bytes) {
  if (record < 1) {
    error_ = EBADF;
    return false;
  }
  // Records count from 1: record 3 of length 512 starts at byte 1024.
  return write_at((record - 1) * static_cast<std::int64_t>(length), length, bytes);
}

bool IoDirectFile::write_at(std::int64_t at, std::size_t length, const void* bytes) {
  if (fd_ < 0 || at < 0) {
    error_ = EBADF;
    return false;
  }
  const auto* p = static_cast<const char*>(bytes);
  off_t offset = static_cast<off_t>(at);
  std::size_t left = length;
  while (left > 0) {
    // pwrite may take fewer bytes than offered, so the loop goes on from where it stopped. When a
    // later round fails, the bytes already taken stay in the file.
    const ssize_t n = ::pwrite(fd_, p, left, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error_ = n < 0 ? errno : ENOSPC;
      return false;
    }
    p += n;
    offset += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

std::size_t IoDirectFile::read_record(std::int64_t record, std::size_t length, void* bytes,
                                      std::size_t want) {
  if (fd_ < 0 || record < 1) {
    error_ = EBADF;
    return 0;
  }
  auto* p = static_cast<char*>(bytes);
  // length only places the record and want sets how much is read, so want may run on into later
  // records. A short count means the file ended.
  off_t offset = static_cast<off_t>(record - 1) * static_cast<off_t>(length);
  std::size_t done = 0;
  while (done < want) {
    const ssize_t n = ::pread(fd_, p + done, want - done, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error_ = errno;
      // Bytes read before an error are not counted; read_strided, by contrast, returns them.
      return 0;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
    offset += n;
  }
  return done;
}

std::size_t IoDirectFile::read_strided(std::int64_t offset, void* dest, std::size_t length,
                                       std::size_t stride, std::size_t count) {
  // Spreads one unbroken run of file bytes over count pieces of memory: with length 4 and stride
  // 10, file bytes 0-3 go to dest + 0 and 4-7 to dest + 10. The gaps between pieces stay as they
  // were.
  if (fd_ < 0 || offset < 0) {
    error_ = EBADF;
    return 0;
  }
#ifdef IOV_MAX
  // preadv refuses more pieces than IOV_MAX in one call, so longer lists take several rounds.
  constexpr std::size_t kMaxPieces = IOV_MAX;
#else
  constexpr std::size_t kMaxPieces = 16;
#endif
  auto* base = static_cast<char*>(dest);
  const std::size_t total = length * count;
  std::vector<iovec> pieces;
  std::size_t done = 0;
  while (done < total) {
    // The pieces from byte DONE on, the first perhaps begun already.
    pieces.clear();
    // Resuming at done = 6 with length 4 gives within = 2 and k = 1, so the first entry is the
    // last 2 bytes of piece 1. With length 0 the total is 0 and the loop does not start, so there
    // is no division by 0.
    std::size_t within = done % length;
    for (std::size_t k = done / length; k < count && pieces.size() < kMaxPieces; ++k) {
      pieces.push_back({base + k * stride + within, length - within});
      within = 0;
    }
    const ssize_t n = ::preadv(fd_, pieces.data(), static_cast<int>(pieces.size()),
                               static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error_ = errno;
      break;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

std::int64_t IoDirectFile::size() const {
  struct stat info {};
  if (fd_ < 0 || ::fstat(fd_, &info) != 0) return -1;
  return static_cast<std::int64_t>(info.st_size);
}

// ------------------------------------------------------------- memory blocks

void IO_MALLOCC(std::size_t bytes, void*& address, int& retstat) {
  retstat = -1;
  // Sizes beyond what a pointer difference can hold can never be had; they
  // are refused without asking the allocator.
  if (bytes > static_cast<std::size_t>(std::numeric_limits<std::ptrdiff_t>::max())) return;
  void* p = std::malloc(bytes);
  if (p == nullptr) return;
  address = p;
  retstat = 0;
}

void IO_FREEC(void* address) { std::free(address); }

void IO_MALLOC(std::size_t bytes, void*& address, int& status) {
  constexpr const char* kPos = "Subroutine IO_MALLOC V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  // malloc may answer a request for 0 bytes with a null pointer, which would look like a lack of
  // memory.
  if (bytes < 1) return st_set(status, kIoBase + 17, kPos);
  int retstat = -1;
  IO_MALLOCC(bytes, address, retstat);
  if (retstat != 0) return st_set(status, kIoBase + kCodeNoMemory, kPos);
}

void IO_FREE(void*& address, int& status) {
  if (st_bad_entry(status, "Subroutine IO_FREE V0.1 ")) return;
  IO_FREEC(address);
  // Clearing the caller's pointer makes a second IO_FREE on it do nothing, as free ignores null.
  address = nullptr;
}

// ------------------------------------------------------ time and waiting

void IO_TIMESC(float& time_of_day, float& cpu_time, int& retstat) {
  retstat = 0;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // Seconds since local midnight: 13:05:09 gives (13 * 60 + 5) * 60 + 9 = 47109. The value starts
  // again from 0 at midnight, so a difference taken across it comes out negative.
  time_of_day = static_cast<float>((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec);
  cpu_time = static_cast<float>(static_cast<double>(std::clock()) / CLOCKS_PER_SEC);
}

void IO_TIMES(float& time_of_day, float& cpu_time, int& status) {
  if (st_bad_entry(status, "Subroutine IO_TIMES V0.1 ")) return;
  int retstat = 0;
  IO_TIMESC(time_of_day, cpu_time, retstat);
}

void IO_SLEEPC(int milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void IO_SLEEP(float seconds, int& status) {
  if (st_bad_entry(status, "Subroutine IO_SLEEP V0.1 ")) return;
  // Single precision, as the waits of macros are given: 0.02 waits 20 ms.
  const float ms = seconds * 1000.0f;
  // Written as a negated test so that NaN, for which the comparison is false, returns here
  // together with negative waits and waits under 1 ms.
  if (!(ms >= 1.0f)) return;
  // 2147483520 is the largest float below 2^31; converting a float of 2^31 or more to int is
  // undefined.
  IO_SLEEPC(ms >= 2147483520.0f ? 2147483520 : static_cast<int>(ms));
}

// ------------------------------------------------- commands and the system

void IO_SYSTEMC(int& result, const std::string& command) {
  std::cout.flush();
  // result becomes the command's exit code, -1 when std::system itself fails, or the raw wait
  // status when the command did not exit normally, as after a signal.
  const int rc = std::system(command.c_str());
  if (rc == -1)
    result = -1;
  else if (WIFEXITED(rc))
    result = WEXITSTATUS(rc);
  else
    result = rc;
}

void IO_SYSTEM(std::string_view command, int& result, int& status) {
  if (st_bad_entry(status, "Subroutine IO_SYSTEM V0.1 ")) return;
  // The console stream need not be std::cout, so it is flushed here and std::cout in IO_SYSTEMC;
  // text written earlier then comes out before the command's.
  IO_CONSOLE.out->flush();
  IO_SYSTEMC(result, io_trim(command));
}

void IO_SYSTEM_NAMEC(int& os_code, int& hw_code) {
  os_code = kOsCode;
  hw_code = kHardwareCode;
}

void IO_SYSTEM_NAME(std::string& system, std::string& hardware, int& status) {
  if (st_bad_entry(status, "Subroutine IO_SYSTEM_NAME V0.1 ")) return;
  int os = 0;
  int hw = 0;
  IO_SYSTEM_NAMEC(os, hw);
  if (const std::string name = os_name(os); !name.empty()) system = name;
  if (hw >= 1 && hw <= 9) hardware = kHardwareNames[hw - 1];
}

void IO_RECL(int& bytes_per_unit, int& status) {
  constexpr const char* kPos = "Subroutine IO_RECL V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  // The unit follows the operating system's name alone (the hardware's
  // name is not asked for).
  int os = 0;
  int hw = 0;
  IO_SYSTEM_NAMEC(os, hw);
  const std::string system = os_name(os);
  for (int i = 0; i < 12; ++i) {
    if (system == kOsNames[i]) {
      bytes_per_unit = kOsRecordUnits[i];
      return;
    }
  }
  IO_WRITE("ERROR: The record length unit of direct-access files is not known for this", status);
  IO_WRITE("       system. The number of bytes that one unit of record length stands", status);
  IO_WRITE("       for differs between systems, and binary files opened with a record", status);
  IO_WRITE("       length would be read or written wrongly without it. The program was", status);
  IO_WRITE("       built for an operating system that is not in the table of known", status);
  IO_WRITE("       systems:", status);
  IO_WRITE(std::string("       ") + system, status);
  IO_WRITE("       Please report this to the developers.", status);
  st_set(status, kIoBase + kCodeUnknownSystem, kPos);
}

bool IO_BIG_ENDIAN(int& status) {
  if (st_bad_entry(status, "Subroutine IO_BIG_ENDIAN V0.1 ")) return false;
  return std::endian::native == std::endian::big;
}

void IO_DETACHC(int /*id*/) {
  *IO_CONSOLE.out << "ERROR: Shared memory is not presently available under Windows\n";
  IO_CONSOLE.out->flush();
  // Does not return: std::exit runs the destructors of static objects, IO_TEXT_UNITS among them,
  // but not those of locals in the calling functions.
  std::exit(0);
}
