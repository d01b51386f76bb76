#pragma once
// The persistent key-value settings store: 32-bit ints and floats by key.
//
// Every write is visible to the next read at once. A backend may batch the
// writes of one frame and make them durable in Commit(), which the engine
// calls at the end of every frame in which something changed, and at quit.
// A backend that cannot keep a value (the file could not be opened, the disk
// refused a write) says so through the return value of the setter and
// through Healthy(); it never pretends a write landed.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class StoredType : uint8_t { Int, Float };

struct StoredValue {
  std::string key;
  StoredType type = StoredType::Int;
  int32_t intValue = 0;
  float floatValue = 0.0f;
};

class SettingsStore {
 public:
  SettingsStore() = default;
  virtual ~SettingsStore() = default;

  // A number that moves on with every change of a value (a write, a delete,
  // a load) and that no other store has had: while it stays the same, every
  // read gives what it gave before, so a reader may keep what it read.
  uint64_t Stamp() const { return stamp_; }

  virtual bool HasKey(std::string_view key) const = 0;
  // A missing key (or one stored with the other type) reads as `fallback`.
  virtual int32_t GetInt(std::string_view key, int32_t fallback = 0) const = 0;
  virtual float GetFloat(std::string_view key, float fallback = 0.0f) const = 0;
  // Returns false when the value could not be kept (the backend is failing);
  // the value still reads back in this run so play goes on.
  virtual bool SetInt(std::string_view key, int32_t value) = 0;
  virtual bool SetFloat(std::string_view key, float value) = 0;
  virtual bool DeleteKey(std::string_view key) = 0;
  virtual bool DeleteAll() = 0;

  // Every stored value, sorted by key (dumps, the store command).
  virtual std::vector<StoredValue> All() const = 0;

  // Makes the writes since the last commit durable. Cheap when nothing changed.
  virtual bool Commit() = 0;
  // False once the backend has failed to open or to write.
  virtual bool Healthy() const = 0;

 protected:
  // Every backend calls this whenever a value may read differently.
  void Changed() { stamp_ = NextStamp(); }

 private:
  static uint64_t NextStamp() { return stamps_.fetch_add(1, std::memory_order_relaxed) + 1; }
  inline static std::atomic<uint64_t> stamps_{0};
  uint64_t stamp_ = NextStamp();
};

}  // namespace platform
