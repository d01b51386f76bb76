// The sky: the main camera's background, paler towards the horizon, drawn
// on the far plane after the grounds, over the rows of the screen that no
// opaque ground covers from edge to edge.
#include <algorithm>
#include <cmath>

#include "frontends/gles3/renderer_internal.h"

namespace skipline::gfx {

namespace {

// The sky's grid over the screen: its colour is worked out at the cells'
// corners, a pixel's taken in between (within a tenth of a level of 255 at
// the phone sizes).
constexpr int kSkyColumns = 4;
constexpr int kSkyCells = 64;  // rows

struct ClipPoint {
  float x, y, z, w;
};

ClipPoint ToClip(const Mat4& m, Vec3 p) {
  return {m.m[0] * p.x + m.m[4] * p.y + m.m[8] * p.z + m.m[12], m.m[1] * p.x + m.m[5] * p.y + m.m[9] * p.z + m.m[13],
          m.m[2] * p.x + m.m[6] * p.y + m.m[10] * p.z + m.m[14], m.m[3] * p.x + m.m[7] * p.y + m.m[11] * p.z + m.m[15]};
}

// Sutherland–Hodgman: the part of a convex polygon where d(point) >= 0.
template <class Side>
int ClipPolygon(const ClipPoint* in, int n, ClipPoint* out, Side d) {
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const ClipPoint& a = in[i];
    const ClipPoint& b = in[(i + 1) % n];
    const float da = d(a), db = d(b);
    if (da >= 0.0f) out[m++] = a;
    if ((da >= 0.0f) != (db >= 0.0f)) {
      const float t = da / (da - db);
      out[m++] = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    }
  }
  return m;
}

}  // namespace

void Renderer::Impl::SkyRows(int& bottom, int& top) const {
  bottom = 0;
  top = height;
  // In normalised device y (-1 the bottom, 1 the top): the sky's rows lie
  // above `above` or below `below`, whichever leaves fewer.
  float above = -1.0f, below = 1.0f;
  for (const Solid& s : solids) {
    if (s.shape != MeshShape::Plane || s.color.a < 0.999f) continue;
    // The plane's square (x and z in -5 … 5), clipped to the near and far
    // planes, on the screen: a convex polygon.
    ClipPoint corners[4], nearCut[5], farCut[6];
    const float c[4][2] = {{-5, -5}, {5, -5}, {5, 5}, {-5, 5}};
    const Mat4 toClip = viewProj * s.world;
    for (int k = 0; k < 4; ++k) corners[k] = ToClip(toClip, {c[k][0], 0, c[k][1]});
    const int n1 = ClipPolygon(corners, 4, nearCut, [](const ClipPoint& p) { return p.z + p.w; });
    const int n2 = ClipPolygon(nearCut, n1, farCut, [](const ClipPoint& p) { return p.w - p.z; });
    if (n2 < 3) continue;
    float x[6], y[6];
    int projected = 0;
    for (; projected < n2 && farCut[projected].w > 1e-6f; ++projected) {
      const ClipPoint& p = farCut[projected];
      x[projected] = p.x / p.w;
      y[projected] = p.y / p.w;
      if (!(std::isfinite(x[projected]) && std::isfinite(y[projected]))) break;
    }
    if (projected < n2) continue;  // a point not finite, or on the eye's plane
    // Where the polygon meets the screen's left and right edges: a row is
    // covered from edge to edge where both its ends are inside it (it is convex).
    float lo = -1e30f, hi = 1e30f;
    for (const float edge : {-1.0f, 1.0f}) {
      float from = 1e30f, to = -1e30f;
      const auto take = [&](float at) { from = std::min(from, at), to = std::max(to, at); };
      for (int k = 0; k < n2; ++k) {
        const int j = (k + 1) % n2;
        if ((x[k] - edge) * (x[j] - edge) > 0.0f) continue;  // both on one side
        if (x[j] == x[k]) {                                  // along the edge
          take(y[k]);
          take(y[j]);
        } else {
          take(y[k] + (y[j] - y[k]) * std::clamp((edge - x[k]) / (x[j] - x[k]), 0.0f, 1.0f));
        }
      }
      lo = std::max(lo, from);
      hi = std::min(hi, to);
    }
    if (!(lo < hi)) continue;
    if (lo <= -1.0f) above = std::max(above, hi);
    if (hi >= 1.0f) below = std::min(below, lo);
  }
  // Two pixels to spare round the edge the ground's triangles rasterise.
  const auto row = [&](float ndc) { return (std::clamp(ndc, -1.0f, 1.0f) + 1.0f) * 0.5f * float(height); };
  const int fromAbove = std::clamp(int(std::floor(row(above))) - 2, 0, height);
  const int toBelow = std::clamp(int(std::ceil(row(below))) + 2, 0, height);
  if (height - fromAbove <= toBelow) bottom = fromAbove;
  else top = toBelow;
}

void Renderer::Impl::DrawSky(float tanX, float tanY) {
  int bottom = 0, top = height;
  if (trimSky) SkyRows(bottom, top);
  stats.skyRows = top - bottom;
  if (top <= bottom) return;
  const bool scissor = bottom > 0 || top < height;
  if (scissor) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, bottom, width, top - bottom);
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(sky);
  // The camera's axes scaled to the view's half extents at unit distance.
  glUniform3f(skyU.right, camRight.x * tanX, camRight.y * tanX, camRight.z * tanX);
  glUniform3f(skyU.up, camUp.x * tanY, camUp.y * tanY, camUp.z * tanY);
  glUniform3f(skyU.forward, camForward.x, camForward.y, camForward.z);
  const Color h = Horizon();
  glUniform3f(skyU.zenith, background.r, background.g, background.b);
  glUniform3f(skyU.horizon, h.r, h.g, h.b);
  glUniform2i(skyU.cells, kSkyColumns, kSkyCells);
  // The grid's rows the sky's rows lie in.
  const int first = bottom * kSkyCells / height, last = (top * kSkyCells + height - 1) / height;
  glBindVertexArray(emptyVao);
  DrawTriangles((last - first) * kSkyColumns * 6, first * kSkyColumns * 6);
  if (scissor) glDisable(GL_SCISSOR_TEST);
}

}  // namespace skipline::gfx
