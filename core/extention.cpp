// Fading materials out.
#include "core/extention.h"

#include "platform/engine.h"

namespace skipline {

void Extention::Dithering(platform::Component& owner, platform::Material& mat, float duration) {
  platform::Material* m = &mat;  // lives in `owner`; the tween dies with it
  mat.SetFloat("_Opacity", 1.0f);
  owner.engine()
      .tweens()
      .Float(1.0f, 0.0f, duration, [m](float currentValue) { m->SetFloat("_Opacity", currentValue); })
      .SetTarget(owner)
      .SettleOnStop();
}

}  // namespace skipline
