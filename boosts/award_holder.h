#pragma once
// The balloon holder: every few seconds it sends one of its three balloons
// on a 20-second flight along two keyed curves; a tapped balloon starts (or
// lengthens) its boost, whose timer, effect and bar the holder also keeps.
//
// It runs in every game state. A flight holds triggerTimer at 0 on every
// update, so no second balloon leaves while one flies; the next one leaves
// startingDuration seconds after the flight ends or its balloon is caught.
#include <string>
#include <vector>

#include "core/game_types.h"
#include "platform/instance_component.h"
#include "platform/keyed_curve.h"
#include "platform/math.h"
#include "platform/scene_object.h"
#include "platform/tween.h"

namespace skipline {

class BoostBaloonController;

class AwardHolder : public platform::InstanceComponentOf<AwardHolder> {
 public:
  static AwardHolder* instance;
  // The speed factor and turn of the speed boost: the top of the upgrade's range.
  static constexpr float kBoostSpeedCoefficient = 3.846154f;
  static constexpr float kBoostSpinSpeed = 6.0f;
  static constexpr float kFlightSeconds = 20.0f;
  // The curves' courses, in the holder's local units.
  static constexpr float kCourseX = 400.0f;
  static constexpr float kCourseY = 100.0f;

  platform::Ref<platform::SceneObject> particle;     // burst template: a system, and a second as child 0
  platform::Ref<platform::SceneObject> awardObject;  // the balloon that flies now or flew last
  platform::KeyedCurve curve;                        // horizontal course over the flight parameter 0 … 1
  platform::KeyedCurve curve1;                       // vertical course
  float triggerTimer = 0.0f;
  std::vector<platform::Ref<platform::SceneObject>> boostBaloonList;
  std::vector<platform::Color> colourBaloonList;  // burst colour by BoostType value
  platform::TweenHandle flightTween;

  bool speedBoostActive = false, ghostBoostActive = false, incomeBoostActive = false;
  float speedBoostTimer = 0.0f, ghostBoostTimer = 0.0f, incomeBoostTimer = 0.0f;
  float maxSpeedTimer = 30.0f, maxGhostTimer = 30.0f, maxIncomeTimer = 30.0f;
  float speedBoostSlider = 1.0f, ghostBoostSlider = 1.0f, incomeBoostSlider = 1.0f;
  float generalBoostDuration = 10.0f;
  float startingDuration = 3.0f;
  float pauseAfterBoost = 15.0f;  // startingDuration after a boost's fresh start

  // The state of the current (or last) flight, shared by its callbacks.
  struct Flight {
    float timeElapse = 0.0f;
    int rand = -1;  // index in boostBaloonList; -1 before the first flight
    platform::Ref<BoostBaloonController> boostBaloonController;
  };
  Flight flight;

  void OnCreate() override;
  void OnFrame() override;
  void VisitRefs(platform::RefVisitor& visit) override;

  // Ends the current flight at once (the balloon's tap handler calls it).
  void StopBaloonFlightDueToClick();
  // Starts the boost of that type, or lengthens it while it runs.
  void ArrangeBonusDuration(BoostType boostType);

  // The three boosts' fields by type (dumps, tests); nullptr out of range.
  struct BoostFields {
    bool* active;
    float* timer;
    float* max;
    float* slider;
  };
  BoostFields Boost(BoostType type);

 private:
  void SpawnCheck();
  void SendRandomBonus();
  void CountDown(BoostType type);
  void StartEffect(BoostType type);
  void EndEffect(BoostType type);

  platform::TweenHandle slideTween_[3];  // the bars' slide-ins, by type
};

}  // namespace skipline
