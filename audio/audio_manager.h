#pragma once
// The sound effects: loaded once by resource path, played as overlapping
// one-shots on the one persistent audio source, at the volume of the
// player's sound setting ("soundLevel", read at every play).
#include <map>
#include <memory>

#include "core/game_types.h"
#include "platform/audio.h"
#include "platform/object.h"

namespace skipline {

class AudioManager {
 public:
  static void Initialize(platform::AudioSource* source);
  static void Play(AudioClipName name);
  static void ClearSound();
  // Loads every effect that is not loaded yet (the page, after its first frame).
  static void LoadAll();
  static platform::AudioSource* Source() { return audioSource.Get(); }
  // Whether the rope game's own effects are made as the audio source arrives
  // (the default), or wait for LoadAll: the page plays nothing before the
  // player's first tap, so its start makes none of them.
  static bool loadAtStart;
  static const platform::AudioClip* Clip(AudioClipName name);

 private:
  static platform::Ref<platform::AudioSource> audioSource;
  static void Load(platform::Engine& e, AudioClipName name);
  static std::map<AudioClipName, std::shared_ptr<const platform::AudioClip>>& audioClips();
};

}  // namespace skipline
