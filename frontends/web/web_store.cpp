// The progress store on the page's localStorage (see web_store.h).
#include "frontends/web/web_store.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "platform/float_bits.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

#include <cstdlib>
#endif

namespace platform {
namespace {

// The layout this build writes and reads; a higher number is a newer game's.
constexpr int kStoreFormat = 1;
constexpr int64_t kTypeInt = 0;
constexpr int64_t kTypeFloat = 1;

// The store nests three levels ({"kv": {key: {...}}}); a text nested far
// deeper is no store of this game, and reading it (or writing a row of it
// back) would recurse as deep: it is kept aside before it is parsed.
constexpr size_t kMostNesting = 32;

// The deepest nesting of arrays and objects in a JSON text, found without
// recursion (brackets inside strings do not count).
size_t NestingDepth(std::string_view text) {
  size_t depth = 0, most = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // Steps over the escaped character, so the quote in \" does not end the string and a bracket
      // after it is not counted.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // The depth is raised before it is compared: {"kv":{"a":{}}} gives 3, and a text without
      // brackets gives 0.
      most = std::max(most, ++depth);
    } else if ((c == ']' || c == '}') && depth > 0) {
      // The depth is unsigned: a stray closing bracket in a broken text would wrap it round to a
      // huge number without the check above.
      --depth;
    }
  }
  return most;
}

// A whole number: the reader keeps 5000000000 and 2.5 apart from 7 this way.
bool Whole(const std::optional<double>& v) { return v && std::isfinite(*v) && *v == std::trunc(*v); }

// The comparison is made in double, which holds both 32-bit limits exactly. A missing, fractional
// or infinite number has already failed Whole.
bool FitsInt32(const std::optional<double>& v) { return Whole(v) && *v >= INT32_MIN && *v <= INT32_MAX; }

}  // namespace

#ifdef __EMSCRIPTEN__
// localStorage can be switched off (private modes, blocked cookies): every
// call is guarded, and a refusal reads as "nothing there" or a failed write.
// clang-format off
EM_JS(char*, skipline_storage_read, (const char* name), {
  try {
    var v = window.localStorage.getItem(UTF8ToString(name));
    if (v === null) return 0;
    // One byte more for the closing zero. The block comes from malloc and belongs to the C++
    // caller, which must free it.
    var n = lengthBytesUTF8(v) + 1;
    var p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
  } catch (e) {
    return 0;
  }
});
EM_JS(int, skipline_storage_write, (const char* name, const char* text), {
  try {
    window.localStorage.setItem(UTF8ToString(name), UTF8ToString(text));
    return 1;
  } catch (e) {
    return 0;
  }
});
EM_JS(void, skipline_storage_remove, (const char* name), {
  try {
    window.localStorage.removeItem(UTF8ToString(name));
  } catch (e) {
  }
});
// The browser reads the text with JSON.parse and keeps what it found; the
// store then asks for it field by field. Writing goes the other way: the
// rows are handed over one by one and JSON.stringify makes the text.
EM_JS(int, skipline_json_read, (const char* text), {
  var doc;
  try {
    doc = JSON.parse(UTF8ToString(text));
  } catch (e) {
    Module.skiplineDoc = null;
    return -1;
  }
  var isObject = function(v) { return v !== null && typeof v === 'object' && !Array.isArray(v); };
  var number = function(v) { return typeof v === 'number' ? v : NaN; };
  var d = {flags: 0, format: NaN, rows: []};
  if (isObject(doc)) {
    // Bit 1 says the text is an object, bit 2 that its kv is one too; Load needs both before it
    // takes any row.
    d.flags |= 1;
    d.format = number(doc.format);
    if (isObject(doc.kv)) {
      d.flags |= 2;
      for (var key in doc.kv) {
        // Called through the prototype because a stored key could itself be named hasOwnProperty
        // and hide the method.
        if (!Object.prototype.hasOwnProperty.call(doc.kv, key)) continue;
        var r = doc.kv[key], o = isObject(r);
        // The row's own text goes along so that a row the game cannot read can be written back
        // later. NaN stands for a field that is missing or no number; fvalNull tells an explicit
        // null from those, which is how a stored NaN or infinity is recognised.
        d.rows.push({key: key, text: JSON.stringify(r), type: o ? number(r.type) : NaN, ival: o ? number(r.ival) : NaN,
                     fval: o ? number(r.fval) : NaN, fvalNull: o && r.fval === null});
      }
    }
  }
  Module.skiplineDoc = d;
  return d.rows.length;
});
// This and the three getters after it need the document of a successful skipline_json_read, and
// must come before skipline_json_done drops it.
EM_JS(int, skipline_json_flags, (), { return Module.skiplineDoc.flags; });
EM_JS(double, skipline_json_format, (), { return Module.skiplineDoc.format; });
EM_JS(double, skipline_json_number, (int row, int field), {
  var r = Module.skiplineDoc.rows[row];
  return field === 0 ? r.type : field === 1 ? r.ival : field === 2 ? r.fval : (r.fvalNull ? 1 : 0);
});
EM_JS(char*, skipline_json_text, (int row, int field), {
  var r = Module.skiplineDoc.rows[row], t = field === 0 ? r.key : r.text;
  var n = lengthBytesUTF8(t) + 1;
  var p = _malloc(n);
  stringToUTF8(t, p, n);
  return p;
});
EM_JS(void, skipline_json_done, (), { Module.skiplineDoc = null; });
// An object without a prototype takes a key such as __proto__ as an ordinary entry.
EM_JS(void, skipline_json_begin, (), { Module.skiplineOut = Object.create(null); });
// A given text is an unreadable row, parsed and put back whole, whatever the other arguments say.
// JSON has no NaN or infinity, so such a float is written as null and its bits in ival carry the
// value.
EM_JS(void, skipline_json_put, (const char* key, int type, int ival, double fval, const char* text), {
  var k = UTF8ToString(key);
  if (text) Module.skiplineOut[k] = JSON.parse(UTF8ToString(text));
  else if (type === 0) Module.skiplineOut[k] = {type: 0, ival: ival};
  else Module.skiplineOut[k] = {type: 1, ival: ival, fval: isFinite(fval) ? fval : null};
});
EM_JS(char*, skipline_json_end, (int format), {
  var t = JSON.stringify({format: format, kv: Module.skiplineOut});
  Module.skiplineOut = null;
  var n = lengthBytesUTF8(t) + 1;
  var p = _malloc(n);
  stringToUTF8(t, p, n);
  return p;
});
// clang-format on

namespace {

// Takes over a malloc'ed text from the page's side and frees it after copying; p must not be null.
std::string TakeText(char* p) {
  std::string text(p);
  std::free(p);
  return text;
}

std::optional<double> NumberOrNone(double v) {
  if (std::isnan(v)) return std::nullopt;
  return v;
}

}  // namespace

WebStore::Text WebStore::BrowserJson() {
  Text t;
  t.read = [](const std::string& text) {
    Document d;
    const int rows = skipline_json_read(text.c_str());
    // Returned with json still false, which Load reports as "not JSON". An empty store gives 0
    // rows, not a negative count, and goes on.
    if (rows < 0) return d;
    d.json = true;
    const int flags = skipline_json_flags();
    d.object = (flags & 1) != 0;
    d.kvObject = (flags & 2) != 0;
    d.format = NumberOrNone(skipline_json_format());
    d.rows.reserve(size_t(rows));
    for (int i = 0; i < rows; ++i) {
      Row r;
      r.key = TakeText(skipline_json_text(i, 0));
      r.text = TakeText(skipline_json_text(i, 1));
      r.type = NumberOrNone(skipline_json_number(i, 0));
      r.ival = NumberOrNone(skipline_json_number(i, 1));
      r.fval = NumberOrNone(skipline_json_number(i, 2));
      r.fvalNull = skipline_json_number(i, 3) != 0;
      d.rows.push_back(std::move(r));
    }
    skipline_json_done();
    return d;
  };
  // The rows point at strings held elsewhere, so the text is made completely within this call and
  // no pointer is kept.
  t.write = [](int format, const std::vector<OutRow>& rows) {
    skipline_json_begin();
    for (const OutRow& r : rows)
      skipline_json_put(r.key->c_str(), r.type == StoredType::Int ? 0 : 1, r.intValue, double(r.floatValue),
                        r.unreadable ? r.unreadable->c_str() : nullptr);
    return TakeText(skipline_json_end(format));
  };
  return t;
}

WebStore::Slots WebStore::LocalStorage() {
  Slots s;
  s.read = [](const std::string& name) -> std::optional<std::string> {
    char* p = skipline_storage_read(name.c_str());
    // No entry and an empty entry differ: the first is a first visit, the second goes on to be
    // parsed and is found damaged.
    if (!p) return std::nullopt;
    std::string text(p);
    std::free(p);
    return text;
  };
  s.write = [](const std::string& name, const std::string& text) {
    return skipline_storage_write(name.c_str(), text.c_str()) != 0;
  };
  s.remove = [](const std::string& name) { skipline_storage_remove(name.c_str()); };
  return s;
}
#endif

std::unique_ptr<WebStore> WebStore::Open(Slots slots, Text text, std::string name, const std::string& stamp,
                                         std::vector<std::string>& messages) {
  std::unique_ptr<WebStore> store(new WebStore(std::move(slots), std::move(text), std::move(name)));
  // Load runs before a caller can set a message handler, so what it reported is handed back
  // through messages.
  store->Load(stamp);
  messages.insert(messages.end(), store->messages_.begin(), store->messages_.end());
  return store;
}

WebStore::~WebStore() {
  if (healthy_ && dirty_) Commit();
}

// Ends in one of four ways: no store yet, a newer game's store left untouched, a damaged one moved
// aside, or rows read into values_ and unreadable_. Loading leaves dirty_ alone, so opening a
// store does not by itself cause a write.
void WebStore::Load(const std::string& stamp) {
  Changed();
  std::optional<std::string> text = slots_.read(name_);
  if (!text) return;  // a first visit
  std::string reason;
  const bool tooDeep = NestingDepth(*text) > kMostNesting;
  const Document doc = tooDeep ? Document() : text_.read(*text);
  if (tooDeep) {
    reason = "nested deeper than " + std::to_string(kMostNesting) + " levels";
  } else if (!doc.json) {
    reason = "not JSON";
  } else if (!doc.object || !Whole(doc.format)) {
    reason = "no layout number";
  } else if (*doc.format > kStoreFormat) {
    // With healthy_ false Commit returns before writing, so the newer store cannot be overwritten.
    // The minimum below keeps a huge layout number within int64_t before the cast.
    healthy_ = false;
    Report("the progress store " + name_ + " comes from a newer version of the game (layout " +
           std::to_string(int64_t(std::min(*doc.format, 9e18))) +
           "); it is left as it is, and progress is kept in memory and will not be saved this run");
    return;
  } else if (*doc.format < 1 || !doc.kvObject) {
    reason = "not the store's layout";
  }
  if (!reason.empty()) {
    // Kept aside under a name of its own, never overwritten, before a fresh start.
    std::string aside = name_ + ".damaged-" + stamp;
    // A second damaged store with the same stamp finds the first name taken and gets "-2" at its
    // end, the next "-3".
    for (int n = 2; slots_.read(aside) && n < 1000; ++n) aside = name_ + ".damaged-" + stamp + "-" + std::to_string(n);
    // The copy must be written before the original is removed. If that fails, the original is the
    // sole copy, so saving is turned off to protect it.
    if (!slots_.write(aside, *text)) {
      healthy_ = false;
      Report("the progress store " + name_ + " is damaged (" + reason +
             ") and could not be kept aside; it is left as it is, and progress is kept in memory and will not be "
             "saved this run");
      return;
    }
    // healthy_ stays true from here, so the next change can be committed under the original name.
    slots_.remove(name_);
    damagedCopy_ = aside;
    Report("the progress store " + name_ + " was damaged (" + reason + "); it was kept aside as " + aside +
           " and a fresh store was started");
    return;
  }

  size_t skipped = 0;
  std::string skippedList;
  // Each skipped row is kept in unreadable_ for Serialise, but the message names just the first
  // five: with seven skipped it ends in "and 2 more".
  auto skip = [&](const Row& row, const char* why) {
    unreadable_[row.key] = row.text;
    if (++skipped <= 5) skippedList += (skippedList.empty() ? "" : ", ") + row.key + " (" + why + ")";
  };
  for (const Row& row : doc.rows) {
    if (!Whole(row.type) || (*row.type != kTypeInt && *row.type != kTypeFloat)) {
      skip(row, "unknown type code");
      continue;
    }
    const bool hasIval = FitsInt32(row.ival);
    // Converted after the range check, since casting a double beyond 32 bits is undefined.
    const int32_t ival = hasIval ? int32_t(*row.ival) : 0;
    Slot slot;
    if (*row.type == kTypeInt) {
      if (!hasIval) {
        skip(row, "int value missing or beyond 32 bits");
        continue;
      }
      slot.type = StoredType::Int;
      slot.intValue = ival;
    } else {
      // For a float row ival holds the bits of the value: 1069547520 is 1.5.
      const float fromBits = FloatFromBits(ival);
      if (row.fval) {
        const double d = *row.fval;
        if (std::isfinite(d) && std::fabs(d) > double(FLT_MAX)) {
          skip(row, "beyond the float range");
          continue;
        }
        // With those bits and fval 1.5 the two agree. If fval was edited to 2.5 they do not, and
        // 2.5 is taken. JSON writes -0 as 0, which still equals the -0 from the bits, so the sign
        // comes back.
        const float readable = float(d);
        // The bits win only when they agree with the readable value: that
        // restores -0 and keeps a value someone edited by hand.
        slot.floatValue = hasIval && fromBits == readable ? fromBits : readable;
      } else if (row.fvalNull && hasIval && !std::isfinite(fromBits)) {
        slot.floatValue = fromBits;  // NaN and the infinities: JSON keeps them as null
      } else {
        // Also reached when fval is null but the bits are missing or give a finite number: the two
        // contradict each other, so neither is believed.
        skip(row, "float value missing");
        continue;
      }
      slot.type = StoredType::Float;
    }
    values_.insert_or_assign(row.key, slot);
  }
  if (skipped > 0) {
    Report("the progress store " + name_ + " has " + std::to_string(skipped) + " value(s) the game cannot read: " +
           skippedList + (skipped > 5 ? " and " + std::to_string(skipped - 5) + " more" : "") +
           "; they were skipped and are kept as they are");
  }
}

// A message already reported is dropped, so a repeated failure is told once.
void WebStore::Report(std::string message) {
  for (const std::string& m : messages_)
    if (m == message) return;
  messages_.push_back(message);
  if (handler_) handler_(messages_.back());
}

// False for a key whose row could not be read, since those live in unreadable_.
bool WebStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

int32_t WebStore::GetInt(std::string_view key, int32_t fallback) const {
  auto it = values_.find(key);
  // There is no conversion between types: asking for the int of a key stored as float gives the
  // fallback.
  return it != values_.end() && it->second.type == StoredType::Int ? it->second.intValue : fallback;
}

float WebStore::GetFloat(std::string_view key, float fallback) const {
  auto it = values_.find(key);
  return it != values_.end() && it->second.type == StoredType::Float ? it->second.floatValue : fallback;
}

bool WebStore::SetInt(std::string_view key, int32_t value) {
  auto it = values_.find(key);
  // A change of type counts even when the number is the same, as from float 0 to int 0. Setting an
  // equal value leaves dirty_ alone and saves a write.
  if (it == values_.end() || it->second.type != StoredType::Int || it->second.intValue != value) {
    Slot& s = values_[std::string(key)];
    s.type = StoredType::Int;
    s.intValue = value;
    s.floatValue = 0.0f;
    // The new value replaces an unreadable row of the same key, so a key is not held in both maps.
    unreadable_.erase(std::string(key));
    dirty_ = true;
    Changed();
  }
  // The value is set in memory either way; the result says whether saving still works, not that
  // this value has been written.
  return healthy_;
}

bool WebStore::SetFloat(std::string_view key, float value) {
  auto it = values_.find(key);
  // Compared by bits, so setting the same NaN again is no change, while going from 0 to -0 is one.
  if (it == values_.end() || it->second.type != StoredType::Float ||
      FloatBits(it->second.floatValue) != FloatBits(value)) {
    Slot& s = values_[std::string(key)];
    s.type = StoredType::Float;
    s.floatValue = value;
    s.intValue = 0;
    unreadable_.erase(std::string(key));
    dirty_ = true;
    Changed();
  }
  return healthy_;
}

bool WebStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) {
    values_.erase(it);
    dirty_ = true;
    Changed();
  }
  // Dropping an unreadable row alters what is written but no value a getter returns, so it marks
  // the store dirty without calling Changed.
  if (auto u = unreadable_.find(key); u != unreadable_.end()) {
    unreadable_.erase(u);
    dirty_ = true;
  }
  return healthy_;
}

bool WebStore::DeleteAll() {
  if (!values_.empty() || !unreadable_.empty()) dirty_ = true;
  values_.clear();
  unreadable_.clear();
  Changed();
  return healthy_;
}

std::vector<StoredValue> WebStore::All() const {
  std::vector<StoredValue> out;
  out.reserve(values_.size());
  for (const auto& [key, s] : values_) out.push_back({key, s.type, s.intValue, s.floatValue});
  return out;
}

std::string WebStore::Serialise() const {
  // Every row in the order of its key, the unreadable ones as they were.
  std::vector<OutRow> rows;
  rows.reserve(values_.size() + unreadable_.size());
  // Merges the two maps, relying on both being sorted by key: values a and c with an unreadable b
  // come out as a, b, c.
  auto v = values_.begin();
  auto u = unreadable_.begin();
  while (v != values_.end() || u != unreadable_.end()) {
    if (u == unreadable_.end() || (v != values_.end() && v->first < u->first)) {
      OutRow r{&v->first, nullptr, v->second.type, v->second.intValue, v->second.floatValue};
      // A float's bits travel in ival, where Load looks for them; the slot itself keeps intValue
      // at 0.
      if (r.type == StoredType::Float) r.intValue = FloatBits(r.floatValue);
      rows.push_back(std::move(r));
      ++v;
    } else {
      // Should a key be in both maps, the unreadable row is passed over here and the readable
      // value is written on the next turn.
      if (v == values_.end() || u->first < v->first) rows.push_back({&u->first, &u->second});
      ++u;
    }
  }
  return text_.write(kStoreFormat, rows);
}

bool WebStore::Commit() {
  // Checked before dirty_, so a store that can no longer be saved answers false even with nothing
  // to write.
  if (!healthy_) return false;
  if (!dirty_) return true;
  if (!slots_.write(name_, Serialise())) {
    // One refusal ends saving for the run: later commits return at once, and values keep changing
    // in memory.
    healthy_ = false;
    Report("the browser refused to save the progress store " + name_ +
           " (storage full or switched off); progress is kept in memory and will not be saved this run");
    return false;
  }
  // Cleared after the write has succeeded, so changes are not taken for saved when it fails.
  dirty_ = false;
  return true;
}

}  // namespace platform
