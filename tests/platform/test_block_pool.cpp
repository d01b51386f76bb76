// The block pool on its own: every size from 0 to past its largest class.
// Under AddressSanitizer the pool is switched on for these tests, with its
// free blocks poisoned, so a block shorter than its size or a free list
// written past its end is reported there.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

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

constexpr std::size_t kLargestPooled = 2048;
// Past the largest class, and past the first class beyond it.
constexpr std::size_t kLargestTried = kLargestPooled + 3 * 32 + 1;

class BlockPoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wasPooled_ = BlockPool::Pooled();
    BlockPool::SetPooled(true);
    ASSERT_TRUE(BlockPool::Pooled());
  }
  void TearDown() override { BlockPool::SetPooled(wasPooled_); }

 private:
  bool wasPooled_ = true;
};

TEST_F(BlockPoolTest, EverySizeHoldsAllItsBytesInBlocksOfItsOwn) {
  constexpr int kAtOnce = 3;
  for (std::size_t size = 0; size <= kLargestTried; ++size) {
    SCOPED_TRACE("size " + std::to_string(size));
    unsigned char* blocks[kAtOnce];
    for (int i = 0; i < kAtOnce; ++i) {
      blocks[i] = static_cast<unsigned char*>(BlockPool::Allocate(size));
      ASSERT_NE(blocks[i], nullptr);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(blocks[i]) % alignof(std::max_align_t), 0u);
      std::memset(blocks[i], 0x40 + i, size);  // every byte asked for
    }
    // No block overlaps another: each still holds its own bytes.
    for (int i = 0; i < kAtOnce; ++i)
      for (std::size_t b = 0; b < size; ++b)
        if (blocks[i][b] != 0x40 + i) {
          ADD_FAILURE() << "block " << i << " byte " << b << " was written by another block";
          break;
        }
#if defined(SKIPLINE_ASAN)
    for (int i = 0; i < kAtOnce; ++i) {
      EXPECT_EQ(__asan_region_is_poisoned(blocks[i], size), nullptr) << "every byte asked for is open";
      if (size <= kLargestPooled && size % 32 != 0) {
        EXPECT_TRUE(__asan_address_is_poisoned(blocks[i] + size)) << "the byte past the size is not";
      }
    }
#endif
    for (int i = kAtOnce - 1; i >= 0; --i) BlockPool::Free(blocks[i], size);
#if defined(SKIPLINE_ASAN)
    if (size <= kLargestPooled) {
      for (int i = 0; i < kAtOnce; ++i)
        EXPECT_TRUE(__asan_address_is_poisoned(blocks[i] + size / 2)) << "a free block is poisoned";
    }
#endif
    // A kept block serves the next of its class, whole again.
    auto* again = static_cast<unsigned char*>(BlockPool::Allocate(size));
    if (size <= kLargestPooled) {
      EXPECT_EQ(again, blocks[0]) << "the block freed last is used first";
    }
    std::memset(again, 0x7f, size);
    BlockPool::Free(again, size);
  }
}

// A block freed at one size serves any size of its class: the class holds
// the largest of them.
TEST_F(BlockPoolTest, ABlockServesEverySizeOfItsClass) {
  for (std::size_t top = 32; top <= kLargestPooled; top += 32) {
    SCOPED_TRACE("class of " + std::to_string(top) + " bytes");
    void* first = BlockPool::Allocate(top - 31);
    BlockPool::Free(first, top - 31);
    auto* whole = static_cast<unsigned char*>(BlockPool::Allocate(top));
    EXPECT_EQ(whole, first);
    std::memset(whole, 0x11, top);
    BlockPool::Free(whole, top);
  }
}

}  // namespace
}  // namespace platform
