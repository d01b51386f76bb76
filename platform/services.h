#pragma once
// The small services every frame reads: time, the screen, the development
// log, random numbers, keys and taps, and the immediate-mode GUI list.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/analytics.h"
#include "platform/audio.h"
#include "platform/math.h"

namespace platform {

struct Time {
  float deltaTime = 0.0f;          // scaled seconds of this frame
  float unscaledDeltaTime = 0.0f;  // real seconds of this frame (the host's clock)
  float timeScale = 1.0f;          // nothing in the game changes it
  double time = 0.0;               // scaled game time at this frame
  double realtimeSinceStartup = 0.0;
  int64_t frameCount = 0;
  int targetFrameRate = -1;  // -1: the host's default pacing
};

struct Screen {
  Screen() = default;
  Screen(int w, int h) : width(w), height(h) {}
  int width = 1080;
  int height = 1920;
  // The edges a phone keeps for itself (a notch, rounded corners, a home
  // indicator), in pixels in from each side; 0 where the whole screen is free.
  struct Insets {
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
  } safeArea;
};

// Plain text lines for developers: the latest kKeptLines are kept for
// inspection (dumps, tests), and every line is echoed to stderr when asked.
class DevLog {
 public:
  static constexpr size_t kKeptLines = 4096;
  void Write(std::string line);
  const std::deque<std::string>& Lines() const { return lines_; }  // oldest first
  uint64_t LinesWritten() const { return written_; }               // also those no longer kept
  void Clear() { lines_.clear(); }
  bool echo = false;

 private:
  std::deque<std::string> lines_;
  uint64_t written_ = 0;
};

// One seedable source for every random draw of the game (xoshiro128**).
class Random {
 public:
  explicit Random(uint64_t seed = 0x5eed5eedULL) { Seed(seed); }
  void Seed(uint64_t seed);
  uint32_t NextU32();
  float Value();                      // uniform in [0, 1]
  float Range(float min, float max);  // uniform in [min, max]
  int Range(int n);                   // uniform in 0 … n − 1; 0 when n <= 0
  Vec2 InsideUnitCircle();

 private:
  uint32_t s_[4];
};

enum class Key : uint8_t {
  None = 0,
  A = 'A',
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Escape = 1,
  Space = ' ',
  F1 = 2,
  F2,
  F3,
  Left,
  Right,  // the arrow keys
};

// One call of the host into the input, as a recording keeps it.
struct InputEvent {
  enum class Kind : uint8_t { KeyDown, KeyUp, Tap, PointerDown, PointerMove, PointerUp };
  Kind kind = Kind::KeyDown;
  Key key = Key::None;  // KeyDown, KeyUp
  Vec2 point;           // the others: screen pixels, origin upper left
  friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

// Input as one frame sees it: keys that went down in this frame and the keys
// held, the taps to hit-test, and the pointer (the mouse or one finger) with
// how far it moved while pressed. The host (window or script) fills it before
// the frame; every press, move and release goes through here, so a recorder
// that sits here sees all of them.
class Input {
 public:
  bool GetKeyDown(Key key) const;
  // Held now; a key pressed and let go between two frames still counts as
  // held in the frame that sees it go down.
  bool GetKey(Key key) const;
  void PressKey(Key key);      // host side: goes down (and stays held until released)
  void ReleaseKey(Key key);    // host side
  void Tap(Vec2 screenPoint);  // host side; origin upper left, pixels
  const std::vector<Vec2>& Taps() const { return taps_; }

  // Host side. A pointer going down is also a tap at that point (a press is
  // how the game's buttons and panels are hit); moves count only while held.
  void PointerDown(Vec2 screenPoint);
  void PointerMove(Vec2 screenPoint);
  void PointerUp(Vec2 screenPoint);
  bool PointerHeld() const { return pointerHeld_; }
  Vec2 PointerPosition() const { return pointer_; }
  // How far the held pointer moved since the last frame, in pixels (x right, y down).
  Vec2 PointerDelta() const { return pointerDelta_; }
  bool PointerWentDown() const { return pointerWentDown_; }
  bool PointerWentUp() const { return pointerWentUp_; }

  void EndFrame();

  // Every host call since the last frame, in order; making the same calls
  // (Apply) before the same frame gives the frame the same input.
  const std::vector<InputEvent>& HostEvents() const { return events_; }
  void Apply(const InputEvent& e);

 private:
  std::vector<Key> down_;
  std::vector<Key> held_;
  std::vector<Key> releaseLater_;  // let go in the frame they went down
  std::vector<Vec2> taps_;
  Vec2 pointer_;
  Vec2 pointerDelta_;
  bool pointerHeld_ = false;
  bool pointerWentDown_ = false;
  bool pointerWentUp_ = false;
  std::vector<InputEvent> events_;
  void MoveTo(Vec2 p);
};

// Immediate-mode overlay labels, collected during the GUI pass each frame.
class Gui {
 public:
  struct Label {
    float x, y, width, height;  // screen pixels, origin upper left
    std::string text;
    int fontSize;
    Color color;
  };
  void DrawLabel(float x, float y, float width, float height, std::string text, int fontSize, Color color);
  const std::vector<Label>& Labels() const { return labels_; }
  void BeginFrame() { labels_.clear(); }

 private:
  std::vector<Label> labels_;
};

// Forwards every analytics event to the frontend's sink (when there is
// one) and keeps a record of it for dumps and tests.
class AnalyticsTee : public AnalyticsSink {
 public:
  AnalyticsTee(AnalyticsSink* real, RecordingAnalytics* record) : real_(real), record_(record) {}
  void GameStarted() override;
  void GameFinished(float score) override;

 private:
  AnalyticsSink* real_;
  RecordingAnalytics* record_;
};

// The same for sounds: every one-shot is recorded, then played for real.
class AudioTee : public AudioOutput {
 public:
  AudioTee(AudioOutput* real, RecordingAudio* record) : real_(real), record_(record) {}
  void PlayOneShot(const AudioClip& clip, float volume, double gameTime) override;
  void SetPaused(bool paused) override;

 private:
  AudioOutput* real_;
  RecordingAudio* record_;
};

// Parses a key name such as "Y" or "space"; Key::None when unknown.
Key KeyFromName(std::string_view name);

}  // namespace platform
