// `skipline pace`, through the built program: the same games give the same
// report files whatever the processes and shards; the two players differ as
// they should; the greedy player is the autoplayer; --set is checked; and
// nothing lands in the player's data folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "tests/program.h"

namespace {

namespace fs = std::filesystem;
using skipline::testing::ReadJsonFile;
using skipline::testing::RunProgram;
using skipline::testing::TempDir;
using ::testing::HasSubstr;

// Gives an empty string for a file that cannot be opened, so a missing report file shows up as a
// failed comparison and not as an error here. Binary mode keeps the bytes as they are.
std::string Read(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Every CSV file of a report folder and index.html, by name.
std::map<std::string, std::string> ReportFiles(const fs::path& dir) {
  std::map<std::string, std::string> files;
  // Looks at the top level only, so the series folder that a shard keeps is not part of the
  // comparison between whole and merged runs.
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".csv" || e.path().filename() == "index.html")
      files[e.path().filename().string()] = Read(e.path());
  return files;
}

// The rows of a CSV file as maps from the header's names.
std::vector<std::map<std::string, std::string>> Rows(const fs::path& p) {
  std::ifstream f(p);
  std::string line;
  std::vector<std::string> names;
  std::vector<std::map<std::string, std::string>> rows;
  // A plain split at commas with no handling of quotes. An empty cell at the end of a line is
  // dropped: "a,b," gives two cells.
  auto split = [](const std::string& l) {
    std::vector<std::string> cells;
    std::stringstream s(l);
    std::string c;
    while (std::getline(s, c, ',')) cells.push_back(c);
    return cells;
  };
  while (std::getline(f, line)) {
    // Notes and blank lines may stand anywhere, also before the header; the first line that is
    // neither gives the names.
    if (line.empty() || line[0] == '#') continue;
    if (names.empty()) {
      names = split(line);
      continue;
    }
    const auto cells = split(line);
    std::map<std::string, std::string> row;
    // A short row simply lacks its last names, so reading one of them with at() throws instead of
    // giving an empty value.
    for (size_t i = 0; i < names.size() && i < cells.size(); ++i) row[names[i]] = cells[i];
    rows.push_back(row);
  }
  return rows;
}

class PaceTest : public ::testing::Test {
 protected:
  TempDir tmp;
  std::string Dir(const std::string& name) { return tmp / name; }
  // ASSERT leaves only this helper, not the test that called it: after a failed run the test goes
  // on and fails again at whatever it reads from `out`.
  void Play(const std::string& args, const std::string& out) {
    const auto r = RunProgram("pace " + args + " --out " + out);
    ASSERT_EQ(r.exitCode, 0) << r.output;
  }
};

TEST_F(PaceTest, TheSameGamesWriteTheSameFilesWhateverTheProcessesAndShards) {
  // An odd number of games makes the two shards uneven: shard 0/2 plays games 0, 2 and 4, shard
  // 1/2 plays 1 and 3.
  const std::string games = "--games 5 --minutes 2 --seed 5";
  Play(games + " --jobs 1", Dir("one"));
  Play(games + " --jobs 3", Dir("three"));
  Play(games + " --jobs 2 --shard 0/2", Dir("s0"));
  Play(games + " --jobs 2 --shard 1/2", Dir("s1"));
  // The shards are named in reverse, so the merge has to put the games back in order by itself.
  const auto merged = RunProgram("pace merge " + Dir("s1") + " " + Dir("s0") + " --out " + Dir("merged"));
  ASSERT_EQ(merged.exitCode, 0) << merged.output;

  const auto one = ReportFiles(Dir("one"));
  // Guards the comparisons below: two nearly empty folders would be equal as well.
  ASSERT_GE(one.size(), 20u);
  EXPECT_EQ(one, ReportFiles(Dir("three"))) << "--jobs 1 and --jobs 3";
  EXPECT_EQ(one, ReportFiles(Dir("merged"))) << "two shards merged";
  // A shard keeps its games' series, and only its own.
  EXPECT_TRUE(fs::exists(fs::path(Dir("s1")) / "series/patient/000003.csv"));
  // Game 2 belongs to shard 0, since 2 % 2 = 0, while game 3 above gives 1.
  EXPECT_FALSE(fs::exists(fs::path(Dir("s1")) / "series/patient/000002.csv"));
  // Another seed plays other games.
  Play("--games 5 --minutes 2 --seed 6", Dir("other"));
  EXPECT_NE(one.at("games_over_time.csv"), Read(fs::path(Dir("other")) / "games_over_time.csv"));
}

TEST_F(PaceTest, MergeRefusesShardsThatDoNotMakeOneRun) {
  const std::string games = "--games 4 --minutes 1 --seed 3 --jobs 2";
  Play(games + " --shard 0/3", Dir("a"));
  Play(games + " --shard 1/3", Dir("b"));
  // The right shard number but another seed. With it all three shards are present, so the second
  // merge can be refused only for the games they played.
  Play("--games 4 --minutes 1 --seed 4 --jobs 2 --shard 2/3", Dir("c"));
  const auto missing = RunProgram("pace merge " + Dir("a") + " " + Dir("b") + " --out " + Dir("m"));
  EXPECT_NE(missing.exitCode, 0);
  EXPECT_THAT(missing.output, HasSubstr("shard 2/3 is missing"));
  const auto other = RunProgram("pace merge " + Dir("a") + " " + Dir("b") + " " + Dir("c") + " --out " + Dir("m"));
  EXPECT_NE(other.exitCode, 0);
  EXPECT_THAT(other.output, HasSubstr("played other games"));
  // Both merges were told to write here, and neither left a report.
  EXPECT_FALSE(fs::exists(fs::path(Dir("m")) / "index.html"));
}

TEST_F(PaceTest, ThePatientPlayerBuysNoSoonerAndClimbsNoHigherThanTheGreedyOne) {
  Play("--games 3 --minutes 10 --seed 11 --jobs 3", Dir("r"));
  // From a game's number to its row, one map per player. The file has a row for each player and
  // game, so 3 games give 6 rows, and the size checks below catch a missing one.
  std::map<std::string, std::map<std::string, std::string>> greedy, patient;
  for (const auto& row : Rows(fs::path(Dir("r")) / "games.csv"))
    (row.at("player") == "greedy" ? greedy : patient)[row.at("game")] = row;
  ASSERT_EQ(greedy.size(), 3u);
  ASSERT_EQ(patient.size(), 3u);
  for (const auto& [game, g] : greedy) {
    const auto& p = patient.at(game);
    EXPECT_EQ(g.at("seed"), p.at("seed")) << "game " << game << ": both players play the same seed";
    EXPECT_GE(std::stod(p.at("first_purchase_s")), std::stod(g.at("first_purchase_s"))) << "game " << game;
    EXPECT_LE(std::stoi(p.at("level_early")), std::stoi(g.at("level_early"))) << "game " << game;
    // Strictly fewer, unlike the two checks above, which allow a tie.
    EXPECT_LT(std::stoi(p.at("purchases")), std::stoi(g.at("purchases"))) << "game " << game;
  }
  // The greedy player is the autoplayer: the same seed under --autoplay ends
  // with the same coins, level, purchases and balloons.
  for (const std::string game : {"0", "2"}) {
    const auto& g = greedy.at(game);
    const std::string dump = tmp / ("autoplay" + game + ".json");
    // 600 seconds at 60 frames a second match the 10 minutes above. The seed comes from the game's
    // own row, and each game gets a new data folder so that it starts without progress.
    const auto r = RunProgram("--headless --fps 60 --seconds 600 --autoplay --seed " + g.at("seed") + " --data-dir " +
                              (tmp / ("data" + game)) + " --dump " + dump);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto d = ReadJsonFile(dump);
    const auto& s = d["store"];
    EXPECT_EQ(std::stoi(g.at("level_at_end")), d["level"].get<int>()) << "game " << game;
    // Compared as floats, the type the store keeps coins in; the decimal text of the report need
    // not match to the last digit of a double.
    EXPECT_FLOAT_EQ(std::stof(g.at("coins_at_end")), s["totalCoin"]["value"].get<float>()) << "game " << game;
    const int levels =
        s["upg1Level"]["value"].get<int>() + s["upg2Level"]["value"].get<int>() + s["upg3Level"]["value"].get<int>();
    // Each of the three upgrades starts at level 1, so levels 4, 3 and 2 would mean 9 - 3 = 6
    // purchases.
    EXPECT_EQ(std::stoi(g.at("purchases")), levels - 3) << "game " << game;
    // The dump counts balloons by kind, the report only in total.
    int caught = 0;
    for (const auto& [kind, n] : d["balloonsCaught"].items()) caught += n.get<int>();
    EXPECT_EQ(std::stoi(g.at("balloons_caught")), caught) << "game " << game;
  }
}

TEST_F(PaceTest, SetRefusesWhatIsNoTunableAndNamesTheOnesThatExist) {
  struct Case {
    const char* set;
    const char* says;
  };
  // Covers a misspelt name, a wrong type, a value out of range and a missing value. "nan", "1e999"
  // and " 3" are forms that common number parsers would take or overflow on.
  const Case cases[] = {
      {"levelGoalBsae=30", "there is no tunable \"levelGoalBsae\""},
      {"levelGoalBase=thirty", "levelGoalBase takes a number"},
      {"levelGoalBase=2.5", "levelGoalBase takes a whole number"},
      {"boostSeconds=-1", "boostSeconds takes 0.1 to 3600"},
      {"boostSeconds=nan", "boostSeconds takes a number"},
      {"boostSeconds=1e999", "boostSeconds takes a number"},
      {"balloonPause= 3", "balloonPause takes a number"},
      {"balloonPause", "--set takes NAME=VALUE"},
  };
  for (const Case& c : cases) {
    // The quotes keep the space in "balloonPause= 3" from splitting the argument in the shell.
    const auto r = RunProgram("pace --games 1 --minutes 1 --out " + Dir("never") + " --set '" + c.set + "'");
    EXPECT_EQ(r.exitCode, 2) << c.set;
    EXPECT_THAT(r.output, HasSubstr(c.says)) << c.set;
    // Each refusal lists all the tunables, whichever one was wrong.
    for (const char* name : {"levelGoalBase", "levelGoalPerLevel", "levelGoalVictoryDelay", "needleSwingSeconds",
                             "boostSeconds", "balloonPause", "balloonPauseAfterBoost"})
      EXPECT_THAT(r.output, HasSubstr(name)) << c.set << ": the tunables that exist";
  }
  // The values are checked before the output folder is made.
  EXPECT_FALSE(fs::exists(Dir("never")));
}

TEST_F(PaceTest, SetChangesTheGamesAndTheReportNamesIt) {
  // The list shows values after --set: boostSeconds is the changed one, levelGoalBase still has
  // its default.
  const auto list = RunProgram("pace --list-tunables --set boostSeconds=4");
  EXPECT_EQ(list.exitCode, 0);
  EXPECT_THAT(list.output, HasSubstr("boostSeconds = 4 s"));
  EXPECT_THAT(list.output, HasSubstr("levelGoalBase = 20 passes"));

  Play("--games 2 --minutes 2 --seed 8 --jobs 2", Dir("plain"));
  Play("--games 2 --minutes 2 --seed 8 --jobs 2 --set levelGoalBase=0 --set levelGoalPerLevel=2 --set boostSeconds=2",
       Dir("set"));
  const std::string page = Read(fs::path(Dir("set")) / "index.html");
  // The value in use stands in bold, followed by the default, here 2 against 10. run.csv has the
  // same order: name, value, default.
  EXPECT_THAT(page, HasSubstr("levelGoalPerLevel</td><td><b>2</b></td><td>10"));
  EXPECT_THAT(Read(fs::path(Dir("plain")) / "index.html"), HasSubstr("as they are"));
  EXPECT_THAT(Read(fs::path(Dir("set")) / "run.csv"), HasSubstr("boostSeconds,2,10\n"));
  // Adds up one column over both players' games. Both runs have the same number of rows, so the
  // sums compare as averages would.
  auto figure = [](const std::string& dir, const char* id) {
    double sum = 0;
    for (const auto& row : Rows(fs::path(dir) / "games.csv")) sum += std::stod(row.at(id));
    return sum;
  };
  // Levels of 2 passes a level go by far faster; boosts of 2 s run a fraction of the time.
  EXPECT_GT(figure(Dir("set"), "level_at_end"), 2 * figure(Dir("plain"), "level_at_end"));
  // Boosts last 2 s instead of 10 s, a fifth of the time. The limit of one half leaves room for
  // the games taking different courses.
  EXPECT_LT(figure(Dir("set"), "share_boost"), 0.5 * figure(Dir("plain"), "share_boost"));
}

TEST_F(PaceTest, NothingLandsInThePlayersDataFolder) {
  // Both places a data folder could be derived from are pointed at empty folders, so whatever
  // appears there was written by this run.
  const std::string home = tmp / "home", data = tmp / "xdg";
  fs::create_directories(home);
  fs::create_directories(data);
  const auto r = RunProgram("pace --games 2 --minutes 1 --jobs 2 --out " + Dir("out"),
                            "HOME=" + home + " XDG_DATA_HOME=" + data + " ");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(fs::exists(fs::path(Dir("out")) / "index.html"));
  // Series are kept for a shard, as the first test checks, because the merge still needs them.
  EXPECT_FALSE(fs::exists(fs::path(Dir("out")) / "series")) << "a single run keeps only the report";
  // Passes by finding nothing: each entry at any depth, even an empty folder, is reported as a
  // failure with its path.
  for (const std::string& d : {home, data})
    for (const auto& e : fs::recursive_directory_iterator(d)) ADD_FAILURE() << "written: " << e.path();
}

}  // namespace
