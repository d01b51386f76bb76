#pragma once
// Small value math for the scene: vectors, colours, quaternions, affine matrices.
//
// World convention: y is up, z points forward (away from a default camera),
// x to the right; rotations are left-handed (a positive angle about y turns
// +z towards +x). Euler angles are degrees, applied z first, then x, then y
// (roll, pitch, yaw), and read back normalised to [0, 360).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <utility>

namespace platform {

inline constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
inline constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

// Trigonometry for the game: computed in double and rounded to float. The
// float versions of the C libraries (the desktop's and the browser build's)
// round differently in the last bit, and the same seed must play the same
// game on both; through double they agree. Game code calls these rather
// than std::sin (float) and friends.
//
// Between -pi/4 and pi/4 (where most of the game's half angles of a turn
// lie) the sine and cosine come from their series in double instead, at a
// fraction of the library's cost. Every float there has been compared with
// the library (bench/tools/trig_check.cpp, a few seconds): both round to the
// same float everywhere but at -0, whose sine the series makes +0, so a zero
// keeps its own sign. A test repeats the comparison on a sample.
namespace trig_detail {
inline constexpr float kNearLimit = 0.785398f;  // just below pi/4
// The series to x^17 and x^18, their coefficients from the highest power
// down (summed in that order, Horner's way): below pi/4 the terms left out
// are below 1e-19.
inline constexpr double kSinSeries[] = {
    -1.0 / 355687428096000.0, 1.0 / 1307674368000.0, -1.0 / 6227020800.0, 1.0 / 39916800.0,
    -1.0 / 362880.0,          1.0 / 5040.0,          -1.0 / 120.0,        1.0 / 6.0};
inline constexpr double kCosSeries[] = {1.0 / 6402373705728000.0,
                                        -1.0 / 20922789888000.0,
                                        1.0 / 87178291200.0,
                                        -1.0 / 479001600.0,
                                        1.0 / 3628800.0,
                                        -1.0 / 40320.0,
                                        1.0 / 720.0,
                                        -1.0 / 24.0,
                                        0.5};
// Written out term by term at compile time (a loop costs the frame its count).
template <size_t N, size_t... I>
inline double HornerTerms(const double (&c)[N], double x2, std::index_sequence<I...>) {
  double p = c[0];
  ((p = p * x2 + c[I + 1]), ...);
  return p;
}
template <size_t N>
inline double Horner(const double (&c)[N], double x2) {
  return HornerTerms(c, x2, std::make_index_sequence<N - 1>{});
}
inline double SinNear(double x) {
  const double x2 = x * x;
  return x == 0.0 ? x : x - x * (x2 * Horner(kSinSeries, x2));
}
inline double CosNear(double x) {
  const double x2 = x * x;
  return 1.0 - x2 * Horner(kCosSeries, x2);
}
}  // namespace trig_detail

inline float Sin(float x) {
  if (std::fabs(x) <= trig_detail::kNearLimit) return static_cast<float>(trig_detail::SinNear(x));
  return static_cast<float>(std::sin(static_cast<double>(x)));
}
inline float Cos(float x) {
  if (std::fabs(x) <= trig_detail::kNearLimit) return static_cast<float>(trig_detail::CosNear(x));
  return static_cast<float>(std::cos(static_cast<double>(x)));
}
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

  // In the header: the scene's hot paths turn by turns many times a frame.
  friend Quat operator*(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  }
  friend Vec3 operator*(Quat q, Vec3 v) {
    const Vec3 u{q.x, q.y, q.z};
    const Vec3 t = Cross(u, v) * 2.0f;
    return v + t * q.w + Cross(u, t);
  }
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
  Vec3 TransformPoint(Vec3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
  }
  Vec3 TransformVector(Vec3 v) const;
  // Inverse of an affine matrix (rotation, translation, non-zero scale).
  Mat4 InverseAffine() const;
  Vec3 Translation() const { return {m[12], m[13], m[14]}; }
  // Trs(t, r, s) * below, bit for bit; without a turn (the usual parent in a
  // scene), only the scaled rows and the moved place are worked out.
  static Mat4 TrsTimes(Vec3 t, Quat r, Vec3 s, const Mat4& below);
  // Two columns of a matrix: its y axis and its place (m[4 … 7], m[12 … 15]).
  struct UpAndPlace {
    float up[4], place[4];
  };
  UpAndPlace UpAndPlaceColumns() const { return {{m[4], m[5], m[6], m[7]}, {m[12], m[13], m[14], m[15]}}; }
  // Trs(t, r, s).UpAndPlaceColumns(), bit for bit, without the other two axes.
  static UpAndPlace TrsUpAndPlace(const Vec3& t, const Quat& r, const Vec3& s);
  // Those two columns of TrsTimes(t, r, s, below), bit for bit, from the same
  // two of `below`: a column of a product needs only that column of the
  // right-hand factor, so a chain of parents is walked with half the work.
  static UpAndPlace TrsTimesUpAndPlace(const Vec3& t, const Quat& r, const Vec3& s, const UpAndPlace& below) {
    if (!(r == Quat{})) return TurnedTimesUpAndPlace(t, r, s, below);
    // TrsTimes without a turn, for the two columns.
    return {{0.0f + s.x * below.up[0], 0.0f + s.y * below.up[1], 0.0f + s.z * below.up[2], below.up[3]},
            {(0.0f + s.x * below.place[0]) + t.x, (0.0f + s.y * below.place[1]) + t.y,
             (0.0f + s.z * below.place[2]) + t.z, below.place[3]}};
  }
  // The same with a turn (the full Trs, then the product's sums).
  static UpAndPlace TurnedTimesUpAndPlace(const Vec3& t, const Quat& r, const Vec3& s, const UpAndPlace& below);
  friend Mat4 operator*(const Mat4& a, const Mat4& b);
};

}  // namespace platform
