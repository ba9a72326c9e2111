// Keyword-header images: TAVRO (the program's subset of the TOLM data
// format) input and output, and ADSC detector input.
//
// TAVRO: one or more sections, each "{", entries "Keyword = value;", "}",
// one more byte, then a block of Dim_1 x Dim_2 elements (DataType, in
// ByteOrder); sections are told apart by their Image number, and a search
// for a later section steps over a data block of a positive Size.  ADSC:
// one such header, the 2-byte unsigned pixels from byte HEADER_BYTES.
//
// Every file starts from the same defaults (least significant byte first,
// no element type): nothing carries over from the file read before.  The
// data are checked (64-bit) to lie in the file before they are read; a
// refusal leaves the caller's size, data and texts alone and RETSTAT not 0.
#pragma once

#include <array>
#include <string>
#include <string_view>

// The TAVRO image number asked for next (1 at program start).
struct FioTavroState {
  int image = 1;
};
extern FioTavroState FIO_TAVRO_STATE;

// GUI: FILE_NAME is opened as given and the first section that carries an
// Image keyword is taken; else the file name and "IMAGE NUMBER" are asked.
// The title is the Title entry, else the file name; OVERLOAD_VALUE is set
// from DataType; the pixel sizes are left as they come.  RETSTAT 0 input;
// the open's code; 5 for a header that cannot be input.
void FIO_IN_TAVRO(bool gui, int xmaxdat, int ymaxdat, bool& variances_exist,
                  std::string& file_name, int& retstat, int& xnumdat, int& ynumdat, float* x_axis,
                  float* y_axis, float* data, float* variances, std::string& title,
                  std::string& xlabel, std::string& ylabel, std::string& zlabel, float& xpixsize,
                  float& ypixsize, float& overload_value, int& status);

// The ADSC reader: as FIO_IN_TAVRO, with one header and no image number.
// RETSTAT 5 (header unreadable, TYPE not unsigned_short), 6 (no
// HEADER_BYTES), 7 (no SIZE1 or SIZE2), 8 (DIM not 2), 9 (data outside
// the file).
void FIO_IN_ADSC(bool gui, int xmaxdat, int ymaxdat, bool& variances_exist,
                 std::string& file_name, int& retstat, int& xnumdat, int& ynumdat, float* x_axis,
                 float* y_axis, float* data, float* variances, std::string& title,
                 std::string& xlabel, std::string& ylabel, std::string& zlabel, float& xpixsize,
                 float& ypixsize, float& overload_value, int& status);

// The header builder of the TAVRO writer: one 1024-byte header at a time,
// "{" and a line feed, entries "key = value;" each ending in a line feed,
// blanks, "}" at byte 1022 and a line feed at 1023.
void FIO_OPEN_TAVROHEADER(int stream_id, int& retstat);
// A blank key: status FIO base + 33.  Key and value are cut to 132
// characters and trailing blanks (and NULs, tabs, line ends) dropped.  An
// entry that would reach past byte 1021 is not added: status FIO base + 34.
void FIO_ADD_TAVROSTRING(int stream_id, std::string_view key, std::string_view value,
                         int& status);
void FIO_ADD_TAVROINTEGER(int stream_id, std::string_view key, int value, int& status);
void FIO_ADD_TAVROSTRINGC(int stream_id, std::string_view key, std::string_view value,
                          int& status);
// Completes the header and writes its 1024 bytes to the output stream.
void FIO_CLOSE_TAVROHEADER(int stream_id, int& retstat);

// Remembered by FIO_OUT_TAVRO for the run: the output name, the graphical
// YES/NO answer, and the header being built.
struct FioTavroOutState {
  std::string output_name = "kytro.tdf";
  bool use_proposal = false;
  std::array<char, 1024> header{};
  int fill = 0;  // index of the header's next free byte
};
extern FioTavroOutState FIO_TAVRO_OUT_STATE;

// Writes the region as one TAVRO section of 4-byte reals.  GUI: a name is
// proposed (FILE_NAME's, ".tdf") and confirmed graphically; else the output
// name is asked for.  RETSTAT 0 written, 1 not opened, 2 not written whole,
// -1 the file panel was cancelled, else the file selection's code.
void FIO_OUT_TAVRO(bool gui, std::string_view file_name, int xmaxdat, int ymaxdat, int xstrelm,
                   int ystrelm, int xendelm, int yendelm, const float* data, int& retstat,
                   int& status);
