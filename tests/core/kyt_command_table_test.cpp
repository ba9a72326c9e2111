// The keyboard command table: order, names, help lines, matching by
// abbreviation, and the precondition matrix.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_capture.h"
#include "kyt.h"

namespace {

TEST(KytCommandTable, NamesStandAtTheirPlaces) {
  const auto& table = kyt_command_table();
  // An assertion and not an expectation, because the places below index the table up to its last
  // entry.
  ASSERT_EQ(table.size(), 132u);
  // Places as numbered in the command list (1-based).
  const std::vector<std::pair<int, std::string>> places = {
      {1, "?"},           {2, "ADD"},           {10, "BRAGGS' EQUATION"}, {33, "EXIT"},
      {36, "FILTER"},     {45, "GUI"},          {49, "IMAGE"},            {51, "INPUT DATA"},
      {64, "OUTPUT DATA"}, {78, "QUIT"},        {80, "REBIN"},            {81, "RE-BIN"},
      {86, "ROI"},        {87, "ROTATE LUT"},   {112, "STORE"},           {115, "SYMBOL"},
      {117, "TITLE"},     {118, "THRESHOLD"},   {123, "VARIANCES DEFINITION"},
      {124, "V2C"},       {125, "WAIT"},        {130, "Z-SCALE"},         {131, "1-D INTERPOLATION"},
      {132, "3-D SURFACE PLOT"}};
  for (const auto& [place, name] : places) EXPECT_EQ(table[place - 1].name, name) << place;
}

TEST(KytCommandTable, NoNameBeginsAnotherAndHelpLinesFit) {
  const auto& names = kyt_command_names();
  const auto& help = kyt_command_help_lines();
  // Both sizes are asserted first because one index runs through the two lists together.
  ASSERT_EQ(names.size(), 132u);
  ASSERT_EQ(help.size(), 132u);
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Names are padded with blanks to 40 characters. Without the trim the padding would be part of
    // the comparison, and a name that begins another would go unnoticed.
    const std::string a = io_trim(names[i]);
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(names[i].size(), 40u);
    EXPECT_EQ(help[i].size(), 80u);
    // rfind with position 0 looks only at the start of the line, so 0 means that the help line
    // begins with the name, a colon and a blank.
    EXPECT_EQ(help[i].rfind(a + ": ", 0), 0u) << help[i];
    EXPECT_LE(io_trim(help[i]).size(), 80u);
    // Every ordered pair is tried, which also catches duplicates. Commands are matched by their
    // beginning, so a name that began another would fit two entries even when typed in full.
    for (std::size_t j = 0; j < names.size(); ++j) {
      if (i == j) continue;
      EXPECT_NE(io_trim(names[j]).rfind(a, 0), 0u) << a << " begins " << names[j];
    }
  }
  EXPECT_EQ(io_trim(help[1]), "ADD: Add region of interest (ROI) of memory to current data");
}

TEST(KytCommandTable, AbbreviationsMatchThroughTheMenuRule) {
  ConsoleCapture console;
  // The result is 0 for a single match, -1 for none and -2 when several names fit. "RO" fits both
  // ROI and ROTATE LUT and gives -2, while "ROI" leaves one.
  struct Case {
    std::string text;
    int result;
    std::string command;
  };
  const std::vector<Case> cases = {
      {"EX", -2, ""},      {"EXI", 0, "EXIT"},     {"INP", 0, "INPUT DATA"},
      {"RO", -2, ""},      {"ROI", 0, "ROI"},      {"sto", -2, ""}, {"stor", 0, "STORE"},
      {"3", 0, "3-D SURFACE PLOT"}, {"XYZ", -1, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // 99 is none of the expected results, so a call that leaves the result unset fails the
    // comparison.
    int status = ST_GOOD(), result = 99;
    std::string command;
    IO_COMMAND(c.text, 132, 132, kyt_command_names(), result, command, status);
    EXPECT_EQ(result, c.result);
    // The command is compared only after a match, and trimmed because the table names are padded.
    if (c.result == 0) { EXPECT_EQ(io_trim(command), c.command); }
  }
}

TEST(KytCommandTable, SynonymsShareOneBody) {
  // Each pair is a name and the command whose body it runs. BLUR and ADD stand for themselves,
  // which checks that a name without a synonym maps to itself.
  const std::vector<std::pair<std::string, std::string>> groups = {
      {"SMOOTH", "BLUR"},     {"BLUR", "BLUR"},       {"SET CURVE STYLES", "CURVE STYLES"},
      {"DEFINE VARIABLE", "VARIABLE"}, {"SYMBOL", "VARIABLE"}, {"QUIT", "EXIT"},
      {"SET FONT", "FONT"},   {"RUN MACRO", "MACRO"}, {"WAIT", "PAUSE"},
      {"ROI", "PIXEL REGION"}, {"RE-BIN", "REBIN"},   {"ADD", "ADD"}};
  for (const auto& [name, body] : groups) {
    EXPECT_EQ(kyt_command_body(name), body) << name;
    // Synonyms carry the same precondition and next default.
    const KeyboardCommand* a = kyt_find_command(name);
    // The two names have separate table entries, so a change to the precondition or next default
    // of one must be made to the other as well.
    const KeyboardCommand* b = kyt_find_command(body);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->precondition, b->precondition) << name;
    EXPECT_EQ(a->next_kind, b->next_kind) << name;
    EXPECT_EQ(a->next, b->next) << name;
  }
}

TEST(KytCommandTable, PreconditionMatrix) {
  // Start from everything present with the ROI inside the memory, then take
  // one thing away per case.
  PreconditionState all;
  all.data_defined = all.memory_defined = all.memory_exists = all.variances_exist = true;
  all.graphics = true;
  // The ROI ends at 20, 20 in a memory of 20 x 20, so it just fits. One row more, as in
  // roi_beyond, is already outside.
  all.xendelm = 20;
  all.yendelm = 20;
  all.mxnumdat = 20;
  all.mynumdat = 20;
  // The state is copied before the change is applied, so all stays complete and each case lacks
  // only what its own lambda takes away.
  auto without = [&](auto change) {
    PreconditionState s = all;
    change(s);
    return s;
  };
  const auto no_data = without([](PreconditionState& s) { s.data_defined = false; });
  const auto no_memory = without([](PreconditionState& s) { s.memory_defined = false; });
  const auto roi_beyond = without([](PreconditionState& s) { s.yendelm = 21; });
  const auto no_arrays = without([](PreconditionState& s) { s.memory_exists = false; });
  // The states with two things missing fix the order of the checks. WEIGHTED AVERAGE without
  // variances and memory reports 6 and not 2, and ADD without data and memory reports 1 and not 2.
  const auto no_graphics_no_data = without([](PreconditionState& s) {
    s.graphics = false;
    s.data_defined = false;
  });
  const auto no_variances = without([](PreconditionState& s) { s.variances_exist = false; });
  const auto no_variances_no_memory = without([](PreconditionState& s) {
    s.variances_exist = false;
    s.memory_defined = false;
  });
  const auto no_data_no_memory = without([](PreconditionState& s) {
    s.data_defined = false;
    s.memory_defined = false;
  });
  // Code 0 lets the command run. The others name what is missing: 1 data, 2 a defined memory, 3 a
  // ROI within the memory, 4 the memory arrays, 5 graphics, 6 variances.
  struct Case {
    const char* command;
    PreconditionState state;
    int code;
  };
  // The zero codes matter as much as the faults: RECALL and INPUT DATA must run without current
  // data, and OFFSET/SCALE must accept a ROI larger than the memory.
  const std::vector<Case> cases = {
      {"ADD", all, 0},
      {"ADD", no_memory, 2},
      {"ADD", roi_beyond, 3},
      {"ADD", no_data_no_memory, 1},
      {"STORE", no_arrays, 4},
      {"STORE", no_data, 1},
      {"IMAGE", no_graphics_no_data, 5},
      {"PLOT DATA", no_data, 1},
      {"WEIGHTED AVERAGE", no_variances, 6},
      {"WEIGHTED AVERAGE", no_variances_no_memory, 6},
      {"WEIGHTED AVERAGE", no_memory, 2},
      {"V2C", no_variances, 6},
      {"RECALL", no_data, 0},
      {"RECALL", no_memory, 2},
      {"OFFSET/SCALE", roi_beyond, 0},
      {"EXTEND", no_data, 0},
      {"INPUT DATA", no_data_no_memory, 0},
      {"OUTPUT DATA", no_data, 1},
  };
  for (const Case& c : cases) {
    const KeyboardCommand* entry = kyt_find_command(c.command);
    ASSERT_NE(entry, nullptr) << c.command;
    // The precondition comes from the table entry, so this covers both the entry and the rule that
    // evaluates it.
    EXPECT_EQ(kyt_precondition(entry->precondition, c.state), c.code) << c.command;
  }
}

}  // namespace
