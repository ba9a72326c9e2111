// The program's command-line options and the array dimensions.

#include "kyt_options.h"

#include <algorithm>
#include <array>

#include "gs.h"
#include "io.h"
#include "kyt_banner.h"
#include "kyt_subsystem_calls.h"

namespace {

// Turns the command-line arguments into start-up settings and settles the size of the program
// arrays. The arguments are first decoded into a KytOptions, because they decide whether the
// graphics system is opened and whether a form or the console asks for the sizes. A window that
// cannot be opened is not fatal: the step goes on with console prompts. The results are gathered
// in the local options and copied out to KYT_COM_ARRAYS and the flags together, except the memory
// flag, which the size form receives directly.
constexpr const char* kPos = "Subroutine KYT_MSET_OPTIONS V0.18";

// True when ARG begins with one of SPELLINGS.
bool begins(const std::string& arg, std::initializer_list<const char*> spellings) {
  // A plain prefix test that respects case: "-variance" counts as "-var", but "-Var" matches
  // neither the lower-case nor the upper-case spelling.
  for (const char* s : spellings)
    if (arg.starts_with(s)) return true;
  return false;
}

// Decodes the dimension option "-dim<X>x<Y>" into OPTIONS.
void decode_dimensions(const std::string& arg, KytOptions& options, int& status) {
  const std::string arg_trimmed = io_trim(arg);
  // The search starts at 4 to step over the option's own four characters. For "-dim2048x1024" the
  // separator is found at 8, giving the texts "2048" and "1024".
  std::size_t sep = arg_trimmed.find('x', 4);
  if (sep == std::string::npos) sep = arg_trimmed.find('X', 4);
  // With no separator, or with nothing before it as in "-dimx500", the option is dropped without a
  // warning and ask_dimensions keeps its value.
  if (sep == std::string::npos || sep == 4) return;
  const std::string xtext = arg_trimmed.substr(4, std::min<std::size_t>(sep - 4, 20));
  const std::string ytext = arg_trimmed.substr(sep + 1, 20);
  bool xok = false, yok = false;
  int x = 0, y = 0;
  IO_TOKTI(xtext, xok, x, status);
  IO_TOKTI(ytext, yok, y, status);
  // Both numbers must decode and be at least 1, so "-dim0x500" ends in the warning. A rejected
  // option changes nothing, so sizes from an earlier valid one stay in force.
  if (xok && yok && x >= 1 && y >= 1) {
    options.xmaxdat = x;
    options.ymaxdat = y;
    options.ask_dimensions = false;
  } else {
    IO_WRITE("WARNING: Command line option to set program array sizes could not be", status);
    IO_WRITE("         decoded successfully", status);
  }
}

const std::vector<std::string> kGraphicsHelp = {
    "WARNING: There was a problem opening the graphics output window. This may be a",
    "\t problem of the X-terminal not accepting graphics output from the host",
    "\t running KYTRO. If this is the case it can be cured by using the xhost",
    "         command e.g. if KYTRO is running on \"beamline3\" then enter",
    "         xhost +beamline3",
    "         on the local machine which is being used as an X-terminal.",
    "",
    "         If the problem does not seem to be linked to 'xhost' then check that",
    "         the \"DISPLAY\" variable is properly defined. You can enter:",
    "         printenv DISPLAY",
    "         (for users of the \"C\"-shell or \"T\"-shell) to check the current ",
    "         output destination.",
    "",
    "         e.g. if your X-terminal is called \"xterm7\" then DISPLAY should be",
    "         xterm7:0.0",
    "         and can be set by: setenv DISPLAY xterm7:0.0",
    "",
    "         GRAPHICS OUTPUT and the \"GRAPHICS USER INTERFACE\" are UNAVAILABLE.",
    "",
};

const std::vector<std::string> kDimensionHelp = {
    "Here you are asked to define the size of the program arrays.  These will",
    "be used to store data \"inside\" KYTRO.  Normally you will want the arrays",
    "to be at least as large as the image data to be input. If the dimensions",
    "are larger this does little harm,  but is wasteful of system  resources.",
    "If the arrays are smaller then not all of  an image can be input at full",
    "resolution.  Some input options allow an image to  be re-binned on input",
    "or for a sub-region of the image to be input.",
};

const std::vector<std::string> kVarianceHelp = {
    "Arrays to hold estimates of data value  variances may be created or not.",
    "If error propagation is to be carried out these will be needed, but they",
    "double the program array requirements and  will  make  many  operations",
    "slower.  Unless you are going to need error progation  e.g. for weighted",
    "fitting, it is best to reply \"NO\".",
};

// The console prompts for the dimensions and the variance arrays.
void ask_sizes(KytOptions& options, int& status) {
  const std::vector<std::string> error = {"Must be an integer in the defined range"};
  // X is asked before Y because the default offered for Y is worked out from the X answer. The
  // help count is taken from the vector, so the text can grow without touching the call.
  IO_INPI(true, 1, 1000000, true, "X DIMENSION FOR ARRAYS", static_cast<int>(kDimensionHelp.size()),
          kDimensionHelp, 1, error, options.xmaxdat, status);
  if (status != kStatusGood) return;
  // Replaces whatever Y size the caller had loaded, so at the console the remembered Y value gives
  // way to one derived from X. An answer of 2048 offers 2464.
  options.ymaxdat = kyt_default_ydim(options.xmaxdat);
  IO_INPI(true, 1, 1000000, true, "Y DIMENSION FOR ARRAYS", static_cast<int>(kDimensionHelp.size()),
          kDimensionHelp, 1, error, options.ymaxdat, status);
  // When "-var" was given, the variance question is skipped and the value it set is kept.
  if (status != kStatusGood || !options.ask_variances) return;
  IO_INPL(true, 0, 1, true, "CREATE VARIANCE ARRAYS", static_cast<int>(kVarianceHelp.size()),
          kVarianceHelp, 1, {"You must enter \"YES\" or \"NO\""}, options.variances, status);
}

const std::vector<std::string> kSizesTitle = {"DIMENSIONS OF PROGRAM ARRAYS",
                                              "(need to be big enough to store",
                                              "and work on data)"};

const std::vector<std::string> kSizesHelp = {
    "This size form allows you  to select the sizes of internal",
    "program arrays for storing 2-D detector and  other data.",
    "Normally you will want the arrays to be at least as large",
    "as your data, but it is possible to require arrays which",
    "are bigger, and it is also possible to work with arrays",
    "which are smaller by only inputting a sub-region of the",
    "data, or by re-binning the data on input.",
    "",
    "The \"X-DIMENSION\" and \"Y-DIMENSION\" buttons",
    "allow these number of pixels to be changed.",
    "",
    "Normally memory arrays should be created as they are",
    "necessary for many operations, however if you need to",
    "limit the computer memory usage, they do not need to be",
    "created for simple display.",
    "",
    "The \"MEMORY\" button controls the creation of the memory",
    "arrays, or not.",
    "",
    "Normally variance (error) propagation is not necessary.",
    "If  it  is  required this option should be selected,  but  the",
    "requirements for computer memory for array space will",
    "double and mathematical operations will take twice as long.",
};

}  // namespace

void KYT_GUI_SIZES(int& xmaxdat, int& ymaxdat, bool& memory_exists, bool& variances_exist,
                   int& status) {
  // On a bad incoming status nothing is shown and the four values stay as they were.
  if (st_bad_entry(status, "Subroutine KYT_GUI_SIZES V0.5 ")) return;
  GsFormBuilder f(kSizesTitle, kSizesHelp);
  // Both form fields stop at 100000, whereas the console prompts accept sizes up to 1000000.
  f.integer("X-DIMENSION", 1, 100000, xmaxdat, "Enter number of pixels \"horizontally\" for arrays",
            "FIRST DIMENSION OF ARRAYS");
  f.integer("Y-DIMENSION", 1, 100000, ymaxdat, "Enter number of pixels \"vertically\" for arrays",
            "SECOND DIMENSION OF ARRAYS");
  f.logical("MEMORY", memory_exists, "Enter \"YES\" to be able to perform maths, etc.",
            "CREATE MEMORY ARRAYS");
  f.logical("VARIANCES", variances_exist, "Enter \"YES\" for error propagation (slower)",
            "CREATE VARIANCE ARRAYS");
  f.show(status);
}

// Looks the width up in a short table and falls back to a square array: 1152 gives 1482, while an
// unlisted 1000 gives 1000. The result is only a default, which the user can overtype.
int kyt_default_ydim(int xdim) {
  switch (xdim) {
    case 1152: return 1482;
    case 1200: return 1200;
    case 1242: return 1152;
    case 2048: return 2464;
    case 2304: return 2964;
    case 2816: return 2052;
    default: return xdim;
  }
}

void kyt_apply_options(const std::vector<std::string>& args, KytOptions& options, int& status) {
  if (st_bad_entry(status, kPos)) return;
  // Element 0 is skipped, so at most 29 options are read. An empty list gives a limit of 0 and the
  // loop does not run.
  const std::size_t last = std::min<std::size_t>(args.size(), 30);
  for (std::size_t i = 1; i < last; ++i) {
    const std::string& arg = args[i];
    // The groups of prefixes do not overlap, so an argument can match one branch at most and the
    // order of the tests does not matter. An unmatched argument falls through silently.
    if (begins(arg, {"-dim", "+dim", "-DIM", "+DIM"})) {
      decode_dimensions(arg, options, status);
    } else if (begins(arg, {"-var", "+var", "-VAR", "+VAR"})) {
      options.variances = true;
      options.ask_variances = false;
    } else if (begins(arg, {"-id=", "-ID="})) {
      bool ok = false;
      int id = 0;
      // The prefix test guarantees four characters, so taking the text from position 4 is valid
      // even for a bare "-id=", which yields an empty text.
      IO_TOKTI(io_trim(arg.substr(4, 20)), ok, id, status);
      options.shared = true;
      options.shared_id = id;
    } else if (begins(arg, {"-data", "+data", "-DATA", "+DATA"})) {
      options.data_defined = true;
    } else if (begins(arg, {"-nogr", "+nogr", "-NOGR", "+NOGR"})) {
      // Without graphics there can be no graphical interface, so both go. The "-key" option clears
      // only the second and leaves the graphics window in use.
      options.graphics = false;
      options.gui = false;
    } else if (begins(arg, {"-key", "+key", "-KEY", "+KEY"})) {
      options.gui = false;
    }
  }
}

void KYT_MSET_OPTIONS(ProgramFlags& flags, bool& data_defined, int& status) {
  if (st_bad_entry(status, kPos)) return;
  KytOptions options;
  // Seeded from the caller because the "-data" option can only switch the flag on; a true value
  // passed in therefore survives.
  options.data_defined = data_defined;
  int num_args = 0;
  std::vector<std::string> args;
  IO_GETARGS(30, num_args, args, status);
  // The count is clamped before the cast, since a negative number converted to size_t would ask
  // for an enormous vector.
  args.resize(static_cast<std::size_t>(std::clamp(num_args, 0, 30)));
  kyt_apply_options(args, options, status);
  // A failure up to here returns before anything is copied out, so the arrays and flags keep their
  // former values.
  if (status != kStatusGood) return;

  KytComArrays& a = KYT_COM_ARRAYS;
  // Captures by reference, so the values copied are those at the moment of the call. Every return
  // below this point goes through it, including the failing ones.
  const auto hand_back = [&] {
    a.XMAXDAT = options.xmaxdat;
    a.YMAXDAT = options.ymaxdat;
    flags.VARIANCES_EXIST = options.variances;
    flags.GRAPHICS = options.graphics;
    flags.GUI = options.gui;
    flags.SHARED = options.shared;
    flags.SHARED_ID = options.shared_id;
    data_defined = options.data_defined;
  };

  if (options.graphics) {
    kyt_gs_open_graphics(status);
    // Only this status is recoverable. It is reset before the help is written so that the
    // remaining steps begin with a good status, and clearing gui sends the size questions to the
    // console.
    if (status == kOvBase + kCodeWindowOpen) {
      st_reset(status);
      ST_DEF_SYSTEM(status);
      options.graphics = false;
      options.gui = false;
      for (const std::string& line : kGraphicsHelp) IO_WRITE(line, status);
    } else if (status == kStatusGood) {
      KYT_DRAW_BANNER(flags.VERSION, options.gui, status);
      kyt_gs_restore_data_window(status);
    } else {
      // Another graphics failure ends the step with the status still bad, but the decoded options
      // are handed back first.
      hand_back();
      return;
    }
  } else {
    IO_WRITE("INFO: The graphics system has been turned off by a command line option", status);
    // The style commands still ask from the style settings (their first
    // answers must be ones they accept).
    kyt_gs_def_attributes(status);
  }
  // Read only after the graphics attempt, because a window that failed to open has cleared gui by
  // now.
  const bool use_form = options.gui;

  bool in_macro = false;
  IO_INQ_INMACRO(in_macro, status);
  // A macro cannot be interrupted by questions, so the sizes stay at the option's values or at
  // 1000 x 1000, and the remembered keys are not rewritten.
  if (in_macro) return hand_back();

  if (options.ask_dimensions) {
    // Both sizes start from 512 before the stored keys are looked up. The return codes are not
    // examined; whatever the variables hold after the two inquiries is what gets offered.
    options.xmaxdat = options.ymaxdat = 512;
    int retstat = 0;
    IO_INQ_IKEYVALUE("DIM1_DATA", options.xmaxdat, retstat, status);
    IO_INQ_IKEYVALUE("DIM2_DATA", options.ymaxdat, retstat, status);
    if (use_form)
      KYT_GUI_SIZES(options.xmaxdat, options.ymaxdat, flags.MEMORY_EXISTS, options.variances,
                    status);
    else
      ask_sizes(options, status);
    if (status != kStatusGood) return hand_back();
  }
  int retstat = 0;
  // Reached also when the sizes came from the dimension option, so those sizes too are stored
  // under the keys that the inquiries above read.
  IO_SET_IKEYVALUE("DIM1_DATA", options.xmaxdat, retstat, status);
  IO_SET_IKEYVALUE("DIM2_DATA", options.ymaxdat, retstat, status);
  hand_back();
}
