#pragma once

#include <cmath>
#include <type_traits>

// Value types copied byte for byte to and from the wire: they must stay
// exactly their floats, in order, with nothing else.

bool IsFiniteFloat(float fValue);

class CVector
{
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr CVector() = default;
    constexpr CVector(float fX, float fY, float fZ) : x(fX), y(fY), z(fZ) {}

    void Fill(float fValue) { x = y = z = fValue; }

    CVector operator+(const CVector& other) const { return CVector(x + other.x, y + other.y, z + other.z); }
    CVector operator-(const CVector& other) const { return CVector(x - other.x, y - other.y, z - other.z); }
    CVector operator*(float fScalar) const { return CVector(x * fScalar, y * fScalar, z * fScalar); }

    CVector& operator+=(const CVector& other)
    {
        x += other.x;
        y += other.y;
        z += other.z;
        return *this;
    }

    // A zero divisor of either sign yields the zero vector rather than
    // infinities, which would then spread into averaged speeds.
    CVector& operator/=(float fScalar)
    {
        if (fScalar == 0.0f)
        {
            Fill(0.0f);
            return *this;
        }
        x /= fScalar;
        y /= fScalar;
        z /= fScalar;
        return *this;
    }

    float LengthSquared() const { return x * x + y * y + z * z; }
    float Length() const { return std::sqrt(LengthSquared()); }

    // Non-finite components become 0, the rest are clamped to the fixed
    // world limits.
    void ClampToWorld();
};

class CVector2D
{
public:
    float x = 0.0f;
    float y = 0.0f;

    constexpr CVector2D() = default;
    constexpr CVector2D(float fX, float fY) : x(fX), y(fY) {}
};

static_assert(sizeof(CVector) == 12);
static_assert(sizeof(CVector2D) == 8);
static_assert(std::is_trivially_copyable_v<CVector> && std::is_standard_layout_v<CVector>);
static_assert(std::is_trivially_copyable_v<CVector2D> && std::is_standard_layout_v<CVector2D>);
