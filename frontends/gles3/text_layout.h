#pragma once
// Lays UTF-8 text out in a box with the baked font: word wrapping, line
// breaks, kerning and the six alignments of the game's Text component. No GL
// here; the renderer turns the quads into vertices.
//
// Units are whatever the box is in (screen pixels for the UI, world units for
// labels in the world) with y growing downwards from the box's top edge.
#include <string_view>
#include <vector>

#include "frontends/gles3/font.h"

namespace skipline::gfx {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextBox {
  float x = 0, y = 0, width = 0, height = 0;  // top-left corner, y down
};

struct GlyphQuad {
  float x0, y0, x1, y1;  // in the box's units, y down
  float u0, v0, u1, v1;  // atlas coordinates 0 … 1
};

struct TextLayout {
  std::vector<GlyphQuad> quads;
  float width = 0;   // widest line
  float height = 0;  // all lines
  int lines = 0;

  // Working space kept between layouts, so that laying out the same texts
  // every frame allocates nothing.
  struct Item {
    uint32_t cp;
    const GlyphInfo* glyph;
  };
  struct Line {
    size_t begin, end;
    float width;
  };
  std::vector<Item> items;
  std::vector<Line> lineRanges;
};

// emSize: the font size in the box's units. wrap: break lines at spaces to
// fit the box's width (a word longer than the line overflows it).
void LayoutText(const BakedFont& font, std::string_view utf8, float emSize, const TextBox& box, HAlign h, VAlign v,
                bool wrap, TextLayout& out);

// Next codepoint of a UTF-8 string from `i` (advanced past it); malformed
// bytes read as U+FFFD one byte at a time.
uint32_t NextCodepoint(std::string_view s, size_t& i);

}  // namespace skipline::gfx
