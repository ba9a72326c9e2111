// The experiment geometry: its keys in the internal database and the
// prompts that enter it.
//
// The geometry of a diffraction experiment with a flat detector is kept
// nowhere but in the internal database (io_database.h), as real values
// under these keys, in the units held:
//   X_BEAM_CENTRE, Y_BEAM_CENTRE   where the direct beam meets the detector
//                                  (pixel coordinates: the first pixel spans
//                                  0.0 to 1.0)
//   SAMPLE_DISTANCE                sample centre to the beam's intersection
//                                  with the detector (metres)
//   WAVELENGTH                     metres
//   X_PIXEL_SIZE, Y_PIXEL_SIZE     one pixel as displayed (metres)
//   TILT_ROTATION                  anti-clockwise from the X-axis, in the
//                                  plane orthogonal to the beam, of the plane
//                                  the detector is tilted in (radians)
//   TILT_ANGLE                     the tilt within that plane (radians)
//   DETECTOR_ROTATION              ideal X-axis to actual detector X-axis
//                                  (radians)
// Every user keeps a copy of its own, starting from its own defaults, and
// re-reads the keys when it starts: a missing key leaves the copy's value.
//
//   bool defined;
//   float xc = 50.5f, yc = 100.5f, d = 0.2f, w = 1.488e-10f, rot = 0, tilt = 0, det = 0;
//   KYT_INQ_GEOMETRY(defined, xc, yc, d, w, rot, tilt, det, status);
//   KYT_INP_WAVELENGTH(false, w, status);   // shown in Angstroms
//   KYT_SET_GEOMETRY(true, xc, yc, d, w, rot, tilt, det, status);
//
// The prompts show each value in the unit shown (millimetres, microns,
// Angstroms or keV, degrees), offer it as the default and convert the
// answer back; an empty answer keeps the value, two backslashes give the
// user escape with the value unchanged.  Their GUI flag chooses the window's
// entry boxes (GS_INPR) over the console prompts.
#pragma once

#include <string_view>

// Conversion factors of the forms and prompts.
inline constexpr float kKytMetresToMillimetres = 1000.0f;
inline constexpr float kKytMetresToMicrons = 1.0e6f;
inline constexpr float kKytMetresToAngstroms = 1.0e10f;
inline constexpr float kKytPi = 3.1415926f;
inline constexpr float kKytRadiansToDegrees = 180.0f / kKytPi;
inline constexpr float kKytKevAngstroms = 12.39852f;  // energy (keV) x wavelength (Angstroms)

// Overlays the caller's values (units held) with the keys that exist, read
// in the order WAVELENGTH, SAMPLE_DISTANCE, TILT_ROTATION, TILT_ANGLE,
// DETECTOR_ROTATION, X_BEAM_CENTRE, Y_BEAM_CENTRE.  DEFINED is set true.
// The pixel sizes are not read.  The store keeps a real only to the digits
// IO_RTOC writes (a distance to the micron): a key that holds exactly the
// text the caller's own value is stored as leaves the caller's value, every
// digit.
void KYT_INQ_GEOMETRY(bool& defined, float& x_beam_centre, float& y_beam_centre,
                      float& sample_distance, float& wavelength, float& tilt_rotation,
                      float& tilt_angle, float& detector_rotation, int& status);

// Stores the seven keys in the order of KYT_INQ_GEOMETRY, never the pixel
// sizes; DEFINED is not examined.  A key the database cannot hold (store
// full) gives the line "WARNING: Internal database full: <KEY> not stored".
void KYT_SET_GEOMETRY(bool defined, float x_beam_centre, float y_beam_centre,
                      float sample_distance, float wavelength, float tilt_rotation,
                      float tilt_angle, float detector_rotation, int& status);

// "WAVELENGTH (Angstroms) (0.0 for keV )": a non-zero answer is the
// wavelength, reported as "INFO: Energy = <keV> keV"; 0.0 asks "ENERGY OF
// RADIATION (keV)" instead, reported as "INFO: Wavelength = <A> Angstroms".
// WAVELENGTH in metres, in/out.
void KYT_INP_WAVELENGTH(bool gui, float& wavelength, int& status);

// "SAMPLE TO DETECTOR DISTANCE (MILLIMETRES)", 0.1 to 100000.0 mm.
void KYT_INP_SAMPLEDISTANCE(bool gui, float& sample_distance, int& status);

// "X-DIRECTION PIXEL SIZE (MICRONS)" then "Y-DIRECTION PIXEL SIZE
// (MICRONS)", 1.0 to 10000.0 each (a detector's pixel); the X value is
// converted back before Y is asked; both are then stored as X_PIXEL_SIZE
// and Y_PIXEL_SIZE, but for a size answered as offered where the store holds
// one (kyt_set_entered_pixel_sizes).  A size held that is no detector's is
// not offered: the stored geometry's is.
void KYT_INP_PIXELSIZES(bool gui, float& x_pixel_size, float& y_pixel_size, int& status);

// "TILT PLANE ROTATION ANGLE (DEGREES)" then "DETECTOR TILT ANGLE
// (DEGREES)", -180.0 to 180.0 each; radians in/out.
void KYT_INP_DETECTORTILT(bool gui, float& tilt_rotation, float& tilt_angle, int& status);

// "X-PIXEL COORDINATE OF BEAM CENTRE" then "Y-PIXEL COORDINATE OF BEAM
// CENTRE", no range; pixel coordinates in/out.
void KYT_INP_BEAMCENTRE(bool gui, float& x_beam_centre, float& y_beam_centre, int& status);

// The whole geometry entered at once.  The beam-centre menu
// (KYT_BEAMCENTRE, with GUI passed on and the mask not used) starts from
// the middle of the region of interest, or from the stored centre; then,
// with GUI, the form KYT_GUI_GEOMETRY, else the prompts KYT_INP_WAVELENGTH,
// KYT_INP_SAMPLEDISTANCE, KYT_INP_PIXELSIZES, KYT_INP_DETECTORTILT and
// "ROTATION OFFSET ANGLE OF DETECTOR (DEGREES)" (-360.0 to 360.0); last
// KYT_SET_GEOMETRY stores the seven keys.  Starting values where no key
// exists: distance 0.2 m, wavelength 1.488e-10 m, angles 0.0.  The pixel
// sizes (metres) are in/out.  Status 110001 (XMAXDAT below 1), 110002
// (YMAXDAT), 110005 / 110006 (the X / Y region outside the arrays or
// reversed); a CANCEL of the form returns the user escape with no key
// changed.
void KYT_GEOMETRY(bool gui, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                  int yendelm, const float data[], const float xaxis[], const float yaxis[],
                  std::string_view title, std::string_view xlabel, std::string_view ylabel,
                  std::string_view zlabel, float& x_pixel_size, float& y_pixel_size,
                  int& status);

// The form "EXPERIMENTAL GEOMETRY" / "CONTROL FORM" with the eight values
// in microns, millimetres, Angstroms, pixels and degrees.  O.K. writes the
// values back (units held) and stores X_PIXEL_SIZE, Y_PIXEL_SIZE,
// WAVELENGTH, SAMPLE_DISTANCE, X_BEAM_CENTRE, Y_BEAM_CENTRE, TILT_ROTATION
// and TILT_ANGLE, never DETECTOR_ROTATION; CANCEL returns the user escape
// (0x7FFFFFFF) with nothing changed.  The tilt angle is limited to -90.0 to
// 90.0 degrees here, the beam centre to +/- kKytBeamCentreLimit pixels, the
// pixel sizes to 1.0 to 10000.0 microns (a size held outside is not
// offered: the stored geometry's is; a size left as offered is not stored
// where the store holds one).
inline constexpr float kKytBeamCentreLimit = 100000.0f;
void KYT_GUI_GEOMETRY(float& x_pixel_size, float& y_pixel_size, float& sample_distance,
                      float& wavelength, float& x_beam_centre, float& y_beam_centre,
                      float& tilt_rotation, float& tilt_angle, int& status);

// Whether later image inputs replace the file's sample distance,
// wavelength and pixel sizes by default values: the form "OVER-RIDE FILE
// INPUT AUXILLIARY" / "VALUES CONTROL FORM" when the graphics window is
// open, else the same seven questions at the console in the order of its
// fields: "OVER-RIDE SAMPLE TO DETECTOR DISTANCE ON INPUT", the default
// distance (mm), the same for the wavelength (Angstroms), then the pixel
// sizes (microns).  The four arguments (metres, in) are the defaults
// offered where the keys hold none; the switches are remembered for the run
// and read from the keys where they exist.  CANCEL or a user escape at any
// question stores nothing and returns the user escape; otherwise the seven keys
// OVERRIDE_WAVELENGTH, DEFAULT_WAVELENGTH, OVERRIDE_DISTANCE,
// DEFAULT_SAMPLE_DISTANCE, OVERRIDE_PIXEL_SIZES, DEFAULT_X_PIXEL_SIZE,
// DEFAULT_Y_PIXEL_SIZE are stored (metres).
void KYT_DEF_GEOMETRY(float sample_distance, float wavelength, float x_pixel_size,
                      float y_pixel_size, int& status);
