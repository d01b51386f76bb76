// The page's icons: painted as it starts rather than shipped packed, which
// makes the first load 10 KB gzip smaller for some 20 ms of work the page does
// while the browser compiles its shaders (Renderer::StartInit). The desktop
// takes the same painter's mask from its build (skipline_icon_bake).
#include "frontends/gles3/icons.h"

namespace skipline::gfx {

const IconAtlas& BakedIcons() {
  static const IconAtlas atlas = PaintIcons();
  return atlas;
}

}  // namespace skipline::gfx
