// Fuzz target: the fit parameter file reader over a file of any bytes.  No
// input may crash or read past the file or the arrays; a file that is not
// taken changes nothing, and a model that is taken can be evaluated.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "kyt.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string path = fuzz_scratch_file(
      "fit.par", std::string_view(reinterpret_cast<const char*>(bytes), size)).string();
  ConsoleCapture console(path + "\n");
  constexpr int kX = 24, kY = 20;
  std::vector<std::uint8_t> mask(kX * kY, 0);
  mask[kX * kY - 1] = 0xFF;
  KytFitModel model;
  model.num_parameters = 1;
  model.values[0] = -3.0f;
  KytFitSetup setup;
  int xnum = 16, ynum = 12, status = ST_GOOD();
  bool defined = false;
  KYT_INP_PARAMETERS(kX, kY, xnum, ynum, mask.data(), model, setup, defined, status);
  if (!defined) {
    // Nothing taken: nothing changed.
    if (model.num_parameters != 1 || model.values[0] != -3.0f || xnum != 16 || ynum != 12 ||
        setup.accuracy != 1.1f || mask[kX * kY - 1] != 0xFF)
      __builtin_trap();
    return 0;
  }
  if (status != ST_GOOD()) __builtin_trap();
  if (model.num_parameters < 0 || model.num_parameters > KytFitModel::kMaxParameters ||
      model.num_results < 0 || model.num_results > KytFitModel::kMaxResults || xnum < 0 ||
      xnum > 16 || ynum < 0 || ynum > 12)
    __builtin_trap();
  // The model read is one the evaluation accepts without harm.
  std::vector<float> x(kX), y(kY), out(kX * kY);
  for (int i = 0; i < kX; ++i) x[i] = i + 0.5f;
  for (int j = 0; j < kY; ++j) y[j] = j + 0.5f;
  KytModelShape shape = model.shape;
  shape.x_pixel_size = shape.y_pixel_size = 1e-4f;
  KytFeatureContext context;
  context.have_distance = true;
  context.sample_distance = 0.1f;
  status = ST_GOOD();
  KYT_FUNKYTRO(context, shape, KytFitModel::kMaxParameters, model.descriptors.data(),
               model.num_parameters, model.values.data(), kX, kY, 1, 1, kX, kY, x.data(),
               y.data(), out.data(), status);
  return 0;
}
