// Boxes drawn over the window's picture that can be erased again (the
// click read-out, the spy-glass's position line, the lines that say what
// became of a result): the picture under the box is kept with it and put
// back while the window still shows the box as it was drawn.
//
//   OvSavedWindow before, after;
//   ov_save_window(before);
//   ... draw the box ...
//   ov_save_window(after);
//   OvKeptBox box;
//   ov_keep_box(before, after, box);
//   ...
//   ov_erase_box(box);
#pragma once

#include <cstdint>
#include <vector>

#include "ov_device.h"

// A box drawn over the window's picture, kept with the picture under it so
// that it can be erased again: pixels LEFT, TOP inclusive to RIGHT, BOTTOM
// exclusive of a window WINDOW_WIDTH by WINDOW_HEIGHT, what was under them
// and what the box drew there.
struct OvKeptBox {
  bool kept = false;
  int window_width = 0, window_height = 0;
  int left = 0, top = 0, right = 0, bottom = 0;
  std::vector<std::uint32_t> under, drawn;
};
// The pixels of BOX's rectangle in the window copy W (empty when W has
// another size).
std::vector<std::uint32_t> ov_box_pixels(const OvSavedWindow& w, const OvKeptBox& box);
// Keeps in BOX the box the window shows in AFTER that it did not show in
// BEFORE: the rectangle of the pixels that differ.  Nothing is kept when
// nothing differs or the copies are of other sizes.
void ov_keep_box(const OvSavedWindow& before, const OvSavedWindow& after, OvKeptBox& box);
// Erases BOX: puts the picture under it back into NOW (the window as it is)
// and shows it, when the window still shows the box as it was drawn (a
// picture drawn since has already replaced it: nothing is put back).  The
// box is no longer kept afterwards.  Without NOW the window is read here.
void ov_erase_box(OvKeptBox& box, OvSavedWindow& now);
void ov_erase_box(OvKeptBox& box);
