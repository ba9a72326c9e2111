// Image colour tables and basic colours.
#include "gs_colours.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gs_display_style.h"
#include "internal/gs_setting.h"
#include "ov.h"

// Turns two sets of built-in colours into device colours. For images, GS_COLOURS takes the anchor
// list of the current choice, has GS_CAL_COLOURTABLE spread it over the device's image index range
// in image_table, and loads that table; image_table keeps its contents between calls. For drawing,
// GS_DEF_COLOURS fills the RGB values of GS_DB_COLOURS and GS_CAL_COLOURS binds them to device
// indices, which has to happen before gs_colour_index is of use. The remaining routines look up
// names and numbers in the same constant tables.
GsBasicColours GS_DB_COLOURS;

namespace {

using Rgb = std::array<float, 3>;

// The two texts are views that own nothing, so a row has to be given string literals. The anchors
// run from the lowest image index to the highest.
struct ColourTable {
  std::string_view name;
  std::string_view description;
  std::vector<Rgb> anchors;
};

const std::vector<Rgb> kGeographical = {
    {0, 0, 0},          {0, 0, 0.6f},        {0, 0, 1},          {0.78f, 0.78f, 1},
    {0.545f, 0.87f, 0.219f}, {0.757f, 0.925f, 0.384f}, {1, 1, 0.475f}, {1, 0.77f, 0.36f},
    {1, 0.749f, 0},     {0.78f, 0.509f, 0},  {0.8666f, 0.235f, 1}, {0.8666f, 0.61f, 1},
    {1, 1, 1}};

// The braces hold two iterators, which cannot convert to Rgb, so the vector's range constructor is
// chosen and copies the anchors back to front.
std::vector<Rgb> reversed(std::vector<Rgb> anchors) { return {anchors.rbegin(), anchors.rend()}; }

// Seven ramps from black up to a full colour in eighths.
std::vector<Rgb> repeating() {
  // Each ramp starts again at step 0, so black follows every full colour but the last. The result
  // is 7 * 9 = 63 anchors: anchor 9 is full magenta, anchor 10 black, anchor 18 full red.
  const Rgb tops[] = {{1, 0, 1}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}, {1, 1, 1}};
  std::vector<Rgb> anchors;
  for (const Rgb& top : tops)
    for (int step = 0; step <= 8; ++step) {
      const float f = 0.125f * static_cast<float>(step);
      anchors.push_back({top[0] * f, top[1] * f, top[2] * f});
    }
  return anchors;
}

// Built on the first call and kept, so references and views handed out stay valid. A row's place
// is its choice number less one. valid_choice tests against kGsColourTables and not against the
// size of this vector, so the constant has to change together with the rows.
const std::vector<ColourTable>& colour_tables() {
  static const std::vector<ColourTable> tables = {
      {"COLOUR WHEEL", "COLOUR WHEEL (magenta-red-yellow-green-cyan-blue)",
       {{1, 0, 1}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}},
      {"GEOGRAPHICAL", "GEOGRAPHICAL (black-blue-green-grey-yellow-brown-magenta-white)",
       kGeographical},
      {"GREY-SCALE", "GREY-SCALE (black-white)", {{0, 0, 0}, {1, 1, 1}}},
      {"INVERSE GREY-SCALE", "INVERSE GREY-SCALE (white-black)", {{1, 1, 1}, {0, 0, 0}}},
      {"ORIGINAL", "ORIGINAL: (black-magenta-red-yellow-green-cyan-blue-white)",
       {{0, 0, 0}, {1, 0, 1}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}, {1, 1, 1}}},
      {"PSYCHOLOGIAL", "PSYCHOLOGIAL (\"cold\" colours = low intensity)",
       {{0, 0, 0},
        {0.35f, 0, 0.35f},
        {0, 0, 0.4f},
        {0, 0, 0.65f},
        {0, 0.5f, 0.5f},
        {0, 0.5f, 0.1f},
        {0.08f, 0.65f, 0.08f},
        {0.8f, 0.32f, 0.32f},
        {0.9f, 0, 0},
        {1, 0.57f, 0.14f},
        {1, 1, 0},
        {1, 1, 1}}},
      {"REPEATING", "REPEATING (as default, but goes black between every colour)", repeating()},
      {"TEMPERATURE", "TEMPERATURE (black-red-yellow-white)",
       {{0, 0, 0}, {0.9f, 0, 0}, {1, 0.57f, 0.14f}, {1, 1, 0}, {1, 1, 1}}},
      {"TRIAL", "TRIAL: Experimental for developing new colour tables",
       {{0, 0, 0},
        {0.5176f, 0, 0.5176f},
        {0, 0, 0.6f},
        {0, 0.5f, 0},
        {0, 1, 0},
        {1, 1, 0},
        {1, 0, 0},
        {1, 0.3333f, 0.3333f},
        {1, 1, 1}}},
      {"UPSIDE DOWN", "UPSIDE DOWN (white-magenta-brown-yellow-grey-green-blue-black)",
       reversed(kGeographical)},
      {"BLACK-PURPLE-WHITE", "BLACK-PURPLE-WHITE: Black-Purple-Magenta-Red-Orange-Yellow-White",
       {{0, 0, 0},
        {0.35f, 0, 0.35f},
        {0.5176f, 0, 0.5176f},
        {0.7f, 0, 0.7f},
        {1, 0, 0.5f},
        {1, 0, 0},
        {1, 0.749f, 0},
        {1, 0.77f, 0.36f},
        {1, 1, 0},
        {1, 1, 1}}},
  };
  return tables;
}

struct BasicColour {
  std::string_view name;
  Rgb rgb;
};
// Row order is the basic colour number less one, and the kGs constants rely on it. Names are in
// upper case because GS_GIVE_COLOUR compares them with an upper-cased name.
constexpr std::array<BasicColour, kGsBasicColours> kBasic = {{
    {"BLACK", {0, 0, 0}},
    {"WHITE", {1, 1, 1}},
    {"RED", {1, 0, 0}},
    {"GREEN", {0, 1, 0}},
    {"BLUE", {0, 0, 1}},
    {"YELLOW", {1, 1, 0}},
    {"MAGENTA", {1, 0, 1}},
    {"CYAN", {0, 1, 1}},
    {"ORANGE", {1, 0.749f, 0}},
    {"GREY", {0.5f, 0.5f, 0.5f}},
    {"BROWN", {0.639f, 0.349f, 0}},
    {"VIOLET", {0.8666f, 0.235f, 1}},
    {"(0 INDEX)", {0, 0, 0}},
    {"(1 INDEX)", {1, 1, 1}},
    {"INVERSE", {1, 1, 1}},
}};

// The image colour table built last: red, green, blue of entries 0 to 255.
std::array<float, 3 * kOvColourEntries> image_table{};

bool valid_choice(int choice) { return choice >= 1 && choice <= kGsColourTables; }

}  // namespace

// Until GS_CAL_COLOURS has run, INDEX is all zeros and every colour gives 0. Afterwards kGsInverse
// gives -1, so a caller must be ready for a negative index.
int gs_colour_index(int colour) {
  if (colour < 1 || colour > kGsBasicColours) colour = kGsBlack;
  return GS_DB_COLOURS.INDEX[static_cast<std::size_t>(colour - 1)];
}

std::string_view gs_colour_table_name(int choice) {
  return valid_choice(choice) ? colour_tables()[static_cast<std::size_t>(choice - 1)].name
                              : std::string_view();
}
std::string_view gs_colour_table_description(int choice) {
  return valid_choice(choice)
             ? colour_tables()[static_cast<std::size_t>(choice - 1)].description
             : std::string_view();
}

void GS_COLOURS(int& status) {
  constexpr const char* kPos = GS_POSITION(GS_COLOURS);
  if (st_bad_entry(status, kPos)) return;
  int choice = 0, levels = 0, first = 0, last = 0;
  GS_INQ_LUTCHOICE(choice, levels, status);
  OV_INQ_IMAGERANGE(first, last, status);
  if (status != kStatusGood) return;
  if (valid_choice(choice)) {
    const auto& anchors = colour_tables()[static_cast<std::size_t>(choice - 1)].anchors;
    // GS_CAL_COLOURTABLE reads anchors as one run of floats, three to a colour, so the triples are
    // laid end to end.
    std::vector<float> flat;
    for (const Rgb& anchor : anchors) flat.insert(flat.end(), anchor.begin(), anchor.end());
    const int n = static_cast<int>(anchors.size());
    GS_CAL_COLOURTABLE(n, n, flat.data(), first, last, levels, kOvColourEntries,
                       image_table.data(), status);
  }
  // Reached for an invalid choice as well, which is how the table built last gets loaded again.
  OV_COLOURS(kOvColourEntries, first, last, image_table.data(), status);
}

void GS_CAL_COLOURTABLE(int max_anchors, int num_anchors, const float anchors[], int first,
                        int last, int levels, int max_colours, float colours[], int& status) {
  if (!gs_accepts(GS_POSITION(GS_CAL_COLOURTABLE), status,
                  {{max_anchors <= 0, 1},
                   {num_anchors <= 0 || num_anchors > max_anchors, 5},
                   {first > last, 13},
                   // Never a write outside the 256 entries or the caller's
                   // table.
                   {levels < 1 || first < 0 || last > 255 || last > max_colours - 1, 17}}))
    return;
  const int n = last - first + 1;
  const double steps = static_cast<double>(levels - 1);
  for (int k = 1; k <= n; ++k) {
    // The level number of this entry, 0 to steps. With 2 levels over n = 4 entries, steps * k / n
    // is 0.25, 0.5, 0.75 and 1, so q is 0, 1, 1, 1. At k = n it is exactly steps, so the last
    // entry gets the last anchor.
    const double q = std::round(steps * k / n);  // halves away from zero
    // One level is one colour, the first anchor's: no division by zero steps.
    const double p = levels == 1 ? 1.0 : 1.0 + (num_anchors - 1) * q / steps;
    // p is a position among the anchors counted from 1; its whole part picks the lower anchor and
    // its fraction the mix. With 8 anchors, 3 levels and q = 1, p is 1 + 7 * 1 / 2 = 4.5, half of
    // anchor 4 and half of anchor 5.
    const int i = static_cast<int>(p);
    // At the last anchor i + 1 would lie past the list. The limit makes j equal to i there, and wj
    // is 0.
    const int j = std::min(i + 1, num_anchors);
    const double wi = i + 1 - p, wj = p - i;
    float* entry = colours + 3 * static_cast<std::size_t>(first + k - 1);
    for (std::size_t band = 0; band < 3; ++band) {
      entry[band] = static_cast<float>(wi * anchors[3 * static_cast<std::size_t>(i - 1) + band] +
                                       wj * anchors[3 * static_cast<std::size_t>(j - 1) + band]);
    }
  }
}

void GS_DEF_COLOURS(int& status) {
  constexpr const char* kPos = GS_POSITION(GS_DEF_COLOURS);
  if (st_bad_entry(status, kPos)) return;
  for (std::size_t c = 0; c < kBasic.size(); ++c) GS_DB_COLOURS.RGB[c] = kBasic[c].rgb;
  GS_CAL_COLOURS(status);
}

void GS_CAL_COLOURS(int& status) {
  constexpr const char* kPos = GS_POSITION(GS_CAL_COLOURS);
  if (st_bad_entry(status, kPos)) return;
  for (std::size_t c = 0; c < kBasic.size(); ++c) {
    // Read from GS_DB_COLOURS and not from kBasic, so GS_DEF_COLOURS must have filled RGB first;
    // otherwise black is matched for every colour.
    const Rgb& rgb = GS_DB_COLOURS.RGB[c];
    int index = 0;
    OV_BESTCOLOUR(rgb[0], rgb[1], rgb[2], index, status);
    GS_DB_COLOURS.INDEX[c] = index;
  }
  // These three stand for fixed indices, so the nearest matches the loop found for them are
  // overwritten; the order matters.
  GS_DB_COLOURS.INDEX[kGsIndexZero - 1] = 0;
  GS_DB_COLOURS.INDEX[kGsIndexOne - 1] = 1;
  GS_DB_COLOURS.INDEX[kGsInverse - 1] = -1;
}

void GS_GIVE_COLOURNAME(int colour, bool& found, std::string& name, int& status) {
  constexpr const char* kPos = GS_POSITION(GS_GIVE_COLOURNAME);
  if (st_bad_entry(status, kPos)) return;
  found = colour >= 1 && colour <= kGsBasicColours;
  if (found) name = kBasic[static_cast<std::size_t>(colour - 1)].name;
}

void GS_GIVE_COLOUR(std::string_view name, bool& found, int& colour, int& status) {
  constexpr const char* kPos = GS_POSITION(GS_GIVE_COLOUR);
  if (st_bad_entry(status, kPos)) return;
  const std::string wanted = IO_UPPER(name.substr(0, std::min<std::size_t>(name.size(), 132)));
  found = false;
  for (std::size_t c = 0; c < kBasic.size() && !found; ++c) {
    if (kBasic[c].name == wanted) {
      found = true;
      // Array places count from 0 and colour numbers from 1: "GREEN" is found at c = 3 and gives
      // 4.
      colour = static_cast<int>(c) + 1;
    }
  }
}
