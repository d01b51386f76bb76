// The progress store: both backends through one suite, then what only the
// SQLite file must survive (reopening, kill -9, damage, refusal to write).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <sstream>
#include <thread>

#include "platform/backends/sqlite_store.h"
#include "platform/memory_store.h"
#include "tests/platform/settings_store_stamp.h"

namespace {

namespace fs = std::filesystem;
using platform::MemoryStore;
using platform::SettingsStore;
using platform::SqliteStore;
using platform::StoredType;
using ::testing::HasSubstr;

// A fresh folder under /tmp, removed with everything in it afterwards.
struct TempDir {
  std::string path;
  TempDir() {
    char name[] = "/tmp/skipline-store-XXXXXX";
    path = mkdtemp(name) ? name : "";
  }
  ~TempDir() {
    std::error_code ec;
    // A test may have taken write permission from the folder, and its entries could not be deleted
    // then. Permissions are given back from the top down, so that the walk can enter each
    // subfolder.
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto& e : fs::recursive_directory_iterator(path, ec))
      if (e.is_directory(ec)) fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path, ec);
  }
};

// Gives the exact bit pattern for comparisons, since a NaN is not equal to itself and -0 equals 0.
// memcpy is the defined way to reinterpret the bytes.
uint32_t Bits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

// Makes values that no literal expresses, such as a NaN with a chosen payload.
float FromBits(uint32_t b) {
  float f;
  std::memcpy(&f, &b, sizeof f);
  return f;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  // The temporary stream closes at the end of the statement, so the bytes are in the file when the
  // function returns.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A second connection straight to the file: what is really on disk.
struct RawDb {
  sqlite3* db = nullptr;
  explicit RawDb(const std::string& path) {
    // Creates the file when it is missing; the tests that build a database by hand rely on this.
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  }
  ~RawDb() { sqlite3_close(db); }
  // Returns the first column of the first row. A failed statement or an empty result gives -1, so
  // an error cannot pass for a count of 0.
  int64_t Int(const std::string& sql) {
    sqlite3_stmt* q = nullptr;
    int64_t v = -1;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &q, nullptr) == SQLITE_OK && sqlite3_step(q) == SQLITE_ROW)
      v = sqlite3_column_int64(q, 0);
    // A statement left open would keep its read going and stop sqlite3_close from closing the
    // connection. Finalizing a null statement does nothing.
    sqlite3_finalize(q);
    return v;
  }
  bool Exec(const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }
};

// Opens a store that is expected to be in order: a message fails the test, but the store is still
// returned and the test goes on.
std::unique_ptr<SqliteStore> OpenQuiet(const std::string& path) {
  std::vector<std::string> messages;
  auto store = SqliteStore::Open(path, messages);
  EXPECT_THAT(messages, ::testing::IsEmpty()) << path;
  return store;
}

// ---------------------------------------------------------------- both backends

template <class Store>
struct Backend;

// Each backend offers Get() for the current store and Reopen() for the store as a later run would
// find it, so the shared tests need not know which one they drive.
template <>
struct Backend<MemoryStore> {
  MemoryStore store;
  SettingsStore& Get() { return store; }
  SettingsStore& Reopen() { return store; }  // memory has nothing to reload
};

template <>
struct Backend<SqliteStore> {
  // Order matters: path needs dir, and store needs path. Destruction runs backwards, so the store
  // closes before its folder is removed.
  TempDir dir;
  std::string path = dir.path + "/settings.db";
  std::unique_ptr<SqliteStore> store = OpenQuiet(path);
  SettingsStore& Get() { return *store; }
  // What the next run of the game would see.
  SettingsStore& Reopen() {
    // The old store is closed before the new one opens, so the values must come from the file. A
    // reference obtained earlier from Get() or Reopen() is dead after this; go on with the
    // returned one.
    EXPECT_TRUE(store->Commit());
    store.reset();
    store = OpenQuiet(path);
    EXPECT_TRUE(store->Healthy());
    return *store;
  }
};

template <class Store>
class SettingsStoreTest : public ::testing::Test {
 protected:
  Backend<Store> backend;
};

// Gives the test suites readable names in place of type indexes.
struct BackendName {
  template <class T>
  static std::string GetName(int) {
    return std::is_same_v<T, MemoryStore> ? "Memory" : "Sqlite";
  }
};

using Backends = ::testing::Types<MemoryStore, SqliteStore>;
// Runs each TYPED_TEST below once per listed backend. A new backend needs a Backend specialisation
// and an entry in the list; BackendName calls whatever is not MemoryStore "Sqlite".
TYPED_TEST_SUITE(SettingsStoreTest, Backends, BackendName);

TYPED_TEST(SettingsStoreTest, MissingKeysReadAsTheFallback) {
  SettingsStore& s = this->backend.Get();
  EXPECT_TRUE(s.Healthy());
  EXPECT_FALSE(s.HasKey("coins"));
  EXPECT_EQ(s.GetInt("coins"), 0);
  EXPECT_EQ(s.GetInt("coins", -17), -17);
  EXPECT_EQ(s.GetFloat("speed", 2.5f), 2.5f);
  EXPECT_TRUE(s.All().empty());
  EXPECT_TRUE(s.DeleteKey("coins"));  // deleting nothing is fine
}

TYPED_TEST(SettingsStoreTest, IntsKeepEveryValueOf32Bits) {
  const int32_t values[] = {0,
                            1,
                            -1,
                            42,
                            1000000007,
                            std::numeric_limits<int32_t>::max(),
                            std::numeric_limits<int32_t>::min(),
                            std::numeric_limits<int32_t>::min() + 1};
  SettingsStore& s = this->backend.Get();
  for (size_t i = 0; i < std::size(values); ++i) {
    EXPECT_TRUE(s.SetInt("i" + std::to_string(i), values[i]));
    // The fallback 99 is not among the values, so a lost key cannot look like a correct read.
    EXPECT_EQ(s.GetInt("i" + std::to_string(i), 99), values[i]) << "right after the write";
  }
  SettingsStore& again = this->backend.Reopen();
  for (size_t i = 0; i < std::size(values); ++i) {
    EXPECT_TRUE(again.HasKey("i" + std::to_string(i)));
    EXPECT_EQ(again.GetInt("i" + std::to_string(i), 99), values[i]) << "after reopening";
  }
}

TYPED_TEST(SettingsStoreTest, FloatsComeBackBitForBit) {
  // Fractions with no exact decimal, the ends of the range, signed zero and
  // a NaN with a payload: a store that widens, rounds or folds any of them
  // would hand the game a different number than it saved.
  const float values[] = {12.3f,
                          0.1f,
                          1.0f / 3.0f,
                          -2.75f,
                          16777217.0f,
                          0.0f,
                          -0.0f,
                          FLT_MIN,
                          std::numeric_limits<float>::denorm_min(),
                          FLT_MAX,
                          -FLT_MAX,
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(),
                          FromBits(0x7fc01234u)};
  SettingsStore& s = this->backend.Get();
  for (size_t i = 0; i < std::size(values); ++i) {
    EXPECT_TRUE(s.SetFloat("f" + std::to_string(i), values[i]));
    // The bits are compared because the NaN would fail an ordinary comparison and a changed zero
    // sign would pass it.
    EXPECT_EQ(Bits(s.GetFloat("f" + std::to_string(i), 7.0f)), Bits(values[i])) << i;
  }
  SettingsStore& again = this->backend.Reopen();
  for (size_t i = 0; i < std::size(values); ++i)
    EXPECT_EQ(Bits(again.GetFloat("f" + std::to_string(i), 7.0f)), Bits(values[i])) << "after reopening: " << i;
}

TYPED_TEST(SettingsStoreTest, ASignedZeroOverTheOtherZeroIsWritten) {
  // -0 and 0 compare equal as numbers; a store that skips a write of an
  // "equal" value would keep the old sign.
  for (float first : {0.0f, -0.0f}) {
    const float second = -first;
    // Fetched again on each pass, because Reopen() at the end of the previous one replaced the
    // SQLite store.
    SettingsStore& s = this->backend.Get();
    ASSERT_TRUE(s.SetFloat("zero", first));
    // Settles the first zero, so the second write has to replace a saved value and not just one
    // still waiting.
    ASSERT_TRUE(s.Commit());
    ASSERT_TRUE(s.SetFloat("zero", second));
    EXPECT_EQ(Bits(s.GetFloat("zero", 7.0f)), Bits(second)) << "at once";
    ASSERT_TRUE(s.Commit());
    SettingsStore& again = this->backend.Reopen();
    EXPECT_EQ(Bits(again.GetFloat("zero", 7.0f)), Bits(second)) << "after reopening, " << first << " then " << second;
  }
}

TYPED_TEST(SettingsStoreTest, AKeyHasOneTypeAndTheOtherReadsAsFallback) {
  SettingsStore& s = this->backend.Get();
  ASSERT_TRUE(s.SetInt("level", 5));
  EXPECT_EQ(s.GetFloat("level", -1.0f), -1.0f);
  ASSERT_TRUE(s.SetFloat("level", 5.5f));  // a write of the other type replaces the value
  EXPECT_EQ(s.GetInt("level", -1), -1);
  EXPECT_EQ(s.GetFloat("level"), 5.5f);
  SettingsStore& again = this->backend.Reopen();
  // One entry shows that the float replaced the integer under its key and was not stored next to
  // it.
  ASSERT_EQ(again.All().size(), 1u);
  EXPECT_EQ(again.All()[0].type, StoredType::Float);
  EXPECT_EQ(again.GetInt("level", -1), -1);
  EXPECT_EQ(again.GetFloat("level"), 5.5f);
}

TYPED_TEST(SettingsStoreTest, DeletesAndOverwritesLast) {
  SettingsStore& s = this->backend.Get();
  s.SetInt("coins", 10);
  s.SetInt("coins", 20);
  s.SetInt("gems", 3);
  s.SetInt("doomed", 1);
  EXPECT_TRUE(s.DeleteKey("doomed"));
  EXPECT_FALSE(s.HasKey("doomed"));
  s.SetInt("reborn", 1);
  s.DeleteKey("reborn");
  s.SetInt("reborn", 2);  // deleted and written again in one frame: the write wins
  // For SQLite the reference s is no longer valid from here on.
  SettingsStore& a = this->backend.Reopen();
  EXPECT_EQ(a.GetInt("coins"), 20);
  EXPECT_EQ(a.GetInt("gems"), 3);
  EXPECT_FALSE(a.HasKey("doomed"));
  EXPECT_EQ(a.GetInt("reborn"), 2);

  EXPECT_TRUE(a.DeleteAll());
  EXPECT_TRUE(a.All().empty());
  // The clearing and this write land in the same commit. The clearing has to be applied first, or
  // the new key would be wiped with the old ones.
  a.SetInt("after", 1);  // a fresh start, then play goes on in the same frame
  SettingsStore& b = this->backend.Reopen();
  ASSERT_EQ(b.All().size(), 1u);
  EXPECT_EQ(b.All()[0].key, "after");
}

TYPED_TEST(SettingsStoreTest, AllListsEveryValueSortedByKey) {
  SettingsStore& s = this->backend.Get();
  // The keys cover an empty name, names differing just in case, one that is a prefix of another,
  // spaces, digits and bytes above 127.
  const std::vector<std::string> keys = {"zebra", "", "Coins", "coins", "coin", "a.b", "a b", "\xc3\xa9t\xc3\xa9",
                                         "10",    "9"};
  for (size_t i = 0; i < keys.size(); ++i) s.SetInt(keys[i], int32_t(i));
  s.SetFloat("half", 0.5f);
  std::vector<std::string> expected = keys;
  expected.push_back("half");
  // std::string compares by unsigned bytes, and the stores must list in that order: "10" before
  // "9", "Coins" before "coin", and the accented key last.
  std::sort(expected.begin(), expected.end());
  auto check = [&](SettingsStore& store) {
    std::vector<std::string> got;
    for (const auto& v : store.All()) {
      got.push_back(v.key);
      if (v.key == "half") {
        EXPECT_EQ(v.type, StoredType::Float);
        EXPECT_EQ(v.floatValue, 0.5f);
      } else {
        // A key was saved with its position in the list as the value, so finding the key again
        // gives the number to expect.
        auto at = std::find(keys.begin(), keys.end(), v.key) - keys.begin();
        EXPECT_EQ(v.type, StoredType::Int);
        EXPECT_EQ(v.intValue, int32_t(at)) << v.key;
      }
    }
    EXPECT_EQ(got, expected);
  };
  check(s);
  check(this->backend.Reopen());
}

TEST(SettingsStoreStamp, MovesWithEveryChangeOfBothBackends) {
  // Memory keeps nothing: a new one is empty, with a stamp of its own.
  platform_testing::ExpectStampFollowsChanges([] { return std::make_unique<MemoryStore>(); }, false);
  TempDir dir;
  const std::string path = dir.path + "/settings.db";
  // Each call opens the same file, so a later store can load what an earlier one saved.
  platform_testing::ExpectStampFollowsChanges([&] { return OpenQuiet(path); }, true);
}

// ---------------------------------------------------------------- the SQLite file

class SqliteStoreTest : public ::testing::Test {
 protected:
  // Declared before path, which is built from it.
  TempDir dir;
  std::string path = dir.path + "/settings.db";
};

TEST_F(SqliteStoreTest, CreatesMissingFoldersAndUsesWal) {
  const std::string deep = dir.path + "/a/b/c/settings.db";
  auto store = OpenQuiet(deep);
  EXPECT_TRUE(store->Healthy());
  EXPECT_TRUE(store->SetInt("x", 1));
  EXPECT_TRUE(store->Commit());
  // WAL mode is recorded in the database file, so a second connection reports it as well. The
  // answer is text, which RawDb::Int cannot return, hence the statement by hand.
  RawDb raw(deep);
  sqlite3_stmt* q = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(raw.db, "PRAGMA journal_mode", -1, &q, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)), "wal");
  sqlite3_finalize(q);
}

TEST_F(SqliteStoreTest, WritesWaitInMemoryUntilCommit) {
  auto store = OpenQuiet(path);
  // Opened after the store, which by then has created the kv table that the counts below read.
  RawDb raw(path);
  store->SetInt("coins", 5);
  store->SetFloat("speed", 1.25f);
  EXPECT_EQ(store->GetInt("coins"), 5) << "a write is visible at once";
  EXPECT_EQ(store->PendingChanges(), 2u);
  EXPECT_EQ(raw.Int("SELECT count(*) FROM kv"), 0) << "nothing reaches the file before the commit";

  // data_version changes for a connection when a different connection commits. Comparing two
  // readings from raw therefore tells whether the store wrote to the file in between.
  const int64_t before = raw.Int("PRAGMA data_version");
  ASSERT_TRUE(store->Commit());
  EXPECT_EQ(raw.Int("SELECT count(*) FROM kv"), 2);
  EXPECT_EQ(raw.Int("SELECT ival FROM kv WHERE key = 'coins'"), 5);
  EXPECT_NE(raw.Int("PRAGMA data_version"), before);

  // Frames that change nothing, or write what is already stored, must not
  // touch the file at all.
  const int64_t settled = raw.Int("PRAGMA data_version");
  store->SetInt("coins", 5);
  store->SetFloat("speed", 1.25f);
  // Both writes match what is already saved, so neither is queued and the commits below have
  // nothing to do.
  EXPECT_EQ(store->PendingChanges(), 0u);
  for (int frame = 0; frame < 3; ++frame) EXPECT_TRUE(store->Commit());
  EXPECT_EQ(raw.Int("PRAGMA data_version"), settled);

  store->DeleteKey("coins");
  // A delete waits for the commit just as a write does, so the row is still in the file here.
  EXPECT_EQ(raw.Int("SELECT count(*) FROM kv WHERE key = 'coins'"), 1);
  ASSERT_TRUE(store->Commit());
  EXPECT_EQ(raw.Int("SELECT count(*) FROM kv WHERE key = 'coins'"), 0);
}

TEST_F(SqliteStoreTest, ClosingCommitsWhatIsQueued) {
  // The temporary store is destroyed at the end of this statement, with no Commit() call, so its
  // destructor has to save the value.
  OpenQuiet(path)->SetInt("coins", 77);
  EXPECT_EQ(OpenQuiet(path)->GetInt("coins"), 77);
}

TEST_F(SqliteStoreTest, AfterClosingTheFileAloneHoldsEverySaveAndTheLogBesideItIsEmpty) {
  {
    auto store = OpenQuiet(path);
    for (int frame = 0; frame < 50; ++frame) {  // a log of many frames, not one
      store->SetInt("coins", frame);
      store->SetInt("key" + std::to_string(frame), frame);
      ASSERT_TRUE(store->Commit());
    }
    // Checked while the store is open, since closing is what should move the log's content into
    // the main file.
    EXPECT_GT(fs::file_size(path + "-wal"), 0u) << "the saves went through the log";
  }
  // The log and its index may stay for the next start, holding nothing.
  if (fs::exists(path + "-wal")) {
    EXPECT_EQ(fs::file_size(path + "-wal"), 0u);
  }
  // The store copied alone (as a player backing up one file would) has it all.
  const std::string copy = dir.path + "/copy.db";
  // The -wal file is deliberately not copied: a save left in it would be missing from the copy.
  fs::copy_file(path, copy);
  auto reopened = OpenQuiet(copy);
  EXPECT_EQ(reopened->GetInt("coins"), 49);
  // The fallback is -1 because key0 really holds 0, and the default fallback would hide its loss.
  EXPECT_EQ(reopened->GetInt("key0", -1), 0);
  EXPECT_EQ(reopened->GetInt("key49", -1), 49);
  // And a start on the kept side files reads the same and saves again.
  auto again = OpenQuiet(path);
  EXPECT_EQ(again->GetInt("coins"), 49);
  // An emptied log must still be usable, so a save has to go through it and survive one more
  // close.
  again->SetInt("coins", 50);
  EXPECT_TRUE(again->Commit());
  again.reset();
  EXPECT_EQ(OpenQuiet(path)->GetInt("coins"), 50);
}

TEST_F(SqliteStoreTest, AHandEditedFloatWinsOverItsStaleBits) {
  OpenQuiet(path)->SetFloat("speed", 1.5f);
  // Changes just the readable number; the bits saved along with it still say 1.5. Where the two
  // disagree, the number in fval must win.
  RawDb(path).Exec("UPDATE kv SET fval = 2.25 WHERE key = 'speed'");
  EXPECT_EQ(OpenQuiet(path)->GetFloat("speed"), 2.25f);
}

TEST_F(SqliteStoreTest, ATableOfTheRightLayoutMadeByHandIsRead) {
  // Types in any case, a rowid table, other constraints: the columns are what count.
  RawDb(path).Exec(
      "CREATE TABLE kv(key text primary key, type integer, ival integer, fval real);"
      "INSERT INTO kv VALUES('coins', 0, 40, NULL), ('speed', 1, 0, 1.5)");
  std::vector<std::string> messages;
  auto store = SqliteStore::Open(path, messages);
  EXPECT_TRUE(messages.empty()) << messages[0];
  EXPECT_TRUE(store->DamagedCopy().empty());
  EXPECT_EQ(store->GetInt("coins"), 40);
  EXPECT_EQ(store->GetFloat("speed"), 1.5f);
}

TEST_F(SqliteStoreTest, UnreadableRowsAreSkippedAndLeftInTheFile) {
  {
    // Leaving this block closes the store and thereby commits both values before the raw
    // connection adds its rows.
    auto store = OpenQuiet(path);
    store->SetInt("coins", 12);
    store->SetFloat("speed", 0.5f);
  }
  {
    RawDb raw(path);
    // Each of the four rows is bad in its own way: an unknown type code, 2 to the 40th where 32
    // bits are allowed, text in the integer column (SQLite keeps it as text when it does not
    // convert), and a float without a number.
    ASSERT_TRUE(raw.Exec("INSERT INTO kv VALUES('mystery', 7, 1, NULL)"));
    ASSERT_TRUE(raw.Exec("INSERT INTO kv VALUES('huge', 0, 1099511627776, NULL)"));
    ASSERT_TRUE(raw.Exec("INSERT INTO kv VALUES('words', 0, 'many', NULL)"));
    ASSERT_TRUE(raw.Exec("INSERT INTO kv VALUES('nothing', 1, NULL, NULL)"));
  }
  std::vector<std::string> messages;
  auto store = SqliteStore::Open(path, messages);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_THAT(messages[0], HasSubstr(path));
  EXPECT_THAT(messages[0], HasSubstr("4 value(s)"));
  EXPECT_THAT(messages[0], HasSubstr("mystery (unknown type code)"));
  EXPECT_TRUE(store->Healthy());
  EXPECT_TRUE(store->DamagedCopy().empty()) << "the rest of the progress stays where it is";
  EXPECT_EQ(store->GetInt("coins"), 12);
  EXPECT_EQ(store->GetFloat("speed"), 0.5f);
  for (const char* bad : {"mystery", "huge", "words", "nothing"}) EXPECT_FALSE(store->HasKey(bad)) << bad;
  // A later write of such a key simply replaces the row.
  store->SetInt("huge", 3);
  ASSERT_TRUE(store->Commit());
  RawDb raw(path);
  // Two good rows and four bad ones still make six: saving "huge" replaced its row, and the other
  // unreadable rows were left alone.
  EXPECT_EQ(raw.Int("SELECT count(*) FROM kv"), 6);
  EXPECT_EQ(raw.Int("SELECT ival FROM kv WHERE key = 'huge'"), 3);
}

TEST_F(SqliteStoreTest, AFileFromANewerGameIsLeftAlone) {
  OpenQuiet(path)->SetInt("coins", 12);
  // The higher user_version is what marks the file as belonging to a newer game.
  RawDb(path).Exec("PRAGMA user_version = 2");
  // Read after the raw connection has closed and before the store opens, so a later difference
  // could only come from the store.
  const std::string bytes = ReadBytes(path);
  std::vector<std::string> messages;
  auto store = SqliteStore::Open(path, messages);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_THAT(messages[0], HasSubstr("newer version"));
  EXPECT_FALSE(store->Healthy());
  EXPECT_FALSE(store->SetInt("coins", 1));
  // Closing comes before the comparison because a commit or cleanup at close would also count as
  // touching the file.
  store.reset();
  EXPECT_EQ(ReadBytes(path), bytes);
  RawDb raw(path);
  EXPECT_EQ(raw.Int("SELECT ival FROM kv WHERE key = 'coins'"), 12);
  EXPECT_EQ(raw.Int("PRAGMA user_version"), 2);
}

TEST_F(SqliteStoreTest, ALockHeldByAnotherProgramDelaysTheSaveWithoutLosingIt) {
  auto store = OpenQuiet(path);
  std::vector<std::string> reported;
  store->SetMessageHandler([&](const std::string& m) { reported.push_back(m); });
  // A short wait keeps the two commits that must fail from holding up the test.
  store->SetBusyTimeout(5);
  RawDb other(path);
  // Takes the write lock and keeps it until the COMMIT below, so the store's commits cannot get
  // in.
  ASSERT_TRUE(other.Exec("BEGIN EXCLUSIVE"));
  store->SetInt("coins", 9);
  EXPECT_FALSE(store->Commit()) << "the commit cannot have landed";
  EXPECT_FALSE(store->Commit());
  EXPECT_TRUE(store->Healthy()) << "a lock is not a broken disk";
  ASSERT_EQ(reported.size(), 1u) << "one message, not one per frame";
  EXPECT_THAT(reported[0], HasSubstr("locked"));
  ASSERT_TRUE(other.Exec("COMMIT"));
  // Nothing has been set again since the failures, so this commit can save the 9 only if the
  // change stayed queued.
  EXPECT_TRUE(store->Commit());
  store.reset();
  EXPECT_EQ(OpenQuiet(path)->GetInt("coins"), 9);
}

// ---------------------------------------------------------------- kill -9

TEST_F(SqliteStoreTest, KillNineWhileSavingKeepsExactlyACommittedPrefix) {
  std::random_device seedSource;
  const unsigned seed = seedSource();
  // The kill times differ from run to run; a failure prints the seed so that the same delays can
  // be tried again.
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  // Highest counter found on disk so far. It carries over between rounds because all of them go on
  // in the same file.
  int32_t lastCounter = 0;
  for (int round = 0; round < 5; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // No store is open in the parent here: the one from the previous round was destroyed with its
    // loop body. An SQLite connection must not be carried across a fork.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Each frame changes a counter and, under the same commit, keys that
      // must agree with it; a torn or lost frame shows as a mismatch.
      close(fds[0]);
      std::vector<std::string> messages;
      auto store = SqliteStore::Open(path, messages);
      // _exit skips destructors and the test framework's cleanup. A normal return would remove the
      // folder the parent still needs and run the remaining tests a second time. The different
      // codes tell the parent what went wrong.
      if (!store->Healthy() || !messages.empty()) _exit(3);
      // Ends the writer by itself if the parent should die before killing it.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      // Goes on from the saved counter, so the rounds form one unbroken sequence of frames.
      for (int32_t n = store->GetInt("counter") + 1; std::chrono::steady_clock::now() < deadline; ++n) {
        store->SetInt("counter", n);
        store->SetInt("slot" + std::to_string(n % 8), n);
        store->SetFloat("half", float(n) * 0.5f);
        // Makes the commit larger, which gives the kill more chance of landing in the middle of
        // one.
        for (int k = 0; k < 40; ++k) store->SetInt("bulk" + std::to_string(k), n);
        store->SetInt("mirror", n);
        if (!store->Commit()) _exit(4);
        // The number is sent only after Commit() returned true, so the parent may insist that this
        // frame is on disk. A write this small reaches a pipe whole or not at all.
        if (write(fds[1], &n, sizeof n) != sizeof n) _exit(5);
      }
      _exit(6);
    }
    // The parent must drop its copy of the write end, or the read loop below would never see the
    // end of the pipe.
    close(fds[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(15, 150)(rng)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // Starts from the previous round's counter, since the kill may come before the child reports a
    // frame. The loop then keeps the last number received.
    int32_t reported = lastCounter, n = 0;
    while (read(fds[0], &n, sizeof n) == sizeof n) reported = n;
    close(fds[0]);
    // Death by signal is the expected end. An ordinary exit means that the child hit one of its
    // own error codes.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own, exit code " << WEXITSTATUS(status);

    std::vector<std::string> messages;
    auto store = SqliteStore::Open(path, messages);
    ASSERT_TRUE(store->Healthy());
    EXPECT_THAT(messages, ::testing::IsEmpty()) << "round " << round;
    // Must equal the last reported number or be one more: the kill can fall between a finished
    // commit and its report, but no further frame can start before that report.
    const int32_t c = store->GetInt("counter");
    EXPECT_GE(c, reported) << "a commit that returned true was lost";
    EXPECT_LE(c, reported + 1) << "more frames on disk than were written";
    EXPECT_EQ(store->GetInt("mirror"), c);
    EXPECT_EQ(store->GetFloat("half"), float(c) * 0.5f);
    for (int k = 0; k < 40; ++k) EXPECT_EQ(store->GetInt("bulk" + std::to_string(k)), c) << k;
    for (int32_t j = 0; j < 8; ++j) {
      // With c = 21, slot 6 gives (21 - 6) % 8 = 7 and so frame 14, while slot 5 gives 21 itself.
      // Adding 8 before the second remainder keeps it from going negative when j is greater than
      // c.
      int32_t expected = c - ((c - j) % 8 + 8) % 8;  // the last frame <= c that wrote this slot
      // A result below 1 means the slot has not been written yet: c = 3 and j = 6 give -2.
      if (expected >= 1) {
        EXPECT_EQ(store->GetInt("slot" + std::to_string(j), -1), expected) << j;
      }
    }
    EXPECT_GE(c, lastCounter);
    lastCounter = c;
  }
  EXPECT_GT(lastCounter, 0) << "the writer never got a frame in";
}

// ---------------------------------------------------------------- damaged files

struct Damage {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  // Leaves a damaged or foreign file at the path; it runs before the store is opened there.
  std::function<void(const std::string& path)> make;
  const char* reason;  // part of the message
};

// Builds a sound store for a test to damage. The store closes on return, which commits the keys
// and moves them from the log into the main file, where the damage is to be done.
void MakeRealStore(const std::string& path, int keys) {
  auto store = OpenQuiet(path);
  for (int i = 0; i < keys; ++i) store->SetInt("progress_key_number_" + std::to_string(i), i);
}

class DamagedFileTest : public ::testing::TestWithParam<Damage> {
 protected:
  TempDir dir;
  std::string path = dir.path + "/settings.db";
};

TEST_P(DamagedFileTest, IsMovedAsideAndAFreshStoreStarts) {
  GetParam().make(path);
  // Taken after the damage and before opening, as the reference for the copy set aside.
  const std::string damaged = ReadBytes(path);
  ASSERT_FALSE(damaged.empty());

  std::vector<std::string> messages;
  auto store = SqliteStore::Open(path, messages);
  ASSERT_EQ(messages.size(), 1u);
  const std::string aside = store->DamagedCopy();
  ASSERT_FALSE(aside.empty());
  EXPECT_THAT(messages[0], HasSubstr(path));
  EXPECT_THAT(messages[0], HasSubstr(aside));
  EXPECT_THAT(messages[0], HasSubstr(GetParam().reason));
  // The copy stays in the store's own folder, next to the file it came from.
  EXPECT_EQ(fs::path(aside).parent_path(), fs::path(path).parent_path());
  EXPECT_THAT(fs::path(aside).filename().string(),
              ::testing::MatchesRegex("settings\\.db\\.damaged-[0-9]{8}-[0-9]{6}"));
  EXPECT_EQ(ReadBytes(aside), damaged) << "the damaged copy is kept exactly as it was";

  EXPECT_TRUE(store->Healthy());
  EXPECT_TRUE(store->All().empty());
  EXPECT_TRUE(store->SetInt("coins", 3));
  store.reset();
  // Opening quietly shows that the replacement is itself a good store and is not set aside at the
  // next start.
  auto again = OpenQuiet(path);
  EXPECT_EQ(again->GetInt("coins"), 3);
  EXPECT_EQ(ReadBytes(aside), damaged);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedFileTest,
    ::testing::Values(
        Damage{"Garbage",
               [](const std::string& p) {
                 // A fixed seed gives the same bytes on each run, so this case cannot vary.
                 std::mt19937 rng(7);
                 std::string bytes(5000, '\0');
                 for (char& c : bytes) c = char(rng());
                 WriteBytes(p, bytes);
               },
               "file is not a database"},
        Damage{"ShortText", [](const std::string& p) { WriteBytes(p, "my save"); }, "file is not a database"},
        Damage{"Truncated",
               [](const std::string& p) {
                 MakeRealStore(p, 2000);
                 // The header survives, so the file still looks like a database, but half of the
                 // pages it counts on are gone.
                 fs::resize_file(p, fs::file_size(p) / 2);
               },
               "malformed"},
        Damage{"OverwrittenPage",
               [](const std::string& p) {
                 // Enough keys to make the file longer than the offset overwritten below.
                 MakeRealStore(p, 2000);
                 std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
                 // With pages of 4096 bytes this is byte 32968, 200 bytes into the ninth page. The
                 // header stays intact, so the file opens and the fault has to be found by the
                 // integrity check.
                 f.seekp(4096 * 8 + 200);
                 f << std::string(64, 'X');
               },
               "integrity check failed"},
        Damage{"WrongColumns",
               [](const std::string& p) {
                 // From here on the files are valid databases and what is wrong is the layout, so
                 // an integrity check alone would accept them.
                 RawDb raw(p);
                 raw.Exec("CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT); INSERT INTO kv VALUES('coins', '5')");
               },
               "columns"},
        Damage{"AColumnMore",
               [](const std::string& p) {
                 // The four expected columns are all there; the extra one is enough to refuse the
                 // table.
                 RawDb(p).Exec(
                     "CREATE TABLE kv(key TEXT PRIMARY KEY, type INTEGER, ival INTEGER, fval REAL, note TEXT)");
               },
               "columns"},
        Damage{"ColumnsInAnotherOrder",
               [](const std::string& p) {
                 // The names and types are right but the positions are not.
                 RawDb(p).Exec("CREATE TABLE kv(type INTEGER, key TEXT PRIMARY KEY, ival INTEGER, fval REAL)");
               },
               "columns"},
        Damage{"AnotherKey",
               [](const std::string& p) {
                 // Here the columns match and the primary key is on the wrong one, so key would
                 // not be unique.
                 RawDb(p).Exec("CREATE TABLE kv(key TEXT, type INTEGER PRIMARY KEY, ival INTEGER, fval REAL)");
               },
               "columns"},
        Damage{"AnotherType",
               [](const std::string& p) {
                 // Differs from the expected layout only in the type of fval.
                 RawDb(p).Exec("CREATE TABLE kv(key TEXT PRIMARY KEY, type INTEGER, ival INTEGER, fval TEXT)");
               },
               "columns"},
        Damage{"SomeoneElsesDatabase",
               [](const std::string& p) {
                 // There is no kv table, but a table of some other program. The file must be moved
                 // aside whole and not have a store added to it, and the message names the table
                 // found.
                 RawDb raw(p);
                 raw.Exec("CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1)");
               },
               "scores"}),
    [](const ::testing::TestParamInfo<Damage>& p) { return std::string(p.param.name); });

TEST_F(SqliteStoreTest, ADamagedFileMovesWithItsLogAndNeverOverAnEarlierCopy) {
  WriteBytes(path, "not a database at all");
  // A leftover log has to travel with its database. Left in place, it would lie beside the fresh
  // file of the same name.
  WriteBytes(path + "-wal", "an old log");
  // Copies from earlier runs already hold the names of this second and the
  // next ones: the new copy must take a free name and leave them alone.
  std::vector<std::string> earlier;
  // Three seconds are covered because the clock may tick between here and the opening below, and
  // the name taken then must still collide.
  for (int s = 0; s < 3; ++s) {
    std::time_t t = std::time(nullptr) + s;
    std::tm local{};
    // The names carry local time, so the stamps must be made the same way to collide.
    localtime_r(&t, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    earlier.push_back(path + ".damaged-" + stamp);
    WriteBytes(earlier.back(), "earlier copy " + std::to_string(s));
  }
  std::vector<std::string> messages;
  auto store = SqliteStore::Open(path, messages);
  const std::string aside = store->DamagedCopy();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(std::find(earlier.begin(), earlier.end(), aside) == earlier.end()) << aside;
  // When the stamped name is taken, a counter is added, and the first one tried is 2.
  EXPECT_THAT(aside, ::testing::EndsWith("-2"));
  EXPECT_EQ(ReadBytes(aside), "not a database at all");
  // The log keeps its -wal ending after the copy's new name, so the two still belong together.
  EXPECT_EQ(ReadBytes(aside + "-wal"), "an old log");
  for (int s = 0; s < 3; ++s) EXPECT_EQ(ReadBytes(earlier[size_t(s)]), "earlier copy " + std::to_string(s));
  EXPECT_TRUE(store->Healthy());
  EXPECT_TRUE(store->All().empty()) << "the old log must not be replayed into the fresh file";
}

// ---------------------------------------------------------------- files that cannot be used

// Runs `body` in a child process and returns what it reports ("" = all well).
// With `asNobody`, a child of root first becomes "nobody", so that file
// permissions apply to it.
std::string InChild(bool asNobody, const std::function<std::string()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return "pipe failed";
  const pid_t child = fork();
  if (child < 0) return "fork failed";
  if (child == 0) {
    close(fds[0]);
    std::string result;
    // The group goes first: once the user has been changed, the process no longer has the right to
    // change its group. A child that is not root to begin with stays as it is.
    if (asNobody && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) result = "could not drop root";
    else result = body();
    // An empty report sends nothing, and the parent then reads just the end of the pipe.
    if (!result.empty() && write(fds[1], result.data(), result.size()) < 0) _exit(2);
    // Leaves without running destructors, which would delete the folder that belongs to the
    // parent.
    _exit(0);
  }
  // With this end still open in the parent, the read loop below would wait forever.
  close(fds[1]);
  std::string out;
  char buf[512];
  // Reads to the end before waiting for the child. The other way round, a report larger than the
  // pipe's buffer would leave both processes waiting for each other.
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // A child that crashed may have sent nothing, so its status is added; otherwise an empty report
  // would look like success.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    out += " (the child failed, status " + std::to_string(status) + ")";
  return out;
}

// The promise of a store that cannot write: says so once, refuses every
// write, keeps every value readable for this run.
std::string CheckMemoryOnly(SqliteStore& store) {
  // Problems are collected as text because this also runs inside InChild, where a failed EXPECT
  // would be lost with the child process.
  std::ostringstream problems;
  size_t handled = 0;
  // Installed after opening, so it counts just what comes after the opening message, and that must
  // be nothing.
  store.SetMessageHandler([&](const std::string&) { ++handled; });
  if (store.Healthy()) problems << "Healthy() is true; ";
  for (int frame = 0; frame < 5; ++frame) {
    if (store.SetInt("coins", 100 + frame)) problems << "SetInt returned true; ";
    if (store.SetFloat("speed", 1.5f)) problems << "SetFloat returned true; ";
    if (store.Commit()) problems << "Commit returned true; ";
  }
  // The last of the five frames wrote 100 + 4, so a refused write must still be readable in this
  // run.
  if (store.GetInt("coins") != 104) problems << "coins reads " << store.GetInt("coins") << "; ";
  if (store.GetFloat("speed") != 1.5f) problems << "speed does not read back; ";
  // Comes last, after the values have been read back. Clearing is refused like the other writes.
  if (store.DeleteAll()) problems << "DeleteAll returned true; ";
  if (handled != 0) problems << handled << " more messages after the first; ";
  return problems.str();
}

TEST_F(SqliteStoreTest, AFileInTheWayOfTheFolderLeavesAStoreInMemory) {
  WriteBytes(dir.path + "/blocker", "a file");
  const std::string blocked = dir.path + "/blocker/settings.db";
  std::vector<std::string> messages;
  auto store = SqliteStore::Open(blocked, messages);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_THAT(messages[0], HasSubstr(blocked));
  EXPECT_THAT(messages[0], HasSubstr("Not a directory"));
  EXPECT_FALSE(store->Loaded());
  EXPECT_EQ(CheckMemoryOnly(*store), "");
  // The file in the way belongs to someone else and must be neither replaced nor moved.
  EXPECT_EQ(ReadBytes(dir.path + "/blocker"), "a file");
}

TEST_F(SqliteStoreTest, AFolderWhereTheFileShouldBeLeavesAStoreInMemory) {
  // Makes a folder with the store file's own name.
  fs::create_directories(path);
  std::vector<std::string> messages;
  auto store = SqliteStore::Open(path, messages);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_THAT(messages[0], HasSubstr(path));
  EXPECT_THAT(messages[0], HasSubstr("folder"));
  EXPECT_EQ(CheckMemoryOnly(*store), "");
  // A folder is not treated as a damaged store, so it stays in its place.
  EXPECT_TRUE(fs::is_directory(path));
}

TEST_F(SqliteStoreTest, AReadOnlyFolderStillLoadsTheSavedProgress) {
  {
    auto store = OpenQuiet(path);
    store->SetInt("coins", 41);
    store->SetFloat("speed", 12.3f);
  }
  // mkdtemp makes a folder that its owner alone can enter. When the tests run as root the child
  // becomes another user, who needs read and search rights to get at the file.
  fs::permissions(dir.path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string bytes = ReadBytes(path);
  const std::string folder = dir.path;
  // Covers a run without root, where the child stays the folder's owner and would otherwise be
  // able to write there.
  fs::permissions(folder, fs::perms::owner_write, fs::perm_options::remove);
  // Root is not bound by permission bits, so the check has to run as an ordinary user.
  const std::string childReport = InChild(true, [&]() -> std::string {
    std::vector<std::string> messages;
    auto store = SqliteStore::Open(path, messages);
    std::string problems;
    if (messages.size() != 1) return "expected one message, got " + std::to_string(messages.size());
    if (messages[0].find(path) == std::string::npos || messages[0].find("cannot be written") == std::string::npos)
      problems += "message: " + messages[0] + "; ";
    // Unlike the blocked folder above, this store does have saved values; they must be loaded
    // although nothing can be written back.
    if (!store->Loaded()) problems += "the saved values were not loaded; ";
    if (store->GetInt("coins") != 41 || store->GetFloat("speed") != 12.3f) problems += "wrong saved values; ";
    problems += CheckMemoryOnly(*store);

    // And a store that does not exist yet cannot be made there.
    std::vector<std::string> fresh;
    auto none = SqliteStore::Open(folder + "/other.db", fresh);
    // Comparing with 0 demands that the message starts with this text, not merely contains it.
    if (fresh.size() != 1 || fresh[0].find("cannot open the progress store " + folder + "/other.db") != 0)
      problems += "fresh store message: " + (fresh.empty() ? std::string("none") : fresh[0]) + "; ";
    problems += CheckMemoryOnly(*none);
    return problems;
  });
  EXPECT_EQ(childReport, "");
  EXPECT_EQ(ReadBytes(path), bytes) << "a read-only file is never touched";
}

TEST_F(SqliteStoreTest, ADiskThatFillsUpTurnsTheStoreMemoryOnlyAndKeepsTheFileSound) {
  {
    auto store = OpenQuiet(path);
    store->SetInt("frame", 0);
  }
  // Runs in a child because the lowered limit lasts as long as the process and would break later
  // tests. Root is held to it as well, so the user need not change.
  const std::string childReport = InChild(false, [&]() -> std::string {
    std::vector<std::string> messages;
    auto store = SqliteStore::Open(path, messages);
    if (!store->Healthy() || !messages.empty()) return "the store did not open cleanly";
    std::vector<std::string> reported;
    store->SetMessageHandler([&](const std::string& m) { reported.push_back(m); });
    // The process may not grow any file past 96 KiB: the log soon cannot grow.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{96 * 1024, 96 * 1024};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return "setrlimit failed";
    int32_t frame = 0;
    bool failed = false;
    // The bound on frames ends the loop even if no commit fails.
    while (!failed && frame < 100000) {
      ++frame;
      store->SetInt("frame", frame);
      // Each frame adds twenty new keys, so the data keeps growing: frame 1 writes k20 to k39,
      // frame 2 writes k40 to k59.
      for (int k = 0; k < 20; ++k) store->SetInt("k" + std::to_string(frame * 20 + k), k);
      failed = !store->Commit();
    }
    if (!failed) return "the disk never filled up";
    std::string problems;
    // However many frames went before, the failure must be reported once, with the name of the
    // file.
    if (reported.size() != 1 || reported[0].find(path) == std::string::npos ||
        reported[0].find("cannot save") == std::string::npos)
      problems += "expected one 'cannot save' message naming the file, got " + std::to_string(reported.size()) + "; ";
    if (store->GetInt("frame") != frame) problems += "the failed frame's value does not read back; ";
    return problems + CheckMemoryOnly(*store);
  });
  EXPECT_EQ(childReport, "");
  // The file took no harm: it opens cleanly with the last frame that was saved.
  std::vector<std::string> messages;
  // Back in the parent, where the limit does not apply, so the file can be opened and repaired
  // normally.
  auto store = SqliteStore::Open(path, messages);
  EXPECT_THAT(messages, ::testing::IsEmpty());
  EXPECT_TRUE(store->Healthy());
  const int32_t saved = store->GetInt("frame");
  // The parent saved 0 at the start, so a larger number proves that the child committed at least
  // one frame before its space ran out.
  EXPECT_GT(saved, 0);
  // A saved frame must have all of its keys, not just the counter.
  for (int k = 0; k < 20; ++k) EXPECT_EQ(store->GetInt("k" + std::to_string(saved * 20 + k), -1), k);
  // This is the first key of the frame that failed. Its absence shows that no part of that frame
  // reached the file.
  EXPECT_FALSE(store->HasKey("k" + std::to_string((saved + 1) * 20)));
}

}  // namespace
