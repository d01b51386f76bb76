// The accessors keep a plain key's last reading while the store says nothing
// changed: whatever changes the store behind their back (a replay's stored
// values, the store command's write, a test, a delete, a fresh start, another
// store) is read at the next call, and the game's own writes read back as the
// table says.
#include <cfloat>
#include <functional>

#include "core/game_manager.h"
#include "platform/memory_store.h"
#include "tests/game_fixture.h"

namespace skipline::testing {
namespace {

// A key read once (so its reading is kept), a change made straight in the
// store, and what the accessor must read after it.
struct BehindTheBack {
  const char* name;
  std::function<float()> read;
  std::function<void(platform::SettingsStore&)> change;
  float reads;
};

class KeptReadings : public GameTest, public ::testing::WithParamInterface<BehindTheBack> {
 protected:
  void SetUp() override {
    store().SetFloat(kTotalCoinKey.name, 250.0f);
    store().SetInt(kUpg1CostKey.name, 40);
    store().SetInt(kUpg2CostKey.name, 60);
    store().SetInt(kUpg3LevelKey.name, 3);
  }
};

TEST_P(KeptReadings, AChangeMadeInTheStoreIsReadAtOnce) {
  const BehindTheBack& c = GetParam();
  const float first = c.read();
  ASSERT_EQ(c.read(), first) << "read twice";
  c.change(store());
  EXPECT_EQ(c.read(), c.reads);
}

float Coins() { return GameManager::TotalCoin(); }
float JumperPrice() { return float(GameManager::Upg1Cost()); }
float SpeedPrice() { return float(GameManager::Upg2Cost()); }
float Income() { return float(GameManager::Upg3Level()); }

INSTANTIATE_TEST_SUITE_P(
    Changes, KeptReadings,
    ::testing::Values(
        BehindTheBack{"FloatWritten", Coins, [](auto& s) { s.SetFloat(kTotalCoinKey.name, 77.5f); }, 77.5f},
        BehindTheBack{"IntWritten", SpeedPrice, [](auto& s) { s.SetInt(kUpg2CostKey.name, 950); }, 950.0f},
        BehindTheBack{"OtherTypeWritten", Coins, [](auto& s) { s.SetInt(kTotalCoinKey.name, 500); }, 500.0f},
        BehindTheBack{"OutOfRangeWritten", JumperPrice, [](auto& s) { s.SetInt(kUpg1CostKey.name, -5); }, 1.0f},
        BehindTheBack{"Deleted", Income, [](auto& s) { s.DeleteKey(kUpg3LevelKey.name); }, 1.0f},
        BehindTheBack{"AllDeleted", Coins, [](auto& s) { s.DeleteAll(); }, 0.0f},
        // The game writes the total, which keeps the price's reading; then
        // the price changes behind its back.
        BehindTheBack{"AfterTheGamesOwnWrite", JumperPrice,
                      [](auto& s) {
                        GameManager::SetTotalCoin(10.0f);
                        ASSERT_EQ(GameManager::TotalCoin(), 10.0f);
                        s.SetInt(kUpg1CostKey.name, 33);
                      },
                      33.0f},
        // The other way round: the price changes behind its back, then the
        // game writes the total.
        BehindTheBack{"BeforeTheGamesOwnWrite", JumperPrice,
                      [](auto& s) {
                        s.SetInt(kUpg1CostKey.name, 34);
                        GameManager::SetTotalCoin(10.0f);
                      },
                      34.0f}),
    [](const ::testing::TestParamInfo<BehindTheBack>& p) { return p.param.name; });

// What the game writes reads back as a read of the store gives it: in range
// as it is, out of range as the table's nearest value.
TEST_F(GameTest, TheGamesOwnWritesReadBackAsTheTableSays) {
  struct Case {
    std::function<void()> write;
    const StoreKey& key;
    float reads;
  } cases[] = {
      {[] { GameManager::SetTotalCoin(12.25f); }, kTotalCoinKey, 12.25f},
      {[] { GameManager::SetTotalCoin(-3.0f); }, kTotalCoinKey, 0.0f},
      {[] { GameManager::SetTotalCoin(1e38f * 10.0f); }, kTotalCoinKey, FLT_MAX},
      {[] { GameManager::SetUpg1Cost(0); }, kUpg1CostKey, 1.0f},
      {[] { GameManager::SetUpg1Cost(812); }, kUpg1CostKey, 812.0f},
  };
  for (const Case& c : cases) {
    const float coins = Coins(), price = JumperPrice();  // both readings kept before the write
    c.write();
    EXPECT_EQ(GameManager::ReadFloat(c.key), c.reads);
    // A fresh read straight from the store agrees, and the other key is untouched.
    EXPECT_EQ(float(StoreKeys::Read(store(), c.key).value), c.reads);
    if (&c.key == &kTotalCoinKey) EXPECT_EQ(JumperPrice(), price);
    else EXPECT_EQ(Coins(), coins);
  }
}

// Two stores never share a reading, even when one is made where the other was.
TEST_F(GameTest, AnotherEnginesStoreIsReadAsItsOwn) {
  store().SetFloat(kTotalCoinKey.name, 5.0f);
  ASSERT_EQ(Coins(), 5.0f);
  for (float other : {9.0f, 11.0f}) {
    platform::Engine second(Services());  // the current engine while it lives
    second.store().SetFloat(kTotalCoinKey.name, other);
    EXPECT_EQ(Coins(), other);
  }
  engine.Frame(1.0f / 60.0f);  // current again
  EXPECT_EQ(Coins(), 5.0f);
}

}  // namespace
}  // namespace skipline::testing
