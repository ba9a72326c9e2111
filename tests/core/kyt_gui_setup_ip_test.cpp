// The SET-UP and IMAGE PROCESSING (GENERAL) menus, played from macros on
// the off-screen window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui_session.h"

namespace {

constexpr const char* kDataNeeded = "DATA NEEDED, BUT NONE IS DEFINED";

class SmallMenus : public GuiSession {
 protected:
  void SetUp() override {
    GuiSession::SetUp();
    if (HasFatalFailure()) return;
    arrays(30, 20);
  }
};

TEST_F(SmallMenus, SetUpWithoutData) {
  int retstat = 0;
  IO_SET_RKEYVALUE("SAMPLE_DISTANCE", 0.15f, retstat, status);
  IO_SET_RKEYVALUE("WAVELENGTH", 1.2e-10f, retstat, status);
  // Each DATA NEEDED refusal ends the played macro there: one macro each.
  for (const char* item : {"GEOMETRY", "OPTIONS"})
    play_to_refusal({item, "EXIT"}, [&] { KYT_GUI_SETUP(session_, status); });
  play({"OVER-RIDE VALUES", "O.K.", "EXIT"});
  KYT_GUI_SETUP(session_, status);
  EXPECT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_GE(drawn("WELCOME TO THE KYTRO"), 1);
  EXPECT_GE(drawn("SET-UP GUI"), 1);
  EXPECT_GE(drawn("KYTRO SET-UP:"), 1);
  EXPECT_EQ(drawn(kDataNeeded), 2);  // GEOMETRY and OPTIONS
  EXPECT_EQ(drawn("\"OPTIONS\""), 0);
  // OVER-RIDE VALUES offers the stored geometry read on entry.
  EXPECT_FLOAT_EQ(key("DEFAULT_SAMPLE_DISTANCE"), 0.15f);
  EXPECT_FLOAT_EQ(key("DEFAULT_WAVELENGTH"), 1.2e-10f);
}

// GEOMETRY stores its form; OVER-RIDE VALUES later in the same visit
// still offers the distance read on entry.
TEST_F(SmallMenus, SetUpGeometryIsReadOnceOnEntry) {
  define_data(30, 20);
  play({"GEOMETRY", "NO CHANGE", "DISTANCE", "300", "O.K.", "OVER-RIDE VALUES", "O.K.", "EXIT"});
  KYT_GUI_SETUP(session_, status);
  EXPECT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_EQ(drawn(kDataNeeded), 0);
  EXPECT_NEAR(key("SAMPLE_DISTANCE"), 0.3f, 1.0e-6f);
  EXPECT_FLOAT_EQ(key("DEFAULT_SAMPLE_DISTANCE"), 0.2f);
}

TEST_F(SmallMenus, ImageProcessingWithoutData) {
  // Each DATA NEEDED refusal ends the played macro there: one macro each.
  for (const char* item : {"FILTER", "GEOMETRIC", "MATHS", "DISPLAY", "OUTPUT", "MOVEMENT"})
    play_to_refusal({item, "EXIT"}, [&] { KYT_GUI_IP(session_, status); });
  play({"HELP", "O.K.", "FULL", "EXIT"});
  KYT_GUI_IP(session_, status);
  EXPECT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_GE(drawn("WELCOME TO THE GENERAL"), 1);
  EXPECT_EQ(drawn(kDataNeeded), 6);
  int help_lines = 0;
  for (const auto& c : screen->calls())
    if (c.op == "text" && c.text.find("Welcome to the KYTRO Image Processing") != std::string::npos)
      ++help_lines;
  EXPECT_EQ(help_lines, 1);
  EXPECT_EQ(drawn("IS NOT BUILT YET"), 0);
  EXPECT_EQ(roi().XENDELM, 30);  // FULL sets the region from the held size
}

TEST_F(SmallMenus, ImageProcessingOpensItsSubMenusAndComesBack) {
  define_data(30, 20);
  KYT_COM_ARRAYS.current = DataExtent{30, 20, 2, 3, 10, 12};
  play({"FILTER", "EXIT", "GEOMETRIC", "EXIT", "MATHS", "SCALAR +", "1.5", "EXIT", "FULL",
        "EXIT"});
  const float before = KYT_COM_ARRAYS.DATA[(5 - 1) * 30 + (4 - 1)];
  KYT_GUI_IP(session_, status);
  EXPECT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_EQ(drawn("IS NOT BUILT YET"), 0);
  // MATHS worked on the region of interest only.
  EXPECT_FLOAT_EQ(KYT_COM_ARRAYS.DATA[(5 - 1) * 30 + (4 - 1)], before + 1.5f);
  EXPECT_EQ(roi().XSTRELM, 1);
  EXPECT_EQ(roi().YENDELM, 20);
}

}  // namespace
