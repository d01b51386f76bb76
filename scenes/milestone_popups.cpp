// The milestone pop-ups: one banner for each upgrade, each in a place of its
// own, so that two milestones reached together (rope speed and income share
// their levels) show side by side, one above the other.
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
  float y;  // centre above the middle of the screen, reference pixels
};

constexpr Vec2 kPopupSize{720.0f, 140.0f};
const PopupLook kPopups[] = {
    {"JumperInfo", "NEW JUMPER KIND!", kUpgradeEntries[0], &InformationPanel::jumperInfo, 515.0f},
    {"SpeedInfo", "ROPE SPEED UP!", kUpgradeEntries[1], &InformationPanel::speedInfo, 340.0f},
    {"IncomeInfo", "INCOME UP!", kUpgradeEntries[2], &InformationPanel::incomeInfo, 165.0f},
};

Color Lighter(Color c, float k) { return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a}; }

// A banner: a drop shadow, a rim of the upgrade's darker colour, the face with
// a lighter upper band, the upgrade's icon on a white disc, the title.
SceneObject& Popup(platform::Engine& e, SceneObject& parent, const PopupLook& look) {
  namespace up = ui_parts;
  SceneObject& p = e.CreateObject(look.name, &parent);
  up::Rect(p, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, look.y}, kPopupSize);
  const float w = kPopupSize.x, h = kPopupSize.y, r = h * 0.5f;
  const Color color = look.upgrade.color;
  up::Panel(e, p, "Shadow", {0, -10}, {w, h}, {0, 0, 0, 0.3f}, r);
  up::Panel(e, p, "Rim", {0, 0}, {w, h}, up::Darker(color, 0.7f), r);
  up::Panel(e, p, "Face", {0, 4}, {w - 16, h - 20}, color, r - 8);
  up::Panel(e, p, "Band", {0, h * 0.2f}, {w - 60, h * 0.28f}, Lighter(color, 0.35f), h * 0.14f);
  const float iconX = -w * 0.5f + r;
  up::Panel(e, p, "IconDisc", {iconX, 0}, {h - 28, h - 28}, {1, 1, 1, 1}, (h - 28) * 0.5f);
  up::Panel(e, p, "Icon", {iconX, 0}, {h - 56, h - 56}, up::Darker(color, 0.85f), 0.0f, look.upgrade.Picture());
  up::Label(e, p, "Text", look.text, 46.0f, {r * 0.5f + 6, 0}, {w - h - 24, h - 30}).raycastTarget = false;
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
