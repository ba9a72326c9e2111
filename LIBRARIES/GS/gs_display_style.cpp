// Display, region and widget settings: the blocks, their setters,
// inquirers and defaults.
#include "gs_display_style.h"

#include <cmath>
#include <cstdio>

#include "internal/gs_setting.h"
#include "ov.h"

// Holds the global setting blocks and the routines that store, return and reset them. Setters hand
// gs_set a list of condition and code pairs, a lambda that ties the target fields, and the new
// values; inquirers hand gs_inq the same tie with the caller's variables, so field order must
// agree between the two. Default routines mostly assign constants inside a gs_def lambda. The
// blocks start with the values of their member initialisers, which often differ from the defaults,
// so a default routine or setter has to run first. A few routines do more: they ask or tell the
// device, print a fault, or recompute derived values.
GsLut GS_COM_LUT;
GsImageRegion GS_IDR;
GsPixelLimits GS_COM_PIXELLIMITS;
GsMaskPixels GS_COM_MASKPIXELS;
GsDrawnLut GS_DLUTPC;
GsRegion GS_INPUTREGION;
GsRegion GS_MENUREGION;
GsRegion GS_MESSAGEPOSITION;
GsMenuLayout GS_MENULAYOUT;
GsMenuStyle GS_MENUSTYLE;
GsMessageStyle GS_MESSAGESTYLE;
GsProgress GS_DB_PROGRESS;
Gs3dView GS_DB_3DVIEW;
Gs3dStyle GS_DB_3DSTYLE;
Gs3dAxes GS_DB_3DAXES;
bool GS_POSTSCRIPT = false;
bool GS_PSFILE = false;

// Widget regions must have extent.
#define GS_STRICT_REGION {{xmin >= xmax, 13}, {ymin >= ymax, 14}}

void GS_SET_LUTCHOICE(int choice, int levels, int& status) {
  // LEVELS is stored unchecked; the range test covers the choice alone.
  gs_set(GS_POSITION(GS_SET_LUTCHOICE), status, {{choice < 0 || choice > 11, 17}},
         [] { return std::tie(GS_COM_LUT.CHOICE, GS_COM_LUT.LEVELS); }, choice, levels);
}
void GS_INQ_LUTCHOICE(int& choice, int& levels, int& status) {
  gs_inq(GS_POSITION(GS_INQ_LUTCHOICE), status, {},
         [] { return std::tie(GS_COM_LUT.CHOICE, GS_COM_LUT.LEVELS); }, choice, levels);
}
void GS_DEF_LUTCHOICE(int& status) {
  constexpr const char* kPos = GS_POSITION(GS_DEF_LUTCHOICE);
  // Leaves before the device is asked when the caller already carries an error status.
  if (st_bad_entry(status, kPos)) return;
  int first = 0, last = 0;
  OV_INQ_IMAGERANGE(first, last, status);
  // Both ends of the index range count, hence the + 1: indices 16 to 143 would give 128 levels. A
  // failure of the range inquiry travels on in status, and the setter's entry rule then keeps the
  // block unchanged.
  GS_SET_LUTCHOICE(2, last - first + 1, status);
}

void GS_SET_IMAGESCALE(int mode, float minimum, float maximum, int& status) {
  // The limits are compared in user mode alone, and equal limits pass. Mode 2 with 5.0 and 1.0 is
  // accepted and both values are stored, although mode 1 would refuse them with code 13.
  gs_set(GS_POSITION(GS_SET_IMAGESCALE), status,
         {{mode < 0 || mode > 4, 17}, {mode == kGsScaleUser && minimum > maximum, 13}},
         [] { return std::tie(GS_COM_LUT.MODE, GS_COM_LUT.MINIMUM, GS_COM_LUT.MAXIMUM); }, mode,
         minimum, maximum);
}
void GS_INQ_IMAGESCALE(int& mode, float& minimum, float& maximum, int& status) {
  gs_inq(GS_POSITION(GS_INQ_IMAGESCALE), status, {},
         [] { return std::tie(GS_COM_LUT.MODE, GS_COM_LUT.MINIMUM, GS_COM_LUT.MAXIMUM); }, mode,
         minimum, maximum);
}
void GS_DEF_IMAGESCALE(int& status) {
  // Resets the scaling fields and leaves the table choice, levels and bar fields of the same block
  // as they were.
  gs_def(GS_POSITION(GS_DEF_IMAGESCALE), status, [] {
    GS_COM_LUT.MODE = kGsScaleAutomatic;
    GS_COM_LUT.MINIMUM = 0.0f;
    GS_COM_LUT.MAXIMUM = 1.0f;
  });
}

void GS_SET_LUT(bool draw_bar, int value, int& status) {
  gs_set(GS_POSITION(GS_SET_LUT), status, {},
         [] { return std::tie(GS_COM_LUT.DRAW_BAR, GS_COM_LUT.BAR_VALUE); }, draw_bar, value);
}
void GS_INQ_LUT(bool& draw_bar, int& value, int& status) {
  gs_inq(GS_POSITION(GS_INQ_LUT), status, {},
         [] { return std::tie(GS_COM_LUT.DRAW_BAR, GS_COM_LUT.BAR_VALUE); }, draw_bar, value);
}

void GS_SET_IDR(float xmin, float ymin, float xmax, float ymax, int& status) {
  constexpr const char* kPos = GS_POSITION(GS_SET_IDR);
  // The printout has to come before gs_set, because it depends on the status at entry: a call that
  // arrives with an error prints nothing. The condition repeats the two checks passed to gs_set
  // below, so change both together.
  if (status == kStatusGood && (xmin > xmax || ymin > ymax)) {
    auto& out = *IO_CONSOLE.out;
    out << "GS_SET_IDR: Bad image data region\n";
    const char* names[] = {"xminidr = ", "yminidr = ", "xmaxidr = ", "ymaxidr = "};
    const float values[] = {xmin, ymin, xmax, ymax};
    for (int i = 0; i < 4; ++i) {
      // Room enough for any float: the largest has 39 digits before the point, and with sign,
      // point and three decimals that makes 44 characters.
      char field[64];
      std::snprintf(field, sizeof field, "%10.3f", static_cast<double>(values[i]));
      out << names[i] << field << '\n';
    }
  }
  // Unlike the widget regions, a region of zero width or height is accepted here. When both axes
  // are reversed, the X code 13 is the one reported.
  gs_set(kPos, status, {{xmin > xmax, 13}, {ymin > ymax, 14}},
         [] { return GS_IDR.REGION.fields(); }, xmin, ymin, xmax, ymax);
}
void GS_INQ_IDR(float& xmin, float& ymin, float& xmax, float& ymax, int& status) {
  gs_inq(GS_POSITION(GS_INQ_IDR), status, {}, [] { return GS_IDR.REGION.fields(); }, xmin, ymin,
         xmax, ymax);
}
void GS_SET_IASPECT(bool keep_aspect, int& status) {
  // Ties the aspect flag alone, so the region in the same block keeps its values.
  gs_set(GS_POSITION(GS_SET_IASPECT), status, {}, [] { return std::tie(GS_IDR.KEEP_ASPECT); },
         keep_aspect);
}
void GS_INQ_IASPECT(bool& keep_aspect, int& status) {
  gs_inq(GS_POSITION(GS_INQ_IASPECT), status, {}, [] { return std::tie(GS_IDR.KEEP_ASPECT); },
         keep_aspect);
}

void GS_SET_PIXELLIMITS(int image_max, int surface_max, int& status) {
  // Four tests share one code, so the caller cannot tell from status which limit was out of range.
  // 4000 and 2000 themselves are accepted.
  const bool bad = surface_max > 2000 || image_max > 4000 || image_max < 1 || surface_max < 1;
  gs_set(GS_POSITION(GS_SET_PIXELLIMITS), status, {{bad, 17}},
         [] { return GS_COM_PIXELLIMITS.fields(); }, image_max, surface_max);
  // Runs after the store, so both limits are already in the block if the device call reports a
  // failure. A refused pair never reaches the device.
  if (status == kStatusGood) OV_SET_RESOLUTION(image_max, status);
}
void GS_INQ_PIXELLIMITS(int& image_max, int& surface_max, int& status) {
  gs_inq(GS_POSITION(GS_INQ_PIXELLIMITS), status, {}, [] { return GS_COM_PIXELLIMITS.fields(); },
         image_max, surface_max);
}
void GS_DEF_PIXELLIMITS(int& status) {
  // Writes the block directly and does not pass the 600 on to the device, as the setter would.
  gs_def(GS_POSITION(GS_DEF_PIXELLIMITS), status, [] { GS_COM_PIXELLIMITS = {600, 200}; });
}

void GS_SET_MASKCOLOUR(int colour, int& status) {
  gs_set(GS_POSITION(GS_SET_MASKCOLOUR), status, {},
         [] { return std::tie(GS_COM_MASKPIXELS.COLOUR); }, colour);
}
void GS_INQ_MASKCOLOUR(int& colour, int& status) {
  gs_inq(GS_POSITION(GS_INQ_MASKCOLOUR), status, {},
         [] { return std::tie(GS_COM_MASKPIXELS.COLOUR); }, colour);
}
void GS_DEF_MASKCOLOUR(int& status) {
  // Resets the colour and leaves SHOW_VALUES alone.
  gs_def(GS_POSITION(GS_DEF_MASKCOLOUR), status, [] { GS_COM_MASKPIXELS.COLOUR = 3; });
}

void GS_SET_DLUTPC(bool drawn, float xmin, float ymin, float xmax, float ymax, int& status) {
  // Each limit test is joined with the drawn flag, so a call with drawn false may carry any
  // limits, even reversed ones, and they are stored as given.
  gs_set(GS_POSITION(GS_SET_DLUTPC), status,
         {{drawn && xmin > xmax, 13}, {drawn && ymin > ymax, 14}},
         [] { return GS_DLUTPC.fields(); }, drawn, xmin, ymin, xmax, ymax);
}
void GS_INQ_DLUTPC(bool& drawn, float& xmin, float& ymin, float& xmax, float& ymax, int& status) {
  gs_inq(GS_POSITION(GS_INQ_DLUTPC), status, {}, [] { return GS_DLUTPC.fields(); }, drawn, xmin,
         ymin, xmax, ymax);
}

// Generates the setter, inquirer and default routine for one region block. GS_STRICT_REGION refers
// to xmin, ymin, xmax and ymax by name, so the setter's parameters must keep those names. The
// default is assigned without passing through the checks and must itself have extent.
#define GS_WIDGET_REGION(NAME, BLOCK, DEFAULT)                                               \
  void GS_SET_##NAME(float xmin, float ymin, float xmax, float ymax, int& status) {          \
    gs_set(GS_POSITION(GS_SET_##NAME), status, GS_STRICT_REGION,                              \
           [] { return BLOCK.fields(); }, xmin, ymin, xmax, ymax);                            \
  }                                                                                           \
  void GS_INQ_##NAME(float& xmin, float& ymin, float& xmax, float& ymax, int& status) {      \
    gs_inq(GS_POSITION(GS_INQ_##NAME), status, {}, [] { return BLOCK.fields(); }, xmin, ymin, \
           xmax, ymax);                                                                       \
  }                                                                                           \
  void GS_DEF_##NAME(int& status) {                                                          \
    gs_def(GS_POSITION(GS_DEF_##NAME), status, [] { BLOCK = DEFAULT; });                     \
  }
// The parentheses round each default are needed: the preprocessor does not treat braces as
// grouping, so the commas inside would otherwise split it into extra macro arguments.
GS_WIDGET_REGION(GUIREGION, GS_INPUTREGION, (GsRegion{0.0f, 0.0f, 0.7071f, 0.15f}))
GS_WIDGET_REGION(MENUREGION, GS_MENUREGION, (GsRegion{0.0f, 0.0f, 0.7071f, 0.15f}))
GS_WIDGET_REGION(MESSAGE, GS_MESSAGEPOSITION, (GsRegion{0.0f, 0.0f, 0.7071f, 1.0f}))

void GS_SET_MENULAYOUT(int a, int b, int c, int d, int& status) {
  // B, C and D have a lower bound of 1 and no upper bound; every violation gives the same code.
  gs_set(GS_POSITION(GS_SET_MENULAYOUT), status, {{d < 1 || c < 1 || b < 1 || a < 0 || a > 1, 17}},
         [] { return GS_MENULAYOUT.fields(); }, a, b, c, d);
}
void GS_INQ_MENULAYOUT(int& a, int& b, int& c, int& d, int& status) {
  gs_inq(GS_POSITION(GS_INQ_MENULAYOUT), status, {}, [] { return GS_MENULAYOUT.fields(); }, a, b,
         c, d);
}
void GS_DEF_MENULAYOUT(int& status) {
  // Satisfies the setter's rule, whereas the block's initial zeros for B, C and D would be refused
  // by it.
  gs_def(GS_POSITION(GS_DEF_MENULAYOUT), status, [] { GS_MENULAYOUT = {0, 1, 40, 20}; });
}

void GS_INQ_MENUSTYLE(int& menu_outline, int& menu_background, int& button_outline,
                      int& button_fill, int& title_colour, int& title_font,
                      int& button_text_colour, int& button_font, int& status) {
  // All eight values are int, so an argument out of step with fields() would still compile and
  // return the wrong setting.
  gs_inq(GS_POSITION(GS_INQ_MENUSTYLE), status, {}, [] { return GS_MENUSTYLE.fields(); },
         menu_outline, menu_background, button_outline, button_fill, title_colour, title_font,
         button_text_colour, button_font);
}
void GS_DEF_MENUSTYLE(int& status) {
  // Positional, in member order: menu outline 1 and background 5, button outline 1 and fill 6,
  // title colour 2 and font 1, button text colour 5 and font 1.
  gs_def(GS_POSITION(GS_DEF_MENUSTYLE), status,
         [] { GS_MENUSTYLE = {1, 5, 1, 6, 2, 1, 5, 1}; });
}
void GS_INQ_MESSAGESTYLE(int& box_outline, int& box_fill, int& text_fill, int& font,
                         int& text_colour, bool& automatic_size, float& height, float& width,
                         float& spacing, float& line_spacing, int& status) {
  gs_inq(GS_POSITION(GS_INQ_MESSAGESTYLE), status, {}, [] { return GS_MESSAGESTYLE.fields(); },
         box_outline, box_fill, text_fill, font, text_colour, automatic_size, height, width,
         spacing, line_spacing);
}
void GS_DEF_MESSAGESTYLE(int& status) {
  // Also positional: the five integers, the automatic size flag, then height, width, spacing and
  // line spacing. Inserting a member in the struct shifts the values after it.
  gs_def(GS_POSITION(GS_DEF_MESSAGESTYLE), status,
         [] { GS_MESSAGESTYLE = {2, 5, 2, 1, 1, true, 0.016667f, 1.0f, 0.0f, 1.8f}; });
}

void GS_SET_PROGRESS(float xmin, float ymin, float xmax, float ymax, int reserved, int& status) {
  // The reserved test stands first, so reserved 5 with xmin equal to xmax reports 17, not 13. That
  // is why the checks are written out instead of using GS_STRICT_REGION.
  gs_set(GS_POSITION(GS_SET_PROGRESS), status,
         {{reserved != 0, 17}, {xmin >= xmax, 13}, {ymin >= ymax, 14}},
         [] { return GS_DB_PROGRESS.fields(); }, xmin, ymin, xmax, ymax, reserved);
}
void GS_INQ_PROGRESS(float& xmin, float& ymin, float& xmax, float& ymax, int& reserved,
                     int& status) {
  gs_inq(GS_POSITION(GS_INQ_PROGRESS), status, {}, [] { return GS_DB_PROGRESS.fields(); }, xmin,
         ymin, xmax, ymax, reserved);
}

void GS_SET_3DVIEW(float x_offset, float y_offset, float z_offset, float rotation,
                   float elevation, float distance, float xmin, float ymin, float xmax,
                   float ymax, float height_scale, int& status) {
  // No value is checked: a window without extent or a zero distance is stored as given.
  gs_set(GS_POSITION(GS_SET_3DVIEW), status, {}, [] { return GS_DB_3DVIEW.fields(); }, x_offset,
         y_offset, z_offset, rotation, elevation, distance, xmin, ymin, xmax, ymax, height_scale);
  // After a refusal the old angles are still in the block, so the derived values must stay as they
  // are to match them.
  if (status != kStatusGood) return;
  const float cr = std::cos(rotation), sr = std::sin(rotation);
  const float ce = std::cos(elevation), se = std::sin(elevation);
  // The order is fixed by the description of DERIVED in the header. Rotation of a quarter turn
  // with elevation 0 gives, apart from rounding, 0, -1, 1, 0, 0, -1, 0, 0.
  GS_DB_3DVIEW.DERIVED = {cr, -sr, ce, se, ce * cr, -ce * sr, se * cr, -se * sr};
}
void GS_INQ_3DVIEW(float& x_offset, float& y_offset, float& z_offset, float& rotation,
                   float& elevation, float& distance, float& xmin, float& ymin, float& xmax,
                   float& ymax, float& height_scale, int& status) {
  gs_inq(GS_POSITION(GS_INQ_3DVIEW), status, {}, [] { return GS_DB_3DVIEW.fields(); }, x_offset,
         y_offset, z_offset, rotation, elevation, distance, xmin, ymin, xmax, ymax, height_scale);
}
void GS_DEF_3DVIEW(int& status) {
  gs_def(GS_POSITION(GS_DEF_3DVIEW), status, [] {
    // fields() returns a tuple of references, so assigning to it writes through to the eleven
    // members, in tie order: distance 10000, window -1 to 1 on both axes, height scale 1.
    GS_DB_3DVIEW.fields() =
        std::make_tuple(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 10000.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f);
    // The derived values for both angles 0, where cosines are 1 and sines 0. They are written by
    // hand, so a change of the default angles needs new numbers here.
    GS_DB_3DVIEW.DERIVED = {1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f};
  });
}

void GS_SET_3DSTYLE(bool lines, int line_colour, float line_width, bool fill, bool bands,
                    int fill_colour, int& status) {
  // Covers six fields of the block; the two image flags belong to GS_SET_3DSIMAGE and survive this
  // call.
  gs_set(GS_POSITION(GS_SET_3DSTYLE), status, {},
         [] {
           // The alias must be a reference: a local copy would leave the returned tie pointing at
           // a dead object.
           auto& s = GS_DB_3DSTYLE;
           return std::tie(s.LINES, s.LINE_COLOUR, s.LINE_WIDTH, s.FILL, s.BANDS, s.FILL_COLOUR);
         },
         lines, line_colour, line_width, fill, bands, fill_colour);
}
void GS_INQ_3DSTYLE(bool& lines, int& line_colour, float& line_width, bool& fill, bool& bands,
                    int& fill_colour, int& status) {
  gs_inq(GS_POSITION(GS_INQ_3DSTYLE), status, {},
         [] {
           // The same six fields in the same order as in the setter; change both lists together.
           auto& s = GS_DB_3DSTYLE;
           return std::tie(s.LINES, s.LINE_COLOUR, s.LINE_WIDTH, s.FILL, s.BANDS, s.FILL_COLOUR);
         },
         lines, line_colour, line_width, fill, bands, fill_colour);
}
void GS_SET_3DSIMAGE(bool lower, bool upper, int& status) {
  // Shares its block with GS_SET_3DSTYLE but ties the image flags alone, so the two setters can be
  // called in either order.
  gs_set(GS_POSITION(GS_SET_3DSIMAGE), status, {},
         [] { return std::tie(GS_DB_3DSTYLE.LOWER_IMAGE, GS_DB_3DSTYLE.UPPER_IMAGE); }, lower,
         upper);
}
void GS_INQ_3DSIMAGE(bool& lower, bool& upper, int& status) {
  gs_inq(GS_POSITION(GS_INQ_3DSIMAGE), status, {},
         [] { return std::tie(GS_DB_3DSTYLE.LOWER_IMAGE, GS_DB_3DSTYLE.UPPER_IMAGE); }, lower,
         upper);
}
void GS_SET_3DAXES(bool x, bool y, bool z, int& status) {
  gs_set(GS_POSITION(GS_SET_3DAXES), status, {}, [] { return GS_DB_3DAXES.fields(); }, x, y, z);
}
void GS_INQ_3DAXES(bool& x, bool& y, bool& z, int& status) {
  gs_inq(GS_POSITION(GS_INQ_3DAXES), status, {}, [] { return GS_DB_3DAXES.fields(); }, x, y, z);
}

void GS_SET_POSTSCRIPT(bool colour, int /*reserved_1*/, int /*reserved_2*/, int& status) {
  // The two reserved arguments are neither checked nor stored, so any value is accepted.
  gs_set(GS_POSITION(GS_SET_POSTSCRIPT), status, {}, [] { return std::tie(GS_POSTSCRIPT); },
         colour);
}
void GS_INQ_POSTSCRIPT(bool& colour, int& reserved_1, int& reserved_2, int& status) {
  gs_inq(GS_POSITION(GS_INQ_POSTSCRIPT), status, {}, [] { return std::tie(GS_POSTSCRIPT); },
         colour);
  // Written on success alone, so after an error the caller's two variables keep what they held.
  if (status == kStatusGood) reserved_1 = reserved_2 = 0;
}
void GS_DEF_POSTSCRIPT(int& status) {
  // The default is colour, while the flag starts as false until this or the setter has run.
  gs_def(GS_POSITION(GS_DEF_POSTSCRIPT), status, [] { GS_POSTSCRIPT = true; });
}
void GS_SET_PSFILE(bool open, int& status) {
  // Records the flag; opening or closing the file is not done here.
  gs_set(GS_POSITION(GS_SET_PSFILE), status, {}, [] { return std::tie(GS_PSFILE); }, open);
}
void GS_INQ_PSFILE(bool& open, int& status) {
  gs_inq(GS_POSITION(GS_INQ_PSFILE), status, {}, [] { return std::tie(GS_PSFILE); }, open);
}
void GS_DEF_PSFILE(int& status) {
  gs_def(GS_POSITION(GS_DEF_PSFILE), status, [] { GS_PSFILE = false; });
}
