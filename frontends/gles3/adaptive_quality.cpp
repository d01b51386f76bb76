// Stepping the picture's quality to the frame rate.
#include "frontends/gles3/adaptive_quality.h"

#include <algorithm>

namespace skipline::gfx {

AdaptiveQuality::AdaptiveQuality(double budget, int pinned) : budget_(budget > 0.0 ? budget : 1.0 / 60.0) {
  if (pinned >= 0) {
    pinned_ = true;
    level_ = std::min(pinned, kQualityLevelCount - 1);
  }
}

// Clears every count, so frames shown at the old level are not held against the new one. The wait
// and the clock of a running try stay as they are for AddFrame to handle.
void AdaptiveQuality::Change(int level) {
  level_ = level;
  settle_ = kSettle;
  settleSeconds_ = 0.0;
  judged_ = misses_ = 0;
  windowSeconds_ = roomSeconds_ = 0.0;
}

bool AdaptiveQuality::AddFrame(double seconds) {
  // The negated comparison also turns away NaN, which would otherwise stick in the sums.
  if (pinned_ || !(seconds >= 0.0) || seconds > kStall) return false;
  if (sinceUp_ >= 0.0) sinceUp_ += seconds;
  if (sinceUp_ > kTrySeconds) sinceUp_ = -1.0;  // the try held
  if (settle_ > 0 && settleSeconds_ < kSettleSeconds) {
    --settle_;
    settleSeconds_ += seconds;
    return false;
  }
  settle_ = 0;
  ++judged_;
  windowSeconds_ += seconds;
  if (seconds > budget_ * kLate) ++misses_;
  // At 0.3 s a frame the window closes after four frames (1.2 s).
  if (judged_ < kWindow && !(windowSeconds_ >= kWindowSeconds && judged_ >= kFewestJudged)) return false;

  const int misses = misses_, judged = judged_;
  const double span = windowSeconds_;
  judged_ = misses_ = 0;
  windowSeconds_ = 0.0;
  // Of 20 judged frames, 5 late ones step down (5 * 4 >= 20).
  if (misses * kMissShareToStepDown >= judged && level_ + 1 < kQualityLevelCount) {
    // A try of the level above that failed: the next waits twice as long.
    if (sinceUp_ >= 0.0) waitUp_ = std::min(waitUp_ * 2.0, kLongestWaitUp);
    sinceUp_ = -1.0;
    Change(level_ + 1);
    return true;
  }
  // Of 20 frames one late passes (15 <= 20), but two (30 > 20) start the room time over.
  if (misses * kRoomShare > judged) {
    roomSeconds_ = 0.0;
    return false;
  }
  roomSeconds_ += span;
  if (level_ > 0 && roomSeconds_ >= waitUp_) {
    Change(level_ - 1);
    sinceUp_ = 0.0;
    return true;
  }
  return false;
}

}  // namespace skipline::gfx
