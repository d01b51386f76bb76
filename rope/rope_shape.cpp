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
  KeepWaveOf(curve2);
  // N is read again for every point, as the loop's bound.
  for (int k = 0; k < rope.ChildCount(); ++k) {
    const int n = rope.ChildCount();
    const float t = static_cast<float>(k) / static_cast<float>(n);
    const float a = static_cast<size_t>(n) == bow.size() ? bow[static_cast<size_t>(k)] : curve1.Evaluate(t);
    const float phase = platform::FractionOf(t + timeControl);
    const size_t i = static_cast<size_t>(k);
    const KeptWave& wave = WaveOfPoint(i, phase);
    const float w = wave.w;  // used twice below, evaluated once
    if (i < myMuskets.size())
      if (SceneObject* p = myMuskets[i].Get()) {
        p->localPosition = {0.0f, a * kurtosis * w * 1.5f, p->localPosition.z};
        if (line && i < line->points.size())
          line->points[i] = p->parent() == &rope ? ropeToWorld.TransformPoint(p->localPosition) : p->Position();
      }
    rope.Child(k)->localRotation = wave.turn;
  }
}

RopeShape::WaveKeeper RopeShape::kept_;

void RopeShape::KeepWaveOf(const platform::KeyedCurve& wave) {
  WaveKeeper& keeper = kept_;
  if (keeper.keys == wave.keys) return;
  keeper.keys = wave.keys;
  for (KeptWave& e : keeper.points) e.set = false;
}

const RopeShape::KeptWave& RopeShape::WaveOfPoint(size_t k, float phase) {
  // Both ropes ride the same wave from the same clock, so in each frame the
  // ghost rope finds at each of its points the phase the main rope just had
  // there: the wave's value and the turn it gives (Roll is a pure function of
  // the value) are kept for each point with the phase's bits, and neither the
  // curve nor the sine and cosine are worked out again. The keys they came
  // from are kept too (KeepWaveOf, once for each arrangement of a rope).
  WaveKeeper& keeper = kept_;
  uint32_t bits;
  std::memcpy(&bits, &phase, sizeof bits);
  KeptWave& e = k < std::size(keeper.points) ? keeper.points[k] : keeper.spare;
  if (&e == &keeper.spare || !e.set || e.phaseBits != bits) {
    const float w = curve2.Evaluate(phase);
    e = {bits, true, w, platform::Quat::Roll(w * 45.0f)};
  }
  return e;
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
