// Forms: drawing, the value texts and the loop that changes the variables.
#include "gs_form.h"

#include <algorithm>
#include <vector>

#include "gs_colours.h"
#include "gs_display_style.h"
#include "gs_entry.h"
#include "gs_file_selection.h"
#include "gs_graphics.h"
#include "gs_menu.h"
#include "gs_message.h"
#include "gs_print.h"
#include "gs_prompt.h"
#include "gs_shapes.h"
#include "internal/gs_setting.h"
#include "internal/gs_widget.h"
#include "io.h"
#include "ov.h"

GsDbForm GS_DB_FORM;
GsFormChoiceTexts GS_DB_FCCHOICES;
GsFormChoiceCounts GS_DB_FICHOICES;

namespace {

const std::string kControlNames[kGsFormControls] = {"O.K.", "CANCEL", "?", "HELP", "INFO"};
const std::string kControlPrompts[kGsFormControls] = {
    "O.K.: Return with new values", "CANCEL: Interrupt operation: No values changed",
    "?: Description of button commands",
    "HELP: Specific help information on required form input",
    "INFO: General information on using the form"};
const std::string kNoTitle[] = {"NO TITLE"};
const std::string kInstruction[] = {"Click on variable to change, or 'O.K.'"};
const std::string kListWarning[] = {"MENU ONLY POSSILE FOR FIRST 12 CHOICES"};

constexpr std::size_t kShownValue = kGsFormValueLength;

bool too_short(std::size_t given, int needed) {
  return needed > 0 && given < static_cast<std::size_t>(needed);
}

// The text box of row ROW (1-based) of NUM rows in COLUMN.
GsRegion row_box(const GsRegion& column, int row, int num, float gy) {
  const float r = (column.YMAX - column.YMIN) / static_cast<float>(num);
  const float t = column.YMAX - static_cast<float>(row - 1) * r;
  return {column.XMIN, t - r + gy / 3.0f, column.XMAX, t - gy / 3.0f};
}

// Whether LINES are the whole of TEXT, each but the last ending after a "/"
// of its folders or a "_", "." or "-" of its name.
bool broken_at_natural_places(const std::vector<std::string>& lines, std::string_view text) {
  std::string joined;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (lines[k].empty()) return false;
    if (k + 1 < lines.size() && std::string_view("/_.-").find(lines[k].back()) ==
                                    std::string_view::npos)
      return false;
    joined += lines[k];
  }
  return joined == text;
}

void draw_value(int type, const std::string& text, const GsRegion& box, int& status) {
  const bool file = type == kGsFieldInputFile || type == kGsFieldOutputFile;
  // A blank file name has no piece before or after a "/": it is drawn as an
  // empty line instead of being refused.
  if (!file || SLEN(text) == 0) {
    GS_SPROMPT(false, 4, 15, 1, text, box.XMIN, box.YMIN, box.XMAX, box.YMAX, status);
    return;
  }
  // A file name, offered or chosen, that a value's line holds (as tall as
  // the form's other values) stays on one line.  A longer one is broken at
  // its folders and at the "_", "." and "-" of its name into the lines that
  // show it tallest in the cell, rather than squeezed into one line of tiny
  // letters; never inside a word ("calibr" / "ant.gsas").
  const std::string name = text.substr(0, static_cast<std::size_t>(SLEN(text)));
  const std::vector<std::string> whole = {name};
  const float one_line = gs_prompt_text_height(whole, box.XMIN, box.YMIN, box.XMAX, box.YMAX);
  const std::vector<std::string> value_line = {std::string(15, 'x')};
  if (name.size() <= 80 &&
      one_line >= gs_prompt_text_height(value_line, box.XMIN, box.YMIN, box.XMAX, box.YMAX)) {
    GS_PROMPT(false, 1, 1, whole, box.XMIN, box.YMIN, box.XMAX, box.YMAX, status);
    return;
  }
  std::vector<std::string> best;
  float best_height = -1.0f;
  for (int length = 1; length <= std::min(SLEN(name), 80); ++length) {
    auto lines = gs_split_prompt(length, 2, name);
    if (lines.size() > 8 || !broken_at_natural_places(lines, name)) continue;
    const float height = gs_prompt_text_height(lines, box.XMIN, box.YMIN, box.XMAX, box.YMAX);
    // Longer lines where they are as tall.
    if (height >= best_height * 0.999f) {
      best_height = height;
      best = std::move(lines);
    }
  }
  if (best.empty()) best = gs_split_prompt(80, 2, name);
  const int count = static_cast<int>(best.size());
  GS_PROMPT(false, count, count, best, box.XMIN, box.YMIN, box.XMAX, box.YMAX, status);
}

void draw_instruction(int& status) {
  const GsRegion& r = GS_DB_FORM.INSTRUCTION;
  GS_PROMPT(false, 1, 1, kInstruction, r.XMIN, r.YMIN, r.XMAX, r.YMAX, status);
}

void plain_line(std::string_view text, float xmin, float ymin, float xmax, float ymax,
                int& status) {
  const std::string line[] = {std::string(text)};
  GS_PROMPT(false, 1, 1, line, xmin, ymin, xmax, ymax, status);
}

}  // namespace

void gs_set_form_choices(int list, int num_choices, std::span<const std::string> choices,
                         int& status) {
  if (!gs_accepts(GS_POSITION(gs_set_form_choices), status,
                  {{list < 1 || list > kGsFormLists, 17},
                   {num_choices < 1 || num_choices > kGsFormListChoices ||
                        too_short(choices.size(), num_choices),
                    18}}))
    return;
  auto& texts = GS_DB_FCCHOICES.CHOICES[static_cast<std::size_t>(list - 1)];
  for (std::size_t k = 0; k < texts.size(); ++k)
    texts[k] = static_cast<int>(k) < num_choices ? io_cut(io_trim(choices[k]), kGsFormChoiceLength)
                                                 : std::string();
  GS_DB_FICHOICES.NUM_CHOICES[static_cast<std::size_t>(list - 1)] = num_choices;
}

std::string gs_form_value_text(int type, int int_value, bool log_value, float real_value,
                               std::string_view text_value) {
  switch (type) {
    case kGsFieldInteger:
      return io_cut(IO_ITOC(int_value), 20);
    case kGsFieldLogical:
      return log_value ? "YES" : "NO";
    case kGsFieldReal:
      return io_cut(IO_RTOC(real_value), 20);
    case kGsFieldColour: {
      int status = kStatusGood;
      bool found = false;
      std::string name;
      GS_GIVE_COLOURNAME(int_value, found, name, status);
      return found ? io_trim(name) : std::string();
    }
    case kGsFieldScanType:
      switch (int_value) {
        case kGsScanRadial: return "RADIAL";
        case kGsScanTwoTheta: return "2-THETA";
        case kGsScanQSpace: return "Q-SPACE";
        case kGsScanDSpacings: return "D-SPACINGS";
        default: return IO_ITOC(int_value);
      }
    case kGsFieldText:
    case kGsFieldDataType:
    case kGsFieldList: {
      std::string t = io_trim(text_value);
      if (t.size() > kShownValue) t = t.substr(0, kShownValue - 3) + "...";
      return t;
    }
    case kGsFieldInputFile:
    case kGsFieldOutputFile: {
      std::string t = io_trim(text_value);
      if (t.size() > kShownValue) t = t.substr(t.size() - kShownValue);
      return t;
    }
    default:
      return {};
  }
}

void GS_DRAW_FORM(int max_name_length, int max_title, int num_title,
                  std::span<const std::string> title, int max_variables, int num_variables,
                  std::span<const std::string> names, std::span<const int> types,
                  std::span<const std::string> value_texts,
                  std::span<const std::string> descriptions, std::span<const bool> /*range*/,
                  std::span<const int> /*int_min*/, std::span<const int> /*int_max*/,
                  std::span<const float> /*real_min*/, std::span<const float> /*real_max*/,
                  std::span<const int> /*int_values*/, std::span<const bool> /*log_values*/,
                  std::span<const float> /*real_values*/,
                  std::span<const std::string> /*text_values*/, int& status) {
  constexpr const char* kPos = GS_POSITION(GS_DRAW_FORM);
  const int n = num_variables;
  if (!gs_accepts(kPos, status,
                  {{max_title < 1 || max_variables < 1, 1},
                   {n < 0 || n > max_variables || too_short(names.size(), n + kGsFormControls) ||
                        too_short(types.size(), n) || too_short(value_texts.size(), n) ||
                        too_short(descriptions.size(), n) || num_title < 0 ||
                        num_title > max_title || too_short(title.size(), num_title),
                    5}}))
    return;

  // The layout.
  int format = 0;
  GS_INQ_WINDOWFORMAT(format, status);
  GsDbForm& f = GS_DB_FORM;
  const float x1 = f.MESSAGE.XMIN, y1 = f.MESSAGE.YMIN, x2 = f.MESSAGE.XMAX, y2 = f.MESSAGE.YMAX;
  const float w = x2 - x1, h = y2 - y1, gx = w / 150.0f, gy = h / 150.0f;
  const float column_bottom = y1 + 0.15f * h + gy, column_top = y1 + 0.75f * h - gy;
  f.TITLE = {x1 + gx, y1 + 0.85f * h, x2 - gx, y2 - gy};
  f.CONTROL = {x1 + gx, y1 + 0.80f * h, x2 - gx, y1 + 0.85f * h - gy};
  f.DESCRIPTIONS = {x1 + gx, column_bottom, x1 + 0.5f * w - gx, column_top};
  f.VALUES = {x1 + 0.5f * w, column_bottom, x1 + 0.75f * w, column_top};
  f.CHANGE = {x1 + 0.75f * w + gx, column_bottom, x2 - gx, column_top};
  f.INSTRUCTION = {x1 + gx, y1 + gy, x2 - gx, y1 + 0.15f * h};
  f.GX = gx;
  f.GY = gy;
  const GsRegion& in = f.INSTRUCTION;
  GS_SET_GUIREGION(in.XMIN, in.YMIN, in.XMAX, in.YMAX, status);

  GS_FILLSTYLE(1, kGsBlue, status);
  GS_RECTANGLE(x1, y1, x2, y2, false, true, status);
  GS_PROMPT(false, max_title, num_title, title, f.TITLE.XMIN, f.TITLE.YMIN, f.TITLE.XMAX,
            f.TITLE.YMAX, status);

  // The control bar: one row of five buttons, recorded after the
  // variables' buttons.
  GS_SET_MENULAYOUT(0, 5, 6, 6, status);
  GS_MENU(1, 0, kNoTitle, max_variables - n, kGsFormControls, names.subspan(std::size_t(n)),
          f.CONTROL.XMIN, f.CONTROL.YMIN, f.CONTROL.XMAX, f.CONTROL.YMAX, status);
  if (status != kStatusGood) return;
  auto& rec = GS_DRAWN_MENU;
  for (int k = kGsFormControls - 1; k >= 0; --k) {
    const auto from = static_cast<std::size_t>(k), to = static_cast<std::size_t>(n + k);
    rec.BUTTON_XMIN[to] = rec.BUTTON_XMIN[from];
    rec.BUTTON_YMIN[to] = rec.BUTTON_YMIN[from];
    rec.BUTTON_XMAX[to] = rec.BUTTON_XMAX[from];
    rec.BUTTON_YMAX[to] = rec.BUTTON_YMAX[from];
  }

  const float heading_bottom = y1 + 0.75f * h, heading_top = y1 + 0.80f * h - gy;
  plain_line("DESCRIPTIONS", f.DESCRIPTIONS.XMIN, heading_bottom, f.DESCRIPTIONS.XMAX,
             heading_top, status);
  plain_line("VALUES", f.VALUES.XMIN, heading_bottom, f.VALUES.XMAX, heading_top, status);
  plain_line("CHANGE", f.CHANGE.XMIN, heading_bottom, f.CHANGE.XMAX, heading_top, status);

  const bool portrait = !gs_landscape(format);
  for (int i = 1; i <= n; ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    const GsRegion d = row_box(f.DESCRIPTIONS, i, n, gy);
    if (portrait && SLEN(descriptions[k]) > 24) {
      // Three lines of 24 characters at most.  A text they cannot hold is
      // wrapped into the lines (three at most) that fit the row at the
      // largest text, rather than squeezing a fourth line in; so is one in
      // a row too low for its short lines (a form of many rows), where
      // fewer, longer lines are taller: three lines there are cramped
      // into type too small to read, the last one running over the cell.
      auto lines = gs_split_prompt(24, 1, descriptions[k]);
      if (lines.size() > 3) {
        lines = gs_fit_prompt(3, descriptions[k], d.XMIN, d.YMIN, d.XMAX, d.YMAX);
      } else if (lines.size() > 1) {
        auto fewer = gs_fit_prompt(static_cast<int>(lines.size()) - 1, descriptions[k], d.XMIN,
                                   d.YMIN, d.XMAX, d.YMAX);
        if (gs_prompt_text_height(fewer, d.XMIN, d.YMIN, d.XMAX, d.YMAX) >
            1.001f * gs_prompt_text_height(lines, d.XMIN, d.YMIN, d.XMAX, d.YMAX))
          lines = std::move(fewer);
      }
      const int count = static_cast<int>(lines.size());
      GS_PROMPT(false, count, count, lines, d.XMIN, d.YMIN, d.XMAX, d.YMAX, status);
    } else
      plain_line(io_trim(descriptions[k]), d.XMIN, d.YMIN, d.XMAX, d.YMAX, status);
    draw_value(types[k], value_texts[k], row_box(f.VALUES, i, n, gy), status);
  }

  // The variables' buttons: one column, one per row.
  GS_SET_MENULAYOUT(1, 1, 12, std::max(max_name_length, 1), status);
  GS_MENU(1, 0, kNoTitle, max_variables, n, names, f.CHANGE.XMIN, f.CHANGE.YMIN, f.CHANGE.XMAX,
          f.CHANGE.YMAX, status);
  if (status != kStatusGood) return;
  // One hit test covers the variables (items 1..N) and the controls.
  rec.XMIN = rec.YMIN = 0.0f;
  rec.XMAX = rec.YMAX = 1.0f;
  rec.NUM_ITEMS = n + kGsFormControls;

  draw_instruction(status);
}

namespace {

// What one GS_FORM call works on.
struct Form {
  int max_help, num_help;
  std::span<const std::string> help;
  int n;
  std::span<std::string> names;
  std::span<const int> types;
  std::span<std::string> prompts;
  std::span<const bool> range;
  std::span<const int> int_min, int_max;
  std::span<const float> real_min, real_max;
  std::span<int> int_values;
  std::span<bool> log_values;
  std::span<float> real_values;
  std::span<std::string> text_values;
  std::vector<std::string> value_texts;

  std::string value_text(std::size_t k) const {
    return gs_form_value_text(types[k], int_values[k], log_values[k], real_values[k],
                              text_values[k]);
  }

  // Opens the entry widget of variable K and shows its new value.  True
  // when the widget covered the form, which is then drawn again: a file
  // selection, or any message box (a refused value's warning and help, a
  // chooser's help) drawn over the form meanwhile.
  bool change(std::size_t k, int& status) {
    const long messages_before = GS_MESSAGES_DRAWN;
    const std::string& title = prompts[k];
    const GsEntryFieldName field(io_trim(names[k]));
    const auto instruction = [](const char* line) { return std::vector<std::string>{line}; };
    const int type = types[k];
    bool asked = true, covered = false;
    switch (type) {
      case kGsFieldInteger:
        GS_INPI(range[k], int_min[k], int_max[k], true, title, num_help, help, 1,
                instruction(range[k] ? "Enter integer value within given range"
                                     : "Enter valid integer value"),
                int_values[k], status);
        break;
      case kGsFieldLogical:
        if (!IO_DBDB.MACRO_RECORDING && !IO_DBDB.MACRO_INPUT) {
          log_values[k] = !log_values[k];
          asked = false;
        } else {
          bool value = log_values[k];
          GS_INPL(range[k], 0, 0, true, title, num_help, help, 1,
                  instruction("Click on \"YES\" or \"NO\""), value, status);
          log_values[k] = value;
        }
        break;
      case kGsFieldReal:
        GS_INPR(range[k], real_min[k], real_max[k], true, title, num_help, help, 1,
                instruction(range[k] ? "Enter real value within given range"
                                     : "Enter valid real value"),
                real_values[k], status);
        break;
      case kGsFieldText:
        GS_INPC(true, title, num_help, help, 1, instruction("Enter character string"), 1,
                text_values[k], status);
        break;
      case kGsFieldColour:
        GS_GUI_COLOUR("SELECT REQUIRED COLOUR", true, int_values[k], status);
        break;
      case kGsFieldDataType:
        GS_INP_DATATYPE(true, title, num_help, help, 1, instruction("Enter character string"),
                        text_values[k], status);
        break;
      case kGsFieldInputFile:
      case kGsFieldOutputFile: {
        // The selection works on a copy: a cancelled one (which may have
        // blanked its name) leaves the caller's name as it was.
        const std::string prompt_line[] = {title};
        std::string name = text_values[k];
        int file_retstat = 1;
        GS_FILESELECTION(1, 1, prompt_line, max_help, num_help, help,
                         type == kGsFieldInputFile ? 1 : 3, false, file_retstat, name, status);
        if (status == kStatusGood && file_retstat == 0) text_values[k] = name;
        covered = true;
        break;
      }
      case kGsFieldScanType:
        GS_INP_SCANTYPE(true, title, num_help, help, 1, instruction("Click on scan type"),
                        int_values[k], status);
        break;
      case kGsFieldList:
        if (k + 1 > static_cast<std::size_t>(kGsFormLists)) {
          GS_FWARNING(1, 1, kListWarning, status);
          asked = false;
        } else {
          GS_INP_FORMMENU(static_cast<int>(k + 1), true, title, num_help, help, 1,
                          instruction("Click on required choice"), text_values[k], status);
        }
        break;
      default:
        asked = false;
        break;
    }
    if (GS_MESSAGES_DRAWN != messages_before) covered = true;
    if (asked && status == kStatusUserEscape && !IO_DBDB.SCRIPT_MACRO_ENDED) {
      // The entry was cancelled: the value is as it was.  (A script that
      // ended there, its failure said, cancels the form: the escape goes
      // back so that the command winds up.)
      ST_DEF_SYSTEM(status);
    } else if (status == kStatusGood && (asked || type == kGsFieldLogical)) {
      value_texts[k] = type == kGsFieldList ? io_cut(io_trim(text_values[k]), kShownValue)
                                            : value_text(k);
    }
    if (status != kStatusGood || covered) return covered;
    const GsDbForm& f = GS_DB_FORM;
    draw_value(type, value_texts[k], row_box(f.VALUES, static_cast<int>(k) + 1, n, f.GY),
               status);
    draw_instruction(status);
    return false;
  }
};

}  // namespace

void GS_FORM(int max_title, int num_title, std::span<const std::string> title, int max_help,
             int num_help, std::span<const std::string> help, int max_variables,
             int num_variables, std::span<std::string> names, std::span<const int> types,
             std::span<const std::string> descriptions, std::span<std::string> prompts,
             std::span<const bool> range, std::span<const int> int_min,
             std::span<const int> int_max, std::span<const float> real_min,
             std::span<const float> real_max, std::span<int> int_values,
             std::span<bool> log_values, std::span<float> real_values,
             std::span<std::string> text_values, int& retstat, int& status) {
  constexpr const char* kPos = GS_POSITION(GS_FORM);
  const int n = num_variables;
  if (!gs_accepts(kPos, status,
                  {{n < 1, 17},
                   {n > kGsFormMaxVariables, 9},
                   {n + kGsFormControls > max_variables, 5},
                   {max_title < 1 || max_help < 1, 1},
                   {too_short(names.size(), n + kGsFormControls) ||
                        too_short(prompts.size(), n + kGsFormControls) ||
                        too_short(types.size(), n) || too_short(descriptions.size(), n) ||
                        too_short(range.size(), n) || too_short(int_min.size(), n) ||
                        too_short(int_max.size(), n) || too_short(real_min.size(), n) ||
                        too_short(real_max.size(), n) || too_short(int_values.size(), n) ||
                        too_short(log_values.size(), n) || too_short(real_values.size(), n) ||
                        too_short(text_values.size(), n) || num_title < 0 ||
                        num_title > max_title || too_short(title.size(), num_title) ||
                        num_help < 0 || num_help > max_help || too_short(help.size(), num_help),
                    5}}))
    return;
  for (int k = 0; k < kGsFormControls; ++k) {
    names[static_cast<std::size_t>(n + k)] = kControlNames[k];
    prompts[static_cast<std::size_t>(n + k)] = kControlPrompts[k];
  }
  // Until O.K. the values are not confirmed.
  retstat = -1;

  GsSavedTransform saved;
  saved.save(status);
  gs_page_transform(status);
  GS_SET_DDDR(0.0f, 0.0f, 1.0f, 1.0f, status);
  GS_SET_DGPP(0.0f, 0.0f, 1.0f, 1.0f, status);
  GsRegion& message = GS_DB_FORM.MESSAGE;
  GS_INQ_MESSAGE(message.XMIN, message.YMIN, message.XMAX, message.YMAX, status);
  GsRegion gui;
  GS_INQ_GUIREGION(gui.XMIN, gui.YMIN, gui.XMAX, gui.YMAX, status);

  Form form{max_help, num_help, help, n, names, types, prompts, range, int_min, int_max,
            real_min, real_max, int_values, log_values, real_values, text_values, {}};
  int max_name_length = 0;
  form.value_texts.resize(static_cast<std::size_t>(n));
  for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k) {
    max_name_length = std::max(max_name_length, SLEN(names[k]));
    form.value_texts[k] = form.value_text(k);
  }
  const auto draw = [&] {
    GS_DRAW_FORM(max_name_length, max_title, num_title, title, max_variables, n, names, types,
                 form.value_texts, descriptions, range, int_min, int_max, real_min, real_max,
                 int_values, log_values, real_values, text_values, status);
  };
  draw();
  gs_drop_early_input(status);

  const std::string question =
      num_title > 0 ? io_trim(title[0]) : std::string("FORM FIELD (GRAPHICAL INPUT)");
  bool done = false;
  while (!done && status == kStatusGood) {
    int type = kGsMenuNothing;
    std::string command;
    float x = 0, y = 0;
    bool redraw = false;
    // A script's line that names no field is refused once, with the form's
    // title, and cancels the form.
    gs_question_choice(question, "", max_variables, n + kGsFormControls, names, 2, type, command,
                       x, y, status);
    // The user escape comes back only when a script has ended with the
    // form unanswered, or gave it a line that is no field: the form is
    // cancelled, and the escape goes back so that the command winds up.
    // It is no internal fault.
    if (status == kStatusUserEscape) break;
    command = IO_UPPER(command);
    if (status == kStatusGood) {
      if (type == kGsMenuRedraw) redraw = true;
      if (type == kGsMenuNothing && GS_DOC_CONTROL.FORMS) {
        // A click on the background prints the form.
        bool opened = false;
        GS_ON_PRINT(true, opened, status);
        if (opened) {
          draw();
          gs_end_print(true, status);
        }
        redraw = true;
      }
      if (type == kGsMenuChosen && !command.empty()) {
        if (command == "O.K.") {
          retstat = 0;
          done = true;
        } else if (command == "CANCEL") {
          retstat = -1;
          done = true;
        } else if (command == "?") {
          // The help boxes ask nothing of a script: its next line answers
          // the form again (gs_show_help).
          gs_show_help(n + kGsFormControls, prompts, status);
          redraw = true;
        } else if (command == "INFO") {
          const GsHelpAsksNothing help;
          GS_HELPFORM(true, status);
          redraw = true;
        } else if (command == "HELP") {
          gs_show_help(num_help, help, status);
          redraw = true;
        } else {
          for (std::size_t k = 0; k < static_cast<std::size_t>(n) && status == kStatusGood; ++k)
            if (IO_UPPER(io_trim(names[k])) == command && form.change(k, status)) redraw = true;
        }
      }
      if (redraw && !done) draw();
    }
    if (status != kStatusGood && !(status == kStatusUserEscape && IO_DBDB.SCRIPT_MACRO_ENDED)) {
      int status2 = kStatusGood;
      IO_WRITE("WARNING: Problem in form widget, bad internal error status", status2);
      ST_OUT(status);
    }
  }

  int status2 = kStatusGood;
  GS_SET_DDDR(saved.window.XMIN, saved.window.YMIN, saved.window.XMAX, saved.window.YMAX,
              status2);
  GS_SET_DGPP(saved.viewport.XMIN, saved.viewport.YMIN, saved.viewport.XMAX, saved.viewport.YMAX,
              status2);
  saved.restore(status2);
  GS_SET_GUIREGION(gui.XMIN, gui.YMIN, gui.XMAX, gui.YMAX, status2);
}
