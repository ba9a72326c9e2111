// Array regions of the service layer's array routines: a 2-D array declared
// XDIM by YDIM, X fastest, and a 1-based inclusive region XSTRT..XEND,
// YSTRT..YEND (the convention of the numerical library, which this layer
// cannot include).
#pragma once

#include <cstddef>
#include <string_view>

// Offset of element (x, y) (1-based) in an array whose first dimension is xdim.
inline std::size_t io_index(int x, int y, int xdim) {
  return static_cast<std::size_t>(y - 1) * static_cast<std::size_t>(xdim) +
         static_cast<std::size_t>(x - 1);
}

// Checks the dimensions and region (first fault wins: XDIM below 1 code 1,
// YDIM below 1 code 2, bad X limits 5, bad Y limits 6).  On a fault sets
// STATUS to BASE + code, records POSITION and returns true.
bool io_bad_region(int xdim, int ydim, int xstrt, int ystrt, int xend, int yend, int base,
                   int& status, std::string_view position);
