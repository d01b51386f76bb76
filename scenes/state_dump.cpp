// The headless state dump: what a test or a balance study reads of a run.

#include "core/game_manager.h"
#include "core/level_manager.h"
#include "core/merge_panel.h"
#include "economy/cash_panel.h"
#include "economy/information_panel.h"
#include "economy/upgrade_panel.h"
#include "platform/ui.h"
#include "rope/jumper.h"
#include "rope/rope_bend.h"
#include "rope/rope_holder_hayalet.h"
#include "scenes/dump_values.h"
#include "scenes/hint_scene.h"
#include "scenes/looks_dump.h"
#include "scenes/scenes.h"
#include "scenes/screens_scene.h"
#include "scenes/store_dump.h"
#include "screens/upper_panel.h"

namespace skipline {

using nlohmann::json;

// Gathers the whole state into one object by reading the singletons, the class-wide counters and
// the engine's records. Most parts that depend on a singleton leave their keys out when it is
// missing, so a reader must test for a key before using it. The json type sorts its keys, so the
// order of the writes doesn't show in the output, but it matters where a later step adds to an
// object made earlier, as with "rope".
json DumpState(platform::Engine& e) {
  json d;
  d["time"] = dump::Float(static_cast<float>(e.time().time));
  d["frame"] = e.time().frameCount;
  DumpScreens(e, d);  // "scene", "level", the goal and the screens
  d["gamestate"] = std::string(GameStateName(LevelManager::gamestate));

  d["store"] = DumpStore(e.store());
  d["storeHealthy"] = e.store().Healthy();

  LevelManager* lm = LevelManager::instance;
  // Made an array at once so that a scene without a level manager, or with no jumpers, dumps []
  // and not null.
  json roster = json::array();
  if (lm) {
    for (const auto& j : lm->jumperControlList) {
      // Empty slots are skipped because every field below reads through the reference.
      if (!j) continue;
      roster.push_back({{"type", std::string(JumperTypeName(j->jumperType))},
                        {"lookSeed", j->lookSeed},
                        {"level", j->level},
                        {"name", j->object().name()},
                        {"position", dump::Vector(j->object().Position())}});
      // Merges the look and mood into the entry just pushed. A key that both sides have takes
      // DumpCharacter's value, so its names must stay distinct from the five above.
      roster.back().update(DumpCharacter(j->Model()));
    }
    d["possibleJumpers"] = lm->possibleJumpers;
    d["jumperAddInt"] = lm->jumperAddInt;
    // Explicit objects, so an empty dictionary is written as {} and not as null.
    json values = json::object(), bools = json::object(), objs = json::object();
    for (const auto& [t, sum] : lm->jumperValueDict) values[std::string(JumperTypeName(t))] = sum;
    for (const auto& [t, b] : lm->jumperBoolDict) bools[std::string(JumperTypeName(t))] = b;
    for (const auto& [t, r] : lm->jumperObjDict) {
      // Stays -1 when the kind's object is not in jumperControlList. The search runs to the end of
      // the list, so the last match would win.
      int index = -1;
      for (size_t i = 0; i < lm->jumperControlList.size(); ++i)
        if (lm->jumperControlList[i] == r) index = static_cast<int>(i);
      objs[std::string(JumperTypeName(t))] = index;
    }
    d["jumperValueDict"] = values;
    d["jumperBoolDict"] = bools;
    d["jumperObjDict"] = objs;  // roster index of each kind's representative
    d["constantTutucuPos"] = dump::Vector(lm->constantTutucuPos);
    d["offSet"] = dump::Float(lm->offSet);
    // Only the first holder is dumped, and only when the list has one and its reference is set.
    if (!lm->tutucuList.empty() && lm->tutucuList[0]) d["holder0"] = dump::Vector(lm->tutucuList[0]->Position());
    d["sandPoolNext"] = lm->limitParticlePool;
    if (lm->particlePool) d["sandPoolSize"] = lm->particlePool->ChildCount();
  }
  d["roster"] = roster;
  // The null that DumpRunner returns outside the runner scene is dropped here, so the presence of
  // "runner" tells which scene was dumped.
  if (json runner = DumpRunner(e); !runner.is_null()) d["runner"] = runner;
  if (platform::Camera* cam = e.MainCamera())
    d["camera"] = {{"position", dump::Vector(cam->object().Position())},
                   {"euler", dump::Vector(cam->object().EulerAngles())},
                   {"fov", dump::Float(cam->fieldOfView)}};
  if (RopeBend* rope = RopeBend::instance) {
    d["ropeScaleZ"] = dump::Float(rope->object().localScale.z);
    // This assignment replaces the whole "rope" value, so anything added to it, such as
    // "material", has to come later.
    d["rope"] = {{"speedCoefficient", dump::Float(rope->speedCoefficient)},
                 {"spinSpeed", dump::Float(rope->spinSpeed)},
                 {"jumperReady", rope->jumperReady},
                 {"kurtosis", dump::Float(rope->kurtosis)},
                 {"zRotation", dump::Float(rope->object().LocalEulerAngles().z)}};
  }
  // Belongs to the class and not to a rope object, so it is written even when no rope exists.
  d["jumpEvents"] = RopeBend::jumpEvents;
  d["payments"] = {{"count", Jumper::paymentsMade}, {"paid", dump::Float(static_cast<float>(Jumper::coinsPaid))}};
  // Adds up the children of each jumper's money anchor: anchors with 2, 0 and 1 children give 3.
  // Any child counts as a text, so other objects placed under the anchor would raise the number.
  int texts = 0;
  if (lm)
    for (const auto& j : lm->jumperControlList)
      if (j)
        if (platform::SceneObject* anchor = j->MoneyAnchor()) texts += anchor->ChildCount();
  d["moneyTextsAlive"] = texts;
  // Needs both objects. Without the rope test, indexing "rope" would create an object holding
  // nothing but "material" in scenes that have no rope.
  if (RopeBend::instance && lm) d["rope"]["material"] = lm->mileStoneNumberForSpeedUpgrade;
  if (UpgradePanel* up = UpgradePanel::instance) {
    json list = json::array();
    // An entry is pushed for each index even when its labels or card are missing, so a position in
    // "upgrades" always matches the panel's own index.
    for (int i = 0; i < UpgradePanel::kEntryCount; ++i) {
      json entry;
      if (platform::Text* t = up->LevelLabel(i)) entry["levelLabel"] = t->text;
      if (platform::Text* t = up->PriceLabel(i)) {
        entry["priceLabel"] = t->text;
        entry["priceColor"] = dump::Rgba(t->color);
      }
      // Written without a condition, so even an entry with no widgets is an object and not null.
      entry["open"] = up->openUpg[size_t(i)];
      if (platform::SceneObject* card = up->Card(i)) {
        if (auto* rt = card->GetComponent<platform::RectTransform>())
          entry["cardY"] = dump::Float(rt->anchoredPosition.y);
        if (auto* b = card->GetComponent<platform::Button>()) entry["interactable"] = b->interactable;
      }
      if (up->Bar(i)) entry["barFill"] = dump::Float(up->Bar(i)->fillAmount);
      list.push_back(entry);
    }
    d["upgrades"] = list;
  }
  if (MergePanel::instance && MergePanel::instance->mergeButton) {
    platform::Button& b = *MergePanel::instance->mergeButton;
    // "active" takes the parents into account: a button that is switched on under a hidden parent
    // is reported as false.
    d["mergeButton"] = {{"active", b.object().ActiveInHierarchy()},
                        {"interactable", b.interactable},
                        {"scale", dump::Float(b.object().localScale.x)}};
  }
  if (lm) d["mergePlan"] = lm->mergeJumperDict.Size();
  if (InformationPanel* ip = InformationPanel::instance) {
    // Reads the pop-up's own switch and ignores its parents, unlike the merge button's "active".
    // An unset reference counts as not showing.
    auto showing = [](const platform::Ref<platform::SceneObject>& p) { return p && p->ActiveSelf(); };
    d["popups"] = {
        {"jumper", showing(ip->jumperInfo)}, {"speed", showing(ip->speedInfo)}, {"income", showing(ip->incomeInfo)}};
  }
  if (CashPanel::instance && CashPanel::instance->cashText) d["coinText"] = CashPanel::instance->cashText->text;
  if (RopeHolderHayalet::instance)
    d["ghostRopeScaleZ"] = dump::Float(RopeHolderHayalet::instance->object().localScale.z);
  // The label is found by its place, child 2 of the panel, so reordering the panel's children
  // changes or drops "topBar".
  if (UpperPanel::instance)
    if (auto* label = UpperPanel::instance->object().Child(2))
      if (auto* t = label->GetComponent<platform::Text>()) d["topBar"] = t->text;
  if (platform::SceneObject* overlay = e.FindObject("PlayArea")) d["startOverlay"] = overlay->ActiveInHierarchy();
  DumpBoosts(e, d);

  DumpRopesAndTexts(e, d);

  json analytics = json::array();
  for (const auto& ev : e.analyticsRecord().events) {
    json a = {{"event", ev.name}};
    // The score is left out when the event carries none, which keeps such an event apart from one
    // with a score of 0.
    if (ev.hasScore) a["score"] = dump::Float(ev.score);
    analytics.push_back(a);
  }
  d["analytics"] = analytics;
  json sounds = json::array();
  for (const auto& p : e.audioRecord().plays)
    sounds.push_back(
        {{"time", dump::Float(static_cast<float>(p.time))}, {"clip", p.clip}, {"volume", dump::Float(p.volume)}});
  d["sounds"] = sounds;
  json vibrations = json::array();
  for (const auto& v : e.hapticsRecord().vibrations)
    vibrations.push_back({{"time", dump::Float(static_cast<float>(v.time))}, {"pattern", v.pattern}});
  d["vibrations"] = vibrations;
  DumpHint(e, d);
  d["looks"] = DumpLooks(e);
  d["log"] = e.log().Lines();
  d["warnings"] = e.Warnings();
  // The lists above keep the latest sounds and log lines and the first
  // warnings; these count the whole run.
  d["analyticsEvents"] = e.analyticsRecord().eventCount;
  // Compare this with the length of "sounds" to see whether the list is complete: 500 played with
  // 200 listed means that the 300 earliest are no longer there.
  d["soundsPlayed"] = e.audioRecord().playCount;
  d["soundsPlayedByClip"] = e.audioRecord().playsByClip;
  d["vibrationsPlayed"] = e.hapticsRecord().vibrationCount;
  d["logLinesWritten"] = e.log().LinesWritten();
  d["warningsNotKept"] = e.WarningsNotKept();
  return d;
}

}  // namespace skipline
