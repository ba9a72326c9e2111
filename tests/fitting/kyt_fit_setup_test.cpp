// CHANGE SCALE and CONSTRAIN over a small parameter set, and where a
// sequence's pass ends in FIT's SET UP sub-menus.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "console_capture.h"
#include "kyt.h"
#include "played_macro.h"
#include "temp_file.h"

namespace {

struct Parameters {
  std::array<std::string, 4> names{"GAU 1 XCe", "GAU 1 YCe", "GAU 1 MAX", "GAU 1 1SD"};
  std::array<float, 4> values{10.0f, 20.0f, 300.0f, 2.5f};
  std::array<float, 4> scales{1.0f, 1.0f, 10.0f, 0.1f};
  std::array<bool, 4> constrained{true, false, true, false};
};

TEST(ChangeScale, ModifySetsOneScaleAndZeroChangesNothing) {
  Parameters p;
  ConsoleCapture console("MODIFY\n0\nMODIFY\n3\n25\nVIEW\nEXIT\n");
  int status = ST_GOOD();
  KYT_SCALE(4, 4, p.names.data(), p.values.data(), p.scales.data(), status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(p.scales, (std::array<float, 4>{1.0f, 1.0f, 25.0f, 0.1f}));
  const std::string out = console.output();
  EXPECT_NE(out.find("PARAMETER NUMBER   3 GAU 1 MAX Value =   300.00    Scale =   25.000\n"),
            std::string::npos)
      << out;
}

// The proposed change is the opposite of the lowest parameter's state and
// applies to the whole range; SET changes values, not the flags.
TEST(Constrain, RangesTakeTheChosenChange) {
  Parameters p;
  ConsoleCapture console("MODIFY\n1\n3\n\nMODIFY\n2\n4\n\nMODIFY\n2\n3\nSET\n7.5\nMODIFY\n0\nEXIT\n");
  int status = ST_GOOD();
  KYT_CONSTRAIN(4, 4, p.names.data(), p.constrained.data(), p.values.data(), status);
  ASSERT_EQ(status, ST_GOOD());
  // 1..3 freed (1 was fixed), then 2..4 fixed (2 was free).
  EXPECT_EQ(p.constrained, (std::array<bool, 4>{false, true, true, true}));
  EXPECT_EQ(p.values, (std::array<float, 4>{10.0f, 7.5f, 7.5f, 2.5f}));
  const std::string out = console.output();
  EXPECT_NE(out.find("ENTER MODIFICATION [UNCONSTRAIN]"), std::string::npos) << out;
  EXPECT_NE(out.find("ENTER MODIFICATION [CONSTRAIN]"), std::string::npos);
  EXPECT_NE(out.find("PARAMETER NUMBER   1 GAU 1 XCe CONSTRAINED   Value =     10.000\n"),
            std::string::npos);
}

// A running sequence's macro that runs out at the prompt of SET UP, CHANGE
// SCALE or CONSTRAIN, between two commands, ends the pass, not the
// sequence: the sub-menu is left, nothing is said or counted, and the main
// menu's prompt starts the next pass.
TEST(FitSetUpMenus, ASequencesMacroRunningOutAtThePromptEndsThePass) {
  Parameters p;
  bool poisson = false, likelihood = false, weighted = true, model_evolution = false;
  bool reverse = false, fast_display = false;
  float accuracy = 1.0f, iterations = 10.0f, halt_value = 0.0f;
  int display_frequency = 0, request_interval = 0, halt_criterion = 0;
  // Each sub-menu's macro: a command answered whole.
  const struct {
    const char* menu;
    std::vector<std::string> lines;
    std::function<void(int&)> run;
  } kMenus[] = {
      {"SET UP",
       {"VIEW"},
       [&](int& s) {
         KYT_SETUP(poisson, likelihood, weighted, accuracy, iterations, model_evolution,
                   display_frequency, request_interval, reverse, fast_display, halt_criterion,
                   halt_value, s);
       }},
      {"CHANGE SCALE",
       {"VIEW"},
       [&](int& s) { KYT_SCALE(4, 4, p.names.data(), p.values.data(), p.scales.data(), s); }},
      {"CONSTRAIN",
       {"MODIFY", "0"},
       [&](int& s) {
         KYT_CONSTRAIN(4, 4, p.names.data(), p.constrained.data(), p.values.data(), s);
       }},
  };
  const std::filesystem::path macro = test_temp_path("fit_setup_pass.mac");
  for (const auto& m : kMenus) {
    SCOPED_TRACE(m.menu);
    static_cast<void>(kyt_sequence_pass_due());
    ConsoleCapture console("typed\n");
    int status = ST_GOOD();
    open_played_macro(macro, m.lines, status);
    ASSERT_EQ(status, ST_GOOD());
    IO_DBDB.SEQUENCE_RUNNING = true;
    m.run(status);
    EXPECT_EQ(status, ST_GOOD());
    const std::string out = console.output();
    EXPECT_FALSE(IO_DBDB.MACRO_INPUT);
    EXPECT_TRUE(IO_DBDB.SEQUENCE_RUNNING) << out;
    EXPECT_FALSE(IO_DBDB.SCRIPT_FAILED) << out;
    EXPECT_EQ(out.find("Sequence terminated"), std::string::npos) << out;
    EXPECT_EQ(out.find("typed"), std::string::npos) << out;
    EXPECT_TRUE(kyt_sequence_pass_due());
    IO_DBDB.SEQUENCE_RUNNING = false;
  }
  std::filesystem::remove(macro);
}

}  // namespace
