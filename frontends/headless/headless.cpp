// Headless runs: the real scenes, frame by frame, driven by a script.
#include "frontends/headless/headless.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <fstream>
#include <optional>
#include <thread>

#include "core/game_manager.h"
#include "core/level_manager.h"
#include "frontends/headless/script.h"
#include "platform/private_file.h"
#include "scenes/scenes.h"

namespace skipline {

bool ParseSize(const std::string& text, int& width, int& height) {
  auto x = text.find('x');
  if (x == std::string::npos) return false;
  std::string w = text.substr(0, x), h = text.substr(x + 1);
  auto digits = [](const std::string& s) {
    return !s.empty() && s.size() <= 5 && s.find_first_not_of("0123456789") == std::string::npos;
  };
  if (!digits(w) || !digits(h)) return false;
  width = std::stoi(w);
  height = std::stoi(h);
  return width >= 16 && height >= 16 && width <= 16384 && height <= 16384;
}

bool CheckRunSeconds(double seconds, std::string& error) {
  if (std::isfinite(seconds) && seconds <= kMaxRunSeconds) return true;
  error = "--seconds must be a number of game seconds from 0 to 1000000";
  return false;
}

namespace {

// Ctrl+C or a polite kill ends the run through the normal quit, so the quit
// event is sent and the store commits.
volatile std::sig_atomic_t g_stop = 0;
extern "C" void OnStopSignal(int) { g_stop = 1; }

// Drags and held keys of a script, spread over the frames they last. A new
// drag lets go of one still running.
class ScriptedPointer {
 public:
  void Start(const ScriptAction& a, double now) {
    if (a.verb == ScriptAction::Verb::Drag) {
      if (drag_) pendingUp_ = true;
      drag_ = a;
      dragStart_ = now;
      pressed_ = false;
    } else {
      holds_.push_back({a.key, now + a.seconds, false});
    }
  }
  // Before the frame at time `now`.
  void Step(platform::Input& in, double now) {
    if (pendingUp_) {
      in.PointerUp(in.PointerPosition());
      pendingUp_ = false;
    }
    if (drag_) {
      const ScriptAction& d = *drag_;
      if (!pressed_) {
        in.PointerDown(d.point);
        pressed_ = true;
      }
      const double u = d.seconds > 0.0 ? std::clamp((now - dragStart_) / d.seconds, 0.0, 1.0) : 1.0;
      in.PointerMove(d.point + (d.endPoint - d.point) * static_cast<float>(u));
      if (u >= 1.0) {
        in.PointerUp(d.endPoint);
        drag_.reset();
      }
    }
    for (auto it = holds_.begin(); it != holds_.end();) {
      if (!it->down) {
        in.PressKey(it->key);
        it->down = true;
      }
      if (now + 1e-9 >= it->until) {
        in.ReleaseKey(it->key);
        it = holds_.erase(it);
      } else {
        ++it;
      }
    }
  }

 private:
  struct Held {
    platform::Key key;
    double until;
    bool down;
  };
  std::optional<ScriptAction> drag_;
  double dragStart_ = 0.0;
  bool pressed_ = false;
  bool pendingUp_ = false;
  std::vector<Held> holds_;
};

}  // namespace

bool WriteDump(platform::Engine& e, const std::string& path, std::ostream& err, int quality) {
  platform::MakePrivateOutputFile(path);  // the player's stored values are in it
  std::ofstream f(path, std::ios::trunc);
  nlohmann::json state = DumpState(e);
  if (quality >= 0) state["quality"] = quality;
  // Text that is not UTF-8 (an object name, a log line) is written with
  // replacement characters rather than ending the run.
  if (f) f << state.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  if (!f) {
    err << "skipline: could not write the dump to " << path << "\n";
    return false;
  }
  return true;
}

int RunHeadless(const RunOptions& o, std::ostream& out, std::ostream& err) {
  Script script;
  if (!o.scriptPath.empty()) {
    std::ifstream in(o.scriptPath);
    if (!in) {
      err << "skipline: cannot read the script " << o.scriptPath << "\n";
      return 2;
    }
    std::string error;
    auto parsed = ParseScript(in, TargetNames(), error);
    if (!parsed) {
      err << "skipline: " << o.scriptPath << ": " << error << "\n";
      return 2;
    }
    script = *parsed;
    for (const ScriptAction& a : script.actions)
      if (a.verb == ScriptAction::Verb::Shot && !o.shot) {
        err << "skipline: " << o.scriptPath << ": script line " << a.line
            << ": shot draws pictures only in a --screenshot run (it sets the picture's size)\n";
        return 2;
      }
  }
  if (o.fps < 1 || o.fps > 1000) {
    err << "skipline: --fps must be between 1 and 1000\n";
    return 2;
  }
  if (std::string error; !CheckRunSeconds(o.seconds, error)) {
    err << "skipline: " << error << "\n";
    return 2;
  }

  std::unique_ptr<platform::Engine> game = CreateGameEngine(o, nullptr, err);
  platform::Engine& engine = *game;

  g_stop = 0;
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
  const float dt = 1.0f / float(o.fps);
  const int steps =
      dt > platform::Engine::kLongestStep ? static_cast<int>(std::ceil(dt / platform::Engine::kLongestStep)) : 1;
  const float step = dt / static_cast<float>(steps);
  const int64_t frames = o.seconds < 0 ? -1 : std::llround(o.seconds * o.fps);
  size_t next = 0;
  ScriptedPointer pointer;
  int status = 0;
  auto wallStart = std::chrono::steady_clock::now();
  double lastReport = 0.0;
  for (int64_t f = 1; frames < 0 || f <= frames; ++f) {
    const double t = double(f) / double(o.fps);
    // Input actions due by this frame go down before it; dumps and quits after.
    std::vector<const ScriptAction*> after;
    while (next < script.actions.size() && script.actions[next].time <= t + 1e-9) {
      const ScriptAction& a = script.actions[next++];
      switch (a.verb) {
        case ScriptAction::Verb::Key:
          engine.input().PressKey(a.key);
          engine.input().ReleaseKey(a.key);  // down for this frame only
          break;
        case ScriptAction::Verb::Drag:
        case ScriptAction::Verb::Hold: pointer.Start(a, t); break;
        case ScriptAction::Verb::Tap: engine.input().Tap(a.point); break;
        case ScriptAction::Verb::Press:
          if (auto p = TargetCenter(engine, a.argument)) engine.input().Tap(*p);
          else
            engine.Warn("script line " + std::to_string(a.line) + ": target \"" + a.argument + "\" is not on screen");
          break;
        default: after.push_back(&a);
      }
    }
    pointer.Step(engine.input(), t);
    if (o.autoplay) AutoplayStep(engine);
    // A frame longer than the game's longest step runs as equal steps, its
    // input before the first (a recording keeps each step as a frame).
    for (int s = 0; s < steps; ++s) {
      if (s > 0 && engine.QuitRequested()) break;
      if (o.beforeFrame) o.beforeFrame(engine, step);
      engine.Frame(step);
    }
    bool quit = false;
    for (const ScriptAction* a : after) {
      if (a->verb == ScriptAction::Verb::Dump && !WriteDump(engine, a->argument, err)) status = 1;
      if (a->verb == ScriptAction::Verb::Shot && !o.shot(engine, a->argument, err)) status = 1;
      if (a->verb == ScriptAction::Verb::Quit) quit = true;
    }
    if (o.realTime) {
      std::this_thread::sleep_until(wallStart + std::chrono::duration<double>(t));
      if (t - lastReport >= 1.0) {
        lastReport = t;
        out << "t=" << int(t) << "s  " << GameStateName(LevelManager::gamestate) << "  jumpers "
            << (LevelManager::instance ? LevelManager::instance->jumperControlList.size() : 0) << "  coins "
            << GameManager::TotalCoin() << std::endl;
      }
    }
    if (quit || engine.QuitRequested() || g_stop) break;
  }
  if (o.afterLastFrame && !o.afterLastFrame(engine, err)) status = 1;
  engine.Quit();
  if (!o.dumpPath.empty() && !WriteDump(engine, o.dumpPath, err)) status = 1;
  return status;
}

}  // namespace skipline
