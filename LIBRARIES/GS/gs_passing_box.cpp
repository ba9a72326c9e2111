// Boxes that go by themselves: the passing box and the result lines.
#include "gs_passing_box.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "gs_colours.h"
#include "gs_display_style.h"
#include "gs_graphics.h"
#include "gs_shapes.h"
#include "io.h"
#include "ov.h"

namespace {

OvKeptBox passing_box;

// Result lines waiting for the next choice; the oldest go when more come
// than the box holds.
constexpr std::size_t kMaxResultLines = 6;
std::vector<std::string> result_lines;

}  // namespace

void gs_keep_passing_box(const OvSavedWindow& before, const OvSavedWindow& after) {
  ov_keep_box(before, after, passing_box);
}

void gs_erase_passing_box(OvSavedWindow& now) { ov_erase_box(passing_box, now); }

void gs_erase_passing_box() { ov_erase_box(passing_box); }

void gs_forget_passing_box() {
  passing_box = OvKeptBox{};
  result_lines.clear();
}

void gs_result_line(std::string_view line, int& status) {
  IO_WRITE(line, status);
  if (status != kStatusGood || OV_DB_SYSTEM.OPEN != 1) return;
  result_lines.emplace_back(io_trim(line));
  if (result_lines.size() > kMaxResultLines) result_lines.erase(result_lines.begin());
}

float gs_passing_text_width(std::span<const std::string> lines, int& status) {
  GS_TEXTSTYLE(1, kGsBlue, 0.018f, 1.0f, 0.0f, 0.0f, 0, 0, 0.0f, 1.0f, status);
  float widest = 0.0f;
  for (const std::string& line : lines) {
    float w = 0.0f;
    OV_INQ_TEXTWIDTH(SLEN(line), line, w, status);
    widest = std::max(widest, w);
  }
  return widest;
}

void gs_draw_passing_box(std::span<const std::string> lines, float left, float top, float width,
                         float height, int& status) {
  if (status != kStatusGood) return;
  OvSavedWindow before;
  ov_save_window(before);
  gs_erase_passing_box(before);
  GS_FILLSTYLE(1, kGsWhite, status);
  GS_LINESTYLE(1, 1.0f, kGsBlue, status);
  GS_RECTANGLE(left, top - height, left + width, top, true, true, status);
  GS_TEXTSTYLE(1, kGsBlue, 0.018f, 1.0f, 0.0f, 0.0f, 0, 0, 0.0f, 1.0f, status);
  for (std::size_t k = 0; k < lines.size(); ++k)
    OV_TEXT(left, top - 0.02f * static_cast<float>(k + 1), lines[k], status);
  GS_UPDATE(status);
  OvSavedWindow after;
  ov_save_window(after);
  gs_keep_passing_box(before, after);
}

void gs_show_result_lines(int& status) {
  if (status != kStatusGood || result_lines.empty()) return;
  const std::vector<std::string> lines = std::move(result_lines);
  result_lines.clear();
  if (OV_DB_SYSTEM.OPEN != 1) return;
  // Hanging from the top left corner of the page, as wide as its lines
  // (each begins with a blank, as the click read-out's do).
  std::vector<std::string> shown;
  for (const std::string& line : lines) shown.push_back(" " + line);
  float xmin = 0.0f, ymin = 0.0f, xmax = 0.0f, top = 0.0f;
  GS_INQ_MESSAGE(xmin, ymin, xmax, top, status);
  OV_UNITYTRANSFORM(true, status);
  constexpr float kMargin = 0.005f;
  const float width =
      std::min(gs_passing_text_width(shown, status) + 0.01f, xmax - xmin - 2.0f * kMargin);
  const float height = 0.02f * static_cast<float>(shown.size()) + 0.01f;
  gs_draw_passing_box(shown, xmin + kMargin, top - kMargin, width, height, status);
  int s = kStatusGood;
  OV_UNITYTRANSFORM(false, s);
}
