#include "core/quaternion.h"

#include <algorithm>
#include <cmath>

namespace
{
// Below this distance from 1 of the dot product, sin(theta) is too small to
// divide by and a plain linear blend is used.
constexpr float SLERP_LINEAR_THRESHOLD = 0.005f;

// Half angle in single precision, sine and cosine in double, narrowed back.
void HalfAngle(float fAngle, float& fCos, float& fSin)
{
    const float fHalf = fAngle * 0.5f;
    fCos = static_cast<float>(std::cos(static_cast<double>(fHalf)));
    fSin = static_cast<float>(std::sin(static_cast<double>(fHalf)));
}
}

void CQuaternion::FromEuler(const CVector& vecEuler)
{
    float c1, s1, c2, s2, c3, s3;
    HalfAngle(vecEuler.x, c1, s1);
    HalfAngle(vecEuler.z, c2, s2);
    HalfAngle(vecEuler.y, c3, s3);

    x = c1 * c2 * s3 + s1 * s2 * c3;
    y = c1 * s2 * s3 + s1 * c2 * c3;
    z = c1 * s2 * c3 - s1 * c2 * s3;
    w = c1 * c2 * c3 - s1 * s2 * s3;
}

void CQuaternion::ToEuler(CVector& vecEuler) const
{
    vecEuler.x = std::atan2(2.0f * (w * y - x * z), 1.0f - 2.0f * y * y - 2.0f * z * z);
    // A quaternion off unit length can push the argument past +-1; clamp so
    // that it still yields an angle instead of a NaN.
    const float fSinZ = std::clamp(2.0f * (x * y + z * w), -1.0f, 1.0f);
    vecEuler.z = std::asin(fSinZ);
    vecEuler.y = std::atan2(2.0f * (x * w - y * z), 1.0f - 2.0f * x * x - 2.0f * z * z);
}

void CQuaternion::RotateVector(CVector& vec) const
{
    const float x2 = x + x;
    const float y2 = y + y;
    const float z2 = z + z;
    const float xx = x * x2;
    const float yy = y * y2;
    const float zz = z * z2;
    const float xy = x * y2;
    const float yz = y * z2;
    const float xz = z * x2;
    const float wx = w * x2;
    const float wy = w * y2;
    const float wz = w * z2;

    const CVector v = vec;
    vec.x = v.x * (1.0f - yy - zz) + v.y * (xy - wz) + v.z * (xz + wy);
    vec.y = v.x * (xy + wz) + v.y * (1.0f - zz - xx) + v.z * (yz - wx);
    vec.z = v.x * (xz - wy) + v.y * (yz + wx) + v.z * (1.0f - xx - yy);
}

void CQuaternion::InverseRotateVector(CVector& vec) const
{
    CQuaternion inverse = *this;
    inverse.Conjugate();
    inverse.RotateVector(vec);
}

void CQuaternion::Multiply(const CQuaternion& other)
{
    // Copies, so that multiplying by itself reads only the old values.
    const CQuaternion q = *this;
    const CQuaternion o = other;

    x = q.z * o.y + o.w * q.x + q.w * o.x - q.y * o.z;
    y = q.x * o.z + o.w * q.y + q.w * o.y - q.z * o.x;
    z = q.y * o.x + o.w * q.z + q.w * o.z - q.x * o.y;
    w = q.w * o.w - q.x * o.x - q.y * o.y - q.z * o.z;
    Normalise();
}

void CQuaternion::Normalise()
{
    const float fLength = std::sqrt(x * x + y * y + z * z + w * w);
    if (fLength == 0.0f)
        return;
    x /= fLength;
    y /= fLength;
    z /= fLength;
    w /= fLength;
}

void CQuaternion::Slerp(const CQuaternion& from, const CQuaternion& to, float t)
{
    float fDot = Dot(from, to);
    CQuaternion a = from;
    const CQuaternion b = to;

    if (fDot < 0.0f)
    {
        a.Scale(-1.0f);
        fDot = -fDot;
    }

    float fWeightA;
    float fWeightB;
    if (1.0f - fDot >= SLERP_LINEAR_THRESHOLD)
    {
        const double dTheta = std::acos(static_cast<double>(fDot));
        const double dSinTheta = std::sin(dTheta);
        fWeightA = static_cast<float>(std::sin((1.0 - t) * dTheta) / dSinTheta);
        fWeightB = static_cast<float>(std::sin(t * dTheta) / dSinTheta);
    }
    else
    {
        fWeightA = 1.0f - t;
        fWeightB = t;
    }

    x = fWeightA * a.x + fWeightB * b.x;
    y = fWeightA * a.y + fWeightB * b.y;
    z = fWeightA * a.z + fWeightB * b.z;
    w = fWeightA * a.w + fWeightB * b.w;
    Normalise();
}
