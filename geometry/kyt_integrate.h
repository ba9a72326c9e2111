// One-dimensional integration of the current image about the beam centre:
// the control form of its scan type, corrections, range and bins, and the
// integration into the memory.
//
// The form proposes a scan that reaches the largest 2-theta of the region in
// the geometry as it stands, tilt included, with bins about one pixel wide; its answers come back
// in the units the re-binner takes (radians, metres).
//
//   int status = ST_GOOD();
//   kyt_integrate_form(xmaxdat, xs, ys, xe, ye, xps, yps, distance, xc, yc, rotation, tilt,
//                      outer, scan_type, maximum_d, conserve, polarise, factor, geometric, angle, bins,
//                      correction_type, status);
//   if (status == kStatusUserEscape) ...   // CANCEL
//
// KYT_INTEGRATE runs the whole of it from a menu: the geometry form, this
// form, then the scan made current with the image left in the memory.
#pragma once

#include <span>
#include <string>

// The form "CONTROL OF RADIAL, 2-THETA, OR Q" / "SCAN RE-BINNING
// PARAMETERS" for the region XSTRELM..XENDELM, YSTRELM..YENDELM of an array
// XMAXDAT wide, with the geometry as it stands (pixel sizes and distance in
// metres, beam centre in pixel coordinates, tilt in radians).  Before it is
// shown (kyt_integrate_defaults): MAXIMUM_ANGLE the largest 2-theta of the
// region, to the outer corners of its pixels, with the tilt (radians),
// OUTER_LIMIT its tilt-corrected radius, NUM_BINS about one per pixel out
// to the farthest corner, and
// GEOMETRIC_CORRECTION from
// CORRECTION_TYPE (0 "NO", 1 "YES", else the "PANIC" line and left as it
// was).  CANCEL returns the user escape with those values written.  O.K.
// copies back the scan type (stored under SCAN_TYPE), the flags, the
// polarisation factor, the bins, the maximum D-spacing (Angstroms) and the
// maximum angle (radians); CORRECTION_TYPE becomes 1 or 0 from the
// geometric correction and OUTER_LIMIT tan(maximum angle) x distance.
void kyt_integrate_form(int xmaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                        float x_pixel_size, float y_pixel_size, float sample_distance,
                        float x_beam, float y_beam, float tilt_rotation, float tilt_angle,
                        float& outer_limit, int& scan_type,
                        float& maximum_d, bool& conserve_intensity, bool& correct_polarisation,
                        float& polarisation, bool& geometric_correction, float& maximum_angle,
                        int& num_bins, int& correction_type, int& status);

// The 82 lines of the form's HELP text.
std::span<const std::string> kyt_integrate_form_help();

struct DataDescriptor;
struct DataExtent;

// The axis of a scan of NUM_BINS bins whose re-binning returned STEP and
// START (the unit of SCAN_TYPE): bin centres in millimetres (radial, the
// start not added), degrees (2-theta), inverse nanometres or Angstroms.
// False, AXIS untouched, for a scan type outside 0..3.
bool kyt_scan_axis(int scan_type, int num_bins, float step, float start, float* axis);
// The X label of a scan of SCAN_TYPE ("" outside 0..3).
std::string kyt_scan_xlabel(int scan_type);

// True, with the warning box "MEMORY DOES NOT EXIST" (when STATUS is good),
// when the memory arrays of KYT_COM_ARRAYS were not reserved: a result
// cannot be made there.  The one memory guard: the menus ask it before
// items that swap with or write into the memory, and the routines that
// write there ask it themselves.
bool kyt_memory_missing(int& status);
// The same for an item of a window menu: when the memory arrays are
// missing, the box and a played macro ended there
// (kyt_item_refused).
bool kyt_gui_memory_missing(int& status);
// Whether the memory arrays of KYT_COM_ARRAYS were reserved (no box).
bool kyt_memory_exists();

// Whether the region of interest EXTENT is a scan: one row or one column,
// as INTEGRATE leaves the data.
bool kyt_region_is_scan(const DataExtent& extent);
// The one guard of the items that work on an image (its rings, its beam
// centre, its azimuths), in the window's menus (GUI true) and the
// keyboard's (GUI false): true when the region of interest DATA is a scan,
// said before anything is drawn or asked, and the item refused
// (kyt_item_refused: a played macro ends there, counted; nothing of it is
// recorded).  In the window the warning box
// "2-D DATA NEEDED, BUT THE DATA ARE 1-D", at the keyboard that line after
// "WARNING: "; when the memory holds an image (MEMORY_DEFINED, its region
// MEMORY not a scan) "THE IMAGE WAITS IN THE MEMORY:" and "\"EXCHANGE\"
// BRINGS IT BACK" follow.
bool kyt_image_needed(bool gui, const DataExtent& data, bool memory_defined,
                      const DataExtent& memory, int& status);

// True when nothing can be integrated into the memory: status 110001 /
// 110002 (recorded at POSITION) for a dimension of KYT_COM_ARRAYS below 1,
// or the memory arrays missing (kyt_memory_missing).
bool kyt_integrate_refused(int& status, const char* position);

// The scan of the answers of the form: the two-line prompt "WORKING:
// CALCULATING TRANSFORM" / "NOTE: ORIGINAL DATA STORED IN THE MEMORY", the
// region of interest of the current data (arrays of KYT_COM_ARRAYS, pixel
// sizes of CURRENT) re-binned over every azimuth from radius 0 to
// OUTER_LIMIT into NUM_BINS bins of row 1 of the memory, the memory's X axis
// (bin centres: millimetres, degrees, inverse nanometres or Angstroms), Y
// axis 0.5, title (the current title trimmed with ": Radial Scan", ":
// 2-theta Scan", ": Q-Space Scan" or ": D-Spacing Scan", cut at 80), labels
// and extent N x 1; then KYT_EXCHANGE makes the scan current and leaves the
// image in the memory.  Without memory arrays the warning box and nothing
// else.  Status: 110001 / 110002 a dimension below 1; the re-binner's
// faults and a failed work block leave everything unexchanged.  True when
// the scan was made and exchanged with the image.
bool kyt_integrate_scan(DataDescriptor& current, DataDescriptor& memory, float sample_distance,
                        float wavelength, bool correct_polarisation, float polarisation,
                        int correction_type, float x_beam, float y_beam, float tilt_rotation,
                        float tilt_angle, int scan_type, float maximum_d,
                        bool conserve_intensity, float outer_limit, int num_bins, int& status);

// True when the beam centre (pixel coordinates) lies more than the
// region's own width (height) beyond its left or right (lower or upper)
// edge, or is not a number: a scan about it would be nonsense.
bool kyt_beam_centre_far_outside(int xstrelm, int ystrelm, int xendelm, int yendelm,
                                 float x_beam, float y_beam);

// The dialogue in front of a one-dimensional integration: the geometry form
// (KYT_GUI_GEOMETRY on arguments 9 to 16; its failure or CANCEL is passed
// on at once), the warning box "THE BEAM CENTRE LIES FAR OUTSIDE THE
// IMAGE:" / "CHECK "X-BEAM CENTRE" AND "Y-BEAM CENTRE"" (and a console
// warning) when kyt_beam_centre_far_outside, then kyt_integrate_form.  XNUMDAT, YNUMDAT, BIN_WIDTH and
// MAXIMUM_Q are not used.  Status 110001 / 110002 for a dimension below 1;
// the user escape after CANCEL.
void KYT_INQ_INTEGRATE(int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, int xstrelm,
                       int ystrelm, int xendelm, int yendelm, float& x_pixel_size,
                       float& y_pixel_size, float& sample_distance, float& wavelength,
                       float& x_beam, float& y_beam, float& tilt_rotation, float& tilt_angle,
                       float& outer_limit, int& scan_type, float& maximum_d,
                       bool& conserve_intensity, bool& correct_polarisation, float& polarisation,
                       bool& geometric_correction, float& maximum_angle, int& num_bins,
                       int& correction_type, float& bin_width, float& maximum_q, int& status);

// INTEGRATE of the powder and SAXS menus: the region of interest of the
// current image (program arrays of KYT_COM_ARRAYS, pixel sizes of CURRENT,
// changed by the geometry form like the caller's geometry and corrections:
// distance and wavelength in metres, beam centre in pixels, tilt in radians)
// becomes a one-dimensional scan over all azimuths.  The scan type and
// maximum D-spacing are read from and stored under SCAN_TYPE and MAXIMUM_D
// (2-theta and 20.0 at the start of a run); conservation, bins and range
// are held for the run.  CANCEL in either form: status good, the image
// drawn again with its mask, nothing changed.  Otherwise kyt_integrate_scan
// makes the scan current and leaves the image in the memory.  Without
// memory arrays only the warning box "MEMORY DOES NOT EXIST".  Status
// 110001 / 110002 for a dimension below 1; faults of the re-binner leave
// the image current.  True when the scan was made and exchanged with the
// image (the image then waits in the memory); false in every other case.
bool KYT_INTEGRATE(DataDescriptor& current, DataDescriptor& memory, float& sample_distance,
                   float& wavelength, bool& correct_polarisation, float& polarisation,
                   int& correction_type, float& x_beam, float& y_beam, float& tilt_rotation,
                   float& tilt_angle, int& status);

// Forgets the answers held by KYT_INTEGRATE, as at the start of a run.
void kyt_integrate_new_run();
