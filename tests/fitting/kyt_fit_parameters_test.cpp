// The fit parameter file: files laid out byte by byte here, read, written
// and compared; hostile files change nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "console_capture.h"
#include "kyt.h"
#include "parameter_file_bytes.h"

namespace {

namespace fs = std::filesystem;

// What the test file holds: one elliptical Gaussian (X centre held fixed)
// and a polar Gaussian with its own centre, mask over 4 x 3 with two
// elements set.
struct Content {
  // The four arrays run in parallel: index k is one parameter in each of them. Indices 0 to 5 are
  // the six parameters of feature 1 and indices 6 to 12 the seven of feature 2.
  std::vector<float> values{10.5f, 12.0f, 300.0f, 2.0f, 1.5f, 0.25f,
                            20.0f, 20.0f, 30.0f, 22.0f, 50.0f, 1.2f, 0.1f};
  // The arguments of desc are the parameter's number within its feature, the feature type, the
  // feature number and, optionally, the fixed flag.
  std::vector<int> descriptors{desc(1, 6, 1, true), desc(2, 6, 1), desc(3, 6, 1), desc(4, 6, 1),
                               desc(5, 6, 1),       desc(6, 6, 1), desc(1, 7, 2), desc(2, 7, 2),
                               desc(3, 7, 2),       desc(4, 7, 2), desc(5, 7, 2), desc(6, 7, 2),
                               desc(7, 7, 2)};
  std::vector<float> scales{0.5f, 0.5f, 10.0f, 0.1f, 0.1f, 0.05f, 1, 1, 1, 1, 5, 0.1f, 0.01f};
  std::vector<std::string> names{"GAU 1 XCe", "GAU 1 YCe", "GAU 1 MAX", "GAU 1 1SD",
                                 "GAU 1 2SD", "GAU 1 ANG", "X-CEN SYM", "Y-CEN SYM",
                                 "PGa 2 XCe", "PGa 2 YCe", "PGa 2 MAX", "PGa 2 RAD",
                                 "PGa 2 ANG"};
  int apply_weights = -1, model_evolve = 0, fast_display = -1;
  bool with_mask = true, with_x_min = true;
};

// Lays the items out in the order the writer uses, since the round trip compares whole files byte
// for byte. big_endian sets the byte order of the arrays and endian_item what the file says about
// it, so a caller must give the two in agreement.
FffBytes build(const Content& c, bool big_endian = false,
               const std::string& endian_item = "FALSE") {
  FffBytes f;
  f.big_endian = big_endian;
  f.str("$FFF_START", "KYTRO Parameter File");
  f.str("$BIG_ENDIAN", endian_item);
  f.str("header", "KYTRO parameter file");
  // The set elements are offsets from 0 in rows of 4: offset 6 is 1 * 4 + 2, hence column 3 of row
  // 2.
  if (c.with_mask) f.logicals("data_mask", 4, 3, {1, 6});  // (2, 1) and (3, 2)
  // The count is taken from the values alone, so a spoiled Content with a shorter companion array
  // yields a file that contradicts itself.
  f.integer("total_params", static_cast<int>(c.values.size()));
  f.integer("number_features", 2);
  f.integer("number_results", 0);
  f.integer("x_order", 0);
  f.integer("y_order", 0);
  if (c.with_x_min) f.real("x_min_poly", 1.0f);
  f.real("y_min_poly", 1.0f);
  f.real("x_max_poly", 4.0f);
  f.real("y_max_poly", 3.0f);
  f.integer("apply_weights", c.apply_weights);
  f.real("accuracy", 0.75f);
  f.real("iters_per_param", 20.0f);
  f.integer("model_evolve", c.model_evolve);
  f.integer("display_frequency", 5);
  f.integer("fast_display", c.fast_display);
  f.integer("halt_criterion", 1);
  f.real("halt_value", 2.5f);
  f.reals("parameter_values", c.values);
  f.integers("parameter_descriptions", c.descriptors);
  f.reals("parameter_scales", c.scales);
  f.texts("parameter_names", c.names);
  f.str("$FFF_END", "End of parameter data");
  return f;
}

// Reads and writes go through one model, setup and mask held by the fixture. The mask buffer is 5
// by 4 while the defined data region starts as 4 by 3, so row strides in memory and in the file
// differ. SetUp plants a recognisable one-parameter model, which expect_unchanged later looks for
// after a refused read.
class ParameterFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the directory, so tests of this fixture do not share files, and
    // TearDown can remove the whole directory.
    dir_ = fs::temp_directory_path() /
           ("kytro_par_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    mask_.assign(5 * 4, 0);
    mask_[4 * 3 + 4] = 0xFF;  // (5, 4): beyond any stored mask
    model_.num_parameters = 1;
    model_.values[0] = -1.0f;
    model_.descriptors[0] = desc(1, 6, 1);
    model_.scales[0] = 1.0f;
    // The pixel size is not stored in the file; a nonzero value here shows whether a read wipes
    // it.
    model_.shape.x_pixel_size = 1e-4f;
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string put(const std::string& name, const std::string& bytes) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  static std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The path is fed as the typed answer to the file name prompt. status is reset here but defined_
  // is not, so a test that reads twice must clear defined_ itself if it wants to see it set again.
  std::string input(const std::string& path, int& status) {
    ConsoleCapture console(path + "\n");
    status = ST_GOOD();
    KYT_INP_PARAMETERS(5, 4, xnum_, ynum_, mask_.data(), model_, setup_, defined_, status);
    return console.output();
  }
  // The answer is usually a path, but may be any reply to the prompt, such as the user escape.
  std::string output(const std::string& answer, int& status) {
    ConsoleCapture console(answer + "\n");
    status = ST_GOOD();
    KYT_OUT_PARAMETERS(5, 4, xnum_, ynum_, mask_.data(), model_, setup_, status);
    return console.output();
  }
  // Nothing of the model, counts, control values or mask changed.
  void expect_unchanged() {
    // These are the values from SetUp and the defaults of the model and setup objects, so the
    // check holds only if no earlier read in the test succeeded. Mask element 1 is one that the
    // built file would set, which exposes a mask stored before the refusal.
    EXPECT_FALSE(defined_);
    EXPECT_EQ(model_.num_parameters, 1);
    EXPECT_EQ(model_.values[0], -1.0f);
    EXPECT_EQ(model_.shape.number_features, 0);
    EXPECT_EQ(setup_.accuracy, 1.1f);
    EXPECT_EQ(xnum_, 4);
    EXPECT_EQ(ynum_, 3);
    EXPECT_EQ(mask_[1], 0);
    EXPECT_EQ(mask_[4 * 3 + 4], 0xFF);
  }

  fs::path dir_;
  std::vector<std::uint8_t> mask_;
  KytFitModel model_;
  KytFitSetup setup_;
  int xnum_ = 4, ynum_ = 3;
  bool defined_ = false;
};

TEST_F(ParameterFile, HandMadeFileIsReadAndTheWriterReproducesIt) {
  const Content c;
  const std::string bytes = build(c).bytes;
  // Record 1 as it lies in every parameter file.
  const std::string first = "\\$FFF_START:00000000s00000014KYTRO Parameter File";
  ASSERT_EQ(bytes.substr(0, first.size()), first);
  // The first record is padded with blanks up to byte 511 and closed by a newline, 512 bytes in
  // all.
  EXPECT_EQ(bytes.substr(first.size(), 511 - first.size()), std::string(511 - first.size(), ' '));
  EXPECT_EQ(bytes[511], '\n');
  // Minus one is written in hexadecimal as a sign bit and the magnitude 1, 80000001, and not as
  // the two's complement FFFFFFFF.
  EXPECT_NE(bytes.find("\\apply_weights:00000000i80000001"), std::string::npos);

  int status;
  const std::string out = input(put("in.par", bytes), status);
  ASSERT_EQ(status, ST_GOOD()) << out;
  EXPECT_TRUE(defined_);
  ASSERT_EQ(model_.num_parameters, 13);
  EXPECT_EQ(model_.shape.number_features, 2);
  EXPECT_EQ(model_.shape.x_max_poly, 4.0f);
  EXPECT_EQ(model_.shape.x_pixel_size, 1e-4f);  // not a file item
  for (int k = 0; k < 13; ++k) {
    EXPECT_EQ(model_.values[k], c.values[k]);
    EXPECT_EQ(model_.descriptors[k], c.descriptors[k]);
    EXPECT_EQ(model_.scales[k], c.scales[k]);
    EXPECT_EQ(model_.names[k], c.names[k]);
    // Only descriptor 0 was built with the fixed flag, and the constrained flags are derived from
    // the descriptors.
    EXPECT_EQ(model_.constrained[k], k == 0);
  }
  EXPECT_TRUE(setup_.weighted);
  EXPECT_FALSE(setup_.model_evolution);
  EXPECT_TRUE(setup_.fast_display);
  EXPECT_EQ(setup_.display_frequency, 5);
  EXPECT_EQ(setup_.halt_criterion, 1);
  EXPECT_EQ(setup_.halt_value, 2.5f);
  EXPECT_EQ(setup_.accuracy, 0.75f);
  EXPECT_EQ(mask_[1], 0xFF);          // (2, 1)
  // The file's mask has rows of 4 but the buffer has rows of 5, so stored offset 6 must land at 1
  // * 5 + 2 = 7.
  EXPECT_EQ(mask_[1 * 5 + 2], 0xFF);  // (3, 2)
  EXPECT_EQ(mask_[0], 0);
  EXPECT_EQ(mask_[4 * 3 + 4], 0xFF);  // outside the stored mask: kept

  const std::string written = dir_.string() + "/out.par";
  output(written, status);
  ASSERT_EQ(status, ST_GOOD());
  // Equal bytes also prove that the items not checked one by one above, such as iters_per_param,
  // survive the read and the write.
  EXPECT_EQ(read(written), bytes);
}

TEST_F(ParameterFile, FlagsReadByTheirLowestBit) {
  // -2 is the telling case: it is not zero, yet its lowest bit is clear, so it must read as false,
  // while -1 and 1 both read as true.
  for (int value : {1, -1, 0, -2}) {
    Content c;
    c.apply_weights = c.model_evolve = c.fast_display = value;
    defined_ = false;
    int status;
    input(put("flags.par", build(c).bytes), status);
    ASSERT_EQ(status, ST_GOOD());
    const bool want = (value & 1) != 0;
    EXPECT_EQ(setup_.weighted, want) << value;
    EXPECT_EQ(setup_.model_evolution, want) << value;
    EXPECT_EQ(setup_.fast_display, want) << value;
  }
}

TEST_F(ParameterFile, BigEndianArraysAreSwapped) {
  const Content c;
  int status;
  // The arrays are swapped and the file says TRUE. One element from each numeric array is checked
  // below, because values, descriptors and scales are separate items.
  input(put("big.par", build(c, true, "TRUE").bytes), status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(model_.values[2], 300.0f);
  EXPECT_EQ(model_.descriptors[6], desc(1, 7, 2));
  EXPECT_EQ(model_.scales[12], 0.01f);
}

// Fixed flags travel as digit 7, brought into line before the name is asked,
// so also when the user escapes there.
TEST_F(ParameterFile, FixedFlagsSurviveARoundTripAndAnEscape) {
  const Content c;
  int status;
  input(put("in.par", build(c).bytes), status);
  ASSERT_EQ(status, ST_GOOD());
  // Only the constrained flags are changed here; the descriptors still say that parameter 0 is
  // fixed and 4 is free until the writer is called.
  model_.constrained[0] = false;
  model_.constrained[4] = true;
  // The C++ literal is two backslashes, the answer that escapes from the prompt.
  output("\\\\", status);
  EXPECT_EQ(status, kStatusUserEscape);
  EXPECT_EQ(model_.descriptors[0], desc(1, 6, 1));
  EXPECT_EQ(model_.descriptors[4], desc(5, 6, 1, true));
  const std::string path = dir_.string() + "/round.par";
  output(path, status);
  ASSERT_EQ(status, ST_GOOD());
  // The model is emptied first, so the flags checked below can only have come from the file.
  model_ = KytFitModel{};
  defined_ = false;
  input(path, status);
  ASSERT_EQ(status, ST_GOOD());
  for (int k = 0; k < 13; ++k) EXPECT_EQ(model_.constrained[k], k == 4) << k;
  EXPECT_EQ(model_.descriptors[4], desc(5, 6, 1, true));
}

// A failed write keeps the old file whole.
TEST_F(ParameterFile, FailedWriteKeepsTheOldFile) {
  model_.num_parameters = 0;  // nothing to write as arrays: the write fails
  const std::string path = put("old.par", "old contents");
  int status;
  const std::string out = output(path, status);
  EXPECT_NE(status, ST_GOOD());
  EXPECT_NE(out.find("WARNING: Error in writing file"), std::string::npos) << out;
  EXPECT_EQ(read(path), "old contents");
}

TEST_F(ParameterFile, NoDataMaskClearsTheMaskAndKeepsTheSize) {
  Content c;
  c.with_mask = false;
  int status;
  const std::string out = input(put("nomask.par", build(c).bytes), status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_NE(out.find("WARNING: Data mask not found setting mask to zero (no mask)"),
            std::string::npos);
  // The whole 5 by 4 buffer is checked, not just the 4 by 3 region, so the element that SetUp
  // marked must be cleared as well.
  for (std::uint8_t m : mask_) ASSERT_EQ(m, 0);
  EXPECT_EQ(xnum_, 4);
  EXPECT_EQ(ynum_, 3);
}

// A mask stored for a smaller image makes that the defined size; one larger
// than the defined data is taken only over the defined data.
TEST_F(ParameterFile, StoredMaskSizeAgainstTheDefinedData) {
  int status;
  // The defined region now fills the buffer, 5 by 4, and the file's 4 by 3 mask is smaller in both
  // directions, so the region shrinks to it.
  xnum_ = 5;
  ynum_ = 4;
  std::string out = input(put("small.par", build(Content{}).bytes), status);
  ASSERT_EQ(status, ST_GOOD()) << out;
  EXPECT_EQ(xnum_, 4);
  EXPECT_EQ(ynum_, 3);
  // The data shown are cut to the file's size: said in one line.
  EXPECT_NE(out.find("WARNING: The data region is set from the file to 4 by 3 (the data were 5 "
                     "by 4)\n"),
            std::string::npos)
      << out;
  // Read again over data of its size, nothing changes and nothing is said.
  out = input(put("small.par", build(Content{}).bytes), status);
  ASSERT_EQ(status, ST_GOOD()) << out;
  EXPECT_EQ(out.find("data region"), std::string::npos) << out;
  // Now the stored mask is the larger one, 4 columns against 3. The region must stay 3 by 3, and
  // the buffer is zeroed so that a set element can only come from this read.
  xnum_ = 3;
  ynum_ = 3;
  mask_.assign(20, 0);
  out = input(put("large.par", build(Content{}).bytes), status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_NE(out.find("WARNING: The mask is not the same size as the current data"),
            std::string::npos);
  EXPECT_EQ(xnum_, 3);
  EXPECT_EQ(ynum_, 3);
  EXPECT_EQ(out.find("data region"), std::string::npos) << out;
  EXPECT_EQ(mask_[1], 0xFF);  // (2, 1), inside
}

TEST_F(ParameterFile, OldFileWithoutPolynomialRangeChangesNothing) {
  Content c;
  // Leaving out x_min_poly alone is enough for the file to count as an old one, although the other
  // three range items are present.
  c.with_x_min = false;
  int status;
  const std::string out = input(put("old.par", build(c).bytes), status);
  // A file not read, named as every other: no status for the reset
  // question to follow.
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_NE(out.find("old.par could not be read: it is an old parameter file, without the "
                     "polynomial items"),
            std::string::npos)
      << out;
  // The blank lines come out as one blank each.
  EXPECT_NE(out.find("\n \nERROR: Old parameter file: not compatible with new polynomial "
                     "fitting\n \n"),
            std::string::npos)
      << out;
  expect_unchanged();
}

// Hostile files: each fails a check, names the fault and changes nothing.
TEST_F(ParameterFile, AFeatureWhoseParametersAreNotOneOrderedBlockIsRefused) {
  // The fit takes a feature's parameters as one block from its parameter 1:
  // whole parameters (value, descriptor, scale, name) moved about are
  // refused, naming the feature.
  const auto swap = [](Content& c, int i, int j) {
    // All four arrays are exchanged together, so each parameter stays consistent in itself and the
    // order is the only fault.
    std::swap(c.values[i], c.values[j]);
    std::swap(c.descriptors[i], c.descriptors[j]);
    std::swap(c.scales[i], c.scales[j]);
    std::swap(c.names[i], c.names[j]);
  };
  struct Case {
    int i, j;
    // Indices count from 0. Swapping 5 and 6 puts the first parameter of feature 2 before the last
    // of feature 1, so the features interleave. Swapping 1 and 2 stays inside feature 1 and gives
    // the order 1, 3, 2, which is the other fault.
    const char* fault;
  } cases[] = {{5, 6, "feature 1 is interleaved with feature 2"},
               {3, 8, "feature 1 is interleaved with feature 2"},
               {1, 2, "feature 1 has its parameters out of order"},
               {7, 12, "feature 2 has its parameters out of order"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.fault);
    Content c;
    swap(c, k.i, k.j);
    int status;
    const std::string out = input(put("mixed.par", build(c).bytes), status);
    EXPECT_EQ(status, kKytBadParameterFile) << out;
    EXPECT_NE(out.find(std::string("WARNING: Parameter file not read: ") + k.fault),
              std::string::npos)
        << out;
    expect_unchanged();
  }
}

TEST_F(ParameterFile, HostileFilesChangeNothing) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing; each
    // one edits a fresh Content before the file is built.
    void (*spoil)(Content&);
    // The cut is made on the finished bytes. 512 * 29 + 50 keeps 29 whole blocks of 512 bytes and
    // 50 bytes of the next, and 512 * 22 + 20 stops 20 bytes into a block.
    int cut;  // bytes kept, 0 for all
  };
  // Each case breaks one rule and leaves the rest intact. With too many parameters, for instance,
  // all four arrays grow to 201 together, so their lengths still agree, and the zero scale is
  // given to index 3 because that parameter is free.
  const Case cases[] = {
      {"too many parameters",
       [](Content& c) {
         c.values.resize(201, 1.0f);
         c.scales.resize(201, 1.0f);
         c.descriptors.resize(201, desc(1, 6, 1));
         c.names.resize(201, "X");
       },
       0},
      {"unequal arrays", [](Content& c) { c.scales.pop_back(); }, 0},
      {"unknown type", [](Content& c) { c.descriptors[6] = desc(1, 9, 2); }, 0},
      {"shared centre first",
       [](Content& c) {
         for (int k = 0; k < 6; ++k) c.descriptors[k] = desc(k + 1, 11, 1);
       },
       0},
      {"feature beyond the count", [](Content& c) { c.descriptors[12] = desc(7, 7, 3); }, 0},
      {"free parameter with zero scale", [](Content& c) { c.scales[3] = 0.0f; }, 0},
      {"not a number", [](Content& c) { c.values[2] = std::nanf(""); }, 0},
      {"cut record", [](Content&) {}, 512 * 29 + 50},
      {"cut header", [](Content&) {}, 512 * 22 + 20},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Content c;
    k.spoil(c);
    std::string bytes = build(c).bytes;
    if (k.cut > 0) bytes.resize(k.cut);
    int status;
    const std::string out = input(put("bad.par", bytes), status);
    EXPECT_EQ(status, kKytBadParameterFile) << out;
    EXPECT_NE(out.find("WARNING: Parameter file not read: "), std::string::npos) << out;
    // The fixture is not rebuilt between cases, so a change let through by one case would also
    // fail the cases after it; SCOPED_TRACE names the first.
    expect_unchanged();
  }
}

}  // namespace
