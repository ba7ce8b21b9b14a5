#pragma once

// What the slots of map objects, pickups, checkpoints and spheres share: the
// out-pointers they fill and how a plugin's world number is kept.
#include <cstdint>

#include "core/quaternion.h"
#include "core/vector.h"

namespace WorldSlots
{
// Null out-pointers are skipped.
inline void WriteOut(const CVector& vec, float* pX, float* pY, float* pZ)
{
    if (pX)
        *pX = vec.x;
    if (pY)
        *pY = vec.y;
    if (pZ)
        *pZ = vec.z;
}

inline void WriteOut(const CQuaternion& quat, float* pX, float* pY, float* pZ, float* pW)
{
    WriteOut(CVector(quat.x, quat.y, quat.z), pX, pY, pZ);
    if (pW)
        *pW = quat.w;
}

// Worlds of these kinds keep the low 16 bits of what a plugin passes.
inline uint16_t WorldOf(int32_t nWorld)
{
    return static_cast<uint16_t>(nWorld);
}
}
