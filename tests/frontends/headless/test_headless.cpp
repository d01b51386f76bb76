// The real program, run headless as a player's machine or a balance study
// would: fresh and primed data folders, scripts, dumps, kills, damage.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "tests/program.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using Result = skipline::testing::ProgramResult;

// `env`: assignments before the program ("NAME=value ").
Result RunGame(const std::string& args, const std::string& env = "") {
  return skipline::testing::RunProgram(args, env);
}

// Throws on a missing, empty or malformed file, so a bad dump ends the test with an exception
// rather than a failed expectation. RunAndDump therefore checks that the dump exists before it
// calls this.
json ReadJson(const fs::path& p) {
  std::ifstream f(p);
  return json::parse(f);
}

class Headless : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the unique name over the six X's, so the template must be a writable array
    // and not a string literal. Each test gets its own folder, which TearDown removes with
    // everything in it.
    char tmpl[] = "/tmp/skipline-headless-XXXXXX";
    dir = mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Data() const { return "--data-dir " + dir.string(); }
  // Plays one headless run on the test's data folder and returns its dump, or a null json when the
  // run wrote none. The store stays in the folder between calls, so a second call in the same test
  // carries on from the first one's progress.
  json RunAndDump(const std::string& extra, double seconds = 1.0) {
    fs::path dump = dir / "dump.json";
    // Without this, a run that failed to write its dump would hand back the dump of the run before
    // it.
    fs::remove(dump);
    Result r = RunGame("--headless " + Data() + " --seconds " + std::to_string(seconds) + " --dump " + dump.string() +
                       " " + extra);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return fs::exists(dump) ? ReadJson(dump) : json();
  }
  fs::path Write(const std::string& name, const std::string& text) {
    fs::path p = dir / name;
    std::ofstream(p) << text;
    return p;
  }
  fs::path dir;
};

TEST_F(Headless, AFreshDataFolderPlaysItsFirstSecond) {
  json d = RunAndDump("--seed 3");
  ASSERT_TRUE(d.is_object());
  // One second at the default rate: 1.0 s x 60 frames a second.
  EXPECT_EQ(d["frame"], 60);
  EXPECT_EQ(d["gamestate"], "Normal");
  EXPECT_EQ(d["store"]["level"]["value"], 1);
  EXPECT_EQ(d["store"]["jumperlistCount"]["value"], 1);
  EXPECT_EQ(d["store"]["slot_7_level"]["type"], "int");
  // A key that nothing has written yet is absent from the dump, not present with a zero.
  // ASecondRunKeepsEveryValue relies on the same thing when it adds totalCoin to the expected
  // store.
  EXPECT_FALSE(d["store"].contains("totalCoin"));
  ASSERT_EQ(d["roster"].size(), 1u);
  EXPECT_EQ(d["roster"][0]["type"], "TypeA");
  EXPECT_EQ(d["roster"][0]["level"], 1);
  // The scene's depths are checked relative to this z, not as absolute numbers. With one jumper
  // there is no further shift; the roster of eight below moves both the front jumper and the
  // holder by 7 * offSet more.
  float Tz = d["constantTutucuPos"][2];
  EXPECT_FLOAT_EQ(float(d["roster"][0]["position"][2]), Tz - 15.0f);
  EXPECT_FLOAT_EQ(float(d["holder0"][2]), Tz - 30.52f);
  EXPECT_FLOAT_EQ(float(d["ropeScaleZ"]), 1.2f);
  EXPECT_FLOAT_EQ(float(d["camera"]["fov"]), 51.0f);
  EXPECT_EQ(d["topBar"], "Lv. 1");
  ASSERT_EQ(d["analytics"].size(), 2u);
  EXPECT_EQ(d["analytics"][0]["event"], "game_started");
  EXPECT_EQ(d["analytics"][1]["event"], "game_finished");
  EXPECT_EQ(d["analytics"][1]["score"], 0.0);
  EXPECT_EQ(d["analyticsEvents"], 2);
  // The analytics file beside the store has the same two events.
  std::ifstream events(dir / "analytics.jsonl");
  std::string line;
  // The dump's list and the file on disk are separate outputs, so the lines are counted as well:
  // one per event.
  int lines = 0;
  while (std::getline(events, line)) ++lines;
  EXPECT_EQ(lines, 2);
}

TEST_F(Headless, TheStoreCommandPrimesARosterOfEight) {
  for (int i = 0; i < 8; ++i) {
    // The remainder keeps the stored types within 0 to 6, so slot_7 repeats type 0. Each store
    // command is a run of the program of its own, and the first one also creates the store.
    ASSERT_EQ(RunGame("store set slot_" + std::to_string(i) + " int " + std::to_string(i % 7) + " " + Data()).exitCode,
              0);
  }
  // The slots alone do not make a roster: a fresh store already has slot_7_level while only one
  // jumper stands in the scene. This count decides how many are read.
  ASSERT_EQ(RunGame("store set jumperlistCount int 8 " + Data()).exitCode, 0);
  json d = RunAndDump("");
  ASSERT_EQ(d["roster"].size(), 8u);
  EXPECT_FLOAT_EQ(float(d["ropeScaleZ"]), 4.0f);
  EXPECT_FLOAT_EQ(float(d["camera"]["fov"]), 84.0f);
  float Tz = d["constantTutucuPos"][2], off = d["offSet"];
  // The front jumper stands one offSet further back for each jumper after the first: 8 - 1 = 7
  // steps.
  EXPECT_FLOAT_EQ(float(d["roster"][0]["position"][2]), Tz - 15.0f - 7 * off);
  EXPECT_FLOAT_EQ(float(d["holder0"][2]), Tz - 30.52f - 7 * off);
}

TEST_F(Headless, APrimedMixedRosterGivesThePerTypeMaps) {
  // Each entry is the key, type and value of one store command. The roster has two jumpers of type
  // 0 at level 1 and one of type 1 at level 2, picked so that the maps below cannot be mistaken
  // for each other.
  const char* sets[] = {"slot_0 int 0", "slot_0_level int 1", "slot_1 int 0",         "slot_1_level int 1",
                        "slot_2 int 1", "slot_2_level int 2", "jumperlistCount int 3"};
  for (const char* s : sets) ASSERT_EQ(RunGame(std::string("store set ") + s + " " + Data()).exitCode, 0);
  json d = RunAndDump("");
  // The levels add up to 1 + 1 = 2 for TypeA and 2 for TypeB, though the head counts are 2 and 1.
  EXPECT_EQ(d["jumperValueDict"], json({{"TypeA", 2}, {"TypeB", 2}}));
  // TypeA is true with two jumpers, TypeB false with one.
  EXPECT_EQ(d["jumperBoolDict"], json({{"TypeA", true}, {"TypeB", false}}));
  // The first slot that holds each type: TypeA starts at slot 0, TypeB at slot 2.
  EXPECT_EQ(d["jumperObjDict"], json({{"TypeA", 0}, {"TypeB", 2}}));
  EXPECT_EQ(d["possibleJumpers"], 3);
}

TEST_F(Headless, ASecondRunKeepsEveryValue) {
  json first = RunAndDump("");
  ASSERT_EQ(RunGame("store set totalCoin float 12.3 " + Data()).exitCode, 0);
  json second = RunAndDump("");
  // Starting from the whole first store and adding a single key makes the comparison cover
  // everything: a key that was lost, added or changed by the second run fails it.
  json expected = first["store"];
  // The comparison is exact, so the dump has to write the float in its short form. 12.3f widened
  // to a double would be 12.300000190734863 and would not equal this 12.3.
  expected["totalCoin"] = {{"type", "float"}, {"value", 12.3}};
  EXPECT_EQ(second["store"], expected);
  Result get = RunGame("store get totalCoin " + Data());
  EXPECT_EQ(get.exitCode, 0);
  EXPECT_NE(get.output.find("12.3"), std::string::npos);
}

TEST_F(Headless, ScriptedKeysAndPressesReachTheGame) {
  // The count starts at 1 and each of the two key lines raises it by one, which gives the 3 below;
  // capital and small letter count as the same key.
  fs::path script = Write("s.txt",
                          "# start early, then raise the stored roster twice\n"
                          "0.25 press start\n"
                          "0.3 key Y\n"
                          "0.4 key y\n"
                          "0.5 dump " +
                              (dir / "mid.json").string() + "\n");
  json d = RunAndDump("--script " + script.string());
  EXPECT_EQ(d["store"]["jumperlistCount"]["value"], 3);
  json mid = ReadJson(dir / "mid.json");
  // 0.5 s x 60 frames a second.
  EXPECT_EQ(mid["frame"], 30);
  EXPECT_EQ(mid["gamestate"], "Normal") << "the press started play before the timed start";
}

TEST_F(Headless, TheSameSeedPlaysTheSameGame) {
  json a = RunAndDump("--seed 42 --autoplay", 240.0);
  // The second run must start from a fresh store, or it would go on from the first one's
  // purchases. The log and index files go too, since they belong to the deleted database. The
  // first dump is already parsed, so losing its file does no harm.
  fs::remove_all(dir / "settings.db");
  fs::remove(dir / "settings.db-wal");
  fs::remove(dir / "settings.db-shm");
  json b = RunAndDump("--seed 42 --autoplay", 240.0);
  EXPECT_EQ(a["store"], b["store"]);
  EXPECT_EQ(a["roster"], b["roster"]);
  // The level starts at 1, so more than 2 means at least two purchases. Without this and the next
  // check, two games in which nothing happened would pass as equal.
  EXPECT_GT(int(a["store"]["upg1Level"]["value"]), 2) << "autoplay bought jumpers";
  EXPECT_GT(int(a["roster"][0]["level"]), 1) << "and merged them";
}

TEST_F(Headless, AJumperBoughtRightBeforeQuittingJoinsInTheNextRun) {
  // The quit comes 0.1 s after the purchase and ends the run long before its 10 seconds. The
  // purchase is then paid for and stored as a waiting jumper, while the roster still has one.
  fs::path buy = Write("buy.txt", "0.3 key X\n1.5 press upgrade.jumper\n1.6 quit\n");
  json first = RunAndDump("--script " + buy.string(), 10.0);
  ASSERT_EQ(first["roster"].size(), 1u) << "quit before the rope came round";
  EXPECT_EQ(first["store"]["upg1Level"]["value"], 2);
  EXPECT_EQ(first["store"]["waitingJumpers"]["value"], 1);
  // Six seconds give the rope time to come round. The waiting jumper then moves into the roster,
  // so the list count goes from 1 to 2 and the waiting count from 1 to 0.
  json second = RunAndDump("", 6.0);
  EXPECT_EQ(second["roster"].size(), 2u);
  EXPECT_EQ(second["store"]["jumperlistCount"]["value"], 2);
  EXPECT_EQ(second["store"]["waitingJumpers"]["value"], 0);
}

TEST_F(Headless, ScriptedPurchasesWalkThePriceTable) {
  // Maps a level to the prices shown at it, in the order of the dump's "upgrades" list. Levels
  // without a row, such as 17 to 19, are passed over when the dumps are read.
  const std::map<int, std::array<int, 3>> table = {
      {1, {1, 1, 1}},       {2, {3, 2, 4}},       {3, {5, 3, 8}},        {4, {8, 4, 12}},       {5, {11, 5, 17}},
      {6, {15, 6, 23}},     {7, {20, 8, 29}},     {8, {26, 10, 36}},     {9, {33, 12, 44}},     {10, {41, 15, 53}},
      {11, {51, 18, 62}},   {12, {62, 22, 72}},   {13, {75, 26, 83}},    {14, {90, 31, 95}},    {15, {106, 36, 108}},
      {16, {124, 42, 122}}, {20, {216, 71, 188}}, {30, {619, 206, 429}}, {40, {1323, 450, 791}}};
  // Speed first (the rope then passes every 2/3 s), then income, then new
  // jumpers with a merge press between purchases; a dump after each press.
  // At a high level the goal lies beyond the run: no victory screen covers the shop.
  ASSERT_EQ(RunGame("store set level int 1000 " + Data()).exitCode, 0);
  std::ostringstream script;
  double t = 0.3;
  script << t << " key X\n";
  int dumps = 1;
  // Written after the 0.3 s line but due before it: the times decide when a line runs, not their
  // order in the file. This dump shows the labels before any purchase.
  script << "0.25 dump " << (dir / "p0.json").string() << "\n";
  // Moves the shared clock on by `gap`, presses, and dumps 0.05 s (three frames) later so that the
  // labels have changed by then. As t and dumps are captured by reference, the calls must be made
  // in the order the game should see them.
  auto press = [&](const char* target, double gap) {
    t += gap;
    script << t << " press " << target << "\n";
    script << t + 0.05 << " dump " << (dir / ("p" + std::to_string(dumps++) + ".json")).string() << "\n";
  };
  // 39 purchases take an upgrade from level 1 to level 40, the table's last row.
  for (int i = 0; i < 39; ++i) press("upgrade.speed", 0.9);
  for (int i = 0; i < 39; ++i) press("upgrade.income", 0.9);
  for (int i = 0; i < 39; ++i) {
    // Each round takes 2 s, one for the purchase and one for the merge. Merging turns jumpers into
    // fewer ones, which keeps a slot open for the next purchase.
    press("upgrade.jumper", 1.0);
    t += 1.0;
    script << t << " press merge\n";
  }
  fs::path sp = Write("buy.txt", script.str());
  // The clock ends at 0.3 + 78 x 0.9 + 39 x 2.0 = 148.5 s; the extra second lets the last dump and
  // merge happen before the run ends.
  json last = RunAndDump("--seed 5 --script " + sp.string(), t + 1.0);
  // The levels at which a price was really compared, per upgrade. Dumps can be skipped below, so
  // this is what shows that no row of the table went unchecked.
  std::set<int> seen[3];
  for (int i = 0; i < dumps; ++i) {
    json d = ReadJson(dir / ("p" + std::to_string(i) + ".json"));
    for (int u = 0; u < 3; ++u) {
      const std::string level = d["upgrades"][u]["levelLabel"], price = d["upgrades"][u]["priceLabel"];
      // rfind with position 0 is a test for the prefix. The number after the five letters is then
      // read by stoi, which passes over a space before it.
      ASSERT_EQ(level.rfind("LEVEL", 0), 0u) << level;
      const int l = std::stoi(level.substr(5));
      auto row = table.find(l);
      // With a full roster the label reads "NO SLOT" in place of a price. Such a dump does not
      // count as seen, so the level has to turn up in another dump.
      if (row == table.end() || price == "NO SLOT") continue;
      EXPECT_EQ(price, "$" + std::to_string(row->second[size_t(u)])) << "upgrade " << u << " at level " << l;
      seen[u].insert(l);
    }
  }
  for (int u = 0; u < 3; ++u)
    for (const auto& [level, prices] : table)
      EXPECT_TRUE(seen[u].count(level)) << "upgrade " << u << " never at " << level;
  // 1 + 39 each: no press was lost or refused.
  EXPECT_EQ(last["store"]["upg2Level"]["value"], 40);
  EXPECT_EQ(last["store"]["upg3Level"]["value"], 40);
  EXPECT_EQ(last["store"]["upg1Level"]["value"], 40);
}

TEST_F(Headless, ABadScriptLineStopsTheRunBeforeItsFirstFrame) {
  // The second string is a part of the expected message. The texts are std::string because one of
  // them contains a zero byte; its explicit length of 6 keeps the bytes after the zero, which a
  // plain literal would drop.
  const std::pair<std::string, std::string> cases[] = {
      {"0.5 jump\n", "unknown verb"},
      {"abc key Y\n", "time"},
      {"1 key\n", "key"},
      {"1 key Ctrl\n", "unknown key"},
      {"1 tap 10\n", "two numbers"},
      {"1 press nowhere\n", "unknown target"},
      {"-1 quit\n", "time"},
      {"1 quit now\n", "no arguments"},
      // Bytes a terminal would act on come back escaped.
      {"1 \033]0;owned\007\n", "unknown verb \"\\x1b]0;owned\\x07\""},
      {std::string("1 a\0\xff\n", 6), "unknown verb \"a\\x00\\xff\""},
      {"1 shot\n", "one file name"},
      // A picture needs a --screenshot run, which sets its size.
      {"1 shot f.png\n", "--screenshot"},
  };
  for (auto [text, why] : cases) {
    fs::path script = Write("bad.txt", std::string("0.1 key Y\n") + text);
    fs::path dump = dir / "never.json";
    Result r =
        RunGame("--headless " + Data() + " --seconds 1 --dump " + dump.string() + " --script " + script.string());
    EXPECT_EQ(r.exitCode, 2) << text;
    EXPECT_NE(r.output.find("line 2"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(why), std::string::npos) << r.output;
    // Where char is signed, bytes from 0x80 up are negative and fail the first comparison, so a
    // raw 0xff is caught as well as control characters.
    for (const char ch : r.output) EXPECT_TRUE(ch == '\n' || (ch >= 0x20 && ch != 0x7f)) << int(ch);
    EXPECT_FALSE(fs::exists(dump)) << text;
    // The script is read before the store is opened. This holds only while no case in this test
    // makes a successful run, since all of them share one folder.
    EXPECT_FALSE(fs::exists(dir / "settings.db")) << "nothing ran: " << text;
  }
}

// A --screenshot run draws each "shot" line's frame at the run's size, and
// its last frame as ever: a run gives a sequence of pictures.
TEST_F(Headless, ShotLinesDrawTheirFramesAtTheRunsSize) {
  // b.png and b.json are due at the same time, so the dump describes the moment of the second
  // picture.
  const fs::path script =
      Write("shots.txt", "0.5 shot " + (dir / "a.png").string() + "\n1.0 shot " + (dir / "b.png").string() +
                             "\n1.0 dump " + (dir / "b.json").string() + "\n");
  Result r = RunGame("--screenshot " + (dir / "last.png").string() + " --seconds 1.2 --size 360x740 " + Data() +
                     " --script " + script.string());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  for (const char* name : {"a.png", "b.png", "last.png"}) {
    std::ifstream png(dir / name, std::ios::binary);
    // A PNG begins with an 8-byte signature, then the IHDR chunk's length and type (4 bytes each),
    // then width at offset 16 and height at offset 20. 24 bytes are just enough for both.
    std::vector<unsigned char> head(24);
    ASSERT_TRUE(png.read(reinterpret_cast<char*>(head.data()), 24)) << name;
    // PNG numbers are big-endian: 360 is stored as 00 00 01 68, and 1 << 8 | 0x68 = 256 + 104. The
    // bytes must be unsigned, or the 0xe4 in 740 (00 00 02 e4) would spread its sign over the
    // result.
    auto be32 = [&head](int at) { return head[at] << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3]; };
    EXPECT_EQ(be32(16), 360) << name;
    EXPECT_EQ(be32(20), 740) << name;
  }
  EXPECT_EQ(ReadJson(dir / "b.json")["scene"]["name"], "Game");
  std::ifstream a(dir / "a.png", std::ios::binary), b(dir / "b.png", std::ios::binary);
  const std::string pa((std::istreambuf_iterator<char>(a)), {}), pb((std::istreambuf_iterator<char>(b)), {});
  EXPECT_NE(pa, pb) << "two frames, two pictures";
}

TEST_F(Headless, BadFlagsGetAClearMessage) {
  // The single quotes are for the shell: they let an empty value or one with a leading space reach
  // the program as one argument. Common number parsers accept leading spaces and 0x forms, so
  // those are tried on each numeric flag. 18446744073709551616 is 2^64, one more than a seed can
  // hold.
  const std::pair<std::string, std::string> cases[] = {
      {"--size 10by20", "--size must look like 1080x1920"},
      {"--fps 0", "--fps must be a whole number from 1 to 1000, not \"0\""},
      {"--fps 0x10", "not \"0x10\""},
      {"--fps ' 30'", "not \" 30\""},
      {"--seconds -3", "--seconds must be a number of game seconds from 0 to 1000000, not \"-3\""},
      {"--seconds ''", "not \"\""},
      {"--seconds 0x1", "not \"0x1\""},
      {"--seconds ' 1'", "not \" 1\""},
      {"--seconds 1e7", "not \"1e7\""},
      {"--seed -1", "--seed must be a whole number from 0 to 18446744073709551615, not \"-1\""},
      {"--seed 18446744073709551616", "not \"18446744073709551616\""},
      {"--seed 0x10", "not \"0x10\""},
      {"--seed ' 5'", "not \" 5\""},
      {"--shot-camera 0x1 0 0 0 0 0", "--shot-camera takes six numbers"},
      {"--data-dir ''", "--data-dir needs a name"},
      {"--dump ''", "--dump needs a name"},
      {"--record ''", "--record needs a name"},
      {"--screenshot ''", "--screenshot needs a name"},
      {"--no-such-flag", "--no-such-flag"},
  };
  // A flag taken by mistake must not reach the player's own folder.
  const std::string home = "XDG_DATA_HOME=" + (dir / "home").string() + " ";
  for (const auto& [args, says] : cases) {
    const bool ownFolder = args.find("--data-dir") != std::string::npos;
    // Should a bad flag be accepted after all, the run still ends after 0.1 s. Cases about
    // --seconds bring their own value, and those about --data-dir their own folder, so neither
    // flag is given twice.
    const std::string seconds = args.find("--seconds") != std::string::npos ? "" : " --seconds 0.1";
    Result r = RunGame("--headless " + args + seconds + (ownFolder ? "" : " " + Data()), home);
    // Any failure counts here, not just 2: the command-line library has exit codes of its own.
    EXPECT_NE(r.exitCode, 0) << args << "\n" << r.output;
    EXPECT_NE(r.output.find(says), std::string::npos) << args << "\n" << r.output;
    // The C++ runtime prints this word when an exception is never caught.
    EXPECT_EQ(r.output.find("terminate"), std::string::npos) << args;
  }
  EXPECT_FALSE(fs::exists(dir / "home")) << "a run with no folder named used the player's";
  EXPECT_EQ(RunGame("store list --data-dir ''", home).exitCode, 2);
  // The top of both ranges is still accepted: the largest 64-bit seed and 1000 frames a second.
  EXPECT_EQ(RunGame("--headless --seconds 0.1 --seed 18446744073709551615 --fps 1000 " + Data()).exitCode, 0);
}

TEST_F(Headless, AKillDuringWritesLeavesAStoreThatOpens) {
  // Key Y every frame: a write and a commit per frame for ten minutes of game
  // time, a few seconds of a headless run.
  std::ostringstream script;
  // 36000 presses / 60 a second = 600 s, the length given to the run below.
  for (int i = 1; i <= 36000; ++i) script << (i / 60.0) << " key Y\n";
  fs::path s = Write("writes.txt", script.str());
  std::mt19937 rng(std::random_device{}());
  // The rounds share one store, so the count carries on from what the killed run before it left.
  for (int round = 0; round < 3; ++round) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child starts the program directly, not through RunProgram, so that pid is the game
    // itself and the kill hits it.
    if (pid == 0) {
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      std::string data = dir.string(), scriptPath = s.string();
      execl(SKIPLINE_BINARY, SKIPLINE_BINARY, "--headless", "--data-dir", data.c_str(), "--seconds", "600", "--script",
            scriptPath.c_str(), static_cast<char*>(nullptr));
      // Reached only when execl fails. _exit skips the exit handlers and buffered output that the
      // child copied from the test program.
      _exit(127);
    }
    // Wait for the run's first commits (a slow build needs a while to start),
    // then kill it at a random moment while it writes every frame.
    int seen = 0;
    // Up to 500 tries with 20 ms between them, so at least 10 s before giving up. Zero stands for
    // "nothing read yet": atoi also gives 0 for text that is no number.
    for (int tries = 0; tries < 500 && seen == 0; ++tries) {
      Result peek = RunGame("store get jumperlistCount " + Data());
      if (peek.exitCode == 0) seen = std::atoi(peek.output.c_str());
      if (seen == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (seen == 0) {
      // FAIL returns from the test at once, so the child has to be stopped and reaped first;
      // otherwise it would go on writing to a folder that TearDown is removing.
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      FAIL() << "the run never committed";
    }
    // Between 20 and 319 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(20 + rng() % 300));
    kill(pid, SIGKILL);
    int status = 0;
    // Waits until the process is really gone, so that the store is next opened with no writer
    // left.
    waitpid(pid, &status, 0);
    Result get = RunGame("store get jumperlistCount " + Data());
    EXPECT_EQ(get.exitCode, 0) << get.output;
    // Not an equality: the run goes on committing between the peek and the kill, so the count may
    // have grown since.
    EXPECT_GE(std::atoi(get.output.c_str()), seen) << "no committed frame is lost: " << get.output;
    EXPECT_EQ(get.output.find("damaged"), std::string::npos) << get.output;
  }
  // And the game still starts on it; a count past 8 is clamped for the scene.
  int count = std::atoi(RunGame("store get jumperlistCount " + Data()).output.c_str());
  json d = RunAndDump("");
  EXPECT_EQ(d["roster"].size(), size_t(std::clamp(count, 1, 8)));
}

TEST_F(Headless, ADamagedStoreIsKeptAsideAndTheGameStarts) {
  // Makes a real store first, so that the run after the damage has something to find and set
  // aside.
  RunAndDump("");
  {
    // The inner block closes the file, and so flushes it, before the program opens it. 4096 bytes
    // of one value have no database header.
    std::ofstream f(dir / "settings.db", std::ios::trunc | std::ios::binary);
    f << std::string(4096, '\x5a');
  }
  fs::path dump = dir / "after.json";
  // Not RunAndDump, because the program's messages are needed too.
  Result r = RunGame("--headless " + Data() + " --seconds 1 --dump " + dump.string());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("settings.db"), std::string::npos) << r.output;
  // One damaged store kept, its log and index (if any) beside it under its name.
  std::vector<std::string> kept, sides;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.find("damaged") == std::string::npos) continue;
    const bool side = name.ends_with("-wal") || name.ends_with("-shm");
    (side ? sides : kept).push_back(name);
  }
  ASSERT_EQ(kept.size(), 1u) << r.output;
  // The log and index must begin with the kept store's full name, since SQLite finds them by
  // adding -wal and -shm to it.
  for (const std::string& side : sides) EXPECT_EQ(side.substr(0, kept[0].size()), kept[0]) << side;
  json d = ReadJson(dump);
  EXPECT_EQ(d["gamestate"], "Normal");
  // One jumper: the game went on from a fresh store.
  EXPECT_EQ(d["roster"].size(), 1u);
}

}  // namespace
