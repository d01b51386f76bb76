#pragma once
// A merging jumper's way onto the jumper that takes its levels, seen at a
// phone's size: while it moves and fades it leaves a trail of small sparks,
// one every few hundredths of a second, that stay where they were thrown and
// die out by themselves. The trail marks the way: it ends when the jumper is
// all but there (the puff of the meeting takes over), or with the jumper.
#include "platform/component.h"
#include "platform/math.h"
#include "platform/scene_object.h"

namespace skipline {

class MergeTrail : public platform::ComponentOf<MergeTrail> {
 public:
  static constexpr float kSpacing = 0.05f;  // seconds between two sparks
  static constexpr float kLongest = 0.45f;  // seconds: the way, not the arrival

  platform::Ref<platform::SceneObject> spark;    // template of one spark (a self-removing burst)
  platform::Ref<platform::SceneObject> at;       // where the sparks start: the jumper's body
  platform::Ref<platform::SceneObject> effects;  // the sparks' parent
  platform::Color color{1, 1, 1, 1};             // the sparks' colour: the jumper's kind's
  int sparks = 0;                                // sparks thrown (dumps, tests)

  // Starts the trail with a first spark.
  void Play();
  bool Playing() const { return left_ > 0.0f; }
  void OnFrame() override;
  void VisitRefs(platform::RefVisitor& visit) override {
    visit(spark);
    visit(at);
    visit(effects);
  }

 private:
  void Throw();
  float left_ = 0.0f;  // seconds of trail left
  float next_ = 0.0f;  // seconds to the next spark
};

}  // namespace skipline
