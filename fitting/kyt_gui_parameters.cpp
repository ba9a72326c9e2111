// The graphical model definition, the layout of its features as fit
// parameters, and the help of the "2-D FITTING" menu.

#include "kyt_gui_parameters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "gs.h"
#include "internal/kyt_support.h"
#include "io.h"
#include "kyt_descriptor.h"
#include "ma.h"

namespace {

// Turns a model defined with the mouse into the flat parameter arrays of a fit, and shows the
// fitting menu's help. KYT_GUI_PARAMETERS copies the image to a work array, has KYT_INPUTMODEL
// fill a definition while features are subtracted from that copy, and hands the definition to
// kyt_lay_out_model. The layout appends polynomial, peaks and row-line through one Layout object,
// whose counters number the features and their parameters. A feature must pass room() before
// begin(), and begin() must come before its add() calls. The caller's model and residuals are
// replaced only after both stages end with a good status.
constexpr int kMaxPar = KytFitModel::kMaxParameters;
constexpr float kAngleScale = 0.17477f;

// The two-character number fields are padded, so a (3) gives "GAU 3" with "GAU%2d". A format with
// one field ignores b, and snprintf cuts the text at 31 characters.
std::string format_name(const char* format, int a, int b = 0) {
  char text[32];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

float root_scale(float factor, float value, float least) {
  return value > 0.0f ? std::max(factor * std::sqrt(value), least) : least;
}

// Appends parameters of one feature to the model under construction.
struct Layout {
  // A reference, so each add() writes straight into the model being built; the model must outlive
  // the Layout.
  KytFitModel& m;
  int feature = 0;
  int type = 0;
  int parameter = 0;
  // Starts the next feature. Numbering restarts here and add() increments first, so features and
  // parameters both count from 1. Call it only once the feature is sure to be laid out, or a
  // number is used up without parameters.
  void begin(int feature_type) {
    ++feature;
    type = feature_type;
    parameter = 0;
  }
  // Fills the same slot k of every parallel array, so value, scale, name, flag, error and
  // descriptor stay in step. It does no bounds check on k: the caller must have reserved the slots
  // with room().
  void add(float value, float scale, const std::string& name, bool fixed = false,
           KytQuantity kind = KytQuantity::kPlain) {
    const int k = m.num_parameters++;
    ++parameter;
    m.values[k] = value;
    m.scales[k] = scale;
    // Names hold at most ten characters. The longest built here just fit, for example "ROW 1I-121"
    // for order -121.
    m.names[k] = name.substr(0, 10);
    m.constrained[k] = fixed;
    m.errors[k] = 0.0f;
    // Parameter counts are checked before a feature is begun.
    m.descriptors[k] = KytDescriptor::make(feature, type, parameter, fixed, kind)->value();
  }
  // Result names beyond the table's capacity are dropped without a warning, while the feature
  // itself stays in the model.
  void result(const std::string& name) {
    if (m.num_results < KytFitModel::kMaxResults) m.result_names[m.num_results++] = name;
  }
  // Tests the whole feature at once, so one is never stored in part. A refusal only writes a
  // warning, and the callers go on to later features, so a smaller one may still fit.
  bool room(int count, int& status) const {
    if (m.num_parameters <= kMaxPar - count) return true;
    IO_WRITE("WARNING: Parameter array full, not enough room to store feature parameters",
             status);
    return false;
  }
};

void lay_out_polynomial(const KytModelDefinition& d, Layout& l, int& status) {
  const int nx = d.x_order + 1, ny = d.y_order + 1;
  if (nx * ny > kKytMaxFeatureParameters) {
    IO_WRITE("WARNING: A 2-D polynomial has at most 99 coefficients: the polynomial is left out",
             status);
    return;
  }
  if (!l.room(nx * ny, status)) return;
  l.begin(kKytPolynomial);
  // X degree runs fastest. With X order 1 and Y order 2 there are six parameters, and the term of
  // X degree 1 and Y degree 2 becomes number 6.
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      // The definition stores Y degree along the fast index with a fixed stride of 40, whatever
      // the orders are: X degree 1, Y degree 2 is read from element 42.
      const float c = d.coefficients[j + kKytDefinitionCoefficients * i];
      // The absolute value allows negative coefficients. A coefficient of -25 gets scale 20, and a
      // zero one, such as a degree left out of the initial fit, still gets 0.2.
      l.add(c, std::max(4.0f * std::sqrt(std::fabs(c)), 0.2f),
            format_name("PCH%2dX%2dY", i, j));
    }
}

// Lays out twelve geometry parameters followed by one intensity per order, so the default orders
// -10 to 10 take 12 + 21 = 33 parameters.
void lay_out_row_line(const KytModelDefinition& d, Layout& l, int& status) {
  const int orders = d.high - d.low + 1;
  // Also refuses a reversed range, where high lies below low and there would be no intensity to
  // store.
  if (orders < 1 || 12 + orders > kKytMaxFeatureParameters) {
    IO_WRITE("WARNING: A row-line has at most 87 orders (99 parameters): the row-line is left out",
             status);
    return;
  }
  if (!l.room(12 + orders, status)) return;
  l.begin(kKytRowLine);
  const std::string p = format_name("ROW%2d", 1);
  using Q = KytQuantity;
  // The order limits decide how many intensities follow, so they are stored as fixed parameters
  // with zero scale.
  l.add(static_cast<float>(d.low), 0.0f, p + " LOW ", true);
  l.add(static_cast<float>(d.high), 0.0f, p + " HIG ", true);
  l.add(d.x_centre, 1.0f, "X-CEN SYM", false, Q::kPosition);
  l.add(d.y_centre, 1.0f, "Y-CEN SYM", false, Q::kPosition);
  l.add(d.row_x, 1.0f, p + " XCe", false, Q::kPosition);
  l.add(d.row_y, 1.0f, p + " YCe", false, Q::kPosition);
  l.add(d.rotation, 0.017477f, p + " ANG", false, Q::kAngle);
  l.add(d.spacing, 0.0017477f, p + " PPa", false, Q::kLength);
  l.add(d.shift, 0.0017477f, p + " PSh", false, Q::kLength);
  l.add(d.ratio, 0.1f, p + " Rat");
  l.add(d.radial_sigma, 1.0f, p + " SDR", false, Q::kLength);
  l.add(d.azimuthal_sigma, 0.0017477f, p + " SDA", false, Q::kAngle);
  for (int o = d.low; o <= d.high; ++o) {
    // Orders can be negative, so they are shifted by 121 to index the array: order -10 is element
    // 111.
    const float intensity = d.intensities[o + kKytDefinitionMaxOrder];
    l.add(intensity, root_scale(0.5f, intensity, 5.0f), format_name("ROW%2dI%3d", 1, o));
  }
}

}  // namespace

void kyt_lay_out_model(const KytModelDefinition& d, KytFitModel& model, int& status) {
  // Clears everything the model held, including its pixel sizes; a caller that needs those must
  // put them back afterwards.
  model = KytFitModel{};
  Layout l{model};
  if (d.polynomial) lay_out_polynomial(d, l, status);
  bool centre_laid = false;
  int gaussians = 0, polars = 0, twins = 0;
  const float xc = d.x_centre, yc = d.y_centre;
  for (const KytModelPeak& p : d.peaks) {
    // Converts a half-height distance to a Gaussian sigma: the full width at half height is 2.354
    // sigma, so a distance of 10 gives about 8.5.
    const float s1 = 2.0f * p.width1 / 2.354f, s2 = 2.0f * p.width2 / 2.354f;
    if (p.kind == kKytPeakGaussian) {
      // The number in the name is taken only after this test, so a peak left out leaves no gap in
      // the GAU numbering.
      if (!l.room(6, status)) continue;
      l.begin(kKytGaussian);
      const std::string n = format_name("GAU%2d", ++gaussians);
      l.add(p.x, 1.0f, n + " XCe");
      l.add(p.y, 1.0f, n + " YCe");
      l.add(p.height, root_scale(0.5f, p.height, 2.0f), n + " MAX");
      l.add(s1, 1.0f, n + " 1SD");
      l.add(s2, 1.0f, n + " 2SD");
      l.add(p.angle, kAngleScale, n + " ANG");
      l.result(n + " INT");
    } else if (p.kind == kKytPeakPolar || p.kind == kKytPeakTwin) {
      const bool twin = p.kind == kKytPeakTwin;
      // The first polar or twin peak needs two extra slots for the symmetry centre: a first twin
      // takes 8 and a later polar peak 5.
      const int count = (twin ? 6 : 5) + (centre_laid ? 0 : 2);
      // Measured from the definition's final symmetry centre, which all polar peaks share in the
      // fit, and not from the centre stored with each peak.
      const float r = std::hypot(p.x - xc, p.y - yc);
      // A zero radius would make the division by r below fail, so such a peak is passed over. As
      // centre_laid is still unset then, the next polar peak can carry the centre instead.
      if (!(r > 0.0f) || !l.room(count, status)) continue;
      l.begin(twin ? (centre_laid ? kKytTwin : kKytTwinCentre)
                   : (centre_laid ? kKytPolar : kKytPolarCentre));
      const std::string n = twin ? format_name("TPG%2d", ++twins) : format_name("PGa%2d", ++polars);
      if (!centre_laid) {
        l.add(xc, 1.0f, "X-CEN SYM");
        l.add(yc, 1.0f, "Y-CEN SYM");
        centre_laid = true;
      }
      l.add(p.x, 1.0f, n + " XCe");
      l.add(p.y, 1.0f, n + " YCe");
      l.add(p.height, root_scale(0.5f, p.height, 5.0f), n + " MAX");
      l.add(s1, 1.0f, n + " RAD");
      // Dividing by the radius turns the width across the radius into an angle in radians: a sigma
      // of 4 at radius 100 becomes 0.04.
      l.add(s2 / r, kAngleScale, n + " ANG");
      if (twin) {
        l.add(p.twin_height, root_scale(0.5f, p.twin_height, 5.0f), n + " MX2 ");
        l.result(n + " In1");
        l.result(n + " In2");
      } else {
        l.result(n + " INT");
      }
    }
  }
  if (d.row_line) lay_out_row_line(d, l, status);
  // Counts the features really laid out, not those in the definition.
  model.shape.number_features = l.feature;
  model.shape.x_order = d.x_order;
  model.shape.y_order = d.y_order;
  model.shape.x_min_poly = d.x_min;
  model.shape.y_min_poly = d.y_min;
  model.shape.x_max_poly = d.x_max;
  model.shape.y_max_poly = d.y_max;
}

bool KYT_GUI_PARAMETERS(bool gui, float x_centre, float y_centre, float xpixsize,
                        float ypixsize, int xmaxdat, int ymaxdat, int xnumdat, int ynumdat,
                        const float* x_axis, const float* y_axis, const float* data,
                        const std::string& title, const std::string& xlabel,
                        const std::string& ylabel, const std::string& zlabel, int xstrelm,
                        int ystrelm, int xendelm, int yendelm, std::uint8_t* mask,
                        KytFitModel& model, float* model_array, int& status) {
  constexpr const char* kPos = "Subroutine KYT_GUI_PARAMETERS V0.14";
  if (st_bad_entry(status, kPos)) return false;
  if (kyt_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos))
    return false;
  if (!gui) {
    IO_WRITE(" ", status);
    IO_WRITE("NOTE: The definition of model 2-D polynomials has been changed to", status);
    IO_WRITE("      Chebyshev form. User input has also been changed.", status);
    IO_WRITE(" ", status);
  }
  for (const char* line :
       {"INFO: As you input model features the model is built up. The intensity",
        "      values used to initialise features are based on the data minus the",
        "      current model value. It is recommended to select the most intense",
        "      features first, followed by the next intense features, etc. If the",
        "      background is large and is to fitted with a 2-D polynomial, this",
        "      should be selected first, but initialised with a low order",
        "      polynomial so not to fit too much to the other features",
        " "})
    IO_WRITE(line, status);
  if (!gui) {
    IO_WRITE("INFO: Control passed to graphics window", status);
    // Only the keyboard route draws the picture here; with the GUI the menu works on the picture
    // already shown.
    GS_MPLOT(kyt_mask_drawn(true, data, mask), xmaxdat, ymaxdat, data, mask, x_axis, y_axis,
             xstrelm, ystrelm, xendelm, yendelm, title, xlabel, ylabel, zlabel, status);
  }
  if (status != kStatusGood) return false;

  // The definition works on a copy of the data; the model array and the
  // model change only when it ends well.
  std::vector<float> work;
  try {
    // Starting from the old model array keeps its values outside the defined data, so copying
    // everything back at the end leaves those pixels unchanged. The cast makes the size product
    // wider than int.
    work.assign(model_array, model_array + static_cast<std::size_t>(xmaxdat) * ymaxdat);
  } catch (const std::bad_alloc&) {
    st_set(status, kIoBase + 1002, kPos);
    return false;
  }
  // Overwrites the defined part with the data, clipped to the array dimensions, so the new model
  // starts with nothing subtracted.
  MA_RCOPY(xmaxdat, ymaxdat, data, 1, 1, std::min(xnumdat, xmaxdat), std::min(ynumdat, ymaxdat),
           xmaxdat, ymaxdat, work.data(), status);
  KytModelDefinition definition;
  definition.x_centre = x_centre;
  definition.y_centre = y_centre;
  // The mask is passed directly and not copied, so masking done in the menu remains even if the
  // definition is then given up.
  KYT_INPUTMODEL(xpixsize, ypixsize, xmaxdat, ymaxdat, xnumdat, ynumdat, x_axis, y_axis, data,
                 title, xlabel, ylabel, zlabel, xstrelm, ystrelm, xendelm, yendelm, mask,
                 work.data(), definition, status);
  if (!gui) {
    // A separate status lets the closing message be attempted after a failed definition, and keeps
    // its own errors from changing the result.
    int local = kStatusGood;
    const std::array<std::string, 1> lines = {"CONTROL RETURNED TO TERMINAL WINDOW"};
    GS_FPROMPT(1, 1, lines, local);
    GS_UPDATE(local);
  }
  if (status != kStatusGood) return false;
  KytFitModel laid;
  kyt_lay_out_model(definition, laid, status);
  if (status != kStatusGood) return false;
  // The pixel sizes are not part of the definition, so they are carried over from the old model
  // before it is replaced.
  laid.shape.x_pixel_size = model.shape.x_pixel_size;
  laid.shape.y_pixel_size = model.shape.y_pixel_size;
  model = laid;
  std::copy(work.begin(), work.end(), model_array);
  return true;
}

void KYT_GUI_2DFITHELP(bool gui, int& status) {
  static const char* const kText[] = {
      "",
      "      --------------------------------",
      "      Welcome to the KYTRO 2-D FITTING",
      "                Graphical Menu",
      "      --------------------------------",
      "",
      "(NOTE: THIS INTERFACE IS UNDER DEVELOPMENT AND",
      "IS SUBJECT TO CHANGE. IT HAS NOT BEEN TESTED.)",
      "",
      "The commands here allow you to input data from",
      "files  (\"INPUT\"),  to  fit a model of peak and",
      "other functions to a 1-D data-set, and then to",
      "apply the same fit model to multiple 1-D datasets.",
      "",
      "Generally data analysis will start by using the",
      "\"INPUT\" command to input data from file.",
      "(Most of the options will not work until data",
      "has been input or otherwise created.)",
      "",
      "Occasionally the \"IMAGE PROCESSING",
      "(GENERAL)\" interface will be useful to",
      "allow such operations as subtracting one",
      "image from another prior to further analysis",
      "in this menu.",
      "",
      "Having \"INPUT\" the data, the next operation",
      "is normally to enter a fitting model using",
      "the \"INITIALISE\" button. This allows a",
      "fitting model to be built up out of a number",
      "of different \"peak\" functions e.g. Gaussian,",
      "Lorentzian, Voigtian, and a \"background\"",
      "polynomial or other functions. Initialise",
      "values of the fitting model are defined.",
      "",
      "Having defined an initial fit model this",
      "can be optimised using the \"OPTIMISE\"",
      "button. This will try to optimise the",
      "model to the data. The number of iterations",
      "used and certain other control parameters",
      "can be changed using the \"SET-UP\" button",
      "proir to running or re-running the optimisation.",
      "\"OPTIMISE\" may be used several times in a row,",
      "if required.",
      "",
      "To help see and interact with the data, the",
      "button \"Z-SCALING\" allows the intensity",
      "limits of displayed data to be changed. A",
      "number of different fixed or automatically",
      "re-scaling methods are available and a",
      "choice of linear or logarithm intensity",
      "representation is available.",
      "",
      "\"ZOOM-IN\" allows a sub-region of the data",
      "to be selected and displayed. It should be",
      "noted that ALL OPERATIONS INCLUDING",
      "\"OUTPUT\" ONLY WORK ON THE CURRENT",
      "SELECTED REGION. Care needs to be taken",
      "when using \"ZOOM-IN\" that subsequent",
      "operations are intended for only the",
      "current sub-region. The full available",
      "data region may be selected by using",
      "the \"FULL\" button.",
      "",
      "\"PRINT\" may used to save the currently",
      "displayed data image as a PostScript",
      "file. You are prompted for the name of",
      "the output file to create. After the",
      "file is fully written, it may be sent",
      "to a PostScript printer for printing.",
      "Note: It can take some time to create",
      "a file of a large 2-D data-set, and",
      "often even longer for the file to be",
      "printed.",
      "",
      "---------------",
      "END OF HELP TEXT",
      "---------------",
      "",
      "",
      "",
      "",
      ""};
  std::vector<std::string> lines;
  for (const char* line : kText) {
    std::string text = line;
    // Pads short lines with blanks to a common 50 characters. Taking the larger size matters
    // because resize would cut a longer line.
    text.resize(std::max<std::size_t>(text.size(), 50), ' ');
    lines.push_back(text);
  }
  kyt_show_help(gui, lines, status);
}
