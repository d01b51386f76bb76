#pragma once
// Resources by path ("Sounds/RopeSkip", "Scriptables/LevelAsset"): the game
// loads them by name and keeps them; the scenes or the frontend register what
// lies behind each path, either the value itself or a loader that makes it on
// first use.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/type_key.h"

namespace platform {

class Resources {
 public:
  template <class T>
  void Register(const std::string& path, std::shared_ptr<T> value) {
    entries_.insert_or_assign(path, Entry{TypeKey<T>(), std::move(value), {}});
  }
  template <class T>
  void RegisterLoader(const std::string& path, std::function<std::shared_ptr<T>()> loader) {
    entries_.insert_or_assign(path, Entry{TypeKey<T>(), nullptr, [loader] { return std::shared_ptr<void>(loader()); }});
  }
  // nullptr when nothing of that type lies at the path.
  template <class T>
  std::shared_ptr<T> Load(const std::string& path) {
    auto it = entries_.find(path);
    if (it == entries_.end() || it->second.type != TypeKey<T>()) return nullptr;
    if (!it->second.value && it->second.loader) it->second.value = it->second.loader();
    return std::static_pointer_cast<T>(it->second.value);
  }
  bool Has(const std::string& path) const { return entries_.count(path) != 0; }

 private:
  struct Entry {
    const void* type;
    std::shared_ptr<void> value;
    std::function<std::shared_ptr<void>()> loader;
  };
  std::map<std::string, Entry> entries_;
};

}  // namespace platform
