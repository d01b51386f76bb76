#pragma once
// The pace report: every game's series read back (PaceRecorder's files), the
// figures over the games as the median and the 10th to 90th percentile, and
// the folder a designer opens: index.html with the charts drawn as inline
// SVG (no script, nothing fetched) and every figure as CSV beside it, per
// game and as percentiles. The same series give the same files, byte for
// byte, however the games were spread over processes, shards or machines.
#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "frontends/headless/pace_recorder.h"
#include "frontends/headless/pace_run.h"

namespace skipline {

class PaceReport {
 public:
  static constexpr std::array<const char*, 2> kPlayers{"greedy", "patient"};

  // Where a play's files go under a run folder.
  static std::string SeriesPath(const std::string& dir, int player, int game);
  static std::string EventsPath(const std::string& dir, int player, int game);

  // Reads both players' series of every game of `run`, each from the first
  // of `dirs` that holds it. False, naming the file, when one is missing or
  // damaged.
  bool Load(const PaceRun& run, const std::vector<std::string>& dirs, std::ostream& err);
  // index.html and the CSV files into `outDir`.
  bool Write(const std::string& outDir, std::ostream& err) const;
  // A screenful of text: the figures that matter most, both players.
  std::string Summary() const;

  struct Play {
    uint64_t seed = 0;
    std::vector<PaceRecorder::Row> rows;
    std::vector<PaceRecorder::Event> events;
    double FirstPurchase() const;  // game seconds; < 0 none
    int LevelAt(int64_t seconds) const;
  };
  const std::vector<Play>& plays(int player) const { return plays_[size_t(player)]; }

 private:
  PaceRun run_;
  std::array<std::vector<Play>, 2> plays_;
};

}  // namespace skipline
