// The block pool's free lists.
#include "platform/block_pool.h"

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

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

}  // namespace

void* BlockPool::Allocate(std::size_t size) {
  const std::size_t cls = ClassOf(size);
  if (!kPooled || cls >= kClasses) return ::operator new(size);
  FreeNode*& head = FreeList(cls);
  if (head) {
    FreeNode* n = head;
    head = n->next;
    return n;
  }
  return ::operator new(cls* kGranule);
}

void BlockPool::Free(void* block, std::size_t size) noexcept {
  if (!block) return;
  const std::size_t cls = ClassOf(size);
  if (!kPooled || cls >= kClasses) {
    ::operator delete(block);
    return;
  }
  auto* n = static_cast<FreeNode*>(block);
  n->next = FreeList(cls);
  FreeList(cls) = n;
}

}  // namespace platform
