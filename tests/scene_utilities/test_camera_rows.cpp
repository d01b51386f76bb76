// The row on the screen: through the game's own camera (its placement, field
// of view and the screen's aspect), every jumper of every row size stands
// tall enough, with its level number over its own head, nearer it than any
// other head and clear of its neighbours' heads and numbers; the jumpers,
// their numbers and the near holder stay inside the free band between the
// coin counter and the raised shop cards (or, at the far end, beside the
// counter on its right, under the top bar), no body stands behind the merge
// button, and the milestone banners cover none of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../game_fixture.h"
#include "economy/price_tag.h"
#include "economy/upgrade_panel.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "rope/jumper.h"
#include "scene_utilities/cam_pos_fit.h"
#include "scenes/tunables.h"

namespace skipline::testing {
namespace {

using platform::Vec2;
using platform::Vec3;

struct Box {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  void Add(Vec2 p) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  bool Inside(float w, float top, float bottom) const { return x0 >= 0 && y0 >= top && x1 <= w && y1 <= bottom; }
  Vec2 Center() const { return {0.5f * (x0 + x1), 0.5f * (y0 + y1)}; }
  std::string Text() const {
    return "(" + std::to_string(int(x0)) + "," + std::to_string(int(y0)) + ")-(" + std::to_string(int(x1)) + "," +
           std::to_string(int(y1)) + ")";
  }
};

// The head: the top of a body, from the shoulders up.
constexpr float kHeadFrom = 3.5f;

struct ScreenCase {
  int width, height;
  float minJumperPx;  // the smallest jumper of any row, feet to head
};

// The free band of the screen: below the coin counter, above the top of the
// shop's raised cards (their price buttons), and the merge button's box. Right
// of the counter (past a small gap) the band reaches up to the top bar.
struct Band {
  float top = 0, bottom = 0;
  float besideCounterX = 0, barBottom = 0;
  Box merge;
  std::vector<Box> banners;  // the milestone banners, each in its place
};

class CameraRows : public GameTest, public ::testing::WithParamInterface<ScreenCase> {
 protected:
  void StartRow(int n) {
    for (int i = 0; i < n; ++i) {
      store().SetInt(GameManager::SlotKey(i), i % kJumperTypeCount);
      store().SetInt(GameManager::SlotLevelKey(i), 10 + i);  // two digits: the widest label of a row
    }
    store().SetInt(kJumperListCountKey.name, n);
    BootGame();
    Frames(1);
  }
  Vec2 Screen(Vec3 p) { return engine.WorldToScreen(p); }
  static Box Of(const platform::Rect& r) {
    Box b;
    b.Add({r.x, r.y});
    b.Add({r.x + r.width, r.y + r.height});
    return b;
  }
  Band FreeBand() {
    Band band;
    const platform::Rect counter =
        engine.FindObject("CashPanel")->GetComponent<platform::RectTransform>()->ScreenRect();
    band.top = counter.y + counter.height;
    band.besideCounterX = counter.x + counter.width + 0.01f * float(engine.screen().width);
    const platform::Rect bar = engine.FindObject("TopBar")->GetComponent<platform::RectTransform>()->ScreenRect();
    band.barBottom = bar.y + bar.height;
    band.bottom = float(engine.screen().height);
    for (platform::SceneObject* entry : engine.FindObject("UpgradePanel")->children()) {
      platform::SceneObject* card = entry->Child(0);
      platform::SceneObject* price = entry->Child(1);
      if (!card || !price || !price->GetComponent<PriceTag>()) continue;
      card->GetComponent<platform::RectTransform>()->anchoredPosition.y = UpgradePanel::kRaisedY;
      price->GetComponent<PriceTag>()->Follow();
      band.bottom = std::min(band.bottom, price->GetComponent<platform::RectTransform>()->ScreenRect().y);
    }
    platform::SceneObject* merge = engine.FindObject("MergeButton");
    merge->localScale = {1, 1, 1};  // as it shows
    band.merge = Of(merge->GetComponent<platform::RectTransform>()->ScreenRect());
    for (platform::SceneObject* banner : engine.FindObject("InformationPanel")->children()) {
      banner->localScale = {1, 1, 1};  // grown in
      band.banners.push_back(Of(banner->GetComponent<platform::RectTransform>()->ScreenRect()));
    }
    return band;
  }
  // A standing body from `from` to `height` units up, `halfWidth` to each
  // side and in depth.
  Box Body(Vec3 feet, float height, float halfWidth, float from = 0.0f) {
    Box b;
    for (float dx : {-halfWidth, halfWidth})
      for (float dz : {-halfWidth, halfWidth})
        for (float y : {from, height}) b.Add(Screen(feet + Vec3{dx, y, dz}));
    return b;
  }
  // Inside the band, or above it beside the counter and under the top bar.
  static bool InBand(const Box& b, const Band& band, float w) {
    if (b.Inside(w, band.top, band.bottom)) return true;
    return b.x0 >= band.besideCounterX && b.Inside(w, band.barBottom, band.bottom);
  }
  // The level text: a line of two digits, each about 0.6 of the font size
  // wide, stood up facing the camera as the renderer draws it.
  Box Label(const Jumper& j) {
    const Vec3 c = j.levelTextObj->Position();
    const float size = j.levelTextObj->GetComponent<platform::Text>()->fontSize;
    const platform::Quat r = engine.MainCamera()->object().Rotation();
    const Vec3 right = r * Vec3{1, 0, 0}, up = r * Vec3{0, 1, 0};
    Box b;
    for (float dx : {-0.6f * size, 0.6f * size})
      for (float dy : {-0.5f * size, 0.5f * size}) b.Add(Screen(c + right * dx + up * dy));
    return b;
  }
};

TEST_P(CameraRows, EveryRowFillsTheScreenAndKeepsItsLabelsApart) {
  const ScreenCase c = GetParam();
  Vec3 lastLook{};
  for (int n = 1; n <= LevelManager::kMaxRoster; ++n) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + ", " + std::to_string(n) + " jumpers");
    engine.screen() = platform::Screen(c.width, c.height);
    StartRow(n);
    ASSERT_EQ(lm().jumperControlList.size(), size_t(n));
    const Band band = FreeBand();
    ASSERT_GT(band.bottom - band.top, 0.5f * float(c.height)) << "the band between counter and cards";
    ASSERT_EQ(band.banners.size(), 3u);
    for (const Box& banner : band.banners) {
      EXPECT_TRUE(banner.Inside(float(c.width), band.top, band.bottom)) << "banner at " << banner.Text();
      for (const Box& other : band.banners)
        if (&other != &banner) {
          EXPECT_FALSE(banner.Overlaps(other)) << "banners at " << banner.Text();
        }
    }
    const float w = float(c.width);
    platform::Camera* cam = engine.MainCamera();
    ASSERT_NE(cam, nullptr);
    // The camera stands where the fitted placement for n says.
    const platform::SceneObject& place = *lm().camPosList[size_t(n - 1)];
    EXPECT_LT(Length(cam->object().Position() - place.Position()), 1e-3f);
    // From one row size to the next the camera mostly steps back: it turns
    // little (the first step, from a lone jumper under a strip of sky, more).
    const Vec3 look = cam->object().Rotation() * Vec3{0, 0, 1};
    if (n > 1) {
      const float turn = std::acos(std::clamp(Dot(look, lastLook), -1.0f, 1.0f)) * platform::kRadToDeg;
      EXPECT_LT(turn, n == 2 ? 35.0f : 8.0f) << "degrees from the placement of " << n - 1;
    }
    lastLook = look;

    std::vector<Box> bodies, heads, labels;
    std::vector<Vec2> headTops;
    for (int i = 0; i < n; ++i) {
      const Jumper& j = *lm().jumperControlList[size_t(i)];
      const Vec3 feet = j.object().Position();
      const Vec2 a = Screen(feet), b = Screen(feet + Vec3{0, tunables::kJumperHeight, 0});
      const float px = Length(Vec3{a.x - b.x, a.y - b.y, 0});
      EXPECT_GE(px, c.minJumperPx) << "jumper " << i;
      bodies.push_back(Body(feet, tunables::kJumperHeight, 0.75f));
      heads.push_back(Body(feet, tunables::kJumperHeight, 0.75f, kHeadFrom));
      headTops.push_back(b);
      labels.push_back(Label(j));
      EXPECT_TRUE(InBand(bodies.back(), band, w)) << "jumper " << i << " at " << bodies.back().Text();
      EXPECT_TRUE(InBand(labels.back(), band, w)) << "label " << i << " at " << labels.back().Text();
      EXPECT_FALSE(bodies.back().Overlaps(band.merge)) << "jumper " << i << " behind the merge button";
      EXPECT_LT(labels.back().y1, b.y) << "label " << i << " stands over its own head";
    }
    // A number may cover a neighbour's legs, never its head or its number,
    // and it is nearer its own head than any other.
    for (int i = 0; i < n; ++i)
      for (int k = 0; k < n; ++k) {
        if (k == i) continue;
        EXPECT_FALSE(labels[size_t(i)].Overlaps(heads[size_t(k)]))
            << "label " << i << " " << labels[size_t(i)].Text() << " on the head of jumper " << k << " "
            << heads[size_t(k)].Text();
        const Vec2 at = labels[size_t(i)].Center();
        EXPECT_LT(Length(Vec3{at.x - headTops[size_t(i)].x, at.y - headTops[size_t(i)].y, 0}),
                  Length(Vec3{at.x - headTops[size_t(k)].x, at.y - headTops[size_t(k)].y, 0}))
            << "label " << i << " nearer the head of jumper " << k;
        if (k > i) {
          EXPECT_FALSE(labels[size_t(i)].Overlaps(labels[size_t(k)])) << "labels " << i << " and " << k;
        }
      }
    // The milestone banners show over no jumper and no level number.
    for (const Box& banner : band.banners)
      for (int i = 0; i < n; ++i) {
        EXPECT_FALSE(banner.Overlaps(bodies[size_t(i)])) << "banner " << banner.Text() << " on jumper " << i;
        EXPECT_FALSE(banner.Overlaps(labels[size_t(i)])) << "banner " << banner.Text() << " on label " << i;
      }
    // The holder nearest the camera stands whole in the band too, clear of
    // the merge button.
    const Box nearHolder = Body(lm().tutucuList[0]->Child(0)->Position(), tunables::kJumperHeight, 1.0f);
    EXPECT_TRUE(InBand(nearHolder, band, w)) << "near holder at " << nearHolder.Text();
    EXPECT_FALSE(nearHolder.Overlaps(band.merge)) << "near holder behind the merge button";
  }
}

INSTANTIATE_TEST_SUITE_P(Phones, CameraRows,
                         ::testing::Values(ScreenCase{540, 960, 39.5f}, ScreenCase{1080, 1920, 79.0f},
                                           ScreenCase{390, 844, 30.5f}, ScreenCase{360, 740, 28.0f},
                                           ScreenCase{320, 568, 23.5f}),
                         [](const ::testing::TestParamInfo<ScreenCase>& p) {
                           return std::to_string(p.param.width) + "x" + std::to_string(p.param.height);
                         });

TEST_F(GameTest, ACameraOnItsPlacementFollowsTheScreenWhenItsShapeChanges) {
  engine.screen() = platform::Screen(540, 960);
  PrimeRoster({{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {0, 1}});
  BootGame();
  Frames(1);
  const platform::SceneObject& place = *lm().camPosList[7];
  const auto& fit = *place.GetComponent<CamPosFit>();
  platform::SceneObject& cam = engine.MainCamera()->object();
  EXPECT_LT(Length(cam.Position() - fit.standard.position), 1e-3f);

  engine.screen() = platform::Screen(390, 844);
  Frames(1);
  EXPECT_LT(Length(place.Position() - fit.narrow.position), 1e-3f);
  EXPECT_LT(Length(cam.Position() - fit.narrow.position), 1e-3f) << "the camera moved with its placement";
  EXPECT_NEAR(cam.EulerAngles().x, fit.narrow.eulerAngles.x, 1e-2f);

  // Halfway between the two shapes, halfway between the two placements.
  const float mid = 0.5f * (fit.standardAspect + fit.narrowAspect);
  EXPECT_NEAR(fit.NarrowShare(mid), 0.5f, 1e-4f);
  EXPECT_EQ(fit.NarrowShare(1.0f), 0.0f) << "a wider screen keeps the standard placement";
  EXPECT_EQ(fit.NarrowShare(0.3f), 1.0f);

  // A camera that has been moved off the placement stays where it was put.
  cam.SetPosition({1, 2, 3});
  engine.screen() = platform::Screen(540, 960);
  Frames(1);
  EXPECT_LT(Length(place.Position() - fit.standard.position), 1e-3f);
  EXPECT_LT(Length(cam.Position() - Vec3{1, 2, 3}), 1e-6f);
}

}  // namespace
}  // namespace skipline::testing
