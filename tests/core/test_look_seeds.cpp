// A jumper keeps its look (gender and parts) for as long as it is in the
// row: over level changes, reloads, a new run with other random numbers, a
// merge and the re-layout after it.
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "core/game_manager.h"
#include "core/level_manager.h"
#include "frontends/desktop/services_desktop.h"
#include "platform/engine.h"
#include "platform/memory_store.h"
#include "rope/jumper.h"
#include "scenes/scenes.h"
#include "screens/victory_panel.h"

namespace skipline {
namespace {

using nlohmann::json;
using platform::Engine;

// One run of the game on a store of its own, from the loader on.
class GameRun {
 public:
  GameRun(uint64_t seed, const std::vector<platform::StoredValue>& stored) {
    platform::EngineServices s;
    s.seed = seed;
    auto store = std::make_unique<platform::MemoryStore>();
    for (const platform::StoredValue& v : stored) {
      if (v.type == platform::StoredType::Int) store->SetInt(v.key, v.intValue);
      else store->SetFloat(v.key, v.floatValue);
    }
    s.store = std::move(store);
    e = std::make_unique<Engine>(std::move(s));
    e->echoWarnings = false;
    RegisterDesktopAssets(*e, true, std::cerr);
    RegisterGameScenes(*e);
    e->LoadScene(kLoaderScene);
    WaitForRow();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) e->Frame(1.0f / 60.0f);
  }
  // Until a game scene's row stands and its looks are drawn.
  void WaitForRow() {
    const int loads = e->SceneLoadCount();
    for (int i = 0; i < 120 && (!LevelManager::instance || e->SceneLoadCount() == loads || i < 30); ++i) Frames(1);
    ASSERT_NE(LevelManager::instance, nullptr);
    Frames(2);
  }
  bool Press(const char* target) {
    auto p = TargetCenter(*e, target);
    if (!p) return false;
    e->input().Tap(*p);
    Frames(1);
    return true;
  }
  // Wins the level with key V, collects the plain reward and waits for the next level's row.
  void WinLevel() {
    const int level = GameManager::Level();
    e->input().PressKey(platform::Key::V);
    for (int i = 0; i < 300 && !(VictoryPanel::instance && VictoryPanel::instance->Shown()); ++i) Frames(1);
    e->input().ReleaseKey(platform::Key::V);
    Frames(60);
    ASSERT_TRUE(Press("collect"));
    WaitForRow();
    EXPECT_EQ(GameManager::Level(), level + 1);
  }
  void Reload() {
    e->LoadScene(kGameScene);
    WaitForRow();
  }
  // Per roster place, the dump's gender and parts.
  std::vector<json> Looks() {
    std::vector<json> out;
    json d = DumpState(*e);
    for (const json& r : d["roster"]) out.push_back({r["gender"], r["parts"]});
    return out;
  }
  std::vector<int32_t> StoredSeeds() {
    std::vector<int32_t> out;
    const int n = e->store().GetInt(kJumperListCountKey.name);
    for (int i = 0; i < n; ++i) out.push_back(e->store().GetInt(GameManager::SlotLookKey(i)));
    return out;
  }
  std::vector<int32_t> RowSeeds() {
    std::vector<int32_t> out;
    for (const auto& j : LevelManager::instance->jumperControlList) out.push_back(j->lookSeed);
    return out;
  }
  std::unique_ptr<Engine> e;
};

// A saved row of kinds and levels, as a save from before looks were stored has it.
std::vector<platform::StoredValue> Roster(const std::vector<std::pair<int, int>>& slots) {
  std::vector<platform::StoredValue> v;
  for (size_t i = 0; i < slots.size(); ++i) {
    v.push_back({GameManager::SlotKey(int(i)), platform::StoredType::Int, slots[i].first, 0});
    v.push_back({GameManager::SlotLevelKey(int(i)), platform::StoredType::Int, slots[i].second, 0});
  }
  v.push_back({std::string(kJumperListCountKey.name), platform::StoredType::Int, int32_t(slots.size()), 0});
  return v;
}

TEST(LookSeeds, EveryJumperKeepsItsLookOverLevelsReloadsAndANewRun) {
  const auto saved = Roster({{0, 1}, {1, 2}, {2, 1}, {3, 3}, {4, 1}, {5, 1}});
  std::vector<json> looks;
  std::vector<platform::StoredValue> after;
  {
    GameRun run(11, saved);
    looks = run.Looks();
    ASSERT_EQ(looks.size(), 6u);
    // The older save had no looks: each is drawn once and stored with its slot.
    const std::vector<int32_t> seeds = run.StoredSeeds();
    EXPECT_EQ(seeds, run.RowSeeds());
    EXPECT_EQ(std::set<int32_t>(seeds.begin(), seeds.end()).size(), seeds.size());
    for (int32_t s : seeds) EXPECT_GT(s, 0);
    for (int k = 0; k < 3; ++k) {
      run.WinLevel();
      EXPECT_EQ(run.Looks(), looks) << "after level change " << k + 1;
      EXPECT_EQ(run.StoredSeeds(), seeds);
    }
    for (int k = 0; k < 2; ++k) {
      run.Reload();
      EXPECT_EQ(run.Looks(), looks) << "after reload " << k + 1;
    }
    EXPECT_TRUE(run.e->Warnings().empty()) << run.e->Warnings().front();
    after = run.e->store().All();
  }
  GameRun other(12, after);
  EXPECT_EQ(other.Looks(), looks) << "a run with other random numbers on the same store";

  // Without stored looks the other run's numbers do draw other looks.
  GameRun fresh(12, saved);
  EXPECT_NE(fresh.Looks(), looks);
}

TEST(LookSeeds, AMergeKeepsTheReceiversLookAndAMovedJumperTakesItsOwnAlong) {
  auto saved = Roster({{0, 1}, {1, 1}, {0, 2}, {2, 1}});
  saved.push_back({"totalCoin", platform::StoredType::Float, 0, 1000.0f});
  GameRun run(21, saved);
  const std::vector<json> looks = run.Looks();
  const std::vector<int32_t> seeds = run.RowSeeds();
  ASSERT_TRUE(run.Press("merge"));
  run.Frames(120);
  // The second A went into the first; C moved from place 3 to place 2.
  ASSERT_EQ(run.e->store().GetInt(kJumperListCountKey.name), 3);
  EXPECT_EQ(run.Looks(), (std::vector<json>{looks[0], looks[1], looks[3]}));
  EXPECT_EQ(run.StoredSeeds(), (std::vector<int32_t>{seeds[0], seeds[1], seeds[3]}));
  EXPECT_EQ(LevelManager::instance->jumperControlList[0]->level, 3);

  // A bought jumper draws a look of its own, and keeps it.
  ASSERT_TRUE(run.Press("upgrade.jumper"));
  for (int i = 0; i < 600 && run.e->store().GetInt(kJumperListCountKey.name) < 4; ++i) run.Frames(1);
  run.Frames(60);
  ASSERT_EQ(run.RowSeeds().size(), 4u);
  const std::vector<int32_t> now = run.StoredSeeds();
  EXPECT_EQ(now, run.RowSeeds());
  EXPECT_EQ(std::set<int32_t>(now.begin(), now.end()).size(), 4u);
  const std::vector<json> four = run.Looks();
  run.Reload();
  EXPECT_EQ(run.Looks(), four);
}

TEST(LookSeeds, ADamagedStoredLookIsToldAndDrawnAgain) {
  auto saved = Roster({{0, 1}, {1, 1}});
  saved.push_back({GameManager::SlotLookKey(0), platform::StoredType::Int, -7, 0});
  saved.push_back({GameManager::SlotLookKey(1), platform::StoredType::Int, 4242, 0});
  GameRun run(31, saved);
  const std::vector<int32_t> seeds = run.StoredSeeds();
  EXPECT_GT(seeds[0], 0);
  EXPECT_EQ(seeds[1], 4242) << "a good stored look stays";
  ASSERT_FALSE(run.e->Warnings().empty());
  EXPECT_NE(run.e->Warnings().front().find("slot_0_look"), std::string::npos) << run.e->Warnings().front();
}

}  // namespace
}  // namespace skipline
