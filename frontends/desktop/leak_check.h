#pragma once
// The leak check of a drawing process under the sanitizers.
//
// The check at a process' exit stops every thread and walks their stacks.
// With the GL driver's threads still there (the display stays open until
// the process ends) its tracer has now and then crashed ("Tracer caught
// signal 11"), failing a run that had passed, and it crashes every time when
// asked while they run. So a process that drew skips that check. The same
// game, drawn offscreen and played headless, is checked inside the test
// programs, which free their GL before they end.
namespace skipline {

// Set once the process has a GL to draw with (a window or an offscreen target).
inline bool& DrewWithTheGl() {
  static bool drew = false;
  return drew;
}

}  // namespace skipline
