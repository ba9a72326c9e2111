// Text and variable utilities for macros (see kyt_text_utilities.h).
#include "kyt_text_utilities.h"

#include <algorithm>

#include "io.h"
#include "kyt_subsystem_calls.h"

namespace {

// Implements commands that build text or numbers and leave them in named variables for macros:
// joining two strings, deducing a file series from its first and last names, and writing an
// integer as text. Each command offers its previous answers, held in a function-level static, and
// then defines its results through IO_SET_VARIABLE, with set_string handling the text ones. The
// limit here bounds each string to be joined and also the joined result.
constexpr int kMaxText = 256;

// Each length belongs to the string of the same name and decides how much of it is joined. The
// defaults agree, 6 for "kytro." and 3 for "kyt"; changing one without the other would cut the
// text or take in blanks.
struct ConcatenationState {
  std::string first = "kytro.";
  std::string second = "kyt";
  int first_length = 6;
  int second_length = 3;
  std::string variable = "#FILE_OUT";
};

struct SequenceState {
  std::string start_file = "kytro_999.kyt";
  std::string end_file = "kytro_001.kyt";
};

struct I2cState {
  // With these defaults the result is "001": the value 1 padded to three characters.
  int value = 1;
  bool variable_length = false;
  int num_chars = 3;
  std::string variable = "#CVALUE";
};

// A text answer and its length: up to the last non-blank character of the
// typed text, or the stored length when the default was kept.
void ask_string(std::string_view prompt, std::string& text, int& length, int& status) {
  std::string value = text;
  int typed = 0;
  IO_INPS(true, prompt, 1, {"Enter characters"}, 1, {"Enter text"}, 111, typed, value, status);
  if (status != kStatusGood) return;
  // Nothing typed and an unchanged value mean that the default was accepted, so its length stands.
  // Otherwise blanks at the end do not count: "ab  " has length 2.
  if (typed > 0 || value != text) length = std::min(SLEN(value), kMaxText);
  text = value.substr(0, kMaxText);
}

void set_string(std::string_view name, const std::string& text, int& retstat, int& status) {
  // The letter names the type, and the integer, logical and real arguments are only fillers for a
  // text variable.
  IO_SET_VARIABLE(name, 's', 0, false, 0.0f, static_cast<int>(text.size()), text, retstat, status);
}

}  // namespace

// WIDTH is a minimum and never cuts digits: with width 3, 7 becomes "007" and 1234 stays "1234".
// Without FIXED the width is ignored.
std::string kyt_i2c_text(int value, bool fixed, int width) {
  // A fixed width of 0 gives an empty text, which padding alone could not do, since a number has
  // at least one digit.
  if (fixed && width == 0) return "";
  std::string text = IO_ITOC(value);
  if (fixed && static_cast<int>(text.size()) < width)
    text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
  return text;
}

void KYT_CONCATENATION(int& status) {
  constexpr const char* kPos = "Subroutine KYT_CONCATENATION V0.4 ";
  if (st_bad_entry(status, kPos)) return;
  // Static, so the strings, lengths and variable name last from one call to the next.
  static ConcatenationState c;
  ask_string("ENTER FIRST STRING", c.first, c.first_length, status);
  ask_string("ENTER SECOND STRING", c.second, c.second_length, status);
  if (status != kStatusGood) return;
  std::string joined;
  // Only the counted characters are joined, so blanks after the first string do not open a gap
  // before the second.
  if (c.first_length > 0) joined += c.first.substr(0, static_cast<std::size_t>(c.first_length));
  if (c.second_length > 0)
    joined += c.second.substr(0, static_cast<std::size_t>(c.second_length));
  // Two strings of 256 characters could make 512, so the result is held to the same limit as its
  // parts.
  if (joined.size() > kMaxText) joined.resize(kMaxText);
  IO_WRITE("INFO: Concatenation:", status);
  IO_WRITE("      " + joined, status);
  // A copy is edited, so a failed prompt keeps the earlier variable name; the two strings have
  // been kept by then.
  std::string name = c.variable;
  IO_INPTOKEN(true, "ENTER NAME OF VARIABLE", 1, {"Enter name of variable to define"}, 1,
              {"Enter string"}, 111, name, status);
  if (status != kStatusGood) return;
  c.variable = name.substr(0, 32);
  int retstat = 0;
  set_string(c.variable, joined, retstat, status);
  if (retstat != 0) IO_WRITE("WARNING: Problem defining variable: " + c.variable, status);
}

void KYT_FILESEQUENCE(int& status) {
  constexpr const char* kPos = "Subroutine KYT_FILESEQUENCE V0.3 ";
  if (st_bad_entry(status, kPos)) return;
  static SequenceState q;
  // Both names are edited as copies and kept together, so leaving the second prompt does not
  // replace the first name alone.
  std::string start_file = q.start_file, end_file = q.end_file;
  IO_INPC(true, "ENTER NAME OF STARTING FILE", 1, {"Enter file name"}, 1, {"Enter text"}, 111,
          start_file, status);
  IO_INPC(true, "ENTER NAME OF END FILE", 1, {"Enter file name"}, 1, {"Enter text"}, 111,
          end_file, status);
  if (status != kStatusGood) return;
  q.start_file = start_file;
  q.end_file = end_file;
  int retstat = 0, start = 1, end = 1, step = 1, num_chars = 0;
  bool variable = false;
  std::string prefix, postfix, extension;
  IO_FILESEQUENCE(start_file, end_file, retstat, start, end, step, prefix, variable, num_chars,
                  postfix, extension, status);
  if (status != kStatusGood) return;
  if (retstat != 0) {
    // No variable is changed, and the command has failed: a played macro
    // ends here rather than go on with the series deduced before.
    IO_WRITE("ERROR: Could not deduce required file sequence", status);
    kyt_command_refused();
    return;
  }
  auto set_int = [&](std::string_view name, int value) {
    IO_SET_VARIABLE(name, 'i', value, false, 0.0f, 0, "", retstat, status);
  };
  auto set_text = [&](std::string_view name, const std::string& text) {
    // Blanks at the end are removed before the variable is defined, so a part made only of blanks
    // becomes an empty text.
    set_string(name, text.substr(0, static_cast<std::size_t>(SLEN(text))), retstat, status);
  };
  set_text("##PREFIX", prefix);
  set_int("##START", start);
  set_int("##END", end);
  set_int("##STEP", step);
  // This result is a logical, so it goes in the logical argument under type 'l', which neither
  // helper above covers.
  IO_SET_VARIABLE("##VARIABLE", 'l', 0, variable, 0.0f, 0, "", retstat, status);
  set_int("##NUM_CHARS", num_chars);
  set_text("##POSTFIX", postfix);
  set_text("##EXTENSION", extension);
}

void KYT_I2C(int& status) {
  constexpr const char* kPos = "Subroutine KYT_I2C V0.4 ";
  if (st_bad_entry(status, kPos)) return;
  static I2cState v;
  // All four prompts change a copy, written back only when every one succeeded; an escape at the
  // last one discards the earlier answers as well.
  I2cState n = v;
  IO_INPI(false, 0, 0, true, "ENTER INTEGER", 1, {"Enter integer value to convert"}, 1,
          {"Enter a valid integer"}, n.value, status);
  IO_INPL(false, 0, 0, true, "VARIABLE LENGTH OUTPUT", 1,
          {"Enter whether the output should be of variable length"}, 1,
          {"Enter a valid integer"}, n.variable_length, status);
  // The width is asked for even after variable length was chosen; it then has no effect on the
  // text but is kept for the next call.
  IO_INPI(true, 0, 20, true, "ENTER NUMBER OF OUTPUT CHARACTERS", 1,
          {"Enter number of characters for output"}, 1, {"Enter a valid integer"}, n.num_chars,
          status);
  IO_INPTOKEN(true, "ENTER VARIABLE NAME", 1, {"Enter name of variable to define"}, 1,
              {"Enter string"}, 111, n.variable, status);
  if (status != kStatusGood) return;
  n.variable = n.variable.substr(0, 32);
  v = n;
  int retstat = 0;
  // The stored flag means variable length while kyt_i2c_text expects fixed, hence the negation.
  set_string(v.variable, kyt_i2c_text(v.value, !v.variable_length, v.num_chars), retstat, status);
}
