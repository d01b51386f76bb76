// The effects made from code: one recipe for every clip name, each short,
// soft at its ends, no louder than the rope's own sounds, and each clearly
// unlike the others; the desktop's build writes a file for each, which the
// sound player loads, the later ones at their first play.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "../game_fixture.h"
#include "audio/audio_manager.h"
#include "audio/sound_synth.h"

namespace skipline::testing {
namespace {

// What tells two effects apart by ear, roughly: how long, how bright (zero
// crossings a second) and how the loudness runs over the clip (ten parts).
struct Features {
  float seconds = 0, crossings = 0;
  float envelope[10] = {};
};

Features Measure(const platform::AudioClip& c) {
  Features f;
  f.seconds = c.LengthSeconds();
  const size_t n = c.samples.size();
  int cross = 0;
  for (size_t i = 1; i < n; ++i) cross += (c.samples[i - 1] < 0) != (c.samples[i] < 0);
  f.crossings = float(cross) / f.seconds;
  float top = 0;
  for (int b = 0; b < 10; ++b) {
    double sum = 0;
    for (size_t i = n * size_t(b) / 10; i < n * size_t(b + 1) / 10; ++i) sum += double(c.samples[i]) * c.samples[i];
    f.envelope[b] = float(std::sqrt(sum / double(std::max<size_t>(1, n / 10))));
    top = std::max(top, f.envelope[b]);
  }
  for (float& e : f.envelope) e /= top;
  return f;
}

TEST(SoundEffects, EveryClipHasOneShortCleanRecipeNamedAfterIt) {
  ASSERT_EQ(SoundRecipes().size(), size_t(kAudioClipCount));
  const auto clips = SynthesiseSoundEffects();
  for (int k = 0; k < kAudioClipCount; ++k) {
    const auto name = static_cast<AudioClipName>(k);
    SCOPED_TRACE(std::string(AudioClipNameText(name)));
    EXPECT_EQ(SoundRecipes()[size_t(k)].name, name) << "the table runs in the order of the names";
    const platform::AudioClip& c = clips[size_t(k)];
    EXPECT_EQ(c.name, AudioClipNameText(name));
    EXPECT_EQ(c.sampleRate, 44100);
    EXPECT_GT(c.LengthSeconds(), 0.03f);
    EXPECT_LT(c.LengthSeconds(), 1.5f) << "an answer to a tap, not a tune";
    float peak = 0;
    for (float v : c.samples) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.3f);
    EXPECT_LE(peak, 0.8f + 1e-6f) << "no louder than the rope's own sounds";
    EXPECT_LT(std::fabs(c.samples.front()), 0.01f) << "no click as it starts";
    EXPECT_LT(std::fabs(c.samples.back()), 0.01f) << "nor as it ends";
    EXPECT_EQ(SynthesiseSound(name).samples, c.samples) << "the same clip every time";
  }
}

TEST(SoundEffects, EachIsClearlyUnlikeEveryOther) {
  const auto clips = SynthesiseSoundEffects();
  std::vector<Features> f;
  for (const auto& c : clips) f.push_back(Measure(c));
  for (size_t a = 0; a < f.size(); ++a)
    for (size_t b = a + 1; b < f.size(); ++b) {
      SCOPED_TRACE(clips[a].name + " and " + clips[b].name);
      const float length = std::fabs(std::log2(f[a].seconds / f[b].seconds));
      const float brightness = std::fabs(std::log2(f[a].crossings / f[b].crossings));
      float shape = 0;
      for (int k = 0; k < 10; ++k) shape += std::fabs(f[a].envelope[k] - f[b].envelope[k]);
      // Half again as long, half again as bright, or a loudness that runs another way.
      EXPECT_TRUE(length > 0.58f || brightness > 0.58f || shape > 2.0f)
          << "length " << length << ", brightness " << brightness << ", shape " << shape;
    }
}

// The build's sound folder holds every effect, and the later ones load at their first play.
class SoundFiles : public GameTest {};

TEST_F(SoundFiles, TheBuildWritesEveryEffectAndThePlayerLoadsTheLaterOnesWhenFirstPlayed) {
  AudioManager::ClearSound();
  BootGame();
  Frames(2);
  EXPECT_NE(AudioManager::Clip(AudioClipName::Pop), nullptr) << "loaded with the audio source";
  EXPECT_EQ(AudioManager::Clip(AudioClipName::Knock), nullptr) << "not before its first play";
  AudioManager::Play(AudioClipName::Knock);
  ASSERT_NE(AudioManager::Clip(AudioClipName::Knock), nullptr);
  EXPECT_EQ(engine.audioRecord().plays.back().clip, "Knock");
  AudioManager::LoadAll();
  for (int k = 0; k < kAudioClipCount; ++k) {
    const auto name = static_cast<AudioClipName>(k);
    const platform::AudioClip* c = AudioManager::Clip(name);
    ASSERT_NE(c, nullptr) << AudioClipNameText(name);
    // The file is the recipe, to 16-bit rounding.
    const platform::AudioClip made = SynthesiseSound(name);
    ASSERT_EQ(c->samples.size(), made.samples.size()) << AudioClipNameText(name);
    float worst = 0;
    for (size_t i = 0; i < made.samples.size(); ++i)
      worst = std::max(worst, std::fabs(c->samples[i] - made.samples[i]));
    EXPECT_LT(worst, 1.0f / 16384.0f) << AudioClipNameText(name);
  }
  EXPECT_TRUE(engine.Warnings().empty()) << engine.Warnings().front();
}

}  // namespace
}  // namespace skipline::testing
