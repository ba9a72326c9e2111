// The keyword headers of the TAVRO and ADSC readers: "{", entries
// "keyword = value;" (or ending in "!"), "}", read through whole blocks of
// the open input stream.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class FioKeywordHeader {
 public:
  // How a header scan ended.
  enum class End { kClosed, kStopped, kNoStart, kNoKeyword, kNoValue };

  // BLOCK bytes are read at a time; a block that cannot be read whole ends
  // the scan.
  FioKeywordHeader(int stream_id, int block) : stream_(stream_id), block_(block) {}

  // Moves the scan to the 0-based byte OFFSET.
  void seek(std::int64_t offset) {
    position_ = offset;
    filled_ = 0;
  }

  // Finds the next "{" and parses its entries up to "}", calling ENTRY with
  // the upper-cased keyword (trailing blanks dropped, at most 64
  // characters) and the value (at most 132 characters) of each; ENTRY
  // returns false to stop the scan (kStopped).  After kClosed, closing()
  // is the 0-based offset of the "}".  The lines ENTRY writes (a value that
  // does not convert) are held, not written: a file refused is named in its
  // one line alone.
  End scan(const std::function<bool(const std::string&, const std::string&)>& entry);

  // Writes the lines held by the scans so far, once the image they belong
  // to has been read, and forgets them.
  void say_held(int& status);

  std::int64_t closing() const { return closing_; }

 private:
  // The byte at the scan position, reading a new block when needed; false
  // when the block cannot be read whole.
  bool next(char& c);

  int stream_;
  int block_;
  std::vector<char> buffer_;
  std::int64_t start_ = 0;  // file offset of buffer_[0]
  std::int64_t filled_ = 0;
  std::int64_t position_ = 0;
  std::int64_t closing_ = -1;
  std::vector<std::string> held_;
};

// "WARNING: Problem of converting key value" with the keyword and value.
void fio_keyword_conversion_warning(const std::string& keyword, const std::string& value,
                                    int& status);

// The value as an integer; false (with the conversion warning) otherwise.
bool fio_keyword_integer(const std::string& keyword, const std::string& value, int& number,
                         int& status);

// Why a scan in blocks of BLOCK bytes ended without a closed header
// (kNoStart, kNoKeyword, kNoValue), for the line that names the file.
std::string fio_keyword_read_failure(FioKeywordHeader::End end, int block);
