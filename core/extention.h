#pragma once
// Small shared operations on materials.
#include "platform/render.h"

namespace skipline {

struct Extention {
  // Fades the material's "_Opacity" from 1 to 0 over `duration` seconds. The
  // material belongs to a renderer: the fade ends with that renderer.
  static void Dithering(platform::Component& owner, platform::Material& mat, float duration);
};

}  // namespace skipline
