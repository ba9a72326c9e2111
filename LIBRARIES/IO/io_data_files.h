// The files the current data were read from, and what goes with them.
//
// An input may read more than one file: a header file and the data file it
// names (BSL, BINARY with its ".info", the Fuji pairs, ...).  Every one of
// them is the current data's file, asked about before it is replaced
// (io_replace.h), and no name the program makes from the user's may lead to
// one of them.  The files follow the data to the memory and back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The refusal of a name the program made from the user's that leads to the
// current data's file (beside the rule's others in io_replace.h).
inline constexpr int kIoDerivedIsDataFile = -6;

// Every file the current data were read from, each absolute with links
// resolved (io_data_file() of io_replace.h is the first); empty: none.
const std::vector<std::string>& io_data_files();
// Sets them at once (names as io_data_files gives them).
void io_set_data_files(const std::vector<std::string>& files);
// Whether PATH (translated) is one of them, by the rule's io_same_file.
bool io_is_data_file(const std::string& path);

// The memory's data keep the files they were read from, as long as they are
// the data those files came with: the memory's files are known with a
// fingerprint of its data (io_data_fingerprint), and data the memory holds
// with another fingerprint were worked out from the current data by a
// command that puts its result in the memory, and come from the current
// data's files.  STORE gives the memory the current data's files (MEMORY:
// the memory's fingerprint after the copy); RECALL gives the current data
// the memory's (MEMORY: its fingerprint); EXCHANGE swaps them
// (MEMORY_BEFORE and MEMORY_AFTER: the memory's fingerprint before and
// after the swap).
std::uint64_t io_data_fingerprint(const float* data, int xmaxdat, int xnumdat, int ynumdat);
void io_data_files_to_memory(std::uint64_t memory);
void io_data_files_from_memory(std::uint64_t memory);
void io_exchange_data_files(std::uint64_t memory_before, std::uint64_t memory_after);
// An input of the current data is about to replace their files (BEFORE):
// the memory's data, unless they are still the data the memory's files
// came with, were worked out from the current data since, and keep BEFORE
// as their files from now on (MEMORY: the memory's fingerprint), so that a
// later input does not lend them its own.
void io_data_files_input(const std::vector<std::string>& before, std::uint64_t memory);
// None in either (the start of a run).
void io_forget_data_files();

// While one lives, the regular files opened for reading are noted: the
// input of the current data notes every file it read, each of which is
// then the current data's file.
class IoFilesRead {
 public:
  IoFilesRead();
  ~IoFilesRead();
  IoFilesRead(const IoFilesRead&) = delete;
  IoFilesRead& operator=(const IoFilesRead&) = delete;
  // The files read, absolute with links resolved, each once.
  const std::vector<std::string>& names() const { return names_; }

 private:
  friend void io_note_file_read(const std::string& path);
  IoFilesRead* outer_;
  std::vector<std::string> names_;
};
// Notes PATH (as it was opened) for every living IoFilesRead; nothing for
// what is no regular file.
void io_note_file_read(const std::string& path);

// While one lives, every replacement made (IoReplacement) is of a name the
// program made from FROM, the name the user gave (translated): a header
// file's name made from its data file's, a data file's from its header's.
// Such a name is never asked about; where it leads to the current data's
// file while FROM does not, it is refused (kIoDerivedIsDataFile: "it is a
// file the current data were read from"), counted, on every road.  Where
// FROM is the current data's file too (the user rewrites the pair that was
// read, asked about the name given), the pair is written.  A blank FROM
// is a name the program made of its own (the defaults file): refused
// wherever it leads to the current data's file.
class IoDerivedName {
 public:
  explicit IoDerivedName(const std::string& from);
  ~IoDerivedName();
  IoDerivedName(const IoDerivedName&) = delete;
  IoDerivedName& operator=(const IoDerivedName&) = delete;

 private:
  friend const std::string* io_derived_from();
  IoDerivedName* outer_;
  std::string from_;
};
// The name the replacements made now are derived from (null: none).
const std::string* io_derived_from();

