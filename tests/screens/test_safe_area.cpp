// The interface keeps clear of the phone's own edges: the top bar and the
// coin counter move down by the top inset, the shop up by the bottom one,
// and without insets everything stands where it always did.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "core/game_manager.h"
#include "economy/cash_panel.h"
#include "economy/upgrade_panel.h"
#include "frontends/desktop/services_desktop.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "scenes/scenes.h"

namespace skipline {
namespace {

struct Edges {
  float top, bottom;  // screen pixels from the top
};

Edges EdgesOf(const platform::SceneObject& o) {
  const platform::Rect r = o.GetComponent<platform::RectTransform>()->ScreenRect();
  return {std::min(r.y, r.y + r.height), std::max(r.y, r.y + r.height)};
}

// Where the pieces stand 2 s into a game with coins to spend (every card raised).
struct Layout {
  std::vector<Edges> top;   // the top bar's buttons and level, the coin counter
  std::vector<Edges> shop;  // each card and its price
};

Layout Play(platform::Screen screen) {
  platform::EngineServices s;
  s.seed = 5;
  s.screen = screen;
  platform::Engine e(std::move(s));
  e.echoWarnings = false;
  RegisterDesktopAssets(e, true, std::cerr);
  RegisterGameScenes(e);
  e.store().SetFloat("totalCoin", 1000.0f);
  e.LoadScene(kLoaderScene);
  while (e.time().time < 2.0) e.Frame(1.0f / 60.0f);
  Layout l;
  for (const char* name : {"RetryButton", "LevelText", "CashPanel"}) {
    platform::SceneObject* o = e.FindObject(name);
    EXPECT_NE(o, nullptr) << name;
    if (o) l.top.push_back(EdgesOf(*o));
  }
  for (int k = 0; k < 3; ++k) {
    l.shop.push_back(EdgesOf(*UpgradePanel::instance->Card(k)));
    l.shop.push_back(EdgesOf(*UpgradePanel::instance->Second(k)));
  }
  return l;
}

TEST(SafeArea, TheTopBarAndTheShopStayInsideThePhonesInsets) {
  // A tall phone at 3 pixels a point: 47 points kept at the top, 34 at the bottom.
  const platform::Screen plain(1170, 2532);
  platform::Screen phone = plain;
  phone.safeArea = {0.0f, 141.0f, 0.0f, 102.0f};
  const Layout free = Play(plain), kept = Play(phone);
  ASSERT_EQ(free.top.size(), kept.top.size());
  for (size_t i = 0; i < kept.top.size(); ++i) {
    EXPECT_NEAR(kept.top[i].top - free.top[i].top, 141.0f, 0.5f) << "top piece " << i;
    EXPECT_GE(kept.top[i].top, 141.0f) << "top piece " << i;
  }
  for (size_t i = 0; i < kept.shop.size(); ++i) {
    EXPECT_NEAR(free.shop[i].bottom - kept.shop[i].bottom, 102.0f, 0.5f) << "shop piece " << i;
    EXPECT_LE(kept.shop[i].bottom, 2532.0f - 102.0f) << "shop piece " << i << ": a raised card";
  }
}

TEST(SafeArea, WithoutInsetsEveryPieceStandsWhereTheScenePutsIt) {
  const Layout l = Play(platform::Screen(1080, 1920));
  // The scene's own places at its reference size: the counter 260 below the top, 130 high; a raised card
  // kRaisedY above the bottom.
  EXPECT_NEAR(l.top[2].top, 260.0f - 65.0f, 0.5f);
  for (size_t i = 0; i < l.shop.size(); i += 2)
    EXPECT_NEAR(l.shop[i].bottom, 1920.0f - UpgradePanel::kRaisedY, 0.5f) << "card " << i / 2;
}

}  // namespace
}  // namespace skipline
