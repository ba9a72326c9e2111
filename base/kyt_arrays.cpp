// The program arrays: reservation, release, default axes and the exchange of
// the current data with the memory.

#include "kyt_arrays.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string_view>
#include <utility>

#include "gs.h"
#include "io.h"
#include "ma.h"
#include "io_data_files.h"

// Holds the program's data, axes, variances, mask and work space in blocks reserved for a fixed
// largest size, and swaps current data with the memory by exchanging pointers. The mask is not
// part of that swap; instead the size of the data it was made over is recorded with it. Drawing,
// applying and editing compare that size with the data in hand, so a mask of other data is left
// out, or set aside during an edit and put back if the edit changes nothing.
KytComArrays KYT_COM_ARRAYS;

namespace {

// Reserves BYTES bytes into ADDRESS (typed), through IO_MALLOC.
template <typename T>
void reserve(std::size_t bytes, T*& address, int& status) {
  void* block = nullptr;
  IO_MALLOC(bytes, block, status);
  // The pointer is set only on success, so a failed reservation leaves it as it was.
  if (status == kStatusGood) address = static_cast<T*>(block);
}

// Releases ADDRESS through IO_FREE and sets it null.
template <typename T>
void release(T*& address, int& status) {
  // A null pointer is skipped, so releasing twice does no harm, and the pointer is cleared
  // whatever status IO_FREE returns.
  if (address == nullptr) return;
  void* block = address;
  IO_FREE(block, status);
  address = nullptr;
}

}  // namespace

void KYT_SHAREDARRAYSC() {
  *IO_CONSOLE.out << "ERROR: Shared memory is not presently available under Windows" << std::endl;
  // Ends the program, so callers that ask for shared memory do not continue past this call.
  std::exit(kExitNotStarted);
}

void KYT_ARRAYS(int max_vec_values, int max_vectors, bool memory_exists, bool variances_exist,
                bool shared, int shared_id, bool& mask_exists, int& status) {
  constexpr const char* kPos = "Subroutine KYT_ARRAYS V0.3 ";
  if (st_bad_entry(status, kPos)) return;
  KytComArrays& a = KYT_COM_ARRAYS;
  if (a.XMAXDAT < 1) return st_set(status, kKytBase + 1, kPos);
  if (a.YMAXDAT < 1) return st_set(status, kKytBase + 2, kPos);
  mask_exists = true;
  if (shared) {
    char id[16];
    std::snprintf(id, sizeof id, "%10d", shared_id);
    IO_WRITE(std::string("NOTE: Memory ID = ") + id, status);
    KYT_SHAREDARRAYSC();
  }
  // The sizes are widened before multiplying: 40000 by 40000 elements need 6.4e9 bytes, which
  // overflows an int.
  const std::size_t nx = static_cast<std::size_t>(a.XMAXDAT);
  const std::size_t ny = static_cast<std::size_t>(a.YMAXDAT);
  const std::size_t image = 4 * nx * ny;
  reserve(image, a.DATA, status);
  reserve(4 * nx, a.XAXIS, status);
  reserve(4 * ny, a.YAXIS, status);
  reserve(nx * ny, a.MASK, status);
  if (memory_exists) {
    reserve(image, a.MDATA, status);
    reserve(4 * nx, a.MXAXIS, status);
    reserve(4 * ny, a.MYAXIS, status);
  }
  if (variances_exist) {
    reserve(image, a.VARIANCES, status);
    if (memory_exists) reserve(image, a.MVARIANCES, status);
  }
  // The mask block may be missing after a failure, so it must not be filled. Blocks already
  // reserved keep their pointers, and KYT_FREEARRAYS can release them.
  if (status != kStatusGood) return;
  MA_L1VALUE(a.XMAXDAT, a.YMAXDAT, 1, 1, a.XMAXDAT, a.YMAXDAT, false, a.MASK, status);
  // Zero sizes mean that the mask has not been made over any data yet, which kyt_mask_fits accepts
  // for every size.
  a.MASK_XNUMDAT = a.MASK_YNUMDAT = 0;
  reserve(4 * static_cast<std::size_t>(max_vec_values) * static_cast<std::size_t>(max_vectors),
          a.WORK, status);
}

void KYT_FREEARRAYS(bool memory_exists, bool variances_exist, bool mask_exists, bool shared,
                    int /*shared_id*/, int& status) {
  constexpr const char* kPos = "Subroutine KYT_FREEARRAYS V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  KytComArrays& a = KYT_COM_ARRAYS;
  if (shared) KYT_SHAREDARRAYSC();
  release(a.DATA, status);
  release(a.XAXIS, status);
  release(a.YAXIS, status);
  if (memory_exists) {
    release(a.MDATA, status);
    release(a.MXAXIS, status);
    release(a.MYAXIS, status);
  }
  // The variance blocks go whenever they are reserved: an input whose file
  // held no variances turns the flag off and leaves them reserved.
  static_cast<void>(variances_exist);
  release(a.VARIANCES, status);
  release(a.MVARIANCES, status);
  if (mask_exists) release(a.MASK, status);
  release(a.WORK, status);
}

bool kyt_mask_fits(int xnumdat, int ynumdat) {
  const KytComArrays& a = KYT_COM_ARRAYS;
  if (a.MASK_XNUMDAT < 1 || a.MASK_YNUMDAT < 1) return true;
  return a.MASK_XNUMDAT == xnumdat && a.MASK_YNUMDAT == ynumdat;
}

// The size test applies only to the program's own mask over its own current data. For other arrays
// the recorded size says nothing, and the caller's choice stands.
bool kyt_mask_drawn(bool mask_data, const float* data, const std::uint8_t* mask) {
  const KytComArrays& a = KYT_COM_ARRAYS;
  if (!mask_data || mask == nullptr || mask != a.MASK || data != a.DATA) return mask_data;
  return kyt_mask_fits(a.current.XNUMDAT, a.current.YNUMDAT);
}

KytAppliedMask::KytAppliedMask(const std::uint8_t* mask, int xmaxdat, int ymaxdat,
                               int& status)
    : mask_(mask) {
  const KytComArrays& a = KYT_COM_ARRAYS;
  if (status != kStatusGood || mask == nullptr || mask != a.MASK || xmaxdat < 1 || ymaxdat < 1 ||
      kyt_mask_fits(a.current.XNUMDAT, a.current.YNUMDAT))
    return;
  // An all-clear mask of the full array size replaces the real one, so callers index it the same
  // way and KYT_COM_ARRAYS.MASK stays untouched. This object owns it, so the pointer must not
  // outlive the object.
  clear_.assign(static_cast<std::size_t>(xmaxdat) * static_cast<std::size_t>(ymaxdat), 0);
  mask_ = clear_.data();
  gs_note_line("INFO: No mask applied: the mask was made over " + std::to_string(a.MASK_XNUMDAT) +
                   " by " + std::to_string(a.MASK_YNUMDAT) + " data, these are " +
                   std::to_string(a.current.XNUMDAT) + " by " + std::to_string(a.current.YNUMDAT),
               status);
}

// Follows a mask only if it is the program's own; for another array the pointer is null and the
// record does nothing. XNUMDAT and YNUMDAT are the size of the data being masked.
KytMaskChangeRecord::KytMaskChangeRecord(const std::uint8_t* mask, int xmaxdat, int ymaxdat,
                                         int xnumdat, int ynumdat)
    : mask_(mask != nullptr && mask == KYT_COM_ARRAYS.MASK ? mask : nullptr),
      bytes_(xmaxdat > 0 && ymaxdat > 0
                 ? static_cast<std::size_t>(xmaxdat) * static_cast<std::size_t>(ymaxdat)
                 : 0),
      xnumdat_(xnumdat),
      ynumdat_(ynumdat),
      before_(0) {
  KytComArrays& a = KYT_COM_ARRAYS;
  if (mask_ != nullptr && bytes_ > 0 && !kyt_mask_fits(xnumdat, ynumdat)) {
    // The mask of the other data waits here; the menu starts clear.
    aside_.assign(mask_, mask_ + bytes_);
    aside_xnumdat_ = a.MASK_XNUMDAT;
    aside_ynumdat_ = a.MASK_YNUMDAT;
    std::fill_n(a.MASK, bytes_, std::uint8_t{0});
  }
  // Taken after the clearing, so that setting the old mask aside does not itself count as a
  // change.
  before_ = print();
}

KytMaskChangeRecord::~KytMaskChangeRecord() {
  // An edit made since the last check must be noticed first, or the old mask would be copied over
  // it.
  note();
  KytComArrays& a = KYT_COM_ARRAYS;
  if (changed_ || aside_.empty() || mask_ == nullptr || mask_ != a.MASK) return;
  std::copy(aside_.begin(), aside_.end(), a.MASK);
}

// Detects an edit by comparing fingerprints and then records the new data size with the mask. It
// may be called repeatedly: the size is refreshed each time, but the warning below is considered
// only at the first change.
void KytMaskChangeRecord::note() const {
  // The arrays may have been given back meanwhile.
  if (mask_ == nullptr || mask_ != KYT_COM_ARRAYS.MASK || (!replaced_ && print() == before_))
    return;
  KYT_COM_ARRAYS.MASK_XNUMDAT = xnumdat_;
  KYT_COM_ARRAYS.MASK_YNUMDAT = ynumdat_;
  if (changed_) return;
  changed_ = true;
  // Only the lowest bit marks an element here. If the mask set aside had none marked, nothing of
  // use is lost and no warning is due.
  if (std::none_of(aside_.begin(), aside_.end(), [](std::uint8_t b) { return (b & 1) != 0; }))
    return;
  // A status of its own lets the warning go out without touching a caller's status.
  int status = kStatusGood;
  // A mask read from a file is the file's, over the data size it set.
  IO_WRITE("WARNING: The mask of the " + std::to_string(aside_xnumdat_) + " by " +
               std::to_string(aside_ynumdat_) + " data is replaced by " +
               (replaced_ ? "the file's mask of " : "a mask of these ") +
               std::to_string(xnumdat_) + " by " + std::to_string(ynumdat_) +
               (replaced_ ? " data" : ""),
           status);
}

// Checks for edits first, because the first one gives the mask the size of these data and so makes
// it fit.
bool KytMaskChangeRecord::shown() const {
  note();
  return mask_ == nullptr || kyt_mask_fits(xnumdat_, ynumdat_);
}

void KytMaskChangeRecord::replaced(int xnumdat, int ynumdat) {
  xnumdat_ = xnumdat;
  ynumdat_ = ynumdat;
  // Forces the change, since a file's mask with the same bytes as before would leave the
  // fingerprint equal.
  replaced_ = true;
  note();
}

// Covers the whole reserved array rather than just the region in use, and equal values are taken
// to mean an unchanged mask.
std::size_t KytMaskChangeRecord::print() const {
  if (mask_ == nullptr) return 0;
  return std::hash<std::string_view>{}(
      std::string_view(reinterpret_cast<const char*>(mask_), bytes_));
}

void KYT_AXES(int maxdat, int num, float start, float step, float* axis, int& status) {
  constexpr const char* kPos = "Subroutine KYT_AXES V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (maxdat < 1) return st_set(status, kKytBase + 1, kPos);
  // Each value is worked out from START in double precision, so rounding errors do not add up
  // along the axis. START 0.5 and STEP 1 give 0.5, 1.5, 2.5. AXIS must have room for NUM values.
  for (int i = 1; i <= num; ++i)
    axis[i - 1] = static_cast<float>(static_cast<double>(start) +
                                     static_cast<double>(i - 1) * static_cast<double>(step));
}

void KYT_EXCHANGE(int xmaxdat, int ymaxdat, DataDescriptor& current, DataDescriptor& memory,
                  int& status) {
  constexpr const char* kPos = "Subroutine KYT_EXCHANGE V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kKytBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kKytBase + 2, kPos);
  KytComArrays& a = KYT_COM_ARRAYS;
  // Must be taken before the swap, while MDATA and the memory's extent still describe the same
  // data.
  const std::uint64_t memory_before = io_data_fingerprint(
      a.MDATA, xmaxdat, memory.extent.XNUMDAT, memory.extent.YNUMDAT);
  // Only the pointers change places, so a pointer to DATA taken earlier refers to the memory's
  // data afterwards.
  std::swap(a.DATA, a.MDATA);
  std::swap(a.XAXIS, a.MXAXIS);
  std::swap(a.YAXIS, a.MYAXIS);
  std::swap(a.VARIANCES, a.MVARIANCES);
  std::swap(current.extent, memory.extent);
  std::swap(current.TITLE, memory.TITLE);
  std::swap(current.XLABEL, memory.XLABEL);
  std::swap(current.YLABEL, memory.YLABEL);
  std::swap(current.ZLABEL, memory.ZLABEL);
  std::swap(current.X_PIXEL_SIZE, memory.X_PIXEL_SIZE);
  std::swap(current.Y_PIXEL_SIZE, memory.Y_PIXEL_SIZE);
  std::swap(current.DEFINED, memory.DEFINED);
  // The files the data were read from go with them (data the memory held
  // that were worked out from the current data come from its files).
  io_exchange_data_files(memory_before, io_data_fingerprint(a.MDATA, xmaxdat, memory.extent.XNUMDAT,
                                                            memory.extent.YNUMDAT));
}

// Returns true and sets the status if the region is unusable; a good region leaves the status
// alone. Elements count from 1 with both ends included, so columns 1 to 101 of 100 give code 5.
// The first failing test decides the code.
bool kyt_bad_region(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                    int& status, std::string_view position) {
  int code = 0;
  if (xmaxdat < 1) {
    code = 1;
  } else if (ymaxdat < 1) {
    code = 2;
  } else if (xstrelm < 1 || xendelm > xmaxdat || xendelm < xstrelm) {
    code = 5;
  } else if (ystrelm < 1 || yendelm > ymaxdat || yendelm < ystrelm) {
    code = 6;
  }
  if (code == 0) return false;
  st_set(status, kKytBase + code, position);
  return true;
}
