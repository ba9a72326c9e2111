// Entering the whole experiment geometry: the command KYT_GEOMETRY and the
// form KYT_GUI_GEOMETRY (see kyt_geometry.h).
#include <string>
#include <vector>

#include "gs.h"
#include "internal/kyt_geometry_keys.h"
#include "internal/kyt_support.h"
#include "io.h"
#include "kyt_beamcentre.h"
#include "kyt_geometry.h"

namespace {

// The form's information text: 95 lines of at most 42 characters.
const std::vector<std::string> kGeometryInfo = {
    "------------------------------------------",
    "    Welcome to the KYTRO Experimental",
    "         Geometry Graphical Menu",
    "------------------------------------------",
    "",
    "This form allows the variables which",
    "describe the geometry of an experiment to",
    "be changed. The experiment is normally a",
    "diffraction experiment, with a flat",
    "detector mounted roughly orthogonal to a",
    "beam which passes through a sample.",
    "",
    "Detectors which are not flat, or whose",
    "images are spatially distorted, must be",
    "corrected to a regular flat grid before",
    "these values can describe them properly.",
    "",
    "Not all of the values need to be set in",
    "every context. For example the \"TILT\"",
    "command deduces \"TILT ROTATION\" and",
    "\"ANGLE OF TILT\" from the data, so these",
    "need not be known beforehand.",
    "",
    "Click on the button of a value to change",
    "it, and on \"O.K.\" when all the values are",
    "correct. \"CANCEL\" leaves every value as",
    "it was.",
    "",
    "\"X-PIXEL SIZE\": The size of one pixel",
    "horizontally, in microns, as the image is",
    "displayed.",
    "",
    "\"Y-PIXEL SIZE\": The size of one pixel",
    "vertically, in microns, as the image is",
    "displayed.",
    "",
    "\"DISTANCE\": The distance in millimetres",
    "from the centre of the sample to the",
    "point where the direct beam intersects",
    "the detector (or, for a spatially",
    "corrected image, the grid mask). As the",
    "detector may be tilted, this is not",
    "necessarily the shortest distance from",
    "the sample to the detector.",
    "",
    "\"WAVELENGTH\": The wavelength of the",
    "radiation in Angstrom units (1 Angstrom",
    "= 0.1 nm).",
    "",
    "\"X-BEAM CENTRE\": The X-pixel coordinate",
    "of the centre of the direct beam. Pixel",
    "coordinates are given in pixels and",
    "fractions of pixels: the first pixel",
    "spans 0.0 (its left-hand edge) to 1.0",
    "(its right-hand edge).",
    "",
    "\"Y-BEAM CENTRE\": The Y-pixel coordinate",
    "of the centre of the direct beam. The",
    "first pixel spans 0.0 (its lower edge) to",
    "1.0 (its upper edge).",
    "",
    "\"TILT ROTATION\": The detector is",
    "described as tilted within one plane, the",
    "\"tilt plane\", which contains the direct",
    "beam. The tilt plane is defined by a line",
    "in the plane orthogonal to the beam: the",
    "\"TILT ROTATION\" is the angle of this",
    "line, in degrees, anti-clockwise from the",
    "X-axis. When the tilt is small this angle",
    "is often poorly defined by the data.",
    "",
    "\"ANGLE OF TILT\": The angle, in degrees,",
    "anti-clockwise from the ideal orthogonal",
    "plane to the actual detector plane,",
    "within the tilt plane. Normally this",
    "angle is 1 degree or less, unless the",
    "detector has been deliberately set at a",
    "tilt, and it is well defined by the data.",
    "",
    "The values are stored as the program's",
    "defaults, so that they are offered again",
    "the next time they are needed, also in",
    "later runs of the program.",
    "",
    "Values outside the range of a field are",
    "refused and must be entered again.",
    "",
    "For more information on a value click on",
    "its button and then on \"HELP\".",
    "",
    "------------------------------------------",
    "             END OF HELP TEXT",
    "------------------------------------------"};

}  // namespace

// Shows the values in a form whose fields carry a conversion factor, so the variables stay in the
// units held while the limits and the display use the units shown. Nothing is stored until the
// form is accepted. The pixel sizes pass through local copies, because the sizes offered may
// differ from those the caller holds.
void KYT_GUI_GEOMETRY(float& x_pixel_size, float& y_pixel_size, float& sample_distance,
                      float& wavelength, float& x_beam_centre, float& y_beam_centre,
                      float& tilt_rotation, float& tilt_angle, int& status) {
  constexpr const char* kPos = "Subroutine KYT_GUI_GEOMETRY V0.4 ";
  if (st_bad_entry(status, kPos)) return;
  // The form shows microns, millimetres, Angstroms and degrees, and leaves
  // a value the user did not change as it was.
  // Pixel sizes held that are no detector's are not offered: the stored
  // ones are.
  float x_size = x_pixel_size, y_size = y_pixel_size;
  kyt_offered_pixel_sizes(x_size, y_size, status);
  // Taken after the offer is settled and before the form runs, because the form writes its answers
  // into x_size and y_size. The comparison after O.K. needs the values as they were offered.
  const float offered_x = x_size, offered_y = y_size;
  GsFormBuilder f({"EXPERIMENTAL GEOMETRY", "CONTROL FORM"}, kGeometryInfo);
  // The limits are in microns and the variable in metres, with the factor linking the two: a size
  // of 0.0001 m appears as 100.0 and is checked against 1.0 to 10000.0.
  f.real("X-PIXEL SIZE", kKytMinPixelMicrons, kKytMaxPixelMicrons, x_size, kKytMetresToMicrons,
         "SIZE OF HORIZONTAL PIXELS (MICRONS)",
         "Enter dimension of pixels horizontally, as displayed (micron");
  f.real("Y-PIXEL SIZE", kKytMinPixelMicrons, kKytMaxPixelMicrons, y_size, kKytMetresToMicrons,
         "SIZE OF VERTICAL PIXELS (MICRONS)",
         "Enter dimension of pixels vertically, as displayed (microns)");
  // The form accepts distances down to 0.01 mm, while the console question KYT_INP_SAMPLEDISTANCE
  // starts at 0.1 mm.
  f.real("DISTANCE", 0.01f, 100000.0f, sample_distance, kKytMetresToMillimetres,
         "SAMPLE TO DETECTOR DISTANCE (MM)", "Enter sample to detector distance (mm)");
  // The limit of 0.01 keeps 0.0 out, so the switch to entering an energy in keV exists only in the
  // console prompt KYT_INP_WAVELENGTH.
  f.real("WAVELENGTH", 0.01f, 10000.0f, wavelength, kKytMetresToAngstroms,
         "WAVELENGTH (ANGSTROMS)", "Enter the wavelength of the radiation  in Angstrom units");
  // The direct beam may miss the detector, but not by more than a
  // detector can be wide: a number beyond that is a typing slip.
  f.real("X-BEAM CENTRE", -kKytBeamCentreLimit, kKytBeamCentreLimit, x_beam_centre,
         "X-PIXEL COORDINATE OF DIRECT BEAM",
         "Enter X-pixel coordinate of centre of the direct beam");
  // The beam centre fields take no conversion factor, as pixel coordinates are both held and shown
  // in pixels.
  f.real("Y-BEAM CENTRE", -kKytBeamCentreLimit, kKytBeamCentreLimit, y_beam_centre,
         "Y-PIXEL COORDINATE OF DIRECT BEAM",
         "Enter Y-pixel coordinate of centre of the direct beam");
  f.real("TILT ROTATION", -180.0f, 180.0f, tilt_rotation, kKytRadiansToDegrees,
         "ROTATION ANGLE OF TILTING PLANE (DEGREES)",
         "Enter rotation angle of the plane in which the tilt occurs");
  // Limited to a quarter turn either way. Together with the full circle allowed for the rotation
  // of the plane, this still reaches every orientation of the tilt.
  f.real("ANGLE OF TILT", -90.0f, 90.0f, tilt_angle, kKytRadiansToDegrees,
         "ANGLE OF DETECTOR TILT IN PLANE (DEGREES)",
         "Enter angle of detector tilt within the tilt plane");
  // Leaves on CANCEL before any key is written. The caller's pixel sizes are still untouched too,
  // since only the local copies were offered.
  if (!f.show(status)) return;

  // The pixel sizes go through their own routine and not kyt_store_real_key, because a size left
  // as offered must not overwrite one the store already holds.
  kyt_set_entered_pixel_sizes(x_size, y_size, offered_x, offered_y, status);
  x_pixel_size = x_size;
  y_pixel_size = y_size;
  // These six keys are written directly from the caller's variables, which the form has already
  // updated. The detector rotation is not a parameter here; KYT_GEOMETRY stores it afterwards with
  // its own call of KYT_SET_GEOMETRY.
  kyt_store_real_key("WAVELENGTH", wavelength, status);
  kyt_store_real_key("SAMPLE_DISTANCE", sample_distance, status);
  kyt_store_real_key("X_BEAM_CENTRE", x_beam_centre, status);
  kyt_store_real_key("Y_BEAM_CENTRE", y_beam_centre, status);
  kyt_store_real_key("TILT_ROTATION", tilt_rotation, status);
  kyt_store_real_key("TILT_ANGLE", tilt_angle, status);
}

// Builds the starting geometry from defaults and stored keys, lets the user settle the beam
// centre, then collects the other values by form or by prompts and stores the result. Control runs
// on to the final store even after an escape, so the status has to be handed unchanged from call
// to call: the entry test of each routine is what stops the later steps.
void KYT_GEOMETRY(bool gui, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                  int yendelm, const float data[], const float xaxis[], const float yaxis[],
                  std::string_view title, std::string_view xlabel, std::string_view ylabel,
                  std::string_view zlabel, float& x_pixel_size, float& y_pixel_size,
                  int& status) {
  constexpr const char* kPos = "Subroutine KYT_GEOMETRY V0.5 ";
  if (st_bad_entry(status, kPos)) return;
  // The region has to be checked first, because the default beam centre is computed from it and
  // the beam-centre menu reads the image within it.
  if (kyt_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos)) return;

  // Own defaults, overlaid by the stored geometry.
  float x_beam_centre = static_cast<float>(xstrelm + xendelm) * 0.5f;
  // The sum is converted before it is halved, so an odd sum keeps its half: limits 1 and 1024 give
  // 512.5.
  float y_beam_centre = static_cast<float>(ystrelm + yendelm) * 0.5f;
  // These defaults must be set before the keys are read, since a missing key leaves the variable
  // as it stands.
  float sample_distance = 0.2f, wavelength = 1.488e-10f;
  float tilt_rotation = 0.0f, tilt_angle = 0.0f, detector_rotation = 0.0f;
  bool defined = false;
  // The flag that comes back is not looked at; it is true even when no key was found.
  KYT_INQ_GEOMETRY(defined, x_beam_centre, y_beam_centre, sample_distance, wavelength,
                   tilt_rotation, tilt_angle, detector_rotation, status);

  // The beam-centre menu works in metres.
  float x_beam = x_beam_centre * x_pixel_size, y_beam = y_beam_centre * y_pixel_size;
  // These four and the method are needed by the argument list of the beam-centre menu. Their
  // results are not used afterwards; only the centre and the status are.
  float radius_1 = 0.0f, radius_2 = 0.0f, angle = 0.0f, error = 0.0f;
  int method = 0;
  KYT_BEAMCENTRE(gui, false, xmaxdat, ymaxdat, data, nullptr, xaxis, yaxis, xstrelm, ystrelm,
                 xendelm, yendelm, title, xlabel, ylabel, zlabel, x_pixel_size, y_pixel_size,
                 false, method, x_beam, y_beam, radius_1, radius_2, angle, error, status);
  // A failure or escape in the menu ends the command here, before the form or the prompts appear
  // and before the geometry is stored.
  if (status != kStatusGood) return;
  // Must come before the form or prompts can change the pixel sizes, as the metres were made with
  // the present ones. A beam at 0.05 m with pixels of 0.0001 m is pixel 500; dividing by a newly
  // entered 0.0002 m would move it to 250.
  x_beam_centre = x_beam / x_pixel_size;
  y_beam_centre = y_beam / y_pixel_size;

  if (gui) {
    // On O.K. the form has already stored its eight keys, the pixel sizes among them. The store at
    // the end repeats six of them and adds the detector rotation.
    KYT_GUI_GEOMETRY(x_pixel_size, y_pixel_size, sample_distance, wavelength, x_beam_centre,
                     y_beam_centre, tilt_rotation, tilt_angle, status);
  } else {
    // The prompts follow one another without a status test between them, relying on the entry test
    // in each.
    KYT_INP_WAVELENGTH(false, wavelength, status);
    KYT_INP_SAMPLEDISTANCE(false, sample_distance, status);
    // Stores the two pixel size keys itself as soon as both are answered. An escape from a later
    // question therefore leaves those keys in place, while the other seven are not written by this
    // command.
    KYT_INP_PIXELSIZES(false, x_pixel_size, y_pixel_size, status);
    KYT_INP_DETECTORTILT(false, tilt_rotation, tilt_angle, status);
    // Asked only at the console. With the form, the detector rotation keeps its stored value, or
    // 0.0 where no key exists.
    float degrees = detector_rotation * kKytRadiansToDegrees;
    kyt_ask_real(false, true, -360.0f, 360.0f, "ROTATION OFFSET ANGLE OF DETECTOR (DEGREES)",
                 {"Rotation angle FROM ideal X-axis (synchrotron plane) TO actual detector "
                  "X-axis"},
                 "Must be within given range", degrees, status);
    // The test keeps the old rotation after an escape, for which the degrees hold no new answer.
    if (status == kStatusGood) detector_rotation = degrees / kKytRadiansToDegrees;
  }
  // Pixel sizes are not among these arguments: the form or the pixel size prompt has dealt with
  // them. After an escape the call is still made, and its entry test returns before a key is
  // touched.
  KYT_SET_GEOMETRY(true, x_beam_centre, y_beam_centre, sample_distance, wavelength,
                   tilt_rotation, tilt_angle, detector_rotation, status);
}
