// The help text's structure and the HELP command's status handling.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "console_capture.h"
#include "kyt.h"
#include "kyt_help.h"

namespace {

// Holds the lines of kyt_help_text() against the entries of kyt_command_table(): a command's
// quoted name must stand alone on a line with its underline next, and the sections must follow a
// fixed order. The second test hands a bad status to the two printing routines and expects a
// silent console and the same status back.
TEST(HelpText, HasOneUnderlinedSectionPerCommandInAlphabeticalOrder) {
  const auto& text = kyt_help_text();
  std::vector<std::size_t> positions;
  for (const auto& c : kyt_command_table()) {
    const std::string heading = "\"" + std::string(c.name) + "\"";
    const auto it = std::find(text.begin(), text.end(), heading);
    ASSERT_NE(it, text.end()) << c.name;
    ASSERT_NE(it + 1, text.end());
    // The underline spans the quotes too, so "?" needs three hyphens.
    EXPECT_EQ(*(it + 1), std::string(heading.size(), '-')) << c.name;
    positions.push_back(static_cast<std::size_t>(it - text.begin()));
  }
  // "?" first, the names beginning with a digit last, the rest alphabetical.
  std::vector<std::pair<std::size_t, std::string>> sections;
  for (std::size_t i = 0; i < positions.size(); ++i)
    sections.emplace_back(positions[i], std::string(kyt_command_table()[i].name));
  // Table order need not be text order, so sorting by line position gives the sections as a reader
  // meets them.
  std::sort(sections.begin(), sections.end());
  EXPECT_EQ(sections.front().second, "?");
  EXPECT_EQ(sections[sections.size() - 2].second, "1-D INTERPOLATION");
  EXPECT_EQ(sections.back().second, "3-D SURFACE PLOT");
  // Starting at 2 leaves "?" out of the comparison.
  for (std::size_t i = 2; i + 2 < sections.size(); ++i)
    EXPECT_LT(sections[i - 1].second, sections[i].second);
  // The coordinate section closes the text.
  EXPECT_GT(std::find_if(text.begin(), text.end(),
                         [](const std::string& l) { return l.find("Coordinate systems") != std::string::npos; }) -
                text.begin(),
            static_cast<long>(sections.back().first));
}

TEST(HelpText, BadStatusShowsNothingAndIsKept) {
  ConsoleCapture console;
  int status = kKytBase + 1;
  KYT_HELP(false, status);
  KYT_CHANGES(false, status);
  EXPECT_EQ(status, kKytBase + 1);
  EXPECT_EQ(console.output(), "");
}

}  // namespace
