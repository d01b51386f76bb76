// The runner scene (index 2), built from code: a runner on a long track that
// runs forward on its own and steers from a sideways drag or the arrow keys,
// a camera that follows it, a marker that slides with the drag, spinning
// bonus coins, and a finish line that wins the level.
#include <memory>
#include <string>

#include "audio/game_audio_source.h"
#include "core/game_manager.h"
#include "core/level_asset.h"
#include "core/level_manager.h"
#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "scene_utilities/camera_follow.h"
#include "scene_utilities/move_forward.h"
#include "scene_utilities/move_horizontal.h"
#include "scene_utilities/pickup_coin.h"
#include "scene_utilities/player.h"
#include "scene_utilities/rotate_the_object.h"
#include "scene_utilities/steering_input.h"
#include "scenes/character_parts.h"
#include "scenes/mesh_parts.h"
#include "scenes/play_canvas.h"
#include "scenes/runner_track.h"
#include "scenes/scenes.h"
#include "scenes/screens_scene.h"
#include "scenes/tunables.h"

namespace skipline {

using platform::Color;
using platform::Engine;
using platform::MeshShape;
using platform::SceneObject;
using platform::Vec3;
namespace track = runner_track;
using mesh_parts::Mesh;

namespace {

std::shared_ptr<platform::AnimatorController> RunnerController() {
  auto run = std::make_shared<platform::AnimationClip>();
  run->name = "Walk";
  run->length = 0.42f;
  run->loop = true;
  auto c = std::make_shared<platform::AnimatorController>();
  c->states = {{"Walk", run, ""}};
  c->defaultState = "Walk";
  return c;
}

void BuildTrack(Engine& e) {
  Mesh(e, nullptr, "Grass", MeshShape::Plane, {0, -0.05f, track::kLength * 0.5f - 100.0f},
       {60.0f, 1.0f, (track::kLength + 200.0f) / 10.0f}, {0.45f, 0.75f, 0.35f, 1});
  Mesh(e, nullptr, "Track", MeshShape::Plane, {0, 0, track::kLength * 0.5f - 20.0f},
       {track::kHalfWidth * 0.2f, 1.0f, (track::kLength + 40.0f) / 10.0f}, {0.93f, 0.62f, 0.42f, 1});
  for (float side : {-1.0f, 1.0f})
    Mesh(e, nullptr, "Kerb", MeshShape::Box, {side * (track::kHalfWidth + 0.25f), 0.2f, track::kLength * 0.5f - 20.0f},
         {0.5f, 0.4f, track::kLength + 40.0f}, {0.96f, 0.96f, 0.96f, 1});
  for (float z = 6.0f; z < track::kFinishZ + 60.0f; z += 8.0f)
    for (float x : {-track::kHalfWidth / 3.0f, track::kHalfWidth / 3.0f})
      Mesh(e, nullptr, "Lane Mark", MeshShape::Box, {x, 0.02f, z}, {0.3f, 0.04f, 3.0f}, {1, 1, 1, 0.9f});

  // The finish line: a chequered strip, two posts and a banner over a
  // trigger as wide as the track.
  SceneObject& finish = e.CreateObject("FinishLine");
  finish.tag = "FinishLine";
  finish.localPosition = {0, 0, track::kFinishZ};
  auto& line = finish.AddComponent<platform::Collider>();
  line.isTrigger = true;
  line.center = {0, 3.0f, 0};
  line.size = {2.0f * track::kHalfWidth + 2.0f, 6.0f, 1.0f};
  const int squares = 10;
  const float w = 2.0f * track::kHalfWidth / float(squares);
  for (int row = 0; row < 2; ++row)
    for (int k = 0; k < squares; ++k) {
      bool dark = (k + row) % 2 == 0;
      Mesh(e, &finish, "Chequer", MeshShape::Box,
           {-track::kHalfWidth + w * (float(k) + 0.5f), 0.03f, (float(row) - 0.5f) * w}, {w, 0.05f, w},
           dark ? Color{0.1f, 0.1f, 0.12f, 1} : Color{0.97f, 0.97f, 0.97f, 1});
    }
  const float postHalf = 0.5f * (track::kBannerY + 0.5f * track::kBannerHeight);
  for (float side : {-1.0f, 1.0f})
    Mesh(e, &finish, "Post", MeshShape::Cylinder, {side * (track::kHalfWidth + 0.6f), postHalf, 0},
         {0.5f, postHalf, 0.5f}, {0.95f, 0.95f, 0.95f, 1});
  SceneObject& banner = Mesh(e, &finish, "Banner", MeshShape::Box, {0, track::kBannerY, 0},
                             {2.0f * track::kHalfWidth + 1.8f, track::kBannerHeight, 0.3f}, {0.9f, 0.2f, 0.25f, 1});
  SceneObject& word = e.CreateObject("Banner Text", &banner);
  // Well in front of the banner: the word turns to face the camera, and its
  // top leans back towards the banner when the camera looks down on it.
  word.localPosition = {0, 0, -1.5f};
  word.localScale = {1.0f / (2.0f * track::kHalfWidth + 1.8f), 1.0f / track::kBannerHeight, 1.0f};
  // The word's box is the banner's face, so that the word stands in its middle.
  word.AddComponent<platform::RectTransform>().sizeDelta = {2.0f * track::kHalfWidth + 1.8f, track::kBannerHeight};
  auto& text = word.AddComponent<platform::Text>();
  text.text = "FINISH";
  text.fontSize = track::kBannerFontSize;
  text.bold = true;

  // Bonus coins, turning where the runner can steer to them or past them.
  const float lanes[3] = {-track::kHalfWidth * 0.45f, 0.0f, track::kHalfWidth * 0.45f};
  int n = 0;
  for (float z = 18.0f; z < track::kFinishZ - 5.0f; z += 12.0f, ++n) {
    SceneObject& coin = e.CreateObject("Bonus Coin");
    coin.localPosition = {lanes[(n * 2) % 3], 1.6f, z};
    coin.AddComponent<Rotate_the_object>();
    auto& reach = coin.AddComponent<platform::Collider>();  // a cube: the same reach however it has turned
    reach.isTrigger = true;
    reach.size = {1.4f, 1.4f, 1.4f};
    coin.AddComponent<PickupCoin>().value = track::kCoinValue;
    SceneObject& disc = Mesh(e, &coin, "Coin", MeshShape::Cylinder, {}, {1.3f, 0.09f, 1.3f}, {1.0f, 0.8f, 0.15f, 1});
    disc.SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
  }
}

void BuildUi(Engine& e) {
  // The whole screen takes presses and drags; play starts 0.3 s in or at
  // the first press.
  PlayCanvas ui = BuildPlayCanvas(e, {{40, 0}, {400, 120}, "DragToSteer", "DRAG TO STEER"});
  ui.input.AddComponent<SteeringInput>();
  SceneObject& canvasObj = ui.canvas;

  // The rope game's victory screen: the finish line opens it.
  BuildVictoryUi(e, canvasObj);
}

}  // namespace

void BuildRunnerScene(Engine& e) {
  e.CreateObject("GameManager").AddComponent<GameManager>();
  e.CreateObject("GameAudioSource").AddComponent<GameAudioSource>();

  SceneObject& levelObj = e.CreateObject("LevelManager");
  levelObj.AddComponent<LevelManager>().buildsRow = false;
  auto asset = std::make_shared<LevelAssetCreate>();
  for (int i = 0; i < tunables::kLevelTemplateCount; ++i)
    asset->levelTemplates.emplace_back(&e.CreateTemplate("Level " + std::to_string(i + 1)));
  e.resources().Register<LevelAssetCreate>("Scriptables/LevelAsset", asset);

  BuildTrack(e);

  // The runner: the rig runs forward, the player steers inside it, and the
  // marker slides with the drag a little way ahead.
  SceneObject& rig = e.CreateObject("Runner");
  rig.AddComponent<MoveForward>().speed = track::kSpeed;
  SceneObject& player = e.CreateObject("Player", &rig);
  player.AddComponent<Player>();
  auto& body = player.AddComponent<platform::Collider>();
  body.center = {0, 2.5f, 0};
  body.size = {1.6f, 5.0f, 1.0f};
  SceneObject& model = e.CreateObject("Model", &player);
  model.AddComponent<platform::Animator>().controller = RunnerController();
  auto& shirt = model.AddComponent<platform::SkinnedMeshRenderer>();
  shirt.material.name = "Shirt";
  shirt.material.color = {0.95f, 0.30f, 0.30f, 1};
  shirt.material.SetFloat("_Opacity", 1.0f);
  BuildCharacterParts(e, model, {shirt.material.color, {0.35f, 0.22f, 0.12f, 1}, {1.0f, 0.82f, 0.68f, 1}, true});

  SceneObject& marker = e.CreateObject("Marker", &rig);
  marker.localPosition = {0, 0.05f, track::kMarkerAhead};
  marker.AddComponent<MoveHorizontal>();
  Mesh(e, &marker, "Ring", MeshShape::Cylinder, {}, {1.8f, 0.03f, 1.8f}, {1.0f, 0.95f, 0.3f, 1});
  Mesh(e, &marker, "Dot", MeshShape::Cylinder, {0, 0.03f, 0}, {0.9f, 0.03f, 0.9f}, {0.95f, 0.45f, 0.15f, 1});

  SceneObject& camObj = e.CreateObject("Main Camera");
  camObj.tag = "MainCamera";
  auto& cam = camObj.AddComponent<platform::Camera>();
  cam.fieldOfView = 60.0f;
  cam.background = {0.53f, 0.81f, 0.98f, 1};
  camObj.localPosition = track::kCameraOffset;
  camObj.SetLocalEulerAngles({track::kCameraPitch, 0.0f, 0.0f});
  auto& follow = camObj.AddComponent<CameraFollow>();
  follow.target = &player;
  follow.offset = track::kCameraOffset;

  BuildUi(e);
  AddSceneReset(e);  // R restarts the run: here it has no other use
}

}  // namespace skipline
