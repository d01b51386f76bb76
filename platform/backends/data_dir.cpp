// The desktop data folder (see data_dir.h).
#include "platform/backends/data_dir.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/private_file.h"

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

bool MakePrivateFolders(const std::string& dir, std::error_code& ec) {
  namespace fs = std::filesystem;
  ec.clear();
  if (dir.empty()) return true;
  // The folders that do not exist yet, innermost first.
  std::vector<fs::path> missing;
  for (fs::path p = fs::path(dir).lexically_normal(); !p.empty(); p = p.parent_path()) {
    std::error_code probe;
    if (fs::exists(fs::symlink_status(p, probe)) || p == p.parent_path()) break;
    missing.push_back(p);
  }
  fs::create_directories(dir, ec);
  if (ec) return false;
  for (const fs::path& p : missing) ::chmod(p.c_str(), 0700);
  return true;
}

bool PrepareDataFolder(const std::string& dir, std::string& problem, std::string& note) {
  if (dir.empty()) return true;
  // Most starts find the folder there: one look at it then.
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    std::error_code ec;
    if (!MakePrivateFolders(dir, ec)) {
      problem = "its folder " + dir + " cannot be created (" + ec.message() + ")";
      return false;
    }
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return true;
  }
  if (!(st.st_mode & 022)) return true;
  // Whoever may write the folder may put a link where a file of the game goes.
  if (st.st_uid != ::getuid() || (st.st_mode & S_ISVTX)) {
    problem = "its folder " + dir + " can be written by others and is not the player's own (" +
              (st.st_uid != ::getuid() ? std::string("another user owns it") : std::string("a shared folder")) +
              "); name a folder of your own with --data-dir";
    return false;
  }
  if (::chmod(dir.c_str(), 0700) != 0) {
    problem = "its folder " + dir + " can be written by others and cannot be narrowed (" + std::strerror(errno) + ")";
    return false;
  }
  note = "the data folder " + dir + " could be written by others; it is now the player's alone (0700)";
  return true;
}

int OpenPrivateFile(const std::string& file, int flags) {
  return ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | flags, 0600);
}

int OpenMadePrivateFile(const std::string& file, int flags) {
  const int fd = OpenPrivateFile(file, flags);
  if (fd >= 0) {
    NarrowToOwner(fd);
    return fd;
  }
  const int error = errno;
  if (error == EACCES) {
    std::error_code ec;
    MakePrivateFile(file, ec);  // narrows a file this user may only read
  }
  errno = error;
  return -1;
}

bool IsPrivateFile(const std::string& file) {
  struct stat st {};
  return ::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !(st.st_mode & 077);
}

bool MakePrivateFile(const std::string& file, std::error_code& ec) {
  ec.clear();
  int fd = OpenPrivateFile(file, 0);
  // A file this user may only read is still narrowed.
  if (fd < 0 && errno == EACCES) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    // A file that exists but cannot be written (read-only) is the store's
    // business; a missing file that cannot be made, or a link, fails here.
    if (errno == ENOENT || errno == ENOTDIR || errno == ELOOP) {
      ec = std::error_code(errno, std::generic_category());
      return false;
    }
    return true;
  }
  NarrowToOwner(fd);
  ::close(fd);
  return true;
}

}  // namespace platform
