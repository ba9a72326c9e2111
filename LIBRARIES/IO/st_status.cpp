// Status values, the error position and the status report.
#include "io_status.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "io_dialogue.h"

// Turns status values into readable reports and remembers where the first error was found. A
// failing routine calls st_set, which stores the value in the caller's status and passes its
// position to ST_SAVE; that position stays until st_reset clears it. ST_OUT then splits the status
// into a module base (multiples of 10000) and a code (the remainder), and prints a line for each
// along with the position. The position is one global shared by the threads, while the status
// itself travels through the arguments.
StPosition ST_DBPOSITION;

namespace {

// Makes ST_DEF_SYSTEM call IO_DEF_SYSTEM once per process.
bool first_def_system = true;

// Routines run by parallel threads (the blocks of a model, the rows of a
// fit) can fail at the same time: the first position is recorded under a
// lock, so that they never write the text at once.
std::mutex g_position_lock;

// CODE is the part of a status below 10000, without the module base, so one text serves every
// module.
struct CodeText {
  int code;
  const char* text;
};

// The classification texts, word for word as users have always seen them.
constexpr std::array<CodeText, 68> kCodeTexts{{
    {1, "First array dimension illegally defined"},
    {2, "Second array dimension illegally defined"},
    {3, "Third array dimension illegally defined"},
    {4, "Fourth or greater array dimension illegally defined"},
    {5, "First dimension data region illegally defined"},
    {6, "Second dimension data region illegally defined"},
    {7, "Third dimension data region illegally defined"},
    {8, "Fourth or greater dimension data region illegally defined"},
    {9, "First dimension internal array limit exceeded"},
    {10, "Second dimension internal array limit exceeded"},
    {11, "Third dimension internal array limit exceeded"},
    {12, "Fourth or greater dimension internal array limit exceeded"},
    {13, "First dimension: illegal relationship between two variables"},
    {14, "Second dimension: illegal relationship between two variables"},
    {15, "Third dimension: illegal relationship between two variables"},
    {16, "Fourth of greater dimension: illegal relationship between two variables"},
    {17, "First dimension: integer value out of acceptable range"},
    {18, "Second dimension: integer value out of acceptable range"},
    {19, "Third dimension: integer value out of acceptable range"},
    {20, "Fourth or greater dimension: integer value out of acceptable range"},
    {21, "First dimension: real value out of acceptable range"},
    {22, "Second dimension: real value out of acceptable range"},
    {23, "Third dimension: real value out of acceptable range"},
    {24, "Fourth or greater dimension: real value out of acceptable range"},
    {25, "First dimension: number of elements is not a power of two"},
    {26, "Second dimension: number of elements is not a power of two"},
    {27, "Third dimension: number of elements is not a power of two"},
    {28, "Fourth of greater dimension: number of elements is not a power of two"},
    {29, "First dimension: a value which must be even is not"},
    {30, "Second dimension: a value which must be even is not"},
    {31, "Third dimension: a value which must be even is not"},
    {32, "Fourth of greater dimension: a value which must be even is not"},
    {33, "First dimension: badly defined character variable"},
    {34, "Second dimension: badly defined character variable"},
    {35, "Third dimension: badly defined character variable"},
    {36, "Fourth of greater dimension: badly defined character variable"},
    {37, "First dimension external array limit exceeded"},
    {38, "Second dimension external array limit exceeded"},
    {39, "Third dimension external array limit exceeded"},
    {40, "Fourth or greater dimension external array limit exceeded"},
    {41, "First dimension: double value out of acceptable range"},
    {42, "Second dimension: double value out of acceptable range"},
    {43, "Third dimension: double value out of acceptable range"},
    {44, "Fourth or greater dimension: double value out of acceptable range"},
    {45, "First dimension: value out of acceptable range"},
    {46, "Second dimension: value out of acceptable range"},
    {47, "Third dimension: value out of acceptable range"},
    {48, "Fourth or greater dimension: value out of acceptable range"},
    {1000, "Failed to open file: (file not found or bad file name ?)"},
    {1001, "Bad input: End of file found"},
    {1002, "Bad memory allocation: Memory allocation failed"},
    {1003, "Divide by zero encountered: result set to -1.7014117e38"},
    {1004, "Logarithm of zero or a negative number: result set to -38.0"},
    {1005, "Bad data in file input"},
    {1006, "Inversion (or similar) failed owing to singular or ill-conditioned matrix"},
    {1007, "Operation not possible owing to bad internal state (internal data-base)"},
    {1008, "Bad input: Error during READ statement"},
    {1009, "Unknown operating system/compiler characteristics (edit and re-compile)"},
    {1010, "Write to output file failed"},
    {1011, "Read from file failed (but not EOF)"},
    {1012, "Array element values not in required order"},
    {1013, "Syntax error from an input macro"},
    {1014, "Bad data has caused problem with algorithm"},
    {1015, "String of insufficient length for assignment"},
    {1016, "Problem encoutnered when closing a file"},
    {1017, "String of insufficient length for input"},
    {2001, "Failed to open X-11 window (use \"xhost+\" on X-server ?)"},
    {2002, "Illegal graphics workstation number access attempted"},
}};
// Kept outside the table because it belongs to kCodeOther, a known code, whereas the next text
// stands for codes that have no entry at all.
constexpr const char* kOtherText = "Other, undefined error (doesn't fit normal categories)";
constexpr const char* kUndefinedText = "Undefined error value";

// |status| without signed overflow (0x80000000 is a possible value).
std::uint32_t magnitude(int status) {
  const auto u = static_cast<std::uint32_t>(status);
  // Unsigned subtraction wraps, so -10005 gives 10005 and 0x80000000 gives 2147483648, which an
  // int could not hold.
  return status < 0 ? 0u - u : u;
}

// The classification text of CODE; nullptr for a code without one.
const char* known_code_text(int code) {
  // The null result lets ST_OUT tell a code without a text, such as 49, from one that is
  // classified.
  if (code == kCodeOther) return kOtherText;
  for (const auto& c : kCodeTexts)
    if (c.code == code) return c.text;
  return nullptr;
}

// Matches exact bases only, so the caller must strip the code first.
const char* module_line(int base) {
  switch (base) {
    case kIoBase: return "IO: Input/output, dialogue and user services";
    case kMaBase: return "MA: Numerical library";
    case kKytBase: return "KYT: KYTRO application";
    case kOvBase: return "OV: Device graphics";
    case kGsBase: return "GS: Graphics system and interaction widgets";
    case kFioBase: return "FIO: Image and scan file formats";
    default: return "Unknown module (the status value carries no known module base)";
  }
}

// Writes one report line with a status of the report's own.
void report(std::string_view text) {
  // The line is written with a good status of its own, not the bad one being reported, and
  // whatever IO_WRITE puts into it is dropped.
  int own = kStatusGood;
  IO_WRITE(text, own);
}

}  // namespace

// Value and position must be cleared together. A position left behind would keep ST_SAVE from
// recording the next error, and would make ST_OUT complain about a good status.
void st_reset(int& status) {
  status = kStatusGood;
  ST_DBPOSITION.position.clear();
}

void ST_DEF_SYSTEM(int& status) {
  st_reset(status);
  if (first_def_system) {
    // The flag falls before the call, so a failed set-up is not tried again by a later call, which
    // then only resets the status.
    first_def_system = false;
    IO_DEF_SYSTEM(status);
  }
}

int ST_GOOD() { return kStatusGood; }

void ST_SAVE(std::string_view text) {
  // The lock covers both the test and the assignment; otherwise two threads could both find the
  // position empty and both write it.
  const std::lock_guard<std::mutex> hold(g_position_lock);
  // The first position wins. When an inner routine fails and its callers record theirs on the way
  // out, the report still names the inner one.
  if (SLEN(ST_DBPOSITION.position) != 0) return;
  ST_DBPOSITION.position = io_trim(text.substr(0, kPositionLength));
}

int ST_ERRORCODE(int status) {
  // These values are signals rather than base plus code, so they come back whole. Any other status
  // loses its base: 10005 gives 5, and -21001 gives 1001.
  if (status == kStatusGood || status == kStatusSpecialInput || status == kStatusUserEscape)
    return status;
  return static_cast<int>(magnitude(status) % 10000u);
}

// Gives a text for any code, so callers need no null test; the view refers to constant text and
// stays valid.
std::string_view st_code_text(int code) {
  const char* text = known_code_text(code);
  return text != nullptr ? text : kUndefinedText;
}

// Only reads the status and the position. Neither is cleared, so a second call prints the same
// report until st_reset is called.
void ST_OUT(int status) {
  const std::string& pos = ST_DBPOSITION.position;
  if (status == kStatusGood) {
    // A good status with no position is the normal case and prints nothing. A position without a
    // bad status can arise when ST_SAVE is called on its own.
    if (SLEN(pos) == 0) return;
    report("");
    report("STATUS: The \"status\" value appears to be good, but an error position has");
    report("been reported in:");
    report(pos);
    report("This is probably due to incorrect calling arguments");
    return;
  }
  // Handled before the value is split, so that a user escape is not reported as an error with a
  // module and a position.
  if (status == kStatusUserEscape) {
    report("");
    report("STATUS: The \"status\" value is set to the user escape value");
    return;
  }
  const int code = static_cast<int>(magnitude(status) % 10000u);
  // For 11005 the base is 10000 and the code 1005, which gives the IO line and "Bad data in file
  // input". A negative status keeps its sign here but not in the code: -10005 gives base -10000
  // and code 5.
  const int base = (status / 10000) * 10000;  // truncated towards zero
  report("");
  report("STATUS: The error was identified in module:");
  report(module_line(base));
  report("");
  report("STATUS: Position where error condition was identified");
  report(pos);
  // The raw value is printed because the classification below can only say that it is undefined.
  // The lookup is repeated here since st_code_text hides the difference.
  if (known_code_text(code) == nullptr) {
    // The fixed words take 56 characters and the number 14, wide enough for any 32-bit value with
    // its sign, so 96 leaves room to spare.
    char line[96];
    std::snprintf(line, sizeof line, "WARNING: Unknown value for the status variable; value = %14d",
                  status);
    report(line);
  }
  report("");
  report("STATUS: The error condition has been classified as:");
  report(st_code_text(code));
}

void st_set(int& status, int value, std::string_view position) {
  // The value is replaced on each call but the position only when none is held. After two failures
  // without a reset, the status is the later one and the position the earlier. The lock does not
  // cover this assignment, so parallel callers need a status variable each.
  status = value;
  ST_SAVE(position);
}
