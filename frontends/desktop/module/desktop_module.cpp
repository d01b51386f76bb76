// The display, GL and sound module's entry point: the window loop, the
// offscreen screenshot and the sound device, for the program to load when
// it needs one of them (frontends/desktop/desktop_backends.h).
#include "frontends/desktop/desktop_backends.h"
#include "frontends/desktop/offscreen/offscreen.h"
#include "platform/backends/openal/openal_audio.h"

extern "C" __attribute__((visibility("default"))) const skipline::DesktopBackends* skipline_desktop_backends() {
  static const skipline::DesktopBackends backends{&skipline::RunWindowed, &skipline::RenderScreenshot,
                                                  &skipline::MakeOpenAlOutput};
  return &backends;
}
