// The cake menu: the region about the beam centre, its outline, and the
// transform into a cake made current at once.
#include "kyt_cake_menu.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "gs.h"
#include "io.h"
#include "kyt_beamcentre.h"
#include "kyt_cake_form.h"
#include "kyt_cake_region.h"
#include "kyt_services.h"
#include "kyt_subsystem_calls.h"
#include "ov.h"

// Lets the user set the azimuth and radial limits of a cake by clicking on the picture, runs the
// transform and swaps the result in as the current data. KYT_CAKE binds the caller's data,
// geometry and flags into one Menu, draws the picture, settles the region, then loops over a menu
// choice, its handler, an escape check and the redrawing. The handlers share the region through
// the global below and fetch the array addresses from KYT_COM_ARRAYS when they need them. A
// handler asks for a new picture through the replot flag instead of drawing it itself. The region
// is kept between calls and written to the keys on a normal exit.
KytCakeRegion KYT_CAKE_REGION;

namespace {

constexpr const char* kPos = "Subroutine KYT_CAKE V0.7 ";
// One turn in radians. The END AZIMUTH box answer adds it to the start, so a start of 0.5 gives an
// end of 6.783185.
constexpr float kFullTurn = 6.283185f;

// The loop and region_item compare the chosen text with literals, so a changed spelling here must
// be changed there too, or the choice no longer reaches its branch.
const std::array<std::string, kKytCakeItems> kItems = {
    "EXIT",         "?",          "HELP",          "BEAM CENTRE", "INTEGRATE",    "END AZIMUTH",
    "EXCHANGE",     "FULL",       "INNER RADIUS",  "OUTER RADIUS", "START AZIMUTH", "UN-ZOOM",
    "ZOOM IN",      "Z-SCALING",  "MASK",          "ASPECT RATIO"};

// One line for each entry of kItems, in the same order.
const std::array<std::string, kKytCakeItems> kHelp = {
    "EXIT: Exit KYTRO",
    "?: This help on the menu choices",
    "HELP: Help text on this graphical menu",
    "BEAM CENTRE: Change beam centre",
    "INTEGRATE: Calculate \"polar\" radial/2-theta, azimuth transform",
    "END AZIMUTH: Change end azimuth",
    "EXCHANGE: Swap current data with the \"memory\"",
    "FULL: View image of full data",
    "INNER RADIUS: Change inner radius/2-theta angle",
    "OUTER RADIUS: Change outer radial/2-theta angle",
    "START AZIMUTH: Change starting azimuthal angle",
    "UN-ZOOM: Zoom out to see more of the data",
    "ZOOM IN: Graphical region definition",
    "Z-SCALING: Automatic or user control of intensity display range",
    "MASK: Mask or Un-mask data (masked pixels are not re-binned)",
    "ASPECT RATIO: Control automatic correct aspect ratio (or not)"};

// The four region keys, in the order they are stored.
constexpr std::array<const char*, 4> kKeys = {"CAKE_START_AZIMUTH", "CAKE_END_AZIMUTH",
                                              "CAKE_INNER_LIMIT", "CAKE_OUTER_LIMIT"};

// The order must match kKeys: read_keys and store_keys pair key and field by index alone, so a
// change in one array only would file a limit under the wrong key.
std::array<float*, 4> region_values() {
  KytCakeRegion& r = KYT_CAKE_REGION;
  return {&r.START_AZIMUTH, &r.END_AZIMUTH, &r.INNER_LIMIT, &r.OUTER_LIMIT};
}

// Each value is read into a local first and copied only when RETSTAT is 0, so a key that cannot be
// read leaves that limit of the region as it was.
void read_keys(int& status) {
  for (std::size_t k = 0; k < kKeys.size(); ++k) {
    float value = *region_values()[k];
    int retstat = 0;
    IO_INQ_RKEYVALUE(kKeys[k], value, retstat, status);
    if (retstat == 0) *region_values()[k] = value;
  }
}

// RETSTAT is not looked at, so one key that is not stored does not keep the loop from trying the
// others; only STATUS reaches the caller.
void store_keys(int& status) {
  for (std::size_t k = 0; k < kKeys.size(); ++k) {
    int retstat = 0;
    IO_SET_RKEYVALUE(kKeys[k], *region_values()[k], retstat, status);
  }
}

// Everything the items need of the caller and the arrays, read afresh at
// each use since an exchange swaps the array addresses.
struct Menu {
  bool gui;
  int xmaxdat, ymaxdat;
  bool variances_exist;
  // The reference members are the caller's own variables. A const Menu still lets the handlers
  // change them, and such changes are in force at once, even if the menu later ends with an error.
  DataDescriptor& current;
  DataDescriptor& memory;
  float& distance;
  float& wavelength;
  bool& polarisation;
  float& polarisation_factor;
  int& correction_type;
  // The beam centre is held in pixels, like the clicked points; beam_centre converts it to metres
  // and back.
  float& xc;
  float& yc;
  float& tilt_rotation;
  float& tilt_angle;
  // This flag belongs to the current data and the next one to the memory, which is why exchange
  // swaps them along with the data.
  bool& display_mask;
  bool& memory_display_mask;
  // Whether the data and the memory stand exchanged against the entry.
  bool& exchanged;

  // Returns a reference, so FULL, UN-ZOOM and ZOOM IN change the displayed region of the current
  // data directly.
  DataExtent& roi() const { return current.extent; }
  // The limits are inclusive, so a difference above 0 means at least two pixels in that direction;
  // limits 1 to 1 give 0 and do not count as an image.
  bool is_image() const {
    return roi().XENDELM - roi().XSTRELM > 0 && roi().YENDELM - roi().YSTRELM > 0;
  }

  // Whether the picture shows the mask: asked for, and made over data of
  // this size (never over a cake made from a masked image).
  bool shows_mask() const {
    const KytComArrays& a = KYT_COM_ARRAYS;
    return kyt_mask_drawn(display_mask, a.DATA, a.MASK);
  }

  void plot(int& status) const {
    const KytComArrays& a = KYT_COM_ARRAYS;
    GS_MPLOT(shows_mask(), xmaxdat, ymaxdat, a.DATA, a.MASK, a.XAXIS, a.YAXIS, roi().XSTRELM,
             roi().YSTRELM, roi().XENDELM, roi().YENDELM, current.TITLE, current.XLABEL,
             current.YLABEL, current.ZLABEL, status);
  }

  // The geometry the region's limits are read in.
  KytCakeGeometry geometry() const { return {distance, tilt_rotation, tilt_angle}; }
  // The limit of the clicked point X, Y into LIMIT; false (LIMIT kept, a
  // warning shown) for a point beyond the horizon.
  bool limit(float x, float y, float& limit, int& status) const {
    if (kyt_cake_limit(x, y, xc, yc, current.X_PIXEL_SIZE, current.Y_PIXEL_SIZE, geometry(),
                       limit))
      return true;
    kyt_cake_beyond_horizon(status);
    return false;
  }

  // The outline of the region about the beam centre over the picture (an
  // outline drawn before goes only with a re-plot).
  void outline(int& status) const;

  // Re-plot: the data with the outline when shown, or the "no data" box.
  void replot(int& status) const {
    if (current.DEFINED) {
      plot(status);
      // The outline has to follow the plot, since it is drawn over the picture.
      if (KYT_CAKE_REGION.OUTLINE_SHOWN) outline(status);
    } else {
      const std::vector<std::string> lines = {" ", "THERE IS NO DATA",        " ",
                                              "IN THE MAIN PROGRAM", " ", "ARRAY. (USE \"EXCHANGE\"",
                                              " ", "OR \"EXIT\")",     " ", " "};
      GS_FPROMPT(10, 10, lines, status);
    }
  }

  // One point clicked for a region item: true with the point, false when
  // the prompt box was chosen instead.  A user escape comes back as the
  // status.
  bool click(std::string_view prompt, const std::vector<std::string>& info, bool box_active,
             bool rubber_band, float& x, float& y, int& status) const {
    // The arrays and the displayed region are passed along because the input call is given what it
    // needs to draw the picture itself, mask included.
    const KytComArrays& a = KYT_COM_ARRAYS;
    // The band is anchored at the beam centre. The two azimuth items ask for it, since their
    // answer is a direction from the centre; the two radius items do not.
    if (rubber_band) OV_SET_RUBBERBAND(kGsWindowWorkstation, 1, xc, yc, status);
    // Goes in as 0 when the prompt box may be chosen and as 1 when a point is wanted, and comes
    // back as the number of points given.
    int n = box_active ? 0 : 1;
    float xs[1] = {0.0f}, ys[1] = {0.0f};
    GS_INPS_FCOORDINATES(shows_mask(), true, xmaxdat, ymaxdat, roi().XSTRELM, roi().YSTRELM,
                         roi().XENDELM, roi().YENDELM, a.DATA, a.MASK, a.XAXIS, a.YAXIS,
                         current.TITLE, current.XLABEL, current.YLABEL, current.ZLABEL, prompt,
                         static_cast<int>(info.size()), info, false, 1, n, xs, ys, status);
    // The band is switched off after a failed or escaped click as well. A separate status is used
    // so that this works with STATUS already bad and leaves the click's own result in place for
    // the caller.
    if (rubber_band) {
      int status2 = kStatusGood;
      OV_SET_RUBBERBAND(kGsWindowWorkstation, 0, 0.0f, 0.0f, status2);
    }
    // False stands for a failure as well as for the box, so a caller must test STATUS before it
    // takes false to mean the box.
    if (status != kStatusGood || n < 1) return false;
    x = xs[0];
    y = ys[0];
    return true;
  }

  void exchange(int& status) const {
    // The state on entry is remembered so that the flag turns over only when the status was good
    // both before and after the call. Two successful exchanges bring it back to false.
    const bool swapping = status == kStatusGood;
    KYT_EXCHANGE(xmaxdat, ymaxdat, current, memory, status);
    if (swapping && status == kStatusGood) exchanged = !exchanged;
    std::swap(display_mask, memory_display_mask);
  }
};

// ------------------------------------------------------------ calls out

// The first interactive definition of the region (beam-centre menu, then
// the four values).
void define_region(const Menu& m, int& status) {
  const KytComArrays& a = KYT_COM_ARRAYS;
  const DataExtent& e = m.roi();
  KytCakeRegion& r = KYT_CAKE_REGION;
  KYT_INP_CAKE(m.xmaxdat, m.ymaxdat, a.DATA, a.MASK, a.XAXIS, a.YAXIS, e.XSTRELM, e.YSTRELM,
               e.XENDELM, e.YENDELM, m.current.TITLE, m.current.XLABEL, m.current.YLABEL,
               m.current.ZLABEL, m.current.X_PIXEL_SIZE, m.current.Y_PIXEL_SIZE, m.xc, m.yc,
               r.START_AZIMUTH, r.END_AZIMUTH, r.INNER_LIMIT, r.OUTER_LIMIT, m.geometry(),
               status);
}

// Limits, centre, pixel sizes and tilt are taken at the moment of drawing, so a change to one of
// them shows at the next re-plot.
void Menu::outline(int& status) const {
  const KytCakeRegion& r = KYT_CAKE_REGION;
  KYT_DRAW_CAKE(false, current.X_PIXEL_SIZE, current.Y_PIXEL_SIZE, xc, yc, r.START_AZIMUTH,
                r.END_AZIMUTH, r.INNER_LIMIT, r.OUTER_LIMIT, geometry(), status);
}

// INTEGRATE's transform into the memory (its forms may change the region,
// the geometry and the corrections); RETURN_FLAG 0 when done.
void transform(const Menu& m, int& return_flag, int& status) {
  const KytComArrays& a = KYT_COM_ARRAYS;
  const DataExtent& e = m.roi();
  DataExtent& me = m.memory.extent;
  KytCakeRegion& r = KYT_CAKE_REGION;
  // The current data are the source and the memory's extent, axes and labels the destination. The
  // image therefore stays current until KYT_CAKE makes the exchange.
  KytCakeArgs cake{.title = m.current.TITLE, .xmaxdat = m.xmaxdat, .ymaxdat = m.ymaxdat,
                   .xstrelm = e.XSTRELM, .ystrelm = e.YSTRELM, .xendelm = e.XENDELM,
                   .yendelm = e.YENDELM, .data = a.DATA, .mask = a.MASK, .x_axis = a.XAXIS,
                   .y_axis = a.YAXIS, .x_pixel_size = m.current.X_PIXEL_SIZE,
                   .y_pixel_size = m.current.Y_PIXEL_SIZE, .sample_distance = m.distance,
                   .wavelength = m.wavelength, .correct_polarisation = m.polarisation,
                   .polarisation = m.polarisation_factor, .correction_type = m.correction_type,
                   .x_beam = m.xc, .y_beam = m.yc, .start_azimuth = r.START_AZIMUTH,
                   .end_azimuth = r.END_AZIMUTH, .inner_limit = r.INNER_LIMIT,
                   .outer_limit = r.OUTER_LIMIT, .tilt_rotation = m.tilt_rotation,
                   .tilt_angle = m.tilt_angle, .memory_defined = m.memory.DEFINED,
                   .memory_xnum = me.XNUMDAT, .memory_ynum = me.YNUMDAT, .memory_x_axis = a.MXAXIS,
                   .memory_y_axis = a.MYAXIS, .memory_data = a.MDATA, .memory_xstrelm = me.XSTRELM,
                   .memory_ystrelm = me.YSTRELM, .memory_xendelm = me.XENDELM,
                   .memory_yendelm = me.YENDELM, .azimuth_width = m.memory.X_PIXEL_SIZE,
                   .radial_width = m.memory.Y_PIXEL_SIZE, .memory_title = m.memory.TITLE,
                   .memory_x_label = m.memory.XLABEL, .memory_y_label = m.memory.YLABEL,
                   .retflag = return_flag};
  KYT_CAL_CAKE(cake, status);
}

void help(const Menu& m, int& status) { KYT_CAKEHELP(m.gui, status); }

// The beam-centre menu, in metres, with the mask in use.
void beam_centre(const Menu& m, int& status) {
  const KytComArrays& a = KYT_COM_ARRAYS;
  const DataExtent& e = m.roi();
  const float px = m.current.X_PIXEL_SIZE, py = m.current.Y_PIXEL_SIZE;
  // Pixels times pixel size gives metres: a centre at 1024.5 with pixels of 0.0001 m goes in as
  // 0.10245 and is divided back to 1024.5 afterwards.
  float x_beam = m.xc * px, y_beam = m.yc * py;
  float radius1 = 0.0f, radius2 = 0.0f, angle = 0.0f, error = 0.0f;
  int method = 0;
  KYT_BEAMCENTRE(true, true, m.xmaxdat, m.ymaxdat, a.DATA, a.MASK, a.XAXIS, a.YAXIS, e.XSTRELM,
                 e.YSTRELM, e.XENDELM, e.YENDELM, m.current.TITLE, m.current.XLABEL,
                 m.current.YLABEL, m.current.ZLABEL, px, py, false, method, x_beam, y_beam,
                 radius1, radius2, angle, error, status);
  // After a failure or an escape the caller's centre is left untouched, because only the local
  // copies in metres were handed out.
  if (status != kStatusGood) return;
  // The division needs pixel sizes other than zero. The sizes read before the call are used, so
  // both conversions agree.
  m.xc = x_beam / px;
  m.yc = y_beam / py;
}

void zoom_in(const Menu& m, int& status) {
  const KytComArrays& a = KYT_COM_ARRAYS;
  DataExtent& e = m.roi();
  // The zoom is a replaceable service. Without one the status is set to an error, which is no user
  // escape, so the menu loop ends and the region keys are not stored.
  if (KYT_SERVICES.zoom_in == nullptr) {
    st_set(status, kKytServiceMissing, kPos);
    return;
  }
  KYT_SERVICES.zoom_in(m.xmaxdat, m.ymaxdat, e.XNUMDAT, e.YNUMDAT, a.XAXIS, a.YAXIS, a.DATA,
             m.current.TITLE, m.current.XLABEL, m.current.YLABEL, m.current.ZLABEL, e.XSTRELM,
             e.YSTRELM, e.XENDELM, e.YENDELM, status);
}

// ------------------------------------------------------------ items

// A user escape is reset and reported as true.
bool escaped(int& status) {
  // Other bad statuses pass through unchanged, so a caller tests for an escape first and for a
  // failure afterwards.
  if (status != kStatusUserEscape) return false;
  ST_DEF_SYSTEM(status);
  return true;
}

// The four region items.  REPLOT is set when the picture is to be drawn
// again: after a new value, so that the outline drawn before goes, and
// after an escape.
void region_item(const Menu& m, const std::string& item, bool& replot, int& status) {
  KytCakeRegion& r = KYT_CAKE_REGION;
  float x = 0.0f, y = 0.0f;
  if (item == "START AZIMUTH") {
    const std::vector<std::string> info = {
        "Click on a coordinate to define the starting",
        "azimuth of the region to be transformed to",
        "2-theta or other scans. If you click in the",
        "message box (yellow, therefore active), then",
        "the X-axis (azimuth 0.0) will be used as the",
        "start of the region."};
    // The same order holds for each item below: the click, then the escape, then any other
    // failure, and only then the meaning of the box. Taken earlier, the false of an escaped click
    // would set the box's default value.
    const bool point =
        m.click("STARTING AZIMUTH (CLICK HERE FOR 0.0)", info, true, true, x, y, status);
    if (escaped(status)) {
      replot = true;
      return;
    }
    if (status != kStatusGood) return;
    // A clicked azimuth lies between -pi and pi.
    r.START_AZIMUTH = point ? kyt_cake_azimuth(x, y, m.xc, m.yc) : 0.0f;
  } else if (item == "END AZIMUTH") {
    const std::vector<std::string> info = {
        "Click on a coordinate to define the end",
        "azimuth of the region to be transformed to",
        "2-theta or other scans. If you click in the",
        "message box (yellow, therefore active), then",
        "the complete 360.0 of data will be used."};
    const bool point =
        m.click("END AZIMUTH (CLICK HERE FOR START + 360.0)", info, true, true, x, y, status);
    if (escaped(status)) {
      replot = true;
      return;
    }
    if (status != kStatusGood) return;
    // The clicked end may be numerically below the start: with start 3.0 and end -3.0,
    // kyt_cake_proposals takes the end anticlockwise after the start, a span of about 0.283. The
    // box answer uses the start as it is now; a later START AZIMUTH does not move the end.
    r.END_AZIMUTH = point ? kyt_cake_azimuth(x, y, m.xc, m.yc) : r.START_AZIMUTH + kFullTurn;
  } else if (item == "INNER RADIUS") {
    const std::vector<std::string> info = {
        "Click on a coordinate to define the inner radius",
        "of the \"CAKE\" region to be transformed. By clicking",
        "in the prompt box (yellow therefore active) the beam",
        "centre will be used and the output scans will be",
        "defined starting from 0.0 angle or radius in the",
        "2-theta / radial direction."};
    const bool point =
        m.click("INNER LIMIT (CLICK HERE FOR BEAM CENTRE)", info, true, false, x, y, status);
    if (escaped(status)) {
      replot = true;
      return;
    }
    if (status != kStatusGood) return;
    // The box means the beam centre itself, radius 0.0. A point goes through Menu::limit, which
    // leaves the old limit in place when it returns false.
    if (!point)
      r.INNER_LIMIT = 0.0f;
    else if (!m.limit(x, y, r.INNER_LIMIT, status)) {
      replot = true;
      return;
    }
  } else {
    const std::vector<std::string> info = {"Click on coordinate to define outer limit",
                                           "of \"cake\" region to be transformed."};
    const bool point = m.click("CLICK TO DEFINE OUTER LIMIT", info, false, false, x, y, status);
    if (escaped(status)) {
      replot = true;
      return;
    }
    if (status != kStatusGood) return;
    // The box is not active here, so there is no default: without a point the old limit stays. The
    // new limit is not compared with the inner one; kyt_cake_form refuses an outer limit that is
    // not beyond it.
    if (point && !m.limit(x, y, r.OUTER_LIMIT, status)) {
      replot = true;
      return;
    }
  }
  // Must be set along with the re-plot, because Menu::replot draws the outline only when this flag
  // is true.
  r.OUTLINE_SHOWN = true;
  replot = true;
}

void aspect_item(const Menu& m, bool& replot, int& status) {
  bool keep = false;
  GS_INQ_IASPECT(keep, status);
  const std::vector<std::string> prompt = {
      "Enter  \"YES\"  if  you want image display with automatic correct aspect",
      "ratios i.e. the pixels are square. Enter \"NO\" to use all the available",
      "display region.  This  may  result in non-square pixels,  but  may  be",
      "preferable for very non-square images."};
  const std::vector<std::string> help = {"Enter \"YES\" on \"NO\""};
  // The proposed answer is the one last given in this form, which can differ from the setting in
  // force, held in keep.
  bool answer = KYT_CAKE_REGION.LAST_ASPECT;
  GS_INPL(true, 0, 1, true, "AUTOMATIC CORRECT ASPECT RATIO IMAGE DISPLAY", 4, prompt, 1, help,
          answer, status);
  if (status != kStatusGood) return;
  KYT_CAKE_REGION.LAST_ASPECT = answer;
  // Compared with the setting in force and not with the proposal, so the picture is drawn again
  // only when the display really changes.
  if (answer != keep) {
    GS_SET_IASPECT(answer, status);
    replot = true;
  }
  (void)m;
}

// The layout is set before GS_FMENU draws with it; the format is the one KYT_CAKE inquired at its
// start.
void draw_menu(int format, int& status) {
  if (format == 1 || format == 3)
    GS_SET_MENULAYOUT(1, 1, 12, 12, status);
  else
    GS_SET_MENULAYOUT(1, 4, 12, 12, status);
  const std::vector<std::string> no_title = {" "};
  GS_FMENU(1, 0, no_title, kKytCakeItems, kKytCakeItems, kItems, status);
}

}  // namespace

// The angle is measured from the X axis and is positive towards larger y. With the centre at (100,
// 100), a click at (100, 150) gives 1.5708 and one at (100, 50) gives -1.5708.
float kyt_cake_azimuth(float x, float y, float x_centre, float y_centre) {
  return std::atan2(y - y_centre, x - x_centre);
}

// Returns whether data and memory stand swapped compared with the entry, on the error paths too.
// INTEGRATE alone gives true; INTEGRATE followed by one EXCHANGE gives false.
bool KYT_CAKE(bool gui, int xmaxdat, int ymaxdat, bool variances_exist, DataDescriptor& current,
              DataDescriptor& memory, float& sample_distance, float& wavelength,
              bool& polarisation, float& polarisation_factor, int& correction_type,
              float& x_beam_centre, float& y_beam_centre, float& tilt_rotation,
              float& tilt_angle, bool& display_mask, bool& memory_display_mask, int& status) {
  // Menu holds a reference to this local, so Menu::exchange updates the value that the later
  // returns hand back.
  bool exchanged = false;
  if (st_bad_entry(status, kPos)) return exchanged;
  if (xmaxdat < 1 || ymaxdat < 1) {
    // The menu is not shown; the region keys are stored all the same.
    int status2 = kStatusGood;
    // Stored under a status of its own, which is then dropped, so that a failure here cannot take
    // the place of the size error set next.
    store_keys(status2);
    // The x size is reported first: with both sizes 0 the status is kKytBase + 1, and kKytBase + 2
    // appears only when the x size is good.
    st_set(status, kKytBase + (xmaxdat < 1 ? 1 : 2), kPos);
    return exchanged;
  }
  // The values are matched to the Menu members by position. Several neighbours share a type, such
  // as the tilt rotation and tilt angle, so a wrong order would compile and silently swap them.
  const Menu m{gui,           xmaxdat,        ymaxdat,         variances_exist, current,
               memory,        sample_distance, wavelength,     polarisation,    polarisation_factor,
               correction_type, x_beam_centre, y_beam_centre,   tilt_rotation,   tilt_angle,
               display_mask,  memory_display_mask, exchanged};
  KytCakeRegion& r = KYT_CAKE_REGION;

  int format = 0;
  GS_INQ_WINDOWFORMAT(format, status);
  float mxmin = 0.0f, mymin = 0.0f, mxmax = 0.0f, mymax = 0.0f;
  GS_INQ_MESSAGE(mxmin, mymin, mxmax, mymax, status);
  m.replot(status);
  if (status != kStatusGood) return exchanged;

  // Done until it succeeds once. The keys are read before the dialogue, so the region holds the
  // stored limits when define_region passes it on.
  if (r.TO_BE_DEFINED) {
    read_keys(status);
    define_region(m, status);
    // An escape leaves the menu with the status reset. TO_BE_DEFINED is still true, so the next
    // call asks for the region again.
    if (escaped(status)) return exchanged;
    if (status != kStatusGood) return exchanged;
    r.TO_BE_DEFINED = false;
    r.OUTLINE_SHOWN = true;
  } else if (m.is_image()) {
    // A region kept from an earlier call is drawn straight away over an image. For a single row or
    // column the outline flag stays as it was.
    m.outline(status);
    r.OUTLINE_SHOWN = true;
  }

  draw_menu(format, status);
  bool leave = false;
  while (status == kStatusGood && !leave) {
    // Both are true by default, so a branch that leaves the screen intact has to clear them
    // itself.
    bool replot = true, redraw_menu = true;
    int input_type = 0;
    std::string item;
    float x = 0.0f, y = 0.0f;
    // A true result ends the loop as EXIT does; with a good status the keys are still stored
    // below.
    if (gs_menu_loop_choice(kKytCakeItems, kKytCakeItems, kItems, 2, input_type, item, x, y,
                            status))
      break;
    if (status != kStatusGood) {
      // An escape at the menu itself goes straight back to the choice, without drawing anything
      // again.
      if (escaped(status)) continue;
      break;
    }
    if (input_type == kGsMenuRedraw) {
      // Exposed: draw it all again.
    } else if (input_type != kGsMenuChosen && input_type != kGsMenuBeside) {
      // Nothing happened.
      replot = redraw_menu = false;
    } else if (input_type == kGsMenuBeside) {
      // Cleared first and then handed to the click service together with the point, so a click
      // with no current data redraws nothing.
      replot = redraw_menu = false;
      if (m.current.DEFINED) {
        const KytComArrays& a = KYT_COM_ARRAYS;
        const DataExtent& e = m.roi();
        kyt_service_click(m.xmaxdat, m.ymaxdat, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM,
                          a.XAXIS, a.YAXIS, a.DATA, m.current.TITLE, m.current.XLABEL,
                          m.current.YLABEL, m.current.ZLABEL, x, y, m.current.X_PIXEL_SIZE,
                          m.current.Y_PIXEL_SIZE, replot, redraw_menu, status);
      }
    } else if (!m.current.DEFINED &&
               (item == "BEAM CENTRE" || item == "INTEGRATE" || item == "UN-ZOOM")) {
      // These work on the current data: without any, a warning and the
      // menu goes on (a played macro ends there).
      kyt_gui_refusal("NO DATA", status);
    } else if (item == "EXIT") {
      leave = true;
      replot = redraw_menu = false;
    } else if (item == "?") {
      GS_MESSAGE(kKytCakeItems, kKytCakeItems, kHelp, status);
    } else if (item == "HELP") {
      help(m, status);
    } else if (item == "BEAM CENTRE") {
      // The picture again with the outline about the new centre: the old
      // outline and the old centre's mark go.
      beam_centre(m, status);
      if (status == kStatusGood) r.OUTLINE_SHOWN = true;
    } else if (item == "INTEGRATE") {
      // Starts as "not made", so the exchange below happens only after the transform has set it to
      // 0.
      int return_flag = -1;
      transform(m, return_flag, status);
      if (status == kStatusGood && return_flag == 0) {
        // The new cake is shown without the mask of the image it was made
        // from, whatever the data the memory held before asked for.
        m.memory_display_mask = false;
        // The mask flag of the memory has to be cleared before this call, because the exchange
        // swaps the flags: the cake gets false and the image takes its own flag into the memory.
        m.exchange(status);
        // The region describes the image and not the cake's azimuth and radial axes, so it is not
        // drawn over the cake.
        r.OUTLINE_SHOWN = false;
      }
    } else if (item == "START AZIMUTH" || item == "END AZIMUTH" || item == "INNER RADIUS" ||
               item == "OUTER RADIUS") {
      // region_item decides: it asks for a new picture after a new value, an escape or a point
      // beyond the horizon.
      replot = false;
      region_item(m, item, replot, status);
    } else if (item == "EXCHANGE") {
      m.exchange(status);
      // The outline goes with the image and not with the cake: after INTEGRATE it is off, one
      // EXCHANGE back to the image turns it on, and the next turns it off.
      r.OUTLINE_SHOWN = !r.OUTLINE_SHOWN;
    } else if (item == "FULL") {
      DataExtent& e = m.roi();
      // Elements count from 1 and the end is included, so 2048 columns give 1 to 2048.
      e.XSTRELM = 1;
      e.YSTRELM = 1;
      e.XENDELM = e.XNUMDAT;
      e.YENDELM = e.YNUMDAT;
    } else if (item == "UN-ZOOM") {
      DataExtent& e = m.roi();
      GS_INP_UNZOOM(e.XNUMDAT, e.YNUMDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, status);
    } else if (item == "ZOOM IN") {
      zoom_in(m, status);
    } else if (item == "Z-SCALING") {
      const KytComArrays& a = KYT_COM_ARRAYS;
      const DataExtent& e = m.roi();
      kyt_service_gui_zscale(m.shows_mask(), m.xmaxdat, m.ymaxdat, e.XNUMDAT, e.YNUMDAT, a.XAXIS,
                             a.YAXIS, a.DATA, a.MASK, m.current.TITLE, m.current.XLABEL,
                             m.current.YLABEL, m.current.ZLABEL, e.XSTRELM, e.YSTRELM,
                             e.XENDELM, e.YENDELM, m.current.X_PIXEL_SIZE,
                             m.current.Y_PIXEL_SIZE, false, 0.0f, 0.0f, status);
    } else if (item == "MASK") {
      const KytComArrays& a = KYT_COM_ARRAYS;
      DataExtent& e = m.roi();
      kyt_service_mask(true, m.xmaxdat, m.ymaxdat, e.XNUMDAT, e.YNUMDAT, a.DATA, a.XAXIS,
                       a.YAXIS, m.current.TITLE, m.current.XLABEL, m.current.YLABEL,
                       m.current.ZLABEL, m.current.X_PIXEL_SIZE, m.current.Y_PIXEL_SIZE,
                       e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.MASK, status);
      // The data are shown with the mask just edited over them.
      m.display_mask = true;
    } else if (item == "ASPECT RATIO") {
      replot = false;
      aspect_item(m, replot, status);
    }
    // An escape inside an item has its status reset here and then takes the normal redrawing
    // below; any other failure ends the menu.
    if (escaped(status)) {
      // The menu goes on.
    } else if (status != kStatusGood) {
      break;
    }
    // The picture comes before the menu, and both before the next choice is read.
    if (replot) m.replot(status);
    if (redraw_menu) draw_menu(format, status);
    // The result is not needed: an escape during the drawing is reset so that the loop condition
    // holds, while any other bad status stays and ends the loop.
    escaped(status);
  }
  // After a failure the keys keep their earlier values, though the region in memory may already
  // have changed.
  if (status != kStatusGood) return exchanged;

  if (!gui) {
    const std::vector<std::string> lines = {"CONTROL RETURNED TO TERMINAL WINDOW"};
    GS_FPROMPT(1, 1, lines, status);
    GS_UPDATE(status);
  }
  // Reached only on a normal exit. These are the same keys that read_keys asks for before the
  // region is first defined.
  store_keys(status);
  return exchanged;
}
