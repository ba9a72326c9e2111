// The form builder: a table of fields bound to the caller's variables,
// answered from a played macro.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gs_widget_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// The caller's variables of a form of every kind of field.
struct Values {
  int bins = 100, colour = kGsBlack, scan = kGsScanRadial, count = 7;
  bool conserve = false;
  float factor = 0.5f, offset = 2.0f;
  std::string title = "old title", type = "4-BYTE INTEGER";
};

class GsFormBuilderTest : public Widgets {
 protected:
  // Shows the form of V with the answers LINES; show()'s answer.
  bool show(Values& v, const Lines& lines, GsFormCancel cancel = GsFormCancel::kEscape) {
    GsFormBuilder f({"BUILT FORM"}, {"HELP LINE"});
    f.integer("BINS", 2, 500, v.bins, "Number of bins", "NUMBER OF BINS");
    f.integer("COUNT", v.count, "Any count", "COUNT");
    f.logical("CONSERVE", v.conserve, "Conserve intensity", "CONSERVE");
    f.real("FACTOR", -1.0f, 1.0f, v.factor, "Polarisation factor", "FACTOR");
    f.real("OFFSET", v.offset, "Any offset", "OFFSET");
    f.colour("COLOUR", v.colour, "Colour of lines", "COLOUR");
    f.scan_type("SCAN", v.scan, "Scan type", "SCAN TYPE");
    f.text("TITLE", kGsFieldText, v.title, "Title", "TITLE");
    f.text("DATATYPE", kGsFieldDataType, v.type, "Data type", "DATA TYPE");
    play(lines);
    return f.show(status, cancel);
  }
};

// A value of the form refused while a macro answers: one line names the
// field, the value and the range, the macro ends there (its O.K. is never
// read), the variable keeps its value and the run counts the failure.
TEST_F(GsFormBuilderTest, RefusedValueFromAMacroNamesTheFieldAndEndsTheMacro) {
  Values v;
  IO_DBDB.SCRIPT_FAILED = false;
  show(v, {"FACTOR", "2", "O.K."});
  EXPECT_EQ(v.factor, 0.5f);
  EXPECT_FALSE(IO_DBDB.MACRO_INPUT);
  EXPECT_TRUE(IO_DBDB.SCRIPT_FAILED);
  const std::string out = console.output();
  EXPECT_NE(out.find("\nERROR: Value \"2\" refused for FACTOR (Range: -1.000000 to 1.000000). Macro "
                     "automatically terminated.\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("O.K."), std::string::npos);
}

TEST_F(GsFormBuilderTest, OkWritesEveryAnswerIntoItsVariable) {
  Values v;
  EXPECT_TRUE(show(v, {"BINS", "250", "COUNT", "-3", "CONSERVE", "YES", "FACTOR", "-0.25",
                       "OFFSET", "12.5", "COLOUR", "RED", "SCAN", "D-SPACINGS", "TITLE",
                       "New Title", "DATATYPE", "BYTE VALUES", "O.K."}));
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(v.bins, 250);
  EXPECT_EQ(v.count, -3);
  EXPECT_TRUE(v.conserve);
  EXPECT_EQ(v.factor, -0.25f);
  EXPECT_EQ(v.offset, 12.5f);
  EXPECT_EQ(v.colour, kGsRed);
  EXPECT_EQ(v.scan, kGsScanDSpacings);
  EXPECT_EQ(v.title, "New Title");
  EXPECT_EQ(v.type, "BYTE VALUES");
  // The fields are shown with the variables' values at the time.
  EXPECT_TRUE(drew_text("BLACK"));
  EXPECT_TRUE(drew_text("old title"));
}

TEST_F(GsFormBuilderTest, CancelChangesNoVariable) {
  const struct {
    GsFormCancel cancel;
    int status_after;
  } cases[] = {{GsFormCancel::kEscape, kStatusUserEscape},
               {GsFormCancel::kQuiet, kStatusGood}};
  for (const auto& c : cases) {
    status = ST_GOOD();
    Values v;
    EXPECT_FALSE(show(v, {"BINS", "250", "CONSERVE", "YES", "TITLE", "New Title", "CANCEL"},
                      c.cancel));
    EXPECT_EQ(status, c.status_after);
    EXPECT_EQ(v.bins, 100);
    EXPECT_FALSE(v.conserve);
    EXPECT_EQ(v.title, "old title");
  }
}

// A real held in metres and shown in millimetres.  A value the user left
// alone, or answered with return (the text its entry offered), comes back
// with every digit; a typed value is taken, at the ends of its range too;
// one beyond them is refused and leaves the value.
TEST_F(GsFormBuilderTest, UnitFieldTakesWhatTheUserTypesAndNothingElse) {
  // Shown about 200.1231 mm, which is no float: a value whose trips back,
  // from the text offered and from the value shown, both lose digits, so
  // that O.K. on the form as shown catches a value written back from either.
  float held = 0.2001231f;
  while (std::stof(IO_RTOC(held * 1000.0f)) / 1000.0f == held || held * 1000.0f / 1000.0f == held)
    held = std::nextafter(held, 1.0f);
  const std::string offered = IO_RTOC(held * 1000.0f);
  ASSERT_NE(std::stof(offered) / 1000.0f, held);
  ASSERT_NE(held * 1000.0f / 1000.0f, held);
  const struct {
    Lines answers;
    float expected;
  } cases[] = {
      {{"O.K."}, held},
      {{"DISTANCE", offered, "O.K."}, held},
      {{"DISTANCE", "200.1238", "O.K."}, 200.1238f / 1000.0f},
      {{"DISTANCE", "10000", "O.K."}, 10.0f},
      {{"DISTANCE", "0.01", "O.K."}, 0.01f / 1000.0f},
      {{"DISTANCE", "10000.01", "O.K."}, held},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answers.size() > 1 ? c.answers[1] : c.answers[0]);
    status = ST_GOOD();
    float metres = held;
    GsFormBuilder f({"BUILT FORM"}, {"HELP LINE"});
    f.real("DISTANCE", 0.01f, 10000.0f, metres, 1000.0f, "Distance (mm)", "DISTANCE");
    play(c.answers);
    f.show(status);
    EXPECT_EQ(metres, c.expected);
    int s = ST_GOOD();
    IO_CLOSE_INMACRO(s);
  }
  IO_DBDB.SCRIPT_FAILED = false;  // counted by the refused value
}

TEST_F(GsFormBuilderTest, BadStatusShowsNothing) {
  Values v;
  status = kStatusUserEscape;
  GsFormBuilder f({"BUILT FORM"}, {"HELP LINE"});
  f.integer("BINS", 2, 500, v.bins, "Number of bins", "NUMBER OF BINS");
  EXPECT_FALSE(f.show(status));
  EXPECT_EQ(status, kStatusUserEscape);
  EXPECT_FALSE(drew_text("BINS"));
  EXPECT_EQ(v.bins, 100);
}

}  // namespace
