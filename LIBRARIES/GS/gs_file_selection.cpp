// File selection: moving through directories, choosing or typing a name.
#include "gs_file_selection.h"

#include <algorithm>
#include <array>

#include "gs_colours.h"
#include "gs_display_style.h"
#include "gs_entry.h"
#include "gs_file_panel.h"
#include "gs_graph_style.h"
#include "gs_graphics.h"
#include "gs_menu.h"
#include "gs_message.h"
#include "gs_print.h"
#include "gs_prompt.h"
#include "gs_shapes.h"
#include "internal/gs_setting.h"
#include "internal/gs_widget.h"
#include "io.h"
#include "ov.h"

// Lets the user pick a file name from a panel, or takes it from the next line of a running macro.
// The panel is one Selection object: it saves the drawing state, lists the directory, then loops,
// reading the entry box and turning clicks, Enter and Tab into commands until one ends it, and
// finally puts the saved state back. Handlers mostly just set flags, and the end of each pass
// turns these into new listings and a redraw. Clicks are judged by the geometry the last drawing
// left in GS_DB_FILESELECTION, so the panel must be drawn before it is read. This object carries
// directories, list positions, type and pattern from one selection to the next.
GsFileSelectionMemory GS_FILESELECTION_MEMORY;

// Puts in TEXT the longest start shared by the flagged names of both lists, and leaves TEXT alone
// when nothing is flagged. With "report1.txt" and "report2.txt" flagged among the files and
// "reports" among the directories, the common start is "report1.txt", then "report", and stays
// "report". Flagged names with no common first character give an empty TEXT. MAX_FILES below 2 is
// refused.
void GS_SUBFILE(int max_files, int num_files, const std::vector<int>& file_starts,
                std::string_view file_names, const std::vector<bool>& file_flags,
                int /*num_selected_files*/, int /*max_dirs*/, int num_dirs,
                const std::vector<int>& dir_starts, std::string_view dir_names,
                const std::vector<bool>& dir_flags, int /*num_selected_dirs*/, std::string& text,
                int& status) {
  if (!gs_accepts(GS_POSITION(GS_SUBFILE), status, {{max_files < 2, 5}})) return;
  bool any = false;
  std::string common;
  const auto take = [&](int num, const std::vector<int>& starts, std::string_view names,
                        const std::vector<bool>& flags) {
    // The smallest of the three sizes, so that a flag or start list shorter than NUM is not read
    // past its end. STARTS holds one entry more than there are names, and an empty one gives -1,
    // which skips the loop.
    const int n = std::min({num, static_cast<int>(flags.size()),
                            static_cast<int>(starts.size()) - 1});
    for (int i = 0; i < n; ++i) {
      if (!flags[static_cast<std::size_t>(i)]) continue;
      const std::string_view name = io_packed_entry(names, starts, i);
      // The first flagged name is taken whole, and later ones can only shorten it. ANY and COMMON
      // live outside the lambda so that the directories go on from where the files stopped.
      if (!any) {
        common = name;
        any = true;
        continue;
      }
      std::size_t k = 0;
      while (k < common.size() && k < name.size() && common[k] == name[k]) ++k;
      common.resize(k);
    }
  };
  take(num_files, file_starts, file_names, file_flags);
  take(num_dirs, dir_starts, dir_names, dir_flags);
  if (any) text = common;
}

namespace {

constexpr const char* kPos = GS_POSITION(GS_FILESELECTION);
constexpr char kSep = kDirSeparator;

// The order matters twice: a click on menu item K runs entry K - 1, and descriptions_ gives its
// lines in the same order. run_command_ compares these very texts, so a changed label needs the
// same change there.
const std::array<std::string, 6> kButtons = {"CANCEL", "?", "HELP", "INFO", "TYPES", "FILTER"};
const std::string kValidCharacters[] = {"Enter valid characters"};
// Shown by the "?" command, which passes the number of lines as a literal 6; a line added here
// must be counted there too.
const std::vector<std::string> kCommandLines = {
    "CANCEL: Exit without returning file name",
    "?: This help text",
    "HELP: Information about the required input or output file",
    "INFO: Information concerning use of the file selection utility",
    "TYPES: Specify types of file to input (by file extensions)",
    "FILTER: Specify pattern which file names must match"};

// A packed name list of the panel.
struct NameList {
  // NAMES starts as CHARS blanks and START with the single entry 0, which is the packed form of a
  // list without names.
  NameList(int max, std::size_t chars) : MAX(max), NAMES(chars, ' ') {}
  int MAX;
  std::string NAMES;
  std::vector<int> START{0};
  // FLAGS has one entry per name held, NUM in all, while ORDER holds only the indices of the names
  // shown. With a type or a pattern in force ORDER may therefore be shorter than NUM.
  std::vector<bool> FLAGS;
  std::vector<int> ORDER;
  int NUM = 0;
  int shown() const { return static_cast<int>(ORDER.size()); }
  // The K-th name shown (1-based).
  std::string_view at(int k) const {
    // K must lie in 1 to shown(), which the callers test first. The view points into NAMES, so it
    // must not be kept across a new listing.
    return io_packed_entry(NAMES, START, ORDER[static_cast<std::size_t>(k - 1)]);
  }
};

// Used for buttons and text areas, where a click exactly on the border does not count. Scroll bars
// use the inclusive test below.
bool strictly_inside(const GsRegion& r, float x, float y) {
  return r.XMIN < x && x < r.XMAX && r.YMIN < y && y < r.YMAX;
}
bool inside(const GsRegion& r, float x, float y) {
  return r.XMIN <= x && x <= r.XMAX && r.YMIN <= y && y <= r.YMAX;
}

// The zone 1 to 6 of a scroll bar (1 at the bottom or the left).
int zone_of(const GsRegion& r, bool vertical, float x, float y) {
  const float low = vertical ? r.YMIN : r.XMIN, high = vertical ? r.YMAX : r.XMAX;
  const float at = vertical ? y : x;
  // A bar without length has no zones, and the division below would be by zero.
  if (!(high > low)) return 1;
  // For a bar from 0.25 to 0.75, a click at 0.5 gives 6 * 0.25 / 0.5 = 3, hence zone 4. A click on
  // the far edge would give 7, which the clamp brings back to 6.
  return std::clamp(1 + static_cast<int>(6.0f * (at - low) / (high - low)), 1, 6);
}

// "?" or "HELP" (any case), the keyboard's requests for help.
bool is_help_request(std::string_view text) {
  const std::string word = IO_UPPER(io_trim(text));
  return word == "?" || word == "HELP";
}

void warn(const std::string& line, int& status) {
  const std::string lines[] = {line};
  GS_FWARNING(1, 1, lines, status);
}

// One run of the panel. It writes straight into the caller's RETSTAT, FILE_NAME and STATUS through
// references, so these must outlive it. Copying is forbidden because a copy would put the same
// saved state back a second time.
class Selection {
 public:
  Selection(int max_prompt, int num_prompt, std::span<const std::string> prompt, int max_help,
            int num_help, std::span<const std::string> help, int mode, bool confirm,
            int& retstat, std::string& file_name, int& status)
      : max_prompt_(max_prompt), num_prompt_(num_prompt), prompt_(prompt), max_help_(max_help),
        num_help_(num_help), help_(help), mode_(mode), confirm_(confirm), retstat_(retstat),
        file_name_(file_name), status_(status), recording_(IO_DBDB.MACRO_RECORDING) {}
  // An allocation failure part way never leaves recording switched off.
  ~Selection() {
    // Acts only when an exception skipped finish_; after a normal end finish_ has already dealt
    // with the flag.
    if (!finished_) IO_DBDB.MACRO_RECORDING = recording_;
  }
  Selection(const Selection&) = delete;
  Selection& operator=(const Selection&) = delete;

  // finish_ runs even when start_ has already ended the selection, since by then the drawing state
  // and the recording flag have been changed and must be put back.
  void run() {
    start_();
    if (!ended_) loop_();
    finish_();
  }

 private:
  enum class Outcome { kNone, kCancelled, kChosen };

  void start_() {
    // Off while the panel is open: finish_ records one line for the whole selection, whatever
    // boxes were answered on the way.
    IO_DBDB.MACRO_RECORDING = false;
    // The panel answers a question: when it closes, the picture it stood
    // over comes back, with no row of its lists left highlighted under the
    // boxes that come next.
    ov_save_window(under_);
    // What finish_ puts back is collected here, before gs_page_transform and the two unit regions
    // below replace it.
    saved_dddr_ = GS_DDDR;
    saved_dgpp_ = GS_GPP.DRAWN;
    saved_transform_.save(status_);
    gs_page_transform(status_);
    GS_DDDR = {0.0f, 0.0f, 1.0f, 1.0f};
    GS_GPP.DRAWN = {0.0f, 0.0f, 1.0f, 1.0f};
    GS_INQ_MESSAGE(x1_, y1_, x2_, y2_, status_);
    auto& db = GS_DB_FILESELECTION;
    db.WIDEST = 25;
    db.NARROWEST = 20;
    db.DIRECTORY_COLUMN = db.FILE_COLUMN = 1;
    first_dir_ = 1;
    const auto& mem = GS_FILESELECTION_MEMORY;
    // Mode 1 and modes 2 to 4 each remember their own position; with another mode the list starts
    // at its first file. The value is checked only after the files are listed, when their number
    // is known.
    first_file_ = input_kind_() ? mem.INPUT_FIRST_FILE : output_kind_() ? mem.OUTPUT_FIRST_FILE : 1;

    const std::string given = io_trim(file_name_);
    // A name that begins with the separator decides the directory itself and overrides the
    // remembered one. Its last part goes to the entry box. Trailing separators are then dropped,
    // but a single character is kept, so that the root does not become empty.
    if (!given.empty() && given.front() == kSep) {
      IO_DIRPATH(given, directory_, status_);
      IO_NODIRPATH(given, typed_, status_);
      while (directory_.size() > 1 && directory_.back() == kSep) directory_.pop_back();
    } else {
      typed_ = given;
      int error = 0;
      IO_GETCWD(error, directory_, status_);
      if (status_ != kStatusGood) return end_bad_();
      // Two kinds of failure are kept apart: a bad status is an internal error and leaves RETSTAT
      // alone, while a nonzero ERROR ends the selection with RETSTAT 2.
      if (error != 0) {
        say_("WARNING: Can't find out current directory");
        return end_listing_failure_();
      }
      // A directory remembered from an earlier selection of the same kind goes before the current
      // one.
      if (mode_ == 1 && mem.INPUT_DIRECTORY_SET) directory_ = mem.INPUT_DIRECTORY;
      if (output_kind_() && mem.OUTPUT_DIRECTORY_SET) directory_ = mem.OUTPUT_DIRECTORY;
    }
    // The sub-directories first: a directory that cannot be listed is
    // climbed out of before its files are asked for.
    if (!list_directories_(true)) return;
    if (!list_files_()) return;
    // The remembered position may belong to a longer list: with 40 remembered and 12 files shown
    // now, the list starts at 1 again.
    if (first_file_ < 1 || first_file_ > files_.shown()) first_file_ = 1;
    GS_SET_MENULAYOUT(1, 1, 12, 6, status_);
    draw_();
    if (status_ != kStatusGood) end_bad_();
  }

  bool input_kind_() const { return mode_ == 1; }
  bool output_kind_() const { return mode_ >= 2 && mode_ <= 4; }

  void say_(std::string_view line) {
    // A status of its own, so that writing a message cannot change status_; end_bad_ reports
    // status_ right after calling this.
    int s = kStatusGood;
    IO_WRITE(line, s);
  }

  // Lists the sub-directories, all selected and in order.  At the start a
  // directory that cannot be read is climbed out of.
  bool list_directories_(bool climb) {
    // Each round tries one directory. It ends with a good listing, with an error that climbing
    // cannot cure, or when there is no level left to climb to.
    for (;;) {
      int error = 0;
      IO_DIRECTORY(false, directory_, dirs_.MAX, error, dirs_.NUM, dirs_.START, dirs_.NAMES,
                   status_);
      if (status_ != kStatusGood) {
        end_bad_();
        return false;
      }
      if (error == 0) {
        // Sub-directories are not filtered: all are flagged, so ORDER receives each of them and
        // the type and the pattern apply to files alone.
        dirs_.FLAGS.assign(static_cast<std::size_t>(dirs_.NUM), true);
        IO_FILESORDER(dirs_.MAX, dirs_.NUM, dirs_.START, dirs_.NAMES, dirs_.NUM, dirs_.FLAGS,
                      dirs_.ORDER, status_);
        if (status_ != kStatusGood) {
          end_bad_();
          return false;
        }
        return true;
      }
      say_("WARNING: Problem obtaining list of directories");
      // Once the panel is open a failed listing ends the selection instead of climbing.
      if (!climb) break;
      if (error == kDirCannotOpen) {
        say_("         Bad directory name:");
        say_(directory_);
        int up = 0;
        IO_UP_DIRECTORY(directory_, up, status_);
        if (status_ != kStatusGood) {
          end_bad_();
          return false;
        }
        // No higher directory to try, so the listing has failed for good and the selection ends
        // with RETSTAT 2.
        if (up != 0) break;
        say_("NOTE: Automatically climbing one directory level");
        continue;
      }
      if (error == kDirTooMany) say_("         Too many directories");
      if (error == kDirNamesFull) say_("         List of names too long");
      if (error == kDirNoCurrent) say_("         Internal directory change problem");
      break;
    }
    end_listing_failure_();
    return false;
  }

  // Lists the files with the types and the pattern in force.
  bool list_files_() {
    const auto& mem = GS_FILESELECTION_MEMORY;
    int error = 0, selected = 0;
    // The extension is passed even when it is empty; NUM_TYPES, which the TYPES command sets to 0
    // in that case, says whether it counts.
    IO_LISTFILES(directory_, files_.MAX, 1, mem.NUM_TYPES, {mem.EXTENSION}, mem.PATTERN, error,
                 files_.NUM, files_.FLAGS, selected, files_.ORDER, files_.START, files_.NAMES,
                 status_);
    if (status_ != kStatusGood) {
      end_bad_();
      return false;
    }
    if (error == 0) return true;
    if (error == kDirCannotOpen) warn("Problem opening directory " + directory_, status_);
    if (error == kDirTooMany) warn("Too many files in directory to store names", status_);
    if (error == kDirNamesFull) warn("Not enough space to store all file names", status_);
    // The warning boxes above use status_ too. If one of them failed, the selection ends as an
    // internal error and not as a listing failure.
    if (status_ != kStatusGood) {
      end_bad_();
      return false;
    }
    end_listing_failure_();
    return false;
  }

  std::vector<std::string> descriptions_() const {
    const auto& mem = GS_FILESELECTION_MEMORY;
    // One line beside each button, in the order of kButtons. The last two are the remembered texts
    // that TYPES and FILTER rewrite, so a redraw shows the choice in force.
    return {"(No file selected)", "Menu commands", "on required file", "on file selection",
            mem.TYPES_DESCRIPTION, mem.FILTER_DESCRIPTION};
  }

  void draw_() {
    // The panel's own layout of its six buttons, whatever a box opened
    // from it (a help box's SAVE and its question) left.
    GS_SET_MENULAYOUT(1, 1, 12, 6, status_);
    const auto desc = descriptions_();
    GS_DRAW_SELECTION(x1_, y1_, x2_, y2_, max_prompt_, num_prompt_, prompt_, directory_,
                      files_.MAX, files_.shown(), files_.START, files_.NAMES, files_.ORDER,
                      first_file_, dirs_.MAX, dirs_.shown(), dirs_.START, dirs_.NAMES,
                      dirs_.ORDER, first_dir_, 6, 6, kButtons, 6, 6, desc, status_);
  }

  void loop_() {
    const auto& db = GS_DB_FILESELECTION;
    while (!ended_) {
      // "null" matches no command, so run_command_ does nothing unless this pass sets another. The
      // flags are cleared with it, so that a request from the last pass is not carried out twice.
      command_ = "null";
      relist_dirs_ = relist_files_ = redraw_ = false;
      const GsRegion& e = db.ENTRY_BOX;
      GS_FILLSTYLE(1, kGsYellow, status_);
      GS_TEXTSTYLE(1, kGsBlue, (e.YMAX - e.YMIN) / 5.0f, 1.0f, 0.0f, 0.0f, 1, 1, 0.0f, 1.0f,
                   status_);
      int event = -1;
      float x = 0.0f, y = 0.0f;
      // EVENT tells what ended the reading: 0 a click at X, Y, 1 a request to draw again, 2 Enter
      // and 3 Tab. Another value, such as the -1 set above, does nothing in this pass.
      gs_read_line(kPos, true, "File Name (Optional)", true, e.XMIN, e.YMIN, e.XMAX, e.YMAX,
                   event, typed_, x, y, status_);
      const bool tab = event == 3;
      if (status_ == kStatusGood) {
        if (event == 1) {
          redraw_ = true;
        } else if (event == 2 || tab) {
          // Enter or Tab with nothing typed is ignored.
          if (SLEN(typed_) > 0) typed_name_(tab);
        } else if (event == 0) {
          click_(x, y);
        }
      }
      // The order counts: the handlers above only choose a command, this runs it, and the next
      // line carries out the listings and the drawing it asked for. Each step is skipped once the
      // selection has ended or the status is bad.
      if (status_ == kStatusGood && !ended_) run_command_();
      if (status_ == kStatusGood && !ended_) end_of_pass_();
      if (status_ != kStatusGood && !ended_) end_bad_();
      // Stored after the pass, so it holds the text as completed. If Tab turns "rep" into
      // "report", a second Tab on the untouched "report" is recognised by complete_; an event
      // other than Tab in between breaks the pair.
      previous_text_ = typed_;
      previous_tab_ = tab;
    }
  }

  void end_of_pass_() {
    auto& db = GS_DB_FILESELECTION;
    // The requests cascade: new directories force new files, and new files force a redraw. Each
    // list goes back to its first name and first column, since the old position belonged to other
    // contents. A failed listing has already ended the selection, hence the early returns.
    if (relist_dirs_) {
      if (!list_directories_(false)) return;
      first_dir_ = 1;
      db.DIRECTORY_COLUMN = 1;
      relist_files_ = true;
    }
    if (relist_files_) {
      if (!list_files_()) return;
      first_file_ = 1;
      db.FILE_COLUMN = 1;
      redraw_ = true;
    }
    if (redraw_) draw_();
  }

  // Joins a sub-directory's NAME to the directory.
  std::string sub_directory_(std::string_view name) const {
    const std::string dir = io_trim(directory_);
    // A directory that already ends in the separator, such as the root, gets no second one.
    if (dir.empty() || dir.back() == kSep) return dir + std::string(name);
    return dir + kSep + std::string(name);
  }

  void click_(float x, float y) {
    auto& db = GS_DB_FILESELECTION;
    bool in_menu = false;
    int item = 0;
    // The hit tests run from here in a fixed order: command buttons, UP DIR and UPDATE, directory
    // names, file names, scroll bars. The first that matches takes the click.
    GS_CAL_MENUCHOICE(x, y, in_menu, item, status_);
    if (status_ != kStatusGood) return;
    if (item >= 1 && item <= static_cast<int>(kButtons.size())) {
      command_ = kButtons[static_cast<std::size_t>(item - 1)];
      return;
    }
    if (strictly_inside(db.UP_DIR_BUTTON, x, y)) {
      command_ = "UP";
      return;
    }
    if (strictly_inside(db.UPDATE_BUTTON, x, y)) {
      command_ = "UPDATE";
      return;
    }
    if (dirs_.shown() > 0 && strictly_inside(db.DIRECTORIES.TEXT_AREA, x, y)) {
      const int row = row_of_(db.DIRECTORIES, y);
      // ROW counts from 0 and first_dir_ from 1, so the sum is a position in ORDER. With
      // first_dir_ 5, a click on row 1 means entry 6. The test below drops clicks on the blank
      // space under the last name.
      const int entry = first_dir_ + row;
      if (entry >= 1 && entry <= dirs_.shown()) {
        const std::string name(dirs_.at(entry));
        highlight_(db.DIRECTORIES, row, name, db.DIRECTORY_COLUMN);
        directory_ = sub_directory_(name);
        // Only a request: the panel still shows the old lists with the clicked row highlighted
        // until end_of_pass_ lists the new directory.
        relist_dirs_ = true;
      }
      return;
    }
    if (files_.shown() > 0 && strictly_inside(db.FILES.TEXT_AREA, x, y)) {
      const int row = row_of_(db.FILES, y);
      const int entry = first_file_ + row;
      if (entry >= 1 && entry <= files_.shown()) {
        const std::string name(files_.at(entry));
        highlight_(db.FILES, row, name, db.FILE_COLUMN);
        // A listed name lies in the directory shown, so it gets that directory whatever characters
        // it begins with.
        chosen_(name, true);
      }
      return;
    }
    struct Bar {
      const GsDrawnList& list;
      bool vertical;
      bool files;
    };
    // FILES or DIRECTORIES first, then vertical or horizontal: the two flags are what scroll_
    // needs to find the list and the position to move.
    for (const Bar bar : {Bar{db.FILES, true, true}, Bar{db.FILES, false, true},
                          Bar{db.DIRECTORIES, true, false}, Bar{db.DIRECTORIES, false, false}}) {
      const bool shown = bar.vertical ? bar.list.VERTICAL_BAR : bar.list.HORIZONTAL_BAR;
      const GsRegion& r = bar.vertical ? bar.list.VERTICAL_BAR_REGION
                                       : bar.list.HORIZONTAL_BAR_REGION;
      // A bar that was not drawn is passed over, whatever its region holds.
      if (shown && inside(r, x, y)) {
        scroll_(bar.files, bar.vertical, zone_of(r, bar.vertical, x, y));
        return;
      }
    }
    // A click that hit nothing prints the panel when forms are being documented, and is otherwise
    // ignored.
    if (GS_DOC_CONTROL.FORMS) print_();
  }

  int row_of_(const GsDrawnList& list, float y) const {
    if (!(list.LINE_HEIGHT > 0.0f)) return 0;
    // With the top of the area at 0.8, a margin of 0.02 and lines of 0.05, a click at 0.70 gives
    // 0.08 / 0.05 = 1.6, hence row 1. A click in the margin above the first name gives a small
    // negative value, which the cast cuts to row 0.
    return static_cast<int>((list.TEXT_AREA.YMAX - y - GS_DB_FILESELECTION.VERTICAL_MARGIN) /
                            list.LINE_HEIGHT);
  }

  // The clicked row: white, its name in black.
  void highlight_(const GsDrawnList& list, int row, std::string_view name, int column) {
    const auto& db = GS_DB_FILESELECTION;
    const GsRegion& a = list.TEXT_AREA;
    const float top = a.YMAX - db.VERTICAL_MARGIN - static_cast<float>(row) * list.LINE_HEIGHT;
    // A last row that is only partly visible is cut off at the bottom of the text area.
    const float bottom = std::max(top - list.LINE_HEIGHT, a.YMIN);
    GS_FILLSTYLE(1, kGsWhite, status_);
    if (bottom < top) GS_RECTANGLE(a.XMIN, bottom, a.XMAX, top, false, true, status_);
    if (list.LINE_HEIGHT > 0.0f)
      GS_TEXTSTYLE(1, kGsBlack, list.LINE_HEIGHT / 1.2f, 1.0f, 0.0f, 0.0f, 1, 1, 0.0f, 1.0f,
                   status_);
    const auto col = static_cast<std::size_t>(std::max(column, 1));
    // A name that ends before the first column shown has nothing to write, and SUBSTR would throw
    // for a start past its end. Clipping keeps a long name from running over the scroll bar and
    // the panel.
    if (name.size() >= col) {
      OV_CLIPWINDOW(a.XMIN, a.YMIN, a.XMAX, a.YMAX, status_);
      OV_CLIP(true, status_);
      OV_TEXT(a.XMIN + db.HORIZONTAL_MARGIN, top, name.substr(col - 1), status_);
      OV_CLIP(false, status_);
    }
    GS_UPDATE(status_);
  }

  void scroll_(bool files, bool vertical, int zone) {
    auto& db = GS_DB_FILESELECTION;
    const GsDrawnList& list = files ? db.FILES : db.DIRECTORIES;
    const NameList& names = files ? files_ : dirs_;
    // References to the stored positions, so that the move outlasts this click and the next
    // drawing or hit test uses it.
    int& first = files ? first_file_ : first_dir_;
    int& column = files ? db.FILE_COLUMN : db.DIRECTORY_COLUMN;
    const int p = list.LINES_SHOWN, n = names.shown(), l = list.LONGEST;
    if (vertical) {
      // With 50 names and 20 lines the last page starts at 31. Zone 2 moves from 1 to 19, so that
      // names 19 and 20 stay in view as a link between the pages.
      const int last_page = std::max(n - p + 1, 1);
      switch (zone) {
        case 1: first = last_page; break;
        case 2: first = std::min(last_page, first + p - 2); break;
        case 3: first = std::min(last_page, first + 1); break;
        case 4: first = std::max(1, first - 1); break;
        case 5: first = std::max(1, first - p + 2); break;
        default: first = 1; break;
      }
      // Jumps and page moves go back to the start of the names; steps of one line keep the
      // sideways position.
      if (zone != 3 && zone != 4) column = 1;
    } else {
      switch (zone) {
        case 1: column = 1; break;
        case 2: column = std::max(1, column - 10); break;
        case 3: column = std::max(1, column - 1); break;
        // The right-hand limit keeps the end of the longest name in view: with 40 characters the
        // column stops at 30. For names of 10 characters or fewer the limit falls below 1, which
        // the line after the switch corrects.
        case 4: column = std::min(l - 10, column + 1); break;
        case 5: column = std::min(l - 10, column + 10); break;
        default: column = std::max(1, l - 10); break;
      }
      column = std::max(column, 1);
    }
    // GS_DRAW_LIST refuses a list without names. Otherwise it alone is called, so that scrolling
    // does not redraw the whole panel.
    if (n < 1) return;
    const GsRegion& a = list.TEXT_AREA;
    GS_DRAW_LIST(a.XMIN, a.YMIN, a.XMAX, a.YMAX, list.TEXT_HEIGHT, list.LINE_HEIGHT,
                 db.HORIZONTAL_MARGIN, db.VERTICAL_MARGIN, column, names.MAX, n, names.START,
                 names.NAMES, names.ORDER, first, list.LINES_SHOWN, status_);
  }

  // With the documentation of forms on: the panel printed.
  void print_() {
    const auto& db = GS_DB_FILESELECTION;
    bool opened = false;
    GS_ON_PRINT(true, opened, status_);
    if (status_ != kStatusGood) return;
    if (opened) {
      draw_();
      const GsRegion& e = db.ENTRY_BOX;
      const float w = e.XMAX - e.XMIN, h = e.YMAX - e.YMIN;
      GS_FILLSTYLE(1, kGsYellow, status_);
      GS_RECTANGLE(e.XMIN, e.YMIN, e.XMAX, e.YMAX, false, true, status_);
      GS_TEXTSTYLE(1, kGsBlue, h / 9.0f, 1.0f, 0.0f, 0.0f, 1, 5, 0.0f, 1.0f, status_);
      OV_TEXT(e.XMIN + w / 50.0f, e.YMIN + 5.0f * h / 9.0f, "File Name (Optional)", status_);
      gs_end_print(true, status_);
    }
    // Asked for whether or not the print was opened, so that the panel on the screen is drawn
    // afresh.
    redraw_ = true;
  }

  // UP DIR or UPDATE drawn pressed, the picture shown, then raised again
  // (RAISE false leaves it pressed until the panel is drawn again).
  void press_(const GsRegion& r, std::string_view label, bool raise) {
    const auto& db = GS_DB_FILESELECTION;
    GS_LINESTYLE(1, 1.0f, kGsBlack, status_);
    GS_FILLSTYLE(1, kGsYellow, status_);
    if (db.BUTTON_TEXT_HEIGHT > 0.0f)
      GS_TEXTSTYLE(1, kGsBlue, db.BUTTON_TEXT_HEIGHT, 1.0f, 0.0f, 0.0f, 2, 3, 0.0f, 1.0f,
                   status_);
    // The negative bevel gives the pressed look; the same call with a positive one raises the
    // button again.
    GS_STRINGBUTTON(r.XMIN, r.YMIN, r.XMAX, r.YMAX, -db.BUTTON_BEVEL, label, status_);
    GS_UPDATE(status_);
    if (raise) GS_STRINGBUTTON(r.XMIN, r.YMIN, r.XMAX, r.YMAX, db.BUTTON_BEVEL, label, status_);
  }

  void run_command_() {
    auto& mem = GS_FILESELECTION_MEMORY;
    const auto& db = GS_DB_FILESELECTION;
    if (command_ == "CANCEL") {
      outcome_ = Outcome::kCancelled;
      retstat_ = 1;
      ended_ = true;
    } else if (command_ == "?") {
      GS_MESSAGE(6, 6, kCommandLines, status_);
      redraw_ = true;
    } else if (command_ == "UP") {
      press_(db.UP_DIR_BUTTON, "UP DIR", true);
      int error = 0;
      IO_UP_DIRECTORY(directory_, error, status_);
      if (status_ != kStatusGood) return;
      // At the top nothing is listed again: the user gets a warning and the panel stays as it is.
      if (error == 0)
        relist_dirs_ = true;
      else
        warn("WARNING: You can't go above the \"root\" directory", status_);
    } else if (command_ == "UPDATE") {
      // Left pressed, because the new listing redraws the panel and raises the button anyway.
      press_(db.UPDATE_BUTTON, "UPDATE", false);
      relist_dirs_ = true;
    } else if (command_ == "HELP") {
      GS_MESSAGE(max_help_, num_help_, help_, status_);
      redraw_ = true;
    } else if (command_ == "INFO") {
      GS_HELPFILESELECT(true, status_);
      redraw_ = true;
    } else if (command_ == "TYPES") {
      const std::string prompt[] = {"Enter file extension (no .)"};
      GS_INPC(true, "ENTER FILE EXTENSION TYPE TO SELECT", 1, prompt, 1, kValidCharacters, 1,
              mem.EXTENSION, status_);
      if (status_ != kStatusGood) return;
      // Blanks alone count as no extension, which turns the type selection off. An entry of " for
      // " becomes "for" and is shown as ".for".
      mem.EXTENSION = io_cut(io_trim(mem.EXTENSION), 20);
      mem.NUM_TYPES = mem.EXTENSION.empty() ? 0 : 1;
      mem.TYPES_DESCRIPTION =
          mem.EXTENSION.empty() ? "<ALL PERMITTED>" : io_cut("." + mem.EXTENSION, 30);
      relist_files_ = true;
    } else if (command_ == "FILTER") {
      const std::string prompt[] = {"Enter pattern, using asterisks as wild-cards"};
      GS_INPC(true, "ENTER FILE NAME PATTERN TO MATCH", 1, prompt, 1, kValidCharacters, 1,
              mem.PATTERN, status_);
      if (status_ != kStatusGood) return;
      mem.PATTERN = io_cut(io_trim(mem.PATTERN), 80);
      // Only the text beside the button is cut to 30 characters; matching uses the pattern of up
      // to 80.
      mem.FILTER_DESCRIPTION = mem.PATTERN.empty() ? "<NO FILTERING>" : io_cut(mem.PATTERN, 30);
      relist_files_ = true;
    }
  }

  // Enter or Tab on a typed name.
  void typed_name_(bool tab) {
    // "?" or "HELP" typed asks for the help of the file, as at the
    // keyboard: it names no file.
    if (!tab && is_help_request(typed_)) {
      // Emptied so that the word does not stay in the entry box. run_command_ carries out the HELP
      // set here in the same pass.
      typed_.clear();
      command_ = "HELP";
      return;
    }
    // Copies, so that a path that cannot be followed leaves the directory and the typed text as
    // they were.
    std::string dir = directory_, change = typed_;
    int code = 0;
    bool is_file = false;
    IO_CHANGEDIR(dir, change, code, is_file, status_);
    if (status_ != kStatusGood) return;
    // The text named a directory: the panel moves there and the entry is emptied for a file name.
    if (code == 0 && !is_file) {
      directory_ = dir;
      typed_.clear();
      relist_dirs_ = true;
      return;
    }
    if (code == 0) {
      typed_ = change;
      if (dir != directory_) {
        // A file of another directory: the panel moves there.
        directory_ = dir;
        // Listed at once and not at the end of the pass, because the matching and the completion
        // below work on files_ and must see the new directory.
        if (!list_directories_(false) || !list_files_()) return;
        first_dir_ = first_file_ = 1;
        GS_DB_FILESELECTION.DIRECTORY_COLUMN = GS_DB_FILESELECTION.FILE_COLUMN = 1;
        redraw_ = true;
      }
    }
    // Tab only completes the text. The checks that follow belong to Enter, which asks for the name
    // to be accepted.
    if (tab) return complete_();

    if (code != 0 && code != 1)
      return code == 2 && typed_too_long_() ? warn_too_long_()
                                            : warn(" BAD FILE PATH SYNTAX ", status_);
    // Code 1 is a name that does not exist, which only modes 3 and 4 accept.
    if (code == 1 && mode_ != 3 && mode_ != 4)
      return warn(" !!! FILE DOES NOT EXIST, OR WRONG PATH !!!", status_);
    if (mode_ == 1 || mode_ == 4) {
      // Matched against every file of the directory, whatever the types
      // and pattern shown.
      std::vector<bool> all(static_cast<std::size_t>(files_.NUM), true);
      int matched = 0;
      IO_FILESMATCH(files_.MAX, files_.NUM, files_.START, files_.NAMES, typed_, all, matched,
                    status_);
      if (status_ != kStatusGood) return;
      // The same match serves two opposite rules: mode 1 needs the typed name to be in the
      // directory, mode 4 needs it not to be.
      const bool refused = mode_ == 1 ? matched == 0 : matched > 0;
      if (refused) {
        warn(mode_ == 1 ? " !!! FILE DOES NOT EXIST !!!" : " !!! FILE MUST NOT ALREADY EXIST !!!",
             status_);
        typed_.clear();
        relist_files_ = true;
        return;
      }
    }
    // Code 0 means that the directory change found the file, so the name must get the directory. A
    // name that does not exist yet may carry a path of its own.
    chosen_(io_trim(typed_), code == 0);
  }

  // Whether the typed text is longer, "~" expanded, than a file name can
  // be (the directory change then refuses it as it would a bad path).
  bool typed_too_long_() {
    int code = 0;
    std::string path;
    // No length limit is set here, so that the expanded path comes back whole and its real length
    // can be compared.
    IO_TRANS_PATH(typed_, code, path, status_, std::string::npos);
    return status_ == kStatusGood && code == 0 && path.size() > kFileNameLength;
  }

  void warn_too_long_() {
    const std::string lines[] = {" !!! FILE PATH TOO LONG !!!",
                                 "(at most " + std::to_string(kFileNameLength) +
                                     " bytes with its directory)"};
    GS_FWARNING(2, 2, lines, status_);
  }

  // The Tab key's completion.
  void complete_() {
    if (previous_tab_ && typed_ == previous_text_) {
      // The second Tab: only the names the completion matched.
      IO_FILESORDER(files_.MAX, files_.NUM, files_.START, files_.NAMES, 0, files_.FLAGS,
                    files_.ORDER, status_);
      // The shortened list is shown from its first name. It rests on the flags the first Tab left
      // in files_.FLAGS, so nothing may reset them between the two.
      first_file_ = 1;
      GS_DB_FILESELECTION.FILE_COLUMN = 1;
      redraw_ = true;
      return;
    }
    const std::string pattern = io_trim(typed_) + "*";
    // Each completion starts again from all names held, otherwise names dropped by an earlier Tab
    // or by the filter could not match.
    files_.FLAGS.assign(static_cast<std::size_t>(files_.NUM), true);
    dirs_.FLAGS.assign(static_cast<std::size_t>(dirs_.NUM), true);
    int num_files = 0, num_dirs = 0;
    IO_FILESMATCH(files_.MAX, files_.NUM, files_.START, files_.NAMES, pattern, files_.FLAGS,
                  num_files, status_);
    IO_FILESMATCH(dirs_.MAX, dirs_.NUM, dirs_.START, dirs_.NAMES, pattern, dirs_.FLAGS, num_dirs,
                  status_);
    if (status_ != kStatusGood) return;
    // A single match over both lists together is settled at once: a file name is put in the entry,
    // still to be confirmed with Enter, while a directory is entered.
    if (num_files + num_dirs == 1) {
      const NameList& list = num_files == 1 ? files_ : dirs_;
      // The count of one guarantees that a flag is found, so the result is not compared with the
      // end.
      const auto it = std::find(list.FLAGS.begin(), list.FLAGS.end(), true);
      const std::string name(
          io_packed_entry(list.NAMES, list.START, static_cast<int>(it - list.FLAGS.begin())));
      if (num_files == 1) {
        typed_ = name;
      } else {
        directory_ = sub_directory_(name);
        typed_.clear();
        relist_dirs_ = true;
      }
      return;
    }
    // Several matches extend the entry to their common start: "re" with "report1" and "report2"
    // becomes "report". Without a match the entry stays as typed.
    GS_SUBFILE(files_.MAX, files_.NUM, files_.START, files_.NAMES, files_.FLAGS, num_files,
               dirs_.MAX, dirs_.NUM, dirs_.START, dirs_.NAMES, dirs_.FLAGS, num_dirs, typed_,
               status_);
  }

  // NAME with the directory it lies in.  A name found in the directory (a
  // listed file, or a typed one the directory change resolved) always gets
  // the directory, even when it begins with "..", "~" or the separator: kept
  // bare it would name another file.
  std::string full_name_(const std::string& name, bool in_directory) const {
    // A typed name that was not found and begins in one of these ways already says where it lies,
    // so the directory is not put before it.
    if (!in_directory &&
        (name.starts_with("..") || name.starts_with("~") || name.starts_with(kSep)))
      return name;
    const std::string dir = io_trim(directory_);
    // An empty directory or a root of one character is joined directly; otherwise "/data" and
    // "a.txt" need the separator to give "/data/a.txt".
    if (dir.size() <= 1 || dir.back() == kSep) return dir + name;
    return dir + kSep + name;
  }

  // A name chosen by a click or typed: confirmed when asked, then returned
  // with its directory.
  void chosen_(const std::string& name, bool in_directory) {
    const std::string full = full_name_(name, in_directory);
    // Never cut: the shortened text would name another file.
    if (full.size() > kFileNameLength) return warn_too_long_();
    if (confirm_) {
      bool ok = true;
      const std::string prompt[] = {"Enter \"YES\" if the choice is O.K."};
      const std::string help[] = {"Click on \"YES\" or \"NO\""};
      // Only the name shown in the question is cut to 230 characters; the full path is what is
      // returned.
      GS_INPL(true, 0, 1, true, "File Selection O.K. ? :   " + io_cut(name, 230), 1, prompt, 1,
              help, ok, status_);
      if (status_ != kStatusGood) return;
      // "NO" returns to the panel, which is drawn again, and the loop goes on.
      if (!ok) {
        GS_SET_MENULAYOUT(1, 1, 12, 6, status_);
        redraw_ = true;
        return;
      }
    }
    // The one place where the panel writes the caller's file name, so a cancelled or failed
    // selection leaves it as it was given.
    file_name_ = full;
    retstat_ = 0;
    outcome_ = Outcome::kChosen;
    ended_ = true;
  }

  void end_listing_failure_() {
    // outcome_ stays kNone, so finish_ neither logs the selection nor remembers the directory that
    // could not be listed.
    retstat_ = 2;
    ended_ = true;
  }

  void end_bad_() {
    // RETSTAT is not set on this path: the caller must look at the status before using it.
    say_("WARNING: Problem in file selection widget, bad internal error status");
    ST_OUT(status_);
    ended_ = true;
  }

  void finish_() {
    // Set first, so that the destructor leaves the recording flag to the lines below.
    finished_ = true;
    GS_DDDR = saved_dddr_;
    GS_GPP.DRAWN = saved_dgpp_;
    // The cleanup has its own status: it must run after a failure too, and must not change the
    // result the caller sees.
    int status2 = kStatusGood;
    saved_transform_.restore(status2);
    ov_restore_window(under_);
    if (recording_) {
      // On again before the line is recorded. A cancelled selection is recorded as two
      // backslashes, the same text the macro branch of GS_FILESELECTION records for an escape.
      IO_DBDB.MACRO_RECORDING = true;
      if (outcome_ == Outcome::kCancelled) io_macro_record("\\\\", status2);
      if (outcome_ == Outcome::kChosen) io_macro_record(file_name_, status2);
    }
    // Only a choice or a cancellation goes further. Both are logged and both remember the
    // directory, so cancelling after moving about still opens there next time.
    if (outcome_ == Outcome::kNone) return;
    gs_log("GUI: FILE SELECTION", status2);
    gs_log(outcome_ == Outcome::kCancelled ? std::string("<CANCEL>") : "FILE = " + file_name_,
           status2);
    auto& mem = GS_FILESELECTION_MEMORY;
    if (input_kind_()) {
      mem.INPUT_DIRECTORY = directory_;
      mem.INPUT_DIRECTORY_SET = true;
      mem.INPUT_FIRST_FILE = first_file_;
    } else if (output_kind_()) {
      mem.OUTPUT_DIRECTORY = directory_;
      mem.OUTPUT_DIRECTORY_SET = true;
      mem.OUTPUT_FIRST_FILE = first_file_;
    }
  }

  const int max_prompt_, num_prompt_;
  const std::span<const std::string> prompt_;
  const int max_help_, num_help_;
  const std::span<const std::string> help_;
  // Decides what a typed name must satisfy: in modes 1 and 2 it must exist, in mode 3 it may or
  // may not, in mode 4 it must not. Mode 1 shares its memory with no other mode, and modes 2 to 4
  // share theirs.
  const int mode_;
  const bool confirm_;
  int& retstat_;
  std::string& file_name_;
  int& status_;

  // Read when the object is built, before start_ switches recording off.
  const bool recording_;
  bool finished_ = false;
  GsRegion saved_dddr_, saved_dgpp_;
  GsSavedTransform saved_transform_;
  OvSavedWindow under_;
  // The message region in page coordinates, asked for once in start_ and used by each drawing.
  float x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
  std::string directory_, typed_, previous_text_;
  bool previous_tab_ = false;
  NameList files_{kGsMaxSelectionFiles, kGsSelectionFileChars};
  NameList dirs_{kGsMaxSelectionDirs, kGsSelectionDirChars};
  // 1-based positions in ORDER, not indices of names; they have to be set back whenever a list is
  // filled anew.
  int first_dir_ = 1, first_file_ = 1;
  std::string command_ = "null";
  bool relist_dirs_ = false, relist_files_ = false, redraw_ = false;
  bool ended_ = false;
  Outcome outcome_ = Outcome::kNone;
};

}  // namespace

// RETSTAT is 0 for a chosen name, 1 when cancelled and 2 when a directory could not be listed; it
// is meaningful only with a good status. With macro input the name is not checked against any
// directory.
void GS_FILESELECTION(int max_prompt, int num_prompt, std::span<const std::string> prompt,
                      int max_help, int num_help, std::span<const std::string> help, int mode,
                      bool confirm, int& retstat, std::string& file_name, int& status) {
  // The tests for a negative count come before the casts to an unsigned size, which would turn -1
  // into a huge number.
  if (!gs_accepts(kPos, status,
                  {{max_prompt < 1 || max_help < 1, 1},
                   {num_prompt < 0 || num_prompt > max_prompt ||
                        static_cast<std::size_t>(num_prompt) > prompt.size() || num_help < 0 ||
                        num_help > max_help || static_cast<std::size_t>(num_help) > help.size(),
                    5}}))
    return;

  if (IO_DBDB.MACRO_INPUT) {
    // No panel: the name is the next line of the macro, used as read.  "?"
    // or "HELP" shows the help of the file asked for, as at the keyboard,
    // and the question is asked again.
    file_name.clear();
    int length = 0;
    std::vector<std::string> file_help(help.begin(), help.begin() + num_help);
    // The question needs at least one line of help, so a caller who gives none gets this one.
    if (file_help.empty()) file_help.emplace_back("Enter file name");
    IO_INPS(true, "FILE NAME", static_cast<int>(file_help.size()), file_help, 1,
            {"Enter valid text"}, 11, length, file_name, status);
    if (status == kStatusGood && io_trim(file_name).empty()) {
      // An empty line names no file: refused in one line, counted, as a
      // script's answer the panel cannot take; the selection ends as
      // cancelled.
      io_script_refused("No file name was given (an empty line at FILE NAME)", status);
      // The refusal has been reported, so the status is cleared and the caller sees an ordinary
      // cancellation.
      st_reset(status);
      retstat = 1;
      return;
    }
    if (status == kStatusUserEscape) {
      // The escape is an answer and not an error: it too becomes RETSTAT 1.
      ST_DEF_SYSTEM(status);
      retstat = 1;
      // The dialogue layer never records the escape itself.
      gs_record("\\\\", status);
      return;
    }
    // The dialogue layer has recorded the name.
    if (status == kStatusGood) retstat = 0;
    return;
  }

  try {
    Selection(max_prompt, num_prompt, prompt, max_help, num_help, help, mode, confirm, retstat,
              file_name, status)
        .run();
  } catch (const std::bad_alloc&) {
    // Running out of memory is reported through the status like other failures, so that no
    // exception reaches the caller.
    st_set(status, kGsBase + kCodeNoMemory, kPos);
  }
}
