#pragma once
// The coin counter: adds earnings to the stored total, counts the shown
// number towards the total with a pulse, and sprays coin icons to itself.
#include "platform/instance_component.h"
#include "platform/keyed_curve.h"
#include "platform/scene_object.h"
#include "platform/tween.h"
#include "platform/ui.h"

namespace skipline {

class CashPanel : public platform::InstanceComponentOf<CashPanel> {
 public:
  static CashPanel* instance;

  platform::Ref<platform::Text> cashText;    // child 0
  platform::Ref<platform::Image> cashImage;  // child 1; also the flying coins' template
  platform::KeyedCurve cashSendCurve;        // easing of a flying coin's first leg

  void OnStart() override;
  void OnFrame() override;
  void VisitRefs(platform::RefVisitor& visit) override {
    visit(cashText);
    visit(cashImage);
  }

  // Adds `coin` to the stored total; the screen changes only with CashTextAnimate.
  static void SetCoin(float coin);
  // Pulses the number and counts from what it shows now to the stored total.
  void CashTextAnimate(float duration);
  // Sends `count` coins from `startPos` to the coin icon.
  void SendImage(platform::SceneObject& startPos, int count);
  // Coin images sent since the process started; each is named by its number.
  static int coinsSent;
  // A flying coin reached the icon: a soft tick, at most one every
  // kCoinTickSpacing seconds however many land together.
  void CoinLanded();
  static constexpr double kCoinTickSpacing = 0.2;

 private:
  platform::TweenHandle count_;  // the running count (every payment and flying coin starts one)
  double lastCoinTick_ = -1e9;
};

}  // namespace skipline
