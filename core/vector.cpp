/*
 * Tests floats for being finite and pulls positions back inside fixed world limits, one component
 * at a time.
 */
#include "core/vector.h"

#include <limits>

namespace
{
// Fixed limits, independent of the world bounds that plugins send to clients.
constexpr float WORLD_MIN_X = -2350.0f;
constexpr float WORLD_MAX_X = 1550.0f;
constexpr float WORLD_MIN_Y = -1950.0f;
constexpr float WORLD_MAX_Y = 1950.0f;
constexpr float WORLD_MIN_Z = -100.0f;
constexpr float WORLD_MAX_Z = 20000.0f;

float ClampComponent(float fValue, float fMin, float fMax)
{
    // Must come before the comparisons: NaN is neither below nor above a limit and would pass
    // through. An infinity also becomes 0, not the nearer limit.
    if (!IsFiniteFloat(fValue))
        return 0.0f;
    if (fValue < fMin)
        return fMin;
    if (fValue > fMax)
        return fMax;
    return fValue;
}
}

bool IsFiniteFloat(float fValue)
{
    return !std::isnan(fValue) && std::fabs(fValue) <= std::numeric_limits<float>::max();
}

void CVector::ClampToWorld()
{
    x = ClampComponent(x, WORLD_MIN_X, WORLD_MAX_X);
    y = ClampComponent(y, WORLD_MIN_Y, WORLD_MAX_Y);
    z = ClampComponent(z, WORLD_MIN_Z, WORLD_MAX_Z);
}
