#pragma once
// The engine: owns the live scene, runs the frame, and holds the services.
// What each step does lives with its part (ui for the UI's hit test and taps,
// the camera for projections, physics for overlaps, services for the tees);
// the engine keeps the live lists and the order.
//
// A host (the window loop, a headless run, a test) calls Frame(dt) once per
// frame. One frame, in order:
//   1. pending start steps of components that became live;
//   2. taps: UI hit test first, then a ray from the main camera at colliders;
//   3. physics: trigger entries;
//   4. frame steps of every live component;
//   5. timed routines resume, tweens advance (with their callbacks);
//   6. animation update, then the IK pass;
//   7. late frame steps;
//   8. the immediate-mode GUI pass;
//   9. deferred destruction, the store's commit, then a pending scene load:
//      the old scene goes, the new one's creation steps and then its start
//      steps run, so the frame drawn next shows the new scene started.
// (Step 1 thus starts only what became live during the previous frame or
// before the first one: a load outside a frame leaves its starts to it.)
// There are no threads: everything runs inside Frame().
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/analytics.h"
#include "platform/audio.h"
#include "platform/haptics.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "platform/routine.h"
#include "platform/scene_object.h"
#include "platform/services.h"
#include "platform/settings_store.h"
#include "platform/tween.h"

namespace platform {

class Animator;
class Canvas;

struct EngineServices {
  std::unique_ptr<SettingsStore> store;      // default: in memory
  std::unique_ptr<AnalyticsSink> analytics;  // default: recording only
  std::unique_ptr<AudioOutput> audio;        // default: recording only
  std::unique_ptr<HapticsOutput> haptics;    // default: recording only (no motor)
  uint64_t seed = 0x5eed5eedULL;
  Screen screen;
};

class Engine {
 public:
  using SceneBuilder = std::function<void(Engine&)>;

  explicit Engine(EngineServices services = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine whose frame is running (or the last one made): the game's
  // static accessors reach the store and the clock through it.
  static Engine& Current();
  static bool HasCurrent();

  // --- scenes ---
  void RegisterScene(int index, std::string name, SceneBuilder builder);
  // Loads at once (before the first frame) or at the end of the current frame,
  // where the new scene's start steps run as well.
  void LoadScene(int index);
  void ReloadActiveScene() { LoadScene(activeScene_); }
  int ActiveSceneIndex() const { return activeScene_; }
  const std::string& ActiveSceneName() const;
  int SceneCount() const { return static_cast<int>(scenes_.size()); }
  // Scene loads since the engine was made (the first load counts 1).
  int SceneLoadCount() const { return sceneGeneration_; }

  // --- the frame ---
  // The longest step the game takes at once. A window cuts a longer frame
  // (a stall) to it; a headless run plays a longer frame (--fps below 10) as
  // several steps of at most this length, so that the rope, the jumps and
  // their re-arming keep the time they keep at ten frames a second and more.
  static constexpr float kLongestStep = 0.1f;
  void Frame(float dt);
  // Application quit: every live component's quit hook, then the store's commit.
  void Quit();
  bool QuitRequested() const { return quitRequested_; }
  void RequestQuit() { quitRequested_ = true; }

  // --- objects ---
  SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
  // An object outside the live scene that is only cloned (a template).
  SceneObject& CreateTemplate(std::string name);
  // Deep copy with components; keeps the template's local transform under `parent`.
  SceneObject& Clone(const SceneObject& original, SceneObject* parent = nullptr);
  // Deep copy placed at a world position and rotation.
  SceneObject& Clone(const SceneObject& original, SceneObject* parent, Vec3 position, Quat rotation);
  // Deferred to the end of the frame (children go too).
  void Destroy(SceneObject& object);
  void Destroy(Component& component);
  // The object (a root) and its children survive scene loads.
  void KeepAcrossLoads(SceneObject& object);
  const std::vector<SceneObject*>& Roots() const { return roots_; }
  SceneObject* FindObject(std::string_view name) const;  // depth first over the live scene
  Camera* MainCamera() const;

  // Live components of a type, active and enabled (renderers, tests).
  template <class T>
  void Collect(std::vector<T*>& out) const {
    for (Component* c : live_)
      if (c && !c->dropped_ && c->IsActiveAndEnabled())
        if (auto* t = As<T>(c)) out.push_back(t);
  }

  // --- services ---
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Screen& screen() { return screen_; }
  Input& input() { return input_; }
  Random& random() { return random_; }
  DevLog& log() { return log_; }
  Gui& gui() { return gui_; }
  Tweens& tweens() { return tweens_; }
  Routines& routines() { return routines_; }
  Resources& resources() { return resources_; }
  SettingsStore& store() { return *store_; }
  AnalyticsSink& analytics() { return *analytics_; }
  AudioOutput& audio() { return *audio_; }
  const RecordingAnalytics& analyticsRecord() const { return analyticsRecord_; }
  const RecordingAudio& audioRecord() const { return audioRecord_; }
  HapticsOutput& haptics() { return *haptics_; }
  const RecordingHaptics& hapticsRecord() const { return hapticsRecord_; }

  // Problems for the player or the developer (bad data, failing storage):
  // printed once to stderr and kept for inspection, the first kKeptWarnings
  // distinct ones; later ones are only counted.
  static constexpr size_t kKeptWarnings = 1000;
  void Warn(std::string message);
  const std::vector<std::string>& Warnings() const { return warnings_; }
  uint64_t WarningsNotKept() const { return warningsNotKept_; }
  bool echoWarnings = true;

  // The UI element (or collider) a screen point hits, as a tap would find it.
  SceneObject* HitTest(Vec2 screenPoint, bool* hitUi = nullptr);
  // Screen point of a world position through the main camera (origin upper left).
  Vec2 WorldToScreen(Vec3 world) const {
    const Camera* cam = MainCamera();
    return cam ? cam->WorldToScreen(world, screen_) : Vec2{};
  }
  Ray ScreenPointToRay(Vec2 screenPoint) const {
    const Camera* cam = MainCamera();
    return cam ? cam->ScreenPointToRay(screenPoint, screen_) : Ray{{0, 0, 0}, {0, 0, 1}};
  }

 private:
  friend class SceneObject;
  friend class Component;

  struct SceneEntry {
    std::string name;
    SceneBuilder builder;
  };

  void DoLoadScene(int index);
  void CreateLive(SceneObject& root);  // OnCreate for the active part of a subtree
  void RegisterLive(Component& c);
  void RunPendingStarts();
  template <int step>
  void RunSteps(std::vector<Component*>& list);
  void DropEmptySteps();
  void ProcessTaps();
  void DeliverTap(Vec2 p);
  SceneObject* ColliderHit(Vec2 p);  // the nearest collider a tap's ray meets
  void StepPhysics();
  void RunDestroys();
  void MarkDestroy(SceneObject& o);
  SceneObject& CloneRecursive(const SceneObject& src, SceneObject* parent,
                              std::vector<std::pair<ObjectId, ObjectId>>& map);
  void Activated(SceneObject& o);  // an object became active in hierarchy

  Time time_;
  Screen screen_;
  Input input_;
  Random random_;
  DevLog log_;
  Gui gui_;
  Tweens tweens_;
  Routines routines_;
  Resources resources_;
  Physics physics_;
  std::unique_ptr<SettingsStore> store_;
  std::unique_ptr<AnalyticsSink> realAnalytics_;
  std::unique_ptr<AudioOutput> realAudio_;
  std::unique_ptr<AnalyticsSink> analytics_;  // tees into the record and the real sink
  std::unique_ptr<AudioOutput> audio_;
  RecordingAnalytics analyticsRecord_;
  RecordingAudio audioRecord_;
  std::unique_ptr<HapticsOutput> realHaptics_;
  std::unique_ptr<HapticsOutput> haptics_;
  RecordingHaptics hapticsRecord_;
  std::vector<std::string> warnings_;
  std::set<std::string, std::less<>> warned_;  // the same as warnings_, to find one at once
  uint64_t warningsNotKept_ = 0;

  std::vector<SceneEntry> scenes_;
  int activeScene_ = -1;
  int pendingScene_ = -1;
  bool inFrame_ = false;
  bool stepFoundEmpty_ = false;  // a component found a step it keeps empty since the last sweep
  bool building_ = false;
  bool quitRequested_ = false;
  bool quitDone_ = false;
  int sceneGeneration_ = 0;

  std::vector<std::unique_ptr<SceneObject>> objects_;  // every live and template object
  std::vector<SceneObject*> roots_;                    // live roots in order
  std::vector<Component*> live_;                       // components whose OnCreate ran
  // The live colliders, animators and cameras, in the order of live_: the
  // frame's physics and animation steps and the camera look-ups read these
  // instead of sorting through every component.
  std::vector<Collider*> liveColliders_;
  std::vector<Animator*> liveAnimators_;
  std::vector<Camera*> liveCameras_;
  // The live components, in the order of live_, whose frame, late and GUI
  // steps may do something (see Component::OnFrame).
  std::vector<Component*> frameSteps_, lateSteps_, guiSteps_;
  std::vector<Component*> pendingStart_;
  std::vector<SceneObject*> destroyQueue_;
  std::vector<SceneObject*> destroyScratch_;
  std::vector<Component*> componentDestroyQueue_;
  // Components destroyed on their own in this destroy pass: off their object,
  // freed at the pass' end, once the engine's lists have let go of them.
  std::vector<std::unique_ptr<Component>> droppedComponents_;
  std::vector<Collider*> colliderScratch_;
  std::vector<Physics::Entry> entryScratch_;
  std::vector<Animator*> animatorScratch_;
  std::vector<Canvas*> canvasScratch_;
  std::vector<Vec2> tapScratch_;
  std::vector<std::pair<ObjectId, ObjectId>> cloneMap_;  // original and copy ids of the clone being made
  std::vector<SceneObject*> liveStack_;                  // children waiting for CreateLive
};

}  // namespace platform
