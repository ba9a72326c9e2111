// SET UP, CHANGE SCALE, CONSTRAIN and NORMALISATION of the FIT menu.

#include "kyt_fit_setup.h"

#include <algorithm>
#include <vector>

#include "fio.h"
#include "internal/kyt_support.h"
#include "io.h"
#include "kyt_sequence_pass.h"
#include "kyt_subsystem_calls.h"
#include "ma.h"

namespace {

// Runs the console dialogues that change the fit's control values, parameter scales, held-fixed
// flags and parameter values, and divides a data region by its own line profile. The three
// sub-menu routines each pass a table of Item rows and a lambda to menu_loop, which does the
// prompting, reports a bad status and decides when to leave. The lambda carries out one command
// directly on the caller's variables and returns the command to offer next. KYT_UNINORMALISE has
// no menu: it asks for a direction, then passes over the region once to form the line means and
// once to divide by them.
struct Item {
  const char* name;
  const char* help;
};

// The loop the three sub-menus share: IO_MENU with the default DEFAULT,
// CARRY_OUT for each command, a bad status reported after each, until EXIT.
// CARRY_OUT returns the next default.
template <std::size_t N, typename CarryOut>
void menu_loop(const char* prompt, const std::vector<std::string>& instruction,
               const Item (&items)[N], CarryOut carry_out, int& status) {
  // The table is copied once into the string vectors that IO_MENU takes. N is deduced from the
  // array, so the counts given to the menu follow the table when a row is added or removed.
  std::vector<std::string> names, helps;
  for (const Item& item : items) {
    names.emplace_back(item.name);
    helps.emplace_back(item.help);
  }
  // VIEW is the default at the first prompt, so a table passed here needs a VIEW row, and an EXIT
  // row as the ordinary way out.
  std::string command = "VIEW";
  for (;;) {
    // The end of the input at this prompt, between commands, leaves
    // nothing undone.
    const bool ended = IO_CONSOLE.ended_at_prompt;
    {
      // The inner braces end the lifetime of reads_command as soon as the menu has answered,
      // before the command is carried out.
      kyt_next_command();
      const IoMenuReadsCommand reads_command;
      IO_MENU(true, prompt, static_cast<int>(N), helps, static_cast<int>(instruction.size()),
              instruction, static_cast<int>(N), static_cast<int>(N), names, command, status);
    }
    // Restores the value saved before the prompt, so an end of input met here is not left
    // recorded. A change made later inside carry_out is kept, because the flag is saved afresh at
    // the top of each turn.
    IO_CONSOLE.ended_at_prompt = ended;
    // A running sequence's macro that ran out at this prompt, between
    // commands, ends its pass: FIT's menu is left for the main menu, whose
    // prompt starts the next pass.
    if (kyt_submenu_left_for_sequence(status)) {
      ST_DEF_SYSTEM(status);
      return;
    }
    if (status != kStatusGood) {
      // The end of the input here leaves nothing undone: FIT's prompt
      // meets it next.
      if (status == kStatusUserEscape && kyt_input_ended()) ST_DEF_SYSTEM(status);
      // Any other bad status from the prompt ends the sub-menu and goes back to the caller as it
      // is.
      return;
    }
    const std::string chosen = io_trim(command);
    // EXIT is taken here and never reaches carry_out, which is why the lambdas below have no
    // branch for it.
    if (chosen == "EXIT") return;
    command = carry_out(chosen, status);
    // A failure said already in its one line (a script's, or a sequence's
    // pass that ran out inside the command) gets no status report; a pass
    // that ended inside the command leaves for the main menu, so that the
    // next typed line is read by the menu that started the sequence.
    if (!kyt_submenu_failure_said(status)) {
      // The report comes first, while status still holds the code that the command left behind.
      ST_OUT(status);
      if (status != kStatusGood) ST_DEF_SYSTEM(status);
    }
    if (kyt_submenu_left_for_sequence(status)) return;
  }
}

// Joins name, state and the text for that state: REVERSE with false gives "REVERSE : FALSE
// (Multiple frame  fitting in normal order)".
std::string flag_line(const char* name, bool value, const char* if_true, const char* if_false) {
  return std::string(name) + (value ? " : TRUE " : " : FALSE ") + (value ? if_true : if_false);
}

// Never returns an empty string: a blank name becomes one space.
std::string trimmed_name(const std::string& name) {
  std::string n = io_trim(name);
  return n.empty() ? " " : n;
}

std::string scale_line(int k, const std::string& name, float value, float scale) {
  return "PARAMETER NUMBER " + fio_field_i(k, 3) + " " + trimmed_name(name) +
         " Value = " + fio_field_g(value, 12, 5) + "Scale = " + fio_field_g(scale, 12, 5);
}

// "CONSTRAINED" is padded with two blanks to the 13 characters of "UNCONSTRAINED", so the value
// does not shift sideways between the two states.
std::string constraint_line(int k, const std::string& name, bool constrained, float value) {
  return "PARAMETER NUMBER " + fio_field_i(k, 3) + " " + trimmed_name(name) + " " +
         (constrained ? "CONSTRAINED  " : "UNCONSTRAINED") + " Value = " +
         fio_field_g(value, 14, 5);
}

}  // namespace

// Every argument is the caller's own variable and changes as soon as its command is answered;
// leaving the menu does not undo anything. Flags are flipped by the command itself, while numbers
// are asked for within a range.
void KYT_SETUP(bool& poisson, bool& maximum_likelihood, bool& weighted, float& accuracy,
               float& iterations, bool& model_evolution, int& display_frequency,
               int& request_interval, bool& reverse, bool& fast_display, int& halt_criterion,
               float& halt_value, int& status) {
  if (st_bad_entry(status, "Subroutine KYT_SETUP V0.2 ")) return;
  // Each name must match a string compared in carry_out exactly, apart from EXIT. A row without
  // its branch would end in the unknown command warning.
  static constexpr Item kItems[] = {
      {"ACCURACY", "ACCURACY - Aimed accuracy in fit"},
      {"CHANGE FIT ORDER", "CHANGE FIT ORDER - Reverse order of frame fitting"},
      {"DISPLAY FREQUENCY", "DISPLAY FREQUENCY - Frequency of graphical output"},
      {"EXIT", "EXIT - Exit from menu"},
      {"FAST DISPLAY", "FAST DISPLAY - Minimal text or full text on graphs"},
      {"HALT CRITERION", "HALT CRITERION - Permature stopping of fit criteria"},
      {"MAXIMUM LIKELIHOOD", "MAXIMUM LIKELIHOOD - Fitting by Maximum Likelihood method"},
      {"MODEL EVOLUTION", "MODEL EVOLUTION - Constant or evolving initial fit model"},
      {"NUMBER ITERATIONS", "NUMBER ITERATIONS - Number of iterations per fit parameter"},
      {"POISSON STATISTICS", "POISSON STATISTICS - Fitting using model derived weighting"},
      {"REQUEST CONTINUATION", "REQUEST CONTINUATION - at defined intervals during fitting"},
      {"VIEW", "VIEW - See values of all control parameters"},
      {"WEIGHTED FIT", "WEIGHTED FIT - Fit weighted by errors or unweighted"},
  };
  const std::vector<std::string> limits = {"Must be within set limits"};
  auto carry_out = [&](const std::string& command, int& s) -> std::string {
    if (command == "ACCURACY") {
      // The lower limit lies just above zero, so zero is outside the range offered for the
      // accuracy.
      IO_INPR(true, 1.0e-7f, 100.0f, true, "ACCURACY LEVEL", 3,
              {"Required accuracy: 1.0 = An one sigma fit (on average) throughout",
               "the data region.  ( < 1.0 higher accuracy, closer fit to data ",
               " > 1.0 Lower accuracy, looser fit to data )"},
              1, limits, accuracy, s);
    } else if (command == "CHANGE FIT ORDER") {
      // There is no prompt: the command flips the flag and the message tells the new state, so
      // giving it twice restores the first state. The other flag commands work the same way.
      reverse = !reverse;
      IO_WRITE(reverse ? "Multiple frame fitting will now be in reverse order"
                       : "Multiple frame fitting will now be in normal order",
               s);
    } else if (command == "DISPLAY FREQUENCY") {
      IO_INPI(true, 0, 1024, true, "GRAPH FREQUENCY", 2,
              {"How often should the result of the fit be displayed.", "(0 = No display)"}, 1,
              limits, display_frequency, s);
    } else if (command == "FAST DISPLAY") {
      fast_display = !fast_display;
      IO_WRITE(fast_display ? "Minimal text will be added to fit graphical output"
                            : "Full text will be added to fit graphical output",
               s);
    } else if (command == "HALT CRITERION") {
      IO_INPI(true, 0, 1, true, "HALT CRITERION", 3,
              {"What halt criterion do you want to use to permaturely stop the fitting",
               "          0 = No halt criterion", "          1 = Upper limit on goodness of fit"},
              1, limits, halt_criterion, s);
      // The limit is asked for only when criterion 1 is chosen. With 0, halt_value keeps its
      // earlier number and VIEW leaves it out.
      if (halt_criterion == 1)
        IO_INPR(true, 1.0e-7f, 100.0f, true, "MAXIMUM GOOD FIT", 1,
                {"Enter upper limit for the goodness of fit"}, 1, limits, halt_value, s);
    } else if (command == "MAXIMUM LIKELIHOOD") {
      maximum_likelihood = !maximum_likelihood;
      IO_WRITE(maximum_likelihood ? "The Maximum Likelihood method (MLM) will be applied"
                                  : "Least Squares fitting will be applied",
               s);
    } else if (command == "MODEL EVOLUTION") {
      model_evolution = !model_evolution;
      if (model_evolution)
        IO_TEXT(2, {"The minimised fit parameters for one will be used as the",
                    "starting parameters for the next fit"},
                s);
      else
        IO_TEXT(2, {"The user input fit parameters will be used as the",
                    "starting parameters for all the fits"},
                s);
    } else if (command == "NUMBER ITERATIONS") {
      IO_INPR(true, 0.1f, 200.0f, true, "NUMBER PER PARAMETER", 1,
              {"Maximum number of iterations per fit per unconstrained parameter"}, 1, limits,
              iterations, s);
    } else if (command == "POISSON STATISTICS") {
      // Only this flag changes. Poisson weighting, error weighting and maximum likelihood are
      // separate flags here, and setting one does not adjust the others, so VIEW gives each its
      // own line.
      poisson = !poisson;
      IO_WRITE(poisson
                   ? "Poissonian statistics will be taken into account by model derived weighting"
                   : "Gaussian statistics weighted by entered data errors",
               s);
    } else if (command == "REQUEST CONTINUATION") {
      IO_INPI(true, 0, 1024, true, "REQUEST INTERVAL", 2,
              {"How many frames are to be fitted between continuation requests",
               "Return \"0\" for no requests"},
              1, {"Must be within defined limits"}, request_interval, s);
    } else if (command == "VIEW") {
      // The lines are gathered before printing because their number varies: 11 in general, 12 when
      // halt criterion 1 adds HALT VALUE. IO_TEXT takes the count from the vector.
      std::vector<std::string> lines;
      lines.push_back("ACCURACY : " + fio_field_g(accuracy, 12, 5) +
                      " (Average standard deviations per data point)");
      lines.push_back("DISPLAY FREQUENCY : " + fio_field_i(display_frequency, 6) +
                      " (Frequency of graphical output)");
      lines.push_back(flag_line("FAST DISPLAY", fast_display,
                                "(Minimal text will be added to fit graphical output)",
                                "(Full text will be added to fit graphical output)"));
      lines.push_back(flag_line("REVERSE", reverse, "(Multiple frame  fitting in reverse order)",
                                "(Multiple frame  fitting in normal order)"));
      lines.push_back("HALT CRITERION : " + fio_field_i(halt_criterion, 1) +
                      (halt_criterion == 1 ? " (Upper limit on goodness of fit)"
                                           : " (No halt criterion)"));
      if (halt_criterion == 1)
        lines.push_back("HALT VALUE : " + fio_field_g(halt_value, 12, 5) +
                        " (Meaning defined by HALT CRITERION)");
      lines.push_back(flag_line("MODEL EVOLUTION", model_evolution,
                                "(Minimised parameters used for next fit)",
                                "(Initial parameters used for all fits)"));
      lines.push_back("NUMBER ITERATIONS : " + fio_field_g(iterations, 12, 5) +
                      " (Per unconstrained parameter)");
      lines.push_back(flag_line("WEIGHTED FIT", weighted, "(Fit weighted by error values)",
                                "(Fit unweighted)"));
      lines.push_back(flag_line("POISSON STATISTICS", poisson, "( Model derived weighting)",
                                "( Weighting by ERROR array)"));
      lines.push_back(flag_line("MAXIMUM LIKELIHOOD METHOD", maximum_likelihood,
                                "(Applied to fitting)", "(Fit by Least Squares Method)"));
      lines.push_back(request_interval == 0 ? std::string("No user CONTINUATION requests")
                                            : "User CONTINUATION prompts every " +
                                                  fio_field_i(request_interval, 4) + " frames");
      IO_TEXT(static_cast<int>(lines.size()), lines, s);
    } else if (command == "WEIGHTED FIT") {
      weighted = !weighted;
      IO_WRITE(weighted ? "Error weighting will now to be used for the fit minimisation"
                        : "No weighting will now to be used for the fit minimisation",
               s);
    } else {
      IO_WRITE("WARNING: Unknown command, please re-enter", s);
    }
    // EXIT becomes the next default after every command, VIEW included, so accepting the default
    // after one change leaves the menu.
    return "EXIT";
  };
  menu_loop("FITTING SETUP SUB-MENU: ENTER COMMAND", {}, kItems, carry_out, status);
}

namespace {

// Shared by KYT_SCALE and KYT_CONSTRAIN, so a row added here needs a branch in both of their
// lambdas.
constexpr Item kParameterItems[] = {
    {"EXIT", "EXIT - Exit from menu"},
    {"MODIFY", "MODIFY - Change parameter state"},
    {"VIEW", "VIEW - See all parameters and their states"},
};

}  // namespace

// Only SCALES is written; names and values are read for display. Parameter numbers are counted
// from 1 as the user sees them, so number 3 is element 2 of each array.
void KYT_SCALE(int max_parameters, int num_parameters, const std::string* names,
               const float* parameters, float* scales, int& status) {
  if (st_bad_entry(status, "Subroutine KYT_SCALE V0.3 ")) return;
  // The smaller count bounds both the listing and the prompt, so no index passes the declared
  // array size. With no parameters VIEW prints nothing and MODIFY can only take 0.
  const int n = std::min(num_parameters, max_parameters);
  auto carry_out = [&](const std::string& command, int& s) -> std::string {
    if (command == "VIEW") {
      for (int k = 1; k <= n; ++k)
        IO_WRITE(scale_line(k, names[k - 1], parameters[k - 1], scales[k - 1]), s);
    } else if (command == "MODIFY") {
      int k = 0;
      IO_INPI(true, 0, n, true, "PARAMETER NUMBER", 2,
              {"Enter number of parameter to be modified,",
               "(0 if no parameter is to be modified)"},
              1, {"Must be within set bounds"}, k, s);
      // Both tests are needed before indexing: a failed prompt gives no usable number, and 0,
      // meaning no change, would address element -1.
      if (s == kStatusGood && k > 0) {
        IO_WRITE(scale_line(k, names[k - 1], parameters[k - 1], scales[k - 1]), s);
        // Unlike the SET UP prompts, this passes false with two zero limits, so no range is
        // applied. The answer goes straight into the caller's array.
        IO_INPR(false, 0.0f, 0.0f, true, "NEW SCALE SIZE", 1,
                {"Enter new scale size for parameter"}, 1, {"Please give an acceptable input"},
                scales[k - 1], s);
      }
    } else {
      IO_WRITE("WARNING: Unknown command, please re-enter", s);
    }
    // The same command is offered again, so several parameters can be modified in turn by
    // accepting the default.
    return command;
  };
  menu_loop("ENTER COMMAND", {}, kParameterItems, carry_out, status);
}

// One choice is applied to a whole range of numbers. CONSTRAIN and UNCONSTRAIN change only the
// flags, and SET changes only the values, so a held parameter can be given a new value and stays
// held.
void KYT_CONSTRAIN(int max_parameters, int num_parameters, const std::string* names,
                   bool* constrained, float* parameters, int& status) {
  if (st_bad_entry(status, "Subroutine KYT_CONSTRAIN V0.4 ")) return;
  const int n = std::min(num_parameters, max_parameters);
  auto carry_out = [&](const std::string& command, int& s) -> std::string {
    if (command == "MODIFY") {
      int low = 0;
      IO_INPI(true, 0, n, true, "LOWEST PARAMETER NUMBER TO MODIFY", 1,
              {"Enter number of lowest parameter to be modified (0 for no modification)"}, 1,
              {"Must be within set limits"}, low, s);
      // Leaving on 0 keeps the later low - 1 indices from falling before the arrays.
      if (s != kStatusGood || low == 0) return command;
      int high = low;
      // The lower limit is the first answer, so the range cannot run backwards: low 2 with 5
      // parameters allows 2 to 5. The default, equal to low, modifies a single parameter.
      IO_INPI(true, low, n, true, "HIGHEST PARAMETER NUMBER TO MODIFY", 1,
              {"Enter number of highest parameter to be modified (0 for no modification)"}, 1,
              {"Must be within set limits"}, high, s);
      if (s != kStatusGood) return command;
      IO_WRITE(constraint_line(low, names[low - 1], constrained[low - 1], parameters[low - 1]),
               s);
      static constexpr Item kChoices[] = {
          {"CONSTRAIN", "CONSTRAIN - Constrain value to a constant value"},
          {"SET", "SET - Set to new value"},
          {"UNCONSTRAIN", "UNCONSTRAIN - Allow value to be varied "},
      };
      std::vector<std::string> choices, helps;
      for (const Item& c : kChoices) {
        choices.emplace_back(c.name);
        helps.emplace_back(c.help);
      }
      // The default is the opposite of the state of the lowest parameter, but the choice covers
      // the whole range even where the other states differ.
      std::string choice = constrained[low - 1] ? "UNCONSTRAIN" : "CONSTRAIN";
      IO_MENU(true, "ENTER MODIFICATION", 3, helps, 1, {"Enter one of the avialable choices"}, 3,
              3, choices, choice, s);
      if (s != kStatusGood) return command;
      choice = io_trim(choice);
      if (choice == "CONSTRAIN" || choice == "UNCONSTRAIN") {
        // The comparison supplies the flag itself: CONSTRAIN over 2 to 4 sets elements 1 to 3 to
        // true, UNCONSTRAIN sets them to false.
        for (int k = low; k <= high; ++k) constrained[k - 1] = choice == "CONSTRAIN";
      } else if (choice == "SET") {
        // The prompt works on a copy, so a failed or escaped answer leaves the parameters as they
        // were. A good answer is written to every parameter in the range.
        float value = parameters[low - 1];
        IO_INPR(false, 0.0f, 0.0f, true, "ENTER NEW PARAMETER VALUE", 1,
                {"Enter new value for parameter"}, 1, {"Enter valid number"}, value, s);
        if (s == kStatusGood)
          for (int k = low; k <= high; ++k) parameters[k - 1] = value;
      }
    } else if (command == "VIEW") {
      // Without parameters the range 1 to n would be empty, so nothing is asked.
      if (n < 1) return command;
      int low = 1, high = n;
      IO_INPI(true, 1, n, true, "LOWEST PARAMETER NUMBER TO VIEW", 1,
              {"Enter number of lowest parameter to view "}, 1, {"Must be within set limits"},
              low, s);
      high = n;
      IO_INPI(true, low, n, true, "HIGHEST PARAMETER NUMBER TO VIEW", 1,
              {"Enter number of highest parameter to view "}, 1, {"Must be within set limits"},
              high, s);
      if (s != kStatusGood) return command;
      for (int k = low; k <= high; ++k)
        IO_WRITE(constraint_line(k, names[k - 1], constrained[k - 1], parameters[k - 1]), s);
    } else {
      IO_WRITE("WARNING: Unknown command, please type again", s);
    }
    return command;
  };
  menu_loop("Contraints sub-menu: enter command", {"Enter one of the available commands"},
            kParameterItems, carry_out, status);
}

// MDATA and MVARIANCES share the row length XMAXDAT with the input, and only elements inside the
// region are written. The refusals below that only print a warning set no error code themselves,
// so the caller must go by the returned value and not by the status alone. On success PROFILE
// holds the divisors used.
bool KYT_UNINORMALISE(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                      int yendelm, bool variances_exist, const float* data,
                      const std::uint8_t* mask, const float* variances, int work_length,
                      int* counts, float* profile, float* mdata, float* mvariances, int& status) {
  constexpr const char* kPos = "Subroutine KYT_UNINORMALISE V0.4 ";
  if (st_bad_entry(status, kPos)) return false;
  if (kyt_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos))
    return false;
  static bool horizontal = true;  // kept for the run
  IO_INPL(false, 0, 1, true, "HORIZONTAL NORMALISATION", 1,
          {"\"YES\" if normalisation for horizontal direction, \"NO\" for vertical"}, 1,
          {"Enter \"YES\" or \"NO\""}, horizontal, status);
  if (status != kStatusGood) return false;
  const int first = horizontal ? xstrelm : ystrelm;
  const int lines = horizontal ? xendelm - xstrelm + 1 : yendelm - ystrelm + 1;
  // This must come before COUNTS and PROFILE are filled, since both are written over the full
  // number of lines.
  if (lines > work_length) {
    IO_WRITE("WARNING: Work arrays too small, operation not performed", status);
    return false;
  }
  auto line_of = [&](int x, int y) { return (horizontal ? x : y) - first; };
  // The sums are kept in double so that adding many float values loses little precision; only the
  // finished mean is cut to float.
  std::vector<double> sums(lines, 0.0);
  std::fill(counts, counts + lines, 0);
  for (int y = ystrelm; y <= yendelm; ++y)
    for (int x = xstrelm; x <= xendelm; ++x) {
      const std::size_t i = ma_index(x, y, xmaxdat);
      // Only the lowest bit marks an element as masked; other bits do not exclude it.
      if (mask[i] & 1) continue;
      const int l = line_of(x, y);
      ++counts[l];
      sums[l] += data[i];
    }
  // A fully masked line gets 0 instead of a division by zero, and so cannot outdo a line with a
  // positive mean.
  for (int l = 0; l < lines; ++l)
    profile[l] = counts[l] > 0 ? static_cast<float>(sums[l] / counts[l]) : 0.0f;
  const float largest = *std::max_element(profile, profile + lines);
  // Written as a negated comparison so that a NaN picked as the largest is refused as well.
  // Nothing has been written to the output arrays yet.
  if (!(largest > 0.0f)) {
    IO_WRITE("WARNING: The largest line mean is not above zero, normalisation not performed",
             status);
    return false;
  }
  int not_positive = 0;
  // Turns means into divisors in place, which is why the largest was copied out first. Means of
  // 50, 100 and -2 become 0.5, 1.0 and 1.0, with one line counted for the warning.
  for (int l = 0; l < lines; ++l) {
    if (counts[l] > 0 && profile[l] > 0.0f) {
      profile[l] /= largest;
    } else {
      // Fully masked lines also get 1.0 but are not counted, so the warning covers only lines that
      // had elements to average.
      if (counts[l] > 0) ++not_positive;
      profile[l] = 1.0f;
    }
  }
  if (not_positive > 0)
    IO_WRITE("WARNING: " + std::to_string(not_positive) +
                 " line(s) with a mean not above zero divided by 1.0",
             status);
  // Masked elements were left out of the means but are divided here like the rest, so the whole
  // region of MDATA is filled.
  for (int y = ystrelm; y <= yendelm; ++y)
    for (int x = xstrelm; x <= xendelm; ++x) {
      const std::size_t i = ma_index(x, y, xmaxdat);
      const float p = profile[line_of(x, y)];
      mdata[i] = data[i] / p;
      // Dividing a value by p divides its variance by p squared: with p = 0.5, a value of 40
      // becomes 80 and a variance of 9 becomes 36. Without variances neither variance array is
      // touched.
      if (variances_exist) mvariances[i] = variances[i] / (p * p);
    }
  return true;
}
