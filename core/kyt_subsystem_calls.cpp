// The core's calls into the graphics system and the file formats.

#include "kyt_subsystem_calls.h"

#include <algorithm>
#include <span>

#include "fio.h"
#include "io.h"
#include "ov.h"

// ------------------------------------------------------------ graphics system

void kyt_gs_open_graphics(int& status) { GS_OPEN_GRAPHICS(status); }

// Each of these one-line functions passes its arguments and STATUS straight to the graphics call
// it names, so an error from that call reaches the caller unchanged.
void kyt_gs_close_graphics(int& status) { GS_CLOSE_GRAPHICS(status); }

void kyt_gs_window_format(int& format, int& status) { GS_INQ_WINDOWFORMAT(format, status); }

void kyt_gs_set_gpp(float xmin, float ymin, float xmax, float ymax, int& status) {
  GS_SET_GPP(xmin, ymin, xmax, ymax, status);
}

void kyt_gs_def_attributes(int& status) { GS_DEF_ATTRIBUTES(status); }

// The same four limits go to both DDDR and DGPP. kyt_gs_restore_data_window and
// kyt_gs_clip_to_data later ask for DDDR, so the limits passed here are the ones they can find
// again.
void kyt_gs_record_drawn_page(float xmin, float ymin, float xmax, float ymax, int& status) {
  GS_SET_DDDR(xmin, ymin, xmax, ymax, status);
  GS_SET_DGPP(xmin, ymin, xmax, ymax, status);
}

void kyt_gs_restore_data_window(int& status) {
  // One set of variables serves both inquiries, so each inquiry must come directly before the OV
  // call that uses its result: DDDR for the data window, then GPP for the viewport.
  float xmin = 0.0f, ymin = 0.0f, xmax = 1.0f, ymax = 1.0f;
  GS_INQ_DDDR(xmin, ymin, xmax, ymax, status);
  OV_DATAWINDOW(xmin, ymin, xmax, ymax, status);
  GS_INQ_GPP(xmin, ymin, xmax, ymax, status);
  OV_VIEWPORT(xmin, ymin, xmax, ymax, status);
}

void kyt_gs_clip_to_data(bool on, int& status) {
  // The clip window is set before clipping is switched on, so it already matches the data when
  // clipping starts. Switching off asks for no limits and leaves the clip window as it is.
  if (on) {
    float xmin = 0.0f, ymin = 0.0f, xmax = 0.0f, ymax = 0.0f;
    GS_INQ_DDDR(xmin, ymin, xmax, ymax, status);
    OV_CLIPWINDOW(xmin, ymin, xmax, ymax, status);
  }
  OV_CLIP(on, status);
}

void kyt_gs_update(int& status) { GS_UPDATE(status); }

void kyt_gs_set_idr(float xstart, float ystart, float xend, float yend, int& status) {
  GS_SET_IDR(xstart, ystart, xend, yend, status);
}

bool kyt_graphics_window_open() { return OV_DB_SYSTEM.OPEN == 1; }

void kyt_gs_fprompt(const std::vector<std::string>& lines, int& status) {
  // At most 100 lines are passed on: 130 lines give n = 100 and the last 30 are dropped, and an
  // empty list gives n = 0. The span only views the caller's strings, which must stay alive during
  // the call.
  const int n = std::min(static_cast<int>(lines.size()), 100);
  GS_FPROMPT(100, n, std::span<const std::string>(lines.data(), static_cast<std::size_t>(n)),
             status);
  GS_UPDATE(status);
}

void kyt_gs_clear(int& status) { OV_CLEAR(status); }

void kyt_gs_close_ps(int& status) { GS_CLOSE_PS(status); }

// Only the parts whose has_ flag is set are applied; the others keep their present setting. The
// scaling part must stay last, because the function returns early when there is none.
void kyt_gs_apply_display_defaults(const DisplayDefaults& d, int& status) {
  if (st_bad_entry(status, "Subroutine KYT_INP_DATASTORE V0.8 ")) return;
  if (d.has_colour_table) {
    // The levels in force are read first so that GS_SET_LUTCHOICE can hand the same number back
    // when only the table changes.
    int choice = 0, levels = 0;
    GS_INQ_LUTCHOICE(choice, levels, status);
    // Tables are numbered from 1 and the name must match exactly. A name that fits no table leaves
    // the present table in force without an error.
    for (int table = 1; table <= kGsColourTables; ++table) {
      if (gs_colour_table_name(table) != d.colour_table) continue;
      GS_SET_LUTCHOICE(table, levels, status);
      GS_COLOURS(status);
      break;
    }
  }
  if (d.has_curve_style)
    GS_SET_CURVESTYLE(1, d.curve_style[0], d.curve_style[1], d.curve_style[2], status);
  if (!d.has_scaling_mode) return;
  GS_SET_IMAGESCALE(d.scaling_mode, d.scaling_minimum, d.scaling_maximum, status);
  float xmin = 0.0f, ymin = 0.0f, xmax = 1.0f, ymax = 1.0f;
  // GS_SET_DDR takes all four limits at once, so the present x limits are read here and passed
  // back unchanged while modes 1 to 3 replace the y limits.
  GS_INQ_DDR(xmin, ymin, xmax, ymax, status);
  switch (d.scaling_mode) {
    case 0:
      GS_SET_AUTODDR(true, true, true, true, status);
      break;
    case 1:
      GS_SET_AUTODDR(true, false, true, false, status);
      GS_SET_DDR(xmin, d.scaling_minimum, xmax, d.scaling_maximum, status);
      break;
    case 2:
      GS_SET_AUTODDR(true, false, true, true, status);
      // Only the minimum is fixed and the upper limit stays automatic. The upper value given is a
      // placeholder above the minimum: a minimum of 5 sets 5 to 6.
      GS_SET_DDR(xmin, d.scaling_minimum, xmax, d.scaling_minimum + 1.0f, status);
      break;
    case 3:
      GS_SET_AUTODDR(true, true, true, false, status);
      // The mirror of mode 2: only the maximum is fixed, so a maximum of 10 sets 9 to 10 and the
      // lower limit stays automatic.
      GS_SET_DDR(xmin, d.scaling_maximum - 1.0f, xmax, d.scaling_maximum, status);
      break;
    default:
      break;
  }
  OV_SET_LOGZSCALING(d.scaling_log, status);
  // The y axis follows the logarithmic scaling flag, inverted because this call expects "linear".
  // The x setting is read only to be passed back unchanged.
  bool x_linear = true, y_linear = true;
  GS_INQ_DATALOGLIN(x_linear, y_linear, status);
  GS_SET_DATALOGLIN(x_linear, !d.scaling_log, status);
}

// --------------------------------------------------------------- file formats

void kyt_fio_input(std::string& file, bool variances_exist, DataDescriptor& data, int& status) {
  KytComArrays& a = KYT_COM_ARRAYS;
  // The flag says whether the variance arrays exist, which no input
  // changes: the reader gets a copy.
  bool variances = variances_exist;
  // The reader fills the shared arrays and the descriptor's flag, sizes, labels and pixel sizes.
  // The region limits of data.extent are not among the arguments, so the caller must set them
  // after an input.
  FIO_INPUT(a.XMAXDAT, a.YMAXDAT, file, variances, data.DEFINED, data.extent.XNUMDAT,
            data.extent.YNUMDAT, a.XAXIS, a.YAXIS, a.DATA, a.VARIANCES, data.TITLE, data.XLABEL,
            data.YLABEL, data.ZLABEL, data.X_PIXEL_SIZE, data.Y_PIXEL_SIZE, status);
}

void kyt_fio_output(std::string& file, bool variances_exist, const DataDescriptor& data,
                    int& status) {
  const KytComArrays& a = KYT_COM_ARRAYS;
  const DataExtent& e = data.extent;
  // Only the region of the extent, from XSTRELM, YSTRELM to XENDELM, YENDELM, is named for output;
  // XMAXDAT and YMAXDAT give the dimensions of the arrays it lies in.
  FIO_OUTPUT(file, a.XMAXDAT, a.YMAXDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.XAXIS,
             a.YAXIS, a.DATA, a.VARIANCES, data.TITLE, data.XLABEL, data.YLABEL, data.ZLABEL,
             variances_exist, data.X_PIXEL_SIZE, data.Y_PIXEL_SIZE, status);
}
