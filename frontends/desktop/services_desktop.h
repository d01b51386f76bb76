#pragma once
// The desktop's services for the engine: the progress store in the user's
// data folder and the analytics file beside it.
#include <memory>
#include <ostream>
#include <string>

#include "platform/analytics.h"
#include "platform/engine.h"
#include "platform/settings_store.h"

namespace skipline {

struct DesktopServices {
  std::string dataDir;
  std::unique_ptr<platform::SettingsStore> store;
  std::unique_ptr<platform::AnalyticsSink> analytics;
};

// `requested` empty: the user's data folder (XDG data home).
std::string ResolveDataDir(const std::string& requested);
// Opens the store (falling back to memory, with a message, when it cannot be
// opened) and the analytics file. Messages go to `err`.
DesktopServices OpenDesktopServices(const std::string& dataDir, std::ostream& err);

// The folder of the built assets: $SKIPLINE_ASSETS, else "assets" beside the
// executable, else the build tree's.
std::string FindAssetDir();
// Registers the sound files with the engine's resources; without
// `withSamples` each stands for its name alone and no file is read.
void RegisterDesktopAssets(platform::Engine& engine, bool withSamples, std::ostream& err);

}  // namespace skipline
