#pragma once
// Whether this build runs under AddressSanitizer (GCC and Clang spell it
// differently): SKIPLINE_ASAN is defined then, with the manual poisoning
// calls of <sanitizer/asan_interface.h> at hand.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SKIPLINE_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(SKIPLINE_ASAN)
#define SKIPLINE_ASAN 1
#endif
#if defined(SKIPLINE_ASAN)
#include <sanitizer/asan_interface.h>
#endif
