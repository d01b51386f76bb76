// The progress store on the page's localStorage (see web_store.h).
#include "frontends/web/web_store.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/float_bits.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

#include <cstdlib>
#endif

namespace platform {
namespace {

using Json = nlohmann::json;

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
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      most = std::max(most, ++depth);
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return most;
}

bool FitsInt32(const Json& v) {
  if (v.is_number_unsigned()) return v.get<uint64_t>() <= uint64_t(INT32_MAX);
  if (v.is_number_integer()) {
    const int64_t i = v.get<int64_t>();
    return i >= INT32_MIN && i <= INT32_MAX;
  }
  return false;
}

}  // namespace

#ifdef __EMSCRIPTEN__
// localStorage can be switched off (private modes, blocked cookies): every
// call is guarded, and a refusal reads as "nothing there" or a failed write.
// clang-format off
EM_JS(char*, skipline_storage_read, (const char* name), {
  try {
    var v = window.localStorage.getItem(UTF8ToString(name));
    if (v === null) return 0;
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
// clang-format on

WebStore::Slots WebStore::LocalStorage() {
  Slots s;
  s.read = [](const std::string& name) -> std::optional<std::string> {
    char* p = skipline_storage_read(name.c_str());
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

std::unique_ptr<WebStore> WebStore::Open(Slots slots, std::string name, const std::string& stamp,
                                         std::vector<std::string>& messages) {
  std::unique_ptr<WebStore> store(new WebStore(std::move(slots), std::move(name)));
  store->Load(stamp);
  messages.insert(messages.end(), store->messages_.begin(), store->messages_.end());
  return store;
}

WebStore::~WebStore() {
  if (healthy_ && dirty_) Commit();
}

void WebStore::Load(const std::string& stamp) {
  std::optional<std::string> text = slots_.read(name_);
  if (!text) return;  // a first visit
  std::string reason;
  const bool tooDeep = NestingDepth(*text) > kMostNesting;
  Json doc = tooDeep ? Json() : Json::parse(*text, nullptr, false);
  if (tooDeep) {
    reason = "nested deeper than " + std::to_string(kMostNesting) + " levels";
  } else if (doc.is_discarded()) {
    reason = "not JSON";
  } else if (!doc.is_object() || !doc.contains("format") || !doc["format"].is_number_integer()) {
    reason = "no layout number";
  } else if (doc["format"].get<int64_t>() > kStoreFormat) {
    healthy_ = false;
    Report("the progress store " + name_ + " comes from a newer version of the game (layout " +
           std::to_string(doc["format"].get<int64_t>()) +
           "); it is left as it is, and progress is kept in memory and will not be saved this run");
    return;
  } else if (doc["format"].get<int64_t>() < 1 || !doc.contains("kv") || !doc["kv"].is_object()) {
    reason = "not the store's layout";
  }
  if (!reason.empty()) {
    // Kept aside under a name of its own, never overwritten, before a fresh start.
    std::string aside = name_ + ".damaged-" + stamp;
    for (int n = 2; slots_.read(aside) && n < 1000; ++n) aside = name_ + ".damaged-" + stamp + "-" + std::to_string(n);
    if (!slots_.write(aside, *text)) {
      healthy_ = false;
      Report("the progress store " + name_ + " is damaged (" + reason +
             ") and could not be kept aside; it is left as it is, and progress is kept in memory and will not be "
             "saved this run");
      return;
    }
    slots_.remove(name_);
    damagedCopy_ = aside;
    Report("the progress store " + name_ + " was damaged (" + reason + "); it was kept aside as " + aside +
           " and a fresh store was started");
    return;
  }

  size_t skipped = 0;
  std::string skippedList;
  auto skip = [&](const std::string& key, const Json& row, const char* why) {
    unreadable_[key] = row.dump();
    if (++skipped <= 5) skippedList += (skippedList.empty() ? "" : ", ") + key + " (" + why + ")";
  };
  for (const auto& [key, row] : doc["kv"].items()) {
    const Json* type = row.is_object() && row.contains("type") ? &row["type"] : nullptr;
    if (!type || !type->is_number_integer() ||
        (type->get<int64_t>() != kTypeInt && type->get<int64_t>() != kTypeFloat)) {
      skip(key, row, "unknown type code");
      continue;
    }
    const bool hasIval = row.contains("ival") && FitsInt32(row["ival"]);
    const int32_t ival = hasIval ? int32_t(row["ival"].get<int64_t>()) : 0;
    Slot slot;
    if (type->get<int64_t>() == kTypeInt) {
      if (!hasIval) {
        skip(key, row, "int value missing or beyond 32 bits");
        continue;
      }
      slot.type = StoredType::Int;
      slot.intValue = ival;
    } else {
      const Json fval = row.contains("fval") ? row["fval"] : Json();
      const float fromBits = FloatFromBits(ival);
      if (fval.is_number()) {
        const double d = fval.get<double>();
        if (std::isfinite(d) && std::fabs(d) > double(FLT_MAX)) {
          skip(key, row, "beyond the float range");
          continue;
        }
        const float readable = float(d);
        // The bits win only when they agree with the readable value: that
        // restores -0 and keeps a value someone edited by hand.
        slot.floatValue = hasIval && fromBits == readable ? fromBits : readable;
      } else if (fval.is_null() && hasIval && !std::isfinite(fromBits)) {
        slot.floatValue = fromBits;  // NaN and the infinities: JSON keeps them as null
      } else {
        skip(key, row, "float value missing");
        continue;
      }
      slot.type = StoredType::Float;
    }
    values_.emplace(key, slot);
  }
  if (skipped > 0) {
    Report("the progress store " + name_ + " has " + std::to_string(skipped) + " value(s) the game cannot read: " +
           skippedList + (skipped > 5 ? " and " + std::to_string(skipped - 5) + " more" : "") +
           "; they were skipped and are kept as they are");
  }
}

void WebStore::Report(std::string message) {
  for (const std::string& m : messages_)
    if (m == message) return;
  messages_.push_back(message);
  if (handler_) handler_(messages_.back());
}

bool WebStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

int32_t WebStore::GetInt(std::string_view key, int32_t fallback) const {
  auto it = values_.find(key);
  return it != values_.end() && it->second.type == StoredType::Int ? it->second.intValue : fallback;
}

float WebStore::GetFloat(std::string_view key, float fallback) const {
  auto it = values_.find(key);
  return it != values_.end() && it->second.type == StoredType::Float ? it->second.floatValue : fallback;
}

bool WebStore::SetInt(std::string_view key, int32_t value) {
  auto it = values_.find(key);
  if (it == values_.end() || it->second.type != StoredType::Int || it->second.intValue != value) {
    Slot& s = values_[std::string(key)];
    s.type = StoredType::Int;
    s.intValue = value;
    s.floatValue = 0.0f;
    unreadable_.erase(std::string(key));
    dirty_ = true;
  }
  return healthy_;
}

bool WebStore::SetFloat(std::string_view key, float value) {
  auto it = values_.find(key);
  if (it == values_.end() || it->second.type != StoredType::Float ||
      FloatBits(it->second.floatValue) != FloatBits(value)) {
    Slot& s = values_[std::string(key)];
    s.type = StoredType::Float;
    s.floatValue = value;
    s.intValue = 0;
    unreadable_.erase(std::string(key));
    dirty_ = true;
  }
  return healthy_;
}

bool WebStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) {
    values_.erase(it);
    dirty_ = true;
  }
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
  return healthy_;
}

std::vector<StoredValue> WebStore::All() const {
  std::vector<StoredValue> out;
  out.reserve(values_.size());
  for (const auto& [key, s] : values_) out.push_back({key, s.type, s.intValue, s.floatValue});
  return out;
}

std::string WebStore::Serialise() const {
  Json kv = Json::object();
  for (const auto& [key, raw] : unreadable_) kv[key] = Json::parse(raw, nullptr, false);
  for (const auto& [key, s] : values_) {
    if (s.type == StoredType::Int) {
      kv[key] = {{"type", kTypeInt}, {"ival", s.intValue}};
    } else {
      Json fval = std::isfinite(s.floatValue) ? Json(double(s.floatValue)) : Json();
      kv[key] = {{"type", kTypeFloat}, {"ival", FloatBits(s.floatValue)}, {"fval", fval}};
    }
  }
  return Json{{"format", kStoreFormat}, {"kv", kv}}.dump();
}

bool WebStore::Commit() {
  if (!healthy_) return false;
  if (!dirty_) return true;
  if (!slots_.write(name_, Serialise())) {
    healthy_ = false;
    Report("the browser refused to save the progress store " + name_ +
           " (storage full or switched off); progress is kept in memory and will not be saved this run");
    return false;
  }
  dirty_ = false;
  return true;
}

}  // namespace platform
