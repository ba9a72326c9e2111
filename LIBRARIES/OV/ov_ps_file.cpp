// The PostScript file: header, prologue, graphics state, transformation,
// page end, page clear and clip.
#include <algorithm>
#include <string>
#include <vector>

#include "internal/ov_ps_write.h"
#include "io.h"
#include "ov_postscript.h"
#include "ov_state.h"

// Writes the frame of a PostScript file: header, procedure definitions, starting attributes, page
// ends, clearing and clipping. OV_PS_OPEN must come first, since it sets the unit, format and area
// that the other routines read from the shared structures below. OV_PS_TRANSFORM writes nothing;
// it stores the scale and offset by which world coordinates are later turned into file units.
// Later operator lines are short because they call procedures defined in the prologue, so the
// order of their operands must match those definitions.
OvPsIo OV_PS_IO;
OvPsFormat OV_PS_FORMAT;
OvPsRegion OV_PS_REGION;
OvPsFunctions OV_PS_FUNCTIONS;

std::string ps_fraction(float value) {
  bool converted = false;
  std::string text;
  // The status is local, so the caller receives only the text.
  int status = kStatusGood;
  IO_VTOC(value, 5, 4, false, true, false, converted, text, status);
  return text;
}

namespace {

// The landscape page turned onto the paper.
std::string rotation_line() {
  const auto& r = OV_PS_REGION;
  // The shift comes before the turn because a later translate would run along the turned axes.
  // With the default area it is 2 * 180 + 5511 = 5871, and a landscape point x, y lands at 5871 -
  // y, x on the paper.
  return ps_field(2 * r.AREA_XMIN + r.AREA_WIDTH, 4) + " 0 translate 90 rotate";
}

// The header and prologue, colour or grey, for the area in OV_PS_REGION.
std::vector<std::string> prologue(bool colour, bool landscape) {
  // Default sizes are integer fractions of the long side. For 7871 units the line width is 7871 /
  // 1500 = 5, the marker size 52, the dash 78, the dot 10, the gap 31 and the first font size 131.
  const int s = OV_PS_REGION.SIZE;
  // This piece closes the brace opened by \"pl\", \"cl\", \"hl\" and \"vl\", so it must be the
  // last line of each. Colour and width are set at every stroke, from variables.
  const std::string stroke = colour ? "pl_w setlinewidth pl_r pl_g pl_b setrgbcolor l_type stroke} bind def"
                                    : "pl_w setlinewidth pl_g setgray l_type stroke} bind def";
  // The factor 0.707, about the sine of 45 degrees, makes the diagonal arms as long as the upright
  // ones: a marker size of 52 gives offsets of about 36.8. Star and cross share these lines.
  const std::string diagonals[] = {"x pm_s 0.707 mul sub y pm_s 0.707 mul sub moveto",
                                   "x pm_s 0.707 mul add y pm_s 0.707 mul add lineto",
                                   "x pm_s 0.707 mul sub y pm_s 0.707 mul add moveto",
                                   "x pm_s 0.707 mul add y pm_s 0.707 mul sub lineto"};
  // The line beginning with \"%!\" has to stay first, as it marks the file as PostScript. The
  // bounding box is in points and corresponds to the default area, 180 230 5690 8100, in tenths of
  // a point.
  std::vector<std::string> p = {
      "%!PS-Adobe-2.0",
      "%%BoundingBox: 18 23 569 810",
      "%%Creator: Produced by the \"Orvane\" system",
      "%%Title: \"Orvane\" V1.5 PostScript Output",
      " ",
      "% Definition of variables",
      (colour ? "/pl_r 0 def /pl_g 0 def /pl_b 0 def /pl_w " : "/pl_g 0 def /pl_w ") +
          ps_field(s / 1500, 4) + " def /pl_t 0 def",
      (colour ? "/pm_r 0 def /pm_g 0 def /pm_b 0 def /pm_t 5 def /pm_s "
              : "/pm_g 0 def /pm_t 5 def /pm_s ") +
          ps_field(s / 150, 4) + " def/pm_w " + ps_field(s / 1500, 4) + " def",
      "/setlinejoin 1 def /dash" + ps_field(s / 100, 4) + " def /dot " + ps_field(s / 750, 4) +
          " def /gap " + ps_field(s / 250, 4) + " def",
      colour ? "/fa_r 1 def /fa_g 1 def /fa_b 1 def" : "/fa_g 1 def",
      colour ? "/tx_r 0 def /tx_g 0 def /tx_b 0 def /tx_h 0 def /tx_v 0 def"
             : "/tx_g 0 def /tx_h 0 def /tx_v 0 def",
      "/tx_a 0 def /c_a 1 def /s_a 0 def",
      " ",
      "% Definition of functions"};
  // Operands come off the stack in reverse, so blue is taken first: \"0.1 0.2 0.3 pc\" stores red
  // 0.1, green 0.2, blue 0.3. The grey forms take a single number, so a colour line must be
  // written to suit the format of the file.
  if (colour) {
    p.insert(p.end(), {"/pc {  /pl_b exch def /pl_g exch def /pl_r exch def} def",
                       "/mc {  /pm_b exch def /pm_g exch def /pm_r exch def} def",
                       "/fc {  /fa_b exch def /fa_g exch def /fa_r exch def} def",
                       "/tc {  /tx_b exch def /tx_g exch def /tx_r exch def} def"});
  } else {
    p.insert(p.end(), {"/pc {/pl_g exch def} def", "/mc {/pm_g exch def} def",
                       "/fc {/fa_g exch def} def", "/tc {/tx_g exch def} def"});
  }
  // Path procedures take the point count from the top of the stack, move to the point below it and
  // draw lines to the rest, so exactly that many points must have been pushed. In \"tx\" the
  // alignment offsets x_a and y_a are turned by the text angle before they are subtracted: at 90
  // degrees the start moves by +y_a in x and by -x_a in y. The scale to tenths of a point follows
  // the definitions and precedes the first font, whose size is in those units.
  p.insert(p.end(),
           {"/pw { /pl_w exch def } def", "/pt { /pl_t exch def } def",
            "/mt { /pm_t exch def } def", "/ms { /pm_s exch def } def",
            "/mw { /pm_w exch def } def", "/ta {/tx_v exch def /tx_h exch def} def",
            "/td { /tx_a exch def /c_a tx_a cos def /s_a tx_a sin def} def",
            "/tf { /fi exch def /size exch def",
            "fi 1 eq {/Times-Roman findfont size scalefont setfont} if",
            "fi 2 eq {/Courier findfont size scalefont setfont} if", "} bind def",
            "/l_type {0 pl_t eq {[] 0 setdash} if", "1 pl_t eq {[] 0 setdash} if",
            "2 pl_t eq {[dash dash] dash 2 div setdash} if",
            "3 pl_t eq {[dot gap] 0 setdash} if",
            "4 pl_t eq {[dash gap dot gap] dash 2 div setdash} if} def",
            "/pl { /num exch def newpath moveto", "num 1 sub {lineto} repeat", stroke,
            "/cl { /num exch def newpath moveto", "num 1 sub {lineto} repeat closepath", stroke,
            "/hl { dup 3 -1 roll dup 3 -1 roll newpath moveto 3 -1 roll add exch lineto", stroke,
            "/vl { dup 3 -1 roll dup 3 -1 roll newpath moveto 3 1 roll add lineto", stroke,
            "/dt {newpath /y exch def /x exch def x 1 sub y moveto x 1 add y lineto",
            "stroke} bind def",
            "/plus {newpath /y exch def  /x exch def x pm_s sub y moveto x pm_s add y lineto",
            "x y pm_s sub moveto x y pm_s add lineto stroke} bind def",
            "/star {newpath /y exch def  /x exch def x pm_s sub y moveto x pm_s add y lineto",
            diagonals[0], diagonals[1], diagonals[2], diagonals[3],
            "x y pm_s sub moveto x y pm_s add lineto stroke} bind def",
            "/cir {newpath pm_s 0 360 arc stroke} def",
            "/cross {newpath /y exch def  /x exch def", diagonals[0], diagonals[1], diagonals[2],
            diagonals[3], "stroke} bind def",
            colour ? "/pm {/num exch def pm_r pm_g pm_b setrgbcolor [] 0 setdash"
                   : "/pm {/num exch def pm_g setgray [] 0 setdash",
            "pm_t 1 eq {10 setlinewidth 1 setlinecap num {dt} repeat} if",
            "pm_t 2 eq {pm_w setlinewidth 0 setlinecap num {plus} repeat} if",
            "pm_t 3 eq {pm_w setlinewidth 0 setlinecap num {star} repeat} if",
            "pm_t 4 eq {pm_w setlinewidth 0 setlinecap num {cir} repeat} if",
            "pm_t 5 eq {pm_w setlinewidth 0 setlinecap num {cross} repeat} if", "} bind def",
            "/fa { /num exch def newpath moveto", "num 1 sub {lineto} repeat closepath",
            colour ? "fa_r fa_g fa_b setrgbcolor fill} bind def" : "fa_g setgray fill} bind def",
            "/tx_box {gsave newpath 0 0 moveto true charpath flattenpath pathbbox",
            "grestore} def", "/tx {/tx_y exch def /tx_x exch def",
            "dup stringwidth pop /width exch def",
            colour ? "tx_r tx_g tx_b setrgbcolor" : "tx_g setgray",
            "0 tx_h eq { /x_a 0 def } if", "1 tx_h eq { /x_a 0 def } if",
            "2 tx_h eq { /x_a width 2 div def } if", "3 tx_h eq { /x_a width def } if",
            "0 tx_v eq { /y_a 0 def} if",
            "1 tx_v eq { (l) tx_box /y_a exch def pop pop pop} if",
            "2 tx_v eq { (X) tx_box /y_a exch def pop pop pop} if",
            "3 tx_v eq { (Xg) tx_box exch pop add 2 div /y_a exch def pop} if",
            "4 tx_v eq { /y_a 0 def} if",
            "5 tx_v eq { (g) tx_box pop pop -1 mul /y_a exch def pop} if",
            "6 tx_v eq { (X) tx_box exch pop add 2 div /y_a exch def pop} if",
            "/tx_x tx_x x_a c_a mul s_a y_a mul sub sub def",
            "/tx_y tx_y s_a x_a mul c_a y_a mul add sub def",
            "tx_x tx_y moveto gsave tx_a rotate show grestore} bind def",
            "/ca {/ymax exch def /xmax exch def /ymin exch def /xmin exch def",
            "newpath xmin ymin moveto xmax ymin lineto xmax ymax lineto xmin ymax lineto",
            colour ? "closepath 1 1 1 setrgbcolor fill} bind def"
                   : "closepath 1 setgray fill} bind def",
            "/cp {/ymax exch def /xmax exch def /ymin exch def /xmin exch def",
            "newpath xmin ymin moveto xmax ymin lineto xmax ymax lineto xmin ymax lineto",
            "closepath clip} def", "0.1 0.1 scale", ps_field(s / 60, 4) + " 1 tf"});
  // Added after the 0.1 scale, because its shift is given in tenths of a point.
  if (landscape) p.push_back(rotation_line());
  p.insert(p.end(), {"% End of prologue", " ", "% Define current graphics state"});
  return p;
}

// Red, green and blue of colour-table entry INDEX (held inside the table).
const std::array<float, 3>& entry(int index) {
  // A stored line colour can be -1; it is held at entry 0 here.
  return OV_DB_COLOURS.TABLE[static_cast<std::size_t>(std::clamp(index, 0, kOvColourEntries - 1))];
}

}  // namespace

void OV_PS_OPEN(int unit, int keep_region, int orientation, bool colour, int& status) {
  constexpr const char* kPos = "Subroutine OV_PS_OPEN V0.11";
  if (st_bad_entry(status, kPos)) return;
  // Unit, format and area are set before the first line is written, because the prologue and the
  // attribute routines depend on them.
  OV_PS_IO.UNIT = unit;
  OV_PS_FORMAT.ORIENTATION = orientation == 1 ? 1 : 0;
  OV_PS_FORMAT.COLOUR = colour;
  auto& r = OV_PS_REGION;
  // Otherwise the caller must have put the four edges into OV_PS_REGION; only the sizes below are
  // worked out again.
  if (keep_region == 0) {
    r.AREA_XMIN = 180;
    r.AREA_YMIN = 230;
    r.AREA_XMAX = 5690;
    r.AREA_YMAX = 8100;
  }
  // Both edges belong to the area, hence the 1: 5690 - 180 + 1 = 5511 and 8100 - 230 + 1 = 7871.
  // The longer side becomes the page unit.
  r.AREA_WIDTH = r.AREA_XMAX - r.AREA_XMIN + 1;
  r.AREA_HEIGHT = r.AREA_YMAX - r.AREA_YMIN + 1;
  r.SIZE = std::max(r.AREA_WIDTH, r.AREA_HEIGHT);
  // A new file does not yet hold the image procedures, so they have to be written again when
  // needed.
  OV_PS_FUNCTIONS.DEFINED = false;

  for (const auto& line : prologue(colour, OV_PS_FORMAT.ORIENTATION == 1)) {
    ps_line(line, status);
    if (status != kStatusGood) return;
  }

  // The graphics state: the core's current attributes.
  const auto& a = OV_DB_RASTERMODE;
  const auto& t = OV_DB_TEXTATTS;
  // The driver routines are called directly: the OV_ setters would return without writing, since
  // the values equal the stored ones. No test is needed between the calls, as each returns at once
  // on a bad status.
  OV_PS_LINESTYLE(a.LINE_STYLE, status);
  const auto& line = entry(a.LINE_COLOUR);
  OV_PS_LINECOLOUR(line[0], line[1], line[2], status);
  OV_PS_LINEWIDTH(a.LINE_WIDTH, status);
  const auto& fill = entry(a.FILL_COLOUR);
  OV_PS_FILLCOLOUR(fill[0], fill[1], fill[2], status);
  OV_PS_MARKERTYPE(a.MARKER_TYPE, status);
  const auto& marker = entry(a.MARKER_COLOUR);
  OV_PS_MARKERCOLOUR(marker[0], marker[1], marker[2], status);
  OV_PS_MARKERSCALE(a.MARKER_SCALE, status);
  OV_PS_MARKERWIDTH(a.MARKER_WIDTH, status);
  OV_PS_TEXTFONT(t.FONT, status);
  // A height never set (0) leaves the prologue's initial font.
  if (t.HEIGHT > 0.0f) OV_PS_TEXTHEIGHT(t.HEIGHT, status);
  const auto& text = entry(t.COLOUR);
  OV_PS_TEXTCOLOUR(text[0], text[1], text[2], status);
  OV_PS_TEXTALIGNMENT(t.HORIZONTAL, t.VERTICAL, status);
  OV_PS_TEXTANGLE(t.ANGLE, status);
  ps_line(" ", status);
}

void OV_PS_TRANSFORM(float wxmin, float wymin, float wxmax, float wymax, float vxmin,
                     float vymin, float vxmax, float vymax, int& status) {
  constexpr const char* kPos = "Function OV_PS_TRANSFORM V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  // Equal limits and NaN are refused too, which keeps the divisions below from dividing by zero.
  // On an error the former transformation stays.
  if (!(wxmin < wxmax) || !(vxmin < vxmax)) return st_set(status, kOvBase + 13, kPos);
  if (!(wymin < wymax) || !(vymin < vymax)) return st_set(status, kOvBase + 14, kPos);
  auto& r = OV_PS_REGION;
  const auto s = static_cast<float>(r.SIZE);
  // For a window 0 to 100, a viewport 0.1 to 0.9 and the default area, the scale is 0.8 * 7871 /
  // 100 = 62.968 and the offset 180 + 787.1 = 967.1. World 50 gives 3148.4, cut to 3148, and with
  // the offset 4115.
  r.X_SCALE = (vxmax - vxmin) * s / (wxmax - wxmin);
  r.X_OFFSET = static_cast<float>(r.AREA_XMIN) + vxmin * s - r.X_SCALE * wxmin;
  // The same page unit serves both axes, so equal viewport lengths are equal on paper.
  r.Y_SCALE = (vymax - vymin) * s / (wymax - wymin);
  r.Y_OFFSET = static_cast<float>(r.AREA_YMIN) + vymin * s - r.Y_SCALE * wymin;
}

void OV_PS_UPDATE(int& status) {
  constexpr const char* kPos = "Function OV_PS_UPDATE V0.2 ";
  if (st_bad_entry(status, kPos)) return;
  ps_line("showpage", status);
  // \"showpage\" resets the coordinate system, so the scale and, for landscape, the turn must be
  // written again in this order. It also ends any clipping. Colours and widths live on in the
  // prologue's variables.
  ps_line("0.1 0.1 scale", status);
  if (OV_PS_FORMAT.ORIENTATION == 1) ps_line(rotation_line(), status);
}

void OV_PS_CLEAR(int& status) {
  constexpr const char* kPos = "Function OV_PS_CLEAR V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  const auto& r = OV_PS_REGION;
  // The operands are xmin, ymin, xmax, ymax, the reverse of the order in which \"ca\" takes them
  // off the stack.
  ps_line(IO_ITOC(r.AREA_XMIN) + " " + IO_ITOC(r.AREA_YMIN) + " " + IO_ITOC(r.AREA_XMAX) + " " +
              IO_ITOC(r.AREA_YMAX) + " ca",
          status);
}

void OV_PS_CLIP(bool clip, float xmin, float ymin, float xmax, float ymax, int& status) {
  constexpr const char* kPos = "Function OV_PS_CLIP V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  // The limits are tested before CLIP is looked at, so a call that ends clipping must also pass a
  // proper rectangle.
  if (!(xmin < xmax)) return st_set(status, kOvBase + 13, kPos);
  if (!(ymin < ymax)) return st_set(status, kOvBase + 14, kPos);
  if (!clip) return ps_line("initclip", status);
  const auto& r = OV_PS_REGION;
  // With the scale 62.968 and offset 967.1, world 0 and 100 become 967 and 7263.
  const int x1 = ps_trunc(r.X_SCALE * xmin + r.X_OFFSET);
  const int y1 = ps_trunc(r.Y_SCALE * ymin + r.Y_OFFSET);
  const int x2 = ps_trunc(r.X_SCALE * xmax + r.X_OFFSET);
  const int y2 = ps_trunc(r.Y_SCALE * ymax + r.Y_OFFSET);
  // The PostScript clip operator can only narrow the present region, so a wider rectangle takes
  // effect only after \"initclip\" or a new page.
  ps_line(IO_ITOC(x1) + " " + IO_ITOC(y1) + " " + IO_ITOC(x2) + " " + IO_ITOC(y2) + " cp", status);
}
