// Finding rows of the store key table and reading a key as the game uses it.
#include "core/store_keys.h"

#include <algorithm>
#include <cmath>

#include "platform/decimal_text.h"
#include "platform/printable_text.h"

namespace skipline {

using platform::StoredType;

namespace {

// A slot key matches a row's name with its '#' replaced by the decimal digits
// of a position, without leading zeros ("slot_12" is no slot of an 8 row).
bool MatchSlot(std::string_view pattern, std::string_view key, int& slot) {
  const size_t hash = pattern.find('#');
  const std::string_view head = pattern.substr(0, hash), tail = pattern.substr(hash + 1);
  if (key.size() <= head.size() + tail.size() || key.substr(0, head.size()) != head ||
      key.substr(key.size() - tail.size()) != tail)
    return false;
  const std::string_view digits = key.substr(head.size(), key.size() - head.size() - tail.size());
  if (digits.size() != 1 || digits[0] < '0' || digits[0] > '9') return false;  // positions 0 … 7
  slot = digits[0] - '0';
  return slot < StoreKeys::kSlots;
}

std::optional<StoredType> TypeOf(const platform::SettingsStore& store, std::string_view key) {
  if (!store.HasKey(key)) return std::nullopt;
  // A key kept with the other type reads as the fallback, whatever it is.
  return store.GetInt(key, 0) == 0 && store.GetInt(key, 1) == 1 ? StoredType::Float : StoredType::Int;
}

std::string ShortestFloat(double value) {
  const float f = static_cast<float>(value);
  if (std::isnan(f)) return "nan";
  if (std::isinf(f)) return f < 0 ? "-inf" : "inf";
  std::string text;
  for (int digits = 1; digits <= 9; ++digits) {
    text = platform::GeneralText(value, digits);
    if (platform::NearestFloat(text) == f) break;
  }
  // Whole numbers below a billion read better written out than as "5e+02".
  if (text.find('e') != std::string::npos && std::fabs(value) < 1e9 && value == std::trunc(value))
    text = platform::FixedText(value, 0);
  return text;
}

}  // namespace

const StoreKey* StoreKeys::Find(std::string_view key, int* slot) {
  for (const StoreKey& row : kStoreKeys) {
    int n = 0;
    if (row.PerSlot() ? MatchSlot(row.name, key, n) : row.name == key) {
      if (slot) *slot = n;
      return &row;
    }
  }
  return nullptr;
}

std::string StoreKeys::Name(const StoreKey& row, int slot) {
  std::string name(row.name);
  if (const size_t hash = name.find('#'); hash != std::string::npos) name.replace(hash, 1, std::to_string(slot));
  return name;
}

std::string StoreKeys::NumberText(const StoreKey& row, double value) {
  if (row.IsInt() && std::isfinite(value) && value == std::trunc(value)) return platform::FixedText(value, 0);
  return ShortestFloat(value);
}

std::string StoreKeys::Printable(std::string_view key) { return platform::PrintableText(key); }

StoreKeys::Reading StoreKeys::Read(const platform::SettingsStore& store, const StoreKey& row, int slot) {
  Reading r;
  const std::string built = row.PerSlot() ? Name(row, slot) : std::string();
  const std::string_view key = row.PerSlot() ? std::string_view(built) : row.name;
  const std::optional<StoredType> type = TypeOf(store, key);
  if (!type) {
    r.value = row.fallback;
    return r;
  }
  r.present = true;
  r.storedType = *type;
  r.stored = *type == StoredType::Int ? double(store.GetInt(key)) : double(store.GetFloat(key));

  double v = r.stored;
  const std::string quoted = "stored \"" + std::string(key) + "\" ";
  if (*type != row.type) {
    // The other numeric type: its number, an int key's towards zero.
    if (row.IsInt() && std::isfinite(v)) v = std::trunc(v);
    r.problem = quoted + "is " + (*type == StoredType::Int ? "an int" : "a float") + " (" +
                (*type == StoredType::Int ? NumberText(row, r.stored) : ShortestFloat(r.stored)) + "), not " +
                (row.IsInt() ? "an int" : "a float");
  }
  if (std::isnan(v)) {
    v = std::clamp(row.fallback, row.min, row.max);
    r.problem = r.problem.empty() ? quoted + "is not a number" : r.problem + " and not a number";
  } else if (v < row.min || v > row.max) {
    const double fixed = std::isnan(row.outside) ? std::clamp(v, row.min, row.max) : row.outside;
    r.problem = (r.problem.empty() ? quoted + NumberText(row, v) : r.problem + "; its value") + " is outside " +
                NumberText(row, row.min) + " to " + NumberText(row, row.max);
    v = fixed;
  }
  if (!row.IsInt()) v = double(float(v));
  r.value = v;
  if (!r.problem.empty()) r.problem += "; the game uses " + NumberText(row, v) + " until it saves this key again";
  return r;
}

}  // namespace skipline
