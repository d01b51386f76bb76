#pragma once
// The settings store kept only in memory: tests, headless runs that must not
// touch the player's progress, and the engine's default when the frontend
// hands it no store. Nothing survives the process.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings_store.h"

namespace platform {

class MemoryStore : public SettingsStore {
 public:
  bool HasKey(std::string_view key) const override;
  int32_t GetInt(std::string_view key, int32_t fallback = 0) const override;
  float GetFloat(std::string_view key, float fallback = 0.0f) const override;
  // Always kept (memory cannot refuse), so these return true. Any float is
  // kept bit for bit, NaN and -0 included.
  bool SetInt(std::string_view key, int32_t value) override;
  bool SetFloat(std::string_view key, float value) override;
  // True; deleting a missing key is not an error.
  bool DeleteKey(std::string_view key) override;
  bool DeleteAll() override;
  std::vector<StoredValue> All() const override;
  bool Commit() override { return true; }
  bool Healthy() const override { return true; }

 private:
  struct Slot {
    StoredType type = StoredType::Int;
    int32_t intValue = 0;
    float floatValue = 0.0f;
  };
  // std::less<> lets lookups take a string_view without building a string;
  // only a key seen for the first time allocates.
  std::map<std::string, Slot, std::less<>> values_;
};

}  // namespace platform
