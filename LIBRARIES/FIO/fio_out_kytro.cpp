// Writer of the program's own image file.
#include "fio_kytro.h"
#include "fio_output.h"
#include "fio_replace.h"
#include "gs.h"
#include "io.h"

FioKytroState FIO_KYTRO_STATE;

void FIO_OUT_KYTRO(bool gui, std::string_view file_name, int xmaxdat, int ymaxdat, int xstrelm,
                   int ystrelm, int xendelm, int yendelm, const float* x_axis,
                   const float* y_axis, const float* data, const float* variances,
                   std::string_view title, std::string_view xlabel, std::string_view ylabel,
                   std::string_view zlabel, bool variances_exist, float xpixsize, float ypixsize,
                   int& retstat, int& status) {
  constexpr const char* kPos = "Subroutine FIO_OUT_KYTRO V0.13";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kFioBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kFioBase + 2, kPos);
  retstat = 1;

  std::string& name = FIO_KYTRO_STATE.output_name;
  // A name refused is not offered next time: the one before it is.
  const IoOfferedName offered(name);
  bool beforehand = false;
  if (gui) {
    // The graphical path proposes the name from the input file and asks
    // whether to use it; NO opens the file selection.  A name chosen
    // beforehand is written as it stands.
    beforehand = fio_propose_output_name(file_name, ".kyt", "kytro.kyt", name, status);
  }
  if (gui && !beforehand) {
    const std::string lines[] = {name, "is the default file for output in KYTRO format.",
                                 "If this file is appropriate enter \"YES\". If you want ",
                                 "to use a different file, enter \"NO\"."};
    const std::string help[] = {"Enter \"YES\" or \"NO\""};
    bool use = true;
    GS_INPL(true, 0, 1, true, "USE " + name, 4, lines, 1, help, use, status);
    if (status != kStatusGood) return;
    if (!use) {
      const std::string prompt[] = {"SELECT OUTPUT FILE FOR", "KYTRO STANDARD FORMAT"};
      const std::string info[] = {"Use the file selection tool to select a directory",
                                  "and an output file to contain the data, storage in",
                                  "KYTRO standard format. Normally such a file ends",
                                  "with the extension \".kyt\"."};
      // The saved name changes only when a file is chosen.
      std::string chosen = name;
      GS_FILESELECTION(2, 2, prompt, 4, 4, info, 3, false, retstat, chosen, status);
      if (status != kStatusGood || retstat != 0) {
        // CANCEL in the file panel is the user's choice, no failure.
        if (status == kStatusGood && retstat == 1) retstat = -1;
        return;
      }
      name = chosen;
      retstat = 1;
    }
  } else if (!gui) {
    IO_INPC(true, "OUTPUT FILE NAME", 1, {"Name of file to contain output data"}, 1,
            {"Unacceptable input"}, 11, name, status);
  }
  if (status != kStatusGood) return;
  // Another file of the name is asked about in the window; the file the
  // data came from by the replacement, when it is made.
  if (!fio_may_write_output(gui, name, status)) {
    if (status == kStatusGood) retstat = -1;
    return;
  }

  std::string path;
  if (!fio_output_path(name, path, status)) {
    // A home folder not found is no less a failed write.
    if (status == kStatusGood) retstat = 1;
    return;
  }

  int recl = 1;
  IO_RECL(recl, status);
  if (status != kStatusGood) return;
  // The new file is written beside the old one and replaces it whole once
  // complete: records of a longer old file never survive behind the new
  // "$FFF_END", and a failed write leaves the old file as it was.
  FioReplacement out(path);
  if (out.kept()) {
    retstat = -1;  // kept at the question: nothing written, nothing failed
    return;
  }
  IoDirectFile unit;
  if (!out.open(unit)) {
    io_report_open_failure(path, out.reason(unit), status);
    retstat = 1;
    return;
  }

  int key_length = 0, key_ret = 0;
  std::string overload;
  IO_INQ_KEYVALUE("#OVERLOAD_VALUE", key_length, overload, key_ret, status);
  if (key_ret != 0) overload = "1.7e38";
  overload = io_trim(io_cut(overload, 20));

  int record = 1;
  IO_FWRITE_STRING(unit, "$FFF_START", "KYTRO Data File", record, status);
  IO_FWRITE_STRING(unit, "$BIG_ENDIAN", IO_BIG_ENDIAN(status) ? "TRUE" : "FALSE", record, status);
  IO_FWRITE_STRING(unit, "header", "KYTRO file", record, status);
  IO_FWRITE_STRING(unit, "title", io_trim(title), record, status);
  IO_FWRITE_STRING(unit, "x_axis_label", io_trim(xlabel), record, status);
  IO_FWRITE_STRING(unit, "y_axis_label", io_trim(ylabel), record, status);
  IO_FWRITE_STRING(unit, "z_axis_label", io_trim(zlabel), record, status);
  IO_FWRITE_REAL(unit, "x_pixel_size", xpixsize, record, status);
  IO_FWRITE_REAL(unit, "y_pixel_size", ypixsize, record, status);
  IO_FWRITE_STRING(unit, "overload_value", overload, record, status);
  IO_FWRITE_RARRAY(unit, "data_array", xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data,
                   record, status);
  IO_FWRITE_RARRAY(unit, "x_axis", xmaxdat, 1, xstrelm, 1, xendelm, 1, x_axis, record, status);
  IO_FWRITE_RARRAY(unit, "y_axis", ymaxdat, 1, ystrelm, 1, yendelm, 1, y_axis, record, status);
  if (variances_exist && variances != nullptr)
    IO_FWRITE_RARRAY(unit, "variances_array", xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm,
                     yendelm, variances, record, status);
  IO_FWRITE_STRING(unit, "$FFF_END", "End of image data", record, status);
  // A failed write (status 11010 from the item writers, or the close)
  // leaves the old file; RETSTAT 2 says so.
  const bool closed = unit.close();
  if (status != kStatusGood || !closed || !out.commit()) {
    int report_status = kStatusGood;
    io_report_write_failure(path, out.reason(unit), report_status);
    retstat = 2;
    return;
  }
  retstat = 0;
}
