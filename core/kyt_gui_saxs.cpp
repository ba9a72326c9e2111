// The SAXS / GISAXS menu.

#include "kyt_gui_saxs.h"

#include "gs.h"
#include "internal/kyt_support.h"
#include "io.h"
#include "kyt_gui_ip.h"
#include "kyt_integrate.h"
#include "kyt_saxs.h"

// Runs an interactive menu for small-angle scattering images. KYT_GUI_SAXS loads the geometry,
// builds a frame of buttons and texts, and gives kyt_gui_menu a SaxsItems object to call with the
// name of the chosen item. SaxsItems checks that the item has what it needs, runs it on the
// session's data, and returns false for names it does not know. The geometry and the region switch
// live in this global and so outlast a call, while the frame and the menu state are made anew on
// entry. The geometry has to be read before the frame and state are built, and it goes back to its
// keys at the end if the status is still good.
KytSaxsRunValues KYT_GUI_SAXS_VALUES;

namespace {

constexpr const char* kPos = "Subroutine KYT_GUI_SAXS V0.7 ";
// Zero-based index of the switch button, the last entry of both kyt_gui_saxs_items and
// kyt_gui_saxs_help. Inserting or removing a button ahead of it means changing this number too, or
// the switch would overwrite another button's label.
constexpr std::size_t kSwitch = 22;  // button 23

const char* const kRemember = "REMEMBER ROI";
const char* const kForget = "FORGET ROI";

// The frame of the menu, with button 23 as REMEMBER reads: the powder
// menu's picture, mask and INPUT, with its own buttons, layouts and texts.
KytGuiMenuFrame saxs_frame(bool remember) {
  // Fields not assigned below keep the powder menu's settings, so a change to that frame reaches
  // this menu as well.
  KytGuiMenuFrame f = kyt_gui_pd_frame();
  f.position = kPos;
  f.items = kyt_gui_saxs_items(remember);
  f.help = kyt_gui_saxs_help(remember);
  f.portrait = {0, 4, 15, 14};
  f.landscape = {1, 1, 15, 14};
  f.welcome = {"WELCOME TO THE SAXS /", "    GISAXS GUI", "PRESS \"INPUT\" TO",
               "SELECT A DATA FILE"};
  f.help_text = &KYT_GUI_SAXSHELP;
  f.after_input = nullptr;  // no correction form
  // A pointer to the global switch, not a copy of its value: a press of button 23 is seen through
  // it at once, without building the frame again.
  f.remember_roi = &KYT_GUI_SAXS_VALUES.REMEMBER_ROI;
  return f;
}

// The menu's own items.
class SaxsItems {
 public:
  SaxsItems(KytSession& s, KytGuiMenuState& state, KytGuiMenuFrame& frame)
      : s_(s), state_(state), frame_(frame) {}

  // Returns true when the item belongs to this menu, even if it was refused or failed, since
  // failure travels in status. False means that the name was not recognised and nothing was done.
  bool operator()(const std::string& item, int& status) {
    KytPowderRunValues& v = KYT_GUI_SAXS_VALUES.geometry;
    if (item == "BEAM CENTRE") {
      // The checks run from left to right and stop at the first that fails, so the user gets one
      // refusal at a time and the later checks can rely on data being defined.
      if (data_needed() || image_needed(status)) return true;
      kyt_gui_pd_beam_centre(s_, v, state_, status);
    } else if (item == "CAKE") {
      // CAKE, INTEGRATE and PROJECTION also ask for the memory, which the items working on the
      // data alone do not. For PROJECTION the memory is where the scan is written.
      if (data_needed() || image_needed(status) || kyt_gui_memory_missing(status)) return true;
      kyt_gui_pd_cake(s_, v, state_, status);
    } else if (item == "INTEGRATE") {
      if (data_needed() || image_needed(status) || kyt_gui_memory_missing(status)) return true;
      kyt_gui_pd_integrate(s_, v, state_, status);
    } else if (item == "PROJECTION") {
      if (data_needed() || image_needed(status) || kyt_gui_memory_missing(status)) return true;
      projection(status);
    } else if (item == "SPHERICAL MOD") {
      if (data_needed() || image_needed(status)) return true;
      spherical_mod(status);
    } else if (item == "1-D TRANSFORMS") {
      // There is no image check here, because this item works on a scan, which is just what that
      // check would refuse.
      if (data_needed()) return true;
      transforms(status);
    } else if (item == "MATHS") {
      if (data_needed()) return true;
      kyt_gui_image_submenu(item, s_, status);
      state_.UPDATE_IMAGE = false;
    } else if (item == "NORMALISE") {
      // Left out: nothing is done, the user is told, and a script that
      // asked for it has failed (a played macro ends, the command stream
      // goes on at its next line), as an output in a format not available.
      IO_WRITE("WARNING: NOT YET IMPLEMENTED", status);
      kyt_gui_warning("NOT YET IMPLEMENTED", status);
      // The refusal gets a status of its own, which is then dropped. Whatever it returns does not
      // reach the menu's status, so a refused NORMALISE does not by itself end the menu.
      int local = kStatusGood;
      io_script_refused("", local);
    } else if (item == kRemember || item == kForget) {
      // The switch and its button; the key is never stored.
      const bool remember = item == kRemember;
      // The label names what a press will do, not the present state. Pressing REMEMBER ROI sets
      // the switch to true and entry 22 then reads FORGET ROI; pressing that sets it to false and
      // brings REMEMBER ROI back.
      KYT_GUI_SAXS_VALUES.REMEMBER_ROI = remember;
      // Label and help line are replaced together, so that the "?" text keeps describing the
      // button as it now reads. The other 22 entries of the frame are left as they are.
      frame_.items[kSwitch] = kyt_gui_saxs_items(remember)[kSwitch];
      frame_.help[kSwitch] = kyt_gui_saxs_help(remember)[kSwitch];
    } else {
      // Names such as ZOOM IN or PRINT end up here and are left to the caller.
      return false;
    }
    return true;
  }

 private:
  // Without data the frame's warning, nothing else.
  bool data_needed() { return kyt_gui_data_needed(s_, state_); }
  // On a scan the warning box, nothing else.
  bool image_needed(int& status) { return kyt_gui_image_needed(s_, status); }

  // The scan is made in the memory and exchanged with the image at once.
  void projection(int& status) {
    // Not const, unlike in spherical_mod, since the projection form is handed the geometry values
    // themselves.
    KytPowderRunValues& v = KYT_GUI_SAXS_VALUES.geometry;
    const bool made =
        KYT_GUI_PROJECTION(state_.DISPLAY_MASK, s_.flags.VARIANCES_EXIST, s_.data, s_.memory,
                           v.SAMPLE_DISTANCE, v.WAVELENGTH, v.X_BEAM_CENTRE, v.Y_BEAM_CENTRE,
                           v.TILT_ROTATION, v.TILT_ANGLE, status);
    // Without this return a cancelled or failed projection would still go on to the exchange, and
    // the displayed image would be swapped for whatever the memory held before.
    if (!made || status != kStatusGood) return;
    // After the exchange s_.data holds the scan and s_.memory the image it came from, so the
    // EXCHANGE button can bring the image back.
    KYT_EXCHANGE(KYT_COM_ARRAYS.XMAXDAT, KYT_COM_ARRAYS.YMAXDAT, s_.data, s_.memory, status);
    kyt_gui_show_scan(true, state_, status);
  }

  void spherical_mod(int& status) {
    // Of the geometry just the beam centre is used here; distance, wavelength and tilt play no
    // part.
    const KytPowderRunValues& v = KYT_GUI_SAXS_VALUES.geometry;
    KytComArrays& a = KYT_COM_ARRAYS;
    const DataExtent& e = s_.data.extent;
    // The one image array handed over is DATA itself. That is why this item needs no memory check
    // beforehand and no exchange afterwards.
    KYT_SPHERICAL_MOD(a.XMAXDAT, a.YMAXDAT, s_.data.TITLE, s_.data.XLABEL, s_.data.YLABEL,
                      s_.data.ZLABEL, e.XNUMDAT, e.YNUMDAT, a.XAXIS, a.YAXIS, e.XSTRELM,
                      e.YSTRELM, e.XENDELM, e.YENDELM, v.X_BEAM_CENTRE, v.Y_BEAM_CENTRE, a.DATA,
                      status);
  }

  void transforms(int& status) {
    KytComArrays& a = KYT_COM_ARRAYS;
    const DataExtent& e = s_.data.extent;
    // The limits passed are those of the current region, so after a zoom the transformation is
    // asked for on that part of the scan and not on its full length.
    KYT_1DTRANSFORMS(a.XMAXDAT, a.YMAXDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.XAXIS,
                     a.YAXIS, a.DATA, status);
    // A played macro that ended inside the item (a region of more than one
    // row refused, nothing transformed) has its end as the item's last
    // line.
    if (IO_DBDB.SCRIPT_MACRO_ENDED) return;
    IO_WRITE("Transformation completed", status);
  }

  KytSession& s_;
  KytGuiMenuState& state_;
  KytGuiMenuFrame& frame_;
};

}  // namespace

// Builds the labels in button order. The texts have to match the names compared in SaxsItems
// letter for letter: a label changed here alone would no longer find its branch and would fall
// through to the final false.
std::vector<std::string> kyt_gui_saxs_items(bool remember) {
  return {"EXIT",      "BEAM CENTRE",    "FULL",      "OUTPUT",   "?",
          "CAKE",      "INPUT",          "NORMALISE", "HELP",     "PROJECTION",
          "INTEGRATE", "Z-SCALING",      "PRINT",     "EXCHANGE", "MASK",
          "ZOOM IN",   "DISPLAY",        "OPTIONS",   "1-D TRANSFORMS",
          "UN-ZOOM",   "SPHERICAL MOD",  "MATHS",     remember ? kForget : kRemember};
}

// Entry n describes button n of kyt_gui_saxs_items, so the two lists must be kept in the same
// order and at the same length of 23.
std::vector<std::string> kyt_gui_saxs_help(bool remember) {
  return {"EXIT: Exit menu",
          "BEAM CENTRE: Determine beam centre by a choice of methods",
          "FULL: View image of full data",
          "OUTPUT: Save data in an output file",
          "?: This help on the menu choices",
          "CAKE: Versatile multiple 2-theta scans integration",
          "INPUT: Input data from a file on disk",
          "NORMALISE: Apply intensity normalisation corrections",
          "HELP: Help text on this grphical menu",
          "PROJECTION: Integrate rectangular region to 1-D scan",
          "INTEGRATE: 2-D to 1-D 2-theta integration",
          "Z-SCALING: Automatic or user control of intensity display range",
          "PRINT: Output current graphics to PostScript file",
          "EXCHANGE: Swap current data with the \"memory\"",
          "MASK: Defined masked-off regions of the image",
          "ZOOM IN: Define smaller graphical display region",
          "DISPLAY: Further graphical display possibilities",
          "OPTIONS: Graphics display control menu",
          "1-D TRANSFORMS: Choice of conversion of intensity and Q scales",
          "UN-ZOOM: Zoom out to see more of the data",
          "SPHERICAL MOD: I' = I * ABS(SIN(angle)) starting from Meridian",
          "MATHS: Maths operations, with scalars or element by element",
          remember ? "FORGET ROI: Don't remember region of interest between input images"
                   : "REMEMBER ROI: Remember region of interest between input images"};
}

void KYT_GUI_SAXS(KytSession& s, int& status) {
  if (st_bad_entry(status, kPos)) return;
  // The dimensions are checked before the keys are read, so a call refused here leaves the run
  // values as they were.
  if (KYT_COM_ARRAYS.XMAXDAT < 1) return st_set(status, kKytBase + 1, kPos);
  if (KYT_COM_ARRAYS.YMAXDAT < 1) return st_set(status, kKytBase + 2, kPos);
  KytSaxsRunValues& run = KYT_GUI_SAXS_VALUES;
  int retstat = 0;
  // The key is read before saxs_frame is called because the label of button 23 is chosen from this
  // value.
  IO_INQ_LKEYVALUE("REMEMBER_ROI", run.REMEMBER_ROI, retstat, status);
  kyt_gui_pd_read_geometry(run.geometry, status);
  // Written straight back after the read, so the keys hold the values the menu starts with before
  // an item can run.
  kyt_gui_pd_store_geometry(run.geometry, status);
  // The frame is this call's own: the switch changes its button 23, which
  // the loop reads again at every pass.
  KytGuiMenuFrame frame = saxs_frame(run.REMEMBER_ROI);
  KytGuiMenuState state(run.geometry.PRINT_TYPE);
  // The handler keeps references to the session, state and frame, so these must be declared before
  // it and live until the menu returns.
  SaxsItems own(s, state, frame);
  // Passed through std::ref, so the menu calls this very object and not a copy of it.
  kyt_gui_menu(frame, s, state, std::ref(own), status);
  if (status == kStatusGood) kyt_gui_pd_store_geometry(run.geometry, status);
}

const std::vector<std::string>& kyt_gui_saxs_help_text() {
  // Built on the first call and kept for the rest of the run, so the returned reference stays
  // valid and may be held by the caller.
  static const std::vector<std::string> kText = [] {
    std::vector<std::string> t = {
        "",
        std::string(41, '-'),
        "Welcome to the KYTRO SAXS and",
        "GISAXS Graphical Menu",
        std::string(41, '-'),
        "",
        "The commands here allow data to be input from",
        "files (\"INPUT\") and small angle scattering",
        "images to be integrated to a choice of 1-D",
        "scans: radial, \"2-theta\", Q-space and",
        "D-spacing scans.",
        "",
        "Analysis generally starts with \"INPUT\"; most",
        "options need data to be defined. The \"IMAGE",
        "PROCESSING (GENERAL)\" interface is useful to",
        "subtract one image from another first.",
        "",
        "\"Z-SCALING\" sets the intensity limits of the",
        "display, fixed or automatic, linear or",
        "logarithmic.",
        "",
        "\"MASK\" masks unwanted areas of the image",
        "before integration.",
        "",
        "\"BEAM CENTRE\" offers a choice of methods to",
        "find the direct-beam position. With a powder",
        "sample the \"POWDER DIFFRACTION\" commands",
        "\"TILT\" or \"CALIBRANT\" can refine the beam",
        "centre and the detector non-orthogonality.",
        "",
        "There are three forms of integration:",
        "\"INTEGRATE\" of all unmasked data to one",
        "scan; the interactive \"CAKE\" menu for",
        "arbitrary angle and azimuth regions, useful",
        "for order/disorder studies; and \"PROJECTION\"",
        "of arbitrary rectangular regions to a choice",
        "of 1-D scans.",
        "",
        "\"1-D TRANSFORMS\" turns a Q-scan into powers",
        "and logarithms of intensity and Q, and",
        "\"SPHERICAL MOD\" weights an image by the sine",
        "of the angle from the meridian.",
        "",
        "\"REMEMBER ROI\" keeps the region of interest",
        "from one input image to the next, and",
        "\"FORGET ROI\" shows each new image whole.",
        "",
        "\"OUTPUT\" saves scans in several formats.",
        "",
        "A transformed result, such as a Q-scan,",
        "replaces the displayed data, while the data",
        "it came from stay in the \"memory\".",
        "\"EXCHANGE\" swaps the two (doing it twice is",
        "an identity operation).",
        "",
        "\"ZOOM-IN\" selects a sub-region. ALL",
        "OPERATIONS INCLUDING \"OUTPUT\" ONLY WORK ON",
        "THE CURRENT SELECTED REGION. \"FULL\" restores",
        "the whole of the data.",
        "",
        "\"PRINT\" writes the graphics to a named",
        "PostScript file. (Large images take time.)",
        "",
        "---------------",
        "END OF HELP TEXT",
        "---------------"};
    // Fixes the length at 115 lines. The list above has 66, so 49 empty lines are added at the
    // end; text growing beyond 115 lines would be cut off here without notice.
    t.resize(115);
    return t;
  }();
  return kText;
}

// The signature has to stay as it is, because saxs_frame stores the address of this function in
// the frame's help_text.
void KYT_GUI_SAXSHELP(bool gui, int& status) {
  kyt_show_help(gui, kyt_gui_saxs_help_text(), status);
}
