#pragma once
// Minimal physics: sphere and box colliders, trigger volumes with entry
// detection per frame, and ray casts for taps.
//
// Each frame the engine tests every trigger against every other collider of
// the live scene; a pair that overlaps now and did not overlap in the last
// frame is an entry, reported to the components of both objects. Shapes
// follow their object's world transform (boxes are oriented; a sphere's
// radius scales with the largest axis of the object's scale).
#include <optional>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace platform {

class Collider : public ComponentOf<Collider> {
 public:
  enum class Shape : uint8_t { Sphere, Box };
  Shape shape = Shape::Box;
  Vec3 center;                  // local
  Vec3 size{1.0f, 1.0f, 1.0f};  // box, local
  float radius = 0.5f;          // sphere, local
  bool isTrigger = false;
};

struct Ray {
  Vec3 origin;
  Vec3 direction;  // unit length
};

struct RayHit {
  Collider* collider = nullptr;
  float distance = 0.0f;
};

bool Overlaps(const Collider& a, const Collider& b);
// Distance along the ray to the collider's surface, if the ray meets it.
std::optional<float> Intersect(const Ray& ray, const Collider& c);

class Physics {
 public:
  // Tests triggers against colliders; returns this frame's new entries.
  struct Entry {
    ObjectId trigger;
    ObjectId other;
  };
  void Step(const std::vector<Collider*>& live, std::vector<Entry>& entries);
  std::optional<RayHit> Raycast(const Ray& ray, const std::vector<Collider*>& live) const;
  void Clear() { overlapping_.clear(); }

  // A collider's shape in world space, as the overlap and ray tests use it.
  struct WorldShape {
    Collider::Shape shape;
    Vec3 center;
    Vec3 axis[3];  // unit axes of a box
    Vec3 half;     // half extents along the axes
    float radius;
  };
  static WorldShape Resolve(const Collider& c);
  static bool Overlaps(const WorldShape& a, const WorldShape& b);

 private:
  struct Pair {
    ObjectId a, b;
    friend bool operator==(const Pair& x, const Pair& y) = default;
  };
  std::vector<Pair> overlapping_, scratch_;
  std::vector<WorldShape> shapes_;  // this step's colliders, each resolved once
};

}  // namespace platform
