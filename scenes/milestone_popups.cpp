// The milestone pop-ups: one banner for each upgrade, each in a place of its
// own, so that two milestones reached together (rope speed and income share
// their levels) show one above the other. The places stack down the left
// side under the coin counter: the row runs from the lower left to the upper
// right of the screen, so the banners keep above it, clear of its faces.
#include "scenes/milestone_popups.h"

#include "economy/information_panel.h"
#include "economy/upgrade_panel.h"
#include "scenes/ui_parts.h"

namespace skipline {

namespace {

using platform::Color;
using platform::SceneObject;
using platform::Vec2;

// A pop-up wears its upgrade's colour and picture (its shop entry's).
struct PopupLook {
  const char* name;
  const char* text;
  const UpgradeEntry& upgrade;
  platform::Ref<SceneObject> InformationPanel::*field;
  int place;  // 0 the first under the coin counter, then downwards
};

constexpr Vec2 kPopupSize{560.0f, 110.0f};
constexpr float kPopupLeft = 24.0f;   // from the screen's left edge, reference pixels
constexpr float kPopupsTop = 341.0f;  // from the screen's top: just under the coin counter
constexpr float kPopupStep = 120.0f;  // from one place to the next
const PopupLook kPopups[] = {
    {"JumperInfo", "NEW JUMPER KIND!", kUpgradeEntries[0], &InformationPanel::jumperInfo, 0},
    {"SpeedInfo", "ROPE SPEED UP!", kUpgradeEntries[1], &InformationPanel::speedInfo, 1},
    {"IncomeInfo", "INCOME UP!", kUpgradeEntries[2], &InformationPanel::incomeInfo, 2},
};

Color Lighter(Color c, float k) { return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a}; }

// A banner: a drop shadow, a rim of the upgrade's darker colour, the face with
// a lighter upper band, the upgrade's icon on a white disc, the title.
SceneObject& Popup(platform::Engine& e, SceneObject& parent, const PopupLook& look) {
  namespace up = ui_parts;
  SceneObject& p = e.CreateObject(look.name, &parent);
  const float w = kPopupSize.x, h = kPopupSize.y, r = h * 0.5f;
  // Centred on its place, so that it grows in about its middle.
  up::Rect(p, {0.0f, 1.0f}, {0.0f, 1.0f}, {kPopupLeft + w * 0.5f, -(kPopupsTop + kPopupStep * float(look.place) + r)},
           kPopupSize);
  const Color color = look.upgrade.color;
  up::Panel(e, p, "Shadow", {0, -10}, {w, h}, {0, 0, 0, 0.3f}, r);
  up::Panel(e, p, "Rim", {0, 0}, {w, h}, up::Darker(color, 0.7f), r);
  up::Panel(e, p, "Face", {0, 4}, {w - 16, h - 20}, color, r - 8);
  up::Panel(e, p, "Band", {0, h * 0.2f}, {w - 60, h * 0.28f}, Lighter(color, 0.35f), h * 0.14f);
  const float iconX = -w * 0.5f + r;
  up::Panel(e, p, "IconDisc", {iconX, 0}, {h - 28, h - 28}, {1, 1, 1, 1}, (h - 28) * 0.5f);
  up::Panel(e, p, "Icon", {iconX, 0}, {h - 56, h - 56}, up::Darker(color, 0.85f), 0.0f, look.upgrade.Picture());
  up::Label(e, p, "Text", look.text, 38.0f, {r * 0.5f + 6, 0}, {w - h - 24, h - 30}).raycastTarget = false;
  p.localScale = {0, 0, 0};
  p.SetActive(false);
  return p;
}

}  // namespace

void BuildMilestonePopups(platform::Engine& e, SceneObject& canvas) {
  SceneObject& info = e.CreateObject("InformationPanel", &canvas);
  ui_parts::Rect(info, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto& ip = info.AddComponent<InformationPanel>();
  for (const PopupLook& look : kPopups) ip.*look.field = &Popup(e, info, look);
}

}  // namespace skipline
