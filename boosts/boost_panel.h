#pragma once
// The bars of the running boosts: one group each for speed, ghost and
// income, hidden while its boost is off. Child 0 of a group is the part that
// slides in from the screen's left edge (anchored X 70 while the boost runs,
// -120 while it is off); the fill image shows the part of the boost left.
#include "core/game_types.h"
#include "platform/instance_component.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace skipline {

class BoostPanel : public platform::InstanceComponentOf<BoostPanel> {
 public:
  static BoostPanel* instance;
  static constexpr float kShownX = 70.0f;
  static constexpr float kHiddenX = -120.0f;
  static constexpr float kSlideSeconds = 0.5f;

  platform::Ref<platform::SceneObject> speedBoostMainImage;
  platform::Ref<platform::Image> speedBarFill;
  platform::Ref<platform::SceneObject> ghostBoostMainImage;
  platform::Ref<platform::Image> ghostBarFill;
  platform::Ref<platform::SceneObject> incomeBoostMainImage;
  platform::Ref<platform::Image> incomeBarFill;

  void VisitRefs(platform::RefVisitor& visit) override;

  // The bar group and fill of a boost type; nullptr when missing or out of range.
  platform::SceneObject* MainImage(BoostType type) const;
  platform::Image* BarFill(BoostType type) const;
  // Child 0 of the group, the part that slides.
  platform::RectTransform* Slide(BoostType type) const;

  // A boost's bar group and fill among the fields, by BoostType value.
  struct Bar {
    platform::Ref<platform::SceneObject> BoostPanel::*mainImage;
    platform::Ref<platform::Image> BoostPanel::*barFill;
  };
  static const Bar kBars[3];
};

}  // namespace skipline
