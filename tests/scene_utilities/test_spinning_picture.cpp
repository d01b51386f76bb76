// A flat picture of the UI spinning about its upright axis (the coin on the
// counter) is drawn narrower as it turns, about its own centre.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontends/desktop/offscreen/offscreen.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace {

using namespace platform;

// Draws one yellow UI picture off screen at four yaw angles and reads the pixels back to measure
// its width on the middle row. A turn by yaw should leave a half width of 150 × |cos yaw| around
// the screen's centre, so points 4 pixels inside and outside each expected edge are probed. The
// test is skipped where no offscreen renderer can be created.
TEST(SpinningPicture, NarrowsAboutItsCentreAsItTurns) {
  const int w = 540, h = 960;
  std::string error;
  auto gfx = skipline::OffscreenRenderer::Create(w, h, error);
  if (!gfx) GTEST_SKIP() << "no offscreen GL ES 3 here: " << error;
  gfx->renderer().options.skyGradient = false;
  Engine engine;
  engine.echoWarnings = false;
  engine.screen() = {w, h};
  SceneObject& cam = engine.CreateObject("camera");
  cam.tag = "MainCamera";
  cam.AddComponent<Camera>().background = {0, 0, 0, 1};
  SceneObject& canvas = engine.CreateObject("canvas");
  canvas.AddComponent<Canvas>().referenceResolution = {1080, 1920};
  SceneObject& coin = engine.CreateObject("coin", &canvas);
  auto& rt = coin.AddComponent<RectTransform>();
  rt.sizeDelta = {600, 300};  // 300 × 150 screen pixels, centred
  coin.AddComponent<Image>().color = {1, 1, 0, 1};

  std::vector<uint8_t> px;
  // Tests one pixel of the middle row, four bytes to a pixel. It captures px by reference, so it
  // sees whatever ReadPixels stored last and must not run before that.
  auto yellow = [&](float x) {
    const uint8_t* p = &px[(size_t(h / 2) * size_t(w) + size_t(x)) * 4];
    return p[0] > 200 && p[1] > 200 && p[2] < 60;
  };
  struct Case {
    float yaw;
    float halfWidth;  // screen pixels
  };
  // cos 60° is 0.5, giving 75; at 120° the picture is seen from behind and is just as wide; at 90°
  // it is edge-on.
  for (Case c : {Case{0, 150}, Case{60, 75}, Case{120, 75}, Case{90, 0}}) {
    coin.SetLocalEulerAngles({0, c.yaw, 0});
    engine.Frame(1.0f / 60.0f);
    gfx->Render(engine);
    ASSERT_TRUE(gfx->ReadPixels(px));
    const float mid = w * 0.5f;
    if (c.halfWidth > 0) {
      EXPECT_TRUE(yellow(mid)) << c.yaw;
      EXPECT_TRUE(yellow(mid - c.halfWidth + 4) && yellow(mid + c.halfWidth - 4)) << c.yaw;
    }
    EXPECT_FALSE(yellow(mid - c.halfWidth - 4) || yellow(mid + c.halfWidth + 4)) << c.yaw;
  }
}

}  // namespace
