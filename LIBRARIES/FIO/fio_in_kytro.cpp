// Reader of the program's own image file.
#include <vector>

#include "fio_fread.h"
#include "fio_input.h"
#include "fio_kytro.h"
#include "io.h"

namespace {

constexpr std::size_t kTextLength = 80;

void pixel_centres(float* axis, int n) {
  for (int i = 1; i <= n; ++i) axis[i - 1] = static_cast<float>(i) - 0.5f;
}

}  // namespace

void FIO_IN_KYTRO(bool gui, int xmaxdat, int ymaxdat, bool& variances_exist,
                  std::string& file_name, int& retstat, int& xnumdat, int& ynumdat, float* x_axis,
                  float* y_axis, float* data, float* variances, std::string& title,
                  std::string& xlabel, std::string& ylabel, std::string& zlabel, float& xpixsize,
                  float& ypixsize, float& overload_value, int& status) {
  constexpr const char* kPos = "Subroutine FIO_IN_KYTRO V0.10";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kFioBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kFioBase + 2, kPos);
  // Nothing counts as input, and nothing of the caller's changes, until
  // the data array has been read.
  retstat = 1;

  std::string path = file_name;
  if (!gui) {
    IO_INPC(true, "INPUT FILE NAME", 1, {"Name of input file containing data"}, 1,
            {"Unacceptable input"}, 11, file_name, status);
    if (status != kStatusGood) return;
    int trans = 0;
    IO_TRANS_PATH(file_name, trans, path, status);
    if (status != kStatusGood) return;
    if (trans != 0) {
      retstat = trans;
      return;
    }
  } else {
    path = io_trim(file_name);
  }

  IoDirectFile unit;
  // A file that does not open, or holds no items at all, is no image of
  // this format: the input names it with the reason (fio_image_not_read),
  // without a line for every item it lacks.
  if (SLEN(path) == 0 || !unit.open(path, IoDirectFile::Access::kRead) ||
      !fio_fread_holds_items(unit)) {
    retstat = 1;
    return;
  }
  // A damaged item is named before anything is read: an item whose records
  // run past the end of the file would hide the items after it (an axis,
  // the variances), which would then pass for absent.
  if (const std::string damage = fio_fread_damage(unit); !damage.empty()) {
    fio_image_refused(path, damage, status);
    return;
  }

  // Byte order of the arrays; a file that does not say is in this
  // machine's order.
  int ret = 0;
  std::string endian;
  FIO_FREAD_STRING(unit, "$BIG_ENDIAN", 20, ret, endian, status);
  const bool machine_big = IO_BIG_ENDIAN(status);
  const bool file_big = (ret == 0 || ret == -1) ? io_trim(endian) == "TRUE" : machine_big;
  const bool swap = file_big != machine_big;

  // The descriptor is read into copies, handed over with the data.
  // Pixel sizes the file does not carry stay the caller's.
  FioDescriptor read{title, xlabel, ylabel, zlabel, xpixsize, ypixsize};
  FIO_FREAD_STRING(unit, "title", kTextLength, ret, read.title, status);
  FIO_FREAD_STRING(unit, "x_axis_label", kTextLength, ret, read.xlabel, status);
  FIO_FREAD_STRING(unit, "y_axis_label", kTextLength, ret, read.ylabel, status);
  FIO_FREAD_STRING(unit, "z_axis_label", kTextLength, ret, read.zlabel, status);
  FIO_FREAD_REAL(unit, "x_pixel_size", ret, read.xpixsize, status);
  if (ret != 0) read.xpixsize = xpixsize;
  FIO_FREAD_REAL(unit, "y_pixel_size", ret, read.ypixsize, status);
  if (ret != 0) read.ypixsize = ypixsize;

  std::string overload;
  float new_overload = overload_value;
  FIO_FREAD_STRING(unit, "overload_value", 20, ret, overload, status);
  if (ret == 0 || ret == -1) {
    bool converted = false;
    float value = overload_value;
    IO_TOKTR(io_trim(overload), converted, value, status);
    if (converted) new_overload = value;
  } else {
    new_overload = 65532.5f;
  }

  // The array reader stores nothing from an item it finds damaged, so a
  // failure leaves the caller's data as they were.
  int nx = 0, ny = 0;
  FIO_FREAD_RARRAY(unit, swap, "data_array", xmaxdat, ymaxdat, ret, nx, ny, data, status);
  if (status != kStatusGood) return;
  if (ret == -1) {
    IO_WRITE("WARNING: Not all of the data could be input", status);
  } else if (ret != 0) {
    // Named here with what is wrong, in one line: the input names it no
    // more.
    fio_image_refused(path,
                      ret == 1   ? "it holds no data array"
                      : ret == 2 ? "its data array is not an array item"
                                 : "its data array is damaged: it needs more records than its "
                                   "item or the file holds",
                      status);
    return;
  }
  if (nx < 1 || ny < 1) {
    // Named here with what is wrong, once: the input names it no more.
    fio_image_refused(path,
                     "it holds no data: its data array is " + std::to_string(nx) + " * " +
                         std::to_string(ny) + " pixels",
                     status);
    return;
  }
  read.hand_over(title, xlabel, ylabel, zlabel, xpixsize, ypixsize);
  overload_value = new_overload;
  retstat = 0;
  xnumdat = nx;
  ynumdat = ny;

  // The axes belong to the data read: an axis that is absent, cut to the
  // arrays or shorter than the data gives way to the pixel centres (a
  // damaged one refused the file above).
  int an = 0, am = 0;
  FIO_FREAD_RARRAY(unit, swap, "x_axis", xmaxdat, 1, ret, an, am, x_axis, status);
  if (ret != 0 || an < xnumdat) pixel_centres(x_axis, xnumdat);
  FIO_FREAD_RARRAY(unit, swap, "y_axis", ymaxdat, 1, ret, an, am, y_axis, status);
  if (ret != 0 || an < ynumdat) pixel_centres(y_axis, ynumdat);

  if (variances_exist) {
    int vx = 0, vy = 0;
    if (variances == nullptr) {
      variances_exist = false;
    } else {
      FIO_FREAD_RARRAY(unit, swap, "variances_array", xmaxdat, ymaxdat, ret, vx, vy, variances,
                       status);
      // Variances of another size would leave stale values beside the data:
      // the data are read without them, and the line says so (a missing
      // item was named by the item reader).
      if ((ret != 0 && ret != -1) || vx != xnumdat || vy != ynumdat) {
        variances_exist = false;
        if (ret == 0 || ret == -1)
          IO_WRITE("INFO: The file " + path + ": its variances are " + std::to_string(vx) +
                       " x " + std::to_string(vy) + ", the data " + std::to_string(xnumdat) +
                       " x " + std::to_string(ynumdat) + ": read without variances",
                   status);
      }
    }
  }
  unit.close();
}
