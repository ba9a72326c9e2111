// The program arrays and the records that describe them.
//
// All image data of a run live in one set of arrays reserved at start-up
// and kept until the program stops: the current data with its variances,
// axes and mask, a second data set of the same dimensions called "the
// memory", and a 500 x 50 work array whose columns hold the result vectors
// of multiple one-dimensional fitting.  KYT_COM_ARRAYS holds the array
// dimensions, the defined size and region of interest (ROI) of the current
// data and the addresses of the blocks; everything else (titles, labels,
// pixel sizes, defined flags, the program's switches, the result vectors)
// is owned by the main program and handed down by argument.
//
// The current data and the memory are two equal sets of blocks whose roles
// are held only by addresses: KYT_EXCHANGE swaps addresses and descriptors
// and never moves array contents, so every command that leaves its result
// "in the memory" leaves the user one EXCHANGE away from seeing it.
//
//   int status = ST_GOOD();
//   KYT_COM_ARRAYS.XMAXDAT = KYT_COM_ARRAYS.YMAXDAT = 512;
//   bool mask_exists = false;
//   KYT_ARRAYS(500, 50, true, false, false, 0, mask_exists, status);
//   ...
//   KYT_FREEARRAYS(true, false, mask_exists, false, 0, status);
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The version of the program, shown in the banners and the trailer.
inline constexpr const char* kKytroVersion = "V12.043";
// The program's exit status: the run ended in order with no command left in
// a bad status; a command ended in a bad status (its report was written),
// a file of the run was not written, or a line of a script was refused or
// its command failed (IO_DBDB); the program could not start (options,
// arrays).
inline constexpr int kExitGood = 0;
inline constexpr int kExitCommandFailed = 1;
inline constexpr int kExitNotStarted = 2;
// The result vectors: values per vector and number of vectors.
inline constexpr int kMaxVecValues = 500;
inline constexpr int kMaxVectors = 50;
// Length of titles and labels.
inline constexpr std::size_t kLabelLength = 80;

// Defined size and ROI of one data set (1-based, inclusive).
struct DataExtent {
  int XNUMDAT = 0;
  int YNUMDAT = 0;
  int XSTRELM = 0;
  int YSTRELM = 0;
  int XENDELM = 0;
  int YENDELM = 0;
};

// The program arrays.  An address word of a block that was not reserved is
// null; the callers' precondition checks guard every use.
struct KytComArrays {
  int XMAXDAT = 0;             // first (fastest-varying) dimension
  int YMAXDAT = 0;             // second dimension
  DataExtent current;          // defined size and ROI of the current data
  float* DATA = nullptr;       // XMAXDAT x YMAXDAT
  float* VARIANCES = nullptr;  // only with VARIANCES_EXIST
  std::uint8_t* MASK = nullptr;  // one byte per element, 0xFF masked
  float* XAXIS = nullptr;      // XMAXDAT values
  float* YAXIS = nullptr;      // YMAXDAT values
  float* MDATA = nullptr;      // only with MEMORY_EXISTS
  float* MVARIANCES = nullptr; // only with MEMORY_EXISTS and VARIANCES_EXIST
  float* MXAXIS = nullptr;     // only with MEMORY_EXISTS
  float* MYAXIS = nullptr;     // only with MEMORY_EXISTS
  float* WORK = nullptr;       // kMaxVecValues x kMaxVectors
  // The size of the data the mask was last changed over by the mask menus
  // (0 by 0 when not known): the menus draw the mask only over data of that
  // size, never over a cake or a series of scans made from masked images.
  int MASK_XNUMDAT = 0;
  int MASK_YNUMDAT = 0;
};
extern KytComArrays KYT_COM_ARRAYS;

// Whether the mask belongs over current data of XNUMDAT by YNUMDAT: the size
// its last change was made over, or any size while that is not known.
bool kyt_mask_fits(int xnumdat, int ynumdat);

// Whether a picture of DATA shows MASK when MASK_DATA asks for it: the
// program mask over the current data only while it fits their defined size
// (kyt_mask_fits); any other mask or data as asked.
bool kyt_mask_drawn(bool mask_data, const float* data, const std::uint8_t* mask);

// The mask a masked operation over the current data applies: MASK itself,
// unless it is the program mask last changed over data of another size than
// the current data's (kyt_mask_fits); then no mask (a clear one of the same
// XMAXDAT by YMAXDAT shape) and one INFO line says so, while the program
// mask is kept for when data of its size are current again.  Every
// operation that reads the mask takes it through this one rule:
//
//   const KytAppliedMask applied(mask, xmaxdat, ymaxdat, status);
//   ... applied.get() ...
class KytAppliedMask {
 public:
  KytAppliedMask(const std::uint8_t* mask, int xmaxdat, int ymaxdat, int& status);
  const std::uint8_t* get() const { return mask_; }
  // Whether MASK applies (false: the clear mask is given instead).
  bool applies() const { return clear_.empty(); }

 private:
  std::vector<std::uint8_t> clear_;
  const std::uint8_t* mask_;
};

// Records, when it ends, the data size XNUMDAT by YNUMDAT as the mask's own
// if the program mask MASK (of XMAXDAT by YMAXDAT) was changed meanwhile
// (held by a mask menu for its run; another array is not recorded).  A mask
// of data of another size is put aside and the menu starts from a clear
// mask: when the menu changes it, one WARNING line says that the mask of
// the other data is replaced (if it masked anything); when the menu leaves
// it clear, the other data's mask comes back unchanged.
class KytMaskChangeRecord {
 public:
  KytMaskChangeRecord(const std::uint8_t* mask, int xmaxdat, int ymaxdat, int xnumdat,
                      int ynumdat);
  ~KytMaskChangeRecord();
  KytMaskChangeRecord(const KytMaskChangeRecord&) = delete;
  KytMaskChangeRecord& operator=(const KytMaskChangeRecord&) = delete;
  // Whether the mask is to be drawn over the data of the record's size:
  // it fits them or was changed over them meanwhile (another array than
  // the program mask always).  A change seen here is recorded at once, so
  // that every picture drawn before the record ends (the menu's own tools,
  // its intensity scaling) shows the mask just edited.
  bool shown() const;
  // The mask is now the one read whole from a file, made over data of
  // XNUMDAT by YNUMDAT, whether or not its bytes changed (the file may also
  // have changed the data's defined size); the WARNING line names it as
  // the file's mask.
  void replaced(int xnumdat, int ynumdat);

 private:
  // Records the data size as the mask's own when the mask has changed.
  void note() const;
  std::size_t print() const;
  const std::uint8_t* mask_;
  std::size_t bytes_;
  int xnumdat_, ynumdat_;
  // The mask of data of another size put aside, and that size.
  std::vector<std::uint8_t> aside_;
  int aside_xnumdat_ = 0, aside_ynumdat_ = 0;
  std::size_t before_;
  bool replaced_ = false;
  mutable bool changed_ = false;
};

// The description of one data set.  There are exactly two: the current
// data, whose extent is KYT_COM_ARRAYS.current (one storage, no copy), and
// the memory, whose extent the main program holds.
struct DataDescriptor {
  explicit DataDescriptor(DataExtent& extent_storage) : extent(extent_storage) {}
  DataExtent& extent;
  std::string TITLE;   // at most kLabelLength characters
  std::string XLABEL;
  std::string YLABEL;
  std::string ZLABEL;
  float X_PIXEL_SIZE = 1.0e-4f;  // metres
  float Y_PIXEL_SIZE = 1.0e-4f;
  bool DEFINED = false;  // DATA_DEFINED (current) or MEMORY_DEFINED (memory)
};

// The main program's switches.
struct ProgramFlags {
  std::string VERSION = kKytroVersion;
  bool GUI = true;        // the graphical interface is used
  bool GRAPHICS = true;   // the graphics window is open
  bool SHARED = false;    // shared-memory arrays were asked for
  int SHARED_ID = 0;
  std::string FILE = "no_data.dat";  // the last data file
  bool MEMORY_EXISTS = true;
  bool VARIANCES_EXIST = false;
  bool MASK_EXISTS = false;
  // A command ended in a bad status (other than the user escape) and its
  // status report was written, or an input of data failed: the run's exit
  // status says so.
  bool COMMAND_FAILED = false;
};

// The result vectors of multiple one-dimensional fitting: vector k holds
// rows VEC_START..VEC_END of column k of the work array; it is empty when
// its start exceeds its end.
struct ResultVectors {
  int NUM_VECTORS = 0;
  std::array<int, kMaxVectors> VEC_START{};
  std::array<int, kMaxVectors> VEC_END{};
  std::array<std::string, kMaxVectors> VEC_TITLES{};
  // Every vector empty: start 501, end 0.
  void empty_all() {
    NUM_VECTORS = 0;
    VEC_START.fill(kMaxVecValues + 1);
    VEC_END.fill(0);
  }
};

// Reserves the program arrays of KYT_COM_ARRAYS.XMAXDAT x YMAXDAT, in this
// order: data, X axis, Y axis, mask; with MEMORY_EXISTS the memory's data
// and axes; with VARIANCES_EXIST the variances (and the memory's when it
// exists); then clears the mask and reserves the work array of
// MAX_VEC_VALUES x MAX_VECTORS reals.  MASK_EXISTS becomes true.  Data,
// variances, axes and work are not cleared.  With SHARED it reports that
// shared memory is unavailable and ends the program.  Status 110001 /
// 110002 for a dimension below 1; a failed reservation leaves the status of
// IO_MALLOC (11002) and reserves nothing further.
void KYT_ARRAYS(int max_vec_values, int max_vectors, bool memory_exists, bool variances_exist,
                bool shared, int shared_id, bool& mask_exists, int& status);

// Releases what KYT_ARRAYS reserved (the flags say which blocks exist, the
// variances go whenever reserved: an input may turn VARIANCES_EXIST off),
// the work array last, and sets the address words null; flags unchanged.
void KYT_FREEARRAYS(bool memory_exists, bool variances_exist, bool mask_exists, bool shared,
                    int shared_id, int& status);

// AXIS(i) = START + (i - 1) * STEP for i = 1..NUM (product in double, sum
// rounded to float, so no drift along long axes); NUM 0 or less writes
// nothing.  Status 110001 for MAXDAT below 1.
void KYT_AXES(int maxdat, int num, float start, float step, float* axis, int& status);

// Exchanges the current data and the memory: the address words of data,
// axes and variances, the extents, the titles and labels, the pixel sizes
// and the defined flags.  The mask, the work array and the dimensions stay.
// Status 110001 / 110002 for a dimension below 1.
void KYT_EXCHANGE(int xmaxdat, int ymaxdat, DataDescriptor& current, DataDescriptor& memory,
                  int& status);

// The shared-memory reservation: shared memory is not available, so it
// reports that and ends the program (exit status 2: it could not start).
[[noreturn]] void KYT_SHAREDARRAYSC();

// Checks XMAXDAT, YMAXDAT and the region as the application does: status
// 110000 + 1 (XMAXDAT below 1), 2 (YMAXDAT below 1), 5 (X limits outside
// 1..XMAXDAT or reversed), 6 (Y limits likewise).  On a fault sets STATUS,
// records POSITION and returns true.
bool kyt_bad_region(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                    int& status, std::string_view position);
