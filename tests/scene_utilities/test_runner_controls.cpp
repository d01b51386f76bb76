// The runner's controls one by one: the following camera, the player's
// steering and heading, forward and sideways motion, the steering feeder,
// and the pointer and held keys they read.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "core/input_panel.h"
#include "core/level_manager.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "scene_utilities/camera_follow.h"
#include "scene_utilities/move_forward.h"
#include "scene_utilities/move_horizontal.h"
#include "scene_utilities/player.h"
#include "scene_utilities/steering_input.h"

namespace skipline {
namespace {

using platform::Engine;
using platform::SceneObject;
using platform::Vec3;

constexpr float kDt = 1.0f / 60.0f;

// The game state and valX are static and outlive each engine, so the fixture puts both in play on
// the way in and resets them on the way out. A test that leaves the state changed then can't
// disturb the next one.
class Controls : public ::testing::Test {
 protected:
  Controls() {
    engine.echoWarnings = false;
    engine.RegisterScene(0, "controls", [](Engine& e) {
      // The panel comes with the scene, since the tests reach it through InputPanel::instance.
      // SteeringInput shares its object, which lets a test fetch it from there and switch it off.
      SceneObject& panel = e.CreateObject("InputPanel");
      panel.AddComponent<InputPanel>();
      panel.AddComponent<SteeringInput>();
    });
    engine.LoadScene(0);
    LevelManager::gamestate = GameState::Normal;
    InputPanel::valX = 0.0f;
  }
  ~Controls() override {
    LevelManager::gamestate = GameState::BeforeStart;
    InputPanel::valX = 0.0f;
  }
  void Frame() { engine.Frame(kDt); }
  // Turns a heading from 0 to 360 into one around zero, so that left is negative: 350 becomes -10,
  // while 180 stays 180.
  float Heading(const SceneObject& o) {
    float y = o.LocalEulerAngles().y;
    return y > 180.0f ? y - 360.0f : y;
  }
  Engine engine;
};

TEST_F(Controls, TheCameraClosesItsFractionOfTheWayEveryLateStep) {
  SceneObject& target = engine.CreateObject("Target");
  target.localPosition = {0, 0, 8};
  SceneObject& cam = engine.CreateObject("Camera");
  auto& follow = cam.AddComponent<CameraFollow>();
  follow.target = &target;
  struct Case {
    float smooth;
    float distanceAfter;
  };
  // From 8 units away, a step of 0.125 leaves 7. Above 1 the fraction acts as 1 and the camera
  // lands on the target without overshooting; zero, negative and NaN values leave it where it was.
  for (Case c : {Case{0.125f, 7.0f}, Case{1.0f, 0.0f}, Case{3.0f, 0.0f}, Case{0.0f, 8.0f}, Case{-1.0f, 8.0f},
                 Case{std::numeric_limits<float>::quiet_NaN(), 8.0f}}) {
    cam.localPosition = {0, 0, 0};
    follow.smoothSpeed = c.smooth;
    Frame();
    EXPECT_NEAR(Length(target.Position() - cam.Position()), c.distanceAfter, 1e-5f) << "smoothSpeed " << c.smooth;
  }
  // With an offset it settles at the offset; in FinishState2 it stays put.
  follow.smoothSpeed = 0.125f;
  // The target stands at z 8, so the camera should settle at (0, 9, 8 - 13) = (0, 9, -5). After
  // 200 steps of an eighth, what remains of the way is far below the tolerance.
  follow.offset = {0, 9, -13};
  cam.localPosition = {0, 0, 0};
  for (int i = 0; i < 200; ++i) Frame();
  EXPECT_NEAR(Length(cam.Position() - Vec3{0, 9, -5}), 0.0f, 1e-3f);
  LevelManager::gamestate = GameState::FinishState2;
  // The target jumps well away, so a camera that still followed would move visibly in a single
  // frame.
  target.localPosition = {5, 0, 50};
  Frame();
  EXPECT_NEAR(Length(cam.Position() - Vec3{0, 9, -5}), 0.0f, 1e-3f);
}

TEST_F(Controls, ThePlayerEasesItsSteeringAndStaysInsideItsLimits) {
  SceneObject& p = engine.CreateObject("Player");
  p.AddComponent<Player>();
  Frame();
  InputPanel::valX = 0.5f;
  Frame();
  // One frame takes five percent off: 0.5 × 0.95 = 0.475.
  EXPECT_FLOAT_EQ(InputPanel::valX, 0.475f);
  EXPECT_LE(p.localPosition.x, 7.0f);

  LevelManager::gamestate = GameState::BeforeStart;
  const Vec3 at = p.localPosition;
  Frame();
  EXPECT_FLOAT_EQ(InputPanel::valX, 0.475f) << "outside play nothing eases or steers";
  EXPECT_EQ(p.localPosition, at);
  LevelManager::gamestate = GameState::Normal;

  // Pushed about at random, hard and soft: x within ±7, heading within ±30.
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> push(-0.6f, 0.6f);
  float widest = 0.0f, mostTurned = 0.0f;
  for (int i = 0; i < 3000; ++i) {
    // A new push comes every seventh frame and fades by the player's own easing in between. Every
    // third push, at frames 0, 21, 42 and so on, has full strength up to 0.6; the others reach at
    // most 0.03, which asks for no more than 30 degrees.
    if (i % 7 == 0) InputPanel::valX = push(rng) * (i % 3 == 0 ? 1.0f : 0.05f);
    Frame();
    widest = std::max(widest, std::fabs(p.localPosition.x));
    mostTurned = std::max(mostTurned, std::fabs(Heading(p)));
  }
  EXPECT_LE(widest, 7.0f);
  // The lower bounds here and on the turn show that the pushes really reach the limits. Without
  // them a player that hardly moved would pass.
  EXPECT_GT(widest, 6.9f) << "the pushes reach the edges";
  EXPECT_LE(mostTurned, 30.0f + 1e-3f);
  EXPECT_GT(mostTurned, 29.0f);
}

// Steered and held one way, the runner turns that way: a tenth of the way
// to 1000 × valX degrees every frame, left below 0 and right above it, up to
// 30 degrees either way.
TEST_F(Controls, ThePlayerHeadsTheWayItIsSteered) {
  SceneObject& p = engine.CreateObject("Player");
  p.AddComponent<Player>();
  Frame();
  struct Case {
    float valX;
    int frames;
    float heading;
  };
  // Each frame leaves nine tenths of the rest, so ten frames cover 1 - 0.9^10, about 0.651. For
  // valX 0.02 that is 13.03 of the 20 degrees asked for.
  const float eased = 1.0f - std::pow(0.9f, 10.0f);  // ten frames' share of the way
  // The stronger cases ask for 50 degrees. Twelve free frames would reach about 35.9, so the limit
  // of 30 is what shows.
  for (Case c : {Case{-0.02f, 10, -20.0f * eased}, Case{0.02f, 10, 20.0f * eased}, Case{-0.05f, 12, -30.0f},
                 Case{0.05f, 12, 30.0f}}) {
    p.localPosition = {};
    p.SetLocalEulerAngles({});
    for (int i = 0; i < c.frames; ++i) {
      // Set again before every frame because the player eases valX as it runs; set once, it would
      // shrink and the expected angles would not hold.
      InputPanel::valX = c.valX;  // held
      Frame();
    }
    EXPECT_NEAR(Heading(p), c.heading, 1e-3f) << "valX " << c.valX << " held for " << c.frames << " frames";
  }
}

TEST_F(Controls, AtAnEdgePushedOutwardsThePlayerHeadsAlmostStraight) {
  SceneObject& p = engine.CreateObject("Player");
  auto& player = p.AddComponent<Player>();
  Frame();
  p.localPosition.x = 7.0f;
  InputPanel::valX = 0.02f;  // a = 20 degrees, a hundredth of it at the edge
  // Away from the edge a tenth of 20 degrees gives 2. At the edge, steering outwards, a hundredth
  // of that remains: 0.02. AnglleVec is called directly, with no frame between the checks, so the
  // heading stays at zero.
  EXPECT_NEAR(player.AnglleVec().y, 0.02f, 1e-5f);
  p.localPosition.x = 6.9f;
  EXPECT_NEAR(player.AnglleVec().y, 2.0f, 1e-5f);
  p.localPosition.x = -7.0f;
  EXPECT_NEAR(player.AnglleVec().y, 2.0f, 1e-5f) << "only outwards counts";
  InputPanel::valX = -0.02f;
  EXPECT_NEAR(player.AnglleVec().y, -0.02f, 1e-5f);
  InputPanel::valX = 0.25f;  // 250 degrees wraps to −110, clamped
  p.localPosition.x = 0.0f;
  // A tenth of the wrapped -110 is -11, so steering this hard to the right turns the runner left.
  EXPECT_NEAR(player.AnglleVec().y, -11.0f, 1e-4f);

  struct Case {
    float u, v;
    bool equal;
  };
  const float tiny = std::numeric_limits<float>::denorm_min();
  // The cases fit a tolerance of a millionth of the larger value, with a floor of eight times the
  // smallest float for values near zero. At 1e6 that allows a gap of 0.5 but not 2, and the
  // comparison at the floor is strict.
  for (Case c : {Case{7.0f, 7.0f, true}, Case{7.0f, std::nextafter(7.0f, 8.0f), true}, Case{7.0f, 7.00001f, false},
                 Case{0.0f, 0.0f, true}, Case{0.0f, 7.0f * tiny, true}, Case{0.0f, 8.0f * tiny, false},
                 Case{-7.0f, 7.0f, false}, Case{1e6f, 1e6f + 0.5f, true}, Case{1e6f, 1e6f + 2.0f, false}})
    EXPECT_EQ(Player::Approximately(c.u, c.v), c.equal) << c.u << " ~ " << c.v;
}

TEST_F(Controls, ForwardAndSidewaysMotionOnlyInPlay) {
  SceneObject& rig = engine.CreateObject("Rig");
  rig.SetLocalEulerAngles({0, 90, 0});  // forward is its own +z: world +x here
  rig.AddComponent<MoveForward>();
  SceneObject& marker = engine.CreateObject("Marker", &rig);
  marker.AddComponent<MoveHorizontal>();
  Frame();
  const Vec3 start = rig.localPosition;
  // Sixty frames are one second, so the distance covered is the speed of 10 units a second.
  for (int i = 0; i < 60; ++i) Frame();
  EXPECT_NEAR(rig.localPosition.x - start.x, 10.0f, 1e-3f);
  EXPECT_NEAR(rig.localPosition.z - start.z, 0.0f, 1e-3f);
  // The feeder writes the panel's value in each frame and would overwrite the numbers set below.
  InputPanel::instance->object().GetComponent<SteeringInput>()->enabled = false;  // set by hand here
  InputPanel::instance->horizontal = 0.006f;                                      // 0.1 a frame
  Frame();
  EXPECT_NEAR(marker.localPosition.x, 0.1f, 1e-5f);
  // At 0.1 a frame for 0.006, a value of 1 would move the marker by about 16.7 in one frame, past
  // the limit, so it must stop exactly there.
  InputPanel::instance->horizontal = 1.0f;
  Frame();
  EXPECT_FLOAT_EQ(marker.localPosition.x, MoveHorizontal::kLimit);
  InputPanel::instance->horizontal = -5.0f;
  Frame();
  EXPECT_FLOAT_EQ(marker.localPosition.x, -MoveHorizontal::kLimit);
  // Back to the right limit first, so that the push to the left outside play would show if it had
  // any effect.
  InputPanel::instance->horizontal = 5.0f;
  Frame();
  LevelManager::gamestate = GameState::FinishState1;
  const Vec3 held = rig.localPosition;
  InputPanel::instance->horizontal = -0.5f;
  Frame();
  EXPECT_EQ(rig.localPosition, held);
  EXPECT_FLOAT_EQ(marker.localPosition.x, MoveHorizontal::kLimit);
}

TEST_F(Controls, ADragAndTheArrowKeysFeedTheSteering) {
  // A width of 1000 makes the shares easy to read: from 400 to 450 is 50 / 1000 = 0.05. The stop
  // at 430 on the way changes nothing, as moves within a frame add up.
  engine.screen() = {1000, 2000};
  platform::Input& in = engine.input();
  in.PointerDown({400, 900});
  Frame();
  EXPECT_EQ(InputPanel::valX, 0.0f) << "a press alone does not steer";
  in.PointerMove({430, 950});
  in.PointerMove({450, 900});
  Frame();
  EXPECT_FLOAT_EQ(InputPanel::valX, 0.05f) << "the frame's drag as a share of the width";
  EXPECT_FLOAT_EQ(InputPanel::instance->horizontal, 0.05f);
  Frame();
  // The two values behave differently when the pointer rests: valX is left as it was, while
  // horizontal drops to zero. No player is in this scene, so nothing eases valX either.
  EXPECT_FLOAT_EQ(InputPanel::valX, 0.05f) << "a held still pointer leaves valX to the runner";
  EXPECT_EQ(InputPanel::instance->horizontal, 0.0f);
  in.PointerUp({350, 900});
  Frame();
  // The release itself carries a position: from 450 back to 350 is -100 / 1000 = -0.1.
  EXPECT_FLOAT_EQ(InputPanel::valX, -0.1f) << "the last move before the release counts";
  in.PointerMove({900, 900});
  Frame();
  EXPECT_FLOAT_EQ(InputPanel::valX, -0.1f) << "a pointer that is up does not steer";

  in.PressKey(platform::Key::Left);
  Frame();
  EXPECT_LT(InputPanel::valX, 0.0f);
  EXPECT_LT(InputPanel::instance->horizontal, 0.0f);
  Frame();
  EXPECT_LT(InputPanel::instance->horizontal, 0.0f) << "held across frames";
  in.ReleaseKey(platform::Key::Left);
  in.PressKey(platform::Key::Right);
  in.ReleaseKey(platform::Key::Right);  // a press shorter than a frame still steers once
  Frame();
  EXPECT_GT(InputPanel::instance->horizontal, 0.0f);
  Frame();
  EXPECT_EQ(InputPanel::instance->horizontal, 0.0f);
  EXPECT_FALSE(in.GetKey(platform::Key::Right));
}

// Drives the input object without the engine's frames, so EndFrame has to be called by hand.
TEST_F(Controls, APointerPressIsATapAndItsDragIsCountedOnlyWhileHeld) {
  platform::Input& in = engine.input();
  in.PointerMove({10, 10});
  EXPECT_EQ(in.PointerDelta().x, 0.0f);
  in.PointerDown({100, 200});
  ASSERT_EQ(in.Taps().size(), 1u);
  EXPECT_EQ(in.Taps()[0], (platform::Vec2{100, 200}));
  EXPECT_TRUE(in.PointerWentDown());
  in.PointerMove({130, 190});
  EXPECT_EQ(in.PointerDelta(), (platform::Vec2{30, -10}));
  // Ending the frame clears the drag and the taps but not the held state. The pointer's last
  // position is kept too, so the release at 140 counts 10 from 130.
  in.EndFrame();
  EXPECT_TRUE(in.PointerHeld());
  EXPECT_EQ(in.PointerDelta(), (platform::Vec2{0, 0}));
  EXPECT_TRUE(in.Taps().empty());
  in.PointerUp({140, 190});
  EXPECT_FALSE(in.PointerHeld());
  EXPECT_TRUE(in.PointerWentUp());
  EXPECT_EQ(in.PointerDelta().x, 10.0f);
}

// The finish line: the player's trigger entry, in play or not.
TEST_F(Controls, OnlyTheFinishLineFinishes) {
  SceneObject& p = engine.CreateObject("Player");
  auto& player = p.AddComponent<Player>();
  auto& body = p.AddComponent<platform::Collider>();
  body.size = {1, 5, 1};
  SceneObject& wall = engine.CreateObject("Wall");
  // A trigger without the tag, met in play before the line, shows that entering just any trigger
  // does not finish the run.
  wall.localPosition = {0, 0, 5};
  auto& w = wall.AddComponent<platform::Collider>();
  w.isTrigger = true;
  SceneObject& line = engine.CreateObject("FinishLine");
  line.tag = "FinishLine";
  line.localPosition = {0, 0, 10};
  auto& l = line.AddComponent<platform::Collider>();
  l.isTrigger = true;
  Frame();
  // The player is placed straight into the trigger, and the frame that follows reports the entry.
  p.localPosition.z = 5;
  Frame();
  EXPECT_FALSE(player.finished);
  LevelManager::gamestate = GameState::FinishState1;
  p.localPosition.z = 10;
  Frame();
  EXPECT_TRUE(player.finished) << "the line counts outside play too";
}

}  // namespace
}  // namespace skipline
