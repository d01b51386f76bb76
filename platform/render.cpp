// Materials, camera projection and particle playback.
#include "platform/render.h"

#include <cmath>

#include "platform/engine.h"

namespace platform {

// Finds a material's named floats by linear scan, converts between screen pixels and world space
// for a camera, and times the play of a particle effect. Both camera conversions use the tangent
// of half the vertical field of view and widen x by the aspect ratio, so for points in front one
// undoes the other. Play() restarts the clock, which OnFrame() advances until duration is reached.
bool Material::HasFloat(std::string_view property) const {
  for (const auto& [k, v] : floats)
    if (k == property) return true;
  return false;
}

float Material::GetFloat(std::string_view property, float fallback) const {
  for (const auto& [k, v] : floats)
    if (k == property) return v;
  return fallback;
}

void Material::SetFloat(std::string_view property, float value) {
  for (auto& [k, v] : floats)
    if (k == property) {
      v = value;
      return;
    }
  floats.emplace_back(std::string(property), value);
}

Ray Camera::ScreenPointToRay(Vec2 p, const Screen& screen) const {
  float w = float(screen.width), h = float(screen.height);
  float nx = 2.0f * p.x / w - 1.0f;
  // Pixel rows count downwards, so y is flipped: row 0 gives 1 and row h gives -1.
  float ny = 1.0f - 2.0f * p.y / h;
  float t = Tan(fieldOfView * 0.5f * kDegToRad);
  Vec3 local{nx * t * (w / h), ny * t, 1.0f};
  Quat r = object().Rotation();
  return {object().Position(), Normalized(r * local)};
}

Vec2 Camera::WorldToScreen(Vec3 world, const Screen& screen) const { return ProjectorFor(screen)(world); }

Camera::Projector Camera::ProjectorFor(const Screen& screen) const {
  return {Conjugate(object().Rotation()), object().Position(), Tan(fieldOfView * 0.5f * kDegToRad), float(screen.width),
          float(screen.height)};
}

Vec2 Camera::Projector::operator()(Vec3 world) const {
  Vec3 local = inverse * (world - position);
  // Rejected before the division by z, which would fail at 0 and mirror points behind the camera.
  if (local.z <= 1e-6f) return {-1, -1};
  const float w = width, h = height, t = tanHalf;
  float nx = local.x / (local.z * t * (w / h));
  float ny = local.y / (local.z * t);
  return {(nx + 1.0f) * 0.5f * w, (1.0f - ny) * 0.5f * h};
}

void ParticleSystem::Play() {
  playing_ = true;
  // Calling Play() during a play starts it over and counts as another play.
  age_ = 0.0f;
  ++playCount_;
}

void ParticleSystem::OnFrame() {
  if (!playing_) return;
  age_ += engine().time().deltaTime;
  if (age_ >= duration) playing_ = false;
}

}  // namespace platform
