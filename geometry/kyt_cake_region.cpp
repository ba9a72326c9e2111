// The cake region on the displayed image: its input by clicks, its outline
// and the cake menu's help (see kyt_cake_region.h).
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "gs.h"
#include "internal/kyt_support.h"
#include "internal/kyt_pixel_geometry.h"
#include "io.h"
#include "kyt_cake_region.h"
#include "kyt_subsystem_calls.h"
#include "ov.h"

using kyt_internal::kTwoPi;

namespace {

// Whether GEOMETRY reads a limit otherwise than as the radius in the
// detector plane: a sample distance and a tilt.  An untilted detector keeps
// the plane radius exactly, for clicks and drawing alike.
bool reads_tilt(const KytCakeGeometry& geometry) {
  return geometry.distance > 0.0f && geometry.tilt_angle != 0.0f;
}

// A cake region as drawn: pixel sizes, beam centre (data coordinates),
// azimuths (radians), limits (metres) and the geometry they are read in.
struct Outline {
  float x_pixel_size = 1.0f, y_pixel_size = 1.0f;
  float x_beam = 0.0f, y_beam = 0.0f;
  float start = 0.0f, end = 0.0f;
  float inner = 0.0f, outer = 0.0f;
  KytCakeGeometry geometry;

  bool tilted() const { return reads_tilt(geometry); }

  // How far from the beam centre (metres, in the detector plane) the cone
  // of the limit LIMIT meets the detector along AZIMUTH; negative where the
  // cone does not meet it on that side (it opens beyond the horizon).  With
  // u the azimuth from the tilt direction, the point at that distance rho
  // lies rho cos(u) sin(t) further from the sample and sqrt(sin^2 u +
  // cos^2 u cos^2 t) rho off the beam, which gives
  // rho = L D / (D sqrt(..) - L cos(u) sin(t)).
  float cut(float limit, float azimuth) const {
    if (!tilted()) return limit;
    const float d = geometry.distance;
    const float u = azimuth - geometry.tilt_rotation;
    const float c = std::cos(u), s = std::sin(u), ct = std::cos(geometry.tilt_angle);
    const float across = std::sqrt(s * s + c * c * ct * ct);
    const float denominator = d * across - limit * c * std::sin(geometry.tilt_angle);
    return denominator > 0.0f ? limit * d / denominator : -1.0f;
  }
  // The point (data coordinates) RHO metres from the beam centre along
  // AZIMUTH.
  void point(float rho, float azimuth, float& x, float& y) const {
    x = x_beam + rho / x_pixel_size * std::cos(azimuth);
    y = y_beam + rho / y_pixel_size * std::sin(azimuth);
  }
};
// The outline KYT_DRAW_CAKE drew last.
Outline last_drawn;

const std::array<std::string, 32> kHelp = {
    "      -----------------------------",
    "      Welcome to the KYTRO \"Cake\"",
    "                              Graphical Menu",
    "      -----------------------------",
    "",
    "(This help text is under development.)",
    "",
    "The \"CAKE\" menu allows you to interactively",
    "define an arbitrary data region, from a start",
    "azimuth to an end azimuth, and with an inner",
    "radius and an outer radial limit. This region",
    "can be integrated to one of a number of types",
    "of 1-D and 2-D scans and transformations.",
    "",
    "The following buttons are available:",
    "EXIT: Exit Menu",
    "?: This help on the menu choices",
    "HELP: Help text on this graphical menu",
    "BEAM CENTRE: Change beam centre",
    "INTEGRATE: Calculate \"polar\" radial/2-theta, azimuth transform",
    "END AZIMUTH: Change end azimuth",
    "EXCHANGE: Swap current data with the \"memory\"",
    "FULL: View image of full data",
    "INNER RADIUS: Change inner radius/2-theta angle",
    "OUTER RADIUS: Change outer radial/2-theta angle",
    "START AZIMUTH: Change starting azimuthal angle",
    "UN-ZOOM: Zoom out to see more of the data",
    "ZOOM IN: Graphical region definition",
    "Z-SCALING: Automatic or user control of intensity display range",
    "MASK: Mask or Un-mask data (masked pixels are not re-binned)",
    "ASPECT RATIO: Control automatic correct aspect ratio (or not)",
    "",};

// Region drawing is clipped to the data region of the picture shown.
void clip_to_picture(int& status) { kyt_gs_clip_to_data(true, status); }

// A region line stands out from the image under every colour table: drawn
// white, then dotted over in black, half of it light and half dark (the
// light dots show over dark data, the dark ones over light data).
template <class Draw>
void region_stroke(Draw draw, int& status) {
  GS_LINESTYLE(1, 1.0f, kGsWhite, status);
  draw();
  GS_LINESTYLE(3, 1.0f, kGsBlack, status);
  draw();
  GS_LINESTYLE(1, 1.0f, kGsBlack, status);
}

void region_line(float x1, float y1, float x2, float y2, int& status) {
  region_stroke([&] { GS_LINE(x1, y1, x2, y2, status); }, status);
}

bool has_end_line(float start, float end) { return std::fabs(end - kTwoPi - start) > 0.0001f; }

// Segments of an arc drawn.
constexpr int kArcSegments = 100;

// The arc of LIMIT from the start to the end azimuth: a circle's on an
// untilted detector, else its cone's cut with the detector, in pieces
// where the cut runs off beyond the horizon.
void draw_arc(const Outline& o, float limit, int& status) {
  if (!o.tilted()) {
    region_stroke(
        [&] {
          GS_ARCELLIPSE(o.x_beam, o.y_beam, limit / o.x_pixel_size, limit / o.y_pixel_size,
                        o.start, o.end, true, false, kArcSegments, status);
        },
        status);
    return;
  }
  std::vector<float> xs, ys;
  const auto flush = [&] {
    if (xs.size() > 1)
      region_stroke([&] { OV_POLYLINE(static_cast<int>(xs.size()), xs.data(), ys.data(), status); },
                    status);
    xs.clear();
    ys.clear();
  };
  for (int k = 0; k <= kArcSegments; ++k) {
    const float azimuth =
        o.start + (o.end - o.start) * static_cast<float>(k) / static_cast<float>(kArcSegments);
    const float rho = o.cut(limit, azimuth);
    if (!(rho >= 0.0f)) {
      flush();
      continue;
    }
    float x = 0.0f, y = 0.0f;
    o.point(rho, azimuth, x, y);
    xs.push_back(x);
    ys.push_back(y);
  }
  flush();
}

// The line along AZIMUTH from the inner limit's cut to the outer one's.
void draw_spoke(const Outline& o, float azimuth, int& status) {
  const float from = o.cut(o.inner, azimuth), to = o.cut(o.outer, azimuth);
  if (!(from >= 0.0f && to >= 0.0f)) return;
  float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
  o.point(from, azimuth, x1, y1);
  o.point(to, azimuth, x2, y2);
  region_line(x1, y1, x2, y2, status);
}

void draw_outline(const Outline& o, int& status) {
  draw_spoke(o, o.start, status);
  if (has_end_line(o.start, o.end)) draw_spoke(o, o.end, status);
  if (o.inner > 0.0f) draw_arc(o, o.inner, status);
  draw_arc(o, o.outer, status);
}

// One optional click (a click in the prompt box gives none): true with the
// point when there was one.
bool ask_point(std::string_view prompt, const std::vector<std::string>& info, bool optional,
               float& x, float& y, int& status) {
  std::array<float, 1> xs{}, ys{};
  int n = optional ? 0 : 1;
  GS_INP_FCOORDINATES(prompt, static_cast<int>(info.size()), info, false, 1, n, xs.data(),
                      ys.data(), status);
  if (status != kStatusGood || n < 1) return false;
  x = xs[0];
  y = ys[0];
  return true;
}

// A limit clicked: true with it, or false (with a warning) for a point
// beyond the horizon.
bool limit_of(float x, float y, const Outline& o, float& limit, int& status) {
  if (kyt_cake_limit(x, y, o.x_beam, o.y_beam, o.x_pixel_size, o.y_pixel_size, o.geometry,
                     limit))
    return true;
  kyt_cake_beyond_horizon(status);
  return false;
}

}  // namespace

bool kyt_cake_limit(float x, float y, float x_centre, float y_centre, float x_pixel_size,
                    float y_pixel_size, const KytCakeGeometry& geometry, float& limit) {
  const float dx = (x - x_centre) * x_pixel_size;
  const float dy = (y - y_centre) * y_pixel_size;
  if (!reads_tilt(geometry)) {
    limit = std::sqrt(dx * dx + dy * dy);
    return true;
  }
  const kyt_internal::TiltFrame frame(geometry.distance, geometry.tilt_rotation,
                                      geometry.tilt_angle);
  kyt_internal::PixelRay ray;
  if (!frame.ray(dx, dy, ray)) return false;
  limit = ray.radius;
  return true;
}

void kyt_cake_beyond_horizon(int& status) {
  const std::array<std::string, 1> warning = {
      "WARNING: The point lies at or beyond 90 degrees 2-theta"};
  GS_FWARNING(1, 1, warning, status);
}

std::span<const std::string> kyt_cake_menu_help() { return kHelp; }

void KYT_DRAW_CAKE(bool redraw_previous, float x_pixel_size, float y_pixel_size, float x_beam,
                   float y_beam, float start_azimuth, float end_azimuth, float inner_limit,
                   float outer_limit, const KytCakeGeometry& geometry, int& status) {
  if (st_bad_entry(status, "Subroutine KYT_DRAW_CAKE V0.3")) return;
  // The lines are opaque: drawing the previous outline again cannot take
  // it away; the caller draws the picture again for that.
  (void)redraw_previous;
  clip_to_picture(status);
  last_drawn = {x_pixel_size, y_pixel_size, x_beam,      y_beam,  start_azimuth,
                end_azimuth,  inner_limit,  outer_limit, geometry};
  GS_MARK(x_beam, y_beam, 4.0f, status);
  draw_outline(last_drawn, status);
  int status2 = kStatusGood;
  OV_CLIP(false, status2);
}

void KYT_CAKEHELP(bool gui, int& status) { kyt_show_help(gui, kHelp, status); }

void kyt_cake_clicks(float x_pixel_size, float y_pixel_size, float x_beam, float y_beam,
                     float& start_azimuth, float& end_azimuth, float& inner_limit,
                     float& outer_limit, const KytCakeGeometry& geometry, int& status) {
  constexpr const char* kPos = "Subroutine KYT_INP_CAKE V0.6";
  if (st_bad_entry(status, kPos)) return;
  Outline o;
  o.x_pixel_size = x_pixel_size;
  o.y_pixel_size = y_pixel_size;
  o.x_beam = x_beam;
  o.y_beam = y_beam;
  o.geometry = geometry;
  // The ends of the start and end lines: the clicked points, or a long
  // line along the X-axis for the start.
  float start_x = x_beam + 2000.0f, start_y = y_beam, end_x = 0.0f, end_y = 0.0f;

  OV_SET_RUBBERBAND(kGsWindowWorkstation, 1, x_beam, y_beam, status);
  float x = 0.0f, y = 0.0f;
  const bool start_clicked =
      ask_point("STARTING AZIMUTH (CLICK HERE FOR 0.0)",
                {"Click on a coordinate to define the starting",
                 "azimuth of the region to be transformed to",
                 "2-theta or other scans. If you click in the",
                 "message box (yellow, therefore active), then",
                 "the X-axis (azimuth 0.0) will be used as the", "start of the region."},
                true, x, y, status);
  if (status != kStatusGood) {
    int band_status = kStatusGood;
    OV_SET_RUBBERBAND(kGsWindowWorkstation, 0, 0.0f, 0.0f, band_status);
    return;
  }
  if (start_clicked) {
    start_x = x;
    start_y = y;
    start_azimuth = std::atan2(y - y_beam, x - x_beam);
  } else {
    start_azimuth = 0.0f;
  }
  clip_to_picture(status);
  region_line(x_beam, y_beam, start_x, start_y, status);
  OV_CLIP(false, status);

  OV_SET_RUBBERBAND(kGsWindowWorkstation, 1, x_beam, y_beam, status);
  const bool end_clicked =
      ask_point("END AZIMUTH (CLICK HERE FOR START + 360.0)",
                {"Click on a coordinate to define the end",
                 "azimuth of the region to be transformed to",
                 "2-theta or other scans. If you click in the",
                 "message box (yellow, therefore active), then",
                 "the complete 360.0 of data will be used."},
                true, x, y, status);
  int band_status = kStatusGood;
  OV_SET_RUBBERBAND(kGsWindowWorkstation, 0, 0.0f, 0.0f, band_status);
  if (status != kStatusGood) return;
  if (end_clicked) {
    end_x = x;
    end_y = y;
    end_azimuth = std::atan2(y - y_beam, x - x_beam);
    clip_to_picture(status);
    region_line(x_beam, y_beam, end_x, end_y, status);
    OV_CLIP(false, status);
  } else {
    end_azimuth = start_azimuth + kTwoPi;
  }
  o.start = start_azimuth;
  o.end = end_azimuth;

  for (;;) {
    const bool inner_clicked =
        ask_point("INNER LIMIT (CLICK HERE FOR BEAM CENTRE)",
                  {"Click on a coordinate to define the inner radius",
                   "of the \"CAKE\" region to be transformed. By clicking",
                   "in the prompt box (yellow therefore active) the beam",
                   "centre will be used and the output scans will be",
                   "defined starting from 0.0 angle or radius in the",
                   "2-theta / radial direction."},
                  true, x, y, status);
    if (status != kStatusGood) return;
    if (inner_clicked && !limit_of(x, y, o, inner_limit, status)) {
      if (status != kStatusGood) return;
      continue;
    }
    if (!inner_clicked) inner_limit = 0.0f;
    if (inner_clicked) {
      clip_to_picture(status);
      draw_arc(o, inner_limit, status);
      OV_CLIP(false, status);
    }
    // Exactly one click (only a macro can give none: it is asked again),
    // short of the horizon.
    for (;;) {
      if (ask_point("CLICK TO DEFINE OUTER LIMIT",
                    {"Click on coordinate to define outer limit",
                     "of \"cake\" region to be transformed."},
                    false, x, y, status) &&
          limit_of(x, y, o, outer_limit, status))
        break;
      if (status != kStatusGood) return;
    }
    clip_to_picture(status);
    draw_arc(o, outer_limit, status);
    OV_CLIP(false, status);
    if (status != kStatusGood) return;
    if (outer_limit > inner_limit) break;
    const std::array<std::string, 1> warning = {
        "WARNING: Outer radial limit is less than inner limit"};
    GS_FWARNING(1, 1, warning, status);
    if (status != kStatusGood) return;
  }
  o.inner = inner_limit;
  o.outer = outer_limit;

  clip_to_picture(status);
  region_line(x_beam, y_beam, start_x, start_y, status);
  if (has_end_line(start_azimuth, end_azimuth)) region_line(x_beam, y_beam, end_x, end_y, status);
  if (inner_limit > 0.0f) draw_arc(o, inner_limit, status);
  draw_arc(o, outer_limit, status);
  OV_CLIP(false, status);
  KYT_DRAW_CAKE(false, x_pixel_size, y_pixel_size, x_beam, y_beam, start_azimuth, end_azimuth,
                inner_limit, outer_limit, geometry, status);
}
