// Sound through OpenAL Soft: the clip buffers, the source pool, pausing, and
// the loopback device the tests listen through.
#include "platform/backends/openal/openal_audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>  // OpenAL Soft's loopback device
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace platform {

namespace {

// Enough voices for the game's busiest moment (a row of eight landing at
// once plus coins and a jingle), and a ceiling so a runaway loop of plays
// cannot eat the device.
constexpr int kInitialSources = 8;
constexpr int kMaxSources = 64;
constexpr float kMaxGain = 4.0f;

// Opens the default device with the sound libraries' own complaints kept
// off the terminal: on a machine without sound, ALSA prints lines of
// configuration errors before OpenAL gives up, and the player should see one
// message from the game instead.
ALCdevice* OpenDefaultDeviceQuietly() {
  std::fflush(stderr);
  int saved = dup(STDERR_FILENO);
  int null = open("/dev/null", O_WRONLY);
  if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
  ALCdevice* device = alcOpenDevice(nullptr);
  std::fflush(stderr);
  if (saved >= 0) {
    dup2(saved, STDERR_FILENO);
    close(saved);
  }
  if (null >= 0) close(null);
  return device;
}

}  // namespace

struct OpenAlAudio::Impl {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  bool loopback = false;
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;

  struct Clip {
    const AudioClip* key;
    std::string name;
    size_t samples;
    int rate;
    ALuint buffer;
  };
  std::vector<Clip> clips;
  std::vector<ALuint> retired;  // buffers of replaced clips, freed once no source holds them
  std::vector<ALuint> sources;
  std::vector<ALuint> pausedSources;
  bool paused = false;

  void Current() const { alcMakeContextCurrent(context); }

  bool AddSource() {
    if (int(sources.size()) >= kMaxSources) return false;
    alGetError();
    ALuint s = 0;
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR) return false;
    // Flat sound: the game's effects have no place in space.
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(s, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcef(s, AL_MAX_GAIN, kMaxGain);
    sources.push_back(s);
    return true;
  }

  static ALint State(ALuint s) {
    ALint state = AL_INITIAL;
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    return state;
  }

  ALuint IdleSource() {
    for (ALuint s : sources) {
      ALint st = State(s);
      if (st != AL_PLAYING && st != AL_PAUSED) return s;
    }
    return AddSource() ? sources.back() : 0;
  }

  void FreeRetired() {
    retired.erase(std::remove_if(retired.begin(), retired.end(),
                                 [&](ALuint b) {
                                   for (ALuint s : sources) {
                                     ALint held = 0;
                                     alGetSourcei(s, AL_BUFFER, &held);
                                     if (ALuint(held) != b) continue;
                                     ALint st = State(s);
                                     if (st == AL_PLAYING || st == AL_PAUSED) return false;
                                     alSourcei(s, AL_BUFFER, 0);
                                   }
                                   alDeleteBuffers(1, &b);
                                   return true;
                                 }),
                  retired.end());
  }

  // The clip's buffer, uploaded on its first play.
  ALuint BufferFor(const AudioClip& clip) {
    auto it = std::find_if(clips.begin(), clips.end(), [&](const Clip& c) { return c.key == &clip; });
    if (it != clips.end()) {
      if (it->name == clip.name && it->samples == clip.samples.size() && it->rate == clip.sampleRate) return it->buffer;
      // A new clip where an old one lived: upload again, retire the old buffer.
      retired.push_back(it->buffer);
      clips.erase(it);
      FreeRetired();
    }
    std::vector<int16_t> pcm(clip.samples.size());
    for (size_t i = 0; i < pcm.size(); ++i) {
      float v = clip.samples[i];
      v = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
      pcm[i] = static_cast<int16_t>(std::lround(v * 32767.0f));
    }
    alGetError();
    ALuint b = 0;
    alGenBuffers(1, &b);
    alBufferData(b, AL_FORMAT_MONO16, pcm.data(), ALsizei(pcm.size() * sizeof(int16_t)), clip.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
      alDeleteBuffers(1, &b);
      return 0;
    }
    clips.push_back({&clip, clip.name, clip.samples.size(), clip.sampleRate, b});
    return b;
  }

  void Close() {
    if (context) {
      Current();
      for (ALuint s : sources) alSourceStop(s);
      if (!sources.empty()) alDeleteSources(ALsizei(sources.size()), sources.data());
      for (const Clip& c : clips) alDeleteBuffers(1, &c.buffer);
      for (ALuint b : retired) alDeleteBuffers(1, &b);
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(context);
    }
    if (device) alcCloseDevice(device);
    context = nullptr;
    device = nullptr;
  }
};

OpenAlAudio::OpenAlAudio() : impl_(std::make_unique<Impl>()) {}
OpenAlAudio::~OpenAlAudio() { impl_->Close(); }

std::unique_ptr<OpenAlAudio> OpenAlAudio::OpenDevice(std::string& error) {
  ALCdevice* device = OpenDefaultDeviceQuietly();
  if (!device) {
    error = "no sound device";
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context) {
    alcCloseDevice(device);
    error = "the sound device refuses a context";
    return nullptr;
  }
  std::unique_ptr<OpenAlAudio> a(new OpenAlAudio());
  a->impl_->device = device;
  a->impl_->context = context;
  a->impl_->Current();
  for (int i = 0; i < kInitialSources; ++i) a->impl_->AddSource();
  return a;
}

std::unique_ptr<OpenAlAudio> OpenAlAudio::OpenLoopback(int sampleRate, std::string& error) {
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    error = "this OpenAL has no loopback device";
    return nullptr;
  }
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto supported =
      reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!open || !supported || !render) {
    error = "the OpenAL loopback functions are missing";
    return nullptr;
  }
  ALCdevice* device = open(nullptr);
  if (!device) {
    error = "the OpenAL loopback device does not open";
    return nullptr;
  }
  if (!supported(device, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
    alcCloseDevice(device);
    error = "the loopback device cannot mix stereo float at " + std::to_string(sampleRate) + " Hz";
    return nullptr;
  }
  const ALCint attrs[] = {
      ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, ALC_FREQUENCY, sampleRate, 0};
  ALCcontext* context = alcCreateContext(device, attrs);
  if (!context) {
    alcCloseDevice(device);
    error = "the loopback device refuses a context";
    return nullptr;
  }
  std::unique_ptr<OpenAlAudio> a(new OpenAlAudio());
  a->impl_->device = device;
  a->impl_->context = context;
  a->impl_->loopback = true;
  a->impl_->renderSamples = render;
  a->impl_->Current();
  for (int i = 0; i < kInitialSources; ++i) a->impl_->AddSource();
  return a;
}

void OpenAlAudio::PlayOneShot(const AudioClip& clip, float volume, double /*gameTime*/) {
  Impl& d = *impl_;
  // A clip with nothing in it, or a play while the game is away, sounds nothing.
  if (d.paused || clip.samples.empty() || clip.sampleRate < 1000 || clip.sampleRate > 384000) return;
  d.Current();
  ALuint buffer = d.BufferFor(clip);
  if (!buffer) return;
  ALuint s = d.IdleSource();
  if (!s) return;  // every voice is busy: this play is dropped, none is cut off
  float gain = std::isfinite(volume) ? std::clamp(volume, 0.0f, kMaxGain) : 0.0f;
  alSourcei(s, AL_BUFFER, ALint(buffer));
  alSourcef(s, AL_GAIN, gain);
  alSourcePlay(s);
}

void OpenAlAudio::SetPaused(bool paused) {
  Impl& d = *impl_;
  if (paused == d.paused) return;
  d.Current();
  d.paused = paused;
  if (paused) {
    d.pausedSources.clear();
    for (ALuint s : d.sources)
      if (Impl::State(s) == AL_PLAYING) d.pausedSources.push_back(s);
    for (ALuint s : d.pausedSources) alSourcePause(s);
  } else {
    for (ALuint s : d.pausedSources) alSourcePlay(s);
    d.pausedSources.clear();
  }
}

bool OpenAlAudio::RenderMix(std::vector<float>& out, int frames) {
  Impl& d = *impl_;
  if (!d.loopback || frames < 0) return false;
  d.Current();
  out.assign(size_t(frames) * 2, 0.0f);
  if (frames > 0) d.renderSamples(d.device, out.data(), frames);
  return true;
}

bool OpenAlAudio::IsLoopback() const { return impl_->loopback; }

int OpenAlAudio::Sounding() const {
  impl_->Current();
  int n = 0;
  for (ALuint s : impl_->sources)
    if (Impl::State(s) == AL_PLAYING) ++n;
  return n;
}

int OpenAlAudio::UploadedClips() const { return int(impl_->clips.size()); }
int OpenAlAudio::PoolSize() const { return int(impl_->sources.size()); }

}  // namespace platform

namespace skipline {

std::unique_ptr<platform::AudioOutput> MakeOpenAlOutput(std::vector<std::string>& messages) {
  std::string error;
  if (auto a = platform::OpenAlAudio::OpenDevice(error)) return a;
  messages.push_back("no sound device; playing silent");
  return std::make_unique<platform::SilentAudio>();
}

}  // namespace skipline
