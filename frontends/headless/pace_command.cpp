// `skipline pace …` (see pace_command.h).
#include "frontends/headless/pace_command.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "frontends/headless/headless.h"
#include "frontends/headless/pace_recorder.h"
#include "frontends/headless/pace_report.h"
#include "frontends/headless/pace_run.h"
#include "scenes/patient_player.h"
#include "scenes/tunables.h"

// Plays the chosen games in child processes of this same executable, each game once by each
// player, and builds a report from the series they leave in the output folder. The parent passes
// seed, length and overrides on the child's command line, and the child goes through the same
// parser, which branches to a single play. Files carry the results back; the exit status only
// tells whether a play succeeded. The run file is written once all plays have succeeded, and
// merging uses it to match shard folders before it loads their series.
extern char** environ;

namespace skipline {

namespace fs = std::filesystem;

namespace {

constexpr const char* kRunFile = "pace-run.json";

// Adds a constant, then mixes with shifts and odd multipliers, all modulo 2^64. Each step can be
// undone, so two different inputs never give the same output. Changing a constant changes the
// games that a given --seed plays.
uint64_t SplitMix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ULL;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}

// A signal handler may portably write little more than a volatile sig_atomic_t, so OnInterrupt
// sets this flag and PlayAll's loop acts on it.
volatile std::sig_atomic_t g_interrupted = 0;
extern "C" void OnInterrupt(int) { g_interrupted = 1; }

// Rounds to the nearest second before splitting, so 3599.6 prints as 1:00:00 and not as 59:60.
// Below an hour the hours are left out: 75.2 gives 1:15.
std::string Clock(double seconds) {
  const auto s = static_cast<long long>(seconds + 0.5);
  char buf[32];
  if (s >= 3600) std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
  else std::snprintf(buf, sizeof buf, "%lld:%02lld", s / 60, s % 60);
  return buf;
}

std::string ReadText(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Applies the assignments in order and stops at the first bad one; those before it stay applied.
// With `kept`, each accepted one is also stored as a pair, which PlayAll joins again for its
// children.
bool SetTunables(const std::vector<std::string>& sets, std::vector<std::pair<std::string, std::string>>* kept,
                 std::ostream& err) {
  for (const std::string& s : sets) {
    std::string error;
    if (!Tunables::SetAssignment(s, error)) {
      err << "skipline pace: --set " << s << ": " << error << "\nThe tunables, with their values:\n"
          << Tunables::Listing();
      return false;
    }
    if (kept) {
      const size_t eq = s.find('=');
      kept->emplace_back(s.substr(0, eq), s.substr(eq + 1));
    }
  }
  return true;
}

// The game's program, for the plays' processes.
std::string ThisProgram() {
  // Linux keeps a link to the running executable here, so this works even when the program was
  // found through PATH. A failed read gives the empty string that PlayAll tests for.
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.string();
}

// ------------------------------------------------------------ one play

int PlayOne(int game, const std::string& player, const PaceRun& run, const std::string& dir, std::ostream& err) {
  const int p = player == PaceReport::kPlayers[0] ? 0 : (player == PaceReport::kPlayers[1] ? 1 : -1);
  if (p < 0 || game < 0) {
    err << "skipline pace: --play-game needs a game number and --player greedy or patient\n";
    return 2;
  }
  RunOptions o;
  o.headless = true;
  o.memoryStore = true;
  o.fps = PaceRecorder::kFramesPerSecond;
  o.seconds = run.minutes * 60.0;
  const uint64_t seed = PaceCommand::GameSeed(run.seed, game);
  o.seed = seed;
  o.autoplay = p == 0;
  PaceRecorder recorder;
  PatientPlayer patient(PaceCommand::PlayerSeed(seed));
  // Observing comes before the patient player's step, so the recorder sees the state the last
  // frame left, not a press made for the coming one.
  o.beforeFrame = [&recorder, &patient, p](platform::Engine& e, float) {
    recorder.Observe(e);
    if (p == 1) patient.Step(e);
  };
  // One row at time zero and one for each kRowSeconds after it: if a row took 10 seconds, 60
  // minutes would need 3600 / 10 + 1 = 361.
  const size_t rows = static_cast<size_t>(run.minutes) * 60 / PaceRecorder::kRowSeconds + 1;
  bool written = false;
  o.afterLastFrame = [&](platform::Engine& e, std::ostream& errors) {
    recorder.Observe(e);
    // A run stopped early (Ctrl+C) leaves no series behind.
    if (recorder.rows().size() != rows) {
      errors << "skipline pace: game " << game << " stopped before its end\n";
      return false;
    }
    std::error_code ec;
    fs::create_directories(fs::path(PaceReport::SeriesPath(dir, p, game)).parent_path(), ec);
    written = recorder.Write(PaceReport::SeriesPath(dir, p, game), PaceReport::EventsPath(dir, p, game), errors);
    return written;
  };
  std::ostringstream quiet;
  const int status = RunHeadless(o, quiet, err);
  // `written` also catches a run that never reached the callback or came out with the wrong number
  // of rows.
  return status == 0 && written ? 0 : 1;
}

// ------------------------------------------------------------ many plays

struct Task {
  int game;
  int player;
};

// On a terminal, rewrites one line in place; elsewhere, prints a new line when another tenth of
// the games is done. The clock starts when the object is made, so build it just before the plays
// start.
class Progress {
 public:
  Progress(int games, bool terminal, std::ostream& err) : games_(games), terminal_(terminal), err_(err) {}
  void Show(int done) {
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    const int width = 30;
    const int filled = games_ > 0 ? done * width / games_ : width;
    std::string line = "[" + std::string(size_t(filled), '#') + std::string(size_t(width - filled), '.') + "] " +
                       std::to_string(done) + "/" + std::to_string(games_) + " games  elapsed " + Clock(elapsed);
    // Assumes the remaining games take the average so far: 3 of 12 done in 60 seconds gives 60 / 3
    // * 9 = 180, shown as 3:00. With none done there is no average yet.
    if (done > 0 && done < games_) line += "  left about " + Clock(elapsed / done * (games_ - done));
    if (terminal_) {
      err_ << "\r" << line << "   " << std::flush;
      if (done == games_) err_ << "\n";
    } else if (done == games_ || done * 10 / std::max(games_, 1) != shownTenth_) {
      shownTenth_ = done * 10 / std::max(games_, 1);
      err_ << line << "\n";
    }
  }
  double Elapsed() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }

 private:
  int games_;
  bool terminal_;
  std::ostream& err_;
  int shownTenth_ = -1;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Starts `program` without waiting for it and returns its process id, or -1. The child reads no
// input, its output is discarded and its errors go to a fresh `logPath`, whose folder must exist.
// The argument pointers refer to the caller's strings, so these must live until posix_spawn
// returns.
pid_t Spawn(const std::string& program, const std::vector<std::string>& args, const std::string& logPath) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&files);
  return pid;
}

// Plays every task, `jobs` at a time. False when a play failed or the run was stopped.
bool PlayAll(const PaceRun& run, const std::vector<int>& games, const std::string& dir, int jobs, bool terminal,
             Progress& progress, std::ostream& err) {
  const std::string program = ThisProgram();
  if (program.empty()) {
    err << "skipline pace: cannot find this program to start the games with\n";
    return false;
  }
  std::vector<Task> tasks;
  for (int g : games)
    for (int p = 0; p < 2; ++p) tasks.push_back({g, p});
  // The logs are opened beside the series as a child is spawned, before it could make the folder
  // itself, so both players' folders must be there first.
  for (int p = 0; p < 2; ++p) {
    std::error_code ec;
    fs::create_directories(fs::path(PaceReport::SeriesPath(dir, p, 0)).parent_path(), ec);
    if (ec) {
      err << "skipline pace: cannot make the folder " << dir << ": " << ec.message() << "\n";
      return false;
    }
  }
  std::map<pid_t, Task> running;
  std::map<int, int> playsDone;  // by game
  size_t next = 0;
  int gamesDone = 0;
  bool failed = false;
  g_interrupted = 0;
  auto oldInt = std::signal(SIGINT, OnInterrupt);
  auto oldTerm = std::signal(SIGTERM, OnInterrupt);
  progress.Show(0);
  while (true) {
    // Fills the free places up to `jobs`. After a failure or a signal nothing new starts, but the
    // outer loop goes on until the running children have been collected.
    while (!failed && !g_interrupted && next < tasks.size() && static_cast<int>(running.size()) < jobs) {
      const Task t = tasks[next++];
      // The child gets the run's seed and works out the game's own in PlayOne. The overrides have
      // to go along, since tunables set in this process do not reach a new one.
      std::vector<std::string> args{"pace",
                                    "--play-game",
                                    std::to_string(t.game),
                                    "--player",
                                    PaceReport::kPlayers[size_t(t.player)],
                                    "--seed",
                                    std::to_string(run.seed),
                                    "--minutes",
                                    std::to_string(run.minutes),
                                    "--out",
                                    dir};
      for (const auto& [name, value] : run.overrides) {
        args.push_back("--set");
        args.push_back(name + "=" + value);
      }
      const pid_t pid = Spawn(program, args, PaceReport::SeriesPath(dir, t.player, t.game) + ".log");
      if (pid < 0) {
        err << "skipline pace: could not start a game\n";
        failed = true;
        break;
      }
      running[pid] = t;
    }
    if (running.empty()) break;
    int status = 0;
    const pid_t pid = waitpid(-1, &status, 0);
    if (pid < 0) {
      // A signal can end the wait early. Going round again starts nothing new and waits for the
      // children still running.
      if (errno == EINTR) continue;
      break;
    }
    auto it = running.find(pid);
    if (it == running.end()) continue;
    const Task t = it->second;
    running.erase(it);
    const std::string log = PaceReport::SeriesPath(dir, t.player, t.game) + ".log";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      // After an interrupt, failed children are expected, and their logs would only bury the
      // message printed at the end.
      if (!g_interrupted) {
        err << (terminal ? "\n" : "") << "skipline pace: game " << t.game << " ("
            << PaceReport::kPlayers[size_t(t.player)] << ") failed:\n"
            << ReadText(log);
      }
      failed = true;
      continue;
    }
    std::error_code ec;
    // On an error file_size returns a huge value, so only a log known to be empty is removed; one
    // with text in it stays beside the series.
    if (fs::file_size(log, ec) == 0) fs::remove(log, ec);
    if (++playsDone[t.game] == 2) progress.Show(++gamesDone);
  }
  std::signal(SIGINT, oldInt);
  std::signal(SIGTERM, oldTerm);
  if (g_interrupted) {
    err << (terminal ? "\n" : "") << "skipline pace: stopped after " << gamesDone << " of " << games.size()
        << " games; no report written\n";
    return false;
  }
  return !failed;
}

bool WriteRunFile(const PaceRun& run, const std::string& dir, std::ostream& err) {
  std::ofstream f(fs::path(dir) / kRunFile, std::ios::trunc);
  f << run.Json();
  // Flushing brings out errors of buffered writing, such as a full disk; a file that never opened
  // fails here as well.
  if (!f.flush()) {
    err << "skipline pace: could not write " << (fs::path(dir) / kRunFile).string() << "\n";
    return false;
  }
  return true;
}

bool ReadRunFile(const std::string& dir, PaceRun& run, std::ostream& err) {
  const fs::path path = fs::path(dir) / kRunFile;
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    err << "skipline pace merge: " << dir << " is not a pace run's folder (it has no " << kRunFile << ")\n";
    return false;
  }
  std::string error;
  if (!PaceRun::Parse(ReadText(path.string()), run, error)) {
    err << "skipline pace merge: " << path.string() << ": " << error << "\n";
    return false;
  }
  return true;
}

int WriteReport(const PaceReport& report, const std::string& out, std::ostream& sum, std::ostream& err) {
  if (!report.Write(out, err)) return 1;
  sum << report.Summary() << "The report: " << (fs::path(out) / "index.html").string() << "\n";
  return 0;
}

// Takes the folders in any order but demands a complete set: the same play settings as the first
// folder, each shard once and none left out. Folders for 0/3 and 2/3 alone stop with shard 1/3
// missing. These checks come before any series is loaded.
int Merge(const std::vector<std::string>& dirs, const std::string& out, std::ostream& sum, std::ostream& err) {
  if (dirs.empty()) {
    err << "skipline pace merge: name the shards' folders, then --out DIR\n";
    return 2;
  }
  PaceRun first;
  std::vector<bool> seen;
  for (size_t i = 0; i < dirs.size(); ++i) {
    PaceRun run;
    if (!ReadRunFile(dirs[i], run, err)) return 1;
    if (i == 0) {
      first = run;
      seen.assign(size_t(run.shards), false);
    } else if (!run.SamePlay(first) || run.shards != first.shards) {
      err << "skipline pace merge: " << dirs[i] << " played other games than " << dirs[0]
          << " (games, minutes, seed, --set or the number of shards differ)\n";
      return 1;
    }
    if (seen[size_t(run.shard)]) {
      err << "skipline pace merge: shard " << run.shard << "/" << run.shards << " is named twice\n";
      return 1;
    }
    seen[size_t(run.shard)] = true;
  }
  for (size_t k = 0; k < seen.size(); ++k)
    if (!seen[k]) {
      err << "skipline pace merge: shard " << k << "/" << first.shards << " is missing\n";
      return 1;
    }
  first.shard = 0;
  first.shards = 1;
  // A single run has its overrides in force while it makes the report, so they are applied here
  // too before Load. `first` already holds them, hence no `kept`.
  if (!SetTunables(
          [&first] {
            std::vector<std::string> sets;
            for (const auto& [n, v] : first.overrides) sets.push_back(n + "=" + v);
            return sets;
          }(),
          nullptr, err))
    return 1;
  PaceReport report;
  if (!report.Load(first, dirs, err)) return 1;
  return WriteReport(report, out, sum, err);
}

}  // namespace

// Mixing the run's seed first keeps neighbouring runs apart: with a plain sum, seed 1 game 1 would
// be the same as seed 2 game 0. Within a run no two games share a seed.
uint64_t PaceCommand::GameSeed(uint64_t runSeed, int game) {
  return SplitMix(SplitMix(runSeed) + static_cast<uint64_t>(game));
}

uint64_t PaceCommand::PlayerSeed(uint64_t gameSeed) { return SplitMix(gameSeed ^ 0x70617469656e74ULL); }

// The order of the branches matters: merge and the listing leave early, then the overrides are
// applied, and only then does a child turn off to its one play, so that it plays with them. What
// follows is the parent's work.
int PaceCommand::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CLI::App app{"Plays many seeded games with two simple players and writes a report of the game's pace",
               "skipline pace"};
  PaceRun run;
  int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  std::string outDir = "pace";
  std::vector<std::string> sets;
  std::string shard;
  bool list = false;
  app.add_option("--games", run.games, "Games to play (each by both players)")->check(CLI::Range(1, 1000000));
  app.add_option("--minutes", run.minutes, "Game minutes of each game")->check(CLI::Range(1, 10000));
  app.add_option("--seed", run.seed, "Seed of the run; game i plays a seed made from it and i");
  app.add_option("--jobs", jobs, "Games played at once (default: every core)")->check(CLI::Range(1, 4096));
  app.add_option("--out", outDir, "The report's folder");
  app.add_option("--set", sets, "NAME=VALUE: a tunable of the scene for this run (see --list-tunables)");
  app.add_option("--shard", shard, "K/N: play only the games i with i mod N == K (K from 0), keeping their series");
  app.add_flag("--list-tunables", list, "Print the tunables that --set can change, with their values");
  int playGame = -1;
  std::string player;
  // An empty group hides an option from CLI11's help; these two are for the children that PlayAll
  // starts.
  app.add_option("--play-game", playGame)->group("");
  app.add_option("--player", player)->group("");
  auto* merge = app.add_subcommand("merge", "Join shards' folders into one report");
  std::vector<std::string> mergeDirs;
  std::string mergeOut;
  merge->add_option("dirs", mergeDirs, "The shards' folders")->required();
  merge->add_option("--out", mergeOut, "The report's folder")->required();

  // CLI11 takes a vector of arguments with the last one first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    return app.exit(e, out, err);
  }
  if (*merge) return Merge(mergeDirs, mergeOut, out, err);
  if (list) {
    if (!SetTunables(sets, nullptr, err)) return 2;
    out << Tunables::Listing();
    return 0;
  }
  if (!SetTunables(sets, &run.overrides, err)) return 2;
  if (playGame >= 0 || !player.empty()) return PlayOne(playGame, player, run, outDir, err);

  if (!shard.empty()) {
    int k = -1, n = 0;
    char tail = 0;
    // The %c must find nothing: 1/4x would read three items. The character test refuses what %d
    // lets through, such as a leading space or a plus sign.
    if (std::sscanf(shard.c_str(), "%d/%d%c", &k, &n, &tail) != 2 || n < 1 || k < 0 || k >= n ||
        shard.find_first_not_of("0123456789/") != std::string::npos) {
      err << "skipline pace: --shard takes K/N with K from 0 to N - 1 (0/4 … 3/4), not \"" << shard << "\"\n";
      return 2;
    }
    run.shard = k;
    run.shards = n;
  }
  std::vector<int> games;
  // Shard 1 of 4 with 10 games plays 1, 5 and 9. With more shards than games the list can be
  // empty; the run file is still written, so a merge finds that shard.
  for (int g = run.shard; g < run.games; g += run.shards) games.push_back(g);

  std::error_code ec;
  fs::create_directories(outDir, ec);
  if (ec || !fs::is_directory(outDir, ec)) {
    err << "skipline pace: cannot make the folder " << outDir << "\n";
    return 1;
  }
  const bool terminal = isatty(STDERR_FILENO) != 0;
  err << "skipline pace: " << games.size() << " games of " << run.minutes << " minutes, each by the greedy and the "
      << "patient player, " << jobs << " at a time" << (run.shards > 1 ? ", shard " + shard : "") << "\n";
  Progress progress(static_cast<int>(games.size()), terminal, err);
  if (!PlayAll(run, games, outDir, jobs, terminal, progress, err)) return 1;
  if (!WriteRunFile(run, outDir, err)) return 1;
  const double played = progress.Elapsed();
  if (run.shards > 1) {
    out << "Played " << games.size() << " games of shard " << run.shard << "/" << run.shards << " in " << Clock(played)
        << "; their series are in " << outDir << ". Join the shards with: skipline pace merge DIR... --out DIR\n";
    return 0;
  }
  PaceReport report;
  if (!report.Load(run, {outDir}, err)) return 1;
  const int status = WriteReport(report, outDir, out, err);
  out << "Played in " << Clock(played) << " (" << jobs << " at a time).\n";
  // A single run's report holds every figure; the series go.
  fs::remove_all(fs::path(outDir) / "series", ec);
  return status;
}

}  // namespace skipline
