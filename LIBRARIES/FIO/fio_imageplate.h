// Image-plate scanners without a MAR header: Rigaku R-AXIS, MAC Science
// DIP-2000 and Fuji BAS-2000 / BAS-1500.
//
// R-AXIS: a 1024-byte header (nx at 768, ny at 772, record length R at 784,
// high-intensity ratio at 800 as a real), in little-endian order when nx
// and ny both lie within 0..16000 and in the other order otherwise; then ny
// rows of nx signed 2-byte pixels from byte R.  A negative value v stands
// for (v + 32768) x ratio.
//
// DIP-2000: no header; 2500 records of 2500 signed 2-byte pixels (5000
// bytes), little-endian unless the user asks for a swap.  A negative value
// v stands for 32768 - 256 v.
//
// Fuji BAS-2000: a text header NAME.inf (lines 4-10: X and Y pixel size in
// micrometres, bits b, width, height, sensitivity S, latitude L) and the
// pixels in NAME.img, unsigned, 1 byte (b = 8) or 2 bytes most significant
// first (b = 9..16), row after row.  A raw value i is linearised to
// 100 x (4000 / S) x 10^(L x (i / 2^b - 0.5)).
//
// Each reader checks the header's sizes against the file size (64-bit)
// before reading the pixels: a file shorter than its image, a header that
// cannot describe one, is a message and RETSTAT not 0; the caller's size,
// texts and pixel sizes change only when the image has been input.  An
// image larger than the arrays is input in part (its first columns and
// rows).
#pragma once

#include <string>

// Reads the 1024-byte R-AXIS header at the start of the open input stream:
// SWAP 1 when the bytes were reversed, else 0; HEADER_LENGTH 1024.  RETSTAT
// 0, or 1 when fewer than 1024 bytes could be read.
void FIO_IN_RAXISHEADERC(int stream_id, int& retstat, int& swap, int& header_length,
                         int& record_length, int& nx, int& ny, float& ratio);

// The R-AXIS reader.  FILE_GIVEN: FILE_NAME is opened as it is (graphical
// input); else it is asked for ("RAXIS DETECTOR DATA FILE NAME") until a
// file opens.  TITLE, the pixel sizes and OVERLOAD_VALUE are left as they
// come.  RETSTAT 0 input; the open's flag; 1 for a header that describes no
// image or a file shorter than its pixels.
void FIO_IN_RAXIS(bool file_given, int xmaxdat, int ymaxdat, bool& variances_exist,
                  std::string& file_name, int& retstat, int& xnumdat, int& ynumdat, float* x_axis,
                  float* y_axis, float* data, float* variances, std::string& title,
                  std::string& xlabel, std::string& ylabel, std::string& zlabel, float& xpixsize,
                  float& ypixsize, float& overload_value, int& status);

// Remembered by FIO_IN_DIP2000 for the run.
struct FioDip2000State {
  std::string file_name = "fetestn001.ipf";
  bool swap = false;
};
extern FioDip2000State FIO_DIP2000_STATE;

// The DIP-2000 reader: asks the file name ("DATA FILE NAME") and whether
// to swap bytes ("PERFORM BYTE SWAPPING"); the title is the file name.  A
// user escape ends it with the escape status.  A file shorter than the rows
// wanted: "WARNING: The file ends before record N of 5000 bytes" and nothing
// input.
void FIO_IN_DIP2000(int xmaxdat, int ymaxdat, bool& variances_exist, int& xnumdat,
                    int& ynumdat, float* x_axis, float* y_axis, float* data, float* variances,
                    std::string& title, std::string& xlabel, std::string& ylabel,
                    std::string& zlabel, int& status);

// The Fuji BAS-2000 reader.  FILE_NAME names the ".inf" header file (asked
// for when GUI is false); the ".img" file beside it is found by name (or
// chosen by the user).  The title is the header file's name without its
// folder.  RETSTAT 0 input; else not (1 for a header field that cannot be
// read, with its warning).
void FIO_IN_BAS2000(bool gui, int xmaxdat, int ymaxdat, bool& variances_exist,
                    std::string& file_name, int& retstat, int& xnumdat, int& ynumdat,
                    float* x_axis, float* y_axis, float* data, float* variances,
                    std::string& title, std::string& xlabel, std::string& ylabel,
                    std::string& zlabel, float& xpixsize, float& ypixsize, int& status);
