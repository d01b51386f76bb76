// A first run and a stored roster: defaults, start of play, the formation.
#include <cmath>

#include "core/play_area.h"
#include "platform/animation.h"
#include "platform/ui.h"
#include "rope/jumper.h"
#include "rope/rope_bend.h"
#include "rope/rope_holder_hayalet.h"
#include "tests/game_fixture.h"

namespace skipline::testing {
namespace {

using platform::Vec3;

// Runs the whole boot on an empty store, so the keys found afterwards are the ones the game wrote
// by itself.
TEST_F(GameTest, FirstRunWritesEveryDefaultAndNothingElse) {
  Boot();
  auto& s = store();
  // Each key is paired with its default. HasKey is asserted before the value is read, because a
  // read can also answer with a fallback and would hide a key that was not written.
  const std::pair<const char*, int> ints[] = {{"level", 1},          {"vibration", 1},   {"soundLevel", 1},
                                              {"brickIndex", 0},     {"randomLevel", 0}, {"previousLevel", 0},
                                              {"jumperlistCount", 1}};
  for (auto [key, value] : ints) {
    ASSERT_TRUE(s.HasKey(key)) << key;
    EXPECT_EQ(s.GetInt(key), value) << key;
  }
  // The fallback of -1 differs from both defaults, so a missing slot key fails here instead of
  // passing as a stored 0 or 1.
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(s.GetInt(GameManager::SlotKey(i), -1), 0);
    EXPECT_EQ(s.GetInt(GameManager::SlotLevelKey(i), -1), 1);
  }
  // The 7 named keys above plus a kind and a level for each of 8 slots make 7 + 2 * 8 = 23. A new
  // default has to be added to this sum, and an accessor that starts storing its fallback breaks
  // it.
  EXPECT_EQ(s.All().size(), 23u);
  EXPECT_FALSE(s.HasKey("totalCoin")) << "coins and upgrades come from their accessors' fallbacks";
  EXPECT_EQ(GameManager::TotalCoin(), 0.0f);
  EXPECT_EQ(GameManager::Upg2Level(), 1);
  EXPECT_EQ(GameManager::Upg3Cost(), 1);
  EXPECT_EQ(GameManager::PreviousLevel(), 0) << "the creation default wins over the fallback 1";
}

TEST_F(GameTest, DefaultsNeverOverwriteStoredProgress) {
  store().SetInt("level", 7);
  store().SetInt("soundLevel", 0);
  store().SetFloat("totalCoin", 12.3f);
  Boot();
  RunUntil(1.0);
  // Starting the scene a second time gives the defaults another chance to overwrite the three
  // stored values, so the checks below cover both starts.
  engine.ReloadActiveScene();
  Frames(2);
  EXPECT_EQ(store().GetInt("level"), 7);
  EXPECT_EQ(store().GetInt("soundLevel"), 0);
  EXPECT_EQ(GameManager::TotalCoin(), 12.3f);
  ASSERT_NE(GameManager::instance, nullptr);
  EXPECT_EQ(GameManager::instance->object().name(), "GameManager");
  EXPECT_EQ(engine.ActiveSceneIndex(), kGameScene);
}

TEST_F(GameTest, SlotKeysAreBuiltFromThePosition) {
  Boot();
  // The two values differ, so a kind written under the level's key, or the other way round, would
  // show.
  GameManager::SetSlot(3, 5);
  GameManager::SetSlotLevelValue(3, 4);
  EXPECT_EQ(store().GetInt("slot_3"), 5);
  EXPECT_EQ(store().GetInt("slot_3_level"), 4);
}

TEST_F(GameTest, PlayStartsThreeTenthsOfASecondAfterTheGameSceneStarts) {
  Boot();
  RunUntil(0.25);  // the loader opens the game scene 0.2 s after its first frame
  EXPECT_EQ(engine.ActiveSceneIndex(), kGameScene);
  // The scene opens at about 0.2 s and play starts 0.3 s later, at about 0.5 s. The samples at
  // 0.45 and 0.55 s lie on either side of that moment.
  RunUntil(0.45);
  EXPECT_EQ(LevelManager::gamestate, GameState::BeforeStart);
  RunUntil(0.55);
  EXPECT_EQ(LevelManager::gamestate, GameState::Normal);
  EXPECT_FALSE(engine.FindObject("PlayArea")->ActiveSelf());
  EXPECT_TRUE(engine.FindObject("InPlay")->ActiveSelf());
  EXPECT_FALSE(engine.FindObject("BeforePlay")->ActiveSelf());
}

TEST_F(GameTest, APressBeforeTheStartStartsPlayAtOnce) {
  BootGame();
  Frames(3);
  auto start = TargetCenter(engine, "start");
  ASSERT_TRUE(start);
  // The tap comes a few frames into the scene, well before the timed start at 0.3 s, so Normal one
  // frame later can come from the press alone.
  engine.input().Tap(*start);
  Frames(1);
  EXPECT_EQ(LevelManager::gamestate, GameState::Normal);
  EXPECT_FALSE(engine.FindObject("PlayArea")->ActiveSelf());
  RunUntil(0.5);  // the timed start repeats the same settings
  EXPECT_EQ(LevelManager::gamestate, GameState::Normal);
  EXPECT_FALSE(engine.FindObject("PlayArea")->ActiveSelf());
}

TEST_F(GameTest, APressDuringPlayOrAfterFailingChangesNothing) {
  BootGame();
  // Lets the timed start pass first. It sets the state to Normal, and would otherwise be able to
  // replace the Failed state forced on the next line.
  RunUntil(0.5);
  LevelManager::gamestate = GameState::Failed;
  engine.input().Tap(*TargetCenter(engine, "start"));
  Frames(1);
  EXPECT_EQ(LevelManager::gamestate, GameState::Failed);
}

TEST_F(GameTest, EveryGameSceneSendsGameStartedAndQuitSendsTheCoinTotal) {
  Boot();
  RunUntil(1.0);
  // Written straight to the store before the reload, so the total has to survive a scene load to
  // reach the final event. A float holds 2.75 exactly, which suits the exact comparison below.
  store().SetFloat("totalCoin", 2.75f);
  engine.ReloadActiveScene();
  Frames(2);
  // Two frames after the reload the timed start has not run again, so the state left at Normal by
  // the first scene must have been reset.
  EXPECT_EQ(LevelManager::gamestate, GameState::BeforeStart);
  engine.Quit();
  const auto& ev = engine.analyticsRecord().events;
  // One game_started comes from the game scene the loader opened, one from the reload, and the
  // quit adds game_finished. The loader scene itself sends nothing.
  ASSERT_EQ(ev.size(), 3u);
  EXPECT_EQ(ev[0].name, "game_started");
  EXPECT_EQ(ev[1].name, "game_started");
  EXPECT_EQ(ev[2].name, "game_finished");
  EXPECT_EQ(ev[2].score, 2.75f);
}

TEST_F(GameTest, AFirstRunShowsOneJumperWithTheRowGeometryForOne) {
  Boot();
  RunUntil(1.0);
  ASSERT_EQ(lm().jumperControlList.size(), 1u);
  const auto& j = *lm().jumperControlList[0];
  EXPECT_EQ(j.jumperType, JumperType::TypeA);
  EXPECT_EQ(j.level, 1);
  // The row is measured from this fixed point towards smaller z: the jumper stands 15 units away
  // and the first holder 30.52. With one jumper the terms that grow with the row are zero, which
  // leaves the rope scale at its base of 1.2.
  Vec3 T = lm().constantTutucuPos;
  Vec3 p = j.object().Position();
  EXPECT_FLOAT_EQ(p.z, T.z - 15.0f);
  EXPECT_FLOAT_EQ(p.x, T.x);
  EXPECT_NEAR(j.object().EulerAngles().y, 180.0f, 1e-3f);
  EXPECT_FLOAT_EQ(lm().tutucuList[0]->Position().z, T.z - 30.52f);
  EXPECT_FLOAT_EQ(RopeBend::instance->object().localScale.z, 1.2f);
  EXPECT_FLOAT_EQ(RopeHolderHayalet::instance->object().localScale.z, 1.2f);
  platform::Camera* cam = engine.MainCamera();
  EXPECT_FLOAT_EQ(cam->fieldOfView, 51.0f);
  Vec3 placement = lm().camPosList[0]->Position();
  EXPECT_FLOAT_EQ(cam->object().Position().z, placement.z);
  EXPECT_EQ(j.object().name(), "TypeA tipli jumper Level1 index: 0");
  EXPECT_FALSE(engine.FindObject("MergeButton")->ActiveSelf());
  EXPECT_EQ(lm().possibleJumpers, 1);
}

// A stored row size and the camera field of view expected for it; the other expected values are
// computed from n in the test.
struct RowCase {
  int n;
  float fov;
};
class RowGeometry : public GameTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(RowGeometry, EveryRosterSizeGetsItsPlacement) {
  const RowCase c = GetParam();
  std::vector<std::pair<int, int>> slots;
  for (int i = 0; i < c.n; ++i) {
    // The remainder keeps every stored kind within the known ones even when the row is longer than
    // their number. A kind out of range would be clamped, which is tested separately below.
    store().SetInt(GameManager::SlotKey(i), i % kJumperTypeCount);
    store().SetInt(GameManager::SlotLevelKey(i), 1);
  }
  store().SetInt(kJumperListCountKey.name, c.n);
  BootGame();
  Frames(2);
  ASSERT_EQ(lm().jumperControlList.size(), size_t(c.n));
  const float d = lm().offSet, Tz = lm().constantTutucuPos.z;
  // The last jumper keeps the place at Tz - 15 and the earlier ones stand further out. With n = 3,
  // jumper 2 is at Tz - 15, jumper 1 at Tz - 15 - d and jumper 0 at Tz - 15 - 2d. The holder moves
  // out by the same 2d, so it stays 15.52 units beyond jumper 0.
  for (int i = 0; i < c.n; ++i)
    EXPECT_FLOAT_EQ(lm().jumperList[size_t(i)]->Position().z, Tz - 15.0f - d * float(c.n - 1 - i));
  EXPECT_FLOAT_EQ(lm().tutucuList[0]->Position().z, Tz - 30.52f - d * float(c.n - 1));
  // Each jumper after the first adds 0.4 to the rope's z scale: 1.2 for one, 2.4 for four and 4.0
  // for eight.
  EXPECT_FLOAT_EQ(RopeBend::instance->object().localScale.z, float(c.n - 1) * 0.4f + 1.2f);
  EXPECT_FLOAT_EQ(engine.MainCamera()->fieldOfView, c.fov);
  // The rope's last point meets the far holder 0.26 units inside it.
  Vec3 end = RopeBend::instance->myMuskets.back()->Position();
  EXPECT_NEAR(end.z, lm().tutucuList[0]->Position().z + 0.26f, 1e-3f);
}
// The view widens up to four jumpers, and the full row of eight expects the same 84 as four.
INSTANTIATE_TEST_SUITE_P(Sizes, RowGeometry,
                         ::testing::Values(RowCase{1, 51}, RowCase{2, 63}, RowCase{3, 71}, RowCase{4, 84},
                                           RowCase{8, 84}));

TEST_F(GameTest, PerTypeBookkeepingFollowsTheStoredRoster) {
  // Pairs of kind and level: two TypeA jumpers at level 1 and one TypeB at level 2. Both kinds
  // come to a total of 2, which shows that the value weighs levels and does not count heads.
  PrimeRoster({{0, 1}, {0, 1}, {1, 2}});
  BootGame();
  Frames(1);
  EXPECT_EQ(*lm().jumperValueDict.Find(JumperType::TypeA), 2);
  EXPECT_EQ(*lm().jumperValueDict.Find(JumperType::TypeB), 2);
  // True marks a kind standing in the row more than once. The one repeated kind is also the single
  // entry in mergeJumperDict, and the merge button shows.
  EXPECT_TRUE(*lm().jumperBoolDict.Find(JumperType::TypeA));
  EXPECT_FALSE(*lm().jumperBoolDict.Find(JumperType::TypeB));
  // Of the two TypeA jumpers, the one nearer the front of the list is the one kept.
  EXPECT_EQ(*lm().jumperObjDict.Find(JumperType::TypeA), lm().jumperControlList[0]);
  EXPECT_EQ(*lm().jumperObjDict.Find(JumperType::TypeB), lm().jumperControlList[2]);
  EXPECT_EQ(lm().possibleJumpers, 3);
  EXPECT_EQ(lm().mergeJumperDict.Size(), 1u);
  EXPECT_TRUE(engine.FindObject("MergeButton")->ActiveSelf());
  // Key U logs one line per kind. The Turkish words ask whether there is a repeat, and the search
  // matches the whole line, spacing included.
  engine.input().PressKey(platform::Key::U);
  Frames(1);
  const auto& log = engine.log().Lines();
  EXPECT_NE(std::find(log.begin(), log.end(), "type : TypeA totalWeight: 2 tekrar var mı?True"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "type : TypeB totalWeight: 2 tekrar var mı?False"), log.end());
}

TEST_F(GameTest, AStoredLevelShowsAsTextAndCrown) {
  PrimeRoster({{2, 3}, {0, 10}, {1, 1}});
  BootGame();
  Frames(1);
  auto levelText = [](const Jumper& j) { return j.levelTextObj->GetComponent<platform::Text>()->text; };
  // Collects every crown that is switched on, so comparing with a list of one index also proves
  // that no other crown shows.
  auto shownCrowns = [](const Jumper& j) {
    std::vector<int> on;
    for (size_t k = 0; k < j.crownList.size(); ++k)
      if (j.crownList[k]->ActiveSelf()) on.push_back(int(k));
    return on;
  };
  const Jumper& three = *lm().jumperControlList[0];
  EXPECT_EQ(levelText(three), "3");
  // The crown's index is the level minus one: level 3 shows crown 2 and level 10 shows crown 9.
  // Level 1 shows neither a crown nor a text.
  EXPECT_EQ(shownCrowns(three), std::vector<int>{2});
  EXPECT_EQ(shownCrowns(*lm().jumperControlList[1]), std::vector<int>{9});
  EXPECT_EQ(levelText(*lm().jumperControlList[2]), "");
  EXPECT_TRUE(shownCrowns(*lm().jumperControlList[2]).empty());
}

TEST_F(GameTest, SandCloudsAreUsedInTurnAtHeightPointTwo) {
  BootGame();
  Frames(1);
  platform::SceneObject& pool = *lm().particlePool;
  ASSERT_EQ(pool.ChildCount(), 8);
  EXPECT_EQ(pool.Child(7)->name(), "Created Sand Cloud Particle_7");
  // Nine plays on a pool of eight wrap round once: plays 0 to 7 use entries 0 to 7, play 8 takes
  // entry 0 again, and the next index is left at 1. The height of 5 passed in must give way to
  // 0.2.
  for (int i = 0; i < 9; ++i) lm().PlayParticleFromPoolAtPosition({float(i), 5.0f, -3.0f}, 99);
  EXPECT_EQ(lm().limitParticlePool, 1);
  platform::SceneObject& first = *pool.Child(0);
  EXPECT_FLOAT_EQ(first.Position().x, 8.0f) << "the ninth play reuses the first entry";
  EXPECT_FLOAT_EQ(first.Position().y, 0.2f);
  EXPECT_EQ(first.GetComponent<platform::ParticleSystem>()->PlayCount(), 2);
}

TEST_F(GameTest, JumperAnimationsPlayAtTheRopeSpeedFactor) {
  PrimeRoster({{0, 1}, {1, 1}});
  BootGame();
  RunUntil(0.5);
  for (const auto& j : lm().jumperControlList)
    EXPECT_FLOAT_EQ(j->Model()->GetComponent<platform::Animator>()->speed, RopeBend::instance->speedCoefficient);
}

// Values a damaged or hand-edited store may hold: the row is still built
// from what the tables cover, the player is told, and the store keeps them.
struct BadRoster {
  const char* what;
  int count;
  int slot0Type;
  int slot0Level;
  size_t expectRoster;
  JumperType expectType;
  int expectLevel;
};
class StoredRosterOutOfRange : public GameTest, public ::testing::WithParamInterface<BadRoster> {};

TEST_P(StoredRosterOutOfRange, IsClampedWithAMessageAndNotRewritten) {
  const BadRoster c = GetParam();
  store().SetInt(kJumperListCountKey.name, c.count);
  store().SetInt("slot_0", c.slot0Type);
  store().SetInt("slot_0_level", c.slot0Level);
  // Boot fills in missing keys without touching stored ones, so the bad values reach the row, and
  // with a count of nine the slots after the first hold the default kind 0 at level 1.
  Boot();
  RunUntil(1.0);
  ASSERT_EQ(lm().jumperControlList.size(), c.expectRoster) << c.what;
  EXPECT_EQ(lm().jumperControlList[0]->jumperType, c.expectType);
  EXPECT_EQ(lm().jumperControlList[0]->level, c.expectLevel);
  EXPECT_FALSE(engine.Warnings().empty());
  EXPECT_EQ(store().GetInt(kJumperListCountKey.name), c.count) << "the store is not silently rewritten";
  EXPECT_EQ(store().GetInt("slot_0"), c.slot0Type);
}
// Each case breaks one value: counts of 0 and 9 become 1 and 8, kinds 12 and -3 become the last
// and first kind, and level 0 becomes 1.
INSTANTIATE_TEST_SUITE_P(Cases, StoredRosterOutOfRange,
                         ::testing::Values(BadRoster{"no jumpers", 0, 0, 1, 1, JumperType::TypeA, 1},
                                           BadRoster{"nine jumpers", 9, 0, 1, 8, JumperType::TypeA, 1},
                                           BadRoster{"kind 12", 1, 12, 1, 1, JumperType::TypeG, 1},
                                           BadRoster{"negative kind", 1, -3, 2, 1, JumperType::TypeA, 2},
                                           BadRoster{"level 0", 1, 1, 0, 1, JumperType::TypeB, 1}));

TEST_F(GameTest, KeyYRaisesTheStoredCountForTheNextLoad) {
  Boot();
  RunUntil(1.0);
  for (int i = 0; i < 8; ++i) {
    engine.input().PressKey(platform::Key::Y);
    Frames(1);
  }
  // Eight presses raise the count from 1 to 9, past the row's limit. The key does not stop at 8;
  // the next load clamps the row it builds.
  EXPECT_EQ(store().GetInt(kJumperListCountKey.name), 9);
  EXPECT_EQ(lm().jumperControlList.size(), 1u) << "the row changes only at the next load";
  engine.ReloadActiveScene();
  Frames(2);
  EXPECT_EQ(lm().jumperControlList.size(), 8u);
}

}  // namespace
}  // namespace skipline::testing
