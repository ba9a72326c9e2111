// Evaluation of the two-dimensional feature model.

#include "kyt_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "io.h"
#include "kyt_geometry.h"
#include "ma.h"

namespace {

// Evaluates the feature model and integrates single polar peaks. The fit calls the callable from
// kyt_funkytro_model, which runs KYT_FUNKYTRO: it clears the region, splits it into blocks of rows
// and has KYT_FEATURE add each feature in turn. KYT_FEATURE gathers a feature's parameters and
// picks the shape by type, taking the current symmetry centre from a context that earlier features
// may have set, so feature order matters. KYT_FUNTYPE finds a feature's first parameter, and
// KYT_PGAUINT sums one peak with the same cut-off and table mode as the model, so the integrals
// match what was fitted.
constexpr float kCutOff = 4.0f;
constexpr int kTableMode = 1;  // Gaussian factors by table interpolation

// Adds one polar Gaussian; a sigma not above 0 adds nothing (a fit's trial
// step may make one negative).
void add_polar(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
               const float* x_axis, const float* y_axis, float height, float peak_x,
               float peak_y, float centre_x, float centre_y, float radial_sigma,
               float azimuthal_sigma, float* model, int& status) {
  // Written as negated comparisons so that a sigma that is not a number is turned away as well.
  if (!(radial_sigma > 0.0f) || !(azimuthal_sigma > 0.0f)) return;
  MA_2DPOLARGAU(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, x_axis, y_axis, height,
                peak_x, peak_y, centre_x, centre_y, radial_sigma, azimuthal_sigma, kCutOff,
                kTableMode, model, status);
}

// Maps the flat parameter list onto the coefficient matrix and adds the surface to the region. The
// orders are checked first because they size the arrays: an order of -1 would give no coefficients
// at all.
void add_polynomial(const std::array<float, kKytMaxFeatureParameters + 1>& v, int x_order,
                    int y_order, float x_min, float y_min, float x_max, float y_max,
                    int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                    int yendelm, const float* x_axis, const float* y_axis, float* model,
                    int& status) {
  constexpr const char* kPos = "Subroutine KYT_FEATURE V0.6";
  if (x_order > kKytMaxPolynomialOrder) return st_set(status, kKytBase + 9, kPos);
  if (y_order > kKytMaxPolynomialOrder) return st_set(status, kKytBase + 10, kPos);
  if (x_order < 0) return st_set(status, kKytBase + 9, kPos);
  if (y_order < 0) return st_set(status, kKytBase + 10, kPos);
  const int nx = x_order + 1, ny = y_order + 1;
  // c(j + 1, i + 1) multiplies T_i(x') T_j(y'); parameter 1 + i + j nx.
  std::vector<float> c(static_cast<std::size_t>(nx) * ny, 0.0f);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      // The parameters run along x first, the matrix along y first, so this transposes. With x
      // order 2 and y order 1 (nx = 3, ny = 2), i = 1 and j = 1 read v[5] and store it in c[3].
      const int p = 1 + i + j * nx;
      // Coefficients beyond what one feature can carry stay 0.0, which also keeps the read inside
      // v.
      if (p <= kKytMaxFeatureParameters) c[static_cast<std::size_t>(j) + i * ny] = v[p];
    }
  // At least one row, so that the work table never gets a zero size or a negative one turned into
  // a huge unsigned number.
  const int rows = std::max(yendelm - ystrelm + 1, 1);
  std::vector<float> table(static_cast<std::size_t>(nx) * rows), vector(nx);
  MA_CAL_2DCHEBYSHEV(true, x_min, y_min, x_max, y_max, nx, ny, c.data(), x_order, y_order,
                     xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, nx, rows, x_axis,
                     y_axis, model, table.data(), vector.data(), status);
}

// Answers from the context when it can, otherwise asks the geometry. It does not store what it
// read; KYT_FUNKYTRO does that.
float sample_distance(KytFeatureContext& context, int& status) {
  if (!context.have_distance) {
    bool defined = false;
    float xc = 0.0f, yc = 0.0f, distance = 0.0f, w = 0.0f, rot = 0.0f, tilt = 0.0f, det = 0.0f;
    KYT_INQ_GEOMETRY(defined, xc, yc, distance, w, rot, tilt, det, status);
    return distance;
  }
  return context.sample_distance;
}

}  // namespace

void KYT_FEATURE(KytFeatureContext& context, float xpixsize, float ypixsize, int feature,
                 int max_parameters, const float* parameters, const int* descriptors,
                 int num_parameters, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                 int xendelm, int yendelm, int x_order, int y_order, float x_min, float y_min,
                 float x_max, float y_max, const float* x_axis, const float* y_axis,
                 float* model, int& status) {
  constexpr const char* kPos = "Subroutine KYT_FEATURE V0.6";
  if (st_bad_entry(status, kPos)) return;
  // Counted from 1 to match the parameter numbers, with element 0 as padding. Zeroed, so
  // parameters without a descriptor read as 0.0.
  std::array<float, kKytMaxFeatureParameters + 1> v{};
  const int type = kyt_gather_feature(feature, descriptors,
                                      std::min(num_parameters, max_parameters), parameters, v);
  context.last_type = type;
  auto polar = [&](float height, float px, float py, float cx, float cy, float sr, float sa) {
    add_polar(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, x_axis, y_axis, height, px,
              py, cx, cy, sr, sa, model, status);
  };
  switch (type) {
    case 6: {
      // Keeps height and both widths above 0 when a trial step goes below: a height of -5 is
      // evaluated as 1e-37, so this Gaussian cannot dig a hole. The polar shapes pass their height
      // on unchanged.
      constexpr float kTiny = 1.0e-37f;
      MA_2DGAUSSIAN(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, x_axis, y_axis,
                    std::max(v[3], kTiny), v[1], v[2], std::max(v[4], kTiny),
                    std::max(v[5], kTiny), v[6], kCutOff, kTableMode, model, status);
      break;
    }
    case 7:
      // Stored for later features of types 8 and 11, which have no centre among their parameters.
      context.x_centre = v[1];
      context.y_centre = v[2];
      polar(v[5], v[3], v[4], v[1], v[2], v[6], v[7]);
      break;
    case 8:
      polar(v[3], v[1], v[2], context.x_centre, context.y_centre, v[4], v[5]);
      break;
    case 10:
      context.x_centre = v[1];
      context.y_centre = v[2];
      polar(v[5], v[3], v[4], v[1], v[2], v[6], v[7]);
      // The twin is the peak reflected through the centre, with its own height v[8] but shared
      // widths. A centre at 50 and a peak at 60 put it at 40.
      polar(v[8], 2.0f * v[1] - v[3], 2.0f * v[2] - v[4], v[1], v[2], v[6], v[7]);
      break;
    case 11: {
      // If no earlier feature set a centre, this is the one the context came in with, (0, 0) for a
      // fresh context.
      const float xc = context.x_centre, yc = context.y_centre;
      polar(v[3], v[1], v[2], xc, yc, v[4], v[5]);
      polar(v[6], 2.0f * xc - v[1], 2.0f * yc - v[2], xc, yc, v[4], v[5]);
      break;
    }
    case 20:
      add_polynomial(v, x_order, y_order, x_min, y_min, x_max, y_max, xmaxdat, ymaxdat, xstrelm,
                     ystrelm, xendelm, yendelm, x_axis, y_axis, model, status);
      break;
    case 50: {
      // Orders are taken to the nearest integer: beyond 100 (or no number)
      // is refused.
      constexpr float kLimit = kKytModelMaxOrder + 0.5f;
      // The half matters because of the rounding below: 100.4 still becomes order 100, while 100.5
      // would become 101 and index past the intensities.
      if (!(std::fabs(v[1]) < kLimit) || !(std::fabs(v[2]) < kLimit))
        return st_set(status, kKytBase + 5, kPos);
      const long low = std::lround(v[1]), high = std::lround(v[2]);
      context.x_centre = v[3];
      context.y_centre = v[4];
      std::array<float, 2 * kKytModelMaxOrder + 1> intensities{};
      for (long k = low; k <= high; ++k) {
        // Parameter 13 belongs to the lowest order, whereas the array is laid out from order -100.
        // With low = -3, order -3 reads v[13] and goes to element 97; orders without a parameter
        // keep intensity 0.0.
        const long p = 13 + k - low;
        if (p <= kKytMaxFeatureParameters) intensities[k + kKytModelMaxOrder] = v[p];
      }
      const float distance = sample_distance(context, status);
      kyt_rowline_at(distance, xpixsize, ypixsize, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm,
                     yendelm, kTableMode, kKytModelMaxOrder, static_cast<int>(low),
                     static_cast<int>(high), v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10],
                     std::max(v[11], 0.0f), std::max(v[12], 0.0f), intensities.data(), x_axis,
                     y_axis, model, status);
      break;
    }
    // An unlisted type adds nothing and raises no status, though last_type still records it.
    default:
      break;
  }
}

void KYT_FUNKYTRO(KytFeatureContext& context, const KytModelShape& shape, int max_parameters,
                  const int* descriptors, int num_parameters, const float* parameters,
                  int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                  const float* x_axis, const float* y_axis, float* model, int& status) {
  constexpr const char* kPos = "Subroutine KYT_FUNKYTRO V0.3";
  if (st_bad_entry(status, kPos)) return;
  // The features only add, so without this the previous evaluation would remain in the sums.
  // Elements outside the region are not cleared.
  MA_RVALUE(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, 0.0f, model, status);
  if (status != kStatusGood) return;
  // Read before the parallel loop, so each block's copy already holds the distance and no thread
  // has to ask the geometry.
  if (!context.have_distance) {
    context.sample_distance = sample_distance(context, status);
    context.have_distance = true;
  }
  // Rows in blocks: every block evaluates every feature in feature order
  // over its own rows, so each element's sum is the sequential one.
  constexpr int kBlockRows = 32;
  const int rows = yendelm - ystrelm + 1;
  // Rounded up so a short last block is kept: 70 rows starting at 1 make three blocks, rows 1-32,
  // 33-64 and 65-70.
  const int blocks = (rows + kBlockRows - 1) / kBlockRows;
  // One status per block, since threads writing the shared one would race.
  std::vector<int> block_status(static_cast<std::size_t>(std::max(blocks, 1)), kStatusGood);
  // KYT_FEATURE changes the current centre as it goes, so each block needs its own copy; a shared
  // one could hand a block the centre of a feature it has not reached yet.
  std::vector<KytFeatureContext> block_context(block_status.size(), context);
#pragma omp parallel for schedule(dynamic, 1)
  // The blocks cover separate rows, so the threads can add into the same model array without
  // locking.
  for (int b = 0; b < blocks; ++b) {
    const int y0 = ystrelm + b * kBlockRows;
    const int y1 = std::min(y0 + kBlockRows - 1, yendelm);
    int& s = block_status[b];
    // An error stops this block alone; the others run on, and the region may be left partly built.
    for (int feature = 1; feature <= shape.number_features && s == kStatusGood; ++feature)
      KYT_FEATURE(block_context[b], shape.x_pixel_size, shape.y_pixel_size, feature,
                  max_parameters, parameters, descriptors, num_parameters, xmaxdat, ymaxdat,
                  xstrelm, y0, xendelm, y1, shape.x_order, shape.y_order, shape.x_min_poly,
                  shape.y_min_poly, shape.x_max_poly, shape.y_max_poly, x_axis, y_axis, model,
                  s);
  }
  // Scanning in block order reports the lowest failing block, whichever thread finished first.
  for (int b = 0; b < blocks; ++b)
    if (block_status[b] != kStatusGood) {
      status = block_status[b];
      return;
    }
  const bool keep_distance = context.have_distance;
  const float distance = context.sample_distance;
  // Each block has run the same features, so the first one's centre and last type stand for them
  // all, as a sequential run would leave them.
  if (blocks > 0) context = block_context[0];
  context.have_distance = keep_distance;
  context.sample_distance = distance;
}

ModelFunction kyt_funkytro_model(const KytModelShape& shape, int max_parameters,
                                 const int* descriptors, const float* x_axis,
                                 const float* y_axis) {
  // Shared ownership keeps the context alive as long as the callable and makes copies of it use
  // the same one. The pointer also lets the lambda's const call operator update the context.
  auto context = std::make_shared<KytFeatureContext>();
  // The shape is captured by value, but descriptors and axes only as pointers, so the caller must
  // keep those arrays for as long as the callable is used.
  return [=](bool, int, int, const float*, const std::uint8_t*, int xstrelm, int ystrelm,
             int xendelm, int yendelm, void*, void*, void*, void*, int n, float* parameters,
             int model_xdim, int model_ydim, bool, int& termination, float* model,
             int& status) {
    KYT_FUNKYTRO(*context, shape, max_parameters, descriptors, n, parameters, model_xdim,
                 model_ydim, xstrelm, ystrelm, xendelm, yendelm, x_axis, y_axis, model, status);
    termination = 0;
  };
}

void KYT_FUNTYPE(int max_parameters, const int* descriptors, int num_parameters, int feature,
                 int& type, int& index, int& status) {
  constexpr const char* kPos = "Subroutine KYT_FUNTYPE V0.1";
  if (st_bad_entry(status, kPos)) return;
  if (max_parameters < 1) return st_set(status, kKytBase + 1, kPos);
  if (num_parameters < 1 || num_parameters > max_parameters)
    return st_set(status, kKytBase + 5, kPos);
  // Set after the checks, so type and index keep their old values when the status is bad.
  type = 0;
  index = 0;
  for (int i = 0; i < num_parameters; ++i) {
    const int d = descriptors[i];
    // The first match wins. Descriptor 10702 is parameter 1 of type 7 for feature 2, so it answers
    // a search for feature 2 with type 7.
    if (kyt_descriptor_feature(d) == feature && kyt_descriptor_parameter(d) == 1) {
      type = kyt_descriptor_type(d);
      index = i + 1;
      return;
    }
  }
}

void KYT_PGAUINT(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                 const float* x_axis, const float* y_axis, float height, float peak_x,
                 float peak_y, float centre_x, float centre_y, float radial_sigma,
                 float azimuthal_sigma, float* work, float& integrated, int& status) {
  constexpr const char* kPos = "Subroutine KYT_PGAUINT V0.1";
  if (st_bad_entry(status, kPos)) return;
  if (xstrelm < 1 || xendelm > xmaxdat || xstrelm > xendelm)
    return st_set(status, kKytBase + 5, kPos);
  if (ymaxdat < 1) return st_set(status, kKytBase + 2, kPos);
  if (ystrelm < 1 || yendelm > ymaxdat || ystrelm > yendelm)
    return st_set(status, kKytBase + 6, kPos);
  // WORK is XENDELM x YENDELM.  Only the box that can hold the peak is
  // cleared, built and summed: outside it the region would add zeros.
  integrated = 0.0f;
  if (!(radial_sigma > 0.0f) || !(azimuthal_sigma > 0.0f)) return;
  // Starts as an empty box, with each first index above its last, which the test after the call
  // treats as nothing to sum.
  int x0 = 0, x1 = -1, y0 = 0, y1 = -1;
  // The dimensions passed are xendelm and yendelm rather than those of the data, because the box
  // is used to index WORK.
  ma_polar_gaussian_box(xendelm, yendelm, xstrelm, ystrelm, xendelm, yendelm, x_axis, y_axis,
                        peak_x, peak_y, centre_x, centre_y, radial_sigma, azimuthal_sigma, kCutOff,
                        x0, x1, y0, y1);
  if (x0 > x1 || y0 > y1) return;
  // WORK still holds earlier peaks when it is reused, and add_polar adds to what is there.
  // Clearing the box is enough, as nothing else is read.
  MA_RVALUE(xendelm, yendelm, x0, y0, x1, y1, 0.0f, work, status);
  add_polar(xendelm, yendelm, x0, y0, x1, y1, x_axis, y_axis, height, peak_x, peak_y, centre_x,
            centre_y, radial_sigma, azimuthal_sigma, work, status);
  if (status != kStatusGood) return;
  // Summed in double because many small tail values added to a large float total would be lost to
  // rounding.
  double sum = 0.0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) sum += work[ma_index(x, y, xendelm)];
  integrated = static_cast<float>(sum);
}
