// The SAXS / GISAXS operations on the current data (see kyt_saxs.h).
#include "kyt_saxs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "gs.h"
#include "internal/kyt_support.h"
#include "io.h"
#include "kyt_arrays.h"
#include "kyt_geometry.h"
#include "kyt_gisaxs.h"
#include "kyt_integrate.h"
#include "kyt_services.h"
#include "kyt_subsystem_calls.h"
#include "ma.h"
#include "ov.h"

// Collects choices by mouse or form, then applies them to the image or scan. KYT_GUI_PROJECTION
// asks for the strip, the geometry, the scan type and the bins in that order, because the default
// bins depend on the answers before them, and leaves its scan in the memory arrays.
// KYT_SPHERICAL_MOD and KYT_1DTRANSFORMS check the region and the input, then change the caller's
// arrays in place through kyt_spherical_mod_apply and kyt_1d_transform, which check no bounds
// themselves. The globals here keep the projection and transform choices between calls, and a
// cancelled form does not alter them.
KytProjectionValues KYT_PROJECTION_VALUES;
Kyt1DTransform KYT_1DTRANSFORM_VALUES;

namespace {

// Serves only to turn radians into degrees, for the 2-theta bin size and the printed meridian
// angle; the azimuths themselves come from atan2 and never use it.
constexpr double kPrintPi = 3.1415925;

// The title ending and X label of each scan type.
struct ScanNames {
  const char* title;
  const char* xlabel;
  const char* bin_prompt;
  const char* bin_help;
};
// Indexed directly by SCAN_TYPE, so the order of the rows must stay radial, 2-theta, Q, D-spacing.
constexpr std::array<ScanNames, 4> kScanNames = {{
    {": Distance Projection", "Distance (mm)", "SIZE OF OUTPUT BINS (microns)", ""},
    {": 2-theta Projection", "2-Theta Angle (Degrees)", "SIZE OF OUTPUT BINS (degrees)",
     "Enter size of output pixels in degrees for a 2-theta scan"},
    {": Q-Space Projection", "Q (Inverse Nanometres)",
     "SIZE OF OUTPUT BINS (Inverse nanometres)",
     "Enter size of output pixels in inverse nanometres for a Q-space scan"},
    {": D-Spacings Projection", "D-spacing (Angstroms)", "SIZE OF OUTPUT BINS (Angstroms)",
     "Enter size of output pixels in Angstroms for a D-spacings scan"},
}};

bool valid_scan_type(int scan_type) { return scan_type >= 0 && scan_type <= 3; }

// The four keyed values from the keys (a missing key keeps the value).
void read_keys(KytProjectionValues& v, int& status) {
  // The return state of each lookup is overwritten by the next and not examined; only status
  // carries a fault out of here.
  int retstat = 0;
  IO_INQ_IKEYVALUE("SCAN_TYPE", v.SCAN_TYPE, retstat, status);
  IO_INQ_RKEYVALUE("MAXIMUM_D", v.MAXIMUM_D, retstat, status);
  IO_INQ_LKEYVALUE("SCAN_SUMMATION", v.SCAN_SUMMATION, retstat, status);
  IO_INQ_LKEYVALUE("GEOMETRICAL_CORRECTION", v.GEOMETRICAL_CORRECTION, retstat, status);
}

void store_keys(const KytProjectionValues& v, int& status) {
  int retstat = 0;
  IO_SET_IKEYVALUE("SCAN_TYPE", v.SCAN_TYPE, retstat, status);
  IO_SET_RKEYVALUE("MAXIMUM_D", v.MAXIMUM_D, retstat, status);
  IO_SET_LKEYVALUE("SCAN_SUMMATION", v.SCAN_SUMMATION, retstat, status);
  IO_SET_LKEYVALUE("GEOMETRICAL_CORRECTION", v.GEOMETRICAL_CORRECTION, retstat, status);
}

// The projection form; false after CANCEL (the user escape) or a fault.
bool projection_form(KytProjectionValues& v, int& status) {
  const std::vector<std::string> title = {"PROJECTION 1-D SCAN", "CONTROL FORM"};
  const std::vector<std::string> text = {"PROJECTION RE-BINNING CONTROL FORM", "",
                                         "(under development)"};
  // The form edits a copy, so a CANCEL leaves the kept values and the stored keys alone.
  KytProjectionValues answers = v;
  // A scan type the form cannot show starts from Q.
  if (!valid_scan_type(answers.SCAN_TYPE)) answers.SCAN_TYPE = 2;
  GsFormBuilder f(title, text);
  f.scan_type("SCAN TYPE", answers.SCAN_TYPE,
              "Select type of output 1-D scan: \"RADIAL\", \"2-THETA\", D, or \"Q-SPACE\"",
              "SCAN TYPE (D, RADIAL, 2-THETA, Q-SPACE)");
  f.logical("SUMMATION", answers.SCAN_SUMMATION,
            "\"YES\" to output summation (approx), of projected region, \"NO\" to norma",
            "OUTPUT SUMMATION (NO NORMALISATION)");
  f.logical("GEOM. CORR.", answers.GEOMETRICAL_CORRECTION,
            "\"YES\" to applied intensity correction to flat plate geometry",
            "CORRECT FOR GEOMETRICAL 1/Cos**3(o) EFFECT");
  f.real("MAX. D-SPACING", 1.0f, 10000.0f, answers.MAXIMUM_D,
         "Enter maximum of range for calculation of D-spacing scans (Angstroms)",
         "MAXIMUM FOR D-SPACINGS SCANS (ANGSTROMS)");
  if (!f.show(status)) return false;
  v = answers;
  // The kept values are already replaced at this point, so a fault while storing the keys makes
  // the form return false but does not bring the old values back.
  store_keys(v, status);
  return status == kStatusGood;
}

// The bin form; BIN_SIZE in the scan's unit (metres for radial, shown in
// microns).  False after CANCEL or a fault.
bool bin_form(int scan_type, int xmaxdat, float& bin_size, int& num_bins, int& status) {
  const std::vector<std::string> title = {"OUTPUT BIN SIZE", "CONTROL FORM"};
  const std::vector<std::string> text = {"OUTPUT BIN SIZE CONTROL FORM", "",
                                         "(under development)"};
  // There is no range check on this index: scan_type must be 0 to 3. The caller runs
  // projection_form first, which replaces a value outside that range by 2 before showing it.
  const ScanNames& names = kScanNames[static_cast<std::size_t>(scan_type)];
  // Only the radial size is rescaled, as it is held in metres: 1.0e-4 is shown as 100 microns and
  // divided by 1.0e6 again after O.K. The form's limits therefore apply to the shown unit.
  float shown = scan_type == 0 ? bin_size * 1.0e6f : bin_size;
  int bins = num_bins;
  GsFormBuilder f(title, text);
  f.real("BIN SIZE", 1.0e-5f, 10000.0f, shown, names.bin_help, names.bin_prompt);
  // The upper limit is the width of one row of the program arrays, since the scan is written to
  // row 1 of the memory. Size and number are taken as entered; changing one does not recompute the
  // other.
  f.integer("NO. BINS", 2, xmaxdat, bins, "Enter number of binsin output scan",
            "NUMBER OF OUTPUT SCAN BINS");
  if (!f.show(status)) return false;
  bin_size = scan_type == 0 ? shown / 1.0e6f : shown;
  num_bins = bins;
  return true;
}

}  // namespace

// Each axis is scaled by its own pixel size before the length is taken, so oblique lines are right
// for pixels that are not square. A mean pixel size of zero or less gives n = 0 and so 2 bins, if
// maxout allows.
int kyt_projection_bins(float x1, float y1, float x2, float y2, float x_pixel_size,
                        float y_pixel_size, int maxout) {
  const double dx = (static_cast<double>(x2) - x1) * x_pixel_size;
  const double dy = (static_cast<double>(y2) - y1) * y_pixel_size;
  const double length = std::sqrt(dx * dx + dy * dy);
  const double p = (static_cast<double>(x_pixel_size) + y_pixel_size) / 2.0;
  const int n = p > 0.0 ? kyt_trunc(length / p) : 0;
  // n + 1 rounded up to an even number, without passing the int range.
  const int bins = n >= maxout ? maxout : 2 * ((n + 2) / 2);
  return std::min(bins, maxout);
}

float kyt_projection_bin_size(int scan_type, float p, float distance, float wavelength,
                              float maximum_d, int num_bins) {
  // The angle one mean pixel subtends at the sample, taken as 2-theta. For p = 1.0e-4 m at 1 m it
  // is 1.0e-4 rad, or about 0.00573 degrees for scan type 1.
  const double angle = std::atan2(static_cast<double>(p), static_cast<double>(distance));
  switch (scan_type) {
    case 0: return p;
    case 1: return static_cast<float>(angle * 180.0 / kPrintPi);
    case 2:
      // This is 4 pi / wavelength * sin(theta), with the wavelength turned from metres into
      // nanometres and theta half the angle. At 1.0e-10 m and an angle of 1.0e-4 rad it gives
      // 125.6637 * 5.0e-5, about 0.00628 inverse nanometres.
      return static_cast<float>(12.56637 / (static_cast<double>(wavelength) * 1.0e9) *
                                std::sin(angle / 2.0));
    // The range from 0 to maximum_d is shared equally among the bins: 50 Angstroms over 500 bins
    // gives 0.1. Any scan type other than 0 to 2 lands here, and the test avoids a division by
    // zero.
    default: return num_bins > 0 ? maximum_d / static_cast<float>(num_bins) : maximum_d;
  }
}

bool KYT_GUI_PROJECTION(bool display_mask, bool variances_exist, DataDescriptor& current,
                        DataDescriptor& memory, float& sample_distance, float& wavelength,
                        float& x_beam, float& y_beam, float& tilt_rotation, float& tilt_angle,
                        int& status) {
  constexpr const char* kPos = "Subroutine KYT_GUI_PROJECTION V0.4 ";
  if (st_bad_entry(status, kPos) || kyt_integrate_refused(status, kPos)) return false;
  KytComArrays& a = KYT_COM_ARRAYS;
  const DataExtent& e = current.extent;
  KytProjectionValues& v = KYT_PROJECTION_VALUES;
  // The keys are read on every call, so a key that is present overrides the value kept from the
  // previous projection and becomes the form's starting value.
  read_keys(v, status);

  // The strip: one end of the line, the other its mirror through the beam
  // centre.
  if (KYT_SERVICES.inp_projection == nullptr) {
    st_set(status, kKytServiceMissing, kPos);
    return false;
  }
  // Corners of the strip in pixel coordinates. Points 0 and 1 are the ends of the line, giving its
  // length for the bins; points 1 and 2 lie across the strip, giving its width for the summation.
  float xr[5] = {}, yr[5] = {};
  KYT_SERVICES.inp_projection(true, true, x_beam, y_beam, a.XMAXDAT, a.YMAXDAT, e.XSTRELM,
                              e.YSTRELM, e.XENDELM, e.YENDELM, a.XAXIS, a.YAXIS, a.DATA, a.MASK,
                              current.TITLE, current.XLABEL, current.YLABEL, current.ZLABEL,
                              current.X_PIXEL_SIZE, current.Y_PIXEL_SIZE, xr, yr, status);
  if (status != kStatusGood) return false;
  KYT_GUI_GEOMETRY(current.X_PIXEL_SIZE, current.Y_PIXEL_SIZE, sample_distance, wavelength,
                   x_beam, y_beam, tilt_rotation, tilt_angle, status);
  if (status != kStatusGood || !projection_form(v, status)) return false;

  // Read only after the geometry form, which may have changed the pixel sizes; taking them earlier
  // would size the bins from old values. A later CANCEL does not undo changes made in that form.
  const float xpix = current.X_PIXEL_SIZE, ypix = current.Y_PIXEL_SIZE;
  const float p = (xpix + ypix) / 2.0f;
  // The number of bins has to come before the bin size, because the D-spacing size is derived from
  // it.
  int num_bins = kyt_projection_bins(xr[0], yr[0], xr[1], yr[1], xpix, ypix, a.XMAXDAT);
  float bin_size =
      kyt_projection_bin_size(v.SCAN_TYPE, p, sample_distance, wavelength, v.MAXIMUM_D, num_bins);
  if (!bin_form(v.SCAN_TYPE, a.XMAXDAT, bin_size, num_bins, status)) return false;

  // Sized after the bin form, as the user may have changed num_bins there.
  std::vector<float> weights(static_cast<std::size_t>(num_bins));
  int half = 0;
  // The mask shown is the mask used, where it applies.
  const KytAppliedMask mask(display_mask ? a.MASK : nullptr, a.XMAXDAT, a.YMAXDAT, status);
  KYT_CAL_GISAXS(display_mask, v.SCAN_TYPE, x_beam, y_beam, sample_distance, wavelength,
                 tilt_rotation, tilt_angle, v.GEOMETRICAL_CORRECTION, a.XMAXDAT, a.YMAXDAT,
                 e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.DATA,
                 display_mask ? mask.get() : a.MASK, xpix, ypix, xr, yr,
                 0, variances_exist && a.MVARIANCES != nullptr, bin_size, a.XMAXDAT, num_bins,
                 half, a.MXAXIS, a.MDATA, a.MVARIANCES, weights.data(), status);
  if (status != kStatusGood) return false;

  if (v.SCAN_SUMMATION) {
    // The average across the strip times its width in pixels.
    const float width = std::hypot(xr[2] - xr[1], yr[2] - yr[1]);
    MA_RCMULT(a.XMAXDAT, a.YMAXDAT, 1, 1, num_bins, 1, width, a.MDATA, status);
    // Scaling a value by w scales its variance by w squared: a strip 10 pixels wide multiplies the
    // data by 10 and the variances by 100.
    if (variances_exist && a.MVARIANCES != nullptr)
      MA_RCMULT(a.XMAXDAT, a.YMAXDAT, 1, 1, num_bins, 1, width * width, a.MVARIANCES, status);
  }
  // The memory's descriptor is filled in only once the scan has been calculated, so a CANCEL in
  // any form above leaves it describing the earlier contents.
  memory.extent = DataExtent{num_bins, 1, 1, 1, num_bins, 1};
  memory.DEFINED = true;
  if (valid_scan_type(v.SCAN_TYPE)) {
    const ScanNames& names = kScanNames[static_cast<std::size_t>(v.SCAN_TYPE)];
    std::string title = current.TITLE;
    // Trailing blanks go first so that the ending follows the text directly. For a blank title
    // find_last_not_of returns npos, npos + 1 wraps to 0 and the whole string is erased. The cut
    // to kLabelLength can shorten the ending of a long title.
    title.erase(title.find_last_not_of(' ') + 1);
    memory.TITLE = (title + names.title).substr(0, kLabelLength);
    memory.XLABEL = names.xlabel;
  }
  return status == kStatusGood;
}

void kyt_spherical_mod_apply(int xmaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                             float x_beam, float y_beam, double meridian, float data[]) {
  for (int j = ystrelm; j <= yendelm; ++j) {
    const double y = (j - 0.5) - y_beam;
    for (int i = xstrelm; i <= xendelm; ++i) {
      const double x = (i - 0.5) - x_beam;
      // At the beam centre there is no direction, so the azimuth is fixed at 0 and that pixel is
      // scaled by |sin(meridian)|.
      const double azimuth = (std::abs(x) < 1.0e-12 && std::abs(y) < 1.0e-12) ? 0.0 : std::atan2(y, x);
      // Pixel numbers start at 1 and the array at 0. Widening to size_t before the multiplication
      // keeps the offset of a large image from overflowing an int.
      float& value = data[static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(xmaxdat) +
                          static_cast<std::size_t>(i - 1)];
      // The absolute value makes both halves of the meridian line equal and removes the need to
      // wrap the angle difference. With meridian 0, beam centre (10, 10) and pixel (11, 13), x =
      // 0.5 and y = 2.5 give an azimuth of 78.69 degrees and a factor of 0.981; along the meridian
      // the factor is 0, at right angles to it 1.
      value = static_cast<float>(value * std::abs(std::sin(azimuth - meridian)));
    }
  }
}

void KYT_SPHERICAL_MOD(int xmaxdat, int ymaxdat, std::string_view title, std::string_view xlabel,
                       std::string_view ylabel, std::string_view zlabel, int /*xnumdat*/,
                       int /*ynumdat*/, const float xaxis[], const float yaxis[], int xstrelm,
                       int ystrelm, int xendelm, int yendelm, float x_beam, float y_beam,
                       float data[], int& status) {
  constexpr const char* kPos = "Subroutine KYT_SPHERICAL_MOD V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (kyt_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos)) return;

  GS_MARK(x_beam, y_beam, 1.0f, status);
  OV_SET_RUBBERBAND(kGsWindowWorkstation, 1, x_beam, y_beam, status);
  const std::vector<std::string> info = {"Click on meridian "};
  int num = 1;
  float xm = 0.0f, ym = 0.0f;
  GS_INPS_FCOORDINATES(false, true, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data,
                       KYT_COM_ARRAYS.MASK, xaxis, yaxis, title, xlabel, ylabel, zlabel,
                       "CLICK ON MERIDIAN", 1, info, false, 1, num, &xm, &ym, status);
  // The band is switched off under a separate status, so that an escape or fault from the click
  // neither stands in the way of this call nor is lost before the tests below.
  int band_status = kStatusGood;
  OV_SET_RUBBERBAND(kGsWindowWorkstation, 0, 0.0f, 0.0f, band_status);
  if (status == kStatusUserEscape) {
    st_reset(status);
    return;
  }
  if (status != kStatusGood || num < 1) return;
  GS_LINESTYLE(1, 1.0f, 3, status);
  GS_LINE(x_beam, y_beam, xm, ym, status);
  GS_UPDATE(status);

  const double dx = static_cast<double>(xm) - x_beam, dy = static_cast<double>(ym) - y_beam;
  if (std::abs(dx) < 1.0e-12 && std::abs(dy) < 1.0e-12) {
    // No meridian to measure from: nothing is changed, and a played macro
    // ends here.
    return kyt_gui_refusal("Meridian point must not be on beam centre", status);
  }
  const double meridian = std::atan2(dy, dx);
  char text[64];
  std::snprintf(text, sizeof text, "%.4f", meridian * 180.0 / kPrintPi);
  IO_WRITE(std::string("Meridian angle (degrees) = ") + text, status);
  // The factor is multiplied into the data in place, so running the operation again acts on the
  // already modified image.
  kyt_spherical_mod_apply(xmaxdat, xstrelm, ystrelm, xendelm, yendelm, x_beam, y_beam, meridian,
                          data);
}

void kyt_1d_transform(const Kyt1DTransform& t, int xmaxdat, int xstrelm, int ystrelm,
                      int xendelm, float xaxis[], float data[]) {
  float* row = data + static_cast<std::size_t>(ystrelm - 1) * static_cast<std::size_t>(xmaxdat);
  // The intensities must be done before the axis, because they need the untransformed q, and the
  // second loop overwrites it.
  for (int i = xstrelm; i <= xendelm; ++i) {
    float& value = row[i - 1];
    const float q = xaxis[i - 1];
    if (t.log_i) {
      const double product = std::pow(static_cast<double>(value), t.a) *
                             std::pow(static_cast<double>(q), t.b);
      // Testing value as well as product matters: a negative intensity with a = 2, or with a = 0,
      // has a positive product but still gets -30. For I = 100, q = 0.1, a = 2 and b = 1 the
      // product is 1000 and the result 3.
      value = (value > 1.0e-30f && product > 1.0e-30) ? static_cast<float>(std::log10(product))
                                                      : -30.0f;
    } else {
      value = std::pow(value, static_cast<float>(t.a)) * std::pow(q, static_cast<float>(t.b));
    }
  }
  for (int i = xstrelm; i <= xendelm; ++i) {
    float& q = xaxis[i - 1];
    if (t.log_x)
      q = std::abs(q) > 1.0e-10f ? static_cast<float>(t.c * std::log10(std::abs(static_cast<double>(q))))
                                 : -10.0f;
    else
      q = std::pow(q, static_cast<float>(t.c));
  }
}

void KYT_1DTRANSFORMS(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                      int yendelm, float xaxis[], const float /*yaxis*/[], float data[],
                      int& status) {
  constexpr const char* kPos = "Subroutine KYT_1DTRANSFORMS V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (kyt_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos)) return;
  if (yendelm != ystrelm) {
    // A scan is needed: the form is not shown, and a played macro ends
    // here.
    return kyt_gui_refusal("THE DATA IS NOT 1-D !", status);
  }
  const std::vector<std::string> title = {"CONTROL OF TRANSFORMATION TO INTENSITY ",
                                          "VERSUS Q SPACE SCAN, OF THE FORM:",
                                          "[Log] I(q)**a * q**b versus [Log]q**c"};
  // Edited as a copy and kept only after O.K., so a CANCEL loses nothing from the previous choice.
  Kyt1DTransform t = KYT_1DTRANSFORM_VALUES;
  GsFormBuilder f(title, title);
  f.integer("Coeff. a", 0, 4, t.a, "Integer power a of I(q)**a for transformation",
            "a: POWER OF INTENSITIES");
  f.integer("Coeff. b", 0, 4, t.b, "Integer power b of I(q)**a * q**b for q tranformation",
            "b: POWER OF Q MULTIPLIED BY I(q)");
  f.logical("LOG I", t.log_i, "\"YES\" to take Log of transformed intensities",
            "TAKE LOG OF I(q)**a * q**b");
  f.integer("Coeff. c", 0, 4, t.c, "Integer power of q**c for X-axis values", "c: POWER OF Q");
  f.logical("LOG X", t.log_x, "\"YES\" to take Log of transformed q values for the X-axis",
            "TAKE LOG OF q**c");
  if (!f.show(status)) return;
  KYT_1DTRANSFORM_VALUES = t;
  // Both the row and its axis are overwritten, so a second transformation starts from the results
  // of the first.
  kyt_1d_transform(t, xmaxdat, xstrelm, ystrelm, xendelm, xaxis, data);
}
