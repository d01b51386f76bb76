// Character motion by animator state, and the skinned body's parts.
#include "frontends/gles3/pose.h"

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

constexpr float kPi = 3.14159265358979f;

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
  float length = 1.2f;
  if (a.controller)
    if (const platform::AnimatorState* s = a.controller->FindState(state); s && s->clip && s->clip->length > 1e-3f)
      length = s->clip->length;
  const float t = std::max(0.0f, a.StateTime());
  // A clip that moves or stretches the model itself already carries that part
  // of the motion (and whatever hangs on the jumper follows it there): the
  // pose then adds only what the clip leaves out, the arms.
  bool clipLifts = false, clipStretches = false;
  if (a.controller)
    if (const platform::AnimatorState* s = a.controller->FindState(state); s && s->clip)
      for (const platform::AnimationTrack& track : s->clip->tracks) {
        if (!track.target.empty()) continue;
        clipLifts = clipLifts || track.property == platform::AnimationTrack::Property::PositionY;
        clipStretches = clipStretches || track.property == platform::AnimationTrack::Property::ScaleY;
      }
  if (NameHas(state, "jump")) {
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
    m.lift = 0.18f * std::fabs(std::sin(phase));
    m.roll = 3.0f * std::sin(phase);
    m.swing = std::sin(phase);
  } else {
    m.stretch = 1.0f + 0.015f * std::sin(2.0f * kPi * t / std::max(length, 0.8f));
  }
  if (clipLifts) m.lift = 0.0f;
  if (clipStretches) m.stretch = 1.0f;
  return m;
}

// A gripping body (a holder turning the rope) keeps its hands on the grip
// and turns its shoulders round with the rope: the shoulders circle by
// kShoulderCircle units, the chest rolls and twists by up to these degrees.
constexpr float kShoulderCircle = 0.24f;
constexpr float kChestRoll = 6.0f;
constexpr float kChestTwist = 9.0f;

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
  float side = 1.0f / std::sqrt(std::max(m.stretch, 0.1f));
  return Mat4::Trs({0.0f, m.lift, 0.0f}, Quat::Euler({0.0f, 0.0f, m.roll}), {side, m.stretch, side});
}

Mat4 LimbBetween(Vec3 a, Vec3 b, float thickness) {
  Vec3 d = b - a;
  float len = Length(d);
  Vec3 y = len > 1e-5f ? d / len : Vec3{0, 1, 0};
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
  const platform::IkGoal goals[2] = {platform::IkGoal::LeftHand, platform::IkGoal::RightHand};
  // Hands on IK goals (a holder turning the rope): where they are decides how
  // the upper body turns with them.
  Vec3 ikHand[2];
  float ikWeight[2] = {0.0f, 0.0f};
  for (int k = 0; k < 2 && animator; ++k) {
    ikWeight[k] = std::clamp(animator->IkPositionWeight(goals[k]), 0.0f, 1.0f);
    if (ikWeight[k] > 0.0f) ikHand[k] = toLocal.TransformPoint(animator->IkPosition(goals[k]));
  }
  const float gripWeight = std::max(ikWeight[0], ikWeight[1]);
  Quat turn{};
  Vec3 circle{};
  if (gripWeight > 0.0f && animator) {
    const float a = float(animator->GetInteger(platform::kTurnAngleParameter)) * platform::kDegToRad;
    turn = Quat::Euler({0.0f, kChestTwist * std::cos(a) * gripWeight, kChestRoll * std::sin(a) * gripWeight});
    circle = Vec3{std::cos(a), std::sin(a), 0.0f} * (kShoulderCircle * gripWeight);
  }
  const Vec3 spine{0.0f, 2.5f, 0.0f};
  out.push_back({body.mesh, Mat4::Trs(spine, turn, {1.45f, 1.0f, 1.0f}), false});
  for (int k = 0; k < 2; ++k) {
    const float s = k == 0 ? -1.0f : 1.0f;  // the left hand is on −x
    Vec3 shoulder = spine + turn * (Vec3{0.78f * s, 3.15f, 0.0f} - spine) + circle;
    Vec3 rest{1.0f * s, 1.8f, 0.05f + 0.35f * m.swing * s};
    Vec3 up{1.35f * s, 4.35f, 0.15f};
    Vec3 hand = Lerp(rest, up, m.armsUp);
    if (ikWeight[k] > 0.0f) hand = Lerp(hand, ikHand[k], ikWeight[k]);
    constexpr float kReach = 2.3f;
    Vec3 arm = hand - shoulder;
    float len = Length(arm);
    if (len > kReach) hand = shoulder + arm * (kReach / len), len = kReach;
    if (ikWeight[k] > 0.0f && len > 1e-3f) {
      // Upper arm and forearm, the elbow bent out and down.
      const float bone = kReach * 0.5f;
      Vec3 dir = arm / Length(arm);
      Vec3 pole{s, -0.6f, 0.0f};
      pole = pole - dir * Dot(pole, dir);
      float pl = Length(pole);
      Vec3 bend = pl > 1e-4f ? pole / pl : Vec3{0, -1, 0};
      float half = 0.5f * len;
      Vec3 elbow = shoulder + dir * half + bend * std::sqrt(std::max(bone * bone - half * half, 0.0f));
      out.push_back({platform::MeshShape::Capsule, LimbBetween(shoulder, elbow, 0.38f), false});
      out.push_back({platform::MeshShape::Capsule, LimbBetween(elbow, hand, 0.34f), false});
    } else {
      out.push_back({platform::MeshShape::Capsule, LimbBetween(shoulder, hand, 0.36f), false});
    }
    out.push_back({platform::MeshShape::Sphere, Mat4::Trs(hand, Quat{}, {0.46f, 0.46f, 0.46f}), true});
  }
}

}  // namespace skipline::gfx
