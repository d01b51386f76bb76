// Sound effects.
#include "audio/audio_manager.h"

#include <string>

#include "core/game_manager.h"
#include "platform/engine.h"

namespace skipline {

platform::Ref<platform::AudioSource> AudioManager::audioSource;

std::map<AudioClipName, std::shared_ptr<const platform::AudioClip>>& AudioManager::audioClips() {
  static std::map<AudioClipName, std::shared_ptr<const platform::AudioClip>> clips;
  return clips;
}

void AudioManager::Initialize(platform::AudioSource* source) {
  audioSource = source;
  if (!source) return;
  platform::Engine& e = source->engine();
  for (AudioClipName name :
       {AudioClipName::Upgrade, AudioClipName::RopeSkip, AudioClipName::DustJump, AudioClipName::Pop}) {
    if (audioClips().count(name)) continue;
    const std::string path = "Sounds/" + std::string(AudioClipNameText(name));
    auto clip = e.resources().Load<platform::AudioClip>(path);
    if (!clip) {
      e.Warn("the sound \"" + path + "\" could not be loaded; it will not play");
      continue;
    }
    audioClips()[name] = clip;
  }
}

void AudioManager::ClearSound() {
  audioClips().clear();
  Initialize(audioSource.Get());
}

const platform::AudioClip* AudioManager::Clip(AudioClipName name) {
  auto it = audioClips().find(name);
  return it == audioClips().end() ? nullptr : it->second.get();
}

void AudioManager::Play(AudioClipName name) {
  platform::AudioSource* source = audioSource.Get();
  const platform::AudioClip* clip = Clip(name);
  if (!source || !clip) return;  // no source yet, or the clip failed to load (already reported)
  source->PlayOneShot(clip, static_cast<float>(GameManager::Sound()));
}

}  // namespace skipline
