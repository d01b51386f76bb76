#pragma once
// Sound files: 16-bit PCM WAV, read into and written from AudioClip.
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/resources.h"

namespace platform {

// Mono or stereo 16-bit PCM (stereo is mixed down). False with a reason
// for anything else or a damaged file.
bool ReadWav(const std::string& path, AudioClip& clip, std::string& error);
bool WriteWav(const std::string& path, const AudioClip& clip, std::string& error);

// Registers every <dir>/<folder>/*.wav as the resource "<folder>/<name>",
// loaded on first use. A file that fails to load later reads as missing.
// Without `withSamples` a clip is its name alone and no file is read (for
// runs that only record what plays).
void RegisterWavFolder(Resources& resources, const std::string& dir, const std::string& folder,
                       std::vector<std::string>& messages, bool withSamples = true);

}  // namespace platform
