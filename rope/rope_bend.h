#pragma once
// The ropes. The main rope (RopeBend) bends into its shape every frame, turns
// about its long axis while the game is in play, owns the game's speed factor
// and the flag that lets one pass of the rope start one jump event, and runs
// the jump cycle's timed routines. The ghost rope (RopeHolderHayalet) is a
// second rope between the same holders that turns the other way and shows
// only while switched on.
#include <vector>

#include "platform/component.h"
#include "platform/keyed_curve.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/routine.h"
#include "platform/scene_object.h"

namespace skipline {

class Jumper;

// The shape and turn both ropes share.
class RopeShape {
 public:
  platform::KeyedCurve curve1;                                  // bow along the rope, over t in 0 … 1
  platform::KeyedCurve curve2;                                  // travelling wave, over the phase 0 … 1
  float kurtosis = -0.2f;                                       // amplitude of the bow
  float spinSpeed = 1.56f;                                      // turns 90 × spinSpeed degrees per second
  std::vector<platform::Ref<platform::SceneObject>> myMuskets;  // the rope points
  float timeControl = 0.0f;                                     // game seconds since creation

  // Bends the rope and writes its line points (world coordinates).
  void ArrangeRope(platform::SceneObject& rope, platform::LineRenderer* line);
  // The frame step: wave always, turn (sign +1 or -1) only in play.
  void Step(platform::SceneObject& rope, platform::LineRenderer* line, float dt, float turnSign);
};

class RopeBend : public platform::ComponentOf<RopeBend>, public RopeShape {
 public:
  static RopeBend* instance;
  static constexpr float kTopSpeed = 3.846154f;

  bool jumperReady = true;
  float speedCoefficient = 1.0f;  // the game's speed factor, 1 … 3.846154

  // Jump events and payments since the process started (dumps, tests).
  static int jumpEvents;

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnDestroyed() override;
  void VisitRefs(platform::RefVisitor& visit) override { visit(myMuskets); }

  // The speed from the stored rope speed level: 1 + level / 10, within 1 … 3.846154.
  void SetSpeedRope();
  static float SpeedForLevel(int level);

  void JumperEvent();
  platform::Routine DelayJump(int c);
  platform::Routine DelayGainForGhost(float delay, platform::Ref<Jumper> jumper);
  platform::Routine DelayForSound();

  platform::LineRenderer* Line() const { return myLine_; }

  // The most the rope turns between two looks for the jump trigger. A frame
  // that turns it further (a slow machine, a low --fps) is swept in steps of
  // this size, so that a pass between two frames still counts.
  static constexpr float kSweepStep = 10.0f;

 private:
  // The frame step of a long frame in play: the same bend and turn, and a
  // pass through the trigger that no frame would see is counted.
  void StepSwept(float dt, float turn);

  platform::LineRenderer* myLine_ = nullptr;
  platform::Ref<platform::Collider> collider_;  // the part that passes the trigger
};

class RopeHolderHayalet : public platform::ComponentOf<RopeHolderHayalet>, public RopeShape {
 public:
  static RopeHolderHayalet* instance;
  bool jumperReady = true;  // nothing reads it

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnDestroyed() override;
  void VisitRefs(platform::RefVisitor& visit) override { visit(myMuskets); }
  platform::LineRenderer* Line() const { return myLine_; }

 private:
  platform::LineRenderer* myLine_ = nullptr;
};

}  // namespace skipline
