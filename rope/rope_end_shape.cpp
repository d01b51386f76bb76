// The rope's bow fitted to the rope's length.
#include "rope/rope_end_shape.h"

#include <algorithm>
#include <cmath>

#include "platform/scene_object.h"
#include "rope/rope_bend.h"
#include "rope/rope_holder_hayalet.h"

namespace skipline {

void RopeEndShape::Bow(platform::KeyedCurve& curve, float scaleZ, int points, float spacing) {
  const float n = float(std::max(points, 2));
  const float length = n * spacing * std::max(scaleZ, 1e-3f);  // world units per unit of t
  const float ramp = std::min(kRampUnits / length, kMaxRamp);
  const float end = (n - 1.0f) / n;           // the last point's t
  const float slope = 0.25f * kBelly / ramp;  // leaves the hand at a quarter of the mean rise
  curve.keys.resize(4);
  curve.keys[0] = {0.0f, 0.0f, 0.0f, slope};
  curve.keys[1] = {ramp, kBelly, 0.0f, 0.0f};
  curve.keys[2] = {end - ramp, kBelly, 0.0f, 0.0f};
  curve.keys[3] = {end, 0.0f, -slope, 0.0f};
}

void RopeEndShape::Fit() {
  platform::SceneObject& o = object();
  RopeShape* rope = o.GetComponent<RopeBend>();
  if (!rope) rope = o.GetComponent<RopeHolderHayalet>();
  if (!rope) return;
  const float scale = o.localScale.z;
  if (std::fabs(scale - fittedScale_) < 1e-3f) return;
  fittedScale_ = scale;
  const float spacing =
      o.ChildCount() >= 2 ? std::fabs(o.Child(1)->localPosition.z - o.Child(0)->localPosition.z) : 1.0f;
  Bow(rope->curve1, scale, o.ChildCount(), spacing);
}

}  // namespace skipline
