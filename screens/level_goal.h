#pragma once
// The rope game's level goal: a level is won after goalBase + goalPerLevel ×
// level rope passes. The passes are kept in the store (a quit or a retry
// keeps them), shown as a thin bar under the top bar's level text, and the
// pass that reaches the goal opens the victory screen. A goal that was
// reached but not collected opens the victory screen again at the next start.
#include "platform/instance_component.h"
#include "platform/ui.h"

namespace skipline {

class LevelGoal : public platform::InstanceComponentOf<LevelGoal> {
 public:
  static LevelGoal* instance;

  int goalBase = 20;                   // scene
  int goalPerLevel = 10;               // scene
  float victoryDelay = 0.9f;           // scene: seconds from the last pass to the screen
  platform::Ref<platform::Image> bar;  // the fill; 0 … 1 of the goal

  void OnStart() override;
  void VisitRefs(platform::RefVisitor& visit) override { visit(bar); }

  // One pass of the rope in play.
  void RopePassed();
  // Passes needed at the stored level.
  int Goal() const;
  // Passes made, as stored and checked (0 … Goal()).
  int Passes();
  bool Reached() { return Passes() >= Goal(); }
  // The level advanced: its passes start again from 0.
  static void ResetProgress();

 private:
  void ShowBar(int passes);
  bool announced_ = false;  // the victory of this goal is on its way
  bool warned_ = false;
};

}  // namespace skipline
