// The program mask applies only over data of the size it was last changed
// over, in every operation that takes it alike: each operation of the table
// runs over one image with a clear mask, with a mask made over this image,
// with the same mask bytes made over data of another size, and with a mask
// of no known size (it applies).  Reading a fit parameter file takes the
// mask to replace it: the file's mask is the mask of these data then, in
// place of one of data of another size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../FIO/tiff_bytes.h"
#include "kyt.h"
#include "macro_graphics_test.h"
#include "one_gaussian_model.h"
#include "temp_file.h"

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

// A ring of radius 36 pixels about the image centre, through the spot at
// (84.5, 48.5), added to the spots.
std::vector<float> ring_image() {
  std::vector<float> image = spots_image();
  for (int y = 0; y < kN; ++y)
    for (int x = 0; x < kN; ++x) {
      const double r = std::hypot(x + 0.5 - 48.5, y + 0.5 - 48.5) - 36.0;
      image[static_cast<std::size_t>(y * kN + x)] += static_cast<float>(500.0 * std::exp(-r * r / 4.0));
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
    kyt_calibrant_new_run();
    flags.MASK_EXISTS = true;
    saved = KYT_COM_ARRAYS;
    for (int i = 0; i < kN; ++i) axis[static_cast<std::size_t>(i)] = i + 0.5f;
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
    KYT_FIT_STATE = KytFitState{};
    KYT_COM_ARRAYS = saved;
    KYT_CAKE_REGION = KytCakeRegion{};
    KYT_GUI_2DFIT_VALUES = Kyt2dFitRunValues{};
    KYT_GUI_NUSK_VALUES = KytNuskRunValues{};
    kyt_calibrant_new_run();
    DRAV_KYT_COMRINGS = KytComRings{};
    kyt_integrate_new_run();
    kyt_cake_new_run();
    kyt_reset_peak_search();
    kyt_file_series_new_run();
    // The keys the operations stored go with the test.
    int s = ST_GOOD();
    io_clear_database(s);
    MacroGraphicsTest::TearDown();
  }
  // The image current again, the memory empty, and the mask of MASKED
  // made over data of MASK_X by MASK_Y.
  void reset(bool masked, int mask_x, int mask_y) {
    io_clear_database(status);
    kyt_integrate_new_run();
    kyt_cake_new_run();
    kyt_reset_peak_search();
    kyt_file_series_new_run();
    KYT_FIT_STATE = KytFitState{};
    KYT_CAKE_REGION = KytCakeRegion{};
    KYT_GUI_2DFIT_VALUES = Kyt2dFitRunValues{};
    KYT_GUI_NUSK_VALUES = KytNuskRunValues{};
    kyt_calibrant_new_run();
    DRAV_KYT_COMRINGS = KytComRings{};
    vectors.empty_all();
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
    a.WORK = work.data();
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
  // The program mask's elements as values.
  std::vector<float> mask_values() const {
    return std::vector<float>(mask.begin(), mask.end());
  }
  // The keyboard FIT menu over the image (its region from column X1 and
  // row Y1 on), answered by ANSWERS; the memory's defined values it
  // leaves, and 1.0 when the memory is defined.
  std::vector<float> fit(const std::string& answers, int x1 = 1, int y1 = 1) {
    console.feed(answers);
    DataExtent& m = memory_extent;
    float xp = 1.0e-4f, yp = 1.0e-4f;
    KYT_FIT(false, kN, kN, kN, kN, "Spots", "X", "Y", "Z", xp, yp, x1, y1, kN, kN,
            m.XNUMDAT, m.YNUMDAT, m.XSTRELM, m.YSTRELM, m.XENDELM, m.YENDELM, memory.TITLE,
            memory.XLABEL, memory.YLABEL, memory.ZLABEL, memory.DEFINED, memory.X_PIXEL_SIZE,
            memory.Y_PIXEL_SIZE, status);
    std::vector<float> v;
    for (int y = 1; y <= m.YNUMDAT; ++y)
      for (int x = 1; x <= m.XNUMDAT; ++x)
        v.push_back(mdata[static_cast<std::size_t>((y - 1) * kN + x - 1)]);
    v.push_back(memory.DEFINED ? 1.0f : 0.0f);
    return v;
  }
  // One Gaussian as the fit model.
  static void define_model() { define_one_gaussian_model(); }
  // A fit parameter file of the fit state's model with a mask over the
  // whole image, written from the array FILE_MASK, not the program mask.
  std::string parameter_file(const std::vector<std::uint8_t>& file_mask) {
    std::filesystem::create_directories(dir);
    define_model();
    const std::string name = (dir / "fit.par").string();
    console.feed(name + "\n");
    KYT_OUT_PARAMETERS(kN, kN, kN, kN, file_mask.data(), KYT_FIT_STATE.model,
                       KYT_FIT_STATE.setup, status);
    return name;
  }
  // The mask stored in the parameter file NAME, read into an array of its
  // own; 1.0 added when it was read.
  std::vector<float> stored_mask(const std::string& name) {
    std::vector<std::uint8_t> stored(kN * kN, 0x55);
    KytFitModel model;
    KytFitSetup setup;
    bool defined = false;
    int xnum = kN, ynum = kN;
    console.feed(name + "\n");
    KYT_INP_PARAMETERS(kN, kN, xnum, ynum, stored.data(), model, setup, defined, status);
    std::vector<float> v(stored.begin(), stored.end());
    v.push_back(defined ? 1.0f : 0.0f);
    return v;
  }

  // A broad Gaussian (sigma 8, height 500) added to the image at
  // (80.5, 48.5): the mask cuts its right half, and the masked spot, out.
  void add_broad_gaussian() {
    for (int y = 0; y < kN; ++y)
      for (int x = 0; x < kN; ++x) {
        const double dx = x + 0.5 - 80.5, dy = y + 0.5 - 48.5;
        data[static_cast<std::size_t>(y * kN + x)] +=
            static_cast<float>(500.0 * std::exp(-(dx * dx + dy * dy) / 128.0));
      }
  }
  // The parameter values of the fit model M.
  template <typename Model>
  static std::vector<float> fitted(const Model& m) {
    return std::vector<float>(m.values.begin(), m.values.begin() + m.num_parameters);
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
  std::vector<float> work = std::vector<float>(kMaxVecValues * kMaxVectors);
  KytComArrays saved;
  std::filesystem::path dir = test_temp_path("mask_rule");
  DataExtent memory_extent;
  DataDescriptor current{KYT_COM_ARRAYS.current};
  DataDescriptor memory{memory_extent};
  // The graphical menus' session over the same data and memory.
  ProgramFlags flags;
  ResultVectors vectors;
  KytSession session{flags, current, memory, vectors};
};

TEST_F(MaskSizeRule, EveryMaskedOperationAppliesTheMaskOnlyOverDataOfItsSize) {
  float distance = 0.1f, wavelength = 1.0e-10f, factor = 0.99f;
  bool polarise = false;
  int correction_type = 0;
  float x_beam = 48.0f, y_beam = 48.0f, rotation = 0.0f, tilt = 0.0f;
  // The fit menu's geometry: the beam at the image centre.
  const auto geometry = [&] {
    KYT_SET_GEOMETRY(true, 48.5f, 48.5f, 0.1f, 1.0e-10f, 0.0f, 0.0f, 0.0f, status);
  };
  const struct {
    const char* operation;
    std::function<std::vector<float>()> run;
    bool replaces = false;  // takes the mask to replace it with its own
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
      {"tilt and beam centre",
       [&] {
         const std::vector<float> rings = ring_image();
         std::copy(rings.begin(), rings.end(), data.begin());
         // The forms as they are, the centre typed, a click on the ring
         // above it and one on the search limit, solution 1.
         play({"O.K.", "O.K.", "KEYBOARD", "48.5", "48.5", "1", "48.5", "84.5", "1", "48.5",
               "93.0", "0", "1"});
         float xp = 1.0e-4f, yp = 1.0e-4f, d = 0.1f, w = 1.0e-10f, xc = 48.5f, yc = 48.5f;
         float rot = 0.0f, angle = 0.0f;
         KYT_TILTCENTRE(true, kN, kN, 1, 1, kN, kN, axis.data(), axis.data(), data.data(),
                        mask.data(), "rings", "X", "Y", "Z", xp, yp, 1.0f, d, w, xc, yc, rot,
                        angle, status);
         return std::vector<float>{xc, yc, rot, angle, d};
       }},
      {"file series integration",
       [&] {
         std::filesystem::create_directories(dir);
         std::vector<std::int64_t> values(data.size());
         for (int y = 0; y < kN; ++y)
           for (int x = 0; x < kN; ++x)
             values[static_cast<std::size_t>(y * kN + x)] =
                 std::lround(data[static_cast<std::size_t>((kN - 1 - y) * kN + x)]);
         const std::string first = (dir / "s_001.tif").string(), last = (dir / "s_002.tif").string();
         for (const std::string& name : {first, last})
           std::ofstream(name, std::ios::binary) << tiff_image(false, kN, kN, 16, values, 0);
         int ret = 0;
         IO_SET_RKEYVALUE("X_BEAM_CENTRE", 48.5f, ret, status);
         IO_SET_RKEYVALUE("Y_BEAM_CENTRE", 48.5f, ret, status);
         IO_SET_RKEYVALUE("WAVELENGTH", 1.0e-10f, ret, status);
         IO_SET_RKEYVALUE("SAMPLE_DISTANCE", 0.1f, ret, status);
         // The series, corrections off, the mask menu left, 2-theta in 40
         // bins, no scans saved.
         play({first, "O.K.", "YES", last, "1", "O.K.", "EXIT", "O.K.", "POLARISATION", "NO",
               "GEOMETRY COR.", "NO", "SCAN BINS", "40", "O.K.", "NO"});
         ProgramFlags flags{};
         KYT_FSINTEGRATE(flags, current, memory, status);
         return current_values();
       }},
      {"GISAXS projection",
       [&] {
         // The line from X = 5 through the beam centre, 5 pixels either
         // side of it: through the masked spot.
         play({"1", "5.0", "48.5", "2", "30.0", "43.5", "31.0", "53.5", "YES", "O.K.", "O.K.",
               "O.K."});
         float xb = 48.5f, yb = 48.5f;
         KYT_GUI_PROJECTION(true, false, current, memory, distance, wavelength, xb, yb, rotation,
                            tilt, status);
         return std::vector<float>(mdata.begin(), mdata.begin() + memory_extent.XNUMDAT);
       }},
      {"fit menu: radial profile", [&] { return fit("RADIAL PROFILE\n1\n48.5\n48.5\nEXIT\n"); }},
      {"fit menu: powder diffraction",
       [&] {
         geometry();
         return fit("POWDER DIFFRACTION\nNO\nNO\nNONE\n\n\n\nNO\nEXIT\n");
       }},
      {"fit menu: r/theta re-binning",
       [&] {
         geometry();
         return fit("R/THETA RE-BINNING\nNO\nNO\nNONE\nYES\n36\n20\n\nNO\nEXIT\n");
       }},
      {"fit menu: normalisation", [&] { return fit("NORMALISATION\nYES\nEXIT\n"); }},
      {"fit menu: mask to memory", [&] { return fit("TRANSFER MASK TO MEMORY\nEXIT\n"); }},
      {"fit menu: mask statistics",
       [&] {
         fit("MASK STATISTICS\nEXIT\n");
         const std::string out = console.output(), key = "Number of masked elements =";
         const std::size_t at = out.find(key);
         return std::vector<float>{at == std::string::npos ? -1.0f
                                                           : std::stof(out.substr(at + key.size())),
                                   1.0f};
       }},
      // The polynomial rows fit a region through the masked spot: the fit
      // of the whole 96 by 96 image fails, a fault of its own.
      {"fit menu: surface polynomial",
       [&] { return fit("SURFACE POLYNOMIAL\n0\n0\nEXIT\n", 61, 37); }},
      {"fit menu: optimise",
       [&] {
         // The model's Gaussian started broad, between the spot at
         // (60.5, 48.5) and the masked one at (84.5, 48.5).
         define_model();
         KytFitModel& m = KYT_FIT_STATE.model;
         const float start[6] = {72.5f, 48.5f, 500.0f, 8.0f, 8.0f, 0.0f};
         std::copy(start, start + 6, m.values.begin());
         return fit("OPTIMISE\nEXIT\n");
       }},
      {"calibrant calibration",
       [&] {
         // The ring of radius 36 pixels as silicon's first (the wavelength
         // that puts it there at 100 mm), the wavelength and the tilt held,
         // six clicks on it.
         const std::vector<float> rings = ring_image();
         std::copy(rings.begin(), rings.end(), data.begin());
         float d[kKytMaxCalibrantRings] = {};
         int number = 0;
         kyt_calibrant_dspacings("SILICON", kKytMaxCalibrantRings, number, d);
         float w = static_cast<float>(2.0 * d[0] * std::sin(0.5 * std::atan(36.0e-4 / 0.1)));
         std::vector<std::string> answers = {"SILICON", "DISTANCE", "100", "WAVELENGTH",
                                             std::to_string(w * 1.0e10f), "REFINE WAVELENGTH",
                                             "NO", "REFINE TILT", "NO", "O.K.", "6"};
         for (int k = 0; k < 6; ++k) {
           const double a = (20.0 + 60.0 * k) * M_PI / 180.0;
           answers.push_back(std::to_string(48.5 + 36.0 * std::cos(a)));
           answers.push_back(std::to_string(48.5 + 36.0 * std::sin(a)));
         }
         play(answers);
         float xp = 1.0e-4f, yp = 1.0e-4f, dist = 0.1f, pol = 0.99f, xb = 48.5e-4f;
         float yb = 48.5e-4f, rot = 0.0f, angle = 0.0f;
         KYT_CALIBRANT(false, kN, kN, 1, 1, kN, kN, axis.data(), axis.data(), data.data(),
                       mask.data(), "rings", "X", "Y", "Z", xp, yp, 1.0f, dist, pol, xb, yb, w,
                       rot, angle, status);
         return std::vector<float>{dist, xb, yb};
       }},
      {"2-D fit window: polynomial of the input model",
       [&] {
         // A constant fitted to the region's data: the memory's array
         // holds the data less it.
         KYT_COM_ARRAYS.current = DataExtent{kN, kN, 61, 37, kN, 60};
         play({"INITIALISE", "2-D POLYNOMIAL", "0", "0", "0", "0", "EXIT", "EXIT"});
         KYT_GUI_2DFIT(session, status);
         return std::vector<float>(mdata.begin() + 44 * kN + 60, mdata.begin() + 45 * kN);
       }},
      {"2-D fit window: optimise",
       [&] {
         // The broad Gaussian clicked at its centre and its half heights.
         add_broad_gaussian();
         play({"INITIALISE", "GAUSSIAN", "1", "80.5", "48.5", "1", "89.9", "48.5", "1", "80.5",
               "57.9", "EXIT", "OPTIMISE", "EXIT"});
         KYT_GUI_2DFIT(session, status);
         return fitted(KYT_GUI_2DFIT_VALUES.model);
       }},
      {"multiple 1-D fit window: optimise",
       [&] {
         // Rows 45 to 47, the region, through the broad Gaussian; one
         // Gaussian clicked on the middle row at its top and half height.
         add_broad_gaussian();
         KYT_COM_ARRAYS.current = DataExtent{kN, kN, 1, 45, kN, 47};
         int retstat = 0;
         IO_SET_RKEYVALUE("NUSK_ITERATIONS", 200.0f, retstat, status);
         play({"INITIALISE", "1", "30.0", "45.5", "GAUSSIAN", "1", "80.5", "490.0", "1", "89.9",
               "245.0", "EXIT", "OPTIMISE", "EXIT"});
         KYT_GUI_NUSK(session, status);
         return fitted(KYT_GUI_NUSK_VALUES.model);
       }},
      {"fit menu: parameter file written",
       [&] {
         define_model();
         std::filesystem::create_directories(dir);
         const std::string name = (dir / "written.par").string();
         fit("OUTPUT PARAMETERS\n" + name + "\nEXIT\n");
         return stored_mask(name);
       }},
      {"fit menu: parameter file read",
       [&] {
         std::vector<std::uint8_t> file_mask(kN * kN, 0);
         for (int y = 10; y <= 20; ++y)
           for (int x = 10; x <= 30; ++x) file_mask[static_cast<std::size_t>((y - 1) * kN + x - 1)] = 0xFF;
         const std::string name = parameter_file(file_mask);
         fit("INPUT PARAMETERS\nFILE\n" + name + "\nEXIT\n");
         return mask_values();
       },
       true},
  };
  const std::string info =
      "INFO: No mask applied: the mask was made over 96 by 48 data, these are 96 by 96\n";
  const std::string replaced =
      "WARNING: The mask of the 96 by 48 data is replaced by the file's mask of 96 by 96 data\n";
  for (const auto& o : operations) {
    SCOPED_TRACE(o.operation);
    reset(false, 0, 0);
    const std::vector<float> clear = o.run();
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    ASSERT_FALSE(std::all_of(clear.begin(), clear.end(), [](float v) { return v == 0.0f; }))
        << console.output();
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
      const std::string out = console.output();
      const auto said = [&out](const std::string& line) {
        int n = 0;
        for (auto p = out.find(line); p != std::string::npos; p = out.find(line, p + 1)) ++n;
        return n;
      };
      if (o.replaces) {
        // The file's mask, whatever mask it replaced, is these data's mask.
        EXPECT_EQ(result, clear) << out;
        EXPECT_EQ(said(info), 0) << out;
        EXPECT_EQ(said(replaced), m.applies ? 0 : 1) << out;
        EXPECT_EQ(KYT_COM_ARRAYS.MASK_XNUMDAT, kN);
        EXPECT_EQ(KYT_COM_ARRAYS.MASK_YNUMDAT, kN);
        continue;
      }
      if (m.applies)
        EXPECT_NE(result, clear);
      else
        EXPECT_EQ(result, clear) << out;
      EXPECT_EQ(said(info), m.applies ? 0 : 1) << out;
      // The mask is kept as it was, for data of its size.
      EXPECT_EQ(KYT_COM_ARRAYS.MASK_XNUMDAT, m.x);
      EXPECT_EQ(KYT_COM_ARRAYS.MASK_YNUMDAT, m.y);
      EXPECT_EQ(std::count(mask.begin(), mask.end(), std::uint8_t{0xFF}), 17 * 19);
    }
  }
}

}  // namespace
