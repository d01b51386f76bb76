// One data folder, several programs: stores created at the same moment, a
// second game while one runs, and who may read the player's files.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/run_game.h"

namespace skipline::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class SharedFolder : public DataFolder {
 protected:
  // Starts the game in the background; its output goes to `log`.
  pid_t Start(const std::string& args, const fs::path& log) {
    const pid_t pid = fork();
    if (pid == 0) {
      const std::string cmd = std::string("exec ") + SKIPLINE_BINARY + " " + args + " >" + log.string() + " 2>&1";
      execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    return pid;
  }
  static int Wait(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  static std::string Read(const fs::path& p) {
    std::ifstream f(p);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  static unsigned Mode(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }
};

TEST_F(SharedFolder, StoresCreatedAtTheSameMomentAllKeepTheirValue) {
  // Several rounds, each on a folder that has no store yet.
  for (int round = 0; round < 4; ++round) {
    const fs::path folder = dir / ("round" + std::to_string(round));
    std::vector<pid_t> pids;
    for (int i = 0; i < 6; ++i)
      pids.push_back(
          Start("store set key" + std::to_string(i) + " int " + std::to_string(i) + " --data-dir " + folder.string(),
                dir / ("set" + std::to_string(round) + "_" + std::to_string(i) + ".log")));
    for (size_t i = 0; i < pids.size(); ++i)
      EXPECT_EQ(Wait(pids[i]), 0) << Read(dir / ("set" + std::to_string(round) + "_" + std::to_string(i) + ".log"));
    GameRun list = RunSkipline("store list --data-dir " + folder.string());
    for (int i = 0; i < 6; ++i)
      EXPECT_NE(list.output.find("key" + std::to_string(i) + "\tint\t" + std::to_string(i) + "\n"), std::string::npos)
          << "round " << round << ":\n"
          << list.output;
  }
}

TEST_F(SharedFolder, TwoGamesStartedTogetherOnANewFolderNeverBothSave) {
  const fs::path a = dir / "a.json", b = dir / "b.json";
  const pid_t pa = Start("--headless " + Data() + " --seconds 20 --dump " + a.string(), dir / "a.log");
  const pid_t pb = Start("--headless " + Data() + " --seconds 20 --dump " + b.string(), dir / "b.log");
  ASSERT_EQ(Wait(pa), 0) << Read(dir / "a.log");
  ASSERT_EQ(Wait(pb), 0) << Read(dir / "b.log");
  const std::string logs = Read(dir / "a.log") + Read(dir / "b.log");
  EXPECT_EQ(logs.find("already exists"), std::string::npos) << logs;
  const json da = json::parse(Read(a)), db = json::parse(Read(b));
  // Either they ran one after the other (both saved), or one of them was
  // told the progress is in use and saved nothing.
  if (!(da["storeHealthy"].get<bool>() && db["storeHealthy"].get<bool>())) {
    EXPECT_NE(logs.find("in use by another running Skipline"), std::string::npos) << logs;
  }
  EXPECT_TRUE(da["storeHealthy"].get<bool>() || db["storeHealthy"].get<bool>()) << logs;
}

TEST_F(SharedFolder, ASecondGameOnAFolderInUseSaysSoAndSavesNothing) {
  ASSERT_EQ(Store("set totalCoin float 50").exitCode, 0);
  // The first game plays on for a long while (it is stopped below).
  const pid_t first = Start("--headless " + Data() + " --seconds 100000", dir / "first.log");
  // Wait until its creation step has reached the file.
  bool started = false;
  for (int i = 0; i < 300 && !started; ++i) {
    started = Store("list").output.find("jumperlistCount") != std::string::npos;
    if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(started) << Read(dir / "first.log");
  GameRun refused = Store("set totalCoin float 1e6");
  EXPECT_EQ(refused.exitCode, 1) << "the store command refuses edits while a game runs";
  EXPECT_NE(refused.output.find("in use by a running game"), std::string::npos) << refused.output;

  // X pays coins and Y adds a place to the stored row: changes the second
  // game must not save, the second one to a key the first game never writes.
  json second = Play(5.0, "1.0 key X\n1.0 key Y\n");
  ASSERT_TRUE(second.is_object()) << last.output;
  EXPECT_NE(last.output.find("in use by another running Skipline"), std::string::npos) << last.output;
  EXPECT_EQ(last.output.find("could not save"), std::string::npos)
      << "said once, not again at every change: " << last.output;
  EXPECT_FALSE(second["storeHealthy"].get<bool>());
  EXPECT_GE(second["store"]["totalCoin"]["value"].get<double>(), 1e5) << "saved progress is shown, X paid";
  ASSERT_EQ(second["store"]["jumperlistCount"]["value"], 2) << "the second game did change the row";

  kill(first, SIGTERM);
  EXPECT_EQ(Wait(first), 0) << Read(dir / "first.log");
  GameRun coins = Store("get totalCoin");
  EXPECT_LT(std::stod(coins.output), 1e5) << "nothing of the refused edit, nothing of the second game's 100000";
  EXPECT_EQ(Store("get jumperlistCount").output, "1\n") << "the second game's row is not mixed in";
  // Once the first game has quit, the folder is free again.
  EXPECT_EQ(Store("set probe int 2").exitCode, 0);
}

TEST_F(SharedFolder, ThePlayersFilesAreTheirsAlone) {
  const mode_t old = umask(022);
  const fs::path folder = dir / "new" / "skipline";
  GameRun r = RunSkipline("--headless --seconds 1 --data-dir " + folder.string());
  umask(old);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(Mode(folder), 0700u);
  EXPECT_EQ(Mode(dir / "new"), 0700u) << "every folder made for the player";
  for (const char* name : {"settings.db", "analytics.jsonl", "settings.db.lock"})
    EXPECT_EQ(Mode(folder / name), 0600u) << name;
  for (const char* side : {"settings.db-wal", "settings.db-shm"})
    if (fs::exists(folder / side)) {
      EXPECT_EQ(Mode(folder / side), 0600u) << side;
    }

  // Files an older game left readable by everyone are narrowed.
  ::chmod((folder / "settings.db").c_str(), 0644);
  ::chmod((folder / "analytics.jsonl").c_str(), 0666);
  ASSERT_EQ(RunSkipline("--headless --seconds 1 --data-dir " + folder.string()).exitCode, 0);
  EXPECT_EQ(Mode(folder / "settings.db"), 0600u);
  EXPECT_EQ(Mode(folder / "analytics.jsonl"), 0600u);
  EXPECT_EQ(Mode(dir), 0700u) << "a folder that already existed is left as it was (mkdtemp makes it 0700)";
}

TEST_F(SharedFolder, AfterADamagedStoreTheFreshStoreIsTheirsAloneToo) {
  const mode_t old = umask(022);
  const fs::path folder = dir / "skipline";
  ASSERT_EQ(RunSkipline("store set probe int 1 --data-dir " + folder.string()).exitCode, 0);
  std::ofstream(folder / "settings.db", std::ios::trunc) << std::string(4096, 'Z');
  // Files are looked at while the game runs, once the damaged store is aside
  // (with the log and index the store command left beside it) and the fresh
  // store's own are open.
  const pid_t game = Start("--headless --seconds 100000 --data-dir " + folder.string(), dir / "game.log");
  auto freshStoreOpen = [&folder] {
    bool aside = false;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
      aside = aside || entry.path().filename().string().find(".damaged-") != std::string::npos;
    return aside && fs::exists(folder / "settings.db-wal") && fs::exists(folder / "settings.db-shm");
  };
  for (int i = 0; i < 500 && !freshStoreOpen(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  for (const char* name : {"settings.db", "settings.db-wal", "settings.db-shm"})
    EXPECT_EQ(Mode(folder / name), 0600u) << name;
  kill(game, SIGTERM);
  EXPECT_EQ(Wait(game), 0);
  umask(old);
  EXPECT_NE(Read(dir / "game.log").find("moved aside"), std::string::npos) << Read(dir / "game.log");
  EXPECT_EQ(Mode(folder / "settings.db"), 0600u);
}

TEST_F(SharedFolder, ALinkInTheFolderIsMovedAsideAndNeverFollowed) {
  const mode_t old = umask(022);
  // Another folder's store and files, which a link in the player's folder points to.
  const fs::path elsewhere = dir / "elsewhere";
  ASSERT_EQ(RunSkipline("store set victim int 9 --data-dir " + elsewhere.string()).exitCode, 0);
  std::ofstream(elsewhere / "file") << "not the game's\n";
  struct Case {
    const char* name;   // the file of the data folder that is a link
    fs::path target;    // where the link points
    bool targetExists;  // false: the link dangles and must not make it
  } cases[] = {
      {"settings.db", elsewhere / "settings.db", true}, {"settings.db-wal", elsewhere / "file", true},
      {"settings.db-shm", elsewhere / "file", true},    {"settings.db.lock", elsewhere / "lock", false},
      {"analytics.jsonl", elsewhere / "file", true},    {"analytics.jsonl", elsewhere / "events", false},
  };
  int round = 0;
  for (const Case& c : cases) {
    const fs::path folder = dir / ("round" + std::to_string(round++));
    ASSERT_EQ(RunSkipline("store set probe int 5 --data-dir " + folder.string()).exitCode, 0);
    std::error_code ec;
    fs::remove(folder / c.name, ec);
    fs::create_symlink(c.target, folder / c.name);
    const std::string before = c.targetExists ? Read(c.target) : "";
    const unsigned modeBefore = Mode(c.target);
    const GameRun r = RunSkipline("--headless --seconds 1 --data-dir " + folder.string());
    EXPECT_EQ(r.exitCode, 0) << c.name << ": " << r.output;
    EXPECT_NE(r.output.find("moved aside"), std::string::npos) << c.name << ": " << r.output;
    EXPECT_EQ(fs::exists(c.target), c.targetExists) << c.name << ": nothing is made through a link";
    if (c.targetExists) {
      EXPECT_TRUE(Read(c.target) == before) << c.name << ": nothing is written through a link";
      EXPECT_EQ(Mode(c.target), modeBefore) << c.name << ": nothing is chmodded through a link";
    }
    int links = 0;
    for (const auto& e : fs::directory_iterator(folder))
      if (e.is_symlink() && e.path().filename().string().find(std::string(c.name) + ".damaged-") == 0) ++links;
    EXPECT_EQ(links, 1) << c.name << ": the link is kept aside, as it was";
    EXPECT_FALSE(fs::is_symlink(folder / c.name)) << c.name;
    const GameRun probe = RunSkipline("store get probe --data-dir " + folder.string());
    if (std::string(c.name) != "settings.db") {
      EXPECT_EQ(probe.output, "5\n") << c.name << ": progress is kept";
    }
  }
  umask(old);
  EXPECT_EQ(RunSkipline("store get victim --data-dir " + elsewhere.string()).output, "9\n");
  EXPECT_EQ(RunSkipline("store list --data-dir " + elsewhere.string()).output, "victim\tint\t9\n");
}

TEST_F(SharedFolder, AFolderOthersCanWriteIsNarrowedOrRefused) {
  const fs::path folder = dir / "open";
  fs::create_directories(folder);
  ::chmod(folder.c_str(), 0777);
  GameRun r = RunSkipline("--headless --seconds 1 --data-dir " + folder.string());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(Mode(folder), 0700u);
  EXPECT_NE(r.output.find("is now the player's alone"), std::string::npos) << r.output;
  // A shared folder (as /tmp is) is not the player's to narrow: nothing is kept there.
  const fs::path shared = dir / "shared";
  fs::create_directories(shared);
  ::chmod(shared.c_str(), 01777);
  r = RunSkipline("--headless --seconds 1 --data-dir " + shared.string());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("can be written by others and is not the player's own"), std::string::npos) << r.output;
  EXPECT_EQ(Mode(shared), 01777u);
  EXPECT_TRUE(fs::is_empty(shared));
}

TEST_F(SharedFolder, DumpsRecordingsAndScreenshotsAreTheirsAlone) {
  const mode_t old = umask(022);
  const GameRun r =
      RunSkipline("--headless --seconds 0.5 --size 64x96 " + Data() + " --dump " + (dir / "d.json").string() +
                  " --record " + (dir / "r.rec").string() + " --screenshot " + (dir / "s.png").string());
  umask(old);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  for (const char* name : {"d.json", "r.rec", "s.png"}) EXPECT_EQ(Mode(dir / name), 0600u) << name;
}

}  // namespace
}  // namespace skipline::testing
