#pragma once
// The main rope: it bends into its shape every frame, turns about its long
// axis while the game is in play, owns the game's speed factor and the flag
// that lets one pass of the rope start one jump event, and runs the jump
// cycle's timed routines.
#include "platform/instance_component.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/routine.h"
#include "platform/scene_object.h"
#include "rope/rope_shape.h"

namespace skipline {

class Jumper;

class RopeBend : public platform::InstanceComponentOf<RopeBend>, public RopeShape {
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
  void VisitRefs(platform::RefVisitor& visit) override { VisitRopeRefs(visit); }

  // The speed from the stored rope speed level: 1 + level / 10, within
  // 1 … 3.846154 (a stored 0 or a level below gives 1, spin 1.56).
  void SetSpeedRope();
  static float SpeedForLevel(int level);

  void JumperEvent();
  platform::Routine DelayJump(int c);
  platform::Routine DelayGainForGhost(float delay, platform::Ref<Jumper> jumper);
  platform::Routine DelayForSound();

  // The most the rope turns between two looks for the jump trigger. A frame
  // that turns it further (a slow machine, a low --fps) is swept in steps of
  // this size, so that a pass between two frames still counts.
  static constexpr float kSweepStep = 10.0f;

 private:
  // The frame step of a long frame in play: the same bend and turn, and a
  // pass through the trigger that no frame would see is counted.
  void StepSwept(float dt, float turn);

  platform::Ref<platform::Collider> collider_;  // the part that passes the trigger
};

}  // namespace skipline
