// The lit world: the grounds (with the shadow map only where a shadow can
// fall on them), the solid shapes and bodies by batch, one instanced draw a
// batch, the ropes as round-looking ribbons, the see-through shapes and ropes
// far to near, and the particle puffs. One sun, sky and ground ambient, fog.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "frontends/gles3/renderer_internal.h"
#include "platform/sort.h"

namespace skipline::gfx {

namespace {

// The sun's light (it travels along kSunDir), the sky's, and the ground's.
constexpr Vec3 kSunColor{0.55f, 0.53f, 0.49f};
constexpr Vec3 kSkyAmbient{0.50f, 0.54f, 0.62f};
constexpr Vec3 kGroundAmbient{0.50f, 0.46f, 0.40f};  // light bounced off a sandy ground

}  // namespace

void NormalMatrix(const Mat4& m, float out[9]) {
  Vec3 a = Column(m, 0), b = Column(m, 1), c = Column(m, 2);
  Vec3 x = Cross(b, c), y = Cross(c, a), z = Cross(a, b);
  float s = Dot(a, x) < 0.0f ? -1.0f : 1.0f;
  const Vec3 cols[3] = {x * s, y * s, z * s};
  for (int k = 0; k < 3; ++k) {
    out[k * 3 + 0] = cols[k].x;
    out[k * 3 + 1] = cols[k].y;
    out[k * 3 + 2] = cols[k].z;
  }
}

void Renderer::Impl::SetLitUniforms() {
  for (const LitProgram* p : {&lit, &sunlit, &ground, &groundSunlit}) {
    glUseProgram(p->handle);
    glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, viewProj.m);
    glUniformMatrix4fv(p->lightViewProj, 1, GL_FALSE, lightViewProj.m);
    glUniform1f(p->normalOffset, shadowTexelWorld * 1.5f);
    glUniform3f(p->sunDir, kSunDir.x, kSunDir.y, kSunDir.z);
    glUniform3f(p->sunColor, kSunColor.x, kSunColor.y, kSunColor.z);
    glUniform3f(p->skyAmbient, kSkyAmbient.x, kSkyAmbient.y, kSkyAmbient.z);
    glUniform3f(p->groundAmbient, kGroundAmbient.x, kGroundAmbient.y, kGroundAmbient.z);
    glUniform3f(p->cameraPos, camPos.x, camPos.y, camPos.z);
    const Color h = Horizon();
    glUniform3f(p->fogColor, h.r, h.g, h.b);
    glUniform2f(p->fogRange, fogStart, fogEnd);
    glUniform1i(p->shadowMap, 0);
    glUniform1f(p->shadowOn, shadowsOn ? 1.0f : 0.0f);
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadowTex);
}

void Renderer::Impl::PrepareLit() {
  ListLit();
  UploadInstances(litInstanceVbo, litInstanceRoom);
}

void Renderer::Impl::SetCopy(const Mat4& world, Color color) {
  float normal[9];
  NormalMatrix(world, normal);
  const float* m = world.m;
  for (GLuint c = 0; c < 4; ++c) glVertexAttrib4f(2 + c, m[c * 4], m[c * 4 + 1], m[c * 4 + 2], m[c * 4 + 3]);
  for (GLuint c = 0; c < 3; ++c) glVertexAttrib4f(6 + c, normal[c * 3], normal[c * 3 + 1], normal[c * 3 + 2], 1.0f);
  glVertexAttrib4f(9, color.r, color.g, color.b, color.a);
}

void Renderer::Impl::DrawBatch(int batch, int first, int count) {
  const MeshGpu& g = meshes[batch / kBatchesPerShape][batch % kBatchesPerShape / 2];
  // The winding decides gl_FrontFacing even for two-sided shapes, whose
  // back faces light with the normal turned round.
  glFrontFace(batch % 2 ? GL_CCW : GL_CW);
  if (g.twoSided) glDisable(GL_CULL_FACE);
  else glEnable(GL_CULL_FACE);
  glBindVertexArray(g.vao);
  PointInstances(litInstanceVbo, first);
  DrawInstanced(g.count, GL_UNSIGNED_SHORT, count);
  stats.meshDraws += count;
}

void Renderer::Impl::DrawOpaque() {
  // With no shadow map drawn, no pixel needs it.
  glUseProgram(SolidProgram());
  // The solid ones lead the instances, by batch: one draw a batch.
  size_t i = 0;
  while (i < order.size() && order[i]->color.a >= 0.999f) {
    size_t j = i + 1;
    while (j < order.size() && order[j]->color.a >= 0.999f && order[j]->batch == order[i]->batch) ++j;
    DrawBatch(order[i]->batch, order[i]->instance, int(j - i));
    i = j;
  }
}

bool Renderer::Impl::ShadowFootprint(const Solid& plane) {
  // In the plane's own units, where it is the square y = 0. A shadow falls
  // only on points of the plane that see a caster towards the sun: for each
  // piece of a caster, the box round the points the sun takes its points to
  // on the plane, widened by the margin. Taking a point along the sun's line
  // onto the plane keeps straight lines straight, so the box holds the
  // shadow of everything between the points, and where a piece crosses the
  // plane, the crossing too (a point below the plane is taken back up the
  // sun's line). A caster high above the plane shades only its shadow, not
  // the ground between its foot and its shadow.
  const Mat4 toLocal = plane.world.InverseAffine();
  const Vec3 sun = toLocal.TransformVector(kSunDir);
  const float sx = Length(Column(plane.world, 0)), sz = Length(Column(plane.world, 2));
  if (!(std::fabs(sun.y) > 1e-4f) || !(sx > 1e-6f && sz > 1e-6f)) return false;
  const float mx = casterMargin / sx, mz = casterMargin / sz;
  // The grid's box (all) is round the casters' feet on the plane and the
  // points the sun takes them to, widened by the margin: the ground's light
  // is taken at the grid's vertices, and the grid's lines over the row keep
  // it as fine there as the picture has it.
  FlatBox all;
  const auto take = [&](FlatBox& b, Vec3 p) {
    const Vec3 q = toLocal.TransformPoint(p);
    const float t = -q.y / sun.y;
    b.Take(q.x + sun.x * t, q.z + sun.z * t);
    all.Take(q.x, q.z);
    if (t > 0.0f) all.Take(q.x + sun.x * t, q.z + sun.z * t);
  };
  // Each piece's box.
  pieceBoxes.clear();
  for (const CasterSpan& span : casterSpans) {
    const uint32_t pieces = span.chain && span.count > 1 ? span.count - 1 : 1;
    for (uint32_t k = 0; k < pieces; ++k) {
      FlatBox& b = pieceBoxes.emplace_back();
      if (span.chain) {
        take(b, casterPoints[span.first + k]);
        if (span.count > 1) take(b, casterPoints[span.first + k + 1]);
      } else {
        for (uint32_t i = 0; i < span.count; ++i) take(b, casterPoints[span.first + i]);
      }
      if (!(b.x0 <= b.x1 && b.z0 <= b.z1)) return false;  // a point not finite
      b.x0 -= mx, b.x1 += mx, b.z0 -= mz, b.z1 += mz;
    }
  }
  // Widened once (rounding keeps the order: the same box as widening each point).
  all.x0 -= mx, all.x1 += mx, all.z0 -= mz, all.z1 += mz;
  // Only the plane's square is drawn.
  Footprint& f = footprint;
  f.x0 = std::max(all.x0, -5.0f), f.x1 = std::min(all.x1, 5.0f);
  f.z0 = std::max(all.z0, -5.0f), f.z1 = std::min(all.z1, 5.0f);
  std::memset(f.cells, 0, sizeof f.cells);
  if (!(f.x0 < f.x1 && f.z0 < f.z1)) {  // no shadow on it at all
    f.x0 = f.x1 = f.z0 = f.z1 = 0.0f;
    return true;
  }
  const float cellX = (f.x1 - f.x0) / kFootprintCells, cellZ = (f.z1 - f.z0) / kFootprintCells;
  for (const FlatBox& b : pieceBoxes) {
    if (b.x1 <= f.x0 || b.x0 >= f.x1 || b.z1 <= f.z0 || b.z0 >= f.z1) continue;
    const int i0 = std::clamp(int((b.x0 - f.x0) / cellX), 0, kFootprintCells - 1);
    const int i1 = std::clamp(int((b.x1 - f.x0) / cellX), 0, kFootprintCells - 1);
    const int j0 = std::clamp(int((b.z0 - f.z0) / cellZ), 0, kFootprintCells - 1);
    const int j1 = std::clamp(int((b.z1 - f.z0) / cellZ), 0, kFootprintCells - 1);
    for (int j = j0; j <= j1; ++j)
      for (int i = i0; i <= i1; ++i) f.cells[j][i] = 1;
  }
  return true;
}

bool Renderer::Impl::MayBeShaded(float x, float z) const {
  const Footprint& f = footprint;
  if (!(x > f.x0 && x < f.x1 && z > f.z0 && z < f.z1)) return false;
  const int i = std::min(int((x - f.x0) / ((f.x1 - f.x0) / kFootprintCells)), kFootprintCells - 1);
  const int j = std::min(int((z - f.z0) / ((f.z1 - f.z0) / kFootprintCells)), kFootprintCells - 1);
  return f.cells[j][i] != 0;
}

void Renderer::Impl::DrawGrounds() {
  constexpr int kCells = 10;  // the plane mesh's grid, kept for its precision near the camera
  constexpr float kHalf = 5.0f;
  for (const Solid* plane : grounds) {
    // With no shadow map, no shadow falls anywhere on it.
    bool known = true;
    if (shadowsOn) known = ShadowFootprint(*plane);
    else footprint.x0 = footprint.x1 = footprint.z0 = footprint.z1 = 0.0f;
    // The plane mesh's lines, and the footprint grid's within the square.
    const Footprint& f = footprint;
    const float from[2] = {f.x0, f.z0}, to[2] = {f.x1, f.z1};
    for (int k = 0; k < 2; ++k) {
      std::vector<float>& lines = groundLines[k];
      lines.clear();
      for (int i = 0; i <= kCells; ++i) lines.push_back(-kHalf + 2.0f * kHalf * float(i) / kCells);
      if (known && to[k] > from[k])
        for (int i = 0; i <= kFootprintCells; ++i) {
          const float c = from[k] + (to[k] - from[k]) * float(i) / kFootprintCells;
          if (c > -kHalf && c < kHalf) lines.push_back(c);
        }
      platform::Sort(lines.begin(), lines.end());
      lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    }
    const std::vector<float>& xs = groundLines[0];
    const std::vector<float>& zs = groundLines[1];
    groundVerts.clear();
    for (float z : zs)
      for (float x : xs) groundVerts.push_back({{x, 0, z}, {0, 1, 0}});
    // The cells a shadow may reach first, then the rest; each cell wound as
    // the plane mesh winds its own.
    groundIdx.clear();
    size_t shadowed = 0;
    const int row = int(xs.size());
    for (int pass = 0; pass < 2; ++pass) {
      for (size_t j = 0; j + 1 < zs.size(); ++j)
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
          const bool shaded = !known || MayBeShaded((xs[i] + xs[i + 1]) * 0.5f, (zs[j] + zs[j + 1]) * 0.5f);
          if (shaded != (pass == 0)) continue;
          const auto a = static_cast<uint16_t>(int(j) * row + int(i));
          const auto b = static_cast<uint16_t>(a + 1), c = static_cast<uint16_t>(a + row + 1),
                     d = static_cast<uint16_t>(a + row);
          groundIdx.insert(groundIdx.end(), {a, c, b, a, d, c});  // outwards: towards +y
        }
      if (pass == 0) shadowed = groundIdx.size();
    }
    glBindVertexArray(groundVao);
    glBindBuffer(GL_ARRAY_BUFFER, groundVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(groundVerts.size() * sizeof(LitVertex)), groundVerts.data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(groundIdx.size() * sizeof(uint16_t)), groundIdx.data(),
                 GL_STREAM_DRAW);
    SetCopy(plane->world, plane->color);
    glFrontFace(Determinant3(plane->world) < 0.0f ? GL_CCW : GL_CW);
    glDisable(GL_CULL_FACE);  // a plane shows both its sides
    if (shadowed > 0) {
      glUseProgram(ground.handle);
      DrawIndexed(GLsizei(shadowed), GL_UNSIGNED_SHORT);
    }
    if (groundIdx.size() > shadowed) {
      glUseProgram(groundSunlit.handle);
      DrawIndexed(GLsizei(groundIdx.size() - shadowed), GL_UNSIGNED_SHORT, shadowed * sizeof(uint16_t));
      ++stats.sunlitDraws;
    }
    stats.meshDraws += 1;
  }
}

// A rope as a ribbon three vertices across (edge, middle, edge) turned to the
// eye, with normals that bend round it as round a tube, so it lights like a
// cord of its real width from any side.
bool Renderer::Impl::BuildRibbon(const std::vector<Vec3>& points, float width, Vec3 eye, bool eyeIsDirection) {
  std::vector<Vec3>& c = ropeControl;
  c.clear();
  for (Vec3 q : points) {
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z)) continue;
    if (c.empty() || Length(q - c.back()) > 1e-4f) c.push_back(q);
  }
  if (c.size() < 2) return false;
  // A rope has no corners: the points are joined by a centripetal
  // Catmull-Rom curve (it never overshoots), finer where the rope bends.
  std::vector<Vec3>& p = ropeScratch;
  p.clear();
  const size_t m = c.size();
  for (size_t i = 0; i + 1 < m; ++i) {
    Vec3 p0 = c[i == 0 ? 0 : i - 1], p1 = c[i], p2 = c[i + 1], p3 = c[std::min(i + 2, m - 1)];
    if (i == 0) p0 = p1 * 2.0f - p2;  // mirrored ends keep the end tangents
    if (i + 2 >= m) p3 = p2 * 2.0f - p1;
    Vec3 a = Normalized(p1 - p0), b = Normalized(p2 - p1), d = Normalized(p3 - p2);
    float bend = std::acos(std::clamp(std::min(Dot(a, b), Dot(b, d)), -1.0f, 1.0f));
    int steps = std::clamp(int(std::ceil(bend / (8.0f * platform::kDegToRad))), 1, 8);
    float t0 = 0.0f, t1 = t0 + std::sqrt(std::max(Length(p1 - p0), 1e-4f));
    float t2 = t1 + std::sqrt(std::max(Length(p2 - p1), 1e-4f)), t3 = t2 + std::sqrt(std::max(Length(p3 - p2), 1e-4f));
    p.push_back(p1);
    for (int k = 1; k < steps; ++k) {
      float t = t1 + (t2 - t1) * float(k) / float(steps);
      Vec3 a1 = p0 * ((t1 - t) / (t1 - t0)) + p1 * ((t - t0) / (t1 - t0));
      Vec3 a2 = p1 * ((t2 - t) / (t2 - t1)) + p2 * ((t - t1) / (t2 - t1));
      Vec3 a3 = p2 * ((t3 - t) / (t3 - t2)) + p3 * ((t - t2) / (t3 - t2));
      Vec3 b1 = a1 * ((t2 - t) / (t2 - t0)) + a2 * ((t - t0) / (t2 - t0));
      Vec3 b2 = a2 * ((t3 - t) / (t3 - t1)) + a3 * ((t - t1) / (t3 - t1));
      p.push_back(b1 * ((t2 - t) / (t2 - t1)) + b2 * ((t - t1) / (t2 - t1)));
    }
  }
  p.push_back(c.back());
  const float half = width * 0.5f;
  const uint32_t base = uint32_t(ropeVerts.size());
  Vec3 lastSide{};
  const size_t n = p.size();
  for (size_t i = 0; i < n; ++i) {
    Vec3 t = Normalized(p[std::min(i + 1, n - 1)] - p[i == 0 ? 0 : i - 1]);
    Vec3 toEye = eyeIsDirection ? eye : Normalized(eye - p[i]);
    Vec3 side = Cross(t, toEye);
    float sl = Length(side);
    if (sl >= 1e-5f) side = side / sl;
    else if (Length(lastSide) > 0.0f) side = lastSide;  // looking straight along the rope
    else side = Normalized(Cross(t, std::fabs(t.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0}));
    lastSide = side;
    Vec3 facing = Normalized(Cross(side, t));
    ropeVerts.push_back({p[i] - side * half, -side});
    ropeVerts.push_back({p[i], facing});
    ropeVerts.push_back({p[i] + side * half, side});
  }
  for (uint32_t i = 0; i + 1 < uint32_t(n); ++i) {
    uint32_t l = base + 3 * i, mid = l + 1, r = l + 2, l2 = l + 3, mid2 = l + 4, r2 = l + 5;
    // Wound to face the eye (see meshes.h for the winding rule).
    ropeIdx.insert(ropeIdx.end(), {l, mid, mid2, l, mid2, l2, mid, r, r2, mid, r2, mid2});
  }
  return true;
}

void Renderer::Impl::DrawRopes(const std::vector<const Rope*>& list, bool forShadow) {
  for (const Rope* rope : list) {
    ropeVerts.clear();
    ropeIdx.clear();
    bool ok = forShadow ? BuildRibbon(*rope->points, rope->width, -kSunDir, true)
                        : BuildRibbon(*rope->points, rope->width, camPos, false);
    if (!ok) continue;
    if (forShadow) {
      // Where it lies on the map, in pieces of a few rows of the ribbon
      // (three vertices a row), each sharing its last row with the next.
      constexpr size_t kRows = 8;
      std::vector<Vec3>& corners = ribbonPiece;
      for (size_t row = 0; row + 1 < ropeVerts.size() / 3; row += kRows) {
        corners.clear();
        for (size_t i = row * 3; i < std::min(ropeVerts.size(), (row + kRows + 1) * 3); ++i)
          corners.push_back(ropeVerts[i].pos);
        MarkShadowDrawn(corners.data(), corners.size());
      }
    }
    glBindVertexArray(ropeVao);
    glBindBuffer(GL_ARRAY_BUFFER, ropeVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(ropeVerts.size() * sizeof(LitVertex)), ropeVerts.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ropeIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(ropeIdx.size() * sizeof(uint32_t)), ropeIdx.data(),
                 GL_STREAM_DRAW);
    SetCopy(Mat4{}, rope->color);  // a rope's vertices are in the world already
    if (!forShadow) {
      glFrontFace(GL_CW);
      glDisable(GL_CULL_FACE);
      ++stats.lines;
    } else {
      ++stats.shadowDraws;
    }
    DrawIndexed(GLsizei(ropeIdx.size()), GL_UNSIGNED_INT);
  }
}

void Renderer::Impl::DrawSeeThrough() {
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  if (!see.empty()) glUseProgram(SolidProgram());
  // Far to near; neighbours of one batch share a draw, whose copies are
  // drawn in their order.
  for (size_t i = 0; i < see.size();) {
    const SeeThrough& c = see[i];
    if (!c.solid) {
      oneRope.assign(1, c.rope);
      DrawRopes(oneRope, false);
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (j < see.size() && see[j].solid && see[j].solid->batch == c.solid->batch) ++j;
    DrawBatch(c.solid->batch, c.solid->instance, int(j - i));
    i = j;
  }
}

void Renderer::Impl::DrawPuffs() {
  puffs.clear();
  bursts.Update(systems, puffs);
  if (puffs.empty()) return;
  if (puffs.size() > 16383) puffs.resize(16383);
  // Far to near, so nearer puffs blend over farther ones.
  platform::Sort(puffs.begin(), puffs.end(), [&](const Puff& a, const Puff& b) {
    return Dot(a.position - camPos, camForward) > Dot(b.position - camPos, camForward);
  });
  puffVerts.clear();
  const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (const Puff& p : puffs)
    for (const auto& c : corners) {
      PuffVertex v{{p.position.x, p.position.y, p.position.z}, {c[0], c[1]}, p.size, {}};
      SetColor(v.color, p.color);
      puffVerts.push_back(v);
    }
  glUseProgram(puff);
  glUniformMatrix4fv(puffU.viewProj, 1, GL_FALSE, viewProj.m);
  glUniform3f(puffU.camRight, camRight.x, camRight.y, camRight.z);
  glUniform3f(puffU.camUp, camUp.x, camUp.y, camUp.z);
  glBindVertexArray(puffVao);
  glBindBuffer(GL_ARRAY_BUFFER, puffVbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(puffVerts.size() * sizeof(PuffVertex)), puffVerts.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, puffIbo);
  EnsureQuadIndices(puffIboQuads, puffs.size(), false);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  DrawIndexed(GLsizei(puffs.size() * 6), GL_UNSIGNED_SHORT);
  stats.puffs = int(puffs.size());
}

}  // namespace skipline::gfx
