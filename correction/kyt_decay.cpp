// Imaging-plate decay correction.
#include "kyt_decay.h"

#include <cmath>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "internal/kyt_correction_common.h"
#include "gs.h"
#include "io.h"
#include "kyt_arrays.h"
#include "ma.h"

namespace {

// The values kept for the run (the defaults: Fuji plates read by a
// Molecular Dynamics 400E scanner).
struct DecayValues {
  // Chooses the branch of the dialogue and the source of the line time: the quotient of scan time
  // and lines when set, otherwise a fixed time picked by the resolution.
  bool full_control = false;
  bool scan_176 = true;
  // The slow component gets 1 - p_fast, so the two shares add up to 1 and the model gives the full
  // signal at time 0.
  float p_fast = 0.134264f;
  float t_fast = 179.411f;
  float t_slow = 6631.4f;
  float start_up = 36.0f;
  // Used only together with the number of lines and only under full control: 120 s over 1482 lines
  // is about 0.081 s per line.
  float scan_time = 120.0f;
  int lines = 1482;
  float exposure = 10.0f;
  float elapse = 60.0f;
} g_decay;

// The mean of P exp(-t/T) over T1..T1 + EXPOSURE (its value at T1 for no
// exposure); a time constant of 0 makes the term 0.
double mean_term(double p, double t, double t1, double exposure) {
  // Also keeps the divisions by t below from dividing by zero.
  if (t <= 0.0) return 0.0;
  // This is the limit of the quotient below for a vanishing exposure, where it would become 0/0.
  if (exposure <= 0.0) return p * std::exp(-t1 / t);
  // The integral of p exp(-s/t) from t1 to t1 + exposure, divided by the exposure. With p = 1, t =
  // 100, t1 = 0 and exposure = 100 it gives 100 (1 - 0.368) / 100, about 0.632.
  return p * t * (std::exp(-t1 / t) - std::exp(-(t1 + exposure) / t)) / exposure;
}

// The fraction of signal left in a row whose scan comes t1 seconds after the end of the exposure.
// The earliest photons have then waited t1 + exposure seconds and the last ones t1, hence a mean
// rather than one value of the decay.
double mean_remaining(const DecayValues& v, double t1) {
  return mean_term(v.p_fast, v.t_fast, t1, v.exposure) +
         mean_term(1.0 - v.p_fast, v.t_slow, t1, v.exposure);
}

const std::vector<std::string> kYesNo = {"Enter \"YES\" or \"NO\""};

// The value is both the default proposed and the place for the answer, which is how the previous
// answers come back as proposals.
void ask_real(const char* prompt, float low, float high, std::vector<std::string> help,
              const char* error, float& value, int& status) {
  IO_INPR(true, low, high, true, prompt, static_cast<int>(help.size()), help, 1, {error}, value,
          status);
}

// The dialogue; false after a user escape (or another bad status).
bool ask_values(DecayValues& v, int& status) {
  IO_INPL(false, 0, 1, true, "FULL USER CONTROL", 8,
          {"The default decay correction is set up for Fuji white or blue imaging",
           "plates read out by the Molecular Dynamics 400E scanner. The decay",
           "measurements were taken during the TOLM Experimental Hall summer mode",
           "operation. For another scanner, another type of imaging plate, or for",
           "data taken at a different temperature you may want to re-define the",
           "constants used to calculate the decay correction.",
           "Enter \"YES\" if you want to define different decay fit constants or",
           "scanner delay and read-out times."},
          1, kYesNo, v.full_control, status);
  if (status != kStatusGood) return false;
  // Without full control only the resolution is asked. The decay constants and the start-up time
  // then keep whatever v already holds, including answers from an earlier correction of the same
  // run; just the line time changes its source.
  if (v.full_control) {
    for (const char* line :
         {" ", "The decay is approximated by the sum of two exponential decays. The",
          "fraction of remaining signal t seconds after exposure F_t is defined by:", " ",
          "   F_t = P_fast * Exp(-t/T_fast)+ (1.0 - P_fast) * Exp(-t/T_slow)", " ",
          "where: P_fast is the proportion of the fast decay component",
          "       T_fast is the time constant of the fast decay (in seconds)",
          "       T_slow is the time constant of the slow decay (in seconds)", " "})
      IO_WRITE(line, status);
    const char* range_error = "Must be a valid real number within the given range";
    ask_real("PROPORTION FAST DECAY", 0.0f, 1.0f,
             {"Enter proportion that the fast decay makes to the intensity decay (P_fast)"},
             range_error, v.p_fast, status);
    if (status != kStatusGood) return false;
    ask_real("TIME CONSTANT OF FAST DECAY (SECONDS)", 0.0f, 1.0e10f,
             {"Enter time constant (in seconds) of the fast decay process (T_fast)"},
             range_error, v.t_fast, status);
    if (status != kStatusGood) return false;
    ask_real("TIME CONSTANT OF SLOW DECAY (SECONDS)", 0.0f, 1.0e10f,
             {"Enter time constant (in seconds) of the slow decay process (T_slow)"},
             range_error, v.t_slow, status);
    if (status != kStatusGood) return false;
    for (const char* line :
         {" ", "The program calculates for each line in the image the average decay that",
          "has taken place from the longest time from first exposure to the scan,",
          "to the shortest time from the end of the exposure to the scan. To know",
          "this it needs to know how long was the exposure, the time between the",
          "exposure and the user start of the scan (both these questions are asked",
          "later), the time from the user start of the scan (click with with the",
          "mouse, or similar) to the physical scan of the first line of the image,",
          "and the time to scan each line of the image. The time to scan each line",
          "is calculated from the total time of the physical scan divided by the",
          "number of scanned lines.", " "})
      IO_WRITE(line, status);
    const char* error = "Must be valid real number within given range";
    ask_real("START-UP TIME (SECONDS)", 0.0f, 1000.0f,
             {"Enter the number of seconds between the user request for the scan and",
              "the actual start of scanning the first line in the image"},
             error, v.start_up, status);
    if (status != kStatusGood) return false;
    ask_real("IMAGE SCAN TIME (SECONDS)", 0.0f, 3600.0f,
             {"Enter the number of seconds it takes to scan the image"}, error, v.scan_time,
             status);
    if (status != kStatusGood) return false;
    // The lower limit of 1 keeps the line time, scan time over lines, from dividing by zero.
    IO_INPI(true, 1, 50000, true, "NUMBER OF SCANNED LINES", 1,
            {"Enter the number of lines scanned in the time entered above"}, 1,
            {"Must be valid integer number within given range"}, v.lines, status);
    if (status != kStatusGood) return false;
  } else {
    IO_INPL(false, 0, 1, true, "176 MICRON SCAN (\"NO\" FOR 88 MICRON)", 1,
            {"Enter scan resolution mode: \"YES\" for 176 micron, \"NO\" for 88 micron"}, 1,
            kYesNo, v.scan_176, status);
    if (status != kStatusGood) return false;
  }
  // An exposure of 0 is allowed: mean_term then takes the decay at a single moment.
  ask_real("EXPOSURE LENGTH (SECONDS)", 0.0f, 1.0e10f,
           {"Enter the length of the exposure in seconds"}, "Must be valid real number",
           v.exposure, status);
  if (status != kStatusGood) return false;
  ask_real("ELAPSE TIME (FROM END OF EXPOSURE TO SCAN, SECONDS)", 0.0f, 1.0e10f,
           {"Enter the time in seconds between the end of the exposure and the time",
            "that the scan was started (the scan button was pressed on the",
            "computer). (The program knows the delay time between the button being",
            "pressed and the physical start of the laser scan on the image plate"},
           "Must be valid real number", v.elapse, status);
  return status == kStatusGood;
}

}  // namespace

void kyt_decay_new_run() { g_decay = DecayValues{}; }

// Works in three stages: the dialogue on a copy of the kept values, a factor for each row in
// double precision, then the multiplication. The data are touched only in the last stage, so every
// earlier return leaves them as they were.
void KYT_DECAY(int xmaxdat, int ymaxdat, int ynumdat, int xstrelm, int ystrelm, int xendelm,
               int yendelm, bool variances_exist, float* data, float* variances, int& status) {
  constexpr const char* kPos = "Subroutine KYT_DECAY V0.4";
  if (st_bad_entry(status, kPos)) return;
  if (kyt_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos)) return;
  // The answers are taken over only when the dialogue is complete.
  DecayValues v = g_decay;
  if (!ask_values(v, status)) return;
  g_decay = v;

  const double line_time = v.full_control ? static_cast<double>(v.scan_time) / v.lines
                                          : (v.scan_176 ? 0.1 : 0.2429);
  // Seconds from the end of the exposure to the scan of a row. The last image row is read first
  // and waits only for the elapse and start-up times; each lower row waits one line time more.
  // With the defaults and 1482 rows, row 1482 is read at 96 s and row 1 at 96 + 1481 x 0.1 = 244.1
  // s.
  const auto t1 = [&](int row) {
    return static_cast<double>(v.start_up) + v.elapse + (ynumdat - row) * line_time;
  };
  // Every factor first: a model that leaves no signal refuses the whole
  // correction.
  std::vector<double> factors;
  try {
    // Starting from 1.0 gives row yendelm its factor without a calculation, and makes a region of
    // one row report a maximum of 1.
    factors.resize(static_cast<std::size_t>(yendelm - ystrelm + 1), 1.0);
  } catch (const std::bad_alloc&) {
    return st_set(status, kIoBase + kCodeNoMemory, kPos);
  }
  // The top row of the region is the reference, so the correction is relative to that row and not
  // to the signal at the end of the exposure. Both loops stop below it for this reason.
  const double reference = mean_remaining(v, t1(yendelm));
  for (int row = ystrelm; row < yendelm; ++row) {
    const double f = reference / mean_remaining(v, t1(row));
    // Catches 0/0 and a division by 0, as when both time constants are 0 or the waiting time is so
    // long that the exponentials underflow.
    if (!std::isfinite(f)) {
      IO_WRITE("WARNING: The decay model leaves no signal to correct; the data are unchanged",
               status);
      return;
    }
    factors[static_cast<std::size_t>(row - ystrelm)] = f;
  }
  for (int row = ystrelm; row < yendelm; ++row) {
    const double f = factors[static_cast<std::size_t>(row - ystrelm)];
    // A variance scales with the square of the factor applied to its value. The square is formed
    // in double precision before it is narrowed.
    const float factor = static_cast<float>(f), square = static_cast<float>(f * f);
    for (int x = xstrelm; x <= xendelm; ++x) {
      data[ma_index(x, row, xmaxdat)] *= factor;
      if (variances_exist) variances[ma_index(x, row, xmaxdat)] *= square;
    }
  }
  // Row ystrelm waited longest of the region and the decay only falls with time, so its factor is
  // the largest one.
  IO_WRITE("INFO: Maximum correction factor = " + kyt_correction::fixed_text(factors[0], 9, 5),
           status);
}
