// Numbers written as text, one value per line.
//
//   int retstat = 0, n = 0;
//   float values[15];
//   FIO_IN_1DASCII("sample.Ds", 15, retstat, n, values, status);
#pragma once

#include <string>
#include <string_view>

// TEXT without the UTF-8 byte-order mark ("\xEF\xBB\xBF") that editors on
// some systems put at the start of a text file; TEXT itself when it has none.
std::string_view fio_without_byte_order_mark(std::string_view text);

// The lines of a text file that a reader leaves out, each named in one
// WARNING with its number and the file: "WARNING: Line 3 of FILE " WHY
// "; the line is left out".  After kFioNamedLines of them (a file of
// something else entirely has a line for each of its lines) the rest are
// counted, and close() says how many in one line: "WARNING: 57 more lines
// of FILE are left out".
inline constexpr int kFioNamedLines = 20;
class FioLeftOutLines {
 public:
  explicit FioLeftOutLines(std::string_view file_name);
  void name(int line, std::string_view why, int& status);
  void close(int& status);

 private:
  std::string file_;
  int named_ = 0;
  int more_ = 0;
};

// Reads the first number of each line of the text file FILE_NAME, without
// any dialogue, through the input byte stream: at most MAX_VALUES lines,
// each counted as a value (NUMBER); line n gives VALUES(n).  A UTF-8
// byte-order mark at the start of the file is skipped.  A line without a
// number, or whose first token does not convert, leaves NaN at its place,
// so that the caller can tell it from a value, and is named with the file
// (FioLeftOutLines): "WARNING: Line 3 of FILE is blank; the line is left
// out", "WARNING: Line 4 of FILE does not begin with a number: "abc 5"; the
// line is left out" (at most 40 characters of the line quoted).  A file
// that cannot be opened writes nothing (the caller names it with the
// reason) and gives the open's non-zero RETSTAT, NUMBER and VALUES
// untouched.  Lines are read whole, however long; a file with a line longer
// than kIoTextLineLimit is refused naming the line (fio_line_too_long):
// RETSTAT -1 and NUMBER 0.  Otherwise RETSTAT is 0.  Status 180001 for
// MAX_VALUES below 1.
void FIO_IN_1DASCII(std::string_view file_name, int max_values, int& retstat, int& number,
                    float* values, int& status);
// As above, naming the lines left out in LEFT_OUT, which the caller closes:
// the lines that the caller itself leaves out then share its count.
void FIO_IN_1DASCII(std::string_view file_name, int max_values, int& retstat, int& number,
                    float* values, FioLeftOutLines& left_out, int& status);

// What the "VERTICAL COLUMNS" dialogue remembers for the rest of the run.
struct FioFreeformatState {
  std::string file_name = "source.scan";
  int lines_ignore = 0;
  int chars_ignore = 0;
};
extern FioFreeformatState FIO_FREEFORMAT_STATE;

// Reads one data set of X/Y coordinates from a text file laid out in
// vertical columns, through the dialogue: the file (unit 8, proposing the
// remembered name) and a sample of its first lines, the lines and the
// characters at the start of each line to ignore, the number of coordinates
// (NUMBER on entry proposed; 0 reads to MAX_VALUES or the end) and the X
// column (0: X(n) = n) and Y column.  Missing or unconvertible columns are
// reported line by line and read as 0; a file without one number in the
// Y column (empty, or text) changes nothing.  On success NUMBER pairs are in
// X_VALUES and Y_VALUES and FILE_NAME is the file read.  A file that cannot
// be opened (named by the prompt with the reason) changes nothing; so does a
// user escape at a prompt (with its status), and
// a file with a line longer than kIoTextLineLimit (with a warning naming the
// line).
// Status 180001 for MAX_VALUES below 1.
//   int n = 0;
//   std::vector<float> x(100), y(100);
//   std::string name;
//   FIO_IN_FREEFORMAT("Enter name of file containing 1-D data", 100, n, x.data(), y.data(),
//                     name, status);
void FIO_IN_FREEFORMAT(std::string_view info, int max_values, int& number, float* x_values,
                       float* y_values, std::string& file_name, int& status);

// What the 2-D text image input remembers for the rest of the run.
struct Fio2DAsciiState {
  int width = 30;
  int height = 30;
  int lines_ignore = 0;
  // The file the last input asked for, read or not.
  std::string input_name;
};
extern Fio2DAsciiState FIO_2DASCII_STATE;

// Reads an image from a text file of numbers, row by row with X fastest,
// any number of values on a line (blank, comma or tab between them): asks
// for the file (unit 9, FILE_NAME proposed), "X NUMBER PIXELS", "Y NUMBER
// PIXELS" and the header lines to ignore.  Columns beyond XMAXDAT are read
// and dropped, rows beyond YMAXDAT not read; a token that is no number is
// reported with its line and skipped.  On success (RETSTAT 0) the data,
// the sizes, pixel-centre axes, title (the file name) and labels are set,
// and with VARIANCES_EXIST each variance equals its value.  A file that
// cannot be opened gives the opening's RETSTAT; one that ends too early
// ("WARNING: The file ended after n of m values: no data input"), or has a
// line longer than kIoTextLineLimit, RETSTAT 1 with a good status; either
// leaves the caller's arrays and texts alone.  Status 180001 / 180002 for
// XMAXDAT / YMAXDAT below 1.
void FIO_IN_2DASCII(int xmaxdat, int ymaxdat, bool variances_exist, std::string& file_name,
                    int& retstat, int& xnumdat, int& ynumdat, float* x_axis, float* y_axis,
                    float* data, float* variances, std::string& title, std::string& xlabel,
                    std::string& ylabel, std::string& zlabel, int& status);
