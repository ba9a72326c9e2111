// The internal memories: INTERNAL MEMORY and BLOCK COPY.

#include "kyt_internal_memory.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "io.h"
#include "io_script_ends.h"
#include "ma.h"

// Keeps up to ten numbered copies of rectangular data regions in tables indexed by number minus
// one, and moves pixels between them and the program arrays. The INTERNAL MEMORY command lists the
// memories, then either saves the current region into one or puts one back at its old place; BLOCK
// COPY moves a smaller rectangle either way between existing memories and the current data. Both
// rely on the shared count, which bounds the numbers offered, and on the filled flags, which tell
// whether a counted memory still has its block. The start-up routine has to run before the first
// save, because it sets the count to zero without releasing blocks.
KytInternalDb KYT_INTERNALDB;
KytInternalCdb KYT_INTERNALCDB;

namespace {

// The command said it will not run: it leaves a macro being recorded, and
// a played macro ends at it.
void refused() {
  // The status of this call is dropped, so a refusal leaves the caller's status as it was.
  int local = kStatusGood;
  io_command_refused(local);
}

const std::vector<std::string> kIntegerError = {"Enter integer within given range"};
const std::vector<std::string> kYesNoError = {"Enter \"YES\" or \"NO\""};

// The remembered answers of BLOCK COPY.
struct BlockCopyAnswers {
  bool to_memory = true;
  int number = 1;
  // Output start in the target, counted from 1. The target may have another size at the next call,
  // so both starts are brought back into its range before they are proposed again.
  int xout = 1;
  int yout = 1;
};
BlockCopyAnswers g_block_copy;

// Right-justifies in two places so that the list lines up: 3 gives " 3" and 10 gives "10".
std::string two_columns(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%2d", value);
  return text;
}

// The header line with the count, then one line per memory.
void list_memories(std::string_view header, std::string_view trailer, int& status) {
  const KytInternalDb& db = KYT_INTERNALDB;
  IO_WRITE(std::string(header) + two_columns(db.count) + std::string(trailer), status);
  // The loop goes by the count and not by the filled flags, so a memory emptied by a failed
  // replacement is still listed, under its old title.
  for (int k = 1; k <= db.count; ++k)
    IO_WRITE("     " + two_columns(k) + ": " +
                 KYT_INTERNALCDB.title[static_cast<std::size_t>(k - 1)].substr(0, 70),
             status);
}

// K counts from 1 and both limits are inclusive: a region saved from column 11 to column 20 is 10
// wide.
int block_width(int k) {
  const KytInternalDb& db = KYT_INTERNALDB;
  return db.xend[static_cast<std::size_t>(k - 1)] - db.xstart[static_cast<std::size_t>(k - 1)] + 1;
}
int block_height(int k) {
  const KytInternalDb& db = KYT_INTERNALDB;
  return db.yend[static_cast<std::size_t>(k - 1)] - db.ystart[static_cast<std::size_t>(k - 1)] + 1;
}

// Releases the blocks of memory K and marks it empty.
void release_memory(int k, int& status) {
  // The count, the limits and the title stay as they are; the cleared filled flag is what marks
  // the memory as empty.
  KytInternalDb& db = KYT_INTERNALDB;
  const auto i = static_cast<std::size_t>(k - 1);
  void* block = db.data[i];
  if (block != nullptr) IO_FREE(block, status);
  // The freed pointer was only a local copy, so the table entry is cleared as well; a second
  // release of the same memory then finds null and frees nothing.
  db.data[i] = nullptr;
  block = db.variances[i];
  if (db.has_variances[i] && block != nullptr) IO_FREE(block, status);
  db.variances[i] = nullptr;
  db.has_variances[i] = false;
  db.filled[i] = false;
}

void warn_empty(int k, int& status) {
  IO_WRITE("WARNING: Internal memory " + std::to_string(k) +
               " is empty (its replacement could not be stored); save into it again",
           status);
}

// Continues AXIS from element NUMDAT + 1 to END by its last step, or sets
// pixel centres 1..END when fewer than two values are defined.
void extend_axis(int numdat, int end, float* axis) {
  if (numdat >= 2) {
    // Each new value builds on the one before it. With 3 values 0.5, 1.5, 2.5 and END 5 the step
    // is 1, and elements 4 and 5 become 3.5 and 4.5.
    const float step = axis[numdat - 1] - axis[numdat - 2];
    for (int i = numdat + 1; i <= end; ++i) axis[i - 1] = axis[i - 2] + step;
  } else {
    // One value gives no step, so the whole axis is rewritten from element 1, a single defined
    // value included: 0.5, 1.5, 2.5 and so on.
    for (int i = 1; i <= end; ++i) axis[i - 1] = static_cast<float>(i) - 0.5f;
  }
}

void save_roi(int xmaxdat, int ymaxdat, bool variances_exist, const std::string& title,
              bool data_defined, int xstrelm, int ystrelm, int xendelm, int yendelm,
              const float* data, const float* variances, int& status) {
  KytInternalDb& db = KYT_INTERNALDB;
  if (!data_defined) {
    IO_WRITE("WARNING: No data exists in the program array at present", status);
    refused();
    return;
  }
  // Only the next unused number is offered beyond the existing ones, so the numbers stay without
  // gaps. With 3 memories the range is 1 to 4 and 4 is proposed; with 10 it is 1 to 10, and the
  // proposed 10 replaces the last one.
  const int newest = std::min(db.count + 1, kMaxInternalMemories);
  int number = newest;
  IO_INPI(true, 1, newest, true, "INTERNAL STORE NUMBER", 3,
          {"Enter number of internal memory  to  use  to  store  active data region.",
           "By default a new memory will be used,  unless they are  all  being used,",
           "however each time a new memory is used more virtual memory is necessary."},
          1, kIntegerError, number, status);
  if (status != kStatusGood) return;
  const auto i = static_cast<std::size_t>(number - 1);
  // The old blocks go before the new ones are reserved, so both need not exist at once. The price
  // is that a failure further down leaves this memory empty, its former content lost.
  if (number <= db.count) release_memory(number, status);

  // The limits are inclusive and must be in order, since a negative difference would turn into a
  // huge unsigned size. Columns 11 to 20 and rows 1 to 5 give 10 by 5 values, 200 bytes at 4 bytes
  // each.
  const std::size_t nx = static_cast<std::size_t>(xendelm - xstrelm + 1);
  const std::size_t ny = static_cast<std::size_t>(yendelm - ystrelm + 1);
  void* block = nullptr;
  IO_MALLOC(4 * nx * ny, block, status);
  if (status != kStatusGood) return;
  void* variance_block = nullptr;
  const bool with_variances = variances_exist && variances != nullptr;
  if (with_variances) {
    IO_MALLOC(4 * nx * ny, variance_block, status);
    if (status != kStatusGood) {
      // The release gets a status of its own, so that the caller still sees why the reservation
      // failed.
      int local = kStatusGood;
      IO_FREE(block, local);
      return;
    }
  }
  const int bx = static_cast<int>(nx), by = static_cast<int>(ny);
  // The region is packed into a block of exactly its own size: pixel (xstrelm, ystrelm) of the
  // array becomes pixel (1, 1) of the block.
  MA_RMOVE(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, bx, by, 1, 1,
           static_cast<float*>(block), status);
  if (with_variances)
    MA_RMOVE(xmaxdat, ymaxdat, variances, xstrelm, ystrelm, xendelm, yendelm, bx, by, 1, 1,
             static_cast<float*>(variance_block), status);
  if (status != kStatusGood) {
    int local = kStatusGood;
    IO_FREE(block, local);
    if (variance_block != nullptr) IO_FREE(variance_block, local);
    return;
  }
  // The table is filled in only after every reservation and copy has succeeded, so an earlier
  // return never leaves an entry pointing at a freed or half-written block.
  db.data[i] = static_cast<float*>(block);
  db.variances[i] = static_cast<float*>(variance_block);
  db.has_variances[i] = with_variances;
  db.filled[i] = true;
  db.xend[i] = xendelm;
  db.xstart[i] = xstrelm;
  db.yend[i] = yendelm;
  db.ystart[i] = ystrelm;
  std::string stored = title.substr(0, kInternalTitleLength);
  // Cutting and then padding gives exactly 132 characters; "ABC" is followed by 129 blanks.
  stored.resize(kInternalTitleLength, ' ');
  KYT_INTERNALCDB.title[i] = stored;
  // Replacing memory 2 of 3 leaves the count at 3, while saving into number 4 raises it to 4.
  db.count = std::max(db.count, number);
}

void recover_roi(int xmaxdat, int ymaxdat, bool variances_exist, std::string& title,
                 bool& data_defined, int& xnumdat, int& ynumdat, int& xstrelm, int& ystrelm,
                 int& xendelm, int& yendelm, float* xaxis, float* yaxis, float* data,
                 float* variances, int& status) {
  const KytInternalDb& db = KYT_INTERNALDB;
  if (db.count == 0) {
    IO_WRITE("WARNING: No regions of interest are presently stored internally", status);
    refused();
    return;
  }
  int number = db.count;
  IO_INPI(true, 1, db.count, true, "INTERNAL STORE NUMBER", 2,
          {"Enter number of internal memory to recover a previously stored active",
           "data region."},
          1, kIntegerError, number, status);
  if (status != kStatusGood) return;
  const auto i = static_cast<std::size_t>(number - 1);
  // A number within the count does not prove that there is a block: after a failed replacement the
  // data pointer is null, so this test must come before the copy.
  if (!db.filled[i]) return warn_empty(number, status);
  const int xs = db.xstart[i], ys = db.ystart[i], xe = db.xend[i], ye = db.yend[i];
  const int bx = block_width(number), by = block_height(number);
  // The region copy refuses a block that no longer fits the arrays; the ROI
  // is changed only after it succeeded.
  MA_RMOVE(bx, by, db.data[i], 1, 1, bx, by, xmaxdat, ymaxdat, xs, ys, data, status);
  if (status != kStatusGood) return;
  xstrelm = xs;
  ystrelm = ys;
  xendelm = xe;
  yendelm = ye;
  // Where variance arrays exist they must match the recovered data. A memory without variances
  // therefore sets its region to zero, or the values of the previous data would remain there.
  if (variances_exist && variances != nullptr) {
    if (db.has_variances[i])
      MA_RMOVE(bx, by, db.variances[i], 1, 1, bx, by, xmaxdat, ymaxdat, xs, ys, variances, status);
    else
      MA_RVALUE(xmaxdat, ymaxdat, xs, ys, xe, ye, 0.0f, variances, status);
  }
  // At most the first 80 of the 132 stored characters come back, without the padding.
  title = io_trim(KYT_INTERNALCDB.title[i].substr(0, 80));
  data_defined = true;
  if (xendelm > xnumdat) {
    // The axis is extended before the defined size is raised, because the old size tells where the
    // known values end. With 100 defined and a region ending at 150, elements 101 to 150 are
    // filled in.
    extend_axis(xnumdat, xendelm, xaxis);
    xnumdat = xendelm;
  }
  if (yendelm > ynumdat) {
    extend_axis(ynumdat, yendelm, yaxis);
    ynumdat = yendelm;
  }
}

}  // namespace

void KYT_DEF_INTERNALMEMORY(int& status) {
  if (st_bad_entry(status, "Subroutine KYT_DEF_INTERNALMEMORY V0.1 ")) return;
  // With the count at zero the next save takes number 1 as new and does not release what the entry
  // held, so a call after a save would lose track of its blocks.
  KYT_INTERNALDB.count = 0;
}

void KYT_INTERNALMEMORY(int xmaxdat, int ymaxdat, bool variances_exist, std::string& title,
                        bool& data_defined, int& xnumdat, int& ynumdat, int& xstrelm,
                        int& ystrelm, int& xendelm, int& yendelm, float* xaxis, float* yaxis,
                        float* data, float* variances, int& status) {
  constexpr const char* kPos = "Subroutine KYT_INTERNALMEMORY V0.2 ";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kKytBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kKytBase + 2, kPos);
  list_memories("INFO: There are currently ", " active data regions stored internally", status);
  // Only the proposal depends on the count; a NO with nothing stored is still accepted and ends in
  // the warning of recover_roi.
  bool save = KYT_INTERNALDB.count == 0;
  IO_INPL(true, 0, 1, true,
          "SAVE CURRENT DATA ROI (\"NO\": TO RECOVER FROM INTERNAL MEMORY)", 7,
          {"You are given the choice of saving the current data region of interest (ROI)",
           "or recovering a previously saved region (if one exists). Enter \"YES\" to",
           "save the current data ROI within internal program memory, or \"NO\" to recover",
           "a previously saved ROI.  Note:  Each time  a ROI is saved the program",
           "needs to allocate more dynamic memory,  so  this command should be used",
           "with care,  and  may  fail if  the computer system cannot allocate more",
           "memory."},
          1, kYesNoError, save, status);
  if (status != kStatusGood) return;
  if (save)
    save_roi(xmaxdat, ymaxdat, variances_exist, title, data_defined, xstrelm, ystrelm, xendelm,
             yendelm, data, variances, status);
  else
    recover_roi(xmaxdat, ymaxdat, variances_exist, title, data_defined, xnumdat, ynumdat, xstrelm,
                ystrelm, xendelm, yendelm, xaxis, yaxis, data, variances, status);
}

void KYT_BLOCKCOPY(bool variances_exist, int xmaxdat, int ymaxdat, int xnumdat, int ynumdat,
                   float* data, float* variances, int& status) {
  constexpr const char* kPos = "Subroutine KYT_BLOCKCOPY V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kKytBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kKytBase + 2, kPos);
  KytInternalDb& db = KYT_INTERNALDB;
  if (db.count == 0) {
    IO_WRITE("WARNING: No internal memories are currently defined", status);
    IO_WRITE("         You can defined internal memories with the \"INTERNAL MEMORY\" command",
             status);
    refused();
    return;
  }
  list_memories("INFO: There are currently ", " memories defined", status);
  BlockCopyAnswers& r = g_block_copy;
  IO_INPL(true, 0, 1, true,
          "COPY FROM CURRENT DATA TO INTERNAL MEMORY (\"NO\": TO COPY FROM INTERNAL MEMORY)", 5,
          {"You are given the choice of copying to or from internal memories.",
           "Enter \"YES\" to copy a block of data from the current data array",
           "to or of the defined internal memories.",
           "Enter \"NO\" to copy a block of data from of of the internal memories",
           "to the current data array."},
          1, kYesNoError, r.to_memory, status);
  // The remembered number is brought into the present range before it is proposed.
  r.number = std::clamp(r.number, 1, db.count);
  IO_INPI(true, 1, db.count, true, "INTERNAL STORE NUMBER", 1,
          {"Enter number of internal memory to use"}, 1, kIntegerError, r.number, status);
  if (status != kStatusGood) return;
  const int k = r.number;
  const auto i = static_cast<std::size_t>(k - 1);
  if (!db.filled[i]) return warn_empty(k, status);
  const int nxm = block_width(k), nym = block_height(k);
  // Never beyond the arrays, whatever the defined size says.
  xnumdat = std::min(xnumdat, xmaxdat);
  ynumdat = std::min(ynumdat, ymaxdat);
  // Limits in a memory count from the corner of its block, not from its old place in the data: for
  // a region saved from column 11, block column 1 is that column. With data of 100 by 80 and a
  // memory of 20 by 10, copying to the memory offers source limits up to 100 and 80 and output
  // starts up to 20 and 10.
  const int source_x = r.to_memory ? xnumdat : nxm;
  const int source_y = r.to_memory ? ynumdat : nym;
  const int target_x = r.to_memory ? nxm : xnumdat;
  const int target_y = r.to_memory ? nym : ynumdat;

  int xlow = 1, ylow = 1;
  IO_INPI(true, 1, source_x, true, "BLOCK X-LOWER LIMIT", 1,
          {"Enter integer to define lower X-limit of block to copy"}, 1, kIntegerError, xlow,
          status);
  IO_INPI(true, 1, source_y, true, "BLOCK Y-LOWER LIMIT", 1,
          {"Enter integer to define lower Y-limit of active data region"}, 1, kIntegerError, ylow,
          status);
  // The whole rest of the source is proposed, and the lower limits bound the answers from below,
  // so the block has at least one pixel each way.
  int xhigh = source_x, yhigh = source_y;
  IO_INPI(true, xlow, source_x, true, "BLOCK X-UPPER LIMIT", 1,
          {"Enter integer to define upper X-limit of block to copy"}, 1, kIntegerError, xhigh,
          status);
  IO_INPI(true, ylow, source_y, true, "BLOCK Y-UPPER LIMIT", 1,
          {"Enter integer to define upper Y-limit of block to copy"}, 1, kIntegerError, yhigh,
          status);
  // The inner maximum keeps the upper bound at 1 or more when the target size is zero, as
  // std::clamp requires its bounds to be in order.
  r.xout = std::clamp(r.xout, 1, std::max(target_x, 1));
  r.yout = std::clamp(r.yout, 1, std::max(target_y, 1));
  IO_INPI(true, 1, target_x, true, "OUTPUT X-START", 1,
          {"Enter integer to define X-pixel for start of block output"}, 1, kIntegerError, r.xout,
          status);
  IO_INPI(true, 1, target_y, true, "OUTPUT Y-START", 1,
          {"Enter integer to define Y-pixel for start of block output"}, 1, kIntegerError, r.yout,
          status);
  if (status != kStatusGood) return;

  // The last pixel written is the start plus the difference of the limits. Columns 3 to 8 put at
  // 15 end at 20 and just fit a target 20 wide; put at 16 they would end at 21 and are refused.
  if (r.xout + xhigh - xlow > target_x || r.yout + yhigh - ylow > target_y) {
    IO_WRITE(r.to_memory ? "WARNING: The block extends beyond the end of the memory"
                         : "WARNING: The block extends beyond the end of the current data array",
             status);
    return;
  }
  const bool current_variances = variances_exist && variances != nullptr;
  if (r.to_memory) {
    MA_RMOVE(xmaxdat, ymaxdat, data, xlow, ylow, xhigh, yhigh, nxm, nym, r.xout, r.yout,
             db.data[i], status);
    // A memory saved without variances has nowhere to keep them.
    if (current_variances && db.has_variances[i])
      MA_RMOVE(xmaxdat, ymaxdat, variances, xlow, ylow, xhigh, yhigh, nxm, nym, r.xout, r.yout,
               db.variances[i], status);
  } else {
    // The target is limited to the defined size, so this copy overwrites existing pixels and never
    // enlarges the defined data.
    MA_RMOVE(nxm, nym, db.data[i], xlow, ylow, xhigh, yhigh, xmaxdat, ymaxdat, r.xout, r.yout,
             data, status);
    // The zeros cover the same rectangle as the copied data, so no variance of the overwritten
    // pixels is left beside the new values.
    if (current_variances) {
      if (db.has_variances[i])
        MA_RMOVE(nxm, nym, db.variances[i], xlow, ylow, xhigh, yhigh, xmaxdat, ymaxdat, r.xout,
                 r.yout, variances, status);
      else
        MA_RVALUE(xmaxdat, ymaxdat, r.xout, r.yout, r.xout + xhigh - xlow, r.yout + yhigh - ylow,
                  0.0f, variances, status);
    }
  }
}
