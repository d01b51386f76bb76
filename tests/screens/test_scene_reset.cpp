// Key R: the rope game keeps it for the ghost rope; the reload key lives in
// scenes where R is free. The loader shows the game's name while it waits.
#include <gtest/gtest.h>

#include "scenes/screens_scene.h"
#include "screens_fixture.h"

namespace skipline::testing {
namespace {

class SceneKeys : public ScreensTest {};

TEST_F(SceneKeys, RInTheRopeGameHidesTheGhostRopeAndReloadsNothing) {
  BootGame();
  RunUntil(1.0);
  engine.input().PressKey(platform::Key::T);
  Frames(1);
  ASSERT_TRUE(LevelManager::instance->ghostRopeActive);
  const int loads = Loads();
  engine.input().PressKey(platform::Key::R);
  Frames(2);
  EXPECT_FALSE(LevelManager::instance->ghostRopeActive);
  EXPECT_EQ(Loads(), loads);
}

TEST_F(SceneKeys, RReloadsAScenePlacedWithTheResetKey) {
  constexpr int kScene = 7;
  int builds = 0;
  engine.RegisterScene(kScene, "Reset", [&builds](platform::Engine& e) {
    ++builds;
    AddSceneReset(e);
  });
  engine.LoadScene(kScene);
  Frames(3);
  ASSERT_EQ(builds, 1);
  engine.input().PressKey(platform::Key::R);
  Frames(1);
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(engine.ActiveSceneIndex(), kScene);
  Frames(3);
  EXPECT_EQ(builds, 2) << "once per press";
}

TEST_F(SceneKeys, TheLoaderShowsTheGamesNameOverTheSky) {
  Boot();
  Frames(6);  // 0.1 s
  ASSERT_EQ(engine.ActiveSceneIndex(), kLoaderScene);
  platform::SceneObject* title = engine.FindObject("Title");
  ASSERT_NE(title, nullptr);
  EXPECT_TRUE(title->ActiveInHierarchy());
  EXPECT_EQ(title->GetComponent<platform::Text>()->text, "SKIPLINE");
  platform::Rect r = title->GetComponent<platform::RectTransform>()->ScreenRect();
  EXPECT_GT(r.x + r.width, 0.0f);
  EXPECT_LT(r.x, float(engine.screen().width));
  EXPECT_GT(engine.MainCamera()->background.b, 0.9f) << "sky blue behind it";
  RunUntil(0.25);
  EXPECT_EQ(engine.ActiveSceneIndex(), kGameScene);
}

}  // namespace
}  // namespace skipline::testing
