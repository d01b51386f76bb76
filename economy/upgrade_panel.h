#pragma once
// The upgrade shop: three entries (new jumper, rope speed, income). An entry
// rises and opens to taps while the player can afford it (and, for the new
// jumper, while a slot is free), and sinks, greyed and closed, while not.
#include <array>
#include <cstdint>
#include <iterator>
#include <string>

#include "core/game_manager.h"
#include "platform/instance_component.h"
#include "platform/scene_object.h"
#include "platform/tween.h"
#include "platform/ui.h"

namespace skipline {

class UpgradePanel : public platform::InstanceComponentOf<UpgradePanel> {
 public:
  static UpgradePanel* instance;
  static constexpr float kRaisedY = 10.0f;
  static constexpr float kLoweredY = -276.0f;
  static constexpr platform::Color kClosedGrey{0.61f, 0.61f, 0.61f, 1.0f};
  static constexpr int kEntryCount = 3;

  std::array<platform::Ref<platform::SceneObject>, 3> upgradePanelList;
  platform::TweenHandle tweenQueu1, tweenQueu2, tweenQueu3;
  std::array<bool, 3> openUpg{false, false, false};
  platform::Ref<platform::Image> xpBarForUP1, xpBarForUP2, xpBarForUP3;

  void OnCreate() override;
  void OnStart() override;
  void VisitRefs(platform::RefVisitor& visit) override;

  void AskForAllUpg();
  void AskUpg1();
  void AskUpg2();
  void AskUpg3();
  void ActUpgrade(bool onOff, int s);
  void SetUpgrade();
  void Upg1Button();
  void Upg2Button();
  void Upg3Button();

  // Price steps from level L (before the purchase), in single precision.
  static int JumperPriceStep(int level);
  static int SpeedPriceStep(int level);
  static int IncomePriceStep(int level);

  // The entry's card (child 0) and price button (child 1).
  platform::SceneObject* Card(int s) const;
  platform::SceneObject* Second(int s) const;
  platform::Text* LevelLabel(int s) const;
  platform::Text* PriceLabel(int s) const;
  bool JumperSlotFree() const;
  platform::Image* Bar(int s) const;

 private:
  // Raises entry s when the total covers its price and `extraCondition` holds, else lowers it.
  void Ask(int s, bool extraCondition);
  // The common part of a purchase: sound, payment, next price and level, the count down.
  void Pay(int s);
};

// The shop's entries, in their order: new jumper, rope speed, income. The
// title names the entry's card and its picture ("UI/" + title); the colour
// is its card's and its milestone pop-up's.
struct UpgradeEntry {
  const char* title;
  platform::Color color;
  // Where the upgrade keeps its level and price, and how its price grows.
  int32_t (*level)();
  void (*setLevel)(int32_t);
  int32_t (*cost)();
  void (*setCost)(int32_t);
  int (*step)(int);
  bool needsSlot;  // opens only while the row has a free place
  // The entry's parts of the panel: its milestone bar, its card's slide and
  // the handler of its card and price buttons.
  platform::Ref<platform::Image> UpgradePanel::*bar;
  platform::TweenHandle UpgradePanel::*slide;
  void (UpgradePanel::*buy)();

  std::string Picture() const { return std::string("UI/") + title; }
};
inline constexpr UpgradeEntry kUpgradeEntries[] = {
    {"NEW JUMPER",
     {0.95f, 0.45f, 0.3f, 1},
     GameManager::Upg1Level,
     GameManager::SetUpg1Level,
     GameManager::Upg1Cost,
     GameManager::SetUpg1Cost,
     UpgradePanel::JumperPriceStep,
     true,
     &UpgradePanel::xpBarForUP1,
     &UpgradePanel::tweenQueu1,
     &UpgradePanel::Upg1Button},
    {"SPEED",
     {0.3f, 0.6f, 0.95f, 1},
     GameManager::Upg2Level,
     GameManager::SetUpg2Level,
     GameManager::Upg2Cost,
     GameManager::SetUpg2Cost,
     UpgradePanel::SpeedPriceStep,
     false,
     &UpgradePanel::xpBarForUP2,
     &UpgradePanel::tweenQueu2,
     &UpgradePanel::Upg2Button},
    {"INCOME",
     {0.4f, 0.8f, 0.35f, 1},
     GameManager::Upg3Level,
     GameManager::SetUpg3Level,
     GameManager::Upg3Cost,
     GameManager::SetUpg3Cost,
     UpgradePanel::IncomePriceStep,
     false,
     &UpgradePanel::xpBarForUP3,
     &UpgradePanel::tweenQueu3,
     &UpgradePanel::Upg3Button},
};
static_assert(std::size(kUpgradeEntries) == UpgradePanel::kEntryCount, "one row per shop entry");

}  // namespace skipline
