// The keyboard calibration sub-menu played from macros on the off-screen
// window: a grid image found, measured, fitted and corrected; the checks
// and defaults of the menu; its state kept between visits.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "grid_image.h"
#include "kyt.h"
#include "macro_graphics_test.h"
#include "temp_file.h"

namespace {

std::string num(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.4f", v);
  return text;
}

std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A smooth distortion of up to 3 pixels over the grid, zero at its middle.
void smooth_distortion(double x, double y, double& dx, double& dy) {
  const double u = (x - 300.3) / 250.0, v = (y - 299.7) / 250.0;
  dx = 1.5 * u * u + 1.5 * u * v;
  dy = 1.2 * v * v - 0.8 * u * v + 0.5 * v;
}

int count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; ++at) ++n;
  return n;
}

class CalibrationMenu : public MacroGraphicsTest {
 protected:
  void SetUp() override {
    MacroGraphicsTest::SetUp();
    if (HasFatalFailure()) return;
    IO_DATABASE = IoDatabase{};
    KYT_CALIBRATION_STATE = KytCalibrationState{};
    KYT_GRID_SETTINGS = KytGridSettings{};
  }
  void TearDown() override {
    int s = ST_GOOD();
    if (arrays_) KYT_FREEARRAYS(true, false, mask_exists_, false, 0, s);
    KYT_COM_ARRAYS = KytComArrays{};
    KYT_CALIBRATION_STATE = KytCalibrationState{};
    KYT_GRID_SETTINGS = KytGridSettings{};
    IO_DATABASE = IoDatabase{};
    for (const auto& p : files_) std::filesystem::remove(p);
    MacroGraphicsTest::TearDown();
  }
  // Program arrays of N x N with memory, the current data IMAGE (or zeros)
  // with pixel-centred axes.
  void arrays(int n, const std::vector<float>& image = {}) {
    KYT_COM_ARRAYS = KytComArrays{};
    KYT_COM_ARRAYS.XMAXDAT = KYT_COM_ARRAYS.YMAXDAT = n;
    KYT_ARRAYS(kMaxVecValues, kMaxVectors, true, false, false, 0, mask_exists_, status);
    ASSERT_EQ(status, ST_GOOD());
    arrays_ = true;
    KytComArrays& a = KYT_COM_ARRAYS;
    for (int i = 0; i < n; ++i) a.XAXIS[i] = a.YAXIS[i] = i + 0.5f;
    for (std::size_t k = 0; k < static_cast<std::size_t>(n) * n; ++k)
      a.DATA[k] = image.empty() ? 0.0f : image[k];
    a.current = DataExtent{n, n, 1, 1, n, n};
    data_.DEFINED = true;
    data_.TITLE = "Grid";
  }
  void run(const std::vector<std::string>& lines, bool memory = true) {
    play(lines);
    ASSERT_EQ(status, ST_GOOD());
    KYT_CALIBRATION(memory, false, "grid.dat", data_, memory_, status);
  }
  std::string output() const { return console.output(); }

  // The answers of FIND PEAKS on SPEC's image: clicks on the middle hole
  // and its neighbours, 15 sub-pixels, the true spacing, pixel size and
  // rotation, the middle hole as ideal.
  static std::vector<std::string> find_peaks(const GridImageSpec& spec, bool measured = true) {
    std::vector<std::string> lines = {"FIND PEAKS"};
    for (const auto& [i, j] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}}) {
      double x = 0, y = 0;
      grid_drawn(spec, i, j, x, y);
      lines.insert(lines.end(), {"1", num(x + 0.4), num(y - 0.3)});
    }
    lines = join(lines, {"6", "0.3", "2.63", "15", "200", "2500", "NO"});
    if (!measured) return lines;
    return join(lines, {"100", "100", num(spec.rotation), "11", "11"});
  }
  // Measured minus expected distortion, largest over the found holes.
  double worst_distortion_error(const GridImageSpec& spec) const {
    const GridPeakArrays& g = KYT_CALIBRATION_STATE.peaks;
    double worst = 0.0;
    for (int j = 1; j <= g.num_rows; ++j)
      for (int i = 1; i <= g.num_columns; ++i) {
        if (!g.present(i, j)) continue;
        double xi = 0, yi = 0, xd = 0, yd = 0;
        grid_ideal(spec, i - 11, j - 11, xi, yi);
        grid_drawn(spec, i - 11, j - 11, xd, yd);
        worst = std::max({worst, std::fabs(g.x_distortion[g.at(i, j)] - (xi - xd)),
                          std::fabs(g.y_distortion[g.at(i, j)] - (yi - yd))});
      }
    return worst;
  }
  double rms_distortion() const {
    const GridPeakArrays& g = KYT_CALIBRATION_STATE.peaks;
    double sum = 0.0;
    int n = 0;
    for (int j = 1; j <= g.num_rows; ++j)
      for (int i = 1; i <= g.num_columns; ++i)
        if (g.present(i, j)) {
          const std::size_t k = g.at(i, j);
          sum += g.x_distortion[k] * g.x_distortion[k] + g.y_distortion[k] * g.y_distortion[k];
          ++n;
        }
    return n > 0 ? std::sqrt(sum / n) : 1.0e9;
  }

  ProgramFlags flags_;
  DataExtent memory_extent_;
  DataDescriptor data_{KYT_COM_ARRAYS.current};
  DataDescriptor memory_{memory_extent_};
  bool mask_exists_ = false;
  bool arrays_ = false;
  std::vector<std::filesystem::path> files_;
};

TEST_F(CalibrationMenu, GridIsFoundMeasuredFittedAndCorrected) {
  GridImageSpec spec;
  spec.distortion = smooth_distortion;
  arrays(spec.size, grid_image(spec));
  run(join(find_peaks(spec), {"FIT GRID PEAKS", "0.1", "SPATIAL CORRECTION", "65534.5", "40",
                              "EXIT", "NO"}));
  ASSERT_EQ(status, ST_GOOD()) << output();
  const std::string out = output();
  EXPECT_NE(out.find("INFO: Number of grid peaks (X/Y) =     21    21 (     441)"),
            std::string::npos)
      << out;
  EXPECT_LT(worst_distortion_error(spec), 0.05);
  EXPECT_TRUE(KYT_CALIBRATION_STATE.spline_defined);
  EXPECT_TRUE(memory_.DEFINED);
  EXPECT_NEAR(KYT_CALIBRATION_STATE.spline.x_pixel_size, 100.0e-6f, 1e-9f);

  // The corrected image searched again: a perfect lattice.
  int s = ST_GOOD();
  KYT_EXCHANGE(KYT_COM_ARRAYS.XMAXDAT, KYT_COM_ARRAYS.YMAXDAT, data_, memory_, s);
  ASSERT_EQ(s, ST_GOOD());
  GridImageSpec corrected = spec;
  corrected.distortion = nullptr;
  console.clear();
  run(join(find_peaks(corrected), {"EXIT", "NO"}));
  ASSERT_EQ(status, ST_GOOD()) << output();
  EXPECT_TRUE(KYT_CALIBRATION_STATE.peaks_found);
  EXPECT_LT(rms_distortion(), 0.1);
}

TEST_F(CalibrationMenu, HoleMissingFromAnArmIsBridgedButLeavesTheCrossIncomplete) {
  GridImageSpec spec;
  spec.missing = {{3, 0}};
  arrays(spec.size, grid_image(spec));
  KYT_CALIBRATION_STATE.peaks_found = true;
  run(join(find_peaks(spec, false), {"EXIT", "NO"}));
  ASSERT_EQ(status, ST_GOOD()) << output();
  const GridPeakArrays& g = KYT_CALIBRATION_STATE.peaks;
  // The right arm carried on past the gap to the edge of the grid.
  EXPECT_EQ(g.num_columns, 21);
  EXPECT_EQ(g.num_rows, 21);
  EXPECT_EQ(g.num_peaks, 40);
  EXPECT_FALSE(g.present(4, 1));
  for (int k = 5; k <= 11; ++k) EXPECT_TRUE(g.present(k, 1)) << k;
  EXPECT_EQ(g.return_status, 2);
  EXPECT_NE(output().find("ERROR: Peaks are missing from central cross"), std::string::npos);
  // The positions were overwritten by the search: no longer usable.
  EXPECT_FALSE(KYT_CALIBRATION_STATE.peaks_found);
}

}  // namespace
