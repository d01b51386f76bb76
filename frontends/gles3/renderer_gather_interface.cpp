// The interface's quads, laid out before anything is drawn: the screen's
// canvases in hierarchy order (images, buttons, texts, the GUI labels and the
// frame-time overlay), the opaque parts that keep the world from being shaded
// under them, the texts and canvases floating in the world, and the batches
// of one kind the screen's quads are drawn in. No GL call is made here.
#include <algorithm>
#include <array>
#include <cmath>

#include "frontends/gles3/renderer_internal.h"
#include "platform/sort.h"

namespace skipline::gfx {

namespace {

// Text styling, in ems: a dark outline of the text's own colour, and a soft
// shadow below UI texts. Regular (not bold) text is drawn a little thinner,
// the atlas being of the bold face.
constexpr float kOutlineEm = 0.055f;
constexpr float kShadowDropEm = 0.06f;
constexpr float kShadowSoftEm = 0.05f;
constexpr float kShadowShare = 0.32f;  // of the text's own alpha
constexpr float kBoldEm = 0.008f;
constexpr float kRegularEm = -0.02f;

HAlign HorizontalOf(platform::Text::Align a) {
  switch (a) {
    case platform::Text::Align::UpperLeft:
    case platform::Text::Align::MiddleLeft: return HAlign::Left;
    case platform::Text::Align::MiddleRight: return HAlign::Right;
    default: return HAlign::Center;
  }
}

VAlign VerticalOf(platform::Text::Align a) {
  switch (a) {
    case platform::Text::Align::UpperLeft:
    case platform::Text::Align::UpperCenter: return VAlign::Top;
    case platform::Text::Align::LowerCenter: return VAlign::Bottom;
    default: return VAlign::Middle;
  }
}

}  // namespace

bool Renderer::Impl::SquareQuad(const UiVertex* v, Piece& box) {
  // Corners in the order the quads are laid out: (x0, y0), (x1, y0), (x1, y1), (x0, y1).
  box = {v[0].pos[0], v[0].pos[1], v[1].pos[0], v[3].pos[1]};
  return v[1].pos[1] == box.y0 && v[2].pos[1] == box.y1 && v[3].pos[0] == box.x0 && v[2].pos[0] == box.x1 &&
         box.x0 < box.x1 && box.y0 < box.y1;
}

std::array<Renderer::Impl::Piece, 2> Renderer::Impl::InsideCross(float x0, float y0, float x1, float y1, float radius) {
  // A pixel in from the edge and clear of the rounded corners, the shader's
  // coverage is 1 at every pixel (and every sample) of it: a cross of two
  // rectangles.
  const float r = std::clamp(radius, 0.0f, std::min(x1 - x0, y1 - y0) * 0.5f) + 1.0f;
  return {Piece{x0 + 1.0f, y0 + r, x1 - 1.0f, y1 - r}, Piece{x0 + r, y0 + 1.0f, x1 - r, y1 - 1.0f}};
}

void Renderer::Impl::PushPiece(std::vector<UiVertex>& out, const UiVertex* v, const Piece& p) {
  // A corner of a piece: the quad's attributes there (they are affine
  // across it: pixel offsets, atlas coordinates), its position exact.
  const float qx0 = v[0].pos[0], qx1 = v[1].pos[0], qy0 = v[0].pos[1], qy1 = v[3].pos[1];
  constexpr size_t kFloats = sizeof(UiVertex) / sizeof(float);
  const auto at = [&](float x, float y) {
    const float s = (x - qx0) / (qx1 - qx0), t = (y - qy0) / (qy1 - qy0);
    UiVertex corner;
    const auto* a = reinterpret_cast<const float*>(&v[0]);
    const auto* b = reinterpret_cast<const float*>(&v[1]);
    const auto* c = reinterpret_cast<const float*>(&v[2]);
    const auto* d = reinterpret_cast<const float*>(&v[3]);
    auto* o = reinterpret_cast<float*>(&corner);
    for (size_t k = 0; k < kFloats; ++k) {
      const float top = a[k] + (b[k] - a[k]) * s, bottom = d[k] + (c[k] - d[k]) * s;
      o[k] = top + (bottom - top) * t;
    }
    corner.pos[0] = x;
    corner.pos[1] = y;
    return corner;
  };
  out.insert(out.end(), {at(p.x0, p.y0), at(p.x1, p.y0), at(p.x1, p.y1), at(p.x0, p.y1)});
}

void Renderer::Impl::UiRect(float x0, float y0, float x1, float y1, Color color, float radius, int method, float amount,
                            float sheen, Icon icon) {
  const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
  const float hw = (x1 - x0) * 0.5f, hh = (y1 - y0) * 0.5f;
  float iu0 = 0, iv0 = 0, iu1 = 0, iv1 = 0;
  if (icon != Icon::None) IconCell(*icons, icon, iu0, iv0, iu1, iv1);
  // One pixel of margin for the soft edge.
  const float m = uiMargin;
  const float ex0 = x0 - m, ey0 = y0 - m, ex1 = x1 + m, ey1 = y1 + m;
  const float xs[4] = {ex0, ex1, ex1, ex0}, ys[4] = {ey0, ey0, ey1, ey1};
  for (int k = 0; k < 4; ++k) {
    UiVertex v{};
    v.pos[0] = xs[k];
    v.pos[1] = ys[k];
    v.uv[0] = xs[k] - cx;
    v.uv[1] = cy - ys[k];
    SetColor(v.color, color);
    v.shape[0] = hw;
    v.shape[1] = hh;
    v.shape[2] = std::max(radius, 0.0f);
    v.shape[3] = icon != Icon::None ? 2.0f : 0.0f;
    v.fill[0] = float(method);
    v.fill[1] = amount;
    v.fill[2] = sheen;
    if (icon != Icon::None) {
      v.extra[0] = iu0 + (xs[k] - x0) / std::max(x1 - x0, 1e-3f) * (iu1 - iu0);
      v.extra[1] = iv0 + (ys[k] - y0) / std::max(y1 - y0, 1e-3f) * (iv1 - iv0);
    }
    uiVerts.push_back(v);
  }
  ++stats.uiQuads;
  // Opaque through and through inside (alpha 1 blends to exactly its colour).
  if ((collectOccluders || collectCovers) && icon == Icon::None && method == 0 && color.a >= 1.0f)
    AddOccluder(x0, y0, x1, y1, radius);
}

void Renderer::Impl::AddOccluder(float x0, float y0, float x1, float y1, float radius) {
  const auto quad = uint32_t(uiVerts.size() / 4 - 1);  // the rectangle's own, just laid out
  for (const Piece& b : InsideCross(x0, y0, x1, y1, radius))
    if (b.x1 - b.x0 >= 1.0f && b.y1 - b.y0 >= 1.0f) {
      if (collectOccluders) PushDepthQuad(occluders, b.x0, b.y0, b.x1, b.y1);
      if (collectCovers) uiCovers.push_back({quad, b.x0, b.y0, b.x1, b.y1});
    }
}

bool Renderer::Impl::CutAway(const Piece& box, float least) {
  bool cut = false;
  for (size_t i = pieces.size(); i-- > 0;) {
    const Piece p = pieces[i];
    const float ix0 = std::max(p.x0, box.x0), ix1 = std::min(p.x1, box.x1);
    const float iy0 = std::max(p.y0, box.y0), iy1 = std::min(p.y1, box.y1);
    if (!(ix0 < ix1 && iy0 < iy1) || (ix1 - ix0) * (iy1 - iy0) < least) continue;
    cut = true;
    pieces[i] = pieces.back();
    pieces.pop_back();
    if (p.y0 < iy0) pieces.push_back({p.x0, p.y0, p.x1, iy0});
    if (iy1 < p.y1) pieces.push_back({p.x0, iy1, p.x1, p.y1});
    if (p.x0 < ix0) pieces.push_back({p.x0, iy0, ix0, iy1});
    if (ix1 < p.x1) pieces.push_back({ix1, iy0, p.x1, iy1});
  }
  return cut;
}

void Renderer::Impl::TrimUnderCovers() {
  // Every pixel of a cover is drawn by its rectangle with coverage 1 and
  // alpha 1, whatever lies under it: what earlier quads drew there never
  // shows. A quad loses what a later cover takes of it, in up to four
  // rectangles round the cover; its attributes are affine across it (pixel
  // offsets, atlas coordinates), so each piece takes them at its corners.
  // Small overlaps are left as they are: a piece's vertices cost more.
  constexpr float kLeastCut = 256.0f;  // pixels
  if (uiCovers.empty()) return;
  trimmed.clear();
  const size_t quads = uiVerts.size() / 4;
  size_t later = 0;  // the first cover laid out after quad q (covers come in the quads' order)
  for (size_t q = 0; q < quads; ++q) {
    const UiVertex* v = &uiVerts[q * 4];
    while (later < uiCovers.size() && uiCovers[later].quad <= q) ++later;
    if (later == uiCovers.size()) {  // no cover after this one: the rest stay whole
      trimmed.insert(trimmed.end(), uiVerts.begin() + std::ptrdiff_t(q * 4), uiVerts.end());
      break;
    }
    Piece quad;
    if (!SquareQuad(v, quad)) {
      trimmed.insert(trimmed.end(), v, v + 4);
      continue;
    }
    const float qx0 = quad.x0, qy0 = quad.y0, qx1 = quad.x1, qy1 = quad.y1;
    pieces.clear();
    pieces.push_back({qx0, qy0, qx1, qy1});
    bool cut = false;
    for (size_t k = later; k < uiCovers.size(); ++k) {
      const UiCover& c = uiCovers[k];
      cut = CutAway({c.x0, c.y0, c.x1, c.y1}, kLeastCut) || cut;
    }
    if (!cut) {
      trimmed.insert(trimmed.end(), v, v + 4);
      continue;
    }
    ++stats.uiTrimmed;
    for (const Piece& p : pieces) PushPiece(trimmed, v, p);
  }
  uiVerts.swap(trimmed);
}

void Renderer::Impl::SplitInsides() {
  // A plain rectangle's coverage is 1 a pixel in from its edge and clear of
  // its rounded corners (the cross of InsideCross): there its colour, and the
  // button sheen along its height, are all its pixels take, which a program
  // that works out nothing else draws alike. The rim round it keeps the
  // rounded box's distance. Screen pixels only: a pixel is one unit of the
  // quads' offsets there.
  constexpr float kLeastInside = 1024.0f;  // pixels: below it a piece's vertices cost more
  trimmed.clear();
  const size_t quads = uiVerts.size() / 4;
  for (size_t q = 0; q < quads; ++q) {
    const UiVertex* v = &uiVerts[q * 4];
    Piece quad;
    if (v[0].shape[3] != 0.0f || v[0].fill[0] != 0.0f || !SquareQuad(v, quad)) {
      trimmed.insert(trimmed.end(), v, v + 4);
      continue;
    }
    // The rectangle's own box, from the quad's offsets to its centre (a
    // piece of a trimmed quad keeps them).
    const float cx = v[0].pos[0] - v[0].uv[0], cy = v[0].pos[1] + v[0].uv[1];
    const float hw = v[0].shape[0], hh = v[0].shape[1];
    const std::array<Piece, 2> cross = InsideCross(cx - hw, cy - hh, cx + hw, cy + hh, v[0].shape[2]);
    // The inside: the first arm of the cross, and the second one's ends
    // beyond it (the one arm there is when corners round a whole side).
    insides.clear();
    const Piece& a = cross[0];
    const Piece& b = cross[1];
    const bool across = a.x0 < a.x1 && a.y0 < a.y1, down = b.x0 < b.x1 && b.y0 < b.y1;
    const std::array<Piece, 3> parts =
        across && down ? std::array<Piece, 3>{a, Piece{b.x0, b.y0, b.x1, a.y0}, Piece{b.x0, a.y1, b.x1, b.y1}}
                       : std::array<Piece, 3>{across ? a : b, Piece{}, Piece{}};
    if (!across && !down) {
      trimmed.insert(trimmed.end(), v, v + 4);
      continue;
    }
    for (const Piece& p : parts) {
      const Piece in{std::max(p.x0, quad.x0), std::max(p.y0, quad.y0), std::min(p.x1, quad.x1),
                     std::min(p.y1, quad.y1)};
      if (in.x0 < in.x1 && in.y0 < in.y1) insides.push_back(in);
    }
    float area = 0.0f;
    for (const Piece& p : insides) area += (p.x1 - p.x0) * (p.y1 - p.y0);
    if (area < kLeastInside) {
      trimmed.insert(trimmed.end(), v, v + 4);
      continue;
    }
    pieces.clear();
    pieces.push_back(quad);
    for (const Piece& p : insides) CutAway(p, 0.0f);
    for (const Piece& p : pieces) PushPiece(trimmed, v, p);
    for (const Piece& p : insides) {
      PushPiece(trimmed, v, p);
      for (size_t k = trimmed.size() - 4; k < trimmed.size(); ++k) trimmed[k].shape[3] = kInsideMode;
    }
    ++stats.uiInsides;
  }
  uiVerts.swap(trimmed);
}

void Renderer::Impl::GlyphQuads(const TextLayout& l, Color color, float edge, float outlineEdge, Color outline,
                                const TextShadow& shadow) {
  for (const GlyphQuad& q : l.quads) {
    // A shadow lies in the glyph's own quad, lengthened by the drop: its
    // rows (t, 0 … 1 over the glyph's box, then on to 1 + k) tell the
    // shader where the glyph is and where its shadow, the atlas' rows of the
    // glyph taken dv lower.
    const float k = shadow.share > 0.0f && q.y1 > q.y0 ? shadow.drop / (q.y1 - q.y0) : 0.0f;
    const float y1 = q.y1 + (q.y1 - q.y0) * k, v1 = q.v1 + (q.v1 - q.v0) * k;
    const float xs[4] = {q.x0, q.x1, q.x1, q.x0}, ys[4] = {q.y0, q.y0, y1, y1};
    const float us[4] = {q.u0, q.u1, q.u1, q.u0}, vs[4] = {q.v0, q.v0, v1, v1};
    for (int c = 0; c < 4; ++c) {
      UiVertex v{};
      v.pos[0] = xs[c];
      v.pos[1] = ys[c];
      v.uv[0] = us[c];
      v.uv[1] = vs[c];
      SetColor(v.color, color);
      v.shape[0] = edge;
      v.shape[1] = shadow.soft;
      v.shape[2] = outlineEdge;
      v.shape[3] = 1.0f;
      SetColor(v.fill, outline);
      v.extra[0] = c < 2 ? 0.0f : 1.0f + k;
      v.extra[1] = k;
      v.extra[2] = (q.v1 - q.v0) * k;
      v.extra[3] = shadow.share;
      uiVerts.push_back(v);
    }
    ++stats.uiQuads;
  }
}

void Renderer::Impl::UiText(const std::string& text, float em, TextBox box, HAlign h, VAlign v, bool wrap, Color color,
                            bool bold, bool shadowed) {
  if (text.empty() || color.a <= 0.002f || !(em > 0.5f) || !std::isfinite(em)) return;
  LayoutText(*font, text, em, box, h, v, wrap, layout);
  const float perEm = font->bakeSize * font->pixelDistScale / 255.0f;  // field units an em
  const float edge = font->onEdge - (bold ? kBoldEm : kRegularEm) * perEm;
  Color outline{color.r * 0.28f, color.g * 0.28f, color.b * 0.28f, color.a * 0.65f};
  // The shadow has the outline's shape, softer, in black.
  const TextShadow shadow =
      shadowed ? TextShadow{em * kShadowDropEm, kShadowSoftEm * perEm, kShadowShare} : TextShadow{};
  GlyphQuads(layout, color, edge, edge - kOutlineEm * perEm, outline, shadow);
}

void Renderer::Impl::WalkUi(SceneObject& o, float canvasScale, Vec2 accScale, platform::Rect rect, bool world) {
  if (!o.ActiveSelf()) return;
  const bool isCanvas = o.GetComponent<platform::Canvas>() != nullptr;
  if (!isCanvas) accScale = accScale * Vec2{std::fabs(o.localScale.x), std::fabs(o.localScale.y)};
  if (const auto* rt = o.GetComponent<platform::RectTransform>(); rt && rt->enabled && !isCanvas) {
    if (world) {
      platform::Rect r = rt->CanvasRect();  // reference pixels, y up, from the canvas' origin
      rect = {r.x * canvasScale, -(r.y + r.height) * canvasScale, r.width * canvasScale, r.height * canvasScale};
    } else {
      rect = rt->ScreenRect();
    }
  }
  const auto* button = o.GetComponent<platform::Button>();
  for (const auto& owned : o.components()) {
    platform::Component* c = owned.get();
    if (!c->enabled) continue;
    if (rect.width <= 0.0f || rect.height <= 0.0f) break;
    if (auto* img = platform::As<platform::Image>(c)) {
      Color col = img->color;
      if (button && button->enabled) {
        Color t = button->CurrentTint();
        col = {col.r * t.r, col.g * t.g, col.b * t.b, col.a * t.a};
      }
      Icon icon = Icon::None;
      if (!img->sprite.empty()) {
        auto it = iconBySprite.find(img->sprite);
        if (it == iconBySprite.end()) {
          it = iconBySprite.emplace(img->sprite, IconForSprite(img->sprite)).first;
          if (it->second == Icon::None)
            Tell("sprite:" + img->sprite,
                 "renderer: no picture for the sprite \"" + img->sprite + "\"; it is drawn as a plain rectangle");
        }
        icon = it->second;
        // A picture the resources hold has a paint of its own, tinted by the image.
        if (auto picture = resources ? resources->Load<platform::Sprite>(img->sprite) : nullptr) {
          const Color& paint = picture->color;
          col = {col.r * paint.r, col.g * paint.g, col.b * paint.b, col.a * paint.a};
        }
      }
      if (col.a <= 0.002f) continue;
      float radius = img->cornerRadius * canvasScale * std::min(accScale.x, accScale.y);
      int method = int(img->fillMethod);
      float amount = std::isfinite(img->fillAmount) ? img->fillAmount : 1.0f;
      float x0 = rect.x, y0 = rect.y, x1 = rect.x + rect.width, y1 = rect.y + rect.height;
      if (!(o.localRotation == platform::Quat{})) {
        // A flat picture turned about its upright axis (a spinning coin) narrows about its centre.
        float across = std::fabs((o.localRotation * Vec3{1, 0, 0}).x);
        float mid = 0.5f * (x0 + x1), half = 0.5f * (x1 - x0) * across;
        x0 = mid - half;
        x1 = mid + half;
      }
      if (button && icon == Icon::None) {
        // A button stands on a darker lip of its own colour, and its face
        // is a little lighter at the top: it reads as something to press.
        float lip = std::max(3.0f * uiMargin, rect.height * 0.07f);
        UiRect(x0, y0 + lip, x1, y1 + lip, Shade(col, 0.68f), radius, method, amount, 0.0f, Icon::None);
        UiRect(x0, y0, x1, y1, col, radius, method, amount, 0.07f, Icon::None);
      } else {
        UiRect(x0, y0, x1, y1, col, radius, method, amount, 0.0f, icon);
      }
    } else if (auto* t = platform::As<platform::Text>(c)) {
      float em = t->fontSize * canvasScale * accScale.y;
      UiText(t->text, em, {rect.x, rect.y, rect.width, rect.height}, HorizontalOf(t->alignment),
             VerticalOf(t->alignment), true, t->color, t->bold, textShadows);
    }
  }
  for (SceneObject* child : o.children()) WalkUi(*child, canvasScale, accScale, rect, world);
}

void Renderer::Impl::BuildUi(platform::Engine& engine, const std::string& overlay) {
  for (SceneObject* c : canvases) {
    const auto* canvas = c->GetComponent<platform::Canvas>();
    if (!canvas || !canvas->enabled) continue;
    float k = canvas->ScaleFactor({float(width), float(height)});
    uiMargin = 1.0f;
    WalkUi(*c, k, {1, 1}, {0, 0, float(width), float(height)}, false);
  }
  for (const platform::Gui::Label& l : engine.gui().Labels())
    UiText(l.text, float(l.fontSize), {l.x, l.y, l.width, l.height}, HAlign::Left, VAlign::Top, l.width > 0, l.color,
           false, false);
  if (!overlay.empty()) {
    float em = std::max(12.0f, float(height) / 64.0f);
    LayoutText(*font, overlay, em, {0, 0, 0, 0}, HAlign::Left, VAlign::Top, false, layout);
    UiRect(em * 0.3f, em * 0.3f, em * 0.9f + layout.width, em * 0.7f + layout.height, {0, 0, 0, 0.55f}, em * 0.3f, 0, 1,
           0, Icon::None);
    UiText(overlay, em, {em * 0.6f, em * 0.5f, 0, 0}, HAlign::Left, VAlign::Top, false, {1, 1, 1, 1}, false, false);
  }
}

void Renderer::Impl::BatchUi() {
  uiBatches.clear();
  uiQuadBatch.clear();
  const size_t quads = uiVerts.size() / 4;
  for (size_t q = 0; q < quads; ++q) {
    const UiVertex* v = &uiVerts[q * 4];
    const UiKind kind = v->shape[3] == 1.0f                         ? kUiText
                        : v->shape[3] == kInsideMode                ? kUiInside
                        : v->shape[3] == 0.0f && v->fill[0] <= 2.0f ? kUiPlain
                        : v->shape[3] == 2.0f && v->fill[0] <= 2.0f ? kUiIcon
                                                                    : kUiAny;
    float x0 = v->pos[0], y0 = v->pos[1], x1 = x0, y1 = y0;
    for (int k = 1; k < 4; ++k) {
      x0 = std::min(x0, v[k].pos[0]), x1 = std::max(x1, v[k].pos[0]);
      y0 = std::min(y0, v[k].pos[1]), y1 = std::max(y1, v[k].pos[1]);
    }
    // After the last batch it overlaps (a box not finite overlaps all).
    size_t from = 0;
    for (size_t b = uiBatches.size(); b-- > 0;) {
      const UiBatch& o = uiBatches[b];
      if (!(x1 <= o.x0 || x0 >= o.x1 || y1 <= o.y0 || y0 >= o.y1)) {
        from = b;
        break;
      }
    }
    size_t into = uiBatches.size();
    for (size_t b = from; b < uiBatches.size(); ++b)
      if (uiBatches[b].kind == kind) {
        into = b;
        break;
      }
    if (into == uiBatches.size()) uiBatches.push_back({kind, x0, y0, x1, y1, 0, 0});
    UiBatch& to = uiBatches[into];
    to.x0 = std::min(to.x0, x0), to.y0 = std::min(to.y0, y0), to.x1 = std::max(to.x1, x1), to.y1 = std::max(to.y1, y1);
    ++to.quads;
    uiQuadBatch.push_back(uint32_t(into));
  }
  // Each batch's quads together, in their order.
  uint32_t first = 0;
  for (UiBatch& b : uiBatches) {
    b.first = first;
    first += b.quads;
    b.quads = 0;
  }
  uiSorted.resize(uiVerts.size());
  for (size_t q = 0; q < quads; ++q) {
    UiBatch& b = uiBatches[uiQuadBatch[q]];
    std::copy_n(&uiVerts[q * 4], 4, &uiSorted[(b.first + b.quads++) * 4]);
  }
  uiVerts.swap(uiSorted);
}

void Renderer::Impl::ListLabels() {
  for (WorldLabel& l : labels) l.depth = Dot(l.anchor - camPos, camForward);
  platform::Sort(labels.begin(), labels.end(),
                 [](const WorldLabel& a, const WorldLabel& b) { return a.depth > b.depth; });
  const float perEm = font->bakeSize * font->pixelDistScale / 255.0f;
  for (const WorldLabel& l : labels) {
    if (l.depth <= 0.0f) continue;  // behind the camera
    // Laid out flat in world units (y down) from a corner, then stood up
    // facing the camera, so it reads from wherever the camera looks.
    const size_t first = uiVerts.size();
    Vec3 corner = l.anchor;
    uiMargin = l.depth * 2.0f * tanHalfFov / float(height);  // a pixel, in world units, at its distance
    if (l.canvas) {
      WalkUi(*l.canvas, l.unitsPerPixel, {1, 1}, {0, 0, 0, 0}, true);
    } else {
      const platform::Text& t = *l.text;
      TextBox box{0, 0, l.boxW, l.boxH};
      LayoutText(*font, t.text, l.em, box, HorizontalOf(t.alignment), VerticalOf(t.alignment), l.boxW > 0, layout);
      corner = l.anchor - camRight * (l.pivot.x * l.boxW) + camUp * ((1.0f - l.pivot.y) * l.boxH);
      const float edge = font->onEdge - (t.bold ? kBoldEm : kRegularEm) * perEm;
      Color outline{t.color.r * 0.22f, t.color.g * 0.22f, t.color.b * 0.22f, t.color.a * 0.8f};
      GlyphQuads(layout, t.color, edge, edge - 1.4f * kOutlineEm * perEm, outline, {});
    }
    for (size_t i = first; i < uiVerts.size(); ++i) {
      UiVertex& v = uiVerts[i];
      Vec3 p = corner + camRight * v.pos[0] - camUp * v.pos[1];
      v.pos[0] = p.x, v.pos[1] = p.y, v.pos[2] = p.z;
    }
    if (uiVerts.size() > first) ++stats.worldTexts;
  }
  uiMargin = 1.0f;
}

}  // namespace skipline::gfx
