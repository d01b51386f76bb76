// Named on-screen targets for scripted presses and the autoplayer.
#include <algorithm>

#include "boosts/award_holder.h"
#include "core/level_manager.h"
#include "core/merge_panel.h"
#include "economy/upgrade_panel.h"
#include "platform/ui.h"
#include "scenes/scenes.h"
#include "scenes/screens_scene.h"

namespace skipline {

namespace {

using Finder = platform::SceneObject* (*)(platform::Engine&);
using Pointer = std::optional<platform::Vec2> (*)(platform::Engine&);

// A UI target is found as an object and pressed at the middle of its
// rectangle; a target in the world says where on the screen it is.
struct Target {
  const char* name;
  Finder find;
  Pointer point = nullptr;
};

// A settings row's switch is its child 2.
platform::SceneObject* SwitchOf(platform::Engine& e, const char* row) {
  platform::SceneObject* r = e.FindObject(row);
  return r ? r->Child(2) : nullptr;
}

platform::SceneObject* Card(int s) { return UpgradePanel::instance ? UpgradePanel::instance->Card(s) : nullptr; }

constexpr Target kTargets[] = {
    {"start", [](platform::Engine& e) { return e.FindObject("InputPanel"); }},
    {"retry", [](platform::Engine& e) { return e.FindObject("RetryButton"); }},
    {"upgrade.jumper", [](platform::Engine&) { return Card(0); }},
    {"upgrade.speed", [](platform::Engine&) { return Card(1); }},
    {"upgrade.income", [](platform::Engine&) { return Card(2); }},
    {"merge",
     [](platform::Engine&) -> platform::SceneObject* {
       return MergePanel::instance && MergePanel::instance->mergeButton ? &MergePanel::instance->mergeButton->object()
                                                                        : nullptr;
     }},
    {"balloon", nullptr,
     [](platform::Engine& e) -> std::optional<platform::Vec2> {
       // The shown balloon's centre as the camera sees it; the tap then goes
       // through the same hit test as a finger's.
       AwardHolder* h = AwardHolder::instance;
       platform::SceneObject* b = h ? h->awardObject.Get() : nullptr;
       if (!b || !b->ActiveInHierarchy()) return std::nullopt;
       platform::Vec2 p = e.WorldToScreen(b->Position());
       if (p.x < 0 || p.y < 0 || p.x > float(e.screen().width) || p.y > float(e.screen().height)) return std::nullopt;
       return p;
     }},
    {"settings", [](platform::Engine& e) { return e.FindObject("SettingsButton"); }},
    {"settings.sound", [](platform::Engine& e) { return SwitchOf(e, "SoundRow"); }},
    {"settings.vibration", [](platform::Engine& e) { return SwitchOf(e, "VibrationRow"); }},
    {"settings.exit", [](platform::Engine& e) { return e.FindObject("SettingsExit"); }},
    {"collect", [](platform::Engine& e) { return e.FindObject("CollectButton"); }},
    {"collect.bonus", [](platform::Engine& e) { return e.FindObject("BonusButton"); }},
    {"lose.replay", [](platform::Engine& e) { return e.FindObject("LoseReplay"); }},
};

}  // namespace

std::vector<std::string> TargetNames() {
  std::vector<std::string> names;
  for (const Target& t : kTargets) names.emplace_back(t.name);
  return names;
}

std::optional<platform::Vec2> TargetCenter(platform::Engine& e, std::string_view target) {
  for (const Target& t : kTargets) {
    if (target != t.name) continue;
    if (t.point) return t.point(e);
    platform::SceneObject* o = t.find(e);
    if (!o || !o->ActiveInHierarchy()) return std::nullopt;
    auto* rt = o->GetComponent<platform::RectTransform>();
    if (!rt) return std::nullopt;
    // The middle of the part that is on screen (a lowered card shows its top).
    platform::Rect r = rt->ScreenRect();
    const float x0 = std::max(r.x, 0.0f), y0 = std::max(r.y, 0.0f);
    const float x1 = std::min(r.x + r.width, float(e.screen().width));
    const float y1 = std::min(r.y + r.height, float(e.screen().height));
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    return platform::Vec2{(x0 + x1) * 0.5f, (y0 + y1) * 0.5f};
  }
  return std::nullopt;
}

void AutoplayStep(platform::Engine& e) {
  // The first raised entry of the shop, then the merge button when it shows;
  // every press goes through the same hit test as a player's tap.
  if (UpgradePanel* up = UpgradePanel::instance)
    for (int s = 0; s < 3; ++s)
      if (up->openUpg[size_t(s)]) {
        static const char* names[] = {"upgrade.jumper", "upgrade.speed", "upgrade.income"};
        if (auto p = TargetCenter(e, names[s])) e.input().Tap(*p);
        break;
      }
  if (MergePanel::instance && MergePanel::instance->mergeButton && MergePanel::instance->mergeButton->interactable)
    if (auto p = TargetCenter(e, "merge")) e.input().Tap(*p);
  // Every balloon it can reach, as soon as it shows: not through a screen
  // over the play field, whose buttons the tap would press instead.
  if (AwardHolder::instance && AwardHolder::instance->flightTween.IsActive())
    if (auto p = TargetCenter(e, "balloon")) {
      bool ui = false;
      platform::SceneObject* hit = e.HitTest(*p, &ui);
      if (!ui || (hit && hit->GetComponent<platform::PointerDownPanel>())) e.input().Tap(*p);
    }
  AutoplayScreens(e);
}

}  // namespace skipline
