// The persistent audio source.
#include "audio/game_audio_source.h"

#include "audio/audio_manager.h"
#include "platform/engine.h"

namespace skipline {

GameAudioSource* GameAudioSource::instance = nullptr;

void GameAudioSource::OnCreate() {
  if (instance != nullptr) {
    engine().Destroy(object());
    return;
  }
  InstanceComponentOf::OnCreate();
  engine().KeepAcrossLoads(object());
  auto& source = object().AddComponent<platform::AudioSource>();
  audioSource = &source;
  AudioManager::Initialize(&source);
}

}  // namespace skipline
