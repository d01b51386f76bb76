#pragma once
// The desktop's sound: an AudioOutput on OpenAL Soft.
//
// Each clip is uploaded once (per clip object) as a 16-bit mono buffer; each
// play takes an idle source from a pool at the play's volume, so one-shots
// overlap and none is ever cut off (the pool grows while the device gives
// sources; a play that finds none left is dropped). Pausing pauses every
// sounding source and resumes them where they were.
//
// Without a sound device the game plays silent, after one message. For
// tests, a loopback device (ALC_SOFT_loopback) renders the mix into memory.
// No OpenAL header leaks out of here.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace platform {

class OpenAlAudio : public AudioOutput {
 public:
  ~OpenAlAudio() override;
  OpenAlAudio(const OpenAlAudio&) = delete;
  OpenAlAudio& operator=(const OpenAlAudio&) = delete;

  // The default device; nullptr and a message when there is none.
  static std::unique_ptr<OpenAlAudio> OpenDevice(std::string& error);
  // A device that plays into memory: stereo float at sampleRate, rendered by RenderMix().
  static std::unique_ptr<OpenAlAudio> OpenLoopback(int sampleRate, std::string& error);

  void PlayOneShot(const AudioClip& clip, float volume, double gameTime) override;
  void SetPaused(bool paused) override;

  // Loopback only: the next `frames` frames of the mix, interleaved stereo
  // (2 × frames floats). False on a device that plays to speakers.
  bool RenderMix(std::vector<float>& out, int frames);

  bool IsLoopback() const;
  int Sounding() const;       // sources playing now
  int UploadedClips() const;  // buffers made so far
  int PoolSize() const;

 private:
  OpenAlAudio();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Plays nothing (no device).
class SilentAudio : public AudioOutput {
 public:
  void PlayOneShot(const AudioClip&, float, double) override {}
  bool Audible() const override { return false; }
};

}  // namespace platform

namespace skipline {

// The game's sound output: OpenAL on the default device, else silent with
// the message "no sound device; playing silent" added to `messages`.
std::unique_ptr<platform::AudioOutput> MakeOpenAlOutput(std::vector<std::string>& messages);

}  // namespace skipline
