// Keyboard dialogues of the annotation labels, their styles and the arrows'
// styles.
#include <algorithm>
#include <string>

#include "gs_curve_style.h"
#include "gs_style_dialogs.h"
#include "io.h"
#include "internal/gs_questions.h"
#include "internal/gs_setting.h"

namespace {

// The label and arrow numbers the style dialogues treated last.
int label_treated = 1;
// Lasts as long as the program runs and is offered as the default the next time. It changes only
// after a number has been accepted.
int arrow_treated = 1;

// Pi as the graphics system has always used it for angles.
constexpr float kPi = 3.1415925f;

constexpr std::string_view kLabelIntegerError = "Enter integer in given range";
constexpr std::string_view kLabelRealError = "Enter value in given range";

// The numbers in this text must match the range 1 to 4 that GS_INP_ARROWSTYLES allows.
const GsLines kLineTypes = {"1 = solid, 2 = dashed, 3 = dotted, 4 = dot-dash"};

// The flag is both the default offered and the answer returned. Labels and arrows share this
// question.
void ask_data_coordinates(bool& data_coordinates, int& status) {
  gs_ask_yes("DATA COORDINATES", {"YES if label position is in data coordinates, NO page coordinates "},
             data_coordinates, status);
}

}  // namespace

void GS_INP_ALABELS(int& status) {
  if (st_bad_entry(status, GS_POSITION(GS_INP_ALABELS))) return;
  // The limit for labels is the one for curves; 40 is only the starting value before the inquiry.
  int maximum = 40;
  GS_INQ_MAXCURVES(maximum, status);
  bool data_coordinates = false;
  float x = 0.0f, y = 0.0f;
  std::string text;
  int number = 0;
  // Label 1 is read mainly for the count. Its other values matter when the user asks for no
  // labels: they are then written back unchanged together with the count 0.
  GS_INQ_ALABEL(1, data_coordinates, x, y, text, number, status);
  if (status != kStatusGood) return;

  // One more label than present is offered, up to the limit: 3 labels suggest 4, and 40 of 40
  // suggest 40 again.
  int labels = std::min(number + 1, maximum);
  gs_ask_integer("NUMBER OF ANNOTATION LABELS", 0, maximum,
                 {"Enter total number of annotation labels to output"}, labels, status,
                 kLabelIntegerError);
  int label = 1;
  if (status == kStatusGood && labels >= 1) {
    // The last label is the default, which is the new one when the suggested count was accepted.
    label = labels;
    gs_ask_integer("ANNOTATION LABEL NUMBER", 1, maximum,
                   {"Enter number of annotation label to define"}, label, status,
                   kLabelIntegerError);
    // The stored count goes into a separate variable, so it does not replace the total just
    // entered in LABELS.
    int unused = 0;
    GS_INQ_ALABEL(label, data_coordinates, x, y, text, unused, status);
    ask_data_coordinates(data_coordinates, status);
    gs_ask_any_real("X-COORDINATE", {"Enter X-coordinate for start of annotation label"},
                    kLabelRealError, x, status);
    gs_ask_any_real("Y-COORDINATE", {"Enter Y-coordinate for start of annotation label"},
                    kLabelRealError, y, status);
    IO_INPC(true, "ANNOTATION LABEL TEXT", 1, {"Enter text and return"}, 1,
            {"Enter text for annotation label"}, 1, text, status);
  }
  GS_SET_ALABEL(label, data_coordinates, x, y, text, labels, status);

  // The arrow of the same number.
  bool arrow_data = false;
  float head_x = 0.0f, head_y = 0.0f, tail_x = 0.0f, tail_y = 0.0f;
  int arrows = 0;
  GS_INQ_ARROW(label, arrow_data, head_x, head_y, tail_x, tail_y, arrows, status);
  // There is no separate on/off flag: an arrow whose head and tail coincide counts as absent, and
  // this decides the default answer.
  bool output = head_x != tail_x || head_y != tail_y;
  gs_ask_yes("OUTPUT ARROW", {"YES if an arrow is to be added "}, output, status);
  if (status != kStatusGood) return;
  if (output) {
    ask_data_coordinates(arrow_data, status);
    gs_ask_any_real("ARROW HEAD X-COORDINATE", {"Enter X-coordinate for head of arrow"},
                    kLabelRealError, head_x, status);
    gs_ask_any_real("ARROW HEAD Y-COORDINATE", {"Enter Y-coordinate for head of arrow"},
                    kLabelRealError, head_y, status);
    gs_ask_any_real("ARROW TAIL X-COORDINATE", {"Enter X-coordinate for tail of arrow"},
                    kLabelRealError, tail_x, status);
    gs_ask_any_real("ARROW TAIL Y-COORDINATE", {"Enter Y-coordinate for tail of arrow"},
                    kLabelRealError, tail_y, status);
  } else {
    // Equal end points switch the arrow off, and the comparison above reads them as no arrow on
    // the next visit.
    head_x = head_y = tail_x = tail_y = 0.0f;
  }
  // The arrow count can grow here but not shrink: with 2 arrows, defining number 5 makes it 5, and
  // switching an arrow off leaves the count alone.
  GS_SET_ARROW(label, arrow_data, head_x, head_y, tail_x, tail_y, std::max(arrows, label),
               status);
}

void GS_INP_ALABELSTYLES(int& status) {
  if (st_bad_entry(status, GS_POSITION(GS_INP_ALABELSTYLES))) return;
  int label = label_treated;
  gs_ask_integer("NUMBER OF ANNOTATION LABEL", 1, 40,
                 {"Enter number of annotation label to set style attributes"}, label, status);
  if (status != kStatusGood) return;
  // Remembered only once the answer is good, so a failed or abandoned question keeps the previous
  // default.
  label_treated = label;
  int font = 1, colour = 1;
  float height = 1.0f, width = 1.0f, spacing = 0.0f, angle = 0.0f;
  // The present style fills the variables first and so becomes the default of each question below.
  GS_INQ_ALABELSTYLE(label, font, colour, height, width, spacing, angle, status);
  gs_ask_integer("LABEL FONT INDICE", kGsFirstFont, kGsLastFont,
                 {"Enter indice for text font for annotation label"}, font, status);
  GS_INP_COLOUR("ANNOTATION LABEL COLOUR", true, colour, status);
  gs_ask_real("ANNOTATION LABEL CHARACTER HEIGHT SCALE FACTOR", 0.0f, 100.0f,
              {"Enter scale factor for annotation label character height"}, kGsRangedRealError,
              height, status);
  gs_ask_real("ANNOTATION LABEL CHARACTER WIDTH SCALE FACTOR", 0.0f, 10.0f,
              {"Enter scale factor for annotation label character width"}, kGsRangedRealError,
              width, status);
  gs_ask_real("LABEL CHARACTER SPACING", -5.0f, 10.0f,
              {"Enter scale factor for annotation label character spacing"}, kGsRangedRealError,
              spacing, status);
  // The style holds radians while the user works in degrees: 1.5707963 is offered as 90. The same
  // kPi is used in both directions, so an unchanged answer returns the old angle apart from
  // rounding.
  float degrees = angle * 180.0f / kPi;
  gs_ask_real("ANGLE (degrees)", -360.0f, 360.0f, {"Enter label direction angle (anti-clockwise)"},
              kGsRangedRealError, degrees, status);
  // Leaving here after a failed question keeps the old style whole, since nothing has been stored
  // up to this point.
  if (status != kStatusGood) return;
  angle = degrees * kPi / 180.0f;
  GS_SET_ALABELSTYLE(label, font, colour, height, width, spacing, angle, status);
}

// Works like the label styles: the number is asked with the last one as default, the present style
// is read, and the answers gather in local variables until one call at the end hands them over
// together.
void GS_INP_ARROWSTYLES(int& status) {
  if (st_bad_entry(status, GS_POSITION(GS_INP_ARROWSTYLES))) return;
  int arrow = arrow_treated;
  gs_ask_integer("NUMBER OF ARROW", 1, 40,
                 {"Enter number of arrow for setting of style attributes"}, arrow, status);
  if (status != kStatusGood) return;
  arrow_treated = arrow;
  int line_type = 1, colour = 1, head_style = 0, fill_colour = 1;
  float line_width = 1.0f, head_length = 1.0f, head_width = 1.0f;
  GS_INQ_ARROWSTYLE(arrow, line_type, line_width, colour, head_style, head_length, head_width,
                    fill_colour, status);
  gs_ask_integer("ARROW LINE TYPE", 1, 4, kLineTypes, line_type, status);
  GS_INP_COLOUR("ARROW LINE COLOUR", true, colour, status);
  gs_ask_real("LINE WIDTH SCALE FACTOR", 0.0f, 100.0f, {"Scale factor for thickness of arrow lines"},
              kGsRealError, line_width, status);
  gs_ask_integer("ARROW HEAD STYLE", 0, 1, {"0 = two straight lines, 1 = filled triangle"},
                 head_style, status);
  gs_ask_real("HEAD LENGTH SCALE FACTOR", 0.0f, 100.0f, {"Scale factor for length of arrow head"},
              kGsRealError, head_length, status);
  gs_ask_real("HEAD WIDTH SCALE FACTOR", 0.0f, 100.0f, {"Scale factor for width of arrow head"},
              kGsRealError, head_width, status);
  GS_INP_COLOUR("ARROW HEAD FILL COLOUR", true, fill_colour, status);
  GS_SET_ARROWSTYLE(arrow, line_type, line_width, colour, head_style, head_length, head_width,
                    fill_colour, status);
}
