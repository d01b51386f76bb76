#pragma once
// The publisher's analytics kit, as the game sees it: two events.
#include <string>
#include <vector>

namespace platform {

class AnalyticsSink {
 public:
  virtual ~AnalyticsSink() = default;
  virtual void GameStarted() = 0;
  virtual void GameFinished(float score) = 0;
};

// Keeps every event in memory: tests and the headless dump read it.
class RecordingAnalytics : public AnalyticsSink {
 public:
  struct Event {
    std::string name;  // "game_started" or "game_finished"
    bool hasScore = false;
    float score = 0.0f;
  };
  void GameStarted() override { events.push_back({"game_started", false, 0.0f}); }
  void GameFinished(float score) override { events.push_back({"game_finished", true, score}); }
  std::vector<Event> events;
};

}  // namespace platform
