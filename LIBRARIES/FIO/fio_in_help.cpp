// The help text on the image input formats.
#include "fio_input.h"
#include "gs.h"
#include "io.h"
#include "ov.h"

namespace {

// Holds the help text on the input formats and shows it in a window or on the terminal. The text
// is a table of literal lines, turned once into a vector of exactly kHelpLines strings by
// fio_input_help_text. FIO_IN_HELP passes that vector on together with the same constant as its
// line count, so the two have to stay in step. The table has 92 lines at present, and the other
// 199 entries of the vector are single blanks.
constexpr int kHelpLines = 291;

// One element is one displayed line. Lines can be added or removed without touching a count as
// long as the table stays within kHelpLines; lines beyond that number would be cut off by the
// resize in fio_input_help_text. Empty lines are written as a single blank, the same filler the
// resize uses.
const char* const kText[] = {
    " ",
    "-------------------------------------------------------------------------",
    "                       FILE FORMAT INPUT CHOICES",
    "-------------------------------------------------------------------------",
    " ",
    "Image and scan data reach the program in a great variety of file formats.",
    "Every detector manufacturer, and many beam-lines, have their own, and the",
    "same name often covers several variants.  The input menu offers one item",
    "per supported format; choose the item that describes how your file was",
    "written.  Where a format stores the pixel sizes, the over-load value or",
    "axis values they are input with the data; otherwise the current values",
    "are kept.  After a successful input the region of interest becomes the",
    "whole of the new data.",
    " ",
    "RECOMMENDED FORMATS FOR PARTICULAR INSTALLATIONS",
    " ",
    "  Fuji image plate scanners: \"FUJI BAS-2000\" (the \".inf\" file and the",
    "  \".img\" file of the same name).  MAR image plate systems: \"NEW MAR",
    "  CODE\".  Rigaku scanners: \"RIGAKU R-AXIS\".  ADSC and Bruker CCD",
    "  detectors: their own items.  Image intensifier and CCD systems: the",
    "  \"PHOTOMETRICS\", \"PRINCETON\" or \"HAMAMATSU\" items.  Data processed",
    "  by this program and saved for later: \"KYTRO STANDARD FORMAT\".",
    " ",
    "INPUT FORMATS",
    " ",
    "1-D ASCII FREE FORMAT",
    "  Text data are input into a 1-D array from a column chosen by the user.",
    "  A number of leading lines (headers) may be skipped.",
    " ",
    "2-D ASCII FREE FORMAT",
    "  The user gives the 2-D size of the data and the file is searched for",
    "  values, which fill the array row by row.",
    " ",
    "BINARY (UNFORMATTED)",
    "  Raw binary data described by the user: 2-byte and 4-byte integers",
    "  (signed or unsigned, either byte order) and IEEE 4-byte reals, with",
    "  a header of any length skipped.  1-byte integers: use \"ZOLV FORMAT\".",
    " ",
    "COMPRESSED DIFFRACTION DATA",
    "  A compacted format for diffraction images written by this program.",
    " ",
    "DIP-2000 (MAC SCIENCE)",
    "  2500 by 2500 2-byte integer images of the DIP-2000 scanner.",
    " ",
    "TOLM DATA FORMAT",
    "  Some files of this format may be input; the format is being",
    "  re-specified, and only a subset without compression is read.",
    " ",
    "KYTRO STANDARD FORMAT",
    "  The program's own self-describing readable binary format: the data,",
    "  axes, title, labels, pixel sizes and variances as IEEE reals.",
    " ",
    "GAS 2-D DETECTOR (TOLM)",
    "  An ASCII header file and a data file of the same base name with \"hm\"",
    "  added.  The data file may or may not start with 512 bytes of header.",
    " ",
    "HAMAMATSU PHOTONICS",
    "  Images of the C4880 CCD detector system.",
    " ",
    "IMAGEQUANT",
    "  The TIFF based format of Molecular Dynamics scanners.  The non-linear",
    "  raw scale of the stored values is made linear on input.",
    " ",
    "(MAR RESEARCH FORMAT)",
    "  Superseded: use \"NEW MAR CODE\".",
    " ",
    "NEW MAR CODE",
    "  Small and large MAR \".image\" files.  Byte swapping is recognised, and",
    "  the over-load table at the end of the file is read when present.",
    "  Compressed \".pck\" files are not read by this item.",
    " ",
    "PHOTOMETRICS CCD FORMAT",
    "  Images of the Photometrics CCD and X-ray image intensifier systems.",
    " ",
    "PMC FORMAT",
    "  PhotoMetrics compressed data: support for this format was removed.",
    " ",
    "PRINCETON CCD FORMAT",
    "  Images of the Princeton Instruments CCD detector systems.",
    " ",
    "TIFF",
    "  1-byte and 2-byte integer TIFF images; compression is not supported.",
    " ",
    "USER INTENSITIES",
    "  Data values typed at the keyboard.",
    " ",
    "ZOLV FORMAT",
    "  1-byte integers input into an array of a size given by the user.",
    " ",
    "-------------------------------------------------------------------------",
    "                      END OF FILE INPUT HELP TEXT",
    "-------------------------------------------------------------------------",
};

}  // namespace

// Builds the vector on the first call and returns the same object afterwards. Being a
// function-local static, it is initialised once even if several threads call at the same time, and
// the returned reference stays valid until the program ends.
const std::vector<std::string>& fio_input_help_text() {
  static const std::vector<std::string> text = [] {
    std::vector<std::string> v(std::begin(kText), std::end(kText));
    // Fixes the size at kHelpLines whatever the length of the table, because the display calls are
    // given that number and not the size of the vector.
    v.resize(kHelpLines, " ");
    return v;
  }();
  return text;
}

// Does nothing when status is already bad on entry. The gui flag chooses between the message
// window and plain terminal output of the same text.
void FIO_IN_HELP(bool gui, int& status) {
  if (status != ST_GOOD()) return;
  if (gui) {
    // The font in use is fetched before the change so that it can be put back after the message;
    // otherwise later text would be drawn in font 2.
    int font = 1;
    OV_INQ_TEXTFONT(font, status);
    OV_TEXTFONT(2, status);
    GS_MESSAGE(kHelpLines, kHelpLines, fio_input_help_text(), status);
    OV_TEXTFONT(font, status);
  } else {
    IO_TEXT(kHelpLines, fio_input_help_text(), status);
  }
}
