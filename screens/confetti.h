#pragma once
// A burst of confetti over the victory screen as it opens: paper pieces fly
// up and out from the banner, tumble (they narrow and widen as they turn),
// fall and fade. The pieces move in the component's own frame step, not by
// tweens, so the victory's killing of every tween never leaves one hanging;
// a new burst starts them all again.
#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/scene_object.h"

namespace skipline {

class Confetti : public platform::ComponentOf<Confetti> {
 public:
  static constexpr int kPieces = 60;
  static constexpr float kSeconds = 2.2f;     // a piece's life
  static constexpr float kGravity = 1900.0f;  // reference pixels a second, a second

  // Starts the burst: every piece from the object's centre.
  void Burst();
  void OnFrame() override;
  void VisitRefs(platform::RefVisitor& visit) override {
    for (Piece& p : pieces_) visit(p.object);
  }
  // Pieces in the air now (dumps, tests).
  int Flying() const;
  int bursts = 0;

 private:
  struct Piece {
    platform::Ref<platform::SceneObject> object;
    platform::Vec2 velocity;
    float spin = 0, turn = 0, age = 0, life = 0;
  };
  void MakePieces();
  float Draw();  // 0 … 1 from the burst's own sequence: the game's random numbers stay untouched

  std::vector<Piece> pieces_;
  bool inAir_ = false;  // some piece may still fly: the frame step has work
  uint32_t seed_ = 0x9e3779b9u;
};

}  // namespace skipline
