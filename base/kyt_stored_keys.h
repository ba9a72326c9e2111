// The keys of the experiment geometry as the application reads and writes
// them, and the detector pixel sizes among them.
//
// The detector's pixel sizes have one home: the keys "X_PIXEL_SIZE" and
// "Y_PIXEL_SIZE" of the internal database, which the defaults file keeps
// from run to run.  They change only with a stored calibration or a value
// the user enters into a geometry form or prompt; whatever starts from them
// (the start of a run, an image whose file gives none) reads them from
// there.  An image whose file gives sizes of its own keeps them for its own
// data and leaves the store alone.  A size that is no detector's (not a
// finite number from 1 micron to 10 millimetres) is never stored nor used.
#pragma once

#include <string>
#include <string_view>

// 100 microns: the pixel size of a detector of which nothing is stored.
inline constexpr float kKytDefaultPixelSize = 1.0e-4f;
// A detector's pixel is 1 micron to 10 millimetres; the same range in
// microns, as the forms and prompts take it.
inline constexpr float kKytMinPixelSize = 1.0e-6f;
inline constexpr float kKytMaxPixelSize = 1.0e-2f;
inline constexpr float kKytMinPixelMicrons = 1.0f;
inline constexpr float kKytMaxPixelMicrons = 10000.0f;

// True when SIZE (metres) is a finite number within a detector's range (to
// the rounding of a conversion from microns).
bool kyt_pixel_size_valid(float size);

// Stores VALUE under KEY; a full store gives "WARNING: Internal database
// full: <KEY> not stored" and keeps the old value.  Nothing with a bad status.
void kyt_store_real_key(std::string_view key, float value, int& status);
void kyt_store_logical_key(std::string_view key, bool value, int& status);

// The real stored under KEY into VALUE; true when the key is stored (a
// missing key leaves VALUE).  A real is stored as the text IO_RTOC writes
// (six digits): where the key holds just the text VALUE itself would be
// stored as, VALUE keeps its own digits, so that a value stored and read
// back is the value that was stored.
bool kyt_inq_real_key(std::string_view key, float& value, int& status);

// The detector pixel sizes (metres) of the stored geometry into X, Y (the
// digits of X, Y when the keys hold them); a size not stored, or stored as
// no pixel size, is 100 microns.
void kyt_inq_pixel_sizes(float& x_pixel_size, float& y_pixel_size, int& status);
// Stores them as the detector's.  Sizes of which one is no pixel size are
// not stored: "WARNING: The pixel sizes X = ... microns, Y = ... microns
// are no detector's (1 to 10000 microns): the stored geometry keeps X =
// ..." says what the store keeps.
void kyt_set_pixel_sizes(float x_pixel_size, float y_pixel_size, int& status);
// Stores the sizes a geometry form or prompt gave, which offered OFFERED_X,
// OFFERED_Y: a size left as offered is no size entered, and the stored
// geometry keeps its own where it holds one (a file's sizes, offered as the
// current data's, do not become the detector's by a confirmation).
void kyt_set_entered_pixel_sizes(float x_pixel_size, float y_pixel_size, float offered_x,
                                 float offered_y, int& status);
// The sizes a geometry form offers: each that is no pixel size (the step of
// a scan, the bins of a cake) gives way to the stored geometry's, so that a
// form confirmed as offered stores a detector's.
void kyt_offered_pixel_sizes(float& x_pixel_size, float& y_pixel_size, int& status);
// At the start of a run: each of the keys the defaults file gives pixel
// sizes under ("X_PIXEL_SIZE", "Y_PIXEL_SIZE", "DEFAULT_X_PIXEL_SIZE",
// "DEFAULT_Y_PIXEL_SIZE") that holds no pixel size gets one WARNING naming
// the key, its text and the size kept instead, which is stored in its place
// (100 microns for the geometry's, the geometry's for the over-ride's).
void kyt_check_stored_pixel_sizes(int& status);
// True when the store holds these two sizes (to its six digits).
bool kyt_pixel_sizes_stored(float x_pixel_size, float y_pixel_size, int& status);
// The two sizes as the messages give them: "X = 75.000 microns, Y = 150.000
// microns"; one size: "75.000 microns" (a size that is no number: "NaN
// microns", "Infinity microns").
std::string kyt_pixel_sizes_text(float x_pixel_size, float y_pixel_size);
std::string kyt_pixel_sizes_text(float size);
// The range the messages give: "(1 to 10000 microns)".
std::string kyt_pixel_size_range_text();
