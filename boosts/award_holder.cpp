// The balloon holder: spawn check, flights, and the three boost timers.
#include "boosts/award_holder.h"

#include "boosts/boost_baloon_controller.h"
#include "boosts/boost_panel.h"
#include "core/level_manager.h"
#include "platform/engine.h"
#include "rope/rope_bend.h"
#include "rope/rope_holder_hayalet.h"

namespace skipline {

using platform::SceneObject;

AwardHolder* AwardHolder::instance = nullptr;

namespace {
constexpr int kBalloonDraw = 3;  // the draw picks one of the first three balloons, each as likely
}

void AwardHolder::OnCreate() {
  InstanceComponentOf::OnCreate();
  maxSpeedTimer = generalBoostDuration;
  maxGhostTimer = generalBoostDuration;
  maxIncomeTimer = generalBoostDuration;
}

void AwardHolder::VisitRefs(platform::RefVisitor& visit) {
  visit(particle);
  visit(awardObject);
  visit(boostBaloonList);
  visit(flight.boostBaloonController);
}

AwardHolder::BoostFields AwardHolder::Boost(BoostType type) {
  switch (type) {
    case BoostType::SpeedBoost: return {&speedBoostActive, &speedBoostTimer, &maxSpeedTimer, &speedBoostSlider};
    case BoostType::GhostBoost: return {&ghostBoostActive, &ghostBoostTimer, &maxGhostTimer, &ghostBoostSlider};
    case BoostType::IncomeBoost: return {&incomeBoostActive, &incomeBoostTimer, &maxIncomeTimer, &incomeBoostSlider};
  }
  return {nullptr, nullptr, nullptr, nullptr};
}

void AwardHolder::OnFrame() {
  SpawnCheck();
  for (BoostType type : {BoostType::SpeedBoost, BoostType::GhostBoost, BoostType::IncomeBoost}) CountDown(type);
}

// ------------------------------------------------------------ flights

void AwardHolder::SpawnCheck() {
  triggerTimer += engine().time().deltaTime;
  if (!(triggerTimer > startingDuration)) return;
  triggerTimer = 0.0f;
  flightTween.Kill();  // a flight stopped from outside ends here, without its completion
  // The last balloon goes back to its start out of sight: a flight that was
  // stopped half-way must not leave it hanging there beside the next one.
  if (SceneObject* last = awardObject.Get()) {
    last->localPosition = {};
    last->SetActive(false);
  }
  SendRandomBonus();
}

void AwardHolder::SendRandomBonus() {
  const int r = engine().random().Range(kBalloonDraw);
  SceneObject* balloon = static_cast<size_t>(r) < boostBaloonList.size() ? boostBaloonList[size_t(r)].Get() : nullptr;
  if (!balloon) {
    engine().Warn("the balloon holder has no balloon number " + std::to_string(r) + "; no balloon flies");
    return;
  }
  flight = Flight{};
  flight.rand = r;
  awardObject = balloon;
  balloon->SetActive(true);
  BoostBaloonController* controller = balloon->GetComponent<BoostBaloonController>();
  flight.boostBaloonController = controller;
  flight.timeElapse = 0.0f;
  if (controller) controller->isInteractable = true;

  flightTween = engine()
                    .tweens()
                    .Float(0.0f, 1.0f, kFlightSeconds, [this](float v) { flight.timeElapse = v; })
                    .OnUpdate([this, r] {
                      triggerTimer = 0.0f;
                      if (SceneObject* b = boostBaloonList[size_t(r)].Get())
                        b->localPosition = {kCourseX * curve.Evaluate(flight.timeElapse),
                                            kCourseY * curve1.Evaluate(flight.timeElapse), 0.0f};
                    })
                    .OnComplete([this, r] {
                      triggerTimer = 0.0f;
                      if (SceneObject* b = boostBaloonList[size_t(r)].Get()) b->SetActive(false);
                      if (BoostBaloonController* c = flight.boostBaloonController.Get()) c->isInteractable = true;
                    })
                    .SetTarget(object())
                    .SettleOnStop();  // stopped from outside: the flight ends and the balloon goes
}

void AwardHolder::StopBaloonFlightDueToClick() {
  flightTween.Kill();
  if (SceneObject* b = awardObject.Get()) b->SetActive(false);
  triggerTimer = 0.0f;
}

// ------------------------------------------------------------ boosts

void AwardHolder::ArrangeBonusDuration(BoostType boostType) {
  BoostFields f = Boost(boostType);
  if (!f.active) return;
  if (*f.active) {
    // Lengthened: the time left grows by twice the boost's length.
    *f.max = *f.max + generalBoostDuration + (generalBoostDuration - *f.timer);
    *f.timer = 0.0f;
    return;
  }
  StartEffect(boostType);
  if (BoostPanel* panel = BoostPanel::instance) {
    if (SceneObject* group = panel->MainImage(boostType)) group->SetActive(true);
    if (platform::RectTransform* slide = panel->Slide(boostType)) {
      platform::TweenHandle& tween = slideTween_[size_t(boostType)];
      tween.Kill();
      tween = engine().tweens().AnchorPosX(*slide, BoostPanel::kShownX, BoostPanel::kSlideSeconds).SettleOnStop();
    }
  }
  *f.timer = 0.0f;
  *f.active = true;
  *f.max = generalBoostDuration;
  startingDuration = pauseAfterBoost;
}

void AwardHolder::CountDown(BoostType type) {
  BoostFields f = Boost(type);
  if (!f.active || !*f.active) return;
  *f.timer += engine().time().deltaTime;
  *f.slider = *f.max > 0.0f ? (*f.max - *f.timer) / *f.max : 0.0f;
  BoostPanel* panel = BoostPanel::instance;
  if (panel)
    if (platform::Image* fill = panel->BarFill(type)) fill->fillAmount = *f.slider;
  if (*f.timer < *f.max) return;
  EndEffect(type);
  *f.active = false;
  *f.max = generalBoostDuration;
  if (!panel) return;
  if (SceneObject* group = panel->MainImage(type)) group->SetActive(false);
  // A slide still under way (a boost shorter than the slide) would carry the bar back in.
  slideTween_[size_t(type)].Kill();
  if (platform::RectTransform* slide = panel->Slide(type)) slide->anchoredPosition.x = BoostPanel::kHiddenX;
}

void AwardHolder::StartEffect(BoostType type) {
  switch (type) {
    case BoostType::SpeedBoost:
      if (RopeBend* rope = RopeBend::instance) {
        rope->spinSpeed = kBoostSpinSpeed;
        rope->speedCoefficient = kBoostSpeedCoefficient;
      }
      if (RopeHolderHayalet* ghost = RopeHolderHayalet::instance) ghost->spinSpeed = kBoostSpinSpeed;
      if (LevelManager* lm = LevelManager::instance) lm->SetSpeedJumper();
      break;
    case BoostType::GhostBoost:
      if (LevelManager* lm = LevelManager::instance) lm->GhostRopeActive(true);
      break;
    case BoostType::IncomeBoost: break;  // the flag alone: the jump cycle reads it
  }
}

void AwardHolder::EndEffect(BoostType type) {
  switch (type) {
    case BoostType::SpeedBoost:
      // The stored level again, so speed bought during the boost shows now.
      if (RopeBend* rope = RopeBend::instance) rope->SetSpeedRope();
      if (LevelManager* lm = LevelManager::instance) lm->SetSpeedJumper();
      break;
    case BoostType::GhostBoost:
      if (LevelManager* lm = LevelManager::instance) lm->GhostRopeActive(false);
      break;
    case BoostType::IncomeBoost: break;
  }
}

}  // namespace skipline
