// The browser's progress store (frontends/web/web_store.h) on a map standing
// in for localStorage: what it keeps, what it sets aside, what it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <string>

#include "frontends/web/web_store.h"
#include "tests/frontends/web/json_store_text.h"
#include "tests/platform/settings_store_stamp.h"

namespace {

using platform::WebStore;

// Runs the browser's store on a map in memory, so that the stored text, the number of writes and
// the messages can be checked. FakeStorage hands the store its read, write and remove functions;
// opening again on the same FakeStorage plays the next visit to the page. Changes reach the map at
// Commit or when the store is destroyed. The functions hold a pointer to the FakeStorage, so it
// must outlive the stores opened on it and is declared before them.
constexpr const char* kName = "skipline.settings";
constexpr const char* kStamp = "20260101-120000";

struct FakeStorage {
  std::map<std::string, std::string> items;
  bool refuseWrites = false;
  // Counts only the writes that were taken: a refused one returns before the count, and removals
  // are not counted.
  int writes = 0;
  WebStore::Slots Slots() {
    WebStore::Slots s;
    s.read = [this](const std::string& n) -> std::optional<std::string> {
      auto it = items.find(n);
      if (it == items.end()) return std::nullopt;
      return it->second;
    };
    s.write = [this](const std::string& n, const std::string& t) {
      if (refuseWrites) return false;
      ++writes;
      items[n] = t;
      return true;
    };
    s.remove = [this](const std::string& n) { items.erase(n); };
    return s;
  }
  std::unique_ptr<WebStore> Open(std::vector<std::string>& messages) {
    return WebStore::Open(Slots(), skipline::testing::JsonStoreText(), kName, kStamp, messages);
  }
};

// Floats are compared by their bits because == calls 0 and -0 equal and a NaN unequal to itself.
uint32_t Bits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

TEST(WebStore, KeepsEveryValueAcrossOpensBitForBit) {
  FakeStorage storage;
  std::vector<std::string> messages;
  const float floats[] = {0.0f,
                          -0.0f,
                          1.6000003f,
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN()};
  {
    // This store is destroyed at the end of the block, before the next one opens, so the values
    // read later can come only from the stored text.
    auto store = storage.Open(messages);
    store->SetInt("level", 7);
    store->SetInt("low", INT32_MIN);
    store->SetInt("high", INT32_MAX);
    for (size_t i = 0; i < std::size(floats); ++i) store->SetFloat("f" + std::to_string(i), floats[i]);
    ASSERT_TRUE(store->Commit());
  }
  auto again = storage.Open(messages);
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(again->GetInt("level"), 7);
  EXPECT_EQ(again->GetInt("low"), INT32_MIN);
  EXPECT_EQ(again->GetInt("high"), INT32_MAX);
  for (size_t i = 0; i < std::size(floats); ++i)
    EXPECT_EQ(Bits(again->GetFloat("f" + std::to_string(i))), Bits(floats[i])) << "float " << i;
  // The other type reads as the fallback, as on the desktop.
  EXPECT_EQ(again->GetInt("f2", -1), -1);
  // "level" was stored as an int, so reading it as a float gives the fallback and not 7.0.
  EXPECT_EQ(again->GetFloat("level", 2.5f), 2.5f);
}

TEST(WebStore, ASignedZeroOverTheOtherZeroIsWritten) {
  // -0 and 0 compare equal as numbers; a store that skipped the write of an
  // "equal" value would keep the old sign.
  for (float first : {0.0f, -0.0f}) {
    // Negation flips the sign of a zero too, so the loop covers 0 to -0 and -0 to 0. Writing 0.0f
    // - first would give 0 both times.
    const float second = -first;
    FakeStorage storage;
    std::vector<std::string> messages;
    auto store = storage.Open(messages);
    store->SetFloat("zero", first);
    ASSERT_TRUE(store->Commit());
    store->SetFloat("zero", second);
    // The fallback 7 tells a missing key from a stored zero.
    EXPECT_EQ(Bits(store->GetFloat("zero", 7.0f)), Bits(second)) << "at once";
    ASSERT_TRUE(store->Commit());
    EXPECT_EQ(storage.writes, 2) << "a change, written";
    EXPECT_EQ(Bits(storage.Open(messages)->GetFloat("zero", 7.0f)), Bits(second)) << first << " then " << second;
  }
}

TEST(WebStore, ItsStampMovesWithEveryChange) {
  FakeStorage storage;
  std::vector<std::string> messages;
  // Each store the shared checks ask for opens on this one storage, so it finds what earlier ones
  // wrote.
  platform_testing::ExpectStampFollowsChanges([&] { return storage.Open(messages); }, true);
}

TEST(WebStore, WritesOnlyWhenSomethingChangedAndAllAtOnce) {
  FakeStorage storage;
  std::vector<std::string> messages;
  auto store = storage.Open(messages);
  EXPECT_TRUE(store->Commit());
  EXPECT_EQ(storage.writes, 0) << "nothing changed, nothing written";
  store->SetInt("a", 1);
  store->SetInt("b", 2);
  EXPECT_EQ(storage.writes, 0) << "writes wait for the commit";
  EXPECT_TRUE(store->Commit());
  EXPECT_EQ(storage.writes, 1) << "one frame, one write";
  store->SetInt("a", 1);
  EXPECT_TRUE(store->Commit());
  EXPECT_EQ(storage.writes, 1) << "the same value again is no change";
  store->DeleteKey("b");
  EXPECT_TRUE(store->Commit());
  EXPECT_EQ(storage.writes, 2);
  // This second store lives only to the end of the statement, so a needless write on closing would
  // show in the count below.
  EXPECT_FALSE(storage.Open(messages)->HasKey("b"));
  EXPECT_EQ(storage.writes, 2) << "a store closed with nothing new writes nothing";
  // Closed before the frame's commit: what was set is written as it closes.
  store->SetInt("c", 3);
  store.reset();
  EXPECT_EQ(storage.writes, 3);
  EXPECT_EQ(storage.Open(messages)->GetInt("c"), 3);
}

TEST(WebStore, ADamagedTextIsKeptAsideAndAFreshStoreStarts) {
  // The brackets balance, so this is well-formed JSON and only its depth can be the reason to set
  // it aside.
  const std::string deep = std::string(10000, '[') + std::string(10000, ']');
  // In order: a text cut short, no JSON, an array at the top, no format, a "kv" that is no object,
  // a format of 0, and two rows nested too deep, one as the row itself and one in an extra field.
  const std::string damaged[] = {"{\"format\": 1, \"kv\": {\"totalCoin\": {\"ty", "not json at all", "[1, 2, 3]",
                                 "{\"kv\": {}}", "{\"format\": 1, \"kv\": 5}", "{\"format\": 0, \"kv\": {}}",
                                 // One row nested as deep as a hostile page likes: read, or
                                 // written back, it would take the stack with it.
                                 "{\"format\":1,\"kv\":{\"level\":" + deep + "}}",
                                 "{\"format\":1,\"kv\":{\"level\":{\"type\":0,\"ival\":1,\"x\":" + deep + "}}}"};
  for (const std::string& text : damaged) {
    FakeStorage storage;
    storage.items[kName] = text;
    // The name for the damaged copy is already taken, which forces the store on to the name ending
    // in "-2".
    storage.items[std::string(kName) + ".damaged-" + kStamp] = "an older damaged copy";
    std::vector<std::string> messages;
    auto store = storage.Open(messages);
    const std::string aside = std::string(kName) + ".damaged-" + kStamp + "-2";
    EXPECT_EQ(store->DamagedCopy(), aside) << text;
    EXPECT_EQ(storage.items[aside], text) << "kept as it was";
    EXPECT_EQ(storage.items[std::string(kName) + ".damaged-" + kStamp], "an older damaged copy") << "never overwritten";
    ASSERT_EQ(messages.size(), 1u) << text;
    EXPECT_NE(messages[0].find(aside), std::string::npos) << messages[0];
    EXPECT_TRUE(store->Healthy());
    EXPECT_TRUE(store->All().empty());
    store->SetInt("level", 2);
    EXPECT_TRUE(store->Commit());
    // Opened again, the store reads the fresh text, so the damaged one no longer stands under the
    // main name.
    EXPECT_EQ(storage.Open(messages)->GetInt("level"), 2);
  }
}

TEST(WebStore, RowsTheGameCannotReadAreSkippedToldOnceAndKept) {
  FakeStorage storage;
  // 5000000000 is over the int limit of 2147483647, 1e39 is over the largest float, about 3.4e38,
  // type 7 is neither int (0) nor float (1), and "nofloat" lacks its fval. In "quoted" an escaped
  // quote comes before the brackets: a depth count that took it for the end of the text would set
  // the whole store aside.
  storage.items[kName] = R"({"format":1,"kv":{)"
                         R"("big":{"type":0,"ival":5000000000},)"
                         R"("huge":{"type":1,"ival":0,"fval":1e39},)"
                         R"("odd":{"type":7,"ival":1},)"
                         // Brackets in a text are no nesting.
                         R"("quoted":{"type":7,"note":"\"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["},)"
                         R"("nofloat":{"type":1,"ival":0},)"
                         R"("edited":{"type":1,"ival":0,"fval":2.5},)"
                         R"("ok":{"type":0,"ival":-7}}})";
  std::vector<std::string> messages;
  auto store = storage.Open(messages);
  // One message covers all the skipped rows, and the loop below looks for each key in it.
  ASSERT_EQ(messages.size(), 1u) << messages[0];
  EXPECT_EQ(store->DamagedCopy(), "");
  for (const char* key : {"big", "huge", "odd", "nofloat"}) {
    EXPECT_FALSE(store->HasKey(key)) << key;
    EXPECT_NE(messages[0].find(key), std::string::npos) << messages[0];
  }
  EXPECT_EQ(store->GetInt("ok"), -7) << "in range for the store; the game clamps it as on the desktop";
  EXPECT_EQ(store->GetFloat("edited"), 2.5f) << "a hand-edited value wins over bits that disagree";
  store->SetInt("ok", 3);
  store->SetInt("big", 4);  // the game's own write replaces an unreadable row
  ASSERT_TRUE(store->Commit());
  const std::string& text = storage.items[kName];
  // nlohmann sorts an object's keys, so the kept row comes back with "ival" before "type", and
  // 1e39 is printed as 1e+39. The comparison is with that form, not with the text put in.
  EXPECT_NE(text.find("\"odd\":{\"ival\":1,\"type\":7}"), std::string::npos) << text;
  EXPECT_NE(text.find("1e+39"), std::string::npos) << text;
  // The old number must be gone, since the game's own value for "big" took the place of the kept
  // row.
  EXPECT_EQ(text.find("5000000000"), std::string::npos) << text;
  EXPECT_EQ(storage.Open(messages)->GetInt("big"), 4);
}

TEST(WebStore, ARefusedWriteTurnsTheStoreToMemoryAndSaysSo) {
  FakeStorage storage;
  std::vector<std::string> messages;
  auto store = storage.Open(messages);
  std::vector<std::string> later;
  store->SetMessageHandler([&](const std::string& m) { later.push_back(m); });
  // Writes are refused only from here on, so the store opens healthy and meets the failure at its
  // first commit.
  storage.refuseWrites = true;
  store->SetInt("level", 3);
  EXPECT_FALSE(store->Commit());
  EXPECT_FALSE(store->Healthy());
  EXPECT_EQ(store->GetInt("level"), 3) << "play goes on with the value";
  EXPECT_FALSE(store->SetInt("level", 4)) << "a setter says it cannot keep the value";
  // This commit fails as well but adds no second message.
  EXPECT_FALSE(store->Commit());
  EXPECT_EQ(later.size(), 1u) << "told once";
}

TEST(WebStore, AStoreFromANewerGameIsLeftAlone) {
  FakeStorage storage;
  // Format 9 is above the 1 that these tests use for a readable store. The text is sound, so it is
  // neither damaged nor set aside, yet writing over it would lose the newer game's progress.
  const std::string newer = R"({"format":9,"kv":{"level":{"type":0,"ival":50}}})";
  storage.items[kName] = newer;
  std::vector<std::string> messages;
  auto store = storage.Open(messages);
  EXPECT_FALSE(store->Healthy());
  ASSERT_EQ(messages.size(), 1u);
  store->SetInt("level", 1);
  // The commit has a change to write and must still refuse, leaving the text as it was.
  EXPECT_FALSE(store->Commit());
  EXPECT_EQ(storage.items[kName], newer);
  EXPECT_EQ(storage.items.size(), 1u) << "nothing set aside either";
}

}  // namespace
