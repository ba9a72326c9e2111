// The table of the higher folders' routines that lower folders call.

#include "kyt_services.h"

// Forwards calls from the lower layers to routines held as function pointers in one global table.
// Each forwarder takes the same steps: give up if the status is already bad on entry, set
// kKytServiceMissing if its table entry is null, and otherwise call through with the arguments
// unchanged. Nothing is returned directly, so a caller learns the outcome from status and from the
// arguments passed by reference or writable pointer. The entries start null and nothing here fills
// them, so start-up must set an entry before its forwarder can do any work.
KytServices KYT_SERVICES;

// The header declares this function through the type KytClick, so the parameter list here must
// match that type exactly. A differing list would define a separate overload and leave the
// declared function undefined at link time. The wrapper does not touch update_image or update_menu
// on its early returns, so the caller must give them values beforehand.
void kyt_service_click(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                       int yendelm, const float* x_axis, const float* y_axis, const float* data,
                       std::string_view title, std::string_view xlabel, std::string_view ylabel,
                       std::string_view zlabel, float x, float y, float x_pixel_size,
                       float y_pixel_size, bool& update_image, bool& update_menu, int& status) {
  constexpr const char* kPos = "Subroutine KYT_CLICK (service) ";
  // Tested before the table entry, so that a status already bad on entry is not replaced by
  // kKytServiceMissing when the entry is null as well.
  if (st_bad_entry(status, kPos)) return;
  // Sets the status and leaves in one statement; without this test the call below would go through
  // a null pointer, which is undefined behaviour.
  if (KYT_SERVICES.click == nullptr) return st_set(status, kKytServiceMissing, kPos);
  KYT_SERVICES.click(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, x_axis, y_axis, data,
                     title, xlabel, ylabel, zlabel, x, y, x_pixel_size, y_pixel_size,
                     update_image, update_menu, status);
}

void kyt_service_gui_zscale(bool mask_display, int xmaxdat, int ymaxdat, int xnumdat,
                            int ynumdat, const float* x_axis, const float* y_axis,
                            const float* data, const std::uint8_t* mask, std::string_view title,
                            std::string_view xlabel, std::string_view ylabel,
                            std::string_view zlabel, int xstrelm, int ystrelm, int xendelm,
                            int yendelm, float x_pixel_size, float y_pixel_size, bool bar_click,
                            float x_pc, float y_pc, int& status) {
  constexpr const char* kPos = "Subroutine KYT_GUI_ZSCALE (service) ";
  if (st_bad_entry(status, kPos)) return;
  if (KYT_SERVICES.gui_zscale == nullptr) return st_set(status, kKytServiceMissing, kPos);
  // The data size follows the array dimensions here and the region comes only after the labels,
  // whereas the click takes the region in places three to six. All of these are plain int, so the
  // compiler does not notice a mix-up.
  KYT_SERVICES.gui_zscale(mask_display, xmaxdat, ymaxdat, xnumdat, ynumdat, x_axis, y_axis, data,
                          mask, title, xlabel, ylabel, zlabel, xstrelm, ystrelm, xendelm,
                          yendelm, x_pixel_size, y_pixel_size, bar_click, x_pc, y_pc, status);
}

void kyt_service_draw_banner(std::string_view version, bool gui, int& status) {
  constexpr const char* kPos = "Subroutine KYT_DRAW_BANNER (service) ";
  if (st_bad_entry(status, kPos)) return;
  // With a null entry no banner is drawn, and status is the only sign of it.
  if (KYT_SERVICES.draw_banner == nullptr) return st_set(status, kKytServiceMissing, kPos);
  KYT_SERVICES.draw_banner(version, gui, status);
}

namespace {

// Whether SERVICE is set; otherwise STATUS becomes kKytServiceMissing at
// POSITION.
template <class Service>
bool service_ready(Service* service, const char* position, int& status) {
  // Service is deduced as the function type of the entry, so this one test serves entries of
  // different signatures.
  if (st_bad_entry(status, position)) return false;
  if (service != nullptr) return true;
  // The status is set before false is returned, so a caller that gets false only has to return.
  st_set(status, kKytServiceMissing, position);
  return false;
}

}  // namespace

void kyt_service_mask(bool gui, int xmaxdat, int ymaxdat, int xnumdat, int ynumdat,
                      const float* data, const float* x_axis, const float* y_axis,
                      std::string_view title, std::string_view xlabel, std::string_view ylabel,
                      std::string_view zlabel, float x_pixel_size, float y_pixel_size,
                      int& xstrelm, int& ystrelm, int& xendelm, int& yendelm, std::uint8_t* mask,
                      int& status) {
  if (!service_ready(KYT_SERVICES.mask, "Subroutine KYT_MASK (service) ", status)) return;
  // The four region limits travel by reference and the mask by writable pointer, so the routine
  // can change the caller's own region and mask bytes in place.
  KYT_SERVICES.mask(gui, xmaxdat, ymaxdat, xnumdat, ynumdat, data, x_axis, y_axis, title, xlabel,
                    ylabel, zlabel, x_pixel_size, y_pixel_size, xstrelm, ystrelm, xendelm,
                    yendelm, mask, status);
}

void kyt_service_1dmask(bool gui, int xmaxdat, int ymaxdat, int xnumdat, int ynumdat,
                        const float* data, const float* x_axis, const float* y_axis,
                        std::string_view title, std::string_view xlabel, std::string_view ylabel,
                        std::string_view zlabel, float x_pixel_size, float y_pixel_size,
                        int& xstrelm, int& ystrelm, int& xendelm, int& yendelm,
                        std::uint8_t* mask, int& status) {
  if (!service_ready(KYT_SERVICES.one_d_mask, "Subroutine KYT_1DMASK (service) ", status)) return;
  // This entry has the same type as KYT_SERVICES.mask, so the compiler would accept either one.
  // The entry called must be the one tested above, or the null test guards the wrong pointer.
  KYT_SERVICES.one_d_mask(gui, xmaxdat, ymaxdat, xnumdat, ynumdat, data, x_axis, y_axis, title,
                          xlabel, ylabel, zlabel, x_pixel_size, y_pixel_size, xstrelm, ystrelm,
                          xendelm, yendelm, mask, status);
}

void kyt_service_mask_threshold(bool gui, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                                int xendelm, int yendelm, const float* data, std::uint8_t* mask,
                                int& status) {
  if (!service_ready(KYT_SERVICES.mask_threshold, "Subroutine KYT_MASKTHRESHOLD (service) ",
                     status))
    return;
  // The region goes by value and the data as const, which leaves the mask and status as the only
  // things this call can change for the caller.
  KYT_SERVICES.mask_threshold(gui, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data,
                              mask, status);
}

void kyt_service_mask_stats(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                            int yendelm, const std::uint8_t* mask, int& status) {
  if (!service_ready(KYT_SERVICES.mask_stats, "Subroutine KYT_MASKSTATS (service) ", status))
    return;
  // The mask is const here, unlike in the threshold call.
  KYT_SERVICES.mask_stats(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, mask, status);
}

void kyt_service_mask_colour(int& status) {
  if (!service_ready(KYT_SERVICES.mask_colour, "Subroutine KYT_MASKCOLOUR (service) ", status))
    return;
  KYT_SERVICES.mask_colour(status);
}

void kyt_service_mask_memory(std::string_view xlabel, std::string_view ylabel, int xmaxdat,
                             int ymaxdat, int xnumdat, int ynumdat, const float* x_axis,
                             const float* y_axis, const std::uint8_t* mask, std::string& mtitle,
                             std::string& mxlabel, std::string& mylabel, std::string& mzlabel,
                             DataExtent& memory, float* mx_axis, float* my_axis, float* mdata,
                             int& status) {
  if (!service_ready(KYT_SERVICES.mask_memory, "Subroutine KYT_MASKMEMORY (service) ", status))
    return;
  // The mask is the input; the memory's labels, extent, axes and data are the outputs. The three
  // output pointers are passed on unchecked, and the memory's addresses in KYT_COM_ARRAYS are null
  // when no memory was reserved, so the caller must make sure that it exists.
  KYT_SERVICES.mask_memory(xlabel, ylabel, xmaxdat, ymaxdat, xnumdat, ynumdat, x_axis, y_axis,
                           mask, mtitle, mxlabel, mylabel, mzlabel, memory, mx_axis, my_axis,
                           mdata, status);
}

void kyt_service_options(int xmaxdat, int ymaxdat, int xnumdat, int ynumdat,
                         const float* x_axis, const float* y_axis, const float* data,
                         const float* variances, std::string& title, std::string& xlabel,
                         std::string& ylabel, std::string& zlabel, float x_pixel_size,
                         float y_pixel_size, bool variances_exist, int& xstrelm, int& ystrelm,
                         int& xendelm, int& yendelm, std::string& print_type, int& status) {
  constexpr const char* kPos = "Subroutine KYT_OPTIONS (service) ";
  if (st_bad_entry(status, kPos)) return;
  if (KYT_SERVICES.options == nullptr) return st_set(status, kKytServiceMissing, kPos);
  // Title, labels, region and print_type are references the menu can change, while data and
  // variances are read only. The variances address is null when none were reserved, so
  // variances_exist has to go along with it.
  KYT_SERVICES.options(xmaxdat, ymaxdat, xnumdat, ynumdat, x_axis, y_axis, data, variances, title,
                       xlabel, ylabel, zlabel, x_pixel_size, y_pixel_size, variances_exist,
                       xstrelm, ystrelm, xendelm, yendelm, print_type, status);
}

void kyt_service_print(bool gui, std::string_view print_type, bool mask_display, int xmaxdat,
                       int ymaxdat, const float* x_axis, const float* y_axis, const float* data,
                       const float* variances, const std::uint8_t* mask, std::string_view title,
                       std::string_view xlabel, std::string_view ylabel, std::string_view zlabel,
                       bool variances_exist, int xstrelm, int ystrelm, int xendelm, int yendelm,
                       int& status) {
  constexpr const char* kPos = "Subroutine KYT_PRINT (service) ";
  if (st_bad_entry(status, kPos)) return;
  if (KYT_SERVICES.print == nullptr) return st_set(status, kKytServiceMissing, kPos);
  // Here print_type and the region are inputs only, so values changed through the options call can
  // be handed straight on to this one.
  KYT_SERVICES.print(gui, print_type, mask_display, xmaxdat, ymaxdat, x_axis, y_axis, data,
                     variances, mask, title, xlabel, ylabel, zlabel, variances_exist, xstrelm,
                     ystrelm, xendelm, yendelm, status);
}
