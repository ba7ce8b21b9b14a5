/*
 * Screens a rotation component by component, so a single NaN or infinity is enough to yield the
 * identity.
 */
#include "world/timedmotion.h"

CQuaternion UsableRotation(const CQuaternion& quat)
{
    const float fLengthSquared = quat.x * quat.x + quat.y * quat.y + quat.z * quat.z + quat.w * quat.w;
    if (!IsFiniteFloat(quat.x) || !IsFiniteFloat(quat.y) || !IsFiniteFloat(quat.z) || !IsFiniteFloat(quat.w) ||
        fLengthSquared == 0.0f)
        return CQuaternion();
    return quat;
}
