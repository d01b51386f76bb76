// The vibration record: every request goes through to the motor and into
// the record, which keeps the latest ones and counts them all.
#include <gtest/gtest.h>

#include "platform/engine.h"

namespace {

// Keeps each pattern it is handed and drops the second argument, so the tests can check times only
// through the record.
struct Motor : platform::HapticsOutput {
  std::vector<std::vector<int>> felt;
  void Vibrate(const std::vector<int>& patternMs, double) override { felt.push_back(patternMs); }
};

TEST(Haptics, RequestsReachTheMotorAndTheRecordKeepsTheLatestAndCountsAll) {
  auto motor = std::make_unique<Motor>();
  // Taken before the move below empties motor; it can be read only as long as the moved object
  // lives.
  Motor* felt = motor.get();
  platform::EngineServices s;
  s.haptics = std::move(motor);
  platform::Engine e(std::move(s));
  const size_t n = platform::RecordingHaptics::kKeptVibrations + 10;
  // The time is the request's index, so it names the entry: with ten requests over the limit, 0 to
  // 9 drop out and 10.0 is at the front.
  for (size_t i = 0; i < n; ++i) e.haptics().Vibrate({int(i % 50) + 1, 20, 30}, double(i));
  EXPECT_EQ(felt->felt.size(), n);
  EXPECT_EQ(felt->felt.back(), (std::vector<int>{int((n - 1) % 50) + 1, 20, 30}));
  const auto& r = e.hapticsRecord();
  EXPECT_EQ(r.vibrationCount, n);
  ASSERT_EQ(r.vibrations.size(), platform::RecordingHaptics::kKeptVibrations);
  EXPECT_EQ(r.vibrations.front().time, 10.0) << "the oldest went first";
  EXPECT_EQ(r.vibrations.back().time, double(n - 1));
}

TEST(Haptics, WithoutAMotorRequestsAreOnlyRecorded) {
  // No services are passed in, so the record alone shows the request.
  platform::Engine e;
  e.haptics().Vibrate({40}, 1.5);
  ASSERT_EQ(e.hapticsRecord().vibrations.size(), 1u);
  EXPECT_EQ(e.hapticsRecord().vibrations[0].pattern, std::vector<int>{40});
}

}  // namespace
