// The store key table and what the game makes of stored values the table
// does not cover: a message once, a value the scene can show, the stored
// value kept until the game writes the key, the other numeric type read as
// its number; and prices, levels and coins that stop at their largest value.
#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <set>

#include "audio/audio_manager.h"
#include "core/saturating.h"
#include "core/store_keys.h"
#include "economy/upgrade_panel.h"
#include "platform/ui.h"
#include "tests/game_fixture.h"

namespace skipline::testing {
namespace {

// Checks the key table by itself, then what the running game makes of stored values that are
// missing, out of range, not a number or of the other numeric type. The tests built on the game
// fixture put values in the store before they boot, so that the scene loads with them, then run
// some frames and compare accessor results, the store, the warnings and the recorded sounds. What
// the game reads and what stays stored are checked apart, since a corrected reading must not
// overwrite the stored value. The last part drives purchases and merges to the end of the int
// range.
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
// NaN is unequal to everything, itself included, so checks on it go through std::isnan or
// std::isfinite.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(StoreKeyTable, EveryRowFitsItsTypeAndItsOwnRange) {
  std::set<std::string_view> names;
  for (const StoreKey& row : StoreKeys()) {
    // insert reports false for a name that is already in the set, which is how a second row with
    // the same key is found.
    EXPECT_TRUE(names.insert(row.name).second) << "twice: " << row.name;
    EXPECT_LE(row.min, row.max) << row.name;
    // A creation default is held to the range just for rows a first run writes; other rows may
    // leave it unused.
    if (row.writtenAtCreation) {
      EXPECT_TRUE(row.creationDefault >= row.min && row.creationDefault <= row.max) << row.name;
    }
    if (row.IsInt()) {
      // A double holds both ends of an int32 exactly, so these comparisons do not round.
      EXPECT_GE(row.min, double(std::numeric_limits<int32_t>::min())) << row.name;
      EXPECT_LE(row.max, double(kIntMax)) << row.name;
    } else {
      // An infinite upper end would fail here: a float row has to end at a finite number.
      EXPECT_LE(row.max, double(FLT_MAX)) << row.name;
    }
    EXPECT_FALSE(row.meaning.empty()) << row.name;
  }
}

TEST(StoreKeyTable, FindsPlainAndBuiltSlotKeysAndNothingElse) {
  // Starts at a value no slot has, so the 7 below can come from Find alone.
  int slot = -1;
  const StoreKey* row = StoreKeys::Find("slot_7_level", &slot);
  ASSERT_NE(row, nullptr);
  // One row serves all slots: its name keeps a # where a real key has the slot's digit.
  EXPECT_EQ(row->name, "slot_#_level");
  EXPECT_EQ(slot, 7);
  EXPECT_EQ(StoreKeys::Find("slot_3", &slot)->name, "slot_#");
  EXPECT_EQ(slot, 3);
  EXPECT_EQ(StoreKeys::Find("totalCoin")->type, platform::StoredType::Float);
  // Near misses: a slot past 7, a leading zero, no digit, text after the pattern, another word, an
  // empty key and a sign.
  for (const char* notOurs : {"slot_8", "slot_03", "slot_", "slot__level", "slot_1_levels", "Level", "", "slot_-1"})
    EXPECT_EQ(StoreKeys::Find(notOurs), nullptr) << notOurs;
  // Name puts the given number in place of the #, whichever slot the row was found by: found
  // through slot 0, it still builds the key of slot 5.
  EXPECT_EQ(StoreKeys::Name(*StoreKeys::Find("slot_0_level"), 5), "slot_5_level");
}

// What each accessor gives for a missing key, as the game's design lists it
// (not as the table says: the table is what is checked), and that the read
// writes nothing. "previousLevel" is written as 0 by a first run but reads 1
// when missing.
TEST_F(GameTest, AMissingKeyReadsItsAccessorsFallbackAndStaysMissing) {
  // The reads are wrapped in lambdas because they must run in the loop below, after the key has
  // been deleted.
  const std::pair<const char*, std::function<float()>> cases[] = {
      {"level", [] { return float(GameManager::Level()); }},
      {"vibration", [] { return float(GameManager::Vibration()); }},
      {"soundLevel", [] { return float(GameManager::Sound()); }},
      {"randomLevel", [] { return float(GameManager::RandomLevel()); }},
      {"previousLevel", [] { return float(GameManager::PreviousLevel()); }},
      {"totalCoin", [] { return GameManager::TotalCoin(); }},
      {"upg1Level", [] { return float(GameManager::Upg1Level()); }},
      {"upg2Level", [] { return float(GameManager::Upg2Level()); }},
      {"upg3Level", [] { return float(GameManager::Upg3Level()); }},
      {"upg1Cost", [] { return float(GameManager::Upg1Cost()); }},
      {"upg2Cost", [] { return float(GameManager::Upg2Cost()); }},
      {"upg3Cost", [] { return float(GameManager::Upg3Cost()); }},
      {"slot_5", [] { return float(GameManager::GetSlot(5)); }},
      {"slot_5_level", [] { return float(GameManager::GetSlotLevelValue(5)); }},
  };
  // Paired with the cases by position, so a case added or moved there needs its number at the same
  // place here.
  const float expected[] = {1, 1, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 0, 0};
  Boot();
  Frames(2);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const char* key = cases[i].first;
    // Deleted after the boot, because a first run writes some of these keys itself.
    store().DeleteKey(key);
    EXPECT_EQ(cases[i].second(), expected[i]) << key;
    EXPECT_FALSE(store().HasKey(key)) << key << ": a read writes nothing";
  }
  for (const std::string& w : engine.Warnings()) ADD_FAILURE() << "a missing key is not a problem: " << w;
}

TEST(Saturating, AddStopsAtBothEndsOfAnInt) {
  EXPECT_EQ(SaturatingAdd(kIntMax, 1), kIntMax);
  // A sum that fits is exact: five below the top plus three is two below it.
  EXPECT_EQ(SaturatingAdd(kIntMax - 5, 3), kIntMax - 2);
  EXPECT_EQ(SaturatingAdd(std::numeric_limits<int32_t>::min(), -1), std::numeric_limits<int32_t>::min());
  // Converting a float this large to an int with a plain cast is undefined in C++, so the limit
  // has to be applied before the cast. The same goes for NaN, which becomes 0.
  EXPECT_EQ(SaturatingInt(1e20f), kIntMax);
  EXPECT_EQ(SaturatingInt(-1e20f), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(SaturatingInt(kNaN), 0);
  // The fraction is cut towards zero; rounding down would give -3.
  EXPECT_EQ(SaturatingInt(-2.7f), -2);
}

// A stored value of either type and what the game reads for it.
struct Stored {
  const char* key;
  bool isFloat;
  // A double holds int32 values and floats alike without loss; the test casts it to the type being
  // stored.
  double value;
  double reads;  // through the key's accessor
  bool told;     // a message names the key
};

// Reads a key the way the game does, through its own accessor. A key without a line here, such as
// brickIndex, goes through StoredInt. Everything is returned as float, so the largest int becomes
// 2147483648; the expected number takes the same cast and still matches.
float Read(const std::string& key) {
  if (key == "level") return float(GameManager::Level());
  if (key == "vibration") return float(GameManager::Vibration());
  if (key == "soundLevel") return float(GameManager::Sound());
  if (key == "previousLevel") return float(GameManager::PreviousLevel());
  if (key == "totalCoin") return GameManager::TotalCoin();
  if (key == "upg1Level") return float(GameManager::Upg1Level());
  if (key == "upg2Cost") return float(GameManager::Upg2Cost());
  if (key == "upg3Cost") return float(GameManager::Upg3Cost());
  if (key == "slot_2") return float(GameManager::GetSlot(2));
  if (key == "slot_2_level") return float(GameManager::GetSlotLevelValue(2));
  return float(GameManager::StoredInt(key));
}

class StoredValue : public GameTest, public ::testing::WithParamInterface<Stored> {};

TEST_P(StoredValue, ReadsAsTheTableSaysAndStaysStored) {
  const Stored c = GetParam();
  if (c.isFloat) store().SetFloat(c.key, float(c.value));
  else store().SetInt(c.key, int32_t(c.value));
  Boot();
  Frames(2);
  // The second read is there for the count below: a message given per read would make it at least
  // two.
  for (int twice = 0; twice < 2; ++twice) EXPECT_EQ(Read(c.key), float(c.reads)) << c.key;
  int naming = 0;
  // The quotes are part of the search, so "slot_2" does not also count messages about
  // "slot_2_level".
  for (const std::string& w : engine.Warnings())
    naming += w.find("\"" + std::string(c.key) + "\"") != std::string::npos;
  EXPECT_EQ(naming, c.told ? 1 : 0) << c.key << ": told once, however often it is read";
  // The stored value is the player's until the game writes the key.
  if (c.isFloat) {
    // The fallback 123 is not among the cases, so a key that was lost or replaced shows up as a
    // mismatch.
    const float kept = store().GetFloat(c.key, 123.0f);
    EXPECT_TRUE(std::isnan(c.value) ? std::isnan(kept) : kept == float(c.value)) << c.key;
  } else {
    EXPECT_EQ(store().GetInt(c.key, 123), int32_t(c.value)) << c.key;
  }
}
// A value past an end of the range reads as that end: -3 coins as 0, infinite coins as FLT_MAX. A
// value of the wrong type is told even when its number is fine, as with 500 int coins, and a float
// read as an int loses its fraction, 3.75 giving 3. The largest int is a valid level and gives no
// message.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredValue,
    ::testing::Values(Stored{"soundLevel", false, 5, 0, true}, Stored{"soundLevel", false, -1, 0, true},
                      Stored{"soundLevel", false, 0, 0, false}, Stored{"vibration", false, 7, 0, true},
                      Stored{"level", false, 0, 1, true}, Stored{"level", false, -4, 1, true},
                      Stored{"level", false, kIntMax, kIntMax, false}, Stored{"previousLevel", false, 0, 0, false},
                      Stored{"totalCoin", false, 500, 500, true}, Stored{"totalCoin", true, 12.5, 12.5, false},
                      Stored{"totalCoin", true, kNaN, 0, true}, Stored{"totalCoin", true, -kInf, 0, true},
                      Stored{"totalCoin", true, kInf, FLT_MAX, true}, Stored{"totalCoin", true, -3, 0, true},
                      Stored{"upg1Level", false, 0, 1, true}, Stored{"upg2Cost", false, -7, 1, true},
                      Stored{"upg3Cost", false, 0, 1, true}, Stored{"upg3Cost", true, 40, 40, true},
                      Stored{"slot_2", true, 4, 4, true}, Stored{"slot_2_level", true, 3.75, 3, true},
                      Stored{"slot_2_level", true, kNaN, 1, true},
                      // NaN reads as the key's fallback, which is not the range's end here.
                      Stored{"previousLevel", true, kNaN, 1, true}, Stored{"brickIndex", true, kNaN, 0, true}),
    [](const ::testing::TestParamInfo<Stored>& p) { return "case" + std::to_string(p.index); });

TEST_F(GameTest, AFloatCountBuildsItsRowAndAnIntCoinTotalIsKeptByThePayment) {
  PrimeRoster({{0, 1}, {1, 1}, {2, 1}});
  // Set after the roster is primed, so that the float is the count the boot finds.
  store().SetFloat(kJumperListCountKey.name, 3.0f);
  store().SetInt("totalCoin", 500);
  Boot();
  RunUntil(6.0);
  EXPECT_EQ(lm().jumperControlList.size(), 3u) << "a float count reads as its number";
  ASSERT_TRUE(store().HasKey("totalCoin"));
  EXPECT_GT(store().GetFloat("totalCoin"), 500.0f) << "payments add to the 500 coins, not to 0";
}

// NaN plus any payment is NaN again, so the total can recover only if the payment adds to the
// corrected reading, 0.
TEST_F(GameTest, ANaNCoinTotalShowsZeroAndTheFirstPaymentHealsIt) {
  store().SetFloat("totalCoin", kNaN);
  Boot();
  RunUntil(6.0);
  // Read from the store and not through the accessor, which would turn a remaining NaN into 0.
  const float coins = store().GetFloat("totalCoin");
  EXPECT_TRUE(std::isfinite(coins) && coins > 0.0f) << coins;
}

TEST_F(GameTest, AnOutOfRangeSoundLevelIsSilent) {
  store().SetInt("soundLevel", 5);
  Boot();
  RunUntil(3.0);
  // Without a recorded sound the loop below would pass with nothing checked.
  ASSERT_FALSE(engine.audioRecord().plays.empty());
  for (const auto& p : engine.audioRecord().plays) EXPECT_EQ(p.volume, 0.0f) << p.clip;
  EXPECT_EQ(store().GetInt("soundLevel"), 5);
}

TEST_F(GameTest, ADevelopmentKeyStepsAFloatCountOnFromItsNumber) {
  PrimeRoster({{0, 1}, {1, 1}, {2, 1}});
  store().SetFloat(kJumperListCountKey.name, 3.0f);
  Boot();
  RunUntil(0.5);
  engine.input().PressKey(platform::Key::Y);
  Frames(1);
  // 3.0 is read as 3 and stepped to 4; a float taken for a missing count would not get there.
  EXPECT_EQ(store().GetInt(kJumperListCountKey.name), 4);
  store().SetInt(kJumperListCountKey.name, kIntMax);
  engine.input().PressKey(platform::Key::Y);
  Frames(1);
  EXPECT_EQ(store().GetInt(kJumperListCountKey.name), kIntMax) << "stops at the largest int";
}

// Prices and levels at the end of the int: a purchase keeps them there, and
// never adds coins, whatever the stored price.
struct Purchase {
  const char* what;
  // The name TargetCenter looks up to find where to tap.
  const char* target;
  const char* levelKey;
  const char* costKey;
  int32_t level, cost;
  int32_t levelAfter, costAfter;
  float paid;  // from 1e10 coins
};
class Purchases : public GameTest, public ::testing::WithParamInterface<Purchase> {};

TEST_P(Purchases, StopAtTheLargestValueAndNeverRaiseTheCoins) {
  const Purchase c = GetParam();
  store().SetInt(c.levelKey, c.level);
  store().SetInt(c.costKey, c.cost);
  // More than the largest int price, 2147483647, so every case can pay.
  store().SetFloat("totalCoin", 1e10f);
  Boot();
  RunUntil(1.5);
  auto p = TargetCenter(engine, c.target);
  ASSERT_TRUE(p) << c.target;
  engine.input().Tap(*p);
  // One frame is enough for the tap to buy. Running longer would let payments from the jumpers
  // change a total that is compared exactly.
  Frames(1);
  EXPECT_EQ(store().GetInt(c.levelKey), c.levelAfter) << c.what;
  EXPECT_EQ(store().GetInt(c.costKey), c.costAfter) << c.what;
  EXPECT_EQ(store().GetFloat("totalCoin"), 1e10f - c.paid) << c.what;
}
// The price step is taken from the level before the purchase. A stored price of -500 or 0 counts
// as 1: that is what is paid, and the step is added to it, not to the stored number. At the top,
// the largest int less 10 plus its step would pass the end, so the price stops there.
INSTANTIATE_TEST_SUITE_P(Cases, Purchases,
                         ::testing::Values(Purchase{"speed at the top", "upgrade.speed", "upg2Level", "upg2Cost",
                                                    kIntMax, kIntMax - 1, kIntMax, kIntMax, float(kIntMax - 1)},
                                           Purchase{"income level near the top", "upgrade.income", "upg3Level",
                                                    "upg3Cost", kIntMax - 1, kIntMax - 10, kIntMax, kIntMax,
                                                    float(kIntMax - 10)},
                                           Purchase{"negative price", "upgrade.income", "upg3Level", "upg3Cost", 1,
                                                    -500, 2, 1 + UpgradePanel::IncomePriceStep(1), 1.0f},
                                           Purchase{"zero price", "upgrade.speed", "upg2Level", "upg2Cost", 3, 0, 4,
                                                    1 + UpgradePanel::SpeedPriceStep(3), 1.0f}),
                         [](const ::testing::TestParamInfo<Purchase>& p) { return "case" + std::to_string(p.index); });

// The steps are added to prices, so one that overflowed into a negative number would make the next
// purchase cheaper. The levels run from 1 over 1048576 and 268435456 to the largest int.
TEST(PriceSteps, StayPositiveUpToTheLargestLevel) {
  for (int level : {1, 1000, 1 << 20, 1 << 28, kIntMax}) {
    EXPECT_GT(UpgradePanel::JumperPriceStep(level), 0) << level;
    EXPECT_GT(UpgradePanel::SpeedPriceStep(level), 0) << level;
    EXPECT_GT(UpgradePanel::IncomePriceStep(level), 0) << level;
  }
}

TEST_F(GameTest, AMergeOfHugeLevelsKeepsTheLargestLevel) {
  PrimeRoster({{0, kIntMax}, {0, kIntMax}, {0, 5}});
  Boot();
  RunUntil(1.0);
  // The row still has its three jumpers, so what is checked next is the value kept for their kind
  // before a merge is made. Adding their levels in a plain int would overflow.
  ASSERT_EQ(lm().jumperControlList.size(), 3u);
  EXPECT_EQ(*lm().jumperValueDict.Find(JumperType::TypeA), kIntMax);
}

}  // namespace
}  // namespace skipline::testing
