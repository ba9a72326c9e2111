// The row-by-row multiple 1-D fit against rows the test makes itself (exp,
// and the Voigt profile by quadrature of its integral), and its report,
// result vectors and passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "console_capture.h"
#include "kyt.h"
#include "voigt_reference.h"

namespace {

// Fits a one-dimensional peak model to each row of synthetic images and checks the fitted values,
// the report and the choice of rows. ModelBuilder lays out a start model, Image holds the data
// with the buffers that receive the results, and optimise passes both to KYT_NUSKOPTIMISE while
// capturing the console. Where two ways of fitting must agree, the same rows are also fitted one
// at a time with KYT_LSQNUSK and compared exactly. Buffers start at -1 or 7, so an element nobody
// wrote can be told from a result.
constexpr double kPi = 3.14159265358979323846;

// A model laid out as the initial-model menu lays it out: feature 1 an
// order-0 polynomial (range the X values of the row), then the peaks.
struct ModelBuilder {
  KytNuskModel m;
  // Appends one parameter at the same index in all the parallel arrays, so the order of the calls
  // fixes both the parameter order and the number of its result vector.
  void add(int descriptor, float value, float scale, const char* name) {
    const int i = m.num_parameters++;
    m.values[i] = value;
    m.descriptors[i] = descriptor;
    m.scales[i] = scale;
    m.names[i] = kyt_fixed_text(name, 10);
  }
  void polynomial0(float c, float xmin, float xmax) {
    const int f = ++m.shape.number_features;
    m.shape.order = 0;
    m.shape.x_min_poly = xmin;
    m.shape.x_max_poly = xmax;
    // The fitted constant counts half, so a background of 22 is given as 44. The scale is a
    // fiftieth of it, 0.88 here, but at least 0.1: a small constant would otherwise come near a
    // scale of 0, which a free parameter may not have.
    add(60010500 + f, c, std::max(c / 50.0f, 0.1f), "POL    0");
  }
  // Type 2 Gaussian, 3 Lorentzian (P, H, W), 4 Voigtian (P, H, S, W).
  void peak(int type, const char* code, float p, float h, float w, float w2 = 0.0f) {
    // The polynomial, if there is one, must be added first for the peak to become feature 2. The
    // type goes into the hundreds of each descriptor and the feature number into the last two
    // digits: the height of a Gaussian as feature 2 is 20000 + 200 + 2 = 20202. The names always
    // say peak 1, so they fit a model with a single peak.
    const int f = ++m.shape.number_features;
    const std::string c = code;
    add(20010000 + type * 100 + f, p, 1.0f, (c + " 1 POS").c_str());
    // The scale grows with the root of the height, about 23 for 550. A height of 0 would give a
    // scale of 0, which the fit refuses for a free parameter.
    add(20000 + type * 100 + f, h, std::sqrt(std::abs(h)), (c + " 1 MAX").c_str());
    add(10030000 + type * 100 + f, w, 0.5f, (c + (type == 3 ? " 1HWHM" : " 1  SD")).c_str());
    if (type == 4) add(10040000 + type * 100 + f, w2, 0.5f, (c + " 1HWHM").c_str());
    // Result names stand apart from the parameters. Their vectors follow those of the parameters,
    // so with a constant and a Gaussian the integral is vector 5.
    m.result_names[m.num_results++] = kyt_fixed_text(c + " 1 INT", 10);
    if (type == 4) m.result_names[m.num_results++] = kyt_fixed_text(c + " 1FWHM", 10);
  }
};

// An image of NX x NY with pixel axes (X(i) = i - 0.5) and room for the
// memory, vectors and the fit's results.
struct Image {
  int nx, ny;
  std::vector<float> x_axis, y_axis, data, mdata, mx, my, work;
  std::vector<std::uint8_t> mask;
  Image(int w, int h)
      : nx(w), ny(h), x_axis(w), y_axis(h), data(w * h, 0.0f), mdata(w * h, -1.0f), mx(w),
        my(h), work(kMaxVecValues * kMaxVectors, 7.0f), mask(w * h, 0) {
    for (int i = 0; i < w; ++i) x_axis[i] = i + 0.5f;
    for (int j = 0; j < h; ++j) y_axis[j] = j + 0.5f;
  }
  float& at(int x, int y) { return data[(y - 1) * nx + (x - 1)]; }
  // The view points into this Image's own vectors, so the Image must outlive it. It covers the
  // full image by default; tests narrow the region or add variances on the returned copy.
  KytNuskData view() const {
    KytNuskData d;
    d.xmaxdat = nx;
    d.ymaxdat = ny;
    d.x_axis = x_axis.data();
    d.y_axis = y_axis.data();
    d.data = data.data();
    d.mask = mask.data();
    d.x_pixel_size = 1e-4f;
    d.xstrelm = 1;
    d.ystrelm = 1;
    d.xendelm = nx;
    d.yendelm = ny;
    d.title = "Peaks";
    d.xlabel = "X";
    d.ylabel = "Counts";
    return d;
  }
  // Row and vector number both count from 1. Each vector takes up kMaxVecValues elements however
  // many rows the image has.
  float vector(int row, int k) const { return work[(k - 1) * kMaxVecValues + (row - 1)]; }
};

// Row y: 20 + a Gaussian of 500, sigma 4.2, at 80.3 + 0.05 y (pixels).
Image drifting_gaussian() {
  Image im(200, 64);
  for (int y = 1; y <= im.ny; ++y)
    for (int x = 1; x <= im.nx; ++x) {
      // The peak moves from 80.35 in row 1 to 83.5 in row 64. A step of 0.05 pixel is small beside
      // the width, so a neighbouring row's fit is a very good start, while the whole drift is
      // large enough to reveal a row given another row's result.
      const double u = (x - 0.5 - (80.3 + 0.05 * y)) / 4.2;
      im.at(x, y) = static_cast<float>(20.0 + 500.0 * std::exp(-u * u / 2.0));
    }
  return im;
}

ModelBuilder gaussian_model_10_percent_off() {
  ModelBuilder b;
  b.polynomial0(44.0f, 0.5f, 199.5f);
  // The position is off by 8 pixels, nearly two sigma, so the start is a real test for the fit and
  // not a formality.
  b.peak(2, "GAU", 80.3f * 1.1f, 550.0f, 4.62f);
  return b;
}

struct FitRun {
  KytNuskModel model;
  KytNuskFitResults fit;
  ResultVectors vectors;
  DataExtent memory;
  int status = ST_GOOD();
  std::string console;
  std::array<float, KytNuskModel::kMaxParameters> initial{};  // as the fit left it
};

// Works on copies of the start model and its values, so one start can serve several runs. The
// image is changed: its memory, axes and vectors receive the results. The captured text is copied
// out while the capture still exists.
FitRun optimise(Image& im, const KytNuskModel& start, bool evolution, int start_row,
             int frequency = 1000) {
  FitRun r;
  r.model = start;
  r.vectors.empty_all();
  std::array<float, KytNuskModel::kMaxParameters> initial = start.values;
  KytNuskControl c;
  c.evolution = evolution;
  c.display_frequency = frequency;
  ConsoleCapture console;
  KYT_NUSKOPTIMISE(c, im.view(), start_row, r.model, initial, r.fit, r.memory, im.mx.data(),
                   im.my.data(), im.mdata.data(), r.vectors, im.work.data(), r.status);
  r.console = console.output();
  r.initial = initial;
  return r;
}

TEST(NuskOptimise, EveryRowOfADriftingGaussianWithAndWithoutEvolution) {
  for (bool evolution : {true, false}) {
    Image im = drifting_gaussian();
    FitRun r = optimise(im, gaussian_model_10_percent_off().m, evolution, 20);
    // A failed row does not show in the status, so the console text has to be searched as well.
    ASSERT_EQ(r.status, ST_GOOD()) << r.console;
    EXPECT_EQ(r.console.find("fit failed"), std::string::npos) << r.console;
    for (int y = 1; y <= im.ny; ++y) {
      const double pos = 80.3 + 0.05 * y;
      EXPECT_NEAR(im.vector(y, 1), 20.0, 20.0 * 1e-3) << y;  // c1 / 2
      EXPECT_NEAR(im.vector(y, 2), pos, pos * 1e-3) << y;
      EXPECT_NEAR(im.vector(y, 3), 500.0, 0.5) << y;
      EXPECT_NEAR(im.vector(y, 4), 4.2, 4.2e-3) << y;
      // The area of a Gaussian is sigma * height * sqrt(2 pi): 4.2 * 500 * 2.506628 = 5263.92, the
      // figure checked for row 1 below.
      EXPECT_FLOAT_EQ(im.vector(y, 5),
                      static_cast<float>(im.vector(y, 4) * im.vector(y, 3) * 2.506628))
          << y;
      EXPECT_NEAR(im.mdata[(y - 1) * im.nx + 80], im.at(81, y), 1.0) << y;
    }
    EXPECT_NEAR(im.vector(1, 5), 5263.92 * (1.0), 6.0);
    // Four parameters and one integral.
    EXPECT_EQ(r.vectors.NUM_VECTORS, 5);
    EXPECT_EQ(r.vectors.VEC_TITLES[1].substr(0, 10), "GAU 1 POS ");
    EXPECT_EQ(r.vectors.VEC_TITLES[4].substr(0, 10), "GAU 1 INT ");
    EXPECT_EQ(r.vectors.VEC_START[0], 1);
    EXPECT_EQ(r.vectors.VEC_END[4], 64);
    EXPECT_EQ(r.memory.XNUMDAT, 200);
    EXPECT_EQ(r.memory.YENDELM, 64);
    EXPECT_EQ(im.my[63], 63.5f);
    // Without evolution the model ends as it started; with it, as the last
    // row fitted (row 1, the end of the downward pass).
    if (evolution) {
      EXPECT_NEAR(r.model.values[1], 80.35f, 1e-2f);
    } else {
      EXPECT_EQ(r.model.values[1], 80.3f * 1.1f);
    }
    // The initial model takes the start row's result (row 20: 80.3 + 1.0)
    // with evolution and nothing fitted after it; without, it stays as given.
    EXPECT_NEAR(r.initial[1], evolution ? 81.3f : 80.3f * 1.1f, evolution ? 1e-2f : 0.0f);
  }
}

TEST(NuskOptimise, RowsWithoutEvolutionEqualOneRowFitsBitForBit) {
  Image im = drifting_gaussian();
  const KytNuskModel start = gaussian_model_10_percent_off().m;
  FitRun r = optimise(im, start, false, 30);
  ASSERT_EQ(r.status, ST_GOOD());
  const std::vector<float> parallel_memory = im.mdata;
  // The same rows one by one, in the passes' order.
  std::vector<float> mdata(im.mdata.size(), -1.0f), work(im.work.size(), 7.0f);
  std::string lines;
  // Covers the start row, its neighbours on both sides, both ends and a row well inside the upward
  // pass. The order would matter only if a row's fit leaked into the next, which is what the
  // equality rules out.
  for (int y : {30, 31, 45, 64, 29, 1}) {
    // A fresh copy for each row: KYT_LSQNUSK leaves its fit in the model, and without evolution no
    // row may start from another's result.
    KytNuskModel m = start;
    KytNuskFitResults fit;
    int status = ST_GOOD();
    ConsoleCapture console;
    EXPECT_TRUE(KYT_LSQNUSK(KytNuskControl{}, im.view(), y, "", false, m, fit,
                            mdata.data() + (y - 1) * im.nx, work.data(), status));
    for (int x = 0; x < im.nx; ++x)
      ASSERT_EQ(mdata[(y - 1) * im.nx + x], parallel_memory[(y - 1) * im.nx + x]) << y;
    for (int k = 1; k <= 5; ++k)
      ASSERT_EQ(work[(k - 1) * kMaxVecValues + y - 1], im.vector(y, k)) << y;
    // Row 1 ends the downward pass, so its report is the one the whole run leaves behind.
    if (y == 1) {
      EXPECT_EQ(fit.text, r.fit.text);
    }
  }
}

TEST(NuskOptimise, RowsWithEvolutionEqualTheChainsRowByRow) {
  Image im = drifting_gaussian();
  const KytNuskModel start = gaussian_model_10_percent_off().m;
  FitRun r = optimise(im, start, true, 40);
  ASSERT_EQ(r.status, ST_GOOD());
  // Upwards from the initial model, downwards from the start row's fit,
  // each row from the one before.
  std::vector<float> mdata(im.mdata.size(), -1.0f);
  KytNuskModel m = start, from_start;
  std::vector<int> rows;
  for (int y = 40; y <= 64; ++y) rows.push_back(y);
  for (int y = 39; y >= 1; --y) rows.push_back(y);
  for (int y : rows) {
    // The downward pass must not continue from row 64, whose peak is 1.25 pixels away from that of
    // row 39; it goes back to the fit of row 40 saved below.
    if (y == 39) m = from_start;
    KytNuskFitResults fit;
    int status = ST_GOOD();
    ConsoleCapture console;
    // A null vector buffer is allowed: the fit then gives only its model row and the updated
    // parameters.
    KYT_LSQNUSK(KytNuskControl{}, im.view(), y, "", false, m, fit,
                mdata.data() + (y - 1) * im.nx, nullptr, status);
    ASSERT_EQ(status, ST_GOOD());
    if (y == 40) from_start = m;
  }
  // Every row was fitted in both ways, so the whole arrays can be compared, start values of -1
  // included: any left over would have to match too.
  EXPECT_EQ(mdata, im.mdata);
  EXPECT_EQ(m.values, r.model.values);
}

TEST(NuskOptimise, ReportLinesAndTexts) {
  Image im = drifting_gaussian();
  // Starting at the top row leaves the upward pass only row 64, and the downward pass goes on to
  // row 1.
  FitRun r = optimise(im, gaussian_model_10_percent_off().m, true, 64);
  ASSERT_EQ(r.status, ST_GOOD());
  // The last row fitted is row 1.
  ASSERT_EQ(r.fit.num_text, 3 + 4 + 1);
  EXPECT_EQ(r.fit.text[0], "FITTED PARAMETERS");
  EXPECT_EQ(r.fit.text[1], "");
  EXPECT_EQ(r.fit.text[2], "No Quantity    Value");
  char expected[64];
  std::snprintf(expected, sizeof expected, "GAU 1 POS  %12.5E", im.vector(1, 2));
  EXPECT_EQ(r.fit.text[4], expected);
  // Name and gap take 11 characters and the value 12; the integral line below has a value of 10
  // and comes to 21.
  EXPECT_EQ(r.fit.text[4].size(), 23u);
  EXPECT_EQ(r.fit.text[7].substr(0, 11), "GAU 1 INT  ");
  EXPECT_EQ(r.fit.text[7].size(), 21u);  // 1PE10.3
  EXPECT_TRUE(r.fit.results_exist);
  EXPECT_EQ(r.model.num_results, 1);
  // The count is printed 8 wide, so six blanks before it mean it has at most two digits: an exact
  // model close to its start should not need 100 calls.
  EXPECT_NE(r.console.find("INFO: Number of function calls = " + std::string(8 - 2, ' ')),
            std::string::npos);
  EXPECT_NE(r.console.find("      Sum of squares = "), std::string::npos);
  EXPECT_NE(r.console.find("      RMS mis-fit per data element = "), std::string::npos);
  // R_p in F7.2: "   0.00%" or so for an exact model.
  const auto rp = r.console.find("      R_p = ");
  ASSERT_NE(rp, std::string::npos);
  // The label is 12 characters long and the number 7, which puts the percent sign at offset 19 and
  // the decimal point, with two digits after it, at offset 16.
  EXPECT_EQ(r.console.substr(rp + 12 + 7, 1), "%");
  EXPECT_EQ(r.console.substr(rp + 12 + 4, 1), ".");
}

TEST(NuskOptimise, PassesFromAStartRowOutsideTheRegion) {
  struct Case {
    int ystart, yend, start_row;
    std::vector<int> fitted;
  };
  const Case cases[] = {
      {3, 6, 8, {7, 6, 5, 4, 3}},  // above the region: downwards only
      {3, 6, 1, {1, 2, 3, 4, 5, 6}},  // below it: upwards only
  };
  for (const Case& c : cases) {
    Image im(40, 8);
    for (int y = 1; y <= 8; ++y)
      for (int x = 1; x <= 40; ++x) {
        const double u = (x - 0.5 - 20.0) / 3.0;
        im.at(x, y) = static_cast<float>(100.0 * std::exp(-u * u / 2.0));
      }
    ModelBuilder b;
    b.peak(2, "GAU", 20.5f, 90.0f, 3.3f);
    KytNuskData d = im.view();
    d.ystrelm = c.ystart;
    d.yendelm = c.yend;
    KytNuskModel model = b.m;
    std::array<float, KytNuskModel::kMaxParameters> initial = b.m.values;
    KytNuskFitResults fit;
    ResultVectors vectors;
    vectors.empty_all();
    DataExtent memory;
    int status = ST_GOOD();
    ConsoleCapture console;
    KYT_NUSKOPTIMISE(KytNuskControl{}, d, c.start_row, model, initial, fit, memory,
                     im.mx.data(), im.my.data(), im.mdata.data(), vectors, im.work.data(),
                     status);
    ASSERT_EQ(status, ST_GOOD());
    std::size_t count = 0, at = 0;
    // Each row fitted prints this line once, so counting it gives the number of fits, including
    // any row fitted twice.
    while ((at = console.output().find("INFO: Number of function calls", at)) !=
           std::string::npos) {
      ++count;
      ++at;
    }
    EXPECT_EQ(count, c.fitted.size()) << c.start_row;
    for (int y = 1; y <= 8; ++y) {
      const bool fitted = std::find(c.fitted.begin(), c.fitted.end(), y) != c.fitted.end();
      // Column 20 is half a pixel from the peak, where a fitted model is near 100 and cannot be
      // mistaken for the -1 of an untouched row. Vector 1 is the position here, as the model has
      // no polynomial, and at about 20 it cannot be mistaken for 7.
      EXPECT_EQ(im.mdata[(y - 1) * 40 + 19] != -1.0f, fitted) << y;
      EXPECT_EQ(im.vector(y, 1) != 7.0f, fitted) << y;
    }
  }
}

TEST(NuskRowFit, PeakIntegralsFromTheirFittedValues) {
  // A Lorentzian of 300, HWHM 3 at 50 on a row within 15 HWHM; a Voigtian
  // of 200, SD 2, HWHM 1.5 at 50.
  struct Case {
    int type;
    const char* code;
    float s, w;
    double intensity, fwhm;
  };
  // The Voigt function's second argument, HWHM / (sqrt(2) * SD) = 1.5 / 2.83 = 0.53.
  const double y0 = 1.5 / (std::sqrt(2.0) * 2.0);
  const Case cases[] = {
      {3, "LOR", 3.0f, 0.0f, 3.0 * 300.0 * kPi, 0.0},
      {4, "VOI", 2.0f, 1.5f, 2.0 * 2.506628 * 200.0 / voigt_re_w(0.0, y0), 6.4897},
  };
  for (const Case& c : cases) {
    Image im(100, 1);
    const double h = c.type == 3 ? 300.0 : 200.0;
    for (int x = 1; x <= 100; ++x) {
      const double t = x - 0.5 - 50.0;
      im.at(x, 1) = static_cast<float>(
          c.type == 3 ? h / (1.0 + (t / 3.0) * (t / 3.0))
                      : h * voigt_re_w(t / (std::sqrt(2.0) * 2.0), y0) / voigt_re_w(0.0, y0));
    }
    KytNuskData d = im.view();
    // Columns 6 to 95 have their centres within 44.5 pixels of the peak, inside 15 half widths of
    // 3, which is 45.
    d.xstrelm = c.type == 3 ? 6 : 1;
    d.xendelm = c.type == 3 ? 95 : 100;
    ModelBuilder b;
    // The Voigtian from nearer: a step that takes its SD below 0 leaves a
    // Lorentzian the fit cannot leave.
    const float off = c.type == 3 ? 0.1f : 0.03f;
    // Position and first width start too high, height and second width too low, so the fit has to
    // correct in both directions.
    b.peak(c.type, c.code, 50.0f * (1 + off), static_cast<float>(h) * (1 - off), c.s * (1 + off),
           c.w * (1 - off));
    KytNuskFitResults fit;
    int status = ST_GOOD();
    ConsoleCapture console;
    EXPECT_TRUE(KYT_LSQNUSK(KytNuskControl{}, d, 1, "", false, b.m, fit, im.mdata.data(),
                            im.work.data(), status))
        << console.output();
    EXPECT_NEAR(fit.results[0], c.intensity, c.intensity * 1e-3) << c.code;
    if (c.type == 4) {
      EXPECT_NEAR(c.intensity, 1669.79, 0.05);
      EXPECT_NEAR(fit.results[1], c.fwhm, 1e-3);
    }
  }
}

TEST(NuskRowFit, FixedModelsBudgetsAndScalesThatCannotBeFitted) {
  Image im = drifting_gaussian();
  const KytNuskModel start = gaussian_model_10_percent_off().m;
  {
    // Every parameter fixed: success (-10), results from the values given.
    KytNuskModel m = start;
    for (int i = 0; i < m.num_parameters; ++i) m.constrained[i] = true;
    KytNuskFitResults fit;
    int status = ST_GOOD();
    ConsoleCapture console;
    EXPECT_TRUE(KYT_LSQNUSK(KytNuskControl{}, im.view(), 5, "", false, m, fit,
                            im.mdata.data() + 4 * im.nx, im.work.data(), status));
    EXPECT_FLOAT_EQ(fit.results[0], 4.62f * 550.0f * 2.506628f);
    // Index 87 is pixel 88 with its centre at 87.5, close to the given position of 88.33. The
    // expected value is about 563, far from the data there, so a model that had been fitted after
    // all would not pass.
    const double u = (87.5 - 80.3 * 1.1) / 4.62;  // the model as given
    EXPECT_NEAR(im.mdata[4 * im.nx + 87], 22.0 + 550.0 * std::exp(-u * u / 2), 0.5);
    EXPECT_NE(console.output().find("INFO: Number of function calls =        0"),
              std::string::npos);
  }
  {
    // A budget of 2 evaluations: the row fails and keeps its 0.0 values.
    Image small = drifting_gaussian();
    KytNuskControl c;
    c.iterations = 0.5f;
    FitRun r;
    r.model = start;
    r.vectors.empty_all();
    std::array<float, KytNuskModel::kMaxParameters> initial = start.values;
    KytNuskData d = small.view();
    d.ystrelm = 3;
    d.yendelm = 4;
    ConsoleCapture console;
    KYT_NUSKOPTIMISE(c, d, 3, r.model, initial, r.fit, r.memory, small.mx.data(),
                     small.my.data(), small.mdata.data(), r.vectors, small.work.data(), r.status);
    // A row that cannot be fitted is reported and counted, but the run goes on to the next one and
    // the status stays good.
    EXPECT_EQ(r.status, ST_GOOD());
    EXPECT_NE(console.output().find("WARNING: Problem fitting the model to the data"),
              std::string::npos);
    EXPECT_NE(console.output().find("WARNING: Number of rows whose fit failed = 2"),
              std::string::npos);
    EXPECT_EQ(small.vector(3, 2), 0.0f);
    EXPECT_EQ(small.vector(5, 2), 7.0f);  // not a row of the region
    EXPECT_FALSE(r.fit.results_exist);
  }
  {
    // A free parameter of scale 0 is named and nothing is fitted.
    KytNuskModel m = start;
    // Index 2 is the peak height, after the constant and the position; the message has to name it
    // as GAU 1 MAX.
    m.scales[2] = 0.0f;
    FitRun r;
    std::array<float, KytNuskModel::kMaxParameters> initial = m.values;
    ConsoleCapture console;
    std::vector<float> before = im.mdata;
    KYT_NUSKOPTIMISE(KytNuskControl{}, im.view(), 3, m, initial, r.fit, r.memory, im.mx.data(),
                     im.my.data(), im.mdata.data(), r.vectors, im.work.data(), r.status);
    EXPECT_EQ(r.status, ST_GOOD());
    EXPECT_NE(console.output().find("GAU 1 MAX is 0 or not finite"), std::string::npos);
    EXPECT_EQ(im.mdata, before);
  }
}

TEST(NuskRowFit, AWidthLeftAtItsLowerLimitIsWarnedAboutByRowAndFeature) {
  // A width started below 1.0e-37 evaluates as 1.0e-37 whatever it is: the
  // fit cannot move it, and each row says so, naming the row, the feature
  // and the parameter.  A width that fits normally gives no such line.
  struct Case {
    int type;
    float sd, hwhm;
    const char* line;  // nullptr: no warning
  };
  const Case cases[] = {
      {2, -1.0f, 0.0f, "WARNING: Row 4, feature 2: width GAU 1  SD ended at its lower limit"},
      {4, 4.0f, -0.5f, "WARNING: Row 4, feature 2: width VOI 1HWHM ended at its lower limit"},
      {2, 4.62f, 0.0f, nullptr},
  };
  for (const Case& c : cases) {
    Image im = drifting_gaussian();
    // The polynomial is feature 1, which makes the peak feature 2 in the expected warnings. Row 4
    // is the second of the two rows fitted, so the row number must follow the loop and not stay at
    // the start row.
    ModelBuilder b;
    b.polynomial0(22.0f, 0.5f, 199.5f);
    b.peak(c.type, c.type == 2 ? "GAU" : "VOI", 80.5f, 500.0f, c.sd, c.hwhm);
    FitRun r;
    r.model = b.m;
    std::array<float, KytNuskModel::kMaxParameters> initial = b.m.values;
    KytNuskData d = im.view();
    d.ystrelm = 3;
    d.yendelm = 4;
    ConsoleCapture console;
    KYT_NUSKOPTIMISE(KytNuskControl{}, d, 3, r.model, initial, r.fit, r.memory, im.mx.data(),
                     im.my.data(), im.mdata.data(), r.vectors, im.work.data(), r.status);
    EXPECT_EQ(r.status, ST_GOOD());
    const std::string out = console.output();
    if (c.line == nullptr) {
      EXPECT_EQ(out.find("lower limit"), std::string::npos) << out;
    } else {
      EXPECT_NE(out.find(c.line), std::string::npos) << out;
    }
  }
}

TEST(NuskRowFit, WeightedFitsLeaveOutElementsWithoutVariance) {
  Image im = drifting_gaussian();
  std::vector<float> variances(im.data.size(), 4.0f);
  // Pixel 81 has its centre at 80.5 and the peak of row 2 is at 80.4, so the element left out is
  // the one nearest the maximum, where the false value of a million would do the most harm. The
  // others share one variance and so weigh the same.
  variances[(2 - 1) * im.nx + 80] = 0.0f;  // row 2, x 81: left out
  im.at(81, 2) = 1.0e6f;                   // and would spoil the fit
  KytNuskData d = im.view();
  d.variances = variances.data();
  d.variances_exist = true;
  d.ystrelm = d.yendelm = 2;
  KytNuskControl c;
  c.weighted = true;
  KytNuskModel m = gaussian_model_10_percent_off().m;
  std::array<float, KytNuskModel::kMaxParameters> initial = m.values;
  FitRun r;
  r.vectors.empty_all();
  ConsoleCapture console;
  KYT_NUSKOPTIMISE(c, d, 2, m, initial, r.fit, r.memory, im.mx.data(), im.my.data(),
                   im.mdata.data(), r.vectors, im.work.data(), r.status);
  ASSERT_EQ(r.status, ST_GOOD());
  EXPECT_NE(console.output().find(
                "WARNING: Elements left out of the weighted fit (variance not above 0) = 1"),
            std::string::npos);
  EXPECT_NEAR(im.vector(2, 3), 500.0, 0.5);
}

TEST(NuskOptimise, ArgumentFaults) {
  Image im(10, 10);
  const KytNuskModel m;
  struct Case {
    int xs, ys, xe, ye, start, code;
  };
  // Columns are xs, ys, xe, ye, start row and the code expected. X limits outside the image give
  // 110005; a Y end before its start, or a start row outside the image, gives 110006.
  const Case cases[] = {{0, 1, 10, 10, 1, 110005},  {1, 1, 11, 10, 1, 110005},
                        {1, 5, 10, 4, 5, 110006},   {1, 1, 10, 10, 11, 110006},
                        {1, 1, 10, 10, 0, 110006}};
  for (const Case& c : cases) {
    KytNuskData d = im.view();
    d.xstrelm = c.xs;
    d.ystrelm = c.ys;
    d.xendelm = c.xe;
    d.yendelm = c.ye;
    KytNuskModel model = m;
    std::array<float, KytNuskModel::kMaxParameters> initial{};
    FitRun r;
    KYT_NUSKOPTIMISE(KytNuskControl{}, d, c.start, model, initial, r.fit, r.memory,
                     im.mx.data(), im.my.data(), im.mdata.data(), r.vectors, im.work.data(),
                     r.status);
    EXPECT_EQ(r.status, c.code);
  }
  // A one-column region: a warning, nothing fitted.
  KytNuskData d = im.view();
  // Narrowing the region to one column is legal, unlike the limits above, so it gives a warning
  // with a good status and leaves the model memory at its -1 fill.
  d.xendelm = 1;
  KytNuskModel model = m;
  std::array<float, KytNuskModel::kMaxParameters> initial{};
  FitRun r;
  ConsoleCapture console;
  KYT_NUSKOPTIMISE(KytNuskControl{}, d, 1, model, initial, r.fit, r.memory, im.mx.data(),
                   im.my.data(), im.mdata.data(), r.vectors, im.work.data(), r.status);
  EXPECT_EQ(r.status, ST_GOOD());
  EXPECT_NE(console.output().find("1 column wide"), std::string::npos);
  EXPECT_EQ(im.mdata, std::vector<float>(100, -1.0f));
  int s = ST_GOOD();
  ST_DEF_SYSTEM(s);
}

}  // namespace
