// Overlap tests and ray casts for spheres and oriented boxes.
#include "platform/physics.h"

#include <algorithm>
#include <cmath>

#include "platform/scene_object.h"

namespace platform {
using WorldShape = Physics::WorldShape;

// Sends each local unit axis through the object's matrix: the length of the result is the scale on
// that axis, its direction the box's world axis. With size 2 and scale 3 along x, half[0] is 3 * 2
// * 0.5 = 3.
WorldShape Physics::Resolve(const Collider& c) {
  Mat4 m = c.object().LocalToWorld();
  WorldShape w{};
  w.shape = c.shape;
  w.center = m.TransformPoint(c.center);
  float maxScale = 0.0f;
  for (int i = 0; i < 3; ++i) {
    Vec3 unit{};
    unit[i] = 1.0f;
    Vec3 a = m.TransformVector(unit);
    float len = Length(a);
    maxScale = std::max(maxScale, len);
    // A zero scale leaves no direction to divide out, so the local axis stands in; the half extent
    // is 0 then.
    w.axis[i] = len > 0 ? a / len : unit;
    w.half[i] = len * c.size[i] * 0.5f;
  }
  w.radius = c.radius * maxScale;
  return w;
}

namespace {

Vec3 ClosestPointInBox(const WorldShape& b, Vec3 p) {
  Vec3 d = p - b.center;
  Vec3 q = b.center;
  for (int i = 0; i < 3; ++i) {
    // Clamping the offset on each axis leaves a point inside the box where it is, so a sphere
    // centred there is at distance 0 and overlaps.
    float t = std::clamp(Dot(d, b.axis[i]), -b.half[i], b.half[i]);
    q += b.axis[i] * t;
  }
  return q;
}

bool BoxBox(const WorldShape& a, const WorldShape& b) {
  // Separating axis test over the 15 candidate axes.
  Vec3 t = b.center - a.center;
  Vec3 axes[15];
  int n = 0;
  for (int i = 0; i < 3; ++i) axes[n++] = a.axis[i];
  for (int i = 0; i < 3; ++i) axes[n++] = b.axis[i];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      Vec3 c = Cross(a.axis[i], b.axis[j]);
      // Parallel edges give a cross product near zero, which cannot be normalized; the face axes
      // already cover that case.
      if (Dot(c, c) > 1e-8f) axes[n++] = Normalized(c);
    }
  for (int k = 0; k < n; ++k) {
    Vec3 L = axes[k];
    float ra = 0, rb = 0;
    for (int i = 0; i < 3; ++i) {
      ra += a.half[i] * std::fabs(Dot(a.axis[i], L));
      rb += b.half[i] * std::fabs(Dot(b.axis[i], L));
    }
    // One axis with a gap proves the boxes apart. The comparison is strict, so boxes that just
    // touch overlap.
    if (std::fabs(Dot(t, L)) > ra + rb) return false;
  }
  return true;
}

}  // namespace

bool Overlaps(const Collider& ca, const Collider& cb) {
  return Physics::Overlaps(Physics::Resolve(ca), Physics::Resolve(cb));
}

bool Physics::Overlaps(const WorldShape& a, const WorldShape& b) {
  using S = Collider::Shape;
  if (a.shape == S::Sphere && b.shape == S::Sphere) {
    Vec3 d = a.center - b.center;
    float r = a.radius + b.radius;
    return Dot(d, d) <= r * r;
  }
  if (a.shape == S::Box && b.shape == S::Box) return BoxBox(a, b);
  const WorldShape& box = a.shape == S::Box ? a : b;
  const WorldShape& sphere = a.shape == S::Sphere ? a : b;
  Vec3 d = ClosestPointInBox(box, sphere.center) - sphere.center;
  return Dot(d, d) <= sphere.radius * sphere.radius;
}

std::optional<float> Intersect(const Ray& ray, const Collider& c) {
  WorldShape w = Physics::Resolve(c);
  if (w.shape == Collider::Shape::Sphere) {
    Vec3 oc = ray.origin - w.center;
    float b = Dot(oc, ray.direction);
    float cc = Dot(oc, oc) - w.radius * w.radius;
    float disc = b * b - cc;
    if (disc < 0) return std::nullopt;
    float s = std::sqrt(disc);
    float t = -b - s;
    // A negative near root means the sphere's surface there lies behind the origin, so the far
    // root is tried. From the centre of a sphere of radius 2, b = 0 and s = 2: t goes from -2 to
    // 2, the way out.
    if (t < 0) t = -b + s;
    if (t < 0) return std::nullopt;
    return t;
  }
  // Slabs in the box's own frame.
  Vec3 o = ray.origin - w.center;
  float tmin = 0.0f, tmax = 1e30f;
  for (int i = 0; i < 3; ++i) {
    float e = Dot(o, w.axis[i]);
    float f = Dot(ray.direction, w.axis[i]);
    // A ray parallel to this pair of faces never crosses them: it misses if it starts outside
    // them, otherwise the axis sets no limit.
    if (std::fabs(f) < 1e-9f) {
      if (e < -w.half[i] || e > w.half[i]) return std::nullopt;
      continue;
    }
    float t1 = (-w.half[i] - e) / f, t2 = (w.half[i] - e) / f;
    if (t1 > t2) std::swap(t1, t2);
    tmin = std::max(tmin, t1);
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return std::nullopt;
  }
  // tmin started at 0, so a ray from inside the box returns 0, not the exit distance a sphere
  // gives.
  return tmin;
}

void Physics::Step(const std::vector<Collider*>& live, std::vector<Entry>& entries) {
  scratch_.clear();
  shapes_.clear();
  for (Collider* c : live) shapes_.push_back(Resolve(*c));
  for (size_t ti = 0; ti < live.size(); ++ti) {
    Collider* t = live[ti];
    if (!t->isTrigger) continue;
    for (size_t oi = 0; oi < live.size(); ++oi) {
      Collider* o = live[oi];
      if (o == t || &o->object() == &t->object()) continue;
      // Of two triggers the one with the lower index reports: with 3 and 5, the pass for 5 skips
      // 3, and the pass for 3 records the pair.
      if (o->isTrigger && o->id().index < t->id().index) continue;  // trigger pairs once
      if (!Overlaps(shapes_[ti], shapes_[oi])) continue;
      Pair p{t->id(), o->id()};
      scratch_.push_back(p);
      // overlapping_ still holds the previous step's pairs here. They are ids, so a new collider
      // in a reused slot has another generation and counts as a new entry.
      if (std::find(overlapping_.begin(), overlapping_.end(), p) == overlapping_.end())
        entries.push_back({t->id(), o->id()});
    }
  }
  // This step's pairs become the next step's comparison; the old list is cleared when that step
  // begins.
  overlapping_.swap(scratch_);
}

std::optional<RayHit> Physics::Raycast(const Ray& ray, const std::vector<Collider*>& live) const {
  std::optional<RayHit> best;
  for (Collider* c : live) {
    auto t = Intersect(ray, *c);
    // On equal distances the collider earlier in live wins.
    if (t && (!best || *t < best->distance)) best = RayHit{c, *t};
  }
  return best;
}

}  // namespace platform
