#pragma once
// The patient player: a second simple player beside the autoplayer
// (AutoplayStep), for balance runs. It buys only the cheapest raised card of
// the shop, and only once that card has stayed raised (its price covered)
// for kHoldSeconds since it rose or since the last purchase; it tries each
// balloon with even odds (its own seeded draw, apart from the game's), merges
// whenever the merge button is offered, and collects a won level's plain
// reward. Every press goes through the same hit test as a player's tap.
#include <array>
#include <cstdint>

#include "platform/engine.h"
#include "platform/services.h"

namespace skipline {

class PatientPlayer {
 public:
  static constexpr double kHoldSeconds = 5.0;

  explicit PatientPlayer(uint64_t seed) : random_(seed) {}
  // One frame: queues the taps it makes now (before the frame runs).
  void Step(platform::Engine& e);

 private:
  void Shop(platform::Engine& e, double now);
  void Balloon(platform::Engine& e);

  platform::Random random_;
  std::array<double, 3> raisedSince_{-1.0, -1.0, -1.0};  // game time the card rose; < 0 lowered
  double lastPurchase_ = -1.0;
  int64_t levelsBought_ = -1;     // the three cards' levels summed, to see a purchase land
  const void* holder_ = nullptr;  // the balloon holder of the loaded scene
  bool flying_ = false;
  bool tryThisOne_ = false;
};

}  // namespace skipline
