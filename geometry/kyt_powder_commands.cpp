// POWDER DIFFRACTION, R/THETA RE-BINNING and RADIAL PROFILE of the keyboard
// fit menu.

#include "kyt_powder_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "fio.h"
#include "io.h"
#include "kyt_geometry.h"
#include "kyt_radial.h"
#include "kyt_sradial.h"
#include "ma.h"

// Runs three keyboard commands that reduce an image to profiles: KYT_POWDERDIFFRACTION makes a 1-D
// scan, KYT_RTHETA an array of azimuth against radius or 2-theta, and KYT_RADIAL a profile about a
// centre in world coordinates. Each asks its questions first, then takes a work block, calls the
// numerical routine and gives the block back. The first two share the argument checks, the
// geometry report and the equal-angle question. Several answers stay in KYT_POWDER_COMMANDS and
// are offered again at the next call. Pixel sizes and distances are in metres and angles in
// radians, converted for prompts and axes.
KytPowderCommandsState KYT_POWDER_COMMANDS;

namespace {

constexpr double kPiD = 3.14159265358979323846;

std::string format(const char* layout, double a) {
  char text[128];
  // The layout must hold exactly one floating-point conversion, as the compiler cannot check it
  // here. Text beyond 127 characters is cut, not written past the buffer.
  std::snprintf(text, sizeof text, layout, a);
  return text;
}

std::string format(const char* layout, double a, double b) {
  char text[128];
  std::snprintf(text, sizeof text, layout, a, b);
  return text;
}

// The title without its trailing blanks.
std::string trimmed_title(const std::string& title) {
  const std::size_t end = title.find_last_not_of(' ');
  // A title that is empty or all blanks gives an empty string; without this test npos + 1 would
  // wrap to 0 and reach the same result only by accident.
  return end == std::string::npos ? std::string() : title.substr(0, end + 1);
}

// The argument checks of POWDER DIFFRACTION and R/THETA RE-BINNING.
bool bad_arguments(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                   int yendelm, int second_length, const char* position, int& status) {
  // second_length is the caller's other array limit: max_bins for the powder scan, mymaxdat for
  // the R/theta array. It shares its error code with xmaxdat, so the code alone does not tell
  // which of the two was wrong.
  if (xmaxdat < 1 || second_length < 1) {
    st_set(status, kKytBase + 1, position);
    return true;
  }
  if (ymaxdat < 1) {
    st_set(status, kKytBase + 2, position);
    return true;
  }
  // Region limits are 1-based and inclusive. With xmaxdat 100, a region from 1 to 100 passes, one
  // from 50 to 50 is a single column and passes too, while 0 to 100 or 60 to 50 is refused.
  if (xstrelm < 1 || xendelm < xstrelm || xendelm > xmaxdat) {
    st_set(status, kKytBase + 5, position);
    return true;
  }
  if (ystrelm < 1 || yendelm < ystrelm || yendelm > ymaxdat) {
    st_set(status, kKytBase + 6, position);
    return true;
  }
  return false;
}

// The geometry report, the change question (CHANGE, remembered by the
// caller) with its prompts, and the polarisation questions.
void report_and_change(bool& change, float& x_pixel_size, float& y_pixel_size,
                       float& sample_distance, bool& polarisation, float& polarisation_factor,
                       int& correction_type, float& x_beam_centre, float& y_beam_centre,
                       float& tilt_rotation, float& tilt_angle, int& status) {
  IO_WRITE(format("INFO: The current pixel coordinates for the beam centre = %10.3f%10.3f",
                  x_beam_centre, y_beam_centre),
           status);
  // Metres become microns for the report only: a stored size of 0.0001 is shown as 100.000.
  IO_WRITE(format("INFO: The current pixel sizes (microns) = %10.3f%10.3f",
                  x_pixel_size * 1.0e6, y_pixel_size * 1.0e6),
           status);
  IO_WRITE(format("INFO: The current sample to detector distance (millimetres) = %10.3f",
                  sample_distance * 1000.0),
           status);
  IO_WRITE(format("INFO: The rotation angle of the tilt plane = %8.3f",
                  tilt_rotation * 180.0 / kPiD),
           status);
  IO_WRITE(format("INFO: The tilt angle of the detector = %8.3f", tilt_angle * 180.0 / kPiD),
           status);
  // change is both the default offered and the answer, and it refers to the caller's stored state,
  // so a YES here is the default next time.
  IO_INPL(true, 0, 1, true, "CHANGE BEAM CENTRE AND/OR TILT VALUES", 1,
          {"YES: to specific new values for parameters"}, 1, {"Enter YES or NO"}, change, status);
  if (status != kStatusGood) return;
  // The new values go straight into the caller's variables, so they outlast the command even if a
  // later question is cancelled. Status is looked at once after the four prompts, before the
  // polarisation questions, which are asked whether or not the geometry was changed.
  if (change) {
    KYT_INP_BEAMCENTRE(false, x_beam_centre, y_beam_centre, status);
    KYT_INP_PIXELSIZES(false, x_pixel_size, y_pixel_size, status);
    KYT_INP_SAMPLEDISTANCE(false, sample_distance, status);
    KYT_INP_DETECTORTILT(false, tilt_rotation, tilt_angle, status);
    if (status != kStatusGood) return;
  }
  KYT_INP_POLARISATION(polarisation, polarisation_factor, correction_type, status);
}

// equal_angle carries the remembered answer in and the new one out. The choice decides the unit of
// the bin step in the callers: radians for YES, metres for NO.
void ask_equal_angle(bool& equal_angle, int& status) {
  IO_INPL(true, 0, 1, true, "PRODUCE EQUAL ANGLE PIXEL SCAN", 10,
          {"Enter: \"YES\" if you want to produce a 1-D scan as a function of equal",
           "       angle pixels.",
           "       \"NO\" if you want to produce a 1-D scan as a function of equal",
           "        radial distance pixels (on an orthogonal detector).",
           "(The two are not the same.)",
           "The best choice will depend on the capabilities on any further",
           "processing software. e.g. If a Rietveld program requires equal angle",
           "pixels then this is clearly the choice. If either type of scan may be",
           "treated then the equal radial re-binning is probably perferable."},
          1, {"Enter YES or NO"}, equal_angle, status);
}

// A block of COUNT four-byte reals through IO_MALLOC.
float* take_block(std::size_t count, int& status) {
  // Status must be good on entry, since it alone decides whether a pointer is returned. A null
  // result goes with a bad status, so the callers need test only the pointer.
  void* block = nullptr;
  IO_MALLOC(4 * count, block, status);
  return status == kStatusGood ? static_cast<float*>(block) : nullptr;
}

// Releases the block whatever status holds, by way of a local status, and reports a failure to
// free only if nothing failed before. The caller's pointer is cleared, so a second call does
// nothing.
void give_back(float*& block, int& status) {
  if (block == nullptr) return;
  void* address = block;
  int local = kStatusGood;
  IO_FREE(address, local);
  block = nullptr;
  if (status == kStatusGood) status = local;
}

}  // namespace

void KYT_POWDERDIFFRACTION(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                           int yendelm, const float* xaxis, const float* yaxis,
                           const float* data, const std::uint8_t* mask, bool variances_exist,
                           const std::string& title, int max_bins, float& x_pixel_size,
                           float& y_pixel_size, float& sample_distance, bool& polarisation,
                           float& polarisation_factor, int& correction_type,
                           float& x_beam_centre, float& y_beam_centre, float& tilt_rotation,
                           float& tilt_angle, float detector_gain, int& mxnumdat, float* mxaxis,
                           float* mdata, float* mvariances, float& mx_pixel_size,
                           std::string& mtitle, std::string& mxlabel, std::string& mzlabel,
                           int& status) {
  constexpr const char* kPos = "Subroutine KYT_POWDERDIFFRACTION V0.11 ";
  if (st_bad_entry(status, kPos)) return;
  if (bad_arguments(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, max_bins, kPos,
                    status))
    return;
  KytPowderCommandsState& s = KYT_POWDER_COMMANDS;
  // Set before the first question, so that each early return from here on leaves the caller with
  // an empty scan.
  mxnumdat = 0;

  report_and_change(s.pd_change_geometry, x_pixel_size, y_pixel_size, sample_distance,
                    polarisation, polarisation_factor, correction_type, x_beam_centre,
                    y_beam_centre, tilt_rotation, tilt_angle, status);
  if (status != kStatusGood) return;
  ask_equal_angle(s.pd_equal_angle, status);
  if (status != kStatusGood) return;
  const bool equal_angle = s.pd_equal_angle;

  float step = 0.0f;
  if (equal_angle) {
    // The default step is the angle that one average pixel subtends at the beam centre, rounded to
    // a thousandth of a degree. Pixels of 0.0001 m at 0.2 m give atan(0.0005) = 0.02865 degrees,
    // times 1000 is 28.65, rounded to 29, so 0.029 is offered.
    const double mean = (static_cast<double>(x_pixel_size) + y_pixel_size) / 2.0;
    float degrees = static_cast<float>(
        std::nearbyint(std::atan2(mean, static_cast<double>(sample_distance)) * 180.0 / kPiD *
                       1000.0) /
        1000.0);
    IO_INPR(true, 0.001f, 10000.0f, true, "2 THETA SCAN ANGULAR PIXEL STEP (DEGREES)", 3,
            {"Enter required angle step between bins for the calculation of the 1-D",
             "2 theta scan. (The default value corresponds to the angular size of",
             "the average pixel size at the beam centre.)"},
            1, {"Must be within given range"}, degrees, status);
    step = static_cast<float>(degrees * kPiD / 180.0);
  } else {
    // The default is the average pixel size: sides of 0.0001 m and 0.0002 m offer 150 microns,
    // which go back to 0.00015 m as the step.
    float microns = (x_pixel_size + y_pixel_size) / 2.0f * 1.0e6f;
    IO_INPR(true, 0.001f, 10000.0f, true, "RADIAL PIXEL SIZE (MICRONS)", 3,
            {"Enter required spacing between pixel positions for the calculation of",
             "the radial profile i.e. Each pixel in the radial profile should correspond",
             "to what pixel distance from the image."},
            1, {"Must be within given range"}, microns, status);
    step = microns / 1.0e6f;
  }
  if (status != kStatusGood) return;
  // The unit follows the kind of scan: radians per bin for equal angle, metres per bin for equal
  // radius.
  mx_pixel_size = step;

  IO_INPL(true, 0, 1, true, "TAKE ACCOUNT OF SPATIAL DISTORTION", 3,
          {"YES: if a the detector spatial distortion has been characterised and is",
           "to be taken into account. If you answer \"YES\" you will be required to",
           "input the name of a valid spatial distortion interpolation file."},
          1, {"Enter YES or NO"}, s.pd_spatial_distortion, status);
  if (status != kStatusGood) return;

  // One count for each possible bin, not for each filled one, as the number filled is known only
  // after the re-binning. From here on each way out must pass through give_back.
  float* counts = take_block(static_cast<std::size_t>(max_bins), status);
  if (counts == nullptr) return;
  int filled = 0;
  // Both re-binners fill the same outputs, filled, mxaxis, mdata, mvariances and counts, so the
  // code below need not know which one ran. Only the distortion route is handed the pixel axes of
  // the image.
  if (s.pd_spatial_distortion) {
    KYT_SRADIAL(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, xaxis, yaxis, data, mask,
                variances_exist, x_beam_centre, y_beam_centre, tilt_rotation, tilt_angle,
                x_pixel_size, y_pixel_size, sample_distance, polarisation, polarisation_factor,
                correction_type, equal_angle, step, max_bins, filled, mxaxis, mdata, mvariances,
                counts, status);
  } else {
    KYT_TILTRADIAL(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, mask,
                   variances_exist, x_beam_centre, y_beam_centre, tilt_rotation, tilt_angle,
                   x_pixel_size, y_pixel_size, sample_distance, polarisation,
                   polarisation_factor, correction_type, equal_angle, step, max_bins, filled,
                   mxaxis, mdata, mvariances, counts, status);
  }
  // An empty scan is a warning and not an error: status is not set here and mxnumdat stays 0,
  // which is how the caller can tell. This return passes by the common release below, so the
  // counts are given back here. A failed re-binning skips this branch and leaves through the
  // status test further down.
  if (status == kStatusGood && filled < 1) {
    IO_WRITE("WARNING: No pixel of the region reached the scan: no scan has been made", status);
    give_back(counts, status);
    return;
  }
  // The "partial powder" correction was made pixel by pixel in the
  // re-binning, each pixel by the obliquity of its own ray.
  if (status == kStatusGood && equal_angle) {
    // Asked before the counts are given back, since the output routine needs them and they are not
    // among the results handed to the caller.
    IO_INPL(true, 0, 1, true, "SAVE DATA IN \"POWDER DIFFRACTION STANDARD\" FORMAT", 4,
            {"If the data is to be Rietveld refined it is probably appropriate to",
             "output it now into a \"PDS\" file (Powder Diffraction Standard) file.",
             "(The scan will be saved in the memory, but the number of pixels",
             "contributing to each scan bin will be lost if the file is not created now.)"},
            1, {"Enter YES or NO"}, s.pd_save_pds, status);
    if (status == kStatusGood && s.pd_save_pds)
      FIO_OUT_PDS(detector_gain, title, 0.0f, step, max_bins, filled, mdata, counts, status);
  }
  give_back(counts, status);
  if (status != kStatusGood) return;

  // The length is published only once the re-binning, any output file and the release have all
  // succeeded.
  mxnumdat = filled;
  if (equal_angle) {
    mtitle = trimmed_title(title) + ": Angular Profile";
    mxlabel = "Two-Theta Angle (degrees)";
  } else {
    mtitle = trimmed_title(title) + ": Radial Profile";
    mxlabel = "Radial distance (mm)";
  }
  mzlabel = "Intensity (normalised)";
}

void KYT_RTHETA(const std::string& title, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                int xendelm, int yendelm, const float* data, const std::uint8_t* mask,
                float& x_pixel_size, float& y_pixel_size, int mxmaxdat, int mymaxdat,
                float& sample_distance, bool& polarisation, float& polarisation_factor,
                int& correction_type, float& x_beam_centre, float& y_beam_centre,
                float& tilt_rotation, float& tilt_angle, int& mxnumdat, int& mynumdat,
                float* mxaxis, float* myaxis, float* mdata, float& mx_pixel_size,
                float& my_pixel_size, std::string& mtitle, std::string& mxlabel,
                std::string& mylabel, int& status) {
  constexpr const char* kPos = "Subroutine KYT_RTHETA V0.8 ";
  if (st_bad_entry(status, kPos)) return;
  if (bad_arguments(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, mymaxdat, kPos,
                    status))
    return;
  KytPowderCommandsState& s = KYT_POWDER_COMMANDS;

  IO_WRITE("", status);
  IO_WRITE("WARNING : This option is still in a developmental stage ", status);
  IO_WRITE("          User input will change, check results carefully", status);
  IO_WRITE("", status);
  report_and_change(s.rt_change_geometry, x_pixel_size, y_pixel_size, sample_distance,
                    polarisation, polarisation_factor, correction_type, x_beam_centre,
                    y_beam_centre, tilt_rotation, tilt_angle, status);
  if (status != kStatusGood) return;

  const int width = xendelm - xstrelm + 1;
  const int height = yendelm - ystrelm + 1;
  // Defaults for the first call only; later calls offer the bin counts the caller passes in and
  // the stored limits. The radius is half the diagonal of the region in pixels: 600 by 800 gives
  // sqrt(300² + 400²) = 500 bins. With pixels of 0.0001 m that is 0.05 m, and at a distance of 0.1
  // m a 2-theta limit of about 26.6 degrees.
  if (s.rt_first_call) {
    mxnumdat = 180;
    mynumdat = static_cast<int>(std::lround(
        std::sqrt((width / 2.0) * (width / 2.0) + (height / 2.0) * (height / 2.0))));
    s.rt_maximum_radius = static_cast<float>(mynumdat) * x_pixel_size;
    s.rt_maximum_two_theta = std::atan2(s.rt_maximum_radius, sample_distance);
    s.rt_first_call = false;
  }

  ask_equal_angle(s.rt_equal_angle, status);
  if (status != kStatusGood) return;
  const bool equal_angle = s.rt_equal_angle;
  IO_WRITE("The active data region, with the exception of masked-off areas is", status);
  IO_WRITE("rebinned to a azimuth/radial binned array. Where each pixel represents", status);
  IO_WRITE("an equal angular/radial area. You may chose the number of azimuth and", status);
  IO_WRITE("radial bins to be used.", status);
  // The questions work on copies, so a prompt that fails leaves mxnumdat and mynumdat as they
  // stood; they are replaced only after the limit has been accepted too.
  int azimuth_bins = mxnumdat;
  int radial_bins = mynumdat;
  IO_INPI(true, 1, xmaxdat, true, "NUMBER OF AZIMUTH BINS", 1, {"Number of azimuth bins"}, 1,
          {"Must be within given range"}, azimuth_bins, status);
  IO_INPI(true, 1, ymaxdat, true,
          equal_angle ? "NUMBER OF 2-THETA ANGLE BINS" : "NUMBER OF RADIAL DISTANCE BINS", 1,
          {"Number of radial bins"}, 1, {"Must be within given range"}, radial_bins, status);
  if (status != kStatusGood) return;

  // Only the limit for the chosen kind of scan is asked for. The other keeps its stored value,
  // ready as the default when the choice changes, although both are passed to KYT_RTHETA2.
  if (equal_angle) {
    // A maximum of 0.0 would make bins of no width: the lower bound lies
    // just above it.
    float degrees = static_cast<float>(s.rt_maximum_two_theta * 180.0 / kPiD);
    IO_INPR(true, 0.001f, 90.0f, true, "MAXIMUM 2-THETA LIMIT (DEGREES)", 2,
            {"Enter the maximum 2-theta angle (degrees)", "for the output re-binned region."}, 1,
            {"Must be within given range"}, degrees, status);
    if (status != kStatusGood) return;
    s.rt_maximum_two_theta = static_cast<float>(degrees * kPiD / 180.0);
  } else {
    // The stored radius is in metres but is asked for in X pixels, so the default follows a
    // changed pixel size: 0.05 m is 500 pixels of 0.0001 m, or 250 of 0.0002 m.
    float pixels = s.rt_maximum_radius / x_pixel_size;
    IO_INPR(true, 1.0f, static_cast<float>(std::max(width, height)), true,
            "MAXIMUM RADIAL LIMIT (X PIXELS)", 2,
            {"Enter the maximum radial distance (X-pixel units)",
             "for the output re-binned region."},
            1, {"Must be within given range"}, pixels, status);
    if (status != kStatusGood) return;
    s.rt_maximum_radius = pixels * x_pixel_size;
  }
  mxnumdat = azimuth_bins;
  mynumdat = radial_bins;
  // The azimuth bins share one full turn, in radians: 180 bins are 0.0349 each. The radial width
  // below is the limit divided by its bins, in radians or metres as chosen; 0.05 m over 500 bins
  // gives 0.0001 m.
  mx_pixel_size = static_cast<float>(2.0 * kPiD / azimuth_bins);
  my_pixel_size = (equal_angle ? s.rt_maximum_two_theta : s.rt_maximum_radius) /
                  static_cast<float>(radial_bins);

  IO_INPL(true, 0, 1, true, "CONSERVE INTEGRATED INTENSITY", 6,
          {"The total integrated intensity in the transformed region can be",
           "preserved by answering \"YES\". The integrated intensity in defined",
           "azimuthal/radial regions should also be approximately preserved.",
           "However, for producing a number of 2 theta scans, it is probably better",
           "not to preserve total intensity. Answering \"NO\" means that each output",
           "pixel is normalised by the number of input pixels"},
          1, {"Enter YES or NO"}, s.rt_conserve_intensity, status);
  if (status != kStatusGood) return;

  // The cast comes before the product, so the size is worked out in std::size_t and not in int,
  // where large bin counts could overflow.
  float* work = take_block(static_cast<std::size_t>(azimuth_bins) * radial_bins, status);
  if (work == nullptr) return;
  KYT_RTHETA2(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, mask,
              s.rt_conserve_intensity, equal_angle, x_beam_centre, y_beam_centre, tilt_rotation,
              tilt_angle, x_pixel_size, y_pixel_size, sample_distance, polarisation,
              polarisation_factor, correction_type, s.rt_maximum_two_theta, s.rt_maximum_radius,
              mxmaxdat, mymaxdat, azimuth_bins, radial_bins, azimuth_bins, radial_bins, work,
              mdata, status);
  // Released before status is tested, so that a failed re-binning does not keep the block.
  give_back(work, status);
  if (status != kStatusGood) return;

  // Takes the radial bin width from radians to degrees, or from metres to millimetres, so that the
  // axis agrees with the label chosen below. The axes hold bin centres: with a width of 0.0001 m
  // the first radial value is 0.5 * 0.0001 * 1000 = 0.05 mm.
  const double y_scale = equal_angle ? 180.0 / kPiD : 1000.0;
  for (int j = 1; j <= radial_bins; ++j)
    myaxis[j - 1] = static_cast<float>((j - 0.5) * my_pixel_size * y_scale);
  // Worked out from the bin count and not from the rounded float width: 180 bins run from 1 to 359
  // degrees in steps of 2.
  for (int i = 1; i <= azimuth_bins; ++i)
    mxaxis[i - 1] = static_cast<float>((i - 0.5) * 360.0 / azimuth_bins);
  mxlabel = "Azimuth (Degrees)";
  if (equal_angle) {
    mtitle = trimmed_title(title) + ": Azimuth/2-theta";
    mylabel = "2-Theta Angle (Degrees)";
  } else {
    mtitle = trimmed_title(title) + ": Azimuth/Radial Distance";
    mylabel = "Radial Distance (mm)";
  }
}

void KYT_RADIAL(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                const float* xaxis, const float* yaxis, const float* data,
                const std::uint8_t* mask, bool variances_exist, float* mxaxis, float* mdata,
                float* mvariances, int& status) {
  constexpr const char* kPos = "Subroutine KYT_RADIAL V0.4 ";
  if (st_bad_entry(status, kPos)) return;
  KytPowderCommandsState& s = KYT_POWDER_COMMANDS;
  // A spacing of 0.0 would make bins of no width: the lower bound lies just
  // above it.
  float spacing = 1.0f;
  // The spacing starts at 1.0 on each call, unlike the centre, which is kept in the shared state
  // and offered again.
  IO_INPR(true, 1.0e-20f, 1.7e38f, true, "RADIAL PIXEL SPACING", 2,
          {"The world-coordinate spacing between pixel",
           "positions for the calculation of the radial profile"},
          1, {"Must be in set range"}, spacing, status);
  IO_INPR(false, 0.0f, 0.0f, true, "X-COORDINATE OF RADIAL SYMMETRY", 1,
          {"X-centre for radial profile"}, 1, {"Must be valid real"}, s.radial_x_centre, status);
  IO_INPR(false, 0.0f, 0.0f, true, "Y-COORDINATE OF RADIAL SYMMETRY", 1,
          {"Y-centre for radial profile"}, 1, {"Must be valid real"}, s.radial_y_centre, status);
  if (status != kStatusGood) return;
  // The region is not checked here before the call, so max keeps the size from going to zero or,
  // through the cast, from a negative length to a huge one. The profile may fill up to xmaxdat
  // bins, the same length passed to MA_RADIAL for its output.
  float* weights = take_block(static_cast<std::size_t>(std::max(xmaxdat, 1)), status);
  if (weights == nullptr) return;
  MA_RADIAL(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, xaxis, yaxis, data, mask,
            variances_exist, s.radial_x_centre, s.radial_y_centre, spacing, 1, xmaxdat, mxaxis,
            mdata, mvariances, weights, status);
  // Reached on success and failure alike; an error from MA_RADIAL stays in status, and a failure
  // to free shows only if there was none.
  give_back(weights, status);
}
