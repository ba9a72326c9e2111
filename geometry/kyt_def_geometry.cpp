// Default geometry values that replace those of image files (see
// KYT_DEF_GEOMETRY in kyt_geometry.h).
#include <string>
#include <vector>

#include "gs.h"
#include "internal/kyt_geometry_keys.h"
#include "io.h"
#include "kyt_geometry.h"
#include "kyt_subsystem_calls.h"

namespace {

// The three switches, remembered for the run (all off at start); a switch
// key in the database overrides them.
struct OverrideSwitches {
  bool wavelength = false;
  bool distance = false;
  // One switch governs both the x and the y size.
  bool pixel_sizes = false;
};
// Replaced only after a complete set of answers, and used as the starting state of the next call
// before the database keys are looked up.
OverrideSwitches saved_switches;

// The form's information text: 20 lines of at most 42 characters.
const std::vector<std::string> kOverrideInfo = {
    "------------------------------------------",
    "      Welcome to the KYTRO Over-ride",
    "   auxilliary header information form",
    "------------------------------------------",
    "",
    "This form controls the over-riding of",
    "auxiliary information read from file",
    "headers (wavelength, sample to detector",
    "distance, pixel sizes) with the default",
    "values given here, for every later input.",
    "",
    "It also allows wrong pixel sizes and other",
    "geometry to be set to proper values when",
    "data are input from files which contain",
    "no auxiliary information.",
    "",
    "Click on a button to change its value.",
    "------------------------------------------",
    "             END OF HELP TEXT",
    "------------------------------------------"};

// The form of the seven values, in the units shown; false (nothing
// changed) unless O.K. was clicked.
bool override_form(OverrideSwitches& on, float& millimetres, float& angstroms, float& x_microns,
                   float& y_microns, int& status) {
  // The references lead to working copies held by KYT_DEF_GEOMETRY, so a cancelled form leaves the
  // saved switches and the database keys as they were. Prompts and limits here repeat those of the
  // console branch; change both together, or the accepted values will depend on whether a window
  // is open.
  GsFormBuilder f({"OVER-RIDE FILE INPUT AUXILLIARY", "VALUES CONTROL FORM"}, kOverrideInfo);
  f.logical("OVER-RIDE DISTANCE", on.distance, "OVER-RIDE SAMPLE TO DETECTOR DISTANCE ON INPUT",
            "Enter \"YES\" to over-ride sample to detector distance when in");
  // The limits are in the unit shown, not in the metres the database holds: 0.001 to 10000 mm is
  // one micron to ten metres.
  f.real("DEFAULT DISTANCE", 0.001f, 10000.0f, millimetres,
         "DEFAULT SAMPLE TO DETECTOR DISTANCE (MM)",
         "Enter default sample to detector distance in millimetres");
  f.logical("OVER-RIDE WAVELENGTH", on.wavelength, "OVER-RIDE WAVELENGTH ON INPUT",
            "Enter \"YES\" to over-ride radiation wavelength when inputting");
  f.real("DEFAULT WAVELENGTH", 0.01f, 10000.0f, angstroms, "DEFAULT WAVELENGTH (ANGSTROMS)",
         "Enter the default wavelength of the radiation in Angstrom un");
  f.logical("OVER-RIDE PIXEL SIZES", on.pixel_sizes, "OVER-RIDE PIXEL SIZES ON INPUT",
            "Enter \"YES\" to over-ride pixel sizes when inputting");
  // Both pixel sizes share one pair of limits, in microns.
  f.real("DEFAULT X-PIXEL SIZE", kKytMinPixelMicrons, kKytMaxPixelMicrons, x_microns,
         "DEFAULT SIZE OF HORIZONTAL PIXELS (MICRONS)",
         "Enter default dimension of pixels hortizontally, as displaye");
  f.real("DEFAULT Y-PIXEL SIZE", kKytMinPixelMicrons, kKytMaxPixelMicrons, y_microns,
         "DEFAULT SIZE OF VERTICAL PIXELS (MICRONS)",
         "Enter default dimension of pixels vertically, as displayed (");
  return f.show(status);
}

// The three console switches differ only in prompt, help line and variable, so the fixed arguments
// are kept in one place.
void ask_switch(std::string_view prompt, const std::string& help, bool& value, int& status) {
  IO_INPL(true, 0, 1, true, prompt, 1, {help}, 1, {"Enter YES or NO"}, value, status);
}

}  // namespace

// The arguments are starting values in metres and are passed by value, so the caller's variables
// do not change. The outcome goes to the database keys and to saved_switches. Each value offered
// starts from its argument, or from the remembered switch, and is then put through the lookup of
// its key.
void KYT_DEF_GEOMETRY(float sample_distance, float wavelength, float x_pixel_size,
                      float y_pixel_size, int& status) {
  constexpr const char* kPos = "Subroutine KYT_DEF_GEOMETRY V0.2 ";
  if (st_bad_entry(status, kPos)) return;
  // A copy, so that abandoning the questions part way leaves the remembered switches alone.
  OverrideSwitches on = saved_switches;
  float distance = sample_distance, lambda = wavelength, x_size = x_pixel_size,
        y_size = y_pixel_size;
  // Shared by all the lookups and not read afterwards: every variable is filled beforehand, and
  // whatever it holds after its lookup is what gets offered.
  int retstat = 0;
  IO_INQ_LKEYVALUE("OVERRIDE_WAVELENGTH", on.wavelength, retstat, status);
  IO_INQ_RKEYVALUE("DEFAULT_WAVELENGTH", lambda, retstat, status);
  IO_INQ_LKEYVALUE("OVERRIDE_DISTANCE", on.distance, retstat, status);
  IO_INQ_RKEYVALUE("DEFAULT_SAMPLE_DISTANCE", distance, retstat, status);
  IO_INQ_LKEYVALUE("OVERRIDE_PIXEL_SIZES", on.pixel_sizes, retstat, status);
  IO_INQ_RKEYVALUE("DEFAULT_X_PIXEL_SIZE", x_size, retstat, status);
  IO_INQ_RKEYVALUE("DEFAULT_Y_PIXEL_SIZE", y_size, retstat, status);
  // Sizes that are no detector's are not offered: the stored geometry's are.
  kyt_offered_pixel_sizes(x_size, y_size, status);

  // The questions in the order of the fields, in the units shown; nothing is
  // kept unless every one is answered.
  float millimetres = distance * kKytMetresToMillimetres;
  // A stored wavelength of 1.0e-10 m is offered as 1 Angstrom.
  float angstroms = lambda * kKytMetresToAngstroms;
  // Converted only after kyt_offered_pixel_sizes, which takes the sizes in metres; 0.0001 m is
  // then shown as 100 microns.
  float x_microns = x_size * kKytMetresToMicrons, y_microns = y_size * kKytMetresToMicrons;
  // Both branches fill the same seven variables, so the storing code below does not depend on how
  // the answers were given.
  if (kyt_graphics_window_open()) {
    // The set-up menu's form; CANCEL is the user escape with nothing kept.
    if (!override_form(on, millimetres, angstroms, x_microns, y_microns, status)) return;
  } else {
    // Without a window the same questions are asked at the console.
    ask_switch("OVER-RIDE SAMPLE TO DETECTOR DISTANCE ON INPUT",
               "Enter \"YES\" to over-ride sample to detector distance when in", on.distance, status);
    // Status is passed from question to question and tested once, after the last.
    kyt_ask_real(false, true, 0.001f, 10000.0f, "DEFAULT SAMPLE TO DETECTOR DISTANCE (MM)",
                 {"Enter default sample to detector distance in millimetres"},
                 "Must be valid real number within given range", millimetres, status);
    ask_switch("OVER-RIDE WAVELENGTH ON INPUT",
               "Enter \"YES\" to over-ride radiation wavelength when inputting", on.wavelength,
               status);
    kyt_ask_real(false, true, 0.01f, 10000.0f, "DEFAULT WAVELENGTH (ANGSTROMS)",
                 {"Enter the default wavelength of the radiation in Angstrom un"},
                 "Must be valid real number within given range", angstroms, status);
    ask_switch("OVER-RIDE PIXEL SIZES ON INPUT",
               "Enter \"YES\" to over-ride pixel sizes when inputting", on.pixel_sizes, status);
    kyt_ask_real(false, true, kKytMinPixelMicrons, kKytMaxPixelMicrons,
                 "DEFAULT SIZE OF HORIZONTAL PIXELS (MICRONS)",
                 {"Enter default dimension of pixels hortizontally, as displaye"},
                 "Must be valid real number within given range", x_microns, status);
    kyt_ask_real(false, true, kKytMinPixelMicrons, kKytMaxPixelMicrons,
                 "DEFAULT SIZE OF VERTICAL PIXELS (MICRONS)",
                 {"Enter default dimension of pixels vertically, as displayed ("},
                 "Must be valid real number within given range", y_microns, status);
  }
  // Covers both branches. A failure at any console question, even the seventh, discards the
  // earlier answers as well, because nothing has been stored up to here.
  if (status != ST_GOOD()) return;

  // Set before the keys are written, so the remembered switches take the new answers even if a
  // store then reports an error.
  saved_switches = on;
  kyt_store_logical_key("OVERRIDE_WAVELENGTH", on.wavelength, status);
  // Divided by the factor used for display, so the key holds metres again: 1.5 Angstroms is stored
  // as 1.5e-10. The trip through single precision can alter the last digit of a value left
  // unchanged.
  kyt_store_real_key("DEFAULT_WAVELENGTH", angstroms / kKytMetresToAngstroms, status);
  kyt_store_logical_key("OVERRIDE_DISTANCE", on.distance, status);
  // The default is stored whether or not its switch is on, so a distance entered with the switch
  // off is kept for later.
  kyt_store_real_key("DEFAULT_SAMPLE_DISTANCE", millimetres / kKytMetresToMillimetres, status);
  kyt_store_logical_key("OVERRIDE_PIXEL_SIZES", on.pixel_sizes, status);
  kyt_store_real_key("DEFAULT_X_PIXEL_SIZE", x_microns / kKytMetresToMicrons, status);
  // The two sizes have keys of their own, so pixels that are not square keep both dimensions.
  kyt_store_real_key("DEFAULT_Y_PIXEL_SIZE", y_microns / kKytMetresToMicrons, status);
}
