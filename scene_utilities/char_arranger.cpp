// Picking one variant of a part.
#include "scene_utilities/char_arranger.h"

#include <vector>

#include "platform/engine.h"

namespace skipline {

void CharArranger::RunSelection() { RunSelection(engine().random()); }

void CharArranger::RunSelection(platform::Random& random) {
  platform::SceneObject& group = object();
  const int n = group.ChildCount();
  const int s = random.Range(n);
  if (n <= 0) return;
  // The list first: destruction is deferred, but the children are not walked while it is asked for.
  const std::vector<platform::SceneObject*> all = group.children();
  for (int i = 0; i < n; ++i)
    if (i != s) engine().Destroy(*all[static_cast<size_t>(i)]);
  kept_ = s;
}

void CharArranger::CloseSelection() {
  kept_ = -1;
  engine().Destroy(object());
}

}  // namespace skipline
