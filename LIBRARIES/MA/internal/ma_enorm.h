// The Euclidean norm of MA_EUCLIDEANNORM without its argument checks, for
// the kernels and the fit that call it on vectors they have sized themselves.
#pragma once

#include <cstddef>

namespace ma_internal {

// Norm of X(0..N-1); 0 for N = 0.
float enorm(std::size_t n, const float* x);

}  // namespace ma_internal
