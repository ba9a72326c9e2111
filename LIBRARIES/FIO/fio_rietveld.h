// One row or column of the region as a powder pattern for Rietveld
// refinement programs, its X axis taken as 2-theta in degrees.
//
// GSAS raw data (".gsas", default "scan.gsas"): records of exactly 80
// characters, blank-padded, without line ends:
//   1  the title
//   2  "BANK", I5 1, I5 N, I5 data records, " CONST", 4F10.5 (100 x start,
//      100 x step, 0, 0), " STD"
//   3- ten points a record, each I2 1 and F6.0 the value
// Powder CIF (".cif", default "powder.cif"): a text file with the block
// "data_" + the input file's base name, the wavelength (Angstroms, from the
// WAVELENGTH key, "?" when there is none), the 2-theta range and one
// intensity a line (three blanks and 1PE14.7).
//
// Both choose the file and the row or column as the CURVINO writer does
// (the form when graphical, questions at the console otherwise) and
// remember the choice, each its own, for the rest of the run.  The step
// written for a single point is 0.
#pragma once

#include <string>
#include <string_view>

#include "fio_curvino.h"

extern FioCurvinoState FIO_GSAS_STATE;
extern FioCurvinoState FIO_POWDERCIF_STATE;

// RETSTAT 0 written, -1 form cancelled (status good), 1 file not opened, 2 a
// write failed (the warning with the system's code; an old file of the name
// is kept).  Status 180001 / 180002 for XMAXDAT / YMAXDAT below 1.
void FIO_OUT_GSAS(bool graphical, std::string_view input_file, bool already_chosen, int xmaxdat,
                  int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                  const float* x_axis, const float* y_axis, const float* data,
                  const float* variances, std::string_view title, std::string_view xlabel,
                  std::string_view ylabel, std::string_view zlabel, bool variances_exist,
                  std::string& output_file, int& retstat, int& status);

// RETSTAT 0 written, -1 form cancelled (status good), 1 file not opened.  A
// failed write gives status 181010 (an old file of the name is kept).
void FIO_OUT_POWDERCIF(bool graphical, std::string_view input_file, bool already_chosen,
                       int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                       const float* x_axis, const float* y_axis, const float* data,
                       const float* variances, std::string_view title, std::string_view xlabel,
                       std::string_view ylabel, std::string_view zlabel, bool variances_exist,
                       std::string& output_file, int& retstat, int& status);
