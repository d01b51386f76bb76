#pragma once
// The victory screen: it opens over the running game after a short delay and
// offers the level's reward twice: plainly ("COLLECT 60") or multiplied by
// the needle (Bonus). Either choice pays, sends coins to the counter,
// advances the stored level and loads the scene again two seconds later.
//
// Children, as the scene lays them out: 0 the screen's content (inactive
// until it opens); of the content: 1 the element that pops in, 2 the
// multiplied collect (nextButton), whose child 2 is the plain collect
// (collectButton, carrying its caption), 3 the score text.
#include "platform/instance_component.h"
#include "platform/routine.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace skipline {

class VictoryPanel : public platform::InstanceComponentOf<VictoryPanel> {
 public:
  static VictoryPanel* instance;

  platform::Ref<platform::Button> nextButton;
  platform::Ref<platform::Button> collectButton;
  platform::Ref<platform::Text> scoreText;

  void OnCreate() override;
  void OnFrame() override;  // development key V
  void VisitRefs(platform::RefVisitor& visit) override {
    visit(nextButton);
    visit(collectButton);
    visit(scoreText);
  }

  void VictoryCase(float delay);
  platform::Routine OpenPanelWithDelay(float delay2);
  void CashTextAnimate(float duration);
  // Seconds after the screen shows in which its buttons take no tap: a tap
  // meant for something that stood there before (the merge button) must not
  // choose the reward.
  static constexpr float kTapGuardSeconds = 0.5f;
  // The screen shows and its guard time is over.
  bool TakesTaps() const;

  // The plain collect: the level score. A press in the guard time does
  // nothing and is not kept for later (as the multiplied collect's).
  void CompleteButtonsHandleWithoutAdd();
  // The multiplied collect: what the needle's button shows at the press.
  void CompleteButtonsHandleWithAdd();
  platform::Routine Delay();

  // The screen shows (content active).
  bool Shown() const;
  // A collect was pressed: coins paid, level advanced, reload pending.
  bool Paying() const { return paying_; }
  // Advances the stored level by one with the bookkeeping of which level
  // template came before; `templates` is the number of level templates.
  static void AdvanceLevel(int templates);

 private:
  platform::Text* CollectCaption() const;
  void Pay(int coins, int coinImages);
  bool paying_ = false;
  double shownAt_ = 0.0;  // game time of the last opening
};

}  // namespace skipline
