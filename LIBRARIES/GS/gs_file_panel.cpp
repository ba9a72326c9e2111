// Drawing of the file selection panel and its lists.
#include "gs_file_panel.h"

#include <algorithm>
#include <cmath>

#include "gs_colours.h"
#include "gs_menu.h"
#include "gs_message.h"
#include "gs_prompt.h"
#include "gs_shapes.h"
#include "internal/gs_setting.h"
#include "io.h"
#include "io_utf8.h"
#include "ov.h"

// Draws the file selection panel and works out where its parts lie. GS_DRAW_SELECTION derives the
// boxes from the panel's corners, stores them in this shared record and paints the background,
// texts, buttons, menu and both lists. Each list goes to GS_DRAW_SLIST, which settles scroll bars
// and text size, records them in its GsDrawnList and has GS_DRAW_LIST write the visible rows.
// Names come packed in one string, with start offsets and a display order that are checked before
// a name is read. The record's WIDEST, NARROWEST and column values are inputs and must be set
// before drawing.
GsDbFileSelection GS_DB_FILESELECTION;

namespace {

// Name ORDER(K) (K 1-based) of a packed list.
std::string_view shown_name(std::string_view names, const std::vector<int>& starts,
                            const std::vector<int>& order, int k) {
  // ORDER holds 0-based entry numbers although K counts from 1: with ORDER {2, 0, 1}, K = 1 gives
  // entry 2. Nothing is checked here, so list_holds must have accepted the list first.
  return io_packed_entry(names, starts, order[static_cast<std::size_t>(k - 1)]);
}

// The list arguments hold NUM_NAMES entries: refuses (140005) lists shorter
// than they claim, which would be read past their end.
bool list_holds(int num_names, const std::vector<int>& starts, std::string_view names,
                const std::vector<int>& order) {
  // An empty list passes whatever its vectors hold, so they may be empty too.
  if (num_names <= 0) return true;
  if (order.size() < static_cast<std::size_t>(num_names)) return false;
  for (int k = 0; k < num_names; ++k) {
    const int i = order[static_cast<std::size_t>(k)];
    if (i < 0 || static_cast<std::size_t>(i) + 1 >= starts.size()) return false;
    const int a = starts[static_cast<std::size_t>(i)], b = starts[static_cast<std::size_t>(i) + 1];
    // Equal offsets are an empty name and are accepted; an end may coincide with the end of NAMES
    // but not lie past it.
    if (a < 0 || b < a || static_cast<std::size_t>(b) > names.size()) return false;
  }
  return true;
}

// The least share of its box's full text height at which the directory
// line is still written whole.
constexpr float kReadableShare = 0.5f;

// The directory line of the panel for the box R: "DIRECTORY: " and the
// directory, whose beginning gives way to "..." where the whole line would
// be written smaller than kReadableShare of the box's full text height, so
// that its end, the folder listed, stays readable.
std::string directory_line(std::string_view directory, const GsRegion& r) {
  const std::string head = "DIRECTORY: ";
  const std::string path = io_trim(directory);
  const auto height = [&r](const std::string& line) {
    const std::string one[] = {line};
    return gs_prompt_text_height(one, r.XMIN, r.YMIN, r.XMAX, r.YMAX);
  };
  // The heading alone gives the full text height to compare with. If it would be written 0.02
  // high, the whole line is kept down to a height of 0.01.
  const float wanted = kReadableShare * height(head);
  if (height(head + path) >= wanted) return head + path;
  // The end kept starts on a whole character: a UTF-8 letter of a folder
  // name is never cut.
  const auto tail = [&path](std::size_t keep) { return path.substr(path.size() - keep); };
  // Gives the next smaller number of bytes to keep. The start moves on by at least one byte, which
  // makes the loop below end: for "/data/run", 9 bytes kept become 8, "data/run".
  const auto shorter = [&path](std::size_t keep) {
    return path.size() - io_letter_after(path, path.size() - keep + 1);
  };
  // KEEP counts bytes from the end of the path. It can fall to 0 when the last letter takes
  // several bytes; the line then ends in the dots.
  std::size_t keep = path.size();
  while (keep > 1 && height(head + "..." + tail(keep)) < wanted) keep = shorter(keep);
  return head + "..." + tail(keep);
}

}  // namespace

// Writes the rows of a list into a box already sized by the caller. FIRST and COLUMN count from 1,
// and COLUMN counts bytes, not letters.
void GS_DRAW_LIST(float x1, float y1, float x2, float y2, float text_height, float line_height,
                  float gx, float gy, int column, int max_names, int num_names,
                  const std::vector<int>& starts, std::string_view names,
                  const std::vector<int>& order, int first, int lines_shown, int& status) {
  // The count is tested before list_holds, so a count out of range never leads to a walk through
  // the vectors. An empty list is refused here; GS_DRAW_SLIST deals with it itself. Written as
  // !(x1 < x2), the corner tests also refuse NaN.
  if (!gs_accepts(GS_POSITION(GS_DRAW_LIST), status,
                  {{max_names < 1, 1},
                   {num_names < 1 || num_names > max_names ||
                        !list_holds(num_names, starts, names, order),
                    5},
                   {!(x1 < x2), 13},
                   {!(y1 < y2), 14}}))
    return;
  GS_FILLSTYLE(1, kGsYellow, status);
  // A height of zero or less leaves the text style as the caller set it.
  if (text_height > 0.0f)
    GS_TEXTSTYLE(1, kGsBlue, text_height, 1.0f, 0.0f, 0.0f, 1, 1, 0.0f, 1.0f, status);
  GS_RECTANGLE(x1, y1, x2, y2, true, true, status);
  // Names are passed on to their last character however long they are; the clip window is what
  // keeps them inside the box.
  OV_CLIPWINDOW(x1, y1, x2, y2, status);
  OV_CLIP(true, status);
  const int from = std::max(first, 1);
  // With FIRST 5, 10 lines and 12 names, the rows are names 5 to 12 and the last two lines stay
  // empty.
  const int last = std::min(first + lines_shown - 1, num_names);
  const auto col = static_cast<std::size_t>(std::max(column, 1));
  for (int k = from; k <= last; ++k) {
    const std::string_view name = shown_name(names, starts, order, k);
    // A name shorter than the first column shown leaves its row empty.
    if (name.size() < col) continue;
    // Scrolled sideways into a UTF-8 letter, the row starts after it.
    const std::string_view shown = name.substr(io_letter_after(name, col - 1));
    // The row is counted from FIRST as given, not from FROM: with FIRST -1, name 1 stands two
    // lines below the top.
    OV_TEXT(x1 + gx, y2 - gy - static_cast<float>(k - first) * line_height, shown, status);
  }
  OV_CLIP(false, status);
}

// Fits a list into its box, in an order that matters: the horizontal bar takes height, the
// remaining height decides on the vertical bar, and that bar takes width, which changes the text
// size again.
void GS_DRAW_SLIST(float x1, float y1, float x2, float y2, int widest, int narrowest, float gx,
                   float gy, int max_names, int num_names, const std::vector<int>& starts,
                   std::string_view names, const std::vector<int>& order, int first, int column,
                   std::string_view empty_text, GsDrawnList& list, int& status) {
  if (!gs_accepts(GS_POSITION(GS_DRAW_SLIST), status,
                  {{max_names < 1, 1},
                   {num_names < 0 || num_names > max_names ||
                        !list_holds(num_names, starts, names, order),
                    5},
                   {!(x1 < x2), 13},
                   {!(y1 < y2), 14}}))
    return;
  // Cleared first, so that an empty list does not keep the bars of an earlier drawing. A bar's
  // region has meaning only while its flag is set.
  list.VERTICAL_BAR = list.HORIZONTAL_BAR = false;
  list.TEXT_AREA = {x1, y1, x2, y2};
  if (num_names == 0) {
    list.LONGEST = 0;
    list.LINES_SHOWN = 0;
    const std::string line[] = {std::string(empty_text)};
    GS_PROMPT(false, 1, 1, line, x1, y1, x2, y2, status);
    return;
  }
  int longest = 0;
  for (int k = 1; k <= num_names; ++k)
    longest = std::max(longest, static_cast<int>(shown_name(names, starts, order, k).size()));
  list.LONGEST = longest;
  list.HORIZONTAL_BAR = longest > widest;
  if (list.HORIZONTAL_BAR) {
    list.HORIZONTAL_BAR_REGION = {x1, y1, x2, y1 + (y2 - y1) / 15.0f};
    list.TEXT_AREA.YMIN = list.HORIZONTAL_BAR_REGION.YMAX + gy;
  }
  // The number of characters the width is divided among. With WIDEST 40 and NARROWEST 12, a
  // longest name of 60 counts as 40 and one of 5 as 12, so short names are not written huge.
  const float c = static_cast<float>(std::max(std::min(longest, widest), narrowest));
  // Works from TEXT_AREA as it stands, so it must run again after the area changes. A width of 0.4
  // for 40 characters gives a text height of 0.017 and, at spacing 1.1, lines of 0.0187; a height
  // of 0.5 then holds 26 whole lines.
  auto size_text = [&](float spacing) {
    const GsRegion& a = list.TEXT_AREA;
    list.TEXT_HEIGHT = 1.7f * (a.XMAX - a.XMIN) / c;
    list.LINE_HEIGHT = spacing * list.TEXT_HEIGHT;
    list.LINES_SHOWN = list.LINE_HEIGHT > 0.0f
                           ? static_cast<int>((a.YMAX - a.YMIN) / list.LINE_HEIGHT)
                           : 0;
  };
  size_text(1.1f);
  list.VERTICAL_BAR = num_names > list.LINES_SHOWN;
  if (list.VERTICAL_BAR) {
    const float left = x2 - (x2 - x1) / 15.0f;
    list.VERTICAL_BAR_REGION = {left, list.TEXT_AREA.YMIN, x2, y2};
    list.TEXT_AREA.XMAX = left - gx;
    // The horizontal bar is shortened as well, so that the two bars do not meet in the corner.
    list.HORIZONTAL_BAR_REGION.XMAX = left - gx;
    // The narrower area makes the text smaller; the wider spacing offsets most of that, so the
    // number of lines stays close to the one that called for the bar.
    size_text(1.2f);
  }
  const GsRegion& a = list.TEXT_AREA;
  GS_DRAW_LIST(a.XMIN, a.YMIN, a.XMAX, a.YMAX, list.TEXT_HEIGHT, list.LINE_HEIGHT, gx, gy, column,
               max_names, num_names, starts, names, order, first, list.LINES_SHOWN, status);
  GS_LINESTYLE(1, 1.0f, kGsBlack, status);
  if (list.VERTICAL_BAR) {
    const GsRegion& v = list.VERTICAL_BAR_REGION;
    GS_SCROLLBAR(v.XMIN, v.YMIN, v.XMAX, v.YMAX, true, status);
  }
  if (list.HORIZONTAL_BAR) {
    const GsRegion& h = list.HORIZONTAL_BAR_REGION;
    GS_SCROLLBAR(h.XMIN, h.YMIN, h.XMAX, h.YMAX, false, status);
  }
}

void GS_DRAW_SELECTION(float x1, float y1, float x2, float y2, int max_prompt, int num_prompt,
                       std::span<const std::string> prompt, std::string_view directory,
                       int max_files, int num_files, const std::vector<int>& file_starts,
                       std::string_view file_names, const std::vector<int>& file_order,
                       int first_file, int max_dirs, int num_dirs,
                       const std::vector<int>& dir_starts, std::string_view dir_names,
                       const std::vector<int>& dir_order, int first_dir, int max_menu,
                       int num_menu, std::span<const std::string> menu, int max_desc,
                       int num_desc, std::span<const std::string> descriptions, int& status) {
  // Only the counts are checked here; the contents of each list are checked in GS_DRAW_SLIST. A
  // refusal leaves the stored layout untouched.
  if (!gs_accepts(GS_POSITION(GS_DRAW_SELECTION), status,
                  {{max_files < 1 || max_dirs < 1, 1},
                   {num_files < 0 || num_files > max_files || num_dirs < 0 || num_dirs > max_dirs,
                    5}}))
    return;
  auto& db = GS_DB_FILESELECTION;
  const float w = x2 - x1, h = y2 - y1;
  const float gx = w / 250.0f, gy = h / 250.0f;
  // For a panel from 0 to 1 both ways, YB is 0.15, YT 0.825, DH 0.05625 and SPLIT 0.4: the entry
  // box lies below YB, the title and directory line above YT, and the lists, buttons and menu
  // between them.
  const float yb = y1 + 0.15f * h, yt = y2 - 0.175f * h;
  const float xm = x1 + 0.5f * w;
  const float dh = (yt - yb) / 12.0f;
  const float split = yb + (yt - yb) / 2.7f;  // between the directory list and the buttons
  db.HORIZONTAL_MARGIN = gx;
  db.VERTICAL_MARGIN = gy;
  db.TITLE_BOX = {x1 + gx, y2 - 0.125f * h + gy, x2 - gx, y2 - gy};
  db.DIRECTORY_BOX = {x1 + gx, yt + gy, x2 - gx, y2 - 0.125f * h};
  db.UP_DIR_BUTTON = {x1 + gx, yt - dh, x1 + 0.25f * w - gx / 2.0f, yt};
  db.UPDATE_BUTTON = {x1 + 0.25f * w + gx / 2.0f, yt - dh, xm - gx / 2.0f, yt};
  db.DIRECTORY_LIST_BOX = {x1 + gx, split, xm - gx / 2.0f, yt - dh - gy};
  db.MENU_BOX = {x1 + gx, yb, x1 + gx + 0.25f * (xm - gx / 2.0f - x1 - gx), split - gy};
  db.DESCRIPTIONS_BOX = {db.MENU_BOX.XMAX + gx, yb, xm - gx / 2.0f, split - gy};
  db.FILE_LIST_BOX = {xm + gx / 2.0f, yb, x2 - gx, yt};
  db.ENTRY_BOX = {x1 + gx, y1 + gy, x2 - gx, yb - gy};

  GS_LINESTYLE(1, 2.0f, kGsBlue, status);
  GS_FILLSTYLE(1, kGsBlue, status);
  // The background goes first because it covers the whole panel; the margins left between the
  // boxes let it show as blue lines.
  GS_RECTANGLE(x1, y1, x2, y2, true, true, status);

  const auto box = [](const GsRegion& r) { return std::tuple(r.XMIN, r.YMIN, r.XMAX, r.YMAX); };
  const auto prompt_in = [&](bool button, int max_lines, int num_lines,
                             std::span<const std::string> lines, const GsRegion& r) {
    const auto [a, b, c, d] = box(r);
    GS_PROMPT(button, max_lines, num_lines, lines, a, b, c, d, status);
  };
  prompt_in(false, max_prompt, num_prompt, prompt, db.TITLE_BOX);
  // The line is shortened for the very box it is drawn in, so DIRECTORY_BOX has to be set by now.
  const std::string directory_lines[] = {directory_line(directory, db.DIRECTORY_BOX)};
  prompt_in(false, 1, 1, directory_lines, db.DIRECTORY_BOX);

  {
    const auto [a, b, c, d] = box(db.FILE_LIST_BOX);
    GS_DRAW_SLIST(a, b, c, d, db.WIDEST, db.NARROWEST, gx, gy, max_files, num_files, file_starts,
                  file_names, file_order, first_file, db.FILE_COLUMN, "NO SELECTED FILES",
                  db.FILES, status);
  }
  const std::string up_dir[] = {"UP DIR"}, update[] = {"UPDATE"};
  prompt_in(true, 1, 1, up_dir, db.UP_DIR_BUTTON);
  prompt_in(true, 1, 1, update, db.UPDATE_BUTTON);
  const float bw = db.UP_DIR_BUTTON.XMAX - db.UP_DIR_BUTTON.XMIN;
  const float bh = db.UP_DIR_BUTTON.YMAX - db.UP_DIR_BUTTON.YMIN;
  // Bevel and text height are taken from the UP DIR button and kept in the record; nothing drawn
  // here reads them. In the 0 to 1 panel the button is 0.244 by 0.05625, and its width sets the
  // text height: about 0.023 against 0.041 from its height.
  db.BUTTON_BEVEL = std::min(bw, bh) / 12.0f;
  db.BUTTON_TEXT_HEIGHT =
      std::min(0.8f * (bh - db.BUTTON_BEVEL), 1.75f * (bw - db.BUTTON_BEVEL) / 18.0f);

  {
    const auto [a, b, c, d] = box(db.DIRECTORY_LIST_BOX);
    GS_DRAW_SLIST(a, b, c, d, db.WIDEST, db.NARROWEST, gx, gy, max_dirs, num_dirs, dir_starts,
                  dir_names, dir_order, first_dir, db.DIRECTORY_COLUMN, "NO SUB-DIRECTORIES",
                  db.DIRECTORIES, status);
  }
  {
    const auto [a, b, c, d] = box(db.MENU_BOX);
    GS_MENU(1, 0, {}, max_menu, num_menu, menu, a, b, c, d, status);
  }
  prompt_in(false, max_desc, num_desc, descriptions, db.DESCRIPTIONS_BOX);
}
