// The player's side of seats. No vehicle can exist yet, so every path that
// needs one ends where the vehicle would be consulted; the vehicle subsystem
// adds the door and seat records, the entry forms and their time limits.
#include "players/player.h"

#include "BitStream.h"
#include "core/pluginmanager.h"
#include "core/server.h"
#include "net/netserver.h"
#include "net/protocol.h"
#include "streaming/streamer.h"
#include "world/vehicle.h"
#include "world/vehiclepool.h"

namespace
{
constexpr uint8_t SEAT_NONE = 0;
constexpr uint8_t SEAT_SEATED = 3;
constexpr uint8_t NO_DOOR_SLOT = 255;
constexpr uint8_t ENTRY_NOT_SPAWNED = 1;
constexpr uint8_t ENTRY_NO_VEHICLE = 2;
constexpr uint8_t ENTRY_PLAYER_DELETED = 80;
constexpr int PASSENGER_SEAT_COUNT = 8;

int SendStreamToViewer(CPlayer* pViewer, CPlayer*, void* pArgument)
{
    g_pNetServer->SendToPlayer(pViewer->GetID(), *static_cast<RakNet::BitStream*>(pArgument), HIGH_PRIORITY,
                               RELIABLE, Protocol::CHANNEL_GAME);
    return 1;
}
}

uint8_t CPlayer::RequestVehicleEntry(int nVehicleID, uint8_t nStyle, uint8_t nDoorCode, uint8_t nSeatCode, bool)
{
    if (IsDeletePending())
        return ENTRY_PLAYER_DELETED;
    uint8_t nCode = ENTRY_NOT_SPAWNED;
    if (m_bSpawned)
    {
        // Any earlier seat is given up first, whatever the answer.
        LeaveSeat(true);
        if (IsDeletePending())
            return ENTRY_PLAYER_DELETED;
        nCode = ENTRY_NO_VEHICLE;
    }

    RakNet::BitStream stream;
    CNetServer::WriteMessageId(stream, Protocol::ID_VEHICLE_ENTRY_REFUSED);
    stream.Write(m_nKey);
    stream.Write(static_cast<uint16_t>(nVehicleID));
    stream.Write(nStyle);
    stream.Write(nDoorCode);
    stream.Write(nSeatCode);
    stream.Write(nCode);
    g_pNetServer->SendToPlayer(m_nID, stream, HIGH_PRIORITY, RELIABLE, Protocol::CHANNEL_GAME);
    return nCode;
}

void CPlayer::LeaveSeat(bool bFireEvent)
{
    CVehicle* pVehicle = m_nSeatVehicleID != 0 ? g_pServer->GetVehiclePool()->Get(m_nSeatVehicleID) : nullptr;
    const bool bWasSeated = m_nSeatState == SEAT_SEATED;
    m_nVehicleID = 0;
    m_nSeatState = SEAT_NONE;
    m_nDoorSlot = NO_DOOR_SLOT;
    m_nSeatVehicleID = 0;
    m_nSeatDeadline = 0;
    if (pVehicle && bWasSeated && bFireEvent)
        g_pPluginManager->NotifyVehicleLeft(this, pVehicle);
}

int CPlayer::CompleteDriverEntry(CVehicle* pVehicle)
{
    if (IsDeletePending())
        return 0;
    if (pVehicle && pVehicle->GetDriver() == m_nID && m_nSeatState == SEAT_SEATED && m_nVehicleID == pVehicle->GetID())
        return 1;
    // Not his seat: back on foot, raised a little, and told where he is.
    const float fHeight = !pVehicle ? 0.0f : (pVehicle->GetDriver() != m_nID ? 1.0f : 2.0f);
    ResetOnFoot(fHeight);
    if (!IsDeletePending())
        SetPosition(m_vecPosition.x, m_vecPosition.y, m_vecPosition.z + fHeight);
    return 0;
}

int CPlayer::CompletePassengerEntry(CVehicle* pVehicle, int nSeat)
{
    if (IsDeletePending())
        return 0;
    float fHeight = 0.0f;
    if (pVehicle)
    {
        const CVector vecPosition = pVehicle->GetPosition();
        if (nSeat >= 0 && nSeat < PASSENGER_SEAT_COUNT && pVehicle->GetPassenger(nSeat) == m_nID)
        {
            SetPositionRaw(vecPosition.x, vecPosition.y, vecPosition.z);
            if (m_nSeatState == SEAT_SEATED && m_nVehicleID == pVehicle->GetID() && m_nPassengerSeat == nSeat)
                return 1;
        }
        fHeight = 2.0f;
    }
    ResetOnFoot(fHeight);
    if (!IsDeletePending())
        SetPosition(m_vecPosition.x, m_vecPosition.y, m_vecPosition.z + fHeight);
    return 0;
}

void CPlayer::RelayEvent164(uint8_t nByte1, uint8_t nByte2, uint8_t nByte3)
{
    RakNet::BitStream stream;
    CNetServer::WriteMessageId(stream, Protocol::ID_PLAYER_BYTE_TRIPLE_RELAY);
    stream.Write(m_nKey);
    stream.Write(nByte1);
    stream.Write(nByte2);
    stream.Write(nByte3);
    g_pServer->GetStreamer()->ForEachPlayerViewer(this, SendStreamToViewer, &stream);
}
