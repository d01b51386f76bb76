#pragma once
// The upgrade shop: three entries (new jumper, rope speed, income). An entry
// rises and opens to taps while the player can afford it (and, for the new
// jumper, while a slot is free), and sinks, greyed and closed, while not.
#include <array>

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

  std::array<platform::Ref<platform::SceneObject>, 3> upgradePanelList;
  platform::TweenHandle tweenQueu1, tweenQueu2, tweenQueu3;
  std::array<bool, 3> openUpg{false, false, false};
  platform::Ref<platform::Image> xpBarForUP1, xpBarForUP2, xpBarForUP3;

  void OnCreate() override;
  void OnStart() override;
  void VisitRefs(platform::RefVisitor& visit) override {
    for (auto& e : upgradePanelList) visit(e);
    visit(xpBarForUP1);
    visit(xpBarForUP2);
    visit(xpBarForUP3);
  }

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

 private:
  platform::TweenHandle& SlideTween(int s);
  // Raises entry s when the total covers its price and `extraCondition` holds, else lowers it.
  void Ask(int s, bool extraCondition);
  // The common part of a purchase: sound, payment, next price and level, the count down.
  void Pay(int s);
};

}  // namespace skipline
