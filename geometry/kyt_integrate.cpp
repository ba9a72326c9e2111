// The one-dimensional integration command and its dialogue (see
// kyt_integrate.h).
#include "kyt_integrate.h"

#include <cmath>
#include <string>
#include <vector>

#include "gs.h"
#include "io.h"
#include "kyt_arrays.h"
#include "kyt_geometry.h"

namespace {

// The answers held for the run.
struct IntegrateAnswers {
  // Scan type 1 is the 2-theta scan.
  int scan_type = 1;
  float maximum_d = 20.0f;
  bool conserve = false;
  // Only a starting value: the form works out the bins and the outer limit afresh from the
  // geometry before it is shown.
  int num_bins = 1;
  float outer_limit = 0.0f;
};
// Shared by successive calls of KYT_INTEGRATE and handed to the form by reference, so what the
// form writes is held at once, even if the user then cancels.
IntegrateAnswers held;

}  // namespace

void kyt_integrate_new_run() { held = IntegrateAnswers{}; }

bool kyt_beam_centre_far_outside(int xstrelm, int ystrelm, int xendelm, int yendelm,
                                 float x_beam, float y_beam) {
  // Pixel coordinates: the region runs from XSTRELM - 1 to XENDELM.
  const auto far = [](float centre, int start, int end) {
    // Taken in double, so that the difference of two extreme integers cannot overflow.
    const double width = static_cast<double>(end) - start + 1;
    // For a region 1..1000 the width is 1000, and centres from -1000 to 2000 are accepted. The
    // finite test is needed because comparisons with a value that is not a number are false and
    // would let it through.
    return !std::isfinite(centre) || centre < start - 1 - width || centre > end + width;
  };
  return far(x_beam, xstrelm, xendelm) || far(y_beam, ystrelm, yendelm);
}

// The geometry form comes first because its answers decide the rest: the centre is checked as just
// entered, and the second form derives its proposed range and bins from the same values.
void KYT_INQ_INTEGRATE(int xmaxdat, int ymaxdat, int /*xnumdat*/, int /*ynumdat*/, int xstrelm,
                       int ystrelm, int xendelm, int yendelm, float& x_pixel_size,
                       float& y_pixel_size, float& sample_distance, float& wavelength,
                       float& x_beam, float& y_beam, float& tilt_rotation, float& tilt_angle,
                       float& outer_limit, int& scan_type, float& maximum_d,
                       bool& conserve_intensity, bool& correct_polarisation, float& polarisation,
                       bool& geometric_correction, float& maximum_angle, int& num_bins,
                       int& correction_type, float& /*bin_width*/, float& /*maximum_q*/,
                       int& status) {
  constexpr const char* kPos = "Subroutine KYT_INQ_INTEGRATE V0.6";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kKytBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kKytBase + 2, kPos);
  KYT_GUI_GEOMETRY(x_pixel_size, y_pixel_size, sample_distance, wavelength, x_beam, y_beam,
                   tilt_rotation, tilt_angle, status);
  if (status != kStatusGood) return;
  // Only a warning: the dialogue goes on to the integration form with the centre as entered.
  if (kyt_beam_centre_far_outside(xstrelm, ystrelm, xendelm, yendelm, x_beam, y_beam)) {
    IO_WRITE("WARNING: The beam centre (" + IO_RTOC(x_beam) + ", " + IO_RTOC(y_beam) +
                 ") lies far outside the image",
             status);
    const std::vector<std::string> lines = {"THE BEAM CENTRE LIES FAR OUTSIDE THE IMAGE:",
                                            "CHECK \"X-BEAM CENTRE\" AND \"Y-BEAM CENTRE\""};
    GS_FWARNING(2, 2, lines, status);
  }
  kyt_integrate_form(xmaxdat, xstrelm, ystrelm, xendelm, yendelm, x_pixel_size, y_pixel_size,
                     sample_distance, x_beam, y_beam, tilt_rotation, tilt_angle, outer_limit, scan_type, maximum_d,
                     conserve_intensity, correct_polarisation, polarisation, geometric_correction,
                     maximum_angle, num_bins, correction_type, status);
}

bool KYT_INTEGRATE(DataDescriptor& current, DataDescriptor& memory, float& sample_distance,
                   float& wavelength, bool& correct_polarisation, float& polarisation,
                   int& correction_type, float& x_beam, float& y_beam, float& tilt_rotation,
                   float& tilt_angle, int& status) {
  constexpr const char* kPos = "Subroutine KYT_INTEGRATE ";
  // Refused before any form is shown, so that the user does not fill in answers for a scan that
  // has nowhere to go.
  if (st_bad_entry(status, kPos) || kyt_integrate_refused(status, kPos)) return false;
  const KytComArrays& a = KYT_COM_ARRAYS;

  int retstat = 0;
  // The stored values are read over the held ones on each call, so a change made elsewhere under
  // these keys is taken up here.
  IO_INQ_IKEYVALUE("SCAN_TYPE", held.scan_type, retstat, status);
  IO_INQ_RKEYVALUE("MAXIMUM_D", held.maximum_d, retstat, status);
  // These need not outlive the call: the form sets the geometric flag from the correction type and
  // the angle from the region, and the last two are unused by the dialogue.
  bool geometric = false;
  float maximum_angle = 0.0f, bin_width = 0.0f, maximum_q = 0.0f;
  const DataExtent& e = current.extent;
  KYT_INQ_INTEGRATE(a.XMAXDAT, a.YMAXDAT, e.XNUMDAT, e.YNUMDAT, e.XSTRELM, e.YSTRELM, e.XENDELM,
                    e.YENDELM, current.X_PIXEL_SIZE, current.Y_PIXEL_SIZE, sample_distance,
                    wavelength, x_beam, y_beam, tilt_rotation, tilt_angle, held.outer_limit,
                    held.scan_type, held.maximum_d, held.conserve, correct_polarisation,
                    polarisation, geometric, maximum_angle, held.num_bins, correction_type,
                    bin_width, maximum_q, status);
  // The escape is a choice of the user and not a fault, so it is cleared and does not reach the
  // caller as an error; false tells that no scan was made.
  if (status == kStatusUserEscape) {
    // Nothing changes: the image is shown again.
    st_reset(status);
    GS_2DMIMAGE(kyt_mask_drawn(true, a.DATA, a.MASK), a.XMAXDAT, a.YMAXDAT, a.DATA, a.MASK, a.XAXIS,
                a.YAXIS, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, current.TITLE, current.XLABEL,
                current.YLABEL, current.ZLABEL, status);
    return false;
  }
  if (status != kStatusGood) return false;
  // Stored only once both forms were accepted, so a cancelled dialogue does not change the maximum
  // D-spacing kept under its key.
  IO_SET_IKEYVALUE("SCAN_TYPE", held.scan_type, retstat, status);
  IO_SET_RKEYVALUE("MAXIMUM_D", held.maximum_d, retstat, status);
  // The maximum angle is not passed on: the form has already turned it into the outer limit.
  return kyt_integrate_scan(current, memory, sample_distance, wavelength,
                            correct_polarisation, polarisation, correction_type, x_beam, y_beam,
                            tilt_rotation, tilt_angle, held.scan_type, held.maximum_d,
                            held.conserve, held.outer_limit, held.num_bins, status);
}
