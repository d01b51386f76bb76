#pragma once
// Gives its object's renderers per-object copies of their materials in its
// start step, so that a later change to this object's look (a fade, a new
// colour) leaves every other object that started from the same material as
// it was. Renderers here hold their materials by value already, so the copy
// keeps name and values: what it adds is the guarantee, stated where the
// look is built, for objects whose materials change in play.
#include "platform/component.h"
#include "platform/render.h"

namespace skipline {

class MakeMaterialToInstance : public platform::ComponentOf<MakeMaterialToInstance> {
 public:
  void OnStart() override;
};

}  // namespace skipline
