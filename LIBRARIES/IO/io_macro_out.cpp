// The recorded macro's stream with its pending last line.
#include "io_macro_out.h"

#include <cstddef>
#include <map>
#include <vector>

void PendingLineBuf::step_back() {
  if (holding_ && !held_.empty()) {
    held_.pop_back();
    return;
  }
  pending_.clear();
  has_pending_ = false;
}

void PendingLineBuf::commit() {
  if (!has_pending_) return;
  pending_ += '\n';
  file_->sputn(pending_.data(), static_cast<std::streamsize>(pending_.size()));
  // The pending line is gone; lines held back stay as they are.
  pending_.clear();
  has_pending_ = false;
}

namespace {
// The holds made within a hold, each the number of lines held when it was
// made, innermost last (per stream).
std::map<const PendingLineBuf*, std::vector<std::size_t>> g_inner_holds;
}  // namespace

void PendingLineBuf::hold() {
  if (holding_) {
    g_inner_holds[this].push_back(held_.size());
    return;
  }
  holding_ = true;
}

void PendingLineBuf::release(bool keep) {
  // An inner hold ends: its lines stay held for the outer one, or are
  // forgotten.
  if (const auto inner = g_inner_holds.find(this); inner != g_inner_holds.end()) {
    const std::size_t mark = inner->second.back();
    inner->second.pop_back();
    if (inner->second.empty()) g_inner_holds.erase(inner);
    if (!keep && held_.size() > mark) held_.resize(mark);
    return;
  }
  holding_ = false;
  std::vector<std::string> lines;
  lines.swap(held_);
  if (keep)
    for (std::string& line : lines) complete(line);
}

void PendingLineBuf::complete(std::string& line) {
  if (holding_) {
    held_.push_back(std::move(line));
    line.clear();
    return;
  }
  commit();
  pending_.swap(line);
  line.clear();
  has_pending_ = true;
}

void PendingLineBuf::commit_all() {
  // Everything goes to the file, however deep the holds.
  g_inner_holds.erase(this);
  release(true);
  commit();
  if (partial_.empty()) return;
  file_->sputn(partial_.data(), static_cast<std::streamsize>(partial_.size()));
  partial_.clear();
}

PendingLineBuf::int_type PendingLineBuf::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char ch = traits_type::to_char_type(c);
  if (ch == '\n') {
    complete(partial_);
  } else {
    partial_ += ch;
  }
  return c;
}

std::streamsize PendingLineBuf::xsputn(const char* s, std::streamsize n) {
  for (std::streamsize i = 0; i < n; ++i) overflow(traits_type::to_int_type(s[i]));
  return n;
}

int PendingLineBuf::sync() { return file_->pubsync(); }

MacroOutStream::MacroOutStream() : pending_(std::ofstream::rdbuf()) {
  std::ios::rdbuf(&pending_);
}

MacroOutStream::~MacroOutStream() {
  if (is_open()) close();
}

void MacroOutStream::close() {
  pending_.commit_all();
  std::ofstream::close();
}
