// Directory listings, name filters, ordering and directory changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "console_capture.h"
#include "io.h"
#include "temp_file.h"

namespace fs = std::filesystem;

namespace {

// A fresh directory holding the files and sub-directories given.
class TempTree {
 public:
  // Sub-directories are made before the files, so a file such as "sub/img.tif" finds its
  // directory. An ofstream reports nothing when it cannot open, so a file whose directory is not
  // listed would simply be absent. Clearing the root first keeps leftovers of an earlier run out
  // of the counts.
  TempTree(const std::vector<std::string>& files, const std::vector<std::string>& dirs) {
    root_ = test_temp_path("dir");
    fs::remove_all(root_);
    fs::create_directories(root_);
    for (const auto& d : dirs) fs::create_directories(root_ / d);
    for (const auto& f : files) std::ofstream(root_ / f) << "x\n";
  }
  // The error_code form of remove_all does not throw for a file system error, so a failed clean-up
  // cannot end the whole test program from a destructor.
  ~TempTree() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  std::string path() const { return root_.string(); }

 private:
  fs::path root_;
};

// Cuts the packed list into separate strings. STARTS holds one offset more than there are names:
// "a.tif" and "b.img" packed as "a.tifb.img" give 0, 5, 10, and entry 1 runs from 5 up to 10.
std::vector<std::string> entries(const std::string& names, const std::vector<int>& starts,
                                 int count) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.emplace_back(io_packed_entry(names, starts, i));
  return out;
}

// The system hands out directory entries in no fixed order, so tests of the unsorted listing
// compare sorted copies. The argument is taken by value, which leaves the caller's list alone.
std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST(StringMatch, WildcardTable) {
  struct Case {
    const char* string;
    const char* pattern;
    bool match;
  };
  // The star is the one wildcard and may stand for nothing, as ".tif" against "*.tif" shows. The
  // pattern has to reach the end of the string: "a.tif.tif" matches "*.tif" only if the search
  // goes on past the first ".tif". Trailing blanks on either side do not count, and two stars in a
  // row act as one.
  const Case cases[] = {
      {"anything.dat", "*", true},   {"a.tif", "*.tif", true},      {"ab.tif", "*.tif", true},
      {".tif", "*.tif", true},       {"a.tif.tif", "*.tif", true},  {"a.tiff", "*.tif", false},
      {"a", "a*", true},             {"abc", "a*", true},           {"ba", "a*", false},
      {"a", "*a", true},             {"ba", "*a", true},            {"aa", "*a", true},
      {"ab", "*a", false},           {"ac", "a*c", true},           {"abbc", "a*c", true},
      {"acb", "a*c", false},         {"img_001.tif", "img_*.tif", true},
      {"img_.tif", "img_*.tif", true}, {"img_001.tiff", "img_*.tif", false},
      {"abc", "*b*", true},          {"b", "*b*", true},            {"ac", "*b*", false},
      // "?" is an ordinary character.
      {"abc", "a?c", false},         {"a?c", "a?c", true},          {"ac", "a?c", false},
      {"x", "?", false},             {"?", "?", true},              {"a?", "*?", true},
      {"a", "a", true},              {"ab", "a", false},            {"a", "ab", false},
      {"abc", "a**c", true},         {"abcbd", "a*b?", false},      {"abcb?", "a*b?", true},
      {"data   ", "d*a  ", true},
  };
  for (const auto& c : cases) {
    int status = ST_GOOD();
    // Starting from the opposite of the expected answer makes a call that never sets the result
    // fail, for matching and non-matching rows alike.
    bool match = !c.match;
    IO_STRINGMATCH(c.string, c.pattern, match, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(match, c.match) << c.string << " against " << c.pattern;
  }
}

TEST(StringMatch, BlankStringOrPatternIsRefused) {
  // One pair has an empty string with a usable pattern, the other a usable string with a pattern
  // of blanks only; either is enough for the bad status.
  for (auto [s, p] : {std::pair{"", "*"}, std::pair{"abc", "   "}}) {
    int status = ST_GOOD();
    bool match = true;
    IO_STRINGMATCH(s, p, match, status);
    EXPECT_EQ(status, kIoBase + 33);
    EXPECT_TRUE(match);  // not set
  }
}

TEST(FileType, ExtensionComparedExactly) {
  struct Case {
    const char* name;
    bool match;
  };
  // The extension is what follows the last point, so "a.b.tif" is of type "tif". Something must
  // stand before that point, which rules out ".tif", and the case of the letters counts.
  const Case cases[] = {{"a.tif", true},  {"a.b.tif", true}, {".tif", false},
                        {"tif.", false},  {"DATA.TIF", false}, {"atif", false},
                        {"a.tif2", false}};
  for (const auto& c : cases) {
    int status = ST_GOOD();
    bool match = !c.match;
    IO_FILETYPE(c.name, "tif", match, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(match, c.match) << c.name;
  }
  // A blank type is refused with a bad status instead of being taken as a file without extension.
  int status = ST_GOOD();
  bool match = false;
  IO_FILETYPE("a.tif", " ", match, status);
  EXPECT_EQ(status, kIoBase + 33);
}

// Packs NAMES the way the listing does.
void pack(const std::vector<std::string>& list, std::string& names, std::vector<int>& starts) {
  // The leading 0 and one end offset for each name give n + 1 starts for n names, so the end of
  // the last name can be read like the end of any other.
  names.clear();
  starts.assign(1, 0);
  for (const auto& n : list) {
    names += n;
    starts.push_back(static_cast<int>(names.size()));
  }
}

TEST(FilesOrder, UnsignedByteOrderStableForEqualNames) {
  std::string names;
  std::vector<int> starts, order;
  // Both names are 133 characters long and differ only in the last, which lies just beyond the
  // part compared. A full comparison would put long_a first; here long_b stays ahead because it
  // comes earlier in the list.
  const std::string long_a = std::string(132, 'x') + "a";
  const std::string long_b = std::string(132, 'x') + "b";
  pack({"B.img", "a.img", "skip.img", long_b, "A.img", long_a, "a"}, names, starts);
  // Entry 2 is switched off, so six of the seven names take part, which is the 6 passed to the
  // call. ORDER receives positions in the packed list: 4 is "A.img", 0 is "B.img", since capitals
  // sort before small letters, and 6 is "a".
  const std::vector<bool> flags{true, true, false, true, true, true, true};
  int status = ST_GOOD();
  IO_FILESORDER(20000, 7, starts, names, 6, flags, order, status);
  ASSERT_EQ(status, ST_GOOD());
  // Names beyond 132 characters compare equal and keep list order; "a"
  // (blank-padded) comes before "a.img".
  EXPECT_EQ(order, (std::vector<int>{4, 0, 6, 1, 3, 5}));

  // The first argument is now 1, less than the 7 names in the list, and the call is refused.
  IO_FILESORDER(1, 7, starts, names, 6, flags, order, status);
  EXPECT_EQ(status, kIoBase + 33);
}

TEST(FilesFilters, TypesAddAndPatternRemoves) {
  std::string names;
  std::vector<int> starts;
  pack({"a.tif", "b.img", "c.tif", "ab.img", "x.dat"}, names, starts);
  // All flags start off because the type filter only switches them on. After "tif" entries 0 and 2
  // are on; "img" adds 1 and 3, and MATCHING reports the total of 4, not the 2 just added. The
  // pattern "a*" then switches off 1 and 2, leaving 0 and 3. "x.dat" is of neither type and stays
  // off throughout.
  std::vector<bool> flags(5, false);
  int matching = -1;
  int status = ST_GOOD();
  IO_FILESTYPE(100, 5, starts, names, "tif", flags, matching, status);
  IO_FILESTYPE(100, 5, starts, names, "img", flags, matching, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(matching, 4);
  IO_FILESMATCH(100, 5, starts, names, "a*", flags, matching, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(matching, 2);
  EXPECT_EQ(flags, (std::vector<bool>{true, false, false, true, false}));
}

TEST(Directory, ListsFilesOrDirectoriesWithoutChangingTheCurrentDirectory) {
  TempTree tree({"b.tif", "a.tif", "c.dat", ".hidden"}, {"sub1", "sub2", ".git"});
  const fs::path before = fs::current_path();
  // The length of NAMES on entry is the room for the packed names. The call keeps that length, as
  // the check for 1000 below shows, so the string has to be sized beforehand and not passed empty.
  std::string names(1000, ' ');
  std::vector<int> starts;
  int error = -1, count = -1, status = ST_GOOD();

  IO_DIRECTORY(true, tree.path(), 100, error, count, starts, names, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(error, 0);
  EXPECT_EQ(sorted(entries(names, starts, count)),
            (std::vector<std::string>{".hidden", "a.tif", "b.tif", "c.dat"}));
  EXPECT_EQ(names.size(), 1000u);
  // Only blanks may follow the packed names: the four names take 7 + 5 + 5 + 5 = 22 characters, so
  // both sides are 22.
  EXPECT_EQ(SLEN(names), starts[static_cast<std::size_t>(count)]);

  // False asks for sub-directories instead of files. Blanks after the path are ignored, hidden
  // names are listed, and the entries "." and ".." are not.
  IO_DIRECTORY(false, tree.path() + "   ", 100, error, count, starts, names, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(error, 0);
  EXPECT_EQ(sorted(entries(names, starts, count)),
            (std::vector<std::string>{".git", "sub1", "sub2"}));
  EXPECT_EQ(fs::current_path(), before);
  // The junk text shows that the call replaces the old contents of CWD.
  std::string cwd = "junk";
  IO_GETCWD(error, cwd, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(error, 0);
  EXPECT_EQ(cwd, before.string());
}

TEST(Directory, EmptyPathMissingDirectoryAndLimits) {
  TempTree tree({"one.dat", "two.dat", "three.dat"}, {});
  std::string names(1000, ' ');
  std::vector<int> starts;
  int error = -1, count = -1, status = ST_GOOD();

  IO_DIRECTORY(false, "", 100, error, count, starts, names, status);  // no drives here
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(error, 0);
  EXPECT_EQ(count, 0);

  // A directory that cannot be opened is reported through ERROR while STATUS stays good, so a
  // caller that looks at STATUS alone would take it for an empty directory.
  IO_DIRECTORY(true, tree.path() + "/missing", 100, error, count, starts, names, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(error, kDirCannotOpen);
  EXPECT_EQ(count, 0);

  // There are three files and a limit of 2: the first two found are kept and usable, and ERROR
  // tells that the list is not complete.
  IO_DIRECTORY(true, tree.path(), 2, error, count, starts, names, status);
  EXPECT_EQ(error, kDirTooMany);
  EXPECT_EQ(count, 2);

  // Names of 7, 7 and 9 characters in a room of 16: whatever the order of
  // the system, two fit whole and the third is left out, not cut.
  std::string small(16, ' ');
  // The room is chosen to the character: 7 + 9 = 16 just fits and 7 + 7 = 14 leaves only 2 over,
  // so two names fit in whichever order they arrive.
  IO_DIRECTORY(true, tree.path(), 100, error, count, starts, small, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(error, kDirNamesFull);
  // This has to stop the test on failure, because starts[2] is read next and exists only if two
  // names were stored.
  ASSERT_EQ(count, 2);
  EXPECT_EQ(SLEN(small), starts[2]);
  for (const auto& n : entries(small, starts, count))
    EXPECT_TRUE(n == "one.dat" || n == "two.dat" || n == "three.dat") << n;
}

// Every temporary file a writer makes while it replaces a file stays out of
// the listing, whatever the target's name (short, hidden, holding the
// writer's own mark, or so long that the temporary name carries only its
// beginning), while names that merely resemble one stay in.  A temporary
// file of a process that no longer runs is cleared by the next replacement
// of the same file and by no other.
TEST(Directory, WritersTemporaryFilesAreLeftOutOfTheListing) {
  // Each name breaks one part of the form: a point, the target's name, the mark, a process number
  // and six characters. They serve twice, as files that the listing must show and as names that
  // io_replacement_temporary must reject.
  const std::vector<std::string> near_misses = {
      "notes.kytro-12-abcdef",     // no leading point
      ".a.kytro-12-abcde",         // five characters, not six
      ".a.kytro--abcdef",          // no process number
      ".a.kytro-12-abc_ef",        // a character mkstemp does not use
      ".a.kytro-0-abcdef",         // process 0
      ".a.kytro-12x-abcdef",       // not a number
      ".kytro-12-abcdef",          // no point before the mark
  };
  TempTree tree(near_misses, {});
  // The longest file name this file system allows. pathconf gives -1 when it has no value to
  // report, and the check below also stops that case before the number is turned into a size.
  const long longest = ::pathconf(tree.path().c_str(), _PC_NAME_MAX);
  ASSERT_GT(longest, 40);
  // The last two targets are one character short of the longest name and exactly at it. With the
  // point, mark, process number and random characters added, the temporary name would be too long,
  // so the target's name has to be shortened in it.
  const std::vector<std::string> targets = {
      "mac_a.mac", ".hidden.dat", "x.kytro-7-abcdef", "a b.kyt",
      std::string(static_cast<std::size_t>(longest) - 1, 'm'),
      std::string(static_cast<std::size_t>(longest), 'n')};
  for (const std::string& target : targets) {
    SCOPED_TRACE(target.substr(0, 24));
    const std::string full = tree.path() + "/" + target;
    std::ofstream(full) << "old";
    // While this object lives, its temporary file stands beside the target. The listing below is
    // therefore taken before discard(); taken later, it would prove nothing about the filter.
    IoReplacement out(full);
    ASSERT_TRUE(out.fresh());
    const std::string temporary = fs::path(out.name()).filename().string();
    EXPECT_TRUE(io_replacement_temporary(temporary).has_value()) << temporary;
    std::string names(20000, ' ');
    std::vector<int> starts;
    int error = -1, count = -1, status = ST_GOOD();
    IO_DIRECTORY(true, tree.path(), 100, error, count, starts, names, status);
    ASSERT_EQ(status, ST_GOOD());
    ASSERT_EQ(error, 0);
    // Eight names are expected, the seven near misses and the current target. Any further entry
    // would be the temporary file.
    std::vector<std::string> expected = near_misses;
    expected.push_back(target);
    EXPECT_EQ(sorted(entries(names, starts, count)), sorted(expected));
    // The temporary file is given up and the target removed, so the next round starts again with
    // the near misses alone.
    out.discard();
    fs::remove(full);
  }
  for (const std::string& name : near_misses)
    EXPECT_FALSE(io_replacement_temporary(name).has_value()) << name;

  // A process that has ended.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child leaves through _exit, which skips exit handlers and the flushing of stdio buffers
  // copied from the parent; otherwise test output could appear twice.
  if (child == 0) ::_exit(0);
  int child_status = 0;
  // A child that has ended keeps its process number until it is waited for. Only after this call
  // does the number belong to no process.
  ASSERT_EQ(::waitpid(child, &child_status, 0), child);
  const std::string pid = std::to_string(child);
  // Both files carry the number of the ended process, but their targets are "keep.kyt" and
  // "keep.kytx". One name begins with the other, so the clean-up must compare the whole target
  // name and not just its start.
  const std::string stale = tree.path() + "/.keep.kyt.kytro-" + pid + "-AbC123";
  const std::string other = tree.path() + "/.keep.kytx.kytro-" + pid + "-AbC123";
  std::ofstream(stale) << "half";
  std::ofstream(other) << "half";
  std::ofstream(tree.path() + "/keep.kyt") << "old";
  // Making the object is enough to clear the stale file; nothing is written or completed before
  // the two checks.
  IoReplacement again(tree.path() + "/keep.kyt");
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(other));
}

TEST(ListFiles, FolderWithFilesAndSubfoldersGivesSortedMatchingFiles) {
  // The directory "img_dir.tif" fits both the type and the pattern, so it would show up if
  // directories were not left out.
  TempTree tree({"img_2.tif", "Img_9.tif", "img_1.tif", "img_1.dat", "notes.txt"}, {"img_dir.tif"});
  std::string names(4096, ' ');
  std::vector<int> starts, order;
  std::vector<bool> flags;
  int error = -1, count = -1, matching = -1, status = ST_GOOD();

  // Of the five files, the types "tif" and "dat" keep four, dropping "notes.txt". The pattern then
  // drops "Img_9.tif" because of its capital, which leaves three. COUNT still tells how many files
  // were found, MATCHING how many passed.
  IO_LISTFILES(tree.path(), 100, 2, 2, {"tif", "dat"}, "img_*", error, count, flags, matching,
               order, starts, names, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(error, 0);
  EXPECT_EQ(count, 5);  // the sub-directory is no file
  std::vector<std::string> listed;
  // ORDER holds positions in the packed list, for matching files only and in sorted order; the
  // packed names themselves stay unsorted.
  for (int i : order) listed.emplace_back(io_packed_entry(names, starts, i));
  EXPECT_EQ(matching, 3);
  EXPECT_EQ(listed, (std::vector<std::string>{"img_1.dat", "img_1.tif", "img_2.tif"}));

  // No types and a blank pattern mean no filtering here, although IO_STRINGMATCH itself refuses a
  // blank pattern. All five files are listed, "Img_9.tif" first because capitals sort before small
  // letters.
  IO_LISTFILES(tree.path(), 100, 0, 0, {}, " ", error, count, flags, matching, order, starts,
               names, status);
  ASSERT_EQ(status, ST_GOOD());
  listed.clear();
  for (int i : order) listed.emplace_back(io_packed_entry(names, starts, i));
  EXPECT_EQ(listed, (std::vector<std::string>{"Img_9.tif", "img_1.dat", "img_1.tif", "img_2.tif",
                                              "notes.txt"}));
}

TEST(UpDirectory, ParentOrNoParent) {
  struct Case {
    const char* from;
    const char* to;
    int error;
  };
  // The root keeps its separator, so "/home" gives "/" and not an empty text, and a separator at
  // the end is passed over. A relative name can have an empty parent without error. Where there is
  // no parent, ERROR is 1 and the directory stays as given.
  const Case cases[] = {{"/home/user", "/home", 0}, {"/home", "/", 0}, {"/home/", "/", 0},
                        {"data/run1", "data", 0},   {"data", "", 0},  {"/", "/", 1},
                        {"d", "d", 1}};
  for (const auto& c : cases) {
    std::string dir = c.from;
    int error = -1, status = ST_GOOD();
    IO_UP_DIRECTORY(dir, error, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(error, c.error) << c.from;
    EXPECT_EQ(io_trim(dir), c.to) << c.from;
  }
}

TEST(ChangeDir, RelativeAbsoluteAndUpwardChanges) {
  ConsoleCapture console;
  TempTree tree({"sub/img.tif", "sub/run2/a.tif", "top.dat"}, {"sub/run2"});
  const std::string root = tree.path();
  const std::string sub = root + "/sub";
  const std::string parent = fs::path(root).parent_path().string();
  // Enough ".." to pass every separator of SUB, and one more.
  std::string to_root, too_far;
  // One ".." is needed for each separator: for a path such as "/tmp/x/sub" that makes "../../..",
  // which ends at "/". The count is taken from the real path because the depth of the temporary
  // directory varies between systems.
  for (std::size_t i = 0, n = std::count(sub.begin(), sub.end(), '/'); i < n; ++i)
    to_root += i ? "/.." : "..";
  too_far = to_root + "/..";
  // CHANGE_OUT is what remains of the request: the bare file name when a file was chosen, nothing
  // after a plain change of directory, and the original text after a failure.
  struct Case {
    std::string change;
    int retstat;
    std::string directory;
    std::string change_out;
    bool file_chosen;
  };
  // A change is made whole or not at all: "../x" fails with 1 and leaves the directory at SUB,
  // although its ".." alone would have worked. Text stuck to the two points, as in "..x", is told
  // apart with 2.
  const std::vector<Case> cases = {
      {"..", 0, root, "", false},
      {"../", 0, root, "", false},
      {"../..", 0, parent, "", false},
      {to_root, 0, "/", "", false},
      {too_far, 1, sub, too_far, false},
      {"..x", 2, sub, "..x", false},
      {"../x", 1, sub, "../x", false},
      {"img.tif", 0, sub, "img.tif", true},
      {"  img.tif", 0, sub, "img.tif", true},
      {"run2", 0, sub + "/run2", "", false},
      {"run2/", 0, sub + "/run2", "", false},
      {"run2/a.tif", 0, sub + "/run2", "a.tif", true},
      {"missing", 1, sub, "missing", false},
      {".", 0, sub, "", false},
      {"../top.dat", 0, root, "top.dat", true},
      {"../sub/run2", 0, sub + "/run2", "", false},
      {root + "/top.dat", 0, root, "top.dat", true},
      {root + "/sub/", 0, sub, "", false},
      {"/", 0, "/", "", false},
      {"   ", 0, sub, "   ", false},
  };
  for (const auto& c : cases) {
    // The call rewrites both the directory and the request, so each case works on fresh copies and
    // starts from SUB whatever the case before it did.
    std::string directory = sub;
    std::string change = c.change;
    int retstat = -1, status = ST_GOOD();
    bool chosen = !c.file_chosen;
    // For a failed change the flag starts as false, so the check below asks only that the call
    // does not turn it on, not that it sets it.
    if (c.retstat != 0) chosen = false;
    IO_CHANGEDIR(directory, change, retstat, chosen, status);
    EXPECT_EQ(status, ST_GOOD()) << c.change;
    if (SLEN(c.change) == 0) continue;  // nothing happens, RETSTAT not set
    EXPECT_EQ(retstat, c.retstat) << c.change;
    EXPECT_EQ(directory, c.directory) << c.change;
    EXPECT_EQ(io_trim(change), io_trim(c.change_out)) << c.change;
    EXPECT_EQ(chosen, c.file_chosen) << c.change;
  }
  // From a directory with a trailing separator ".." still goes up.
  std::string directory = sub + "/";
  std::string change = "..";
  int retstat = -1, status = ST_GOOD();
  bool chosen = true;
  IO_CHANGEDIR(directory, change, retstat, chosen, status);
  EXPECT_EQ(directory, root);
}

}  // namespace
