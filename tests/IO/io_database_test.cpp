// The internal database and the defaults file, with HOME in a temporary
// folder so that the real defaults file is never touched.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>
#include <filesystem>
#include <fstream>
#include <optional>

#include "console_capture.h"
#include "file_size_limit.h"
#include "io.h"
#include "scoped_env.h"
#include "temp_file.h"

namespace {

namespace fs = std::filesystem;

// An empty store and HOME pointing at a fresh temporary folder.
class Database : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = test_temp_path("home");
    fs::create_directories(home_);
    home_env_.emplace("HOME", home_.c_str());
    int status = ST_GOOD();
    io_clear_database(status);
    IO_DATABASE.read_in_part.clear();
  }
  void TearDown() override {
    home_env_.reset();
    fs::remove_all(home_);
    int status = ST_GOOD();
    io_clear_database(status);
    IO_DATABASE.read_in_part.clear();
  }
  std::string defaults_text() const { return read_file(home_ / ".kytro.def"); }
  void write_defaults(const std::string& text) const {
    std::ofstream(home_ / ".kytro.def", std::ios::binary) << text;
  }
  // The store emptied and TEXT read as the defaults file (its start-up
  // load).
  void load_defaults(const std::string& text, int& status) const {
    io_clear_database(status);
    IO_DATABASE.read_in_part.clear();
    write_defaults(text);
    io_load_defaults_file(status);
  }
  // The defaults saved at the end of a script's run (the command stream),
  // SCRIPT_FAILED cleared before.
  static void save_defaults_in_script(int& status) {
    IO_DBDB.SCRIPT_FAILED = false;
    IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = true;
    io_save_defaults_file(status);
    IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = false;
  }
  // The store emptied and given the one key K = v, then saved as the
  // defaults: what the save wrote to the console.
  static std::string save_one_key() {
    int status = ST_GOOD();
    io_clear_database(status);
    EXPECT_EQ(set("K", "v"), 0);
    ConsoleCapture console;
    io_save_defaults_file(status);
    EXPECT_EQ(status, ST_GOOD());
    return console.output();
  }
  // Sets a text key and checks the outcome.
  static int set(const std::string& key, const std::string& value) {
    int status = ST_GOOD();
    int retstat = 9;
    IO_SET_KEYVALUE(key, static_cast<int>(value.size()), value, retstat, status);
    EXPECT_EQ(status, ST_GOOD());
    return retstat;
  }
  static std::string inq(const std::string& key, int* retstat_out = nullptr) {
    int status = ST_GOOD();
    int retstat = 9;
    int length = -1;
    std::string value = "<default>";
    IO_INQ_KEYVALUE(key, length, value, retstat, status);
    EXPECT_EQ(status, ST_GOOD());
    if (retstat_out) *retstat_out = retstat;
    if (retstat == 0) {
      EXPECT_EQ(length, static_cast<int>(value.size()));
    }
    return value;
  }
  static std::vector<std::string> keys_in_order() {
    std::vector<std::string> keys;
    for (int n = 1;; ++n) {
      int status = ST_GOOD();
      int retstat = 0, length = 0;
      std::string key, value;
      IO_ACCESS_DATABASE(-n, key, length, value, retstat, status);
      if (retstat != 0) break;
      keys.push_back(key);
    }
    return keys;
  }

  fs::path home_;
  std::optional<ScopedEnv> home_env_;
};

TEST_F(Database, SetInquireAndStoreOrder) {
  EXPECT_EQ(set("A", "one"), 0);
  EXPECT_EQ(set("B", "two words"), 0);
  EXPECT_EQ(set("a", "lower"), 0);  // case matters
  EXPECT_EQ(set("A", "again"), 0);  // replaces, and moves to the end
  EXPECT_EQ(set("EMPTY", ""), 0);
  EXPECT_EQ(set("   ", "nothing"), 0);
  EXPECT_EQ(keys_in_order(), (std::vector<std::string>{"B", "a", "A", "EMPTY"}));
  EXPECT_EQ(inq("A"), "again");
  EXPECT_EQ(inq("a"), "lower");
  EXPECT_EQ(inq("B"), "two words");
  EXPECT_EQ(inq("EMPTY"), "");
  int retstat = 0;
  EXPECT_EQ(inq("MISSING", &retstat), "<default>");
  EXPECT_EQ(retstat, 2);

  // Only the first VALUE_LENGTH characters are kept; padded when short.
  int status = ST_GOOD();
  IO_SET_KEYVALUE("CUT", 3, "abcdef", retstat, status);
  EXPECT_EQ(inq("CUT"), "abc");
  IO_SET_KEYVALUE("PAD", 4, "ab", retstat, status);
  EXPECT_EQ(inq("PAD"), "ab  ");
  EXPECT_EQ(status, ST_GOOD());

  // Another positive action does nothing.
  std::string key = "A", value = "v";
  int length = 1;
  IO_ACCESS_DATABASE(2, key, length, value, retstat, status);
  EXPECT_EQ(retstat, 0);
  EXPECT_EQ(inq("A"), "again");
}

// A key longer than 32 characters is stored and saved whole, and found
// through its first 32: a key that agrees with it in them is the same key.
TEST_F(Database, LongKeysAreStoredWholeAndFoundByTheirFirst32) {
  const std::string long_key = std::string(32, 'K') + "_AND_TWELVE!";  // 44 characters
  EXPECT_EQ(set(long_key, "v1"), 0);
  EXPECT_EQ(inq(long_key), "v1");
  EXPECT_EQ(inq(std::string(32, 'K')), "v1");
  int retstat = 0;
  inq(std::string(31, 'K'), &retstat);
  EXPECT_EQ(retstat, 2);
  EXPECT_EQ(set(long_key, "v2"), 0);  // replaces it: still one entry
  EXPECT_EQ(keys_in_order(), (std::vector<std::string>{long_key}));
  EXPECT_EQ(inq(std::string(32, 'K')), "v2");
  // Saved whole, and loaded back whole.
  int status = ST_GOOD();
  io_save_defaults_file(status);
  EXPECT_EQ(defaults_text(),
            "DATABASE DEFAULT VALUES FILE\n!!! DO NOT ALTER YOURSELF !!!\n" + long_key + "\nv2\n");
  io_clear_database(status);
  io_load_defaults_file(status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(keys_in_order(), (std::vector<std::string>{long_key}));
  EXPECT_EQ(inq(std::string(32, 'K')), "v2");
  // A key longer than a key line of the file is cut to it.
  EXPECT_EQ(set(std::string(90, 'L'), "v"), 0);
  EXPECT_EQ(keys_in_order().back(), std::string(80, 'L'));
  // Key, blank and value are at most 256 characters.
  EXPECT_EQ(set("V", std::string(300, 'x')), 0);
  EXPECT_EQ(inq("V"), std::string(254, 'x'));
  EXPECT_EQ(set(long_key, std::string(300, 'x')), 0);
  EXPECT_EQ(inq(long_key), std::string(256 - 45, 'x'));
  // A length far beyond the value is cut to the same room: "ab" and 252 blanks.
  retstat = 9;
  IO_SET_KEYVALUE("W", 2147483647, "ab", retstat, status);
  EXPECT_EQ(retstat, 0);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(inq("W"), "ab" + std::string(252, ' '));
  // A key whose 32nd character is a blank is found by its first 31.
  const std::string spaced = std::string(31, 'S') + " tail";
  EXPECT_EQ(set(spaced, "v2"), 0);
  EXPECT_EQ(inq(std::string(31, 'S')), "v2");
  EXPECT_EQ(keys_in_order().back(), spaced);
}

TEST_F(Database, FullStoreKeepsOldValues) {
  for (int i = 1; i <= 200; ++i) ASSERT_EQ(set("K" + std::to_string(i), "v"), 0);
  EXPECT_EQ(set("K201", "v"), 1);
  int retstat = 0;
  inq("K201", &retstat);
  EXPECT_EQ(retstat, 2);
  // Replacing a key in a full store still works: it frees its own place.
  EXPECT_EQ(set("K7", "new"), 0);
  EXPECT_EQ(inq("K7"), "new");

  // Characters: a value too long for the room left is refused and the key
  // keeps its old value.
  int status = ST_GOOD();
  io_clear_database(status);
  for (int i = 0; i < 31; ++i) ASSERT_EQ(set("L" + std::to_string(i), std::string(250, 'x')), 0);
  // L0..L9 take 2 + 1 + 250 characters, L10..L30 3 + 1 + 250: 7864 used.
  // A new entry must leave the total below 8000.
  EXPECT_EQ(set("M", std::string(134, 'm')), 1);
  EXPECT_EQ(set("M", std::string(133, 'm')), 0);  // 7999
  // Replacing L5 by a longer value would need 8002: refused, old value kept.
  EXPECT_EQ(set("L5", std::string(253, 'z')), 1);
  EXPECT_EQ(inq("L5"), std::string(250, 'x'));
  EXPECT_EQ(set("L5", std::string(250, 'y')), 0);  // the same length fits again
  EXPECT_EQ(keys_in_order().back(), "L5");
}

TEST_F(Database, TypedValues) {
  int status = ST_GOOD();
  int retstat = 9;
  IO_SET_IKEYVALUE("N", -42, retstat, status);
  EXPECT_EQ(retstat, 0);
  IO_SET_RKEYVALUE("R", 2.5f, retstat, status);
  IO_SET_LKEYVALUE("L", false, retstat, status);
  EXPECT_EQ(inq("N"), "-42");
  EXPECT_EQ(inq("R"), "2.500000");
  EXPECT_EQ(inq("L"), "FALSE");

  int n = 7;
  float r = 0.0f;
  bool l = true;
  IO_INQ_IKEYVALUE("N", n, retstat, status);
  EXPECT_EQ(n, -42);
  IO_INQ_RKEYVALUE("R", r, retstat, status);
  EXPECT_EQ(r, 2.5f);
  IO_INQ_LKEYVALUE("L", l, retstat, status);
  EXPECT_FALSE(l);
  EXPECT_EQ(retstat, 0);

  // Missing keys leave the caller's default; values of another type fail.
  n = 7;
  IO_INQ_IKEYVALUE("MISSING", n, retstat, status);
  EXPECT_EQ(retstat, 2);
  EXPECT_EQ(n, 7);
  IO_INQ_IKEYVALUE("R", n, retstat, status);
  EXPECT_EQ(retstat, 3);
  EXPECT_EQ(n, 7);
  set("LOWER", "true");
  l = false;
  IO_INQ_LKEYVALUE("LOWER", l, retstat, status);
  EXPECT_EQ(retstat, 3);
  EXPECT_FALSE(l);
  set("PADDED", "TRUE   ");
  IO_INQ_LKEYVALUE("PADDED", l, retstat, status);
  EXPECT_EQ(retstat, 0);
  EXPECT_TRUE(l);
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(Database, SaveClearLoadRoundTripThroughHome) {
  int status = ST_GOOD();
  int retstat = 9;
  IO_SET_IKEYVALUE("X_SIZE", 2048, retstat, status);
  IO_SET_RKEYVALUE("WAVELENGTH", 1.5f, retstat, status);
  IO_SET_LKEYVALUE("POLARISATION", true, retstat, status);
  IO_SET_KEYVALUE("#INPUT_FORMAT", 4, "TIFF", retstat, status);
  EXPECT_EQ(set("TITLE", "two words  "), 0);
  EXPECT_EQ(set("EMPTY", ""), 0);
  ConsoleCapture console;
  io_save_defaults_file(status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(console.output(), "");
  EXPECT_EQ(defaults_text(),
            "DATABASE DEFAULT VALUES FILE\n"
            "!!! DO NOT ALTER YOURSELF !!!\n"
            "X_SIZE\n2048\n"
            "WAVELENGTH\n1.500000\n"
            "POLARISATION\nTRUE\n"
            "TITLE\ntwo words  \n"
            "EMPTY\n\n");
  // Nothing else is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(home_), fs::directory_iterator()), 1);

  io_clear_database(status);
  EXPECT_TRUE(keys_in_order().empty());
  io_load_defaults_file(status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(keys_in_order(),
            (std::vector<std::string>{"X_SIZE", "WAVELENGTH", "POLARISATION", "TITLE", "EMPTY"}));
  int n = 0;
  float r = 0.0f;
  bool l = false;
  IO_INQ_IKEYVALUE("X_SIZE", n, retstat, status);
  EXPECT_EQ(n, 2048);
  IO_INQ_RKEYVALUE("WAVELENGTH", r, retstat, status);
  EXPECT_EQ(r, 1.5f);
  IO_INQ_LKEYVALUE("POLARISATION", l, retstat, status);
  EXPECT_TRUE(l);
  EXPECT_EQ(retstat, 0);
  EXPECT_EQ(inq("TITLE"), "two words");  // read back trimmed
  EXPECT_EQ(inq("EMPTY"), "");
  inq("#INPUT_FORMAT", &retstat);
  EXPECT_EQ(retstat, 2);
  EXPECT_EQ(console.output(), "");
  EXPECT_EQ(status, ST_GOOD());
}

// A value the store keeps with a control byte in it (a name typed with the
// escape sequence of an arrow key, a file name holding one) is saved as it
// stands: the defaults file is the program's own, read back whole at the
// next start and saved over again at exit.
TEST_F(Database, ControlBytesInAValueAreSavedAndReadBack) {
  const std::string value = "/data/a\x1b[Ab\x01\x7f.kyt";
  EXPECT_EQ(set("CALIBRANT_USER_FILE", value), 0);
  int status = ST_GOOD();
  ConsoleCapture console;
  io_save_defaults_file(status);
  const std::string saved = defaults_text();
  ASSERT_NE(saved.find(value), std::string::npos);
  io_clear_database(status);
  io_load_defaults_file(status);
  EXPECT_EQ(inq("CALIBRANT_USER_FILE"), value);
  EXPECT_EQ(set("NEW", "v"), 0);
  io_save_defaults_file(status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(console.output(), "");
  EXPECT_EQ(defaults_text(), saved + "NEW\nv\n");
}

TEST_F(Database, LoadingIsPairwiseAndTolerant) {
  write_defaults(
      "DATABASE DEFAULT VALUES FILE\n!!! DO NOT ALTER YOURSELF !!!\nK1\nv1\nK2\n  v2  \nDANGLING\n");
  int status = ST_GOOD();
  int retstat = 9;
  IO_LOAD_DATABASE("~/.kytro.def", retstat, status);
  EXPECT_EQ(status, ST_GOOD());
  // The key without its value is no pair: the pairs before it are read.
  EXPECT_EQ(retstat, kDbDamaged);
  EXPECT_EQ(keys_in_order(), (std::vector<std::string>{"K1", "K2"}));
  EXPECT_EQ(inq("K2"), "  v2");
  EXPECT_EQ(ST_DBPOSITION.position, "");  // reaching the end is no fault

  // A missing file is silent.
  fs::remove(home_ / ".kytro.def");
  ConsoleCapture console;
  IO_LOAD_DATABASE("~/.kytro.def", retstat, status);
  EXPECT_EQ(retstat, -1);
  io_load_defaults_file(status);
  EXPECT_EQ(console.output(), "");
  EXPECT_EQ(status, ST_GOOD());
}

// A line longer than the text readers take (a file without line ends)
// ends the reading with the refusal; the entries before it stay.
TEST_F(Database, LoadingStopsAtALineTooLongToBeText) {
  write_defaults("DATABASE DEFAULT VALUES FILE\n!!! DO NOT ALTER YOURSELF !!!\nK1\nv1\nK2\n" +
                 std::string(kIoTextLineLimit + 5, 'x'));
  ConsoleCapture console;
  int status = ST_GOOD();
  int retstat = 9;
  IO_LOAD_DATABASE("~/.kytro.def", retstat, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(retstat, 1);
  EXPECT_EQ(keys_in_order(), (std::vector<std::string>{"K1"}));
  EXPECT_EQ(console.output(), "WARNING: Line 6 of the file \"~/.kytro.def\" is longer than " +
                                  std::to_string(kIoTextLineLimit) +
                                  " bytes:\n         this is not a text file that can be "
                                  "read\n");
}

TEST_F(Database, LoadingIntoAFullStoreGoesOnToTheEnd) {
  std::string text = "DATABASE DEFAULT VALUES FILE\n!!! DO NOT ALTER YOURSELF !!!\n";
  for (int i = 1; i <= 205; ++i) text += "K" + std::to_string(i) + "\nv\n";
  write_defaults(text);
  ConsoleCapture console;
  int status = ST_GOOD();
  int retstat = 9;
  IO_LOAD_DATABASE("~/.kytro.def", retstat, status);
  EXPECT_EQ(retstat, 1);
  EXPECT_EQ(keys_in_order().size(), 200u);
  EXPECT_EQ(keys_in_order().back(), "K200");
  io_clear_database(status);
  io_load_defaults_file(status);
  EXPECT_EQ(console.output(),
            "WARNING: Problem inputting internal database\n"
            "WARNING: The defaults file ~/.kytro.def was read in part (more than 200 keys); it is "
            "kept as it is and not saved at exit\n");
  EXPECT_EQ(status, ST_GOOD());
}

// A defaults file the store could not take whole (over the keys or the
// characters it holds, or with a line too long to be text) is said once at
// start-up, with the reason, and kept byte for byte at exit as one that
// could not be read at all is: the save is refused and, under a script,
// counts against the run.  One read whole is saved.
TEST_F(Database, ADefaultsFileReadInPartIsKeptAsItIs) {
  const std::string header = "DATABASE DEFAULT VALUES FILE\n!!! DO NOT ALTER YOURSELF !!!\n";
  const auto keys = [](int n, std::size_t value_length) {
    std::string text;
    for (int i = 1; i <= n; ++i)
      text += "K" + std::to_string(i) + "\n" + std::string(value_length, 'v') + "\n";
    return text;
  };
  const struct {
    const char* what;
    std::string text;
    std::string reason;  // empty: read whole
  } cases[] = {
      {"210 keys", header + keys(210, 1), "more than 200 keys"},
      {"8,100 characters", header + keys(40, 200), "more than 8000 bytes"},
      {"a long line, a key after it",
       header + "K1\n" + std::string(kIoTextLineLimit + 5, 'x') + "\nK2\nv2\n",
       "line 4 is too long"},
      {"a value longer than its room",
       header + "K1\n" + std::string(254, 'v') + "\nK2\nv2\n",
       "line 4 holds a value longer than 253 bytes"},
      {"two long keys alike in their first 32 characters",
       header + std::string(32, 'L') + "one\nv1\nK\nv\n" + std::string(32, 'L') + "two\nv2\n",
       "line 7 holds a key that agrees with an earlier one in its first 32 bytes"},
      {"a long key alike in its first 32 bytes with a key of 32",
       header + std::string(32, 'L') + "\nv1\n" + std::string(32, 'L') + "x\nv2\n",
       "line 5 holds a key that agrees with an earlier one in its first 32 bytes"},
      {"a key longer than a key line",
       header + "K\nv\n" + std::string(81, 'L') + "\nv1\n",
       "line 5 holds a key longer than 80 bytes"},
      {"one long key", header + std::string(40, 'L') + "\nv1\nK\nv\n", ""},
      {"a key given twice", header + "K\nv1\nK\nv2\n", ""},
      {"read whole", header + keys(3, 1), ""},
      {"a value that fills its room", header + "K1\n" + std::string(253, 'v') + "\n", ""},
      {"a value that fills its room, blanks after it",
       header + "K1\n" + std::string(253, 'v') + "    \n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int status = ST_GOOD();
    ConsoleCapture console;
    load_defaults(c.text, status);
    const std::string said = "WARNING: The defaults file ~/.kytro.def was read in part (" +
                             c.reason + "); it is kept as it is and not saved at exit\n";
    const std::string out = console.output();
    const std::size_t at = out.find(said);
    EXPECT_EQ(at != std::string::npos, !c.reason.empty()) << out;
    if (at != std::string::npos) {
      EXPECT_EQ(out.find(said, at + 1), std::string::npos) << out;
    }
    const int stored = set("NEW", "value");  // a full store takes no more
    console.clear();
    save_defaults_in_script(status);
    EXPECT_EQ(status, ST_GOOD());
    if (c.reason.empty()) {
      EXPECT_EQ(stored, 0);
      EXPECT_EQ(console.output(), "");
      EXPECT_NE(defaults_text().find("NEW\nvalue\n"), std::string::npos);
      EXPECT_FALSE(IO_DBDB.SCRIPT_FAILED);
    } else {
      EXPECT_EQ(console.output(), "WARNING: Problem saving default values to " +
                                      (home_ / ".kytro.def").string() +
                                      ": it was read in part and is kept as it is\n");
      EXPECT_TRUE(defaults_text() == c.text) << defaults_text().size() << " bytes";
      EXPECT_TRUE(IO_DBDB.SCRIPT_FAILED);
    }
    IO_DBDB.SCRIPT_FAILED = false;
  }
}

// A defaults file that cannot be read whole after its header lines (a byte
// that is no text, a key without its value) is read up to there, said in
// one line at start-up, and kept byte for byte at exit without a word and
// without counting against the run, as one without the header lines is.
// Blank last lines, letters of several bytes and CR LF line ends are text.
TEST_F(Database, ADefaultsFileNotReadWholeIsKeptAndSaidOnce) {
  const std::string header = "DATABASE DEFAULT VALUES FILE\n!!! DO NOT ALTER YOURSELF !!!\n";
  std::string control_and_high;
  for (int c = 1; c < 32; ++c) control_and_high += static_cast<char>(c);
  for (int c = 128; c < 256; ++c) control_and_high += static_cast<char>(c);
  const struct {
    const char* what;
    std::string text;
    std::string reason;  // empty: read whole
    std::vector<std::string> keys;
  } cases[] = {
      {"600 NUL bytes", header + std::string(600, '\0'), "line 3 holds a byte that is no text", {}},
      {"600 NUL bytes after a pair", header + "K1\nv1\n" + std::string(600, '\0'),
       "line 5 holds a byte that is no text", {"K1"}},
      // Control bytes the store keeps as they stand (line 5) are text; the
      // carriage return inside line 6 is a line end the store cannot keep.
      {"control and high bytes", header + "K1\nv1\n" + control_and_high,
       "line 6 holds a byte that is no text", {"K1"}},
      {"a NUL inside a value", header + "K1\nv" + std::string(1, '\0') + "1\nK2\nv2\n",
       "line 4 holds a byte that is no text", {}},
      {"a carriage return inside a value", header + "K1\nv\r1\n",
       "line 4 holds a byte that is no text", {}},
      {"a last key without its value", header + "K1\nv1\nK2\n",
       "line 5 holds a key without its value", {"K1"}},
      {"a last key without its value or line end", header + "K1\nv1\nK2",
       "line 5 holds a key without its value", {"K1"}},
      {"a blank key line before a value", header + "K1\nv1\n\nv2\nK3\nv3\n",
       "line 5 holds no key", {"K1"}},
      {"a blank last line", header + "K1\nv1\n\n", "", {"K1"}},
      {"letters of several bytes", header + "K\xC3\xA9\n/home/jos\xC3\xA9/d.kyt\n", "",
       {"K\xC3\xA9"}},
      {"carriage returns before the line ends", header + "K1\r\nv1\r\n", "", {"K1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int status = ST_GOOD();
    ConsoleCapture console;
    load_defaults(c.text, status);
    EXPECT_EQ(keys_in_order(), c.keys);
    EXPECT_EQ(console.output(),
              c.reason.empty() ? ""
                               : "WARNING: The defaults file ~/.kytro.def cannot be read whole "
                                 "after its header lines (" +
                                     c.reason +
                                     "): it is read up to there, kept as it is and not saved at "
                                     "exit\n");
    set("NEW", "value");
    console.clear();
    save_defaults_in_script(status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(console.output(), "");
    EXPECT_FALSE(IO_DBDB.SCRIPT_FAILED);
    if (c.reason.empty()) {
      EXPECT_NE(defaults_text().find("NEW\nvalue\n"), std::string::npos);
    } else {
      EXPECT_TRUE(defaults_text() == c.text) << defaults_text().size() << " bytes";
    }
  }
}

TEST_F(Database, SaveThatCannotOpenIsReported) {
  // HOME names a plain file, so nothing can be created under it.
  std::ofstream(home_ / "plain") << "x";
  home_env_->set((home_ / "plain").c_str());
  EXPECT_EQ(set("K", "v"), 0);
  ConsoleCapture console;
  int status = ST_GOOD();
  int retstat = 0;
  IO_SAVE_DATABASE("~/.kytro.def", retstat, status);
  EXPECT_EQ(retstat, -1);
  // The caller's one line says it: nothing before it.
  EXPECT_EQ(console.output(), "");
  // Typed at the keyboard only the warning; under a script the failure
  // counts against the run.
  for (const bool script : {false, true}) {
    console.clear();
    IO_DBDB.SCRIPT_FAILED = false;
    IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = script;
    io_save_defaults_file(status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_NE(console.output().find("WARNING: Problem saving default values to " +
                                    (home_ / "plain" / ".kytro.def").string() +
                                    ": Not a directory\n"),
              std::string::npos)
        << console.output();
    EXPECT_EQ(IO_DBDB.SCRIPT_FAILED, script);
  }
  IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = false;
}

TEST_F(Database, FailedWriteKeepsTheOldFile) {
  // The disk takes no more than 64 bytes of any file.
  std::ofstream(home_ / "full.def") << "old\n";
  EXPECT_EQ(set("K", std::string(200, 'v')), 0);
  int status = ST_GOOD();
  int retstat = 0;
  {
    const FileSizeLimit limit(64);
    IO_SAVE_DATABASE("~/full.def", retstat, status);
  }
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(retstat, -2);
  EXPECT_EQ(read_file(home_ / "full.def"), "old\n");
  for (const auto& entry : fs::directory_iterator(home_))  // no temporary left
    EXPECT_EQ(entry.path().filename(), "full.def");
}

// The save writes a fresh temporary file of its own: a link (or a file)
// standing at a name a temporary file could have (the old fixed one, the
// replacements' form for this process, a stale one of a process gone) is
// never written through, and the file it leads to is untouched.
TEST_F(Database, SaveNeverWritesThroughALinkAtATemporaryName) {
  const fs::path precious = home_ / "precious.kyt";
  const std::string pid = std::to_string(::getpid());
  const char* const temporaries[] = {".kytro.def.tmp", ".kytro.def.kytro-", ".kytro.def.kytro-"};
  const std::string suffixes[] = {pid, pid + "-AAAAAA", "999999999-zzzzzz"};
  for (const bool old_file : {false, true}) {
    SCOPED_TRACE(old_file ? "an old defaults file" : "no defaults file");
    for (const auto& entry : fs::directory_iterator(home_)) fs::remove_all(entry.path());
    std::ofstream(precious, std::ios::binary) << "precious data\n";
    if (old_file) write_defaults("DATABASE DEFAULT VALUES FILE\n!!! DO NOT ALTER YOURSELF !!!\n");
    for (std::size_t i = 0; i < std::size(suffixes); ++i)
      fs::create_symlink(precious, home_ / (temporaries[i] + suffixes[i]));
    const std::string said = save_one_key();
    EXPECT_EQ(said, "");
    EXPECT_EQ(read_file(precious), "precious data\n");
    EXPECT_FALSE(fs::is_symlink(home_ / ".kytro.def"));
    EXPECT_TRUE(fs::is_regular_file(home_ / ".kytro.def"));
    EXPECT_EQ(defaults_text(),
              "DATABASE DEFAULT VALUES FILE\n!!! DO NOT ALTER YOURSELF !!!\nK\nv\n");
    // Nothing else made or left: the links that were there, the files.
    std::size_t names = 0;
    for (const auto& entry : fs::directory_iterator(home_)) {
      ++names;
      const std::string name = entry.path().filename();
      EXPECT_TRUE(name == ".kytro.def" || name == "precious.kyt" || fs::is_symlink(entry.path()))
          << name;
    }
    EXPECT_LE(names, 2 + std::size(suffixes));
  }
}

// The defaults file is never saved over a file this run wrote or holds
// open: the log (open or closed), a recorded macro, an output, the macro
// being played.  The save is
// refused with its reason in one line, counted, and the file left whole;
// the run's own save of the defaults file may be replaced by a later one.
TEST_F(Database, SaveNeverReplacesAFileTheRunWrote) {
  const fs::path file = home_ / ".kytro.def";
  const struct {
    const char* what;
    std::function<void()> make;  // leaves the file as the run made it
    std::string reason;
  } cases[] = {
      {"the log, open",
       [] {
         int s = ST_GOOD();
         std::string name = "~/.kytro.def";
         IO_OPEN_LOGFILE(false, name, s);
         IO_WRITE("INFO: a line of the log", s);
       },
       "it is the log file being written"},
      {"the log, closed",
       [] {
         int s = ST_GOOD();
         std::string name = "~/.kytro.def";
         IO_OPEN_LOGFILE(false, name, s);
         IO_WRITE("INFO: a line of the log", s);
         IO_CLOSE_LOGFILE(s);
       },
       "it is the log file of this run"},
      {"a recorded macro",
       [] {
         int s = ST_GOOD();
         std::string name = "~/.kytro.def";
         IO_OPEN_OUTMACRO(false, false, name, s);
         io_macro_record("INPUT DATA", s);
         IO_CLOSE_OUTMACRO(s);
       },
       "it is the macro file recorded in this run"},
      {"an output, through a link",
       [&] {
         std::ofstream(home_ / "out.txt") << "x";
         fs::create_symlink(home_ / "out.txt", file);
         IoReplacement out((home_ / "out.txt").string());
         IoDirectFile unit;
         ASSERT_TRUE(out.open(unit));
         unit.close();
         ASSERT_TRUE(out.commit());
       },
       "it is a file written in this run"},
      {"the macro being played, through a link",
       [&] {
         std::ofstream(home_ / "play.mac") << "TITLE\nT\n";
         fs::create_symlink(home_ / "play.mac", file);
         int s = ST_GOOD();
         std::string name = (home_ / "play.mac").string();
         IO_OPEN_INMACRO(false, name, s);
       },
       "it is the macro file being played"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(home_)) fs::remove_all(entry.path());
    int status = ST_GOOD();
    io_clear_database(status);
    EXPECT_EQ(set("K", "v"), 0);
    ConsoleCapture console;
    c.make();
    std::error_code error;
    const std::string before = read_file(fs::canonical(file, error));
    console.clear();
    IO_DBDB.OUTPUT_FAILED = false;
    io_save_defaults_file(status);
    EXPECT_EQ(status, ST_GOOD());
    // The file named is the one the link leads to.
    const fs::path named = fs::is_symlink(file) ? fs::read_symlink(file) : file;
    const std::string line =
        "WARNING: Problem saving default values to " + named.string() + ": " + c.reason + "\n";
    EXPECT_EQ(console.output(), line);
    EXPECT_TRUE(IO_DBDB.OUTPUT_FAILED);
    int s = ST_GOOD();
    const bool log_open = IO_DBDB.LOG_OPEN;
    IO_CLOSE_LOGFILE(s);
    IO_CLOSE_INMACRO(s);
    // The log open took the warning as its next line.
    EXPECT_EQ(read_file(fs::canonical(file, error)), before + (log_open ? line : ""));
    EXPECT_EQ(defaults_text().find("DATABASE"), std::string::npos);
    IO_DBDB.OUTPUT_FAILED = false;
  }
  // A run that has written nothing (a console capture begins a run): its
  // saves replace each other.
  int status = ST_GOOD();
  ConsoleCapture console;
  for (int pass = 0; pass < 2; ++pass) io_save_defaults_file(status);
  EXPECT_EQ(console.output(), "");
  EXPECT_FALSE(IO_DBDB.OUTPUT_FAILED);
  EXPECT_NE(read_file(fs::canonical(file)).find("DATABASE"), std::string::npos);
}

// A file at the defaults file's name that does not begin with its two
// header lines (a notes file, an image, through a link or not) is no
// defaults file: nothing of it is read, one line says so at start-up, and
// the save at exit leaves it byte for byte without a second line, counting
// nothing against the run (it is no failed command).  Trailing blanks and a carriage return after a header line, and
// an empty file, are a defaults file's.
TEST_F(Database, AFileWithoutTheHeaderLinesIsNoDefaultsFile) {
  const std::string header = "DATABASE DEFAULT VALUES FILE\n!!! DO NOT ALTER YOURSELF !!!\n";
  const fs::path file = home_ / ".kytro.def";
  const struct {
    const char* what;
    std::string text;
    bool link;
    bool defaults;
  } cases[] = {
      {"a notes file", "my notes\nline two\nline three\n", false, false},
      {"a notes file through a link", "my notes\nline two\nline three\n", true, false},
      {"a 2-D text file through a link", "1 2 3\n4 5 6\n", true, false},
      {"the first header line alone", "DATABASE DEFAULT VALUES FILE\nK\nv\n", false, false},
      {"the first header line, nothing after it", "DATABASE DEFAULT VALUES FILE\n", false, false},
      {"the header lines swapped",
       "!!! DO NOT ALTER YOURSELF !!!\nDATABASE DEFAULT VALUES FILE\nK\nv\n", false, false},
      {"a blank line first", "\n" + header + "K\nv\n", false, false},
      {"a first line too long to be a header", std::string(100, 'D') + "\n" + header, false, false},
      {"the header lines", header + "K\nv\n", false, true},
      {"the header lines through a link", header + "K\nv\n", true, true},
      {"blanks and carriage returns after the header lines",
       "DATABASE DEFAULT VALUES FILE  \r\n!!! DO NOT ALTER YOURSELF !!!\r\nK\nv\n", false, true},
      {"an empty file", "", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(home_)) fs::remove_all(entry.path());
    int status = ST_GOOD();
    io_clear_database(status);
    IO_DATABASE.read_in_part.clear();
    const fs::path written = c.link ? home_ / "elsewhere.txt" : file;
    std::ofstream(written, std::ios::binary) << c.text;
    if (c.link) fs::create_symlink(written, file);
    ConsoleCapture console;
    int retstat = 9;
    IO_LOAD_DATABASE("~/.kytro.def", retstat, status);
    EXPECT_EQ(retstat, c.defaults ? 0 : kDbNotDefaults);
    EXPECT_EQ(keys_in_order().empty(), !c.defaults || c.text.empty());
    io_clear_database(status);
    console.clear();
    io_load_defaults_file(status);
    EXPECT_EQ(console.output(),
              c.defaults ? ""
                         : "WARNING: The file ~/.kytro.def does not begin with the defaults "
                           "file's two header lines: it is not read as defaults, kept as it is "
                           "and not saved at exit\n");
    EXPECT_EQ(set("NEW", "value"), 0);
    console.clear();
    save_defaults_in_script(status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_FALSE(IO_DBDB.SCRIPT_FAILED);
    EXPECT_EQ(console.output(), "");
    EXPECT_EQ(fs::is_symlink(file), c.link);
    if (c.defaults) {
      EXPECT_NE(read_file(written).find("NEW\nvalue\n"), std::string::npos);
    } else {
      EXPECT_TRUE(read_file(written) == c.text);
    }
    IO_DBDB.SCRIPT_FAILED = false;
  }
}

// The defaults are never saved over a file the current data were read
// from, whichever name leads to it: the file itself, a link to it (the
// link is followed to the very file) or a second hard link; the save is
// refused in one line and counted.  Data read from another file leave the
// save alone.
TEST_F(Database, SaveNeverReplacesTheCurrentDataFile) {
  const std::string text = "DATABASE DEFAULT VALUES FILE\n!!! DO NOT ALTER YOURSELF !!!\n1\n2\n";
  const fs::path file = home_ / ".kytro.def";
  const fs::path data = home_ / "data.txt";
  const struct {
    const char* what;
    std::function<void()> make;  // the defaults file's name and the data's file
    std::string data_name;       // the name the data were read by
    bool refused;
  } cases[] = {
      {"the defaults file read as the data", [&] { std::ofstream(file) << text; },
       "~/.kytro.def", true},
      {"a link to the data's file",
       [&] {
         std::ofstream(data) << text;
         fs::create_symlink(data, file);
       },
       data.string(), true},
      {"a link to the data's file, read through a link of its own",
       [&] {
         std::ofstream(data) << text;
         fs::create_symlink(data, file);
         fs::create_symlink(data, home_ / "other.txt");
       },
       (home_ / "other.txt").string(), true},
      {"a hard link to the data's file",
       [&] {
         std::ofstream(data) << text;
         fs::create_hard_link(data, file);
       },
       data.string(), true},
      {"data read from another file",
       [&] {
         std::ofstream(data) << text;
         std::ofstream(file) << text;
       },
       data.string(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(home_)) fs::remove_all(entry.path());
    int status = ST_GOOD();
    io_clear_database(status);
    IO_DATABASE.read_in_part.clear();
    c.make();
    ConsoleCapture console;  // a run begins, with no data
    io_set_data_file(c.data_name);
    io_load_defaults_file(status);
    EXPECT_EQ(set("NEW", "value"), 0);
    IO_DBDB.OUTPUT_FAILED = false;
    io_save_defaults_file(status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(IO_DBDB.OUTPUT_FAILED, c.refused);
    const fs::path named = fs::is_symlink(file) ? fs::read_symlink(file) : file;
    if (c.refused) {
      EXPECT_EQ(console.output(), "WARNING: Problem saving default values to " + named.string() +
                                      ": it is a file the current data were read from\n");
      EXPECT_EQ(read_file(file), text);
    } else {
      EXPECT_EQ(console.output(), "");
      EXPECT_NE(read_file(file).find("NEW\nvalue\n"), std::string::npos);
    }
    io_set_data_file("");
    IO_DBDB.OUTPUT_FAILED = false;
  }
}

TEST_F(Database, SaveKeepsALinkAndThePermissions) {
  const fs::path target = home_ / "dotfiles.def";
  std::ofstream(target) << "old\n";
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink(target, home_ / ".kytro.def");
  EXPECT_EQ(set("K", "v"), 0);
  int status = ST_GOOD();
  int retstat = 9;
  IO_SAVE_DATABASE(kDefaultsFile, retstat, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(retstat, 0);
  EXPECT_TRUE(fs::is_symlink(home_ / ".kytro.def"));
  EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(defaults_text(),
            "DATABASE DEFAULT VALUES FILE\n!!! DO NOT ALTER YOURSELF !!!\nK\nv\n");
}

// The save at exit writes through a link as every replacement does (a
// dangling link has its file made where it points, the link kept), and a
// save that fails names the file it was to write and the system's reason.
TEST_F(Database, SaveGoesThroughLinksAndNamesTheFileAndReason) {
  const fs::path file = home_ / ".kytro.def";
  const std::string saved = "DATABASE DEFAULT VALUES FILE\n!!! DO NOT ALTER YOURSELF !!!\nK\nv\n";
  const struct {
    const char* what;
    std::function<void()> make;
    fs::path written;     // the file that holds the values after the save
    std::string failure;  // the warning's end, empty when saved
  } cases[] = {
      {"a regular file", [&] { write_defaults("old\n"); }, file, ""},
      {"no file", [] {}, file, ""},
      {"a link to a file",
       [&] {
         std::ofstream(home_ / "mine.def") << "old\n";
         fs::create_symlink(home_ / "mine.def", file);
       },
       home_ / "mine.def", ""},
      {"a dangling link",
       [&] {
         fs::create_directory(home_ / "dotfiles");
         fs::create_symlink(home_ / "dotfiles" / "kytro.def", file);
       },
       home_ / "dotfiles" / "kytro.def", ""},
      {"a dangling relative link through another link",
       [&] {
         fs::create_symlink("second", file);
         fs::create_symlink("made.def", home_ / "second");
       },
       home_ / "made.def", ""},
      {"a dangling link into a missing folder",
       [&] { fs::create_symlink(home_ / "missing" / "kytro.def", file); }, fs::path(),
       (home_ / "missing" / "kytro.def").string() + ": No such file or directory"},
      {"links in a circle",
       [&] {
         fs::create_symlink("round", file);
         fs::create_symlink(".kytro.def", home_ / "round");
       },
       fs::path(), (home_ / ".kytro.def").string() + ": Too many levels of symbolic links"},
      {"a folder", [&] { fs::create_directory(file); }, fs::path(),
       file.string() + ": Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(home_)) fs::remove_all(entry.path());
    c.make();
    const bool was_link = fs::is_symlink(file);
    const std::string said = save_one_key();
    if (c.failure.empty()) {
      EXPECT_EQ(said, "");
      EXPECT_EQ(read_file(c.written), saved);
    } else {
      EXPECT_NE(said.find("WARNING: Problem saving default values to " + c.failure + "\n"),
                std::string::npos)
          << said;
    }
    EXPECT_EQ(fs::is_symlink(file), was_link);
    std::error_code error;
    if (fs::is_regular_file(file, error) && !c.failure.empty()) {
      EXPECT_EQ(defaults_text(), "old\n");
    }
  }
}

// A line end in a key or value would split its pair in the file and shift
// every later pair by a line: such a set is refused and the store kept.
TEST_F(Database, LineEndsInKeysOrValuesAreRefused) {
  EXPECT_EQ(set("A", "before"), 0);
  EXPECT_EQ(set("B", "b"), 0);
  ConsoleCapture console;
  for (const auto& [key, value] : {std::pair<std::string, std::string>{"A", "x\ny"},
                                   {"A", "x\r"}, {"A\nC", "v"}, {"C\rD", "v"}}) {
    console.clear();
    EXPECT_EQ(set(key, value), 4) << key << "=" << value;
    EXPECT_NE(console.output().find("WARNING: A default value holding a line end is not stored"),
              std::string::npos);
  }
  // The same refusal through the store itself.
  int status = ST_GOOD(), retstat = 9, length = 3;
  std::string key = "Z", value = "a\nb";
  IO_ACCESS_DATABASE(0, key, length, value, retstat, status);
  EXPECT_EQ(retstat, 4);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(keys_in_order(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(inq("A"), "before");

  // A line end beyond the length stored does not matter.
  length = 1;
  IO_ACCESS_DATABASE(0, key, length, value, retstat, status);
  EXPECT_EQ(retstat, 0);

  io_save_defaults_file(status);
  io_clear_database(status);
  io_load_defaults_file(status);
  EXPECT_EQ(keys_in_order(), (std::vector<std::string>{"A", "B", "Z"}));
  EXPECT_EQ(inq("B"), "b");
}

// Runs CHECK (true when all is well) as an ordinary user when the tests run
// as root, in a child process, so that file permissions apply; else here.
bool as_unprivileged_user(const std::function<bool()>& check) {
  if (::geteuid() != 0) return check();
  const pid_t child = ::fork();
  if (child == 0) {
    const bool ok = ::setgid(65534) == 0 && ::setuid(65534) == 0 && check();
    ::_exit(ok ? 0 : 1);
  }
  int wait_status = 0;
  if (child < 0 || ::waitpid(child, &wait_status, 0) != child) return false;
  return WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0;
}

// A defaults file that could not have been loaded is never replaced by a
// save: its keys would be lost without a word.
TEST_F(Database, SaveKeepsADefaultsFileItCouldNotRead) {
  const fs::path file = home_ / ".kytro.def";
  const std::string old_text =
      "DATABASE DEFAULT VALUES FILE\n!!! DO NOT ALTER YOURSELF !!!\nOLD\nkept\n";
  // HOME open to the ordinary user, so a temporary file could be made there.
  fs::permissions(home_, fs::perms::all);
  struct Case {
    const char* what;
    std::function<void()> make;
    bool needs_other_user;
  };
  const Case cases[] = {
      {"another user's file, mode 600",
       [&] {
         write_defaults(old_text);
         fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
       },
       true},
      {"mode 000",
       [&] {
         write_defaults(old_text);
         fs::permissions(file, fs::perms::none);
         if (::geteuid() == 0) {
           ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
         }
       },
       false},
      {"a folder", [&] { fs::create_directory(file); }, false},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0666), 0); }, false},
  };
  for (const auto& c : cases) {
    if (c.needs_other_user && ::geteuid() != 0) continue;  // cannot make one
    fs::remove_all(file);
    c.make();
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    EXPECT_EQ(set("NEW", "value"), 0);
    const bool ok = as_unprivileged_user([&] {
      ConsoleCapture console;
      int status = ST_GOOD();
      io_save_defaults_file(status);
      return status == ST_GOOD() &&
             console.output().find("WARNING: Problem saving default values") !=
                 std::string::npos;
    });
    EXPECT_TRUE(ok) << c.what;
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0) << c.what;
    EXPECT_EQ(after.st_ino, before.st_ino) << c.what;
    EXPECT_EQ(after.st_mode, before.st_mode) << c.what;
    if (S_ISREG(after.st_mode)) {
      fs::permissions(file, fs::perms::owner_read);
      EXPECT_EQ(defaults_text(), old_text) << c.what;
    }
    for (const auto& entry : fs::directory_iterator(home_))  // no temporary left
      EXPECT_EQ(entry.path().filename(), ".kytro.def");
  }
}

// Loading opens only a regular file: a FIFO of that name never blocks
// start-up, and a folder is passed over as a missing file is.
TEST_F(Database, LoadPassesOverAFifoOrAFolder) {
  const fs::path file = home_ / ".kytro.def";
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  std::atomic<bool> done{false}, unblocked{false};
  // Should the open block, a writer coming after a while releases it.
  std::thread watchdog([&] {
    for (int i = 0; i < 300 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (done) return;
    unblocked = true;
    const int fd = ::open(file.c_str(), O_WRONLY);
    if (fd >= 0) ::close(fd);
  });
  ConsoleCapture console;
  int status = ST_GOOD(), retstat = 9;
  IO_LOAD_DATABASE(kDefaultsFile, retstat, status);
  done = true;
  watchdog.join();
  EXPECT_FALSE(unblocked);
  EXPECT_EQ(retstat, -1);
  EXPECT_EQ(status, ST_GOOD());

  fs::remove(file);
  fs::create_directory(file);
  io_load_defaults_file(status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(console.output(), "");
  EXPECT_TRUE(keys_in_order().empty());
}

}  // namespace
