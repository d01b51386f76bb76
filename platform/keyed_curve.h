#pragma once
// Keyed curves: designer-authored value-over-time shapes (tween eases,
// animation channels, jump arcs) made of keys with tangents.
//
// Between two neighbouring keys the curve is a cubic Hermite segment. The
// tangents are slopes in value units per second of curve time, so they are
// scaled by the segment's length (dt) before entering the Hermite basis.
// Before the first key the curve holds the first key's value, after the last
// key the last key's value. An empty curve reads 0; one key reads its value
// everywhere. An infinite tangent on either side of a segment makes it a step
// (it holds the left key's value until the next key), as editors export steps.
//
// Keys must be sorted by time; duplicate times make a jump at that time.
// Evaluate never allocates: a short linear scan for a few keys, a binary
// search beyond that.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <utility>
#include <vector>

namespace platform {

struct CurveKey {
  float time = 0.0f;  // seconds (or normalised 0 … 1 for an ease curve)
  float value = 0.0f;
  float inTangent = 0.0f;   // slope arriving at this key (value per second)
  float outTangent = 0.0f;  // slope leaving this key
  friend constexpr bool operator==(const CurveKey&, const CurveKey&) = default;
};

class KeyedCurve {
 public:
  KeyedCurve() = default;
  explicit KeyedCurve(std::vector<CurveKey> k) : keys(std::move(k)) {}
  KeyedCurve(std::initializer_list<CurveKey> k) : keys(k) {}

  float Evaluate(float t) const;
  // Evaluations of this curve so far (a profiling aid: benchmarks check that
  // hot code evaluates a curve no more often than it must).
  uint64_t EvaluationCount() const { return evaluations_; }

  // Straight lines through (time, value) points: each key's tangents are the
  // slopes of its neighbouring segments, so the curve is exactly piecewise
  // linear. The first key's in-tangent and the last key's out-tangent copy
  // their only segment's slope.
  static KeyedCurve Linear(std::span<const std::pair<float, float>> points);
  static KeyedCurve Linear(std::initializer_list<std::pair<float, float>> points) {
    return Linear(std::span<const std::pair<float, float>>(points.begin(), points.size()));
  }
  // A single key: `value` at every time.
  static KeyedCurve Constant(float value) { return KeyedCurve{CurveKey{0.0f, value, 0.0f, 0.0f}}; }

  std::vector<CurveKey> keys;

 private:
  mutable uint64_t evaluations_ = 0;
};

}  // namespace platform
