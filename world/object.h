#pragma once

#include <cstdint>

#include "core/quaternion.h"
#include "core/refcounter.h"
#include "core/vector.h"

class CPlayer;

// A map object; its id is its slot in the object pool (0..2999).
class CObject : public IRefCounter
{
public:
    explicit CObject(int nId) : m_nID(nId) {}
    ~CObject() override = default;

    int GetID() const { return m_nID; }

    // Asked by player sync and the report handlers; no object exists yet,
    // so the object subsystem gives these their behaviour.
    CVector GetPosition() { return CVector(); }
    CQuaternion GetRotation() { return CQuaternion(); }
    void OnShotReport(CPlayer*, int) {}
    void OnTouchReport(CPlayer*) {}

private:
    int m_nID;
};
