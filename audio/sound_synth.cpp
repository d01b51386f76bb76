// The sound effects' recipes (see sound_synth.h).
#include "audio/sound_synth.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>

namespace skipline {

namespace {

constexpr int kRate = 44100;
constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// Repeatable noise, so the files are the same on every build.
struct Noise {
  uint32_t s = 0x12345678u;
  float Next() {
    s = s * 1664525u + 1013904223u;
    return static_cast<float>(s >> 8) / 8388608.0f - 1.0f;
  }
};

platform::AudioClip Make(const char* name, float seconds, const std::function<float(float, Noise&)>& f) {
  platform::AudioClip clip;
  clip.name = name;
  clip.sampleRate = kRate;
  const int n = static_cast<int>(seconds * kRate);
  clip.samples.resize(static_cast<size_t>(n));
  Noise noise;
  for (int i = 0; i < n; ++i) clip.samples[static_cast<size_t>(i)] = f(static_cast<float>(i) / kRate, noise);
  // Short fades so no clip clicks, then the same loudness for every effect.
  const int fade = kRate / 400;
  for (int i = 0; i < fade && i < n; ++i) {
    float g = static_cast<float>(i) / fade;
    clip.samples[static_cast<size_t>(i)] *= g;
    clip.samples[static_cast<size_t>(n - 1 - i)] *= g;
  }
  float peak = 0;
  for (float v : clip.samples) peak = std::fmax(peak, std::fabs(v));
  for (float& v : clip.samples) v *= peak > 0 ? 0.8f / peak : 0.0f;
  return clip;
}

// A resonant band-pass step (two-pole), for the swish.
struct Resonator {
  float y1 = 0, y2 = 0;
  float Step(float x, float freq, float q) {
    float r = std::exp(-std::numbers::pi_v<float> * freq / (q * kRate));
    float c = 2.0f * r * std::cos(kTau * freq / kRate);
    float y = (1 - r) * x + c * y1 - r * r * y2;
    y2 = y1;
    y1 = y;
    return y;
  }
};

platform::AudioClip Upgrade() {
  // C6, E6, G6, C7 in quick steps, each a bell-like partial pair.
  const float notes[] = {1046.5f, 1318.5f, 1568.0f, 2093.0f};
  return Make("Upgrade", 0.55f, [notes](float t, Noise&) {
    float v = 0;
    for (int k = 0; k < 4; ++k) {
      float t0 = 0.07f * static_cast<float>(k);
      if (t < t0) continue;
      float u = t - t0;
      float env = std::exp(-u * 7.0f) * std::fmin(1.0f, u * 300.0f);
      v += env * (std::sin(kTau * notes[k] * u) + 0.3f * std::sin(kTau * 2.0f * notes[k] * u));
    }
    return v;
  });
}

platform::AudioClip RopeSkip() {
  Resonator res;
  return Make("RopeSkip", 0.3f, [res](float t, Noise& n) mutable {
    float x = t / 0.3f;
    float env = std::sin(std::numbers::pi_v<float> * x);
    env *= env;
    float freq = 500.0f + 2600.0f * x;  // the rope cuts the air faster as it comes down
    return env * res.Step(n.Next(), freq, 3.0f);
  });
}

platform::AudioClip DustJump() {
  Resonator res;
  return Make("DustJump", 0.32f, [res](float t, Noise& n) mutable {
    float pitch = 45.0f + 70.0f * std::exp(-t * 18.0f);
    float body = std::sin(kTau * pitch * t) * std::exp(-t * 14.0f);
    float dust = res.Step(n.Next(), 900.0f, 1.2f) * std::exp(-t * 25.0f) * 2.5f;
    return body + dust;
  });
}

platform::AudioClip Pop() {
  float phase = 0;
  return Make("Pop", 0.16f, [phase](float t, Noise& n) mutable {
    float freq = 300.0f + 1100.0f * std::exp(-t * 40.0f);
    phase += kTau * freq / kRate;
    float click = t < 0.004f ? n.Next() * (1 - t / 0.004f) : 0.0f;
    return std::sin(phase) * std::exp(-t * 30.0f) + click * 0.8f;
  });
}

}  // namespace

std::vector<platform::AudioClip> SynthesiseSoundEffects() { return {Upgrade(), RopeSkip(), DustJump(), Pop()}; }

}  // namespace skipline
