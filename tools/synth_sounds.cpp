// Writes the game's sound effects (audio/sound_synth.h) as WAV files, one per
// recipe, named after its effect. Run by the build: <folder>/Upgrade.wav, ….
#include <cstdio>
#include <filesystem>
#include <string>

#include "audio/sound_synth.h"
#include "platform/backends/wav_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: skipline_synth OUTPUT_FOLDER\n");
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(argv[1], ec);
  for (const platform::AudioClip& clip : skipline::SynthesiseSoundEffects()) {
    std::string path = std::string(argv[1]) + "/" + clip.name + ".wav";
    std::string error;
    if (!platform::WriteWav(path, clip, error)) {
      std::fprintf(stderr, "skipline_synth: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
