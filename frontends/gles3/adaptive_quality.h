#pragma once
// The picture's quality, stepped to what the machine draws in time. The host
// (the page, the window) tells it the interval of every frame it shows; when
// too many frames of a window of them miss the display's refresh, the
// quality steps down a level; after a while with every frame on time it
// tries the level above, and each try that misses again doubles the wait
// before the next one, so the picture does not flicker between two levels.
// Level 0 is the full picture: on a machine with room nothing changes.
#include <span>

namespace skipline::gfx {

struct QualityLevel {
  float pixelScale;    // of the device's pixels a side (never below one a CSS pixel)
  bool multisampling;  // as the machine's default picks it; false: none
  int shadowMapSize;   // texels a side; 0: no shadows
};

// Cheaper and cheaper: multisampling off first (a software GPU pays most for
// it), then a smaller shadow map, then fewer pixels, then no shadows.
inline constexpr QualityLevel kQualityLevels[] = {
    {1.0f, true, 2048},  {1.0f, false, 2048}, {1.0f, false, 1024}, {0.75f, false, 1024},
    {0.5f, false, 1024}, {0.5f, false, 0},    {0.34f, false, 0},
};
inline constexpr int kQualityLevelCount = static_cast<int>(std::size(kQualityLevels));

class AdaptiveQuality {
 public:
  static constexpr int kWindow = 20;              // frames judged together, at most
  static constexpr double kWindowSeconds = 1.0;   // a window closes after this long too (slow frames) …
  static constexpr int kFewestJudged = 4;         // … once it has this many frames
  static constexpr int kSettle = 5;               // frames after a change that are not judged, at most
  static constexpr double kSettleSeconds = 0.3;   // or this long
  static constexpr double kLate = 1.25;           // a frame this many budgets long missed the refresh
  static constexpr int kMissShareToStepDown = 4;  // one frame in this many of a window late: step down
  static constexpr int kRoomShare = 15;           // at most one in this many late: a window with room
  static constexpr double kFirstWaitUp = 4.0;     // seconds with room before the first try of the level above
  static constexpr double kLongestWaitUp = 120.0;
  static constexpr double kTrySeconds = 3.0;  // a step back down within this long is a failed try
  static constexpr double kStall = 1.0;       // a longer interval is a stall (a hidden page), not drawing

  // `budget`: the display's frame interval, seconds. `pinned` in 0 …
  // kQualityLevelCount - 1 holds that level whatever the frames do.
  explicit AdaptiveQuality(double budget = 1.0 / 60.0, int pinned = -1);

  // One shown frame's interval, seconds. True when the level changed.
  bool AddFrame(double seconds);
  int level() const { return level_; }
  bool pinned() const { return pinned_; }
  const QualityLevel& settings() const { return kQualityLevels[level_]; }
  // The wait before the next try of the level above, seconds.
  double waitUp() const { return waitUp_; }

 private:
  void Change(int level);

  double budget_;
  bool pinned_ = false;
  int level_ = 0;
  int settle_ = kSettle;
  double settleSeconds_ = 0.0;
  int judged_ = 0, misses_ = 0;
  double windowSeconds_ = 0.0;
  double roomSeconds_ = 0.0;  // with room, since the last change or miss
  double waitUp_ = kFirstWaitUp;
  double sinceUp_ = -1.0;  // seconds since a try of the level above; < 0: none running
};

}  // namespace skipline::gfx
