// The pop at the end of a merge.
#include "rope/merge_pop.h"

#include "platform/engine.h"
#include "platform/render.h"

namespace skipline {

// Swells the object to kPeakScale, then a second tween, started from the first one's completion,
// springs it back to 1.
void MergePop::Play() {
  ++pops;
  platform::SceneObject& o = object();
  // Stopped before the scale is reset, so a jumper arriving mid-swell starts again from 1, not
  // from 1.2, say.
  tween_.Kill();
  o.localScale = {1.0f, 1.0f, 1.0f};
  platform::Ref<platform::SceneObject> self(&o);
  platform::Ref<MergePop> pop(this);
  tween_ = engine().tweens().Scale(o, kPeakScale, kGrow).SettleOnStop().OnComplete([self, pop] {
    if (!self || !pop) return;
    // Kept in tween_ as well, so a new Play or OnDestroyed also stops the settling half.
    pop->tween_ = self->engine().tweens().Scale(*self, 1.0f, kSettle).SetEase(platform::Ease::OutBack).SettleOnStop();
  });
  if (platform::SceneObject* b = burst.Get()) {
    b->SetActive(true);
    if (auto* ps = b->GetComponent<platform::ParticleSystem>()) ps->Play();
    if (puff) engine().Clone(*puff, b, b->Position(), platform::Quat{});
  }
}

}  // namespace skipline
