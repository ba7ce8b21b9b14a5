#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/quaternion.h"
#include "core/vector.h"

// Movement records exchanged with clients (messages 147 to 151). Each one is
// written and read whole with RakNet's BitStream, which reverses all of its
// bytes, so the layout below is the wire format read backwards: no padding,
// no reordering, no virtuals.
//
// Packing gives the records alignment 1 and puts VehicleSyncData::m_vecFloats
// at offset 49, so a vector member may sit at any address. Reading and
// assigning its floats is fine; copy it out by value before calling its
// member functions or binding a reference to it. For the same reason the
// vectors are single-member unions: constructing one in place would be a
// misaligned constructor call, so the records zero their bytes instead.

template <class Record> void ZeroSyncRecord(Record* pRecord)
{
    memset(static_cast<void*>(pRecord), 0, sizeof(Record));
}

#pragma pack(push, 1)

struct OnFootSyncData
{
    OnFootSyncData() { ZeroSyncRecord(this); }

    union
    {
        CVector m_vecPosition; // relative to the surfed entity while m_nSurfID names one
    };
    float m_fHeading;
    union
    {
        CVector m_vecSpeed;
    };
    uint16_t m_nKeys;
    // 0 none, 1..1000 vehicle ID, 1001..4000 object ID + 1001.
    uint16_t m_nSurfID;
    uint16_t m_nAmmo;
    uint8_t m_nHealth;
    uint8_t m_nArmour;
    uint8_t m_nOnFootCode;
    uint8_t m_nByte37; // meaning unknown; kept and relayed as received
    uint8_t m_nWeapon;
    uint8_t m_nOnFootFlags;
};

struct AimSyncData
{
    AimSyncData() { ZeroSyncRecord(this); }

    union
    {
        CVector m_vecAimPosition;
    };
    union
    {
        CVector m_vecAimDirection;
    };
};

// Every sender fills all fields; the zeros only keep a forgotten one defined.
struct DriverSyncData
{
    uint16_t m_nKeys = 0;
    uint16_t m_nVehicleID = 0;
    uint16_t m_nAmmo = 0;
    uint8_t m_nHealth = 0;
    uint8_t m_nArmour = 0;
    uint8_t m_nWeapon = 0;
};

struct VehicleSyncData
{
    VehicleSyncData()
    {
        ZeroSyncRecord(this);
        m_qRotation.w = 1.0f;
    }

    union
    {
        CVector m_vecPosition;
    };
    union
    {
        CVector m_vecSpeed;
    };
    union
    {
        CQuaternion m_qRotation;
    };
    uint32_t m_nDamage; // 2-bit parts
    float m_fHealth;
    uint8_t m_nFlag; // non-zero from a client raises the sync flag; relays carry 0
    union
    {
        CVector2D m_vecFloats;
    };
    int16_t m_nValue16;
};

// Every sender fills all fields; the zeros only keep a forgotten one defined.
struct PassengerSyncData
{
    uint16_t m_nVehicleID = 0;
    uint8_t m_nHealth = 0;
    uint8_t m_nArmour = 0;
    uint8_t m_nSeat = 0; // passenger seat + 1
};

#pragma pack(pop)

static_assert(sizeof(OnFootSyncData) == 40);
static_assert(sizeof(AimSyncData) == 24);
static_assert(sizeof(DriverSyncData) == 9);
static_assert(sizeof(VehicleSyncData) == 59);
static_assert(sizeof(PassengerSyncData) == 5);

static_assert(std::is_trivially_copyable_v<OnFootSyncData> && std::is_standard_layout_v<OnFootSyncData>);
static_assert(std::is_trivially_copyable_v<AimSyncData> && std::is_standard_layout_v<AimSyncData>);
static_assert(std::is_trivially_copyable_v<DriverSyncData> && std::is_standard_layout_v<DriverSyncData>);
static_assert(std::is_trivially_copyable_v<VehicleSyncData> && std::is_standard_layout_v<VehicleSyncData>);
static_assert(std::is_trivially_copyable_v<PassengerSyncData> && std::is_standard_layout_v<PassengerSyncData>);

static_assert(offsetof(OnFootSyncData, m_fHeading) == 12);
static_assert(offsetof(OnFootSyncData, m_vecSpeed) == 16);
static_assert(offsetof(OnFootSyncData, m_nKeys) == 28);
static_assert(offsetof(OnFootSyncData, m_nSurfID) == 30);
static_assert(offsetof(OnFootSyncData, m_nAmmo) == 32);
static_assert(offsetof(OnFootSyncData, m_nHealth) == 34);
static_assert(offsetof(OnFootSyncData, m_nOnFootCode) == 36);
static_assert(offsetof(OnFootSyncData, m_nWeapon) == 38);
static_assert(offsetof(OnFootSyncData, m_nOnFootFlags) == 39);

static_assert(offsetof(AimSyncData, m_vecAimDirection) == 12);

static_assert(offsetof(DriverSyncData, m_nVehicleID) == 2);
static_assert(offsetof(DriverSyncData, m_nAmmo) == 4);
static_assert(offsetof(DriverSyncData, m_nHealth) == 6);
static_assert(offsetof(DriverSyncData, m_nWeapon) == 8);

static_assert(offsetof(VehicleSyncData, m_vecSpeed) == 12);
static_assert(offsetof(VehicleSyncData, m_qRotation) == 24);
static_assert(offsetof(VehicleSyncData, m_nDamage) == 40);
static_assert(offsetof(VehicleSyncData, m_fHealth) == 44);
static_assert(offsetof(VehicleSyncData, m_nFlag) == 48);
static_assert(offsetof(VehicleSyncData, m_vecFloats) == 49);
static_assert(offsetof(VehicleSyncData, m_nValue16) == 57);

static_assert(offsetof(PassengerSyncData, m_nHealth) == 2);
static_assert(offsetof(PassengerSyncData, m_nArmour) == 3);
static_assert(offsetof(PassengerSyncData, m_nSeat) == 4);
