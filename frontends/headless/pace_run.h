#pragma once
// What a pace run played: how many games, how long, from which seed, with
// which tunables changed, and which shard of the games this process played.
// Kept as pace-run.json in the run's folder, so shards played apart can be
// checked to make one run before their series are read back together.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace skipline {

struct PaceRun {
  int games = 100;
  int minutes = 60;
  uint64_t seed = 1;
  std::vector<std::pair<std::string, std::string>> overrides;  // --set, in the order given
  int shard = 0, shards = 1;

  std::string Json() const;
  // False with `error` for a file that is not a run description.
  static bool Parse(const std::string& text, PaceRun& run, std::string& error);
  // Same games, minutes, seed and overrides (the shard aside).
  bool SamePlay(const PaceRun& other) const;
};

}  // namespace skipline
