// The Vibration API, asked only where it exists; a browser that refuses
// (no user gesture yet, a frame without permission) is left alone.
#include "frontends/web/web_vibration.h"

#include <emscripten/emscripten.h>

namespace {

// clang-format off
EM_JS(void, page_vibrate, (const int* ms, int count), {
  if (typeof navigator === 'undefined' || typeof navigator.vibrate !== 'function') return;
  var pattern = [];
  for (var i = 0; i < count; ++i) pattern.push(HEAP32[(ms >> 2) + i]);
  try { navigator.vibrate(pattern.length === 1 ? pattern[0] : pattern); } catch (e) {}
});
// clang-format on

}  // namespace

namespace skipline {

void WebVibration::Vibrate(const std::vector<int>& patternMs, double) {
  if (!patternMs.empty()) page_vibrate(patternMs.data(), int(patternMs.size()));
}

}  // namespace skipline
