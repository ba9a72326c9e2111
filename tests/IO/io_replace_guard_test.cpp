// The one rule every replacement consults: the log and a macro being
// recorded are never replaced, nor two names of a pair that lead to one
// file; the file the current data were read from is asked about once, at
// the keyboard or through the window's hook, and kept at NO; a script's
// name is taken as given.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "console_capture.h"
#include "io.h"
#include "io_data_files.h"
#include "io_output_guard.h"
#include "temp_file.h"

namespace fs = std::filesystem;

namespace {

class ReplaceRule : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    IO_DBDB.OUTPUT_FAILED = false;
  }
  void TearDown() override {
    int s = ST_GOOD();
    IO_CLOSE_LOGFILE(s);
    IO_CLOSE_OUTMACRO(s);
    io_set_data_file("");
    io_take_declined_output();
    IO_DBDB.OUTPUT_FAILED = false;
    IO_DBDB.MACRO_INPUT = IO_DBDB.COMMAND_STREAM = false;
    fs::remove_all(dir_);
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  static std::string content(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void put(const std::string& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
  }
  // The names in the folder.
  std::vector<std::string> folder() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path dir_ = test_temp_path("replace_rule");
};

// The log while it is open, the macro while it is recorded and a held
// replacement (the graphics file) until it is put in place, by any
// spelling (a link, "./", ".."; the macro's and the graphics file not
// there yet): refused, counted, nothing begun beside them, from a script
// too; the held one itself is put in place, and once closed the names are
// free again.
TEST_F(ReplaceRule, TheProgramsOwnFilesAreRefusedWhileItWritesThem) {
  fs::create_directories(dir_ / "sub");
  fs::create_symlink(path("work.log"), path("link.log"));
  fs::create_symlink(path("rec.mac"), path("link.mac"));
  fs::create_symlink(path("print.ps"), path("link.ps"));
  ConsoleCapture console;
  int status = ST_GOOD();
  std::string log = path("work.log"), mac = path("rec.mac");
  IO_OPEN_LOGFILE(false, log, status);
  IO_OPEN_OUTMACRO(false, false, mac, status);
  ASSERT_EQ(status, ST_GOOD());
  std::optional<IoReplacement> graphics(std::in_place, path("print.ps"));
  graphics->hold(kIoHeldByGraphics);
  struct Case {
    std::string name;
    int error;
  };
  const std::string log_text = content(log);
  for (const bool script : {false, true}) {
    IO_DBDB.MACRO_INPUT = script;
    for (const Case& c : {Case{path("work.log"), kIoHeldByLog}, Case{path("link.log"), kIoHeldByLog},
                          Case{(dir_ / "sub" / ".." / "work.log").string(), kIoHeldByLog},
                          Case{path("rec.mac"), kIoHeldByMacro},
                          Case{(dir_ / "." / "link.mac").string(), kIoHeldByMacro},
                          Case{path("link.ps"), kIoHeldByGraphics},
                          Case{(dir_ / "sub" / ".." / "print.ps").string(), kIoHeldByGraphics}}) {
      SCOPED_TRACE(c.name + (script ? " script" : ""));
      const std::vector<std::string> before = folder();
      IO_DBDB.OUTPUT_FAILED = false;
      IoReplacement out(c.name);
      EXPECT_TRUE(out.refused());
      EXPECT_FALSE(out.kept());
      EXPECT_EQ(out.error(), c.error);
      EXPECT_TRUE(IO_DBDB.OUTPUT_FAILED);
      EXPECT_FALSE(out.commit());
      EXPECT_EQ(folder(), before);
    }
  }
  IO_DBDB.MACRO_INPUT = false;
  EXPECT_EQ(io_error_reason(kIoHeldByLog), ": it is the log file being written");
  EXPECT_EQ(io_error_reason(kIoHeldByMacro), ": it is the macro file being recorded");
  EXPECT_EQ(io_error_reason(kIoHeldByGraphics), ": it is the graphics file being written");
  EXPECT_EQ(content(log), log_text);
  // A replacement made before the hold is refused when it would be put in
  // place while the file is held; the held file itself goes in place.
  IoReplacement before_hold(path("held.ps"));
  {
    IoReplacement held(path("held.ps"));
    held.hold(kIoHeldByGraphics);
    EXPECT_FALSE(before_hold.commit());
    EXPECT_EQ(before_hold.error(), kIoHeldByGraphics);
  }
  put(graphics->name(), "%!PS");
  EXPECT_TRUE(graphics->commit());
  EXPECT_EQ(content(path("print.ps")), "%!PS");
  graphics.reset();
  // A replacement made before the log was opened on its name is refused
  // when it would be put in place.
  IO_CLOSE_LOGFILE(status);
  IoReplacement early(path("again.log"));
  ASSERT_FALSE(early.refused());
  std::string again = path("again.log");
  IO_OPEN_LOGFILE(false, again, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_FALSE(early.commit());
  EXPECT_EQ(early.error(), kIoHeldByLog);
  IO_CLOSE_LOGFILE(status);
  IO_CLOSE_OUTMACRO(status);
  // Closed: the names are written as any other.
  IO_DBDB.OUTPUT_FAILED = false;
  for (const std::string& name : {path("work.log"), path("rec.mac"), path("print.ps")}) {
    IoReplacement out(name);
    EXPECT_FALSE(out.refused()) << name;
  }
  EXPECT_FALSE(IO_DBDB.OUTPUT_FAILED);
}

// The files the program reads its commands from: the macro while it is
// played and the regular file standard input reads, by any spelling (a
// symbolic link, a hard link, "./"): refused, counted, from a script too,
// also when put in place after a replacement made before; once the macro
// has ended, and with standard input no regular file, written as any other.
TEST_F(ReplaceRule, TheFilesCommandsAreReadFromAreRefusedWhileTheyAreRead) {
  const std::string macro = path("play.mac"), commands = path("cmds.txt");
  const std::string macro_text = "%!*\\ BEGINNING OF IO MACRO FILE\nTITLE\nT\n";
  put(macro, macro_text);
  put(commands, "EXIT\nYES\n");
  fs::create_symlink(macro, path("soft.mac"));
  fs::create_hard_link(macro, path("hard.mac"));
  fs::create_symlink(commands, path("soft.txt"));
  fs::create_hard_link(commands, path("hard.txt"));
  // Standard input reads the command file while the case runs.
  struct StandardInput {
    int saved = ::dup(STDIN_FILENO);
    explicit StandardInput(const std::string& file) {
      const int fd = ::open(file.c_str(), O_RDONLY);
      ::dup2(fd, STDIN_FILENO);
      ::close(fd);
    }
    ~StandardInput() {
      ::dup2(saved, STDIN_FILENO);
      ::close(saved);
    }
  };
  IoReplacement before_play(macro);
  ASSERT_FALSE(before_play.refused());
  int status = ST_GOOD();
  std::string name = path("soft.mac");
  IO_OPEN_INMACRO(false, name, status);
  ASSERT_EQ(status, ST_GOOD());
  {
    const StandardInput input(commands);
    struct Case {
      std::string name;
      int error;
    };
    // Beside the command stream no macro plays (a start-up macro named
    // with it is never read): its file is written as any other.
    for (const bool script : {false, true}) {
      IO_DBDB.COMMAND_STREAM = script;
      const int played = script ? 0 : kIoHeldByPlayedMacro;
      for (const Case& c : {Case{macro, played}, Case{path("soft.mac"), played},
                            Case{path("hard.mac"), played},
                            Case{(dir_ / "." / "play.mac").string(), played},
                            Case{commands, kIoHeldByStandardInput},
                            Case{path("soft.txt"), kIoHeldByStandardInput},
                            Case{path("hard.txt"), kIoHeldByStandardInput}}) {
        SCOPED_TRACE(c.name + (script ? " script" : ""));
        const std::vector<std::string> before = folder();
        IO_DBDB.OUTPUT_FAILED = false;
        IoReplacement out(c.name);
        if (c.error == 0) {
          EXPECT_FALSE(out.refused());
          EXPECT_FALSE(IO_DBDB.OUTPUT_FAILED);
          continue;
        }
        EXPECT_TRUE(out.refused());
        EXPECT_EQ(out.error(), c.error);
        EXPECT_TRUE(IO_DBDB.OUTPUT_FAILED);
        EXPECT_FALSE(out.commit());
        EXPECT_EQ(folder(), before);
      }
    }
    IO_DBDB.COMMAND_STREAM = false;
    IO_DBDB.OUTPUT_FAILED = false;
    put(before_play.name(), "new");
    EXPECT_FALSE(before_play.commit());
    EXPECT_EQ(before_play.error(), kIoHeldByPlayedMacro);
    EXPECT_TRUE(IO_DBDB.OUTPUT_FAILED);
    EXPECT_EQ(content(macro), macro_text);
    EXPECT_EQ(content(commands), "EXIT\nYES\n");
    EXPECT_EQ(io_error_reason(kIoHeldByPlayedMacro), ": it is the macro file being played");
    EXPECT_EQ(io_error_reason(kIoHeldByStandardInput),
              ": it is the file standard input is read from");
    IO_CLOSE_INMACRO(status);
    IO_DBDB.OUTPUT_FAILED = false;
    IoReplacement ended(macro);
    EXPECT_FALSE(ended.refused());
  }
  {
    // Standard input a pipe: no file of its is held.
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    const int saved = ::dup(STDIN_FILENO);
    ::dup2(pipe_ends[0], STDIN_FILENO);
    IoReplacement out(commands);
    EXPECT_FALSE(out.refused());
    ::dup2(saved, STDIN_FILENO);
    for (const int fd : {saved, pipe_ends[0], pipe_ends[1]}) ::close(fd);
  }
  EXPECT_FALSE(IO_DBDB.OUTPUT_FAILED);
}

// A pair whose two names lead to one file (a link, a dangling link onto a
// file not made yet): both refused before either is touched, counted; two
// files of their own go together as before.
TEST_F(ReplaceRule, APairWhoseNamesLeadToOneFileIsRefused) {
  put(path("out.bin"), "the user's image");
  fs::create_symlink(path("out.bin"), path("out.bin.info"));
  fs::create_symlink(path("new.bin"), path("new.bin.info"));
  for (const std::string& data : {path("out.bin"), path("new.bin")}) {
    SCOPED_TRACE(data);
    const std::vector<std::string> before = folder();
    IO_DBDB.OUTPUT_FAILED = false;
    IoReplacement first(data), second(data + ".info");
    EXPECT_FALSE(io_prepare_together(first, second));
    EXPECT_EQ(first.error(), kIoPairIsOneFile);
    EXPECT_EQ(second.error(), kIoPairIsOneFile);
    EXPECT_TRUE(IO_DBDB.OUTPUT_FAILED);
    EXPECT_FALSE(io_commit_together(first, second));
    EXPECT_EQ(folder(), before);
  }
  // Put in place together without the check beforehand: refused all the
  // same, and counted there.
  {
    IO_DBDB.OUTPUT_FAILED = false;
    IoReplacement first(path("out.bin")), second(path("out.bin.info"));
    EXPECT_FALSE(io_commit_together(first, second));
    EXPECT_EQ(first.error(), kIoPairIsOneFile);
    EXPECT_EQ(second.error(), kIoPairIsOneFile);
    EXPECT_TRUE(IO_DBDB.OUTPUT_FAILED);
  }
  EXPECT_EQ(content(path("out.bin")), "the user's image");
  EXPECT_EQ(io_error_reason(kIoPairIsOneFile),
            ": the data file and its header file are one file");
  IO_DBDB.OUTPUT_FAILED = false;
  IoReplacement first(path("a.bin")), second(path("a.bin.info"));
  ASSERT_TRUE(io_prepare_together(first, second));
  put(first.name(), "data");
  put(second.name(), "header");
  EXPECT_TRUE(io_commit_together(first, second));
  EXPECT_EQ(content(path("a.bin")), "data");
  EXPECT_FALSE(IO_DBDB.OUTPUT_FAILED);
}

// The current data's file, by any spelling: asked once at the keyboard
// (NO the default; the user escape keeps it too but offers no name again),
// kept and said once at NO, no
// failure; YES replaces it.  Another file, a script's name, a data file
// gone since, or no data file: nothing asked.
TEST_F(ReplaceRule, TheCurrentDataFileIsAskedAboutOnceAndKeptAtNo) {
  put(path("img.kyt"), "image");
  fs::create_symlink(path("img.kyt"), path("link.kyt"));
  struct Case {
    std::string name, answer;
    bool script, asked, kept;
  };
  const std::string link = path("link.kyt");
  for (const Case& c : {Case{link, "\n", false, true, true}, Case{link, "NO\n", false, true, true},
                        Case{link, "\\\\\n", false, true, true},
                        Case{path("img.kyt"), "YES\n", false, true, false},
                        Case{link, "", true, false, false},
                        Case{path("other.kyt"), "", false, false, false}}) {
    SCOPED_TRACE(c.name + " " + c.answer);
    ConsoleCapture console(c.answer);  // a fresh run: no data file yet
    io_set_data_file(path("img.kyt"));
    IO_DBDB.MACRO_INPUT = c.script;
    IO_DBDB.OUTPUT_FAILED = false;
    std::optional<IoReplacement> out(std::in_place, c.name);
    IO_DBDB.MACRO_INPUT = false;
    const std::string said = console.output();
    EXPECT_EQ(said.find("REPLACE THE INPUT FILE " + c.name + "?") != std::string::npos, c.asked)
        << said;
    EXPECT_EQ(out->kept(), c.kept);
    EXPECT_EQ(out->refused(), c.kept);
    EXPECT_FALSE(IO_DBDB.OUTPUT_FAILED);
    // A NO offers a name again; CANCEL (the user escape) ends the output.
    EXPECT_EQ(io_take_declined_output(), c.kept && c.answer != "\\\\\n");
    const std::string line = "INFO: Nothing was written: " + c.name + " is kept as it was\n";
    EXPECT_EQ(said.find(line) != std::string::npos, c.kept) << said;
    if (!c.kept) {
      put(out->name(), "new");
      EXPECT_TRUE(out->commit());
      put(path("img.kyt"), "image");
    }
    EXPECT_EQ(content(path("img.kyt")), "image");
  }
  // No data file, or one gone since: nothing to ask about.
  ConsoleCapture console("");
  io_set_data_file(path("img.kyt"));
  fs::remove(path("img.kyt"));
  {
    IoReplacement out(path("img.kyt"));
    EXPECT_FALSE(out.refused());
  }
  io_set_data_file("");
  put(path("img.kyt"), "image");
  IoReplacement out(path("img.kyt"));
  EXPECT_FALSE(out.refused());
  EXPECT_EQ(console.output().find("REPLACE"), std::string::npos);
}

// The question goes where the innermost IoOutputQuestion puts it (the
// window's hook), and back to the keyboard inside one made with neither;
// the answer stays out of a macro being recorded; a text unit opened on
// the file comes back kept (RETSTAT -1), nothing opened.
TEST_F(ReplaceRule, TheQuestionGoesThroughTheHookAndStaysOutOfARecordedMacro) {
  put(path("img.kyt"), "image");
  std::vector<std::string> asked, lines;
  const IoOutputQuestion window(
      [&](const std::string& title, const std::vector<std::string>&,
          const std::vector<std::string>&, int&) {
        asked.push_back(title);
        return false;
      },
      [&](const std::string& line, int&) { lines.push_back(line); });
  ConsoleCapture console("YES\nSTOP MACRO\n");
  io_set_data_file(path("img.kyt"));
  int status = ST_GOOD();
  std::string mac = path("rec.mac");
  IO_OPEN_OUTMACRO(false, false, mac, status);
  {
    IoReplacement out(path("img.kyt"));
    EXPECT_TRUE(out.kept());
  }
  ASSERT_EQ(asked, std::vector<std::string>{"REPLACE THE INPUT FILE " + path("img.kyt") + "?"});
  EXPECT_EQ(lines, std::vector<std::string>{"INFO: Nothing was written: " + path("img.kyt") +
                                            " is kept as it was"});
  {
    const IoOutputQuestion keyboard;
    IoReplacement out(path("img.kyt"));
    EXPECT_FALSE(out.refused());
  }
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_NE(console.output().find("REPLACE THE INPUT FILE"), std::string::npos);
  int nchars = 0;
  std::string command;
  IO_INPUT_LINE(false, 1, {"COMMAND"}, nchars, command, status);
  IO_CLOSE_OUTMACRO(status);
  EXPECT_EQ(content(mac).find("YES"), std::string::npos) << content(mac);
  // A text unit on the file: kept, nothing opened, the status good.
  std::string name = path("img.kyt");
  std::optional<IoReplacement> unit_out;
  int retstat = 0;
  io_open_text_replacement(false, 17, name, unit_out, retstat, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(retstat, -1);
  EXPECT_FALSE(unit_out.has_value());
  EXPECT_EQ(content(path("img.kyt")), "image");
  EXPECT_FALSE(IO_DBDB.OUTPUT_FAILED);
}

// The memory's data keep their files only while they are the data they
// came with: the fingerprint sees every value of the region (a row's last
// values beyond a multiple of four included) and its sizes, and nothing
// beyond the region's row length in the array.
TEST_F(ReplaceRule, TheMemorysFilesGoWithItsDataAsLongAsTheyAreTheSame) {
  constexpr int kXMax = 8, kX = 7, kY = 3;
  std::vector<float> data(kXMax * kY);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = 0.5f * static_cast<float>(i);
  const std::uint64_t image = io_data_fingerprint(data.data(), kXMax, kX, kY);
  for (int y = 0; y < kY; ++y)
    for (int x = 0; x < kX; ++x) {
      SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
      std::vector<float> changed = data;
      changed[y * kXMax + x] += 1.0f;
      EXPECT_NE(io_data_fingerprint(changed.data(), kXMax, kX, kY), image);
    }
  std::vector<float> padded = data;
  for (int y = 0; y < kY; ++y) padded[y * kXMax + kX] = -1.0f;
  EXPECT_EQ(io_data_fingerprint(padded.data(), kXMax, kX, kY), image);
  EXPECT_NE(io_data_fingerprint(data.data(), kXMax, kX - 1, kY), image);
  EXPECT_NE(io_data_fingerprint(data.data(), kXMax, kX, kY - 1), image);

  // a.kyt's data stored; b.kyt read: EXCHANGE brings a.kyt's file back
  // with its data.  Data worked out into the memory since (another
  // fingerprint) come from the current data's file.
  put(path("a.kyt"), "a");
  put(path("b.kyt"), "b");
  const std::uint64_t a = io_data_fingerprint(data.data(), kXMax, kX, kY);
  const std::uint64_t b = io_data_fingerprint(padded.data(), kXMax, kX - 1, kY);
  io_set_data_file(path("a.kyt"));
  io_data_files_to_memory(a);
  io_set_data_file(path("b.kyt"));
  io_exchange_data_files(a, b);
  EXPECT_TRUE(io_is_data_file(path("a.kyt")));
  EXPECT_FALSE(io_is_data_file(path("b.kyt")));
  io_exchange_data_files(b, a);
  EXPECT_TRUE(io_is_data_file(path("b.kyt")));
  io_data_files_from_memory(a + 1);
  EXPECT_TRUE(io_is_data_file(path("b.kyt")));
  EXPECT_FALSE(io_is_data_file(path("a.kyt")));
  io_data_files_from_memory(a);
  EXPECT_TRUE(io_is_data_file(path("a.kyt")));
  // Data worked out into the memory from a.kyt's (fingerprint a + 1), then
  // b.kyt read: the memory's data keep a.kyt's file; read again, the data
  // in the memory are what they were and keep it.
  io_data_files_input(io_data_files(), a + 1);
  io_set_data_file(path("b.kyt"));
  io_data_files_input(io_data_files(), a + 1);
  io_exchange_data_files(a + 1, b);
  EXPECT_TRUE(io_is_data_file(path("a.kyt")));
  EXPECT_FALSE(io_is_data_file(path("b.kyt")));
  io_forget_data_files();
}

}  // namespace

// A writer's remembered name after an output: the name given, unless the
// rule refused an output while it was watched, then the name offered
// before.  A name asked again (a watch of the same name within) starts a
// new try: a refusal in an earlier try does not undo a name written later.
TEST(OfferedName, ARefusedNameGivesWayToTheOneOfferedBefore) {
  const struct {
    const char* what;
    std::function<void(std::string& name)> output;
    std::string remembered;
  } cases[] = {
      {"written", [](std::string& n) { n = "given"; }, "given"},
      {"refused",
       [](std::string& n) {
         n = "given";
         io_note_refused_output();
       },
       "offered"},
      {"refused, asked again, escaped",
       [](std::string& n) {
         {
           const IoOfferedName again(n);
           n = "refused";
           io_note_refused_output();
         }
         const IoOfferedName again(n);
       },
       "offered"},
      {"refused, asked again, written",
       [](std::string& n) {
         {
           const IoOfferedName again(n);
           n = "refused";
           io_note_refused_output();
         }
         const IoOfferedName again(n);
         n = "given";
       },
       "given"},
      {"refused inside a watch of another name",
       [](std::string& n) {
         std::string other = "other";
         const IoOfferedName inner(other);
         n = "given";
         io_note_refused_output();
       },
       "offered"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    io_note_refused_output();  // before the watch: none of its output's
    std::string name = "offered";
    {
      const IoOfferedName offered(name);
      c.output(name);
    }
    EXPECT_EQ(name, c.remembered);
  }
}
