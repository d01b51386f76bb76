// A jumper's level display.
#include "rope/jumper.h"

#include <algorithm>
#include <string>

#include "core/game_manager.h"
#include "economy/cash_panel.h"
#include "economy/money_format.h"
#include "economy/upgrade_panel.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "rope/rope_bend.h"
#include "scene_utilities/character_generator.h"
#include "scene_utilities/mood_driver.h"

namespace skipline {

int Jumper::paymentsMade = 0;
double Jumper::coinsPaid = 0.0;

platform::SceneObject* Jumper::MoneyAnchor() const {
  platform::SceneObject* model = Model();
  return model && model->ChildCount() > 0 ? model->Child(model->ChildCount() - 1) : nullptr;
}

void Jumper::OnFrame() {
  if (engine().input().GetKeyDown(platform::Key::W)) StartRoutine(GainMoney());
}

platform::Routine Jumper::GainMoney() {
  // Only `self` is used after the wait: the jumper may be merged away meanwhile.
  platform::Ref<Jumper> self(this);
  const float k = RopeBend::instance ? RopeBend::instance->speedCoefficient : 1.0f;
  co_await platform::Wait(0.5f / k);
  Jumper* j = self.Get();
  if (!j) co_return;
  platform::Engine& e = j->engine();
  platform::SceneObject* anchor = j->MoneyAnchor();
  platform::SceneObject* text = j->textObj && anchor ? &e.Clone(*j->textObj, anchor) : nullptr;
  const float money = j->moneyGain * static_cast<float>(j->level) * static_cast<float>(GameManager::Upg3Level());
  if (text)
    if (auto* t = text->GetComponent<platform::Text>()) t->text = "$" + FormatMoney(money);
  CashPanel::SetCoin(money);
  j->Cheer();
  ++paymentsMade;
  // Named by its payment: the same text in every build and run of a seed.
  if (text) text->SetName("money " + std::to_string(paymentsMade));
  coinsPaid += money;
  if (CashPanel::instance) CashPanel::instance->CashTextAnimate(0.25f);
  if (text) text->SetActive(true);
  if (UpgradePanel::instance) UpgradePanel::instance->AskForAllUpg();
  if (!text) co_return;
  if (auto* rt = text->GetComponent<platform::RectTransform>()) {
    platform::Ref<platform::SceneObject> drifting(text);
    e.tweens().AnchorPos(*rt, {-15.0f, 25.0f}, 0.7f).SettleOnStop().OnComplete([drifting] {
      if (drifting) drifting->engine().Destroy(*drifting);
    });
  }
}

void Jumper::Cheer() {
  if (platform::SceneObject* model = Model())
    if (auto* mood = model->GetComponent<MoodDriver>()) mood->Cheer();
}

platform::SceneObject* Jumper::CrownHolder() const {
  return !crownList.empty() && crownList[0] ? crownList[0]->parent() : nullptr;
}

void Jumper::OnLateFrame() {
  const platform::SceneObject* model = Model();
  if (!model) return;
  const float lift = model->localPosition.y, stretch = model->localScale.y;
  if (levelTextObj) levelTextObj->localPosition.y = lift + levelTextRestY_ * stretch;
  if (platform::SceneObject* crowns = CrownHolder()) crowns->localPosition.y = lift + crownsRestY_ * stretch;
}

void Jumper::OnCreate() {
  if (levelTextObj) levelTextRestY_ = levelTextObj->localPosition.y;
  if (const platform::SceneObject* crowns = CrownHolder()) crownsRestY_ = crowns->localPosition.y;
  ArrangeCrownLevel();
  SetLevelText(level < 2 ? std::string() : std::to_string(level));
}

void Jumper::SetLook(int32_t seed) {
  lookSeed = seed;
  if (platform::SceneObject* model = Model())
    if (auto* generator = model->GetComponent<CharacterGenerator>()) generator->seed = static_cast<uint32_t>(seed);
}

void Jumper::SetLevel() {
  if (level > 1) SetLevelText(std::to_string(level));
  ArrangeCrownLevel();
}

void Jumper::ArrangeCrownLevel() {
  for (auto& crown : crownList)
    if (crown) crown->SetActive(false);
  if (level > 1) {
    size_t index = static_cast<size_t>(std::min(level, 10) - 1);
    if (index < crownList.size() && crownList[index]) crownList[index]->SetActive(true);
  }
}

void Jumper::SetLevelText(const std::string& text) {
  if (!levelTextObj) return;
  if (auto* t = levelTextObj->GetComponent<platform::Text>()) t->text = text;
}

}  // namespace skipline
