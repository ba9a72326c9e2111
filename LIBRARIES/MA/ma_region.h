// Array and region conventions of the numerical library.
//
// A 2-D array is a block of floats declared XMAXDAT by YMAXDAT, X varying
// fastest; element (x, y), 1-based, is at ma_index(x, y, XMAXDAT).  A region
// is four inclusive 1-based limits XSTRELM, YSTRELM, XENDELM, YENDELM, valid
// when 1 <= XSTRELM <= XENDELM <= XMAXDAT and likewise in Y.
//
// Argument faults set the status to 20000 + code before any element is
// touched: 1 / 2 for a dimension below 1, 5 / 6 for bad X / Y limits.
#pragma once

#include <cstddef>
#include <string_view>

// Offset of element (x, y) (1-based) in an array whose first dimension is xmaxdat.
inline std::size_t ma_index(int x, int y, int xmaxdat) {
  return static_cast<std::size_t>(y - 1) * static_cast<std::size_t>(xmaxdat) +
         static_cast<std::size_t>(x - 1);
}

// Checks the dimensions and region of one array (codes 1, 2, 5, 6, in that
// order).  On a fault sets STATUS, records POSITION and returns true.
bool ma_bad_region(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                   int& status, std::string_view position);

// The same for a region applied to two arrays, each with its own dimensions.
bool ma_bad_region2(int xmaxdat, int ymaxdat, int xmaxout, int ymaxout, int xstrelm, int ystrelm,
                    int xendelm, int yendelm, int& status, std::string_view position);

// Checks the dimensions of two arrays (codes 1, 2) and a region that lies in
// the first only (codes 5, 6): for routines whose output region is placed or
// checked separately (transposition, transforms).
bool ma_bad_region_in(int xmaxdat, int ymaxdat, int xmaxout, int ymaxout, int xstrelm,
                      int ystrelm, int xendelm, int yendelm, int& status,
                      std::string_view position);

// Checks a 1-D array of MAXDAT elements and its region STRELM..ENDELM
// (code 1 for MAXDAT below 1, code 5 for a bad range).
bool ma_bad_range(int maxdat, int strelm, int endelm, int& status, std::string_view position);
