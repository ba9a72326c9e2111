// Bragg's law and unit-cell conversions for the console (see kyt_crystal.h).
#include "kyt_crystal.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "io.h"
#include "kyt_geometry.h"
#include "kyt_sequence_pass.h"
#include "kyt_subsystem_calls.h"
#include "internal/kyt_worker_support.h"

namespace {

// Single precision is enough for the Bragg angles, which are kept as float radians and turned into
// degrees only for prompts and result lines.
constexpr float kDegreesPerRadian = 180.0f / 3.1415925f;
// The cell conversions run in double throughout, so they have their own constant and do not share
// the float one above.
constexpr double kPi = 3.141592653589793;

// The values of the Bragg sub-menu, for the run.
struct BraggState {
  // Lengths are kept in metres and multiplied by 1.0e10 for the console, so this start value is
  // shown as 1.540614 Angstroms.
  float wavelength = 1.540614e-10f;  // metres
  // About 20 degrees.
  float two_theta = 0.34906581f;     // radians
  float d_spacing = 3.9e-09f;        // metres
};
// The static inside the function is built on the first call. Callers get a reference, so whatever
// they assign becomes the default of the next pass.
BraggState& bragg_state() {
  static BraggState state;
  return state;
}

// The unit cells of the conversions, for the run (angles in degrees).
struct CellState {
  bool real_to_reciprocal = true;
  // Elements 0 to 2 are lengths in Angstroms and 3 to 5 are angles in degrees; ask_cell and the
  // conversions rely on this order.
  double cell[6] = {86.5, 86.5, 2690.0, 94.6, 88.05, 120.0};
  // Set independently of the cell above. The two arrays describe the same lattice only after a
  // conversion has written both.
  double reciprocal[6] = {0.02605, 0.03865, 0.001495, 89.515, 85.45, 74.5};
};
CellState& cell_state() {
  static CellState state;
  return state;
}

// Asks in degrees but takes and returns radians. The caller's angle is replaced only on a good
// status, so a broken-off prompt leaves it as it was.
void ask_two_theta(float& two_theta, int& status) {
  float degrees = two_theta * kDegreesPerRadian;
  IO_INPR(true, 0.0f, 180.0f, true, "TWO THETA ANGLE (Degrees)", 1,
          {"Enter two theta angle in degrees"}, 1, {"Must be valid real number"}, degrees, status);
  if (status == kStatusGood) two_theta = degrees / kDegreesPerRadian;
}

// Metres outside, Angstroms at the prompt. The range starts above 0 because the two-theta
// calculation divides by the d-spacing.
void ask_d_spacing(float& d_spacing, int& status) {
  float angstroms = d_spacing * 1.0e10f;
  IO_INPR(true, 0.001f, 1000000.0f, true, "D-SPACING (Angstroms)", 1,
          {"Enter d-spacing in Anstroms (1 Angstrom = 0.1nm)"}, 1, {"Must be valid real number"},
          angstroms, status);
  if (status == kStatusGood) d_spacing = angstroms / 1.0e10f;
}

// Returns nothing, so a branch of bragg_pass can write the warning and leave in one return
// statement, before it has stored anything.
void no_reflection(int& status) {
  IO_WRITE("WARNING: No Bragg reflection for these values", status);
}

// One pass of the sub-menu on COMMAND; PROPOSAL is the next default.
void bragg_pass(const std::string& command, std::string& proposal, int& status) {
  // Each branch asks into local copies and writes to this state only after the answers and the
  // formula have both passed. A cancelled or impossible pass therefore keeps the earlier defaults.
  BraggState& b = bragg_state();
  if (command == "D-SPACING") {
    float wavelength = b.wavelength, two_theta = b.two_theta;
    KYT_INP_WAVELENGTH(false, wavelength, status);
    ask_two_theta(two_theta, status);
    if (status != kStatusGood) return;
    // Bragg's law uses half of the two-theta angle. With 1.540614 Angstroms and 20 degrees, s is
    // sin(10 degrees) = 0.17365, and the d-spacing is 1.540614 / 0.34730, about 4.436 Angstroms.
    const double s = std::sin(two_theta / 2.0);
    // An angle of 0 would divide by zero below. The other end of the range, 180 degrees, is valid
    // and gives half the wavelength.
    if (s <= 0.0) return no_reflection(status);
    b.wavelength = wavelength;
    b.two_theta = two_theta;
    b.d_spacing = static_cast<float>(wavelength / (2.0 * s));
    IO_WRITE(kyt_bragg_line("D-spacing (Angstroms)", b.d_spacing * 1.0e10), status);
    // The next default is the reverse calculation, which offers the d-spacing just found as its
    // own starting value.
    proposal = "TWO THETA ANGLE";
  } else if (command == "TWO THETA ANGLE") {
    float wavelength = b.wavelength, d_spacing = b.d_spacing;
    KYT_INP_WAVELENGTH(false, wavelength, status);
    ask_d_spacing(d_spacing, status);
    if (status != kStatusGood) return;
    // The ratio is the sine of theta. For 1.540614 Angstroms and a d-spacing of 39 it is 0.01975,
    // which gives a two-theta angle of about 2.26 degrees.
    const double ratio = static_cast<double>(wavelength) / (2.0 * d_spacing);
    // Written as a negated test so that a NaN is refused along with ratios above 1, for which asin
    // has no real result.
    if (!(ratio <= 1.0)) return no_reflection(status);
    b.wavelength = wavelength;
    b.d_spacing = d_spacing;
    b.two_theta = static_cast<float>(2.0 * std::asin(ratio));
    IO_WRITE(kyt_bragg_line("Two theta angle (Degrees)", b.two_theta * kDegreesPerRadian),
             status);
    proposal = "D-SPACING";
  } else if (command == "WAVELENGTH/ENERGY") {
    float d_spacing = b.d_spacing, two_theta = b.two_theta;
    ask_d_spacing(d_spacing, status);
    ask_two_theta(two_theta, status);
    if (status != kStatusGood) return;
    // The same law solved for the wavelength: 39 Angstroms at 20 degrees gives 78 * 0.17365, about
    // 13.54 Angstroms, and the energy line then shows about 0.915 keV.
    const double wavelength = 2.0 * d_spacing * std::sin(two_theta / 2.0);
    // A two-theta angle of 0 ends here; it would give a zero wavelength and a division by zero in
    // the energy line.
    if (wavelength <= 0.0) return no_reflection(status);
    b.d_spacing = d_spacing;
    b.two_theta = two_theta;
    b.wavelength = static_cast<float>(wavelength);
    IO_WRITE(kyt_bragg_line("Wavelength (Angstroms)", wavelength * 1.0e10), status);
    IO_WRITE(kyt_bragg_line("Energy (keV)", 12.39852 / (wavelength * 1.0e10)), status);
    proposal = "D-SPACING";
  } else if (command != "EXIT" && command != "QUIT") {
    // EXIT and QUIT pass through without a message, because KYT_BRAGG ends the loop itself after
    // this call.
    IO_WRITE("WARNING: Unknown command, please enter new command", status);
  }
}

// The six values of a cell asked with their prompts; false on a bad status.
bool ask_cell(const char* const (&prompts)[6], const char* const (&help)[6], double (&cell)[6],
              int& status) {
  // The answers collect here, so CELL changes only when all six have been given; a break at the
  // fourth prompt does not leave three new lengths beside three old angles.
  double values[6];
  for (int i = 0; i < 6; ++i) {
    values[i] = cell[i];
    // The index selects the upper limit: 1000000 for the lengths, 180 for the angles. A zero is
    // within the range here and is turned down later, when the cell volume is tested.
    IO_INPD(true, 0.0, i < 3 ? 1000000.0 : 180.0, true, prompts[i], 1, {help[i]}, 1,
            {"Value must be within given range"}, values[i], status);
  }
  if (status != kStatusGood) return false;
  for (int i = 0; i < 6; ++i) cell[i] = values[i];
  return true;
}

std::string cell_line(std::string_view label, double value, std::string_view unit) {
  return "INFO: " + std::string(label) + " = " + kyt_fmt_1pe(value, 12, 5) + " " +
         std::string(unit);
}

// The angles of the other cell, shared by both directions.
bool other_angles(double alpha, double beta, double gamma, double& alpha2, double& beta2,
                  double& gamma2) {
  // The spherical relation cos(alpha2) = (cos beta cos gamma - cos alpha) / (sin beta sin gamma)
  // is its own inverse, so one function serves both directions. Angles of 90, 90 and 120 degrees
  // give c3 = 0.5, hence 60 degrees; starting from 60 leads back to 120.
  const double ca = std::cos(alpha), cb = std::cos(beta), cg = std::cos(gamma);
  const double sa = std::sin(alpha), sb = std::sin(beta), sg = std::sin(gamma);
  const double c1 = (cb * cg - ca) / (sb * sg);
  const double c2 = (cg * ca - cb) / (sg * sa);
  const double c3 = (ca * cb - cg) / (sa * sb);
  // All three cosines are tested before an output is written. The negated form also refuses the
  // NaN that arises when an angle of 0 makes a divisor and its numerator zero.
  for (double c : {c1, c2, c3})
    if (!(c >= -1.0 && c <= 1.0)) return false;
  alpha2 = std::acos(c1);
  beta2 = std::acos(c2);
  gamma2 = std::acos(c3);
  return true;
}

// A NaN fails the first comparison and an infinity the second test, so a volume from the square
// root of a negative number is caught here.
bool positive_finite(double v) { return v > 0.0 && std::isfinite(v); }

// The other cell of a cell (a, b, c, alpha, beta, gamma) of volume V: either
// direction has the same form.  False (outputs untouched) when the values
// form no cell.
struct CellRefs {
  // References, so the brace list in a call binds the caller's own output variables and other_cell
  // writes straight into them.
  double &a, &b, &c, &alpha, &beta, &gamma;
};
bool other_cell(const std::array<double, 6>& in, double v, double& volume, CellRefs out) {
  double al = 0.0, be = 0.0, ga = 0.0;
  // Both tests come before the first assignment; this keeps the outputs untouched on failure. The
  // angles go to locals for the same reason.
  if (!positive_finite(v) || !other_angles(in[3], in[4], in[5], al, be, ga)) return false;
  volume = v;
  // Each length is the area of the face spanned by the other two axes, divided by the volume. A
  // cube of edge 2 has volume 8, so each new length is 4 / 8 = 0.5.
  out.a = in[1] * in[2] * std::sin(in[3]) / v;
  out.b = in[2] * in[0] * std::sin(in[4]) / v;
  out.c = in[0] * in[1] * std::sin(in[5]) / v;
  out.alpha = al;
  out.beta = be;
  out.gamma = ga;
  return true;
}

}  // namespace

std::string kyt_bragg_line(std::string_view label, double value) {
  char field[64];
  std::snprintf(field, sizeof field, "%12.5f", value);
  std::string text(field);
  // A value too wide for the field becomes twelve asterisks: 999999 still fits as 999999.00000,
  // while 1234567 needs 13 characters and is starred.
  if (text.size() > 12) text.assign(12, '*');
  return "INFO: " + std::string(label) + " = " + text;
}

void KYT_UNIT2RECIPROCAL(double a, double b, double c, double alpha, double beta, double gamma,
                         double& volume, double& a_star, double& b_star, double& c_star,
                         double& alpha_star, double& beta_star, double& gamma_star,
                         int& status) {
  constexpr const char* kPos = "Subroutine KYT_UNIT2RECIPROCAL V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  // Half the sum of the angles, for the half-angle form of the volume. With three right angles it
  // is 135 degrees, the square root is 0.5, and the volume reduces to a * b * c.
  const double s = (alpha + beta + gamma) / 2.0;
  // Angles that cannot meet in a corner can make the product negative, as 150, 150 and 90 degrees
  // do. The root is then NaN, which other_cell refuses.
  const double v = 2.0 * a * b * c *
                   std::sqrt(std::sin(s) * std::sin(s - alpha) * std::sin(s - beta) *
                             std::sin(s - gamma));
  if (!other_cell({a, b, c, alpha, beta, gamma}, v, volume,
                  {a_star, b_star, c_star, alpha_star, beta_star, gamma_star}))
    st_set(status, kKytBase + 21, kPos);
}

void KYT_RECIP2UNIT(double a_star, double b_star, double c_star, double alpha_star,
                    double beta_star, double gamma_star, double& volume_star, double& a,
                    double& b, double& c, double& alpha, double& beta, double& gamma,
                    int& status) {
  constexpr const char* kPos = "Subroutine KYT_RECIP2UNIT V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  const double ca = std::cos(alpha_star), cb = std::cos(beta_star), cg = std::cos(gamma_star);
  // The cosine form of the same volume. Angles of 90, 90 and 60 degrees leave 1 - 0.25 under the
  // root, so the factor on the three lengths is 0.866.
  const double v =
      a_star * b_star * c_star * std::sqrt(1.0 - ca * ca - cb * cb - cg * cg + 2.0 * ca * cb * cg);
  if (!other_cell({a_star, b_star, c_star, alpha_star, beta_star, gamma_star}, v, volume_star,
                  {a, b, c, alpha, beta, gamma}))
    st_set(status, kKytBase + 21, kPos);
}

void KYT_BRAGG(int& status) {
  constexpr const char* kPos = "Subroutine  KYT_BRAGG V0.4 ";
  if (st_bad_entry(status, kPos)) return;
  static const std::vector<std::string> kMenu = {"D-SPACING", "EXIT", "QUIT", "TWO THETA ANGLE",
                                                 "WAVELENGTH/ENERGY"};
  static const std::vector<std::string> kHelp = {
      "D-SPACING: Calculate D-spacing from two theta angle/ wavelength",
      "EXIT: Return to main menu", "QUIT: Return to main menu",
      "TWO THETA ANGLE: 2 theta angle from d-spacing/ wavelength",
      "WAVELENGTH/ENERGY: Calculate from d-spacing/ 2 theta angle"};
  std::string command = "D-SPACING";
  bool continue_loop = true;
  while (continue_loop) {
    // The end of the input at the menu's prompt leaves nothing undone.
    const bool ended = IO_CONSOLE.ended_at_prompt;
    {
      // The prompt reads the next command: a command that a script's
      // failure cancelled is over (kyt_next_command).
      kyt_next_command();
      // The inner braces end this object's life as soon as IO_MENU returns, before bragg_pass asks
      // its own questions.
      const IoMenuReadsCommand reads_command;
      IO_MENU(true, "Bragg equation sub-menu: ENTER COMMAND", static_cast<int>(kHelp.size()),
              kHelp, 1, {"Enter one of the available commands"}, 5, 5, kMenu, command, status);
    }
    IO_CONSOLE.ended_at_prompt = ended;
    if (status == kStatusUserEscape || status == kStatusSpecialInput) {
      // The escape proposes EXIT; once input has ended no answer can come,
      // nor when a sequence's macro ran out here (the main menu starts the
      // next pass).
      const bool leave = kyt_submenu_left_for_sequence(status);
      st_reset(status);
      command = "EXIT";
      if (leave || kyt_input_ended()) break;
      continue;
    }
    const std::string chosen = io_trim(command);
    // A pass that stores nothing leaves the proposal equal to the command, so the same calculation
    // is offered again.
    std::string proposal = chosen;
    if (status == kStatusGood) bragg_pass(chosen, proposal, status);
    if (chosen == "EXIT" || chosen == "QUIT") continue_loop = false;
    // This follows the pass so that an error raised inside it is also dealt with before the menu
    // returns. A bad status other than the two above skips the pass and arrives here directly.
    if (!kyt_submenu_go_on(status) || kyt_submenu_left_for_sequence(status)) continue_loop = false;
    command = proposal;
  }
}

void KYT_RECIPROCAL(int& status) {
  constexpr const char* kPos = "Subroutine KYT_RECIPROCAL V0.3 ";
  if (st_bad_entry(status, kPos)) return;
  CellState& cs = cell_state();
  bool forward = cs.real_to_reciprocal;
  IO_INPL(true, 0, 1, true, "REAL TO RECIPROCAL", 3,
          {"\"YES\" to convert from real unit cell parameters to reciprocal space",
           "cell parameters, \"NO\" to convert from reciprocal space cell paramters",
           "to real space unit cell parameters"},
          1, {"Enter \"YES\" or \"NO\""}, forward, status);
  if (status != kStatusGood) return;
  // The direction is remembered at once, even if the cell entered next is refused.
  cs.real_to_reciprocal = forward;
  static const char* const kRealPrompts[6] = {
      "A axis length (ANGSTROMS)", "B axis length (ANGSTROMS)", "C axis length (ANGSTROMS)",
      "ALPHA (degrees)",           "BETA (degrees)",            "GAMMA (degrees)"};
  static const char* const kRealHelp[6] = {"Length of A axis of unit cell",
                                           "Length of B axis of unit cell",
                                           "Length of C axis of unit cell",
                                           "Alpha Angle", "Beta Angle", "Gamma Angle"};
  static const char* const kStarPrompts[6] = {
      "A star axis length (Inverse ANGSTROMS)", "B star axis length (Inverse ANGSTROMS)",
      "C star axis length (Inverse ANGSTROMS)", "ALPHA STAR (degrees)",
      "BETA STAR (degrees)",                    "GAMMA STAR (degrees)"};
  static const char* const kStarHelp[6] = {"Length of A star axis of reciprocal unit cell",
                                           "Length of B star axis of reciprocal unit cell",
                                           "Length of C star axis of reciprocal unit cell",
                                           "Alpha Star Angle", "Beta Star Angle",
                                           "Gamma Star Angle"};
  double from[6];
  // Points to the stored cell that supplies the defaults. The prompts work on the copy in from, so
  // a refused entry does not reach it.
  double* const source = forward ? cs.cell : cs.reciprocal;
  for (int i = 0; i < 6; ++i) from[i] = source[i];
  if (!ask_cell(forward ? kRealPrompts : kStarPrompts, forward ? kRealHelp : kStarHelp, from,
                status))
    return;
  const double rad = kPi / 180.0;
  double volume = 0.0, to[6];
  // A separate status keeps a refused cell from becoming an error of the caller: it ends as a
  // warning and the console goes on.
  int local = kStatusGood;
  // The two conversions have the same parameter list, so one pointer and one call serve both
  // directions.
  auto* convert = forward ? &KYT_UNIT2RECIPROCAL : &KYT_RECIP2UNIT;
  // Lengths go in as entered and angles in radians. A cell of 2, 2, 5 with 90, 90, 120 degrees has
  // volume 17.32 and gives 0.577, 0.577, 0.2 and 90, 90, 60 degrees.
  convert(from[0], from[1], from[2], from[3] * rad, from[4] * rad, from[5] * rad, volume, to[0],
          to[1], to[2], to[3], to[4], to[5], local);
  if (local != kStatusGood) {
    // The entries are not kept either: both cells stay as they were.
    ST_DEF_SYSTEM(local);
    IO_WRITE("WARNING: These values do not form a unit cell", status);
    return;
  }
  // Only the angles are converted back; the lengths are already in the units that are stored and
  // printed.
  for (int i = 3; i < 6; ++i) to[i] /= rad;
  double* const target = forward ? cs.reciprocal : cs.cell;
  // Both cells are written together, so a conversion in the other direction next time offers this
  // result as its input.
  for (int i = 0; i < 6; ++i) {
    source[i] = from[i];
    target[i] = to[i];
  }
  if (forward) {
    IO_WRITE(cell_line("Unit cell volume", volume, "cubic Angstroms"), status);
    static const char* const kNames[6] = {"a star", "b star", "c star",
                                          "alpha star", "beta star", "gamma star"};
    for (int i = 0; i < 6; ++i)
      IO_WRITE(cell_line(kNames[i], to[i], i < 3 ? "Inverse Angstroms" : "degrees"), status);
  } else {
    IO_WRITE(cell_line("Reciprocal cell volume", volume, "cubic Inverse Angstroms"), status);
    static const char* const kNames[6] = {"a", "b", "c", "alpha", "beta", "gamma"};
    for (int i = 0; i < 6; ++i)
      IO_WRITE(cell_line(kNames[i], to[i], i < 3 ? "Angstroms" : "degrees"), status);
  }
}
