#pragma once
// The game's sound in the browser: Web Audio itself, with no OpenAL layer in
// between. Each clip becomes an AudioBuffer on its first play (again when a
// new clip takes an old one's place), each play a buffer source through a
// gain of the play's volume; up to kMaxVoices sound at once, and a play beyond
// them is dropped, none is cut off. Paused, the audio context is suspended.
//
// The context is made by Open(), which the page calls inside the player's
// first touch: browsers let an audio context play only after one, and making
// it costs start-up time. Plays before it are not heard.
#include <string>
#include <vector>

#include "platform/audio.h"

namespace skipline {

class WebAudio : public platform::AudioOutput {
 public:
  static constexpr int kMaxVoices = 64;
  static constexpr float kMaxGain = 4.0f;

  // Makes the audio context; false and a message when the browser has none.
  bool Open(std::string& message);
  void PlayOneShot(const platform::AudioClip& clip, float volume, double gameTime) override;
  void SetPaused(bool paused) override;
  // True when the context is made and running (sound can be heard).
  static bool Running();

 private:
  struct Clip {
    const platform::AudioClip* key;
    std::string name;
    size_t samples;
    int rate;
    int buffer;  // the page's AudioBuffer
  };
  std::vector<Clip> clips_;
  bool open_ = false;
  bool paused_ = false;
};

}  // namespace skipline
