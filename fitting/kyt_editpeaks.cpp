// The peak markers, the menu "EDIT PEAK LIST" and the help texts of the
// editor and of the crystallography menu.

#include <string>
#include <vector>

#include "gs.h"
#include "internal/kyt_support.h"
#include "io.h"
#include "kyt_geometry.h"
#include "kyt_peaksearch.h"
#include "kyt_services.h"
#include "ov.h"

namespace {

// Draws peak markers over an image and runs a menu loop in which peaks are added or removed by
// clicking. The loop is driven by three redraw flags: a command changes the region or the list and
// sets flags, and the next pass repaints image, markers and menu in that order. The peak list is
// held as parallel columns that must stay aligned, and both it and the displayed region belong to
// the caller and are changed in place. A user escape is turned back into a good status so that
// editing continues, whereas any other bad status ends the loop.
constexpr int kMaxClicks = 200;

// These strings are also the keys compared in KYT_EDITPEAKS, so renaming one here without changing
// its branch there makes the command do nothing.
const std::vector<std::string> kItems = {"EXIT",         "?",           "HELP",
                                         "ZOOM IN",      "UN-ZOOM",     "FULL UN-ZOOM",
                                         "ADD PEAKS",    "REMOVE PEAKS", "Z-SCALING"};
// Shown with the same count as the menu items, so the two lists must keep equal lengths; a new
// command needs an entry in both.
const std::vector<std::string> kHelp = {
    "EXIT: Exit from sub-menu",
    "?: Display list of commands with short description",
    "HELP: Scrolled display of help text",
    "ZOOM IN: Graphical region definition",
    "UN-ZOOM: Make region displayed bigger",
    "FULL UN-ZOOM: View whole of data image",
    "ADD PEAKS: Add peaks to the peak list by graphical input",
    "REMOVE PEAKS: Remove peaks from the list by graphical input",
    "Z-SCALING: Automatic or user control of intensity display range"};

// Several statements here describe exact behaviour of KYT_EDITPEAKS: no duplicate check, zero
// intensity for added peaks, and removal limited to good peaks. Changing that code means changing
// this text too.
const std::vector<std::string> kEditHelp = {
    "-----------------------------------------------",
    "              Peak List Edit Menu",
    "-----------------------------------------------",
    "",
    "This menu allows \"peaks\" to be added to the",
    "peak list or removed from it. Meanwhile the",
    "displayed region may be changed (ZOOM IN,",
    "UN-ZOOM, FULL UN-ZOOM) and the colour scaling",
    "of the image altered (Z-SCALING).",
    "",
    "The peaks of the list are marked on the image:",
    "good peaks with red crosses.",
    "",
    "ADD PEAKS: Click on the centres of the peaks to",
    "add and end the input in the prompt. Each point",
    "becomes a new good peak at the end of the list.",
    "There is no check against adding a peak that is",
    "already in the list.",
    "",
    "REMOVE PEAKS: Click on or close to the crosses",
    "of the peaks to remove and end the input in the",
    "prompt. For each entered position the closest",
    "existing good peak is removed from the list.",
    "Saturated and bad peaks are never removed.",
    "",
    "Peaks added here have no measured intensity:",
    "their intensity and sigma are 0.0, so they are",
    "written to the peak list file but take no part",
    "in the I / sigma(I) statistics.",
    "",
    "EXIT: Continue the processing with the edited",
    "peak list.",
    "",
    "-----------------------------------------------",
    "               END OF HELP TEXT",
    "-----------------------------------------------"};

// The colours named near the end have to agree with marker_style, which holds the numbers actually
// used for drawing.
const std::vector<std::string> kXtalHelp = {
    "------------------------------------------------",
    "  Welcome to the KYTRO on-line crystallography",
    "                 graphical menu",
    "------------------------------------------------",
    "",
    "This menu monitors the quality of data from",
    "diffraction images on-line: images are input and",
    "displayed automatically as they are written, so",
    "that a problem with the crystal or the detector",
    "is seen while the data are being collected.",
    "",
    "PEAK SEARCH AND STATISTICS",
    "",
    "The peak search finds the diffraction spots of",
    "the current image, integrates them with a simple",
    "box integration and reports the number of peaks",
    "in ranges of I / sigma(I). With the diffraction",
    "geometry defined it also gives the number of",
    "peaks in resolution shells with the average",
    "I / sigma(I) of each shell. This shows how far",
    "the diffraction extends and how strong it is.",
    "",
    "The box integration is simple: the intensities",
    "are estimates by which to judge the data, not a",
    "replacement for a full integration program.",
    "",
    "AUTOMATIC INPUT",
    "",
    "Automatic input reads an image sequence, with an",
    "optional peak search on every new image, and",
    "sounds an alarm when no new image arrives within",
    "a set interval, e.g. when the data collection",
    "has stopped.",
    "",
    "With the automatic peak search on, every image",
    "that is input is searched for peaks as well; the",
    "control form of the search is then not shown and",
    "the values set last are used.",
    "",
    "The commands:",
    "",
    "EXIT: Return to the main menu.",
    "",
    "?: A list of the commands with a short",
    "description.",
    "",
    "HELP: This text.",
    "",
    "AUTO INPUT: Automatic input of a sequence of",
    "images, with an optional peak search. The input",
    "waits for each new file of the sequence and",
    "displays it as soon as it has been read.",
    "",
    "DISPLAY: The display menu: slices, projections,",
    "pixel values, statistics and other views.",
    "",
    "EXCHANGE: Swap the current data and the memory.",
    "After a peak search the memory holds the",
    "smoothed image that was searched.",
    "",
    "INPUT: Input an image from a file. The name of",
    "the file gives the name proposed for the peak",
    "list file.",
    "",
    "FULL: Display the whole of the image.",
    "",
    "OPTIONS: The display options: colour tables,",
    "grids, titles, labels and more.",
    "",
    "MOVEMENT: Move the displayed region about the",
    "image.",
    "",
    "PRINT: Output the current graphics to a",
    "PostScript file.",
    "",
    "UN-ZOOM: Make the displayed region bigger.",
    "",
    "ZOOM IN: Define a smaller displayed region.",
    "",
    "Z-SCALING: Automatic or user control of the",
    "intensity display range.",
    "",
    "After a new picture the markers of the peak",
    "list are drawn again.",
    "",
    "NEXT FILE: Input the next file of the sequence.",
    "",
    "PREV FILE: Input the previous file of the",
    "sequence.",
    "",
    "SET GEOMETRY: Define the diffraction geometry",
    "(beam centre, distance, wavelength). The",
    "geometry gives the d-spacings of the peaks and",
    "the resolution shells of the statistics.",
    "Without it the d-spacings are given as 0.000",
    "and the resolution shells stay empty.",
    "",
    "PEAK SEARCH: Search the image for peaks, show",
    "them, edit the list and output it to a file. A",
    "form sets the controls of the search first; its",
    "HELP explains them. Good peaks are marked with",
    "red crosses, saturated peaks with yellow",
    "crosses. The peak list may then be edited:",
    "peaks can be added or removed by clicking on",
    "the image.",
    "",
    "With SAVE PEAKS set in the form, the positions,",
    "intensities, sigmas and d-spacings of the good",
    "peaks are written to an ASCII file named after",
    "the image, e.g. frame_0001.peaks for the image",
    "frame_0001.img.",
    "",
    "SPY-GLASS: A magnified view about the cursor.",
    "",
    "For further help see the KYTRO reference manual",
    "(README.md in the program's source directory).",
    "",
    "------------------------------------------------",
    "                END OF HELP TEXT",
    "------------------------------------------------"};

// Marker type, colour and whether it is drawn for a peak status.
struct MarkerStyle {
  // Type and colour are passed on as the numbers GS_MARKERSTYLE takes; drawn lets a style be
  // defined and still be suppressed.
  int type, colour;
  bool drawn;
};
// Status 0 is a good peak, the kind that ADD PEAKS creates and REMOVE PEAKS looks for. The
// draw_bad switch affects status 10 alone; any status not listed is still drawn, in the last
// style, so an unexpected value stays visible.
MarkerStyle marker_style(int peak_status, bool draw_bad) {
  if (peak_status == 0) return {5, 3, true};
  if (peak_status == 1) return {5, 6, true};
  if (peak_status == 10) return {3, 3, draw_bad};
  return {3, 6, true};
}

}  // namespace

void KYT_DRAW_PEAKS(bool draw_bad, const PeakList& list, int& status) {
  constexpr const char* kPos = "Subroutine KYT_DRAW_PEAKS V0.2 ";
  if (st_bad_entry(status, kPos)) return;
  if (list.MAX_PEAKS < 1) return st_set(status, kKytBase + 1, kPos);
  float xmin = 0.0f, ymin = 0.0f, xmax = 0.0f, ymax = 0.0f;
  // The limits of the current display window are fetched once and used to leave out peaks beyond
  // it. They reflect the last picture drawn, so this has to run after the image has been
  // repainted.
  GS_INQ_DDDR(xmin, ymin, xmax, ymax, status);
  // Sets the style of a good peak in advance. The loop relies on this being the current style at
  // the start of each pass, which spares good peaks a style change.
  GS_MARKERSTYLE(5, 0.5f, 3, status);
  OV_MARKERWIDTH(0.5f, status);
  for (int k = 0; k < list.NUM_PEAKS && status == kStatusGood; ++k) {
    const std::size_t i = static_cast<std::size_t>(k);
    const float x = list.PEAK_X[i], y = list.PEAK_Y[i];
    // Peaks exactly on the window edge are kept. A skipped peak stays in the list and reappears
    // when the region is enlarged.
    if (x < xmin || x > xmax || y < ymin || y > ymax) continue;
    if (list.PEAK_STATUS[i] == 0) {
      OV_POLYMARKER(1, &x, &y, status);
      continue;
    }
    const MarkerStyle style = marker_style(list.PEAK_STATUS[i], draw_bad);
    if (!style.drawn) continue;
    GS_MARKERSTYLE(style.type, 0.5f, style.colour, status);
    OV_POLYMARKER(1, &x, &y, status);
    // Restores the good-peak style. Without it, a status 0 peak that follows one of another status
    // would be drawn in that peak's type and colour.
    GS_MARKERSTYLE(5, 0.5f, 3, status);
  }
}

void KYT_EDITPEAKSHELP(bool gui, int& status) { kyt_show_help(gui, kEditHelp, status); }

void KYT_GUI_XTALHELP(bool gui, int& status) { kyt_show_help(gui, kXtalHelp, status); }

// The four region limits are references, so a zoom made here is still in force for the caller
// afterwards. The call returns on EXIT, when the menu routine asks to leave, or on a bad status;
// edits made by then are kept, as there is no undo.
void KYT_EDITPEAKS(bool draw_bad, int xmaxdat, int ymaxdat, int xnumdat, int ynumdat,
                   const float* data, const std::uint8_t* mask, const float* x_axis,
                   const float* y_axis, int& xstrelm, int& ystrelm, int& xendelm, int& yendelm,
                   std::string_view title, std::string_view xlabel, std::string_view ylabel,
                   std::string_view zlabel, float x_pixel_size, float y_pixel_size,
                   PeakList& list, int& status) {
  constexpr const char* kPos = "Subroutine KYT_EDITPEAKS V0.3 ";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kKytBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kKytBase + 2, kPos);
  int format = 0;
  GS_INQ_WINDOWFORMAT(format, status);
  bool defined = false;
  float x_beam = 0.0f, y_beam = 0.0f, distance = 0.0f, wavelength = 0.0f;
  float tilt_rotation = 0.0f, tilt_angle = 0.0f, rotation = 0.0f;
  KYT_INQ_GEOMETRY(defined, x_beam, y_beam, distance, wavelength, tilt_rotation, tilt_angle,
                   rotation, status);
  // Zero distance and wavelength stand for an undefined geometry in the d-spacing calculation for
  // added peaks. The values the inquiry returned are not used in that case.
  if (!defined) distance = wavelength = 0.0f;

  const int n = static_cast<int>(kItems.size());
  const std::vector<std::string> titles = {"EDIT PEAK LIST"};
  // The same constant sizes these buffers and is passed as the click limit, so one input can fill
  // them but not overrun them. Both are reused by later ADD and REMOVE commands.
  std::vector<float> xc(kMaxClicks), yc(kMaxClicks);
  // The points clicked on the image; false after CANCEL (nothing changes).
  const auto clicked = [&](std::string_view prompt, const std::string& info, int& num) {
    const std::vector<std::string> lines = {info};
    num = 0;
    GS_INPS_FCOORDINATES(kyt_mask_drawn(true, data, mask), true, xmaxdat, ymaxdat, xstrelm, ystrelm,
                         xendelm, yendelm, data, mask, x_axis, y_axis, title, xlabel, ylabel,
                         zlabel, prompt, 1, lines, false, kMaxClicks, num, xc.data(), yc.data(),
                         status);
    // Cancelling is an ordinary answer here, so the status is reset and false tells the command to
    // leave the list alone. Any other failure also gives false but keeps its status, which ends
    // the main loop.
    if (status == kStatusUserEscape) {
      ST_DEF_SYSTEM(status);
      return false;
    }
    return status == kStatusGood;
  };

  // The first pass draws just the menu, so the image and its markers are expected to be on the
  // screen already when the editor is entered.
  bool update_image = false, update_markers = false, update_menu = true;
  while (status == kStatusGood) {
    // A new image wipes out everything on top of it, which is why this forces the other two
    // redraws. It has to stay ahead of them for the flags to take effect in the same pass.
    if (update_image) {
      GS_MPLOT(kyt_mask_drawn(true, data, mask), xmaxdat, ymaxdat, data, mask, x_axis, y_axis,
               xstrelm, ystrelm, xendelm, yendelm, title, xlabel, ylabel, zlabel, status);
      update_markers = update_menu = true;
    }
    if (update_markers && list.NUM_PEAKS > 0) KYT_DRAW_PEAKS(draw_bad, list, status);
    if (update_menu) {
      if (format == 1 || format == 3)
        GS_SET_MENULAYOUT(1, 1, 13, 17, status);
      else
        GS_SET_MENULAYOUT(1, 3, 13, 17, status);
      GS_FMENU(1, 1, titles, n, n, kItems, status);
    }
    GS_UPDATE(status);
    // Cleared after painting and before the next command, so each flag describes just what that
    // command has disturbed.
    update_image = update_markers = update_menu = false;
    // The word null marks that no command was chosen; it is tested below together with the empty
    // string.
    std::string command = "null";
    int input_type = 0;
    float x = 0.0f, y = 0.0f;
    if (gs_menu_loop_choice(n, n, kItems, 2, input_type, command, x, y, status)) break;
    // This branch is empty so that a bad status bypasses all the commands and reaches the reset at
    // the end of the loop.
    if (status != kStatusGood) {
      // A user escape is reset below.
    } else if (input_type == kGsMenuRedraw) {
      update_image = true;
    } else if (input_type == kGsMenuBeside) {
      // A click outside the menu is handed to a shared service, which receives the region limits
      // and two of the redraw flags. This makes it possible for a click to end in a full repaint
      // on the next pass.
      kyt_service_click(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, x_axis, y_axis,
                        data, title, xlabel, ylabel, zlabel, x, y, x_pixel_size, y_pixel_size,
                        update_image, update_menu, status);
      if (update_image) update_markers = true;
    } else if (input_type != kGsMenuChosen || command.empty() || command == "null") {
      // Nothing chosen.
    } else if (command == "EXIT") {
      break;
    } else if (command == "?") {
      GS_MESSAGE(n, n, kHelp, status);
      // The message replaces part of the picture, so the image is repainted, and with it the
      // markers and the menu.
      update_image = true;
    } else if (command == "HELP") {
      KYT_EDITPEAKSHELP(true, status);
      update_image = true;
    } else if (command == "ZOOM IN") {
      // Zooming is supplied through a function pointer that may be unset. In that case the status
      // becomes bad and the editor ends, since the reset below accepts a user escape alone.
      if (KYT_SERVICES.zoom_in == nullptr) {
        st_set(status, kKytServiceMissing, kPos);
      } else {
        KYT_SERVICES.zoom_in(xmaxdat, ymaxdat, xnumdat, ynumdat, x_axis, y_axis, data, title,
                             xlabel, ylabel, zlabel, xstrelm, ystrelm, xendelm, yendelm, status);
      }
      update_image = true;
    } else if (command == "UN-ZOOM") {
      GS_INP_UNZOOM(xnumdat, ynumdat, xstrelm, ystrelm, xendelm, yendelm, status);
      update_image = true;
    } else if (command == "FULL UN-ZOOM") {
      // The full view runs to xnumdat and ynumdat, the extent in use, and not to xmaxdat and
      // ymaxdat, which are the array dimensions.
      xstrelm = ystrelm = 1;
      xendelm = xnumdat;
      yendelm = ynumdat;
      update_image = true;
    } else if (command == "ADD PEAKS") {
      int num = 0;
      if (clicked("CLICK ON PEAK CENTRES TO ADD", "Click on coordinates for new peaks", num)) {
        // If the clicks do not all fit, the first ones are still stored after the warning. With 98
        // of 100 places used and 5 clicks, num becomes 2 and the last three clicks are dropped.
        if (list.NUM_PEAKS + num > list.MAX_PEAKS) {
          const std::vector<std::string> lines = {"PEAK LIST FULL: NO MORE PEAKS CAN BE STORED"};
          GS_FWARNING(1, 1, lines, status);
          num = list.MAX_PEAKS - list.NUM_PEAKS;
        }
        for (int i = 0; i < num; ++i) {
          // New peaks go directly behind the used part of the columns by plain indexing, so the
          // columns must already have MAX_PEAKS elements; nothing here makes them longer.
          const std::size_t k = static_cast<std::size_t>(list.NUM_PEAKS + i);
          const std::size_t p = static_cast<std::size_t>(i);
          list.PEAK_X[k] = xc[p];
          list.PEAK_Y[k] = yc[p];
          list.PEAK_STATUS[k] = 0;
          // No integration is done for a clicked position, so intensity and sigma are set
          // explicitly; the slot could otherwise keep values from earlier use.
          list.PEAK_INTENSITY[k] = list.PEAK_SIGMA_I[k] = 0.0f;
          list.PEAK_D[k] = kyt_peak_d_spacing(xc[p], yc[p], x_beam, y_beam, x_pixel_size,
                                              y_pixel_size, distance, wavelength);
        }
        // Raised after the loop because the index above is formed from the old count plus i;
        // raising it inside the loop would skip places.
        list.NUM_PEAKS += num;
        // Adding needs no new image, as the extra crosses can be drawn over the present one.
        update_markers = true;
      }
      update_menu = true;
    } else if (command == "REMOVE PEAKS") {
      int num = 0;
      if (clicked("CLICK ON PEAK CENTRES TO REMOVE", "Click on peaks to remove from list", num)) {
        // The search starts afresh for each click on the list as already shortened. Two clicks on
        // the same spot therefore remove two different peaks: the nearest and then the next
        // nearest.
        for (int i = 0; i < num; ++i) {
          const float px = xc[static_cast<std::size_t>(i)], py = yc[static_cast<std::size_t>(i)];
          int nearest = -1;
          // Starts above any realistic squared distance, so the first good peak is accepted. There
          // is no upper limit on the distance: a click far from all crosses still removes the
          // closest good peak.
          float best = 1.7e38f;
          for (int k = 0; k < list.NUM_PEAKS; ++k) {
            const std::size_t j = static_cast<std::size_t>(k);
            if (list.PEAK_STATUS[j] != 0) continue;
            const float d2 = (list.PEAK_X[j] - px) * (list.PEAK_X[j] - px) +
                             (list.PEAK_Y[j] - py) * (list.PEAK_Y[j] - py);
            // Comparing squares gives the same order as comparing distances and needs no root. The
            // strict comparison keeps the earlier peak when two are equally near.
            if (d2 < best) {
              best = d2;
              nearest = k;
            }
          }
          // Reached when no good peak is left; the remaining clicks then have no effect either.
          if (nearest < 0) continue;
          // Erasing closes the gap and appending a zero restores the length, so the columns keep
          // their capacity for later additions. Removing the second of A, B, C leaves A, C, 0. A
          // column added to the list must be treated here as well, or its values would slip
          // against the others.
          for (auto* column : {&list.PEAK_X, &list.PEAK_Y, &list.PEAK_INTENSITY,
                               &list.PEAK_SIGMA_I, &list.PEAK_D})
            column->erase(column->begin() + nearest), column->push_back(0.0f);
          // The status column moves by the same step. Its filler 0 would read as a good peak, but
          // it lies beyond the reduced NUM_PEAKS, where the loops here do not look.
          list.PEAK_STATUS.erase(list.PEAK_STATUS.begin() + nearest);
          list.PEAK_STATUS.push_back(0);
          --list.NUM_PEAKS;
        }
        // A drawn cross cannot be taken back on its own, so the image is repainted and the
        // remaining peaks are marked again.
        update_image = true;
      }
      update_menu = true;
    } else if (command == "Z-SCALING") {
      kyt_service_gui_zscale(true, xmaxdat, ymaxdat, xnumdat, ynumdat, x_axis, y_axis, data,
                             mask, title, xlabel, ylabel, zlabel, xstrelm, ystrelm, xendelm,
                             yendelm, x_pixel_size, y_pixel_size, false, 0.0f, 0.0f, status);
      // Asks for the markers and the menu to be redrawn without a further image repaint from this
      // loop.
      update_markers = update_menu = true;
    }
    // Covers an escape from any command or from the menu itself: the loop condition then sees a
    // good status and carries on. Other errors pass through unchanged and reach the caller.
    if (status == kStatusUserEscape) ST_DEF_SYSTEM(status);
  }
}
