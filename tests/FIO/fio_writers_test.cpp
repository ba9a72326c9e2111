// What the writers share: a failed write leaves the old file as it was, and
// data holding infinities still offer a usable scaling range.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#ifdef _OPENMP
#include <omp.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "console_capture.h"
#include "file_size_limit.h"
#include "fio.h"
#include "fio_replace.h"
#include "fio_writer_states.h"
#include "temp_file.h"

namespace {

namespace fs = std::filesystem;

class FioWriters : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_);
    fresh_fio_writer_states();
    int status = ST_GOOD();
    io_clear_database(status);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string path(const std::string& name) { return (dir_ / name).string(); }
  fs::path dir_ = test_temp_path("fio_writers");
};

constexpr int kSide = 64;

struct Writer {
  const char* name;
  const char* file;
  std::string answers;  // after the file name
  std::function<void(const std::string& file, const std::vector<float>& data, int& retstat,
                     int& status)>
      write;
};

std::vector<Writer> writers() {
  return {
      {"own format", "old.kyt", "",
       [](const std::string&, const std::vector<float>& d, int& retstat, int& status) {
         const std::vector<float> x(kSide, 0.5f), y(kSide, 0.5f);
         FIO_OUT_KYTRO(false, "", kSide, kSide, 1, 1, kSide, kSide, x.data(), y.data(), d.data(),
                       nullptr, "t", "", "", "", false, 1e-4f, 1e-4f, retstat, status);
       }},
      {"TIFF", "old.tif", "2 BYTE UNSIGNED INTEGERS\n\n\n",
       [](const std::string&, const std::vector<float>& d, int& retstat, int& status) {
         int bits = 16;
         FIO_OUT_TIFF(false, "", kSide, kSide, 1, 1, kSide, kSide, d.data(), "t", "", "", "",
                      1e-4f, 1e-4f, bits, status);
         retstat = 0;
       }},
      {"binary", "old.bin", "\n\n\n\n\n",
       [](const std::string&, const std::vector<float>& d, int& retstat, int& status) {
         FIO_OUT_BINARY(false, "", kSide, kSide, 1, 1, kSide, kSide, d.data(), "", "", "", "",
                        1e-4f, 1e-4f, true, 2, retstat, status);
       }},
  };
}

// The other writers, each with the answers that follow its file name (or,
// for SPREAD SHEET, come before it) and the size limit its file of the
// 64 x 64 test image (or of one row of it) exceeds.
struct MoreWriter {
  Writer writer;
  std::string before;  // answers before the file name
  rlim_t limit;
};

std::vector<MoreWriter> more_writers() {
  using D = const std::vector<float>&;
  static const std::vector<float> axis(kSide, 0.5f);
  const float* x = axis.data();
  return {
      {{"4-byte integers", "old.bin", "\n\n\n\n\n",
        [](const std::string&, D d, int& retstat, int& status) {
          FIO_OUT_BINARY(false, "", kSide, kSide, 1, 1, kSide, kSide, d.data(), "", "", "", "",
                         1e-4f, 1e-4f, false, 4, retstat, status);
        }},
       "", 4096},
      {{"DENZO", "old.cor", "\n\n\n\n",
        [](const std::string&, D d, int& retstat, int& status) {
          FIO_OUT_MAR(false, "", kSide, kSide, 1, 1, kSide, kSide, d.data(), retstat, status);
        }},
       "", 4096},
      {{"TAVRO", "old.tdf", "",
        [](const std::string&, D d, int& retstat, int& status) {
          FIO_OUT_TAVRO(false, "", kSide, kSide, 1, 1, kSide, kSide, d.data(), retstat, status);
        }},
       "", 4096},
      {{"CDD", "old.cdd", "",
        [](const std::string&, D d, int& retstat, int& status) {
          FIO_OUT_CDD("", kSide, kSide, 1, 1, kSide, kSide, d.data(), "t", status);
          retstat = 0;
        }},
       "", 1024},
      {{"HUFFMAN", "old.huf", "\n\n",
        [](const std::string&, D d, int& retstat, int& status) {
          FIO_OUT_HUFFMAN(false, "", kSide, kSide, 1, 1, kSide, kSide, d.data(), retstat, status);
        }},
       "", 1024},
      {{"CURVINO", "old.cvn", "YES\n1\n",
        [x](const std::string&, D d, int& retstat, int& status) {
          std::string name;
          FIO_OUT_CURVINO(false, "", false, kSide, kSide, 1, 1, kSide, kSide, x, x, d.data(),
                          nullptr, "t", "", "", "", false, name, retstat, status);
        }},
       "", 500},
      {{"GSAS", "old.gsas", "YES\n1\n",
        [x](const std::string&, D d, int& retstat, int& status) {
          std::string name;
          FIO_OUT_GSAS(false, "", false, kSide, kSide, 1, 1, kSide, kSide, x, x, d.data(), nullptr,
                       "t", "", "", "", false, name, retstat, status);
        }},
       "", 500},
      {{"powder CIF", "old.cif", "YES\n1\n",
        [x](const std::string&, D d, int& retstat, int& status) {
          std::string name;
          FIO_OUT_POWDERCIF(false, "", false, kSide, kSide, 1, 1, kSide, kSide, x, x, d.data(),
                            nullptr, "t", "", "", "", false, name, retstat, status);
        }},
       "", 500},
      {{"3CAM", "old.3cam", "YES\n1\n",
        [x](const std::string&, D d, int& retstat, int& status) {
          FIO_OUT_3CAM(kSide, kSide, 1, 1, kSide, kSide, x, x, d.data(), nullptr, "t", "", "", "",
                       false, status);
          retstat = 0;
        }},
       "", 500},
      {{"MCA", "old.mca", "\n",
        [](const std::string&, D d, int& retstat, int& status) {
          FIO_OUT_MCA(kSide, kSide, 1, 1, kSide, kSide, d.data(), status);
          retstat = 0;
        }},
       "", 4096},
      {{"SPREAD SHEET", "old.spr", "",
        [](const std::string&, D d, int& retstat, int& status) {
          std::string name;
          FIO_OUT_SPREAD(false, "", false, kSide, kSide, 1, 1, kSide, kSide, d.data(), name,
                         retstat, status);
        }},
       "YES\n", 4096},
      {{"mask", "old.msk", "",
        [](const std::string&, D d, int& retstat, int& status) {
          const std::vector<std::uint8_t> mask(d.size(), 1);
          std::string name;
          FIO_OUT_MASK(false, kSide, kSide, kSide, kSide, name, retstat, mask.data(), status);
        }},
       "", 1024},
      {{"PDS", "old.pds", "",
        [](const std::string&, D d, int& retstat, int& status) {
          FIO_OUT_PDS(1.0f, "t", 0.1f, 0.01f, kSide, kSide, d.data(), d.data(), status);
          retstat = 0;
        }},
       "", 500},
  };
}

// Under a file-size limit (a full disk alike) every writer leaves the old
// file as it was and no temporary file behind, and says that it failed
// (a return code, a bad status or a warning); without the limit the same
// write replaces the old file whole.
TEST_F(FioWriters, FailedWriteLeavesTheOldFile) {
  std::vector<float> data(kSide * kSide);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<float>(i % 300);
  std::vector<MoreWriter> table;
  for (const Writer& w : writers()) table.push_back({w, "", 4096});
  for (const MoreWriter& w : more_writers()) table.push_back(w);
  for (const MoreWriter& row : table) {
    const Writer& w = row.writer;
    SCOPED_TRACE(w.name);
    const std::string file = path(w.file);
    const std::string old(3000, 'o');
    std::ofstream(file, std::ios::binary) << old;
    ConsoleCapture console(row.before + file + "\n" + w.answers);
    int status = ST_GOOD(), retstat = 0;
    {
      FileSizeLimit limit(row.limit);
      w.write(file, data, retstat, status);
    }
    EXPECT_EQ(read_file(file), old);
    EXPECT_FALSE(fs::exists(file + ".info"));
    // Nothing but the old file is left in the folder.
    for (const auto& e : fs::directory_iterator(dir_))
      EXPECT_EQ(e.path(), fs::path(file)) << "left behind";
    const std::string out = console.output();
    const bool reported = status != ST_GOOD() || retstat != 0 ||
                          out.find("WARNING: Error in writing file") != std::string::npos ||
                          out.find("ERROR: Failed to output") != std::string::npos;
    EXPECT_TRUE(reported) << out;
    // A file-size limit fails every write that would pass it: the writers
    // stop at the first, and say so once.
    EXPECT_LE(std::count(out.begin(), out.end(), '\n'), 40) << out;

    // Without the limit the same write replaces the old file whole.
    console.feed(row.before + file + "\n" + w.answers);
    status = ST_GOOD();
    retstat = 0;
    w.write(file, data, retstat, status);
    EXPECT_EQ(status, ST_GOOD()) << console.output();
    EXPECT_EQ(retstat, 0);
    EXPECT_GT(fs::file_size(file), row.limit);
    EXPECT_NE(read_file(file).substr(0, 3000), old);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
}

// A name the rule refuses (the open log), typed or a script's, is never
// the writer's next default: asked again after the refusal, and at its
// next output, the writer offers the name it offered before, and taking
// it (an empty line) writes there; the log is left as it was.
TEST_F(FioWriters, ARefusedNameIsNeverOfferedAgain) {
  const std::vector<float> data(kSide * kSide, 1.0f);
  // The writers that remember the name given (the others propose one from
  // the input's each time), the mask's kept by its menu.
  std::vector<MoreWriter> table;
  for (const Writer& w : writers()) table.push_back({w, "", 0});
  for (const MoreWriter& w : more_writers())
    if (!std::set<std::string>{"CURVINO", "GSAS", "powder CIF", "SPREAD SHEET", "mask"}.count(
            w.writer.name))
      table.push_back(w);
  table.push_back({{"mask", "old.msk", "",
                    [](const std::string&, const std::vector<float>& d, int& retstat,
                       int& status) {
                      static std::string name;
                      const std::vector<std::uint8_t> mask(d.size(), 1);
                      FIO_OUT_MASK(false, kSide, kSide, kSide, kSide, name, retstat, mask.data(),
                                   status);
                    }},
                   "",
                   0});
  const std::string log = path("l.log");
  for (const bool script : {false, true}) {
    for (const MoreWriter& row : table) {
      const Writer& w = row.writer;
      SCOPED_TRACE(std::string(w.name) + (script ? ", a script's name" : ", typed"));
      const std::string good = path(w.file);
      fs::remove(good);
      int status = ST_GOOD(), retstat = 0;
      {
        ConsoleCapture console(row.before + good + "\n" + w.answers);
        w.write(good, data, retstat, status);
        ASSERT_TRUE(fs::exists(good)) << console.output();
      }
      fs::remove(good);
      std::string log_text;
      {
        // Typed, the refused name is asked again: the user escape ends it.
        ConsoleCapture console(row.before + log + "\n" + w.answers + "\\\\\n");
        std::string name = log;
        IO_OPEN_LOGFILE(false, name, status);
        IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = script;
        status = ST_GOOD();
        w.write(log, data, retstat, status);
        IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = false;
        const std::string out = console.output();
        EXPECT_NE(out.find("it is the log file being written"), std::string::npos) << out;
        EXPECT_EQ(out.find(log + "]"), std::string::npos) << out;
        status = ST_GOOD();
        IO_CLOSE_LOGFILE(status);
        log_text = read_file(log);
      }
      {
        ConsoleCapture console(row.before + "\n" + w.answers);
        status = ST_GOOD();
        w.write(good, data, retstat, status);
        const std::string out = console.output();
        EXPECT_EQ(out.find(log + "]"), std::string::npos) << out;
        EXPECT_EQ(read_file(log), log_text);
        EXPECT_TRUE(fs::exists(good)) << out;
      }
      fs::remove(log);
    }
  }
}

// BSL: the header and its data file are replaced together or not at all.
TEST_F(FioWriters, FailedBslOutputKeepsTheOldHeaderAndDataFile) {
  std::vector<float> data(kSide * kSide, 2.0f);
  const std::string header = path("A01000.BSL"), values = path("A01001.BSL");
  std::ofstream(header) << "old header\n";
  std::ofstream(values) << std::string(100, 'v');
  ConsoleCapture console(header + "\n");
  int status = ST_GOOD(), retstat = 0;
  {
    FileSizeLimit limit(4096);  // the header fits, the 16 kB of values do not
    FIO_OUT_BSL(false, "", kSide, kSide, 1, 1, kSide, kSide, data.data(), "t", retstat, status);
  }
  EXPECT_NE(retstat, 0);
  EXPECT_NE(console.output().find("WARNING: Error writing image file " + values),
            std::string::npos)
      << console.output();
  EXPECT_EQ(read_file(header), "old header\n");
  EXPECT_EQ(read_file(values), std::string(100, 'v'));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);

  console.feed(header + "\n");
  FIO_OUT_BSL(false, "", kSide, kSide, 1, 1, kSide, kSide, data.data(), "t", retstat, status);
  EXPECT_EQ(retstat, 0);
  EXPECT_EQ(fs::file_size(values), 4u * kSide * kSide);
  EXPECT_EQ(read_file(header).substr(0, 2), "t\n");
}

// A binary data file whose header file then fails (here: its name leads
// to a full device): the line says what became of each, and the data file,
// written beside the old one, is left as it was.
TEST_F(FioWriters, BinaryPairWhoseHeaderFailsSaysWhatBecameOfEach) {
  // A value no two-byte integer holds as it is: no word of it for a file
  // not written.
  std::vector<float> data(kSide * kSide, 3.0f);
  data[5] = std::numeric_limits<float>::quiet_NaN();
  const std::string file = path("old.bin");
  std::ofstream(file) << "old data";
  fs::create_symlink("/dev/full", file + ".info");
  ConsoleCapture console(file + "\n\n\n\n\n\n");
  int status = ST_GOOD(), retstat = 0;
  FIO_OUT_BINARY(false, "", kSide, kSide, 1, 1, kSide, kSide, data.data(), "", "", "", "", 1e-4f,
                 1e-4f, true, 2, retstat, status);
  EXPECT_EQ(retstat, 2);
  EXPECT_EQ(read_file(file), "old data");
  const std::string out = console.output();
  EXPECT_NE(out.find("\nWARNING: " + file + " and its header file are left as they were\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("written in place"), std::string::npos) << out;
  EXPECT_EQ(out.find("could not be stored"), std::string::npos) << out;
}

// A temporary file is named after its target and its process; one left by a
// process that no longer runs goes at the next write of the same file, one
// of a running process stays.
TEST_F(FioWriters, StaleTemporaryFilesOfTheTargetAreRemoved) {
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  waitpid(gone, nullptr, 0);
  const std::string target = path("out.kyt");
  const std::string stale = path(".out.kyt.kytro-" + std::to_string(gone) + "-Ab12Cd");
  const std::string running = path(".out.kyt.kytro-" + std::to_string(getppid()) + "-Ef34Gh");
  const std::string other = path(".other.kyt.kytro-" + std::to_string(gone) + "-Ij56Kl");
  for (const std::string& f : {stale, running, other}) std::ofstream(f) << "partial";
  {
    FioReplacement out(target);
    EXPECT_EQ(fs::path(out.name()).filename().string().rfind(
                  ".out.kyt.kytro-" + std::to_string(getpid()) + "-", 0),
              0u)
        << out.name();
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(running));
    EXPECT_TRUE(fs::exists(other));
  }
  EXPECT_FALSE(fs::exists(target));
}

TEST_F(FioWriters, ReplacingKeepsLinksAndDevices) {
  // A link is followed: the file it names is replaced, the link stays.
  const std::string target = path("target.kyt"), link = path("link.kyt");
  std::ofstream(target) << "old";
  fs::create_symlink(target, link);
  const std::vector<float> data(kSide * kSide, 1.0f);
  ConsoleCapture console(link + "\n");
  int status = ST_GOOD(), retstat = -9;
  writers()[0].write(link, data, retstat, status);
  EXPECT_EQ(retstat, 0);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_GT(fs::file_size(target), 8192u);
  // A device is written to, never replaced.
  console.feed("/dev/null\n");
  writers()[0].write("/dev/null", data, retstat, status);
  EXPECT_EQ(retstat, 0);
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_EQ(status, ST_GOOD());
}

// The name of the file the data were read from, typed at the keyboard
// (here through a link to it), is asked about once more by the
// replacement, once every other answer is in; only YES replaces it (NO is
// the default).  From the command stream the name is the script's answer:
// nothing more is asked.
TEST_F(FioWriters, TheInputFileIsReplacedOnlyOnASecondYes) {
  const std::vector<float> data(kSide * kSide, 1.0f), axis(kSide, 0.5f);
  struct Format {
    const char* extension;
    std::string before, after;  // answers after the name, before the question
  };
  for (const Format& f : {Format{".kyt", "", ""},
                          Format{".tif", "2 BYTE UNSIGNED INTEGERS\n", "\n\n"}}) {
    SCOPED_TRACE(f.extension);
    const std::string input = path(std::string("in") + f.extension);
    const std::string link = path(std::string("link") + f.extension);
    fs::create_symlink(input, link);
    struct Case {
      std::string answer;
      bool stream, replaced;
    };
    for (const Case& c : {Case{"\n", false, false}, Case{"NO\n", false, false},
                          Case{"YES\n", false, true}, Case{"", true, true},
                          Case{"\\\\\n", false, false}}) {  // the last: the user escape
      SCOPED_TRACE(c.answer);
      std::ofstream(input) << "old";
      ConsoleCapture console(link + "\n" + f.before + f.after + c.answer);
      io_set_data_file(input);
      IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = c.stream;
      int status = ST_GOOD(), retstat = 0, bits = 16;
      if (f.extension == std::string(".kyt"))
        FIO_OUT_KYTRO(false, input, kSide, kSide, 1, 1, kSide, kSide, axis.data(), axis.data(),
                      data.data(), nullptr, "t", "", "", "", false, 1e-4f, 1e-4f, retstat,
                      status);
      else
        FIO_OUT_TIFF(false, input, kSide, kSide, 1, 1, kSide, kSide, data.data(), "t", "", "",
                     "", 1e-4f, 1e-4f, bits, status);
      IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = false;
      io_set_data_file("");
      EXPECT_EQ(status, ST_GOOD());
      EXPECT_LE(retstat, 0);
      EXPECT_EQ(console.output().find("REPLACE THE INPUT FILE " + link + "?") != std::string::npos,
                !c.stream)
          << console.output();
      EXPECT_EQ(read_file(input) == "old", !c.replaced);
      // Kept: said so.
      EXPECT_EQ(console.output().find("INFO: Nothing was written: " + link +
                                      " is kept as it was\n") != std::string::npos,
                !c.replaced)
          << console.output();
    }
  }
}

// Names that are not the input's file, nor can be compared with it, are
// written without the question and without a fault: a new output file, an
// input file gone since, a home folder that cannot be found.
TEST_F(FioWriters, OnlyTheVeryInputFileIsAskedAbout) {
  const std::string present = path("present.kyt"), gone = path("gone.kyt");
  std::ofstream(present) << "old";
  const std::string no_home = "~no_such_user_of_kytro/x.kyt";
  for (const auto& [input, output] :
       {std::pair{present, gone}, std::pair{gone, present}, std::pair{gone, gone},
        std::pair{no_home, present}, std::pair{present, no_home}}) {
    SCOPED_TRACE(input + " " + output);
    ConsoleCapture console("");  // a question would meet the end of input
    int status = ST_GOOD(), trans = 0;
    io_set_data_file(input);
    std::string output_path;
    IO_TRANS_PATH(output, trans, output_path, status);
    if (trans == 0) {
      FioReplacement out(output_path);
      EXPECT_FALSE(out.refused());
    }
    io_set_data_file("");
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(console.output().find("REPLACE"), std::string::npos);
  }
}

// A macro recorded over that question replays in step: it is asked only
// at the keyboard, so its answer is not recorded (the name is the answer).
TEST_F(FioWriters, TheSecondQuestionStaysOutOfARecordedMacro) {
  const std::vector<float> data(kSide * kSide, 1.0f), axis(kSide, 0.5f);
  const std::string input = path("in.kyt");
  std::ofstream(input) << "old";
  std::string macro = path("record.mac");
  int status = ST_GOOD(), retstat = 0;
  ConsoleCapture console(input + "\nYES\nSTOP MACRO\n");
  io_set_data_file(input);
  IO_OPEN_OUTMACRO(false, false, macro, status);
  FIO_OUT_KYTRO(false, input, kSide, kSide, 1, 1, kSide, kSide, axis.data(), axis.data(),
                data.data(), nullptr, "t", "", "", "", false, 1e-4f, 1e-4f, retstat, status);
  // The command that ends the recording is the line closing takes back.
  int nchars = 0;
  std::string command;
  IO_INPUT_LINE(false, 1, {"COMMAND"}, nchars, command, status);
  IO_CLOSE_OUTMACRO(status);
  io_set_data_file("");
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_NE(read_file(input), "old");
  const std::string recorded = read_file(macro);
  EXPECT_NE(recorded.find(input + "\n"), std::string::npos) << recorded;
  EXPECT_EQ(recorded.find("YES"), std::string::npos) << recorded;
}

// A file with no room for a temporary file beside it (here: a name so
// long that the temporary one would not fit) is written in place, and is
// still replaced whole: the same bytes as under a short name, nothing of a
// longer old file left behind.
TEST_F(FioWriters, WritingInPlaceReplacesALongerFileWhole) {
  std::vector<float> data(kSide * kSide);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<float>(i % 300);
  const fs::path saved = fs::current_path();
  fs::current_path(dir_);  // the name alone fits the file-name limit
  for (const Writer& w : writers()) {
    SCOPED_TRACE(w.name);
    const std::string short_name = w.file;
    const std::string long_name = std::string(250 - short_name.size(), 'n') + short_name;
    std::ofstream(long_name, std::ios::binary) << std::string(200000, 'o');
    for (const std::string& name : {short_name, long_name}) {
      ConsoleCapture console(name + "\n" + w.answers);
      int status = ST_GOOD(), retstat = -9;
      w.write(name, data, retstat, status);
      EXPECT_EQ(status, ST_GOOD());
      EXPECT_EQ(retstat, 0);
    }
    const std::string written = read_file(long_name);
    EXPECT_LT(written.size(), 200000u);
    EXPECT_TRUE(written == read_file(short_name));
  }
  fs::current_path(saved);
}

// +/-Infinity in the data: the proposed limits are those of the finite
// values, which the limit questions accept, so empty answers write.
TEST_F(FioWriters, InfiniteDataOfferFiniteLimits) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const std::vector<float> data = {-kInf, 0.0f, 51.0f, 255.0f, kInf, 102.0f};
  {
    const std::string file = path("inf.tif");
    ConsoleCapture console(file + "\n1 BYTE UNSIGNED INTEGERS\n\n\n");
    int status = ST_GOOD(), bits = 8;
    FIO_OUT_TIFF(false, "", 3, 2, 1, 1, 3, 2, data.data(), "t", "", "", "", 1e-4f, 1e-4f, bits,
                 status);
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    // Range 0..255: top row (255, inf, 102), then (-inf, 0, 51).
    const std::string b = read_file(file);
    ASSERT_GE(b.size(), 518u);
    const unsigned char want[] = {255, 255, 102, 0, 0, 51};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(static_cast<unsigned char>(b[512 + i]), want[i]) << i;
  }
  {
    const std::string file = path("inf.bin");
    ConsoleCapture console(file + "\n\n\n\n\n\n");
    int status = ST_GOOD(), retstat = -9;
    FIO_OUT_BINARY(false, "", 3, 2, 1, 1, 3, 2, data.data(), "", "", "", "", 1e-4f, 1e-4f, false,
                   2, retstat, status);
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    EXPECT_EQ(retstat, 0);
    // Range 0..65535 (the finite values fit it): whole values unscaled.
    const std::string b = read_file(file);
    ASSERT_EQ(b.size(), 12u);
    const int want[] = {0, 0, 51, 255, 65535, 102};
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ((static_cast<unsigned char>(b[2 * i]) << 8) | static_cast<unsigned char>(b[2 * i + 1]),
                want[i])
          << i;
  }
}

// What a writer of whole numbers does to the values, said in one line
// naming its file: the shift and scale of its range with the number of
// values they changed, the fractions rounded, the ends of a 4-byte range
// (within it), and the values it cannot store as they are (NaN, an
// infinity, a whole number beyond the output's range), written as the
// nearest end of the range, NaN as the lowest.  A writer that changed
// nothing says nothing.  The values are written as they always were; the
// BINARY files are read back through their ".info" file, whose map the
// reader names and does not apply.
TEST_F(FioWriters, WhatTheWritersDoToValuesIsSaidInOneLine) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  enum class Kind { kBinary2, kBinary4, kTiff16, kTiff8, kDenzo, kHuffman };
  struct Case {
    const char* name;
    Kind kind;
    std::string answers;  // after the file name
    std::vector<float> data;  // one row of 4
    std::vector<long long> written;  // (empty: not read back)
    const char* said;  // after "WARNING: The file NAME: " ("": no warning)
    const char* read_said = "";  // the BINARY reader's, after the same
  };
  const std::string shifted = "values shifted by +5 (4 values changed); 1 fraction rounded";
  const Case cases[] = {
      {"4 bytes", Kind::kBinary4, "\n\nNO\n\n\n", {1, kNaN, 2, -7}, {1, -2147483647, 2, -7},
       "1 value could not be stored as it is, written: 1 NaN as -2147483647"},
      // The default range runs to 2^31 either way: its top is within it,
      // written as the highest number stored.
      {"4 bytes top", Kind::kBinary4, "\n\nNO\n\n\n", {2147483648.0f, 1, kNaN, -7},
       {2147483647, 1, -2147483647, -7},
       "1 value at the top of the range written as 2147483647; 1 value could not be stored as "
       "it is, written: 1 NaN as -2147483647"},
      // The default range runs to 2^32: a scale of one half (1 -> 0.5 -> 1,
      // -7 -> -3.5 -> -4, 2^32 -> 2^31, the top).
      {"4 bytes beyond", Kind::kBinary4, "\n\nNO\n\n\n", {4294967295.0f, 1, kNaN, -7},
       {2147483647, 1, -2147483647, -4},
       "values scaled by 0.5 (2 values changed); 2 fractions rounded; 1 value at the top of the "
       "range written as 2147483647; 1 value could not be stored as it is, written: 1 NaN as "
       "-2147483647",
       "values read as stored; its '.info' file states they were scaled from data -4.294967e+09 "
       ".. 4.294967e+09 to -2147483648 .. 2147483648, which is not undone here"},
      // The range -3e9..3e9: a scale of 2^31 / 3e9 (0.7158279 in single
      // precision), which takes 3e9 to 2^31 and 1.5 to 1.07.
      {"4 bytes 3e9", Kind::kBinary4, "\n\nNO\n\n\n", {3e9f, 1.5f, 0, -3e9f},
       {2147483647, 1, 0, -2147483647},
       "values scaled by 0.7158279 (3 values changed); 1 fraction rounded; 1 value at the bottom "
       "of the range written as -2147483647; 1 value at the top of the range written as "
       "2147483647",
       "values read as stored; its '.info' file states they were scaled from data -3e+09 .. "
       "3e+09 to -2147483648 .. 2147483648, which is not undone here"},
      {"4 bytes whole", Kind::kBinary4, "\n\nNO\n\n\n", {1, 3, 2, -7}, {1, 3, 2, -7}, ""},
      {"2 bytes", Kind::kBinary2, "\n\nNO\n0\n65535\n", {1, kNaN, 70000, -kInf}, {1, 0, 65535, 0},
       "3 values could not be stored as they are, written: 1 NaN as 0, 1 below the range as 0, "
       "1 above the range as 65535"},
      // -5..65530 to 0..65535: a shift of 5 and no scale (1.5 -> 6.5 -> 7).
      {"2 bytes shifted", Kind::kBinary2, "\n\nNO\n-5\n65530\n", {-5, 1.5f, 100, 65530},
       {0, 7, 105, 65535}, shifted.c_str(),
       "values read as stored; its '.info' file states they were scaled from data -5 .. 65530 "
       "to 0 .. 65535, which is not undone here"},
      {"2 bytes fractions", Kind::kBinary2, "\n\nNO\n0\n65535\n", {1.5f, 2, -0.4f, 2.5f},
       {2, 2, 0, 3}, "3 fractions rounded"},
      {"2 bytes whole", Kind::kBinary2, "\n\nNO\n\n\n", {1, 3, 2, 7}, {1, 3, 2, 7}, ""},
      {"TIFF", Kind::kTiff16, "2 BYTE UNSIGNED INTEGERS\n0\n65535\n", {1, kNaN, 2, 65535.5f},
       {1, 0, 2, 65535},
       "2 values could not be stored as they are, written: 1 NaN as 0, 1 above the range as 65535"},
      {"TIFF shifted", Kind::kTiff16, "2 BYTE UNSIGNED INTEGERS\n-5\n65530\n",
       {-5, 1.5f, 100, 65530}, {0, 7, 105, 65535}, shifted.c_str()},
      {"TIFF whole", Kind::kTiff16, "2 BYTE UNSIGNED INTEGERS\n0\n65535\n", {1, 0, 2, 65535},
       {1, 0, 2, 65535}, ""},
      // 8 bits stretch the default range 0..10 to 0..255: x 25.5 (5 ->
      // 127.5 -> 128).
      {"TIFF 8", Kind::kTiff8, "1 BYTE UNSIGNED INTEGERS\n\n\n", {0, 5, 10, 2}, {0, 128, 255, 51},
       "values scaled by 25.5 (3 values changed); 1 fraction rounded"},
      // 0..374 to 0..255: 22 goes to 15 exactly, which 22 x (255 / 374)
      // misses by one unit in the last place (187 -> 127.5 -> 128).
      {"TIFF 8 whole quotient", Kind::kTiff8, "1 BYTE UNSIGNED INTEGERS\n0\n374\n",
       {0, 22, 374, 187}, {0, 15, 255, 128},
       "values scaled by 0.6818182 (3 values changed); 1 fraction rounded"},
      {"TIFF 8 whole", Kind::kTiff8, "1 BYTE UNSIGNED INTEGERS\n0\n255\n", {0, 5, 255, 2},
       {0, 5, 255, 2}, ""},
      {"DENZO shifted", Kind::kDenzo, "200\nNO\n-5\n65530\n", {-5, 1.5f, 100, 65530},
       {0, 7, 105, 65535}, shifted.c_str()},
      {"DENZO whole", Kind::kDenzo, "200\nNO\n0\n65535\n", {1, 3, 2, 7}, {1, 3, 2, 7}, ""},
      {"HUFFMAN", Kind::kHuffman, "\n\n", {1, kNaN, 65535.5f, -7}, {},
       "3 values could not be stored as they are, written: 1 NaN as 0, 1 below the range as 0, "
       "1 above the range as 65535"},
      {"HUFFMAN fractions", Kind::kHuffman, "\n\n", {1.5f, 2, -0.4f, 3}, {},
       "2 fractions rounded"},
      {"HUFFMAN whole", Kind::kHuffman, "\n\n", {1, 2, 0, 3}, {}, ""},
  };
  // The lines naming FILE in OUT.
  const auto lines_naming = [](const std::string& out, const std::string& file) {
    std::vector<std::string> lines;
    const std::string head = "WARNING: The file " + file + ": ";
    for (std::size_t at = out.find(head); at != std::string::npos; at = out.find(head, at + 1))
      lines.push_back(out.substr(at + head.size(), out.find('\n', at) - at - head.size()));
    return lines;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = path("unstored");
    fs::remove(file);
    ConsoleCapture console(file + "\n" + c.answers);
    int status = ST_GOOD(), retstat = -9, bits = c.kind == Kind::kTiff8 ? 8 : 16;
    switch (c.kind) {
      case Kind::kBinary2:
      case Kind::kBinary4:
        FIO_OUT_BINARY(false, "", 4, 1, 1, 1, 4, 1, c.data.data(), "", "", "", "", 1e-4f, 1e-4f,
                       true, c.kind == Kind::kBinary2 ? 2 : 4, retstat, status);
        EXPECT_EQ(retstat, 0);
        break;
      case Kind::kTiff16:
      case Kind::kTiff8:
        FIO_OUT_TIFF(false, "", 4, 1, 1, 1, 4, 1, c.data.data(), "t", "", "", "", 1e-4f, 1e-4f,
                     bits, status);
        break;
      case Kind::kDenzo:
        FIO_OUT_MAR(false, "", 4, 1, 1, 1, 4, 1, c.data.data(), retstat, status);
        EXPECT_EQ(retstat, 0);
        break;
      case Kind::kHuffman:
        FIO_OUT_HUFFMAN(false, "", 4, 1, 1, 1, 4, 1, c.data.data(), retstat, status);
        EXPECT_EQ(retstat, 0);
        break;
    }
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    const std::vector<std::string> said = lines_naming(console.output(), file);
    EXPECT_EQ(said, *c.said ? std::vector<std::string>{c.said} : std::vector<std::string>{})
        << console.output();
    if (c.written.empty()) continue;
    const std::string b = read_file(file);
    if (c.kind == Kind::kBinary2 || c.kind == Kind::kBinary4) {
      // Read back as it stands (the ".info" file's defaults taken).
      ConsoleCapture reading(file + "\n\n\n\n\n\n");
      std::vector<float> x(4), y(1), got(4, -9.0f);
      std::string name, title, xl, yl, zl;
      bool variances = true;
      int xn = 0, yn = 0, ret = -9, in_status = ST_GOOD();
      float xp = 0.0f, yp = 0.0f, overload = 0.0f;
      FIO_IN_BINARY(false, true, 4, 1, variances, name, ret, xn, yn, x.data(), y.data(),
                    got.data(), nullptr, title, xl, yl, zl, xp, yp, overload, in_status);
      ASSERT_EQ(in_status, ST_GOOD()) << reading.output();
      ASSERT_EQ(ret, 0) << reading.output();
      for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(got[i], static_cast<float>(c.written[i])) << i;
      EXPECT_EQ(lines_naming(reading.output(), file),
                *c.read_said ? std::vector<std::string>{c.read_said} : std::vector<std::string>{})
          << reading.output();
      continue;
    }
    const std::size_t at = c.kind == Kind::kDenzo ? 200 : 512;  // after the header
    const std::size_t size = c.kind == Kind::kTiff8 ? 1 : 2;
    ASSERT_GE(b.size(), at + 4 * size);
    for (std::size_t i = 0; i < 4; ++i) {
      long long v = 0;
      if (size == 1) {
        v = static_cast<unsigned char>(b[at + i]);
      } else if (c.kind == Kind::kTiff16) {
        std::uint16_t w = 0;
        std::memcpy(&w, b.data() + at + 2 * i, 2);  // machine order
        v = w;
      } else {  // little-endian, as asked
        v = static_cast<unsigned char>(b[at + 2 * i]) |
            (static_cast<unsigned char>(b[at + 2 * i + 1]) << 8);
      }
      EXPECT_EQ(v, c.written[i]) << i;
    }
  }
}

// The TIFF writer scales and counts its rows on several threads, in blocks
// of rows written one at a time: the line it says and the pixels it writes
// are the same on one thread and on many, with the values it changes in
// rows of every thread's share of both blocks (1024 x 2100 2-byte pixels
// are more than one 4-Mbyte block).  0..131070 to 0..65535 halves each
// value: 1 -> 0.5 -> 1 (a fraction rounded to the value itself), 2 -> 1,
// 3 -> 1.5 -> 2, NaN -> 0, 131071 -> 65535.5 -> 65536 (above the range),
// -4 -> -2 (below it); 0 stays 0.
TEST_F(FioWriters, TiffCountsAreTheSameOnAnyNumberOfThreads) {
  constexpr int kWidth = 1024, kHeight = 2100;
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  const float pattern[] = {1, 2, 3, kNaN, 131071, -4};
  const std::uint16_t pattern_written[] = {1, 1, 2, 0, 65535, 0};
  std::vector<float> data(static_cast<std::size_t>(kWidth) * kHeight, 0.0f);
  std::vector<int> rows;  // 0 from the top
  for (int r = 0; r < kHeight; r += 50) rows.push_back(r);
  rows.push_back(kHeight - 1);
  const auto column = [](int r) { return (r * 7) % (kWidth - 6); };
  for (int r : rows)
    std::copy(std::begin(pattern), std::end(pattern),
              data.begin() + static_cast<std::ptrdiff_t>(r) * kWidth + column(r));
  const std::string n = std::to_string(rows.size()), n2 = std::to_string(2 * rows.size()),
                    n3 = std::to_string(3 * rows.size());
  const std::string file = path("threads.tif");
  const std::string want = "WARNING: The file " + file + ": values scaled by 0.5 (" + n2 +
                           " values changed); " + n2 + " fractions rounded; " + n3 +
                           " values could not be stored as they are, written: " + n +
                           " NaN as 0, " + n + " below the range as 0, " + n +
                           " above the range as 65535\n";
  for (int threads : {1, 3, 0}) {
    SCOPED_TRACE("threads " + std::to_string(threads));
#ifdef _OPENMP
    const int saved = omp_get_max_threads();
    omp_set_num_threads(threads > 0 ? threads : std::max(4, omp_get_num_procs()));
#endif
    fs::remove(file);
    ConsoleCapture console(file + "\n2 BYTE UNSIGNED INTEGERS\n0\n131070\n");
    int status = ST_GOOD(), bits = 16;
    FIO_OUT_TIFF(false, "", kWidth, kHeight, 1, 1, kWidth, kHeight, data.data(), "t", "", "", "",
                 1e-4f, 1e-4f, bits, status);
#ifdef _OPENMP
    omp_set_num_threads(saved);
#endif
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    const std::string out = console.output();
    EXPECT_NE(out.find(want), std::string::npos) << out;
    EXPECT_EQ(out.find("WARNING"), out.rfind("WARNING")) << out;  // the one line
    // The file's rows run from the bottom of the image up, in the machine's
    // order; everything but the pattern is 0.
    const std::string b = read_file(file);
    ASSERT_EQ(b.size(), 512 + 2u * kWidth * kHeight);
    std::vector<std::uint16_t> got(static_cast<std::size_t>(kWidth) * kHeight);
    std::memcpy(got.data(), b.data() + 512, 2 * got.size());
    std::vector<std::uint16_t> expected(got.size(), 0);
    for (int r : rows)
      std::copy(std::begin(pattern_written), std::end(pattern_written),
                expected.begin() + static_cast<std::ptrdiff_t>(kHeight - 1 - r) * kWidth +
                    column(r));
    EXPECT_TRUE(got == expected);
  }
}

}  // namespace

// The other image writers and the 1-D writers put the same question to
// the name of the file the data were read from: kept byte for byte at NO
// (the default) and said so, replaced at YES, a script's name taken as
// given.
TEST_F(FioWriters, OtherWritersReplaceTheInputFileOnlyOnASecondYes) {
  const std::vector<float> data(kSide * kSide, 1.0f), axis(kSide, 0.5f);
  const float* x = axis.data();
  struct Format {
    const char* name;
    const char* file;
    std::string after;  // answers after the name, before the question
    std::function<void(const std::string& input, int& retstat, int& status)> write;
  };
  const std::vector<Format> formats = {
      {"CDD", "in.cdd", "",
       [&](const std::string& input, int& retstat, int& status) {
         FIO_OUT_CDD(input, kSide, kSide, 1, 1, kSide, kSide, data.data(), "t", status);
         retstat = 0;
       }},
      {"HUFFMAN", "in.huf", "\n\n",
       [&](const std::string& input, int& retstat, int& status) {
         FIO_OUT_HUFFMAN(false, input, kSide, kSide, 1, 1, kSide, kSide, data.data(), retstat,
                         status);
       }},
      {"CURVINO", "in.cvn", "YES\n1\n",
       [&](const std::string& input, int& retstat, int& status) {
         std::string name;
         FIO_OUT_CURVINO(false, input, false, kSide, kSide, 1, 1, kSide, kSide, x, x, data.data(),
                         nullptr, "t", "", "", "", false, name, retstat, status);
       }},
      {"GSAS", "in.gsas", "YES\n1\n",
       [&](const std::string& input, int& retstat, int& status) {
         std::string name;
         FIO_OUT_GSAS(false, input, false, kSide, kSide, 1, 1, kSide, kSide, x, x, data.data(),
                      nullptr, "t", "", "", "", false, name, retstat, status);
       }},
      {"powder CIF", "in.cif", "YES\n1\n",
       [&](const std::string& input, int& retstat, int& status) {
         std::string name;
         FIO_OUT_POWDERCIF(false, input, false, kSide, kSide, 1, 1, kSide, kSide, x, x,
                           data.data(), nullptr, "t", "", "", "", false, name, retstat, status);
       }},
  };
  for (const Format& f : formats) {
    SCOPED_TRACE(f.name);
    const std::string input = path(f.file);
    struct Case {
      std::string answer;
      bool stream, replaced;
    };
    for (const Case& c : {Case{"\n", false, false}, Case{"NO\n", false, false},
                          Case{"YES\n", false, true}, Case{"", true, true}}) {
      SCOPED_TRACE(c.answer);
      std::ofstream(input) << "old";
      ConsoleCapture console(input + "\n" + f.after + c.answer);
      io_set_data_file(input);
      IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = c.stream;
      IO_DBDB.OUTPUT_FAILED = false;
      int status = ST_GOOD(), retstat = 0;
      f.write(input, retstat, status);
      IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = false;
      io_set_data_file("");
      const std::string out = console.output();
      EXPECT_EQ(status, ST_GOOD());
      EXPECT_LE(retstat, 0);
      EXPECT_FALSE(IO_DBDB.OUTPUT_FAILED);  // a NO is no failure
      EXPECT_EQ(out.find("REPLACE THE INPUT FILE " + input + "?") != std::string::npos,
                !c.stream)
          << out;
      EXPECT_EQ(read_file(input) == "old", !c.replaced) << out;
      EXPECT_EQ(out.find("INFO: Nothing was written: " + input + " is kept as it was\n") !=
                    std::string::npos,
                !c.replaced)
          << out;
      // Nothing but the file is left in the folder.
      for (const auto& e : fs::directory_iterator(dir_)) EXPECT_EQ(e.path(), fs::path(input));
    }
    fs::remove(input);
  }
}
