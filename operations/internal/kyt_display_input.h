// What the display tools of operations/ share: the argument check of a
// routine working on the region of interest, and points clicked over the
// displayed data.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// True, with status 110001 / 110002 (a dimension below 1) or 110005 /
// 110006 (an X / Y end above its dimension or below its start) recorded at
// POSITION, when the ROI does not lie in the arrays.
bool kyt_roi_refused(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                     int yendelm, const char* position, int& status);

// The picture the points are clicked in: the ROI of DATA with its axes and
// texts (shown without a mask).
struct KytClickPicture {
  int xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm;
  const float* x_axis;
  const float* y_axis;
  const float* data;
  std::string_view title, xlabel, ylabel, zlabel;
};

struct DataDescriptor;

// The current data described by DATA (arrays of KYT_COM_ARRAYS) as the
// picture of the profile tools.
KytClickPicture kyt_profile_picture(int xmaxdat, int ymaxdat, const DataDescriptor& data);

// Asks for WANTED points (0: an open count of up to MAX_POINTS, ended by
// "(Click here to finish)") in the coordinate dialogue over the picture,
// spy-glass on, in the GUI input region; JOIN joins them as they come.
// Returns the number of points given: 0 for CANCEL, which is no error (the
// status is good again).
int kyt_click_points(const KytClickPicture& picture, std::string_view prompt,
                     const std::vector<std::string>& info, bool join, int wanted, int max_points,
                     float* x, float* y, int& status);

// The point-in-polygon test of the closed polygon X, Y of CLOSED points
// (the last repeating the first; the arrays must outlive the test), with
// work arrays sized for every polygon of that many points: a polygon with
// many turning vertices cuts into many pieces, up to about CLOSED squared.
class KytPolygonTest {
 public:
  KytPolygonTest(int closed, const float* x, const float* y);
  // The signed distance of (XP, YP) from the boundary: positive inside,
  // zero on the boundary, negative outside (even-odd rule).
  float distance(float xp, float yp) const;

 private:
  int closed_;
  const float* x_;
  const float* y_;
  int lw_, liw_;
  std::vector<float> w_;
  std::vector<std::int16_t> iw_;
};

// The layouts of a graphical sub-menu for a landscape and a portrait window
// (the four numbers of GS_SET_MENULAYOUT).
struct KytMenuLayout {
  std::array<int, 4> landscape, portrait;
};

// Draws the sub-menu ITEMS under TITLES (none when empty) in the layout for
// the window format FORMAT, and updates the window.
void kyt_draw_sub_menu(int format, const KytMenuLayout& layout,
                       const std::vector<std::string>& titles,
                       const std::vector<std::string>& items, int& status);

// One choice from the sub-menu ITEMS drawn last, a click beside them
// included (mode 2): the input type, the command ("null" when none came)
// and the click position.  Once the run's script has ended (io_script_ended)
// the choice is WAY_OUT, the item that leaves the menu, with the status
// good.
struct KytMenuChoice {
  int input_type = 0;
  std::string command = "null";
  float x = 0.0f, y = 0.0f;
};
KytMenuChoice kyt_menu_choice(const std::vector<std::string>& items, int& status,
                              const char* way_out = "EXIT");
