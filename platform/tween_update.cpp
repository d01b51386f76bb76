// The frame's tween step: start values, progress, completion.
#include "platform/render.h"
#include "platform/scene_object.h"
#include "platform/tween_internal.h"
#include "platform/ui.h"

namespace platform {

using namespace tween_detail;

// Runs a callback kept in the tween's cold data, holding the slot meanwhile.
template <class Call>
inline void Tweens::RunCold(Hot& h, Call&& call) {
  runningSlot_ = h.slot;
  call();
  runningSlot_ = kNoSlot;
  if ((h.flags & (kDead | kReleased)) == kDead) {
    h.flags |= kReleased;
    ReleaseSlot(h.slot);
  }
}

// ------------------------------------------------------------------- update

// Reads the start value of an object tween (the subject is alive and of the
// kind's type: ids are generational, so a found id is the same object).
void Tweens::Start(Hot& h, Cold& c) {
  Object* subject = Object::Find(c.subject);
  switch (h.kind) {
    case Kind::Float:
    case Kind::Int: break;
    case Kind::Move: c.from = static_cast<SceneObject*>(subject)->Position(); break;
    case Kind::MoveAxis: h.from = static_cast<SceneObject*>(subject)->Position()[h.axis]; break;
    case Kind::Scale: c.from = static_cast<SceneObject*>(subject)->localScale; break;
    case Kind::ScaleAxis: h.from = static_cast<SceneObject*>(subject)->localScale[h.axis]; break;
    case Kind::Rotate: c.qFrom = Normalized(static_cast<SceneObject*>(subject)->Rotation()); break;
    case Kind::Anchor: {
      Vec2 a = static_cast<RectTransform*>(subject)->anchoredPosition;
      c.from = {a.x, a.y, 0.0f};
      break;
    }
    case Kind::AnchorAxis: {
      Vec2 a = static_cast<RectTransform*>(subject)->anchoredPosition;
      h.from = h.axis == 0 ? a.x : a.y;
      break;
    }
    case Kind::Fov: h.from = static_cast<Camera*>(subject)->fieldOfView; break;
    case Kind::Shake:
      c.qFrom = static_cast<SceneObject*>(subject)->localRotation;
      ShakeReset(c.shake);
      break;
  }
}

// Writes the value at eased progress p; the subject was found alive this update.
void Tweens::Apply(Hot& h, float p, bool done) {
  Cold& c = ColdAt(h.slot);
  Object* subject = Object::Find(c.subject);
  switch (h.kind) {
    case Kind::Float: break;  // the caller has the callback
    case Kind::Int: {
      double v = static_cast<double>(c.intFrom) * (1.0 - p) + static_cast<double>(c.intTo) * p;
      v = std::clamp(std::round(v), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX));
      RunCold(h, [&c, v] { c.onInt(static_cast<int>(v)); });
      break;
    }
    case Kind::Move: static_cast<SceneObject*>(subject)->SetPosition(Mix(c.from, c.to, p)); break;
    case Kind::MoveAxis: {
      auto* o = static_cast<SceneObject*>(subject);
      Vec3 pos = o->Position();
      pos[h.axis] = Mix(h.from, h.to, p);
      o->SetPosition(pos);
      break;
    }
    case Kind::Scale: static_cast<SceneObject*>(subject)->localScale = Mix(c.from, c.to, p); break;
    case Kind::ScaleAxis: static_cast<SceneObject*>(subject)->localScale[h.axis] = Mix(h.from, h.to, p); break;
    case Kind::Rotate: static_cast<SceneObject*>(subject)->SetRotation(Normalized(Slerp(c.qFrom, c.qTo, p))); break;
    case Kind::Anchor:
      static_cast<RectTransform*>(subject)->anchoredPosition = {Mix(c.from.x, c.to.x, p), Mix(c.from.y, c.to.y, p)};
      break;
    case Kind::AnchorAxis: {
      Vec2& a = static_cast<RectTransform*>(subject)->anchoredPosition;
      (h.axis == 0 ? a.x : a.y) = Mix(h.from, h.to, p);
      break;
    }
    case Kind::Fov: static_cast<Camera*>(subject)->fieldOfView = Mix(h.from, h.to, p); break;
    case Kind::Shake: {
      auto* o = static_cast<SceneObject*>(subject);
      // The end is the start rotation exactly, not a rotation by a zero offset.
      o->localRotation = done ? c.qFrom : Normalized(c.qFrom * Quat::Euler(ShakeOffset(c.shake, p)));
      break;
    }
  }
}

// After a tween's value went out: its update callback, then completion.
void Tweens::Finish(Hot& h, bool done) {
  if (h.flags & kDead) return;  // killed by its own callback
  Cold& c = ColdAt(h.slot);
  if (h.flags & kHasOnUpdate) {
    RunCold(h, [&c] { c.onUpdate(); });
    if (h.flags & kDead) return;
  }
  if (done) {
    RunCold(h, [this, &h, &c] {
      MarkDead(h);  // inactive already while its completion runs
      if (c.onComplete) c.onComplete();
    });
  }
}

// One update of any tween: target check, delay, start, value, callbacks.
void Tweens::Step(Hot& h, float& elapsed, const InplaceFunction<void(float)>& onValue, float dt) {
  if (h.flags & kChecksTarget) {
    const Cold& c = ColdAt(h.slot);
    if ((c.owner.index != 0 && Object::Find(c.owner) == nullptr) ||
        (c.subject.index != 0 && Object::Find(c.subject) == nullptr)) {
      MarkDead(h);  // the target is gone: die without callbacks
      return;
    }
  }
  float step = dt;
  if (!(h.flags & kStarted)) {
    if (h.delay > 0.0f) {
      h.delay -= step;
      if (h.delay > kTolerance) return;
      step = h.delay < 0.0f ? -h.delay : 0.0f;  // what is left of dt after the delay
      h.delay = 0.0f;
    }
    h.flags |= kStarted;
    if (h.kind != Kind::Float) Start(h, ColdAt(h.slot));
  }
  elapsed += step;
  const bool done = elapsed + kTolerance >= h.duration;
  const float t = done ? 1.0f : std::min(elapsed * h.invDuration, 1.0f);
  const float p = (h.flags & kCurveEase) ? ColdAt(h.slot).curve->Evaluate(t) : EaseFast(h.ease, t);
  if (h.kind == Kind::Float) {
    onValue(Mix(h.from, h.to, p));
  } else {
    Apply(h, p, done);
  }
  Finish(h, done);
}

void Tweens::Update(float dt) {
  if (updating_) return;  // a callback calling Update would step everything twice
  if (!(dt > 0.0f) || !std::isfinite(dt)) dt = 0.0f;
  updating_ = true;
  // The arrays keep their size and place during the loop (new tweens go to
  // pending_), so their bases are read once.
  const size_t n = main_.hot.size();
  Hot* const hot = main_.hot.data();
  float* const elapsed = main_.elapsed.data();
  const InplaceFunction<void(float)>* const onValue = main_.onValue.data();
  for (size_t i = 0; i < n; ++i) {
    Hot& h = hot[i];
    // The common tween, a running Float without target or curve that does
    // not finish in this frame, takes the short way; everything else the
    // general one.
    if (stopRequested_) break;  // StopAll() from a callback: the rest are ended below
    if ((h.flags & ~(kHasOnUpdate | kSettles)) == kStarted && h.kind == Kind::Float) {
      const float e = elapsed[i] + dt;
      if (e + kTolerance < h.duration) {
        elapsed[i] = e;
        onValue[i](Mix(h.from, h.to, EaseFast(h.ease, e * h.invDuration)));
        if (h.flags & (kDead | kHasOnUpdate)) Finish(h, false);
        continue;
      }
    }
    if (h.flags & kDead) continue;
    Step(h, elapsed[i], onValue[i], dt);
  }
  updating_ = false;
  if (dead_ > 0 || !pending_.hot.empty()) Compact();
  if (stopRequested_) {
    stopRequested_ = false;
    SettleOrKillAll();
  }
}

}  // namespace platform
