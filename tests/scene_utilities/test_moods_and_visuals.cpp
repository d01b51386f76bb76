// Faces that follow moods, what moves a jumper's mood in play, per-object
// materials under a merge fade, and the constant spin.
#include <gtest/gtest.h>

#include <cmath>

#include "core/level_manager.h"
#include "platform/engine.h"
#include "rope/jumper.h"
#include "scene_utilities/char_mood.h"
#include "scene_utilities/mood_collector.h"
#include "scene_utilities/rotate_the_object.h"
#include "scenes/scenes.h"
#include "tests/game_fixture.h"

namespace skipline {
namespace {

using platform::Engine;
using platform::SceneObject;
using Mood = CharMood::Mood;

class Bare : public ::testing::Test {
 protected:
  Bare() {
    engine.echoWarnings = false;
    engine.RegisterScene(0, "bare", [](Engine&) {});
    engine.LoadScene(0);
  }
  void Frame() { engine.Frame(1.0f / 60.0f); }
  Engine engine;
};

// 0, 1, 2 for the face that shows alone; -1 for none; -2 for more than one.
int Shown(const SceneObject& faces) {
  // The first active face replaces -1 and a second one turns the result into -2, where it stays.
  // With faces 0 and 2 active it goes from -1 to 0 to -2.
  int shown = -1;
  for (int k = 0; k < 3; ++k)
    if (faces.Child(k)->ActiveSelf()) shown = shown == -1 ? k : -2;
  return shown;
}

TEST_F(Bare, TheFaceFollowsTheMoodInTheNextFrameStep) {
  SceneObject& character = engine.CreateObject("Character");
  auto& mood = character.AddComponent<CharMood>();
  SceneObject& faces = engine.CreateObject("Faces", &character);
  // The order of creation fixes the child index, which is what the cases below expect: 0 normal, 1
  // sad, 2 happy.
  for (const char* n : {"Normal", "Sad", "Happy"}) engine.CreateObject(n, &faces);
  // The mood is linked before the first frame because the collector's start step already shows it.
  faces.AddComponent<MoodCollector>().charMood = &mood;
  Frame();
  EXPECT_EQ(Shown(faces), 0) << "the start step shows the mood the character starts with";

  struct Case {
    Mood mood;
    int face;
  };
  // The values 3 and -1 name no face, so all three must be hidden. A real mood follows the first
  // of them to show that the faces come back after none was active.
  for (Case c : {Case{Mood::Mutlu, 2}, Case{Mood::Uzgun, 1}, Case{Mood::Normal, 0}, Case{static_cast<Mood>(3), -1},
                 Case{Mood::Mutlu, 2}, Case{static_cast<Mood>(-1), -1}}) {
    mood.activeMood = c.mood;
    Frame();
    EXPECT_EQ(Shown(faces), c.face) << "mood " << static_cast<int>(c.mood);
  }
}

TEST_F(Bare, ASpinWithTheDefaultsTurnsFortyDegreesAboutLocalYInHalfASecond) {
  SceneObject& parent = engine.CreateObject("Tilted");
  // The parent lies on its side, so its local y is not the world's. A spin about world y would
  // show up in the coin's local x angle and fail the checks below.
  parent.SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
  SceneObject& coin = engine.CreateObject("Coin", &parent);
  coin.AddComponent<Rotate_the_object>();
  Frame();  // the start step; the spin starts with this frame
  const platform::Quat before = coin.localRotation;
  // Thirty frames at 80 degrees a second make 30 × 80 / 60 = 40 degrees. The y angle below counts
  // from before the start frame, so it covers 31 frames, about 41.33 degrees.
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_NEAR(platform::AngleBetween(before, coin.localRotation), 40.0f, 0.05f);
  const platform::Vec3 e = coin.LocalEulerAngles();
  EXPECT_NEAR(e.x, 0.0f, 0.01f);
  EXPECT_NEAR(e.z, 0.0f, 0.01f);
  EXPECT_NEAR(e.y, 80.0f / 60.0f * 31.0f, 0.05f) << "local y, whatever the parent's turn";
}

class JumperMoods : public testing::GameTest {
 protected:
  // The collector sits on the object whose children are the faces, so its owner is what Shown
  // expects. The index must lie within the level manager's list.
  const SceneObject& FacesOf(int i) {
    return lm().jumperControlList[size_t(i)]->Model()->GetComponentInChildren<MoodCollector>()->object();
  }
  Mood MoodOf(int i) { return lm().jumperControlList[size_t(i)]->Model()->GetComponent<CharMood>()->activeMood; }
};

TEST_F(JumperMoods, APaymentCheersItsJumperForAMoment) {
  PrimeRoster({{0, 1}, {1, 1}});
  BootGame();
  RunUntil(1.0);
  ASSERT_EQ(Shown(FacesOf(0)), 0);
  // The counter is static and may not start at zero, so the payment is noticed as a change from
  // this value.
  const int paid = Jumper::paymentsMade;
  engine.input().PressKey(platform::Key::W);  // every jumper pays once, 0.5 s on
  // Going one frame at a time ends the loop in the very frame of the payment. A longer step would
  // miss the single frame in which the mood has changed and the face has not.
  while (Jumper::paymentsMade == paid) {
    EXPECT_EQ(MoodOf(0), Mood::Normal);
    Frames(1);
  }
  EXPECT_EQ(MoodOf(0), Mood::Mutlu) << "happy in the frame of the payment";
  EXPECT_EQ(Shown(FacesOf(0)), 0) << "the face follows in the frame step of the next frame";
  Frames(1);
  EXPECT_EQ(Shown(FacesOf(0)), 2) << "the happy face shows in the next frame";
  EXPECT_EQ(Shown(FacesOf(1)), 2);
  // Still happy 0.6 s on and normal 0.3 s after that, which places the end of the cheer between
  // the two.
  RunUntil(engine.time().time + 0.6);
  EXPECT_EQ(Shown(FacesOf(0)), 2);
  RunUntil(engine.time().time + 0.3);
  EXPECT_EQ(MoodOf(0), Mood::Normal);
  EXPECT_EQ(Shown(FacesOf(0)), 0) << "back to normal after the moment";
}

TEST_F(JumperMoods, TheLoseScreenSaddensEveryJumperEvenWhenItPays) {
  PrimeRoster({{0, 1}, {1, 1}});
  BootGame();
  RunUntil(1.0);
  lm().Fail();
  // Half a second after the failure nothing has changed; the further 0.6 s below makes 1.1 s, just
  // past the one second delay.
  RunUntil(engine.time().time + 0.5);
  EXPECT_EQ(Shown(FacesOf(0)), 0) << "not before the lose screen shows, a second after the failure";
  RunUntil(engine.time().time + 0.6);
  EXPECT_EQ(Shown(FacesOf(0)), 1);
  EXPECT_EQ(Shown(FacesOf(1)), 1);
  lm().jumperControlList[0]->Cheer();
  // Two frames, because a face shows a changed mood one frame late; after a single frame a wrong
  // cheer could still go unseen.
  Frames(2);
  EXPECT_EQ(Shown(FacesOf(0)), 1) << "a cheer does not lift a lost level";
  auto replay = TargetCenter(engine, "lose.replay");
  ASSERT_TRUE(replay);
  engine.input().Tap(*replay);
  RunUntil(engine.time().time + 1.2);  // the scene loads again a second later
  EXPECT_EQ(Shown(FacesOf(0)), 0) << "the replayed level starts cheerful again";
}

TEST_F(JumperMoods, AMergeFadesOnlyTheMergedAndCheersTheOneThatTakesIt) {
  // The first two are alike and can merge: the jumper in slot 0 takes the one in slot 1, and slot
  // 2 is a bystander.
  PrimeRoster({{0, 1}, {0, 1}, {1, 1}});
  BootGame();
  RunUntil(1.2);
  platform::Ref<Jumper> first = lm().jumperControlList[0];
  platform::Ref<Jumper> other = lm().jumperControlList[2];
  platform::Ref<SceneObject> merged = lm().jumperList[1];
  auto p = TargetCenter(engine, "merge");
  ASSERT_TRUE(p);
  engine.input().Tap(*p);
  // Halfway through the 0.6 s merge, so the fade has begun and the merged jumper still exists.
  RunUntil(engine.time().time + 0.3);
  // Every part of the merged jumper fades on its own; nobody else does.
  std::vector<platform::MeshRenderer*> parts;
  merged->GetComponentsInChildren(parts);
  // Without a minimum, the loop below would pass on an empty list.
  ASSERT_GT(parts.size(), 10u);
  for (auto* r : parts) EXPECT_LT(r->material.GetFloat("_Opacity"), 1.0f) << r->object().name();
  // If jumpers shared materials, fading one would show here as an opacity below 1 on the others.
  for (const platform::Ref<Jumper>& j : {first, other}) {
    std::vector<platform::MeshRenderer*> mine;
    j->object().GetComponentsInChildren(mine);
    for (auto* r : mine) EXPECT_EQ(r->material.GetFloat("_Opacity"), 1.0f) << r->object().name();
  }
  RunUntil(engine.time().time + 0.33);  // the merge lands at 0.6 s
  EXPECT_EQ(first->level, 2);
  EXPECT_EQ(first->Model()->GetComponent<CharMood>()->activeMood, Mood::Mutlu);
}

}  // namespace
}  // namespace skipline
