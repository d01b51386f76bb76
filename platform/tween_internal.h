#pragma once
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
//
// This header is the tween files' own: tween.cpp (handles and pools),
// tween_creation.cpp (a tween of each kind), tween_update.cpp (the frame's
// step) and tween_shake.cpp (the rotation shake's swings).
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "platform/tween.h"

namespace platform {
namespace tween_detail {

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
  kSettles = 64,   // StopAll() takes it to its end instead of stopping it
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

inline uint64_t SplitMix(uint64_t& state) {
  uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}
inline float Uniform01(uint64_t& state) { return static_cast<float>(SplitMix(state) >> 40) * (1.0f / 16777216.0f); }
inline float UniformSigned(uint64_t& state) { return 2.0f * Uniform01(state) - 1.0f; }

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

// Back to the start of the shake (its first swing from its own seed).
void ShakeReset(ShakeState& s);
// Euler offset in degrees at shake time t (0 … 1).
Vec3 ShakeOffset(ShakeState& s, float t);

}  // namespace tween_detail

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
  tween_detail::ShakeState shake;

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
  Cold items[tween_detail::kChunkSize];
};

struct Tweens::Slot {
  uint32_t generation = 1;  // moves on when the slot's tween dies
  uint32_t dense = 0;       // index into main_ or pending_
  uint32_t nextFree = tween_detail::kNoSlot;
  bool pending = false;
};

inline Tweens::Cold& Tweens::ColdAt(uint32_t slot) {
  return cold_[slot >> tween_detail::kChunkBits]->items[slot & (tween_detail::kChunkSize - 1)];
}

}  // namespace platform
