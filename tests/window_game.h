#pragma once
// The game in a real window inside the test's own process, for the suites
// named *Window that play it with clicks and drags sent through the X server
// by xdotool: the display to itself, the GL driver kept loaded, the engine
// set up as the desktop game sets it up.
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "frontends/desktop/offscreen/offscreen.h"
#include "frontends/desktop/services_desktop.h"
#include "frontends/desktop/window/window.h"
#include "platform/engine.h"
#include "scenes/scenes.h"
#include "tests/window_lock.h"

namespace skipline::testing {

// Why a window test that sends X input cannot run here; empty when it can.
inline std::string XInputUnavailable() {
  if (!std::getenv("DISPLAY")) return "no display (run the tests under xvfb-run to include this one)";
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) return "no xdotool";
  return {};
}

inline platform::EngineServices SeededServices(unsigned seed) {
  platform::EngineServices s;
  s.seed = seed;
  return s;
}

// Whether this process has played in a real window (tests/window_game.cpp
// spares such a process the sanitizer's leak check at its exit).
inline bool& RealWindowPlayed() {
  static bool played = false;
  return played;
}

class WindowGame {
 public:
  // The scenes are registered with `playScene` as the one played after the loader.
  explicit WindowGame(int playScene = kGameScene, unsigned seed = 5) : engine(SeededServices(seed)) {
    engine.echoWarnings = false;
    RegisterDesktopAssets(engine, true, std::cerr);
    RegisterGameScenes(engine, playScene);
  }

  // Plays in a 540 x 960 window named `title` (xdotool finds it by that name,
  // not another test's) for `seconds` of game time at most, as fast as the
  // rasteriser goes; the window's exit status.
  int Play(const std::string& title, double seconds) {
    WindowOptions o;
    o.width = 540;
    o.height = 960;
    o.seconds = seconds;
    o.vsync = false;
    o.samples = 0;
    o.quality = 0;  // the full picture, whatever the rasteriser's pace
    o.title = title;
    RealWindowPlayed() = true;
    return RunWindowed(engine, o);
  }

 private:
  WindowLock display_;  // one game window on the display at a time, so it keeps the focus
  // An offscreen context alive for the whole test keeps Mesa's driver loaded
  // after the window's display closes, so a sanitizer run can still name
  // (and pass over) the few bytes the driver keeps.
  std::string error_;
  std::unique_ptr<OffscreenRenderer> keepDriver_ = OffscreenRenderer::Create(16, 16, error_);

 public:
  platform::Engine engine;
};

}  // namespace skipline::testing
