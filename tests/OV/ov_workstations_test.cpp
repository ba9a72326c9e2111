// The workstation table: opening, states, refusals, slot order.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "console_capture.h"
#include "ov.h"
#include "ov_device_memory.h"
#include "ov_window_fixture.h"

namespace {

using Workstations = OvWindowTest;

// The fixture has already activated its window, so it is closed and opened anew to see the state
// that OV_OPEN_WK alone leaves behind.
TEST_F(Workstations, WindowOpensInactiveWithItsPageAndColourRanges) {
  int s = ST_GOOD();
  OV_CLOSE_WK(1, s);
  OV_OPEN_WK(1, 0, 11, s);
  ASSERT_EQ(s, ST_GOOD());
  EXPECT_EQ(OV_DB_SYSTEM.NUM_WK, 1);
  EXPECT_EQ(OV_DB_SYSTEM.CLASS[0], kOvClassWindow);
  EXPECT_EQ(OV_DB_SYSTEM.STATE[0], kOvStateOpen);
  EXPECT_EQ(OV_DB_SYSTEM.XEXTENT[0], 0.7071068f);
  EXPECT_EQ(OV_DB_SYSTEM.YEXTENT[0], 1.0f);
  EXPECT_EQ(OV_DB_OPENWK.NUM_X11, 1);
  // Opening a window moves the drawing colours down to start at 1; with no workstation open they
  // start at 41, as the SystemOpen test checks.
  EXPECT_EQ(OV_DB_COLOURS.MIN_DRAW, 1);
  EXPECT_EQ(OV_DB_COLOURS.MIN_IMAGE, 9);
  EXPECT_EQ(OV_DB_COLOURS.MAX_IMAGE, 255);
  auto* window = dynamic_cast<OvMemoryDevice*>(ov_window_device());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->width(), 500);
  EXPECT_EQ(window->height(), 707);
  EXPECT_EQ(window->title(), "Orvane Window");
  OV_ACTIVATE_WK(1, s);
  EXPECT_EQ(OV_DB_SYSTEM.STATE[0], kOvStateActive);

  // Landscape: 707 by 500 and the page turned.
  OV_CLOSE_WK(1, s);
  OV_OPEN_WK(1, 0, 12, s);
  // The device is asked for again, because the earlier pointer belongs to the window just closed.
  window = dynamic_cast<OvMemoryDevice*>(ov_window_device());
  EXPECT_EQ(window->width(), 707);
  EXPECT_EQ(window->height(), 500);
  EXPECT_EQ(OV_DB_SYSTEM.XEXTENT[0], 1.0f);
  EXPECT_EQ(OV_DB_SYSTEM.YEXTENT[0], 0.7071068f);
  EXPECT_EQ(s, ST_GOOD());
}

TEST_F(Workstations, RefusalsAreMessagesWithTheStatusLeftGood) {
  struct Case {
    void (*call)(int&);
    const char* message;
  } cases[] = {
      {[](int& s) { OV_OPEN_WK(1, 0, 11, s); }, "WARNING: Workstation already open (OV_OPEN_WK)"},
      {[](int& s) { OV_OPEN_WK(3, 0, 13, s); }, "WARNING: Unknown graphics device type (OV_OPEN_WK)"},
      {[](int& s) { OV_OPEN_WK(3, 0, 12, s); },
       "WARNING: Maximum number of X-11 workstations are already open (OV_OPEN_WK)"},
      {[](int& s) { OV_ACTIVATE_WK(1, s); }, "WARNING: Workstation is already active (OV_ACTIVATE_WK)"},
      {[](int& s) { OV_ACTIVATE_WK(7, s); }, "ERROR: Workstation ID is unknown (OV_ACTIVATE_WK)"},
      {[](int& s) { OV_DEACTIVATE_WK(7, s); }, "ERROR: Workstation ID is unknown (OV_DEACTIVATE_WK)"},
      {[](int& s) { OV_CLOSE_WK(7, s); }, "ERROR: Workstation ID is unknown (OV_CLOSE_WK)"},
      {[](int& s) { OV_UPDATE(7, 0, s); }, "ERROR: Workstation ID is unknown (OV_UPDATE)"},
      {[](int& s) { OV_SET_UPDATE(7, s); }, "ERROR: Workstation ID is unknown (OV_SET_UPDATE)"},
  };
  // All cases run against the same table: workstation 1 is open and active, 7 is unknown, and 3 is
  // free. The second window is therefore refused for the limit of one X-11 window and not for its
  // identifier.
  for (const auto& c : cases) {
    console.clear();
    int s = ST_GOOD();
    c.call(s);
    EXPECT_EQ(s, ST_GOOD()) << c.message;
    EXPECT_EQ(console.output(), std::string(c.message) + "\n");
  }
  // The counts show that no refused opening kept a slot or raised the number of windows.
  EXPECT_EQ(OV_DB_SYSTEM.NUM_WK, 1);
  EXPECT_EQ(OV_DB_OPENWK.NUM_X11, 1);

  int s = ST_GOOD();
  console.clear();
  OV_DEACTIVATE_WK(1, s);
  // The first call succeeds without a message, so the single warning expected below comes from
  // this second one.
  OV_DEACTIVATE_WK(1, s);
  EXPECT_EQ(console.output(), "WARNING: Workstation is not active (OV_DEACTIVATE_WK)\n");
  EXPECT_EQ(s, ST_GOOD());
}

// Unlike the refusals above, an invalid argument gives a bad status, and the recorded position
// names the routine that found it. No case may depend on another, so each starts with a good
// status.
TEST_F(Workstations, ArgumentFaultsSetTheStatus) {
  struct Case {
    void (*call)(int&);
    int code;
    const char* position;
  } cases[] = {
      {[](int& s) { OV_OPEN_WK(0, 0, 11, s); }, 130017, "Subroutine OV_OPEN_WK V0.7"},
      {[](int& s) { OV_CLOSE_WK(-1, s); }, 130017, "Subroutine OV_CLOSE_WK V0.2"},
      {[](int& s) { OV_ACTIVATE_WK(0, s); }, 130017, "Subroutine OV_ACTIVATE_WK V0.1"},
      {[](int& s) { OV_SET_RESOLUTION(0, s); }, 130017, "Subroutine OV_SET_RESOLUTION V0.1"},
      {[](int& s) { OV_OPEN(1, s); }, 130017, "Subroutine OV_OPEN V0.10"},
  };
  for (const auto& c : cases) {
    int s = ST_GOOD();
    ST_DEF_SYSTEM(s);
    c.call(s);
    EXPECT_EQ(s, c.code) << c.position;
    EXPECT_EQ(ST_DBPOSITION.position, c.position);
  }
  // The refused resolution of 0 must not have replaced the value set on opening.
  EXPECT_EQ(OV_DB_RESOLUTION.RESOLUTION, 600);
  EXPECT_EQ(OV_DB_SYSTEM.NUM_WK, 1);  // the refused OV_OPEN did not reset the table

  // Entered with a bad status: only the position is recorded.
  int s = ST_GOOD();
  ST_DEF_SYSTEM(s);
  s = 130005;
  OV_DEACTIVATE_WK(1, s);
  EXPECT_EQ(s, 130005);
  EXPECT_EQ(ST_DBPOSITION.position, "Subroutine OV_DEACTIVATE_WK V0.1");
  // Workstation 1 is still active, which proves that the routine returned before doing its work
  // and kept the caller's error code.
  EXPECT_EQ(OV_DB_SYSTEM.STATE[0], kOvStateActive);
}

// Puts a PostScript-class entry straight into the table (the PostScript
// back-end is not part of the program yet).
void add_printer_slot(int wkid) {
  // The old count is the index of the first free slot, as slots in use are contiguous from 0. The
  // per-class count NUM_PS has to be raised along with NUM_WK, because closing the entry lowers
  // both.
  const int k = OV_DB_SYSTEM.NUM_WK++;
  OV_DB_SYSTEM.WKID[k] = wkid;
  OV_DB_SYSTEM.TYPE[k] = 22;
  OV_DB_SYSTEM.CLASS[k] = kOvClassPostScript;
  OV_DB_SYSTEM.STATE[k] = kOvStateOpen;
  OV_DB_SYSTEM.XEXTENT[k] = 1.0f;
  OV_DB_SYSTEM.YEXTENT[k] = 0.7071068f;
  ++OV_DB_OPENWK.NUM_PS;
}

TEST_F(Workstations, FullTableRefusesAnEleventh) {
  // The fixture's window holds slot 0, so identifiers 2 to 10 fill slots 1 to 9 and the table is
  // full at ten.
  for (int id = 2; id <= 10; ++id) add_printer_slot(id);
  int s = ST_GOOD();
  OV_OPEN_WK(11, 0, 11, s);
  // A full table sets the status, while a second window only warns. Both limits apply to this
  // call, and the message shows that the table is checked first.
  EXPECT_EQ(s, 132002);
  EXPECT_EQ(console.output(),
            "WARNING: Maximum number of workstations are already open (OV_OPEN_WK)\n");
  EXPECT_EQ(OV_DB_SYSTEM.NUM_WK, 10);
  EXPECT_EQ(OV_DB_SYSTEM.WKID[9], 10);
}

TEST_F(Workstations, ClosingMovesLaterSlotsDown) {
  int s = ST_GOOD();
  // The window is closed and reopened after the printer entry, which puts the printer in slot 0
  // and the window in slot 1. Closing the printer then forces the window's entry to move.
  OV_CLOSE_WK(1, s);
  add_printer_slot(2);
  OV_OPEN_WK(1, 0, 11, s);
  OV_ACTIVATE_WK(1, s);
  ASSERT_EQ(OV_DB_SYSTEM.WKID[1], 1);
  OV_CLOSE_WK(2, s);
  ASSERT_EQ(s, ST_GOOD());
  EXPECT_EQ(OV_DB_SYSTEM.NUM_WK, 1);
  // Every field has to move together: a slot with the right identifier but the old class or state
  // would send output to the wrong place.
  EXPECT_EQ(OV_DB_SYSTEM.WKID[0], 1);
  EXPECT_EQ(OV_DB_SYSTEM.CLASS[0], kOvClassWindow);
  EXPECT_EQ(OV_DB_SYSTEM.STATE[0], kOvStateActive);
  EXPECT_EQ(OV_DB_SYSTEM.XEXTENT[0], 0.7071068f);
  // The slot left free at the end must be marked closed, not keep a copy of the entry that moved.
  EXPECT_EQ(OV_DB_SYSTEM.STATE[1], kOvStateClosed);
  EXPECT_EQ(OV_DB_OPENWK.NUM_PS, 0);
  // The next one goes after the last slot in use.
  add_printer_slot(2);
  EXPECT_EQ(OV_DB_SYSTEM.WKID[1], 2);
  // The window still draws after moving: output goes by class and state.
  const float x[] = {0.1f, 0.6f}, y[] = {0.5f, 0.5f};
  OV_POLYLINE(2, x, y, s);
  EXPECT_EQ(dynamic_cast<OvMemoryDevice*>(ov_window_device())->count("polyline"), 1);
}

TEST_F(Workstations, OpenAgainResetsAndCloseTwiceWarns) {
  int s = ST_GOOD();
  // Opening a system that is already open empties the table without a message.
  OV_OPEN(0, s);
  EXPECT_EQ(OV_DB_SYSTEM.NUM_WK, 0);
  EXPECT_EQ(console.output(), "");
  // The first close is silent and only the second warns. The console is not cleared from here on,
  // so the later check expects both warnings in order.
  OV_CLOSE(s);
  OV_CLOSE(s);
  EXPECT_EQ(console.output(), "WARNING: Orvane system is already closed ! (OV_CLOSE)\n");
  OV_OPEN_WK(4, 0, 11, s);
  EXPECT_EQ(console.output(), "WARNING: Orvane system is already closed ! (OV_CLOSE)\n"
                              "WARNING: Orvane system is not open (OV_OPEN_WK)\n");
  EXPECT_EQ(s, ST_GOOD());
  OV_X11_CLOSE();  // the window of the fixture, left without a slot by OV_OPEN
  // With its slot gone, the window can no longer be found by identifier in the fixture's
  // OV_CLOSE_WK, so the window and its count are dealt with here.
  OV_DB_OPENWK.NUM_X11 = 0;
}

TEST_F(Workstations, TitleIsTrimmedCutAndNeverBlanked) {
  int s = ST_GOOD();
  // Trailing blanks are dropped, a title of blanks only leaves the former one standing, and 140
  // characters are cut to 135.
  OV_WINDOW_TITLE("KYTRO GRAPHICS WINDOW   ", s);
  EXPECT_EQ(screen->title(), "KYTRO GRAPHICS WINDOW");
  OV_WINDOW_TITLE("    ", s);
  EXPECT_EQ(screen->title(), "KYTRO GRAPHICS WINDOW");
  OV_WINDOW_TITLE(std::string(140, 'T'), s);
  EXPECT_EQ(screen->title(), std::string(135, 'T'));
  EXPECT_EQ(s, ST_GOOD());
}

}  // namespace

namespace {

// This test does without the fixture, which would open a window and so change the colour ranges
// under test.
TEST(SystemOpen, RangesAndAttributesBeforeAnyWorkstation) {
  ConsoleCapture console;
  int status = ST_GOOD();
  OV_OPEN(0, status);
  ASSERT_EQ(status, ST_GOOD());
  // Not Windows: drawing 41..250, images 49..250, the default colours there.
  EXPECT_EQ(OV_DB_COLOURS.MIN_DRAW, 41);
  EXPECT_EQ(OV_DB_COLOURS.MAX_IMAGE, 250);
  // Red is the third drawing colour: 41 + 2 = 43 here, just as it is 1 + 2 = 3 on a window.
  EXPECT_EQ(OV_DB_COLOURS.TABLE[43], (std::array<float, 3>{1.0f, 0.0f, 0.0f}));
  EXPECT_EQ(OV_DB_COLOURS.TABLE[250], (std::array<float, 3>{1.0f, 1.0f, 1.0f}));
  EXPECT_EQ(OV_DB_RASTERMODE.MARKER_TYPE, 2);
  EXPECT_EQ(OV_DB_TEXTATTS.COLOUR, 2);
  EXPECT_EQ(OV_DB_TRANSFORM.VP_XMAX, 0.7071f);
  EXPECT_EQ(OV_DB_RESOLUTION.RESOLUTION, 600);
  OV_CLOSE(status);
}

}  // namespace

namespace {

TEST_F(Workstations, WindowActiveAgainTakesTheAttributesSetWhileItWasNot) {
  // As while printing: attributes set with the window inactive are the
  // current ones when it is active again.
  pixel_world();
  // The lambda returns its own copy of the pixels, so a picture kept from one call is not altered
  // by the wipe of the next.
  const auto draw = [&] {
    screen->wipe();
    OV_TEXT(350.0f, 350.0f, "KYTRO", status);
    const float x[] = {100.0f, 600.0f}, y[] = {100.0f, 100.0f};
    OV_POLYLINE(2, x, y, status);
    return screen->pixels();
  };
  const auto set = [&](float height, int alignment, int colour) {
    OV_TEXTHEIGHT(height, status);
    OV_TEXTALIGNMENT(alignment, alignment, status);
    OV_TEXTCOLOUR(colour, status);
    OV_LINECOLOUR(colour, status);
  };
  set(40.0f, 2, 3);
  // This is the reference picture, drawn with the attributes set while the window was active.
  const std::vector<std::uint32_t> wanted = draw();
  set(20.0f, 0, 5);
  // The window last knew height 20, alignment 0 and colour 5. If activation did not hand over what
  // is set in between, the second picture would be drawn with those and differ.
  OV_DEACTIVATE_WK(1, status);
  set(40.0f, 2, 3);
  OV_ACTIVATE_WK(1, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_TRUE(draw() == wanted);
}

}  // namespace
