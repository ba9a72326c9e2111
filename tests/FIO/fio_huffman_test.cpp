// The Huffman image codec: the header and bit stream checked bit by bit
// against codes worked out by hand, and exact round trips.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "console_capture.h"
#include "fio.h"
#include "temp_file.h"

namespace {

// Assembles four bytes, lowest first, into a signed word: 81 FF FF FF gives -127. The top byte is
// widened to unsigned before the shift so that a set high bit cannot overflow an int. Nothing
// checks the range, so the caller must know that b[at + 3] exists.
std::int32_t word(const std::vector<unsigned char>& b, std::size_t at) {
  return static_cast<std::int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                                   static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// The bits of the stream after a 256-symbol header, most significant first.
std::string stream_bits(const std::vector<unsigned char>& b) {
  std::string bits;
  // Skips six 4-byte header words, 256 length bytes and 256 4-byte codes, 1304 bytes in all. The
  // padding of the last byte is kept, so the result is always a multiple of 8 long.
  for (std::size_t k = 24 + 5 * 256; k < b.size(); ++k)
    for (int i = 7; i >= 0; --i) bits.push_back((b[k] >> i) & 1 ? '1' : '0');
  return bits;
}

// Writes the low n bits, highest first, and drops those above: binary(5, 4) is "0101". n must not
// exceed 32, the width of v.
std::string binary(std::uint32_t v, int n) {
  std::string s;
  for (int i = n - 1; i >= 0; --i) s.push_back((v >> i) & 1 ? '1' : '0');
  return s;
}

// The tables the encoder fills in mode 0 and reuses in mode 1, indexed by symbol. With the range
// -127 to 127 a residual r has symbol r + 128, and symbol 0 is the escape.
struct Code {
  std::vector<std::int32_t> lengths = std::vector<std::int32_t>(512, 0);
  std::vector<std::int32_t> codes = std::vector<std::int32_t>(512, 0);
};

TEST(FioHuffman, ConstantImageHeaderAndStream) {
  // 5 x 2 of 100, predictor 1: residual 100 once (symbol 228), 0 nine
  // times (symbol 128).
  std::vector<std::uint16_t> image(10, 100);
  Code c;
  std::vector<unsigned char> out;
  // The two sizes after the residual range describe the whole array; the last four numbers before
  // the data are the first column and row and the last column and row, counted from 1 and
  // inclusive.
  ASSERT_EQ(fio_huffman_encode(0, 1, -127, 127, 5, 2, 1, 1, 5, 2, image.data(), c.lengths,
                               c.codes, out),
            0);
  // This must stop the test on a mismatch, because the checks below index out without bounds
  // checks.
  ASSERT_EQ(out.size(), 24u + 5u * 256u + 2u);  // 10 bits
  const std::int32_t head[6] = {5, 2, 16, 1, -127, 127};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(word(out, 4 * k), head[k]) << k;
  for (int s = 0; s < 256; ++s) {
    // With only two symbols in use each gets a one-bit code. Length 0 marks a symbol that has no
    // code.
    const int length = s == 128 || s == 228 ? 1 : 0;
    EXPECT_EQ(out[24 + s], length) << s;
    EXPECT_EQ(word(out, 24 + 256 + 4 * s), s == 228 ? 1 : 0) << s;
  }
  // The rarer symbol 228 comes first as 1, then nine zeros for symbol 128, then six zero bits to
  // fill the second byte.
  EXPECT_EQ(stream_bits(out), "1000000000" + std::string(6, '0'));
}

TEST(FioHuffman, EscapesAndTies) {
  // 40000 then 39800: residuals 40000 (escape, 0x8000, 32 bits) and -200
  // (escape, 16 bits); then 39800 twice more: 0, 0.  Escape count 2,
  // symbol 128 count 2: equal counts, the lower index (the escape) is the
  // smaller node and gets 1.
  std::vector<std::uint16_t> image = {40000, 39800, 39800, 39800};
  Code c;
  std::vector<unsigned char> out;
  ASSERT_EQ(fio_huffman_encode(0, 1, -127, 127, 4, 1, 1, 1, 4, 1, image.data(), c.lengths,
                               c.codes, out),
            0);
  EXPECT_EQ(c.lengths[0], 1);
  EXPECT_EQ(c.codes[0], 1);
  EXPECT_EQ(c.lengths[128], 1);
  EXPECT_EQ(c.codes[128], 0);
  // An escape is followed by the residual in 16 bits, -200 being 0xFF38. 40000 does not fit a
  // signed 16-bit value, so 0x8000 announces a 32-bit one.
  const std::string expected = "1" + binary(0x8000, 16) + binary(40000, 32) + "1" +
                               binary(static_cast<std::uint32_t>(-200) & 0xFFFF, 16) + "00";
  const std::string bits = stream_bits(out);
  EXPECT_EQ(bits.substr(0, expected.size()), expected);
  // 1 + 16 + 32 + 1 + 16 + 2 = 68 bits, rounded up to 72.
  EXPECT_EQ(bits.size(), (expected.size() + 7) / 8 * 8);
}

TEST(FioHuffman, RoundTripsAllPredictorsAndShapes) {
  // The fixed seed makes a failure repeatable.
  std::mt19937 random(7);
  struct Shape {
    // A single column and a single row leave a predictor without some neighbours; spread 1 gives
    // an all-zero image, hence only one residual value.
    int nx, ny, spread;  // spread: the range of values
  } shapes[] = {{17, 13, 65536}, {17, 13, 40}, {1, 9, 300}, {9, 1, 300}, {6, 4, 1}};
  for (const Shape& shape : shapes)
    for (int predictor = 1; predictor <= 4; ++predictor) {
      // The image sits in a larger array; the region is coded.
      const int xdim = shape.nx + 3, ydim = shape.ny + 2;
      std::vector<std::uint16_t> image(static_cast<std::size_t>(xdim) * ydim);
      for (auto& v : image)
        v = static_cast<std::uint16_t>(shape.spread == 1 ? 0 : random() % shape.spread);
      Code c;
      std::vector<unsigned char> out;
      ASSERT_EQ(fio_huffman_encode(0, predictor, -127, 127, xdim, ydim, 3, 2, shape.nx + 2,
                                   shape.ny + 1, image.data(), c.lengths, c.codes, out),
                0);
      // Filled with 1 so that the all-zero image passes only if the decoder really writes its
      // pixels.
      std::vector<std::uint16_t> back(static_cast<std::size_t>(shape.nx) * shape.ny, 1);
      int nx = 0, ny = 0;
      ASSERT_EQ(fio_huffman_decode(out.data(), out.size(), shape.nx, shape.ny, nx, ny, back.data()),
                0)
          << shape.nx << "x" << shape.ny << " p" << predictor;
      ASSERT_EQ(nx, shape.nx);
      ASSERT_EQ(ny, shape.ny);
      // The region starts at column 3, row 2, so decoded pixel (0, 0) is image[xdim + 2], while
      // back is packed with no border.
      for (int y = 0; y < ny; ++y)
        for (int x = 0; x < nx; ++x)
          ASSERT_EQ(back[y * nx + x], image[(y + 1) * xdim + x + 2])
              << shape.nx << "x" << shape.ny << " p" << predictor << " at " << x << "," << y;
    }
}

TEST(FioHuffman, ModeOneAndBadStreams) {
  // In other, the step from 0 to 5000 needs the escape, which the code built from flat lacks.
  std::vector<std::uint16_t> flat(16, 100), other = {0, 5000, 0, 0};
  Code c;
  std::vector<unsigned char> out;
  ASSERT_EQ(fio_huffman_encode(0, 1, -127, 127, 4, 4, 1, 1, 4, 4, flat.data(), c.lengths,
                               c.codes, out),
            0);
  // Mode 1 with the code kept: a residual without a code is refused.
  EXPECT_EQ(fio_huffman_encode(1, 1, -127, 127, 4, 1, 1, 1, 4, 1, other.data(), c.lengths,
                               c.codes, out),
            8);
  EXPECT_TRUE(out.empty());
  // The refused call emptied out, so the stream is made again with the kept code.
  ASSERT_EQ(fio_huffman_encode(1, 1, -127, 127, 4, 4, 1, 1, 4, 4, flat.data(), c.lengths,
                               c.codes, out),
            0);
  std::vector<std::uint16_t> back(16);
  int nx = -1, ny = -1;
  // Cut inside the bit stream; an image larger than the arrays; too many
  // symbols; a code that matches nothing.
  std::vector<unsigned char> cut(out.begin(), out.end() - 1);
  EXPECT_EQ(fio_huffman_decode(cut.data(), cut.size(), 4, 4, nx, ny, back.data()), 7);
  EXPECT_EQ(nx, 0);
  EXPECT_EQ(fio_huffman_decode(out.data(), out.size(), 3, 4, nx, ny, back.data()), 1);
  std::vector<unsigned char> wide = out;
  // Bytes 20 to 23 hold the sixth header word, the largest residual, lowest byte first.
  wide[20] = 0xFF;
  wide[21] = 0xFF;
  wide[22] = 0xFF;
  wide[23] = 0x7F;  // max 2^31 - 1: the symbol count overflows 32 bits
  EXPECT_EQ(fio_huffman_decode(wide.data(), wide.size(), 4, 4, nx, ny, back.data()), 3);
  std::vector<unsigned char> none = out;
  // Only symbol 5 keeps a length, and its code word is still 0, so it reads as 00. The stream
  // opens with a 1, which cannot begin it.
  for (int s = 0; s < 256; ++s) none[24 + s] = s == 5 ? 2 : 0;
  EXPECT_EQ(fio_huffman_decode(none.data(), none.size(), 4, 4, nx, ny, back.data()), 6);
  // 512 x 512 pixels of two bytes are 524288 bytes, four times 131072; the text is padded to eight
  // characters.
  EXPECT_EQ(fio_huffman_ratio(512, 512, 131072), "  4.0000");
}

TEST(FioHuffman, WriterAndReaderThroughTheirQuestions) {
  const auto dir = test_temp_path("huffman");
  std::filesystem::create_directories(dir);
  // This state is global, so it is reset to keep earlier calls from influencing the test.
  FIO_HUFFMAN_STATE = {};
  const std::string path = (dir / "t.huf").string();
  const int xmax = 6, ymax = 5;
  std::vector<float> data(xmax * ymax);
  // Every value ends in .5, which makes the rounding rule visible: data[7] is 6976.5 and must come
  // back as 6977, not 6976.
  for (int k = 0; k < xmax * ymax; ++k) data[k] = static_cast<float>(k * 997 % 70000) - 2.5f;
  {
    // The answers are consumed in the order of the questions. The inner block ends this capture
    // before the reader's begins.
    ConsoleCapture console(path + "\n3\n0\n");
    int ret = -1, status = ST_GOOD();
    FIO_OUT_HUFFMAN(false, "", xmax, ymax, 2, 2, 5, 4, data.data(), ret, status);
    ASSERT_EQ(ret, 0) << console.output();
    EXPECT_NE(console.output().find("WARNING: THIS IS ONLY FOR TEST PURPOSES"), std::string::npos);
    EXPECT_NE(console.output().find("INFO: Compression ratio = "), std::string::npos);
  }
  ConsoleCapture console(path + "\n");
  std::vector<float> x(xmax), y(ymax), back(xmax * ymax, -1.0f), var(xmax * ymax);
  std::string title, xl, yl, zl;
  bool variances = true;
  int xn = 0, yn = 0, status = ST_GOOD();
  FIO_IN_HUFFMAN(xmax, ymax, variances, xn, yn, x.data(), y.data(), back.data(), var.data(), title,
                 xl, yl, zl, status);
  ASSERT_EQ(xn, 4) << console.output();
  ASSERT_EQ(yn, 3);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 4; ++i) {
      const float v = data[(j + 1) * xmax + i + 1];
      const float expected = v < 0 ? 0.0f : v > 65535 ? 65535.0f : std::round(v);
      // The reader keeps the row stride of the full array, xmax, although only xn columns are
      // filled.
      EXPECT_EQ(back[j * xmax + i], expected) << i << "," << j;
    }
  std::filesystem::remove_all(dir);
}

}  // namespace
