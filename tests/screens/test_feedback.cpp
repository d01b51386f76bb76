// Every deed of the player is answered: the merge, the victory, the coins
// landing, each button of the screens and a tap on a closed card play their
// sounds, at volume 0 with the sound switch off; a purchase, a merge, a
// caught balloon and a collect give a pulse and the victory a longer
// pattern with vibration on, and nothing ever with it off. Read from the
// state dump, as a headless run writes it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "audio/vibration_manager.h"
#include "boosts/award_holder.h"
#include "scenes/scenes.h"
#include "screens_fixture.h"

namespace skipline::testing {
namespace {

struct Switches {
  const char* name;
  int sound;
  int vibration;
};
constexpr Switches kSwitches[] = {{"both on", 1, 1}, {"sound off", 0, 1}, {"vibration off", 1, 0}};

std::vector<int> PatternOf(Buzz b) {
  const BuzzPattern& p = VibrationManager::Pattern(b);
  return {p.ms.begin(), p.ms.begin() + p.length};
}

class Feedback : public ScreensTest {
 public:
  // For the deeds' steps below.
  using GameTest::engine;
  using GameTest::PrimeRoster;
  using GameTest::RunUntil;
  using GameTest::store;
  using ScreensTest::OnScreen;
  using ScreensTest::Press;
  using ScreensTest::RunUntilTrue;

  void Start(const Switches& s) {
    store().SetInt("soundLevel", s.sound);
    store().SetInt("vibration", s.vibration);
    BootGame();
    RunUntil(engine.time().time + 1.0);
  }
  void OpenVictory() {
    engine.input().PressKey(platform::Key::V);
    ASSERT_GT(RunUntilTrue([&] { return victory().Shown(); }, 2.0), 0.0);
    RunUntil(engine.time().time + 1.0);
  }
  // The plays of a clip in the dump, and the patterns of its vibrations.
  std::vector<nlohmann::json> Plays(const std::string& clip) {
    std::vector<nlohmann::json> out;
    const nlohmann::json dump = DumpState(engine);
    for (const auto& p : dump["sounds"])
      if (p["clip"] == clip) out.push_back(p);
    return out;
  }
  std::vector<std::vector<int>> Vibrations() {
    std::vector<std::vector<int>> out;
    const nlohmann::json dump = DumpState(engine);
    for (const auto& v : dump["vibrations"]) out.push_back(v["pattern"].get<std::vector<int>>());
    return out;
  }
};

// One deed: how to get there, what it plays, and what its steps vibrate, in
// order (nothing for the buttons without a pulse of their own).
struct Deed {
  const char* name;
  std::function<void(Feedback&)> prepare;  // before the game starts
  std::function<void(Feedback&)> act;      // once it runs
  const char* clip;
  std::vector<Buzz> buzzes;
  size_t plays = 1;  // of the clip: a step through the gear clicks too
};

TEST_F(Feedback, EachDeedPlaysItsSoundAtTheSwitchsVolumeAndVibratesOnlyWithVibrationOn) {
  auto none = [](Feedback&) {};
  auto press = [](const char* target) { return [target](Feedback& f) { ASSERT_TRUE(f.Press(target)) << target; }; };
  const Deed deeds[] = {
      {"merge",
       [](Feedback& f) {
         f.PrimeRoster({{0, 1}, {0, 1}});
       },
       press("merge"),
       "Merge",
       {Buzz::Merge}},
      {"purchase",
       [](Feedback& f) { f.store().SetFloat("totalCoin", 100.0f); },
       press("upgrade.speed"),
       "Upgrade",
       {Buzz::Purchase}},
      {"caught balloon",
       none,
       [](Feedback& f) {
         ASSERT_GT(f.RunUntilTrue([&] { return f.OnScreen("balloon"); }, 6.0), 0.0);
         f.RunUntil(f.engine.time().time + 0.5);
         ASSERT_TRUE(f.Press("balloon"));
       },
       "Pop",
       {Buzz::Catch}},
      {"victory opens", none, [](Feedback& f) { f.OpenVictory(); }, "Victory", {Buzz::Victory}},
      {"collect",
       none,
       [](Feedback& f) {
         f.OpenVictory();
         ASSERT_TRUE(f.Press("collect"));
       },
       "Click",
       {Buzz::Victory, Buzz::Collect}},
      {"collect.bonus",
       none,
       [](Feedback& f) {
         f.OpenVictory();
         ASSERT_TRUE(f.Press("collect.bonus"));
       },
       "Click",
       {Buzz::Victory, Buzz::Collect}},
      {"gear", none, press("settings"), "Click", {}},
      {"settings.vibration",
       none,
       [](Feedback& f) {
         ASSERT_TRUE(f.Press("settings"));
         ASSERT_TRUE(f.Press("settings.vibration"));
       },
       "Click",
       {},
       2},
      {"settings.exit",
       none,
       [](Feedback& f) {
         ASSERT_TRUE(f.Press("settings"));
         ASSERT_TRUE(f.Press("settings.exit"));
       },
       "Click",
       {},
       2},
      {"retry", none, press("retry"), "Click", {}},
      {"lose.replay",
       none,
       [](Feedback& f) {
         f.engine.input().PressKey(platform::Key::L);
         ASSERT_GT(f.RunUntilTrue([&] { return f.OnScreen("lose.replay"); }, 2.0), 0.0);
         ASSERT_TRUE(f.Press("lose.replay"));
       },
       "Click",
       {}},
      // No coins yet: every card is closed and a tap only knocks.
      {"closed card", none, press("upgrade.jumper"), "Knock", {}},
      {"milestone",
       [](Feedback& f) {
         f.store().SetFloat("totalCoin", 1e6f);
         f.store().SetInt("upg2Level", LevelManager::SpeedMilestones().at(1) - 1);
       },
       press("upgrade.speed"),
       "Milestone",
       {Buzz::Purchase}},
  };
  for (const Switches& s : kSwitches)
    for (const Deed& d : deeds) {
      SCOPED_TRACE(std::string(d.name) + ", " + s.name);
      d.prepare(*this);
      Start(s);
      const size_t clicksBefore = Plays("Click").size(), before = Plays(d.clip).size();
      const size_t vibrationsBefore = Vibrations().size();
      d.act(*this);
      Frames(1);
      const auto plays = Plays(d.clip);
      ASSERT_EQ(plays.size(), before + d.plays) << "plays of " << d.clip;
      EXPECT_EQ(plays.back()["volume"], float(s.sound));
      if (std::string(d.clip) != "Click") {
        // Only the screens' buttons click; the deed's own sound answers it.
        EXPECT_EQ(Plays("Click").size(), clicksBefore);
      }
      const auto all = Vibrations();
      EXPECT_EQ(DumpState(engine)["vibrationsPlayed"], all.size());
      const std::vector<std::vector<int>> vibrations(all.begin() + long(vibrationsBefore), all.end());
      std::vector<std::vector<int>> expected;
      if (s.vibration == 1)
        for (Buzz b : d.buzzes) expected.push_back(PatternOf(b));
      EXPECT_EQ(vibrations, expected);
      engine.store().DeleteAll();
    }
}

// The sound switch clicks at the volume it is turned to: on, it is heard;
// off, the click is already silent.
TEST_F(Feedback, TheSoundSwitchClicksAtTheVolumeItTurnsTo) {
  Start(kSwitches[0]);
  ASSERT_TRUE(Press("settings"));
  ASSERT_TRUE(Press("settings.sound"));
  EXPECT_EQ(Plays("Click").back()["volume"], 0.0f);
  ASSERT_TRUE(Press("settings.sound"));
  EXPECT_EQ(Plays("Click").back()["volume"], 1.0f);
}

// Thirty coins land within a few tenths of a second: a few soft ticks, never
// two closer than the counter's spacing, and the victory's pattern is longer
// than any pulse.
TEST_F(Feedback, CoinsLandingTickAFewTimesAndTheVictoryBuzzesLongest) {
  Start(kSwitches[0]);
  OpenVictory();
  ASSERT_TRUE(Press("collect"));
  const double pressed = engine.time().time;
  ASSERT_GT(RunUntilTrue([&] { return CoinsInFlight() == 0 && engine.time().time > pressed + 0.2; }, 1.9), 0.0);
  const auto ticks = Plays("CoinTick");
  ASSERT_GE(ticks.size(), 1u);
  EXPECT_LT(ticks.size(), 30u / 5);
  for (size_t i = 1; i < ticks.size(); ++i)
    EXPECT_GE(ticks[i]["time"].get<double>() - ticks[i - 1]["time"].get<double>(), CashPanel::kCoinTickSpacing - 1e-4);
  EXPECT_LE(ticks.back()["time"].get<double>() - pressed, 1.6) << "ticks come as the coins land";

  auto total = [](Buzz b) {
    int ms = 0;
    for (int v : PatternOf(b)) ms += v;
    return ms;
  };
  for (Buzz b : {Buzz::Purchase, Buzz::Merge, Buzz::Catch, Buzz::Collect})
    EXPECT_GT(total(Buzz::Victory), 3 * total(b));
}

}  // namespace
}  // namespace skipline::testing
