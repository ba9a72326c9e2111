// The distortion spline file: the field form, files written and read back,
// files laid out here by hand, and bad files that leave the caller's spline
// as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console_capture.h"
#include "kyt.h"
#include "temp_file.h"

namespace {

namespace fs = std::filesystem;

// A spline as the caller holds it, with storage for MAX knots a direction.
struct Spline {
  // N cubic spline knots in one direction carry N - 4 coefficients, so the coefficient arrays need
  // (max - 4) squared elements: 100 knots give 96 * 96 = 9216. The initialisers read the
  // parameter, which hides the member of the same name.
  explicit Spline(int max = 100)
      : max(max),
        xk1(max), yk1(max), c1((max - 4) * (max - 4)),
        xk2(max), yk2(max), c2((max - 4) * (max - 4)) {}
  int max;
  float xs = 0, ys = 0, xe = 0, ye = 0, grid = 0, xpix = 0, ypix = 0;
  int nx1 = 0, ny1 = 0, nx2 = 0, ny2 = 0;
  // Sized for max, not for the counts in use. The elements past nx1, ny1 and the rest stay as they
  // were set, and the comparison below covers them too.
  std::vector<float> xk1, yk1, c1, xk2, yk2, c2;

  // Floats are compared exactly, and the vectors over their whole storage, so a reader that wrote
  // even one unused element before failing makes the two splines unequal. Only max is left out.
  bool operator==(const Spline& o) const {
    return xs == o.xs && ys == o.ys && xe == o.xe && ye == o.ye && grid == o.grid &&
           xpix == o.xpix && ypix == o.ypix && nx1 == o.nx1 && ny1 == o.ny1 && nx2 == o.nx2 &&
           ny2 == o.ny2 && xk1 == o.xk1 && yk1 == o.yk1 && c1 == o.c1 && xk2 == o.xk2 &&
           yk2 == o.yk2 && c2 == o.c2;
  }
};

// The file name is no argument: the routine takes it from the console, so a caller that expects a
// file must feed a name first. The flag chooses which kind of spline the first line of the file
// declares.
void write_spline(const Spline& s, bool distorted_to_ideal, int& status) {
  KYT_OUT_SPATIAL(distorted_to_ideal, s.xs, s.ys, s.xe, s.ye, s.grid, s.xpix, s.ypix, s.max,
                  s.max, s.nx1, s.ny1, s.xk1.data(), s.yk1.data(), s.c1.data(), s.nx2, s.ny2,
                  s.xk2.data(), s.yk2.data(), s.c2.data(), status);
}

// Returns the reader's code, while status comes back separately: a bad file gives a nonzero code
// with status still good. The tests expect 0 for a spline read, 1 for too many knots, 2 for the
// wrong kind of file or too few knots, 3 for a file that is absent or ends early and 4 for a
// malformed number.
int read_spline(const fs::path& path, Spline& s, int& status) {
  std::string name = path.string();
  // Starts at a value none of the tests expects, so a call that leaves the code unset cannot pass
  // for a success.
  int code = -1;
  // The leading true asks for a distorted-to-ideal spline, so a file written with the flag false
  // is refused here with code 2.
  KYT_IN_SPATIAL(true, s.max, s.max, name, code, s.xs, s.ys, s.xe, s.ye, s.grid, s.xpix,
                 s.ypix, s.nx1, s.ny1, s.xk1.data(), s.yk1.data(), s.c1.data(), s.nx2, s.ny2,
                 s.xk2.data(), s.yk2.data(), s.c2.data(), status);
  return code;
}

// A spline of NX by NY knots on 0..1000 with coefficients of every sign and
// size.
Spline sample_spline(int nx, int ny) {
  Spline s;
  s.xs = 10.5f; s.ys = 20.25f; s.xe = 1000.0f; s.ye = 2000.0f;
  s.grid = 500.0f; s.xpix = 50.0e-6f; s.ypix = 75.5e-6f;
  s.nx1 = s.nx2 = nx;
  s.ny1 = s.ny2 = ny;
  // Clamping k - 3 repeats the end knots four times, as a cubic spline needs. For nx = 11 the
  // knots are 0 four times, 100, 200, 300, then 400 four times. With fewer than 7 knots the upper
  // limit would turn negative.
  for (int k = 0; k < nx; ++k) s.xk1[k] = s.xk2[k] = std::min(std::max(k - 3, 0), nx - 7) * 100.0f;
  for (int k = 0; k < ny; ++k) s.yk1[k] = s.yk2[k] = std::min(std::max(k - 3, 0), ny - 7) * 250.0f;
  for (int k = 0; k < (nx - 4) * (ny - 4); ++k) {
    // The factor k % 3 - 1 runs through -1, 0 and 1, so the first surface has negative, zero and
    // positive coefficients: -0.0123456, 0, 0.0370368 and so on. The second surface holds only
    // tiny negative ones, from -3.0e-7, to exercise negative exponents.
    s.c1[k] = (k % 3 - 1) * 0.0123456f * (k + 1);
    s.c2[k] = -1.5e-7f * (k + 2);
  }
  return s;
}

// Empty lines are kept, since the tests address lines by index. A newline at the very end adds no
// empty last line, and a last line without a newline still counts.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1)
    lines.push_back(text.substr(from, at - from));
  if (from < text.size()) lines.push_back(text.substr(from));
  return lines;
}

TEST(SplineFileTest, RealFieldsAreFourteenCharactersOfExponentForm) {
  // Each text is a sign column, "0." with seven digits, and a four-character exponent: 1 + 9 + 4 =
  // 14. The literal 0.99999999f is nearer to 1 than to the next float below it, so it must print
  // exactly as 1.0 does.
  const struct { float value; const char* text; } cases[] = {
      {1000.0f, " 0.1000000E+04"},  {-0.025f, "-0.2500000E-01"},  {0.0f, " 0.0000000E+00"},
      {1.0f, " 0.1000000E+01"},     {0.99999999f, " 0.1000000E+01"}, {123.4567f, " 0.1234567E+03"},
      {-3.0e-9f, "-0.3000000E-08"}, {2.5e20f, " 0.2500000E+21"},
  };
  for (const auto& c : cases) EXPECT_EQ(kyt_spline_field(c.value), c.text) << c.value;
}

TEST(SplineFileTest, WrittenReadAndWrittenAgainIsTheSameText) {
  ConsoleCapture console;
  const fs::path first = test_temp_path("spline1"), second = test_temp_path("spline2");
  const Spline written = sample_spline(11, 9);
  int status = kStatusGood;
  console.feed(first.string() + "\n");
  write_spline(written, true, status);
  ASSERT_EQ(status, kStatusGood);

  Spline read;
  EXPECT_EQ(read_spline(first, read, status), 0);
  ASSERT_EQ(status, kStatusGood);
  EXPECT_EQ(read.nx1, 11);
  EXPECT_EQ(read.ny2, 9);
  EXPECT_FLOAT_EQ(read.xpix, 50.0e-6f);  // metres in memory
  EXPECT_FLOAT_EQ(read.ypix, 75.5e-6f);
  EXPECT_FLOAT_EQ(read.grid, 500.0f);    // microns, also in memory
  // 11 by 9 knots give 7 * 5 = 35 coefficients. Seven written digits keep a relative error below
  // 1e-6. Where the coefficient is zero the tolerance is zero as well, so it must come back
  // exactly.
  for (int k = 0; k < 7 * 5; ++k) {
    EXPECT_NEAR(read.c1[k], written.c1[k], 1e-6 * std::fabs(written.c1[k]));
    EXPECT_NEAR(read.c2[k], written.c2[k], 1e-6 * std::fabs(written.c2[k]));
  }
  console.feed(second.string() + "\n");
  write_spline(read, true, status);
  ASSERT_EQ(status, kStatusGood);
  // Equal text shows that nothing drifts in a round trip, including the pixel sizes, which are
  // converted between metres and microns on the way out and in.
  EXPECT_EQ(read_file(first), read_file(second));

  const auto lines = lines_of(read_file(first));
  // Guards the indexing below: a shorter file stops the test here instead of reading past the
  // vector.
  ASSERT_GT(lines.size(), 11u);
  EXPECT_EQ(lines[0], "SPATIAL DISTORTION SPLINE INTERPOLATION COEFFICIENTS");
  EXPECT_EQ(lines[6], " 0.5000000E+03 0.5000000E+02 0.7550000E+02");  // microns
  EXPECT_EQ(lines[9], "    11     9");
  EXPECT_EQ(lines[10].size(), 70u);
  fs::remove(first);
  fs::remove(second);
}

TEST(SplineFileTest, ListsFillFiveFieldsALineAndTheInverseFunctionHasItsOwnFirstLine) {
  ConsoleCapture console;
  const fs::path path = test_temp_path("spline");
  Spline s = sample_spline(8, 8);
  s.nx1 = 5;  // five X knots: one line; six Y knots: two; (5-4)(6-4) = 2 coefficients
  s.ny1 = 6;
  int status = kStatusGood;
  console.feed(path.string() + "\n");
  write_spline(s, false, status);
  ASSERT_EQ(status, kStatusGood);
  const auto lines = lines_of(read_file(path));
  // This extra first line pushes everything down by one: the knot counts stand at index 10 here,
  // but at index 9 in a distorted-to-ideal file.
  EXPECT_EQ(lines[0], "DISTORTION FUNCTION FROM IDEAL TO DISTORTED GRID, MEASURED ON IDEAL");
  EXPECT_EQ(lines[9], "  X-DISTORTION");
  EXPECT_EQ(lines[10], "     5     6");
  EXPECT_EQ(lines[11].size(), 70u);
  EXPECT_EQ(lines[12].size(), 70u);
  EXPECT_EQ(lines[13].size(), 14u);
  EXPECT_EQ(lines[14].size(), 28u);
  EXPECT_EQ(lines[15], "");
  EXPECT_EQ(lines[16], "  Y-DISTORTION");

  Spline before = sample_spline(9, 9), read = before;
  // Drops what the writer printed, so the warning looked for below can only come from the reader.
  console.clear();
  EXPECT_EQ(read_spline(path, read, status), 2);
  EXPECT_EQ(status, kStatusGood);
  // Five X knots would give code 2 as well, so the code alone does not tell why the file was
  // refused. The warning shows that its kind was the reason.
  EXPECT_NE(console.output().find("WARNING: File is wrong sort of distortion spline function\n"
                                  "         (ideal grid to distorted grid spline)"),
            std::string::npos);
  EXPECT_TRUE(read == before);
  fs::remove(path);
}

// A spline file laid out here, fields in another exponent form
// (d.ddddddE+ee) that the reader also takes.
struct HandFile {
  std::string text;
  void line(const std::string& l) { text += l + "\n"; }
  // Writes fields of 14 characters, five to a line. The line is flushed after every fifth value or
  // after the last one, so a list of exactly five or ten values leaves no empty line behind.
  void reals(const std::vector<double>& values) {
    std::string l;
    for (std::size_t k = 0; k < values.size(); ++k) {
      char f[32];
      std::snprintf(f, sizeof f, "%14.6E", values[k]);
      l += f;
      if ((k + 1) % 5 == 0 || k + 1 == values.size()) {
        line(l);
        l.clear();
      }
    }
  }
  void surface(const char* title, int nx, int ny) {
    line("");
    line(title);
    char counts[16];
    std::snprintf(counts, sizeof counts, "%6d%6d", nx, ny);
    line(counts);
    std::vector<double> xk, yk, c;
    // For nx = 10 this gives 0 four times, 100, 200, then 900 four times. Fewer than 8 knots
    // cannot hold four at each end, which the tests use for files that must be refused.
    for (int k = 0; k < nx; ++k) xk.push_back(k < 4 ? 0.0 : k < nx - 4 ? 100.0 * (k - 3) : 900.0);
    for (int k = 0; k < ny; ++k) yk.push_back(k < 4 ? 0.0 : 700.0);
    // Multiples of 0.25 of this size survive both the seven printed digits and the conversion to
    // float, so the tests can compare coefficients with EXPECT_EQ.
    for (int k = 0; k < (nx - 4) * (ny - 4); ++k) c.push_back(0.25 * k);
    reals(xk);
    reals(yk);
    reals(c);
  }
  static HandFile complete(int nx, int ny = 8) {
    HandFile f;
    f.line("SPATIAL DISTORTION SPLINE INTERPOLATION COEFFICIENTS");
    f.line("");
    f.line("  VALID REGION");
    f.reals({1.0, 2.0, 900.0, 700.0});
    f.line("");
    f.line("  GRID SPACING, X-PIXEL SIZE, Y-PIXEL SIZE");
    f.reals({2500.0, 100.0, 100.0});
    f.surface("  X-DISTORTION", nx, ny);
    // The second surface stays 9 by 8 whatever the arguments, so a refusal over knot counts always
    // comes from the first.
    f.surface("  Y-DISTORTION", 9, 8);
    return f;
  }
};



TEST(SplineFileTest, HandMadeFileIsRead) {
  ConsoleCapture console;
  const fs::path path = test_temp_path("spline");
  // The stream is a temporary: it is flushed and closed at the end of this statement, before the
  // reader opens the file.
  std::ofstream(path) << HandFile::complete(10).text;
  Spline s;
  int status = kStatusGood;
  EXPECT_EQ(read_spline(path, s, status), 0);
  ASSERT_EQ(status, kStatusGood);
  EXPECT_EQ(s.xs, 1.0f);
  EXPECT_EQ(s.ye, 700.0f);
  EXPECT_FLOAT_EQ(s.xpix, 1.0e-4f);
  EXPECT_EQ(s.nx1, 10);
  EXPECT_EQ(s.ny1, 8);
  EXPECT_EQ(s.nx2, 9);
  EXPECT_EQ(s.xk1[5], 200.0f);
  EXPECT_EQ(s.yk1[7], 700.0f);
  EXPECT_EQ(s.c1[23], 0.25f * 23);  // (10-4)(8-4) = 24 coefficients
  EXPECT_EQ(s.c2[19], 0.25f * 19);
  fs::remove(path);
}

// Every bad file gives its code or status and leaves the spline read before
// as it was.
TEST(SplineFileTest, BadFilesLeaveThePreviousSpline) {
  // The 20 characters cut below are the last newline, the whole last field and five characters of
  // the field before it, so the final line holds too few numbers.
  const std::string good = HandFile::complete(10).text;
  // Cut inside a line, and at the end of a line (the last line lost).
  const std::string cut_in_y_coefficients = good.substr(0, good.size() - 20);
  // The search starts before the final newline and so finds the one that ends the line before the
  // last. Adding 1 keeps that newline, and the file still ends cleanly, one line short.
  const std::string cut_after_a_line =
      good.substr(0, good.rfind('\n', good.size() - 2) + 1);
  std::string words = good;
  // Both replacements are 13 characters for 13, so every other field stays in its column and only
  // the number itself is wrong.
  words.replace(words.find(" 1.000000E+00"), 13, " one two     ");
  std::string not_finite = good;
  not_finite.replace(not_finite.find(" 2.500000E+03"), 13, "          nan");
  // Counts of -5 by -5 are a trap for a check on the product alone: (-5 - 4) * (-5 - 4) = 81 looks
  // like a valid number of coefficients.
  const struct {
    const char* what;
    std::string text;
    int max;
    int code;
    int status;
    const char* message;
  } cases[] = {
      {"101 knots, maximum 100", HandFile::complete(101).text, 100, 1, kStatusGood, ""},
      {"too few knots for the evaluation", HandFile::complete(7).text, 100, 2, kStatusGood, ""},
      {"negative knot counts", HandFile::complete(10).text.replace(
           good.find("    10     8"), 12, "    -5    -5"), 100, 2, kStatusGood, ""},
      {"not a spline file", "SOME OTHER FILE\n", 100, 2, kStatusGood,
       "WARNING: File is not a distortion spline function file"},
      {"cut in the Y coefficients", cut_in_y_coefficients, 100, 3, kStatusGood, ""},
      {"last line of the Y coefficients lost", cut_after_a_line, 100, 3, kStatusGood, ""},
      {"empty", "", 100, 3, kStatusGood, ""},
      {"words for numbers", words, 100, 4, kStatusGood,
       "could not be read: a number of the spline function is malformed"},
      {"not a finite number", not_finite, 100, 4, kStatusGood, ""},
  };
  for (const auto& c : cases) {
    ConsoleCapture console;
    const fs::path path = test_temp_path("spline");
    std::ofstream(path) << c.text;
    // A filled spline rather than an empty one, so that clearing it would show as plainly as
    // overwriting it.
    const Spline before = sample_spline(9, 9);
    Spline s = before;
    int status = kStatusGood;
    EXPECT_EQ(read_spline(path, s, status), c.code) << c.what;
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_TRUE(s == before) << c.what;
    EXPECT_NE(console.output().find(c.message), std::string::npos) << c.what;
    fs::remove(path);
  }
  ConsoleCapture console;
  Spline s;
  int status = kStatusGood;
  EXPECT_EQ(read_spline(test_temp_path("absent"), s, status), 3);
  // A folder is said to be one, not a file that ends early.
  const fs::path folder = test_temp_path("spline_folder");
  fs::create_directories(folder);
  EXPECT_EQ(read_spline(folder, s, status), 3);
  EXPECT_EQ(status, kStatusGood);
  EXPECT_NE(console.output().find("WARNING: Error in opening file: " + folder.string() +
                                  ": Is a directory\n"),
            std::string::npos)
      << console.output();
  // On Linux a folder can be opened for reading and fail only at the first read, which is easily
  // mistaken for a file that ends early.
  EXPECT_EQ(console.output().find("ends before"), std::string::npos);
  fs::remove(folder);
}

// Knot counts of the X-distortion surface against arrays of 20 knots a
// direction: up to 20 are read, 21 are too many (code 1), fewer than 8 too
// few (code 2), in either direction.
TEST(SplineFileTest, KnotCountsFromEightToTheMaximumAreRead) {
  const struct {
    int nx, ny, code;
  } cases[] = {
      {20, 8, 0}, {8, 20, 0}, {20, 20, 0}, {21, 8, 1}, {8, 21, 1}, {7, 8, 2}, {8, 7, 2},
  };
  for (const auto& c : cases) {
    ConsoleCapture console;
    const fs::path path = test_temp_path("spline");
    std::ofstream(path) << HandFile::complete(c.nx, c.ny).text;
    // Storage for exactly 20 knots and 16 * 16 = 256 coefficients. The 20 by 20 case fills it to
    // the last element, c1[255] = 63.75.
    Spline s(20);
    int status = kStatusGood;
    EXPECT_EQ(read_spline(path, s, status), c.code) << c.nx << " by " << c.ny;
    EXPECT_EQ(status, kStatusGood);
    if (c.code == 0) {
      EXPECT_EQ(s.nx1, c.nx);
      EXPECT_EQ(s.ny1, c.ny);
      EXPECT_EQ(s.xk1[c.nx - 1], 900.0f);
      EXPECT_EQ(s.yk1[c.ny - 1], 700.0f);
      const int last = (c.nx - 4) * (c.ny - 4) - 1;
      EXPECT_EQ(s.c1[last], 0.25f * last);
    } else {
      EXPECT_EQ(s.nx1, 0);
    }
    fs::remove(path);
  }
}

TEST(SplineFileTest, WriterRefusesKnotCountsOutsideItsArrays) {
  ConsoleCapture console;
  const struct { int nx, ny, code; } cases[] = {{0, 8, 5}, {101, 8, 5}, {8, 0, 6}, {8, 101, 6}};
  for (const auto& c : cases) {
    Spline s = sample_spline(8, 8);
    // Only the second surface is spoilt, so its counts must be checked as well as the first's. A
    // bad X count gives error 5 and a bad Y count error 6, as a status this time and not as a
    // code.
    s.nx2 = c.nx;
    s.ny2 = c.ny;
    int status = kStatusGood;
    write_spline(s, true, status);
    EXPECT_EQ(status, kKytBase + c.code) << c.nx << " " << c.ny;
  }
}

// A name that could not be opened and is typed again, while a macro is
// recorded: the macro holds the name written to, once, and the line after
// it, never the name that failed.
TEST(SplineFileTest, ANameTypedAgainIsRecordedOnceInAMacro) {
  const fs::path good = test_temp_path("spline_retyped");
  const std::string no_home = "~no_such_user_of_kytro/x.spline";  // no path to open
  const fs::path macro = test_temp_path("spline_retyped.mac");
  // The lines are consumed in order: the name that fails, the name typed again, then one for each
  // IO_INPUT_LINE call below.
  ConsoleCapture console(no_home + "\n" + good.string() + "\nNEXT\nSTOP MACRO\n");
  std::string macro_name = macro.string();
  int status = kStatusGood;
  IO_OPEN_OUTMACRO(false, false, macro_name, status);
  ASSERT_EQ(status, kStatusGood);
  write_spline(sample_spline(8, 8), true, status);
  ASSERT_EQ(status, kStatusGood);
  EXPECT_TRUE(fs::exists(good));
  int nchars = 0;
  std::string line;
  IO_INPUT_LINE(false, 1, {"COMMAND"}, nchars, line, status);
  EXPECT_EQ(line, "NEXT");
  IO_INPUT_LINE(false, 1, {"COMMAND"}, nchars, line, status);
  IO_CLOSE_OUTMACRO(status);
  ASSERT_EQ(status, kStatusGood);
  EXPECT_NE(console.output().find("Error in opening file, Please retype name"), std::string::npos);
  const std::string head =
      "%!*\\ BEGINNING OF IO MACRO FILE\n%!*\\\n%!*\\ This is a comment line\n%!*\\\n";
  // The macro is closed by now, so the file is complete. Comparing all of it catches a name
  // recorded twice as well as the failed name.
  EXPECT_EQ(read_file(macro),
            head + good.string() + "\nNEXT\n" + std::string(kMacroEndLine) + "\n");
  fs::remove(good);
  fs::remove(macro);
}

// The name written to is offered whole the next time, however long: an
// empty answer writes the same file again, never one whose name is cut.
TEST(SplineFileTest, TheNameOfferedNextIsTheWholeNameWritten) {
  const fs::path folder = test_temp_path("spline_long_name");
  fs::create_directories(folder);
  const fs::path path = folder / (std::string(120, 'n') + ".spline");
  ASSERT_GT(path.string().size(), 80u);
  // The first newline ends the name. The second is the empty answer that accepts the name offered
  // to the second write.
  ConsoleCapture console(path.string() + "\n\n");
  int status = kStatusGood;
  write_spline(sample_spline(8, 8), true, status);
  ASSERT_EQ(status, kStatusGood);
  // With the first file gone, the one found below can only come from the second write.
  ASSERT_TRUE(fs::remove(path));
  write_spline(sample_spline(8, 8), true, status);  // the name offered, taken
  ASSERT_EQ(status, kStatusGood);
  EXPECT_TRUE(fs::exists(path));
  // A shortened file name would leave a different entry in this folder, so the single entry must
  // be the full name.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  fs::remove_all(folder);
}

}  // namespace
