// Thread count for benchmarks that time one thread against all of them.
#pragma once

#ifdef _OPENMP
#include <omp.h>
#endif

// Runs later parallel regions on THREADS threads; 0 (or less) means all.
inline void set_threads(int threads) {
#ifdef _OPENMP
  omp_set_num_threads(threads > 0 ? threads : omp_get_num_procs());
#else
  (void)threads;
#endif
}
