// Easing curves and keyed (Hermite) curves: the shapes every tween and
// designer curve in the game rides on.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/easing.h"
#include "platform/keyed_curve.h"

using namespace platform;

namespace {

// ---------------------------------------------------------------- easing

struct EaseTraits {
  Ease ease;
  bool monotonic;    // never goes back
  bool leavesRange;  // goes outside 0 … 1 somewhere
};

// Every ease with the shape it must have.
const EaseTraits kAllEases[] = {
    {Ease::Linear, true, false},       {Ease::InSine, true, false},    {Ease::OutSine, true, false},
    {Ease::InOutSine, true, false},    {Ease::InQuad, true, false},    {Ease::OutQuad, true, false},
    {Ease::InOutQuad, true, false},    {Ease::InCubic, true, false},   {Ease::OutCubic, true, false},
    {Ease::InOutCubic, true, false},   {Ease::InQuart, true, false},   {Ease::OutQuart, true, false},
    {Ease::InOutQuart, true, false},   {Ease::InQuint, true, false},   {Ease::OutQuint, true, false},
    {Ease::InOutQuint, true, false},   {Ease::InExpo, true, false},    {Ease::OutExpo, true, false},
    {Ease::InOutExpo, true, false},    {Ease::InCirc, true, false},    {Ease::OutCirc, true, false},
    {Ease::InOutCirc, true, false},    {Ease::InElastic, false, true}, {Ease::OutElastic, false, true},
    {Ease::InOutElastic, false, true}, {Ease::InBack, false, true},    {Ease::OutBack, false, true},
    {Ease::InOutBack, false, true},    {Ease::InBounce, false, false}, {Ease::OutBounce, false, false},
    {Ease::InOutBounce, false, false},
};

TEST(Easing, TableCoversEveryEaseOnce) {
  ASSERT_EQ(std::size(kAllEases), static_cast<size_t>(kEaseCount));
  for (int i = 0; i < kEaseCount; ++i) EXPECT_EQ(static_cast<int>(kAllEases[i].ease), i);
}

TEST(Easing, EveryEaseHasExactEndsAndItsShape) {
  for (const EaseTraits& e : kAllEases) {
    SCOPED_TRACE(EaseName(e.ease));
    EXPECT_EQ(EaseValue(e.ease, 0.0f), 0.0f);
    EXPECT_EQ(EaseValue(e.ease, 1.0f), 1.0f);
    // Out-of-range time is clamped, NaN reads as the start.
    EXPECT_EQ(EaseValue(e.ease, -0.5f), 0.0f);
    EXPECT_EQ(EaseValue(e.ease, 3.0f), 1.0f);
    EXPECT_EQ(EaseValue(e.ease, std::numeric_limits<float>::quiet_NaN()), 0.0f);
    // Continuous at the ends: a tween must not jump on its first or last
    // frame. (Circ is vertical at its ends, hence the very short step.)
    EXPECT_NEAR(EaseValue(e.ease, 1e-6f), 0.0f, 0.01f);
    EXPECT_NEAR(EaseValue(e.ease, 1.0f - 1e-6f), 1.0f, 0.01f);

    bool wentBack = false, outside = false;
    float prev = 0.0f;
    for (int i = 1; i <= 1000; ++i) {
      float v = EaseValue(e.ease, static_cast<float>(i) / 1000.0f);
      ASSERT_TRUE(std::isfinite(v));
      wentBack = wentBack || v < prev - 1e-6f;
      outside = outside || v < -1e-6f || v > 1.0f + 1e-6f;
      prev = v;
    }
    EXPECT_EQ(!wentBack, e.monotonic);
    EXPECT_EQ(outside, e.leavesRange);
  }
}

TEST(Easing, ReferenceValues) {
  struct Case {
    Ease ease;
    float t, expected;
  };
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::OutQuint, 0.5f, 1.0f - 0.03125f},
      {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
      {Ease::InExpo, 0.5f, 0.03125f},  // 2^(5 - 10)
      {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
      {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutCubic, 0.75f, 0.9375f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EaseName(c.ease));
    EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f);
  }
}

// The In and Out of a family are mirror images: Out(t) = 1 - In(1 - t).
TEST(Easing, OutMirrorsIn) {
  const Ease pairs[][2] = {
      {Ease::InSine, Ease::OutSine},     {Ease::InQuad, Ease::OutQuad},       {Ease::InCubic, Ease::OutCubic},
      {Ease::InQuart, Ease::OutQuart},   {Ease::InQuint, Ease::OutQuint},     {Ease::InExpo, Ease::OutExpo},
      {Ease::InCirc, Ease::OutCirc},     {Ease::InElastic, Ease::OutElastic}, {Ease::InBack, Ease::OutBack},
      {Ease::InBounce, Ease::OutBounce},
  };
  for (const auto& p : pairs) {
    SCOPED_TRACE(EaseName(p[1]));
    for (int i = 1; i < 100; ++i) {
      float t = static_cast<float>(i) / 100.0f;
      EXPECT_NEAR(EaseValue(p[1], t), 1.0f - EaseValue(p[0], 1.0f - t), 2e-5f) << "t=" << t;
    }
  }
}

// InOut runs the In ease at double speed, then the Out ease. Back and Elastic
// use their own overshoot and period for InOut, so they are checked apart.
TEST(Easing, InOutIsInThenOut) {
  const Ease families[][3] = {
      {Ease::InSine, Ease::OutSine, Ease::InOutSine},    {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
      {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic}, {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
      {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint}, {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
      {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc},    {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
  };
  for (const auto& f : families) {
    SCOPED_TRACE(EaseName(f[2]));
    for (int i = 1; i < 100; ++i) {
      float t = static_cast<float>(i) / 100.0f;
      float expected = t < 0.5f ? 0.5f * EaseValue(f[0], 2.0f * t) : 0.5f + 0.5f * EaseValue(f[1], 2.0f * t - 1.0f);
      EXPECT_NEAR(EaseValue(f[2], t), expected, 2e-5f) << "t=" << t;
    }
  }
  for (Ease e : {Ease::InOutBack, Ease::InOutElastic}) {
    SCOPED_TRACE(EaseName(e));
    EXPECT_NEAR(EaseValue(e, 0.5f), 0.5f, 1e-5f);
    for (int i = 1; i < 50; ++i) {  // point symmetric about the middle
      float t = static_cast<float>(i) / 100.0f;
      EXPECT_NEAR(EaseValue(e, 1.0f - t), 1.0f - EaseValue(e, t), 2e-5f) << "t=" << t;
    }
  }
}

float Extreme(Ease e, bool max) {
  float best = max ? -1e9f : 1e9f;
  for (int i = 0; i <= 10000; ++i) {
    float v = EaseValue(e, static_cast<float>(i) / 10000.0f);
    best = max ? std::max(best, v) : std::min(best, v);
  }
  return best;
}

TEST(Easing, BackOvershootsByAboutTenPercent) {
  // The 1.70158 constant is chosen for a 10 % overshoot.
  EXPECT_NEAR(Extreme(Ease::OutBack, true), 1.1f, 0.002f);
  EXPECT_NEAR(Extreme(Ease::InBack, false), -0.1f, 0.002f);
  EXPECT_NEAR(Extreme(Ease::InOutBack, true), 1.1f, 0.003f);
  EXPECT_NEAR(Extreme(Ease::InOutBack, false), -0.1f, 0.003f);
  // Elastic swings past the end, Bounce never does.
  EXPECT_GT(Extreme(Ease::OutElastic, true), 1.3f);
  EXPECT_LE(Extreme(Ease::OutBounce, true), 1.0f);
}

TEST(Easing, ElasticPeriodIsPointThree) {
  // OutElastic crosses 1 every half period (0.15) after its first crossing.
  std::vector<float> crossings;
  float prev = EaseValue(Ease::OutElastic, 0.0f) - 1.0f;
  for (int i = 1; i <= 100000; ++i) {
    float t = static_cast<float>(i) / 100000.0f;
    float v = EaseValue(Ease::OutElastic, t) - 1.0f;
    if (i < 100000 && ((prev < 0.0f) != (v < 0.0f))) crossings.push_back(t);
    prev = v;
  }
  ASSERT_GE(crossings.size(), 4u);
  for (size_t i = 1; i < 4; ++i) EXPECT_NEAR(crossings[i] - crossings[i - 1], 0.15f, 1e-3f);
}

TEST(Easing, NamesRoundTripAndParse) {
  for (int i = 0; i < kEaseCount; ++i) {
    Ease e = static_cast<Ease>(i);
    Ease parsed = Ease::Linear;
    ASSERT_TRUE(EaseFromName(EaseName(e), parsed)) << EaseName(e);
    EXPECT_EQ(parsed, e);
  }
  struct Case {
    const char* name;
    bool ok;
    Ease expected;
  };
  const Case cases[] = {
      {"OutQuad", true, Ease::OutQuad}, {"InOutSine", true, Ease::InOutSine},  {"Linear", true, Ease::Linear},
      {"outquad", true, Ease::OutQuad}, {"Ease.OutBack", true, Ease::OutBack}, {"INOUTBOUNCE", true, Ease::InOutBounce},
      {"", false, Ease::InCirc},        {"Quad", false, Ease::InCirc},         {"OutQuadX", false, Ease::InCirc},
      {"Ease.", false, Ease::InCirc},   {"Invalid", false, Ease::InCirc},
  };
  for (const Case& c : cases) {
    Ease out = Ease::InCirc;
    EXPECT_EQ(EaseFromName(c.name, out), c.ok) << c.name;
    EXPECT_EQ(out, c.expected) << c.name;  // unchanged on failure
  }
  EXPECT_STREQ(EaseName(Ease::OutQuad), "OutQuad");
  EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}

TEST(Easing, OutOfRangeValueIsLinearAndNamedInvalid) {
  Ease bad = static_cast<Ease>(200);
  EXPECT_STREQ(EaseName(bad), "Invalid");
  EXPECT_FLOAT_EQ(EaseValue(bad, 0.3f), 0.3f);
  EXPECT_EQ(EaseValue(bad, 1.0f), 1.0f);
}

// ------------------------------------------------------------ keyed curves

TEST(KeyedCurve, EmptyAndSingleKey) {
  KeyedCurve empty;
  for (float t : {-1.0f, 0.0f, 0.5f, 10.0f}) EXPECT_EQ(empty.Evaluate(t), 0.0f);
  KeyedCurve one{CurveKey{2.0f, 7.5f, 3.0f, -4.0f}};
  for (float t : {-1.0f, 2.0f, 2.5f, 100.0f}) EXPECT_EQ(one.Evaluate(t), 7.5f);
  KeyedCurve constant = KeyedCurve::Constant(-3.0f);
  for (float t : {-1.0f, 0.0f, 0.5f, 10.0f}) EXPECT_EQ(constant.Evaluate(t), -3.0f);
}

// Piecewise linear reference for a list of points.
float PolylineAt(const std::vector<std::pair<float, float>>& pts, float t) {
  if (t <= pts.front().first) return pts.front().second;
  if (t >= pts.back().first) return pts.back().second;
  for (size_t i = 0; i + 1 < pts.size(); ++i)
    if (t < pts[i + 1].first) {
      float s = (t - pts[i].first) / (pts[i + 1].first - pts[i].first);
      return pts[i].second + (pts[i + 1].second - pts[i].second) * s;
    }
  return pts.back().second;
}

TEST(KeyedCurve, LinearCurveIsExactlyPiecewiseLinear) {
  // Few keys (linear scan) and many keys (binary search), uneven spacing.
  for (int n : {2, 3, 8, 9, 40}) {
    SCOPED_TRACE(n);
    std::vector<std::pair<float, float>> pts;
    float time = -1.0f;
    for (int i = 0; i < n; ++i) {
      pts.push_back({time, std::sin(static_cast<float>(i) * 1.7f) * 5.0f});
      time += 0.1f + static_cast<float>(i % 3) * 0.35f;
    }
    KeyedCurve c = KeyedCurve::Linear(pts);
    ASSERT_EQ(c.keys.size(), static_cast<size_t>(n));
    for (float t = pts.front().first - 0.5f; t < pts.back().first + 0.5f; t += 0.0137f)
      ASSERT_NEAR(c.Evaluate(t), PolylineAt(pts, t), 1e-4f) << "t=" << t;
    for (const auto& [kt, kv] : pts) EXPECT_NEAR(c.Evaluate(kt), kv, 1e-5f);
  }
}

TEST(KeyedCurve, ClampsOutsideItsKeysWhateverTheTangents) {
  KeyedCurve c{{0.0f, 1.0f, 50.0f, 50.0f}, {1.0f, 3.0f, -50.0f, -50.0f}};
  EXPECT_EQ(c.Evaluate(-10.0f), 1.0f);
  EXPECT_EQ(c.Evaluate(0.0f), 1.0f);
  EXPECT_EQ(c.Evaluate(1.0f), 3.0f);
  EXPECT_EQ(c.Evaluate(1e9f), 3.0f);
  EXPECT_EQ(c.Evaluate(std::numeric_limits<float>::quiet_NaN()), 1.0f);
}

TEST(KeyedCurve, TangentsShapeTheSegment) {
  // Flat tangents: smoothstep 3s² - 2s³.
  KeyedCurve flat{{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}};
  EXPECT_NEAR(flat.Evaluate(0.25f), 0.15625f, 1e-6f);
  EXPECT_NEAR(flat.Evaluate(0.5f), 0.5f, 1e-6f);
  // Tangents are per second of curve time, scaled by the segment length: on
  // a 2 s segment rising 2, slope-1 tangents give a straight line.
  KeyedCurve line{{0.0f, 0.0f, 1.0f, 1.0f}, {2.0f, 2.0f, 1.0f, 1.0f}};
  for (float t : {0.25f, 0.5f, 1.0f, 1.7f}) EXPECT_NEAR(line.Evaluate(t), t, 1e-5f) << t;
  // The slope leaving a key is its out-tangent, the slope arriving its in-tangent.
  KeyedCurve bent{{0.0f, 0.0f, 0.0f, 3.0f}, {1.0f, 1.0f, -2.0f, 5.0f}, {3.0f, 0.0f, 0.0f, 0.0f}};
  const float h = 1e-3f;
  EXPECT_NEAR((bent.Evaluate(h) - bent.Evaluate(0.0f)) / h, 3.0f, 0.02f);
  EXPECT_NEAR((bent.Evaluate(1.0f) - bent.Evaluate(1.0f - h)) / h, -2.0f, 0.02f);
  EXPECT_NEAR((bent.Evaluate(1.0f + h) - bent.Evaluate(1.0f)) / h, 5.0f, 0.02f);
  // And the curve passes through every key.
  EXPECT_NEAR(bent.Evaluate(1.0f), 1.0f, 1e-6f);
}

TEST(KeyedCurve, StepsAndDuplicateTimes) {
  const float inf = std::numeric_limits<float>::infinity();
  KeyedCurve stepped{{0.0f, 2.0f, 0.0f, inf}, {1.0f, 8.0f, inf, 0.0f}};
  EXPECT_EQ(stepped.Evaluate(0.5f), 2.0f);
  EXPECT_EQ(stepped.Evaluate(0.999f), 2.0f);
  EXPECT_EQ(stepped.Evaluate(1.0f), 8.0f);
  // Two keys at one time: a jump at that time, in both search paths.
  for (int pad : {0, 10}) {
    KeyedCurve jump;
    for (int i = 0; i < pad; ++i) jump.keys.push_back({-20.0f + static_cast<float>(i), 0.0f, 0.0f, 0.0f});
    jump.keys.push_back({0.0f, 0.0f, 0.0f, 0.0f});
    jump.keys.push_back({1.0f, 0.0f, 0.0f, 0.0f});
    jump.keys.push_back({1.0f, 5.0f, 0.0f, 0.0f});
    jump.keys.push_back({2.0f, 5.0f, 0.0f, 0.0f});
    SCOPED_TRACE(jump.keys.size());
    EXPECT_NEAR(jump.Evaluate(0.999f), 0.0f, 1e-6f);
    EXPECT_EQ(jump.Evaluate(1.0f), 5.0f);
    EXPECT_EQ(jump.Evaluate(1.5f), 5.0f);
  }
}

}  // namespace
