#pragma once
// The leak check of a drawing process under the sanitizers.
//
// The check at a process' exit stops every thread and walks their stacks.
// When the GL's driver threads are winding down at that moment (the
// offscreen target and the window are freed as main() returns), its tracer
// has now and then crashed ("Tracer caught signal 11"), failing a run that had
// passed. So a process that drew runs the same check itself, while the driver
// is still up and its threads are idle; the check at exit then does nothing.
// What the game allocated is all there to be checked: what it still holds is
// reachable, anything it lost is reported as at exit.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace skipline {

inline void CheckLeaksWhileTheGlIsUp() {
#if defined(__SANITIZE_ADDRESS__)
  __lsan_do_leak_check();
#endif
}

}  // namespace skipline
