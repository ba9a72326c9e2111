// The window devices' text face over FreeType (see ov_text_face.h).
#include "ov_text_face.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "io.h"

#if defined(KYTRO_FREETYPE)
#include <ft2build.h>
#include FT_FREETYPE_H
#endif

namespace {

#if defined(KYTRO_FREETYPE)

// A glyph as rendered: its bitmap's offset from the pixel holding its
// origin, its size and its coverage (WIDTH by ROWS, top row first).
struct RenderedGlyph {
  int left = 0, top = 0, width = 0, rows = 0;
  std::vector<std::uint8_t> alpha;
};

// What a glyph's rendering depends on: the character, the cell height, the
// turn and the origin's fraction of a pixel (in 64ths).
struct GlyphKey {
  char32_t c = 0;
  int height = 0;
  long xx = 0, xy = 0, yx = 0, yy = 0;
  long dx = 0, dy = 0;
  bool operator==(const GlyphKey&) const = default;
};
struct GlyphKeyHash {
  std::size_t operator()(const GlyphKey& k) const {
    std::size_t h = k.c;
    for (long v : {static_cast<long>(k.height), k.xx, k.xy, k.yx, k.yy, k.dx, k.dy})
      h = h * 1000003u ^ static_cast<std::size_t>(v);
    return h;
  }
};

// One font file opened by FreeType, set to a cell height.
struct FontFile {
  FT_Face face = nullptr;
  int size = 0;  // cell height the face is set to, 0 none
  FontFile() = default;
  FontFile(const FontFile&) = delete;
  FontFile& operator=(const FontFile&) = delete;
  ~FontFile() { close(); }
  void close() {
    if (face != nullptr) FT_Done_Face(face);
    face = nullptr;
    size = 0;
  }
  bool open(FT_Library library, const std::string& file, long index) {
    close();
    if (FT_New_Face(library, file.c_str(), index, &face) != 0 || !FT_IS_SCALABLE(face) ||
        face->ascender - face->descender <= 0) {
      if (face != nullptr) FT_Done_Face(face);
      face = nullptr;
      return false;
    }
    return true;
  }
  // Ascent and descent of the font in font units.
  long ascender() const { return face->ascender; }
  long line() const { return static_cast<long>(face->ascender) - face->descender; }
  // Sets the size for cell height HEIGHT (pixels); false when it cannot.
  bool set_height(int height) {
    if (height == size) return true;
    const long em = std::lround(static_cast<double>(height) * 64.0 * face->units_per_EM /
                                static_cast<double>(line()));
    FT_Set_Transform(face, nullptr, nullptr);
    if (em <= 0 || FT_Set_Char_Size(face, 0, em, 72, 72) != 0) {
      size = 0;
      return false;
    }
    size = height;
    return true;
  }
};

// The open face and what was last asked of it.  One instance: the face is
// opened at the window's start-up and kept for the program's life.
//
// A character the face has not is drawn from the first installed font of
// kOvOtherFaceFiles that has it (each opened once, when first needed, and
// kept), and where none has it as a hollow box the size of a capital:
// never as blank space.  Control characters are no letters and are left to
// the face.
struct Face {
  FT_Library library = nullptr;
  FontFile main;
  // The fonts of kOvOtherFaceFiles, opened (null when not yet tried or not
  // to be opened) and whether tried.
  std::array<std::unique_ptr<FontFile>, kOvOtherFaceFiles.size()> others;
  std::array<bool, kOvOtherFaceFiles.size()> tried{};
  std::unordered_map<char32_t, int> drawn_by;  // kMain, kBox or an index of OTHERS
  static constexpr int kMain = -1;
  static constexpr int kBox = -2;
  int size = 0;                    // cell height the face is set to, 0 none
  double capital = 0.6;            // a capital's height (its "H") over the cell height
  std::array<int, 256> advance{};  // hinted advances at that height, -1 not yet known
  std::unordered_map<char32_t, int> advance_beyond;  // the same above U+00FF
  // Glyphs rendered so far: the same labels and prompts are drawn again and
  // again at the same places, and FreeType's hinting of a glyph costs more
  // than drawing it.  Emptied before a text when it would grow beyond
  // kMostGlyphs (never during one: its glyphs are used in place).
  static constexpr std::size_t kMostGlyphs = 4096;
  std::unordered_map<GlyphKey, RenderedGlyph, GlyphKeyHash> rendered;
  ~Face() { close(); }
  void close() {
    for (auto& font : others) font.reset();
    tried.fill(false);
    drawn_by.clear();
    main.close();
    if (library != nullptr) FT_Done_FreeType(library);
    library = nullptr;
    size = 0;
    rendered.clear();
  }
  bool open(const std::string& file) {
    close();
    if (FT_Init_FreeType(&library) != 0) {
      library = nullptr;
      return false;
    }
    if (!main.open(library, file, 0)) {
      close();
      return false;
    }
    if (FT_Load_Char(main.face, 'H', FT_LOAD_NO_SCALE) == 0 &&
        main.face->glyph->metrics.horiBearingY > 0)
      capital = static_cast<double>(main.face->glyph->metrics.horiBearingY) /
                static_cast<double>(line());
    return true;
  }
  long ascender() const { return main.ascender(); }
  long line() const { return main.line(); }
  // Sets the size for cell height HEIGHT (pixels); false when it cannot.
  bool set_height(int height) {
    if (height == size) return true;
    if (!main.set_height(height)) {
      size = 0;
      return false;
    }
    size = height;
    advance.fill(-1);
    advance_beyond.clear();
    return true;
  }
  // What draws character C: the face, a slot of OTHERS, or the box.
  int source_of(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c < 0xA0) || FT_Get_Char_Index(main.face, c) != 0)
      return kMain;
    if (const auto known = drawn_by.find(c); known != drawn_by.end()) return known->second;
    int& source = drawn_by[c];
    source = kBox;
    for (std::size_t k = 0; k < others.size(); ++k) {
      if (!tried[k]) {
        tried[k] = true;
        auto font = std::make_unique<FontFile>();
        if (font->open(library, std::string(kOvOtherFaceFiles[k]), 0)) others[k] = std::move(font);
      }
      if (others[k] != nullptr && FT_Get_Char_Index(others[k]->face, c) != 0) {
        source = static_cast<int>(k);
        break;
      }
    }
    return source;
  }
  // The font that draws C, set to the current size; null for the box.
  FontFile* font_of(char32_t c) {
    const int source = source_of(c);
    if (source == kMain) return &main;
    if (source == kBox) return nullptr;
    FontFile* font = others[static_cast<std::size_t>(source)].get();
    return font->set_height(size) ? font : nullptr;
  }
  // The box's advance, width and height at the current size: a capital's.
  int box_advance() const { return std::max(3, static_cast<int>(std::lround(0.6 * size))); }
  // Advance in whole pixels of character C at the current size.
  int advance_of(char32_t c) {
    if (c >= advance.size()) {
      if (const auto known = advance_beyond.find(c); known != advance_beyond.end())
        return known->second;
    } else if (advance[c] >= 0) {
      return advance[c];
    }
    int& a = c < advance.size() ? advance[c] : advance_beyond[c];
    a = 0;
    FontFile* font = font_of(c);
    if (font == nullptr) {
      a = box_advance();
      return a;
    }
    FT_Set_Transform(font->face, nullptr, nullptr);
    if (FT_Load_Glyph(font->face, FT_Get_Char_Index(font->face, c), FT_LOAD_DEFAULT) == 0)
      a = static_cast<int>((font->face->glyph->advance.x + 32) >> 6);
    return a;
  }
  // The hollow box in place of a character no font has, under MATRIX, its
  // origin DELTA (64ths of a pixel) into its pixel, into G: a frame a
  // twelfth of the cell thick (a pixel at least) from the baseline up to a
  // capital's height, inside the character's advance.
  void render_box(const FT_Matrix& matrix, const FT_Vector& delta, RenderedGlyph& g) const {
    const double cs = matrix.xx / 65536.0, sn = matrix.yx / 65536.0;
    const double advance_px = box_advance();
    const double x0 = std::max(1.0, 0.1 * advance_px), x1 = advance_px - x0;
    const double y1 = capital * size;
    const double t = std::max(1.0, size / 12.0);
    // The origin inside its pixel, rows downwards.
    const double ox = delta.x / 64.0, oy = -delta.y / 64.0;
    // The pixels the frame touches: round its corners turned.
    double l = 1e9, r = -1e9, top = 1e9, bottom = -1e9;
    for (const double u : {x0, x1})
      for (const double v : {0.0, y1}) {
        const double px = ox + u * cs - v * sn, py = oy - u * sn - v * cs;
        l = std::min(l, px);
        r = std::max(r, px);
        top = std::min(top, py);
        bottom = std::max(bottom, py);
      }
    g.left = static_cast<int>(std::floor(l));
    g.top = static_cast<int>(std::floor(top));
    g.width = std::max(static_cast<int>(std::ceil(r)) - g.left, 1);
    g.rows = std::max(static_cast<int>(std::ceil(bottom)) - g.top, 1);
    g.alpha.assign(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.rows), 0);
    // Coverage by 4 by 4 samples in each pixel, each taken back into the
    // box's own upright frame.
    for (int row = 0; row < g.rows; ++row)
      for (int col = 0; col < g.width; ++col) {
        int inside = 0;
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx) {
            const double dx = g.left + col + (sx + 0.5) / 4.0 - ox;
            const double dy = g.top + row + (sy + 0.5) / 4.0 - oy;
            const double u = dx * cs - dy * sn, v = -dx * sn - dy * cs;
            const bool in_box = u >= x0 && u <= x1 && v >= 0.0 && v <= y1;
            const bool in_hole = u > x0 + t && u < x1 - t && v > t && v < y1 - t;
            if (in_box && !in_hole) ++inside;
          }
        g.alpha[static_cast<std::size_t>(row) * static_cast<std::size_t>(g.width) +
                static_cast<std::size_t>(col)] = static_cast<std::uint8_t>(inside * 255 / 16);
      }
  }
  // Glyph C at the current size (HEIGHT) under MATRIX, its origin DELTA
  // (64ths of a pixel) into its pixel; null when it has no coverage.
  const RenderedGlyph* render(char32_t c, int height, FT_Matrix& matrix, FT_Vector& delta) {
    const GlyphKey key{c, height, matrix.xx, matrix.xy, matrix.yx, matrix.yy, delta.x, delta.y};
    if (auto found = rendered.find(key); found != rendered.end())
      return found->second.alpha.empty() ? nullptr : &found->second;
    RenderedGlyph& g = rendered[key];
    FontFile* font = font_of(c);
    if (font == nullptr) {
      render_box(matrix, delta, g);
      return &g;
    }
    FT_Face face = font->face;
    FT_Set_Transform(face, &matrix, &delta);
    const bool loaded =
        FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_DEFAULT | FT_LOAD_RENDER) == 0;
    FT_Set_Transform(face, nullptr, nullptr);
    if (!loaded) return nullptr;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    if (bitmap.width == 0 || bitmap.rows == 0 || bitmap.pixel_mode != FT_PIXEL_MODE_GRAY ||
        bitmap.pitch <= 0)
      return nullptr;
    g.left = face->glyph->bitmap_left;
    g.top = -face->glyph->bitmap_top;
    g.width = static_cast<int>(bitmap.width);
    g.rows = static_cast<int>(bitmap.rows);
    g.alpha.resize(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.rows));
    for (int r = 0; r < g.rows; ++r)
      std::copy(bitmap.buffer + static_cast<std::ptrdiff_t>(r) * bitmap.pitch,
                bitmap.buffer + static_cast<std::ptrdiff_t>(r) * bitmap.pitch + g.width,
                g.alpha.begin() + static_cast<std::ptrdiff_t>(r) * g.width);
    return &g;
  }
};

Face& the_face() {
  static Face face;
  return face;
}

// The character of TEXT at byte AT (AT < TEXT's size), AT moved past it.
// Text is read as UTF-8, as file and folder names are written: a whole
// UTF-8 character in its shortest form is one character; a byte that
// begins none (Latin-1 text, a name cut inside a character) is the Latin-1
// character of its value.
char32_t next_character(std::string_view text, std::size_t& at) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(at);
  // How many bytes follow the lead, the smallest value they may make (no
  // longer form of a shorter character), and the lead's own bits.
  int more = 0;
  char32_t least = 0, value = lead;
  if (lead >= 0xC2 && lead <= 0xDF) {
    more = 1, least = 0x80, value = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    more = 2, least = 0x800, value = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    more = 3, least = 0x10000, value = lead & 0x07u;
  }
  const std::size_t end = at + static_cast<std::size_t>(more);
  if (more > 0 && end < text.size()) {
    char32_t c = value;
    bool whole = true;
    for (std::size_t k = at + 1; whole && k <= end; ++k) {
      whole = (byte(k) & 0xC0u) == 0x80u;
      c = (c << 6) | (byte(k) & 0x3Fu);
    }
    if (whole && c >= least && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF)) {
      at = end + 1;
      return c;
    }
  }
  ++at;
  return lead;
}

#endif

struct FaceChoice {
  bool tried = false;
  bool ready = false;
  std::string file;
};

FaceChoice& choice() {
  static FaceChoice c;
  return c;
}

}  // namespace

bool ov_open_text_face(std::string_view file) {
  auto& c = choice();
  if (c.tried && c.file == file) return c.ready;
  c.tried = true;
  c.file = std::string(file);
#if defined(KYTRO_FREETYPE)
  c.ready = the_face().open(c.file);
#else
  c.ready = false;
#endif
  if (!c.ready)
    io_console_line("WARNING: Font file " + c.file +
                    " cannot be opened: text is drawn with the built-in stroke font");
  return c.ready;
}

bool ov_text_face_ready() {
  if (!choice().tried) ov_open_text_face();
  return choice().ready;
}

#if defined(KYTRO_FREETYPE)

void ov_text_face_cell(int height, int& ascent, int& descent) {
  const Face& f = the_face();
  if (!ov_text_face_ready()) {
    ascent = height;
    descent = 0;
    return;
  }
  ascent = static_cast<int>(std::lround(static_cast<double>(height) *
                                        static_cast<double>(f.ascender()) /
                                        static_cast<double>(f.line())));
  descent = height - ascent;
}

int ov_text_face_width(std::string_view text, int height) {
  Face& f = the_face();
  if (!ov_text_face_ready() || !f.set_height(height)) return 0;
  int width = 0;
  for (std::size_t at = 0; at < text.size();) width += f.advance_of(next_character(text, at));
  return width;
}

void ov_text_face_render(std::string_view text, int height, double angle, double x, double y,
                         int limit_left, int limit_top, int limit_right, int limit_bottom,
                         OvCoverage& coverage) {
  coverage = OvCoverage{};
  Face& f = the_face();
  if (height > kOvTextFaceLargest || !ov_text_face_ready() || !f.set_height(height)) return;
  // Each glyph is rendered at its own origin, turned, with the fraction of
  // a pixel of that origin passed to FreeType so it lands exactly.  Font
  // space has rows upwards, the surface downwards.
  const double cs = std::cos(angle), sn = std::sin(angle);
  FT_Matrix matrix{static_cast<FT_Fixed>(std::lround(cs * 65536.0)),
                   static_cast<FT_Fixed>(std::lround(-sn * 65536.0)),
                   static_cast<FT_Fixed>(std::lround(sn * 65536.0)),
                   static_cast<FT_Fixed>(std::lround(cs * 65536.0))};
  struct Glyph {
    int left, top, width, rows;
    const std::vector<std::uint8_t>* alpha;
  };
  std::vector<Glyph> glyphs;
  if (f.rendered.size() + text.size() > Face::kMostGlyphs) f.rendered.clear();
  int pen = 0;
  for (std::size_t at = 0; at < text.size();) {
    const char32_t c = next_character(text, at);
    const int advance = f.advance_of(c);
    const double ox = x + pen * cs, oy = y - pen * sn;
    pen += advance;
    // A glyph lies within two cells of its origin: one far from the
    // limits is not rendered.
    if (ox + 2.0 * height < limit_left || ox - 2.0 * height > limit_right ||
        oy + 2.0 * height < limit_top || oy - 2.0 * height > limit_bottom)
      continue;
    const double ix = std::floor(ox), iy = std::floor(oy);
    FT_Vector delta{static_cast<FT_Pos>(std::lround((ox - ix) * 64.0)),
                    static_cast<FT_Pos>(std::lround(-(oy - iy) * 64.0))};
    const RenderedGlyph* r = f.render(c, height, matrix, delta);
    if (r == nullptr) continue;
    Glyph g{static_cast<int>(ix) + r->left, static_cast<int>(iy) + r->top, r->width, r->rows,
            &r->alpha};
    glyphs.push_back(std::move(g));
  }
  if (glyphs.empty()) return;
  int left = limit_right, top = limit_bottom, right = limit_left, bottom = limit_top;
  for (const auto& g : glyphs) {
    left = std::min(left, g.left);
    top = std::min(top, g.top);
    right = std::max(right, g.left + g.width);
    bottom = std::max(bottom, g.top + g.rows);
  }
  left = std::max(left, limit_left);
  top = std::max(top, limit_top);
  right = std::min(right, limit_right);
  bottom = std::min(bottom, limit_bottom);
  if (left >= right || top >= bottom) return;
  coverage.left = left;
  coverage.top = top;
  coverage.width = right - left;
  coverage.height = bottom - top;
  coverage.alpha.assign(
      static_cast<std::size_t>(coverage.width) * static_cast<std::size_t>(coverage.height), 0);
  // Where glyphs overlap (serifs of neighbours) their coverages add up.
  for (const auto& g : glyphs)
    for (int r = std::max(0, top - g.top); r < std::min(g.rows, bottom - g.top); ++r)
      for (int k = std::max(0, left - g.left); k < std::min(g.width, right - g.left); ++k) {
        auto& a = coverage.alpha[static_cast<std::size_t>(g.top - top + r) * coverage.width +
                                 static_cast<std::size_t>(g.left - left + k)];
        a = static_cast<std::uint8_t>(
            std::min(255, a + (*g.alpha)[static_cast<std::size_t>(r) * g.width + k]));
      }
}

#else  // built without FreeType: the face is never ready

void ov_text_face_cell(int height, int& ascent, int& descent) {
  ascent = height;
  descent = 0;
}
int ov_text_face_width(std::string_view, int) { return 0; }
void ov_text_face_render(std::string_view, int, double, double, double, int, int, int, int,
                         OvCoverage& coverage) {
  coverage = OvCoverage{};
}

#endif
