// Thread count for benchmarks that time one thread against all of them,
// and busy background processes for timing them on a machine that is doing
// other work too.
#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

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

// BUSY processes that each keep one core busy from construction until the
// object goes; they end with the benchmark program should it die first.
class BackgroundLoad {
 public:
  explicit BackgroundLoad(int busy) {
    const pid_t parent = getpid();
    for (int i = 0; i < busy; ++i) {
      const pid_t pid = fork();
      if (pid == 0) {
        // Only calls that are safe in the child of a threaded process.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(0);
        // A program of its own: the child shares no pages with the
        // benchmark, whose writes would otherwise copy them.
        execl("/bin/sh", "sh", "-c", "while :; do :; done", static_cast<char*>(nullptr));
        for (;;) asm volatile("" ::: "memory");
      }
      if (pid > 0) children_.push_back(pid);
    }
  }
  ~BackgroundLoad() {
    for (const pid_t pid : children_) kill(pid, SIGKILL);
    for (const pid_t pid : children_) waitpid(pid, nullptr, 0);
  }
  BackgroundLoad(const BackgroundLoad&) = delete;
  BackgroundLoad& operator=(const BackgroundLoad&) = delete;

 private:
  std::vector<pid_t> children_;
};

// The busy background processes of the runs under load: none, one, two and
// half the machine's cores (at least four).
inline std::vector<long> background_loads() {
  const long half = static_cast<long>(std::thread::hardware_concurrency() / 2);
  return {0, 1, 2, std::max(4L, half)};
}

// Arguments (threads, busy): one thread and all of them (0), at each
// background load.
inline void threads_and_load(benchmark::internal::Benchmark* b) {
  b->ArgNames({"threads", "busy"});
  for (const long busy : background_loads())
    for (const long threads : {1L, 0L}) b->Args({threads, busy});
}
