// Per-object materials.
#include "scene_utilities/make_material_to_instance.h"

#include "platform/scene_object.h"

namespace skipline {

namespace {
template <class R>
void OwnCopy(R* renderer) {
  if (!renderer) return;
  platform::Material copy = renderer->material;
  renderer->material = std::move(copy);
}
}  // namespace

void MakeMaterialToInstance::OnStart() {
  platform::SceneObject& o = object();
  OwnCopy(o.GetComponent<platform::SkinnedMeshRenderer>());
  OwnCopy(o.GetComponent<platform::MeshRenderer>());
  // A rope's line changes its look with the speed milestones.
  OwnCopy(o.GetComponent<platform::LineRenderer>());
}

}  // namespace skipline
