// The core's calls into the graphics system and the file formats.

#include "kyt_subsystem_calls.h"

#include "io.h"
#include "ov.h"

// ------------------------------------------------------------ graphics system
//
// The graphics system's start-up is not yet part of the build: opening the
// graphics reports the window failure so that the program runs with
// graphics off.

void kyt_gs_open_graphics(int& status) {
  if (st_bad_entry(status, "Subroutine GS_OPEN_GRAPHICS ")) return;
  status = kOvBase + kCodeWindowOpen;
}

void kyt_gs_close_graphics(int& status) {
  if (st_bad_entry(status, "Subroutine GS_CLOSE_GRAPHICS ")) return;
}

void kyt_gs_window_format(int& format, int& status) {
  if (st_bad_entry(status, "Subroutine GS_INQ_WINDOWFORMAT ")) return;
  format = 0;
}

void kyt_gs_set_gpp(float, float, float, float, int& status) {
  if (st_bad_entry(status, "Subroutine GS_SET_GPP ")) return;
}

void kyt_gs_record_drawn_page(float, float, float, float, int& status) {
  if (st_bad_entry(status, "Subroutine GS_SET_DDDR ")) return;
}

void kyt_gs_restore_data_window(int& status) {
  if (st_bad_entry(status, "Subroutine GS_INQ_DDDR ")) return;
}

void kyt_gs_update(int& status) {
  if (st_bad_entry(status, "Subroutine GS_UPDATE ")) return;
}

void kyt_gs_set_idr(float, float, float, float, int& status) {
  if (st_bad_entry(status, "Subroutine GS_SET_IDR ")) return;
}

void kyt_gs_apply_display_defaults(const DisplayDefaults&, int& status) {
  if (st_bad_entry(status, "Subroutine KYT_INP_DATASTORE ")) return;
}

// --------------------------------------------------------------- file formats
//
// The keyboard image input and output are not yet part of the build.

bool kyt_fio_available() { return false; }

void kyt_fio_input(std::string&, bool, DataDescriptor&, int& status) {
  if (st_bad_entry(status, "Subroutine FIO_INPUT ")) return;
}

void kyt_fio_output(std::string&, bool, const DataDescriptor&, int& status) {
  if (st_bad_entry(status, "Subroutine FIO_OUTPUT ")) return;
}
