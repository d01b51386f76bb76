#pragma once
// What a renderer draws, as plain component data: the camera, meshes with
// per-object materials, lines and particle effects. Nothing here talks to a
// graphics API; a frontend's renderer reads these components each frame.
#include <string>
#include <utility>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/physics.h"
#include "platform/services.h"

namespace platform {

// A material is a value: each renderer holds its own copy, so changing one
// object's colour or opacity never touches another object.
struct Material {
  std::string name;
  Color color;
  std::vector<std::pair<std::string, float>> floats;  // named shader properties, e.g. "_Opacity"

  bool HasFloat(std::string_view property) const;
  float GetFloat(std::string_view property, float fallback = 0.0f) const;
  void SetFloat(std::string_view property, float value);
};

class Camera : public ComponentOf<Camera> {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearPlane = 0.3f;
  float farPlane = 1000.0f;
  Color background{0.55f, 0.8f, 1.0f, 1.0f};

  // The ray from the camera through a screen point (pixels, origin upper left).
  Ray ScreenPointToRay(Vec2 screenPoint, const Screen& screen) const;
  // The screen point of a world position; {-1, -1} behind the camera.
  Vec2 WorldToScreen(Vec3 world, const Screen& screen) const;

  // WorldToScreen with the camera's place and turn read once, for many points
  // of one frame (the same numbers, bit for bit).
  struct Projector {
    Quat inverse;
    Vec3 position;
    float tanHalf = 1.0f, width = 1.0f, height = 1.0f;
    Vec2 operator()(Vec3 world) const;
  };
  Projector ProjectorFor(const Screen& screen) const;
};

enum class MeshShape : uint8_t { Box, Sphere, Cylinder, Capsule, Cone, Plane, Quad };

class MeshRenderer : public ComponentOf<MeshRenderer> {
 public:
  MeshShape mesh = MeshShape::Box;
  Material material;
};

// A deformable (animated) mesh; kept apart because fades and look changes
// treat animated bodies and props separately.
class SkinnedMeshRenderer : public ComponentOf<SkinnedMeshRenderer> {
 public:
  MeshShape mesh = MeshShape::Capsule;
  Material material;
};

// A polyline through N points in world coordinates.
class LineRenderer : public ComponentOf<LineRenderer> {
 public:
  std::vector<Vec3> points;
  float width = 0.3f;
  Material material;
};

// A playable one-shot effect; the simulation of its particles is the
// renderer's business, the game only plays it, places it and colours it.
class ParticleSystem : public ComponentOf<ParticleSystem> {
 public:
  void Play();
  void Stop() { playing_ = false; }
  bool IsPlaying() const { return playing_; }
  float Age() const { return age_; }
  int PlayCount() const { return playCount_; }
  void OnFrame() override;

  float duration = 1.0f;  // seconds of one play
  Color color;            // the effect's material colour
  int burstCount = 12;
  // Where a play's particles are: left where the system stood at the start
  // of the play (false), or carried along as the system's object moves (true).
  bool followsObject = false;

 private:
  bool playing_ = false;
  float age_ = 0.0f;
  int playCount_ = 0;
};

}  // namespace platform
