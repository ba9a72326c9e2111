// The stream of the macro being recorded (unit 41).
//
// A recorded line may be taken back: a menu replaces the answer typed by the
// full command it chose, a refused answer is removed, and the command that
// stops the recording gives way to the end line.  The stream therefore keeps
// the last line written pending, in memory: the next line written sends it
// to the file, step_back() forgets it, and commit() or close() writes it.
// Taking back is one line deep; a second step back finds nothing pending and
// leaves the file as it is, so a line already in the file (a header line, an
// earlier answer) is never destroyed.
//
// MacroOutStream is a std::ofstream (open, is_open, <<, flush as usual);
// flush() sends what is in the file buffer, not the pending line.  Close it
// with close() of this class (or IO_CLOSE_OUTMACRO), which writes the
// pending line first.
#pragma once

#include <cstddef>
#include <fstream>
#include <streambuf>
#include <string>
#include <vector>

// Line buffer between the writers and the file: complete lines wait one
// step before they reach the file.
class PendingLineBuf : public std::streambuf {
 public:
  explicit PendingLineBuf(std::streambuf* file) : file_(file) {}
  // Forgets the pending line (nothing when there is none).
  void step_back();
  // Sends the pending line to the file.
  void commit();
  // Sends the pending line and a partial last line to the file.
  void commit_all();
  // Forgets the pending line and a partial line (before a new file).
  void discard() {
    partial_.clear();
    step_back();
  }
  // True while a complete line waits.
  bool has_pending() const { return has_pending_; }
  // From hold() on, complete lines are held back in memory (a step back
  // takes the last of them) until release(): KEEP sends them on as if
  // written then, otherwise forgotten; a hold within a hold, its own.
  void hold();
  void release(bool keep);
  // The number of lines held now, and a copy of those held after the
  // first MARK.
  std::size_t held() const { return held_.size(); }
  std::vector<std::string> held_since(std::size_t mark) const {
    if (mark >= held_.size()) return {};
    return std::vector<std::string>(held_.begin() + static_cast<std::ptrdiff_t>(mark), held_.end());
  }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  std::streambuf* file_;
  std::string partial_;  // characters of the line being written
  std::string pending_;  // the last complete line, without its line end
  bool has_pending_ = false;
  bool holding_ = false;
  std::vector<std::string> held_;  // lines completed while held
  // A complete line: pending, or held.
  void complete(std::string& line);
};

class MacroOutStream : public std::ofstream {
 public:
  MacroOutStream();
  ~MacroOutStream() override;
  MacroOutStream(const MacroOutStream&) = delete;
  MacroOutStream& operator=(const MacroOutStream&) = delete;

  // Forgets the last line written, when it has not reached the file yet.
  void step_back() { pending_.step_back(); }
  // Sends the pending line to the file: it can no longer be taken back.
  void commit() { pending_.commit(); }
  // Forgets whatever waits, unwritten (before a new file is opened).
  void discard() {
    pending_.release(false);
    pending_.discard();
  }
  // Holds the lines written from now on back, until release() sends them
  // on (KEEP) or forgets them (see PendingLineBuf::hold).
  void hold() { pending_.hold(); }
  void release(bool keep) { pending_.release(keep); }
  std::size_t held() const { return pending_.held(); }
  std::vector<std::string> held_since(std::size_t mark) const { return pending_.held_since(mark); }
  // Writes the pending line, then closes the file.
  void close();

 private:
  PendingLineBuf pending_;
};
