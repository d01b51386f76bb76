#pragma once
// Recordings of a run, and playing one back frame for frame.
//
// A recording holds what a run cannot make again by itself: the seed of its
// random numbers, the screen, every stored value as it was before the first
// scene loaded, and for every frame its length and the input that reached the
// game before it (keys down and up, taps, the pointer going down, moving
// and up), in order. The game itself is deterministic for
// these, so a headless playback of the file ends in the same state as the
// run that wrote it: a player's bug report becomes a file that reproduces it.
//
// The file is plain text, one item a line, each line of a frame starting with
// the frame's number:
//
//   skipline-recording 1
//   seed 1234
//   scene 1                            (the scene the loader opens)
//   screen 1080 1920
//   store int jumperlistCount 1
//   store float totalCoin 43fa0000     (the float's bits, so -0 and NaN survive)
//   1 frame 0.0166666675               (frame 1 runs for this many seconds)
//   2 key Y                            (before frame 2: Y went down)
//   2 tap 540 960
//   2 keyup Y                          (also down X Y, move X Y, up X Y: the pointer)
//   2 screen 540 960                   (the window changed size)
//   2 warn script line 4: target "merge" is not on screen
//   2 frame 0.0166666675
//   end 2                              (the run ended here; missing after a crash)
//
// Keys in the store are written with %XX for every byte outside letters,
// digits and "_.-".
#include <cstdint>
#include <fstream>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace skipline {

struct RunOptions;

struct RecordedFrame {
  float dt = 0.0f;
  std::optional<platform::Screen> screen;  // set when it changed before this frame
  std::vector<platform::InputEvent> input;
  std::vector<std::string> warnings;  // messages given before this frame
};

struct Recording {
  uint64_t seed = 0;
  int playScene = 1;  // the scene the loader opens
  platform::Screen screen;
  std::vector<platform::StoredValue> store;
  std::vector<RecordedFrame> frames;
  bool complete = false;  // the "end" line was there
  std::string leftOut;    // without it: why a last line cut short was left out
};

// Writes a recording while the game runs.
class ReplayRecorder {
 public:
  explicit ReplayRecorder(std::string path) : path_(std::move(path)) {}
  // The header, from the engine before its first scene loads. Starts the file
  // afresh (a second engine, as when a window cannot open, starts it again).
  bool Start(platform::Engine& e, uint64_t seed, int playScene, std::ostream& err);
  // Called just before each frame with the frame's length.
  void BeforeFrame(platform::Engine& e, float dt);
  // The "end" line; false (with a message) when the file could not be written.
  bool Finish(std::ostream& err);

 private:
  std::string path_;
  std::ofstream out_;
  int64_t frame_ = 0;
  platform::Screen screen_;
  size_t warningsSeen_ = 0;
  bool failed_ = false;
};

// Reads a recording; nothing, and a message naming the line, when it is not one.
std::optional<Recording> ReadRecording(std::istream& in, std::string& error);

// The game as a recording starts it: its seed and screen, its stored values
// in a store kept in memory (the player's own progress is never touched).
// Each frontend that plays recordings defines it with its own assets (the
// desktop's in services_desktop.cpp: the sound files).
std::unique_ptr<platform::Engine> CreateReplayEngine(const Recording& r, bool verbose, std::ostream& err);

// Plays `options.replayPath` back headless, then quits and writes
// `options.dumpPath` if given. Returns the process exit code.
int RunReplay(const RunOptions& options, std::ostream& out, std::ostream& err);

}  // namespace skipline
