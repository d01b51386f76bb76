#pragma once
// The game's one typeface as a signed-distance glyph atlas, baked into the
// program when it is built (frontends/headless/tools/font_bake.cpp writes font_atlas.cpp from
// DejaVu Sans Bold), so no font file is ever opened while the game runs.
// The atlas is stored packed (atlas_codec.h) and unpacked on first use.
//
// Every length here is in atlas pixels at the bake size: a text drawn at em
// size S scales them by S / bakeSize. Glyph bitmaps are distance fields: a
// texel holds onEdge (0 … 1) on the outline, more inside, less outside,
// changing by pixelDistScale / 255 per atlas pixel of distance.
#include <cstdint>

namespace skipline::gfx {

struct GlyphInfo {
  uint32_t codepoint;
  uint16_t x, y, w, h;  // the glyph's box in the atlas (w = 0 for blanks)
  int16_t xoff, yoff;   // box corner from the pen on the baseline, y down
  float advance;        // pen step to the next glyph
};

struct KernPair {
  uint32_t first, second;
  float amount;  // added to the advance between the two
};

struct BakedFont {
  int atlasWidth;
  int atlasHeight;
  const unsigned char* pixels;     // atlasWidth × atlasHeight, one byte a texel, rows top down
  float bakeSize;                  // em size in pixels the atlas was baked at
  float ascent, descent, lineGap;  // descent is negative
  float padding;                   // distance range around each glyph, pixels
  float onEdge;                    // field value on the outline, 0 … 1
  float pixelDistScale;            // field units (of 255) per pixel of distance
  const GlyphInfo* glyphs;         // sorted by codepoint
  int glyphCount;
  const KernPair* kerning;  // sorted by (first, second)
  int kernCount;

  // nullptr when the atlas lacks the codepoint.
  const GlyphInfo* Find(uint32_t codepoint) const;
  float Kern(uint32_t first, uint32_t second) const;
};

// The font compiled into the program.
const BakedFont& DefaultFont();

}  // namespace skipline::gfx
