// Clicked positions: the click input, one page position, the click
// coordinate box and the nearest pixel of an axis.
#include "gs_coordinates.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "gs_colours.h"
#include "gs_display_style.h"
#include "gs_graph_style.h"
#include "gs_graphics.h"
#include "gs_prompt.h"
#include "gs_shapes.h"
#include "internal/gs_coordinate_input.h"
#include "internal/gs_setting.h"
#include "internal/gs_widget.h"
#include "io.h"
#include "ma.h"
#include "ov.h"

namespace {

// Both the caller's prompt and the read-out that later replaces it are cut to this length before
// they go into the box.
constexpr std::size_t kPromptLength = 80;
// How far outside the accepting region a press still counts, as a fraction
// of the region's extent.
constexpr float kSnapFraction = 0.02f;

}  // namespace

std::string gs_coordinate_info_line(float x, float y) {
  return "INFO: Graphical coordinate = " + ma_format_g14_7(x) + ma_format_g14_7(y);
}

// The count is right-aligned in four characters, so 12 gives "(Enter   12 coordinates)". A longer
// number widens the text instead of being cut, and the 16-character buffer holds any 32-bit int
// with its sign.
std::string gs_coordinate_count_line(bool open_count, int count) {
  if (open_count) return "(Click here to finish)";
  char field[16];
  std::snprintf(field, sizeof field, "%4d", count);
  return std::string("(Enter ") + field + " coordinates)";
}

// Treats one axis, so callers apply it to X and Y separately. For a region 0 to 100, -1.5 lies
// 0.015 of the extent below and becomes 0, and 101 becomes 100. -3 (0.03) comes back as -3, so the
// caller must still test the range itself.
float gs_snap_to_edge(float value, float xmin, float xmax) {
  const float extent = xmax - xmin;
  // A region without extent has no 2 % margin.
  if (!(extent > 0.0f)) return value;
  // Dividing by the extent makes the margin relative to the region. The quotient is positive only
  // for a value beyond this edge; a value inside is negative or zero here and above, and falls
  // through unchanged.
  const float below = (xmin - value) / extent;
  if (below > 0.0f && below <= kSnapFraction) return xmin;
  const float above = (value - xmax) / extent;
  if (above > 0.0f && above <= kSnapFraction) return xmax;
  return value;
}

// Asks for the count and then X and Y in turn, the order in which gs_record_coordinates writes
// them. The two must change together, or a recorded macro no longer replays.
void gs_read_macro_coordinates(std::string_view position, int max_coordinates,
                               int& num_coordinates, float x_coordinates[],
                               float y_coordinates[], int& status) {
  // A count or coordinate the script gets wrong is refused once: the
  // lines after it are never taken for numbers.
  const IoScriptAnswersOnce once;
  int count = 0;
  IO_INPI(true, 0, std::max(max_coordinates, 0), false, "NUMBER OF COORDINATES (GRAPHICAL INPUT)",
          1, {"NUMBER COORDINATES (GRAPHICAL INPUT)"}, 1, {"Enter valid integer value"}, count,
          status);
  if (status != kStatusGood) return;
  // With a negative MAX_COORDINATES the question is asked with an upper limit of 0, so an answer
  // of 0 still has to be compared with the real maximum here: for -1, 0 > -1 is refused.
  if (count < 0 || count > max_coordinates)
    return st_set(status, kGsBase + 5, position);
  // The first bad answer ends the loop, so no further lines are read as coordinates after it.
  for (int k = 0; k < count && status == kStatusGood; ++k) {
    IO_INPR(false, 0.0f, 0.0f, false, "X-COORDINATE (GRAPHICAL INPUT)", 1,
            {"X-coordinate (GRAPHICAL INPUT)"}, 1, {"Enter valid real value"},
            x_coordinates[k], status);
    IO_INPR(false, 0.0f, 0.0f, false, "Y-COORDINATE (GRAPHICAL INPUT)", 1,
            {"Y-coordinate (GRAPHICAL INPUT)"}, 1, {"Enter valid real value"},
            y_coordinates[k], status);
  }
  // A failure part way returns a count of 0 even though earlier array elements were already
  // filled; the count, not the arrays, tells the caller what is valid.
  num_coordinates = status == kStatusGood ? count : 0;
}

// Does nothing unless a macro is being recorded and the input succeeded, so callers may call it
// unconditionally at their end.
void gs_record_coordinates(int num_coordinates, const float x_coordinates[],
                           const float y_coordinates[], int& status) {
  if (!IO_DBDB.MACRO_RECORDING || status != kStatusGood) return;
  char count[24];
  std::snprintf(count, sizeof count, "%12d", num_coordinates);
  io_macro_record(count, status);
  for (int k = 0; k < num_coordinates; ++k) {
    io_macro_record(ma_format_1pe14_7(x_coordinates[k]), status);
    io_macro_record(ma_format_1pe14_7(y_coordinates[k]), status);
  }
}

// Writes one log line a point, and like the recording it is skipped on a bad status, which lets
// callers call it without a test of their own.
void gs_log_coordinates(std::string_view prefix, int num_coordinates,
                        const float x_coordinates[], const float y_coordinates[], int& status) {
  if (!IO_DBDB.LOG_OPEN || status != kStatusGood) return;
  for (int k = 0; k < num_coordinates; ++k)
    gs_log(std::string(prefix) + ma_format_1pe14_7(x_coordinates[k]) +
               ma_format_1pe14_7(y_coordinates[k]),
           status);
}

// Joined points take precedence: they get band type 1 even when exactly two are wanted. Otherwise
// only a wanted number of 2 gets the box, type 2, and any other number leaves the band as it is.
void gs_band_from_point(bool join, int num_wanted, float x, float y, int& status) {
  if (join)
    OV_SET_RUBBERBAND(kGsWindowWorkstation, 1, x, y, status);
  else if (num_wanted == 2)
    OV_SET_RUBBERBAND(kGsWindowWorkstation, 2, x, y, status);
}

void gs_join_style(int& status) { GS_LINESTYLE(1, 0.5f, kGsRed, status); }

void GS_INP_COORDINATES(float x_low, float y_low, float x_high, float y_high,
                        std::string_view prompt, int num_info, std::span<const std::string> info,
                        bool join, int max_coordinates, int& num_coordinates,
                        float x_coordinates[], float y_coordinates[], int& status) {
  constexpr const char* kPos = "Subroutine GS_INP_COORDINATES V0.6 ";
  (void)info;
  if (!gs_accepts(kPos, status,
                  {{!(x_low < x_high), 13},
                   {!(y_low < y_high), 14},
                   {num_info < 1, 17},
                   {num_coordinates > max_coordinates, 5}}))
    return;

  // Playback and clicking both end with the points in the arrays and their number in
  // NUM_COORDINATES, so recording and logging below serve both.
  if (IO_DBDB.MACRO_INPUT) {
    GS_UPDATE(status);
    // The points go to a recorded macro once, in their own form below, not
    // also as the lines read.
    const bool recording = IO_DBDB.MACRO_RECORDING;
    // No return may be placed between this line and the one that restores the flag, or recording
    // would stay off after a refused answer.
    IO_DBDB.MACRO_RECORDING = false;
    gs_read_macro_coordinates(kPos, max_coordinates, num_coordinates, x_coordinates,
                              y_coordinates, status);
    IO_DBDB.MACRO_RECORDING = recording;
  } else {
    // Must be settled before the loop, because NUM_COORDINATES is overwritten with the accepted
    // number at the end.
    const bool open_count = num_coordinates <= 0;
    std::array<std::string, 2> lines = {io_cut(prompt, kPromptLength),
                                        gs_coordinate_count_line(open_count, num_coordinates)};
    // Holds the lines by reference, so each call draws their present contents, not those at the
    // time of definition.
    const auto draw_prompt = [&] {
      GS_PROMPT(open_count, 2, 2, lines, x_low, y_low, x_high, y_high, status);
    };
    draw_prompt();
    GsRegion region;
    GS_INQ_DDDR(region.XMIN, region.YMIN, region.XMAX, region.YMAX, status);
    // An open count is still bounded by MAX_COORDINATES, which keeps writes within the caller's
    // arrays. With n = 0 and a maximum of 100 the loop ends at a finishing click or after the
    // 100th point.
    const int wanted = open_count ? max_coordinates : num_coordinates;

    int accepted = 0;
    while (status == kStatusGood && accepted < wanted) {
      int type = -1;
      float x = 0.0f, y = 0.0f;
      gs_read_click(kPos, 1, type, x, y, status);
      if (status != kStatusGood) break;
      // This type only asks for the prompt box to be drawn again; no point is counted. Any type
      // other than 0 and 1 is ignored below.
      if (type == 1) {
        draw_prompt();
        continue;
      }
      if (type != 0) continue;
      // The unsnapped press is kept for the finish test: snapping may move a coordinate, and the
      // converted page position would then not be where the pointer was.
      const float press_x = x, press_y = y;
      x = gs_snap_to_edge(x, region.XMIN, region.XMAX);
      y = gs_snap_to_edge(y, region.YMIN, region.YMAX);
      // The picture is tested before the prompt box, so a press that counts as a point never ends
      // the input. A press outside both, or outside the picture with a fixed count, is dropped and
      // the loop waits again.
      if (region.XMIN <= x && x <= region.XMAX && region.YMIN <= y && y <= region.YMAX) {
        x_coordinates[accepted] = x;
        y_coordinates[accepted] = y;
        ++accepted;
        // The line takes the prompt's place: a redrawn box shows it.
        lines[0] = io_cut(io_trim(gs_coordinate_info_line(x, y)), kPromptLength);
        IO_WRITE(lines[0], status);
        gs_band_from_point(join, wanted, x, y, status);
        // A line needs two points. From the second on, the whole polyline from the first point is
        // drawn again, so the third point draws 1-2-3.
        if (join && accepted > 1) {
          gs_join_style(status);
          OV_POLYLINE(accepted, x_coordinates, y_coordinates, status);
        }
        GS_MARK(x, y, 1.0f, status);
        GS_UPDATE(status);
      } else if (open_count) {
        // The press is in data coordinates but the prompt box is given in page coordinates, so it
        // is converted axis by axis before the comparison.
        const float px = OV_WC2PC(true, press_x, status);
        const float py = OV_WC2PC(false, press_y, status);
        if (x_low <= px && px <= x_high && y_low <= py && py <= y_high) break;
      }
    }
    // Set on a bad status too, and then gives the number taken before the failure.
    num_coordinates = accepted;
    // The band set at the last accepted point would otherwise go on following the pointer after
    // the input has ended.
    if (status == kStatusGood) OV_SET_RUBBERBAND(kGsWindowWorkstation, 0, 0.0f, 0.0f, status);
  }

  gs_record_coordinates(num_coordinates, x_coordinates, y_coordinates, status);
  gs_log_coordinates("GRAPHICAL INPUT:", num_coordinates, x_coordinates, y_coordinates, status);
}

void GS_INP_FCOORDINATES(std::string_view prompt, int num_info,
                         std::span<const std::string> info, bool join, int max_coordinates,
                         int& num_coordinates, float x_coordinates[], float y_coordinates[],
                         int& status) {
  constexpr const char* kPos = "Subroutine GS_INP_FCOORDINATES V0.1 ";
  // Checked here so that an error carries this routine's position text; the region itself is left
  // to GS_INP_COORDINATES to check.
  if (!gs_accepts(kPos, status,
                  {{num_info < 1, 17}, {num_coordinates > max_coordinates, 5}}))
    return;
  GsRegion gui;
  GS_INQ_GUIREGION(gui.XMIN, gui.YMIN, gui.XMAX, gui.YMAX, status);
  GS_INP_COORDINATES(gui.XMIN, gui.YMIN, gui.XMAX, gui.YMAX, prompt, num_info, info, join,
                     max_coordinates, num_coordinates, x_coordinates, y_coordinates, status);
}

void GS_INP_PC(float x_low, float y_low, float x_high, float y_high, std::string_view prompt,
               int num_info, std::span<const std::string> info, float& x_page, float& y_page,
               int& status) {
  constexpr const char* kPos = "Subroutine GS_INP_PC V0.2 ";
  (void)info;
  if (!gs_accepts(kPos, status,
                  {{!(x_low < x_high), 13}, {!(y_low < y_high), 14}, {num_info < 1, 17}}))
    return;

  if (IO_DBDB.MACRO_INPUT) {
    // As in GS_INP_COORDINATES, the lines read are kept out of a macro being recorded, because the
    // two values are recorded at the end.
    const bool recording = IO_DBDB.MACRO_RECORDING;
    IO_DBDB.MACRO_RECORDING = false;
    const IoScriptAnswersOnce once;
    IO_INPR(false, 0.0f, 0.0f, false, "X-PAGE COORDINATE (GRAPHICAL INPUT)", 1,
            {"X-page coordinate (GRAPHICAL INPUT)"}, 1, {"Enter valid real value"}, x_page,
            status);
    IO_INPR(false, 0.0f, 0.0f, false, "Y-PAGE COORDINATE (GRAPHICAL INPUT)", 1,
            {"Y-page coordinate (GRAPHICAL INPUT)"}, 1, {"Enter valid real value"}, y_page,
            status);
    IO_DBDB.MACRO_RECORDING = recording;
  } else {
    const std::array<std::string, 1> lines = {io_cut(prompt, kPromptLength)};
    GS_PROMPT(false, 1, 1, lines, x_low, y_low, x_high, y_high, status);
    // Leaves on the first press of type 0. There is no snapping or region test, so a press outside
    // the picture counts as well.
    while (status == kStatusGood) {
      int type = -1;
      float x = 0.0f, y = 0.0f;
      gs_read_click(kPos, 1, type, x, y, status);
      if (status != kStatusGood) break;
      if (type == 1) {
        GS_PROMPT(false, 1, 1, lines, x_low, y_low, x_high, y_high, status);
        continue;
      }
      if (type != 0) continue;
      // The mark takes the press in the coordinates it was read in; only afterwards is the
      // position converted to the page values returned.
      GS_MARK(x, y, 1.0f, status);
      GS_UPDATE(status);
      x_page = OV_WC2PC(true, x, status);
      y_page = OV_WC2PC(false, y, status);
      break;
    }
  }

  // On failure nothing is recorded or logged.
  if (status != kStatusGood) return;
  if (IO_DBDB.MACRO_RECORDING) {
    io_macro_record(ma_format_1pe14_7(x_page), status);
    io_macro_record(ma_format_1pe14_7(y_page), status);
  }
  // The two results are passed as arrays of one element.
  gs_log_coordinates("GRAPHICAL INPUT:", 1, &x_page, &y_page, status);
}

// Draws in page coordinates, so the current transformation is saved first and restored last; a
// return added in between would leave the page transformation in force.
void GS_XYCLICK(float x, float y, int& status) {
  constexpr const char* kPos = "Subroutine GS_XYCLICK V0.3 ";
  if (st_bad_entry(status, kPos)) return;
  GsRegion message;
  GS_INQ_MESSAGE(message.XMIN, message.YMIN, message.XMAX, message.YMAX, status);
  const float top = message.YMAX;
  GsSavedTransform saved;
  saved.save(status);
  gs_page_transform(status);
  GS_TEXTSTYLE(1, kGsBlue, 0.018f, 1.0f, 0.0f, 0.0f, 0, 0, 0.0f, 1.0f, status);
  const std::string lines[] = {" X = " + IO_RTOC(x), " Y = " + IO_RTOC(y)};
  // The white box is as wide as the widest read-out can be, so that the
  // next read-out leaves nothing of this one.
  float width = 0.12f;
  // Measured after the text style is set, since the width depends on it. The two actual lines are
  // included in case one is wider than the sample, and 0.12 is the least width.
  for (const std::string& text : {std::string(" X = -8.888888E+88"),
                                  std::string(" Y = -8.888888E+88"), lines[0], lines[1]}) {
    float w = 0.0f;
    OV_INQ_TEXTWIDTH(SLEN(text), text, w, status);
    width = std::max(width, w + 0.01f);
  }
  GS_FILLSTYLE(1, kGsWhite, status);
  // The box reaches 0.05 down from the top of the message region, enough for the lines at 0.02 and
  // 0.04. It is filled before the text, which it would otherwise cover.
  GS_RECTANGLE(0.0f, top - 0.05f, width, top, false, true, status);
  OV_TEXT(0.0f, top - 0.02f, lines[0], status);
  OV_TEXT(0.0f, top - 0.04f, lines[1], status);
  GS_UPDATE(status);
  saved.restore(status);
}

// Works with a 1-based element number, hence the index p - 1. For an axis 10, 20, 30: 14 gives 1,
// 15 gives 2, 5 gives 1 and 99 gives 3. With NUM of 1 or less the result is 1 and the axis is not
// read.
void GS_CAL_WCTOPIX(int maxdat, int num, const float axis[], float value, int& pixel,
                    int& status) {
  constexpr const char* kPos = "Subroutine GS_CAL_WCTOPIX V0.2 ";
  if (st_bad_entry(status, kPos)) return;
  (void)maxdat;
  int p = 1;
  if (num > 1)
    while (axis[p - 1] < value && p < num) ++p;
  // The walk stopped at the first element not below VALUE, or at the last, so the nearest is this
  // one or the one before. For 14 it stopped at 20; the midpoint 15 lies above 14, so it steps
  // back to 10. The strict comparison keeps 15 itself at 20.
  if (p > 1 && (axis[p - 1] + axis[p - 2]) / 2.0f > value) --p;
  pixel = p;
}
