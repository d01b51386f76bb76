// Time-independent services: log, random numbers, input, GUI labels, and the
// tees that record analytics and sounds on their way out.
#include "platform/services.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/printable_text.h"

namespace platform {

// Gathers host input for a frame and passes logs, labels, events and sounds outward. Input keeps
// each host call twice, as an event for replay and as the state the game reads; EndFrame drops
// what belongs to one frame but leaves held keys and a held pointer. Random draws all come from
// NextU32, so a seed fixes the sequence. The tees write their record first and forward only when a
// real output exists.
void DevLog::Write(std::string line) {
  if (echo) std::fputs(("[log] " + PrintableText(line) + "\n").c_str(), stderr);
  if (lines_.size() >= kKeptLines) lines_.pop_front();
  lines_.push_back(std::move(line));
  ++written_;
}

namespace {
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void Random::Seed(uint64_t seed) {
  // SplitMix advances seed through its reference, so the two calls give different words.
  uint64_t a = SplitMix(seed), b = SplitMix(seed);
  s_[0] = static_cast<uint32_t>(a);
  s_[1] = static_cast<uint32_t>(a >> 32);
  s_[2] = static_cast<uint32_t>(b);
  s_[3] = static_cast<uint32_t>(b >> 32);
  // An all-zero state would stay zero through every shift, xor and rotation, and each draw would
  // be 0.
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t Random::NextU32() {
  uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  // Saved before s_[1] is overwritten; the xor steps below depend on their order too.
  uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

float Random::Value() {
  // 24 random bits over 2^24 − 1: both 0 and 1 can come out.
  return static_cast<float>(NextU32() >> 8) / 16777215.0f;
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

// Scales the draw to n and keeps the upper 32 bits: for n = 6, a draw of 0x80000000 gives 3, and
// the largest draw gives 5.
int Random::Range(int n) {
  if (n <= 0) return 0;
  // Lemire's multiply-shift: unbiased enough for game draws of small n.
  return static_cast<int>((static_cast<uint64_t>(NextU32()) * static_cast<uint64_t>(n)) >> 32);
}

Vec2 Random::InsideUnitCircle() {
  for (;;) {
    // The braces fix the order of the draws, x before y, so a seed repeats the same points. Points
    // in the corners of the square are drawn again, which keeps the spread over the disc even.
    Vec2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.x * p.x + p.y * p.y <= 1.0f) return p;
  }
}

bool Input::GetKeyDown(Key key) const { return std::find(down_.begin(), down_.end(), key) != down_.end(); }
bool Input::GetKey(Key key) const { return std::find(held_.begin(), held_.end(), key) != held_.end(); }
void Input::PressKey(Key key) {
  events_.push_back({InputEvent::Kind::KeyDown, key, {}});
  if (key == Key::None) return;
  if (!GetKeyDown(key)) down_.push_back(key);
  if (!GetKey(key)) held_.push_back(key);
  // Cancels a release still waiting from this frame, so down, up, down leaves the key held after
  // EndFrame.
  releaseLater_.erase(std::remove(releaseLater_.begin(), releaseLater_.end(), key), releaseLater_.end());
}
void Input::ReleaseKey(Key key) {
  events_.push_back({InputEvent::Kind::KeyUp, key, {}});
  // A key that went down this frame stays in held_ until EndFrame; removing it now would hide a
  // short press from GetKey.
  if (GetKeyDown(key)) {
    if (std::find(releaseLater_.begin(), releaseLater_.end(), key) == releaseLater_.end()) releaseLater_.push_back(key);
    return;
  }
  held_.erase(std::remove(held_.begin(), held_.end(), key), held_.end());
}
void Input::Tap(Vec2 p) {
  events_.push_back({InputEvent::Kind::Tap, Key::None, p});
  taps_.push_back(p);
}
void Input::PointerDown(Vec2 p) {
  events_.push_back({InputEvent::Kind::PointerDown, Key::None, p});
  taps_.push_back(p);
  pointer_ = p;
  pointerHeld_ = true;
  pointerWentDown_ = true;
}
void Input::MoveTo(Vec2 p) {
  // Adds up all moves of the frame, measured from the old pointer_: going from x = 10 to 14 to 20
  // gives 10.
  if (pointerHeld_) pointerDelta_ = pointerDelta_ + (p - pointer_);
  pointer_ = p;
}
void Input::PointerMove(Vec2 p) {
  events_.push_back({InputEvent::Kind::PointerMove, Key::None, p});
  MoveTo(p);
}
void Input::PointerUp(Vec2 p) {
  events_.push_back({InputEvent::Kind::PointerUp, Key::None, p});
  // Runs while the pointer still counts as held, so the last stretch enters the delta.
  MoveTo(p);
  if (pointerHeld_) pointerWentUp_ = true;
  pointerHeld_ = false;
}
void Input::Apply(const InputEvent& e) {
  // Replays through the public calls, so replayed events are recorded again in events_.
  switch (e.kind) {
    case InputEvent::Kind::KeyDown: PressKey(e.key); break;
    case InputEvent::Kind::KeyUp: ReleaseKey(e.key); break;
    case InputEvent::Kind::Tap: Tap(e.point); break;
    case InputEvent::Kind::PointerDown: PointerDown(e.point); break;
    case InputEvent::Kind::PointerMove: PointerMove(e.point); break;
    case InputEvent::Kind::PointerUp: PointerUp(e.point); break;
  }
}
void Input::EndFrame() {
  down_.clear();
  taps_.clear();
  for (Key k : releaseLater_) held_.erase(std::remove(held_.begin(), held_.end(), k), held_.end());
  releaseLater_.clear();
  pointerDelta_ = {};
  pointerWentDown_ = false;
  pointerWentUp_ = false;
  events_.clear();
}

void Gui::DrawLabel(float x, float y, float w, float h, std::string text, int fontSize, Color color) {
  labels_.push_back({x, y, w, h, std::move(text), fontSize, color});
}

void AnalyticsTee::GameStarted() {
  record_->GameStarted();
  if (real_) real_->GameStarted();
}

void AnalyticsTee::GameFinished(float score) {
  record_->GameFinished(score);
  if (real_) real_->GameFinished(score);
}

void AudioTee::PlayOneShot(const AudioClip& clip, float volume, double gameTime) {
  record_->PlayOneShot(clip, volume, gameTime);
  if (real_) real_->PlayOneShot(clip, volume, gameTime);
}

void AudioTee::SetPaused(bool paused) {
  // Pausing is not written to the record.
  if (real_) real_->SetPaused(paused);
}

Key KeyFromName(std::string_view name) {
  if (name.size() == 1) {
    char c = name[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // Letter keys have their character codes as values, so "y" becomes 'Y' and casts directly.
    // Longer names must match exactly: "Space" gives Key::None.
    if (c >= 'A' && c <= 'Z') return static_cast<Key>(c);
  }
  if (name == "space") return Key::Space;
  if (name == "escape") return Key::Escape;
  if (name == "F1") return Key::F1;
  if (name == "F2") return Key::F2;
  if (name == "F3") return Key::F3;
  if (name == "left") return Key::Left;
  if (name == "right") return Key::Right;
  return Key::None;
}

}  // namespace platform
