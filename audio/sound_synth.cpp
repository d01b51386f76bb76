// The sound effects' recipes (see sound_synth.h).
#include "audio/sound_synth.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <numbers>
#include <string>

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

// `peak`: how loud the effect is against the others (the rope's own sounds
// are at 0.8; the small answers of the interface are softer).
platform::AudioClip Make(AudioClipName name, float seconds, const std::function<float(float, Noise&)>& f,
                         float peak = 0.8f) {
  platform::AudioClip clip;
  clip.name = std::string(AudioClipNameText(name));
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
  float loudest = 0;
  for (float v : clip.samples) loudest = std::fmax(loudest, std::fabs(v));
  for (float& v : clip.samples) v *= loudest > 0 ? peak / loudest : 0.0f;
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
  return Make(AudioClipName::Upgrade, 0.55f, [notes](float t, Noise&) {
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
  return Make(AudioClipName::RopeSkip, 0.3f, [res](float t, Noise& n) mutable {
    float x = t / 0.3f;
    float env = std::sin(std::numbers::pi_v<float> * x);
    env *= env;
    float freq = 500.0f + 2600.0f * x;  // the rope cuts the air faster as it comes down
    return env * res.Step(n.Next(), freq, 3.0f);
  });
}

platform::AudioClip DustJump() {
  Resonator res;
  return Make(AudioClipName::DustJump, 0.32f, [res](float t, Noise& n) mutable {
    float pitch = 45.0f + 70.0f * std::exp(-t * 18.0f);
    float body = std::sin(kTau * pitch * t) * std::exp(-t * 14.0f);
    float dust = res.Step(n.Next(), 900.0f, 1.2f) * std::exp(-t * 25.0f) * 2.5f;
    return body + dust;
  });
}

platform::AudioClip Pop() {
  float phase = 0;
  return Make(AudioClipName::Pop, 0.16f, [phase](float t, Noise& n) mutable {
    float freq = 300.0f + 1100.0f * std::exp(-t * 40.0f);
    phase += kTau * freq / kRate;
    float click = t < 0.004f ? n.Next() * (1 - t / 0.004f) : 0.0f;
    return std::sin(phase) * std::exp(-t * 30.0f) + click * 0.8f;
  });
}

// A soft attack (a few milliseconds) so a note starts without a click.
float Attack(float u, float seconds) { return std::fmin(1.0f, u / seconds); }

// A bell: the note and its inharmonic partials (2.76 and 5.4 times), the
// high ones fading first.
float Bell(float freq, float u) {
  return std::sin(kTau * freq * u) + 0.45f * std::sin(kTau * 2.76f * freq * u) * std::exp(-u * 9.0f) +
         0.2f * std::sin(kTau * 5.4f * freq * u) * std::exp(-u * 16.0f);
}

platform::AudioClip Merge() {
  // A glide up from 330 to 990 Hz while the jumpers travel, with a shimmer,
  // and a bright bell (G6 over C6) the moment they meet, 0.6 s in.
  float phase = 0;
  return Make(AudioClipName::Merge, 1.15f, [phase](float t, Noise&) mutable {
    float v = 0;
    if (t < 0.62f) {
      const float x = t / 0.62f;
      phase += kTau * (330.0f * std::exp2(x * 1.585f)) / kRate;  // three times the pitch at the end
      const float env = Attack(t, 0.03f) * (0.25f + 0.75f * x) * (1.0f - 0.5f * x * x * x);
      v += env * (std::sin(phase) + 0.3f * std::sin(2.0f * phase)) * (0.8f + 0.2f * std::sin(kTau * 18.0f * t));
    }
    if (t >= 0.58f) {
      const float u = t - 0.58f;
      const float env = Attack(u, 0.004f) * std::exp(-u * 5.5f);
      v += 1.3f * env * (Bell(1568.0f, u) + 0.7f * Bell(1046.5f, u));
    }
    return v;
  });
}

// A brass-like tone: the first six harmonics, falling off, with a slight
// vibrato that comes in as the note is held.
float Brass(float freq, float u) {
  const float wobble = 1.0f + 0.006f * std::sin(kTau * 5.5f * u) * std::fmin(1.0f, u * 3.0f);
  float v = 0;
  for (int k = 1; k <= 6; ++k) v += std::sin(kTau * freq * wobble * float(k) * u) / float(k * k) * 2.0f;
  return v;
}

platform::AudioClip Victory() {
  // Three short notes climbing to a held chord: G4, C5, E5, then C5 E5 G5 C6.
  struct Note {
    float start, length, freq;
  };
  static constexpr Note kNotes[] = {{0.0f, 0.12f, 392.0f}, {0.13f, 0.12f, 523.3f}, {0.26f, 0.14f, 659.3f},
                                    {0.42f, 0.9f, 523.3f}, {0.42f, 0.9f, 659.3f},  {0.42f, 0.9f, 784.0f},
                                    {0.42f, 0.9f, 1046.5f}};
  return Make(AudioClipName::Victory, 1.45f, [](float t, Noise&) {
    float v = 0;
    for (const Note& n : kNotes) {
      const float u = t - n.start;
      if (u < 0 || u > n.length + 0.12f) continue;
      // Up in 15 ms, a little down after the attack, away over 0.12 s after the note.
      float env = Attack(u, 0.015f) * (0.75f + 0.25f * std::exp(-u * 12.0f));
      if (u > n.length) env *= 1.0f - (u - n.length) / 0.12f;
      v += env * Brass(n.freq, u);
    }
    return v;
  });
}

platform::AudioClip CoinTick() {
  // A tiny metallic tick: two high partials gone in a few hundredths of a second.
  return Make(
      AudioClipName::CoinTick, 0.07f,
      [](float t, Noise&) {
        return (std::sin(kTau * 3150.0f * t) + 0.6f * std::sin(kTau * 4730.0f * t)) * std::exp(-t * 75.0f);
      },
      0.35f);
}

platform::AudioClip Click() {
  // A button's click: a breath of filtered noise over a short 1.4 kHz blip.
  Resonator res;
  return Make(
      AudioClipName::Click, 0.05f,
      [res](float t, Noise& n) mutable {
        const float blip = std::sin(kTau * 1400.0f * t) * std::exp(-t * 140.0f);
        const float tick = res.Step(n.Next(), 2500.0f, 2.0f) * std::exp(-t * 260.0f) * 3.0f;
        return blip + tick;
      },
      0.5f);
}

platform::AudioClip Knock() {
  // A knuckle on wood: two low body modes that die at once, and a muffled hit.
  Resonator res;
  return Make(
      AudioClipName::Knock, 0.2f,
      [res](float t, Noise& n) mutable {
        const float body = std::sin(kTau * 175.0f * t) * std::exp(-t * 32.0f) +
                           0.5f * std::sin(kTau * 420.0f * t) * std::exp(-t * 55.0f);
        const float hit = res.Step(n.Next(), 300.0f, 1.5f) * std::exp(-t * 90.0f) * 3.0f;
        return body + hit;
      },
      0.7f);
}

// A soft square-like tone (odd harmonics), the voice of a little jingle.
float Chip(float freq, float u) {
  return std::sin(kTau * freq * u) + std::sin(kTau * 3.0f * freq * u) / 4.0f + std::sin(kTau * 5.0f * freq * u) / 9.0f;
}

platform::AudioClip Milestone() {
  // A, C sharp, E in quick staccato, then A and E an octave up, held and trilled.
  struct Note {
    float start, length, freq;
  };
  static constexpr Note kNotes[] = {{0.0f, 0.08f, 880.0f},
                                    {0.1f, 0.08f, 1108.7f},
                                    {0.2f, 0.08f, 1318.5f},
                                    {0.32f, 0.5f, 1760.0f},
                                    {0.32f, 0.5f, 1318.5f}};
  return Make(
      AudioClipName::Milestone, 0.9f,
      [](float t, Noise&) {
        float v = 0;
        for (const Note& n : kNotes) {
          const float u = t - n.start;
          if (u < 0 || u > n.length + 0.08f) continue;
          float env = Attack(u, 0.005f) * std::exp(-u * 3.0f);
          if (u > n.length) env *= 1.0f - (u - n.length) / 0.08f;
          const float trill = n.length > 0.2f ? 0.75f + 0.25f * std::sin(kTau * 14.0f * u) : 1.0f;
          v += env * trill * Chip(n.freq, u);
        }
        return v;
      },
      0.7f);
}

constexpr SoundRecipe kSoundRecipes[] = {
    {AudioClipName::Upgrade, Upgrade},   {AudioClipName::RopeSkip, RopeSkip},
    {AudioClipName::DustJump, DustJump}, {AudioClipName::Pop, Pop},
    {AudioClipName::Merge, Merge},       {AudioClipName::Victory, Victory},
    {AudioClipName::CoinTick, CoinTick}, {AudioClipName::Click, Click},
    {AudioClipName::Knock, Knock},       {AudioClipName::Milestone, Milestone},
};
static_assert(std::size(kSoundRecipes) == kAudioClipCount, "one recipe for every effect");

}  // namespace

std::span<const SoundRecipe> SoundRecipes() { return kSoundRecipes; }

platform::AudioClip SynthesiseSound(AudioClipName name) {
  for (const SoundRecipe& r : kSoundRecipes)
    if (r.name == name) return r.synth();
  return {};
}

std::vector<platform::AudioClip> SynthesiseSoundEffects() {
  std::vector<platform::AudioClip> clips;
  clips.reserve(std::size(kSoundRecipes));
  for (const SoundRecipe& r : kSoundRecipes) clips.push_back(r.synth());
  return clips;
}

}  // namespace skipline
