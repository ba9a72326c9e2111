// The keyboard command table and the precondition checks.

#include "kyt_command_table.h"

#include "io.h"

namespace {

using P = Precondition;
using N = NextKind;
// Keeps the keyboard commands in one constant table and answers questions about it without
// changing program state. A caller offers the padded names in a menu, looks up the chosen entry,
// and passes its precondition with a snapshot of the program's state to kyt_precondition, where
// code 0 means that the command may run. The name and help lists are built from the table on first
// use and keep its order, so one index serves all three. Synonyms have rows of their own, with
// their own help and next command, and are brought together only by kyt_command_body.
constexpr auto kNone = P::kNone;
// Tests only that current data are defined; it says nothing about the memory, the variances or the
// graphics.
constexpr auto kData = P::kData;
// Used by RECALL alone. The current data are not tested, because RECALL fills them from the memory
// and so also works when there are none yet.
constexpr auto kMemData = P::kMemoryData;
// Both data sets must be defined, but their sizes are not compared. A command whose worker reads
// the memory at the ROI's own pixel positions needs kDataMemRoi instead.
constexpr auto kDataMem = P::kDataMemoryData;
// Used by ADD, DIVIDE, MULTIPLY and SUBTRACT, which combine the two data sets pixel by pixel at
// the same positions. Without the size test an ROI reaching past the memory's defined part would
// bring in elements that hold no stored data.
constexpr auto kDataMemRoi = P::kDataMemoryDataRoi;
// Asks for the memory arrays to be allocated, not for data in them. This suits commands such as
// BLUR and STORE that write their result into the memory, where a test for defined memory would
// refuse the first use.
constexpr auto kDataArrays = P::kDataMemoryArrays;
// Used by IMAGE and PLOT DATA, which need a graphics window as well as something to draw.
constexpr auto kDataGraphics = P::kDataGraphics;
// Asks for variance arrays beside the current data. The memory is not looked at, since V2C and
// VARIANCES DEFINITION work on the current data set alone.
constexpr auto kDataVar = P::kDataVariances;
// Used by WEIGHTED AVERAGE alone, which needs values and variances from both data sets.
constexpr auto kDataVarMem = P::kDataVariancesMemoryData;
// Rows of this kind carry the proposed command in their last field, written as its full table name
// so that it can be looked up again.
constexpr auto kFixed = N::kFixed;
// The last field stays empty in these rows, because the display command in force is known only at
// run time.
constexpr auto kDisplay = N::kDisplay;
// The last field stays empty here too, since the proposal is the name of the row itself.
constexpr auto kSame = N::kSame;
// The last field is only the usual proposal. For REBIN it is EXCHANGE, but kyt_memory_bookkeeping
// proposes REBIN again when the completion code is not zero.
constexpr auto kSpecial = N::kSpecial;

// The array size is fixed by kNumKeyboardCommands, so a new row needs that constant raised as
// well. Too many rows do not compile, but too few do: the rest are filled with empty names and
// kNone, and an empty name would then match a blank command in kyt_find_command. A new row must
// also keep the order and the rule on abbreviations, since the menu lists are made straight from
// this table.
constexpr std::array<KeyboardCommand, kNumKeyboardCommands> kTable{{
    {"?", "List of available commands and functions", kNone, kFixed, "HELP"},
    {"ADD", "Add region of interest (ROI) of memory to current data", kDataMemRoi, kFixed, "FIT"},
    {"ANNOTATION LABEL", "Define annotation labels for graphics", kNone, kDisplay, ""},
    {"ASPECT RATIO", "Control automatic aspect ratio display or not", kNone, kDisplay, ""},
    {"AUTOCORRELATION", "Calculate autocorrelation function of ROI", kDataArrays, kFixed, "EXCHANGE"},
    {"AXES SCALES", "Change X and Y axis scales (start and increment)", kData, kDisplay, ""},
    {"BANNER", "Draw kytro banner", kNone, kFixed, "MESSAGE"},
    {"BLOCK COPY", "Copy data block from and to internal memories", kData, kSame, ""},
    {"BLUR", "Blur data by a top hat convolution", kDataArrays, kFixed, "EXCHANGE"},
    {"BRAGGS' EQUATION", "Variety of uses of Braggs equation", kNone, kFixed, "GEOMETRY (EXPERIMENT)"},
    {"CADD", "Add constant to region of interest (ROI)", kData, kFixed, "CMULTIPLY"},
    {"CALCULATOR", "Reverse Polish notation calculator", kNone, kFixed, "CALIBRATION"},
    {"CALIBRATION", "Calculate or apply calibration functions", kData, kFixed, "EXCHANGE"},
    {"CDIVIDE", "Divide by a constant value the region of interest", kData, kDisplay, ""},
    {"CHANGES", "Details of important changes in KYTRO versions", kNone, kSame, ""},
    {"CLEAR DATA", "Set region of interest (and variances) to zero", kData, kFixed, "SYMMETRIC FUNCTION"},
    {"CLOSE LOG", "Close log file", kNone, kSpecial, "EXIT"},
    {"CMULTIPLY", "Multiply region of interest by a constant", kData, kFixed, "CADD"},
    {"COLOUR TABLE", "Choice of colour table and index range", kNone, kDisplay, ""},
    {"CONCATENATION", "Concatenate two strings and save in a variable", kNone, kFixed, "DEFINE VARIABLE"},
    {"CONTOUR PLOT", "Graphic display of region of interest", kData, kFixed, "PRINT GRAPHICS"},
    {"CREATE DATA", "Define blank data region (for simulation)", kNone, kFixed, "GAUSSIAN"},
    {"CURVE STYLES", "Set attributes for curve representations", kNone, kDisplay, ""},
    {"DEDUCE FILE SEQUENCE", "Deduce components of file sequence", kNone, kFixed, "CONCATENATION"},
    {"DEFINE VARIABLE", "Define variable and its corresponding value", kNone, kFixed, "MACRO"},
    {"DIFFRACTION PATTERN", "Predict part of diffraction pattern", kNone, kFixed, "PRINT GRAPHICS"},
    {"DIMENSIONS", "Change dynamic array dimensions", kNone, kFixed, "INPUT DATA"},
    {"DISPLAY LIMITS", "Set maximum number of displayable pixels", kNone, kDisplay, ""},
    {"DIVIDE", "DIVIDE ROI of current data by the memory", kDataMemRoi, kFixed, "FIT"},
    {"END GRAPHICS FILE", "Close previously opened PostScript file", kNone, kFixed, "PRINT GRAPHICS"},
    {"ENTROPY", "Calculate image entropy and frequency statistics", kData, kFixed, "INPUT DATA"},
    {"EXCHANGE", "Exchange current data with the memory contents", kDataArrays, kDisplay, ""},
    {"EXIT", "Exit from program", kNone, kSpecial, "INPUT DATA"},
    {"EXTEND", "Extend defined data region by user defined size", P::kExtend, kDisplay, ""},
    {"FAST IMAGE", "Fast output of an image to PostScript", kNone, kSame, ""},
    {"FILTER", "Fourier Filtering of data with sharp cut-off filter", kNone, kSame, ""},
    {"FIT", "Model fitting, also detector tilt, and powder integration", kDataArrays, kFixed, "EXCHANGE"},
    {"FLIP", "Reflect data through horizontal or vertical middle", kData, kDisplay, ""},
    {"FONT", "Select text font to be used for all roman text", kNone, kDisplay, ""},
    {"FUJI LINEARISATION", "Convert intensities to linear scale", kData, kDisplay, ""},
    {"FULL REGION", "Set region of interest to full data region", kData, kFixed, "OUTPUT DATA"},
    {"GAUSSIAN", "Add 2-D Gaussian to data", kData, kDisplay, ""},
    {"GEOMETRY (EXPERIMENT)", "Define experimental geometry", kData, kFixed, "DIFFRACTION PATTERN"},
    {"GRID", "Define graphics grid requirements", kNone, kDisplay, ""},
    {"GUI", "\"Graphical user interface\" scientific interfaces menu", kNone, kFixed, "EXIT"},
    {"HELP", "User help and information", kNone, kSame, ""},
    {"HISTOGRAM", "Calculate pixel value frequency histogram", kDataArrays, kFixed, "EXCHANGE"},
    {"I2C", "Convert integer to character representation (for macros)", kNone, kFixed, "CONCATENATION"},
    {"IMAGE", "Interactive control of image display", kDataGraphics, kSpecial, "EXIT"},
    {"INFORMATION", "Information on the internal state of KYTRO", kNone, kFixed, "DIMENSIONS"},
    {"INPUT DATA", "Input data from data file", kNone, kDisplay, ""},
    {"INTERNAL MEMORY", "Store current ROI in special program memory", kNone, kDisplay, ""},
    {"LINEARISE FILM", "Non-linearity corrections to film data", kData, kDisplay, ""},
    {"LIST VARIABLES", "List defined variables, types, and values", kNone, kFixed, "DEFINE VARIABLE"},
    {"LOGARITHM", "Take logarithm base 10 of all elements in ROI", kData, kDisplay, ""},
    {"MACRO", "Run previously saved macro definition file", kNone, kDisplay, ""},
    {"MEDIAN FILTER", "Filter by taking median value within window", kDataArrays, kFixed, "EXCHANGE"},
    {"MESSAGE", "Define a message for output during a macro", kNone, kFixed, "SLEEP"},
    {"MOVE/ROTATE", "Move and or rotate image, output in memory", kDataArrays, kFixed, "EXCHANGE"},
    {"MULTIPLY", "Multiply ROI of memory to the current data", kDataMemRoi, kFixed, "FIT"},
    {"NORMALISE", "Normalise ROI; divide by maximum value within ROI", kData, kFixed, "OUTPUT DATA"},
    {"OFFSET/SCALE", "Calculate offset and scale between two images", kDataMem, kFixed, "CMULTIPLY"},
    {"OPEN LOG", "Open log file for record of input and output", kNone, kFixed, "INPUT DATA"},
    {"OUTPUT DATA", "Output data to named data file", kData, kFixed, "INPUT DATA"},
    {"PAGE POSITION", "Set position of data display region on page", kNone, kDisplay, ""},
    {"PAUSE", "Wait for a user return (including within macros)", kNone, kDisplay, ""},
    {"PEEP", "Look at pixel coordinates and value", kData, kDisplay, ""},
    {"PIXEL REGION", "Change region of interest using pixel limits", kData, kDisplay, ""},
    {"PLOT DATA", "Plot data as 2-D image (or X-Y graph if 1-D)", kDataGraphics, kSpecial, "Z-SCALE"},
    {"POISSONIAN NOISE", "Add Poissonian noise to data", kData, kDisplay, ""},
    {"POLARISATION EFFECT", "Apply polarisation effect to intensities", kData, kDisplay, ""},
    {"POSTSCRIPT OPTIONS", "Controls options affecting PostScript", kNone, kFixed, "PRINT GRAPHICS"},
    {"POWER SPECTRUM", "Calculate power spectrum of ROI", kDataArrays, kFixed, "EXCHANGE"},
    {"PREDICTOR", "Applied a predictor algorithm to image", kDataArrays, kFixed, "EXCHANGE"},
    {"PRINT GRAPHICS", "Output graphics to a file for printing", kNone, kFixed, "EXIT"},
    {"PUBLICATION QUALITY", "Set attributes for high quality output", kNone, kDisplay, ""},
    {"QUESTION", "Ask an interactive question during a macro", kNone, kSame, ""},
    {"QUIT", "Exit from program", kNone, kSpecial, "INPUT DATA"},
    {"RAISE TO A POWER", "Raise elements in ROI to specified power", kData, kDisplay, ""},
    {"REBIN", "Rebin data, output in memory (same as \"RE-BIN\")", kDataArrays, kSpecial, "EXCHANGE"},
    {"RE-BIN", "Re-bin data, output in memory", kDataArrays, kSpecial, "EXCHANGE"},
    {"RECALL", "Recall data set from internal memory", kMemData, kFixed, "FIT"},
    {"REFLECT", "Reflect data about input line, output in memory", kDataArrays, kFixed, "EXCHANGE"},
    {"REGION", "Change region of interest", kData, kDisplay, ""},
    {"RING (ADD POWDER RING)", "Add powder diffraction ring to data", kData, kDisplay, ""},
    {"ROI", "Defined Region Of Interest (Region Of Interest) (pixels)", kData, kDisplay, ""},
    {"ROTATE LUT", "Interactive rotation of the colour table", kNone, kSame, ""},
    {"RUN MACRO", "Run previously saved macro definition file", kNone, kDisplay, ""},
    {"SELECT PIXEL OPERATION", "Operation on defined pixel value range", kData, kDisplay, ""},
    {"SEQUENCE", "Run macro for a sequence of files (or not)", kNone, kFixed, "EXIT"},
    {"SET ANNOTATION STYLE", "Set style of annotation label text", kNone, kDisplay, ""},
    {"SET ARROW STYLE", "Set style of an arrow; style, colour, etc.", kNone, kDisplay, ""},
    {"SET AXES STYLE", "Set style of axes, line width colour", kNone, kDisplay, ""},
    {"SET BACKGROUND STYLE", "Define background colour", kNone, kDisplay, ""},
    {"SET COLOURS", "Set colour of graph lines, text, and markers", kNone, kDisplay, ""},
    {"SET CURVE STYLES", "Set attributes for curve representations", kNone, kDisplay, ""},
    {"SET ENUMERATION STYLE", "Set style for axis numbering", kNone, kDisplay, ""},
    {"SET FONT", "Select text font to be used for all roman text", kNone, kDisplay, ""},
    {"SET GRID STYLE", "line type, colour, and width for grid", kNone, kDisplay, ""},
    {"SET LAYOUT STYLE", "Graphics title, and axis label distances", kNone, kDisplay, ""},
    {"SET PIXEL VALUE", "Set value of defined pixel", kNone, kDisplay, ""},
    {"SET TICK POSITIONS", "Positions of axes large tick marks", kNone, kDisplay, ""},
    {"SET TITLE STYLE", "text font, colour, character width, etc.", kNone, kDisplay, ""},
    {"SET X-LABEL STYLE", "text font, colour, character width, etc.", kNone, kDisplay, ""},
    {"SET Y-LABEL STYLE", "text font, colour, character width, etc.", kNone, kDisplay, ""},
    {"SLEEP", "Pause for a defined number of seconds", kNone, kFixed, "MESSAGE"},
    {"SMOOTH", "Top-hat convolution smoothing of user input size", kDataArrays, kFixed, "EXCHANGE"},
    {"SPATIAL FILTERING", "Filtering in Spatial domain", kDataArrays, kFixed, "EXCHANGE"},
    {"START MACRO", "Save commands in macro definition file", kNone, kFixed, "INPUT DATA"},
    {"STATISTICS", "Calculate parameters of a region of the data", kData, kFixed, "CLOSE LOG"},
    {"STOP MACRO", "Close previously opened macro definition file", kNone, kFixed, "SEQUENCE"},
    {"STORE", "Store present data set in internal memory", kDataArrays, kFixed, "INPUT DATA"},
    {"SUBTRACT", "Subtract region of interest of memory from data", kDataMemRoi, kDisplay, ""},
    {"SURFACE INTERPOLATION", "User defined surface in memory", kDataArrays, kFixed, "EXCHANGE"},
    {"SYMBOL", "Same as \"VARIABLE\"", kNone, kFixed, "MACRO"},
    {"SYMMETRIC FUNCTION", "Add circularly symmetric function to data", kDataMem, kDisplay, ""},
    {"TITLE", "Input new text for title", kNone, kDisplay, ""},
    {"THRESHOLD", "Set minimum and/or maximum values in ROI", kData, kDisplay, ""},
    {"TRANSPOSE", "Transpose data arrays and variance arrays", kDataArrays, kSpecial, "EXCHANGE"},
    {"UN-DEFINE VARIABLE", "Remove variable from translation table", kNone, kFixed, "MACRO"},
    {"UNIT CELL PARAMETERS", "Convert between real and reciprocal", kNone, kSame, ""},
    {"VARIABLE", "Define a named variable its type and value", kNone, kFixed, "MACRO"},
    {"VARIANCES DEFINITION", "Define variances from current data", kDataVar, kFixed, "OUTPUT DATA"},
    {"V2C", "Variance to current and vice versa (special command)", kDataVar, kDisplay, ""},
    {"WAIT", "Wait for a user return (including within macros)", kNone, kDisplay, ""},
    {"WEIGHTED AVERAGE", "data and memory weighted by variances", kDataVarMem, kFixed, "OUTPUT DATA"},
    {"X-AXIS LABEL", "Enter X-axis for graphics", kNone, kDisplay, ""},
    {"Y-AXIS LABEL", "Enter Y-axis label for graphics", kNone, kDisplay, ""},
    {"Z-AXIS LABEL", "Enter Z-axis label (intensity) for graphics", kNone, kDisplay, ""},
    {"Z-SCALE", "Image scaling mode, automatic, minimum/ maximum", kNone, kDisplay, ""},
    {"1-D INTERPOLATION", "Correct 1-D values by interpolation", kData, kDisplay, ""},
    {"3-D SURFACE PLOT", "Graphics view of region of interest", kData, kFixed, "PRINT GRAPHICS"},
}};

// Synonyms: each name of a group and the one body that carries it out.
constexpr std::pair<std::string_view, std::string_view> kSynonyms[] = {
    {"SMOOTH", "BLUR"},
    {"SET CURVE STYLES", "CURVE STYLES"},
    {"DEFINE VARIABLE", "VARIABLE"},
    {"SYMBOL", "VARIABLE"},
    {"QUIT", "EXIT"},
    {"SET FONT", "FONT"},
    {"RUN MACRO", "MACRO"},
    {"WAIT", "PAUSE"},
    {"ROI", "PIXEL REGION"},
    {"RE-BIN", "REBIN"},
};

// The resize works both ways: "ADD" padded to 40 gains 37 blanks, while a text longer than the
// length loses its end without notice. A new name or help text therefore has to fit its limit.
std::string padded(std::string text, std::size_t length) {
  text.resize(length, ' ');
  return text;
}

}  // namespace

// The table is constant and lives for the whole run, so references to it and pointers to its
// entries stay valid.
const std::array<KeyboardCommand, kNumKeyboardCommands>& kyt_command_table() { return kTable; }

// The lambda runs once, on the first call, and later calls return the same vector. Entry i belongs
// to row i of the table, so a menu position can be used as a table index.
const std::vector<std::string>& kyt_command_names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    // The stored text is no longer equal to the name in the table because of its trailing blanks.
    // Compare it through kyt_find_command, which trims first.
    for (const auto& c : kTable) v.push_back(padded(std::string(c.name), kCommandNameLength));
    return v;
  }();
  return names;
}

// Built once in the same way as the names. The 80 characters include the name and the two
// characters of the separator, so a long name leaves less room for its help text.
const std::vector<std::string>& kyt_command_help_lines() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> v;
    for (const auto& c : kTable)
      v.push_back(padded(std::string(c.name) + ": " + std::string(c.help), kHelpLineLength));
    return v;
  }();
  return lines;
}

// Searches from the top for an exact, case-sensitive match. Abbreviations are not resolved here:
// "SMOO" finds nothing, so the menu has to deliver the full name.
const KeyboardCommand* kyt_find_command(std::string_view command) {
  // Trimming lets a 40-character entry of kyt_command_names be passed in as it is.
  const std::string name = io_trim(command);
  for (const auto& c : kTable)
    if (c.name == name) return &c;
  // A null result is an ordinary answer for an unknown name, so the caller must test it before
  // reading the precondition.
  return nullptr;
}

// Makes a single pass, which is enough because no body in the synonym list is itself listed as a
// synonym. A new synonym must name the final body directly; pointing it at "QUIT" would stop there
// and not reach "EXIT". The comparison does not trim, so pass the name from the table entry and
// not the padded menu text.
std::string_view kyt_command_body(std::string_view name) {
  for (const auto& [synonym, body] : kSynonyms)
    if (synonym == name) return body;
  // This view refers to the caller's own characters and must not outlive them, whereas a
  // translated synonym refers to constant text.
  return name;
}

// Looks only at the snapshot, so the caller has to fill it from the present state before each
// command. The order of the tests decides which warning the user gets when several things are
// lacking.
int kyt_precondition(Precondition need, const PreconditionState& s) {
  // Compares only the ROI's ends, which is enough as long as its start is at least 1 and not past
  // its end. An ROI ending at 1024 x 1024 fails against a memory of 1024 x 512, because 1024
  // exceeds 512 in y.
  const auto roi_in_memory = [&] { return s.xendelm <= s.mxnumdat && s.yendelm <= s.mynumdat; };
  switch (need) {
    case P::kNone:
    case P::kExtend:
      return kPreconditionMet;
    case P::kData:
      return s.data_defined ? kPreconditionMet : kNoData;
    case P::kMemoryData:
      return s.memory_defined ? kPreconditionMet : kNoMemoryData;
    case P::kDataMemoryData:
      if (!s.data_defined) return kNoData;
      return s.memory_defined ? kPreconditionMet : kNoMemoryData;
    case P::kDataMemoryDataRoi:
      if (!s.data_defined) return kNoData;
      // The sizes are read only once the memory is known to be defined. After kyt_dimensions, for
      // example, the memory keeps an extent although it no longer holds data.
      if (!s.memory_defined) return kNoMemoryData;
      return roi_in_memory() ? kPreconditionMet : kMemoryNotOverRoi;
    case P::kDataMemoryArrays:
      if (!s.data_defined) return kNoData;
      // Tests memory_exists, not memory_defined: allocated but empty arrays are enough here.
      return s.memory_exists ? kPreconditionMet : kNoMemoryArrays;
    case P::kDataGraphics:
      // With graphics off and no data the answer is kGraphicsOff, so the user is not sent to input
      // data for a picture that could not be drawn.
      if (!s.graphics) return kGraphicsOff;
      return s.data_defined ? kPreconditionMet : kNoData;
    case P::kDataVariances:
      if (!s.data_defined) return kNoData;
      return s.variances_exist ? kPreconditionMet : kNoVariances;
    case P::kDataVariancesMemoryData:
      if (!s.data_defined) return kNoData;
      // With data but neither variances nor memory data the answer is kNoVariances, code 6, and
      // not kNoMemoryData, code 2.
      if (!s.variances_exist) return kNoVariances;
      return s.memory_defined ? kPreconditionMet : kNoMemoryData;
  }
  // Each of the ten enumerators returns inside the switch, so this is reached only by a value
  // outside them, which counts as met. Because there is no default case, compilers that check
  // switches over enumerations can point out a newly added enumerator.
  return kPreconditionMet;
}
