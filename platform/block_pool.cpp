// The block pool's free lists.
#include "platform/block_pool.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SKIPLINE_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define SKIPLINE_ASAN 1
#endif
#if defined(SKIPLINE_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace platform {
namespace {

constexpr std::size_t kGranule = 32;
constexpr std::size_t kClasses = 65;  // class k holds blocks of k × 32 bytes; 0 is unused

struct FreeNode {
  FreeNode* next;
};

FreeNode*& FreeList(std::size_t cls) {
  static FreeNode* lists[kClasses] = {};
  return lists[cls];
}

std::size_t ClassOf(std::size_t size) { return size == 0 ? 1 : (size + kGranule - 1) / kGranule; }

#if defined(SKIPLINE_ASAN)
bool pooled = false;
void Poison(void* block, std::size_t bytes) { ASAN_POISON_MEMORY_REGION(block, bytes); }
void Unpoison(void* block, std::size_t bytes) { ASAN_UNPOISON_MEMORY_REGION(block, bytes); }
#else
constexpr bool pooled = true;
void Poison(void*, std::size_t) {}
void Unpoison(void*, std::size_t) {}
#endif

// A block handed out is open for the bytes asked for and no further (never
// past its class' own bytes either), so that a write past them is reported
// even inside its class; a free block is poisoned whole.
void* HandOut(void* block, std::size_t cls, std::size_t size) {
  const std::size_t bytes = cls * kGranule;
  Poison(block, bytes);
  Unpoison(block, size < bytes ? size : bytes);
  return block;
}

}  // namespace

void* BlockPool::Allocate(std::size_t size) {
  const std::size_t cls = ClassOf(size);
  if (!pooled || cls >= kClasses) return ::operator new(size);
  FreeNode*& head = FreeList(cls);
  if (head) {
    FreeNode* n = head;
    Unpoison(n, sizeof(FreeNode));
    head = n->next;
    return HandOut(n, cls, size);
  }
  return HandOut(::operator new(cls* kGranule), cls, size);
}

void BlockPool::Free(void* block, std::size_t size) noexcept {
  if (!block) return;
  const std::size_t cls = ClassOf(size);
  if (!pooled || cls >= kClasses) {
    ::operator delete(block);
    return;
  }
  Unpoison(block, sizeof(FreeNode));
  auto* n = static_cast<FreeNode*>(block);
  n->next = FreeList(cls);
  FreeList(cls) = n;
  Poison(block, cls * kGranule);
}

bool BlockPool::Pooled() { return pooled; }

void BlockPool::SetPooled(bool on) {
#if defined(SKIPLINE_ASAN)
  if (pooled && !on) {
    // The kept blocks go back to the heap whole, open again.
    for (std::size_t cls = 1; cls < kClasses; ++cls) {
      while (FreeNode* n = FreeList(cls)) {
        Unpoison(n, cls * kGranule);
        FreeList(cls) = n->next;
        ::operator delete(n);
      }
    }
  }
  pooled = on;
#else
  (void)on;
#endif
}

}  // namespace platform
