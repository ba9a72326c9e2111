// The image movement menu: the moves on the ROI, and the menu played from
// a macro from a graphical menu and from the keyboard.
#include <gtest/gtest.h>

#include "gui_session.h"

namespace {

// Exercises the ROI moves at three levels: kyt_image_move on bare coordinates, KYT_IMAGE with
// queued menu items, and the IMAGE command through KYT_KEYSUB. Coordinates count from 1 and both
// ends belong to the region. The fixture tests reserve arrays, define data and set the shared
// current ROI before the call, and end the queued items with EXIT.
struct Roi {
  int xs, ys, xe, ye;
  bool operator==(const Roi&) const = default;
};
// Lets a failed comparison print the regions as coordinates.
std::ostream& operator<<(std::ostream& os, const Roi& r) {
  return os << r.xs << "," << r.ys << ".." << r.xe << "," << r.ye;
}

TEST(KytImageMove, MovesWithinTheDefinedData) {
  struct Case {
    const char* item;
    Roi before;
    Roi after;
  };
  // 1000 x 1000 defined data; W and H the size before the move, a/2
  // truncated.
  const Case cases[] = {
      {"LEFT", {401, 401, 500, 500}, {351, 401, 451, 500}},   // 401 - 50, then + 100
      {"RIGHT", {401, 401, 500, 500}, {451, 401, 550, 500}},  // end 500 + 50, size kept
      {"FAR-LEFT", {401, 401, 500, 500}, {1, 401, 101, 500}},
      {"FAR-RIGHT", {401, 401, 500, 500}, {901, 401, 1000, 500}},
      {"UP", {401, 401, 500, 500}, {401, 451, 500, 550}},
      {"DOWN", {401, 401, 500, 500}, {401, 351, 500, 451}},
      {"TOP", {401, 401, 500, 500}, {401, 901, 500, 1000}},
      {"BOTTOM", {401, 401, 500, 500}, {401, 1, 500, 101}},
      {"L-UP", {401, 401, 500, 500}, {351, 451, 451, 550}},
      {"R-BOTTOM", {401, 401, 500, 500}, {901, 1, 1000, 101}},
      {"L-TOP", {401, 401, 500, 500}, {1, 901, 101, 1000}},
      {"R-DOWN", {401, 401, 500, 500}, {451, 351, 550, 451}},
      {"CENTRE", {1, 1, 100, 100}, {450, 450, 550, 550}},
      // A 1-pixel-wide region: LEFT and RIGHT move it by 0; LEFT widens it.
      {"LEFT", {300, 1, 300, 10}, {300, 1, 301, 10}},
      {"RIGHT", {300, 1, 300, 10}, {300, 1, 300, 10}},
      // Near the edges the data stop the move.
      {"LEFT", {20, 1, 119, 10}, {1, 1, 101, 10}},
      {"RIGHT", {950, 1, 990, 10}, {960, 1, 1000, 10}},
  };
  // Moves to the low side, and CENTRE, set the start and add the full size, so the region grows by
  // one pixel: 401..500 has size 100, and LEFT gives 351..451. Moves to the high side set the end
  // and keep the size: 950..990 has size 41 and half 20, 1010 is held to 1000, and the start
  // becomes 1000 - 41 + 1 = 960.
  for (const Case& c : cases) {
    Roi r = c.before;
    EXPECT_TRUE(kyt_image_move(c.item, 1000, 1000, r.xs, r.ys, r.xe, r.ye)) << c.item;
    EXPECT_EQ(r, c.after) << c.item << " from " << c.before;
  }
  // The whole data: every move leaves it as it is.
  for (const char* item : {"FAR-LEFT", "LEFT", "FAR-RIGHT", "RIGHT", "TOP", "UP", "BOTTOM",
                           "DOWN", "L-TOP", "L-UP", "L-DOWN", "L-BOTTOM", "R-TOP", "R-UP",
                           "R-DOWN", "R-BOTTOM", "CENTRE"}) {
    // Here the extra pixel must be cut off: start 1 plus size 1000 would end at 1001.
    Roi r{1, 1, 1000, 1000};
    EXPECT_TRUE(kyt_image_move(item, 1000, 1000, r.xs, r.ys, r.xe, r.ye));
    EXPECT_EQ(r, (Roi{1, 1, 1000, 1000})) << item;
  }
  Roi r{1, 1, 10, 10};
  // False tells the caller that the item is not a move.
  EXPECT_FALSE(kyt_image_move("ZOOM IN", 1000, 1000, r.xs, r.ys, r.xe, r.ye));
  // Menu and help must keep equal lengths, so a new item needs a help entry as well.
  EXPECT_EQ(kyt_image_menu().size(), 25u);
  EXPECT_EQ(kyt_image_menu_help().size(), 25u);
}

class ImageMenu : public GuiSession {};

TEST_F(ImageMenu, PlayedMovesAndTheClosingPrompt) {
  for (const bool gui : {false, true}) {
    arrays(1000, 1000);
    define_data(1000, 1000);
    // The ROI has the full height, so only its X limits matter to the moves below.
    KYT_COM_ARRAYS.current = DataExtent{1000, 1000, 401, 1, 500, 1000};
    // The counts below are per pass; text left from the first pass would spoil them in the second.
    screen->wipe();
    play({"LEFT", "FAR-LEFT", "RIGHT", "EXIT"});
    std::string print_type;
    KYT_IMAGE(gui, session_, print_type, status);
    EXPECT_EQ(status, ST_GOOD());
    // LEFT 351..451, FAR-LEFT 1..102, RIGHT end 102 + 51 = 153, 102 wide.
    EXPECT_EQ(roi().XSTRELM, 52);
    EXPECT_EQ(roi().XENDELM, 153);
    EXPECT_EQ(print_type, "image");
    // The closing prompt belongs to keyboard use only.
    EXPECT_EQ(drawn("CONTROL RETURNED TO TERMINAL WINDOW"), gui ? 0 : 1) << gui;
    EXPECT_EQ(drawn("FAR-RIGHT"), 4);  // the menu drawn at every pass
    int s = ST_GOOD();
    // The next pass reserves its arrays anew, so this pass gives its own back first, with a
    // separate status.
    KYT_FREEARRAYS(true, false, flags_.MASK_EXISTS, false, 0, s);
    reserved_ = false;
  }
}

TEST_F(ImageMenu, BadRegionDrawsNothing) {
  arrays(50, 40);
  define_data(50, 40);
  std::string print_type = "x";
  // The X end of 51 is one past the 50 defined columns.
  KYT_COM_ARRAYS.current = DataExtent{50, 40, 10, 5, 51, 20};
  KYT_IMAGE(true, session_, print_type, status);
  EXPECT_EQ(status, 110005);
  // Reset so that the second call starts from a good status and its code can only be its own.
  status = ST_GOOD();
  // Inside the data this time, but the Y start of 25 lies after the end of 20.
  KYT_COM_ARRAYS.current = DataExtent{50, 40, 10, 25, 20, 20};
  KYT_IMAGE(true, session_, print_type, status);
  EXPECT_EQ(status, 110006);
  // A refused region must leave the caller's print type alone.
  EXPECT_EQ(print_type, "x");
  EXPECT_EQ(screen->count("text"), 0);
  ST_DEF_SYSTEM(status);
}

TEST_F(ImageMenu, KeyboardCommandImage) {
  arrays(60, 60);
  define_data(60, 60);
  flags_.GRAPHICS = true;
  play({"CENTRE", "EXIT"});
  // Size 10 has half 5, so CENTRE starts at 60/2 - 5 = 25 and ends at 25 + 10 = 35.
  KYT_COM_ARRAYS.current = DataExtent{60, 60, 1, 1, 10, 10};
  std::string command = "IMAGE";
  int precondition = 0;
  bool go_on = true;
  KYT_KEYSUB(false, command, precondition, go_on, session_, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(precondition, 0);
  EXPECT_EQ(command, "EXIT");
  EXPECT_EQ(KYT_KEYSTATE.DisplayCommand, "IMAGE");
  EXPECT_EQ(KYT_KEYSTATE.PrintGraphicsType, "image");
  EXPECT_EQ(roi().XSTRELM, 25);  // 30 - 5
  EXPECT_EQ(roi().XENDELM, 35);
  EXPECT_EQ(drawn("CONTROL RETURNED TO TERMINAL WINDOW"), 1);
}

}  // namespace
