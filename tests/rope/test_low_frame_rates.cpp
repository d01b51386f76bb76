// A slow machine or a low --fps turns the rope a long way between frames;
// every pass of the rope must still count, at any frame rate the program
// accepts: as many jumps, payments and passes towards the level's goal as at
// sixty frames a second.
#include <gtest/gtest.h>

#include "tests/program.h"

namespace skipline::testing {
namespace {

struct Minute {
  int jumpEvents = -1;
  int payments = -1;
  int passes = -1;  // towards the level's goal
};

Minute PlayAMinute(int speedLevel, int fps) {
  TempDir dir;
  const std::string data = " --data-dir " + dir.path().string();
  EXPECT_EQ(RunProgram("store set upg2Level int " + std::to_string(speedLevel) + data).exitCode, 0);
  // A goal the minute cannot reach, so that every pass stays counted in it.
  EXPECT_EQ(RunProgram("store set level int 20" + data).exitCode, 0);
  const ProgramResult r = RunProgram("--headless --seed 3 --seconds 60 --fps " + std::to_string(fps) + data +
                                     " --dump " + (dir / "d.json"));
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const nlohmann::json d = ReadJsonFile(dir / "d.json");
  Minute m;
  if (!d.is_object()) return m;
  m.jumpEvents = d.value("jumpEvents", -1);
  m.payments = d["payments"].value("count", -1);
  m.passes = d["levelGoal"].value("passes", -1);
  return m;
}

struct LowRate {
  int speedLevel;
  int turns;  // rope passes in the minute at 60 fps: 25 at level 1, 46 at 10, 89 at 40
};

class LowFrameRate : public ::testing::TestWithParam<LowRate> {};

TEST_P(LowFrameRate, CountsEveryPassItTurnsThrough) {
  const LowRate c = GetParam();
  const Minute reference = PlayAMinute(c.speedLevel, 60);
  ASSERT_EQ(reference.jumpEvents, c.turns) << "level " << c.speedLevel << " at 60 fps";
  // Below 10 fps a frame runs as steps of at most 0.1 s; from 10 on the rope sweeps its turn.
  for (int fps : {1, 2, 3, 5, 9, 10, 15, 24}) {
    const Minute m = PlayAMinute(c.speedLevel, fps);
    // The last pass of the minute may fall in the frame that ends it.
    EXPECT_GE(m.jumpEvents, c.turns - 1) << "level " << c.speedLevel << " at " << fps << " fps";
    EXPECT_LE(m.jumpEvents, c.turns) << "level " << c.speedLevel << " at " << fps << " fps";
    EXPECT_EQ(m.passes, m.jumpEvents) << "every jump counts towards the goal, at " << fps << " fps";
    EXPECT_GE(m.payments, m.jumpEvents - 1) << "every jump pays (the last one may be on its way), at " << fps << " fps";
  }
}

INSTANTIATE_TEST_SUITE_P(Speeds, LowFrameRate, ::testing::Values(LowRate{1, 25}, LowRate{10, 46}, LowRate{40, 89}));

}  // namespace
}  // namespace skipline::testing
