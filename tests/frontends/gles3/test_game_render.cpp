// The real game scene drawn offscreen (EGL surfaceless, no X): what the
// scene puts where is where the picture shows it, at phone and window sizes.
// No golden images: colours are checked in the regions the scene's own
// geometry gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <vector>

#include "core/level_manager.h"
#include "economy/cash_panel.h"
#include "economy/upgrade_panel.h"
#include "frontends/desktop/offscreen/offscreen.h"
#include "frontends/desktop/services_desktop.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "rope/jumper.h"
#include "rope/rope_bend.h"
#include "scenes/scenes.h"

namespace skipline {
namespace {

struct Px {
  float r, g, b;
};

class GameRender : public ::testing::TestWithParam<std::pair<int, int>> {
 protected:
  void SetUp() override {
    const auto [w, h] = GetParam();
    std::string error;
    gfx = OffscreenRenderer::Create(w, h, error);
    if (!gfx) GTEST_SKIP() << "no offscreen GL ES 3 here: " << error;
    platform::EngineServices s;
    s.seed = 3;
    s.screen = {w, h};
    engine = std::make_unique<platform::Engine>(std::move(s));
    engine->echoWarnings = false;
    RegisterDesktopAssets(*engine, true, std::cerr);
    RegisterGameScenes(*engine);
  }
  void Shoot(double seconds) {
    while (engine->time().time + 1e-9 < seconds) engine->Frame(1.0f / 60.0f);
    gfx->Render(*engine);
    ASSERT_TRUE(gfx->ReadPixels(rgba));
  }
  Px At(float x, float y) const {
    const int w = gfx->width(), h = gfx->height();
    int ix = std::clamp(int(x), 0, w - 1), iy = std::clamp(int(y), 0, h - 1);
    const uint8_t* p = &rgba[size_t(iy * w + ix) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
  }
  // True when some pixel within `radius` of (x, y) is near `c`.
  bool Near(float x, float y, float radius, platform::Color c, float tol) const {
    for (float dy = -radius; dy <= radius; dy += 1)
      for (float dx = -radius; dx <= radius; dx += 1) {
        Px p = At(x + dx, y + dy);
        if (std::fabs(p.r - c.r) < tol && std::fabs(p.g - c.g) < tol && std::fabs(p.b - c.b) < tol) return true;
      }
    return false;
  }
  // Spread of brightness in a rectangle: text is not flat.
  float Contrast(platform::Rect r) const {
    float lo = 1, hi = 0;
    for (float y = r.y; y < r.y + r.height; y += 1)
      for (float x = r.x; x < r.x + r.width; x += 1) {
        Px p = At(x, y);
        float l = 0.3f * p.r + 0.59f * p.g + 0.11f * p.b;
        lo = std::min(lo, l);
        hi = std::max(hi, l);
      }
    return hi - lo;
  }
  std::unique_ptr<OffscreenRenderer> gfx;
  std::unique_ptr<platform::Engine> engine;
  std::vector<uint8_t> rgba;
};

TEST_P(GameRender, AFreshGameShowsSkyGroundRopeJumperCounterAndShop) {
  engine->LoadScene(kLoaderScene);
  Shoot(1.5);
  const float w = float(gfx->width()), h = float(gfx->height());
  // Sky at the very top (blue over red), sand-coloured ground low in the middle.
  Px sky = At(w * 0.05f, h * 0.01f);
  EXPECT_GT(sky.b, sky.r) << "sky";
  Px ground = At(w * 0.5f, h * 0.85f);
  EXPECT_GT(ground.r, ground.b + 0.1f) << "ground";

  // The rope: its middle third shows the rope's colour where it projects.
  const RopeBend& rope = *RopeBend::instance;
  const platform::Color ropeColor = rope.Line()->material.color;
  int onRope = 0, tried = 0;
  for (size_t k = 8; k < 18; ++k) {
    platform::Vec2 p = engine->WorldToScreen(rope.Line()->points[k]);
    if (p.x < 0 || p.y < 0 || p.x >= w || p.y >= h) continue;
    ++tried;
    onRope += Near(p.x, p.y, 3 * w / 540, ropeColor, 0.25f);
  }
  ASSERT_GT(tried, 5);
  EXPECT_GE(onRope, tried - 1) << "rope pixels along its projected points";

  // Every jumper: its shirt colour around the middle of its body.
  for (const auto& j : LevelManager::instance->jumperControlList) {
    auto* body = j->Model()->GetComponent<platform::SkinnedMeshRenderer>();
    platform::Vec2 p = engine->WorldToScreen(j->Model()->Position() + platform::Vec3{0, 2.5f, 0});
    EXPECT_TRUE(Near(p.x, p.y, 6 * w / 540, body->material.color, 0.3f)) << j->object().name();
  }

  // The coin counter's digits: not a flat box.
  platform::Rect digits = CashPanel::instance->cashText->object().GetComponent<platform::RectTransform>()->ScreenRect();
  EXPECT_GT(Contrast(digits), 0.3f) << "coin counter text";
  // The three shop entries: the price tags in their green, with a price written on them.
  for (int s = 0; s < 3; ++s) {
    platform::SceneObject* price = UpgradePanel::instance->Second(s);
    platform::Rect r = price->GetComponent<platform::RectTransform>()->ScreenRect();
    const platform::Color tag = price->GetComponent<platform::Image>()->color;
    EXPECT_TRUE(Near(r.x + r.width * 0.1f, r.y + r.height * 0.5f, 3, tag, 0.35f)) << "price tag " << s;
    EXPECT_GT(Contrast(r), 0.3f) << "price text " << s;
    platform::Rect card = UpgradePanel::instance->Card(s)->GetComponent<platform::RectTransform>()->ScreenRect();
    const float visibleTop = std::max(card.y, 0.0f);
    EXPECT_LT(visibleTop, h) << "a lowered card still shows its top " << s;
  }
}

TEST_P(GameRender, AFullRowShowsEveryJumper) {
  for (int i = 0; i < 8; ++i) {
    engine->store().SetInt("slot_" + std::to_string(i), i % 7);
    engine->store().SetInt("slot_" + std::to_string(i) + "_level", 1 + i);
  }
  engine->store().SetInt("jumperlistCount", 8);
  engine->LoadScene(kLoaderScene);
  Shoot(1.5);
  int seen = 0;
  for (const auto& j : LevelManager::instance->jumperControlList) {
    auto* body = j->Model()->GetComponent<platform::SkinnedMeshRenderer>();
    platform::Vec2 p = engine->WorldToScreen(j->Model()->Position() + platform::Vec3{0, 2.5f, 0});
    seen += Near(p.x, p.y, 6.0f * float(gfx->width()) / 540.0f, body->material.color, 0.3f);
  }
  EXPECT_EQ(seen, 8);
}

INSTANTIATE_TEST_SUITE_P(Sizes, GameRender, ::testing::Values(std::pair{540, 960}, std::pair{1080, 1920}),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& size) {
                           return std::to_string(size.param.first) + "x" + std::to_string(size.param.second);
                         });

}  // namespace
}  // namespace skipline
