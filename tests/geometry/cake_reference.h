// The straightforward per-pixel loop of the cake and scan re-binning: every
// pixel in turn adds its share to the bins it overlaps, the geometry in
// single precision as the system computes it and the sums in double
// precision, then the bins are normalised.  Each pixel's ray is formed as a
// vector from the sample: its obliquity to the detector's normal gives the
// geometric correction of the pixel, its azimuth about the beam the
// polarisation factor.  The reference
// that KYT_CAL2_CAKE must agree with (used by the tests and timed beside it
// in the benchmark).  Arguments as KYT_CAL2_CAKE, unchecked; OUT and WORK
// have first dimensions XMAXOUT and XMAXWORK.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

inline void reference_cal2_cake(int xmaxdat, int /*ymaxdat*/, int xs, int ys, int xe, int ye,
                                const float* data, const std::uint8_t* mask, bool conserve,
                                int scan, float max_d, float xps, float yps, float distance,
                                float wavelength, float xbeam, float ybeam, float start, float end,
                                float inner, float outer, float rotation, float tilt,
                                int num_radial, int num_azimuthal, bool polarise, float p,
                                int correction, int xmaxout, int xmaxwork, float& azimuth_width,
                                float& radial_width, float& start_value, float* work_array,
                                float* out_array) {
  std::vector<double> sums(static_cast<std::size_t>(num_radial) * num_azimuthal, 0.0);
  std::vector<double> fractions(sums.size(), 0.0);
  auto out = [&](int k, int j) -> double& {
    return sums[static_cast<std::size_t>(j - 1) * num_radial + (k - 1)];
  };
  auto work = [&](int k, int j) -> double& {
    return fractions[static_cast<std::size_t>(j - 1) * num_radial + (k - 1)];
  };
  const float nr = static_cast<float>(num_radial);
  const float tti = std::atan2(inner, distance), tto = std::atan2(outer, distance);
  const float d2t = (tto - tti) / nr;
  const float kq = 12.56637f / (wavelength * 1.0e9f), kd = wavelength * 1.0e10f;
  float w = 0.0f, base = 0.0f, qs = 0.0f;
  if (scan == 0) {
    w = (outer - inner) / nr;
    base = inner;
  } else if (scan == 1) {
    w = d2t;
    base = tti;
  } else if (scan == 2) {
    qs = kq * std::sin(tti / 2.0f);
    w = (kq * std::sin(tto / 2.0f) - qs) / nr;
    base = qs;
  } else {
    base = kd / (2.0f * std::sin(tto / 2.0f));
    w = (std::min(kd / (2.0f * std::sin(tti / 2.0f)), max_d) - base) / nr;
  }
  const auto coordinate = [&](float radius) {
    const float tt = std::atan2(radius, distance);
    if (scan == 1) return tt;
    if (scan == 2) return kq * std::sin(tt / 2.0f);
    return kd / (2.0f * std::sin(tt / 2.0f));
  };
  const float a = (end - start) / static_cast<float>(num_azimuthal);
  radial_width = w;
  azimuth_width = a;
  start_value = scan >= 2 ? base : tti;
  const float rad = std::sqrt(0.3183099f) * (xps + yps) / 2.0f;
  const float cm = std::cos(-rotation), sm = std::sin(-rotation);
  const float ct = std::cos(tilt), c2t = ct * ct, st = std::sin(tilt);
  const auto bin = [](float v) { return v <= -1.0f ? 0 : static_cast<int>(v) + 1; };
  const auto share = [](int k, int first, int last, float lo, float hi, float width) {
    const float f = k == first
                        ? (static_cast<float>(k) - lo) / width
                        : (k == last ? (hi - static_cast<float>(k - 1)) / width : 1.0f / width);
    return std::min(f, 1.0f);
  };
  for (int y = ys; y <= ye; ++y)
    for (int x = xs; x <= xe; ++x) {
      const std::size_t i = static_cast<std::size_t>(y - 1) * xmaxdat + (x - 1);
      if (mask[i] & 1u) continue;
      const float dx = ((static_cast<float>(x) - 0.5f) - xbeam) * xps;
      const float dy = ((static_cast<float>(y) - 0.5f) - ybeam) * yps;
      const float xr = dx * cm - dy * sm, yr = dx * sm + dy * cm;
      const float den = distance + xr * st;
      if (!(den > 0.0f)) continue;
      const float R = distance * std::sqrt((yr * yr + xr * xr * c2t) / (den * den));
      if (!(R >= inner && R <= outer)) continue;
      float lo, hi, width;
      if (scan == 0) {
        lo = (R - rad - inner) / w;
        hi = (R + rad - inner) / w;
        width = 2.0f * rad / w;
      } else if (scan == 3) {
        lo = (coordinate(R + rad) - base) / w;
        hi = (coordinate(R - rad) - base) / w;
        width = hi - lo;
      } else {
        lo = (coordinate(R - rad) - base) / w;
        hi = (coordinate(R + rad) - base) / w;
        width = hi - lo;
      }
      float rel = 0.0f;
      if (!(std::fabs(dx) < 1.0e-8f && std::fabs(dy) < 1.0e-8f)) {
        rel = std::atan2(dy, dx) - start;
        if (rel < 0.0f) rel += 6.283185f;
      }
      // A span of a whole turn or more (or a hair short of one) has no ends.
      const bool whole_turn = end - start >= 6.283185f - 1.0e-5f;
      if (rel > end - start && !whole_turn) continue;
      const float alo = (rel - rad / R) / a, ahi = (rel + rad / R) / a, awidth = ahi - alo;
      // The ray from the sample: (xr cos t, yr, D + xr sin t) in the tilt's
      // frame, turned back to the detector's X and Y; the detector's normal
      // is (-sin t, 0, cos t) in that frame.
      const double rx = static_cast<double>(xr) * ct, ry = yr, rz = den;
      const double lab_x = rx * cm + ry * sm, lab_y = -rx * sm + ry * cm;
      const double length = std::sqrt(rx * rx + ry * ry + rz * rz);
      const double cos_normal = (-rx * st + rz * ct) / length;
      double value = data[i];
      if (polarise) {
        const double ray_azimuth = std::atan2(lab_y, lab_x);
        const float cc = distance * distance / (R * R + distance * distance);
        value /= 0.5f * ((1.0f + cc) - p * static_cast<float>(std::cos(2.0 * ray_azimuth)) *
                                           (1.0f - cc));
      }
      if (correction == 1 && (scan == 1 || scan == 2) && !conserve)
        value /= cos_normal * cos_normal * cos_normal;
      if (!(hi < 2147483648.0f && ahi < 2147483648.0f)) continue;
      const int k1 = bin(lo), k2 = bin(hi), j1 = bin(alo), j2 = bin(ahi);
      const auto add = [&](int j, float fa) {
        for (int k = std::max(k1, 1); k <= std::min(k2, num_radial); ++k) {
          const float f = share(k, k1, k2, lo, hi, width) * fa;
          out(k, j) += value * f;
          work(k, j) += f;
        }
      };
      if (!whole_turn) {
        for (int j = std::max(j1, 1); j <= std::min(j2, num_azimuthal); ++j)
          add(j, share(j, j1, j2, alo, ahi, awidth));
        continue;
      }
      // On a whole turn of PERIOD bins the extent is cut at the turn's ends,
      // a part beyond one end going to the bins at the other.
      const float period = std::min(end - start, 6.283185f) / a, last = static_cast<float>(num_azimuthal);
      const float pieces[3][2] = {{alo, ahi},
                                  {alo + period, std::min(ahi, 0.0f) + period},
                                  {std::max(alo, last) - period, ahi - period}};
      for (int p = 0; p < 3; ++p) {
        if (p == 1 && !(alo < 0.0f)) continue;
        if (p == 2 && !(ahi > last)) continue;
        const float from = std::max(pieces[p][0], 0.0f), to = std::min(pieces[p][1], last);
        for (int j = 1; j <= num_azimuthal; ++j) {
          const float part = std::min(to, static_cast<float>(j)) - std::max(from, static_cast<float>(j - 1));
          if (part > 0.0f) add(j, std::min(part / awidth, 1.0f));
        }
      }
    }
  for (int j = 1; j <= num_azimuthal; ++j)
    for (int k = 1; k <= num_radial; ++k) {
      work_array[static_cast<std::size_t>(j - 1) * xmaxwork + (k - 1)] =
          static_cast<float>(work(k, j));
      if (conserve) {
        out_array[static_cast<std::size_t>(j - 1) * xmaxout + (k - 1)] =
            static_cast<float>(out(k, j));
        continue;
      }
      out(k, j) = work(k, j) > 0.01 ? out(k, j) / work(k, j) : 0.0;
      out_array[static_cast<std::size_t>(j - 1) * xmaxout + (k - 1)] =
          static_cast<float>(out(k, j));
    }
}
