// Title, axis labels, annotation text, key, arrows and annotation labels.
#include "gs_annotation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "gs_axes.h"
#include "gs_axis_enum.h"
#include "gs_curve_style.h"
#include "gs_graph_style.h"
#include "gs_shapes.h"
#include "gs_xygraph.h"
#include "internal/gs_setting.h"
#include "internal/gs_widget.h"
#include "io.h"
#include "ov.h"

namespace {

constexpr float kTitleHeight = 0.02f;
constexpr float kLabelHeight = 0.0166667f;
constexpr float kAnnotationLabelHeight = 0.01f;
constexpr std::size_t kDrawnLabelLength = 132;

// Turning page units into world units means dividing by these factors, so a scale of zero is
// replaced by 1 before a caller can divide by it.
void scaling(float& xscale, float& yscale, int& status) {
  OV_INQ_SCALING(xscale, yscale, status);
  if (xscale == 0.0f) xscale = 1.0f;
  if (yscale == 0.0f) yscale = 1.0f;
}

bool blank(std::string_view text) { return io_trim(text).empty(); }

// The standard-output line of a height factor not above 0.
void report_height(const char* routine, float factor) {
  // snprintf cuts the line to 95 characters plus the terminator, so a long routine name cannot
  // overrun the buffer.
  char line[96];
  std::snprintf(line, sizeof line, "ERROR: %s: char_height = %10.3f", routine,
                static_cast<double>(factor));
  io_console_line(line);
}

enum class GraphText { kTitle, kXLabel, kYLabel };

// The gap, in page units, between the drawn data display region's left
// edge and the Y label: left of the axis numbers, however wide they are.
float y_label_gap(const GsGraphLayout& gaps, int& status) {
  // The wider of two gaps wins: the configured one, or the room taken by the numbers plus 0.01.
  // With Y_LABEL_GAP 0.05, Y_ENUM_GAP 0.01 and numbers 0.06 wide the result is max(0.05, 0.08) =
  // 0.08. A number width of 0 leaves the configured gap.
  const float numbers = gs_y_axis_numbers_width(status);
  return std::max(gaps.Y_LABEL_GAP, numbers > 0.0f ? gaps.Y_ENUM_GAP + numbers + 0.01f : 0.0f);
}

// The least room, in page units, kept between a Y label and the page's
// left edge.
constexpr float kPageEdgeRoom = 0.005f;

// Title and labels: one text placed round the drawn data display region.
void graph_text(GraphText which, std::string_view text, const char* routine,
                std::string_view position, int& status) {
  if (st_bad_entry(status, position)) return;
  if (blank(text)) return;
  GsRegion r;
  GsGraphLayout gaps;
  GsTextStyle style;
  float xscale = 1.0f, yscale = 1.0f;
  GS_INQ_DDDR(r.XMIN, r.YMIN, r.XMAX, r.YMAX, status);
  GS_INQ_GRAPHLAYOUT(gaps.Y_ENUM_GAP, gaps.X_ENUM_GAP, gaps.Y_LABEL_GAP, gaps.X_LABEL_GAP,
                     gaps.TITLE_GAP, status);
  scaling(xscale, yscale, status);
  // The six names are references into style in the order its fields are declared, so the inquiries
  // below fill style through them. Reordering the fields of GsTextStyle would silently swap values
  // of the same type here.
  auto& [drawn, font, colour, height, width, spacing] = style;
  switch (which) {
    case GraphText::kTitle:
      GS_INQ_TITLESTYLE(drawn, font, colour, height, width, spacing, status);
      break;
    case GraphText::kXLabel:
      GS_INQ_XLABELSTYLE(drawn, font, colour, height, width, spacing, status);
      break;
    case GraphText::kYLabel:
      GS_INQ_YLABELSTYLE(drawn, font, colour, height, width, spacing, status);
      break;
  }
  if (status != kStatusGood) return;
  // The height is tested before the drawn flag, so a factor of 0 or less is reported even for a
  // text that is switched off.
  if (height <= 0.0f) return report_height(routine, height);
  if (!drawn) return;

  const float page_height = height * (which == GraphText::kTitle ? kTitleHeight : kLabelHeight);
  // The height is fixed on the page, while the text style wants world units. Dividing by yscale
  // keeps the printed size the same for any data window.
  const float world_height = page_height / yscale;
  const float x_centre = (r.XMIN + r.XMAX) / 2.0f, y_centre = (r.YMIN + r.YMAX) / 2.0f;
  const std::string trimmed = io_trim(text);
  switch (which) {
    case GraphText::kTitle:
      // The pair before status is the up direction of the letters: (0, 1) is upright text, and
      // (-1, 0), used below for the Y label, turns it to read upwards.
      GS_TEXTSTYLE(font, colour, world_height, width, spacing, 1.0f, 2, 4, 0.0f, 1.0f, status);
      OV_TEXT(x_centre, r.YMAX + gaps.TITLE_GAP / yscale, trimmed, status);
      break;
    case GraphText::kXLabel:
      GS_TEXTSTYLE(font, colour, world_height, width, spacing, 1.0f, 2, 4, 0.0f, 1.0f, status);
      OV_TEXT(x_centre, r.YMIN - gaps.X_LABEL_GAP / yscale, trimmed, status);
      break;
    case GraphText::kYLabel: {
      int orientation = 2;
      GS_INQ_YLABELORIENTATION(orientation, status);
      // The gap is a distance along X, so it is divided by xscale, unlike the title and X label
      // gaps, which go by yscale. A horizontal label ends at this x and grows away from the
      // region.
      const float x = r.XMIN - y_label_gap(gaps, status) / xscale;
      if (orientation == 1)  // reading upwards
        GS_TEXTSTYLE(font, colour, world_height, width, spacing, 1.0f, 2, 4, -1.0f, 0.0f,
                     status);
      else  // 2, 0 and any other value: horizontal, ending at the gap
        GS_TEXTSTYLE(font, colour, world_height, width, spacing, 1.0f, 3, 3, 0.0f, 1.0f,
                     status);
      OV_TEXT(x, y_centre, trimmed, status);
      // Later text is not rotated.
      GS_TEXTSTYLE(font, colour, world_height, width, spacing, 1.0f, 3, 3, 0.0f, 1.0f, status);
      break;
    }
  }
}

}  // namespace

void GS_TITLE(std::string_view title, int& status) {
  // The routine name appears in the height message, while the position belongs to the entry check
  // on status.
  graph_text(GraphText::kTitle, title, "GS_TITLE", GS_POSITION(GS_TITLE), status);
}

void GS_XLABEL(std::string_view xlabel, int& status) {
  graph_text(GraphText::kXLabel, xlabel, "GS_XLABEL", GS_POSITION(GS_XLABEL), status);
}

void GS_YLABEL(std::string_view ylabel, int& status) {
  graph_text(GraphText::kYLabel, ylabel, "GS_YLABEL", GS_POSITION(GS_YLABEL), status);
}

// The result is the larger of two reaches: that of the axis numbers and that of the label beyond
// its gap. With Y_ENUM_GAP 0.01, numbers 0.06 wide, Y_LABEL_GAP 0.05 and an upward label of height
// factor 1, the numbers reach 0.07 and the label 0.08 + 0.0167 = 0.0967, which is returned. A bad
// status gives 0.
float gs_y_label_reach(std::string_view ylabel, int& status) {
  if (status != kStatusGood) return 0.0f;
  GsGraphLayout gaps;
  GS_INQ_GRAPHLAYOUT(gaps.Y_ENUM_GAP, gaps.X_ENUM_GAP, gaps.Y_LABEL_GAP, gaps.X_LABEL_GAP,
                     gaps.TITLE_GAP, status);
  const float numbers = gs_y_axis_numbers_width(status);
  const float numbers_reach = numbers > 0.0f ? gaps.Y_ENUM_GAP + numbers : 0.0f;
  GsTextStyle style;
  auto& [drawn, font, colour, height, width, spacing] = style;
  GS_INQ_YLABELSTYLE(drawn, font, colour, height, width, spacing, status);
  int orientation = 2;
  GS_INQ_YLABELORIENTATION(orientation, status);
  if (status != kStatusGood) return 0.0f;
  // A label that would not be drawn takes no room, but the axis numbers still do. The tests match
  // those in graph_text and must stay in step with them.
  if (blank(ylabel) || !drawn || height <= 0.0f) return numbers_reach;
  const float page_height = height * kLabelHeight;
  // Reading upwards the text's height lies left of its base line; written
  // across, its whole width.
  float across = page_height;
  if (orientation != 1) {
    float xscale = 1.0f, yscale = 1.0f;
    scaling(xscale, yscale, status);
    // The width is measured with the style current at the time, so the style graph_text uses for a
    // horizontal label is set first. It stays set on return, so later text must set its own.
    GS_TEXTSTYLE(font, colour, page_height / yscale, width, spacing, 1.0f, 3, 3, 0.0f, 1.0f,
                 status);
    const std::string trimmed = io_trim(ylabel);
    OV_INQ_TEXTWIDTH(SLEN(trimmed), trimmed, across, status);
  }
  const float reach = y_label_gap(gaps, status) + across;
  return status == kStatusGood ? std::max(reach, numbers_reach) : 0.0f;
}

// Works in two passes: the viewport is set from the page as given, the Y texts are measured under
// it, and the left edge is then moved if they need more room. GS_DDDR must already hold the
// picture's region, because ticks and text placement are taken from it. The page is a copy, so the
// caller's region is not altered.
void gs_set_graph_page(GsRegion page, std::string_view ylabel,
                       const std::function<GsRegion(const GsRegion&)>& shape, int& status) {
  if (status != kStatusGood) return;
  // An empty function object leaves the page as it is.
  const auto shaped = [&](const GsRegion& p) { return shape ? shape(p) : p; };
  GsRegion drawn = shaped(page);
  // The texts are measured under the transformation they are drawn with.
  OV_VIEWPORT(drawn.XMIN, drawn.YMIN, drawn.XMAX, drawn.YMAX, status);
  const GsRegion r = GS_DDDR;
  // Ticks come before the measurement, because the width of the axis numbers depends on the tick
  // values. A logarithmic Y axis, or a region without height, is passed over.
  if (GS_AXESLOGLIN.B && r.YMIN < r.YMAX) gs_axis_ticks(false, r.YMIN, r.YMAX, status);
  const float needed = gs_y_label_reach(ylabel, status) + kPageEdgeRoom;
  // The distance needed is measured from the page's left edge at 0, so it compares directly with
  // the region's XMIN. For a page from 0.05 to 0.95, a need of 0.12 moves the edge to 0.12, while
  // a need of 0.7 stops at the middle, 0.5. The outer max keeps the edge from moving left.
  if (status == kStatusGood && drawn.XMIN < needed) {
    // The region gives up room at its left, never more than half its width.
    page.XMIN = std::max(page.XMIN, std::min(needed, (page.XMIN + page.XMAX) / 2.0f));
    // The shape is applied afresh to the narrowed page, not to the earlier result, so its
    // proportions hold for the final region.
    drawn = shaped(page);
  }
  GS_SET_DGPP(drawn.XMIN, drawn.YMIN, drawn.XMAX, drawn.YMAX, status);
  OV_VIEWPORT(drawn.XMIN, drawn.YMIN, drawn.XMAX, drawn.YMAX, status);
}

void GS_ATEXT(int& status) {
  if (st_bad_entry(status, GS_POSITION(GS_ATEXT))) return;
  std::vector<std::string> lines(kGsMaxAnnotationLines);
  int num_lines = 0;
  GS_INQ_ATEXT(kGsMaxAnnotationLines, num_lines, lines, status);
  bool draw = false;
  float x = 0.0f, y = 0.0f, height = 0.0f, width = 0.0f, spacing = 0.0f, line_spacing = 0.0f;
  int font = 0, colour = 0;
  GS_INQ_ATEXTSTYLE(draw, x, y, font, colour, height, width, spacing, line_spacing, status);
  if (status != kStatusGood || num_lines <= 0 || !draw) return;
  float xscale = 1.0f, yscale = 1.0f;
  scaling(xscale, yscale, status);
  // The stored position is in page units, while OV_TEXT takes world coordinates.
  const float x_world = OV_PC2WC(true, x, status);
  const float y_world = OV_PC2WC(false, y, status);
  const float world_height = height * kLabelHeight / yscale;
  GS_TEXTSTYLE(font, colour, world_height, width, spacing, 1.0f, 1, 1, 0.0f, 1.0f, status);
  // The count is held to the size of the vector, so the index below stays inside it.
  const int count = std::min(num_lines, kGsMaxAnnotationLines);
  for (int i = 0; i < count && status == kStatusGood; ++i) {
    const std::string& line = lines[static_cast<std::size_t>(i)];
    // A blank line draws nothing but keeps its row, since the offset comes from the index. With
    // line_spacing 1.5 and a world height of 0.2, the third line lies 0.6 below the first whether
    // or not the second is blank.
    if (blank(line)) continue;
    OV_TEXT(x_world, y_world - line_spacing * world_height * static_cast<float>(i), line,
            status);
  }
}

void GS_KEY(int num_curves, int& status) {
  if (st_bad_entry(status, GS_POSITION(GS_KEY))) return;
  bool draw = false, frame = false;
  GsRegion key;
  GS_INQ_KEY(draw, key.XMIN, key.YMIN, key.XMAX, key.YMAX, frame, status);
  // A curve count of 0 or less must end here, as the band height below is divided by it.
  if (status != kStatusGood || !draw || num_curves <= 0) return;
  GsKeyStyle style;
  GS_INQ_KEYSTYLE(style.FONT, style.COLOUR, style.HEIGHT, style.WIDTH, style.SPACING,
                  style.FRAME_LINE_TYPE, style.FRAME_LINE_WIDTH, style.FRAME_COLOUR, status);
  // The key is drawn under the page transformation, so the graph's own region and page are read
  // before gs_page_transform replaces them. A failure up to this point returns with nothing to
  // restore.
  GsRegion kept_region, kept_page;
  GS_INQ_DDR(kept_region.XMIN, kept_region.YMIN, kept_region.XMAX, kept_region.YMAX, status);
  GS_INQ_DGPP(kept_page.XMIN, kept_page.YMIN, kept_page.XMAX, kept_page.YMAX, status);
  if (status != kStatusGood) return;
  gs_page_transform(status);

  const float w = key.XMAX - key.XMIN, h = key.YMAX - key.YMIN;
  // Ten per cent of the height stays free at top and bottom. For a key from 0.5 to 0.9 with four
  // curves the band is 0.08 and the first starts at 0.86. Curve 2 then spans 0.78 to 0.70, with
  // its sample points at 0.76, 0.74 and 0.72.
  const float band = 0.8f * h / static_cast<float>(num_curves);
  const float top = key.YMAX - 0.1f * h;
  auto band_top = [&](int c) { return top - static_cast<float>(c - 1) * band; };
  const float sample_x[3] = {key.XMIN + 0.1f * w, key.XMIN + 0.2f * w, key.XMIN + 0.3f * w};
  const float x_err[3] = {0.04f * w, 0.04f * w, 0.04f * w};
  const float y_err[3] = {0.04f * h, 0.04f * h, 0.04f * h};
  for (int c = 1; c <= num_curves && status == kStatusGood; ++c) {
    const float t = band_top(c);
    const float sample_y[3] = {t - band / 4.0f, t - band / 2.0f, t - 3.0f * band / 4.0f};
    GS_XYCURVE(3, 1, 3, sample_x, sample_y, x_err, x_err, y_err, y_err,
               (c - 1) % kGsMaxCurves + 1, status);
  }
  if (frame) {
    // The frame needs its own line style, as the samples before it were drawn in the styles of
    // their curves.
    GS_LINESTYLE(style.FRAME_LINE_TYPE, style.FRAME_LINE_WIDTH, style.FRAME_COLOUR, status);
    GS_RECTANGLE(key.XMIN, key.YMIN, key.XMAX, key.YMAX, true, false, status);
  }
  float xscale = 1.0f, yscale = 1.0f;
  // Asked for after the change to the page transformation, so the label height fits the scale the
  // key is drawn with, not that of the graph.
  scaling(xscale, yscale, status);
  GS_TEXTSTYLE(style.FONT, style.COLOUR, style.HEIGHT * kLabelHeight / yscale, style.WIDTH,
               style.SPACING, 1.0f, 1, 3, 0.0f, 1.0f, status);
  for (int c = 1; c <= num_curves && status == kStatusGood; ++c) {
    std::string label;
    GS_INQ_KEYLABEL((c - 1) % kGsMaxCurves + 1, label, status);
    if (blank(label)) continue;
    OV_TEXT(key.XMIN + 0.4f * w, band_top(c) - band / 2.0f, io_cut(label, kDrawnLabelLength),
            status);
  }

  // The graph's transformation back, even after a fault.
  int local = kStatusGood;
  GS_SET_DDR(kept_region.XMIN, kept_region.YMIN, kept_region.XMAX, kept_region.YMAX, local);
  OV_DATAWINDOW(kept_region.XMIN, kept_region.YMIN, kept_region.XMAX, kept_region.YMAX, local);
  OV_VIEWPORT(kept_page.XMIN, kept_page.YMIN, kept_page.XMAX, kept_page.YMAX, local);
}

void GS_ARROW(float x1, float y1, float x2, float y2, int head_type, float head_length,
              float head_width, int& status) {
  if (!gs_accepts(GS_POSITION(GS_ARROW), status, {{head_type != 0 && head_type != 1, 17}}))
    return;
  const float shaft_x[2] = {x1, x2}, shaft_y[2] = {y1, y2};
  // The head is worked out in page units, so its shape does not depend on the two axis scales,
  // which can differ widely.
  const float hx = OV_WC2PC(true, x1, status), hy = OV_WC2PC(false, y1, status);
  const float tx = OV_WC2PC(true, x2, status), ty = OV_WC2PC(false, y2, status);
  // The shaft is drawn before the length test, which is why an arrow without direction still shows
  // it.
  OV_POLYLINE(2, shaft_x, shaft_y, status);
  const float dx = hx - tx, dy = hy - ty;
  const float length = std::sqrt(dx * dx + dy * dy);
  // Ends on one page point give no direction for a head.
  if (!(length > 0.0f) || !std::isfinite(length)) return;
  // (ux, uy) points from tail to head and (nx, ny) is at right angles to it. For a page head (0.5,
  // 0.5), tail (0.3, 0.5), head_length 2 and head_width 1, u is (1, 0) and n is (0, 1). The back
  // corners are then (0.48, 0.505) and (0.48, 0.495).
  const float ux = dx / length, uy = dy / length;
  const float nx = -uy, ny = ux;
  const float back = 0.01f * head_length, half = 0.005f * head_width;
  const float b1x = hx - back * ux + half * nx, b1y = hy - back * uy + half * ny;
  const float b2x = hx - back * ux - half * nx, b2y = hy - back * uy - half * ny;
  // The tip uses the given x1 and y1 without a trip through page units, so it meets the end of the
  // shaft exactly. It stands between the back corners, so the open head is one line through three
  // points; the fourth element is not drawn.
  const float px[4] = {OV_PC2WC(true, b1x, status), x1, OV_PC2WC(true, b2x, status), 0.0f};
  const float py[4] = {OV_PC2WC(false, b1y, status), y1, OV_PC2WC(false, b2y, status), 0.0f};
  if (head_type == 0) {
    OV_POLYLINE(3, px, py, status);
    return;
  }
  // The first corner is repeated to close the outline, which is drawn over the fill in the current
  // line style.
  const float ox[4] = {px[0], px[1], px[2], px[0]}, oy[4] = {py[0], py[1], py[2], py[0]};
  OV_FILLAREA(3, px, py, status);
  OV_POLYLINE(4, ox, oy, status);
}

void GS_ARROWS(int& status) {
  if (st_bad_entry(status, GS_POSITION(GS_ARROWS))) return;
  int number = GS_ARROWCOORDINATES.NUMBER;
  for (int i = 1; i <= number && status == kStatusGood; ++i) {
    bool data = false;
    float hx = 0.0f, hy = 0.0f, tx = 0.0f, ty = 0.0f;
    GS_INQ_ARROW(i, data, hx, hy, tx, ty, number, status);
    // Equal ends are compared exactly, in the units they are stored in, before any conversion.
    // After a fault the continue leads back to the loop condition, which ends the loop.
    if (status != kStatusGood || (hx == tx && hy == ty)) continue;
    int line_type = 0, colour = 0, head = 0, fill_colour = 0;
    float width = 0.0f, head_length = 0.0f, head_width = 0.0f;
    GS_INQ_ARROWSTYLE(i, line_type, width, colour, head, head_length, head_width, fill_colour,
                      status);
    GS_LINESTYLE(line_type, width, colour, status);
    GS_FILLSTYLE(1, fill_colour, status);
    // Arrows not given in data coordinates are stored in page units, while GS_ARROW expects world
    // coordinates.
    if (!data) {
      hx = OV_PC2WC(true, hx, status);
      hy = OV_PC2WC(false, hy, status);
      tx = OV_PC2WC(true, tx, status);
      ty = OV_PC2WC(false, ty, status);
    }
    GS_ARROW(hx, hy, tx, ty, head, head_length, head_width, status);
  }
}

void GS_ALABELS(int& status) {
  if (st_bad_entry(status, GS_POSITION(GS_ALABELS))) return;
  float xscale = 1.0f, yscale = 1.0f;
  scaling(xscale, yscale, status);
  int number = GS_COM_ALABELS.NUMBER;
  for (int i = 1; i <= number && status == kStatusGood; ++i) {
    bool data = false;
    float x = 0.0f, y = 0.0f;
    std::string text;
    GS_INQ_ALABEL(i, data, x, y, text, number, status);
    int font = 0, colour = 0;
    float height = 0.0f, width = 0.0f, spacing = 0.0f, angle = 0.0f;
    GS_INQ_ALABELSTYLE(i, font, colour, height, width, spacing, angle, status);
    if (status != kStatusGood || blank(text)) continue;
    // The angle is in radians, counted anticlockwise, and becomes the up direction of the letters:
    // 0 gives (0, 1), upright text, and a quarter turn gives (-1, 0), text reading upwards.
    GS_TEXTSTYLE(font, colour, height * kAnnotationLabelHeight / yscale, width, spacing, 1.0f,
                 1, 4, -std::sin(angle), std::cos(angle), status);
    if (!data) {
      x = OV_PC2WC(true, x, status);
      y = OV_PC2WC(false, y, status);
    }
    OV_TEXT(x, y, io_cut(text, kDrawnLabelLength), status);
  }
}
