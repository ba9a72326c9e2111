// The options menu, its colour-table, rotation and grid sub-menus, the page
// position and the aspect-ratio question.

#include "kyt_display_options.h"

#include <algorithm>
#include <vector>

#include "gs.h"
#include "internal/kyt_display_input.h"
#include "internal/kyt_support.h"
#include "io.h"
#include "kyt_click.h"
#include "kyt_zscale.h"
#include "ov.h"

namespace {

// The rotation of the image colour table applied in the run.
int g_total_rotation = 0;

// Shared by the two forms of the question: IO_INPL in KYT_ASPECTRATIO and GS_INPL in the options
// menu.
const std::vector<std::string> kAspectHelp = {
    "Enter  \"YES\"  if  you want image display with automatic correct aspect",
    "ratios i.e. the pixels are square. Enter \"NO\" to use all the available",
    "display region.  This  may  result in non-square pixels,  but  may  be",
    "preferable for very non-square images."};
const std::vector<std::string> kAspectError = {"Enter \"YES\" on \"NO\""};
constexpr const char* kAspectPrompt = "AUTOMATIC CORRECT ASPECT RATIO IMAGE DISPLAY";

// Kept as a constant because KYT_OPTIONS needs it twice: when it builds its help list, and when
// DRAW LUT turns the entry back into NO LUT.
const std::string kNoLutHelp = "NO LUT: Don't add the look-up table to the image display";

// Whether a new colour table shows only after the picture is drawn again:
// so on every back-end of ours (the window keeps no palette that changes
// what is on the screen).
bool redraw_for_colours(int& status) {
  int mapping = 0, depth = 0;
  OV_INQ_COLOURMAPPING(mapping, depth, status);
  return true;
}

// One pass of the colour-table menus: the picture P when UPDATE_IMAGE, the
// menu when either flag is set (layout (1, 1, WIDTH, HEIGHT) in window
// formats 1 and 3, otherwise (FIRST, COLUMNS, WIDTH, HEIGHT)), then the
// next choice in MODE; both flags cleared.
void colour_menu_pass(const KytClickPicture& p, int format, const int layout[4],
                      const std::vector<std::string>& titles,
                      const std::vector<std::string>& items, int mode, bool& update_image,
                      bool& update_menu, int& input_type, std::string& command, int& status) {
  const int n = static_cast<int>(items.size());
  if (update_image)
    GS_PLOT(p.xmaxdat, p.ymaxdat, p.data, p.x_axis, p.y_axis, p.xstrelm, p.ystrelm, p.xendelm,
            p.yendelm, p.title, p.xlabel, p.ylabel, p.zlabel, status);
  // A redrawn picture is followed by the menu even if UPDATE_MENU is false, and one GS_UPDATE then
  // serves both.
  if (update_image || update_menu) {
    // The rotation menu's layout {0, 10, 19, 7}, for example, becomes (1, 1, 19, 7) in formats 1
    // and 3 and is used unchanged in the others.
    if (format == 1 || format == 3)
      GS_SET_MENULAYOUT(1, 1, layout[2], layout[3], status);
    else
      GS_SET_MENULAYOUT(layout[0], layout[1], layout[2], layout[3], status);
    GS_FMENU(1, 1, titles, n, n, items, status);
    GS_UPDATE(status);
  }
  // Cleared before the input, so an answer the caller ignores leads to another wait without any
  // drawing. The caller sets the flags again when something has to be drawn.
  update_image = update_menu = false;
  // "null" stands for no choice: KYT_COLOURS skips it by name, and in KYT_ROTATELUT it matches no
  // item.
  command = "null";
  input_type = 0;
  float x = 0.0f, y = 0.0f;
  GS_INP_MENUCHOICE(n, n, items, mode, input_type, command, x, y, status);
}

const std::vector<std::string> kColourHelpText = {
    "--------------------------------------------",
    "        Colour Table Selection Menu",
    "--------------------------------------------",
    "",
    "Colour tables show the values of an image as",
    "false colours: each intensity level of the",
    "display is given a colour from the table.",
    "",
    "For some data a grey scale is best, as the",
    "eye judges brightness well; for others a",
    "wider range of colours shows more detail of",
    "small changes in intensity. Choosing a table",
    "is fast, so try several on the same image.",
    "",
    "The tables:",
    "",
    "COLOUR WHEEL: magenta, red, yellow, green,",
    "cyan and blue in turn.",
    "",
    "GEOGRAPHICAL: the default table, based on",
    "the height colours of an atlas: black,",
    "blue, green, grey, yellow, brown, magenta",
    "and white, from the depths of the sea to",
    "the snow of the mountain tops.",
    "",
    "GREY-SCALE: black to white.",
    "",
    "INVERSE GREY-SCALE: white to black, which",
    "looks like a photographic negative and",
    "often prints best.",
    "",
    "ORIGINAL: black, magenta, red, yellow,",
    "green, cyan, blue and white.",
    "",
    "PSYCHOLOGICAL: \"cold\" colours for low and",
    "\"hot\" colours for high intensities.",
    "",
    "REPEATING: as the colour wheel, but going",
    "to black between the colours, so that",
    "contours of equal intensity stand out.",
    "",
    "TEMPERATURE: black, red, yellow and white,",
    "as a body heats up.",
    "",
    "TRIAL: a table for the development of new",
    "colour tables.",
    "",
    "UPSIDE-DOWN: the geographical table",
    "reversed: white, magenta, brown, yellow,",
    "grey, green, blue and black.",
    "",
    "BLACK-PURPLE-WHITE: black, purple, magenta,",
    "red, orange, yellow and white.",
    "",
    "The levels of a table may be rotated with",
    "ROTATE LUT in the options menu, to move the",
    "colours along the range of intensities.",
    "",
    "The new table is used at once for the",
    "displayed picture.",
    "",
    "The table chosen is kept for the next run.",
    "",
    "EXIT returns to the options menu.",
    "",
    "--------------------------------------------",
    "             END OF HELP TEXT",
    "--------------------------------------------"};

}  // namespace

// The plain sum of the steps applied by KYT_ROTATELUT, not reduced to the size of the table: three
// times +100 gives 300, and DEFAULT brings it back to 0.
int kyt_lut_total_rotation() { return g_total_rotation; }

void KYT_COLOURSHELP(bool gui, int& status) { kyt_show_help(gui, kColourHelpText, status); }

// Runs the colour-table menu until EXIT or a bad status. A chosen table is applied and the picture
// drawn again at once, so the user can compare several. On leaving, the name of the table in force
// is stored under COLOUR_TABLE, even if no new one was chosen.
void KYT_COLOURS(int xmaxdat, int ymaxdat, int /*xnumdat*/, int /*ynumdat*/,
                 const float* x_axis, const float* y_axis, const float* data,
                 const float* /*variances*/, std::string_view title, std::string_view xlabel,
                 std::string_view ylabel, std::string_view zlabel, bool /*variances_exist*/,
                 int xstrelm, int ystrelm, int xendelm, int yendelm, int& status) {
  constexpr const char* kPos = "Subroutine KYT_COLOURS V0.5 ";
  if (st_bad_entry(status, kPos)) return;
  // A refusal returns before the menu, so the stored COLOUR_TABLE is not touched.
  if (kyt_roi_refused(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, kPos, status)) return;
  // The order matters: from index 3 on, the place in this list gives the table number. A new table
  // has to be inserted where its number puts it, with its help line at the same place below.
  static const std::vector<std::string> items = {
      "EXIT",         "?",        "HELP",        "COLOUR WHEEL", "GEOGRAPHICAL",
      "GREY-SCALE",   "INVERSE GREY-SCALE",      "ORIGINAL",     "PSYCHOLOGIAL",
      "REPEATING",    "TEMPERATURE", "TRIAL",    "UPSIDE DOWN",  "BLACK-PURPLE-WHITE"};
  // Needs as many lines as there are items, since GS_MESSAGE is given the item count for it.
  static const std::vector<std::string> help = {
      "EXIT: Return to higher menu level",
      "?: List of commands with brief description",
      "HELP: Explanatory help text for the menu",
      "COLOUR WHEEL: magenta-red-yellow-green-cyan-blue",
      "GEOGRAPHICAL: black-blue-green-grey-yellow-brown-magenta-white",
      "GREY-SCALE: black-white",
      "INVERSE GREY-SCALE: white-black",
      "ORIGINAL: black-magenta-red-yellow-green-cyan-blue-white",
      "PSYCHOLOGIAL: \"cold\" colours = low intensity",
      "REPEATING: as colour wheel, but goes black between colours",
      "TEMPERATURE: black-red-yellow-white",
      "TRIAL: Experimental for developing new colour tables",
      "UPSIDE DOWN: white-magenta-brown-yellow-grey-green-blue-black",
      "BLACK-PURPLE-WHITE: Black-Purple-Magenta-Red-Orange-Yellow-White"};
  const int n = static_cast<int>(items.size());
  const std::vector<std::string> titles = {"COLOUR TABLES"};
  int format = 0, choice = 0, levels = 0;
  GS_INQ_WINDOWFORMAT(format, status);
  // LEVELS is read here and handed back unchanged with each new choice, so switching tables does
  // not alter it.
  GS_INQ_LUTCHOICE(choice, levels, status);
  const bool redraw = redraw_for_colours(status);
  const KytClickPicture picture{xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, x_axis,
                                y_axis,  data,    title,   xlabel,  ylabel,  zlabel};
  static constexpr int kLayout[4] = {1, 3, 15, 20};
  // The first pass draws the menu alone; the picture is expected to be on the screen already.
  bool update_image = false, update_menu = true;
  while (status == kStatusGood) {
    std::string command;
    int input_type = 0;
    colour_menu_pass(picture, format, kLayout, titles, items, 1, update_image, update_menu,
                     input_type, command, status);
    if (status != kStatusGood) break;
    // A redraw request restores picture and menu. Any other input that is not a chosen command
    // falls through the empty branch below, and the menu waits again as it stands.
    if (input_type == kGsMenuRedraw) {
      update_image = update_menu = true;
    } else if (input_type != kGsMenuChosen || command.empty() || command == "null") {
    } else if (command == "EXIT") {
      break;
    } else if (command == "?") {
      GS_MESSAGE(n, n, help, status);
      update_image = update_menu = true;
    } else if (command == "HELP") {
      KYT_COLOURSHELP(true, status);
      update_image = update_menu = true;
    } else {
      // Starts after EXIT, ? and HELP, which are handled above. A command matching no table leaves
      // both flags false.
      for (int i = 3; i < n; ++i) {
        if (command != items[static_cast<std::size_t>(i)]) continue;
        // Index 3, COLOUR WHEEL, becomes table 1, and index 13, BLACK-PURPLE-WHITE, becomes table
        // 11.
        choice = i - 2;
        // The choice has to be set first, because GS_COLOURS is not told the table number.
        GS_SET_LUTCHOICE(choice, levels, status);
        GS_COLOURS(status);
        update_image = redraw;
        update_menu = true;
      }
    }
  }
  // A status of its own lets the saving go ahead after the loop ended on a bad status, and keeps a
  // failure here from replacing the status the caller gets.
  int retstat = 0, local = kStatusGood;
  // The choice is read back rather than taken from the loop, so what is stored is the table GS
  // reports. A table without a name is not stored.
  GS_INQ_LUTCHOICE(choice, levels, local);
  const std::string name(gs_colour_table_name(choice));
  if (!name.empty())
    IO_SET_KEYVALUE("COLOUR_TABLE", static_cast<int>(name.size()), name, retstat, local);
}

// Rotates the image colour table by relative steps until EXIT or a bad status. The sum is kept in
// g_total_rotation, which outlives the call, so DEFAULT also undoes rotations made on earlier
// visits to this menu.
void KYT_ROTATELUT(int xmaxdat, int ymaxdat, int /*xnumdat*/, int /*ynumdat*/,
                   const float* x_axis, const float* y_axis, const float* data,
                   const float* /*variances*/, std::string_view title, std::string_view xlabel,
                   std::string_view ylabel, std::string_view zlabel, bool /*variances_exist*/,
                   int xstrelm, int ystrelm, int xendelm, int yendelm, int& status) {
  constexpr const char* kPos = "Subroutine KYT_ROTATELUT V0.3 ";
  if (st_bad_entry(status, kPos)) return;
  if (kyt_roi_refused(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, kPos, status)) return;
  static const std::vector<std::string> items = {"EXIT",    "-100", "- 50", "- 10", "-  1",
                                                 "DEFAULT", "+  1", "+ 10", "+ 50", "+100"};
  // Runs parallel to the items above, so "- 50" at index 2 gives -50. The zeros at 0 and 5 are
  // place-holders: EXIT leaves before the table is used, and DEFAULT works out its own step.
  static constexpr int kSteps[] = {0, -100, -50, -10, -1, 0, 1, 10, 50, 100};
  const int n = static_cast<int>(items.size());
  const std::vector<std::string> titles = {"LEVELS TO ROTATE:"};
  int format = 0;
  GS_INQ_WINDOWFORMAT(format, status);
  const bool redraw = redraw_for_colours(status);
  const KytClickPicture picture{xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, x_axis,
                                y_axis,  data,    title,   xlabel,  ylabel,  zlabel};
  static constexpr int kLayout[4] = {0, 10, 19, 7};
  bool update_image = false, update_menu = true;
  while (status == kStatusGood) {
    std::string command;
    int input_type = 0;
    colour_menu_pass(picture, format, kLayout, titles, items, 2, update_image, update_menu,
                     input_type, command, status);
    if (status != kStatusGood) break;
    if (input_type == kGsMenuRedraw) {
      update_image = update_menu = true;
      continue;
    }
    if (input_type != kGsMenuChosen) continue;
    if (command == "EXIT") break;
    for (int i = 1; i < n; ++i) {
      if (command != items[static_cast<std::size_t>(i)]) continue;
      // DEFAULT turns back by the sum so far: after +100 and -10 the total is 90, the step is -90
      // and the total returns to 0.
      const int step = items[static_cast<std::size_t>(i)] == "DEFAULT"
                           ? -g_total_rotation
                           : kSteps[i];
      // DEFAULT on an unrotated table gives a step of 0, and the rotation call is skipped. The
      // total and OV_ROTATELUT must change together, or a later DEFAULT would turn back by the
      // wrong amount.
      if (step != 0) {
        g_total_rotation += step;
        OV_ROTATELUT(step, status);
      }
      update_image = redraw;
      update_menu = true;
    }
  }
  // Done on each way out of the loop, a bad status included, and with a local status so that the
  // caller's is left as it was.
  int local = kStatusGood;
  GS_CAL_COLOURS(local);
}

// Switches the four kinds of grid line on and off. A toggle changes the local flags and the menu
// wording; the picture follows at the next redraw. The region limits are references passed on to
// KYT_CLICK, so changes made there reach the caller. They are not checked here, as KYT_OPTIONS has
// done that before its menu starts.
void KYT_GUI_GRID(int xmaxdat, int ymaxdat, int /*xnumdat*/, int /*ynumdat*/,
                  const float* x_axis, const float* y_axis, const float* data,
                  std::string_view title, std::string_view xlabel, std::string_view ylabel,
                  std::string_view zlabel, int& xstrelm, int& ystrelm, int& xendelm,
                  int& yendelm, float x_pixel_size, float y_pixel_size, int& status) {
  constexpr const char* kPos = "Subroutine KYT_GUI_GRID V0.2 ";
  if (st_bad_entry(status, kPos)) return;
  static const char* const kGrids[] = {"HORIZONTAL COARSE", "VERTICAL COARSE", "HORIZONTAL FINE",
                                       "VERTICAL FINE"};
  static const char* const kWhat[] = {"horizontal coarse", "vertical coarse", "horizontal fine",
                                      "vertical fine"};
  int format = 0;
  GS_INQ_WINDOWFORMAT(format, status);
  bool on[4] = {false, false, false, false};
  // The four flags have the order of kGrids: horizontal then vertical coarse, horizontal then
  // vertical fine. The set_toggle lambda and the GS_SET_GRID calls depend on it.
  GS_INQ_GRID(on[0], on[1], on[2], on[3], status);
  // Places 4 to 7 stay empty until set_toggle fills them, in both lists.
  std::vector<std::string> items = {"EXIT", "?", "HELP", "UPDATE", "", "", "", ""};
  std::vector<std::string> help = {"EXIT: Exit from this sub-menu",
                                   "?: Display list of commands with short description",
                                   "HELP: Further help information on grid options",
                                   "UPDATE: Re-draw graphics with current grid requirements",
                                   "", "", "", ""};
  // Words the entry of grid G, at place 4 + G, as the action it offers. With the vertical coarse
  // lines on, place 5 reads "NO VERTICAL COARSE"; with them off, "VERTICAL COARSE". It reads
  // on[g], so the flag must be changed before the call.
  const auto set_toggle = [&](int g) {
    const std::string name = kGrids[g];
    const std::size_t k = static_cast<std::size_t>(4 + g);
    items[k] = on[g] ? "NO " + name : name;
    help[k] = on[g] ? "NO " + name + ": Remove " + kWhat[g] + " grid lines"
                    : name + ": Add " + kWhat[g] + " grid lines";
  };
  for (int g = 0; g < 4; ++g) set_toggle(g);
  const int n = static_cast<int>(items.size());
  const std::vector<std::string> titles = {"GRID OPTIONS"};
  const std::vector<std::string> grid_help = {
      "The grid option allows the addition or removal of grid lines",
      "overlaid on the graphics. The \"coarse\" grid lines will appear",
      "where large ticks appear on the axes, and the \"fine\" grid lines",
      "will appear where the small tick marks appear on the axes. The",
      "style (colour, width, line type) of each of the grid line",
      "categories may be changed using the main keyboard menu",
      "\"SET GRID STYLE\" command."};
  bool update_image = false, update_menu = true;
  while (status == kStatusGood) {
    if (update_image) {
      // The flags collected since the last drawing are set before GS_PLOT, so that the new picture
      // can show them.
      GS_SET_GRID(on[0], on[1], on[2], on[3], status);
      GS_PLOT(xmaxdat, ymaxdat, data, x_axis, y_axis, xstrelm, ystrelm, xendelm, yendelm, title,
              xlabel, ylabel, zlabel, status);
    }
    if (update_menu) {
      if (format == 1 || format == 3)
        GS_SET_MENULAYOUT(1, 1, 15, 22, status);
      else
        GS_SET_MENULAYOUT(1, 2, 15, 22, status);
      GS_FMENU(1, 1, titles, n, n, items, status);
      GS_UPDATE(status);
    }
    // By default the next pass draws the menu again, as a toggle changes its wording, but not the
    // picture. Several grids can thus be switched before one UPDATE.
    update_image = false;
    update_menu = true;
    std::string command = "null";
    int input_type = 0;
    float x = 0.0f, y = 0.0f;
    // A true result leaves the menu as EXIT does, and the grid is still set after the loop.
    if (gs_menu_loop_choice(n, n, items, 2, input_type, command, x, y, status)) break;
    // With a bad status the command is not looked at; control goes on to the escape test at the
    // end of the pass.
    if (status != kStatusGood) {
    } else if (input_type == kGsMenuRedraw) {
      update_image = true;
    } else if (input_type == kGsMenuBeside) {
      // A click beside the menu is passed on with its position, and both flags go along as
      // arguments, so KYT_CLICK can have a say in what is drawn next.
      KYT_CLICK(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, x_axis, y_axis, data, title,
                xlabel, ylabel, zlabel, x, y, x_pixel_size, y_pixel_size, update_image,
                update_menu, status);
    } else if (input_type != kGsMenuChosen || command.empty() || command == "null") {
    } else if (command == "EXIT") {
      break;
    } else if (command == "?") {
      GS_MESSAGE(n, n, help, status);
      // The message box is followed by a full redraw, which also brings in toggles not yet shown.
      update_image = true;
    } else if (command == "HELP") {
      // The 7 is the number of lines in grid_help and has to be changed with it.
      GS_MESSAGE(7, 7, grid_help, status);
      update_image = true;
    } else if (command == "UPDATE") {
      update_image = true;
    } else {
      for (int g = 0; g < 4; ++g) {
        // Compared with the wording now on the menu, including any "NO ", so items and flags must
        // stay in step.
        if (command != items[static_cast<std::size_t>(4 + g)]) continue;
        // Flag first, then text, because set_toggle words the entry from the new flag.
        on[g] = !on[g];
        set_toggle(g);
        break;
      }
    }
    // Just the user escape is dealt with here; another bad status ends the loop and goes back to
    // the caller.
    if (status == kStatusUserEscape) ST_DEF_SYSTEM(status);
  }
  // Sets toggles made since the last redraw, so leaving without UPDATE does not lose them. The
  // local status makes this work after a bad status too, without changing what the caller
  // receives.
  int local = kStatusGood;
  GS_SET_GRID(on[0], on[1], on[2], on[3], local);
}

// Sets the page position of the picture from two clicked corners, both asked for within the limits
// of the GUI region. Nothing is drawn here; KYT_OPTIONS plots the picture again afterwards.
void KYT_POSITION(int& status) {
  constexpr const char* kPos = "Subroutine KYT_POSITION V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  float xmin = 0.0f, ymin = 0.0f, xmax = 0.0f, ymax = 0.0f;
  GS_INQ_GUIREGION(xmin, ymin, xmax, ymax, status);
  float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
  const std::vector<std::string> first = {"CLICK ON A CORNER OF DISPLAY REGION"};
  GS_INP_PC(xmin, ymin, xmax, ymax, "CLICK ON A CORNER OF REQUIRED DISPLAY REGION", 1, first, x1,
            y1, status);
  const std::vector<std::string> second = {"CLICK ON OPPOSITE CORNER OF DISPLAY REGION"};
  GS_INP_PC(xmin, ymin, xmax, ymax, "CLICK ON OPPOSITE CORNER OF REQUIRED DISPLAY REGION", 1,
            second, x2, y2, status);
  // Both inputs are covered by this one test: if either failed, its corner may still be at the
  // initial zeros, and the old position is kept.
  if (status != kStatusGood) return;
  // The corners may be clicked in any order: (0.8, 0.2) and then (0.3, 0.9) give the region 0.3,
  // 0.2, 0.8, 0.9.
  GS_SET_GPP(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), status);
}

// Asks the aspect-ratio question through IO_INPL; the options menu has its own branch using
// GS_INPL. KEEP carries the current setting in and the answer out, and a failed input leaves the
// setting alone.
void KYT_ASPECTRATIO(int& status) {
  constexpr const char* kPos = "Subroutine KYT_ASPECTRATIO V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  bool keep = false;
  GS_INQ_IASPECT(keep, status);
  IO_INPL(true, 0, 1, true, kAspectPrompt, static_cast<int>(kAspectHelp.size()), kAspectHelp, 1,
          kAspectError, keep, status);
  if (status != kStatusGood) return;
  GS_SET_IASPECT(keep, status);
}

// Runs the options menu: each pass draws what the two flags ask for, waits for a choice and
// carries it out. Title, labels, region limits and PRINT_TYPE are references, so edits made here
// stay in force for the caller after EXIT. The region is checked once at the start, before any
// sub-menu receives it.
void KYT_OPTIONS(int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, const float* x_axis,
                 const float* y_axis, const float* data, const float* variances,
                 std::string& title, std::string& xlabel, std::string& ylabel,
                 std::string& zlabel, float x_pixel_size, float y_pixel_size,
                 bool variances_exist, int& xstrelm, int& ystrelm, int& xendelm, int& yendelm,
                 std::string& print_type, int& status) {
  constexpr const char* kPos = "Subroutine KYT_OPTIONS V0.9 ";
  if (st_bad_entry(status, kPos)) return;
  if (kyt_roi_refused(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, kPos, status)) return;
  // Not static, unlike the colour items, because place 13 changes with the state of the look-up
  // table bar. The help list has to match it place by place.
  std::vector<std::string> items = {"EXIT",         "?",            "COLOURS",    "CURVE STYLES",
                                    "GRID",         "POSITION",     "ROTATE LUT", "TITLE",
                                    "X-AXIS LABEL", "Y-AXIS LABEL", "Z-AXIS LABEL",
                                    "Z-SCALING",    "ASPECT RATIO", "NO LUT"};
  std::vector<std::string> help = {
      "EXIT: Exit from sub-menu",
      "?: Display list of commands with short description",
      "COLOURS: Choice of false colour intensity tables",
      "CURVE STYLES: Set display style for curves",
      "GRID: User choice of horizontal and vertical grid lines",
      "POSITION: Graphical input of graph/image limits",
      "ROTATE LUT: GUI rotation of false colour look-up table",
      "TITLE: Change title of graphics",
      "X-AXIS LABEL: Change X-axis label of graphics",
      "Y-AXIS LABEL: Change Y-axis label of graphics",
      "Z-AXIS LABEL: Change Z-axis label (intensity) of graphics",
      "Z-SCALING: Automatic or user control of intensity display range",
      "ASPECT RATIO: Control automatic correct aspect ratio (or not)",
      kNoLutHelp};
  bool bar = false;
  int bar_value = 0;
  GS_INQ_LUT(bar, bar_value, status);
  // The entry names what choosing it will do, so it reads DRAW LUT while the bar is off. BAR_VALUE
  // is kept to be handed back unchanged when the bar is switched.
  if (!bar) {
    items[13] = "DRAW LUT";
    help[13] = "DRAW LUT: Add a look-up table to the image display";
  }
  const int n = static_cast<int>(items.size());
  const std::vector<std::string> titles = {"KYTRO: OPTIONS MENU"};
  int format = 0;
  GS_INQ_WINDOWFORMAT(format, status);
  // A text of the picture: the current one offered, the answer kept.
  const auto edit_text = [&](const char* prompt, const char* line, std::string& text) {
    const std::vector<std::string> prompt_lines = {line};
    const std::vector<std::string> error = {"Enter valid characters"};
    GS_INPC(true, prompt, 1, prompt_lines, 1, error, 1, text, status);
  };
  bool go_on = true, update_image = false, update_menu = true;
  while (go_on && status == kStatusGood) {
    // PRINT_TYPE is set here because an image is now the last picture drawn, and a later PRINT
    // relies on it. The menu is drawn again after the picture.
    if (update_image) {
      GS_PLOT(xmaxdat, ymaxdat, data, x_axis, y_axis, xstrelm, ystrelm, xendelm, yendelm, title,
              xlabel, ylabel, zlabel, status);
      print_type = "image";
      update_menu = true;
    }
    if (update_menu) {
      if (format == 1 || format == 3)
        GS_SET_MENULAYOUT(1, 1, 30, 12, status);
      else
        GS_SET_MENULAYOUT(0, 3, 30, 12, status);
      GS_FMENU(1, 1, titles, n, n, items, status);
      GS_UPDATE(status);
    }
    // Unlike the grid menu, the default is to draw both again; a branch that needs less clears the
    // flags itself. A new command that does nothing about them gets a full redraw.
    update_image = update_menu = true;
    std::string command = "null";
    int input_type = 0;
    float x = 0.0f, y = 0.0f;
    if (gs_menu_loop_choice(n, n, items, 2, input_type, command, x, y, status)) break;
    if (status != kStatusGood) {
    } else if (input_type == kGsMenuBeside) {
      KYT_CLICK(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, x_axis, y_axis, data, title,
                xlabel, ylabel, zlabel, x, y, x_pixel_size, y_pixel_size, update_image,
                update_menu, status);
    } else if (input_type != kGsMenuChosen) {
      // Exposed, or anything else: both again.
    } else if (command.empty() || command == "null") {
      // No choice was made, so the screen stays as it is for the next wait.
      update_image = update_menu = false;
    } else if (command == "EXIT") {
      go_on = update_image = update_menu = false;
    } else if (command == "?") {
      GS_MESSAGE(n, n, help, status);
    } else if (command == "COLOURS") {
      KYT_COLOURS(xmaxdat, ymaxdat, xnumdat, ynumdat, x_axis, y_axis, data, variances, title,
                  xlabel, ylabel, zlabel, variances_exist, xstrelm, ystrelm, xendelm, yendelm,
                  status);
      // KYT_COLOURS draws the picture itself after a new table, so just the options menu has to be
      // put back over the sub-menu.
      update_image = false;
    } else if (command == "CURVE STYLES") {
      GS_INP_CURVESTYLES(true, status);
    } else if (command == "GRID") {
      KYT_GUI_GRID(xmaxdat, ymaxdat, xnumdat, ynumdat, x_axis, y_axis, data, title, xlabel, ylabel,
                   zlabel, xstrelm, ystrelm, xendelm, yendelm, x_pixel_size, y_pixel_size,
                   status);
    } else if (command == "POSITION") {
      // The picture flag stays set, and that redraw is what shows the new position.
      KYT_POSITION(status);
    } else if (command == "ROTATE LUT") {
      KYT_ROTATELUT(xmaxdat, ymaxdat, xnumdat, ynumdat, x_axis, y_axis, data, variances, title,
                    xlabel, ylabel, zlabel, variances_exist, xstrelm, ystrelm, xendelm, yendelm,
                    status);
      // As for COLOURS, the rotation menu has already drawn the rotated picture.
      update_image = false;
    } else if (command == "TITLE") {
      edit_text("ENTER TITLE FOR IMAGE", "Enter new title", title);
    } else if (command == "X-AXIS LABEL") {
      edit_text("ENTER TEXT FOR X-AXIS LABEL", "Enter new X-axis label", xlabel);
    } else if (command == "Y-AXIS LABEL") {
      edit_text("ENTER TEXT FOR Y-AXIS LABEL", "Enter new Y-axis label", ylabel);
    } else if (command == "Z-AXIS LABEL") {
      edit_text("ENTER TEXT FOR Z-AXIS LABEL", "Enter new Z-axis label", zlabel);
    } else if (command == "Z-SCALING") {
      KYT_GUI_ZSCALE(false, xmaxdat, ymaxdat, xnumdat, ynumdat, x_axis, y_axis, data, nullptr,
                     title, xlabel, ylabel, zlabel, xstrelm, ystrelm, xendelm, yendelm,
                     x_pixel_size, y_pixel_size, false, 0.0f, 0.0f, status);
      update_image = false;
    } else if (command == "ASPECT RATIO") {
      bool keep = false;
      GS_INQ_IASPECT(keep, status);
      // The old setting is kept beside the answer so that the picture is drawn again only for a
      // real change. Answering YES when the setting is already YES, or failing to answer, brings
      // back just the menu.
      bool answer = keep;
      GS_INPL(true, 0, 1, true, kAspectPrompt, static_cast<int>(kAspectHelp.size()), kAspectHelp,
              1, kAspectError, answer, status);
      if (status == kStatusGood && answer != keep)
        GS_SET_IASPECT(answer, status);
      else
        update_image = false;
    } else if (command == "DRAW LUT") {
      // The bar is switched and place 13 reworded together. As commands are matched by their text,
      // the new wording sends the next choice of this entry to the opposite branch. The redraw
      // then shows the picture with the bar.
      GS_SET_LUT(true, bar_value, status);
      items[13] = "NO LUT";
      help[13] = kNoLutHelp;
    } else if (command == "NO LUT") {
      GS_SET_LUT(false, bar_value, status);
      items[13] = "DRAW LUT";
      help[13] = "DRAW LUT: Add the look-up table to the image display";
    }
    // Tested after the command has run, so an escape from inside a sub-menu or a text input comes
    // here too. Other bad statuses end the loop and are returned.
    if (status == kStatusUserEscape) ST_DEF_SYSTEM(status);
  }
}
