// Merging while the row changes, played through the program with scripted
// presses: a jumper bought just before a merge press joins at the rope pass
// that comes before the re-layout, second presses and more purchases follow
// inside that window, and the game quits in it. A dump every few frames
// must show a row of at most 8 that the store holds as it stands, levels
// that only bought jumpers add, and a merge button that shows whenever a
// kind repeats.
#include <gtest/gtest.h>

#include <map>

#include "tests/program.h"

namespace skipline::testing {
namespace {

using nlohmann::json;

// With seed 4 and a fresh level the rope passes the row at 2.38, 4.72, 7.03,
// 9.38 s … ; a merge pressed at 4.5 s re-lays the row at 5.11 s.
constexpr double kPassInTheWindow = 4.717;

class MergeRaceRun : public ::testing::Test {
 protected:
  std::string Data() const { return " --data-dir " + (dir / "data"); }
  void Store(const std::string& set) { ASSERT_EQ(RunProgram("store set " + set + Data()).exitCode, 0) << set; }
  // A row of the given kinds, all of level 1, and plenty of coins.
  void PrimeRow(const std::vector<int>& kinds) {
    Store("jumperlistCount int " + std::to_string(kinds.size()));
    for (size_t i = 0; i < kinds.size(); ++i) Store("slot_" + std::to_string(i) + " int " + std::to_string(kinds[i]));
    Store("totalCoin float 1000000");
  }
  // Runs `script` with a dump every `every` seconds from `from` to `to`;
  // returns the dumps in order.
  std::vector<json> Play(std::string script, double seconds, double from, double to, double every = 1.0 / 30.0) {
    int n = 0;
    for (double t = from; t <= to + 1e-9; t += every, ++n)
      script += std::to_string(t) + " dump " + (dir / ("d" + std::to_string(n) + ".json")) + "\n";
    std::ofstream(dir / "s.txt") << script;
    const ProgramResult r = RunProgram("--headless --seed 4 --seconds " + std::to_string(seconds) + Data() +
                                       " --script " + (dir / "s.txt"));
    EXPECT_EQ(r.exitCode, 0) << r.output.substr(0, 2000);
    std::vector<json> dumps;
    for (int k = 0; k < n; ++k) {
      json d = ReadJsonFile(dir / ("d" + std::to_string(k) + ".json"));
      if (d.is_object()) dumps.push_back(std::move(d));
    }
    return dumps;
  }
  // A key the game has not written yet reads as its first-run value.
  static int Stored(const json& d, const std::string& key, int fallback = -1) {
    return d["store"].contains(key) ? d["store"][key]["value"].get<int>() : fallback;
  }
  static int SumOfLevels(const json& d) {
    int sum = 0;
    for (const json& j : d["roster"]) sum += j["level"].get<int>();
    return sum;
  }
  static bool KindRepeats(const json& d) {
    std::map<std::string, int> seen;
    for (const json& j : d["roster"])
      if (++seen[j["type"].get<std::string>()] > 1) return true;
    return false;
  }
  // The rules of every dump; `levels` is what the bought jumpers add up to
  // (the jumpers of the row and those still waiting).
  static void ExpectSoundRow(const json& d, int levels) {
    const std::string at = "at " + std::to_string(d["time"].get<double>()) + " s";
    const int n = static_cast<int>(d["roster"].size());
    EXPECT_GE(n, 1) << at;
    EXPECT_LE(n, 8) << at;
    EXPECT_LE(n + d["jumperAddInt"].get<int>(), 8) << at << ": places promised";
    EXPECT_EQ(Stored(d, "jumperlistCount"), n) << at << ": the stored count follows the row";
    EXPECT_EQ(Stored(d, "waitingJumpers", 0), d["jumperAddInt"].get<int>()) << at << ": the stored waiting jumpers";
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(Stored(d, "slot_" + std::to_string(i) + "_level"), d["roster"][size_t(i)]["level"])
          << at << " slot " << i;
      EXPECT_GE(d["roster"][size_t(i)]["level"].get<int>(), 1) << at;
    }
    EXPECT_EQ(SumOfLevels(d) + d["jumperAddInt"].get<int>(), levels) << at << ": levels nobody bought, or lost";
    EXPECT_FALSE(d["store"].contains("slot_8")) << at;
  }
  TempDir dir;
};

TEST_F(MergeRaceRun, AJumperJoiningDuringTheMergeKeepsTheLevelsAndBringsTheButtonBack) {
  PrimeRow({0, 0});
  const std::vector<json> dumps = Play("4.4 press upgrade.jumper\n4.5 press merge\n8.0 press merge\n", 10.0, 4.4, 10.0);
  ASSERT_GT(dumps.size(), 100u);
  bool joinedInTheWindow = false;
  for (const json& d : dumps) {
    ExpectSoundRow(d, 3);  // two of level 1 and one bought
    const double t = d["time"].get<double>();
    if (t > kPassInTheWindow && t < 5.1 && d["roster"].size() == 2 && d["jumperAddInt"] == 0) joinedInTheWindow = true;
    // Once the re-layout and the newcomer's turn are over, and before the
    // second press, the newcomer repeats the merged jumper's kind.
    if (t > 6.0 && t < 8.0) {
      EXPECT_TRUE(KindRepeats(d)) << t;
      EXPECT_TRUE(d["mergeButton"]["active"]) << "the button shows while a kind repeats, at " << t;
      EXPECT_TRUE(d["mergeButton"]["interactable"]) << t;
    }
  }
  EXPECT_TRUE(joinedInTheWindow) << "the pass of the test fell outside the merge's 0.61 s";
  const json& last = dumps.back();
  ASSERT_EQ(last["roster"].size(), 1u);
  EXPECT_EQ(last["roster"][0]["level"], 3);
  EXPECT_FALSE(last["mergeButton"]["interactable"]);
}

TEST_F(MergeRaceRun, SecondPressesAndPurchasesInTheWindowNeverGrowTheRowPastEight) {
  PrimeRow({0, 0, 1, 2, 3, 4, 5});
  std::string script =
      "4.5 press merge\n4.52 press upgrade.jumper\n4.54 press upgrade.jumper\n"
      "4.56 press upgrade.jumper\n4.8 press merge\n4.82 press upgrade.jumper\n4.95 press merge\n5.05 press merge\n";
  // Then buy as fast as the shop allows for half a minute, merging every
  // two seconds for the first 20 s; the shop then fills the row.
  for (int k = 0; k < 60; ++k) {
    const double t = 5.0 + 0.5 * k;
    script += std::to_string(t) + " press upgrade.jumper\n";
    if (k % 4 == 1 && t < 25.0) script += std::to_string(t + 0.1) + " press merge\n";
  }
  const std::vector<json> dumps = Play(script, 40.0, 4.5, 40.0, 0.05);
  ASSERT_GT(dumps.size(), 700u);
  const int startLevels = 7, startUpg1 = 1;
  int largest = 0;
  for (const json& d : dumps) {
    ExpectSoundRow(d, startLevels + Stored(d, "upg1Level", 1) - startUpg1);
    largest = std::max(largest, static_cast<int>(d["roster"].size()));
  }
  EXPECT_EQ(largest, 8) << "the shop filled the row";
  // The last 5 s have no presses: the button shows exactly when a kind repeats.
  const json& last = dumps.back();
  EXPECT_EQ(last["mergeButton"]["interactable"].get<bool>(), KindRepeats(last)) << last["roster"].dump();
  EXPECT_EQ(last["mergeButton"]["active"].get<bool>(), KindRepeats(last));
  EXPECT_GT(Stored(last, "upg1Level", 1), 10) << "jumpers were bought";
}

TEST_F(MergeRaceRun, JumpersBoughtRightAfterAPressSurviveAQuitThen) {
  PrimeRow({0, 0, 1, 2, 3, 4, 5});
  const std::vector<json> quitting =
      Play("4.5 press merge\n4.52 press upgrade.jumper\n4.54 press upgrade.jumper\n4.6 quit\n", 5.0, 4.55, 4.55);
  ASSERT_EQ(quitting.size(), 1u);
  EXPECT_EQ(Stored(quitting[0], "upg1Level", 1), 3) << "both purchases went through: the merge freed a place";
  // The next session: both bought jumpers still wait, and join at the passes.
  const std::vector<json> next = Play("", 12.0, 0.5, 12.0, 0.5);
  ASSERT_FALSE(next.empty());
  EXPECT_EQ(next.front()["roster"].size(), 6u);
  EXPECT_EQ(next.front()["jumperAddInt"], 2);
  for (const json& d : next) ExpectSoundRow(d, 9);
  EXPECT_EQ(next.back()["roster"].size(), 8u);
  EXPECT_EQ(next.back()["jumperAddInt"], 0);
  EXPECT_EQ(SumOfLevels(next.back()), 9);
  EXPECT_EQ(next.back()["warnings"], json::array());
}

}  // namespace
}  // namespace skipline::testing
