#pragma once
// How animated characters look: the motion an animator's state gives its
// model, and the body drawn for a deformable (skinned) mesh.
//
// The game's clips carry timing and events only; the movement is drawn here,
// chosen by the state's name:
//   "…jump…"  a crouch, a hop of kJumpHeight units with arms thrown up, a
//             landing squash (over the clip's length, at the animator's speed);
//   "…walk…"  a bouncing step with a sway;
//   anything else, or no controller: a slow breath.
// The motion is a transform in the model's own space (feet at its origin)
// applied to the model and everything under it. Where the state's clip moves
// the model up or stretches it itself, the clip's motion is the one drawn.
//
// A skinned mesh is a character body standing on its object's origin, about
// 5 units tall as the game's characters are: its shape is drawn as the torso
// from hip (1.5) to shoulder (3.5) height, with two arms from the shoulders.
// The hands rest at the sides, or reach for the animator's hand IK goals as
// far as their weights say (clamped to the arm's length); an arm on a goal
// bends at the elbow, and its body turns its shoulders with the rope.
#include <vector>

#include "platform/math.h"
#include "platform/render.h"

namespace platform {
class Animator;
class SceneObject;
}  // namespace platform

namespace skipline::gfx {

inline constexpr float kJumpHeight = 1.8f;

// The motion of an animated model now, in its own space.
platform::Mat4 AnimatorPose(const platform::Animator& animator);

struct BodyPart {
  platform::MeshShape shape;
  platform::Mat4 local;  // in the skinned object's (posed) space
  bool skin;             // a hand: drawn in the character's skin colour
};

// The parts of a skinned body. `toLocal` maps world points into the skinned
// object's posed space (for the IK goals); `animator` may be null.
void BodyParts(const platform::SkinnedMeshRenderer& body, const platform::Animator* animator,
               const platform::Mat4& toLocal, std::vector<BodyPart>& out);

// A transform that takes the unit capsule (height 2 along y, diameter 1) to a
// limb from a to b of the given thickness.
platform::Mat4 LimbBetween(platform::Vec3 a, platform::Vec3 b, float thickness);

}  // namespace skipline::gfx
