// Keeping unusable files of the player's folder aside (see quarantine.h).
#include "platform/backends/quarantine.h"

#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <system_error>

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string LocalStamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

}  // namespace

// Looks at the entry itself without following it. A lookup that fails, say in a folder that may
// not be searched, also counts as nothing there.
bool PathExists(const std::string& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

bool IsLink(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool IsOddFile(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && IsOddMode(st.st_mode);
}

bool MoveAside(const std::string& path, std::span<const char* const> companions, std::string& aside,
               std::string& error) {
  const std::string base = path + ".damaged-" + LocalStamp();
  std::string target;
  // The stamp is taken once, so tries differ only in their number: base, base-2, up to base-999.
  for (int n = 1; n < 1000 && target.empty(); ++n) {
    std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
    bool taken = PathExists(candidate);
    // A name is free only if each companion's name is free too, because rename() silently replaces
    // a file already at the target.
    for (const char* side : companions) taken = taken || PathExists(candidate + side);
    if (!taken) target = candidate;
  }
  if (target.empty()) {
    error = "every name like " + base + " is taken";
    return false;
  }
  std::error_code ec;
  fs::rename(path, target, ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  // Companions follow only once the main file has moved, so a failed first rename leaves the whole
  // set together.
  for (const char* side : companions) {
    if (!PathExists(path + side)) continue;
    fs::rename(path + side, target + side, ec);
    // remove() reuses ec, so the message gives the removal's error. By now the main file has
    // moved; its new name is only in `error`, and `aside` is not set.
    if (ec && !fs::remove(path + side, ec)) {
      error = "the file was moved to " + target + ", but " + path + side + " could not be moved or removed (" +
              ec.message() + ")";
      return false;
    }
  }
  aside = target;
  return true;
}

}  // namespace platform
