// The display options of the graphical menus: "KYTRO: OPTIONS MENU" with the
// colour tables, the rotation of the colour table, grid lines, the position
// of the picture on the page, titles and labels, intensity scaling, the
// aspect ratio and the colour-scale bar; and the keyboard's aspect-ratio
// question.  The settings live in the graphics system and hold for every
// later picture; the colour table's name is kept under COLOUR_TABLE.
//
//   KYT_OPTIONS(xmax, ymax, xnum, ynum, xaxis, yaxis, data, variances, title,
//               xlabel, ylabel, zlabel, xp, yp, false, xs, ys, xe, ye,
//               print_type, status);
#pragma once

#include <string>
#include <string_view>

// The options menu over the ROI of DATA; TITLE and the labels are changed in
// place, PRINT_TYPE is "image" after each redraw.  110001 / 110002 a
// dimension below 1, 110005 / 110006 an ROI outside the arrays.
void KYT_OPTIONS(int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, const float* x_axis,
                 const float* y_axis, const float* data, const float* variances,
                 std::string& title, std::string& xlabel, std::string& ylabel,
                 std::string& zlabel, float x_pixel_size, float y_pixel_size,
                 bool variances_exist, int& xstrelm, int& ystrelm, int& xendelm, int& yendelm,
                 std::string& print_type, int& status);

// The menu "COLOUR TABLES"; the table in force on leaving is stored under
// COLOUR_TABLE.  The data serve only to redraw the picture.
void KYT_COLOURS(int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, const float* x_axis,
                 const float* y_axis, const float* data, const float* variances,
                 std::string_view title, std::string_view xlabel, std::string_view ylabel,
                 std::string_view zlabel, bool variances_exist, int xstrelm, int ystrelm,
                 int xendelm, int yendelm, int& status);
void KYT_COLOURSHELP(bool gui, int& status);

// The menu "LEVELS TO ROTATE:"; DEFAULT undoes every rotation of the run.
void KYT_ROTATELUT(int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, const float* x_axis,
                   const float* y_axis, const float* data, const float* variances,
                   std::string_view title, std::string_view xlabel, std::string_view ylabel,
                   std::string_view zlabel, bool variances_exist, int xstrelm, int ystrelm,
                   int xendelm, int yendelm, int& status);
// The sum of the rotations applied in the run.
int kyt_lut_total_rotation();

// The menu "GRID OPTIONS".
void KYT_GUI_GRID(int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, const float* x_axis,
                  const float* y_axis, const float* data, std::string_view title,
                  std::string_view xlabel, std::string_view ylabel, std::string_view zlabel,
                  int& xstrelm, int& ystrelm, int& xendelm, int& yendelm, float x_pixel_size,
                  float y_pixel_size, int& status);

// The page region of graphs and images from two clicked corners.
void KYT_POSITION(int& status);

// ASPECT RATIO of the keyboard: the console question.
void KYT_ASPECTRATIO(int& status);
