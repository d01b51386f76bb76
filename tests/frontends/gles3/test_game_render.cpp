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
#include "platform/animation.h"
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

// Through three jumps of every jumper of a full row, a picture every 1/30 s:
// each crown shows on its head and each level number above it, where the
// jumper's object puts them. The row is of the first kind: no hat over the
// crown, and neither its red shirt nor its brown hair passes for a crown's
// gold or a number's white.
TEST_P(GameRender, CrownsAndLevelNumbersRideWithTheirJumpersThroughEveryJump) {
  if (gfx->width() != 540) GTEST_SKIP() << "two hundred pictures are taken at the window's size only";
  for (int i = 0; i < 8; ++i) {
    engine->store().SetInt("slot_" + std::to_string(i), 0);
    engine->store().SetInt("slot_" + std::to_string(i) + "_level", 2 + i);
  }
  engine->store().SetInt("jumperlistCount", 8);
  engine->LoadScene(kLoaderScene);
  const float scale = float(gfx->width()) / 540.0f;
  // Gold in light or shade: yellow's hue, far from the sand, the skin and the brown hair.
  auto gold = [](Px p) { return p.r > 2.5f * p.b && p.g > 2.0f * p.b && p.r - p.b > 0.3f && p.g - p.b > 0.25f; };
  auto white = [](Px p) { return p.r > 0.93f && p.g > 0.93f && p.b > 0.93f; };
  auto anyNear = [&](platform::Vec2 c, float radius, auto is) {
    for (float dy = -radius; dy <= radius; dy += 1)
      for (float dx = -radius; dx <= radius; dx += 1)
        if (is(At(c.x + dx, c.y + dy))) return true;
    return false;
  };
  std::vector<int> airborne(8, 0);
  int pictures = 0, lookedAt = 0;
  constexpr float kLegible = 9.0f;  // pixels a number is high at 540 x 960
  for (double t = 2.0; t < 9.0; t += 1.0 / 30.0) {
    Shoot(t);
    ++pictures;
    const auto& row = LevelManager::instance->jumperControlList;
    ASSERT_EQ(row.size(), 8u);
    for (size_t i = 0; i < row.size(); ++i) {
      const Jumper& j = *row[i];
      const auto* anim = j.Model()->GetComponent<platform::Animator>();
      const bool armsUp = anim->CurrentState() == "Jumpu" && anim->StateTime() > 0.25f && anim->StateTime() < 0.6f;
      // Looked for where they are big enough to show their colours clearly (the nearer jumpers).
      const platform::Vec3 at = j.levelTextObj->Position();
      const platform::Vec2 p = engine->WorldToScreen(at);
      const float em = j.levelTextObj->GetComponent<platform::Text>()->fontSize;
      if (p.y - engine->WorldToScreen(at + platform::Vec3{0, em, 0}).y < kLegible * scale) continue;
      ++lookedAt;
      airborne[i] += armsUp;
      const platform::SceneObject* crown = j.crownList[size_t(std::min(j.level, 10) - 1)].Get();
      ASSERT_TRUE(crown->ActiveInHierarchy());
      // (Within the crown's own size: the rope may cross in front of part of it.)
      EXPECT_TRUE(anyNear(engine->WorldToScreen(crown->Position()), 3.0f * scale, gold))
          << "crown of jumper " << i << " at " << t << " s" << (armsUp ? ", arms up" : "");
      EXPECT_TRUE(anyNear(p, 3.0f * scale, white))
          << "level number of jumper " << i << " at " << t << " s" << (armsUp ? ", arms up" : "");
    }
    if (HasFailure()) break;
  }
  EXPECT_GT(pictures, 200);
  EXPECT_GE(lookedAt, 2 * pictures);
  int jumpersSeenJumping = 0;
  for (int up : airborne) jumpersSeenJumping += up >= 9;  // three jumps, three pictures or more in each
  EXPECT_GE(jumpersSeenJumping, 2);
}

// The runner's finish banner, with its word, stands clear of the top bar and
// the coin counter from the first moment of the run.
TEST_P(GameRender, TheRunnersFinishBannerIsInSightFromTheStart) {
  engine->LoadScene(kRunnerScene);
  Shoot(0.6);
  const platform::SceneObject* banner = engine->FindObject("Banner");
  ASSERT_NE(banner, nullptr);
  const platform::Vec3 c = banner->Position(), half = banner->localScale * 0.5f;
  platform::Rect seen{1e9f, 1e9f, 0, 0};
  float right = -1e9f, bottom = -1e9f;
  for (int k = 0; k < 8; ++k) {
    const platform::Vec3 corner{c.x + (k & 1 ? half.x : -half.x), c.y + (k & 2 ? half.y : -half.y),
                                c.z + (k & 4 ? half.z : -half.z)};
    const platform::Vec2 p = engine->WorldToScreen(corner);
    seen.x = std::min(seen.x, p.x), seen.y = std::min(seen.y, p.y);
    right = std::max(right, p.x), bottom = std::max(bottom, p.y);
  }
  seen.width = right - seen.x, seen.height = bottom - seen.y;
  const float w = float(gfx->width()), h = float(gfx->height());
  EXPECT_GT(seen.x, 0.0f);
  EXPECT_LT(right, w);
  const platform::Rect counter = CashPanel::instance->object().GetComponent<platform::RectTransform>()->ScreenRect();
  EXPECT_GT(seen.y, counter.y + counter.height) << "the banner shows below the coin counter";
  EXPECT_LT(bottom, h * 0.5f);
  // Red cloth with the word on it.
  EXPECT_TRUE(Near(seen.x + seen.width * 0.05f, seen.y + seen.height * 0.5f, 2, {0.9f, 0.2f, 0.25f, 1}, 0.3f));
  EXPECT_GT(Contrast({seen.x + seen.width * 0.3f, seen.y, seen.width * 0.4f, seen.height}), 0.5f) << "FINISH";
}

INSTANTIATE_TEST_SUITE_P(Sizes, GameRender, ::testing::Values(std::pair{540, 960}, std::pair{1080, 1920}),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& size) {
                           return std::to_string(size.param.first) + "x" + std::to_string(size.param.second);
                         });

}  // namespace
}  // namespace skipline
