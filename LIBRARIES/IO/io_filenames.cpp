// File names, home directories and numbered file series.
#include "io_filenames.h"

#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "io_convert.h"
#include "io_dialogue.h"
#include "io_files.h"
#include "io_status.h"

namespace {

// Takes file names apart, builds new ones from the parts, and finds home directories. The
// splitters work on a trimmed view of the name and share extension_dot as the rule for where an
// extension begins; IO_NEWFILENAME uses them to step the number in a name. Tilde expansion runs
// from IO_TRANS_PATH through IO_USERPATH and IO_HOMEDIR to IO_HOMEDIRC, which asks the environment
// and the password database. IO_FILESEQUENCE turns two names into the parts that IO_FILENAME joins
// for a given number.
constexpr std::size_t kBaseNameLength = 132;
constexpr std::size_t kLoginNameLength = 32;
constexpr std::size_t kHomeLength = 132;

// TEXT read as a 32-bit integer.
bool text_to_int(std::string_view text, int& value) {
  // IO_TOKTI gets a status of its own, so text that is not a number gives only a false result and
  // leaves the caller's status alone.
  bool converted = false;
  int status = kStatusGood;
  IO_TOKTI(text, converted, value, status);
  return converted;
}

// NAME trimmed.
std::string_view trimmed(std::string_view name) {
  return name.substr(0, static_cast<std::size_t>(SLEN(name)));
}

// Position (0-based) of the "." that starts the extension of the trimmed
// NAME: the last "." after the last separator; npos when there is none.
std::size_t extension_dot(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return dot;
  // In "run.1/image" the last "." is at 3 and the last separator at 5, so the "." belongs to the
  // directory and there is no extension.
  const std::size_t sep = name.rfind(kDirSeparator);
  if (sep != std::string_view::npos && sep > dot) return std::string_view::npos;
  return dot;
}

}  // namespace

void IO_DIRPATH(std::string_view name, std::string& directory, int& status) {
  if (st_bad_entry(status, "Subroutine IO_DIRPATH V0.1 ")) return;
  const std::string_view n = trimmed(name);
  const std::size_t sep = n.rfind(kDirSeparator);
  directory = sep == std::string_view::npos ? std::string() : std::string(n.substr(0, sep + 1));
}

void IO_NODIRPATH(std::string_view name, std::string& short_name, int& status) {
  if (st_bad_entry(status, "Subroutine IO_NODIRPATH V0.1 ")) return;
  const std::string_view n = trimmed(name);
  const std::size_t sep = n.rfind(kDirSeparator);
  short_name = sep == std::string_view::npos ? std::string(n) : std::string(n.substr(sep + 1));
}

void IO_EXTENSION(std::string_view name, std::string& extension, int& status) {
  if (st_bad_entry(status, "Subroutine IO_EXTENSION V0.1 ")) return;
  const std::string_view n = trimmed(name);
  const std::size_t dot = extension_dot(n);
  extension = dot == std::string_view::npos ? std::string() : std::string(n.substr(dot + 1));
}

void IO_NOEXTENSION(std::string_view name, std::string& short_name, int& status) {
  if (st_bad_entry(status, "Subroutine IO_NOEXTENSION V0.1 ")) return;
  const std::string_view n = trimmed(name);
  const std::size_t dot = extension_dot(n);
  // An empty result covers both a name without an extension and one like ".rc" whose only "."
  // comes first; IO_OUTFILE reads it as nothing left and takes its default name.
  short_name = dot == std::string_view::npos || dot == 0 ? std::string()
                                                         : std::string(n.substr(0, dot));
}

void IO_BASENAME(std::string_view name, std::string& base, int& status) {
  if (st_bad_entry(status, "Subroutine IO_BASENAME V0.1 ")) return;
  std::string short_name;
  IO_NODIRPATH(name, short_name, status);
  IO_NOEXTENSION(io_cut(short_name, kBaseNameLength), base, status);
}

void IO_FILEEXTENSION(std::string_view name, std::string_view extension, int& retstat,
                      std::string& new_name, int& status) {
  if (st_bad_entry(status, "Subroutine IO_FILEEXTENSION V0.1 ")) return;
  retstat = 0;
  const std::string_view n = trimmed(name);
  const std::size_t dot = extension_dot(n);
  std::string_view ext = trimmed(extension);
  // One leading "." is dropped because the "." is added below: "a/b.img" with "tif" or ".tif"
  // gives "a/b.tif". An empty extension leaves the name ending in ".".
  if (!ext.empty() && ext.front() == '.') ext.remove_prefix(1);
  new_name = std::string(dot == std::string_view::npos ? n : n.substr(0, dot));
  new_name += '.';
  new_name += ext;
}

void IO_OUTFILE(int mode, std::string_view input_file, std::string_view extension,
                std::string_view default_name, std::string& output_file, int& status) {
  if (st_bad_entry(status, "Subroutine IO_OUTFILE V0.1 ")) return;
  std::string name;
  if (mode == 1)
    IO_NOEXTENSION(input_file, name, status);
  else
    IO_BASENAME(input_file, name, status);
  if (SLEN(name) == 0)
    output_file = std::string(default_name);
  else
    output_file = io_trim(name) + std::string(extension);
}

void IO_LOGINNAMEC(int& flag, std::string& name) {
  name.clear();
  // The flag stays -1 unless one source below yields a non-empty name. The password entry of the
  // real user id comes first; LOGNAME and then USER are asked only when it gives nothing.
  flag = -1;
  if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_name != nullptr &&
                                             pw->pw_name[0] != '\0') {
    name = pw->pw_name;
  } else if (const char* env = std::getenv("LOGNAME"); env != nullptr && env[0] != '\0') {
    name = env;
  } else if (const char* env2 = std::getenv("USER"); env2 != nullptr && env2[0] != '\0') {
    name = env2;
  } else {
    return;
  }
  flag = 0;
}

std::string IO_LOGINNAME(int& retstat, int& status) {
  if (st_bad_entry(status, "Subroutine IO_LOGINNAME V0.1 ")) return std::string();
  int flag = 0;
  std::string name;
  IO_LOGINNAMEC(flag, name);
  if (flag == -1) {
    retstat = -1;
    // IO_HOMEDIRC compares against this exact text and treats it as the user's own account, so the
    // two must change together.
    return "*** UNKNOWN ***";
  }
  return io_trim(io_cut(name, kLoginNameLength));
}

void IO_HOMEDIRC(std::string_view user, std::string& home) {
  home.clear();
  const passwd* own = getpwuid(getuid());
  // A blank user, the unknown-user text and the caller's own login name all lead to $HOME first
  // and the password entry second; another user's home comes from the password database alone.
  const bool is_own = user.empty() || user == "*** UNKNOWN ***" ||
                      (own != nullptr && own->pw_name != nullptr && user == own->pw_name);
  if (is_own) {
    if (const char* env = std::getenv("HOME"); env != nullptr && env[0] != '\0') {
      home = env;
      return;
    }
    if (own != nullptr && own->pw_dir != nullptr) home = own->pw_dir;
    return;
  }
  // own is not read past this point, because getpwnam may reuse the static storage that getpwuid
  // returned. The copy is needed because a string_view need not end in a NUL.
  const std::string name(user);
  if (const passwd* pw = getpwnam(name.c_str()); pw != nullptr && pw->pw_dir != nullptr)
    home = pw->pw_dir;
}

void IO_HOMEDIR(std::string_view user, int& retstat, std::string& home, int& status) {
  if (st_bad_entry(status, "Subroutine IO_HOMEDIR V0.1 ")) return;
  IO_HOMEDIRC(trimmed(user), home);
  home = io_trim(home);
  // A home longer than kHomeLength counts as unknown rather than being cut, since a shortened path
  // would name another directory. On success retstat is not written, which is why IO_USERPATH sets
  // it to 0 first.
  if (home.empty() || home.size() > kHomeLength) {
    home.clear();
    retstat = -1;
  }
}

void IO_USERPATH(std::string_view tilde_part, int& retstat, std::string& home, int& status) {
  if (st_bad_entry(status, "Subroutine IO_USERPATH V0.1 ")) return;
  const std::string_view tilde = trimmed(tilde_part);
  retstat = 0;
  std::string user;
  if (tilde == "~") {
    int login_retstat = 0;
    user = IO_LOGINNAME(login_retstat, status);
  } else if (tilde.find('/') != std::string_view::npos) {
    retstat = 3;
    return;
  } else if (tilde.size() < 2) {
    retstat = 4;
    return;
  } else {
    user = io_cut(tilde.substr(1), kLoginNameLength);
  }
  IO_HOMEDIR(user, retstat, home, status);
}

void IO_TRANS_PATH(std::string_view input_path, int& retstat, std::string& output_path,
                   int& status, std::size_t max_length) {
  if (st_bad_entry(status, "Subroutine IO_TRANS_PATH V0.1 ")) return;
  retstat = 0;
  const int start = IO_START(input_path);
  if (start < 1 || SLEN(input_path) == 0) return;
  const std::string path = io_trim(input_path.substr(static_cast<std::size_t>(start - 1)));
  if (path.size() > max_length) {
    retstat = 2;
    return;
  }
  // Stored before the expansion, so that a failure below leaves the caller the unexpanded text.
  output_path = path;
  if (path.front() != '~') return;
  const std::size_t slash = path.find('/');
  // p is the length of the tilde part: 1 for "~/data", which becomes the home directory plus
  // "/data", and the whole length when there is no slash.
  const std::size_t p = slash == std::string::npos ? path.size() : slash;
  std::string home;
  IO_USERPATH(path.substr(0, p), retstat, home, status);
  if (retstat != 0) {
    IO_WRITE("WARNING: Problem obtaining home directory information", status);
    return;
  }
  const std::string expanded = io_trim(home) + path.substr(p);
  if (expanded.size() > max_length) {
    retstat = 2;
    return;
  }
  output_path = expanded;
}

void IO_FILESEQUENCE(std::string_view first_file, std::string_view last_file, int& retstat,
                     int& start, int& end, int& step, std::string& prefix, bool& variable,
                     int& num_chars, std::string& postfix, std::string& extension,
                     int& status) {
  if (st_bad_entry(status, "Subroutine IO_FILESEQUENCE V0.1 ")) return;
  // Traced for "img_0010.tif" and "img_0020.tif": the common head is "img_00" (d = 6) and the
  // common tail "0.tif" (s = 5). Digits are then handed back from both ends, giving d = 4 and s =
  // 4, so the prefix is "img_", the number fields are "0010" and "0020", and the width is 4.
  const std::string_view f = trimmed(first_file);
  const std::string_view g = trimmed(last_file);
  const int l1 = static_cast<int>(f.size());
  const int l2 = static_cast<int>(g.size());
  if (l1 == 0 || l2 == 0) {
    retstat = -1;
    return;
  }
  // 1-based character access, as the series rules are stated.
  auto fc = [&](int i) { return f[static_cast<std::size_t>(i - 1)]; };
  auto gc = [&](int i) { return g[static_cast<std::size_t>(i - 1)]; };
  auto fsub = [&](int from, int to) {  // F(from:to), empty when to < from
    return to < from ? std::string()
                     : std::string(f.substr(static_cast<std::size_t>(from - 1),
                                            static_cast<std::size_t>(to - from + 1)));
  };
  const int shorter = std::min(l1, l2);

  // Common head.
  int d = 0;
  while (d < shorter && fc(d + 1) == gc(d + 1)) ++d;

  // The same name twice: a series of one file.
  if (f == g) {
    // Here the extension starts at the first ".", so "scan.tar.gz" gives ".tar.gz" where
    // IO_EXTENSION would give "gz".
    const std::size_t dot = f.find('.');
    if (dot == std::string_view::npos) {
      prefix = std::string(f);
      extension.clear();
    } else {
      extension = std::string(f.substr(dot));
      if (extension == ".") extension.clear();
      prefix = std::string(f.substr(0, dot));
    }
    // With variable false and a width of 0, IO_FILENAME leaves the number out, so the step and the
    // numbers set here do not show in the name.
    start = end = step = 1;
    variable = false;
    num_chars = 0;
    postfix.clear();
    retstat = 0;
    return;
  }

  // Common tail, aligned at the ends.
  int s = 0;
  while (s < shorter && fc(l1 - s) == gc(l2 - s)) ++s;
  if (s > 0 && d + s < l1) {
    // Digits belong to the number field, not to the postfix.
    while (s > 0 && IO_ISDIGIT(fc(l1 - s + 1))) --s;
  }
  // For "img_1.tif" and "img_11.tif" the head "img_1" and the tail "1.tif" share the 1 of F. The
  // tail is recounted from the first character after the head, past digits that also match in G,
  // which leaves ".tif"; the last number then reads as 11.
  if (s > 0 && d + s >= l1) {
    // Head and tail overlap in F.
    int i = d + 1;
    while (i <= l1 && IO_ISDIGIT(fc(i)) && fc(i) == gc(i + l2 - l1)) ++i;
    s = l1 - i + 1;
  }
  // Common leading digits belong to the number field; the prefix keeps at
  // least one character.
  while (d > 1 && IO_ISDIGIT(fc(d)) && IO_ISDIGIT(gc(d))) --d;

  prefix = fsub(1, d);
  postfix = fsub(l1 - s + 1, l1);

  int first_digits = 0;
  int last_digits = 0;
  if (d + s < l1) {
    const std::string text = fsub(d + 1, l1 - s);
    if (!text_to_int(io_cut(text, 20), start)) {
      retstat = -1;
      return;
    }
    first_digits = static_cast<int>(text.size());
  }
  if (d + s < l2) {
    // The field of G uses the same d and s, so its length may differ from that of F, as with 1 and
    // 11 above. The series is then variable and num_chars is not written.
    const std::string text(g.substr(static_cast<std::size_t>(d), static_cast<std::size_t>(l2 - s - d)));
    if (!text_to_int(io_cut(text, 20), end)) {
      retstat = -1;
      return;
    }
    last_digits = static_cast<int>(text.size());
    step = start > end ? -1 : 1;
  }
  if (first_digits == last_digits) {
    variable = false;
    num_chars = first_digits;
  } else {
    variable = true;
  }

  const std::size_t dot = postfix.find('.');
  if (s > 0 && dot != std::string::npos) {
    extension = postfix.substr(dot);
    postfix = postfix.substr(0, dot);
  } else {
    extension.clear();
  }
  retstat = 0;
}

void IO_FILENAME(std::string_view prefix, int number, bool fixed, int num_chars,
                 std::string_view postfix, int& retstat, std::string& file_name, int& status) {
  constexpr const char* kPos = "Subroutine IO_FILENAME V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (fixed && num_chars < 0) return st_set(status, kIoBase + 17, kPos);
  // No file name can hold a wider number field.
  if (fixed && static_cast<std::size_t>(num_chars) > kFileNameLength) {
    retstat = -2;
    return;
  }
  std::string digits = IO_ITOC(number);
  if (fixed) {
    if (num_chars == 0) {
      digits.clear();
    } else if (static_cast<int>(digits.size()) > num_chars) {
      retstat = -1;
      return;
    } else {
      digits.insert(0, static_cast<std::size_t>(num_chars) - digits.size(), '0');
    }
  }
  file_name = io_trim(prefix) + digits + io_trim(postfix);
  retstat = 0;
}

void IO_NEWFILENAME(std::string_view input_file, int increment, int mode, int& retstat,
                    std::string& output_file, int& status) {
  if (st_bad_entry(status, "Subroutine IO_NEWFILENAME V0.1 ")) return;
  std::string directory, base, extension;
  IO_DIRPATH(input_file, directory, status);
  IO_BASENAME(input_file, base, status);
  IO_EXTENSION(input_file, extension, status);
  if (status != kStatusGood) return;
  base = io_trim(base);
  if (base.size() < 2) {
    retstat = 2;
    return;
  }
  // The number field: the last run of digits, unless that run starts the
  // base name.
  std::size_t last = base.find_last_of("0123456789");
  // In "run2_007b" last is 7 and first moves back to 5, so the field is "007" and the earlier 2 is
  // left alone.
  std::size_t first = last;
  while (first != std::string::npos && first > 0 && IO_ISDIGIT(base[first - 1])) --first;
  if (last == std::string::npos || first == 0) {
    retstat = 3;
    return;
  }
  const std::string field = base.substr(first, last - first + 1);
  int number = 0;
  const bool read = text_to_int(field, number);
  // The sum is formed in 64 bits, where two 32-bit values cannot overflow, and checked before it
  // is narrowed again.
  const std::int64_t stepped = std::int64_t{number} + increment;
  if (!read || stepped < INT32_MIN || stepped > INT32_MAX) {
    retstat = 4;
    return;
  }
  // Only a field with leading zeros keeps its width: "007" plus 1 is "008" and "099" plus 1 is
  // "100", but "100" minus 1 is "99". A result wider than the field simply grows, as "999" does to
  // "1000".
  const bool fixed_width = field.size() > IO_ITOC(number).size();
  std::string digits = IO_ITOC(static_cast<int>(stepped));
  if (fixed_width && digits.size() < field.size())
    digits.insert(0, field.size() - digits.size(), '0');

  output_file = io_trim(directory);
  if (!output_file.empty() && output_file.back() != kDirSeparator) output_file += kDirSeparator;
  output_file += base.substr(0, first) + digits + base.substr(last + 1);
  if (SLEN(extension) > 0) {
    output_file += '.';
    output_file += io_trim(extension);
  }

  retstat = 0;
  if (mode == 1 || mode == 2 || mode == 4) {
    bool exists = false;
    int type = 0;
    int exist_retstat = 0;
    IO_FILEEXIST(output_file, exists, type, exist_retstat, status);
    if (status != kStatusGood) return;
    // The equality gives 7 in both unwanted cases: mode 4 with an existing file, and mode 1 or 2
    // with a missing one.
    if ((mode == 4) == exists) retstat = 7;
  }
}
