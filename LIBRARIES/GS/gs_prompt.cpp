// Prompt boxes, warnings and the progress bar.
#include "gs_prompt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "gs_axes.h"
#include "gs_colours.h"
#include "gs_display_style.h"
#include "gs_graphics.h"
#include "gs_menu.h"
#include "gs_passing_box.h"
#include "gs_shapes.h"
#include "internal/gs_setting.h"
#include "internal/gs_widget.h"
#include "io.h"
#include "ov.h"

namespace {

constexpr std::size_t kLineMax = 80;

float prompt_factor() { return gs_width_factor(1.7f, 1.6f, 1.4f, 1.2f); }

// The text height of a prompt of NUM_LINES lines, the longest LONGEST
// characters, in a text area WIDTH by HEIGHT: as wide as the area allows
// and no taller than 0.8 of the line pitch.
float prompt_text_height(int longest, int num_lines, float width, float height) {
  const int n = std::max(longest + 2, 3);
  const float pitch = height / static_cast<float>(std::max(num_lines, 1));
  return std::min(prompt_factor() * width / static_cast<float>(n), 0.8f * pitch);
}

bool counts_accepted(const char* position, int max_lines, int num_lines, std::size_t given,
                     int& status) {
  return gs_accepts(position, status,
                    {{max_lines < 1, 1},
                     {num_lines < 0 || num_lines > max_lines ||
                          static_cast<std::size_t>(num_lines) > given,
                      5}});
}

// TEXT from 1-based position FROM, COUNT characters, cut at 80.
std::string piece(std::string_view text, std::size_t from, std::size_t count) {
  if (from > text.size()) return {};
  return std::string(text.substr(from - 1, std::min(count, kLineMax)));
}

// TEXT cut every N characters into at most MAX_PIECES lines, the last
// taking the rest.
void cut_pieces(std::string_view text, std::size_t n, int max_pieces,
                std::vector<std::string>& lines) {
  std::size_t s = 1;
  for (int k = 1; s <= text.size(); ++k) {
    if (k == max_pieces) {
      lines.push_back(piece(text, s, text.size() - s + 1));
      break;
    }
    lines.push_back(piece(text, s, n));
    s += n;
  }
}

// TEXT in lines of at most N characters, each ending after the last of
// the characters BREAKS that the line can hold (a hard cut only where it
// holds none), at most MAX_PIECES lines, the last taking the rest.
void wrap_at(std::string_view text, std::size_t n, std::string_view breaks, int max_pieces,
             std::vector<std::string>& lines) {
  std::size_t s = 0;
  for (int k = 1; s < text.size(); ++k) {
    if (k == max_pieces || text.size() - s <= n) {
      lines.push_back(piece(text, s + 1, text.size() - s));
      break;
    }
    std::size_t end = s + n;
    for (std::size_t p = s + n; p > s; --p)
      if (breaks.find(text[p - 1]) != std::string_view::npos) {
        end = p;
        break;
      }
    lines.push_back(piece(text, s + 1, end - s));
    s = end;
  }
}

// The text height GS_PROMPT draws LINES with in a text area WIDTH by
// HEIGHT (the text style is left at it): from their count and length, made
// smaller where a line of wide letters (capitals) would still be wider.
float prompt_drawn_height(std::span<const std::string> lines, float width, float height,
                          int colour, int& status) {
  int longest = 0;
  for (const std::string& line : lines) longest = std::max(longest, SLEN(line));
  float text_height =
      prompt_text_height(longest, static_cast<int>(lines.size()), width, height);
  GS_TEXTSTYLE(1, colour, text_height, 1.0f, 0.0f, 0.0f, 2, 3, 0.0f, 1.0f, status);
  const float room = 0.96f * width;
  float widest = 0.0f;
  for (const std::string& line : lines) {
    float w = 0.0f;
    OV_INQ_TEXTWIDTH(SLEN(line), line, w, status);
    widest = std::max(widest, w);
  }
  if (widest > room && status == kStatusGood) text_height *= room / widest;
  return text_height;
}

// LINES as the rows a prompt's text area WIDTH wide shows them in at the
// letters' normal size: each line too wide broken after a blank or a
// path's "/", CUT_IN_WORD set where a word had to be cut (the text style is
// left at the normal size).
std::vector<std::string> prompt_rows_at_normal_size(std::span<const std::string> lines,
                                                    float width, bool& cut_in_word,
                                                    int& status) {
  GS_TEXTSTYLE(1, kGsBlack, kGsNormalTextHeight, 1.0f, 0.0f, 0.0f, 2, 3, 0.0f, 1.0f, status);
  return gs_lines_within(lines, 0.96f * width, 0, status, &cut_in_word);
}

}  // namespace

void GS_PROMPT(bool button, int max_lines, int num_lines, std::span<const std::string> lines,
               float xmin, float ymin, float xmax, float ymax, int& status) {
  constexpr const char* kPos = GS_POSITION(GS_PROMPT);
  if (!counts_accepted(kPos, max_lines, num_lines, lines.size(), status)) return;
  if (!gs_accepts(kPos, status, {{!(xmin < xmax), 13}, {!(ymin < ymax), 14}})) return;
  OV_UNITYTRANSFORM(true, status);
  float tx2 = xmax, ty2 = ymax;
  if (button) {
    GS_LINESTYLE(1, 1.0f, kGsBlack, status);
    GS_FILLSTYLE(1, kGsYellow, status);
    const float bevel = std::min((xmax - xmin) / 12.0f, (ymax - ymin) / 12.0f);
    GS_BUTTON(xmin, ymin, xmax, ymax, bevel, status);
    tx2 -= bevel;
    ty2 -= bevel;
  } else {
    GS_LINESTYLE(1, 1.0f, kGsBlue, status);
    GS_FILLSTYLE(1, kGsWhite, status);
    GS_RECTANGLE(xmin, ymin, xmax, ymax, true, true, status);
  }
  // An empty box has no line pitch.
  if (num_lines > 0) {
    std::vector<std::string> rows(lines.begin(), lines.begin() + num_lines);
    const float area_width = tx2 - xmin, area_height = ty2 - ymin;
    const int colour = button ? kGsBlue : kGsBlack;
    float height = prompt_drawn_height(rows, area_width, area_height, colour, status);
    // Letters that would be smaller than their normal size for the box's
    // width: the lines are wrapped over as many rows as they need at the
    // normal size instead, where the box is high enough for them and each
    // breaks after a blank or a "/" (a word, a file's name, is not cut: a
    // cell of a form keeps its value's pieces).
    if (height < kGsNormalTextHeight && status == kStatusGood) {
      bool cut_in_word = false;
      std::vector<std::string> wrapped =
          prompt_rows_at_normal_size(rows, area_width, cut_in_word, status);
      if (!cut_in_word &&
          0.8f * area_height / static_cast<float>(wrapped.size()) >= kGsNormalTextHeight) {
        rows = std::move(wrapped);
        height = kGsNormalTextHeight;
      }
    }
    GS_TEXTSTYLE(1, colour, height, 1.0f, 0.0f, 0.0f, 2, 3, 0.0f, 1.0f, status);
    const float pitch = area_height / static_cast<float>(rows.size());
    for (std::size_t k = 1; k <= rows.size(); ++k)
      OV_TEXT((xmin + tx2) / 2.0f, ty2 - (static_cast<float>(k) - 0.5f) * pitch, rows[k - 1],
              status);
  }
  OV_UNITYTRANSFORM(false, status);
}

void GS_FPROMPT(int max_lines, int num_lines, std::span<const std::string> lines, int& status) {
  if (!counts_accepted(GS_POSITION(GS_FPROMPT), max_lines, num_lines, lines.size(), status))
    return;
  float xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  GS_INQ_GUIREGION(xmin, ymin, xmax, ymax, status);
  GS_PROMPT(false, max_lines, num_lines, lines, xmin, ymin, xmax, ymax, status);
  GS_UPDATE(status);
}

void GS_PPROMPT(int max_lines, int num_lines, std::span<const std::string> lines, int& status) {
  if (!counts_accepted(GS_POSITION(GS_PPROMPT), max_lines, num_lines, lines.size(), status))
    return;
  float xmax = 0, ymax = 0;
  OV_INQ_MAXPC(kGsWindowWorkstation, xmax, ymax, status);
  GS_PROMPT(false, max_lines, num_lines, lines, 0.0f, 0.0f, xmax, ymax, status);
}

void GS_CONTINUE(int max_lines, int num_lines, std::span<const std::string> lines, int& status) {
  if (!counts_accepted(GS_POSITION(GS_CONTINUE), max_lines, num_lines, lines.size(), status))
    return;
  float xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  GS_INQ_GUIREGION(xmin, ymin, xmax, ymax, status);
  GS_PROMPT(true, max_lines, num_lines, lines, xmin, ymin, xmax, ymax, status);
  int event = 0, event_wkid = 0;
  std::string typed;
  float x = 0, y = 0;
  OV_INP_EVENT(kGsWindowWorkstation, 1, false, "", false, xmin, ymin, xmax, ymax, event,
               event_wkid, typed, x, y, status);
}

float gs_prompt_text_height(std::span<const std::string> lines, float xmin, float ymin,
                            float xmax, float ymax) {
  int longest = 0;
  for (const auto& line : lines) longest = std::max(longest, SLEN(line));
  return prompt_text_height(longest, static_cast<int>(lines.size()), xmax - xmin, ymax - ymin);
}

std::vector<std::string> gs_fit_prompt(int max_lines, std::string_view text, float xmin,
                                       float ymin, float xmax, float ymax) {
  text = text.substr(0, static_cast<std::size_t>(SLEN(text)));
  const int len = std::max(SLEN(text), 1);
  std::vector<std::string> best;
  float best_height = -1.0f;
  for (int n = 1; n <= std::clamp(max_lines, 1, 3); ++n) {
    // The shortest line length that wraps the text into N lines at most.
    std::vector<std::string> lines;
    for (int length = (len + n - 1) / n; length <= len; ++length) {
      lines = gs_split_prompt(length, 1, text);
      if (static_cast<int>(lines.size()) <= n) break;
    }
    int longest = 0;
    for (const auto& line : lines) longest = std::max(longest, SLEN(line));
    const float height = prompt_text_height(longest, static_cast<int>(lines.size()),
                                            xmax - xmin, ymax - ymin);
    // Fewer lines where they are as tall.
    if (height > best_height * 1.001f) {
      best_height = height;
      best = std::move(lines);
    }
  }
  return best;
}

std::vector<std::string> gs_split_prompt(int line_length, int split_mode, std::string_view text) {
  std::vector<std::string> lines;
  if (line_length < 1) return lines;
  text = text.substr(0, static_cast<std::size_t>(SLEN(text)));
  const std::size_t n = static_cast<std::size_t>(line_length);
  const std::size_t len = text.size();
  if (split_mode == 0 || split_mode == 1) {
    if (len <= n) {
      lines.push_back(piece(text, 1, len));
      return lines;
    }
  }
  if (split_mode == 0) {
    cut_pieces(text, n, 5, lines);
  } else if (split_mode == 1) {
    std::size_t s = 1;
    while (s <= len) {
      if (lines.size() == 3 || len - s + 1 <= n) {
        lines.push_back(piece(text, s, len - s + 1));
        break;
      }
      std::size_t blank = 0;
      for (std::size_t p = std::min(s + n, len); p >= s + 4; --p)
        if (text[p - 1] == ' ') {
          blank = p;
          break;
        }
      if (blank != 0) {
        lines.push_back(piece(text, s, blank - s));
        s = blank + 1;
      } else {
        lines.push_back(piece(text, s, n));
        s += n;
      }
    }
  } else if (split_mode == 2) {
    const std::size_t slash = text.rfind('/');
    std::string_view first, second;
    if (slash == std::string_view::npos) {
      second = text;
    } else {
      first = text.substr(0, slash + 1);
      second = text.substr(slash + 1);
    }
    // A name is broken only where it breaks naturally: the folders after a
    // "/", the file name after a "_", "." or "-", and the file name is kept
    // whole up to twice the line length (the box's text is made smaller
    // to hold it instead).
    wrap_at(first, n, "/", 4, lines);
    wrap_at(second, 2 * n, "_.-", 4, lines);
  }
  return lines;
}

void GS_SPROMPT(bool button, int max_lines, int line_length, int split_mode,
                std::string_view text, float xmin, float ymin, float xmax, float ymax,
                int& status) {
  if (!gs_accepts(GS_POSITION(GS_SPROMPT), status,
                  {{max_lines < 1 || max_lines > 5 || line_length < 1 || line_length > 80, 17},
                   {!(xmin < xmax), 13},
                   {!(ymin < ymax), 14}}))
    return;
  if (split_mode < 0 || split_mode > 2) return;
  const auto lines = gs_split_prompt(line_length, split_mode, text);
  const int count = static_cast<int>(lines.size());
  GS_PROMPT(button, count, count, lines, xmin, ymin, xmax, ymax, status);
}

namespace {

// Where the warning box XMIN, YMIN to XMAX, YMAX puts the text panel of
// ROWS rows, its line pitch and its O.K. button.
struct WarningLayout {
  float pitch = 0, px1 = 0, py1 = 0, px2 = 0, py2 = 0;
  float ok_xmin = 0, ok_ymin = 0, ok_xmax = 0, ok_ymax = 0;
};
WarningLayout warning_layout(float xmin, float ymin, float xmax, float ymax, int rows) {
  const float wd = xmax - xmin, hd = ymax - ymin;
  const float a = wd / 50.0f, b = hd / 30.0f;
  WarningLayout l;
  if (wd / hd <= 3.0f) {
    l.pitch = 0.9f * (hd - b) / static_cast<float>(rows + 1);
    l.px1 = xmin + a;
    l.px2 = xmax - a;
    l.py1 = ymin + hd / 10.0f + b;
    l.py2 = ymax - b - l.pitch;
    l.ok_xmin = xmax - a - wd / 6.0f;
    l.ok_xmax = xmax - a;
    l.ok_ymin = ymin + b;
    l.ok_ymax = ymin + hd / 10.0f;
  } else {
    l.pitch = (hd - b) / static_cast<float>(rows + 1);
    l.px1 = xmin + a;
    l.px2 = xmax - a - wd / 8.0f;
    l.py1 = ymin + b;
    l.py2 = ymax - b - l.pitch;
    l.ok_xmin = xmax - wd / 8.0f;
    l.ok_xmax = xmax - a;
    l.ok_ymin = ymin + b;
    l.ok_ymax = l.ok_ymin + std::min(l.py2 - l.py1, wd / 12.0f);
  }
  return l;
}

// GS_DRAW_WARNING (its counts checked), TOP_DRAWN set to the top of the box
// as drawn: YMAX, or above it where the box grew.
void draw_warning(float xmin, float ymin, float xmax, float ymax, int num_lines,
                  std::span<const std::string> lines, float& ok_xmin, float& ok_ymin,
                  float& ok_xmax, float& ok_ymax, float& top_drawn, int& status) {
  std::vector<std::string> rows(lines.begin(), lines.begin() + num_lines);
  WarningLayout l = warning_layout(xmin, ymin, xmax, ymax, num_lines);
  // Lines the panel would show in letters smaller than their normal size
  // are wrapped over as many rows as they need at that size, and the box
  // grows upwards (as far as the page's top) until its panel holds them.
  if (num_lines > 0 && status == kStatusGood &&
      prompt_drawn_height(rows, l.px2 - l.px1, l.py2 - l.py1, kGsBlack, status) <
          kGsNormalTextHeight) {
    float page_x = 0.0f, page_top = 0.0f;
    OV_INQ_MAXPC(kGsWindowWorkstation, page_x, page_top, status);
    page_top = std::max(page_top, ymax);
    std::vector<std::string> wrapped;
    for (float top = ymax; status == kStatusGood; top = std::min(top + 0.005f, page_top)) {
      l = warning_layout(xmin, ymin, xmax, top, 1);
      bool cut_in_word = false;
      wrapped = prompt_rows_at_normal_size(rows, l.px2 - l.px1, cut_in_word, status);
      const int n = static_cast<int>(wrapped.size());
      l = warning_layout(xmin, ymin, xmax, top, n);
      ymax = top;
      if (0.8f * (l.py2 - l.py1) / static_cast<float>(n) >= kGsNormalTextHeight ||
          top >= page_top)
        break;
    }
    rows = std::move(wrapped);
  }
  const int num_rows = static_cast<int>(rows.size());
  ok_xmin = l.ok_xmin;
  ok_ymin = l.ok_ymin;
  ok_xmax = l.ok_xmax;
  ok_ymax = l.ok_ymax;
  GS_LINESTYLE(1, 4.0f, kGsYellow, status);
  GS_FILLSTYLE(1, kGsRed, status);
  GS_RECTANGLE(xmin, ymin, xmax, ymax, true, true, status);
  GS_TEXTSTYLE(1, kGsWhite, 0.8f * l.pitch, 1.0f, 0.0f, 0.0f, 2, 6, 0.0f, 1.0f, status);
  OV_TEXT((xmin + xmax) / 2.0f, ymax - l.pitch / 2.0f, "!!! WARNING !!!", status);
  GS_PROMPT(false, std::max(num_rows, 1), num_rows, rows, l.px1, l.py1, l.px2, l.py2, status);
  const std::string ok[] = {"O.K."};
  GS_PROMPT(true, 1, 1, ok, ok_xmin, ok_ymin, ok_xmax, ok_ymax, status);
  top_drawn = ymax;
}

}  // namespace

void GS_DRAW_WARNING(float xmin, float ymin, float xmax, float ymax, int max_lines,
                     int num_lines, std::span<const std::string> lines, float& ok_xmin,
                     float& ok_ymin, float& ok_xmax, float& ok_ymax, int& status) {
  constexpr const char* kPos = GS_POSITION(GS_DRAW_WARNING);
  if (!counts_accepted(kPos, max_lines, num_lines, lines.size(), status)) return;
  float top_drawn = ymax;
  draw_warning(xmin, ymin, xmax, ymax, num_lines, lines, ok_xmin, ok_ymin, ok_xmax, ok_ymax,
               top_drawn, status);
}

void GS_WARNING(float xmin, float ymin, float xmax, float ymax, int max_lines, int num_lines,
                std::span<const std::string> lines, int& status) {
  constexpr const char* kPos = GS_POSITION(GS_WARNING);
  if (!counts_accepted(kPos, max_lines, num_lines, lines.size(), status)) return;
  if (!gs_accepts(kPos, status, {{!(xmax > xmin), 13}, {!(ymax > ymin), 14}})) return;
  if (IO_DBDB.LOG_OPEN) {
    gs_log(" ", status);
    gs_log("WARNING: GUI WARNING MESSAGE", status);
    for (int k = 0; k < num_lines; ++k) gs_log(io_trim(lines[static_cast<std::size_t>(k)]), status);
    gs_log("WARNING: END OF GUI WARNING MESSAGE", status);
    gs_log(" ", status);
  }
  GsSavedTransform saved;
  saved.save(status);
  gs_page_transform(status);
  float ox1 = 0, oy1 = 0, ox2 = 0, oy2 = 0, top_drawn = ymax;
  OvSavedWindow before;
  ov_save_window(before);
  draw_warning(xmin, ymin, xmax, ymax, num_lines, lines, ox1, oy1, ox2, oy2, top_drawn,
               status);
  // A box grown above its region lies over the picture, which no menu draws
  // again: it is kept with the picture under it, to be taken off at O.K.
  OvKeptBox grown;
  if (top_drawn > ymax) {
    OvSavedWindow after;
    ov_save_window(after);
    ov_keep_box(before, after, grown);
  }
  before = OvSavedWindow{};
  gs_warned_in_box(lines.first(static_cast<std::size_t>(num_lines)));
  bool redrawn = false;
  if (!IO_DBDB.MACRO_INPUT) {
    while (status == kStatusGood) {
      int type = -1;
      float x = 0, y = 0;
      gs_read_click(kPos, 1, type, x, y, status);
      if (status != kStatusGood) break;
      if (type == 0 && ox1 < x && x < ox2 && oy1 < y && y < oy2) {
        if (grown.kept) ov_erase_box(grown);
        break;
      }
      if (type == 1) {
        GS_DRAW_WARNING(xmin, ymin, xmax, ymax, max_lines, num_lines, lines, ox1, oy1, ox2, oy2,
                        status);
        redrawn = true;
      }
    }
  }
  int status2 = kStatusGood;
  saved.restore(status2);
  if (redrawn) OV_SET_UPDATE(kGsWindowWorkstation, status2);
}

void GS_FWARNING(int max_lines, int num_lines, std::span<const std::string> lines, int& status) {
  if (!counts_accepted(GS_POSITION(GS_FWARNING), max_lines, num_lines, lines.size(), status))
    return;
  float xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  GS_INQ_GUIREGION(xmin, ymin, xmax, ymax, status);
  GS_WARNING(xmin, ymin, xmax, ymax, max_lines, num_lines, lines, status);
}

void GS_PROGRESS(std::string_view title, float fraction, int& status) {
  constexpr const char* kPos = GS_POSITION(GS_PROGRESS);
  if (st_bad_entry(status, kPos)) return;
  float xl = 0, yl = 0, xh = 0, yh = 0;
  int reserved = 0;
  GS_INQ_PROGRESS(xl, yl, xh, yh, reserved, status);
  // The bar and its two-digit percentage cover the fractions 0 to 1.
  const float done = std::isnan(fraction) ? 0.0f : std::clamp(fraction, 0.0f, 1.0f);
  const float wd = xh - xl, hd = yh - yl;
  OV_UNITYTRANSFORM(true, status);
  const float bx1 = xl + 0.05f * wd, bx2 = xl + 0.95f * wd;
  const float by1 = yl + 0.4f * hd, by2 = yl + 0.7f * hd;
  const float length = bx2 - bx1, bar_height = by2 - by1;
  GS_LINESTYLE(1, 1.0f, kGsBlack, status);
  GS_FILLSTYLE(1, kGsCyan, status);
  GS_RECTANGLE(xl, yl, xh, yh, true, true, status);

  const int n = std::max(SLEN(title), 15);
  const float height = std::min(0.25f * hd, gs_width_factor(1.7f, 1.6f, 1.4f, 1.2f) * length /
                                                static_cast<float>(n));
  GS_TEXTSTYLE(1, kGsBlack, height, 1.0f, 0.0f, 0.0f, 2, 5, 0.0f, 1.0f, status);
  OV_TEXT((xl + xh) / 2.0f, yl + 0.71f * hd, title, status);

  GS_FILLSTYLE(1, kGsWhite, status);
  GS_RECTANGLE(bx1, by1, bx2, by2, true, true, status);
  // Tenths along the bottom edge, on both sides of it.
  GS_LINTICKS(true, bx1, bx2, by1, bx1, length, 2, 9, true, true, bar_height / 3.0f,
              bar_height / 4.0f, status);
  if (done > 0.0f) {
    GS_FILLSTYLE(1, kGsRed, status);
    GS_RECTANGLE(bx1, by1, bx1 + done * length, by2, true, true, status);
  }
  const int percent = std::min(static_cast<int>(std::lround(done * 100.0f)), 99);
  char text[24];
  std::snprintf(text, sizeof text, "%2d %%  COMPLETE", percent);
  const float ty = yl + 0.01f * hd;
  OV_TEXT((xl + xh) / 2.0f, ty, text, status);
  OV_TEXT(bx1, ty, "0 %", status);
  OV_TEXT(bx2, ty, "100 %", status);
  GS_UPDATE(status);
  OV_UNITYTRANSFORM(false, status);
}
