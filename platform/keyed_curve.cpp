// Hermite evaluation of keyed curves (see keyed_curve.h).
#include "platform/keyed_curve.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// Up to this many keys a linear scan beats the branches of a binary search.
constexpr size_t kLinearScanKeys = 8;

float Hermite(const CurveKey& a, const CurveKey& b, float t) {
  float dt = b.time - a.time;
  if (!(dt > 0.0f)) return b.value;  // duplicate time: the jump has happened at t
  float m0 = a.outTangent;
  float m1 = b.inTangent;
  if (!std::isfinite(m0) || !std::isfinite(m1)) return a.value;  // stepped key
  float s = (t - a.time) / dt;
  float s2 = s * s;
  float s3 = s2 * s;
  float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  float h10 = s3 - 2.0f * s2 + s;
  float h01 = -2.0f * s3 + 3.0f * s2;
  float h11 = s3 - s2;
  return h00 * a.value + h10 * dt * m0 + h01 * b.value + h11 * dt * m1;
}

}  // namespace

float KeyedCurve::Evaluate(float t) const {
  ++evaluations_;
  const size_t n = keys.size();
  if (n == 0) return 0.0f;
  const CurveKey& first = keys.front();
  const CurveKey& last = keys.back();
  if (!(t > first.time)) return first.value;  // also NaN
  if (t >= last.time) return last.value;
  // Find the segment [keys[i], keys[i + 1]) holding t (first.time < t < last.time).
  size_t i;
  if (n <= kLinearScanKeys) {
    i = 0;
    while (i + 2 < n && keys[i + 1].time <= t) ++i;
  } else {
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const CurveKey& k) { return v < k.time; });
    i = static_cast<size_t>(it - keys.begin()) - 1;  // it > begin because t > first.time
    if (i + 1 >= n) i = n - 2;
  }
  return Hermite(keys[i], keys[i + 1], t);
}

KeyedCurve KeyedCurve::Linear(std::span<const std::pair<float, float>> points) {
  KeyedCurve c;
  c.keys.reserve(points.size());
  for (const auto& [time, value] : points) c.keys.push_back({time, value, 0.0f, 0.0f});
  const size_t n = c.keys.size();
  for (size_t i = 0; i + 1 < n; ++i) {
    CurveKey& a = c.keys[i];
    CurveKey& b = c.keys[i + 1];
    float dt = b.time - a.time;
    float slope = dt > 0.0f ? (b.value - a.value) / dt : 0.0f;
    a.outTangent = slope;
    b.inTangent = slope;
  }
  if (n >= 2) {
    c.keys.front().inTangent = c.keys.front().outTangent;
    c.keys.back().outTangent = c.keys.back().inTangent;
  }
  return c;
}

}  // namespace platform
