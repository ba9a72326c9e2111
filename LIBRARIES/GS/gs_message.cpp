// The message box and the scroll bar.
#include "gs_message.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gs_colours.h"
#include "gs_display_style.h"
#include "gs_entry.h"
#include "gs_graphics.h"
#include "gs_menu.h"
#include "gs_output_question.h"
#include "gs_output_rounds.h"
#include "gs_passing_box.h"
#include "gs_prompt.h"
#include "gs_shapes.h"
#include "internal/gs_setting.h"
#include "internal/gs_widget.h"
#include "io.h"
#include "io_output_guard.h"
#include "ov.h"

GsDrawnScrollbar GS_DRAWN_SCROLLBAR;
std::string GS_MESSAGE_FILE = "help.txt";
long GS_MESSAGES_DRAWN = 0;

namespace {

constexpr int kSaveUnit = 9;

bool counts_accepted(const char* position, int max_lines, int num_lines, std::size_t given,
                     int& status) {
  return gs_accepts(position, status,
                    {{max_lines < 1, 1},
                     {num_lines < 0 || num_lines > max_lines ||
                          static_cast<std::size_t>(num_lines) > given,
                      5}});
}

// A filled triangle with its tip at C + TIP * U and its base, of half-width
// A across V, at C + BASE * U.
void arrow(float cx, float cy, float ux, float uy, float vx, float vy, float a, float tip,
           float base, int& status) {
  const float bx = cx + base * ux, by = cy + base * uy;
  GS_TRIANGLE(cx + tip * ux, cy + tip * uy, bx + a * vx, by + a * vy, bx - a * vx, by - a * vy,
              false, true, status);
}

// Writes the text to the named file, replacing the old one whole (nothing
// for a blank name; a file that cannot be written is named with the reason
// and the old one kept).
void save_text(int num_lines, std::span<const std::string> lines, int& status) {
  if (SLEN(GS_MESSAGE_FILE) == 0) return;
  std::string name = io_trim(GS_MESSAGE_FILE);
  // The text of a help box is none of the files of an output it was
  // opened from.
  const IoFilesWrittenApart apart;
  int retstat = 1;
  std::optional<IoReplacement> out;
  io_open_text_replacement(false, kSaveUnit, name, out, retstat, status);
  if (status != kStatusGood || retstat != 0) return;
  int write_status = kStatusGood;
  for (int k = 0; k < num_lines; ++k)
    IO_WRITE_FILE(kSaveUnit, lines[static_cast<std::size_t>(k)], write_status);
  // Said as it is saved, before whatever the user does next.
  if (io_commit_text_replacement(kSaveUnit, write_status == kStatusGood, *out, status))
    gs_result_line("INFO: Output written to " + out->path(), status);
}

}  // namespace

void GS_SCROLLBAR(float xmin, float ymin, float xmax, float ymax, bool vertical, int& status) {
  if (!gs_accepts(GS_POSITION(GS_SCROLLBAR), status, {{!(xmin < xmax), 13}, {!(ymin < ymax), 14}}))
    return;
  auto& rec = GS_DRAWN_SCROLLBAR;
  rec.XMIN = xmin;
  rec.YMIN = ymin;
  rec.XMAX = xmax;
  rec.YMAX = ymax;
  rec.NUM_ZONES = kGsScrollZones;
  const float low = vertical ? ymin : xmin;
  const float length = vertical ? ymax - ymin : xmax - xmin;
  const float breadth = vertical ? xmax - xmin : ymax - ymin;
  const float g = length / 150.0f;
  const float t = (length + g) / 6.0f;
  // U along the bar towards its low end, V across it.
  const float ux = vertical ? 0.0f : -1.0f, uy = vertical ? -1.0f : 0.0f;
  const float vx = vertical ? 1.0f : 0.0f, vy = vertical ? 0.0f : 1.0f;
  const float a = std::min((breadth - 2.0f * g) / 2.0f, (t - 4.0f * g) / 4.0f);
  for (int i = 1; i <= kGsScrollZones; ++i) {
    const float z1 = low + static_cast<float>(i - 1) * t, z2 = low + static_cast<float>(i) * t - g;
    const auto k = static_cast<std::size_t>(i - 1);
    rec.ZONE_XMIN[k] = vertical ? xmin : z1;
    rec.ZONE_XMAX[k] = vertical ? xmax : z2;
    rec.ZONE_YMIN[k] = vertical ? z1 : ymin;
    rec.ZONE_YMAX[k] = vertical ? z2 : ymax;
    GS_LINESTYLE(1, 1.0f, kGsBlack, status);
    GS_FILLSTYLE(1, kGsYellow, status);
    GS_BUTTON(rec.ZONE_XMIN[k], rec.ZONE_YMIN[k], rec.ZONE_XMAX[k], rec.ZONE_YMAX[k], g, status);
    GS_FILLSTYLE(1, kGsBlue, status);
    const float cx = (rec.ZONE_XMIN[k] + rec.ZONE_XMAX[k] - g) / 2.0f;
    const float cy = (rec.ZONE_YMIN[k] + rec.ZONE_YMAX[k] - g) / 2.0f;
    // Zones 4 to 6 mirror 3 to 1 towards the high end.
    const int shape = i <= 3 ? i : 7 - i;
    const float s = i <= 3 ? 1.0f : -1.0f;
    const float sux = s * ux, suy = s * uy;
    if (shape == 1) {
      arrow(cx, cy, sux, suy, vx, vy, a, a / 2.0f, -1.5f * a, status);
      const float p1x = cx + 0.5f * a * sux - a * vx, p1y = cy + 0.5f * a * suy - a * vy;
      const float p2x = cx + 1.5f * a * sux + a * vx, p2y = cy + 1.5f * a * suy + a * vy;
      GS_RECTANGLE(p1x, p1y, p2x, p2y, false, true, status);
    } else if (shape == 2) {
      arrow(cx, cy, sux, suy, vx, vy, a, 2.0f * a, 0.0f, status);
      arrow(cx, cy, sux, suy, vx, vy, a, 0.0f, -2.0f * a, status);
    } else {
      arrow(cx, cy, sux, suy, vx, vy, a, a, -a, status);
    }
  }
}

void GS_CAL_SCROLLBAR(float x, float y, bool& inside, int& zone, int& status) {
  if (st_bad_entry(status, GS_POSITION(GS_CAL_SCROLLBAR))) return;
  const auto& rec = GS_DRAWN_SCROLLBAR;
  inside = rec.XMIN <= x && x <= rec.XMAX && rec.YMIN <= y && y <= rec.YMAX;
  zone = 0;
  const int n = std::clamp(rec.NUM_ZONES, 0, 10);
  for (int i = 0; i < n; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (rec.ZONE_XMIN[k] <= x && x <= rec.ZONE_XMAX[k] && rec.ZONE_YMIN[k] <= y &&
        y <= rec.ZONE_YMAX[k]) {
      zone = i + 1;
      return;
    }
  }
}

void GS_INP_SCROLLBAR(int mode, int& type, int& zone, float& x, float& y, int& status) {
  constexpr const char* kPos = GS_POSITION(GS_INP_SCROLLBAR);
  if (st_bad_entry(status, kPos)) return;
  for (;;) {
    int event = -1;
    gs_read_click(kPos, mode == 0 ? 0 : 1, event, x, y, status);
    if (status != kStatusGood) return;
    if (event == 0) {
      bool inside = false;
      GS_CAL_SCROLLBAR(x, y, inside, zone, status);
      if (zone > 0) {
        type = 3;
        return;
      }
      if (mode == 2) {
        type = 0;
        return;
      }
    } else if (event == 1 && mode > 0) {
      type = 2;
      zone = 0;
      return;
    }
  }
}

void GS_DRAW_MESSAGE(int max_lines, int num_lines, std::span<const std::string> lines, int first,
                     float xmin, float ymin, float xmax, float ymax, GsMessageLayout& out,
                     int& status) {
  if (!counts_accepted(GS_POSITION(GS_DRAW_MESSAGE), max_lines, num_lines, lines.size(), status))
    return;
  const GsMessageStyle style = GS_MESSAGESTYLE;
  const float wd = xmax - xmin, hd = ymax - ymin;
  const float mx = wd / 100.0f, my = hd / 100.0f, m = std::min(mx, my);
  const float bw = std::max(wd / 8.0f, 0.07f), bh = std::max(hd / 20.0f, 0.025f);
  const float sw = std::max(wd / 20.0f, 0.025f);
  out.TEXT_XMIN = xmin + mx;
  out.TEXT_XMAX = xmax - mx - sw - m;
  out.TEXT_YMIN = ymin + my + m + bh;
  out.TEXT_YMAX = ymax - my;
  const float pw = out.TEXT_XMAX - out.TEXT_XMIN, ph = out.TEXT_YMAX - out.TEXT_YMIN;

  float height = style.HEIGHT, spacing = style.LINE_SPACING * style.HEIGHT;
  if (style.AUTOMATIC_SIZE) {
    const float f = style.FONT == 2 ? (GS_DOC_CONTROL.TEXT_WIDTH <= 0.063f ? 1.5f : 1.4f)
                                    : gs_width_factor(2.6f, 2.4f, 1.9f, 1.85f);
    int longest = 0;
    for (int k = 0; k < num_lines; ++k)
      longest = std::max(longest, SLEN(lines[static_cast<std::size_t>(k)]));
    const int n = std::max(longest + 2, 3);
    height = std::min(pw * f / static_cast<float>(n), ph / 3.0f);
    // A long line is wrapped over rows (below) rather than drawn in
    // letters smaller than their normal size.
    if (height < kGsNormalTextHeight) height = std::min(kGsNormalTextHeight, ph / 3.0f);
    spacing = 1.2f * height;
  }

  ++GS_MESSAGES_DRAWN;
  GS_LINESTYLE(1, 2.0f, style.BOX_OUTLINE, status);
  GS_FILLSTYLE(1, style.BOX_FILL, status);
  GS_RECTANGLE(xmin, ymin, xmax, ymax, true, true, status);
  GS_FILLSTYLE(1, style.TEXT_FILL, status);
  GS_RECTANGLE(out.TEXT_XMIN - mx / 2.0f, out.TEXT_YMIN - my / 2.0f, out.TEXT_XMAX + mx / 2.0f,
               out.TEXT_YMAX + my / 2.0f, true, true, status);

  out.NUM_VISIBLE = spacing > 0.0f ? static_cast<int>(ph / spacing) : 0;
  out.NUM_ROWS = num_lines;
  if (num_lines > 0 && height > 0.0f) {
    GS_TEXTSTYLE(style.FONT, style.TEXT_COLOUR, height, style.WIDTH, style.SPACING, 0.0f, 1, 1,
                 0.0f, 1.0f, status);
    // A line wider than the panel (long, or of wide letters) is wrapped
    // over rows, after a blank or a path's "/" where it has one, never cut.
    const std::vector<std::string> rows =
        gs_lines_within(lines.first(static_cast<std::size_t>(num_lines)), pw, 0, status);
    out.NUM_ROWS = static_cast<int>(rows.size());
    OV_CLIPWINDOW(out.TEXT_XMIN, out.TEXT_YMIN, out.TEXT_XMAX, out.TEXT_YMAX, status);
    OV_CLIP(true, status);
    const int last = std::min(first + out.NUM_VISIBLE, out.NUM_ROWS);
    for (int k = std::max(first, 1); k <= last; ++k)
      OV_TEXT(out.TEXT_XMIN, out.TEXT_YMAX - static_cast<float>(k - first) * spacing,
              rows[static_cast<std::size_t>(k - 1)], status);
    OV_CLIP(false, status);
  }

  out.OK_XMIN = xmax - bw - m;
  out.OK_XMAX = xmax - m;
  out.OK_YMIN = ymin + m;
  out.OK_YMAX = ymin + m + bh;
  out.SAVE_XMAX = out.OK_XMIN - m;
  out.SAVE_XMIN = out.SAVE_XMAX - bw;
  out.SAVE_YMIN = out.OK_YMIN;
  out.SAVE_YMAX = out.OK_YMAX;
  const std::string ok[] = {"0.K."}, save[] = {"SAVE"};
  GS_PROMPT(true, 1, 1, ok, out.OK_XMIN, out.OK_YMIN, out.OK_XMAX, out.OK_YMAX, status);
  GS_PROMPT(true, 1, 1, save, out.SAVE_XMIN, out.SAVE_YMIN, out.SAVE_XMAX, out.SAVE_YMAX, status);
  if (out.NUM_VISIBLE < out.NUM_ROWS)
    GS_SCROLLBAR(out.TEXT_XMAX + mx, out.TEXT_YMIN, xmax - m, out.TEXT_YMAX, true, status);
}

namespace {
// A GsHelpAsksNothing lives.
bool g_help_asks_nothing = false;
}  // namespace

// Nothing the user does in the box is recorded (its SAVE and file name no
// more than its O.K.): played back, the help reads nothing.
GsHelpAsksNothing::GsHelpAsksNothing()
    : previous_(g_help_asks_nothing), recording_(IO_DBDB.MACRO_RECORDING) {
  g_help_asks_nothing = true;
  IO_DBDB.MACRO_RECORDING = false;
}
GsHelpAsksNothing::~GsHelpAsksNothing() {
  g_help_asks_nothing = previous_;
  IO_DBDB.MACRO_RECORDING = recording_;
}

void gs_show_help(int num_lines, std::span<const std::string> lines, int& status) {
  const int n = std::clamp(num_lines, 0, static_cast<int>(lines.size()));
  if (n == 0) return;
  const GsHelpAsksNothing help;
  GS_MESSAGE(n, n, lines, status);
}

void GS_MESSAGE(int max_lines, int num_lines, std::span<const std::string> lines, int& status) {
  if (!counts_accepted(GS_POSITION(GS_MESSAGE), max_lines, num_lines, lines.size(), status))
    return;
  if (IO_DBDB.LOG_OPEN) {
    gs_log("(NOTE: Graphical user interface controlled text output of the following text)",
           status);
    for (int k = 0; k < num_lines; ++k) gs_log(io_trim(lines[static_cast<std::size_t>(k)]), status);
    gs_log("(NOTE: End of GUI controlled text output)", status);
  }
  float xl = 0, yl = 0, xh = 0, yh = 0;
  GS_INQ_MESSAGE(xl, yl, xh, yh, status);
  GsSavedTransform saved;
  saved.save(status);
  int first = 1;
  std::string command = "O.K.";
  GsMessageLayout box;
  bool redraw = true;
  while (status == kStatusGood) {
    if (redraw) {
      gs_page_transform(status);
      GS_DRAW_MESSAGE(max_lines, num_lines, lines, first, xl, yl, xh, yh, box, status);
      redraw = false;
      if (status != kStatusGood) break;
    }
    if (IO_DBDB.MACRO_INPUT && g_help_asks_nothing) {
      // Help a script asked for: shown, on the terminal too, and nothing
      // read, so that the script's next line answers the question again.
      IO_TEXT(num_lines, std::vector<std::string>(lines.begin(), lines.begin() + num_lines),
              status);
      break;
    }
    if (IO_DBDB.MACRO_INPUT) {
      // "?" and HELP give the box's two commands and ask again.
      {
        const IoChoiceQuestion choice;  // a line too long is asked again
        IO_INPC(true, "ENTER COMMAND:", 3,
                {"Enter command", "O.K.: End of the text (an empty line too)",
                 "SAVE: Save the text in a file, whose name is asked next"},
                1, {"Enter command"}, 11, command, status);
      }
      if (status != kStatusGood) break;
      // In any case, as a menu's commands are taken.
      const std::string answer = io_trim(command);
      const std::string chosen = IO_UPPER(answer);
      if (chosen == "O.K.") break;
      // The box knows O.K. and SAVE alone: any other line is refused once,
      // never taken as the next question's.
      if (chosen != "SAVE" &&
          io_script_refused("\"" + answer + "\" is no choice for ENTER COMMAND", status))
        break;
      if (chosen == "SAVE") {
        // A name refused is not offered next time: the one before it is.
        const IoOfferedName offered(GS_MESSAGE_FILE);
        IO_INPC(true, "TEXT FILE NAME", 1, {"Enter name of file to contain text"}, 1,
                {"Enter valid file name"}, 11, GS_MESSAGE_FILE, status);
        if (status == kStatusUserEscape)
          ST_DEF_SYSTEM(status);
        else if (status == kStatusGood)
          save_text(num_lines, lines, status);
      }
      continue;
    }
    int type = 0, zone = 0;
    float x = 0, y = 0;
    GS_INP_SCROLLBAR(2, type, zone, x, y, status);
    if (status != kStatusGood) break;
    redraw = true;
    const int nv = box.NUM_VISIBLE;
    const int bottom = box.NUM_ROWS - nv + 1;
    if (type == 3) {
      switch (zone) {
        case 1: first = bottom; break;
        case 2: first = std::min(first + nv - 2, bottom); break;
        case 3: first = std::min(first + 1, bottom); break;
        case 4: first = first - 1; break;
        case 5: first = first - nv + 2; break;
        case 6: first = 1; break;
        default: break;
      }
      first = std::max(first, 1);
    } else if (type == 0) {
      if (box.OK_XMIN <= x && x <= box.OK_XMAX && box.OK_YMIN <= y && y <= box.OK_YMAX) {
        // A question's help asks nothing of a macro that replays it.
        if (!g_help_asks_nothing) gs_record("O.K.", status);
        break;
      }
      if (box.SAVE_XMIN <= x && x <= box.SAVE_XMAX && box.SAVE_YMIN <= y && y <= box.SAVE_YMAX) {
        // Kept at a question (FILE EXISTS, or the current data's file at
        // its replacement): the name is offered again; a blank name saves
        // nothing.
        GsOutputRounds how;
        gs_output_rounds(
            how,
            [&](bool, std::string& name, int& s) {
              gs_record("SAVE", s);
              const std::vector<std::string> prompt = {"Enter name of file to contain text"};
              const std::vector<std::string> help = {"Enter valid file name"};
              // "?" and HELP give help, as at every file name.
              GS_INPC(true, "TEXT FILE NAME", 1, prompt, 1, help, 11, name, s);
              if (s != kStatusUserEscape) return s == kStatusGood;
              ST_DEF_SYSTEM(s);
              return false;
            },
            [&](const std::string&, int& s) { save_text(num_lines, lines, s); }, GS_MESSAGE_FILE,
            status);
      }
    }
  }
  int status2 = kStatusGood;
  saved.restore(status2);
}
