// The progress store on SQLite (see sqlite_store.h for what it promises).
#include "platform/backends/sqlite_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <system_error>

#include "platform/backends/data_dir.h"
#include "platform/backends/quarantine.h"
#include "platform/float_bits.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// The layout version this build writes and reads, kept in PRAGMA user_version.
// A file with a higher number comes from a newer game: it is left alone.
constexpr int kStoreFormat = 1;
constexpr int64_t kTypeInt = 0;
constexpr int64_t kTypeFloat = 1;
bool IsDamage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool IsLockedByOther(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool FitsInt32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

// "file:" URIs need %, ?, # and friends escaped; the rest of a path is kept.
std::string UriEscape(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '~') {
      out += char(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------- opening

SqliteStore::~SqliteStore() {
  if (healthy_ && (!dirty_.empty() || clearAll_)) Commit();
  CloseDb(true);
  if (lockFd_ >= 0) ::close(lockFd_);  // the claim goes with it
}

SqliteStore::Outcome SqliteStore::TryOpen(std::string& reason) {
  CloseDb(false);
  cache_.clear();
  Changed();
  dirty_.clear();
  // Made 0600 before SQLite sees it (also the fresh file after a damaged one
  // went aside); whatever SQLite creates itself while opening is 0600 too.
  if (std::error_code ec; !IsPrivateFile(path_)) MakePrivateFile(path_, ec);
  const mode_t umask = ::umask(077);
  Outcome outcome = TryOpenPrivate(reason);
  ::umask(umask);
  return outcome;
}

SqliteStore::Outcome SqliteStore::TryOpenPrivate(std::string& reason) {
  lastRc_ =
      sqlite3_open_v2(path_.c_str(), &db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr);
  if (lastRc_ != SQLITE_OK) {
    reason = DbError(lastRc_);
    CloseDb(false);
    return Outcome::Failed;
  }
  // Opening may wait longer than a frame's save: another program may be
  // creating or checking the same file.
  sqlite3_busy_timeout(db_, std::max(busyTimeoutMs_, 2000));
  // SQLite quietly opens a write-protected file for reading only.
  if (sqlite3_db_readonly(db_, "main") == 1) {
    lastRc_ = SQLITE_READONLY;
    reason = "the file is read-only";
    CloseDb(false);
    return Outcome::Failed;
  }
  Outcome outcome = CheckAndLoad(true, reason);
  if (outcome != Outcome::Ok) CloseDb(false);
  else sqlite3_busy_timeout(db_, busyTimeoutMs_);
  return outcome;
}

// The file exists but cannot be written: load what it holds so the player
// sees their progress, and say that nothing will be saved.
SqliteStore::Outcome SqliteStore::OpenReadOnly(const std::string& whyNotWritable, bool inUse) {
  std::string reason = whyNotWritable;
  // Plain read-only first; "immutable" also reads a WAL file whose side files
  // cannot be created, at the price of ignoring a log left by a crash.
  for (const char* query : {"?mode=ro", "?mode=ro&immutable=1"}) {
    CloseDb(false);
    const std::string uri = "file:" + UriEscape(path_) + query;
    if (sqlite3_open_v2(uri.c_str(), &db_,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
                        nullptr) != SQLITE_OK)
      continue;
    sqlite3_busy_timeout(db_, busyTimeoutMs_);
    std::string loadReason;
    Outcome outcome = CheckAndLoad(false, loadReason);
    CloseDb(false);
    if (outcome == Outcome::Ok) {
      healthy_ = false;
      loaded_ = true;
      if (inUse)
        Report("the progress store " + path_ +
               " is in use by another running Skipline: saved progress was loaded, but this game saves nothing, "
               "so that the two never mix");
      else
        Report("the progress store " + path_ + " cannot be written (" + whyNotWritable +
               "): saved progress was loaded, but changes will not be saved this run");
      return Outcome::ReadOnly;
    }
    if (inUse) break;
    if (outcome == Outcome::Damaged) {
      healthy_ = false;
      Report("the progress store " + path_ + " is damaged (" + loadReason + ") and cannot be moved aside (" +
             whyNotWritable + "); it is left as it is, and progress is kept in memory and will not be saved this run");
      return Outcome::ReadOnly;
    }
  }
  cache_.clear();
  return Outcome::Failed;
}

SqliteStore::Outcome SqliteStore::CheckAndLoad(bool writable, std::string& reason) {
  auto fail = [&](int rc) {
    lastRc_ = rc;
    reason = DbError(rc);
    return IsDamage(rc) ? Outcome::Damaged : Outcome::Failed;
  };
  sqlite3_stmt* q = nullptr;
  // Every look below in one read transaction: one view of the file, and the
  // log's locks taken once instead of at each statement. A return on the way
  // leaves it to the closing of the connection.
  int rc = sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(rc);

  // 1. The file is a database and its pages hang together.
  rc = sqlite3_prepare_v2(db_, "PRAGMA main.quick_check", -1, &q, nullptr);
  if (rc != SQLITE_OK) return fail(rc);
  std::string problems;
  bool allOk = false;
  int rows = 0;
  while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
    const char* line = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
    std::string text = line ? line : "";
    if (++rows == 1 && text == "ok") allOk = true;
    if (text.rfind("*** in database", 0) == 0) continue;  // a heading, not a finding
    if (rows <= 3) problems += (problems.empty() ? "" : "; ") + text;
  }
  const std::string stepError = rc != SQLITE_DONE ? DbError(rc) : std::string();
  sqlite3_finalize(q);
  if (rc != SQLITE_DONE) {
    lastRc_ = rc;
    reason = stepError;
    return IsDamage(rc) ? Outcome::Damaged : Outcome::Failed;
  }
  if (!allOk || rows != 1) {
    lastRc_ = SQLITE_CORRUPT;
    reason = "the integrity check failed: " + problems;
    return Outcome::Damaged;
  }

  // 2. A file from a newer game is not ours to read or rewrite.
  int format = 0;
  if ((rc = sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &q, nullptr)) != SQLITE_OK) return fail(rc);
  if (sqlite3_step(q) == SQLITE_ROW) format = sqlite3_column_int(q, 0);
  sqlite3_finalize(q);
  if (format > kStoreFormat) {
    lastRc_ = SQLITE_OK;
    reason = "it was saved by a newer version of Skipline (store format " + std::to_string(format) +
             ", this version reads format " + std::to_string(kStoreFormat) + ")";
    return Outcome::Failed;
  }

  // 3. The layout: our kv table, or an empty file to create it in. The
  // schema SQLite read for the check above answers most of it without a
  // statement of its own; the statement that loads the rows names the columns.
  struct Column {
    const char* name;
    const char* type;
    int pk;
  };
  static const Column expected[] = {
      {"key", "TEXT", 1}, {"type", "INTEGER", 0}, {"ival", "INTEGER", 0}, {"fval", "REAL", 0}};
  constexpr int kColumns = int(std::size(expected));
  const bool hasKv = sqlite3_table_column_metadata(db_, "main", "kv", nullptr, nullptr, nullptr, nullptr, nullptr,
                                                   nullptr) == SQLITE_OK;
  sqlite3_stmt* load = nullptr;
  if (hasKv) {
    if ((rc = sqlite3_prepare_v2(db_, "SELECT * FROM kv", -1, &load, nullptr)) != SQLITE_OK) return fail(rc);
    bool same = sqlite3_column_count(load) == kColumns;
    for (int i = 0; same && i < kColumns; ++i) {
      const char* name = sqlite3_column_name(load, i);
      const char* type = sqlite3_column_decltype(load, i);
      int pk = 0;
      same = name && type && std::strcmp(name, expected[i].name) == 0 && sqlite3_stricmp(type, expected[i].type) == 0 &&
             sqlite3_table_column_metadata(db_, "main", "kv", name, nullptr, nullptr, nullptr, &pk, nullptr) ==
                 SQLITE_OK &&
             pk == expected[i].pk;
    }
    if (!same) {
      sqlite3_finalize(load);
      lastRc_ = SQLITE_OK;
      reason = "its settings table has columns this game does not know";
      return Outcome::Damaged;
    }
  } else {
    std::string otherTables;
    if ((rc = sqlite3_prepare_v2(db_, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &q, nullptr)) !=
        SQLITE_OK)
      return fail(rc);
    while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
      const char* name = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
      std::string n = name ? name : "";
      if (n.rfind("sqlite_", 0) != 0) otherTables += (otherTables.empty() ? "" : ", ") + n;
    }
    sqlite3_finalize(q);
    if (rc != SQLITE_DONE) return fail(rc);
    if (!otherTables.empty()) {
      lastRc_ = SQLITE_OK;
      reason = "it holds other tables (" + otherTables + ") and no settings table";
      return Outcome::Damaged;
    }
  }

  if (load) {
    Outcome outcome = LoadRows(load, reason);
    if (outcome != Outcome::Ok) return outcome;
  }
  if ((rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);

  // 4. Durable but cheap: WAL with synchronous=NORMAL never tears a commit on
  // a crash and costs no fsync per frame. The log and its index stay beside
  // the store when the game closes it, emptied (a journal size limit of 0
  // cuts the log to nothing after its last checkpoint), so the next start
  // opens them again instead of making two files and removing them at every
  // run; the store itself is whole after every close either way.
  if (writable) {
    int persist = 1;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
    // Another program may be opening the same new file at this moment (a
    // second game, `skipline store`): wait for it rather than fail, and
    // create the table only if it did not.
    auto exec = [this](const char* sql) {
      int result = SQLITE_BUSY;
      for (int attempt = 0; attempt < 20 && IsLockedByOther(result); ++attempt) {
        result = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
        if (IsLockedByOther(result)) {
          if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
          ::usleep(10000);
        }
      }
      return result;
    };
    if ((rc = exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA journal_size_limit=0")) != SQLITE_OK)
      return fail(rc);
    if (!hasKv) {
      rc = exec(
          "BEGIN IMMEDIATE;"
          "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, ival INTEGER,"
          " fval REAL) WITHOUT ROWID;"
          "PRAGMA user_version = 1;"
          "COMMIT");
      if (rc != SQLITE_OK) {
        Outcome outcome = fail(rc);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return outcome;
      }
      // Whatever the other program wrote into it is loaded.
      if (Outcome outcome = LoadRows(nullptr, reason); outcome != Outcome::Ok) return outcome;
    }
  }
  // The save's statements are prepared at the first save: a run that only
  // reads (a store command, a zero-second headless run) never parses them.
  return Outcome::Ok;
}

SqliteStore::Outcome SqliteStore::LoadRows(sqlite3_stmt* q, std::string& reason) {
  int rc = q ? SQLITE_OK : sqlite3_prepare_v2(db_, "SELECT * FROM kv", -1, &q, nullptr);
  if (rc != SQLITE_OK) {
    lastRc_ = rc;
    reason = DbError(rc);
    return IsDamage(rc) ? Outcome::Damaged : Outcome::Failed;
  }
  cache_.clear();
  size_t skipped = 0;
  std::string skippedList;
  auto skip = [&](const std::string& key, const char* why) {
    if (++skipped <= 5) skippedList += (skippedList.empty() ? "" : ", ") + key + " (" + why + ")";
  };
  while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
    if (sqlite3_column_type(q, 0) != SQLITE_TEXT) {
      skip("a row without a text key", "no key");
      continue;
    }
    std::string key(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)), size_t(sqlite3_column_bytes(q, 0)));
    const int64_t code = sqlite3_column_int64(q, 1);
    if (sqlite3_column_type(q, 1) != SQLITE_INTEGER || (code != kTypeInt && code != kTypeFloat)) {
      skip(key, "unknown type code");
      continue;
    }
    const bool hasIval = sqlite3_column_type(q, 2) == SQLITE_INTEGER && FitsInt32(sqlite3_column_int64(q, 2));
    const int32_t ival = hasIval ? int32_t(sqlite3_column_int64(q, 2)) : 0;
    Slot slot;
    if (code == kTypeInt) {
      if (!hasIval) {
        skip(key, "int value missing or beyond 32 bits");
        continue;
      }
      slot.type = StoredType::Int;
      slot.intValue = ival;
    } else {
      const int ftype = sqlite3_column_type(q, 3);
      const float fromBits = FloatFromBits(ival);
      if (ftype == SQLITE_FLOAT || ftype == SQLITE_INTEGER) {
        const double d = sqlite3_column_double(q, 3);
        if (std::isfinite(d) && std::fabs(d) > double(FLT_MAX)) {
          skip(key, "beyond the float range");
          continue;
        }
        const float readable = float(d);
        // The bits win only when they agree with the readable value: that
        // restores -0 and keeps a value someone edited by hand.
        slot.floatValue = hasIval && fromBits == readable ? fromBits : readable;
      } else if (ftype == SQLITE_NULL && hasIval && std::isnan(fromBits)) {
        slot.floatValue = fromBits;  // NaN: SQLite keeps it as NULL
      } else {
        skip(key, "float value missing");
        continue;
      }
      slot.type = StoredType::Float;
    }
    cache_.emplace(std::move(key), slot);
  }
  const std::string stepError = rc != SQLITE_DONE ? DbError(rc) : std::string();
  sqlite3_finalize(q);
  if (rc != SQLITE_DONE) {
    lastRc_ = rc;
    reason = stepError;
    cache_.clear();
    return IsDamage(rc) ? Outcome::Damaged : Outcome::Failed;
  }
  if (skipped > 0) {
    Report("the progress store " + path_ + " has " + std::to_string(skipped) + " value(s) the game cannot read: " +
           skippedList + (skipped > 5 ? " and " + std::to_string(skipped - 5) + " more" : "") +
           "; they were skipped and are left in the file untouched");
  }
  return Outcome::Ok;
}

bool SqliteStore::Prepare(std::string& reason) {
  if (deleteAll_) return true;  // the last of them: all are ready
  struct Item {
    sqlite3_stmt** stmt;
    const char* sql;
  } items[] = {
      {&begin_, "BEGIN IMMEDIATE"},
      {&commit_, "COMMIT"},
      {&rollback_, "ROLLBACK"},
      {&upsert_,
       "INSERT INTO kv(key, type, ival, fval) VALUES(?1, ?2, ?3, ?4) "
       "ON CONFLICT(key) DO UPDATE SET type = excluded.type, ival = excluded.ival, fval = excluded.fval"},
      {&delete_, "DELETE FROM kv WHERE key = ?1"},
      {&deleteAll_, "DELETE FROM kv"},
  };
  for (const Item& item : items) {
    if (*item.stmt) continue;  // ready from an attempt that failed further on
    const int rc = sqlite3_prepare_v3(db_, item.sql, -1, SQLITE_PREPARE_PERSISTENT, item.stmt, nullptr);
    if (rc != SQLITE_OK) {
      lastRc_ = rc;
      reason = DbError(rc);
      return false;
    }
  }
  return true;
}

// ---------------------------------------------------------------- reading

const SqliteStore::Slot* SqliteStore::Find(std::string_view key) const {
  auto it = cache_.find(key);
  return it != cache_.end() && it->second.present ? &it->second : nullptr;
}

SqliteStore::Slot* SqliteStore::Find(std::string_view key) {
  auto it = cache_.find(key);
  return it != cache_.end() && it->second.present ? &it->second : nullptr;
}

bool SqliteStore::HasKey(std::string_view key) const { return Find(key) != nullptr; }

int32_t SqliteStore::GetInt(std::string_view key, int32_t fallback) const {
  const Slot* s = Find(key);
  return s && s->type == StoredType::Int ? s->intValue : fallback;
}

float SqliteStore::GetFloat(std::string_view key, float fallback) const {
  const Slot* s = Find(key);
  return s && s->type == StoredType::Float ? s->floatValue : fallback;
}

std::vector<StoredValue> SqliteStore::All() const {
  std::vector<StoredValue> out;
  out.reserve(cache_.size());
  for (const auto& [key, slot] : cache_)
    if (slot.present) out.push_back({key, slot.type, slot.intValue, slot.floatValue});
  return out;
}

// ---------------------------------------------------------------- writing

bool SqliteStore::Put(std::string_view key, const Slot& value) {
  auto it = cache_.find(key);
  if (it != cache_.end() && it->second.present && it->second.type == value.type &&
      (value.type == StoredType::Int ? it->second.intValue == value.intValue
                                     : FloatBits(it->second.floatValue) == FloatBits(value.floatValue)))
    return healthy_;  // nothing changes; nothing to write
  if (it == cache_.end()) it = cache_.emplace(std::string(key), Slot{}).first;
  const bool queued = it->second.dirty;
  it->second = value;
  Changed();
  if (!healthy_) return false;  // kept for this run only
  it->second.dirty = true;
  if (!queued) dirty_.push_back(it);
  return true;
}

bool SqliteStore::SetInt(std::string_view key, int32_t value) {
  Slot s;
  s.type = StoredType::Int;
  s.intValue = value;
  return Put(key, s);
}

bool SqliteStore::SetFloat(std::string_view key, float value) {
  Slot s;
  s.type = StoredType::Float;
  s.floatValue = value;
  return Put(key, s);
}

bool SqliteStore::DeleteKey(std::string_view key) {
  auto it = cache_.find(key);
  if (it == cache_.end() || !it->second.present) return healthy_;
  Changed();
  if (!healthy_) {
    cache_.erase(it);
    return false;
  }
  // Kept as a tombstone until the commit has deleted the row.
  it->second.present = false;
  if (!it->second.dirty) {
    it->second.dirty = true;
    dirty_.push_back(it);
  }
  return true;
}

bool SqliteStore::DeleteAll() {
  dirty_.clear();
  cache_.clear();
  Changed();
  if (!healthy_) return false;
  clearAll_ = true;
  return true;
}

bool SqliteStore::Commit() {
  if (!healthy_) return false;
  if (dirty_.empty() && !clearAll_) return true;

  if (std::string reason; !Prepare(reason)) {
    FailWrite(lastRc_, "the save could not be prepared");
    return false;
  }
  int rc = sqlite3_step(begin_);
  sqlite3_reset(begin_);
  if (rc != SQLITE_DONE) {
    FailWrite(rc, "the save could not start");
    return false;
  }
  if (clearAll_) {
    rc = sqlite3_step(deleteAll_);
    sqlite3_reset(deleteAll_);
  }
  for (size_t i = 0; i < dirty_.size() && (rc == SQLITE_DONE || rc == SQLITE_OK); ++i) {
    const std::string& key = dirty_[i]->first;
    const Slot& slot = dirty_[i]->second;
    sqlite3_stmt* stmt = slot.present ? upsert_ : delete_;
    // The key string lives in the cache through the step: no copy needed.
    sqlite3_bind_text(stmt, 1, key.data(), int(key.size()), SQLITE_STATIC);
    if (slot.present && slot.type == StoredType::Int) {
      sqlite3_bind_int64(stmt, 2, kTypeInt);
      sqlite3_bind_int64(stmt, 3, slot.intValue);
      sqlite3_bind_null(stmt, 4);
    } else if (slot.present) {
      sqlite3_bind_int64(stmt, 2, kTypeFloat);
      sqlite3_bind_int64(stmt, 3, FloatBits(slot.floatValue));
      if (std::isnan(slot.floatValue)) sqlite3_bind_null(stmt, 4);
      else sqlite3_bind_double(stmt, 4, double(slot.floatValue));
    }
    rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
  }
  if (rc == SQLITE_DONE || rc == SQLITE_OK) {
    rc = sqlite3_step(commit_);
    sqlite3_reset(commit_);
  }
  if (rc != SQLITE_DONE) {
    FailWrite(rc, "the save failed");
    return false;
  }

  for (Cache::iterator it : dirty_) {
    if (it->second.present) it->second.dirty = false;
    else cache_.erase(it);
  }
  dirty_.clear();
  clearAll_ = false;
  return true;
}

void SqliteStore::FailWrite(int rc, const std::string& what) {
  const std::string error = DbError(rc);
  if (!sqlite3_get_autocommit(db_)) {
    sqlite3_step(rollback_);
    sqlite3_reset(rollback_);
  }
  if (IsLockedByOther(rc)) {
    // Most likely `skipline store` or a backup tool: keep the queue, try again next frame.
    Report("the progress store " + path_ + " is locked by another program (" + error +
           "); changes are kept and saving is retried");
    return;
  }
  Report("cannot save to the progress store " + path_ + ": " + what + " (" + error +
         "); progress is kept in memory and will not be saved for the rest of this run");
  healthy_ = false;
  for (Cache::iterator it : dirty_) {
    if (it->second.present) it->second.dirty = false;
    else cache_.erase(it);
  }
  dirty_.clear();
  clearAll_ = false;
  CloseDb(false);
}

// ---------------------------------------------------------------- plumbing

void SqliteStore::SetBusyTimeout(int milliseconds) {
  busyTimeoutMs_ = milliseconds < 0 ? 0 : milliseconds;
  if (db_) sqlite3_busy_timeout(db_, busyTimeoutMs_);
}

void SqliteStore::CloseDb(bool checkpoint) {
  for (sqlite3_stmt** s : {&begin_, &commit_, &rollback_, &upsert_, &delete_, &deleteAll_}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
  if (!db_) return;
  // A damaged or failing file is left exactly as it is: no checkpoint that
  // would rewrite it on the way out.
  if (!checkpoint) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, static_cast<int*>(nullptr));
  sqlite3_close(db_);
  db_ = nullptr;
}

std::string SqliteStore::DbError(int rc) const {
  // sqlite3_errmsg() names the last failure on this connection; without one,
  // the generic text of the code.
  if (db_ && sqlite3_errcode(db_) != SQLITE_OK) return sqlite3_errmsg(db_);
  return sqlite3_errstr(rc);
}

void SqliteStore::Report(std::string message) {
  for (const std::string& m : messages_)
    if (m == message) return;
  messages_.push_back(message);
  if (handler_) handler_(messages_.back());
}

}  // namespace platform
