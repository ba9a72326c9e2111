// The curve-style dialogue: the styles of a range of curves from terminal
// questions or from a sequence of forms.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "gs_curve_style.h"
#include "gs_form.h"
#include "gs_prompt.h"
#include "gs_style_dialogs.h"
#include "io.h"
#include "internal/gs_questions.h"
#include "internal/gs_setting.h"

namespace {

// The range of curves treated last.
int first_kept = 1;
int last_kept = 1;

const GsLines kLineTypes = {"1 = solid, 2 = dashed, 3 = dotted, 4 = dot-dash"};

// One form: its titles, information lines and variables with their values.
struct StyleForm {
  std::vector<std::string> title, help, names, descriptions, prompts, text_values;
  std::vector<int> types, int_min, int_max, int_values;
  std::vector<bool> range_flags;
  std::vector<float> real_min, real_max, real_values;
  std::vector<char> log_flags;

  // Adds a variable and returns its position.
  std::size_t add(std::string name, int type, std::string description, std::string prompt) {
    names.push_back(std::move(name));
    types.push_back(type);
    descriptions.push_back(std::move(description));
    prompts.push_back(std::move(prompt));
    range_flags.push_back(false);
    int_min.push_back(0);
    int_max.push_back(0);
    real_min.push_back(0.0f);
    real_max.push_back(0.0f);
    int_values.push_back(0);
    log_flags.push_back(0);
    real_values.push_back(0.0f);
    text_values.emplace_back();
    return names.size() - 1;
  }
  void integer(std::string name, int minimum, int maximum, int value, std::string description,
               std::string prompt) {
    const auto k = add(std::move(name), kGsFieldInteger, std::move(description), std::move(prompt));
    range_flags[k] = true;
    int_min[k] = minimum;
    int_max[k] = maximum;
    int_values[k] = value;
  }
  void real(std::string name, float minimum, float maximum, float value, std::string description,
            std::string prompt) {
    const auto k = add(std::move(name), kGsFieldReal, std::move(description), std::move(prompt));
    range_flags[k] = true;
    real_min[k] = minimum;
    real_max[k] = maximum;
    real_values[k] = value;
  }
  void logical(std::string name, bool value, std::string description, std::string prompt) {
    const auto k = add(std::move(name), kGsFieldLogical, std::move(description), std::move(prompt));
    log_flags[k] = value ? 1 : 0;
  }
  void colour(std::string name, int value, std::string description, std::string prompt) {
    const auto k = add(std::move(name), kGsFieldColour, std::move(description), std::move(prompt));
    int_values[k] = value;
  }

  // Shows the form; true after O.K., false (status the user escape) after
  // CANCEL.
  bool run(int& status) {
    const int n = static_cast<int>(names.size());
    std::vector<std::string> all_names = names, all_prompts = prompts;
    all_names.resize(names.size() + kGsFormControls);
    all_prompts.resize(prompts.size() + kGsFormControls);
    const int nt = static_cast<int>(title.size()), nh = static_cast<int>(help.size());
    // The form takes plain arrays of flags.
    const auto log_data = std::make_unique<bool[]>(names.size());
    const auto range_data = std::make_unique<bool[]>(names.size());
    for (std::size_t k = 0; k < names.size(); ++k) {
      log_data[k] = log_flags[k] != 0;
      range_data[k] = range_flags[k];
    }
    int retstat = 0;
    GS_FORM(nt, nt, title, nh, nh, help, n + kGsFormControls, n, all_names, types, descriptions,
            all_prompts, std::span<const bool>(range_data.get(), names.size()), int_min, int_max,
            real_min, real_max, int_values, std::span<bool>(log_data.get(), names.size()),
            real_values, text_values, retstat, status);
    for (std::size_t k = 0; k < names.size(); ++k) log_flags[k] = log_data[k] ? 1 : 0;
    if (status != kStatusGood) return false;
    if (retstat != 0) {
      status = kStatusUserEscape;
      return false;
    }
    return true;
  }
  bool flag(std::size_t k) const { return log_flags[k] != 0; }
};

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
  int first_entered = first_kept, last_entered = last_kept;
  bool line_entered = line, markers_entered = markers, errors_entered = errors;
  for (;;) {
    StyleForm f;
    f.title = {"CURVES OUTPUT STYLES", "CONTROL FORM"};
    f.help = kControlHelp;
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
    if (!f.run(status)) return false;
    first_entered = f.int_values[0];
    last_entered = f.int_values[1];
    line_entered = f.flag(2);
    markers_entered = f.flag(3);
    errors_entered = f.flag(4);
    if (last_entered >= first_entered) break;
    const std::vector<std::string> warning = {"\"LAST CURVE\" CANNOT BE SMALLER",
                                              "THAN \"FIRST CURVE\""};
    GS_FWARNING(2, 2, warning, status);
    if (status != kStatusGood) return false;
  }
  first = first_kept = first_entered;
  last = last_kept = last_entered;
  line = line_entered;
  markers = markers_entered;
  errors = errors_entered;
  return true;
}

}  // namespace

void GS_INP_CURVESTYLES(bool gui, int& status) {
  if (st_bad_entry(status, GS_POSITION(GS_INP_CURVESTYLES))) return;

  // 1. The range and what to draw.
  int first = first_kept, last = first_kept;
  bool line = true, markers = false, errors = false;
  if (gui) {
    GS_INQ_CURVESTYLE(first_kept, line, markers, errors, status);
    if (status != kStatusGood) return;
    if (!control_form(first, last, line, markers, errors, status)) return;
  } else {
    gs_ask_integer("NUMBER OF FIRST CURVE", 1, 40,
                   {"Enter first curve in range to set style of curves"}, first, status);
    last = first;
    gs_ask_integer("NUMBER OF LAST CURVE", first, 40,
                   {"Enter last curve in range to set style of curves"}, last, status);
    if (status != kStatusGood) return;
    first_kept = first;
    last_kept = last;
    GS_INQ_CURVESTYLE(first, line, markers, errors, status);
    gs_ask_yes("DRAW LINE", {"Enter YES for a line drawn between data values"}, line, status);
    if (status != kStatusGood) return;
  }

  // 2. The line.
  if (line) {
    int line_type = 1, colour = 1, interpolation = 0;
    float width = 1.0f;
    bool closed = false;
    GS_INQ_CURVELINE(first, line_type, colour, width, closed, interpolation, status);
    if (gui) {
      StyleForm f;
      f.title = {"LINE OUTPUT STYLE", "CONTROL FORM"};
      f.help = kLineHelp;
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
      if (!f.run(status)) return;
      line_type = f.int_values[0];
      colour = f.int_values[1];
      width = f.real_values[2];
      closed = f.flag(3);
      interpolation = f.int_values[4];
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
    for (int c = first; c <= last; ++c)
      GS_SET_CURVELINE(c, line_type, colour, width, closed, interpolation, status);
    if (status != kStatusGood) return;
  }

  // 3. The markers.
  if (!gui)
    gs_ask_yes("DRAW MARKERS", {"Enter YES to draw markers at data values"}, markers, status);
  if (status != kStatusGood) return;
  if (markers) {
    int type = 1, colour = 1, fill_colour = 1;
    float size = 1.0f, width = 1.0f;
    bool fill = false;
    GS_INQ_CURVEMARKERS(first, type, colour, size, status);
    GS_INQ_CURVESOFTMARKERS(first, width, fill, fill_colour, status);
    if (gui) {
      StyleForm f;
      f.title = {"MARKERS OUTPUT STYLE", "CONTROL FORM"};
      f.help = kMarkerHelp;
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
      if (!f.run(status)) return;
      type = f.int_values[0];
      colour = f.int_values[1];
      size = f.real_values[2];
      width = f.real_values[3];
      fill = f.flag(4);
      fill_colour = f.int_values[5];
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
      if (status == kStatusGood && fill) GS_INP_COLOUR("MARKER FILL COLOUR", true, fill_colour, status);
    }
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
  if (status != kStatusGood) return;
  if (errors) {
    int box_type = 0, line_type = 1, colour = 1;
    float width = 1.0f;
    GS_INQ_CURVEERRORS(first, box_type, line_type, colour, width, status);
    if (gui) {
      StyleForm f;
      f.title = {"ERROR BOXES OUTPUT", "STYLE CONTROL FORM"};
      f.help = kErrorHelp;
      f.integer("BOX TYPE", 0, 2, box_type, "ERROR BOX TYPE FOR COORDINATES",
                "Error box type: 0 = Cross hair, 1 = Kite, 2 = Rectangle");
      f.integer("LINE TYPE", 1, 4, line_type, "LINE TYPE FOR DRAWING ERROR BOXES",
                "Error box line type: 1 = solid, 2 = dashed, 3 = dotted, 4 = dot-dash");
      f.colour("COLOUR", colour, "COLOUR OF ERROR BOXES TO DRAW",
               "Enter colour to draw error boxes");
      f.real("WIDTH", 0.1f, 100.0f, width, "LINE WIDTH FOR DRAWING ERROR BOXES",
             "Enter scale factor for width of lines used to draw the error boxes");
      if (!f.run(status)) return;
      box_type = f.int_values[0];
      line_type = f.int_values[1];
      colour = f.int_values[2];
      width = f.real_values[3];
    } else {
      gs_ask_integer("ERROR BOX TYPE", 0, 2, {"0 = Cross hair, 1 = Kite, 2 = Rectangle"},
                     box_type, status);
      gs_ask_integer("ERROR BOX LINE TYPE", 1, 4, kLineTypes, line_type, status);
      GS_INP_COLOUR("ERROR BOX COLOUR", true, colour, status);
      gs_ask_real("ERROR BOX LINE WIDTH SCALE FACTOR", 0.0f, 100.0f,
                  {"Scale factor for thickness of line for error boxes"}, kGsRealError, width,
                  status);
    }
    for (int c = first; c <= last; ++c)
      GS_SET_CURVEERRORS(c, box_type, line_type, colour, width, status);
    if (status != kStatusGood) return;
  }

  // 5. What each curve draws.
  for (int c = first; c <= last; ++c) GS_SET_CURVESTYLE(c, line, markers, errors, status);
}
