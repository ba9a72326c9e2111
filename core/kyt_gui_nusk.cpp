// The NUSK (MULTIPLE 1-D FITTING) menu.

#include "kyt_gui_nusk.h"

#include <algorithm>
#include <cmath>

#include "gs.h"
#include "io.h"
#include "kyt_gui_frame.h"
#include "kyt_subsystem_calls.h"
#include "kyt_integrate.h"
#include "kyt_mirror.h"
#include "kyt_print.h"
#include "kyt_vectors.h"
#include "ma.h"

// Plugs the row-fitting items into the shared menu frame: it supplies the buttons, texts and
// picture routine, and a handler that returns false for items it does not deal with. The values
// held here link the items. INITIALISE leaves the model, the start row and the starting values,
// OPTIMISE needs them and leaves the report, the last row and the X limits, and RESULTS, PRINT and
// the fit display read those back. The picture kind in the menu state selects between the data and
// the fit display. Three control values are loaded from keys before the menu runs and stored after
// a good end.
KytNuskRunValues KYT_GUI_NUSK_VALUES;

namespace {

// CONSTRAINTS before INITIALISE: the warning, and a played macro ends there.
void no_parameters(int& status) {
  IO_WRITE("WARNING: No parameters; parameters must be input using \"INITIALISE\"", status);
  kyt_item_refused();
}

constexpr const char* kPos = "Subroutine KYT_GUI_NUSK V0.22 ";
constexpr const char* kOptimise = "optimise";

// The fit display of the last row fitted, when the picture kind says so.
bool fit_display(KytSession& s, KytGuiMenuState& state, int& status);

const KytGuiMenuFrame& nusk_frame() {
  // Built by the lambda on the first call only, so the reference returned stays valid for later
  // entries to the menu.
  static const KytGuiMenuFrame kFrame = [] {
    KytGuiMenuFrame f;
    f.position = kPos;
    f.items = kyt_gui_nusk_items();
    f.help = kyt_gui_nusk_help();
    f.portrait = {1, 4, 12, 10};
    f.landscape = {1, 1, 12, 10};
    f.welcome = {"WELCOME TO THE NUSK", "(MULTIPLE 1-D FITTING)", "GUI PRESS \"INPUT\" TO",
                 "SELECT A DATA FILE"};
    f.welcome_lines = 10;
    f.welcome_on_page = true;
    f.picture = KytGuiPicture::kMaskedPairImage;
    f.full = KytGuiFull::kRoutine;
    f.input_prompt = {"SELECT FILE TO INPUT (for fitting)",
                      "(click on \"HELP\" for list of formats)"};
    f.help_text = &KYT_GUI_NUSKHELP;
    f.own_picture = &fit_display;
    return f;
  }();
  return kFrame;
}

// Rows count from 1 and lie XMAXDAT elements apart, the allocated width and not the width in use.
// With XMAXDAT = 1000, row 3 starts at element 2000. The cast comes before the product so that
// large arrays do not overflow an int.
const float* row_of(const float* array, int row) {
  return array + static_cast<std::size_t>(row - 1) * KYT_COM_ARRAYS.XMAXDAT;
}

// The fit display of the last row fitted: its data, the fitted model of the
// row in the memory, its features and the report of its fit.
void draw_fit(const KytSession& s, int& status) {
  const KytNuskRunValues& v = KYT_GUI_NUSK_VALUES;
  const KytComArrays& a = KYT_COM_ARRAYS;
  const DataExtent& e = s.data.extent;
  const int row = v.LAST_ROW;
  KytNuskRowPicture p;
  p.x_pixel_size = s.data.X_PIXEL_SIZE;
  // Both the flag and the array are required, since the flag alone would let row_of add an offset
  // to a null pointer.
  p.variances_exist = s.flags.VARIANCES_EXIST && a.VARIANCES != nullptr;
  p.xmaxdat = a.XMAXDAT;
  p.x_axis = a.XAXIS;
  p.data = row_of(a.DATA, row);
  p.variances = p.variances_exist ? row_of(a.VARIANCES, row) : nullptr;
  p.mask = a.MASK + static_cast<std::size_t>(row - 1) * a.XMAXDAT;
  p.model = row_of(a.MDATA, row);
  p.xstrelm = e.XSTRELM;
  p.xendelm = e.XENDELM;
  // The fitted range is the one recorded by OPTIMISE, while the displayed range above is the
  // current region. A zoom after the fit therefore changes the section shown but not the limits of
  // the fit.
  p.fit_start = v.MODEL_XSTRELM;
  p.fit_end = v.MODEL_XENDELM;
  p.title = io_trim(s.data.TITLE) + ": Row " + IO_ITOC(row);
  p.xlabel = s.data.XLABEL;
  p.zlabel = s.data.ZLABEL;
  p.num_text = v.fit.num_text;
  p.text = v.fit.text.data();
  KYT_NUSKDISPLAY(p, v.model, status);
}

bool fit_display(KytSession& s, KytGuiMenuState& state, int& status) {
  const KytNuskRunValues& v = KYT_GUI_NUSK_VALUES;
  const KytComArrays& a = KYT_COM_ARRAYS;
  // LAST_ROW is 0 until a fit has gone through, which the lower bound catches. The upper bound
  // keeps the row offsets inside the arrays. A false return means that nothing was drawn.
  if (state.PRINT_TYPE != kOptimise || a.MDATA == nullptr || a.MASK == nullptr ||
      v.LAST_ROW < 1 || v.LAST_ROW > a.YMAXDAT)
    return false;
  draw_fit(s, status);
  return true;
}

// The last row the fit went through: the bottom of the region when the
// downward pass ran, else its top.
int last_row_fitted(int start_row, int ystrelm, int yendelm) {
  // For a region of rows 10 to 20, a start at 15 gives 10, because the downward pass comes last. A
  // start at 10 has no rows below it and gives 20.
  return start_row > ystrelm ? ystrelm : yendelm;
}

// Holds only references, so the session and the menu state must outlive it. What has to survive
// the menu is kept in KYT_GUI_NUSK_VALUES, and a new object for each entry loses nothing.
class NuskItems {
 public:
  NuskItems(KytSession& s, KytGuiMenuState& state) : s_(s), state_(state) {}

  // True means the item is dealt with, which includes a refusal with a warning. False leaves the
  // item to the caller.
  bool operator()(const std::string& item, int& status) {
    KytNuskRunValues& v = KYT_GUI_NUSK_VALUES;
    if (item == "INITIALISE") {
      // The tests stop at the first one that fails, so missing data is reported without a second
      // complaint about the memory arrays.
      if (data_needed() || kyt_gui_memory_missing(status)) return true;
      initialise(status);
    } else if (item == "CONSTRAINTS") {
      // Needs a model but no data, so parameters can be constrained whenever INITIALISE has
      // succeeded earlier in the run. The arrays are passed at full capacity together with the
      // number of parameters in use.
      if (v.MODEL_DEFINED)
        KYT_1DCONSTRAINTS(KytNuskModel::kMaxParameters, v.model.num_parameters,
                          v.model.names.data(), v.model.constrained.data(), status);
      else
        no_parameters(status);
    } else if (item == "OPTIMISE") {
      if (data_needed() || kyt_gui_memory_missing(status)) return true;
      if (!v.MODEL_DEFINED) {
        kyt_gui_refusal("NO FIT MODEL: USE \"INITIALSE\"", status);
        return true;
      }
      optimise(status);
    } else if (item == "RESULTS") {
      if (v.RESULTS_AVAILABLE) {
        // Only the first num_text lines belong to the report; the rest of the fixed array is not
        // copied.
        const std::vector<std::string> text(v.fit.text.begin(),
                                            v.fit.text.begin() + v.fit.num_text);
        GS_MESSAGE(KytNuskFitResults::kMaxText, v.fit.num_text, text, status);
      } else {
        kyt_gui_refusal("NO RESULTS DEFINE: USE \"OPTIMISE\"", status);
      }
    } else if (item == "SET-UP") {
      KytNuskControl& c = v.control;
      // The information level and the weighting have no keys in this menu, so they last for the
      // run, unlike the other three values.
      KYT_NUSKSETUP(s_.flags.VARIANCES_EXIST, c.info_level, c.iterations, c.display_frequency,
                    c.weighted, c.evolution, status);
    } else if (item == "TRANSPOSE") {
      if (data_needed() || kyt_gui_memory_missing(status)) return true;
      transpose(status);
    } else if (item == "VECTORS") {
      KYT_GUI_VECTORS(kMaxVecValues, kMaxVectors, s_.vectors, KYT_COM_ARRAYS.WORK, status);
    } else if (item == "PRINT") {
      // The frame has checked for data; either way the picture stays.
      state_.UPDATE_IMAGE = false;
      // For any other picture kind the item is handed back with the redraw already switched off.
      if (state_.PRINT_TYPE != kOptimise) return false;
      // The drawing is passed as a callback with a status of its own, so the printed picture comes
      // from the same draw_fit as the one on the screen. If either array is missing nothing is
      // printed, yet the item counts as dealt with.
      if (KYT_COM_ARRAYS.MDATA != nullptr && KYT_COM_ARRAYS.MASK != nullptr)
        kyt_print_picture(true, [&](int& draw_status) { draw_fit(s_, draw_status); }, status);
    } else {
      // The common items that draw the data again end the fit display.
      static const std::vector<std::string> kReset = {"EXCHANGE", "OPTIONS", "MASK",
                                                      "Z-SCALING", "INPUT"};
      // Only the picture kind changes here, and the item itself is still left to the caller. ZOOM
      // IN and FULL are not in the list, so the fit display remains selected through them.
      if (std::find(kReset.begin(), kReset.end(), item) != kReset.end())
        state_.PRINT_TYPE = "image";
      return false;
    }
    return true;
  }

 private:
  bool data_needed() { return kyt_gui_data_needed(s_, state_); }

  // The row of the model: clicked when the region has more than one row.
  bool choose_row(int& row, int& status) {
    const KytComArrays& a = KYT_COM_ARRAYS;
    const DataExtent& e = s_.data.extent;
    // A region of a single row leaves nothing to choose, so no click is asked for.
    if (e.YENDELM <= e.YSTRELM) {
      row = e.YSTRELM;
      return true;
    }
    const std::vector<std::string> info = {"Choose row to be used to enter the initial fitting",
                                           "model parameters, by clicking on it."};
    int num = 0;
    float x = 0.0f, y = 0.0f;
    GS_INPS_FCOORDINATES(kyt_mask_drawn(state_.DISPLAY_MASK, a.DATA, a.MASK), false, a.XMAXDAT,
                         a.YMAXDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.DATA, a.MASK,
                         a.XAXIS, a.YAXIS, s_.data.TITLE, s_.data.XLABEL, s_.data.YLABEL,
                         s_.data.ZLABEL, "CLICK ON ROW TO USE FOR MODEL INITIALISATION", 2, info,
                         false, 1, num, &x, &y, status);
    if (status != kStatusGood || num < 1) return false;
    float pixel = 0.0f;
    MA_DC2PIXC(a.YMAXDAT, e.YENDELM, a.YAXIS, y, pixel, status);
    // Element n covers pixel coordinates n-1 to n, hence the truncation and the added 1: 4.3 lies
    // in row 5. A click exactly on the upper edge of row 20 gives 21, which the clamp brings back
    // to 20 when the region ends there.
    row = std::clamp(static_cast<int>(pixel) + 1, e.YSTRELM, e.YENDELM);
    return true;
  }

  void initialise(int& status) {
    KytNuskRunValues& v = KYT_GUI_NUSK_VALUES;
    KytComArrays& a = KYT_COM_ARRAYS;
    DataExtent& e = s_.data.extent;
    int row = 0;
    if (!choose_row(row, status)) return;
    DataDescriptor& m = s_.memory;
    DataExtent& me = m.extent;
    KytNuskMemory memory{m.DEFINED, me.XNUMDAT, me.XSTRELM, me.XENDELM, m.TITLE,
                         m.XLABEL,  m.ZLABEL,  a.MXAXIS,   a.MDATA};
    KYT_1DINITIALISE(s_.data.X_PIXEL_SIZE, a.XMAXDAT, a.YMAXDAT, e.XNUMDAT, a.XAXIS, a.DATA,
                     a.MASK, s_.data.TITLE, s_.data.XLABEL, s_.data.ZLABEL, e.XSTRELM,
                     e.XENDELM, row, v.MODEL_DEFINED, v.model, memory, status);
    // The start row, the starting values and the shape of the memory change only after this test,
    // so a failure here leaves them as they were.
    if (status != kStatusGood || !v.MODEL_DEFINED) return;
    // The memory becomes the one row of the initial model's residuals.
    if (row != 1)
      std::copy_n(row_of(a.MDATA, row), a.XMAXDAT, a.MDATA);
    me.YNUMDAT = me.YSTRELM = me.YENDELM = 1;
    // The centre of the first element, in the coordinates where element 1 runs from 0 to 1.
    a.MYAXIS[0] = 0.5f;
    v.INIT_ROW = row;
    // Kept apart from the model because OPTIMISE replaces the model's values with fitted ones.
    // Only the first num_parameters entries are written; later entries may hold values from an
    // earlier model.
    std::copy_n(v.model.values.begin(), v.model.num_parameters, v.initial.begin());
    // The memory no longer holds a fitted model for each row, so the fit display must not be
    // selected.
    state_.PRINT_TYPE = "image";
  }

  void optimise(int& status) {
    KytNuskRunValues& v = KYT_GUI_NUSK_VALUES;
    KytComArrays& a = KYT_COM_ARRAYS;
    const DataExtent& e = s_.data.extent;
    KytNuskData d;
    d.xmaxdat = a.XMAXDAT;
    d.ymaxdat = a.YMAXDAT;
    d.x_axis = a.XAXIS;
    d.y_axis = a.YAXIS;
    d.data = a.DATA;
    d.variances = s_.flags.VARIANCES_EXIST ? a.VARIANCES : nullptr;
    // A named local, because d.mask points to what it provides and has to stay valid until the fit
    // has returned.
    const KytAppliedMask mask(a.MASK, a.XMAXDAT, a.YMAXDAT, status);
    d.mask = mask.get();
    d.variances_exist = s_.flags.VARIANCES_EXIST;
    d.x_pixel_size = s_.data.X_PIXEL_SIZE;
    d.xstrelm = e.XSTRELM;
    d.ystrelm = e.YSTRELM;
    d.xendelm = e.XENDELM;
    d.yendelm = e.YENDELM;
    d.title = s_.data.TITLE;
    d.xlabel = s_.data.XLABEL;
    // In a graph of one row the vertical axis is the intensity, so the Z label of the data takes
    // the place of the Y label.
    d.ylabel = s_.data.ZLABEL;
    // The region may have moved since INITIALISE: start within it.
    const int start = std::clamp(v.INIT_ROW, e.YSTRELM, e.YENDELM);
    // The picture kind goes into the fit here and is taken back after it, which is how the fit can
    // change what the menu displays.
    v.fit.display_mode = state_.PRINT_TYPE;
    // Stays negative when the fit refuses the region or the model (it
    // says why) and fits no row.
    v.fit.model_calls = -1;
    DataDescriptor& m = s_.memory;
    // The fit display of an image's rows is a graph of other data than the
    // image: it starts from its own automatic range.
    if (e.YNUMDAT > 1) GS_SET_AUTODDR(true, true, true, true, status);
    KYT_NUSKOPTIMISE(v.control, d, start, v.model, v.initial, v.fit, m.extent, a.MXAXIS,
                     a.MYAXIS, a.MDATA, s_.vectors, a.WORK, status);
    state_.PRINT_TYPE = v.fit.display_mode;
    state_.UPDATE_IMAGE = false;
    // A refused or failed fit stops here, so the results flag, last row and X limits of an earlier
    // fit are kept.
    if (status != kStatusGood || v.fit.model_calls < 0) return;
    v.RESULTS_AVAILABLE = v.fit.results_exist;
    v.LAST_ROW = last_row_fitted(start, e.YSTRELM, e.YENDELM);
    // Copied because the memory's extent is shared with other items: INITIALISE and TRANSPOSE pass
    // it on to be filled again, while the fit display still needs the fitted range.
    v.MODEL_XSTRELM = m.extent.XSTRELM;
    v.MODEL_XENDELM = m.extent.XENDELM;
    m.DEFINED = true;
    m.TITLE = "Fitted Model";
    m.XLABEL = s_.data.XLABEL;
    m.YLABEL = s_.data.YLABEL;
    m.ZLABEL = s_.data.ZLABEL;
    // The report takes 3 lines plus one for each parameter and result, so 10 parameters and 4
    // results need 17. Lines beyond the capacity only cause a warning; the fit itself stands.
    const int lines = 3 + v.model.num_parameters + v.model.num_results;
    if (v.fit.results_exist && lines > KytNuskFitResults::kMaxText)
      IO_WRITE("WARNING: Lines of the results text left out = " +
                   IO_ITOC(lines - KytNuskFitResults::kMaxText),
               status);
  }

  void transpose(int& status) {
    KytComArrays& a = KYT_COM_ARRAYS;
    const DataExtent& e = s_.data.extent;
    DataDescriptor& m = s_.memory;
    DataExtent& me = m.extent;
    // Starts as not completed, so that only an explicit 0 from the transposition leads to the
    // exchange.
    int completion = 1;
    KYT_TRANSPOSE(true, a.XMAXDAT, a.YMAXDAT, a.XAXIS, a.YAXIS, a.DATA, a.VARIANCES, e.XNUMDAT,
                  e.YNUMDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, s_.data.TITLE,
                  s_.data.XLABEL, s_.data.YLABEL, s_.data.ZLABEL, s_.flags.VARIANCES_EXIST,
                  completion, m.DEFINED, a.MXAXIS, a.MYAXIS, a.MDATA, a.MVARIANCES, me.XNUMDAT,
                  me.YNUMDAT, me.XSTRELM, me.YSTRELM, me.XENDELM, me.YENDELM, m.TITLE, m.XLABEL,
                  m.YLABEL, m.ZLABEL, status);
    if (status != kStatusGood || completion != 0) return;
    // The transposed data were made in the memory. The exchange makes them the current data and
    // leaves the originals in the memory.
    KYT_EXCHANGE(a.XMAXDAT, a.YMAXDAT, s_.data, s_.memory, status);
    state_.PRINT_TYPE = "image";
  }

  KytSession& s_;
  KytGuiMenuState& state_;
};

// The control keys: a missing key leaves the value held.
void read_keys(KytNuskControl& c, int& status) {
  int retstat = 0;
  // Each key is read into a local copy, and the value held changes only when the inquiry reports
  // success.
  float iterations = c.iterations;
  IO_INQ_RKEYVALUE("NUSK_ITERATIONS", iterations, retstat, status);
  if (retstat == 0) c.iterations = iterations;
  // Written as a negated range test so that a NaN fails it too. Values such as 0.5 or 20000 become
  // 11.5, while 0.9 and 10000 are accepted. The test also covers a value held from before when the
  // key is missing.
  if (!(c.iterations >= 0.9f && c.iterations <= 10000.0f)) c.iterations = 11.5f;
  int frequency = c.display_frequency;
  IO_INQ_IKEYVALUE("NUSK_DIS_FREQUENCY", frequency, retstat, status);
  if (retstat == 0) c.display_frequency = frequency;
  bool evolution = c.evolution;
  IO_INQ_LKEYVALUE("NUSK_MODEL_EVOLUTION", evolution, retstat, status);
  if (retstat == 0) c.evolution = evolution;
}

void orientation_note(int& status) {
  for (const char* line :
       {"", "NOTE: This menu is designed to work on data stored in horizontal",
        "      rows. The \"POWDER DIFFRACTION\" menu NOW PRODUCES 2-THETA,",
        "      RADIAL, Q-SPACE DATA IN THE X-DIRECTION. Azimuthal data",
        "      is now in the Y-direction. If fitting azimuthal data the",
        "      \"TRANSPOSE\" command should be used to convert the data to",
        "      row order.", ""})
    IO_WRITE(line, status);
}

}  // namespace

// These strings are compared literally in NuskItems, so renaming a button here without changing
// its branch there makes the item fall through as unknown.
const std::vector<std::string>& kyt_gui_nusk_items() {
  static const std::vector<std::string> kItems = {
      "EXIT",     "FULL",     "OUTPUT",      "?",          "CONSTRAINTS", "INITIALISE", "INPUT",
      "HELP",     "Z-SCALING", "PRINT",      "EXCHANGE",   "MASK",        "ZOOM IN",    "DISPLAY",
      "OPTIONS",  "OPTIMISE", "RESULTS",     "SET-UP",     "TRANSPOSE",   "VECTORS"};
  return kItems;
}

// The lines follow the order of the buttons, one for each, and a change to one list needs the same
// change in the other.
const std::vector<std::string>& kyt_gui_nusk_help() {
  static const std::vector<std::string> kHelp = {
      "EXIT: Exit menu",
      "FULL: View image of full data",
      "OUTPUT: Save data in an output file",
      "?: This help on the menu choices",
      "CONSTRAINTS: Constrain or set the fit parameters",
      "INITIALISE: Enter fitting model; peaks and other functions",
      "INPUT: Input data from a file on disk",
      "HELP: Help text on this graphical menu",
      "Z-SCALING: Automatic or user control of intensity display range",
      "PRINT: Output current graphics to PostScript file",
      "EXCHANGE: Swap current data with the \"memory\"",
      "MASK: Defined masked-off regions of the image",
      "ZOOM IN: Define smaller graphical display region",
      "DISPLAY: Further graphical display possibilities",
      "OPTIONS: Graphics display control menu",
      "OPTIMISE: Optimise fit model to the data values",
      "RESULTS: Results of model fitting",
      "SET-UP: Alter set-up of fitting control variables",
      "TRANSPOSE: Active data region element tranposition",
      "VECTORS: Interactive viewing of results vectors"};
  return kHelp;
}

void KYT_GUI_NUSK(KytSession& s, int& status) {
  if (st_bad_entry(status, kPos)) return;
  if (KYT_COM_ARRAYS.XMAXDAT < 1) return st_set(status, kKytBase + 1, kPos);
  if (KYT_COM_ARRAYS.YMAXDAT < 1) return st_set(status, kKytBase + 2, kPos);
  KytNuskRunValues& v = KYT_GUI_NUSK_VALUES;
  read_keys(v.control, status);
  if (v.FIRST_ENTRY) {
    orientation_note(status);
    v.FIRST_ENTRY = false;
  }
  // Each entry begins with the picture of the data, even though the model and results of an
  // earlier entry are still available.
  v.PRINT_TYPE = "image";
  KytGuiMenuState state(v.PRINT_TYPE);
  NuskItems own(s, state);
  kyt_gui_menu(nusk_frame(), s, state, std::ref(own), status);
  if (status != kStatusGood) return;
  int retstat = 0;
  IO_SET_RKEYVALUE("NUSK_ITERATIONS", v.control.iterations, retstat, status);
  IO_SET_IKEYVALUE("NUSK_DIS_FREQUENCY", v.control.display_frequency, retstat, status);
  IO_SET_LKEYVALUE("NUSK_MODEL_EVOLUTION", v.control.evolution, retstat, status);
}
