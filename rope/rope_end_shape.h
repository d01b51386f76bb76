#pragma once
// Shapes a rope's bow for its present length: from each hand the rope rises
// over the same length in units (not in fractions of the rope), whatever the
// row, and meets the flat belly before the nearest jumper. A short row's rope
// so leaves the hands as gently as a long one's, with no kink at the hand.
#include "platform/component.h"
#include "platform/keyed_curve.h"

namespace skipline {

class RopeShape;

class RopeEndShape : public platform::ComponentOf<RopeEndShape> {
 public:
  static constexpr float kBelly = 9.5f;       // the bow's flat value, as the rope's shape reads it
  static constexpr float kRampUnits = 12.0f;  // rise from each hand, world units along the rope
  // The free rope before the nearest jumper is about 14.7 units; the rise keeps inside it.
  static constexpr float kMaxRamp = 0.45f;

  // The bow for a rope of `points` points `spacing` apart at z scale `scaleZ`.
  static void Bow(platform::KeyedCurve& curve, float scaleZ, int points, float spacing);

  void OnStart() override { Fit(); }
  // Before the ropes bend: the frame step runs in no fixed order, so the
  // shape follows in the late step and the next frame's bend uses it.
  void OnLateFrame() override { Fit(); }

 private:
  void Fit();
  float fittedScale_ = -1.0f;
};

}  // namespace skipline
