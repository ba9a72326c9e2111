// The forms of the raw binary input and output in the graphical interface.
#include <string>

#include "fio_binary.h"
#include "io.h"

void FIO_GUI_IN_DATA(int /*xmaxdat*/, int /*ymaxdat*/, int& /*x_size*/, int& /*y_size*/,
                     std::string& /*data_type*/, bool& /*is_signed*/, bool& /*swap*/,
                     int& /*start_byte*/, int& status) {
  constexpr const char* kPos = "Subroutine FIO_GUI_IN_DATA V0.5";
  if (st_bad_entry(status, kPos)) return;
}

void fio_binary_output_form(std::string& /*output_name*/, int& /*record_length*/, bool& /*pad*/,
                            int& /*first_record*/, bool& /*big_endian*/, float& /*lower*/,
                            float& /*upper*/, bool& cancelled, int& status) {
  constexpr const char* kPos = "Subroutine FIO_OUT_BINARY V0.10";
  if (st_bad_entry(status, kPos)) return;
  cancelled = false;
}
