#pragma once

#include <cstdint>

#include "core/quaternion.h"
#include "core/refcounter.h"
#include "core/vector.h"

class CPlayer;
struct VehicleSyncData;

// A vehicle of the world; its id is its slot in the vehicle pool (1..1000).
class CVehicle : public IRefCounter
{
public:
    explicit CVehicle(int nId) : m_nID(nId) {}
    ~CVehicle() override = default;

    int GetID() const { return m_nID; }

    // What player sync and the inbound handlers ask of a vehicle. No vehicle
    // is ever created yet, so these are never reached; the vehicle subsystem
    // gives them their behaviour.
    CVector GetPosition() const { return CVector(); }
    CQuaternion GetRotation() const { return CQuaternion(); }
    uint16_t GetSpawnSequence() const { return 0; }
    uint8_t GetSyncController() const { return 255; }
    uint8_t GetDriver() const { return 255; }
    uint8_t GetPassenger(int) const { return 255; }
    void ApplySync(int, const VehicleSyncData&) {}
    void FillSync(VehicleSyncData&) const {}
    void MarkUsed() {}
    void Explode(int, bool) {}
    void SetFlagBit3(uint8_t) {}
    void SetRadio(uint8_t, CPlayer*) {}

private:
    int m_nID;
};
