#pragma once
// The publisher's analytics kit, as the game sees it: two events.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>

namespace platform {

class AnalyticsSink {
 public:
  virtual ~AnalyticsSink() = default;
  virtual void GameStarted() = 0;
  virtual void GameFinished(float score) = 0;
};

// Keeps the latest kKeptEvents events in memory, as the sounds are kept:
// tests and the headless dump read them.
class RecordingAnalytics : public AnalyticsSink {
 public:
  static constexpr size_t kKeptEvents = 4096;
  struct Event {
    std::string name;  // "game_started" or "game_finished"
    bool hasScore = false;
    float score = 0.0f;
  };
  void GameStarted() override { Keep({"game_started", false, 0.0f}); }
  void GameFinished(float score) override { Keep({"game_finished", true, score}); }
  std::deque<Event> events;  // oldest first
  uint64_t eventCount = 0;   // every event of the run, also those no longer kept

 private:
  void Keep(Event e) {
    if (events.size() >= kKeptEvents) events.pop_front();
    events.push_back(std::move(e));
    ++eventCount;
  }
};

}  // namespace platform
