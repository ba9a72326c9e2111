// The one-dimensional scan made in the memory and exchanged with the
// current image (see kyt_integrate.h).
#include <array>
#include <string>
#include <vector>

#include "gs.h"
#include "gs_refusal_box.h"
#include "internal/kyt_pixel_geometry.h"
#include "io.h"
#include "kyt_arrays.h"
#include "kyt_cake.h"
#include "kyt_integrate.h"
#include "kyt_subsystem_calls.h"

using kyt_internal::kPi;

namespace {

// Turns the current image into a one-dimensional scan over radius, 2-theta, Q or D-spacing, and
// answers the checks made before such work. kyt_integrate_scan runs the refusals, has
// KYT_CAL2_CAKE re-bin the image into the memory arrays, labels the result and exchanges memory
// and current data, so that the scan becomes current and the image waits in the memory. The arrays
// are shared through KYT_COM_ARRAYS; scan_type picks both the axis conversion and the label texts.
constexpr float kDegrees = 180.0f / kPi;

// Indexed directly by scan_type, so the order here and in kXLabel must follow the scan constants
// from kScanRadial to kScanD.
const std::array<std::string, 4> kSuffix = {": Radial Scan", ": 2-theta Scan", ": Q-Space Scan",
                                            ": D-Spacing Scan"};
const std::array<std::string, 4> kXLabel = {"Radial Distance (mm)", "2-Theta Angle (Degrees)",
                                            "Q (Inverse Nanometres)", "D-spacing (Angstroms)"};

}  // namespace

bool kyt_scan_axis(int scan_type, int num_bins, float step, float start, float* axis) {
  if (scan_type < kScanRadial || scan_type > kScanD) return false;
  for (int i = 1; i <= num_bins; ++i) {
    // Bins count from 1 and the axis holds their centres: with a step of 0.002 the first radial
    // bin lies at 0.001, written as 1.0 mm. The radial scan leaves start out; 2-theta adds it
    // before turning radians into degrees, and the other types add it unconverted.
    const float centre = (static_cast<float>(i) - 0.5f) * step;
    float value = centre + start;
    if (scan_type == kScanRadial) value = centre * 1000.0f;
    if (scan_type == kScanTwoTheta) value = (centre + start) * kDegrees;
    axis[i - 1] = value;
  }
  return true;
}

std::string kyt_scan_xlabel(int scan_type) {
  if (scan_type < kScanRadial || scan_type > kScanD) return "";
  return kXLabel[static_cast<std::size_t>(scan_type)];
}

bool kyt_memory_exists() {
  const KytComArrays& a = KYT_COM_ARRAYS;
  return a.MDATA != nullptr && a.MXAXIS != nullptr && a.MYAXIS != nullptr;
}

constexpr std::string_view kMemoryMissing = "MEMORY DOES NOT EXIST";

// True means that the caller must stop. The warning is given only while status is good, so an
// earlier error is not followed by a second message.
bool kyt_memory_missing(int& status) {
  if (kyt_memory_exists()) return false;
  if (status == kStatusGood) {
    const std::array<std::string, 1> lines = {std::string(kMemoryMissing)};
    GS_FWARNING(1, 1, lines, status);
  }
  return true;
}

bool kyt_gui_memory_missing(int& status) {
  if (kyt_memory_exists()) return false;
  kyt_gui_refusal(kMemoryMissing, status);
  return true;
}

bool kyt_region_is_scan(const DataExtent& e) {
  return e.XSTRELM == e.XENDELM || e.YSTRELM == e.YENDELM;
}

bool kyt_image_needed(bool gui, const DataExtent& data, bool memory_defined,
                      const DataExtent& memory, int& status) {
  if (!kyt_region_is_scan(data)) return false;
  std::vector<std::string> lines = {"2-D DATA NEEDED, BUT THE DATA ARE 1-D"};
  // The image the scan was made from waits in the memory: say how to bring
  // it back.
  if (memory_defined && !kyt_region_is_scan(memory)) {
    lines.emplace_back("THE IMAGE WAITS IN THE MEMORY:");
    lines.emplace_back("\"EXCHANGE\" BRINGS IT BACK");
  }
  if (gui) {
    gs_refusal_box(lines, status);
  } else {
    // Only the first line takes the prefix, so the hint about the memory reads on as its
    // continuation.
    lines.front() = "WARNING: " + lines.front();
    for (const std::string& line : lines) IO_WRITE(line, status);
  }
  kyt_item_refused();
  return true;
}

bool kyt_integrate_refused(int& status, const char* position) {
  const KytComArrays& a = KYT_COM_ARRAYS;
  // X is tested first, so with both sizes below 1 the code is kKytBase + 1.
  if (a.XMAXDAT < 1 || a.YMAXDAT < 1) {
    st_set(status, kKytBase + (a.XMAXDAT < 1 ? 1 : 2), position);
    return true;
  }
  return kyt_memory_missing(status);
}

bool kyt_integrate_scan(DataDescriptor& current, DataDescriptor& memory, float sample_distance,
                        float wavelength, bool correct_polarisation, float polarisation,
                        int correction_type, float x_beam, float y_beam, float tilt_rotation,
                        float tilt_angle, int scan_type, float maximum_d,
                        bool conserve_intensity, float outer_limit, int num_bins, int& status) {
  constexpr const char* kPos = "Subroutine KYT_INTEGRATE ";
  if (st_bad_entry(status, kPos)) return false;
  KytComArrays& a = KYT_COM_ARRAYS;
  if (kyt_integrate_refused(status, kPos)) return false;

  const std::array<std::string, 2> prompt = {"WORKING: CALCULATING TRANSFORM",
                                             "NOTE: ORIGINAL DATA STORED IN THE MEMORY"};
  GS_FPROMPT(2, 2, prompt, status);
  GS_UPDATE(status);
  if (status != kStatusGood) return false;

  // The work block of the summed fractions, one per bin.
  void* block = nullptr;
  // At least one element is asked for, so a num_bins of zero or below does not wrap to a huge
  // size.
  const std::size_t n = num_bins > 0 ? static_cast<std::size_t>(num_bins) : 1;
  IO_MALLOC(n * sizeof(float), block, status);
  if (status != kStatusGood) return false;
  const DataExtent& e = current.extent;
  float azimuth_width = 0.0f, step = 0.0f, start = 0.0f;
  // An end of 360 radians takes in every azimuth, which the re-binner
  // measures within one turn.
  const KytAppliedMask mask(a.MASK, a.XMAXDAT, a.YMAXDAT, status);
  KYT_CAL2_CAKE(a.XMAXDAT, a.YMAXDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.DATA,
                mask.get(), conserve_intensity, scan_type, maximum_d, current.X_PIXEL_SIZE,
                current.Y_PIXEL_SIZE, sample_distance, wavelength, x_beam, y_beam, 0.0f, 360.0f,
                0.0f, outer_limit, tilt_rotation, tilt_angle, num_bins, 1, correct_polarisation,
                polarisation, correction_type, a.XMAXDAT, a.YMAXDAT, num_bins, 1, azimuth_width,
                step, start, static_cast<float*>(block), a.MDATA, status);
  // The block is freed before the re-binner's status is looked at, and with a status of its own,
  // so it is released on failure too and the first error is kept.
  int free_status = kStatusGood;
  IO_FREE(block, free_status);
  if (status != kStatusGood) return false;

  if (kyt_scan_axis(scan_type, num_bins, step, start, a.MXAXIS)) {
    const auto k = static_cast<std::size_t>(scan_type);
    memory.TITLE = io_cut(io_trim(current.TITLE) + kSuffix[k], kLabelLength);
    memory.XLABEL = kXLabel[k];
    memory.YLABEL = "N.A.";
  }
  // The single row has its centre at 0.5, by the same half-bin rule as the scan axis.
  a.MYAXIS[0] = 0.5f;
  memory.DEFINED = true;
  memory.extent = {num_bins, 1, 1, 1, num_bins, 1};
  KYT_EXCHANGE(a.XMAXDAT, a.YMAXDAT, current, memory, status);
  return status == kStatusGood;
}
