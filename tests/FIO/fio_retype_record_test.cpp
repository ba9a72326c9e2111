// A file name that could not be opened and is typed again, while a macro is
// recorded: the macro holds the name that opened, once, and the answers
// after it, never the name that failed (played back, a name that cannot be
// opened ends the macro there).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "console_capture.h"
#include "fio.h"
#include "fio_replace.h"
#include "io.h"
#include "temp_file.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSide = 8;

// The arrays a reader fills.
struct Image {
  std::vector<float> x = std::vector<float>(kSide), y = std::vector<float>(kSide);
  std::vector<float> data = std::vector<float>(kSide * kSide),
                     var = std::vector<float>(kSide * kSide);
  std::vector<std::uint8_t> mask = std::vector<std::uint8_t>(kSide * kSide);
  bool variances = false;
  int retstat = 0, xn = 0, yn = 0;
  float xpix = 0, ypix = 0, overload = 0;
  std::string title, xl, yl, zl;
};

// The lines of the recorded macro between its header and its end line.
std::string recorded_body(const fs::path& file) {
  const std::string text = read_file(file);
  const std::string head =
      "%!*\\ BEGINNING OF IO MACRO FILE\n%!*\\\n%!*\\ This is a comment line\n%!*\\\n";
  const std::string end = std::string(kMacroEndLine) + "\n";
  if (text.rfind(head, 0) != 0 || text.size() < head.size() + end.size()) return "(no macro)";
  return text.substr(head.size(), text.size() - head.size() - end.size());
}

std::string next_line(int& status) {
  int nchars = 0;
  std::string line;
  IO_INPUT_LINE(false, 1, {"COMMAND"}, nchars, line, status);
  return line;
}

// One way of asking a file name again after a failed open.
struct Asker {
  const char* name;
  const char* good;   // the file that opens, in the test's folder
  std::optional<std::string> bytes;  // laid out in it (none for a file written)
  const char* after;  // answers the reader asks for once the file is open
  std::function<void(std::string& file_name, Image& im, int& status)> ask;
};

// The unknown format's reader remembers the last file's answers (a lower
// limit out of range for the small files here would be refused): each test
// starts from none.
class FioRetypeRecord : public ::testing::Test {
 protected:
  void SetUp() override { FIO_UNKNOWN_STATE = {}; }
};

TEST_F(FioRetypeRecord, TheNameTypedAgainIsRecordedAndTheFailedOneIsNot) {
  const fs::path dir = test_temp_path("fio_retype");
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string missing = (dir / "no_such_dir" / "A01000.BSL").string();
  const std::string junk(600, 'j');
  const std::vector<Asker> askers = {
      {"FIO_OPENFILE", "any.bin", junk, "",
       [](std::string& name, Image& im, int& status) {
         int stream = 0;
         FIO_OPENFILE(true, "READ", name, im.retstat, stream, status);
         EXPECT_EQ(im.retstat, 0);
         int ret = 0;
         if (im.retstat == 0) FIO_FILECLOSEC(stream, ret);
       }},
      {"ADSC", "image.img", junk, "",
       [](std::string& name, Image& im, int& status) {
         FIO_IN_ADSC(false, kSide, kSide, im.variances, name, im.retstat, im.xn, im.yn,
                     im.x.data(), im.y.data(), im.data.data(), im.var.data(), im.title, im.xl,
                     im.yl, im.zl, im.xpix, im.ypix, im.overload, status);
       }},
      {"R-AXIS", "image.osc", junk, "",
       [](std::string& name, Image& im, int& status) {
         FIO_IN_RAXIS(false, kSide, kSide, im.variances, name, im.retstat, im.xn, im.yn,
                      im.x.data(), im.y.data(), im.data.data(), im.var.data(), im.title, im.xl,
                      im.yl, im.zl, im.xpix, im.ypix, im.overload, status);
       }},
      {"Photometrics", "image.pmi", junk, "",
       [](std::string& name, Image& im, int& status) {
         FIO_IN_PHOTOMETRICS(false, kSide, kSide, im.variances, name, im.retstat, im.xn, im.yn,
                             im.x.data(), im.y.data(), im.data.data(), im.var.data(), im.title,
                             im.xl, im.yl, im.zl, status);
       }},
      {"TIFF", "image.tif", junk, "",
       [](std::string& name, Image& im, int& status) {
         FIO_IN_IQ(false, false, false, false, kSide, kSide, im.variances, name, im.retstat,
                   im.xn, im.yn, im.x.data(), im.y.data(), im.data.data(), im.var.data(),
                   im.title, im.xl, im.yl, im.zl, status);
       }},
      {"Bruker", "image.gfrm", junk, "",
       [](std::string& name, Image& im, int& status) {
         FIO_IN_BRUKER(false, kSide, kSide, im.variances, name, im.retstat, im.xn, im.yn,
                       im.x.data(), im.y.data(), im.data.data(), im.var.data(), im.title, im.xl,
                       im.yl, im.zl, im.xpix, im.ypix, im.overload, status);
       }},
      {"BAS-2000", "image.inf", junk, "",
       [](std::string& name, Image& im, int& status) {
         FIO_IN_BAS2000(false, kSide, kSide, im.variances, name, im.retstat, im.xn, im.yn,
                        im.x.data(), im.y.data(), im.data.data(), im.var.data(), im.title,
                        im.xl, im.yl, im.zl, im.xpix, im.ypix, status);
       }},
      {"CDD", "image.cdd", junk, "",
       [](std::string&, Image& im, int& status) {
         FIO_IN_CDD(kSide, kSide, false, im.xn, im.yn, im.x.data(), im.y.data(),
                    im.data.data(), im.var.data(), im.title, im.xl, im.yl, im.zl, status);
       }},
      {"DIP-2000", "image.dip", junk, "NO\n",
       [](std::string&, Image& im, int& status) {
         FIO_IN_DIP2000(kSide, kSide, im.variances, im.xn, im.yn, im.x.data(), im.y.data(),
                        im.data.data(), im.var.data(), im.title, im.xl, im.yl, im.zl, status);
       }},
      {"Huffman", "image.huf", junk, "",
       [](std::string&, Image& im, int& status) {
         FIO_IN_HUFFMAN(kSide, kSide, im.variances, im.xn, im.yn, im.x.data(), im.y.data(),
                        im.data.data(), im.var.data(), im.title, im.xl, im.yl, im.zl, status);
       }},
      // An empty file asks nothing more of the user: it is refused.
      {"unknown format", "image.raw", "", "",
       [](std::string&, Image& im, int& status) {
         FIO_IN_UNKNOWN(kSide, kSide, im.variances, im.xn, im.yn, im.x.data(), im.y.data(),
                        im.data.data(), im.var.data(), im.title, im.xl, im.yl, im.zl, status);
       }},
      {"mask input", "in.msk", junk, "",
       [](std::string& name, Image& im, int& status) {
         FIO_IN_MASK(false, kSide, kSide, kSide, kSide, name, im.retstat, im.mask.data(),
                     status);
       }},
      {"mask output", "out.msk", std::nullopt, "",
       [](std::string& name, Image& im, int& status) {
         FIO_OUT_MASK(false, kSide, kSide, kSide, kSide, name, im.retstat, im.mask.data(),
                      status);
         EXPECT_EQ(im.retstat, 0);
       }},
      {"BSL output", "A01000.BSL", std::nullopt, "",
       [](std::string&, Image& im, int& status) {
         FIO_OUT_BSL(false, "", kSide, kSide, 1, 1, kSide, kSide, im.data.data(), "t",
                     im.retstat, status);
         EXPECT_EQ(im.retstat, 0);
       }},
      {"text output", "out.txt", std::nullopt, "",
       [](std::string& name, Image& im, int& status) {
         std::optional<FioReplacement> out;
         fio_open_text_replacement(true, 9, name, out, im.retstat, status);
         EXPECT_EQ(im.retstat, 0);
         io_close_unit(9, status);
       }},
  };
  for (const Asker& a : askers) {
    SCOPED_TRACE(a.name);
    const fs::path good = dir / a.good;
    fs::remove(good);
    if (a.bytes) std::ofstream(good, std::ios::binary) << *a.bytes;
    const fs::path macro = dir / "retyped.mac";
    // The command typed before the question stays recorded before the name.
    ConsoleCapture console("COMMAND\n" + missing + "\n" + good.string() + "\n" + a.after +
                           "NEXT\nSTOP MACRO\n");
    std::string macro_name = macro.string();
    int status = ST_GOOD();
    IO_OPEN_OUTMACRO(false, false, macro_name, status);
    ASSERT_EQ(status, ST_GOOD());
    EXPECT_EQ(next_line(status), "COMMAND");
    std::string file_name;
    Image im;
    a.ask(file_name, im, status);
    st_reset(status);
    EXPECT_EQ(next_line(status), "NEXT") << console.output();
    next_line(status);
    IO_CLOSE_OUTMACRO(status);
    ASSERT_EQ(status, ST_GOOD());
    EXPECT_NE(console.output().find("Please retype name"), std::string::npos) << console.output();
    EXPECT_EQ(recorded_body(macro), "COMMAND\n" + good.string() + "\n" + a.after + "NEXT\n");
    fs::remove(macro);
  }
  fs::remove_all(dir);
}

// The recorded lines between the command typed before the question and the
// line after the output, when TYPED answers the questions ASK puts; a mark
// when no "Please retype name" was said.
std::string recorded_around(const fs::path& macro, const std::string& typed,
                            const std::function<void(int& status)>& ask) {
  ConsoleCapture console("COMMAND\n" + typed + "\nNEXT\nSTOP MACRO\n");
  std::string macro_name = macro.string();
  int status = ST_GOOD();
  IO_OPEN_OUTMACRO(false, false, macro_name, status);
  if (status != ST_GOOD()) return "(not recorded)";
  if (next_line(status) != "COMMAND") return "(command not read)";
  ask(status);
  st_reset(status);
  if (next_line(status) != "NEXT") return "(NEXT not read)\n" + console.output();
  next_line(status);
  IO_CLOSE_OUTMACRO(status);
  const std::string retyped =
      console.output().find("Please retype name") != std::string::npos ? "" : "(not retyped)\n";
  const std::string body = recorded_body(macro);
  fs::remove(macro);
  return retyped + body;
}

// Runs RUN as an ordinary user when the tests run as root (a file of mode
// 000 then fails to open), in a child process; its result comes back
// through a file.
std::string as_ordinary_user(const fs::path& dir, const std::function<std::string()>& run) {
  if (::geteuid() != 0) return run();
  const fs::path result = dir / "result.txt";
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    std::ofstream(result) << run();
    ::_exit(0);
  }
  int wait_status = 0;
  if (child < 0 || ::waitpid(child, &wait_status, 0) != child || !WIFEXITED(wait_status) ||
      WEXITSTATUS(wait_status) != 0)
    return "(child failed)";
  return read_file(result);
}

// A name answered before other questions is no longer the last line
// recorded when its file fails to open: the name and the answers after it
// stay as typed, and the name typed again follows them.
TEST_F(FioRetypeRecord, ANameFollowedByOtherAnswersStaysWithThem) {
  const fs::path dir = test_temp_path("fio_retype_after");
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::permissions(dir, fs::perms::all);
  // A file the reader could size but cannot open: it is refused before
  // the reader asks its limit, so that the name is still the last line
  // recorded, and the name typed again replaces it.
  const fs::path locked = dir / "locked.raw";
  std::ofstream(locked, std::ios::binary) << std::string(600, 'b');
  fs::permissions(locked, fs::perms::none);
  const fs::path empty = dir / "empty.raw";
  std::ofstream(empty, std::ios::binary).flush();
  fs::permissions(empty, fs::perms::all);
  const fs::path macro = dir / "retyped.mac";

  // Unknown format: the name, the name typed again (an empty file, refused
  // without more questions).
  const std::string unknown = locked.string() + "\n" + empty.string();
  EXPECT_EQ(as_ordinary_user(dir,
                             [&] {
                               return recorded_around(macro, unknown, [](int& status) {
                                 // Arrays large enough for the reader's sample.
                                 constexpr int kWide = 32;
                                 Image im;
                                 std::vector<float> x(kWide), y(kWide), data(kWide * kWide),
                                     var(kWide * kWide);
                                 FIO_IN_UNKNOWN(kWide, kWide, im.variances, im.xn, im.yn,
                                                x.data(), y.data(), data.data(), var.data(),
                                                im.title, im.xl, im.yl, im.zl, status);
                               });
                             }),
            "COMMAND\n" + empty.string() + "\nNEXT\n");

  // A text output whose name is asked before its other questions.
  const std::string missing = (dir / "no_such_dir" / "out.txt").string();
  const fs::path good = dir / "out.txt";
  const std::string text = missing + "\nYES\n" + good.string();
  EXPECT_EQ(recorded_around(macro, text,
                            [](int& status) {
                              std::string name;
                              fio_ask_text_output_name(name, status);
                              bool rows = false;
                              IO_INPL(true, 0, 1, true, "OUTPUT ROWS", 1, {"YES or NO"}, 1,
                                      {"YES or NO"}, rows, status);
                              EXPECT_TRUE(rows);
                              std::optional<FioReplacement> out;
                              int retstat = 1;
                              fio_open_text_replacement(true, 9, name, out, retstat, status, true);
                              EXPECT_EQ(retstat, 0);
                              io_close_unit(9, status);
                            }),
            "COMMAND\n" + text + "\nNEXT\n");
  fs::remove_all(dir);
}

}  // namespace
