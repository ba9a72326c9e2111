// The powder diffraction menu.

#include "kyt_gui_pd.h"

#include "gs.h"
#include "internal/kyt_support.h"
#include "io.h"
#include "kyt_beamcentre.h"
#include "kyt_cake_menu.h"
#include "kyt_calibrant.h"
#include "kyt_geometry.h"
#include "kyt_gui_correction.h"
#include "kyt_integrate.h"
#include "kyt_tilt.h"
#include "kyt_subsystem_calls.h"
#include "ov.h"

// Runs the powder diffraction menu on the shared frame, with one set of run values passed through
// its items. The geometry is read from the keys, stored back, changed by the calibrating items,
// used for integration, and stored again after a good end. A beam centre or tilt found by one item
// is therefore the starting point of the next. The centre is held in pixels, and the items whose
// routines work in metres convert it on the way in and out. The beam-centre, cake and integration
// routines take the run values as an argument, so another menu can call them with its own set.
KytPowderRunValues KYT_GUI_PD_VALUES;

namespace {

constexpr const char* kPos = "Subroutine KYT_GUI_PD V0.13 ";

// The menu's own items; each one's dispatch is one branch here.
class PowderItems {
 public:
  PowderItems(KytSession& s, KytGuiMenuState& state) : s_(s), state_(state) {}

  // True covers both an item carried out and one refused with a warning; false leaves the item to
  // the caller. The tests run in the order data, image, memory and stop at the first failure, so
  // one warning appears at a time.
  bool operator()(const std::string& item, int& status) {
    if (item == "BEAM CENTRE") {
      if (data_needed() || image_needed(status)) return true;
      beam_centre(status);
    } else if (item == "CALIBRANT") {
      if (data_needed() || image_needed(status)) return true;
      calibrant(status);
    } else if (item == "TILT") {
      if (data_needed() || image_needed(status)) return true;
      tilt(status);
    } else if (item == "CAKE") {
      // CAKE and INTEGRATE are given the memory as well as the data, so unlike the three items
      // above they also need its arrays to exist.
      if (data_needed() || image_needed(status) || memory_missing(status)) return true;
      cake(status);
    } else if (item == "INTEGRATE") {
      if (data_needed() || image_needed(status) || memory_missing(status)) return true;
      integrate(status);
    } else if (item == "CORRECTION") {
      // No test for an image here: CORRECTION asks only for data and for the memory arrays.
      if (data_needed() || memory_missing(status)) return true;
      KYT_GUI_CORRECTION(s_.flags.VARIANCES_EXIST, s_.data, s_.memory, status);
    } else {
      return false;
    }
    return true;
  }

 private:
  // Without data the frame's warning, nothing else.
  bool data_needed() { return kyt_gui_data_needed(s_, state_); }
  // On a scan the warning box, nothing else.
  bool image_needed(int& status) { return kyt_gui_image_needed(s_, status); }
  // Without memory arrays the warning box, nothing else.
  bool memory_missing(int& status) { return kyt_gui_memory_missing(status); }

  void beam_centre(int& status) {
    kyt_gui_pd_beam_centre(s_, KYT_GUI_PD_VALUES, state_, status);
  }

  // The calibrant refinement works in metres; its form may change the
  // pixel sizes, and the beam centre comes back through those it leaves.
  void calibrant(int& status) {
    KytPowderRunValues& v = KYT_GUI_PD_VALUES;
    const KytComArrays& a = KYT_COM_ARRAYS;
    const DataExtent& e = s_.data.extent;
    // References, so that pixel sizes changed in the form reach the session and are the ones used
    // in the conversion back.
    float& xpix = s_.data.X_PIXEL_SIZE;
    float& ypix = s_.data.Y_PIXEL_SIZE;
    // Example: a centre at pixel 500 with pixels of 0.0001 m goes in as 0.05 m. If the form
    // changes the pixel size to 0.0002 m and leaves the centre alone, it comes back as pixel 250,
    // the same point on the detector.
    float x_metres = v.X_BEAM_CENTRE * xpix, y_metres = v.Y_BEAM_CENTRE * ypix;
    KYT_CALIBRANT(true, a.XMAXDAT, a.YMAXDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM,
                  a.XAXIS, a.YAXIS, a.DATA, a.MASK, s_.data.TITLE, s_.data.XLABEL,
                  s_.data.YLABEL, s_.data.ZLABEL, xpix, ypix, v.DETECTOR_GAIN,
                  v.SAMPLE_DISTANCE, v.POLARISATION_FACTOR, x_metres, y_metres, v.WAVELENGTH,
                  v.TILT_ROTATION, v.TILT_ANGLE, status);
    // A size of zero or below cannot be divided by meaningfully, so the earlier centre in pixels
    // is kept in that case.
    if (xpix > 0.0f && ypix > 0.0f) {
      v.X_BEAM_CENTRE = x_metres / xpix;
      v.Y_BEAM_CENTRE = y_metres / ypix;
    }
    // The data are not drawn again, so the picture left by the refinement remains.
    state_.UPDATE_IMAGE = false;
  }

  // The tilt fit takes the beam centre in pixels.
  void tilt(int& status) {
    KytPowderRunValues& v = KYT_GUI_PD_VALUES;
    const KytComArrays& a = KYT_COM_ARRAYS;
    const DataExtent& e = s_.data.extent;
    KYT_TILTCENTRE(true, a.XMAXDAT, a.YMAXDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM,
                   a.XAXIS, a.YAXIS, a.DATA, a.MASK, s_.data.TITLE, s_.data.XLABEL,
                   s_.data.YLABEL, s_.data.ZLABEL, s_.data.X_PIXEL_SIZE, s_.data.Y_PIXEL_SIZE,
                   v.DETECTOR_GAIN, v.SAMPLE_DISTANCE, v.WAVELENGTH, v.X_BEAM_CENTRE,
                   v.Y_BEAM_CENTRE, v.TILT_ROTATION, v.TILT_ANGLE, status);
    state_.UPDATE_IMAGE = false;
  }

  // Cake and integration only forward to the shared routines, adding this menu's own run values.
  void cake(int& status) { kyt_gui_pd_cake(s_, KYT_GUI_PD_VALUES, state_, status); }
  void integrate(int& status) {
    kyt_gui_pd_integrate(s_, KYT_GUI_PD_VALUES, state_, status);
  }

  KytSession& s_;
  KytGuiMenuState& state_;
};

}  // namespace

void kyt_gui_pd_read_geometry(KytPowderRunValues& v, int& status) {
  // Required by the call but not evaluated, because a value without a key simply stays as it is in
  // V.
  bool defined = false;
  KYT_INQ_GEOMETRY(defined, v.X_BEAM_CENTRE, v.Y_BEAM_CENTRE, v.SAMPLE_DISTANCE, v.WAVELENGTH,
                   v.TILT_ROTATION, v.TILT_ANGLE, v.DETECTOR_ROTATION, status);
}

// Writes the same seven values that kyt_gui_pd_read_geometry reads, in the same order. The
// detector gain and the polarisation and correction settings are not among them and last only for
// the run.
void kyt_gui_pd_store_geometry(const KytPowderRunValues& v, int& status) {
  KYT_SET_GEOMETRY(true, v.X_BEAM_CENTRE, v.Y_BEAM_CENTRE, v.SAMPLE_DISTANCE, v.WAVELENGTH,
                   v.TILT_ROTATION, v.TILT_ANGLE, v.DETECTOR_ROTATION, status);
}

// The beam-centre menu works in metres.
void kyt_gui_pd_beam_centre(KytSession& s, KytPowderRunValues& v, KytGuiMenuState& state,
                            int& status) {
  const KytComArrays& a = KYT_COM_ARRAYS;
  const DataExtent& e = s.data.extent;
  // Copies, so both conversions use the same pixel sizes and a centre that the routine leaves
  // alone returns to its old pixel position, apart from rounding.
  const float xpix = s.data.X_PIXEL_SIZE, ypix = s.data.Y_PIXEL_SIZE;
  float x_metres = v.X_BEAM_CENTRE * xpix, y_metres = v.Y_BEAM_CENTRE * ypix;
  // These only serve the call: the method, radii, angle and error are dropped on return, and the
  // centre alone is kept.
  int method = 0;
  float radius_1 = 0.0f, radius_2 = 0.0f, angle = 0.0f, error = 0.0f;
  KYT_BEAMCENTRE(true, true, a.XMAXDAT, a.YMAXDAT, a.DATA, a.MASK, a.XAXIS, a.YAXIS, e.XSTRELM,
                 e.YSTRELM, e.XENDELM, e.YENDELM, s.data.TITLE, s.data.XLABEL, s.data.YLABEL,
                 s.data.ZLABEL, xpix, ypix, true, method, x_metres, y_metres, radius_1,
                 radius_2, angle, error, status);
  // Example: a centre found at 0.0516 m with pixels of 0.0001 m is stored as pixel 516.
  v.X_BEAM_CENTRE = x_metres / xpix;
  v.Y_BEAM_CENTRE = y_metres / ypix;
  state.UPDATE_IMAGE = false;
}

// The cake menu's own exchanges keep the mask pair in step with the data;
// it leaves its last picture standing.
void kyt_gui_pd_cake(KytSession& s, KytPowderRunValues& v, KytGuiMenuState& state,
                     int& status) {
  // The polarisation and correction settings come from the same run values that INTEGRATE uses, so
  // both integrations start from the same choices. The two mask flags are passed along because
  // data and memory may be swapped inside.
  KYT_CAKE(true, KYT_COM_ARRAYS.XMAXDAT, KYT_COM_ARRAYS.YMAXDAT, s.flags.VARIANCES_EXIST,
           s.data, s.memory, v.SAMPLE_DISTANCE, v.WAVELENGTH, v.POLARISATION,
           v.POLARISATION_FACTOR, v.CORRECTION_TYPE, v.X_BEAM_CENTRE, v.Y_BEAM_CENTRE,
           v.TILT_ROTATION, v.TILT_ANGLE, state.DISPLAY_MASK, state.MEMORY_DISPLAY_MASK,
           status);
  state.UPDATE_IMAGE = false;
}

bool kyt_gui_image_needed(const KytSession& s, int& status) {
  return kyt_image_needed(true, s.data.extent, s.memory.DEFINED, s.memory.extent, status);
}

void kyt_gui_show_scan(bool made_scan, KytGuiMenuState& state, int& status) {
  // Limits that suited the earlier picture need not suit a scan, so all four automatic settings
  // are switched on, whether or not a scan was made.
  GS_SET_AUTODDR(true, true, true, true, status);
  bool line = false, markers = false, errors = false;
  GS_INQ_CURVESTYLE(1, line, markers, errors, status);
  // With neither line nor markers the scan would be invisible. Only the line is switched on; the
  // marker and error bar settings are passed back as they were read.
  if (!line && !markers) GS_SET_CURVESTYLE(1, true, markers, errors, status);
  // The mask belongs to the image, which has moved to the memory. Example: flags of true for the
  // data and false for the memory become false and true, so the mask is not shown on the scan.
  // Without an exchange the flags must stay put.
  if (made_scan) IO_LSWAP(state.DISPLAY_MASK, state.MEMORY_DISPLAY_MASK, status);
}

void kyt_gui_pd_integrate(KytSession& s, KytPowderRunValues& v, KytGuiMenuState& state,
                          int& status) {
  // A scan made is exchanged with the image.
  const bool made_scan =
      KYT_INTEGRATE(s.data, s.memory, v.SAMPLE_DISTANCE, v.WAVELENGTH, v.POLARISATION,
                    v.POLARISATION_FACTOR, v.CORRECTION_TYPE, v.X_BEAM_CENTRE, v.Y_BEAM_CENTRE,
                    v.TILT_ROTATION, v.TILT_ANGLE, status);
  // Runs also when no scan was made; made_scan only decides about the mask flags. Unlike the
  // beam-centre and cake routines, this one leaves UPDATE_IMAGE alone and does not hold back a
  // redraw.
  kyt_gui_show_scan(made_scan, state, status);
}

const KytGuiMenuFrame& kyt_gui_pd_frame() {
  // Built once, on the first call, and shared by later entries.
  static const KytGuiMenuFrame kFrame = [] {
    KytGuiMenuFrame f;
    f.position = kPos;
    // The labels double as the strings compared in PowderItems, so a label and its branch must
    // change together. The help lines below follow the same order, one for each button.
    f.items = {"EXIT",      "BEAM CENTRE", "FULL",     "OUTPUT",  "?",         "CAKE",    "INPUT",
               "TILT",      "HELP",        "CORRECTION", "INTEGRATE", "Z-SCALING", "PRINT",
               "EXCHANGE",  "MASK",        "ZOOM IN",  "CALIBRANT", "DISPLAY", "OPTIONS",
               "UN-ZOOM"};
    f.help = {"EXIT: Exit menu",
              "BEAM CENTRE: Determine beam centre by a choice of methods",
              "FULL: View image of full data",
              "OUTPUT: Save data in an output file",
              "?: This help on the menu choices",
              "CAKE: Versatile multiple 2-theta scans integration",
              "INPUT: Input data from a file on disk",
              "TILT: Fit tilt and beam centre to powder rings",
              "HELP: Help text on this graphical menu",
              "CORRECTION: Spatial distortion correction",
              "INTEGRATE: 2-D to 1-D 2-theta integration",
              "Z-SCALING: Automatic or user control of intensity display range",
              "PRINT: Output current graphics to PostScript file",
              "EXCHANGE: Swap current data with the \"memory\"",
              "MASK: Defined masked-off regions of the image",
              "ZOOM IN: Define smaller graphical display region",
              "CALIBRANT: Refine wavelength, distance, tilt, etc from powder",
              "DISPLAY: Further graphical display possibilities",
              "OPTIONS: Graphics display control menu",
              "UN-ZOOM: Zoom out to see more of the data"};
    f.portrait = {0, 4, 12, 10};
    f.landscape = {1, 1, 12, 10};
    f.welcome = {"WELCOME TO THE POWDER", "DIFFRACTION GUI", "PRESS \"INPUT\" TO",
                 "SELECT A DATA FILE"};
    f.welcome_lines = 10;
    f.welcome_on_page = false;
    f.picture = KytGuiPicture::kMaskedPair;
    f.reserve_mask = true;
    f.full = KytGuiFull::kRoutine;
    f.display_needs_data = false;
    f.input_prompt = {"SELECT FILE TO INPUT OF IMAGE DATA",
                      "(click on \"HELP\" for list of formats)"};
    f.help_text = &KYT_GUI_PDHELP;
    // Each image read passes through the detector correction form.
    f.after_input = [](KytSession& s, int& status) {
      // The correction is given the memory to work with, so it is skipped without a message when
      // the memory arrays do not exist. The CORRECTION item shows a warning in that situation.
      if (s.flags.MEMORY_EXISTS)
        KYT_GUI_CORRECTION(s.flags.VARIANCES_EXIST, s.data, s.memory, status);
    };
    return f;
  }();
  return kFrame;
}

void KYT_GUI_PD(KytSession& s, int& status) {
  if (st_bad_entry(status, kPos)) return;
  if (KYT_COM_ARRAYS.XMAXDAT < 1) return st_set(status, kKytBase + 1, kPos);
  if (KYT_COM_ARRAYS.YMAXDAT < 1) return st_set(status, kKytBase + 2, kPos);
  KytPowderRunValues& v = KYT_GUI_PD_VALUES;
  // Must come before the store below. In the opposite order the run values would overwrite the
  // keys and settings made elsewhere would be lost.
  kyt_gui_pd_read_geometry(v, status);
  // Every geometry key exists from the first entry on.
  kyt_gui_pd_store_geometry(v, status);
  // The picture kind is not reset on entry here, so the state starts from whatever the run values
  // hold.
  KytGuiMenuState state(v.PRINT_TYPE);
  PowderItems own(s, state);
  kyt_gui_menu(kyt_gui_pd_frame(), s, state, std::ref(own), status);
  // Stores what the items have changed. After a bad status the keys keep the geometry written on
  // entry.
  if (status == kStatusGood) kyt_gui_pd_store_geometry(v, status);
}

const std::vector<std::string>& kyt_gui_pd_help_text() {
  // Assembled on the first call and kept, so the reference returned stays valid while the text is
  // on show.
  static const std::vector<std::string> kText = [] {
    std::vector<std::string> t = {
        "",
        std::string(41, '-'),
        "Welcome to the KYTRO Powder Diffraction",
        "Graphical Menu",
        std::string(41, '-'),
        "",
        "The commands here allow data to be input from",
        "files (\"INPUT\") and powder rings to be",
        "integrated to a choice of 1-D scans, including",
        "\"2-theta\" and D-spacing scans, with flexible",
        "2-theta and azimuth ranges.",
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
        "\"CORRECTION\" corrects spatially distorted",
        "detectors, and \"MASK\" masks unwanted areas",
        "of the image before integration.",
        "",
        "\"TILT\" finds the detector non-orthogonality",
        "and the beam centre from the shape of powder",
        "rings. \"BEAM CENTRE\" is the simpler method to",
        "find the direct-beam position when the tilt",
        "is known. \"CALIBRANT\" is another method, with",
        "special calibrants.",
        "",
        "There are two integrations: \"INTEGRATE\" of",
        "all unmasked data to one \"2-theta\" scan, and",
        "the interactive \"CAKE\" menu for arbitrary",
        "2-theta and azimuth regions, useful for",
        "preferred orientation studies.",
        "",
        "\"OUTPUT\" saves scans in several formats.",
        "",
        "A transformed result replaces the displayed",
        "data, while the data it came from stay in the",
        "\"memory\". \"EXCHANGE\" swaps the two (doing",
        "it twice is an identity operation).",
        "",
        "\"ZOOM-IN\" selects a sub-region. ALL",
        "OPERATIONS INCLUDING \"OUTPUT\" ONLY WORK ON",
        "THE CURRENT SELECTED REGION. \"FULL\" restores",
        "the whole of the data.",
        "",
        "\"PRINT\" writes the graphics to a named",
        "PostScript file. (Large images take time.)",
        "",
        "\"CALIBRANT\" calibrates the wavelength, the",
        "distance, the beam centre and the detector",
        "non-orthogonality with the calibrants Cerium",
        "Dioxide, Lanthanum Hexaboride, Sodium",
        "Chloride, Paraffin Wax and Silicon. Others",
        "are possible when accurate D-spacings are",
        "known.",
        "",
        "---------------",
        "END OF HELP TEXT",
        "---------------"};
    // Appends ten empty strings, so the text ends with ten blank lines after its end marker.
    t.resize(t.size() + 10);
    return t;
  }();
  return kText;
}

void KYT_GUI_PDHELP(bool gui, int& status) { kyt_show_help(gui, kyt_gui_pd_help_text(), status); }
