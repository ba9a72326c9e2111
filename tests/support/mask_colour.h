// The window colour of masked elements, and how many window pixels show
// it, for tests that check where a mask is drawn.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "gs.h"
#include "ov_device_memory.h"

// The packed colour (0xRRGGBB) the window draws masked elements in.
inline std::uint32_t window_mask_rgb() {
  int status = ST_GOOD(), mask_colour = 0;
  GS_INQ_MASKCOLOUR(mask_colour, status);
  const auto& rgb = GS_DB_COLOURS.RGB[static_cast<std::size_t>(mask_colour - 1)];
  return (std::uint32_t(std::lround(rgb[0] * 255.0f)) << 16) |
         (std::uint32_t(std::lround(rgb[1] * 255.0f)) << 8) |
         std::uint32_t(std::lround(rgb[2] * 255.0f));
}

// The window pixels of SCREEN in the mask's colour.
inline long mask_pixels(const OvMemoryDevice& screen) {
  const std::uint32_t red = window_mask_rgb();
  const auto pixels = screen.pixels();
  return static_cast<long>(std::count(pixels.begin(), pixels.end(), red));
}
