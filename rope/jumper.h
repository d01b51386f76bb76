#pragma once
// One jumper of the row: its kind, its level shown as a number and a crown.
//
// Child number 2 of a jumper's object is its character model (the animation
// controller lives there); the last child of the model anchors money texts.
#include <vector>

#include "core/game_types.h"
#include "platform/component.h"
#include "platform/routine.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace skipline {

class Jumper : public platform::ComponentOf<Jumper> {
 public:
  JumperType jumperType = JumperType::TypeA;
  int32_t level = 1;
  // The seed its look (gender and parts) is drawn from, kept in the store
  // with its slot: the jumper looks the same for as long as it is in the row.
  int32_t lookSeed = 0;
  float moneyGain = 0.1f;
  platform::Ref<platform::SceneObject> textObj;       // money text template
  platform::Ref<platform::SceneObject> levelTextObj;  // shows the level
  std::vector<platform::Ref<platform::SceneObject>> crownList;

  // Payments made and coins paid since the process started (dumps, tests).
  static int paymentsMade;
  static double coinsPaid;

  void OnCreate() override;
  // Key W: one extra payment of every jumper.
  void OnFrame() override;
  // The level text and the crowns hang on the jumper's object while its
  // motion moves the model: after the frame's animation they take the model's
  // lift and stretch, so that they stay over its head through a jump.
  void OnLateFrame() override { FollowModel(); }
  // Puts the level text and the crowns where the model's pose of this frame
  // has them (the money board calls it before it measures the level text).
  void FollowModel();
  // The on-screen box of the level number's glyphs (screen pixels from the
  // upper left); false while no number shows or the camera cannot see it.
  bool LevelBox(platform::Rect& box) const;
  // One payment: after 0.5 / speed factor seconds, the money text and the coins.
  platform::Routine GainMoney();
  // A moment of joy on the face (after a payment or a merge).
  void Cheer();
  // Gives the jumper the look of `seed`; before its model's look is drawn.
  void SetLook(int32_t seed);
  // Shows the current level as text (above 1) and as a crown.
  void SetLevel();
  // Crown k shows level k + 1 (k = 1 … 8); crown 9 every level from 10 on.
  void ArrangeCrownLevel();

  void VisitRefs(platform::RefVisitor& visit) override {
    visit(textObj);
    visit(levelTextObj);
    visit(crownList);
  }

  // The character model (child number 2), nullptr if the object lacks it.
  platform::SceneObject* Model() const { return object().Child(2); }
  // Where money texts appear: the model's last child.
  platform::SceneObject* MoneyAnchor() const;

 private:
  void SetLevelText(const std::string& text);
  platform::SceneObject* CrownHolder() const;
  // Heights of the level text and the crowns above a model at rest, taken at creation.
  float levelTextRestY_ = 0.0f;
  float crownsRestY_ = 0.0f;
};

}  // namespace skipline
