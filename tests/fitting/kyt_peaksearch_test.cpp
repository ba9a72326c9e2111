// The peak search: the strip rules, the search of images of Gaussian spots
// made here (noise-free and with seeded Poisson noise), the report, the peak
// list file, the statistics, the markers and the peak list editor.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "help_lines.h"
#include "kyt.h"
#include "macro_graphics_test.h"
#include "temp_file.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Spot {
  double x, y, height;  // centre in pixel coordinates (pixel i covers i - 1 to i)
};

// An image of Gaussian spots (sigma 1.5 pixels) on a flat background, each
// pixel the value at its centre; with a seed, Poisson noise on every pixel.
std::vector<float> spot_image(int nx, int ny, const std::vector<Spot>& spots, double background,
                              unsigned seed = 0) {
  std::vector<float> image(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny));
  std::mt19937 random(seed);
  for (int y = 0; y < ny; ++y) {
    for (int x = 0; x < nx; ++x) {
      double v = background;
      for (const Spot& s : spots) {
        const double dx = x + 0.5 - s.x, dy = y + 0.5 - s.y;
        v += s.height * std::exp(-(dx * dx + dy * dy) / (2.0 * 1.5 * 1.5));
      }
      if (seed != 0) v = static_cast<double>(std::poisson_distribution<int>(v)(random));
      image[static_cast<std::size_t>(y) * static_cast<std::size_t>(nx) +
            static_cast<std::size_t>(x)] = static_cast<float>(v);
    }
  }
  return image;
}

// Spots on a grid 24 pixels apart, off the pixel centres by up to 0.4 pixel,
// heights from 500 to 5000.  The first 44 columns stay clear: there each
// band's background level is found by iteration, which leaves the faintest
// tails of a spot in the background.
std::vector<Spot> spot_grid(int nx, int ny) {
  std::vector<Spot> spots;
  int k = 0;
  for (int y = 20; y + 20 <= ny; y += 24) {
    for (int x = 44; x + 20 <= nx; x += 24, ++k) {
      spots.push_back({x + 0.1 * (k % 5) - 0.2 + 0.5, y + 0.1 * (k % 3) + 0.5,
                       500.0 + 4500.0 * (k % 7) / 6.0});
    }
  }
  return spots;
}

// The good list entry nearest to (X, Y), or -1.
int nearest(const PeakList& list, double x, double y) {
  int best = -1;
  double d2 = 1.0e30;
  for (int k = 0; k < list.NUM_PEAKS; ++k) {
    if (list.PEAK_STATUS[static_cast<std::size_t>(k)] != 0) continue;
    const double dx = list.PEAK_X[static_cast<std::size_t>(k)] - x;
    const double dy = list.PEAK_Y[static_cast<std::size_t>(k)] - y;
    if (dx * dx + dy * dy < d2) {
      d2 = dx * dx + dy * dy;
      best = k;
    }
  }
  return best;
}

class PeakSearchMenu : public MacroGraphicsTest {
 protected:
  void SetUp() override {
    MacroGraphicsTest::SetUp();
    if (HasFatalFailure()) return;
    io_clear_database(status);
    kyt_reset_peak_search();
    KYT_SERVICES = KytServices{};
    KYT_SERVICES.click = &KYT_CLICK;
    KYT_SERVICES.zoom_in = &KYT_ZOOMIN;
    KYT_SERVICES.gui_zscale = &KYT_GUI_ZSCALE;
  }
  void TearDown() override {
    KYT_SERVICES = KytServices{};
    kyt_reset_peak_search();
    for (const auto& p : files) std::filesystem::remove(p);
    MacroGraphicsTest::TearDown();
  }
  void image(int nx, int ny, std::vector<float> values) {
    xmax = nx;
    ymax = ny;
    data = std::move(values);
    work.assign(data.size(), 0.0f);
    mask.assign(data.size(), 0);
    xaxis.resize(static_cast<std::size_t>(nx));
    yaxis.resize(static_cast<std::size_t>(ny));
    for (int i = 0; i < nx; ++i) xaxis[static_cast<std::size_t>(i)] = i + 0.5f;
    for (int i = 0; i < ny; ++i) yaxis[static_cast<std::size_t>(i)] = i + 0.5f;
    xs = ys = 1;
    xe = nx;
    ye = ny;
  }
  void search(bool form, bool edit, std::string_view file_name = "") {
    GS_2DMIMAGE(true, xmax, ymax, data.data(), mask.data(), xaxis.data(), yaxis.data(), xs, ys,
                xe, ye, "Spots", "X", "Y", "Z", status);
    KYT_GUI_PEAKSEARCH(edit, file_name, form, xmax, ymax, xmax, ymax, data.data(), mask.data(),
                       xaxis.data(), yaxis.data(), xs, ys, xe, ye, "Spots", "X", "Y", "Z",
                       1.0e-4f, 1.0e-4f, work.data(), list, draw_bad, status);
  }
  std::filesystem::path scratch(const std::string& what) {
    files.push_back(test_temp_path(what));
    return files.back();
  }
  bool wrote(const std::string& text) const {
    return console.output().find(text) != std::string::npos;
  }
  // The report of N peaks found (I6).
  bool wrote_found(std::size_t n) const {
    char line[64];
    std::snprintf(line, sizeof line, "INFO: Number of peaks found = %6d\n", static_cast<int>(n));
    return wrote(line);
  }
  bool screen_text(const std::string& text) const {
    for (const auto& c : screen->calls())
      if (c.op == "text" && c.text.find(text) != std::string::npos) return true;
    return false;
  }

  int xmax = 0, ymax = 0, xs = 1, ys = 1, xe = 0, ye = 0;
  std::vector<float> data, work, xaxis, yaxis;
  std::vector<std::uint8_t> mask;
  PeakList list{kMaxPeaks};
  bool draw_bad = false;
  std::vector<std::filesystem::path> files;
};

TEST_F(PeakSearchMenu, NoiseFreeSpotsAreFoundAtTheirCentresWithTheirIntegrals) {
  const std::vector<Spot> spots = spot_grid(160, 140);
  image(160, 140, spot_image(160, 140, spots, 100.0));
  search(false, false);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_TRUE(wrote_found(spots.size())) << console.output();
  // Rounding in the far tails of the smoothed spots can make flat "peaks";
  // they are bad, never good.
  EXPECT_EQ(std::count(list.PEAK_STATUS.begin(), list.PEAK_STATUS.begin() + list.NUM_PEAKS, 0),
            static_cast<long>(spots.size()));
  for (const Spot& s : spots) {
    const int k = nearest(list, s.x, s.y);
    ASSERT_GE(k, 0);
    const std::size_t i = static_cast<std::size_t>(k);
    EXPECT_NEAR(list.PEAK_X[i], s.x, 0.01) << s.x << " " << s.y;
    EXPECT_NEAR(list.PEAK_Y[i], s.y, 0.01) << s.x << " " << s.y;
    const double integral = 2.0 * kPi * s.height * 1.5 * 1.5;
    EXPECT_NEAR(list.PEAK_INTENSITY[i], integral, 0.005 * integral) << s.x << " " << s.y;
    EXPECT_EQ(list.PEAK_STATUS[i], 0);
  }
  // The work array holds the smoothed image: a 3 x 3 mean of a flat corner.
  EXPECT_FLOAT_EQ(work[0], 100.0f);
}

TEST_F(PeakSearchMenu, PoissonNoiseSpotsAreAllFoundWithinHalfAPixel) {
  const std::vector<Spot> spots = spot_grid(200, 180);
  image(200, 180, spot_image(200, 180, spots, 100.0, 4711));
  search(false, false);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_TRUE(wrote_found(spots.size())) << console.output();
  for (const Spot& s : spots) {
    const int k = nearest(list, s.x, s.y);
    ASSERT_GE(k, 0);
    EXPECT_NEAR(list.PEAK_X[static_cast<std::size_t>(k)], s.x, 0.5);
    EXPECT_NEAR(list.PEAK_Y[static_cast<std::size_t>(k)], s.y, 0.5);
  }
}

TEST_F(PeakSearchMenu, FormSavesThePeakFileNamedAfterTheDataFile) {
  int retstat = 0;
  IO_SET_RKEYVALUE("X_BEAM_CENTRE", 10.0f, retstat, status);
  IO_SET_RKEYVALUE("Y_BEAM_CENTRE", 10.0f, retstat, status);
  IO_SET_RKEYVALUE("SAMPLE_DISTANCE", 0.1f, retstat, status);
  IO_SET_RKEYVALUE("WAVELENGTH", 1.0e-10f, retstat, status);
  const std::vector<Spot> spots = {{30.5, 30.5, 2000.0}, {60.3, 40.7, 800.0}};
  image(90, 70, spot_image(90, 70, spots, 100.0));
  EXPECT_EQ(kyt_peak_file_name("/any/dir/frame_0001.img"), "frame_0001.peaks");
  EXPECT_EQ(kyt_peak_file_name(""), "data.peaks");
  // Only the last extension goes, and a dot in a folder name is no extension.
  EXPECT_EQ(kyt_peak_file_name("/beam.time/run.2.scan_0001.tif"), "run.2.scan_0001.peaks");
  EXPECT_EQ(kyt_peak_file_name("/beam.time/frame_0001"), "frame_0001.peaks");
  const auto file = scratch("search.peaks");
  play({"SAVE PEAKS", "YES", "OUTPUT FILE", file.string(), "O.K."});
  search(true, false, "/any/dir/frame_0001.img");
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  ASSERT_EQ(list.NUM_PEAKS, 2);
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "      X         Y       INTENSITY      SIGMA    D (Angstroms) ");
  for (int k = 0; k < 2; ++k) {
    const std::string& l = lines[static_cast<std::size_t>(k) + 1];
    ASSERT_EQ(l.size(), 53u) << l;
    const double x = std::stod(l.substr(0, 10)), y = std::stod(l.substr(10, 10));
    EXPECT_NEAR(x, spots[static_cast<std::size_t>(k)].x, 0.051);
    EXPECT_NEAR(y, spots[static_cast<std::size_t>(k)].y, 0.051);
    // d from the position written: r in metres, 2-theta = atan(r / 0.1).
    const std::size_t i = static_cast<std::size_t>(k);
    const double r = std::hypot((list.PEAK_X[i] - 10.0) * 1.0e-4, (list.PEAK_Y[i] - 10.0) * 1.0e-4);
    const double d = 1.0 / (2.0 * std::sin(std::atan(r / 0.1) / 2.0));
    EXPECT_NEAR(std::stod(l.substr(44, 9)), d, 0.0011) << l;
  }
  // The keys of the form are kept.
  bool saved = false;
  IO_INQ_LKEYVALUE("PEAK_SEARCH_OUTPUT", saved, retstat, status);
  EXPECT_TRUE(saved);
}

TEST_F(PeakSearchMenu, NoPeakGivesTheHeaderAloneAndTablesOfZeros) {
  image(60, 60, spot_image(60, 60, {}, 100.0));
  const auto file = scratch("none.peaks");
  play({"SAVE PEAKS", "YES", "OUTPUT FILE", file.string(), "O.K."});
  search(true, false);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_TRUE(wrote("INFO: Number of peaks found =      0\n"));
  EXPECT_TRUE(wrote("INFO: Number of saturated peaks found =      0\n"));
  EXPECT_TRUE(wrote("INFO: Number of bad \"peaks\" found =      0\n"));
  EXPECT_TRUE(wrote("INFO: Average I / Sigma(I) of found peaks =       0.00\n"));
  EXPECT_TRUE(wrote("       0.0 to   2.0:     0\n"));
  EXPECT_TRUE(wrote("      10.0 to  13.0:     0\n"));
  EXPECT_TRUE(wrote("      45.0 to  50.0:     0\n"));
  EXPECT_TRUE(wrote("      50.0 to 100000.0:     0\n"));
  EXPECT_TRUE(wrote("     1000.0 to  25.0:      0    0.00\n"));
  EXPECT_TRUE(wrote("       1.5 to   0.0:      0    0.00\n"));
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  EXPECT_EQ(lines.size(), 1u);
}

TEST_F(PeakSearchMenu, CancelledFormChangesAndWritesNothing) {
  image(60, 60, spot_image(60, 60, {{30.5, 30.5, 1000.0}}, 100.0));
  list.NUM_PEAKS = 3;
  play({"BLUR SIZE", "5", "CANCEL"});
  search(true, false);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(list.NUM_PEAKS, 3);
  EXPECT_EQ(kyt_peak_search_controls().BLUR_SIZE, 3);
  EXPECT_FALSE(wrote("INFO: Number of peaks found"));
}

TEST(KytPeakStatistics, RangesOfIOverSigmaAndResolutionShells) {
  PeakList list(10);
  // I / sigma: -3 (range 1), 1.9 (1), 9.99 (5), 10 (6), 24.9 (10), 25 (11),
  // 50 (16); a saturated peak and one of sigma 0 are left out.  d 0.0 (none
  // formed) has no shell; 25.0 is in the shell 25 to 15, 1.5 in 1.5 to 0.
  const struct {
    int status;
    float i, sigma, d;
  } peaks[] = {{0, -3.0f, 1.0f, 30.0f}, {0, 1.9f, 1.0f, 25.0f}, {0, 9.99f, 1.0f, 1.5f},
               {0, 10.0f, 1.0f, 0.0f},  {0, 24.9f, 1.0f, 2.2f}, {0, 25.0f, 1.0f, 2.2f},
               {0, 50.0f, 1.0f, 2.2f},  {1, 5.0f, 1.0f, 2.2f},  {0, 5.0f, 0.0f, 2.2f}};
  for (const auto& p : peaks) {
    const std::size_t k = static_cast<std::size_t>(list.NUM_PEAKS++);
    list.PEAK_STATUS[k] = p.status;
    list.PEAK_INTENSITY[k] = p.i;
    list.PEAK_SIGMA_I[k] = p.sigma;
    list.PEAK_D[k] = p.d;
  }
  const std::vector<std::string> lines = kyt_peak_statistics(list);
  const double mean = (-3.0 + 1.9 + 9.99 + 10.0 + 24.9 + 25.0 + 50.0) / 7.0;
  char average[80];
  std::snprintf(average, sizeof average, "INFO: Average I / Sigma(I) of found peaks = %10.2f",
                mean);
  EXPECT_EQ(lines[0], average);
  EXPECT_EQ(lines[3], "       0.0 to   2.0:     2");
  EXPECT_EQ(lines[7], "       8.0 to  10.0:     1");
  EXPECT_EQ(lines[8], "      10.0 to  13.0:     1");
  EXPECT_EQ(lines[12], "      22.0 to  25.0:     1");
  EXPECT_EQ(lines[13], "      25.0 to  30.0:     1");
  EXPECT_EQ(lines[18], "      50.0 to 100000.0:     1");
  EXPECT_EQ(lines[22], "     1000.0 to  25.0:      1   -3.00");
  EXPECT_EQ(lines[23], "      25.0 to  15.0:      1    1.90");
  EXPECT_EQ(lines[30], "       2.5 to   2.0:      3   33.30");
  EXPECT_EQ(lines[35], "       1.5 to   0.0:      1    9.99");
}

// One band searched with the strip search alone: the rules of a peak centre.
class PeakStrip : public ::testing::Test {
 protected:
  void run(int nx, int ny, int max_peaks = 100) {
    list = PeakList(max_peaks);
    work = data;
    PeakStripWork strip(nx, std::max(ny, c.BOX_SIZE));
    KYT_PEAKSTRIP(0, false, c, ny, nx, ny, data.data(), nullptr, work.data(), 1, 1, nx, ny, 1, 3,
                  ny - 2, 1, strip, list, saturated, bad, full, status);
  }
  void put(int nx, int x, int y, float v) {
    data[static_cast<std::size_t>(y - 1) * static_cast<std::size_t>(nx) +
         static_cast<std::size_t>(x - 1)] = v;
  }
  PeakSearchControls c = [] {
    PeakSearchControls controls;
    controls.BLUR_SIZE = 1;
    controls.MIN_BACKGROUND = 10;
    controls.BOX_SIZE = 11;
    controls.MIN_SPACING = 6;
    controls.NUM_MINIMUM = 1;
    controls.SATURATION = 1000.0f;
    return controls;
  }();
  std::vector<float> data, work;
  PeakList list{100};
  int saturated = 0, bad = 0, full = -1, status = ST_GOOD();
};

TEST_F(PeakStrip, RulesOfAPeakCentre) {
  struct Case {
    const char* what;
    std::vector<std::array<float, 3>> pixels;  // x, y, value over 100
    int max_peaks;
    std::vector<std::array<float, 2>> expected;  // centres (pixel coordinates)
    int list_full, num_saturated, num_bad;
  };
  const std::vector<Case> cases = {
      {"equal maxima side by side: the right one", {{20, 10, 50}, {21, 10, 50}}, 100,
       {{20.5f, 9.5f}}, 0, 0, 0},
      {"closer than MIN. SPACING: the first met", {{20, 10, 40}, {24, 11, 60}}, 100,
       {{19.5f, 9.5f}}, 0, 0, 0},
      {"a full list", {{10, 10, 50}, {20, 10, 50}, {30, 10, 50}}, 2,
       {{9.5f, 9.5f}, {19.5f, 9.5f}}, 1, 0, 0},
      {"never in the first or last two columns", {{2, 10, 50}, {39, 10, 50}}, 100, {}, 0, 0,
       0},
      {"saturated", {{20, 10, 950}}, 100, {{19.5f, 9.5f}}, 0, 1, 0},
      {"bad and saturated: status 11, counted as bad only",
       {{20, 10, 950}, {23, 10, 960}}, 100, {{19.5f, 9.5f}}, 0, 0, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    data.assign(40 * 20, 100.0f);
    for (const auto& p : k.pixels)
      put(40, static_cast<int>(p[0]), static_cast<int>(p[1]), 100.0f + p[2]);
    saturated = bad = 0;
    run(40, 20, k.max_peaks);
    ASSERT_EQ(status, ST_GOOD());
    ASSERT_EQ(list.NUM_PEAKS, static_cast<int>(k.expected.size()));
    for (std::size_t i = 0; i < k.expected.size(); ++i) {
      // Without integration a peak stays at its pixel centre.
      EXPECT_FLOAT_EQ(list.PEAK_X[i], k.expected[i][0]);
      EXPECT_FLOAT_EQ(list.PEAK_Y[i], k.expected[i][1]);
    }
    EXPECT_EQ(full, k.list_full);
    EXPECT_EQ(saturated, k.num_saturated);
    EXPECT_EQ(bad, k.num_bad);
    if (k.num_bad == 1) {
      EXPECT_EQ(list.PEAK_STATUS[0], 11);
    }
    if (k.num_saturated == 1) {
      EXPECT_EQ(list.PEAK_STATUS[0], 1);
    }
  }
}

TEST_F(PeakStrip, FewBackgroundPixelsBesideAPeakTakeTheBandsLastWindow) {
  // A peak in the third column: its background columns 1 to 8 hold 8 x 20
  // - 1 pixels, fewer than MIN BACKGROUND 170, while every window of 11
  // columns holds more.  The band's last window (mean 100, sigma 0) gives
  // the background: intensity 150 - 100 and sigma sqrt(3 x 150).
  c.MIN_BACKGROUND = 170;
  data.assign(40 * 20, 100.0f);
  put(40, 3, 10, 150.0f);
  list = PeakList(10);
  work = data;
  PeakStripWork strip(40, 20);
  KYT_PEAKSTRIP(1, false, c, 20, 40, 20, data.data(), nullptr, work.data(), 1, 1, 40, 20, 1, 3,
                18, 1, strip, list, saturated, bad, full, status);
  ASSERT_EQ(status, ST_GOOD());
  ASSERT_EQ(list.NUM_PEAKS, 1);
  EXPECT_FLOAT_EQ(list.PEAK_INTENSITY[0], 50.0f);
  EXPECT_FLOAT_EQ(list.PEAK_SIGMA_I[0], std::sqrt(450.0f));
  EXPECT_FLOAT_EQ(list.PEAK_X[0], 2.5f);
  EXPECT_FLOAT_EQ(list.PEAK_Y[0], 9.5f);
}

}  // namespace

namespace {

// The whole search equals a sequential run of the strip search over the
// same bands (classification in parallel must not change the list).
TEST(KytPeakSearch, SpotsOnTheFirstAndLastCandidateRowsAreFound) {
  // Bands of rows tile the region's candidate rows 3 .. NY - 2: spots
  // centred on row 3 and on row NY - 2 (pixel centres 2.5 and NY - 2.5)
  // belong to the first and the last band, for several region heights.
  for (int ny : {40, 41, 47, 52}) {
    constexpr int nx = 60;
    const std::vector<Spot> spots = {{20.5, 2.5, 2000.0}, {40.5, ny - 2.5, 2000.0}};
    const std::vector<float> data = spot_image(nx, ny, spots, 100.0);
    std::vector<float> work(data.size());
    PeakSearchControls c;
    int status = ST_GOOD(), full = 0, saturated = 0, bad = 0;
    io_clear_database(status);
    PeakList list(kMaxPeaks);
    KYT_PEAKSEARCH(1.0e-4f, 1.0e-4f, 1, false, c, nx, ny, data.data(), nullptr, 1, 1, nx, ny,
                   work.data(), full, list, saturated, bad, status);
    ASSERT_EQ(status, ST_GOOD()) << ny;
    for (const Spot& s : spots) {
      const int k = nearest(list, s.x, s.y);
      ASSERT_GE(k, 0) << ny;
      EXPECT_NEAR(list.PEAK_X[static_cast<std::size_t>(k)], s.x, 0.6) << ny;
      EXPECT_NEAR(list.PEAK_Y[static_cast<std::size_t>(k)], s.y, 0.6) << ny;
    }
  }
}

TEST(KytPeakSearch, ASpotWhoseBorderIsNearItsTopIsBad) {
  // A spot of 5 x 5 pixels on a background of 100: 1100 at the centre,
  // 1050 on the ring about it, 100 + B on the outer ring, which is the
  // border of the box of half-width MIN_SPACING / 2 = 2.  The spot is bad
  // when its border stands more than 0.9 of its top above the background:
  // B = 880 is good, B = 920 bad.
  for (const float b : {880.0f, 920.0f}) {
    constexpr int n = 60;
    std::vector<float> data(n * n, 100.0f);
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        const int ring = std::max(std::abs(dx), std::abs(dy));
        data[static_cast<std::size_t>(30 + dy - 1) * n + (30 + dx - 1)] =
            ring == 0 ? 1100.0f : ring == 1 ? 1050.0f : 100.0f + b;
      }
    std::vector<float> work(data.size());
    PeakSearchControls c;
    c.MIN_SPACING = 4;
    int status = ST_GOOD(), full = 0, saturated = 0, bad = 0;
    io_clear_database(status);
    PeakList list(kMaxPeaks);
    KYT_PEAKSEARCH(1.0e-4f, 1.0e-4f, 1, false, c, n, n, data.data(), nullptr, 1, 1, n, n,
                   work.data(), full, list, saturated, bad, status);
    ASSERT_EQ(status, ST_GOOD()) << b;
    ASSERT_EQ(list.NUM_PEAKS, 1) << b;
    EXPECT_EQ(list.PEAK_X[0], 29.5f) << b;
    EXPECT_EQ(list.PEAK_Y[0], 29.5f) << b;
    EXPECT_EQ(list.PEAK_STATUS[0], b < 900.0f ? 0 : 10) << b;
    EXPECT_EQ(bad, b < 900.0f ? 0 : 1) << b;
  }
}

TEST(KytPeakSearch, ParallelBandsGiveTheListOfASequentialRun) {
  constexpr int nx = 257, ny = 233;
  std::vector<Spot> spots;
  for (int k = 0; k < 60; ++k)
    spots.push_back({12.0 + (k * 37) % 235 + 0.3, 10.0 + (k * 53) % 215 + 0.6,
                     500.0 + 75.0 * k});
  const std::vector<float> data = spot_image(nx, ny, spots, 100.0, 99);
  std::vector<float> work(data.size()), smooth(data.size());
  PeakSearchControls c;
  c.MIN_SPACING = 8;
  int status = ST_GOOD(), full = 0, saturated = 0, bad = 0;
  io_clear_database(status);
  PeakList parallel(kMaxPeaks);
  KYT_PEAKSEARCH(1.0e-4f, 1.0e-4f, 1, false, c, nx, ny, data.data(), nullptr, 1, 1, nx, ny,
                 work.data(), full, parallel, saturated, bad, status);
  ASSERT_EQ(status, ST_GOOD());
  ASSERT_GT(parallel.NUM_PEAKS, 40);

  // The smoothing: the mean of the 3 x 3 pixels about each, fewer at the
  // edges.
  for (int y = 1; y <= ny; ++y) {
    for (int x = 1; x <= nx; ++x) {
      double sum = 0.0;
      int count = 0;
      for (int yy = std::max(y - 1, 1); yy <= std::min(y + 1, ny); ++yy)
        for (int xx = std::max(x - 1, 1); xx <= std::min(x + 1, nx); ++xx, ++count)
          sum += data[static_cast<std::size_t>(yy - 1) * nx + static_cast<std::size_t>(xx - 1)];
      const float w = work[static_cast<std::size_t>(y - 1) * nx + static_cast<std::size_t>(x - 1)];
      ASSERT_NEAR(w, sum / count, 1.0e-5 * sum / count) << x << " " << y;
    }
  }
  smooth = work;
  const int band = std::max(c.MIN_SPACING + 9, c.BOX_SIZE);
  PeakList sequential(kMaxPeaks);
  PeakStripWork strip(nx, band);
  int s_saturated = 0, s_bad = 0;
  std::vector<int> ended;
  for (int y0 = 1;; y0 += band - 4) {
    const int last = y0 + band - 2 >= ny ? ny - 2 : y0 + band - 3;
    const int b = static_cast<int>(ended.size());
    const int first_peak = b < 2 ? 1 : std::max(ended[static_cast<std::size_t>(b - 2)], 1);
    KYT_PEAKSTRIP(1, false, c, band, nx, ny, data.data(), nullptr, smooth.data(), 1, 1, nx, ny,
                  y0, y0 + 2, last, first_peak, strip, sequential, s_saturated, s_bad, full,
                  status);
    ended.push_back(sequential.NUM_PEAKS);
    if (y0 + band - 2 >= ny) break;
  }
  ASSERT_EQ(status, ST_GOOD());
  ASSERT_EQ(sequential.NUM_PEAKS, parallel.NUM_PEAKS);
  EXPECT_EQ(s_bad, bad);
  for (int k = 0; k < parallel.NUM_PEAKS; ++k) {
    const std::size_t i = static_cast<std::size_t>(k);
    EXPECT_EQ(parallel.PEAK_STATUS[i], sequential.PEAK_STATUS[i]) << k;
    EXPECT_EQ(parallel.PEAK_X[i], sequential.PEAK_X[i]) << k;
    EXPECT_EQ(parallel.PEAK_Y[i], sequential.PEAK_Y[i]) << k;
    EXPECT_EQ(parallel.PEAK_INTENSITY[i], sequential.PEAK_INTENSITY[i]) << k;
    EXPECT_EQ(parallel.PEAK_SIGMA_I[i], sequential.PEAK_SIGMA_I[i]) << k;
  }
}

// The markers: colours as the list's statuses ask, only inside the window.
TEST_F(PeakSearchMenu, MarkersFollowTheStatusAndTheWindow) {
  image(40, 40, std::vector<float>(1600, 1.0f));
  GS_2DMIMAGE(false, xmax, ymax, data.data(), nullptr, xaxis.data(), yaxis.data(), 1, 1, 40, 40,
              "Markers", "X", "Y", "Z", status);
  // The line segments of the markers drawn for one peak of STATUS at X.
  const auto marker_lines = [&](int peak_status, float x, bool bad_drawn) {
    PeakList one(1);
    one.NUM_PEAKS = 1;
    one.PEAK_STATUS[0] = peak_status;
    one.PEAK_X[0] = x;
    one.PEAK_Y[0] = 20.0f;
    screen->wipe();
    KYT_DRAW_PEAKS(bad_drawn, one, status);
    return calls("polyline");
  };
  const auto good = marker_lines(0, 20.0f, false);
  const auto saturated = marker_lines(1, 20.0f, false);
  const auto bad_saturated = marker_lines(11, 20.0f, false);
  ASSERT_FALSE(good.empty());
  ASSERT_FALSE(saturated.empty());
  ASSERT_FALSE(bad_saturated.empty());
  EXPECT_NE(good[0].rgb, saturated[0].rgb);                  // red, yellow
  EXPECT_EQ(bad_saturated[0].rgb, saturated[0].rgb);         // yellow
  EXPECT_NE(bad_saturated.size(), saturated.size());         // asterisk, not cross
  EXPECT_TRUE(marker_lines(10, 20.0f, false).empty());       // bad: not drawn
  EXPECT_EQ(marker_lines(10, 20.0f, true).size(), bad_saturated.size());
  EXPECT_EQ(marker_lines(10, 20.0f, true)[0].rgb, good[0].rgb);
  EXPECT_EQ(marker_lines(0, 40.0f, false).size(), good.size());  // on the edge
  EXPECT_TRUE(marker_lines(0, 40.5f, false).empty());            // outside
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(PeakSearchMenu, EditorRemovesTheNearestGoodPeaksAndAddsWhileThereIsRoom) {
  image(40, 40, std::vector<float>(1600, 1.0f));
  GS_2DMIMAGE(false, xmax, ymax, data.data(), nullptr, xaxis.data(), yaxis.data(), 1, 1, 40, 40,
              "Edit", "X", "Y", "Z", status);
  list = PeakList(5);  // room for 3 after the removals
  const float xs_[] = {10.0f, 11.0f, 12.0f, 30.0f};
  const int statuses[] = {0, 1, 0, 0};
  for (int k = 0; k < 4; ++k) {
    list.PEAK_X[static_cast<std::size_t>(k)] = xs_[k];
    list.PEAK_Y[static_cast<std::size_t>(k)] = 10.0f;
    list.PEAK_STATUS[static_cast<std::size_t>(k)] = statuses[k];
    list.PEAK_INTENSITY[static_cast<std::size_t>(k)] = 100.0f + k;
  }
  list.NUM_PEAKS = 4;
  // Two clicks on the saturated peak at 11: the good peaks at 10 and 12
  // go (the first of equal distances first); the saturated one stays.
  play({"HELP", "O.K.", "REMOVE PEAKS", "2", "11.0", "10.0", "11.0", "10.0", "ADD PEAKS", "5", "1.5", "1.5",
        "2.5", "2.5", "3.5", "3.5", "4.5", "4.5", "5.5", "5.5", "EXIT"});
  KYT_EDITPEAKS(false, xmax, ymax, xmax, ymax, data.data(), mask.data(), xaxis.data(),
                yaxis.data(), xs, ys, xe, ye, "Edit", "X", "Y", "Z", 1.0e-4f, 1.0e-4f, list,
                status);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_TRUE(screen_text("PEAK LIST FULL: NO MORE PEAKS CAN BE STORED"));
  EXPECT_TRUE(screen_text("Peak List Edit Menu"));
  // The crystallography menu's help text, in a message box.
  play({"O.K."});
  KYT_GUI_XTALHELP(true, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_TRUE(screen_text("Welcome to the KYTRO on-line crystallography"));
  ASSERT_EQ(list.NUM_PEAKS, 5);
  EXPECT_FLOAT_EQ(list.PEAK_X[0], 11.0f);
  EXPECT_EQ(list.PEAK_STATUS[0], 1);
  EXPECT_FLOAT_EQ(list.PEAK_X[1], 30.0f);
  EXPECT_FLOAT_EQ(list.PEAK_INTENSITY[1], 103.0f);
  for (int k = 2; k < 5; ++k) {
    const std::size_t i = static_cast<std::size_t>(k);
    EXPECT_FLOAT_EQ(list.PEAK_X[i], 1.5f + (k - 2)) << k;
    EXPECT_EQ(list.PEAK_STATUS[i], 0);
    EXPECT_FLOAT_EQ(list.PEAK_INTENSITY[i], 0.0f);
    EXPECT_FLOAT_EQ(list.PEAK_SIGMA_I[i], 0.0f);
    EXPECT_FLOAT_EQ(list.PEAK_D[i], 0.0f);  // no geometry
  }
}

}  // namespace

namespace {

TEST(PeakSearchHelp, TextsHaveTheirLengthWidthHeadingAndEnd) {
  expect_help_text(kyt_peak_search_form_help(), "PEAK SEARCH CONTROL FORM", 116, 53,
                   "PEAK SEARCH CONTROL FORM");
  expect_help_text(console_help_lines(KYT_EDITPEAKSHELP), "-----", 36, 47, "Peak List Edit Menu");
  expect_help_text(console_help_lines(KYT_GUI_XTALHELP), "-----", 120, 48,
                   "Welcome to the KYTRO on-line crystallography");
}

}  // namespace
