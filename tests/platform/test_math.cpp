// Rotations: the Euler convention the scenes are written in, and its inverse.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/math.h"

using namespace platform;

namespace {

void ExpectVec(Vec3 a, Vec3 b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Rotation, PositiveYawTurnsForwardTowardsRightAndPitchLooksDown) {
  ExpectVec(Quat::Euler({0, 90, 0}) * Vec3{0, 0, 1}, {1, 0, 0});
  ExpectVec(Quat::Euler({0, 180, 0}) * Vec3{0, 0, 1}, {0, 0, -1});
  ExpectVec(Quat::Euler({30, 0, 0}) * Vec3{0, 0, 1}, {0, -0.5f, 0.8660254f});
  ExpectVec(Quat::Euler({0, 0, 90}) * Vec3{1, 0, 0}, {0, 1, 0});
}

TEST(Rotation, EulerAnglesReadBackAsTheyWereWritten) {
  const Vec3 cases[] = {{0, 0, 0},    {0, 180, 0},    {0, 270, 0}, {20, 10, 5},
                        {350, 45, 0}, {10, 200, 300}, {89, 30, 0}, {0, 0, 45}};
  for (Vec3 e : cases) {
    Vec3 back = Quat::Euler(e).ToEuler();
    SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
    EXPECT_LT(AngleBetween(Quat::Euler(back), Quat::Euler(e)), 0.01f);
    ExpectVec(back, e, 0.01f);
  }
}

TEST(Rotation, SlerpTakesTheShortWayRound) {
  Quat a = Quat::Euler({0, 350, 0}), b = Quat::Euler({0, 10, 0});
  Vec3 mid = Slerp(a, b, 0.5f).ToEuler();
  EXPECT_NEAR(mid.y, 0.0f, 1e-3f);
}

TEST(Matrix, InverseUndoesATransform) {
  Mat4 m = Mat4::Trs({3, -2, 7}, Quat::Euler({10, 70, -20}), {2, 0.5f, 3});
  Vec3 p{1.5f, -4, 2};
  ExpectVec(m.InverseAffine().TransformPoint(m.TransformPoint(p)), p, 1e-3f);
}

// Trs builds its axes without the products of the axes' zeros; every scene
// object's world matrix comes from it, so it must give what turning and
// scaling each axis gives, to the bit (a zero's sign aside).
TEST(Matrix, TrsIsTheTurnedAndScaledAxesToTheLastBit) {
  uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return float(seed >> 8) / float(1 << 24) * 2.0f - 1.0f;
  };
  std::vector<Quat> turns = {{0, 0, 0, 1}, Quat::Euler({0, 90, 0}), Quat::Euler({-30, 0, 0}), {0, 0, 1, 0}};
  for (int i = 0; i < 2000; ++i) turns.push_back(Normalized(Quat{next(), next(), next(), next()}));
  const Vec3 s{1.5f, -0.25f, 3.0f};
  for (const Quat& q : turns) {
    const Mat4 m = Mat4::Trs({1, 2, 3}, q, s);
    const Vec3 axes[3] = {q * Vec3{1, 0, 0} * s.x, q * Vec3{0, 1, 0} * s.y, q * Vec3{0, 0, 1} * s.z};
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(m.m[c * 4 + 0], axes[c].x) << q.x << " " << q.y << " " << q.z << " " << q.w;
      EXPECT_EQ(m.m[c * 4 + 1], axes[c].y);
      EXPECT_EQ(m.m[c * 4 + 2], axes[c].z);
    }
  }
}

// Every world matrix is built parent by parent with TrsTimes, which takes a
// short way for a parent without a turn: the same bits as the full product,
// zeros' signs included.
TEST(Matrix, TrsTimesIsTheFullProductToTheBit) {
  uint32_t seed = 777;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return float(seed >> 8) / float(1 << 24) * 8.0f - 4.0f;
  };
  auto bitsOf = [](const Mat4& m) {
    std::vector<uint32_t> out(16);
    std::memcpy(out.data(), m.m, sizeof m.m);
    return out;
  };
  for (int i = 0; i < 3000; ++i) {
    const Mat4 below =
        Mat4::Trs({next(), next(), next()}, Normalized(Quat{next(), next(), next(), next()}), {next(), next(), next()});
    const Quat turns[] = {Quat{}, Quat{-0.0f, 0.0f, -0.0f, 1.0f}, Normalized(Quat{next(), next(), next(), next()})};
    const Vec3 scales[] = {{1, 1, 1}, {next(), next(), next()}, {0.0f, -0.0f, 2.0f}};
    for (const Quat& q : turns)
      for (const Vec3& s : scales) {
        const Vec3 t{next(), i % 3 ? next() : 0.0f, -0.0f};
        EXPECT_EQ(bitsOf(Mat4::TrsTimes(t, q, s, below)), bitsOf(Mat4::Trs(t, q, s) * below)) << i;
      }
  }
}

// The money texts and level numbers walk their parents for two columns of
// the world matrix only, from their own two; along a chain of parents, turned
// or not, scaled by anything, those must be the full walk's columns to the bit.
TEST(Matrix, TheUpAndPlaceColumnsOfAChainAreThoseOfTheFullProducts) {
  uint32_t seed = 4242;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return float(seed >> 8) / float(1 << 24) * 8.0f - 4.0f;
  };
  auto bitsOf = [](const Mat4::UpAndPlace& c) {
    std::vector<uint32_t> out(8);
    std::memcpy(out.data(), c.up, sizeof c.up);
    std::memcpy(out.data() + 4, c.place, sizeof c.place);
    return out;
  };
  for (int chain = 0; chain < 500; ++chain) {
    // The chain's first object: its own two columns without the other two axes.
    const Vec3 t0{next(), next(), next()}, s0{next(), chain % 4 ? next() : -0.0f, next()};
    const Quat q0 = chain % 5 ? Normalized(Quat{next(), next(), next(), next()}) : Quat{};
    Mat4 full = Mat4::Trs(t0, q0, s0);
    Mat4::UpAndPlace columns = Mat4::TrsUpAndPlace(t0, q0, s0);
    ASSERT_EQ(bitsOf(columns), bitsOf(full.UpAndPlaceColumns())) << chain;
    for (int parent = 0; parent < 5; ++parent) {
      const int kind = (chain + parent) % 3;  // no turn, a turn of -0s, a turn
      const Quat q = kind == 0   ? Quat{}
                     : kind == 1 ? Quat{-0.0f, 0.0f, -0.0f, 1.0f}
                                 : Normalized(Quat{next(), next(), next(), next()});
      const Vec3 t{next(), parent % 2 ? next() : 0.0f, -0.0f};
      const Vec3 s = parent == 3 ? Vec3{0.0f, -0.0f, 2.0f} : Vec3{next(), next(), next()};
      full = Mat4::TrsTimes(t, q, s, full);
      columns = Mat4::TrsTimesUpAndPlace(t, q, s, columns);
      ASSERT_EQ(bitsOf(columns), bitsOf(full.UpAndPlaceColumns())) << chain << " " << parent;
    }
  }
}

// The rope turns its points with Roll(); a replay must come out the same as
// with Euler(), so the two agree to the bit, signed zeros included.
TEST(Rotation, RollIsEulerAboutZToTheLastBit) {
  auto bits = [](float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
  };
  const float cases[] = {0.0f,   -0.0f, 1e-30f, -1e-30f, 0.5f,      -7.25f,   44.99999f, 45.0f,
                         -45.0f, 90.0f, 180.0f, -270.5f, 359.9999f, 720.125f, 1e6f,      -3.4e38f};
  for (float d : cases) {
    const Quat a = Quat::Roll(d), b = Quat::Euler({0.0f, 0.0f, d});
    EXPECT_EQ(bits(a.x), bits(b.x)) << d;
    EXPECT_EQ(bits(a.y), bits(b.y)) << d;
    EXPECT_EQ(bits(a.z), bits(b.z)) << d;
    EXPECT_EQ(bits(a.w), bits(b.w)) << d;
  }
}

// Euler() skips the sine and cosine of a part that is +0; the turn must be
// the product of its three turns about the axes all the same, to the bit, for
// -0, tiny and whole-circle parts too.
TEST(Rotation, EulerIsItsThreeTurnsAboutTheAxesToTheLastBit) {
  auto bits = [](Quat q) {
    uint32_t u[4];
    std::memcpy(u, &q, sizeof u);
    return std::vector<uint32_t>(u, u + 4);
  };
  const Vec3 cases[] = {{0.0f, 0.0f, 0.0f},      {-0.0f, 0.0f, 0.0f},   {0.0f, -0.0f, -0.0f},   {0.0f, 37.5f, 0.0f},
                        {0.0f, -0.0f, 12.0f},    {-0.0f, 180.0f, 0.0f}, {30.0f, 0.0f, 0.0f},    {-0.0f, -0.0f, -90.0f},
                        {1e-30f, 0.0f, -1e-30f}, {0.0f, 360.0f, 0.0f},  {10.0f, 70.0f, -20.0f}, {0.0f, 0.0f, -0.0f}};
  for (const Vec3 d : cases) {
    const Quat product =
        Quat::AngleAxis(d.y, {0, 1, 0}) * Quat::AngleAxis(d.x, {1, 0, 0}) * Quat::AngleAxis(d.z, {0, 0, 1});
    EXPECT_EQ(bits(Quat::Euler(d)), bits(product)) << d.x << " " << d.y << " " << d.z;
  }
}

// Sin and Cos take their own series below pi/4: a replay must come out as it
// does through the library, so every float must round the library's way
// (bench/tools/trig_check.cpp tries them all; here a spread of them, both
// zeros and the edges of the series' range).
TEST(Trigonometry, SinAndCosRoundAsTheLibraryDoesToTheLastBit) {
  auto bits = [](float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
  };
  const float limit = trig_detail::kNearLimit;
  std::vector<float> xs = {0.0f, -0.0f, limit, -limit, std::nextafter(limit, 1.0f), 1e-30f, 1.4e-45f, 0.7853982f};
  for (uint32_t u = 0; u <= bits(limit); u += 4099) {
    float x;
    std::memcpy(&x, &u, sizeof x);
    xs.push_back(x);
    xs.push_back(-x);
  }
  for (float x : xs) {
    ASSERT_EQ(bits(Sin(x)), bits(static_cast<float>(std::sin(double(x))))) << std::hexfloat << x;
    ASSERT_EQ(bits(Cos(x)), bits(static_cast<float>(std::cos(double(x))))) << std::hexfloat << x;
  }
}

TEST(Fraction, IsFmodByOneToTheLastBit) {
  auto bits = [](float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
  };
  const float cases[] = {0.0f,   -0.0f,      1e-45f,     0.25f,      1.0f,  -1.0f,    -2.0f,       2.75f,
                         -2.75f, 8388607.5f, 8388608.0f, 8388609.0f, 1e20f, -3.4e38f, 16777215.0f, -0.999999f};
  for (float x : cases) EXPECT_EQ(bits(FractionOf(x)), bits(std::fmod(x, 1.0f))) << x;
  for (uint64_t b = 0; b <= 0xFFFFFFFFu; b += 65537) {
    float x;
    const uint32_t u = static_cast<uint32_t>(b);
    std::memcpy(&x, &u, sizeof x);
    if (std::isnan(x)) EXPECT_TRUE(std::isnan(FractionOf(x)));
    else ASSERT_EQ(bits(FractionOf(x)), bits(std::fmod(x, 1.0f))) << x;
  }
  EXPECT_TRUE(std::isnan(FractionOf(INFINITY)));
}

}  // namespace
