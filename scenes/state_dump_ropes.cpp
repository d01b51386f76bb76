// The part of the state dump that shows the ghost rope, the rope holders'
// hands and the texts above the jumpers (money texts, level texts, crowns).

#include "core/level_manager.h"
#include "platform/animation.h"
#include "platform/ui.h"
#include "rope/jumper.h"
#include "rope/rope_bend.h"
#include "rope/rope_holder_hayalet.h"
#include "rope/rope_holder_player.h"
#include "rope/rope_holder_player_ters.h"
#include "scenes/dump_values.h"
#include "scenes/scenes.h"

namespace skipline {

using nlohmann::json;

namespace {

// Adds the ghost rope, holder and jumper text readings to the JSON object it is given, without
// changing the scene. DumpRopesAndTexts starts from two singletons: the ghost rope's own
// component, then the level manager, whose holder list and jumper roster lead to the rest. The
// helpers each turn one object into a JSON value and tolerate a missing component.
json Hand(const platform::Animator& a, platform::IkGoal goal) {
  return {{"goal", dump::Vector(a.IkPosition(goal))}, {"weight", dump::Float(a.IkPositionWeight(goal))}};
}

// Holder is the component type looked up on the object. The two ends carry different classes,
// which need only share the ghostRope and animator fields used here. Without that component the
// entry still has its position.
template <class Holder>
json HolderState(platform::SceneObject& o) {
  json h = {{"position", dump::Vector(o.Position())}};
  if (const Holder* holder = o.GetComponent<Holder>()) {
    h["ghostRope"] = holder->ghostRope;
    if (const platform::Animator* a = holder->animator.Get()) {
      h["rightHand"] = Hand(*a, platform::IkGoal::RightHand);
      h["leftHand"] = Hand(*a, platform::IkGoal::LeftHand);
    }
  }
  return h;
}

// A null object and an object without a Text both give an empty string, so a missing level text
// still fills its place in the list.
std::string TextOf(const platform::SceneObject* o) {
  const platform::Text* t = o ? o->GetComponent<platform::Text>() : nullptr;
  return t ? t->text : std::string();
}

}  // namespace

void DumpRopesAndTexts(platform::Engine& /*e*/, json& d) {
  if (const RopeHolderHayalet* ghost = RopeHolderHayalet::instance) {
    const platform::LineRenderer* line = ghost->Line();
    d["ghostRope"] = {{"shown", line && line->enabled},
                      {"spinSpeed", dump::Float(ghost->spinSpeed)},
                      {"zRotation", dump::Float(ghost->object().LocalEulerAngles().z)},
                      {"kurtosis", dump::Float(ghost->kurtosis)}};
  }
  const LevelManager* lm = LevelManager::instance;
  // Without a level manager the dump ends here, with at most the ghost rope's values added.
  if (!lm) return;
  d["ghostRopeActive"] = lm->ghostRopeActive;
  json holders = json::array();
  if (!lm->tutucuList.empty() && lm->tutucuList[0])
    holders.push_back(HolderState<RopeHolderPlayer>(*lm->tutucuList[0]));
  if (lm->tutucuList.size() > 1 && lm->tutucuList[1]) {
    d["holder1"] = dump::Vector(lm->tutucuList[1]->Position());
    holders.push_back(HolderState<RopeHolderPlayerTers>(*lm->tutucuList[1]));
  }
  d["holders"] = holders;

  // One entry per roster place, in roster order.
  json money = json::array(), levels = json::array(), crowns = json::array(), moneyAt = json::array();
  for (const auto& ref : lm->jumperControlList) {
    const Jumper* j = ref.Get();
    // An empty reference is skipped for money, levels and crowns alike, so the same index in those
    // three lists still means the same jumper.
    if (!j) continue;
    json texts = json::array();
    // Only active children count. moneyAt is one flat list over the whole roster, so its entries
    // are told apart by name, not by jumper index.
    if (const platform::SceneObject* anchor = j->MoneyAnchor())
      for (const platform::SceneObject* t : anchor->children())
        if (t->ActiveSelf()) {
          texts.push_back(TextOf(t));
          if (const auto* rt = t->GetComponent<platform::RectTransform>())
            moneyAt.push_back(dump::Placed(t->name(), rt->anchoredPosition));
        }
    money.push_back(texts);
    levels.push_back(TextOf(j->levelTextObj.Get()));
    json shown = json::array();
    // Stores the indices of the active crowns: with crowns 0 and 2 showing, the entry is [0, 2].
    for (size_t k = 0; k < j->crownList.size(); ++k)
      if (j->crownList[k] && j->crownList[k]->ActiveSelf()) shown.push_back(k);
    crowns.push_back(shown);
  }
  d["texts"] = {{"money", money}, {"levels", levels}, {"crowns", crowns}, {"moneyAt", moneyAt}};
}

}  // namespace skipline
