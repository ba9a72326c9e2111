// Forms: clicks and typed lines on the off-screen window, and answers from
// a played macro.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "gs_widget_fixture.h"

namespace {

using Lines = std::vector<std::string>;

constexpr int kLastControl = kGsFormControls;

// The caller's arrays of a form, each of MAX_VARIABLES entries.
struct FormArgs {
  explicit FormArgs(int max = 25) : max_variables(max) {
    const auto n = static_cast<std::size_t>(max);
    names.resize(n);
    descriptions.resize(n);
    prompts.resize(n);
    text_values.resize(n);
    types.resize(n);
    int_min.resize(n);
    int_max.resize(n);
    int_values.resize(n);
    real_min.resize(n);
    real_max.resize(n);
    real_values.resize(n);
  }
  // Adds a variable; its index.
  std::size_t add(const std::string& name, int type, const std::string& description = "") {
    const auto k = static_cast<std::size_t>(num_variables++);
    names[k] = name;
    types[k] = type;
    descriptions[k] = description.empty() ? name + " DESCRIPTION" : description;
    prompts[k] = name + " PROMPT";
    return k;
  }
  void run(int& status) {
    const auto m = static_cast<std::size_t>(max_variables);
    GS_FORM(1, static_cast<int>(title.size()), title, 1, static_cast<int>(help.size()), help,
            max_variables, num_variables, names, types, descriptions, prompts,
            std::span<const bool>(range.data(), m), int_min, int_max, real_min, real_max,
            int_values, std::span<bool>(log_values.data(), m), real_values, text_values, retstat,
            status);
  }

  int max_variables;
  int num_variables = 0;
  Lines title = {"TEST FORM"}, help = {"FORM HELP LINE"};
  Lines names, descriptions, prompts, text_values;
  std::vector<int> types, int_min, int_max, int_values;
  std::vector<float> real_min, real_max, real_values;
  std::array<bool, 32> range{}, log_values{};
  int retstat = 99;
};

// The size form of the program: two integers and two logicals.
FormArgs size_form(int max = 9) {
  FormArgs a(max);
  auto k = a.add("X-DIMENSION", kGsFieldInteger);
  a.range[k] = true;
  a.int_min[k] = 1;
  a.int_max[k] = 100000;
  a.int_values[k] = 1000;
  k = a.add("Y-DIMENSION", kGsFieldInteger);
  a.range[k] = true;
  a.int_min[k] = 1;
  a.int_max[k] = 100000;
  a.int_values[k] = 1000;
  k = a.add("MEMORY", kGsFieldLogical);
  a.log_values[k] = true;
  a.add("VARIANCES", kGsFieldLogical);
  return a;
}

class GsForm : public Widgets {
 protected:
  // Draws the form of A's variables with the five controls over the
  // message region, as GS_FORM does before it waits.
  void draw_form(FormArgs& a) {
    const Lines controls = {"O.K.", "CANCEL", "?", "HELP", "INFO"};
    std::copy(controls.begin(), controls.end(), a.names.begin() + a.num_variables);
    GsRegion& m = GS_DB_FORM.MESSAGE;
    GS_INQ_MESSAGE(m.XMIN, m.YMIN, m.XMAX, m.YMAX, status);
    Lines values;
    for (int k = 0; k < a.num_variables; ++k) {
      const auto i = static_cast<std::size_t>(k);
      values.push_back(gs_form_value_text(a.types[i], a.int_values[i], a.log_values[i],
                                          a.real_values[i], a.text_values[i]));
    }
    const auto mv = static_cast<std::size_t>(a.max_variables);
    GS_DRAW_FORM(5, 1, 1, a.title, a.max_variables, a.num_variables, a.names, a.types, values,
                 a.descriptions, std::span<const bool>(a.range.data(), mv), a.int_min, a.int_max,
                 a.real_min, a.real_max, a.int_values,
                 std::span<const bool>(a.log_values.data(), mv), a.real_values, a.text_values,
                 status);
  }
  // The pixels of the outline of the cell BOX that are not the outline's
  // blue: on the blue rows and columns nearest its edges, between the
  // corners (text that runs over the cell's edge breaks it).
  int outline_broken(const GsRegion& box) {
    constexpr std::uint32_t kBlue = 0x0000FFu;
    const int x1 = px(box.XMIN), x2 = px(box.XMAX), y1 = py(box.YMAX), y2 = py(box.YMIN);
    const auto edge_row = [&](int row) {
      for (int r = row - 1; r <= row + 1; ++r)
        if (screen->at((x1 + x2) / 2, r) == kBlue) return r;
      return row;
    };
    const auto edge_column = [&](int col) {
      for (int c = col - 1; c <= col + 1; ++c)
        if (screen->at(c, (y1 + y2) / 2) == kBlue) return c;
      return col;
    };
    int broken = 0;
    for (const int row : {edge_row(y1), edge_row(y2)})
      for (int c = x1 + 2; c <= x2 - 2; ++c) broken += screen->at(c, row) != kBlue;
    for (const int col : {edge_column(x1), edge_column(x2)})
      for (int r = y1 + 2; r <= y2 - 2; ++r) broken += screen->at(col, r) != kBlue;
    return broken;
  }

  // Where GS_FORM will put the buttons of the form ARGS: the centre of each
  // button by its name.  The form is drawn once and the screen wiped.
  std::map<std::string, std::pair<float, float>> buttons(FormArgs args) {
    float xl, yl, xh, yh;
    GS_INQ_GUIREGION(xl, yl, xh, yh, status);
    const int n = args.num_variables;
    const Lines controls = {"O.K.", "CANCEL", "?", "HELP", "INFO"};
    std::copy(controls.begin(), controls.end(), args.names.begin() + n);
    GsRegion& m = GS_DB_FORM.MESSAGE;
    GS_INQ_MESSAGE(m.XMIN, m.YMIN, m.XMAX, m.YMAX, status);
    Lines values;
    int longest = 0;
    for (int k = 0; k < n; ++k) {
      const auto i = static_cast<std::size_t>(k);
      values.push_back(gs_form_value_text(args.types[i], args.int_values[i], args.log_values[i],
                                          args.real_values[i], args.text_values[i]));
      longest = std::max(longest, SLEN(args.names[i]));
    }
    const auto mv = static_cast<std::size_t>(args.max_variables);
    GS_DRAW_FORM(longest, 1, 1, args.title, args.max_variables, n, args.names, args.types, values,
                 args.descriptions, std::span<const bool>(args.range.data(), mv), args.int_min,
                 args.int_max, args.real_min, args.real_max, args.int_values,
                 std::span<const bool>(args.log_values.data(), mv), args.real_values,
                 args.text_values, status);
    EXPECT_EQ(status, ST_GOOD());
    std::map<std::string, std::pair<float, float>> found;
    const auto& rec = GS_DRAWN_MENU;
    for (int k = 0; k < n + kLastControl; ++k) {
      const auto i = static_cast<std::size_t>(k);
      found[args.names[i]] = {(rec.BUTTON_XMIN[i] + rec.BUTTON_XMAX[i]) / 2,
                              (rec.BUTTON_YMIN[i] + rec.BUTTON_YMAX[i]) / 2};
    }
    GS_SET_GUIREGION(xl, yl, xh, yh, status);
    screen->wipe();
    return found;
  }
  void press(const std::map<std::string, std::pair<float, float>>& at, const std::string& name) {
    const auto& [x, y] = at.at(name);
    click(x, y);
  }
  void erase(int n) {
    for (int i = 0; i < n; ++i) screen->push_key(8);
  }
  // Indexes of the drawn texts equal to TEXT.
  std::vector<int> drawn_at(const std::string& text) {
    std::vector<int> at;
    const auto t = texts();
    for (std::size_t i = 0; i < t.size(); ++i)
      if (t[i] == text) at.push_back(static_cast<int>(i));
    return at;
  }
};

TEST_F(GsForm, VariableCountLimits) {
  struct Case {
    int max_variables, num_variables, code;
  };
  for (const Case c : {Case{25, 20, 0}, Case{26, 21, 140009}, Case{25, 0, 140017},
                       Case{24, 20, 140005}}) {
    SCOPED_TRACE(c.num_variables);
    FormArgs a(c.max_variables);
    for (int k = 0; k < c.num_variables; ++k) a.add("V" + std::to_string(k + 1), kGsFieldInteger);
    screen->wipe();
    status = ST_GOOD();
    if (c.code == 0) play({"CANCEL"});
    a.run(status);
    if (c.code == 0) {
      EXPECT_EQ(status, ST_GOOD());
      EXPECT_EQ(a.retstat, -1);
      // The control buttons and their descriptions follow the variables.
      EXPECT_EQ(a.names[20], "O.K.");
      EXPECT_EQ(a.names[24], "INFO");
      EXPECT_EQ(a.prompts[21], "CANCEL: Interrupt operation: No values changed");
      EXPECT_EQ(a.prompts[24], "INFO: General information on using the form");
    } else {
      EXPECT_EQ(status, c.code);
      EXPECT_TRUE(screen->calls().empty());
      EXPECT_EQ(a.retstat, 99);
      for (const auto& name : a.names) EXPECT_NE(name, "O.K.");
    }
  }
}

TEST(GsFormValueText, ShownByType) {
  const std::string text50(50, 'T');
  std::string file60 = "/data/run/" + std::string(44, 'd') + "/image1.tif";
  ASSERT_EQ(file60.size(), 65u);
  file60 = file60.substr(5);  // 60 characters
  struct Case {
    int type, int_value;
    bool log_value;
    float real_value;
    std::string text, shown;
  };
  const Case cases[] = {
      {kGsFieldInteger, -7, false, 0, "", "-7"},
      {kGsFieldLogical, 0, true, 0, "", "YES"},
      {kGsFieldLogical, 0, false, 0, "", "NO"},
      {kGsFieldReal, 0, false, 1.5f, "", "1.500000"},
      {kGsFieldText, 0, false, 0, text50, std::string(42, 'T') + "..."},
      {kGsFieldText, 0, false, 0, std::string(45, 'T') + "   ", std::string(45, 'T')},
      {kGsFieldDataType, 0, false, 0, "BYTE VALUES", "BYTE VALUES"},
      {kGsFieldList, 0, false, 0, text50, std::string(42, 'T') + "..."},
      {kGsFieldInputFile, 0, false, 0, file60, file60.substr(15)},
      {kGsFieldOutputFile, 0, false, 0, file60, file60.substr(15)},
      {kGsFieldInputFile, 0, false, 0, "short.dat", "short.dat"},
      {kGsFieldColour, kGsRed, false, 0, "", "RED"},
      {kGsFieldColour, 16, false, 0, "", ""},
      {kGsFieldScanType, 0, false, 0, "", "RADIAL"},
      {kGsFieldScanType, 1, false, 0, "", "2-THETA"},
      {kGsFieldScanType, 2, false, 0, "", "Q-SPACE"},
      {kGsFieldScanType, 3, false, 0, "", "D-SPACINGS"},
      {kGsFieldScanType, 7, false, 0, "", "7"},
      {11, 5, true, 1.0f, "X", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(gs_form_value_text(c.type, c.int_value, c.log_value, c.real_value, c.text), c.shown);
  }
  EXPECT_EQ(file60.substr(15).size(), 45u);
}

TEST_F(GsForm, LongValuesAreDrawnShortened) {
  FormArgs a(9);
  auto k = a.add("TITLE", kGsFieldText);
  a.text_values[k] = std::string(50, 'T');
  k = a.add("FILE", kGsFieldInputFile);
  a.text_values[k] = "/scratch/" + std::string(40, 'a') + "/image1.tif";  // 60 characters
  ASSERT_EQ(a.text_values[k].size(), 60u);
  play({"CANCEL"});
  a.run(status);
  ASSERT_EQ(status, ST_GOOD());
  // Lines of 15: the third holds characters 31 to 42 and the mark.
  EXPECT_FALSE(drawn_at(std::string(12, 'T') + "...").empty());
  // The last 45 characters are split after their last "/" only (the
  // folder has no other place to break).
  EXPECT_FALSE(drawn_at("image1.tif").empty());
  EXPECT_FALSE(drawn_at(std::string(34, 'a') + "/").empty());
  EXPECT_TRUE(drawn_at("/scratch/aaaaaa").empty());
}

TEST_F(GsForm, LogicalClickedTwiceIsBackAsItWas) {
  FormArgs a = size_form();
  const auto at = buttons(a);
  press(at, "MEMORY");
  press(at, "MEMORY");
  press(at, "O.K.");
  a.run(status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(a.retstat, 0);
  EXPECT_TRUE(a.log_values[2]);
  // "NO" is drawn for the first click (the variances row was "NO" from the
  // start), and "YES" again for the second.
  const auto no = drawn_at("NO"), yes = drawn_at("YES");
  ASSERT_GE(no.size(), 2u);
  ASSERT_GE(yes.size(), 2u);
  EXPECT_GT(yes.back(), no.back());
  EXPECT_GT(no.back(), yes.front());

  FormArgs once = size_form();
  press(at, "MEMORY");
  press(at, "O.K.");
  once.run(status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_FALSE(once.log_values[2]);
}

TEST_F(GsForm, BackgroundClickPrintsTheFormWhenAsked) {
  FormArgs a = size_form();
  const auto at = buttons(a);
  const GsRegion title = GS_DB_FORM.TITLE;
  const float x = (title.XMIN + title.XMAX) / 2, y = (title.YMIN + title.YMAX) / 2;
  const auto ps = scratch("form.ps");
  click(x, y);  // beside the buttons: nothing
  press(at, "O.K.");
  a.run(status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(a.retstat, 0);
  EXPECT_FALSE(std::filesystem::exists(ps));

  screen->wipe();
  GS_DOC_CONTROL.FORMS = true;
  click(x, y);
  type_line(ps.string());
  press(at, "O.K.");
  a.run(status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(a.retstat, 0);
  ASSERT_TRUE(std::filesystem::exists(ps));
  EXPECT_NE(read_file(ps).find("% End of PostScript file"), std::string::npos);
  // Drawn on the screen at the start and again after printing.
  EXPECT_GE(drawn_at("DESCRIPTIONS").size(), 2u);
}

TEST_F(GsForm, CancelKeepsTheChangedValues) {
  open_log();
  record_macro();
  FormArgs a = size_form();
  const auto at = buttons(a);
  press(at, "X-DIMENSION");
  erase(4);
  type_line("2048");
  press(at, "CANCEL");
  a.run(status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(a.retstat, -1);
  EXPECT_EQ(a.int_values[0], 2048);
  EXPECT_FALSE(drawn_at("2048").empty());
  EXPECT_EQ(recorded(), (Lines{"X-DIMENSION", "2048", "CANCEL"}));
  EXPECT_NE(log_text().find("GRAPHICAL MENU: X-DIMENSION\n"), std::string::npos);
}

// A click made before the form appeared (while the work before it ran)
// does not answer it unseen: the form takes only the clicks after it is up.
TEST_F(GsForm, AClickMadeBeforeTheFormAppearedIsDropped) {
  FormArgs a = size_form();
  const auto at = buttons(a);
  const auto& [cancel_x, cancel_y] = at.at("CANCEL");
  screen->push_early_click(px(cancel_x), py(cancel_y));
  press(at, "O.K.");
  a.run(status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(a.retstat, 0);
}

TEST_F(GsForm, AnsweredWhollyFromAMacro) {
  const Lines choices = {"FIRST", "SECOND", "THIRD"};
  gs_set_form_choices(10, 3, choices, status);
  ASSERT_EQ(status, ST_GOOD());
  FormArgs a = size_form(15);
  auto k = a.add("FRACTION", kGsFieldReal);
  a.real_values[k] = 0.5f;
  k = a.add("TITLE", kGsFieldText);
  a.text_values[k] = "old title";
  k = a.add("COLOUR", kGsFieldColour);
  a.int_values[k] = kGsBlack;
  k = a.add("DATATYPE", kGsFieldDataType);
  a.text_values[k] = "4-BYTE INTEGER";
  k = a.add("SCAN", kGsFieldScanType);
  a.int_values[k] = kGsScanRadial;
  k = a.add("CHOICE", kGsFieldList);
  a.text_values[k] = "FIRST";
  play({"X-DIMENSION", "2048", "MEMORY", "NO", "VARIANCES", "YES", "FRACTION", "0.25", "TITLE",
        "New Title", "COLOUR", "RED", "DATATYPE", "BYTE VALUES", "SCAN", "D-SPACINGS", "CHOICE",
        "SECOND", "O.K."});
  a.run(status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(a.retstat, 0);
  EXPECT_EQ(a.int_values[0], 2048);
  EXPECT_EQ(a.int_values[1], 1000);
  EXPECT_FALSE(a.log_values[2]);
  EXPECT_TRUE(a.log_values[3]);
  EXPECT_EQ(a.real_values[4], 0.25f);
  EXPECT_EQ(a.text_values[5], "New Title");
  EXPECT_EQ(a.int_values[6], kGsRed);
  EXPECT_EQ(a.text_values[7], "BYTE VALUES");
  EXPECT_EQ(a.int_values[8], kGsScanDSpacings);
  EXPECT_EQ(a.text_values[9], "SECOND");
  // The changed rows are drawn again.
  EXPECT_FALSE(drawn_at("D-SPACINGS").empty());
  EXPECT_FALSE(drawn_at("RED").empty());
}

TEST_F(GsForm, ListChoiceOnlyForTheFirstTwelve) {
  FormArgs a;
  for (int k = 0; k < 12; ++k) a.add("V" + std::to_string(k + 1), kGsFieldInteger);
  const auto k = a.add("LIST13", kGsFieldList);
  a.text_values[k] = "KEPT";
  play({"LIST13", "O.K."});
  a.run(status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(a.retstat, 0);
  EXPECT_EQ(a.text_values[k], "KEPT");
  EXPECT_FALSE(drawn_at("MENU ONLY POSSILE FOR FIRST 12 CHOICES").empty());
}

TEST_F(GsForm, ListWithoutChoicesWarns) {
  GS_DB_FICHOICES.NUM_CHOICES[0] = 0;
  std::string value = "KEPT";
  play({"O.K."});
  GS_INP_FORMMENU(1, true, "PICK", 0, {}, 0, {}, value, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(value, "KEPT");
  EXPECT_FALSE(drawn_at("WARNING: Bad form menu data").empty());
  GS_INP_FORMMENU(13, true, "PICK", 0, {}, 0, {}, value, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(value, "KEPT");
}

TEST_F(GsForm, ChoiceListsAreChecked) {
  const Lines many(17, "X");
  gs_set_form_choices(13, 1, many, status);
  EXPECT_EQ(status, 140017);
  status = ST_GOOD();
  gs_set_form_choices(1, 17, many, status);
  EXPECT_EQ(status, 140018);
  status = ST_GOOD();
  gs_set_form_choices(1, 3, Lines{"A", "B"}, status);
  EXPECT_EQ(status, 140018);
  status = ST_GOOD();
  gs_set_form_choices(2, 1, Lines{std::string(40, 'c')}, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(GS_DB_FCCHOICES.CHOICES[1][0], std::string(30, 'c'));
  EXPECT_EQ(GS_DB_FICHOICES.NUM_CHOICES[1], 1);
}

TEST_F(GsForm, ScanTypeChoicesStoreTheirCodes) {
  for (const auto& [answer, code] : {std::pair{"D-SPACINGS", 3}, std::pair{"Q-SPACE", 2},
                                     std::pair{"2-THETA", 1}, std::pair{"RADIAL", 0}}) {
    int scan = 9;
    play({answer});
    GS_INP_SCANTYPE(true, "", 0, {}, 0, {}, scan, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(scan, code) << answer;
  }
}

TEST_F(GsForm, ScanTypeClickedOnTheWindow) {
  FormArgs a(9);
  a.add("SCAN", kGsFieldScanType);
  const auto at = buttons(a);
  // The chooser's menu over the form's instruction region.
  const GsRegion in = GS_DB_FORM.INSTRUCTION;
  const Lines chooser = {"?", "HELP", "2-THETA", "D-SPACINGS", "Q-SPACE", "RADIAL"};
  GS_SET_MENULAYOUT(1, 2, 30, 12, status);
  GS_MENU(1, 1, Lines{"T"}, 6, 6, chooser, in.XMIN, in.YMIN, in.XMAX, in.YMAX, status);
  const auto& rec = GS_DRAWN_MENU;
  const float x = (rec.BUTTON_XMIN[3] + rec.BUTTON_XMAX[3]) / 2;
  const float y = (rec.BUTTON_YMIN[3] + rec.BUTTON_YMAX[3]) / 2;
  screen->wipe();
  press(at, "SCAN");
  click(x, y);
  press(at, "O.K.");
  a.run(status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(a.int_values[0], kGsScanDSpacings);
  EXPECT_FALSE(drawn_at("SELECT TYPE OF OUTPUT SCAN").empty());
}

TEST_F(GsForm, ChoosersWithoutHelpLinesShowAnEmptyBox) {
  std::string type = "BYTE VALUES";
  // A chooser's help asks nothing of the macro: its next line answers the
  // chooser again.
  play({"HELP", "?", "REAL (4-BYTE IEEE)"});
  GS_INP_DATATYPE(true, "DATA TYPE", 0, {}, 0, {}, type, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(type, "REAL (4-BYTE IEEE)");
  EXPECT_FALSE(drawn_at("4-BYTE INTEGER: Signed or unsigned, either byte order").empty());

  int colour = kGsBlack;
  play({"(1 INDEX)"});
  GS_GUI_COLOUR("SELECT REQUIRED COLOUR", true, colour, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(colour, kGsIndexOne);
}

TEST_F(GsForm, CancelledEntryKeepsTheValue) {
  FormArgs a = size_form();
  play({"X-DIMENSION", "\\\\", "O.K."});
  a.run(status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(a.retstat, 0);
  EXPECT_EQ(a.int_values[0], 1000);
}

TEST_F(GsForm, ControlButtonsShowTheirTexts) {
  FormArgs a = size_form();
  int font = 0;
  OV_INQ_TEXTFONT(font, status);
  // The help boxes ask nothing of the macro: the form reads its next line.
  play({"?", "HELP", "INFO", "O.K."});
  a.run(status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(a.retstat, 0);
  EXPECT_FALSE(drawn_at("CANCEL: Interrupt operation: No values changed").empty());
  EXPECT_FALSE(drawn_at("FORM HELP LINE").empty());
  const auto t = texts();
  EXPECT_TRUE(std::any_of(t.begin(), t.end(), [](const std::string& line) {
    return line.find("INTERACTIVE VARIABLE UPDATING FORM") != std::string::npos;
  }));
  int after = 0;
  OV_INQ_TEXTFONT(after, status);
  EXPECT_EQ(after, font);
}

TEST_F(GsForm, HelpText) {
  const auto text = gs_form_help_text();
  ASSERT_EQ(text.size(), 94u);
  for (const auto& line : text) EXPECT_LE(line.size(), 57u) << line;
  EXPECT_EQ(io_trim(text[1]), "           INTERACTIVE VARIABLE UPDATING FORM");
  EXPECT_EQ(io_trim(text[92]), "                    END OF HELP TEXT");
  EXPECT_EQ(text[0], text[93]);
  EXPECT_EQ(text[0], std::string(57, '-'));
  GS_HELPFORM(false, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_NE(console.output().find("INTERACTIVE VARIABLE UPDATING FORM"), std::string::npos);
}

TEST_F(GsForm, LayoutAndRegionsOfEntryComeBack) {
  GS_SET_DDDR(10.0f, 20.0f, 30.0f, 40.0f, status);
  float gxl, gyl, gxh, gyh;
  GS_INQ_GUIREGION(gxl, gyl, gxh, gyh, status);
  FormArgs a = size_form();
  play({"CANCEL"});
  a.run(status);
  ASSERT_EQ(status, ST_GOOD());
  float x1, y1, x2, y2;
  GS_INQ_MESSAGE(x1, y1, x2, y2, status);
  const float w = x2 - x1, h = y2 - y1;
  const GsDbForm& f = GS_DB_FORM;
  EXPECT_FLOAT_EQ(f.INSTRUCTION.XMIN, x1 + w / 150);
  EXPECT_FLOAT_EQ(f.INSTRUCTION.YMIN, y1 + h / 150);
  EXPECT_FLOAT_EQ(f.INSTRUCTION.YMAX, y1 + 0.15f * h);
  EXPECT_FLOAT_EQ(f.VALUES.XMIN, x1 + 0.5f * w);
  EXPECT_FLOAT_EQ(f.VALUES.XMAX, x1 + 0.75f * w);
  EXPECT_FLOAT_EQ(f.TITLE.YMIN, y1 + 0.85f * h);
  float xl, yl, xh, yh;
  GS_INQ_DDDR(xl, yl, xh, yh, status);
  EXPECT_EQ(xl, 10.0f);
  EXPECT_EQ(yh, 40.0f);
  float rxl, ryl, rxh, ryh;
  GS_INQ_GUIREGION(rxl, ryl, rxh, ryh, status);
  EXPECT_EQ(rxl, gxl);
  EXPECT_EQ(ryh, gyh);
  for (const auto& heading : {"DESCRIPTIONS", "VALUES", "CHANGE", "TEST FORM",
                              "Click on variable to change, or 'O.K.'"})
    EXPECT_FALSE(drawn_at(heading).empty()) << heading;
}

TEST_F(GsForm, LongDescriptionsSplitOnlyInPortrait) {
  const std::string description = "NUMBER OF PIXELS IN THE X DIRECTION";  // 35 characters
  for (const int format : {0, 1}) {
    SCOPED_TRACE(format);
    GS_SET_WINDOWFORMAT(format, status);
    FormArgs a(9);
    a.add("X", kGsFieldInteger, description);
    screen->wipe();
    play({"CANCEL"});
    a.run(status);
    ASSERT_EQ(status, ST_GOOD());
    EXPECT_EQ(drawn_at(description).empty(), format == 0);
    EXPECT_EQ(drawn_at("NUMBER OF PIXELS IN THE").empty(), format == 1);
  }
  GS_SET_WINDOWFORMAT(0, status);
}

// A portrait form of many rows: descriptions of three lines and file names
// stay inside their cells (no text pixel on a cell's outline), and a file
// name is not broken inside its name.
TEST_F(GsForm, DescriptionsAndValuesStayInsideTheirCells) {
  GS_SET_WINDOWFORMAT(0, status);
  FormArgs a(20);
  const Lines descriptions = {
      "Dark current image file to subtract from every image of the series",
      "Flat-field image file by which every image is divided",
      "Number of pixels in the X-direction of the output scan",
      "MAXIMUM AZIMUTHAL ANGLE OF THE INTEGRATED REGION (DEGREES)"};
  for (int k = 0; k < 12; ++k) {
    const auto i = a.add("VAR" + std::to_string(k), k < 2 ? kGsFieldInputFile : kGsFieldInteger,
                         descriptions[static_cast<std::size_t>(k % 4)]);
    a.int_values[i] = 1000 * k;
  }
  a.text_values[0] = "/data/run/dark_current.bin";
  a.text_values[1] = "/data/run/flat_field_2026.tif";
  draw_form(a);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_FALSE(drawn_at("dark_current.bin").empty());
  EXPECT_FALSE(drawn_at("flat_field_2026.tif").empty());

  const GsDbForm& f = GS_DB_FORM;
  const int n = a.num_variables;
  for (int i = 1; i <= n; ++i) {
    for (const GsRegion* column : {&f.DESCRIPTIONS, &f.VALUES}) {
      const float r = (column->YMAX - column->YMIN) / static_cast<float>(n);
      const float t = column->YMAX - static_cast<float>(i - 1) * r;
      const GsRegion box{column->XMIN, t - r + f.GY / 3.0f, column->XMAX, t - f.GY / 3.0f};
      EXPECT_EQ(outline_broken(box), 0) << "row " << i << (column == &f.VALUES ? " value" : "");
    }
  }
}

// A file name offered without a folder in a portrait form of four rows (as
// the 1-D writers offer theirs) is broken at its "_" and "." into lines of
// letters as tall as a name with folders gets, not squeezed into one line
// of letters a few pixels high.
TEST_F(GsForm, AnOfferedFileNameIsBrokenIntoReadableLines) {
  GS_SET_WINDOWFORMAT(0, status);
  const std::string name = "calibrant_cerium_dioxide_a.cvn";
  FormArgs a(9);
  a.text_values[a.add("FILE NAME", kGsFieldOutputFile, "Enter name of file to contain data")] =
      name;
  for (const char* row : {"OUTPUT ROWS", "ROW NUMBER", "COLUMN NUMBER"})
    a.add(row, kGsFieldInteger, "Number of row to output");
  screen->wipe();
  draw_form(a);
  ASSERT_EQ(status, ST_GOOD());
  // The pieces of the name, in order, and the height of their letters.
  std::string joined;
  int smallest = 1000;
  for (const auto& c : screen->calls())
    if (c.op == "text" && !c.text.empty() && name.find(c.text) != std::string::npos &&
        c.text.size() > 2) {
      joined += c.text;
      smallest = std::min(smallest, c.width);
    }
  EXPECT_EQ(joined, name);
  EXPECT_GE(smallest, 9) << "letters of a name offered in a form cell";
  GS_SET_WINDOWFORMAT(0, status);
}

// File names in a portrait form of four rows (as the 1-D writers offer
// theirs): a name that a value's line holds is drawn whole on one line; a
// longer one is broken only after a "/" of its folders or a "_", "." or
// "-" of its name, never inside a word.
TEST_F(GsForm, FileNamesBreakOnlyAtFoldersAndSeparators) {
  GS_SET_WINDOWFORMAT(0, status);
  struct Case {
    std::string name;
    bool one_line;
  };
  const Case cases[] = {
      {"calibrant.gsas", true},
      {"calibrant.cif", true},
      {"calibrant.cvn", true},
      {"calibrant_cerium_dioxide_a.cvn", false},
      {"/data/run/calibrant_cerium_dioxide_a.cvn", false},
      {"/data/experiment/ceriumdioxidecalibrant.gsas", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FormArgs a(9);
    a.text_values[a.add("FILE NAME", kGsFieldOutputFile, "Enter name of file to contain data")] =
        c.name;
    for (const char* row : {"OUTPUT ROWS", "ROW NUMBER", "COLUMN NUMBER"})
      a.add(row, kGsFieldInteger, "Number of row to output");
    screen->wipe();
    draw_form(a);
    ASSERT_EQ(status, ST_GOOD());
    // The texts drawn in the first row's value cell, in order.
    const GsRegion& v = GS_DB_FORM.VALUES;
    const float row = (v.YMAX - v.YMIN) / 4.0f;
    Lines pieces;
    for (const auto& call : screen->calls())
      if (call.op == "text" && !call.points.empty() && call.points[0].x > px(v.XMIN) &&
          call.points[0].x < px(v.XMAX) && call.points[0].y > py(v.YMAX) &&
          call.points[0].y < py(v.YMAX - row))
        pieces.push_back(call.text);
    std::string joined;
    for (const auto& piece : pieces) joined += piece;
    EXPECT_EQ(joined, c.name);
    if (c.one_line) {
      EXPECT_EQ(pieces.size(), 1u);
    }
    for (std::size_t k = 0; k + 1 < pieces.size(); ++k)
      EXPECT_NE(std::string("/_.-").find(pieces[k].back()), std::string::npos) << pieces[k];
  }
  GS_SET_WINDOWFORMAT(0, status);
}

TEST_F(GsForm, BlankFileNameIsDrawnAsAnEmptyValue) {
  FormArgs a(9);
  a.add("INPUT", kGsFieldInputFile);
  a.add("OUTPUT", kGsFieldOutputFile);
  play({"O.K."});
  a.run(status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(a.retstat, 0);
}

TEST_F(GsForm, FileNamesFromAMacroAndCancelledOnesKept) {
  FormArgs a(9);
  auto k = a.add("INPUT", kGsFieldInputFile);
  a.text_values[k] = "old_input.dat";
  k = a.add("OUTPUT", kGsFieldOutputFile);
  a.text_values[k] = "old_output.dat";
  play({"INPUT", "/data/image1.tif", "OUTPUT", "\\\\", "O.K."});
  a.run(status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(a.retstat, 0);
  EXPECT_EQ(a.text_values[0], "/data/image1.tif");
  EXPECT_EQ(a.text_values[1], "old_output.dat");
}

TEST_F(GsForm, OutputFileChosenInTheFileSelection) {
  const auto folder = test_temp_path("formdir");
  std::filesystem::create_directories(folder);
  FormArgs a(9);
  const auto k = a.add("OUTPUT", kGsFieldOutputFile);
  a.text_values[k] = folder.string() + "/";
  const auto at = buttons(a);
  press(at, "OUTPUT");
  type_line("new.dat");
  press(at, "O.K.");
  a.run(status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(a.retstat, 0);
  EXPECT_EQ(a.text_values[k], (folder / "new.dat").string());
  // The selection covered the form, which is drawn again.
  EXPECT_GE(drawn_at("DESCRIPTIONS").size(), 2u);
  EXPECT_FALSE(drawn_at("new.dat").empty());
  std::filesystem::remove_all(folder);
}

TEST_F(GsForm, ClosedWindowEndsTheFormWithItsStatus) {
  float gxl, gyl, gxh, gyh;
  GS_INQ_GUIREGION(gxl, gyl, gxh, gyh, status);
  FormArgs a = size_form();
  a.run(status);  // no click will ever come
  EXPECT_EQ(status, 130001);
  EXPECT_NE(console.output().find("WARNING: Problem in form widget, bad internal error status"),
            std::string::npos);
  float rxl, ryl, rxh, ryh;
  int s = ST_GOOD();
  GS_INQ_GUIREGION(rxl, ryl, rxh, ryh, s);
  EXPECT_EQ(rxl, gxl);
  EXPECT_EQ(ryl, gyl);
}

}  // namespace

namespace {

TEST_F(GsForm, LongDescriptionsOfManyRowsFitTheirRows) {
  // Thirteen rows of descriptions of up to 71 characters, as the cake
  // integration form has, on the portrait page.
  const Lines d = {
      "Enter azimuth angle for start of region to be integrated (degrees)",
      "Enter radius for inner radial limit of region to be integrated (pixels",
      "Select type of output 1-D scan: \"RADIAL\", \"2-THETA\", or \"Q-SPACE\"",
      "Enter \"YES\" if the default number of should correspond to 1 degree azi",
      "Number of bins azimuthally",
      "Enter \"YES\" to conserve total intensity, \"NO\" for \"2-theta scans\"(inte",
      "Enter ratio of horizontal to vertical polarisation",
      "Enter maximum value of range for calculation of D-spacing scans (Angst",
      "Enter \"YES\" if scan intensities are corrected for geometry",
      "Number of bins in the 2-theta/radial direction",
      "Enter azimuth angle for end of region to be integrated (degrees)",
      "Enter \"YES\" to apply polarisation correction",
      "Enter radius for outer radial limit of region to be integrated (pixels"};
  const int n = static_cast<int>(d.size());
  FormArgs a(18);
  for (int k = 0; k < n; ++k)
    a.add("V" + std::to_string(k), kGsFieldInteger, d[static_cast<std::size_t>(k)]);
  play({"CANCEL"});
  a.run(status);
  ASSERT_EQ(status, ST_GOOD());
  // The lines of the descriptions, in the order drawn (row by row).
  const GsRegion column = GS_DB_FORM.DESCRIPTIONS;
  std::vector<OvDeviceCall> drawn;
  for (const auto& c : screen->calls())
    if (c.op == "text" && c.points[0].x < px(column.XMAX) && c.points[0].y > py(column.YMAX))
      drawn.push_back(c);
  const float row_pixels = (column.YMAX - column.YMIN) / static_cast<float>(n) * long_side();
  std::size_t next = 0;
  for (const std::string& text : d) {
    SCOPED_TRACE(text);
    // Nothing of the text is lost: its lines joined are the text.
    std::vector<OvDeviceCall> lines;
    std::string joined;
    while (next < drawn.size() && joined.size() < text.size()) {
      joined += (lines.empty() ? "" : " ") + drawn[next].text;
      lines.push_back(drawn[next++]);
    }
    ASSERT_EQ(joined, text);
    EXPECT_LE(lines.size(), 3u);
    // The lines at their full height, clear of each other, take no more
    // than the row.
    for (std::size_t i = 1; i < lines.size(); ++i)
      EXPECT_GE(lines[i].points[0].y - lines[i - 1].points[0].y, lines[i].width - 1);
    EXPECT_LE(static_cast<float>(lines.back().points[0].y - lines.front().points[0].y +
                                 lines.back().width),
              row_pixels);
    // Type to read (three lines in these rows were cramped into cells of
    // six or seven pixels).
    for (const auto& line : lines) EXPECT_GE(line.width, 9) << line.text;
  }
  // No text runs over the edge of its cell.
  for (int i = 1; i <= n; ++i) {
    const float r = (column.YMAX - column.YMIN) / static_cast<float>(n);
    const float t = column.YMAX - static_cast<float>(i - 1) * r;
    const float gy = GS_DB_FORM.GY;
    EXPECT_EQ(outline_broken({column.XMIN, t - r + gy / 3.0f, column.XMAX, t - gy / 3.0f}), 0)
        << "row " << i;
  }
}

TEST_F(GsForm, WholeFormComesBackAfterAMessageBoxCoveredIt) {
  // What each entry does before the form's own O.K.; whether a message box
  // (its button "0.K.") was drawn over the form on the way.  (A value
  // refused under a macro draws no box: it ends the macro.)
  struct Case {
    Lines entry;
    bool covered;
  };
  const std::vector<Case> cases = {
      {{"DATATYPE", "HELP", "BYTE VALUES"}, true},  // a chooser's help
      {{"X-DIMENSION", "2048"}, false},
  };
  for (const auto& c : cases) {
    FormArgs a = size_form(15);
    const auto k = a.add("DATATYPE", kGsFieldDataType);
    a.text_values[k] = "4-BYTE INTEGER";
    Lines lines = c.entry;
    lines.push_back("O.K.");
    play(lines);
    screen->wipe();
    a.run(status);
    ASSERT_EQ(status, ST_GOOD()) << c.entry[1];
    EXPECT_EQ(a.retstat, 0);
    const auto boxes = drawn_at("0.K.");
    const auto cancel = drawn_at("CANCEL");
    ASSERT_FALSE(cancel.empty());
    EXPECT_EQ(!boxes.empty(), c.covered) << c.entry[1];
    if (c.covered) {
      // The control bar is drawn again after the last box, the value with it.
      ASSERT_FALSE(boxes.empty());
      EXPECT_GT(cancel.back(), boxes.back()) << c.entry[1];
      EXPECT_GT(drawn_at("O.K.").back(), boxes.back()) << c.entry[1];
      EXPECT_GT(drawn_at("DESCRIPTIONS").back(), boxes.back()) << c.entry[1];
    } else {
      // Only the changed row: the form is not drawn twice.
      EXPECT_EQ(cancel.size(), 1u);
    }
  }
}

}  // namespace
