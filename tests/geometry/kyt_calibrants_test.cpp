// The built-in calibrant tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "kyt.h"

namespace {

TEST(KytCalibrants, TablesHoldTheirRingsInMetresLargestFirst) {
  struct Case {
    const char* item;
    int rings;
    float first_angstroms;
    float last_angstroms;
  };
  const Case cases[] = {
      {"ALUMINA (Al2O3)", 15, 3.479487f, 1.275351f},   {"CERIUM DIOXIDE", 15, 3.124101f, 0.85557f},
      {"LANTHANUM HEXABORIDE", 15, 4.15695f, 1.008209f}, {"PARAFFIN WAX", 2, 4.14f, 3.72f},
      {"SODIUM CHLORIDE", 15, 2.8201f, 0.8502921f}, {"SILICON", 15, 3.135702f, 0.7070813f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    int n = -1;
    float d[kKytMaxCalibrantRings] = {};
    // Item texts arrive blank-padded to 20 characters.
    std::string item(c.item);
    item.resize(kKytCalibrantItemLength, ' ');
    ASSERT_TRUE(kyt_calibrant_dspacings(item, kKytMaxCalibrantRings, n, d));
    EXPECT_EQ(n, c.rings);
    EXPECT_FLOAT_EQ(d[0], c.first_angstroms * 1.0e-10f);
    EXPECT_FLOAT_EQ(d[n - 1], c.last_angstroms * 1.0e-10f);
    for (int i = 1; i < n; ++i) EXPECT_LE(d[i], d[i - 1]);
  }
}

// The tables against their crystals: the d-spacings of every reflection
// the lattice allows, worked out here from the cell and the reflection
// conditions, largest first, one value for reflections that coincide.
// Each table holds these in order, none left out, each to a part in 10^5
// (a ring misplaced by more moves the refined distance and beam centre
// by as much).
std::vector<double> cubic_spacings(double a, bool (*allowed)(int, int, int)) {
  std::set<int> sums;  // h^2 + k^2 + l^2 of the allowed reflections
  for (int h = 0; h <= 12; ++h)
    for (int k = 0; k <= h; ++k)
      for (int l = 0; l <= k; ++l)
        if (h + k + l > 0 && allowed(h, k, l)) sums.insert(h * h + k * k + l * l);
  std::vector<double> d;
  for (int s : sums) d.push_back(a / std::sqrt(static_cast<double>(s)));
  return d;
}

// Corundum, space group R-3c, hexagonal axes (i = -h - k): -h + k + l a
// multiple of 3; l even where h, k or i is 0.
std::vector<double> corundum_spacings(double a, double c) {
  std::set<double, std::greater<double>> d;
  for (int h = -8; h <= 8; ++h)
    for (int k = -8; k <= 8; ++k)
      for (int l = -20; l <= 20; ++l) {
        const int i = -h - k;
        if ((h == 0 && k == 0 && l == 0) || (((-h + k + l) % 3) + 3) % 3 != 0) continue;
        if ((h == 0 || k == 0 || i == 0) && l % 2 != 0) continue;
        const double inverse = 4.0 / 3.0 * (h * h + h * k + k * k) / (a * a) + l * l / (c * c);
        d.insert(std::round(1.0e7 / std::sqrt(inverse)) / 1.0e7);
      }
  return {d.begin(), d.end()};
}

TEST(KytCalibrants, TablesHoldEveryReflectionOfTheirLattice) {
  const auto primitive = [](int, int, int) { return true; };
  const auto face_centred = [](int h, int k, int l) { return h % 2 == k % 2 && k % 2 == l % 2; };
  const auto diamond = [](int h, int k, int l) {
    return h % 2 == k % 2 && k % 2 == l % 2 && (h % 2 == 1 || (h + k + l) % 4 == 0);
  };
  struct Case {
    const char* item;
    std::vector<double> lattice;  // Angstroms, largest first
    std::size_t first;            // the lattice reflection the table starts at
  };
  const Case cases[] = {
      // Primitive cubic: h^2 + k^2 + l^2 = 7 and 15 cannot be made.
      {"LANTHANUM HEXABORIDE", cubic_spacings(4.15695, primitive), 0},
      // Fluorite: face-centred.  Its 442 and 600 coincide and the table
      // holds them twice.
      {"CERIUM DIOXIDE", cubic_spacings(5.411102, face_centred), 0},
      // The lattice of the NIST silicon standard SRM 640c.
      {"SILICON", cubic_spacings(5.4311946, diamond), 0},
      // Rock salt: face-centred; the table starts at the strong 200 ring
      // (the first ring clicked), the weak 111 is not listed.
      {"SODIUM CHLORIDE", cubic_spacings(5.6402, face_centred), 1},
      {"ALUMINA (Al2O3)", corundum_spacings(4.758, 12.991), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    int n = 0;
    float d[kKytMaxCalibrantRings] = {};
    ASSERT_TRUE(kyt_calibrant_dspacings(c.item, kKytMaxCalibrantRings, n, d));
    std::vector<double> table;
    for (int i = 0; i < n; ++i)
      if (table.empty() || d[i] != d[i - 1]) table.push_back(d[i] * 1.0e10);
    ASSERT_GE(c.lattice.size(), c.first + table.size());
    for (std::size_t i = 0; i < table.size(); ++i)
      EXPECT_NEAR(table[i] / c.lattice[c.first + i], 1.0, 1.0e-5) << "ring " << i + 1;
  }
}

// The lattice a ring the calibrant does not predict is measured against:
// every integer h k l of the cell, whatever the structure allows, down to
// the spacing asked for, each spacing once.  Paraffin wax and a user's
// file give none.
std::vector<double> hexagonal_spacings(double a, double c) {
  std::set<double, std::greater<double>> d;
  for (int h = -12; h <= 12; ++h)
    for (int k = -12; k <= 12; ++k)
      for (int l = -30; l <= 30; ++l)
        if (h != 0 || k != 0 || l != 0)
          d.insert(std::round(1.0e7 / std::sqrt(4.0 / 3.0 * (h * h + h * k + k * k) / (a * a) +
                                                l * l / (c * c))) /
                   1.0e7);
  return {d.begin(), d.end()};
}

TEST(KytCalibrants, LatticeSpacingsAreEveryReflectionOfTheCell) {
  const auto every = [](int, int, int) { return true; };
  struct Case {
    const char* item;
    std::vector<double> lattice;  // Angstroms, largest first
    double least;                 // Angstroms
  };
  const Case cases[] = {
      // h, k, l up to 12 make every sum of three squares up to 144.
      {"LANTHANUM HEXABORIDE", cubic_spacings(4.15695, every), 4.15695 / 12.02},
      {"CERIUM DIOXIDE", cubic_spacings(5.411102, every), 5.411102 / 12.02},
      {"SILICON", cubic_spacings(5.4311946, every), 0.7},
      {"SODIUM CHLORIDE", cubic_spacings(5.6402, every), 1.0},
      {"ALUMINA (Al2O3)", hexagonal_spacings(4.758, 12.991), 0.8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    std::vector<double> expected;
    for (const double d : c.lattice)
      if (d >= c.least * (1.0 + 1.0e-9)) expected.push_back(d);
    const std::vector<double> got = kyt_calibrant_lattice_dspacings(c.item, c.least * 1.0e-10);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i)
      EXPECT_NEAR(got[i] * 1.0e10 / expected[i], 1.0, 1.0e-6) << i;
  }
  // A spacing asked for beyond the cell's largest gives that one alone:
  // a known cell never gives an empty list.
  for (const auto& [item, largest] :
       {std::pair{"CERIUM DIOXIDE", 5.411102e-10}, std::pair{"ALUMINA (Al2O3)", 12.991e-10}}) {
    const std::vector<double> got = kyt_calibrant_lattice_dspacings(item, 20.0e-10);
    ASSERT_EQ(got.size(), 1u) << item;
    EXPECT_NEAR(got[0] / largest, 1.0, 1.0e-12) << item;
  }
  for (const char* item : {"PARAFFIN WAX", "USER DEFINED", "CANCEL"})
    EXPECT_TRUE(kyt_calibrant_lattice_dspacings(item, 1.0e-10).empty()) << item;
}

TEST(KytCalibrants, CeriaHoldsItsDoubleRingTwice) {
  int n = 0;
  float d[kKytMaxCalibrantRings] = {};
  ASSERT_TRUE(kyt_calibrant_dspacings("CERIUM DIOXIDE", kKytMaxCalibrantRings, n, d));
  EXPECT_EQ(n, 15);
  EXPECT_FLOAT_EQ(d[12], 0.90185e-10f);
  EXPECT_FLOAT_EQ(d[13], 0.90185e-10f);
}

TEST(KytCalibrants, CancelAndUserDefinedHaveNoTable) {
  for (const char* item : {"CANCEL", "USER DEFINED", "QUARTZ"}) {
    int n = 7;
    float d[kKytMaxCalibrantRings] = {};
    EXPECT_FALSE(kyt_calibrant_dspacings(item, kKytMaxCalibrantRings, n, d)) << item;
    EXPECT_EQ(n, 7);
  }
  EXPECT_EQ(kKytCalibrantItems.front(), "CANCEL");
  EXPECT_EQ(kKytCalibrantItems.back(), "USER DEFINED");
}


// ------------------------------------------------------------ line strengths

// The scattering factor of a neutral atom at s = sin(theta) / lambda
// (Angstroms^-1): the International Tables' fit a1 exp(-b1 s^2) + ... +
// a4 exp(-b4 s^2) + c, times the displacement factor exp(-B s^2) of
// B = 0.5 Angstrom^2.
double scattering(const char* atom, double s2) {
  struct Fit {
    const char* atom;
    double a[4], b[4], c;
  };
  static const Fit fits[] = {
      {"Si", {6.2915, 3.0353, 1.9891, 1.5410}, {2.4386, 32.3337, 0.6785, 81.6937}, 1.1407},
      {"O", {3.0485, 2.2868, 1.5463, 0.867}, {13.2771, 5.7011, 0.3239, 32.9089}, 0.2508},
      {"Al", {6.4202, 1.9002, 1.5936, 1.9646}, {3.0387, 0.7426, 31.5472, 85.0886}, 1.1151},
      {"Na", {4.7626, 3.1736, 1.2674, 1.1128}, {3.285, 8.8422, 0.3136, 129.424}, 0.676},
      {"Cl", {11.4604, 7.1962, 6.2556, 1.6455}, {0.0104, 1.1662, 18.5194, 47.7784}, -9.5574},
      {"B", {2.0545, 1.3326, 1.0979, 0.7068}, {23.2185, 1.021, 60.3498, 0.1403}, -0.1932},
      {"La", {20.578, 19.599, 11.3727, 3.28719}, {2.94817, 0.244475, 18.7726, 133.124}, 2.14678},
      {"Ce", {21.1671, 19.7695, 11.8513, 3.33049}, {2.81219, 0.226836, 17.6083, 127.113},
       1.86264},
  };
  for (const Fit& f : fits) {
    if (std::string(f.atom) != atom) continue;
    double value = f.c;
    for (int i = 0; i < 4; ++i) value += f.a[i] * std::exp(-f.b[i] * s2);
    return value * std::exp(-0.5 * s2);
  }
  ADD_FAILURE() << atom;
  return 0.0;
}

// The squared structure factor of reflection (H, K, L) of each cubic
// calibrant in the closed form its structure gives, with F(s) the atoms'
// scattering factors at the reflection's s^2 = (h^2 + k^2 + l^2) / 4a^2:
//   silicon (diamond): 64 f^2 for h, k, l even with h + k + l = 4n, 32 f^2
//     for h, k, l odd, else 0;
//   rock salt: 16 (f_Na + f_Cl)^2 for h, k, l even, 16 (f_Na - f_Cl)^2 for
//     odd, else 0;
//   cerium dioxide (fluorite): F = 4 (f_Ce + 2 f_O cos(pi (h + k + l) / 2))
//     for h, k, l all even or all odd, else 0;
//   lanthanum hexaboride: F = f_La + 2 f_B (cos(2 pi h x) (-1)^(k + l) +
//     cos(2 pi k x) (-1)^(h + l) + cos(2 pi l x) (-1)^(h + k)), x = 0.1996.
double cubic_squared(const std::string& item, int h, int k, int l, double s2) {
  const bool even = h % 2 == 0 && k % 2 == 0 && l % 2 == 0;
  const bool odd = h % 2 != 0 && k % 2 != 0 && l % 2 != 0;
  if (item == "SILICON") {
    const double f = scattering("Si", s2);
    if (odd) return 32.0 * f * f;
    return even && (h + k + l) % 4 == 0 ? 64.0 * f * f : 0.0;
  }
  if (item == "SODIUM CHLORIDE") {
    const double na = scattering("Na", s2), cl = scattering("Cl", s2);
    return even ? 16.0 * (na + cl) * (na + cl) : odd ? 16.0 * (na - cl) * (na - cl) : 0.0;
  }
  if (item == "CERIUM DIOXIDE") {
    if (!even && !odd) return 0.0;
    const double f = 4.0 * (scattering("Ce", s2) +
                            2.0 * scattering("O", s2) * std::cos(M_PI * (h + k + l) / 2.0));
    return f * f;
  }
  const double x = 0.1996;
  const auto sign = [](int n) { return n % 2 == 0 ? 1.0 : -1.0; };
  const double f = scattering("La", s2) +
                   2.0 * scattering("B", s2) *
                       (std::cos(2.0 * M_PI * h * x) * sign(k + l) +
                        std::cos(2.0 * M_PI * k * x) * sign(h + l) +
                        std::cos(2.0 * M_PI * l * x) * sign(h + k));
  return f * f;
}

// Corundum's cell on hexagonal axes (a = 4.758, c = 12.991 Angstroms):
// Al at 0 0 z, 0 0 1/2-z, 0 0 -z, 0 0 1/2+z (z = 0.35216) and O at x 0 1/4,
// 0 x 1/4, -x -x 1/4, -x 0 3/4, 0 -x 3/4, x x 3/4 (x = 0.30624), each also
// shifted by the rhombohedral centring 2/3 1/3 1/3 and 1/3 2/3 2/3.
double corundum_squared(int h, int k, int l, double s2) {
  const double z = 0.35216, x = 0.30624;
  const double al[4][3] = {{0, 0, z}, {0, 0, 0.5 - z}, {0, 0, -z}, {0, 0, 0.5 + z}};
  const double o[6][3] = {{x, 0, 0.25},  {0, x, 0.25},  {-x, -x, 0.25},
                          {-x, 0, 0.75}, {0, -x, 0.75}, {x, x, 0.75}};
  const double centring[3][3] = {{0, 0, 0}, {2.0 / 3, 1.0 / 3, 1.0 / 3}, {1.0 / 3, 2.0 / 3, 2.0 / 3}};
  double re = 0.0, im = 0.0;
  const auto add = [&](const double* p, const double* t, double f) {
    const double phase = 2.0 * M_PI * (h * (p[0] + t[0]) + k * (p[1] + t[1]) + l * (p[2] + t[2]));
    re += f * std::cos(phase);
    im += f * std::sin(phase);
  };
  const double f_al = scattering("Al", s2), f_o = scattering("O", s2);
  for (const auto& t : centring) {
    for (const auto& p : al) add(p, t, f_al);
    for (const auto& p : o) add(p, t, f_o);
  }
  return re * re + im * im;
}

// Each line's strength, the sum of |F|^2 over every reflection whose
// d-spacing is the line's (to 2 parts in 10^4), worked out here from the
// closed forms above, against the table's, both the strongest 100.
TEST(KytCalibrants, LineStrengthsFollowFromTheStructures) {
  const struct {
    const char* item;
    double a;  // Angstroms; 0 for corundum
  } samples[] = {{"SILICON", 5.4311946},
                 {"SODIUM CHLORIDE", 5.6402},
                 {"CERIUM DIOXIDE", 5.411102},
                 {"LANTHANUM HEXABORIDE", 4.15695},
                 {"ALUMINA (Al2O3)", 0.0}};
  for (const auto& sample : samples) {
    SCOPED_TRACE(sample.item);
    float d[kKytMaxCalibrantRings], strength[kKytMaxCalibrantRings];
    int n = 0, m = 0;
    ASSERT_TRUE(kyt_calibrant_dspacings(sample.item, kKytMaxCalibrantRings, n, d));
    ASSERT_TRUE(kyt_calibrant_line_strengths(sample.item, kKytMaxCalibrantRings, m, strength));
    ASSERT_EQ(m, n);
    std::vector<double> worked;
    for (int i = 0; i < n; ++i) {
      const double line = d[i] * 1.0e10;
      const double s2 = 1.0 / (4.0 * line * line);
      double sum = 0.0;
      for (int h = -12; h <= 12; ++h)
        for (int k = -12; k <= 12; ++k)
          for (int l = -24; l <= 24; ++l) {
            if (h == 0 && k == 0 && l == 0) continue;
            double spacing = 0.0;
            if (sample.a > 0.0) {
              if (std::abs(l) > 12) continue;
              spacing = sample.a / std::sqrt(static_cast<double>(h * h + k * k + l * l));
            } else {
              spacing = 1.0 / std::sqrt(4.0 * (h * h + h * k + k * k) / (3.0 * 4.758 * 4.758) +
                                        l * l / (12.991 * 12.991));
            }
            if (std::fabs(spacing / line - 1.0) > 2.0e-4) continue;
            sum += sample.a > 0.0 ? cubic_squared(sample.item, h, k, l, s2)
                                  : corundum_squared(h, k, l, s2);
          }
      worked.push_back(sum);
    }
    // Cerium dioxide's ring of the 600 (multiplicity 6) and 442 (24) is
    // listed twice, each entry its reflections' share.
    if (std::string(sample.item) == "CERIUM DIOXIDE") {
      EXPECT_NEAR(strength[12] / strength[13], 0.25, 1.0e-3);
      worked[12] *= 0.2;
      worked[13] *= 0.8;
    }
    double strongest = 0.0;
    for (double w : worked) strongest = std::max(strongest, w);
    for (int i = 0; i < n; ++i) {
      const double expected = 100.0 * worked[static_cast<std::size_t>(i)] / strongest;
      // Every line of the table is one the structure gives.
      EXPECT_GT(expected, 0.1) << "ring " << i + 1;
      EXPECT_NEAR(strength[i], expected, 0.002 * expected + 0.01) << "ring " << i + 1;
    }
  }
  // Paraffin wax has no structure in the tables, nor has a user's file.
  float strength[kKytMaxCalibrantRings];
  int n = 0;
  EXPECT_FALSE(kyt_calibrant_line_strengths("PARAFFIN WAX", kKytMaxCalibrantRings, n, strength));
  EXPECT_FALSE(kyt_calibrant_line_strengths("USER DEFINED", kKytMaxCalibrantRings, n, strength));
  EXPECT_FALSE(kyt_calibrant_intensities("USER DEFINED", 1.0e-10f, kKytMaxCalibrantRings, n,
                                         strength));
}

// The intensities: each strength times the Lorentz-polarisation factor
// (1 + cos^2 2-theta) / (sin^2 theta cos theta).  At 2-theta = 60 degrees
// that is 1.25 / (0.25 x 0.8660254) = 5.773503.  At a wavelength equal to
// silicon's 220 spacing, 1.920217 Angstroms, the 220 ring stands at 60
// degrees and the 111 at sin theta = 1.920217 / 6.271404 = 0.3061861:
// sin^2 0.09374995, cos theta 0.9519717, cos 2-theta 0.8125001, the
// factor 1.6601564 / 0.08924730 = 18.601755.  Their intensities stand as
// 96.7 x 5.773503 to 49.12 x 18.601755, 0.6110174; rings that cannot be
// predicted at the wavelength (2-theta of 90 degrees or more) give none.
TEST(KytCalibrants, IntensitiesTakeTheLorentzPolarisationFactor) {
  EXPECT_NEAR(kyt_lorentz_polarisation(M_PI / 3.0), 5.773503, 1.0e-6);
  EXPECT_NEAR(kyt_lorentz_polarisation(2.0 * std::asin(0.3061861)), 18.601755, 2.0e-5);
  EXPECT_EQ(kyt_lorentz_polarisation(0.0), 0.0);
  float intensity[kKytMaxCalibrantRings];
  int n = 0;
  ASSERT_TRUE(
      kyt_calibrant_intensities("SILICON", 1.920217e-10f, kKytMaxCalibrantRings, n, intensity));
  ASSERT_EQ(n, 15);
  EXPECT_NEAR(intensity[1] / intensity[0], 0.6110174, 2.0e-6);
  EXPECT_FLOAT_EQ(std::max(intensity[0], intensity[1]), 100.0f);
  for (int k = 4; k < n; ++k) EXPECT_EQ(intensity[k], 0.0f) << k + 1;
}

}  // namespace
