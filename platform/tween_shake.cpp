// The rotation shake's swings.
#include "platform/tween_internal.h"

namespace platform::tween_detail {

namespace {

int ActiveAxes(const ShakeState& s) { return (s.strength.x != 0.0f) + (s.strength.y != 0.0f) + (s.strength.z != 0.0f); }

// A random unit vector in the subspace of the axes that shake.
Vec3 RandomDirection(ShakeState& s) {
  Vec3 mask{s.strength.x != 0.0f ? 1.0f : 0.0f, s.strength.y != 0.0f ? 1.0f : 0.0f, s.strength.z != 0.0f ? 1.0f : 0.0f};
  for (int tries = 0; tries < 16; ++tries) {
    Vec3 v{UniformSigned(s.rng) * mask.x, UniformSigned(s.rng) * mask.y, UniformSigned(s.rng) * mask.z};
    float l2 = Dot(v, v);
    if (l2 > 1e-4f && l2 <= 1.0f) return v / std::sqrt(l2);
  }
  if (mask.x != 0.0f) return {1, 0, 0};
  if (mask.y != 0.0f) return {0, 1, 0};
  return {0, 0, 1};
}

// The next swing: back the other way, turned by up to `randomness` degrees.
// With one shaking axis there is no sideways turn; the turn then shows as the
// projection onto the axis (a shorter swing, or none back, past 90 degrees).
Vec3 NextSwing(ShakeState& s) {
  Vec3 back = -s.dir;
  float turn = Uniform01(s.rng) * s.randomness * kDegToRad;
  if (ActiveAxes(s) <= 1) {
    float along = Cos(turn);
    s.dir = along >= 0.0f ? back : s.dir;
    return Scale(s.dir, s.strength) * std::fabs(along);
  }
  Vec3 side;
  bool found = false;
  for (int tries = 0; tries < 16 && !found; ++tries) {
    Vec3 w = RandomDirection(s);
    w -= back * Dot(w, back);
    float l = Length(w);
    if (l > 1e-3f) {
      side = w / l;
      found = true;
    }
  }
  s.dir = found ? back * Cos(turn) + side * Sin(turn) : back;
  return Scale(s.dir, s.strength);
}

}  // namespace

void ShakeReset(ShakeState& s) {
  s.rng = s.seed;
  s.segment = 0;
  s.prev = {};
  if (ActiveAxes(s) == 0) {
    s.dir = {};
    s.next = {};
    return;
  }
  s.dir = RandomDirection(s);
  s.next = s.segments > 1 ? Scale(s.dir, s.strength) : Vec3{};
}

namespace {
void ShakeAdvance(ShakeState& s) {
  ++s.segment;
  s.prev = s.next;
  s.next = (s.segment + 1 >= s.segments || ActiveAxes(s) == 0) ? Vec3{} : NextSwing(s);
}

}  // namespace

// Euler offset in degrees at shake time t (0 … 1).
Vec3 ShakeOffset(ShakeState& s, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  float pos = t * static_cast<float>(s.segments);
  int k = std::min(static_cast<int>(pos), s.segments - 1);
  if (k < s.segment) ShakeReset(s);
  while (s.segment < k) ShakeAdvance(s);
  Vec3 off = Mix(s.prev, s.next, pos - static_cast<float>(k));
  return s.fadeOut ? off * (1.0f - t) : off;
}

}  // namespace platform::tween_detail
