// The routines of the higher application folders that a lower one calls.
//
// The application is built in layers that link only downwards: this base,
// then geometry/ and correction/, then fitting/ and operations/, then core/.
// Where a routine of a lower folder needs a routine of a higher one (the
// beam-centre fit asking for the projection strip clicked on the image), it
// calls it through this table, which the main program fills at start-up
// (kyt_set_services in core/kyt_main.h), as the device graphics reach their
// back-ends through the device selected at start-up.
//
//   if (KYT_SERVICES.inp_projection == nullptr)
//     return st_set(status, kKytServiceMissing, kPos);
//   KYT_SERVICES.inp_projection(false, false, 0.0f, 0.0f, xmax, ymax, ...);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "io.h"

// KYT_INP_PROJECTION (operations/kyt_projection_input.h).
using KytInpProjection = void(bool mask_data, bool centre_given, float x_centre, float y_centre,
                              int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                              int yendelm, const float xaxis[], const float yaxis[],
                              const float data[], const std::uint8_t mask[],
                              std::string_view title, std::string_view xlabel,
                              std::string_view ylabel, std::string_view zlabel,
                              float x_pixel_size, float y_pixel_size, float x_region[5],
                              float y_region[5], int& status);

// KYT_ZOOMIN (operations/kyt_zoom.h).
using KytZoomIn = void(int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, const float* x_axis,
                       const float* y_axis, const float* data, std::string_view title,
                       std::string_view xlabel, std::string_view ylabel, std::string_view zlabel,
                       int& xstrelm, int& ystrelm, int& xendelm, int& yendelm, int& status);

// KYT_CLICK (operations/kyt_click.h).
using KytClick = void(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                      int yendelm, const float* x_axis, const float* y_axis, const float* data,
                      std::string_view title, std::string_view xlabel, std::string_view ylabel,
                      std::string_view zlabel, float x, float y, float x_pixel_size,
                      float y_pixel_size, bool& update_image, bool& update_menu, int& status);

// KYT_GUI_ZSCALE (operations/kyt_zscale.h).
using KytGuiZscale = void(bool mask_display, int xmaxdat, int ymaxdat, int xnumdat, int ynumdat,
                          const float* x_axis, const float* y_axis, const float* data,
                          const std::uint8_t* mask, std::string_view title,
                          std::string_view xlabel, std::string_view ylabel,
                          std::string_view zlabel, int xstrelm, int ystrelm, int xendelm,
                          int yendelm, float x_pixel_size, float y_pixel_size, bool bar_click,
                          float x_pc, float y_pc, int& status);

// KYT_DRAW_BANNER (core/kyt_banner.h).
using KytDrawBanner = void(std::string_view version, bool gui, int& status);

// KYT_IN_SPATIAL (correction/kyt_spline_file.h).
using KytInSpatial = void(bool name_given, int xmax_knots, int ymax_knots, std::string& file_name,
                          int& return_code, float& x_start, float& y_start, float& x_end,
                          float& y_end, float& grid_spacing, float& x_pixel_size,
                          float& y_pixel_size, int& x_xnum_knots, int& x_ynum_knots,
                          float* x_xknots, float* x_yknots, float* x_coefficients,
                          int& y_xnum_knots, int& y_ynum_knots, float* y_xknots, float* y_yknots,
                          float* y_coefficients, int& status);

struct DataExtent;

// KYT_MASK and KYT_1DMASK (operations/kyt_mask.h), which take the same
// arguments.
using KytMask = void(bool gui, int xmaxdat, int ymaxdat, int xnumdat, int ynumdat,
                     const float* data, const float* x_axis, const float* y_axis,
                     std::string_view title, std::string_view xlabel, std::string_view ylabel,
                     std::string_view zlabel, float x_pixel_size, float y_pixel_size,
                     int& xstrelm, int& ystrelm, int& xendelm, int& yendelm,
                     std::uint8_t* mask, int& status);

// KYT_MASKTHRESHOLD, KYT_MASKSTATS, KYT_MASKCOLOUR and KYT_MASKMEMORY
// (operations/kyt_mask.h), the mask commands of the keyboard FIT menu.
using KytMaskThreshold = void(bool gui, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                              int xendelm, int yendelm, const float* data, std::uint8_t* mask,
                              int& status);
using KytMaskStats = void(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                          int yendelm, const std::uint8_t* mask, int& status);
using KytMaskColour = void(int& status);
using KytMaskMemory = void(std::string_view xlabel, std::string_view ylabel, int xmaxdat,
                           int ymaxdat, int xnumdat, int ynumdat, const float* x_axis,
                           const float* y_axis, const std::uint8_t* mask, std::string& mtitle,
                           std::string& mxlabel, std::string& mylabel, std::string& mzlabel,
                           DataExtent& memory, float* mx_axis, float* my_axis, float* mdata,
                           int& status);
// KYT_OPTIONS (operations/kyt_display_options.h).
using KytOptionsMenu = void(int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, const float* x_axis,
                        const float* y_axis, const float* data, const float* variances,
                        std::string& title, std::string& xlabel, std::string& ylabel,
                        std::string& zlabel, float x_pixel_size, float y_pixel_size,
                        bool variances_exist, int& xstrelm, int& ystrelm, int& xendelm,
                        int& yendelm, std::string& print_type, int& status);

// KYT_PRINT (operations/kyt_print.h).
using KytPrint = void(bool gui, std::string_view print_type, bool mask_display, int xmaxdat,
                      int ymaxdat, const float* x_axis, const float* y_axis, const float* data,
                      const float* variances, const std::uint8_t* mask, std::string_view title,
                      std::string_view xlabel, std::string_view ylabel, std::string_view zlabel,
                      bool variances_exist, int xstrelm, int ystrelm, int xendelm, int yendelm,
                      int& status);

struct KytServices {
  KytInpProjection* inp_projection = nullptr;
  KytZoomIn* zoom_in = nullptr;
  KytClick* click = nullptr;
  KytGuiZscale* gui_zscale = nullptr;
  KytDrawBanner* draw_banner = nullptr;
  KytInSpatial* in_spatial = nullptr;
  KytMask* mask = nullptr;
  KytMask* one_d_mask = nullptr;
  KytMaskThreshold* mask_threshold = nullptr;
  KytMaskStats* mask_stats = nullptr;
  KytMaskColour* mask_colour = nullptr;
  KytMaskMemory* mask_memory = nullptr;
  KytOptionsMenu* options = nullptr;
  KytPrint* print = nullptr;
};
extern KytServices KYT_SERVICES;

// Status of a call whose service was never set (a start-up fault): the
// caller checks for it and never calls through a null routine.
inline constexpr int kKytServiceMissing = kKytBase + 90;

// The click read-out and the intensity scaling of the menus of geometry/,
// each status kKytServiceMissing when its service is not set.
KytClick kyt_service_click;
KytGuiZscale kyt_service_gui_zscale;
// The banner page, drawn by the printing of operations/.
KytDrawBanner kyt_service_draw_banner;
// The mask menus and the mask commands, for the cake menu and the
// projection fit of geometry/ and the keyboard FIT menu of fitting/.
KytMask kyt_service_mask;
KytMask kyt_service_1dmask;
KytMaskThreshold kyt_service_mask_threshold;
KytMaskStats kyt_service_mask_stats;
KytMaskColour kyt_service_mask_colour;
KytMaskMemory kyt_service_mask_memory;
// The options menu and the printing, called from the menus of fitting/.
KytOptionsMenu kyt_service_options;
KytPrint kyt_service_print;
