// The table of the higher folders' routines that lower folders call.

#include "kyt_services.h"

#include "io.h"

KytServices KYT_SERVICES;

void kyt_inp_projection(bool mask_data, bool centre_given, float x_centre, float y_centre,
                        int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                        int yendelm, const float xaxis[], const float yaxis[], const float data[],
                        const std::uint8_t mask[], std::string_view title,
                        std::string_view xlabel, std::string_view ylabel,
                        std::string_view zlabel, float x_pixel_size, float y_pixel_size,
                        float x_region[5], float y_region[5], int& status) {
  constexpr const char* kPos = "Subroutine kyt_inp_projection ";
  if (st_bad_entry(status, kPos)) return;
  if (KYT_SERVICES.inp_projection == nullptr) return st_set(status, kKytServiceMissing, kPos);
  KYT_SERVICES.inp_projection(mask_data, centre_given, x_centre, y_centre, xmaxdat, ymaxdat,
                              xstrelm, ystrelm, xendelm, yendelm, xaxis, yaxis, data, mask,
                              title, xlabel, ylabel, zlabel, x_pixel_size, y_pixel_size,
                              x_region, y_region, status);
}
