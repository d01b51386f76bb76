// The UI icons as distance functions, painted once into a coverage mask.
#include "frontends/gles3/icons.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <string>

namespace skipline::gfx {

namespace {

// Turns sprite paths into icons and paints those icons from signed distances, with no image files.
// PaintIcons() visits each pixel of each cell, asks Distance() how far it lies from the icon's
// outline, and turns that into coverage. The shapes are built from a few primitives joined by
// Union() and Cut(). IconForSprite() picks an icon by the words in a path, and IconCell() finds
// its place in the atlas, so it has to follow the same row by row order as the painter.
constexpr float kPi = 3.14159265358979f;

struct P {
  float x, y;
};
P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
float Dot(P a, P b) { return a.x * b.x + a.y * b.y; }
float Len(P a) { return std::sqrt(Dot(a, a)); }

// Distances in icon units: the cell spans −1 … 1 each way, y up; negative inside.
float Circle(P p, float r) { return Len(p) - r; }
// hx and hy are half sizes with the corner radius r already inside them, so rounding does not grow
// the box. The square root measures outside distance to the inner, unrounded box and the min term
// gives the negative depth within it. At the centre of Box(p, 0.1, 0.34, 0.08) qx is −0.02, so the
// result is −0.02 − 0.08 = −0.1, the nearest side.
float Box(P p, float hx, float hy, float r) {
  float qx = std::fabs(p.x) - hx + r, qy = std::fabs(p.y) - hy + r;
  float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}
// A line with round ends of radius r. The clamp keeps the nearest point between a and b, which
// must differ or the division is by zero.
float Segment(P p, P a, P b, float r) {
  P pa = p - a, ba = b - a;
  float h = std::clamp(Dot(pa, ba) / Dot(ba, ba), 0.0f, 1.0f);
  return Len({pa.x - ba.x * h, pa.y - ba.y * h}) - r;
}
// A closed polygon (any winding, simple) of n corners.
float Polygon(P p, const P* v, size_t n) {
  // Stays squared through the loop, so a single square root at the end is enough.
  float d = Dot(p - v[0], p - v[0]);
  float s = 1.0f;
  for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
    P e = v[j] - v[i], w = p - v[i];
    float h = std::clamp(Dot(w, e) / Dot(e, e), 0.0f, 1.0f);
    P b{w.x - e.x * h, w.y - e.y * h};
    d = std::min(d, Dot(b, b));
    bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
    // Flips the sign for each edge that crosses the horizontal line through p on one side of it,
    // so an odd number of crossings ends negative, meaning inside. The half-open test in y (>= at
    // one end, < at the other) counts a corner shared by two edges once.
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}
float Polygon(P p, std::initializer_list<P> v) { return Polygon(p, v.begin(), v.size()); }
float Union(float a, float b) { return std::min(a, b); }
// Keeps what is in a but outside b: negating b swaps its inside and outside, and the max
// intersects the two.
float Cut(float a, float b) { return std::max(a, -b); }

// The star's corners are worked out once, not at every pixel (the page paints
// the icons as it starts).
float Star(P p) {
  static const std::array<P, 10> corners = [] {
    const float r = 0.92f, inner = 0.45f;
    std::array<P, 10> v{};
    for (int k = 0; k < 10; ++k) {
      float a = kPi * 0.5f + float(k) * kPi / 5.0f;
      // Even corners are the tips at 0.92, odd ones the notches at 0.92 × 0.45 = 0.414. The angle
      // starts at 90°, so corner 0 is (0, 0.92), straight up.
      float rr = (k % 2 == 0) ? r : r * inner;
      v[size_t(k)] = {rr * std::cos(a), rr * std::sin(a)};
    }
    return v;
  }();
  return Polygon(p, corners.data(), corners.size());
}

// A hand pointing up: the index finger out of a fist, the thumb along it, a cuff.
float HandUp(P p) {
  float finger = Segment(p, {-0.14f, -0.1f}, {-0.14f, 0.76f}, 0.16f);
  float fist = Box({p.x - 0.1f, p.y + 0.4f}, 0.44f, 0.36f, 0.2f);
  for (float x : {0.1f, 0.38f}) fist = Union(fist, Circle({p.x - x, p.y + 0.06f}, 0.15f));
  float thumb = Segment(p, {-0.34f, -0.44f}, {-0.52f, -0.1f}, 0.13f);
  float cuff = Box({p.x - 0.1f, p.y + 0.9f}, 0.38f, 0.1f, 0.04f);
  return Union(Union(finger, fist), Union(thumb, cuff));
}

float Distance(Icon icon, P p) {
  switch (icon) {
    case Icon::HandUp: return HandUp(p);
    case Icon::HandDown: return HandUp({p.x, -p.y});
    // Swaps and negates the axes, which keeps distances unchanged. The point (−0.76, 0.14) is
    // looked up at (−0.14, 0.76), the top end of the finger's segment, so the finger points left.
    case Icon::HandLeft: return HandUp({-p.y, -p.x});
    case Icon::Retry: {
      // A ring open at the upper right, with an arrowhead at the open end.
      float ring = std::fabs(Circle(p, 0.58f)) - 0.13f;
      float ang = std::atan2(p.y, p.x);  // −π … π, 0 to the right
      // Opens the gap between 0.25 and 1.25 radians by forcing the distance positive there. It
      // grows away from both ends: at 0.75 it is at least 0.05 + 0.5 × 0.6 = 0.35.
      if (ang > 0.25f && ang < 1.25f) ring = std::max(ring, 0.05f + std::min(ang - 0.25f, 1.25f - ang) * 0.6f);
      P tip{0.58f * std::cos(1.25f), 0.58f * std::sin(1.25f)};
      // The head points clockwise along the ring, towards the gap's far side.
      P dir{std::sin(1.25f), -std::cos(1.25f)};
      P side{-dir.y, dir.x};
      P a{tip.x + side.x * 0.33f, tip.y + side.y * 0.33f}, b{tip.x - side.x * 0.33f, tip.y - side.y * 0.33f};
      P c{tip.x + dir.x * 0.38f, tip.y + dir.y * 0.38f};
      // Pulls the head's base back along the ring so that the two overlap and no seam shows
      // between them.
      a = {a.x - dir.x * 0.05f, a.y - dir.y * 0.05f};
      b = {b.x - dir.x * 0.05f, b.y - dir.y * 0.05f};
      return Union(ring, Polygon(p, {a, c, b}));
    }
    case Icon::Coin: {
      float disc = Circle(p, 0.86f);
      // The absolute value turns the circle into a band, here from radius 0.59 to 0.69.
      float groove = std::fabs(Circle(p, 0.64f)) - 0.05f;
      float mark = Box(p, 0.1f, 0.34f, 0.08f);
      return Cut(Cut(disc, groove), mark);
    }
    // Adding to p.y moves the shape down, and subtracting from the distance grows it by that much
    // with rounded corners.
    case Icon::Star: return Star({p.x, p.y + 0.06f}) - 0.03f;
    case Icon::Lock: {
      float body = Box({p.x, p.y + 0.28f}, 0.62f, 0.45f, 0.12f);
      // Clamping y at 0.2 makes every point below measure as if at that height, so the arch runs
      // on as two straight legs.
      float shackle = std::fabs(Len({p.x, std::max(p.y - 0.2f, 0.0f)}) - 0.36f) - 0.11f;
      // Ends the legs at y = 0.05, below the body's top at −0.28 + 0.45 = 0.17, so they join it
      // without a gap.
      shackle = std::max(shackle, -(p.y - 0.05f));
      float hole = Union(Circle({p.x, p.y + 0.2f}, 0.12f), Box({p.x, p.y + 0.4f}, 0.05f, 0.16f, 0.04f));
      return Cut(Union(body, shackle), hole);
    }
    case Icon::Play: return Polygon(p, {{-0.45f, -0.72f}, {0.75f, 0.0f}, {-0.45f, 0.72f}}) - 0.06f;
    case Icon::Pause:
      return Union(Box({p.x + 0.32f, p.y}, 0.16f, 0.7f, 0.08f), Box({p.x - 0.32f, p.y}, 0.16f, 0.7f, 0.08f));
    case Icon::Plus: return Union(Box(p, 0.75f, 0.17f, 0.08f), Box(p, 0.17f, 0.75f, 0.08f));
    case Icon::Check:
      return Union(Segment(p, {-0.62f, 0.02f}, {-0.18f, -0.45f}, 0.15f),
                   Segment(p, {-0.18f, -0.45f}, {0.66f, 0.5f}, 0.15f));
    case Icon::Close:
      return Union(Segment(p, {-0.58f, -0.58f}, {0.58f, 0.58f}, 0.15f),
                   Segment(p, {-0.58f, 0.58f}, {0.58f, -0.58f}, 0.15f));
    case Icon::ArrowUp:
      return Union(Polygon(p, {{-0.72f, 0.05f}, {0.0f, 0.82f}, {0.72f, 0.05f}}) - 0.04f,
                   Box({p.x, p.y + 0.3f}, 0.22f, 0.5f, 0.06f));
    case Icon::Heart: {
      // Two circles and a point, joined.
      float l = Circle({p.x + 0.36f, p.y - 0.3f}, 0.42f), r = Circle({p.x - 0.36f, p.y - 0.3f}, 0.42f);
      float v = Polygon(p, {{-0.76f, 0.2f}, {0.0f, -0.82f}, {0.76f, 0.2f}, {0.0f, 0.3f}});
      return Union(Union(l, r), v);
    }
    case Icon::Bolt:
      return Polygon(
                 p,
                 {{0.18f, 0.9f}, {-0.55f, -0.08f}, {-0.05f, -0.08f}, {-0.22f, -0.9f}, {0.55f, 0.16f}, {0.05f, 0.16f}}) -
             0.02f;
    case Icon::Gear: {
      float ang = std::atan2(p.y, p.x);
      // The outline's radius varies with the angle, eight teeth to a turn. The gain of 2.2 before
      // the clamp flattens tips and valleys, at 0.85 and 0.51.
      float teeth = 0.68f + 0.17f * std::clamp(std::cos(ang * 8.0f) * 2.2f, -1.0f, 1.0f);
      float body = (Len(p) - teeth) * 0.8f;
      return Cut(body, Circle(p, 0.28f));
    }
    case Icon::Sound: {
      float speaker = Polygon(
          p, {{-0.8f, -0.28f}, {-0.8f, 0.28f}, {-0.45f, 0.28f}, {-0.05f, 0.65f}, {-0.05f, -0.65f}, {-0.45f, -0.28f}});
      float waves = 1e9f;
      for (float r : {0.32f, 0.62f}) {
        float arc = std::fabs(Circle({p.x + 0.05f, p.y}, r)) - 0.08f;
        float ang = std::atan2(p.y, p.x + 0.05f);
        // The angle beyond 0.8 radians times r is a length along the arc, comparable with the
        // other distances.
        arc = std::max(arc, (std::fabs(ang) - 0.8f) * r);
        waves = std::min(waves, std::max(arc, -(p.x + 0.02f)));
      }
      return Union(speaker, waves);
    }
    case Icon::Person: {
      float head = Circle({p.x, p.y - 0.36f}, 0.34f);
      // Shoulders: the top of a wide rounded box, cut flat at the bottom.
      float body = std::max(Box({p.x, p.y + 0.5f}, 0.68f, 0.42f, 0.36f), -(p.y + 0.86f));
      // Cuts a circle 0.1 wider than the head from the shoulders, leaving an even gap below it.
      return Union(head, Cut(body, Circle({p.x, p.y - 0.36f}, 0.44f)));
    }
    case Icon::Ghost: {
      // A round head over a body whose hem has three scallops, two eyes cut out.
      float head = Circle({p.x, p.y - 0.12f}, 0.64f);
      float body = Box({p.x, p.y + 0.28f}, 0.64f, 0.42f, 0.0f);
      // Keeps the body only below the head's centre, so its square top corners do not stick out
      // beside the round head.
      float shape = Union(head, std::max(body, p.y - 0.12f));
      for (float x : {-0.43f, 0.0f, 0.43f}) shape = Cut(shape, Circle({p.x - x, p.y + 0.76f}, 0.19f));
      for (float x : {-0.24f, 0.24f}) shape = Cut(shape, Circle({p.x - x, p.y - 0.16f}, 0.13f));
      return shape;
    }
    case Icon::ToggleOn:  // a filled switch with its knob to the right
      // A corner radius equal to the half height makes both ends of the switch half circles.
      return Cut(Box(p, 0.92f, 0.5f, 0.5f), Circle({p.x - 0.42f, p.y}, 0.34f));
    case Icon::ToggleOff:  // an empty switch with its knob to the left
      return Union(std::fabs(Box(p, 0.92f, 0.5f, 0.5f)) - 0.07f, Circle({p.x + 0.42f, p.y}, 0.3f));
    case Icon::Phone: {  // a phone shaking: its outline and two lines each side
      float body = std::fabs(Box(p, 0.36f, 0.72f, 0.14f)) - 0.07f;
      body = Union(body, Box({p.x, p.y + 0.5f}, 0.1f, 0.04f, 0.04f));
      for (float side : {-1.0f, 1.0f})
        body = Union(body, Union(Segment(p, {0.6f * side, -0.32f}, {0.6f * side, 0.32f}, 0.06f),
                                 Segment(p, {0.82f * side, -0.18f}, {0.82f * side, 0.18f}, 0.06f)));
      return body;
    }
    // Positive means outside, so an icon without a shape paints as empty.
    default: return 1.0f;
  }
}

// Splits before the hump letter is added, so "CoinIcon" gives "coin" and "icon". A run of capitals
// has no hump: "UIRetry" stays "uiretry". Digits count as part of a word.
std::vector<std::string> Words(std::string_view s) {
  std::vector<std::string> words;
  std::string cur;
  for (size_t i = 0; i < s.size(); ++i) {
    // The character functions are undefined for negative values, which a plain char can hold for
    // bytes above 127.
    unsigned char c = static_cast<unsigned char>(s[i]);
    bool alnum = std::isalnum(c) != 0;
    bool hump = std::isupper(c) && i > 0 && std::islower(static_cast<unsigned char>(s[i - 1]));
    if (!alnum || hump) {
      if (!cur.empty()) words.push_back(cur);
      cur.clear();
    }
    if (alnum) cur.push_back(static_cast<char>(std::tolower(c)));
  }
  if (!cur.empty()) words.push_back(cur);
  return words;
}

}  // namespace

Icon IconForSprite(std::string_view spritePath) {
  struct Name {
    const char* word;
    Icon icon;
  };
  // Words() yields lower case only, so an entry with a capital would never match.
  static const Name kNames[] = {
      {"retry", Icon::Retry},      {"restart", Icon::Retry},     {"reload", Icon::Retry},      {"replay", Icon::Retry},
      {"coin", Icon::Coin},        {"coins", Icon::Coin},        {"money", Icon::Coin},        {"cash", Icon::Coin},
      {"gold", Icon::Coin},        {"star", Icon::Star},         {"stars", Icon::Star},        {"lock", Icon::Lock},
      {"locked", Icon::Lock},      {"play", Icon::Play},         {"pause", Icon::Pause},       {"plus", Icon::Plus},
      {"add", Icon::Plus},         {"check", Icon::Check},       {"tick", Icon::Check},        {"close", Icon::Close},
      {"cross", Icon::Close},      {"exit", Icon::Close},        {"arrow", Icon::ArrowUp},     {"up", Icon::ArrowUp},
      {"upgrade", Icon::ArrowUp},  {"heart", Icon::Heart},       {"life", Icon::Heart},        {"bolt", Icon::Bolt},
      {"speed", Icon::Bolt},       {"energy", Icon::Bolt},       {"lightning", Icon::Bolt},    {"gear", Icon::Gear},
      {"settings", Icon::Gear},    {"options", Icon::Gear},      {"cog", Icon::Gear},          {"sound", Icon::Sound},
      {"audio", Icon::Sound},      {"music", Icon::Sound},       {"speaker", Icon::Sound},     {"volume", Icon::Sound},
      {"income", Icon::Coin},      {"jumper", Icon::Person},     {"player", Icon::Person},     {"person", Icon::Person},
      {"character", Icon::Person}, {"ghost", Icon::Ghost},       {"spirit", Icon::Ghost},      {"on", Icon::ToggleOn},
      {"off", Icon::ToggleOff},    {"vibration", Icon::Phone},   {"vibrate", Icon::Phone},     {"phone", Icon::Phone},
      {"handup", Icon::HandUp},    {"handdown", Icon::HandDown}, {"handleft", Icon::HandLeft},
  };
  // The path's word order decides, not the table's: "Star/Coin" gives the star.
  for (const std::string& w : Words(spritePath))
    for (const Name& n : kNames)
      if (w == n.word) return n.icon;
  return Icon::None;
}

IconAtlas PaintIcons(int cell) {
  IconAtlas atlas;
  const int count = static_cast<int>(Icon::Count) - 1;
  const int columns = 4;
  // Rounds up: 22 icons in 4 columns need (22 + 3) / 4 = 6 rows. The two cells left over keep the
  // zero fill.
  const int rows = (count + columns - 1) / columns;
  atlas.cell = std::max(cell, 16);
  atlas.width = columns * atlas.cell;
  atlas.height = rows * atlas.cell;
  atlas.pixels.assign(size_t(atlas.width) * size_t(atlas.height), 0);
  // Icons fill 90 % of their cell, so the filtered edge never bleeds into a neighbour.
  const float half = float(atlas.cell) * 0.5f, unit = half * 0.9f;
  for (int k = 0; k < count; ++k) {
    Icon icon = static_cast<Icon>(k + 1);
    int cx = (k % columns) * atlas.cell, cy = (k / columns) * atlas.cell;
    for (int y = 0; y < atlas.cell; ++y)
      for (int x = 0; x < atlas.cell; ++x) {
        // Samples at the pixel's centre and flips y, since rows run down while icon units run up.
        // At a cell of 128, unit is 57.6, so the first column lies at (0.5 − 64) / 57.6 ≈ −1.10,
        // outside the −1 … 1 span.
        P p{(float(x) + 0.5f - half) / unit, (half - float(y) - 0.5f) / unit};
        float d = Distance(icon, p) * unit;  // pixels
        // A ramp one pixel wide: half covered on the outline, full from half a pixel inside, none
        // from half a pixel outside.
        float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
        // Sixteen steps of coverage (0, 17 … 255): as smooth an edge once filtered
        // and drawn, and the packed icons a third smaller than with 256.
        atlas.pixels[size_t(cy + y) * size_t(atlas.width) + size_t(cx + x)] =
            static_cast<uint8_t>(static_cast<int>(cover * 15.0f + 0.5f) * 17);
      }
  }
  return atlas;
}

void IconCell(const IconAtlas& atlas, Icon icon, float& u0, float& v0, float& u1, float& v1) {
  // Icon::None falls on cell 0, which is Retry's, so callers should sort it out beforehand.
  int k = std::max(0, static_cast<int>(icon) - 1);
  // Taken from the atlas's own size, so it follows whatever cell size was painted. An empty atlas
  // gives 1, which avoids dividing by zero.
  const int columns = atlas.cell > 0 ? atlas.width / atlas.cell : 1;
  float cw = float(atlas.cell) / float(std::max(atlas.width, 1)),
        ch = float(atlas.cell) / float(std::max(atlas.height, 1));
  u0 = float(k % columns) * cw;
  // Sound is icon 14, so k = 13: column 1, row 3. In a 4 × 6 atlas that is u0 = 0.25 and v0 = 0.5.
  v0 = float(k / columns) * ch;
  u1 = u0 + cw;
  v1 = v0 + ch;
}

}  // namespace skipline::gfx
