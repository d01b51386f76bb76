#pragma once
// Owner of the audio source that plays the sound effects; the first one
// lives for the whole run, and a later copy removes itself.
#include "platform/audio.h"
#include "platform/instance_component.h"

namespace skipline {

class GameAudioSource : public platform::InstanceComponentOf<GameAudioSource> {
 public:
  static GameAudioSource* instance;
  platform::Ref<platform::AudioSource> audioSource;

  void OnCreate() override;
};

}  // namespace skipline
