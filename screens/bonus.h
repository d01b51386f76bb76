#pragma once
// The multiplier needle of the victory screen. Its own animation swings it
// over the multiplier zones and calls IndexUp / IndexDown as it enters the
// next higher or lower zone; `state` is the multiplier it points at and
// `multiplyCoin` what the multiplied collect pays.
#include "platform/animation.h"
#include "platform/instance_component.h"
#include "platform/ui.h"

namespace skipline {

class Bonus : public platform::InstanceComponentOf<Bonus> {
 public:
  static Bonus* instance;

  platform::Ref<platform::Animator> myAnimator;
  platform::Ref<platform::Text> text;  // child 3 of the needle's parent
  int state = 2;                       // the multiplier of the zone where the needle starts
  int multiplyCoin = 0;
  // The reward of the level being won, read when the screen opens: the
  // needle swings on after a plain collect has advanced the level, and its
  // closed button keeps showing multiples of the reward that was won.
  int levelScore = 0;

  // Also finds the animator and the text, and computes the reward: the
  // needle is created in the frame the screen shows, so its button never
  // shows an empty or zero reward.
  void OnCreate() override;
  bool OnAnimationEvent(std::string_view handler) override;

  void IndexUp();
  void IndexDown();
  // The screen opened (again) for the level now stored.
  void ReadLevelScore();
  // multiplyCoin = levelScore × state, shown on the text.
  void SetCoin();
  // Freezes the needle where it stands.
  void AnimPause();
};

}  // namespace skipline
