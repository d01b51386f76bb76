#pragma once
// A run of the game as every frontend asks for it (the desktop's options,
// the node runner's), and the headless loop that plays it without a window.
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "platform/audio.h"
#include "platform/engine.h"

namespace skipline {

struct RunOptions {
  bool headless = false;
  std::string dataDir;       // empty: the user's data folder
  bool memoryStore = false;  // a store and analytics of the run's own, in memory: nothing goes to dataDir
  double seconds = -1.0;     // game seconds to run; < 0: until quit
  int fps = 60;
  std::optional<uint64_t> seed;
  std::string scriptPath;
  std::string dumpPath;
  int width = 1080;
  int height = 1920;
  bool verbose = false;
  bool realTime = false;  // pace frames to the wall clock
  bool autoplay = false;  // a simple player presses the shop and the merge button
  int playScene = 1;      // the scene the loader opens (the rope game; 2 the runner)
  // Called after the last frame, before the quit (screenshots).
  std::function<bool(platform::Engine&, std::ostream& err)> afterLastFrame;
  // A script's "shot FILE": draws the frame just run into FILE (a PNG);
  // set by --screenshot. Without it a script with a shot does not run.
  std::function<bool(platform::Engine&, const std::string& file, std::ostream& err)> shot;
  std::string recordPath;  // --record: write a recording of the run here
  std::string replayPath;  // --replay: play this recording back
  // Called once the engine exists, before its first scene loads, with the
  // seed it was given (recordings).
  std::function<void(platform::Engine&, uint64_t seed)> onEngineCreated;
  // Called just before every frame with the frame's length (recordings).
  std::function<void(platform::Engine&, float dt)> beforeFrame;
};

// The game as every frontend starts it: the progress store, analytics, the
// sounds, both scenes registered and the loader scene loaded. `audio` null:
// plays are only recorded. Each frontend defines it with its own services
// (the desktop's in services_desktop.cpp: the store in the data folder,
// analytics beside it, the sound files); the headless run below uses it.
std::unique_ptr<platform::Engine> CreateGameEngine(const RunOptions& options,
                                                   std::unique_ptr<platform::AudioOutput> audio, std::ostream& err);

// Runs the game without a window: frames of 1/fps seconds of game time until
// `seconds`, then quit, then the dump. Returns the process exit code.
int RunHeadless(const RunOptions& options, std::ostream& out, std::ostream& err);

// Writes DumpState as JSON to `path`; false and a message when it cannot.
// `quality` >= 0: the picture's quality level in use, as "quality" (a drawn run's).
bool WriteDump(platform::Engine& e, const std::string& path, std::ostream& err, int quality = -1);

// Parses "WxH"; false for anything else or sizes outside 16 … 16384.
bool ParseSize(const std::string& text, int& width, int& height);

// The longest run --seconds asks for: a million game seconds (over eleven days).
inline constexpr double kMaxRunSeconds = 1e6;
// --seconds: a number from 0 to kMaxRunSeconds, or below 0 for "until quit"
// (the default). False with a message for NaN, infinities and longer runs.
bool CheckRunSeconds(double seconds, std::string& error);

}  // namespace skipline
