// The patient player.
#include "scenes/patient_player.h"

#include <algorithm>

#include "boosts/award_holder.h"
#include "core/game_manager.h"
#include "core/merge_panel.h"
#include "economy/upgrade_panel.h"
#include "platform/ui.h"
#include "scenes/scenes.h"
#include "screens/victory_panel.h"

namespace skipline {

namespace {
constexpr const char* kCardTargets[3] = {"upgrade.jumper", "upgrade.speed", "upgrade.income"};
// Index s must mean the same card here, in kCardTargets, in openUpg and in raisedSince_.
int32_t (*const kCost[3])() = {GameManager::Upg1Cost, GameManager::Upg2Cost, GameManager::Upg3Cost};
}  // namespace

// The steps do not exclude each other, so one frame can queue several taps.
void PatientPlayer::Step(platform::Engine& e) {
  const double now = e.time().time;
  Shop(e, now);
  if (MergePanel::instance && MergePanel::instance->mergeButton && MergePanel::instance->mergeButton->interactable)
    if (auto p = TargetCenter(e, "merge")) e.input().Tap(*p);
  Balloon(e);
  if (VictoryPanel* v = VictoryPanel::instance; v && v->Shown() && !v->Paying())
    if (auto p = TargetCenter(e, "collect")) e.input().Tap(*p);
}

void PatientPlayer::Shop(platform::Engine& e, double now) {
  const int64_t bought = int64_t{GameManager::Upg1Level()} + GameManager::Upg2Level() + GameManager::Upg3Level();
  // The sum starts at -1, so the first frame only records the levels and does not count as a
  // purchase.
  if (levelsBought_ >= 0 && bought != levelsBought_) lastPurchase_ = now;
  levelsBought_ = bought;
  UpgradePanel* up = UpgradePanel::instance;
  int cheapest = -1;
  for (int s = 0; s < 3; ++s) {
    const bool raised = up && up->openUpg[size_t(s)];
    double& since = raisedSince_[size_t(s)];
    if (!raised) {
      // A card that drops forgets its time, so its hold starts afresh when it rises again.
      since = -1.0;
      continue;
    }
    if (since < 0.0) since = now;
    // The strict comparison leaves a tie with the lower index.
    if (cheapest < 0 || kCost[s]() < kCost[cheapest]()) cheapest = s;
  }
  if (cheapest < 0) return;
  // The later of the two moments counts: a card raised at 10 s with a purchase at 12 s is pressed
  // from 17 s on.
  const double held = now - std::max(raisedSince_[size_t(cheapest)], lastPurchase_);
  // The small margin keeps rounding in the time sums from delaying the press by a frame.
  if (held + 1e-9 < kHoldSeconds) return;
  if (auto p = TargetCenter(e, kCardTargets[cheapest])) e.input().Tap(*p);
}

void PatientPlayer::Balloon(platform::Engine& e) {
  AwardHolder* h = AwardHolder::instance;
  // A changed holder clears flying_, so a balloon already in flight there still gets its own draw.
  if (h != holder_) {
    holder_ = h;
    flying_ = false;
  }
  const bool flying = h && h->flightTween.IsActive();
  // One draw a flight, as it leaves.
  if (flying && !flying_) tryThisOne_ = (random_.NextU32() & 1u) != 0;
  // This must follow the draw above, which needs last frame's value to see a flight begin.
  flying_ = flying;
  if (!flying || !tryThisOne_) return;
  // As the autoplayer: not through a screen over the play field.
  if (auto p = TargetCenter(e, "balloon")) {
    bool ui = false;
    platform::SceneObject* hit = e.HitTest(*p, &ui);
    // The press surface of the play field counts as interface too, so a hit on it is let through.
    if (!ui || (hit && hit->GetComponent<platform::PointerDownPanel>())) e.input().Tap(*p);
  }
}

}  // namespace skipline
