// Radial profile and strip projection.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "console_capture.h"
#include "ma.h"

namespace {

// One row of elements at chosen radii from the centre (0, 0).
struct RadialRow {
  std::vector<float> x_axis{0.2f, 1.0f, 1.495f, 0.8f, 3.0f, 2.0f};
  std::vector<float> y_axis{0.0f};
  std::vector<float> data{4, 10, 7, 5, 9, 6};
  std::vector<std::uint8_t> mask = std::vector<std::uint8_t>(6, 0);
  float radii[3], profile[3], variances[3], weights[3];
  int status = ST_GOOD();
  void run(int first, int last, int method) {
    MA_RADIAL(6, 1, first, 1, last, 1, x_axis.data(), y_axis.data(), data.data(), mask.data(), true,
              0.0f, 0.0f, 1.0f, method, 3, radii, profile, variances, weights, status);
  }
};

TEST(MaRadial, LinearSharingBetweenBins) {
  RadialRow row;
  row.run(2, 2, 1);  // R = 1.0: half to bins 1 and 2
  EXPECT_EQ(row.status, ST_GOOD());
  EXPECT_FLOAT_EQ(row.weights[0], 0.5f);
  EXPECT_FLOAT_EQ(row.weights[1], 0.5f);
  EXPECT_FLOAT_EQ(row.profile[0], 10.0f);
  EXPECT_FLOAT_EQ(row.variances[0], 10.0f);  // weight 0.5: the mean as variance
  EXPECT_EQ(row.weights[2], 0.0f);
  EXPECT_EQ(row.profile[2], 0.0f);
  EXPECT_FLOAT_EQ(row.radii[0], 0.5f);
  EXPECT_FLOAT_EQ(row.radii[2], 2.5f);

  row.run(1, 1, 1);  // R = 0.2: weight 0.7 to bin 1 only
  EXPECT_NEAR(row.weights[0], 0.7f, 1e-6f);
  EXPECT_EQ(row.weights[1], 0.0f);
  EXPECT_FLOAT_EQ(row.profile[0], 4.0f);

  row.run(3, 3, 1);  // R = 1.495: weight 0.005 to bin 1, too little for a mean
  EXPECT_NEAR(row.weights[0], 0.005f, 1e-5f);
  EXPECT_EQ(row.profile[0], 0.0f);
  EXPECT_EQ(row.variances[0], 0.0f);
  EXPECT_NEAR(row.profile[1], 7.0f, 1e-5f);
  EXPECT_EQ(row.status, ST_GOOD());
}

TEST(MaRadial, WholeBinsMaskAndOuterLimit) {
  RadialRow row;
  row.mask[2] = 0xFF;  // R = 1.495 masked
  row.run(1, 6, 0);
  EXPECT_EQ(row.status, ST_GOOD());
  // Bin 1: R 0.2 and 0.8 (values 4, 5); bin 2: R 1.0 (10); bin 3: R 2.0 (6);
  // R 3.0 lies beyond 3 - 0.5 bins and is ignored.
  EXPECT_FLOAT_EQ(row.weights[0], 2.0f);
  EXPECT_FLOAT_EQ(row.profile[0], 4.5f);
  EXPECT_FLOAT_EQ(row.variances[0], 0.5f);  // (16 + 25 - 2 x 4.5^2) / (2 - 1)
  EXPECT_FLOAT_EQ(row.weights[1], 1.0f);
  EXPECT_FLOAT_EQ(row.profile[1], 10.0f);
  EXPECT_EQ(row.variances[1], 10.0f);  // weight exactly 1: the mean
  EXPECT_FLOAT_EQ(row.weights[2], 1.0f);
  EXPECT_FLOAT_EQ(row.profile[2], 6.0f);
  // A bit other than bit 0 does not mask.
  row.mask[2] = 0xFE;
  row.run(1, 6, 0);
  EXPECT_FLOAT_EQ(row.weights[1], 2.0f);
}

TEST(MaRadial, RotationallySymmetricImageGivesItsRadialFunction) {
  const int n = 100;
  std::vector<float> x_axis(n), y_axis(n), data(n * n);
  for (int i = 0; i < n; ++i) x_axis[i] = y_axis[i] = 0.25f * (i + 0.5f);  // data units
  const auto f = [](double r) { return 100.0 + 12.0 * r - 0.4 * r * r; };
  const double xc = 12.5, yc = 12.5;
  for (int y = 1; y <= n; ++y)
    for (int x = 1; x <= n; ++x)
      data[ma_index(x, y, n)] =
          static_cast<float>(f(std::hypot(x_axis[x - 1] - xc, y_axis[y - 1] - yc)));
  const int bins = 40;
  std::vector<float> radii(bins), profile(bins), variances(bins), weights(bins);
  for (int method : {0, 1}) {
    int status = ST_GOOD();
    MA_RADIAL(n, n, 1, 1, n, n, x_axis.data(), y_axis.data(), data.data(), nullptr, false, xc, yc,
              0.25f, method, bins, radii.data(), profile.data(), variances.data(), weights.data(),
              status);
    EXPECT_EQ(status, ST_GOOD());
    // The last bin collects only its inner half (radii stop at bins - 0.5).
    for (int b = 4; b < bins - 1; ++b) {
      const double r = (b + 0.5) * 0.25;
      EXPECT_FLOAT_EQ(radii[b], static_cast<float>(r));
      // The pixels of a bin do not sit evenly about its centre radius: allow
      // an eighth of the change of f across one bin (a value from the wrong
      // bin misses by a whole one).
      const double change = std::fabs(12.0 - 0.8 * r) * 0.25;
      EXPECT_NEAR(profile[b], f(r), 0.125 * change) << "method " << method << " bin " << b + 1;
    }
  }
}

TEST(MaRadial, Faults) {
  ConsoleCapture console;
  RadialRow row;
  row.profile[0] = -1.0f;
  struct Fault {
    int first, last, method, bins;
    float spacing;
    int code;
  } faults[] = {{1, 6, 1, 0, 1.0f, 1},  {0, 6, 1, 3, 1.0f, 5},  {2, 7, 1, 3, 1.0f, 5},
                {1, 6, 2, 3, 1.0f, 17}, {1, 6, 1, 3, 0.0f, 21}, {1, 6, 1, 3, -1.0f, 21}};
  for (const auto& f : faults) {
    int status = ST_GOOD();
    MA_RADIAL(6, 1, f.first, 1, f.last, 1, row.x_axis.data(), row.y_axis.data(), row.data.data(),
              nullptr, false, 0.0f, 0.0f, f.spacing, f.method, f.bins, row.radii, row.profile,
              row.variances, row.weights, status);
    EXPECT_EQ(status, kMaBase + f.code);
    EXPECT_EQ(row.profile[0], -1.0f);
  }
  EXPECT_EQ(ST_DBPOSITION.position, "Subroutine MA_RADIAL V0.5");
}

struct Projection {
  int nx, ny;
  std::vector<float> data;
  std::vector<float> positions, profile, variances, weights;
  bool truncated = false;
  int num_points = -1;
  int status = ST_GOOD();
  Projection(int nx_, int ny_, int points)
      : nx(nx_),
        ny(ny_),
        data(nx_ * ny_),
        positions(points),
        profile(points),
        variances(points, 1.0e6f),
        weights(points) {}
  void run(const float* xc, const float* yc, float pixel, int xs = 1, int ys = 1, int xe = 0,
           int ye = 0) {
    MA_PROJECTION(nx, ny, xs, ys, xe ? xe : nx, ye ? ye : ny, data.data(), nullptr, pixel, pixel,
                  xc, yc, 0.0f, true, pixel, static_cast<int>(profile.size()), truncated,
                  num_points, positions.data(), profile.data(), variances.data(), weights.data(),
                  status);
  }
};

TEST(MaProjection, StripAlongXGivesTheColumnValues) {
  ConsoleCapture console;
  Projection p(20, 20, 40);
  for (int y = 1; y <= 20; ++y)
    for (int x = 1; x <= 20; ++x) p.data[ma_index(x, y, 20)] = static_cast<float>(x);
  const float xc[] = {0, 20, 20, 0, 0}, yc[] = {2, 2, 8, 8, 2};
  p.run(xc, yc, 1.0e-4f);
  EXPECT_EQ(p.status, ST_GOOD());
  ASSERT_EQ(p.num_points, 21);  // 20 pixel lengths, INT + 1
  EXPECT_FALSE(p.truncated);
  // A pixel spreads over a disc of its area: radius sqrt(1/pi) pixels.  Pixel
  // b lies centred in bin b, with the fraction e on each neighbouring bin.
  const double radius = std::sqrt(1.0 / M_PI);
  const double e = (radius - 0.5) / (2.0 * radius), m = 1.0 / (2.0 * radius);
  for (int b = 2; b <= 19; ++b) {
    EXPECT_FLOAT_EQ(p.positions[b - 1], b - 0.5f);
    EXPECT_NEAR(p.weights[b - 1], 6.0, 1e-5) << b;  // six rows, weights summing to 1
    EXPECT_NEAR(p.profile[b - 1], b, 1e-5) << b;
    // Sample variance of the values b - 1, b, b + 1 with weights 6e, 6m, 6e.
    EXPECT_NEAR(p.variances[b - 1], 12.0 * e / 5.0, 1e-4) << b;
  }
  // The last bin holds only the far edge of pixel 20: weight 6e, and its mean
  // serves as variance.
  EXPECT_NEAR(p.weights[20], 6.0 * e, 1e-5);
  EXPECT_NEAR(p.profile[20], 20.0, 1e-5);
  EXPECT_NEAR(p.variances[20], 20.0, 1e-4);
  EXPECT_NEAR(p.profile[19], (19.0 * e + 20.0 * m) / (e + m), 1e-4);
  EXPECT_EQ(console.output(), "");
}

TEST(MaProjection, SlantedLineMeasuresDistanceAlongIt) {
  ConsoleCapture console;
  Projection p(16, 16, 30);
  // The value is the distance of the pixel centre's foot on the diagonal.
  for (int y = 1; y <= 16; ++y)
    for (int x = 1; x <= 16; ++x)
      p.data[ma_index(x, y, 16)] = static_cast<float>((x - 0.5 + y - 0.5) / std::sqrt(2.0));
  const float xc[] = {0, 10, 7, -3, 0}, yc[] = {0, 10, 13, 3, 0};
  p.run(xc, yc, 1.0e-4f);
  EXPECT_EQ(p.status, ST_GOOD());
  ASSERT_EQ(p.num_points, 15);  // INT(10 sqrt 2) + 1
  for (int b = 3; b <= 13; ++b) EXPECT_NEAR(p.profile[b - 1], b - 0.5, 0.1) << b;
}

TEST(MaProjection, TruncationOutsideRegionAndProgress) {
  ConsoleCapture console;
  Projection small(20, 20, 5);
  const float xc[] = {0, 10.5f, 10.5f, 0, 0}, yc[] = {1, 1, 4, 4, 1};
  small.run(xc, yc, 1.0e-4f);
  EXPECT_EQ(small.status, ST_GOOD());
  EXPECT_EQ(small.num_points, 5);  // 11 wanted
  EXPECT_TRUE(small.truncated);
  EXPECT_EQ(console.output(),
            "WARNING: There is not enough room for the whole of the required\n"
            "         projection. The end of the projection will be truncated.\n");

  // Region to the right of the quadrilateral: every bin empty.
  console.clear();
  Projection outside(20, 20, 20);
  for (float& v : outside.data) v = 3.0f;
  outside.run(xc, yc, 1.0e-4f, 15, 1, 20, 20);
  EXPECT_EQ(outside.status, ST_GOOD());
  ASSERT_EQ(outside.num_points, 11);
  for (int b = 0; b < 11; ++b) {
    EXPECT_EQ(outside.profile[b], 0.0f);
    EXPECT_EQ(outside.weights[b], 0.0f);
    EXPECT_EQ(outside.variances[b], 0.0f);  // cleared, not left as they were
  }

  // 400 rows: a progress line after rows 200 and 400.
  console.clear();
  Projection tall(4, 400, 10);
  const float tx[] = {0, 4, 4, 0, 0}, ty[] = {0, 0, 400, 400, 0};
  tall.run(tx, ty, 1.0e-4f);
  EXPECT_EQ(tall.status, ST_GOOD());
  EXPECT_EQ(console.output(),
            "INFO: Number of rows treated =    200 ( 50%)\n"
            "INFO: Number of rows treated =    400 (100%)\n");
}

TEST(MaProjection, Faults) {
  ConsoleCapture console;
  Projection p(10, 10, 5);
  const float xc[] = {0, 5, 5, 0, 0}, yc[] = {1, 1, 4, 4, 1};
  struct Fault {
    int xe, ye;
    float bin;
    int code;
  } faults[] = {{11, 10, 1e-4f, 5}, {10, 11, 1e-4f, 6}, {10, 10, 0.0f, 21}};
  for (const auto& f : faults) {
    p.status = ST_GOOD();
    p.num_points = -1;
    MA_PROJECTION(10, 10, 1, 1, f.xe, f.ye, p.data.data(), nullptr, 1e-4f, 1e-4f, xc, yc, 0.0f,
                  false, f.bin, 5, p.truncated, p.num_points, p.positions.data(), p.profile.data(),
                  p.variances.data(), p.weights.data(), p.status);
    EXPECT_EQ(p.status, kMaBase + f.code);
    EXPECT_EQ(p.num_points, -1);
  }
  p.status = ST_GOOD();
  MA_PROJECTION(10, 0, 1, 1, 10, 10, p.data.data(), nullptr, 1e-4f, 1e-4f, xc, yc, 0.0f, false,
                1e-4f, 5, p.truncated, p.num_points, p.positions.data(), p.profile.data(),
                p.variances.data(), p.weights.data(), p.status);
  EXPECT_EQ(p.status, kMaBase + 2);
  EXPECT_EQ(ST_DBPOSITION.position, "Subroutine MA_PROJECTION V0.4");
}

}  // namespace
