// The glyph table of the banner letters and their drawing.
#include "gs_banner_chars.h"

#include <array>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "gs_graph_style.h"
#include "io.h"
#include "ov.h"

namespace {

struct Vertex {
  float fx, fy;  // fractions of the cell from its lower left corner
};
using Polygon = std::vector<Vertex>;

struct Glyph {
  std::string_view key;
  std::vector<Polygon> polygons;
  float advance;  // fraction of SX the position moves on
};

// Glyphs in the order the keys are compared.  Bodies sit on the cell's
// bottom; letters with a tail (g, p, y) lift their body instead.
const std::vector<Glyph>& glyphs() {
  static const std::vector<Glyph> table = {
      {"b", {{{0, 0}, {0.3f, 0.7f}, {0.15f, 0.08f}},
             {{0.15f, 0.08f}, {0.45f, 0.45f}, {0.1f, 0.2f}, {0.35f, 0.35f}}}, 0.45f},
      {"c", {{{0.45f, 0.45f}, {0, 0.22f}, {0.4f, 0}, {0.12f, 0.22f}}}, 0.5f},
      {"d", {{{0.35f, 0.4f}, {0.05f, 0.35f}, {0, 0.05f}, {0.35f, 0.05f}, {0.1f, 0.12f},
              {0.15f, 0.3f}},
             {{0.3f, 0}, {0.5f, 0.7f}, {0.44f, 0.7f}, {0.24f, 0.02f}}}, 0.5f},
      {"e", {{{0.05f, 0.22f}, {0.45f, 0.3f}, {0.42f, 0.35f}, {0.05f, 0.28f}},
             {{0.35f, 0.5f}, {0, 0.25f}, {0.45f, 0}, {0.1f, 0.25f}}}, 0.5f},
      {"f", {{{0.1f, 0}, {0.25f, 0.65f}, {0.5f, 0.75f}, {0.2f, 0.55f}},
             {{0, 0.4f}, {0.4f, 0.45f}, {0.4f, 0.5f}, {0, 0.45f}}}, 0.5f},
      {"g", {{{0.45f, 0.6f}, {0.1f, 0.5f}, {0.4f, 0.3f}, {0.15f, 0.42f}},
             {{0.45f, 0.6f}, {0.4f, 0.1f}, {0.05f, 0}, {0, 0.1f}, {0.3f, 0.06f},
              {0.35f, 0.55f}}}, 0.6f},
      {"h", {{{0, 0}, {0.3f, 0.7f}, {0.15f, 0.08f}},
             {{0.12f, 0.2f}, {0.35f, 0.45f}, {0.45f, 0}, {0.32f, 0.35f}}}, 0.5f},
      {"i", {{{0.05f, 0}, {0.2f, 0.45f}, {0.12f, 0.04f}},
             {{0.18f, 0.55f}, {0.25f, 0.55f}, {0.27f, 0.62f}, {0.2f, 0.62f}}}, 0.3f},
      // The stem of "b" with an open "<" against it.
      {"k", {{{0, 0}, {0.3f, 0.7f}, {0.15f, 0.08f}},
             {{0.45f, 0.45f}, {0.12f, 0.2f}, {0.45f, 0}, {0.22f, 0.2f}}}, 0.45f},
      {"l", {{{0, 0}, {0.25f, 0.75f}, {0.3f, 0.75f}, {0.08f, 0}}}, 0.3f},
      {"n", {{{0, 0}, {0.15f, 0.45f}, {0.1f, 0.05f}},
             {{0.08f, 0.25f}, {0.3f, 0.45f}, {0.45f, 0}, {0.28f, 0.35f}}}, 0.5f},
      {"o", {{{0.25f, 0.45f}, {0, 0.2f}, {0.2f, 0}, {0.05f, 0.2f}},
             {{0.2f, 0}, {0.4f, 0.25f}, {0.25f, 0.45f}, {0.35f, 0.25f}}}, 0.4f},
      {"p", {{{0.05f, 0}, {0.2f, 0.5f}, {0.25f, 0.5f}, {0.1f, 0}},
             {{0.18f, 0.45f}, {0.5f, 0.5f}, {0.45f, 0.25f}, {0.15f, 0.2f}}}, 0.6f},
      // A short stem and a shoulder reaching right.
      {"r", {{{0, 0}, {0.15f, 0.45f}, {0.1f, 0.05f}},
             {{0.08f, 0.25f}, {0.3f, 0.45f}, {0.4f, 0.4f}, {0.25f, 0.38f}}}, 0.4f},
      {"s", {{{0.42f, 0.45f}, {0.02f, 0.32f}, {0.32f, 0.13f}, {0, 0}, {0.42f, 0.12f},
              {0.14f, 0.3f}}}, 0.5f},
      {"t", {{{0.1f, 0}, {0.2f, 0.65f}, {0.25f, 0.65f}, {0.18f, 0.05f}},
             {{0, 0.4f}, {0.35f, 0.42f}, {0.35f, 0.47f}, {0, 0.45f}}}, 0.4f},
      {"v", {{{0, 0.4f}, {0.2f, 0}, {0.5f, 0.5f}, {0.2f, 0.15f}}}, 0.4f},
      {"x", {{{0, 0}, {0.4f, 0.45f}, {0.1f, 0.02f}},
             {{0.05f, 0.45f}, {0.35f, 0}, {0.15f, 0.4f}}}, 0.3f},
      // A short left arm and a long stroke down to the tail.
      {"y", {{{0.05f, 0.6f}, {0.25f, 0.25f}, {0.3f, 0.3f}, {0.12f, 0.6f}},
             {{0.5f, 0.6f}, {0, 0}, {0.08f, 0}, {0.55f, 0.6f}}}, 0.5f},
      {"2", {{{0.05f, 0.5f}, {0.3f, 0.65f}, {0.45f, 0.5f}, {0.15f, 0.08f}, {0.5f, 0.08f},
              {0.5f, 0}, {0, 0}, {0.35f, 0.48f}}}, 0.6f},
      {"chi", {{{0, 0.45f}, {0.1f, 0.5f}, {0.2f, 0.4f}, {0.5f, 0}, {0.6f, 0.05f},
                {0.45f, 0.05f}, {0.15f, 0.45f}, {0.05f, 0.42f}},
               {{0.05f, 0}, {0.5f, 0.5f}, {0.55f, 0.5f}, {0.12f, 0}}}, 0.6f},
  };
  return table;
}

// The text without its trailing blanks.
std::string_view trimmed(std::string_view text) {
  const auto end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

}  // namespace

void GS_DRAW_CHARACTER(std::string_view character, float& x, float y, int& status) {
  if (st_bad_entry(status, "Subroutine GS_DRAW_CHARACTER V0.1")) return;
  float sx = 0.0f, sy = 0.0f;
  GS_INQ_CHAR_SCALING(sx, sy, status);
  if (status != ST_GOOD()) return;
  const std::string_view key = trimmed(character);
  for (const Glyph& g : glyphs()) {
    if (g.key != key) continue;
    for (const Polygon& p : g.polygons) {
      std::array<float, 8> px{}, py{};
      for (std::size_t i = 0; i < p.size(); ++i) {
        px[i] = x + p[i].fx * sx;
        py[i] = y + p[i].fy * sy;
      }
      OV_FILLAREA(static_cast<int>(p.size()), px.data(), py.data(), status);
      if (status != ST_GOOD()) return;
    }
    x += g.advance * sx;
    return;
  }
  // A single lower-case letter without a glyph.
  if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z')
    IO_WRITE("WARNING: Letter not available", status);
}
