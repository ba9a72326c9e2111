// The general help text of the file selection panel.
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "gs_file_selection.h"
#include "gs_message.h"
#include "internal/gs_setting.h"
#include "io.h"
#include "ov.h"

namespace {

// Supplies the fixed help text of the file selection panel and shows it on the terminal or in a
// message box in the window. The lines stand in a constant table, which
// gs_file_selection_help_text copies once into a shared vector of exactly kHelpLines entries.
// GS_HELPFILESELECT hands that vector on with the same constant as its line count, so the count
// and the vector's length have to stay equal. For the message box it changes the text font and
// puts the former one back afterwards.
constexpr int kHelpLines = 116;

// At most 60 characters a line.
const char* const kText[] = {
    "------------------------------------------------------------",
    "        INTERACTIVE FILE SELECTION GRAPHICS MENU",
    "------------------------------------------------------------",
    " ",
    "The lines at the top of the panel tell you which file is",
    "wanted: an existing file to input, or a file to output.",
    " ",
    "Under them, the line \"DIRECTORY: \" shows the directory",
    "whose contents are listed.",
    " ",
    "The list at the left shows the sub-directories of that",
    "directory; the list at the right shows its files. When",
    "there are none the list shows \"NO SUB-DIRECTORIES\" or",
    "\"NO SELECTED FILES\". Names are written in blue on yellow.",
    " ",
    "A list of more names than fit has a vertical scroll bar of",
    "six buttons at its right. From the bottom they show:",
    "  1: the last page of the list",
    "  2: the next page",
    "  3: the next name",
    "  4: the previous name",
    "  5: the previous page",
    "  6: the first page of the list",
    " ",
    "A list with names too long to show whole has a horizontal",
    "scroll bar of six buttons under it. From the left they",
    "show:",
    "  1: the names from their first character",
    "  2: ten characters further to the left",
    "  3: one character further to the left",
    "  4: one character further to the right",
    "  5: ten characters further to the right",
    "  6: the ends of the longest names",
    " ",
    "To move down the directory tree, click on the name of a",
    "sub-directory: its contents are listed. To move up one",
    "level, click on \"UP DIR\". You cannot go above the root",
    "directory.",
    " ",
    "\"UPDATE\" lists the directory again, showing files that",
    "have been made or removed since it was listed.",
    " ",
    "The file list shows the files of the directory that have",
    "the chosen type and match the chosen pattern, in",
    "alphabetical order (upper-case before lower-case).",
    " ",
    "\"TYPES\" lets you choose the type of the files listed: type",
    "the file extension without the \".\", for example \"tif\"",
    "for files ending \".tif\". To list files of all types again",
    "choose \"TYPES\" and delete all the characters.",
    " ",
    "\"FILTER\" lets you give a pattern which the names of the",
    "listed files must match. An asterisk stands for any run of",
    "characters (none included); every other character must be",
    "equal. For example \"run*.tif\" lists \"run1.tif\" and",
    "\"run22.tif\". An empty pattern lists every file again.",
    " ",
    "Both the types and the pattern are case-sensitive: \"TIF\"",
    "and \"tif\" are different. They stay in force for the rest",
    "of the run.",
    " ",
    "To choose a file, click on its name in the file list.",
    "Alternatively type its name in the box at the bottom of",
    "the panel and press <Return>. A typed name may be a full",
    "path, a name relative to the directory shown, or start",
    "with \"..\" or \"~\". Typing the name of a directory and",
    "pressing <Return> lists that directory.",
    " ",
    "The <Tab> key completes a typed name as far as all the",
    "files and sub-directories that begin with it agree. When",
    "only one sub-directory matches, it is listed. Pressing",
    "<Tab> again without changing the text lists only the",
    "files that matched. <Tab> never chooses a file.",
    " ",
    "When an output file is wanted, a new name may be typed.",
    "When a new file is wanted, the name of an existing file is",
    "refused. When an existing file is wanted, a name that is",
    "not found is refused.",
    " ",
    "Some programs ask you to confirm the file chosen: click on",
    "\"YES\" to accept it, or \"NO\" to go back to the panel.",
    " ",
    "\"CANCEL\" leaves the panel without choosing a file.",
    "\"?\" lists the commands, \"HELP\" tells you about the file",
    "that is wanted, and \"INFO\" shows this text.",
    " ",
    "------------------------------------------------------------",
    "            END OF FILE SELECTION HELP TEXT",
    "------------------------------------------------------------",
};

}  // namespace

// The vector is built on the first call and the same one is returned from then on, so a caller may
// hold the reference without copying the text.
const std::vector<std::string>& gs_file_selection_help_text() {
  static const std::vector<std::string> text = [] {
    std::vector<std::string> v(std::begin(kText), std::end(kText));
    // The table holds 89 lines, so 27 entries of one blank are added to reach 116. A table grown
    // beyond 116 lines would lose its end here without notice; kHelpLines has to be raised along
    // with it.
    v.resize(kHelpLines, " ");
    return v;
  }();
  return text;
}

// GUI picks the route: false sends the text to IO_TEXT and returns before any font is touched,
// true shows it through GS_MESSAGE.
void GS_HELPFILESELECT(bool gui, int& status) {
  if (st_bad_entry(status, GS_POSITION(GS_HELPFILESELECT))) return;
  const auto& text = gs_file_selection_help_text();
  if (!gui) return IO_TEXT(kHelpLines, text, status);
  // The font in force is read before it is changed, since it can't be found out afterwards; 1 is
  // what is put back if the inquiry leaves FONT unset.
  int font = 1;
  OV_INQ_TEXTFONT(font, status);
  OV_TEXTFONT(2, status);
  GS_MESSAGE(kHelpLines, kHelpLines, text, status);
  // The font is put back under a status of its own, so that this is tried even when the message
  // ended with an error, and STATUS still brings the message's outcome to the caller.
  int status2 = kStatusGood;
  OV_TEXTFONT(font, status2);
}
