// The looks section of the headless dump.
#include "scenes/looks_dump.h"

#include <algorithm>
#include <cmath>

#include "core/level_manager.h"
#include "economy/card_shake.h"
#include "economy/cash_panel.h"
#include "economy/information_panel.h"
#include "economy/upgrade_panel.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "rope/jumper.h"
#include "rope/merge_pop.h"
#include "rope/money_text.h"
#include "scenes/dump_values.h"
#include "screens/text_fit.h"

namespace skipline {

using nlohmann::json;

namespace {

json R(const platform::Rect& r) { return json::array({r.x, r.y, r.width, r.height}); }

// A null object or one without a RectTransform gives a default rectangle, so callers can pass a
// lookup's result straight in.
platform::Rect ScreenRectOf(platform::SceneObject* o) {
  if (!o) return {};
  auto* rt = o->GetComponent<platform::RectTransform>();
  return rt ? rt->ScreenRect() : platform::Rect{};
}

// The on-screen box of the drawn glyphs of a text in the interface.
platform::Rect InkRect(const platform::Text& t, platform::Rect box, float screenPerUnit) {
  // The width comes in ems: 3 em at font size 84 with 0.5 pixels per unit is 126 pixels. In a box
  // 400 wide at x = 100 the ink then starts at 100 + (400 - 126) / 2 = 237. Text wider than its
  // box gives an x left of the box.
  const float w = TextFit::EmWidth(t.text) * t.fontSize * screenPerUnit;
  // The height is a fixed 1.2 font sizes, whatever glyphs the text has.
  const float h = 1.2f * t.fontSize * screenPerUnit;
  return {box.x + (box.width - w) * 0.5f, box.y + (box.height - h) * 0.5f, w, h};
}

// The floating money texts and the level numbers as the camera shows them.
json MoneyTexts(platform::Engine& e) {
  json list = json::array();
  LevelManager* lm = LevelManager::instance;
  if (!lm || !e.MainCamera()) return list;
  for (size_t i = 0; i < lm->jumperControlList.size(); ++i) {
    Jumper* j = lm->jumperControlList[i].Get();
    platform::SceneObject* anchor = j ? j->MoneyAnchor() : nullptr;
    // An anchor hidden through a parent is skipped as well, so texts that are not on screen stay
    // out of the list.
    if (!anchor || !anchor->ActiveInHierarchy()) continue;
    for (platform::SceneObject* c : anchor->children()) {
      const auto* t = c->GetComponent<platform::Text>();
      const auto* m = c->GetComponent<MoneyText>();
      platform::Rect box;
      // The order matters: t and m are checked before m is used, and box is read only once
      // ScreenBox has returned true.
      if (!t || !m || !c->ActiveSelf() || !m->ScreenBox(box)) continue;
      // "jumper" is the index in jumperControlList. Empty slots are skipped but still counted, so
      // the numbers can have gaps.
      list.push_back({{"jumper", i}, {"text", t->text}, {"rect", R(box)}});
    }
  }
  return list;
}

json LevelNumbers(platform::Engine& e) {
  json list = json::array();
  LevelManager* lm = LevelManager::instance;
  if (!lm || !e.MainCamera()) return list;
  for (size_t i = 0; i < lm->jumperControlList.size(); ++i) {
    platform::Rect box;
    // LevelBox is asked last, after the null check, and only its success makes box fit to write.
    if (const Jumper* j = lm->jumperControlList[i].Get(); j && j->LevelBox(box))
      list.push_back(
          {{"jumper", i}, {"text", j->levelTextObj->GetComponent<platform::Text>()->text}, {"rect", R(box)}});
  }
  return list;
}

}  // namespace

json DumpLooks(platform::Engine& e) {
  json d = json::object();
  // The first root canvas that is not in world space sets the pixels per interface unit; with no
  // such canvas one unit counts as one pixel.
  const float screenPerUnit = [&] {
    for (platform::SceneObject* r : e.Roots())
      if (auto* c = r->GetComponent<platform::Canvas>(); c && !c->worldSpace)
        return c->ScaleFactor({float(e.screen().width), float(e.screen().height)});
    return 1.0f;
  }();
  // A panel with no instance leaves its key out, while "moneyTexts", "levelNumbers", "jumpers" and
  // "mergeTrail" are written in every case, empty if need be.
  if (CashPanel* cp = CashPanel::instance) {
    json c = {{"pill", R(ScreenRectOf(&cp->object()))}};
    if (platform::Text* t = cp->cashText.Get()) {
      platform::Rect box = ScreenRectOf(&t->object());
      c["textBox"] = R(box);
      c["fontSize"] = t->fontSize;
      c["ink"] = R(InkRect(*t, box, screenPerUnit));
    }
    if (platform::Image* icon = cp->cashImage.Get()) c["icon"] = R(ScreenRectOf(&icon->object()));
    d["coinCounter"] = c;
  }
  if (InformationPanel* ip = InformationPanel::instance) {
    json popups = json::object();
    const std::pair<const char*, platform::SceneObject*> all[] = {
        {"jumper", ip->jumperInfo.Get()}, {"speed", ip->speedInfo.Get()}, {"income", ip->incomeInfo.Get()}};
    for (auto [name, p] : all) {
      if (!p) continue;
      // The banner's place at full size, whatever its grow-in scale now.
      platform::Vec3 scale = p->localScale;
      // The rectangle is measured at scale 1 and the real scale put back at once, so the dump
      // leaves the pop-up as it was. The "scale" written below is the saved value, not this 1.
      p->localScale = {1, 1, 1};
      platform::Rect full = ScreenRectOf(p);
      p->localScale = scale;
      popups[name] = {{"active", p->ActiveSelf()}, {"scale", scale.x}, {"rect", R(full)}};
    }
    d["popups"] = popups;
  }
  if (UpgradePanel* up = UpgradePanel::instance) {
    json cards = json::array();
    for (int s = 0; s < 3; ++s) {
      platform::SceneObject* card = up->Card(s);
      platform::SceneObject* price = up->Second(s);
      // A slot missing its card or price is dropped, so a place in "cards" equals the shop slot
      // only when all three are there.
      if (!card || !price) continue;
      json c = {{"card", R(ScreenRectOf(card))}, {"price", R(ScreenRectOf(price))}};
      if (auto* shake = card->GetComponent<CardShake>())
        c["shake"] = {{"count", shake->shakes},
                      {"shaking", shake->Shaking()},
                      {"offset", shake->Offset()},
                      {"flash", shake->Flash()}};
      if (auto* image = price->GetComponent<platform::Image>()) c["priceButtonColor"] = dump::Rgba(image->color);
      cards.push_back(c);
    }
    d["cards"] = cards;
  }
  d["moneyTexts"] = MoneyTexts(e);
  d["levelNumbers"] = LevelNumbers(e);
  // The merge's puffs riding on each jumper and the sparks of the trails
  // still shining, by the age of their play.
  auto ages = [](const platform::SceneObject* parent) {
    // A null parent gives an empty array, which covers a jumper without a MergePop and a scene
    // without the trail object.
    json a = json::array();
    if (parent)
      for (const platform::SceneObject* o : parent->children())
        if (const auto* ps = o->GetComponent<platform::ParticleSystem>()) a.push_back(ps->Age());
    return a;
  };
  json jumpers = json::array();
  if (LevelManager* lm = LevelManager::instance)
    for (const auto& j : lm->jumperControlList)
      if (j) {
        // Empty slots are skipped here without an index being written, so a place in this list can
        // differ from the "jumper" numbers above.
        const MergePop* pop = j->object().GetComponent<MergePop>();
        jumpers.push_back({{"scale", j->object().localScale.x},
                           {"pops", pop ? pop->pops : 0},
                           {"puffs", ages(pop ? pop->burst.Get() : nullptr)}});
      }
  d["jumpers"] = jumpers;
  d["mergeTrail"] = ages(e.FindObject("Merge Effects"));
  return d;
}

}  // namespace skipline
