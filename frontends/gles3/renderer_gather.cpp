// The world's draw lists, built from the live scene before anything is
// drawn: solids, bodies, ropes, particle systems and labels as the scene
// walk finds them, the camera, what casts a shadow, and the order the
// shadow and lit passes draw them in. No GL call is made here.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "frontends/gles3/renderer_internal.h"
#include "platform/animation.h"
#include "platform/sort.h"

namespace skipline::gfx {

namespace {

// Left-handed view space (z forward) to GL clip space.
Mat4 Perspective(float fovYDegrees, float aspect, float n, float f) {
  float t = 1.0f / std::tan(fovYDegrees * 0.5f * platform::kDegToRad);
  Mat4 m;
  m.m[0] = t / aspect;
  m.m[5] = t;
  m.m[10] = (f + n) / (f - n);
  m.m[11] = 1.0f;
  m.m[14] = -2.0f * f * n / (f - n);
  m.m[15] = 0.0f;
  return m;
}

// Rows r, u, f of a rotation into a light's space, then an orthographic box.
Mat4 LightMatrix(Vec3 r, Vec3 u, Vec3 f, Vec3 lo, Vec3 hi) {
  Mat4 m;
  const Vec3 rows[3] = {r, u, f};
  for (int i = 0; i < 3; ++i) {
    float scale = 2.0f / (hi[i] - lo[i]);
    m.m[0 * 4 + i] = rows[i].x * scale;
    m.m[1 * 4 + i] = rows[i].y * scale;
    m.m[2 * 4 + i] = rows[i].z * scale;
    m.m[3 * 4 + i] = -(lo[i] + hi[i]) / (hi[i] - lo[i]);
  }
  m.m[3] = m.m[7] = m.m[11] = 0.0f;
  m.m[15] = 1.0f;
  return m;
}

float Opacity(const platform::Material& m) {
  float a = m.color.a * (m.HasFloat("_Opacity") ? m.GetFloat("_Opacity") : 1.0f);
  return std::isfinite(a) ? std::clamp(a, 0.0f, 1.0f) : 1.0f;
}

bool Finite(const Mat4& m) {
  for (float v : m.m)
    if (!std::isfinite(v)) return false;
  return true;
}

// The level of detail for a round shape that shows `pixels` of radius.
int DetailFor(float pixels) { return pixels < 12.0f ? 0 : pixels < 70.0f ? 1 : kMeshDetails - 1; }

}  // namespace

void Renderer::Impl::GatherScene(platform::Engine& engine, const RenderOptions& options) {
  solids.clear();
  ropes.clear();
  systems.clear();
  labels.clear();
  canvases.clear();
  uiVerts.clear();
  occluders.clear();
  uiCovers.clear();
  resources = &engine.resources();
  for (SceneObject* root : engine.Roots()) Walk(*root, Mat4{});
  // The screen's interface first: its opaque parts spare the world.
  textShadows = options.textShadows;
  collectOccluders = options.occludeUnderInterface;
  collectCovers = options.trimUnderInterface;
  BuildUi(engine, options.overlayText);
  collectOccluders = collectCovers = false;
  if (options.trimUnderInterface) TrimUnderCovers();
  if (options.splitInsides) SplitInsides();
  screenUi.swap(uiVerts);
  uiVerts.clear();
}

void Renderer::Impl::AddSolid(MeshShape shape, const Mat4& world, Color color, bool casts) {
  if (color.a <= 0.002f || !Finite(world) || int(shape) >= kMeshShapeCount) return;
  const MeshGpu& g = meshes[int(shape)][0];
  Vec3 size = g.boundsMax - g.boundsMin;
  float radius = 0.5f * Length(Vec3{Length(Column(world, 0)) * size.x, Length(Column(world, 1)) * size.y,
                                    Length(Column(world, 2)) * size.z});
  solids.push_back({shape, world, color, casts && color.a >= 0.999f, radius});
}

void Renderer::Impl::AddBody(const platform::SkinnedMeshRenderer& body, const platform::Animator* animator,
                             const Mat4& world, const SceneObject& o) {
  Color c = body.material.color;
  c.a = Opacity(body.material);
  // Hands take the colour of the character's head when it has one.
  Color skin = Shade(c, 1.15f);
  if (const SceneObject* head = o.FindDescendant("Head"))
    if (const auto* r = head->GetComponent<platform::MeshRenderer>()) skin = r->material.color;
  skin.a = c.a;
  parts.clear();
  BodyParts(body, animator, world.InverseAffine(), parts);
  for (const BodyPart& p : parts) AddSolid(p.shape, world * p.local, p.skin ? skin : c, true);
}

void Renderer::Impl::AddLabel(const platform::Text& t, const Mat4& world, const SceneObject& o) {
  if (t.text.empty() || t.color.a <= 0.002f) return;
  float scaleY = Length(Column(world, 1)), scaleX = Length(Column(world, 0));
  WorldLabel l{&t, world.Translation(), t.fontSize * scaleY, 0, 0, {0.5f, 0.5f}, 0};
  if (const auto* rt = o.GetComponent<platform::RectTransform>()) {
    l.boxW = rt->sizeDelta.x * scaleX;
    l.boxH = rt->sizeDelta.y * scaleY;
    l.pivot = rt->pivot;
  }
  if (!(l.em > 1e-5f) || !std::isfinite(l.em)) return;
  labels.push_back(l);
}

void Renderer::Impl::Walk(SceneObject& o, const Mat4& parent) {
  if (!o.ActiveSelf()) return;
  Mat4 m = parent * Mat4::Trs(o.localPosition, o.localRotation, o.localScale);
  const platform::Animator* animator = o.GetComponent<platform::Animator>();
  if (animator && animator->enabled) m = m * AnimatorPose(*animator);
  else animator = nullptr;
  if (const auto* canvas = o.GetComponent<platform::Canvas>()) {
    if (!canvas->enabled) return;
    if (!canvas->worldSpace) {
      canvases.push_back(&o);  // drawn with the UI, after the world
      return;
    }
    // A canvas in the world: drawn with the labels, facing the camera.
    float k = canvas->worldUnitsPerPixel * Length(Column(m, 1));
    if (std::isfinite(k) && k > 0.0f) labels.push_back({nullptr, m.Translation(), 0, 0, 0, {0, 0}, 0, &o, k});
    return;
  }
  for (const auto& owned : o.components()) {
    platform::Component* c = owned.get();
    if (!c->enabled) continue;
    if (auto* mr = platform::As<platform::MeshRenderer>(c)) {
      Color col = mr->material.color;
      col.a = Opacity(mr->material);
      bool flat = mr->mesh == MeshShape::Plane || mr->mesh == MeshShape::Quad;
      AddSolid(mr->mesh, m, col, !flat);
    } else if (auto* sk = platform::As<platform::SkinnedMeshRenderer>(c)) {
      AddBody(*sk, animator, m, o);
    } else if (auto* lr = platform::As<platform::LineRenderer>(c)) {
      Color col = lr->material.color;
      col.a = Opacity(lr->material);
      if (col.a > 0.002f && lr->points.size() >= 2 && lr->width > 0.0f) ropes.push_back({&lr->points, lr->width, col});
    } else if (auto* ps = platform::As<platform::ParticleSystem>(c)) {
      systems.push_back(ps);
    } else if (auto* t = platform::As<platform::Text>(c)) {
      AddLabel(*t, m, o);
    }
  }
  for (SceneObject* child : o.children()) Walk(*child, m);
}

void Renderer::Impl::SetupCamera(const platform::Camera& cam) {
  const SceneObject& o = cam.object();
  camPos = o.Position();
  Quat r = o.Rotation();
  camRight = r * Vec3{1, 0, 0};
  camUp = r * Vec3{0, 1, 0};
  camForward = r * Vec3{0, 0, 1};
  float n = cam.nearPlane > 1e-4f ? cam.nearPlane : 0.01f;
  float f = cam.farPlane > n * 1.001f ? cam.farPlane : n * 1000.0f;
  float fov = std::isfinite(cam.fieldOfView) ? std::clamp(cam.fieldOfView, 1.0f, 179.0f) : 60.0f;
  farPlane = f;
  fieldOfView = fov;
  tanHalfFov = std::tan(fov * 0.5f * platform::kDegToRad);
  Mat4 view = Mat4::Trs(camPos, r, {1, 1, 1}).InverseAffine();
  viewProj = Perspective(fov, float(width) / float(height), n, f) * view;
  background = cam.background;
}

Renderer::Impl::ShadowWork Renderer::Impl::ListCasters() {
  // Bounds of everything that casts, in the sun's space.
  const Vec3 f = kSunDir;
  const Vec3 r = Normalized(Cross(Vec3{0, 1, 0}, f));
  const Vec3 u = Cross(f, r);
  Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
  int points = 0;
  casterPoints.clear();
  casterSpans.clear();
  float widest = 0.0f;
  const auto grow = [&](Vec3 p) {
    ++points;
    casterPoints.push_back(p);
    Vec3 q{Dot(p, r), Dot(p, u), Dot(p, f)};
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], q[k]);
      hi[k] = std::max(hi[k], q[k]);
    }
  };
  // What the map is drawn from, this frame: when it matches the last
  // frame's, the map already shows it and is kept as it is.
  shadowKey.clear();
  shadowKey.push_back(float(shadowSize));
  for (const Solid& s : solids) {
    if (!s.casts) continue;
    const MeshGpu& g = meshes[int(s.shape)][0];
    shadowKey.push_back(float(int(s.shape)));
    shadowKey.insert(shadowKey.end(), std::begin(s.world.m), std::end(s.world.m));
    casterSpans.push_back({uint32_t(casterPoints.size()), 8, false});
    for (int k = 0; k < 8; ++k)
      grow(s.world.TransformPoint({(k & 1) ? g.boundsMax.x : g.boundsMin.x, (k & 2) ? g.boundsMax.y : g.boundsMin.y,
                                   (k & 4) ? g.boundsMax.z : g.boundsMin.z}));
  }
  for (const Rope& rope : ropes) {
    if (rope.color.a < 0.999f) continue;
    widest = std::max(widest, rope.width);
    shadowKey.push_back(rope.width);
    shadowKey.push_back(float(rope.points->size()));
    const auto first = uint32_t(casterPoints.size());
    for (Vec3 p : *rope.points) {
      shadowKey.insert(shadowKey.end(), {p.x, p.y, p.z});
      if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) grow(p);
    }
    if (casterPoints.size() > first) casterSpans.push_back({first, uint32_t(casterPoints.size() - first), true});
  }
  if (points == 0) {  // nothing casts a shadow
    drawnShadowKey.clear();
    return ShadowWork::None;
  }
  // A margin, a square footprint (texels stay square) snapped to whole
  // texels, so the shadows do not crawl as the casters move.
  const int size = shadowSize;
  float extent = std::max(hi.x - lo.x, hi.y - lo.y) + 2.0f;
  extent = std::min(std::ceil(extent / 4.0f) * 4.0f, 600.0f);
  const float texel = extent / float(size);
  for (int k = 0; k < 2; ++k) {
    float c = std::floor((lo[k] + hi[k]) * 0.5f / texel) * texel;
    lo[k] = c - extent * 0.5f;
    hi[k] = c + extent * 0.5f;
  }
  lo.z -= 2.0f;
  hi.z += 2.0f;
  if (!(hi.z - lo.z > 1e-3f)) return ShadowWork::None;
  lightViewProj = LightMatrix(r, u, f, lo, hi);
  shadowTexelWorld = texel;
  // How far past the casters' corners and rope points a shadow can show: a
  // rope's width (its curve runs between the points), the lit pass' lift
  // along the normal and the filtered compare's texels round a point, and
  // the texels a caster's edge may cover.
  casterMargin = widest + texel * 8.0f + 0.05f;
  // Compared bit for bit (memcmp): the same inputs give the same map, and a
  // NaN in a matrix still compares equal to itself.
  if (shadowKey.size() == drawnShadowKey.size() &&
      std::memcmp(shadowKey.data(), drawnShadowKey.data(), shadowKey.size() * sizeof(float)) == 0)
    return ShadowWork::Keep;
  drawnShadowKey.swap(shadowKey);
  return ShadowWork::Draw;
}

void Renderer::Impl::ListShadowInstances() {
  // Every caster of one shape in one draw, at the coarsest detail (a soft
  // shadow hides the facets). The map keeps the nearest depth whatever the
  // order, so it comes out as if each were drawn on its own.
  order.clear();
  for (Solid& s : solids)
    if (s.casts) {
      s.batch = Determinant3(s.world) < 0.0f ? 1 : 0;  // mirrored: wound the other way
      order.push_back(&s);
    }
  // By shape and winding, then in the list's order (std::stable_sort would allocate).
  platform::Sort(order.begin(), order.end(), [](const Solid* a, const Solid* b) {
    return a->shape != b->shape ? a->shape < b->shape : a->batch != b->batch ? a->batch < b->batch : a < b;
  });
  instances.clear();
  for (const Solid* s : order) {
    Instance& in = instances.emplace_back();
    std::memcpy(in.model, s->world.m, sizeof in.model);
  }
  solidRopes.clear();
  for (const Rope& rope : ropes)
    if (rope.color.a >= 0.999f) solidRopes.push_back(&rope);
}

void Renderer::Impl::ListSeeThrough() {
  // Solid things first; see-through ones wait, sorted far to near.
  see.clear();
  for (Solid& s : solids)
    if (s.color.a < 0.999f) see.push_back({Dot(s.world.Translation() - camPos, camForward), &s, nullptr});
  solidRopes.clear();
  for (const Rope& r : ropes) {
    if (r.color.a < 0.999f) {
      Vec3 mid = (*r.points)[r.points->size() / 2];
      see.push_back({Dot(mid - camPos, camForward), nullptr, &r});
    } else {
      solidRopes.push_back(&r);
    }
  }
  platform::Sort(see.begin(), see.end(), [](const SeeThrough& a, const SeeThrough& b) { return a.depth > b.depth; });
}

void Renderer::Impl::ListLit() {
  order.clear();
  grounds.clear();
  for (Solid& s : solids) {
    if (s.shape == MeshShape::Plane && s.color.a >= 0.999f && sunlitGround) {
      grounds.push_back(&s);
      continue;
    }
    // Detail by the size it shows at: its radius in pixels.
    float depth = std::max(Dot(s.world.Translation() - camPos, camForward), 1e-3f);
    float pixels = s.radius / (depth * tanHalfFov) * float(height) * 0.5f;
    // A mirrored object turns its faces inside out: the other winding.
    s.batch = int(s.shape) * kBatchesPerShape + DetailFor(pixels) * 2 + (Determinant3(s.world) < 0.0f ? 1 : 0);
    if (s.color.a >= 0.999f) order.push_back(&s);
  }
  platform::Sort(order.begin(), order.end(),
                 [](const Solid* a, const Solid* b) { return a->batch != b->batch ? a->batch < b->batch : a < b; });
  for (const SeeThrough& c : see)
    if (c.solid) order.push_back(c.solid);
  instances.clear();
  for (Solid* s : order) {
    s->instance = int(instances.size());
    Instance& in = instances.emplace_back();
    std::memcpy(in.model, s->world.m, sizeof in.model);
    NormalMatrix(s->world, in.normal);
    SetColor(in.color, s->color);
  }
}

}  // namespace skipline::gfx
