#pragma once
// The shape and turn both ropes share: a bow along the rope times a
// travelling wave, written into the rope's points and its line every frame,
// and a turn about the rope's long axis while the game is in play.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/keyed_curve.h"
#include "platform/math.h"
#include "platform/render.h"
#include "platform/scene_object.h"

namespace skipline {

class RopeShape {
 public:
  platform::KeyedCurve curve1;                                  // bow along the rope, over t in 0 … 1
  platform::KeyedCurve curve2;                                  // travelling wave, over the phase 0 … 1
  float kurtosis = -0.2f;                                       // amplitude of the bow
  float spinSpeed = 1.56f;                                      // turns 90 × spinSpeed degrees per second
  std::vector<platform::Ref<platform::SceneObject>> myMuskets;  // the rope points
  float timeControl = 0.0f;                                     // game seconds since creation

  // Bends the rope and writes its line points (world coordinates).
  void ArrangeRope(platform::SceneObject& rope, platform::LineRenderer* line);
  // The frame step: wave always, turn (sign +1 or -1) only in play.
  void Step(platform::SceneObject& rope, platform::LineRenderer* line, float dt, float turnSign);
  // The world position of rope point `e`; false when the rope lacks it.
  bool PointPosition(size_t e, platform::Vec3& out) const;

  // The rope's line (its points in world coordinates), found at creation.
  platform::LineRenderer* Line() const { return myLine_.Get(); }

 protected:
  void FindLine(platform::SceneObject& rope) { myLine_ = rope.GetComponent<platform::LineRenderer>(); }
  void VisitRopeRefs(platform::RefVisitor& visit) {
    visit(myMuskets);
    visit(myLine_);
  }

 private:
  // The bow at each of n points' places along the rope, curve1 at k / n:
  // worked out again only when n or curve1's keys are not those it was
  // worked out for.
  const std::vector<float>& BowFor(int n);
  // The wave's value at rope point k for `phase` and the point's turn,
  // Quat::Roll(45 × value): kept from the last rope that had this phase at
  // this point, from the same wave keys.
  struct KeptWave {
    uint32_t phaseBits = 0;
    bool set = false;
    float w = 0.0f;
    platform::Quat turn;
  };
  struct WaveKeeper {
    std::vector<platform::CurveKey> keys;  // the wave the kept values are of
    KeptWave points[64];
    KeptWave spare;  // for a point beyond them, never kept
  };
  static WaveKeeper kept_;
  // Forgets the kept values when they are not of `wave`.
  static void KeepWaveOf(const platform::KeyedCurve& wave);
  const KeptWave& WaveOfPoint(size_t k, float phase);

  platform::Ref<platform::LineRenderer> myLine_;
  std::vector<float> bow_;
  std::vector<platform::CurveKey> bowKeys_;
};

}  // namespace skipline
