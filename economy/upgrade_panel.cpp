// The upgrade shop.
#include "economy/upgrade_panel.h"

#include <cmath>
#include <string>

#include "audio/audio_manager.h"
#include "audio/vibration_manager.h"
#include "boosts/award_holder.h"
#include "core/game_manager.h"
#include "core/level_manager.h"
#include "core/saturating.h"
#include "economy/cash_panel.h"
#include "platform/engine.h"
#include "rope/rope_bend.h"
#include "screens/first_time_hint.h"

namespace skipline {

using platform::Ref;
using platform::SceneObject;

// Ask compares the stored total with an entry's price, and for jumpers also checks for a free
// slot, then ActUpgrade raises or lowers the card. SetUpgrade only writes the labels. A purchase
// goes through Pay, then its own effect on the level, then SetUpgrade and AskForAllUpg, because
// the spent coins and a used slot can close other cards too. The entries share one code path
// through kUpgradeEntries, indexed 0 to 2, and openUpg remembers which cards are up or rising.
UpgradePanel* UpgradePanel::instance = nullptr;

void UpgradePanel::OnCreate() {
  InstanceComponentOf::OnCreate();
  // The panel's first children must stand in the order of kUpgradeEntries, since the same index is
  // used for both.
  for (int i = 0; i < kEntryCount; ++i) upgradePanelList[size_t(i)] = object().Child(i);
}

void UpgradePanel::OnStart() {
  AskForAllUpg();
  SetUpgrade();
}

SceneObject* UpgradePanel::Card(int s) const {
  SceneObject* e = upgradePanelList[size_t(s)].Get();
  return e ? e->Child(0) : nullptr;
}
SceneObject* UpgradePanel::Second(int s) const {
  SceneObject* e = upgradePanelList[size_t(s)].Get();
  return e ? e->Child(1) : nullptr;
}
// Found by position: the fourth child of the card. A missing object anywhere on the way gives
// null, which SetUpgrade skips.
platform::Text* UpgradePanel::LevelLabel(int s) const {
  SceneObject* c = Card(s);
  SceneObject* t = c ? c->Child(3) : nullptr;
  return t ? t->GetComponent<platform::Text>() : nullptr;
}
platform::Text* UpgradePanel::PriceLabel(int s) const {
  SceneObject* c = Second(s);
  SceneObject* t = c ? c->Child(0) : nullptr;
  return t ? t->GetComponent<platform::Text>() : nullptr;
}

platform::Image* UpgradePanel::Bar(int s) const { return (this->*kUpgradeEntries[s].bar).Get(); }

void UpgradePanel::VisitRefs(platform::RefVisitor& visit) {
  for (auto& e : upgradePanelList) visit(e);
  for (const UpgradeEntry& u : kUpgradeEntries) visit(this->*u.bar);
}

bool UpgradePanel::JumperSlotFree() const {
  const LevelManager* lm = LevelManager::instance;
  if (!lm) return false;
  // Both counts must be below the capacity. possibleJumpers rises at the purchase itself, so with
  // a capacity of 10, a list of 9 and possibleJumpers at 10, no slot is free.
  return static_cast<int>(lm->jumperControlList.size()) < lm->maxCapacity && lm->possibleJumpers < lm->maxCapacity;
}

void UpgradePanel::AskForAllUpg() {
  for (int s = 0; s < kEntryCount; ++s) Ask(s, !kUpgradeEntries[s].needsSlot || JumperSlotFree());
}

void UpgradePanel::Ask(int s, bool extraCondition) {
  // The integer price is compared as a float with the stored total.
  if (GameManager::TotalCoin() >= static_cast<float>(kUpgradeEntries[s].cost()) && extraCondition) {
    ActUpgrade(true, s);
  } else {
    // Cleared here as well because ActUpgrade returns before its own reset when a part of the
    // entry is missing.
    openUpg[size_t(s)] = false;
    ActUpgrade(false, s);
  }
}

void UpgradePanel::AskUpg1() { Ask(0, JumperSlotFree()); }
void UpgradePanel::AskUpg2() { Ask(1, true); }
void UpgradePanel::AskUpg3() { Ask(2, true); }

void UpgradePanel::ActUpgrade(bool onOff, int s) {
  if (onOff && openUpg[size_t(s)]) return;  // already up (or rising): nothing to do
  SceneObject* card = Card(s);
  SceneObject* second = Second(s);
  if (!card || !second) return;
  auto* cardButton = card->GetComponent<platform::Button>();
  auto* secondButton = second->GetComponent<platform::Button>();
  auto* cardRect = card->GetComponent<platform::RectTransform>();
  if (!cardButton || !secondButton || !cardRect) return;
  // A reference, so the new tween lands in the panel's own handle; rise and lowering share it and
  // cannot both move the card.
  platform::TweenHandle& slide = this->*kUpgradeEntries[s].slide;
  if (onOff) {
    if (slide.IsActive()) slide.Kill();
    cardButton->closedColor = {1.0f, 1.0f, 1.0f, 1.0f};  // keeps its normal look while it rises
    secondButton->interactable = false;
    Ref<platform::Button> a(cardButton), b(secondButton);
    // The buttons open only when the 0.8-second rise completes, so a card on its way up cannot be
    // bought from.
    slide = engine().tweens().AnchorPosY(*cardRect, kRaisedY, 0.8f).SettleOnStop().OnComplete([a, b] {
      if (a) a->interactable = true;
      if (b) b->interactable = true;
    });
    // Set as the rise starts, so another Ask during it does not start the slide over.
    openUpg[size_t(s)] = true;
  } else {
    openUpg[size_t(s)] = false;
    if (slide.IsActive()) slide.Kill();
    cardButton->closedColor = kClosedGrey;
    cardButton->interactable = false;
    secondButton->interactable = false;
    slide = engine().tweens().AnchorPosY(*cardRect, kLoweredY, 0.3f).SettleOnStop();
  }
}

void UpgradePanel::SetUpgrade() {
  for (int s = 0; s < kEntryCount; ++s) {
    const UpgradeEntry& u = kUpgradeEntries[s];
    if (platform::Text* price = PriceLabel(s)) {
      // Only the slot matters here; a price the player cannot afford keeps its white text.
      if (!u.needsSlot || JumperSlotFree()) {
        price->color = {1, 1, 1, 1};
        price->text = "$" + std::to_string(u.cost());
      } else {
        price->color = {1, 0, 0, 1};
        price->text = "NO SLOT";
      }
    }
    if (platform::Text* t = LevelLabel(s)) t->text = "LEVEL" + std::to_string(u.level());
  }
}

// Price steps: powers and products in single precision, truncated towards
// zero; a power beyond the int range counts as the largest int.
int UpgradePanel::JumperPriceStep(int level) {
  // Level 10 gives 25.06, cut to 25, and (25 + 6) / 3 = 10. The sum is made in 64 bits because
  // adding to the largest int would overflow.
  const float p = std::pow(static_cast<float>(level), 1.7f) * 0.5f;
  return static_cast<int>((int64_t{SaturatingInt(p)} + 6) / 3);
}
int UpgradePanel::SpeedPriceStep(int level) {
  // Level 10 gives 6.68, cut to 6, and (6 + 4) / 3 = 3. The added 4 keeps the step at 1 or more at
  // low levels.
  const float p = std::pow(static_cast<float>(level), 1.9f) * 0.08415f;
  return static_cast<int>((int64_t{SaturatingInt(p)} + 4) / 3);
}
int UpgradePanel::IncomePriceStep(int level) {
  // Level 10 gives 19.95, cut to 19, and (19 + 10) / 3 = 9.
  const float p = std::pow(static_cast<float>(level), 1.3f);
  return static_cast<int>((int64_t{SaturatingInt(p)} + 10) / 3);
}

void UpgradePanel::Pay(int s) {
  AudioManager::Play(AudioClipName::Upgrade);
  VibrationManager::Vibrate(Buzz::Purchase);
  FirstTimeHint::Done(HintStep::Card);
  const UpgradeEntry& u = kUpgradeEntries[s];
  // Read before anything is written: the price step depends on the level before the purchase. Pay
  // does not check the total itself and relies on the buttons being closed.
  const int cost = u.cost(), level = u.level();
  // The stored price reads as 1 at least, so a purchase never adds coins;
  // prices and levels stop at the largest value the store can hold.
  if (cost > 0) GameManager::SetTotalCoin(GameManager::TotalCoin() - static_cast<float>(cost));
  u.setCost(SaturatingAdd(cost, u.step(level)));
  u.setLevel(SaturatingAdd(level, 1));
  if (CashPanel::instance) CashPanel::instance->CashTextAnimate(0.25f);
}

void UpgradePanel::Upg1Button() {
  Pay(0);
  if (LevelManager* lm = LevelManager::instance) {
    lm->SetJumperAddInt(lm->jumperAddInt + 1);
    // Raised before the refresh below, so JumperSlotFree already counts this jumper and the label
    // can turn to NO SLOT.
    lm->possibleJumpers += 1;
    lm->ArrangeFillBarForJumperUpgrade();
  }
  SetUpgrade();
  AskForAllUpg();
}

void UpgradePanel::Upg2Button() {
  Pay(1);
  if (LevelManager* lm = LevelManager::instance) {
    // Outside the boost check, so the bar, rope material and pop-up follow the purchase even
    // during a boost.
    lm->ArrangeFillBarForSpeedUpgrade();
    // A running speed boost keeps its own speed; its end brings in the bought one.
    const bool boosted = AwardHolder::instance && AwardHolder::instance->speedBoostActive;
    if (RopeBend::instance && !boosted) {
      RopeBend::instance->SetSpeedRope();
      lm->SetSpeedJumper();
    }
  }
  SetUpgrade();
  AskForAllUpg();
}

void UpgradePanel::Upg3Button() {
  Pay(2);
  if (LevelManager* lm = LevelManager::instance) lm->ArrangeFillBarForIncomeUpgrade();
  // The labels need the price and level that Pay has just stored.
  SetUpgrade();
  AskForAllUpg();
}

}  // namespace skipline
