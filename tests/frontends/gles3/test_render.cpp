// The renderer, drawn offscreen through EGL at both phone sizes: small scenes
// built with the engine, and the colours that must show where the scene
// puts things (no reference images: each check follows from the scene).
// Then the renderer's GL-free pieces: the unit shapes, text layout, icons by
// sprite name and particle bursts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "frontends/desktop/offscreen/offscreen.h"
#include "frontends/desktop/window/window.h"
#include "frontends/gles3/font.h"
#include "frontends/gles3/icons.h"
#include "frontends/gles3/meshes.h"
#include "frontends/gles3/particles.h"
#include "frontends/gles3/text_layout.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "tests/window_lock.h"

#if defined(__SANITIZE_ADDRESS__)
// Mesa's shader compiler keeps a few allocations for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libLLVM\nleak:swrast_dri\nleak:libEGL_mesa\nleak:libgallium\nleak:libglapi\n";
}
#endif

using namespace platform;

namespace {

struct Pixel {
  int r, g, b;
  int Luma() const { return (r * 3 + g * 6 + b) / 10; }
};

struct Size {
  int width, height;
};

class RenderTest : public ::testing::TestWithParam<Size> {
 protected:
  void SetUp() override {
    const Size s = GetParam();
    std::string error;
    gfx_ = skipline::OffscreenRenderer::Create(s.width, s.height, error);
    if (!gfx_) GTEST_SKIP() << "no offscreen GL ES 3 here: " << error;
    engine.echoWarnings = false;
    engine.screen() = {s.width, s.height};
  }

  Camera& AddCamera(Color background, Vec3 pos = {0, 0, -10}) {
    SceneObject& o = engine.CreateObject("camera");
    o.tag = "MainCamera";
    o.localPosition = pos;
    auto& c = o.AddComponent<Camera>();
    c.fieldOfView = 60.0f;
    c.background = background;
    return c;
  }
  MeshRenderer& AddMesh(MeshShape shape, Vec3 pos, Vec3 scale, Color color, float opacity = 1.0f) {
    SceneObject& o = engine.CreateObject("mesh");
    o.localPosition = pos;
    o.localScale = scale;
    auto& m = o.AddComponent<MeshRenderer>();
    m.mesh = shape;
    m.material.color = color;
    m.material.SetFloat("_Opacity", opacity);
    return m;
  }
  SceneObject& AddCanvas() {
    SceneObject& c = engine.CreateObject("canvas");
    c.AddComponent<Canvas>().referenceResolution = {1080, 1920};
    return c;
  }
  // An element centred at `pos` (reference pixels from the canvas centre).
  SceneObject& AddElement(SceneObject& parent, Vec2 pos, Vec2 size) {
    SceneObject& o = engine.CreateObject("element", &parent);
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchoredPosition = pos;
    rt.sizeDelta = size;
    return o;
  }

  void Draw() {
    engine.Frame(1.0f / 60.0f);
    gfx_->Render(engine);
    ASSERT_TRUE(gfx_->ReadPixels(pixels_));
  }
  // A second renderer at this size, for the picture drawn another way.
  std::unique_ptr<skipline::OffscreenRenderer> AnotherRenderer() {
    std::string error;
    auto r = skipline::OffscreenRenderer::Create(GetParam().width, GetParam().height, error);
    EXPECT_TRUE(r) << error;
    return r;
  }
  // What `r` draws of the scene as it stands (no frame stepped).
  std::vector<uint8_t> PictureOf(skipline::OffscreenRenderer& r) {
    std::vector<uint8_t> p;
    r.Render(engine);
    EXPECT_TRUE(r.ReadPixels(p));
    EXPECT_EQ(p.size(), pixels_.size());
    return p;
  }
  // How far the last frame's picture is from `reference`: its largest channel
  // difference and how many channels differ at all.
  struct Difference {
    int worst = 0, differing = 0;
  };
  Difference DifferenceFrom(const std::vector<uint8_t>& reference) const {
    Difference d;
    for (size_t i = 0; i < reference.size() && i < pixels_.size(); ++i) {
      const int by = std::abs(int(reference[i]) - int(pixels_[i]));
      d.worst = std::max(d.worst, by);
      d.differing += by > 0 ? 1 : 0;
    }
    return d;
  }
  Pixel At(float x, float y) const {
    int ix = std::clamp(int(x), 0, GetParam().width - 1), iy = std::clamp(int(y), 0, GetParam().height - 1);
    const uint8_t* p = &pixels_[(size_t(iy) * size_t(GetParam().width) + size_t(ix)) * 4];
    return {p[0], p[1], p[2]};
  }
  Pixel AtWorld(Vec3 p) const {
    Vec2 s = engine.WorldToScreen(p);
    return At(s.x, s.y);
  }
  // Distinct brightness levels inside a screen rectangle.
  int Levels(Rect r) const {
    std::set<int> seen;
    for (int y = int(r.y); y < int(r.y + r.height); ++y)
      for (int x = int(r.x); x < int(r.x + r.width); ++x) seen.insert(At(float(x), float(y)).Luma());
    return int(seen.size());
  }
  float Scale() const { return float(GetParam().height) / 1920.0f; }  // canvas factor at 9:16

  Engine engine;
  std::unique_ptr<skipline::OffscreenRenderer> gfx_;
  std::vector<uint8_t> pixels_;
};

::testing::AssertionResult Near(Pixel p, Color c, int tolerance) {
  if (std::abs(p.r - int(c.r * 255)) <= tolerance && std::abs(p.g - int(c.g * 255)) <= tolerance &&
      std::abs(p.b - int(c.b * 255)) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel " << p.r << "," << p.g << "," << p.b << " is not within " << tolerance
                                       << " of " << int(c.r * 255) << "," << int(c.g * 255) << "," << int(c.b * 255);
}

TEST_P(RenderTest, TheSkyIsTheCameraBackgroundPalerTowardsTheHorizon) {
  const Color bg{0.2f, 0.4f, 0.8f, 1};
  AddCamera(bg);
  gfx_->renderer().options.skyGradient = false;
  Draw();
  const float w = float(GetParam().width), h = float(GetParam().height);
  for (Vec2 p : {Vec2{2, 2}, Vec2{w - 3, 2}, Vec2{w * 0.5f, h * 0.5f}, Vec2{2, h - 3}})
    EXPECT_TRUE(Near(At(p.x, p.y), bg, 2)) << "at " << p.x << "," << p.y;

  gfx_->renderer().options.skyGradient = true;
  Draw();
  // Looking level, the top of the view is high in the sky; the middle is the horizon.
  Pixel top = At(w * 0.5f, 1), horizon = At(w * 0.5f, h * 0.5f);
  EXPECT_TRUE(Near(top, bg, 40));
  EXPECT_GT(horizon.r, top.r + 20);
  EXPECT_GT(horizon.g, top.g + 20);
  EXPECT_GE(horizon.b, top.b);
}

TEST_P(RenderTest, MeshesShowTheirColourLitWithinTheirShape) {
  const Color bg{0.1f, 0.1f, 0.1f, 1};
  AddCamera(bg);
  gfx_->renderer().options.skyGradient = false;
  // A portrait view 10 units away is about ±3.2 units wide.
  AddMesh(MeshShape::Box, {-1.2f, 0, 0}, {1.4f, 1.4f, 1.4f}, {0.9f, 0.1f, 0.1f, 1})
      .object()
      .SetLocalEulerAngles({0, 45, 0});
  AddMesh(MeshShape::Sphere, {1.4f, 0, 0}, {1.4f, 1.4f, 1.4f}, {0.1f, 0.2f, 0.9f, 1});
  Draw();
  Pixel red = AtWorld({-1.2f, 0, -0.5f}), blue = AtWorld({1.4f, 0, -0.6f});
  EXPECT_GT(red.r, 120);
  EXPECT_LT(red.g, red.r / 2);
  EXPECT_LT(red.b, red.r / 2);
  EXPECT_GT(blue.b, 120);
  EXPECT_LT(blue.r, blue.b / 2);
  // Nothing past the shapes: just above the box and beside the sphere is sky.
  EXPECT_TRUE(Near(AtWorld({-1.2f, 1.4f, 0}), bg, 3));
  EXPECT_TRUE(Near(AtWorld({2.5f, 0, 0}), bg, 3));
  // The box turned 45° shows two faces the sun lights differently.
  Pixel left = AtWorld({-1.55f, 0, -0.6f}), right = AtWorld({-0.85f, 0, -0.6f});
  EXPECT_GT(std::abs(left.Luma() - right.Luma()), 6);
  // A round shape shades across: centre and rim differ.
  EXPECT_GT(std::abs(AtWorld({1.4f, 0, -0.65f}).Luma() - AtWorld({1.4f, 0.6f, -0.3f}).Luma()), 6);
}

TEST_P(RenderTest, OpacityBelowOneBlendsWithWhatIsBehind) {
  const Color bg{0.0f, 0.0f, 0.0f, 1};
  AddCamera(bg);
  gfx_->renderer().options.skyGradient = false;
  AddMesh(MeshShape::Quad, {0, 0, 2}, {6, 6, 1}, {0.1f, 0.9f, 0.1f, 1});                // behind
  AddMesh(MeshShape::Quad, {0, 0, 0}, {3, 3, 1}, {0.9f, 0.1f, 0.1f, 1}, 0.5f);          // in front, half
  AddMesh(MeshShape::Quad, {-1.5f, 1.5f, -1}, {1, 1, 1}, {0.9f, 0.1f, 0.9f, 1}, 0.0f);  // invisible
  Draw();
  Pixel mix = AtWorld({0, 0, 0}), green = AtWorld({0, 2.5f, 2});
  EXPECT_GT(mix.r, 60);
  EXPECT_GT(mix.g, 60);
  EXPECT_GT(green.g, 120);
  EXPECT_LT(green.r, 60);
  Pixel hidden = AtWorld({-1.5f, 1.5f, -1});
  EXPECT_GT(hidden.g, 120) << "an opacity of 0 draws nothing";
  EXPECT_LT(hidden.r, 60);
}

TEST_P(RenderTest, LinesAreRopesOfTheirRealWidth) {
  const Color bg{0.0f, 0.0f, 0.0f, 1};
  AddCamera(bg);
  gfx_->renderer().options.skyGradient = false;
  SceneObject& o = engine.CreateObject("rope");
  auto& line = o.AddComponent<LineRenderer>();
  line.points = {{-4, 1, 0}, {-1, 1.5f, 0}, {1, 1.5f, 0}, {4, 1, 0}};
  line.width = 0.5f;
  line.material.color = {0.1f, 0.9f, 0.2f, 1};
  // A line of one repeated point, or with broken values, draws nothing and breaks nothing.
  SceneObject& bad = engine.CreateObject("bad rope");
  auto& badLine = bad.AddComponent<LineRenderer>();
  badLine.points = {{0, -2, 0}, {0, -2, 0}, {NAN, 0, 0}};
  badLine.material.color = {1, 0, 0, 1};
  Draw();
  // Count rope pixels down a column through the middle of the rope.
  Vec2 mid = engine.WorldToScreen({0, 1.5f, 0});
  int thick = 0;
  for (int y = 0; y < GetParam().height; ++y) thick += At(mid.x, float(y)).g > 100 ? 1 : 0;
  const float expected = 0.5f / (2.0f * 10.0f * std::tan(30.0f * kDegToRad)) * float(GetParam().height);
  EXPECT_NEAR(float(thick), expected, expected * 0.25f);
  EXPECT_TRUE(Near(AtWorld({0, -2, 0}), bg, 3));
}

TEST_P(RenderTest, CanvasImagesAreRoundedFilledAndDrawnInHierarchyOrder) {
  AddCamera({0, 0, 0, 1});
  gfx_->renderer().options.skyGradient = false;
  SceneObject& canvas = AddCanvas();
  const Color yellow{1.0f, 0.85f, 0.1f, 1};
  SceneObject& round = AddElement(canvas, {-250, 500}, {400, 300});
  auto& img = round.AddComponent<Image>();
  img.color = yellow;
  img.cornerRadius = 80;
  SceneObject& half = AddElement(canvas, {250, 500}, {400, 300});
  auto& fill = half.AddComponent<Image>();
  fill.color = yellow;
  fill.fillMethod = Image::Fill::Horizontal;
  fill.fillAmount = 0.5f;
  SceneObject& pie = AddElement(canvas, {-250, 0}, {300, 300});
  auto& radial = pie.AddComponent<Image>();
  radial.color = yellow;
  radial.fillMethod = Image::Fill::Radial;
  radial.fillAmount = 0.25f;  // clockwise from twelve o'clock: the upper right quarter
  SceneObject& under = AddElement(canvas, {250, 0}, {300, 300});
  under.AddComponent<Image>().color = {1, 0, 0, 1};
  SceneObject& over = AddElement(under, {60, 0}, {200, 200});  // a child draws over its parent
  over.AddComponent<Image>().color = {0, 0, 1, 1};
  Draw();

  Rect r = round.GetComponent<RectTransform>()->ScreenRect();
  EXPECT_TRUE(Near(At(r.x + r.width * 0.5f, r.y + r.height * 0.5f), yellow, 3));
  EXPECT_TRUE(Near(At(r.x + 3, r.y + r.height * 0.5f), yellow, 3)) << "straight edges are full";
  EXPECT_TRUE(Near(At(r.x + 4, r.y + 4), {0, 0, 0, 1}, 3)) << "corners are cut round";

  Rect f = half.GetComponent<RectTransform>()->ScreenRect();
  EXPECT_TRUE(Near(At(f.x + f.width * 0.25f, f.y + f.height * 0.5f), yellow, 3));
  EXPECT_TRUE(Near(At(f.x + f.width * 0.75f, f.y + f.height * 0.5f), {0, 0, 0, 1}, 3));

  Rect p = pie.GetComponent<RectTransform>()->ScreenRect();
  EXPECT_TRUE(Near(At(p.x + p.width * 0.75f, p.y + p.height * 0.25f), yellow, 3));
  for (Vec2 q : {Vec2{0.25f, 0.25f}, Vec2{0.25f, 0.75f}, Vec2{0.75f, 0.75f}})
    EXPECT_TRUE(Near(At(p.x + p.width * q.x, p.y + p.height * q.y), {0, 0, 0, 1}, 3));

  Rect u = under.GetComponent<RectTransform>()->ScreenRect();
  Rect o = over.GetComponent<RectTransform>()->ScreenRect();
  EXPECT_TRUE(Near(At(u.x + 10, u.y + u.height * 0.5f), {1, 0, 0, 1}, 3));
  EXPECT_TRUE(Near(At(o.x + o.width * 0.5f, o.y + o.height * 0.5f), {0, 0, 1, 1}, 3));
}

TEST_P(RenderTest, TextsDrawGlyphsWhereTheirRectangleIs) {
  AddCamera({0, 0, 0, 1});
  gfx_->renderer().options.skyGradient = false;
  SceneObject& canvas = AddCanvas();
  SceneObject& panel = AddElement(canvas, {0, 300}, {800, 200});
  panel.AddComponent<Image>().color = {0.15f, 0.2f, 0.5f, 1};
  auto& label = AddElement(panel, {0, 0}, {800, 200}).AddComponent<Text>();
  label.text = "SKIP 123";
  label.fontSize = 90;
  label.color = {1, 1, 1, 1};
  SceneObject& empty = AddElement(canvas, {0, -300}, {800, 200});
  empty.AddComponent<Image>().color = {0.15f, 0.2f, 0.5f, 1};
  empty.AddComponent<Text>().text = "";
  Draw();

  Rect r = panel.GetComponent<RectTransform>()->ScreenRect();
  EXPECT_GT(Levels(r), 20) << "glyphs with soft edges, not a flat panel";
  // White glyph pixels, centred in the panel, within their lines' height.
  float sumX = 0;
  int white = 0;
  float top = 1e9f, bottom = -1e9f;
  for (int y = int(r.y); y < int(r.y + r.height); ++y)
    for (int x = int(r.x); x < int(r.x + r.width); ++x)
      if (At(float(x), float(y)).Luma() > 220) {
        sumX += float(x);
        ++white;
        top = std::min(top, float(y));
        bottom = std::max(bottom, float(y));
      }
  ASSERT_GT(white, 100);
  EXPECT_NEAR(sumX / float(white), r.x + r.width * 0.5f, r.width * 0.08f);
  const float em = 90.0f * Scale();
  EXPECT_GT(bottom - top, em * 0.55f) << "capitals are most of an em tall";
  EXPECT_LT(bottom - top, em * 1.0f);
  EXPECT_LE(Levels(empty.GetComponent<RectTransform>()->ScreenRect()), 2);
}

// A text's soft drop shadow falls below its glyphs and under them: the
// glyphs show as they do without it, the panel below them darker, above
// them the same.
TEST_P(RenderTest, ATextsDropShadowFallsBelowItsGlyphsAndUnderThem) {
  AddCamera({0, 0, 0, 1});
  gfx_->renderer().options.skyGradient = false;
  SceneObject& canvas = AddCanvas();
  SceneObject& panel = AddElement(canvas, {0, 0}, {900, 300});
  panel.AddComponent<Image>().color = {0.85f, 0.85f, 0.9f, 1};
  auto& label = AddElement(panel, {0, 0}, {900, 300}).AddComponent<Text>();
  label.text = "SKIP 123";
  label.fontSize = 120;
  label.color = {0.1f, 0.9f, 0.2f, 1};
  Draw();
  const std::vector<uint8_t> shadowed = pixels_;
  gfx_->renderer().options.textShadows = false;
  Draw();
  const Rect r = panel.GetComponent<RectTransform>()->ScreenRect();
  // The glyphs' rows, from the text drawn without its shadow.
  float top = 1e9f, bottom = -1e9f;
  int glyph = 0, glyphChanged = 0, darkerBelow = 0, changedAbove = 0;
  const auto luma = [&](const std::vector<uint8_t>& p, int x, int y) {
    const uint8_t* q = &p[(size_t(y) * size_t(GetParam().width) + size_t(x)) * 4];
    return (q[0] * 3 + q[1] * 6 + q[2]) / 10;
  };
  const Pixel fill{int(0.1f * 255), int(0.9f * 255), int(0.2f * 255)};
  for (int y = int(r.y); y < int(r.y + r.height); ++y)
    for (int x = int(r.x); x < int(r.x + r.width); ++x)
      if (std::abs(At(float(x), float(y)).g - fill.g) <= 2 && std::abs(At(float(x), float(y)).r - fill.r) <= 2)
        top = std::min(top, float(y)), bottom = std::max(bottom, float(y));
  ASSERT_LT(top, bottom) << "the glyphs show";
  const float em = 120.0f * Scale();
  for (int y = int(r.y) + 2; y < int(r.y + r.height) - 2; ++y)
    for (int x = int(r.x) + 2; x < int(r.x + r.width) - 2; ++x) {
      const Pixel p = At(float(x), float(y));
      const int by = luma(pixels_, x, y) - luma(shadowed, x, y);
      if (std::abs(p.g - fill.g) <= 2 && std::abs(p.r - fill.r) <= 2) {
        ++glyph;
        glyphChanged += std::abs(by) > 2 ? 1 : 0;
      }
      if (float(y) > bottom) darkerBelow += by > 20 ? 1 : 0;
      // (The shadow's soft edge reaches a little above the outline.)
      if (float(y) < top - 0.15f * em) changedAbove += by != 0 ? 1 : 0;
    }
  EXPECT_GT(glyph, 500);
  EXPECT_LE(glyphChanged, glyph / 100) << "the glyphs lie over their shadow";
  EXPECT_GT(darkerBelow, 50) << "the shadow falls below the glyphs";
  EXPECT_EQ(changedAbove, 0) << "and not above them";
}

TEST_P(RenderTest, AClosedButtonIsTintedAndSpritesShowTheirIcon) {
  AddCamera({0, 0, 0, 1});
  gfx_->renderer().options.skyGradient = false;
  SceneObject& canvas = AddCanvas();
  SceneObject& open = AddElement(canvas, {-250, 0}, {300, 150});
  open.AddComponent<Image>().color = {1, 1, 1, 1};
  open.AddComponent<Button>().interactable = true;
  SceneObject& closed = AddElement(canvas, {250, 0}, {300, 150});
  closed.AddComponent<Image>().color = {1, 1, 1, 1};
  closed.AddComponent<Button>().interactable = false;  // closedColor: grey at half alpha
  SceneObject& icon = AddElement(canvas, {0, -500}, {300, 300});
  auto& iconImage = icon.AddComponent<Image>();
  iconImage.color = {1, 1, 1, 1};
  iconImage.sprite = "UI/Retry";
  Draw();
  Rect a = open.GetComponent<RectTransform>()->ScreenRect(), b = closed.GetComponent<RectTransform>()->ScreenRect();
  Pixel pa = At(a.x + a.width * 0.5f, a.y + a.height * 0.5f), pb = At(b.x + b.width * 0.5f, b.y + b.height * 0.5f);
  EXPECT_GT(pa.Luma(), 230);
  EXPECT_GT(pb.Luma(), 60);
  EXPECT_LT(pb.Luma(), 140);  // 0.78 × 0.5 over black
  // The retry picture is a ring: its middle is empty, its ring is not.
  Rect c = icon.GetComponent<RectTransform>()->ScreenRect();
  EXPECT_LT(At(c.x + c.width * 0.5f, c.y + c.height * 0.5f).Luma(), 20);
  EXPECT_GT(At(c.x + c.width * 0.5f, c.y + c.height * 0.5f + c.height * 0.26f).Luma(), 200);
}

// Writes one label in the GUI pass.
class LabelMaker : public ComponentOf<LabelMaker> {
 public:
  void OnGui(Gui& gui) override { gui.DrawLabel(20, 20, 400, 80, "fps 60", 40, {1, 1, 0, 1}); }
};

TEST_P(RenderTest, GuiLabelsWorldLabelsAndParticleBurstsShow) {
  AddCamera({0, 0, 0, 1});
  gfx_->renderer().options.skyGradient = false;
  engine.CreateObject("gui").AddComponent<LabelMaker>();
  SceneObject& label = engine.CreateObject("world label");
  label.localPosition = {-2, 1, 0};
  auto& t = label.AddComponent<Text>();
  t.text = "42";
  t.fontSize = 1.5f;  // world units
  t.color = {1, 1, 1, 1};
  SceneObject& fx = engine.CreateObject("puff");
  fx.localPosition = {2, -1, 0};
  auto& ps = fx.AddComponent<ParticleSystem>();
  ps.color = {1.0f, 0.2f, 0.9f, 1};
  ps.duration = 1.0f;
  ps.burstCount = 12;
  Draw();
  EXPECT_LE(Levels({float(GetParam().width) * 0.6f, float(GetParam().height) * 0.55f, 200, 200}), 2)
      << "no puffs before the system plays";
  ps.Play();
  for (int i = 0; i < 8; ++i) engine.Frame(1.0f / 60.0f);
  Draw();

  EXPECT_GT(Levels({20, 20, 300, 60}), 8) << "the GUI label";
  Vec2 l = engine.WorldToScreen(label.localPosition);
  const float px = 1.5f / (2.0f * 10.0f * std::tan(30.0f * kDegToRad)) * float(GetParam().height);
  EXPECT_GT(Levels({l.x - px, l.y - px * 0.5f, px * 2, px}), 8) << "the label in the world";
  // The burst: magenta around where the system stands.
  Vec2 c = engine.WorldToScreen(fx.localPosition);
  int magenta = 0;
  for (int y = int(c.y - px * 2); y < int(c.y + px); ++y)
    for (int x = int(c.x - px * 2); x < int(c.x + px * 2); ++x) {
      Pixel p = At(float(x), float(y));
      magenta += (p.r > 60 && p.b > 50 && p.g < p.r / 2) ? 1 : 0;
    }
  EXPECT_GT(magenta, int(px * px * 0.2f));
}

TEST_P(RenderTest, AWorldCanvasStandsInTheWorldFacingTheCamera) {
  AddCamera({0, 0, 0, 1});
  gfx_->renderer().options.skyGradient = false;
  SceneObject& anchor = engine.CreateObject("money anchor");
  anchor.localPosition = {0, 1, 0};
  anchor.SetLocalEulerAngles({0, 90, 0});  // edge-on, were it drawn in its own plane
  auto& canvas = anchor.AddComponent<Canvas>();
  canvas.worldSpace = true;
  canvas.worldUnitsPerPixel = 0.01f;
  SceneObject& tag = AddElement(anchor, {0, 0}, {200, 100});  // 2 × 1 units round the anchor
  auto& img = tag.AddComponent<Image>();
  img.color = {1.0f, 0.85f, 0.1f, 1};
  img.cornerRadius = 20;
  auto& text = AddElement(tag, {0, 0}, {200, 100}).AddComponent<Text>();
  text.text = "+5";
  text.fontSize = 60;
  text.color = {0.1f, 0.5f, 0.1f, 1};
  Draw();
  Vec2 c = engine.WorldToScreen(anchor.localPosition);
  int yellow = 0, green = 0;
  const float row = engine.WorldToScreen({0, 1.38f, 0}).y;  // above the text, below the rounded corners
  for (int x = 0; x < GetParam().width; ++x) {
    Pixel p = At(float(x), row);
    yellow += (p.r > 200 && p.g > 150 && p.b < 100) ? 1 : 0;
  }
  for (int y = int(c.y) - 40; y < int(c.y) + 40; ++y)
    for (int x = int(c.x) - 60; x < int(c.x) + 60; ++x) {
      Pixel p = At(float(x), float(y));
      green += (p.g > p.r + 40 && p.g < 180) ? 1 : 0;
    }
  const float expected = 2.0f / (2.0f * 10.0f * std::tan(30.0f * kDegToRad)) * float(GetParam().height);
  EXPECT_NEAR(float(yellow), expected, expected * 0.1f);
  EXPECT_GT(green, 20) << "the text on it";
  EXPECT_TRUE(Near(AtWorld({0, -0.2f, 0}), {0, 0, 0, 1}, 3)) << "nothing below the tag";
}

// Every GL draw of a frame is counted: the shadow map, the sky, the world
// and the interface each add theirs, and nothing else draws.
TEST_P(RenderTest, EveryDrawOfAFrameIsCounted) {
  AddCamera({0.2f, 0.3f, 0.5f, 1});
  AddMesh(MeshShape::Box, {0, 0, 0}, {1, 1, 1}, {0.8f, 0.2f, 0.2f, 1});
  AddElement(AddCanvas(), {0, 0}, {200, 100}).AddComponent<Image>().color = {1, 1, 1, 1};
  Draw();
  const skipline::gfx::RenderStats& stats = gfx_->renderer().stats();
  EXPECT_EQ(stats.shadowDraws, 1);
  EXPECT_EQ(stats.meshDraws, 1);
  EXPECT_EQ(stats.uiQuads, 1);
  EXPECT_EQ(stats.occluders, 1);
  EXPECT_EQ(stats.uiInsides, 1);
  EXPECT_EQ(stats.glDraws, 7) << "the shadow map, its first sampling (a triangle with no area), the opaque image's "
                                 "depth, the box, the sky and the interface (the image's rim and its inside)";
  gfx_->renderer().options.skyGradient = false;
  gfx_->renderer().options.shadows = false;
  Draw();
  EXPECT_EQ(gfx_->renderer().stats().glDraws, 4) << "the image's depth, the box and the image's rim and inside";
}

// The shadow map is drawn only when something that casts has moved: a still
// frame keeps the last map, and either way the picture is the one a fresh
// renderer draws of the same scene.
TEST_P(RenderTest, AStillSceneKeepsItsShadowMapAndAMovedCasterRedrawsIt) {
  AddCamera({0.2f, 0.3f, 0.5f, 1});
  gfx_->renderer().options.skyGradient = false;
  AddMesh(MeshShape::Box, {0, 0, 3}, {20, 20, 0.2f}, {0.9f, 0.9f, 0.9f, 1});  // a wall the shadow falls on
  SceneObject& caster = AddMesh(MeshShape::Box, {-1, 1.5f, 0}, {1, 1, 1}, {0.8f, 0.2f, 0.2f, 1}).object();
  auto& rope = engine.CreateObject("rope").AddComponent<LineRenderer>();
  rope.width = 0.12f;
  rope.material.color = {0.1f, 0.1f, 0.8f, 1};
  rope.points = {{-3, -1, 0}, {0, 0.5f, 0}, {3, -1, 0}};
  std::string error;
  auto fresh = skipline::OffscreenRenderer::Create(GetParam().width, GetParam().height, error);
  ASSERT_TRUE(fresh) << error;
  fresh->renderer().options.skyGradient = false;
  const auto freshPicture = [&] {
    std::vector<uint8_t> p;
    fresh->Render(engine);
    EXPECT_TRUE(fresh->ReadPixels(p));
    EXPECT_FALSE(fresh->renderer().stats().shadowKept);
    return p;
  };
  // A new renderer (fresh) draws the map each time: it has never seen the scene.
  const auto renewFresh = [&] {
    fresh = skipline::OffscreenRenderer::Create(GetParam().width, GetParam().height, error);
    ASSERT_TRUE(fresh) << error;
    fresh->renderer().options.skyGradient = false;
  };

  Draw();
  EXPECT_FALSE(gfx_->renderer().stats().shadowKept);
  EXPECT_GT(gfx_->renderer().stats().shadowDraws, 0);
  const std::vector<uint8_t> first = pixels_;
  Draw();
  EXPECT_TRUE(gfx_->renderer().stats().shadowKept) << "nothing moved";
  EXPECT_EQ(gfx_->renderer().stats().shadowDraws, 0);
  EXPECT_TRUE(pixels_ == first);
  EXPECT_TRUE(pixels_ == freshPicture());

  caster.localPosition = {1, 1.5f, 0};
  Draw();
  EXPECT_FALSE(gfx_->renderer().stats().shadowKept) << "the caster moved";
  EXPECT_GT(gfx_->renderer().stats().shadowDraws, 0);
  renewFresh();
  EXPECT_TRUE(pixels_ == freshPicture()) << "the shadow follows the caster";
  // And a turn alone, the caster standing where it was, redraws it too.
  caster.SetLocalEulerAngles({0, 0, 30});
  Draw();
  EXPECT_FALSE(gfx_->renderer().stats().shadowKept);
  renewFresh();
  EXPECT_TRUE(pixels_ == freshPicture());
  // So does the rope turning on its own, everything else still.
  Draw();
  EXPECT_TRUE(gfx_->renderer().stats().shadowKept);
  rope.points = {{-3, -1, 0}, {0, -1.5f, -1}, {3, -1, 0}};
  Draw();
  EXPECT_FALSE(gfx_->renderer().stats().shadowKept) << "the rope turned";
  renewFresh();
  EXPECT_TRUE(pixels_ == freshPicture()) << "its shadow turns with it";
}

// The interface's quads are drawn in batches of one kind: wherever quads of
// different kinds overlap, in whatever order, the picture is the one of
// drawing every quad in turn.
TEST_P(RenderTest, InterfaceBatchesOfOneKindDrawWhatDrawingInOrderDraws) {
  AddCamera({0.1f, 0.1f, 0.1f, 1});
  gfx_->renderer().options.skyGradient = false;
  SceneObject& canvas = AddCanvas();
  const auto image = [&](SceneObject& parent, Vec2 pos, Vec2 size, Color c) -> Image& {
    auto& i = AddElement(parent, pos, size).AddComponent<Image>();
    i.color = c;
    return i;
  };
  const auto text = [&](SceneObject& parent, Vec2 pos, const char* what, Color c) {
    auto& t = AddElement(parent, pos, {700, 160}).AddComponent<Text>();
    t.text = what;
    t.fontSize = 110;
    t.color = c;
  };
  // Rectangle, text over it, a see-through rectangle over part of the text,
  // text again, a round fill, an icon, and a second column that overlaps
  // none of the first.
  SceneObject& card = image(canvas, {-150, 300}, {600, 500}, {0.2f, 0.4f, 0.9f, 1}).object();
  text(card, {0, 100}, "SPEED", {1, 1, 1, 1});
  image(card, {-100, 100}, {300, 120}, {0.9f, 0.2f, 0.2f, 0.6f});
  text(card, {0, -20}, "LEVEL 12", {1, 0.9f, 0.2f, 1});
  auto& ring = image(card, {150, -150}, {160, 160}, {0.1f, 0.9f, 0.3f, 1});
  ring.fillMethod = Image::Fill::Radial;
  ring.fillAmount = 0.6f;
  image(card, {-150, -150}, {140, 140}, {1, 1, 1, 1}).sprite = "coin";
  image(canvas, {300, -500}, {300, 300}, {0.9f, 0.6f, 0.1f, 1});
  text(canvas, {300, -500}, "$12", {0, 0, 0, 1});
  Draw();
  const int draws = gfx_->renderer().stats().glDraws;
  const std::vector<uint8_t> batched = pixels_;
  gfx_->renderer().options.batchInterface = false;
  Draw();
  EXPECT_TRUE(batched == pixels_);
  EXPECT_GT(draws, gfx_->renderer().stats().glDraws) << "the kinds are drawn apart";
}

// A ground is drawn with the shadow map only where a caster's shadow can
// reach it: the picture is the one drawn with the map all over, wherever the
// casters stand, however long their shadows, mirrored or not.
TEST_P(RenderTest, AGroundTakesTheShadowMapOnlyWhereAShadowCanFallWithTheSamePicture) {
  AddCamera({0.5f, 0.7f, 0.9f, 1}, {0, 9, -12}).object().SetLocalEulerAngles({38, 0, 0});
  AddMesh(MeshShape::Plane, {0, 0, 0}, {4, 1, 4}, {0.9f, 0.8f, 0.6f, 1});  // 40 × 40
  SceneObject& box = AddMesh(MeshShape::Box, {}, {1, 1, 1}, {0.8f, 0.2f, 0.2f, 1}).object();
  SceneObject& pole = AddMesh(MeshShape::Cylinder, {}, {0.3f, 3, 0.3f}, {0.2f, 0.3f, 0.8f, 1}).object();
  SceneObject& rope = engine.CreateObject("rope");
  auto& line = rope.AddComponent<LineRenderer>();
  line.width = 0.12f;
  line.material.color = {0.8f, 0.1f, 0.1f, 1};
  auto whole = AnotherRenderer();
  ASSERT_TRUE(whole);
  whole->renderer().options.sunlitGround = false;
  struct Placing {
    const char* what;
    Vec3 box, boxScale, pole;
    float ropeHeight;
  };
  // Each a little off the ground: where a shape stands on it, the ground's
  // finer triangles may win a pixel of the contact either way.
  const Placing placings[] = {
      {"near the middle", {-2, 0.55f, 0}, {1, 1, 1}, {3, 3.05f, 4}, 2.0f},
      {"a shadow running off the ground's far edge", {6, 0.55f, 18}, {1, 1, 1}, {-5, 3.05f, 17}, 5.0f},
      {"a mirrored box, a rope high up", {0, 1.55f, 3}, {-2, 1, 1}, {4, 3.05f, 2}, 7.0f},
      // Its shadow 3.3 and 6.6 on from its foot, the ground between them unshaded.
      {"a box high above the ground", {-5, 8, -6}, {1, 1, 1}, {3, 3.05f, 4}, 2.0f},
      {"a box sunk halfway into the ground", {-3, 0, -2}, {2, 2, 2}, {3, 3.05f, 4}, 2.0f},
  };
  for (const Placing& p : placings) {
    SCOPED_TRACE(p.what);
    box.localPosition = p.box;
    box.localScale = p.boxScale;
    pole.localPosition = p.pole;
    line.points = {{-6, p.ropeHeight, -2}, {0, p.ropeHeight + 0.5f, 2}, {6, p.ropeHeight, 5}};
    Draw();
    EXPECT_GT(gfx_->renderer().stats().sunlitDraws, 0) << "part of the ground is drawn without the map";
    const std::vector<uint8_t> all = PictureOf(*whole);
    ASSERT_EQ(all.size(), pixels_.size());
    EXPECT_EQ(whole->renderer().stats().sunlitDraws, 0);
    const int worst = DifferenceFrom(all).worst;
    int shaded = 0;
    // And the shadows are there: the ground under the pole's foot, towards
    // where the sun goes, is darker than open ground.
    const Pixel open = AtWorld({p.pole.x - 3.0f, 0, p.pole.z - 3.0f});
    for (float t = 0.5f; t < 4.0f; t += 0.25f)
      shaded += AtWorld({p.pole.x + 0.41f * t, 0, p.pole.z + 0.82f * t}).Luma() < open.Luma() - 20 ? 1 : 0;
    EXPECT_LE(worst, 2) << "the picture is the one drawn with the map all over";
    EXPECT_GT(shaded, 4) << "the pole casts its shadow on the ground";
  }
}

// Every copy of a shape casts its own shadow, mirrored copies too: the
// ground is dark where the sun's ray through each caster's centre meets it.
TEST_P(RenderTest, EveryCopyOfAShapeCastsItsOwnShadow) {
  AddCamera({0.5f, 0.7f, 0.9f, 1}, {0, 20, 0}).object().SetLocalEulerAngles({90, 0, 0});  // straight down
  gfx_->renderer().options.skyGradient = false;
  AddMesh(MeshShape::Plane, {0, 0, 0}, {4, 1, 4}, {0.9f, 0.8f, 0.6f, 1});
  struct Caster {
    MeshShape shape;
    Vec3 at, scale;
  };
  // Three rows across the view, three copies or two in each; each shadow
  // falls clear of every caster and of every other shadow.
  const Caster casters[] = {
      {MeshShape::Box, {-3, 3, -6}, {1, 1, 1}},  {MeshShape::Box, {0, 3, -6}, {1, 1, 1}},
      {MeshShape::Box, {3, 3, -6}, {1, 1, 1}},   {MeshShape::Box, {-3, 3, -1}, {-1, 1, 1}},
      {MeshShape::Box, {3, 3, -1}, {-1, 1, 1}},  {MeshShape::Sphere, {-3, 3, 4}, {1, 1, 1}},
      {MeshShape::Sphere, {0, 3, 4}, {1, 1, 1}}, {MeshShape::Sphere, {3, 3, 4}, {1, 1, 1}},
  };
  for (const Caster& c : casters) AddMesh(c.shape, c.at, c.scale, {0.8f, 0.2f, 0.2f, 1});
  Draw();
  const Pixel open = AtWorld({-5.5f, 0, 9.5f});
  for (const Caster& c : casters) {
    // The sun travels 0.35, -0.85, 0.7: from a height h it lands h × (0.41, 0.82) further on.
    const Vec3 shadow{c.at.x + c.at.y * 0.35f / 0.85f, 0, c.at.z + c.at.y * 0.7f / 0.85f};
    EXPECT_LT(AtWorld(shadow).Luma(), open.Luma() - 20)
        << "no shadow under the caster at " << c.at.x << ", " << c.at.y << ", " << c.at.z;
  }
}

// A shadow's edge fades from shade to sun over about a texel of the map: no
// hard steps, nor a blur wider than the map's filter.
TEST_P(RenderTest, AShadowsEdgeFadesOverAboutATexelOfTheMap) {
  AddCamera({0.5f, 0.7f, 0.9f, 1}, {0, 6, 0}).object().SetLocalEulerAngles({90, 0, 0});  // straight down
  gfx_->renderer().options.skyGradient = false;
  AddMesh(MeshShape::Plane, {0, 0, 0}, {20, 1, 20}, {0.9f, 0.8f, 0.6f, 1});
  AddMesh(MeshShape::Sphere, {0, 2, 0}, {1, 1, 1}, {0.8f, 0.2f, 0.2f, 1});
  // Two casters far out of view stretch the map over about 140 units of the
  // sun's view: a texel is about 0.07 units, many pixels here.
  AddMesh(MeshShape::Box, {-70, 1, -70}, {1, 1, 1}, {0.8f, 0.2f, 0.2f, 1});
  AddMesh(MeshShape::Box, {70, 1, 70}, {1, 1, 1}, {0.8f, 0.2f, 0.2f, 1});
  Draw();
  // Across the sphere's shadow (it lands 0.82, 1.65 on from the sphere's
  // foot), from its middle out into the sun.
  const float z = 2.0f * 0.7f / 0.85f, x0 = 2.0f * 0.35f / 0.85f;
  const int shade = AtWorld({x0, 0, z}).Luma(), sun = AtWorld({x0 + 1.5f, 0, z}).Luma();
  ASSERT_GT(sun - shade, 30) << "the sphere casts its shadow";
  // Where the fade lies between a sixth and five sixths of the way: about
  // two thirds of a texel for the map's linear filter, none for a hard step.
  float from = 1e9f, to = -1e9f;
  for (float x = x0; x < x0 + 1.5f; x += 0.002f) {
    const int l = AtWorld({x, 0, z}).Luma();
    if (l > shade + (sun - shade) / 6 && l < sun - (sun - shade) / 6) from = std::min(from, x), to = std::max(to, x);
  }
  EXPECT_GT(to - from, 0.02f) << "the edge is not a hard step";
  EXPECT_LT(to - from, 0.12f) << "the edge is no wider than the map's filter (under two texels)";
}

// The sky is drawn only over the rows no opaque ground covers from edge to
// edge, and the picture is the one of drawing it over the whole screen.
TEST_P(RenderTest, TheSkyIsDrawnOnlyOverTheRowsNoGroundCoversWithTheSamePicture) {
  Camera& camera = AddCamera({0.2f, 0.45f, 0.9f, 1});
  MeshRenderer& plane = AddMesh(MeshShape::Plane, {}, {1, 1, 1}, {0.9f, 0.8f, 0.6f, 1});
  auto whole = AnotherRenderer();
  ASSERT_TRUE(whole);
  whole->renderer().options.trimSky = false;
  struct View {
    const char* what;
    Vec3 camera;
    float pitch, farPlane;
    Vec3 plane, planeScale;
    bool trimmed;
    float opacity = 1.0f;
  };
  const View views[] = {
      {"a ground to the horizon", {0, 3, -20}, 8, 1000, {}, {40, 1, 40}, true},
      {"a ground whose far edge shows", {0, 2, -12}, 5, 1000, {}, {6, 1, 2}, true},
      {"a ground cut by the far plane", {0, 3, -20}, 8, 30, {}, {40, 1, 40}, true},
      {"a ceiling seen from below", {0, 0, -20}, -8, 1000, {0, 5, 0}, {40, 1, 40}, true},
      {"a small plane in the middle", {0, 3, -10}, 15, 1000, {}, {0.3f, 1, 0.3f}, false},
      {"a strip of ground across the middle rows", {-30, 3, 0}, 0, 1000, {}, {2, 1, 40}, false},
      {"a see-through ground to the horizon", {0, 3, -20}, 8, 1000, {}, {40, 1, 40}, false, 0.5f},
  };
  for (const View& v : views) {
    SCOPED_TRACE(v.what);
    camera.object().localPosition = v.camera;
    camera.object().SetLocalEulerAngles({v.pitch, v.camera.x < 0 ? 90.0f : 0.0f, 0});
    camera.farPlane = v.farPlane;
    plane.object().localPosition = v.plane;
    plane.object().localScale = v.planeScale;
    plane.material.SetFloat("_Opacity", v.opacity);
    Draw();
    const int rows = gfx_->renderer().stats().skyRows;
    if (v.trimmed) {
      EXPECT_GT(rows, 0) << "some sky shows";
      EXPECT_LT(rows, GetParam().height) << "the rows the ground covers are left out";
    } else {
      EXPECT_EQ(rows, GetParam().height);
    }
    const std::vector<uint8_t> all = PictureOf(*whole);
    EXPECT_EQ(whole->renderer().stats().skyRows, GetParam().height);
    EXPECT_TRUE(all == pixels_) << "the picture is the one with the sky over the whole screen";
  }
}

// Where the screen's interface is opaque, the world behind it is not shaded:
// the picture is the same, see-through and rounded parts still show it.
TEST_P(RenderTest, TheOpaqueInterfaceHidesTheWorldBehindItWithTheSamePicture) {
  AddCamera({0.2f, 0.3f, 0.5f, 1});
  AddMesh(MeshShape::Sphere, {0, 0, 0}, {5, 5, 5}, {0.8f, 0.6f, 0.2f, 1});
  SceneObject& canvas = AddCanvas();
  auto& card = AddElement(canvas, {0, -300}, {700, 500}).AddComponent<Image>();
  card.color = {0.2f, 0.5f, 0.9f, 1};
  AddElement(canvas, {0, 300}, {500, 300}).AddComponent<Image>().color = {1, 1, 1, 0.5f};
  auto plain = AnotherRenderer();
  ASSERT_TRUE(plain);
  plain->renderer().options.occludeUnderInterface = false;
  Draw();
  EXPECT_EQ(gfx_->renderer().stats().occluders, 1) << "only the opaque card hides the world";
  const std::vector<uint8_t> reference = PictureOf(*plain);
  EXPECT_EQ(plain->renderer().stats().occluders, 0);
  EXPECT_TRUE(reference == pixels_);
  // The half see-through panel shows the sphere through it.
  const Vec2 c = engine.WorldToScreen({0, 0, 0});
  EXPECT_GT(At(c.x, c.y - 300 * Scale()).r, 140);
}

// What a later opaque rectangle covers of the interface's earlier quads is
// cut away or left out: the picture is the one of drawing them all whole.
// Under the card lie its own shadow, a see-through strip reaching out at its
// sides, a panel reaching out below, a round fill and an icon hidden whole;
// over it a text and an icon that must stay, and a second card overlaps the
// first's corner.
TEST_P(RenderTest, InterfaceQuadsAreNotDrawnWhereALaterOpaqueRectangleCoversThem) {
  AddCamera({0.2f, 0.3f, 0.5f, 1});
  AddMesh(MeshShape::Sphere, {0, 0, 0}, {5, 5, 5}, {0.8f, 0.6f, 0.2f, 1});
  SceneObject& canvas = AddCanvas();
  const auto image = [&](SceneObject& parent, Vec2 pos, Vec2 size, Color c, float radius = 0.0f) -> Image& {
    auto& i = AddElement(parent, pos, size).AddComponent<Image>();
    i.color = c;
    i.cornerRadius = radius;
    return i;
  };
  image(canvas, {0, -320}, {700, 500}, {0.1f, 0.2f, 0.4f, 1}, 40);     // the card's shadow
  image(canvas, {0, -250}, {900, 120}, {0.9f, 0.9f, 0.2f, 0.5f});      // a strip across it
  image(canvas, {-100, -450}, {300, 400}, {0.9f, 0.3f, 0.3f, 1}, 20);  // a panel out below
  auto& ring = image(canvas, {150, -200}, {120, 120}, {0.1f, 0.9f, 0.3f, 1});
  ring.fillMethod = Image::Fill::Radial;
  ring.fillAmount = 0.6f;
  image(canvas, {-150, -200}, {100, 100}, {1, 1, 1, 1}).sprite = "coin";
  SceneObject& card = image(canvas, {0, -300}, {700, 500}, {0.2f, 0.5f, 0.9f, 1}, 40).object();
  auto& label = AddElement(card, {0, 100}, {600, 160}).AddComponent<Text>();
  label.text = "SPEED";
  label.fontSize = 110;
  label.color = {1, 1, 1, 1};
  image(card, {200, -100}, {120, 120}, {1, 1, 1, 1}).sprite = "coin";
  image(canvas, {380, -80}, {300, 300}, {0.9f, 0.6f, 0.1f, 1}, 30);
  auto whole = AnotherRenderer();
  ASSERT_TRUE(whole);
  whole->renderer().options.trimUnderInterface = false;
  Draw();
  EXPECT_GE(gfx_->renderer().stats().uiTrimmed, 4) << "the shadow, the strip, the panel and the hidden ones";
  const std::vector<uint8_t> reference = PictureOf(*whole);
  EXPECT_EQ(whole->renderer().stats().uiTrimmed, 0);
  const Difference diff = DifferenceFrom(reference);
  EXPECT_LE(diff.worst, 1) << "rounding along the cuts at most";
  EXPECT_LE(diff.differing, GetParam().width) << "a few pixels at most";
}

// A plain rectangle's inside, where every pixel is wholly covered, is drawn
// with its colour alone and its rim with the rounded box: the picture is the
// one of drawing each rectangle whole, for opaque and see-through ones,
// rounded at their corners or along a whole side, buttons with their sheen,
// and overlapping each other. A fill bar and an icon stay whole.
TEST_P(RenderTest, PlainRectanglesDrawnAsAnInsideAndARimGiveTheSamePicture) {
  AddCamera({0.2f, 0.3f, 0.5f, 1});
  AddMesh(MeshShape::Sphere, {0, 0, 0}, {5, 5, 5}, {0.8f, 0.6f, 0.2f, 1});
  SceneObject& canvas = AddCanvas();
  struct Rectangle {
    Vec2 at, size;
    Color color;
    float radius;
    bool button = false;
    Image::Fill fill = Image::Fill::None;
    const char* sprite = "";
  };
  const Rectangle rectangles[] = {
      {{-250, 600}, {400, 300}, {0.2f, 0.5f, 0.9f, 1}, 40},                               // opaque, rounded
      {{250, 600}, {400, 300}, {0.9f, 0.9f, 0.9f, 0.45f}, 60},                            // see-through
      {{0, 350}, {700, 80}, {0.1f, 0.1f, 0.1f, 0.5f}, 40},                                // round along its sides
      {{0, 230}, {120, 700}, {0.9f, 0.2f, 0.2f, 0.6f}, 60},                               // round at its ends
      {{-200, -150}, {360, 160}, {0.2f, 0.8f, 0.3f, 1}, 30, true},                        // a button
      {{150, -100}, {360, 160}, {0.9f, 0.6f, 0.1f, 0.7f}, 20, true},                      // over it, see-through
      {{0, -400}, {600, 60}, {0.9f, 0.8f, 0.2f, 1}, 30, false, Image::Fill::Horizontal},  // a fill bar
      {{-250, -650}, {200, 200}, {1, 1, 1, 1}, 0, false, Image::Fill::None, "coin"},      // an icon
      {{200, -650}, {300, 200}, {0.5f, 0.3f, 0.8f, 0.8f}, 0},                             // square corners
  };
  for (const Rectangle& r : rectangles) {
    SceneObject& o = AddElement(canvas, r.at, r.size);
    auto& image = o.AddComponent<Image>();
    image.color = r.color;
    image.cornerRadius = r.radius;
    image.fillMethod = r.fill;
    image.fillAmount = 0.6f;
    image.sprite = r.sprite;
    if (r.button) o.AddComponent<Button>().interactable = true;
  }
  auto whole = AnotherRenderer();
  ASSERT_TRUE(whole);
  whole->renderer().options.splitInsides = false;
  Draw();
  // Every plain one but the fill bar and the icon (and the buttons' lips,
  // where their faces leave enough of them).
  EXPECT_GE(gfx_->renderer().stats().uiInsides, 7);
  const std::vector<uint8_t> reference = PictureOf(*whole);
  EXPECT_EQ(whole->renderer().stats().uiInsides, 0);
  const Difference diff = DifferenceFrom(reference);
  EXPECT_LE(diff.worst, 1) << "rounding of the sheen where a piece starts at most";
  EXPECT_LE(diff.differing, GetParam().width) << "a few pixels at most";
}

INSTANTIATE_TEST_SUITE_P(PhoneSizes, RenderTest, ::testing::Values(Size{540, 960}, Size{1080, 1920}),
                         [](const ::testing::TestParamInfo<Size>& size) {
                           return std::to_string(size.param.width) + "x" + std::to_string(size.param.height);
                         });

TEST(RenderScreenshot, WritesAPngOfTheCurrentState) {
  Engine engine;
  engine.echoWarnings = false;
  SceneObject& cam = engine.CreateObject("camera");
  cam.AddComponent<Camera>();
  std::string error;
  const std::string path = ::testing::TempDir() + "skipline_shot.png";
  if (!skipline::RenderScreenshot(engine, 90, 160, path, error)) {
    if (error.find("EGL") != std::string::npos) GTEST_SKIP() << error;
    FAIL() << error;
  }
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  unsigned char sig[8] = {};
  EXPECT_EQ(std::fread(sig, 1, 8, f), 8u);
  std::fclose(f);
  EXPECT_EQ(sig[1], 'P');
  EXPECT_EQ(sig[2], 'N');
  EXPECT_EQ(sig[3], 'G');
  EXPECT_FALSE(skipline::RenderScreenshot(engine, 90, 160, "/nonexistent-folder/x.png", error));
  EXPECT_NE(error.find("/nonexistent-folder/x.png"), std::string::npos);
}

// ------------------------------------------------------------------ the window

class QuitWatch : public ComponentOf<QuitWatch> {
 public:
  void OnQuit() override { ++quits; }
  static inline int quits = 0;
};

TEST(DesktopWindow, WithoutADisplayItSaysSoAndStillQuitsTheGame) {
  std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  Engine engine;
  engine.echoWarnings = false;
  engine.CreateObject("watch").AddComponent<QuitWatch>();
  QuitWatch::quits = 0;
  ::testing::internal::CaptureStderr();
  int status = skipline::RunWindowed(engine, {});
  std::string err = ::testing::internal::GetCapturedStderr();
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  EXPECT_EQ(status, 1);
  EXPECT_NE(err.find("--headless"), std::string::npos) << err;
  EXPECT_EQ(QuitWatch::quits, 1);
}

// Runs only with a display (for example under xvfb-run).
TEST(DesktopWindow, RunsTheGameInAWindowUntilItsTimeIsUp) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run the tests under xvfb-run to include this one)";
  skipline::testing::WindowLock display;  // one game window on the display at a time
  // An offscreen context alive meanwhile keeps Mesa's driver loaded after
  // the window's display closes, so a sanitizer run can still name (and
  // pass over) the few bytes the driver keeps.
  std::string error;
  auto keepDriver = skipline::OffscreenRenderer::Create(16, 16, error);
  Engine engine;
  engine.echoWarnings = false;
  engine.CreateObject("camera").AddComponent<Camera>();
  engine.CreateObject("watch").AddComponent<QuitWatch>();
  QuitWatch::quits = 0;
  skipline::WindowOptions o;
  o.seconds = 0.3;
  o.vsync = false;
  o.overlay = true;
  EXPECT_EQ(skipline::RunWindowed(engine, o), 0);
  EXPECT_GE(engine.time().time, 0.3);
  EXPECT_GT(engine.time().frameCount, 3);
  EXPECT_EQ(QuitWatch::quits, 1);
  EXPECT_GT(engine.screen().width, 0);
  EXPECT_GT(engine.screen().height, engine.screen().width) << "a portrait window";
}

// ------------------------------------------------------------------ GL-free pieces

TEST(RendererShapes, EveryTriangleWindsOutwardsAndTheSizesAreTheUnitOnes) {
  struct Expect {
    MeshShape shape;
    Vec3 min, max;
  };
  const Expect table[] = {
      {MeshShape::Box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {MeshShape::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {MeshShape::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
      {MeshShape::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
      {MeshShape::Cone, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {MeshShape::Plane, {-5, 0, -5}, {5, 0, 5}},
      {MeshShape::Quad, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
  };
  for (const Expect& e : table)
    for (int detail = 0; detail < skipline::gfx::kMeshDetails; ++detail) {
      skipline::gfx::MeshData m = skipline::gfx::BuildMesh(e.shape, detail);
      SCOPED_TRACE(testing::Message() << "shape " << int(e.shape) << " detail " << detail);
      ASSERT_FALSE(m.indices.empty());
      ASSERT_EQ(m.indices.size() % 3, 0u);
      for (int k = 0; k < 3; ++k) {  // round shapes are polygons: a little inside the circle
        EXPECT_NEAR(m.boundsMin[k], e.min[k], 0.03f);
        EXPECT_NEAR(m.boundsMax[k], e.max[k], 0.03f);
      }
      Vec3 centroid{};
      for (const auto& v : m.vertices) centroid += v.position;
      centroid = centroid / float(m.vertices.size());
      for (size_t i = 0; i < m.indices.size(); i += 3) {
        const Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                   c = m.vertices[m.indices[i + 2]].position;
        Vec3 n = Cross(b - a, c - a);
        Vec3 avg =
            m.vertices[m.indices[i]].normal + m.vertices[m.indices[i + 1]].normal + m.vertices[m.indices[i + 2]].normal;
        ASSERT_GT(Dot(n, avg), 0.0f) << "triangle " << i / 3 << " winds against its normals";
        if (!m.twoSided) {  // closed shapes: normals point away from the middle
          Vec3 mid = (a + b + c) / 3.0f - centroid;
          ASSERT_GT(Dot(avg, mid), -1e-4f) << "triangle " << i / 3 << " faces inwards";
        }
      }
    }
  // Finer detail, more triangles, for the round shapes.
  EXPECT_LT(skipline::gfx::BuildMesh(MeshShape::Sphere, 0).indices.size(),
            skipline::gfx::BuildMesh(MeshShape::Sphere, skipline::gfx::kMeshDetails - 1).indices.size());
}

TEST(RendererText, LinesWrapAtSpacesAndAlignInTheirBox) {
  const skipline::gfx::BakedFont& font = skipline::gfx::DefaultFont();
  using skipline::gfx::HAlign;
  using skipline::gfx::VAlign;
  skipline::gfx::TextLayout one, two;
  skipline::gfx::LayoutText(font, "JUMP HIGH", 40, {0, 0, 1000, 200}, HAlign::Center, VAlign::Middle, true, one);
  ASSERT_EQ(one.lines, 1);
  EXPECT_EQ(one.quads.size(), 8u);  // the space draws nothing
  // Centred: the ink is as far from the left edge as from the right one.
  float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
  for (const auto& q : one.quads) {
    x0 = std::min(x0, q.x0), x1 = std::max(x1, q.x1), y0 = std::min(y0, q.y0), y1 = std::max(y1, q.y1);
  }
  EXPECT_NEAR(x0, 1000 - x1, 12.0f);
  EXPECT_NEAR((y0 + y1) * 0.5f, 100.0f, 12.0f);
  // Too narrow for both words: the second goes to a new line, left aligned.
  skipline::gfx::LayoutText(font, "JUMP HIGH", 40, {0, 0, one.width * 0.7f, 200}, HAlign::Left, VAlign::Top, true, two);
  EXPECT_EQ(two.lines, 2);
  EXPECT_NEAR(two.height, one.height * 2.0f, one.height * 0.35f);
  EXPECT_LT(two.quads[4].y0, two.quads[4].y1);
  EXPECT_GT(two.quads[4].y0, two.quads[3].y1 - 10.0f) << "HIGH starts below JUMP";
  EXPECT_NEAR(two.quads[4].x0, two.quads[0].x0, 6.0f);
  // No wrapping: one line, whatever the box. A forced break always breaks.
  skipline::gfx::LayoutText(font, "JUMP HIGH", 40, {0, 0, 10, 10}, HAlign::Left, VAlign::Top, false, two);
  EXPECT_EQ(two.lines, 1);
  skipline::gfx::LayoutText(font, "A\nB", 40, {0, 0, 0, 0}, HAlign::Left, VAlign::Top, false, two);
  EXPECT_EQ(two.lines, 2);
  // Twice the size, twice as wide.
  skipline::gfx::LayoutText(font, "JUMP HIGH", 80, {0, 0, 4000, 400}, HAlign::Left, VAlign::Top, true, two);
  EXPECT_NEAR(two.width, one.width * 2.0f, 1.0f);
}

TEST(RendererText, Utf8DecodesAndUnknownOrBrokenCharactersStillDraw) {
  const std::string s = "a\xC3\xA9\xE2\x82\xBA\xF0\x9F\x98\x80\xFFz";  // a é ₺ 😀 (bad byte) z
  std::vector<uint32_t> cps;
  for (size_t i = 0; i < s.size();) cps.push_back(skipline::gfx::NextCodepoint(s, i));
  EXPECT_EQ(cps, (std::vector<uint32_t>{'a', 0xE9, 0x20BA, 0x1F600, 0xFFFD, 'z'}));
  const std::string cut = "ok\xE2\x82";  // a sequence cut short at the end
  cps.clear();
  for (size_t i = 0; i < cut.size();) cps.push_back(skipline::gfx::NextCodepoint(cut, i));
  EXPECT_EQ(cps.front(), uint32_t('o'));
  EXPECT_EQ(cps.back(), 0xFFFDu);

  const skipline::gfx::BakedFont& font = skipline::gfx::DefaultFont();
  for (uint32_t cp : {uint32_t('?'), uint32_t('A'), 0x131u, 0x15Fu, 0x20BAu}) EXPECT_NE(font.Find(cp), nullptr) << cp;
  EXPECT_EQ(font.Find(0x1F600), nullptr);
  skipline::gfx::TextLayout l;
  skipline::gfx::LayoutText(font, s, 30, {0, 0, 0, 0}, skipline::gfx::HAlign::Left, skipline::gfx::VAlign::Top, false,
                            l);
  EXPECT_EQ(l.quads.size(), 6u) << "what the atlas lacks is drawn as '?'";
}

TEST(RendererIcons, SpriteNamesPickIconsByWholeWords) {
  using skipline::gfx::Icon;
  using skipline::gfx::IconForSprite;
  EXPECT_EQ(IconForSprite("UI/Retry"), Icon::Retry);
  EXPECT_EQ(IconForSprite("Shop/CoinIcon"), Icon::Coin);
  EXPECT_EQ(IconForSprite("UI/SPEED"), Icon::Bolt);
  EXPECT_EQ(IconForSprite("UI/NEW JUMPER"), Icon::Person);
  EXPECT_EQ(IconForSprite("UI/StartButton"), Icon::None) << "'start' is not 'star'";
  EXPECT_EQ(IconForSprite("UI/Popup"), Icon::None) << "'up' only as a word";
  EXPECT_EQ(IconForSprite(""), Icon::None);
  skipline::gfx::IconAtlas atlas = skipline::gfx::PaintIcons(64);
  // Every icon paints something in its own cell, and leaves the cell's rim clear.
  for (int k = 1; k < int(Icon::Count); ++k) {
    float u0, v0, u1, v1;
    skipline::gfx::IconCell(atlas, Icon(k), u0, v0, u1, v1);
    int x0 = int(u0 * float(atlas.width) + 0.5f), y0 = int(v0 * float(atlas.height) + 0.5f);
    int ink = 0, rim = 0;
    for (int y = 0; y < atlas.cell; ++y)
      for (int x = 0; x < atlas.cell; ++x) {
        int v = atlas.pixels[size_t(y0 + y) * size_t(atlas.width) + size_t(x0 + x)];
        ink += v > 128;
        if (x == 0 || y == 0 || x == atlas.cell - 1 || y == atlas.cell - 1) rim += v;
      }
    EXPECT_GT(ink, atlas.cell * atlas.cell / 20) << "icon " << k;
    EXPECT_EQ(rim, 0) << "icon " << k;
  }
}

TEST(RendererIcons, TheIconsTheBuildPaintedAreTheOnesThePainterPaints) {
  const skipline::gfx::IconAtlas painted = skipline::gfx::PaintIcons();
  const skipline::gfx::IconAtlas& baked = skipline::gfx::BakedIcons();
  EXPECT_EQ(baked.width, painted.width);
  EXPECT_EQ(baked.height, painted.height);
  EXPECT_EQ(baked.cell, painted.cell);
  EXPECT_TRUE(baked.pixels == painted.pixels) << "the build's icons are stale or damaged";
}

TEST(RendererIcons, EdgesKeepSixteenStepsOfCoverage) {
  // Few enough steps to pack small, an edge of several steps still: every icon
  // has texels between empty and full, and each texel is one of the sixteen.
  const skipline::gfx::IconAtlas atlas = skipline::gfx::PaintIcons();
  for (int k = 1; k < int(skipline::gfx::Icon::Count); ++k) {
    float u0, v0, u1, v1;
    skipline::gfx::IconCell(atlas, skipline::gfx::Icon(k), u0, v0, u1, v1);
    const int x0 = int(u0 * float(atlas.width) + 0.5f), y0 = int(v0 * float(atlas.height) + 0.5f);
    int offStep = 0;
    bool levels[16] = {};
    for (int y = 0; y < atlas.cell; ++y)
      for (int x = 0; x < atlas.cell; ++x) {
        const int v = atlas.pixels[size_t(y0 + y) * size_t(atlas.width) + size_t(x0 + x)];
        offStep += v % 17 != 0;
        levels[v / 17] = true;
      }
    EXPECT_EQ(offStep, 0) << "icon " << k;
    int between = 0;
    for (int l = 1; l < 15; ++l) between += levels[l];
    EXPECT_GE(between, 3) << "icon " << k << ": its edge has lost its soft steps";
  }
}

TEST(RendererParticles, EachPlayBurstsOnceSpreadsFadesAndIsTheSameEveryRun) {
  Engine engine;
  SceneObject& o = engine.CreateObject("fx");
  o.localPosition = {3, 0, 5};
  auto& ps = o.AddComponent<ParticleSystem>();
  ps.burstCount = 10;
  ps.duration = 1.0f;
  ps.color = {0.9f, 0.8f, 0.6f, 0.8f};
  std::vector<const ParticleSystem*> systems{&ps};
  skipline::gfx::ParticleBursts bursts, again;
  std::vector<skipline::gfx::Puff> puffs, other;
  bursts.Update(systems, puffs);
  EXPECT_TRUE(puffs.empty()) << "nothing before a play";

  ps.Play();
  engine.Frame(0.1f);
  bursts.Update(systems, puffs);
  ASSERT_EQ(puffs.size(), 10u);
  again.Update(systems, other);
  ASSERT_EQ(other.size(), puffs.size());
  for (size_t i = 0; i < puffs.size(); ++i) EXPECT_EQ(puffs[i].position, other[i].position);
  auto spread = [&](const std::vector<skipline::gfx::Puff>& p) {
    float s = 0, a = 0;
    for (const auto& q : p) {
      s += Length(q.position - o.localPosition);
      a += q.color.a;
      EXPECT_GE(q.position.y, o.localPosition.y - 1e-4f);
    }
    return std::pair{s / float(p.size()), a / float(p.size())};
  };
  auto [early, earlyAlpha] = spread(puffs);
  for (int i = 0; i < 5; ++i) engine.Frame(0.1f);
  puffs.clear();
  bursts.Update(systems, puffs);
  ASSERT_FALSE(puffs.empty());
  auto [late, lateAlpha] = spread(puffs);
  EXPECT_GT(late, early);
  EXPECT_LT(lateAlpha, earlyAlpha);
  for (int i = 0; i < 6; ++i) engine.Frame(0.1f);  // the play is over
  puffs.clear();
  bursts.Update(systems, puffs);
  EXPECT_TRUE(puffs.empty());
  // A second play draws a different burst.
  ps.Play();
  engine.Frame(0.1f);
  bursts.Update(systems, puffs);
  ASSERT_EQ(puffs.size(), other.size());
  EXPECT_NE(puffs[0].position, other[0].position);
  // A system that is gone is forgotten.
  bursts.Update({}, puffs);
  EXPECT_EQ(bursts.TrackedCount(), 0u);
}

// A play stays where its system stood when it began, unless the system
// follows its object: then the whole cloud moves with the object.
TEST(RendererParticles, AFollowingSystemCarriesItsCloudAlong) {
  Engine engine;
  for (bool follows : {false, true}) {
    SCOPED_TRACE(follows);
    SceneObject& o = engine.CreateObject("fx");
    o.localPosition = {1, 2, 3};
    auto& ps = o.AddComponent<ParticleSystem>();
    ps.burstCount = 6;
    ps.duration = 1.0f;
    ps.color = {1, 1, 1, 1};
    ps.followsObject = follows;
    std::vector<const ParticleSystem*> systems{&ps};
    skipline::gfx::ParticleBursts bursts, still;
    std::vector<skipline::gfx::Puff> moved, stayed;
    ps.Play();
    engine.Frame(0.2f);
    bursts.Update(systems, moved);
    still.Update(systems, stayed);  // the same play seen without the move
    moved.clear();
    stayed.clear();
    const platform::Vec3 shift{0, 0, -4};
    o.localPosition = o.localPosition + shift;
    bursts.Update(systems, moved);
    o.localPosition = o.localPosition - shift;
    still.Update(systems, stayed);
    ASSERT_EQ(moved.size(), 6u);
    ASSERT_EQ(stayed.size(), moved.size());
    for (size_t i = 0; i < moved.size(); ++i)
      EXPECT_LT(Length(moved[i].position - (stayed[i].position + (follows ? shift : platform::Vec3{}))), 1e-4f);
    engine.Destroy(o);
    engine.Frame(0.0f);
  }
}

}  // namespace
