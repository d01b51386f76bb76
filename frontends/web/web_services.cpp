// The sound effects of the web builds.
#include "frontends/web/web_services.h"

#include <memory>
#include <string>

#include "audio/sound_synth.h"

namespace skipline {

void RegisterSynthesisedSounds(platform::Engine& engine) {
  // Each clip is made when the sound player first loads it: the rope's own
  // sounds as the audio source arrives, the others after the first frame.
  for (const SoundRecipe& recipe : SoundRecipes()) {
    const std::string path = "Sounds/" + std::string(AudioClipNameText(recipe.name));
    auto synth = recipe.synth;
    engine.resources().RegisterLoader<platform::AudioClip>(
        path, [synth] { return std::make_shared<platform::AudioClip>(synth()); });
  }
}

}  // namespace skipline
