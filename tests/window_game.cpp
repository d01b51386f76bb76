// The window tests' process under the sanitizers.
#include "tests/window_game.h"

#if defined(__SANITIZE_ADDRESS__)
// The leak check at a process' exit stops every thread and walks their
// stacks. With a real window's GL driver threads winding down at the same
// time its tracer has now and then crashed ("Tracer caught signal 11"),
// failing a test that had passed. A process that played in a real window
// skips that check; the same game code's allocations are checked by the
// offscreen and headless tests, which draw and play the same scenes.
extern "C" int __lsan_is_turned_off() { return skipline::testing::RealWindowPlayed() ? 1 : 0; }
#endif
