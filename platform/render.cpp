// Materials and particle playback.
#include "platform/render.h"

#include "platform/engine.h"

namespace platform {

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

void ParticleSystem::Play() {
  playing_ = true;
  age_ = 0.0f;
  ++playCount_;
}

void ParticleSystem::OnFrame() {
  if (!playing_) return;
  age_ += engine().time().deltaTime;
  if (age_ >= duration) playing_ = false;
}

}  // namespace platform
