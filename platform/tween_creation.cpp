// Starting a tween of each kind.
#include "platform/render.h"
#include "platform/scene_object.h"
#include "platform/tween_internal.h"
#include "platform/ui.h"

namespace platform {

using namespace tween_detail;

// ------------------------------------------------------------------ creation

TweenHandle Tweens::Float(float from, float to, float duration, InplaceFunction<void(float)> onUpdate) {
  TweenHandle handle = Create(Kind::Float, duration, nullptr);
  // The new entry can sit in pending_ when an update is running and main_ is full, so it is found
  // through its slot, not taken from the back of main_.
  Dense& d = DenseOf(handle.slot_);
  const uint32_t i = slots_[handle.slot_].dense;
  d.hot[i].from = from;
  d.hot[i].to = to;
  d.onValue[i] = std::move(onUpdate);
  return handle;
}

// The ends stay ints in the cold data: the float ends in Hot would round whole numbers beyond
// 16777216.
TweenHandle Tweens::Int(int from, int to, float duration, InplaceFunction<void(int)> onUpdate) {
  TweenHandle handle = Create(Kind::Int, duration, nullptr);
  Cold& c = ColdAt(handle.slot_);
  c.intFrom = from;
  c.intTo = to;
  c.onInt = std::move(onUpdate);
  return handle;
}

TweenHandle Tweens::CreateAxis(Kind kind, float duration, const Object* subject, float end, uint8_t axis) {
  TweenHandle handle = Create(kind, duration, subject);
  // Locate cannot return null here, as Create has just set this generation and no kDead flag. The
  // reference holds only until the next Create, which may grow the arrays.
  Hot& h = *Locate(handle.slot_, handle.generation_);
  h.to = end;
  h.axis = axis;
  return handle;
}

TweenHandle Tweens::CreateVector(Kind kind, float duration, const Object* subject, Vec3 end) {
  TweenHandle handle = Create(kind, duration, subject);
  // Hot has room for scalar ends only, so a vector end goes to the cold data. Cold::Reset() leaves
  // `to` alone, so a reused slot holds the old end until this write.
  ColdAt(handle.slot_).to = end;
  return handle;
}

TweenHandle Tweens::Move(SceneObject& object, Vec3 worldEnd, float duration) {
  return CreateVector(Kind::Move, duration, &object, worldEnd);
}

TweenHandle Tweens::MoveX(SceneObject& object, float worldEnd, float duration) {
  return CreateAxis(Kind::MoveAxis, duration, &object, worldEnd, 0);
}

TweenHandle Tweens::MoveY(SceneObject& object, float worldEnd, float duration) {
  return CreateAxis(Kind::MoveAxis, duration, &object, worldEnd, 1);
}

TweenHandle Tweens::MoveZ(SceneObject& object, float worldEnd, float duration) {
  return CreateAxis(Kind::MoveAxis, duration, &object, worldEnd, 2);
}

TweenHandle Tweens::Scale(SceneObject& object, Vec3 localEnd, float duration) {
  return CreateVector(Kind::Scale, duration, &object, localEnd);
}

TweenHandle Tweens::Scale(SceneObject& object, float uniformEnd, float duration) {
  return Scale(object, Vec3{uniformEnd, uniformEnd, uniformEnd}, duration);
}

TweenHandle Tweens::ScaleZ(SceneObject& object, float localEnd, float duration) {
  return CreateAxis(Kind::ScaleAxis, duration, &object, localEnd, 2);
}

TweenHandle Tweens::Rotate(SceneObject& object, Vec3 worldEulerEnd, float duration) {
  TweenHandle handle = Create(Kind::Rotate, duration, &object);
  // As a rotation, the end loses whole turns: 370 degrees about one axis ends at the same place as
  // 10.
  ColdAt(handle.slot_).qTo = Normalized(Quat::Euler(worldEulerEnd));
  return handle;
}

TweenHandle Tweens::AnchorPos(RectTransform& rect, Vec2 end, float duration) {
  // z is only filler; an anchored position uses x and y.
  return CreateVector(Kind::Anchor, duration, &rect, {end.x, end.y, 0.0f});
}

TweenHandle Tweens::AnchorPosX(RectTransform& rect, float end, float duration) {
  return CreateAxis(Kind::AnchorAxis, duration, &rect, end, 0);
}

TweenHandle Tweens::AnchorPosY(RectTransform& rect, float end, float duration) {
  return CreateAxis(Kind::AnchorAxis, duration, &rect, end, 1);
}

TweenHandle Tweens::Fov(Camera& camera, float end, float duration) {
  return CreateAxis(Kind::Fov, duration, &camera, end, 0);
}

TweenHandle Tweens::ShakeRotation(SceneObject& object, float duration, Vec3 strengthDegrees, int vibrato,
                                  float randomness, bool fadeOut) {
  TweenHandle handle = Create(Kind::Shake, duration, &object);
  ShakeState& s = ColdAt(handle.slot_).shake;
  // Cold::Reset() skips the shake state, so a reused slot still holds the last shake's swings.
  // ShakeReset must run before the first ShakeOffset, which by itself resets only when time steps
  // back.
  s = ShakeState{};
  // A NaN strength would compare unequal to 0 and count as a shaking axis; as 0 the axis stays
  // still.
  auto finite = [](float v) { return std::isfinite(v) ? v : 0.0f; };
  s.strength = {finite(strengthDegrees.x), finite(strengthDegrees.y), finite(strengthDegrees.z)};
  // Clamping before the + 1 avoids overflow at INT_MAX. The default 10 gives 11 segments; 0 or
  // less gives one, from zero to zero, so nothing moves.
  s.segments = std::clamp(vibrato, 0, kMaxVibrato) + 1;
  // std::clamp would let NaN through, hence the test first; infinity reads 0 too, not 180.
  s.randomness = std::isfinite(randomness) ? std::clamp(randomness, 0.0f, 180.0f) : 0.0f;
  s.fadeOut = fadeOut;
  s.seed = NextRandom();  // drawn at creation: the same start order gives the same shakes
  return handle;
}

}  // namespace platform
