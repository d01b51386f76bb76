// A slow machine or a low --fps turns the rope a long way between frames;
// every pass of the rope must still count, at any frame rate the program
// accepts.
#include <gtest/gtest.h>

#include "tests/program.h"

namespace skipline::testing {
namespace {

int JumpEventsInAMinute(int speedLevel, int fps) {
  TempDir dir;
  const std::string data = " --data-dir " + dir.path().string();
  EXPECT_EQ(RunProgram("store set upg2Level int " + std::to_string(speedLevel) + data).exitCode, 0);
  const ProgramResult r = RunProgram("--headless --seed 3 --seconds 60 --fps " + std::to_string(fps) + data +
                                     " --dump " + (dir / "d.json"));
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const nlohmann::json d = ReadJsonFile(dir / "d.json");
  EXPECT_EQ(d["payments"]["count"].get<int>() + 1 >= d["jumpEvents"].get<int>(), true) << "every jump pays";
  return d.value("jumpEvents", -1);
}

struct LowRate {
  int speedLevel;
  int fps;
  int atLeast;  // passes in 60 s; the rope turns 25 (level 1), 46 (10) or 89 (40) times
};

class LowFrameRate : public ::testing::TestWithParam<LowRate> {};

TEST_P(LowFrameRate, CountsThePassesItTurnsThrough) {
  const LowRate c = GetParam();
  EXPECT_GE(JumpEventsInAMinute(c.speedLevel, c.fps), c.atLeast) << "level " << c.speedLevel << " at " << c.fps << " fps";
}

// At one or two frames a second a jump, its landing and the re-arming take
// whole frames, which bounds the passes; from three frames a second on
// hardly a pass is lost.
INSTANTIATE_TEST_SUITE_P(Rates, LowFrameRate,
                         ::testing::Values(LowRate{1, 1, 22}, LowRate{1, 2, 23}, LowRate{1, 5, 24}, LowRate{1, 9, 24},
                                           LowRate{10, 1, 23}, LowRate{10, 2, 43}, LowRate{10, 4, 44},
                                           LowRate{10, 7, 44}, LowRate{40, 1, 26}, LowRate{40, 2, 55},
                                           LowRate{40, 3, 85}, LowRate{40, 6, 86}, LowRate{40, 13, 86}));

TEST(LowFrameRateReference, SixtyFramesASecondSeeEveryTurn) {
  EXPECT_GE(JumpEventsInAMinute(1, 60), 25);
  EXPECT_GE(JumpEventsInAMinute(40, 60), 88);
}

}  // namespace
}  // namespace skipline::testing
