// What the store holds after jumpers join, read from the real program: the
// kind of each newcomer in its slot, and a stored count of waiting jumpers
// that can never grow the row past eight.
#include <gtest/gtest.h>

#include "tests/program.h"

namespace skipline::testing {
namespace {

using nlohmann::json;

// Runs the program on a store primed by `store set` lines and dumps at the end.
json RunPrimed(const TempDir& dir, const std::vector<std::string>& sets, double seconds) {
  const std::string data = " --data-dir " + dir.path().string();
  for (const std::string& set : sets) EXPECT_EQ(RunProgram("store set " + set + data).exitCode, 0) << set;
  const ProgramResult r =
      RunProgram("--headless --seed 8 --seconds " + std::to_string(seconds) + data + " --dump " + (dir / "d.json"));
  EXPECT_EQ(r.exitCode, 0) << r.output;
  return ReadJsonFile(dir / "d.json");
}

int StoredInt(const json& d, const std::string& key) { return d["store"][key]["value"].get<int>(); }

struct JoinCase {
  int upg1Level;
  int firstKind;  // the row before: one jumper of this kind
  int kind;       // the newcomer's
  int slot;       // where it stands in the row
};
class StoredJoin : public ::testing::TestWithParam<JoinCase> {};

TEST_P(StoredJoin, WritesTheNewcomersKindAndLevelIntoItsSlot) {
  const JoinCase c = GetParam();
  TempDir dir;
  // Slot 1 holds something else first, so that only a real write passes.
  const int stale = c.kind == 6 ? 5 : 6;
  const json d = RunPrimed(dir,
                           {"upg1Level int " + std::to_string(c.upg1Level), "slot_0 int " + std::to_string(c.firstKind),
                            "slot_1 int " + std::to_string(stale), "slot_1_level int 9", "waitingJumpers int 1"},
                           6.0);
  ASSERT_EQ(d["roster"].size(), 2u) << "one pass let the waiting jumper join";
  EXPECT_EQ(StoredInt(d, "jumperlistCount"), 2);
  EXPECT_EQ(StoredInt(d, "slot_0"), c.firstKind);
  EXPECT_EQ(StoredInt(d, "slot_" + std::to_string(c.slot)), c.kind) << "upg1Level " << c.upg1Level;
  EXPECT_EQ(StoredInt(d, "slot_" + std::to_string(c.slot) + "_level"), 1);
  EXPECT_EQ(StoredInt(d, "slot_1_level"), 1);
  EXPECT_EQ(StoredInt(d, "waitingJumpers"), 0);
}

// On a milestone level the milestone's kind joins: after a row of one kind
// it is appended, beside one of its own kind it is inserted next to it.
INSTANTIATE_TEST_SUITE_P(Milestones, StoredJoin,
                         ::testing::Values(JoinCase{10, 0, 1, 1}, JoinCase{25, 0, 2, 1}, JoinCase{35, 0, 3, 1},
                                           JoinCase{45, 1, 4, 1}, JoinCase{55, 2, 5, 1}, JoinCase{65, 0, 6, 1},
                                           JoinCase{10, 1, 1, 1}, JoinCase{3, 4, 0, 1}));

struct WaitingCase {
  int stored;   // "waitingJumpers" in the store
  int row;      // stored jumpers
  int joined;   // how many join in the minute
  bool warned;  // a message says the stored count was cut
};
class StoredWaiting : public ::testing::TestWithParam<WaitingCase> {};

TEST_P(StoredWaiting, FillsAtMostTheFreePlaces) {
  const WaitingCase c = GetParam();
  TempDir dir;
  std::vector<std::string> sets = {"jumperlistCount int " + std::to_string(c.row),
                                   "waitingJumpers int " + std::to_string(c.stored)};
  for (int i = 0; i < c.row; ++i) sets.push_back("slot_" + std::to_string(i) + " int " + std::to_string(i % 7));
  const json d = RunPrimed(dir, sets, 60.0);
  EXPECT_EQ(d["roster"].size(), size_t(c.row + c.joined)) << "stored " << c.stored;
  EXPECT_LE(d["roster"].size(), 8u);
  EXPECT_EQ(d["jumperAddInt"], 0);
  EXPECT_EQ(d["possibleJumpers"], c.row + c.joined);
  EXPECT_EQ(StoredInt(d, "jumperlistCount"), c.row + c.joined);
  bool warned = false;
  for (const json& w : d["warnings"])
    warned = warned || w.get<std::string>().find("waitingJumpers") != std::string::npos;
  EXPECT_EQ(warned, c.warned) << d["warnings"].dump();
}

INSTANTIATE_TEST_SUITE_P(Counts, StoredWaiting,
                         ::testing::Values(WaitingCase{20, 1, 7, true}, WaitingCase{3, 6, 2, true},
                                           WaitingCase{2, 1, 2, false}, WaitingCase{1, 8, 0, true},
                                           WaitingCase{-5, 2, 0, true}));

struct Earning {
  int kind;
  const char* text;  // one payment of a level-3 jumper at income level 2
  float amount;
};
class KindEarning : public ::testing::TestWithParam<Earning> {};

TEST_P(KindEarning, OnePaymentIsTheKindsGainTimesLevelTimesIncome) {
  const Earning c = GetParam();
  TempDir dir;
  const std::string data = " --data-dir " + dir.path().string();
  for (const std::string& set :
       {"slot_0 int " + std::to_string(c.kind), std::string("slot_0_level int 3"), std::string("upg3Level int 2")})
    ASSERT_EQ(RunProgram("store set " + set + data).exitCode, 0);
  // A dump every tenth of a second until the first payment has shown.
  std::string script;
  for (int k = 5; k <= 40; ++k)
    script += std::to_string(k / 10.0) + " dump " + (dir / ("t" + std::to_string(k) + ".json")) + "\n";
  std::ofstream(dir / "s.txt") << script;
  ASSERT_EQ(RunProgram("--headless --seed 2 --seconds 4" + data + " --script " + (dir / "s.txt")).exitCode, 0);
  bool paid = false;
  for (int k = 5; k <= 40 && !paid; ++k) {
    const json d = ReadJsonFile(dir / ("t" + std::to_string(k) + ".json"));
    if (d["payments"]["count"] == 0) continue;
    paid = true;
    EXPECT_EQ(d["payments"]["count"], 1) << "one jumper, one pass";
    EXPECT_FLOAT_EQ(d["store"]["totalCoin"]["value"].get<float>(), c.amount) << "kind " << c.kind;
    ASSERT_EQ(d["texts"]["money"][0].size(), 1u);
    EXPECT_EQ(d["texts"]["money"][0][0], c.text);
  }
  EXPECT_TRUE(paid);
}

// Each kind earns a little more than the one before it.
INSTANTIATE_TEST_SUITE_P(Kinds, KindEarning,
                         ::testing::Values(Earning{0, "$0.6", 0.6f}, Earning{1, "$0.9", 0.9f}, Earning{2, "$1.2", 1.2f},
                                           Earning{3, "$1.8", 1.8f}, Earning{4, "$2.4", 2.4f}, Earning{5, "$3", 3.0f},
                                           Earning{6, "$4.2", 4.2f}));

}  // namespace
}  // namespace skipline::testing
