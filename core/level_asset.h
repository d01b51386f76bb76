#pragma once
// The level asset record loaded from "Scriptables/LevelAsset".
#include <vector>

#include "platform/scene_object.h"

namespace skipline {

struct LevelAssetCreate {
  std::vector<platform::Ref<platform::SceneObject>> levelTemplates;  // only their number is used
  platform::Ref<platform::SceneObject> sandCloudParticle;            // template the sand pool clones
};

}  // namespace skipline
