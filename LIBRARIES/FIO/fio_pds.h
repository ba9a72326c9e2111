// The "Powder Diffraction Standard" text file of a powder scan.
//
//   title
//      Start     Step      End     Monitor
//   start, step and end in degrees (3F9.3), then "        1.0"
//   blocks of ten points, two lines each: a fixed-point line (10F8.4) and
//   an integer line (10I8); a last short block padded with zeros
//   "   -1000"
//   "  -10000"
#pragma once

#include <string>
#include <string_view>

// The name FIO_OUT_PDS proposes, remembered for the run ("scan.pds" at
// first).
struct FioPdsState {
  std::string file_name = "scan.pds";
  // The file FIO_IN_PDS last asked for, read or not.
  std::string input_name;
};
extern FioPdsState FIO_PDS_STATE;

// Writes N points of a scan starting at START with STEP (radians; written in
// degrees, the end being START + (N - 1) STEP): FIRST (the fixed-point
// lines) divided by 100 x SCALE, SECOND (the integer lines) times 100 and
// rounded.  Asks the file name at the console ("Enter name of output file",
// the remembered name offered); a user escape there writes nothing and keeps
// its status.  Status 180001 for DIMENSION below 1, 180005 for N below 1 or
// above DIMENSION; nothing is written then.
void FIO_OUT_PDS(float scale, std::string_view title, float start, float step, int dimension,
                 int n, const float* second, const float* first, int& status);

// Reads a PDS file as a scan: the title of line 1, start, step and end
// (degrees) of line 3, and N = (end - start) / step + 1 points from the
// integer lines of the blocks (at most MAX_POINTS, with a warning).  The
// file is asked for at the console unless GRAPHICAL (FILE_NAME proposed).
// On success (RETSTAT 0): NUMBER points, X the angles, VALUES the numbers
// as they stand, XLABEL "2 Theta Angle (degrees)", ZLABEL "Intensity",
// XPIXSIZE the step, VARIANCES_EXIST false (VARIANCES untouched).  A file
// ending early gives the points of its whole blocks and "WARNING: Only".  A
// file that cannot be opened, a missing or bad line 3, a step of 0 or an N
// that is no count give RETSTAT 1 and leave everything else alone.  Status
// 180001 for MAX_POINTS below 1.
void FIO_IN_PDS(bool graphical, int max_points, bool& variances_exist, std::string& file_name,
                int& retstat, int& number, float* x, float* values, float* variances,
                std::string& title, std::string& xlabel, std::string& zlabel, float& xpixsize,
                int& status);
