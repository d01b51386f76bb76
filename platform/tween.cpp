// The tween pools and the per-frame tween step (see tween.h for the rules).
//
// Layout. Every tween owns a slot (stable for its life, named by handles as
// slot + generation) and one entry in three parallel arrays of per-frame
// data, kept in creation order: the elapsed seconds (the only value written
// every frame, so a frame dirties 4 bytes per tween, not a whole record), a
// 28-byte record of timing, ends, ease and flags, and the Float value
// callback (48 bytes). Everything else (other callbacks, target ids, vector
// and rotation ends, shake state) is "cold" data indexed by slot in
// fixed-size chunks that never move, so a callback running from a chunk is
// never relocated under its own feet when the pools grow. A running Float
// tween without target or curve costs about 3.5 ns a frame, most of it the
// call of its callback.
//
// Re-entrancy. While Update runs, the packed arrays never move: a tween
// started from a callback is appended only if the arrays have spare capacity
// (it then waits for the next frame: the loop stops at the old end), or else
// goes to a pending array. Dead tweens (completed, killed, target gone) stay
// in place, flagged, until the arrays are compacted (keeping the order) after
// the loop. A dead tween's slot and cold data are recycled at once, except
// for the tween whose own callback is running: its slot is released when the
// callback returns, so a new tween can never take over the cold data a
// running callback lives in.
#include "platform/tween.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/render.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace platform {
namespace {

// Completion tolerance in seconds: float sums of 1/60 fall a hair short of
// the duration, and a tween must not spill into an extra frame because of it.
constexpr float kTolerance = 1e-5f;
constexpr uint32_t kNoSlot = UINT32_MAX;
constexpr uint32_t kChunkBits = 8;
constexpr uint32_t kChunkSize = 1u << kChunkBits;
constexpr int kMaxVibrato = 1000;

enum Flag : uint8_t {
  kStarted = 1,       // delay over, start value captured
  kDead = 2,          // completed or killed; removed after the update loop
  kChecksTarget = 4,  // has a subject and/or an owner to look up each update
  kHasOnUpdate = 8,
  kCurveEase = 16,
  kReleased = 32,  // dead and its slot is back in the pool
};

// Exact at both ends: Mix(a, b, 0) == a and Mix(a, b, 1) == b.
inline float Mix(float a, float b, float p) { return a * (1.0f - p) + b * p; }
inline Vec3 Mix(Vec3 a, Vec3 b, float p) { return {Mix(a.x, b.x, p), Mix(a.y, b.y, p), Mix(a.z, b.z, p)}; }

// The default ease and Linear inline; the rest go through the table of curves.
inline float EaseFast(uint8_t ease, float t) {
  if (ease == static_cast<uint8_t>(Ease::OutQuad)) return t * (2.0f - t);
  if (ease == static_cast<uint8_t>(Ease::Linear)) return t;
  return EaseValue(static_cast<Ease>(ease), t);
}

inline float SanitizeSeconds(float s) { return s > 0.0f ? s : 0.0f; }  // negative and NaN read 0

uint64_t SplitMix(uint64_t& state) {
  uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}
float Uniform01(uint64_t& state) { return static_cast<float>(SplitMix(state) >> 40) * (1.0f / 16777216.0f); }
float UniformSigned(uint64_t& state) { return 2.0f * Uniform01(state) - 1.0f; }

}  // namespace

enum class Tweens::Kind : uint8_t {
  Float,
  Int,
  Move,
  MoveAxis,
  Scale,
  ScaleAxis,
  Rotate,
  Anchor,
  AnchorAxis,
  Fov,
  Shake
};

// 28 bytes; only `delay` (while waiting) and `flags` (at start and death)
// change after creation. The elapsed seconds live in Dense::elapsed.
struct Tweens::Hot {
  float duration = 0.0f;
  float invDuration = 0.0f;      // 1 / duration: a multiply on the hot path, not a divide
  float from = 0.0f, to = 0.0f;  // Float, and the scalar kinds (axis moves, axis scale, Fov)
  float delay = 0.0f;            // seconds still to wait
  uint32_t slot = 0;
  Kind kind = Kind::Float;
  uint8_t ease = static_cast<uint8_t>(kDefaultEase);
  uint8_t flags = 0;
  uint8_t axis = 0;  // MoveAxis, ScaleAxis, AnchorAxis: 0 x, 1 y, 2 z
};

namespace {
// Shake state: the swing is a polyline through turning points P_0 … P_N over
// the shake's time (N = vibrato + 1 segments, P_0 = P_N = 0). Points are made
// one at a time from the shake's own random stream, so only the current
// segment is stored; a non-monotonic ease that steps back replays from P_0.
struct ShakeState {
  Vec3 strength;         // degrees per Euler axis
  float randomness = 0;  // degrees
  int segments = 1;
  bool fadeOut = true;
  uint64_t seed = 0;
  uint64_t rng = 0;
  int segment = 0;  // current segment: from `prev` (P_segment) to `next`
  Vec3 prev, next;
  Vec3 dir;  // unit swing direction of `next`, in the strength's axes
};
}  // namespace

struct Tweens::Cold {
  InplaceFunction<void()> onUpdate;
  InplaceFunction<void()> onComplete;
  InplaceFunction<void(int)> onInt;
  const KeyedCurve* curve = nullptr;
  ObjectId subject;  // the object the tween writes to (object kinds)
  ObjectId owner;    // SetTarget()
  Vec3 from, to;     // Move, Scale, Anchor (x, y)
  int intFrom = 0, intTo = 0;
  Quat qFrom, qTo;  // Rotate (world), Shake (qFrom: local rotation at the start)
  ShakeState shake;

  // Back to the state a new tween expects (callbacks empty, no curve, no ids).
  void Reset() {
    onUpdate.Reset();
    onComplete.Reset();
    onInt.Reset();
    curve = nullptr;
    subject = {};
    owner = {};
  }
};

struct Tweens::ColdChunk {
  Cold items[kChunkSize];
};

struct Tweens::Slot {
  uint32_t generation = 1;  // moves on when the slot's tween dies
  uint32_t dense = 0;       // index into main_ or pending_
  uint32_t nextFree = kNoSlot;
  bool pending = false;
};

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

void ShakeAdvance(ShakeState& s) {
  ++s.segment;
  s.prev = s.next;
  s.next = (s.segment + 1 >= s.segments || ActiveAxes(s) == 0) ? Vec3{} : NextSwing(s);
}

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

}  // namespace

// ------------------------------------------------------------------ handles

bool TweenHandle::IsActive() const { return tweens_ != nullptr && tweens_->Locate(slot_, generation_) != nullptr; }

TweenHandle& TweenHandle::Kill() {
  if (tweens_ != nullptr)
    if (Tweens::Hot* h = tweens_->Locate(slot_, generation_)) tweens_->MarkDead(*h);
  return *this;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (tweens_ != nullptr)
    if (Tweens::Hot* h = tweens_->Locate(slot_, generation_)) {
      h->ease = static_cast<uint8_t>(ease);
      h->flags &= static_cast<uint8_t>(~kCurveEase);
    }
  return *this;
}

TweenHandle& TweenHandle::SetEase(const KeyedCurve* curve) {
  if (tweens_ != nullptr)
    if (Tweens::Hot* h = tweens_->Locate(slot_, generation_)) {
      tweens_->ColdAt(slot_).curve = curve;
      if (curve != nullptr) {
        h->flags |= kCurveEase;
      } else {
        h->flags &= static_cast<uint8_t>(~kCurveEase);
      }
    }
  return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
  if (tweens_ != nullptr)
    if (Tweens::Hot* h = tweens_->Locate(slot_, generation_))
      if (!(h->flags & kStarted)) h->delay = SanitizeSeconds(seconds);
  return *this;
}

TweenHandle& TweenHandle::OnUpdate(InplaceFunction<void()> callback) {
  if (tweens_ != nullptr)
    if (Tweens::Hot* h = tweens_->Locate(slot_, generation_)) {
      if (callback) {
        h->flags |= kHasOnUpdate;
      } else {
        h->flags &= static_cast<uint8_t>(~kHasOnUpdate);
      }
      tweens_->ColdAt(slot_).onUpdate = std::move(callback);
    }
  return *this;
}

TweenHandle& TweenHandle::OnComplete(InplaceFunction<void()> callback) {
  if (tweens_ != nullptr)
    if (tweens_->Locate(slot_, generation_) != nullptr) tweens_->ColdAt(slot_).onComplete = std::move(callback);
  return *this;
}

TweenHandle& TweenHandle::SetTarget(const Object& target) {
  if (tweens_ != nullptr)
    if (Tweens::Hot* h = tweens_->Locate(slot_, generation_)) {
      tweens_->ColdAt(slot_).owner = target.id();
      h->flags |= kChecksTarget;
    }
  return *this;
}

// ------------------------------------------------------------------- pools

namespace {
template <class Dense>
void ReserveDense(Dense& d, size_t n) {
  d.hot.reserve(n);
  d.elapsed.reserve(n);
  d.onValue.reserve(n);
}
template <class Dense>
void ClearDense(Dense& d) {
  d.hot.clear();
  d.elapsed.clear();
  d.onValue.clear();
}
}  // namespace

Tweens::Tweens() {
  static_assert(sizeof(Hot) == 28, "keep the per-frame record packed");
  Reserve(64);
  ReserveDense(pending_, 16);
}

Tweens::~Tweens() = default;

void Tweens::Seed(uint64_t seed) { rng_ = seed; }

uint64_t Tweens::NextRandom() { return SplitMix(rng_); }

void Tweens::Reserve(size_t count) {
  ReserveDense(main_, count);
  slots_.reserve(count);
  size_t chunks = (count + kChunkSize - 1) / kChunkSize;
  cold_.reserve(chunks);
  while (cold_.size() < chunks) cold_.push_back(std::make_unique<ColdChunk>());
}

Tweens::Cold& Tweens::ColdAt(uint32_t slot) { return cold_[slot >> kChunkBits]->items[slot & (kChunkSize - 1)]; }

Tweens::Dense& Tweens::DenseOf(uint32_t slot) { return slots_[slot].pending ? pending_ : main_; }

Tweens::Hot* Tweens::Locate(uint32_t slot, uint32_t generation) {
  if (slot >= slots_.size()) return nullptr;
  const Slot& s = slots_[slot];
  if (s.generation != generation) return nullptr;
  Hot& h = DenseOf(slot).hot[s.dense];
  return (h.flags & kDead) ? nullptr : &h;
}

TweenHandle Tweens::Create(Kind kind, float duration, const Object* subject) {
  uint32_t s;
  if (freeSlot_ != kNoSlot) {
    s = freeSlot_;
    freeSlot_ = slots_[s].nextFree;
  } else {
    s = static_cast<uint32_t>(slots_.size());
    slots_.push_back({});
    if ((s >> kChunkBits) >= cold_.size()) cold_.push_back(std::make_unique<ColdChunk>());
  }
  // The cold data was emptied when the slot was released; a Float or Int
  // start does not touch it at all (it is a cache miss per start).
  if (subject != nullptr) ColdAt(s).subject = subject->id();

  // During Update the main arrays may grow only into spare capacity.
  const bool roomInMain =
      !updating_ || (main_.hot.size() < main_.hot.capacity() && main_.elapsed.size() < main_.elapsed.capacity() &&
                     main_.onValue.size() < main_.onValue.capacity());
  Dense& dst = roomInMain ? main_ : pending_;
  Slot& slot = slots_[s];
  slot.pending = !roomInMain;
  slot.dense = static_cast<uint32_t>(dst.hot.size());
  dst.elapsed.push_back(0.0f);
  dst.onValue.emplace_back();
  Hot& h = dst.hot.emplace_back();
  h.duration = SanitizeSeconds(duration);
  h.invDuration = h.duration > 0.0f ? 1.0f / h.duration : 0.0f;
  h.slot = s;
  h.kind = kind;
  h.flags = subject != nullptr ? kChecksTarget : 0;
  ++live_;
  return TweenHandle(this, s, slot.generation);
}

void Tweens::MarkDead(Hot& h) {
  if (h.flags & kDead) return;
  h.flags |= kDead;
  ++slots_[h.slot].generation;  // every handle to it now reads inactive
  --live_;
  ++dead_;
  if (h.slot != runningSlot_) {
    h.flags |= kReleased;
    ReleaseSlot(h.slot);
  }
}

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

void Tweens::ReleaseSlot(uint32_t s) {
  ColdAt(s).Reset();
  slots_[s].nextFree = freeSlot_;
  freeSlot_ = s;
}

void Tweens::KillAll() {
  if (updating_) {
    // The loop is running a callback from these arrays: only flag them.
    for (Hot& h : main_.hot) MarkDead(h);
    for (Hot& h : pending_.hot) MarkDead(h);
    return;
  }
  for (Hot& h : main_.hot)
    if (!(h.flags & kDead)) ++slots_[h.slot].generation;
  for (uint32_t i = 0; i < slots_.size(); ++i) ColdAt(i).Reset();
  ClearDense(main_);
  ClearDense(pending_);
  // Every slot is free now; chain them in ascending order so the next tweens
  // fill the pools front to back again.
  freeSlot_ = kNoSlot;
  for (size_t i = slots_.size(); i-- > 0;) {
    slots_[i].nextFree = freeSlot_;
    slots_[i].pending = false;
    freeSlot_ = static_cast<uint32_t>(i);
  }
  live_ = 0;
  dead_ = 0;
}

void Tweens::Compact() {
  Dense& m = main_;
  size_t w = 0;
  for (size_t i = 0; i < m.hot.size(); ++i) {
    if (m.hot[i].flags & kDead) {
      if (!(m.hot[i].flags & kReleased)) ReleaseSlot(m.hot[i].slot);
      continue;
    }
    if (w != i) {
      m.hot[w] = m.hot[i];
      m.elapsed[w] = m.elapsed[i];
      m.onValue[w] = std::move(m.onValue[i]);
      slots_[m.hot[w].slot].dense = static_cast<uint32_t>(w);
    }
    ++w;
  }
  const auto keep = static_cast<std::ptrdiff_t>(w);
  m.hot.erase(m.hot.begin() + keep, m.hot.end());
  m.elapsed.erase(m.elapsed.begin() + keep, m.elapsed.end());
  m.onValue.erase(m.onValue.begin() + keep, m.onValue.end());
  Dense& p = pending_;
  // The main arrays were full while tweens were being started from
  // callbacks: give them room to take such starts in place from now on.
  if (!p.hot.empty()) ReserveDense(m, 2 * (m.hot.size() + p.hot.size()));
  for (size_t i = 0; i < p.hot.size(); ++i) {
    if (p.hot[i].flags & kDead) {
      if (!(p.hot[i].flags & kReleased)) ReleaseSlot(p.hot[i].slot);
      continue;
    }
    Slot& s = slots_[p.hot[i].slot];
    s.pending = false;
    s.dense = static_cast<uint32_t>(m.hot.size());
    m.hot.push_back(p.hot[i]);
    m.elapsed.push_back(p.elapsed[i]);
    m.onValue.push_back(std::move(p.onValue[i]));
  }
  ClearDense(p);
  dead_ = 0;
}

// ------------------------------------------------------------------ creation

TweenHandle Tweens::Float(float from, float to, float duration, InplaceFunction<void(float)> onUpdate) {
  TweenHandle handle = Create(Kind::Float, duration, nullptr);
  Dense& d = DenseOf(handle.slot_);
  const uint32_t i = slots_[handle.slot_].dense;
  d.hot[i].from = from;
  d.hot[i].to = to;
  d.onValue[i] = std::move(onUpdate);
  return handle;
}

TweenHandle Tweens::Int(int from, int to, float duration, InplaceFunction<void(int)> onUpdate) {
  TweenHandle handle = Create(Kind::Int, duration, nullptr);
  Cold& c = ColdAt(handle.slot_);
  c.intFrom = from;
  c.intTo = to;
  c.onInt = std::move(onUpdate);
  return handle;
}

TweenHandle Tweens::Move(SceneObject& object, Vec3 worldEnd, float duration) {
  TweenHandle handle = Create(Kind::Move, duration, &object);
  ColdAt(handle.slot_).to = worldEnd;
  return handle;
}

TweenHandle Tweens::MoveX(SceneObject& object, float worldEnd, float duration) {
  TweenHandle handle = Create(Kind::MoveAxis, duration, &object);
  Hot& h = *Locate(handle.slot_, handle.generation_);
  h.to = worldEnd;
  h.axis = 0;
  return handle;
}

TweenHandle Tweens::MoveY(SceneObject& object, float worldEnd, float duration) {
  TweenHandle handle = MoveX(object, worldEnd, duration);
  Locate(handle.slot_, handle.generation_)->axis = 1;
  return handle;
}

TweenHandle Tweens::MoveZ(SceneObject& object, float worldEnd, float duration) {
  TweenHandle handle = MoveX(object, worldEnd, duration);
  Locate(handle.slot_, handle.generation_)->axis = 2;
  return handle;
}

TweenHandle Tweens::Scale(SceneObject& object, Vec3 localEnd, float duration) {
  TweenHandle handle = Create(Kind::Scale, duration, &object);
  ColdAt(handle.slot_).to = localEnd;
  return handle;
}

TweenHandle Tweens::Scale(SceneObject& object, float uniformEnd, float duration) {
  return Scale(object, Vec3{uniformEnd, uniformEnd, uniformEnd}, duration);
}

TweenHandle Tweens::ScaleZ(SceneObject& object, float localEnd, float duration) {
  TweenHandle handle = Create(Kind::ScaleAxis, duration, &object);
  Hot& h = *Locate(handle.slot_, handle.generation_);
  h.to = localEnd;
  h.axis = 2;
  return handle;
}

TweenHandle Tweens::Rotate(SceneObject& object, Vec3 worldEulerEnd, float duration) {
  TweenHandle handle = Create(Kind::Rotate, duration, &object);
  ColdAt(handle.slot_).qTo = Normalized(Quat::Euler(worldEulerEnd));
  return handle;
}

TweenHandle Tweens::AnchorPos(RectTransform& rect, Vec2 end, float duration) {
  TweenHandle handle = Create(Kind::Anchor, duration, &rect);
  ColdAt(handle.slot_).to = {end.x, end.y, 0.0f};
  return handle;
}

TweenHandle Tweens::AnchorPosX(RectTransform& rect, float end, float duration) {
  TweenHandle handle = Create(Kind::AnchorAxis, duration, &rect);
  Hot& h = *Locate(handle.slot_, handle.generation_);
  h.to = end;
  h.axis = 0;
  return handle;
}

TweenHandle Tweens::AnchorPosY(RectTransform& rect, float end, float duration) {
  TweenHandle handle = AnchorPosX(rect, end, duration);
  Locate(handle.slot_, handle.generation_)->axis = 1;
  return handle;
}

TweenHandle Tweens::Fov(Camera& camera, float end, float duration) {
  TweenHandle handle = Create(Kind::Fov, duration, &camera);
  Locate(handle.slot_, handle.generation_)->to = end;
  return handle;
}

TweenHandle Tweens::ShakeRotation(SceneObject& object, float duration, Vec3 strengthDegrees, int vibrato,
                                  float randomness, bool fadeOut) {
  TweenHandle handle = Create(Kind::Shake, duration, &object);
  ShakeState& s = ColdAt(handle.slot_).shake;
  s = ShakeState{};
  auto finite = [](float v) { return std::isfinite(v) ? v : 0.0f; };
  s.strength = {finite(strengthDegrees.x), finite(strengthDegrees.y), finite(strengthDegrees.z)};
  s.segments = std::clamp(vibrato, 0, kMaxVibrato) + 1;
  s.randomness = std::isfinite(randomness) ? std::clamp(randomness, 0.0f, 180.0f) : 0.0f;
  s.fadeOut = fadeOut;
  s.seed = NextRandom();  // drawn at creation: the same start order gives the same shakes
  return handle;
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
    if ((h.flags & ~kHasOnUpdate) == kStarted && h.kind == Kind::Float) {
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
}

}  // namespace platform
