// The picture of the coordinate dialogue and the two-click view: the
// arguments of the masked image display, held together.
#pragma once

#include <cstdint>
#include <string_view>

struct GsPicture {
  bool MASK_DATA = false;
  int XMAXDAT = 0, YMAXDAT = 0;
  int XSTRELM = 0, YSTRELM = 0, XENDELM = 0, YENDELM = 0;
  const float* DATA = nullptr;
  const std::uint8_t* MASK = nullptr;
  const float* XAXIS = nullptr;
  const float* YAXIS = nullptr;
  std::string_view TITLE, XLABEL, YLABEL, ZLABEL;

  // An image (at least two columns and two rows), else a graph.
  bool image() const { return XSTRELM != XENDELM && YSTRELM != YENDELM; }
};

// Draws the picture again (GS_MPLOT) and the points accepted so far over
// it: joined by red lines (JOIN and more than one point) and each marked.
void gs_redraw_picture(const GsPicture& picture, bool join, int num_accepted,
                       const float x_coordinates[], const float y_coordinates[], int& status);

// The live spy-glass of the picture on (MODE 1) or off (0) in its box of
// the GUI input region X_LOW..Y_HIGH.
void gs_picture_spyglass(const GsPicture& picture, int mode, float x_low, float y_low,
                         float x_high, float y_high, int& status);
