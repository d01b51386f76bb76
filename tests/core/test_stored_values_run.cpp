// Odd stored values through the real program: a store edited by hand or by
// `skipline store set`, then a headless run and its dump.
#include <cfloat>
#include <cmath>
#include <limits>

#include "platform/backends/sqlite_store.h"
#include "tests/run_game.h"

namespace skipline::testing {
namespace {

using nlohmann::json;

// Runs the game program on a data folder whose settings were changed beforehand and checks the
// dump it leaves. A test first stores its odd values, with Set through the store command or with
// Prime straight into the SQLite file, and then calls Play, which runs for the given seconds, with
// a script if one is passed, and returns the dump as JSON. The dump shows both the stored value
// and, under "reads", what the game makes of it, next to the warnings and what the scene shows.
// The folder is shared by all runs of one test, so a later run starts from what an earlier one
// stored.
class StoredValuesRun : public DataFolder {
 protected:
  // Writes values the store command refuses (NaN, keys that are not text).
  void Prime(const std::function<void(platform::SqliteStore&)>& edit) {
    std::vector<std::string> messages;
    auto store = platform::SqliteStore::Open((dir / "settings.db").string(), messages);
    ASSERT_TRUE(store->Healthy());
    edit(*store);
    // The program opens the file in a process of its own, so the edits have to be committed before
    // it starts.
    ASSERT_TRUE(store->Commit());
  }
  // Returns nothing because ASSERT needs a void function. A failed one leaves just this helper:
  // the test is marked as failed but goes on.
  void Set(const std::string& key, const std::string& type, const std::string& value) {
    GameRun r = Store("set " + key + " " + type + " " + value);
    ASSERT_EQ(r.exitCode, 0) << r.output;
  }
  // Looks for a part of a message, so a test can name the key and the number without the full
  // wording.
  static bool Mentions(const json& warnings, const std::string& text) {
    for (const auto& w : warnings)
      if (w.get<std::string>().find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(StoredValuesRun, AKeyThatIsNotUtf8IsShownEscapedByTheDumpAndTheList) {
  Prime([](platform::SqliteStore& s) {
    // The bytes ff and fe never occur in UTF-8, so this key cannot go into JSON as it is.
    s.SetInt("bad\xff\xfekey", 7);
    s.SetInt("ok\xc3\xa9", 2);
    s.SetInt("csi\xc2\x9bkey", 3);  // U+009B, a terminal's escape
  });
  json d = Play(0.5);
  ASSERT_TRUE(d.is_object()) << last.output;
  // The doubled backslashes stand for real ones: each bad byte is shown as four characters, a
  // backslash, an x and two hex digits.
  EXPECT_EQ(d["store"]["bad\\xff\\xfekey"]["value"], 7);
  EXPECT_EQ(d["store"]["ok\xc3\xa9"]["value"], 2) << "valid UTF-8 stays as it is";
  EXPECT_EQ(d["store"]["csi\\xc2\\x9bkey"]["value"], 3) << "but for the controls";
  GameRun list = Store("list");
  EXPECT_EQ(list.exitCode, 0);
  EXPECT_NE(list.output.find("bad\\xff\\xfekey\tint\t7\n"), std::string::npos) << list.output;
  // The shell's printf turns octal 377 into the single byte ff, so the raw byte reaches the
  // program as its argument. The command must refuse it, which is why Prime wrote the keys above.
  GameRun set = Store("set \"$(printf '\\377')\" int 1");
  EXPECT_EQ(set.exitCode, 2) << set.output;
  EXPECT_NE(set.output.find("not valid UTF-8"), std::string::npos) << set.output;
}

TEST_F(StoredValuesRun, AnIntCoinTotalIsReadAsItsNumberAndPaymentsAddToIt) {
  Set("totalCoin", "int", "500");
  // Six seconds leave time for a first payment, which the checks below depend on.
  json d = Play(6.0);
  ASSERT_TRUE(d.is_object());
  EXPECT_EQ(d["store"]["totalCoin"]["type"], "float") << "the first payment writes the total as a float";
  EXPECT_GT(d["store"]["totalCoin"]["value"].get<double>(), 500.0) << "the 500 coins are kept";
  EXPECT_TRUE(Mentions(d["warnings"], "\"totalCoin\" is an int (500)")) << d["warnings"];
}

TEST_F(StoredValuesRun, AFloatCountBuildsARowOfItsNumber) {
  Set("jumperlistCount", "float", "3");
  // Short enough to end before the game writes the count, so the float is still in the store.
  json d = Play(1.0);
  ASSERT_TRUE(d.is_object());
  EXPECT_EQ(d["roster"].size(), 3u) << "not the 1 of a count read as 0";
  EXPECT_TRUE(Mentions(d["warnings"], "\"jumperlistCount\" is a float (3), not an int")) << d["warnings"];
  EXPECT_EQ(d["store"]["jumperlistCount"]["type"], "float") << "left as it was until the game writes it";
  EXPECT_EQ(d["store"]["jumperlistCount"]["reads"], 3);
  // The camera frames the row of three as it does for a count stored as an int.
  Set("jumperlistCount", "int", "3");
  // Same folder and same length as the run before, so the type of the stored count is the one
  // thing changed by hand.
  json asInt = Play(1.0);
  ASSERT_TRUE(asInt.is_object());
  EXPECT_EQ(d["camera"], asInt["camera"]);
  EXPECT_EQ(d["roster"], asInt["roster"]);
}

TEST_F(StoredValuesRun, ANaNCoinTotalShowsZeroAndTheShopOpensOnceCoinsAreEarned) {
  Prime([](platform::SqliteStore& s) { s.SetFloat("totalCoin", std::numeric_limits<float>::quiet_NaN()); });
  // Long enough to earn the one coin that a jumper costs.
  json d = Play(40.0);
  ASSERT_TRUE(d.is_object());
  // JSON has no number for NaN, so a total that never recovered is not a number here. The -1 then
  // fails the check below with a readable message, where get would throw.
  const double coins =
      d["store"]["totalCoin"]["value"].is_number() ? d["store"]["totalCoin"]["value"].get<double>() : -1;
  EXPECT_GT(coins, 0.0) << d["store"]["totalCoin"];
  EXPECT_TRUE(d["upgrades"][0]["open"].get<bool>()) << "a 1-coin jumper is affordable again";
  EXPECT_TRUE(Mentions(d["warnings"], "\"totalCoin\" is not a number"));
}

// Only 1 is on: a switch that shows off is silent.
TEST_F(StoredValuesRun, AnOutOfRangeSoundLevelIsToldAndIsSilentAsItsSwitchShows) {
  Set("soundLevel", "int", "5");
  json d = Play(3.0);
  ASSERT_TRUE(d.is_object());
  // An empty list would let the volume loop pass without checking a sound.
  ASSERT_FALSE(d["sounds"].empty());
  for (const auto& s : d["sounds"]) EXPECT_EQ(s["volume"], 0.0) << s;
  EXPECT_EQ(d["settings"]["sound"], "off");
  EXPECT_TRUE(Mentions(d["warnings"], "\"soundLevel\" 5 is outside 0 to 1"));
  EXPECT_EQ(d["store"]["soundLevel"]["value"], 5) << "the stored value is the player's";
  EXPECT_EQ(d["store"]["soundLevel"]["reads"], 0);
  // The store command gives the same note without a run of the game, for the whole list and for a
  // single key.
  for (const char* words : {"list", "get soundLevel"}) {
    GameRun r = Store(words);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.output.find("note: stored \"soundLevel\" 5 is outside 0 to 1; the game uses 0"), std::string::npos)
        << words << ": " << r.output;
  }
}

// A stored value the key table does not cover, through the program: told
// once by name, shown as the nearest value the scene can show, and kept in
// the store as the player left it (the run ends before the game writes it).
struct OddValue {
  const char* key;
  const char* type;  // "int", "float", or "inf" for an infinite float the store command refuses
  // Text as it is typed on the command line; empty for "inf", where Prime writes the value.
  const char* value;
  double reads;       // the dump's "reads"
  const char* shown;  // a JSON pointer into the dump: what the scene shows
  json shownValue;
};
class OddValues : public StoredValuesRun, public ::testing::WithParamInterface<OddValue> {};

TEST_P(OddValues, AreToldOnceShownSafelyAndLeftStored) {
  const OddValue c = GetParam();
  // HUGE_VALF is positive infinity as a float.
  if (std::string(c.type) == "inf") Prime([&](platform::SqliteStore& s) { s.SetFloat(c.key, HUGE_VALF); });
  else Set(c.key, c.type, c.value);
  json d = Play(1.0);
  ASSERT_TRUE(d.is_object()) << last.output;
  const json& entry = d["store"][c.key];
  // Compared as floats, the precision the game reads with; FLT_MAX has to come back from the dump
  // unchanged.
  EXPECT_EQ(entry["reads"].get<float>(), float(c.reads)) << c.key << " " << entry;
  // Infinity has no JSON number either, so the dump gives it as text.
  if (std::string(c.type) == "inf") {
    EXPECT_EQ(entry["text"], "inf") << entry;
  } else {
    EXPECT_EQ(entry["type"], c.type) << entry;
    EXPECT_EQ(entry["value"].get<double>(), std::stod(c.value)) << "the player's value stays stored: " << entry;
  }
  EXPECT_EQ(d[json::json_pointer(c.shown)], c.shownValue) << c.key << " shows " << c.shown;
  int naming = 0;
  for (const auto& w : d["warnings"])
    naming += w.get<std::string>().find("\"" + std::string(c.key) + "\"") != std::string::npos;
  EXPECT_EQ(naming, 1) << d["warnings"];
  size_t told = 0;
  // Counts the hits in the terminal output of the last run. The step of one past each hit keeps
  // find from returning the same place forever.
  for (size_t at = 0; (at = last.output.find("stored \"" + std::string(c.key) + "\"", at)) != std::string::npos; ++at)
    ++told;
  EXPECT_EQ(told, 1u) << "once on the terminal: " << last.output.substr(0, 2000);
}
// Each case pairs the corrected reading with its place on screen: a price of -7 shows as $1, a
// level of 3.75 as 3, and infinite coins, read as FLT_MAX, open the first upgrade.
INSTANTIATE_TEST_SUITE_P(Cases, OddValues,
                         ::testing::Values(OddValue{"soundLevel", "int", "-1", 0, "/settings/sound", "off"},
                                           OddValue{"vibration", "int", "7", 0, "/settings/vibration", "off"},
                                           OddValue{"totalCoin", "float", "-3", 0, "/coinText", "0"},
                                           OddValue{"totalCoin", "inf", "", FLT_MAX, "/upgrades/0/open", true},
                                           OddValue{"upg1Level", "int", "0", 1, "/upgrades/0/levelLabel", "LEVEL1"},
                                           OddValue{"upg2Cost", "int", "-7", 1, "/upgrades/1/priceLabel", "$1"},
                                           OddValue{"upg3Cost", "float", "40", 40, "/upgrades/2/priceLabel", "$40"},
                                           OddValue{"level", "int", "0", 1, "/topBar", "Lv. 1"},
                                           OddValue{"slot_0_level", "float", "3.75", 3, "/roster/0/level", 3}),
                         [](const ::testing::TestParamInfo<OddValue>& p) { return "case" + std::to_string(p.index); });

// A purchase with stored prices and levels at the edges: nothing wraps, and
// coins never rise.
struct EdgePurchase {
  const char* what;
  const char* target;
  const char* levelKey;
  const char* costKey;
  // The starting values are text because they are passed to the store command. The expected ones
  // are 64-bit, so a number past the int range would be compared as it is and not wrapped first.
  const char* level;
  const char* cost;
  const char* coins;
  int64_t levelAfter, costAfter;
};
class EdgePurchases : public StoredValuesRun, public ::testing::WithParamInterface<EdgePurchase> {};

TEST_P(EdgePurchases, KeepPricesAndLevelsInTheStoreAndNeverAddCoins) {
  const EdgePurchase c = GetParam();
  Set(c.levelKey, "int", c.level);
  Set(c.costKey, "int", c.cost);
  Set("totalCoin", "float", c.coins);
  // The press comes at 1.5 of 2 seconds, which leaves half a second for the purchase to be made
  // and stored.
  json d = Play(2.0, std::string("1.5 press ") + c.target + "\n");
  ASSERT_TRUE(d.is_object());
  EXPECT_EQ(d["store"][c.levelKey]["value"].get<int64_t>(), c.levelAfter) << c.what;
  EXPECT_EQ(d["store"][c.costKey]["value"].get<int64_t>(), c.costAfter) << c.what;
  // The total must end below the start even with what the jumpers earned meanwhile. From 1e10, a
  // price of 2147483000 leaves about 7.85e9.
  EXPECT_LT(d["store"]["totalCoin"]["value"].get<double>(), std::stod(c.coins)) << c.what << ": the purchase paid";
}
// A stored level of 0 counts as 1, so the purchase leads to 2. In both income cases the price
// counts as 1 and the step for level 1 is 3, so the next price is 4; adding to -500 would give
// -497.
INSTANTIATE_TEST_SUITE_P(
    Cases, EdgePurchases,
    ::testing::Values(
        EdgePurchase{"price and level at the top", "upgrade.speed", "upg2Level", "upg2Cost", "2147483647", "2147483000",
                     "1e10", 2147483647, 2147483647},
        EdgePurchase{"a negative price", "upgrade.income", "upg3Level", "upg3Cost", "1", "-500", "1000", 2, 1 + 3},
        EdgePurchase{"a zero level", "upgrade.income", "upg3Level", "upg3Cost", "0", "1", "1000", 2, 1 + 3}),
    [](const ::testing::TestParamInfo<EdgePurchase>& p) { return "case" + std::to_string(p.index); });

TEST_F(StoredValuesRun, AMergeOfTheLargestLevelsKeepsTheLargestLevel) {
  Set("jumperlistCount", "int", "2");
  Set("slot_0", "int", "0");
  Set("slot_1", "int", "0");
  Set("slot_0_level", "int", "2147483647");
  Set("slot_1_level", "int", "2147483647");
  // The merge is pressed after one second, which leaves two for the jumpers to come together.
  json d = Play(3.0, "1.0 press merge\n");
  ASSERT_TRUE(d.is_object());
  // The row must have shrunk to one, or the level below would be that of a jumper that never
  // merged.
  ASSERT_EQ(d["roster"].size(), 1u) << d["roster"];
  // The two levels add up to 4294967294, which does not fit an int, so the sum stops at the
  // largest one, on the jumper and in its stored slot.
  EXPECT_EQ(d["roster"][0]["level"], 2147483647);
  EXPECT_EQ(d["store"]["slot_0_level"]["value"], 2147483647);
}

}  // namespace
}  // namespace skipline::testing
