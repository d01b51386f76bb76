#pragma once
// Animation controllers: named states playing clips, integer parameters that
// switch states, a playback speed, events that call handlers by name, and
// hand IK goals that the IK pass sets after the frame's animation update.
//
// A clip here is timing and events (and a pose function the renderer may
// sample); the look of a motion is the renderer's business.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/keyed_curve.h"
#include "platform/math.h"

namespace platform {

struct AnimationEvent {
  float time;           // seconds into the clip
  std::string handler;  // e.g. "JumpEnd"
};

// One animated property of the animator's object or of a descendant found by name.
struct AnimationTrack {
  // The anchored position moves a UI element (reference pixels).
  enum class Property : uint8_t {
    PositionX,
    PositionY,
    PositionZ,
    RotationX,
    RotationY,
    RotationZ,
    ScaleX,
    ScaleY,
    ScaleZ,
    AnchoredPositionX,
    AnchoredPositionY
  };
  std::string target;  // descendant's name; empty for the animator's own object
  Property property = Property::PositionY;
  KeyedCurve curve;  // over clip seconds; rotations in degrees (local Euler)
};

struct AnimationClip {
  std::string name;
  float length = 1.0f;  // seconds at speed 1
  bool loop = true;
  std::vector<AnimationEvent> events;  // sorted by time
  std::vector<AnimationTrack> tracks;  // the motion, sampled into the local transforms
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<const AnimationClip> clip;
  std::string next;  // for a clip that does not loop: the state that follows it
};

// An integer parameter reaching a value sends the controller to a state.
struct AnimatorTransition {
  std::string parameter;
  int equals = 0;
  std::string to;
};

struct AnimatorController {
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::string defaultState;
  const AnimatorState* FindState(std::string_view name) const;
};

enum class IkGoal : uint8_t { LeftHand = 0, RightHand = 1, LeftFoot = 2, RightFoot = 3 };

// An integer parameter that a body gripping with hand IK reads: how far what
// it grips has turned, in whole degrees 0 … 359; its shoulders turn with it.
inline constexpr const char* kTurnAngleParameter = "TurnAngle";

class Animator : public ComponentOf<Animator> {
 public:
  std::shared_ptr<const AnimatorController> controller;
  float speed = 1.0f;

  // Starts a state from its beginning; unknown names are ignored (and logged).
  void Play(std::string_view state);
  void SetInteger(std::string_view parameter, int value);
  int GetInteger(std::string_view parameter) const;
  const std::string& CurrentState() const { return state_; }
  float StateTime() const { return stateTime_; }  // seconds into the current clip

  void SetIkPosition(IkGoal goal, Vec3 world) { ik_[int(goal)].position = world; }
  void SetIkPositionWeight(IkGoal goal, float weight) { ik_[int(goal)].weight = weight; }
  Vec3 IkPosition(IkGoal goal) const { return ik_[int(goal)].position; }
  float IkPositionWeight(IkGoal goal) const { return ik_[int(goal)].weight; }

  // The engine's animation step: advances the clip by dt × speed and fires
  // the events passed on the way to the components of this object.
  void Advance(float dt);

  void OnStart() override;

 private:
  void Enter(const AnimatorState* s);
  void Sample(const AnimationClip& clip, float time);
  void Step(float dt);
  void FireEvents(float from, float to, const AnimationClip& clip);
  std::string state_;
  float stateTime_ = 0.0f;
  int enters_ = 0;
  std::vector<std::pair<std::string, int>> params_;
  struct Ik {
    Vec3 position;
    float weight = 0.0f;
  } ik_[4];
};

}  // namespace platform
