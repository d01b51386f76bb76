#pragma once
// A small map that walks its entries in the order they were added, which is
// the order the per-type bookkeeping and the merge plan are read back in.
// Linear lookups: it never holds more than a handful of entries.
#include <utility>
#include <vector>

namespace skipline {

template <class K, class V>
class OrderedMap {
 public:
  bool Contains(const K& k) const { return Find(k) != nullptr; }
  V* Find(const K& k) {
    for (auto& e : entries_)
      if (e.first == k) return &e.second;
    return nullptr;
  }
  const V* Find(const K& k) const {
    for (const auto& e : entries_)
      if (e.first == k) return &e.second;
    return nullptr;
  }
  // Adds at the end when missing; returns the entry.
  V& operator[](const K& k) {
    if (V* v = Find(k)) return *v;
    entries_.emplace_back(k, V{});
    return entries_.back().second;
  }
  void Clear() { entries_.clear(); }
  size_t Size() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }
  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::vector<std::pair<K, V>> entries_;
};

}  // namespace skipline
