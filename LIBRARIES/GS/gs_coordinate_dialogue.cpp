// The coordinate dialogue with its side menu.
#include "gs_coordinate_dialogue.h"

#include <array>
#include <vector>

#include "gs_colours.h"
#include "gs_coordinates.h"
#include "gs_display_style.h"
#include "gs_entry.h"
#include "gs_graph_style.h"
#include "gs_graphics.h"
#include "gs_menu.h"
#include "gs_message.h"
#include "gs_prompt.h"
#include "gs_region.h"
#include "gs_shapes.h"
#include "internal/gs_coordinate_input.h"
#include "internal/gs_picture.h"
#include "internal/gs_setting.h"
#include "internal/gs_widget.h"
#include "io.h"
#include "ov.h"

// Lets the user pick coordinates on a drawn picture by mouse or keyboard, with a prompt and a
// button menu beside it. GS_INPS_FCOORDINATES supplies the GUI region and hands over to
// GS_INPS_COORDINATES, which either reads the points from macro input or runs a loop: draw what is
// out of date, wait for one answer, act on it, then mark and join a new point. After the loop the
// rubber band, recording flag and spy-glass are restored before the outcome is recorded and
// logged. The entry mode in GS_COORDINATE_ENTRY outlives the call.
GsCoordinateEntry GS_COORDINATE_ENTRY;

namespace {

constexpr std::size_t kPromptLength = 80;

// The fourth button offers the other entry mode.
std::string mode_button() { return GS_COORDINATE_ENTRY.TWO_CLICK ? "ONE CLICK" : "TWO CLICK"; }

}  // namespace

// NUM_COORDINATES works both ways. A positive value on entry asks for just that many points; zero
// or less leaves the count open, up to MAX_COORDINATES, until the user clicks in the prompt area.
// On return it holds the number accepted, but a cancel leaves it as it was, although points
// already taken stay in the coordinate arrays. Cancelling returns kStatusUserEscape.
void GS_INPS_COORDINATES(bool mask_data, bool spy, int xmaxdat, int ymaxdat, int xstrelm,
                         int ystrelm, int xendelm, int yendelm, const float data[],
                         const std::uint8_t mask[], const float xaxis[], const float yaxis[],
                         std::string_view title, std::string_view xlabel,
                         std::string_view ylabel, std::string_view zlabel, float x_low,
                         float y_low, float x_high, float y_high, std::string_view prompt,
                         int num_info, std::span<const std::string> info, bool join,
                         int max_coordinates, int& num_coordinates, float x_coordinates[],
                         float y_coordinates[], int& status) {
  constexpr const char* kPos = "Subroutine GS_INPS_COORDINATES V0.12";
  // Written as a negated "less than", the limit tests refuse equal limits and also NaN.
  if (!gs_accepts(kPos, status,
                  {{!(x_low < x_high), 13},
                   {!(y_low < y_high), 14},
                   {num_info < 1, 17},
                   {num_coordinates > max_coordinates, 5}}))
    return;

  if (IO_DBDB.MACRO_INPUT) {
    // The dialogue layer records and logs the lines it reads.
    GS_UPDATE(status);
    gs_read_macro_coordinates(kPos, max_coordinates, num_coordinates, x_coordinates,
                              y_coordinates, status);
    return;
  }

  // The dialogue leaves one record of its own, not its button choices.
  const bool recording = IO_DBDB.MACRO_RECORDING;
  IO_DBDB.MACRO_RECORDING = false;

  const GsPicture picture{mask_data, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm,
                          data,      mask,    xaxis,   yaxis,   title,   xlabel,  ylabel,
                          zlabel};
  const bool image = picture.image();
  const bool show_spy = spy && image;
  const GsInputLayout layout = gs_input_layout(x_low, y_low, x_high, y_high);
  // With the spy-glass on, the prompt gives up the left part of the area to its view. The click
  // test that ends an open dialogue uses this same edge.
  const float prompt_left = show_spy ? layout.PROMPT.XMIN : x_low;
  // The mode button is the last of the four, so a count of 3 hides it. Without an image clicks are
  // then taken directly, even if an earlier dialogue left TWO_CLICK set.
  const int num_buttons = image ? 4 : 3;
  std::array<std::string, 4> buttons = {"CANCEL", "HELP", "KEYBOARD", mode_button()};
  // The status is a parameter because the cleanup at the end passes its own.
  const auto spyglass = [&](int mode, int& s) {
    if (show_spy) gs_picture_spyglass(picture, mode, x_low, y_low, x_high, y_high, s);
  };
  spyglass(1, status);

  // Fixed here, since every later decision about ending the dialogue depends on how the count was
  // on entry.
  const bool open_count = num_coordinates <= 0;
  std::array<std::string, 2> lines = {io_cut(prompt, kPromptLength),
                                      gs_coordinate_count_line(open_count, num_coordinates)};
  GsRegion region;
  GS_INQ_DDDR(region.XMIN, region.YMIN, region.XMAX, region.YMAX, status);
  const int wanted = open_count ? max_coordinates : num_coordinates;

  int accepted = 0;
  // Does nothing before the first point, as there is no place to stretch the band from.
  const auto band_from_last = [&] {
    if (accepted > 0)
      gs_band_from_point(join, wanted, x_coordinates[accepted - 1],
                         y_coordinates[accepted - 1], status);
  };
  const auto draw_prompt = [&] {
    if (show_spy) {
      // The panel's corners are page positions, so the transformation is switched for this
      // rectangle alone and put back for the drawing in data coordinates.
      OV_UNITYTRANSFORM(true, status);
      GS_LINESTYLE(1, 2.0f, kGsBlue, status);
      GS_FILLSTYLE(1, kGsBlack, status);
      GS_RECTANGLE(x_low, y_low, layout.VIEW.XMAX, y_high, true, true, status);
      OV_UNITYTRANSFORM(false, status);
    }
    GS_PROMPT(open_count, 2, 2, lines, prompt_left, y_low, layout.BUTTONS.XMIN, y_high, status);
    GS_SET_MENULAYOUT(1, 1, 12, 9, status);
    GS_MENU(1, 0, {}, num_buttons, num_buttons, buttons, layout.BUTTONS.XMIN,
            layout.BUTTONS.YMIN, layout.BUTTONS.XMAX, layout.BUTTONS.YMAX, status);
  };

  bool cancelled = false;
  // True at once when no point is wanted, as with an open count and MAX_COORDINATES 0; the loop is
  // then skipped and the result is 0 points.
  bool done = accepted >= wanted;
  // The picture is taken to be on the screen already, so the first pass draws only the prompt and
  // menu. A picture redraw always brings a prompt redraw with it.
  bool redraw_picture = false, redraw_prompt = true;
  while (status == kStatusGood && !done) {
    if (redraw_picture) {
      gs_redraw_picture(picture, join, accepted, x_coordinates, y_coordinates, status);
      redraw_prompt = true;
    }
    if (redraw_prompt) draw_prompt();
    redraw_picture = redraw_prompt = false;

    // Set again on each pass, because the drawing done since the last answer uses other styles.
    GS_FILLSTYLE(1, kGsWhite, status);
    GS_LINESTYLE(1, 1.0f, kGsBlue, status);
    int type = kGsMenuNothing;
    std::string command = "null";
    float x = 0.0f, y = 0.0f;
    gs_answer_choice(num_buttons, num_buttons, buttons, 2, type, command, x, y, status);
    if (status != kStatusGood) break;

    bool added = false;
    if (type == kGsMenuChosen) {
      if (command == "HELP") {
        // Band and spy-glass are taken down while the message is up. The band comes back from the
        // last accepted point, and the next pass redraws the picture with its points.
        OV_SET_RUBBERBAND(kGsWindowWorkstation, 0, 0.0f, 0.0f, status);
        spyglass(0, status);
        GS_MESSAGE(num_info, num_info, info, status);
        band_from_last();
        spyglass(1, status);
        redraw_picture = true;
      } else if (command == "CANCEL") {
        OV_SET_RUBBERBAND(kGsWindowWorkstation, 0, 0.0f, 0.0f, status);
        spyglass(0, status);
        cancelled = true;
        break;
      } else if (command == "KEYBOARD") {
        const std::vector<std::string> help = {"Enter valid floating point number"};
        float kx = 0.0f, ky = 0.0f;
        GS_INPR(false, 0.0f, 0.0f, false, "X-COMPONENT OF COORDINATE TO DEFINE", num_info, info,
                1, help, kx, status);
        GS_INPR(false, 0.0f, 0.0f, false, "Y-COMPONENT OF COORDINATE TO DEFINE", num_info, info,
                1, help, ky, status);
        // Both numbers are read before either is stored, so a failure at the second leaves the
        // count and the arrays alone.
        if (status == kStatusGood) {
          x_coordinates[accepted] = kx;
          y_coordinates[accepted] = ky;
          ++accepted;
          added = true;
        }
        redraw_prompt = true;
      } else if (command == "TWO CLICK" || command == "ONE CLICK") {
        // The button names the mode it leads to: pressing "TWO CLICK" sets the flag, and the
        // button then reads "ONE CLICK".
        GS_COORDINATE_ENTRY.TWO_CLICK = command == "TWO CLICK";
        buttons[3] = mode_button();
        redraw_prompt = true;
      }
    } else if (type == kGsMenuRedraw) {
      redraw_picture = true;
    } else if (type == kGsMenuBeside) {
      // Snapping comes before the region test, so a click that it moves onto an edge counts as
      // inside.
      const float sx = gs_snap_to_edge(x, region.XMIN, region.XMAX);
      const float sy = gs_snap_to_edge(y, region.YMIN, region.YMAX);
      if (region.XMIN <= sx && sx <= region.XMAX && region.YMIN <= sy && sy <= region.YMAX) {
        if (GS_COORDINATE_ENTRY.TWO_CLICK && image) {
          // The two-click view can end without a point, so only a risen count shows that one was
          // added.
          const int before = accepted;
          GS_INP_TWOCLICK(mask_data, spy, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm,
                          data, mask, xaxis, yaxis, title, xlabel, ylabel, zlabel, x_low, y_low,
                          x_high, y_high, prompt, num_info, info, join, sx, sy, max_coordinates,
                          wanted, accepted, x_coordinates, y_coordinates, status);
          // Cancelling the view only cancels the view.
          if (status == kStatusUserEscape) ST_DEF_SYSTEM(status);
          added = accepted > before;
          redraw_prompt = true;
        } else {
          x_coordinates[accepted] = sx;
          y_coordinates[accepted] = sy;
          ++accepted;
          added = true;
        }
        if (added) {
          lines[0] = io_cut(io_trim(gs_coordinate_info_line(sx, sy)), kPromptLength);
          IO_WRITE(lines[0], status);
        }
      } else if (open_count) {
        // The click arrives in data coordinates but the prompt area is given in page units, so it
        // is converted before the test. With a fixed count such a click is ignored.
        const float px = OV_WC2PC(true, x, status);
        const float py = OV_WC2PC(false, y, status);
        if (prompt_left <= px && px <= x_high && y_low <= py && py <= y_high) done = true;
      }
    }

    if (accepted >= wanted) done = true;
    // Common to all three ways of entry: keyboard, one click and two clicks. The new point is at
    // accepted - 1.
    if (added) {
      band_from_last();
      if (join && accepted > 1) {
        gs_join_style(status);
        GS_LINE(x_coordinates[accepted - 2], y_coordinates[accepted - 2],
                x_coordinates[accepted - 1], y_coordinates[accepted - 1], status);
      }
      GS_MARK(x_coordinates[accepted - 1], y_coordinates[accepted - 1], 1.0f, status);
      GS_UPDATE(status);
    }
  }

  if (!cancelled) {
    // Closes the outline: with three points the loop drew 1-2 and 2-3, and this draws 3-1. With
    // two points the line back would only retrace the first.
    if (join && accepted > 2) {
      gs_join_style(status);
      GS_LINE(x_coordinates[accepted - 1], y_coordinates[accepted - 1], x_coordinates[0],
              y_coordinates[0], status);
      GS_UPDATE(status);
    }
    num_coordinates = accepted;
  }

  // Band, recording and spy-glass are put back whatever happened.
  int status2 = kStatusGood;
  // A separate status lets the cleanup go ahead after an error in the loop, and keeps the caller's
  // status as the loop left it.
  OV_SET_RUBBERBAND(kGsWindowWorkstation, 0, 0.0f, 0.0f, status2);
  // Has to come before the dialogue's own record is written below.
  IO_DBDB.MACRO_RECORDING = recording;
  spyglass(0, status2);

  // After an error nothing is recorded or logged, though NUM_COORDINATES already holds the points
  // accepted so far.
  if (status != kStatusGood) return;
  if (cancelled) {
    // Two backslashes: playback cancels the same dialogue.
    gs_record("\\\\", status);
  } else {
    gs_record_coordinates(num_coordinates, x_coordinates, y_coordinates, status);
  }
  if (IO_DBDB.LOG_OPEN) {
    gs_log(" ", status);
    gs_log(io_trim(prompt), status);
    if (cancelled)
      gs_log("<CANCEL>", status);
    else
      gs_log_coordinates("GRAPHICAL INPUT: ", num_coordinates, x_coordinates, y_coordinates,
                         status);
  }
  // Set last, because the recording and logging calls above are given this status and need it
  // still good.
  if (cancelled) status = kStatusUserEscape;
}

void GS_INPS_FCOORDINATES(bool mask_data, bool spy, int xmaxdat, int ymaxdat, int xstrelm,
                          int ystrelm, int xendelm, int yendelm, const float data[],
                          const std::uint8_t mask[], const float xaxis[], const float yaxis[],
                          std::string_view title, std::string_view xlabel,
                          std::string_view ylabel, std::string_view zlabel,
                          std::string_view prompt, int num_info,
                          std::span<const std::string> info, bool join, int max_coordinates,
                          int& num_coordinates, float x_coordinates[], float y_coordinates[],
                          int& status) {
  constexpr const char* kPos = "Subroutine GS_INPS_FCOORDINATES V0.2 ";
  // Only the checks that need no region are made here; the limits of the GUI region are tested by
  // GS_INPS_COORDINATES.
  if (!gs_accepts(kPos, status,
                  {{num_info < 1, 17}, {num_coordinates > max_coordinates, 5}}))
    return;
  GsRegion gui;
  GS_INQ_GUIREGION(gui.XMIN, gui.YMIN, gui.XMAX, gui.YMAX, status);
  GS_INPS_COORDINATES(mask_data, spy, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm,
                      data, mask, xaxis, yaxis, title, xlabel, ylabel, zlabel, gui.XMIN,
                      gui.YMIN, gui.XMAX, gui.YMAX, prompt, num_info, info, join,
                      max_coordinates, num_coordinates, x_coordinates, y_coordinates, status);
}
