// The set-up and constraint forms of the multiple 1-D fit menus.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "gs.h"
#include "io.h"
#include "kyt_nusk.h"

// Each form call ties one field to an argument, and show then runs the dialog with all of them, so
// a new control has to be added before that call. The two integer fields differ: the information
// level carries a range of 0 to 2, while the display frequency is given no limits here.
void KYT_NUSKSETUP(bool variances_exist, int& info_level, float& iterations,
                   int& display_frequency, bool& weighted, bool& evolution, int& status) {
  // An error raised earlier means no form is built and every argument keeps its value.
  if (status != kStatusGood) return;
  GsFormBuilder form({"FITTING CONTROL PARAMETERS"},
                     {"This size form allows you to adjustaspects ",
                      "of the fit and graphical display of", "results."});
  form.integer("INFO. LEVEL", 0, 2, info_level,
               "Fitting information level: 0 = minimum, 2 = maximum",
               "LEVEL OF FITTING INFORMATION");
  form.real("ITER / PAR", iterations, "Enter maximum number of iterations per fit parameter",
            "No. OF ITERATIONS PER PARAMETER");
  form.integer("DIS. FREQ.", display_frequency,
               "Enter number of rows bewteen graphical display of fitted results",
               "DISPLAY FREQUENCY OF RESULTS");
  form.logical("EVOLUTION", evolution,
               "Yes to allow the fitted values ofone fit to be used for the next",
               "ALLOW FIT PARAMETER VALUES TO EVOLVE");
  // Weighted fitting is offered, and so written back, only with variances.
  if (variances_exist)
    form.logical("WEIGHTED", weighted, "Select fitted weighted by varianceexists or not",
                 "WEIGHTED FITTING");
  form.show(status);
}

// Splits the parameters over successive forms of at most twelve. With 30 parameters, first takes
// the values 0, 12 and 24, and the last page holds numbers 25 to 30.
void KYT_1DCONSTRAINTS(int max_parameters, int num_parameters, const std::string* names,
                       bool* constrained, int& status) {
  if (status != kStatusGood) return;
  constexpr int kPerPage = 12;
  const std::vector<std::string> title = {"FIT PARAMETERS STATES:",
                                          "constrained (YES) or unconstrained (NO)"};
  const std::vector<std::string> info = {"This size form allows you to constrain",
                                         "or unconstrain fit model parameters.",
                                         "",
                                         "The \"buttons\" show the number of the",
                                         "parameter, whilst the text box shows",
                                         "the type of model feature and parameter:",
                                         "",
                                         "GAU = Gaussian, LOR = Lorentzian,",
                                         "VOI = Voigtian peak.",
                                         "",
                                         "POS = Central position, MAX = Maximum",
                                         "peak intensity, SD = Standard deviation",
                                         "width of a Gaussian peak or component,",
                                         "HWHM = Half-Width Half-Maximum of",
                                         "a Lorentzian peak or component.",
                                         "",
                                         "POL = Chebyshev polynomial coefficient,",
                                         "followed by the order of the coefficient."};
  // The inner max keeps the upper bound from falling below zero, since std::clamp is undefined
  // when its bounds cross. A maximum of 0 or less gives n = 0 and no page is shown.
  const int n = std::clamp(num_parameters, 0, std::max(max_parameters, 0));
  for (int first = 0; first < n; first += kPerPage) {
    GsFormBuilder form(title, info);
    for (int k = first; k < std::min(n, first + kPerPage); ++k) {
      char label[16];
      // Users count parameters from 1 while the arrays start at 0, so k = 12 is labelled " 13".
      std::snprintf(label, sizeof label, "%3d", k + 1);
      const std::string name = kyt_fixed_text(names[k], 60);
      form.logical(label, constrained[k], name, name);
    }
    // A false return ends the whole sequence, so the remaining pages are not offered.
    if (!form.show(status, GsFormCancel::kQuiet)) return;
  }
}
