// The spread-sheet writer (see fio_spread.h).
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "fio_fields.h"
#include "fio_replace.h"
#include "fio_spread.h"
#include "gs.h"
#include "io.h"

FioSpreadState FIO_SPREAD_STATE;

void FIO_OUT_SPREAD(bool graphical, std::string_view input_file, bool already_chosen,
                    int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                    const float* data, std::string& output_file, int& retstat, int& status) {
  constexpr const char* kPos = "Subroutine FIO_OUT_SPREAD V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kFioBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kFioBase + 2, kPos);

  constexpr int kUnit = 17;
  const long long nx = xendelm - xstrelm + 1, ny = yendelm - ystrelm + 1;
  IO_WRITE("INFO: The ASCII file created will be of size " + fio_field_i(13 * nx * ny + 50, 12) +
               " bytes",
           status);
  IO_WRITE("      (Much more size efficient output options are available.)", status);
  bool& wanted = FIO_SPREAD_STATE.output;
  const std::vector<std::string> help = {"\"YES\" to output data, \"NO\" to quit option"};
  const std::vector<std::string> error = {"Enter \"YES\" or \"NO\""};
  // The window's question offers the name proposed from the input, as the
  // other writers do; it becomes the output name only once the answer is
  // YES.
  std::string proposed = output_file;
  if (graphical && !already_chosen)
    IO_OUTFILE(0, input_file, ".spr", "spread.spr", proposed, status);
  if (!graphical)
    IO_INPL(true, 0, 1, true, "OUTPUT FILE", 1, help, 1, error, wanted, status);
  else if (!already_chosen)
    GS_INPL(true, 0, 1, true, "OUTPUT FILE " + io_trim(proposed), 1, help, 1, error, wanted,
            status);
  if (status != kStatusGood) return;
  // NO gives the output up, and says so; a name chosen beforehand is
  // asked nothing, whatever the last answer was.
  if (!wanted && !(graphical && already_chosen)) {
    retstat = -1;
    gs_say_line(graphical, "INFO: Nothing was written: the spread sheet output was given up",
                status);
    return;
  }

  if (graphical && !already_chosen) {
    output_file = proposed;
    const std::vector<std::string> prompt = {"SELECT OUTPUT FILE FOR ASCII", "SPREAD SHEET FORMAT"};
    GS_FILESELECTION(2, 2, prompt, 2, 2, prompt, 3, false, retstat, output_file, status);
    if (retstat != 0 || status != kStatusGood) {
      // CANCEL in the file panel is the user's choice, no failure.
      if (status == kStatusGood && retstat == 1) retstat = -1;
      return;
    }
    if (!fio_may_write_output(true, output_file, status)) {
      if (status == kStatusGood) retstat = -1;
      return;
    }
  } else if (graphical && !fio_may_write_output(true, output_file, status)) {
    // A name chosen beforehand (a file of a series, kept off its input
    // files by the series) is asked about when another file of the name
    // is there.
    if (status == kStatusGood) retstat = -1;
    return;
  }
  if (!graphical) IO_WRITE("Enter name of output file", status);
  std::optional<FioReplacement> out;
  fio_open_text_replacement(!graphical, kUnit, output_file, out, retstat, status);
  if (retstat != 0 || status != kStatusGood) return;

  int write_status = kStatusGood;
  IO_WRITE_FILE(kUnit,
                fio_field_i(nx, 8) + fio_field_i(ny, 8) + " Start pixel = (" +
                    fio_field_i(xstrelm, 8) + fio_field_i(ystrelm, 8) + ")",
                write_status);
  for (int y = ystrelm; y <= yendelm; ++y) {
    std::string line;
    for (int x = xstrelm; x <= xendelm; ++x) {
      if (x > xstrelm) line += ' ';
      line += fio_field_1pe(data[static_cast<std::size_t>(y - 1) * static_cast<std::size_t>(xmaxdat) +
                                 static_cast<std::size_t>(x - 1)],
                            12, 5);
    }
    IO_WRITE_FILE(kUnit, line, write_status);
  }
  if (!fio_commit_text_replacement(kUnit, write_status == kStatusGood, *out, status))
    st_set(status, kFioBase + 1010, kPos);
}
