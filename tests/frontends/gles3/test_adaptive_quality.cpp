// The picture's quality against sequences of frame intervals: where it steps
// down, where it steps back up, and that it does not flicker between levels.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "frontends/gles3/adaptive_quality.h"

namespace skipline::gfx {
namespace {

constexpr double kMs = 0.001;

struct Stretch {
  int frames;
  double ms;
};

struct Case {
  const char* what;
  std::vector<Stretch> runs;
  int level;  // at the end
  int changes;
};

TEST(AdaptiveQuality, FrameIntervalSequencesEndAtTheirLevels) {
  const int settleAndWindow = AdaptiveQuality::kSettle + AdaptiveQuality::kWindow;
  const Case cases[] = {
      {"every frame on time: the full picture", {{3600, 16.7}}, 0, 0},
      {"a 120 Hz display's frames", {{3600, 8.3}}, 0, 0},
      {"frames a little slow but within the refresh", {{3600, 20.0}}, 0, 0},
      {"every frame twice the refresh: one step a window", {{settleAndWindow * 3, 33.3}}, 3, 3},
      {"one window short of the third step", {{settleAndWindow * 3 - 1, 33.3}}, 2, 2},
      {"slow for ever: the last level, and no further", {{3000, 50.0}}, kQualityLevelCount - 1, kQualityLevelCount - 1},
      {"a few slow frames in a window are not enough", {{20, 16.7}, {4, 40.0}, {600, 16.7}}, 0, 0},
      {"stalls (a hidden page) are not judged", {{40, 16.7}, {1, 2000.0}, {40, 16.7}, {1, 1500.0}, {600, 16.7}}, 0, 0},
      {"very slow frames step down a window a second", {{12, 250.0}}, 2, 2},
      {"slow, then room: back up after the wait", {{settleAndWindow, 40.0}, {settleAndWindow + 240, 16.7}}, 0, 2},
      {"slow, then room not yet long enough", {{settleAndWindow, 40.0}, {settleAndWindow + 200, 16.7}}, 1, 1},
  };
  for (const Case& c : cases) {
    AdaptiveQuality q;
    int changes = 0;
    for (const Stretch& r : c.runs)
      for (int i = 0; i < r.frames; ++i) changes += q.AddFrame(r.ms * kMs) ? 1 : 0;
    EXPECT_EQ(q.level(), c.level) << c.what;
    EXPECT_EQ(changes, c.changes) << c.what;
  }
}

TEST(AdaptiveQuality, LateFramesStepDownWhenTheyAreOneInFour) {
  // Five late frames of a window of twenty step down; four do not.
  for (const auto& [every, level] : std::vector<std::pair<int, int>>{{5, 0}, {4, 1}}) {
    AdaptiveQuality q;
    for (int i = 0; i < AdaptiveQuality::kSettle + AdaptiveQuality::kWindow; ++i)
      q.AddFrame((i % every == every - 1 ? 40.0 : 16.7) * kMs);
    EXPECT_EQ(q.level(), level) << "a late frame every " << every;
  }
}

// A machine where each level's frames take what `cost` says: the level that
// makes the refresh is kept, and the tries of the one above that cannot get
// rarer and rarer.
struct Machine {
  std::function<double(int level)> cost;
};

TEST(AdaptiveQuality, TriesOfALevelTooSlowGetRarerSoThePictureDoesNotFlicker) {
  // Level 2 and below miss the refresh; level 3 makes it.
  const Machine m{[](int level) { return level < 3 ? 30.0 : 15.0; }};
  AdaptiveQuality q;
  std::vector<double> changesAt;
  double t = 0.0;
  int framesAtThree = 0, frames = 0;
  while (t < 600.0) {
    const double dt = m.cost(q.level()) * kMs;
    t += dt;
    ++frames;
    framesAtThree += q.level() == 3 ? 1 : 0;
    if (q.AddFrame(dt)) changesAt.push_back(t);
    // Once down at level 3, it never again goes above level 2.
    if (changesAt.size() >= 3) {
      ASSERT_GE(q.level(), 2);
    }
  }
  EXPECT_EQ(q.level(), 3);
  // Down three levels, then tries of level 2 after 4, 8, 16, 32, 64, 120, 120 … seconds.
  ASSERT_GE(changesAt.size(), 5u);
  EXPECT_LE(changesAt.size(), 3u + 2u * 9u);
  for (size_t i = 5; i + 2 < changesAt.size(); i += 2)
    EXPECT_GE(changesAt[i + 2] - changesAt[i], changesAt[i] - changesAt[i - 2] - 1.0) << "try " << i;
  EXPECT_GT(framesAtThree, frames * 9 / 10);
  EXPECT_DOUBLE_EQ(q.waitUp(), AdaptiveQuality::kLongestWaitUp);
}

TEST(AdaptiveQuality, ATryThatHoldsKeepsTheLevelAboveAndTheWait) {
  // Slow for a while (another program was busy), then room for every level.
  AdaptiveQuality q;
  for (int i = 0; i < 200; ++i) q.AddFrame(40.0 * kMs);
  ASSERT_GT(q.level(), 2);
  for (int i = 0; i < 60 * 60; ++i) q.AddFrame(16.7 * kMs);
  EXPECT_EQ(q.level(), 0);
  EXPECT_DOUBLE_EQ(q.waitUp(), AdaptiveQuality::kFirstWaitUp);
}

TEST(AdaptiveQuality, APinnedLevelHoldsWhateverTheFramesDo) {
  for (int pin : {0, 2, kQualityLevelCount - 1}) {
    AdaptiveQuality q(1.0 / 60.0, pin);
    for (int i = 0; i < 2000; ++i) EXPECT_FALSE(q.AddFrame((i < 1000 ? 60.0 : 5.0) * kMs));
    EXPECT_EQ(q.level(), pin);
    EXPECT_TRUE(q.pinned());
  }
  EXPECT_EQ(AdaptiveQuality(1.0 / 60.0, 99).level(), kQualityLevelCount - 1);
}

TEST(AdaptiveQuality, TheLevelsGetCheaperAndTheFirstIsTheFullPicture) {
  EXPECT_EQ(kQualityLevels[0].pixelScale, 1.0f);
  EXPECT_TRUE(kQualityLevels[0].multisampling);
  EXPECT_EQ(kQualityLevels[0].shadowMapSize, 2048);
  for (int i = 1; i < kQualityLevelCount; ++i) {
    const QualityLevel &a = kQualityLevels[i - 1], &b = kQualityLevels[i];
    EXPECT_LE(b.pixelScale, a.pixelScale) << i;
    EXPECT_LE(b.multisampling, a.multisampling) << i;
    EXPECT_LE(b.shadowMapSize, a.shadowMapSize) << i;
    EXPECT_TRUE(b.pixelScale < a.pixelScale || b.multisampling != a.multisampling || b.shadowMapSize != a.shadowMapSize)
        << "level " << i << " is no cheaper than the one before";
  }
}

}  // namespace
}  // namespace skipline::gfx
