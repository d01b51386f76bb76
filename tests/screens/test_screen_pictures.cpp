// Every picture the screens ask for by path has a drawing; the two switch
// pictures are told apart.
#include <gtest/gtest.h>

#include "frontends/gles3/icons.h"

namespace {

using skipline::gfx::Icon;
using skipline::gfx::IconForSprite;

// Each pair is looked up by its path and must give exactly the icon beside it; a failure prints
// the path, since the icon value alone would not say which entry broke.
TEST(ScreenPictures, EveryPictureOfTheScreensIsDrawn) {
  const std::pair<const char*, Icon> pictures[] = {{"Other/On_Sprite", Icon::ToggleOn},
                                                   {"Other/Off_Sprite", Icon::ToggleOff},
                                                   {"UI/Vibration", Icon::Phone},
                                                   {"UI/Sound", Icon::Sound},
                                                   {"UI/Settings", Icon::Gear},
                                                   {"UI/Close", Icon::Close},
                                                   {"UI/Replay", Icon::Retry},
                                                   {"UI/Star", Icon::Star},
                                                   {"UI/Coin", Icon::Coin}};
  for (auto [path, icon] : pictures) EXPECT_EQ(IconForSprite(path), icon) << path;
  // "UI/Onion" starts its last part with the same letters as "Other/On_Sprite", so a plain search
  // for "On" would wrongly give ToggleOn.
  EXPECT_EQ(IconForSprite("UI/Onion"), Icon::None) << "'on' only as a word";
}

TEST(ScreenPictures, TheSwitchPicturesDifferInTheirMask) {
  skipline::gfx::IconAtlas atlas = skipline::gfx::PaintIcons(64);
  // Sums the mask values over one icon's cell, turning the cell's corners from fractions of the
  // atlas into pixels.
  auto coverage = [&](Icon icon) {
    float u0, v0, u1, v1;
    skipline::gfx::IconCell(atlas, icon, u0, v0, u1, v1);
    long sum = 0;
    // The end row and column are left out, so a neighbouring cell's pixels are not counted.
    for (int y = int(v0 * atlas.height); y < int(v1 * atlas.height); ++y)
      for (int x = int(u0 * atlas.width); x < int(u1 * atlas.width); ++x)
        sum += atlas.pixels[size_t(y * atlas.width + x)];
    return sum;
  };
  const long on = coverage(Icon::ToggleOn), off = coverage(Icon::ToggleOff), phone = coverage(Icon::Phone);
  EXPECT_GT(on, 0);
  EXPECT_GT(phone, 0);
  // Multiplied before dividing, as 6 / 5 alone is 1 in whole numbers: an off of 1000 needs an on
  // above 1200.
  EXPECT_GT(on, off * 6 / 5) << "on is a filled switch, off an empty one";
  // An undrawn off switch would sum to 0 and still pass the comparison above.
  EXPECT_GT(off, 0);
}

}  // namespace
