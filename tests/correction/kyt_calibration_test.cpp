// The keyboard calibration sub-menu played from macros on the off-screen
// window: a grid image found, measured, fitted and corrected; the checks
// and defaults of the menu; its state kept between visits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numeric>
#include <tuple>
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
    kyt_decay_new_run();
    kyt_flatfield_new_run();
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

  // The answers of FIND PEAKS on LAYOUT's image: clicks on the middle hole
  // and its neighbours, 15 sub-pixels, the true spacing, pixel size and
  // rotation, the middle hole as ideal.
  static std::vector<std::string> find_peaks(const GridImageLayout& layout, bool measured = true) {
    std::vector<std::string> lines = {"FIND PEAKS"};
    for (const auto& [i, j] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}}) {
      double x = 0, y = 0;
      grid_drawn(layout, i, j, x, y);
      lines.insert(lines.end(), {"1", num(x + 0.4), num(y - 0.3)});
    }
    lines = join(lines, {"6", "0.3", "2.63", "15", "200", "2500", "NO"});
    if (!measured) return lines;
    return join(lines, {"100", "100", num(layout.rotation), "11", "11"});
  }
  // Measured minus expected distortion, largest over the found holes.
  double worst_distortion_error(const GridImageLayout& layout) const {
    const GridPeakArrays& g = KYT_CALIBRATION_STATE.peaks;
    double worst = 0.0;
    for (int j = 1; j <= g.num_rows; ++j)
      for (int i = 1; i <= g.num_columns; ++i) {
        if (!g.present(i, j)) continue;
        double xi = 0, yi = 0, xd = 0, yd = 0;
        grid_ideal(layout, i - 11, j - 11, xi, yi);
        grid_drawn(layout, i - 11, j - 11, xd, yd);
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
  GridImageLayout layout;
  layout.distortion = smooth_distortion;
  arrays(layout.size, grid_image(layout));
  run(join(find_peaks(layout), {"FIT GRID PEAKS", "0.1", "SPATIAL CORRECTION", "65534.5", "40",
                              "EXIT", "NO"}));
  ASSERT_EQ(status, ST_GOOD()) << output();
  const std::string out = output();
  EXPECT_NE(out.find("INFO: Number of grid peaks (X/Y) =     21    21 (     441)"),
            std::string::npos)
      << out;
  EXPECT_LT(worst_distortion_error(layout), 0.05);
  EXPECT_TRUE(KYT_CALIBRATION_STATE.spline_defined);
  EXPECT_TRUE(memory_.DEFINED);
  EXPECT_NEAR(KYT_CALIBRATION_STATE.spline.x_pixel_size, 100.0e-6f, 1e-9f);
  // The fit is valid over the outer edges of the region: pixel 1's left
  // edge to the last pixel's right edge, so the correction keeps every
  // column and row.
  const KytCalibrationSpline& spline = KYT_CALIBRATION_STATE.spline;
  EXPECT_EQ(spline.x_start, 0.0f);
  EXPECT_EQ(spline.y_start, 0.0f);
  EXPECT_EQ(spline.x_end, static_cast<float>(layout.size));
  EXPECT_EQ(spline.y_end, static_cast<float>(layout.size));
  EXPECT_EQ(out.find("extends outside valid region"), std::string::npos) << out;

  // The corrected image searched again: a perfect lattice.
  int s = ST_GOOD();
  KYT_EXCHANGE(KYT_COM_ARRAYS.XMAXDAT, KYT_COM_ARRAYS.YMAXDAT, data_, memory_, s);
  ASSERT_EQ(s, ST_GOOD());
  GridImageLayout corrected = layout;
  corrected.distortion = nullptr;
  console.clear();
  run(join(find_peaks(corrected), {"EXIT", "NO"}));
  ASSERT_EQ(status, ST_GOOD()) << output();
  EXPECT_TRUE(KYT_CALIBRATION_STATE.peaks_found);
  EXPECT_LT(rms_distortion(), 0.1);
}

TEST_F(CalibrationMenu, HoleMissingFromAnArmIsBridgedButLeavesTheCrossIncomplete) {
  GridImageLayout layout;
  layout.missing = {{3, 0}};
  arrays(layout.size, grid_image(layout));
  KYT_CALIBRATION_STATE.peaks_found = true;
  run(join(find_peaks(layout, false), {"EXIT", "NO"}));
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


TEST_F(CalibrationMenu, FirstEntryDefaultsFollowTheInputFormat) {
  for (const auto& [format, spacing, size] :
       {std::tuple{"HAMAMATSU PHOTONICS", 4000.0f, 400}, std::tuple{"IMAGEQUANT", 4000.0f, 400},
        std::tuple{"TIFF", 5000.0f, 600}, std::tuple{"", 5000.0f, 600}}) {
    IO_DATABASE = IoDatabase{};
    KYT_CALIBRATION_STATE = KytCalibrationState{};
    int ret = 0;
    if (*format != '\0')
      IO_SET_KEYVALUE("#INPUT_FORMAT", static_cast<int>(std::strlen(format)), format, ret, status);
    if (!arrays_) arrays(40);
    run({"EXIT", "NO"});
    ASSERT_EQ(status, ST_GOOD());
    EXPECT_EQ(KYT_CALIBRATION_STATE.grid_spacing, spacing) << format;
    EXPECT_EQ(KYT_CALIBRATION_STATE.display_size, size) << format;
  }
  // Later entries keep what the user set.
  run({"SIZE (IMAGE DISPLAY)", "777", "EXIT", "NO"});
  int ret = 0;
  IO_SET_KEYVALUE("#INPUT_FORMAT", 10, "IMAGEQUANT", ret, status);
  run({"EXIT", "NO"});
  EXPECT_EQ(KYT_CALIBRATION_STATE.display_size, 777);
}

TEST_F(CalibrationMenu, MissingPreconditionsWarnAndProposeTheCommandThatIsNeeded) {
  arrays(40);
  struct Case {
    const char* command;
    bool memory;
    std::vector<std::string> warnings;
    const char* proposed;
  };
  const std::vector<Case> cases = {
      {"SPATIAL CORRECTION", true,
       {"WARNING: No spatial calibration function exists present, you must \"FIT GRID\"",
        "WARNING: to create a function."},
       "FIT GRID PEAKS"},
      {"CALCULATE FITTED DISTORTION", true,
       {"WARNING: No spatial calibration function exists present, you must \"FIT GRID PEAKS\""},
       "FIT GRID PEAKS"},
      {"OUTPUT SPATIAL FUNCTION", true, {"WARNING: to create a function."}, "FIT GRID PEAKS"},
      {"VIEW PEAKS", true, {"WARNING: No peak centres have been found you must \"FIND PEAKS\""},
       "FIND PEAKS"},
      {"FAST CORRECTION", true,
       {"WARNING: No spatial distortion look-up table is defined, you must use",
        "         \"LOOK-UP TABLE (SPATIAL DISTORTION)\" or", "         \"LOAD LOOK-UP TABLE\""},
       "LOOK-UP TABLE (SPATIAL DISTORTION)"},
      {"STORE LOOK-UP TABLE", true, {"         \"LOOK-UP TABLE(SPATIAL DISTORTION)\""},
       "LOOK-UP TABLE (SPATIAL DISTORTION)"},
  };
  for (const Case& c : cases) {
    console.clear();
    // The proposed command is taken by the empty answer; EXIT follows it.
    run({c.command, "", "EXIT", "NO"}, c.memory);
    ASSERT_EQ(status, ST_GOOD());
    const std::string out = output();
    for (const auto& w : c.warnings) EXPECT_NE(out.find(w), std::string::npos) << c.command << "\n" << out;
    EXPECT_NE(out.find("[" + std::string(c.proposed) + "]"), std::string::npos) << c.command << "\n" << out;
  }
}

TEST_F(CalibrationMenu, SplineWithoutMemoryArraysProposesExit) {
  arrays(40);
  KYT_CALIBRATION_STATE.spline_defined = true;
  run({"SPATIAL CORRECTION", "EXIT", "NO"}, false);
  const std::string out = output();
  EXPECT_NE(out.find("WARNING: Memory arrays do not exist you must create them with \"DIMENSIONS\""),
            std::string::npos);
  EXPECT_NE(out.find("[EXIT]"), std::string::npos) << out;
}

TEST_F(CalibrationMenu, InverseTwiceRestoresTheDirectionAndThePeaks) {
  arrays(40);
  KytCalibrationState& c = KYT_CALIBRATION_STATE;
  c.peaks.max_columns = c.peaks.max_rows = 400;
  c.peaks.reserve();
  c.spline.reserve();
  c.arrays_reserved = true;
  c.peaks_found = true;
  c.peaks.num_columns = 2;
  c.peaks.num_rows = 1;
  c.peaks.x[0] = 10.0f;
  c.peaks.x_distortion[0] = 0.5f;
  run({"INVERSE DISTORTED/IDEAL", "EXIT", "NO"});
  EXPECT_FALSE(c.distorted_to_ideal);
  EXPECT_EQ(c.peaks.x[0], 10.5f);
  run({"INVERSE DISTORTED/IDEAL", "EXIT", "NO"});
  EXPECT_TRUE(c.distorted_to_ideal);
  EXPECT_EQ(c.peaks.x[0], 10.0f);
  const std::string out = output();
  const std::size_t first = out.find("INFO: Distortion now defined from ideal grid to distorted grid");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(out.find("INFO: Distortion now defined from distorted grid to ideal grid", first),
            std::string::npos);
}

TEST_F(CalibrationMenu, NewSearchAfterAnInverseMeasuresFromDistortedToIdealAgain) {
  // The arrays were turned to ideal space, then a new search fills them
  // with measured holes and distortions towards the ideal grid.
  GridImageLayout layout;
  layout.size = 200;
  layout.holes = 7;
  layout.x_centre = 100.3;
  layout.y_centre = 99.7;
  layout.noise = 0.0;
  arrays(layout.size, grid_image(layout));
  KYT_CALIBRATION_STATE.distorted_to_ideal = false;
  run(join(find_peaks(layout, false),
           {"100", "100", num(layout.rotation), "4", "4", "FIT GRID PEAKS", "0.1", "EXIT", "NO"}));
  ASSERT_EQ(status, ST_GOOD()) << output();
  ASSERT_TRUE(KYT_CALIBRATION_STATE.spline_defined) << output();
  EXPECT_TRUE(KYT_CALIBRATION_STATE.distorted_to_ideal);
  EXPECT_TRUE(KYT_CALIBRATION_STATE.spline.distorted_to_ideal);
}

TEST_F(CalibrationMenu, RefusedSplineFileKeepsTheSplineFlagAndClearsTheTable) {
  arrays(40);
  const auto file = test_temp_path("not_a_spline");
  files_.push_back(file);
  std::ofstream(file) << "just some text\nand more\n";
  KytCalibrationState& c = KYT_CALIBRATION_STATE;
  const std::string said = "WARNING: Interpolation function coefficients have not been input";
  // Typed: the reader's warning, then the menu's.
  c.lut_defined = true;
  console.set_input("INPUT SPATIAL FUNCTION\n" + file.string() + "\nEXIT\nNO\n");
  KYT_CALIBRATION(true, false, "grid.dat", data_, memory_, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_NE(output().find(said), std::string::npos) << output();
  EXPECT_FALSE(c.lut_defined);
  EXPECT_FALSE(c.spline_defined);
  // Played: the file named as not read ends the macro, and nothing follows
  // its end line.
  console.clear();
  c.lut_defined = true;
  run({"INPUT SPATIAL FUNCTION", file.string(), "EXIT", "NO"});
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_NE(output().find(kMacroEndedByRefusal), std::string::npos) << output();
  EXPECT_EQ(output().find(said), std::string::npos) << output();
  EXPECT_FALSE(c.lut_defined);
  EXPECT_FALSE(c.spline_defined);
  IO_DBDB.SCRIPT_FAILED = false;
}

// A zero spline of 80 by 120 micron pixels read from a file corrects data
// of 50 micron pixels: the memory holds the whole image, is defined over
// all of it (more than it was before) and takes the spline's pixel sizes
// and the data's title.
TEST_F(CalibrationMenu, SpatialCorrectionLabelsTheMemoryWithTheSplinesPixelSizes) {
  arrays(40, std::vector<float>(40 * 40, 3.0f));
  data_.X_PIXEL_SIZE = data_.Y_PIXEL_SIZE = 50.0e-6f;
  memory_extent_ = DataExtent{10, 12, 1, 1, 10, 12};
  const auto file = test_temp_path("zero_spline");
  files_.push_back(file);
  {
    std::ofstream out(file);
    out << "SPATIAL DISTORTION SPLINE INTERPOLATION COEFFICIENTS\n\n  VALID REGION\n";
    out << "  0.000000E+00  0.000000E+00  4.000000E+01  4.000000E+01\n\n";
    out << "  GRID SPACING, X-PIXEL SIZE, Y-PIXEL SIZE\n";
    out << "  2.500000E+03  8.000000E+01  1.200000E+02\n";
    for (const char* title : {"  X-DISTORTION", "  Y-DISTORTION"}) {
      out << "\n" << title << "\n     8     8\n";
      for (int list = 0; list < 2; ++list)
        out << "  0.000000E+00  0.000000E+00  0.000000E+00  0.000000E+00  4.000000E+01\n"
               "  4.000000E+01  4.000000E+01  4.000000E+01\n";
      for (int line = 0; line < 3; ++line)  // 16 coefficients
        out << "  0.000000E+00  0.000000E+00  0.000000E+00  0.000000E+00  0.000000E+00\n";
      out << "  0.000000E+00\n";
    }
  }
  run({"INPUT SPATIAL FUNCTION", file.string(), "SPATIAL CORRECTION", "65534.5", "40", "EXIT",
       "NO"});
  ASSERT_EQ(status, ST_GOOD()) << output();
  ASSERT_TRUE(KYT_CALIBRATION_STATE.spline_defined) << output();
  EXPECT_TRUE(memory_.DEFINED);
  EXPECT_EQ(memory_extent_.XNUMDAT, 40);
  EXPECT_EQ(memory_extent_.YNUMDAT, 40);
  EXPECT_EQ(memory_extent_.XENDELM, 40);
  EXPECT_EQ(memory_extent_.YENDELM, 40);
  EXPECT_FLOAT_EQ(memory_.X_PIXEL_SIZE, 80.0e-6f);
  EXPECT_FLOAT_EQ(memory_.Y_PIXEL_SIZE, 120.0e-6f);
  EXPECT_EQ(memory_.TITLE, "Grid");
  const KytComArrays& a = KYT_COM_ARRAYS;
  for (int j = 1; j <= 40; ++j)
    for (int i = 1; i <= 40; ++i)
      ASSERT_NEAR(a.MDATA[ma_index(i, j, 40)], 3.0f, 1e-5f) << i << "," << j;
}

TEST_F(CalibrationMenu, DestroyedArraysAreReservedAgainAndATableIsProposedFirst) {
  arrays(40);
  KytCalibrationState& c = KYT_CALIBRATION_STATE;
  run({"EXIT", "NO"});
  c.peaks_found = c.spline_defined = c.lut_defined = true;
  run({"EXIT", "YES"});
  EXPECT_FALSE(c.arrays_reserved);
  EXPECT_FALSE(c.peaks.reserved());
  EXPECT_FALSE(c.peaks_found);
  EXPECT_FALSE(c.spline_defined);
  EXPECT_TRUE(c.lut_defined);
  console.clear();
  run({"EXIT", "NO"});
  EXPECT_TRUE(c.arrays_reserved);
  EXPECT_TRUE(c.peaks.reserved());
  EXPECT_NE(output().find("[FAST CORRECTION]"), std::string::npos) << output();
}

TEST_F(CalibrationMenu, ResidualsNeedFoundPeaks) {
  arrays(40);
  KYT_CALIBRATION_STATE.spline_defined = true;
  run({"RESIDUALS OF FIT", "EXIT", "NO"});
  EXPECT_NE(output().find("WARNING: No peak centres have been found you must \"FIND PEAKS\""),
            std::string::npos);
  EXPECT_FALSE(memory_.DEFINED);
}

TEST_F(CalibrationMenu, IntensityCommandsWorkOnTheCurrentData) {
  arrays(40, std::vector<float>(40 * 40, 100.0f));
  run({"DECAY CORRECTION", "", "", "", "", "EXIT", "NO"});
  ASSERT_EQ(status, ST_GOOD()) << output();
  EXPECT_NE(output().find("INFO: Maximum correction factor = "), std::string::npos) << output();
  // The first rows were scanned first: corrected up; the last row keeps its values.
  EXPECT_GT(KYT_COM_ARRAYS.DATA[0], 100.0f);
  EXPECT_EQ(KYT_COM_ARRAYS.DATA[39 * 40 + 5], 100.0f);
  EXPECT_FALSE(memory_.DEFINED);
}

// The look-up table built from the fitted spline corrects the grid image as
// the spline correction does: the same total, the memory described alike.
TEST_F(CalibrationMenu, LookUpTableFromTheFittedSplineCorrectsLikeTheSpline) {
  GridImageLayout layout;
  layout.distortion = smooth_distortion;
  arrays(layout.size, grid_image(layout));
  run(join(find_peaks(layout), {"FIT GRID PEAKS", "0.1", "SPATIAL CORRECTION", "65534.5", "40",
                              "EXIT", "NO"}));
  ASSERT_EQ(status, ST_GOOD()) << output();
  const KytComArrays& a = KYT_COM_ARRAYS;
  const std::size_t n = static_cast<std::size_t>(a.XMAXDAT) * a.YMAXDAT;
  const double spline_total = std::accumulate(a.MDATA, a.MDATA + n, 0.0);
  std::fill(a.MDATA, a.MDATA + n, 0.0f);
  memory_.DEFINED = false;
  console.clear();
  run({"LOOK-UP TABLE (SPATIAL DISTORTION)", "FAST CORRECTION", "65534.5", "EXIT", "NO"});
  ASSERT_EQ(status, ST_GOOD()) << output();
  EXPECT_TRUE(KYT_CALIBRATION_STATE.lut_defined);
  EXPECT_TRUE(memory_.DEFINED);
  EXPECT_EQ(memory_.TITLE, data_.TITLE);
  EXPECT_NEAR(memory_.X_PIXEL_SIZE, 100.0e-6f, 1e-9f);
  const double table_total = std::accumulate(a.MDATA, a.MDATA + n, 0.0);
  EXPECT_NEAR(table_total, spline_total, 0.01 * spline_total);
}

// A look-up table that is not stored (its size is not the data's, or its
// folder does not exist) counts against the run's exit status; one stored
// does not.
TEST_F(CalibrationMenu, LookUpTableNotStoredCountsAgainstTheRun) {
  arrays(8);
  KytCalibrationState& c = KYT_CALIBRATION_STATE;
  c.first_entry = false;
  c.lut_defined = true;
  c.lut.xmax = c.lut.ymax = c.lut.xnum = c.lut.ynum = 8;
  c.lut.x_shifts.assign(64, 0);
  c.lut.y_shifts.assign(64, 0);
  c.lut.fractions.assign(64 * 9, 0);
  for (std::size_t k = 0; k < c.lut.fractions.size(); k += 9) c.lut.fractions[k] = 255;
  const std::string stored = test_temp_path("calibration_store.dclt").string();
  files_.push_back(stored);
  IO_DBDB.OUTPUT_FAILED = false;
  run({"STORE LOOK-UP TABLE", stored, "NO", "EXIT", "NO"});
  ASSERT_EQ(status, ST_GOOD()) << output();
  ASSERT_TRUE(std::filesystem::exists(stored)) << output();
  EXPECT_FALSE(IO_DBDB.OUTPUT_FAILED);

  const std::size_t before = output().size();
  run({"STORE LOOK-UP TABLE", "/nonexistent-folder/t.dclt", "NO", "EXIT", "NO"});
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_TRUE(IO_DBDB.OUTPUT_FAILED) << output();
  // The played macro ended at the menu's next prompt: its EXIT was not read.
  const std::string failed_run = output().substr(before);
  EXPECT_FALSE(IO_DBDB.MACRO_INPUT);
  EXPECT_EQ(count(failed_run, "Macro automatically terminated."), 1) << failed_run;
  EXPECT_EQ(count(failed_run, ":EXIT"), 0) << failed_run;

  IO_DBDB.OUTPUT_FAILED = false;
  c.lut.xnum = 7;
  run({"STORE LOOK-UP TABLE", "EXIT", "NO"});
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_NE(output().find("ERROR: The defined size of the data is not the same as the size of the"),
            std::string::npos);
  EXPECT_TRUE(IO_DBDB.OUTPUT_FAILED);
}

TEST_F(CalibrationMenu, TransferDistortionPutsTheGridInTheMemoryWhenItFits) {
  arrays(40);
  KytCalibrationState& c = KYT_CALIBRATION_STATE;
  run({"EXIT", "NO"});  // reserves the grid arrays
  c.peaks_found = true;
  c.peaks.num_columns = 3;
  c.peaks.num_rows = 2;
  for (int j = 1; j <= 2; ++j)
    for (int i = 1; i <= 3; ++i) c.peaks.x_distortion[c.peaks.at(i, j)] = 0.1f * i + j;
  console.clear();
  run({"TRANSFER DISTORTION", "YES", "EXIT", "NO"});
  ASSERT_EQ(status, ST_GOOD()) << output();
  EXPECT_TRUE(memory_.DEFINED);
  EXPECT_EQ(memory_.TITLE, "2-D X-Distortion");
  EXPECT_EQ(memory_.XLABEL, "Horizontal Grid Holes");
  EXPECT_EQ(memory_.extent.XENDELM, 3);
  EXPECT_EQ(memory_.extent.YNUMDAT, 2);
  EXPECT_FLOAT_EQ(KYT_COM_ARRAYS.MDATA[1 * 40 + 2], 0.3f + 2.0f);
  EXPECT_FLOAT_EQ(KYT_COM_ARRAYS.MXAXIS[2], 2.5f);

  // A grid wider than the memory arrays leaves the memory undefined.
  memory_.DEFINED = false;
  c.peaks.num_columns = 41;
  console.clear();
  run({"TRANSFER DISTORTION", "EXIT", "NO"});
  EXPECT_FALSE(memory_.DEFINED);
  EXPECT_NE(output().find("WARNING: The grid does not fit the memory arrays"), std::string::npos);
}

TEST_F(CalibrationMenu, SearchEndedAtAClickClearsTheFoundPeaks) {
  arrays(40);
  KYT_CALIBRATION_STATE.peaks_found = true;
  run({"FIND PEAKS", "\\\\", "EXIT", "NO"});
  ASSERT_EQ(status, ST_GOOD()) << output();
  EXPECT_FALSE(KYT_CALIBRATION_STATE.peaks_found);
}

TEST_F(CalibrationMenu, ResidualsOfAGridLargerThanTheMemoryFailAndADeclinedResetKeepsTheArrays) {
  arrays(40);
  KytCalibrationState& c = KYT_CALIBRATION_STATE;
  run({"EXIT", "NO"});
  c.peaks_found = c.spline_defined = true;
  c.peaks.num_columns = 50;
  c.peaks.num_rows = 3;
  // The failure ends the played macro before any question could take its
  // next line; a failure the script's road has named asks no RESET of the
  // user, and the menu goes on with the arrays as they were.
  run({"RESIDUALS OF FIT", "NOT AN ANSWER"});
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(output().find("RESET"), std::string::npos) << output();
  EXPECT_FALSE(IO_DBDB.MACRO_INPUT);
  EXPECT_TRUE(c.arrays_reserved);
  EXPECT_TRUE(c.peaks_found);
  EXPECT_FALSE(memory_.DEFINED);
  status = ST_GOOD();
}

}  // namespace
