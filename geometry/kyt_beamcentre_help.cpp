// The help text of the beam-centre menu.
#include <string>
#include <vector>

#include "gs.h"
#include "io.h"
#include "kyt_beamcentre_fits.h"

namespace {

// 79 lines of at most 37 characters.
const char* const kHelp[] = {
    "-------------------------------------",
    "      Welcome to the KYTRO Beam",
    "        Centre Graphical Menu",
    "-------------------------------------",
    "",
    "This menu offers several methods of",
    "defining the beam centre, since the",
    "best method depends on the beam-line",
    "and on the data. When a direct-beam",
    "mark has been imaged through a semi-",
    "transparent beam-stop \"2-D GAUSSIAN",
    "FIT\" is likely to be the best choice.",
    "",
    "The \"?\" choice lists the methods one",
    "line each; \"HELP\" shows this text.",
    "",
    "The available methods are:",
    "",
    "\"2-D GAUSSIAN FIT\": Click on or near",
    "the direct-beam mark. A rotated two-",
    "dimensional Gaussian on a flat",
    "background is fitted to the pixels",
    "around the peak nearest the click,",
    "and its centre becomes the beam",
    "centre. The click need not be on the",
    "peak, but should be near the mark.",
    "",
    "\"AVERAGED GRAPHICAL\": Click on pairs",
    "of points lying symmetrically either",
    "side of the centre, e.g. opposite",
    "points of a powder ring or the",
    "centres of symmetric peaks. Enter an",
    "even number of points: the average of",
    "the points is the beam centre.",
    "",
    "\"CIRCLE COORDINATES\": Click on three",
    "or more points on a ring centred on",
    "the beam. The centre of the best fit",
    "circle becomes the beam centre. With",
    "more than three points an estimate of",
    "the radial position error is given.",
    "",
    "\"ELLIPSE COORDINATES\": Click on five",
    "or more points on a ring centred on",
    "the beam. The centre of the best fit",
    "ellipse becomes the beam centre. This",
    "allows for a tilted detector. With",
    "more than five points an estimate of",
    "the radial position error is given.",
    "",
    "\"GRAPHICAL COORDINATE\": Click once,",
    "directly on the estimated position of",
    "the beam centre.",
    "",
    "\"FIT 1-D PROJECTION\": Click on the",
    "two ends of a projection line across",
    "a symmetric pattern, then on the",
    "limits of the projection region. The",
    "region is projected onto the line,",
    "points may be masked out, and the",
    "point of best mirror symmetry of the",
    "projection fixes the centre along the",
    "line. Both coordinates may then be",
    "confirmed or changed at the keyboard.",
    "",
    "\"KEYBOARD\": Type the X and Y pixel",
    "coordinates of the beam centre.",
    "",
    "\"NO CHANGE\": Keep the existing beam",
    "centre, as it was when the menu was",
    "entered.",
    "",
    "The new centre is marked on the image",
    "and stored in the experiment geometry",
    "(in pixels).",
    "",
    "       -----------------------",
    "          END OF HELP TEXT",
    "       -----------------------",
};

}  // namespace

// Copies a constant table of text lines into a vector and hands it, with its length, to one of two
// viewers chosen by gui. The table is private to this source file and is never written, so each
// call offers the same text. The caller's status goes on to the viewer by reference, so a code set
// there reaches the caller unchanged.
void KYT_BEAMCENTREHELP(bool gui, int& status) {
  // An earlier fault passes through untouched: a status of 110001 on entry is still 110001 on
  // return, and no viewer is opened.
  if (status != kStatusGood) return;
  // The length comes from the array itself, so a line added to the table is picked up here without
  // a separate count. Each entry becomes a std::string, which needs a non-null pointer; blank
  // lines are therefore empty literals, not nullptr. A comma left out between two entries would
  // still compile, joining them into one overlong line.
  const std::vector<std::string> lines(std::begin(kHelp), std::end(kHelp));
  // Taken from the vector so that count and contents cannot disagree; the present table gives 79.
  // The cast turns the unsigned size into an int.
  const int n = static_cast<int>(lines.size());
  // The help of the beam centre's question: nothing done in the box is
  // recorded, and a script's next line answers the question again.
  if (gui)
    gs_show_help(n, lines, status);
  else
    IO_TEXT(n, lines, status);
}
