// The desktop data folder (see data_dir.h).
#include "platform/backends/data_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace platform {
namespace {

// An absolute path from the environment, without trailing slashes (but "/"
// stays "/"); empty when unset, empty or relative.
std::string AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  if (!value || value[0] != '/') return {};
  std::string dir = value;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

std::string Join(const std::string& dir, const char* name) {
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

}  // namespace

std::string DefaultDataDir() {
  if (std::string xdg = AbsoluteEnv("XDG_DATA_HOME"); !xdg.empty()) return Join(xdg, "skipline");
  std::string home = AbsoluteEnv("HOME");
  if (home.empty()) {
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') home = pw->pw_dir;
  }
  if (home.empty()) return "skipline-data";
  return Join(Join(home, ".local/share"), "skipline");
}

std::string StoreFileIn(const std::string& dir) { return Join(dir, "settings.db"); }

std::string AnalyticsFileIn(const std::string& dir) { return Join(dir, "analytics.jsonl"); }

}  // namespace platform
