// The numbered internal memories: up to 10 saved copies of the region of
// interest of the current data (and of its variances), each compacted to
// the size of that region, with the ROI limits and the title it had.
//
// INTERNAL MEMORY (KYT_INTERNALMEMORY) saves the current ROI into a memory
// or recovers one into the current data at its old place; BLOCK COPY
// (KYT_BLOCKCOPY) copies a rectangular block between the current data and
// a stored memory.  The blocks are reserved on demand and live until the
// program ends.  Each memory records whether it holds a variance block:
// recovering or block-copying a memory without one into existing variance
// arrays writes zeros there.  A memory whose blocks were released for a
// replacement that could not be reserved stays empty (not recoverable)
// until it is saved again.
//
//   KYT_DEF_INTERNALMEMORY(status);   // once, at start-up
//   KYT_INTERNALMEMORY(xmax, ymax, variances, title, defined, xnum, ynum,
//                      xs, ys, xe, ye, xaxis, yaxis, data, vars, status);
#pragma once

#include <array>
#include <string>

inline constexpr int kMaxInternalMemories = 10;
// Length of a stored title.
inline constexpr std::size_t kInternalTitleLength = 132;

struct KytInternalDb {
  int count = 0;  // memories 1..count have been saved
  std::array<float*, kMaxInternalMemories> data{};
  std::array<float*, kMaxInternalMemories> variances{};
  std::array<int, kMaxInternalMemories> xend{};
  std::array<int, kMaxInternalMemories> xstart{};
  std::array<int, kMaxInternalMemories> yend{};
  std::array<int, kMaxInternalMemories> ystart{};
  // Memory k holds a variance block (variances[k] is valid).
  std::array<bool, kMaxInternalMemories> has_variances{};
  // Memory k holds data (false after a failed replacement).
  std::array<bool, kMaxInternalMemories> filled{};
};
extern KytInternalDb KYT_INTERNALDB;

// The title of each memory (blank-padded to kInternalTitleLength).
struct KytInternalCdb {
  std::array<std::string, kMaxInternalMemories> title{};
};
extern KytInternalCdb KYT_INTERNALCDB;

// No internal memory is stored (blocks are not released: it runs only at
// start-up).
void KYT_DEF_INTERNALMEMORY(int& status);

// The INTERNAL MEMORY command: lists the memories, asks whether to save the
// current ROI ("YES", proposed while none is stored) or to recover one.
// Saving asks the memory number (a new one by default) and needs defined
// data; recovering puts the stored block back at its ROI, which becomes
// the ROI, with its title, marks the data defined and extends the defined
// size (and the axes, by their last step or as pixel centres) when the ROI
// lies beyond it.  A stored ROI beyond the array dimensions is refused by
// the region copy (its status) with the ROI unchanged.  Status 110001 /
// 110002 for a dimension below 1; a failed reservation the status of
// IO_MALLOC.
void KYT_INTERNALMEMORY(int xmaxdat, int ymaxdat, bool variances_exist, std::string& title,
                        bool& data_defined, int& xnumdat, int& ynumdat, int& xstrelm,
                        int& ystrelm, int& xendelm, int& yendelm, float* xaxis, float* yaxis,
                        float* data, float* variances, int& status);

// The BLOCK COPY command: a block of the current data (defined size XNUMDAT
// x YNUMDAT) copied into a memory, or of a memory into the current data, at
// a chosen start.  A block that would extend beyond its target is refused
// with a warning and nothing copied.  The direction, memory number and
// output start are remembered for the run.
void KYT_BLOCKCOPY(bool variances_exist, int xmaxdat, int ymaxdat, int xnumdat,
                  int ynumdat, float* data, float* variances, int& status);
