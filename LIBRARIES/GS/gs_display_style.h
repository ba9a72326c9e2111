// Display, region and widget settings: the image colour table choice and
// intensity scaling, the image display region, pixel limits, the mask
// colour, the drawn colour-scale bar, the widget regions and styles, the
// 3-D view, PostScript flags and the progress-bar region.
//
// The same rule as the graph styles (gs_graph_style.h): status on entry,
// checks in a fixed order, all fields stored or none, 140000 plus a code.
// Regions are X minimum, Y minimum, X maximum, Y maximum in page
// coordinates (the image display region in data coordinates).
#pragma once

#include <array>
#include <tuple>

#include "gs_graph_style.h"

// Image intensity scaling modes.
inline constexpr int kGsScaleAutomatic = 0;
inline constexpr int kGsScaleUser = 1;
inline constexpr int kGsScaleUserMinimum = 2;
inline constexpr int kGsScaleUserMaximum = 3;
inline constexpr int kGsScaleWeakPeaks = 4;

// Image colour table and intensity scaling.
struct GsLut {
  int CHOICE = 0, LEVELS = 0;
  int MODE = 0;
  float MINIMUM = 0.0f, MAXIMUM = 0.0f;
  bool DRAW_BAR = false;
  int BAR_VALUE = 0;  // stored and returned only
};
extern GsLut GS_COM_LUT;

// Image display region (data coordinates) and aspect flag.
struct GsImageRegion {
  GsRegion REGION;
  bool KEEP_ASPECT = false;
};
extern GsImageRegion GS_IDR;

// Largest pixel dimensions of displayed images and of 3-D surfaces.
struct GsPixelLimits {
  int IMAGE_MAX = 0, SURFACE_MAX = 0;
  auto fields() { return std::tie(IMAGE_MAX, SURFACE_MAX); }
};
extern GsPixelLimits GS_COM_PIXELLIMITS;

// Colour of masked pixels; small-image value display flag (no setter: the
// defaults and the magnified view change it directly).
struct GsMaskPixels {
  int COLOUR = 0;
  bool SHOW_VALUES = false;
};
extern GsMaskPixels GS_COM_MASKPIXELS;

// The colour-scale bar as last drawn (page coordinates).
struct GsDrawnLut {
  bool DRAWN = false;
  GsRegion REGION;
  auto fields() { return std::tie(DRAWN, REGION.XMIN, REGION.YMIN, REGION.XMAX, REGION.YMAX); }
};
extern GsDrawnLut GS_DLUTPC;

extern GsRegion GS_INPUTREGION;      // prompts, value entry and forms
extern GsRegion GS_MENUREGION;       // fixed menu region
extern GsRegion GS_MESSAGEPOSITION;  // message box region

// Menu layout: the first 0 or 1, the others above 0.
struct GsMenuLayout {
  int A = 0, B = 0, C = 0, D = 0;
  auto fields() { return std::tie(A, B, C, D); }
};
extern GsMenuLayout GS_MENULAYOUT;

struct GsMenuStyle {
  int MENU_OUTLINE = 0, MENU_BACKGROUND = 0, BUTTON_OUTLINE = 0, BUTTON_FILL = 0,
      TITLE_COLOUR = 0, TITLE_FONT = 0, BUTTON_TEXT_COLOUR = 0, BUTTON_FONT = 0;
  auto fields() {
    return std::tie(MENU_OUTLINE, MENU_BACKGROUND, BUTTON_OUTLINE, BUTTON_FILL, TITLE_COLOUR,
                    TITLE_FONT, BUTTON_TEXT_COLOUR, BUTTON_FONT);
  }
};
extern GsMenuStyle GS_MENUSTYLE;

struct GsMessageStyle {
  int BOX_OUTLINE = 0, BOX_FILL = 0, TEXT_FILL = 0, FONT = 0, TEXT_COLOUR = 0;
  bool AUTOMATIC_SIZE = false;
  float HEIGHT = 0.0f, WIDTH = 0.0f, SPACING = 0.0f, LINE_SPACING = 0.0f;
  auto fields() {
    return std::tie(BOX_OUTLINE, BOX_FILL, TEXT_FILL, FONT, TEXT_COLOUR, AUTOMATIC_SIZE, HEIGHT,
                    WIDTH, SPACING, LINE_SPACING);
  }
};
extern GsMessageStyle GS_MESSAGESTYLE;

// Progress-bar region and a reserved value that must be 0.
struct GsProgress {
  GsRegion REGION;
  int RESERVED = 0;
  auto fields() {
    return std::tie(REGION.XMIN, REGION.YMIN, REGION.XMAX, REGION.YMAX, RESERVED);
  }
};
extern GsProgress GS_DB_PROGRESS;

// The 3-D view and the values derived from its angles (r rotation, e
// elevation): cos r, -sin r, cos e, sin e, cos e cos r, -cos e sin r,
// sin e cos r, -sin e sin r.
struct Gs3dView {
  float X_OFFSET = 0.0f, Y_OFFSET = 0.0f, Z_OFFSET = 0.0f;
  float ROTATION = 0.0f, ELEVATION = 0.0f;
  float DISTANCE = 0.0f;
  GsRegion WINDOW;  // projected window
  float HEIGHT_SCALE = 0.0f;
  std::array<float, 8> DERIVED{};
  auto fields() {
    return std::tie(X_OFFSET, Y_OFFSET, Z_OFFSET, ROTATION, ELEVATION, DISTANCE, WINDOW.XMIN,
                    WINDOW.YMIN, WINDOW.XMAX, WINDOW.YMAX, HEIGHT_SCALE);
  }
};
extern Gs3dView GS_DB_3DVIEW;

struct Gs3dStyle {
  bool LINES = false;
  int LINE_COLOUR = 0;
  float LINE_WIDTH = 0.0f;
  bool FILL = false, BANDS = false;
  int FILL_COLOUR = 0;
  bool LOWER_IMAGE = false, UPPER_IMAGE = false;
};
extern Gs3dStyle GS_DB_3DSTYLE;

struct Gs3dAxes {
  bool X = false, Y = false, Z = false;
  auto fields() { return std::tie(X, Y, Z); }
};
extern Gs3dAxes GS_DB_3DAXES;

extern bool GS_POSTSCRIPT;  // colour PostScript (false: grey)
extern bool GS_PSFILE;      // a PostScript file is open

// Colour table choice 0 to 11 (else 140017) and number of levels.
void GS_SET_LUTCHOICE(int choice, int levels, int& status);
void GS_INQ_LUTCHOICE(int& choice, int& levels, int& status);
// Choice 2 with as many levels as the device has image colour indices
// (the device graphics must be open).
void GS_DEF_LUTCHOICE(int& status);

// Mode outside 0 to 4 140017; mode 1 with MINIMUM above MAXIMUM 140013.
void GS_SET_IMAGESCALE(int mode, float minimum, float maximum, int& status);
void GS_INQ_IMAGESCALE(int& mode, float& minimum, float& maximum, int& status);
void GS_DEF_IMAGESCALE(int& status);

void GS_SET_LUT(bool draw_bar, int value, int& status);
void GS_INQ_LUT(bool& draw_bar, int& value, int& status);

// X min above X max 140013, then Y 140014 (equal accepted); a refusal also
// prints the fault and the four values on standard output.
void GS_SET_IDR(float xmin, float ymin, float xmax, float ymax, int& status);
void GS_INQ_IDR(float& xmin, float& ymin, float& xmax, float& ymax, int& status);
void GS_SET_IASPECT(bool keep_aspect, int& status);
void GS_INQ_IASPECT(bool& keep_aspect, int& status);

// Image maximum 1 to 4000, surface maximum 1 to 2000 (else 140017); the
// image maximum also becomes the device's PostScript resolution.
void GS_SET_PIXELLIMITS(int image_max, int surface_max, int& status);
void GS_INQ_PIXELLIMITS(int& image_max, int& surface_max, int& status);
void GS_DEF_PIXELLIMITS(int& status);

void GS_SET_MASKCOLOUR(int colour, int& status);
void GS_INQ_MASKCOLOUR(int& colour, int& status);
void GS_DEF_MASKCOLOUR(int& status);

// Limits checked (140013, 140014) only when DRAWN is true.
void GS_SET_DLUTPC(bool drawn, float xmin, float ymin, float xmax, float ymax, int& status);
void GS_INQ_DLUTPC(bool& drawn, float& xmin, float& ymin, float& xmax, float& ymax, int& status);

// Widget regions: X min not below X max 140013, then Y 140014.
void GS_SET_GUIREGION(float xmin, float ymin, float xmax, float ymax, int& status);
void GS_INQ_GUIREGION(float& xmin, float& ymin, float& xmax, float& ymax, int& status);
void GS_DEF_GUIREGION(int& status);
void GS_SET_MENUREGION(float xmin, float ymin, float xmax, float ymax, int& status);
void GS_INQ_MENUREGION(float& xmin, float& ymin, float& xmax, float& ymax, int& status);
void GS_DEF_MENUREGION(int& status);
void GS_SET_MESSAGE(float xmin, float ymin, float xmax, float ymax, int& status);
void GS_INQ_MESSAGE(float& xmin, float& ymin, float& xmax, float& ymax, int& status);
void GS_DEF_MESSAGE(int& status);

// D, C or B below 1, or A outside 0 to 1: 140017.
void GS_SET_MENULAYOUT(int a, int b, int c, int d, int& status);
void GS_INQ_MENULAYOUT(int& a, int& b, int& c, int& d, int& status);
void GS_DEF_MENULAYOUT(int& status);

void GS_INQ_MENUSTYLE(int& menu_outline, int& menu_background, int& button_outline,
                      int& button_fill, int& title_colour, int& title_font,
                      int& button_text_colour, int& button_font, int& status);
void GS_DEF_MENUSTYLE(int& status);
void GS_INQ_MESSAGESTYLE(int& box_outline, int& box_fill, int& text_fill, int& font,
                         int& text_colour, bool& automatic_size, float& height, float& width,
                         float& spacing, float& line_spacing, int& status);
void GS_DEF_MESSAGESTYLE(int& status);

// RESERVED not 0 140017, then X min not below X max 140013, then Y 140014.
void GS_SET_PROGRESS(float xmin, float ymin, float xmax, float ymax, int reserved, int& status);
void GS_INQ_PROGRESS(float& xmin, float& ymin, float& xmax, float& ymax, int& reserved,
                     int& status);

// The eleven values of the 3-D view (angles in radians); the setter
// recomputes the derived values, the inquirer returns the eleven only.
void GS_SET_3DVIEW(float x_offset, float y_offset, float z_offset, float rotation,
                   float elevation, float distance, float xmin, float ymin, float xmax,
                   float ymax, float height_scale, int& status);
void GS_INQ_3DVIEW(float& x_offset, float& y_offset, float& z_offset, float& rotation,
                   float& elevation, float& distance, float& xmin, float& ymin, float& xmax,
                   float& ymax, float& height_scale, int& status);
void GS_DEF_3DVIEW(int& status);

void GS_SET_3DSTYLE(bool lines, int line_colour, float line_width, bool fill, bool bands,
                    int fill_colour, int& status);
void GS_INQ_3DSTYLE(bool& lines, int& line_colour, float& line_width, bool& fill, bool& bands,
                    int& fill_colour, int& status);
void GS_SET_3DSIMAGE(bool lower, bool upper, int& status);
void GS_INQ_3DSIMAGE(bool& lower, bool& upper, int& status);
void GS_SET_3DAXES(bool x, bool y, bool z, int& status);
void GS_INQ_3DAXES(bool& x, bool& y, bool& z, int& status);

// Only the colour flag is stored; the inquirer returns the reserved values
// as 0.
void GS_SET_POSTSCRIPT(bool colour, int reserved_1, int reserved_2, int& status);
void GS_INQ_POSTSCRIPT(bool& colour, int& reserved_1, int& reserved_2, int& status);
void GS_DEF_POSTSCRIPT(int& status);
void GS_SET_PSFILE(bool open, int& status);
void GS_INQ_PSFILE(bool& open, int& status);
void GS_DEF_PSFILE(int& status);
