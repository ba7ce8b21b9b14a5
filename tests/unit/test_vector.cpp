/*
 * Pins down the numeric behaviour of the vector and quaternion classes: memory layout, arithmetic,
 * clamping, Euler conversion, rotation, multiplication order and interpolation. Table rows give
 * inputs with results worked out by hand, and shared helpers compare component by component. The
 * Euler tables fix which angle turns about which axis, and the rotation test relies on that
 * convention when it builds quaternions from angles. Exact comparison is used where no rounding is
 * expected, a small tolerance where sines and cosines are involved.
 */
#include "core/quaternion.h"
#include "core/vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
constexpr float PI = 3.14159265358979f;
constexpr float HALF_PI = PI / 2.0f;
// Used as an input only, because NaN compares unequal even to itself and could not serve as an
// expected value.
constexpr float NAN_F = std::numeric_limits<float>::quiet_NaN();
constexpr float INF_F = std::numeric_limits<float>::infinity();
constexpr float FLT_MAX_F = std::numeric_limits<float>::max();
constexpr float EPS = 1e-5f;

// Sine and cosine of 45 degrees. A quaternion stores half angles, so this is the component value
// of a quarter turn.
const float SQRT_HALF = std::sqrt(0.5f);

// A tolerance of 0 demands equal values, though 0 and -0 still match. A NaN component fails at any
// tolerance.
void ExpectNear(const CVector& actual, const CVector& expected, float fTolerance = EPS)
{
    EXPECT_NEAR(actual.x, expected.x, fTolerance);
    EXPECT_NEAR(actual.y, expected.y, fTolerance);
    EXPECT_NEAR(actual.z, expected.z, fTolerance);
}

// Signs count here, so q and -q are different; ExpectSameRotation is the check that accepts both.
void ExpectNear(const CQuaternion& actual, const CQuaternion& expected, float fTolerance = EPS)
{
    EXPECT_NEAR(actual.x, expected.x, fTolerance);
    EXPECT_NEAR(actual.y, expected.y, fTolerance);
    EXPECT_NEAR(actual.z, expected.z, fTolerance);
    EXPECT_NEAR(actual.w, expected.w, fTolerance);
}

// q and -q are the same rotation.
void ExpectSameRotation(const CQuaternion& actual, const CQuaternion& expected)
{
    // A negative dot product means the two have opposite signs. For (0, 0, 0, -1) against the
    // identity it is -1, and the flip gives (0, 0, 0, 1), which then compares equal.
    const float fSign = CQuaternion::Dot(actual, expected) < 0.0f ? -1.0f : 1.0f;
    CQuaternion flipped = actual;
    flipped.Scale(fSign);
    ExpectNear(flipped, expected);
}

// Built from the definition with half angles and without FromEuler, so the Slerp expectations do
// not depend on the Euler code. A quarter turn gives (0, 0, s, s) with s = sqrt(0.5).
CQuaternion AboutZ(float fAngle)
{
    return CQuaternion(0.0f, 0.0f, std::sin(fAngle / 2), std::cos(fAngle / 2));
}
}

TEST(Vector, WireLayoutIsTheFloatsInOrder)
{
    const float aVec[3] = {1.5f, -2.0f, 3.25f};
    CVector vec;
    // Holds only while the class is exactly its three floats. A virtual method or an extra field
    // would change the size and could move the components.
    std::memcpy(&vec, aVec, sizeof(vec));
    EXPECT_EQ(vec.x, 1.5f);
    EXPECT_EQ(vec.y, -2.0f);
    EXPECT_EQ(vec.z, 3.25f);

    const float aQuat[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    CQuaternion quat;
    // The scalar part w comes last, after x, y and z.
    std::memcpy(&quat, aQuat, sizeof(quat));
    EXPECT_EQ(quat.x, 0.1f);
    EXPECT_EQ(quat.w, 0.4f);
}

TEST(Vector, ConstructionAndArithmetic)
{
    // Default construction zeroes the components; they are not left uninitialised.
    const CVector zero;
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.y, 0.0f);
    EXPECT_EQ(zero.z, 0.0f);

    const CVector a(1.0f, 2.0f, 3.0f);
    const CVector b(0.5f, -4.0f, 10.0f);
    ExpectNear(a + b, CVector(1.5f, -2.0f, 13.0f));
    ExpectNear(a - b, CVector(0.5f, 6.0f, -7.0f));
    ExpectNear(a * -2.0f, CVector(-2.0f, -4.0f, -6.0f));

    CVector sum = a;
    // The compound operators and assignment must return the object itself, not a copy, so that
    // they can be chained. The address comparison checks that.
    CVector& sumRef = (sum += b);
    EXPECT_EQ(&sumRef, &sum);
    ExpectNear(sum, CVector(1.5f, -2.0f, 13.0f));

    CVector copy;
    CVector& copyRef = (copy = b);
    EXPECT_EQ(&copyRef, &copy);
    ExpectNear(copy, b);

    CVector filled(1.0f, 2.0f, 3.0f);
    filled.Fill(7.5f);
    ExpectNear(filled, CVector(7.5f, 7.5f, 7.5f));

    // 9 + 16 + 144 = 169, whose root is exactly 13.
    const CVector v(3.0f, 4.0f, 12.0f);
    EXPECT_FLOAT_EQ(v.LengthSquared(), 169.0f);
    EXPECT_FLOAT_EQ(v.Length(), 13.0f);

    const CVector2D flat(2.0f, -3.0f);
    EXPECT_EQ(flat.x, 2.0f);
    EXPECT_EQ(flat.y, -3.0f);
    EXPECT_EQ(CVector2D().x, 0.0f);
}

TEST(Vector, DivideAssign)
{
    struct SCase
    {
        float fDivisor;
        CVector expected;
    };
    // Division by zero of either sign gives the zero vector, not infinities. The other divisors
    // are powers of two, so the quotients are exact and can be compared without a tolerance.
    const SCase aCases[] = {
        {2.0f, CVector(1.0f, -2.0f, 4.0f)},
        {-0.5f, CVector(-4.0f, 8.0f, -16.0f)},
        {0.0f, CVector(0.0f, 0.0f, 0.0f)},
        {-0.0f, CVector(0.0f, 0.0f, 0.0f)},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << "divisor " << c.fDivisor);
        CVector vec(2.0f, -4.0f, 8.0f);
        CVector& ref = (vec /= c.fDivisor);
        EXPECT_EQ(&ref, &vec);
        EXPECT_EQ(vec.x, c.expected.x);
        EXPECT_EQ(vec.y, c.expected.y);
        EXPECT_EQ(vec.z, c.expected.z);
    }
}

TEST(Vector, IsFiniteFloat)
{
    struct SCase
    {
        float fValue;
        bool bFinite;
    };
    // The edges of the finite range count as finite: the largest float with either sign and the
    // smallest denormal. Infinity and NaN are refused with either sign.
    const SCase aCases[] = {
        {0.0f, true},      {-0.0f, true},      {-1234.5f, true},
        {FLT_MAX_F, true}, {-FLT_MAX_F, true}, {std::numeric_limits<float>::denorm_min(), true},
        {INF_F, false},    {-INF_F, false},    {NAN_F, false},
        {-NAN_F, false},
    };
    for (const SCase& c : aCases)
        EXPECT_EQ(IsFiniteFloat(c.fValue), c.bFinite) << c.fValue;
}

TEST(Vector, ClampToWorld)
{
    struct SCase
    {
        CVector in;
        CVector expected;
    };
    // Components are handled independently: x is held to [-2350, 1550], y to [-1950, 1950] and z
    // to [-100, 20000], with the bounds themselves allowed. A value that is not finite becomes 0
    // and not the nearest bound, so an infinite z gives 0 while a huge finite x gives 1550.
    const SCase aCases[] = {
        {{2000.0f, 0.0f, 50000.0f}, {1550.0f, 0.0f, 20000.0f}},
        {{NAN_F, -3000.0f, INF_F}, {0.0f, -1950.0f, 0.0f}},
        {{-INF_F, NAN_F, -200.0f}, {0.0f, 0.0f, -100.0f}},
        {{-2400.0f, 1950.5f, 19999.5f}, {-2350.0f, 1950.0f, 19999.5f}},
        {{-2350.0f, -1950.0f, -100.0f}, {-2350.0f, -1950.0f, -100.0f}},
        {{1550.0f, 1950.0f, 20000.0f}, {1550.0f, 1950.0f, 20000.0f}},
        {{FLT_MAX_F, -FLT_MAX_F, -FLT_MAX_F}, {1550.0f, -1950.0f, -100.0f}},
        {{12.25f, -7.5f, 3.0f}, {12.25f, -7.5f, 3.0f}},
    };
    for (const SCase& c : aCases)
    {
        // Prints the input, as the working copy is overwritten by the clamp.
        SCOPED_TRACE(testing::Message() << "(" << c.in.x << ", " << c.in.y << ", " << c.in.z << ")");
        CVector vec = c.in;
        vec.ClampToWorld();
        EXPECT_EQ(vec.x, c.expected.x);
        EXPECT_EQ(vec.y, c.expected.y);
        EXPECT_EQ(vec.z, c.expected.z);
    }
}

TEST(Quaternion, Construction)
{
    // The default quaternion is the identity rotation, unlike the default vector, which is all
    // zeros.
    const CQuaternion identity;
    ExpectNear(identity, CQuaternion(0.0f, 0.0f, 0.0f, 1.0f), 0.0f);

    const CQuaternion q(1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_EQ(q.x, 1.0f);
    EXPECT_EQ(q.y, 2.0f);
    EXPECT_EQ(q.z, 3.0f);
    EXPECT_EQ(q.w, 4.0f);

    CQuaternion set;
    CQuaternion& ref = set.Set(-1.0f, 0.5f, 0.25f, 2.0f);
    EXPECT_EQ(&ref, &set);
    ExpectNear(set, CQuaternion(-1.0f, 0.5f, 0.25f, 2.0f), 0.0f);

    const CVector angles(0.3f, -1.1f, 0.7f);
    CQuaternion fromEuler;
    fromEuler.FromEuler(angles);
    CQuaternion viaSetter;
    viaSetter.SetEulerAngles(angles);
    // The constructor, FromEuler and SetEulerAngles must agree exactly, hence the zero tolerance.
    ExpectNear(CQuaternion(angles), fromEuler, 0.0f);
    ExpectNear(viaSetter, fromEuler, 0.0f);
}

TEST(Quaternion, FromEuler)
{
    const float s = SQRT_HALF;
    // An eighth of pi is half of the 45 degree turn used in the -PI / 4 row.
    const float s8 = std::sin(PI / 8);
    const float c8 = std::cos(PI / 8);
    struct SCase
    {
        CVector angles;
        CQuaternion expected;
    };
    // The rows with two angles fix the order of the turns: the one about x is applied first, then
    // the one about y or z. With quarter turns about x and y this gives z = -0.5; the opposite
    // order would give +0.5.
    const SCase aCases[] = {
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}},
        // angles.x turns about the y axis, angles.y about x, angles.z about z.
        {{HALF_PI, 0.0f, 0.0f}, {0.0f, s, 0.0f, s}},
        {{0.0f, HALF_PI, 0.0f}, {s, 0.0f, 0.0f, s}},
        {{0.0f, 0.0f, HALF_PI}, {0.0f, 0.0f, s, s}},
        {{-PI / 4, 0.0f, 0.0f}, {0.0f, -s8, 0.0f, c8}},
        {{0.0f, 0.0f, PI}, {0.0f, 0.0f, 1.0f, 0.0f}},
        {{HALF_PI, HALF_PI, 0.0f}, {0.5f, 0.5f, -0.5f, 0.5f}},
        {{0.0f, HALF_PI, HALF_PI}, {0.5f, 0.5f, 0.5f, 0.5f}},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << "(" << c.angles.x << ", " << c.angles.y << ", " << c.angles.z << ")");
        CQuaternion q;
        q.FromEuler(c.angles);
        ExpectNear(q, c.expected);
    }
}

TEST(Quaternion, ToEuler)
{
    const float s = SQRT_HALF;
    struct SCase
    {
        CQuaternion q;
        CVector expected;
    };
    // These are rows of the FromEuler table read backwards, plus two more. In the z row the
    // components use PI / 6 because they hold half of the PI / 3 turn.
    const SCase aCases[] = {
        {{0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}},
        {{0.0f, s, 0.0f, s}, {HALF_PI, 0.0f, 0.0f}},
        {{s, 0.0f, 0.0f, s}, {0.0f, HALF_PI, 0.0f}},
        {{0.0f, 0.0f, std::sin(PI / 6), std::cos(PI / 6)}, {0.0f, 0.0f, PI / 3}},
        {{0.5f, 0.5f, -0.5f, 0.5f}, {HALF_PI, HALF_PI, 0.0f}},
        // A half turn about y comes back as +pi, the closed end of (-pi, pi].
        {{0.0f, 1.0f, 0.0f, 0.0f}, {PI, 0.0f, 0.0f}},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << "(" << c.q.x << ", " << c.q.y << ", " << c.q.z << ", " << c.q.w << ")");
        CVector angles;
        c.q.ToEuler(angles);
        ExpectNear(angles, c.expected);
        // The returning form must give exactly what the output parameter received.
        ExpectNear(c.q.GetEulerAngles(), angles, 0.0f);
    }
}

TEST(Quaternion, EulerRoundTrip)
{
    // The first two angles reach almost to pi on either side, while angles.z stays within a
    // quarter turn (about 1.5708). At 1.5 its sine hardly changes any more, so rounding weighs
    // more there and the comparison below allows 1e-4.
    const CVector aAngles[] = {
        {0.3f, -1.2f, 0.7f},
        {-2.5f, 3.0f, -1.4f},
        {3.1f, 0.0f, 1.5f},
        {-0.01f, -3.1f, -1.5f},
    };
    for (const CVector& angles : aAngles)
    {
        SCOPED_TRACE(testing::Message() << "(" << angles.x << ", " << angles.y << ", " << angles.z << ")");
        const CQuaternion q(angles);
        EXPECT_NEAR(CQuaternion::Dot(q, q), 1.0f, EPS);
        // Within the documented ranges the angles come back as they went in.
        ExpectNear(q.GetEulerAngles(), angles, 1e-4f);
        // Rebuilding from the angles may yield the negated quaternion, so the rotation is compared
        // and not the components.
        ExpectSameRotation(CQuaternion(q.GetEulerAngles()), q);
    }
}

TEST(Quaternion, ToEulerOfNonUnitQuaternionStaysFinite)
{
    struct SCase
    {
        CQuaternion q;
        float fExpectedZ;
    };
    // For a unit quaternion the sine of angles.z is 2 * (x * y + z * w). These rows give 2, -2, 16
    // and -1.28, outside the range of an arcsine, which would return NaN. The result has to settle
    // at a quarter turn with the matching sign.
    const SCase aCases[] = {
        {{1.0f, 1.0f, 0.0f, 0.0f}, HALF_PI},
        {{-1.0f, 1.0f, 0.0f, 0.0f}, -HALF_PI},
        {{2.0f, 2.0f, 2.0f, 2.0f}, HALF_PI},
        {{0.0f, 0.0f, -0.8f, 0.8f}, -HALF_PI},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << "(" << c.q.x << ", " << c.q.y << ", " << c.q.z << ", " << c.q.w << ")");
        const CVector angles = c.q.GetEulerAngles();
        // At a quarter turn of angles.z the other two angles are not determined separately, so
        // they need only be finite.
        EXPECT_TRUE(IsFiniteFloat(angles.x));
        EXPECT_TRUE(IsFiniteFloat(angles.y));
        EXPECT_FLOAT_EQ(angles.z, c.fExpectedZ);
    }
}

TEST(Quaternion, Rotate)
{
    struct SCase
    {
        CVector angles;
        CVector in;
        CVector expected;
    };
    // The turns are right-handed: a quarter turn about y takes +z to +x and +x to -z. The half
    // turn about z negates x and y and leaves z alone.
    const SCase aCases[] = {
        {{HALF_PI, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}},
        {{HALF_PI, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}},
        {{0.0f, HALF_PI, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},
        {{0.0f, 0.0f, HALF_PI}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
        {{0.0f, 0.0f, PI}, {2.0f, 3.0f, 4.0f}, {-2.0f, -3.0f, 4.0f}},
        {{0.0f, 0.0f, 0.0f}, {2.0f, 3.0f, 4.0f}, {2.0f, 3.0f, 4.0f}},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << "angles (" << c.angles.x << ", " << c.angles.y << ", " << c.angles.z << ")");
        const CQuaternion q(c.angles);
        CVector vec = c.in;
        // Changes the vector in place, whereas Rotate leaves its argument alone and returns the
        // result. Both must agree.
        q.RotateVector(vec);
        ExpectNear(vec, c.expected);
        ExpectNear(q.Rotate(c.in), c.expected);

        // Starts from the vector just rotated, so it has to arrive back at the input.
        q.InverseRotateVector(vec);
        ExpectNear(vec, c.in);
        ExpectNear(q.InverseRotate(c.expected), c.in);
    }
}

TEST(Quaternion, ConjugateScaleDot)
{
    CQuaternion q(1.0f, 2.0f, 3.0f, 4.0f);
    // Only the vector part changes sign; w stays. Scale, by contrast, touches all four components.
    q.Conjugate();
    ExpectNear(q, CQuaternion(-1.0f, -2.0f, -3.0f, 4.0f), 0.0f);

    CQuaternion scaled(1.0f, 2.0f, 3.0f, 4.0f);
    scaled.Scale(-1.0f);
    ExpectNear(scaled, CQuaternion(-1.0f, -2.0f, -3.0f, -4.0f), 0.0f);

    // 5 + 12 + 21 + 32 = 70.
    EXPECT_EQ(CQuaternion::Dot(CQuaternion(1.0f, 2.0f, 3.0f, 4.0f), CQuaternion(5.0f, 6.0f, 7.0f, 8.0f)), 70.0f);
}

TEST(Quaternion, Normalise)
{
    // A quaternion of length zero has no direction and is left as it is, which avoids a division
    // by zero.
    CQuaternion zero(0.0f, 0.0f, 0.0f, 0.0f);
    zero.Normalise();
    ExpectNear(zero, CQuaternion(0.0f, 0.0f, 0.0f, 0.0f), 0.0f);

    // The length is 5, giving 0.6 and -0.8. The negative w is kept; normalising does not switch to
    // the equivalent positive form.
    CQuaternion q(0.0f, 3.0f, 0.0f, -4.0f);
    q.Normalise();
    ExpectNear(q, CQuaternion(0.0f, 0.6f, 0.0f, -0.8f));
}

TEST(Quaternion, MultiplyAppliesTheArgumentAfterThis)
{
    const float s = SQRT_HALF;
    const CQuaternion aboutX(s, 0.0f, 0.0f, s);
    const CQuaternion aboutZ(0.0f, 0.0f, s, s);

    CQuaternion q = aboutX;
    q.Multiply(aboutZ);
    // aboutZ (x) aboutX; the other order would give (0.5, -0.5, 0.5, 0.5).
    ExpectNear(q, CQuaternion(0.5f, 0.5f, 0.5f, 0.5f));

    // The same rule seen through a vector: rotating by the product equals rotating by aboutX first
    // and by aboutZ second.
    const CVector vec(0.3f, -1.0f, 2.0f);
    ExpectNear(q.Rotate(vec), aboutZ.Rotate(aboutX.Rotate(vec)));

    // Passing the object to itself must work, so the result may not overwrite components that are
    // still to be read. Two quarter turns make a half turn, (0, 0, 1, 0).
    CQuaternion self = aboutZ;
    self.Multiply(self);
    ExpectNear(self, CQuaternion(0.0f, 0.0f, 1.0f, 0.0f));

    // The product is normalised: w would be 2 * 3 = 6 but comes out as 1.
    CQuaternion unnormalised(0.0f, 0.0f, 0.0f, 2.0f);
    unnormalised.Multiply(CQuaternion(0.0f, 0.0f, 0.0f, 3.0f));
    ExpectNear(unnormalised, CQuaternion(0.0f, 0.0f, 0.0f, 1.0f));
}

TEST(Quaternion, Slerp)
{
    const CQuaternion identity;
    const CQuaternion quarterZ = AboutZ(HALF_PI);
    // Negated copies stand for the same rotations but have a negative dot product with the
    // identity, which is what triggers the flip inside Slerp.
    CQuaternion negQuarterZ = quarterZ;
    negQuarterZ.Scale(-1.0f);
    CQuaternion negIdentity = identity;
    negIdentity.Scale(-1.0f);
    CQuaternion negEighthZ = AboutZ(PI / 4);
    negEighthZ.Scale(-1.0f);

    struct SCase
    {
        const char* szName;
        CQuaternion from;
        CQuaternion to;
        float t;
        CQuaternion expected;
    };
    // Equal or nearly equal ends are the delicate rows: the angle between them approaches zero,
    // and the usual formula divides by its sine. Halfway between turns of 0.01 and 0.02 must still
    // be a turn of 0.015.
    const SCase aCases[] = {
        {"t = 0 gives from", identity, quarterZ, 0.0f, identity},
        {"t = 1 gives to", identity, quarterZ, 1.0f, quarterZ},
        {"halfway", identity, quarterZ, 0.5f, AboutZ(PI / 4)},
        {"a quarter of the way", identity, quarterZ, 0.25f, AboutZ(PI / 8)},
        {"from equal to to, t = 0", quarterZ, quarterZ, 0.0f, quarterZ},
        {"from equal to to, t = 0.3", quarterZ, quarterZ, 0.3f, quarterZ},
        {"from equal to to, t = 1", quarterZ, quarterZ, 1.0f, quarterZ},
        // A negative dot product flips from, so t = 0 yields its negation
        // and the path takes the shorter arc.
        {"negative dot, t = 0", identity, negQuarterZ, 0.0f, negIdentity},
        {"negative dot, t = 1", identity, negQuarterZ, 1.0f, negQuarterZ},
        {"negative dot, halfway", identity, negQuarterZ, 0.5f, negEighthZ},
        {"nearly equal, linear blend", AboutZ(0.01f), AboutZ(0.02f), 0.5f, AboutZ(0.015f)},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        // Starts from values that no case expects, so a component that Slerp fails to write shows
        // up.
        CQuaternion q(9.0f, 9.0f, 9.0f, 9.0f);
        q.Slerp(c.from, c.to, c.t);
        ExpectNear(q, c.expected);
    }
}
