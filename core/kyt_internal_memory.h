// The numbered internal memories: up to 10 saved copies of a region of the
// current data.  Only the start-up step that empties the store is built so
// far.
#pragma once

#include <array>
#include <string>

inline constexpr int kMaxInternalMemories = 10;

struct KytInternalDb {
  int count = 0;  // memories 1..count are defined
  std::array<float*, kMaxInternalMemories> data{};
  std::array<float*, kMaxInternalMemories> variances{};
  std::array<int, kMaxInternalMemories> xend{};
  std::array<int, kMaxInternalMemories> xstart{};
  std::array<int, kMaxInternalMemories> yend{};
  std::array<int, kMaxInternalMemories> ystart{};
};
extern KytInternalDb KYT_INTERNALDB;

// No internal memory is stored (blocks are not released: it runs only at
// start-up).
void KYT_DEF_INTERNALMEMORY(int& status);
