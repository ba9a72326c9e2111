// Peak search of the crystallography menu: the strip search over one band
// of rows, the box integration of a peak, the whole-image search with its
// d-spacings, the graphical driver with its form, report, peak list file and
// statistics, and the drawing and editing of the peak list.
//
//   PeakList list(20000);
//   KYT_PEAKSEARCH(xp, yp, 1, true, controls, xmax, ymax, data, mask, 1, 1,
//                  xend, yend, work, list_full, list, saturated, bad, status);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The list of found peaks, at most MAX_PEAKS: status 0 good, 1 saturated, 10
// bad, 11 bad and saturated; positions in pixel coordinates (pixel i covers
// i - 1 to i); d-spacings in Angstroms (0.0 where none can be formed).
struct PeakList {
  explicit PeakList(int max_peaks = 0);
  int MAX_PEAKS = 0;
  int NUM_PEAKS = 0;
  std::vector<int> PEAK_STATUS;
  std::vector<float> PEAK_X, PEAK_Y, PEAK_INTENSITY, PEAK_SIGMA_I, PEAK_D;
};
inline constexpr int kMaxPeaks = 20000;

// The controls of a search, as the form shows them.
struct PeakSearchControls {
  int BLUR_SIZE = 3;
  float DATA_LIMIT = 1.0f;
  int MIN_BACKGROUND = 16;
  int BOX_SIZE = 31;
  int MIN_SPACING = 12;
  float SATURATION = 65534.5f;
  float PEAK_SIGMA = 3.5f;
  float BAD_SIGMA = 12.0f;
  int NUM_MINIMUM = 16;
  float DET_OFFSET = 0.0f;  // held and passed on; no computation uses it
  float DET_GAIN = 3.0f;
};

// Background statistics of the sliding window (MEAN, SIGMA with their pixel
// count, the candidate threshold UPPER and the bad-pixel threshold LOWER).
struct PeakStripStats {
  double MEAN = 0.0, SIGMA = 0.0;
  int COUNT = 0;
  float UPPER = 0.0f, LOWER = 0.0f;
  bool VALID = false;
};

// The work arrays of the strip search, reserved once per search: the pixel
// flags of one band (0 background, 1 candidate, 2 bad; band column first),
// the background count, sum and sum of squares of each band column, and the
// band's classified rows (NR) and last window statistics.
struct PeakStripWork {
  PeakStripWork() = default;
  PeakStripWork(int flag_columns, int flag_rows);
  int FLAG_COLUMNS = 0, FLAG_ROWS = 0;
  std::vector<std::uint8_t> BAND_FLAGS;
  std::vector<int> COLUMN_COUNTS;
  std::vector<double> COLUMN_SUMS, COLUMN_SQUARES;
  int BAND_ROWS = 0;
  PeakStripStats LAST;
};

// Classifies the band of BAND_HEIGHT rows from BAND_START and appends the
// peaks whose centres lie in rows FIRST_ROW to LAST_ROW, testing the spacing
// against list entries FIRST_PEAK (1-based) onwards; MODE 1 integrates good
// peaks.  LIST_FULL 1 when the list filled up (status good).  Status 110000
// plus: 1 MAX_PEAKS, XMAXDAT or FLAG_COLUMNS not positive; 2 YMAXDAT or
// FLAG_ROWS; 17 MODE not 0 or 1 or BLUR_SIZE not positive; 13 MIN_SPACING not
// above BLUR_SIZE; 38 work arrays smaller than the band.
void KYT_PEAKSTRIP(int mode, bool use_mask, const PeakSearchControls& controls, int band_height,
                   int xmaxdat, int ymaxdat, const float* data, const std::uint8_t* mask,
                   const float* work, int xstrelm, int ystrelm, int xendelm, int yendelm,
                   int band_start, int first_row, int last_row, int first_peak,
                   PeakStripWork& strip, PeakList& list, int& num_saturated, int& num_bad,
                   int& list_full, int& status);

// Integrates the peak at pixel (X, Y) over the box of half-width H from the
// band's flags and column statistics: intensity above the local background,
// its standard deviation and the intensity centroid.
void KYT_PEAKINTEGRATE(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                       int yendelm, const float* data, float det_offset, float det_gain,
                       int band_start, int blur_size, int box_size, const PeakStripWork& strip,
                       int min_background, int h, int x, int y, float& peak_x, float& peak_y,
                       float& peak_intensity, float& peak_sigma_i, int& status);

// Smooths (or copies) the region into WORK, searches it band by band and
// gives each peak its d-spacing from the geometry of the internal database.
// The bands are classified in parallel; the list is that of a sequential run.
void KYT_PEAKSEARCH(float x_pixel_size, float y_pixel_size, int mode, bool use_mask,
                    const PeakSearchControls& controls, int xmaxdat, int ymaxdat,
                    const float* data, const std::uint8_t* mask, int xstrelm, int ystrelm,
                    int xendelm, int yendelm, float* work, int& list_full, PeakList& list,
                    int& num_saturated, int& num_bad, int& status);

// The d-spacing in Angstroms of the pixel position (X, Y); 0.0 when none can
// be formed (no distance or wavelength, or the position on the beam centre).
float kyt_peak_d_spacing(float x, float y, float x_beam, float y_beam, float x_pixel_size,
                         float y_pixel_size, float distance, float wavelength);

// The peak list file: the header line and one line per good peak of
// non-negative intensity.
std::vector<std::string> kyt_peak_file_lines(const PeakList& list);
// "<base name>.peaks" of the data file name, "data.peaks" for a blank one.
std::string kyt_peak_file_name(std::string_view data_file);
// The I / sigma(I) and resolution tables of the good peaks.
std::vector<std::string> kyt_peak_statistics(const PeakList& list);

// The graphical peak search: the form (FORM), the search, its report, the
// markers, the editor (EDIT), the peak list file and the statistics.  DRAW_BAD
// is the menu's flag for drawing bad peaks (BAD WEAK), written back.
void KYT_GUI_PEAKSEARCH(bool edit, std::string_view file_name, bool form, int xmaxdat,
                        int ymaxdat, int xnumdat, int ynumdat, const float* data,
                        const std::uint8_t* mask, const float* x_axis, const float* y_axis,
                        int& xstrelm, int& ystrelm, int& xendelm, int& yendelm,
                        std::string_view title, std::string_view xlabel,
                        std::string_view ylabel, std::string_view zlabel, float x_pixel_size,
                        float y_pixel_size, float* work, PeakList& list, bool& draw_bad,
                        int& status);

// Marks the peaks inside the picture drawn last (status 10 only with
// DRAW_BAD).
void KYT_DRAW_PEAKS(bool draw_bad, const PeakList& list, int& status);

// The menu "EDIT PEAK LIST": peaks added and removed by clicks; zoom and
// scaling meanwhile.  The ROI is left as the user last set it.
void KYT_EDITPEAKS(bool draw_bad, int xmaxdat, int ymaxdat, int xnumdat, int ynumdat,
                   const float* data, const std::uint8_t* mask, const float* x_axis,
                   const float* y_axis, int& xstrelm, int& ystrelm, int& xendelm, int& yendelm,
                   std::string_view title, std::string_view xlabel, std::string_view ylabel,
                   std::string_view zlabel, float x_pixel_size, float y_pixel_size,
                   PeakList& list, int& status);

// Help texts of the editor and of the crystallography menu.
void KYT_EDITPEAKSHELP(bool gui, int& status);
void KYT_GUI_XTALHELP(bool gui, int& status);
// The help text of the peak search's control form.
const std::vector<std::string>& kyt_peak_search_form_help();

// The search controls held for the run (read from the internal database on
// the first search), for tests.
PeakSearchControls& kyt_peak_search_controls();
// Forgets that the controls were read (a fresh run), for tests.
void kyt_reset_peak_search();
