#pragma once

#include <cstdint>

#include "core/vector.h"
#include "net/syncdata.h"

namespace RakNet
{
class BitStream;
}

// The pieces of player sync that need no live player: the relay and radar
// messages as written from stored values, the key-bit rules and the checks
// a client record must pass before anything of it is used.
namespace PlayerSync
{
constexpr uint8_t KIND_NONE = 0;
constexpr uint8_t KIND_ONFOOT = 1;
constexpr uint8_t KIND_AIM = 2;
constexpr uint8_t KIND_DRIVER = 3;
constexpr uint8_t KIND_PASSENGER = 4;

constexpr uint16_t KEY_BIT_0x200 = 0x200;
// Player option bits that let key bit 0x200 through: 0x40 always, 0x2 also
// in a vehicle.
constexpr uint16_t OPTION_KEEP_KEY_0x200 = 0x40;
constexpr uint16_t OPTION_KEEP_VEHICLE_KEY_0x200 = 0x2;

// A player stands on a vehicle or an object, never far from its centre; a
// larger offset is cut to this, per component, before it is stored or
// relayed.
constexpr float SURF_OFFSET_LIMIT = 250.0f;

// One relay: the records of the kind that are sent, already filled.
struct SSyncRelay
{
    uint8_t nKind = KIND_NONE;
    uint8_t nPlayerID = 0;
    OnFootSyncData onFoot;
    AimSyncData aim;
    DriverSyncData driver;
    VehicleSyncData vehicle;
    PassengerSyncData passenger;
};

// The whole message, id first; false (nothing written) for a kind that has
// no relay.
bool WriteSyncRelay(RakNet::BitStream& stream, const SSyncRelay& relay);

// Tenths of a unit, truncated toward zero and held at the int16 limits.
int16_t RadarCoordinate(float fValue);
// One radar entry as it travels: z, y, x, then the player ID.
void WriteRadarEntry(RakNet::BitStream& stream, uint8_t nPlayerID, const CVector& vecPosition);

uint16_t MaskOnFootKeys(uint16_t nKeys, uint16_t nOptionFlags);
uint16_t MaskDriverKeys(uint16_t nKeys, uint16_t nOptionFlags, bool bWorldOptionBit6);

// A record with a NaN or infinite float anywhere is not used at all.
bool IsFiniteRecord(const OnFootSyncData& record);
bool IsFiniteRecord(const AimSyncData& record);
bool IsFiniteRecord(const VehicleSyncData& record);

CVector BoundSurfOffset(const CVector& vecOffset);

// Surf IDs: 1..1000 a vehicle, 1001..4000 the object ID + 1001; -1 none.
int SurfVehicleID(uint16_t nSurfID);
int SurfObjectID(uint16_t nSurfID);
}
