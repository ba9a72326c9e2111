// Writing and reading the fit parameter file.

#include "kyt_fit_parameters.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "fio.h"
#include "fio_replace.h"
#include "internal/kyt_support.h"
#include "io.h"
#include "kyt_arrays.h"
#include "kyt_gui_parameters.h"
#include "kyt_subsystem_calls.h"
#include "ma.h"
#include "ov.h"

namespace {

// Offered as the default for both the output and the input question, so accepting it in each
// writes and reads back the same file name.
constexpr const char* kDefaultName = "kytro.par";
// Passed as the name length when the parameter and result names are read; it matches the
// 10-character names KytFitModel describes.
constexpr std::size_t kNameLength = 10;

// Logical values are stored as integers, -1 for true and 0 for false. Reading tests only the
// lowest bit, so -1 and 1 both give true, while 0 and 2 give false.
int flag_item(bool value) { return value ? -1 : 0; }
bool item_flag(int value) { return (value & 1) != 0; }

// Everything the file holds, read before any of it is used.
struct FileModel {
  // The reader fills model and setup with the caller's values first, so an item the file lacks
  // keeps the value held. If a check fails, the whole structure is dropped and the caller's model
  // and setup stay as they were.
  KytFitModel model;
  KytFitSetup setup;
  std::vector<std::uint8_t> mask;
  int xnumdat = 0, ynumdat = 0;
};

// The checks of a file read whole; the fault's line, or empty.
std::string check(const FileModel& f) {
  // The faults are tested in an order that matters: the count n is proved to fit the arrays before
  // any loop indexes them with it, and the values are proved finite before the polynomial and
  // row-line rules compare or round them.
  const KytFitModel& m = f.model;
  const KytModelShape& s = m.shape;
  const int n = m.num_parameters;
  if (n < 0 || n > KytFitModel::kMaxParameters) return "the number of parameters is out of range";
  if (m.num_results < 0 || m.num_results > KytFitModel::kMaxResults)
    return "the number of results is out of range";
  if (s.number_features < 0 || s.number_features > 99)
    return "the number of features is out of range";
  if (s.x_order < 0 || s.x_order > kKytMaxPolynomialOrder || s.y_order < 0 ||
      s.y_order > kKytMaxPolynomialOrder)
    return "the polynomial orders are out of range";
  const KytFitSetup& u = f.setup;
  if (!std::isfinite(u.accuracy) || !std::isfinite(u.iterations_per_parameter) ||
      !std::isfinite(u.halt_value) || !std::isfinite(s.x_min_poly) ||
      !std::isfinite(s.y_min_poly) || !std::isfinite(s.x_max_poly) ||
      !std::isfinite(s.y_max_poly))
    return "a control value or the polynomial range is not a number";
  // The set-up values below are range-checked here because they go straight into the menu's set-up
  // once the file is accepted.
  if (u.halt_criterion < 0 || u.halt_criterion > 1) return "the halt criterion is not 0 or 1";
  if (u.display_frequency < 0 || u.display_frequency > 1024)
    return "the display frequency is out of range";
  for (int i = 0; i < n; ++i) {
    const int d = m.descriptors[i];
    if (!std::isfinite(m.values[i]) || !std::isfinite(m.scales[i]))
      return "parameter " + std::to_string(i + 1) + " is not a number";
    // Only a free parameter needs a change size; one held fixed may have a scale of zero. The
    // constrained flags must therefore already have been taken from the descriptors when this
    // runs.
    if (!m.constrained[i] && m.scales[i] == 0.0f)
      return "free parameter " + std::to_string(i + 1) + " has a scale of zero";
    // A descriptor packs the feature number, the feature type and the parameter number within the
    // feature, each taken out by its own helper. Both numbers count from 1, and the feature may
    // not exceed number_features.
    const int p = kyt_descriptor_parameter(d), feature = kyt_descriptor_feature(d);
    if (d < 0 || p < 1 || feature < 1 || feature > s.number_features)
      return "descriptor " + std::to_string(i + 1) + " is out of range";
  }
  bool centre = false;
  // Each feature is checked in turn: find its parameter 1, require a single type, work out how
  // many parameters that type needs, then require them as one ordered block. Features are taken in
  // number order because some types depend on an earlier one.
  for (int feature = 1; feature <= s.number_features; ++feature) {
    int type = 0, index = 0, count = 0;
    for (int i = 0; i < n; ++i) {
      const int d = m.descriptors[i];
      if (kyt_descriptor_feature(d) != feature) continue;
      ++count;
      // The first parameter 1 found fixes the feature's type and the start of its block. index is
      // kept 1-based so that 0 can mean none found.
      if (kyt_descriptor_parameter(d) == 1 && index == 0) {
        type = kyt_descriptor_type(d);
        index = i + 1;
      }
    }
    const std::string which = "feature " + std::to_string(feature);
    // This also catches gaps in the numbering: with number_features at 3 and descriptors for
    // features 1 and 2 only, feature 3 is refused here.
    if (index == 0) return which + " has no parameter 1";
    for (int i = 0; i < n; ++i) {
      const int d = m.descriptors[i];
      if (kyt_descriptor_feature(d) == feature && kyt_descriptor_type(d) != type)
        return which + " mixes feature types";
    }
    // Types 20 and 50 replace this count below, since theirs depends on the model. For the others
    // a negative count marks an unknown type, which is refused before the counts are compared.
    int want = kyt_feature_parameter_count(type);
    if (type == 20) {
      // One coefficient is needed for each pair of x and y powers: x_order 2 with y_order 1 gives
      // 3 * 2 = 6 parameters.
      want = (s.x_order + 1) * (s.y_order + 1);
      if (want > kKytMaxFeatureParameters) return "the polynomial has too many coefficients";
      if (!(s.x_min_poly < s.x_max_poly) || !(s.y_min_poly < s.y_max_poly))
        return "the polynomial range is empty";
    } else if (type == 50) {
      // Parameters 1 and 2 of this type hold the lowest and highest order as real numbers. If
      // parameter 2 is absent, high stays equal to low and the count or order checks further down
      // refuse the feature.
      const float low = m.values[index - 1];
      float high = low;
      for (int i = 0; i < n; ++i)
        if (kyt_descriptor_feature(m.descriptors[i]) == feature &&
            kyt_descriptor_parameter(m.descriptors[i]) == 2)
          high = m.values[i];
      // The limit is exclusive and half a step above the largest order, so any value that passes
      // rounds to an order within it. Testing the size first also means lround is only given
      // bounded values.
      constexpr float kLimit = kKytModelMaxOrder + 0.5f;
      if (!(std::fabs(low) < kLimit) || !(std::fabs(high) < kLimit) ||
          std::lround(low) > std::lround(high))
        return "the row-line orders are out of range";
      // Twelve parameters come with one more for each order from low to high: orders -1 to 2 give
      // 12 + 2 + 1 + 1 = 16.
      want = static_cast<int>(12 + std::lround(high) - std::lround(low) + 1);
      if (want > kKytMaxFeatureParameters) return "the row-line has too many orders";
    } else if ((type == 8 || type == 11) && !centre) {
      // Types 8 and 11 need a centre from a lower-numbered feature of type 7, 10 or 50. A type 8
      // as feature 1 followed by a type 7 as feature 2 is refused, although the file does hold a
      // centre.
      return which + " shares a symmetry centre no earlier feature sets";
    }
    if (want < 0) return which + " is of an unknown type";
    if (count != want) return which + " has the wrong number of parameters";
    // The fit's results take a feature's parameters as one block from its
    // parameter 1 on, in order.
    for (int k = 0; k < want; ++k) {
      // With index 5 and want 3, array elements 4, 5 and 6 must belong to this feature and be its
      // parameters 1, 2 and 3. A repeated parameter number fails here even when the total count is
      // right, as 1, 1, 3 does at its second entry.
      const int i = index - 1 + k;
      const int d = i < n ? m.descriptors[i] : -1;
      if (i < n && kyt_descriptor_feature(d) != feature)
        return which + " is interleaved with feature " +
               std::to_string(kyt_descriptor_feature(d));
      if (i >= n || kyt_descriptor_parameter(d) != k + 1)
        return which + " has its parameters out of order";
    }
    // Set only after the feature has passed its own checks, so that a feature can supply the
    // centre to later ones but not to itself.
    if (type == 7 || type == 10 || type == 50) centre = true;
  }
  return {};
}

// Reads an optional scalar item: absent (or of another type) leaves VALUE.
// False for a damaged item.
template <typename T, typename Reader>
bool optional_item(Reader reader, T& value) {
  // The item is read into a copy, so whatever the reader leaves there on a failure does not reach
  // VALUE. Codes 0 and -1 both count as read, and 3 is the only code treated as damage.
  int ret = 0;
  T read = value;
  reader(ret, read);
  if (ret == 0 || ret == -1) value = read;
  return ret != 3;
}

// Asks the file NAME (default "kytro.par" on every call) and expands a
// leading "~" into PATH; RET non-zero when the expansion failed.  False
// after a bad status (the user escape).
bool ask_path(std::string_view prompt, const char* help, std::string& name, std::string& path,
              int& ret, int& status) {
  // The default has to be put in before the question because the same string carries it in and the
  // answer out. A failed expansion still returns true, with RET set, so that each caller can
  // report it in its own way.
  name = kDefaultName;
  IO_INPC(true, prompt, 1, {help}, 1, {"Unacceptable input"}, 11, name, status);
  if (status != kStatusGood) return false;
  ret = 0;
  IO_TRANS_PATH(name, ret, path, status);
  return status == kStatusGood;
}

}  // namespace

// Writes the mask, model and set-up as named items to a replacement file, which takes the place of
// the old one only at the commit. Most failures warn and set OUTPUT_FAILED while leaving the
// status good; a bad entry, a user escape or an error in writing an item gives a bad status.
void KYT_OUT_PARAMETERS(int xmaxdat, int ymaxdat, int xnumdat, int ynumdat,
                        const std::uint8_t* mask, KytFitModel& model, const KytFitSetup& setup,
                        int& status) {
  constexpr const char* kPos = "Subroutine KYT_OUT_PARAMETERS V0.5 ";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kKytBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kKytBase + 2, kPos);
  // A count outside the arrays is limited to them, so 250 would be written as 200. The clamped n
  // is used for the stored count and for all four arrays, which the reader requires to agree.
  const int n = std::clamp(model.num_parameters, 0, KytFitModel::kMaxParameters);
  // The held-fixed flags are not an item of their own: they are folded into the descriptors, and
  // the reader takes them out again. This is why the model is not const.
  for (int k = 0; k < n; ++k)
    model.descriptors[k] = kyt_descriptor_with_fixed(model.descriptors[k], model.constrained[k]);
  int ret = 0;
  std::string name, path;
  if (!ask_path("OUTPUT FILE NAME", "Name of file to contain output data", name, path, ret,
                status))
    return;
  // A file not written is named with the reason and counts against the
  // run, as every writer's.
  if (ret != 0) {
    IO_WRITE("WARNING: Problem with file directory path (directory doesn't exist ?)", status);
    IO_WRITE("WARNING: Error in opening file " + io_trim(name) +
                 ": the name cannot be translated into a path",
             status);
    IO_DBDB.OUTPUT_FAILED = true;
    return;
  }
  FioReplacement out(path);
  // Kept at the replacement's question: nothing written, nothing failed.
  if (out.kept()) return;
  IoDirectFile unit;
  if (!out.open(unit)) {
    io_report_open_failure(path, out.reason(unit), status);
    IO_DBDB.OUTPUT_FAILED = true;
    return;
  }
  // The program mask is stored only over data of its own size.
  const KytAppliedMask applied(mask, xmaxdat, ymaxdat, status);
  const KytModelShape& s = model.shape;
  const int results = std::clamp(model.num_results, 0, KytFitModel::kMaxResults);
  // record is passed from one write to the next and carries the position in the file. Errors
  // collect in local instead of status, so that the file is still closed and the warning printed
  // before the caller sees a bad status.
  int record = 1;
  int local = kStatusGood;
  IO_FWRITE_STRING(unit, "$FFF_START", "KYTRO Parameter File", record, local);
  // The reader compares this with its own machine's byte order to decide whether the numeric
  // arrays need swapping.
  IO_FWRITE_STRING(unit, "$BIG_ENDIAN", IO_BIG_ENDIAN(local) ? "TRUE" : "FALSE", record, local);
  IO_FWRITE_STRING(unit, "header", "KYTRO parameter file", record, local);
  // Only the defined xnumdat by ynumdat part of the larger array is written. Its size matters on
  // reading, where it becomes the size of the defined data.
  IO_FWRITE_L1ARRAY(unit, "data_mask", xmaxdat, ymaxdat, 1, 1, xnumdat, ynumdat, applied.get(),
                    record, local);
  IO_FWRITE_INTEGER(unit, "total_params", n, record, local);
  IO_FWRITE_INTEGER(unit, "number_features", s.number_features, record, local);
  IO_FWRITE_INTEGER(unit, "number_results", results, record, local);
  IO_FWRITE_INTEGER(unit, "x_order", s.x_order, record, local);
  IO_FWRITE_INTEGER(unit, "y_order", s.y_order, record, local);
  IO_FWRITE_REAL(unit, "x_min_poly", s.x_min_poly, record, local);
  IO_FWRITE_REAL(unit, "y_min_poly", s.y_min_poly, record, local);
  IO_FWRITE_REAL(unit, "x_max_poly", s.x_max_poly, record, local);
  IO_FWRITE_REAL(unit, "y_max_poly", s.y_max_poly, record, local);
  // Poisson, maximum likelihood, the continuation interval and the reverse order have no item
  // here, so reading a file leaves them as the menu holds them.
  IO_FWRITE_INTEGER(unit, "apply_weights", flag_item(setup.weighted), record, local);
  IO_FWRITE_REAL(unit, "accuracy", setup.accuracy, record, local);
  IO_FWRITE_REAL(unit, "iters_per_param", setup.iterations_per_parameter, record, local);
  IO_FWRITE_INTEGER(unit, "model_evolve", flag_item(setup.model_evolution), record, local);
  IO_FWRITE_INTEGER(unit, "display_frequency", setup.display_frequency, record, local);
  IO_FWRITE_INTEGER(unit, "fast_display", flag_item(setup.fast_display), record, local);
  IO_FWRITE_INTEGER(unit, "halt_criterion", setup.halt_criterion, record, local);
  IO_FWRITE_REAL(unit, "halt_value", setup.halt_value, record, local);
  const int m = KytFitModel::kMaxParameters;
  IO_FWRITE_RARRAY(unit, "parameter_values", m, 1, 1, 1, n, 1, model.values.data(), record,
                   local);
  IO_FWRITE_IARRAY(unit, "parameter_descriptions", m, 1, 1, 1, n, 1, model.descriptors.data(),
                   record, local);
  IO_FWRITE_RARRAY(unit, "parameter_scales", m, 1, 1, 1, n, 1, model.scales.data(), record,
                   local);
  IO_FWRITE_CARRAY(unit, "parameter_names", m, 1, n, model.names.data(), record, local);
  // Only the names of the results are stored, not their values or errors. With no results the item
  // is left out, and the reader does not look for it when the count is 0.
  if (results > 0)
    IO_FWRITE_CARRAY(unit, "result_names", KytFitModel::kMaxResults, 1, results,
                     model.result_names.data(), record, local);
  IO_FWRITE_STRING(unit, "$FFF_END", "End of parameter data", record, local);
  // The file is closed whether or not the writes succeeded. The commit comes last in the test
  // below, so it is tried only after good writes and a good close.
  const bool closed = unit.close();
  if (local != kStatusGood || !closed || !out.commit()) {
    IO_WRITE("WARNING: Error in writing file " + path + io_error_reason(out.reason(unit)) +
                 ", the file is unchanged",
             status);
    IO_DBDB.OUTPUT_FAILED = true;
    // A failed close or commit alone leaves the status good and is known only from the warning and
    // OUTPUT_FAILED.
    if (local != kStatusGood) status = local;
  }
}

// Reads everything into a FileModel, checks it, and only then changes the caller's model, set-up
// and data size together. defined is set on success and never cleared, so after a refused file an
// earlier model stays in use.
void KYT_INP_PARAMETERS(int xmaxdat, int ymaxdat, int& xnumdat, int& ynumdat,
                        std::uint8_t* mask, KytFitModel& model, KytFitSetup& setup,
                        bool& defined, int& status) {
  constexpr const char* kPos = "Subroutine KYT_INP_PARAMETERS V0.7 ";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kKytBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kKytBase + 2, kPos);
  int ret = 0;
  std::string name, path;
  if (!ask_path("PARAMETER FILE NAME", "Name of input file containing fit parameters", name, path,
                ret, status))
    return;
  IoDirectFile unit;
  // A folder opens as a file that reads nothing: it is named as a folder.
  if (ret != 0 || io_is_folder(path) || !unit.open(path, IoDirectFile::Access::kRead)) {
    // A name that could not be expanded is shown as it was typed, otherwise the expanded path is
    // shown.
    io_file_not_read(ret != 0 ? name : path, "", status);
    return;
  }
  int local = kStatusGood;
  std::string text;
  FIO_FREAD_STRING(unit, "$FFF_START", 80, ret, text, local);
  if (local != kStatusGood) {
    status = local;
    return;
  }
  // Both 0 and -1 mean that the start item was found. A file without it is reported but leaves the
  // status good, unlike a parameter file with a fault in it.
  if (ret != 0 && ret != -1) {
    IO_WRITE("WARNING: This is not a Flexible File Format (FFF) file and cannot be read", status);
    io_file_not_read(path, "it is not a fit parameter file", status);
    return;
  }
  // Ends the read for a faulty parameter file. The messages are written first, while the status is
  // still good, and the bad status is set last.
  auto bad_file = [&](const std::string& fault) {
    IO_WRITE("WARNING: Parameter file not read: " + fault, status);
    io_file_not_read(path, fault, status);
    st_set(status, kKytBadParameterFile, kPos);
  };
  std::string endian;
  FIO_FREAD_STRING(unit, "$BIG_ENDIAN", 80, ret, endian, local);
  const bool machine_big = IO_BIG_ENDIAN(local);
  // A missing byte-order item counts as little-endian. On a little-endian machine "TRUE" therefore
  // means swap and a missing item means no swap; on a big-endian machine it is the reverse.
  const bool swap = ((ret == 0 || ret == -1) && io_trim(endian) == "TRUE") != machine_big;

  // The program mask of data of another size is put aside: the file's mask,
  // when it is read whole, replaces it and is the mask of the data size it
  // leaves; a file not read leaves it as it was.
  KytMaskChangeRecord mask_record(mask, xmaxdat, ymaxdat, xnumdat, ynumdat);
  FileModel f;
  try {
    f.model = model;
    f.setup = setup;
    // The cast comes before the multiplication so that the product is formed in size_t: 50000 by
    // 50000 elements would overflow a 32-bit int. Running out of memory in these copies becomes a
    // status instead of an exception leaving the function.
    f.mask.assign(mask, mask + static_cast<std::size_t>(xmaxdat) * ymaxdat);
  } catch (const std::bad_alloc&) {
    return st_set(status, kIoBase + kCodeNoMemory, kPos);
  }
  // These sizes stand if the file has no mask; a mask that is read replaces them.
  f.xnumdat = xnumdat;
  f.ynumdat = ynumdat;
  std::vector<std::string> warnings;
  {
    int xnum = 0, ynum = 0;
    FIO_FREAD_L1ARRAY(unit, "data_mask", xmaxdat, ymaxdat, ret, xnum, ynum, f.mask.data(), local);
    if (ret == 3) return bad_file("the data mask is damaged");
    if (ret == 0 || ret == -1) {
      if (ret == -1) warnings.push_back("WARNING: Not all of the mask data could be input (too big)");
      if (xnum > xnumdat || ynum > ynumdat) {
        // Only the part over the defined data is taken: the defined size
        // never grows over elements no input wrote.
        warnings.push_back("WARNING: The mask is not the same size as the current data");
        // Each direction is cut on its own: a 2000 by 500 mask over 1000 by 1000 data gives 1000
        // by 500. A mask smaller than the data shrinks the defined region in the same way.
        xnum = std::min(xnum, xnumdat);
        ynum = std::min(ynum, ynumdat);
      }
      f.xnumdat = xnum;
      f.ynumdat = ynum;
      // Elements beyond the size taken keep their values.
      for (int y = 1; y <= ymaxdat; ++y)
        for (int x = 1; x <= xmaxdat; ++x)
          if (x > xnum || y > ynum) f.mask[ma_index(x, y, xmaxdat)] = mask[ma_index(x, y, xmaxdat)];
    } else {
      warnings.push_back("WARNING: Data mask not found setting mask to zero (no mask)");
      std::fill(f.mask.begin(), f.mask.end(), std::uint8_t{0});
    }
  }
  KytModelShape& s = f.model.shape;
  auto integer = [&](const char* item, int& value) {
    return optional_item(
        [&](int& r, int& v) { FIO_FREAD_INTEGER(unit, item, r, v, local); }, value);
  };
  auto real = [&](const char* item, float& value) {
    return optional_item([&](int& r, float& v) { FIO_FREAD_REAL(unit, item, r, v, local); },
                         value);
  };
  auto flag = [&](const char* item, bool& value) {
    // The present value goes in using the file's own coding, so an absent item comes back out as
    // the same flag.
    int v = value ? -1 : 0;
    const bool ok = integer(item, v);
    value = item_flag(v);
    return ok;
  };
  // The chain stops at the first damaged item. An absent count is not damage: it keeps the current
  // model's value, which the arrays and checks below must then match.
  bool whole = integer("total_params", f.model.num_parameters) &&
               integer("number_features", s.number_features) &&
               integer("number_results", f.model.num_results) && integer("x_order", s.x_order) &&
               integer("y_order", s.y_order);
  if (!whole) return bad_file("a count item is damaged");
  {
    int r = 0, count_ret = 0, count = 0;
    float v = 0.0f;
    FIO_FREAD_REAL(unit, "x_min_poly", r, v, local);
    // x_min_poly is the one scalar that must be present, since its absence marks the older layout.
    // It is read directly because optional_item does not tell its caller whether an item was
    // there.
    if (r != 0) {
      // A file with no parameter count holds no fit parameters at all (an
      // image in the same item format): it is no old parameter file.
      FIO_FREAD_INTEGER(unit, "total_params", count_ret, count, local);
      if (count_ret != 0 && count_ret != -1) {
        io_file_not_read(path, "it is not a fit parameter file", status);
        return;
      }
      IO_WRITE("", status);
      IO_WRITE("ERROR: Old parameter file: not compatible with new polynomial fitting", status);
      IO_WRITE("", status);
      // A file not read, the model as it was: named and counted as every
      // other, never a status that the reset question would follow.
      io_file_not_read(path, "it is an old parameter file, without the polynomial items",
                       status);
      return;
    }
    s.x_min_poly = v;
  }
  KytFitSetup& u = f.setup;
  whole = real("y_min_poly", s.y_min_poly) && real("x_max_poly", s.x_max_poly) &&
          real("y_max_poly", s.y_max_poly) && flag("apply_weights", u.weighted) &&
          real("accuracy", u.accuracy) && real("iters_per_param", u.iterations_per_parameter) &&
          flag("model_evolve", u.model_evolution) &&
          integer("display_frequency", u.display_frequency) &&
          flag("fast_display", u.fast_display) && integer("halt_criterion", u.halt_criterion) &&
          real("halt_value", u.halt_value);
  if (!whole) return bad_file("a control item is damaged");

  // The four parameter arrays and the count must agree.
  KytFitModel& m = f.model;
  constexpr int kMax = KytFitModel::kMaxParameters;
  const int want = m.num_parameters;
  // Tested before want is compared with the array lengths, and repeated in check() with the other
  // counts.
  if (want < 0 || want > kMax) return bad_file("the number of parameters is out of range");
  int counts[4] = {0, 0, 0, 0};
  int rets[4] = {1, 1, 1, 1};
  int ny = 0;
  FIO_FREAD_RARRAY(unit, swap, "parameter_values", kMax, 1, rets[0], counts[0], ny,
                   m.values.data(), local);
  FIO_FREAD_IARRAY(unit, swap, "parameter_descriptions", kMax, 1, rets[1], counts[1], ny,
                   m.descriptors.data(), local);
  FIO_FREAD_RARRAY(unit, swap, "parameter_scales", kMax, 1, rets[2], counts[2], ny,
                   m.scales.data(), local);
  FIO_FREAD_CARRAY(unit, "parameter_names", kMax, kNameLength, rets[3], counts[3],
                   m.names.data(), local);
  for (int i = 0; i < 4; ++i) {
    // Code 1 is accepted only when no parameters are expected, since an empty array may have no
    // item. A cut-short array is refused here, although -1 is accepted for scalars: its count
    // could not be relied on to match.
    if (rets[i] != 0 && !(rets[i] == 1 && want == 0))
      return bad_file("a parameter array is missing, damaged or too long");
    // Values, descriptors, scales and names are parallel arrays, so 5 values with 4 scales would
    // leave one parameter incomplete.
    if (rets[i] == 0 && counts[i] != want)
      return bad_file("the parameter arrays and their count differ in length");
  }
  if (m.num_results > 0) {
    int r = 0, stored = 0;
    FIO_FREAD_CARRAY(unit, "result_names", KytFitModel::kMaxResults, kNameLength, r, stored,
                     m.result_names.data(), local);
    if (r == 3 || r == -1) return bad_file("the result names are damaged or too many");
    if (r != 0) {
      // Missing names are not a fault: the results are dropped and the parameters still used. A
      // negative count skips this block and is refused by check().
      m.num_results = 0;
    } else if (stored != m.num_results) {
      return bad_file("the result names and their count differ in length");
    }
  }
  if (local != kStatusGood) {
    status = local;
    return;
  }
  // This has to come before check(), which needs the flags to judge zero scales. Until here they
  // are still those of the model held before the read.
  for (int k = 0; k < want; ++k) m.constrained[k] = kyt_descriptor_fixed(m.descriptors[k]);
  const std::string fault = check(f);
  if (!fault.empty()) return bad_file(fault);

  // The file is whole and valid: everything changes together.
  for (const std::string& line : warnings) IO_WRITE(line, status);
  // The pixel sizes are not items of the file, so the values already held are kept.
  const KytModelShape keep = model.shape;
  model = m;
  model.shape.x_pixel_size = keep.x_pixel_size;
  model.shape.y_pixel_size = keep.y_pixel_size;
  setup.weighted = u.weighted;
  setup.accuracy = u.accuracy;
  setup.iterations_per_parameter = u.iterations_per_parameter;
  setup.model_evolution = u.model_evolution;
  setup.display_frequency = u.display_frequency;
  setup.fast_display = u.fast_display;
  setup.halt_criterion = u.halt_criterion;
  setup.halt_value = u.halt_value;
  std::copy(f.mask.begin(), f.mask.end(), mask);
  // The file's mask sets the defined data size: said, since the data shown
  // are then cut to it.
  if (f.xnumdat != xnumdat || f.ynumdat != ynumdat)
    IO_WRITE("WARNING: The data region is set from the file to " + std::to_string(f.xnumdat) +
                 " by " + std::to_string(f.ynumdat) + " (the data were " +
                 std::to_string(xnumdat) + " by " + std::to_string(ynumdat) + ")",
             status);
  // Changed only after the message above, which quotes both the old and the new size.
  xnumdat = f.xnumdat;
  ynumdat = f.ynumdat;
  // Reached only after the last early return, so the record is told of a new mask only when one
  // has really been copied in.
  mask_record.replaced(xnumdat, ynumdat);
  defined = true;
}

// Lets the user define the model from a file or by graphics. It returns true only for a completed
// graphical definition; a file read returns false even when it succeeds, so the caller must look
// at defined and the status to tell that case from a failure.
bool KYT_PARAMETERS(float x_centre, float y_centre, float xpixsize, float ypixsize, int xmaxdat,
                    int ymaxdat, int& xnumdat, int& ynumdat, const float* x_axis,
                    const float* y_axis, const float* data, const std::string& title,
                    const std::string& xlabel, const std::string& ylabel,
                    const std::string& zlabel, int xstrelm, int ystrelm, int xendelm,
                    int yendelm, std::uint8_t* mask, KytFitModel& model, KytFitSetup& setup,
                    bool& defined, float* model_array, int& status) {
  constexpr const char* kPos = "Subroutine KYT_PARAMETERS V0.8 ";
  if (st_bad_entry(status, kPos)) return false;
  if (kyt_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos))
    return false;
  std::string method = "GRAPHICALLY";
  IO_MENU(true, "Input method", 2,
          {"FILE: Input from a file", "GRAPHICALLY: Input through interactive graphics"}, 1,
          {"Enter one of the available choices"}, 2, 2, {"FILE", "GRAPHICALLY"}, method, status);
  if (status != kStatusGood) return false;
  // The file choice is dealt with before the graphics and memory checks, so it works with the
  // graphics off or no memory.
  if (io_trim(method) == "FILE") {
    KYT_INP_PARAMETERS(xmaxdat, ymaxdat, xnumdat, ynumdat, mask, model, setup, defined, status);
    return false;
  }
  if (OV_DB_SYSTEM.OPEN != 1) {
    IO_WRITE("WARNING: Graphics system is turned off. You must \"EXIT\" and restart KYTRO",
             status);
    kyt_item_refused();
    return false;
  }
  // The residuals of a model defined graphically go to the memory.
  if (model_array == nullptr) {
    IO_WRITE("WARNING: The memory does not exist", status);
    kyt_item_refused();
    return false;
  }
  // When the graphical definition is not completed, defined keeps its earlier value.
  if (!KYT_GUI_PARAMETERS(false, x_centre, y_centre, xpixsize, ypixsize, xmaxdat, ymaxdat,
                          xnumdat, ynumdat, x_axis, y_axis, data, title, xlabel, ylabel, zlabel,
                          xstrelm, ystrelm, xendelm, yendelm, mask, model, model_array, status))
    return false;
  defined = true;
  return true;
}
