// The built-in d-spacing tables of the standard calibrant samples.
#include "kyt_calibrants.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "fio.h"
#include "gs.h"
#include "internal/kyt_support.h"
#include "kyt_calibrant.h"
#include "kyt_services.h"
#include "ov.h"
#include "io.h"

const std::array<std::string_view, 8> kKytCalibrantItems = {
    "CANCEL",         "ALUMINA (Al2O3)", "CERIUM DIOXIDE", "LANTHANUM HEXABORIDE",
    "PARAFFIN WAX",   "SODIUM CHLORIDE", "SILICON",        "USER DEFINED"};

namespace {

struct CalibrantTable {
  std::string_view item;
  int number;
  float d[kKytMaxCalibrantRings];  // metres
  // Each line's strength: its multiplicity times its squared structure
  // factor, the strongest 100; all 0 where the table gives none.
  float strength[kKytMaxCalibrantRings];
  // The cell (metres): a alone for a cubic cell, a and c for a hexagonal
  // one; none (0) where the table knows no structure.
  double a = 0.0, c = 0.0;
};

// The d-spacings of each powder's reflections worked out from its cell, in
// metres, to seven significant figures (single precision holds them to
// about one part in 10^7): for the cubic cells a / sqrt(h^2 + k^2 + l^2)
// over the sums the reflection conditions allow, for corundum
// 1 / d^2 = 4 (h^2 + hk + k^2) / (3 a^2) + l^2 / c^2.  Figures rounded to
// four or five places shift a ring by up to a few parts in 10^4, which
// the refined distance and beam centre take up.
//   alumina, corundum (R-3c): a = 4.758, c = 12.991 Angstroms, from its
//     012 reflection on;
//   cerium dioxide (fluorite, face-centred): a = 5.411102 Angstroms; its
//     600 and 442 coincide and are listed twice;
//   lanthanum hexaboride (primitive cubic): a = 4.15695 Angstroms, every
//     sum from 1 to 17 that three squares make (all but 7 and 15);
//   silicon (diamond): a = 5.4311946 Angstroms, the lattice of the NIST
//     silicon standard SRM 640c;
//   sodium chloride (rock salt, face-centred): a = 5.6402 Angstroms, from
//     the strong 200 reflection on (the weak 111 is not listed).
//
// The strengths are the sum over every reflection (h, k, l) of the line of
// |F|^2, F = sum over the atoms of the cell of f(s) exp(2 pi i (h x + k y +
// l z)), s = 1 / 2d, each atom's scattering factor f that of the neutral
// atom (the nine-coefficient Gaussian fit of the International Tables)
// times exp(-B s^2) with B = 0.5 Angstrom^2 for every atom; the sum over
// the reflections of a line counts its multiplicity and any reflections
// that coincide (silicon's 511 and 333).  Atoms: silicon at 0 0 0 and
// 1/4 1/4 1/4 of its face-centred cell; rock salt Na at 0 0 0 and Cl at
// 1/2 1/2 1/2; cerium dioxide Ce at 0 0 0 and O at +-(1/4 1/4 1/4);
// lanthanum hexaboride La at 0 0 0 and B at (x 1/2 1/2) and its
// permutations, x = +-0.1996; corundum Al at 0 0 z, z = 0.35216, O at
// x 0 1/4, x = 0.30624, and their equivalents in R-3c (hexagonal axes).
// Cerium dioxide's one ring of the 600 and 442 is shared between its two
// entries by their multiplicities, 6 and 24.  Paraffin wax has no
// structure here, and no strengths.
constexpr CalibrantTable kTables[] = {
    {"ALUMINA (Al2O3)",
     15,
     {3.479487e-10f, 2.550702e-10f, 2.379000e-10f, 2.165167e-10f, 2.085063e-10f,
      1.963854e-10f, 1.739744e-10f, 1.601276e-10f, 1.546348e-10f, 1.514496e-10f,
      1.510788e-10f, 1.404304e-10f, 1.373516e-10f, 1.335817e-10f, 1.275351e-10f},
     {10.78f, 32.92f, 17.69f, 0.2531f, 53.88f, 0.8949f, 41.05f, 100.0f,
      2.843f, 3.744f, 8.682f, 53.67f, 87.54f, 2.001f, 2.507f},
     4.758e-10,
     12.991e-10},
    {"CERIUM DIOXIDE",
     15,
     {3.124101e-10f, 2.705551e-10f, 1.913113e-10f, 1.631509e-10f, 1.562051e-10f,
      1.352775e-10f, 1.241392e-10f, 1.209959e-10f, 1.104537e-10f, 1.041367e-10f,
      0.956557e-10f, 0.914643e-10f, 0.90185e-10f, 0.90185e-10f, 0.85557e-10f},
     {54.03f, 21.16f, 86.59f, 100.0f, 20.54f, 28.16f, 72.51f, 48.54f,
      82.59f, 74.95f, 32.08f, 90.0f, 8.041f, 32.16f, 51.51f},
     5.411102e-10},
    {"LANTHANUM HEXABORIDE",
     15,
     {4.15695e-10f, 2.939408e-10f, 2.400016e-10f, 2.078475e-10f, 1.859045e-10f,
      1.697068e-10f, 1.469704e-10f, 1.38565e-10f, 1.314543e-10f, 1.253368e-10f,
      1.200008e-10f, 1.15293e-10f, 1.110992e-10f, 1.039237e-10f, 1.008209e-10f},
     {19.98f, 67.21f, 44.34f, 31.03f, 90.37f, 59.09f, 30.64f, 100.0f,
      79.9f, 55.08f, 10.48f, 41.46f, 91.07f, 16.49f, 82.31f},
     4.15695e-10},
    {"PARAFFIN WAX", 2, {4.14e-10f, 3.72e-10f}, {}},
    {"SILICON",
     15,
     {3.135702e-10f, 1.920217e-10f, 1.637567e-10f, 1.357799e-10f, 1.246002e-10f,
      1.108638e-10f, 1.045234e-10f, 0.9601086e-10f, 0.9180394e-10f, 0.8587473e-10f,
      0.8282494e-10f, 0.7839254e-10f, 0.7605194e-10f, 0.7257739e-10f, 0.7070813e-10f},
     {49.12f, 96.7f, 82.78f, 33.55f, 59.9f, 100.0f, 60.01f, 37.91f,
      68.55f, 58.13f, 26.37f, 15.01f, 41.01f, 70.44f, 48.31f},
     5.4311946e-10},
    {"SODIUM CHLORIDE",
     15,
     {2.820100e-10f, 1.994112e-10f, 1.700584e-10f, 1.628185e-10f, 1.410050e-10f,
      1.293951e-10f, 1.261187e-10f, 1.151301e-10f, 1.085457e-10f, 0.9970559e-10f,
      0.9533678e-10f, 0.9400333e-10f, 0.8917939e-10f, 0.8601224e-10f, 0.8502921e-10f},
     {68.51f, 96.84f, 4.195f, 49.57f, 29.99f, 3.832f, 100.0f, 85.24f,
      5.626f, 32.33f, 8.962f, 71.41f, 50.82f, 4.481f, 45.44f},
     5.6402e-10},
};

// The table of the standard sample named ITEM (trailing blanks trimmed), or
// null.
const CalibrantTable* table_of(std::string_view item) {
  const std::string_view trimmed = item.substr(0, static_cast<std::size_t>(SLEN(item)));
  for (const CalibrantTable& table : kTables)
    if (table.item == trimmed) return &table;
  return nullptr;
}

// Whether N is a sum of three squares of integers: every N but those of
// the form 4^a (8b + 7) (Legendre).
bool sum_of_three_squares(long n) {
  while (n > 0 && n % 4 == 0) n /= 4;
  return n % 8 != 7;
}

}  // namespace

std::vector<double> kyt_calibrant_lattice_dspacings(std::string_view item, double least) {
  const CalibrantTable* table = table_of(item);
  if (table == nullptr || !(table->a > 0.0) || !(least > 0.0)) return {};
  // Reflections further out than this many are not listed (a spacing far
  // below the cell's: no detector reaches it).
  constexpr double kMostReflections = 1.0e6;
  const double a = table->a, c = table->c;
  // The largest 1 / d^2, and never less than the cell's first reflection's:
  // a known cell gives a reflection however far in the spacing asked for.
  const double first = c > 0.0 ? std::min(4.0 / (3.0 * a * a), 1.0 / (c * c)) : 1.0 / (a * a);
  const double most = std::max(1.0 / (least * least), first);
  std::vector<double> inverse_squares;
  if (!(c > 0.0)) {
    const double sums = std::min(most * a * a, kMostReflections);
    for (long n = 1; n <= static_cast<long>(sums); ++n)
      if (sum_of_three_squares(n)) inverse_squares.push_back(static_cast<double>(n) / (a * a));
  } else {
    // h^2 + hk + k^2 over all integers h, k takes the values it takes over
    // h, k >= 0; l enters squared.
    const double plane = 4.0 / (3.0 * a * a), axis = 1.0 / (c * c);
    if (most / std::min(plane, axis) > kMostReflections) return {};
    for (long h = 0; plane * h * h <= most; ++h)
      for (long k = 0; plane * (h * h + h * k + k * k) <= most; ++k)
        for (long l = 0; plane * (h * h + h * k + k * k) + axis * l * l <= most; ++l)
          if (h + k + l > 0) inverse_squares.push_back(plane * (h * h + h * k + k * k) + axis * l * l);
  }
  std::sort(inverse_squares.begin(), inverse_squares.end());
  std::vector<double> d;
  for (const double s : inverse_squares)
    if (d.empty() || 1.0 / std::sqrt(s) < d.back() * (1.0 - 1.0e-12)) d.push_back(1.0 / std::sqrt(s));
  return d;
}

std::vector<float> kyt_calibrant_omitted_dspacings(std::string_view item) {
  // Sodium chloride's 111, a / sqrt(3).
  if (item.substr(0, static_cast<std::size_t>(SLEN(item))) == "SODIUM CHLORIDE")
    return {3.256371e-10f};
  return {};
}

std::vector<float> kyt_calibrant_omitted_strengths(std::string_view item) {
  // Sodium chloride's 111: eight reflections of F = 4 (f(Na) - f(Cl)),
  // worked out as the table's strengths are, on their scale.
  if (item.substr(0, static_cast<std::size_t>(SLEN(item))) == "SODIUM CHLORIDE") return {4.103f};
  return {};
}

bool kyt_calibrant_dspacings(std::string_view item, int max_rings, int& number,
                             float* d_spacings) {
  const CalibrantTable* table = table_of(item);
  if (table == nullptr) return false;
  const int n = std::clamp(table->number, 0, std::max(max_rings, 0));
  std::copy(table->d, table->d + n, d_spacings);
  number = n;
  return true;
}

bool kyt_calibrant_line_strengths(std::string_view item, int max_rings, int& number,
                                  float* strengths) {
  const CalibrantTable* table = table_of(item);
  if (table == nullptr || !(table->strength[0] > 0.0f)) return false;
  const int n = std::clamp(table->number, 0, std::max(max_rings, 0));
  std::copy(table->strength, table->strength + n, strengths);
  number = n;
  return true;
}

double kyt_lorentz_polarisation(double two_theta) {
  const double theta = 0.5 * two_theta;
  const double s = std::sin(theta), c2 = std::cos(two_theta);
  const double denominator = s * s * std::cos(theta);
  return denominator > 0.0 ? (1.0 + c2 * c2) / denominator : 0.0;
}

bool kyt_calibrant_intensities(std::string_view item, float wavelength, int max_rings,
                               int& number, float* intensities) {
  float d[kKytMaxCalibrantRings], strength[kKytMaxCalibrantRings];
  int n = 0, m = 0;
  if (!kyt_calibrant_dspacings(item, kKytMaxCalibrantRings, n, d) ||
      !kyt_calibrant_line_strengths(item, kKytMaxCalibrantRings, m, strength))
    return false;
  n = std::clamp(std::min(n, m), 0, std::max(max_rings, 0));
  std::vector<double> value(static_cast<std::size_t>(n), 0.0);
  double strongest = 0.0;
  for (int k = 0; k < n; ++k) {
    if (!kyt_calibrant_ring_predictable(wavelength, d[k])) continue;
    const double s = static_cast<double>(wavelength) / (2.0 * d[k]);
    value[static_cast<std::size_t>(k)] =
        strength[k] * kyt_lorentz_polarisation(2.0 * std::asin(s));
    strongest = std::max(strongest, value[static_cast<std::size_t>(k)]);
  }
  for (int k = 0; k < n; ++k)
    intensities[k] = strongest > 0.0
                         ? static_cast<float>(100.0 * value[static_cast<std::size_t>(k)] / strongest)
                         : 0.0f;
  number = n;
  return true;
}

namespace {

// The user file read last in this run.
std::string g_last_user_file = "sample.Ds";

}  // namespace

std::string kyt_calibrant_user_default_file(int& status) {
  if (status != kStatusGood) return g_last_user_file;
  int length = 0, retstat = 0;
  std::string value;
  IO_INQ_KEYVALUE("CALIBRANT_USER_FILE", length, value, retstat, status);
  if (retstat == 0 && length > 0) return value.substr(0, static_cast<std::size_t>(length));
  return g_last_user_file;
}

namespace {

// The largest d-spacing (Angstroms) below which a user's file is taken to be
// in another unit: no calibrant powder's first ring lies so far out (the
// strongest first rings lie between 2 and 10 Angstroms), while a file in
// nanometres gives a tenth of them.
constexpr float kLeastFirstAngstroms = 1.0f;

// The lines of a user's file that are read: far more than a calibrant's
// list of reflections needs, so that a file in increasing order is read to
// its largest d-spacing.
constexpr int kUserFileLines = 1000;

// What the lines of a user's calibrant file hold beside the first number
// the reader takes from each: lines (1-based) whose first field is a number
// written with a decimal comma ("2,35458", which the reader splits into 2
// and 35458), and lines that hold more than one number; and whether the
// file has more lines than were scanned that are not blank.
struct UserLines {
  std::vector<int> decimal_comma, several_numbers;
  bool more_lines = false;
};

// True for a field of digits, one comma and digits, signed or not: a
// number written with a decimal comma.
bool decimal_comma_field(std::string_view field) {
  if (!field.empty() && (field.front() == '+' || field.front() == '-')) field.remove_prefix(1);
  const std::size_t comma = field.find(',');
  if (comma == std::string_view::npos || comma == 0 || comma + 1 >= field.size()) return false;
  const auto digits = [](std::string_view part) {
    return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  return digits(field.substr(0, comma)) && digits(field.substr(comma + 1));
}

// The first LINES lines of FILE_NAME, split as the reader splits them.
UserLines scan_user_lines(const std::string& file_name, int lines, int& status) {
  UserLines found;
  std::ifstream in(file_name);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (number == 1) line = std::string(fio_without_byte_order_mark(line));
    // Blank lines at the end are no part of the file left unread.
    if (number > lines) {
      if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
      found.more_lines = true;
      break;
    }
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) continue;
    const std::size_t end = line.find_first_of(" \t", start);
    if (decimal_comma_field(std::string_view(line).substr(start, end - start)))
      found.decimal_comma.push_back(number);
    bool all_fitted = false;
    int num_tokens = 0;
    std::vector<std::string> tokens;
    IO_TOKENS(line, 20, all_fitted, num_tokens, tokens, status);
    int numbers = 0;
    for (int t = 0; t < num_tokens; ++t) {
      bool converted = false;
      float value = 0.0f;
      IO_TOKTR(tokens[static_cast<std::size_t>(t)].substr(0, 30), converted, value, status);
      if (converted) ++numbers;
    }
    if (numbers > 1) found.several_numbers.push_back(number);
  }
  return found;
}

// "line 3 holds" or "lines 2 4 5 hold": the lines and the verb that
// agrees with them (SINGULAR, PLURAL).
std::string line_list(const std::vector<int>& lines, const char* singular, const char* plural) {
  std::string text = lines.size() == 1 ? "line" : "lines";
  for (const int line : lines) text.append(" ").append(std::to_string(line));
  return text + " " + (lines.size() == 1 ? singular : plural);
}

std::string angstroms_text(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", static_cast<double>(value));
  return text;
}

}  // namespace

void kyt_calibrant_user_read(std::string_view file_name, int max_values, int& retstat,
                             int& number, float* d_spacings, int& status) {
  constexpr const char* kPos = "Subroutine KYT_CALIBRANT_USER V0.2 ";
  if (st_bad_entry(status, kPos)) return;
  if (max_values < 1) return st_set(status, kKytBase + 1, kPos);

  const std::string name = io_trim(file_name);
  // A file that does not open is one line naming it, with the system's
  // reason (a folder is named as one).
  if (io_is_folder(name) || !io_read_failure_reason(name).empty()) {
    io_file_not_read(name, "", status);
    retstat = 1;
    return;
  }
  std::vector<float> values(static_cast<std::size_t>(kUserFileLines));
  int read = 0;
  // The reader's lines left out and those of values not positive are
  // counted together.
  FioLeftOutLines left_out(name);
  FIO_IN_1DASCII(name, kUserFileLines, retstat, read, values.data(), left_out, status);
  if (status != kStatusGood) return;
  // A file refused by the reader (a line too long to be text) is named and
  // counted as a file not read already.
  if (retstat < 0) {
    retstat = 1;
    return;
  }
  if (retstat != 0) {
    io_file_not_read(name, "", status);
    return;
  }
  const auto refuse = [&](const std::string& reason) {
    io_file_not_read(name, reason, status);
    number = 0;
    retstat = 1;
  };
  const UserLines lines = scan_user_lines(name, read, status);
  // A decimal comma is refused, not guessed at: the reader splits a line
  // at commas, so that "2,35458" is the d-spacing 2 beside a second
  // number, as a file of d-spacings and intensities ("3,100") has it;
  // taken either way without a word, one reading of such a file stores a
  // wrong geometry.
  if (!lines.decimal_comma.empty()) {
    left_out.close(status);
    refuse(line_list(lines.decimal_comma, "holds", "hold") +
           " a number written with a decimal comma, which is read as two numbers: "
           "write the D-spacings with a decimal point");
    return;
  }

  // The usable d-spacings (Angstroms) with their lines.
  struct Spacing {
    float angstroms;
    int line;
  };
  std::vector<Spacing> spacings;
  std::vector<int> repeated;
  for (int i = 0; i < read; ++i) {
    const float value = values[static_cast<std::size_t>(i)];
    if (std::isnan(value)) continue;  // named by the reader
    if (!(value > 0.0f)) {
      left_out.name(i + 1, "holds a D-spacing that is not positive (" + angstroms_text(value) + ")",
                    status);
      continue;
    }
    if (std::any_of(spacings.begin(), spacings.end(),
                    [&](const Spacing& s) { return s.angstroms == value; }))
      repeated.push_back(i + 1);
    spacings.push_back({value, i + 1});
  }
  left_out.close(status);
  number = 0;
  if (spacings.empty()) {
    refuse("it holds no usable D-spacings");
    return;
  }
  const auto larger = [](const Spacing& a, const Spacing& b) { return a.angstroms > b.angstroms; };
  // The first in the order of LARGER: the largest.
  const float largest = std::min_element(spacings.begin(), spacings.end(), larger)->angstroms;
  if (largest < kLeastFirstAngstroms) {
    refuse("its D-spacings (the largest " + angstroms_text(largest) +
           ") are far too small for D-spacings in Angstroms (nanometres are a tenth)");
    return;
  }
  if (lines.more_lines)
    IO_WRITE("WARNING: In " + name + ", only the first " + std::to_string(kUserFileLines) +
                 " lines are read",
             status);
  if (!lines.several_numbers.empty())
    IO_WRITE("WARNING: In " + name + ", " + line_list(lines.several_numbers, "holds", "hold") +
                 " more than one number: only the first number of a line is taken",
             status);
  // A d-spacing given twice is one ring: the refinement counts it once.
  if (!repeated.empty())
    IO_WRITE("WARNING: In " + name + ", " + line_list(repeated, "repeats", "repeat") +
                 " the D-spacing of an earlier line: the same ring, counted once",
             status);
  // The first d-spacing is the ring the user clicks, the innermost: the
  // largest.  A file in another order is put in decreasing order (a line's
  // other numbers are not used), and the user told.
  if (!std::is_sorted(spacings.begin(), spacings.end(), larger)) {
    std::stable_sort(spacings.begin(), spacings.end(), larger);
    IO_WRITE("INFO: The D-spacings of " + name +
                 " are not in decreasing order: they are sorted, the largest first",
             status);
  }
  // Angstroms to metres, the largest that there is room for.
  for (const Spacing& s : spacings) {
    if (number == max_values) break;
    d_spacings[number++] = s.angstroms * 1.0e-10f;
  }
  g_last_user_file = name;
  int stored = 0;
  IO_SET_KEYVALUE("CALIBRANT_USER_FILE", static_cast<int>(name.size()), name, stored, status);
  retstat = 0;
}

void KYT_CALIBRANT_USER(int max_values, int& retstat, int& number, float* d_spacings,
                        int& status) {
  constexpr const char* kPos = "Subroutine KYT_CALIBRANT_USER V0.2 ";
  if (st_bad_entry(status, kPos)) return;
  if (max_values < 1) return st_set(status, kKytBase + 1, kPos);

  std::string file_name = kyt_calibrant_user_default_file(status);
  const std::vector<std::string> prompt = {"Select file containing list of D-spacings",
                                           "(In Angstroms, and in decreasing order)"};
  const std::vector<std::string> info = {
      "Select ASCII file with D-spacings to be used",
      "for calibration. One value per line, in units",
      "of Angstroms. e.g. The first 6 D-spacings for",
      "Silicon would be defined:",
      "3.1355",
      "1.9201",
      "1.6375",
      "1.3577",
      "1.2459",
      "1.1086"};
  int selected = 0;
  GS_FILESELECTION(2, 2, prompt, 10, 10, info, 1, false, selected, file_name, status);
  if (status != kStatusGood) return;
  if (selected != 0) {
    GS_UPDATE(status);
    retstat = selected;
    return;
  }
  kyt_calibrant_user_read(file_name, max_values, retstat, number, d_spacings, status);
}

namespace {

const std::vector<std::string>& calibrant_menu() {
  static const std::vector<std::string> menu = {
      "CANCEL",       "ALUMINA (Al2O3)", "CERIUM DIOXIDE",  "?",       "LANTHANUM HEXABORIDE",
      "PARAFFIN WAX", "HELP",            "SODIUM CHLORIDE", "SILICON", "USER DEFINED"};
  return menu;
}

const std::vector<std::string>& calibrant_menu_help() {
  static const std::vector<std::string> lines = {
      "CANCEL: Cancel \"CALIBRANT\" command and return to menu",
      "ALUMINA (Al2O3): Al_2O_3 powder sample",
      "CERIUM DIOXIDE: Ceria powder sample e.g. NIST standard",
      "?: This list of menu choice explanations",
      "LANTHANUM HEXABORIDE: LaB_6 powder sample e.g. NIST standard",
      "SODIUM CHLORIDE: NaCl Common salt (beware of moisture)",
      "HELP: More detailed help text on menu choices",
      "PARAFFIN WAX: MM Xtallographers \"standard\" calibration wax",
      "SILICON: Silicon powder sample e.g. NIST standard",
      "USER DEFINED: User input of D-spacings for arbitrary sample"};
  return lines;
}

const std::vector<std::string>& calibrant_long_help() {
  static const std::vector<std::string> lines = {
      "Select the type of calibrant sample you have",
      "used. The choice includes the commonly used",
      "samples from the American National Institute of",
      "Standards and Technology.",
      "",
      " \"PARAFFIN WAX\" is included since many xtall-",
      "ographers use this for distance calibration.",
      "However don't expect high accuracy, and if only",
      "low angle data is available don't try to",
      "refine both wavelength and distance together.",
      "",
      "The \"USER DEFINED\" choice inputs an ASCII file",
      "with the D-spacings to be used for calibration.",
      " With one value per line, in units of Angstroms.",
      " e.g. The first 6 D-spacings for silicon would be",
      "defined:",
      "3.1355",
      "1.9201",
      "1.6375",
      "1.3577",
      "1.2459",
      "1.1086",
      "",
      "The \"USER DEFINED\" choice allows you to also use",
      "different D-spacing for standard samples e.g. for",
      "use at non-standard temperatures, or to delibrately",
      "miss certain lines owing to contamination or other",
      "effects, or to treat mixed samples."};
  return lines;
}

}  // namespace

void KYT_INP_CALIBRANT(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                       int yendelm, bool mask_data, const float xaxis[], const float yaxis[],
                       const float data[], const std::uint8_t mask[], std::string_view title,
                       std::string_view xlabel, std::string_view ylabel, std::string_view zlabel,
                       float x_pixel_size, float y_pixel_size, int item_length,
                       std::string& item, int& status) {
  constexpr const char* kPos = "Subroutine KYT_INP_CALIBRANT V0.2 ";
  if (st_bad_entry(status, kPos)) return;
  if (kyt_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos)) return;

  int format = 0;
  GS_INQ_WINDOWFORMAT(format, status);
  const std::vector<std::string> title_lines = {"CALIBRATION CHOICE"};
  const std::vector<std::string>& menu = calibrant_menu();
  const int num_menu = static_cast<int>(menu.size());
  bool redraw_image = false, redraw_menu = true;
  while (status == kStatusGood) {
    if (redraw_image)
      GS_MPLOT(mask_data, xmaxdat, ymaxdat, data, mask, xaxis, yaxis, xstrelm, ystrelm,
               xendelm, yendelm, title, xlabel, ylabel, zlabel, status);
    if (redraw_menu) {
      if (format == 1 || format == 3)
        GS_SET_MENULAYOUT(1, 1, 12, 17, status);
      else
        GS_SET_MENULAYOUT(0, 3, 20, 20, status);
      GS_FMENU(1, 1, title_lines, num_menu, num_menu, menu, status);
    }
    redraw_image = redraw_menu = false;
    int input_type = 0;
    std::string command;
    float x = 0.0f, y = 0.0f;
    gs_question_choice("CALIBRATION CHOICE", "", num_menu, num_menu, menu, 2, input_type, command,
                       x, y, status);
    if (status != kStatusGood) return;
    if (input_type == kGsMenuRedraw) {
      redraw_image = redraw_menu = true;
    } else if (input_type == kGsMenuBeside) {
      kyt_service_click(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, xaxis, yaxis, data,
                        title, xlabel, ylabel, zlabel, x, y, x_pixel_size, y_pixel_size,
                        redraw_image, redraw_menu, status);
    } else if (input_type != kGsMenuChosen || command == "null") {
      // Nothing chosen or "null": wait again.
    } else if (command == "HELP") {
      // The help boxes of the question: nothing done in them is recorded,
      // and a script's next line answers the question again.
      const GsHelpAsksNothing help_box;
      kyt_show_help(true, calibrant_long_help(), status);
      redraw_image = redraw_menu = true;
    } else if (command == "?") {
      const auto& help = calibrant_menu_help();
      gs_show_help(static_cast<int>(help.size()), help, status);
      redraw_image = redraw_menu = true;
    } else if (std::find(kKytCalibrantItems.begin(), kKytCalibrantItems.end(), command) !=
               kKytCalibrantItems.end()) {
      item = command;
      item.resize(static_cast<std::size_t>(std::max(item_length, 0)), ' ');
      return;
    }
  }
}
