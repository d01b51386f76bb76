// The test processes' leak check under the sanitizers.
#include "tests/window_game.h"

#include "frontends/desktop/offscreen/offscreen.h"

#if defined(__SANITIZE_ADDRESS__)
// The leak check at a process' exit stops every thread and walks their
// stacks. With the GL driver's threads still there (a real window's, or the
// offscreen display's, which stays open until the process ends) its tracer
// has now and then crashed ("Tracer caught signal 11"), failing a test that had
// passed; on a fresh machine it did so for two drawing tests in one run. A
// process that drew skips that check. Each test runs in a process of its own,
// so every test that does not draw, headless play included, is still checked.
extern "C" int __lsan_is_turned_off() {
  return skipline::testing::RealWindowPlayed() || skipline::OffscreenRenderer::DisplayOpened() ? 1 : 0;
}
#endif
