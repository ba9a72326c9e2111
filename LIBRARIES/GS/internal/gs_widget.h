// Small helpers shared by the widgets: the page transformation, the graph's
// transformation and the text width factors.
#pragma once

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gs_graph_style.h"
#include "gs_graphics.h"
#include "gs_message.h"
#include "io.h"
#include "ov.h"

// Data window and viewport both 0..1 by 0..1: world coordinates are page
// coordinates.
inline void gs_page_transform(int& status) {
  OV_DATAWINDOW(0.0f, 0.0f, 1.0f, 1.0f, status);
  OV_VIEWPORT(0.0f, 0.0f, 1.0f, 1.0f, status);
}

// The data window and viewport of the graph drawn last.
struct GsSavedTransform {
  GsRegion window, viewport;
  void save(int& status) {
    GS_INQ_DDDR(window.XMIN, window.YMIN, window.XMAX, window.YMAX, status);
    GS_INQ_DGPP(viewport.XMIN, viewport.YMIN, viewport.XMAX, viewport.YMAX, status);
  }
  void restore(int& status) const {
    OV_DATAWINDOW(window.XMIN, window.YMIN, window.XMAX, window.YMAX, status);
    OV_VIEWPORT(viewport.XMIN, viewport.YMIN, viewport.XMAX, viewport.YMAX, status);
  }
};

// The name of the form field whose entry box is open, for as long as one of
// these lives (GS_FORM sets it; empty otherwise): a value refused while a
// script answers is reported under it.
class GsEntryFieldName {
 public:
  explicit GsEntryFieldName(std::string_view name) : saved_(current()) {
    current() = std::string(name);
  }
  ~GsEntryFieldName() { current() = saved_; }
  GsEntryFieldName(const GsEntryFieldName&) = delete;
  GsEntryFieldName& operator=(const GsEntryFieldName&) = delete;
  static std::string& current() {
    static std::string name;
    return name;
  }

 private:
  std::string saved_;
};

// The help of the question being asked inside a command, for as long as one
// of these lives (the yes/no box sets its prompt lines): a script's "?" at
// the question shows it (gs_question_choice), else the question's choices.
class GsQuestionHelp {
 public:
  GsQuestionHelp(int count, std::span<const std::string> lines) : saved_(current()) {
    const auto n = static_cast<std::size_t>(std::clamp(count, 0, static_cast<int>(lines.size())));
    current().assign(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(n));
  }
  ~GsQuestionHelp() { current() = saved_; }
  GsQuestionHelp(const GsQuestionHelp&) = delete;
  GsQuestionHelp& operator=(const GsQuestionHelp&) = delete;
  static std::vector<std::string>& current() {
    static std::vector<std::string> lines;
    return lines;
  }

 private:
  std::vector<std::string> saved_;
};

// GsHelpAsksNothing and gs_show_help: gs_message.h.

// Sets the graph's drawn data window and viewport.
inline void gs_graph_transform(int& status) {
  GsSavedTransform t;
  t.save(status);
  t.restore(status);
}

// Text width factor from the reference text width: the first of FACTORS
// whose limit (0.063, 0.083, 0.1) the width does not exceed, else the last.
inline float gs_width_factor(float f1, float f2, float f3, float f4) {
  const float w = GS_DOC_CONTROL.TEXT_WIDTH;
  if (w <= 0.063f) return f1;
  if (w <= 0.083f) return f2;
  if (w <= 0.1f) return f3;
  return f4;
}

// Writes LINE to the log file when it is open (a line of one blank for an
// empty one).
inline void gs_log(std::string_view line, int& status) {
  if (!IO_DBDB.LOG_OPEN) return;
  IO_WRITE_FILE(IoUnits::kLog, line.empty() ? std::string_view(" ") : line, status);
}

// Writes LINE to the macro being recorded.
inline void gs_record(std::string_view line, int& status) {
  if (IO_DBDB.MACRO_RECORDING) io_macro_record(line, status);
}

// Waits for a click on the window (OV_INP_COORDINATE on workstation 1).  A
// window that can no longer be read (closed, or its server gone) ends the
// wait with 130001 rather than leaving the caller waiting for ever; once
// the run's script has ended (io_script_ended) no one will click, and the
// wait ends at once with the user escape.
inline void gs_read_click(std::string_view position, int mode, int& type, float& x, float& y,
                          int& status) {
  constexpr int kNotRead = -99;
  type = kNotRead;
  // Once the run's script has ended no one will click: the user escape.
  if (io_script_ended()) {
    status = kStatusUserEscape;
    return;
  }
  OV_INP_COORDINATE(kGsWindowWorkstation, mode, type, x, y, status);
  if (status == kStatusGood && type == kNotRead) st_set(status, kOvBase + 1, position);
}

// A question, form or yes/no box just drawn takes only the clicks and keys
// made after it appeared: a click made during the work before it (the
// second click of a double-click on a prompt box that ended the last input,
// a click while a fit ran) must not answer it unseen.  A box a played
// macro answers reads nothing from the window.
inline void gs_drop_early_input(int& status) {
  if (!IO_DBDB.MACRO_INPUT) OV_DROP_INPUT(kGsWindowWorkstation, status);
}

// The same for the line editor (OV_INP_EVENT in mode 1, which reports
// nothing waiting only when the read failed).
inline void gs_read_line(std::string_view position, bool show_prompt, std::string_view prompt,
                         bool keep, float xmin, float ymin, float xmax, float ymax, int& event,
                         std::string& text, float& x, float& y, int& status) {
  int event_wkid = 0;
  event = -1;
  if (io_script_ended()) {
    status = kStatusUserEscape;
    return;
  }
  OV_INP_EVENT(kGsWindowWorkstation, 1, show_prompt, prompt, keep, xmin, ymin, xmax, ymax, event,
               event_wkid, text, x, y, status);
  if (status == kStatusGood && event == -1) st_set(status, kOvBase + 1, position);
}
