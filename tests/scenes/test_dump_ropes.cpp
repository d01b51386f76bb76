// The dump shows what the ghost rope, the rope holders and the texts above
// the jumpers are doing, read from the real program.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/program.h"

namespace skipline::testing {
namespace {

using nlohmann::json;

float At(const json& v, int i) { return v[size_t(i)].get<float>(); }

class DumpRopes : public ::testing::Test {
 protected:
  // Runs a script on a store primed with one jumper of level 4 and dumps at the given times.
  void Run(const std::string& script) {
    const std::string data = " --data-dir " + dir.path().string();
    ASSERT_EQ(RunProgram("store set slot_0_level int 4" + data).exitCode, 0);
    std::ofstream(dir / "s.txt") << script;
    const ProgramResult r = RunProgram("--headless --seed 5 --seconds 6" + data + " --script " + (dir / "s.txt"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
  }
  json Dump(const std::string& name) { return ReadJsonFile(dir / name); }
  TempDir dir;
};

TEST_F(DumpRopes, TheGhostRopeAndTheHandsFollowItsSwitch) {
  Run("1.0 dump " + (dir / "off.json") + "\n1.5 key T\n2.0 dump " + (dir / "on.json") + "\n2.5 key R\n3.0 dump " +
      (dir / "again.json") + "\n");
  const json off = Dump("off.json"), on = Dump("on.json"), again = Dump("again.json");
  ASSERT_TRUE(off.contains("ghostRope"));
  EXPECT_FALSE(off["ghostRope"]["shown"]);
  EXPECT_FALSE(off["ghostRopeActive"]);
  EXPECT_TRUE(on["ghostRope"]["shown"]);
  EXPECT_TRUE(on["ghostRopeActive"]);
  EXPECT_FALSE(again["ghostRope"]["shown"]);
  for (const json* d : {&off, &on, &again}) {
    EXPECT_EQ((*d)["ghostRope"]["spinSpeed"], (*d)["rope"]["spinSpeed"]);
    // Both ropes turn from their starting rolls, 0 and 180 degrees, at one
    // speed in opposite senses: the two angles add up to 180 (mod 360).
    const float sum = (*d)["ghostRope"]["zRotation"].get<float>() + (*d)["rope"]["zRotation"].get<float>();
    EXPECT_NEAR(std::remainder(sum - 180.0f, 360.0f), 0.0f, 0.05f) << sum;
    ASSERT_EQ((*d)["holders"].size(), 2u);
    const bool ghost = (*d)["ghostRopeActive"];
    for (const json& h : (*d)["holders"]) {
      EXPECT_EQ(h["ghostRope"], ghost);
      EXPECT_EQ(h["rightHand"]["weight"], 1);
      EXPECT_EQ(h["leftHand"]["weight"], 1);
    }
    // The far holder holds the rope's far end, 0.26 inside it; the opposite
    // one the near end, 0.26 inside it, both at hand height 3.4.
    const json& far = (*d)["holders"][0];
    const json& near = (*d)["holders"][1];
    EXPECT_NEAR(At(far["leftHand"]["goal"], 2), At((*d)["holder0"], 2) + 0.26f, 1e-3f);
    EXPECT_NEAR(At(far["leftHand"]["goal"], 1), 3.4f, 1e-3f);
    EXPECT_NEAR(At(near["leftHand"]["goal"], 2), At((*d)["holder1"], 2) - 0.26f, 1e-3f);
    EXPECT_NEAR(At(near["rightHand"]["goal"], 1), 3.4f, 1e-3f);
  }
}

TEST_F(DumpRopes, KeyQMovesTheOppositeHolderToItsMirrorImage) {
  Run("1.0 dump " + (dir / "before.json") + "\n1.5 key Q\n2.0 dump " + (dir / "after.json") + "\n");
  const json before = Dump("before.json"), after = Dump("after.json");
  const json& p = before["holders"][0]["leftHand"]["goal"];  // the main rope's point 25
  for (int axis = 0; axis < 3; ++axis)
    EXPECT_NEAR(At(after["holder1"], axis), 2.0f * At(p, axis) - At(before["holder1"], axis), 1e-3f) << axis;
  EXPECT_EQ(after["holders"][1]["position"], after["holder1"]);
}

TEST_F(DumpRopes, TheTextsAboveAJumperShowItsLevelCrownAndPayments) {
  // A dump every tenth of a second: a money text lives 0.7 s after its payment.
  std::string script;
  for (int k = 10; k < 60; ++k)
    script += std::to_string(k / 10.0) + " dump " + (dir / ("t" + std::to_string(k) + ".json")) + "\n";
  Run(script);
  const json early = Dump("t10.json");
  ASSERT_TRUE(early.contains("texts"));
  EXPECT_EQ(early["texts"]["levels"], json::array({"4"}));
  EXPECT_EQ(early["texts"]["crowns"], json::parse("[[3]]")) << "crown k shows level k + 1";
  EXPECT_EQ(early["texts"]["money"], json::parse("[[]]"));
  int withText = 0;
  for (int k = 10; k < 60; ++k) {
    const json d = Dump("t" + std::to_string(k) + ".json");
    ASSERT_EQ(d["texts"]["money"].size(), 1u);
    const json& texts = d["texts"]["money"][0];
    EXPECT_EQ(int(texts.size()), d["moneyTextsAlive"].get<int>());
    for (const json& t : texts) EXPECT_EQ(t, "$0.4") << "0.1 x level 4 x income 1";
    withText += texts.empty() ? 0 : 1;
  }
  EXPECT_GE(withText, 5) << "each payment's text shows for 0.7 s";
}

}  // namespace
}  // namespace skipline::testing
