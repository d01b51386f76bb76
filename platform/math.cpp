// Quaternion and matrix helpers for the scene's transforms.
#include "platform/math.h"

#include <algorithm>

namespace platform {

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  Vec3 n = Normalized(axis);
  float half = degrees * kDegToRad * 0.5f;
  float s = Sin(half);
  return {n.x * s, n.y * s, n.z * s, Cos(half)};
}

namespace {
// AngleAxis(degrees, axis) for a unit axis along x, y or z. A turn by +0 is
// the quaternion AngleAxis makes of sin(+0) = +0 and cos(+0) = 1, without
// taking them: most Euler turns of the game have one or two parts at 0.
Quat TurnAbout(float degrees, Vec3 axis) {
  if (!(degrees == 0.0f) || std::signbit(degrees)) return Quat::AngleAxis(degrees, axis);
  return {axis.x * 0.0f, axis.y * 0.0f, axis.z * 0.0f, 1.0f};
}
}  // namespace

Quat Quat::Euler(Vec3 d) {
  // Rotation = yaw(y) * pitch(x) * roll(z): roll is applied first.
  return TurnAbout(d.y, {0, 1, 0}) * TurnAbout(d.x, {1, 0, 0}) * TurnAbout(d.z, {0, 0, 1});
}

Quat Quat::Roll(float d) {
  // The arithmetic Euler() does with its yaw and pitch at 0: a turn about z
  // (the unit axis needs no normalising), after the identity.
  const float half = d * kDegToRad * 0.5f;
  const float s = Sin(half);
  const Quat identity{0.0f, 0.0f, 0.0f, 1.0f};
  return identity * Quat{0.0f * s, 0.0f * s, 1.0f * s, Cos(half)};
}

namespace {
float Wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0.0f) r += 360.0f;
  // Values a hair below 360 read as 0, so that 0 round-trips as 0.
  if (r >= 360.0f - 1e-4f) r = 0.0f;
  return r;
}
}  // namespace

Vec3 Quat::ToEuler() const {
  // From the rotation matrix of y * x * z: m12 = -sin(pitch).
  Quat q = Normalized(*this);
  float m12 = 2.0f * (q.y * q.z - q.w * q.x);
  float sinPitch = std::clamp(-m12, -1.0f, 1.0f);
  float pitch = Asin(sinPitch);
  float yaw, roll;
  if (std::fabs(sinPitch) < 0.99999f) {
    float m02 = 2.0f * (q.x * q.z + q.w * q.y);
    float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    float m10 = 2.0f * (q.x * q.y + q.w * q.z);
    float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    yaw = Atan2(m02, m22);
    roll = Atan2(m10, m11);
  } else {
    // Gimbal lock: yaw and roll turn about the same axis; put it all in yaw.
    float m20 = 2.0f * (q.x * q.z - q.w * q.y);
    float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    yaw = Atan2(-m20, m00);
    roll = 0.0f;
  }
  return {Wrap360(pitch * kRadToDeg), Wrap360(yaw * kRadToDeg), Wrap360(roll * kRadToDeg)};
}

Quat Normalized(Quat q) {
  float l = std::sqrt(Dot(q, q));
  if (l < 1e-20f) return {};
  return {q.x / l, q.y / l, q.z / l, q.w / l};
}

Quat Slerp(Quat a, Quat b, float t) {
  float d = Dot(a, b);
  if (d < 0.0f) {  // take the short way round
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  if (d > 0.9995f) {
    return Normalized(Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
  }
  float theta = Acos(std::clamp(d, -1.0f, 1.0f));
  float s = Sin(theta);
  float wa = Sin((1.0f - t) * theta) / s;
  float wb = Sin(t * theta) / s;
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

float AngleBetween(Quat a, Quat b) {
  float d = std::fabs(Dot(Normalized(a), Normalized(b)));
  return 2.0f * Acos(std::min(d, 1.0f)) * kRadToDeg;
}

namespace {

// The y axis turned as `r * ey` turns it (v + 2w(u x v) + u x 2(u x v)), with
// the products of its zeros left out, and scaled by `sy`.
Vec3 TurnedUp(const Quat& r, float sy) {
  const float x = r.x, y = r.y, z = r.z, w = r.w;
  const float ux = -z * 2.0f, uz = x * 2.0f;  // 2(u x ey): (-2z, 0, 2x)
  return Vec3{ux * w + y * uz, 1.0f + (z * ux - x * uz), uz * w - y * ux} * sy;
}

}  // namespace

Mat4 Mat4::Trs(Vec3 t, Quat r, Vec3 s) {
  // The three axes turned as `r * axis` turns them (v + 2w(u x v) + u x 2(u x v)),
  // with the products of the axes' zeros left out.
  const float x = r.x, y = r.y, z = r.z, w = r.w;
  const float ty = z * 2.0f, tz = -y * 2.0f;  // 2(u x ex): (0, 2z, -2y)
  const Vec3 ax = Vec3{1.0f + (y * tz - z * ty), ty * w - x * tz, tz * w + x * ty} * s.x;
  const Vec3 ay = TurnedUp(r, s.y);
  const float vx = y * 2.0f, vy = -x * 2.0f;  // 2(u x ez): (2y, -2x, 0)
  const Vec3 az = Vec3{vx * w - z * vy, vy * w + z * vx, 1.0f + (x * vy - y * vx)} * s.z;
  Mat4 o;
  o.m[0] = ax.x, o.m[1] = ax.y, o.m[2] = ax.z, o.m[3] = 0;
  o.m[4] = ay.x, o.m[5] = ay.y, o.m[6] = ay.z, o.m[7] = 0;
  o.m[8] = az.x, o.m[9] = az.y, o.m[10] = az.z, o.m[11] = 0;
  o.m[12] = t.x, o.m[13] = t.y, o.m[14] = t.z, o.m[15] = 1;
  return o;
}

Vec3 Mat4::TransformVector(Vec3 v) const {
  return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
          m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Mat4 Mat4::TrsTimes(Vec3 t, Quat r, Vec3 s, const Mat4& below) {
  if (!(r == Quat{})) return Trs(t, r, s) * below;
  // The product's sums start from +0 and every other term is a zero of the
  // scale's rows, so each is +0 plus the scaled entry (plus the place in the
  // last column); `below` keeps its last row (0, 0, 0, 1).
  Mat4 o = below;
  const float scale[3] = {s.x, s.y, s.z}, place[3] = {t.x, t.y, t.z};
  for (int r3 = 0; r3 < 3; ++r3) {
    for (int c = 0; c < 3; ++c) o.m[c * 4 + r3] = 0.0f + scale[r3] * below.m[c * 4 + r3];
    o.m[12 + r3] = (0.0f + scale[r3] * below.m[12 + r3]) + place[r3];
  }
  return o;
}

Mat4::UpAndPlace Mat4::TrsUpAndPlace(const Vec3& t, const Quat& r, const Vec3& s) {
  const Vec3 up = TurnedUp(r, s.y);
  return {{up.x, up.y, up.z, 0.0f}, {t.x, t.y, t.z, 1.0f}};
}

Mat4::UpAndPlace Mat4::TurnedTimesUpAndPlace(const Vec3& t, const Quat& r, const Vec3& s, const UpAndPlace& below) {
  // The sums of operator*, in its order, for the two columns.
  const Mat4 a = Trs(t, r, s);
  UpAndPlace o;
  for (int row = 0; row < 4; ++row) {
    float up = 0, place = 0;
    for (int k = 0; k < 4; ++k) {
      up += a.m[k * 4 + row] * below.up[k];
      place += a.m[k * 4 + row] * below.place[k];
    }
    o.up[row] = up;
    o.place[row] = place;
  }
  return o;
}

Mat4 operator*(const Mat4& a, const Mat4& b) {
  Mat4 o;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a.m[k * 4 + r] * b.m[c * 4 + k];
      o.m[c * 4 + r] = s;
    }
  return o;
}

Mat4 Mat4::InverseAffine() const {
  // Invert the 3x3 part by cofactors, then the translation.
  const float a = m[0], b = m[4], c = m[8];
  const float d = m[1], e = m[5], f = m[9];
  const float g = m[2], h = m[6], i = m[10];
  float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  float det = a * A + b * B + c * C;
  Mat4 o;
  if (std::fabs(det) < 1e-30f) return o;
  float inv = 1.0f / det;
  float r00 = A * inv, r01 = -(b * i - c * h) * inv, r02 = (b * f - c * e) * inv;
  float r10 = B * inv, r11 = (a * i - c * g) * inv, r12 = -(a * f - c * d) * inv;
  float r20 = C * inv, r21 = -(a * h - b * g) * inv, r22 = (a * e - b * d) * inv;
  o.m[0] = r00, o.m[4] = r01, o.m[8] = r02;
  o.m[1] = r10, o.m[5] = r11, o.m[9] = r12;
  o.m[2] = r20, o.m[6] = r21, o.m[10] = r22;
  Vec3 t{m[12], m[13], m[14]};
  o.m[12] = -(r00 * t.x + r01 * t.y + r02 * t.z);
  o.m[13] = -(r10 * t.x + r11 * t.y + r12 * t.z);
  o.m[14] = -(r20 * t.x + r21 * t.y + r22 * t.z);
  return o;
}

}  // namespace platform
