// The settings pop-up: its switches show and flip the stored values, sound
// off silences the very next sound, and the version is the build's.
#include <gtest/gtest.h>

#include "platform/version.h"
#include "screens_fixture.h"

namespace skipline::testing {
namespace {

// Fixture for the pop-up: Start boots a game, panel finds its SettingsPanel, and Stored copies out
// the store's entries for a comparison before and after.
class Settings : public ScreensTest {
 protected:
  // Searched anew at each call, so a test that boots several times does not hold a panel from an
  // earlier boot. With no panel, at(0) throws instead of reading past the end.
  SettingsPanel& panel() {
    std::vector<SettingsPanel*> all;
    engine.Collect(all);
    return *all.at(0);
  }
  // The second is counted from the engine's present time, so a repeated Start in one test still
  // runs a full second after its boot.
  void Start() {
    BootGame();
    RunUntil(engine.time().time + 1.0);
  }
  std::vector<platform::StoredValue> Stored() { return engine.store().All(); }
};

TEST_F(Settings, AFirstRunShowsBothSwitchesOnAndTheVersion) {
  Start();
  EXPECT_EQ(SettingsPanel::Shows(panel().SoundSwitch()), "on");
  EXPECT_EQ(SettingsPanel::Shows(panel().VibrationSwitch()), "on");
  EXPECT_EQ(panel().VersionText()->text, std::string("v") + platform::kAppVersion);
  EXPECT_FALSE(panel().Open());
}

// A switch shows the value the game uses: only 1 is on, any other stored
// value is off (a 5 or a -1 is silent and shows off); a flip of off stores 1,
// of on stores 0.
TEST_F(Settings, EachSwitchShowsAndFlipsItsStoredValue) {
  struct Case {
    const char* key;
    const char* target;
    int stored;
    const char* shows;
    int afterFlip;
  };
  // Traced for a stored 5: it shows off, the first press stores 1 and the second 0. A stored 1
  // shows on, then goes to 0 and back to 1.
  const Case cases[] = {
      {"soundLevel", "settings.sound", 5, "off", 1},    {"soundLevel", "settings.sound", -1, "off", 1},
      {"soundLevel", "settings.sound", 0, "off", 1},    {"soundLevel", "settings.sound", 1, "on", 0},
      {"vibration", "settings.vibration", 5, "off", 1}, {"vibration", "settings.vibration", -1, "off", 1},
      {"vibration", "settings.vibration", 0, "off", 1}, {"vibration", "settings.vibration", 1, "on", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored));
    // Set before the boot, so the panel comes up with this value already stored.
    store().SetInt(c.key, c.stored);
    Start();
    const bool sound = std::string(c.key) == "soundLevel";
    auto shows = [&] { return SettingsPanel::Shows(sound ? panel().SoundSwitch() : panel().VibrationSwitch()); };
    EXPECT_EQ(shows(), c.shows);
    EXPECT_FALSE(OnScreen(c.target)) << "the switches show only in the pop-up";
    ASSERT_TRUE(Press("settings"));
    ASSERT_TRUE(Press(c.target));
    EXPECT_EQ(store().GetInt(c.key), c.afterFlip);
    EXPECT_EQ(shows(), c.afterFlip == 1 ? "on" : "off");
    ASSERT_TRUE(Press(c.target));
    // After the first flip the value is 0 or 1, so 1 - afterFlip is the other one; an odd value
    // such as 5 does not come back.
    EXPECT_EQ(store().GetInt(c.key), 1 - c.afterFlip);
    ASSERT_TRUE(Press("settings.exit"));
  }
}

TEST_F(Settings, OpeningAndClosingChangesNothingStored) {
  Start();
  Frames(200);  // settle the first payments
  ASSERT_TRUE(Press("settings"));
  EXPECT_TRUE(panel().Open());
  // Must hold before the next line dereferences the target's centre. The button still counts as on
  // screen under the pop-up; only the hit test tells that a tap there goes elsewhere.
  ASSERT_TRUE(OnScreen("retry"));
  EXPECT_NE(engine.HitTest(*TargetCenter(engine, "retry")), engine.FindObject("RetryButton"))
      << "nothing under the pop-up takes a tap";
  const auto before = Stored();
  const double coins = NonJumperCoins();
  ASSERT_TRUE(Press("settings.exit"));
  EXPECT_FALSE(panel().Open());
  ASSERT_TRUE(Press("settings"));
  ASSERT_TRUE(Press("settings.exit"));
  auto after = Stored();
  // Payments may land meanwhile; every other key stays as it was.
  auto strip = [](std::vector<platform::StoredValue> v) {
    // Taken out of both copies, as jumper payments may change it between them; NonJumperCoins
    // checks the coins below.
    std::erase_if(v, [](const platform::StoredValue& s) { return s.key == "totalCoin"; });
    return v;
  };
  EXPECT_EQ(strip(before).size(), strip(after).size());
  // Entries are compared by position. The size check above does not stop the test, so the loop
  // ends at the shorter list and can still name a key that differs.
  for (size_t i = 0; i < std::min(strip(before).size(), strip(after).size()); ++i) {
    EXPECT_EQ(strip(before)[i].key, strip(after)[i].key);
    EXPECT_EQ(strip(before)[i].intValue, strip(after)[i].intValue) << strip(before)[i].key;
  }
  EXPECT_NEAR(NonJumperCoins(), coins, 0.01);
}

TEST_F(Settings, SoundOffSilencesTheNextSound) {
  Start();
  ASSERT_TRUE(Press("settings"));
  ASSERT_TRUE(Press("settings.sound"));
  // Counted after the flip, so the loop below looks only at plays recorded with the sound off.
  const size_t plays = engine.audioRecord().plays.size();
  ASSERT_TRUE(Press("settings.exit"));
  RunUntil(engine.time().time + 4.0);
  // Without a new play the loop would check nothing and the test would pass empty.
  ASSERT_GT(engine.audioRecord().plays.size(), plays);
  for (size_t i = plays; i < engine.audioRecord().plays.size(); ++i)
    EXPECT_EQ(engine.audioRecord().plays[i].volume, 0.0f) << engine.audioRecord().plays[i].clip;
  ASSERT_TRUE(Press("settings"));
  ASSERT_TRUE(Press("settings.sound"));
  // Index of the first play after sound is back on; the check for a longer list must come before
  // it is read.
  const size_t on = engine.audioRecord().plays.size();
  RunUntil(engine.time().time + 4.0);
  ASSERT_GT(engine.audioRecord().plays.size(), on);
  EXPECT_EQ(engine.audioRecord().plays[on].volume, 1.0f);
}

}  // namespace
}  // namespace skipline::testing
