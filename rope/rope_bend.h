#pragma once
// The main rope: owner of the game's speed factor and of the flag that lets
// one pass of the rope start one jump event. Its shape and turning come with
// the rope model; for now it stands still between the holders.
#include <vector>

#include "platform/component.h"
#include "platform/keyed_curve.h"
#include "platform/render.h"
#include "platform/scene_object.h"

namespace skipline {

class RopeBend : public platform::ComponentOf<RopeBend> {
 public:
  static RopeBend* instance;

  platform::KeyedCurve curve1;  // bow along the rope, over t in 0 … 1
  platform::KeyedCurve curve2;  // travelling wave, over the phase 0 … 1
  float kurtosis = -0.2f;
  float spinSpeed = 1.56f;
  std::vector<platform::Ref<platform::SceneObject>> myMuskets;  // the 26 rope points
  bool jumperReady = true;
  float speedCoefficient = 1.0f;  // the game's speed factor, 1 … 3.846154

  void OnCreate() override;
  void OnDestroyed() override;
  void VisitRefs(platform::RefVisitor& visit) override { visit(myMuskets); }
};

// The ghost rope: a second rope between the same holders, shown only while
// switched on. Built like the main rope.
class RopeHolderHayalet : public platform::ComponentOf<RopeHolderHayalet> {
 public:
  static RopeHolderHayalet* instance;

  platform::KeyedCurve curve1;
  platform::KeyedCurve curve2;
  float kurtosis = -0.2f;
  float spinSpeed = 1.56f;
  std::vector<platform::Ref<platform::SceneObject>> myMuskets;
  bool jumperReady = true;

  void OnCreate() override;
  void OnDestroyed() override;
  void VisitRefs(platform::RefVisitor& visit) override { visit(myMuskets); }
};

}  // namespace skipline
