// The ropes' shared shape and turn.
#include "rope/rope_shape.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "core/level_manager.h"

namespace skipline {

using platform::SceneObject;

void RopeShape::ArrangeRope(SceneObject& rope, platform::LineRenderer* line) {
  // The rope's own transform does not change inside the loop: the points
  // that hang straight from it share its matrix.
  const platform::Mat4 ropeToWorld = rope.LocalToWorld();
  const std::vector<float>& bow = BowFor(rope.ChildCount());
  // N is read again for every point, as the loop's bound.
  for (int k = 0; k < rope.ChildCount(); ++k) {
    const int n = rope.ChildCount();
    const float t = static_cast<float>(k) / static_cast<float>(n);
    const float a = static_cast<size_t>(n) == bow.size() ? bow[static_cast<size_t>(k)] : curve1.Evaluate(t);
    const float phase = platform::FractionOf(t + timeControl);
    const float w = curve2.Evaluate(phase);  // used twice below, evaluated once
    const size_t i = static_cast<size_t>(k);
    if (i < myMuskets.size())
      if (SceneObject* p = myMuskets[i].Get()) {
        p->localPosition = {0.0f, a * kurtosis * w * 1.5f, p->localPosition.z};
        if (line && i < line->points.size())
          line->points[i] = p->parent() == &rope ? ropeToWorld.TransformPoint(p->localPosition) : p->Position();
      }
    rope.Child(k)->localRotation = TurnOfPoint(i, w * 45.0f);
  }
}

platform::Quat RopeShape::TurnOfPoint(size_t k, float degrees) {
  // Both ropes ride the same wave from the same clock, so in each frame the
  // ghost rope turns its points by the very angles the main rope just did:
  // the last turn of each point is kept, by the angle's bits (Roll is a pure
  // function of them), and its sine and cosine are not taken again.
  struct Kept {
    uint32_t bits = 0;
    bool set = false;
    platform::Quat turn;
  };
  static Kept kept[64];
  uint32_t bits;
  std::memcpy(&bits, &degrees, sizeof bits);
  if (k >= std::size(kept)) return platform::Quat::Roll(degrees);
  Kept& e = kept[k];
  if (!e.set || e.bits != bits) e = {bits, true, platform::Quat::Roll(degrees)};
  return e.turn;
}

const std::vector<float>& RopeShape::BowFor(int n) {
  if (bow_.size() != static_cast<size_t>(n) || bowKeys_ != curve1.keys) {
    bow_.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
      bow_[static_cast<size_t>(i)] = curve1.Evaluate(static_cast<float>(i) / static_cast<float>(n));
    bowKeys_ = curve1.keys;
  }
  return bow_;
}

void RopeShape::Step(SceneObject& rope, platform::LineRenderer* line, float dt, float turnSign) {
  timeControl += dt;
  if (LevelManager::gamestate == GameState::Normal) {
    ArrangeRope(rope, line);
    rope.Rotate({0.0f, 0.0f, turnSign * 90.0f * spinSpeed * dt});
  } else {
    kurtosis = -0.2f;
    ArrangeRope(rope, line);
  }
}

bool RopeShape::PointPosition(size_t e, platform::Vec3& out) const {
  if (e >= myMuskets.size() || !myMuskets[e]) return false;
  out = myMuskets[e]->Position();
  return true;
}

}  // namespace skipline
