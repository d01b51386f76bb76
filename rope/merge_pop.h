#pragma once
// The end of a merge, seen on the jumper that received the levels: as each
// merging jumper arrives, a soft white puff bursts where the two meet, the
// jumper swells and settles back with a spring, and gold sparks fly off it.
// Each puff is an object of its own under the sparks' object, so the puffs
// of jumpers that arrive together all show, and they ride along as the row
// closes up; each removes itself when it has played.
#include "platform/component.h"
#include "platform/scene_object.h"
#include "platform/tween.h"

namespace skipline {

class MergePop : public platform::ComponentOf<MergePop> {
 public:
  static constexpr float kPeakScale = 1.4f;
  static constexpr float kGrow = 0.12f, kSettle = 0.35f;  // seconds

  platform::Ref<platform::SceneObject> burst;  // carries the sparks' particle system, at the body
  platform::Ref<platform::SceneObject> puff;   // template of the meeting's puff (a self-removing burst)
  int pops = 0;                                // pops started (dumps, tests)

  // One merging jumper has arrived: its puff, and the pop again from the
  // jumper's normal size.
  void Play();
  void OnDestroyed() override { tween_.Kill(); }
  void VisitRefs(platform::RefVisitor& visit) override {
    visit(burst);
    visit(puff);
  }

 private:
  platform::TweenHandle tween_;
};

}  // namespace skipline
