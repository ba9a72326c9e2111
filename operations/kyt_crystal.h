// Crystallographic arithmetic for the console: Bragg's law solved for the
// d-spacing, the two-theta angle or the wavelength ("BRAGGS' EQUATION"),
// and a unit cell turned into its reciprocal cell or back ("UNIT CELL
// PARAMETERS").  Neither touches the program arrays; the values entered
// live for the run as the next defaults.
#pragma once

#include <string>

// The "BRAGGS' EQUATION" sub-menu, until EXIT or QUIT (or NO to the reset
// question, which leaves the bad status).  A two-theta angle of 0 or a
// d-spacing below half the wavelength has no reflection: a warning, and
// nothing stored from that pass.
void KYT_BRAGG(int& status);

// One "UNIT CELL PARAMETERS" conversion, real to reciprocal or back.  Values
// that form no cell give a warning and leave both stored cells.
void KYT_RECIPROCAL(int& status);

// The reciprocal cell (lengths 1/L, angles radians, no factor 2 pi) and the
// volume (L^3) of a cell (lengths L, angles radians).  Status kKytBase + 21
// (outputs untouched) when the values form no cell.
void KYT_UNIT2RECIPROCAL(double a, double b, double c, double alpha, double beta, double gamma,
                         double& volume, double& a_star, double& b_star, double& c_star,
                         double& alpha_star, double& beta_star, double& gamma_star,
                         int& status);
// The inverse: the real cell of a reciprocal cell, and the reciprocal volume.
void KYT_RECIP2UNIT(double a_star, double b_star, double c_star, double alpha_star,
                    double beta_star, double gamma_star, double& volume_star, double& a,
                    double& b, double& c, double& alpha, double& beta, double& gamma,
                    int& status);

// The line "INFO: <label> = " with VALUE in 12 characters with 5 decimals,
// as the Bragg results are written.
std::string kyt_bragg_line(std::string_view label, double value);
