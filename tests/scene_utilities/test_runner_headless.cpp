// The runner scene and the characters' looks through the real program:
// headless runs with scripts (drags, held keys) and dumps.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "scenes/runner_track.h"
#include "tests/program.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using Result = skipline::testing::ProgramResult;

Result Skipline(const std::string& args) { return skipline::testing::RunProgram(args); }

// Each test gets a new folder that serves both as the program's data folder and as the place for
// scripts and dumps, so no stored coins, levels or looks pass from one test to another.
class RunnerRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name into this buffer, so it has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/skipline-runner-XXXXXX";
    dir = mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Data() const { return "--data-dir " + dir.string(); }
  // Runs a script (dump lines name files in the folder) and reads the dumps back by name.
  std::map<std::string, json> Script(const std::string& args, const std::string& script, double seconds) {
    fs::path s = dir / "script.txt";
    std::string text;
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
      // Only dump lines are rewritten: "4.0 dump before.json" gets the folder put in front of its
      // file name. The 6 is the length of " dump " with both spaces. All other lines pass through
      // unchanged.
      auto at = line.find(" dump ");
      if (at != std::string::npos) line = line.substr(0, at) + " dump " + (dir / line.substr(at + 6)).string();
      text += line + "\n";
    }
    // The stream is a temporary and closes at the end of this statement, so the script is complete
    // on disk before the program starts.
    std::ofstream(s) << text;
    Result r = Skipline("--headless " + Data() + " --seed 9 --seconds " + std::to_string(seconds) + " --script " +
                        s.string() + " " + args);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::map<std::string, json> dumps;
    // Collects every json file in the folder, keyed by name without the extension. The folder
    // isn't emptied in between, so a second script in the same test would also bring back the
    // first one's dumps.
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.path().extension() == ".json")
        dumps[entry.path().stem().string()] = json::parse(std::ifstream(entry.path()));
    return dumps;
  }
  fs::path dir;
};

float Z(const json& v) { return v[2].get<float>(); }

// Running straight, the runner meets the middle lane's coin at z 42 (about
// 4.6 s in) and passes the side lanes' coins at z 18 and 30.
TEST_F(RunnerRun, ACoinTheRunnerTouchesIsPickedUpPaidStoredAndHeard) {
  auto d = Script("--scene runner", "4.0 dump before.json\n5.0 dump after.json\n", 5.1);
  // Stops here if a dump is missing, because asking the map for an unknown name would quietly add
  // an empty entry.
  ASSERT_EQ(d.size(), 2u);
  const json& before = d["before"];
  EXPECT_EQ(before["runner"]["coins"], json({{"left", 7}, {"picked", 0}, {"paid", 0}})) << "passing by pays nothing";
  EXPECT_FALSE(before["store"].contains("totalCoin"));
  EXPECT_FALSE(before["soundsPlayedByClip"].contains("Pop"));

  const json& after = d["after"];
  const float value = skipline::runner_track::kCoinValue;
  EXPECT_EQ(after["runner"]["coins"], json({{"left", 6}, {"picked", 1}, {"paid", value}}));
  EXPECT_EQ(after["store"]["totalCoin"], json({{"type", "float"}, {"value", value}}));
  EXPECT_EQ(after["soundsPlayedByClip"]["Pop"], 1);
  EXPECT_EQ(after["coinText"], "5") << "the counter has counted up to it";
  // The payment is in the player's store on disk.
  const Result stored = Skipline("store get totalCoin " + Data());
  // This second run of the program can only know the value from the data folder, which proves that
  // the payment was written out and not just held in memory.
  EXPECT_EQ(stored.exitCode, 0);
  EXPECT_NE(stored.output.find("5"), std::string::npos) << stored.output;
}

TEST_F(RunnerRun, WithoutInputTheRunnerRunsStraightOverTheLineWithTheCameraBehind) {
  std::string script = "0.4 dump before.json\n3.0 dump a.json\n3.01 dump b.json\n";
  // Every frame from just before the line until the victory screen is well open.
  char line[64];
  // The frames run from 10.25 s to about 11.67 s, and the run ends after that at 11.7 s. Nine
  // decimals keep each time from being rounded into a neighbouring frame. These 86 dumps and the
  // three above make 89.
  for (int f = 615; f <= 700; ++f) {
    std::snprintf(line, sizeof line, "%.9f dump f%d.json\n", f / 60.0, f);
    script += line;
  }
  auto d = Script("--scene runner", script, 11.7);
  ASSERT_EQ(d.size(), 89u);
  EXPECT_EQ(d["before"]["scene"]["name"], "Runner");
  EXPECT_EQ(d["before"]["gamestate"], "BeforeStart");
  EXPECT_EQ(d["before"]["runner"]["position"], json({0, 0, 0})) << "nothing moves before play";
  // Both stay at -1 until the thing is first seen; the tests for a negative value in the loop keep
  // the earliest frame and ignore the later ones.
  int touched = -1, opened = -1;
  for (int f = 615; f <= 700; ++f) {
    const json& dump = d["f" + std::to_string(f)];
    EXPECT_EQ(dump["runner"]["position"][0], 0);
    EXPECT_EQ(dump["runner"]["euler"], json({0, 0, 0}));
    if (touched < 0 && dump["runner"]["finished"] == true) touched = f;
    if (opened < 0 && dump["victory"]["shown"] == true) opened = f;
  }
  // Strictly greater, so that the frame before the touch was also watched. A run already finished
  // in the first dump would give a false starting point for the delay.
  ASSERT_GT(touched, 615) << "the runner reaches the line";
  EXPECT_NEAR(Z(d["f" + std::to_string(touched)]["runner"]["position"]), 100.0f, 1.0f);
  // At 60 frames a second, 0.9 s is exactly 54 frames.
  EXPECT_EQ(opened - touched, 54) << "the victory screen opens 0.9 s after the touch";
  EXPECT_EQ(d["f700"]["gamestate"], "Normal") << "a victory does not change the state";
  // 10 units a second: 1/60 s apart the runner is 1/6 further.
  EXPECT_NEAR(Z(d["b"]["runner"]["position"]) - Z(d["a"]["runner"]["position"]), 10.0f / 60.0f, 1e-3f);
  // The camera closes an eighth of what is left in each frame, towards the runner plus its offset.
  const float desired = Z(d["b"]["runner"]["position"]) - 13.0f;
  // Both gaps are measured to the goal of the later frame, since that is where the camera was
  // heading when it moved. The gap before the step comes from the earlier dump's camera, and a
  // single step must leave seven eighths of it.
  const float before = desired - Z(d["a"]["camera"]["position"]);
  const float after = desired - Z(d["b"]["camera"]["position"]);
  EXPECT_NEAR(after, before * 7.0f / 8.0f, 1e-3f);
  EXPECT_FLOAT_EQ(d["a"]["camera"]["position"][1].get<float>(), 9.0f);
}

TEST_F(RunnerRun, TheVictoryPaysAdvancesTheLevelAndRunsAgain) {
  // The first dump comes shortly after the press, when the payment is stored but the old scene is
  // still there; the second comes two seconds later, after the reload.
  auto d = Script("--scene runner", "12.0 press collect\n12.1 dump paying.json\n14.1 dump again.json\n", 14.2);
  ASSERT_EQ(d.size(), 2u);
  // Level 1 pays 60, on top of the coins picked up on the way.
  EXPECT_EQ(d["paying"]["store"]["totalCoin"]["value"], 60 + d["paying"]["runner"]["coins"]["paid"].get<int>());
  EXPECT_EQ(d["paying"]["store"]["level"]["value"], 2);
  const json& again = d["again"];
  EXPECT_EQ(again["scene"]["name"], "Runner");
  // The scene's name is the same before and after, so the load count is what tells a new run from
  // the old one.
  EXPECT_EQ(again["scene"]["loads"], d["paying"]["scene"]["loads"].get<int>() + 1) << "the runner loaded again";
  EXPECT_EQ(again["topBar"], "Lv. 2");
  // The dump falls early in the new run, before play starts, so the runner still stands at the
  // origin.
  EXPECT_EQ(again["runner"]["position"], json({0, 0, 0}));
  EXPECT_FALSE(again["runner"]["finished"]);
  EXPECT_FALSE(again["victory"]["shown"]);
}

TEST_F(RunnerRun, ADragSteersRightButNeverPastTheEdgeAndTheHeadingStaysWithinThirty) {
  std::string script = "1.0 drag 200 900 1000 900 0.6\n";  // a long slow drag to the right
  // Dumps at 1.1 to 1.6 s cover the slow drag while it lasts.
  for (int k = 0; k < 6; ++k) script += std::to_string(1.1 + 0.1 * k) + " dump slow" + std::to_string(k) + ".json\n";
  // Three quick drags in a row, the last of them within a single frame, push far harder than the
  // edge and the turn limit allow.
  script += "2.0 drag 100 900 1080 900 0.05\n2.2 drag 100 900 1080 900 0.05\n2.4 drag 0 900 1080 900 0\n";
  for (int k = 0; k < 10; ++k) script += std::to_string(2.05 + 0.05 * k) + " dump fast" + std::to_string(k) + ".json\n";
  script += "3.0 drag 1000 900 0 900 0.3\n";
  for (int k = 0; k < 6; ++k) script += std::to_string(3.05 + 0.1 * k) + " dump back" + std::to_string(k) + ".json\n";
  auto d = Script("--scene runner", script, 3.7);
  // Six slow, ten fast and six returning dumps make 22.
  ASSERT_EQ(d.size(), 22u);
  float widest = 0, mostTurned = 0;
  for (const auto& [name, dump] : d) {
    const json& r = dump["runner"];
    widest = std::max(widest, std::fabs(r["localX"].get<float>()));
    mostTurned = std::max(mostTurned, std::fabs(r["euler"][1].get<float>()));
    // The marker has a wider limit than the runner, 9 against 7, and is checked in every dump.
    EXPECT_LE(std::fabs(r["marker"].get<float>()), 9.0f) << name;
  }
  EXPECT_GT(d["slow2"]["runner"]["localX"].get<float>(), 0.5f) << "a drag to the right moves it right";
  EXPECT_GT(d["slow2"]["runner"]["euler"][1].get<float>(), 1.0f) << "and turns it right";
  EXPECT_GT(d["slow2"]["runner"]["marker"].get<float>(), 0.5f) << "the marker slides with it";
  // Equality checks both sides at once: the runner got as far as the edge and did not pass it.
  EXPECT_FLOAT_EQ(widest, 7.0f) << "the fast drags push it to the edge, not past";
  EXPECT_LE(mostTurned, 30.0f);
  EXPECT_GT(mostTurned, 20.0f);
  // Compares the runner 0.25 s after the end of the drag to the left with the last dump of the
  // fast drags. The margin of one unit rules out a mere tremor at the edge.
  EXPECT_LT(d["back5"]["runner"]["localX"].get<float>(), d["fast9"]["runner"]["localX"].get<float>() - 1.0f)
      << "a drag to the left brings it back";
}

TEST_F(RunnerRun, TheRunnerEasesItsSteeringByFivePercentAFrame) {
  // Half the width in one frame: valX 0.5; the runner eases it in the next frame.
  auto d =
      Script("--scene runner --size 1080x1920", "1.0 drag 0 900 540 900 0\n1.0 dump a.json\n1.01 dump b.json\n", 1.1);
  ASSERT_EQ(d.size(), 2u);
  // The size is given on the command line, so the share is known: 540 of 1080 is 0.5. A drag of
  // zero seconds puts it all into one frame. In the next frame the pointer rests, so valX is eased
  // to 0.475 and horizontal falls to zero.
  EXPECT_FLOAT_EQ(d["a"]["runner"]["valX"].get<float>(), 0.5f);
  EXPECT_FLOAT_EQ(d["a"]["runner"]["horizontal"].get<float>(), 0.5f);
  EXPECT_FLOAT_EQ(d["b"]["runner"]["valX"].get<float>(), 0.475f);
  EXPECT_FLOAT_EQ(d["b"]["runner"]["horizontal"].get<float>(), 0.0f);
}

TEST_F(RunnerRun, HeldArrowKeysSteerButNotBeforePlay) {
  auto d = Script("--scene runner",
                  "0.25 hold right 0.1\n0.35 dump early.json\n"
                  "1.0 hold right 0.5\n1.5 dump right.json\n"
                  "2.0 hold left 1.5\n3.5 dump left.json\n",
                  3.6);
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d["early"]["gamestate"], "BeforeStart");
  // The first hold lies entirely before play, so neither the runner nor the marker may have moved.
  EXPECT_EQ(d["early"]["runner"]["localX"], 0);
  EXPECT_EQ(d["early"]["runner"]["marker"], 0);
  EXPECT_GT(d["right"]["runner"]["localX"].get<float>(), 2.0f);
  EXPECT_GT(d["right"]["runner"]["marker"].get<float>(), 2.0f);
  EXPECT_LT(d["left"]["runner"]["localX"].get<float>(), -2.0f);
  // A hold of one and a half seconds is long enough to carry the marker from the right all the way
  // to its left limit, hence the exact value.
  EXPECT_FLOAT_EQ(d["left"]["runner"]["marker"].get<float>(), -9.0f);
}

TEST_F(RunnerRun, BadDragAndHoldLinesAndScenesAreRefusedWithAMessage) {
  struct Case {
    const char* line;
    const char* message;
  };
  // The cases cover a missing duration, a negative one, a coordinate that is no number, a key that
  // can't be held, and a hold time that is missing or negative.
  for (Case c : {Case{"1 drag 1 2 3 4", "drag takes"}, Case{"1 drag 1 2 3 4 -1", "less than 0"},
                 Case{"1 drag 1 2 x 4 1", "drag takes"}, Case{"1 hold up 1", "unknown key"},
                 Case{"1 hold left", "hold takes"}, Case{"1 hold left -2", "hold takes"}}) {
    fs::path s = dir / "bad.txt";
    std::ofstream(s) << "0.5 key Y\n" << c.line << "\n";
    Result r = Skipline("--headless " + Data() + " --seconds 1 --script " + s.string());
    EXPECT_EQ(r.exitCode, 2) << c.line;
    EXPECT_NE(r.output.find("line 2"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
  }
  Result r = Skipline("--headless " + Data() + " --seconds 1 --scene maze");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.output.find("--scene must be game or runner"), std::string::npos) << r.output;
}

// Rosters of eight, mixed kinds with and without hats, across seeds. A
// jumper's look is stored with its slot once drawn: each run starts from a
// copy of the store that has none.
TEST_F(RunnerRun, JumpersDrawTheirLooksFromTheSeed) {
  // Even slots get kind 0 and odd slots kind 2, so each roster has four jumpers of each. The
  // values go in through the program's own store command, as separate runs.
  for (int i = 0; i < 8; ++i)
    ASSERT_EQ(Skipline("store set slot_" + std::to_string(i) + " int " + (i % 2 ? "2" : "0") + " " + Data()).exitCode,
              0);
  ASSERT_EQ(Skipline("store set jumperlistCount int 8 " + Data()).exitCode, 0);
  // Runs one seed on a fresh copy of the prepared store and returns the roster from its dump. The
  // dump lies outside the run folder and is overwritten by each call.
  auto roster = [&](int seed) {
    const fs::path run = dir / "run";
    fs::remove_all(run);
    fs::create_directories(run);
    fs::copy_file(dir / "settings.db", run / "settings.db");
    fs::path dump = dir / "roster.json";
    Result r = Skipline("--headless --data-dir " + run.string() + " --seconds 0.3 --seed " + std::to_string(seed) +
                        " --dump " + dump.string());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return json::parse(std::ifstream(dump))["roster"];
  };
  json first = roster(4);
  EXPECT_EQ(first, roster(4)) << "the same seed, the same looks";
  std::set<std::string> genders;
  std::map<std::string, std::set<int>> variants;
  int jumpers = 0;
  // 26 seeds with eight jumpers each make 208, just above the 200 asked for below.
  for (int seed = 1; seed <= 26; ++seed) {
    for (const json& j : roster(seed)) {
      ++jumpers;
      const bool male = j["gender"] == "male";
      genders.insert(j["gender"].get<std::string>());
      EXPECT_EQ(j["mood"], "Normal");
      EXPECT_EQ(j["face"], 0);
      EXPECT_EQ(j["maleShoes"], male);
      EXPECT_EQ(j["eyes"], json::array({male ? "Eyes Male" : "Eyes Female"}));
      // The two lists differ: parts names the groups of both genders, with a negative index where
      // nothing was kept, while groups holds only those still on the model, with the number of
      // variants left in each.
      for (const auto& [group, index] : j["parts"].items()) {
        // The search heeds case and includes the space, so "Hair Female" does not match " Male".
        const bool mine = group.find(male ? " Male" : " Female") != std::string::npos;
        EXPECT_EQ(index.get<int>() >= 0, mine) << group;
        EXPECT_EQ(j["groups"].contains(group), mine) << group << ": only the drawn gender's groups stay";
        if (mine) {
          EXPECT_EQ(j["groups"][group], 1) << group;
          variants[group].insert(index.get<int>());
        }
      }
    }
  }
  EXPECT_GE(jumpers, 200);
  EXPECT_EQ(genders, (std::set<std::string>{"female", "male"}));
  // Only groups that kept a variant for some jumper were entered, so this counts the groups in use
  // over both kinds and both genders.
  EXPECT_EQ(variants.size(), 7u) << "four male and female groups, hats only on kind C";
  for (const auto& [group, seen] : variants) EXPECT_GE(seen.size(), 3u) << group;
}

}  // namespace
