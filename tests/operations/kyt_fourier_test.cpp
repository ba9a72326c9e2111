// AUTOCORRELATION and POWER SPECTRUM, checked against sums worked out in
// the test.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <string>
#include <vector>

#include "console_capture.h"
#include "kyt.h"

namespace {

// Runs the power spectrum and autocorrelation workers on small synthetic images and compares the
// results with directly computed sums. A pattern is written into a region of a 20 x 12 array, a
// shared runner passes it to the worker with a Memory under a console capture, and the test reads
// the result back from that Memory, where it starts at element (1, 1) wherever the region lay.
// Neither result is divided by the number of elements. Sizes that are not powers of two give a
// warning with a good status and leave the Memory as it was.
constexpr double kPi = 3.14159265358979323846;

// The memory of a 20 x 12 program, and its description.
struct Memory {
  static constexpr int kX = 20, kY = 12;
  // No result expected here is negative, so a -5.0 found afterwards marks an element the worker
  // did not write.
  std::vector<float> data = std::vector<float>(kX * kY, -5.0f), xaxis = std::vector<float>(kX),
                     yaxis = std::vector<float>(kY);
  bool defined = false;
  // 3 is not a power of two, so an accepted transform cannot leave these sizes by chance.
  int nx = 3, ny = 3, xs = 2, ys = 2, xe = 3, ye = 3;
  std::string title = "old", xl, yl, zl;
  // X and Y count from 1, and the row stride stays kX even when the result is narrower.
  float at(int x, int y) const { return data[ma_index(x, y, kX)]; }
};

using Worker = decltype(&KYT_POWERSPEC);
// Both workers must keep the signature of KYT_POWERSPEC to be passed here. ANSWERS holds the
// replies to the worker's prompts, one per line.
int run(Worker worker, const std::vector<float>& image, int xs, int ys, int xe, int ye,
        Memory& m, const std::string& answers = "", std::string* out = nullptr) {
  // One buffer of zeros serves as both input axes: its 20 values also cover the 12 of Y.
  std::vector<float> axis(Memory::kX);
  ConsoleCapture console(answers);
  int status = ST_GOOD();
  worker(false, Memory::kX, Memory::kY, xs, ys, xe, ye, axis.data(), axis.data(), image.data(),
         m.defined, m.nx, m.ny, m.xs, m.ys, m.xe, m.ye, m.xaxis.data(), m.yaxis.data(),
         m.data.data(), m.title, m.xl, m.yl, m.zl, status);
  if (out) *out = console.output();
  return status;
}

// X0 and Y0 count from 1 but F receives offsets from 0. F is a plain function pointer, so a lambda
// passed here cannot capture.
std::vector<float> image_of(int nx, int ny, int x0, int y0, double (*f)(int, int)) {
  std::vector<float> image(Memory::kX * Memory::kY, 99.0f);  // outside the ROI: ignored
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i)
      image[ma_index(x0 + i, y0 + j, Memory::kX)] = static_cast<float>(f(i, j));
  return image;
}

TEST(PowerSpectrum, MatchesADirectTransform) {
  struct Case {
    int nx, ny;
    double (*f)(int, int);
  } cases[] = {
      {4, 4, [](int, int) { return 1.0; }},
      {8, 4, [](int i, int j) { return std::cos(2 * kPi * (i / 8.0 + j / 4.0)); }},
      {8, 1, [](int i, int) { return 1.0 + i * i; }},
      {1, 8, [](int, int j) { return std::sin(j) + 2.0; }},
      {2, 4, [](int i, int j) { return i - 2.0 * j; }},
      {16, 8, nullptr},  // random
      {1, 1, [](int, int) { return -3.0; }},
  };
  std::mt19937 gen(42);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  std::vector<double> random(16 * 8);
  for (double& v : random) v = uniform(gen);
  // Static, so that the lambda below can reach the random values without a capture and still
  // convert to a function pointer.
  static const std::vector<double>* rnd = &random;
  for (const Case& c : cases) {
    auto f = c.f ? c.f : [](int i, int j) { return (*rnd)[j * 16 + i]; };
    const std::vector<float> image = image_of(c.nx, c.ny, 3, 2, f);
    Memory m;
    ASSERT_EQ(run(&KYT_POWERSPEC, image, 3, 2, 2 + c.nx, 1 + c.ny, m), ST_GOOD());
    double largest = 0.0;
    std::vector<double> expected(c.nx * c.ny);
    for (int ky = 0; ky < c.ny; ++ky)
      for (int kx = 0; kx < c.nx; ++kx) {
        // The sign of the exponent does not matter: for real input it only conjugates the sum, and
        // the norm stays the same.
        std::complex<double> sum = 0.0;
        for (int j = 0; j < c.ny; ++j)
          for (int i = 0; i < c.nx; ++i)
            sum += static_cast<double>(image[ma_index(3 + i, 2 + j, Memory::kX)]) *
                   std::polar(1.0, 2 * kPi * (double(kx) * i / c.nx + double(ky) * j / c.ny));
        expected[ky * c.nx + kx] = std::norm(sum);
        largest = std::max(largest, std::norm(sum));
      }
    // The tolerance scales with the largest power, because single precision rounding from a strong
    // peak also reaches elements whose exact value is 0.
    for (int ky = 0; ky < c.ny; ++ky)
      for (int kx = 0; kx < c.nx; ++kx)
        ASSERT_NEAR(m.at(kx + 1, ky + 1), expected[ky * c.nx + kx], 1e-4 * largest)
            << c.nx << "x" << c.ny << " at " << kx << "," << ky;
    EXPECT_TRUE(m.defined);
    EXPECT_EQ(std::vector<int>({m.nx, m.ny, m.xs, m.ys, m.xe, m.ye}),
              std::vector<int>({c.nx, c.ny, 1, 1, c.nx, c.ny}));
    // The input axes were all zero, so these element centres come from the worker.
    EXPECT_EQ(m.xaxis[0], 0.5f);
    EXPECT_EQ(m.yaxis[c.ny - 1], c.ny - 0.5f);
    EXPECT_EQ(m.title + "|" + m.xl + "|" + m.yl + "|" + m.zl,
              "Power Spectrum|Frequencies (X)|Frequencies (Y)|Power");
  }
  // The named values of the cosine case.
  Memory m;
  run(&KYT_POWERSPEC, image_of(8, 4, 1, 1, cases[1].f), 1, 1, 8, 4, m);
  // The cosine splits into two halves of 32 / 2 = 16 each, at frequencies (1, 1) and (7, 3); 16
  // squared is 256.
  EXPECT_NEAR(m.at(2, 2), 256.0f, 1e-3);
  EXPECT_NEAR(m.at(8, 4), 256.0f, 1e-3);
  EXPECT_NEAR(m.at(8, 2), 0.0f, 1e-3);
}

TEST(Autocorrelation, CircularSumsWithAndWithoutCentring) {
  // A single 1.0 at the first ROI element: 1.0 at zero shift only.
  const std::vector<float> spike = image_of(4, 2, 2, 3, [](int i, int j) { return i + j == 0 ? 1.0 : 0.0; });
  struct Case {
    const char* centre;
    // Where zero shift is expected: centring moves it from (1, 1) to (4 / 2 + 1, 2 / 2 + 1) = (3,
    // 2).
    int x0, y0;
  } cases[] = {{"NO\n", 1, 1}, {"YES\n", 3, 2}};
  for (const Case& c : cases) {
    Memory m;
    ASSERT_EQ(run(&KYT_AUTOCORRELATION, spike, 2, 3, 5, 4, m, c.centre), ST_GOOD());
    for (int y = 1; y <= 2; ++y)
      for (int x = 1; x <= 4; ++x)
        EXPECT_NEAR(m.at(x, y), x == c.x0 && y == c.y0 ? 1.0f : 0.0f, 1e-5) << c.centre;
    EXPECT_EQ(m.title, "Autocorrelation Function");
  }
  // Ones give 16.0 everywhere.
  Memory ones;
  run(&KYT_AUTOCORRELATION, image_of(4, 4, 1, 1, [](int, int) { return 1.0; }), 1, 1, 4, 4, ones,
      "YES\n");
  for (int y = 1; y <= 4; ++y)
    for (int x = 1; x <= 4; ++x) EXPECT_NEAR(ones.at(x, y), 16.0f, 1e-4);
  // A general image against the sum; one column wide shifts by rows only.
  auto f = [](int i, int j) { return 1.0 + i * 0.5 + j * j; };
  const std::vector<float> image = image_of(1, 8, 4, 1, f);
  Memory col;
  run(&KYT_AUTOCORRELATION, image, 4, 1, 4, 8, col, "YES\n");
  // Centring puts shift DY in row (DY + 4) % 8 + 1: shift 0, with the largest sum 4964, lands in
  // row 5 and shift 4 in row 1.
  for (int dy = 0; dy < 8; ++dy) {
    double r = 0.0;
    for (int j = 0; j < 8; ++j) r += f(0, j) * f(0, (j + dy) % 8);
    EXPECT_NEAR(col.at(1, (dy + 4) % 8 + 1), r, 1e-4 * r) << dy;
  }
}

TEST(Autocorrelation, SizesNotPowersOfTwoLeaveTheMemory) {
  const std::vector<float> image(Memory::kX * Memory::kY, 1.0f);
  Memory m;
  const Memory before = m;
  std::string out;
  EXPECT_EQ(run(&KYT_AUTOCORRELATION, image, 1, 1, 6, 4, m, "", &out), ST_GOOD());
  EXPECT_NE(out.find("WARNING: The array sizes must be powers of two in size."), std::string::npos);
  EXPECT_NE(out.find("INFO: Number of elements in the ADR =          6,          4"),
            std::string::npos)
      << out;
  EXPECT_EQ(m.data, before.data);
  EXPECT_FALSE(m.defined);
  EXPECT_EQ(m.nx, 3);
  EXPECT_EQ(m.title, "old");

  // Only Y is at fault in 4 x 3, so X must not be named.
  EXPECT_EQ(run(&KYT_POWERSPEC, image, 1, 1, 4, 3, m, "", &out), ST_GOOD());
  EXPECT_NE(out.find("WARNING: The number of elements in the ADR in the Y-direction"),
            std::string::npos);
  EXPECT_EQ(out.find("X-direction"), std::string::npos);
  EXPECT_EQ(m.data, before.data);
}

}  // namespace
