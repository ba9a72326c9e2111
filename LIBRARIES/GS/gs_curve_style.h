// Curve, key and annotation settings: 40 curve slots (line, markers, error
// boxes), the key, 40 annotation labels, 40 arrows, the annotation text,
// and the routines that set many settings at once (font, colours,
// publication quality).
//
// Per-item setters and inquirers take the item number (1 to 40) first; the
// label and arrow setters take the number in use after the fields.  The
// same rule as the graph styles: checks in order, all stored or none.
// Curve c of a graph uses slot ((c - 1) mod 40) + 1.
#pragma once

#include <array>
#include <span>
#include <string>
#include <tuple>

inline constexpr int kGsMaxCurves = 40;
inline constexpr int kGsMaxAnnotationLines = 256;
inline constexpr std::size_t kGsLabelLength = 256;

// One array of 40 items per block, item i at element i - 1.
template <class Item>
struct GsItems {
  std::array<Item, kGsMaxCurves> ITEM{};
  Item& operator()(int number) { return ITEM[static_cast<std::size_t>(number - 1)]; }
};

struct GsCurveStyle {
  bool LINE = false, MARKERS = false, ERRORS = false;
  auto fields() { return std::tie(LINE, MARKERS, ERRORS); }
};
extern GsItems<GsCurveStyle> GS_CURVESSTYLES;

struct GsCurveMarker {
  int TYPE = 0, COLOUR = 0;
  float SIZE = 0.0f;
  auto fields() { return std::tie(TYPE, COLOUR, SIZE); }
};
extern GsItems<GsCurveMarker> GS_CURVEMARKERS;

struct GsCurveSoftMarker {
  int LINE_WIDTH = 0;  // held whole: the setter truncates towards zero
  bool FILL = false;
  int FILL_COLOUR = 0;
};
extern GsItems<GsCurveSoftMarker> GS_CURVESOFTMARKERS;

struct GsCurveLine {
  int LINE_TYPE = 0, COLOUR = 0;
  float LINE_WIDTH = 0.0f;
  bool CLOSED = false;
  int INTERPOLATION = 0;  // 0 straight, 1 cubic spline, 2 piecewise monotonic
  auto fields() { return std::tie(LINE_TYPE, COLOUR, LINE_WIDTH, CLOSED, INTERPOLATION); }
};
extern GsItems<GsCurveLine> GS_CURVELINES;

struct GsCurveErrors {
  int BOX_TYPE = 0;  // 0 cross hair, 1 kite, 2 rectangle
  int LINE_TYPE = 0, COLOUR = 0;
  float LINE_WIDTH = 0.0f;
  auto fields() { return std::tie(BOX_TYPE, LINE_TYPE, COLOUR, LINE_WIDTH); }
};
extern GsItems<GsCurveErrors> GS_CURVEERRORS;

// The key: drawn, region (page coordinates), framed.
struct GsKeyOutput {
  bool DRAW = false;
  float XMIN = 0.0f, YMIN = 0.0f, XMAX = 0.0f, YMAX = 0.0f;
  bool FRAME = false;
  auto fields() { return std::tie(DRAW, XMIN, YMIN, XMAX, YMAX, FRAME); }
};
extern GsKeyOutput GS_KEY_OUTPUT;

struct GsKeyStyle {
  int FONT = 0, COLOUR = 0;
  float HEIGHT = 0.0f, WIDTH = 0.0f, SPACING = 0.0f;
  int FRAME_LINE_TYPE = 0;
  float FRAME_LINE_WIDTH = 0.0f;
  int FRAME_COLOUR = 0;
  auto fields() {
    return std::tie(FONT, COLOUR, HEIGHT, WIDTH, SPACING, FRAME_LINE_TYPE, FRAME_LINE_WIDTH,
                    FRAME_COLOUR);
  }
};
extern GsKeyStyle GS_KEYSTYLE;

// Key labels, one per curve (256 characters, kept trimmed).
extern std::array<std::string, kGsMaxCurves> GS_KEY_TEXT;

// Annotation labels: number in use, and per label its position flag and
// start (data or page coordinates).
struct GsLabelPosition {
  bool DATA_COORDINATES = false;
  float X = 0.0f, Y = 0.0f;
};
struct GsAnnotationLabels {
  int NUMBER = 0;
  GsItems<GsLabelPosition> LABEL;
};
extern GsAnnotationLabels GS_COM_ALABELS;
extern std::array<std::string, kGsMaxCurves> GS_ALABELSC;  // label texts (trimmed)

struct GsLabelStyle {
  int FONT = 0, COLOUR = 0;
  float HEIGHT = 0.0f, WIDTH = 0.0f, SPACING = 0.0f, ANGLE = 0.0f;
  auto fields() { return std::tie(FONT, COLOUR, HEIGHT, WIDTH, SPACING, ANGLE); }
};
extern GsItems<GsLabelStyle> GS_COM_ALABELSTYLES;

struct GsArrowPosition {
  bool DATA_COORDINATES = false;
  float HEAD_X = 0.0f, HEAD_Y = 0.0f, TAIL_X = 0.0f, TAIL_Y = 0.0f;
};
struct GsArrows {
  int NUMBER = 0;
  GsItems<GsArrowPosition> ARROW;
};
extern GsArrows GS_ARROWCOORDINATES;

struct GsArrowStyle {
  int LINE_TYPE = 0;
  float LINE_WIDTH = 0.0f;
  int COLOUR = 0;
  int HEAD_STYLE = 0;  // 0 two lines, 1 filled triangle
  float HEAD_LENGTH = 0.0f, HEAD_WIDTH = 0.0f;
  int HEAD_FILL_COLOUR = 0;
  auto fields() {
    return std::tie(LINE_TYPE, LINE_WIDTH, COLOUR, HEAD_STYLE, HEAD_LENGTH, HEAD_WIDTH,
                    HEAD_FILL_COLOUR);
  }
};
extern GsItems<GsArrowStyle> GS_ARROWSTYLES;

// Annotation text lines and the number in use.
extern std::array<std::string, kGsMaxAnnotationLines> GS_ATEXTC;
extern int GS_ATEXT_NUM;

struct GsAnnotationTextStyle {
  float X = 0.0f, Y = 0.0f;  // start of the first line (page coordinates)
  bool DRAW = false;
  int FONT = 0, COLOUR = 0;
  float HEIGHT = 0.0f, WIDTH = 0.0f, SPACING = 0.0f, LINE_SPACING = 0.0f;
  // Argument order: the draw flag first.
  auto fields() { return std::tie(DRAW, X, Y, FONT, COLOUR, HEIGHT, WIDTH, SPACING, LINE_SPACING); }
};
extern GsAnnotationTextStyle GS_ATEXTSTYLE;

void GS_INQ_MAXCURVES(int& maximum, int& status);

// Curve outside 1 to 40: 140017 (setters and inquirers).
void GS_SET_CURVESTYLE(int curve, bool line, bool markers, bool errors, int& status);
void GS_INQ_CURVESTYLE(int curve, bool& line, bool& markers, bool& errors, int& status);
// Colour below 0 or type outside 1 to 13: 140017; size not above 0 140021.
void GS_SET_CURVEMARKERS(int curve, int type, int colour, float size, int& status);
void GS_INQ_CURVEMARKERS(int curve, int& type, int& colour, float& size, int& status);
// The line width is stored truncated towards zero.
void GS_SET_CURVESOFTMARKERS(int curve, float line_width, bool fill, int fill_colour, int& status);
void GS_INQ_CURVESOFTMARKERS(int curve, float& line_width, bool& fill, int& fill_colour,
                             int& status);
// Colour below 0, line type outside 1 to 4: 140017; width not above 0
// 140021; interpolation outside 0 to 2 140017.
void GS_SET_CURVELINE(int curve, int line_type, int colour, float line_width, bool closed,
                      int interpolation, int& status);
void GS_INQ_CURVELINE(int curve, int& line_type, int& colour, float& line_width, bool& closed,
                      int& interpolation, int& status);
// Colour below 0, box type outside 0 to 2, line type outside 1 to 4:
// 140017; width not above 0 140021.
void GS_SET_CURVEERRORS(int curve, int box_type, int line_type, int colour, float line_width,
                        int& status);
void GS_INQ_CURVEERRORS(int curve, int& box_type, int& line_type, int& colour,
                        float& line_width, int& status);

// X min not below X max 140013, then Y 140014.
void GS_SET_KEY(bool draw, float xmin, float ymin, float xmax, float ymax, bool frame,
                int& status);
void GS_INQ_KEY(bool& draw, float& xmin, float& ymin, float& xmax, float& ymax, bool& frame,
                int& status);
// Height or width not above 0: 140021.
void GS_SET_KEYSTYLE(int font, int colour, float height, float width, float spacing,
                     int frame_line_type, float frame_line_width, int frame_colour, int& status);
void GS_INQ_KEYSTYLE(int& font, int& colour, float& height, float& width, float& spacing,
                     int& frame_line_type, float& frame_line_width, int& frame_colour,
                     int& status);
// The key label of CURVE (trimmed); curve outside 1 to 40 140017.
void GS_INQ_KEYLABEL(int curve, std::string& label, int& status);

// Number in use outside 0 to 40, or label outside 1 to 40: 140017.  The
// text is cut to 256 characters.  Inquirer: label outside 1 to 40 140005.
void GS_SET_ALABEL(int label, bool data_coordinates, float x, float y, std::string_view text,
                   int number, int& status);
void GS_INQ_ALABEL(int label, bool& data_coordinates, float& x, float& y, std::string& text,
                   int& number, int& status);
// Label outside 1 to 40, colour below 0: 140017.
void GS_SET_ALABELSTYLE(int label, int font, int colour, float height, float width,
                        float spacing, float angle, int& status);
void GS_INQ_ALABELSTYLE(int label, int& font, int& colour, float& height, float& width,
                        float& spacing, float& angle, int& status);

// Number in use outside 0 to 40, or arrow outside 1 to 40: 140017.
void GS_SET_ARROW(int arrow, bool data_coordinates, float head_x, float head_y, float tail_x,
                  float tail_y, int number, int& status);
void GS_INQ_ARROW(int arrow, bool& data_coordinates, float& head_x, float& head_y,
                  float& tail_x, float& tail_y, int& number, int& status);
// Arrow outside 1 to 40, colour below 0, line type outside 1 to 4: 140017;
// width not above 0 140021.
void GS_SET_ARROWSTYLE(int arrow, int line_type, float line_width, int colour, int head_style,
                       float head_length, float head_width, int head_fill_colour, int& status);
void GS_INQ_ARROWSTYLE(int arrow, int& line_type, float& line_width, int& colour,
                       int& head_style, float& head_length, float& head_width,
                       int& head_fill_colour, int& status);

// Height or width not above 0: 140021.
void GS_SET_ATEXTSTYLE(bool draw, float x, float y, int font, int colour, float height,
                       float width, float spacing, float line_spacing, int& status);
void GS_INQ_ATEXTSTYLE(bool& draw, float& x, float& y, int& font, int& colour, float& height,
                       float& width, float& spacing, float& line_spacing, int& status);
// NUM_LINES the number in use (also when above MAX_LINES); the first
// min(number, MAX_LINES) lines are copied into LINES (which holds at least
// MAX_LINES texts).  MAX_LINES below 1: 140001.
void GS_INQ_ATEXT(int max_lines, int& num_lines, std::span<std::string> lines, int& status);

void GS_DEF_CURVESTYLES(int& status);
void GS_DEF_CURVEMARKERS(int& status);
void GS_DEF_CURVESOFTMARKERS(int& status);
void GS_DEF_CURVELINES(int& status);
void GS_DEF_CURVEERRORS(int& status);
void GS_DEF_KEYLABELS(int& status);
void GS_DEF_ALABELS(int& status);
void GS_DEF_ALABELSTYLES(int& status);
void GS_DEF_ARROWS(int& status);
void GS_DEF_ARROWSTYLES(int& status);
void GS_DEF_ATEXT(int& status);

// One font for every graph text.
void GS_MSET_FONT(int font, int& status);
// One colour for every line and text of a graph (not the background).
void GS_MSET_COLOURS(int colour, int& status);
// Font 1 and line width 2 for axes, key frame, curves, error boxes, arrows
// and marker lines.
void GS_MSET_PUBLICATION(int& status);
