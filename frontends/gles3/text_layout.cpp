// Text layout with the baked glyph atlas, and the atlas look-ups.
#include "frontends/gles3/text_layout.h"

#include <algorithm>

namespace skipline::gfx {

// Turns UTF-8 text into positioned glyph quads and measurements, using binary searches over the
// font's glyph and kerning tables. Layout decodes the text into items, cuts those into line
// ranges, then walks each range with a pen to emit quads. Glyph metrics are in bake-size units and
// are scaled by one factor to the box's units. The look-ups need glyphs sorted by codepoint and
// kerning pairs sorted by first, then second; an unsorted table would make them miss entries.
const GlyphInfo* BakedFont::Find(uint32_t codepoint) const {
  const GlyphInfo* end = glyphs + glyphCount;
  const GlyphInfo* g =
      std::lower_bound(glyphs, end, codepoint, [](const GlyphInfo& a, uint32_t c) { return a.codepoint < c; });
  return g != end && g->codepoint == codepoint ? g : nullptr;
}

float BakedFont::Kern(uint32_t first, uint32_t second) const {
  if (!kerning || kernCount == 0) return 0.0f;
  const KernPair* end = kerning + kernCount;
  const KernPair* k =
      std::lower_bound(kerning, end, std::pair{first, second}, [](const KernPair& a, std::pair<uint32_t, uint32_t> b) {
        return a.first != b.first ? a.first < b.first : a.second < b.second;
      });
  return k != end && k->first == first && k->second == second ? k->amount : 0.0f;
}

// The lead byte gives the sequence length and each continuation byte adds six bits: C3 A9 gives (3
// << 6) | 0x29 = 0xE9. The caller must keep i below s.size(); every path advances i, so decoding
// loops end.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
  if (extra == 0) {
    ++i;
    return c;
  }
  if (extra < 0 || i + size_t(extra) >= s.size()) {  // a stray or a cut-off sequence
    ++i;
    return 0xFFFD;
  }
  uint32_t cp = extra == 1 ? (c & 0x1Fu) : extra == 2 ? (c & 0x0Fu) : (c & 0x07u);
  for (int k = 1; k <= extra; ++k) {
    unsigned char d = byte(i + size_t(k));
    // Only the lead byte is skipped, so a valid character right after a broken sequence is still
    // read.
    if ((d & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (d & 0x3Fu);
  }
  i += size_t(extra) + 1;
  return cp;
}

namespace {

// The glyph drawn for a codepoint: itself, else '?' (the atlas always has it).
const GlyphInfo* GlyphFor(const BakedFont& font, uint32_t cp) {
  if (const GlyphInfo* g = font.Find(cp)) return g;
  // The item keeps its own codepoint, so a no-break space looks like a space but is never a
  // wrapping point.
  if (cp == 0x00A0) return font.Find(' ');
  return font.Find('?');
}

}  // namespace

void LayoutText(const BakedFont& font, std::string_view utf8, float emSize, const TextBox& box, HAlign h, VAlign v,
                bool wrap, TextLayout& out) {
  out.quads.clear();
  out.width = out.height = 0;
  out.lines = 0;
  // The negated test also turns away a NaN size.
  if (utf8.empty() || !(emSize > 0.0f) || font.bakeSize <= 0.0f) return;
  const float s = emSize / font.bakeSize;

  std::vector<TextLayout::Item>& items = out.items;
  items.clear();
  for (size_t i = 0; i < utf8.size();) {
    uint32_t cp = NextCodepoint(utf8, i);
    // Dropping the carriage return makes CRLF a single line break.
    if (cp == '\r') continue;
    items.push_back({cp, cp == '\n' ? nullptr : GlyphFor(font, cp)});
  }

  // Break into lines: [begin, end) ranges of items, and each line's width.
  std::vector<TextLayout::Line>& lines = out.lineRanges;
  lines.clear();
  // Kerning against the previous item is skipped at the line's start, so an advance depends on
  // where the line begins.
  const auto advance = [&](size_t k, size_t lineBegin) {
    const GlyphInfo* g = items[k].glyph;
    float a = g ? g->advance : 0.0f;
    if (k > lineBegin && items[k - 1].glyph) a += font.Kern(items[k - 1].cp, items[k].cp);
    return a * s;
  };
  // Trailing spaces don't count, so they can't shift centred or right-aligned lines.
  const auto trimmedWidth = [&](size_t b, size_t e) {
    while (e > b && items[e - 1].cp == ' ') --e;
    float w = 0;
    for (size_t k = b; k < e; ++k) w += advance(k, b);
    return w;
  };
  size_t begin = 0;
  float x = 0;
  size_t lastSpace = SIZE_MAX;
  // Runs one past the last item to close the final line; text ending in a newline therefore gets
  // an empty last line.
  for (size_t k = 0; k <= items.size(); ++k) {
    if (k == items.size() || items[k].cp == '\n') {
      lines.push_back({begin, k, trimmedWidth(begin, k)});
      begin = k + 1;
      x = 0;
      lastSpace = SIZE_MAX;
      continue;
    }
    x += advance(k, begin);
    if (items[k].cp == ' ') lastSpace = k;
    // With advances of 10 and a width of 35, "aa bb" overflows at the first b (x = 40): the line
    // becomes "aa" and x restarts at 10.
    if (wrap && box.width > 0 && x > box.width + 1e-3f && items[k].cp != ' ' && lastSpace != SIZE_MAX &&
        lastSpace > begin) {
      // Break after the last space of the line; the word moves down.
      lines.push_back({begin, lastSpace, trimmedWidth(begin, lastSpace)});
      begin = lastSpace + 1;
      lastSpace = SIZE_MAX;
      x = 0;
      for (size_t j = begin; j <= k; ++j) x += advance(j, begin);
    }
  }

  const float lineHeight = (font.ascent - font.descent + font.lineGap) * s;
  // The gap lies only between lines, so the last one's is taken off.
  const float blockHeight = float(lines.size()) * lineHeight - font.lineGap * s;
  float top = box.y;
  if (v == VAlign::Middle) top = box.y + (box.height - blockHeight) * 0.5f;
  if (v == VAlign::Bottom) top = box.y + box.height - blockHeight;

  const float iw = 1.0f / float(font.atlasWidth), ih = 1.0f / float(font.atlasHeight);
  out.lines = static_cast<int>(lines.size());
  out.height = blockHeight;
  for (size_t li = 0; li < lines.size(); ++li) {
    const TextLayout::Line& line = lines[li];
    out.width = std::max(out.width, line.width);
    float pen = box.x;
    if (h == HAlign::Center) pen = box.x + (box.width - line.width) * 0.5f;
    if (h == HAlign::Right) pen = box.x + box.width - line.width;
    const float baseline = top + font.ascent * s + float(li) * lineHeight;
    for (size_t k = line.begin; k < line.end; ++k) {
      // Must match the kerning in advance(), or the drawn text would not fit the measured width.
      if (k > line.begin && items[k - 1].glyph) pen += font.Kern(items[k - 1].cp, items[k].cp) * s;
      const GlyphInfo* g = items[k].glyph;
      if (!g) continue;
      // Glyphs with no area, such as a blank, only move the pen.
      if (g->w > 0 && g->h > 0) {
        GlyphQuad q;
        q.x0 = pen + float(g->xoff) * s;
        q.y0 = baseline + float(g->yoff) * s;
        q.x1 = q.x0 + float(g->w) * s;
        q.y1 = q.y0 + float(g->h) * s;
        q.u0 = float(g->x) * iw;
        q.v0 = float(g->y) * ih;
        q.u1 = float(g->x + g->w) * iw;
        q.v1 = float(g->y + g->h) * ih;
        out.quads.push_back(q);
      }
      pen += g->advance * s;
    }
  }
}

}  // namespace skipline::gfx
