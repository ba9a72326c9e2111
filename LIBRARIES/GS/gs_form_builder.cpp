// A form written as a table of its fields (see gs_form_builder.h).
#include "gs_form_builder.h"

#include <memory>
#include <utility>

#include "gs_form.h"
#include "io.h"

// Collects the fields of a form in fields_, then shows them all at once and hands back the
// answers. Each field method stores a description of the field and a pointer to the caller's
// variable, without reading the value yet. show() copies the values into the parallel arrays
// GS_FORM wants, lets the user edit those copies, and writes them back through the pointers only
// after O.K. The fields therefore have to be added before show(), and index k means the same field
// in fields_ and in every array.
GsFormBuilder::GsFormBuilder(std::vector<std::string> title, std::vector<std::string> help)
    : title_(std::move(title)), help_(std::move(help)) {}

GsFormBuilder::GsFormBuilder(std::span<const std::string> title,
                             std::span<const std::string> help)
    : title_(title.begin(), title.end()), help_(help.begin(), help.end()) {}

// The reference points into fields_, so it holds only until the next add(), which may move the
// vector's storage. The callers set their pointer and bounds through it at once and do not keep
// it. One value pointer is set per field and the others stay null, which is how show() knows what
// to copy.
GsFormBuilder::Field& GsFormBuilder::add(std::string name, int type, std::string description,
                                         std::string prompt) {
  Field& f = fields_.emplace_back();
  f.name = std::move(name);
  f.type = type;
  f.description = std::move(description);
  f.prompt = std::move(prompt);
  return f;
}

void GsFormBuilder::integer(std::string name, int& value, std::string description,
                            std::string prompt) {
  add(std::move(name), kGsFieldInteger, std::move(description), std::move(prompt)).int_value =
      &value;
}

// Only this form of integer() sets the range flag; without it the bounds stay 0 and 0 and go to
// GS_FORM with a false flag.
void GsFormBuilder::integer(std::string name, int minimum, int maximum, int& value,
                            std::string description, std::string prompt) {
  Field& f = add(std::move(name), kGsFieldInteger, std::move(description), std::move(prompt));
  f.range = true;
  f.int_min = minimum;
  f.int_max = maximum;
  f.int_value = &value;
}

void GsFormBuilder::real(std::string name, float& value, std::string description,
                         std::string prompt) {
  add(std::move(name), kGsFieldReal, std::move(description), std::move(prompt)).real_value =
      &value;
}

void GsFormBuilder::real(std::string name, float minimum, float maximum, float& value,
                         std::string description, std::string prompt) {
  Field& f = add(std::move(name), kGsFieldReal, std::move(description), std::move(prompt));
  f.range = true;
  f.real_min = minimum;
  f.real_max = maximum;
  f.real_value = &value;
}

void GsFormBuilder::real(std::string name, float minimum, float maximum, float& value,
                         float scale, std::string description, std::string prompt) {
  real(std::move(name), minimum, maximum, value, std::move(description), std::move(prompt));
  // The call above has just appended the field, so back() is that field; nothing may be added
  // between the two lines.
  fields_.back().scale = scale;
}

void GsFormBuilder::logical(std::string name, bool& value, std::string description,
                            std::string prompt) {
  add(std::move(name), kGsFieldLogical, std::move(description), std::move(prompt)).log_value =
      &value;
}

void GsFormBuilder::colour(std::string name, int& value, std::string description,
                           std::string prompt) {
  add(std::move(name), kGsFieldColour, std::move(description), std::move(prompt)).int_value =
      &value;
}

void GsFormBuilder::scan_type(std::string name, int& value, std::string description,
                              std::string prompt) {
  add(std::move(name), kGsFieldScanType, std::move(description), std::move(prompt)).int_value =
      &value;
}

// TYPE should be one of the text types (4, 6, 7, 8 or 10), because only text_value is linked here.
// For type 10 the place of the field matters too: the third field added takes its choices from
// list 3, so such a field must be among the first 12.
void GsFormBuilder::text(std::string name, int type, std::string& value, std::string description,
                         std::string prompt) {
  add(std::move(name), type, std::move(description), std::move(prompt)).text_value = &value;
}

// The fields are left as they are, so the same builder can be shown again and then starts from the
// variables' current values.
bool GsFormBuilder::show(int& status, GsFormCancel cancel) {
  if (status != kStatusGood) return false;
  const std::size_t n = fields_.size();
  // GS_FORM puts its control buttons after the fields' names and prompts.
  std::vector<std::string> names(n + kGsFormControls), prompts(n + kGsFormControls);
  std::vector<std::string> descriptions(n), texts(n);
  std::vector<int> types(n), int_min(n), int_max(n), ints(n);
  std::vector<float> real_min(n), real_max(n), reals(n), shown(n);
  // GS_FORM takes plain arrays of flags.
  const auto ranges = std::make_unique<bool[]>(n);
  // A std::vector<bool> packs its flags into bits and cannot be viewed as a std::span<bool>, hence
  // the bool arrays. make_unique sets every flag to false, so fields without a logical value have
  // a defined entry.
  const auto logs = std::make_unique<bool[]>(n);
  for (std::size_t k = 0; k < n; ++k) {
    const Field& f = fields_[k];
    names[k] = f.name;
    prompts[k] = f.prompt;
    descriptions[k] = f.description;
    types[k] = f.type;
    ranges[k] = f.range;
    int_min[k] = f.int_min;
    int_max[k] = f.int_max;
    real_min[k] = f.real_min;
    real_max[k] = f.real_max;
    if (f.int_value != nullptr) ints[k] = *f.int_value;
    if (f.log_value != nullptr) logs[k] = *f.log_value;
    // GS_FORM changes reals only; shown keeps the scaled value as it was offered, for the
    // comparison after O.K.
    if (f.real_value != nullptr) reals[k] = shown[k] = *f.real_value * f.scale;
    if (f.text_value != nullptr) texts[k] = *f.text_value;
  }
  const int nv = static_cast<int>(n);
  const int nt = static_cast<int>(title_.size()), nh = static_cast<int>(help_.size());
  int retstat = 0;
  // The title and help counts serve as their own maxima, so each needs at least one line or the
  // form is refused with 140001. More than 20 fields are refused with 140009, and show() then
  // returns false.
  GS_FORM(nt, nt, title_, nh, nh, help_, nv + kGsFormControls, nv, names, types, descriptions,
          prompts, std::span<const bool>(ranges.get(), n), int_min, int_max, real_min, real_max,
          ints, std::span<bool>(logs.get(), n), reals, texts, retstat, status);
  if (status != kStatusGood) return false;
  if (retstat != 0) {
    // With kQuiet the status stays good, so such a caller can tell CANCEL from O.K. only by the
    // result of show().
    if (cancel == GsFormCancel::kEscape) status = kStatusUserEscape;
    return false;
  }
  // A real left as it was shown keeps its own value: one not opened, or
  // answered with the very text its entry offered (the value shown, to the
  // digits the form writes), as pressing return there gives.
  const auto left_alone = [&status](float answer, float shown_value) {
    // Exact comparison is intended: an untouched entry is the same float. The second test covers
    // rounding in the text: if 0.33333334 were offered as "0.33333", pressing return would answer
    // 0.33333, which differs from the value shown but equals the offered text read back.
    if (answer == shown_value) return true;
    bool converted = false;
    float offered = 0.0f;
    IO_TOKTR(IO_RTOC(shown_value), converted, offered, status);
    return converted && answer == offered;
  };
  // Integers, flags and texts are written back even when unchanged, so if two such fields share a
  // variable, the later field's answer stands.
  for (std::size_t k = 0; k < n; ++k) {
    const Field& f = fields_[k];
    if (f.int_value != nullptr) *f.int_value = ints[k];
    if (f.log_value != nullptr) *f.log_value = logs[k];
    if (f.real_value != nullptr && !left_alone(reals[k], shown[k]))
      *f.real_value = reals[k] / f.scale;
    if (f.text_value != nullptr) *f.text_value = texts[k];
  }
  return true;
}
