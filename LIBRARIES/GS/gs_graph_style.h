// Graph style settings: where a graph sits on the page, the data region it
// shows, linear or logarithmic data and axes, axes, ticks, axis numbers,
// grids, title and axis labels.
//
// Each setting is one block below, written only by its setter and default
// routine and read through its inquirer with the same argument list.  A
// setter checks its arguments in a fixed order and stores all of them or,
// at the first failed check, none (status 140000 plus the code).  The blocks
// are zero until the graphics system is opened (GS_DEF_ATTRIBUTES).
// Colours are basic colour numbers (gs_colours.h), line types 1 solid, 2
// dashed, 3 dotted, 4 dot-dash, widths and character sizes scale factors,
// tick sizes and gaps page distances.
//
//   int status = ST_GOOD();
//   GS_SET_GPP(0.1f, 0.4f, 0.6f, 0.9f, status);   // 140013: x min not below x max
//   float xmin, ymin, xmax, ymax;
//   GS_INQ_DGPP(xmin, ymin, xmax, ymax, status);   // the drawn copy follows
#pragma once

#include <tuple>

// A rectangle: X minimum, Y minimum, X maximum, Y maximum.
struct GsRegion {
  float XMIN = 0.0f, YMIN = 0.0f, XMAX = 0.0f, YMAX = 0.0f;
  auto fields() { return std::tie(XMIN, YMIN, XMAX, YMAX); }
};

// Graph page position (page coordinates) and its drawn copy.
struct GsGraphPage {
  GsRegion POSITION;
  GsRegion DRAWN;
};
extern GsGraphPage GS_GPP;

// User and drawn data display regions (data coordinates).
extern GsRegion GS_DDR;
extern GsRegion GS_DDDR;

// Four logicals in argument order.
struct GsFlags4 {
  bool A = false, B = false, C = false, D = false;
  auto fields() { return std::tie(A, B, C, D); }
};
// Two logicals in argument order.
struct GsFlags2 {
  bool A = false, B = false;
  auto fields() { return std::tie(A, B); }
};

extern GsFlags4 GS_AUTODDR;     // automatic X min, Y min, X max, Y max
extern GsFlags2 GS_DATALOGLIN;  // X data linear, Y data linear
extern GsFlags2 GS_AXESLOGLIN;  // X axis linear, Y axis linear
extern GsFlags2 GS_ERRORBARS;   // X error bars, Y error bars drawn

// Graph background: filled, colour (GS_BACKGROUND is the routine that
// paints it, gs_xygraph.h).
extern bool GS_BACKGROUND_FILL;
extern int GS_BACKGROUND_COLOUR;

// X and Y scale of the filled banner letters (zero until set).
struct GsCharScaling {
  float X = 0.0f, Y = 0.0f;
  auto fields() { return std::tie(X, Y); }
};
extern GsCharScaling GS_CHARACTER_SCALINGDB;

// Axis line and ticks.
struct GsAxisStyle {
  int LINE_TYPE = 0;
  float LINE_WIDTH = 0.0f;
  int COLOUR = 0;
  float LARGE_TICK = 0.0f, SMALL_TICK = 0.0f;
  int SMALL_TICKS = 0;  // small ticks between two large ones
  auto fields() { return std::tie(LINE_TYPE, LINE_WIDTH, COLOUR, LARGE_TICK, SMALL_TICK, SMALL_TICKS); }
};
extern GsAxisStyle GS_HAXESSTYLE;
extern GsAxisStyle GS_VAXESSTYLE;

// Large tick positions.
struct GsLargeTicks {
  bool AUTOMATIC = false;
  float FIRST = 0.0f, INTERVAL = 0.0f;
  int NUMBER = 0;
  auto fields() { return std::tie(AUTOMATIC, FIRST, INTERVAL, NUMBER); }
};
extern GsLargeTicks GS_XLTICKS;
extern GsLargeTicks GS_YLTICKS;

// Numbers written at the large ticks.
struct GsAxisEnum {
  bool ENUMERATE = false;
  int FONT = 0, COLOUR = 0;
  float HEIGHT = 0.0f, WIDTH = 0.0f, SPACING = 0.0f;
  int FIELD = 0, FRACTION = 0;
  bool SHORTEN = false, CONSTANT = false;
  auto fields() {
    return std::tie(ENUMERATE, FONT, COLOUR, HEIGHT, WIDTH, SPACING, FIELD, FRACTION, SHORTEN, CONSTANT);
  }
};
extern GsAxisEnum GS_XAXISENUM;
extern GsAxisEnum GS_YAXISENUM;

// X-axis and Y-axis styles (0 to 2).
struct GsAxesStyle {
  int X = 0, Y = 0;
  auto fields() { return std::tie(X, Y); }
};
extern GsAxesStyle GS_AXESSTYLE;

extern GsFlags4 GS_DAT_FRAME;   // frame style: two horizontal, two vertical
extern GsFlags4 GS_GRIDSTYLE;   // horizontal coarse, vertical coarse, horizontal fine, vertical fine

// A grid's lines.
struct GsLineStyle {
  int LINE_TYPE = 0;
  float LINE_WIDTH = 0.0f;
  int COLOUR = 0;
  auto fields() { return std::tie(LINE_TYPE, LINE_WIDTH, COLOUR); }
};
extern GsLineStyle GS_HCOARSEGRID;
extern GsLineStyle GS_VCOARSEGRID;
extern GsLineStyle GS_HFINEGRID;
extern GsLineStyle GS_VFINEGRID;

// Title and axis label texts.
struct GsTextStyle {
  bool DRAWN = false;
  int FONT = 0, COLOUR = 0;
  float HEIGHT = 0.0f, WIDTH = 0.0f, SPACING = 0.0f;
  auto fields() { return std::tie(DRAWN, FONT, COLOUR, HEIGHT, WIDTH, SPACING); }
};
extern GsTextStyle GS_TITLESTYLE;
extern GsTextStyle GS_XLABELSTYLE;
extern GsTextStyle GS_YLABELSTYLE;

// Y-label orientation: 1 vertical, 2 horizontal.
extern int GS_YLABELORIENTATION;

// Gaps between the graph frame and its texts (page units).
struct GsGraphLayout {
  float Y_ENUM_GAP = 0.0f, X_ENUM_GAP = 0.0f, Y_LABEL_GAP = 0.0f, X_LABEL_GAP = 0.0f,
        TITLE_GAP = 0.0f;
  auto fields() { return std::tie(Y_ENUM_GAP, X_ENUM_GAP, Y_LABEL_GAP, X_LABEL_GAP, TITLE_GAP); }
};
extern GsGraphLayout GS_GRAPHLAYOUT;

// Graph page position: X min not below X max 140013, then Y 140014.  The
// setter also sets the drawn copy; the default sets both.
void GS_SET_GPP(float xmin, float ymin, float xmax, float ymax, int& status);
void GS_INQ_GPP(float& xmin, float& ymin, float& xmax, float& ymax, int& status);
void GS_SET_DGPP(float xmin, float ymin, float xmax, float ymax, int& status);
void GS_INQ_DGPP(float& xmin, float& ymin, float& xmax, float& ymax, int& status);
void GS_DEF_GPP(int& status);

// Data display regions: X min above X max 140013, then Y 140014 (equal
// limits accepted).
void GS_SET_DDR(float xmin, float ymin, float xmax, float ymax, int& status);
void GS_INQ_DDR(float& xmin, float& ymin, float& xmax, float& ymax, int& status);
void GS_SET_DDDR(float xmin, float ymin, float xmax, float ymax, int& status);
void GS_INQ_DDDR(float& xmin, float& ymin, float& xmax, float& ymax, int& status);

// Settings without checks.
void GS_SET_AUTODDR(bool xmin, bool ymin, bool xmax, bool ymax, int& status);
void GS_INQ_AUTODDR(bool& xmin, bool& ymin, bool& xmax, bool& ymax, int& status);
void GS_SET_DATALOGLIN(bool x_linear, bool y_linear, int& status);
void GS_INQ_DATALOGLIN(bool& x_linear, bool& y_linear, int& status);
void GS_SET_AXESLOGLIN(bool x_linear, bool y_linear, int& status);
void GS_INQ_AXESLOGLIN(bool& x_linear, bool& y_linear, int& status);
void GS_SET_ERRORBARS(bool x_bars, bool y_bars, int& status);
void GS_INQ_ERRORBARS(bool& x_bars, bool& y_bars, int& status);
void GS_SET_BACKGROUND(bool fill, int colour, int& status);
void GS_INQ_BACKGROUND(bool& fill, int& colour, int& status);
void GS_SET_CHAR_SCALING(float x_scale, float y_scale, int& status);
void GS_INQ_CHAR_SCALING(float& x_scale, float& y_scale, int& status);

// Axes: line type outside 0 to 4 140017, then width not above 0 140021.
void GS_SET_HAXESSTYLE(int line_type, float line_width, int colour, float large_tick,
                       float small_tick, int small_ticks, int& status);
void GS_INQ_HAXESSTYLE(int& line_type, float& line_width, int& colour, float& large_tick,
                       float& small_tick, int& small_ticks, int& status);
void GS_SET_VAXESSTYLE(int line_type, float line_width, int colour, float large_tick,
                       float small_tick, int small_ticks, int& status);
void GS_INQ_VAXESSTYLE(int& line_type, float& line_width, int& colour, float& large_tick,
                       float& small_tick, int& small_ticks, int& status);

void GS_SET_XLTICKS(bool automatic, float first, float interval, int number, int& status);
void GS_INQ_XLTICKS(bool& automatic, float& first, float& interval, int& number, int& status);
void GS_SET_YLTICKS(bool automatic, float first, float interval, int number, int& status);
void GS_INQ_YLTICKS(bool& automatic, float& first, float& interval, int& number, int& status);

// Axis numbers: height or width not above 0 140021, then field length not
// above 0 140017, then fraction length not below the field length 140013.
void GS_SET_XAXISENUM(bool enumerate, int font, int colour, float height, float width,
                      float spacing, int field, int fraction, bool shorten, bool constant,
                      int& status);
void GS_INQ_XAXISENUM(bool& enumerate, int& font, int& colour, float& height, float& width,
                      float& spacing, int& field, int& fraction, bool& shorten, bool& constant,
                      int& status);
void GS_SET_YAXISENUM(bool enumerate, int font, int colour, float height, float width,
                      float spacing, int field, int fraction, bool shorten, bool constant,
                      int& status);
void GS_INQ_YAXISENUM(bool& enumerate, int& font, int& colour, float& height, float& width,
                      float& spacing, int& field, int& fraction, bool& shorten, bool& constant,
                      int& status);

// X style outside 0 to 2 140017, then Y style 140018.
void GS_SET_AXESSTYLE(int x_style, int y_style, int& status);
void GS_INQ_AXESSTYLE(int& x_style, int& y_style, int& status);

void GS_SET_FRAMESTYLE(bool bottom, bool top, bool left, bool right, int& status);
void GS_INQ_FRAMESTYLE(bool& bottom, bool& top, bool& left, bool& right, int& status);

void GS_SET_GRID(bool h_coarse, bool v_coarse, bool h_fine, bool v_fine, int& status);
void GS_INQ_GRID(bool& h_coarse, bool& v_coarse, bool& h_fine, bool& v_fine, int& status);
void GS_SET_HCOARSEGRID(int line_type, float line_width, int colour, int& status);
void GS_INQ_HCOARSEGRID(int& line_type, float& line_width, int& colour, int& status);
void GS_SET_VCOARSEGRID(int line_type, float line_width, int colour, int& status);
void GS_INQ_VCOARSEGRID(int& line_type, float& line_width, int& colour, int& status);
void GS_SET_HFINEGRID(int line_type, float line_width, int colour, int& status);
void GS_INQ_HFINEGRID(int& line_type, float& line_width, int& colour, int& status);
void GS_SET_VFINEGRID(int line_type, float line_width, int colour, int& status);
void GS_INQ_VFINEGRID(int& line_type, float& line_width, int& colour, int& status);

// Title and labels: height or width not above 0 140021.
void GS_SET_TITLESTYLE(bool drawn, int font, int colour, float height, float width,
                       float spacing, int& status);
void GS_INQ_TITLESTYLE(bool& drawn, int& font, int& colour, float& height, float& width,
                       float& spacing, int& status);
void GS_SET_XLABELSTYLE(bool drawn, int font, int colour, float height, float width,
                        float spacing, int& status);
void GS_INQ_XLABELSTYLE(bool& drawn, int& font, int& colour, float& height, float& width,
                        float& spacing, int& status);
void GS_SET_YLABELSTYLE(bool drawn, int font, int colour, float height, float width,
                        float spacing, int& status);
void GS_INQ_YLABELSTYLE(bool& drawn, int& font, int& colour, float& height, float& width,
                        float& spacing, int& status);

void GS_SET_YLABELORIENTATION(int orientation, int& status);
void GS_INQ_YLABELORIENTATION(int& orientation, int& status);

void GS_SET_GRAPHLAYOUT(float y_enum_gap, float x_enum_gap, float y_label_gap,
                        float x_label_gap, float title_gap, int& status);
void GS_INQ_GRAPHLAYOUT(float& y_enum_gap, float& x_enum_gap, float& y_label_gap,
                        float& x_label_gap, float& title_gap, int& status);
