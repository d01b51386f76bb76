// The newcomer's hints: which one shows, where its target is on the screen,
// and where the hand goes.
#include "screens/first_time_hint.h"

#include <algorithm>
#include <cmath>

#include "boosts/award_holder.h"
#include "core/game_manager.h"
#include "core/merge_panel.h"
#include "core/store_keys.h"
#include "economy/upgrade_panel.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "screens/lose_panel.h"
#include "screens/victory_panel.h"

namespace skipline {

using platform::Rect;
using platform::SceneObject;
using platform::Vec2;

FirstTimeHint* FirstTimeHint::instance = nullptr;

namespace {

// One hint: its name in the dump, the store row that says it is done, and
// the hand's picture (it points from the other side).
struct HintRow {
  HintStep step;
  std::string_view name;
  const StoreKey& done;
  const char* sprite;
};

const HintRow kHints[] = {
    {HintStep::Balloon, "balloon", kHintBalloonDoneKey, "UI/Handup"},
    {HintStep::Card, "card", kHintCardDoneKey, "UI/Handdown"},
    {HintStep::Merge, "merge", kHintMergeDoneKey, "UI/Handleft"},
};

const HintRow* RowOf(HintStep step) {
  for (const HintRow& r : kHints)
    if (r.step == step) return &r;
  return nullptr;
}

// Where a flying balloon is on the screen: the box round its parts (body,
// knot, string) as the camera sees them; none when it is off the screen.
std::optional<Rect> BalloonRect(platform::Engine& e) {
  AwardHolder* h = AwardHolder::instance;
  SceneObject* b = h ? h->awardObject.Get() : nullptr;
  if (!b || !b->ActiveInHierarchy() || !h->flightTween.IsActive()) return std::nullopt;
  const platform::Camera* cam = e.MainCamera();
  if (!cam) return std::nullopt;
  const platform::Camera::Projector project = cam->ProjectorFor(e.screen());
  std::optional<Rect> box;
  for (SceneObject* part : b->children()) {
    if (!part->ActiveSelf() || !part->GetComponent<platform::MeshRenderer>()) continue;
    const platform::Mat4 m = part->LocalToWorld();
    for (int c = 0; c < 8; ++c) {
      const platform::Vec3 corner{c & 1 ? 0.5f : -0.5f, c & 2 ? 0.5f : -0.5f, c & 4 ? 0.5f : -0.5f};
      const Vec2 p = project(m.TransformPoint(corner));
      const Rect dot{p.x, p.y, 0, 0};
      box = box ? platform::Union(*box, dot) : dot;
    }
  }
  if (!box) return std::nullopt;
  const float w = float(e.screen().width), hgt = float(e.screen().height);
  if (box->x + box->width < 0 || box->y + box->height < 0 || box->x > w || box->y > hgt) return std::nullopt;
  return box;
}

}  // namespace

void FirstTimeHint::Done(HintStep step) {
  if (const HintRow* r = RowOf(step); r && !IsDone(step)) GameManager::WriteInt(r->done, 1);
}

bool FirstTimeHint::IsDone(HintStep step) {
  const HintRow* r = RowOf(step);
  return !r || GameManager::ReadInt(r->done) == 1;
}

std::string_view FirstTimeHint::Name(HintStep step) {
  const HintRow* r = RowOf(step);
  return r ? r->name : std::string_view("none");
}

void FirstTimeHint::OnStart() {
  settingsPopup_ = engine().FindObject("SettingsPopup");
  if (hand) hand->SetActive(false);
}

bool FirstTimeHint::ScreenOver() const {
  if (settingsPopup_ && settingsPopup_->ActiveInHierarchy()) return true;
  if (VictoryPanel::instance && VictoryPanel::instance->Shown()) return true;
  if (LosePanel::instance && LosePanel::instance->Shown()) return true;
  return false;
}

HintStep FirstTimeHint::Choose(std::optional<Rect>& target) {
  if (ScreenOver()) return HintStep::None;
  for (const HintRow& r : kHints) {
    if (IsDone(r.step)) continue;
    // The first hint not done yet is the only one that may show.
    switch (r.step) {
      case HintStep::Balloon: target = BalloonRect(engine()); break;
      case HintStep::Card:
        if (UpgradePanel* up = UpgradePanel::instance)
          for (int s = 0; s < 3 && !target; ++s) {
            if (!up->openUpg[size_t(s)]) continue;
            SceneObject* card = up->Card(s);
            SceneObject* price = up->Second(s);
            auto* cr = card ? card->GetComponent<platform::RectTransform>() : nullptr;
            if (!cr || !card->ActiveInHierarchy()) continue;
            Rect box = cr->ScreenRect();
            if (auto* pr = price ? price->GetComponent<platform::RectTransform>() : nullptr)
              box = platform::Union(box, pr->ScreenRect());
            target = box;
          }
        break;
      case HintStep::Merge:
        if (MergePanel::instance && MergePanel::instance->mergeButton) {
          platform::Button& b = *MergePanel::instance->mergeButton;
          auto* rt = b.object().GetComponent<platform::RectTransform>();
          // Once it has grown in: the hand then stands beside its whole size.
          if (rt && b.interactable && b.object().ActiveInHierarchy() && b.object().localScale.x > 0.9f)
            target = rt->ScreenRect();
        }
        break;
      case HintStep::None: break;
    }
    return target ? r.step : HintStep::None;
  }
  return HintStep::None;
}

void FirstTimeHint::OnLateFrame() {
  std::optional<Rect> target;
  const HintStep step = hand ? Choose(target) : HintStep::None;
  showing_ = step;
  target_ = target;
  if (!hand) return;
  hand->SetActive(step != HintStep::None);
  if (step != HintStep::None) Place(step, *target);
}

void FirstTimeHint::Place(HintStep step, const Rect& target) {
  auto* rt = hand->GetComponent<platform::RectTransform>();
  auto* canvas = rt ? rt->FindCanvas() : nullptr;
  if (!canvas) return;
  const platform::Screen& s = engine().screen();
  const float k = canvas->ScaleFactor({float(s.width), float(s.height)});
  if (!(k > 0)) return;
  // The target in canvas units (y up from the lower left).
  const float left = target.x / k, right = (target.x + target.width) / k;
  const float top = (float(s.height) - target.y) / k, bottom = (float(s.height) - target.y - target.height) / k;
  const float swing =
      kBob * 0.5f * (1.0f - platform::Cos(float(engine().time().time) * kBobsPerSecond * 2.0f * 3.14159265f));
  const float reach = kGap + kBob - swing + kHandSize * 0.5f;  // from the target's edge to the hand's centre
  Vec2 at;
  switch (step) {
    case HintStep::Balloon: at = {(left + right) * 0.5f, bottom - reach}; break;
    case HintStep::Card: at = {(left + right) * 0.5f, top + reach}; break;
    default: at = {right + reach, (top + bottom) * 0.5f}; break;
  }
  // Inside the screen, however close to an edge the target flies.
  const float half = kHandSize * 0.5f;
  at.x = std::clamp(at.x, half, std::max(half, float(s.width) / k - half));
  at.y = std::clamp(at.y, half, std::max(half, float(s.height) / k - half));
  rt->anchorMin = rt->anchorMax = {0, 0};
  rt->anchoredPosition = at;
  rt->sizeDelta = {kHandSize, kHandSize};
  const char* sprite = RowOf(step)->sprite;
  for (SceneObject* layer : hand->children())
    if (auto* img = layer->GetComponent<platform::Image>()) img->sprite = sprite;
}

std::optional<Rect> FirstTimeHint::HandRect() const {
  if (showing_ == HintStep::None || !hand) return std::nullopt;
  auto* rt = hand->GetComponent<platform::RectTransform>();
  if (!rt) return std::nullopt;
  return rt->ScreenRect();
}

}  // namespace skipline
