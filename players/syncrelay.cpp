/*
 * Builds outgoing sync and radar messages from values already stored, and holds the rules client
 * values go through: key-bit masks, finite-float checks, the surf offset clamp and the surf ID
 * split. Nothing here keeps state between calls; each result depends on the arguments alone. The
 * writers fix the order of fields on the wire, so a change of order there changes the protocol.
 */
#include "players/syncrelay.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "BitStream.h"
#include "net/netserver.h"
#include "net/protocol.h"

namespace PlayerSync
{
namespace
{
constexpr int SURF_VEHICLE_LAST = 1000;
constexpr int SURF_OBJECT_FIRST = 1001;
constexpr int SURF_OBJECT_LAST = 4000;
constexpr float RADAR_SCALE = 10.0f;

bool AreFinite(float a, float b, float c)
{
    return IsFiniteFloat(a) && IsFiniteFloat(b) && IsFiniteFloat(c);
}
}

bool WriteSyncRelay(RakNet::BitStream& stream, const SSyncRelay& relay)
{
    // The kind indexes MESSAGE_IDS below, so 5 would read past its end. Refusing before the first
    // write leaves the stream as it was.
    if (relay.nKind < KIND_ONFOOT || relay.nKind > KIND_PASSENGER)
        return false;
    // Indexed by the KIND_ value: entry 0 only fills the place of KIND_NONE, so KIND_ONFOOT (1)
    // finds its own ID.
    static constexpr int MESSAGE_IDS[] = {0, Protocol::ID_PLAYER_ONFOOT_SYNC, Protocol::ID_PLAYER_AIM_SYNC,
                                          Protocol::ID_PLAYER_DRIVER_SYNC, Protocol::ID_PLAYER_PASSENGER_SYNC};
    CNetServer::WriteMessageId(stream, MESSAGE_IDS[relay.nKind]);
    stream.Write(relay.nPlayerID);
    switch (relay.nKind)
    {
    case KIND_ONFOOT:
        stream.Write(relay.onFoot);
        break;
    // An aim relay carries the on-foot record too, ahead of the aim record.
    case KIND_AIM:
        stream.Write(relay.onFoot);
        stream.Write(relay.aim);
        break;
    case KIND_DRIVER:
        stream.Write(relay.driver);
        stream.Write(relay.vehicle);
        break;
    // Only KIND_PASSENGER gets here, thanks to the range check above.
    default:
        stream.Write(relay.passenger);
        break;
    }
    return true;
}

int16_t RadarCoordinate(float fValue)
{
    constexpr int16_t MIN = std::numeric_limits<int16_t>::min();
    constexpr int16_t MAX = std::numeric_limits<int16_t>::max();
    // Held at the limits rather than wrapped: 4000 high is not -25536.
    const float fScaled = std::trunc(fValue * RADAR_SCALE);
    // NaN alone differs from itself. It would fail both limit tests below and reach the cast,
    // which is undefined for it.
    if (fScaled != fScaled)
        return 0;
    if (fScaled <= MIN)
        return MIN;
    if (fScaled >= MAX)
        return MAX;
    return static_cast<int16_t>(fScaled);
}

void WriteRadarEntry(RakNet::BitStream& stream, uint8_t nPlayerID, const CVector& vecPosition)
{
    stream.Write(RadarCoordinate(vecPosition.z));
    stream.Write(RadarCoordinate(vecPosition.y));
    stream.Write(RadarCoordinate(vecPosition.x));
    stream.Write(nPlayerID);
}

uint16_t MaskOnFootKeys(uint16_t nKeys, uint16_t nOptionFlags)
{
    if (!(nOptionFlags & OPTION_KEEP_KEY_0x200))
        nKeys &= static_cast<uint16_t>(~KEY_BIT_0x200);
    return nKeys;
}

uint16_t MaskDriverKeys(uint16_t nKeys, uint16_t nOptionFlags, bool bWorldOptionBit6)
{
    // The bit survives only with both option bits set and the world bit clear: flags 0x42 keep it,
    // 0x40 alone does not.
    if (!(nOptionFlags & OPTION_KEEP_KEY_0x200) || !(nOptionFlags & OPTION_KEEP_VEHICLE_KEY_0x200) || bWorldOptionBit6)
        nKeys &= static_cast<uint16_t>(~KEY_BIT_0x200);
    return nKeys;
}

bool IsFiniteRecord(const OnFootSyncData& record)
{
    return AreFinite(record.m_vecPosition.x, record.m_vecPosition.y, record.m_vecPosition.z) &&
           AreFinite(record.m_vecSpeed.x, record.m_vecSpeed.y, record.m_vecSpeed.z) && IsFiniteFloat(record.m_fHeading);
}

bool IsFiniteRecord(const AimSyncData& record)
{
    return AreFinite(record.m_vecAimPosition.x, record.m_vecAimPosition.y, record.m_vecAimPosition.z) &&
           AreFinite(record.m_vecAimDirection.x, record.m_vecAimDirection.y, record.m_vecAimDirection.z);
}

bool IsFiniteRecord(const VehicleSyncData& record)
{
    return AreFinite(record.m_vecPosition.x, record.m_vecPosition.y, record.m_vecPosition.z) &&
           AreFinite(record.m_vecSpeed.x, record.m_vecSpeed.y, record.m_vecSpeed.z) &&
           AreFinite(record.m_qRotation.x, record.m_qRotation.y, record.m_qRotation.z) &&
           IsFiniteFloat(record.m_qRotation.w) && IsFiniteFloat(record.m_fHealth) &&
           IsFiniteFloat(record.m_vecFloats.x) && IsFiniteFloat(record.m_vecFloats.y);
}

// Each component is cut on its own, so (300, -400, 10) becomes (250, -250, 10) and the direction
// may change.
CVector BoundSurfOffset(const CVector& vecOffset)
{
    return CVector(std::clamp(vecOffset.x, -SURF_OFFSET_LIMIT, SURF_OFFSET_LIMIT),
                   std::clamp(vecOffset.y, -SURF_OFFSET_LIMIT, SURF_OFFSET_LIMIT),
                   std::clamp(vecOffset.z, -SURF_OFFSET_LIMIT, SURF_OFFSET_LIMIT));
}

int SurfVehicleID(uint16_t nSurfID)
{
    return (nSurfID >= 1 && nSurfID <= SURF_VEHICLE_LAST) ? nSurfID : -1;
}

// 1001 gives object 0 and 4000 gives 2999, so 0 is a real object; test for -1.
int SurfObjectID(uint16_t nSurfID)
{
    return (nSurfID >= SURF_OBJECT_FIRST && nSurfID <= SURF_OBJECT_LAST) ? nSurfID - SURF_OBJECT_FIRST : -1;
}
}
