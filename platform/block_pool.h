#pragma once
// Memory for scene objects, components, their component lists and routine
// frames: blocks in 32-byte size classes up to 2 KiB, each freed block kept for the next of
// its class, so objects made and destroyed frame after frame (money texts,
// coin sprays, bursts) take no heap allocation once the pool has grown to
// the most that lived at once. Larger blocks go to the heap directly.
//
// Single-threaded, like the engine. Under AddressSanitizer every block goes
// to the heap, so a use after free is still caught there, unless the pool is
// switched on (its own tests): then a free block is poisoned whole and a
// block in use past the bytes asked for, so a use after free and a write
// past the end are both reported.
#include <cstddef>
#include <new>

namespace platform {

class BlockPool {
 public:
  static void* Allocate(std::size_t size);
  // `size` is the one given to Allocate.
  static void Free(void* block, std::size_t size) noexcept;

  // Whether blocks are kept for reuse: always, but under AddressSanitizer
  // only while switched on. Switch it only while no pooled block is in use
  // (a block from the heap must not reach a free list); switching it off
  // gives the kept blocks back to the heap. Without the sanitizer the switch
  // does nothing.
  static bool Pooled();
  static void SetPooled(bool on);
};

// A standard allocator over the pool, for containers inside pooled objects.
template <class T>
struct PoolAllocator {
  using value_type = T;
  PoolAllocator() = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(BlockPool::Allocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { BlockPool::Free(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const PoolAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace platform
