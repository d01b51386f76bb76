// The screens as the real program draws them at 540 × 960: the settings
// switches' two pictures, and the victory's dim over the top bar.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <memory>
#include <sstream>

#include "frame_dumps.h"

namespace skipline::testing {
namespace {

struct Picture {
  int w = 0, h = 0;
  std::unique_ptr<stbi_uc, void (*)(void*)> pixels{nullptr, stbi_image_free};
  // The mean colour of the square of half side `r` about (x, y), 0 … 255.
  void Mean(int x, int y, int r, float rgb[3]) const {
    rgb[0] = rgb[1] = rgb[2] = 0.0f;
    int n = 0;
    for (int py = y - r; py <= y + r; ++py)
      for (int px = x - r; px <= x + r; ++px) {
        const stbi_uc* p = pixels.get() + 4 * (py * w + px);
        for (int c = 0; c < 3; ++c) rgb[c] += float(p[c]);
        ++n;
      }
    for (int c = 0; c < 3; ++c) rgb[c] /= float(n);
  }
  float MeanLight(int x0, int y0, int x1, int y1) const {
    double sum = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const stbi_uc* p = pixels.get() + 4 * (y * w + x);
        sum += (p[0] + p[1] + p[2]) / 3.0;
      }
    return float(sum / double((x1 - x0) * (y1 - y0)));
  }
};

Picture Read(const std::string& file) {
  Picture p;
  int channels = 0;
  p.pixels.reset(stbi_load(file.c_str(), &p.w, &p.h, &channels, 4));
  return p;
}

class ScreenShots : public FrameRecord {
 protected:
  void SetUp() override {
    DataFolder::SetUp();
    std::ostringstream s;
    s << "0.3 shot " << File("bar") << "\n"
      << "0.4 press settings\n0.5 shot " << File("on") << "\n0.5 dump " << (dir / "on.json").string() << "\n"
      << "0.6 press settings.sound\n0.7 press settings.vibration\n"
      << "0.8 shot " << File("off") << "\n0.8 dump " << (dir / "off.json").string() << "\n"
      << "0.9 press settings.exit\n1.0 key V\n"
      << "2.6 shot " << File("victory") << "\n2.6 dump " << (dir / "victory.json").string() << "\n";
    Play(2.7, s.str(), "--screenshot " + (dir / "last.png").string() + " --size 540x960");
  }
  std::string File(const char* name) const { return (dir / (std::string(name) + ".png")).string(); }
  nlohmann::json Dump(const char* name) const {
    std::ifstream in(dir / (std::string(name) + ".json"));
    return nlohmann::json::parse(in, nullptr, false);
  }
};

// The switches' places at 540 × 960 (half the 1080 × 1920 layout): the
// pop-up's window 40 above the middle, the vibration row 90 above the
// window's middle and the sound row 90 below it, each switch 230 right of
// its row's middle and 200 × 110 big; the knob's middle 0.42 of the icon's
// half width (90 % of the switch's half width) either side of the middle.
constexpr int kSwitchX = 270 + 230 / 2;
constexpr int kRowY[] = {480 - 40 / 2 - 90 / 2, 480 - 40 / 2 + 90 / 2};
constexpr int kKnobOffset = int(0.42f * 0.9f * 100 / 2);

TEST_F(ScreenShots, AnOffSwitchIsGreyWithItsKnobLeftAnOnOneGreenWithItsKnobRight) {
  ASSERT_EQ(Dump("on")["settings"]["vibration"], "on");
  ASSERT_EQ(Dump("off")["settings"]["vibration"], "off");
  ASSERT_EQ(Dump("off")["settings"]["sound"], "off");
  const Picture on = Read(File("on")), off = Read(File("off"));
  ASSERT_TRUE(on.pixels && off.pixels);
  ASSERT_EQ(off.w, 540);
  for (int y : kRowY) {
    SCOPED_TRACE(y);
    float left[3], right[3];
    // Off: a grey knob on the left; on the right only the row's dark blue.
    off.Mean(kSwitchX - kKnobOffset, y, 3, left);
    off.Mean(kSwitchX + kKnobOffset, y, 3, right);
    EXPECT_GT(left[0], 120.0f) << "a light knob";
    EXPECT_LT(std::abs(left[0] - left[1]), 16.0f) << "grey, not green";
    EXPECT_LT(std::abs(left[1] - left[2]), 16.0f) << "grey, not green";
    EXPECT_LT(right[0], 100.0f) << "no knob on the right";
    EXPECT_GT(right[2], right[0] + 20.0f) << "the row shows through";
    // On: green where the off knob stood, the knob's hole on the right.
    on.Mean(kSwitchX - kKnobOffset, y, 3, left);
    on.Mean(kSwitchX + kKnobOffset, y, 3, right);
    EXPECT_GT(left[1], left[0] + 60.0f) << "green";
    EXPECT_GT(left[1], left[2] + 60.0f) << "green";
    EXPECT_LT(right[1], 120.0f) << "the knob on the right";
  }
}

TEST_F(ScreenShots, TheVictorysDimCoversTheTopBar) {
  ASSERT_EQ(Dump("victory")["victory"]["shown"], true);
  const Picture bar = Read(File("bar")), victory = Read(File("victory"));
  ASSERT_TRUE(bar.pixels && victory.pixels);
  // The top bar's strip between the gear and the retry button, above the
  // level text: sky both times, dimmed under the screen.
  const float before = bar.MeanLight(100, 2, 440, 20), after = victory.MeanLight(100, 2, 440, 20);
  EXPECT_GT(before, 150.0f);
  EXPECT_LT(after, before * 0.65f);
}

}  // namespace
}  // namespace skipline::testing
