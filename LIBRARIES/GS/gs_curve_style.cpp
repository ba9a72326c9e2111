// Curve, key and annotation settings: the blocks, their setters,
// inquirers, defaults, and the routines that set many at once.
#include "gs_curve_style.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "gs_graph_style.h"
#include "internal/gs_setting.h"

// Keeps the curve, key and annotation settings in global blocks that setters, inquirers, default
// routines and bulk routines share. A setter hands gs_set its checks, a function returning a tuple
// of references into a block, and the new values; an inquirer hands gs_inq the same kind of tuple
// with the caller's variables. Values pair with fields by position, so both lists must keep the
// same order. The blocks start out zero, false or empty, and the GS_DEF routines fill them with
// working defaults. The GS_MSET routines overwrite single fields here and in the title, axis and
// grid blocks of the graph styles.
GsItems<GsCurveStyle> GS_CURVESSTYLES;
GsItems<GsCurveMarker> GS_CURVEMARKERS;
GsItems<GsCurveSoftMarker> GS_CURVESOFTMARKERS;
GsItems<GsCurveLine> GS_CURVELINES;
GsItems<GsCurveErrors> GS_CURVEERRORS;
GsKeyOutput GS_KEY_OUTPUT;
GsKeyStyle GS_KEYSTYLE;
std::array<std::string, kGsMaxCurves> GS_KEY_TEXT;
GsAnnotationLabels GS_COM_ALABELS;
std::array<std::string, kGsMaxCurves> GS_ALABELSC;
GsItems<GsLabelStyle> GS_COM_ALABELSTYLES;
GsArrows GS_ARROWCOORDINATES;
GsItems<GsArrowStyle> GS_ARROWSTYLES;
std::array<std::string, kGsMaxAnnotationLines> GS_ATEXTC;
int GS_ATEXT_NUM = 0;
GsAnnotationTextStyle GS_ATEXTSTYLE;

namespace {

// Accepts 1 to 40. Neither slot nor the item operator checks its number, so this test has to come
// before either is used.
bool bad_item(int number) { return number < 1 || number > kGsMaxCurves; }
bool bad_line_type(int type) { return type < 1 || type > 4; }
// Item 1 is element 0; a number of 0 would wrap to a huge index.
std::size_t slot(int number) { return static_cast<std::size_t>(number - 1); }

// Runs SET for every item number 1 to 40.
template <class Set>
void for_items(Set set) {
  for (int i = 1; i <= kGsMaxCurves; ++i) set(i);
}

}  // namespace

void GS_INQ_MAXCURVES(int& maximum, int& status) {
  // The maximum is a constant with no stored field to refer to, hence a tuple by value and an
  // empty list of checks.
  gs_inq(GS_POSITION(GS_INQ_MAXCURVES), status, {}, [] { return std::make_tuple(kGsMaxCurves); },
         maximum);
}

// The block is reached through a lambda, so building the call does not index it with a curve
// number that has not been checked. Since bool, int and float convert silently, a swapped pair of
// arguments would still compile.
void GS_SET_CURVESTYLE(int curve, bool line, bool markers, bool errors, int& status) {
  gs_set(GS_POSITION(GS_SET_CURVESTYLE), status, {{bad_item(curve), 17}},
         [=] { return GS_CURVESSTYLES(curve).fields(); }, line, markers, errors);
}
void GS_INQ_CURVESTYLE(int curve, bool& line, bool& markers, bool& errors, int& status) {
  gs_inq(GS_POSITION(GS_INQ_CURVESTYLE), status, {{bad_item(curve), 17}},
         [=] { return GS_CURVESSTYLES(curve).fields(); }, line, markers, errors);
}

void GS_SET_CURVEMARKERS(int curve, int type, int colour, float size, int& status) {
  // Checks count in the order listed: a bad type together with a size of 0 reports 17, not 21.
  gs_set(GS_POSITION(GS_SET_CURVEMARKERS), status,
         {{bad_item(curve) || colour < 0 || type < 1 || type > 13, 17}, {size <= 0.0f, 21}},
         [=] { return GS_CURVEMARKERS(curve).fields(); }, type, colour, size);
}
void GS_INQ_CURVEMARKERS(int curve, int& type, int& colour, float& size, int& status) {
  gs_inq(GS_POSITION(GS_INQ_CURVEMARKERS), status, {{bad_item(curve), 17}},
         [=] { return GS_CURVEMARKERS(curve).fields(); }, type, colour, size);
}

void GS_SET_CURVESOFTMARKERS(int curve, float line_width, bool fill, int fill_colour,
                             int& status) {
  // The width is held whole; a value beyond the integer range is clamped
  // rather than converted with undefined behaviour.
  const float whole = std::clamp(std::trunc(line_width), -2.0e9f, 2.0e9f);
  // A NaN gets through std::clamp, so it is caught separately and stored as 0. Otherwise 2.7 is
  // stored as 2, -1.5 as -1 and 5e9 as 2000000000.
  gs_set(GS_POSITION(GS_SET_CURVESOFTMARKERS), status, {{bad_item(curve), 17}},
         [=] {
           // The tuple refers to members of the global block, not to locals, so it stays valid
           // after the lambda returns.
           auto& m = GS_CURVESOFTMARKERS(curve);
           return std::tie(m.LINE_WIDTH, m.FILL, m.FILL_COLOUR);
         },
         std::isnan(whole) ? 0 : static_cast<int>(whole), fill, fill_colour);
}
void GS_INQ_CURVESOFTMARKERS(int curve, float& line_width, bool& fill, int& fill_colour,
                             int& status) {
  // The stored width is an int while the caller's is a float, so the value passes through this
  // local.
  int width = 0;
  gs_inq(GS_POSITION(GS_INQ_CURVESOFTMARKERS), status, {{bad_item(curve), 17}},
         [=] {
           auto& m = GS_CURVESOFTMARKERS(curve);
           return std::tie(m.LINE_WIDTH, m.FILL, m.FILL_COLOUR);
         },
         width, fill, fill_colour);
  // On failure the caller's width keeps its old value instead of receiving the local's 0.
  if (status == kStatusGood) line_width = static_cast<float>(width);
}

void GS_SET_CURVELINE(int curve, int line_type, int colour, float line_width, bool closed,
                      int interpolation, int& status) {
  // Interpolation is checked last although it shares code 17: a width of 0 with interpolation 5
  // reports 21.
  gs_set(GS_POSITION(GS_SET_CURVELINE), status,
         {{bad_item(curve) || colour < 0 || bad_line_type(line_type), 17},
          {line_width <= 0.0f, 21},
          {interpolation < 0 || interpolation > 2, 17}},
         [=] { return GS_CURVELINES(curve).fields(); }, line_type, colour, line_width, closed,
         interpolation);
}
void GS_INQ_CURVELINE(int curve, int& line_type, int& colour, float& line_width, bool& closed,
                      int& interpolation, int& status) {
  gs_inq(GS_POSITION(GS_INQ_CURVELINE), status, {{bad_item(curve), 17}},
         [=] { return GS_CURVELINES(curve).fields(); }, line_type, colour, line_width, closed,
         interpolation);
}

void GS_SET_CURVEERRORS(int curve, int box_type, int line_type, int colour, float line_width,
                        int& status) {
  // Box types start at 0 but line types at 1, so the two lower bounds differ.
  gs_set(GS_POSITION(GS_SET_CURVEERRORS), status,
         {{bad_item(curve) || colour < 0 || box_type < 0 || box_type > 2 || bad_line_type(line_type),
           17},
          {line_width <= 0.0f, 21}},
         [=] { return GS_CURVEERRORS(curve).fields(); }, box_type, line_type, colour, line_width);
}
void GS_INQ_CURVEERRORS(int curve, int& box_type, int& line_type, int& colour,
                        float& line_width, int& status) {
  gs_inq(GS_POSITION(GS_INQ_CURVEERRORS), status, {{bad_item(curve), 17}},
         [=] { return GS_CURVEERRORS(curve).fields(); }, box_type, line_type, colour, line_width);
}

void GS_SET_KEY(bool draw, float xmin, float ymin, float xmax, float ymax, bool frame,
                int& status) {
  // The region needs a positive extent even when DRAW is false; equal limits such as 5 and 5 are
  // refused.
  gs_set(GS_POSITION(GS_SET_KEY), status, {{xmin >= xmax, 13}, {ymin >= ymax, 14}},
         [] { return GS_KEY_OUTPUT.fields(); }, draw, xmin, ymin, xmax, ymax, frame);
}
void GS_INQ_KEY(bool& draw, float& xmin, float& ymin, float& xmax, float& ymax, bool& frame,
                int& status) {
  // There is a single key block and no item number, so there is nothing to check.
  gs_inq(GS_POSITION(GS_INQ_KEY), status, {}, [] { return GS_KEY_OUTPUT.fields(); }, draw, xmin,
         ymin, xmax, ymax, frame);
}

void GS_SET_KEYSTYLE(int font, int colour, float height, float width, float spacing,
                     int frame_line_type, float frame_line_width, int frame_colour, int& status) {
  // Both character dimensions must be positive; one at 0 is enough to refuse the whole call.
  gs_set(GS_POSITION(GS_SET_KEYSTYLE), status, {{height <= 0.0f || width <= 0.0f, 21}},
         [] { return GS_KEYSTYLE.fields(); }, font, colour, height, width, spacing,
         frame_line_type, frame_line_width, frame_colour);
}
void GS_INQ_KEYSTYLE(int& font, int& colour, float& height, float& width, float& spacing,
                     int& frame_line_type, float& frame_line_width, int& frame_colour,
                     int& status) {
  gs_inq(GS_POSITION(GS_INQ_KEYSTYLE), status, {}, [] { return GS_KEYSTYLE.fields(); }, font,
         colour, height, width, spacing, frame_line_type, frame_line_width, frame_colour);
}
void GS_INQ_KEYLABEL(int curve, std::string& label, int& status) {
  // A tuple of one string lets the label use the same path as the blocks with several fields.
  gs_inq(GS_POSITION(GS_INQ_KEYLABEL), status, {{bad_item(curve), 17}},
         [=] { return std::tie(GS_KEY_TEXT[slot(curve)]); }, label);
}

void GS_SET_ALABEL(int label, bool data_coordinates, float x, float y, std::string_view text,
                   int number, int& status) {
  // NUMBER is a count and may be 0, while LABEL is an item and may not. The text is cut before it
  // is trimmed, so a cut that ends in blanks is still stored trimmed.
  gs_set(GS_POSITION(GS_SET_ALABEL), status,
         {{number < 0 || number > kGsMaxCurves || bad_item(label), 17}},
         [=] {
           // One call writes three places: the shared count, the position and the text. The count
           // is replaced each time, so setting label 3 with NUMBER 5 leaves 5 labels in use.
           auto& p = GS_COM_ALABELS.LABEL(label);
           return std::tie(GS_COM_ALABELS.NUMBER, p.DATA_COORDINATES, p.X, p.Y,
                           GS_ALABELSC[slot(label)]);
         },
         number, data_coordinates, x, y, io_trim(io_cut(text, kGsLabelLength)));
}
void GS_INQ_ALABEL(int label, bool& data_coordinates, float& x, float& y, std::string& text,
                   int& number, int& status) {
  gs_inq(GS_POSITION(GS_INQ_ALABEL), status, {{bad_item(label), 5}},
         [=] {
           // The count comes last here but first in GS_SET_ALABEL; each tuple follows the
           // arguments of its own call.
           auto& p = GS_COM_ALABELS.LABEL(label);
           return std::tie(p.DATA_COORDINATES, p.X, p.Y, GS_ALABELSC[slot(label)],
                           GS_COM_ALABELS.NUMBER);
         },
         data_coordinates, x, y, text, number);
}
void GS_SET_ALABELSTYLE(int label, int font, int colour, float height, float width,
                        float spacing, float angle, int& status) {
  // The style sits in its own block, so changing it leaves the label's text, position and the
  // count in use alone.
  gs_set(GS_POSITION(GS_SET_ALABELSTYLE), status, {{bad_item(label) || colour < 0, 17}},
         [=] { return GS_COM_ALABELSTYLES(label).fields(); }, font, colour, height, width,
         spacing, angle);
}
void GS_INQ_ALABELSTYLE(int label, int& font, int& colour, float& height, float& width,
                        float& spacing, float& angle, int& status) {
  gs_inq(GS_POSITION(GS_INQ_ALABELSTYLE), status, {{bad_item(label), 17}},
         [=] { return GS_COM_ALABELSTYLES(label).fields(); }, font, colour, height, width,
         spacing, angle);
}

void GS_SET_ARROW(int arrow, bool data_coordinates, float head_x, float head_y, float tail_x,
                  float tail_y, int number, int& status) {
  // ARROW and NUMBER are checked independently: arrow 5 may be filled while NUMBER is 3.
  gs_set(GS_POSITION(GS_SET_ARROW), status,
         {{number < 0 || number > kGsMaxCurves || bad_item(arrow), 17}},
         [=] {
           // The count belongs to the whole set of arrows, so it is taken from the outer block and
           // not from the item.
           auto& a = GS_ARROWCOORDINATES.ARROW(arrow);
           return std::tie(a.DATA_COORDINATES, a.HEAD_X, a.HEAD_Y, a.TAIL_X, a.TAIL_Y,
                           GS_ARROWCOORDINATES.NUMBER);
         },
         data_coordinates, head_x, head_y, tail_x, tail_y, number);
}
void GS_INQ_ARROW(int arrow, bool& data_coordinates, float& head_x, float& head_y,
                  float& tail_x, float& tail_y, int& number, int& status) {
  gs_inq(GS_POSITION(GS_INQ_ARROW), status, {{bad_item(arrow), 17}},
         [=] {
           auto& a = GS_ARROWCOORDINATES.ARROW(arrow);
           return std::tie(a.DATA_COORDINATES, a.HEAD_X, a.HEAD_Y, a.TAIL_X, a.TAIL_Y,
                           GS_ARROWCOORDINATES.NUMBER);
         },
         data_coordinates, head_x, head_y, tail_x, tail_y, number);
}
void GS_SET_ARROWSTYLE(int arrow, int line_type, float line_width, int colour, int head_style,
                       float head_length, float head_width, int head_fill_colour, int& status) {
  // Width comes before colour in this block, the reverse of GS_SET_CURVELINE; keep that in mind
  // when copying a call.
  gs_set(GS_POSITION(GS_SET_ARROWSTYLE), status,
         {{bad_item(arrow) || colour < 0 || bad_line_type(line_type), 17},
          {line_width <= 0.0f, 21}},
         [=] { return GS_ARROWSTYLES(arrow).fields(); }, line_type, line_width, colour,
         head_style, head_length, head_width, head_fill_colour);
}
void GS_INQ_ARROWSTYLE(int arrow, int& line_type, float& line_width, int& colour,
                       int& head_style, float& head_length, float& head_width,
                       int& head_fill_colour, int& status) {
  gs_inq(GS_POSITION(GS_INQ_ARROWSTYLE), status, {{bad_item(arrow), 17}},
         [=] { return GS_ARROWSTYLES(arrow).fields(); }, line_type, line_width, colour,
         head_style, head_length, head_width, head_fill_colour);
}

void GS_SET_ATEXTSTYLE(bool draw, float x, float y, int font, int colour, float height,
                       float width, float spacing, float line_spacing, int& status) {
  // The values follow the order given by fields(), with DRAW first, and not the order in which the
  // members are declared.
  gs_set(GS_POSITION(GS_SET_ATEXTSTYLE), status, {{height <= 0.0f || width <= 0.0f, 21}},
         [] { return GS_ATEXTSTYLE.fields(); }, draw, x, y, font, colour, height, width, spacing,
         line_spacing);
}
void GS_INQ_ATEXTSTYLE(bool& draw, float& x, float& y, int& font, int& colour, float& height,
                       float& width, float& spacing, float& line_spacing, int& status) {
  gs_inq(GS_POSITION(GS_INQ_ATEXTSTYLE), status, {}, [] { return GS_ATEXTSTYLE.fields(); }, draw,
         x, y, font, colour, height, width, spacing, line_spacing);
}
void GS_INQ_ATEXT(int max_lines, int& num_lines, std::span<std::string> lines, int& status) {
  // Refusing counts below 1 also makes the cast of max_lines to an unsigned size valid below.
  if (!gs_accepts(GS_POSITION(GS_INQ_ATEXT), status, {{max_lines < 1, 1}})) return;
  // Reports the full count even when fewer lines are copied, so a caller can tell that its array
  // was too short.
  num_lines = GS_ATEXT_NUM;
  // The smallest of four limits wins: with 10 lines in use, max_lines 4 and room for 6, 4 are
  // copied. A negative count is raised to 0 first, since the cast would turn it into a huge
  // number.
  const std::size_t copy = std::min({static_cast<std::size_t>(std::max(GS_ATEXT_NUM, 0)),
                                     static_cast<std::size_t>(max_lines), lines.size(),
                                     GS_ATEXTC.size()});
  // Elements of LINES beyond the copied ones keep their previous contents.
  std::copy_n(GS_ATEXTC.begin(), copy, lines.begin());
}

void GS_DEF_CURVESTYLES(int& status) {
  // By position these are line on, markers off and errors on, the same for each curve.
  gs_def(GS_POSITION(GS_DEF_CURVESTYLES), status,
         [] { GS_CURVESSTYLES.ITEM.fill({true, false, true}); });
}
void GS_DEF_CURVEMARKERS(int& status) {
  gs_def(GS_POSITION(GS_DEF_CURVEMARKERS), status, [] {
    // Types cycle through 2 to 13 and skip 1: curve 1 gets 2, curve 12 gets 13 and curve 13 gets 2
    // again. Colour and size are 1.
    for_items([](int i) { GS_CURVEMARKERS(i) = {(i - 1) % 12 + 2, 1, 1.0f}; });
  });
}
void GS_DEF_CURVESOFTMARKERS(int& status) {
  // Width 1, not filled, fill colour 2.
  gs_def(GS_POSITION(GS_DEF_CURVESOFTMARKERS), status,
         [] { GS_CURVESOFTMARKERS.ITEM.fill({1, false, 2}); });
}
void GS_DEF_CURVELINES(int& status) {
  // Line type, colour and width 1, not closed, straight segments between the points.
  gs_def(GS_POSITION(GS_DEF_CURVELINES), status,
         [] { GS_CURVELINES.ITEM.fill({1, 1, 1.0f, false, 0}); });
}
void GS_DEF_CURVEERRORS(int& status) {
  gs_def(GS_POSITION(GS_DEF_CURVEERRORS), status, [] {
    // Box types repeat every three curves: 1, 2 and 3 get 0, 1 and 2, and curve 4 returns to 0.
    for_items([](int i) { GS_CURVEERRORS(i) = {(i - 1) % 3, 1, 1, 1.0f}; });
  });
}
void GS_DEF_KEYLABELS(int& status) {
  gs_def(GS_POSITION(GS_DEF_KEYLABELS), status, [] {
    for_items([](int i) {
      char label[16];
      // The number is padded to three places, so curve 7 becomes "Curve", three blanks and 7. That
      // is nine characters, well within the buffer.
      std::snprintf(label, sizeof label, "Curve %3d", i);
      GS_KEY_TEXT[slot(i)] = label;
    });
  });
}
void GS_DEF_ALABELS(int& status) {
  gs_def(GS_POSITION(GS_DEF_ALABELS), status, [] {
    // A count of 0 puts no label in use; positions and texts are cleared as well, so that raising
    // the count later does not bring back old entries.
    GS_COM_ALABELS.NUMBER = 0;
    GS_COM_ALABELS.LABEL.ITEM.fill({true, 0.0f, 0.0f});
    GS_ALABELSC.fill(std::string());
  });
}
void GS_DEF_ALABELSTYLES(int& status) {
  // Font, colour, height and width 1; spacing and angle 0.
  gs_def(GS_POSITION(GS_DEF_ALABELSTYLES), status,
         [] { GS_COM_ALABELSTYLES.ITEM.fill({1, 1, 1.0f, 1.0f, 0.0f, 0.0f}); });
}
void GS_DEF_ARROWS(int& status) {
  gs_def(GS_POSITION(GS_DEF_ARROWS), status, [] {
    // As with the labels, the count and the coordinates are reset together; the styles have their
    // own routine.
    GS_ARROWCOORDINATES.NUMBER = 0;
    GS_ARROWCOORDINATES.ARROW.ITEM.fill({true, 0.0f, 0.0f, 0.0f, 0.0f});
  });
}
void GS_DEF_ARROWSTYLES(int& status) {
  // The fourth value is head style 0, two lines; the final 1 is the head fill colour, which
  // follows the head length and width.
  gs_def(GS_POSITION(GS_DEF_ARROWSTYLES), status,
         [] { GS_ARROWSTYLES.ITEM.fill({1, 1.0f, 1, 0, 1.0f, 1.0f, 1}); });
}
void GS_DEF_ATEXT(int& status) {
  gs_def(GS_POSITION(GS_DEF_ATEXT), status, [] {
    // Clears the texts and the count only; GS_ATEXTSTYLE keeps its position, font and draw flag.
    GS_ATEXTC.fill(std::string());
    GS_ATEXT_NUM = 0;
  });
}

void GS_MSET_FONT(int font, int& status) {
  // Runs through gs_def like the default routines, with the font captured by value.
  gs_def(GS_POSITION(GS_MSET_FONT), status, [=] {
    GS_ATEXTSTYLE.FONT = font;
    GS_KEYSTYLE.FONT = font;
    // The list holds pointers because an initializer list copies its elements; copies of the
    // blocks would take the font and then be lost.
    for (GsTextStyle* text : {&GS_TITLESTYLE, &GS_XLABELSTYLE, &GS_YLABELSTYLE}) text->FONT = font;
    GS_XAXISENUM.FONT = font;
    GS_YAXISENUM.FONT = font;
    for (auto& label : GS_COM_ALABELSTYLES.ITEM) label.FONT = font;
  });
}

void GS_MSET_COLOURS(int colour, int& status) {
  // Only colour fields change; line types, widths, fonts and draw flags stay as they were.
  gs_def(GS_POSITION(GS_MSET_COLOURS), status, [=] {
    GS_ATEXTSTYLE.COLOUR = colour;
    for (GsTextStyle* text : {&GS_TITLESTYLE, &GS_XLABELSTYLE, &GS_YLABELSTYLE})
      text->COLOUR = colour;
    GS_XAXISENUM.COLOUR = colour;
    GS_YAXISENUM.COLOUR = colour;
    GS_KEYSTYLE.COLOUR = colour;
    // The key has separate text and frame colours, and both are set.
    GS_KEYSTYLE.FRAME_COLOUR = colour;
    GS_HAXESSTYLE.COLOUR = colour;
    GS_VAXESSTYLE.COLOUR = colour;
    for (GsLineStyle* grid : {&GS_HCOARSEGRID, &GS_VCOARSEGRID, &GS_HFINEGRID, &GS_VFINEGRID})
      grid->COLOUR = colour;
    // One loop serves these blocks because each holds 40 items. Colours that the curve defaults
    // keep apart, such as fill colour 2 for soft markers, become equal here.
    for_items([=](int i) {
      GS_COM_ALABELSTYLES(i).COLOUR = colour;
      GS_ARROWSTYLES(i).COLOUR = colour;
      GS_ARROWSTYLES(i).HEAD_FILL_COLOUR = colour;
      GS_CURVESOFTMARKERS(i).FILL_COLOUR = colour;
      GS_CURVEERRORS(i).COLOUR = colour;
      GS_CURVEMARKERS(i).COLOUR = colour;
      GS_CURVELINES(i).COLOUR = colour;
    });
  });
}

void GS_MSET_PUBLICATION(int& status) {
  constexpr const char* kPos = GS_POSITION(GS_MSET_PUBLICATION);
  // The direct assignments below do not go through gs_def, so the entry status is tested here
  // before a block is touched.
  if (st_bad_entry(status, kPos)) return;
  // The font has to reach several text blocks, so the work is left to GS_MSET_FONT.
  GS_MSET_FONT(1, status);
  GS_HAXESSTYLE.LINE_WIDTH = 2.0f;
  GS_VAXESSTYLE.LINE_WIDTH = 2.0f;
  GS_KEYSTYLE.FRAME_LINE_WIDTH = 2.0f;
  // Only widths change in these blocks, so colours, line types and interpolation chosen earlier
  // survive.
  for_items([](int i) {
    GS_CURVELINES(i).LINE_WIDTH = 2.0f;
    GS_CURVEERRORS(i).LINE_WIDTH = 2.0f;
    GS_ARROWSTYLES(i).LINE_WIDTH = 2.0f;
    // An integer 2, because this block holds its width whole.
    GS_CURVESOFTMARKERS(i).LINE_WIDTH = 2;
  });
}
