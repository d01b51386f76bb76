// The drawing program's window, screenshot and sound (desktop_backends.h).
#include "frontends/desktop/desktop_backends.h"
#include "platform/backends/openal/openal_audio.h"

namespace skipline {

const DesktopBackends* DrawingBackends() {
  static const DesktopBackends backends{&RunWindowed, &MakeOpenAlOutput};
  return &backends;
}

}  // namespace skipline
