#pragma once
// Small value math for the scene: vectors, colours, quaternions, affine matrices.
//
// World convention: y is up, z points forward (away from a default camera),
// x to the right; rotations are left-handed (a positive angle about y turns
// +z towards +x). Euler angles are degrees, applied z first, then x, then y
// (roll, pitch, yaw), and read back normalised to [0, 360).
#include <cmath>
#include <cstdint>
#include <numbers>

namespace platform {

inline constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
inline constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

// Trigonometry for the game: computed in double and rounded to float. The
// float versions of the C libraries (the desktop's and the browser build's)
// round differently in the last bit, and the same seed must play the same
// game on both; through double they agree. Game code calls these rather
// than std::sin (float) and friends.
inline float Sin(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }
inline float Cos(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }
inline float Tan(float x) { return static_cast<float>(std::tan(static_cast<double>(x))); }
inline float Asin(float x) { return static_cast<float>(std::asin(static_cast<double>(x))); }
inline float Acos(float x) { return static_cast<float>(std::acos(static_cast<double>(x))); }
inline float Atan(float x) { return static_cast<float>(std::atan(static_cast<double>(x))); }
inline float Atan2(float y, float x) {
  return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

// The part of `x` after its whole units, exactly std::fmod(x, 1.0f) (which
// is exact too) at a fraction of its cost: below 2^23 the whole part fits an
// int, above it a float has no fraction.
inline float FractionOf(float x) {
  if (!(std::fabs(x) < 8388608.0f)) return std::isfinite(x) ? 0.0f * x : std::fmod(x, 1.0f);
  return std::copysign(x - static_cast<float>(static_cast<int32_t>(x)), x);
}

struct Vec2 {
  float x = 0.0f, y = 0.0f;
  friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend constexpr Vec2 operator*(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
  friend constexpr bool operator==(Vec2 a, Vec2 b) = default;
};

struct Vec3 {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  friend constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend constexpr Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
  friend constexpr Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend constexpr Vec3 operator*(float s, Vec3 a) { return a * s; }
  friend constexpr Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
  friend constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  constexpr Vec3& operator+=(Vec3 b) { return *this = *this + b; }
  constexpr Vec3& operator-=(Vec3 b) { return *this = *this - b; }
  friend constexpr bool operator==(Vec3 a, Vec3 b) = default;
};

inline constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline constexpr Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(Vec3 a) { return std::sqrt(Dot(a, a)); }
inline Vec3 Normalized(Vec3 a) {
  float l = Length(a);
  return l > 1e-20f ? a / l : Vec3{};
}
inline constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
inline constexpr float Lerp(float a, float b, float t) { return a + (b - a) * t; }

struct Color {
  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
  friend constexpr bool operator==(Color x, Color y) = default;
};

struct Quat {
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;

  static Quat AngleAxis(float degrees, Vec3 axis);
  // Degrees, applied z, then x, then y.
  static Quat Euler(Vec3 degrees);
  // Euler({0, 0, degrees}) to the last bit, without the two turns by nothing.
  static Quat Roll(float degrees);
  // Back to Euler degrees in [0, 360), the inverse of Euler() up to equivalence.
  Vec3 ToEuler() const;

  friend Quat operator*(Quat a, Quat b);
  friend Vec3 operator*(Quat q, Vec3 v);
  friend constexpr bool operator==(Quat a, Quat b) = default;
};

inline Quat Conjugate(Quat q) { return {-q.x, -q.y, -q.z, q.w}; }
inline float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
Quat Normalized(Quat q);
// Spherical interpolation along the shorter arc.
Quat Slerp(Quat a, Quat b, float t);
// Angle in degrees between two orientations (0 … 180).
float AngleBetween(Quat a, Quat b);

// Column-major 4x4 affine transform.
struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Mat4 Trs(Vec3 t, Quat r, Vec3 s);
  Vec3 TransformPoint(Vec3 p) const;
  Vec3 TransformVector(Vec3 v) const;
  // Inverse of an affine matrix (rotation, translation, non-zero scale).
  Mat4 InverseAffine() const;
  Vec3 Translation() const { return {m[12], m[13], m[14]}; }
  // Trs(t, r, s) * below, bit for bit; without a turn (the usual parent in a
  // scene), only the scaled rows and the moved place are worked out.
  static Mat4 TrsTimes(Vec3 t, Quat r, Vec3 s, const Mat4& below);
  friend Mat4 operator*(const Mat4& a, const Mat4& b);
};

}  // namespace platform
