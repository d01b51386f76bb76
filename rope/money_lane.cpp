// Money texts in two lanes along the row.
#include "rope/money_lane.h"

#include "core/level_manager.h"
#include "platform/scene_object.h"
#include "rope/jumper.h"

namespace skipline {

void MoneyLane::Place() {
  platform::SceneObject* model = object().parent();
  platform::SceneObject* root = model ? model->parent() : nullptr;
  Jumper* self = root ? root->GetComponent<Jumper>() : nullptr;
  LevelManager* lm = LevelManager::instance;
  if (!self || !lm) return;
  const auto& row = lm->jumperControlList;
  // The first place (the far holder's end, nearest the camera's side of the
  // row) keeps the lower lane.
  for (size_t i = 0; i < row.size(); ++i)
    if (row[i].Get() == self) {
      const bool odd = i % 2 == 1;
      object().localPosition.x = odd ? -side : side;
      return;
    }
}

}  // namespace skipline
