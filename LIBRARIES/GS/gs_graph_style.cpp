// Graph style settings: the blocks, their setters and inquirers.
#include "gs_graph_style.h"

#include "internal/gs_setting.h"

// Holds the graph style settings as global blocks and gives them setters and inquirers that share
// one pattern. A setter hands gs_set an ordered list of checks with error codes, a lambda
// returning references to the fields of its block, and the new values; the inquirer hands gs_inq
// the same references and its output arguments. Argument order must therefore match the order in
// the block's fields(), and two swapped arguments of one type would still compile. GS_DEF_GPP is
// the one default routine here; GS_DEF_ATTRIBUTES gives most other blocks their starting values
// through these setters.
GsGraphPage GS_GPP;
// GS_DDR and GS_DDDR are independent blocks: unlike the two rectangles inside GS_GPP, setting the
// first does not update the second.
GsRegion GS_DDR;
GsRegion GS_DDDR;
// All false before the defaults run, so no limit counts as automatic until GS_DEF_ATTRIBUTES sets
// the four flags to true.
GsFlags4 GS_AUTODDR;
GsFlags2 GS_DATALOGLIN;
GsFlags2 GS_AXESLOGLIN;
GsFlags2 GS_ERRORBARS;
// Two plain globals instead of a struct with fields(), so the setter and inquirer build the
// reference tuple themselves with std::tie.
bool GS_BACKGROUND_FILL = false;
int GS_BACKGROUND_COLOUR = 0;
GsCharScaling GS_CHARACTER_SCALINGDB;
// The initial zeros are not values the axis setter accepts: a line width of 0 is refused with code
// 21. Reading this block before the defaults are set and handing the values back would therefore
// fail.
GsAxisStyle GS_HAXESSTYLE;
GsAxisStyle GS_VAXESSTYLE;
GsLargeTicks GS_XLTICKS;
GsLargeTicks GS_YLTICKS;
// Starts with height, width and field length at zero, which GS_ENUM_CHECKS refuses, so the block
// first becomes usable through GS_DEF_ATTRIBUTES.
GsAxisEnum GS_XAXISENUM;
GsAxisEnum GS_YAXISENUM;
GsAxesStyle GS_AXESSTYLE;
GsFlags4 GS_DAT_FRAME;
GsFlags4 GS_GRIDSTYLE;
GsLineStyle GS_HCOARSEGRID;
GsLineStyle GS_VCOARSEGRID;
GsLineStyle GS_HFINEGRID;
GsLineStyle GS_VFINEGRID;
GsTextStyle GS_TITLESTYLE;
GsTextStyle GS_XLABELSTYLE;
GsTextStyle GS_YLABELSTYLE;
int GS_YLABELORIENTATION = 0;
GsGraphLayout GS_GRAPHLAYOUT;

// The check lists shared by several setters: a page rectangle must have
// extent (equal limits refused), a data region only be in order.
#define GS_STRICT_REGION {{xmin >= xmax, 13}, {ymin >= ymax, 14}}
// Equal limits pass here: X from 0 to 0 is accepted for a data region, while GS_STRICT_REGION
// refuses it with code 13. These macros expand inside the setters and use the parameter names
// directly, so a setter that uses one must call its parameters xmin, ymin, xmax and ymax.
#define GS_ORDERED_REGION {{xmin > xmax, 13}, {ymin > ymax, 14}}
// Accepts line types 0 to 4 inclusive, so -1 and 5 both give code 17. The type comes first, so a
// call with type 5 and width 0 reports 17 and not 21.
#define GS_AXIS_CHECKS {{line_type < 0 || line_type > 4, 17}, {line_width <= 0.0f, 21}}
// The field length is tested before it serves as the bound for the fraction: field 0 with fraction
// 0 reports 17, not 13. The fraction must be strictly smaller, so field 5 with fraction 2 passes
// and field 2 with fraction 2 gives 13.
#define GS_ENUM_CHECKS \
  {{height <= 0.0f || width <= 0.0f, 21}, {field <= 0, 17}, {fraction >= field, 13}}
// Height and width share one code, so the status does not tell which of them was refused. The
// drawn flag plays no part: a text that is switched off still needs a positive size.
#define GS_TEXT_CHECKS {{height <= 0.0f || width <= 0.0f, 21}}

// Sets the position and then the drawn copy from the same limits, so the two agree after a
// successful call. They part only when GS_SET_DGPP is called on its own afterwards.
void GS_SET_GPP(float xmin, float ymin, float xmax, float ymax, int& status) {
  gs_set(GS_POSITION(GS_SET_GPP), status, GS_STRICT_REGION,
         [] { return GS_GPP.POSITION.fields(); }, xmin, ymin, xmax, ymax);
  // Status runs on from the first call into this one. The strict region checks are the same in
  // both setters, so limits accepted for the position are also accepted for the drawn copy.
  GS_SET_DGPP(xmin, ymin, xmax, ymax, status);
}
void GS_INQ_GPP(float& xmin, float& ymin, float& xmax, float& ymax, int& status) {
  gs_inq(GS_POSITION(GS_INQ_GPP), status, {}, [] { return GS_GPP.POSITION.fields(); }, xmin,
         ymin, xmax, ymax);
}
// Changes the drawn rectangle only; GS_INQ_GPP still returns the position last set by GS_SET_GPP
// or GS_DEF_GPP.
void GS_SET_DGPP(float xmin, float ymin, float xmax, float ymax, int& status) {
  gs_set(GS_POSITION(GS_SET_DGPP), status, GS_STRICT_REGION,
         [] { return GS_GPP.DRAWN.fields(); }, xmin, ymin, xmax, ymax);
}
void GS_INQ_DGPP(float& xmin, float& ymin, float& xmax, float& ymax, int& status) {
  gs_inq(GS_POSITION(GS_INQ_DGPP), status, {}, [] { return GS_GPP.DRAWN.fields(); }, xmin,
         ymin, xmax, ymax);
}
// Writes both rectangles directly, with no check list, so new default limits must be kept in order
// by hand.
void GS_DEF_GPP(int& status) {
  gs_def(GS_POSITION(GS_DEF_GPP), status, [] {
    // The default graph is square: 0.6071067 - 0.1 and 0.9 - 0.3928933 are both 0.5071067.
    // Changing one limit alone loses that.
    GS_GPP.POSITION = {0.1f, 0.3928933f, 0.6071067f, 0.9f};
    // Must follow the line above, since it copies the position just stored.
    GS_GPP.DRAWN = GS_GPP.POSITION;
  });
}

// Leaves GS_DDDR alone, so a caller who wants both regions to agree must call GS_SET_DDDR too, as
// GS_DEF_ATTRIBUTES does.
void GS_SET_DDR(float xmin, float ymin, float xmax, float ymax, int& status) {
  gs_set(GS_POSITION(GS_SET_DDR), status, GS_ORDERED_REGION, [] { return GS_DDR.fields(); },
         xmin, ymin, xmax, ymax);
}
void GS_INQ_DDR(float& xmin, float& ymin, float& xmax, float& ymax, int& status) {
  gs_inq(GS_POSITION(GS_INQ_DDR), status, {}, [] { return GS_DDR.fields(); }, xmin, ymin, xmax,
         ymax);
}
void GS_SET_DDDR(float xmin, float ymin, float xmax, float ymax, int& status) {
  gs_set(GS_POSITION(GS_SET_DDDR), status, GS_ORDERED_REGION, [] { return GS_DDDR.fields(); },
         xmin, ymin, xmax, ymax);
}
void GS_INQ_DDDR(float& xmin, float& ymin, float& xmax, float& ymax, int& status) {
  gs_inq(GS_POSITION(GS_INQ_DDDR), status, {}, [] { return GS_DDDR.fields(); }, xmin, ymin,
         xmax, ymax);
}

// The flags follow the region order, minimum X and Y before maximum X and Y, and land in A, B, C
// and D. Passing both X flags first would mix up Y minimum and X maximum.
void GS_SET_AUTODDR(bool xmin, bool ymin, bool xmax, bool ymax, int& status) {
  gs_set(GS_POSITION(GS_SET_AUTODDR), status, {}, [] { return GS_AUTODDR.fields(); }, xmin,
         ymin, xmax, ymax);
}
void GS_INQ_AUTODDR(bool& xmin, bool& ymin, bool& xmax, bool& ymax, int& status) {
  gs_inq(GS_POSITION(GS_INQ_AUTODDR), status, {}, [] { return GS_AUTODDR.fields(); }, xmin,
         ymin, xmax, ymax);
}
// True means linear, so the false flags present before the defaults run stand for logarithmic data
// in both directions.
void GS_SET_DATALOGLIN(bool x_linear, bool y_linear, int& status) {
  gs_set(GS_POSITION(GS_SET_DATALOGLIN), status, {}, [] { return GS_DATALOGLIN.fields(); },
         x_linear, y_linear);
}
void GS_INQ_DATALOGLIN(bool& x_linear, bool& y_linear, int& status) {
  gs_inq(GS_POSITION(GS_INQ_DATALOGLIN), status, {}, [] { return GS_DATALOGLIN.fields(); },
         x_linear, y_linear);
}
// Kept apart from GS_DATALOGLIN: changing how the axes run does not change the flags for the data,
// and neither setter compares the two.
void GS_SET_AXESLOGLIN(bool x_linear, bool y_linear, int& status) {
  gs_set(GS_POSITION(GS_SET_AXESLOGLIN), status, {}, [] { return GS_AXESLOGLIN.fields(); },
         x_linear, y_linear);
}
void GS_INQ_AXESLOGLIN(bool& x_linear, bool& y_linear, int& status) {
  gs_inq(GS_POSITION(GS_INQ_AXESLOGLIN), status, {}, [] { return GS_AXESLOGLIN.fields(); },
         x_linear, y_linear);
}
void GS_SET_ERRORBARS(bool x_bars, bool y_bars, int& status) {
  gs_set(GS_POSITION(GS_SET_ERRORBARS), status, {}, [] { return GS_ERRORBARS.fields(); },
         x_bars, y_bars);
}
void GS_INQ_ERRORBARS(bool& x_bars, bool& y_bars, int& status) {
  gs_inq(GS_POSITION(GS_INQ_ERRORBARS), status, {}, [] { return GS_ERRORBARS.fields(); },
         x_bars, y_bars);
}
void GS_SET_BACKGROUND(bool fill, int colour, int& status) {
  // std::tie yields references to the two globals, which lets loose variables go through the same
  // path as a block with fields(). The lambda needs no capture because both have static storage.
  gs_set(GS_POSITION(GS_SET_BACKGROUND), status, {},
         [] { return std::tie(GS_BACKGROUND_FILL, GS_BACKGROUND_COLOUR); },
         fill, colour);
}
void GS_INQ_BACKGROUND(bool& fill, int& colour, int& status) {
  gs_inq(GS_POSITION(GS_INQ_BACKGROUND), status, {},
         [] { return std::tie(GS_BACKGROUND_FILL, GS_BACKGROUND_COLOUR); },
         fill, colour);
}
// GS_DEF_ATTRIBUTES makes no call to this setter, so the scales do not get a default there as most
// other blocks do.
void GS_SET_CHAR_SCALING(float x_scale, float y_scale, int& status) {
  gs_set(GS_POSITION(GS_SET_CHAR_SCALING), status, {},
         [] { return GS_CHARACTER_SCALINGDB.fields(); }, x_scale, y_scale);
}
void GS_INQ_CHAR_SCALING(float& x_scale, float& y_scale, int& status) {
  gs_inq(GS_POSITION(GS_INQ_CHAR_SCALING), status, {},
         [] { return GS_CHARACTER_SCALINGDB.fields(); }, x_scale, y_scale);
}

// Only the line type and width are checked; colour, tick sizes and the small tick count are not.
// The count is of marks between two large ticks, so the default of 9 leaves ten steps from one
// large tick to the next.
void GS_SET_HAXESSTYLE(int line_type, float line_width, int colour, float large_tick,
                       float small_tick, int small_ticks, int& status) {
  gs_set(GS_POSITION(GS_SET_HAXESSTYLE), status, GS_AXIS_CHECKS,
         [] { return GS_HAXESSTYLE.fields(); }, line_type, line_width, colour, large_tick,
         small_tick, small_ticks);
}
void GS_INQ_HAXESSTYLE(int& line_type, float& line_width, int& colour, float& large_tick,
                       float& small_tick, int& small_ticks, int& status) {
  gs_inq(GS_POSITION(GS_INQ_HAXESSTYLE), status, {}, [] { return GS_HAXESSTYLE.fields(); },
         line_type, line_width, colour, large_tick, small_tick, small_ticks);
}
void GS_SET_VAXESSTYLE(int line_type, float line_width, int colour, float large_tick,
                       float small_tick, int small_ticks, int& status) {
  gs_set(GS_POSITION(GS_SET_VAXESSTYLE), status, GS_AXIS_CHECKS,
         [] { return GS_VAXESSTYLE.fields(); }, line_type, line_width, colour, large_tick,
         small_tick, small_ticks);
}
void GS_INQ_VAXESSTYLE(int& line_type, float& line_width, int& colour, float& large_tick,
                       float& small_tick, int& small_ticks, int& status) {
  gs_inq(GS_POSITION(GS_INQ_VAXESSTYLE), status, {}, [] { return GS_VAXESSTYLE.fields(); },
         line_type, line_width, colour, large_tick, small_tick, small_ticks);
}

// Has no check list, so readers of the block cannot assume a positive interval or number. The
// three numeric values are taken even when automatic is true.
void GS_SET_XLTICKS(bool automatic, float first, float interval, int number, int& status) {
  gs_set(GS_POSITION(GS_SET_XLTICKS), status, {}, [] { return GS_XLTICKS.fields(); },
         automatic, first, interval, number);
}
void GS_INQ_XLTICKS(bool& automatic, float& first, float& interval, int& number, int& status) {
  gs_inq(GS_POSITION(GS_INQ_XLTICKS), status, {}, [] { return GS_XLTICKS.fields(); },
         automatic, first, interval, number);
}
void GS_SET_YLTICKS(bool automatic, float first, float interval, int number, int& status) {
  gs_set(GS_POSITION(GS_SET_YLTICKS), status, {}, [] { return GS_YLTICKS.fields(); },
         automatic, first, interval, number);
}
void GS_INQ_YLTICKS(bool& automatic, float& first, float& interval, int& number, int& status) {
  gs_inq(GS_POSITION(GS_INQ_YLTICKS), status, {}, [] { return GS_YLTICKS.fields(); },
         automatic, first, interval, number);
}

// The size and field checks apply even when enumerate is false, so switching the numbers off still
// takes a complete valid set, such as the present values from the inquirer.
void GS_SET_XAXISENUM(bool enumerate, int font, int colour, float height, float width,
                      float spacing, int field, int fraction, bool shorten, bool constant,
                      int& status) {
  gs_set(GS_POSITION(GS_SET_XAXISENUM), status, GS_ENUM_CHECKS,
         [] { return GS_XAXISENUM.fields(); }, enumerate, font, colour, height, width, spacing,
         field, fraction, shorten, constant);
}
void GS_INQ_XAXISENUM(bool& enumerate, int& font, int& colour, float& height, float& width,
                      float& spacing, int& field, int& fraction, bool& shorten, bool& constant,
                      int& status) {
  gs_inq(GS_POSITION(GS_INQ_XAXISENUM), status, {}, [] { return GS_XAXISENUM.fields(); },
         enumerate, font, colour, height, width, spacing, field, fraction, shorten, constant);
}
void GS_SET_YAXISENUM(bool enumerate, int font, int colour, float height, float width,
                      float spacing, int field, int fraction, bool shorten, bool constant,
                      int& status) {
  gs_set(GS_POSITION(GS_SET_YAXISENUM), status, GS_ENUM_CHECKS,
         [] { return GS_YAXISENUM.fields(); }, enumerate, font, colour, height, width, spacing,
         field, fraction, shorten, constant);
}
void GS_INQ_YAXISENUM(bool& enumerate, int& font, int& colour, float& height, float& width,
                      float& spacing, int& field, int& fraction, bool& shorten, bool& constant,
                      int& status) {
  gs_inq(GS_POSITION(GS_INQ_YAXISENUM), status, {}, [] { return GS_YAXISENUM.fields(); },
         enumerate, font, colour, height, width, spacing, field, fraction, shorten, constant);
}

// Each axis has its own code, and X is tested first: styles 3 and 3 report 17, while 0 and 3
// report 18.
void GS_SET_AXESSTYLE(int x_style, int y_style, int& status) {
  gs_set(GS_POSITION(GS_SET_AXESSTYLE), status,
         {{x_style < 0 || x_style > 2, 17}, {y_style < 0 || y_style > 2, 18}},
         [] { return GS_AXESSTYLE.fields(); }, x_style, y_style);
}
void GS_INQ_AXESSTYLE(int& x_style, int& y_style, int& status) {
  gs_inq(GS_POSITION(GS_INQ_AXESSTYLE), status, {}, [] { return GS_AXESSTYLE.fields(); },
         x_style, y_style);
}

// Arguments go in pairs, bottom and top before left and right, and not in the minimum and maximum
// order of the region setters. The default of false, true, false, true therefore selects top and
// right.
void GS_SET_FRAMESTYLE(bool bottom, bool top, bool left, bool right, int& status) {
  gs_set(GS_POSITION(GS_SET_FRAMESTYLE), status, {}, [] { return GS_DAT_FRAME.fields(); },
         bottom, top, left, right);
}
void GS_INQ_FRAMESTYLE(bool& bottom, bool& top, bool& left, bool& right, int& status) {
  gs_inq(GS_POSITION(GS_INQ_FRAMESTYLE), status, {}, [] { return GS_DAT_FRAME.fields(); },
         bottom, top, left, right);
}

// Holds only the on and off switches. The line styles sit in four blocks of their own, so they
// survive when a grid is switched off and can be set before it is switched on.
void GS_SET_GRID(bool h_coarse, bool v_coarse, bool h_fine, bool v_fine, int& status) {
  gs_set(GS_POSITION(GS_SET_GRID), status, {}, [] { return GS_GRIDSTYLE.fields(); }, h_coarse,
         v_coarse, h_fine, v_fine);
}
void GS_INQ_GRID(bool& h_coarse, bool& v_coarse, bool& h_fine, bool& v_fine, int& status) {
  gs_inq(GS_POSITION(GS_INQ_GRID), status, {}, [] { return GS_GRIDSTYLE.fields(); }, h_coarse,
         v_coarse, h_fine, v_fine);
}

// Generates one setter and one inquirer for a grid. NAME is pasted into both function names and
// BLOCK is the global they work on, so the two must be given as a matching pair. The check list is
// empty, so GS_AXIS_CHECKS does not apply to grid lines.
#define GS_GRID_LINES(NAME, BLOCK)                                                         \
  void GS_SET_##NAME(int line_type, float line_width, int colour, int& status) {            \
    gs_set(GS_POSITION(GS_SET_##NAME), status, {}, [] { return BLOCK.fields(); },          \
           line_type, line_width, colour);                                                  \
  }                                                                                         \
  void GS_INQ_##NAME(int& line_type, float& line_width, int& colour, int& status) {         \
    gs_inq(GS_POSITION(GS_INQ_##NAME), status, {}, [] { return BLOCK.fields(); }, line_type, \
           line_width, colour);                                                             \
  }
// Each use defines functions declared in the header; a further grid needs its global and both
// declarations there as well.
GS_GRID_LINES(HCOARSEGRID, GS_HCOARSEGRID)
GS_GRID_LINES(VCOARSEGRID, GS_VCOARSEGRID)
GS_GRID_LINES(HFINEGRID, GS_HFINEGRID)
GS_GRID_LINES(VFINEGRID, GS_VFINEGRID)

#define GS_TEXT_STYLE(NAME, BLOCK)                                                         \
  void GS_SET_##NAME(bool drawn, int font, int colour, float height, float width,          \
                     float spacing, int& status) {                                          \
    gs_set(GS_POSITION(GS_SET_##NAME), status, GS_TEXT_CHECKS,                              \
           [] { return BLOCK.fields(); }, drawn, font, colour, height, width, spacing);     \
  }                                                                                         \
  void GS_INQ_##NAME(bool& drawn, int& font, int& colour, float& height, float& width,     \
                     float& spacing, int& status) {                                         \
    gs_inq(GS_POSITION(GS_INQ_##NAME), status, {}, [] { return BLOCK.fields(); }, drawn,  \
           font, colour, height, width, spacing);                                           \
  }
GS_TEXT_STYLE(TITLESTYLE, GS_TITLESTYLE)
GS_TEXT_STYLE(XLABELSTYLE, GS_XLABELSTYLE)
GS_TEXT_STYLE(YLABELSTYLE, GS_YLABELSTYLE)

void GS_SET_YLABELORIENTATION(int orientation, int& status) {
  // A one-element std::tie lets a single int use the same tuple path as the blocks. No check
  // limits the value to 1 or 2.
  gs_set(GS_POSITION(GS_SET_YLABELORIENTATION), status, {},
         [] { return std::tie(GS_YLABELORIENTATION); }, orientation);
}
void GS_INQ_YLABELORIENTATION(int& orientation, int& status) {
  gs_inq(GS_POSITION(GS_INQ_YLABELORIENTATION), status, {},
         [] { return std::tie(GS_YLABELORIENTATION); }, orientation);
}

// Y comes before X in both pairs here, unlike the other setters that take X and Y values. The
// defaults are equal within each pair, 0.015 twice and 0.05 twice, so a swap would not show until
// someone sets different gaps.
void GS_SET_GRAPHLAYOUT(float y_enum_gap, float x_enum_gap, float y_label_gap,
                        float x_label_gap, float title_gap, int& status) {
  gs_set(GS_POSITION(GS_SET_GRAPHLAYOUT), status, {}, [] { return GS_GRAPHLAYOUT.fields(); },
         y_enum_gap, x_enum_gap, y_label_gap, x_label_gap, title_gap);
}
void GS_INQ_GRAPHLAYOUT(float& y_enum_gap, float& x_enum_gap, float& y_label_gap,
                        float& x_label_gap, float& title_gap, int& status) {
  gs_inq(GS_POSITION(GS_INQ_GRAPHLAYOUT), status, {}, [] { return GS_GRAPHLAYOUT.fields(); },
         y_enum_gap, x_enum_gap, y_label_gap, x_label_gap, title_gap);
}
