// LIST VARIABLES, UN-DEFINE VARIABLE, SLEEP, MESSAGE and QUESTION.

#include "kyt_variable_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "gs.h"
#include "io.h"
#include "io_script_ends.h"
#include "kyt_arrays.h"
#include "kyt_subsystem_calls.h"

namespace {

// The line limit equals the most lines kyt_gs_fprompt passes on, so a full message from
// read_text_lines is shown whole. Raising it here alone would drop the extra lines on display.
constexpr int kMaxLines = 100;
constexpr std::size_t kLineWidth = 80;

// A comment line for the macro being recorded.
void record(std::string_view line, int& status) {
  // Nothing is written unless a macro is being recorded, so callers need not test the flag
  // themselves.
  if (IO_DBDB.MACRO_RECORDING) io_macro_record(line, status);
}

// Reads lines with the prompt "TEXT" until the user escape or MAX lines;
// the status is good afterwards.
std::vector<std::string> read_text_lines(int& status) {
  std::vector<std::string> lines;
  // The loop ends after 100 lines even without an escape. The input that brings a bad status is
  // not kept as a line, and longer lines are cut to 80 characters.
  while (status == kStatusGood && static_cast<int>(lines.size()) < kMaxLines) {
    std::string line;
    IO_INPC(false, "TEXT", 1, {"Enter user help text"}, 1, {"Enter valid character string"}, 111,
            line, status);
    if (status != kStatusGood) break;
    lines.push_back(line.substr(0, kLineWidth));
  }
  // The escape and the special input are the normal ways to end the text, so they are cleared. Any
  // other failure stays in STATUS for the caller.
  if (status == kStatusUserEscape || status == kStatusSpecialInput) st_reset(status);
  return lines;
}

// The remembered state of QUESTION.
enum class QuestionType { kString, kCoordinate, kInputFile, kInteger, kLogical, kOutputFile, kReal };

// Holds the answers given while a question is defined. define_question fills it and ask_question
// reads it; as it outlives the command, the next QUESTION can offer the earlier answers as
// defaults.
struct QuestionState {
  std::string prompt;
  std::vector<std::string> help;
  bool gui = true;
  bool give_default = false;
  bool restrict_range = false;
  int default_integer = 0;
  float default_real = 0.0f;
  bool default_logical = false;
  std::string default_text;
  int integer_low = 0, integer_high = 0;
  float real_low = 0.0f, real_high = 0.0f;
  std::string name = "#VALUE";
  std::string y_name = "#Y1";
};
QuestionState g_question;

// Kept between commands: the last pause is offered again by KYT_SLEEP, and the number of the
// variable last un-defined gives KYT_UNDEFINE its next proposal.
float g_sleep_length = 1.0f;
int g_undefine_number = 1;

// The order must be that of QuestionType, because type_of turns the position into the enumerator:
// "INTEGER VALUE" stands at index 3 and kInteger is 3. A new type must go to the same place in
// both lists.
const std::vector<std::string> kTypeItems = {
    "CHARACTER STRING", "GRAPHICAL COORDINATE", "INPUT FILE", "INTEGER VALUE",
    "LOGICAL VALUE",    "OUTPUT FILE",          "REAL VALUE"};

// The text must match an item exactly, which is why the caller trims it first. Text that matches
// no item counts as an integer question.
QuestionType type_of(const std::string& item) {
  for (std::size_t i = 0; i < kTypeItems.size(); ++i)
    if (kTypeItems[i] == item) return static_cast<QuestionType>(i);
  return QuestionType::kInteger;
}

// Part 1: the definition, asked at the console.
void define_question(QuestionType& type, int& status) {
  QuestionState& q = g_question;
  // Headings like this are written ahead of the input they announce, so the recorded definition
  // can be read step by step. They go nowhere when no macro is being recorded.
  record("%!*\\", status);
  record("%!*\\ Definition of interactive input of a value", status);
  record("%!*\\ Data value type", status);
  // The type is not remembered between commands: each definition proposes the integer type again,
  // while the other answers come from g_question.
  std::string item = "INTEGER VALUE";
  IO_MENU(true, "TYPE OF DATA VALUE TO DEFINE", 7,
          {"CHARACTER STRING: Input a line of text",
           "GRAPHICAL COORDINATE: Input a coordinate by mouse click",
           "INPUT FILE: Specify an input file name", "INTEGER VALUE: Input an integer value",
           "LOGICAL VALUE: Input a logical \"YES/NO\" value",
           "OUTPUT FILE: Specify an output file name", "REAL VALUE: Input a real value"},
          1, {"Enter one of available data types"}, 7, 7, kTypeItems, item, status);
  if (status != kStatusGood) return;
  type = type_of(io_trim(item));

  record("%!*\\ User prompt", status);
  IO_INPC(true, "ENTER USER PROMPT FOR VALUE INPUT", 1, {"Enter text to be presented to the user"},
          1, {"Enter valid character string"}, 111, q.prompt, status);
  q.prompt = q.prompt.substr(0, 132);
  if (status != kStatusGood) return;

  record("%!*\\ Give default", status);
  // A coordinate is always clicked in the window, so neither the interface nor a default is asked
  // for. The cleared flag is remembered and becomes the proposal for the next question of another
  // type.
  if (type == QuestionType::kCoordinate) {
    q.give_default = false;
  } else {
    IO_INPL(true, 0, 1, true, "USE GRAPHICAL USER INTERFACE", 1,
            {"\"YES\": to present requests through GUI"}, 1, {"Enter \"YES\" or \"NO\""}, q.gui,
            status);
    IO_INPL(true, 0, 1, true, "GIVE USER DEFAULT VALUE", 1,
            {"\"YES\": to output a default value to the user"}, 1, {"Enter \"YES\" or \"NO\""},
            q.give_default, status);
  }
  if (status != kStatusGood) return;

  if (q.give_default) {
    record("%!*\\ Default value", status);
    const std::vector<std::string> help = {"Enter the default value to be presented to the user"};
    // Integer, real and logical questions each keep a default of their own, so changing the type
    // does not disturb the others. Strings and both kinds of file name share default_text through
    // the last branch.
    switch (type) {
      case QuestionType::kInteger:
        IO_INPI(false, 0, 0, false, "ENTER DEFAULT VALUE FOR INTEGER", 1, help, 1,
                {"Enter valid integer value"}, q.default_integer, status);
        break;
      case QuestionType::kReal:
        IO_INPR(false, 0.0f, 0.0f, false, "ENTER DEFAULT VALUE FOR REAL", 1, help, 1,
                {"Enter valid real value"}, q.default_real, status);
        break;
      case QuestionType::kLogical:
        IO_INPL(true, 0, 1, true, "ENTER DEFAULT VALUE FOR LOGICAL VALUE", 1, help, 1,
                {"Enter \"YES\" or \"NO\""}, q.default_logical, status);
        break;
      default:
        IO_INPC(false, "ENTER CHARACTER STRING OR FILE NAME", 1,
                {"Enter default character string for string or file name"}, 1,
                {"Enter valid character string"}, 111, q.default_text, status);
        q.default_text = q.default_text.substr(0, 256);
        break;
    }
    if (status != kStatusGood) return;
  }

  if (type == QuestionType::kInteger || type == QuestionType::kReal) {
    IO_INPL(true, 0, 1, true, "RESTRICT INPUT VALUE RANGE", 1,
            {"\"YES\": to only allow values within a defined range"}, 1,
            {"Enter \"YES\" or \"NO\""}, q.restrict_range, status);
    if (status != kStatusGood) return;
    if (q.restrict_range) {
      record("%!*\\ Range limits", status);
      if (type == QuestionType::kInteger) {
        IO_INPI(false, 0, 0, true, "LOWER LIMIT OF RANGE FOR INTEGER", 1,
                {"Enter the lower bound for accepted input"}, 1, {"Enter valid integer value"},
                q.integer_low, status);
        // The remembered upper limit is lifted to the new lower one before it is offered, since it
        // could otherwise lie outside the range now allowed. With a stored 10 and a new lower
        // limit of 20 the proposal becomes 20.
        q.integer_high = std::max(q.integer_high, q.integer_low);
        IO_INPI(true, q.integer_low, std::numeric_limits<int>::max(), true,
                "UPPER LIMIT OF RANGE FOR INTEGER", 1, {"Enter the upper bound for accepted input"},
                1, {"Enter valid integer value"}, q.integer_high, status);
      } else {
        IO_INPR(false, 0.0f, 0.0f, true, "ENTER LOWER LIMIT OF INPUT RANGE FOR REAL", 1,
                {"Enter the lower bound for accepted input"}, 1, {"Enter valid real value"},
                q.real_low, status);
        // The same adjustment as for integers, so that the proposed upper limit is not below the
        // lower one.
        q.real_high = std::max(q.real_high, q.real_low);
        IO_INPR(true, q.real_low, 1.7e38f, true, "ENTER UPPER LIMIT OF INPUT RANGE FOR REAL", 1,
                {"Enter the upper bound for accepted input"}, 1, {"Enter valid real value"},
                q.real_high, status);
      }
      if (status != kStatusGood) return;
    }
  } else {
    // Clears a restriction left by an earlier numeric question, so the next numeric definition
    // proposes "NO" again.
    q.restrict_range = false;
  }

  IO_WRITE("INFO: Enter help text or user escape (\\\\) to exit", status);
  record("%!*\\ Help text (up to 100 lines)", status);
  q.help = read_text_lines(status);
  // The escape is written out so that a played macro finds the end of the help text before the
  // variable name follows.
  record("\\\\", status);
  record("%!*\\ Program variable", status);
  const std::vector<std::string> help = {"Enter name of variable to define"};
  if (type == QuestionType::kCoordinate) {
    IO_INPTOKEN(true, "X-COORDINATE VARIABLE NAME", 1, help, 1, {"Enter string"}, 111, q.name,
                status);
    IO_INPTOKEN(true, "Y-COORDINATE VARIABLE NAME", 1, help, 1, {"Enter string"}, 111, q.y_name,
                status);
  } else {
    IO_INPTOKEN(true, "ENTER VARIABLE NAME", 1, help, 1, {"Enter string"}, 111, q.name, status);
  }
  // Names are limited to 32 characters. The y name is asked only for a coordinate; for other types
  // it keeps its earlier value, ready for the next coordinate question.
  q.name = q.name.substr(0, 32);
  q.y_name = q.y_name.substr(0, 32);
  if (status != kStatusGood) return;
  record("%!*\\", status);
  record("%!*\\ End of Definition", status);
  record("%!*\\", status);
}

// The current data, over which a coordinate question is clicked.
struct QuestionPicture {
  int xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm;
  const float* data;
  const float* xaxis;
  const float* yaxis;
  // The labels are references to the arguments of KYT_QUESTION and the arrays are plain pointers,
  // so a picture must not outlive that call.
  const std::string& title;
  const std::string& xlabel;
  const std::string& ylabel;
  const std::string& zlabel;
};

// Part 2: the question itself, asked of the user.
void ask_question(QuestionType type, const QuestionPicture& picture, int& status) {
  // The work runs in stages: turn the input from the macro to the user, ask according to the type,
  // deal with a refused answer, set the variable, and restore the macro flags. The order matters,
  // because the later stages rely on the flags saved first.
  QuestionState& q = g_question;
  // Both flags are changed below, so every way out of this function must put them back. Recording
  // is off meanwhile to keep the user's answer out of the recorded macro.
  const bool recording = IO_DBDB.MACRO_RECORDING;
  const bool macro_input = IO_DBDB.MACRO_INPUT;
  IO_DBDB.MACRO_RECORDING = false;
  // The answer is read from standard input, never from the played macro.
  // The command stream is standard input and stays the script it is; a
  // played macro's user off a terminal (standard input a pipe or a file)
  // answers for the script too: a refused answer is named with the
  // question and counted, and the question asked again.
  if (!IO_DBDB.COMMAND_STREAM) IO_DBDB.MACRO_INPUT = false;
  // Uses the saved macro_input, because the flag in IO_DBDB may just have been cleared. The object
  // is named so that it lives until the function returns; an unnamed one would end with this
  // statement.
  const IoInputAnswersForScript answers_for_script(macro_input && !io_console_is_terminal());
  // The question's line comes from the user, never from what is left of a
  // macro line.
  IO_DBDB.NEW_LINE_NEEDED = true;

  IO_WRITE("", status);
  IO_WRITE("NOTE: " + std::string(67, '!'), status);
  IO_WRITE("              INTERACTIVE INPUT REQUIRED FOR THE MACRO", status);
  IO_WRITE("      " + std::string(67, '!'), status);

  // The window's widgets only when there is a window.
  const bool gui = q.gui && kyt_graphics_window_open();
  // A single blank line stands in for missing help, so num_help is at least 1 and agrees with the
  // list passed on.
  const std::vector<std::string> help = q.help.empty() ? std::vector<std::string>{" "} : q.help;
  const int num_help = static_cast<int>(help.size());
  // The answer goes into working copies that start from the defaults. g_question itself is left
  // alone, so its defaults are still there for the fallback below and for the next definition.
  int integer = q.default_integer;
  float real = q.default_real;
  bool logical = q.default_logical;
  std::string text = q.default_text;
  int length = 0;
  float coordinate_x = 0.0f, coordinate_y = 0.0f;
  // Tells whether the coordinates hold a clicked point. While it is false neither coordinate
  // variable is set, so the zeros above cannot pass for an answer.
  bool clicked = false;
  switch (type) {
    case QuestionType::kInteger: {
      // Without a restriction the limits are passed as 0 and 0 together with a false flag, so
      // limits remembered from an earlier question are not handed on.
      const int low = q.restrict_range ? q.integer_low : 0;
      const int high = q.restrict_range ? q.integer_high : 0;
      if (gui)
        GS_INPI(q.restrict_range, low, high, q.give_default, q.prompt, num_help, help, 1,
                std::vector<std::string>{"Enter valid integer value"}, integer, status);
      else
        IO_INPI(q.restrict_range, low, high, q.give_default, q.prompt, num_help, help, 1,
                {"Enter valid integer value"}, integer, status);
      break;
    }
    case QuestionType::kReal: {
      const float low = q.restrict_range ? q.real_low : 0.0f;
      const float high = q.restrict_range ? q.real_high : 0.0f;
      if (gui)
        GS_INPR(q.restrict_range, low, high, q.give_default, q.prompt, num_help, help, 1,
                std::vector<std::string>{"Enter valid real value"}, real, status);
      else
        IO_INPR(q.restrict_range, low, high, q.give_default, q.prompt, num_help, help, 1,
                {"Enter valid real value"}, real, status);
      break;
    }
    case QuestionType::kLogical:
      if (gui)
        GS_INPL(true, 0, 1, q.give_default, q.prompt, num_help, help, 1,
                std::vector<std::string>{"Enter \"YES\" or \"NO\""}, logical, status);
      else
        IO_INPL(true, 0, 1, q.give_default, q.prompt, num_help, help, 1,
                {"Enter \"YES\" or \"NO\""}, logical, status);
      break;
    case QuestionType::kCoordinate: {
      // Always clicked in the window, over the current data.  An escape
      // sets no variable and the macro goes on.
      if (!kyt_graphics_window_open()) {
        IO_WRITE("WARNING: Graphics system is turned off. You must \"EXIT\" and restart KYTRO",
                 status);
        // This return skips the restoring at the end of the function, so both flags are put back
        // here. Without it a played macro would not go on being read after the warning.
        IO_DBDB.MACRO_RECORDING = recording;
        IO_DBDB.MACRO_INPUT = macro_input;
        return;
      }
      const QuestionPicture& p = picture;
      const std::uint8_t* mask = KYT_COM_ARRAYS.MASK;
      // Declared outside the test below because MASK may point into it: its storage must last
      // until GS_INPS_FCOORDINATES has returned.
      std::vector<std::uint8_t> no_mask;
      if (mask == nullptr) {
        // With no mask allocated, one of zeros is made for the full array, not just the region.
        // The sizes are widened before multiplying, since 50000 x 50000 is beyond a 32-bit
        // integer, and a negative size counts as 0.
        no_mask.assign(static_cast<std::size_t>(std::max(p.xmaxdat, 0)) *
                           static_cast<std::size_t>(std::max(p.ymaxdat, 0)),
                       0);
        mask = no_mask.data();
      }
      int num_points = 0;
      GS_INPS_FCOORDINATES(false, true, p.xmaxdat, p.ymaxdat, p.xstrelm, p.ystrelm, p.xendelm,
                           p.yendelm, p.data, mask, p.xaxis, p.yaxis, p.title, p.xlabel, p.ylabel,
                           p.zlabel, q.prompt, num_help, help, false, 1, num_points,
                           &coordinate_x, &coordinate_y, status);
      // A good status without a point is treated like an escape. The status is cleared and the
      // flags restored, as this return also leaves before the common end.
      if (status == kStatusUserEscape || (status == kStatusGood && num_points < 1)) {
        st_reset(status);
        IO_DBDB.MACRO_RECORDING = recording;
        IO_DBDB.MACRO_INPUT = macro_input;
        return;
      }
      if (status == kStatusGood) {
        GS_MARK(coordinate_x, coordinate_y, 1.0f, status);
        GS_UPDATE(status);
        // Set only when the mark could be drawn and updated too; a failure there leaves the
        // coordinate variables unset.
        clicked = status == kStatusGood;
        // A graph (a region one row or column wide) on a logarithmic axis
        // gives the logarithm of the value: the variables get the value.
        if (p.xstrelm == p.xendelm || p.ystrelm == p.yendelm) {
          bool x_linear = true, y_linear = true;
          GS_INQ_DATALOGLIN(x_linear, y_linear, status);
          // A 2 read from a logarithmic axis becomes 100. The conversion comes after GS_MARK,
          // which needs the position as plotted, and a region wider than one row and one column is
          // left unconverted.
          if (!x_linear) coordinate_x = std::pow(10.0f, coordinate_x);
          if (!y_linear) coordinate_y = std::pow(10.0f, coordinate_y);
        }
      }
      break;
    }
    case QuestionType::kInputFile:
    case QuestionType::kOutputFile:
      if (gui) {
        int retstat = 0;
        GS_FILESELECTION(1, 1, std::vector<std::string>{q.prompt}, num_help, num_help, help,
                         type == QuestionType::kInputFile ? 1 : 3, false, retstat, text, status);
        // A selection not made counts as the user's escape.
        if (status == kStatusGood && retstat != 0) status = kStatusUserEscape;
        break;
      }
      // Reached only when gui is false, so a file name is then asked for as a line of text by
      // IO_INPS, like a character string.
      [[fallthrough]];
    default:
      if (gui)
        GS_INPS(q.give_default, q.prompt, num_help, help, 1,
                std::vector<std::string>{"Enter valid character string"}, 1, length, text, status);
      else
        IO_INPS(q.give_default, q.prompt, num_help, help, 1, {"Enter valid character string"}, 111,
                length, text, status);
      break;
  }

  // Remembers that the macro was closed here, so that the last line does not switch reading from
  // it on again.
  bool macro_ended = false;
  if (status == kStatusGood) {
    if (gui) kyt_gs_fprompt({"CONTINUING MACRO"}, status);
  } else {
    // The end of the input, and a script's answer refused in its one line
    // (the command cancelled), are said already: no status report or note
    // follows.  A played macro ends in any case: its next lines were
    // written for the answer it did not get.
    const bool said = kyt_escape_said(status);
    if (!said) ST_OUT(status);
    // Only the user's escape is forgiven. Any other error stays in STATUS and reaches the caller
    // after the variable has been set.
    if (status == kStatusUserEscape) st_reset(status);
    // Closes a played macro only. A command stream is left open and goes on with its next line.
    if (macro_input && !IO_DBDB.COMMAND_STREAM) {
      if (!said) {
        IO_WRITE("", status);
        IO_WRITE("NOTE: Macro terminated by user request.", status);
        IO_WRITE("", status);
      }
      // The flag was cleared for the question, so it is raised again for IO_CLOSE_INMACRO to find
      // the macro in play.
      IO_DBDB.MACRO_INPUT = true;
      IO_CLOSE_INMACRO(status);
      macro_ended = true;
    }
    // The sequence flag is cleared in both branches; they differ only in whether the end still has
    // to be announced.
    if (IO_DBDB.SEQUENCE_RUNNING && said) {
      IO_DBDB.SEQUENCE_RUNNING = false;
    } else if (IO_DBDB.SEQUENCE_RUNNING) {
      IO_WRITE("", status);
      IO_WRITE("NOTE: Sequence terminated by user request.", status);
      IO_WRITE("", status);
      IO_DBDB.SEQUENCE_RUNNING = false;
    }
    if (gui) {
      kyt_gs_clear(status);
      kyt_gs_fprompt({"MACRO ABORTED"}, status);
    }
    // The variable still gets the default (or last) value.
    integer = q.default_integer;
    real = q.default_real;
    logical = q.default_logical;
    text = q.default_text;
  }

  int retstat = 0;
  // The variable is set under a separate status because STATUS may still hold the error of a
  // refused answer. The result is taken over below only when nothing failed earlier, so the first
  // error is the one reported.
  int set_status = kStatusGood;
  switch (type) {
    case QuestionType::kInteger:
      IO_SET_VARIABLE(q.name, 'i', integer, false, 0.0f, 0, "", retstat, set_status);
      break;
    case QuestionType::kReal:
      IO_SET_VARIABLE(q.name, 'r', 0, false, real, 0, "", retstat, set_status);
      break;
    case QuestionType::kLogical:
      IO_SET_VARIABLE(q.name, 'l', 0, logical, 0.0f, 0, "", retstat, set_status);
      break;
    case QuestionType::kCoordinate:
      // An unclicked coordinate leaves both variables as they were; there is no default for this
      // type to fall back on.
      if (clicked) {
        IO_SET_VARIABLE(q.name, 'r', 0, false, coordinate_x, 0, "", retstat, set_status);
        IO_SET_VARIABLE(q.y_name, 'r', 0, false, coordinate_y, 0, "", retstat, set_status);
      }
      break;
    default:
      IO_SET_VARIABLE(q.name, 's', 0, false, 0.0f, SLEN(text), text, retstat, set_status);
      break;
  }
  if (status == kStatusGood) status = set_status;
  IO_DBDB.MACRO_RECORDING = recording;
  // The saved flag is true for a macro that was closed above, so false is used then; otherwise
  // input would again be expected from a closed macro.
  IO_DBDB.MACRO_INPUT = macro_ended ? false : macro_input;
}

}  // namespace

// A first inquiry with number 0 is made only to learn the count; the variables are then fetched
// one by one by the numbers 1 to COUNT and written one to a line.
void KYT_LISTVARIABLES(int& status) {
  if (st_bad_entry(status, "Subroutine KYT_LISTVARIABLES V0.6 ")) return;
  int count = 0, retstat = 0, ivalue = 0, length = 0;
  std::string name, text;
  char type = ' ';
  bool lvalue = false;
  float rvalue = 0.0f;
  IO_INQ_VARNUM(0, count, retstat, name, type, ivalue, lvalue, rvalue, length, text, status);
  if (count == 0) {
    IO_WRITE("INFO: No program variables are presently defined", status);
    return;
  }
  IO_WRITE("", status);
  IO_WRITE("INFO: Variable Names / Data Types / Variable Values", status);
  for (int k = 1; k <= count; ++k) {
    // The same string serves every variable, so it is emptied first to keep the text of one from
    // appearing under the next.
    text.clear();
    IO_INQ_VARNUM(k, count, retstat, name, type, ivalue, lvalue, rvalue, length, text, status);
    // A number for which the inquiry returns no variable is passed over, and the list goes on.
    if (retstat != 0) continue;
    std::string line = "      " + io_trim(name);
    // Strings show their length in brackets. The length is held at 0 or above before the cast, as
    // a negative one would become a huge unsigned number and the whole text would be taken.
    if (type == 's') {
      line += " s(" + IO_ITOC(length) + ") = " + text.substr(0, static_cast<std::size_t>(
                                                                   std::max(length, 0)));
    } else {
      std::string value;
      if (type == 'i') value = IO_ITOC(ivalue);
      else if (type == 'l') value = IO_LTOC(lvalue);
      else if (type == 'r') value = IO_RTOC(rvalue);
      else value = text.substr(0, static_cast<std::size_t>(std::max(length, 0)));
      // A variable "#N" of type i with the value 7 gives "#N i = 7", indented by six blanks. The
      // value is trimmed to remove padding from the conversion.
      line += std::string(" ") + type + " = " + io_trim(value);
    }
    IO_WRITE(line.substr(0, 163), status);
  }
}

// Proposes a variable by its remembered number, asks for the name, and removes the variable only
// if that name is found. An empty list or an unknown name gives a warning and is reported as a
// refused command.
void KYT_UNDEFINE(int& status) {
  if (st_bad_entry(status, "Subroutine KYT_UNDEFINE V0.3 ")) return;
  int count = 0, retstat = 0, ivalue = 0, length = 0;
  std::string name, text;
  char type = ' ';
  bool lvalue = false;
  float rvalue = 0.0f;
  IO_INQ_VARNUM(0, count, retstat, name, type, ivalue, lvalue, rvalue, length, text, status);
  if (count == 0) {
    IO_WRITE("WARNING: No variables are presently defined so you cannot \"UN-DEFINE\" any",
             status);
    // The refusal is reported with a status of its own, so STATUS does not change and the caller
    // sees no error from this command.
    int local = kStatusGood;
    io_command_refused(local);
    return;
  }
  // Variables may have gone since the last call: with 5 remembered and only 3 left, the proposal
  // starts again at variable 1.
  if (g_undefine_number > count) g_undefine_number = 1;
  IO_INQ_VARNUM(g_undefine_number, count, retstat, name, type, ivalue, lvalue, rvalue, length,
                text, status);
  name = io_trim(name);
  IO_INPTOKEN(true, "ENTER VARIABLE NAME", 1, {"Enter name of variable to un-define"}, 1,
              {"Enter string"}, 111, name, status);
  if (status != kStatusGood) return;
  const int number = IO_VAR_NUMBER(name, status);
  if (number > 0) {
    // The number is kept rather than the name, so the next call proposes whichever variable then
    // has this number.
    g_undefine_number = number;
    IO_UNSET_VARIABLE(name, retstat, status);
  } else {
    IO_WRITE("WARNING: Requested variable is not defined", status);
    int local = kStatusGood;
    io_command_refused(local);
  }
}

// Accepts 0 to 1000 seconds and keeps the answer as the next proposal. A length of 0 is valid and
// returns without a pause, as does any failed or cancelled input.
void KYT_SLEEP(int& status) {
  if (st_bad_entry(status, "Subroutine KYT_SLEEP V0.1 ")) return;
  IO_INPR(true, 0.0f, 1000.0f, true, "LENGTH OF PAUSE (seconds)", 1,
          {"Enter number of seconds to pause"}, 1, {"Enter a value within the given range"},
          g_sleep_length, status);
  if (status == kStatusGood && g_sleep_length > 0.0f) IO_SLEEP(g_sleep_length, status);
}

// The arguments describing the data are left unnamed because a message needs none of them;
// KYT_QUESTION takes the same list and does use it.
void KYT_MESSAGE(int /*xmaxdat*/, int /*ymaxdat*/, int /*xstrelm*/, int /*ystrelm*/,
                 int /*xendelm*/, int /*yendelm*/, const float* /*data*/, const float* /*xaxis*/,
                 const float* /*yaxis*/, const std::string& /*title*/,
                 const std::string& /*xlabel*/, const std::string& /*ylabel*/,
                 const std::string& /*zlabel*/, int& status) {
  if (st_bad_entry(status, "Subroutine  KYT_MESSAGE V0.1 ")) return;
  IO_WRITE("INFO: Enter message text or user escape (\\\\) to exit", status);
  record("%!*\\", status);
  record("%!*\\ Message text (up to 100 lines)", status);
  const std::vector<std::string> lines = read_text_lines(status);
  // Closes the text in the recorded macro, so that playing it back ends the message at this point
  // before the closing comment lines.
  record("\\\\", status);
  record("%!*\\", status);
  record("%!*\\ End of message text", status);
  record("%!*\\", status);
  // Without an open window the text is still read and recorded, but not displayed.
  if (kyt_graphics_window_open()) kyt_gs_fprompt(lines, status);
}

// Defines the question first and then asks it in the same call. If the definition is cancelled or
// fails, nothing is asked and no variable is set; the answers already given stay in g_question.
void KYT_QUESTION(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                  const float* data, const float* xaxis, const float* yaxis,
                  const std::string& title, const std::string& xlabel, const std::string& ylabel,
                  const std::string& zlabel, int& status) {
  if (st_bad_entry(status, "Subroutine  KYT_QUESTION V0.9 ")) return;
  QuestionType type = QuestionType::kInteger;
  define_question(type, status);
  if (status != kStatusGood) return;
  const QuestionPicture picture{xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, xaxis,
                                yaxis,   title,   xlabel,  ylabel,  zlabel};
  ask_question(type, picture, status);
}
