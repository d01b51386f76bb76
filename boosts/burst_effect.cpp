// Self-removing one-shot effects.
#include "boosts/burst_effect.h"

#include "platform/engine.h"
#include "platform/render.h"

namespace skipline {

namespace {
// Plays (or asks after) every particle system of the subtree, without allocating.
void PlayAll(platform::SceneObject& o) {
  if (auto* ps = o.GetComponent<platform::ParticleSystem>()) ps->Play();
  for (platform::SceneObject* c : o.children()) PlayAll(*c);
}
bool AnyPlaying(const platform::SceneObject& o) {
  if (auto* ps = o.GetComponent<platform::ParticleSystem>(); ps && ps->IsPlaying()) return true;
  for (const platform::SceneObject* c : o.children())
    if (AnyPlaying(*c)) return true;
  return false;
}
}  // namespace

void BurstEffect::OnCreate() { PlayAll(object()); }

void BurstEffect::OnFrame() {
  if (!AnyPlaying(object())) engine().Destroy(object());
}

}  // namespace skipline
