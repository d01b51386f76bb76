#pragma once
// The player's progress on disk: the settings store kept in one SQLite file
// (by default <data dir>/settings.db).
//
// Reads never touch the disk: every value lives in a cache loaded at open.
// A write lands in the cache at once and is queued; Commit() (the engine calls
// it at the end of every frame and at quit) writes the whole queue in one
// transaction. The file is in WAL mode with synchronous=NORMAL, so a crash or
// kill -9 loses at most the frame that was not committed yet and never leaves
// a half-written frame behind (a power cut may also drop the last few frames).
//
// File layout: kv(key TEXT PRIMARY KEY, type INTEGER, ival INTEGER, fval REAL),
// type 0 = int (ival), 1 = float (fval). Float rows also keep the float's bit
// pattern in ival, because SQLite folds -0.0 into 0 and NaN into NULL; fval stays
// the readable value (what someone editing the file by hand changes), and the
// bits are only used when they agree with it.
//
// Trouble is never hidden and never costs the player's progress:
// - A damaged file (not a database, corrupt, failing the quick check, not our
//   layout) is moved aside as <file>.damaged-YYYYMMDD-HHMMSS (local time, plus
//   -2, -3 … if taken), with its -wal/-shm/-journal, and a fresh file started.
// - A link (or a device) in the place of the file is never followed: it goes
//   aside the same way; one in the place of a side file or of the lock goes
//   aside alone. Every file the store makes is 0600 from the start, and a
//   data folder others may write is narrowed to 0700, or refused when it is
//   not the player's own (see PrepareDataFolder()).
// - A row the game cannot read (unknown type code, NULL key, value of the wrong
//   kind or out of range) is skipped with one message and left in the file as
//   it is: one odd row is no reason to set aside the rest of the progress.
// - A file that cannot be opened or written (read-only, full disk, a folder in
//   the way…) turns the store into a memory-only store for the rest of the
//   run: values still read back, but Healthy() is false and every setter and
//   Commit() returns false. A read-only file's saved values are still loaded.
// Each distinct problem is reported once, as one line naming the file.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class SqliteStore final : public SettingsStore {
 public:
  // Opens `path`, creating it and its missing parent folders. Never returns
  // null: when the file cannot be used the store works in memory and
  // Healthy() is false. Every problem met while opening (a damaged file moved
  // aside, a read-only file…) appends one line to `messages`.
  //
  // With `claim`, the store is the game's for as long as it is open: it
  // holds an advisory lock on <file>.lock, and when another running game
  // already holds it this store loads the saved progress but saves nothing
  // (Healthy() false, InUseByAnother() true) instead of mixing two games'
  // progress in one file.
  static std::unique_ptr<SqliteStore> Open(const std::string& path, std::vector<std::string>& messages,
                                           bool claim = false);
  // True when a running game holds the claim on the store at `path`.
  static bool Claimed(const std::string& path);
  // Commits what is still queued, then closes the file.
  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  bool HasKey(std::string_view key) const override;
  int32_t GetInt(std::string_view key, int32_t fallback = 0) const override;
  float GetFloat(std::string_view key, float fallback = 0.0f) const override;
  // True when the value is queued for the next Commit(); false once the store
  // has failed (the value still reads back in this run). Writing a value equal
  // to the stored one queues nothing.
  bool SetInt(std::string_view key, int32_t value) override;
  bool SetFloat(std::string_view key, float value) override;
  bool DeleteKey(std::string_view key) override;
  bool DeleteAll() override;
  std::vector<StoredValue> All() const override;
  // One transaction for everything queued; true (and no disk access) when
  // nothing is queued. When another program holds the file locked the commit
  // returns false and the queue is kept for the next try; any other failure
  // is final for this run.
  bool Commit() override;
  bool Healthy() const override { return healthy_; }

  // Problems found after Open() go to this handler (once per distinct
  // message) as well as into Messages().
  void SetMessageHandler(std::function<void(const std::string&)> handler) { handler_ = std::move(handler); }
  // Every distinct message so far, those of Open() included.
  const std::vector<std::string>& Messages() const { return messages_; }
  const std::string& Path() const { return path_; }
  // True when the values were read from the file (also for a read-only one);
  // false when the store started empty because the file could not be read.
  bool Loaded() const { return loaded_; }
  // True when Open() found the store claimed by another running game.
  bool InUseByAnother() const { return inUse_; }
  // Where a damaged file was moved during Open(); empty when none was.
  const std::string& DamagedCopy() const { return damagedCopy_; }
  // Keys changed since the last successful Commit().
  size_t PendingChanges() const { return dirty_.size(); }
  // How long a commit waits for another program's lock before giving up on
  // this frame (milliseconds; default 100).
  void SetBusyTimeout(int milliseconds);

 private:
  struct Slot {
    StoredType type = StoredType::Int;
    int32_t intValue = 0;
    float floatValue = 0.0f;
    bool present = true;  // false: deleted, the delete not committed yet
    bool dirty = false;   // queued in dirty_
  };
  using Cache = std::map<std::string, Slot, std::less<>>;
  enum class Outcome { Ok, Damaged, Failed, ReadOnly };

  explicit SqliteStore(std::string path) : path_(std::move(path)) {}
  void OpenFile(bool claim);
  bool Claim();
  void KeepOddFileAside(const std::string& file, const char* what);
  Outcome TryOpen(std::string& reason);
  Outcome TryOpenPrivate(std::string& reason);
  Outcome OpenReadOnly(const std::string& whyNotWritable, bool inUse = false);
  Outcome CheckAndLoad(bool writable, std::string& reason);
  // Reads every row with `q` (SELECT * FROM kv, whose columns were checked),
  // or a statement of its own when `q` is null; finalizes it either way.
  Outcome LoadRows(sqlite3_stmt* q, std::string& reason);
  bool Prepare(std::string& reason);
  bool MoveAside(std::string& aside, std::string& error);
  void FailOpen(const std::string& reason);
  void FailWrite(int rc, const std::string& what);
  void CloseDb(bool checkpoint);
  void Report(std::string message);
  Slot* Find(std::string_view key);
  const Slot* Find(std::string_view key) const;
  bool Put(std::string_view key, const Slot& value);
  std::string DbError(int rc) const;

  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  int lastRc_ = 0;  // result code of the last failing call while opening

  Cache cache_;
  // Slots changed since the last commit, in no particular order (one
  // transaction makes the order moot). Map iterators stay valid until erase.
  std::vector<Cache::iterator> dirty_;
  bool clearAll_ = false;  // DeleteAll() not committed yet

  bool healthy_ = true;
  bool loaded_ = false;
  bool inUse_ = false;
  int lockFd_ = -1;  // the claim, held until the store closes
  int busyTimeoutMs_ = 100;
  std::string damagedCopy_;
  std::vector<std::string> messages_;
  std::function<void(const std::string&)> handler_;
};

}  // namespace platform
