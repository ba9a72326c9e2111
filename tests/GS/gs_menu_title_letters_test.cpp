// A menu title too wide for its menu is drawn with its middle left out: the
// start and the end it keeps are whole letters (UTF-8, as file names are
// written), wherever the cuts fall.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "gs_widget_fixture.h"

namespace {

using GsMenuTitle = Widgets;

// Whether TEXT is a run of whole UTF-8 letters of one to four bytes.
bool whole_letters(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t n = lead < 0x80u            ? 1
                          : (lead & 0xE0u) == 0xC0u ? 2
                          : (lead & 0xF0u) == 0xE0u ? 3
                          : (lead & 0xF8u) == 0xF0u ? 4
                                                    : 0;
    if (n == 0 || i + n > text.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0u) != 0x80u) return false;
    i += n;
  }
  return true;
}

TEST_F(GsMenuTitle, AShortenedTitleKeepsWholeLetters) {
  for (const std::string letter : {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"}) {
    for (std::size_t ends = 0; ends < 4; ++ends) {
      std::string title(ends, 'a');
      for (int k = 0; k < 200; ++k) title += letter;
      title += std::string(ends, 'a');
      for (const float width : {0.15f, 0.2f, 0.25f, 0.3f}) {
        SCOPED_TRACE(title + " in " + std::to_string(width));
        screen->wipe();
        const std::vector<std::string> titles = {title};
        GS_MENU(1, 1, titles, 1, 0, {}, 0.1f, 0.1f, 0.1f + width, 0.2f, status);
        ASSERT_EQ(status, ST_GOOD());
        const std::vector<std::string> drawn = texts();
        ASSERT_EQ(drawn.size(), 1u);
        const std::string& shown = drawn.front();
        const std::size_t dots = shown.find("...");
        ASSERT_NE(dots, std::string::npos) << shown;
        const std::string head = shown.substr(0, dots), tail = shown.substr(dots + 3);
        EXPECT_TRUE(title.starts_with(head)) << shown;
        EXPECT_TRUE(title.ends_with(tail)) << shown;
        EXPECT_TRUE(whole_letters(head)) << shown;
        EXPECT_TRUE(whole_letters(tail)) << shown;
      }
    }
  }
}

}  // namespace
