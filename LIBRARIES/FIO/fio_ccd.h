// Fixed-header CCD images: Princeton Instruments (".spe"), Hamamatsu
// Photonics and Photometrics (".pmi").
//
// Princeton: a 4100-byte header (width at 42, height at 656, data type at
// 108, 32-bit frame count at 1446; a zero count marks the older layout:
// type 2-byte unsigned, height at 34 or, when that is -1, the 32-bit height
// at 664 and the frames from the total rows at 656), then frames of width x
// height pixels, the file's first row the top of the picture.
//
// Hamamatsu: form "IM" (variable-part length at 2, width 4, height 6,
// offsets 8 and 10, file type 12: 2 for 2-byte pixels, else 1-byte), the
// pixels from byte 64 + length; any other form has width 20, height 22 and
// 2-byte pixels from byte 256.  The picture is turned by 180 degrees.
//
// Photometrics: header length at 4, width 12, height 14, frames at 170;
// frames of 2-byte unsigned pixels from the header length on.
//
// All header numbers are least significant byte first.  Every size, offset
// and frame is checked (64-bit) against the file before anything is read:
// a header that describes no image, or an image past the end of the file,
// is a message and RETSTAT not 0, and the caller's size, data and texts
// are left alone.  An image larger than the arrays is input in part.
#pragma once

#include <string>

// The image numbers the frame prompts of the readers propose next (the
// last read; 0 at program start).
struct FioCcdState {
  int princeton_image = 0;
  int photometrics_image = 0;
};
extern FioCcdState FIO_CCD_STATE;

// GUI: FILE_NAME is opened as given and the image-number prompt is
// graphical; else both are asked at the terminal.  RETSTAT 0 when an image
// was input.
void FIO_IN_PRINCETON(bool gui, int xmaxdat, int ymaxdat, bool& variances_exist,
                      std::string& file_name, int& retstat, int& xnumdat, int& ynumdat,
                      float* x_axis, float* y_axis, float* data, float* variances,
                      std::string& title, std::string& xlabel, std::string& ylabel,
                      std::string& zlabel, int& status);
void FIO_IN_HAMAMATSU(bool gui, int xmaxdat, int ymaxdat, bool& variances_exist,
                      std::string& file_name, int& retstat, int& xnumdat, int& ynumdat,
                      float* x_axis, float* y_axis, float* data, float* variances,
                      std::string& title, std::string& xlabel, std::string& ylabel,
                      std::string& zlabel, int& status);
// A file that cannot be opened: RETSTAT the open's code + 10 (from the
// keyboard, a file that does not open is asked for again).
void FIO_IN_PHOTOMETRICS(bool gui, int xmaxdat, int ymaxdat, bool& variances_exist,
                         std::string& file_name, int& retstat, int& xnumdat, int& ynumdat,
                         float* x_axis, float* y_axis, float* data, float* variances,
                         std::string& title, std::string& xlabel, std::string& ylabel,
                         std::string& zlabel, int& status);
