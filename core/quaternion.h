#pragma once

#include "core/vector.h"

// A rotation, x y z w with w last. Meant to be unit length; only Multiply
// and Slerp normalise their result.
// Euler angles are radians: x about the y axis, y about the x axis, z about
// the z axis.
// No user-declared destructor: the type must stay trivially copyable, since
// records holding it are copied byte for byte.
class CQuaternion
{
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    CQuaternion() = default;
    CQuaternion(float fX, float fY, float fZ, float fW) { Set(fX, fY, fZ, fW); }
    explicit CQuaternion(const CVector& vecEuler) { SetEulerAngles(vecEuler); }

    CQuaternion& Set(float fX, float fY, float fZ, float fW)
    {
        x = fX;
        y = fY;
        z = fZ;
        w = fW;
        return *this;
    }

    void FromEuler(const CVector& vecEuler);
    void SetEulerAngles(const CVector& vecEuler) { FromEuler(vecEuler); }

    // x and y come back in (-pi, pi], z in [-pi/2, pi/2].
    void ToEuler(CVector& vecEuler) const;
    CVector GetEulerAngles() const
    {
        CVector vecEuler;
        ToEuler(vecEuler);
        return vecEuler;
    }

    void Conjugate()
    {
        x = -x;
        y = -y;
        z = -z;
    }

    void RotateVector(CVector& vec) const;
    CVector Rotate(const CVector& vec) const
    {
        CVector vecOut = vec;
        RotateVector(vecOut);
        return vecOut;
    }

    // By the conjugate: the inverse rotation for a unit quaternion.
    void InverseRotateVector(CVector& vec) const;
    CVector InverseRotate(const CVector& vec) const
    {
        CVector vecOut = vec;
        InverseRotateVector(vecOut);
        return vecOut;
    }

    // this := other (x) this, then normalised: other is applied after this.
    void Multiply(const CQuaternion& other);

    static float Dot(const CQuaternion& a, const CQuaternion& b)
    {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }

    void Scale(float fScale)
    {
        x *= fScale;
        y *= fScale;
        z *= fScale;
        w *= fScale;
    }

    // A zero quaternion is left as it is.
    void Normalise();

    // this := the normalised spherical interpolation, along the shorter arc.
    void Slerp(const CQuaternion& from, const CQuaternion& to, float t);
};

static_assert(sizeof(CQuaternion) == 16);
static_assert(std::is_trivially_copyable_v<CQuaternion> && std::is_standard_layout_v<CQuaternion>);
