// `skipline store …` (see store_command.h).
#include "frontends/desktop/store_command.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/store_keys.h"
#include "platform/backends/data_dir.h"
#include "platform/backends/sqlite_store.h"

namespace skipline {
namespace {

using platform::StoredType;
using platform::StoredValue;

// Lets a user list, read, change or clear the game's saved values from the command line.
// RunStoreCommand picks the verb, checks the word count and opens the store through OpenStore;
// results go to `out`, problems and notes to `err`. It returns 0 on success, 1 when the store or
// key cannot serve the request, and 2 for a wrongly written command. The verbs that change
// something first refuse a store claimed by a running game.
constexpr const char* kUsage =
    "usage: skipline store list\n"
    "       skipline store get KEY\n"
    "       skipline store set KEY int|float VALUE\n"
    "       skipline store reset\n";

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// Only the number that `type` selects is read; the other is ignored.
std::string ValueText(StoredType type, int32_t i, float f) {
  return type == StoredType::Int ? std::to_string(i) : FloatText(f);
}

const char* TypeName(StoredType type) { return type == StoredType::Int ? "int" : "float"; }

void PrintLine(std::ostream& out, const StoredValue& v) {
  out << StoreKeys::Printable(v.key) << '\t' << TypeName(v.type) << '\t' << ValueText(v.type, v.intValue, v.floatValue)
      << '\n';
}

// What the game makes of a stored value, when that is not the value itself
// (the key table's range and type): one line on `err`.
void NoteReading(std::ostream& err, const platform::SettingsStore& store, const std::string& key) {
  int slot = 0;
  // Find also fills in slot, which Read needs along with the row. A key outside the table gets no
  // note here.
  const StoreKey* row = StoreKeys::Find(key, &slot);
  if (!row) return;
  const StoreKeys::Reading r = StoreKeys::Read(store, *row, slot);
  if (!r.problem.empty()) err << "skipline store: note: " << StoreKeys::Printable(r.problem) << "\n";
}

// Valid UTF-8 (control characters are refused on their own).
bool IsUtf8(std::string key) {
  // Printable() leaves valid UTF-8 without control characters or backslashes as it is.
  std::erase(key, '\\');
  // An unchanged result means valid text. The key is a copy, so dropping its backslashes does not
  // touch the caller's string.
  return StoreKeys::Printable(key) == key;
}

int Usage(std::ostream& err, const std::string& problem) {
  err << "skipline store: " << problem << "\n" << kUsage;
  return 2;
}

// A running game keeps its own copy of every value and would write over an
// edit: changes wait until it has quit.
int InUse(std::ostream& err, const std::string& path) {
  err << "skipline store: " << path << " is in use by a running game; quit it first (nothing was changed)\n";
  return 1;
}

// A link counts as there (opening the store then keeps it aside, unfollowed).
bool FileExists(const std::string& path) {
  // The error_code overload reports trouble without throwing.
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

std::unique_ptr<platform::SqliteStore> OpenStore(const std::string& path, std::ostream& err) {
  std::vector<std::string> messages;
  auto store = platform::SqliteStore::Open(path, messages);
  for (const std::string& m : messages) err << "skipline store: " << m << "\n";
  return store;
}

}  // namespace

// Finds the shortest decimal text that reads back as the same float, so 0.1f prints as 0.1 and not
// 0.100000001.
std::string FloatText(float value) {
  // NaN is unequal even to itself, so the round-trip test below could not succeed for it.
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char text[32];
  int digits = 1;
  for (; digits <= 9; ++digits) {  // 9 significant digits always round-trip a float
    std::snprintf(text, sizeof text, "%.*g", digits, double(value));
    const float back = std::strtof(text, nullptr);
    // Zero and minus zero compare equal; the sign test keeps them apart.
    if (back == value && std::signbit(back) == std::signbit(value)) break;
  }
  // %g switches to an exponent as soon as the digits run out ("1e+02" for
  // 100); whole numbers below a billion read better written out.
  if (const char* e = std::strchr(text, 'e')) {
    const int exponent = std::atoi(e + 1);
    // For 100 one digit gives "1e+02": the exponent 2 is at least 1, so three digits are asked for
    // and "100" comes out. 1e9 keeps its exponent, and so do small values such as 1e-05, whose
    // exponent is negative.
    if (exponent >= digits && exponent < 9) std::snprintf(text, sizeof text, "%.*g", exponent + 1, double(value));
  }
  return text;
}

bool ParseStoreInt(const std::string& text, int32_t& value, std::string& error) {
  // Steps over one sign, so "-12" is checked from its second character; a lone "+" or "+-5" is
  // refused.
  const size_t start = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
  if (text.size() == start || text.find_first_not_of("0123456789", start) != std::string::npos) {
    error = Quote(text) + " is not a whole number";
    return false;
  }
  errno = 0;
  const long long v = std::strtoll(text.c_str(), nullptr, 10);
  // 3000000000 fits a long long and fails the int limits; a number too long even for that sets
  // ERANGE. `value` is written only on success.
  if (errno == ERANGE || v < INT32_MIN || v > INT32_MAX) {
    error = Quote(text) + " does not fit in an int (-2147483648 to 2147483647)";
    return false;
  }
  value = int32_t(v);
  return true;
}

bool ParseStoreFloat(const std::string& text, float& value, std::string& error) {
  // Only plain decimal notation: strtof alone would also take " 1", "inf",
  // "nan" and hex floats.
  char* end = nullptr;
  errno = 0;
  const float v = text.empty() ? 0.0f : std::strtof(text.c_str(), &end);
  // Saved at once, before later library calls can change errno.
  const int rangeError = errno;
  // Both tests are needed: "1e" has only allowed characters, but strtof stops after the 1. Empty
  // text is tested first because `end` is then still null.
  if (text.empty() || text.find_first_not_of("0123456789+-.eE") != std::string::npos ||
      end != text.c_str() + text.size()) {
    error = Quote(text) + " is not a number";
    return false;
  }
  if (!std::isfinite(v)) {
    error = Quote(text) + " is too large for a float (about 3.4e38 at most)";
    return false;
  }
  // Only a result of zero is refused. "1e-50" fails here, while "0" raises no range error and a
  // tiny value that is still nonzero passes.
  if (rangeError == ERANGE && v == 0.0f) {
    error = Quote(text) + " is too close to zero for a float (about 1.4e-45 at least)";
    return false;
  }
  value = v;
  return true;
}

int RunStoreCommand(const std::vector<std::string>& args, const std::string& dataDir, std::ostream& out,
                    std::ostream& err) {
  if (args.empty()) return Usage(err, "say what to do");
  const std::string& verb = args[0];
  const std::string path = platform::StoreFileIn(dataDir);
  auto wrongCount = [&] { return Usage(err, "wrong number of words for \"" + verb + "\""); };

  if (verb == "list" || verb == "get") {
    // The counts include the verb itself.
    if (verb == "list" ? args.size() != 1 : args.size() != 2) return wrongCount();
    // Looking must not create a store (a mistyped --data-dir would leave one behind).
    if (!FileExists(path)) {
      // An absent store is an empty list, hence success, but for get it means the key was not
      // found.
      if (verb == "list") {
        err << "skipline store: nothing saved yet (" << path << " does not exist)\n";
        return 0;
      }
      err << "skipline store: no key " << Quote(args[1]) << ": nothing saved yet (" << path << " does not exist)\n";
      return 1;
    }
    auto store = OpenStore(path, err);
    if (!store->Loaded()) return 1;
    if (verb == "list") {
      // Two passes put the whole table out before the first note, so the notes do not break it up.
      for (const StoredValue& v : store->All()) PrintLine(out, v);
      for (const StoredValue& v : store->All()) NoteReading(err, *store, v.key);
      return 0;
    }
    // Searching the full list gives the stored type together with the value, so the caller need
    // not name it.
    for (const StoredValue& v : store->All()) {
      if (v.key != args[1]) continue;
      out << ValueText(v.type, v.intValue, v.floatValue) << '\n';
      NoteReading(err, *store, v.key);
      return 0;
    }
    err << "skipline store: no key " << Quote(args[1]) << " in " << path << "\n";
    return 1;
  }

  if (verb == "set") {
    if (args.size() != 4) return wrongCount();
    const std::string& key = args[1];
    const std::string& type = args[2];
    const std::string& text = args[3];
    if (key.empty()) return Usage(err, "the key must not be empty");
    // Read as unsigned so that bytes of 0x80 and above, used by UTF-8, do not turn negative and
    // count as control characters.
    for (unsigned char c : key)
      if (c < 0x20 || c == 0x7f)
        return Usage(err, "the key " + Quote(StoreKeys::Printable(key)) + " contains a control character");
    if (!IsUtf8(key)) return Usage(err, "the key " + Quote(StoreKeys::Printable(key)) + " is not valid UTF-8 text");
    int32_t i = 0;
    float f = 0.0f;
    std::string error;
    // The value is parsed before the store is opened, so a mistyped number leaves the disk
    // untouched.
    if (type == "int") {
      if (!ParseStoreInt(text, i, error)) return Usage(err, error + "; nothing was changed");
    } else if (type == "float") {
      if (!ParseStoreFloat(text, f, error)) return Usage(err, error + "; nothing was changed");
    } else {
      return Usage(err, "the type must be int or float, not " + Quote(type));
    }
    if (platform::SqliteStore::Claimed(path)) return InUse(err, path);
    auto store = OpenStore(path, err);
    // Read before the write, since afterwards the old value is gone; it is used only in the
    // closing message.
    std::string before = "new key";
    for (const StoredValue& v : store->All())
      if (v.key == key)
        before = std::string("was ") + TypeName(v.type) + " " + ValueText(v.type, v.intValue, v.floatValue);
    const bool kept = type == "int" ? store->SetInt(key, i) : store->SetFloat(key, f);
    // The change counts only once Commit succeeds; if setting the value failed, Commit is not
    // tried.
    if (!kept || !store->Commit()) {
      err << "skipline store: " << key << " was not saved: " << path << " cannot be written\n";
      return 1;
    }
    // Prints the stored number, not the typed text, so rounding shows: 16777217 as a float is
    // reported as 16777216.
    out << key << " is now " << type << " " << (type == "int" ? std::to_string(i) : FloatText(f)) << " (" << before
        << ")\n";
    // A key the game does not know is still saved; this only tells the user.
    if (!StoreKeys::Find(key)) err << "skipline store: note: the game does not use the key " << Quote(key) << "\n";
    NoteReading(err, *store, key);
    return 0;
  }

  if (verb == "reset") {
    if (args.size() != 1) return wrongCount();
    // Checked before opening, so a reset does not create a store just to empty it.
    if (!FileExists(path)) {
      out << "nothing to remove: " << path << " does not exist\n";
      return 0;
    }
    if (platform::SqliteStore::Claimed(path)) return InUse(err, path);
    auto store = OpenStore(path, err);
    if (!store->Loaded()) return 1;
    // A copy taken before the deletion, so the removed values can still be listed below and copied
    // back by hand.
    const std::vector<StoredValue> removed = store->All();
    // Success is reported only after the deletion has been committed.
    if (!store->DeleteAll() || !store->Commit()) {
      err << "skipline store: nothing was removed: " << path << " cannot be written\n";
      return 1;
    }
    if (removed.empty()) {
      out << "nothing to remove: " << path << " was already empty\n";
      return 0;
    }
    out << "removed " << removed.size() << (removed.size() == 1 ? " key" : " keys") << " from " << path
        << " (a fresh start):\n";
    for (const StoredValue& v : removed) PrintLine(out, v);
    return 0;
  }

  return Usage(err, "unknown command " + Quote(verb));
}

}  // namespace skipline
