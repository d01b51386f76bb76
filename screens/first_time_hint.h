#pragma once
// The newcomer's hints: a hand that points at the first balloon while it
// flies, then at the first shop card that rises, then at the merge button
// the first time it shows. Each hint is done at its first deed (a catch, a
// purchase, a merge) and stored as done, so it never comes back; the hints
// come in that order, a later one only once the earlier ones are done.
//
// The hand points from beside what it shows, never over it: from below at
// the balloon, from above at the card (which stands on the screen's bottom
// edge), from the right at the merge button. It bobs towards its target. It
// hides while a screen (settings, victory, lose) lies over the game.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/instance_component.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace skipline {

enum class HintStep : int32_t { None, Balloon, Card, Merge };

class FirstTimeHint : public platform::InstanceComponentOf<FirstTimeHint> {
 public:
  static FirstTimeHint* instance;
  // The hand's picture, reference pixels, and how far it stays from its target.
  static constexpr float kHandSize = 180.0f;
  static constexpr float kGap = 14.0f;
  static constexpr float kBob = 22.0f;           // how far it swings towards the target
  static constexpr float kBobsPerSecond = 1.6f;  // and how often

  // Child 0 of the object: the hand (its child 0 the shadow, 1 the picture,
  // each with the three sprites by direction).
  platform::Ref<platform::SceneObject> hand;

  void OnStart() override;
  void OnLateFrame() override;
  void VisitRefs(platform::RefVisitor& visit) override {
    visit(hand);
    visit(settingsPopup_);
  }

  // The deed of a hint happened: stores it done (a later run never shows it).
  static void Done(HintStep step);
  static bool IsDone(HintStep step);
  // "none", "balloon", "card", "merge".
  static std::string_view Name(HintStep step);

  HintStep Showing() const { return showing_; }
  // Screen pixels (origin upper left) of the hand and of what it points at,
  // while a hint shows.
  std::optional<platform::Rect> HandRect() const;
  std::optional<platform::Rect> TargetRect() const { return target_; }

 private:
  // Which hint shows now and the screen rectangle of its target.
  HintStep Choose(std::optional<platform::Rect>& target);
  bool ScreenOver() const;
  void Place(HintStep step, const platform::Rect& target);

  platform::Ref<platform::SceneObject> settingsPopup_;
  HintStep showing_ = HintStep::None;
  std::optional<platform::Rect> target_;
};

}  // namespace skipline
