// A jumper's level display.
#include "rope/jumper.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/game_manager.h"
#include "economy/cash_panel.h"
#include "economy/money_format.h"
#include "economy/upgrade_panel.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "rope/money_text.h"
#include "rope/rope_bend.h"
#include "scene_utilities/character_generator.h"
#include "scene_utilities/mood_driver.h"
#include "screens/text_fit.h"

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
  // The template carries its drift; a template without one gets it here.
  MoneyText* drifting = text->GetComponent<MoneyText>();
  if (!drifting) drifting = &text->AddComponent<MoneyText>();
  drifting->payment = paymentsMade;
  drifting->Drift();
}

void Jumper::Cheer() {
  if (platform::SceneObject* model = Model())
    if (auto* mood = model->GetComponent<MoodDriver>()) mood->Cheer();
}

platform::SceneObject* Jumper::CrownHolder() const {
  return !crownList.empty() && crownList[0] ? crownList[0]->parent() : nullptr;
}

void Jumper::FollowModel() {
  const platform::SceneObject* model = Model();
  if (!model) return;
  const float lift = model->localPosition.y, stretch = model->localScale.y;
  if (levelTextObj) levelTextObj->localPosition.y = lift + levelTextRestY_ * stretch;
  if (platform::SceneObject* crowns = CrownHolder()) crowns->localPosition.y = lift + crownsRestY_ * stretch;
  // The money texts ride with the model but keep their size, as the level text does.
  if (platform::SceneObject* anchor = MoneyAnchor(); anchor && stretch > 1e-3f) anchor->localScale.y = 1.0f / stretch;
}

bool Jumper::LevelBox(platform::Rect& box) const {
  const platform::SceneObject* o = levelTextObj.Get();
  const auto* t = o ? o->GetComponent<platform::Text>() : nullptr;
  const platform::Camera* cam = engine().MainCamera();
  if (!t || t->text.empty() || !o->ActiveInHierarchy() || !cam) return false;
  // Drawn centred on its object, facing the camera, an em of fontSize times its height scale.
  const platform::Mat4::UpAndPlace m = MoneyText::WorldUpAndPlace(*o);
  const platform::Vec3 centre{m.place[0], m.place[1], m.place[2]};
  const float em = t->fontSize * std::sqrt(m.up[0] * m.up[0] + m.up[1] * m.up[1] + m.up[2] * m.up[2]);
  const platform::Quat q = cam->object().Rotation();
  const platform::Vec3 right = q * platform::Vec3{1, 0, 0}, up = q * platform::Vec3{0, 1, 0};
  const float hw = 0.5f * TextFit::EmWidth(t->text) * em, hh = 0.6f * em;
  const platform::Camera::Projector project = cam->ProjectorFor(engine().screen());
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (float sx : {-1.0f, 1.0f})
    for (float sy : {-1.0f, 1.0f}) {
      const platform::Vec2 p = project(centre + right * (sx * hw) + up * (sy * hh));
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
  box = {x0, y0, x1 - x0, y1 - y0};
  return std::isfinite(x0) && std::isfinite(y1) && box.width > 0.0f;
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
