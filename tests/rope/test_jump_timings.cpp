// The waits of a game, timed to the frame: play starts 0.3 s after the game
// scene, the landing sound follows a pass by 0.8 / speed factor, and the
// ghost rope's payment follows the jumper's own by 0.2 s whatever the speed.
#include <gtest/gtest.h>

#include "core/level_manager.h"
#include "rope/jumper.h"
#include "rope/rope_bend.h"
#include "tests/game_fixture.h"

namespace skipline::testing {
namespace {

struct PlayStart {
  float dt;
  int frame;  // the first frame in Normal: the start step runs in frame 1
};
class WaitBeforePlay : public GameTest, public ::testing::WithParamInterface<PlayStart> {};

TEST_P(WaitBeforePlay, EndsInTheFirstFrameThreeTenthsOfASecondAfterTheStart) {
  const PlayStart c = GetParam();
  BootGame();
  int frame = 0;
  while (LevelManager::gamestate != GameState::Normal && frame < 2000) {
    engine.Frame(c.dt);
    ++frame;
  }
  EXPECT_EQ(frame, c.frame) << "frames of " << c.dt << " s";
}

// 1 + 0.3 / dt, rounded up: 60 fps 19, 100 fps 31, 1024 fps 309 (frame 308 ends 0.30078 s, 0.0002 short).
INSTANTIATE_TEST_SUITE_P(FrameRates, WaitBeforePlay,
                         ::testing::Values(PlayStart{1.0f / 60.0f, 19}, PlayStart{1.0f / 100.0f, 31},
                                           PlayStart{1.0f / 1024.0f, 309}, PlayStart{1.0f / 7.0f, 4}));

constexpr float kFine = 1.0f / 1024.0f;

// Frames of kFine until `done` says so (at most `seconds` of game time).
template <class Done>
void RunFineUntil(platform::Engine& e, double seconds, Done done) {
  while (e.time().time < seconds && !done()) e.Frame(kFine);
}

struct Speed {
  int level;
  float factor;  // the rope's speed factor at that level
};
class LandingSound : public GameTest, public ::testing::WithParamInterface<Speed> {};

TEST_P(LandingSound, FollowsThePassByPointEightOverTheSpeedFactor) {
  store().SetInt("upg2Level", GetParam().level);
  BootGame();
  auto firstOf = [this](const char* clip) -> double {
    for (const auto& p : engine.audioRecord().plays)
      if (p.clip.find(clip) != std::string::npos) return p.time;
    return -1.0;
  };
  RunFineUntil(engine, 8.0, [&] { return firstOf("DustJump") >= 0.0; });
  const double pass = firstOf("RopeSkip"), landing = firstOf("DustJump");
  ASSERT_GE(pass, 0.0);
  ASSERT_GE(landing, 0.0);
  const double wait = 0.8 / GetParam().factor;
  EXPECT_GE(landing - pass, wait - 1e-4) << "speed level " << GetParam().level;
  EXPECT_LT(landing - pass, wait + kFine) << "speed level " << GetParam().level;
}

INSTANTIATE_TEST_SUITE_P(SpeedLevels, LandingSound,
                         ::testing::Values(Speed{1, 1.1f}, Speed{10, 2.0f}, Speed{28, 3.8f}, Speed{40, 3.846154f}));

class GhostPayment : public GameTest, public ::testing::WithParamInterface<Speed> {};

TEST_P(GhostPayment, ComesPointTwoSecondsAfterTheJumpersOwnAtAnySpeed) {
  store().SetInt("upg2Level", GetParam().level);
  BootGame();
  engine.Frame(kFine);
  lm().GhostRopeActive(true);
  std::vector<double> paid;
  int seen = Jumper::paymentsMade;
  RunFineUntil(engine, 8.0, [&] {
    for (; seen < Jumper::paymentsMade; ++seen) paid.push_back(engine.time().time);
    return paid.size() >= 2;
  });
  ASSERT_EQ(paid.size(), 2u);
  // The ghost payment starts its own 0.5 / k wait 0.2 s after the jump: both
  // payments land on frames, so the gap is 0.2 s within a frame each way.
  EXPECT_GT(paid[1] - paid[0], 0.2 - kFine) << "speed level " << GetParam().level;
  EXPECT_LT(paid[1] - paid[0], 0.2 + 2 * kFine) << "speed level " << GetParam().level;
}

INSTANTIATE_TEST_SUITE_P(SpeedLevels, GhostPayment, ::testing::Values(Speed{1, 1.1f}, Speed{40, 3.846154f}));

}  // namespace
}  // namespace skipline::testing
