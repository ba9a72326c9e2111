// INFORMATION (see kyt_information.h).
#include "kyt_information.h"

#include <string>

#include "io.h"
#include "internal/kyt_worker_support.h"

namespace {

// Writes a console report on array sizes, variance state and the extents of the current data and
// of the memory. KYT_INFORMATION writes the fixed sentences itself and passes each defined block
// to extent_lines, which builds six labelled numbers and sends them out through line. The same
// status travels through every write, and it is the only argument that can change.
void line(const std::string& text, int value, int& status) {
  IO_WRITE(text + kyt_fmt_i(value, 10), status);
}

// The size and region lines of the data ("Current data", "ADR") or the
// memory ("Memory", "memory ADR").
void extent_lines(const std::string& what, const std::string& adr, int xnum, int ynum, int xs,
                  int ys, int xe, int ye, int& status) {
  // Separate loops keep the report grouped by quantity: both sizes, then both starts, then both
  // ends, X before Y each time.
  for (const char axis : {'X', 'Y'}) {
    // The char becomes a string first, because adding a char to a literal would be pointer
    // arithmetic.
    const std::string dir = std::string(1, axis) + "-direction ";
    line("INFO: " + what + "; number of defined elements in the " + dir,
         axis == 'X' ? xnum : ynum, status);
  }
  for (const char axis : {'X', 'Y'})
    line("INFO: Start element of " + adr + " in the " + axis + "-direction is ",
         axis == 'X' ? xs : ys, status);
  for (const char axis : {'X', 'Y'})
    line("INFO: End element of " + adr + " in the " + axis + "-direction is   ",
         axis == 'X' ? xe : ye, status);
}

}  // namespace

void KYT_INFORMATION(int xmaxdat, int ymaxdat, bool data_defined, bool variances_exist,
                     int xnumdat, int ynumdat, int xstrelm, int ystrelm, int xendelm,
                     int yendelm, bool memory_defined, int mxnumdat, int mynumdat, int mxstrelm,
                     int mystrelm, int mxendelm, int myendelm, int& status) {
  constexpr const char* kPos = "Subroutine KYT_INFORMATION V0.3 ";
  if (st_bad_entry(status, kPos)) return;
  IO_WRITE("INFO: Program arrays have " + kyt_fmt_i(xmaxdat, 10) + " elements in the X-direction",
           status);
  IO_WRITE("INFO: Program arrays have " + kyt_fmt_i(ymaxdat, 10) + " elements in the Y-direction",
           status);
  if (variances_exist)
    IO_WRITE("INFO: Variance arrays exist, error propagation will be performed.", status);
  else
    IO_WRITE("INFO: No variance arrays exist, (no error propagation).", status);
  if (data_defined) {
    IO_WRITE("INFO: Current data is defined", status);
    extent_lines("Current data", "ADR", xnumdat, ynumdat, xstrelm, ystrelm, xendelm, yendelm,
                 status);
  } else {
    IO_WRITE("INFO: No current data", status);
  }
  // Memory is reported independently of the current data. Its extent values are printed only when
  // the flag is set, so they need no meaning otherwise.
  if (memory_defined) {
    IO_WRITE("INFO: Memory defined", status);
    extent_lines("Memory", "memory ADR", mxnumdat, mynumdat, mxstrelm, mystrelm, mxendelm,
                 myendelm, status);
  } else {
    IO_WRITE("INFO: Memory is not defined", status);
  }
}
