// Development reload key.
#include "screens/scene_reset.h"

#include "platform/engine.h"

namespace skipline {

void SceneReset::OnFrame() {
  if (engine().input().GetKeyDown(platform::Key::R)) engine().ReloadActiveScene();
}

}  // namespace skipline
