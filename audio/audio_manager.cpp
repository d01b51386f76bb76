// Sound effects.
#include "audio/audio_manager.h"

#include <string>

#include "core/game_manager.h"
#include "platform/engine.h"

namespace skipline {

platform::Ref<platform::AudioSource> AudioManager::audioSource;
bool AudioManager::loadAtStart = true;

std::map<AudioClipName, std::shared_ptr<const platform::AudioClip>>& AudioManager::audioClips() {
  static std::map<AudioClipName, std::shared_ptr<const platform::AudioClip>> clips;
  return clips;
}

namespace {
// The rope game's own effects, loaded when the audio source arrives; the
// others are loaded at their first play or when the frontend asks (the
// page does after its first frame, and makes none at its start).
constexpr AudioClipName kLoadedAtStart[] = {AudioClipName::Upgrade, AudioClipName::RopeSkip, AudioClipName::DustJump,
                                            AudioClipName::Pop};
}  // namespace

void AudioManager::Initialize(platform::AudioSource* source) {
  audioSource = source;
  if (!source || !loadAtStart) return;
  for (AudioClipName name : kLoadedAtStart) Load(source->engine(), name);
}

void AudioManager::LoadAll() {
  platform::AudioSource* source = audioSource.Get();
  if (!source) return;
  for (int k = 0; k < kAudioClipCount; ++k) Load(source->engine(), static_cast<AudioClipName>(k));
}

void AudioManager::Load(platform::Engine& e, AudioClipName name) {
  if (audioClips().count(name)) return;
  const std::string path = "Sounds/" + std::string(AudioClipNameText(name));
  auto clip = e.resources().Load<platform::AudioClip>(path);
  // A clip that fails is told once and kept as missing, so it is not tried at every play.
  if (!clip) e.Warn("the sound \"" + path + "\" could not be loaded; it will not play");
  audioClips()[name] = clip;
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
  if (!source) return;  // no source yet
  Load(source->engine(), name);
  const platform::AudioClip* clip = Clip(name);
  if (!clip) return;  // the clip failed to load (already reported)
  source->PlayOneShot(clip, static_cast<float>(GameManager::Sound()));
}

}  // namespace skipline
