// The in-memory settings store (see memory_store.h).
#include "platform/memory_store.h"

namespace platform {

// Keeps every setting in one map from key to slot, where a slot records the type last written
// beside a field for each type. A read counts only when that type matches, so GetInt on a key
// holding a float returns the fallback although HasKey is true. Writes update the map first and
// then call Changed().
bool MemoryStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

int32_t MemoryStore::GetInt(std::string_view key, int32_t fallback) const {
  auto it = values_.find(key);
  return it != values_.end() && it->second.type == StoredType::Int ? it->second.intValue : fallback;
}

float MemoryStore::GetFloat(std::string_view key, float fallback) const {
  auto it = values_.find(key);
  return it != values_.end() && it->second.type == StoredType::Float ? it->second.floatValue : fallback;
}

bool MemoryStore::SetInt(std::string_view key, int32_t value) {
  auto it = values_.find(key);
  if (it == values_.end()) it = values_.emplace(std::string(key), Slot{}).first;
  // The whole slot is replaced, so SetInt on a key that held 2.5f drops the float, and GetFloat
  // then returns its fallback.
  it->second = Slot{StoredType::Int, value, 0.0f};
  Changed();
  return true;
}

bool MemoryStore::SetFloat(std::string_view key, float value) {
  auto it = values_.find(key);
  if (it == values_.end()) it = values_.emplace(std::string(key), Slot{}).first;
  it->second = Slot{StoredType::Float, 0, value};
  Changed();
  return true;
}

bool MemoryStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) {
    values_.erase(it);
    Changed();
  }
  return true;
}

bool MemoryStore::DeleteAll() {
  values_.clear();
  // Called even if the map was already empty, unlike DeleteKey on a missing key.
  Changed();
  return true;
}

std::vector<StoredValue> MemoryStore::All() const {
  std::vector<StoredValue> out;
  out.reserve(values_.size());
  for (const auto& [key, slot] : values_) out.push_back({key, slot.type, slot.intValue, slot.floatValue});
  return out;
}

}  // namespace platform
