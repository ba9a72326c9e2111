// BSL (Daresbury small-angle scattering, also read by OTOKO) files: a text
// header of two descriptive lines, then for each data set ("memory") a line
// "X Y frames byte-order type" (blank, comma or tab separated, at most 20
// numbers) and the name of its binary file, relative to the header's
// directory.  Byte order 0: most significant byte first; types 0 (4-byte
// reals), 3 (signed 2-byte), 4 (unsigned 2-byte).  The binary file holds
// the frames one after the other.  The writer names its files
// "Ann000.XXX" (header) and "Ann001.XXX" (values).
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Remembered by the BSL reader and writer for the run.
struct FioBslState {
  int set = 0;
  int frame = 0;
  std::string output_name = "A99000.BSL";
};
extern FioBslState FIO_BSL_STATE;

struct FioBslSet {
  int x = 0, y = 0, frames = 0, order = 0, type = 0;
  std::string file;
};

// The data sets of the header lines (from line 3 on).  An empty MESSAGE:
// all were read; else the warning for the first line that could not be
// (fewer than five integers or more than 20 numbers).
void fio_bsl_survey(const std::vector<std::string>& lines, std::vector<FioBslSet>& sets,
                    std::string& message);

// The BSL reader.  GUI: FILE_NAME is the header file; else it is asked for
// ("INPUT FILE NAME").  RETSTAT 0 input; -1 after a user escape at the
// name, a header that cannot be read, no data set, an unsupported type,
// sizes not positive, a data-set file name outside the header's directory
// or a frame past the binary file's end; else the open's flag.  Nothing is
// stored and the caller's size is left unless the image was input.
void FIO_IN_BSL(bool gui, int xmaxdat, int ymaxdat, bool& variances_exist,
                std::string& file_name, int& retstat, int& xnumdat, int& ynumdat, float* x_axis,
                float* y_axis, float* data, float* variances, std::string& title,
                std::string& xlabel, std::string& ylabel, std::string& zlabel,
                float& overload_value, int& status);

// The name of the data file the writer writes beside the header HEADER:
// the header's name with its number raised by one ("R01000.BSL" names
// "R01001.BSL").  RETSTAT non-zero when the name holds no number.
void fio_bsl_data_file_name(const std::string& header, int& retstat, std::string& data_file,
                            int& status);

// The BSL writer: the region as one data set of one frame of 4-byte reals
// in the machine's order.  RETSTAT 0 written; -1 the file panel was
// cancelled; else non-zero when no file or only the header was written.
void FIO_OUT_BSL(bool gui, std::string_view file_name, int xmaxdat, int ymaxdat, int xstrelm,
                 int ystrelm, int xendelm, int yendelm, const float* data,
                 std::string_view title, int& retstat, int& status);
