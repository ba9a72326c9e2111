// Boxes that go by themselves: the passing box and the result lines.
#include "gs_passing_box.h"
#include "gs_refusal_box.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "gs_colours.h"
#include "gs_display_style.h"
#include "gs_graphics.h"
#include "gs_menu.h"
#include "gs_prompt.h"
#include "gs_shapes.h"
#include "io.h"
#include "io_utf8.h"
#include "ov.h"

namespace {

OvKeptBox passing_box;

// Messages waiting for the next choice: a message is its first line and the
// indented lines that go on from it.  The box shows the command's results
// (the messages given to gs_result_line) first and the warnings and notes
// (the messages given to gs_note_line) after them, in the order written,
// at most kMaxResultLines lines: when the results alone are more, the
// oldest of them go whole (a result longer than the box keeps its first
// lines); the warnings fill the room left in the order written, the last
// one shown keeping its first lines.  The box then says that the terminal
// has more.  At most kMaxKeptLines lines wait: past that the oldest warning
// goes; with none before it, the warning being written keeps its first
// lines; else the oldest result goes.
constexpr std::size_t kMaxResultLines = 8;
constexpr std::size_t kMaxKeptLines = 64;
struct WaitingMessage {
  std::vector<std::string> lines;
  bool result = false;
};
std::vector<WaitingMessage> waiting_messages;
bool result_lines_dropped = false;

// gs_result_line or gs_note_line is writing its line: the window keeps it
// whatever it says.
enum class Writing { kAny, kResult, kNote };
Writing writing = Writing::kAny;
// The lines of the warning boxes shown since the result lines were last
// shown or dropped, without their indent.
std::vector<std::string> warned_lines;
// What becomes of a line that begins with a blank after the last line the
// sink was handed: the continuation of a kept warning or error is kept,
// that of a line not kept (or of one already waiting) is not, and that of a
// result or note line only when it is written as one too.
enum class Continuation { kNone, kKeep, kSkip, kResult };
Continuation continuation = Continuation::kNone;

// The text style of passing boxes: blue, 0.018 high.
void passing_text_style(int& status) {
  GS_TEXTSTYLE(1, kGsBlue, 0.018f, 1.0f, 0.0f, 0.0f, 0, 0, 0.0f, 1.0f, status);
}

// A note, warning or error: a line the window shows whoever writes it.
bool note_warning_or_error(std::string_view line) {
  return line.starts_with("NOTE") || line.starts_with("WARNING") || line.starts_with("ERROR");
}

std::string_view unindented(std::string_view line) {
  const int start = IO_START(line);
  return start < 1 ? std::string_view{} : line.substr(static_cast<std::size_t>(start - 1));
}

void clear_result_lines() {
  waiting_messages.clear();
  result_lines_dropped = false;
}

bool waiting(const std::string& text) {
  return std::any_of(waiting_messages.begin(), waiting_messages.end(),
                     [&](const WaitingMessage& m) {
                       return std::find(m.lines.begin(), m.lines.end(), text) != m.lines.end();
                     });
}

std::size_t line_count(const std::vector<WaitingMessage>& messages) {
  std::size_t n = 0;
  for (const WaitingMessage& m : messages) n += m.lines.size();
  return n;
}

// TEXT waits: a message of its own when it is a HEAD (a RESULT when
// RESULT), else a line of the message before it.  The message being
// written is never the one that goes for room.
void keep_result_line(std::string text, bool head, bool result) {
  if (head || waiting_messages.empty())
    waiting_messages.push_back({{std::move(text)}, result});
  else
    waiting_messages.back().lines.push_back(std::move(text));
  if (line_count(waiting_messages) <= kMaxKeptLines) return;
  result_lines_dropped = true;
  const auto last = waiting_messages.end() - 1;
  const auto oldest = std::find_if(waiting_messages.begin(), last,
                                   [](const WaitingMessage& m) { return !m.result; });
  if (oldest != last)
    waiting_messages.erase(oldest);
  else if (!last->result || last == waiting_messages.begin())
    last->lines.pop_back();  // a long warning keeps its first lines, the results whole
  else
    waiting_messages.erase(waiting_messages.begin());
}

// The lines the box shows of MESSAGES (see kMaxResultLines); DROPPED is
// set when some are left out.
std::vector<std::string> box_lines(std::vector<WaitingMessage> messages, bool& dropped) {
  std::vector<WaitingMessage> results, warnings;
  for (WaitingMessage& m : messages) (m.result ? results : warnings).push_back(std::move(m));
  while (line_count(results) > kMaxResultLines && results.size() > 1) {
    results.erase(results.begin());
    dropped = true;
  }
  std::vector<std::string> lines;
  for (const std::vector<WaitingMessage>* group : {&results, &warnings})
    for (const WaitingMessage& m : *group)
      for (const std::string& line : m.lines) {
        if (lines.size() == kMaxResultLines) {
          dropped = true;
          return lines;
        }
        lines.push_back(line);
      }
  return lines;
}

// The files put in place (io_files_written_since) that no line written
// since has named, and the mark of the last taken.
std::vector<std::string> unnamed_files;
std::uint64_t files_mark = 0;

void take_written_files() {
  for (std::string& name : io_files_written_since(files_mark))
    unnamed_files.push_back(std::move(name));
}

// A line that names a file put in place says what became of it.
void named_in(std::string_view line) {
  take_written_files();
  std::erase_if(unnamed_files,
                [&](const std::string& name) { return line.find(name) != std::string_view::npos; });
}

// The window's sink (io_set_window_sink): every line written while a
// command chosen in a window menu runs (and those of the run's start).
// Its notes, warnings and errors (with the indented lines that go on from
// them), and the lines given to gs_result_line, wait for the next choice;
// a line already waiting is not kept twice.
void window_line(std::string_view line) {
  named_in(line);
  const bool goes_on = IO_START(line) > 1;
  bool keep = false;
  bool head = false;
  if (goes_on && continuation != Continuation::kNone) {
    keep = continuation == Continuation::kKeep ||
           (continuation == Continuation::kResult && writing != Writing::kAny);
  } else if (writing != Writing::kAny || note_warning_or_error(line)) {
    head = true;
    const bool already = waiting(io_trim(line));
    keep = !already;
    continuation = already                  ? Continuation::kSkip
                   : note_warning_or_error(line) ? Continuation::kKeep
                                            : Continuation::kResult;
  } else {
    continuation = Continuation::kNone;
  }
  if (!keep || OV_DB_SYSTEM.OPEN != 1) return;
  // A tab would stand in the box as a character of its own.
  std::string text = io_trim(line);
  std::replace(text.begin(), text.end(), '\t', ' ');
  keep_result_line(std::move(text), head, writing == Writing::kResult);
}

}  // namespace

void gs_warned_in_box(std::span<const std::string> lines) {
  for (const std::string& line : lines) warned_lines.push_back(io_trim(unindented(line)));
}

void gs_refusal_box(std::span<const std::string> lines, int& status) {
  const int n = static_cast<int>(lines.size());
  if (status != kStatusGood || n == 0) return;
  GS_FWARNING(n, n, lines, status);
  if (!IO_DBDB.MACRO_INPUT || IO_DBDB.COMMAND_STREAM) return;
  // The box waited for no one, and its lines are why the macro ends: the
  // window shows them again with the macro's end line.
  for (const std::string& line : lines) {
    const auto warned = std::find(warned_lines.begin(), warned_lines.end(),
                                  io_trim(unindented(line)));
    if (warned != warned_lines.end()) warned_lines.erase(warned);
  }
  for (std::size_t k = 0; k < lines.size(); ++k)
    io_console_line((k == 0 ? "WARNING: " : "         ") + io_trim(lines[k]));
}

void gs_window_command_begins(bool same_window) {
  take_written_files();
  if (!same_window) {
    clear_result_lines();
    warned_lines.clear();
    unnamed_files.clear();
  }
  continuation = Continuation::kNone;
  io_set_window_sink(OV_DB_SYSTEM.OPEN == 1 ? window_line : nullptr);
}

bool gs_window_command_running() { return io_window_sink() == window_line; }

void gs_keep_passing_box(const OvSavedWindow& before, const OvSavedWindow& after) {
  ov_keep_box(before, after, passing_box);
}

void gs_erase_passing_box(OvSavedWindow& now) { ov_erase_box(passing_box, now); }

void gs_erase_passing_box() { ov_erase_box(passing_box); }

void gs_forget_passing_box() {
  passing_box = OvKeptBox{};
  clear_result_lines();
  warned_lines.clear();
  if (gs_window_command_running()) io_set_window_sink(nullptr);
}

void gs_result_line(std::string_view line, int& status) {
  writing = Writing::kResult;
  IO_WRITE(line, status);
  writing = Writing::kAny;
}

void gs_note_line(std::string_view line, int& status) {
  writing = Writing::kNote;
  IO_WRITE(line, status);
  writing = Writing::kAny;
}

float gs_passing_text_width(std::span<const std::string> lines, int& status) {
  passing_text_style(status);
  float widest = 0.0f;
  for (const std::string& line : lines) {
    float w = 0.0f;
    OV_INQ_TEXTWIDTH(SLEN(line), line, w, status);
    widest = std::max(widest, w);
  }
  return widest;
}

namespace {

float text_width(std::string_view text, int& status) {
  float w = 0.0f;
  OV_INQ_TEXTWIDTH(SLEN(text), text, w, status);
  return w;
}

// The most characters of TEXT from FROM, at least one whole letter (UTF-8:
// a letter may be several bytes, never cut), that stand within WIDTH after
// PREFIX.
std::size_t fitting(std::string_view prefix, std::string_view text, std::size_t from,
                    float width, int& status) {
  std::size_t low = 1, high = text.size() - from;
  while (low < high) {
    const std::size_t mid = (low + high + 1) / 2;
    std::string piece(prefix);
    piece += text.substr(from, mid);
    if (text_width(piece, status) <= width)
      low = mid;
    else
      high = mid - 1;
  }
  const std::size_t end = io_letter_start(text, from + low);
  return end > from ? end - from : io_letter_after(text, from + 1) - from;
}

}  // namespace

std::vector<std::string> gs_passing_lines_within(std::span<const std::string> lines, float width,
                                                 int& status) {
  passing_text_style(status);
  return gs_lines_within(lines, width, 2, status);
}

std::vector<std::string> gs_lines_within(std::span<const std::string> lines, float width,
                                         int indent_by, int& status, bool* cut_in_word) {
  std::vector<std::string> out;
  if (cut_in_word != nullptr) *cut_in_word = false;
  // Less than a pixel of slack, so that a box made as wide as its widest
  // line never breaks that line for a rounding.
  width += 0.0005f;
  for (const std::string& line : lines) {
    if (status != kStatusGood || text_width(line, status) <= width) {
      out.push_back(line);
      continue;
    }
    const std::size_t text_start = std::min(line.find_first_not_of(' '), line.size());
    const std::string indent =
        line.substr(0, text_start) + std::string(static_cast<std::size_t>(std::max(indent_by, 0)), ' ');
    std::string prefix = line.substr(0, text_start);
    std::size_t from = text_start;
    while (from < line.size()) {
      std::size_t n = fitting(prefix, line, from, width, status);
      if (from + n < line.size()) {
        // Broken after the last blank or "/" of the piece, where it has one
        // past its first character.
        const std::size_t cut = line.find_last_of(" /", from + n - 1);
        if (cut != std::string::npos && cut > from)
          n = cut + 1 - from;
        else if (line[from + n] != ' ' && cut_in_word != nullptr)
          *cut_in_word = true;
      }
      std::string piece = prefix + line.substr(from, n);
      while (!piece.empty() && piece.back() == ' ') piece.pop_back();
      out.push_back(std::move(piece));
      from += n;
      while (from < line.size() && line[from] == ' ') ++from;
      prefix = indent;
    }
  }
  return out;
}

void gs_draw_passing_box(std::span<const std::string> given, float left, float top, float width,
                         float height, int& status) {
  if (status != kStatusGood) return;
  // A line wider than the box goes on in the lines under it.
  const std::vector<std::string> lines = gs_passing_lines_within(given, width - 0.01f, status);
  height = std::max(height, 0.02f * static_cast<float>(lines.size()) + 0.01f);
  OvSavedWindow before;
  ov_save_window(before);
  gs_erase_passing_box(before);
  GS_FILLSTYLE(1, kGsWhite, status);
  GS_LINESTYLE(1, 1.0f, kGsBlue, status);
  GS_RECTANGLE(left, top - height, left + width, top, true, true, status);
  passing_text_style(status);
  for (std::size_t k = 0; k < lines.size(); ++k)
    OV_TEXT(left, top - 0.02f * static_cast<float>(k + 1), lines[k], status);
  GS_UPDATE(status);
  OvSavedWindow after;
  ov_save_window(after);
  gs_keep_passing_box(before, after);
}

void gs_show_result_lines(int& status) {
  // A prompt not of the window has read a command since these were kept:
  // the command they belonged to is long over.
  if (!gs_window_command_running()) {
    clear_result_lines();
    take_written_files();
    unnamed_files.clear();
  }
  if (status != kStatusGood) return;
  // Every file a window command put in place is named in the window: one
  // that no line has named yet is named now (on the terminal too).
  take_written_files();
  for (const std::string& name : std::vector<std::string>(unnamed_files))
    gs_result_line("INFO: Output written to " + name, status);
  unnamed_files.clear();
  std::vector<WaitingMessage> messages = std::move(waiting_messages);
  bool dropped = result_lines_dropped;
  clear_result_lines();
  // What a warning box showed word for word the user has read already,
  // also where the terminal had it as a warning of its own
  // (gs_refusal_box).
  for (WaitingMessage& m : messages)
    std::erase_if(m.lines, [](const std::string& line) {
      const auto warned = [](std::string_view text) {
        return std::find(warned_lines.begin(), warned_lines.end(), text) != warned_lines.end();
      };
      constexpr std::string_view kTag = "WARNING: ";
      const std::string_view text = unindented(line);
      return warned(text) || (text.starts_with(kTag) && warned(text.substr(kTag.size())));
    });
  warned_lines.clear();
  std::vector<std::string> lines = box_lines(std::move(messages), dropped);
  if (lines.empty()) return;
  if (dropped) lines.emplace_back("(more lines on the terminal)");
  if (OV_DB_SYSTEM.OPEN != 1) return;
  // Standing on the menu at the left of the page, as wide as its lines
  // (each begins with a blank, as the click read-out's do): below the
  // picture's title, which is at its top, and clear of the buttons.
  std::vector<std::string> shown;
  for (const std::string& line : lines) shown.push_back(" " + line);
  float xmin = 0.0f, ymin = 0.0f, xmax = 0.0f, top = 0.0f;
  GS_INQ_MESSAGE(xmin, ymin, xmax, top, status);
  float menu_top = GS_DRAWN_MENU.YMAX;
  if (GS_DRAWN_MENU.NUM_ITEMS < 1) {
    float mx1 = 0.0f, my1 = 0.0f, mx2 = 0.0f;
    GS_INQ_MENUREGION(mx1, my1, mx2, menu_top, status);
  }
  OV_UNITYTRANSFORM(true, status);
  constexpr float kMargin = 0.005f;
  const float room = xmax - xmin - 2.0f * kMargin;
  shown = gs_passing_lines_within(shown, room - 0.01f, status);
  const float width = std::min(gs_passing_text_width(shown, status) + 0.01f, room);
  const float height = 0.02f * static_cast<float>(shown.size()) + 0.01f;
  const float box_top = std::min(std::max(menu_top, ymin) + kMargin + height, top - kMargin);
  gs_draw_passing_box(shown, xmin + kMargin, box_top, width, height, status);
  int s = kStatusGood;
  OV_UNITYTRANSFORM(false, s);
}
