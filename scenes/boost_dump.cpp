// The boosts' part of the headless dump: the balloon in flight (or the last
// one) and the three boosts' timers and bars.

#include "boosts/award_holder.h"
#include "boosts/boost_baloon_controller.h"
#include "boosts/boost_panel.h"
#include "boosts/burst_effect.h"
#include "platform/render.h"
#include "scenes/dump_values.h"
#include "scenes/scenes.h"

namespace skipline {

using nlohmann::json;

namespace {

// Writes the boosts' state into the dump under balloon, boosts, balloonsCaught and bursts, or
// writes nothing when there is no AwardHolder. The table ties each BoostType to its json key and
// drives both the timers and the caught counts. Several fields start as null and are filled in
// only when the object behind them exists, so a reader can tell a missing object from a zero.
struct BoostRow {
  const char* key;
  BoostType type;
};
constexpr BoostRow kBoostRows[] = {
    {"speed", BoostType::SpeedBoost}, {"ghost", BoostType::GhostBoost}, {"income", BoostType::IncomeBoost}};
}  // namespace

void DumpBoosts(platform::Engine& e, json& d) {
  AwardHolder* h = AwardHolder::instance;
  if (!h) return;
  // A negative flight.rand is written as a null index. The other nulls hold the place of values
  // that depend on the balloon object below.
  json balloon = {{"flying", h->flightTween.IsActive()},
                  {"index", h->flight.rand >= 0 ? json(h->flight.rand) : json(nullptr)},
                  {"boostType", nullptr},
                  {"interactable", nullptr},
                  {"triggerTimer", dump::Float(h->triggerTimer)},
                  {"startingDuration", dump::Float(h->startingDuration)},
                  {"screen", nullptr}};
  if (platform::SceneObject* b = h->awardObject.Get()) {
    if (auto* c = b->GetComponent<BoostBaloonController>()) {
      balloon["boostType"] = std::string(BoostTypeName(c->boostType));
      balloon["interactable"] = c->isInteractable;
    }
    // A balloon that is inactive, itself or through a parent, keeps a null screen place, while its
    // type and interactable flag are still written.
    if (b->ActiveInHierarchy()) {
      platform::Vec2 p = e.WorldToScreen(b->Position());
      balloon["screen"] = {dump::Float(p.x), dump::Float(p.y)};
    }
  }
  d["balloon"] = balloon;

  json boosts = json::object();
  BoostPanel* panel = BoostPanel::instance;
  for (const BoostRow& row : kBoostRows) {
    // The fields come as pointers, so each value is read through them at the time of the dump.
    AwardHolder::BoostFields f = h->Boost(row.type);
    json b = {{"active", *f.active},        {"timer", dump::Float(*f.timer)},
              {"max", dump::Float(*f.max)}, {"slider", dump::Float(*f.slider)},
              {"barActive", nullptr},       {"barX", nullptr}};
    if (panel) {
      if (platform::SceneObject* group = panel->MainImage(row.type)) b["barActive"] = group->ActiveInHierarchy();
      if (platform::RectTransform* slide = panel->Slide(row.type)) b["barX"] = dump::Float(slide->anchoredPosition.x);
      // Unlike barActive and barX, barFill has no null to start from: without a fill image the key
      // is left out.
      if (platform::Image* fill = panel->BarFill(row.type)) b["barFill"] = dump::Float(fill->fillAmount);
    }
    boosts[row.key] = b;
  }
  d["boosts"] = boosts;

  json caught = json::object();
  // The counts are indexed by the enum's number and not by the row's place, so the rows can change
  // order freely.
  for (const BoostRow& row : kBoostRows) caught[row.key] = BoostBaloonController::caught[static_cast<size_t>(row.type)];
  d["balloonsCaught"] = caught;
  // Bursts still playing, with the colours of their two systems.
  json bursts = json::array();
  // Only root objects are looked at, so a burst placed under a parent would not be listed.
  for (platform::SceneObject* root : e.Roots()) {
    if (!root->GetComponent<BurstEffect>()) continue;
    json b = json::object();
    auto colour = [](const platform::ParticleSystem* ps) { return ps ? dump::Rgba(ps->color) : json(nullptr); };
    b["color"] = colour(root->GetComponent<platform::ParticleSystem>());
    // Child 0 is the smaller spray that BurstTemplate puts under the cloud; without it childColor
    // is null.
    platform::SceneObject* second = root->Child(0);
    b["childColor"] = colour(second ? second->GetComponent<platform::ParticleSystem>() : nullptr);
    b["position"] = {dump::Float(root->Position().x), dump::Float(root->Position().y), dump::Float(root->Position().z)};
    bursts.push_back(b);
  }
  d["bursts"] = bursts;
}

}  // namespace skipline
