// Powder rings through the tilted-detector model (see kyt_powder_rings.h).
#include "kyt_powder_rings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "io.h"
#include "ma.h"
#include "internal/kyt_geometry_keys.h"
#include "internal/kyt_pixel_geometry.h"
#include "kyt_geometry.h"

namespace {

// The tilt frame of one image for the ring's conic: pixel centres turned by
// minus the tilt rotation, the detector tilted about the turned Y axis.
struct ConicFrame {
  double xc, yc, px, py, cos_phi, sin_phi, cos_tau, sin_tau, distance;
  ConicFrame(float x_beam, float y_beam, float x_size, float y_size, float rotation, float tilt,
            float d)
      : xc(x_beam), yc(y_beam), px(x_size), py(y_size), cos_phi(std::cos(double{rotation})),
        sin_phi(std::sin(double{rotation})), cos_tau(std::cos(double{tilt})),
        sin_tau(std::sin(double{tilt})), distance(d) {}
  // Offsets of pixel (i, j)'s centre from the beam centre (metres).
  double x_of(int i) const { return ((i - 0.5) - xc) * px; }
  double y_of(int j) const { return ((j - 0.5) - yc) * py; }
  // The offsets in the tilt frame.
  double turned_x(double x, double y) const { return x * cos_phi + y * sin_phi; }
  double turned_y(double x, double y) const { return y * cos_phi - x * sin_phi; }
};

}  // namespace

void KYT_ADDPOWDERRING(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                       int yendelm, float x_pixel_size, float y_pixel_size, float x_beam_centre,
                       float y_beam_centre, float sample_distance, float ring_two_theta,
                       float peak_intensity, float ring_sigma, float tilt_rotation,
                       float tilt_angle, float* data, int& status) {
  constexpr const char* kPos = "Subroutine KYT_ADDPOWDERRING V0.2 ";
  if (st_bad_entry(status, kPos)) return;
  if (ma_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos)) return;
  if (!(y_pixel_size > 0.0f) || !(ring_sigma > 0.0f) || !(x_pixel_size > 0.0f))
    return st_set(status, kMaBase + 21, kPos);
  const ConicFrame f(x_beam_centre, y_beam_centre, x_pixel_size, y_pixel_size, tilt_rotation,
                    tilt_angle, sample_distance);
  // The ring is the cone 2theta about the beam cut by the detector: with
  // T = tan^2(2theta) it is the conic
  //   x'^2 (cos^2 tau - T sin^2 tau) + y'^2 - 2 D T sin tau x' = R0^2,
  // R0 = D tan(2theta).  rho, the square root of the left side, equals R0 on
  // the ring (and the radius when untilted); |rho - R0| is the distance the
  // profile is taken over.
  const double t2 = std::tan(double{ring_two_theta});
  const double t = t2 * t2;
  const double d = sample_distance;
  const double r0 = d * t2;
  const double a = f.cos_tau * f.cos_tau - t * f.sin_tau * f.sin_tau;
  const double b = 2.0 * d * t * f.sin_tau;
  const double sigma = ring_sigma;
  for (int j = ystrelm; j <= yendelm; ++j) {
    const double y = f.y_of(j);
    for (int i = xstrelm; i <= xendelm; ++i) {
      const double x = f.x_of(i);
      const double xt = f.turned_x(x, y), yt = f.turned_y(x, y);
      // Behind the sample there is no forward ring (the squared cone
      // equation would draw the backward one there).
      if (d + xt * f.sin_tau <= 0.0) continue;
      // Where the left side is negative the pixel is inside the cone's
      // opening around the beam: nearest to a radius of 0, never the mirror
      // image of the ring that its magnitude would give.
      const double q = a * xt * xt - b * xt + yt * yt;
      const double rho = q > 0.0 ? std::sqrt(q) : 0.0;
      const double u = std::abs(rho - r0) / sigma;
      if (u > 5.0) continue;
      const float g = MA_GAUSSIAN(static_cast<float>(u), 1, status);
      if (status != ST_GOOD()) return;
      data[ma_index(i, j, xmaxdat)] += peak_intensity * g;
    }
  }
}

void kyt_simulate_rings(int num_points, const float* two_theta, const float* intensity,
                        const KytRingImage& image, int xmaxdat, int ymaxdat, float* mdata,
                        int& status) {
  constexpr const char* kPos = "Subroutine KYT_2THETATORINGS V0.3 ";
  if (st_bad_entry(status, kPos)) return;
  if (num_points < 1) return st_set(status, kMaBase + 21, kPos);
  if (image.x_start > image.x_end || image.y_start > image.y_end) return;
  if (ma_bad_region(xmaxdat, ymaxdat, image.x_start, image.y_start, image.x_end, image.y_end,
                    status, kPos))
    return;
  // Each pixel's ray in the kept geometry, tilt included.
  const kyt_internal::TiltFrame f(image.sample_distance, image.tilt_rotation, image.tilt_angle);
  constexpr double kDegrees = 180.0 / 3.14159265358979323846;
  const int rows = image.y_end - image.y_start + 1;
  const int last = num_points - 1;
  int lo = 0;  // the bracketing pair lo, lo + 1 of the last pixel
  int count = 0;
  for (int j = image.y_start; j <= image.y_end; ++j) {
    const float y = ((static_cast<float>(j) - 0.5f) - image.y_beam_centre) * image.y_pixel_size;
    for (int i = image.x_start; i <= image.x_end; ++i) {
      const float x = ((static_cast<float>(i) - 0.5f) - image.x_beam_centre) * image.x_pixel_size;
      kyt_internal::PixelRay ray;
      // Behind the sample's horizon a pixel sees no scattering.
      if (!f.ray(x, y, ray)) {
        mdata[ma_index(i, j, xmaxdat)] = 0.0f;
        continue;
      }
      const double deg = ray.two_theta() * kDegrees;
      double v = 0.0;
      if (deg < two_theta[0] || last == 0) {
        v = intensity[0];
      } else if (deg >= two_theta[last]) {
        v = intensity[last];
      } else {
        // Neighbouring pixels have close angles: step from the last pair.
        // Each loop only moves one way, so it ends whatever the axis.
        while (lo > 0 && deg < two_theta[lo]) --lo;
        while (lo < last - 1 && deg >= two_theta[lo + 1]) ++lo;
        const double x0 = two_theta[lo], x1 = two_theta[lo + 1];
        v = x1 > x0 ? ((x1 - deg) * intensity[lo] + (deg - x0) * intensity[lo + 1]) / (x1 - x0)
                    : intensity[lo];
      }
      // A flat detector records the share of its pixel's solid angle, cos^3
      // of the ray's angle to its normal, and the polarisation of the ray.
      v *= ray.flat_plate();
      if (image.polarisation) v *= ray.polarisation(image.polarisation_factor);
      mdata[ma_index(i, j, xmaxdat)] = static_cast<float>(v);
    }
    ++count;
    if (count % 500 == 0) {
      char line[80];
      std::snprintf(line, sizeof line, "INFO: Number of rows treated = %6d (%3d%%)", count,
                    count * 100 / rows);
      IO_WRITE(line, status);
    }
  }
}

void KYT_2THETATORINGS(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                       int yendelm, const std::string& title, const std::string& /*xlabel*/,
                       const std::string& /*ylabel*/, const std::string& /*zlabel*/,
                       const float* xaxis, const float* /*yaxis*/, const float* data,
                       float& sample_distance, bool& polarisation, float& polarisation_factor,
                       float& x_beam_centre, float& y_beam_centre, float& tilt_rotation,
                       float& tilt_angle, bool& memory_defined, std::string& mtitle,
                       std::string& mxlabel, std::string& mylabel, std::string& /*mzlabel*/,
                       int& mxnumdat, int& mynumdat, int& mxstrelm, int& mystrelm,
                       int& mxendelm, int& myendelm, float* mxaxis, float* myaxis,
                       float* mdata, float& mx_pixel_size, float& my_pixel_size, int& status) {
  constexpr const char* kPos = "Subroutine KYT_2THETATORINGS V0.3 ";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kKytBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kKytBase + 2, kPos);
  if (xendelm - xstrelm <= 1 || yendelm - ystrelm > 1) {
    IO_WRITE("WARNING: The 2-theta scan needs to be defined in the X-direction", status);
    IO_WRITE("         whereas the input data appears to be defined in the", status);
    IO_WRITE("         Y-direction. Maybe you need to use the \"TRANSPOSE\" command", status);
    IO_WRITE("         in the keyboard interface main menu.", status);
    return;
  }
  // The scan is the region's first row; it must lie in the arrays.
  if (xstrelm < 1 || xendelm > xmaxdat) return st_set(status, kKytBase + 5, kPos);
  if (ystrelm < 1 || ystrelm > ymaxdat) return st_set(status, kKytBase + 6, kPos);

  // The questions of the simulation's form, in its order and units; every
  // value is offered afresh.  A user escape leaves everything as it was.
  KytRingImage s;
  s.x_start = 1;
  s.y_start = 1;
  s.x_end = xmaxdat;
  s.y_end = ymaxdat;
  float x_microns = mx_pixel_size * kKytMetresToMicrons;
  float y_microns = my_pixel_size * kKytMetresToMicrons;
  bool polar = polarisation;
  float factor = polarisation_factor;
  float millimetres = sample_distance * kKytMetresToMillimetres;
  float xc = x_beam_centre, yc = y_beam_centre;
  float rotation = tilt_rotation * kKytRadiansToDegrees, tilt = tilt_angle * kKytRadiansToDegrees;
  auto ask_int = [&](int maximum, std::string_view prompt, const std::string& help, int& value) {
    IO_INPI(true, 1, maximum, true, prompt, 1, {help}, 1, {"Must be valid integer"}, value,
            status);
  };
  auto ask_real = [&](bool range, float minimum, float maximum, std::string_view prompt,
                      const std::string& help, float& value) {
    kyt_ask_real(false, range, minimum, maximum, prompt, {help}, "Must be valid real number",
                 value, status);
  };
  ask_int(xmaxdat, "X-PIXEL FOR START OF OUTPUT REGION",
          "Enter X-pixel number for start of output region", s.x_start);
  ask_int(ymaxdat, "Y-PIXEL FOR START OF OUTPUT REGION",
          "Enter Y-pixel number for start of output region", s.y_start);
  ask_int(xmaxdat, "X-PIXEL FOR END OF OUTPUT REGION",
          "Enter X-pixel number for end of output region", s.x_end);
  ask_int(ymaxdat, "Y-PIXEL FOR END OF OUTPUT REGION",
          "Enter Y-pixel number for end of output region", s.y_end);
  ask_real(true, 0.001f, 1000000.0f, "X-PIXEL SIZE (HORIZONTAL) IN MICRONS",
           "Enter size of pixel in the X-direction (horizontal) in microns", x_microns);
  ask_real(true, 0.001f, 1000000.0f, "Y-PIXEL SIZE (VERTICAL) IN MICRONS",
           "Enter size of pixel in the Y-direction (vertical) in microns", y_microns);
  IO_INPL(true, 0, 1, true, "APPLY POLARISATION EFFECT", 1,
          {"Enter \"YES\" to apply polarisation effect"}, 1, {"Enter YES or NO"}, polar, status);
  ask_real(true, -1.0f, 1.0f, "POLARISATION FACTOR",
           "Enter ratio of horizontal to vertical polarisation ((I_h - I_v) / (I_h", factor);
  ask_real(true, 0.1f, 10000.0f, "SAMPLE TO \"DETECTOR\" DISTANCE (MM)",
           "Enter sample to detector distance (mm)", millimetres);
  ask_real(false, 0.0f, 0.0f, "X-PIXEL COORDINATE OF DIRECT BEAM",
           "Enter X-pixel coordinate of centre of the direct beam", xc);
  ask_real(false, 0.0f, 0.0f, "Y-PIXEL COORDINATE OF DIRECT BEAM",
           "Enter Y-pixel coordinate of centre of the direct beam", yc);
  ask_real(true, -360.0f, 360.0f, "ROTATION ANGLE OF PLANE OF TILT (DEGREES)",
           "Enter rotation angle anti-clockwise from the X-axis of the plane of ti", rotation);
  ask_real(true, -90.0f, 90.0f, "TILT ANGLE OF DETECTOR (DEGREES)",
           "Enter angle of tilt of the detector  in the tilt plane (degrees)", tilt);
  if (status == kStatusUserEscape) {
    st_reset(status);
    return;
  }
  if (status != ST_GOOD()) return;

  // The answers go back to the caller.
  constexpr float kDegreesToRadians = 3.1415925f / 180.0f;
  mxstrelm = s.x_start;
  mystrelm = s.y_start;
  mxendelm = s.x_end;
  myendelm = s.y_end;
  mx_pixel_size = x_microns / kKytMetresToMicrons;
  my_pixel_size = y_microns / kKytMetresToMicrons;
  polarisation = polar;
  polarisation_factor = factor;
  sample_distance = millimetres / kKytMetresToMillimetres;
  x_beam_centre = xc;
  y_beam_centre = yc;
  tilt_rotation = rotation * kDegreesToRadians;
  tilt_angle = tilt * kDegreesToRadians;

  s.x_pixel_size = mx_pixel_size;
  s.y_pixel_size = my_pixel_size;
  s.sample_distance = sample_distance;
  s.x_beam_centre = xc;
  s.y_beam_centre = yc;
  s.tilt_rotation = tilt_rotation;
  s.tilt_angle = tilt_angle;
  s.polarisation = polar;
  s.polarisation_factor = factor;
  const int n = xendelm - xstrelm + 1;
  std::vector<float> angles(xaxis + (xstrelm - 1), xaxis + (xstrelm - 1) + n);
  std::vector<float> values(data + ma_index(xstrelm, ystrelm, xmaxdat),
                            data + ma_index(xstrelm, ystrelm, xmaxdat) + n);
  kyt_simulate_rings(n, angles.data(), values.data(), s, xmaxdat, ymaxdat, mdata, status);
  if (status != ST_GOOD()) return;

  mxnumdat = s.x_end;
  mynumdat = s.y_end;
  for (int k = 1; k <= s.x_end; ++k) mxaxis[k - 1] = static_cast<float>(k) - 0.5f;
  for (int k = 1; k <= s.y_end; ++k) myaxis[k - 1] = static_cast<float>(k) - 0.5f;
  mtitle = title;
  mxlabel = "X-direction";
  mylabel = "Y-direction";
  memory_defined = true;
}
