// Opening the desktop's store and analytics file.
#include "frontends/desktop/services_desktop.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string_view>

#include "frontends/headless/headless.h"
#include "frontends/headless/replay.h"
#include "platform/backends/data_dir.h"
#include "platform/backends/jsonl_analytics.h"
#include "platform/backends/sqlite_store.h"
#include "platform/backends/wav_file.h"
#include "platform/memory_store.h"
#include "scenes/scenes.h"

namespace skipline {

// Puts together a game engine for the desktop, either for live play or for replaying a recording.
// Both paths fill an EngineServices, move it into a new engine, register sounds and scenes, and
// load the loader scene last. Live play takes its store and analytics from OpenDesktopServices or
// keeps them in memory; a replay always uses a memory store. Trouble met while opening files is
// gathered as messages and printed to the caller's stream.
std::string ResolveDataDir(const std::string& requested) {
  return requested.empty() ? platform::DefaultDataDir() : requested;
}

// The store's message handler holds a reference to `err`, so that stream must outlive the returned
// store.
DesktopServices OpenDesktopServices(const std::string& dataDir, std::ostream& err) {
  DesktopServices s;
  s.dataDir = dataDir;
  std::vector<std::string> messages;
  // The game claims its data folder: a second game on it saves nothing.
  auto store = platform::SqliteStore::Open(platform::StoreFileIn(dataDir), messages, /*claim=*/true);
  // Later trouble (a full disk mid-game) is told once, as it happens.
  store->SetMessageHandler([&err](const std::string& m) { err << "skipline: " << m << std::endl; });
  s.store = std::move(store);
  s.analytics = std::make_unique<platform::JsonLinesAnalytics>(platform::AnalyticsFileIn(dataDir), messages);
  for (const std::string& m : messages) err << "skipline: " << m << "\n";
  return s;
}

std::string FindAssetDir() {
  // An empty variable counts as unset; any other value is returned without checking that the
  // folder exists.
  if (const char* env = std::getenv("SKIPLINE_ASSETS"); env && *env) return env;
  // The assets beside the program, when they are there.
  char exe[4096];
  // readlink adds no terminating zero and cuts long paths silently. A result that fills the buffer
  // may be cut, so it is not used.
  if (const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe); n > 0 && size_t(n) < sizeof exe) {
    const std::string_view path(exe, size_t(n));
    if (const size_t slash = path.rfind('/'); slash != std::string_view::npos) {
      std::string assets = std::string(path.substr(0, slash)) + "/assets";
      if (struct stat st{}; ::stat(assets.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return assets;
    }
  }
#ifdef SKIPLINE_BUILD_ASSET_DIR
  return SKIPLINE_BUILD_ASSET_DIR;
#else
  return "assets";
#endif
}

void RegisterDesktopAssets(platform::Engine& engine, bool withSamples, std::ostream& err) {
  std::vector<std::string> messages;
  platform::RegisterWavFolder(engine.resources(), FindAssetDir(), "Sounds", messages, withSamples);
  for (const std::string& m : messages) err << "skipline: " << m << "\n";
}

// `audio` may be null. Scenes and sounds are registered before onEngineCreated runs, and the
// loader scene is loaded only after it, so the callback can prepare the engine first.
std::unique_ptr<platform::Engine> CreateGameEngine(const RunOptions& o, std::unique_ptr<platform::AudioOutput> audio,
                                                   std::ostream& err) {
  // Without a device that plays them, the sounds are only named (plays are recorded).
  const bool playsSound = audio && audio->Audible();
  platform::EngineServices services;
  // A memory-store run does not open the data folder at all; its values and analytics go with the
  // engine.
  if (o.memoryStore) {
    services.store = std::make_unique<platform::MemoryStore>();
    services.analytics = std::make_unique<platform::RecordingAnalytics>();
  } else {
    DesktopServices desk = OpenDesktopServices(o.dataDir, err);
    services.store = std::move(desk.store);
    services.analytics = std::move(desk.analytics);
  }
  // Moved only now, since playsSound had to be read from it first.
  services.audio = std::move(audio);
  // Without a requested seed the clock's tick count serves, so runs differ.
  services.seed = o.seed.value_or(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  services.screen = {o.width, o.height};
  // Copied out because services is moved into the engine before the callback needs the seed.
  const uint64_t seed = services.seed;
  auto engine = std::make_unique<platform::Engine>(std::move(services));
  engine->log().echo = o.verbose;
  RegisterDesktopAssets(*engine, playsSound, err);
  RegisterGameScenes(*engine, o.playScene);
  if (o.onEngineCreated) o.onEngineCreated(*engine, seed);
  engine->LoadScene(kLoaderScene);
  return engine;
}

// The recording supplies the stored values, seed, screen and starting scene, so nothing comes from
// the player's data folder or the clock. No audio output is set, and the sounds are registered by
// name only.
std::unique_ptr<platform::Engine> CreateReplayEngine(const Recording& r, bool verbose, std::ostream& err) {
  auto store = std::make_unique<platform::MemoryStore>();
  for (const platform::StoredValue& v : r.store) {
    if (v.type == platform::StoredType::Int) store->SetInt(v.key, v.intValue);
    else store->SetFloat(v.key, v.floatValue);
  }
  platform::EngineServices services;
  services.store = std::move(store);
  services.seed = r.seed;
  services.screen = r.screen;
  auto engine = std::make_unique<platform::Engine>(std::move(services));
  engine->log().echo = verbose;
  RegisterDesktopAssets(*engine, false, err);
  RegisterGameScenes(*engine, r.playScene);
  engine->LoadScene(kLoaderScene);
  return engine;
}

}  // namespace skipline
