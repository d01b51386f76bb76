#pragma once
// The four sound effects: loaded once by resource path, played as
// overlapping one-shots on the one persistent audio source, at the volume
// of the player's sound setting ("soundLevel", read at every play).
#include <map>
#include <memory>

#include "core/game_types.h"
#include "platform/audio.h"
#include "platform/component.h"

namespace skipline {

class AudioManager {
 public:
  static void Initialize(platform::AudioSource* source);
  static void Play(AudioClipName name);
  static void ClearSound();
  static platform::AudioSource* Source() { return audioSource.Get(); }
  static const platform::AudioClip* Clip(AudioClipName name);

 private:
  static platform::Ref<platform::AudioSource> audioSource;
  static std::map<AudioClipName, std::shared_ptr<const platform::AudioClip>>& audioClips();
};

// Owner of the audio source; the first one lives for the whole run.
class GameAudioSource : public platform::ComponentOf<GameAudioSource> {
 public:
  static GameAudioSource* instance;
  platform::Ref<platform::AudioSource> audioSource;

  void OnCreate() override;
  void OnDestroyed() override {
    if (instance == this) instance = nullptr;
  }
};

}  // namespace skipline
