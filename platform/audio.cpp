// The audio source hands its plays to the frontend's output.
#include "platform/audio.h"

#include "platform/engine.h"

namespace platform {

void AudioSource::PlayOneShot(const AudioClip* clip, float volumeScale) {
  if (!clip) {
    engine().Warn("a sound was played before its clip was loaded; it is skipped");
    return;
  }
  engine().audio().PlayOneShot(*clip, volume * volumeScale, engine().time().time);
}

}  // namespace platform
