#pragma once
// Frame-by-frame records of a headless run: a script that dumps (and, in a
// --screenshot run, draws) every frame of a stretch, and the dumps read back
// in frame order.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "tests/run_game.h"

namespace skipline::testing {

class FrameRecord : public DataFolder {
 protected:
  static constexpr int kFps = 60;
  // The script time of frame f (the first frame at or after it is frame f).
  static std::string At(int frame) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9f", double(frame) / kFps);
    return text;
  }
  static int FrameOf(double seconds) { return int(std::lround(seconds * kFps)); }
  std::string DumpFile(int frame) const { return (dir / ("f" + std::to_string(frame) + ".json")).string(); }
  std::string ShotFile(int frame) const { return (dir / ("f" + std::to_string(frame) + ".png")).string(); }
  // Script lines that dump (and draw, with `shots`) every frame of first … last.
  std::string EveryFrame(double first, double last, bool shots = false) const {
    std::ostringstream s;
    for (int f = FrameOf(first); f <= FrameOf(last); ++f) {
      s << At(f) << " dump " << DumpFile(f) << "\n";
      if (shots) s << At(f) << " shot " << ShotFile(f) << "\n";
    }
    return s.str();
  }
  // The dumps of first … last, by frame number.
  std::map<int, nlohmann::json> Frames(double first, double last) const {
    std::map<int, nlohmann::json> frames;
    for (int f = FrameOf(first); f <= FrameOf(last); ++f) {
      std::ifstream in(DumpFile(f));
      if (in) frames[f] = nlohmann::json::parse(in, nullptr, false);
    }
    return frames;
  }
  void Set(const std::string& key, const std::string& typeAndValue) {
    ASSERT_EQ(Store("set " + key + " " + typeAndValue).exitCode, 0) << key;
  }
  // A row of `kinds.size()` jumpers of these kinds, at level 1.
  void PrimeRow(std::initializer_list<int> kinds) {
    int i = 0;
    for (int k : kinds) Set("slot_" + std::to_string(i++), "int " + std::to_string(k));
    Set("jumperlistCount", "int " + std::to_string(i));
  }
  // The first frame (from `from` on) whose dump says `shown` for the victory screen.
  static int FirstShown(const std::map<int, nlohmann::json>& frames, int from = 0) {
    for (const auto& [f, d] : frames)
      if (f >= from && d["victory"]["shown"] == true) return f;
    return -1;
  }
  // The first frame (from `from` on) that belongs to a scene loaded after frame `from`'s.
  static int FirstLoaded(const std::map<int, nlohmann::json>& frames, int from) {
    auto start = frames.lower_bound(from);
    if (start == frames.end()) return -1;
    const int loads = start->second["scene"]["loads"];
    for (auto it = start; it != frames.end(); ++it)
      if (it->second["scene"]["loads"] != loads) return it->first;
    return -1;
  }
};

}  // namespace skipline::testing
