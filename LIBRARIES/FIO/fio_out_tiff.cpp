// The TIFF writer and its directory entry writers.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "fio_byteorder.h"
#include "fio_output.h"
#include "fio_replace.h"
#include "fio_tiff.h"
#include "gs.h"
#include "io.h"
#include "io_unstored_values.h"
#include "ma.h"

FioTiffOutState FIO_TIFF_OUT_STATE;

namespace {

constexpr int kRecord = 512;

// The window's warning box of one line.
void warn_box(const char* line, int& status) {
  const std::string lines[] = {line};
  GS_FWARNING(1, 1, lines, status);
}

void put16(std::uint8_t* p, std::uint32_t v, bool big) {
  fio_store_u16(p, static_cast<std::uint16_t>(v), big);
}

void entry_head(bool big, std::uint8_t* p, int tag, int type, std::uint32_t count) {
  put16(p, static_cast<std::uint32_t>(tag), big);
  put16(p + 2, static_cast<std::uint32_t>(type), big);
  fio_store_u32(p + 4, count, big);
}

// The nearest whole number (halves away from zero) to (V - LO) * TOP /
// RANGE, held to 0..TOP; NaN gives 0.  Found without a library call, in the
// form exact_row repeats two values at a time: below TOP (at most 65535)
// the quotient's fraction is exact.
inline std::uint32_t scaled(float v, double lo, double top, double range) {
  const double q = (static_cast<double>(v) - lo) * top / range;
  const double held = q >= 0.5 ? (q < top ? q : top) : 0.0;
  const auto t = static_cast<std::int32_t>(held);
  return static_cast<std::uint32_t>(t + (held - t >= 0.5 ? 1 : 0));
}

template <typename Out>
void store_value(std::uint8_t* out, std::uint32_t i, std::uint32_t value) {
  const auto v = static_cast<Out>(value);
  std::memcpy(out + sizeof(Out) * i, &v, sizeof v);
}

// Lanes of the row loops.
using Reals2 = float __attribute__((vector_size(8)));
using Reals4 = float __attribute__((vector_size(16)));
using Doubles = double __attribute__((vector_size(16)));
using Ints2 = std::int32_t __attribute__((vector_size(8)));
using Ints4 = std::int32_t __attribute__((vector_size(16)));

// The 32-bit lanes A and B (each value 0..TOP) stored as eight OUT values
// at P.
template <typename Out>
inline void store_eight(std::uint8_t* p, Ints4 a, Ints4 b) {
#if defined(__SSE2__)
  const auto ia = reinterpret_cast<__m128i>(a), ib = reinterpret_cast<__m128i>(b);
  if constexpr (sizeof(Out) == 2) {
    // Signed saturation moved by 32768 keeps 0..65535 whole.
    const __m128i shift32 = _mm_set1_epi32(32768);
    const __m128i w = _mm_packs_epi32(_mm_sub_epi32(ia, shift32), _mm_sub_epi32(ib, shift32));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_xor_si128(w, _mm_set1_epi16(-32768)));
  } else {
    const __m128i w = _mm_packs_epi32(ia, ib);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(w, w));
  }
#else
  using Words4 = std::uint16_t __attribute__((vector_size(8)));
  using Bytes4 = std::uint8_t __attribute__((vector_size(4)));
  using Lanes = std::conditional_t<sizeof(Out) == 2, Words4, Bytes4>;
  const Lanes la = __builtin_convertvector(a, Lanes), lb = __builtin_convertvector(b, Lanes);
  std::memcpy(p, &la, sizeof la);
  std::memcpy(p + sizeof la, &lb, sizeof lb);
#endif
}

// SCALED for N reals from IN into OUT as 8- or 16-bit values (OUT's type)
// in the machine's order, two at a time, each with its division.
template <typename Out>
void exact_row(const float* in, std::uint32_t n, double lo, double top, double range,
               std::uint8_t* out) {
  const Doubles zero{}, half = zero + 0.5, one = zero + 1.0, high = zero + top;
  std::uint32_t i = 0;
  for (; i + 2 <= n; i += 2) {
    Reals2 v;
    std::memcpy(&v, in + i, sizeof v);
    const Doubles q = (__builtin_convertvector(v, Doubles) - lo) * top / range;
    const Doubles held = q >= half ? (q < high ? q : high) : zero;
    const Doubles whole = __builtin_convertvector(__builtin_convertvector(held, Ints2), Doubles);
    const Ints2 r = __builtin_convertvector(whole + (held - whole >= half ? one : zero), Ints2);
    store_value<Out>(out, i, static_cast<std::uint32_t>(r[0]));
    store_value<Out>(out, i + 1, static_cast<std::uint32_t>(r[1]));
  }
  for (; i < n; ++i) store_value<Out>(out, i, scaled(in[i], lo, top, range));
}

// SCALED when LO is 0 and RANGE is TOP: the quotient is then V itself (V x
// TOP is exact in double precision, and so is its division by TOP), and the
// holding and rounding are done in single precision, eight at a time: the
// held value plus a half is exact from 1 up (TOP is below 2^23) except
// within a half below a power of two, where it rounds to at most that
// power plus a half; it lies in 1..1.5 from a half to 1, and is a half for
// 0; so its whole part is the held value rounded half up.
template <typename Out>
void identity_row(const float* in, std::uint32_t n, double top, std::uint8_t* out) {
  const Reals4 zero{}, half = zero + 0.5f, high = zero + static_cast<float>(top);
  const auto round = [&](Reals4 v) {
    const Reals4 held = v >= half ? (v < high ? v : high) : zero;
    return __builtin_convertvector(held + half, Ints4);
  };
  std::uint32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    Reals4 a, b;
    std::memcpy(&a, in + i, sizeof a);
    std::memcpy(&b, in + i + 4, sizeof b);
    store_eight<Out>(out + sizeof(Out) * i, round(a), round(b));
  }
  for (; i < n; ++i) store_value<Out>(out, i, scaled(in[i], 0.0, top, top));
}

#if defined(__SSE2__)
// SCALED with the division replaced by a multiplication by TOP / RANGE,
// which moves the quotient by at most 4 units in its last place (below
// 2^-35 under 65536), and the rounding done by an addition.  Where that
// rounding, or the quotient's small error, could decide otherwise than
// SCALED (a quotient within 2^-30 of a half, or any half way or more from
// the whole number found, as a rounding mode other than the nearest would
// give), the block of pixels is done again by exact_row.
template <typename Out>
[[gnu::noinline]] void fast_row(const float* in, std::uint32_t n, double lo, double top,
                                double range, std::uint8_t* out) {
  constexpr std::uint32_t kBlock = 256;
  const __m128d low = _mm_set1_pd(lo), step = _mm_set1_pd(top / range);
  const __m128d zero = _mm_setzero_pd(), high = _mm_set1_pd(top);
  const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(INT64_MAX));
  const __m128d edge = _mm_set1_pd(0.5 - 0x1p-30), shift52 = _mm_set1_pd(6755399441055744.0);
  // The quotients of V plus 1.5 x 2^52, which rounds them to whole numbers
  // held in the sums' low 32 bits, and in FAR their distances from those.
  const auto round = [&](__m128d v, __m128d& far) {
    __m128d q = _mm_mul_pd(_mm_sub_pd(v, low), step);
    q = _mm_min_pd(_mm_max_pd(q, zero), high);  // NaN is 0
    const __m128d sum = _mm_add_pd(q, shift52);
    far = _mm_and_pd(_mm_sub_pd(q, _mm_sub_pd(sum, shift52)), magnitude);
    return _mm_castpd_ps(sum);
  };
  // The low 32 bits of the four sums in A and B.
  const auto low_words = [](__m128 a, __m128 b) {
    return reinterpret_cast<Ints4>(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
  };
  std::uint32_t i = 0;
  for (; i + kBlock <= n; i += kBlock) {
    __m128d farthest = zero;
    for (std::uint32_t k = i; k < i + kBlock; k += 8) {
      const __m128 a = _mm_loadu_ps(in + k), b = _mm_loadu_ps(in + k + 4);
      __m128d f0, f1, f2, f3;
      const __m128 r0 = round(_mm_cvtps_pd(a), f0);
      const __m128 r1 = round(_mm_cvtps_pd(_mm_movehl_ps(a, a)), f1);
      const __m128 r2 = round(_mm_cvtps_pd(b), f2);
      const __m128 r3 = round(_mm_cvtps_pd(_mm_movehl_ps(b, b)), f3);
      farthest = _mm_max_pd(farthest, _mm_max_pd(_mm_max_pd(f0, f1), _mm_max_pd(f2, f3)));
      store_eight<Out>(out + sizeof(Out) * k, low_words(r0, r1), low_words(r2, r3));
    }
    if (_mm_movemask_pd(_mm_cmpgt_pd(farthest, edge)) != 0)
      exact_row<Out>(in + i, kBlock, lo, top, range, out + sizeof(Out) * i);
  }
  exact_row<Out>(in + i, n - i, lo, top, range, out + sizeof(Out) * i);
}
#else
template <typename Out>
void fast_row(const float* in, std::uint32_t n, double lo, double top, double range,
              std::uint8_t* out) {
  exact_row<Out>(in, n, lo, top, range, out);
}
#endif

// SCALED for a row, by the quickest form that gives the same values.
template <typename Out>
void scale_row(const float* in, std::uint32_t n, double lo, double top, double range,
               std::uint8_t* out) {
  if (lo == 0.0 && range == top) {
    identity_row<Out>(in, n, top, out);
  } else {
    fast_row<Out>(in, n, lo, top, range, out);
  }
}

// What SCALED does to the N values from IN, counted into UNSTORED (whose
// map is the shift by -LO and the scale STEP, TOP / RANGE; FLAT: every
// number is 0).  With no map (UNMAPPED) the quotient is the value itself.
// Otherwise it is first found by a multiplication by STEP, within 2^-35 of
// the division's below 2^16: a quotient whose whole number lies in the
// range (the range's ends are halves) and whose fraction lies more than
// 2^-30 from 0, a half and 1 is then rounded as the division's would be,
// and counted at once (as is an exact one); any other is found by the
// division.
void count_row(const float* in, std::uint32_t n, double lo, double top, double range,
               double step, bool unmapped, bool flat, IoUnstoredValues& unstored) {
  if (flat) {
    for (std::uint32_t i = 0; i < n; ++i) {
      const double v = in[i];
      unstored.put(v, v == v ? 0.0 : v);
    }
    return;
  }
  constexpr double kEdge = 0x1p-30;
  for (std::uint32_t i = 0; i < n; ++i) {
    const double v = in[i], shifted = v - lo;
    const double q = unmapped ? v : shifted * step;
    if (q > -0.5 && q < top + 0.5) {  // not NaN
      const double below = static_cast<double>(static_cast<std::int32_t>(q + 1.0)) - 1.0;
      const double fraction = q - below, off_half = std::fabs(fraction - 0.5);
      if (unmapped || shifted == 0.0 || (off_half > kEdge && off_half < 0.5 - kEdge)) {
        unstored.put_within(v, below + (fraction >= 0.5 ? 1.0 : 0.0), fraction != 0.0);
        continue;
      }
    }
    unstored.put(v, unmapped ? v : (v - lo) * top / range);
  }
}

}  // namespace

void FIO_OUT_TIFFSHORT(bool big_endian, int max_bytes, int position, int tag, int value,
                       std::uint8_t* buffer, int& status) {
  constexpr const char* kPos = "Subroutine FIO_OUT_TIFFSHORT V0.2";
  if (st_bad_entry(status, kPos)) return;
  (void)max_bytes;
  std::uint8_t* p = buffer + position - 1;
  entry_head(big_endian, p, tag, 3, 1);
  put16(p + 8, static_cast<std::uint32_t>(value), big_endian);
  put16(p + 10, 0, big_endian);
}

void FIO_OUT_TIFFLONG(bool big_endian, int max_bytes, int position, int tag,
                      std::uint32_t value, std::uint8_t* buffer, int& status) {
  constexpr const char* kPos = "Subroutine FIO_OUT_TIFFLONG V0.2";
  if (st_bad_entry(status, kPos)) return;
  (void)max_bytes;
  std::uint8_t* p = buffer + position - 1;
  entry_head(big_endian, p, tag, 4, 1);
  fio_store_u32(p + 8, value, big_endian);
}

void FIO_OUT_TIFFRAT(bool big_endian, int max_bytes, int position, int tag,
                     std::uint32_t numerator, std::uint32_t denominator, int data_position,
                     std::uint8_t* buffer, int& status) {
  constexpr const char* kPos = "Subroutine FIO_OUT_TIFFRAT V0.3";
  if (st_bad_entry(status, kPos)) return;
  (void)max_bytes;
  std::uint8_t* p = buffer + position - 1;
  entry_head(big_endian, p, tag, 5, 1);
  fio_store_u32(p + 8, static_cast<std::uint32_t>(data_position - 1), big_endian);
  fio_store_u32(buffer + data_position - 1, numerator, big_endian);
  fio_store_u32(buffer + data_position + 3, denominator, big_endian);
}

void FIO_OUT_TIFFCHAR(bool big_endian, int max_bytes, int position, int tag,
                      std::string_view string, int data_position, std::uint8_t* buffer,
                      int& status) {
  constexpr const char* kPos = "Subroutine FIO_OUT_TIFFCHAR V0.2";
  if (st_bad_entry(status, kPos)) return;
  const std::size_t length = static_cast<std::size_t>(SLEN(string));
  // The text stays inside the caller's buffer.
  const std::size_t room = static_cast<std::size_t>(std::max(0, max_bytes - data_position));
  const std::size_t l = std::min(length, room);
  std::uint8_t* p = buffer + position - 1;
  entry_head(big_endian, p, tag, 2, static_cast<std::uint32_t>(l + 1));
  fio_store_u32(p + 8, static_cast<std::uint32_t>(data_position - 1), big_endian);
  std::copy_n(string.data(), l, buffer + data_position - 1);
  buffer[data_position - 1 + l] = 0;
}

std::uint32_t fio_tiff_scale(float v, float lo, float hi, int bits) {
  if (!(hi != lo)) return 0;
  return scaled(v, lo, bits == 8 ? 255.0 : 65535.0, static_cast<double>(hi) - lo);
}

void FIO_OUT_TIFF(bool gui, std::string_view file_name, int xmaxdat, int ymaxdat, int xstrelm,
                  int ystrelm, int xendelm, int yendelm, const float* data,
                  std::string_view title, std::string_view xlabel, std::string_view ylabel,
                  std::string_view zlabel, float xpixsize, float ypixsize, int& bits,
                  int& status) {
  constexpr const char* kPos = "Subroutine FIO_OUT_TIFF V0.11";
  (void)xlabel;
  (void)ylabel;
  (void)zlabel;
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kFioBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kFioBase + 2, kPos);
  if (bits != 8 && bits != 16) return st_set(status, kFioBase + 17, kPos);
  if (xstrelm < 1 || xendelm < xstrelm || xendelm > xmaxdat)
    return st_set(status, kFioBase + 5, kPos);
  if (ystrelm < 1 || yendelm < ystrelm || yendelm > ymaxdat)
    return st_set(status, kFioBase + 6, kPos);
  FioTiffOutState& state = FIO_TIFF_OUT_STATE;
  // A name refused is not offered next time: the one before it is.
  const IoOfferedName offered(state.output_name);

  // The graphical path proposes the data file's base name with ".tif" and
  // asks whether to use it; NO opens the file selection.  A file is only
  // replaced under a name the user accepted or chose, or one chosen
  // beforehand, which is written as it stands.
  const bool beforehand =
      gui && fio_propose_output_name(file_name, ".tif", "data.tif", state.output_name, status);
  if (gui && !beforehand) {
    const std::string lines[] = {state.output_name,
                                 "is the default file for output in TIFF format.",
                                 "If this file is appropriate enter \"YES\". If you want ",
                                 "to use a different file, enter \"NO\"."};
    const std::string help[] = {"Enter \"YES\" or \"NO\""};
    GS_INPL(true, 0, 1, true, io_cut("USE:  " + state.output_name, 80), 4, lines, 1, help,
            state.use_proposed, status);
    if (status != kStatusGood) return;
    if (!state.use_proposed) {
      const std::string prompt[] = {"SELECT OUTPUT FILE FOR", "TIFF FORMAT"};
      const std::string info[] = {"Use the file selection tool to select a directory",
                                  "and an output file to contain the data, storage in",
                                  "TIFF format. Normally such a file ends",
                                  "with the extension \".tif\" or \".tiff\"."};
      int selected = 0;
      std::string chosen = state.output_name;
      GS_FILESELECTION(2, 2, prompt, 4, 4, info, 3, false, selected, chosen, status);
      // CANCEL in the file panel ends the output: nothing is written.
      if (status != kStatusGood || selected != 0) return;
      state.output_name = chosen;
    }
  } else if (!gui) {
    IO_INPC(true, "NAME OF TIFF OUTPUT FILE", 1,
            {"Name of file to contain image data in TIFF format"}, 1, {"Unacceptable input"}, 11,
            state.output_name, status);
    const std::vector<std::string> items = {"1 BYTE UNSIGNED INTEGERS",
                                            "2 BYTE UNSIGNED INTEGERS"};
    const std::vector<std::string> help = {
        "Enter data type to output for the pixel data. At present the following",
        "options are available:",
        " ",
        "   1 BYTE UNSIGNED INTEGERS: 8 bits per pixel \"grey-scale\", suitable",
        "       for \"xv\" and many other \"image\" display programs.",
        " ",
        "   2 BYTE UNSIGNED INTEGERS: 16 bits per pixel \"grey-scale\", suitable",
        "       for more \"scientific\" use, not suitable for \"xv\"."};
    std::string choice = bits == 8 ? items[0] : items[1];
    for (;;) {
      IO_MENU(true, "DATA TYPE FOR PIXEL VALUES", 8, help, 1,
              {"ENTER ONE OF AVAILABLE CHOICES"}, 2, 2, items, choice, status);
      if (status != kStatusGood || choice != "null") break;
      choice = items[0];
    }
    if (status != kStatusGood) return;
    bits = IO_UPPER(choice) == items[0] ? 8 : 16;
  }
  if (status != kStatusGood) return;
  // Another file of the name is asked about in the window; the file the
  // data came from by the replacement, when it is made.
  if (!fio_may_write_output(gui, state.output_name, status)) return;

  float minimum = 0.0f, maximum = 0.0f;
  IO_RMINMAX(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, minimum, maximum, status);
  IO_WRITE("INFO: Data minimum value = " + ma_format_g14_7(minimum), status);
  IO_WRITE("INFO: Data maximum value = " + ma_format_g14_7(maximum), status);
  // Infinite values cannot be scaled: the proposed range is that of the
  // finite ones.
  fio_finite_extremes(xmaxdat, xstrelm, ystrelm, xendelm, yendelm, data, minimum, maximum);
  float lo = std::min(minimum, 0.0f);
  float hi = bits == 8 ? maximum : std::max(maximum, 65535.0f);
  const std::vector<std::string> lower_help = {"Enter lowest value to be scaled to output range"};
  const std::vector<std::string> upper_help = {"Enter Highest value to be scaled to output range"};
  const std::vector<std::string> refused = {"Enter a valid real number"};
  if (gui) {
    GS_INPR(true, -1.7e38f, maximum, true, "LOWER LIMIT OF RANGE", 1, lower_help, 1, refused, lo,
            status);
    GS_INPR(true, lo, 1.7e38f, true, "UPPER LIMIT OF RANGE", 1, upper_help, 1, refused, hi,
            status);
  } else {
    IO_INPR(true, -1.7e38f, maximum, true, "LOWER LIMIT OF RANGE", 1, lower_help, 1, refused, lo,
            status);
    IO_INPR(true, lo, 1.7e38f, true, "UPPER LIMIT OF RANGE", 1, upper_help, 1, refused, hi,
            status);
  }
  if (status != kStatusGood) return;

  int trans = 0;
  std::string path;
  IO_TRANS_PATH(state.output_name, trans, path, status);
  if (status != kStatusGood) return;
  if (trans != 0) {
    IO_WRITE("WARNING: Problem with file directory path (directory doesn't exist ?)", status);
    if (gui) warn_box("PROBLEM WITH FILE DIRECTORY PATH (NO DIRECTORY ?)", status);
    IO_DBDB.OUTPUT_FAILED = true;
    return;
  }
  // An existing file is replaced whole once the new one is complete: never
  // left with an old tail, never lost to a failed write.
  FioReplacement out(path);
  if (out.kept()) return;  // kept at the question: nothing written, nothing failed
  // The new temporary file is opened without truncation and for writing
  // alone, so that a file its owner may not read is replaced as before.
  std::FILE* file = nullptr;
  int error = out.error();
  if (out.refused()) {
    // No new file can be made beside the old one: nothing is written.
  } else if (out.fresh()) {
    const int fd = ::open(out.name().c_str(), O_WRONLY | O_CLOEXEC);
    if (fd >= 0 && (file = ::fdopen(fd, "wb")) == nullptr) ::close(fd);
    if (file == nullptr) error = errno;
  } else {
    file = std::fopen(out.name().c_str(), "wb");
    if (file == nullptr) error = errno;
  }
  if (file == nullptr) {
    io_report_open_failure(path, error, status);
    if (gui) warn_box("ERROR IN OPENING FILE", status);
    IO_DBDB.OUTPUT_FAILED = true;
    return;
  }
  if (gui) {
    const std::string waiting[] = {"WRITING OUTPUT FILE: PLEASE WAIT"};
    GS_FPROMPT(1, 1, waiting, status);
    GS_UPDATE(status);
  }

  const bool big = fio_host_big_endian();
  const int bytes_per_pixel = bits / 8;
  const std::uint32_t w = static_cast<std::uint32_t>(xendelm - xstrelm + 1);
  const std::uint32_t h = static_cast<std::uint32_t>(yendelm - ystrelm + 1);
  std::uint8_t header[kRecord] = {};
  header[0] = header[1] = big ? 77 : 73;
  put16(header + 2, 42, big);
  fio_store_u32(header + 4, 8, big);
  put16(header + 8, 12, big);

  std::string text = io_trim(title);
  if (text.size() <= 3) text = io_trim("KYTRO: " + text);
  if (text.size() > 80) text.resize(80);
  const auto resolution = [](float size) -> std::uint32_t {
    const double r = 100.0 / static_cast<double>(size);
    if (!(r > 0.0)) return 0;
    return r >= 4294967295.0 ? 4294967295u : static_cast<std::uint32_t>(std::lround(r));
  };
  FIO_OUT_TIFFLONG(big, kRecord, 11, 256, w, header, status);
  FIO_OUT_TIFFLONG(big, kRecord, 23, 257, h, header, status);
  FIO_OUT_TIFFSHORT(big, kRecord, 35, 258, bits, header, status);
  FIO_OUT_TIFFSHORT(big, kRecord, 47, 259, 1, header, status);
  FIO_OUT_TIFFSHORT(big, kRecord, 59, 262, 1, header, status);  // black is zero
  FIO_OUT_TIFFCHAR(big, kRecord, 71, 270, text, 175, header, status);
  FIO_OUT_TIFFLONG(big, kRecord, 83, 273, 512, header, status);
  FIO_OUT_TIFFLONG(big, kRecord, 95, 278, h, header, status);
  FIO_OUT_TIFFLONG(big, kRecord, 107, 279, w * h * static_cast<std::uint32_t>(bytes_per_pixel),
                   header, status);
  FIO_OUT_TIFFRAT(big, kRecord, 119, 282, resolution(xpixsize), 10000, 159, header, status);
  FIO_OUT_TIFFRAT(big, kRecord, 131, 283, resolution(ypixsize), 10000, 167, header, status);
  FIO_OUT_TIFFSHORT(big, kRecord, 143, 296, 3, header, status);
  fio_store_u32(header + 154, 0, big);

  errno = 0;
  bool ok = std::fwrite(header, 1, kRecord, file) == kRecord;
  // Rows from the top of the region down, scaled a block of rows at a time
  // and written with one call per block; the last block is zero-filled to
  // a whole record.
  const std::size_t row_bytes = static_cast<std::size_t>(w) * bytes_per_pixel;
  const std::size_t block_rows = std::max<std::size_t>(1, (std::size_t{1} << 22) / row_bytes);
  std::vector<std::uint8_t> block(std::min<std::size_t>(block_rows, h) * row_bytes + kRecord);
  const double top = bits == 8 ? 255.0 : 65535.0, range = static_cast<double>(hi) - lo;
  const bool flat = !(hi != lo);
  // What the scale does to the values, counted with the rows: the map, the
  // fractions rounded, and the values it cannot store as they are (NaN,
  // and whole numbers below 0 or above the top).
  IoUnstoredValues unstored(0.0, top);
  const double step = flat ? 0.0 : top / range;
  unstored.set_map(-static_cast<double>(lo), step);
  const bool unmapped = lo == 0.0f && range == top;
  const IoUnstoredValues uncounted = unstored;
  std::size_t written = 0;
  for (int y = yendelm; ok && y >= ystrelm;) {
    const int rows = static_cast<int>(
        std::min<std::size_t>(block_rows, static_cast<std::size_t>(y - ystrelm + 1)));
    // The rows of a block are scaled on all threads (each is its own) and
    // counted by each thread apart; the counts are added once the block is
    // done (sums of whole numbers: the same in any order).
#pragma omp parallel if (static_cast<std::size_t>(rows) * w > 65536)
    {
      IoUnstoredValues counted = uncounted;
#pragma omp for schedule(static) nowait
      for (int k = 0; k < rows; ++k) {
        const float* in = data + static_cast<std::size_t>(y - 1 - k) * xmaxdat + (xstrelm - 1);
        std::uint8_t* out = block.data() + static_cast<std::size_t>(k) * row_bytes;
        if (flat) {
          std::fill_n(out, row_bytes, std::uint8_t{0});
        } else if (bits == 8) {
          scale_row<std::uint8_t>(in, w, lo, top, range, out);
        } else {
          scale_row<std::uint16_t>(in, w, lo, top, range, out);  // the file is in machine order
        }
        count_row(in, w, lo, top, range, step, unmapped, flat, counted);
      }
#pragma omp critical(kytro_tiff_counts)
      unstored.add(counted);
    }
    y -= rows;
    std::size_t used = static_cast<std::size_t>(rows) * row_bytes;
    written += used;
    if (y < ystrelm && written % kRecord != 0) {
      const std::size_t pad = kRecord - written % kRecord;
      std::fill_n(block.begin() + static_cast<std::ptrdiff_t>(used), pad, std::uint8_t{0});
      used += pad;
    }
    ok = std::fwrite(block.data(), 1, used, file) == used;
  }
  if (!ok) error = errno;
  if (std::fclose(file) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok || !out.commit()) {
    io_report_write_failure(path, ok ? out.error() : error, status);
    if (gui) warn_box("ERROR IN WRITING OUTPUT FILE", status);
    IO_DBDB.OUTPUT_FAILED = true;
  } else {
    unstored.say(path, status);
  }
}
