// Whether a text drawn shows a text the program meant to draw: the same
// text, or, for a question too wide for its window, the text drawn with
// its middle left out for "..." (its start and its end kept).
#pragma once

#include <string>

// Whether DRAWN is TEXT, or TEXT drawn with its middle left out: DRAWN's
// start running into TEXT's start (from TEXT's first 8 letters) and its
// end TEXT's end, shorter than TEXT.
inline bool text_shows(const std::string& drawn, const std::string& text) {
  if (drawn == text) return true;
  // The "..." may stand beside dots of the text itself: try each place.
  for (std::size_t dots = drawn.find("..."); dots != std::string::npos;
       dots = drawn.find("...", dots + 1)) {
    const std::string head = drawn.substr(0, dots), tail = drawn.substr(dots + 3);
    const std::size_t at = head.find(text.substr(0, 8));
    if (!tail.empty() && text.ends_with(tail) && at != std::string::npos &&
        text.starts_with(head.substr(at)) && head.size() - at + tail.size() < text.size())
      return true;
  }
  return false;
}
