// The keyboard command CALIBRATION runs the calibration sub-menu on the
// current data and proposes EXCHANGE afterwards.
#include <gtest/gtest.h>

#include <string>

#include "console_capture.h"
#include "keyboard_session.h"
#include "kyt.h"

namespace {

TEST_F(KeyboardSession, CalibrationRunsTheSubMenuAndProposesExchange) {
  start(false);
  define_data(20, 20);
  KYT_CALIBRATION_STATE = KytCalibrationState{};
  ConsoleCapture console("SIZE (IMAGE DISPLAY)\n123\nEXIT\nNO\n");
  std::string command;
  int status = ST_GOOD();
  EXPECT_EQ(run("CALIBRATION", command, status), 0);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(command, "EXCHANGE");
  EXPECT_EQ(KYT_CALIBRATION_STATE.display_size, 123);
  EXPECT_NE(console.output().find("Calibration sub-menu: ENTER COMMAND"), std::string::npos);
  KYT_CALIBRATION_STATE = KytCalibrationState{};
}

}  // namespace
