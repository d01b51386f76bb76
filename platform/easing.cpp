// The easing equations behind tweens (see easing.h for the contract).
#include "platform/easing.h"

#include <cmath>
#include <numbers>

#include "platform/math.h"

namespace platform {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// How far Back overshoots: the classic 1.70158 gives about 10 % past the end.
constexpr float kBack = 1.70158f;
// InOutBack scales the overshoot so each half overshoots by the same ~10 %.
constexpr float kBackInOut = kBack * 1.525f;
// Elastic: period 0.3 of the normalised time; InOut uses the customary
// 1.5 × longer period (0.45) so each half wobbles as often as a one-sided ease.
constexpr float kElasticOmega = 2.0f * kPi / 0.3f;
constexpr float kElasticOmegaInOut = 2.0f * kPi / 0.45f;

float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

float Pow(float x, int n) {
  float r = x;
  for (int i = 1; i < n; ++i) r *= x;
  return r;
}

// Polynomial eases of degree n (Quad … Quint): in, out, and in-out.
float InPoly(float t, int n) { return Pow(t, n); }
float OutPoly(float t, int n) { return 1.0f - Pow(1.0f - t, n); }
float InOutPoly(float t, int n) {
  if (t < 0.5f) return 0.5f * Pow(2.0f * t, n);
  return 1.0f - 0.5f * Pow(2.0f - 2.0f * t, n);
}

struct NamedEase {
  const char* name;
  Ease ease;
};
constexpr NamedEase kNames[kEaseCount] = {
    {"Linear", Ease::Linear},
    {"InSine", Ease::InSine},
    {"OutSine", Ease::OutSine},
    {"InOutSine", Ease::InOutSine},
    {"InQuad", Ease::InQuad},
    {"OutQuad", Ease::OutQuad},
    {"InOutQuad", Ease::InOutQuad},
    {"InCubic", Ease::InCubic},
    {"OutCubic", Ease::OutCubic},
    {"InOutCubic", Ease::InOutCubic},
    {"InQuart", Ease::InQuart},
    {"OutQuart", Ease::OutQuart},
    {"InOutQuart", Ease::InOutQuart},
    {"InQuint", Ease::InQuint},
    {"OutQuint", Ease::OutQuint},
    {"InOutQuint", Ease::InOutQuint},
    {"InExpo", Ease::InExpo},
    {"OutExpo", Ease::OutExpo},
    {"InOutExpo", Ease::InOutExpo},
    {"InCirc", Ease::InCirc},
    {"OutCirc", Ease::OutCirc},
    {"InOutCirc", Ease::InOutCirc},
    {"InElastic", Ease::InElastic},
    {"OutElastic", Ease::OutElastic},
    {"InOutElastic", Ease::InOutElastic},
    {"InBack", Ease::InBack},
    {"OutBack", Ease::OutBack},
    {"InOutBack", Ease::InOutBack},
    {"InBounce", Ease::InBounce},
    {"OutBounce", Ease::OutBounce},
    {"InOutBounce", Ease::InOutBounce},
};

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

}  // namespace

float EaseValue(Ease ease, float t) {
  // Clamping first makes both ends exact for every curve, whatever rounding
  // the closed forms would give at 0 and 1 (InExpo's 2^-10, Bounce's sums).
  if (!(t > 0.0f)) return 0.0f;  // also NaN
  if (t >= 1.0f) return 1.0f;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - Cos(t * kPi * 0.5f);
    case Ease::OutSine: return Sin(t * kPi * 0.5f);
    case Ease::InOutSine: return 0.5f - 0.5f * Cos(t * kPi);
    case Ease::InQuad: return InPoly(t, 2);
    case Ease::OutQuad: return t * (2.0f - t);
    case Ease::InOutQuad: return InOutPoly(t, 2);
    case Ease::InCubic: return InPoly(t, 3);
    case Ease::OutCubic: return OutPoly(t, 3);
    case Ease::InOutCubic: return InOutPoly(t, 3);
    case Ease::InQuart: return InPoly(t, 4);
    case Ease::OutQuart: return OutPoly(t, 4);
    case Ease::InOutQuart: return InOutPoly(t, 4);
    case Ease::InQuint: return InPoly(t, 5);
    case Ease::OutQuint: return OutPoly(t, 5);
    case Ease::InOutQuint: return InOutPoly(t, 5);
    case Ease::InExpo: return std::exp2(10.0f * t - 10.0f);
    case Ease::OutExpo: return 1.0f - std::exp2(-10.0f * t);
    case Ease::InOutExpo:
      return t < 0.5f ? 0.5f * std::exp2(20.0f * t - 10.0f) : 1.0f - 0.5f * std::exp2(10.0f - 20.0f * t);
    case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc: return std::sqrt(t * (2.0f - t));  // sqrt(1 - (t - 1)^2)
    case Ease::InOutCirc: {
      float u = 2.0f * t;
      if (t < 0.5f) return 0.5f * (1.0f - std::sqrt(1.0f - u * u));
      float v = 2.0f - u;
      return 0.5f * (1.0f + std::sqrt(1.0f - v * v));
    }
    case Ease::InElastic:
      // Phase offset of a quarter period makes the wave pass 0 at t = 0 and 1.
      return -std::exp2(10.0f * t - 10.0f) * Sin((t - 1.0f - 0.075f) * kElasticOmega);
    case Ease::OutElastic: return std::exp2(-10.0f * t) * Sin((t - 0.075f) * kElasticOmega) + 1.0f;
    case Ease::InOutElastic: {
      float u = 2.0f * t - 1.0f;  // -1 … 1 around the middle
      float wave = Sin((u - 0.1125f) * kElasticOmegaInOut);
      if (t < 0.5f) return -0.5f * std::exp2(10.0f * u) * wave;
      return 0.5f * std::exp2(-10.0f * u) * wave + 1.0f;
    }
    case Ease::InBack: return t * t * ((kBack + 1.0f) * t - kBack);
    case Ease::OutBack: {
      float u = t - 1.0f;
      return 1.0f + u * u * ((kBack + 1.0f) * u + kBack);
    }
    case Ease::InOutBack: {
      float u = 2.0f * t;
      if (t < 0.5f) return 0.5f * u * u * ((kBackInOut + 1.0f) * u - kBackInOut);
      u -= 2.0f;
      return 0.5f * (u * u * ((kBackInOut + 1.0f) * u + kBackInOut) + 2.0f);
    }
    case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t)) : 0.5f * (1.0f + OutBounce(2.0f * t - 1.0f));
  }
  return t;  // a value outside the enum (bad data cast in): linear is the safe reading
}

bool EaseFromName(std::string_view name, Ease& out) {
  if (name.size() > 5 && EqualsIgnoreCase(name.substr(0, 5), "Ease.")) name.remove_prefix(5);
  for (const NamedEase& n : kNames)
    if (EqualsIgnoreCase(name, n.name)) {
      out = n.ease;
      return true;
    }
  return false;
}

const char* EaseName(Ease ease) {
  int i = static_cast<int>(ease);
  return (i >= 0 && i < kEaseCount) ? kNames[i].name : "Invalid";
}

}  // namespace platform
