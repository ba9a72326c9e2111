// Directory listings, name filters and ordering, and directory changes for
// the file-selection form.
#include "io_directory.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "io_dialogue.h"
#include "io_filenames.h"
#include "io_files.h"
#include "io_replace.h"
#include "io_status.h"
#include "io_translate.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxPathChars = 511;  // path handed to the system
constexpr std::size_t kCompareChars = 132;  // names are ordered on this many characters

// A limit of 1 is refused as well as zero and negative ones: only 2 and above pass. On refusal
// STATUS is already set, so the caller just returns.
bool bad_max_entries(int max_entries, int& status, const char* position) {
  if (max_entries > 1) return false;
  st_set(status, kIoBase + 33, position);
  return true;
}

// Number of true flags among the first COUNT.
int count_flags(const std::vector<bool>& flags, int count) {
  // FLAGS must hold at least COUNT elements, so both callers run fit_flags first.
  return static_cast<int>(std::count(flags.begin(), flags.begin() + count, true));
}

// Name order: the first 132 characters, blank-padded, as unsigned codes.
bool name_less(std::string_view a, std::string_view b) {
  // The blank padding makes a shorter name compare as if blanks followed it: for "img" and "img_1"
  // the fourth characters are blank (32) and "_" (95), so "img" comes first.
  for (std::size_t i = 0; i < kCompareChars; ++i) {
    const auto ca = static_cast<unsigned char>(i < a.size() ? a[i] : ' ');
    const auto cb = static_cast<unsigned char>(i < b.size() ? b[i] : ' ');
    if (ca != cb) return ca < cb;
  }
  // Names that agree on all compared characters are equal here, whatever follows; the stable sort
  // in IO_FILESORDER then decides by list order.
  return false;
}

// Flags resized to COUNT, new flags false.
void fit_flags(std::vector<bool>& flags, int count) {
  flags.resize(static_cast<std::size_t>(std::max(count, 0)), false);
}

}  // namespace

std::string_view io_packed_entry(std::string_view names, const std::vector<int>& starts, int i) {
  // Needs STARTS[i+1], hence the extra closing element of STARTS. With names "a.tifb.tif" and
  // starts {0, 5, 10}, entry 1 is substr(5, 5), "b.tif". The result is a view into NAMES and is
  // good only while that text is left alone.
  const auto first = static_cast<std::size_t>(starts[static_cast<std::size_t>(i)]);
  const auto last = static_cast<std::size_t>(starts[static_cast<std::size_t>(i) + 1]);
  return names.substr(first, last - first);
}

void IO_GETCWDC(int& error, std::string& directory) {
  std::error_code ec;
  const fs::path cwd = fs::current_path(ec);
  if (ec) {
    // DIRECTORY is not touched on failure; it ends up blank for callers of IO_GETCWD because that
    // routine clears it beforehand.
    error = 1;
    return;
  }
  error = 0;
  directory = cwd.string();
}

void IO_GETCWD(int& error, std::string& directory, int& status) {
  if (st_bad_entry(status, "Subroutine IO_GETCWD V0.1 ")) return;
  directory.clear();
  IO_GETCWDC(error, directory);
}

void IO_DIRECTORYC(bool want_files, int max_entries, int& error, int& count,
                   std::vector<int>& starts, std::string_view path, std::string& names) {
  // Overwrites in place instead of clearing, because the length of NAMES is the room available and
  // must survive the call.
  std::fill(names.begin(), names.end(), ' ');
  count = 0;
  error = 0;
  // The closing position exists from the start, so STARTS has COUNT+1 elements on every return,
  // early ones included.
  starts.assign(1, 0);
  const std::string dir = io_trim(path);
  if (dir.empty()) return;  // the level of the drives: none here
  if (dir.size() > kMaxPathChars) {
    error = kDirCannotOpen;
    return;
  }
  std::error_code ec;
  fs::directory_iterator it(dir, fs::directory_options::none, ec);
  if (ec) {
    error = kDirCannotOpen;
    return;
  }
  std::size_t next = 0;  // next free position in NAMES
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::error_code type_ec;
    // A failed type query yields false, so a link whose target is missing is listed among the
    // files.
    const bool is_dir = it->is_directory(type_ec);  // a link to a directory is one
    if (is_dir == want_files) continue;
    const std::string name = it->path().filename().string();
    if (name == "." || name == "..") continue;
    // The new version of a file being written under a temporary name is
    // none of the user's files.
    if (io_replacement_temporary(name)) continue;
    // Tested only once another wanted entry has turned up: exactly MAX_ENTRIES entries are no
    // error, one more is.
    if (count == max_entries) {
      error = kDirTooMany;
      break;
    }
    // NEXT never exceeds the length of NAMES, so the subtraction cannot wrap. With room for 10 and
    // NEXT at 8, a name of 3 characters stops the listing, even if a later one would have fitted.
    if (name.size() > names.size() - next) {
      error = kDirNamesFull;
      break;
    }
    names.replace(next, name.size(), name);
    next += name.size();
    ++count;
    starts.push_back(static_cast<int>(next));
  }
}

void IO_DIRECTORY(bool want_files, std::string_view path, int max_entries, int& error,
                  int& count, std::vector<int>& starts, std::string& names, int& status) {
  if (st_bad_entry(status, "Subroutine IO_DIRECTORY V0.1 ")) return;
  try {
    IO_DIRECTORYC(want_files, max_entries, error, count, starts, path, names);
  } catch (const std::bad_alloc&) {
    // Running out of memory becomes a status instead of an exception; the list arguments may then
    // be partly filled.
    return st_set(status, kIoBase + kCodeNoMemory, "Subroutine IO_DIRECTORY V0.1 ");
  }
}

void IO_LISTFILES(std::string_view directory, int max_entries, int /*max_types*/, int num_types,
                  const std::vector<std::string>& types, std::string_view pattern, int& error,
                  int& count, std::vector<bool>& matchflags, int& num_matching,
                  std::vector<int>& order, std::vector<int>& starts, std::string& names,
                  int& status) {
  constexpr const char* kPos = "Subroutine IO_LISTFILES V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  IO_DIRECTORY(true, directory, max_entries, error, count, starts, names, status);
  // On this return MATCHFLAGS, NUM_MATCHING and ORDER still hold what the caller passed in, so
  // ERROR and STATUS must be checked before they are used.
  if (status != kStatusGood || error != 0) return;
  // NUM_TYPES is limited to the types really supplied: 3 with a vector of two uses two, and a
  // negative number counts as 0.
  const int wanted = std::clamp(num_types, 0, static_cast<int>(types.size()));
  if (wanted == 0) {
    matchflags.assign(static_cast<std::size_t>(count), true);
    num_matching = count;
  } else {
    // Starts with no flag set, because each IO_FILESTYPE pass only adds flags. The result is the
    // union of the types, which the pattern then narrows.
    matchflags.assign(static_cast<std::size_t>(count), false);
    for (int t = 0; t < wanted; ++t)
      IO_FILESTYPE(max_entries, count, starts, names, types[static_cast<std::size_t>(t)],
                   matchflags, num_matching, status);
  }
  // A blank pattern means no filter here, but IO_FILESMATCH would report it as an error, so the
  // call is skipped.
  if (SLEN(pattern) > 0)
    IO_FILESMATCH(max_entries, count, starts, names, pattern, matchflags, num_matching, status);
  IO_FILESORDER(max_entries, count, starts, names, num_matching, matchflags, order, status);
}

void IO_FILETYPE(std::string_view name, std::string_view type, bool& match, int& status) {
  constexpr const char* kPos = "Subroutine IO_FILETYPE V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  const int name_len = SLEN(name);
  const int type_len = SLEN(type);
  if (name_len == 0 || type_len == 0) return st_set(status, kIoBase + 33, kPos);
  const std::string_view n = name.substr(0, static_cast<std::size_t>(name_len));
  const std::size_t dot = n.rfind('.');
  // Only the text after the last "." counts: "a.tar.gz" has type "gz", not "tar.gz". ".tif" and
  // "a." have no extension and match no type.
  match = dot != std::string_view::npos && dot != 0 && dot + 1 != n.size() &&
          n.substr(dot + 1) == type.substr(0, static_cast<std::size_t>(type_len));
}

void IO_FILESTYPE(int max_entries, int count, const std::vector<int>& starts,
                  std::string_view names, std::string_view type, std::vector<bool>& matchflags,
                  int& num_matching, int& status) {
  constexpr const char* kPos = "Subroutine IO_FILESTYPE V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (bad_max_entries(max_entries, status, kPos)) return;
  fit_flags(matchflags, count);
  for (int i = 0; i < count && status == kStatusGood; ++i) {
    // Leaves flags set by an earlier type alone; testing them again would clear those of a
    // different extension.
    if (matchflags[static_cast<std::size_t>(i)]) continue;
    bool match = false;
    IO_FILETYPE(io_packed_entry(names, starts, i), type, match, status);
    matchflags[static_cast<std::size_t>(i)] = match;
  }
  num_matching = count_flags(matchflags, count);
}

void IO_STRINGMATCH(std::string_view string, std::string_view pattern, bool& match, int& status) {
  constexpr const char* kPos = "Subroutine IO_STRINGMATCH V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  const std::string_view s = string.substr(0, static_cast<std::size_t>(SLEN(string)));
  const std::string_view p = pattern.substr(0, static_cast<std::size_t>(SLEN(pattern)));
  if (s.empty() || p.empty()) return st_set(status, kIoBase + 33, kPos);
  // Linear glob match: on a mismatch go back to the last "*" and let it take
  // one more character.
  std::size_t si = 0, pi = 0;
  // STAR is the position of the last "*" met in the pattern, STAR_S the place in the string up to
  // which it has taken characters.
  std::size_t star = std::string_view::npos, star_s = 0;
  while (si < s.size()) {
    // The "*" test keeps a literal "*" in the string from using up the wildcard as an ordinary
    // character, which would leave nothing to go back to.
    if (pi < p.size() && p[pi] != '*' && p[pi] == s[si]) {
      ++si;
      ++pi;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      star_s = si;
    } else if (star != std::string_view::npos) {
      // For "img_10_1" against "img*_1", the star first takes nothing and "_1" matches too early,
      // leaving "0_1". The star is then widened until it holds "_10" and the last "_1" ends both
      // texts.
      pi = star + 1;
      si = ++star_s;
    } else {
      match = false;
      return;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  // Stars left over stand for nothing; any other character left over means the string was too
  // short, as "img" for "img_".
  match = pi == p.size();
}

void IO_FILESMATCH(int max_entries, int count, const std::vector<int>& starts,
                   std::string_view names, std::string_view pattern,
                   std::vector<bool>& matchflags, int& num_matching, int& status) {
  constexpr const char* kPos = "Subroutine IO_FILESMATCH V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (bad_max_entries(max_entries, status, kPos)) return;
  // Flags added here are false and so stay out: a caller using this filter alone must first set
  // the flags of the entries to be tested, as IO_LISTFILES does.
  fit_flags(matchflags, count);
  for (int i = 0; i < count && status == kStatusGood; ++i) {
    if (!matchflags[static_cast<std::size_t>(i)]) continue;
    bool match = false;
    IO_STRINGMATCH(io_packed_entry(names, starts, i), pattern, match, status);
    matchflags[static_cast<std::size_t>(i)] = match;
  }
  num_matching = count_flags(matchflags, count);
}

void IO_FILESORDER(int max_entries, int count, const std::vector<int>& starts,
                   std::string_view names, int /*num_matching*/,
                   const std::vector<bool>& matchflags, std::vector<int>& order, int& status) {
  constexpr const char* kPos = "Subroutine IO_FILESORDER V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (bad_max_entries(max_entries, status, kPos)) return;
  order.clear();
  // MATCHFLAGS is read-only here and may be shorter than COUNT; entries without a flag count as
  // not flagged.
  const int flagged = std::min(count, static_cast<int>(matchflags.size()));
  for (int i = 0; i < flagged; ++i)
    if (matchflags[static_cast<std::size_t>(i)]) order.push_back(i);
  // Only indices move; NAMES and STARTS keep the listing order, so MATCHFLAGS still fits them.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return name_less(io_packed_entry(names, starts, a), io_packed_entry(names, starts, b));
  });
}

void IO_UP_DIRECTORY(std::string& directory, int& error, int& status) {
  if (st_bad_entry(status, "Subroutine IO_UP_DIRECTORY V0.1 ")) return;
  error = 0;
  const std::string dir = io_trim(directory);
  if (dir.size() <= 1) {
    error = 1;
    return;
  }
  const std::string sep(1, kDirSeparator);
  int p = IO_LASTOCCURENCE(sep, dir);
  // Positions count from 1, so P equal to the length means a trailing separator, which has to be
  // passed over. "/home/user/" gives 11, then 6 for the shortened text, and the first 5
  // characters, "/home", remain.
  if (p == static_cast<int>(dir.size())) p = IO_LASTOCCURENCE(sep, dir.substr(0, dir.size() - 1));
  if (p == 1)
    directory = sep;
  else if (p < 1)
    directory.clear();
  else
    directory = dir.substr(0, static_cast<std::size_t>(p - 1));
}

namespace {

// DIR without trailing separators, the root kept.
std::string no_trailing_separator(std::string dir) {
  while (dir.size() > 1 && dir.back() == kDirSeparator) dir.pop_back();
  return dir;
}

// Whether NAME exists: 0 missing, 1 a file, 2 a directory.
int existing_kind(const std::string& name, int& status) {
  bool exists = false;
  int type = 0, retstat = 0;
  IO_FILEEXIST(name, exists, type, retstat, status);
  // The callers test STATUS before they use this value, since 0 is also what a failed query can
  // give.
  return exists ? type : 0;
}

// The result of a change that names an existing entry: a directory becomes
// DIRECTORY; a file gives its directory FILE_DIR and its name.
void choose(int kind, const std::string& path, const std::string& file_dir,
            const std::string& file_name, std::string& directory, std::string& change,
            bool& file_chosen, int& retstat) {
  if (kind == 2) {
    directory = no_trailing_separator(path);
    change.clear();
    file_chosen = false;
  } else {
    // FILE_DIR is empty for a file directly under the root, such as "/a.tif", where nothing
    // precedes the only separator.
    directory = file_dir.empty() ? std::string(1, kDirSeparator) : no_trailing_separator(file_dir);
    change = file_name;
    file_chosen = true;
  }
  retstat = 0;
}

}  // namespace

void IO_CHANGEDIR(std::string& directory, std::string& change, int& retstat, bool& file_chosen,
                  int& status) {
  constexpr const char* kPos = "Subroutine IO_CHANGEDIR V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  std::string t;
  IO_TRANS_PATH(change, retstat, t, status);
  if (status != kStatusGood || retstat != 0) return;
  t = io_trim(t);
  // Blank input leaves FILE_CHOSEN as the caller had it, unlike ".", which sets it to false.
  if (t.empty()) return;
  // Trailing separators must go, or the first ".." would only pass the one at the end instead of a
  // directory name.
  const std::string dir = no_trailing_separator(io_trim(directory));
  const std::size_t q = t.rfind(kDirSeparator);
  const std::string after_q = q == std::string::npos ? t : t.substr(q + 1);
  const std::string sep(1, kDirSeparator);

  if (t == "." || t == "." + sep) {
    change.clear();
    file_chosen = false;
    retstat = 0;
    return;
  }

  if (t.front() == kDirSeparator) {  // absolute
    const int kind = existing_kind(t, status);
    if (status != kStatusGood) return;
    if (kind == 0) {
      retstat = 1;
      return;
    }
    return choose(kind, t, t.substr(0, q), after_q, directory, change, file_chosen, retstat);
  }

  if (t.compare(0, 2, "..") == 0) {
    // Count the leading ".." components; R is what follows them.
    int n = 0;
    std::size_t pos = 0;
    while (t.compare(pos, 2, "..") == 0) {
      ++n;
      pos += 2;
      // Ends the scan before T[POS] is read past the last character, as for "../..".
      if (pos == t.size()) break;
      if (t[pos] != kDirSeparator) {
        retstat = 2;
        return;
      }
      ++pos;
    }
    const std::string rest = t.substr(pos);
    // Pass N separators going backwards from the end of the directory.
    std::size_t c = dir.size();
    for (int k = 0; k < n; ++k) {
      // From "/home/user" one step puts C at 5 ("/home"), a second at 0 (the root), and a third
      // fails. Without the test for 0, C - 1 would wrap round and the search would start again
      // from the end.
      c = c == 0 ? std::string::npos : dir.rfind(kDirSeparator, c - 1);
      if (c == std::string::npos) {
        retstat = 1;
        return;
      }
    }
    if (rest.empty()) {
      directory = c == 0 ? sep : dir.substr(0, c);
      change.clear();
      file_chosen = false;
      retstat = 0;
      return;
    }
    // Keeps the separator at C, so the rest can be appended directly: "/home/user" with
    // "../x/a.tif" gives "/home/" and then "/home/x/a.tif".
    const std::string base = dir.substr(0, c + 1);
    const int kind = existing_kind(base + rest, status);
    if (status != kStatusGood) return;
    if (kind == 0) {
      retstat = 1;
      return;
    }
    // The last separator may belong to the ".." part: in "../a.tif" Q is 2 and POS is 3, so the
    // file lies in BASE itself. In "../x/a.tif" Q is 4 and the part between is "x".
    const std::string rest_dir = q != std::string::npos && q >= pos ? t.substr(pos, q - pos) : "";
    return choose(kind, base + rest, base + rest_dir, after_q, directory, change, file_chosen,
                  retstat);
  }

  // Relative to the directory shown.
  const std::string base = dir.empty() || dir.back() == kDirSeparator ? dir : dir + sep;
  const int kind = existing_kind(base + t, status);
  if (status != kStatusGood) return;
  if (kind == 0) {
    retstat = 1;
    return;
  }
  // DIRECTORY stays as it is. Going through choose would turn a blank DIRECTORY into the root,
  // because an empty FILE_DIR means the root there.
  if (kind == 1 && q == std::string::npos) {  // a file of the directory shown
    change = t;
    file_chosen = true;
    retstat = 0;
    return;
  }
  choose(kind, base + t, q == std::string::npos ? dir : base + t.substr(0, q), after_q, directory,
         change, file_chosen, retstat);
}
