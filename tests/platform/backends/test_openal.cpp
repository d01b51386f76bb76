// The OpenAL sound output, heard through a loopback device that mixes into
// memory: plays are audible at their volume, overlap without cutting each
// other off, pause and resume, and bad clips or volumes stay silent.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/backends/openal/openal_audio.h"
#include "platform/engine.h"

using namespace platform;

namespace {

// Clips and the loopback mix share this rate, so a length in seconds means the same number of
// samples in both.
constexpr int kRate = 44100;

// Makes a sine clip of seconds * 44100 samples, so 0.5 s gives 22050. At amplitude 0.5 its root
// mean square is about 0.35.
AudioClip Tone(const std::string& name, float seconds, float hz = 440.0f, float amplitude = 0.5f) {
  AudioClip c;
  c.name = name;
  c.sampleRate = kRate;
  c.samples.resize(size_t(seconds * float(kRate)));
  for (size_t i = 0; i < c.samples.size(); ++i)
    c.samples[i] = amplitude * std::sin(2.0f * 3.14159265f * hz * float(i) / float(kRate));
  return c;
}

class OpenAlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // Without a loopback device a test is skipped and not failed, and its body does not run, so
    // the tests may use audio without a null check.
    audio = OpenAlAudio::OpenLoopback(kRate, error);
    if (!audio) GTEST_SKIP() << "no OpenAL loopback device: " << error;
  }
  // Root mean square of the next `seconds` of the mix.
  float Loudness(float seconds) {
    // Rendering is what moves the device's time on. Some calls therefore ignore the result and
    // just let a sound run for that long.
    std::vector<float> mix;
    EXPECT_TRUE(audio->RenderMix(mix, int(seconds * float(kRate))));
    double sum = 0;
    for (float v : mix) sum += double(v) * double(v);
    return mix.empty() ? 0.0f : float(std::sqrt(sum / double(mix.size())));
  }
  std::unique_ptr<OpenAlAudio> audio;
};

TEST_F(OpenAlTest, APlayIsHeardAtItsVolumeAndSilentAtZero) {
  AudioClip clip = Tone("RopeSkip", 0.5f);
  EXPECT_LT(Loudness(0.05f), 1e-5f) << "silence before any play";
  audio->PlayOneShot(clip, 1.0f, 0.0);
  const float full = Loudness(0.1f);
  EXPECT_GT(full, 0.1f);
  // The clip has 0.4 s left, so rendering 0.5 s is enough to finish it before the next play is
  // measured.
  Loudness(0.5f);  // let it end
  audio->PlayOneShot(clip, 0.5f, 0.0);
  const float half = Loudness(0.1f);
  EXPECT_NEAR(half / full, 0.5f, 0.08f) << "gain is linear in the volume";
  Loudness(0.5f);
  audio->PlayOneShot(clip, 0.0f, 0.0);
  EXPECT_LT(Loudness(0.1f), 1e-5f);
  // A finished play leaves silence behind.
  Loudness(0.5f);
  EXPECT_EQ(audio->Sounding(), 0);
  EXPECT_LT(Loudness(0.05f), 1e-5f);
}

TEST_F(OpenAlTest, OneShotsOverlapAndNoneIsCutOff) {
  AudioClip clip = Tone("Pop", 0.4f);
  audio->PlayOneShot(clip, 0.4f, 0.0);
  const float one = Loudness(0.05f);
  audio->PlayOneShot(clip, 0.4f, 0.05);  // while the first still sounds
  EXPECT_EQ(audio->Sounding(), 2);
  // The second play starts 0.05 s after the first, which is exactly 22 periods at 440 Hz. The two
  // are in phase and add up instead of cancelling.
  EXPECT_GT(Loudness(0.05f), one * 1.05f) << "two plays mix";
  // More plays at once than the first pool had: every one sounds.
  for (int i = 0; i < 20; ++i) audio->PlayOneShot(clip, 0.02f, 0.1);
  // Two plays plus twenty. So far 0.1 s of the first 0.4 s clip has been rendered, so none has
  // ended.
  EXPECT_EQ(audio->Sounding(), 22);
  EXPECT_GE(audio->PoolSize(), 22);
  EXPECT_EQ(audio->UploadedClips(), 1) << "one buffer for the clip, however often it plays";
  AudioClip other = Tone("DustJump", 0.1f, 220.0f);
  audio->PlayOneShot(other, 0.5f, 0.1);
  EXPECT_EQ(audio->UploadedClips(), 2);
}

TEST_F(OpenAlTest, PauseSilencesAndResumeCarriesOn) {
  AudioClip clip = Tone("Upgrade", 0.6f);
  audio->PlayOneShot(clip, 1.0f, 0.0);
  EXPECT_GT(Loudness(0.1f), 0.1f);
  audio->SetPaused(true);
  EXPECT_LT(Loudness(0.2f), 1e-5f);
  audio->PlayOneShot(clip, 1.0f, 0.0);  // a play while away is dropped
  EXPECT_LT(Loudness(0.1f), 1e-5f);
  audio->SetPaused(false);
  // The count is one because the play made during the pause was not queued for later.
  EXPECT_EQ(audio->Sounding(), 1);
  EXPECT_GT(Loudness(0.1f), 0.1f);
  // It resumed where it was: 0.5 s of it were left, not 0.6.
  Loudness(0.45f);
  // Before this 0.2 s had been heard, so 0.4 s remained and 0.45 s of mix finishes it. A restart
  // at resume would have left 0.5 s, and it would still be sounding.
  EXPECT_EQ(audio->Sounding(), 0);
}

TEST_F(OpenAlTest, BadClipsAndVolumesPlayNothingAndBreakNothing) {
  AudioClip empty;
  empty.name = "empty";
  AudioClip noRate = Tone("noRate", 0.1f);
  noRate.sampleRate = 0;
  AudioClip wild = Tone("wild", 0.2f);
  // One sample is not a number and the next is far out of range. The clip still plays, but the mix
  // must come out finite and within about full scale.
  wild.samples[10] = NAN;
  wild.samples[11] = 40.0f;
  audio->PlayOneShot(empty, 1.0f, 0.0);
  audio->PlayOneShot(noRate, 1.0f, 0.0);
  audio->PlayOneShot(Tone("nan", 0.1f), NAN, 0.0);
  audio->PlayOneShot(Tone("negative", 0.1f), -3.0f, 0.0);
  EXPECT_LT(Loudness(0.1f), 1e-5f);
  audio->PlayOneShot(wild, 1.0f, 0.0);
  std::vector<float> mix;
  ASSERT_TRUE(audio->RenderMix(mix, 2000));
  for (float v : mix) ASSERT_TRUE(std::isfinite(v) && std::fabs(v) <= 1.01f);
}

TEST_F(OpenAlTest, TheEnginesSoundsReachTheDevice) {
  EngineServices services;
  services.audio = std::move(audio);
  // The raw pointer is taken before services moves into the engine. The engine then owns the
  // device, so the pointer is good only while the engine lives.
  OpenAlAudio* device = static_cast<OpenAlAudio*>(services.audio.get());
  Engine engine(std::move(services));
  AudioClip clip = Tone("RopeSkip", 0.3f);
  auto& source = engine.CreateObject("speaker").AddComponent<AudioSource>();
  source.volume = 0.8f;
  source.PlayOneShot(&clip);
  std::vector<float> mix;
  ASSERT_TRUE(device->RenderMix(mix, 4410));
  float peak = 0;
  for (float v : mix) peak = std::max(peak, std::fabs(v));
  // The tone's 0.5 amplitude at volume 0.8 should peak near 0.4; the bound leaves room for the
  // mixer.
  EXPECT_GT(peak, 0.2f);
  ASSERT_EQ(engine.audioRecord().plays.size(), 1u);
  EXPECT_FLOAT_EQ(engine.audioRecord().plays[0].volume, 0.8f);
}

// Passes with or without a sound device: the output must exist either way, and the calls below
// must work on whichever kind was returned.
TEST(OpenAlOutput, TheGameAlwaysGetsAnOutputAndAtMostOneMessage) {
  std::vector<std::string> messages;
  std::unique_ptr<AudioOutput> out = skipline::MakeOpenAlOutput(messages);
  ASSERT_NE(out, nullptr);
  ASSERT_LE(messages.size(), 1u);
  if (!messages.empty()) {
    EXPECT_EQ(messages[0], "no sound device; playing silent");
  }
  AudioClip clip = Tone("Pop", 0.05f);
  out->PlayOneShot(clip, 1.0f, 0.0);
  out->SetPaused(true);
  out->SetPaused(false);
}

}  // namespace
