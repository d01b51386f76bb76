#pragma once
// The phone's vibration motor as the game sees it: a pattern of on and off
// times in milliseconds (on, off, on, …), handed to the frontend's output (a
// browser's vibration, or nothing on a machine without a motor), and a
// recorder that keeps what was asked for (headless runs, dumps, tests).
#include <cstdint>
#include <deque>
#include <vector>

namespace platform {

class HapticsOutput {
 public:
  virtual ~HapticsOutput() = default;
  // Starts the pattern now; a pattern still running is replaced by it.
  virtual void Vibrate(const std::vector<int>& patternMs, double gameTime) = 0;
};

// Keeps the latest kKeptVibrations requests, and counts all of them.
class RecordingHaptics : public HapticsOutput {
 public:
  static constexpr size_t kKeptVibrations = 4096;
  struct Vibration {
    double time;
    std::vector<int> pattern;  // milliseconds: on, off, on, …
  };
  void Vibrate(const std::vector<int>& patternMs, double gameTime) override {
    if (vibrations.size() >= kKeptVibrations) vibrations.pop_front();
    vibrations.push_back({gameTime, patternMs});
    ++vibrationCount;
  }
  std::deque<Vibration> vibrations;  // oldest first
  uint64_t vibrationCount = 0;       // every request of the run, also those no longer kept
};

// Every request is recorded, then handed to the real motor (when there is one).
class HapticsTee : public HapticsOutput {
 public:
  HapticsTee(HapticsOutput* real, RecordingHaptics* record) : real_(real), record_(record) {}
  void Vibrate(const std::vector<int>& patternMs, double gameTime) override {
    record_->Vibrate(patternMs, gameTime);
    if (real_) real_->Vibrate(patternMs, gameTime);
  }

 private:
  HapticsOutput* real_;
  RecordingHaptics* record_;
};

}  // namespace platform
