#pragma once
// What a pace run keeps of one game: the game's state looked at before every
// frame (the store, the shop, the row, the balloon holder, the boosts) and
// written as a series of rows every kRowSeconds of game time, with the
// moments of the first purchase and of each level won.
//
// The series (one game, one player) is a CSV file of cumulative counts and
// the state at each row's time; the events file lists "first_purchase" and
// "win" moments. PaceReport reads both.
#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace skipline {

class PaceRecorder {
 public:
  static constexpr int kFramesPerSecond = 60;
  static constexpr int kRowSeconds = 10;
  static constexpr int kRowFrames = kRowSeconds * kFramesPerSecond;

  // The series' columns, in file order.
  struct Row {
    int64_t t = 0;                // game seconds
    double coins = 0;             // held
    int level = 0;                // the level being played
    std::array<int, 3> bought{};  // purchases so far: new jumper, rope speed, income
    int speedPastTop = 0;         // speed purchases that left the rope's speed as it was
    double spent = 0;             // coins paid for purchases so far
    int jumpers = 0;              // jumpers in the row
    int rowLevels = 0;            // their levels summed
    double ropeSpeed = 0;         // the bought speed factor (a speed boost aside)
    int incomeLevel = 0;          // the income card's level: the jumps' pay factor
    int64_t framesNone = 0;       // frames so far with no card raised
    int64_t framesAll = 0;        // with all three raised
    int64_t framesBoost = 0;      // with a boost running
    int balloons = 0;             // flights so far
    int caught = 0;
    int missed = 0;           // flights that ended without a catch
    double jumpCoins = 0;     // paid for jumps so far
    double victoryCoins = 0;  // paid by victories so far
  };
  struct Event {
    std::string kind;  // "first_purchase" or "win"
    double t = 0;      // game seconds
    int level = 0;     // the level won
    int64_t reward = 0;
    double jumped = 0;  // what the level's jumps paid
  };

  static const char* Header();
  static const char* EventHeader();
  static std::string RowText(const Row& r);
  static std::string EventText(const Event& e);

  // Before every frame (and once after the last): looks at the game.
  void Observe(platform::Engine& e);
  // Writes the series and the events; false with a message when it cannot.
  bool Write(const std::string& seriesPath, const std::string& eventsPath, std::ostream& err) const;

  const std::vector<Row>& rows() const { return rows_; }
  const std::vector<Event>& events() const { return events_; }

 private:
  int64_t frame_ = 0;
  bool started_ = false;
  Row now_;
  std::array<int, 3> lastLevels_{};
  std::array<int, 3> lastCosts_{};
  std::array<int, 3> startLevels_{};
  float lastCoins_ = 0;
  double lastJumpPaid_ = 0, startJumpPaid_ = 0, levelJumpStart_ = 0;
  int lastLevel_ = 0;
  bool flying_ = false;
  int startCaught_ = 0;
  bool purchased_ = false;
  std::vector<Row> rows_;
  std::vector<Event> events_;
};

}  // namespace skipline
