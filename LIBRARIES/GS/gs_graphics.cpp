// Opening and closing the graphics system, its options and the page format.
#include "gs_graphics.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "gs_colours.h"
#include "gs_curve_style.h"
#include "gs_display_style.h"
#include "gs_graph_style.h"
#include "gs_passing_box.h"
#include "gs_print.h"
#include "internal/gs_setting.h"
#include "ov.h"

// Brings the graphics system up and down and turns command line options into settings. Opening
// runs in layers: gs_open_noterm stores the defaults, applies the options over them and opens OV,
// and gs_open_graphics then opens a window from the resulting page format and colour counts. That
// order matters, because the defaults overwrite what the options set and the window is created
// from the final values. The upper case entry points fetch the real command line, while their
// lower case partners take the argument list from the caller.
int GS_WINDOWFORMAT = 0;
// Reset by gs_open_noterm, possibly replaced by a colours option, and then read when the window is
// opened.
GsColourCounts GS_DB_JCOLOURS;
GsDocControl GS_DOC_CONTROL;

namespace {

// The two defaults differ, whereas a colours option gives both counts the same value.
constexpr int kDefaultFirstCount = 108;
constexpr int kDefaultSecondCount = 210;
// Limits both the fetch in command_line and the loop in gs_apply_options; entry 0 is the program's
// name, so options are read from entries 1 to 19.
constexpr int kMaxOptionEntries = 20;  // the program's name and 19 arguments
constexpr std::size_t kOptionLength = 80;

// Window workstation types by page format.
constexpr int kWindowPortrait = 11;
constexpr int kWindowLandscape = 12;

// Compares whole words and is case sensitive, so callers pass text already in upper case.
bool one_of(std::string_view word, std::initializer_list<std::string_view> words) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

// The first N characters of WORD (all of it when shorter).
std::string_view head(std::string_view word, std::size_t n) { return word.substr(0, n); }

// Both colour counts from the number that follows a colours option.
void colours_option(std::string_view number, int& status) {
  bool converted = false;
  int value = 0;
  IO_TOKTI(number, converted, value, status);
  // A number that does not convert leaves the counts as they were and only writes a warning, so a
  // mistyped option does not by itself stop the opening.
  if (!converted) {
    IO_WRITE("WARNING: Bad command line option", status);
    return;
  }
  // Out of range numbers are pulled to the nearest limit without a warning: 8 becomes 16, 300
  // becomes 256, and 64 stays 64.
  value = std::clamp(value, 16, 256);
  GS_DB_JCOLOURS = {value, value};
}

// The command line as the options see it.
std::vector<std::string> command_line(int& status) {
  int num_args = 0;
  std::vector<std::string> args;
  IO_GETARGS(kMaxOptionEntries, num_args, args, status);
  return args;
}

}  // namespace

// Formats 1 and 3 are landscape; 0, 2 and any other number count as portrait.
bool gs_landscape(int format) { return format == 1 || format == 3; }

void GS_OPEN_GRAPHICS(int& status) {
  constexpr const char* kPos = GS_POSITION(GS_OPEN_GRAPHICS);
  if (st_bad_entry(status, kPos)) return;
  const std::vector<std::string> args = command_line(status);
  gs_open_graphics(args, status);
}

void gs_open_graphics(const std::vector<std::string>& args, int& status) {
  constexpr const char* kPos = GS_POSITION(GS_OPEN_GRAPHICS);
  if (st_bad_entry(status, kPos)) return;
  // Must come first: the format and colour counts used below are settled by the defaults and
  // options in this call.
  gs_open_noterm(args, status);
  int format = 0;
  GS_INQ_WINDOWFORMAT(format, status);
  // With a landscape option the format is 1 and the type 12; with the default format 0 it is 11.
  const int type = gs_landscape(format) ? kWindowLandscape : kWindowPortrait;
  OV_SET_COLOURINDICES(GS_DB_JCOLOURS.FIRST, GS_DB_JCOLOURS.SECOND, status);
  OV_OPEN_WK(kGsWindowWorkstation, 0, type, status);
  OV_ACTIVATE_WK(kGsWindowWorkstation, status);
  // These two defaults run here, once the window is active, and not with the others in
  // GS_DEF_GRAPHICS.
  GS_DEF_LUTCHOICE(status);
  GS_DEF_COLOURS(status);
  float width = 0.0f;
  OV_INQ_TEXTWIDTH(10, kGsReferenceText, width, status);
  // Stored only on success, so a failed inquiry does not replace the old width with the initial 0.
  if (status == kStatusGood) GS_DOC_CONTROL.TEXT_WIDTH = width;
  // Until a prompt reads a command, what is written goes to the window too.
  gs_window_command_begins(false);
}

void GS_OPEN_NOTERM(int& status) {
  constexpr const char* kPos = GS_POSITION(GS_OPEN_NOTERM);
  if (st_bad_entry(status, kPos)) return;
  const std::vector<std::string> args = command_line(status);
  gs_open_noterm(args, status);
}

void gs_open_noterm(const std::vector<std::string>& args, int& status) {
  constexpr const char* kPos = GS_POSITION(GS_OPEN_NOTERM);
  if (st_bad_entry(status, kPos)) return;
  // Resetting the counts on each opening keeps a number from an earlier colours option from
  // carrying over.
  GS_DB_JCOLOURS = {kDefaultFirstCount, kDefaultSecondCount};
  GS_DEF_GRAPHICS(status);
  // Must follow GS_DEF_GRAPHICS, which sets the page format back to 0 and the forms and menus
  // flags to false; in the other order those options would be lost.
  gs_apply_options(args, status);
  OV_OPEN(0, status);
}

void GS_CLOSE_GRAPHICS(int& status) {
  constexpr const char* kPos = GS_POSITION(GS_CLOSE_GRAPHICS);
  if (st_bad_entry(status, kPos)) return;
  gs_forget_passing_box();
  // The window and the PostScript output are closed before OV itself, the reverse of opening,
  // where OV comes first.
  OV_CLOSE_WK(kGsWindowWorkstation, status);
  GS_CLOSE_PS(status);
  OV_CLOSE(status);
}

void GS_UPDATE(int& status) {
  constexpr const char* kPos = GS_POSITION(GS_UPDATE);
  if (st_bad_entry(status, kPos)) return;
  OV_UPDATE(kGsWindowWorkstation, 0, status);
}

void GS_DEF_GRAPHICS(int& status) {
  constexpr const char* kPos = GS_POSITION(GS_DEF_GRAPHICS);
  if (st_bad_entry(status, kPos)) return;
  GS_DEF_ATTRIBUTES(status);
  GS_DEF_WINDOWFORMAT(status);
  GS_DEF_GUIREGION(status);
  GS_DEF_MENUREGION(status);
  GS_DEF_MESSAGE(status);
  GS_DEF_MESSAGESTYLE(status);
  GS_DEF_MENUSTYLE(status);
  GS_DEF_MENULAYOUT(status);
  GS_DEF_PSFILE(status);
  GS_DEF_POSTSCRIPT(status);
  GS_DEF_IMAGESCALE(status);
  GS_DEF_PIXELLIMITS(status);
  GS_DEF_MASKCOLOUR(status);
  GS_DEF_3DVIEW(status);
  GS_SET_PROGRESS(0.0f, 0.0f, 0.7071f, 0.29f, 0, status);
  // The flags below are cleared only if all the defaults above succeeded; otherwise they keep
  // their former values.
  if (status != kStatusGood) return;
  GS_DOC_CONTROL.FORMS = false;
  GS_DOC_CONTROL.MENUS = false;
}

// Goes through the setters, so new default values must satisfy the same checks as a caller's. Page
// format, menus and message settings are not set directly here but in GS_DEF_GRAPHICS.
void GS_DEF_ATTRIBUTES(int& status) {
  constexpr const char* kPos = GS_POSITION(GS_DEF_ATTRIBUTES);
  if (st_bad_entry(status, kPos)) return;
  GS_SET_BACKGROUND(true, kGsWhite, status);
  GS_SET_GRAPHLAYOUT(0.015f, 0.015f, 0.05f, 0.05f, 0.05f, status);
  GS_SET_AUTODDR(true, true, true, true, status);
  GS_SET_ERRORBARS(true, true, status);
  GS_SET_DATALOGLIN(true, true, status);
  GS_SET_TITLESTYLE(true, 1, kGsBlack, 1.0f, 1.0f, 0.0f, status);
  GS_SET_XLABELSTYLE(true, 1, kGsBlack, 1.0f, 1.0f, 0.0f, status);
  GS_SET_YLABELSTYLE(true, 1, kGsBlack, 1.0f, 1.0f, 0.0f, status);
  GS_SET_YLABELORIENTATION(1, status);
  GS_SET_ATEXTSTYLE(true, 0.1f, 0.2928933f, 1, kGsBlack, 1.0f, 1.0f, 0.0f, 1.8f, status);
  GS_DEF_ATEXT(status);
  GS_DEF_KEYLABELS(status);
  // The key spans the same X range as the default graph, and its top at 0.2928933 lies 0.1 below
  // the graph's lower edge at 0.3928933. Move the two together.
  GS_SET_KEY(false, 0.1f, 0.05f, 0.6071067f, 0.2928933f, true, status);
  GS_SET_LUT(true, 0, status);
  GS_SET_KEYSTYLE(1, kGsBlack, 1.0f, 1.0f, 0.0f, 1, 1.0f, kGsBlack, status);
  GS_DEF_ALABELS(status);
  GS_DEF_ALABELSTYLES(status);
  GS_DEF_ARROWS(status);
  GS_DEF_ARROWSTYLES(status);
  GS_SET_AXESLOGLIN(true, true, status);
  GS_SET_AXESSTYLE(0, 0, status);
  GS_SET_FRAMESTYLE(false, true, false, true, status);
  GS_SET_HAXESSTYLE(1, 1.0f, kGsBlack, 0.01f, 0.005f, 9, status);
  GS_SET_VAXESSTYLE(1, 1.0f, kGsBlack, 0.01f, 0.005f, 9, status);
  GS_SET_XLTICKS(true, 0.0f, 1.0f, 10, status);
  GS_SET_YLTICKS(true, 0.0f, 1.0f, 10, status);
  GS_SET_XAXISENUM(true, 1, kGsBlack, 1.0f, 1.0f, 0.0f, 5, 2, true, true, status);
  GS_SET_YAXISENUM(true, 1, kGsBlack, 1.0f, 1.0f, 0.0f, 5, 2, true, true, status);
  GS_SET_DDR(0.0f, 0.0f, 1.0f, 1.0f, status);
  // Needed beside the call above, since GS_SET_DDR does not touch the drawn region.
  GS_SET_DDDR(0.0f, 0.0f, 1.0f, 1.0f, status);
  GS_SET_IDR(0.0f, 0.0f, 1.0f, 1.0f, status);
  GS_SET_IASPECT(true, status);
  GS_SET_DLUTPC(false, 1.0f, 1.0f, -1.0f, -1.0f, status);
  GS_DEF_GPP(status);
  GS_SET_GRID(false, false, false, false, status);
  // The grids are off, but their styles are filled in so that GS_SET_GRID alone can show them:
  // dot-dash for coarse, dotted for fine.
  GS_SET_HCOARSEGRID(4, 1.0f, kGsBlack, status);
  GS_SET_VCOARSEGRID(4, 1.0f, kGsBlack, status);
  GS_SET_HFINEGRID(3, 1.0f, kGsBlack, status);
  GS_SET_VFINEGRID(3, 1.0f, kGsBlack, status);
  GS_DEF_CURVESTYLES(status);
  GS_DEF_CURVEMARKERS(status);
  GS_DEF_CURVESOFTMARKERS(status);
  GS_DEF_CURVELINES(status);
  GS_DEF_CURVEERRORS(status);
  GS_SET_3DSTYLE(false, kGsBlue, 1.0f, true, true, kGsBlack, status);
  GS_SET_3DSIMAGE(false, false, status);
  GS_SET_3DAXES(false, false, false, status);
  if (status == kStatusGood) GS_COM_MASKPIXELS.SHOW_VALUES = true;
}

// Applies options without restoring defaults first, so a setting whose option is absent keeps its
// present value.
void GS_MSET_OPTIONS(int& status) {
  constexpr const char* kPos = GS_POSITION(GS_MSET_OPTIONS);
  if (st_bad_entry(status, kPos)) return;
  const std::vector<std::string> args = command_line(status);
  gs_apply_options(args, status);
}

void gs_apply_options(const std::vector<std::string>& args, int& status) {
  constexpr const char* kPos = GS_POSITION(GS_MSET_OPTIONS);
  if (st_bad_entry(status, kPos)) return;
  // An empty list gives 0 and a list with only the program's name gives 1; either way the loop
  // does not run.
  const std::size_t n = std::min(args.size(), static_cast<std::size_t>(kMaxOptionEntries));
  bool landscape = false;
  for (std::size_t i = 1; i < n; ++i) {
    const std::string word = IO_UPPER(io_cut(args[i], kOptionLength));
    if (one_of(word, {"+LAND", "-LAND", "LAND", "+LANDSCAPE", "LANDSCAPE", "-LANDSCAPE"})) {
      // Only noted here; the page is laid out once after the loop, however often the word occurs.
      landscape = true;
    } else if (one_of(head(word, 8), {"-COLOURS", "+COLOURS"})) {
      // The long spelling is tested before the short one because it also starts with -COL. Tested
      // the other way round, -COLOURS64 would pass OURS64 on as the number instead of 64.
      colours_option(std::string_view(word).substr(8), status);
    } else if (one_of(head(word, 4), {"-COL", "+COL"})) {
      colours_option(std::string_view(word).substr(4), status);
    } else if (one_of(head(word, 6), {"-DFORM", "+DFORM"})) {
      // Only the first six characters are compared, so a longer word such as -DFORMS also matches.
      GS_DOC_CONTROL.FORMS = true;
    } else if (one_of(head(word, 6), {"-DMENU", "+DMENU"})) {
      GS_DOC_CONTROL.MENUS = true;
    }
  }
  if (landscape) GS_MSET_LANDSCAPE(status);
}

// Changes the format and moves the graph, key, message, GUI and menu areas with it, so it must run
// after the portrait defaults, which would undo it.
void GS_MSET_LANDSCAPE(int& status) {
  constexpr const char* kPos = GS_POSITION(GS_MSET_LANDSCAPE);
  if (st_bad_entry(status, kPos)) return;
  GS_SET_WINDOWFORMAT(1, status);
  // The room above the graph that the portrait page has (0.1): the title
  // goes 0.05 above the graph and must stay on the page.
  GS_SET_GPP(0.1f, 0.1f, 0.8f, 0.6071f, status);
  bool draw = false, frame = false;
  float xmin = 0.0f, ymin = 0.0f, xmax = 0.0f, ymax = 0.0f;
  // Read for the draw and frame flags, which are passed back unchanged below; the old rectangle is
  // discarded.
  GS_INQ_KEY(draw, xmin, ymin, xmax, ymax, frame, status);
  GS_SET_KEY(draw, 0.7071f, 0.1f, 0.9f, 0.6071f, frame, status);
  GS_SET_MESSAGE(0.0f, 0.0f, 1.0f, 0.7071f, status);
  GS_SET_GUIREGION(0.0f, 0.0f, 0.9f, 0.1f, status);
  // Starts at X 0.9, where the GUI strip above ends, so the two areas meet without overlapping.
  GS_SET_MENUREGION(0.9f, 0.0f, 1.0f, 0.7071f, status);
}

// Formats 0 to 3 are accepted; -1 or 4 gives code 17. This only records the number, and the window
// type is chosen from it when gs_open_graphics runs.
void GS_SET_WINDOWFORMAT(int format, int& status) {
  gs_set(GS_POSITION(GS_SET_WINDOWFORMAT), status, {{format < 0 || format > 3, 17}},
         [] { return std::tie(GS_WINDOWFORMAT); }, format);
}
void GS_INQ_WINDOWFORMAT(int& format, int& status) {
  gs_inq(GS_POSITION(GS_INQ_WINDOWFORMAT), status, {}, [] { return std::tie(GS_WINDOWFORMAT); },
         format);
}
void GS_DEF_WINDOWFORMAT(int& status) {
  gs_def(GS_POSITION(GS_DEF_WINDOWFORMAT), status, [] { GS_WINDOWFORMAT = 0; });
}
