/*
 * Pins down the conventions of the math types with values that can be worked out by hand: turn
 * order, angle ranges, clamping and what degenerate input gives. Rotations are mostly compared
 * through SameRotation, since q and -q are one rotation and their components may differ in sign,
 * and Euler angles go through AnglesNear, which compares around the circle. Rotation tables run as
 * parameterized cases, while the smaller ones are loops inside a test. Angles are in degrees
 * throughout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "EngineTestSupport.h"
#include "platform/math/BezierSpline.h"
#include "platform/math/Curve.h"
#include "platform/math/Mathf.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Engine {
namespace {

using EngineTests::Near;
using EngineTests::SameRotation;

// Angles compared around the circle, so 359.99 and 0 are neighbours.
::testing::AssertionResult AnglesNear(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
  for (int i = 0; i < 3; ++i) {
    // DeltaAngle takes the short way round, so 359.9995 against 0 is a difference of 0.0005 and
    // passes, where plain subtraction would give nearly 360. The first axis that is off ends the
    // check and is named in the message.
    if (std::fabs(Mathf::DeltaAngle(actual[i], expected[i])) > tolerance) {
      return ::testing::AssertionFailure()
             << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") differs from (" << expected.x
             << ", " << expected.y << ", " << expected.z << ") on axis " << i;
    }
  }
  return ::testing::AssertionSuccess();
}

// The range is half open: 0 is in and 360 is not. Writing the test as a negated "inside" also
// makes a NaN angle fail, because every comparison with NaN is false.
bool InReadbackRange(Vector3 e) {
  for (int i = 0; i < 3; ++i) {
    if (!(e[i] >= 0.0f && e[i] < 360.0f)) return false;
  }
  return true;
}

// Euler turns Input into Expected.
struct EulerOrderCase {
  Vector3 Euler;
  Vector3 Input;
  Vector3 Expected;  // z applied first, then x, then y
};

class EulerOrderTest : public ::testing::TestWithParam<EulerOrderCase> {};

// Take {90, 0, 90} on the x axis: the z turn carries x to y, then the x turn carries y to z,
// giving {0, 0, 1}. With x first, the x axis would stay put and the z turn would end at {0, 1, 0}.
TEST_P(EulerOrderTest, AppliesZThenXThenY) {
  const EulerOrderCase& c = GetParam();
  EXPECT_TRUE(Near(Quaternion::Euler(c.Euler) * c.Input, c.Expected));
}

INSTANTIATE_TEST_SUITE_P(Rotations, EulerOrderTest,
                         ::testing::Values(EulerOrderCase{{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
                                           EulerOrderCase{{90, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                                           EulerOrderCase{{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
                                           // the order shows when two axes turn
                                           EulerOrderCase{{90, 0, 90}, {1, 0, 0}, {0, 0, 1}},
                                           EulerOrderCase{{90, 90, 0}, {0, 1, 0}, {1, 0, 0}},
                                           EulerOrderCase{{0, 90, 90}, {1, 0, 0}, {0, 1, 0}}));

// In a product the rightmost turn acts first, so Y * X * Z means z, then x, then y. The tolerance
// is much tighter than SameRotation's default because both sides describe the very same turn.
TEST(QuaternionTest, EulerIsTheProductOfTheAxisTurnsYXZ) {
  const Quaternion composed =
      Quaternion::Euler(0, 40, 0) * Quaternion::Euler(30, 0, 0) * Quaternion::Euler(0, 0, 50);
  EXPECT_TRUE(SameRotation(Quaternion::Euler(30, 40, 50), composed, 1e-3f));
  EXPECT_TRUE(SameRotation(Quaternion::Euler(0, 90, 0), Quaternion::AngleAxis(90, Vector3::Up()), 1e-3f));
}

// Readback holds the angles expected back, which can differ from those put in: {-10, 200, 400}
// returns as {350, 200, 40}.
struct ReadbackCase {
  Vector3 Euler;
  Vector3 Readback;
};

class EulerReadbackTest : public ::testing::TestWithParam<ReadbackCase> {};

// Three separate promises: the angles are in range, they are the expected ones, and building a
// rotation from them gives the first one again.
TEST_P(EulerReadbackTest, ReadsBackTheSameRotationInZeroTo360) {
  const ReadbackCase& c = GetParam();
  const Vector3 e = Quaternion::Euler(c.Euler).EulerAngles();
  EXPECT_TRUE(InReadbackRange(e)) << e.x << ", " << e.y << ", " << e.z;
  EXPECT_TRUE(AnglesNear(e, c.Readback));
  EXPECT_TRUE(SameRotation(Quaternion::Euler(e), Quaternion::Euler(c.Euler)));
}

// In the last row x is beyond 90 and comes back as 60 with y and z both turned by 180, another way
// to write the same rotation.
INSTANTIATE_TEST_SUITE_P(
    Angles, EulerReadbackTest,
    ::testing::Values(ReadbackCase{{0, 0, 0}, {0, 0, 0}}, ReadbackCase{{10, 20, 30}, {10, 20, 30}},
                      ReadbackCase{{-30, 0, 0}, {330, 0, 0}}, ReadbackCase{{0, -90, 0}, {0, 270, 0}},
                      ReadbackCase{{0, 370, 0}, {0, 10, 0}}, ReadbackCase{{0, 360, 0}, {0, 0, 0}},
                      ReadbackCase{{0, 0, -45}, {0, 0, 315}}, ReadbackCase{{-10, 200, 400}, {350, 200, 40}},
                      // x beyond 90 reads back as the equivalent turn
                      ReadbackCase{{120, 0, 0}, {60, 180, 180}}));

// With x at 90 the y and z turns share one axis, so only their difference counts: (90, 30, 40) is
// the same rotation as (90, 350, 0). That is why y and z are not checked one by one, only x and
// the rebuilt rotation.
TEST(QuaternionTest, EulerReadbackAtGimbalLockKeepsTheRotation) {
  const Quaternion q = Quaternion::Euler(90, 30, 40);
  const Vector3 e = q.EulerAngles();
  EXPECT_TRUE(InReadbackRange(e));
  EXPECT_NEAR(e.x, 90, 0.05f);
  EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q, 0.1f));
}

struct AngleCase {
  Quaternion A, B;
  float Degrees;
};

class QuaternionAngleTest : public ::testing::TestWithParam<AngleCase> {};

// Asked both ways round, since the angle between two rotations has no direction.
TEST_P(QuaternionAngleTest, IsTwiceTheAcosOfTheDotInDegrees) {
  const AngleCase& c = GetParam();
  EXPECT_NEAR(Quaternion::Angle(c.A, c.B), c.Degrees, 1e-3f);
  EXPECT_NEAR(Quaternion::Angle(c.B, c.A), c.Degrees, 1e-3f);
}

// Half a turn against the identity has a dot of 0, so twice the acos gives 180. For q and -q the
// dot is -1, and its sign must be dropped or the result would be 360 instead of 0. The last pair
// is really 0.01 degrees apart, ten times the test's tolerance, so it passes only because nearly
// equal rotations count as equal.
INSTANTIATE_TEST_SUITE_P(
    Pairs, QuaternionAngleTest,
    ::testing::Values(AngleCase{Quaternion::Identity(), Quaternion::Identity(), 0},
                      AngleCase{Quaternion::Euler(0, 90, 0), Quaternion::Identity(), 90},
                      AngleCase{Quaternion::Euler(0, 10, 0), Quaternion::Euler(0, 40, 0), 30},
                      AngleCase{Quaternion::AngleAxis(30, {1, 1, 0}), Quaternion::Identity(), 30},
                      AngleCase{Quaternion::AngleAxis(180, Vector3::Up()), Quaternion::Identity(), 180},
                      // q and -q are the same rotation
                      AngleCase{
                          Quaternion::Euler(20, 30, 40),
                          Quaternion{-Quaternion::Euler(20, 30, 40).x, -Quaternion::Euler(20, 30, 40).y,
                                     -Quaternion::Euler(20, 30, 40).z, -Quaternion::Euler(20, 30, 40).w},
                          0},
                      // within the equality tolerance
                      AngleCase{Quaternion::Euler(0, 0.01f, 0), Quaternion::Identity(), 0}));

TEST(QuaternionTest, InverseUndoesARotation) {
  const Quaternion q = Quaternion::Euler(15, 70, -20);
  EXPECT_TRUE(SameRotation(Quaternion::Inverse(q) * q, Quaternion::Identity(), 1e-3f));
  const Vector3 v{1, 2, 3};
  EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * v), v));
}

// Forward is +z, so looking that way is no turn at all. The {0, -1, 1} case pitches down by 45
// degrees and is not unit length, so the expected direction is normalized. Its up vector leans
// forward but keeps a positive y.
TEST(QuaternionTest, LookRotationPointsForwardAndKeepsUpRight) {
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::Forward()), Quaternion::Identity()));
  const Quaternion q = Quaternion::LookRotation({1, 0, 0});
  EXPECT_TRUE(Near(q * Vector3::Forward(), {1, 0, 0}));
  EXPECT_TRUE(Near(q * Vector3::Up(), {0, 1, 0}));
  const Quaternion down = Quaternion::LookRotation({0, -1, 1});
  EXPECT_TRUE(Near(down * Vector3::Forward(), Vector3(0, -1, 1).Normalized()));
  EXPECT_GT((down * Vector3::Up()).y, 0) << "up stays on the side of the given up";
}

// Lengths don't matter, only directions. The opposite pairs are the hard ones: their cross product
// is zero, so it gives no axis, and any perpendicular one will do. Hence the check looks at where
// the vector lands and not at the quaternion itself.
TEST(QuaternionTest, FromToRotationTurnsOneDirectionOntoAnother) {
  const std::vector<std::pair<Vector3, Vector3>> cases = {{{1, 0, 0}, {0, 1, 0}},
                                                          {{0, 0, 1}, {0, 0, 1}},
                                                          {{1, 0, 0}, {-1, 0, 0}},
                                                          {{0, 1, 0}, {0, -1, 0}},
                                                          {{1, 2, 3}, {-2, 0, 1}}};
  for (const auto& [from, to] : cases) {
    EXPECT_TRUE(Near(Quaternion::FromToRotation(from, to) * from.Normalized(), to.Normalized()))
        << "from " << from.x << "," << from.y << "," << from.z;
  }
}

TEST(QuaternionTest, InterpolationsFollowTheShortArc) {
  const Quaternion a = Quaternion::Identity();
  const Quaternion b = Quaternion::Euler(0, 90, 0);
  // Halfway is the one inner point where Lerp and Slerp must agree, by symmetry, so both can be
  // held to 45 degrees.
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0)));
  EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0)));
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 2.0f), b)) << "t is clamped";
  EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, -1.0f), a)) << "t is clamped";
  // The third argument is the largest step in degrees. A step of 30 goes part of the way, and a
  // step of 120 over a 90 degree gap stops at the target instead of passing it.
  EXPECT_NEAR(Quaternion::Angle(a, Quaternion::RotateTowards(a, b, 30)), 30, 1e-2f);
  EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(a, b, 120), b));
}

// By hand: scaling (1, 1, 1) gives (2, 3, 4), the quarter turn about y makes that (4, 3, -2), and
// adding the position gives (5, 5, 1). MultiplyVector leaves out the position and stays at (4, 3,
// -2).
TEST(Matrix4x4Test, TrsAppliesScaleThenRotationThenTranslation) {
  const Vector3 p{1, 2, 3};
  const Quaternion q = Quaternion::Euler(0, 90, 0);
  const Vector3 s{2, 3, 4};
  const Matrix4x4 m = Matrix4x4::TRS(p, q, s);
  const Vector3 v{1, 1, 1};
  EXPECT_TRUE(Near(m.MultiplyPoint3x4(v), p + q * Vector3::Scale(s, v)));
  EXPECT_TRUE(Near(m.MultiplyVector(v), q * Vector3::Scale(s, v)));
  EXPECT_TRUE(Near(m.Inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(v)), v));
  // A zero scale on x flattens space, so no true inverse exists.
  Matrix4x4 singular = Matrix4x4::TRS(p, q, {0, 1, 1});
  EXPECT_TRUE(Near(singular.Inverse().MultiplyPoint3x4(v), v)) << "a singular matrix inverts to the identity";
}

// Two cubic segments over seven points: the first uses points 0 to 3, the second 3 to 6, and they
// share (1, 0, 0). Each further segment would take three more points.
BezierSpline TwoSegments() {
  BezierSpline s;
  s.Points = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {1, -1, 0}, {2, -1, 0}, {2, 0, 0}};
  return s;
}

// With two segments, t = 0.25 is the middle of the first, where the four points weigh 1/8, 3/8,
// 3/8 and 1/8: x is 3/8 + 1/8 = 0.5 and y is 3/8 + 3/8 = 0.75. Values of t outside 0 to 1 give the
// end points.
TEST(BezierSplineTest, EachSegmentTakesAnEqualShareOfT) {
  const BezierSpline s = TwoSegments();
  EXPECT_EQ(s.SegmentCount(), 2);
  const std::vector<std::pair<float, Vector3>> cases = {
      {0.0f, {0, 0, 0}}, {0.25f, {0.5f, 0.75f, 0}}, {0.5f, {1, 0, 0}}, {0.75f, {1.5f, -0.75f, 0}},
      {1.0f, {2, 0, 0}}, {-1.0f, {0, 0, 0}},        {2.0f, {2, 0, 0}},
  };
  for (const auto& [t, expected] : cases)
    EXPECT_TRUE(Near(s.GetPoint(t), expected)) << "t = " << t;
}

// A segment needs four points. With fewer there are no segments, and the spline gives its first
// point, or zero if it has none.
TEST(BezierSplineTest, ShortPointListsDegradeGracefully) {
  BezierSpline s;
  EXPECT_EQ(s.SegmentCount(), 0);
  EXPECT_TRUE(Near(s.GetPoint(0.5f), {0, 0, 0}));
  s.Points = {{1, 2, 3}, {4, 5, 6}};
  EXPECT_EQ(s.SegmentCount(), 0);
  EXPECT_TRUE(Near(s.GetPoint(0.5f), {1, 2, 3}));
}

TEST(CurveTest, EvaluatesHermiteSegmentsAndHoldsOutsideTheKeys) {
  const Curve linear = Curve::Linear(0, 1);
  EXPECT_NEAR(linear.Evaluate(0.25f), 0.25f, 1e-6f);
  EXPECT_NEAR(linear.Evaluate(-1.0f), 0.0f, 1e-6f);
  EXPECT_NEAR(linear.Evaluate(2.0f), 1.0f, 1e-6f);
  EXPECT_NEAR(Curve::Constant(3).Evaluate(0.7f), 3.0f, 1e-6f);
  EXPECT_EQ(Curve().Evaluate(0.5f), 0.0f);

  // flat tangents: a smooth step between the keys
  const Curve hill({{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 0, 0, 0}});
  // With flat tangents the rise follows 3t² - 2t³, which at 0.25 is 0.1875 - 0.03125 = 0.15625.
  EXPECT_NEAR(hill.Evaluate(0.25f), 0.15625f, 1e-6f);
  EXPECT_NEAR(hill.Evaluate(1.0f), 1.0f, 1e-6f);
  EXPECT_NEAR(hill.Evaluate(1.5f), 0.5f, 1e-6f);

  // an out tangent bends the segment, scaled by the segment's length
  const Curve bent({{0, 0, 0, 2}, {2, 0, 0, 0}});
  // Both values are 0, so only the out tangent lifts the curve. Halfway, its Hermite weight is
  // 0.125, times slope 2 and length 2, which gives 0.5.
  EXPECT_NEAR(bent.Evaluate(1.0f), 0.125f * 2 * 2, 1e-6f);
}

// The keys are passed latest first and must be in time order once the curve is built. Halfway
// between 0 and 10 with flat tangents is 5.
TEST(CurveTest, KeysAreSortedByTime) {
  const Curve c({{1, 10, 0, 0}, {0, 0, 0, 0}});
  ASSERT_EQ(c.Keys.size(), 2u);
  EXPECT_EQ(c.Keys[0].Time, 0);
  EXPECT_NEAR(c.Evaluate(0.5f), 5.0f, 1e-5f);
}

TEST(MathfTest, AngleHelpers) {
  const std::vector<std::pair<float, float>> repeat = {
      {-90, 270}, {360, 0}, {720.5f, 0.5f}, {-360, 0}, {359.5f, 359.5f}};
  for (const auto& [in, out] : repeat)
    EXPECT_NEAR(Mathf::Repeat360(in), out, 1e-4f) << in;
  // Adding 360 to so small a negative number rounds to exactly 360 in a float, so the upper bound
  // needs care of its own.
  EXPECT_LT(Mathf::Repeat360(-1e-7f), 360.0f);
  // The sign tells the direction from the first angle to the second, across the 0 mark where that
  // is shorter. Exactly half a turn counts as +180.
  EXPECT_NEAR(Mathf::DeltaAngle(350, 10), 20, 1e-4f);
  EXPECT_NEAR(Mathf::DeltaAngle(10, 350), -20, 1e-4f);
  EXPECT_NEAR(Mathf::DeltaAngle(0, 180), 180, 1e-4f);
  EXPECT_NEAR(Mathf::InverseLerp(2, 4, 3), 0.5f, 1e-6f);
  EXPECT_EQ(Mathf::InverseLerp(2, 4, 9), 1.0f);
  // Equal ends leave no span to divide by, and the answer is then 0.
  EXPECT_EQ(Mathf::InverseLerp(2, 2, 9), 0.0f);
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
}

// One full cycle is twice the length: 1.5 over 1 is on its way down at 0.5, and 3 over 2 is at 4 -
// 3 = 1. Negative times mirror positive ones, and a length of 0 gives 0.
TEST(MathfTest, PingPongRisesAndFallsOverItsLength) {
  struct Case {
    float T, Length, Expected;
  };
  for (const Case& c :
       {Case{0, 1, 0}, Case{0.25f, 1, 0.25f}, Case{1, 1, 1}, Case{1.5f, 1, 0.5f}, Case{2, 1, 0},
        Case{2.75f, 1, 0.75f}, Case{-0.25f, 1, 0.25f}, Case{3, 2, 1}, Case{5, 0, 0}}) {
    EXPECT_NEAR(Mathf::PingPong(c.T, c.Length), c.Expected, 1e-5f) << c.T << " over " << c.Length;
  }
}

// Inputs need not be unit length. A vector with no usable direction gives a plain zero instead of
// NaN: the angle to a zero vector is 0, and one as short as 1e-7 normalizes to zero.
TEST(Vector3Test, AngleCrossAndNormalize) {
  EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {0, 1, 0}), 90, 1e-4f);
  EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {-3, 0, 0}), 180, 1e-3f);
  EXPECT_EQ(Vector3::Angle({0, 0, 0}, {1, 0, 0}), 0);
  EXPECT_EQ(Vector3::Cross(Vector3::Right(), Vector3::Up()), Vector3::Forward());
  EXPECT_EQ(Vector3(1e-7f, 0, 0).Normalized(), Vector3::Zero());
  EXPECT_TRUE(Near(Vector3(0, 3, 4).Normalized(), {0, 0.6f, 0.8f}));
}

}  // namespace
}  // namespace Engine
