// Unknown-format deduction: the layout of a raw binary image deduced from
// its bytes.
//
// Given a file of raw pixels behind a header of unknown length,
// FIO_IN_UNKNOWN deduces the bytes per pixel (2 or 4), the byte order, the
// pixels per row and the header length, reports each finding, and then reads
// the image with that layout or, at the user's choice, hands back the row
// autocorrelation for inspection.  Two autocorrelations, taken through the
// real FFT of the numerical library (MA_EXPNT, MA_FFA8, MA_FFS8) on a sample
// of at most 65536 bytes, do the work:
//   - of the raw byte values: the strongest of the lags 1 to 4 is the pixel
//     width;
//   - of the pixel values with the lowest frequencies removed: the strongest
//     lag above the user's lower limit is the row length.
// The byte order comes from which bytes vary most (the low byte of small
// integers varies more than the high byte).  The image is taken to fill the
// end of the file: NROWS = SIZE / (BPP x ROW) whole rows, the rest at the
// start (HEADER = SIZE - NROWS x ROW x BPP bytes) is the header.
//
// The sample starts at byte START, a power of two of at least 512 (or 0)
// about 5/13 of the way into what is not sampled; the transform length N is
// the smallest power of two not below the sample.  Bytes past the end of the
// file count as zero.  DATA serves as the transform's work space (N never
// exceeds XMAXDAT x YMAXDAT).
#pragma once

#include <cstdint>
#include <string>

// Answers remembered from one call to the next (kept for the run).
struct FioUnknownState {
  std::string file_name = "test.dat";
  int lower_limit = 200;    // lowest pixels per row considered
  bool input_data = true;   // the answer to "INPUT DATA"
};
extern FioUnknownState FIO_UNKNOWN_STATE;

// The sample of a file of SIZE bytes read into arrays of ARRAY_ELEMENTS
// (XMAXDAT x YMAXDAT) reals: SAMPLE = min(ARRAY_ELEMENTS / 2, SIZE, 65536)
// bytes from byte START, transformed with length N.  T = (SIZE - SAMPLE) x
// 5 / 13; START is the largest power of two below T (T itself excluded when
// it is one: T = 1024 gives 512), 0 when that is below 512.
void fio_unknown_sample(std::int64_t size, std::int64_t array_elements, std::int64_t& sample,
                        std::int64_t& start, std::int64_t& n);

// The reader behind "UNKNOWN" (Self-prompting form of the image input
// arguments; the variance arguments are not used).  Asks "DATA FILE NAME"
// until a file opens (a missing file: "WARNING: The specified file doesn't
// exist"), then "LOWER LIMIT, PIXELS PER ROW" (4 to the file size) and,
// after the deduction, "INPUT DATA".  XNUMDAT and YNUMDAT are 0 whenever no
// image is input: an empty file ("WARNING: The specified file exists, but
// is empty"), one under 512 bytes ("WARNING: The specified file is too small
// to deduce its type"), a pixel width other than 2 or 4 bytes, no row
// length found, or arrays too small to hold a sample.  Answering NO to INPUT
// DATA hands back the row autocorrelation (element lag + 1) as an image of
// min(N, XMAXDAT) x max(N / XMAXDAT, 1).  Title: the file name; labels
// "X-axis", "Y-axis", "Intensity".  Status 180001 / 180002 for a dimension
// below 1; a user escape returns with its status; a failure of the block
// read comes back in the status.
void FIO_IN_UNKNOWN(int xmaxdat, int ymaxdat, bool& variances_exist, int& xnumdat,
                    int& ynumdat, float* x_axis, float* y_axis, float* data, float* variances,
                    std::string& title, std::string& xlabel, std::string& ylabel,
                    std::string& zlabel, int& status);
