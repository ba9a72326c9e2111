// The keyword-header scan shared by the TAVRO and ADSC readers.
#include "internal/fio_keyword_header.h"

#include <string>

#include "fio_byteorder.h"
#include "fio_streams.h"
#include "io.h"

namespace {

// Scans a braced header of "keyword = value;" entries from a stream and hands each pair to the
// caller's callback. The scan pulls single characters through a one-block buffer, and its End
// result tells a closed header, a stop by the callback and the place where the data ran out apart.
// Helpers turn a value into an integer with a warning, and an End into text for the user.
constexpr std::size_t kKeywordLength = 64;
constexpr std::size_t kValueLength = 132;

// Characters are compared as signed bytes: 0x80..0xFF count as below 0x22.
bool starts_token(char c) { return static_cast<signed char>(c) >= 0x22; }

}  // namespace

bool FioKeywordHeader::next(char& c) {
  // Reads a block only when position_ lies outside the buffered range start_ .. start_ + filled_ -
  // 1, so moving position_ needs no other reset.
  if (filled_ == 0 || position_ < start_ || position_ >= start_ + filled_) {
    buffer_.resize(static_cast<std::size_t>(block_));
    int ret = 0, done = 0;
    FIO_FILEPREADC(stream_, position_, block_, block_, kFioSwapNone, ret, done, buffer_.data());
    // A short last block counts as the end: with blocks of 512 read from 0, bytes 512 to 699 of a
    // 700-byte file are never seen.
    if (ret != 0 || done != block_) {
      filled_ = 0;
      return false;
    }
    start_ = position_;
    filled_ = block_;
  }
  c = buffer_[static_cast<std::size_t>(position_ - start_)];
  ++position_;
  return true;
}

FioKeywordHeader::End FioKeywordHeader::scan(
    const std::function<bool(const std::string&, const std::string&)>& entry) {
  IoHeldLines hold(held_);
  char c = 0;
  do {
    if (!next(c)) return End::kNoStart;
  } while (c != '{');

  auto keyword_of = [](std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return IO_UPPER(text);
  };
  for (;;) {
    // The keyword: from the first character above "!" up to "=".
    do {
      if (!next(c)) return End::kNoKeyword;
    } while (!starts_token(c));
    std::string keyword;
    for (;;) {
      // "}" closes the header only here; inside a value it is an ordinary character.
      if (c == '}') {
        // next() has already stepped past the brace, so its own offset is one less.
        closing_ = position_ - 1;
        if (!keyword.empty() && !entry(keyword_of(keyword), "")) return End::kStopped;
        return End::kClosed;
      }
      if (c == '=') break;
      // Characters past the limit are dropped but still consumed, which keeps the scan in step
      // with the file.
      if (keyword.size() < kKeywordLength) keyword.push_back(c);
      if (!next(c)) return End::kNoKeyword;
    }
    // The value: from the first character above "!" up to ";" or "!".
    do {
      if (!next(c)) return End::kNoValue;
    } while (!starts_token(c));
    std::string value;
    // For "A = ;" the skip above stops on ";" itself, so the entry gets an empty value.
    while (c != ';' && c != '!') {
      if (value.size() < kValueLength) value.push_back(c);
      if (!next(c)) return End::kNoValue;
    }
    if (!entry(keyword_of(keyword), value)) return End::kStopped;
  }
}

void FioKeywordHeader::say_held(int& status) {
  for (const std::string& line : held_) IO_WRITE(line, status);
  // Cleared so that a second call does not repeat the lines.
  held_.clear();
}

void fio_keyword_conversion_warning(const std::string& keyword, const std::string& value,
                                    int& status) {
  IO_WRITE("WARNING: Problem of converting key value", status);
  IO_WRITE("         Keyword = " + keyword.substr(0, 50), status);
  IO_WRITE("         Value   = " + value.substr(0, 50), status);
}

bool fio_keyword_integer(const std::string& keyword, const std::string& value, int& number,
                         int& status) {
  bool converted = false;
  // Converted into a local, so a failure leaves the caller's number as it was.
  int v = 0;
  IO_TOKTI(io_trim(value), converted, v, status);
  if (!converted) {
    fio_keyword_conversion_warning(keyword, value, status);
    return false;
  }
  number = v;
  return true;
}

std::string fio_keyword_read_failure(FioKeywordHeader::End end, int block) {
  const std::string blocks = " (it is read in whole blocks of " + std::to_string(block) + " bytes)";
  switch (end) {
    case FioKeywordHeader::End::kNoStart:
      return "no start of a header (\"{\") is found in it" + blocks;
    case FioKeywordHeader::End::kNoKeyword:
      return "it ends inside a keyword of its header" + blocks;
    case FioKeywordHeader::End::kNoValue:
      return "it ends inside a value of its header" + blocks;
    // kClosed and kStopped are not read failures and give an empty text.
    default:
      return "";
  }
}
