// The set-up menu.

#include "kyt_gui_setup.h"

#include "io.h"
#include "kyt_geometry.h"
#include "kyt_gui_frame.h"

namespace {

// Runs a small menu for experiment values. KYT_GUI_SETUP reads the stored geometry into locals and
// hands kyt_gui_menu a constant frame and a lambda, which carries out GEOMETRY and OVER-RIDE
// VALUES and returns false for other names.
constexpr const char* kPos = "Subroutine KYT_GUI_SETUP V0.2 ";

// Built once and shared by later entries. It can be constant because no item of this menu alters
// its buttons.
const KytGuiMenuFrame& setup_frame() {
  static const KytGuiMenuFrame kFrame = [] {
    KytGuiMenuFrame f;
    f.position = kPos;
    f.items = {"EXIT", "?", "GEOMETRY", "OPTIONS", "OVER-RIDE VALUES"};
    f.help = {"EXIT: Exit menu", "?: This help on the menu choices",
              "GEOMETRY: Alter diffraction geometry parameters",
              "OPTIONS: Image display control options menu",
              "OVER-RIDE VALUES: Define over-riding experimental values"};
    f.titles = {"KYTRO SET-UP:"};
    f.portrait = {0, 2, 15, 10};
    f.landscape = {1, 1, 15, 10};
    f.welcome = {"WELCOME TO THE KYTRO", "SET-UP GUI"};
    f.welcome_lines = 5;
    f.welcome_on_page = false;
    f.picture = KytGuiPicture::kMaskedNever;
    f.reserve_mask = false;
    f.full = KytGuiFull::kNone;
    return f;
  }();
  return kFrame;
}

}  // namespace

void KYT_GUI_SETUP(KytSession& s, int& status) {
  if (st_bad_entry(status, kPos)) return;
  bool defined = false;
  // Where no key holds them, the geometry entry's own starting values.
  float x_beam = 0.0f, y_beam = 0.0f, distance = 0.2f, wavelength = 1.488e-10f,
        tilt_rotation = 0.0f, tilt_angle = 0.0f, rotation = 0.0f;
  // Distance and wavelength are used further down; the remaining values are there to complete the
  // call. The lambda captures the locals by reference, so they serve the whole visit.
  KYT_INQ_GEOMETRY(defined, x_beam, y_beam, distance, wavelength, tilt_rotation, tilt_angle,
                   rotation, status);
  static std::string print_type;  // changed only by OPTIONS
  KytGuiMenuState state(print_type);
  kyt_gui_menu(setup_frame(), s, state, [&](const std::string& item, int& st) {
    KytComArrays& a = KYT_COM_ARRAYS;
    const DataExtent& e = s.data.extent;
    if (item == "GEOMETRY") {
      // Returns true although nothing was done: the item is known, merely refused. OVER-RIDE
      // VALUES has no such check and can be used before an image is read.
      if (kyt_gui_data_needed(s, state)) return true;
      KYT_GEOMETRY(true, a.XMAXDAT, a.YMAXDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM,
                   a.DATA, a.XAXIS, a.YAXIS, s.data.TITLE, s.data.XLABEL, s.data.YLABEL,
                   s.data.ZLABEL, s.data.X_PIXEL_SIZE, s.data.Y_PIXEL_SIZE, st);
    } else if (item == "OVER-RIDE VALUES") {
      KYT_DEF_GEOMETRY(distance, wavelength, s.data.X_PIXEL_SIZE, s.data.Y_PIXEL_SIZE, st);
    } else {
      return false;
    }
    return true;
  }, status);
}
