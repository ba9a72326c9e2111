// Value entry boxes on the window's line editor.
#include "gs_entry.h"

#include <algorithm>
#include <cstdlib>
#include <type_traits>

#include "gs_colours.h"
#include "gs_display_style.h"
#include "gs_graphics.h"
#include "gs_menu.h"
#include "gs_message.h"
#include "gs_print.h"
#include "gs_shapes.h"
#include "internal/gs_setting.h"
#include "internal/gs_widget.h"
#include "io.h"
#include "ov.h"

namespace {

const std::string kTextButtons[] = {"CANCEL", "HELP", "O.K."};
const std::string kYesNoButtons[] = {"CANCEL", "HELP", "YES", "NO"};

// The help of an entry box (gs_show_help): in the window a message box over
// the page, which, once read, is put back as it was, so that the question
// asked again stands over the caller's picture, not over the help; while a
// script answers, the lines go to the terminal too and nothing is read.
void show_lines(int count, std::span<const std::string> lines, int& status) {
  OvSavedWindow under;
  ov_save_window(under);
  gs_show_help(count, lines, status);
  ov_restore_window(under);
}

// "?" or HELP, in any case.
bool asks_for_help(std::string_view text) {
  const std::string answer = IO_UPPER(io_trim(text));
  return answer == "?" || answer == "HELP";
}

std::vector<std::string> as_vector(int count, std::span<const std::string> lines) {
  const auto n = static_cast<std::size_t>(std::clamp(count, 0, static_cast<int>(lines.size())));
  std::vector<std::string> v(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(n));
  if (v.empty()) v.emplace_back(" ");
  return v;
}

}  // namespace

std::vector<std::string> gs_entry_title_lines(std::string_view title) {
  const int t = SLEN(title);
  title = title.substr(0, static_cast<std::size_t>(t));
  if (t > 50) {
    int p = 0;
    for (int q = 40; q < t; ++q)
      if (title[static_cast<std::size_t>(q - 1)] == ' ') {
        p = q;
        break;
      }
    if (p != 0 && p < t - 1)
      return {std::string(title.substr(0, static_cast<std::size_t>(p - 1))),
              std::string(title.substr(static_cast<std::size_t>(p)))};
  }
  return {std::string(title)};
}

void GS_INPS(bool has_default, std::string_view title, int num_prompt,
             std::span<const std::string> prompt, int num_help, std::span<const std::string> help,
             int text_case, int& length, std::string& value, int& status) {
  constexpr const char* kPos = GS_POSITION(GS_INPS);
  if (st_bad_entry(status, kPos)) return;
  (void)num_help;
  (void)help;
  if (IO_DBDB.MACRO_INPUT) {
    IO_INPS(has_default, title, std::max(num_prompt, 1), as_vector(num_prompt, prompt), 1,
            {"Error in macro input of a character string"}, text_case, length, value, status);
    return;
  }

  const bool recording = IO_DBDB.MACRO_RECORDING;
  IO_DBDB.MACRO_RECORDING = false;
  const GsDrawnMenu saved_menu = GS_DRAWN_MENU;
  const GsMenuLayout saved_layout = GS_MENULAYOUT;
  GsSavedTransform saved;
  saved.save(status);
  gs_page_transform(status);
  float xl = 0, yl = 0, xh = 0, yh = 0;
  GS_INQ_GUIREGION(xl, yl, xh, yh, status);
  const float w = xh - xl, h = yh - yl;

  const auto title_lines = gs_entry_title_lines(title);
  std::size_t longest = 1;
  for (const auto& l : title_lines) longest = std::max(longest, l.size());
  const float text_height =
      std::min({1.7f * 0.85f * w / static_cast<float>(longest), 0.25f * h, 0.03f});

  std::string text = has_default ? io_trim(value) : std::string();
  const bool help_allowed = std::abs(text_case) / 10 % 10 == 1;
  bool cancelled = false, answered = false, redrawn = false, drawn = false;
  while (status == kStatusGood && !cancelled && !answered) {
    GS_LINESTYLE(1, 1.0f, kGsBlack, status);
    GS_FILLSTYLE(1, kGsWhite, status);
    GS_RECTANGLE(xl, yl, xh, yh, true, true, status);
    GS_SET_MENULAYOUT(1, 1, 12, 7, status);
    GS_MENU(1, 0, {}, 3, 3, kTextButtons, xl + 0.85f * w, yl, xh, yh, status);
    gs_page_transform(status);
    GS_TEXTSTYLE(1, kGsBlack, text_height, 1.0f, 0.0f, 0.0f, 1, 1, 0.0f, 1.0f, status);
    for (std::size_t k = 0; k < title_lines.size(); ++k)
      OV_TEXT(xl + 0.02f * w, yh - h / 16.0f - static_cast<float>(k) * 5.0f * h / 16.0f,
              title_lines[k], status);

    GS_FILLSTYLE(1, kGsYellow, status);
    GS_TEXTSTYLE(1, kGsBlue, text_height, 1.0f, 0.0f, 0.0f, 1, 1, 0.0f, 1.0f, status);
    int event = -1;
    float x = 0, y = 0;
    if (!drawn) gs_drop_early_input(status);
    drawn = true;
    gs_read_line(kPos, true, " ", true, xl + 0.02f * w, yl, xl + 0.85f * w,
                 yl + 5.0f * h / 16.0f, event, text, x, y, status);
    if (status != kStatusGood) break;
    if (event == 2) {
      answered = true;
    } else if (event == 0) {
      bool inside = false;
      int item = 0;
      GS_CAL_MENUCHOICE(x, y, inside, item, status);
      if (item == 1) cancelled = true;
      if (item == 2) {
        show_lines(num_prompt, prompt, status);
        gs_page_transform(status);
      }
      if (item == 3) answered = true;
    } else if (event == 1) {
      redrawn = true;
    }
    // A prompt whose MODE lets "?" ask for help (a file name's, as at the
    // keyboard): "?" or HELP typed gives the help the HELP button gives,
    // and the question is asked again; a title or a label takes it as text.
    if (answered && help_allowed && asks_for_help(text)) {
      show_lines(num_prompt, prompt, status);
      gs_page_transform(status);
      text = has_default ? io_trim(value) : std::string();
      answered = false;
    }
  }

  int status2 = kStatusGood;
  saved.restore(status2);
  if (redrawn) OV_SET_UPDATE(kGsWindowWorkstation, status2);
  GS_DRAWN_MENU = saved_menu;
  GS_MENULAYOUT = saved_layout;
  IO_DBDB.MACRO_RECORDING = recording;
  if (status != kStatusGood) return;

  const std::string shown_title = io_trim(title);
  if (cancelled) {
    gs_log("GRAPHICAL PROMPT: " + shown_title, status);
    gs_log("GRAPHICAL INPUT: <CANCEL>", status);
    gs_record("\\\\", status);
    status = kStatusUserEscape;
    return;
  }
  const std::string answer = io_trim(text);
  gs_log("GRAPHICAL PROMPT: " + shown_title, status);
  gs_log("GRAPHICAL INPUT: " + answer, status);
  gs_record(answer, status);
  // An assignment is carried out and leaves the value as it was.
  std::string line = answer;
  int nchars = static_cast<int>(answer.size()), retstat = 0;
  IO_TRANSLATE(nchars, line, retstat, status);
  if (status != kStatusGood) return;
  value = io_trim(line);
  length = static_cast<int>(value.size());
}

void GS_INPC(bool has_default, std::string_view title, int num_prompt,
             std::span<const std::string> prompt, int num_help, std::span<const std::string> help,
             int text_case, std::string& value, int& status) {
  int length = 0;
  GS_INPS(has_default, title, num_prompt, prompt, num_help, help, text_case, length, value, status);
}

namespace {

template <class T>
void numeric_box(const char* position, bool range, T minimum, T maximum, bool has_default,
                 std::string_view title, int num_prompt, std::span<const std::string> prompt,
                 int num_help, std::span<const std::string> help, T& value, int& status) {
  if (st_bad_entry(status, position)) return;
  constexpr bool kInteger = std::is_same_v<T, int>;
  const auto to_text = [](T v) {
    if constexpr (kInteger) {
      return IO_ITOC(v);
    } else {
      std::string s = IO_RTOC(v);
      const int start = IO_START(s);
      return start > 0 ? s.substr(static_cast<std::size_t>(start - 1)) : s;
    }
  };
  const std::string range_text =
      range ? " (Range: " + to_text(minimum) + " to " + to_text(maximum) + ")" : std::string();
  const std::string shown = io_cut(io_trim(title) + range_text, 100);
  const std::vector<std::string> warning = {
      kInteger ? "WARNING: Input value: cannot convert to a integer number"
               : "WARNING: Input value: cannot convert to a real number"};

  bool show_prompt = false, shown_message = false;
  for (;;) {
    if (show_prompt && num_prompt > 0) {
      show_lines(num_prompt, prompt, status);
      shown_message = true;
    }
    std::string text = has_default ? to_text(value) : std::string();
    int length = 0;
    // Taken as typed: a refusal names the value as the user or the script
    // gave it; help and numbers are read in any case.  A script's line too
    // long to be taken is asked again, as at every number prompt.
    {
      const IoChoiceQuestion number;
      GS_INPS(has_default, shown, num_prompt, prompt, num_help, help, 1, length, text, status);
    }
    if (status != kStatusGood) break;

    const std::string answer = io_trim(text);
    const std::string upper = IO_UPPER(answer);
    bool refused = false, help_asked = false, unreadable = false;
    T taken = value;
    if (answer.empty()) {
      refused = !has_default;
    } else if (upper == "?" || upper == "HELP") {
      help_asked = true;
    } else {
      bool converted = false;
      if constexpr (kInteger)
        IO_TOKTI(upper, converted, taken, status);
      else
        IO_TOKTR(upper, converted, taken, status);
      unreadable = refused = !converted;
    }
    if (!refused && !help_asked && range && (taken < minimum || taken > maximum)) refused = true;
    if (!refused && !help_asked) {
      value = taken;
      break;
    }
    // A script cannot answer the help and prompt boxes of a refused value:
    // it is named with its field (a form's field name, else the title) and
    // range, and the entry is cancelled with the value as it was.
    const std::string& field = GsEntryFieldName::current();
    if (refused && io_script_refused("Value \"" + answer + "\" refused for " +
                                         (field.empty() ? io_trim(title) : field) + range_text,
                                     status))
      break;
    // The answer leaves the recorded macro before any message box, whose
    // own O.K. is not recorded either: the macro keeps the accepted answer
    // alone and replays through the same calls.
    if (IO_DBDB.MACRO_RECORDING) io_macro_step_back(status);
    if (unreadable) {
      show_lines(1, warning, status);
      shown_message = true;
    }
    if (refused && num_help > 0) {
      show_lines(num_help, help, status);
      shown_message = true;
    }
    show_prompt = true;
    if (status != kStatusGood) break;
  }
  if (shown_message) {
    int status2 = kStatusGood;
    OV_SET_UPDATE(kGsWindowWorkstation, status2);
  }
}

}  // namespace

void GS_INPI(bool range, int minimum, int maximum, bool has_default, std::string_view title,
             int num_prompt, std::span<const std::string> prompt, int num_help,
             std::span<const std::string> help, int& value, int& status) {
  numeric_box(GS_POSITION(GS_INPI), range, minimum, maximum, has_default, title, num_prompt,
              prompt, num_help, help, value, status);
}

void GS_INPR(bool range, float minimum, float maximum, bool has_default, std::string_view title,
             int num_prompt, std::span<const std::string> prompt, int num_help,
             std::span<const std::string> help, float& value, int& status) {
  numeric_box(GS_POSITION(GS_INPR), range, minimum, maximum, has_default, title, num_prompt,
              prompt, num_help, help, value, status);
}

void GS_INPL(bool /*range*/, int /*minimum*/, int /*maximum*/, bool has_default,
             std::string_view title, int num_prompt, std::span<const std::string> prompt,
             int /*num_help*/, std::span<const std::string> /*help*/, bool& value, int& status) {
  if (st_bad_entry(status, GS_POSITION(GS_INPL))) return;
  const GsDrawnMenu saved_menu = GS_DRAWN_MENU;
  float xl = 0, yl = 0, xh = 0, yh = 0;
  GS_INQ_GUIREGION(xl, yl, xh, yh, status);
  GS_SET_MENULAYOUT(0, 2, 40, 6, status);
  const std::string title_line[] = {std::string(title)};
  const auto draw = [&] { GS_MENU(1, 1, title_line, 4, 4, kYesNoButtons, xl, yl, xh, yh, status); };
  draw();
  gs_drop_early_input(status);
  // A script's "?" shows the prompt lines, as HELP does.
  const GsQuestionHelp question_help(num_prompt, prompt);
  bool redrawn = false;
  while (status == kStatusGood) {
    int type = 0;
    std::string command = "null";
    float x = 0, y = 0;
    gs_question_choice(title, has_default ? (value ? "YES" : "NO") : "", 4, 4, kYesNoButtons, 1,
                       type, command, x, y, status);
    if (status != kStatusGood) break;
    if (type == kGsMenuRedraw) {
      draw();
      redrawn = true;
      continue;
    }
    if (type == kGsMenuNothing && GS_DOC_CONTROL.FORMS) {
      bool printing = false;
      GS_ON_PRINT(true, printing, status);
      if (printing) {
        draw();
        gs_end_print(true, status);
      }
      draw();
      redrawn = true;
      continue;
    }
    if (type != kGsMenuChosen) continue;
    if (command == "CANCEL") {
      status = kStatusUserEscape;
      break;
    }
    if (command == "HELP") {
      show_lines(num_prompt, prompt, status);
      draw();
      redrawn = true;
      continue;
    }
    if (command == "YES" || command == "NO") {
      value = command == "YES";
      break;
    }
  }
  int status2 = kStatusGood;
  if (redrawn) OV_SET_UPDATE(kGsWindowWorkstation, status2);
  GS_DRAWN_MENU = saved_menu;
}
