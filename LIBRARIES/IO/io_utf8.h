// Where text read as UTF-8 (file and folder names, the lines of the
// window) may be cut: between letters, never inside a letter of several
// bytes.  A byte that belongs to no whole letter (Latin-1 text, a name
// already cut) counts as a letter of its own.
#pragma once

#include <cstddef>
#include <string_view>

// AT (a byte of TEXT, or its end) moved back to the first byte of the
// UTF-8 letter it lies inside; AT itself where it begins a letter or lies
// in none.  A letter is at most four bytes, so at most three are looked
// back over.
inline std::size_t io_letter_start(std::string_view text, std::size_t at) {
  const auto byte = [text](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const auto continues = [&byte](std::size_t k) { return (byte(k) & 0xC0u) == 0x80u; };
  if (at == 0 || at >= text.size() || !continues(at)) return at;
  std::size_t first = at;
  while (first > 0 && at - first < 3 && continues(first)) --first;
  const unsigned char lead = byte(first);
  const std::size_t length = lead >= 0xF0u ? 4 : lead >= 0xE0u ? 3 : lead >= 0xC0u ? 2 : 1;
  return first + length > at ? first : at;
}

// AT moved on to the first byte after the UTF-8 letter it lies inside; AT
// itself where it begins a letter or lies in none.
inline std::size_t io_letter_after(std::string_view text, std::size_t at) {
  const std::size_t first = io_letter_start(text, at);
  if (first == at) return at;
  const unsigned char lead = static_cast<unsigned char>(text[first]);
  const std::size_t length = lead >= 0xF0u ? 4 : lead >= 0xE0u ? 3 : 2;
  std::size_t end = at;
  while (end < text.size() && end < first + length &&
         (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u)
    ++end;
  return end;
}
