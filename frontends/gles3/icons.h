#pragma once
// The UI's pictures, drawn from code: the game ships no image files, so a
// sprite path names one of these icons by a word in it ("UI/Retry" → the
// circular arrow, "Shop/CoinIcon" → the coin). An icon is a coverage mask the
// image's colour tints, as a white sprite would be tinted.
#include <cstdint>
#include <string_view>
#include <vector>

namespace skipline::gfx {

enum class Icon : uint8_t {
  None,
  Retry,
  Coin,
  Star,
  Lock,
  Play,
  Pause,
  Plus,
  Check,
  Close,
  ArrowUp,
  Heart,
  Bolt,
  Gear,
  Sound,
  Person,
  Ghost,
  ToggleOn,
  ToggleOff,
  Phone,
  HandUp,  // a hand pointing its finger up, and the same turned
  HandDown,
  HandLeft,
  Count
};

// The icon a sprite path asks for, by its words (split at punctuation and
// at camel-case humps, compared without case); Icon::None when no word is known.
Icon IconForSprite(std::string_view spritePath);

struct IconAtlas {
  int width = 0, height = 0;
  int cell = 0;                 // pixels per icon cell, square
  std::vector<uint8_t> pixels;  // coverage, rows top down
};

// Paints every icon into one mask (the desktop's build does it, the page as it
// starts: see BakedIcons).
IconAtlas PaintIcons(int cell = 128);
// The icons PaintIcons() paints at its default cell: on the desktop as its
// build painted them (frontends/headless/tools/icon_bake.cpp), unpacked the
// first time they are asked for; in the page painted then
// (frontends/web/painted_icons.cpp).
const IconAtlas& BakedIcons();

// The icon's cell in atlas coordinates 0 … 1 (v down, as uploaded).
void IconCell(const IconAtlas& atlas, Icon icon, float& u0, float& v0, float& u1, float& v1);

}  // namespace skipline::gfx
