// The progress store's files on disk (see sqlite_store.h): its folder, the
// claim of a running game, links and devices where its files belong, and a
// damaged store kept aside.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/backends/data_dir.h"
#include "platform/backends/quarantine.h"
#include "platform/backends/sqlite_store.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// The side files SQLite may keep next to the store; a damaged store moves
// with all of them (see MoveAside()), or a fresh file would replay the old log.
constexpr const char* kSideFiles[] = {"-wal", "-shm", "-journal"};
// The claim of a running game (see Open()).
constexpr const char* kLockSuffix = ".lock";

bool IsNotWritable(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM;
}

// The store is a few pages read once and written a row at a time: SQLite
// needs no page cache laid out in advance (by default it lays out 20 pages,
// about 90 KB, on every connection), and no count of the memory it holds
// (which it otherwise keeps under a lock at every allocation; the game never
// asks for it). Set before SQLite's first use; later calls are refused by
// SQLite itself and change nothing.
void ConfigureSqliteOnce() {
  static const bool configured = sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0) == SQLITE_OK &&
                                 sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
  (void)configured;
}

}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path, std::vector<std::string>& messages,
                                               bool claim) {
  ConfigureSqliteOnce();
  std::unique_ptr<SqliteStore> store(new SqliteStore(path));
  store->OpenFile(claim);
  messages.insert(messages.end(), store->messages_.begin(), store->messages_.end());
  return store;
}

bool SqliteStore::Claimed(const std::string& path) {
  const int fd = ::open((path + kLockSuffix).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

// The claim is a lock on a file of its own, so that it is independent of
// SQLite's locks and goes with the process however it ends. A short wait
// lets `skipline store` finish a look at the lock.
bool SqliteStore::Claim() {
  const std::string lockPath = path_ + kLockSuffix;
  KeepOddFileAside(lockPath, "lock file");
  lockFd_ = OpenMadePrivateFile(lockPath, 0);
  if (lockFd_ < 0) return true;  // no lock file can be made (read-only folder): the store's own checks follow
  for (int attempt = 0; attempt < 25; ++attempt) {
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return true;  // no locking here: go on without
    ::usleep(20000);
  }
  ::close(lockFd_);
  lockFd_ = -1;
  return false;
}

// A link where a file of the store belongs would have the game write (or
// chmod, or lock) whatever it points to: it is kept aside, and the store
// makes its own file in its place.
void SqliteStore::KeepOddFileAside(const std::string& file, const char* what) {
  if (!IsOddFile(file)) return;
  std::string aside, error;
  if (platform::MoveAside(file, {}, aside, error))
    Report("the progress store's " + std::string(what) + " " + file + " was a link or a device, not a file; it was " +
           "moved aside to " + aside + " and not followed");
  else
    Report("the progress store's " + std::string(what) + " " + file + " is a link or a device, not a file, and " +
           "could not be moved aside (" + error + ")");
}

void SqliteStore::OpenFile(bool claim) {
  if (path_.empty()) return FailOpen("no file name was given");
  const fs::path file(path_);
  std::error_code ec;
  if (std::string problem, note;
      file.has_parent_path() && !PrepareDataFolder(file.parent_path().string(), problem, note))
    return FailOpen(problem);
  else if (!note.empty()) Report(note);
  if (fs::is_directory(fs::symlink_status(file, ec)))
    return FailOpen("a folder is in the way (the path names a folder, not a file)");
  if (claim && !Claim()) {
    inUse_ = true;
    healthy_ = false;
    if (PathExists(path_) && OpenReadOnly("", true) == Outcome::ReadOnly) return;
    cache_.clear();
    Report("the progress store " + path_ +
           " is in use by another running Skipline; this game starts from a fresh progress in memory and saves "
           "nothing, so that the two never mix");
    return;
  }
  // A link in the store's own place goes aside with its side files, as a
  // damaged store does; a link in place of a side file goes alone. SQLite
  // opens the side files itself: they are looked at here, before it does.
  if (IsOddFile(path_)) {
    std::string aside, moveError;
    if (!MoveAside(aside, moveError)) {
      return FailOpen("it is a link or a device, not a file, and could not be moved aside (" + moveError +
                      "); it was not followed");
    }
    damagedCopy_ = aside;
    Report("the progress store " + path_ + " was a link or a device, not a file; it was moved aside to " + aside +
           " without being followed, and a fresh store was started");
  }
  // The player's progress is theirs alone: the file (and the log SQLite
  // keeps beside it, which takes the file's mode) is 0600. One look at each
  // side file tells which are there and what they are.
  for (const char* side : kSideFiles) {
    const std::string sidePath = path_ + side;
    struct stat st {};
    if (::lstat(sidePath.c_str(), &st) != 0) continue;
    if (IsOddMode(st.st_mode)) KeepOddFileAside(sidePath, "side file");
    else if (S_ISREG(st.st_mode) && (st.st_mode & 077)) MakePrivateFile(sidePath, ec);
  }

  std::string reason;
  Outcome outcome = TryOpen(reason);
  if (outcome == Outcome::Damaged) {
    CloseDb(false);
    std::string aside, moveError;
    if (!MoveAside(aside, moveError)) {
      healthy_ = false;
      Report("the progress store " + path_ + " is damaged (" + reason + ") and could not be moved aside (" + moveError +
             "); it is left as it is, and progress is kept in memory and will not be saved this run");
      return;
    }
    damagedCopy_ = aside;
    Report("the progress store " + path_ + " was damaged (" + reason + "); it was moved aside to " + aside +
           " and a fresh store was started");
    outcome = TryOpen(reason);
  }
  if (outcome == Outcome::Failed && IsNotWritable(lastRc_) && PathExists(path_)) outcome = OpenReadOnly(reason);
  if (outcome == Outcome::Failed || outcome == Outcome::Damaged) return FailOpen(reason);
  if (outcome == Outcome::Ok) loaded_ = true;
}

bool SqliteStore::MoveAside(std::string& aside, std::string& error) {
  return platform::MoveAside(path_, kSideFiles, aside, error);
}

void SqliteStore::FailOpen(const std::string& reason) {
  CloseDb(false);
  cache_.clear();
  dirty_.clear();
  healthy_ = false;
  loaded_ = false;
  Report("cannot open the progress store " + path_ + ": " + reason +
         "; progress is kept in memory and will not be saved this run");
}

}  // namespace platform
