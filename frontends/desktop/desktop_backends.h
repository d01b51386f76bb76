#pragma once
// What the desktop program needs of a display, a GL and a sound device lives
// in a module of its own, loaded the first time one of them is asked for: a
// headless run or a store command neither links nor loads the GL, X11 or
// audio libraries.
#include <memory>
#include <string>
#include <vector>

#include "frontends/desktop/window/window.h"
#include "platform/audio.h"

namespace platform {
class Engine;
}

namespace skipline {

struct DesktopBackends {
  int (*runWindowed)(platform::Engine& engine, const WindowOptions& options);
  bool (*renderScreenshot)(platform::Engine& engine, int width, int height, const std::string& pngPath,
                           std::string& error);
  // OpenAL on the default device, else silent with a message.
  std::unique_ptr<platform::AudioOutput> (*openSound)(std::vector<std::string>& messages);
};

// The module's file and its one entry point, a C function returning the table.
inline constexpr const char* kDesktopModuleFile = "skipline_desktop.so";
inline constexpr const char* kDesktopModuleEntry = "skipline_desktop_backends";

// Loads the module once: from $SKIPLINE_MODULE_DIR, else beside the program,
// else the build tree's. nullptr and the reason in `error` when it cannot.
const DesktopBackends* LoadDesktopBackends(std::string& error);

}  // namespace skipline
