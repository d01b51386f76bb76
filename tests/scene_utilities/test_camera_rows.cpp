// The row on the screen: through the game's own camera (its placement, field
// of view and the screen's aspect), every jumper of every row size stands
// tall enough, inside the screen, with its level number over its own head
// and clear of its neighbours, and the near holder stands whole on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../game_fixture.h"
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
  bool Inside(int w, int h) const { return x0 >= 0 && y0 >= 0 && x1 <= float(w) && y1 <= float(h); }
  std::string Text() const {
    return "(" + std::to_string(int(x0)) + "," + std::to_string(int(y0)) + ")-(" + std::to_string(int(x1)) + "," +
           std::to_string(int(y1)) + ")";
  }
};

struct ScreenCase {
  int width, height;
  float minJumperPx;  // the smallest jumper of any row, feet to head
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
  // A standing body of `height` units, `halfWidth` to each side and in depth.
  Box Body(Vec3 feet, float height, float halfWidth) {
    Box b;
    for (float dx : {-halfWidth, halfWidth})
      for (float dz : {-halfWidth, halfWidth})
        for (float y : {0.0f, height}) b.Add(Screen(feet + Vec3{dx, y, dz}));
    return b;
  }
  // The level text: a line of two digits, each about 0.6 of the font size wide.
  Box Label(const Jumper& j) {
    const Vec3 c = j.levelTextObj->Position();
    const float size = j.levelTextObj->GetComponent<platform::Text>()->fontSize;
    Box b;
    for (float dx : {-0.6f * size, 0.6f * size})
      for (float dy : {-0.5f * size, 0.5f * size}) b.Add(Screen(c + Vec3{dx, dy, 0.0f}));
    return b;
  }
};

TEST_P(CameraRows, EveryRowFillsTheScreenAndKeepsItsLabelsApart) {
  const ScreenCase c = GetParam();
  for (int n = 1; n <= LevelManager::kMaxRoster; ++n) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + ", " + std::to_string(n) + " jumpers");
    engine.screen() = platform::Screen(c.width, c.height);
    StartRow(n);
    ASSERT_EQ(lm().jumperControlList.size(), size_t(n));
    platform::Camera* cam = engine.MainCamera();
    ASSERT_NE(cam, nullptr);
    // The camera stands where the fitted placement for n says.
    const platform::SceneObject& place = *lm().camPosList[size_t(n - 1)];
    EXPECT_LT(Length(cam->object().Position() - place.Position()), 1e-3f);

    std::vector<Box> bodies, labels;
    for (int i = 0; i < n; ++i) {
      const Jumper& j = *lm().jumperControlList[size_t(i)];
      const Vec3 feet = j.object().Position();
      const Vec2 a = Screen(feet), b = Screen(feet + Vec3{0, tunables::kJumperHeight, 0});
      const float px = Length(Vec3{a.x - b.x, a.y - b.y, 0});
      EXPECT_GE(px, c.minJumperPx) << "jumper " << i;
      bodies.push_back(Body(feet, tunables::kJumperHeight, 0.9f));
      labels.push_back(Label(j));
      EXPECT_TRUE(bodies.back().Inside(c.width, c.height)) << "jumper " << i << " at " << bodies.back().Text();
      EXPECT_TRUE(labels.back().Inside(c.width, c.height)) << "label " << i << " at " << labels.back().Text();
      EXPECT_LT(labels.back().y1, b.y) << "label " << i << " stands over its own head";
    }
    for (int i = 0; i < n; ++i)
      for (int k = 0; k < n; ++k) {
        if (k == i) continue;
        EXPECT_FALSE(labels[size_t(i)].Overlaps(bodies[size_t(k)]))
            << "label " << i << " " << labels[size_t(i)].Text() << " on jumper " << k << " "
            << bodies[size_t(k)].Text();
        if (k > i) {
          EXPECT_FALSE(labels[size_t(i)].Overlaps(labels[size_t(k)])) << "labels " << i << " and " << k;
        }
      }
    // The holder nearest the camera stands whole on the screen; the far one
    // too while the row leaves room for it.
    const Box nearHolder = Body(lm().tutucuList[0]->Child(0)->Position(), tunables::kJumperHeight, 1.0f);
    EXPECT_TRUE(nearHolder.Inside(c.width, c.height)) << "near holder at " << nearHolder.Text();
    if (n < LevelManager::kMaxRoster) {
      const Box farHolder = Body(lm().tutucuList[1]->Child(0)->Position(), tunables::kJumperHeight, 1.0f);
      EXPECT_TRUE(farHolder.Inside(c.width, c.height)) << "far holder at " << farHolder.Text();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Phones, CameraRows,
                         ::testing::Values(ScreenCase{540, 960, 38.0f}, ScreenCase{1080, 1920, 76.0f},
                                           ScreenCase{390, 844, 30.0f}, ScreenCase{360, 740, 27.0f},
                                           ScreenCase{320, 568, 22.0f}),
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
