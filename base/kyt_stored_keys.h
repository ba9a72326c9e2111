// The keys of the experiment geometry as the application reads and writes
// them, and the detector pixel sizes among them.
//
// The detector's pixel sizes have one home: the keys "X_PIXEL_SIZE" and
// "Y_PIXEL_SIZE" of the internal database, which the defaults file keeps
// from run to run.  Whatever sets them for the detector (the geometry form
// and prompts, a stored calibration, an image whose file gives its own)
// stores them there, and whatever starts from them (the start of a run, an
// image whose file gives none) reads them from there.
#pragma once

#include <string>
#include <string_view>

// 100 microns: the pixel size of a detector of which nothing is stored.
inline constexpr float kKytDefaultPixelSize = 1.0e-4f;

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
// digits of X, Y when the keys hold them); a size not stored is 100 microns.
void kyt_inq_pixel_sizes(float& x_pixel_size, float& y_pixel_size, int& status);
// Stores them as the detector's.
void kyt_set_pixel_sizes(float x_pixel_size, float y_pixel_size, int& status);
// True when the store holds these two sizes (to its six digits).
bool kyt_pixel_sizes_stored(float x_pixel_size, float y_pixel_size, int& status);
// The two sizes as the messages give them: "X = 75.000 microns, Y = 150.000
// microns".
std::string kyt_pixel_sizes_text(float x_pixel_size, float y_pixel_size);
