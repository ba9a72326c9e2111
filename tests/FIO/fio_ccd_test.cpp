// Princeton, Hamamatsu and Photometrics CCD input, against files laid out
// byte by byte in the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console_capture.h"
#include "fio.h"
#include "temp_file.h"
#include "warning_lines.h"

namespace {

class FioCcdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_);
    FIO_CCD_STATE = {};
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string write(const std::string& name, const std::string& bytes) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
    return path;
  }
  std::filesystem::path dir_ = test_temp_path("ccd");
};

// Little-endian value of SIZE bytes at AT, the buffer grown as needed.
void put(std::string& b, std::size_t at, std::uint32_t v, int size) {
  if (b.size() < at + size) b.resize(at + size, '\0');
  for (int k = 0; k < size; ++k) b[at + k] = static_cast<char>((v >> (8 * k)) & 0xFF);
}
void put_real(std::string& b, std::size_t at, float v) {
  std::uint32_t u;
  std::memcpy(&u, &v, 4);
  put(b, at, u, 4);
}

struct Arrays {
  Arrays(int xmax, int ymax)
      : xmax(xmax), ymax(ymax), x(xmax), y(ymax), data(static_cast<std::size_t>(xmax) * ymax, -7.0f),
        var(data.size(), -3.0f) {}
  int xmax, ymax;
  std::vector<float> x, y, data, var;
  std::string title = "old", xl = "old", yl = "old", zl = "old";
  bool variances = true;
  int xn = 2, yn = 3, ret = -5, status = ST_GOOD();
  float at(int i, int j) const { return data[static_cast<std::size_t>(j - 1) * xmax + (i - 1)]; }
  bool untouched() const {
    for (float v : data)
      if (v != -7.0f) return false;
    return xn == 2 && yn == 3 && title == "old" && xl == "old";
  }
};

using Reader = void (*)(bool, int, int, bool&, std::string&, int&, int&, int&, float*, float*,
                        float*, float*, std::string&, std::string&, std::string&, std::string&,
                        int&);

void run(Reader reader, bool gui, std::string name, Arrays& a) {
  reader(gui, a.xmax, a.ymax, a.variances, name, a.ret, a.xn, a.yn, a.x.data(), a.y.data(),
         a.data.data(), a.var.data(), a.title, a.xl, a.yl, a.zl, a.status);
}

// A Princeton file with a frame count: FRAMES frames of W x H pixels of
// CODE, pixel k of frame f (from 0) holding VALUE(f, k).
template <class Value>
std::string princeton(int w, int h, int code, int frames, Value value) {
  std::string b(4100, '\0');
  put(b, 42, static_cast<std::uint32_t>(w), 2);
  put(b, 656, static_cast<std::uint32_t>(h), 2);
  put(b, 108, static_cast<std::uint32_t>(code), 2);
  put(b, 1446, static_cast<std::uint32_t>(frames), 4);
  const int size = code <= 1 ? 4 : 2;
  for (int f = 0; f < frames; ++f)
    for (int k = 0; k < w * h; ++k) {
      if (code == 0)
        put_real(b, b.size(), static_cast<float>(value(f, k)));
      else
        put(b, b.size(), static_cast<std::uint32_t>(value(f, k)), size);
    }
  return b;
}

TEST_F(FioCcdTest, PrincetonSingleFrameIsReflectedInY) {
  ConsoleCapture console;
  const std::string path =
      write("one.spe", princeton(64, 64, 3, 1, [](int, int k) { return k + 1; }));
  Arrays a(64, 64);
  run(FIO_IN_PRINCETON, true, path, a);
  ASSERT_EQ(a.ret, 0) << console.output();
  EXPECT_EQ(a.xn, 64);
  EXPECT_EQ(a.yn, 64);
  EXPECT_EQ(a.at(1, 64), 1.0f);   // the file's first pixel
  EXPECT_EQ(a.at(2, 64), 2.0f);
  EXPECT_EQ(a.at(1, 63), 65.0f);  // the file's second row
  EXPECT_EQ(a.at(64, 1), 4096.0f);
  EXPECT_EQ(a.var[0], a.data[0]);
  EXPECT_EQ(a.title, "one.spe");
  EXPECT_EQ(a.zl, "Intensity");
  EXPECT_EQ(console.output().find("IMAGE NUMBER"), std::string::npos);
  EXPECT_NE(console.output().find("INFO: Size of image =    64 *    64"), std::string::npos);
}

TEST_F(FioCcdTest, PrincetonDataTypes) {
  struct Case {
    int code;
    std::uint32_t raw;
    float want;
  } cases[] = {{2, 0xFFFF, -1.0f}, {3, 0xFFFF, 65535.0f}, {1, 0xFFFFFFFFu, 4294967295.0f},
               {0, 0x40490000u, 3.140625f}};
  for (const Case& c : cases) {
    ConsoleCapture console;
    std::string b = princeton(1, 1, c.code, 1, [](int, int) { return 0; });
    b.resize(4100);
    put(b, 4100, c.raw, c.code <= 1 ? 4 : 2);
    Arrays a(2, 2);
    run(FIO_IN_PRINCETON, true, write("t.spe", b), a);
    ASSERT_EQ(a.ret, 0) << c.code;
    EXPECT_EQ(a.at(1, 1), c.want) << c.code;
  }
}

TEST_F(FioCcdTest, PrincetonFramesProposedOneAfterAnother) {
  const int w = 3, h = 2;
  const std::string path =
      write("seq.spe", princeton(w, h, 0, 10, [](int f, int k) { return 100 * (f + 1) + k; }));
  // Default twice (frames 1 and 2), then frame 3 asked for.
  ConsoleCapture console(path + "\n\n" + path + "\n\n" + path + "\n3\n");
  for (int frame = 1; frame <= 3; ++frame) {
    Arrays a(w, h);
    run(FIO_IN_PRINCETON, false, "", a);
    ASSERT_EQ(a.ret, 0) << console.output();
    // File pixel 0 of the frame is the top-left: data row h.
    EXPECT_EQ(a.at(1, h), 100.0f * frame) << frame;
    EXPECT_EQ(a.at(w, 1), 100.0f * frame + w * h - 1) << frame;
  }
  const std::string out = console.output();
  EXPECT_NE(out.find("INFO: Number of stored images =    10"), std::string::npos);
  EXPECT_NE(out.find("IMAGE NUMBER (Range: 1 to 10) [1]"), std::string::npos) << out;
  EXPECT_NE(out.find("IMAGE NUMBER (Range: 1 to 10) [2]"), std::string::npos);
  EXPECT_NE(out.find("IMAGE NUMBER (Range: 1 to 10) [3]"), std::string::npos);
}

TEST_F(FioCcdTest, PrincetonLayoutWithoutFrameCount) {
  // -1 at 34: the height from 664 (2 rows), the frames from 656 (6 rows
  // in all: 3 frames); 2-byte unsigned pixels.
  std::string b(4100, '\0');
  put(b, 42, 2, 2);
  put(b, 34, 0xFFFF, 2);
  put(b, 664, 2, 4);
  put(b, 656, 6, 2);
  for (int k = 0; k < 12; ++k) put(b, b.size(), static_cast<std::uint32_t>(k), 2);
  const std::string path = write("old.spe", b);
  ConsoleCapture console(path + "\n3\n");
  Arrays a(4, 4);
  run(FIO_IN_PRINCETON, false, "", a);
  ASSERT_EQ(a.ret, 0) << console.output();
  EXPECT_EQ(a.xn, 2);
  EXPECT_EQ(a.yn, 2);
  EXPECT_EQ(a.at(1, 2), 8.0f);  // frame 3 starts at pixel 8
  EXPECT_NE(console.output().find("INFO: Number of stored images =     3"), std::string::npos);
}

TEST_F(FioCcdTest, PrincetonClipsToTheArrays) {
  ConsoleCapture console;
  const std::string path =
      write("big.spe", princeton(5, 4, 3, 1, [](int, int k) { return k; }));
  Arrays a(3, 2);
  run(FIO_IN_PRINCETON, true, path, a);
  ASSERT_EQ(a.ret, 0);
  EXPECT_EQ(a.xn, 3);
  EXPECT_EQ(a.yn, 2);
  EXPECT_EQ(a.at(1, 1), 15.0f);  // the file's last row, first column
  EXPECT_NE(console.output().find("         X-dimension; only part of the image will be input"),
            std::string::npos);
  EXPECT_NE(console.output().find("         Y-dimension; only part of the image will be input"),
            std::string::npos);
}

TEST_F(FioCcdTest, PrincetonBrokenFiles) {
  const std::string good = princeton(4, 3, 3, 1, [](int, int k) { return k; });
  std::string no_height(4100, '\0');  // older layout, height 0 at 34
  put(no_height, 42, 4, 2);
  std::string zero_664 = no_height;  // -1 at 34 and 0 at 664
  put(zero_664, 34, 0xFFFF, 2);
  std::string bad_type = good;
  put(bad_type, 108, 7, 2);
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"short header", good.substr(0, 4000),
       "could not be read: the file ends inside its header (4000 of 4100 bytes)\n"},
      {"pixels cut", good.substr(0, good.size() - 1), "could not be read: the file is shorter than the image its header describes\n"},
      {"no height", no_height, "could not be read: its header describes no image"},
      {"height 0 at 664", zero_664, "could not be read: its header gives no image height"},
      {"data type 7", bad_type, "could not be read: its data type code 7 is not known (0 to 3 are)\n"},
  };
  for (const Case& c : cases) {
    ConsoleCapture console;
    Arrays a(8, 8);
    run(FIO_IN_PRINCETON, true, write("bad.spe", c.bytes), a);
    EXPECT_NE(a.ret, 0) << c.what;
    EXPECT_EQ(a.status, ST_GOOD()) << c.what;
    EXPECT_TRUE(a.untouched()) << c.what;
    const std::string lines = warning_lines(console.output());
    EXPECT_EQ(lines.rfind("WARNING: The file " + (dir_ / "bad.spe").string(), 0), 0u) << lines;
    EXPECT_NE(lines.find(c.message), std::string::npos) << c.what << lines;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
    EXPECT_FALSE(FIO_STREAMS.in_open) << c.what;
  }
}

// A Hamamatsu "IM" file: W x H pixels from byte 64 + EXTRA.
std::string hamamatsu_im(int w, int h, int type, int extra) {
  std::string b = "IM";
  put(b, 2, static_cast<std::uint32_t>(extra), 2);
  put(b, 4, static_cast<std::uint32_t>(w), 2);
  put(b, 6, static_cast<std::uint32_t>(h), 2);
  put(b, 12, static_cast<std::uint32_t>(type), 2);
  b.resize(static_cast<std::size_t>(64 + extra), '\0');
  for (int k = 0; k < w * h; ++k)
    put(b, b.size(), static_cast<std::uint32_t>(k + 1), type == 2 ? 2 : 1);
  b.resize(std::max<std::size_t>(b.size(), 128), '\0');
  return b;
}

TEST_F(FioCcdTest, HamamatsuForms) {
  std::string older(256, '\0');
  older[0] = 'X';
  put(older, 20, 10, 2);
  put(older, 22, 8, 2);
  put(older, 48, 12, 2);  // reported; the pixels are 2 bytes whatever it says
  for (int k = 0; k < 80; ++k) put(older, older.size(), static_cast<std::uint32_t>(k + 1), 2);
  struct Case {
    const char* what;
    std::string bytes;
    const char* bits;
  } cases[] = {
      {"IM, 2-byte", hamamatsu_im(10, 8, 2, 0), "INFO: Number of bits per pixel =    16"},
      {"IM, 1-byte", hamamatsu_im(10, 8, 0, 0), "INFO: Number of bits per pixel =     8"},
      {"IM, variable part", hamamatsu_im(10, 8, 2, 30), "INFO: Number of bits per pixel =    16"},
      {"older form", older, "INFO: Number of bits per pixel =    12"},
  };
  for (const Case& c : cases) {
    ConsoleCapture console;
    Arrays a(10, 8);
    run(FIO_IN_HAMAMATSU, true, write("ccd.img", c.bytes), a);
    ASSERT_EQ(a.ret, 0) << c.what << console.output();
    EXPECT_EQ(a.xn, 10);
    EXPECT_EQ(a.yn, 8);
    // Turned by 180 degrees: the file's first pixel at (10, 8), its last
    // at (1, 1).
    EXPECT_EQ(a.at(10, 8), 1.0f) << c.what;
    EXPECT_EQ(a.at(9, 8), 2.0f) << c.what;
    EXPECT_EQ(a.at(1, 1), 80.0f) << c.what;
    EXPECT_NE(console.output().find(c.bits), std::string::npos) << c.what;
  }
}

TEST_F(FioCcdTest, HamamatsuBrokenFiles) {
  const std::string good = hamamatsu_im(10, 8, 2, 0);
  std::string far = good;
  put(far, 2, 30000, 2);  // pixels past the end
  // A variable part of negative length would put the pixels inside the
  // fixed header of 64 bytes: its numbers would be read as pixels.
  std::string back64 = good, back10 = good;
  put(back64, 2, 0xFFC0, 2);
  put(back10, 2, 0xFFF6, 2);
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;  // after the file's name; empty: not looked at
  } cases[] = {{"short header", good.substr(0, 100), ""},
               {"pixels cut", good.substr(0, good.size() - 1), ""},
               {"variable part past the end", far, ""},
               {"no width", hamamatsu_im(0, 8, 2, 0), ""},
               {"variable part of -64 bytes", back64,
                " could not be read: its header gives its variable part a negative length (-64 "
                "bytes): the pixels would begin inside its fixed header of 64 bytes\n"},
               {"variable part of -10 bytes", back10,
                " could not be read: its header gives its variable part a negative length (-10 "
                "bytes): the pixels would begin inside its fixed header of 64 bytes\n"}};
  for (const Case& c : cases) {
    ConsoleCapture console;
    Arrays a(10, 8);
    run(FIO_IN_HAMAMATSU, true, write("bad.img", c.bytes), a);
    EXPECT_NE(a.ret, 0) << c.what;
    EXPECT_TRUE(a.untouched()) << c.what;
    EXPECT_FALSE(FIO_STREAMS.in_open) << c.what;
    if (*c.message != '\0') {
      EXPECT_EQ(warning_lines(console.output()),
                "WARNING: The file " + (dir_ / "bad.img").string() + c.message)
          << c.what;
    }
  }
}

std::string photometrics(int length, int w, int h, int frames) {
  std::string b(static_cast<std::size_t>(length), '\0');
  put(b, 4, static_cast<std::uint32_t>(length), 2);
  put(b, 12, static_cast<std::uint32_t>(w), 2);
  put(b, 14, static_cast<std::uint32_t>(h), 2);
  put(b, 170, static_cast<std::uint32_t>(frames), 2);
  for (int f = 0; f < frames; ++f)
    for (int k = 0; k < w * h; ++k) put(b, b.size(), static_cast<std::uint32_t>(1000 * f + k), 2);
  return b;
}

TEST_F(FioCcdTest, PhotometricsFrames) {
  const std::string path = write("ccd.pmi", photometrics(2000, 40, 30, 4));
  ASSERT_EQ(std::filesystem::file_size(path), 2000u + 4 * 40 * 30 * 2);
  ConsoleCapture console(path + "\n\n" + path + "\n\n");
  for (int frame = 1; frame <= 2; ++frame) {
    Arrays a(40, 30);
    run(FIO_IN_PHOTOMETRICS, false, "", a);
    ASSERT_EQ(a.ret, 0) << console.output();
    EXPECT_EQ(a.at(1, 30), 1000.0f * (frame - 1)) << frame;  // reflected in Y
    EXPECT_EQ(a.at(40, 1), 1000.0f * (frame - 1) + 1199.0f) << frame;
  }
  EXPECT_NE(console.output().find("IMAGE NUMBER (Range: 1 to 4) [2]"), std::string::npos);
  // A header of exactly its fixed 172 bytes: the pixels follow it.
  Arrays a(4, 3);
  run(FIO_IN_PHOTOMETRICS, true, write("short.pmi", photometrics(172, 4, 3, 1)), a);
  EXPECT_EQ(a.ret, 0);
  EXPECT_EQ(a.at(1, 3), 0.0f);
  EXPECT_EQ(a.at(4, 1), 11.0f);
}

TEST_F(FioCcdTest, PhotometricsFailures) {
  {
    // A graphical open failure: the open's code + 10.
    ConsoleCapture console;
    Arrays a(4, 4);
    run(FIO_IN_PHOTOMETRICS, true, (dir_ / "absent.pmi").string(), a);
    EXPECT_GT(a.ret, 10);
    EXPECT_TRUE(a.untouched());
  }
  const std::string good = photometrics(200, 4, 3, 1);
  // A header length that does not lie past the fixed header of 172 bytes
  // would take header bytes for pixels.
  const auto length = [&good](std::uint32_t bytes) {
    std::string b = good;
    put(b, 4, bytes, 2);
    return b;
  };
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  } cases[] = {{"short header", good.substr(0, 150),
                "could not be read: the file ends inside its header (150 of 172 bytes)\n"},
               {"pixels cut", good.substr(0, good.size() - 2),
                "could not be read: the file is shorter than the image its header describes\n"},
               {"header length -16", length(0xFFF0),
                "could not be read: its header gives a header length of -16 bytes, which does "
                "not lie past its fixed header of 172 bytes\n"},
               {"header length -4", length(0xFFFC),
                "could not be read: its header gives a header length of -4 bytes, which does "
                "not lie past its fixed header of 172 bytes\n"},
               {"header length 0", length(0),
                "could not be read: its header gives a header length of 0 bytes, which does "
                "not lie past its fixed header of 172 bytes\n"},
               {"header length 10", length(10),
                "could not be read: its header gives a header length of 10 bytes, which does "
                "not lie past its fixed header of 172 bytes\n"},
               {"header length 171", length(171),
                "could not be read: its header gives a header length of 171 bytes, which does "
                "not lie past its fixed header of 172 bytes\n"}};
  for (const Case& c : cases) {
    ConsoleCapture console;
    Arrays a(4, 4);
    run(FIO_IN_PHOTOMETRICS, true, write("bad.pmi", c.bytes), a);
    EXPECT_NE(a.ret, 0) << c.what;
    EXPECT_TRUE(a.untouched()) << c.what;
    // One line, naming the file with the reason.
    const std::string lines = warning_lines(console.output());
    EXPECT_EQ(lines.rfind("WARNING: The file " + (dir_ / "bad.pmi").string(), 0), 0u) << lines;
    EXPECT_NE(lines.find(c.message), std::string::npos) << c.what << lines;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
  }
}

// A file whose header gives more frames than it holds (cut inside the last
// one): said once, naming the file, and the image number asked of the
// frames it holds, so that a script's answer meant for it is taken there;
// a frame the file does not hold is refused where it stands, once, and
// nothing is input.
TEST_F(FioCcdTest, AMultiFrameFileCutShort) {
  const auto value = [](int f, int k) { return 100 * (f + 1) + k; };
  // 4 x 3 pixels of 2 bytes: a frame is 24 bytes.
  const std::string p2 = princeton(4, 3, 3, 2, value);
  const std::string p3 = princeton(4, 3, 3, 3, value);
  std::string m2 = photometrics(200, 4, 3, 2);
  struct Case {
    const char* what;
    Reader reader;
    std::string bytes;
    bool script;        // the answers come from the command stream
    const char* answer;  // to IMAGE NUMBER
    int frame;          // read (from 1); 0: nothing input
    const char* held;   // "1 of 2": the frames held of those the header gives
    const char* range;
  } cases[] = {
      {"Princeton, 2 frames, the default", FIO_IN_PRINCETON, p2.substr(0, p2.size() - 10), false,
       "", 1, "1 of 2", "(Range: 1 to 1)"},
      {"Princeton, 2 frames, frame 1 from a script", FIO_IN_PRINCETON,
       p2.substr(0, p2.size() - 10), true, "1", 1, "1 of 2", "(Range: 1 to 1)"},
      {"Princeton, 2 frames, frame 2 from a script", FIO_IN_PRINCETON,
       p2.substr(0, p2.size() - 10), true, "2", 0, "1 of 2", "(Range: 1 to 1)"},
      {"Princeton, 3 frames, frame 2", FIO_IN_PRINCETON, p3.substr(0, p3.size() - 1), true, "2",
       2, "2 of 3", "(Range: 1 to 2)"},
      {"Photometrics, 2 frames, frame 2 from a script", FIO_IN_PHOTOMETRICS,
       m2.substr(0, m2.size() - 2), true, "2", 0, "1 of 2", "(Range: 1 to 1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FIO_CCD_STATE = {};
    const std::string path = write("cut.img", c.bytes);
    ConsoleCapture console(path + "\n" + c.answer + "\nNEXT LINE\n");
    IO_DBDB.MACRO_INPUT = IO_DBDB.COMMAND_STREAM = c.script;
    Arrays a(4, 3);
    run(c.reader, false, "", a);
    IO_DBDB.MACRO_INPUT = IO_DBDB.COMMAND_STREAM = false;
    const std::string out = console.output();
    EXPECT_NE(out.find(std::string("IMAGE NUMBER ") + c.range), std::string::npos) << out;
    std::string lines = "WARNING: The file " + path + " holds fewer frames than its header says (" +
                        c.held + ")\n";
    if (c.frame == 0) {
      lines += std::string("ERROR: Value \"") + c.answer + "\" refused for IMAGE NUMBER " +
               c.range + "; the command is cancelled.\n";
      EXPECT_NE(a.ret, 0);
      EXPECT_EQ(a.status, kStatusUserEscape);
      EXPECT_TRUE(a.untouched());
    } else {
      ASSERT_EQ(a.ret, 0) << out;
      EXPECT_EQ(a.status, ST_GOOD());
      // The frame's first pixel, at the top: reflected in Y.
      const float first = c.reader == FIO_IN_PRINCETON ? value(c.frame - 1, 0)
                                                       : 1000.0f * (c.frame - 1);
      EXPECT_EQ(a.at(1, 3), first);
    }
    EXPECT_EQ(warning_lines(out), lines);
    EXPECT_FALSE(FIO_STREAMS.in_open);
    // The refusal cancelled the command of the stream: nothing more is read
    // for it (the next line waits for the menu's prompt).
    EXPECT_EQ(IO_DBDB.SCRIPT_COMMAND_CANCELLED, c.frame == 0);
    IO_DBDB.SCRIPT_FAILED = IO_DBDB.SCRIPT_COMMAND_CANCELLED = false;
  }
}

}  // namespace
