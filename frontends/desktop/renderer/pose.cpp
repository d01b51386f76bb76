// Character motion by animator state, and the skinned body's parts.
#include "frontends/desktop/renderer/pose.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "platform/animation.h"

namespace skipline::gfx {

using platform::Mat4;
using platform::Quat;
using platform::Vec3;

namespace {

// Turns an animator's state name and time into motion computed by formula, with no keyframes read.
// MotionOf is the common source: AnimatorPose makes its lift, stretch and roll into one matrix for
// the whole figure, while BodyParts uses only its arm values to place the arms and hands. Nothing
// is kept between calls, so the same animator state gives the same pose.
constexpr float kPi = 3.14159265358979f;

// Only the name is lowered, so `word` must be given in lower case.
bool NameHas(const std::string& name, const char* word) {
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find(word) != std::string::npos;
}

struct Motion {
  float lift = 0.0f;     // height above the ground
  float stretch = 1.0f;  // vertical scale, volume kept
  float roll = 0.0f;     // degrees
  float armsUp = 0.0f;   // 0 … 1
  float swing = 0.0f;    // −1 … 1, arms forward and back
};

Motion MotionOf(const platform::Animator& a) {
  Motion m;
  const std::string& state = a.CurrentState();
  // Stands in when there is no controller, state or clip, or the clip is too short to divide by.
  float length = 1.2f;
  if (a.controller)
    if (const platform::AnimatorState* s = a.controller->FindState(state); s && s->clip && s->clip->length > 1e-3f)
      length = s->clip->length;
  const float t = std::max(0.0f, a.StateTime());
  if (NameHas(state, "jump")) {
    // Held at 1 once the clip is over, so the figure then stands at rest. Each phase below is half
    // a sine, zero at both ends, so they join without a jolt. With length 1.2 and t 0.492, u is
    // 0.41 and k is 1: full height, stretch 1.06, arms fully up.
    const float u = std::min(t / length, 1.0f);
    if (u < 0.12f) {
      m.stretch = 1.0f - 0.10f * std::sin(kPi * u / 0.12f);
    } else if (u < 0.70f) {
      float k = std::sin(kPi * (u - 0.12f) / 0.58f);
      m.lift = kJumpHeight * k;
      m.stretch = 1.0f + 0.06f * k;
      m.armsUp = k;
    } else if (u < 0.86f) {
      m.stretch = 1.0f - 0.09f * std::sin(kPi * (u - 0.70f) / 0.16f);
    }
  } else if (NameHas(state, "walk")) {
    const float phase = 2.0f * kPi * t / length;
    // The absolute value gives two hops a cycle, while roll and swing change sides between them.
    m.lift = 0.18f * std::fabs(std::sin(phase));
    m.roll = 3.0f * std::sin(phase);
    m.swing = std::sin(phase);
  } else {
    m.stretch = 1.0f + 0.015f * std::sin(2.0f * kPi * t / std::max(length, 0.8f));
  }
  return m;
}

Mat4 Basis(Vec3 x, Vec3 y, Vec3 z, Vec3 t) {
  Mat4 m;
  m.m[0] = x.x, m.m[1] = x.y, m.m[2] = x.z;
  m.m[4] = y.x, m.m[5] = y.y, m.m[6] = y.z;
  m.m[8] = z.x, m.m[9] = z.y, m.m[10] = z.z;
  m.m[12] = t.x, m.m[13] = t.y, m.m[14] = t.z;
  return m;
}

}  // namespace

Mat4 AnimatorPose(const platform::Animator& animator) {
  Motion m = MotionOf(animator);
  // Keeps side² × stretch at 1: a stretch of 0.9 widens the body to about 1.054.
  float side = 1.0f / std::sqrt(std::max(m.stretch, 0.1f));
  return Mat4::Trs({0.0f, m.lift, 0.0f}, Quat::Euler({0.0f, 0.0f, m.roll}), {side, m.stretch, side});
}

Mat4 LimbBetween(Vec3 a, Vec3 b, float thickness) {
  Vec3 d = b - a;
  float len = Length(d);
  Vec3 y = len > 1e-5f ? d / len : Vec3{0, 1, 0};
  // A helper nearly parallel to the limb would make the cross product vanish, so steep limbs use
  // the x axis.
  Vec3 helper = std::fabs(y.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
  Vec3 x = Normalized(Cross(helper, y));
  Vec3 z = Cross(x, y);
  // The capsule's round ends sit on the joints: its length is the limb plus one thickness.
  float half = (len + thickness) * 0.5f;
  return Basis(x * thickness, y * half, z * thickness, (a + b) * 0.5f);
}

void BodyParts(const platform::SkinnedMeshRenderer& body, const platform::Animator* animator, const Mat4& toLocal,
               std::vector<BodyPart>& out) {
  Motion m = animator ? MotionOf(*animator) : Motion{};
  out.push_back({body.mesh, Mat4::Trs({0.0f, 2.5f, 0.0f}, Quat{}, {1.45f, 1.0f, 1.0f}), false});
  const platform::IkGoal goals[2] = {platform::IkGoal::LeftHand, platform::IkGoal::RightHand};
  for (int k = 0; k < 2; ++k) {
    const float s = k == 0 ? -1.0f : 1.0f;  // the left hand is on −x
    Vec3 shoulder{0.78f * s, 3.15f, 0.0f};
    // Multiplying by s sends the arms opposite ways: at swing 1 the left hand is at z −0.30 and
    // the right at 0.40.
    Vec3 rest{1.0f * s, 1.8f, 0.05f + 0.35f * m.swing * s};
    Vec3 up{1.35f * s, 4.35f, 0.15f};
    Vec3 hand = Lerp(rest, up, m.armsUp);
    if (animator) {
      float w = std::clamp(animator->IkPositionWeight(goals[k]), 0.0f, 1.0f);
      if (w > 0.0f) hand = Lerp(hand, toLocal.TransformPoint(animator->IkPosition(goals[k])), w);
    }
    constexpr float kReach = 2.3f;
    Vec3 arm = hand - shoulder;
    // Applied after the IK blend, so a distant goal turns the arm towards it without stretching
    // the arm past kReach.
    if (float len = Length(arm); len > kReach) hand = shoulder + arm * (kReach / len);
    out.push_back({platform::MeshShape::Capsule, LimbBetween(shoulder, hand, 0.36f), false});
    out.push_back({platform::MeshShape::Sphere, Mat4::Trs(hand, Quat{}, {0.46f, 0.46f, 0.46f}), true});
  }
}

}  // namespace skipline::gfx
