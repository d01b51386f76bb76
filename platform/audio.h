#pragma once
// Sound as the game sees it: clips loaded by resource path, an audio source
// that plays them once at a volume scale, overlapping, and the output that a
// frontend supplies (a real device, a silent one, or a recorder).
#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"

namespace platform {

struct AudioClip {
  std::string name;         // e.g. "RopeSkip"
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
};

// Keeps every play (headless runs and tests).
class RecordingAudio : public AudioOutput {
 public:
  struct Play {
    double time;
    std::string clip;
    float volume;
  };
  void PlayOneShot(const AudioClip& clip, float volume, double gameTime) override {
    plays.push_back({gameTime, clip.name, volume});
  }
  std::vector<Play> plays;
};

class AudioSource : public ComponentOf<AudioSource> {
 public:
  float volume = 1.0f;
  void PlayOneShot(const AudioClip* clip, float volumeScale = 1.0f);
};

}  // namespace platform
