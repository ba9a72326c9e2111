// What follows a file named to be read that cannot be read, in each item
// that reads one: a user calibrant file, a mask file, a distortion look-up
// table and a fit parameter file (the start-up macro that cannot be opened
// is a whole run's, tests/e2e/unreadable_files.sh).  Each row is played as
// the start-up macro with no one at a terminal: one line names the file,
// the macro ends, and what the item would have changed stays as it was;
// the data too.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "gui_session.h"
#include "one_gaussian_model.h"

namespace {

namespace fs = std::filesystem;

class FilesNotRead : public GuiSession {
 protected:
  void SetUp() override {
    GuiSession::SetUp();
    if (HasFatalFailure()) return;
    arrays(16, 12);
    dir_ = scratch("files_not_read");
    fs::create_directories(dir_);
  }
  void TearDown() override {
    fs::remove_all(dir_);
    GuiSession::TearDown();
  }
  std::string path(const char* name) const { return (dir_ / name).string(); }
  // Whether KEY is stored.
  bool stored(const char* key) {
    int length = 0, retstat = 0;
    std::string value;
    IO_INQ_KEYVALUE(key, length, value, retstat, status);
    return retstat == 0;
  }
  // How many times TEXT was written.
  int said(const std::string& text) const {
    const std::string out = console.output();
    int n = 0;
    for (auto at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) ++n;
    return n;
  }
  // A mask of the data's size (16 x 12) with every third element set.
  void mask_pattern() {
    for (int k = 0; k < 16 * 12; ++k) KYT_COM_ARRAYS.MASK[k] = k % 3 == 0 ? 1 : 0;
  }
  void expect_mask_pattern() {
    int changed = 0;
    for (int k = 0; k < 16 * 12; ++k) changed += KYT_COM_ARRAYS.MASK[k] != (k % 3 == 0 ? 1 : 0);
    EXPECT_EQ(changed, 0) << "mask elements changed";
  }
  // A mask file of NX x NY whose header is whole and which holds ROWS of
  // its rows (every element masked).
  void write_mask(const std::string& name, int nx, int ny, int rows) {
    std::vector<std::int32_t> header(256, 0);
    const std::int32_t head[] = {77, 65, 83, 75, nx, ny, 1};
    std::memcpy(header.data(), head, sizeof head);
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header.data()), 1024);
    const std::int32_t all = -1;
    for (int r = 0; r < rows * ((nx + 31) / 32); ++r)
      out.write(reinterpret_cast<const char*>(&all), 4);
  }

  fs::path dir_;
};

// A look-up table as a user holds one: its arrays, sizes, pixel sizes and
// flags, and a flat field stored in the data.
struct LookUpTable {
  static constexpr int kMax = 8;
  std::vector<std::int8_t> x_shifts = std::vector<std::int8_t>(kMax * kMax, 3);
  std::vector<std::int8_t> y_shifts = std::vector<std::int8_t>(kMax * kMax, -2);
  std::vector<std::uint8_t> fractions = std::vector<std::uint8_t>(9 * kMax * kMax, 7);
  int xnum = 4, ynum = 3;
  float x_pixel = 1.0e-4f, y_pixel = 2.0e-4f;
  bool defined = true, flat_field = true;
  bool operator==(const LookUpTable&) const = default;
};

TEST_F(FilesNotRead, WhatFollowsIsAsIfTheItemHadNotBeenChosen) {
  write_mask(path("small.msk"), 8, 8, 8);
  write_mask(path("short.msk"), 16, 12, 5);
  std::ofstream(path("notes.txt")) << "not a parameter file\n";
  LookUpTable table;
  std::string title;
  struct Row {
    const char* name;
    std::string line;              // the line that names the file
    std::function<void()> before;  // the state the item finds
    std::vector<std::string> answers;
    std::function<void()> item;    // the user's item, its answers played
    std::function<void()> after;   // what follows the failure
  };
  const auto powder_menu = [&] { KYT_GUI_PD(session_, status); };
  const auto no_geometry = [&] {
    // No calibration was made: the control form was never shown, the
    // geometry is as it was and the file is not kept as the one to offer.
    EXPECT_FALSE(drew("REFINE")) << "the control form was shown";
    const KytPowderRunValues& v = KYT_GUI_PD_VALUES;
    const KytPowderRunValues start;
    EXPECT_FLOAT_EQ(v.X_BEAM_CENTRE, start.X_BEAM_CENTRE);
    EXPECT_FLOAT_EQ(v.Y_BEAM_CENTRE, start.Y_BEAM_CENTRE);
    EXPECT_FLOAT_EQ(v.SAMPLE_DISTANCE, start.SAMPLE_DISTANCE);
    EXPECT_FLOAT_EQ(v.WAVELENGTH, start.WAVELENGTH);
    EXPECT_EQ(v.TILT_ANGLE, start.TILT_ANGLE);
    EXPECT_FALSE(stored("CALIBRANT_USER_FILE"));
  };
  const auto look_up_table = [&] {
    int rc = 0;
    KytComArrays& a = KYT_COM_ARRAYS;
    DataExtent& e = a.current;
    KYT_INP_DCLUT(false, "image.kyt", rc, table.x_pixel, table.y_pixel, LookUpTable::kMax,
                  LookUpTable::kMax, table.xnum, table.ynum, table.x_shifts.data(),
                  table.y_shifts.data(), table.fractions.data(), a.XMAXDAT, a.YMAXDAT, e.XNUMDAT,
                  e.YNUMDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.DATA, title,
                  table.defined, table.flat_field, status);
    EXPECT_EQ(rc, 1);
  };
  const auto parameters = [&] {
    KytComArrays& a = KYT_COM_ARRAYS;
    KYT_INP_PARAMETERS(a.XMAXDAT, a.YMAXDAT, a.current.XNUMDAT, a.current.YNUMDAT, a.MASK,
                       KYT_FIT_STATE.model, KYT_FIT_STATE.setup, KYT_FIT_STATE.model_defined,
                       status);
  };
  const auto model_kept = [&] {
    const KytFitModel& m = KYT_FIT_STATE.model;
    EXPECT_TRUE(KYT_FIT_STATE.model_defined);
    EXPECT_EQ(m.num_parameters, 6);
    EXPECT_EQ(m.values[2], 50.0f);
    EXPECT_EQ(m.descriptors[5], 60601);
    EXPECT_EQ(m.names[0], "GAU 1 P1");
    expect_mask_pattern();
  };
  const LookUpTable held = table;
  const Row rows[] = {
      {"calibrant file",
       "WARNING: Error in opening file: " + path("missing.Ds") + ": No such file or directory",
       [] { KYT_GUI_PD_VALUES = KytPowderRunValues{}; },
       {"CALIBRANT", "USER DEFINED", path("missing.Ds"), "EXIT"}, powder_menu,
       no_geometry},
      {"missing mask",
       "WARNING: Error in opening file: " + path("missing.msk") + ": No such file or directory",
       [&] { mask_pattern(); }, {"MASK", "LOAD MASK", path("missing.msk"), "EXIT", "EXIT"},
       powder_menu, [&] { expect_mask_pattern(); }},
      {"mask of another size",
       "WARNING: The file " + path("small.msk") +
           " could not be read: the mask is not the same size as the current data",
       [&] { mask_pattern(); }, {"MASK", "LOAD MASK", path("small.msk"), "EXIT", "EXIT"},
       powder_menu, [&] { expect_mask_pattern(); }},
      {"mask that ends early",
       "WARNING: The file " + path("short.msk") + " could not be read: it ends before its rows do",
       [&] { mask_pattern(); }, {"MASK", "LOAD MASK", path("short.msk"), "EXIT", "EXIT"},
       powder_menu, [&] { expect_mask_pattern(); }},
      {"look-up table",
       "WARNING: Error in opening file: " + path("missing.dclt") + ": No such file or directory",
       [&] {
         table = held;
         title = "Test image";
       },
       {path("missing.dclt")}, look_up_table,
       [&] {
         EXPECT_TRUE(table == held) << "the look-up table or its flags changed";
         EXPECT_EQ(title, "Test image");
       }},
      {"missing fit parameter file",
       "WARNING: Error in opening file: " + path("missing.fitp") + ": No such file or directory",
       [&] {
         define_one_gaussian_model();
         mask_pattern();
       },
       {path("missing.fitp")}, parameters, model_kept},
      {"not a fit parameter file",
       "WARNING: The file " + path("notes.txt") + " could not be read: it is not a fit parameter file",
       [&] {
         define_one_gaussian_model();
         mask_pattern();
       },
       {path("notes.txt")}, parameters, model_kept},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    io_clear_database(status);
    KYT_FIT_STATE = KytFitState{};
    IO_DBDB.SCRIPT_FAILED = IO_DBDB.STARTUP_MACRO_FAILED = false;
    define_data(16, 12);
    row.before();
    console.clear();
    screen->wipe();
    play_startup(row.answers);
    status = ST_GOOD();
    row.item();
    EXPECT_EQ(status, ST_GOOD()) << console.output();
    status = ST_GOOD();
    EXPECT_EQ(said(row.line), 1) << console.output();
    // The macro ended there, and the run counts the failure.
    EXPECT_TRUE(IO_DBDB.STARTUP_MACRO_FAILED);
    EXPECT_FALSE(IO_DBDB.MACRO_INPUT);
    EXPECT_TRUE(IO_DBDB.SCRIPT_FAILED);
    row.after();
    // The data are as they were.
    EXPECT_TRUE(data_.DEFINED);
    const KytComArrays& a = KYT_COM_ARRAYS;
    EXPECT_EQ(roi().XNUMDAT, 16);
    EXPECT_EQ(roi().YENDELM, 12);
    int changed = 0;
    for (int y = 1; y <= 12; ++y)
      for (int x = 1; x <= 16; ++x) changed += a.DATA[ma_index(x, y, a.XMAXDAT)] != float(x + y);
    EXPECT_EQ(changed, 0) << "data elements changed";
  }
  IO_DBDB.SCRIPT_FAILED = IO_DBDB.STARTUP_MACRO_FAILED = false;
}

}  // namespace
