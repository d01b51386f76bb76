// The newcomer's hints: on a fresh store the hand points at the first
// balloon until one is caught, then at the first card that rises until the
// first purchase, then at MERGE until the first merge; it never covers what
// it points at, on any phone; a done hint is stored and a later run on that
// store never shows it again.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "../run_game.h"
#include "scenes/scenes.h"
#include "screens/first_time_hint.h"
#include "screens_fixture.h"

namespace skipline::testing {
namespace {

struct Phone {
  const char* name;
  int width, height;
};
constexpr Phone kPhones[] = {{"540x960", 540, 960}, {"1080x1920", 1080, 1920}, {"390x844", 390, 844}};

class Hints : public ScreensTest {
 protected:
  std::string Hint() { return DumpState(engine)["hint"]; }
  // Runs until `hint` shows (at most `limit` seconds more), checking at every
  // frame on the way that the hand and its target do not overlap; the dump
  // is checked to name the hint found.
  bool RunUntilHint(const std::string& hint, double limit) {
    const double end = engine.time().time + limit;
    while (engine.time().time < end) {
      Frames(1);
      const FirstTimeHint& h = *FirstTimeHint::instance;
      const std::string showing(FirstTimeHint::Name(h.Showing()));
      if (showing != "none") {
        const platform::Rect hand = h.HandRect().value(), target = h.TargetRect().value();
        const bool apart = hand.x + hand.width <= target.x || target.x + target.width <= hand.x ||
                           hand.y + hand.height <= target.y || target.y + target.height <= hand.y;
        EXPECT_TRUE(apart) << showing << " hand " << DumpState(engine)["hintHand"].dump() << " at "
                           << engine.time().time;
        EXPECT_GE(hand.width, 60.0f) << "the hand is a thumb's size or more";
        if (!apart) return false;
      }
      if (showing == hint) return Hint() == hint;
    }
    return false;
  }
  bool Done(const char* key) { return store().HasKey(key) && store().GetInt(key) == 1; }
};

TEST_F(Hints, AFreshStoreShowsTheThreeHintsInOrderEachUntilItsDeedAndNeverOverTheirTargets) {
  for (const Phone& phone : kPhones) {
    SCOPED_TRACE(phone.name);
    store().DeleteAll();
    engine.screen() = {phone.width, phone.height};
    BootGame();
    Frames(1);
    EXPECT_EQ(Hint(), "none") << "nothing to point at before the first balloon";

    ASSERT_TRUE(RunUntilHint("balloon", 8.0));
    // The settings pop-up lies over the game: the hand waits.
    ASSERT_TRUE(Press("settings"));
    Frames(1);
    EXPECT_EQ(Hint(), "none");
    ASSERT_TRUE(Press("settings.exit"));
    Frames(1);
    EXPECT_EQ(Hint(), "balloon");
    ASSERT_TRUE(Press("balloon"));
    Frames(1);
    EXPECT_TRUE(Done("hintBalloonDone"));
    EXPECT_NE(Hint(), "balloon");

    // The next balloon flies unpointed-at; the first card that rises is shown.
    ASSERT_TRUE(RunUntilHint("card", 40.0));
    EXPECT_FALSE(Done("hintCardDone"));
    // It shows while the card rises, and on until the card opens to taps.
    const double shown = engine.time().time;
    while (!DumpState(engine)["upgrades"][0]["interactable"] && engine.time().time < shown + 2.0)
      RunUntilHint("(the card's whole rise)", 1.0 / 60.0);
    EXPECT_EQ(Hint(), "card");
    ASSERT_TRUE(Press("upgrade.jumper"));
    EXPECT_TRUE(Done("hintCardDone"));

    // The bought jumper joins at the next pass: a second of the first kind.
    ASSERT_TRUE(RunUntilHint("merge", 6.0));
    ASSERT_TRUE(Press("merge"));
    EXPECT_TRUE(Done("hintMergeDone"));
    EXPECT_FALSE(RunUntilHint("balloon", 30.0)) << "done hints stay done";
    EXPECT_EQ(Hint(), "none");
  }
}

// A purchase before the first catch: the card's hint is done already, so
// after the catch the hand goes straight on to MERGE.
TEST_F(Hints, ADeedDoneBeforeItsHintShowsSkipsThatHint) {
  store().SetFloat("totalCoin", 5.0f);
  BootGame();
  RunUntil(1.0);
  ASSERT_TRUE(Press("upgrade.jumper"));
  EXPECT_TRUE(Done("hintCardDone"));
  ASSERT_TRUE(RunUntilHint("balloon", 8.0)) << "the balloon comes first, merge button or not";
  ASSERT_TRUE(Press("balloon"));
  ASSERT_TRUE(RunUntilHint("merge", 2.0));
}

// The real program on one data folder: a first run that catches a balloon
// and buys, a second that plays on. The second never points at a balloon or
// a card; it points at MERGE, whose deed is not done, until the merge.
class HintRuns : public DataFolder {};

TEST_F(HintRuns, ALaterRunOnTheStoreShowsNoHintThatIsDone) {
  const nlohmann::json first = Play(17.5, "4.0 press balloon\n16.0 press upgrade.jumper\n");
  ASSERT_TRUE(first.is_object());
  EXPECT_EQ(first["store"]["hintBalloonDone"]["value"], 1);
  EXPECT_EQ(first["store"]["hintCardDone"]["value"], 1);
  EXPECT_FALSE(first["store"].contains("hintMergeDone"));

  std::string script;
  for (int t = 1; t <= 30; ++t)
    script += std::to_string(t) + ".0 dump " + (dir / ("t" + std::to_string(t) + ".json")).string() + "\n";
  script += "12.0 press merge\n";
  Play(30.0, script, "--size 540x960");
  bool sawMerge = false;
  for (int t = 1; t <= 30; ++t) {
    std::ifstream f(dir / ("t" + std::to_string(t) + ".json"));
    const nlohmann::json d = nlohmann::json::parse(f, nullptr, false);
    ASSERT_TRUE(d.is_object()) << t;
    SCOPED_TRACE(t);
    EXPECT_NE(d["hint"], "balloon");
    EXPECT_NE(d["hint"], "card");
    if (t < 12) sawMerge |= d["hint"] == "merge";
    if (t > 12) {
      EXPECT_EQ(d["hint"], "none");
    }
  }
  EXPECT_TRUE(sawMerge) << "the merge's hint is not done yet";
}

}  // namespace
}  // namespace skipline::testing
