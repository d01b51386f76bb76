// Places of the floating money texts.
#include "rope/money_board.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/level_manager.h"
#include "economy/cash_panel.h"
#include "platform/engine.h"
#include "platform/scene_object.h"
#include "platform/sort.h"
#include "rope/jumper.h"
#include "rope/money_text.h"
#include "screens/text_fit.h"

namespace skipline {

namespace {

float Shared(const platform::Rect& a, const platform::Rect& b) {
  const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return w > 0.0f && h > 0.0f ? w * h : 0.0f;
}

}  // namespace

void MoneyBoard::Taken::Add(const platform::Rect& box) {
  boxes.push_back({box, box.x + box.width, box.y + box.height});
}

bool MoneyBoard::Taken::Meets(const platform::Rect& box, size_t count) const {
  const float x0 = box.x, x1 = box.x + box.width, y0 = box.y, y1 = box.y + box.height;
  const Box* r = boxes.data();
  const Box* end = r + std::min(count, boxes.size());
  for (; r != end; ++r) {
    // Surely apart, told by one side: at or past the other's far side there
    // is no width or height between them (a side that is not a number leaves
    // it to the sums below).
    if (r->rect.x >= x1 || r->right <= x0 || r->rect.y >= y1 || r->bottom <= y0) continue;
    // Shared(box, r) > 0.
    const float w = std::min(x1, r->right) - std::max(x0, r->rect.x);
    const float h = std::min(y1, r->bottom) - std::max(y0, r->rect.y);
    if (w > 0.0f && h > 0.0f && w * h > 0.0f) return true;
  }
  return false;
}

const std::vector<MoneyBoard::Step>& MoneyBoard::Steps() {
  // A step across costs about three steps up (a cell is about three times as
  // wide as it is high); a step down, which nears the jumper's head, four.
  static const std::vector<Step> steps = [] {
    std::vector<Step> s;
    for (int y = kMinY; y <= kMaxY; ++y)
      for (int x = kMinX; x <= kMaxX; ++x) s.push_back({x, y});
    auto cost = [](const Step& a) { return 3 * std::abs(a.x) + (a.y >= 0 ? a.y : -4 * a.y); };
    // Equal costs in the order made (row by row, left to right): no two steps tie.
    platform::Sort(s.begin(), s.end(), [&](const Step& a, const Step& b) {
      return cost(a) != cost(b) ? cost(a) < cost(b) : a.y != b.y ? a.y < b.y : a.x < b.x;
    });
    return s;
  }();
  return steps;
}

bool MoneyBoard::Boxes(const MoneyText& t, const MoneyText::Sight& sight, platform::Vec2 place, float reach,
                       platform::Rect& now, platform::Rect& way) const {
  const platform::Vec2 from = t.AnchoredAt(place, reach, t.progress), to = t.AnchoredAt(place, reach, 1.0f);
  platform::Rect end;
  if (!MoneyText::BoxAt(sight, from, now) || !MoneyText::BoxAt(sight, to, end)) return false;
  way = platform::Union(now, end);
  // The gap in screen pixels at the text's depth.
  const platform::Vec2 size = sight.canvasSize;
  const float g = size.y > 0.0f ? gap * now.height / size.y : 0.0f;
  for (platform::Rect* r : {&now, &way}) *r = {r->x - g, r->y - g, r->width + 2.0f * g, r->height + 2.0f * g};
  return true;
}

bool MoneyBoard::OnScreen(const platform::Rect& box) const {
  return box.x >= 0.0f && box.y >= 0.0f && box.x + box.width <= screen_.x && box.y + box.height <= screen_.y;
}

float MoneyBoard::Overlap(const platform::Rect& box, const Taken& taken, size_t count) const {
  // What lies off the screen counts as covered too.
  float shared = OnScreen(box) ? 0.0f : box.width * box.height - Shared(box, {0.0f, 0.0f, screen_.x, screen_.y}) + 1.0f;
  for (size_t i = 0; i < taken.boxes.size() && i < count; ++i) shared += Shared(box, taken.boxes[i].rect);
  return shared;
}

bool MoneyBoard::Clear(const platform::Rect& box, const Taken& taken, size_t count) const {
  return OnScreen(box) && !taken.Meets(box, count);
}

bool MoneyBoard::FirstClear(const MoneyText& t, const MoneyText::Sight& sight, float reach, platform::Vec2 base,
                            platform::Vec2 cell, platform::Vec2& place, platform::Rect& now,
                            platform::Rect& way) const {
  auto at = [&](const Step& s) { return platform::Vec2{base.x + cell.x * float(s.x), base.y + cell.y * float(s.y)}; };
  platform::Rect now0, way0;
  if (!Boxes(t, sight, base, reach, now0, way0)) return false;  // out of view wherever it stands
  // A step across moves the boxes dx pixels right; a step up, dy pixels up.
  const float dx = cell.x * sight.k * sight.scale.x, dy = cell.y * sight.k * sight.scale.y;
  constexpr int kColumns = kMaxX - kMinX + 1, kRows = kMaxY - kMinY + 1;
  static_assert(kColumns <= 16, "a row of the grid is a 16-bit mask");
  uint16_t struck[kRows] = {};
  int minX = kMinX, maxX = kMaxX, minY = kMinY, maxY = kMaxY;
  if (strikeOff && std::isfinite(dx) && std::isfinite(dy) && dx > 0.0f && dy > 0.0f) {
    // Struck off only where a box overlaps by more than kSure pixels: far more
    // than a box's rounding, so every step struck off would fail its check.
    constexpr float kSure = 0.05f;
    // ceil(v) and floor(v) clamped to [lo, hi], clamped before the conversion:
    // no overflow; NaN goes to `lo`, which strikes nothing off (or leaves no
    // step, and the full search below decides). ceil(v) >= lo just when
    // v > lo - 1, floor(v) <= hi just when v < hi + 1; in between, v is
    // truncated and stepped up or down to the whole number.
    auto up = [](float v, int lo, int hi) {
      if (!(v > float(lo - 1))) return lo;
      if (!(v <= float(hi))) return hi;
      const int n = int(v);
      return float(n) < v ? n + 1 : n;
    };
    auto down = [](float v, int lo, int hi) {
      if (!(v >= float(lo))) return lo;
      if (!(v < float(hi + 1))) return hi;
      const int n = int(v);
      return float(n) > v ? n - 1 : n;
    };
    auto strike = [&](const platform::Rect& b, const Taken& taken) {
      for (const Taken::Box& k : taken.boxes) {
        const platform::Rect& r = k.rect;
        const int x0 = up((r.x - b.x - b.width + kSure) / dx, kMinX, kMaxX + 1);
        const int x1 = down((k.right - b.x - kSure) / dx, kMinX - 1, kMaxX);
        const int y0 = up((b.y - r.y - r.height + kSure) / dy, kMinY, kMaxY + 1);
        const int y1 = down((b.y + b.height - r.y - kSure) / dy, kMinY - 1, kMaxY);
        if (x0 > x1 || y0 > y1) continue;
        const auto bits = uint16_t(((1u << (x1 - x0 + 1)) - 1u) << (x0 - kMinX));
        for (int y = y0; y <= y1; ++y) struck[y - kMinY] |= bits;
      }
    };
    // Only the ways: each taken way holds its box now, as the text's way
    // holds its own, so a step whose box now surely meets a taken box has
    // its way surely meet that box's way.
    strike(way0, takenWay_);
    // And the steps whose way surely leaves the screen.
    minX = std::max(minX, up((-kSure - way0.x) / dx, kMinX, kMaxX + 1));
    maxX = std::min(maxX, down((screen_.x + kSure - way0.x - way0.width) / dx, kMinX - 1, kMaxX));
    minY = std::max(minY, up((way0.y + way0.height - screen_.y - kSure) / dy, kMinY, kMaxY + 1));
    maxY = std::min(maxY, down((way0.y + kSure) / dy, kMinY - 1, kMaxY));
  }
  for (const Step& s : Steps()) {
    if (s.x < minX || s.x > maxX || s.y < minY || s.y > maxY || (struck[s.y - kMinY] >> (s.x - kMinX)) & 1u) continue;
    const platform::Vec2 p = at(s);
    if (Boxes(t, sight, p, reach, now, way) && Clear(now, takenNow_) && Clear(way, takenWay_)) {
      place = p;
      return true;
    }
  }
  return false;
}

void MoneyBoard::Layout() {
  LevelManager* lm = LevelManager::instance;
  if (!lm) return;
  screen_ = {float(engine().screen().width), float(engine().screen().height)};
  takenNow_.Clear();
  takenWay_.Clear();
  texts_.clear();
  // The camera, and each anchor as it sees it, read once for all the texts.
  MoneyText::Viewer viewer;
  const bool viewed = MoneyText::ViewerNow(engine(), viewer);
  // Texts stay below the coin counter: the screen above its lower edge is taken.
  if (CashPanel* cash = CashPanel::instance)
    if (const auto* rt = cash->object().GetComponent<platform::RectTransform>();
        rt && cash->object().ActiveInHierarchy()) {
      const platform::Rect pill = rt->ScreenRect();
      takenNow_.Add({0.0f, 0.0f, screen_.x, pill.y + pill.height});
      takenWay_.Add(takenNow_.boxes.back().rect);
    }
  const size_t barred = takenNow_.boxes.size();  // the counter's band: never under a text
  for (const auto& ref : lm->jumperControlList) {
    Jumper* j = ref.Get();
    if (!j) continue;
    j->FollowModel();
    platform::Rect level;
    if (j->LevelBox(level)) {
      takenNow_.Add(level);
      // A jump lifts the number by about two of its heights: new texts keep
      // clear of where it goes.
      takenWay_.Add({level.x, level.y - kLevelJump * level.height, level.width, (1.0f + kLevelJump) * level.height});
    }
    platform::SceneObject* anchor = j->MoneyAnchor();
    if (!viewed || !anchor || !anchor->ActiveInHierarchy()) continue;
    MoneyText::AnchorSight at;
    MoneyText::Sight view;
    bool seen = false;  // the anchor, once it has a text
    for (platform::SceneObject* c : anchor->children())
      if (c->ActiveSelf())
        if (MoneyText* t = c->GetComponent<MoneyText>()) {
          if (!seen) {
            if (!MoneyText::AnchorSightOf(*anchor, at)) break;  // no world canvas: none of its texts shows
            MoneyText::AnchorView(viewer, at, view);
            seen = true;
          }
          Placing& p = texts_.emplace_back();
          p.payment = t->payment, p.text = t;
          if (!t->SightFrom(view, p.sight)) texts_.pop_back();  // not in view
        }
  }
  const size_t fixed = takenWay_.boxes.size();  // the counter's band and the level numbers' jumps
  // Payment numbers differ: any sort leaves the one order.
  // A few dozen texts, each anchor's already in the order paid: an insertion
  // sort, with no calls and no buffer.
  for (size_t i = 1; i < texts_.size(); ++i) {
    const Placing p = texts_[i];
    size_t k = i;
    for (; k > 0 && p.payment < texts_[k - 1].payment; --k) texts_[k] = texts_[k - 1];
    texts_[k] = p;
  }
  for (const Placing& placing : texts_) {
    MoneyText* t = placing.text;
    const MoneyText::Sight& sight = placing.sight;
    platform::Rect now, way;
    bool found = false;
    platform::Vec2 chosen;
    float chosenReach = t->reach;
    platform::Rect chosenNow{}, chosenWay{};
    auto take = [&](platform::Vec2 p, float reach) {
      found = true, chosen = p, chosenReach = reach, chosenNow = now, chosenWay = way;
    };
    if (t->placed) {
      // Where it stands: kept, drifting less if that clears the rest of its
      // way; else drifting less if that keeps it off the counter and the
      // numbers' jumps. Each drift's boxes are worked out once for both.
      bool keeps = false;
      float keepReach = 0.0f;
      platform::Rect keepNow{}, keepWay{};
      for (float reach : kReaches) {
        if (reach > t->reach || !Boxes(*t, sight, t->PlaceFor(reach), reach, now, way) || !Clear(now, takenNow_))
          continue;
        if (Clear(way, takenWay_)) {
          take(t->PlaceFor(reach), reach);
          break;
        }
        if (!keeps && Clear(way, takenWay_, fixed)) keeps = true, keepReach = reach, keepNow = now, keepWay = way;
      }
      if (!found && keeps) {
        now = keepNow, way = keepWay;
        take(t->PlaceFor(keepReach), keepReach);
      }
      // Clear now but not all the way: kept until it is not.
      if (!found && Boxes(*t, sight, t->place, t->reach, now, way) && Clear(now, takenNow_)) take(t->place, t->reach);
    }
    if (!found) {
      // The nearest place that is clear now and, with the longest drift that
      // can be, all the way; where none is, the one least covered (texts and
      // numbers now far above the rest, then the counter and the numbers'
      // jumps, then the other texts' ways).
      const platform::Vec2 size = sight.canvasSize;
      const platform::Vec2 cell{size.x + std::fabs(MoneyText::kDrift.x) + gap, size.y + gap};
      auto placeAt = [&](float reach, const Step& s) {
        const platform::Vec2 base = t->placed ? t->PlaceFor(reach) : platform::Vec2{};
        return platform::Vec2{base.x + cell.x * float(s.x), base.y + cell.y * float(s.y)};
      };
      for (float reach : kReaches) {
        if (reach > t->reach && t->placed) continue;
        platform::Vec2 p;
        if (FirstClear(*t, sight, reach, placeAt(reach, {0, 0}), cell, p, now, way)) {
          take(p, reach);
          break;
        }
      }
      float bestCost = -1.0f;
      for (float reach : kReaches) {
        if (found) break;
        if (reach > t->reach && t->placed) continue;
        for (const Step& s : Steps()) {
          const platform::Vec2 p = placeAt(reach, s);
          if (!Boxes(*t, sight, p, reach, now, way) || Overlap(now, takenNow_, barred) > 0.0f) continue;
          // The rest of the cost only adds: a step already no better is passed over.
          const float coverNow = 1000.0f * Overlap(now, takenNow_);
          if (bestCost >= 0.0f && coverNow >= bestCost) continue;
          const float cost = coverNow + 10.0f * Overlap(way, takenWay_, fixed) + Overlap(way, takenWay_);
          if (bestCost < 0.0f || cost < bestCost)
            bestCost = cost, chosen = p, chosenReach = reach, chosenNow = now, chosenWay = way;
        }
      }
      if (bestCost >= 0.0f) found = true;
    }
    if (!found) {
      // Not in view, or no room on the screen below the counter: not shown
      // (its drift still ends it).
      t->object().SetActive(false);
      continue;
    }
    t->place = chosen;
    t->reach = chosenReach;
    t->placed = true;
    t->Apply();
    takenNow_.Add(chosenNow);
    takenWay_.Add(chosenWay);
  }
}

}  // namespace skipline
