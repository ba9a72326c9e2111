// The program mask applies only over data of the size it was last changed
// over, in every masked operation alike: each operation of the table runs
// over one image with a clear mask, with a mask made over this image, with
// the same mask bytes made over data of another size, and with a mask of no
// known size (it applies).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kyt.h"
#include "macro_graphics_test.h"

namespace {

constexpr int kN = 96;

// Gaussian spots (sigma 1.5 pixels) on a background of 10, the first 44
// columns clear of them.
std::vector<float> spots_image() {
  std::vector<float> image(kN * kN);
  for (int y = 0; y < kN; ++y)
    for (int x = 0; x < kN; ++x) {
      double v = 10.0;
      for (const double sx : {60.5, 84.5})
        for (const double sy : {24.5, 48.5, 72.5}) {
          const double dx = x + 0.5 - sx, dy = y + 0.5 - sy;
          v += 2000.0 * std::exp(-(dx * dx + dy * dy) / (2.0 * 1.5 * 1.5));
        }
      image[static_cast<std::size_t>(y * kN + x)] = static_cast<float>(v);
    }
  return image;
}

class MaskSizeRule : public MacroGraphicsTest {
 protected:
  void SetUp() override {
    MacroGraphicsTest::SetUp();
    if (HasFatalFailure()) return;
    kyt_set_services();
    io_clear_database(status);
    kyt_integrate_new_run();
    kyt_cake_new_run();
    kyt_reset_peak_search();
    KYT_CAKE_REGION = KytCakeRegion{};
    saved = KYT_COM_ARRAYS;
    for (int i = 0; i < kN; ++i) axis[static_cast<std::size_t>(i)] = i + 0.5f;
  }
  void TearDown() override {
    KYT_COM_ARRAYS = saved;
    KYT_CAKE_REGION = KytCakeRegion{};
    kyt_integrate_new_run();
    kyt_cake_new_run();
    kyt_reset_peak_search();
    MacroGraphicsTest::TearDown();
  }
  // The image current again, the memory empty, and the mask of MASKED
  // made over data of MASK_X by MASK_Y.
  void reset(bool masked, int mask_x, int mask_y) {
    io_clear_database(status);
    kyt_integrate_new_run();
    kyt_cake_new_run();
    kyt_reset_peak_search();
    KYT_CAKE_REGION = KytCakeRegion{};
    data = spots_image();
    std::fill(mdata.begin(), mdata.end(), 0.0f);
    std::fill(mask.begin(), mask.end(), std::uint8_t{0});
    if (masked)
      for (int y = 40; y <= 56; ++y)
        for (int x = 75; x <= 93; ++x) mask[static_cast<std::size_t>((y - 1) * kN + x - 1)] = 0xFF;
    KytComArrays& a = KYT_COM_ARRAYS;
    a.XMAXDAT = a.YMAXDAT = kN;
    a.DATA = data.data();
    a.MASK = mask.data();
    a.XAXIS = a.YAXIS = axis.data();
    a.MDATA = mdata.data();
    a.MXAXIS = mx_axis.data();
    a.MYAXIS = my_axis.data();
    a.current = {kN, kN, 1, 1, kN, kN};
    a.MASK_XNUMDAT = mask_x;
    a.MASK_YNUMDAT = mask_y;
    // A cake of the last run leaves its own description current.
    for (DataDescriptor* d : {&current, &memory}) {
      d->TITLE.clear();
      d->XLABEL = d->YLABEL = d->ZLABEL = "";
      d->X_PIXEL_SIZE = d->Y_PIXEL_SIZE = 1.0e-4f;
    }
    current.TITLE = "Spots";
    current.DEFINED = true;
    memory_extent = DataExtent{};
    memory.DEFINED = false;
    console.clear();
  }
  // The current data's defined values.
  std::vector<float> current_values() const {
    const DataExtent& e = KYT_COM_ARRAYS.current;
    std::vector<float> v;
    for (int y = 1; y <= e.YNUMDAT; ++y)
      for (int x = 1; x <= e.XNUMDAT; ++x)
        v.push_back(KYT_COM_ARRAYS.DATA[static_cast<std::size_t>((y - 1) * kN + x - 1)]);
    return v;
  }

  std::vector<float> data, axis = std::vector<float>(kN);
  std::vector<float> mdata = std::vector<float>(kN * kN);
  std::vector<float> mx_axis = std::vector<float>(kN), my_axis = std::vector<float>(kN);
  std::vector<std::uint8_t> mask = std::vector<std::uint8_t>(kN * kN);
  KytComArrays saved;
  DataExtent memory_extent;
  DataDescriptor current{KYT_COM_ARRAYS.current};
  DataDescriptor memory{memory_extent};
};

TEST_F(MaskSizeRule, EveryMaskedOperationAppliesTheMaskOnlyOverDataOfItsSize) {
  float distance = 0.1f, wavelength = 1.0e-10f, factor = 0.99f;
  bool polarise = false;
  int correction_type = 0;
  float x_beam = 48.0f, y_beam = 48.0f, rotation = 0.0f, tilt = 0.0f;
  const struct {
    const char* operation;
    std::function<std::vector<float>()> run;
  } operations[] = {
      {"integration",
       [&] {
         play({"O.K.", "O.K."});
         KYT_INTEGRATE(current, memory, distance, wavelength, polarise, factor,
                       correction_type, x_beam, y_beam, rotation, tilt, status);
         return current_values();
       }},
      {"cake",
       [&] {
         KYT_CAKE_REGION.TO_BE_DEFINED = false;
         KYT_CAKE_REGION.END_AZIMUTH = 6.283185f;
         KYT_CAKE_REGION.OUTER_LIMIT = 0.0045f;
         play({"INTEGRATE", "O.K.", "RADIAL BINS", "45", "AZIMUTH BINS", "36", "O.K.", "EXIT"});
         bool display_mask = false, memory_display_mask = false;
         KYT_CAKE(true, kN, kN, false, current, memory, distance, wavelength, polarise, factor,
                  correction_type, x_beam, y_beam, rotation, tilt, display_mask,
                  memory_display_mask, status);
         return current_values();
       }},
      {"peak search",
       [&] {
         std::vector<float> work(data.size());
         PeakList list(kMaxPeaks);
         bool draw_bad = false;
         int xs = 1, ys = 1, xe = kN, ye = kN;
         KYT_GUI_PEAKSEARCH(false, "", false, kN, kN, kN, kN, KYT_COM_ARRAYS.DATA,
                            KYT_COM_ARRAYS.MASK, axis.data(), axis.data(), xs, ys, xe, ye,
                            "Spots", "X", "Y", "Z", 1.0e-4f, 1.0e-4f, work.data(), list,
                            draw_bad, status);
         std::vector<float> found;
         for (int k = 0; k < list.NUM_PEAKS; ++k)
           if (list.PEAK_STATUS[static_cast<std::size_t>(k)] == 0) {
             found.push_back(list.PEAK_X[static_cast<std::size_t>(k)]);
             found.push_back(list.PEAK_Y[static_cast<std::size_t>(k)]);
           }
         return found;
       }},
  };
  const std::string info =
      "INFO: No mask applied: the mask was made over 96 by 48 data, these are 96 by 96\n";
  for (const auto& o : operations) {
    SCOPED_TRACE(o.operation);
    reset(false, 0, 0);
    const std::vector<float> clear = o.run();
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    ASSERT_FALSE(std::all_of(clear.begin(), clear.end(), [](float v) { return v == 0.0f; }));
    ASSERT_FALSE(clear.empty());
    const struct {
      const char* mask;
      int x, y;
      bool applies;
    } masks[] = {{"made over this image", kN, kN, true},
                 {"made over data of another size", kN, kN / 2, false},
                 {"of no known size", 0, 0, true}};
    for (const auto& m : masks) {
      SCOPED_TRACE(m.mask);
      reset(true, m.x, m.y);
      const std::vector<float> result = o.run();
      ASSERT_EQ(status, ST_GOOD()) << console.output();
      ASSERT_FALSE(std::all_of(result.begin(), result.end(), [](float v) { return v == 0.0f; }));
      if (m.applies)
        EXPECT_NE(result, clear);
      else
        EXPECT_EQ(result, clear) << console.output();
      const std::string out = console.output();
      int said = 0;
      for (auto p = out.find(info); p != std::string::npos; p = out.find(info, p + 1)) ++said;
      EXPECT_EQ(said, m.applies ? 0 : 1) << out;
      // The mask is kept as it was, for data of its size.
      EXPECT_EQ(KYT_COM_ARRAYS.MASK_XNUMDAT, m.x);
      EXPECT_EQ(KYT_COM_ARRAYS.MASK_YNUMDAT, m.y);
      EXPECT_EQ(std::count(mask.begin(), mask.end(), std::uint8_t{0xFF}), 17 * 19);
    }
  }
}

}  // namespace
