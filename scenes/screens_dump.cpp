// The screens' part of the headless state dump.
#include "core/game_manager.h"
#include "economy/cash_panel.h"
#include "scenes/dump_values.h"
#include "scenes/screens_scene.h"
#include "screens/bonus.h"
#include "screens/confetti.h"
#include "screens/level_goal.h"
#include "screens/lose_panel.h"
#include "screens/settings_panel.h"
#include "screens/victory_panel.h"

namespace skipline {

using nlohmann::json;

namespace {

// A missing label gives an empty string, so in the dump it looks the same as a label whose text is
// empty.
std::string TextOf(const platform::Text* t) { return t ? t->text : std::string(); }

// The first panel found speaks for the scene. Without one the result is null, which keeps the
// "settings" key present in DumpScreens.
json Settings(platform::Engine& e) {
  std::vector<SettingsPanel*> panels;
  e.Collect(panels);
  if (panels.empty()) return nullptr;
  const SettingsPanel& p = *panels.front();
  return {{"open", p.Open()},
          {"sound", SettingsPanel::Shows(p.SoundSwitch())},
          {"vibration", SettingsPanel::Shows(p.VibrationSwitch())},
          {"version", TextOf(p.VersionText())}};
}

// Null when no victory panel exists. Otherwise each missing part falls back to 0, false or an
// empty string, so the object has the same keys every time.
json Victory() {
  const VictoryPanel* v = VictoryPanel::instance;
  if (!v) return nullptr;
  // The needle as it stands, also before the screen first opens.
  const Bonus* b = Bonus::instance;
  // Child 1 is the needle because BonusButton creates the dial first and the needle second; a
  // child added before it would break this lookup.
  if (!b && v->nextButton)
    if (platform::SceneObject* needle = v->nextButton->object().Child(1)) b = needle->GetComponent<Bonus>();
  const platform::Text* caption =
      v->collectButton ? v->collectButton->object().GetComponent<platform::Text>() : nullptr;
  std::vector<Confetti*> confetti;
  v->object().GetComponentsInChildren(confetti, true);
  return {{"shown", v->Shown()},
          {"confetti", confetti.empty() ? 0 : confetti[0]->Flying()},
          {"collectText", TextOf(caption)},
          {"bonusText", b ? TextOf(b->text.Get()) : std::string()},
          {"multiplyCoin", b ? b->multiplyCoin : 0},
          {"state", b ? b->state : 0},
          {"interactable", v->collectButton && v->collectButton->interactable}};
}

}  // namespace

void DumpScreens(platform::Engine& e, json& d) {
  d["scene"] = {{"index", e.ActiveSceneIndex()}, {"name", e.ActiveSceneName()}, {"loads", e.SceneLoadCount()}};
  d["level"] = GameManager::Level();
  // Unlike "settings", "victory" and "lose", which become null, this key is left out when there is
  // no goal.
  if (LevelGoal* g = LevelGoal::instance) d["levelGoal"] = {{"passes", g->Passes()}, {"goal", g->Goal()}};
  d["settings"] = Settings(e);
  // Coin images on their way to the counter (clones of its icon, child 1).
  if (CashPanel::instance) {
    int flying = 0;
    json at = json::array();
    const auto& children = CashPanel::instance->object().children();
    // Clones start at index 2, after the panel's own children. With five children and number 3
    // inactive, the loop counts 2 and 4, so "coinImages" is 2.
    for (size_t i = 2; i < children.size(); ++i) {
      if (!children[i]->ActiveSelf()) continue;
      ++flying;
      // A clone without a RectTransform is counted but has no place to list, so "coinImagesAt" can
      // be shorter than "coinImages".
      if (const auto* rt = children[i]->GetComponent<platform::RectTransform>())
        at.push_back(dump::Placed(children[i]->name(), rt->anchoredPosition));
    }
    d["coinImages"] = flying;
    d["coinImagesAt"] = at;
  }
  d["victory"] = Victory();
  if (const LosePanel* l = LosePanel::instance)
    d["lose"] = {{"shown", l->Shown()}, {"interactable", l->button && l->button->interactable}};
  else d["lose"] = nullptr;
}

}  // namespace skipline
