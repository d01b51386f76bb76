// Loading the display, GL and sound module.
#include "frontends/desktop/desktop_backends.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>

namespace skipline {

namespace {

std::string ModuleDir() {
  namespace fs = std::filesystem;
  if (const char* env = std::getenv("SKIPLINE_MODULE_DIR"); env && *env) return env;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && fs::exists(exe.parent_path() / kDesktopModuleFile, ec)) return exe.parent_path().string();
#ifdef SKIPLINE_BUILD_MODULE_DIR
  return SKIPLINE_BUILD_MODULE_DIR;
#else
  return ".";
#endif
}

}  // namespace

const DesktopBackends* LoadDesktopBackends(std::string& error) {
  static const DesktopBackends* loaded = nullptr;
  static std::string failure;
  if (loaded || !failure.empty()) {
    error = failure;
    return loaded;
  }
  const std::string path = ModuleDir() + "/" + kDesktopModuleFile;
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    const char* why = dlerror();
    failure = "the display and sound module " + path + " does not load (" + (why ? why : "no reason given") + ")";
  } else if (auto* entry = reinterpret_cast<const DesktopBackends* (*)()>(dlsym(module, kDesktopModuleEntry))) {
    loaded = entry();
  } else {
    failure = "the display and sound module " + path + " has no " + kDesktopModuleEntry;
  }
  error = failure;
  return loaded;
}

}  // namespace skipline
