// `skipline store …`: what it prints, what it refuses, and that a refused
// command leaves the player's progress exactly as it was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>

#include "frontends/desktop/store_command.h"
#include "platform/backends/sqlite_store.h"

namespace {

namespace fs = std::filesystem;
using skipline::RunStoreCommand;
using ::testing::HasSubstr;

// A fresh folder for one test, removed with all it holds when the test's fixture goes.
struct TempDir {
  std::string path;
  TempDir() {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char name[] = "/tmp/skipline-command-XXXXXX";
    path = mkdtemp(name) ? name : "";
  }
  ~TempDir() {
    // With an error code remove_all reports a failed removal instead of throwing, and an exception
    // leaving a destructor would end the test program.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// Lets floats be compared by representation: -0 equals 0 as a float, but their bits differ.
uint32_t Bits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

struct Result {
  int code;
  std::string out, err;
};

// Each test gets its own fixture, and with it an empty temporary folder. Run goes through the
// command, while Game opens the same file directly, so each can check what the other wrote.
class StoreCommandTest : public ::testing::Test {
 protected:
  // Declared first because the two paths below are built from it, and members are initialised in
  // the order of declaration.
  TempDir tmp;
  // Just a path: the folder is not made here, which the test of a store that does not exist relies
  // on.
  std::string dataDir = tmp.path + "/data";
  // Worked out once; a test that changes dataDir later does not move it.
  std::string file = dataDir + "/settings.db";

  Result Run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = RunStoreCommand(args, dataDir, out, err);
    return {code, out.str(), err.str()};
  }
  // Progress as the game would find it.
  std::unique_ptr<platform::SqliteStore> Game() {
    std::vector<std::string> messages;
    auto store = platform::SqliteStore::Open(file, messages);
    EXPECT_TRUE(messages.empty());
    return store;
  }
  // The store is closed on return, before a command opens the file.
  void Seed() {
    auto store = Game();
    store->SetInt("coins", 5);
    store->SetFloat("speed", 1.5f);
  }
};

TEST_F(StoreCommandTest, ListPrintsOneSortedLinePerKey) {
  {
    auto store = Game();
    store->SetFloat("speed", 12.3f);
    // Written as a difference because 2147483648 does not fit an int, so its negation would not be
    // an int constant.
    store->SetInt("coins", -2147483647 - 1);
    store->SetFloat("zero", -0.0f);
    store->SetInt("Boosts", 3);
  }
  const Result r = Run({"list"});
  EXPECT_EQ(r.code, 0);
  // Capitals sort before small letters, so "Boosts" comes first, and the zero keeps its sign.
  EXPECT_EQ(r.out, "Boosts\tint\t3\ncoins\tint\t-2147483648\nspeed\tfloat\t12.3\nzero\tfloat\t-0\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(StoreCommandTest, GetPrintsTheValueAlone) {
  Seed();
  EXPECT_EQ(Run({"get", "coins"}).out, "5\n");
  EXPECT_EQ(Run({"get", "speed"}).out, "1.5\n");
  const Result missing = Run({"get", "gems"});
  // A key that is not there gives 1, while a malformed command gives 2. Nothing goes to out, so a
  // script cannot take the message for a value.
  EXPECT_EQ(missing.code, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_THAT(missing.err, HasSubstr("no key \"gems\""));
}

TEST_F(StoreCommandTest, SetAcceptsEveryWellFormedNumber) {
  struct Case {
    const char* type;
    const char* text;
    const char* printed;  // what `get` shows afterwards
    // Just the field that belongs to the case's type is checked; the other is left at 0.
    int32_t i;
    float f;
  } cases[] = {
      {"int", "0", "0", 0, 0},
      {"int", "-0", "0", 0, 0},
      {"int", "+7", "7", 7, 0},
      {"int", "007", "7", 7, 0},
      {"int", "2147483647", "2147483647", 2147483647, 0},
      {"int", "-2147483648", "-2147483648", -2147483647 - 1, 0},
      {"float", "12.3", "12.3", 0, 12.3f},
      {"float", "-0", "-0", 0, -0.0f},
      {"float", ".5", "0.5", 0, 0.5f},
      {"float", "5.", "5", 0, 5.0f},
      {"float", "1E3", "1000", 0, 1000.0f},
      {"float", "-2.5e-3", "-0.0025", 0, -0.0025f},
      {"float", "3.4028235e38", "3.4028235e+38", 0, FLT_MAX},
      {"float", "1.5e2", "150", 0, 150.0f},
      {"float", "1e10", "1e+10", 0, 1e10f},
      {"float", "1e-45", "1e-45", 0, std::numeric_limits<float>::denorm_min()},
      {"float", "0.1000000001", "0.1", 0, 0.1f},  // more digits than a float holds: the nearest float
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.text);
    // All cases write the same key, so each replaces the last, and the first float case also
    // changes its type.
    const Result r = Run({"set", "k", c.type, c.text});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("k is now " + std::string(c.type) + " " + c.printed));
    EXPECT_EQ(Run({"get", "k"}).out, std::string(c.printed) + "\n");
    auto store = Game();
    // 99 is no case's value, so getting the fallback back would fail. Floats are compared by bits
    // to tell -0 from 0.
    if (std::string(c.type) == "int") EXPECT_EQ(store->GetInt("k", 99), c.i);
    else EXPECT_EQ(Bits(store->GetFloat("k", 99.0f)), Bits(c.f));
  }
}

TEST_F(StoreCommandTest, BadCommandsChangeNothing) {
  // The range cases sit just outside or well beyond the limits: 2147483648 is one more than the
  // largest int, 1e39 is above the largest float, about 3.4e38, and 1e-50 is below the smallest
  // one above zero, about 1.4e-45.
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* says;
  } cases[] = {
      {{}, 2, "usage"},
      {{"frobnicate"}, 2, "unknown command \"frobnicate\""},
      {{"list", "extra"}, 2, "wrong number"},
      {{"get"}, 2, "wrong number"},
      {{"reset", "now"}, 2, "wrong number"},
      {{"set", "coins", "int"}, 2, "wrong number"},
      {{"set", "coins", "int", "1", "2"}, 2, "wrong number"},
      {{"set", "coins", "string", "1"}, 2, "int or float"},
      {{"set", "", "int", "1"}, 2, "key must not be empty"},
      {{"set", "a\tb", "int", "1"}, 2, "control character"},
      {{"set", "coins", "int", ""}, 2, "not a whole number"},
      {{"set", "coins", "int", "abc"}, 2, "not a whole number"},
      {{"set", "coins", "int", "1.5"}, 2, "not a whole number"},
      {{"set", "coins", "int", "0x10"}, 2, "not a whole number"},
      {{"set", "coins", "int", " 5"}, 2, "not a whole number"},
      {{"set", "coins", "int", "5 "}, 2, "not a whole number"},
      {{"set", "coins", "int", "+"}, 2, "not a whole number"},
      {{"set", "coins", "int", "--5"}, 2, "not a whole number"},
      {{"set", "coins", "int", "1e3"}, 2, "not a whole number"},
      {{"set", "coins", "int", "2147483648"}, 2, "does not fit"},
      {{"set", "coins", "int", "-2147483649"}, 2, "does not fit"},
      {{"set", "coins", "int", "99999999999999999999999"}, 2, "does not fit"},
      {{"set", "speed", "float", ""}, 2, "not a number"},
      {{"set", "speed", "float", "fast"}, 2, "not a number"},
      {{"set", "speed", "float", "nan"}, 2, "not a number"},
      {{"set", "speed", "float", "inf"}, 2, "not a number"},
      {{"set", "speed", "float", "-infinity"}, 2, "not a number"},
      {{"set", "speed", "float", "0x1p3"}, 2, "not a number"},
      {{"set", "speed", "float", "1.5f"}, 2, "not a number"},
      {{"set", "speed", "float", "1,5"}, 2, "not a number"},
      {{"set", "speed", "float", " 1"}, 2, "not a number"},
      {{"set", "speed", "float", "1e"}, 2, "not a number"},
      {{"set", "speed", "float", "."}, 2, "not a number"},
      {{"set", "speed", "float", "1e39"}, 2, "too large"},
      {{"set", "speed", "float", "-1e39"}, 2, "too large"},
      {{"set", "speed", "float", "1e-50"}, 2, "too close to zero"},
  };
  Seed();
  const std::string before = Run({"list"}).out;
  // Pins the starting contents, so the comparisons below cannot pass with two empty listings.
  ASSERT_EQ(before, "coins\tint\t5\nspeed\tfloat\t1.5\n");
  for (const Case& c : cases) {
    std::string shown;
    // The brackets make empty words and stray spaces visible in a failure.
    for (const auto& a : c.args) shown += "[" + a + "]";
    SCOPED_TRACE(shown);
    const Result r = Run(c.args);
    EXPECT_EQ(r.code, c.code);
    EXPECT_THAT(r.err, HasSubstr(c.says));
    EXPECT_THAT(r.err, HasSubstr("usage: skipline store"));
    EXPECT_EQ(r.out, "");
    // Listed after every case, so a change is blamed on the command that made it.
    EXPECT_EQ(Run({"list"}).out, before);
  }
}

TEST_F(StoreCommandTest, SetCanChangeTheTypeAndSaysWhatWasThere) {
  Seed();
  const Result r = Run({"set", "coins", "float", "2.5"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "coins is now float 2.5 (was int 5)\n");
  EXPECT_EQ(Run({"set", "gems", "int", "4"}).out, "gems is now int 4 (new key)\n");
  // One line for coins: the float took the int's place and was not stored beside it.
  EXPECT_EQ(Run({"list"}).out, "coins\tfloat\t2.5\ngems\tint\t4\nspeed\tfloat\t1.5\n");
}

TEST_F(StoreCommandTest, ResetRemovesEverythingAndSaysWhat) {
  Seed();
  const Result r = Run({"reset"});
  EXPECT_EQ(r.code, 0);
  EXPECT_THAT(r.out, HasSubstr("removed 2 keys from " + file));
  EXPECT_THAT(r.out, HasSubstr("coins\tint\t5\n"));
  EXPECT_THAT(r.out, HasSubstr("speed\tfloat\t1.5\n"));
  EXPECT_EQ(Run({"list"}).out, "");
  // Looks through the game's own way in as well, so the emptiness is not just what the command
  // prints.
  EXPECT_TRUE(Game()->All().empty());
  EXPECT_THAT(Run({"reset"}).out, HasSubstr("already empty"));
}

TEST_F(StoreCommandTest, LookingAtAStoreThatDoesNotExistCreatesNothing) {
  const Result list = Run({"list"});
  EXPECT_EQ(list.code, 0);
  EXPECT_EQ(list.out, "");
  EXPECT_THAT(list.err, HasSubstr("nothing saved yet"));
  EXPECT_EQ(Run({"get", "coins"}).code, 1);
  EXPECT_EQ(Run({"reset"}).code, 0);
  // Must come after the three commands that only look and before the set below, which does create
  // the folder.
  EXPECT_FALSE(fs::exists(dataDir)) << "a mistyped --data-dir must not leave a folder behind";
  EXPECT_EQ(Run({"set", "coins", "int", "1"}).code, 0);
  EXPECT_TRUE(fs::exists(file));
}

TEST_F(StoreCommandTest, AStoreThatCannotBeWrittenFailsTheCommand) {
  // The stream is a temporary, closed at the end of the statement, so the file is on disk before
  // the command runs.
  std::ofstream(tmp.path + "/blocker") << "a file";
  // A path below a regular file cannot be created by any user, whereas a folder without write
  // permission would not stop root.
  dataDir = tmp.path + "/blocker";
  const Result r = Run({"set", "coins", "int", "1"});
  EXPECT_EQ(r.code, 1);
  // Built from dataDir, as `file` still holds the path from before the change.
  EXPECT_THAT(r.err, HasSubstr("cannot open the progress store " + dataDir + "/settings.db"));
  EXPECT_THAT(r.err, HasSubstr("coins was not saved"));
  EXPECT_EQ(r.out, "");
}

TEST_F(StoreCommandTest, ADamagedStoreIsReportedAndSetAside) {
  // An ofstream does not create missing folders.
  fs::create_directories(dataDir);
  std::ofstream(file) << "scribbles";
  const Result r = Run({"list"});
  // The listing still succeeds, with nothing in it: the damage is told on err alone.
  EXPECT_EQ(r.code, 0);
  EXPECT_THAT(r.err, HasSubstr("was damaged"));
  // Checks the start of the new name; what follows the dash is left open.
  EXPECT_THAT(r.err, HasSubstr(file + ".damaged-"));
  EXPECT_EQ(r.out, "");
}

TEST(FloatText, IsShortAndReadsBackExactly) {
  EXPECT_EQ(skipline::FloatText(12.3f), "12.3");
  EXPECT_EQ(skipline::FloatText(0.1f), "0.1");
  EXPECT_EQ(skipline::FloatText(100.0f), "100");
  EXPECT_EQ(skipline::FloatText(16777216.0f), "16777216");
  EXPECT_EQ(skipline::FloatText(-0.0f), "-0");
  // The value is nearer 1.4e-45, but one digit is enough to read the same float back.
  EXPECT_EQ(skipline::FloatText(std::numeric_limits<float>::denorm_min()), "1e-45");
  EXPECT_EQ(skipline::FloatText(std::numeric_limits<float>::infinity()), "inf");
  // Any finite float, drawn by its bits, survives the trip through text.
  std::mt19937 rng(12345);
  for (int i = 0; i < 20000; ++i) {
    // All 32 bits are drawn, so negative and very small values come up too; the seed is fixed, so
    // a failure repeats.
    const uint32_t bits = rng();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    // Infinities and NaNs are passed over, as the parser refuses their text. They are the patterns
    // with all eight exponent bits set, about one draw in 256.
    if (!std::isfinite(f)) continue;
    const std::string text = skipline::FloatText(f);
    float back = 0.0f;
    std::string error;
    ASSERT_TRUE(skipline::ParseStoreFloat(text, back, error)) << text << ": " << error;
    ASSERT_EQ(Bits(back), Bits(f)) << text;
  }
}

}  // namespace
