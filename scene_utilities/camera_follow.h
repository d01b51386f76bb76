#pragma once
// A camera (or any object) that follows a target smoothly: every late frame
// step it closes a fixed fraction of the way to the target plus an offset.
#include "platform/component.h"
#include "platform/math.h"
#include "platform/scene_object.h"

namespace skipline {

class CameraFollow : public platform::ComponentOf<CameraFollow> {
 public:
  platform::Ref<platform::SceneObject> target;
  // Fraction of the remaining distance closed per late frame step (not per
  // second), clamped to 0 … 1.
  float smoothSpeed = 0.125f;
  platform::Vec3 offset;  // where the camera stands relative to the target

  void OnLateFrame() override;
  void VisitRefs(platform::RefVisitor& visit) override { visit(target); }
};

}  // namespace skipline
