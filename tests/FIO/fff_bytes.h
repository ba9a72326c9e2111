// Test support: Flexible File Format files laid out byte by byte, without
// the program's writers: header records ("\" name ":" count type data,
// blank-filled, line feed in column 512) and data records.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class FffBytes {
 public:
  static constexpr std::size_t kRecord = 512;

  // Eight lower-case hexadecimal digits of the bit pattern V.
  static std::string hex(std::uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", v);
    return text;
  }
  static std::uint32_t bits(float v) {
    std::uint32_t b;
    std::memcpy(&b, &v, 4);
    return b;
  }

  // A header record holding TEXT from column 1 on.
  void header(const std::string& text) {
    std::string record(kRecord, ' ');
    record.replace(0, std::min(text.size(), kRecord - 1), text.substr(0, kRecord - 1));
    record[kRecord - 1] = '\n';
    bytes_ += record;
  }
  void text_item(const std::string& name, const std::string& value) {
    header("\\" + name + ":" + hex(0) + "s" + hex(static_cast<std::uint32_t>(value.size())) + value);
  }
  void real_item(const std::string& name, float value) {
    header("\\" + name + ":" + hex(0) + "r" + hex(bits(value)));
  }
  void integer_item(const std::string& name, std::uint32_t hex_value) {
    header("\\" + name + ":" + hex(0) + "i" + hex(hex_value));
  }
  // A real array item: NX by NY values (X fastest), 128 to a record,
  // BIG_ENDIAN order; RECORDS overrides the record count in the header.
  void real_array(const std::string& name, int nx, int ny, const std::vector<float>& values,
                  bool big_endian = false, long records = -1) {
    const std::size_t n = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
    const long count = records >= 0 ? records : static_cast<long>((n + 127) / 128);
    header("\\" + name + ":" + hex(static_cast<std::uint32_t>(count)) + "ar" + hex(32) + hex(2) +
           hex(static_cast<std::uint32_t>(nx)) + hex(static_cast<std::uint32_t>(ny)));
    std::string data;
    for (std::size_t i = 0; i < n; ++i) {
      std::uint32_t b = bits(values[i]);
      unsigned char c[4];
      for (int k = 0; k < 4; ++k) c[k] = static_cast<unsigned char>(b >> (big_endian ? 24 - 8 * k : 8 * k));
      data.append(reinterpret_cast<char*>(c), 4);
    }
    data.resize((data.size() + kRecord - 1) / kRecord * kRecord, '\0');
    bytes_ += data;
  }
  // A record that is no item header.
  void junk_record(char fill = 'x') { bytes_ += std::string(kRecord, fill); }
  void raw(const std::string& bytes) { bytes_ += bytes; }

  std::string& bytes() { return bytes_; }
  void save(const std::filesystem::path& path) const {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
  }

 private:
  std::string bytes_;
};
