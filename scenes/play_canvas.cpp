// The play scenes' interface canvas.
#include "scenes/play_canvas.h"

#include "audio/audio_manager.h"
#include "core/input_panel.h"
#include "core/play_area.h"
#include "economy/cash_panel.h"
#include "platform/ui.h"
#include "scene_utilities/rotate_the_object.h"
#include "scenes/ui_parts.h"
#include "screens/performance_overlay.h"
#include "screens/safe_area.h"
#include "screens/text_fit.h"
#include "screens/ui_scaler.h"
#include "screens/upper_panel.h"

namespace skipline {

using platform::SceneObject;
using ui_parts::Rect;

namespace {

// The top bar: 0 shows during play, 1 before it, 2 the level.
void BuildTopBar(platform::Engine& e, SceneObject& canvas) {
  SceneObject& bar = e.CreateObject("TopBar", &canvas);
  // The anchors span the screen's top edge and the pivot is the bar's own top centre, so it hangs
  // 180 units down at full width.
  Rect(bar, {0, 1}, {1, 1}, {0, 0}, {0, 180}, {0.5f, 1.0f});
  bar.AddComponent<UpperPanel>();
  bar.AddComponent<SafeArea>();
  SceneObject& inPlay = e.CreateObject("InPlay", &bar);
  Rect(inPlay, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  // Only the in-play group starts hidden; the before-play group stays active, which matches a
  // scene that has not started yet.
  inPlay.SetActive(false);
  SceneObject& retry = e.CreateObject("RetryButton", &inPlay);
  Rect(retry, {1, 0.5f}, {1, 0.5f}, {-90, -10}, {120, 120});
  auto& retryImage = retry.AddComponent<platform::Image>();
  retryImage.color = {1.0f, 1.0f, 1.0f, 0.9f};
  retryImage.sprite = "UI/Retry";
  // Half of the 120-unit side, which turns the square into a circle.
  retryImage.cornerRadius = 60.0f;
  retry.AddComponent<platform::Button>().onClick = [] {
    // The panel is looked up at the press rather than captured, so the handler keeps no reference
    // to it. The click sounds even when there is none.
    if (UpperPanel::instance) UpperPanel::instance->RetryButtonHandleEvent();
    AudioManager::Play(AudioClipName::Click);
  };
  SceneObject& beforePlay = e.CreateObject("BeforePlay", &bar);
  Rect(beforePlay, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  SceneObject& level = e.CreateObject("LevelText", &bar);
  Rect(level, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -10}, {400, 100});
  auto& levelText = level.AddComponent<platform::Text>();
  levelText.text = "Lv. 1";
  levelText.fontSize = 64.0f;
  levelText.bold = true;
}

// The coin counter: 0 the number, 1 the coin icon.
void BuildCoinCounter(platform::Engine& e, SceneObject& canvas, const PlayCanvasLook& look) {
  SceneObject& cash = e.CreateObject("CashPanel", &canvas);
  // The pill's centre is 260 below the top and its height 130, so it spans 195 to 325: under the
  // 180-unit top bar and above the milestone pop-ups, which start at 341. Moving or resizing it
  // means checking both.
  Rect(cash, {0.5f, 1.0f}, {0.5f, 1.0f}, {0, -260}, {520, 130});
  auto& cashBack = cash.AddComponent<platform::Image>();
  cashBack.color = {0.12f, 0.18f, 0.35f, 0.55f};
  cashBack.cornerRadius = 65.0f;
  // The pill and the coin take no presses, so a press on them reaches the input surface behind.
  cashBack.raycastTarget = false;
  auto& panel = cash.AddComponent<CashPanel>();
  cash.AddComponent<SafeArea>();
  // The curve rises from 0 to 1, steep at the start (slope 2.6) and flat at the end.
  panel.cashSendCurve = platform::KeyedCurve{{0.0f, 0.0f, 0.0f, 2.6f}, {1.0f, 1.0f, 0.0f, 0.0f}};
  auto& number = ui_parts::Label(e, cash, "CashText", "0", 84.0f, look.coinTextPosition, look.coinTextBox);
  // The label's own size is the upper limit, so fitting a long number only shrinks it and a short
  // one returns to 84.
  number.object().AddComponent<TextFit>().maxFontSize = number.fontSize;
  SceneObject& coin = e.CreateObject("CoinIcon", &cash);
  Rect(coin, {0.0f, 0.5f}, {0.0f, 0.5f}, {70, 0}, {96, 96});
  auto& coinImage = coin.AddComponent<platform::Image>();
  coinImage.sprite = "UI/Coin";
  coinImage.color = {1.0f, 0.8f, 0.15f, 1};
  coinImage.cornerRadius = 48.0f;
  coinImage.raycastTarget = false;
  coin.AddComponent<Rotate_the_object>();
}

}  // namespace

// Creation order is drawing order here: the input surface comes first to lie behind everything,
// and the start overlay last to lie over the bar and the counter. What the caller adds to the
// canvas afterwards comes on top.
PlayCanvas BuildPlayCanvas(platform::Engine& e, const PlayCanvasLook& look) {
  SceneObject& canvas = e.CreateObject("Canvas");
  canvas.AddComponent<platform::Canvas>();
  canvas.AddComponent<UIScaler>();
  canvas.AddComponent<PerformansIncele>();

  // Behind everything: the surface that takes presses on the play field.
  SceneObject& input = e.CreateObject("InputPanel", &canvas);
  Rect(input, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  // Alpha 0 keeps the surface unseen, yet the image still gives presses something to hit across
  // the whole screen.
  input.AddComponent<platform::Image>().color = {1, 1, 1, 0};
  input.AddComponent<platform::PointerDownPanel>();
  input.AddComponent<InputPanel>();

  BuildTopBar(e, canvas);
  BuildCoinCounter(e, canvas, look);

  // The start overlay; it takes no input itself.
  SceneObject& play = e.CreateObject("PlayArea", &canvas);
  Rect(play, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  play.AddComponent<PlayArea>();
  auto& shade = play.AddComponent<platform::Image>();
  shade.color = {0, 0, 0, 0.25f};
  // The shade covers the whole canvas, so taking presses would cut off the input surface and the
  // retry button.
  shade.raycastTarget = false;
  ui_parts::Label(e, play, look.startName, look.startText, 90.0f, {0, 0}, {900, 140});
  return {canvas, input};
}

}  // namespace skipline
