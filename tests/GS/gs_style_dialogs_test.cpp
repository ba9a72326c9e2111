// Keyboard style dialogues answered from scripted standard input and from a
// played macro: the defaults they offer, the values they store, the colour
// question, the colour-table levels, the large-tick count, the label angle,
// the curve-style forms, and what an escape or a refused setting leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gs.h"
#include "gs_widget_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Runs the style dialogues with prepared answers and then reads the stored settings back through
// the inquiry calls. Answers come from fed standard input or from a played macro, and the prompts
// are checked in the captured console output or in the texts drawn on the off-screen window. The
// fixture's status passes through the calls of a test, so after an expected refusal or escape it
// is set good again before settings are read. The styles outlive a test, which is why the teardown
// puts defaults back.
class StyleDialogs : public Widgets {
 protected:
  void TearDown() override {
    // A status of its own, because a test may end with a refusal or an escape still in the
    // fixture's status.
    int s = ST_GOOD();
    GS_DEF_ALABELS(s);
    GS_DEF_ARROWS(s);
    GS_DEF_ALABELSTYLES(s);
    GS_DEF_CURVESTYLES(s);
    GS_DEF_CURVELINES(s);
    GS_DEF_CURVEMARKERS(s);
    GS_DEF_CURVESOFTMARKERS(s);
    GS_DEF_CURVEERRORS(s);
    GS_DEF_ATTRIBUTES(s);
    // Comes last: the base teardown closes the graphics system, and the defaults above are set
    // while it is still open.
    Widgets::TearDown();
  }
  // Standard input for the next questions, one answer a line.
  void answer(const Lines& lines) {
    std::string text;
    // The line end is added to each answer, so an empty string becomes an empty line, which
    // accepts the value offered.
    for (const auto& l : lines) text += l + "\n";
    console.feed(text);
  }
  bool wrote(const std::string& text) const {
    // Searches whatever was written since the last clear, so a test running two dialogues clears
    // in between when a prompt of the first could satisfy a check meant for the second.
    return console.output().find(text) != std::string::npos;
  }
  int count_of(const std::string& text) {
    int n = 0;
    // Counts exact matches, adding 1 for each true comparison. Unlike drew_text(), it does not
    // accept a text shortened to fit the window.
    for (const auto& t : texts()) n += t == text;
    return n;
  }
};

TEST_F(StyleDialogs, AnnotationLabelsOfferOneMoreAndStoreTheLabelAndArrow) {
  // The 3 is the number of labels in use, so the dialogue offers 3 + 1 = 4. The first two empty
  // answers below accept that count and the label number, and the text therefore lands in label 4.
  GS_SET_ALABEL(1, false, 0.1f, 0.1f, "first", 3, status);
  answer({"", "", "YES", "2.5", "-1", "Peak at 2.5", "YES", "", "1", "2", "3", "4"});
  GS_INP_ALABELS(status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_TRUE(wrote("NUMBER OF ANNOTATION LABELS (Range: 0 to 40) [4]"));
  bool data = false;
  float x = 0.0f, y = 0.0f;
  std::string text;
  int number = 0;
  GS_INQ_ALABEL(4, data, x, y, text, number, status);
  EXPECT_TRUE(data);
  EXPECT_EQ(x, 2.5f);
  EXPECT_EQ(y, -1.0f);
  EXPECT_EQ(text, "Peak at 2.5");
  EXPECT_EQ(number, 4);
  float hx = 0, hy = 0, tx = 0, ty = 0;
  int arrows = 0;
  GS_INQ_ARROW(4, data, hx, hy, tx, ty, arrows, status);
  EXPECT_EQ(hx, 1.0f);
  EXPECT_EQ(ty, 4.0f);
  EXPECT_EQ(arrows, 4);
}

TEST_F(StyleDialogs, NoLabelsStillAsksAboutArrowOne) {
  GS_SET_ARROW(1, false, 1.0f, 1.0f, 2.0f, 2.0f, 1, status);
  // With 40 labels 40 is offered; 0 asks nothing about a label.
  GS_SET_ALABEL(1, false, 0.3f, 0.4f, "kept", 40, status);
  // The 0 answers the label count and NO the arrow question. Arrow 1 is asked about although no
  // label is left.
  answer({"0", "NO"});
  GS_INP_ALABELS(status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_TRUE(wrote("[40]"));
  EXPECT_FALSE(wrote("ANNOTATION LABEL NUMBER"));
  // The arrow of differing head and tail was offered YES.
  EXPECT_TRUE(wrote("OUTPUT ARROW [YES]"));
  bool data = false;
  // The tail starts at 1.0 so that the zeros expected below must come from the inquiry and not
  // from the initial values.
  float x = 0.0f, y = 0.0f, tx = 1.0f, ty = 1.0f;
  std::string text;
  int number = -1, arrows = 0;
  GS_INQ_ALABEL(1, data, x, y, text, number, status);
  EXPECT_EQ(number, 0);
  EXPECT_EQ(text, "kept");
  // NO sets the arrow's coordinates to zero, but the number of arrows stays 1. Label 1 likewise
  // keeps its text while the label count drops to 0.
  GS_INQ_ARROW(1, data, x, y, tx, ty, arrows, status);
  EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(tx, 0.0f);
  EXPECT_EQ(arrows, 1);
}

TEST_F(StyleDialogs, ColourQuestionByUniqueBeginnings) {
  int colour = kGsRed;
  // GR begins both GREEN and GREY, so it draws the warning and the question is asked again. The
  // full GREY then gives 10.
  answer({"GR", "GREY"});
  GS_INP_COLOUR("LINE COLOUR", true, colour, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(colour, 10);
  EXPECT_TRUE(wrote("[RED]"));
  EXPECT_TRUE(wrote("WARNING: Entered command is ambiguous"));
  answer({"INV"});
  GS_INP_COLOUR("LINE COLOUR", true, colour, status);
  EXPECT_EQ(colour, 15);
  // From a played macro, and without a default.
  play({"(0"});
  console.clear();
  // The variable still holds 15 from the question before. With false for the default it must not
  // be offered, hence the check that [INVERSE] is absent.
  GS_INP_COLOUR("LINE COLOUR", false, colour, status);
  EXPECT_EQ(colour, 13);
  EXPECT_FALSE(wrote("[INVERSE]"));
}

TEST_F(StyleDialogs, ColourTableOffersNoMoreLevelsThanImageColours) {
  int low = 0, high = 0;
  // The image range is shared by later tests, so the present limits are kept here and put back at
  // the end.
  OV_INQ_IMAGERANGE(low, high, status);
  // Indices 9 to 255 leave 255 - 9 + 1 = 247 image colours. The 256 levels set next exceed that,
  // so 247 is offered, the answer 248 is refused and 247 is taken.
  OV_SET_IMAGERANGE(9, 255, status);
  GS_SET_LUTCHOICE(3, 256, status);
  answer({"BLACK-", "248", "247"});
  GS_INP_LUT(status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_TRUE(wrote("COLOUR SCHEME [GREY-SCALE]"));
  EXPECT_TRUE(wrote("NUMBER OF LEVELS (Range: 1 to 247) [247]"));
  EXPECT_TRUE(wrote("Enter integer within defined range"));
  int choice = 0, levels = 0;
  GS_INQ_LUTCHOICE(choice, levels, status);
  EXPECT_EQ(choice, 11);
  EXPECT_EQ(levels, 247);
  // One level: one colour over every image index, not a failure.
  answer({"GREY-SCALE", "1"});
  GS_INP_LUT(status);
  EXPECT_EQ(status, ST_GOOD());
  for (int entry = 9; entry <= 255; ++entry)
    for (float c : OV_DB_COLOURS.TABLE[static_cast<std::size_t>(entry)]) ASSERT_EQ(c, 0.0f);
  OV_SET_IMAGERANGE(low, high, status);
  GS_SET_LUTCHOICE(2, high - low + 1, status);
}

TEST_F(StyleDialogs, LargeTicksOfferTheCountThatFits) {
  // With drawn data from 0 to 10, a first tick at 0.5 and an interval of 2.0, ticks fall at 0.5,
  // 2.5, 4.5, 6.5 and 8.5. The next, 10.5, lies outside, so 5 is offered and the empty answer
  // accepts it. The final YES leaves the y axes automatic.
  GS_SET_DDDR(0.0f, 0.0f, 10.0f, 10.0f, status);
  answer({"NO", "0.5", "2.0", "", "YES"});
  GS_INP_LTICKS(status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_TRUE(wrote("X-AXES NUMBER OF LARGE TICK MARKS (Range: 0 to 100) [5]"));
  bool automatic = true;
  float first = 0.0f, interval = 0.0f;
  int number = 0;
  GS_INQ_XLTICKS(automatic, first, interval, number, status);
  EXPECT_FALSE(automatic);
  EXPECT_EQ(first, 0.5f);
  EXPECT_EQ(interval, 2.0f);
  EXPECT_EQ(number, 5);
  GS_INQ_YLTICKS(automatic, first, interval, number, status);
  EXPECT_TRUE(automatic);
}

TEST_F(StyleDialogs, LargeTicksOfAnEmptyDrawnRangeStopBeforeStoring) {
  // The x range runs from 3 to 3 and has no length, while the y range is a normal one. The refusal
  // therefore comes from the x axes.
  GS_SET_DDDR(3.0f, 0.0f, 3.0f, 10.0f, status);
  bool automatic = true;
  float first = 0.0f, interval = 0.0f;
  int number = 0;
  // A known setting, so that the count 3 read back later shows that the NO was not stored.
  GS_SET_XLTICKS(true, 1.0f, 1.0f, 3, status);
  answer({"NO"});
  GS_INP_LTICKS(status);
  EXPECT_EQ(status, 140013);
  // The assignment yields status itself, so the error is cleared before the inquiry receives the
  // variable by reference. Other tests use the same form after an expected failure.
  GS_INQ_XLTICKS(automatic, first, interval, number, status = ST_GOOD());
  EXPECT_TRUE(automatic);
  EXPECT_EQ(number, 3);
}

TEST_F(StyleDialogs, LabelAngleStoredInRadiansAndOfferedInDegrees) {
  // The 1 picks the label, five empty lines keep font, colour, height, width and spacing, and 90
  // is the angle. In radians that is 90 * pi / 180 = 1.5707963.
  answer({"1", "", "", "", "", "", "90"});
  GS_INP_ALABELSTYLES(status);
  ASSERT_EQ(status, ST_GOOD());
  int font = 0, colour = 0;
  float height = 0, width = 0, spacing = 0, angle = 0;
  GS_INQ_ALABELSTYLE(1, font, colour, height, width, spacing, angle, status);
  EXPECT_FLOAT_EQ(angle, 1.5707963f);
  console.clear();
  // The label treated last is offered, and the angle again as 90 degrees.
  answer({"", "", "", "", "", "", ""});
  GS_INP_ALABELSTYLES(status);
  EXPECT_TRUE(wrote("NUMBER OF ANNOTATION LABEL (Range: 1 to 40) [1]"));
  // The closing bracket is left out of the search because decimals may follow the 90 once the
  // stored radians are turned back into degrees.
  EXPECT_TRUE(wrote("[90"));
}

TEST_F(StyleDialogs, FontQuestionsTakeOnlyTheFontsTheWindowDraws) {
  // Both 3 and 0 lie outside 1 to 2 and are asked again; 2 is stored. The title style read below
  // shows that this general font question reaches the title too.
  answer({"3", "0", "2"});
  GS_INP_FONT(status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_TRUE(wrote("TEXT FONT INDICE (Range: 1 to 2) [1]"));
  EXPECT_TRUE(wrote("Enter a valid integer within given range"));
  bool drawn = false;
  int font = 0, colour = 0;
  float height = 0, width = 0, spacing = 0;
  GS_INQ_TITLESTYLE(drawn, font, colour, height, width, spacing, status);
  EXPECT_EQ(font, 2);
  // A picture drawn afterwards still works.
  GS_TITLE("After", status);
  EXPECT_EQ(status, ST_GOOD());
  // The text-style font question too.
  answer({"YES", "7", "1", "RED", "2.0", "1.0", "0.5"});
  GS_INP_TITLESTYLE(status);
  ASSERT_EQ(status, ST_GOOD());
  // The 2 offered here is the font stored by the general question above. The answer 7 is refused
  // before 1 is taken.
  EXPECT_TRUE(wrote("TITLE FONT INDICE (Range: 1 to 2) [2]"));
  GS_INQ_TITLESTYLE(drawn, font, colour, height, width, spacing, status);
  EXPECT_EQ(font, 1);
  EXPECT_EQ(colour, kGsRed);
  EXPECT_EQ(height, 2.0f);
  EXPECT_EQ(spacing, 0.5f);
}

TEST_F(StyleDialogs, RefusedHeightLeavesTheStyle) {
  bool drawn = false;
  int font = 0, colour = 0;
  float height = 0, width = 0, spacing = 0;
  GS_INQ_XLABELSTYLE(drawn, font, colour, height, width, spacing, status);
  answer({"NO", "2", "BLUE", "0.0", "1.0", "0.0"});
  GS_INP_XLABELSTYLE(status);
  // The zero height is refused after NO, font 2 and BLUE were already answered. None of these may
  // be stored, so the style is compared with the one read before the dialogue.
  EXPECT_EQ(status, 140021);
  bool drawn2 = true;
  int font2 = 0, colour2 = 0;
  float height2 = 0, width2 = 0, spacing2 = 0;
  GS_INQ_XLABELSTYLE(drawn2, font2, colour2, height2, width2, spacing2, status = ST_GOOD());
  EXPECT_EQ(drawn2, drawn);
  EXPECT_EQ(colour2, colour);
  EXPECT_EQ(height2, height);
}

TEST_F(StyleDialogs, EscapeKeepsWhatEarlierStepsStored) {
  // Horizontal axes stored, then the escape during the vertical ones.
  answer({"2", "RED", "3.0", "0.02", "0.01", "4", "3", "\\\\"});
  GS_INP_AXESSTYLES(status);
  // The last answer is two backslashes once the C++ literal is read, and the dialogue takes them
  // as the user's escape.
  EXPECT_EQ(status, kStatusUserEscape);
  int type = 0, colour = 0, small = 0;
  float width = 0, large_tick = 0, small_tick = 0;
  GS_INQ_HAXESSTYLE(type, width, colour, large_tick, small_tick, small, status = ST_GOOD());
  EXPECT_EQ(type, 2);
  EXPECT_EQ(colour, kGsRed);
  EXPECT_EQ(width, 3.0f);
  EXPECT_EQ(small, 4);
  GS_INQ_VAXESSTYLE(type, width, colour, large_tick, small_tick, small, status);
  // The vertical type was answered with 3 just before the escape. It must not have been stored,
  // since an axis style is kept only when its questions are complete.
  EXPECT_NE(type, 3);
}

TEST_F(StyleDialogs, TerminalCurveStylesOverARange) {
  // The last curve may not be below the first; NO to the line leaves the
  // line settings and stores the flag.
  int type0 = 0, colour0 = 0, interp0 = 0;
  float width0 = 0;
  bool closed0 = false;
  // The line settings of curve 6 before the dialogue, to be compared afterwards: answering NO to
  // the line must leave them alone.
  GS_INQ_CURVELINE(6, type0, colour0, width0, closed0, interp0, status);
  // First curve 5, then 3 as the last curve is refused and 6 taken. NO is for the line and YES for
  // the markers, of type 8 in GREEN; the later YES turns on the errors, with box 2 in RED.
  answer({"5", "3", "6", "NO", "YES", "8", "GREEN", "2.0", "1.0", "NO", "YES", "2", "1", "RED", "1.5"});
  GS_INP_CURVESTYLES(false, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_TRUE(wrote("NUMBER OF LAST CURVE (Range: 5 to 40) [5]"));
  for (int c = 5; c <= 6; ++c) {
    bool line = true, markers = false, errors = false;
    GS_INQ_CURVESTYLE(c, line, markers, errors, status);
    EXPECT_FALSE(line);
    EXPECT_TRUE(markers);
    EXPECT_TRUE(errors);
    int type = 0, colour = 0;
    float size = 0;
    GS_INQ_CURVEMARKERS(c, type, colour, size, status);
    EXPECT_EQ(type, 8);
    EXPECT_EQ(colour, kGsGreen);
    int box = 0, line_type = 0;
    float width = 0;
    GS_INQ_CURVEERRORS(c, box, line_type, colour, width, status);
    EXPECT_EQ(box, 2);
    EXPECT_EQ(colour, kGsRed);
  }
  int type = 0, colour = 0, interp = 0;
  float width = 0;
  bool closed = false;
  GS_INQ_CURVELINE(6, type, colour, width, closed, interp, status);
  EXPECT_EQ(type, type0);
  EXPECT_EQ(colour, colour0);
  bool line = false, markers = true, errors = true;
  // Curve 7 lies just past the range, so its marker flag must still be off.
  GS_INQ_CURVESTYLE(7, line, markers, errors, status);
  EXPECT_FALSE(markers);
}

TEST_F(StyleDialogs, CurveFormRefusesALastCurveBelowTheFirst) {
  // Clears the flags of all 40 curves, so that a line found on afterwards comes from the form and
  // curve 4 can show that the range was kept.
  for (int c = 1; c <= 40; ++c) GS_SET_CURVESTYLE(c, false, false, false, status);
  record_macro();
  // The macro names a field and then gives its value. The first O.K. is refused because 3 is below
  // 5; LAST CURVE is then set to 6 and the second O.K. is accepted. The rest fills in the line
  // form.
  play({"FIRST CURVE", "5", "LAST CURVE", "3", "O.K.", "LAST CURVE", "6", "DRAW LINE", "YES",
        "O.K.", "LINE TYPE", "3", "COLOUR", "BLUE", "O.K."});
  GS_INP_CURVESTYLES(true, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_TRUE(drew_text("\"LAST CURVE\" CANNOT BE SMALLER"));
  EXPECT_TRUE(drew_text("THAN \"FIRST CURVE\""));
  // The title is drawn once when the form opens and once more after the refusal.
  EXPECT_EQ(count_of("CURVES OUTPUT STYLES"), 2);
  EXPECT_TRUE(drew_text("LINE OUTPUT STYLE"));
  for (int c = 5; c <= 6; ++c) {
    bool line = false, markers = true, errors = true;
    GS_INQ_CURVESTYLE(c, line, markers, errors, status);
    EXPECT_TRUE(line);
    EXPECT_FALSE(markers);
    int type = 0, colour = 0, interp = 0;
    float width = 0;
    bool closed = false;
    GS_INQ_CURVELINE(c, type, colour, width, closed, interp, status);
    EXPECT_EQ(type, 3);
    EXPECT_EQ(colour, kGsBlue);
  }
  bool line = true, markers = true, errors = true;
  GS_INQ_CURVESTYLE(4, line, markers, errors, status);
  EXPECT_FALSE(line);
  // The answers stand in the recorded macro.
  const auto lines = recorded();
  // Guards front(), which is undefined on an empty vector.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "FIRST CURVE");
}

TEST_F(StyleDialogs, CancelledFormEndsWithTheEscapeAndKeepsEarlierSteps) {
  // Lines and markers are on from the start, so their forms appear without being asked for, while
  // errors are off until the control form turns them on.
  for (int c = 1; c <= 40; ++c) GS_SET_CURVESTYLE(c, true, true, false, status);
  // Both helpers pass the fixture's status to the inquiry, so it has to be good again before they
  // are used after a cancelled form.
  auto marker_type = [&](int c) {
    int type = 0, colour = 0;
    float size = 0;
    GS_INQ_CURVEMARKERS(c, type, colour, size, status);
    return type;
  };
  auto line_type = [&](int c) {
    int type = 0, colour = 0, interp = 0;
    float width = 0;
    bool closed = false;
    GS_INQ_CURVELINE(c, type, colour, width, closed, interp, status);
    return type;
  };
  // Index 0 holds curve 2 and index 1 curve 3, which is why the loop below looks up c - 2.
  const int markers0[] = {marker_type(2), marker_type(3)};
  const int line_type4 = line_type(4), line_type9 = line_type(9);
  // Curves 2 to 3 with error boxes: the line form stores its line, the
  // marker form is cancelled.
  play({"FIRST CURVE", "2", "LAST CURVE", "3", "DRAW ERRORS", "YES", "O.K.", "LINE TYPE", "3",
        "O.K.", "MARKER", "5", "CANCEL"});
  GS_INP_CURVESTYLES(true, status);
  EXPECT_EQ(status, kStatusUserEscape);
  status = ST_GOOD();
  for (int c = 2; c <= 3; ++c) {
    EXPECT_EQ(line_type(c), 3) << c;
    EXPECT_EQ(marker_type(c), markers0[c - 2]) << c;
    // The drawing flags are stored last: not reached.
    bool line = false, markers = false, errors = true;
    GS_INQ_CURVESTYLE(c, line, markers, errors, status);
    EXPECT_FALSE(errors) << c;
  }
  EXPECT_EQ(line_type(4), line_type4);

  // A cancelled control form changes nothing, not even the remembered
  // range: the next dialogue offers curves 2 to 3 again.
  play({"FIRST CURVE", "9", "LAST CURVE", "9", "CANCEL"});
  GS_INP_CURVESTYLES(true, status);
  EXPECT_EQ(status, kStatusUserEscape);
  status = ST_GOOD();
  // The three O.K. answers close the control form as offered, the line form and the marker form.
  // No error form follows, because the cancelled run never stored the error flag.
  play({"O.K.", "LINE TYPE", "4", "O.K.", "O.K."});
  GS_INP_CURVESTYLES(true, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(line_type(2), 4);
  EXPECT_EQ(line_type(3), 4);
  // Curve 9 was entered in the cancelled form, so its unchanged line type shows that this range
  // was dropped.
  EXPECT_EQ(line_type(9), line_type9);
}

TEST_F(StyleDialogs, DialoguesAnsweredFromAPlayedMacro) {
  // One macro serves three dialogues in turn: four answers for the grid, two for the background
  // and twelve for the axes, six horizontal and six vertical. A dialogue reading one answer too
  // many or too few would shift those after it.
  play({"YES", "NO", "YES", "NO", "NO", "GREY", "1", "RED", "2.0", "0.02", "0.01", "3", "1",
        "BLUE", "1.0", "0.03", "0.02", "2"});
  GS_INP_GRID(status);
  ASSERT_EQ(status, ST_GOOD());
  // Each flag starts as the opposite of what is expected, so an inquiry that wrote nothing would
  // fail the checks.
  bool hc = false, vc = true, hf = false, vf = true;
  GS_INQ_GRID(hc, vc, hf, vf, status);
  EXPECT_TRUE(hc);
  EXPECT_FALSE(vc);
  EXPECT_TRUE(hf);
  EXPECT_FALSE(vf);
  GS_INP_BACKGROUND(status);
  bool fill = true;
  int colour = 0;
  GS_INQ_BACKGROUND(fill, colour, status);
  EXPECT_FALSE(fill);
  EXPECT_EQ(colour, kGsGrey);
  GS_INP_AXESSTYLES(status);
  EXPECT_EQ(status, ST_GOOD());
  int type = 0, small = 0;
  float width = 0, large_tick = 0, small_tick = 0;
  GS_INQ_VAXESSTYLE(type, width, colour, large_tick, small_tick, small, status);
  EXPECT_EQ(type, 1);
  EXPECT_EQ(colour, kGsBlue);
  EXPECT_EQ(small, 2);
}

TEST_F(StyleDialogs, PagePositionOfEqualLimitsIsRefusedBySetter) {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  GS_INQ_GPP(x0, y0, x1, y1, status);
  // Both x limits are 0.2, giving a page area without width. The setter refuses it with 140013,
  // and the position read before the dialogue must still stand.
  answer({"0.2", "0.3", "0.2", "0.9"});
  GS_INP_GPP(status);
  EXPECT_EQ(status, 140013);
  float a = 0, b = 0, c = 0, d = 0;
  GS_INQ_GPP(a, b, c, d, status = ST_GOOD());
  EXPECT_EQ(a, x0);
  EXPECT_EQ(c, x1);
}

TEST_F(StyleDialogs, BadStatusAsksNothing) {
  // A status already bad on entry must come back unchanged. The fixture cleared the console during
  // set-up, so an empty output means that no question was written.
  status = 140005;
  GS_INP_LAYOUT(status);
  EXPECT_EQ(status, 140005);
  EXPECT_EQ(console.output(), "");
}

}  // namespace
