// The curve-style dialogue: the styles of a range of curves from terminal
// questions or from a sequence of forms.
#include <span>
#include <string>
#include <vector>

#include "gs_curve_style.h"
#include "gs_form.h"
#include "gs_form_builder.h"
#include "gs_prompt.h"
#include "gs_style_dialogs.h"
#include "io.h"
#include "internal/gs_questions.h"
#include "internal/gs_setting.h"

namespace {

// The range of curves treated last.
int first_kept = 1;
// Both ends of the range survive from one dialogue to the next and are changed only once a whole
// range has been accepted. This one is offered again by the control form only; the terminal
// questions offer the first curve as the last.
int last_kept = 1;

// Shared by the questions for the curve line and for the error box line, which both accept 1 to 4.
const GsLines kLineTypes = {"1 = solid, 2 = dashed, 3 = dotted, 4 = dot-dash"};

// Help text of the control form; the button names quoted in it have to match the field names given
// in control_form.
const std::vector<std::string> kControlHelp = {
    "Curve Output Styles",
    "",
    "Output styles for many different curves",
    "may be set individually or together in a",
    "block. The range of curves for which the",
    "styles will be set are defined with the",
    "\"FIRST CURVE\" and \"LAST CURVE\" buttons.",
    "For each curve the output of a line",
    "through the data coordinates, markers",
    "drawn at the data coordinates, and",
    "error boxes centred on the data points",
    "may be selected."};

const std::vector<std::string> kLineHelp = {
    "Control of style of line output",
    "",
    "The type of line (solid, dashed, dotted,",
    "dash-dot) may be selected, together with",
    "the colour, and the width.",
    "",
    "Optionally, curves may be closed by",
    "drawing a line from the last data point",
    "to the first, and a choice of interpolation",
    "methods are available allowing smooth lines",
    "to be drawn between the data points"};

// The numbers listed here must agree with the limits 1 to 13 of the marker field and question, and
// with the shorter lists given there.
const std::vector<std::string> kMarkerHelp = {
    "Control of style of marker output",
    "",
    "The type of marker (dot, cross, circle,",
    "etc.) may be selected, together with",
    "the colour, size, and the line width.",
    "",
    "Optionally, markers defining interiors",
    "may be filled with a specified colour.",
    "",
    "The following choice of markers is",
    "available:",
    "1 = . (not scaled), 2 = X, 3 = *, ",
    "4 = o, 5 = +, 6 = square",
    "7 = Rotated square (kite), ",
    "8 = triangle, 9 = upside down triangle,",
    "10 = six-pointed star,",
    "11 = Convolution sign ",
    "     (circle with diagonal cross),",
    "12 = Circle with horizontal cross,",
    "13 = * (Two coloured cross)"};

const std::vector<std::string> kErrorHelp = {
    "Control of style of error box output", "",
    "The type of error boxes (cross-hair, kite,",
    "rectangle) may be selected, together with", "the colour, line type and width."};

// The range and what to draw from the control form: false when it was
// cancelled (status the user escape).
bool control_form(int& first, int& last, bool& line, bool& markers, bool& errors, int& status) {
  // The form works on copies, so a cancelled form leaves the caller's values and the kept range as
  // they were.
  int first_entered = first_kept, last_entered = last_kept;
  bool line_entered = line, markers_entered = markers, errors_entered = errors;
  // Repeats until the range is in order. The form is built anew on each pass from the copies, so
  // the user finds the values just entered and need only correct the wrong one.
  for (;;) {
    GsFormBuilder f({"CURVES OUTPUT STYLES", "CONTROL FORM"}, kControlHelp);
    f.integer("FIRST CURVE", 1, 40, first_entered, "FIRST CURVE TO SET OUTPUT STYLE",
              "Enter number of first curve in range of curves to set output style");
    f.integer("LAST CURVE", 1, 40, last_entered, "LAST CURVE TO SET OUTPUT STYLE",
              "Enter number of last curve in range of curves to set output style");
    f.logical("DRAW LINE", line_entered, "OUTPUT LINE THROUGH COORDINATES",
              "Enter \"YES\" to set output of lines through coordinates");
    f.logical("DRAW MARKERS", markers_entered, "DRAW MARKERS AT COORDINATE POINTS",
              "Enter \"YES\" to set output of markers at coordinates");
    f.logical("DRAW ERRORS", errors_entered, "DRAW ERRORS BOXES (IF ERRORS DEFINED)",
              "Enter \"YES\" to set output of error boxes coordinates");
    if (!f.show(status)) return false;
    // The field limits check each number by itself, so their order is tested here. 5 and 5 is
    // accepted as a single curve; 5 and 3 brings the warning and then the form again.
    if (last_entered >= first_entered) break;
    const std::vector<std::string> warning = {"\"LAST CURVE\" CANNOT BE SMALLER",
                                              "THAN \"FIRST CURVE\""};
    // The form comes back only if the warning itself leaves the status good; otherwise the
    // dialogue ends as if cancelled.
    GS_FWARNING(2, 2, warning, status);
    if (status != kStatusGood) return false;
  }
  // From here nothing can fail, so the kept range and the caller's values change together.
  first = first_kept = first_entered;
  last = last_kept = last_entered;
  line = line_entered;
  markers = markers_entered;
  errors = errors_entered;
  return true;
}

}  // namespace

// Works in stages: range and switches, line, markers, error boxes, and last the switches of each
// curve. Each style stage starts from the present style of the first curve and writes the answers
// to the whole range before the next stage begins. Cancelling a later stage therefore does not
// undo the styles already set.
void GS_INP_CURVESTYLES(bool gui, int& status) {
  if (st_bad_entry(status, GS_POSITION(GS_INP_CURVESTYLES))) return;

  // 1. The range and what to draw.
  int first = first_kept, last = first_kept;
  // Starting values only; the inquiry in either branch replaces them with the curve's own
  // switches.
  bool line = true, markers = false, errors = false;
  if (gui) {
    // The new range is not known before the form is shown, so the switches offered are those of
    // the first curve of the range treated last.
    GS_INQ_CURVESTYLE(first_kept, line, markers, errors, status);
    if (status != kStatusGood) return;
    // The one form supplies the range and all three switches, which is why the questions for
    // markers and error boxes below are asked only without the GUI.
    if (!control_form(first, last, line, markers, errors, status)) return;
  } else {
    gs_ask_integer("NUMBER OF FIRST CURVE", 1, 40,
                   {"Enter first curve in range to set style of curves"}, first, status);
    // The first curve serves both as the answer offered and as the lower limit of the next
    // question. After 7, the last curve may be 7 to 40 and 7 is offered, so no check of the order
    // is needed as in the form.
    last = first;
    gs_ask_integer("NUMBER OF LAST CURVE", first, 40,
                   {"Enter last curve in range to set style of curves"}, last, status);
    // Tested before the range is kept, so a failed or cancelled question leaves the previous range
    // in place.
    if (status != kStatusGood) return;
    first_kept = first;
    last_kept = last;
    // Here the range is already known, so the switches offered belong to the newly chosen first
    // curve, unlike in the form.
    GS_INQ_CURVESTYLE(first, line, markers, errors, status);
    gs_ask_yes("DRAW LINE", {"Enter YES for a line drawn between data values"}, line, status);
    if (status != kStatusGood) return;
  }

  // 2. The line.
  if (line) {
    // The variables are filled by the inquiry that follows and then edited in place by the form or
    // the questions, so an answer left alone keeps the first curve's present value.
    int line_type = 1, colour = 1, interpolation = 0;
    float width = 1.0f;
    bool closed = false;
    // Only the first curve is asked about. Where the curves of the range differ, accepting
    // everything unchanged still gives them all the first one's line.
    GS_INQ_CURVELINE(first, line_type, colour, width, closed, interpolation, status);
    if (gui) {
      GsFormBuilder f({"LINE OUTPUT STYLE", "CONTROL FORM"}, kLineHelp);
      f.integer("LINE TYPE", 1, 4, line_type, "LINE TYPE FOR DRAWING THROUGH POINTS",
                "Enter style used for drawing lines(1 = solid, 2 = dashed, 3 = dotted, 4 = "
                "dot-dash)");
      f.colour("COLOUR", colour, "COLOUR OF LINES TO DRAW", "Enter colour to draw lines ");
      f.real("WIDTH", 0.1f, 100.0f, width, "SCALE FACTOR FOR LINE WIDTHS",
             "Enter scale factor for line widths e.g. 2 = double thickness lines");
      f.logical("CLOSE", closed, "CLOSE LOOPS FROM LAST POINT TO FIRST",
                "Enter \"YES\" to close figures by drawing at line from the last to first point");
      f.integer("INTERPOLATION", 0, 2, interpolation, "TYPE OF INTERPOLATION METHOD",
                "Enter interpolation type: 0 = Linear, 1 = Cubic Spline, 2 = Piecewise "
                "monotonic");
      // Cancelling here leaves every curve's style untouched, as nothing has been written yet;
      // only the kept range has changed.
      if (!f.show(status)) return;
    } else {
      gs_ask_integer("LINE TYPE", 1, 4, kLineTypes, line_type, status);
      GS_INP_COLOUR("LINE COLOUR", true, colour, status);
      gs_ask_real("LINE WIDTH SCALE FACTOR", 0.0f, 100.0f, {"Scale factor for thickness of line"},
                  kGsRealError, width, status);
      gs_ask_yes("LINE CLOSED", {"YES: if the end points are to be joined"}, closed, status);
      gs_ask_integer("INTERPOLATION METHOD", 0, 2,
                     {"0 = Straight line, 1 = Cubic Spline, 2 = Piecewise monotonic"},
                     interpolation, status);
    }
    // Both ends are included: a range 3 to 5 sets curves 3, 4 and 5, and a range of one curve runs
    // once.
    for (int c = first; c <= last; ++c)
      GS_SET_CURVELINE(c, line_type, colour, width, closed, interpolation, status);
    // Stops before the marker stage, so a failed question or setting does not lead to further
    // questions.
    if (status != kStatusGood) return;
  }

  // 3. The markers.
  if (!gui)
    gs_ask_yes("DRAW MARKERS", {"Enter YES to draw markers at data values"}, markers, status);
  // Serves both ways in: the question just asked, and a form run in which the line stage was
  // skipped.
  if (status != kStatusGood) return;
  // With the switch off the stage is passed over and the stored marker styles stay as they are;
  // only the switch itself is written at the end.
  if (markers) {
    int type = 1, colour = 1, fill_colour = 1;
    float size = 1.0f, width = 1.0f;
    bool fill = false;
    // A marker's style is held in two parts, type, colour and size in one and line width and
    // filling in the other. Both are read here and both are written below; leaving out one would
    // lose half of the answers.
    GS_INQ_CURVEMARKERS(first, type, colour, size, status);
    GS_INQ_CURVESOFTMARKERS(first, width, fill, fill_colour, status);
    if (gui) {
      GsFormBuilder f({"MARKERS OUTPUT STYLE", "CONTROL FORM"}, kMarkerHelp);
      f.integer("MARKER", 1, 13, type, "MARKER TYPE FOR DRAWING COORDINATES",
                "1 = ., 2 = X, 3 = *, 4 = o, 5 = +, 6 = square, 7 = kite, 8 = triangle, 9 = "
                "upside down triangle, 10 = star, 11 = Convolu");
      f.colour("COLOUR", colour, "COLOUR OF MARKERS TO DRAW", "Enter colour to draw markers");
      f.real("SIZE", 0.1f, 100.0f, size, "SCALE FACTOR FOR MARKER SIZES",
             "Enter scale factor for marker sizese.g. 2 = twice as large as default");
      f.real("WIDTH", 0.1f, 100.0f, width, "LINE WIDTH FOR DRAWING MARKERS",
             "Enter scale factor for width of lines used to draw the markers");
      f.logical("FILLED", fill, "FILL INTERIOR OF MARKERS",
                "Enter \"YES\", if the interior of markers (when existent) is to be filled");
      f.colour("FILL COLOUR", fill_colour, "FILL COLOUR FOR MARKER INTERIORS",
               "Enter colour used to fill interior of markers (when existent)");
      // A cancel here comes after the line stage, so line styles already written to the range
      // stay, while the switches of the curves are not changed.
      if (!f.show(status)) return;
    } else {
      gs_ask_integer("MARKER TYPE", 1, 13,
                     {"Marker types are:", "1 = . (not scaled), 2 = X, 3 = *, 4 = o, 5 = +, 6 = square",
                      "7 = Rotated square (kite), 8 = triangle, 9 = upside down triangle,",
                      "10 = six-pointed star, 11 = Convolution sign (circle with diagonal cross),",
                      "12 = Circle with horizontal cross, 13 = * (Two coloured)"},
                     type, status);
      GS_INP_COLOUR("MARKER COLOUR", true, colour, status);
      gs_ask_real("MARKER SCALE FACTOR", 0.0f, 100.0f, {"Scale factor for size of marker"},
                  kGsRealError, size, status);
      gs_ask_real("MARKER LINE WIDTH SCALE FACTOR", 0.0f, 100.0f,
                  {"Scale factor for line width used to draw marker"}, kGsRealError, width,
                  status);
      gs_ask_yes("MARKER FILL AREA", {"YES if area enclosing markers are to be filled"}, fill,
                 status);
      // The colour is asked for only when filling was chosen, whereas the form shows the field in
      // any case. Without filling, the first curve's present fill colour is kept and still goes to
      // the whole range.
      if (status == kStatusGood && fill) GS_INP_COLOUR("MARKER FILL COLOUR", true, fill_colour, status);
    }
    // The two setters are called together for each curve, so every curve in the range gets the
    // same complete marker style.
    for (int c = first; c <= last; ++c) {
      GS_SET_CURVEMARKERS(c, type, colour, size, status);
      GS_SET_CURVESOFTMARKERS(c, width, fill, fill_colour, status);
    }
    if (status != kStatusGood) return;
  }

  // 4. The error boxes.
  if (!gui)
    gs_ask_yes("DRAW ERROR BOXES", {"Enter YES to draw error boxes around data values"}, errors,
               status);
  // Needed before the switch is used, since the question above may have failed and left no valid
  // answer.
  if (status != kStatusGood) return;
  if (errors) {
    // The box type counts from 0 (cross hair), unlike the line and marker types, which start at 1;
    // its limits are therefore 0 to 2.
    int box_type = 0, line_type = 1, colour = 1;
    float width = 1.0f;
    // As in the other stages, the first curve's style stands for the range as the starting point.
    GS_INQ_CURVEERRORS(first, box_type, line_type, colour, width, status);
    if (gui) {
      GsFormBuilder f({"ERROR BOXES OUTPUT", "STYLE CONTROL FORM"}, kErrorHelp);
      f.integer("BOX TYPE", 0, 2, box_type, "ERROR BOX TYPE FOR COORDINATES",
                "Error box type: 0 = Cross hair, 1 = Kite, 2 = Rectangle");
      f.integer("LINE TYPE", 1, 4, line_type, "LINE TYPE FOR DRAWING ERROR BOXES",
                "Error box line type: 1 = solid, 2 = dashed, 3 = dotted, 4 = dot-dash");
      f.colour("COLOUR", colour, "COLOUR OF ERROR BOXES TO DRAW",
               "Enter colour to draw error boxes");
      f.real("WIDTH", 0.1f, 100.0f, width, "LINE WIDTH FOR DRAWING ERROR BOXES",
             "Enter scale factor for width of lines used to draw the error boxes");
      // The last place at which the user can cancel the forms. The line and marker styles set
      // before stay, but the loop that stores the switches is not reached.
      if (!f.show(status)) return;
    } else {
      gs_ask_integer("ERROR BOX TYPE", 0, 2, {"0 = Cross hair, 1 = Kite, 2 = Rectangle"},
                     box_type, status);
      gs_ask_integer("ERROR BOX LINE TYPE", 1, 4, kLineTypes, line_type, status);
      GS_INP_COLOUR("ERROR BOX COLOUR", true, colour, status);
      gs_ask_real("ERROR BOX LINE WIDTH SCALE FACTOR", 0.0f, 100.0f,
                  {"Scale factor for thickness of line for error boxes"}, kGsRealError, width,
                  status);
    }
    // Written only after all answers are in, so that a cancelled form does not leave part of the
    // range with new boxes.
    for (int c = first; c <= last; ++c)
      GS_SET_CURVEERRORS(c, box_type, line_type, colour, width, status);
    // The switches are stored after this test and so only when each chosen stage has succeeded.
    // They are written even when all three are off, which is how drawing of a curve's line,
    // markers and boxes is turned off.
    if (status != kStatusGood) return;
  }

  // 5. What each curve draws.
  for (int c = first; c <= last; ++c) GS_SET_CURVESTYLE(c, line, markers, errors, status);
}
