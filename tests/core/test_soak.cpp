// A soak: minutes of game time of the autoplayer with random taps, drags,
// development keys and uneven frames, from several seeds. After every frame
// the rules that nothing may break are checked: the row holds 1 to 8
// jumpers and is what the store holds, every level is at least 1, levels
// come only from bought jumpers, coins stay a finite amount of at least 0,
// and a purchase never raises them.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <random>
#include <sstream>

#include "core/game_manager.h"
#include "core/level_manager.h"
#include "frontends/desktop/services_desktop.h"
#include "platform/engine.h"
#include "rope/jumper.h"
#include "scenes/scenes.h"
#include "tests/program.h"

namespace skipline::testing {
namespace {

// What one frame is checked by.
struct Snapshot {
  const LevelManager* lm = nullptr;
  bool valid = false;  // a level controller whose row has been formed
  std::vector<int> levels;
  int waiting = 0;
  int upgradeLevels[3] = {0, 0, 0};
  float coins = 0.0f;
  int payments = 0;
};

Snapshot Take() {
  Snapshot s;
  s.lm = LevelManager::instance;
  s.valid = s.lm && !s.lm->jumperControlList.empty();
  if (s.valid)
    for (const auto& j : s.lm->jumperControlList) s.levels.push_back(j ? j->level : 0);
  if (s.lm) s.waiting = s.lm->jumperAddInt;
  s.upgradeLevels[0] = GameManager::Upg1Level();
  s.upgradeLevels[1] = GameManager::Upg2Level();
  s.upgradeLevels[2] = GameManager::Upg3Level();
  s.coins = GameManager::TotalCoin();
  s.payments = Jumper::paymentsMade;
  return s;
}

int64_t Sum(const std::vector<int>& v) {
  int64_t s = 0;
  for (int x : v) s += x;
  return s;
}

// The rules of one frame; the first one broken, described, or empty.
std::string Broken(platform::Engine& e, const Snapshot& before, const Snapshot& after, bool coinKey) {
  std::ostringstream why;
  if (!std::isfinite(after.coins) || after.coins < 0.0f) why << "coins " << after.coins << "; ";
  const bool bought = after.upgradeLevels[0] > before.upgradeLevels[0] ||
                      after.upgradeLevels[1] > before.upgradeLevels[1] ||
                      after.upgradeLevels[2] > before.upgradeLevels[2];
  if (bought && !coinKey && after.payments == before.payments && after.coins > before.coins)
    why << "a purchase raised the coins from " << before.coins << " to " << after.coins << "; ";
  if (!after.valid) return why.str();
  const LevelManager& lm = *after.lm;
  const int n = static_cast<int>(after.levels.size());
  if (n < 1 || n > LevelManager::kMaxRoster) why << "a row of " << n << "; ";
  if (lm.jumperList.size() != size_t(n)) why << "the row's objects and jumpers differ in number; ";
  if (lm.possibleJumpers != n + lm.jumperAddInt)
    why << "places counted " << lm.possibleJumpers << " for a row of " << n << " and " << lm.jumperAddInt
        << " waiting; ";
  platform::SettingsStore& s = e.store();
  if (s.GetInt(kJumperListCountKey.name) != n)
    why << "stored count " << s.GetInt(kJumperListCountKey.name) << " for a row of " << n << "; ";
  for (int i = 0; i < n; ++i) {
    const Jumper* j = lm.jumperControlList[size_t(i)].Get();
    if (!j) {
      why << "a gone jumper in the row; ";
      continue;
    }
    if (j->level < 1) why << "level " << j->level << " at " << i << "; ";
    if (s.GetInt(GameManager::SlotKey(i)) != int(j->jumperType) || s.GetInt(GameManager::SlotLevelKey(i)) != j->level)
      why << "slot " << i << " is stored as kind " << s.GetInt(GameManager::SlotKey(i)) << " level "
          << s.GetInt(GameManager::SlotLevelKey(i)) << "; ";
  }
  return why.str();
}

class Soak : public ::testing::TestWithParam<uint64_t> {};

TEST_P(Soak, FiveMinutesOfRandomPlayBreakNoRule) {
  const uint64_t seed = GetParam();
  platform::EngineServices services;
  services.seed = seed;
  platform::Engine engine(std::move(services));
  engine.echoWarnings = false;
  RegisterDesktopAssets(engine, true, std::cerr);
  RegisterGameScenes(engine);
  engine.store().SetFloat("totalCoin", 30.0f);  // the first purchases come at once
  engine.LoadScene(kLoaderScene);

  std::mt19937_64 r(seed);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  auto screenPoint = [&] {
    return platform::Vec2{u(r) * float(engine.screen().width), u(r) * float(engine.screen().height)};
  };
  // Development keys; Y is left out: it raises the stored roster size on
  // purpose, for the next load.
  const platform::Key keys[] = {platform::Key::U, platform::Key::W, platform::Key::X,  platform::Key::T,
                                platform::Key::R, platform::Key::Q, platform::Key::F3, platform::Key::Space};
  int dragFrames = 0;
  Snapshot last = Take(), lastValid = last;
  int64_t frames = 0, purchases = 0, merges = 0;
  const int64_t upg1AtStart = GameManager::Upg1Level();
  while (engine.time().time < 300.0) {
    platform::Input& in = engine.input();
    bool coinKey = false;
    if (u(r) < 0.02f) in.Tap(screenPoint());
    if (u(r) < 0.01f) {
      const platform::Key k = keys[r() % std::size(keys)];
      coinKey = k == platform::Key::X;
      in.PressKey(k);
      in.ReleaseKey(k);
    }
    if (dragFrames == 0 && u(r) < 0.005f) {
      in.PointerDown(screenPoint());
      dragFrames = 1 + int(r() % 40);
    } else if (dragFrames > 0) {
      in.PointerMove(screenPoint());
      if (--dragFrames == 0) in.PointerUp(screenPoint());
    }
    AutoplayStep(engine);
    // Mostly even frames, now and then a slow one (up to a quarter second).
    const float dt = u(r) < 0.05f ? 0.004f + u(r) * 0.25f : 1.0f / 60.0f;
    engine.Frame(dt);
    ++frames;
    const Snapshot now = Take();
    const std::string broken = Broken(engine, last, now, coinKey);
    ASSERT_EQ(broken, "") << "seed " << seed << ", frame " << frames << ", " << engine.time().time << " s";
    if (now.valid) {
      // Levels come from bought jumpers only: the sum of levels and of the
      // jumpers still waiting grows by one with each jumper bought.
      const int64_t gained = Sum(now.levels) + now.waiting - (Sum(lastValid.levels) + lastValid.waiting);
      const int64_t bought = now.upgradeLevels[0] - lastValid.upgradeLevels[0];
      if (lastValid.valid) {
        ASSERT_EQ(gained, bought) << "seed " << seed << ", frame " << frames;
      }
      merges += now.levels.size() < lastValid.levels.size() ? 1 : 0;
      lastValid = now;
    }
    purchases += (now.upgradeLevels[0] - last.upgradeLevels[0]) + (now.upgradeLevels[1] - last.upgradeLevels[1]) +
                 (now.upgradeLevels[2] - last.upgradeLevels[2]);
    last = now;
  }
  EXPECT_GT(purchases, 20) << "the autoplayer kept buying";
  EXPECT_GT(merges, 2) << "and merging";
  EXPECT_GT(GameManager::Upg1Level(), upg1AtStart);
  engine.Quit();
}

INSTANTIATE_TEST_SUITE_P(Seeds, Soak, ::testing::Values(1u, 7u, 42u, 99u, 2026u, 31337u));

// The same through the program itself: --autoplay and a random script of
// taps, drags and development keys, with a dump every twenty seconds.
class ProgramSoak : public ::testing::TestWithParam<unsigned> {};

TEST_P(ProgramSoak, TheAutoplayerWithARandomScriptKeepsTheRulesInEveryDump) {
  const unsigned seed = GetParam();
  TempDir dir;
  std::mt19937 r(seed);
  std::uniform_real_distribution<double> t(0.05, 300.0), x(0, 1080), y(0, 1920), u(0, 1);
  const char* keys[] = {"U", "W", "X", "T", "R", "Q", "F3", "space"};
  std::string script;
  char line[128];
  for (int i = 0; i < 1500; ++i) {
    const double p = u(r);
    if (p < 0.15) std::snprintf(line, sizeof line, "%.3f key %s\n", t(r), keys[r() % 8]);
    else if (p < 0.35)
      std::snprintf(line, sizeof line, "%.3f drag %.0f %.0f %.0f %.0f %.2f\n", t(r), x(r), y(r), x(r), y(r), u(r));
    else std::snprintf(line, sizeof line, "%.3f tap %.0f %.0f\n", t(r), x(r), y(r));
    script += line;
  }
  for (int k = 1; k <= 15; ++k)
    script += std::to_string(20 * k) + " dump " + (dir / ("d" + std::to_string(k) + ".json")) + "\n";
  std::ofstream(dir / "s.txt") << script;
  const ProgramResult run = RunProgram("--headless --autoplay --seconds 300 --seed " + std::to_string(seed) +
                                       " --data-dir " + dir.path().string() + " --script " + (dir / "s.txt"));
  ASSERT_EQ(run.exitCode, 0) << run.output.substr(0, 2000);
  for (int k = 1; k <= 15; ++k) {
    const nlohmann::json d = ReadJsonFile(dir / ("d" + std::to_string(k) + ".json"));
    ASSERT_TRUE(d.is_object()) << k;
    const nlohmann::json& roster = d["roster"];
    const nlohmann::json& store = d["store"];
    ASSERT_GE(roster.size(), 1u) << k;
    ASSERT_LE(roster.size(), 8u) << k;
    EXPECT_EQ(store["jumperlistCount"]["value"], roster.size()) << k;
    int64_t levels = 0;
    for (size_t i = 0; i < roster.size(); ++i) {
      EXPECT_GE(roster[i]["level"].get<int>(), 1) << k;
      EXPECT_EQ(store["slot_" + std::to_string(i) + "_level"]["value"], roster[i]["level"]) << k << " slot " << i;
      levels += roster[i]["level"].get<int64_t>();
    }
    // One level per jumper bought (upg1Level starts at 1 with one jumper).
    EXPECT_EQ(levels + d["jumperAddInt"].get<int64_t>(), store["upg1Level"]["value"].get<int64_t>()) << k;
    ASSERT_TRUE(store.contains("totalCoin")) << k;
    ASSERT_TRUE(store["totalCoin"]["value"].is_number()) << "finite coins, dump " << k;
    EXPECT_GE(store["totalCoin"]["value"].get<double>(), 0.0) << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ProgramSoak, ::testing::Values(3u, 11u));

}  // namespace
}  // namespace skipline::testing
