// The 2-D FITTING menu.

#include "kyt_gui_2dfit.h"

#include "gs.h"
#include "internal/kyt_support.h"
#include "io.h"
#include "kyt_gui_frame.h"
#include "kyt_subsystem_calls.h"
#include "kyt_gui_image_processing.h"
#include "kyt_gui_parameters.h"
#include "kyt_integrate.h"
#include "kyt_lsqkytro.h"
#include "kyt_nusk.h"
#include "ma.h"

// Runs the menu in which a two-dimensional model is defined, fitted to the region of interest and
// compared with the data. KYT_GUI_2DFIT reads the keys, then gives the shared frame loop a table
// of constants and a FitItems handler, which sees each chosen item before the frame's common items
// do. INITIALISE must give a model before CONSTRAINTS or OPTIMISE will act, and OPTIMISE must
// succeed once before RESULTS has text. The handler keeps the model, results and controls in this
// one global, so they outlast the menu, while data, memory and mask are shared with the rest of
// the program.
Kyt2dFitRunValues KYT_GUI_2DFIT_VALUES;

namespace {

constexpr const char* kPos = "Subroutine KYT_GUI_2DFIT V0.2";

// Built on the first call and kept, so the reference returned stays valid for the whole run.
const KytGuiMenuFrame& fit_frame() {
  static const KytGuiMenuFrame kFrame = [] {
    KytGuiMenuFrame f;
    f.position = kPos;
    f.items = kyt_gui_2dfit_items();
    f.help = kyt_gui_2dfit_help();
    f.portrait = {0, 4, 12, 10};
    f.landscape = {1, 1, 12, 10};
    f.welcome = {"WELCOME TO THE 2-D", "FITTING INTERFACE", "PRESS \"INPUT\" TO",
                 "SELECT A DATA FILE"};
    // Each welcome line gets a blank line before it, so the 4 lines make 8 and two more blanks pad
    // them to 10.
    f.welcome_lines = 10;
    f.welcome_on_page = true;
    f.picture = KytGuiPicture::kMaskedPair;
    f.reserve_mask = true;
    f.full = KytGuiFull::kRoutine;
    f.input_prompt = {"SELECT FILE TO INPUT (for fitting)",
                      "(click on \"HELP\" for list of formats)"};
    f.help_text = &KYT_GUI_2DFITHELP;
    return f;
  }();
  return kFrame;
}

// The menu's own items.
class FitItems {
 public:
  FitItems(KytSession& s, KytGuiMenuState& state) : s_(s), state_(state) {}

  // True means the item was dealt with, even when it was refused; false passes it on to the
  // frame's common items. A refusal must therefore still return true.
  bool operator()(const std::string& item, int& status) {
    if (item == "INITIALISE") {
      // The data check comes first and the || stops there, so one choice never gives both the data
      // warning and the memory refusal.
      if (data_needed() || kyt_gui_memory_missing(status)) return true;
      initialise(status);
    } else if (item == "CONSTRAINTS") {
      constraints(status);
    } else if (item == "OPTIMISE") {
      if (data_needed() || kyt_gui_memory_missing(status)) return true;
      optimise(status);
    } else if (item == "RESULTS") {
      results(status);
    } else if (item == "SET-UP") {
      Kyt2dFitRunValues& v = KYT_GUI_2DFIT_VALUES;
      KYT_NUSKSETUP(s_.flags.VARIANCES_EXIST, v.info_level, v.iterations_per_parameter,
                    v.display_frequency, v.weighted, v.evolution, status);
    } else if (item == "SUBTRACT" || item == "ADD") {
      if (data_needed()) return true;
      if (const char* fault = kyt_gui_memory_fault(s_.data, s_.memory))
        kyt_gui_refusal(fault, status);
      else
        kyt_gui_memory_sum(item == "SUBTRACT", s_.flags.VARIANCES_EXIST, s_.data.extent, status);
    } else {
      return false;
    }
    return true;
  }

 private:
  // Without data the frame's warning, nothing else.
  bool data_needed() { return kyt_gui_data_needed(s_, state_); }

  // A new model from the features clicked now; the memory's array is the
  // work space (its descriptor stays as it was).
  void initialise(int& status) {
    Kyt2dFitRunValues& v = KYT_GUI_2DFIT_VALUES;
    const KytComArrays& a = KYT_COM_ARRAYS;
    const DataDescriptor& d = s_.data;
    const DataExtent& e = d.extent;
    if (!KYT_GUI_PARAMETERS(true, v.X_BEAM_CENTRE, v.Y_BEAM_CENTRE, d.X_PIXEL_SIZE,
                            d.Y_PIXEL_SIZE, a.XMAXDAT, a.YMAXDAT, e.XNUMDAT, e.YNUMDAT, a.XAXIS,
                            a.YAXIS, a.DATA, d.TITLE, d.XLABEL, d.YLABEL, d.ZLABEL, e.XSTRELM,
                            e.YSTRELM, e.XENDELM, e.YENDELM, a.MASK, v.model, a.MDATA, status))
      return;
    // A model left with no parameters counts as undefined, so CONSTRAINTS and OPTIMISE refuse it.
    // When the call above returns false, the flag keeps its earlier value.
    v.model_defined = v.model.num_parameters > 0;
  }

  void constraints(int& status) {
    Kyt2dFitRunValues& v = KYT_GUI_2DFIT_VALUES;
    if (!v.model_defined) {
      // This warning is only written as text, so the refusal that ends a played macro has to be
      // signalled separately.
      IO_WRITE("WARNING: No parameters; parameters must be input using \"INITIALISE\"", status);
      kyt_item_refused();
      return;
    }
    KYT_1DCONSTRAINTS(KytFitModel::kMaxParameters, v.model.num_parameters, v.model.names.data(),
                      v.model.constrained.data(), status);
  }

  // The fit over the ROI; the model it leaves in the memory's array is
  // described there as "FIT MODEL" over the ROI's end.
  void optimise(int& status) {
    Kyt2dFitRunValues& v = KYT_GUI_2DFIT_VALUES;
    if (!v.model_defined) return kyt_gui_refusal("NO FIT MODEL: USE \"INITIALSE\"", status);
    const KytComArrays& a = KYT_COM_ARRAYS;
    const DataDescriptor& d = s_.data;
    const DataExtent& e = d.extent;
    // Weights only where variances exist (the form offers the choice only
    // then).
    const bool weighted = v.weighted && s_.flags.VARIANCES_EXIST && a.VARIANCES != nullptr;
    int calls = 0;
    // Nothing fitted (a free parameter whose scale the fit cannot use, named
    // in its warning): the memory is no fit model and the results stay those
    // of the last fit.
    const KytAppliedMask mask(a.MASK, a.XMAXDAT, a.YMAXDAT, status);
    // A false return can come with a good status, so both are tested. Everything that publishes
    // the fit stands below this test.
    if (!KYT_LSQKYTRO(d.X_PIXEL_SIZE, d.Y_PIXEL_SIZE, a.XMAXDAT, a.YMAXDAT, a.XAXIS, a.YAXIS,
                      a.DATA, a.VARIANCES, mask.get(), e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM,
                      weighted, v.iterations_per_parameter, v.model, calls, a.MDATA, status) ||
        status != kStatusGood)
      return;
    // The listing is made now and not when RESULTS is chosen, so a later INITIALISE or CONSTRAINTS
    // does not alter the text of the last fit.
    v.results_text = kyt_fit_results_listing(v.model, kKyt2dFitResultLines, status);

    DataDescriptor& m = s_.memory;
    // The size runs from element 1 to the ROI's end, so model elements keep the indexes of the
    // data they were fitted to. An ROI of 101 to 300 by 51 to 200 gives a memory of 300 by 200
    // elements with that same ROI.
    m.extent = DataExtent{e.XENDELM, e.YENDELM, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM};
    m.TITLE = "FIT MODEL";
    m.XLABEL = d.XLABEL;
    m.YLABEL = d.YLABEL;
    m.ZLABEL = d.ZLABEL;
    // Each axis is copied from its first element, as a one-row array, so that position i in the
    // memory has the same coordinate as in the data.
    MA_RCOPY(a.XMAXDAT, 1, a.XAXIS, 1, 1, e.XNUMDAT, 1, a.XMAXDAT, 1, a.MXAXIS, status);
    MA_RCOPY(a.YMAXDAT, 1, a.YAXIS, 1, 1, e.YNUMDAT, 1, a.YMAXDAT, 1, a.MYAXIS, status);
    m.DEFINED = true;
    v.results_available = true;

    IO_WRITE(" ", status);
    gs_result_line("INFO: The fit model is stored in the \"memory\", use \"EXCHANGE\"", status);
    gs_result_line("      to view the fit model.", status);
    // Only the memory has changed, so the picture of the data still holds. The loop sets this flag
    // to true before every choice, so it skips one redraw only, and the buttons are still drawn
    // again.
    state_.UPDATE_IMAGE = false;
  }

  void results(int& status) {
    const Kyt2dFitRunValues& v = KYT_GUI_2DFIT_VALUES;
    // The test is on the results and not on the model, so the last fit can still be shown after a
    // new INITIALISE.
    if (!v.results_available)
      return kyt_gui_refusal("NO RESULTS DEFINE: USE \"OPTIMISE\"", status);
    const int n = static_cast<int>(v.results_text.size());
    GS_MESSAGE(kKyt2dFitResultLines, n, v.results_text, status);
  }

  // References to the caller's objects: the state must be the one given to kyt_gui_menu, or the
  // flags set here would not reach its loop.
  KytSession& s_;
  KytGuiMenuState& state_;
};

// The keys read on entry: a missing one keeps the value held.
void read_keys(Kyt2dFitRunValues& v, int& status) {
  // The outcome of each read is not examined, so on a first entry without keys the defaults of
  // 11.5 iterations and a beam centre of 1000, 1000 stand.
  int retstat = 0;
  IO_INQ_RKEYVALUE("2DFIT_ITERATIONS", v.iterations_per_parameter, retstat, status);
  IO_INQ_RKEYVALUE("X_BEAM_CENTRE", v.X_BEAM_CENTRE, retstat, status);
  IO_INQ_RKEYVALUE("Y_BEAM_CENTRE", v.Y_BEAM_CENTRE, retstat, status);
}

// Only these three values go to keys; the other fit controls last just for the run.
void store_keys(const Kyt2dFitRunValues& v, int& status) {
  int retstat = 0;
  IO_SET_RKEYVALUE("2DFIT_ITERATIONS", v.iterations_per_parameter, retstat, status);
  IO_SET_RKEYVALUE("X_BEAM_CENTRE", v.X_BEAM_CENTRE, retstat, status);
  IO_SET_RKEYVALUE("Y_BEAM_CENTRE", v.Y_BEAM_CENTRE, retstat, status);
}

}  // namespace

// The texts must match the names compared in FitItems and in the frame's common items exactly, as
// a name known to neither does nothing when chosen.
const std::vector<std::string>& kyt_gui_2dfit_items() {
  static const std::vector<std::string> kItems = {
      "EXIT",      "INPUT",       "OUTPUT",    "ZOOM IN",  "?",       "MASK",    "EXCHANGE",
      "FULL",      "HELP",        "INITIALISE", "CONSTRAINTS", "Z-SCALING", "PRINT",
      "OPTIMISE",  "SET-UP",      "DISPLAY",   "OPTIONS",  "RESULTS", "SUBTRACT", "ADD"};
  return kItems;
}

// Needs one line for each button, because "?" passes the number of buttons as the number of help
// lines.
const std::vector<std::string>& kyt_gui_2dfit_help() {
  static const std::vector<std::string> kHelp = {
      "EXIT: Exit menu",
      "INPUT: Input data from a file on disk",
      "OUTPUT: Save data in an output file",
      "ZOOM IN: Define smaller graphical display region",
      "?: This help on the menu choices",
      "MASK: Defined masked-off regions of the image",
      "EXCHANGE: Swap current data with the \"memory\"",
      "FULL: View image of full data",
      "HELP: Help text on this graphical menu",
      "INITIALISE: Enter fitting model; peaks and other functions",
      "CONSTRAINTS: Constrain or set the fit parameters",
      "Z-SCALING: Automatic or user control of intensity display range",
      "PRINT: Output current graphics to PostScript file",
      "OPTIMISE: Optimise fit model to the data values",
      "SET-UP: Alter set-up of fitting control variables",
      "DISPLAY: Further graphical display possibilities",
      "OPTIONS: Graphics display control menu",
      "RESULTS: Results of model fitting",
      "SUBTRACT: Subtract the \"memory\" (create residuals)",
      "ADD: Add the \"memory\" to the data"};
  return kHelp;
}

void KYT_GUI_2DFIT(KytSession& s, int& status) {
  if (st_bad_entry(status, kPos)) return;
  if (KYT_COM_ARRAYS.XMAXDAT < 1) return st_set(status, kKytBase + 1, kPos);
  if (KYT_COM_ARRAYS.YMAXDAT < 1) return st_set(status, kKytBase + 2, kPos);
  Kyt2dFitRunValues& v = KYT_GUI_2DFIT_VALUES;
  read_keys(v, status);
  // Set on every entry, before the state binds to this string by reference. Each picture the frame
  // draws may then change it, and PRINT reads it.
  v.PRINT_TYPE = "image";
  KytGuiMenuState state(v.PRINT_TYPE);
  FitItems own(s, state);
  // std::ref makes the loop call this very handler instead of a copy.
  kyt_gui_menu(fit_frame(), s, state, std::ref(own), status);
  if (status == kStatusGood) store_keys(v, status);
}
