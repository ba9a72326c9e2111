// A fixture for the widget tests: the graphics system open on the
// off-screen window, the dialogue on string streams, and helpers that play
// the user's part (clicks at page positions, typed lines) or a macro's, and
// read back the log and a recorded macro.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shown_text.h"
#include "played_macro.h"
#include "console_capture.h"
#include "fresh_graphics_state.h"
#include "gs.h"
#include "ov_device_memory.h"
#include "temp_file.h"

class Widgets : public ::testing::Test {
 protected:
  void SetUp() override {
    fresh_graphics_state();
    // The file selection's remembered folders and filters, and the record
    // of the panel drawn last (its lists' scroll columns), as at the start
    // of a run: a folder an earlier test chose (and removed) is no start,
    // and a panel drawn alone starts at its names' first letters.
    GS_FILESELECTION_MEMORY = GsFileSelectionMemory{};
    GS_DB_FILESELECTION = GsDbFileSelection{};
    text_attributes = OV_DB_TEXTATTS;
    ov_select_device(OvDeviceKind::kMemory);
    gs_open_graphics({"kytro"}, status);
    ASSERT_EQ(status, ST_GOOD());
    screen = dynamic_cast<OvMemoryDevice*>(ov_window_device());
    ASSERT_NE(screen, nullptr);
    screen->wipe();
    console.clear();
  }
  void TearDown() override {
    int s = ST_GOOD();
    IO_CLOSE_OUTMACRO(s);
    s = ST_GOOD();
    IO_CLOSE_INMACRO(s);
    s = ST_GOOD();
    IO_CLOSE_LOGFILE(s);
    // Settings some tests change go back to their defaults.
    s = ST_GOOD();
    GS_DEF_MESSAGESTYLE(s);
    GS_DEF_MENULAYOUT(s);
    GS_DEF_GUIREGION(s);
    GS_DOC_CONTROL.FORMS = GS_DOC_CONTROL.MENUS = false;
    s = ST_GOOD();
    GS_CLOSE_GRAPHICS(s);
    ov_select_device(OvDeviceKind::kAuto);
    // The text attributes outlive the device graphics, and the next opening
    // measures its reference width with them.
    OV_DB_TEXTATTS = text_attributes;
    for (const auto& p : files) std::filesystem::remove(p);
  }

  // The window pixel of the page point X, Y.
  int px(float x) const { return static_cast<int>(std::lround(x * long_side())); }
  int py(float y) const {
    return static_cast<int>(std::lround(static_cast<float>(screen->height()) - y * long_side()));
  }
  float long_side() const {
    return static_cast<float>(std::max(screen->width(), screen->height()));
  }
  // The user clicks at the page point X, Y.
  void click(float x, float y) { screen->push_click(px(x), py(y)); }
  // The user types TEXT and Enter.
  void type_line(const std::string& text) {
    screen->push_text(text);
    screen->push_key(13);
  }

  std::filesystem::path scratch(const std::string& what) {
    files.push_back(test_temp_path(what));
    return files.back();
  }
  void open_log() {
    log_path = scratch("log");
    std::string name = log_path.string();
    IO_OPEN_LOGFILE(false, name, status);
    ASSERT_EQ(status, ST_GOOD());
  }
  // The log so far, after its opening line ("INFO: Log file ... opened").
  std::string log_text() {
    IO_UNITS.log.flush();
    const std::string text = read_file(log_path);
    const auto first = text.find('\n');
    return first == std::string::npos ? text : text.substr(first + 1);
  }
  void record_macro() {
    macro_path = scratch("rec");
    std::string name = macro_path.string();
    IO_OPEN_OUTMACRO(true, false, name, status);
    ASSERT_EQ(status, ST_GOOD());
  }
  // The recorded macro's lines after its four header lines (recording
  // ends).
  std::vector<std::string> recorded() {
    int s = ST_GOOD();
    // The end line replaces the last line written: add one to give way.
    io_macro_record("STOP", s);
    IO_CLOSE_OUTMACRO(s);
    std::vector<std::string> lines;
    std::ifstream in(macro_path);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    if (lines.size() >= 5) lines = {lines.begin() + 4, lines.end() - 1};
    return lines;
  }
  // A macro of LINES starts playing.
  void play(const std::vector<std::string>& lines) {
    const auto path = scratch("play");
    open_played_macro(path, lines, status);
    ASSERT_EQ(status, ST_GOOD());
  }
  // A refusal of some 200 characters: a long path named in a warning.
  static std::string long_refusal() {
    std::string path = "/home/experimenter";
    while (path.size() < 120) path += "/beamtime_" + std::to_string(path.size());
    return "WARNING: Nothing was written to " + path +
           "/kytro.log: it is the log file being written";
  }
  // The width of the cell the window gives letters of the normal size
  // (the calls drawn to measure it are wiped).
  int normal_letter_width() {
    OV_UNITYTRANSFORM(true, status);
    GS_TEXTSTYLE(1, kGsBlack, kGsNormalTextHeight, 1.0f, 0.0f, 0.0f, 1, 1, 0.0f, 1.0f, status);
    OV_TEXT(0.5f, 0.5f, "X", status);
    OV_UNITYTRANSFORM(false, status);
    const int width = calls("text").back().width;
    screen->wipe();
    return width;
  }
  // The recorded device calls of operation OP.
  std::vector<OvDeviceCall> calls(const std::string& op) {
    std::vector<OvDeviceCall> found;
    for (const auto& c : screen->calls())
      if (c.op == op) found.push_back(c);
    return found;
  }
  // The texts drawn, in order.
  std::vector<std::string> texts() {
    std::vector<std::string> found;
    for (const auto& c : screen->calls())
      if (c.op == "text") found.push_back(c.text);
    return found;
  }
  // Whether DRAWN holds TEXT whole, or TEXT drawn with its middle left out.
  static bool shows(const std::string& drawn, const std::string& text) {
    return drawn.find(text) != std::string::npos || text_shows(drawn, text);
  }
  // Whether a text drawn is TEXT, or TEXT too wide for the window drawn
  // with its middle left out.
  bool drew_text(const std::string& text) {
    for (const std::string& t : texts())
      if (text_shows(t, text)) return true;
    return false;
  }

  ConsoleCapture console;
  int status = ST_GOOD();
  OvMemoryDevice* screen = nullptr;
  decltype(OV_DB_TEXTATTS) text_attributes{};
  std::filesystem::path log_path, macro_path;
  std::vector<std::filesystem::path> files;
};
