// The beam-centre menu (see kyt_beamcentre.h).
#include "kyt_beamcentre.h"

#include <array>
#include <string>
#include <vector>

#include "fio.h"
#include "gs.h"
#include "internal/kyt_geometry_keys.h"
#include "internal/kyt_support.h"
#include "io.h"
#include "kyt_beamcentre_fits.h"
#include "kyt_geometry.h"
#include "kyt_services.h"
#include "kyt_subsystem_calls.h"

namespace {

// These strings are both the text shown and the values KYT_BEAMCENTRE and graphical() compare the
// answer with, so rewording an entry here without changing those comparisons leaves a choice that
// does nothing and brings the menu back.
const std::vector<std::string> kMenu = {
    "?",
    "HELP",
    "2-D GAUSSIAN FIT",
    "AVERAGED GRAPHICAL",
    "CIRCLE COORDINATES",
    "ELLIPSE COORDINATES",
    "GRAPHICAL COORDINATE",
    "FIT 1-D PROJECTION",
    "KEYBOARD",
    "NO CHANGE"};

// One line for each entry of kMenu, in the same order. The console menu is given these lines as
// its help, and the "?" choice shows them in either mode.
const std::vector<std::string> kMenuHelp = {
    "?: This discription list of commands",
    "HELP: On defining the beam centre",
    "2-D GAUSSIAN FIT: Fit direct beam mark with 2-D Gaussian",
    "AVERAGED GRAPHICAL: Average of average symmetry centres",
    "CIRCLE COORDINATES: Least squares fit on >=3 coordinates",
    "ELLIPSE COORDINATES: Least squares fit on >=5 coordinates",
    "GRAPHICAL COORDINATE: Single graphical input coordinate",
    "FIT 1-D PROJECTION: Fit symmetry of projected region",
    "KEYBOARD: Single keyboard entered X/Y coordinate",
    "NO CHANGE: Use existing beam centre"};

// The clicked points, kept between calls; and the console menu's choice.
struct BeamCentreMemory {
  // Clicks are held as the picture's axis coordinates, in pixels, and have to be multiplied by the
  // pixel sizes to give metres. Each new input writes over them from the start, so only the first
  // NUM entries belong to the latest question.
  std::array<float, kKytBeamMaxPoints> x{};
  std::array<float, kKytBeamMaxPoints> y{};
  // Used by the console menu alone: it is offered as the default and overwritten by the answer, so
  // the next call proposes the method used last.
  std::string choice = "CIRCLE COORDINATES";
};
// One copy serves every call in the program, so two calls running at once would overwrite each
// other's clicks.
BeamCentreMemory memory;

// A method that reads clicks on the picture.
bool graphical(const std::string& choice) {
  // A new method that needs clicks must be added here as well as to kMenu. Without it, the choice
  // would miss both the test for an open window and the branch that runs the graphical methods.
  return choice == "2-D GAUSSIAN FIT" || choice == "AVERAGED GRAPHICAL" ||
         choice == "CIRCLE COORDINATES" || choice == "ELLIPSE COORDINATES" ||
         choice == "GRAPHICAL COORDINATE" || choice == "FIT 1-D PROJECTION";
}

std::string g7(float value) { return fio_field_g(value, 14, 7); }

// Everything one pass of the menu needs to see.
struct BeamCentreCall {
  // The pointers and string views refer to the caller's arrays and texts without copying them, so
  // an object of this type must not outlive the call of KYT_BEAMCENTRE that fills it.
  bool gui;
  bool mask_data;
  int xmaxdat, ymaxdat;
  const float* data;
  const std::uint8_t* mask;
  const float* xaxis;
  const float* yaxis;
  int xstrelm, ystrelm, xendelm, yendelm;
  std::string_view title, xlabel, ylabel, zlabel;
  // Metres per pixel: a pixel coordinate times this is in metres, and the messages multiply by
  // 1000 again for millimetres.
  float x_pixel_size, y_pixel_size;
};

// One coordinate input of the menu: WANTED points (0: up to 100).  False
// when the user escaped (the status is then good again) or the status is
// bad.
bool ask_points(const BeamCentreCall& c, std::string_view prompt,
                const std::vector<std::string>& info, int wanted, int& num, int& status) {
  // NUM carries the wanted count into the call and the number of points entered out of it, so it
  // has to be set before each input.
  num = wanted;
  GS_INPS_FCOORDINATES(c.mask_data, true, c.xmaxdat, c.ymaxdat, c.xstrelm, c.ystrelm, c.xendelm,
                       c.yendelm, c.data, c.mask, c.xaxis, c.yaxis, c.title, c.xlabel, c.ylabel,
                       c.zlabel, prompt, static_cast<int>(info.size()), info, false,
                       kKytBeamMaxPoints, num, memory.x.data(), memory.y.data(), status);
  // Escape is an ordinary way out, so its status is cleared here. The callers answer false by
  // returning with "no change", and a real failure takes the same path but keeps its bad status.
  if (status == kStatusUserEscape) {
    st_reset(status);
    return false;
  }
  return status == kStatusGood;
}

void warning_box(const std::string& line, int& status) {
  const std::vector<std::string> lines = {line};
  GS_FWARNING(1, 1, lines, status);
}

void draw_menu(const std::string& title, int& status) {
  int format = 0;
  GS_INQ_WINDOWFORMAT(format, status);
  // The layout depends on the window's shape and has to be set before GS_FMENU draws the menu.
  if (gs_landscape(format))
    GS_SET_MENULAYOUT(1, 1, 14, 12, status);
  else
    GS_SET_MENULAYOUT(0, 2, 14, 12, status);
  const std::vector<std::string> titles = {title};
  const int n = static_cast<int>(kMenu.size());
  GS_FMENU(1, 1, titles, n, n, kMenu, status);
}

void draw_data(const BeamCentreCall& c, int& status) {
  // The mask pointer is not null here, even when the caller gave none, because KYT_BEAMCENTRE puts
  // a cleared mask in its place before it fills C.
  GS_MPLOT(c.mask_data, c.xmaxdat, c.ymaxdat, c.data, c.mask, c.xaxis, c.yaxis, c.xstrelm,
           c.ystrelm, c.xendelm, c.yendelm, c.title, c.xlabel, c.ylabel, c.zlabel, status);
}

// The help of the question: in the window a help box, nothing of which
// is recorded, and which reads nothing from a script (gs_show_help).
void show_lines(bool gui, const std::vector<std::string>& lines, int& status) {
  const int n = static_cast<int>(lines.size());
  if (gui)
    gs_show_help(n, lines, status);
  else
    IO_TEXT(n, lines, status);
}

// The fit details of the circle (ellipse false) and ellipse methods.
void report_fit(bool ellipse, int num_points, float x_pixel_size, float radius_1,
                float radius_2, float angle, float error, int& status) {
  // Radii arrive in metres and the angle in radians. A radius of 0.05 with X pixels of 0.0001 is
  // written as 50 mm and 500 X-pixels. The pixel figures use the X size alone, so on pixels that
  // are not square they do not count pixels along Y.
  if (ellipse) {
    IO_WRITE("INFO: Best fit radius 1, radius 2 (mm) = " + g7(radius_1 * 1000.0f) +
                 g7(radius_2 * 1000.0f),
             status);
    IO_WRITE("INFO: Best fit radius 1, radius 2 (X-pixels) = " + g7(radius_1 / x_pixel_size) +
                 g7(radius_2 / x_pixel_size),
             status);
    IO_WRITE("INFO: Best fit angle of axis 1 (degrees) = " + g7(angle * kKytRadiansToDegrees),
             status);
  } else {
    IO_WRITE("INFO: Best fit radius (mm) = " + g7(radius_1 * 1000.0f), status);
    IO_WRITE("INFO: Best fit radius (X-pixels) = " + g7(radius_1 / x_pixel_size), status);
  }
  // A circle has three unknowns and an ellipse five. With just that many points the curve passes
  // through all of them and leaves no residual to judge the error by, so the fourth or the sixth
  // point is the first to give an estimate.
  if (num_points > (ellipse ? 5 : 3)) {
    IO_WRITE("INFO: Estimated coordinate radial position error (mm) = " + g7(error * 1000.0f),
             status);
    IO_WRITE("INFO: Estimated coordinate radial position error (X pixels) = " +
                 g7(error / x_pixel_size),
             status);
  } else {
    IO_WRITE("INFO: The coordinate radial position error is totally undetermined", status);
  }
}

}  // namespace

// Finds the beam centre by the method the user picks and returns it in X_BEAM and Y_BEAM, in
// metres. On entry these hold the current centre, which serves as the keyboard default and the
// start of the Gaussian fit. METHOD tells the caller what happened. The radii, ANGLE and ERROR are
// passed only to the circle and ellipse fits, so after another method they still hold what the
// caller put there.
void KYT_BEAMCENTRE(bool gui, bool mask_data, int xmaxdat, int ymaxdat, const float data[],
                    const std::uint8_t mask[], const float xaxis[], const float yaxis[],
                    int xstrelm, int ystrelm, int xendelm, int yendelm, std::string_view title,
                    std::string_view xlabel, std::string_view ylabel, std::string_view zlabel,
                    float x_pixel_size, float y_pixel_size, bool full_info, int& method,
                    float& x_beam, float& y_beam, float& radius_1, float& radius_2,
                    float& angle, float& error, int& status) {
  constexpr const char* kPos = "Subroutine KYT_BEAMCENTRE V0.5 ";
  // Both entry checks return before METHOD is assigned, so on a bad status the caller must not
  // read it.
  if (st_bad_entry(status, kPos)) return;
  if (kyt_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos)) return;

  // Callers that do not use the mask may pass none; the graphics system is
  // given a cleared one.
  std::vector<std::uint8_t> no_mask;
  if (mask == nullptr) {
    // The sizes are widened before they are multiplied: 50000 by 50000 is 2.5e9, more than a
    // 32-bit int can hold. NO_MASK is declared at function level because C keeps a pointer into it
    // for the whole menu.
    no_mask.assign(static_cast<std::size_t>(xmaxdat) * static_cast<std::size_t>(ymaxdat), 0);
    mask = no_mask.data();
    mask_data = false;
  }
  // The program mask is honoured only over data of its size.
  mask_data = kyt_mask_drawn(mask_data, data, mask);
  // Filled only after MASK and MASK_DATA have their final values, since C holds copies of both and
  // would not see a later change.
  const BeamCentreCall c{gui,     mask_data, xmaxdat, ymaxdat, data,    mask,
                         xaxis,   yaxis,     xstrelm, ystrelm, xendelm, yendelm,
                         title,   xlabel,    ylabel,  zlabel,  x_pixel_size, y_pixel_size};

  // Set before the menu runs, so that leaving the loop on a bad status before any method has
  // succeeded reports no change.
  method = kKytBeamNoChange;
  if (gui) draw_menu("BEAM CENTRE:", status);
  // The new centre marked on the picture drawn again, so that no mark of
  // an earlier centre stays beside it.
  const auto mark_centre = [&](int& s) {
    // X_BEAM and Y_BEAM are captured by reference, so the new centre must be stored in them before
    // this is called. They are divided by the pixel sizes because the picture's axes are in
    // pixels.
    if (gui) draw_data(c, s);
    GS_MARK(x_beam / x_pixel_size, y_beam / y_pixel_size, 2.0f, s);
    GS_UPDATE(s);
  };

  bool again = true;
  // Help, a click beside the menu and a method refused for want of a window leave AGAIN true and
  // bring the menu back. A method that is carried out clears it, and a bad status ends the loop
  // whatever AGAIN says.
  while (again && status == kStatusGood) {
    bool redraw = false;
    std::string choice;
    if (gui) {
      int input_type = 0;
      float x = 0.0f, y = 0.0f;
      const int n = static_cast<int>(kMenu.size());
      gs_question_choice("BEAM CENTRE", "", n, n, kMenu, 2, input_type, choice, x, y, status);
      if (status != kStatusGood) break;
      if (input_type == kGsMenuRedraw) {
        // With CHOICE empty the chain of methods below is passed over, and only the redraw at the
        // end of the pass is done.
        redraw = true;
        choice.clear();
      } else if (input_type == kGsMenuBeside) {
        // The click read-out; the menu asks again.
        choice.clear();
        bool update_image = false, update_menu = false;
        kyt_service_click(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, xaxis, yaxis,
                          data, title, xlabel, ylabel, zlabel, x, y, x_pixel_size, y_pixel_size,
                          update_image, update_menu, status);
        // The read-out may have changed the picture or the menu. Both are drawn again in either
        // case, because drawing the picture is followed by drawing the menu.
        redraw = update_image || update_menu;
        if (status != kStatusGood) break;
      } else if (input_type != kGsMenuChosen || choice == "null") {
        // Nothing chosen: ask again.
        choice.clear();
      }
    } else {
      // Without a window nothing can be clicked: the proposed choice is one
      // that can be carried out, so that an empty answer is taken.
      if (!kyt_graphics_window_open() && graphical(memory.choice)) memory.choice = "NO CHANGE";
      // The last choice goes in as the default and the answer comes back in the same variable,
      // which is how it is remembered for the next call.
      IO_MENU(true, "INPUT METHOD FOR BEAM CENTRE", static_cast<int>(kMenuHelp.size()),
              kMenuHelp, 1, {"Enter one of available choices"}, static_cast<int>(kMenu.size()),
              static_cast<int>(kMenu.size()), kMenu, memory.choice, status);
      if (status != kStatusGood) break;
      choice = memory.choice;
    }

    const bool graphical_method = graphical(choice);
    bool centre_lines = false;

    if (choice.empty()) {
    } else if (choice == "?") {
      show_lines(gui, kMenuHelp, status);
      redraw = gui;
    } else if (choice == "HELP") {
      KYT_BEAMCENTREHELP(gui, status);
      redraw = gui;
    } else if (choice == "KEYBOARD") {
      // The entry works on copies in pixels, so an escaped or refused entry leaves the centre as
      // it was. A centre of 0.1024 m with pixels of 0.0001 m is offered as 1024.
      float xc = x_beam / x_pixel_size, yc = y_beam / y_pixel_size;
      // In the graphical menu the values are typed in the window's value
      // boxes, which end a played macro at a refused value.
      KYT_INP_BEAMCENTRE(gui, xc, yc, status);
      if (status == kStatusGood) {
        x_beam = xc * x_pixel_size;
        y_beam = yc * y_pixel_size;
        method = kKytBeamKeyboard;
        if (gui) mark_centre(status);
      }
      // Outside the status test on purpose of control flow: the menu ends after a keyboard entry
      // whether or not it succeeded.
      again = false;
    } else if (choice == "NO CHANGE") {
      method = kKytBeamNoChange;
      again = false;
    } else if (graphical_method && !kyt_graphics_window_open()) {
      // Nothing can be clicked without a window: say so and offer the menu;
      // a script's line that chose it is counted as a line of no choice.
      IO_WRITE("WARNING: No graphics window: use \"KEYBOARD\" or \"NO CHANGE\"", status);
      io_count_script_failure();
    } else if (graphical_method) {
      // The console menu draws no picture of its own, so the data must be put in the window before
      // the user is asked to click on it.
      if (!gui) draw_data(c, status);
      // Cleared before the method is known to succeed; a branch that wants the menu to come back
      // has to set it to true again, as the ellipse does for too few points.
      again = false;
      int num = 0;
      if (choice == "FIT 1-D PROJECTION") {
        KYT_PROJECTFIT(mask_data, xmaxdat, ymaxdat, data, mask, xaxis, yaxis, xstrelm, ystrelm,
                       xendelm, yendelm, title, xlabel, ylabel, zlabel, x_pixel_size,
                       y_pixel_size, x_beam, y_beam, status);
        // This method does not go through ask_points, so the escape is cleared here in the same
        // way. The return also skips the storing of the keys.
        if (status == kStatusUserEscape) {
          st_reset(status);
          method = kKytBeamNoChange;
          return;
        }
        if (status == kStatusGood) method = kKytBeamProjection;
        centre_lines = true;
      } else if (choice == "GRAPHICAL COORDINATE") {
        if (!ask_points(c, "DEFINE BEAM/SYMMETRY CENTRE",
                        {"Click directly on the estimated position of the", "beam centre."}, 1,
                        num, status)) {
          method = kKytBeamNoChange;
          return;
        }
        // The input can end without a point. The old centre and METHOD then stay, and the lines
        // below report that old centre.
        if (num >= 1) {
          x_beam = memory.x[0] * x_pixel_size;
          y_beam = memory.y[0] * y_pixel_size;
          method = kKytBeamGraphical;
        }
        centre_lines = true;
      } else if (choice == "AVERAGED GRAPHICAL") {
        if (!ask_points(c, "DEFINE PAIRS OF SYMMETRIC COORDINATES",
                        {"Click on pairs of point which are symmetric about a",
                         "centre of symmetry e.g. centres of peaks. Make sure",
                         "that the number of coordinates entered is even. The",
                         "average of the input points will be used for the", "beam centre."},
                        0, num, status)) {
          method = kKytBeamNoChange;
          return;
        }
        // Integer division drops an unpaired last click: 5 points give 2 * (5 / 2) = 4, and 1
        // point gives 0, which is refused below.
        const int used = 2 * (num / 2);
        if (used < 2) {
          // No pair to average: the centre stays and nothing is stored.
          warning_box("WARNING: Less than two coordinates input", status);
          method = kKytBeamNoChange;
        } else {
          // Two points symmetric about the centre have it as their mean, so the mean over whole
          // pairs is the centre too, in whatever order they were clicked. X values of 100, 140, 90
          // and 150 sum to 480 and give 120.
          double sx = 0.0, sy = 0.0;
          for (int i = 0; i < used; ++i) {
            sx += memory.x[static_cast<std::size_t>(i)];
            sy += memory.y[static_cast<std::size_t>(i)];
          }
          x_beam = static_cast<float>(sx / used) * x_pixel_size;
          y_beam = static_cast<float>(sy / used) * y_pixel_size;
          method = kKytBeamAveraged;
        }
        centre_lines = true;
      } else if (choice == "CIRCLE COORDINATES") {
        if (!ask_points(c, "INPUT CONCENTRIC COORDINATES (>=3)",
                        {"Click on three or more coordinates on an ellipse, or",
                         "circle, which is centred about the beam centre. If",
                         "more than three coordinates are entered, the least",
                         "squares positional error solution will be used, and",
                         "an error estimate will be output."},
                        0, num, status)) {
          method = kKytBeamNoChange;
          return;
        }
        method = kKytBeamCircle;
        if (num < 3) {
          warning_box("WARNING: Less than three coordinates input", status);
        } else {
          // The points are turned into metres before the fit, each axis with its own pixel size,
          // because a circle on the detector is not a circle in pixel coordinates when the pixels
          // are not square.
          std::array<float, kKytBeamMaxPoints> xm{}, ym{};
          for (int i = 0; i < num; ++i) {
            xm[static_cast<std::size_t>(i)] = memory.x[static_cast<std::size_t>(i)] * x_pixel_size;
            ym[static_cast<std::size_t>(i)] = memory.y[static_cast<std::size_t>(i)] * y_pixel_size;
          }
          KYT_LSQCIRCLE(kKytBeamMaxPoints, num, xm.data(), ym.data(), x_beam, y_beam, radius_1,
                        error, status);
          // The circle is returned as an ellipse with equal axes, so the caller can read the same
          // outputs after either fit.
          radius_2 = radius_1;
          angle = 0.0f;
          if (full_info && status == kStatusGood)
            report_fit(false, num, x_pixel_size, radius_1, radius_2, angle, error, status);
        }
        centre_lines = true;
      } else if (choice == "ELLIPSE COORDINATES") {
        if (!ask_points(c, "INPUT COORDINATES ON ELLIPSE (>=5)",
                        {"Click on five or more coordinates on an ellipse, or",
                         "circle, which is centred about the beam centre. If",
                         "more than five coordinates are entered, the least",
                         "squares positional error solution will be used, and",
                         "an error estimate will be output."},
                        0, num, status)) {
          method = kKytBeamNoChange;
          return;
        }
        if (num < 5) {
          warning_box("WARNING: Less than five coordinates input", status);
          // With fewer than five points no fit is run, the centre and METHOD keep their values,
          // and the menu is offered again.
          again = true;
        } else {
          std::array<float, kKytBeamMaxPoints> xm{}, ym{};
          for (int i = 0; i < num; ++i) {
            xm[static_cast<std::size_t>(i)] = memory.x[static_cast<std::size_t>(i)] * x_pixel_size;
            ym[static_cast<std::size_t>(i)] = memory.y[static_cast<std::size_t>(i)] * y_pixel_size;
          }
          KYT_LSQELLIPSE(kKytBeamMaxPoints, num, xm.data(), ym.data(), x_beam, y_beam, radius_1,
                         radius_2, angle, error, status);
          method = kKytBeamEllipse;
          if (full_info && status == kStatusGood)
            report_fit(true, num, x_pixel_size, radius_1, radius_2, angle, error, status);
        }
        centre_lines = true;
      } else if (choice == "2-D GAUSSIAN FIT") {
        if (!ask_points(c, "CLICK ON DIRECT BEAM MARK",
                        {"Click on or near to direct beam mark.",
                         "So long as you are not too far from the",
                         "edge of the mark the algorithm should be",
                         "able to find the centre."},
                        1, num, status)) {
          method = kKytBeamNoChange;
          return;
        }
        if (num >= 1) {
          kyt_gs_fprompt({"REFINING BEAM CENTRE: PLEASE WAIT"}, status);
          int xpix = 1, ypix = 1;
          // The click is an axis coordinate, while the fit starts from a pixel number in the data
          // array, so each coordinate is looked up along its axis first.
          GS_CAL_WCTOPIX(xmaxdat, xendelm, xaxis, memory.x[0], xpix, status);
          GS_CAL_WCTOPIX(ymaxdat, yendelm, yaxis, memory.y[0], ypix, status);
          int result = 0;
          // The fit works on copies in pixels, so the failure return below leaves X_BEAM and
          // Y_BEAM untouched.
          float xc = x_beam / x_pixel_size, yc = y_beam / y_pixel_size;
          KYT_BEAMGAUSSIAN(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, xpix, ypix,
                           0, result, xc, yc, status);
          // A fit that fails with a good status is reported through METHOD alone. Returning here
          // skips the centre lines, the mark and the storing of the keys.
          if (status == kStatusGood && result == 1) {
            method = kKytBeamGaussianFailed;
            return;
          }
          x_beam = xc * x_pixel_size;
          y_beam = yc * y_pixel_size;
          method = kKytBeamGaussian;
        }
        centre_lines = true;
      }
    }

    // Shared by the graphical methods, which leave their result in metres in X_BEAM and Y_BEAM. A
    // centre of 0.1 m with pixels of 0.0002 m is written as 100 mm and 500 pixels.
    if (centre_lines && status == kStatusGood) {
      const float xp = x_beam / x_pixel_size, yp = y_beam / y_pixel_size;
      IO_WRITE("INFO: Beam/symmetry centre (mm) = (" + g7(x_beam * 1000.0f) + "," +
                   g7(y_beam * 1000.0f) + ")",
               status);
      IO_WRITE("INFO: Beam/symmetry centre (pixels) = (" + g7(xp) + "," + g7(yp) + ")", status);
      mark_centre(status);
    }

    if (redraw && gui && status == kStatusGood) {
      // The picture comes first and the menu after it, the menu having to be on the window when
      // the next pass asks for a choice.
      draw_data(c, status);
      draw_menu("BEAM CENTRE MENU", status);
    }
    // A failure said in its one line gets no status report.
    if (status != kStatusGood && !kyt_escape_said(status)) ST_OUT(status);
  }

  if (!gui && kyt_graphics_window_open() && status == kStatusGood)
    kyt_gs_fprompt({"CONTROL RETURNED TO TERMINAL WINDOW"}, status);
  // This relies on the numeric order of the method constants, so the value given to a new one
  // decides whether its centre is stored. The keys hold pixels, unlike the metres returned to the
  // caller.
  if (method >= kKytBeamKeyboard) {
    kyt_store_real_key("X_BEAM_CENTRE", x_beam / x_pixel_size, status);
    kyt_store_real_key("Y_BEAM_CENTRE", y_beam / y_pixel_size, status);
  }
}
