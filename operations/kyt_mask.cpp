// The MASK menu and the mask editing workers: discs around peaks, polygons,
// bands along arcs and thresholds.

#include "kyt_mask.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "fio.h"
#include "gs.h"
#include "internal/kyt_display_input.h"
#include "internal/kyt_worker_support.h"
#include "io.h"
#include "kyt_arrays.h"
#include "kyt_click.h"
#include "kyt_zoom.h"
#include "kyt_zscale.h"
#include "ma.h"

namespace {

// Edits a byte mask over a 2-D image through a menu loop that hands each command to a worker or to
// mask file input and output. KYT_MASK draws picture and menu as the last command requires, takes
// one choice, runs it, and turns a cancel back into a good status so that the loop continues. The
// clicking workers share one path: click_points collects data coordinates over the masked image, a
// pixel range is derived from them, and the mask bytes passing the worker's own test are written.
// Answers kept at file level outlast a call and serve as the next defaults.
const std::vector<std::string> kItems = {
    "EXIT",           "?",               "CLEAR MASK",     "ZOOM IN",         "UN-ZOOM",
    "FULL UN-ZOOM",   "MASK PEAKS (5)",  "MASK PEAKS (9)", "MASK PEAKS (15)", "MASK PEAKS (27)",
    "MASK POLYGON",   "UN-MASK POLYGON", "UPDATE DISPLAY", "Z-SCALING",       "MASK ARC",
    "THRESHOLD MASK", "LOAD MASK",       "SAVE MASK"};

// One line for each entry of kItems, in the same order. The help command passes the size of kItems
// as the line count for this list, so an item added there needs its line here.
const std::vector<std::string> kHelp = {
    "EXIT: Exit from sub-menu",
    "?: Display list of commands with short description",
    "CLEAR MASK: Un-mask all elements",
    "ZOOM IN: Graphical region definition",
    "UN-ZOOM: Make region displayed bigger",
    "FULL UN-ZOOM: View whole of data image",
    "MASK PEAKS (5): Mask out peaks (Diameter 5 pixels)",
    "MASK PEAKS (9): Mask out peaks (Diameter 9 pixels)",
    "MASK PEAKS (15): Mask out peaks (Diameter 15 pixels)",
    "MASK PEAKS (27): Mask out peaks (Diameter 27 pixels)",
    "MASK POLYGON: Coordinate definition of region to mask off",
    "UN-MASK POLYGON: Coordinate definition of region to un-mask",
    "UPDATE DISPLAY: Redraw image, including masked regions",
    "Z-SCALING: Automatic or user control of intensity display range",
    "MASK ARC: Enter three coordinates plus width to define arc mask",
    "THRESHOLD MASK: Use data values to define masked pixels",
    "LOAD MASK: Input a previously saved mask from a slected file",
    "SAVE MASK: Save current mask to a named output file"};

// The peak discs of the four MASK PEAKS items, by item.
struct PeakItem {
  // Has to match the text in kItems exactly, since the chosen command is compared with it.
  const char* item;
  float radius;
};
// The radii sit between whole pixels so that the discs get the diameters in the item names. For
// 4.55 the squared limit is about 20.7: an offset of 4 (16) is inside and 5 (25) outside, giving 4
// + 1 + 4 = 9 pixels across. Likewise 7.55 admits 7 but not 8, and 13.55 admits 13 but not 14.
constexpr std::array<PeakItem, 4> kPeakItems = {{{"MASK PEAKS (5)", 2.5f},
                                                 {"MASK PEAKS (9)", 4.55f},
                                                 {"MASK PEAKS (15)", 7.55f},
                                                 {"MASK PEAKS (27)", 13.55f}}};

// Size of the click buffers for peaks and polygons. The polygon worker asks for one point fewer to
// keep a place for the closing vertex.
constexpr int kMaxPoints = 200;
constexpr std::uint8_t kMasked = 0xFF;

// Answers kept for the rest of the run.
std::string mask_file = "kytro.msk";
// In pixels, the full width of the band and not its half.
float arc_width = 9.0f;
bool less_than = true;
float threshold_value = 1.0f;

// The picture the points are clicked on: the masked image of the ROI.
struct MaskPicture {
  // The picture borrows the caller's arrays and strings and copies none of them, so it must not
  // outlive the worker call that builds it.
  int xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm;
  const float* x_axis;
  const float* y_axis;
  const float* data;
  const std::uint8_t* mask;
  std::string_view title, xlabel, ylabel, zlabel;
};

// Points clicked over the masked image: WANTED of them (0: an open count of
// up to MAX_POINTS).  Returns the number given; -1 after CANCEL, which
// leaves the status good, and after any other fault.
int click_points(const MaskPicture& p, std::string_view prompt,
                 const std::vector<std::string>& info, bool join, int wanted, int max_points,
                 float* x, float* y, int& status) {
  // Goes in as the wanted count and comes back as the number of points given, which may be smaller
  // than wanted.
  int num = wanted;
  GS_INPS_FCOORDINATES(kyt_mask_drawn(true, p.data, p.mask), false, p.xmaxdat, p.ymaxdat, p.xstrelm,
                       p.ystrelm, p.xendelm, p.yendelm, p.data, p.mask, p.x_axis, p.y_axis, p.title,
                       p.xlabel, p.ylabel, p.zlabel, prompt, static_cast<int>(info.size()), info,
                       join, max_points, num, x, y, status);
  if (status == kStatusUserEscape) {
    ST_DEF_SYSTEM(status);
    return -1;
  }
  return status == kStatusGood ? num : -1;
}

// The pixel coordinate of the data coordinate VALUE on AXIS(1..END).
float pixel_coordinate(int maxdat, int end, const float* axis, float value) {
  float pixel = 0.0f;
  // The conversion has a status of its own, so its outcome does not reach the caller's status. The
  // result is 0 unless the call sets it.
  int status = kStatusGood;
  MA_DC2PIXC(maxdat, end, axis, value, pixel, status);
  return pixel;
}

// INT(VALUE) + 1 for a pixel coordinate, held within the int range.
int pixel_number(double value) {
  // Pixel n covers the coordinates n - 1 to n, so 11.3 becomes 11 + 1 = 12. The clamp comes before
  // the cast because converting a value outside the int range is undefined, and its bounds leave
  // room for the added 1.
  return static_cast<int>(std::clamp(value, -1.0e9, 1.0e9)) + 1;
}

void boxed_prompt(const char* line, int& status) {
  const std::vector<std::string> lines = {line};
  GS_FPROMPT(1, 1, lines, status);
  GS_UPDATE(status);
}

// Angle of (DX, DY) in 0 to 2 pi.
double full_angle(double dy, double dx) {
  // atan2 gives -pi to pi, and negative results are moved up by a full turn: straight down, (0,
  // -1), changes from -pi/2 to 3 pi/2. The arc code relies on this single range when it compares
  // angles.
  const double a = std::atan2(dy, dx);
  return a < 0.0 ? a + 2.0 * std::numbers::pi : a;
}

}  // namespace

void KYT_MASK(bool gui, int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, const float* data,
              const float* x_axis, const float* y_axis, std::string_view title,
              std::string_view xlabel, std::string_view ylabel, std::string_view zlabel,
              float x_pixel_size, float y_pixel_size, int& xstrelm, int& ystrelm, int& xendelm,
              int& yendelm, std::uint8_t* mask, int& status) {
  constexpr const char* kPos = "Subroutine KYT_MASK V0.17";
  if (st_bad_entry(status, kPos)) return;
  if (kyt_roi_refused(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, kPos, status)) return;
  // A changed mask belongs to data of this size from now on.
  const KytMaskChangeRecord record(mask, xmaxdat, ymaxdat, xnumdat, ynumdat);
  // The change record above already exists at this point and lives until KYT_1DMASK returns, so it
  // spans the edits of that menu too.
  if (xstrelm == xendelm || ystrelm == yendelm)
    return KYT_1DMASK(gui, xmaxdat, ymaxdat, xnumdat, ynumdat, data, x_axis, y_axis, title,
                      xlabel, ylabel, zlabel, x_pixel_size, y_pixel_size, xstrelm, ystrelm,
                      xendelm, yendelm, mask, status);

  int format = 0;
  GS_INQ_WINDOWFORMAT(format, status);
  const KytMenuLayout layout{{1, 1, 12, 17}, {0, 4, 12, 17}};
  const int n = static_cast<int>(kItems.size());
  bool update_image = !gui, update_menu = true, go_on = true;
  while (go_on && status == kStatusGood) {
    // Plotting the image always brings the menu with it, whatever the menu flag said.
    if (update_image) {
      GS_MPLOT(record.shown(), xmaxdat, ymaxdat, data, mask, x_axis, y_axis, xstrelm, ystrelm,
               xendelm, yendelm, title, xlabel, ylabel, zlabel, status);
      update_menu = true;
    }
    if (update_menu) kyt_draw_sub_menu(format, layout, {}, kItems, status);
    // Both flags are set before the choice is handled, so a full redraw is the default and a
    // branch touches them only to suppress one. A new command that changes mask or region needs no
    // flag code.
    update_image = update_menu = true;
    const auto [input_type, command, x, y] = kyt_menu_choice(kItems, status);
    // Looked up ahead of the chain so that the four disc items share one branch. The end iterator
    // means the command is not one of them.
    const auto peak = std::find_if(kPeakItems.begin(), kPeakItems.end(),
                                   [&](const PeakItem& p) { return command == p.item; });
    // The order of these tests matters: a bad status, a click beside the menu and an event without
    // a choice are all dealt with first, so the command text is compared only when an item was
    // really chosen.
    if (status != kStatusGood) {
      // Nothing chosen.
    } else if (input_type == kGsMenuBeside) {
      KYT_CLICK(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, x_axis, y_axis, data, title,
                xlabel, ylabel, zlabel, x, y, x_pixel_size, y_pixel_size, update_image,
                update_menu, status);
    } else if (input_type != kGsMenuChosen) {
      // Exposed, or anything else: both again.
    } else if (command == "EXIT") {
      go_on = update_image = update_menu = false;
    } else if (command == "?") {
      GS_MESSAGE(n, n, kHelp, status);
    } else if (command == "CLEAR MASK") {
      // Covers the whole defined data from element 1, not only the region on display, so masked
      // pixels outside a zoomed view are cleared as well.
      MA_L1VALUE(xmaxdat, ymaxdat, 1, 1, xnumdat, ynumdat, false, mask, status);
    } else if (command == "ZOOM IN") {
      KYT_ZOOMIN(xmaxdat, ymaxdat, xnumdat, ynumdat, x_axis, y_axis, data, title, xlabel, ylabel,
                 zlabel, xstrelm, ystrelm, xendelm, yendelm, status);
    } else if (command == "UN-ZOOM") {
      GS_INP_UNZOOM(xnumdat, ynumdat, xstrelm, ystrelm, xendelm, yendelm, status);
    } else if (command == "FULL UN-ZOOM") {
      xstrelm = ystrelm = 1;
      // The full view ends at the defined size and not at the array size, because elements beyond
      // it hold no defined data.
      xendelm = xnumdat;
      yendelm = ynumdat;
    } else if (peak != kPeakItems.end()) {
      KYT_MASKPEAKS(xmaxdat, ymaxdat, x_axis, y_axis, data, xstrelm, ystrelm, xendelm, yendelm,
                    xnumdat, ynumdat, peak->radius, title, xlabel, ylabel, zlabel, mask, status);
    } else if (command == "MASK POLYGON" || command == "UN-MASK POLYGON") {
      // One worker serves both commands; the comparison in the argument list decides whether the
      // polygon sets or clears.
      KYT_MASKPOLYGON(xmaxdat, ymaxdat, x_axis, y_axis, data, xstrelm, ystrelm, xendelm, yendelm,
                      command == "MASK POLYGON", title, xlabel, ylabel, zlabel, mask, status);
    } else if (command == "UPDATE DISPLAY") {
      // Image and menu again.
    } else if (command == "Z-SCALING") {
      KYT_GUI_ZSCALE(record.shown(), xmaxdat, ymaxdat, xnumdat, ynumdat, x_axis, y_axis, data, mask,
                     title, xlabel, ylabel, zlabel, xstrelm, ystrelm, xendelm, yendelm,
                     x_pixel_size, y_pixel_size, false, 0.0f, 0.0f, status);
      // Only the menu is drawn again on the next pass.
      update_image = false;
    } else if (command == "MASK ARC") {
      KYT_MASKARC(xmaxdat, ymaxdat, x_axis, y_axis, data, xstrelm, ystrelm, xendelm, yendelm,
                  title, xlabel, ylabel, zlabel, mask, status);
    } else if (command == "THRESHOLD MASK") {
      KYT_MASKTHRESHOLD(true, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, mask,
                        status);
    } else if (command == "LOAD MASK") {
      int retstat = 0;
      FIO_IN_MASK(gui, xmaxdat, ymaxdat, xnumdat, ynumdat, mask_file, retstat, mask, status);
    } else if (command == "SAVE MASK") {
      int retstat = 0;
      FIO_OUT_MASK(gui, xmaxdat, ymaxdat, xnumdat, ynumdat, mask_file, retstat, mask, status);
    } else {
      // A command that matches no branch changes nothing, so neither picture nor menu is redrawn.
      update_image = update_menu = false;
    }
    // A cancel inside a command ends that command only. Any other bad status stays set and stops
    // the loop at its condition.
    if (status == kStatusUserEscape) ST_DEF_SYSTEM(status);
  }
  if (!gui) boxed_prompt("CONTROL RETURNED TO TERMINAL WINDOW", status);
}

void KYT_MASKPEAKS(int xmaxdat, int ymaxdat, const float* x_axis, const float* y_axis,
                   const float* data, int xstrelm, int ystrelm, int xendelm, int yendelm,
                   int xnumdat, int ynumdat, float radius, std::string_view title,
                   std::string_view xlabel, std::string_view ylabel, std::string_view zlabel,
                   std::uint8_t* mask, int& status) {
  constexpr const char* kPos = "Subroutine KYT_MASKPEAKS V0.7 ";
  if (st_bad_entry(status, kPos)) return;
  if (kyt_roi_refused(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, kPos, status)) return;

  // Half-size of the square searched around each centre; the distance test below cuts the disc out
  // of it. Rounding may make the square larger than the disc: radius 2.5 gives 3, but an offset of
  // 3 has square 9, above the limit 6.25, so the disc still spans 5 pixels.
  const int r = static_cast<int>(std::lround(radius));
  const std::vector<std::string> info = {"Click on coordinates to define centre of",
                                         "circular regions to mask-out. Click in prompt",
                                         "test region to end defining coordinates."};
  std::vector<float> x(kMaxPoints), y(kMaxPoints);
  const MaskPicture picture{xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, x_axis,
                            y_axis,  data,    mask,    title,   xlabel,  ylabel,  zlabel};
  const int num = click_points(picture, "CLICK ON PEAKS TO MASK", info, false, 0, kMaxPoints,
                               x.data(), y.data(), status);
  const double limit = static_cast<double>(radius) * radius;
  // After a cancel num is -1 and the loop does not run, so the mask stays as it was. The discs are
  // written only once all the centres have been collected.
  for (int k = 0; k < num; ++k) {
    // The disc is centred on the whole pixel that contains the click, so the place of the click
    // within that pixel does not alter its shape.
    const int cx = pixel_number(pixel_coordinate(xmaxdat, xendelm, x_axis, x[k]));
    const int cy = pixel_number(pixel_coordinate(ymaxdat, yendelm, y_axis, y[k]));
    // Clipped to the defined data and not to the region on display, so a peak near the edge of a
    // zoomed view is masked beyond that edge too.
    for (int py = std::max(cy - r, 1); py <= std::min(cy + r, ynumdat); ++py)
      for (int px = std::max(cx - r, 1); px <= std::min(cx + r, xnumdat); ++px) {
        const double dx = px - cx, dy = py - cy;
        // Squares are compared, which needs no root, and a pixel exactly at the radius counts as
        // inside. With radius 2.5 the offset (2,1) gives 5 and is masked, while (2,2) gives 8 and
        // is not.
        if (dx * dx + dy * dy <= limit) mask[ma_index(px, py, xmaxdat)] = kMasked;
      }
  }
}

void KYT_MASKPOLYGON(int xmaxdat, int ymaxdat, const float* x_axis, const float* y_axis,
                     const float* data, int xstrelm, int ystrelm, int xendelm, int yendelm,
                     bool mask_value, std::string_view title, std::string_view xlabel,
                     std::string_view ylabel, std::string_view zlabel, std::uint8_t* mask,
                     int& status) {
  constexpr const char* kPos = "Subroutine KYT_MASKPOLYGON V0.9 ";
  if (st_bad_entry(status, kPos)) return;
  if (kyt_roi_refused(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, kPos, status)) return;

  const std::vector<std::string> info = {
      "Click on coordinates to define vertices of", "polygon region. (Clicking just outside the",
      "image region is equivalent to clicking on", "the edge.) Click in the prompt text box to",
      "finish entering vertices."};
  // One place more than the vertices, to close the polygon.
  std::vector<float> x(kMaxPoints), y(kMaxPoints);
  const MaskPicture picture{xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, x_axis,
                            y_axis,  data,    mask,    title,   xlabel,  ylabel,  zlabel};
  const int num = click_points(picture, "ENTER COORDINATES OF MASKED REGION", info, true, 0,
                               kMaxPoints - 1, x.data(), y.data(), status);
  // Stops both a cancel (-1) and a lone point. Two points go on, closed into a line there and
  // back.
  if (num < 2) return;
  boxed_prompt("PLEASE WAIT: CALCULATING POLYGON MASK", status);
  if (status != kStatusGood) return;

  // Repeats the first vertex after the last one, so the polygon test receives num + 1 points. The
  // index is at most 199 because the click input was limited to one less than the buffer size.
  x[static_cast<std::size_t>(num)] = x[0];
  y[static_cast<std::size_t>(num)] = y[0];
  const KytPolygonTest polygon(num + 1, x.data(), y.data());
  // The search stops at num: the unused rest of the buffers is zero and would otherwise stretch
  // the box towards the origin.
  const auto [x_low, x_high] = std::minmax_element(x.begin(), x.begin() + num);
  const auto [y_low, y_high] = std::minmax_element(y.begin(), y.begin() + num);
  int x1 = 1, x2 = 1, y1 = 1, y2 = 1;
  // The extremes of the vertices become a box of pixel numbers, so that only pixels near the
  // polygon go through the costlier distance test.
  GS_CAL_WCTOPIX(xmaxdat, xendelm, x_axis, *x_low, x1, status);
  GS_CAL_WCTOPIX(xmaxdat, xendelm, x_axis, *x_high, x2, status);
  GS_CAL_WCTOPIX(ymaxdat, yendelm, y_axis, *y_low, y1, status);
  GS_CAL_WCTOPIX(ymaxdat, yendelm, y_axis, *y_high, y2, status);
  const std::uint8_t value = mask_value ? kMasked : 0;
  // Vertices and axis values are both data coordinates, so no vertex is converted for the test
  // itself. Pixel numbers count from 1 and the axis arrays from 0, hence the - 1.
  for (int py = y1; py <= y2; ++py)
    for (int px = x1; px <= x2; ++px)
      if (polygon.distance(x_axis[px - 1], y_axis[py - 1]) >= 0.0f)
        mask[ma_index(px, py, xmaxdat)] = value;
}

void KYT_MASKARC(int xmaxdat, int ymaxdat, const float* x_axis, const float* y_axis,
                 const float* data, int xstrelm, int ystrelm, int xendelm, int yendelm,
                 std::string_view title, std::string_view xlabel, std::string_view ylabel,
                 std::string_view zlabel, std::uint8_t* mask, int& status) {
  constexpr const char* kPos = "Subroutine KYT_MASKARC V0.3 ";
  if (st_bad_entry(status, kPos)) return;
  if (kyt_roi_refused(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, kPos, status)) return;

  const std::vector<std::string> info = {"In order to define an arc, three coordinates must",
                                         "be input in the following order: starting point,",
                                         "a point on the arc, and the end point. Note that",
                                         "(This option can be used to define a  straight",
                                         "line !)"};
  std::array<float, 3> x{}, y{};
  const MaskPicture picture{xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, x_axis,
                            y_axis,  data,    mask,    title,   xlabel,  ylabel,  zlabel};
  const int num = click_points(picture, "ENTER ARC THREE COORDINATES (START, MIDDLE, END)", info,
                               true, 3, 3, x.data(), y.data(), status);
  if (num < 0) return;
  if (num < 3) {
    // A played macro may give fewer points than the arc needs.
    IO_WRITE("WARNING: Arc needs three coordinates", status);
    return;
  }
  // The circle is fitted in pixel coordinates, so the arc is round on the pixel grid and its width
  // is a number of pixels whatever the units of the axes.
  std::array<float, 3> px{}, py{};
  for (std::size_t k = 0; k < 3; ++k) {
    px[k] = pixel_coordinate(xmaxdat, xendelm, x_axis, x[k]);
    py[k] = pixel_coordinate(ymaxdat, yendelm, y_axis, y[k]);
  }
  int return_code = 0;
  float xc_f = 0.0f, yc_f = 0.0f, radius_f = 0.0f;
  MA_CAL_CIRCENTRE(px[0], py[0], px[1], py[1], px[2], py[2], return_code, xc_f, yc_f, radius_f,
                   status);
  if (return_code != 0) {
    IO_WRITE("WARNING: Arc centre cannot be calculated", status);
    return;
  }
  float width = arc_width;
  kyt_ask_float(true, true, 0.5f, 100.0f, "WIDTH OF ARC (PIXELS)",
                {"Enter number of pixels for width of masking arc"},
                "Enter integer within given range", width, status);
  if (status == kStatusUserEscape) ST_DEF_SYSTEM(status);
  if (status != kStatusGood) return;
  arc_width = width;

  const double xc = xc_f, yc = yc_f, radius = radius_f;
  double a1 = full_angle(py[0] - yc, px[0] - xc);
  double a3 = full_angle(py[2] - yc, px[2] - xc);
  int turn = 0;
  MA_CLOCKWISE(px[0], py[0], px[1], py[1], px[2], py[2], return_code, turn, status);
  // Start and end are exchanged for one turning sense, so that going from a1 to a3 with growing
  // angle follows the arc through the clicked middle point and not the rest of the circle.
  if (turn == 1) std::swap(a1, a3);
  constexpr double kPi = std::numbers::pi;
  const bool wraps = a1 > a3;
  // A start beyond the end means that the arc passes angle zero. Moving the start back a full turn
  // makes the interval continuous: 350 to 20 degrees becomes -10 to 20.
  if (wraps) a1 -= 2.0 * kPi;

  double x_min = *std::min_element(px.begin(), px.end());
  double x_max = *std::max_element(px.begin(), px.end());
  double y_min = *std::min_element(py.begin(), py.end());
  double y_max = *std::max_element(py.begin(), py.end());
  // The three points alone can miss the outermost part of the arc, so the box is widened wherever
  // the arc passes 0, 90, 180 or 270 degrees. A wrapped arc meets the last three as negative
  // angles: from 80 round to 20 degrees a1 is -280, which is below -270, so the top at 90 degrees
  // is included.
  if (a1 <= 0.0 && a3 >= 0.0) x_max = std::max(x_max, xc + radius);
  if ((a1 <= kPi / 2 && a3 >= kPi / 2) || (wraps && a1 <= -1.5 * kPi))
    y_max = std::max(y_max, yc + radius);
  if ((a1 <= kPi && a3 >= kPi) || (wraps && a1 <= -kPi)) x_min = std::min(x_min, xc - radius);
  if ((a1 <= 1.5 * kPi && a3 >= 1.5 * kPi) || (wraps && a1 <= -kPi / 2))
    y_min = std::min(y_min, yc - radius);

  const double half = width * 0.5;
  // Half the band width is added around the arc's box before the limits are cut to the region on
  // display. An x_max of 40.2 with a half width of 4.5 gives 44.7 and so pixel 45.
  const int x1 = std::max(pixel_number(x_min - half), xstrelm);
  const int x2 = std::min(pixel_number(x_max + half), xendelm);
  const int y1 = std::max(pixel_number(y_min - half), ystrelm);
  const int y2 = std::min(pixel_number(y_max + half), yendelm);
  // A band wider than the circle covers its centre too.
  const double inner = std::max(0.0, radius - half), outer = radius + half;
  for (int iy = y1; iy <= y2; ++iy)
    for (int ix = x1; ix <= x2; ++ix) {
      // Takes the centre of the pixel, half a pixel below its number, to match the coordinates in
      // which the circle was fitted.
      const double dx = ix - 0.5 - xc, dy = iy - 0.5 - yc;
      const double d2 = dx * dx + dy * dy;
      // The distance test comes first because it is cheap and spares most pixels outside the band
      // the arc tangent.
      if (d2 < inner * inner || d2 > outer * outer) continue;
      const double t = full_angle(dy, dx);
      // Angles of pixels run from 0 to 2 pi, while a wrapped arc starts below zero, so its first
      // part is tested a full turn lower. For the arc from -10 to 20 degrees a pixel at 355 is
      // tested as -5 and accepted.
      if ((a1 <= t && t <= a3) || (wraps && a1 <= t - 2.0 * kPi && t - 2.0 * kPi <= a3))
        mask[ma_index(ix, iy, xmaxdat)] = kMasked;
    }
}

void KYT_MASKTHRESHOLD(bool gui, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                       int xendelm, int yendelm, const float* data, std::uint8_t* mask,
                       int& status) {
  constexpr const char* kPos = "Subroutine KYT_MASKTHRESHOLD V0.2 ";
  if (st_bad_entry(status, kPos)) return;
  if (kyt_roi_refused(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, kPos, status)) return;

  IO_WRITE("INFO: This option allows masked-off elements with the ROI to be defined", status);
  IO_WRITE("      by a threshold operation. First the type of threshold operation", status);
  IO_WRITE("      (greater than or less than) is set, then the threshold level.", status);
  IO_WRITE("      The elements whose values conform with the threshold test are", status);
  IO_WRITE("      masked off; the others keep their previous mask state.", status);
  if (!gui) {
    IO_WRITE(" ", status);
    IO_WRITE("WARNING: This option used to also \"un-mask\" elements; this behaviour", status);
    IO_WRITE("         has been changed so now elements are only masked or left", status);
    IO_WRITE("         in their previous state. To un-mask elements, use \"CLEAR", status);
    IO_WRITE("         MASK\" before this command.", status);
    IO_WRITE(" ", status);
  }
  // Works on a copy, so a cancelled prompt leaves the remembered answer alone. The status of the
  // cancel is returned as it is, and KYT_MASK makes it good again.
  bool less = less_than;
  kyt_ask_yes_no(gui, "LESS THAN COMPARISON",
                 {"\"YES\" if mask elements are to be selected by a lesser than comparison",
                  "(exclusive),",
                  "\"NO\" if mask elements are to be selected by a greater than comparison",
                  "(exclusive)"},
                 "Enter \"YES\" or \"NO\"", less, status);
  if (status != kStatusGood) return;
  // Stored before the second prompt, so the comparison is remembered even when the threshold is
  // then cancelled.
  less_than = less;
  float level = threshold_value;
  kyt_ask_float(gui, false, 0.0f, 0.0f, "DECISION THRESHOLD DATA VALUE",
                {"Input pixel data value for threshold decision"}, "Enter real number", level,
                status);
  if (status != kStatusGood) return;
  threshold_value = level;
  if (gui) boxed_prompt("CALCULATING MASK: PLEASE WAIT", status);

  for (int y = ystrelm; y <= yendelm; ++y)
    for (int x = xstrelm; x <= xendelm; ++x) {
      // Data and mask have the same layout, so one index serves both.
      const std::size_t i = ma_index(x, y, xmaxdat);
      // Both comparisons are strict: with level 1.0 and less-than, 0.9 is masked and 1.0 is not. A
      // NaN fails either test and keeps its state. As nothing is cleared here, runs add up: below
      // 10 and then above 100 leaves 10 to 100 as it was.
      if (less ? data[i] < level : data[i] > level) mask[i] = kMasked;
    }
}
