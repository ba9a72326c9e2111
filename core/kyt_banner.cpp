// The version banner, the banner page, the exit trailer and the logo.

#include "kyt_banner.h"

#include <algorithm>

#include "io.h"
#include "kyt_subsystem_calls.h"
#include "gs.h"
#include "ov.h"

namespace {

// Supplies the program's start, banner-page and exit output as text lines, graphics calls and
// console writes. The banner page takes one of three fixed geometries from the window format,
// derives its margins from the page size and paints from back to front, so the order of the
// drawing calls decides what stays visible. The trailer prints the logo and then its messages
// between two rules.
const std::string kRule(78, '-');

// Page geometry of the banner page for one page format.
struct BannerPage {
  // The longer side is 1 in each of the three pages, so page coordinates stay within the unit
  // square set as data window.
  float width, height;          // W, H
  float letter_x, letter_y;     // letter scales SX, SY
  // One corner per row, x then y. These are absolute positions that must agree with the derived
  // layout: for the square page the upper edge at 0.56 is the panel edge 0.6 less two margins of
  // 0.02.
  float inner[3][2];            // the inner triangle
  float text_height, text_y;    // the version text
};

constexpr BannerPage kPortrait{0.7071f, 1.0f, 0.25f, 0.25f,
                               {{0.042426f, 0.571716f}, {0.664674f, 0.571716f}, {0.35355f, 0.042426f}},
                               0.0294359f, 0.285858f};
constexpr BannerPage kLandscape{1.0f, 0.7071f, 0.37f, 0.15f,
                                {{0.056568f, 0.395976f}, {0.943432f, 0.395976f}, {0.5f, 0.0325266f}},
                                0.029875f, 0.106065f};
constexpr BannerPage kSquare{1.0f, 1.0f, 0.35f, 0.15f,
                             {{0.07f, 0.56f}, {0.93f, 0.56f}, {0.5f, 0.052f}}, 0.0338f, 0.228f};

}  // namespace

std::vector<std::string> kyt_version_banner(std::string_view version) {
  return {
      "                      --------------------------------",
      "                      PROGRAM  KYTRO  Version: " + std::string(version),
      "                      ________________________________",
      "",
      "KYTRO: 2-D Detector Calibration/Correction; File re-formatting; 2-D Fitting",
      "",
      "                      YOU CAN ALWAYS ENTER:   ? ",
      "              FOR FURTHER EXPLANATION OF REQUIRED INPUT",
      "",
      "              No commercial software used ! ",
      "          Readline replaced, now escape key works ! ",
      "      Mar image plate data vertical ordering reversed !",
      "",
      "See \"CHANGES\" (keyboard menu) for important changes",
      "",
  };
}

// Replaces the data window and viewport and does not put them back. GS and OV keep the current
// style between calls, so each style call has to come directly before the shapes it is meant for.
void KYT_DRAW_BANNER(std::string_view version, bool /*gui*/, int& status) {
  if (st_bad_entry(status, "Subroutine KYT_DRAW_BANNER V0.143")) return;
  // Any other format keeps the page of the previous call.
  static BannerPage page = kPortrait;
  OV_DATAWINDOW(0.0f, 0.0f, 1.0f, 1.0f, status);
  OV_VIEWPORT(0.0f, 0.0f, 1.0f, 1.0f, status);
  int format = 0;
  kyt_gs_window_format(format, status);
  // Format 3, for example, gives landscape. A format outside 0 to 5 on the first call gives
  // portrait, the initial value of the static page.
  if (format == 0 || format == 2) page = kPortrait;
  else if (format == 1 || format == 3) page = kLandscape;
  else if (format == 4 || format == 5) page = kSquare;
  const float w = page.width, h = page.height;
  kyt_gs_record_drawn_page(0.0f, 0.0f, w, h, status);
  // The margin unit is a fiftieth of the shorter side: 0.02 on the square page, about 0.0141 on
  // the other two.
  const float m = std::min(w, h) / 50.0f;
  const float panel = 0.6f * h;

  // The white fill covers the whole page, so it has to come before everything else.
  GS_FILLSTYLE(1, kGsWhite, status);
  GS_RECTANGLE(0.0f, 0.0f, w, h, false, true, status);
  GS_FILLSTYLE(1, kGsOrange, status);
  GS_RECTANGLE(m, panel, w - m, h - m, false, true, status);
  GS_LINESTYLE(1, 1.0f, kGsBlue, status);
  // Each frame lies one margin inside the previous shape. The lower edge uses k - 1 because the
  // orange panel starts at panel itself, not one margin above it; on the square page the first
  // frame runs from (0.04, 0.62) to (0.96, 0.96).
  for (int k = 2; k <= 4; ++k)
    GS_RECTANGLE(k * m, panel + (k - 1) * m, w - k * m, h - k * m, true, false, status);

  // The program name in large filled letters, blue and magenta in turn.
  GS_SET_CHAR_SCALING(page.letter_x, page.letter_y, status);
  {
    // The loop does not change x itself, so the letters follow one another only through
    // GS_DRAW_CHARACTER moving it on.
    float x = 0.065f;
    // One margin above the lower edge of the innermost frame, plus a share that grows with the
    // letter height.
    const float y = panel + 4.0f * m + 0.1f * page.letter_y;
    int n = 0;
    for (const char* letter : {"k", "y", "t", "r", "o"}) {
      GS_FILLSTYLE(1, n++ % 2 == 0 ? kGsBlue : kGsMagenta, status);
      GS_DRAW_CHARACTER(letter, x, y, status);
    }
  }

  GS_FILLSTYLE(1, kGsYellow, status);
  // The upper edge lies one margin below the panel and the tip one margin above the page's lower
  // edge.
  GS_TRIANGLE(m, panel - m, w - m, panel - m, w / 2.0f, m, false, true, status);
  GS_LINESTYLE(1, 1.0f, kGsGrey, status);
  GS_TRIANGLE(page.inner[0][0], page.inner[0][1], page.inner[1][0], page.inner[1][1],
              page.inner[2][0], page.inner[2][1], true, false, status);

  GS_TEXTSTYLE(1, kGsBlack, page.text_height, 1.0f, 1.0f, 1.0f, 2, 0, 0.0f, 1.0f, status);
  OV_TEXTALIGNMENT(2, 0, status);
  OV_TEXT(w / 2.0f, page.text_y, version, status);
  kyt_gs_update(status);
}

// The lines are built on the first call and live until the program ends, so the returned reference
// may be kept.
const std::vector<std::string>& kyt_logo_lines() {
  static const std::vector<std::string> lines = {
      " KK      KK    YY      YY    TTTTTTTTTT    RRRRRRRR        OOOOOO   ",
      " KK     KK     YY      YY    TTTTTTTTTT    RRRRRRRRR      OOOOOOOO  ",
      " KK    KK       YY    YY         TT        RR      RR    OO      OO ",
      " KK   KK        YY    YY         TT        RR      RR    OO      OO ",
      " KK  KK          YY  YY          TT        RR      RR    OO      OO ",
      " KK KK           YY  YY          TT        RR     RR     OO      OO ",
      " KKKK             YYYY           TT        RRRRRRRR      OO      OO ",
      " KKK               YY            TT        RRRRRRR       OO      OO ",
      " KKKK              YY            TT        RR   RR       OO      OO ",
      " KK KK             YY            TT        RR    RR      OO      OO ",
      " KK  KK            YY            TT        RR    RR      OO      OO ",
      " KK   KK           YY            TT        RR     RR     OO      OO ",
      " KK    KK          YY            TT        RR     RR     OO      OO ",
      " KK     KK         YY            TT        RR      RR    OO      OO ",
      " KK      KK        YY            TT        RR      RR     OOOOOOOO  ",
      " KK      KK        YY            TT        RR      RR      OOOOOO   ",
  };
  return lines;
}

void KYT_LOGO(bool /*flag*/, int& status) {
  if (status != kStatusGood) return;
  IO_TEXT(static_cast<int>(kyt_logo_lines().size()), kyt_logo_lines(), status);
}

void KYT_TRAILER(std::string_view version, bool input_ended, int& status) {
  if (st_bad_entry(status, "Subroutine KYT_TRAILER V0.7 ")) return;
  IO_WRITE("", status);
  KYT_LOGO(false, status);
  IO_WRITE("", status);
  IO_WRITE(kRule, status);
  IO_WRITE("INFO: BYE: KYTRO " + std::string(version) +
               (input_ended ? " end of input" : " exited by user command"),
           status);
  IO_WRITE("", status);
  IO_WRITE("INFO: (No commercial software is used within KYTRO.)", status);
  IO_WRITE(kRule, status);
  IO_WRITE("", status);
}
