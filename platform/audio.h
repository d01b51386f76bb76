#pragma once
// Sound as the game sees it: clips loaded by resource path, an audio source
// that plays them once at a volume scale, overlapping, and the output that a
// frontend supplies (a real device, a silent one, or a recorder).
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"

namespace platform {

struct AudioClip {
  std::string name;  // e.g. "RopeSkip"
  int sampleRate = 44100;
  std::vector<float> samples;  // mono, -1 … 1
  float LengthSeconds() const { return sampleRate > 0 ? float(samples.size()) / float(sampleRate) : 0.0f; }
};

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Starts one play of the clip; never cuts off a play that is still sounding.
  virtual void PlayOneShot(const AudioClip& clip, float volume, double gameTime) = 0;
  // Pause and mute while the game is in the background.
  virtual void SetPaused(bool /*paused*/) {}
  // False for an output that plays nothing (no device; a recording): the
  // sound files need not be read for it.
  virtual bool Audible() const { return true; }
};

// Keeps the latest plays (headless runs, dumps and tests): the last
// kKeptPlays of them, so that a run of hours does not grow without end.
class RecordingAudio : public AudioOutput {
 public:
  static constexpr size_t kKeptPlays = 4096;
  struct Play {
    double time;
    std::string clip;
    float volume;
  };
  void PlayOneShot(const AudioClip& clip, float volume, double gameTime) override {
    if (plays.size() >= kKeptPlays) plays.pop_front();
    plays.push_back({gameTime, clip.name, volume});
    ++playCount;
    ++playsByClip[clip.name];
  }
  bool Audible() const override { return false; }
  std::deque<Play> plays;  // oldest first
  // Every play of the run, also those no longer kept: in all and by clip.
  uint64_t playCount = 0;
  std::map<std::string, uint64_t, std::less<>> playsByClip;
};

class AudioSource : public ComponentOf<AudioSource> {
 public:
  float volume = 1.0f;
  void PlayOneShot(const AudioClip* clip, float volumeScale = 1.0f);
};

}  // namespace platform
