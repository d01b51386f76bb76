// The victory screen.
#include "screens/victory_panel.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "audio/audio_manager.h"
#include "audio/vibration_manager.h"
#include "core/game_manager.h"
#include "core/input_panel.h"
#include "core/level_asset.h"
#include "core/level_manager.h"
#include "economy/cash_panel.h"
#include "platform/engine.h"
#include "screens/bonus.h"
#include "screens/confetti.h"
#include "screens/level_goal.h"

namespace skipline {

using platform::Ref;
using platform::SceneObject;

VictoryPanel* VictoryPanel::instance = nullptr;

namespace {
SceneObject* Content(const SceneObject& panel) { return panel.Child(0); }
}  // namespace

void VictoryPanel::OnCreate() {
  InstanceComponentOf::OnCreate();
  SceneObject* content = Content(object());
  if (!content) return;
  if (SceneObject* next = content->Child(2)) {
    nextButton = next->GetComponent<platform::Button>();
    if (SceneObject* collect = next->Child(2)) collectButton = collect->GetComponent<platform::Button>();
  }
  if (SceneObject* score = content->Child(3)) scoreText = score->GetComponent<platform::Text>();
}

void VictoryPanel::OnFrame() {
  if (engine().input().GetKeyDown(platform::Key::V)) StartRoutine(OpenPanelWithDelay(0.9f));
}

void VictoryPanel::VictoryCase(float delay) { StartRoutine(OpenPanelWithDelay(delay)); }

bool VictoryPanel::Shown() const {
  SceneObject* content = Content(object());
  return content && content->ActiveSelf();
}

platform::Text* VictoryPanel::CollectCaption() const {
  return collectButton ? collectButton->object().GetComponent<platform::Text>() : nullptr;
}

platform::Routine VictoryPanel::OpenPanelWithDelay(float delay2) {
  co_await platform::Wait(delay2);
  // The game's motion stops: whatever was on its way (a balloon, a card,
  // money, coins, a boost's bar, a merge) stands at its end, the rest stops.
  engine().tweens().StopAll();
  CashTextAnimate(0.25f);
  if (InputPanel::instance) InputPanel::instance->object().SetActive(false);
  SceneObject* content = Content(object());
  if (!content) co_return;
  content->SetActive(true);
  shownAt_ = engine().time().time;
  AudioManager::Play(AudioClipName::Victory);
  VibrationManager::Vibrate(Buzz::Victory);
  for (SceneObject* c : content->children())
    if (auto* confetti = c->GetComponent<Confetti>()) confetti->Burst();
  // A needle made at an earlier opening reads the level's reward again.
  if (Bonus::instance) Bonus::instance->ReadLevelScore();
  if (platform::Text* caption = CollectCaption())
    caption->text = "COLLECT " + std::to_string(LevelManager::FindTotalScore());
  // The coin counter comes forward over the dimmed game, so that the coins
  // are seen landing on it.
  if (CashPanel::instance && object().parent()) {
    SceneObject& counter = CashPanel::instance->object();
    counter.SetParent(object().parent(), false);
    counter.SetAsLastSibling();
  }
  if (SceneObject* pop = content->Child(1)) {
    Ref<SceneObject> popRef(pop);
    engine().tweens().Scale(*pop, 12.0f, 0.2f).SettleOnStop().OnComplete([popRef] {
      if (popRef) popRef->engine().tweens().Scale(*popRef, 10.0f, 0.2f).SettleOnStop();
    });
  }
}

void VictoryPanel::CashTextAnimate(float duration) {
  if (!scoreText) return;
  platform::Tweens& tw = engine().tweens();
  Ref<SceneObject> label(&scoreText->object());
  tw.Scale(*label, platform::Vec3{1.1f, 1.1f, 1.1f}, 0.25f).SettleOnStop().OnComplete([label] {
    if (label) label->engine().tweens().Scale(*label, 1.0f, 0.3f).SettleOnStop();
  });
  // Starts and ends at the score: the text reads the score while it pulses.
  const int score = LevelManager::FindTotalScore();
  Ref<platform::Text> text = scoreText;
  tw.Int(score, score, duration,
         [text](int v) {
           if (text) text->text = std::to_string(v);
         })
      .SetTarget(*scoreText)
      .SettleOnStop();
}

void VictoryPanel::AdvanceLevel(int templates) {
  const int32_t level = GameManager::Level();
  const int32_t next = level < INT32_MAX ? level + 1 : level;
  GameManager::SetLevel(next);
  if (int64_t{templates} < int64_t{next} - 1) {
    GameManager::SetPreviousLevel(GameManager::RandomLevel());
    GameManager::SetRandomLevel(0);
  } else {
    GameManager::SetPreviousLevel(next - 2);
  }
  LevelGoal::ResetProgress();
}

void VictoryPanel::Pay(int coins, int coinImages) {
  // The buttons close at the first press; a direct second call pays nothing either.
  if (paying_) return;
  paying_ = true;
  VibrationManager::Vibrate(Buzz::Collect);
  GameManager::SetTotalCoin(GameManager::TotalCoin() + float(coins));
  if (collectButton) collectButton->interactable = false;
  if (nextButton) nextButton->interactable = false;
  int templates = 0;
  if (LevelManager::instance && LevelManager::instance->levelAsset)
    templates = static_cast<int>(LevelManager::instance->levelAsset->levelTemplates.size());
  else if (auto asset = engine().resources().Load<LevelAssetCreate>("Scriptables/LevelAsset"))
    templates = static_cast<int>(asset->levelTemplates.size());
  AdvanceLevel(templates);
  if (CashPanel::instance && scoreText) CashPanel::instance->SendImage(scoreText->object(), coinImages);
}

bool VictoryPanel::TakesTaps() const {
  // A hair of tolerance: 0.5 s of 1/60 s frames sums a little short.
  return Shown() && engine().time().time - shownAt_ + 1e-6 >= double(kTapGuardSeconds);
}

void VictoryPanel::CompleteButtonsHandleWithoutAdd() {
  if (paying_ || !TakesTaps()) return;
  Pay(LevelManager::FindTotalScore(), 30);
  StartRoutine(Delay());
}

void VictoryPanel::CompleteButtonsHandleWithAdd() {
  if (paying_ || !TakesTaps()) return;
  Pay(Bonus::instance ? Bonus::instance->multiplyCoin : 0, 50);
  if (Bonus::instance) Bonus::instance->AnimPause();
  StartRoutine(Delay());
}

platform::Routine VictoryPanel::Delay() {
  co_await platform::Wait(2.0f);
  engine().ReloadActiveScene();
}

}  // namespace skipline
