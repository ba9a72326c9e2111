// The click read-out of the graphical menus.

#include "kyt_click.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "gs.h"
#include "internal/kyt_display_input.h"
#include "internal/kyt_pixel_geometry.h"
#include "io.h"
#include "kyt_geometry.h"
#include "kyt_zscale.h"
#include "ma.h"
#include "ov.h"

namespace {

// The geometry copy, refreshed from the internal database at each click.
KytClickGeometry click_geometry;

constexpr float kPiClick = 3.1415925f;

// What an axis holds, by its label: a scan unit from which a d-spacing
// follows directly, a radius or an azimuth (a cake's or a radius-azimuth
// image's axes), an axis that is no detector pixel (so no d-spacing can be
// formed from the geometry), or anything else (taken as detector pixels, as
// images are).
enum class AxisKind { kTwoTheta, kQ, kD, kRadius, kAzimuth, kNotDetector, kOther };

AxisKind axis_kind(std::string_view label) {
  std::string text = IO_UPPER(io_trim(label));
  struct Named {
    const char* label;
    AxisKind kind;
  };
  static constexpr Named kNamed[] = {
      {"2-THETA ANGLE (DEGREES)", AxisKind::kTwoTheta},
      {"TWO-THETA ANGLE (DEGREES)", AxisKind::kTwoTheta},
      {"2 THETA ANGLE (DEGREES)", AxisKind::kTwoTheta},
      {"Q (INVERSE NANOMETRES)", AxisKind::kQ},
      {"D-SPACING (ANGSTROMS)", AxisKind::kD},
      {"RADIAL DISTANCE (MM)", AxisKind::kRadius},
      {"AZIMUTH (DEGREES)", AxisKind::kAzimuth},
      {"SCAN NUMBER", AxisKind::kNotDetector},
  };
  for (const Named& n : kNamed)
    if (text == n.label) return n.kind;
  return AxisKind::kOther;
}

// Whether an axis of KIND is a scan axis from which a d-spacing follows
// directly (2-theta, Q or d).
bool scan_axis(AxisKind kind) {
  return kind == AxisKind::kTwoTheta || kind == AxisKind::kQ || kind == AxisKind::kD;
}

// The read-out line of an image axis: the clicked VALUE in the axis's own
// unit for an axis of a known quantity (the radial coordinate and the
// azimuth of a cake), else the element number ELEMENT after NAME (" X" or
// " Y").
std::string axis_line(std::string_view name, AxisKind kind, float value, int element) {
  switch (kind) {
    case AxisKind::kTwoTheta:
      return " 2-theta = " + IO_RTOC(value) + " degrees";
    case AxisKind::kQ:
      return " Q = " + IO_RTOC(value) + " nm-1";
    case AxisKind::kD:
      return " D-spacing = " + IO_RTOC(value) + " Angstroms";
    case AxisKind::kRadius:
      return " Radius = " + IO_RTOC(value) + " mm";
    case AxisKind::kAzimuth:
      return " Azimuth = " + IO_RTOC(value) + " degrees";
    default:
      return std::string(name) + " = " + IO_ITOC(element);
  }
}

// The d-spacing (metres) from the value V of an axis of KIND (2-theta in
// degrees, Q in inverse nanometres, d in Angstroms); false for an axis of
// another kind or a value that gives none.
bool d_from_axis(AxisKind kind, float v, float wavelength, float& d) {
  d = 0.0f;
  if (kind == AxisKind::kTwoTheta) {
    // No d-spacing at or below 2-theta 0 (a click left of the scan's start).
    const float s = std::sin(v * 0.5f * kPiClick / 180.0f);
    if (!(v > 0.0f) || !(s > 0.0f) || !(wavelength > 0.0f)) return false;
    d = wavelength / (2.0f * s);
  } else if (kind == AxisKind::kQ) {
    if (!(v > 0.0f)) return false;
    d = 2.0f * kPiClick / v * 1.0e-9f;
  } else if (kind == AxisKind::kD) {
    if (!(v > 0.0f)) return false;
    d = v * 1.0e-10f;
  } else {
    return false;
  }
  return std::isfinite(d);
}

std::string d_text(bool formed, float d_metres) {
  return formed ? "  d = " + IO_RTOC(d_metres * kKytMetresToAngstroms) : "  d = N.A.";
}

// Where the click information box goes, LINES in a box HEIGHT high: inside
// the picture's frame (the drawn graph page position PICTURE_LEFT to
// PICTURE_RIGHT, PICTURE_BOTTOM to PICTURE_TOP), at its top corner away
// from the click at page X_CLICK, Y_CLICK, as wide as its lines, so that it
// hides neither the title above the picture nor the numbers and the power
// of ten ("*10E4") of its axes; in a frame too narrow for that corner to
// leave the clicked point free, at its bottom corner away from the click.
// A frame too small for the box: the top left of the page, hanging from
// TOP, WIDTH wide.  Page coordinates; the box's left edge and top come
// back, its width in WIDTH.
std::pair<float, float> box_place(const std::vector<std::string>& lines, float top, float& width,
                                  float height, float x_click, float y_click, float picture_left,
                                  float picture_right, float picture_bottom, float picture_top,
                                  int& status) {
  const float widest = gs_passing_text_width(lines, status);
  constexpr float kMargin = 0.005f;
  const float inside = widest + 0.01f;
  if (status != kStatusGood || inside + 2.0f * kMargin > picture_right - picture_left ||
      height + 2.0f * kMargin > picture_top - picture_bottom)
    return {0.0f, top};
  width = inside;
  const bool click_right = x_click > 0.5f * (picture_left + picture_right);
  const float left = click_right ? picture_left + kMargin : picture_right - kMargin - width;
  const float box_top = picture_top - kMargin;
  const bool covers_click = x_click >= left && x_click <= left + width &&
                            y_click >= box_top - height && y_click <= box_top;
  return {left, covers_click ? picture_bottom + kMargin + height : box_top};
}

}  // namespace

int kyt_click_pixel(int maxdat, int start, int end, const float* axis, float value, int& status) {
  float pixel = 0.0f;
  MA_DC2PIXC(maxdat, end, axis, value, pixel, status);
  return std::clamp(static_cast<int>(pixel) + 1, std::max(1, start), end);
}

KytClickGeometry kyt_click_geometry(int& status) {
  KytClickGeometry g;
  bool defined = false;
  float detector_rotation = 0.0f;
  KYT_INQ_GEOMETRY(defined, g.x_beam_centre, g.y_beam_centre, g.sample_distance, g.wavelength,
                   g.tilt_rotation, g.tilt_angle, detector_rotation, status);
  return g;
}

bool kyt_d_spacing(float x, float y, float x_pixel_size, float y_pixel_size,
                   const KytClickGeometry& g, float& d_spacing) {
  d_spacing = 0.0f;
  if (!(g.sample_distance > 0.0f) || !(g.wavelength > 0.0f)) return false;
  const float dx = (x - g.x_beam_centre) * x_pixel_size;
  const float dy = (y - g.y_beam_centre) * y_pixel_size;
  const kyt_internal::TiltFrame tilt(g.sample_distance, g.tilt_rotation, g.tilt_angle);
  kyt_internal::PixelRay ray;
  if (!tilt.ray(dx, dy, ray)) return false;
  const float s = std::sin(ray.two_theta() * 0.5f);
  if (!(s > 0.0f)) return false;
  d_spacing = g.wavelength / (2.0f * s);
  return std::isfinite(d_spacing);
}

void KYT_CLICK(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
               const float* x_axis, const float* y_axis, const float* data,
               std::string_view title, std::string_view xlabel, std::string_view ylabel,
               std::string_view zlabel, float x, float y, float x_pixel_size, float y_pixel_size,
               bool& update_image, bool& update_menu, int& status) {
  constexpr const char* kPos = "Subroutine KYT_CLICK V0.7 ";
  if (st_bad_entry(status, kPos)) return;
  if (kyt_roi_refused(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, kPos, status)) return;
  update_image = update_menu = false;

  float mx = 0.0f, my = 0.0f, mx2 = 0.0f, top = 0.0f;
  GS_INQ_MESSAGE(mx, my, mx2, top, status);
  float wx1 = 0.0f, wy1 = 0.0f, wx2 = 0.0f, wy2 = 0.0f;
  GS_INQ_DDDR(wx1, wy1, wx2, wy2, status);
  float vx1 = 0.0f, vy1 = 0.0f, vx2 = 0.0f, vy2 = 0.0f;
  GS_INQ_DGPP(vx1, vy1, vx2, vy2, status);
  bool bar = false;
  float bx1 = 0.0f, by1 = 0.0f, bx2 = 0.0f, by2 = 0.0f;
  GS_INQ_DLUTPC(bar, bx1, by1, bx2, by2, status);
  const float x_pc = OV_WC2PC(true, x, status);
  const float y_pc = OV_WC2PC(false, y, status);
  if (status != kStatusGood) return;

  if (bar && x_pc >= bx1 && x_pc <= bx2 && y_pc >= by1 && y_pc <= by2) {
    KYT_GUI_ZSCALE(false, xmaxdat, ymaxdat, xendelm, yendelm, x_axis, y_axis, data, nullptr,
                   title, xlabel, ylabel, zlabel, xstrelm, ystrelm, xendelm, yendelm,
                   x_pixel_size, y_pixel_size, true, x_pc, y_pc, status);
    update_menu = true;
    return;
  }
  if (x < wx1 || x > wx2 || y < wy1 || y > wy2) return;

  OV_DATAWINDOW(0.0f, 0.0f, 1.0f, 1.0f, status);
  OV_VIEWPORT(0.0f, 0.0f, 1.0f, 1.0f, status);
  KytClickGeometry& g = click_geometry;
  g = kyt_click_geometry(status);

  // The box and its lines, one every 0.02 down from the box's top.
  const auto box = [&](float width, float height, const std::vector<std::string>& lines) {
    const auto [x, y] = box_place(lines, top, width, height, x_pc, y_pc, vx1, vx2, vy1, vy2, status);
    gs_draw_passing_box(lines, x, y, width, height, status);
  };
  if (xendelm > xstrelm && yendelm > ystrelm) {
    const int ix = kyt_click_pixel(xmaxdat, xstrelm, xendelm, x_axis, x, status);
    const int iy = kyt_click_pixel(ymaxdat, ystrelm, yendelm, y_axis, y, status);
    // The d-spacing from a scan axis (a cake, a series of scans), from
    // the geometry on detector pixels, and none on other axes.
    // A cake reads out its radial value in its own unit and the azimuth;
    // detector images and other axes the element numbers.
    const AxisKind x_kind = axis_kind(xlabel), y_kind = axis_kind(ylabel);
    std::vector<std::string> lines = {axis_line(" X", x_kind, x, ix),
                                      axis_line(" Y", y_kind, y, iy),
                                      "  I = " + IO_RTOC(data[ma_index(ix, iy, xmaxdat)])};
    float d = 0.0f;
    if (scan_axis(x_kind)) {
      const bool formed = d_from_axis(x_kind, x, g.wavelength, d);
      lines.push_back(d_text(formed, d));
    } else if (scan_axis(y_kind)) {
      const bool formed = d_from_axis(y_kind, y, g.wavelength, d);
      lines.push_back(d_text(formed, d));
    } else if (x_kind == AxisKind::kOther && y_kind == AxisKind::kOther) {
      const bool formed = kyt_d_spacing(x, y, x_pixel_size, y_pixel_size, g, d);
      lines.push_back(d_text(formed, d));
    }
    box(0.16f, 0.09f, lines);
  } else {
    bool x_linear = true, y_linear = true;
    GS_INQ_DATALOGLIN(x_linear, y_linear, status);
    const float xv = x_linear ? x : std::pow(10.0f, x);
    const float yv = y_linear ? y : std::pow(10.0f, y);
    std::vector<std::string> lines = {" X = " + IO_RTOC(xv), " Y = " + IO_RTOC(yv)};
    const AxisKind kind = axis_kind(xlabel);
    if (scan_axis(kind)) {
      float d = 0.0f;
      const bool formed = d_from_axis(kind, xv, g.wavelength, d);
      lines.push_back(d_text(formed, d));
    }
    box(0.14f, 0.07f, lines);
  }
  GS_UPDATE(status);
  OV_DATAWINDOW(wx1, wy1, wx2, wy2, status);
  OV_VIEWPORT(vx1, vy1, vx2, vy2, status);
}
