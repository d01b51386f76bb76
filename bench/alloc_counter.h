#pragma once
// Heap allocation counting for the benchmarks.
//
// alloc_counter.cpp replaces the global operator new / delete of the whole
// bench executable with counting versions over malloc / free, so any
// benchmark can check that its steady state allocates nothing:
//
//   size_t before = platform_bench::AllocationCount();
//   for (auto _ : state) { ... }
//   state.counters["allocs"] = double(platform_bench::AllocationCount() - before);
//
// Only operator new is counted (every form: plain, array, nothrow, aligned);
// direct malloc calls are not.
#include <cstddef>

namespace platform_bench {

// Number of operator new calls since the program started.
size_t AllocationCount();

}  // namespace platform_bench
