// Balloons and boosts through the real program: headless runs on fresh data
// folders, scripted presses on the flying balloon, dumps, and a half hour
// of autoplay.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

class BoostsHeadless : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/skipline-boosts-XXXXXX";
    dir = mkdtemp(tmpl);
    // A level whose goal of rope passes lies beyond every run: no victory
    // screen comes over the balloons.
    const std::string prime = std::string(SKIPLINE_BINARY) + " store set level int 1000 --data-dir " + dir.string();
    ASSERT_EQ(std::system((prime + " > /dev/null").c_str()), 0);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Runs the game headless with a script; the dump after the last frame.
  json Run(const std::string& script, double seconds, const std::string& extra = "") {
    std::ofstream(dir / "s.txt") << script;
    const fs::path dump = dir / "end.json";
    std::string cmd = std::string(SKIPLINE_BINARY) + " --headless --data-dir " + dir.string() + " --seconds " +
                      std::to_string(seconds) + " --script " + (dir / "s.txt").string() + " --dump " + dump.string() +
                      " " + extra + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return {};
    char buf[4096];
    while (fgets(buf, sizeof buf, p)) output += buf;
    const int status = pclose(p);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    return fs::exists(dump) ? Read(dump) : json();
  }
  json Read(const fs::path& p) const {
    std::ifstream f(p);
    return json::parse(f);
  }
  std::string Dump(const std::string& name) const { return (dir / (name + ".json")).string(); }
  fs::path dir;
  std::string output;
};

// Every Pop of the run (the dump's list of sounds keeps only the latest).
int Pops(const json& d) { return d["soundsPlayedByClip"].value("Pop", 0); }

TEST_F(BoostsHeadless, AFreshFolderSendsTheFirstBalloonAfter3SecondsAndTheNext3SecondsAfterAnUntappedFlight) {
  // Dumps every tenth of a second around the expected changes.
  std::ostringstream s;
  std::vector<double> times;
  for (double t : {3.0, 3.2, 3.3, 3.4, 10.0, 23.2, 23.3, 23.4, 26.3, 26.4, 26.5}) {
    s << t << " dump " << Dump("t" + std::to_string(times.size())) << "\n";
    times.push_back(t);
  }
  Run(s.str(), 27.0, "--seed 4");
  std::vector<json> d;
  for (size_t i = 0; i < times.size(); ++i) d.push_back(Read(Dump("t" + std::to_string(i))));
  auto flying = [&](size_t i) { return bool(d[i]["balloon"]["flying"]); };
  // The holder's first frame is at 0.2 s (the loader's wait): the first flight
  // leaves just over 3 s later.
  EXPECT_FALSE(flying(0));
  EXPECT_FALSE(flying(1));
  EXPECT_TRUE(flying(3));
  EXPECT_EQ(d[3]["balloon"]["interactable"], true);
  EXPECT_TRUE(d[3]["balloon"]["screen"].is_array());
  EXPECT_EQ(d[3]["balloon"]["triggerTimer"], 0);
  EXPECT_EQ(d[3]["balloon"]["startingDuration"], 3);
  EXPECT_TRUE(flying(4));
  EXPECT_EQ(d[4]["balloon"]["index"], d[3]["balloon"]["index"]) << "the same flight";
  // Twenty seconds on it is hidden, with no boost; three seconds later the next leaves.
  size_t ended = 0, next = 0;
  for (size_t i = 5; i < times.size(); ++i) {
    if (!flying(i) && !ended) ended = i;
    if (ended && flying(i) && !next) next = i;
  }
  ASSERT_GT(ended, 0u);
  ASSERT_GT(next, 0u);
  EXPECT_TRUE(d[ended]["balloon"]["screen"].is_null()) << "hidden";
  EXPECT_NEAR(times[ended] - 3.3, 20.0, 0.2);
  EXPECT_NEAR(times[next] - times[ended], 3.0, 0.2);
  for (const char* b : {"speed", "ghost", "income"}) {
    EXPECT_EQ(d.back()["boosts"][b]["active"], false);
    EXPECT_EQ(d.back()["boosts"][b]["barActive"], false);
    EXPECT_EQ(d.back()["boosts"][b]["barX"], -120);
  }
  EXPECT_EQ(Pops(d.back()), 0);
}

TEST_F(BoostsHeadless, PressBalloonCatchesEachKindOnceAndItsBoostRunsWithItsBar) {
  // A catch as soon as a balloon shows, twice in the same frame and again a
  // little later; the pause after a catch is 15 s, so one every 16 s.
  std::ostringstream s;
  const int catches = 12;
  for (int k = 0; k < catches; ++k) {
    const double t = 4.0 + 16.0 * k;
    s << t << " press balloon\n" << t << " press balloon\n" << t + 0.1 << " press balloon\n";
    s << t << " dump " << Dump("c" + std::to_string(k)) << "\n";
    s << t + 0.6 << " dump " << Dump("s" + std::to_string(k)) << "\n";
    s << t + 5.0 << " dump " << Dump("h" + std::to_string(k)) << "\n";
  }
  json end = Run(s.str(), 4.0 + 16.0 * catches, "--seed 9");
  std::map<std::string, std::string> keyOf = {
      {"SpeedBoost", "speed"}, {"GhostBoost", "ghost"}, {"IncomeBoost", "income"}};
  std::map<std::string, int> seen;
  int pops = 0;
  for (int k = 0; k < catches; ++k) {
    json c = Read(Dump("c" + std::to_string(k))), sl = Read(Dump("s" + std::to_string(k))),
         h = Read(Dump("h" + std::to_string(k)));
    ASSERT_EQ(Pops(c), ++pops) << "one Pop a catch, however many presses";
    const std::string type = c["balloon"]["boostType"];
    const std::string key = keyOf.at(type);
    ++seen[key];
    EXPECT_EQ(c["balloon"]["flying"], false);
    EXPECT_EQ(c["balloon"]["interactable"], false);
    EXPECT_TRUE(c["balloon"]["screen"].is_null());
    EXPECT_EQ(c["balloon"]["startingDuration"], 15);
    ASSERT_EQ(c["bursts"].size(), 1u);
    EXPECT_EQ(c["bursts"][0]["color"], c["bursts"][0]["childColor"]);
    const json& b = c["boosts"][key];
    EXPECT_EQ(b["active"], true);
    EXPECT_EQ(b["barActive"], true);
    EXPECT_GT(float(b["barX"]), -120.0f) << "sliding in";
    EXPECT_LT(float(b["barX"]), 70.0f);
    EXPECT_EQ(sl["boosts"][key]["barX"], 70);
    EXPECT_EQ(sl["bursts"].size(), 0u) << "the burst removed itself";
    EXPECT_NEAR(float(h["boosts"][key]["slider"]), 0.5f, 0.01f);
    EXPECT_EQ(h["boosts"][key]["max"], 10);
    for (const auto& [other, name] : keyOf)
      if (name != key) {
        EXPECT_EQ(h["boosts"][name]["active"], false) << "caught alone";
      }
  }
  // Each kind came, and bursts carry their own colour.
  EXPECT_GT(seen["speed"], 0);
  EXPECT_GT(seen["ghost"], 0);
  EXPECT_GT(seen["income"], 0);
  EXPECT_EQ(end["balloonsCaught"]["speed"], seen["speed"]);
  EXPECT_EQ(end["balloonsCaught"]["ghost"], seen["ghost"]);
  EXPECT_EQ(end["balloonsCaught"]["income"], seen["income"]);
  // The second press of a frame tapped where the balloon had been (the hit
  // test found nothing: one Pop above); the press a little later found no
  // balloon to tap, said so, and the run went on.
  int missed = 0;
  for (const auto& w : end["warnings"]) missed += std::string(w).find("balloon") != std::string::npos;
  EXPECT_EQ(missed, catches);
}

TEST_F(BoostsHeadless, BurstColoursAreTheBoostsOwn) {
  std::ostringstream s;
  for (int k = 0; k < 9; ++k)
    s << 4.0 + 16.0 * k << " press balloon\n" << 4.0 + 16.0 * k << " dump " << Dump("b" + std::to_string(k)) << "\n";
  Run(s.str(), 4.0 + 16.0 * 9, "--seed 9");
  std::map<std::string, json> colour;
  for (int k = 0; k < 9; ++k) {
    json d = Read(Dump("b" + std::to_string(k)));
    const std::string type = d["balloon"]["boostType"];
    ASSERT_EQ(d["bursts"].size(), 1u);
    if (colour.count(type)) {
      EXPECT_EQ(colour[type], d["bursts"][0]["color"]) << type;
    }
    colour[type] = d["bursts"][0]["color"];
  }
  ASSERT_EQ(colour.size(), 3u);
  EXPECT_NE(colour["SpeedBoost"], colour["GhostBoost"]);
  EXPECT_NE(colour["GhostBoost"], colour["IncomeBoost"]);
  EXPECT_NE(colour["SpeedBoost"], colour["IncomeBoost"]);
}

TEST_F(BoostsHeadless, HalfAnHourOfAutoplayCatchesAllThreeKinds) {
  json d = Run("", 1800.0, "--seed 21 --autoplay");
  ASSERT_TRUE(d.is_object());
  // A catch about every 15 s: over a hundred, each kind about a third of them.
  const int speed = d["balloonsCaught"]["speed"], ghost = d["balloonsCaught"]["ghost"],
            income = d["balloonsCaught"]["income"];
  EXPECT_GT(speed + ghost + income, 100);
  for (int n : {speed, ghost, income}) EXPECT_GT(n, 20);
  EXPECT_EQ(Pops(d), speed + ghost + income);
  EXPECT_TRUE(d["warnings"].empty()) << d["warnings"].dump();
  // The earlier long runs' invariants: a row of 1 to 8 stored as it stands, sound coins.
  const int n = d["store"]["jumperlistCount"]["value"];
  EXPECT_EQ(size_t(n), d["roster"].size());
  EXPECT_GE(n, 1);
  EXPECT_LE(n, 8);
  for (int i = 0; i < n; ++i)
    EXPECT_EQ(d["store"]["slot_" + std::to_string(i) + "_level"]["value"], d["roster"][size_t(i)]["level"]);
  const float coins = d["store"]["totalCoin"]["value"];
  EXPECT_TRUE(std::isfinite(coins));
  EXPECT_GE(coins, 0.0f);
  EXPECT_GT(int(d["store"]["upg2Level"]["value"]), 10) << "the player kept buying";
}

}  // namespace
