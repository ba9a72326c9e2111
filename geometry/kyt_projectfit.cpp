// Beam centre along a strip from the mirror symmetry of its projection.

#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "gs.h"
#include "internal/kyt_support.h"
#include "io.h"
#include "kyt_beamcentre_fits.h"
#include "kyt_geometry.h"
#include "kyt_services.h"
#include "kyt_subsystem_calls.h"
#include "ma.h"

// Finds the beam centre on a strip of the image by reducing the strip to a one-dimensional profile
// and locating the point about which that profile mirrors itself. The strip's corners come from a
// service callback; the profile is then projected, smoothed, masked and fitted, in that order,
// since each stage reads the arrays the previous one filled. The fitted bin position is turned
// back into a pixel on the strip's centre line, then into data coordinates for the beam centre
// question. The beam centre arguments are assigned last, after the final status check, so an early
// return leaves them as they were.
void KYT_PROJECTFIT(bool mask_data, int xmaxdat, int ymaxdat, const float data[],
                    const std::uint8_t mask[], const float xaxis[], const float yaxis[],
                    int xstrelm, int ystrelm, int xendelm, int yendelm, std::string_view title,
                    std::string_view xlabel, std::string_view ylabel, std::string_view zlabel,
                    float x_pixel_size, float y_pixel_size, float& x_beam, float& y_beam,
                    int& status) {
  constexpr const char* kPos = "Subroutine KYT_PROJECTFIT V0.2 ";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat <= 0) return st_set(status, kKytBase + 1, kPos);
  if (ymaxdat <= 0) return st_set(status, kKytBase + 2, kPos);

  // Elements 0 and 3 are the two ends of the strip's first edge and elements 1 and 2 those of the
  // opposite edge; the midpoints taken near the end rely on this order.
  float xr[5] = {}, yr[5] = {};
  if (KYT_SERVICES.inp_projection == nullptr) return st_set(status, kKytServiceMissing, kPos);
  KYT_SERVICES.inp_projection(false, false, 0.0f, 0.0f, xmaxdat, ymaxdat, xstrelm, ystrelm,
                              xendelm, yendelm, xaxis, yaxis, data, mask, title, xlabel, ylabel,
                              zlabel, x_pixel_size, y_pixel_size, xr, yr, status);
  if (status != kStatusGood) return;

  // The work arrays hold XMAXDAT elements because the projection below is given XMAXDAT as its
  // limit on bins.
  const auto n_x = static_cast<std::size_t>(xmaxdat);
  std::vector<float> positions, raw, smoothed, work, bin_variances;
  std::vector<std::uint8_t> profile_mask;
  try {
    positions.assign(n_x, 0.0f);
    raw.assign(n_x, 0.0f);
    smoothed.assign(n_x, 0.0f);
    work.assign(n_x, 0.0f);
    bin_variances.assign(n_x, 0.0f);
    profile_mask.assign(n_x, 0);
  } catch (const std::bad_alloc&) {
    return st_set(status, kIoBase + kCodeNoMemory, kPos);
  }

  kyt_gs_fprompt({"CALCULATING PROJECTION (this may take a while)"}, status);
  GS_UPDATE(status);

  // One bin width has to serve a strip at any angle, so it is the mean of the two pixel sizes: 100
  // and 200 microns give bins of 150.
  const float bin = (x_pixel_size + y_pixel_size) * 0.5f;
  bool truncated = false;
  int num = 0;
  MA_PROJECTION(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, nullptr,
                x_pixel_size, y_pixel_size, xr, yr, 0.0f, false, bin, xmaxdat, truncated, num,
                positions.data(), raw.data(), bin_variances.data(), work.data(), status);
  // Swapping with an empty vector releases the storage at once, where clear() would keep the
  // capacity.
  std::vector<float>().swap(work);
  if (status != kStatusGood) return;
  if (num < 2) {
    // A strip without length has no profile to mirror: nothing changes.
    IO_WRITE("WARNING: The projection has less than two bins: the beam centre is unchanged",
             status);
    return;
  }

  MA_TOPHATCON(xmaxdat, 1, raw.data(), 1, 1, num, 1, 5, 1, false, xmaxdat, 1, smoothed.data(),
               status);
  if (status != kStatusGood) return;
  // The profile is handled as an image one row high, so the plotting and masking calls need a Y
  // axis with a single value, the centre of that row.
  const float one_axis[1] = {0.5f};
  GS_MPLOT(true, xmaxdat, 1, smoothed.data(), profile_mask.data(), positions.data(), one_axis, 1,
           1, num, 1, "Projection", "Pixels", ylabel, zlabel, status);

  // The user masks bins to ignore and may zoom; the range shown when the
  // mask menu is left is the range fitted.
  int first = 1, last = num, row_start = 1, row_end = 1;
  kyt_service_1dmask(true, xmaxdat, 1, num, 1, smoothed.data(), positions.data(), one_axis,
                     "MASK OUT POINTS TO IGNORE", "Pixels", ylabel, zlabel, x_pixel_size,
                     y_pixel_size, first, row_start, last, row_end, profile_mask.data(), status);
  if (status != kStatusGood) return;
  kyt_gs_fprompt({"OPTIMISING SYMMETRY POINT"}, status);
  GS_UPDATE(status);
  // The fit sees the smoothed values within the chosen range, and C comes back in bins, possibly
  // fractional.
  float c = 0.0f;
  KYT_LSQ1DSYMMETRY(xmaxdat, first, last, smoothed.data(), profile_mask.data(), c, status);
  if (status != kStatusGood) return;

  // Check plot: the symmetry line and the profile mirrored about it.
  GS_MPLOT(true, xmaxdat, 1, smoothed.data(), profile_mask.data(), positions.data(), one_axis,
           first, 1, last, 1, "Projection", "Pixels", ylabel, zlabel, status);
  float x_low = 0, y_low = 0, x_high = 0, y_high = 0;
  GS_INQ_DDDR(x_low, y_low, x_high, y_high, status);
  GS_LINESTYLE(4, 1.0f, 3, status);
  if (c >= x_low && c <= x_high) GS_LINE(c, y_low, c, y_high, status);
  // This call replaces the positions with their mirror images, so it must follow the plot above,
  // which needs the original ones. With C at 40.5, a point at 30.5 is marked at 50.5.
  KYT_SUBPROJECTFIT(xmaxdat, first, last, c, positions.data(), status);
  GS_MARKERSTYLE(1, 1.0f, 5, status);
  for (int i = first; i <= last; ++i) {
    const float px = positions[static_cast<std::size_t>(i - 1)];
    const float py = smoothed[static_cast<std::size_t>(i - 1)];
    // Mirrored points can land outside the plotted range when C is off centre, and those are left
    // out.
    if (px >= x_low && px <= x_high && py >= y_low && py <= y_high)
      GS_MARK(px, py, 1.0f, status);
  }
  GS_UPDATE(status);
  const std::vector<std::string> cont = {"CLICK TO CONTINUE"};
  GS_CONTINUE(1, 1, cont, status);
  if (status != kStatusGood) return;

  GS_MPLOT(kyt_mask_drawn(mask_data, data, mask), xmaxdat, ymaxdat, data, mask, xaxis, yaxis,
           xstrelm, ystrelm, xendelm, yendelm, title, xlabel, ylabel, zlabel, status);

  // Bin c lies c bin widths along the centre line from A, the midpoint of
  // the strip's first edge (the bins start at corner 1, level with A).
  const float ax = (xr[0] + xr[3]) * 0.5f, ay = (yr[0] + yr[3]) * 0.5f;
  const float bx = (xr[1] + xr[2]) * 0.5f, by = (yr[1] + yr[2]) * 0.5f;
  // The length is scaled by the pixel sizes to match the units of BIN. With both sizes 0.0001, a
  // centre line from (10, 20) to (110, 20) has length 0.01, so C = 40 gives a fraction of 0.4 and
  // the pixel (50, 20).
  const float length = std::hypot((bx - ax) * x_pixel_size, (by - ay) * y_pixel_size);
  const float fraction = length > 0.0f ? c * bin / length : 0.0f;
  const float xp = ax + (bx - ax) * fraction, yp = ay + (by - ay) * fraction;

  float xc = 0.0f, yc = 0.0f;
  MA_PC2DC(xmaxdat, xendelm, xaxis, xp, xc, status);
  MA_PC2DC(ymaxdat, yendelm, yaxis, yp, yc, status);
  KYT_INP_BEAMCENTRE(false, xc, yc, status);
  if (status != kStatusGood) return;
  x_beam = xc * x_pixel_size;
  y_beam = yc * y_pixel_size;
}
