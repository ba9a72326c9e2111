// The program's own image file, "KYTRO STANDARD FORMAT" (".kyt").
//
// A Flexible File Format file (io_fff_write.h, fio_fread.h) of 15 items in
// this order: "$FFF_START" "KYTRO Data File", "$BIG_ENDIAN" "TRUE"/"FALSE"
// (the writing machine's order, which the arrays are in), "header" "KYTRO
// file", "title", "x_axis_label", "y_axis_label", "z_axis_label",
// "x_pixel_size", "y_pixel_size" (metres), "overload_value" (text),
// "data_array", "x_axis", "y_axis", "variances_array" (only when variances
// exist) and "$FFF_END" "End of image data".  The region written becomes
// the whole data set when read.
#pragma once

#include <string>

// Saved output file name of FIO_OUT_KYTRO (the last name used), kept for
// the run.
struct FioKytroState {
  std::string output_name = "kytro.kyt";
};
extern FioKytroState FIO_KYTRO_STATE;

// Reader (the Full form of the image input arguments).  With GUI false
// asks "INPUT FILE NAME" (FILE_NAME offered).  RETSTAT 0 input; 1 not
// opened, no data array, or any item damaged (fio_fread_damage: an item
// whose records run past the end of the file hides the items after it);
// a file opened is refused in one line naming it with the reason.  A
// pixel size the file does not carry keeps the caller's value.  Defaults:
// over-load value 65532.5 (an "overload_value" that does not convert keeps
// the caller's value), axes at the pixel centres.  A file without
// "$BIG_ENDIAN" is read in this machine's order.
void FIO_IN_KYTRO(bool gui, int xmaxdat, int ymaxdat, bool& variances_exist,
                  std::string& file_name, int& retstat, int& xnumdat, int& ynumdat, float* x_axis,
                  float* y_axis, float* data, float* variances, std::string& title,
                  std::string& xlabel, std::string& ylabel, std::string& zlabel, float& xpixsize,
                  float& ypixsize, float& overload_value, int& status);

// Writer of the region XSTRELM..XENDELM by YSTRELM..YENDELM.  With GUI
// false asks "OUTPUT FILE NAME" (the last name used offered); with GUI true
// proposes FILE_NAME's base name with ".kyt" in a YES/NO box, and NO opens
// the file selection for an output file.  An existing file is replaced
// whole.  RETSTAT 0 written (a failed record write is a bad status); 1 not
// opened or escaped; -1 the file panel was cancelled; else the file
// selection's RETSTAT when it chose nothing.
void FIO_OUT_KYTRO(bool gui, std::string_view file_name, int xmaxdat, int ymaxdat, int xstrelm,
                   int ystrelm, int xendelm, int yendelm, const float* x_axis,
                   const float* y_axis, const float* data, const float* variances,
                   std::string_view title, std::string_view xlabel, std::string_view ylabel,
                   std::string_view zlabel, bool variances_exist, float xpixsize, float ypixsize,
                   int& retstat, int& status);
