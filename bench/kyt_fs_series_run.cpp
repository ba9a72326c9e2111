// The file series INTEGRATE as a user runs it: the program itself, in its
// window (a virtual X server of the benchmark's own), played by a macro
// over 100 16-bit TIFF images of 2048 x 2048, each integrated to a scan of
// 1000 bins and saved beside its image as a spread sheet.  Each iteration
// runs the program twice, on the first image alone and on all 100: their
// difference is what the 99 further images cost, without the program's
// start-up and the first image's pixel-to-bin map.  Timed with 0 and 4 busy
// background processes.
//
// Needs Xvfb; the images (800 MB) are written to the temporary folder at
// the start and removed at the end.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../tests/FIO/tiff_bytes.h"
#include "bench_threads.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSize = 2048;
constexpr int kImages = 100;

std::string image_name(const fs::path& dir, int k) {
  char name[32];
  std::snprintf(name, sizeof name, "s_%03d.tif", k);
  return (dir / name).string();
}

// The images, a macro per run length and the geometry defaults, in a
// folder that is also the program's home.
struct SeriesRun {
  fs::path dir;
  pid_t xvfb = -1;
  std::string display;
  bool ready = false;

  SeriesRun() {
    dir = fs::temp_directory_path() / ("kytro_bench_series_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::vector<std::int64_t> values(static_cast<std::size_t>(kSize) * kSize);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const double r = std::hypot(x - 1020.3, y - 1031.7);
        values[static_cast<std::size_t>(y) * kSize + x] =
            100 + static_cast<std::int64_t>(500.0 * std::exp(-0.02 * std::fmod(r, 60.0)));
      }
    const std::string bytes = tiff_image(false, kSize, kSize, 16, values, 0);
    for (int k = 1; k <= kImages; ++k) std::ofstream(image_name(dir, k), std::ios::binary) << bytes;
    std::ofstream(dir / ".kytro.def") << "DATABASE DEFAULT VALUES FILE\n"
                                         "!!! DO NOT ALTER YOURSELF !!!\n"
                                         "X_BEAM_CENTRE\n1020.3\nY_BEAM_CENTRE\n1031.7\n"
                                         "WAVELENGTH\n1.0E-10\n";
    for (const int last : {1, kImages}) {
      std::ofstream mac(dir / ("run_" + std::to_string(last) + ".mac"));
      mac << "%!*\\ BEGINNING OF IO MACRO FILE\nFILE SERIES\nINTEGRATE\n"
          << image_name(dir, 1) << "\nO.K.\nYES\n"
          << image_name(dir, last) << "\n1\nO.K.\nEXIT\nO.K.\n"
          << "POLARISATION\nNO\nGEOMETRY COR.\nNO\nSCAN BINS\n1000\nO.K.\nYES\n"
          << "SPREAD SHEET\nint\nEXIT\nEXIT KYTRO\nYES\n%!*\\ END OF IO MACRO FILE\n";
    }
    start_xvfb();
  }
  ~SeriesRun() {
    if (xvfb > 0) {
      kill(xvfb, SIGTERM);
      waitpid(xvfb, nullptr, 0);
    }
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }

  void start_xvfb() {
    for (int n = 90 + getpid() % 100; n < 400 && !ready; n += 7) {
      char name[16], socket[40];
      std::snprintf(name, sizeof name, ":%d", n);
      std::snprintf(socket, sizeof socket, "/tmp/.X11-unix/X%d", n);
      if (fs::exists(socket)) continue;
      const pid_t pid = fork();
      if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execlp("Xvfb", "Xvfb", name, "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
      }
      if (pid < 0) return;
      for (int wait = 0; wait < 50; ++wait) {
        if (fs::exists(socket)) {
          xvfb = pid;
          display = name;
          ready = true;
          return;
        }
        if (waitpid(pid, nullptr, WNOHANG) == pid) break;
        usleep(100000);
      }
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }

  // Runs the program over the first LAST images; the seconds it took, or
  // a negative number when it failed.
  double run(int last) const {
    for (int k = 1; k <= last; ++k) {
      std::error_code ignored;
      fs::remove(fs::path(image_name(dir, k)).replace_extension(".int"), ignored);
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
      if (chdir(dir.c_str()) != 0) _exit(126);
      setenv("HOME", dir.c_str(), 1);
      setenv("DISPLAY", display.c_str(), 1);
      std::freopen("/dev/null", "r", stdin);
      std::freopen("out.txt", "w", stdout);
      std::freopen("out.txt", "a", stderr);
      const std::string macro = "-macrun_" + std::to_string(last) + ".mac";
      execl(KYTRO_PROGRAM, KYTRO_PROGRAM, "-dim2048x2048", macro.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    if (pid < 0) return -1.0;
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1.0;
    if (!fs::exists(fs::path(image_name(dir, last)).replace_extension(".int"))) return -1.0;
    return seconds;
  }
};

void BM_SeriesRun(benchmark::State& state) {
  static SeriesRun series;
  if (!series.ready) {
    state.SkipWithError("no virtual X server (Xvfb) could be started");
    return;
  }
  const BackgroundLoad load(static_cast<int>(state.range(0)));
  double further = 0.0, whole = 0.0;
  for (auto _ : state) {
    const double one = series.run(1), all = series.run(kImages);
    if (one < 0.0 || all < 0.0) {
      state.SkipWithError("the program failed (see out.txt in the series folder)");
      return;
    }
    state.SetIterationTime(all);
    whole += all;
    further += all - one;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["images/s"] = kImages * n / whole;
  state.counters["further_images/s"] = (kImages - 1) * n / further;
  state.counters["further_image_ms"] = 1000.0 * further / ((kImages - 1) * n);
}
BENCHMARK(BM_SeriesRun)
    ->ArgName("busy")
    ->Arg(0)
    ->Arg(4)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
