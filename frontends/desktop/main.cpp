// skipline: the desktop entry point.
//
//   skipline [--headless] [--data-dir DIR] [--seconds T] [--fps 60] [--seed S]
//            [--script FILE] [--dump FILE] [--size WxH] [--autoplay] [--verbose]
//            [--screenshot FILE.png] [--no-vsync] [--overlay] [--scene game|runner] [--record FILE]
//   skipline --replay FILE [--headless] [--dump FILE]
//   skipline store list|get KEY|set KEY int|float VALUE|reset [--data-dir DIR]
//   skipline pace [--games N] [--minutes M] [--seed S] [--jobs J] [--out DIR] [--set NAME=VALUE]... [--shard K/N]
//   skipline pace --list-tunables | merge DIR... --out DIR
//
// Built twice: skipline, headless (no GL, X11 or audio library), and
// skipline_window, which it hands a window, a screenshot or sound over to.
#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "frontends/desktop/command_line_words.h"
#include "frontends/desktop/desktop_backends.h"
#include "frontends/desktop/leak_check.h"
#ifdef SKIPLINE_DRAWING_PROGRAM
#include "frontends/desktop/offscreen/offscreen.h"
#endif
#include "frontends/desktop/services_desktop.h"
#include "frontends/desktop/store_command.h"
#include "frontends/gles3/adaptive_quality.h"
#include "frontends/headless/headless.h"
#include "frontends/headless/pace_command.h"
#include "frontends/headless/replay.h"
#include "platform/printable_text.h"
#include "platform/version.h"
#include "scenes/scenes.h"
#include "screens/performance_overlay.h"

#if defined(__SANITIZE_ADDRESS__) && defined(SKIPLINE_DRAWING_PROGRAM)
// See frontends/desktop/leak_check.h.
extern "C" int __lsan_is_turned_off() { return skipline::DrewWithTheGl() ? 1 : 0; }
#endif

namespace {

// Numbers on the command line are plain decimals: no sign where none is
// meant, no hex, no spaces, nothing after the number, nothing out of range
// wrapped round. A flag's value goes into its message as it was given.
std::string Given(const std::string& text) { return "\"" + platform::PrintableText(text) + "\""; }

bool ParseWhole(const std::string& text, uint64_t most, uint64_t& out) {
  if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  out = 0;
  for (const char c : text) {
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    if (out > (most - digit) / 10) return false;
    out = out * 10 + digit;
  }
  return true;
}

// [-]digits[.digits][e[+-]digits], or with digits only after the point.
bool ParseDecimal(const std::string& text, double& out) {
  size_t i = 0;
  auto digits = [&] {
    const size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i > start;
  };
  if (i < text.size() && text[i] == '-') ++i;
  bool any = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    any = digits() || any;
  }
  if (!any) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (!digits()) return false;
  }
  if (i != text.size()) return false;
  out = std::strtod(text.c_str(), nullptr);
  return std::isfinite(out);
}

// The window, screenshot and sound: this program's own in the drawing
// program; the headless one hands the command line over to it, and comes
// back only when it cannot.
const skipline::DesktopBackends* Drawing(char** argv, std::string& error) {
#ifdef SKIPLINE_DRAWING_PROGRAM
  (void)argv;
  (void)error;
  return skipline::DrawingBackends();
#else
  skipline::RunDrawingProgram(argv, error);
  return nullptr;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Skipline: turn the rope, jump, earn, upgrade."};
  // Only what the line names is built (see command_line_words.h).
  const skipline::CommandLineWords words(argc, argv);
  auto option = [&](const char* name, auto& value, const char* help) {
    return words.Names(name) ? app.add_option(name, value, help) : nullptr;
  };
  auto flag = [&](const char* name, bool& value, const char* help) {
    return words.Names(name) ? app.add_flag(name, value, help) : nullptr;
  };
  auto present = [](const CLI::Option* opt) { return opt && *opt; };
  if (words.Names("--version")) app.set_version_flag("--version", std::string(platform::kAppVersion));
  skipline::RunOptions o;
  std::string size = "1080x1920";
  std::string seedText, secondsText, fpsText;
  flag("--headless", o.headless, "Run without a window, as fast as possible");
  auto* dataDirOpt = option("--data-dir", o.dataDir, "Folder of the progress store (default: the user's data folder)");
  auto* secondsOpt = option("--seconds", secondsText, "Game seconds to run, then quit (0 to 1000000)");
  auto* fpsOpt = option("--fps", fpsText, "Frames per game second of a headless run (1 to 1000)");
  auto* seedOpt = option("--seed", seedText, "Seed of the random numbers, for repeatable runs");
  if (auto* opt = option("--script", o.scriptPath, "Timed actions for a headless run")) opt->check(CLI::ExistingFile);
  auto* dumpOpt = option("--dump", o.dumpPath, "Write the state as JSON after the run");
  auto* sizeOpt = option("--size", size, "Screen size WxH in pixels");
  flag("--verbose", o.verbose, "Echo the development log");
  flag("--autoplay", o.autoplay, "A simple player buys the first affordable upgrade and merges");
  std::string scene = "game";
  option("--scene", scene, "The scene to play: game (the rope game) or runner");
  std::string screenshot;
  std::vector<std::string> shotCameraText;
  std::vector<float> shotCamera;
  if (auto* opt =
          option("--shot-camera", shotCameraText, "For --screenshot: place the camera at X Y Z looking at TX TY TZ"))
    opt->expected(6);
  bool noVsync = false, overlay = false;
  auto* screenshotOpt =
      option("--screenshot", screenshot, "Render offscreen after --seconds of game time and write a PNG");
  flag("--no-vsync", noVsync, "Do not wait for the display; cap at the game's frame rate");
  flag("--overlay", overlay, "Show the frame-time overlay");
  int quality = -1;
  if (auto* opt = option("--quality", quality,
                         "Hold the picture's quality at this level (0: the full picture); without it the window "
                         "follows its frame rate"))
    opt->check(CLI::Range(0, skipline::gfx::kQualityLevelCount - 1));
  auto* recordOpt = option("--record", o.recordPath, "Record the seed, the store and every frame's input to FILE");
  if (auto* opt = option("--replay", o.replayPath, "Play a recording back headless, frame for frame"))
    opt->check(CLI::ExistingFile);

  CLI::App* store = nullptr;
  CLI::Option* storeDataDirOpt = nullptr;
  std::vector<std::string> storeArgs;
  if (words.Names("store")) {
    store = app.add_subcommand("store", "Read or edit the progress store");
    store->add_option("args", storeArgs, "list | get KEY | set KEY int|float VALUE | reset")->required();
    storeDataDirOpt = store->add_option("--data-dir", o.dataDir, "Folder of the progress store");
    store->positionals_at_end(false);
  }

  // Its own options follow it (see pace_command.h).
  CLI::App* pace = nullptr;
  if (words.Names("pace")) {
    pace = app.add_subcommand("pace", "Play many seeded games and write a report of the game's pace");
    pace->prefix_command();
    pace->set_help_flag();
  }

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }
  if (pace && *pace) return skipline::PaceCommand::Run(pace->remaining(), std::cout, std::cerr);
  if (uint64_t seed = 0; present(seedOpt)) {
    if (!ParseWhole(seedText, UINT64_MAX, seed)) {
      std::cerr << "skipline: --seed must be a whole number from 0 to " << UINT64_MAX << ", not " << Given(seedText)
                << "\n";
      return 2;
    }
    o.seed = seed;
  }
  // NaN and 1e20 would run for ever: only 0 … kMaxRunSeconds is taken.
  if (std::string error; present(secondsOpt) && !(ParseDecimal(secondsText, o.seconds) && o.seconds >= 0 &&
                                                  skipline::CheckRunSeconds(o.seconds, error))) {
    std::cerr << "skipline: --seconds must be a number of game seconds from 0 to 1000000, not " << Given(secondsText)
              << "\n";
    return 2;
  }
  if (uint64_t fps = 0; present(fpsOpt)) {
    if (!ParseWhole(fpsText, 1000, fps) || fps < 1) {
      std::cerr << "skipline: --fps must be a whole number from 1 to 1000, not " << Given(fpsText) << "\n";
      return 2;
    }
    o.fps = static_cast<int>(fps);
  }
  // An empty folder or file name would mean the player's own folder or no file at all.
  const std::pair<CLI::Option*, const std::string*> named[] = {
      {dataDirOpt, &o.dataDir},   {storeDataDirOpt, &o.dataDir}, {dumpOpt, &o.dumpPath},
      {recordOpt, &o.recordPath}, {screenshotOpt, &screenshot},
  };
  for (const auto& [opt, value] : named)
    if (present(opt) && value->empty()) {
      std::cerr << "skipline: " << opt->get_name() << " needs a name, not \"\"\n";
      return 2;
    }
  o.playScene = skipline::PlaySceneIndex(scene);
  if (o.playScene < 0) {
    std::cerr << "skipline: --scene must be game or runner, not \"" << scene << "\"\n";
    return 2;
  }
  for (const std::string& text : shotCameraText)
    if (double v = 0; !ParseDecimal(text, v) || std::fabs(v) > 1e6) {
      std::cerr << "skipline: --shot-camera takes six numbers (X Y Z TX TY TZ) within +-1000000, not";
      for (const std::string& given : shotCameraText) std::cerr << " " << Given(given);
      std::cerr << "\n";
      return 2;
    } else {
      shotCamera.push_back(static_cast<float>(v));
    }
  const bool sizeGiven = present(sizeOpt);
  if (!skipline::ParseSize(size, o.width, o.height)) {
    std::cerr << "skipline: --size must look like 1080x1920 (16 to 16384 pixels each way), not \"" << size << "\"\n";
    return 2;
  }
  std::string dataDir = skipline::ResolveDataDir(o.dataDir);
  if (store && *store) return skipline::RunStoreCommand(storeArgs, dataDir, std::cout, std::cerr);
  o.dataDir = dataDir;

  if (!o.replayPath.empty()) {
    if (!o.recordPath.empty() || !o.scriptPath.empty() || o.autoplay || !screenshot.empty()) {
      std::cerr << "skipline: --replay plays a recording as it is; --record, --script, --autoplay and --screenshot "
                   "do not go with it\n";
      return 2;
    }
    return skipline::RunReplay(o, std::cout, std::cerr);
  }
  std::string drawingError;
  const skipline::DesktopBackends* backends =
      !screenshot.empty() || !o.headless ? Drawing(argv, drawingError) : nullptr;
  skipline::DrewWithTheGl() = backends != nullptr;
  std::unique_ptr<skipline::ReplayRecorder> recorder;
  if (!o.recordPath.empty()) {
    recorder = std::make_unique<skipline::ReplayRecorder>(o.recordPath);
    o.onEngineCreated = [&recorder, &o](platform::Engine& e, uint64_t s) {
      recorder->Start(e, s, o.playScene, std::cerr);
    };
    o.beforeFrame = [&recorder](platform::Engine& e, float dt) { recorder->BeforeFrame(e, dt); };
  }
  auto finishRecording = [&recorder](int status) {
    if (recorder && !recorder->Finish(std::cerr) && status == 0) return 1;
    return status;
  };

  skipline::PerformansIncele::shown = overlay;
  if (!screenshot.empty()) {
    // A headless run that draws its last frame offscreen (no display needed).
    if (o.seconds < 0) o.seconds = 3.0;
    if (!backends) {
      std::cerr << "skipline: no screenshot: " << drawingError << "\n";
      return 1;
    }
#ifdef SKIPLINE_DRAWING_PROGRAM
    const int w = o.width, h = o.height;
    // One offscreen target for the run's every picture, made at the first.
    auto target = std::make_shared<std::unique_ptr<skipline::OffscreenRenderer>>();
    auto draw = [target, w, h](platform::Engine& engine, const std::string& file, std::string& error) {
      if (!*target) *target = skipline::OffscreenRenderer::Create(w, h, error);
      return *target && skipline::RenderScreenshot(**target, engine, file, error);
    };
    o.shot = [draw](platform::Engine& engine, const std::string& file, std::ostream& err) {
      std::string error;
      if (draw(engine, file, error)) return true;
      err << "skipline: no picture " << Given(file) << ": " << error << "\n";
      return false;
    };
    o.afterLastFrame = [screenshot, draw, shotCamera](platform::Engine& engine, std::ostream& err) {
      if (platform::Camera* cam = engine.MainCamera(); cam && shotCamera.size() == 6) {
        const platform::Vec3 from{shotCamera[0], shotCamera[1], shotCamera[2]};
        const platform::Vec3 d = platform::Vec3{shotCamera[3], shotCamera[4], shotCamera[5]} - from;
        const float yaw = std::atan2(d.x, d.z) * platform::kRadToDeg;
        const float pitch = -std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * platform::kRadToDeg;
        cam->object().SetPosition(from);
        cam->object().SetEulerAngles({pitch, yaw, 0.0f});
      }
      std::string error;
      if (draw(engine, screenshot, error)) return true;
      err << "skipline: no screenshot: " << error << "\n";
      return false;
    };
#endif
    return finishRecording(skipline::RunHeadless(o, std::cout, std::cerr));
  }
  if (o.headless) return finishRecording(skipline::RunHeadless(o, std::cout, std::cerr));

  int status = 1;
  if (backends) {
    std::vector<std::string> messages;
    auto audio = backends->openSound(messages);
    for (const std::string& m : messages) std::cerr << "skipline: " << m << "\n";
    auto engine = skipline::CreateGameEngine(o, std::move(audio), std::cerr);
    skipline::WindowOptions window;
    if (sizeGiven) {
      window.width = o.width;
      window.height = o.height;
    }
    window.vsync = !noVsync;
    int qualityInUse = 0;
    window.quality = quality;
    window.qualityInUse = &qualityInUse;
    window.overlay = false;  // the game's own overlay line shows it (F3 toggles)
    window.seconds = o.seconds;
    window.beforeFrame = [&o](platform::Engine& e, float dt) {
      if (o.autoplay) skipline::AutoplayStep(e);
      if (o.beforeFrame) o.beforeFrame(e, dt);
    };
    status = backends->runWindowed(*engine, window);
    if (status == 0) {
      if (!o.dumpPath.empty() && !skipline::WriteDump(*engine, o.dumpPath, std::cerr, qualityInUse)) status = 1;
      return finishRecording(status);
    }
  }
  // No window here (no display): the game still runs, without a picture.
  if (!drawingError.empty()) std::cerr << "skipline: " << drawingError << "\n";
  std::cerr << "skipline: no window could be opened; the game runs headless in real time "
               "(Ctrl+C to stop)\n";
  o.realTime = true;
  return finishRecording(skipline::RunHeadless(o, std::cout, std::cerr));
}
