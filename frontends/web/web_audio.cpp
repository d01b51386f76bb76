// The page's sound through Web Audio (see web_audio.h).
#include "frontends/web/web_audio.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>

namespace skipline {
namespace {

// clang-format off
EM_JS(int, web_audio_open, (), {
  var Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return 0;
  try {
    // Kept on Module so the functions below share it. A clip's number is its index in buffers;
    // voices counts the sources started whose onended has not run yet.
    Module.skiplineAudio = {context: new Context(), buffers: [], voices: 0};
    return 1;
  } catch (e) {
    return 0;
  }
});
// A clip's samples (mono, -1 … 1) as an AudioBuffer; its number, or -1.
EM_JS(int, web_audio_buffer, (const float* samples, int count, int rate), {
  var a = Module.skiplineAudio;
  try {
    var b = a.context.createBuffer(1, count, rate);
    var out = b.getChannelData(0);
    for (var i = 0; i < count; ++i) {
      var v = HEAPF32[(samples >> 2) + i];
      // NaN fails both comparisons and then v === v, so it becomes 0; 1.5 becomes 1 and -2 becomes
      // -1.
      out[i] = v > 1 ? 1 : v < -1 ? -1 : v === v ? v : 0;
    }
    a.buffers.push(b);
    return a.buffers.length - 1;
  } catch (e) {
    return -1;
  }
});
// The slot is emptied, not removed, so the numbers of later buffers stay valid. A source already
// playing holds its own reference and plays on.
EM_JS(void, web_audio_free, (int buffer), { Module.skiplineAudio.buffers[buffer] = null; });
EM_JS(void, web_audio_play, (int buffer, double gain, int most), {
  var a = Module.skiplineAudio;
  if (!a.buffers[buffer] || a.voices >= most) return;
  var source = a.context.createBufferSource(), level = a.context.createGain();
  source.buffer = a.buffers[buffer];
  level.gain.value = gain;
  source.connect(level);
  level.connect(a.context.destination);
  ++a.voices;
  source.onended = function() { --a.voices; source.disconnect(); level.disconnect(); };
  source.start();
});
EM_JS(void, web_audio_run, (int running), {
  var c = Module.skiplineAudio && Module.skiplineAudio.context;
  if (!c) return;
  if (running && c.state !== 'running') c.resume();
  if (!running && c.state === 'running') c.suspend();
});
EM_JS(int, web_audio_running, (), {
  var c = Module.skiplineAudio && Module.skiplineAudio.context;
  return c && c.state === 'running' ? 1 : 0;
});
// clang-format on

}  // namespace

// May be called again: once open it returns at once, and after a failure it tries afresh. A pause
// set before the context existed is applied here from paused_.
bool WebAudio::Open(std::string& message) {
  if (open_) return true;
  open_ = web_audio_open() != 0;
  if (!open_) message = "this browser has no Web Audio; playing silent";
  else web_audio_run(paused_ ? 0 : 1);
  return open_;
}

void WebAudio::PlayOneShot(const platform::AudioClip& clip, float volume, double /*gameTime*/) {
  // A clip with nothing in it, or a play while the game is away, sounds nothing.
  if (!open_ || paused_ || clip.samples.empty() || clip.sampleRate < 3000 || clip.sampleRate > 384000) return;
  // Clips are recognised by address, which a new clip can reuse, so name, sample count and rate
  // are compared as well.
  auto it = std::find_if(clips_.begin(), clips_.end(), [&](const Clip& c) { return c.key == &clip; });
  if (it != clips_.end() &&
      (it->name != clip.name || it->samples != clip.samples.size() || it->rate != clip.sampleRate)) {
    // A new clip where an old one lived: the old buffer goes once its plays end.
    web_audio_free(it->buffer);
    clips_.erase(it);
    it = clips_.end();
  }
  if (it == clips_.end()) {
    const int buffer = web_audio_buffer(clip.samples.data(), int(clip.samples.size()), clip.sampleRate);
    // A failed buffer is not remembered, so the clip's next play tries to make it again.
    if (buffer < 0) return;
    clips_.push_back({&clip, clip.name, clip.samples.size(), clip.sampleRate, buffer});
    // push_back may have moved the vector's elements, so the iterator is taken anew.
    it = clips_.end() - 1;
  }
  // A volume of 5 plays at 4, and a negative one at 0. NaN and the infinities also give 0, since
  // clamp alone would let NaN through.
  const float gain = std::isfinite(volume) ? std::clamp(volume, 0.0f, kMaxGain) : 0.0f;
  web_audio_play(it->buffer, double(gain), kMaxVoices);
}

void WebAudio::SetPaused(bool paused) {
  paused_ = paused;
  web_audio_run(paused ? 0 : 1);
}

bool WebAudio::Running() { return web_audio_running() != 0; }

}  // namespace skipline
