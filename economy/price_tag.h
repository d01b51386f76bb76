#pragma once
// Keeps a shop entry's price button riding on its card: wherever the card
// slides or shakes, the button stands at the same place on it (over the
// card's top edge, so that a lowered card still shows its price).
#include "platform/component.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace skipline {

class PriceTag : public platform::ComponentOf<PriceTag> {
 public:
  platform::Ref<platform::RectTransform> card;
  // Where the button stands from the card's anchored position, reference pixels.
  platform::Vec2 offset{0.0f, 282.0f};

  void OnStart() override { Follow(); }
  void OnLateFrame() override { Follow(); }
  void VisitRefs(platform::RefVisitor& visit) override { visit(card); }
  void Follow();
};

}  // namespace skipline
