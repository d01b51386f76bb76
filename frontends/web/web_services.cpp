// The sound effects of the web builds.
#include "frontends/web/web_services.h"

#include <memory>

#include "audio/sound_synth.h"

namespace skipline {

void RegisterSynthesisedSounds(platform::Engine& engine) {
  for (platform::AudioClip& clip : SynthesiseSoundEffects()) {
    const std::string path = "Sounds/" + clip.name;
    engine.resources().Register(path, std::make_shared<platform::AudioClip>(std::move(clip)));
  }
}

}  // namespace skipline
