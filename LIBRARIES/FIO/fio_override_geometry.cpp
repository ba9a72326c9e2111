// The geometry override after every successful image input.
#include "fio_fields.h"
#include "fio_input.h"
#include "io.h"

// Refreshes the saved override settings from the key-value store, then applies those that are
// switched on. Distance and wavelength go back into the store under their working keys, while
// pixel sizes go to the caller through the reference arguments.
FioOverrideState FIO_OVERRIDE_STATE;

void FIO_OVERRIDE_GEOMETRY(float& xpixsize, float& ypixsize, int& status) {
  if (st_bad_entry(status, "Subroutine FIO_OVERRIDE_GEOMETRY V0.1")) return;
  FioOverrideState& s = FIO_OVERRIDE_STATE;
  int ret = 0;
  // The saved fields are passed in directly, so the settings are looked up again on each call and
  // a changed key takes effect at the next image.
  IO_INQ_LKEYVALUE("OVERRIDE_WAVELENGTH", s.override_wavelength, ret, status);
  IO_INQ_RKEYVALUE("DEFAULT_WAVELENGTH", s.wavelength, ret, status);
  IO_INQ_LKEYVALUE("OVERRIDE_DISTANCE", s.override_distance, ret, status);
  IO_INQ_RKEYVALUE("DEFAULT_SAMPLE_DISTANCE", s.distance, ret, status);
  IO_INQ_LKEYVALUE("OVERRIDE_PIXEL_SIZES", s.override_pixel_sizes, ret, status);
  IO_INQ_RKEYVALUE("DEFAULT_X_PIXEL_SIZE", s.x_pixel_size, ret, status);
  IO_INQ_RKEYVALUE("DEFAULT_Y_PIXEL_SIZE", s.y_pixel_size, ret, status);

  if (s.override_distance) IO_SET_RKEYVALUE("SAMPLE_DISTANCE", s.distance, ret, status);
  if (s.override_wavelength) IO_SET_RKEYVALUE("WAVELENGTH", s.wavelength, ret, status);
  if (s.override_pixel_sizes) {
    xpixsize = s.x_pixel_size;
    ypixsize = s.y_pixel_size;
    // The over-ride values are the new data's; the stored geometry keeps
    // its own.
    IO_WRITE("NOTE: Over-riding X-pixel size to " +
                 fio_field_f(static_cast<double>(xpixsize) * 1.0e6, 8, 3) + " Microns",
             status);
    IO_WRITE("      Over-riding Y-pixel size to " +
                 fio_field_f(static_cast<double>(ypixsize) * 1.0e6, 8, 3) + " Microns",
             status);
  }
}
