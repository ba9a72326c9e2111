// Timing of the whole calibrant refinement on a 2048 x 2048 image of
// lanthanum hexaboride rings (0.5 Angstrom, 200 mm, tilt 4.5 degrees, rings
// 0.8 degrees wide), from six clicks on the first ring to the stored
// geometry keys: the form answered and the clicks given by a played macro
// on the off-screen window, the wavelength fixed, 90 sections, brief
// output.  The image is made once by the tests' own generator.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_threads.h"
#include "calibrant_image.h"
#include "console_capture.h"
#include "gs.h"
#include "kyt.h"
#include "ov_device_memory.h"
#include "played_macro.h"

namespace {

struct Scene {
  CalibrantSetup setup;
  CalibrantRings rings;
  std::vector<float> data, axis_x, axis_y;
  std::vector<std::uint8_t> mask;
  std::vector<std::string> answers = {"LANTHANUM HEXABORIDE", "REFINE WAVELENGTH", "NO",
                                      "FULL INFO", "NO", "O.K."};
  Scene() : setup(calibrant_large_detector()) {
    float d[kKytMaxCalibrantRings];
    int n = 0;
    kyt_calibrant_dspacings("LANTHANUM HEXABORIDE", kKytMaxCalibrantRings, n, d);
    rings.d.assign(d, d + n);
    rings.fwhm = 0.8;
    data = calibrant_image(setup, rings);
    mask.assign(data.size(), 0);
    for (int i = 0; i < setup.nx; ++i) axis_x.push_back(static_cast<float>(i) + 0.5f);
    for (int j = 0; j < setup.ny; ++j) axis_y.push_back(static_cast<float>(j) + 0.5f);
    const std::vector<std::string> clicks = calibrant_click_answers(setup, rings.d[0]);
    answers.insert(answers.end(), clicks.begin(), clicks.end());
  }
};

void BM_CalibrantRefinement(benchmark::State& state) {
  static const Scene scene;
  set_threads(static_cast<int>(state.range(0)));
  ConsoleCapture console;
  int status = ST_GOOD();
  ov_select_device(OvDeviceKind::kMemory);
  gs_open_graphics({"kytro"}, status);
  const std::filesystem::path macro =
      std::filesystem::temp_directory_path() /
      ("kytro_bench_calibrant_" + std::to_string(getpid()) + ".mac");
  for (auto _ : state) {
    state.PauseTiming();
    status = ST_GOOD();
    io_clear_database(status);
    kyt_calibrant_new_run();
    open_played_macro(macro, scene.answers, status);
    float pixel = static_cast<float>(scene.setup.pixel), y_pixel = pixel;
    float distance = static_cast<float>(scene.setup.distance * 1.04);
    float wavelength = static_cast<float>(scene.setup.wavelength);
    float x_beam = 0.0f, y_beam = 0.0f, rotation = 0.0f, tilt = 0.0f, polarisation = 0.99f;
    state.ResumeTiming();
    KYT_CALIBRANT(false, scene.setup.nx, scene.setup.ny, 1, 1, scene.setup.nx, scene.setup.ny,
                  scene.axis_x.data(), scene.axis_y.data(), scene.data.data(),
                  scene.mask.data(), "rings", "x", "y", "z", pixel, y_pixel, 1.0f, distance,
                  polarisation, x_beam, y_beam, wavelength, rotation, tilt, status);
    benchmark::DoNotOptimize(distance);
    if (status != ST_GOOD()) state.SkipWithError("the refinement failed");
    state.counters["centre_error_px"] =
        std::hypot(x_beam / pixel - scene.setup.x_beam, y_beam / pixel - scene.setup.y_beam);
    state.counters["tilt_deg"] = std::fabs(tilt) * 180.0 / M_PI;
  }
  status = ST_GOOD();
  IO_CLOSE_INMACRO(status);
  std::filesystem::remove(macro);
  GS_CLOSE_GRAPHICS(status);
  set_threads(0);
}
// One thread, then all of them.
BENCHMARK(BM_CalibrantRefinement)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
