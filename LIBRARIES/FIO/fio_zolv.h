// ZOLV images: a headerless file of unsigned one-byte pixels, Y size rows
// of X size bytes, row 1 first.  The user gives the sizes, a region and
// re-binning numbers; each output pixel is the sum of the block of file
// pixels it covers, the axes the block centres in file pixel coordinates.
#pragma once

#include <string>

// Remembered by FIO_IN_ZOLV for the run.
struct FioZolvState {
  std::string file_name = "0015.new";
  int xsize = 2404;
  int ysize = 2044;
  int xbin = 2;
  int ybin = 2;
};
extern FioZolvState FIO_ZOLV_STATE;

// The ZOLV reader: asks the file name and sizes until a file opens, then
// the region and re-binning numbers (again after "WARNING: Dynamic arrays
// not large enough to hold requested image." while the result does not
// fit).  The title is "Collagen".  A user escape ends it with the escape
// status; a file shorter than the region is a message and nothing input.
// XNUMDAT, YNUMDAT, the axes and texts change only when the image has been
// input.
void FIO_IN_ZOLV(int xmaxdat, int ymaxdat, bool& variances_exist, int& xnumdat, int& ynumdat,
                 float* x_axis, float* y_axis, float* data, float* variances, std::string& title,
                 std::string& xlabel, std::string& ylabel, std::string& zlabel, int& status);
