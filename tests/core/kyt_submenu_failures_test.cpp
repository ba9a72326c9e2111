// The writers, readers and refused commands of the keyboard's sub-menus
// (CALIBRATION and FIT), each played from a macro that a sequence plays:
// the file is named with the reason, the run counts the failure, and the
// macro ends at once, with the sequence (its next pass would go on from a
// macro that gave up).  The line after the failure is never read, as a
// name or as a command.  The command stream, and the window's keyboard,
// are tests/e2e/submenu_failures.sh.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "console_capture.h"
#include "io_script_ends.h"
#include "keyboard_session.h"
#include "kyt.h"
#include "kyt_sequence_pass.h"
#include "one_gaussian_model.h"
#include "played_macro.h"
#include "temp_file.h"

namespace {

namespace fs = std::filesystem;

int count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class SubmenuFailures : public KeyboardSession {
 protected:
  void SetUp() override {
    KeyboardSession::SetUp();
    IO_DATABASE = IoDatabase{};
    KYT_CALIBRATION_STATE = KytCalibrationState{};
    KYT_FIT_STATE = KytFitState{};
    start(false);
    define_data(30, 30);
    dir_ = test_temp_path("submenu_failures");
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    int s = ST_GOOD();
    IO_CLOSE_INMACRO(s);
    IO_DBDB.SEQUENCE_RUNNING = false;
    IO_DBDB.OUTPUT_FAILED = false;
    IO_DBDB.SCRIPT_FAILED = IO_DBDB.STARTUP_MACRO_FAILED = false;
    KYT_CALIBRATION_STATE = KytCalibrationState{};
    KYT_FIT_STATE = KytFitState{};
    IO_DATABASE = IoDatabase{};
    fs::remove_all(dir_);
    KeyboardSession::TearDown();
  }
  std::string path(const char* name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

// What each command needs to reach its file or its refusal.
void grid_peaks() {
  KytCalibrationState& c = KYT_CALIBRATION_STATE;
  c.first_entry = false;
  c.peaks.reserve();
  c.spline.reserve();
  c.arrays_reserved = c.peaks_found = true;
  c.peaks.num_columns = c.peaks.num_rows = 2;
}
void spline() {
  grid_peaks();
  KytCalibrationSpline& s = KYT_CALIBRATION_STATE.spline;
  for (GridSplineSurface* f : {&s.x_surface, &s.y_surface}) f->num_x_knots = f->num_y_knots = 8;
  s.x_end = s.y_end = 30.0f;
  KYT_CALIBRATION_STATE.spline_defined = true;
}
void look_up_table() {
  KytCalibrationState& c = KYT_CALIBRATION_STATE;
  c.first_entry = false;
  c.lut_defined = c.lut_reserved = true;
  c.lut.xmax = c.lut.ymax = c.lut.xnum = c.lut.ynum = 30;
  c.lut.x_shifts.assign(900, 0);
  c.lut.y_shifts.assign(900, 0);
  c.lut.fractions.assign(900 * 9, 0);
  for (std::size_t k = 0; k < c.lut.fractions.size(); k += 9) c.lut.fractions[k] = 255;
}
// Every row masked but the first two: no polynomial in Y of order 5.
void sparse_rows() {
  KytComArrays& a = KYT_COM_ARRAYS;
  std::fill(a.MASK, a.MASK + 30 * 30, std::uint8_t{1});
  std::fill(a.MASK, a.MASK + 2 * 30, std::uint8_t{0});
}

TEST_F(SubmenuFailures, AFailureEndsThePlayedMacroAndItsSequenceAndCounts) {
  constexpr const char* kAfter = "after_the_failure";
  struct Row {
    const char* name;
    bool fit;                      // the FIT menu, else CALIBRATION
    std::function<void()> before;  // what the command needs
    std::vector<std::string> lines;
    std::string said;              // the line that names the failure
  };
  const std::string missing = path("no/such/folder");
  const Row rows[] = {
      {"SAVE PEAKS to a full device", false, grid_peaks, {"SAVE PEAKS", "/dev/full"},
       "WARNING: Error in writing file /dev/full: No space left on device"},
      {"SAVE PEAKS into a missing folder", false, grid_peaks,
       {"SAVE PEAKS", missing + "/p.txt"},
       "WARNING: Error in opening file " + missing + "/p.txt: No such file or directory"},
      {"OUTPUT SPATIAL FUNCTION to a full device", false, spline,
       {"OUTPUT SPATIAL FUNCTION", "/dev/full"},
       "WARNING: Error in writing file /dev/full: No space left on device"},
      {"OUTPUT SPATIAL FUNCTION into a missing folder", false, spline,
       {"OUTPUT SPATIAL FUNCTION", missing + "/s.spline"},
       "WARNING: Error in opening file " + missing + "/s.spline: No such file or directory"},
      {"OUTPUT SPATIAL FUNCTION under a name that is no path", false, spline,
       {"OUTPUT SPATIAL FUNCTION", "~nosuchuser_kytro/s.spline"},
       "WARNING: Error in opening file ~nosuchuser_kytro/s.spline: the name cannot be "
       "translated into a path"},
      {"STORE LOOK-UP TABLE into a missing folder", false, look_up_table,
       {"STORE LOOK-UP TABLE", missing + "/t.dclt", "NO"},
       "WARNING: Error in opening file " + missing + "/t.dclt: No such file or directory"},
      {"STORE LOOK-UP TABLE to a full device", false, look_up_table,
       {"STORE LOOK-UP TABLE", "/dev/full", "NO"},
       "WARNING: Error in writing file /dev/full: No space left on device"},
      {"LOAD LOOK-UP TABLE of a missing file", false, [] {},
       {"LOAD LOOK-UP TABLE", missing + "/t.dclt"},
       "WARNING: Error in opening file: " + missing + "/t.dclt: No such file or directory"},
      {"FAST CORRECTION with no table", false, [] {}, {"FAST CORRECTION"},
       "WARNING: No spatial distortion look-up table is defined, you must use"},
      {"SPATIAL CORRECTION with no spline", false, [] {}, {"SPATIAL CORRECTION"},
       "WARNING: No spatial calibration function exists present, you must \"FIT GRID\""},
      {"OUTPUT PARAMETERS into a missing folder", true, define_one_gaussian_model,
       {"OUTPUT PARAMETERS", missing + "/f.par"},
       "WARNING: Error in opening file " + missing + "/f.par: No such file or directory"},
      {"OUTPUT PARAMETERS under a name that is no path", true, define_one_gaussian_model,
       {"OUTPUT PARAMETERS", "~nosuchuser_kytro/f.par"},
       "WARNING: Error in opening file ~nosuchuser_kytro/f.par: the name cannot be translated "
       "into a path"},
      {"INPUT PARAMETERS of a missing file", true, [] {},
       {"INPUT PARAMETERS", "FILE", missing + "/f.par"},
       "WARNING: Error in opening file: " + missing + "/f.par: No such file or directory"},
      {"OUTPUT PARAMETERS with no model", true, [] {}, {"OUTPUT PARAMETERS"},
       "WARNING: Parameters must be defined using \"INPUT PARAMETERS\""},
      {"SURFACE POLYNOMIAL that could not be fitted", true, sparse_rows,
       {"SURFACE POLYNOMIAL", "1", "5"},
       "WARNING: The polynomial could not be fitted in the Y-direction owing"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    KYT_CALIBRATION_STATE = KytCalibrationState{};
    KYT_FIT_STATE = KytFitState{};
    define_data(30, 30);
    row.before();
    // Nothing follows the macro: once it has ended the menus meet the end
    // of the input and leave.
    ConsoleCapture console("");
    std::vector<std::string> lines = row.lines;
    lines.push_back(kAfter);
    int status = ST_GOOD();
    open_played_macro(dir_ / "pass.mac", lines, status);
    ASSERT_EQ(status, ST_GOOD());
    IO_DBDB.SEQUENCE_RUNNING = true;
    IO_DBDB.OUTPUT_FAILED = false;
    IO_DBDB.SCRIPT_FAILED = false;
    std::string command;
    run(row.fit ? "FIT" : "CALIBRATION", command, status);
    const std::string out = console.output();
    EXPECT_EQ(count(out, row.said), 1) << out;
    EXPECT_FALSE(IO_DBDB.MACRO_INPUT) << out;
    EXPECT_EQ(count(out, "Macro automatically terminated."), 1) << out;
    EXPECT_FALSE(IO_DBDB.SEQUENCE_RUNNING);
    EXPECT_EQ(count(out, "ERROR: A command failed during a sequence. Sequence terminated."), 1)
        << out;
    EXPECT_TRUE(IO_DBDB.OUTPUT_FAILED || IO_DBDB.SCRIPT_FAILED) << "the failure was not counted";
    EXPECT_EQ(count(out, kAfter), 0) << out;
    EXPECT_FALSE(fs::exists(kAfter));
    IO_DBDB.SEQUENCE_RUNNING = false;
    status = ST_GOOD();
    IO_CLOSE_INMACRO(status);
  }
}

// A sequence whose macro ran out inside a command is over once a menu's
// prompt has read the next command.  A macro played later, whose command
// fails in a sub-menu, ends there alone: the sub-menu is not left for a
// sequence's next pass, and no pass is due.
TEST_F(SubmenuFailures, ASequenceEndedInACommandIsForgottenAtTheNextCommand) {
  ConsoleCapture console("");
  // The earlier sequence's macro ran out at a question of a command.
  IO_DBDB.SEQUENCE_RUNNING = true;
  io_sequence_macro_ran_out(true);
  ASSERT_FALSE(IO_DBDB.SEQUENCE_RUNNING);
  // The main menu's prompt reads its next command.
  kyt_next_command();
  IO_DBDB.SCRIPT_FAILED = false;
  console.clear();
  // The later macro's command fails with a bad status in a sub-menu.
  int status = ST_GOOD();
  open_played_macro(dir_ / "later.mac", {"after_the_failure"}, status);
  ASSERT_EQ(status, ST_GOOD());
  status = kIoBase + 3;
  EXPECT_TRUE(kyt_submenu_go_on(status));
  EXPECT_EQ(status, ST_GOOD());
  const std::string out = console.output();
  EXPECT_EQ(count(out, "Macro automatically terminated."), 1) << out;
  EXPECT_EQ(count(out, "Sequence terminated"), 0) << out;
  EXPECT_FALSE(IO_DBDB.MACRO_INPUT);
  EXPECT_FALSE(kyt_submenu_left_for_sequence(ST_GOOD()));
  EXPECT_FALSE(kyt_sequence_pass_due());
}

}  // namespace
