// Graphical menus, buttons and the menu choice.
#include "gs_menu.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gs_colours.h"
#include "gs_display_style.h"
#include "gs_graphics.h"
#include "gs_passing_box.h"
#include "gs_print.h"
#include "gs_sequence_menu.h"
#include "gs_shapes.h"
#include "internal/gs_setting.h"
#include "internal/gs_widget.h"
#include "io.h"
#include "io_script_ends.h"
#include "io_utf8.h"
#include "ov.h"

GsDrawnMenu GS_DRAWN_MENU;
std::array<std::string, kGsMaxMenuTitles> GS_DRAWN_MTITLE;

namespace {

std::string item_text(std::span<const std::string> menu, int i) {
  return io_trim(menu[static_cast<std::size_t>(i - 1)]);
}

// The argument checks shared by GS_MENU and GS_FMENU.
bool menu_accepts(const char* position, int max_title, int num_title, std::size_t titles,
                  int max_menu, int num_menu, std::size_t items, int& status,
                  std::initializer_list<GsCheck> more = {}) {
  if (!gs_accepts(position, status,
                  {{max_title < 1 || max_menu < 1, 1},
                   {num_menu < 0 || num_menu > max_menu || static_cast<std::size_t>(num_menu) > items,
                    5},
                   {num_title < 0 || num_title > max_title ||
                        static_cast<std::size_t>(num_title) > titles,
                    5},
                   // The record holds no more.
                   {num_menu > kGsMaxMenuItems || num_title > kGsMaxMenuTitles, 9}}))
    return false;
  return gs_accepts(position, status, more);
}

float text_width(std::string_view text, int& status) {
  float width = 0.0f;
  OV_INQ_TEXTWIDTH(static_cast<int>(text.size()), text, width, status);
  return width;
}

// TEXT (without its trailing blanks) as it is shown within WIDTH in the
// current text style: whole when it fits, else its start and its end with
// "..." for the middle left out (a question's first words and the end of the
// name it asks about), each piece cut between letters (UTF-8), never inside
// one.
std::string shown_within(std::string_view text, float width, int& status) {
  text = text.substr(0, static_cast<std::size_t>(SLEN(text)));
  if (text_width(text, status) <= width || status != kStatusGood) return std::string(text);
  const std::string_view dots = "...";
  const float room = std::max(width - text_width(dots, status), 0.0f);
  // The longest start within half the room.
  std::size_t low = 0, high = text.size();
  while (low < high) {
    const std::size_t mid = (low + high + 1) / 2;
    if (text_width(text.substr(0, mid), status) <= room / 2.0f)
      low = mid;
    else
      high = mid - 1;
  }
  const std::string_view head = text.substr(0, io_letter_start(text, low));
  // The longest end within the rest.
  const float left = room - text_width(head, status);
  low = 0;
  high = text.size() - head.size();
  while (low < high) {
    const std::size_t mid = (low + high + 1) / 2;
    if (text_width(text.substr(text.size() - mid), status) <= left)
      low = mid;
    else
      high = mid - 1;
  }
  const std::string_view tail = text.substr(io_letter_after(text, text.size() - low));
  return std::string(head) + std::string(dots) + std::string(tail);
}

}  // namespace

void GS_BUTTON(float xmin, float ymin, float xmax, float ymax, float bevel, int& status) {
  if (!gs_accepts(GS_POSITION(GS_BUTTON), status, {{!(xmin < xmax), 13}, {!(ymin < ymax), 14}}))
    return;
  const float b = std::fabs(bevel);
  const float hx[] = {xmin, xmin, xmin + b, xmax, xmax, xmax - b, xmin};
  const float hy[] = {ymin, ymax - b, ymax, ymax, ymin + b, ymin, ymin};
  OV_FILLAREA(6, hx, hy, status);
  OV_POLYLINE(7, hx, hy, status);
  if (bevel > 0.0f) {
    const float fx[] = {xmin, xmax - b, xmax - b};
    const float fy[] = {ymax - b, ymax - b, ymin};
    OV_POLYLINE(3, fx, fy, status);
    GS_LINE(xmax - b, ymax - b, xmax, ymax, status);
  } else {
    const float fx[] = {xmin - bevel, xmin - bevel, xmax};
    const float fy[] = {ymax, ymin - bevel, ymin - bevel};
    OV_POLYLINE(3, fx, fy, status);
    GS_LINE(xmin, ymin, xmin - bevel, ymin - bevel, status);
  }
}

void GS_STRINGBUTTON(float xmin, float ymin, float xmax, float ymax, float bevel,
                     std::string_view text, int& status) {
  if (!gs_accepts(GS_POSITION(GS_STRINGBUTTON), status,
                  {{!(xmin < xmax), 13}, {!(ymin < ymax), 14}}))
    return;
  GS_BUTTON(xmin, ymin, xmax, ymax, bevel, status);
  OV_TEXT((xmin + xmax - bevel) / 2.0f, (ymin + ymax - bevel) / 2.0f, text, status);
}

void GS_MENU(int max_title, int num_title, std::span<const std::string> title, int max_menu,
             int num_menu, std::span<const std::string> menu, float xmin, float ymin, float xmax,
             float ymax, int& status) {
  constexpr const char* kPos = GS_POSITION(GS_MENU);
  if (!menu_accepts(kPos, max_title, num_title, title.size(), max_menu, num_menu, menu.size(),
                    status, {{xmin > xmax, 13}, {ymin > ymax, 14}}))
    return;
  OV_UNITYTRANSFORM(true, status);
  const GsMenuStyle style = GS_MENUSTYLE;
  const GsMenuLayout layout = GS_MENULAYOUT;
  const int nc = std::max(layout.B, 1);
  const int nt = num_title, nm = num_menu;

  const int nr = static_cast<int>(static_cast<float>(nm) / static_cast<float>(nc) + 0.999f);
  // A menu of neither titles nor items has no rows: its panel alone is drawn.
  const float rh = nr + nt > 0 ? (ymax - ymin) / static_cast<float>(nr + nt) : 0.0f;
  const float cw = (xmax - xmin) / static_cast<float>(nc);

  auto& rec = GS_DRAWN_MENU;
  rec.XMIN = xmin;
  rec.YMIN = ymin;
  rec.XMAX = xmax;
  rec.YMAX = ymax;
  rec.NUM_ITEMS = nm;
  rec.FILL_ORDER = layout.A;
  rec.NUM_TITLES = nt;
  for (int k = 0; k < nt; ++k) {
    std::string line = io_cut(title[static_cast<std::size_t>(k)], kGsMenuTitleLength);
    line.resize(kGsMenuTitleLength, ' ');
    GS_DRAWN_MTITLE[static_cast<std::size_t>(k)] = std::move(line);
  }

  const float f = gs_width_factor(1.5f, 1.4f, 1.25f, 1.1f);

  GS_LINESTYLE(1, 1.0f, style.MENU_OUTLINE, status);
  GS_FILLSTYLE(1, style.MENU_BACKGROUND, status);
  GS_RECTANGLE(xmin, ymin, xmax, ymax, true, true, status);
  const float separator = ymax - static_cast<float>(nt) * rh;
  GS_LINE(xmin, separator, xmax, separator, status);

  if (nt > 0) {
    const float ht = std::min((xmax - xmin) * f / static_cast<float>(layout.C + 1), 0.8f * rh);
    GS_TEXTSTYLE(style.TITLE_FONT, style.TITLE_COLOUR, ht, 1.0f, 0.0f, 0.0f, 2, 4, 0.0f, 1.0f,
                 status);
    // A title wider than the menu (a question about a long path) keeps its
    // start and its end, the middle left out.
    for (int k = 1; k <= nt; ++k)
      OV_TEXT((xmin + xmax) / 2.0f, ymax - 0.8f * rh - static_cast<float>(k - 1) * rh,
              shown_within(title[static_cast<std::size_t>(k - 1)], 0.98f * (xmax - xmin), status),
              status);
  }

  const float hb = std::min(cw * f / static_cast<float>(layout.D + 1), 0.7f * rh);
  const float bevel = std::min(0.1f * cw, 0.1f * rh);
  rec.TEXT_HEIGHT = hb;
  rec.BEVEL = bevel;
  if (nm > 0) {
    GS_TEXTSTYLE(style.BUTTON_FONT, style.BUTTON_TEXT_COLOUR, hb, 1.0f, 0.0f, 0.0f, 2, 3, 0.0f,
                 1.0f, status);
    GS_LINESTYLE(1, 1.0f, style.BUTTON_OUTLINE, status);
    GS_FILLSTYLE(1, style.BUTTON_FILL, status);
  }
  for (int i = 1; i <= nm; ++i) {
    int c = 0, r = 0;
    if (layout.A == 0) {
      c = (i - 1) % nc + 1;
      r = (i - 1) / nc + 1;
    } else {
      c = (i - 1) / nr + 1;
      r = (i - 1) % nr + 1;
    }
    const float x0 = xmin + static_cast<float>(c - 1) * cw;
    const float y0 = ymax - static_cast<float>(r + nt) * rh;
    const float bx1 = x0 + 0.02f * cw, bx2 = x0 + 0.98f * cw;
    const float by1 = y0 + 0.05f * rh, by2 = y0 + 0.95f * rh;
    GS_STRINGBUTTON(bx1, by1, bx2, by2, bevel, menu[static_cast<std::size_t>(i - 1)], status);
    const auto k = static_cast<std::size_t>(i - 1);
    rec.BUTTON_XMIN[k] = bx1;
    rec.BUTTON_YMIN[k] = by1;
    rec.BUTTON_XMAX[k] = bx2;
    rec.BUTTON_YMAX[k] = by2;
  }

  gs_graph_transform(status);
  OV_UNITYTRANSFORM(false, status);
}

void GS_FMENU(int max_title, int num_title, std::span<const std::string> title, int max_menu,
              int num_menu, std::span<const std::string> menu, int& status) {
  constexpr const char* kPos = GS_POSITION(GS_FMENU);
  if (!menu_accepts(kPos, max_title, num_title, title.size(), max_menu, num_menu, menu.size(),
                    status))
    return;
  float xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  GS_INQ_MENUREGION(xmin, ymin, xmax, ymax, status);
  GS_MENU(max_title, num_title, title, max_menu, num_menu, menu, xmin, ymin, xmax, ymax, status);
}

void GS_CAL_MENUCHOICE(float x, float y, bool& inside, int& item, int& status) {
  if (st_bad_entry(status, GS_POSITION(GS_CAL_MENUCHOICE))) return;
  const float px = OV_WC2PC(true, x, status);
  const float py = OV_WC2PC(false, y, status);
  const auto& rec = GS_DRAWN_MENU;
  inside = rec.XMIN <= px && px <= rec.XMAX && rec.YMIN <= py && py <= rec.YMAX;
  item = 0;
  if (!inside) return;
  const int n = std::clamp(rec.NUM_ITEMS, 0, kGsMaxMenuItems);
  for (int i = 0; i < n; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (rec.BUTTON_XMIN[k] <= px && px <= rec.BUTTON_XMAX[k] && rec.BUTTON_YMIN[k] <= py &&
        py <= rec.BUTTON_YMAX[k]) {
      item = i + 1;
      return;
    }
  }
}

namespace {

// Shows button ITEM pressed, then raised again.
void show_pressed(std::span<const std::string> menu, int item, int& status) {
  const auto& rec = GS_DRAWN_MENU;
  const auto k = static_cast<std::size_t>(item - 1);
  gs_page_transform(status);
  GS_LINESTYLE(1, 1.0f, kGsBlack, status);
  GS_FILLSTYLE(1, kGsYellow, status);
  if (rec.TEXT_HEIGHT > 0.0f)
    GS_TEXTSTYLE(1, kGsBlue, rec.TEXT_HEIGHT, 1.0f, 0.0f, 0.0f, 2, 3, 0.0f, 1.0f, status);
  GS_STRINGBUTTON(rec.BUTTON_XMIN[k], rec.BUTTON_YMIN[k], rec.BUTTON_XMAX[k], rec.BUTTON_YMAX[k],
                  -rec.BEVEL, menu[k], status);
  GS_UPDATE(status);
  GS_STRINGBUTTON(rec.BUTTON_XMIN[k], rec.BUTTON_YMIN[k], rec.BUTTON_XMAX[k], rec.BUTTON_YMAX[k],
                  rec.BEVEL, menu[k], status);
  gs_graph_transform(status);
}

}  // namespace

namespace {
// The choice read now answers a question of a command (gs_answer_choice),
// not a menu's prompt between commands.
bool g_answer_wanted = false;
bool g_sequence_menu = false;
constexpr const char* kMenuPrompt = "MENU CHOICE (GRAPHICAL INPUT)";

// The script's input has ended at a choice (the special input came back):
// nothing is chosen.  When that choice answers a question of a command
// (ANSWER_WANTED) and it was the start-up macro that ran out, with no one
// at a terminal to answer, the input has ended inside the command and the
// run winds up (the user escape); a running sequence's macro that ran out
// there ends the sequence, and the command gives up as at every other
// question; otherwise control goes back to the window.
void script_input_ended(bool answer_wanted, int& input_type, std::string& command, int& status) {
  ST_DEF_SYSTEM(status);
  input_type = kGsMenuNothing;
  command.clear();
  const bool sequence = IO_DBDB.SEQUENCE_RUNNING;
  if (answer_wanted || !g_sequence_menu) io_sequence_macro_ran_out(answer_wanted);
  if (answer_wanted && sequence) return io_sequence_gives_up_command(status);
  if (answer_wanted && io_startup_macro_ran_out()) {
    IO_DBDB.STARTUP_MACRO_FAILED = true;
    IO_CONSOLE.ended_at_prompt = true;
    status = kStatusUserEscape;
    return;
  }
  IO_WRITE("INFO: Control returned to graphics window", status);
}
// The answer of a script to a choice named QUESTION: one line, matched as a
// menu's prompt matches it, refused once (io_script_refused) when it is none
// of the choices.  ANSWER_WANTED: the choice answers a question of a command
// rather than a menu's prompt between commands (the end of the input).
void script_question_answer(std::string_view question, std::string_view default_choice,
                            bool answer_wanted, int num_menu, std::span<const std::string> menu, int& input_type,
                            std::string& command, int& status) {
  const std::vector<std::string> items(menu.begin(), menu.begin() + num_menu);
  // "?" where it is none of the choices asks for the question's help (its
  // own, else its choices), not counted, and the question is asked again.
  const bool help_item = std::any_of(items.begin(), items.end(),
                                     [](const std::string& item) { return io_trim(item) == "?"; });
  bool answer_read = false;
  std::string answer;
  for (;;) {
    answer_read = IO_DBDB.NEW_LINE_NEEDED;
    answer.clear();
    int length = 0;
    const IoChoiceQuestion choice;
    IO_INPS(false, kMenuPrompt, std::max(num_menu, 1), items, 1,
            {"Command not known"}, 1, length, answer, status);
    input_type = kGsMenuNothing;
    command.clear();
    if (status == kStatusSpecialInput) {
      script_input_ended(answer_wanted, input_type, command, status);
      return;
    }
    if (status != kStatusGood) return;
    answer = io_trim(answer);
    if (help_item || answer != "?") break;
    const auto& help = GsQuestionHelp::current();
    if (help.empty())
      gs_show_help(num_menu, items, status);
    else
      gs_show_help(static_cast<int>(help.size()), help, status);
    if (status != kStatusGood) return;
  }
  std::string chosen;
  int result = -1;
  if (answer.empty()) {
    chosen = io_trim(default_choice);
    result = chosen.empty() ? -1 : 0;
  } else {
    IO_COMMAND(IO_UPPER(answer), num_menu, num_menu, items, result, chosen, status);
    if (status != kStatusGood) return;
  }
  if (result == 0) {
    if (answer_read) {
      io_macro_step_back(status);
      io_macro_record(chosen, status);
    }
    input_type = kGsMenuChosen;
    command = io_trim(chosen);
    return;
  }
  const std::string what = answer.empty() ? std::string("An empty line")
                                          : "\"" + answer + "\"";
  io_script_refused(what + " is no choice for " + io_trim(question), status);
}

}  // namespace

void GS_INP_MENUCHOICE(int max_menu, int num_menu, std::span<const std::string> menu, int mode,
                       int& input_type, std::string& command, float& x, float& y, int& status) {
  constexpr const char* kPos = GS_POSITION(GS_INP_MENUCHOICE);
  if (!gs_accepts(kPos, status,
                  {{max_menu < 1, 1},
                   {num_menu < 0 || num_menu > max_menu ||
                        static_cast<std::size_t>(num_menu) > menu.size(),
                    5}}))
    return;

  // A menu's prompt begins the next command: one cancelled before is over.
  // A file the last command failed to write (its writer named it and the
  // reason) ends a played macro here, as a failed input does, before its
  // next line is read; the command stream goes on at its next line.
  // The command chosen runs in the window: its warnings reach it
  // (gs_result_line), those of a command typed at the keyboard prompt since
  // the last choice of a window menu do not.
  struct WindowCommand {
    bool prompt;
    bool same_window;
    ~WindowCommand() {
      if (prompt) gs_window_command_begins(same_window);
    }
  } const window_command{!g_answer_wanted, gs_window_command_running()};
  if (!g_answer_wanted && io_script_next_command()) {
    int local = kStatusGood;
    io_played_macro_failed(local);
  }

  // Once the run's script has ended no choice can come: nothing is chosen,
  // as at the user escape, so that the menus wind up.
  if (io_script_ended()) {
    input_type = kGsMenuNothing;
    command.clear();
    status = kStatusUserEscape;
    return;
  }

  if (IO_DBDB.MACRO_INPUT && (g_answer_wanted || !IO_DBDB.COMMAND_STREAM)) {
    // A question of a command, or any choice of a played macro, takes one
    // line: a line that is no choice is refused once, and ends the macro
    // or cancels the command.
    GS_UPDATE(status);
    script_question_answer(kMenuPrompt, "", g_answer_wanted,
                           num_menu, menu, input_type, command, status);
    return;
  }
  if (IO_DBDB.MACRO_INPUT) {
    // A menu's prompt under the command stream: a command cancelled before
    // is over, a line that is no choice is counted, and the next line is
    // read (once) as the menu's choice.
    GS_UPDATE(status);
    const std::vector<std::string> items(menu.begin(), menu.begin() + num_menu);
    std::string chosen;
    const IoMenuReadsCommand reads_command;
    IO_MENU(false, kMenuPrompt, num_menu, items, 1, {"Command not known"},
            max_menu, num_menu, items, chosen, status);
    if (status == kStatusSpecialInput) {
      script_input_ended(g_answer_wanted, input_type, command, status);
      return;
    }
    if (status != kStatusGood) return;
    // The dialogue layer has already logged and recorded the full command.
    input_type = kGsMenuChosen;
    command = io_trim(chosen);
    return;
  }

  const int device_mode = mode <= 0 ? 0 : mode == 10 ? 10 : 1;
  int item = 0;
  for (;;) {
    int type = -1;
    gs_read_click(kPos, device_mode, type, x, y, status);
    if (status != kStatusGood) return;
    if (type == 0) {
      bool inside = false;
      GS_CAL_MENUCHOICE(x, y, inside, item, status);
      if (status != kStatusGood) return;
      if (item == 0 && GS_DOC_CONTROL.FORMS) {
        input_type = kGsMenuNothing;
        return;
      }
      if (item == 0 && inside && GS_DOC_CONTROL.MENUS) {
        // A click on the panel between the buttons prints the menu.
        bool printing = false;
        GS_ON_PRINT(true, printing, status);
        if (status != kStatusGood) return;
        if (!printing) continue;
        const auto& rec = GS_DRAWN_MENU;
        const int nt = std::clamp(rec.NUM_TITLES, 0, kGsMaxMenuTitles);
        const std::vector<std::string> titles(GS_DRAWN_MTITLE.begin(),
                                              GS_DRAWN_MTITLE.begin() + nt);
        GS_MENU(std::max(nt, 1), nt, titles, max_menu, num_menu, menu, rec.XMIN, rec.YMIN,
                rec.XMAX, rec.YMAX, status);
        gs_end_print(true, status);
        input_type = kGsMenuRedraw;
        break;
      }
      if (item == 0) {
        if (mode != 2) continue;
        input_type = kGsMenuBeside;
        break;
      }
      show_pressed(menu, item, status);
      input_type = kGsMenuChosen;
      break;
    }
    if (type == 1) {
      if (mode > 0) {
        input_type = kGsMenuRedraw;
        break;
      }
      continue;
    }
    if (type == -1 && mode == 10) {
      input_type = kGsMenuNothing;
      break;
    }
  }
  command = input_type == kGsMenuChosen ? item_text(menu, item) : std::string();
  if (input_type != kGsMenuChosen) return;
  gs_record(command, status);
  gs_log("GRAPHICAL MENU: " + command, status);
}

void gs_answer_choice(int max_menu, int num_menu, std::span<const std::string> menu, int mode,
                      int& input_type, std::string& command, float& x, float& y, int& status) {
  g_answer_wanted = true;
  GS_INP_MENUCHOICE(max_menu, num_menu, menu, mode, input_type, command, x, y, status);
  g_answer_wanted = false;
}

void gs_question_choice(std::string_view question, std::string_view default_choice,
                        int max_menu, int num_menu, std::span<const std::string> menu, int mode,
                        int& input_type, std::string& command, float& x, float& y, int& status) {
  if (!IO_DBDB.MACRO_INPUT || io_script_ended() || status != kStatusGood || max_menu < 1 ||
      num_menu < 1 || num_menu > max_menu || static_cast<std::size_t>(num_menu) > menu.size()) {
    gs_answer_choice(max_menu, num_menu, menu, mode, input_type, command, x, y, status);
    return;
  }
  GS_UPDATE(status);
  const std::string& field = GsEntryFieldName::current();
  script_question_answer(field.empty() ? question : std::string_view(field), default_choice, true,
                         num_menu, menu, input_type, command, status);
}

GsSequenceMenu::GsSequenceMenu() : previous_(g_sequence_menu) { g_sequence_menu = true; }
GsSequenceMenu::~GsSequenceMenu() { g_sequence_menu = previous_; }

bool gs_menu_loop_choice(int max_menu, int num_menu, std::span<const std::string> menu, int mode,
                         int& input_type, std::string& command, float& x, float& y, int& status) {
  const bool ended = IO_CONSOLE.ended_at_prompt;
  gs_show_result_lines(status);
  GS_INP_MENUCHOICE(max_menu, num_menu, menu, mode, input_type, command, x, y, status);
  // What was shown for the last choice gives way to the next.
  gs_erase_passing_box();
  if (status != kStatusUserEscape || !io_script_ended()) return false;
  // The end met at the menu's own prompt comes between its commands.
  IO_CONSOLE.ended_at_prompt = ended;
  ST_DEF_SYSTEM(status);
  return true;
}
