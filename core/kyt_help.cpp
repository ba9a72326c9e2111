// The help and changes texts (see kyt_help.h).
#include "kyt_help.h"

#include <algorithm>
#include <map>
#include <string_view>

#include "gs.h"
#include "io.h"
#include "kyt_command_table.h"
#include "kyt_subsystem_calls.h"
#include "ov.h"

namespace {

using Lines = std::vector<std::string>;

// Frames the lines of TEXT in asterisks to a common width of 79 and ends with an empty line, so
// that whatever is appended next stands apart from the box.
void add_box(Lines& out, std::initializer_list<std::string_view> text) {
  const std::string rule(79, '*');
  out.push_back(rule);
  for (std::string_view t : text) {
    std::string line = "*  " + std::string(t);
    // The resize both pads and cuts: with the 3 characters of the left border there is room for 74
    // of text, and longer text loses its end. "KYTRO help text" makes 18 characters, is padded to
    // 77, and the " *" brings it to the 79 of the rule.
    line.resize(77, ' ');
    out.push_back(line + " *");
  }
  out.push_back(rule);
  out.push_back("");
}

// Appends the lines as they stand, with no wrapping, so the width of a paragraph is decided where
// it is typed. An empty string gives a blank line.
void add(Lines& out, std::initializer_list<std::string_view> text) {
  for (std::string_view t : text) out.emplace_back(t);
}

// Further paragraphs of the sections whose one-line help says too little.
const std::map<std::string_view, Lines>& command_notes() {
  // The keys are views of string literals, which live as long as the program, so the map can keep
  // them without copying. A key must equal the command's name in the table to the letter; one that
  // matches nothing raises no error, its paragraph simply does not appear.
  static const std::map<std::string_view, Lines> notes = {
      {"?", {"Lists every command with a one-line description."}},
      {"BRAGGS' EQUATION",
       {"A sub-menu that solves Bragg's law, wavelength = 2 d sin(theta), for the",
        "d-spacing, the two-theta angle, or the wavelength and photon energy.",
        "The values entered are kept as the next defaults for the run."}},
      {"CALCULATOR",
       {"A reverse Polish notation calculator working on complex numbers, with a",
        "stack of up to 50 elements that is kept between calls."}},
      {"CONCATENATION",
       {"Joins two texts and stores the result in an internal variable (by",
        "default \"#FILE_OUT\"), e.g. to form file names inside a macro."}},
      {"DEDUCE FILE SEQUENCE",
       {"From the names of the first and the last file of a numbered series the",
        "variables ##PREFIX, ##START, ##END, ##STEP, ##VARIABLE, ##NUM_CHARS,",
        "##POSTFIX and ##EXTENSION are defined, for loops in macros."}},
      {"EXIT", {"Leaves the program (after confirmation at the keyboard)."}},
      {"I2C",
       {"Converts an integer to text, optionally with leading zeros to a fixed",
        "number of characters, and stores it in an internal variable (by default",
        "\"#CVALUE\")."}},
      {"INFORMATION",
       {"Shows the sizes of the program arrays, whether variance arrays exist, and",
        "the defined size and region of interest of the current data and of the",
        "memory."}},
      {"INPUT DATA",
       {"Reads an image or scan from a file into the current data.  The format is",
        "recognised from the file where it can be; the region of interest is set",
        "to the whole of the new data."}},
      {"MACRO",
       {"Plays a macro file: every command and answer is taken from the file.",
        "See also \"START MACRO\" and \"STOP MACRO\"."}},
      {"PIXEL REGION", {"Sets the region of interest by typed pixel numbers."}},
      {"PRINT GRAPHICS",
       {"Draws the current picture again into a PostScript file.  The file is",
        "encapsulated PostScript, so it can be included in typeset documents."}},
      {"UNIT CELL PARAMETERS",
       {"Converts a real-space unit cell to the reciprocal cell or back.  The",
        "reciprocal lengths carry no factor of 2 pi."}},
  };
  return notes;
}

// Puts the text together in reading order: introduction, one section per entry of the command
// table, coordinate systems. The sections are generated, so a new table entry gets one without a
// change here; the introduction and the notes are typed by hand and have to be kept in step with
// the commands.
Lines build_help() {
  Lines out;
  add_box(out, {"KYTRO help text", "",
                "The user guide describes every command and menu in more detail."});
  add(out, {"KYTRO turns X-ray area-detector images into numbers: it reads images in",
            "many formats, calibrates the experiment geometry from calibrant rings,",
            "integrates images to scans and \"cake\" maps, fits models and displays",
            "the results.",
            "",
            "Every prompt accepts \"?\" for more information on the value asked for.",
            "Commands may be shortened to any abbreviation that fits only one of",
            "them, in upper or lower case.  Where the console offers it, earlier",
            "lines can be recalled and file names completed.  Two backslashes (\\\\)",
            "as an answer escape from the current command.",
            "",
            "Long texts such as this one are shown page by page: \">\" followed by a",
            "text searches forwards, \"<\" backwards, and \"Q\" leaves the text.",
            "",
            "The most important commands are \"INPUT DATA\" to read an image,",
            "\"REGION\" and \"PIXEL REGION\" to choose the region of interest,",
            "\"PLOT DATA\" and \"IMAGE\" to display it, \"PRINT GRAPHICS\" to write the",
            "picture to a PostScript file (encapsulated, for typeset documents), and",
            "\"EXIT\" or \"QUIT\" to leave.  The style of graphs is set by the commands",
            "beginning with SET, \"PUBLICATION QUALITY\" and \"PAGE POSITION\".",
            "Sequences of commands are recorded with \"START MACRO\" and \"STOP",
            "MACRO\", played with \"MACRO\", and parametrised with \"SYMBOL\".",
            "\"CLEAR DATA\" empties the current data.",
            ""});
  add_box(out, {"The keyboard commands, in alphabetical order"});
  // Pointers are sorted instead of the entries, which leaves the table in its own order. They
  // point into the table, so its storage has to outlast the loops below.
  std::vector<const KeyboardCommand*> commands;
  for (const auto& c : kyt_command_table()) commands.push_back(&c);
  // The order is "?" first, then names beginning with a letter, then those beginning with a digit,
  // each group by character code. The comparison reads name[0], so a table entry needs a name that
  // is not empty.
  std::stable_sort(commands.begin(), commands.end(),
                   [](const KeyboardCommand* x, const KeyboardCommand* y) {
                     const bool dx = x->name[0] >= '0' && x->name[0] <= '9';
                     const bool dy = y->name[0] >= '0' && y->name[0] <= '9';
                     // The second half of the test makes "?" compared with itself false, as a
                     // sort's ordering must be.
                     if (x->name == "?" || y->name == "?") return x->name == "?" && y->name != "?";
                     // When just one name starts with a digit, the other goes first: "1-D
                     // INTERPOLATION" against "BLUR" gives dy false, so it lands after "BLUR",
                     // although digits have lower character codes than letters.
                     if (dx != dy) return dy;
                     return x->name < y->name;
                   });
  const auto& notes = command_notes();
  for (const KeyboardCommand* c : commands) {
    const std::string heading = std::string("\"").append(c->name).append("\"");
    out.push_back(heading);
    // The underline is as long as the heading with its quotes: "EXIT" in quotes gets 6 dashes.
    out.push_back(std::string(heading.size(), '-'));
    // The full stop is added here, so the help texts of the table are to be written without one.
    out.push_back(std::string(c->help) + ".");
    if (const auto it = notes.find(c->name); it != notes.end())
      out.insert(out.end(), it->second.begin(), it->second.end());
    out.push_back("");
  }
  add_box(out, {"Coordinate systems"});
  add(out, {"Data coordinates are the values of the X and Y axes of the data (pixel",
            "numbers unless axis scales are set).  Page coordinates run from 0 to 1",
            "across the graphics page.  The data display region is the part of the",
            "data shown, set by zooming or by the region of interest; the graph page",
            "position (\"PAGE POSITION\") places the graph on the page in page",
            "coordinates."});
  return out;
}

// This text is typed by hand; a new entry goes at the top of its group, and a new group above the
// older ones, to keep the order the title promises.
Lines build_changes() {
  Lines out;
  add_box(out, {"KYTRO: history of changes (newest first)"});
  add(out, {"Versions 12.040 - 12.043",
            "  15-Dec-2026  12.043  Console utilities: Bragg's law, unit cells, texts",
            "                       and variables for macros, help, changes, information.",
            "  14-Dec-2026  12.042  Image-operation workers from the keyboard.",
            "  14-Dec-2026  12.041  Model fitting from the keyboard.",
            "",
            "Versions 12.000 - 12.03x",
            "  13-Dec-2026  12.030  Geometry calibration from calibrant rings; integration.",
            "  12-Dec-2026  12.010  Graphics window with menus.",
            "  11-Dec-2026  12.000  First version: image formats and the keyboard",
            "                       interpreter.",
            ""});
  add_box(out, {"End of the history of changes"});
  return out;
}


}  // namespace

// The text is built on the first call and kept, so the reference stays valid until the program
// ends and later calls cost nothing. A change to the command table after that first call would not
// show.
const std::vector<std::string>& kyt_help_text() {
  static const Lines text = build_help();
  return text;
}

const std::vector<std::string>& kyt_changes_text() {
  static const Lines text = build_changes();
  return text;
}

// The text is an argument of the pager call, so it is built on first use even if STATUS is already
// bad; STATUS itself is left to kyt_show_help_text.
void KYT_HELP(bool gui, int& status) { kyt_show_help_text(gui, kyt_help_text(), status); }
void KYT_CHANGES(bool gui, int& status) { kyt_show_help_text(gui, kyt_changes_text(), status); }
