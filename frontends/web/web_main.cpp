// The game in a browser page: a WebGL 2 canvas drawn by the shared GL ES 3
// renderer (frontends/gles3/), taps from touch and mouse, development keys,
// sound through Web Audio, vibration through the
// Vibration API, the progress store on localStorage, and pausing while the
// page is hidden.
//
// The page (page/shell.html.in) lays the canvas out: the whole window in
// portrait, a portrait band in a landscape window. The phone's safe-area
// insets reach the game as the screen's safe area, in canvas pixels. Each frame the canvas'
// pixels follow its size on screen times the device's pixel ratio, and the
// game's screen is those pixels.
#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "audio/audio_manager.h"
#include "frontends/gles3/adaptive_quality.h"
#include "frontends/gles3/draw_target.h"
#include "frontends/gles3/gl.h"
#include "frontends/gles3/renderer.h"
#include "frontends/web/web_audio.h"
#include "frontends/web/web_services.h"
#include "frontends/web/web_store.h"
#include "frontends/web/web_vibration.h"
#include "platform/engine.h"
#include "scenes/scenes.h"

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr const char* kStoreName = "skipline.settings";
#ifdef SKIPLINE_PAGE_TESTS
constexpr size_t kFrameTimesKept = 600;  // the test build's frame times
#endif
constexpr int kMostFramesBuilding = 300;

// --- the page's side (page/shell.html.in defines the skipline* functions) ---

// clang-format off
EM_JS(void, page_first_frame, (), { if (typeof skiplineFirstFrame === 'function') skiplineFirstFrame(); });
EM_JS(void, page_fail, (const char* message), {
  if (typeof skiplineFail === 'function') skiplineFail(UTF8ToString(message));
});
// A seed from the page's address (?seed=N) for repeatable pictures; -1: none.
EM_JS(double, page_seed, (), {
  var m = /[?&]seed=([0-9]+)/.exec(window.location.search);
  return m ? Number(m[1]) : -1;
});
// Game frames a second from the page's address (?step=60): every animation
// frame then moves the game on by exactly that step, as a headless run does,
// for pictures of a given frame; 0: none (the game follows the clock).
EM_JS(int, page_step, (), {
  var m = /[?&]step=([0-9]+)/.exec(window.location.search);
  return m ? Math.min(1000, Number(m[1])) : 0;
});
// A quality level to hold, from the page's address (?quality=0: the full
// picture); -1: the picture follows the frame rate.
EM_JS(int, page_quality, (), {
  var m = /[?&]quality=([0-9]+)/.exec(window.location.search);
  return m ? Number(m[1]) : -1;
});
EM_JS(void, page_log, (const char* text), { console.log(UTF8ToString(text)); });
EM_JS(void, page_warn, (const char* text), { console.warn(UTF8ToString(text)); });
// The scene the loader opens, from the page's address (?scene=runner); empty: the rope game.
EM_JS(char*, page_scene, (), {
  var m = /[?&]scene=([a-z]+)/.exec(window.location.search);
  if (!m) return 0;
  var n = lengthBytesUTF8(m[1]) + 1;
  var p = _malloc(n);
  stringToUTF8(m[1], p, n);
  return p;
});
// How far the phone's own edges (env(safe-area-inset-*), read from the page's
// probe element) reach into the canvas, CSS pixels from each of its sides.
EM_JS(void, canvas_safe_insets, (double* out), {
  var probe = document.getElementById('safe-area');
  var c = document.getElementById('canvas');
  if (!probe || !c) return;
  var s = getComputedStyle(probe), r = c.getBoundingClientRect();
  var inset = function(v) { var n = parseFloat(v); return isFinite(n) && n > 0 ? n : 0; };
  HEAPF64[(out >> 3) + 0] = Math.max(0, inset(s.paddingLeft) - r.left);
  HEAPF64[(out >> 3) + 1] = Math.max(0, inset(s.paddingTop) - r.top);
  HEAPF64[(out >> 3) + 2] = Math.max(0, inset(s.paddingRight) - (window.innerWidth - r.right));
  HEAPF64[(out >> 3) + 3] = Math.max(0, inset(s.paddingBottom) - (window.innerHeight - r.bottom));
});
// The page's listeners: taps and drags on the canvas, the development keys,
// the page hidden and shown, the page going. Each calls the game at once
// (skipline_touch and the others below), inside the browser's event, so a
// first tap can start the sound. (Emscripten's html5 event layer did the same
// through some 10 KB of script.) Points are whole CSS pixels from the canvas'
// corner; a release of the mouse is listened for on the whole window, so one
// outside the canvas lands. keyNames: the named keys, space-separated, in the
// order of kNamedKeys.
EM_JS(void, page_listen, (const char* keyNames), {
  var names = UTF8ToString(keyNames).split(' ');
  var c = document.getElementById('canvas');
  ['touchstart', 'touchmove', 'touchend', 'touchcancel'].forEach(function(type, kind) {
    c.addEventListener(type, function(e) {
      var r = c.getBoundingClientRect();
      // In the order of their numbers, as the game has always had them.
      var touches = Array.prototype.slice.call(e.changedTouches);
      touches.sort(function(a, b) { return a.identifier - b.identifier; });
      touches.forEach(function(t) {
        _skipline_touch(Math.min(kind, 2), t.identifier, (t.clientX - r.left) | 0, (t.clientY - r.top) | 0);
      });
      e.preventDefault();  // no emulated mouse click after it, no scrolling, no zoom
    }, true);
  });
  ['mousedown', 'mousemove'].forEach(function(type, kind) {
    c.addEventListener(type, function(e) {
      var r = c.getBoundingClientRect();
      if (_skipline_mouse(kind, e.button, (e.clientX - r.left) | 0, (e.clientY - r.top) | 0)) e.preventDefault();
    }, true);
  });
  window.addEventListener('mouseup', function(e) {
    var r = c.getBoundingClientRect();
    if (_skipline_mouse(2, e.button, (e.clientX | 0) - r.left, (e.clientY | 0) - r.top)) e.preventDefault();
  }, true);
  ['keyup', 'keydown'].forEach(function(type, down) {
    window.addEventListener(type, function(e) {
      var letter = e.code.length == 4 && /^Key[A-Z]/.test(e.code) ? e.code.charCodeAt(3) : 0;
      if (_skipline_key(down, letter, names.indexOf(e.code), e.repeat, e.ctrlKey || e.altKey || e.metaKey))
        e.preventDefault();
    }, true);
  });
  var visibility = function() { _skipline_visibility(document.hidden ? 1 : 0); };
  document.addEventListener('visibilitychange', visibility);
  window.addEventListener('beforeunload', function() { _skipline_commit(); });
  visibility();
});
// clang-format on

struct Page {
  std::unique_ptr<platform::Engine> engine;
  skipline::WebAudio* audio = nullptr;  // the engine's; its context is made at the first touch
  skipline::gfx::AdaptiveQuality quality;
  // The multisampled framebuffer the full picture is drawn into, resolved into
  // the canvas (whose own context has none, so that the quality can turn it
  // off); in the canvas' own format, which has no alpha.
  skipline::gfx::DrawTarget multisampled{GL_RGB8, false};
  std::unique_ptr<skipline::gfx::Renderer> renderer;
  // The browser tells when the programs are built (KHR_parallel_shader_compile):
  // until then the page waits for them a frame at a time instead of in a call.
  bool askWhileBuilding = false;
  int framesBuilding = 0;     // animation frames the page has waited for them
  int width = 0, height = 0;  // the canvas' pixels
  double cssWidth = 1, cssHeight = 1;
  double lastFrame = 0;  // ms
  int step = 0;          // game frames a second when fixed (?step=); 0: the clock's time
  bool hidden = false;
  bool stopped = false;  // the page cannot draw: no more frames
  bool audioUnlocked = false;
  bool firstFrameShown = false;
  long finger = -1;  // the touch that is the pointer; -1: none
#ifdef SKIPLINE_PAGE_TESTS
  std::vector<double> frameTimes;  // ms of game and drawing work, the latest last
  std::string reply;               // the text handed to the page's last question
#endif
};

Page g_page;

// Fits the canvas' pixels to its size on screen: the device's pixel ratio
// times the quality's scale, never below one pixel a CSS pixel.
void FitCanvas(Page& p) {
  double w = 0, h = 0;
  emscripten_get_element_css_size(kCanvas, &w, &h);
  const double device = std::clamp(emscripten_get_device_pixel_ratio(), 0.5, 4.0);
  const double ratio = std::max(device * double(p.quality.settings().pixelScale), std::min(device, 1.0));
  if (w < 1 || h < 1) return;
  const int pw = std::max(16, int(std::lround(w * ratio))), ph = std::max(16, int(std::lround(h * ratio)));
  p.cssWidth = w;
  p.cssHeight = h;
  if (pw != p.width || ph != p.height) {
    emscripten_set_canvas_element_size(kCanvas, pw, ph);
    p.width = pw;
    p.height = ph;
  }
}

// The renderer's programs, built while the game was made: the first frame
// waits for them, or looks again at the next animation frame while the
// browser says they are still being built.
bool RendererReady(Page& p) {
  if (p.renderer->Ready()) return true;
  std::string error;
  // A browser that never says they are done is not waited for past a few
  // seconds: then the question that waits for the answer is asked.
  const bool ask = p.askWhileBuilding && ++p.framesBuilding < kMostFramesBuilding;
  switch (p.renderer->FinishInit(error, ask)) {
    case skipline::gfx::Renderer::InitState::Ready: return true;
    case skipline::gfx::Renderer::InitState::Building: return false;
    case skipline::gfx::Renderer::InitState::Failed: break;
  }
  p.stopped = true;
  page_fail(("The game cannot draw in this browser: " + error).c_str());
  return false;
}

void Frame(void* data) {
  Page& p = *static_cast<Page*>(data);
  const double now = emscripten_get_now();
  if (p.hidden || !RendererReady(p)) {
    p.lastFrame = now;
    return;
  }
  if (p.firstFrameShown && p.quality.AddFrame((now - p.lastFrame) / 1000.0)) {
    const skipline::gfx::QualityLevel& q = p.quality.settings();
    const std::string line = "skipline: quality " + std::to_string(p.quality.level()) + " (" +
                             std::to_string(int(std::lround(q.pixelScale * 100.0f))) + " % of the pixels a side, " +
                             "multisampling " + (q.multisampling ? "on" : "off") + ", shadow map " +
                             std::to_string(q.shadowMapSize) + ")";
    page_log(line.c_str());
  }
  FitCanvas(p);
  const float dt = p.step > 0 ? 1.0f / float(p.step)
                              : std::clamp(float((now - p.lastFrame) / 1000.0), 0.0f, platform::Engine::kLongestStep);
  p.lastFrame = now;
  platform::Engine& e = *p.engine;
  e.screen() = {p.width, p.height};
  double inset[4] = {0, 0, 0, 0};
  canvas_safe_insets(inset);
  const double toPixels = p.width / p.cssWidth;
  e.screen().safeArea = {float(inset[0] * toPixels), float(inset[1] * toPixels), float(inset[2] * toPixels),
                         float(inset[3] * toPixels)};
  e.Frame(dt);
  const skipline::gfx::QualityLevel& level = p.quality.settings();
  p.renderer->options.ShadowsAt(level.shadowMapSize);
  const bool multisampled = level.multisampling && p.multisampled.Bind(4, p.width, p.height);
  if (multisampled) {
    p.renderer->SetTarget(int(p.multisampled.framebuffer()), p.multisampled.samples());
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    p.renderer->SetTarget(0, 0);
  }
  p.renderer->Render(e, p.width, p.height);
  if (multisampled) p.multisampled.Show(p.width, p.height);
  for (const std::string& m : p.renderer->TakeMessages()) e.Warn(m);
#ifdef SKIPLINE_PAGE_TESTS
  if (p.frameTimes.size() >= kFrameTimesKept) p.frameTimes.erase(p.frameTimes.begin());
  p.frameTimes.push_back(emscripten_get_now() - now);
#endif
  if (!p.firstFrameShown) {
    p.firstFrameShown = true;
    page_first_frame();
    // The effects the start did not need are made once the page shows.
    emscripten_set_timeout([](void*) { skipline::AudioManager::LoadAll(); }, 0, nullptr);
  }
}

void UnlockAudio(Page& p) {
  if (p.audioUnlocked || p.hidden) return;
  p.audioUnlocked = true;
  std::string message;
  if (!p.audio->Open(message)) page_log(("skipline: " + message).c_str());
}

// A point on the canvas in CSS pixels to the game's screen pixels.
platform::Vec2 Pixels(const Page& p, double x, double y) {
  return {float(x * p.width / p.cssWidth), float(y * p.height / p.cssHeight)};
}

// The first finger down is the pointer (a press, then a drag); more fingers
// only tap.
void OnTouchStart(Page& p, long finger, platform::Vec2 at) {
  UnlockAudio(p);
  if (p.hidden) return;
  platform::Input& in = p.engine->input();
  if (p.finger < 0 && !in.PointerHeld()) {
    p.finger = finger;
    in.PointerDown(at);
  } else {
    in.Tap(at);
  }
}

// The development keys: letters, space, escape, F1 … F3, the arrows; the
// page's listener names a key by its letter or its place in this table.
constexpr std::pair<const char*, platform::Key> kNamedKeys[] = {
    {"Space", platform::Key::Space},     {"Escape", platform::Key::Escape}, {"F1", platform::Key::F1},
    {"F2", platform::Key::F2},           {"F3", platform::Key::F3},         {"ArrowLeft", platform::Key::Left},
    {"ArrowRight", platform::Key::Right}};

std::string NamedKeyList() {
  std::string names;
  for (const auto& [name, key] : kNamedKeys) names += (names.empty() ? "" : " ") + std::string(name);
  return names;
}

platform::Key KeyOf(int letter, int named) {
  if (letter >= 'A' && letter <= 'Z') return static_cast<platform::Key>(letter);
  if (named >= 0 && size_t(named) < std::size(kNamedKeys)) return kNamedKeys[named].second;
  return platform::Key::None;
}

void SetHidden(Page& p, bool hidden) {
  if (hidden == p.hidden) return;
  p.hidden = hidden;
  platform::Engine& e = *p.engine;
  if (hidden) {
    // Releases that happen while away never reach the page: nothing stays pressed.
    platform::Input& in = e.input();
    if (in.PointerHeld()) in.PointerUp(in.PointerPosition());
    p.finger = -1;
    in.ReleaseKey(platform::Key::Left);
    in.ReleaseKey(platform::Key::Right);
    e.audio().SetPaused(true);
    e.store().Commit();
  } else {
    e.audio().SetPaused(false);
    p.lastFrame = emscripten_get_now();  // the time away is not game time
  }
}

// The local time as the digits of "20261225-062655", from the browser's
// clock: the C library's local time (its time zone code) and its strftime
// are some 7 KB of script in the page.
EM_JS(double, page_local_time, (), {
  var d = new Date();
  return ((((d.getFullYear() * 100 + d.getMonth() + 1) * 100 + d.getDate()) * 100 + d.getHours()) * 100 +
          d.getMinutes()) *
             100 +
         d.getSeconds();
});

std::string LocalStamp() {
  const double t = page_local_time();
  if (!(t >= 0.0 && t < 1e14)) return "00000000-000000";
  std::string digits = std::to_string(static_cast<unsigned long long>(t));
  digits.insert(0, 14 - digits.size(), '0');
  return digits.substr(0, 8) + "-" + digits.substr(8);
}

bool Start(Page& p) {
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  attrs.alpha = EM_FALSE;
  attrs.depth = EM_TRUE;
  attrs.stencil = EM_TRUE;
  attrs.antialias = EM_FALSE;  // the full picture is multisampled in a framebuffer of the page's own
  attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_LOW_POWER;
  // The renderer needs no extension but the one asked for below: enabling
  // every one the browser has costs start-up time.
  attrs.enableExtensionsByDefault = EM_FALSE;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = emscripten_webgl_create_context(kCanvas, &attrs);
  if (gl <= 0) {
    page_fail("This browser has no WebGL 2, which the game needs to draw. Try a current Chrome, Firefox or Safari.");
    return false;
  }
  emscripten_webgl_make_context_current(gl);
  p.askWhileBuilding = emscripten_webgl_enable_extension(gl, "KHR_parallel_shader_compile") == EM_TRUE;
  p.quality = skipline::gfx::AdaptiveQuality(1.0 / 60.0, page_quality());
  if (p.quality.pinned()) page_log(("skipline: quality " + std::to_string(p.quality.level()) + " (pinned)").c_str());
  FitCanvas(p);
  // The GL builds the programs while the game is made; nothing here waits for it.
  p.renderer = std::make_unique<skipline::gfx::Renderer>();
  const skipline::gfx::QualityLevel& level = p.quality.settings();
  p.renderer->options.ShadowsAt(level.shadowMapSize);
  p.renderer->SetTarget(0, 0);
  p.renderer->StartInit();

  std::vector<std::string> messages;
  auto store = platform::WebStore::Open(platform::WebStore::LocalStorage(), platform::WebStore::BrowserJson(),
                                        kStoreName, LocalStamp(), messages);
  store->SetMessageHandler([](const std::string& m) { page_warn(("skipline: " + m).c_str()); });
  platform::EngineServices services;
  services.store = std::move(store);
  auto audio = std::make_unique<skipline::WebAudio>();
  p.audio = audio.get();
  services.audio = std::move(audio);
  services.haptics = std::make_unique<skipline::WebVibration>();
  for (const std::string& m : messages) page_warn(("skipline: " + m).c_str());
  p.step = page_step();
  const double seed = page_seed();
  services.seed = seed >= 0 ? uint64_t(seed) : uint64_t(emscripten_get_now() * 1000.0) ^ uint64_t(std::time(nullptr));
  services.screen = {p.width, p.height};
  p.engine = std::make_unique<platform::Engine>(std::move(services));
  skipline::RegisterSynthesisedSounds(*p.engine);
  int playScene = skipline::kGameScene;
  if (char* scene = page_scene()) {
    playScene = skipline::PlaySceneIndex(scene);
    if (playScene < 0) {
      page_warn(
          ("skipline: ?scene= must be game or runner, not \"" + std::string(scene) + "\"; playing the game").c_str());
      playScene = skipline::kGameScene;
    }
    std::free(scene);
  }
  skipline::RegisterGameScenes(*p.engine, playScene);
  // No sound can play before the first tap: every effect is made after the first frame.
  skipline::AudioManager::loadAtStart = false;
  p.engine->LoadScene(skipline::kLoaderScene);

  page_listen(NamedKeyList().c_str());
  p.lastFrame = emscripten_get_now();
  return true;
}

}  // namespace

// What the page (and its tests) may ask of the running game.
extern "C" {

#ifdef SKIPLINE_PAGE_TESTS
// The test build's questions (the browser tests, the benchmark): the page
// players load answers none of them, and ships neither the state dump nor
// the JSON writing it needs.

// The game's state as the headless dump writes it (JSON).
EMSCRIPTEN_KEEPALIVE const char* skipline_dump() {
  if (!g_page.engine) return "null";
  nlohmann::json state = skipline::DumpState(*g_page.engine);
  state["quality"] = g_page.quality.level();
  g_page.reply = state.dump();
  return g_page.reply.c_str();
}

// Where a named target ("start", "upgrade.jumper" …) shows now, as [x, y] in
// the canvas' CSS pixels; "null" when it does not show.
EMSCRIPTEN_KEEPALIVE const char* skipline_target(const char* name) {
  g_page.reply = "null";
  if (g_page.engine && name) {
    if (auto c = skipline::TargetCenter(*g_page.engine, name)) {
      const double x = double(c->x) * g_page.cssWidth / g_page.width,
                   y = double(c->y) * g_page.cssHeight / g_page.height;
      g_page.reply = "[" + std::to_string(x) + "," + std::to_string(y) + "]";
    }
  }
  return g_page.reply.c_str();
}

// 1 when every audio context of the game is running (sound can be heard).
EMSCRIPTEN_KEEPALIVE int skipline_audio_running() { return skipline::WebAudio::Running() ? 1 : 0; }

// The work of the latest frames (game and drawing), milliseconds, as JSON.
EMSCRIPTEN_KEEPALIVE const char* skipline_frame_times() {
  g_page.reply = "[";
  for (size_t i = 0; i < g_page.frameTimes.size(); ++i)
    g_page.reply += (i ? "," : "") + std::to_string(g_page.frameTimes[i]);
  g_page.reply += "]";
  return g_page.reply.c_str();
}
#endif  // SKIPLINE_PAGE_TESTS

// The page's listeners (page_listen). kind: 0 a touch starts, 1 it moves, 2
// it ends or is cancelled; x, y: CSS pixels on the canvas. Returns whether
// the browser's own handling is kept from the event.
EMSCRIPTEN_KEEPALIVE int skipline_touch(int kind, int finger, double x, double y) {
  Page& p = g_page;
  const platform::Vec2 at = Pixels(p, x, y);
  if (kind == 0) {
    OnTouchStart(p, finger, at);
  } else if (finger == p.finger) {
    if (kind == 1) {
      p.engine->input().PointerMove(at);
    } else {
      p.engine->input().PointerUp(at);
      p.finger = -1;
    }
  }
  return 1;
}

// kind: 0 a button goes down on the canvas, 1 the mouse moves over it, 2 a
// button comes up anywhere; only the main button presses.
EMSCRIPTEN_KEEPALIVE int skipline_mouse(int kind, int button, double x, double y) {
  Page& p = g_page;
  platform::Input& in = p.engine->input();
  const platform::Vec2 at = Pixels(p, x, y);
  if (kind == 1) {
    in.PointerMove(at);
    return 0;
  }
  if (button != 0) return 0;
  if (kind == 0) {
    UnlockAudio(p);
    if (!p.hidden) in.PointerDown(at);
    return 1;
  }
  if (in.PointerHeld()) in.PointerUp(at);
  return 0;
}

// letter: 'A' … 'Z' or 0; named: the key's place in kNamedKeys or -1.
EMSCRIPTEN_KEEPALIVE int skipline_key(int down, int letter, int named, int repeat, int modified) {
  Page& p = g_page;
  if (down && modified) return 0;
  const platform::Key k = KeyOf(letter, named);
  if (k == platform::Key::None) return 0;
  if (!down) {
    p.engine->input().ReleaseKey(k);
  } else if (!repeat) {
    UnlockAudio(p);
    if (!p.hidden) p.engine->input().PressKey(k);
  }
  return 1;
}

EMSCRIPTEN_KEEPALIVE void skipline_visibility(int hidden) { SetHidden(g_page, hidden != 0); }

// Writes what the store holds now (the page calls it when it is closed).
EMSCRIPTEN_KEEPALIVE void skipline_commit() {
  if (g_page.engine) g_page.engine->store().Commit();
}

}  // extern "C"

// One frame at each of the browser's animation frames, until the page cannot
// draw. (The browser's own animation frame loop, not emscripten's main loop,
// which brings some 8 KB of script for fullscreen, pointer lock and the like.)
EM_BOOL OnAnimationFrame(double, void* data) {
  Frame(data);
  return static_cast<Page*>(data)->stopped ? EM_FALSE : EM_TRUE;
}

int main() {
  if (!Start(g_page)) return 0;
  emscripten_request_animation_frame_loop(OnAnimationFrame, &g_page);
  return 0;
}
