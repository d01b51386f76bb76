// Balloons, bursts and boost bars as the offscreen renderer draws them, at
// phone and window sizes, for a short and a full row. Colours are looked
// for where the scene's own geometry puts things.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <tuple>
#include <vector>

#include "boosts/award_holder.h"
#include "boosts/boost_baloon_controller.h"
#include "boosts/boost_panel.h"
#include "boosts/burst_effect.h"
#include "frontends/desktop/offscreen/offscreen.h"
#include "frontends/desktop/services_desktop.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "scenes/scenes.h"

namespace skipline {
namespace {

// Plays the real game scene without a window and checks pixel colours in the pictures drawn from
// it. Each case gives a width, a height and a number of stored jumpers. Run moves the game on,
// Shoot draws the current state into rgba, and Near searches that copy. Near therefore sees the
// last Shoot, not frames run since.
class BoostRender : public ::testing::TestWithParam<std::tuple<int, int, int>> {
 protected:
  void SetUp() override {
    const auto [w, h, n] = GetParam();
    std::string error;
    gfx = OffscreenRenderer::Create(w, h, error);
    // The skip returns from SetUp at once and the test body does not run, so the null gfx and
    // engine are never used.
    if (!gfx) GTEST_SKIP() << "no offscreen GL ES 3 here: " << error;
    platform::EngineServices s;
    s.seed = 11;
    s.screen = {w, h};
    engine = std::make_unique<platform::Engine>(std::move(s));
    engine->echoWarnings = false;
    RegisterDesktopAssets(*engine, true, std::cerr);
    RegisterGameScenes(*engine);
    // Stored before LoadScene, so the scene starts with this row. With eight jumpers the values
    // run 0 to 6, and the last slot gets 0 again.
    for (int i = 0; i < n; ++i) {
      engine->store().SetInt("slot_" + std::to_string(i), i % 7);
      engine->store().SetInt("slot_" + std::to_string(i) + "_level", 1);
    }
    engine->store().SetInt("jumperlistCount", n);
    engine->LoadScene(kLoaderScene);
  }
  void Run(double seconds) {
    // The tiny margin keeps a sum of steps that rounds just short of the end from costing one more
    // frame.
    const double end = engine->time().time + seconds;
    while (engine->time().time + 1e-9 < end) engine->Frame(1.0f / 60.0f);
  }
  // A failed ASSERT leaves only Shoot itself, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
  // stop as well.
  void Shoot() {
    gfx->Render(*engine);
    ASSERT_TRUE(gfx->ReadPixels(rgba));
  }
  // True when some pixel within `radius` of (x, y) is within `tol` of `c` in each channel.
  bool Near(float x, float y, float radius, platform::Color c, float tol) const {
    const int w = gfx->width(), h = gfx->height();
    for (float dy = -radius; dy <= radius; dy += 1)
      for (float dx = -radius; dx <= radius; dx += 1) {
        // Points outside the picture read its nearest edge pixel, so a match alone does not prove
        // that the thing is on screen.
        int ix = std::clamp(int(x + dx), 0, w - 1), iy = std::clamp(int(y + dy), 0, h - 1);
        const uint8_t* p = &rgba[size_t(iy * w + ix) * 4];
        if (std::fabs(p[0] / 255.0f - c.r) < tol && std::fabs(p[1] / 255.0f - c.g) < tol &&
            std::fabs(p[2] / 255.0f - c.b) < tol)
          return true;
      }
    return false;
  }
  // Lengths are written for a screen 540 wide: Px(22) is 22 pixels there and 44 at 1080.
  float Px(float x540) const { return x540 * float(gfx->width()) / 540.0f; }
  std::unique_ptr<OffscreenRenderer> gfx;
  std::unique_ptr<platform::Engine> engine;
  std::vector<uint8_t> rgba;
};

TEST_P(BoostRender, ABalloonInFlightItsBurstAndTheRunningBoostsBarShow) {
  Run(3.5);
  AwardHolder& holder = *AwardHolder::instance;
  ASSERT_TRUE(holder.flightTween.IsActive());
  // Now about 4.5 of the flight's 20 seconds have passed.
  Run(4.0);
  platform::SceneObject& balloon = *holder.awardObject;
  const BoostType type = balloon.GetComponent<BoostBaloonController>()->boostType;
  const platform::Color colour = holder.colourBaloonList[size_t(type)];
  auto centre = TargetCenter(*engine, "balloon");
  ASSERT_TRUE(centre);
  ASSERT_NO_FATAL_FAILURE(Shoot());
  // Its body in its colour beside the picture, the white picture in its middle.
  EXPECT_TRUE(Near(centre->x - Px(22), centre->y, Px(6), colour, 0.3f)) << "balloon body";
  EXPECT_TRUE(Near(centre->x, centre->y, Px(8), {1, 1, 1, 1}, 0.15f)) << "balloon picture";

  // No frame has run since centre was taken, so the balloon is still there when the next frame
  // handles the tap.
  engine->input().Tap(*centre);
  // Short enough to find the burst before it removes itself.
  Run(0.2);
  platform::SceneObject* burst = nullptr;
  for (platform::SceneObject* r : engine->Roots())
    if (r->GetComponent<BurstEffect>()) burst = r;
  ASSERT_NE(burst, nullptr);
  platform::Vec2 at = engine->WorldToScreen(burst->Position());
  ASSERT_NO_FATAL_FAILURE(Shoot());
  EXPECT_TRUE(Near(at.x, at.y - Px(10), Px(30), colour, 0.3f)) << "burst puffs in the boost's colour";
  EXPECT_FALSE(balloon.ActiveSelf());

  Run(0.6);
  ASSERT_NO_FATAL_FAILURE(Shoot());
  platform::Rect fill =
      BoostPanel::instance->BarFill(type)->object().GetComponent<platform::RectTransform>()->ScreenRect();
  // Checked first because Near would read edge pixels for a bar still off the left side.
  ASSERT_GT(fill.x + fill.width, Px(40)) << "the bar has slid in";
  EXPECT_TRUE(Near(fill.x + fill.width * 0.75f, fill.y + fill.height * 0.5f, Px(2), colour, 0.12f)) << "bar fill";
  platform::Rect icon =
      BoostPanel::instance->MainImage(type)->Child(0)->Child(0)->GetComponent<platform::RectTransform>()->ScreenRect();
  // Sampled near the left rim, clear of the white picture in the middle.
  EXPECT_TRUE(Near(icon.x + icon.width * 0.12f, icon.y + icon.height * 0.5f, Px(2), colour, 0.12f)) << "icon disc";
  EXPECT_TRUE(Near(icon.x + icon.width * 0.5f, icon.y + icon.height * 0.5f, Px(6), {1, 1, 1, 1}, 0.1f)) << "icon";
}

INSTANTIATE_TEST_SUITE_P(SizesAndRows, BoostRender,
                         ::testing::Values(std::tuple{540, 960, 1}, std::tuple{540, 960, 8}, std::tuple{1080, 1920, 1},
                                           std::tuple{1080, 1920, 8}),
                         [](const ::testing::TestParamInfo<std::tuple<int, int, int>>& p) {
                           // Gives names such as 540x960_8jumpers; gtest allows no spaces or
                           // dashes in them.
                           return std::to_string(std::get<0>(p.param)) + "x" + std::to_string(std::get<1>(p.param)) +
                                  "_" + std::to_string(std::get<2>(p.param)) + "jumpers";
                         });

}  // namespace
}  // namespace skipline
