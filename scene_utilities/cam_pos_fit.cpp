// Camera placements by screen shape.
#include "scene_utilities/cam_pos_fit.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/render.h"

namespace skipline {

using platform::Vec3;

// Blends two placements by the screen's shape and redoes it when the stored size differs from the
// engine's. A main camera standing on the old place is carried along; one elsewhere is left alone.
void CamPosFit::OnCreate() { Fit(); }

void CamPosFit::OnFrame() {
  const platform::Screen& s = engine().screen();
  if (s.width == fittedWidth_ && s.height == fittedHeight_) return;
  platform::SceneObject& place = object();
  // Read before Fit overwrites them, for the comparison with the camera below.
  const Vec3 oldPosition = place.Position();
  const platform::Quat oldRotation = place.Rotation();
  Fit();
  platform::Camera* cam = engine().MainCamera();
  if (!cam) return;
  platform::SceneObject& c = cam->object();
  // The absolute value is needed because a quaternion and its negative are the same rotation.
  const bool stoodHere =
      Length(c.Position() - oldPosition) < 1e-3f && std::abs(Dot(c.Rotation(), oldRotation)) > 1.0f - 1e-6f;
  if (stoodHere) {
    c.SetPosition(place.Position());
    c.SetRotation(place.Rotation());
  }
}

float CamPosFit::NarrowShare(float aspect) const {
  if (!(standardAspect > narrowAspect)) return 0.0f;
  // With the default aspects, 0.5 gives 0.0625 / 0.1004, a share of about 0.62.
  return std::clamp((standardAspect - aspect) / (standardAspect - narrowAspect), 0.0f, 1.0f);
}

void CamPosFit::Fit() {
  const platform::Screen& s = engine().screen();
  fittedWidth_ = s.width;
  fittedHeight_ = s.height;
  // A zero height counts as the standard aspect, which avoids the division.
  const float aspect = s.height > 0 ? float(s.width) / float(s.height) : standardAspect;
  const float t = NarrowShare(aspect);
  object().SetPosition(platform::Lerp(standard.position, narrow.position, t));
  object().SetEulerAngles(platform::Lerp(standard.eulerAngles, narrow.eulerAngles, t));
}

}  // namespace skipline
