#pragma once
// The game's four sound effects made from code: a chime for upgrades, the
// rope's swish, the dust thud of a landing and a balloon pop. The build
// writes them as WAV files for the desktop; the browser build makes them at
// start-up instead of fetching files. The same code on both, so the clips
// agree sample for sample (before the files' 16-bit rounding).
#include <vector>

#include "platform/audio.h"

namespace skipline {

// Upgrade, RopeSkip, DustJump and Pop, mono at 44100 Hz, peaks at 0.8.
std::vector<platform::AudioClip> SynthesiseSoundEffects();

}  // namespace skipline
