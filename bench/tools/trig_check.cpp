// Compares the game's sine and cosine (platform::Sin, platform::Cos) with the
// C library's in double, rounded to float, for every float where the game
// takes its own series (|x| <= trig_detail::kNearLimit, both signs): they
// must round to the same float everywhere, or a replay would differ between
// builds that take the series and ones that do not. About 2 × 10^9 floats,
// a few seconds on six threads.
//
//   skipline_trig_check [THREADS]     (default 6)
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/math.h"

namespace {

uint32_t BitsOf(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

}  // namespace

int main(int argc, char** argv) {
  const int threads = argc > 1 ? std::atoi(argv[1]) : 6;
  if (threads < 1 || threads > 64) {
    std::fprintf(stderr, "usage: skipline_trig_check [THREADS 1 … 64]\n");
    return 2;
  }
  const uint32_t top = BitsOf(platform::trig_detail::kNearLimit);
  std::mutex mutex;
  std::vector<float> sinDiffers, cosDiffers;
  std::vector<std::thread> workers;
  for (int w = 0; w < threads; ++w)
    workers.emplace_back([&, w] {
      for (uint32_t u = uint32_t(w); u <= top; u += uint32_t(threads))
        for (uint32_t sign : {0u, 0x80000000u}) {
          const uint32_t bits = u | sign;
          float x;
          std::memcpy(&x, &bits, sizeof x);
          const bool sinSame = BitsOf(platform::Sin(x)) == BitsOf(static_cast<float>(std::sin(double(x))));
          const bool cosSame = BitsOf(platform::Cos(x)) == BitsOf(static_cast<float>(std::cos(double(x))));
          if (sinSame && cosSame) continue;
          std::lock_guard<std::mutex> lock(mutex);
          if (!sinSame) sinDiffers.push_back(x);
          if (!cosSame) cosDiffers.push_back(x);
        }
    });
  for (std::thread& t : workers) t.join();
  for (float x : sinDiffers) std::printf("sin differs at %a\n", double(x));
  for (float x : cosDiffers) std::printf("cos differs at %a\n", double(x));
  const size_t differ = sinDiffers.size() + cosDiffers.size();
  std::printf("%s: %zu of the series' floats differ from the library\n", differ ? "FAILED" : "ok", differ);
  return differ ? 1 : 0;
}
