// The status value: the error channel of the whole program.
//
// Every routine takes `int& status` as its last argument.  Good is
// 0x80000001 (ST_GOOD()); the user escape is 0x7FFFFFFF; "special input"
// (the end of a played macro at a graphical prompt, or a line consumed as an
// assignment) is 0x80000002; an error is a module base plus a code below
// 10000 (1..48 argument faults, 1000..1017 run-time failures, 2001/2002
// graphics, 9999 other).
//
// The protocol every routine follows:
//   1. Entered with a status that is not good: record its position text with
//      ST_SAVE and return at once, touching nothing.
//        if (st_bad_entry(status, kPos)) return;
//   2. Finding a fault itself: set base + code, record its position, return.
//        return st_set(status, kIoBase + 33, kPos);
//   3. A callee returned a bad status: return (or handle it and reset the
//      status with ST_DEF_SYSTEM).
//
// ST_DBPOSITION keeps the position text of the first (innermost) routine
// that recorded a fault since the status was last set good, so the report
// names where the fault arose, not the routines it travelled through.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Special status values.
inline constexpr int kStatusGood = static_cast<int>(0x80000001u);
inline constexpr int kStatusUserEscape = 0x7FFFFFFF;
inline constexpr int kStatusSpecialInput = static_cast<int>(0x80000002u);

// Module bases.
inline constexpr int kIoBase = 10000;
inline constexpr int kMaBase = 20000;
inline constexpr int kKytBase = 110000;
inline constexpr int kOvBase = 130000;
inline constexpr int kGsBase = 140000;
inline constexpr int kFioBase = 180000;

// Run-time failure codes shared by every module (add a module base).
inline constexpr int kCodeFileOpen = 1000;        // failed to open file
inline constexpr int kCodeEndOfFile = 1001;       // end of file
inline constexpr int kCodeNoMemory = 1002;        // allocation failed
inline constexpr int kCodeDivideByZero = 1003;    // result set to -1.7014117e38
inline constexpr int kCodeLogNonPositive = 1004;  // result set to -38.0
inline constexpr int kCodeBadFileData = 1005;
inline constexpr int kCodeSingular = 1006;
inline constexpr int kCodeBadState = 1007;
inline constexpr int kCodeReadError = 1008;
inline constexpr int kCodeUnknownSystem = 1009;
inline constexpr int kCodeWriteFailed = 1010;
inline constexpr int kCodeReadFailed = 1011;
inline constexpr int kCodeNotOrdered = 1012;
inline constexpr int kCodeMacroSyntax = 1013;
inline constexpr int kCodeBadAlgorithmData = 1014;
inline constexpr int kCodeStringTooShort = 1015;
inline constexpr int kCodeCloseFailed = 1016;
inline constexpr int kCodeInputTooLong = 1017;
inline constexpr int kCodeWindowOpen = 2001;
inline constexpr int kCodeBadWorkstation = 2002;
inline constexpr int kCodeOther = 9999;

// Length of the error position text.
inline constexpr std::size_t kPositionLength = 132;

// The error position block: blank (empty) while no fault is recorded.
struct StPosition {
  std::string position;  // at most kPositionLength characters, trimmed
};
extern StPosition ST_DBPOSITION;

// Sets STATUS good and blanks the error position.  The first call in a run
// also initialises the dialogue state (IO_DEF_SYSTEM); later calls do not.
void ST_DEF_SYSTEM(int& status);
// A condition that a routine handled is over: STATUS good again and the
// error position blanked, so that no later report names it (ST_DEF_SYSTEM
// without its first call's initialisation of the dialogue).
void st_reset(int& status);

// The good status value, 0x80000001.
int ST_GOOD();

// Records TEXT (cut to 132 characters) as the error position when none is
// recorded yet; otherwise does nothing.  Cannot fail.
void ST_SAVE(std::string_view text);

// STATUS unchanged when it is good, special input or the user escape;
// otherwise the code without its module base, |STATUS| mod 10000.
int ST_ERRORCODE(int status);

// Writes the status report (module, position, classification) through
// IO_WRITE to the terminal and the log.  Changes neither STATUS nor the
// error position.
void ST_OUT(int status);

// The classification text of a status code ("Undefined error value" for a
// code that names none).  Exposed for the report and its tests.
std::string_view st_code_text(int code);

// Entry check of the status protocol: with a bad STATUS, records POSITION and
// returns true (the caller then returns at once).
inline bool st_bad_entry(int status, std::string_view position) {
  if (status == kStatusGood) return false;
  ST_SAVE(position);
  return true;
}

// Sets STATUS to VALUE (a module base plus a code) and records POSITION.
[[gnu::cold]] void st_set(int& status, int value, std::string_view position);
