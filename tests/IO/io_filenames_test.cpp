// File names, "~" expansion and numbered file series.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "console_capture.h"
#include "io.h"
#include "scoped_env.h"

namespace {

// Checks the routines that take file names apart, replace extensions, expand a leading "~" and
// handle numbered file series. Two results come back side by side: retstat tells how the single
// request went, while status is the running error state, which stays good even for most refused
// names. Outputs are often preset to a value that cannot be right, so that a routine which sets
// nothing is noticed. For series, IO_FILESEQUENCE splits a first and last name into parts that
// IO_FILENAME can join again, and IO_NEWFILENAME steps one name by its number.
TEST(FileNames, PartsOfNames) {
  struct Case {
    const char* name;
    const char* dir;
    const char* nodir;
    const char* ext;
    const char* noext;
    const char* base;
  };
  // The directory runs through the last slash, and the extension starts after the last dot behind
  // it. Without such a dot the extension, noext and base are all empty, even for "plain". A final
  // dot, as in "data.", does count: the extension is empty but the name before it is returned.
  const Case cases[] = {
      {"/d/run.2/img.tif", "/d/run.2/", "img.tif", "tif", "/d/run.2/img", "img"},
      {"/d/run.2/img", "/d/run.2/", "img", "", "", ""},  // no extension in a directory
      {"a.b.c", "", "a.b.c", "c", "a.b", "a.b"},
      {"data.", "", "data.", "", "data", "data"},
      {".hidden", "", ".hidden", "hidden", "", ""},
      {"dir/", "dir/", "", "", "", ""},
      {"plain   ", "", "plain", "", "", ""},
      {"", "", "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int status = ST_GOOD();
    std::string dir = "x", nodir = "x", ext = "x", noext = "x", base = "x";
    IO_DIRPATH(c.name, dir, status);
    IO_NODIRPATH(c.name, nodir, status);
    IO_EXTENSION(c.name, ext, status);
    IO_NOEXTENSION(c.name, noext, status);
    IO_BASENAME(c.name, base, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(dir, c.dir);
    EXPECT_EQ(nodir, c.nodir);
    EXPECT_EQ(ext, c.ext);
    EXPECT_EQ(noext, c.noext);
    EXPECT_EQ(base, c.base);
  }
}

TEST(FileNames, NewExtensionAndProposedOutputName) {
  int status = ST_GOOD();
  int retstat = 9;
  std::string name;
  // The new extension may come with or without its dot; exactly one dot ends up in the name.
  IO_FILEEXTENSION("a.img", ".new", retstat, name, status);
  EXPECT_EQ(name, "a.new");
  EXPECT_EQ(retstat, 0);
  IO_FILEEXTENSION("abc", "new", retstat, name, status);
  EXPECT_EQ(name, "abc.new");
  // An empty extension still leaves the dot.
  IO_FILEEXTENSION("a.img", "", retstat, name, status);
  EXPECT_EQ(name, "a.");
  // The dot in run.2 belongs to the directory, so the extension is appended, not swapped.
  IO_FILEEXTENSION("/d/run.2/img", "tif", retstat, name, status);
  EXPECT_EQ(name, "/d/run.2/img.tif");

  IO_OUTFILE(1, "/data/scan.tif", ".kyt", "kytro.kyt", name, status);
  EXPECT_EQ(name, "/data/scan.kyt");
  // Mode 2 drops the input's directory, while mode 1 above keeps it.
  IO_OUTFILE(2, "/data/scan.tif", ".kyt", "kytro.kyt", name, status);
  EXPECT_EQ(name, "scan.kyt");
  // An input without an extension gives the default name instead of a derived one.
  IO_OUTFILE(1, "noextension", ".kyt", "kytro.kyt", name, status);
  EXPECT_EQ(name, "kytro.kyt");
  EXPECT_EQ(status, ST_GOOD());
}

TEST(FileNames, TildeIsTheHomeDirectory) {
  ConsoleCapture console;
  const ScopedEnv home("HOME", "/tmp/kytro home");
  int status = ST_GOOD();
  int retstat = 9;
  std::string out = "unchanged";
  // Leading blanks are skipped before the "~" is looked for, and the blank inside the home
  // directory must survive.
  IO_TRANS_PATH("  ~/.kytro.def", retstat, out, status);
  EXPECT_EQ(out, "/tmp/kytro home/.kytro.def");
  EXPECT_EQ(retstat, 0);
  IO_TRANS_PATH("~", retstat, out, status);
  EXPECT_EQ(out, "/tmp/kytro home");
  IO_TRANS_PATH(" \t rel/name.txt", retstat, out, status);
  EXPECT_EQ(out, "rel/name.txt");
  out = "unchanged";
  // A path of blanks only leaves the output as it was.
  IO_TRANS_PATH("   ", retstat, out, status);
  EXPECT_EQ(out, "unchanged");
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(console.output(), "");
}

TEST(FileNames, TildeWithoutHomeVariableUsesThePasswordEntry) {
  ConsoleCapture console;
  const ScopedEnv home("HOME", nullptr);
  int status = ST_GOOD();
  int retstat = 9;
  std::string out;
  IO_TRANS_PATH("~/x", retstat, out, status);
  EXPECT_EQ(status, ST_GOOD());
  // Must be fatal: if out were left empty, size() - 2 below would wrap around and substr would
  // throw.
  ASSERT_EQ(retstat, 0);
  // A bare "/x" would mean that the home directory was taken as empty.
  EXPECT_NE(out, "/x");
  EXPECT_EQ(out.substr(out.size() - 2), "/x");
  EXPECT_EQ(out.front(), '/');
}

TEST(FileNames, TildeFaults) {
  ConsoleCapture console;
  int status = ST_GOOD();
  int retstat = 0;
  std::string home;
  // IO_USERPATH wants the "~" part alone: a slash in it gives 3, and a missing "~" gives 4.
  IO_USERPATH("~a/b", retstat, home, status);
  EXPECT_EQ(retstat, 3);
  IO_USERPATH("x", retstat, home, status);
  EXPECT_EQ(retstat, 4);

  std::string out;
  // An unknown user is not fatal: the path comes back unexpanded with one warning on the console,
  // and only retstat shows the failure.
  IO_TRANS_PATH("~no_such_user_kytro/f", retstat, out, status);
  EXPECT_NE(retstat, 0);
  EXPECT_EQ(out, "~no_such_user_kytro/f");
  EXPECT_EQ(console.output(), "WARNING: Problem obtaining home directory information\n");

  out = "keep";
  IO_TRANS_PATH(std::string(300, 'a'), retstat, out, status);
  EXPECT_EQ(retstat, 2);
  EXPECT_EQ(status, ST_GOOD());
}

TEST(FileNames, LoginNameIsKnown) {
  int status = ST_GOOD();
  int retstat = 0;
  const std::string name = IO_LOGINNAME(retstat, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(retstat, 0);
  EXPECT_FALSE(name.empty());
  EXPECT_LE(name.size(), 32u);
}

TEST(FileSeries, DeducedFromFirstAndLastNames) {
  struct Case {
    const char* first;
    const char* last;
    const char* prefix;
    int start, end, step;
    bool variable;
    int num_chars;  // checked when not variable
    const char* postfix;
    const char* extension;
  };
  // Names whose numbers differ in length, such as a1 and a10, make a variable series. A shared
  // leading 1 in 110 and 120 goes to the prefix, leaving 10 to 20, but the shared zeros of
  // img_0010 and img_0020 stay in the number. In run3.0001 the digits after the dot are the
  // number, so no extension is left. Two equal names without digits count as 1 to 1 with width 0.
  const Case cases[] = {
      {"kytro_001.kyt", "kytro_999.kyt", "kytro_", 1, 999, 1, false, 3, "", ".kyt"},
      {"img_0010.tif", "img_0020.tif", "img_", 10, 20, 1, false, 4, "", ".tif"},
      {"a1.img", "a10.img", "a", 1, 10, 1, true, 0, "", ".img"},
      {"scan5_raw.dat", "scan12_raw.dat", "scan", 5, 12, 1, true, 0, "_raw", ".dat"},
      {"pic10a.img", "pic02a.img", "pic", 10, 2, -1, false, 2, "a", ".img"},
      {"img1", "img10", "img", 1, 10, 1, true, 0, "", ""},
      {"110.img", "120.img", "1", 10, 20, 1, false, 2, "", ".img"},
      {"run3.0001", "run3.0100", "run3.", 1, 100, 1, false, 4, "", ""},
      {"data.tdf", "data.tdf", "data", 1, 1, 1, false, 0, "", ".tdf"},
      {"a1.img", "a11.img", "a", 1, 11, 1, true, 0, "", ".img"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " " + c.last);
    int status = ST_GOOD();
    int retstat = 9, start = -7, end = -7, step = 0, num_chars = -7;
    // Starts as the opposite of the expected value, so a flag that is never set fails the test.
    bool variable = !c.variable;
    std::string prefix, postfix, extension;
    IO_FILESEQUENCE(c.first, c.last, retstat, start, end, step, prefix, variable, num_chars,
                    postfix, extension, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(retstat, 0);
    EXPECT_EQ(prefix, c.prefix);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(end, c.end);
    EXPECT_EQ(step, c.step);
    EXPECT_EQ(variable, c.variable);
    if (!c.variable) {
      EXPECT_EQ(num_chars, c.num_chars);
    }
    EXPECT_EQ(postfix, c.postfix);
    EXPECT_EQ(extension, c.extension);

    // The deduced series builds its own end names again.
    std::string name;
    // The flag is inverted because IO_FILENAME asks whether to pad, not whether the width varies.
    // For the scan series this joins "scan", 12 and "_raw.dat" into scan12_raw.dat.
    IO_FILENAME(prefix, c.end, !variable, num_chars, postfix + extension, retstat, name, status);
    if (std::string(c.first) != c.last) {
      EXPECT_EQ(name, c.last);
    }
  }
}

TEST(FileSeries, BlankNameOrBadNumberFails) {
  int status = ST_GOOD();
  int retstat = 0, start = 0, end = 0, step = 0, num_chars = 0;
  bool variable = false;
  std::string prefix, postfix, extension;
  IO_FILESEQUENCE("  ", "a1", retstat, start, end, step, prefix, variable, num_chars, postfix,
                  extension, status);
  EXPECT_EQ(retstat, -1);
  // The number field overflows 32 bits.
  IO_FILESEQUENCE("a1.x", "a99999999999.x", retstat, start, end, step, prefix, variable,
                  num_chars, postfix, extension, status);
  EXPECT_EQ(retstat, -1);
  EXPECT_EQ(status, ST_GOOD());
}

TEST(FileSeries, BuildingOneName) {
  int status = ST_GOOD();
  int retstat = 9;
  std::string name = "untouched";
  IO_FILENAME("img_", 7, true, 4, ".tif", retstat, name, status);
  EXPECT_EQ(name, "img_0007.tif");
  EXPECT_EQ(retstat, 0);
  IO_FILENAME("img_", 7, false, 4, ".tif", retstat, name, status);
  EXPECT_EQ(name, "img_7.tif");
  // Padding to width 0 leaves the number out, which is how a series of one unnumbered file gets
  // its name back.
  IO_FILENAME("data", 1, true, 0, ".tdf", retstat, name, status);
  EXPECT_EQ(name, "data.tdf");
  name = "untouched";
  // Five digits do not fit a width of 4; the number is refused, not cut, and name keeps its old
  // value.
  IO_FILENAME("img_", 12345, true, 4, ".tif", retstat, name, status);
  EXPECT_EQ(retstat, -1);
  EXPECT_EQ(name, "untouched");
  EXPECT_EQ(status, ST_GOOD());

  // A padding width that no file name can hold is refused, not built.
  for (int width : {257, 1 << 20, 2147483647}) {
    retstat = 9;
    IO_FILENAME("img_", 7, true, width, ".tif", retstat, name, status);
    EXPECT_EQ(retstat, -2) << width;
    EXPECT_EQ(name, "untouched");
    EXPECT_EQ(status, ST_GOOD());
  }
  IO_FILENAME("", 7, true, 256, "", retstat, name, status);  // the widest that fits
  EXPECT_EQ(retstat, 0);
  EXPECT_EQ(name, std::string(255, '0') + "7");

  // A negative width is treated as a wrong call, not as a bad name: it sets status and records the
  // routine's name in ST_DBPOSITION.
  IO_FILENAME("img_", 7, true, -1, ".tif", retstat, name, status);
  EXPECT_EQ(status, kIoBase + 17);
  EXPECT_NE(ST_DBPOSITION.position.find("IO_FILENAME"), std::string::npos);
}

TEST(FileSeries, SteppingANameByItsNumber) {
  struct Case {
    const char* in;
    int increment;
    int retstat;
    const char* out;
  };
  // The width is kept by zero padding (0010 - 3 gives 0007) but grows when the number needs it
  // (9999 + 1 gives 10000). Digits in the directory are ignored. Code 2 is a name without
  // extension, 3 one without a number or with nothing before it, and 4 a number out of range.
  const Case cases[] = {
      {"dir/img_0010.tif", 1, 0, "dir/img_0011.tif"},
      {"a9.img", 1, 0, "a10.img"},
      {"img_9999.tif", 1, 0, "img_10000.tif"},
      {"scan5_raw.dat", 1, 0, "scan6_raw.dat"},
      {"img_0010.tif", -3, 0, "img_0007.tif"},
      {"/d/run.2/a1b.x", 2, 0, "/d/run.2/a3b.x"},
      {"0010.tif", 1, 3, ""},
      {"abc.tif", 1, 3, ""},
      {"noextension", 1, 2, ""},
      {"a99999999999.tif", 1, 4, ""},
      {"a2147483647.tif", 1, 4, ""},  // the next number would not fit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    int status = ST_GOOD();
    int retstat = 9;
    std::string out;
    // Mode 0 asks for no existence check; none of these files has to exist.
    IO_NEWFILENAME(c.in, c.increment, 0, retstat, out, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(retstat, c.retstat);
    if (c.retstat == 0) {
      EXPECT_EQ(out, c.out);
    }
  }
}

TEST(FileSeries, SteppingChecksExistenceByMode) {
  // The process id keeps test programs running at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() /
                   ("kytro_series_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The temporary stream closes at the end of this statement, so the file exists before the first
  // call. f_001.dat is not created: the check concerns the new name, not the input.
  std::ofstream(dir / "f_002.dat") << "x";
  const std::string first = (dir / "f_001.dat").string();
  int status = ST_GOOD();
  int retstat = 9;
  std::string out;
  IO_NEWFILENAME(first, 1, 1, retstat, out, status);
  EXPECT_EQ(retstat, 0);
  EXPECT_EQ(out, (dir / "f_002.dat").string());
  // Mode 4 wants a free name, so the existing f_002.dat gives 7.
  IO_NEWFILENAME(first, 1, 4, retstat, out, status);
  EXPECT_EQ(retstat, 7);
  // Mode 2 refuses f_003.dat because it does not exist, yet the name is still returned. Mode 4
  // below accepts the same name.
  IO_NEWFILENAME(first, 2, 2, retstat, out, status);
  EXPECT_EQ(retstat, 7);
  EXPECT_EQ(out, (dir / "f_003.dat").string());
  IO_NEWFILENAME(first, 2, 4, retstat, out, status);
  EXPECT_EQ(retstat, 0);
  EXPECT_EQ(status, ST_GOOD());
  std::filesystem::remove_all(dir);
}

}  // namespace
