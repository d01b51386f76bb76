// The trail of a merging jumper.
#include "rope/merge_trail.h"

#include "platform/engine.h"
#include "platform/render.h"

namespace skipline {

void MergeTrail::Play() {
  left_ = kLongest;
  next_ = kSpacing;
  Throw();
}

void MergeTrail::OnFrame() {
  if (left_ <= 0.0f) return;
  const float dt = engine().time().deltaTime;
  left_ -= dt;
  next_ -= dt;
  // A long frame throws the sparks it missed, all from where the jumper is now.
  while (next_ <= 0.0f && left_ > 0.0f) {
    Throw();
    next_ += kSpacing;
  }
  if (next_ <= 0.0f) next_ = kSpacing;
}

void MergeTrail::Throw() {
  const platform::SceneObject* from = at.Get();
  platform::SceneObject* parent = effects.Get();
  if (!spark || !from || !parent) return;
  platform::SceneObject& s = engine().Clone(*spark, parent, from->Position(), platform::Quat{});
  if (auto* ps = s.GetComponent<platform::ParticleSystem>()) ps->color = color;
  ++sparks;
}

}  // namespace skipline
