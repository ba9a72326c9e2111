// What the fixed-header CCD readers share: the file dialogue, the size and
// clipping lines, the frame prompt, the pixel read and the ending.
#pragma once

#include <cstdint>
#include <string>

// Element types of the pixel read.
enum class FioCcdPixels { kReal, kU32, kI16, kU16, kU8 };

struct FioCcdOpen {
  int stream = 0;
  std::string path;
  std::int64_t file_size = 0;
};

// Opens the file and takes its size: graphically FILE_NAME as given (a
// failure sets RETSTAT to 1, for PHOTOMETRICS to the open's code + 10);
// else asks "DATA FILE NAME" until a file opens (PHOTOMETRICS: only while
// the open's code is 3; another code returns with it + 10).  False when
// no file is open.
bool fio_ccd_open(bool gui, bool photometrics, std::string& file_name, int& retstat,
                  FioCcdOpen& file, int& status);

// "INFO: Size of image = ".
void fio_ccd_size_line(int width, int height, int& status);

// The frame count line and, with more than one frame, the "IMAGE NUMBER"
// prompt (graphical with GUI), proposing SAVED + 1 (1 past the last);
// the answer is saved.  FRAMES are the frames the file PATH holds, of the
// HEADER_FRAMES its header gives: a file that holds fewer is said once,
// and the prompt asked even for one frame, a script's answer out of range
// refused once (the input then given up).  False on a user escape or bad
// status.
bool fio_ccd_frame(bool gui, const std::string& path, int header_frames, int frames, int& saved,
                   int& status);

// Reads the BYTES bytes of the header into HEADER from the start of the
// file.  A file that ends inside them is closed and named in one line
// (fio_image_refused), RETSTAT set, and false returned.
bool fio_ccd_header(const FioCcdOpen& file, unsigned char* header, int bytes, int& retstat,
                    int& status);

// Checks the region read lies in the file (64-bit): FIRST_BYTE (0-based)
// + WIDTH x HEIGHT x ELEMENT_SIZE.  Otherwise names FILE with what is
// wrong (fio_image_refused) and returns false; when it does, the warnings
// of an image wider or higher than XMAXDAT x YMAXDAT follow.
bool fio_ccd_fits(const FioCcdOpen& file, std::int64_t first_byte, int width, int height,
                  int element_size, int xmaxdat, int ymaxdat, int& status);

// Reads the picture of WIDTH x HEIGHT pixels of TYPE from 0-based byte
// FIRST_BYTE (mirrored as asked) and, when it was read, sets the axes,
// labels, title (the file name), variances and the size.  RETSTAT 0 then.
void fio_ccd_read(int stream, FioCcdPixels type, bool x_reverse, bool y_reverse, int width,
                  int height, std::int64_t first_byte, int xmaxdat, int ymaxdat,
                  bool variances_exist, const std::string& file_name, int& retstat,
                  int& xnumdat, int& ynumdat, float* x_axis, float* y_axis, float* data,
                  float* variances, std::string& title, std::string& xlabel,
                  std::string& ylabel, std::string& zlabel, int& status);
