// UI layout: canvas scaling, anchored rectangles, scale about the pivot, and
// the scaler's choice of reference resolution by screen shape.
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/ui.h"
#include "screens/ui_scaler.h"

using namespace platform;

namespace {

// Each test gets its own Engine, and the helpers build scene objects inside it. The references
// they return are to be used only while that engine lives.
class UiTest : public ::testing::Test {
 protected:
  // Returns the scene object and not its Canvas, because callers pass it on to Rt as the parent.
  SceneObject& Canvas_(Vec2 reference) {
    SceneObject& c = engine.CreateObject("canvas");
    c.AddComponent<Canvas>().referenceResolution = reference;
    return c;
  }
  // With equal anchors on an axis, size is the rectangle's own size there; with anchors apart it
  // is added to the span between them.
  RectTransform& Rt(SceneObject& parent, Vec2 aMin, Vec2 aMax, Vec2 pos, Vec2 size, Vec2 pivot = {0.5f, 0.5f}) {
    SceneObject& o = engine.CreateObject("rt", &parent);
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = aMin;
    rt.anchorMax = aMax;
    rt.anchoredPosition = pos;
    rt.sizeDelta = size;
    rt.pivot = pivot;
    return rt;
  }
  Engine engine;
};

void ExpectRect(Rect r, Rect e) {
  EXPECT_NEAR(r.x, e.x, 1e-3f);
  EXPECT_NEAR(r.y, e.y, 1e-3f);
  EXPECT_NEAR(r.width, e.width, 1e-3f);
  EXPECT_NEAR(r.height, e.height, 1e-3f);
}

TEST_F(UiTest, AnchorsPivotAndStretchPlaceRectanglesInReferencePixels) {
  engine.screen() = {1080, 1920};
  SceneObject& c = Canvas_({1080, 1920});
  // The anchor and pivot both sit at the centre (540, 960); taking off half the size, (100, 50),
  // gives the corner (440, 910).
  ExpectRect(Rt(c, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}).CanvasRect(), {440, 910, 200, 100});
  // The x anchors span all 1080 pixels and the size adds 0. The pivot is on the top edge at y =
  // 1920, so the lower edge is 1920 - 180 = 1740: canvas y grows upwards.
  ExpectRect(Rt(c, {0, 1}, {1, 1}, {0, 0}, {0, 180}, {0.5f, 1}).CanvasRect(), {0, 1740, 1080, 180});
  RectTransform& card = Rt(c, {0, 0}, {0, 0}, {10, 10}, {100, 50}, {0, 0});
  ExpectRect(card.CanvasRect(), {10, 10, 100, 50});
  // A child follows its parent, and the screen flips y.
  RectTransform& child = Rt(card.object(), {1, 1}, {1, 1}, {0, 0}, {20, 20});
  // The card's top right corner is (10 + 100, 10 + 50) = (110, 60). The child is centred on it, so
  // half of its 20 pixels comes off each axis.
  ExpectRect(child.CanvasRect(), {100, 50, 20, 20});
  ExpectRect(child.ScreenRect(), {100, 1920 - 70, 20, 20});
}

TEST_F(UiTest, ScaleShrinksAboutThePivotAndZeroScaleLeavesNothingToHit) {
  engine.screen() = {1080, 1920};
  SceneObject& c = Canvas_({1080, 1920});
  RectTransform& b = Rt(c, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
  b.object().localScale = {0.5f, 0.5f, 1};
  // The pivot stays at (540, 960) while the half size drops to (50, 25), hence (490, 935).
  ExpectRect(b.CanvasRect(), {490, 935, 100, 50});
  b.object().localScale = {0, 0, 0};
  EXPECT_EQ(b.CanvasRect().width, 0.0f);
}

TEST_F(UiTest, CanvasScalesTheReferenceToTheScreen) {
  engine.screen() = {540, 960};
  SceneObject& c = Canvas_({1080, 1920});
  // Width and height both halve, so the factor is 0.5 whichever axis it is taken from.
  EXPECT_FLOAT_EQ(c.GetComponent<Canvas>()->ScaleFactor({540, 960}), 0.5f);
  RectTransform& r = Rt(c, {0.5f, 0}, {0.5f, 0}, {0, 200}, {400, 200});
  // In canvas pixels the rectangle is (340, 100, 400, 200). Halved, its top edge is 50 + 100 = 150
  // above the bottom, which the screen counts as 960 - 150 from the top.
  ExpectRect(r.ScreenRect(), {170, 960 - 150, 200, 100});
}

// A screen size in pixels with the reference resolution expected for it; {1, 1} means the scene's
// own value stands.
struct Shape {
  int w, h;
  Vec2 reference;
};
class ScalerChoice : public ::testing::TestWithParam<Shape> {};

TEST_P(ScalerChoice, PicksTheReferenceByAspect) {
  const Shape s = GetParam();
  EngineServices services;
  services.screen = {s.w, s.h};
  Engine engine(std::move(services));
  engine.RegisterScene(0, "ui", [](Engine& e) {
    SceneObject& c = e.CreateObject("canvas");
    c.AddComponent<Canvas>().referenceResolution = {1, 1};  // the scene's own value
    c.AddComponent<skipline::UIScaler>();
  });
  engine.LoadScene(0);
  // No frame has run yet, so the choice must already be made when LoadScene returns.
  Vec2 ref = engine.FindObject("canvas")->GetComponent<Canvas>()->referenceResolution;
  EXPECT_EQ(ref, s.reference) << s.w << "x" << s.h;
}
// The rows turn on height / width, with steps at 1.35, 1.62, 1.8 and 2.2; a ratio exactly on a
// step belongs to the taller side. For example 1619 / 1000 still gives {1920, 3072}, while 1620 /
// 1000 gives {1080, 1920}.
INSTANTIATE_TEST_SUITE_P(
    Screens, ScalerChoice,
    ::testing::Values(Shape{1536, 2048, {2048, 2732}}, Shape{1000, 1350, {1920, 3072}}, Shape{1080, 1920, {1080, 1920}},
                      Shape{1080, 1944, {1242, 2250}}, Shape{1080, 2340, {1242, 2250}}, Shape{1080, 2400, {1, 1}},
                      // Just under each threshold, and on it (the next row's).
                      Shape{1000, 1349, {2048, 2732}}, Shape{1200, 1920, {1920, 3072}}, Shape{1600, 2560, {1920, 3072}},
                      Shape{1000, 1619, {1920, 3072}}, Shape{1000, 1620, {1080, 1920}}, Shape{1000, 1799, {1080, 1920}},
                      Shape{1000, 1800, {1242, 2250}}, Shape{1000, 2199, {1242, 2250}}, Shape{1000, 2200, {1, 1}}));

// A phone turned round or a window resized: the next frame makes the choice
// again by the same table, so every shape ends with what a fresh start on it
// picks (the scene's own value for the tallest, not the last choice).
TEST(ScalerChoice, AChangeOfTheScreensShapeChoosesAgain) {
  EngineServices services;
  services.screen = {1080, 1920};
  Engine engine(std::move(services));
  engine.RegisterScene(0, "ui", [](Engine& e) {
    SceneObject& c = e.CreateObject("canvas");
    c.AddComponent<Canvas>().referenceResolution = {1, 1};
    c.AddComponent<skipline::UIScaler>();
  });
  engine.LoadScene(0);
  engine.Frame(1.0f / 60.0f);
  const Canvas& canvas = *engine.FindObject("canvas")->GetComponent<Canvas>();
  // Landscape 1920x1080 has a ratio of 0.5625 and falls in the widest row. The tallest shape comes
  // twice, after different choices, to show that {1, 1} is restored each time.
  const Shape turns[] = {{1920, 1080, {2048, 2732}}, {1080, 2400, {1, 1}},       {1080, 2340, {1242, 2250}},
                         {1536, 2048, {2048, 2732}}, {1080, 1920, {1080, 1920}}, {1080, 2400, {1, 1}}};
  for (const Shape& s : turns) {
    engine.screen() = {s.w, s.h};
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(canvas.referenceResolution, s.reference) << s.w << "x" << s.h;
  }
}

}  // namespace

#include "screens/performance_overlay.h"

namespace {

TEST(FrameTimeOverlay, ReadsAsTheDevelopersExpect) {
  EXPECT_EQ(skipline::PerformansIncele::Line(0.02f, 100.7), "20.0 ms - 50 fps PlayTime: 100");
  // 1.0f / 60.0f is stored slightly above one sixtieth, so its rate is just under 60 and truncates
  // to 59.
  EXPECT_EQ(skipline::PerformansIncele::Line(1.0f / 60.0f, 3.2), "16.7 ms - 59 fps PlayTime: 3") << "truncated rate";
}

TEST(FrameTimeOverlay, DrawsOneLabelSizedToTheScreenWhileShown) {
  EngineServices services;
  services.screen = {1080, 1920};
  Engine engine(std::move(services));
  engine.RegisterScene(0, "o", [](Engine& e) { e.CreateObject("o").AddComponent<skipline::PerformansIncele>(); });
  engine.LoadScene(0);
  // The flag is static and outlives the engine, so the test sets it before use and clears it again
  // at the end.
  skipline::PerformansIncele::shown = false;
  engine.Frame(0.02f);
  EXPECT_TRUE(engine.gui().Labels().empty());
  engine.input().PressKey(Key::F3);
  // The hidden frame counts towards the average too: each frame moves it a tenth of the way to 20
  // ms, so 2 + 0.1 * 18 = 3.8, and 1000 / 3.8 = 263.2 is cut to 263.
  engine.Frame(0.02f);
  ASSERT_EQ(engine.gui().Labels().size(), 1u);
  const Gui::Label& l = engine.gui().Labels()[0];
  EXPECT_EQ(l.fontSize, 38);
  EXPECT_EQ(l.color, (Color{0, 0, 0.5f, 1}));
  // Smoothed: 0 → 2 ms → 3.8 ms after two frames of 20 ms.
  EXPECT_EQ(l.text, "3.8 ms - 263 fps PlayTime: 0");
  // Two hundredths of the screen's height, in whole pixels (towards zero),
  // across the whole width, whatever the screen.
  struct Case {
    int width, height, size;
  };
  // 2340 tells truncation from rounding: 2% is 46.8, and 46 is expected.
  for (Case s : {Case{540, 960, 19}, Case{1080, 2340, 46}, Case{1440, 3200, 64}}) {
    engine.screen() = {s.width, s.height};
    engine.Frame(0.02f);
    // Still one label after another frame: labels do not pile up from frame to frame.
    ASSERT_EQ(engine.gui().Labels().size(), 1u);
    const Gui::Label& at = engine.gui().Labels()[0];
    EXPECT_EQ(at.fontSize, s.size) << s.width << "x" << s.height;
    EXPECT_EQ(at.width, float(s.width));
    EXPECT_EQ(at.height, float(s.size));
  }
  skipline::PerformansIncele::shown = false;
}

}  // namespace
