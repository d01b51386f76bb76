// The floating money texts of a pass, with the ghost rope and the income
// boost both paying, as the camera shows them: no text covers another or a
// jumper's level number or leaves the screen, in every row length on two
// phone sizes, and every text still says what its payment paid.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <string>

#include "boosts/award_holder.h"
#include "core/game_manager.h"
#include "core/level_manager.h"
#include "economy/money_format.h"
#include "frontends/desktop/services_desktop.h"
#include "platform/engine.h"
#include "rope/jumper.h"
#include "rope/money_board.h"
#include "rope/money_text.h"
#include "scenes/looks_dump.h"
#include "scenes/scenes.h"

namespace skipline::testing {
namespace {

using nlohmann::json;

struct Box {
  float x, y, w, h;
};
Box B(const json& r) { return {r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()}; }
bool Overlap(const Box& a, const Box& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
std::string Str(const Box& b) {
  return "[" + std::to_string(b.x) + ", " + std::to_string(b.y) + ", " + std::to_string(b.w) + ", " +
         std::to_string(b.h) + "]";
}

struct Case {
  int jumpers;
  platform::Screen screen;
};

// A row of `n` (levels 1 … n, kinds in turn) with both boosts caught at 1 s,
// frames until 4.5 s: more than one pass, three payments a jumper each.
class MoneyBoardRun {
 public:
  explicit MoneyBoardRun(const Case& c) : engine(Services(c.screen)) {
    engine.echoWarnings = false;
    RegisterDesktopAssets(engine, true, std::cerr);
    RegisterGameScenes(engine);
    for (int i = 0; i < c.jumpers; ++i) {
      engine.store().SetInt(GameManager::SlotKey(i), i % 7);
      engine.store().SetInt(GameManager::SlotLevelKey(i), i + 1);
    }
    engine.store().SetInt(kJumperListCountKey.name, c.jumpers);
    engine.LoadScene(kGameScene);
  }
  static platform::EngineServices Services(platform::Screen screen) {
    platform::EngineServices s;
    s.seed = 11;
    s.screen = screen;
    return s;
  }
  platform::Engine engine;
};

TEST(MoneyBoard, TextsOfAPassWithBothBoostsCoverNeitherEachOtherNorTheLevelNumbersAndStayOnTheScreen) {
  std::vector<Case> cases;
  for (platform::Screen s : {platform::Screen(540, 960), platform::Screen(390, 844)})
    for (int n = 1; n <= 8; ++n) cases.push_back({n, s});
  for (const Case& c : cases) {
    const std::string where = std::to_string(c.jumpers) + " jumpers at " + std::to_string(c.screen.width) + "x" +
                              std::to_string(c.screen.height);
    SCOPED_TRACE(where);
    MoneyBoardRun run(c);
    platform::Engine& e = run.engine;
    while (e.time().time < 1.0) e.Frame(1.0f / 60.0f);
    ASSERT_EQ(LevelManager::gamestate, GameState::Normal);
    AwardHolder::instance->ArrangeBonusDuration(BoostType::GhostBoost);
    AwardHolder::instance->ArrangeBonusDuration(BoostType::IncomeBoost);
    ASSERT_TRUE(LevelManager::instance->ghostRopeActive);
    ASSERT_TRUE(AwardHolder::instance->incomeBoostActive);
    const int paidBefore = Jumper::paymentsMade;
    int mostOfOneJumper = 0, framesChecked = 0;
    bool levelsSeen = false;
    for (int f = 0; e.time().time < 4.5; ++f) {
      e.Frame(1.0f / 60.0f);
      const json looks = DumpLooks(e);
      const json& texts = looks["moneyTexts"];
      const json& levels = looks["levelNumbers"];
      levelsSeen = levelsSeen || !levels.empty();
      std::map<int, int> perJumper;
      for (size_t a = 0; a < texts.size(); ++a) {
        const int ja = texts[a]["jumper"];
        mostOfOneJumper = std::max(mostOfOneJumper, ++perJumper[ja]);
        // The text says what the payment paid: the jumper's earning at its level and the income level.
        const Jumper& j = *LevelManager::instance->jumperControlList[size_t(ja)];
        const float paid = j.moneyGain * float(j.level) * float(GameManager::Upg3Level());
        EXPECT_EQ(texts[a]["text"], "$" + FormatMoney(paid)) << "frame " << f;
        const Box ba = B(texts[a]["rect"]);
        EXPECT_TRUE(ba.x >= 0 && ba.y >= 0 && ba.x + ba.w <= float(c.screen.width) &&
                    ba.y + ba.h <= float(c.screen.height))
            << "frame " << f << ": " << texts[a]["text"] << " of " << ja << " off the screen at " << Str(ba);
        for (size_t b = a + 1; b < texts.size(); ++b) {
          const Box bb = B(texts[b]["rect"]);
          EXPECT_FALSE(Overlap(ba, bb)) << "frame " << f << ": " << texts[a]["text"] << " of " << ja << " at "
                                        << Str(ba) << " and " << texts[b]["text"] << " of " << texts[b]["jumper"]
                                        << " at " << Str(bb);
        }
        for (const json& l : levels)
          EXPECT_FALSE(Overlap(ba, B(l["rect"])))
              << "frame " << f << ": " << texts[a]["text"] << " of " << ja << " at " << Str(ba)
              << " on the level number " << l["text"] << " of " << l["jumper"] << " at " << Str(B(l["rect"]));
      }
      framesChecked += !texts.empty();
    }
    // Every jumper paid three times at a pass at least, and its texts stood together.
    EXPECT_GE(Jumper::paymentsMade - paidBefore, 3 * c.jumpers);
    EXPECT_EQ(mostOfOneJumper, 3) << "a jumper's three texts of one pass were seen at once";
    EXPECT_GT(framesChecked, 30);
    if (c.jumpers > 1) {
      EXPECT_TRUE(levelsSeen) << "level numbers from 2 on";
    }
  }
}

// The board strikes off the grid's steps another box surely covers before it
// tries the rest for a new text: it must find the very places the plain
// search finds, frame for frame, in crowded rows and a roomy one.
TEST(MoneyBoard, StrikingOffTakenStepsFindsThePlacesTryingEveryStepFinds) {
  using Places = std::vector<std::tuple<int, float, float, float, bool>>;  // payment, place, reach, shown
  auto run = [](const Case& c, bool strikeOff) {
    MoneyBoardRun r(c);
    platform::Engine& e = r.engine;
    e.FindObject("Money Board")->GetComponent<MoneyBoard>()->strikeOff = strikeOff;
    std::vector<Places> frames;
    const int paidBefore = Jumper::paymentsMade;  // payments are numbered across runs
    bool boosted = false;
    while (e.time().time < 4.5) {
      if (!boosted && e.time().time >= 1.0) {
        AwardHolder::instance->ArrangeBonusDuration(BoostType::GhostBoost);
        AwardHolder::instance->ArrangeBonusDuration(BoostType::IncomeBoost);
        boosted = true;
      }
      e.Frame(1.0f / 60.0f);
      Places now;
      for (const auto& ref : LevelManager::instance->jumperControlList)
        if (const Jumper* j = ref.Get(); j && j->MoneyAnchor())
          for (const platform::SceneObject* o : j->MoneyAnchor()->children())
            if (const MoneyText* t = o->GetComponent<MoneyText>(); t && t->placed)
              now.emplace_back(t->payment - paidBefore, t->place.x, t->place.y, t->reach, o->ActiveSelf());
      std::sort(now.begin(), now.end());
      frames.push_back(std::move(now));
    }
    return frames;
  };
  for (const Case& c : {Case{8, {390, 844}}, Case{8, {540, 960}}, Case{4, {540, 960}}}) {
    SCOPED_TRACE(std::to_string(c.jumpers) + " jumpers at " + std::to_string(c.screen.width) + "x" +
                 std::to_string(c.screen.height));
    const std::vector<Places> struck = run(c, true), plain = run(c, false);
    ASSERT_EQ(struck.size(), plain.size());
    size_t placed = 0;
    for (size_t f = 0; f < struck.size(); ++f) {
      ASSERT_EQ(struck[f], plain[f]) << "frame " << f;
      placed += struck[f].size();
    }
    EXPECT_GT(placed, 300u) << "texts were placed";
  }
}

}  // namespace
}  // namespace skipline::testing
