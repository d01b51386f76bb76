// Places of the floating money texts.
#include "rope/money_board.h"

#include <algorithm>
#include <cmath>

#include "core/level_manager.h"
#include "economy/cash_panel.h"
#include "platform/engine.h"
#include "platform/scene_object.h"
#include "rope/jumper.h"
#include "rope/money_text.h"
#include "screens/text_fit.h"

namespace skipline {

namespace {

platform::Rect Union(const platform::Rect& a, const platform::Rect& b) {
  const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const float x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
  return {x0, y0, x1 - x0, y1 - y0};
}

float Shared(const platform::Rect& a, const platform::Rect& b) {
  const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return w > 0.0f && h > 0.0f ? w * h : 0.0f;
}

// A text's size in pixels of its canvas: its glyphs' width and height.
platform::Vec2 CanvasSize(const MoneyText& t) {
  const auto* text = t.object().GetComponent<platform::Text>();
  return text ? platform::Vec2{TextFit::EmWidth(text->text) * text->fontSize, 1.2f * text->fontSize} : platform::Vec2{};
}

}  // namespace

const std::vector<MoneyBoard::Step>& MoneyBoard::Steps() {
  // A step across costs about three steps up (a cell is about three times as
  // wide as it is high); a step down, which nears the jumper's head, four.
  static const std::vector<Step> steps = [] {
    std::vector<Step> s;
    for (int y = -2; y <= 8; ++y)
      for (int x = -3; x <= 3; ++x) s.push_back({x, y});
    auto cost = [](const Step& a) { return 3 * std::abs(a.x) + (a.y >= 0 ? a.y : -4 * a.y); };
    std::stable_sort(s.begin(), s.end(), [&](const Step& a, const Step& b) { return cost(a) < cost(b); });
    return s;
  }();
  return steps;
}

bool MoneyBoard::WayBox(const MoneyText& t, platform::Vec2 place, platform::Rect& box) const {
  const platform::Vec2 from{t.start.x + place.x + t.drift.x, t.start.y + place.y + t.drift.y};
  const platform::Vec2 to{t.start.x + place.x + MoneyText::kDrift.x, t.start.y + place.y + MoneyText::kDrift.y};
  platform::Rect a, b;
  if (!t.ScreenBoxAt(from, a) || !t.ScreenBoxAt(to, b)) return false;
  box = Union(a, b);
  // The gap in screen pixels at the text's depth.
  const platform::Vec2 size = CanvasSize(t);
  const float g = size.y > 0.0f ? gap * a.height / size.y : 0.0f;
  box = {box.x - g, box.y - g, box.width + 2.0f * g, box.height + 2.0f * g};
  return true;
}

float MoneyBoard::Overlap(const platform::Rect& box) const {
  // What lies off the screen counts as covered too.
  const platform::Screen& s = engine().screen();
  const float w = float(s.width), h = float(s.height);
  const bool inside = box.x >= 0.0f && box.y >= 0.0f && box.x + box.width <= w && box.y + box.height <= h;
  float shared = inside ? 0.0f : box.width * box.height - Shared(box, {0.0f, 0.0f, w, h}) + 1.0f;
  for (const platform::Rect& r : taken_) shared += Shared(box, r);
  return shared;
}

void MoneyBoard::Layout() {
  LevelManager* lm = LevelManager::instance;
  if (!lm) return;
  taken_.clear();
  texts_.clear();
  // Texts stay below the coin counter: the screen above its lower edge is taken.
  if (CashPanel* cash = CashPanel::instance)
    if (const auto* rt = cash->object().GetComponent<platform::RectTransform>();
        rt && cash->object().ActiveInHierarchy()) {
      const platform::Rect pill = rt->ScreenRect();
      taken_.push_back({0.0f, 0.0f, float(engine().screen().width), pill.y + pill.height});
    }
  for (const auto& ref : lm->jumperControlList) {
    Jumper* j = ref.Get();
    if (!j) continue;
    j->FollowModel();
    platform::Rect level;
    if (j->LevelBox(level)) taken_.push_back(level);
    platform::SceneObject* anchor = j->MoneyAnchor();
    if (!anchor || !anchor->ActiveInHierarchy()) continue;
    for (platform::SceneObject* c : anchor->children())
      if (c->ActiveSelf())
        if (MoneyText* t = c->GetComponent<MoneyText>()) texts_.push_back(t);
  }
  // Payment numbers differ, so a plain sort (which needs no buffer) keeps the order fixed.
  std::sort(texts_.begin(), texts_.end(),
            [](const MoneyText* a, const MoneyText* b) { return a->payment < b->payment; });
  for (MoneyText* t : texts_) {
    platform::Rect way;
    // A placed text stays while where it stands now is clear.
    platform::Rect now;
    if (t->placed && t->ScreenBox(now) && Overlap(now) == 0.0f && WayBox(*t, t->place, way)) {
      taken_.push_back(way);
      continue;
    }
    const platform::Vec2 size = CanvasSize(*t);
    const platform::Vec2 cell{size.x + std::fabs(MoneyText::kDrift.x) + gap, size.y + gap};
    const platform::Vec2 base = t->placed ? t->place : platform::Vec2{};
    platform::Vec2 best = base;
    float bestOverlap = -1.0f;
    platform::Rect bestWay{};
    for (const Step& s : Steps()) {
      const platform::Vec2 p{base.x + cell.x * float(s.x), base.y + cell.y * float(s.y)};
      if (!WayBox(*t, p, way)) continue;
      const float o = Overlap(way);
      if (bestOverlap < 0.0f || o < bestOverlap) best = p, bestOverlap = o, bestWay = way;
      if (o == 0.0f) break;
    }
    t->place = best;
    t->placed = true;
    t->Apply();
    if (bestOverlap >= 0.0f) taken_.push_back(bestWay);
  }
}

}  // namespace skipline
