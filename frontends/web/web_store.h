#pragma once
// The player's progress in the browser: the settings store kept as one text
// in the page's localStorage (by default under "skipline.settings").
//
// localStorage rather than IndexedDB: its writes are synchronous and each
// setItem replaces the whole text at once, so the commit at the end of a
// frame and the one when the page is hidden or closed have landed before the
// page goes on (an IndexedDB transaction started in a closing page may never
// finish), and a write is all or nothing with no journal of our own. The
// progress is a few dozen numbers: far below any browser's quota.
//
// It keeps the desktop store's promises (sqlite_store.h):
// - Reads come from a cache loaded at open; a write lands in the cache at
//   once, and Commit() (the engine calls it at the end of every frame that
//   changed something, the page also when it is hidden or closed) writes
//   the whole store as one new text. A tab closed in the middle loses at
//   most the frame not committed yet.
// - The text is JSON, {"format": 1, "kv": {key: {"type", "ival", "fval"}}},
//   read and written by the host's JSON code (the browser's own in the page),
//   the rows of the desktop's table: type 0 = int (ival), 1 = float (fval,
//   with the float's bit pattern in ival, used when it agrees with fval,
//   which restores -0, NaN and the infinities that JSON cannot hold).
// - A damaged text (not JSON, not our layout, nested too deep to read
//   without deep recursion) is kept aside under
//   "<name>.damaged-YYYYMMDD-HHMMSS" (plus -2, -3 … if taken), with one
//   message, and a fresh store is started. A text from a newer game
//   (a higher format) is left alone and nothing is written over it.
// - A row the game cannot read (unknown type, int beyond 32 bits, float
//   beyond the float range, value missing) is skipped with one message and
//   written back as it was: one odd row is no reason to lose the rest.
// - A write the browser refuses (storage full or switched off) turns the
//   store into a memory-only one for the rest of the run, with one message:
//   values still read back, Healthy() is false, setters and Commit() say so.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings_store.h"

namespace platform {

class WebStore final : public SettingsStore {
 public:
  // Named texts that live on: the page's localStorage, or a map in tests.
  struct Slots {
    std::function<std::optional<std::string>(const std::string& name)> read;
    // All or nothing; false when refused.
    std::function<bool(const std::string& name, const std::string& text)> write;
    std::function<void(const std::string& name)> remove;
  };
  // The page's localStorage (browser builds only).
  static Slots LocalStorage();

  // What a stored text holds, as far as the store looks into it.
  struct Row {
    std::string key;
    std::string text;  // the row as JSON: written back as it was when the game cannot read it
    // Each of the row's fields when it is a number; "fval" may be null too.
    std::optional<double> type, ival, fval;
    bool fvalNull = false;
  };
  struct Document {
    bool json = false;             // the text is JSON at all
    bool object = false;           // … an object
    std::optional<double> format;  // its "format", when that is a number
    bool kvObject = false;         // its "kv" is an object, whose rows follow
    std::vector<Row> rows;
  };
  // A value to write: a readable one, or an unreadable row's text as it was.
  struct OutRow {
    const std::string* key = nullptr;  // the store's own, for as long as the write lasts
    const std::string* unreadable = nullptr;
    StoredType type = StoredType::Int;
    int32_t intValue = 0;
    float floatValue = 0.0f;
  };
  // Reads a text into a Document and writes rows (in this order) as a text:
  // the page's browser does both with its own JSON parser and writer.
  struct Text {
    std::function<Document(const std::string& text)> read;
    std::function<std::string(int format, const std::vector<OutRow>& rows)> write;
  };
  // The browser's JSON.parse and JSON.stringify (browser builds only).
  static Text BrowserJson();

  // Opens the store kept under `name`. `stamp` (YYYYMMDD-HHMMSS) names a
  // damaged copy. Problems met while opening append one line each to
  // `messages`. Never null.
  static std::unique_ptr<WebStore> Open(Slots slots, Text text, std::string name, const std::string& stamp,
                                        std::vector<std::string>& messages);
  ~WebStore() override;
  WebStore(const WebStore&) = delete;
  WebStore& operator=(const WebStore&) = delete;

  bool HasKey(std::string_view key) const override;
  int32_t GetInt(std::string_view key, int32_t fallback = 0) const override;
  float GetFloat(std::string_view key, float fallback = 0.0f) const override;
  bool SetInt(std::string_view key, int32_t value) override;
  bool SetFloat(std::string_view key, float value) override;
  bool DeleteKey(std::string_view key) override;
  bool DeleteAll() override;
  std::vector<StoredValue> All() const override;
  // Writes the whole store when something changed since the last commit;
  // true and nothing written otherwise.
  bool Commit() override;
  bool Healthy() const override { return healthy_; }

  // Problems found after Open() go here too (once per distinct message).
  void SetMessageHandler(std::function<void(const std::string&)> handler) { handler_ = std::move(handler); }
  const std::vector<std::string>& Messages() const { return messages_; }
  // Where a damaged text was kept aside during Open(); empty when none was.
  const std::string& DamagedCopy() const { return damagedCopy_; }
  // The text Commit() writes for the values now held.
  std::string Serialise() const;

 private:
  struct Slot {
    StoredType type = StoredType::Int;
    int32_t intValue = 0;
    float floatValue = 0.0f;
  };
  WebStore(Slots slots, Text text, std::string name)
      : slots_(std::move(slots)), text_(std::move(text)), name_(std::move(name)) {}
  void Load(const std::string& stamp);
  void Report(std::string message);

  Slots slots_;
  Text text_;
  std::string name_;
  std::map<std::string, Slot, std::less<>> values_;
  // Rows the game cannot read, as they were, written back with the rest.
  std::map<std::string, std::string, std::less<>> unreadable_;
  bool dirty_ = false;
  bool healthy_ = true;
  std::string damagedCopy_;
  std::vector<std::string> messages_;
  std::function<void(const std::string&)> handler_;
};

}  // namespace platform
