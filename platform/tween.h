#pragma once
// Tweens: values and transforms that glide to a target over scaled game time.
//
// One Tweens lives in the Engine, which advances it once per frame in the
// tween slot (after the routines). The game starts a tween and, if it cares,
// keeps the handle:
//
//   engine.tweens().Float(0.0f, 1.0f, 0.9f, [img](float v) { img->fillAmount = v; })
//       .SetEase(Ease::OutQuad)
//       .OnComplete([this] { ShowReward(); });
//   engine.tweens().MoveY(coin, 4.0f, 0.5f).SetDelay(0.2f);
//
// Timing. Update(dt) first counts the delay down; whatever is left of dt
// beyond the delay is elapsed time. The tween's start value (an object's
// position, scale, …) is read when it actually starts, i.e. in the update in
// which its delay runs out, not when it is created. Progress is
// ease(min(elapsed / duration, 1)); the tween completes in the same update in
// which elapsed reaches its duration (within 1e-5 s, so 0.8 s at 60 fps ends
// on frame 48 despite float rounding). A zero duration jumps to the end on
// the first update. A tween started from a callback during Update gets its
// first update in the next frame.
//
// Callbacks. A Float / Int tween's value callback gets each new value. Then
// OnUpdate runs after every value application, and OnComplete once at the
// end. Callbacks may start tweens, kill tweens or KillAll() while Update is
// running. Killing a tween never runs its completion.
//
// Stopping everything at once. StopAll() ends every tween in one go (a
// screen that halts the game's motion): a tween marked SettleOnStop() is
// not left where it stands but jumps to its end value, with its update
// callback and completion as if its time had run out; the others stop where
// they are, without completion. Tweens that the completions start are ended
// the same way in the same call, so nothing is left running and every
// settled object stands where its owner meant it to end.
//
// Targets. A tween on a SceneObject, RectTransform or Camera remembers the
// object by id; once the object is gone the tween dies silently at its next
// update (no callbacks). SetTarget() binds any tween (a Float driving an
// image, say) to an object the same way.
//
// Cost. Starting a tween and updating it never allocates once the pools have
// grown to the game's peak (they grow geometrically; Reserve() pre-grows).
// Per-frame data of a tween sits in one packed array in creation order, so
// tweens that write the same property are applied in the order they were
// started: the later one wins.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/easing.h"
#include "platform/inplace_function.h"
#include "platform/keyed_curve.h"
#include "platform/math.h"
#include "platform/object.h"

namespace platform {

class SceneObject;
class RectTransform;
class Camera;
class Tweens;

// Refers to one tween by pool slot and generation. A handle to a tween that
// has finished or been killed reads inactive, and every call on it is
// harmless, also after its slot has been reused by another tween. A
// default-constructed handle refers to no tween ("none"). The setters return
// the handle for chaining; keep a handle by value (`TweenHandle h = ...`),
// never as a reference to the chain's temporary.
class TweenHandle {
 public:
  TweenHandle() = default;

  bool IsNone() const { return tweens_ == nullptr; }
  // Still waiting for its delay or running.
  bool IsActive() const;
  // Stops the tween where it is, without completion.
  TweenHandle& Kill();

  TweenHandle& SetEase(Ease ease);
  // Eases by a curve evaluated at normalised time 0 … 1; the caller keeps the
  // curve alive while the tween runs. nullptr goes back to the enum ease.
  TweenHandle& SetEase(const KeyedCurve* curve);
  // Seconds of scaled time before the tween starts. Ignored once it has started.
  TweenHandle& SetDelay(float seconds);
  TweenHandle& OnUpdate(InplaceFunction<void()> callback);
  TweenHandle& OnComplete(InplaceFunction<void()> callback);
  // The tween dies (silently) together with `target`.
  TweenHandle& SetTarget(const Object& target);
  // At a Tweens::StopAll() the tween jumps to its end and completes instead
  // of stopping half-way.
  TweenHandle& SettleOnStop();

  friend bool operator==(const TweenHandle& a, const TweenHandle& b) = default;

 private:
  friend class Tweens;
  TweenHandle(Tweens* tweens, uint32_t slot, uint32_t generation)
      : tweens_(tweens), slot_(slot), generation_(generation) {}

  Tweens* tweens_ = nullptr;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

class Tweens {
 public:
  Tweens();
  ~Tweens();
  Tweens(const Tweens&) = delete;
  Tweens& operator=(const Tweens&) = delete;

  // The shakes' random numbers; the engine seeds from its services' seed so
  // runs repeat exactly.
  void Seed(uint64_t seed);
  // Grows the pools to hold `count` tweens without allocating later.
  void Reserve(size_t count);

  // The tween slot of the frame; dt in scaled seconds (negative or NaN reads 0).
  void Update(float scaledDt);
  // Stops every tween, without completions (a shutdown).
  void KillAll();
  // Ends every tween: those marked SettleOnStop() at their end, with their
  // completions (and what those start), the rest where they stand. Called
  // from a tween's callback, it takes effect right after that callback: the
  // tweens not yet updated in the frame are not advanced any more.
  void StopAll();
  // Tweens waiting or running.
  size_t ActiveCount() const { return live_; }

  TweenHandle Float(float from, float to, float duration, InplaceFunction<void(float)> onUpdate);
  // The value is the lerp rounded to the nearest integer.
  TweenHandle Int(int from, int to, float duration, InplaceFunction<void(int)> onUpdate);

  // World position. The axis tweens change only their world axis and re-read
  // the other two every update, so axis tweens (or an axis tween and a full
  // move) on one object run together.
  TweenHandle Move(SceneObject& object, Vec3 worldEnd, float duration);
  TweenHandle MoveX(SceneObject& object, float worldEnd, float duration);
  TweenHandle MoveY(SceneObject& object, float worldEnd, float duration);
  TweenHandle MoveZ(SceneObject& object, float worldEnd, float duration);

  // Local scale.
  TweenHandle Scale(SceneObject& object, Vec3 localEnd, float duration);
  TweenHandle Scale(SceneObject& object, float uniformEnd, float duration);
  TweenHandle ScaleZ(SceneObject& object, float localEnd, float duration);

  // World rotation to Euler degrees, along the shortest way from the rotation
  // the object has when the tween starts.
  TweenHandle Rotate(SceneObject& object, Vec3 worldEulerEnd, float duration);

  // RectTransform::anchoredPosition (reference pixels).
  TweenHandle AnchorPos(RectTransform& rect, Vec2 end, float duration);
  TweenHandle AnchorPosX(RectTransform& rect, float end, float duration);
  TweenHandle AnchorPosY(RectTransform& rect, float end, float duration);

  // Camera::fieldOfView (degrees).
  TweenHandle Fov(Camera& camera, float end, float duration);

  // Shakes the local rotation about the rotation it has when the shake
  // starts, ending exactly there. strengthDegrees: the largest swing per
  // Euler axis (x pitch, y yaw, z roll). vibrato: how many times the swing
  // changes direction over the duration (0 … 1000). randomness: 0 … 180
  // degrees of random turn of the swing direction at each change (0 swings
  // straight back and forth). fadeOut: the strength falls linearly to 0 at
  // the end. The swings come from the Tweens' seeded random numbers.
  TweenHandle ShakeRotation(SceneObject& object, float duration, Vec3 strengthDegrees, int vibrato = 10,
                            float randomness = 90.0f, bool fadeOut = true);

 private:
  friend class TweenHandle;
  struct Hot;
  struct Cold;
  struct ColdChunk;
  struct Slot;
  enum class Kind : uint8_t;
  // Per-frame data, one entry per tween at the same index in each array:
  // the elapsed time (the only thing written every frame) apart from the
  // read-mostly timing record and the Float value callback.
  struct Dense {
    std::vector<Hot> hot;
    std::vector<float> elapsed;
    std::vector<InplaceFunction<void(float)>> onValue;
  };

  TweenHandle Create(Kind kind, float duration, const Object* subject);
  // A tween of one axis (0 x, 1 y, 2 z) of a vector, or of a scalar (axis 0), towards `end`.
  TweenHandle CreateAxis(Kind kind, float duration, const Object* subject, float end, uint8_t axis);
  // A tween of a whole vector towards `end`.
  TweenHandle CreateVector(Kind kind, float duration, const Object* subject, Vec3 end);
  Hot* Locate(uint32_t slot, uint32_t generation);
  Dense& DenseOf(uint32_t slot);
  Cold& ColdAt(uint32_t slot);
  void MarkDead(Hot& hot);
  void ReleaseSlot(uint32_t slot);
  void Start(Hot& hot, Cold& cold);
  void Apply(Hot& hot, float progress, bool done);
  void Step(Hot& hot, float& elapsed, const InplaceFunction<void(float)>& onValue, float dt);
  void Finish(Hot& hot, bool done);
  template <class Call>
  void RunCold(Hot& hot, Call&& call);
  void Compact();
  void SettleOrKillAll();
  uint64_t NextRandom();

  Dense main_;     // running tweens, creation order
  Dense pending_;  // started during Update when main_ had no spare room
  std::vector<Slot> slots_;
  std::vector<std::unique_ptr<ColdChunk>> cold_;  // by slot; chunks never move
  uint32_t freeSlot_ = UINT32_MAX;
  size_t live_ = 0;
  size_t dead_ = 0;  // dead entries in main_ / pending_ awaiting compaction
  bool updating_ = false;
  bool stopRequested_ = false;         // StopAll() from a callback, done after the loop
  uint32_t runningSlot_ = UINT32_MAX;  // slot whose cold callback is running
  uint64_t rng_ = 0;
};

}  // namespace platform
