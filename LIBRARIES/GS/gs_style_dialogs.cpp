// Keyboard style dialogues of text, axes, ticks, grids, layout, page
// position, background, font and colours, the colour question and the
// colour-table dialogue.
#include "gs_style_dialogs.h"

#include <algorithm>
#include <array>
#include <string>

#include "gs_axes.h"
#include "gs_colours.h"
#include "gs_curve_style.h"
#include "gs_display_style.h"
#include "gs_graph_style.h"
#include "gs_graphics.h"
#include "io.h"
#include "ov.h"
#include "internal/gs_questions.h"
#include "internal/gs_setting.h"

namespace {

// The colour kept by the general colour dialogue.
int general_colour = 1;

// The setters and inquirers of one text style (title or an axis label).
using TextStyleInq = void (*)(bool&, int&, int&, float&, float&, float&, int&);
using TextStyleSet = void (*)(bool, int, int, float, float, float, int&);

// The text-style questions of NAME ("TITLE", "X-AXIS LABEL", "Y-AXIS
// LABEL"), whose help lines call it WHAT ("title", ...).
void text_style(std::string_view name, std::string_view what, bool y_label, TextStyleInq inquire,
                TextStyleSet store, int& status) {
  // The style is edited in these locals and handed to store in one call at the end, so an escape
  // part-way leaves the stored style as it was. No status is tested between the questions: the
  // same status runs through every call, and the block relies on each of them doing nothing once
  // it is bad.
  bool drawn = false;
  int font = 1, colour = 1;
  float height = 1.0f, width = 1.0f, spacing = 0.0f;
  inquire(drawn, font, colour, height, width, spacing, status);
  // NAME heads the prompts and WHAT goes into the help lines; both are copied to std::string
  // because a string_view cannot be joined with +. With "TITLE" the font prompt becomes "TITLE
  // FONT INDICE".
  const std::string n(name), w(what);
  gs_ask_yes("OUTPUT " + n, {"Enter YES for " + w + " on graph, NO for no " + w}, drawn, status);
  // The orientation is a setting of its own, outside the values that inquire and store carry, so
  // it needs its own inquirer and setter. Being stored here, it survives when a later question is
  // escaped or store refuses the rest of the style.
  if (y_label) {
    int orientation = 1;
    GS_INQ_YLABELORIENTATION(orientation, status);
    gs_ask_integer("Y-AXIS LABEL ORIENTATION", 1, 2, {"1 = rotated vertical, 2 = horizontal "},
                   orientation, status);
    GS_SET_YLABELORIENTATION(orientation, status);
  }
  gs_ask_integer(n + " FONT INDICE", kGsFirstFont, kGsLastFont,
                 {"Enter indice for text font for " + w}, font, status);
  GS_INP_COLOUR(n + " COLOUR", true, colour, status);
  // The range of this question starts at 0.0, but a height of 0.0 is refused by the setter. The
  // refusal therefore comes after the width and spacing questions, and the font, colour and other
  // answers of this pass are dropped with it.
  gs_ask_real(n + " CHARACTER HEIGHT SCALE FACTOR", 0.0f, 100.0f,
              {"Enter scale factor for " + w + " character height"}, kGsRangedRealError, height,
              status);
  gs_ask_real(n + " CHARACTER WIDTH SCALE FACTOR", 0.0f, 10.0f,
              {"Enter scale factor for " + w + " character width"}, kGsRangedRealError, width,
              status);
  gs_ask_real(n + " CHARACTER SPACING", -5.0f, 10.0f,
              {"Enter scale factor for " + w + " character spacing"}, kGsRangedRealError, spacing,
              status);
  store(drawn, font, colour, height, width, spacing, status);
}

using EnumInq = void (*)(bool&, int&, int&, float&, float&, float&, int&, int&, bool&, bool&,
                         int&);
using EnumSet = void (*)(bool, int, int, float, float, float, int, int, bool, bool, int&);

// The enumeration questions of AXES ("X-AXES" or "Y-AXES").
void enumeration_style(const std::string& axes, EnumInq inquire, EnumSet store, int& status) {
  // Width and spacing have no question here. They are still read and passed back to store, because
  // the setter takes the whole block and would otherwise overwrite them with the 1.0 and 0.0 set
  // below.
  bool enumerate = false, shorten = false, constant = false;
  int font = 1, colour = 1, field = 1, fraction = 0;
  float height = 1.0f, width = 1.0f, spacing = 0.0f;
  inquire(enumerate, font, colour, height, width, spacing, field, fraction, shorten, constant,
          status);
  gs_ask_yes("OUTPUT " + axes + " ENUMERATION",
             {"YES for " + axes + " enumerated, NO for no " + axes + " enumerated"}, enumerate,
             status);
  gs_ask_integer(axes + " ENUMERATION FONT INDICE", kGsFirstFont, kGsLastFont,
                 {"Enter indice for text font for " + axes + " enumeration"}, font, status);
  GS_INP_COLOUR(axes + " ENUMERATION COLOUR INDEX", true, colour, status);
  // Unlike the height question in text_style, this range starts at 0.01, so a zero height is
  // stopped at the question rather than by the setter.
  gs_ask_real(axes + " ENUMERATION CHARACTER HEIGHT SCALE FACTOR", 0.01f, 100.0f,
              {"Enter scale factor for " + axes + " enumeration character height"},
              kGsRangedRealError, height, status);
  gs_ask_integer(axes + " ENUMERATION FIELD LENGTH", 1, 20,
                 {"Maximum number of characters for each enumeration number"}, field, status);
  gs_ask_integer(axes + " ENUMERATION FRACTION LENGTH", 0, 20,
                 {"Maximum number of characters in fractional part of each enumeration number"},
                 fraction, status);
  gs_ask_yes(axes + " ENUMERATION AUTOMATIC SHORTENING",
             {"YES if unnecessary characters should be removed from enumeration numbers"},
             shorten, status);
  gs_ask_yes(axes + " ENUMERATION CONSTANT LENGTH",
             {"YES if all " + axes + " numbers should use the same number of characters"},
             constant, status);
  store(enumerate, font, colour, height, width, spacing, field, fraction, shorten, constant,
        status);
}

using AxesInq = void (*)(int&, float&, int&, float&, float&, int&, int&);
using AxesSet = void (*)(int, float, int, float, float, int, int&);

// Asks one set of axis line and tick settings. WHICH only builds the prompts ("HORIZONTAL" gives
// "HORIZONTAL AXES LINE TYPE"); which axes are changed depends on the inquire and store passed
// with it, so the three arguments must belong to the same direction.
void axes_style(const std::string& which, AxesInq inquire, AxesSet store, int& status) {
  int line_type = 1, colour = 1, small_ticks = 0;
  float line_width = 1.0f, large_tick = 0.0f, small_tick = 0.0f;
  inquire(line_type, line_width, colour, large_tick, small_tick, small_ticks, status);
  const std::string a = which + " AXES ";
  gs_ask_integer(a + "LINE TYPE", 1, 4, {"1 = solid, 2 = dashed, 3 = dotted, 4 = dot-dash"},
                 line_type, status);
  GS_INP_COLOUR(a + "LINE COLOUR", true, colour, status);
  gs_ask_real(a + "LINE WIDTH SCALE FACTOR", 0.0f, 100.0f, {"Scale factor for thickness of line"},
              kGsRealError, line_width, status);
  gs_ask_real(a + "LARGE TICK SIZE", 0.0f, 1.0f, {"Size in page dimensions of large tick marks"},
              kGsRealError, large_tick, status);
  gs_ask_real(a + "SMALL TICK SIZE", 0.0f, 1.0f, {"Size in page dimensions of small tick marks"},
              kGsRealError, small_tick, status);
  gs_ask_integer(a + "NUMBER OF SMALL TICKS", 0, 100,
                 {"Number of small tick marks between each pair of large ticks"}, small_ticks,
                 status);
  store(line_type, line_width, colour, large_tick, small_tick, small_ticks, status);
}

using TicksInq = void (*)(bool&, float&, float&, int&, int&);
using TicksSet = void (*)(bool, float, float, int, int&);

// The large-tick questions of AXES over the drawn range LOW to HIGH;
// DRAWN_ON ends their help lines ("drawn on the X-axes").
void large_ticks(const std::string& axes, float low, float high, TicksInq inquire,
                 TicksSet store, int& status) {
  // Large ticks are either automatic or given by first position, interval and number. All four
  // values are read and stored together, so answering YES keeps the earlier user values in the
  // block for a later change to NO.
  bool automatic = true;
  float first = 0.0f, interval = 1.0f;
  int number = 0;
  inquire(automatic, first, interval, number, status);
  gs_ask_yes(axes + " LARGE TICK POSITIONS AUTOMATIC",
             {"\"YES\" if the positions of large tick marks are to be automatically calculated",
              "\"NO\" if user start, interval, and number of tick mark values are to be used"},
             automatic, status, "Enter \"YES\" or \"NO\"");
  // The status is tested because a failed YES/NO question can leave automatic at NO, and the tick
  // calculation and the position questions must not start from that.
  if (status == kStatusGood && !automatic) {
    // Runs before the position questions so that its results are the defaults they offer, in place
    // of the values read by inquire. It is skipped for automatic ticks, which leaves first,
    // interval and number as they were stored.
    GS_CAL_TICKS(low, high, first, interval, number, status);
    const std::string drawn_on = "drawn on the " + axes;
    gs_ask_real(axes + " FIRST LARGE TICK MARK POSITION", low, high,
                {"Enter position (in data coordinates) for first large tick mark to be",
                 drawn_on},
                kGsRangedRealError, first, status);
    // The interval must be positive, as the count below divides by it, and is limited to the
    // length of the drawn range.
    gs_ask_real(axes + " LARGE TICK MARK INTERVAL", 1.0e-6f, high - low,
                {"Enter interval (in data coordinates) between large tick marks to be",
                 drawn_on},
                kGsRangedRealError, interval, status);
    // Proposes as many ticks as fit from the first position up to the upper limit; the cast drops
    // the fraction and the 1 counts the first tick itself. For high 10, first 2 and interval 2.5,
    // 8 / 2.5 = 3.2 gives 3 + 1 = 4 ticks, at 2, 4.5, 7 and 9.5. After a failed question the
    // interval may be unusable, so the division is skipped.
    if (status == kStatusGood) number = static_cast<int>((high - first) / interval) + 1;
    gs_ask_integer(axes + " NUMBER OF LARGE TICK MARKS", 0, 100,
                   {"Enter number of large tick marks to be " + drawn_on}, number, status);
  }
  store(automatic, first, interval, number, status);
}

using GridInq = void (*)(int&, float&, int&, int&);
using GridSet = void (*)(int, float, int, int&);

// Asks the line settings of one of the four grids. WHICH carries direction and spacing, so
// "VERTICAL FINE" asks for "VERTICAL FINE GRID LINE TYPE". Whether that grid is drawn at all is a
// separate setting, asked by GS_INP_GRID.
void grid_style(const std::string& which, GridInq inquire, GridSet store, int& status) {
  int line_type = 1, colour = 1;
  float line_width = 1.0f;
  inquire(line_type, line_width, colour, status);
  const std::string g = which + " GRID LINE ";
  gs_ask_integer(g + "TYPE", 1, 4, {"1 = solid, 2 = dashed, 3 = dotted, 4 = dot-dash"},
                 line_type, status);
  GS_INP_COLOUR(g + "COLOUR", true, colour, status);
  gs_ask_real(g + "WIDTH SCALE FACTOR", 0.0f, 100.0f, {"Scale factor for thickness of line"},
              kGsRealError, line_width, status);
  store(line_type, line_width, colour, status);
}

// The colour-table menu: entries and help lines in ColourTableChoice order.
constexpr std::array<std::string_view, kGsColourTables> kTableHelp = {
    "COLOUR WHEEL (magenta-red-yellow-green-cyan-blue)",
    "GEOGRAPHICAL (black-blue-green-grey-yellow-brown-magenta-white)",
    "GREY-SCALE (black-white)",
    "INVERSE GREY-SCALE (white-black)",
    "ORIGINAL: (black-magenta-red-yellow-green-cyan-blue-white)",
    "PSYCHOLOGIAL (\"cold\" colours = low intensity)",
    "REPEATING (as default, but goes black between every colour)",
    "TEMPERATURE (black-red-yellow-white)",
    "TRIAL: Experimental for developing new colour tables",
    "UPSIDE DOWN (white-magenta-brown-yellow-grey-green-blue-black)",
    "BLACK-PURPLE-WHITE: Black-Purple-Magenta-Red-Orange-Yellow-White"};
// The position in this list is the table number: GS_INP_LUT turns the matched index into index +
// 1, so "GREY-SCALE" at index 2 is choice 3. Inserting or reordering names changes what a stored
// choice means, and kTableHelp must be changed in step.
constexpr std::array<std::string_view, kGsColourTables> kTableNames = {
    "COLOUR WHEEL", "GEOGRAPHICAL", "GREY-SCALE", "INVERSE GREY-SCALE",
    "ORIGINAL",     "PSYCHOLOGIAL", "REPEATING",  "TEMPERATURE",
    "TRIAL",        "UPSIDE DOWN",  "BLACK-PURPLE-WHITE"};

// The colour names of the colour question, in its menu order.
constexpr std::array<std::string_view, kGsBasicColours> kColourMenu = {
    "BLACK",   "BLUE",   "BROWN", "CYAN",   "GREEN",     "GREY",      "MAGENTA", "ORANGE",
    "RED",     "VIOLET", "WHITE", "YELLOW", "(0 INDEX)", "(1 INDEX)", "INVERSE"};

}  // namespace

void GS_INP_COLOUR(std::string_view prompt, bool has_default, int& colour, int& status) {
  constexpr const char* kPos = GS_POSITION(GS_INP_COLOUR);
  if (st_bad_entry(status, kPos)) return;
  std::string name;
  bool found = false;
  // The name is looked up only when a default is wanted. A colour number without a name leaves
  // found false, and the menu then asks without offering a default.
  if (has_default) GS_GIVE_COLOURNAME(colour, found, name, status);
  // Without a known name there is nothing to offer.
  const bool offer = has_default && found;
  const std::vector<std::string> menu(kColourMenu.begin(), kColourMenu.end());
  IO_MENU(offer, prompt, 3,
          {"Enter one of the following available colours:",
           "BLACK BLUE BROWN CYAN GREEN GREY MAGENTA ORANGE RED VIOLET WHITE YELLOW",
           "(0 INDEX) (1 INDEX)"},
          1, {"Enter one of the given colours"}, kGsBasicColours, kGsBasicColours, menu, name,
          status);
  if (status != kStatusGood) return;
  // The answer is looked up into a copy, so the caller's colour changes only when the name was
  // found. After an escape or an unknown name the caller still holds the number it passed in.
  int chosen = colour;
  GS_GIVE_COLOUR(io_trim(name), found, chosen, status);
  if (found) colour = chosen;
}

void GS_INP_TITLESTYLE(int& status) {
  if (st_bad_entry(status, GS_POSITION(GS_INP_TITLESTYLE))) return;
  text_style("TITLE", "title", false, GS_INQ_TITLESTYLE, GS_SET_TITLESTYLE, status);
}

void GS_INP_XLABELSTYLE(int& status) {
  if (st_bad_entry(status, GS_POSITION(GS_INP_XLABELSTYLE))) return;
  text_style("X-AXIS LABEL", "X-axis label", false, GS_INQ_XLABELSTYLE, GS_SET_XLABELSTYLE,
             status);
}

void GS_INP_YLABELSTYLE(int& status) {
  if (st_bad_entry(status, GS_POSITION(GS_INP_YLABELSTYLE))) return;
  text_style("Y-AXIS LABEL", "Y-axis label", true, GS_INQ_YLABELSTYLE, GS_SET_YLABELSTYLE,
             status);
}

void GS_INP_ENUMERATIONSTYLE(int& status) {
  if (st_bad_entry(status, GS_POSITION(GS_INP_ENUMERATIONSTYLE))) return;
  enumeration_style("X-AXES", GS_INQ_XAXISENUM, GS_SET_XAXISENUM, status);
  // Called even when the X-axes part ended badly. The status is passed on unchanged, so the second
  // part relies on its questions and setter to do nothing in that case. The paired calls for axes,
  // ticks and grid styles work the same way.
  enumeration_style("Y-AXES", GS_INQ_YAXISENUM, GS_SET_YAXISENUM, status);
}

void GS_INP_AXESSTYLES(int& status) {
  if (st_bad_entry(status, GS_POSITION(GS_INP_AXESSTYLES))) return;
  axes_style("HORIZONTAL", GS_INQ_HAXESSTYLE, GS_SET_HAXESSTYLE, status);
  axes_style("VERTICAL", GS_INQ_VAXESSTYLE, GS_SET_VAXESSTYLE, status);
}

void GS_INP_LTICKS(int& status) {
  if (st_bad_entry(status, GS_POSITION(GS_INP_LTICKS))) return;
  GsRegion drawn;
  // The limits come from the region of the last graph drawn, not from the user's own data limits.
  // GS_XYEGRAPH stores that region in logarithms for a logarithmic axis: user X limits of 1 and
  // 1000 arrive here as 0 and 3, and the tick positions and interval are asked on that scale.
  GS_INQ_DDDR(drawn.XMIN, drawn.YMIN, drawn.XMAX, drawn.YMAX, status);
  large_ticks("X-AXES", drawn.XMIN, drawn.XMAX, GS_INQ_XLTICKS, GS_SET_XLTICKS, status);
  large_ticks("Y-AXES", drawn.YMIN, drawn.YMAX, GS_INQ_YLTICKS, GS_SET_YLTICKS, status);
}

void GS_INP_GRID(int& status) {
  if (st_bad_entry(status, GS_POSITION(GS_INP_GRID))) return;
  // The four flags are all bool, so a swapped argument would compile unnoticed. Inquirer and
  // setter both take horizontal coarse, vertical coarse, horizontal fine, vertical fine.
  bool h_coarse = false, v_coarse = false, h_fine = false, v_fine = false;
  GS_INQ_GRID(h_coarse, v_coarse, h_fine, v_fine, status);
  gs_ask_yes("HORIZONTAL COARSE GRID", {"Is a horizontal coarse grid required"}, h_coarse, status);
  gs_ask_yes("VERTICAL COARSE GRID", {"Is a vertical coarse grid required"}, v_coarse, status);
  gs_ask_yes("HORIZONTAL FINE GRID", {"Is a horizontal fine grid required"}, h_fine, status);
  gs_ask_yes("VERTICAL FINE GRID", {"Is a vertical fine grid required"}, v_fine, status);
  GS_SET_GRID(h_coarse, v_coarse, h_fine, v_fine, status);
}

void GS_INP_GRIDSTYLE(int& status) {
  if (st_bad_entry(status, GS_POSITION(GS_INP_GRIDSTYLE))) return;
  grid_style("HORIZONTAL COARSE", GS_INQ_HCOARSEGRID, GS_SET_HCOARSEGRID, status);
  grid_style("VERTICAL COARSE", GS_INQ_VCOARSEGRID, GS_SET_VCOARSEGRID, status);
  grid_style("HORIZONTAL FINE", GS_INQ_HFINEGRID, GS_SET_HFINEGRID, status);
  grid_style("VERTICAL FINE", GS_INQ_VFINEGRID, GS_SET_VFINEGRID, status);
}

void GS_INP_LAYOUT(int& status) {
  if (st_bad_entry(status, GS_POSITION(GS_INP_LAYOUT))) return;
  float y_enum = 0.0f, x_enum = 0.0f, y_label = 0.0f, x_label = 0.0f, title = 0.0f;
  // The block's argument order (Y enumeration, X enumeration, Y label, X label, title) differs
  // from the order of the questions below, which begin with the title. All five are floats, so the
  // compiler does not catch a mix-up.
  GS_INQ_GRAPHLAYOUT(y_enum, x_enum, y_label, x_label, title, status);
  const GsLines vertical = {"Enter vertical distance in page coordinates"};
  const GsLines horizontal = {"Enter horizontal distance in page coordinates"};
  gs_ask_real("TITLE TO AXIS GAP", -1.0f, 1.0f, vertical, kGsRealError, title, status);
  gs_ask_real("X-LABEL TO AXIS GAP", -1.0f, 1.0f, vertical, kGsRealError, x_label, status);
  gs_ask_real("Y-LABEL TO AXIS GAP", -1.0f, 1.0f, horizontal, kGsRealError, y_label, status);
  gs_ask_real("X-AXIS ENUMERATION TO AXIS GAP", -1.0f, 1.0f, vertical, kGsRealError, x_enum,
              status);
  gs_ask_real("Y-AXIS ENUMERATION TO AXIS GAP", -1.0f, 1.0f, horizontal, kGsRealError, y_enum,
              status);
  GS_SET_GRAPHLAYOUT(y_enum, x_enum, y_label, x_label, title, status);
}

void GS_INP_GPP(int& status) {
  if (st_bad_entry(status, GS_POSITION(GS_INP_GPP))) return;
  GsRegion page;
  GS_INQ_GPP(page.XMIN, page.YMIN, page.XMAX, page.YMAX, status);
  gs_ask_real("X-MINIMUM VALUE", 0.0f, 1.0f, {"Enter minimum X-value for graph page position"},
              kGsRealError, page.XMIN, status);
  gs_ask_real("Y-MINIMUM VALUE", 0.0f, 1.0f, {"Enter minimum Y-value for graph page position"},
              kGsRealError, page.YMIN, status);
  // The minima are asked first because each answer becomes the lower bound of its maximum: after
  // an X minimum of 0.2 the X maximum is asked between 0.2 and 1.0.
  gs_ask_real("X-MAXIMUM VALUE", page.XMIN, 1.0f,
              {"Enter maximum X-value for graph page position"}, kGsRealError, page.XMAX, status);
  gs_ask_real("Y-MAXIMUM VALUE", page.YMIN, 1.0f,
              {"Enter maximum Y-value for graph page position"}, kGsRealError, page.YMAX, status);
  GS_SET_GPP(page.XMIN, page.YMIN, page.XMAX, page.YMAX, status);
}

void GS_INP_BACKGROUND(int& status) {
  if (st_bad_entry(status, GS_POSITION(GS_INP_BACKGROUND))) return;
  bool fill = false;
  int colour = 1;
  GS_INQ_BACKGROUND(fill, colour, status);
  gs_ask_yes("FILL BACKGROUND", {"Enter YES for filled background"}, fill, status);
  // The colour is asked even when the fill was declined, so it can be set ready for a later YES;
  // GS_BACKGROUND returns before using it while fill is off.
  GS_INP_COLOUR("BACKGROUND COLOUR", true, colour, status);
  GS_SET_BACKGROUND(fill, colour, status);
}

void GS_INP_FONT(int& status) {
  if (st_bad_entry(status, GS_POSITION(GS_INP_FONT))) return;
  int font = 1;
  gs_ask_integer("TEXT FONT INDICE", kGsFirstFont, kGsLastFont,
                 {"Enter indice for text font for all text in diagram"}, font, status);
  if (status == kStatusGood) GS_MSET_FONT(font, status);
}

void GS_INP_ACOLOURS(int& status) {
  if (st_bad_entry(status, GS_POSITION(GS_INP_ACOLOURS))) return;
  int colour = general_colour;
  GS_INP_COLOUR("GENERAL LINE / TEXT COLOUR", true, colour, status);
  if (status != kStatusGood) return;
  // Remembered only after a good answer, so an escape keeps the previous default. It is set before
  // GS_MSET_COLOURS runs, so the next call offers this colour even if that step fails.
  general_colour = colour;
  GS_MSET_COLOURS(colour, status);
}

void GS_INP_LUT(int& status) {
  constexpr const char* kPos = GS_POSITION(GS_INP_LUT);
  if (st_bad_entry(status, kPos)) return;
  // Without the device graphics the image range is the device's start
  // range, and there is no table to rebuild until they open.
  const bool open = OV_DB_SYSTEM.OPEN == 1;
  int lowest = OV_DB_COLOURS.MIN_IMAGE, highest = OV_DB_COLOURS.MAX_IMAGE;
  if (open) OV_INQ_IMAGERANGE(lowest, highest, status);
  int choice = 0, levels = 0;
  GS_INQ_LUTCHOICE(choice, levels, status);
  if (status != kStatusGood) return;

  const std::vector<std::string> menu(kTableNames.begin(), kTableNames.end());
  const std::vector<std::string> help(kTableHelp.begin(), kTableHelp.end());
  // The stored choice is shown by name, and a choice without a name is asked without a default.
  std::string entry(gs_colour_table_name(choice));
  IO_MENU(!entry.empty(), "COLOUR SCHEME", kGsColourTables, help, 1,
          {"Enter one of available colour table choices"}, kGsColourTables, kGsColourTables,
          menu, entry, status);
  if (status != kStatusGood) return;
  // The comparison needs the full menu name; if nothing matches, the choice read at the start
  // stays. The iterator points into kTableNames, not into the trimmed text, so it may be used
  // after this statement.
  const auto chosen = std::find(kTableNames.begin(), kTableNames.end(), io_trim(entry));
  if (chosen != kTableNames.end()) choice = static_cast<int>(chosen - kTableNames.begin()) + 1;

  // Both ends of the range count: 16 to 255 gives 240 levels. The floor of 1 keeps the bounds of
  // the clamp below in order when the range is empty.
  const int most = std::max(1, highest - lowest + 1);
  // A stored number can exceed the present range, so it is brought inside before being offered:
  // with 240 possible levels, 300 becomes 240 and 0 becomes 1.
  levels = std::clamp(levels, 1, most);
  gs_ask_integer("NUMBER OF LEVELS", 1, most,
                 {"Enter number of separate colour levels required in colour table"}, levels,
                 status, "Enter integer within defined range");
  GS_SET_LUTCHOICE(choice, levels, status);
  if (status != kStatusGood || !open) return;
  GS_COLOURS(status);
  GS_UPDATE(status);
}
