/*
 * Pins down how the vector and quaternion types must behave: a left-handed axis system, angles in
 * degrees, and products that apply the right operand first. Most tests walk a table of cases, and
 * each row carries a reason that SCOPED_TRACE prints on failure. Results with rounding go through
 * the tolerance matchers below, which compare vectors axis by axis and rotations regardless of the
 * quaternion's sign. The degenerate inputs (zero, parallel or tiny vectors) have defined results,
 * so a change that lets a NaN through fails here.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/Math.h"

namespace nh {
namespace {

// An absolute tolerance, so it suits values of modest size. Floats near 1 are about 1e-7 apart,
// which leaves room for many rounding steps; above 128 neighbouring floats are 1.5e-5 apart, more
// than this. Keep the vectors in the tables small.
constexpr float kEps = 1e-5f;

// Each axis is held to the tolerance on its own. A NaN in any of them makes its comparison false,
// so the match fails.
MATCHER_P(Vec3Near, expected, "is within 1e-5 of " + testing::PrintToString(expected)) {
  return std::abs(arg.x - expected.x) <= kEps && std::abs(arg.y - expected.y) <= kEps &&
         std::abs(arg.z - expected.z) <= kEps;
}

// Accepts both q and -q, as approxEqual does, so a row may expect yaw(45) when the code under test
// yields its negation.
MATCHER_P(SameRotation, expected, "is the same rotation as " + testing::PrintToString(expected)) {
  return Quat::approxEqual(arg, expected, kEps);
}

// A rotation must have length 1, or rotating with it may scale the vector. The finite checks also
// turn down infinities and NaNs.
bool isFiniteUnit(Quat q) {
  return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) &&
         std::abs(q.length() - 1.0f) <= kEps;
}

// About 0.70711: both non-zero parts of a unit vector halfway between two axes, such as (0, 1, 1)
// divided by its length.
const float kHalfRoot2 = std::sqrt(0.5f);

// Positive degrees turn forward towards right. The quaternion holds half the angle: yaw(90) has w
// = y = 0.7071.
Quat yaw(float degrees) {
  return Quat::fromAxisAngle(Vec3::up(), degrees);
}
// Positive degrees tip forward down and up forward, so looking up takes a negative pitch.
Quat pitch(float degrees) {
  return Quat::fromAxisAngle(Vec3::right(), degrees);
}
// Positive degrees turn right towards up.
Quat roll(float degrees) {
  return Quat::fromAxisAngle(Vec3::forward(), degrees);
}

// With x right, y up and z forward, the usual cross product formula gives x cross y = z. Inputs of
// 0 and 1 have no rounding, so exact equality holds.
TEST(Vec3Test, AxesFollowTheLeftHandedConvention) {
  EXPECT_EQ(Vec3::cross(Vec3::right(), Vec3::up()), Vec3::forward());
  EXPECT_EQ(Vec3::cross(Vec3::up(), Vec3::forward()), Vec3::right());
  EXPECT_EQ(Vec3::cross(Vec3::forward(), Vec3::right()), Vec3::up());
  // Swapping the operands flips the result.
  EXPECT_EQ(Vec3::cross(Vec3::up(), Vec3::right()), -Vec3::forward());
}

// The exact comparisons rely on small integers and halves, which floats hold without rounding. The
// dot product is 4 - 12 + 9 = 1. Normalizing (0, 3, -4) divides by 5 and gives 0.6 and -0.8, which
// floats can't hold exactly, hence the tolerance there.
TEST(Vec3Test, ArithmeticAndMeasures) {
  const Vec3 a{1, 2, 3};
  const Vec3 b{4, -6, 3};
  EXPECT_EQ(a + b, (Vec3{5, -4, 6}));
  EXPECT_EQ(a - b, (Vec3{-3, 8, 0}));
  EXPECT_EQ(a * 2.0f, (Vec3{2, 4, 6}));
  EXPECT_EQ(2.0f * a, (Vec3{2, 4, 6}));
  EXPECT_EQ(b / 2.0f, (Vec3{2, -3, 1.5f}));
  EXPECT_FLOAT_EQ(Vec3::dot(a, b), 1.0f);
  EXPECT_FLOAT_EQ((Vec3{3, 4, 0}).length(), 5.0f);
  EXPECT_FLOAT_EQ(Vec3::distance(a, b), std::sqrt(9.0f + 64.0f));
  EXPECT_THAT((Vec3{0, 3, -4}).normalized(), Vec3Near(Vec3{0, 0.6f, -0.8f}));
}

// t = 2 runs past b to a + 2(b - a), and t = -1 goes as far the other way. The quaternion
// interpolations below clamp t instead.
TEST(Vec3Test, LerpIsUnclamped) {
  const Vec3 a{0, 0, 0};
  const Vec3 b{2, 4, -2};
  EXPECT_EQ(Vec3::lerp(a, b, 0.0f), a);
  EXPECT_EQ(Vec3::lerp(a, b, 0.5f), (Vec3{1, 2, -1}));
  EXPECT_EQ(Vec3::lerp(a, b, 2.0f), (Vec3{4, 8, -4}));
  EXPECT_EQ(Vec3::lerp(a, b, -1.0f), (Vec3{-2, -4, 2}));
}

// The small rows fail in different ways without a guard. 1e-8 squared is 1e-16, still a valid
// float, so a test for length exactly 0 would miss it. 1e-30 squared is below the smallest float
// and becomes 0, so the length is 0 although the vector is not.
TEST(Vec3Test, NormalizingTheZeroVectorGivesZero) {
  struct Case {
    Vec3 v;
    const char* why;
  };
  const std::vector<Case> cases = {
      {{0, 0, 0}, "exact zero: would divide by zero"},
      {{-0.0f, 0, -0.0f}, "negative zeros"},
      {{1e-8f, 0, 0}, "shorter than the direction epsilon"},
      {{1e-30f, 1e-30f, 1e-30f}, "squares underflow to zero"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(c.v.normalized(), Vec3{});
  }
}

// Compares rotated vectors instead of quaternion parts, because a full turn gives w = cos(180) =
// -1, the negated identity, which still leaves vectors in place. Both ways of rotating, rotate()
// and the * operator, must agree.
TEST(QuatTest, AxisAngleRotatesBasisVectors) {
  struct Case {
    Vec3 axis;
    float degrees;
    Vec3 in;
    Vec3 out;
    const char* why;
  };
  const std::vector<Case> cases = {
      {Vec3::up(), 90, Vec3::forward(), Vec3::right(), "yaw right turns forward to right"},
      {Vec3::up(), 90, Vec3::right(), -Vec3::forward(), "yaw right turns right to back"},
      {Vec3::up(), -90, Vec3::forward(), -Vec3::right(), "yaw left turns forward to left"},
      {Vec3::up(), 90, Vec3::up(), Vec3::up(), "the axis itself does not move"},
      {Vec3::up(), 180, Vec3::forward(), -Vec3::forward(), "half turn"},
      {Vec3::up(), 360, Vec3::forward(), Vec3::forward(), "full turn comes back"},
      {Vec3::right(), 90, Vec3::forward(), -Vec3::up(), "pitch +90 turns forward down"},
      {Vec3::right(), 90, Vec3::up(), Vec3::forward(), "pitch +90 tips up to forward"},
      {Vec3::forward(), 90, Vec3::right(), Vec3::up(), "roll +90 turns right to up"},
      {{0, 5, 0}, 90, Vec3::forward(), Vec3::right(), "axis length does not matter"},
      {{1, 1, 1}, 120, Vec3::right(), Vec3::up(), "diagonal third turn cycles x to y"},
      {{1, 1, 1}, 120, Vec3::up(), Vec3::forward(), "diagonal third turn cycles y to z"},
      {{0, 0, 0}, 90, {1, 2, 3}, {1, 2, 3}, "zero axis is the identity"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const Quat q = Quat::fromAxisAngle(c.axis, c.degrees);
    EXPECT_TRUE(isFiniteUnit(q));
    EXPECT_THAT(q.rotate(c.in), Vec3Near(c.out));
    EXPECT_THAT(q * c.in, Vec3Near(c.out));
  }
}

TEST(QuatTest, ProductAppliesTheRightOperandFirst) {
  struct Case {
    Quat q;
    Vec3 in;
    Vec3 out;
    const char* why;
  };
  const std::vector<Case> cases = {
      // Pitch takes forward to down, yaw leaves down alone.
      {yaw(90) * pitch(90), Vec3::forward(), -Vec3::up(), "yaw * pitch: pitch first"},
      // Yaw takes forward to right, pitch leaves right alone.
      {pitch(90) * yaw(90), Vec3::forward(), Vec3::right(), "pitch * yaw: yaw first"},
      {yaw(30) * yaw(60), Vec3::forward(), Vec3::right(), "turns about one axis add up"},
      // Z first: right to up; then X: up to forward; then Y: forward to right.
      {Quat::fromEuler(90, 90, 90), Vec3::right(), Vec3::right(), "euler applies z, x, y"},
      // X first: up to forward; then Y: forward to right. (Y first would give forward.)
      {Quat::fromEuler(90, 90, 0), Vec3::up(), Vec3::right(), "euler x before y"},
      // Z first: right to up; Y leaves up alone. (Y first would give back.)
      {Quat::fromEuler(0, 90, 90), Vec3::right(), Vec3::up(), "euler z before y"},
      // Z first: right to up; then X: up to forward. (X first would give up.)
      {Quat::fromEuler(90, 0, 90), Vec3::right(), Vec3::forward(), "euler z before x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_THAT(c.q.rotate(c.in), Vec3Near(c.out));
  }
  // Skewed axes and odd angles share no symmetry that could hide a swapped order. The product must
  // equal rotating by b and then by a.
  const Quat a = Quat::fromAxisAngle({1, 2, -1}, 37);
  const Quat b = Quat::fromAxisAngle({-3, 0.5f, 2}, 111);
  const Vec3 v{0.3f, -2, 5};
  EXPECT_THAT((a * b).rotate(v), Vec3Near(a.rotate(b.rotate(v))));
  // fromEuler takes its arguments as x, y, z, but the turns apply as z, x, y. Written as a product
  // that is yaw * pitch * roll, read from the right.
  EXPECT_THAT(Quat::fromEuler(20, -75, 140), SameRotation(yaw(-75) * pitch(20) * roll(140)));
}

// The inverse is that of the normalized quaternion, so the checks pair it with `unit` and not with
// the raw value. Quat{3, 0, 3, 0} normalizes to w = y = 0.7071, a yaw of 90 degrees. Both product
// orders are tried, since quaternion products don't commute in general.
TEST(QuatTest, InverseUndoesTheRotation) {
  struct Case {
    Quat q;
    const char* why;
  };
  const std::vector<Case> cases = {
      {Quat::identity(), "identity is its own inverse"},
      {yaw(90), "quarter yaw"},
      {Quat::fromAxisAngle({1, -2, 0.5f}, 250), "arbitrary axis, more than a half turn"},
      // A plain conjugate of a scaled quaternion would also scale the vector by 9.
      {Quat{3, 0, 3, 0}, "not normalized: inverse must normalize first"},
  };
  const Vec3 v{1, 2, 3};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const Quat unit = c.q.normalized();
    EXPECT_THAT(unit * c.q.inverse(), SameRotation(Quat::identity()));
    EXPECT_THAT(c.q.inverse() * unit, SameRotation(Quat::identity()));
    EXPECT_THAT(c.q.inverse().rotate(unit.rotate(v)), Vec3Near(v));
  }
  EXPECT_THAT(yaw(90).inverse(), SameRotation(yaw(-90)));
}

TEST(QuatTest, NormalizingTheZeroQuaternionGivesTheIdentity) {
  EXPECT_EQ((Quat{0, 0, 0, 0}).normalized(), Quat::identity());
  EXPECT_EQ((Quat{0, 0, 0, 0}).inverse(), Quat::identity());
  EXPECT_TRUE(isFiniteUnit((Quat{2, 0, 0, 2}).normalized()));
}

// `up` is a hint and `wantUp` the axis that results: the part of the hint along forward is removed
// and the rest normalized. For forward (0, 1, 1) and up (0, 1, 0), that leaves (0, 0.5, -0.5),
// which becomes (0, 0.7071, -0.7071).
TEST(QuatTest, LookRotationPointsForwardAndKeepsUp) {
  struct Case {
    Vec3 forward;
    Vec3 up;
    Vec3 wantForward;
    Vec3 wantUp;
    const char* why;
  };
  const std::vector<Case> cases = {
      {Vec3::forward(), Vec3::up(), Vec3::forward(), Vec3::up(), "already facing forward"},
      {Vec3::right(), Vec3::up(), Vec3::right(), Vec3::up(), "facing right"},
      {-Vec3::forward(), Vec3::up(), -Vec3::forward(), Vec3::up(), "facing back: half yaw"},
      {{0, 0, 7}, {0, 3, 0}, Vec3::forward(), Vec3::up(), "lengths do not matter"},
      // Up is tilted back so it stays perpendicular to the raised forward.
      {{0, 1, 1},
       Vec3::up(),
       {0, kHalfRoot2, kHalfRoot2},
       {0, kHalfRoot2, -kHalfRoot2},
       "looking up at 45 degrees"},
      {{1, 1, 0},
       Vec3::up(),
       {kHalfRoot2, kHalfRoot2, 0},
       {-kHalfRoot2, kHalfRoot2, 0},
       "looking up and right"},
      {Vec3::forward(), Vec3::right(), Vec3::forward(), Vec3::right(), "up hint rolls the object"},
      {Vec3::forward(),
       {1, 1, 1},
       Vec3::forward(),
       {kHalfRoot2, kHalfRoot2, 0},
       "up hint with a forward part: only its perpendicular part counts"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const Quat q = Quat::lookRotation(c.forward, c.up);
    EXPECT_TRUE(isFiniteUnit(q));
    EXPECT_THAT(q * Vec3::forward(), Vec3Near(c.wantForward));
    EXPECT_THAT(q * Vec3::up(), Vec3Near(c.wantUp));
    // A proper rotation: right stays cross(up, forward), no mirror.
    EXPECT_THAT(q * Vec3::right(), Vec3Near(Vec3::cross(c.wantUp, c.wantForward)));
  }
  EXPECT_THAT(Quat::lookRotation(Vec3::right()), SameRotation(yaw(90)));
}

TEST(QuatTest, LookRotationDegenerateInputsStayFinite) {
  // Without a usable up hint the object takes the shortest turn from +Z, so `turn` is the angle
  // between +Z and forward (0 when nothing turns).
  struct Case {
    Vec3 forward;
    Vec3 up;
    // For (2, 2, 2) this is acos(1 / sqrt(3)) = 54.7356. With the angle at its smallest, a
    // needless roll about forward would show up as a larger value.
    float turn;  // degrees
    const char* why;
  };
  const std::vector<Case> cases = {
      {{0, 0, 0}, Vec3::up(), 0, "zero forward"},
      {{0, 0, 0}, {0, 0, 0}, 0, "zero forward and zero up"},
      {Vec3::up(), Vec3::up(), 90, "forward equals up"},
      {-Vec3::up(), Vec3::up(), 90, "forward opposite up"},
      {{2, 2, 2}, {1, 1, 1}, 54.7356f, "parallel, not along an axis"},
      {{0, 0, -3}, Vec3::forward(), 180, "opposite up along the z axis"},
      {Vec3::right(), {0, 0, 0}, 90, "zero up"},
      {{1e-9f, 0, 0}, Vec3::up(), 0, "forward too short to have a direction"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const Quat q = Quat::lookRotation(c.forward, c.up);
    EXPECT_TRUE(isFiniteUnit(q)) << testing::PrintToString(q);
    // The comparison with Vec3{} further down needs normalized() to return an exact zero for short
    // vectors, as the zero vector test demands.
    const Vec3 dir = c.forward.normalized();
    // Where there is a direction, +Z still goes there; otherwise nothing turns.
    EXPECT_THAT(q * Vec3::forward(), Vec3Near(dir == Vec3{} ? Vec3::forward() : dir));
    EXPECT_NEAR(Quat::angle(Quat::identity(), q), c.turn, 1e-3f);
  }
}

// The quarter row tells slerp from a normalized lerp, which would reach about 21.6 degrees instead
// of 22.5. yaw(270) has w = -0.7071, so its dot product with the identity is negative; negating it
// gives yaw(-90) and the short way. For 10 and 10.001 degrees the float dot product rounds to 1,
// so dividing by the sine of the angle needs a guard.
TEST(QuatTest, SlerpEndpointsMidpointAndClamping) {
  const Quat a = Quat::fromAxisAngle({1, 2, 3}, 20);
  const Quat b = Quat::fromAxisAngle({-2, 1, 0}, 140);
  struct Case {
    Quat from;
    Quat to;
    float t;
    Quat want;
    const char* why;
  };
  const std::vector<Case> cases = {
      {a, b, 0, a, "t = 0 is the start"},
      {a, b, 1, b, "t = 1 is the end"},
      {a, b, -0.5f, a, "t below 0 clamps to the start"},
      {a, b, 3, b, "t above 1 clamps to the end"},
      {yaw(0), yaw(90), 0.5f, yaw(45), "midpoint of a quarter yaw"},
      {yaw(0), yaw(90), 0.25f, yaw(22.5f), "constant angular speed"},
      {yaw(0), -yaw(90), 0.5f, yaw(45), "negated end is the same rotation"},
      // 270 degrees one way is 90 the other; the short way passes -45, not 135.
      {yaw(0), yaw(270), 0.5f, yaw(-45), "shortest path"},
      {yaw(10), yaw(10.001f), 0.5f, yaw(10.0005f), "nearly equal rotations"},
      {yaw(10), yaw(10), 0.5f, yaw(10), "equal rotations"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const Quat q = Quat::slerp(c.from, c.to, c.t);
    EXPECT_TRUE(isFiniteUnit(q));
    EXPECT_THAT(q, SameRotation(c.want));
  }
}

// At the midpoint symmetry makes nlerp land on slerp's angle; elsewhere the two differ, so no
// other inner t is listed. lerp is held to the same table, clamping and shortest path included.
TEST(QuatTest, NlerpEndpointsAndShortestPath) {
  struct Case {
    Quat from;
    Quat to;
    float t;
    Quat want;
    const char* why;
  };
  const std::vector<Case> cases = {
      {yaw(0), yaw(90), 0, yaw(0), "t = 0 is the start"},
      {yaw(0), yaw(90), 1, yaw(90), "t = 1 is the end"},
      {yaw(0), yaw(90), 2, yaw(90), "t above 1 clamps"},
      {yaw(0), yaw(90), 0.5f, yaw(45), "symmetric midpoint matches slerp"},
      {yaw(0), yaw(270), 0.5f, yaw(-45), "shortest path"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_THAT(Quat::nlerp(c.from, c.to, c.t), SameRotation(c.want));
    EXPECT_THAT(Quat::lerp(c.from, c.to, c.t), SameRotation(c.want));
  }
}

// The 0.01 degree row rules out a plain acos of the float dot product: the cosine of half that
// angle is 1 - 3.8e-9, which rounds to 1 and would give 0, outside the 1e-3 tolerance.
TEST(QuatTest, AngleBetweenRotations) {
  struct Case {
    Quat a;
    Quat b;
    float degrees;
    const char* why;
  };
  const std::vector<Case> cases = {
      {yaw(0), yaw(90), 90, "quarter yaw"},
      {yaw(90), -yaw(90), 0, "q and -q are the same rotation"},
      {yaw(0), yaw(270), 90, "the short way round"},
      {yaw(0), yaw(180), 180, "half turn"},
      {pitch(30), pitch(30) * roll(40), 40, "relative turn, not absolute"},
      {yaw(0), yaw(0.01f), 0.01f, "tiny angles stay accurate"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_NEAR(Quat::angle(c.a, c.b), c.degrees, 1e-3f);
  }
}

// One degree between rotations is half a degree in the quaternion. From yaw 90 to 91 its parts
// shift by about 0.006, which passes at 0.01, while a one-degree step fails at the default
// tolerance.
TEST(QuatTest, ApproxEqualTreatsNegatedAsEqual) {
  const Quat q = Quat::fromAxisAngle({1, 1, 0}, 50);
  EXPECT_TRUE(Quat::approxEqual(q, q));
  EXPECT_TRUE(Quat::approxEqual(q, -q));
  EXPECT_TRUE(Quat::approxEqual(q, Quat{q.w + 1e-6f, q.x, q.y, q.z}));
  EXPECT_FALSE(Quat::approxEqual(q, Quat::fromAxisAngle({1, 1, 0}, 51)));
  EXPECT_FALSE(Quat::approxEqual(yaw(90), pitch(90)));
  EXPECT_TRUE(Quat::approxEqual(yaw(90), yaw(91), 0.01f));
}

// Compares rotations, not angles, because at a pitch of 90 several angle triples mean the same
// turn: roll then acts as yaw the other way, so (90, 30, 40) equals (90, -10, 0).
TEST(QuatTest, ToEulerDegreesRoundTrips) {
  struct Case {
    Vec3 degrees;
    const char* why;
  };
  const std::vector<Case> cases = {
      {{0, 0, 0}, "identity"},
      {{0, 90, 0}, "pure yaw"},
      {{-30, 0, 0}, "pure pitch"},
      {{0, 0, 45}, "pure roll"},
      {{20, -75, 140}, "all three"},
      {{-89, 170, -170}, "near the pitch limit"},
      {{90, 30, 40}, "gimbal lock: yaw and roll merge"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const Quat q = Quat::fromEuler(c.degrees);
    const Vec3 e = q.toEulerDegrees();
    EXPECT_THAT(Quat::fromEuler(e), SameRotation(q)) << testing::PrintToString(e);
  }
  // Inside the ranges the angles come back as given.
  const Vec3 e = Quat::fromEuler(20, -75, 140).toEulerDegrees();
  // Degrees need a looser bound than kEps: floats near 140 are already 1.5e-5 apart.
  EXPECT_NEAR(e.x, 20, 1e-3f);
  EXPECT_NEAR(e.y, -75, 1e-3f);
  EXPECT_NEAR(e.z, 140, 1e-3f);
}

}  // namespace
}  // namespace nh
