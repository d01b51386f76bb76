#pragma once
// The game's sound effects made from code: a chime for upgrades, the rope's
// swish, the dust thud of a landing, a balloon pop, the merge's rising chime,
// the victory's fanfare, the coins' tick, the buttons' click, the knock of a
// closed card and the milestone's jingle. The build writes them as WAV files
// for the desktop; the browser build makes them in memory instead of
// fetching files. The same code on both, so the clips agree sample for
// sample (before the files' 16-bit rounding).
#include <span>
#include <vector>

#include "core/game_types.h"
#include "platform/audio.h"

namespace skipline {

// One effect: its name and the recipe that makes it (mono, 44100 Hz).
struct SoundRecipe {
  AudioClipName name;
  platform::AudioClip (*synth)();
};

// Every effect, one row each, in the order of AudioClipName.
std::span<const SoundRecipe> SoundRecipes();

// The effect of that name; an empty clip for a name with no recipe.
platform::AudioClip SynthesiseSound(AudioClipName name);

// Every effect of SoundRecipes(), in its order.
std::vector<platform::AudioClip> SynthesiseSoundEffects();

}  // namespace skipline
