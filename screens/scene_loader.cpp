// The loader scene.
#include "screens/scene_loader.h"

#include "platform/engine.h"

namespace skipline {

platform::Routine sceneloader::SceneLoad() {
  co_await platform::Wait(0.2f);
  engine().LoadScene(sceneIndex);
}

}  // namespace skipline
