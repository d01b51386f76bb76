// A merge as the player sees it, frame by frame through the real program:
// each merging jumper leaves a trail of sparks on its way, and as it arrives
// a puff bursts on the jumper that takes its levels, once per arriving
// jumper; nothing of it outlives its play, also when the victory screen
// stops the game's motion half-way.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "tests/screens/frame_dumps.h"

namespace skipline::testing {
namespace {

using nlohmann::json;

class MergeEffects : public FrameRecord {
 protected:
  static constexpr float kPuffSeconds = 0.5f, kTrailSeconds = 0.45f, kSparkSeconds = 0.35f;
  static const json& Looks(const json& d) { return d["looks"]; }
  static size_t Puffs(const json& d) {
    size_t n = 0;
    for (const json& j : Looks(d)["jumpers"]) n += j["puffs"].size();
    return n;
  }
  static size_t Sparks(const json& d) { return Looks(d)["mergeTrail"].size(); }
  // The first frame from `from` on whose roster has `size` jumpers.
  static int FirstWithRoster(const std::map<int, json>& frames, size_t size, int from = 0) {
    for (const auto& [f, d] : frames)
      if (f >= from && d["roster"].size() == size) return f;
    return -1;
  }
  static int FirstWithPuffs(const std::map<int, json>& frames, int from) {
    for (const auto& [f, d] : frames)
      if (f >= from && Puffs(d) > 0) return f;
    return -1;
  }
  // From `first` on: every puff and spark ages from one frame to the next
  // (none stands still), and by `goneBy` there are none.
  static void ExpectAllAgeAndGo(const std::map<int, json>& frames, int first, int goneBy) {
    int seen = 0;
    for (int f = first + 1; f <= goneBy; ++f) {
      SCOPED_TRACE("frame " + std::to_string(f));
      const json& now = Looks(frames.at(f));
      const json& before = Looks(frames.at(f - 1));
      for (size_t j = 0; j < now["jumpers"].size() && j < before["jumpers"].size(); ++j) {
        const json &a = before["jumpers"][j]["puffs"], &b = now["jumpers"][j]["puffs"];
        if (a.size() != b.size() || a.empty()) continue;
        for (size_t k = 0; k < b.size(); ++k) {
          ++seen;
          EXPECT_GT(float(b[k]), float(a[k])) << "a puff stands still";
        }
      }
    }
    EXPECT_GT(seen, 0) << "no puff seen on two frames: the check tested nothing";
    EXPECT_EQ(Puffs(frames.at(goneBy)), 0u);
    EXPECT_EQ(Sparks(frames.at(goneBy)), 0u);
  }
};

// Kinds A, B, A, A: the two extra A jumpers go onto the first.
TEST_F(MergeEffects, EachArrivingJumperPuffsOnceWhereTheyMeetAfterATrailOfSparks) {
  PrimeRow({0, 1, 0, 0});
  Play(2.3, "1.0 press merge\n" + EveryFrame(0.95, 2.25));
  const std::map<int, json> frames = Frames(0.95, 2.25);
  const int press = FirstWithRoster(frames, 2);
  ASSERT_GT(press, 0);
  EXPECT_EQ(Puffs(frames.at(press - 1)), 0u);
  EXPECT_EQ(Sparks(frames.at(press - 1)), 0u);

  // On the way: sparks, thrown all along, and no puff yet.
  const int arrival = FirstWithPuffs(frames, press);
  ASSERT_GT(arrival, press);
  EXPECT_NEAR(arrival - press, FrameOf(0.6), 1) << "the puffs come with the arrival";
  size_t most = 0;
  for (int f = press; f < arrival; ++f) most = std::max(most, Sparks(frames.at(f)));
  EXPECT_GE(most, 2u * 4u) << "both jumpers leave a trail";

  // The meeting: one puff for each arriving jumper, on the first A, with its pop.
  const json& met = Looks(frames.at(arrival));
  ASSERT_EQ(met["jumpers"].size(), 2u);
  EXPECT_EQ(met["jumpers"][0]["puffs"].size(), 2u);
  EXPECT_EQ(met["jumpers"][0]["pops"], 2);
  EXPECT_EQ(Puffs(frames.at(arrival)), 2u) << "no other jumper puffs";
  for (int f = arrival; f <= FrameOf(2.25); ++f) {
    EXPECT_LE(Puffs(frames.at(f)), 2u) << "frame " << f;
    EXPECT_EQ(Looks(frames.at(f))["jumpers"][0]["pops"], 2) << "frame " << f;
  }
  ExpectAllAgeAndGo(frames, arrival, arrival + FrameOf(kPuffSeconds) + 2);
  EXPECT_EQ(Sparks(frames.at(press + FrameOf(kTrailSeconds + kSparkSeconds) + 2)), 0u);
}

// The victory screen opens while two jumpers are on their way: their moves
// end at once, the puffs burst in the opening frame and play out, and the
// trails end.
TEST_F(MergeEffects, AVictoryHalfWayEndsTheWayWithThePuffsWhichThenPlayOut) {
  PrimeRow({2, 2, 2, 5});
  Play(5.2, "4.0 key V\n" + EveryFrame(4.8, 5.0));
  const int open = FirstShown(Frames(4.8, 5.0));
  ASSERT_GT(open, 0);
  const int press = open - FrameOf(0.3);
  Play(6.2, "4.0 key V\n" + At(press) + " press merge\n" + EveryFrame(4.3, 6.1));
  const std::map<int, json> frames = Frames(4.3, 6.1);
  ASSERT_EQ(FirstShown(frames), open);
  ASSERT_EQ(FirstWithRoster(frames, 2), press);
  ASSERT_GT(Sparks(frames.at(open - 1)), 0u) << "on their way";
  EXPECT_EQ(Puffs(frames.at(open - 1)), 0u);
  EXPECT_EQ(Puffs(frames.at(open)), 2u) << "both arrived as the screen opened";
  EXPECT_EQ(Looks(frames.at(open))["jumpers"][0]["pops"], 2);
  ExpectAllAgeAndGo(frames, open, open + FrameOf(kPuffSeconds) + 2);
  for (int f = open + FrameOf(kPuffSeconds) + 2; f <= FrameOf(6.1); ++f) {
    EXPECT_EQ(Puffs(frames.at(f)), 0u) << "frame " << f;
    EXPECT_EQ(Sparks(frames.at(f)), 0u) << "frame " << f;
  }
}

}  // namespace
}  // namespace skipline::testing
