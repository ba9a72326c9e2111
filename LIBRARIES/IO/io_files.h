// Text files, direct-access binary files, memory blocks and operating-system
// services.
//
// Text files live on numbered units 1 to 99 (17 the defaults file, 40 the
// log, 41 the recorded macro, 42 the played macro).  IO_OPEN_ASCIIFILE opens
// one by name, optionally asking for the name and asking again after a
// failure; IO_READ_FILE and IO_WRITE_FILE move one line; io_close_unit
// closes the unit.  Units 40 and 41 are the dialogue's own streams
// (IO_UNITS), so a file opened there is the log or the recorded macro.
//   std::string name = "~/notes.txt";
//   int retstat;
//   IO_OPEN_ASCIIFILE(false, "WRITE", 9, name, retstat, status);
//   if (retstat == 0) { IO_WRITE_FILE(9, "hello", status); io_close_unit(9, status); }
//
// Direct-access binary files (fixed-length records numbered from 1, no
// record markers) are IoDirectFile objects that the caller opens and hands
// to the record writers and readers (Flexible File Format items, raw
// arrays).
//
// Each platform service is a routine with the status protocol plus a small
// shim (name ending in C) that makes the one platform call.  This build is
// for Linux on a PC: IO_SYSTEM_NAME gives "LINUX" and "PC", one
// record-length unit is one byte, and the byte order is little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

// ---------------------------------------------------------------- text files

// The text-file units 1..99 other than the dialogue's own (40, 41).
struct IoTextUnits {
  std::fstream file[100];
  std::string name[100];
  int error[100] = {};  // the system's error number of the last failed write or close
};
extern IoTextUnits IO_TEXT_UNITS;

// Opens a formatted text file on UNIT.  ACCESS "READ" or "UPDATE" open an
// existing file only; anything else ("WRITE") creates the file or replaces
// its contents.  A directory never opens.  With PROMPT the user is asked for the name ("FILE NAME",
// the current FILE_NAME offered) and asked again after a failure; the name
// finally used (as typed) comes back in FILE_NAME.  A leading "~" is
// expanded.  RETSTAT 0 opened, 1 not opened (no message without PROMPT; a
// user escape keeps its status).  Status 10017 for UNIT outside 1..99.  A
// unit that is open is closed first.
void IO_OPEN_ASCIIFILE(bool prompt, std::string_view access, int unit, std::string& file_name,
                       int& retstat, int& status);

// Opens the file PATH as it stands (no "~" expansion, no limit of a typed
// name's length: a temporary file named by the program) on text unit UNIT
// 1..99, in the ACCESS of IO_OPEN_ASCIIFILE, the unit closed first.  False
// when not opened, the reason in IO_TEXT_UNITS.error[UNIT].
bool io_open_text_unit(int unit, std::string_view access, const std::string& path);

// Closes UNIT when open (nothing otherwise).  Status 11016 when data could
// not be written out at the close.
void io_close_unit(int unit, int& status);

// Reads the next line of UNIT into LINE (without its line end).  Status
// 11001, with LINE empty, at the end of the file, on a read error or when the
// unit is not open for reading.
void IO_READ_FILE(int unit, std::string& line, int& status);

// What io_read_line found.
enum class IoLineRead { kLine, kEnd, kTooLong };

// The longest line the text readers (1-D and 2-D text, headers) take: a file
// without line ends (/dev/zero) would otherwise be read for ever.
inline constexpr std::size_t kIoTextLineLimit = std::size_t{1} << 20;

// Reads the next line of UNIT (without its line end) for a reader that goes
// on to the end of the file.  kEnd, with LINE empty, at the end of the file,
// on a read failure or when the unit is not open for reading: unlike
// IO_READ_FILE no error position is recorded, the end being the normal way
// out of such a reading.  A line longer than MAX_LENGTH characters is not
// read on: kTooLong, with its first MAX_LENGTH characters in LINE.
IoLineRead io_read_line(int unit, std::string& line, std::size_t max_length = kIoTextLineLimit);
// The refusal of a file holding a line longer than kIoTextLineLimit: "WARNING:
// Line N of the file "NAME" is longer than ... characters:" and "this is not
// a text file that can be read".
void io_line_too_long(std::string_view file_name, int line_number, int& status);

// Writes LINE trimmed as one line of UNIT (a line holding one blank when it
// is blank).  A failed write (or a unit not open) gives the message on the
// terminal and status 11010.
void IO_WRITE_FILE(int unit, std::string_view line, int& status);

// Whether the file or directory FILE_NAME (leading blanks and tabs skipped)
// exists; TYPE 1 a file, 2 a directory (unchanged when it does not exist).
// RETSTAT is always 0.  Status 10033 for an empty name.
void IO_FILEEXIST(std::string_view file_name, bool& exists, int& type, int& retstat,
                  int& status);
void IO_FILEEXISTC(const std::string& name, bool& exists, int& type, int& retstat);

// The size of FILE_NAME in bytes, or -1 when it cannot be examined.  Status
// 10033 for an empty name.
void IO_FILESIZE(std::string_view file_name, std::int64_t& size, int& status);
void IO_FILESIZEC(const std::string& name, std::int64_t& size);

// ---------------------------------------------------- direct-access files

// A direct-access binary file: records of a caller-given length, numbered
// from 1, record n at byte offset (n-1) x length.  Move-only; closes itself.
class IoDirectFile {
 public:
  enum class Access { kRead, kWrite, kUpdate };  // kWrite creates or replaces

  IoDirectFile() = default;
  ~IoDirectFile();
  IoDirectFile(IoDirectFile&& other) noexcept;
  IoDirectFile& operator=(IoDirectFile&& other) noexcept;
  IoDirectFile(const IoDirectFile&) = delete;
  IoDirectFile& operator=(const IoDirectFile&) = delete;

  // Opens PATH as given (no "~" expansion); false when it cannot be opened or is a folder.
  bool open(const std::string& path, Access access);
  bool is_open() const { return fd_ >= 0; }
  // Closes the file; false when the close reported an error.
  bool close();

  // Writes LENGTH bytes as record RECORD (of records LENGTH bytes long).
  bool write_record(std::int64_t record, std::size_t length, const void* bytes);
  // Writes LENGTH bytes from the 0-based byte OFFSET on (several records in
  // one call).
  bool write_at(std::int64_t offset, std::size_t length, const void* bytes);
  // Reads up to WANT bytes from the start of record RECORD (of records
  // LENGTH bytes long); the number of bytes read (fewer at the end of the
  // file, 0 on an error).
  std::size_t read_record(std::int64_t record, std::size_t length, void* bytes,
                          std::size_t want);
  // Reads COUNT pieces of LENGTH bytes lying one after another in the file
  // from the 0-based byte OFFSET into DEST, piece k at byte k x STRIDE
  // (STRIDE at least LENGTH), in few calls; the number of bytes read
  // (fewer at the end of the file or on an error).
  std::size_t read_strided(std::int64_t offset, void* dest, std::size_t length,
                           std::size_t stride, std::size_t count);
  // The file size in bytes, -1 when unknown.
  std::int64_t size() const;
  // The operating system's error code of the last failed operation.
  int last_error() const { return error_; }

 private:
  int fd_ = -1;
  int error_ = 0;
};

// ------------------------------------------------------------- memory blocks

// Takes a block of BYTES bytes; ADDRESS its start.  Status 10017 for BYTES
// 0 (ADDRESS unchanged); 11002 when the memory cannot be had.
void IO_MALLOC(std::size_t bytes, void*& address, int& status);
// Returns a block taken by IO_MALLOC (once) and sets ADDRESS to null.
void IO_FREE(void*& address, int& status);
// Shims: RETSTAT -1 before the allocation, 0 after a successful one.
void IO_MALLOCC(std::size_t bytes, void*& address, int& retstat);
void IO_FREEC(void* address);

// ------------------------------------------------------ time and waiting

// Seconds since local midnight, and the processor time used so far in seconds.
void IO_TIMES(float& time_of_day, float& cpu_time, int& status);
void IO_TIMESC(float& time_of_day, float& cpu_time, int& retstat);

// Waits SECONDS (whole milliseconds, truncated; nothing below 0).
void IO_SLEEP(float seconds, int& status);
void IO_SLEEPC(int milliseconds);

// ------------------------------------------------- commands and the system

// Runs the user's command (trimmed) through the operating system's command
// interpreter; RESULT its exit code (-1 when it could not be run).
void IO_SYSTEM(std::string_view command, int& result, int& status);
void IO_SYSTEMC(int& result, const std::string& command);

// The names of the operating system and hardware of this build ("LINUX",
// "PC"); a code without a name leaves the text unchanged.
void IO_SYSTEM_NAME(std::string& system, std::string& hardware, int& status);
void IO_SYSTEM_NAMEC(int& os_code, int& hw_code);

// Bytes per record-length unit of direct-access files on this system (1 on
// Linux).  Status 11009 and a message for a system outside the table.
void IO_RECL(int& bytes_per_unit, int& status);

// True when the machine stores the most significant byte first.
bool IO_BIG_ENDIAN(int& status);

// The shared-memory detach: not available; writes the message to standard
// output and ends the program with exit code 0.
[[noreturn]] void IO_DETACHC(int id);
