// The coin counter.
#include "economy/cash_panel.h"

#include "audio/audio_manager.h"
#include "core/game_manager.h"
#include "economy/money_format.h"
#include "economy/upgrade_panel.h"
#include "platform/engine.h"

namespace skipline {

using platform::Ref;
using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

// The stored total and the number on screen are separate: SetCoin changes the total at once, and
// CashTextAnimate reads it and moves the label to it. Callers therefore add money first and
// animate second. SendImage is for show alone: its clones of the icon burst out, fly to the icon
// and tick through CoinLanded, but add no money.
CashPanel* CashPanel::instance = nullptr;
int CashPanel::coinsSent = 0;

void CashPanel::OnStart() {
  if (SceneObject* c0 = object().Child(0)) cashText = c0->GetComponent<platform::Text>();
  if (SceneObject* c1 = object().Child(1)) cashImage = c1->GetComponent<platform::Image>();
  CashTextAnimate(0.25f);
}

void CashPanel::OnFrame() {
  // X adds 100000 coins, then asks the shop again so that its cards react to the new total.
  if (engine().input().GetKeyDown(platform::Key::X)) {
    SetCoin(100000.0f);
    CashTextAnimate(0.25f);
    if (UpgradePanel::instance) UpgradePanel::instance->AskForAllUpg();
  }
}

void CashPanel::SetCoin(float coin) { GameManager::SetTotalCoin(GameManager::TotalCoin() + coin); }

void CashPanel::CashTextAnimate(float duration) {
  if (!cashText) return;
  platform::Tweens& tw = engine().tweens();
  Ref<SceneObject> label(&cashText->object());
  tw.Scale(*label, 1.25f, 0.25f)
      .OnComplete([label] {
        if (label) label->engine().tweens().Scale(*label, 1.0f, 0.3f).SettleOnStop();
      })
      .SettleOnStop();
  float start = 0.0f;
  if (!ParseMoney(cashText->text, start)) {
    engine().Warn("the coin counter showed \"" + cashText->text + "\", not a number; counting from 0");
    start = 0.0f;
  }
  // Read once, so a payment made while the count runs shows only after another call.
  const float end = GameManager::TotalCoin();
  Ref<platform::Text> text = cashText;
  // One count at a time: the new one takes over from the number on show, so
  // an older, longer count never shows its lower number again after it, and
  // the text is written once a frame.
  count_.Kill();
  count_ = tw.Float(start, end, duration,
                    [text](float currentCash) {
                      if (!text) return;
                      char digits[kMoneyTextMax];
                      // The buffer is filled and its length returned before assign runs; the
                      // length is needed because the text has no terminator.
                      text->text.assign(digits, FormatMoneyInto(currentCash, digits));
                    })
               .SetTarget(*cashText)
               .SettleOnStop();
}

void CashPanel::CoinLanded() {
  const double now = engine().time().time;
  // Landings at 5.00, 5.10 and 5.25 s tick, stay silent and tick: a skipped one does not move
  // lastCoinTick_.
  if (now - lastCoinTick_ < kCoinTickSpacing) return;
  lastCoinTick_ = now;
  AudioManager::Play(AudioClipName::CoinTick);
}

void CashPanel::SendImage(SceneObject& startPos, int count) {
  if (!cashImage || count <= 0) return;
  auto* startRect = startPos.GetComponent<platform::RectTransform>();
  auto* panelRect = object().GetComponent<platform::RectTransform>();
  auto* iconRect = cashImage->object().GetComponent<platform::RectTransform>();
  if (!startRect || !panelRect || !iconRect) return;
  // Coins fly in the panel's own layout space (reference pixels from its centre).
  auto inPanel = [panelRect](const platform::RectTransform& r) {
    return r.CanvasRect().Center() - panelRect->CanvasRect().Center();
  };
  const Vec2 from = inPanel(*startRect);
  SceneObject& iconObj = cashImage->object();
  for (int i = 0; i < count; ++i) {
    SceneObject& coin = engine().Clone(iconObj, &object());
    coin.SetName("coin " + std::to_string(++coinsSent));
    auto* rt = coin.GetComponent<platform::RectTransform>();
    // Both anchors sit at the panel's centre, so anchoredPosition uses the same origin as inPanel.
    rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
    rt->anchoredPosition = from;
    Vec2 u = engine().random().InsideUnitCircle();
    float r = engine().random().Range(20.0f, 110.0f);
    // A random point up to 330 pixels from the start: with u.x = 0.5 and r = 100 the coin moves
    // 150 to the left.
    Vec2 burst{from.x - 3.0f * r * u.x, from.y - 3.0f * r * u.y};
    Ref<platform::RectTransform> coinRef(rt);
    Ref<platform::RectTransform> icon(iconRect);
    Ref<CashPanel> self(this);
    engine()
        .tweens()
        .AnchorPos(*rt, burst, 1.0f)
        .SetEase(&cashSendCurve)
        .SettleOnStop()
        .OnComplete([coinRef, icon, self] {
          if (!coinRef || !icon || !self) return;
          platform::Engine& e = coinRef->engine();
          // Measured when the second leg begins, so the coin heads for where the icon is then.
          Vec2 to = icon->CanvasRect().Center() -
                    self->object().GetComponent<platform::RectTransform>()->CanvasRect().Center();
          e.tweens().AnchorPos(*coinRef, to, e.random().Range(0.2f, 0.5f)).SettleOnStop().OnComplete([coinRef, self] {
            if (coinRef) coinRef->object().SetActive(false);
            if (self) self->CoinLanded();
          });
        });
    // Restarts the one-second count for this coin, replacing the count begun for the coin before
    // it.
    CashTextAnimate(1.0f);
  }
}

}  // namespace skipline
