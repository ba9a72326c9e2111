// Raster mode: the 3-D views paint into a byte raster in memory, back to
// front, which is sent to every active workstation as one image when the
// mode ends.
//
// While raster mode is on, OV_POLYLINE, OV_FILLAREA and OV_3DMIMAGE draw into
// the raster (one colour index per cell) instead of the workstations;
// markers and texts still go to the workstations.  Raster cell (x, y), both
// from 1, is byte (y - 1) * W + (x - 1); with the window the raster is the
// window's client size and row 1 is the top, with PostScript it has 950
// cells per page unit and row 1 is the bottom.  World points become raster
// reals by the raster transformation of OV_DB_RASTERMODE.
//
//   OV_SET_RASTERMODE(true, status);
//   OV_FILLCOLOUR(3, status);            // the raster's fill byte
//   OV_FILLAREA(n, x, y, status);        // into the raster
//   OV_SET_RASTERMODE(false, status);    // the drawn region to the devices
//
// Codes: 130017 too few points, 130009 a polygon of 20 points or more,
// 130037 a triangle of more rows than its limit arrays, 130001 / 130002 /
// 130005 / 130006 bad dimensions or region of an image plane, 20001 / 20002
// / 20005 / 20006 the same for OV_BMAXSETREGION, 139999 a window that failed
// to draw the raster.
#pragma once

#include <cstdint>

// ON true starts raster mode (a raster the size of the last active
// workstation, cleared to 0); false sends it to the active workstations,
// releases it and ends the mode.
void OV_SET_RASTERMODE(bool on, int& status);
// Solid one-cell lines through the N points, in the low byte of the line
// colour.
void OV_RAS_PL(int n, const float x[], const float y[], int width, int height,
               std::uint8_t raster[], int& status);
// Fills the polygon of N points (3 to 19), each row from its leftmost to its
// rightmost edge crossing, with the fill byte.
void OV_RAS_FA(int n, const float x[], const float y[], int width, int height,
               std::uint8_t raster[], int& status);
// Maps DATA region XSTART..XEND by YSTART..YEND linearly over MIN..MAX onto
// the image colours and paints it into the quadrilateral X1,Y1 .. X4,Y4
// (corners of the first column and row, last column and first row, last
// column and row, first column and last row); masked elements take
// MASKCOLOUR when MASKED.
void OV_RAS_3DMIMAGE(bool masked, float min, float max, float x1, float y1, float x2, float y2,
                     float x3, float y3, float x4, float y4, int xdim, int ydim, int xstart,
                     int ystart, int xend, int yend, const float data[],
                     const std::uint8_t mask[], int maskcolour, int width, int height,
                     std::uint8_t raster[], int& status);
// The X at which Y = SLOPE * X + INTERCEPT meets Y (+-1.7E38 for a
// horizontal line, INTERCEPT for a vertical one, SLOPE above 100000).
float OV_RAS_XINTER(float slope, float intercept, float y);
// The background of the region of RASTER(XDIM, YDIM) (the value shared by
// two corners of one side, -1 when none) and the smallest rectangle, with a
// margin of one cell, holding every cell that differs from it.
void OV_BMAXSETREGION(int xdim, int ydim, int xstart, int ystart, int xend, int yend,
                      const std::uint8_t raster[], int& background, int& xmin, int& ymin,
                      int& xmax, int& ymax, int& status);
// Fills the triangle of the three world corners with the fill byte; XDIM is
// the raster's row length (rows are bounded by the raster height).
void OV_RAS_TRIANGLE(float x1, float y1, float x2, float y2, float x3, float y3, int xdim,
                     int ydim, std::uint8_t raster[], int& status);
// The three points sorted by increasing Y (equal Y keep their order).
void OV_RAS_ORDERY(int x1, int y1, int x2, int y2, int x3, int y3, int& xa, int& ya, int& xb,
                   int& yb, int& xc, int& yc, int& status);
// First and last column of each row YA..YC of the sorted triangle into
// XLEFT(k), XRIGHT(k); 130037 when it has more than NROWS rows.
void OV_RAS_TRIXLIMITS(int xa, int ya, int xb, int yb, int xc, int yc, int nrows, int xleft[],
                       int xright[], int& status);
// Steps the edge (X1, Y1) to (X2, Y2), recording its leftmost (KEEPMIN) or
// rightmost column of each row in LIMITS(row - YBASE + 1).
void OV_RAS_TRILINE(int x1, int y1, int x2, int y2, bool keepmin, int ybase, int nrows,
                    int limits[]);
