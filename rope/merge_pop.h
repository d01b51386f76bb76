#pragma once
// The end of a merge, seen on the jumper that received the levels: it swells
// and settles back with a spring, and a burst of gold sparks flies off it.
#include "platform/component.h"
#include "platform/scene_object.h"
#include "platform/tween.h"

namespace skipline {

class MergePop : public platform::ComponentOf<MergePop> {
 public:
  static constexpr float kPeakScale = 1.4f;
  static constexpr float kGrow = 0.12f, kSettle = 0.35f;  // seconds

  platform::Ref<platform::SceneObject> burst;  // carries the sparks' particle system
  int pops = 0;                                // pops started (dumps, tests)

  // Starts the pop again from the jumper's normal size.
  void Play();
  void OnDestroyed() override { tween_.Kill(); }
  void VisitRefs(platform::RefVisitor& visit) override { visit(burst); }

 private:
  platform::TweenHandle tween_;
};

}  // namespace skipline
