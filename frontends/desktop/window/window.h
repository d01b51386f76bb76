#pragma once
// The game in a desktop window (GLFW): a portrait window, the frame loop,
// mouse clicks as taps, letter keys, pausing while minimised or in the
// background, and quitting when the window closes. No GLFW or GL header
// leaks out of here.
#include <functional>
#include <string>

namespace platform {
class Engine;
}

namespace skipline {

struct WindowOptions {
  int width = 540;  // window size in screen units; HiDPI screens get more pixels
  int height = 960;
  bool vsync = true;  // pace frames to the display
  // Without vsync: frames a second at most, unless the game sets its own
  // target frame rate (Time::targetFrameRate > 0), which then wins.
  int maxFrameRate = 500;
  bool overlay = false;  // frame rate and frame time at the upper left
  // Multisampling: samples a pixel, 0 for none; -1 picks 4 on a graphics
  // card and none on a software rasteriser (which pays dearly for it).
  int samples = -1;
  std::string title = "Skipline";
  // The picture's quality level (frontends/gles3/adaptive_quality.h): -1
  // follows the frame rate; 0 … the last level holds that one.
  int quality = -1;
  // Where the level in use is written whenever it changes (the dump's).
  int* qualityInUse = nullptr;
  // Quit by itself after this much game time (< 0: run until closed).
  double seconds = -1.0;
  // Called just before every frame with its length, the frame's input in
  // place (the autoplayer, recordings).
  std::function<void(platform::Engine&, float dt)> beforeFrame;
};

// Runs the engine (its scenes registered, the first one loaded) in a window
// until the window closes or the game asks to quit; then the engine's quit
// (Engine::Quit) runs. Returns the exit code: 0, or 1 with a message on
// stderr when no window can be opened (no display, no GL ES 3).
int RunWindowed(platform::Engine& engine, const WindowOptions& options);

}  // namespace skipline
