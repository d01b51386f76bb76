// skipline_node: the browser build's game run headless under node, with the
// desktop's own headless loop (frontends/headless/headless.cpp), so that for one
// seed and script its dump can be held against the desktop's byte for byte.
//
//   node skipline_node.js [--seconds T] [--fps 60] [--seed S] [--script FILE]
//                         [--dump FILE] [--size WxH] [--scene game|runner] [--autoplay] [--verbose]
//   node skipline_node.js --icons FILE
//
// --icons writes the interface's icons as the page paints them at start-up
// (width × height bytes, rows top down) and runs nothing: the tests hold
// them against the desktop build's (skipline_icon_bake --mask).
//
// The progress store lives in memory (a fresh start, as a desktop run in an
// empty --data-dir), the sounds are the ones the page makes at start-up.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "frontends/gles3/icons.h"
#include "frontends/headless/headless.h"
#include "frontends/web/web_services.h"
#include "scenes/scenes.h"

namespace skipline {

std::unique_ptr<platform::Engine> CreateGameEngine(const RunOptions& o, std::unique_ptr<platform::AudioOutput> audio,
                                                   std::ostream& /*err*/) {
  platform::EngineServices services;
  services.audio = std::move(audio);
  services.seed = o.seed.value_or(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  services.screen = {o.width, o.height};
  auto engine = std::make_unique<platform::Engine>(std::move(services));
  engine->log().echo = o.verbose;
  RegisterSynthesisedSounds(*engine);
  RegisterGameScenes(*engine, o.playScene);
  engine->LoadScene(kLoaderScene);
  return engine;
}

}  // namespace skipline

namespace {

bool ParseNumber(const char* text, double& out) {
  char* end = nullptr;
  out = std::strtod(text, &end);
  return end != text && *end == '\0';
}

// The page's icons into `path`; 0, or 1 with a message.
int WriteIcons(const char* path) {
  const skipline::gfx::IconAtlas icons = skipline::gfx::PaintIcons();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(icons.pixels.data()), std::streamsize(icons.pixels.size()));
  if (out) return 0;
  std::cerr << "skipline_node: cannot write " << path << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--icons") == 0) return WriteIcons(argv[2]);
  skipline::RunOptions o;
  o.headless = true;
  auto bad = [](const std::string& what) {
    std::cerr << "skipline_node: " << what << "\n";
    return 2;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--autoplay") {
      o.autoplay = true;
      continue;
    }
    if (flag == "--verbose") {
      o.verbose = true;
      continue;
    }
    if (i + 1 >= argc) return bad(flag + " needs a value (or is not a flag of this runner)");
    const char* value = argv[++i];
    double n = 0;
    if (flag == "--seconds") {
      if (!ParseNumber(value, n) || !(n >= 0)) return bad("--seconds must be a number of seconds >= 0");
      o.seconds = n;
    } else if (flag == "--fps") {
      if (!ParseNumber(value, n) || n < 1 || n > 1000 || n != double(int(n))) return bad("--fps must be 1 … 1000");
      o.fps = int(n);
    } else if (flag == "--seed") {
      char* end = nullptr;
      const unsigned long long s = std::strtoull(value, &end, 10);
      if (end == value || *end != '\0' || value[0] == '-') return bad("--seed must be a whole number >= 0");
      o.seed = s;
    } else if (flag == "--script") {
      o.scriptPath = value;
    } else if (flag == "--dump") {
      o.dumpPath = value;
    } else if (flag == "--scene") {
      o.playScene = skipline::PlaySceneIndex(value);
      if (o.playScene < 0) return bad(std::string("--scene must be game or runner, not \"") + value + "\"");
    } else if (flag == "--size") {
      if (!skipline::ParseSize(value, o.width, o.height)) return bad("--size must look like 1080x1920");
    } else {
      return bad("unknown flag " + flag);
    }
  }
  return skipline::RunHeadless(o, std::cout, std::cerr);
}
