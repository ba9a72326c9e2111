// The keyboard sequence and the data-type menu of its variables.

#include "kyt_sequence.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

#include "gs.h"
#include "io.h"
#include "io_script_ends.h"
#include "kyt_file_series.h"

namespace {

// Repeats a macro once for each value of a loop counter, redefining program variables before each
// pass. The first call of KYT_SEQUENCE or KYT_GUI_SEQUENCE asks for the loop and the names,
// refuses a set-up whose output would replace an input, sets IO_DBDB.SEQUENCE_RUNNING and makes
// the first pass. While that flag is set, a further call asks nothing and makes one more pass,
// until the counter is past the end and the flag is cleared. The two forms share the flag and the
// counter arithmetic but keep separate state, so a sequence must be continued through the entry
// that started it.
constexpr int kMaxSequenceVariables = 20;
// The text unit on which a macro file's header is checked.
constexpr int kHeaderUnit = 38;

// The base, extension and length fields matter only for type 's', whose text is built from base,
// number and extension. The multiplier and constant count only while arithmetic is true.
struct SequenceVariable {
  std::string name;
  char type = 's';
  std::string base;
  bool fixed_length = true;
  int num_chars = 3;
  bool arithmetic = false;
  float multiplier = 1.0f;
  float constant = 0.0f;
  std::string extension;
};

// Holds both the answers, which come back as defaults at the next set-up, and the position of the
// running loop. Only the first num_variables entries of the array are in use.
struct SequenceState {
  int start = 1, end = 10, step = 1;
  int count = 1;
  bool exhausted = false;  // the next step would pass the integer range
  int num_variables = 2;
  std::array<SequenceVariable, kMaxSequenceVariables> variables;
  SequenceState() {
    const char* fixed_names[] = {"#IN", "#OUT", "#VARIABLE"};
    for (int k = 0; k < kMaxSequenceVariables; ++k) {
      SequenceVariable& v = variables[static_cast<std::size_t>(k)];
      if (k < 3) {
        v.name = fixed_names[k];
      } else {
        // Entries after the first three are named in groups of three starting at 2: index 3 gives
        // "#IN_2", index 5 gives "#VAR_2" and the last, index 19, gives "#OUT_7".
        const int group = k / 3 + 1;
        const char* stem[] = {"#IN_", "#OUT_", "#VAR_"};
        v.name = std::string(stem[k % 3]) + std::to_string(group);
      }
    }
    variables[0].base = variables[1].base = "lys1_";
    variables[0].extension = ".pmi";
    variables[1].extension = ".cor";
    variables[2].type = 'i';
  }
};
// Must outlive the call, since each pass is a separate call that picks up the counter left by the
// one before.
SequenceState g_sequence;

// The menu's default when the caller gives no current type or one that the menu routine does not
// recognise.
std::string g_last_type_choice = "CHARACTER STRING VALUE";

// The graphical sequence: the series' files and output extension, and the
// running sequence.
struct GuiSequenceState {
  std::string first_file;
  std::string last_file;
  std::string output_extension;
  std::string prefix;
  std::string tail;  // the text after the number
  int first = 1, last = 1, increment = 1;
  // True when the number in the file names takes a fixed number of digits, held in the next field.
  bool fixed_width = true;
  int digits = 0;
  // The number of the next pass to make, not of the one whose macro is being played.
  int count = 1;
  bool exhausted = false;
};
GuiSequenceState g_gui_sequence;

// COUNT + STEP, or EXHAUSTED set when that would pass the integer range.
void advance(int& count, int step, bool& exhausted) {
  // The sum is formed in a wider type so that it cannot overflow. At 2147483647 with step 1 the
  // count stays put and exhausted is set, which past_end then treats as the end.
  const long long next = static_cast<long long>(count) + step;
  if (next > std::numeric_limits<int>::max() || next < std::numeric_limits<int>::min())
    exhausted = true;
  else
    count = static_cast<int>(next);
}

bool past_end(int count, int end, int step, bool exhausted) {
  if (exhausted) return true;
  // The end value itself is still a pass, in either direction. With 1 to 10 step 4 the passes are
  // 1, 5 and 9, and 13 is past the end. A zero step would never end, so the set-up code has to
  // keep it out.
  return !(count <= end && step >= 0) && !(count >= end && step <= 0);
}

void end_of_sequence(int& status) {
  // Clearing the flag is what makes the next sequence command ask for a new set-up instead of
  // trying another pass.
  IO_DBDB.SEQUENCE_RUNNING = false;
  IO_WRITE("INFO: *** END OF SEQUENCE ***", status);
  IO_WRITE("", status);
}

void write_counter(int count, int& status) {
  char counter[16];
  // The width of 8 is a minimum: the longest int, -2147483648, takes 11 characters and still fits
  // the buffer with its terminator.
  std::snprintf(counter, sizeof counter, "%8d", count);
  IO_WRITE("", status);
  IO_WRITE(std::string("INFO: Sequence counter value = ") + counter, status);
  int retstat = 0;
  // Set before the pass opens its macro, so the commands of that macro can already use the current
  // count.
  IO_SET_VARIABLE("##COUNT", 'i', count, false, 0.0f, 0, "", retstat, status);
}

void warn_recording(int& status) {
  IO_WRITE("WARNING: The \"SEQUENCE\" command cannot be used within a macro. (It is", status);
  IO_WRITE("         used to repeately run a defined macro.)", status);
  // Refused: the command leaves the macro being recorded.
  int local = kStatusGood;
  // A separate status is used so that the outcome of this call does not change the caller's.
  io_command_refused(local);
}

// One file selection of an existing file; false when it was cancelled.
bool select_file(const std::vector<std::string>& prompt, const std::vector<std::string>& info,
                 std::string& name, int& status) {
  return kyt_gui_select_file(1, prompt, info, name, status);
}

// The passes whose file names are compared before a sequence starts (a
// longer sequence has the rest of its names unchecked).
constexpr int kPassesChecked = 100000;

// One spelling of a file's name for comparing names.
std::string path_key(const std::string& name) {
  std::error_code error;
  // The error_code form does not throw when the path cannot be made absolute; the name as given is
  // used instead.
  std::filesystem::path p = std::filesystem::absolute(io_trim(name), error);
  if (error) p = io_trim(name);
  // Removes "." and ".." by text alone, so "/data/run/../a.cor" compares equal to "/data/a.cor".
  // Links are not followed, which is why the caller also compares file identities.
  return p.lexically_normal().string();
}

// The first of OUTPUTS that names one of INPUTS (by its spelling, or as
// the same file through a link or another path); blank when none does.
std::string output_replacing_input(const std::vector<std::string>& inputs,
                                   const std::vector<std::string>& outputs) {
  // The inputs of the whole sequence are collected before any output is tested, so an output that
  // would overwrite the input of a later pass is found as well.
  std::set<std::string> keys;
  std::set<std::pair<dev_t, ino_t>> files;
  for (const std::string& input : inputs) {
    keys.insert(path_key(input));
    struct stat info {};
    // Device and inode together identify a file whatever path leads to it. An input that does not
    // exist yet is compared by its name only.
    if (::stat(io_trim(input).c_str(), &info) == 0) files.emplace(info.st_dev, info.st_ino);
  }
  for (const std::string& output : outputs) {
    struct stat info {};
    if (keys.count(path_key(output)) != 0 ||
        (::stat(io_trim(output).c_str(), &info) == 0 &&
         files.count({info.st_dev, info.st_ino}) != 0))
      return io_trim(output);
  }
  return "";
}

// The input file of pass COUNT of the graphical sequence; false when it
// cannot be built.
bool gui_input_name(const GuiSequenceState& g, int count, std::string& input, int& status) {
  int retstat = 0;
  input = g.prefix;
  // Joins prefix, number and tail; a nonzero return code is reported as false, and the caller must
  // then leave the name unused.
  IO_FILENAME(g.prefix, count, g.fixed_width, g.digits, g.tail, retstat, input, status);
  return retstat == 0;
}

// The input of a graphical sequence stepping by INCREMENT that an output
// of EXTENSION would replace (blank: none).
std::string gui_replaced_input(const GuiSequenceState& g, int increment,
                               const std::string& extension) {
  // A dry run over the passes. It uses its own counter and status, so neither the stored sequence
  // nor the caller's status is disturbed by names that cannot be built.
  std::vector<std::string> inputs, outputs;
  // Starts from first, not from the stored count, which at set-up time may still belong to an
  // earlier sequence.
  int count = g.first;
  bool exhausted = false;
  int quiet = kStatusGood;
  while (!past_end(count, g.last, increment, exhausted) &&
         static_cast<int>(inputs.size()) < kPassesChecked) {
    std::string input, output;
    int retstat = 0;
    if (gui_input_name(g, count, input, quiet)) {
      IO_FILEEXTENSION(input, extension, retstat, output, quiet);
      inputs.push_back(input);
      outputs.push_back(output);
    }
    advance(count, increment, exhausted);
  }
  return output_replacing_input(inputs, outputs);
}

void gui_pass(std::string& macro_name, int& status) {
  GuiSequenceState& g = g_gui_sequence;
  // Tested before anything is set, so the last pass is followed by one more call that only ends
  // the sequence.
  if (past_end(g.count, g.last, g.increment, g.exhausted)) return end_of_sequence(status);
  write_counter(g.count, status);
  int retstat = 0;
  std::string input;
  if (!gui_input_name(g, g.count, input, status)) {
    IO_WRITE("WARNING: The variable value could not be constructed properly", status);
    // A name that cannot be built stops the whole sequence, since leaving the flag set would
    // repeat the same failure at the next call.
    IO_DBDB.SEQUENCE_RUNNING = false;
    return;
  }
  IO_SET_VARIABLE("#IN", 's', 0, false, 0.0f, SLEN(input), input, retstat, status);
  IO_WRITE("      Input file = " + input, status);
  std::string output;
  // The output name is derived from this pass's input name, so the two stay paired without a
  // second counter.
  IO_FILEEXTENSION(input, g.output_extension, retstat, output, status);
  IO_SET_VARIABLE("#OUT", 's', 0, false, 0.0f, SLEN(output), output, retstat, status);
  IO_WRITE("      Output file = " + output, status);
  IO_OPEN_INMACRO(false, macro_name, status);
  // Advanced last, so that the counter, the file names and the opened macro all belong to the same
  // pass.
  advance(g.count, g.increment, g.exhausted);
}

// The loop prompts pass the number of these lines as the literal 11, so the two have to be changed
// together. The same holds for the literal counts 3, 10 and 10 of the three help texts that
// follow.
const std::vector<std::string> kLoopHelp = {
    "A sequence is defined by an integer loop variable, which is given an initial",
    "value, an end limit value, and an increment step for each loop.  It works in",
    "the same way as a counted loop of a programming language.",
    "e.g. To loop 10 times the initial value can be 1, the maximum value 10, and",
    "the increment step 1.",
    "   The value of the counter at each loop  through  the  sequence may be used",
    "to define  varying  definitions of variables  values  e.g. file names, and the",
    "value of the counter can be used within the called macro. The variable ##COUNT",
    "is set to contain the current  loop count value.  Thus,  it may be useful to",
    "define  loops  starting  from  values  other than 1,  and with  non-unity or",
    "negative increment steps."};

const std::vector<std::string> kFixedLengthHelp = {
    "Enter  \"YES\"  if any variable part of the variable values is to be of a",
    "fixed number of characters. Enter \"NO\" if minimum number of characters",
    "is to be automatically defined."};

const std::vector<std::string> kArithmeticHelp = {
    "The loop count value can be used directly to form part of the program",
    "variable value e.g. a file name, or some simply arithmetic may be defined",
    "to produce another integer value based on the loop count value.",
    " ",
    "Enter \"NO\" to use the loop count value directly.",
    " ",
    "Enter \"YES\" to allow a real valued multiplier to be multiplied with the",
    "loop count value, and a real constant added. The result is then",
    "converted to the nearest integer and used as part of the variable value.",
    "i.e. variable_value = loop * multiplier + constant"};

const std::vector<std::string> kMultiplierHelp = {
    "The loop count value is multiplied by a real multiplier and then a real",
    "constant is added. The result is converted to the nearest integer before",
    "being used to form part of the variable value.",
    " ",
    "i.e. variable_integer_value = loop_value * multiplier + constant",
    " ",
    "You can enter the value of the multiplier and the constant.",
    " ",
    "e.g. For a loop which goes from 1 to 20, you can make a variable which",
    "counts down from 20 to 1 with: MULTIPLIER = -1.0, and CONSTANT = 21.0"};

const char* const kEscapeLine = "         (You can enter user escape (\\\\) to exit this command.)";

bool valid_loop(const SequenceState& q) {
  // Equal start and end make a valid single pass with a step of either sign. A zero step is
  // refused, and so is one that leads away from the end, such as 1 to 10 by -1.
  return (q.end >= q.start && q.step > 0) || (q.end <= q.start && q.step < 0);
}

// True when the counter is past the end of the loop.
bool beyond_end(const SequenceState& q);

// Asks the loop until it is valid; false on an escape.
bool ask_loop(SequenceState& q, int& status) {
  const std::vector<std::string> error = {"Enter a valid integer"};
  for (;;) {
    IO_INPI(false, 0, 0, true, "LOOP COUNT START VALUE", 11, kLoopHelp, 1, error, q.start, status);
    IO_INPI(false, 0, 0, true, "LOOP COUNT END LIMIT VALUE (INCLUSIVE)", 11, kLoopHelp, 1, error,
            q.end, status);
    IO_INPI(false, 0, 0, true, "LOOP COUNT INCREMENT STEP", 11, kLoopHelp, 1, error, q.step,
            status);
    // One test after the three prompts covers an escape at any of them; the answers already given
    // stay in the state as the next defaults.
    if (status != kStatusGood) return false;
    // The counter has to be rewound here because the check for replaced inputs and the first pass
    // both start from it, and it may still hold the end of an earlier sequence.
    q.count = q.start;
    q.exhausted = false;
    if (valid_loop(q)) return true;
    IO_WRITE("WARNING: The entered values do not define a valid finite loop, please", status);
    IO_WRITE("         re-enter valid parameter values", status);
    IO_WRITE(kEscapeLine, status);
  }
}

// Asks the macro file until one with a macro header is given; false on an
// escape.
bool ask_macro(std::string& macro_name, int& status) {
  for (;;) {
    IO_INPC(true, "INPUT MACRO FILE NAME", 1, {"Enter Name of a file containing a macro"}, 1,
            {"Unacceptable input"}, 11, macro_name, status);
    if (status != kStatusGood) return false;
    // The open call gets a copy, so macro_name keeps the answer as it was entered.
    std::string name = macro_name;
    // Starts as a failure, so the file counts as opened only when the call sets the code to 0.
    int retstat = 1;
    IO_OPEN_ASCIIFILE(false, "READ", kHeaderUnit, name, retstat, status);
    if (status != kStatusGood) return false;
    if (retstat != 0) {
      IO_WRITE("WARNING: The entered file could not be opened (probably it doesn't exist)",
               status);
    } else {
      std::string first;
      io_read_line(kHeaderUnit, first, 256);  // an empty file: no first line
      // Closed before the header is judged, so that both the accepted file and the next attempt
      // find the unit free.
      io_close_unit(kHeaderUnit, status);
      // Either of two header lines is accepted. The doubled backslash in the source is a single
      // one in the file.
      if (first.starts_with("%!*\\ BEGINNING OF DRAV_IO MACRO FILE") ||
          first.starts_with("%!*\\ BEGINNING OF IO MACRO FILE"))
        return true;
      IO_WRITE("WARNING: The entered file is not a valid macro file", status);
    }
    IO_WRITE(kEscapeLine, status);
  }
}

// "##BLANK" stands for an empty text.
void ask_text(std::string_view prompt, std::string_view help, std::string& value, int& status) {
  // Edits a copy, so an escape leaves the stored value and its default for next time unchanged.
  std::string text = value;
  int length = 0;
  IO_INPS(true, prompt, 1, {std::string(help)}, 1, {"Unacceptable input"}, 111, length, text,
          status);
  if (status != kStatusGood) return;
  text = io_trim(text);
  value = text == "##BLANK" ? std::string() : text;
}

void ask_variable(int k, SequenceState& q, int& status) {
  // The numbering of k starts at 1, as shown to the user, while the array starts at 0.
  SequenceVariable& v = q.variables[static_cast<std::size_t>(k - 1)];
  if (k == 2) {
    // The second variable is offered the base and length just given for the first, since the two
    // usually name files of one series. This overwrites its own earlier answers; only its
    // extension is kept.
    v.base = q.variables[0].base;
    v.fixed_length = q.variables[0].fixed_length;
    v.num_chars = q.variables[0].num_chars;
  }
  IO_INPTOKEN(true, "ENTER VARIABLE NAME", 1, {"Enter name of variable to be defined"}, 1,
              {"Unacceptable input"}, 111, v.name, status);
  // Names are cut to 32 characters before they are stored or used to set a variable.
  v.name = v.name.substr(0, 32);
  KYT_INP_DATATYPE(true, v.type, status);
  if (status != kStatusGood) return;
  if (v.type == 's') {
    ask_text("VARIABLE VALUE BASE",
             "Enter characters defining the unchanging base part of the variable values", v.base,
             status);
    IO_INPL(true, 0, 1, true, "VARIABLE PART FIXED LENGTH", 3, kFixedLengthHelp, 1,
            {"Enter \"YES\" or \"NO\""}, v.fixed_length, status);
    // The number of characters is asked only for a fixed length; otherwise the earlier num_chars
    // is kept and passed on with fixed_length false.
    if (status == kStatusGood && v.fixed_length)
      IO_INPI(true, 0, 20, true, "NUMBER OF CHARACTERS IN VARIABLE PART", 3, kFixedLengthHelp, 1,
              {"Enter an integer within given range"}, v.num_chars, status);
  }
  IO_INPL(true, 0, 1, true, "ARITHMETIC ON LOOP COUNT VALUE", 10, kArithmeticHelp, 1,
          {"Enter \"YES\" or \"NO\""}, v.arithmetic, status);
  if (status == kStatusGood && v.arithmetic) {
    IO_INPR(false, 0.0f, 0.0f, true, "MULTIPLIER FOR LOOP COUNT VALUE", 10, kMultiplierHelp, 1,
            {"Enter a valid real value"}, v.multiplier, status);
    IO_INPR(false, 0.0f, 0.0f, true, "CONSTANT TO ADD TO MODIFIED LOOP COUNT VALUE", 10,
            kMultiplierHelp, 1, {"Enter a valid real value"}, v.constant, status);
  }
  if (status == kStatusGood && v.type == 's')
    ask_text("VARIABLE VALUE EXTENSION",
             "Enter characters defining the unchanging extension part of the variable values",
             v.extension, status);
}

bool beyond_end(const SequenceState& q) { return past_end(q.count, q.end, q.step, q.exhausted); }

// The integer value of variable V at the counter COUNT.
int variable_integer(const SequenceVariable& v, int count) {
  // Gives the rounded whole number, which serves both integer variables and the number inside
  // string values.
  return v.arithmetic ? kyt_sequence_value(count, v.multiplier, v.constant) : count;
}

// The text of string variable V at the counter COUNT; false when it cannot
// be built.
bool variable_text(const SequenceVariable& v, int count, std::string& text) {
  // A status of its own lets this be used for trial names: a text that cannot be built is reported
  // through the return value alone.
  int name_status = kStatusGood;
  int built = 0;
  IO_FILENAME(v.base, variable_integer(v, count), v.fixed_length, v.num_chars, v.extension, built,
              text, name_status);
  return built == 0 && name_status == kStatusGood;
}

// The first file that a string variable named "#OUT..." names at some pass
// and a variable named "#IN..." names as an input at some pass (blank:
// none).
std::string keyboard_replaced_input(const SequenceState& q) {
  std::vector<std::string> inputs, outputs;
  // Works on copies of the counter and the exhausted flag, so looking ahead does not move the real
  // sequence.
  int count = q.count;
  bool exhausted = q.exhausted;
  for (int n = 0; n < kPassesChecked && !past_end(count, q.end, q.step, exhausted); ++n) {
    for (int k = 0; k < q.num_variables; ++k) {
      const SequenceVariable& v = q.variables[static_cast<std::size_t>(k)];
      // Names are compared in upper case, so "#out_2" is treated as an output just like "#OUT_2".
      const std::string name = IO_UPPER(v.name);
      const bool input = name.starts_with("#IN"), output = name.starts_with("#OUT");
      std::string text;
      // Only string variables can name files. The text is built last in this test, so names that
      // play no part here cost nothing, and one that cannot be built is passed over.
      if (v.type != 's' || (!input && !output) || !variable_text(v, count, text)) continue;
      (input ? inputs : outputs).push_back(text);
    }
    advance(count, q.step, exhausted);
  }
  // Compared once all passes are gathered. With the same base and extension, "#IN" using the count
  // and "#OUT" using count + 1, pass 1 would write the input of pass 2, and that is caught here.
  return output_replacing_input(inputs, outputs);
}

// One pass: the variables set and the macro opened.
void pass(std::string& macro_name, int& status) {
  SequenceState& q = g_sequence;
  // The test comes before the counter is written, so ##COUNT keeps the value of the last real pass
  // when the sequence ends.
  if (beyond_end(q)) return end_of_sequence(status);
  write_counter(q.count, status);
  int retstat = 0;
  for (int k = 1; k <= q.num_variables; ++k) {
    const SequenceVariable& v = q.variables[static_cast<std::size_t>(k - 1)];
    const int integer = variable_integer(v, q.count);
    float real = static_cast<float>(q.count);
    // A real variable takes the value without rounding. With count 3, multiplier 0.5 and constant
    // 0.25 it is 1.75, where an integer variable gets 2.
    if (v.arithmetic)
      real = static_cast<float>(static_cast<double>(q.count) * v.multiplier + v.constant);
    std::string text;
    if (v.type == 's') {
      if (!variable_text(v, q.count, text)) {
        IO_WRITE("WARNING: The variable value could not be constructed properly", status);
        // Stops the sequence without opening the macro; variables set earlier in this loop keep
        // their new values.
        IO_DBDB.SEQUENCE_RUNNING = false;
        return;
      }
    }
    switch (v.type) {
      case 'i':
        IO_SET_VARIABLE(v.name, 'i', integer, false, 0.0f, 0, "", retstat, status);
        break;
      case 'r':
        IO_SET_VARIABLE(v.name, 'r', 0, false, real, 0, "", retstat, status);
        break;
      case 'l':
        IO_SET_VARIABLE(v.name, 'l', 0, false, 0.0f, 0, "", retstat, status);
        break;
      default:
        IO_SET_VARIABLE(v.name, 's', 0, false, 0.0f, SLEN(text), text, retstat, status);
        break;
    }
  }
  IO_OPEN_INMACRO(false, macro_name, status);
  // Moving on only after the macro is opened leaves the counter ready for the next call, which may
  // find it past the end.
  advance(q.count, q.step, q.exhausted);
}

}  // namespace

int kyt_sequence_value(int count, float multiplier, float constant) {
  // Worked in double, where every int is exact, so a large count is not altered before the
  // multiplication.
  double value = static_cast<double>(count) * multiplier + constant;
  // Must come before the clamp, which would let a NaN through to the conversion. A NaN can arise
  // from a count of 0 times an infinite multiplier, and becomes 0.
  if (std::isnan(value)) value = 0.0;
  // Limits the value before rounding, so the result is sure to fit an int: 3000000000 becomes
  // 2147483647.
  value = std::clamp(value, static_cast<double>(std::numeric_limits<int>::min()),
                     static_cast<double>(std::numeric_limits<int>::max()));
  // Halves are rounded away from zero, so 2.5 gives 3 and -2.5 gives -3.
  return static_cast<int>(std::llround(value));
}

bool kyt_gui_select_file(int mode, const std::vector<std::string>& prompt,
                         const std::vector<std::string>& info, std::string& name, int& status) {
  int retstat = 0;
  // The selection works on a copy, and name is replaced only on success; a cancelled selection
  // leaves the caller's earlier file in place.
  std::string chosen = name;
  const int num_prompt = static_cast<int>(prompt.size());
  const int num_info = static_cast<int>(info.size());
  GS_FILESELECTION(num_prompt, num_prompt, prompt, num_info, num_info, info, mode, false, retstat,
                   chosen, status);
  if (status != kStatusGood || retstat != 0) return false;
  name = chosen;
  return true;
}

void KYT_SEQUENCE(std::string& macro_name, int& status) {
  if (st_bad_entry(status, "Subroutine KYT_SEQUENCE V0.10")) return;
  // All questions belong to the first call. Once the flag is set, the call goes straight to the
  // next pass.
  if (!IO_DBDB.SEQUENCE_RUNNING) {
    if (IO_DBDB.MACRO_RECORDING) return warn_recording(status);
    SequenceState& q = g_sequence;
    if (!ask_loop(q, status)) return;
    if (!ask_macro(macro_name, status)) return;
    // Zero is allowed: the macro is then repeated with ##COUNT as its only changing variable.
    IO_INPI(true, 0, kMaxSequenceVariables, true, "NUMBER OF VARIABLES TO DEFINE", 5,
            {"Enter the total number of programs variables,  whose values you want to be",
             "re-defined  automatically each iteration of the sequence.  (Non-changing",
             "program variable values can be defined before the \"SEQUENCE\" command using",
             "the  \"DEFINE VARIABLE\"  command,  or  may  be  defined  here as additional",
             "re-definable variables, but not using the dynamic capabilities.)"},
            1, {"Enter a valid integer within the given range"}, q.num_variables, status);
    // Stops asking at the first bad status, so an escape in one variable does not lead on to the
    // next one's prompts.
    for (int k = 1; k <= q.num_variables && status == kStatusGood; ++k)
      ask_variable(k, q, status);
    if (status != kStatusGood) return;
    // "#OUT" never names an input of the sequence: nothing starts, and the
    // run counts the passes not made.
    if (const std::string replaced = keyboard_replaced_input(q); !replaced.empty()) {
      IO_WRITE("WARNING: The sequence is not started: an output (\"#OUT\") would replace its input file " +
                   replaced,
               status);
      IO_DBDB.OUTPUT_FAILED = true;
      return;
    }
    // Set only after every question and check has succeeded; an earlier return leaves it false,
    // and the next command starts the set-up again.
    IO_DBDB.SEQUENCE_RUNNING = true;
  }
  pass(macro_name, status);
}

void KYT_GUI_SEQUENCE(std::string& macro_name, int& status) {
  if (st_bad_entry(status, "Subroutine KYT_GUI_SEQUENCE V0.5")) return;
  // Comes first, so that a running sequence goes on without a dialog appearing between passes.
  if (IO_DBDB.SEQUENCE_RUNNING) return gui_pass(macro_name, status);
  if (IO_DBDB.MACRO_RECORDING) return warn_recording(status);
  GuiSequenceState& g = g_gui_sequence;
  GS_FWARNING(1, 1, std::vector<std::string>{"AT PRESENT ONLY WORKS WITH #IN AND #OUT MACROS"},
              status);
  // The selections run in order and the first cancelled one skips the rest. Files already chosen
  // are kept and are the starting names next time.
  if (!select_file({"SELECT MACRO FILE ", "TO RUN"},
                   {"Use the file selection tool to select a directory",
                    "and a macro file to run.",
                    "Normally macro files end with theextension \".mac\"."},
                   macro_name, status) ||
      !select_file({"SELECT FIRST INPUT", "FILE IN THE SEQUENCE"},
                   {"Use the file selection tool to select a directory",
                    "and the first file in the sequence."},
                   g.first_file, status) ||
      !select_file({"SELECT LAST INPUT", "FILE IN THE SEQUENCE"},
                   {"Use the file selection tool to select", "the last file in the sequence."},
                   g.last_file, status))
    return;

  int retstat = 0, step = 1;
  bool variable = false;
  std::string postfix, extension;
  // Takes the series apart from its two end files. The range, prefix and digit count go directly
  // into the stored state, while the step is kept local because the user may change it.
  IO_FILESEQUENCE(g.first_file, g.last_file, retstat, g.first, g.last, step, g.prefix, variable,
                  g.digits, postfix, extension, status);
  if (status != kStatusGood) return;
  if (retstat != 0) {
    GS_FWARNING(1, 1, std::vector<std::string>{"COULD NOT DEDUCE REQUIRED FILE SEQUENCE"}, status);
    return;
  }
  // The deduced flag means a varying width, the stored one a fixed width, hence the inversion.
  g.fixed_width = !variable;
  const bool has_postfix = SLEN(postfix) > 0, has_extension = SLEN(extension) > 0;
  // The text after the number is the postfix followed by the extension. It is stored as one piece
  // because every pass puts it back unchanged.
  if (has_postfix && has_extension) g.tail = io_trim(postfix) + io_trim(extension);
  else if (has_postfix) g.tail = io_trim(postfix);
  else g.tail = io_trim(extension);

  GS_BACKGROUND(status);
  // The largest useful step goes from the first file straight to the last: files 1 to 10 give 9.
  // The floor of 1 keeps the clamp below valid when both ends are the same file.
  const int most = std::max(1, g.last - g.first);
  // The deduced step is offered as far as the range allows (a series that
  // counts down cannot be entered).
  int increment = std::clamp(step, 1, most);
  const std::vector<std::string> prompt = {"Enter the step between input files"};
  GS_INPI(true, 1, most, true, "FILE INCREMENT", 1, prompt, 1,
          std::vector<std::string>{"Enter an integer number"}, increment, status);
  // "#OUT" never names an input of the sequence: the images' own extension
  // is refused as FILE SERIES refuses it for its scans, and so is any
  // other that would make an output replace an input.
  std::string output_extension = g.output_extension;
  std::string image_extension;
  IO_EXTENSION(g.first_file, image_extension, status);
  if (status == kStatusGood)
    kyt_ask_series_extension(
        "OUTPUT FILES EXTENSION", "Enter the extension for output files",
        "Enter valid text string", image_extension,
        [&](const std::string& extension) {
          // Tries an extension against the whole series with the step just entered, which is
          // passed separately because it is not yet in the stored state.
          return gui_replaced_input(g, increment, extension);
        },
        output_extension, status);
  // An escape here is an ordinary way out of the dialogue, so it is turned back into a good
  // status; other failures are passed to the caller.
  if (status == kStatusUserEscape) {
    st_reset(status);
    return;
  }
  if (status != kStatusGood) return;
  // The step and extension are stored only now, so leaving the dialogue earlier keeps the previous
  // ones as defaults.
  g.increment = increment;
  g.output_extension = io_trim(output_extension).substr(0, 40);
  g.count = g.first;
  g.exhausted = false;
  // The flag is set before the pass because gui_pass clears it again when the first file name
  // cannot be built.
  IO_DBDB.SEQUENCE_RUNNING = true;
  gui_pass(macro_name, status);
}

// Puts the answers, counters and menu default back to their initial values.
// IO_DBDB.SEQUENCE_RUNNING is not touched here.
void kyt_sequence_new_run() {
  g_sequence = SequenceState{};
  g_gui_sequence = GuiSequenceState{};
  g_last_type_choice = "CHARACTER STRING VALUE";
}

void KYT_INP_DATATYPE(bool use_current, char& type, int& status) {
  if (st_bad_entry(status, "Subroutine KYT_INP_DATATYPE V0.1 ")) return;
  static const std::vector<std::string> kItems = {
      "BOOLEAN VALUE",           "CHARACTER STRING VALUE", "FLOATING POINT (REAL) VALUE",
      "INTEGER VALUE",           "LOGICAL (BOOLEAN) VALUE", "REAL VALUE",
      "STRING VALUE",            "INVALID (STRING)"};
  std::string choice = g_last_type_choice;
  if (use_current) {
    // Shows the caller's type as the default; 'u' is offered as a string. An unknown letter leaves
    // the last menu choice as the default.
    switch (type) {
      case 'i': choice = "INTEGER VALUE"; break;
      case 'l': choice = "LOGICAL (BOOLEAN) VALUE"; break;
      case 'r': choice = "FLOATING POINT (REAL) VALUE"; break;
      case 's':
      case 'u': choice = "CHARACTER STRING VALUE"; break;
      default: break;
    }
  }
  IO_MENU(true, "ENTER DATA TYPE OF VARIABLE", 7,
          {"BOOLEAN VALUE: (Same as \"LOGICAL (BOOLEAN) VALUE\")",
           "CHARACTER STRING VALUE: Alpha-numeric character string value",
           "FLOATING POINT (REAL) VALUE: Floating point value",
           "INTEGER VALUE: Store as an integer value",
           "LOGICAL (BOOLEAN) VALUE: Logical \"true\" or \"false\" value",
           "REAL VALUE: (Same as \"FLOATING POINT (REAL) VALUE\")",
           "STRING VALUE: (Same as \"CHARACTER STRING VALUE\")"},
          1, {"Choice one of the available data types"}, 8, 7, kItems, choice, status);
  // An escape returns before either the type or the remembered choice is changed.
  if (status != kStatusGood) return;
  choice = io_trim(choice);
  g_last_type_choice = choice;
  // Synonyms lead to the same letter, so "REAL VALUE" and "FLOATING POINT (REAL) VALUE" both give
  // 'r'. A choice outside these tests, such as "INVALID (STRING)", leaves type as it was.
  if (choice == "BOOLEAN VALUE" || choice == "LOGICAL (BOOLEAN) VALUE") type = 'l';
  else if (choice == "CHARACTER STRING VALUE" || choice == "STRING VALUE") type = 's';
  else if (choice == "FLOATING POINT (REAL) VALUE" || choice == "REAL VALUE") type = 'r';
  else if (choice == "INTEGER VALUE") type = 'i';
}

// Returns true when the command has been refused, and the caller must then not run it. With no
// macro input active it returns false and does nothing else.
bool kyt_sequence_refused_in_script(std::string_view command, int& status) {
  // The next pass is issued once the pass's macro has ended; a line of
  // that macro (or of any script) that asks for a sequence is refused.
  if (!IO_DBDB.MACRO_INPUT) return false;
  IO_WRITE("WARNING: \"" + std::string(command) +
               "\" is not run: a sequence cannot be run from a macro or the command stream",
           status);
  // A played macro ends here; the command stream goes on at its next line.
  int local = kStatusGood;
  // The refusal is reported through a local status, so the caller learns of it from the return
  // value and its own status is not altered by this call.
  io_script_refused("", local);
  return true;
}
