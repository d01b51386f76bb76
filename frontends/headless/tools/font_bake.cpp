// font_bake: turns the game's TrueType font into a C++ source file holding a
// signed-distance glyph atlas (packed, see frontends/gles3/atlas_codec.h) and its
// metrics, run by the build so the game itself never reads a font file.
//
//   skipline_font_bake FONT.ttf OUT.cpp [EM_PIXELS]
//
// The glyph set is printable ASCII, the no-break space, the Turkish letters and
// a few symbols (dashes, quotes, currency, arrows, stars, ticks): the game's
// texts are written in these, and every glyph more is carried by the page. Glyphs the font
// lacks are left out with a note; the renderer draws '?' for them.
#include <stb_truetype.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/gles3/atlas_codec.h"

namespace {

struct Baked {
  unsigned codepoint;
  int w = 0, h = 0, xoff = 0, yoff = 0;
  float advance = 0;
  std::vector<unsigned char> pixels;
  int x = 0, y = 0;  // place in the atlas
};

std::vector<unsigned> GlyphSet() {
  std::vector<unsigned> set;
  for (unsigned c = 32; c <= 126; ++c) set.push_back(c);
  set.push_back(160);  // the no-break space
  const unsigned extra[] = {
      0x011E, 0x011F, 0x0130, 0x0131, 0x015E, 0x015F,  // Ğ ğ İ ı Ş ş
      0x0152, 0x0153,                                  // Œ œ
      0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D,  // dashes and quotes
      0x2022, 0x2026, 0x20AC, 0x20BA,                  // • … € ₺
      0x2190, 0x2191, 0x2192, 0x2193,                  // arrows
      0x2605, 0x2606, 0x2665, 0x2713, 0x2714, 0x2716,  // ★ ☆ ♥ ✓ ✔ ✖
      0x221E, 0x25B6, 0x25C0, 0x26A1,                  // ∞ ▶ ◀ ⚡
  };
  for (unsigned c : extra) set.push_back(c);
  // The game looks glyphs up by binary search: sorted, no repeats.
  std::sort(set.begin(), set.end());
  set.erase(std::unique(set.begin(), set.end()), set.end());
  return set;
}

bool ReadFile(const char* path, std::vector<unsigned char>& out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return !out.empty();
}

// Shelf packing, tallest first: a few hundred small glyphs fill the atlas
// well enough, and the result does not depend on anything but the font.
int Pack(std::vector<Baked>& glyphs, int width) {
  std::vector<Baked*> order;
  for (Baked& g : glyphs)
    if (g.w > 0) order.push_back(&g);
  std::stable_sort(order.begin(), order.end(), [](const Baked* a, const Baked* b) { return a->h > b->h; });
  int x = 1, y = 1, shelf = 0;
  for (Baked* g : order) {
    if (x + g->w + 1 > width) {
      x = 1;
      y += shelf + 1;
      shelf = 0;
    }
    g->x = x;
    g->y = y;
    x += g->w + 1;
    shelf = std::max(shelf, g->h);
  }
  // GL ES 3 takes any texture size; rows round up to 8 for the upload's alignment.
  int used = y + shelf + 1;
  return (used + 7) / 8 * 8;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s FONT.ttf OUT.cpp [EM_PIXELS]\n", argv[0]);
    return 2;
  }
  const float em = argc > 3 ? std::strtof(argv[3], nullptr) : 40.0f;
  if (!(em >= 8.0f && em <= 200.0f)) {
    std::fprintf(stderr, "font_bake: EM_PIXELS must be between 8 and 200\n");
    return 2;
  }
  std::vector<unsigned char> ttf;
  if (!ReadFile(argv[1], ttf)) {
    std::fprintf(stderr, "font_bake: cannot read the font %s\n", argv[1]);
    return 1;
  }
  stbtt_fontinfo font;
  if (!stbtt_InitFont(&font, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
    std::fprintf(stderr, "font_bake: %s is not a TrueType font\n", argv[1]);
    return 1;
  }
  const float scale = stbtt_ScaleForMappingEmToPixels(&font, em);
  // The distance range: wide enough for an outline of a tenth of an em and a
  // soft shadow, narrow enough to keep the field's resolution.
  const int padding = std::max(4, int(em * 0.16f + 0.5f));
  const unsigned char onEdge = 128;
  const float distScale = float(onEdge) / float(padding);

  std::vector<Baked> glyphs;
  int missing = 0;
  for (unsigned cp : GlyphSet()) {
    if (cp != 32 && cp != 160 && stbtt_FindGlyphIndex(&font, int(cp)) == 0) {
      ++missing;
      std::fprintf(stderr, "font_bake: the font has no glyph U+%04X; left out\n", cp);
      continue;
    }
    Baked g;
    g.codepoint = cp;
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&font, int(cp), &adv, &lsb);
    g.advance = float(adv) * scale;
    unsigned char* sdf =
        stbtt_GetCodepointSDF(&font, scale, int(cp), padding, onEdge, distScale, &g.w, &g.h, &g.xoff, &g.yoff);
    if (sdf) {
      g.pixels.assign(sdf, sdf + size_t(g.w) * size_t(g.h));
      stbtt_FreeSDF(sdf, nullptr);
    } else {
      g.w = g.h = 0;
    }
    glyphs.push_back(std::move(g));
  }
  const int width = 512;
  const int height = Pack(glyphs, width);
  std::vector<unsigned char> atlas(size_t(width) * size_t(height), 0);
  for (const Baked& g : glyphs)
    for (int r = 0; r < g.h; ++r)
      std::copy_n(&g.pixels[size_t(r) * size_t(g.w)], g.w, &atlas[size_t(g.y + r) * size_t(width) + size_t(g.x)]);
  // The field in steps of 5 of 255 (0, 5 … 255): no texel moves by more than
  // 2, a sixteenth of an atlas pixel of distance, so no edge moves by more
  // either, and the packed atlas is a third smaller (the page carries it).
  constexpr int kFieldStep = 5;
  for (unsigned char& v : atlas) v = static_cast<unsigned char>((v + kFieldStep / 2) / kFieldStep * kFieldStep);

  struct Kern {
    unsigned a, b;
    float k;
  };
  std::vector<Kern> kerns;
  for (unsigned a = 33; a <= 126; ++a)
    for (unsigned b = 33; b <= 126; ++b)
      if (int k = stbtt_GetCodepointKernAdvance(&font, int(a), int(b)); k != 0)
        kerns.push_back({a, b, float(k) * scale});

  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&font, &ascent, &descent, &lineGap);

  // The atlas goes into the program packed; the round trip is checked here,
  // so the program's unpacking cannot fail on what the build made.
  const skipline::gfx::PackedAtlas packed = skipline::gfx::PackAtlas(atlas.data(), width, height);
  std::vector<uint8_t> check;
  if (!skipline::gfx::UnpackAtlas(packed.codeLengths.data(), packed.bits.data(), packed.bits.size(), width, height,
                                  check) ||
      check != atlas) {
    std::fprintf(stderr, "font_bake: the packed atlas does not unpack to the baked one\n");
    return 1;
  }

  std::ostringstream o;
  o << "// Generated by skipline_font_bake from " << argv[1] << " at " << em << " px an em. Do not edit.\n"
    << "#include <vector>\n\n#include \"frontends/gles3/atlas_codec.h\"\n"
    << "#include \"frontends/gles3/font.h\"\n\nnamespace skipline::gfx {\nnamespace {\n\n"
    << "const unsigned char kCodeLengths[" << packed.codeLengths.size() << "] = {\n";
  for (size_t i = 0; i < packed.codeLengths.size(); ++i) {
    o << int(packed.codeLengths[i]) << ',';
    if (i % 40 == 39) o << '\n';
  }
  o << "};\n\n// " << atlas.size() << " texels packed into " << packed.bits.size() << " bytes.\n"
    << "const unsigned char kPacked[" << packed.bits.size() << "] = {\n";
  for (size_t i = 0; i < packed.bits.size(); ++i) {
    o << int(packed.bits[i]) << ',';
    if (i % 40 == 39) o << '\n';
  }
  o << "};\n\nconst GlyphInfo kGlyphs[" << glyphs.size() << "] = {\n";
  char line[160];
  for (const Baked& g : glyphs) {
    std::snprintf(line, sizeof line, "  {%uu, %d, %d, %d, %d, %d, %d, %.4ff},\n", g.codepoint, g.x, g.y, g.w, g.h,
                  g.xoff, g.yoff, double(g.advance));
    o << line;
  }
  o << "};\n\n";
  if (kerns.empty()) {
    o << "const KernPair* const kKerning = nullptr;\n";
  } else {
    o << "const KernPair kKerning[" << kerns.size() << "] = {\n";
    for (const Kern& k : kerns) {
      std::snprintf(line, sizeof line, "  {%uu, %uu, %.4ff},\n", k.a, k.b, double(k.k));
      o << line;
    }
    o << "};\n";
  }
  std::snprintf(line, sizeof line, "%.4ff, %.4ff, %.4ff, %.4ff, %.4ff, %.4ff, %.4ff", double(em),
                double(float(ascent) * scale), double(float(descent) * scale), double(float(lineGap) * scale),
                double(padding), double(onEdge) / 255.0, double(distScale));
  o << "\nconst BakedFont kFont = {" << width << ", " << height << ", nullptr, " << line << ", kGlyphs, "
    << glyphs.size() << ", kKerning, " << kerns.size() << "};\n\n}  // namespace\n\n"
    << "// Unpacked the first time it is asked for (font_bake checked that it unpacks).\n"
    << "const BakedFont& DefaultFont() {\n"
    << "  static const std::vector<unsigned char> pixels = [] {\n"
    << "    std::vector<unsigned char> out;\n"
    << "    UnpackAtlas(kCodeLengths, kPacked, sizeof kPacked, kFont.atlasWidth, kFont.atlasHeight, out);\n"
    << "    return out;\n"
    << "  }();\n"
    << "  static const BakedFont font = [] {\n"
    << "    BakedFont f = kFont;\n"
    << "    f.pixels = pixels.data();\n"
    << "    return f;\n"
    << "  }();\n"
    << "  return font;\n"
    << "}\n\n}  // namespace skipline::gfx\n";

  std::ofstream out(argv[2], std::ios::trunc);
  out << o.str();
  if (!out) {
    std::fprintf(stderr, "font_bake: cannot write %s\n", argv[2]);
    return 1;
  }
  std::printf("font_bake: %zu glyphs (%d missing), %zu kerning pairs, atlas %dx%d packed into %zu bytes\n",
              glyphs.size(), missing, kerns.size(), width, height, packed.bits.size());
  return 0;
}
