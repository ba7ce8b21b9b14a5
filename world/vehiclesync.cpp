// Who syncs a vehicle: the hand-over messages, reassignment, the streamer's
// proximity offer, applying a record from the controller and the two relays
// built from the vehicle's state.
#include <cstring>

#include "BitStream.h"
#include "core/clock.h"
#include "core/server.h"
#include "net/netserver.h"
#include "net/protocol.h"
#include "net/syncdata.h"
#include "players/player.h"
#include "players/playerpool.h"
#include "streaming/streamer.h"
#include "world/vehicle.h"

namespace
{
constexpr float PROXIMITY_MARGIN = 5.0f;
constexpr float PROXIMITY_FACTOR = 2.5f;

CPlayer* FindPlayer(int nID)
{
    return g_pServer ? g_pServer->GetPlayerPool()->Get(nID) : nullptr;
}

// Ordered and reliable, so a loss and a later gain reach a player in the order sent. Without a
// network server nothing goes out, yet the callers still change the vehicle's state.
void SendSyncMessage(CPlayer* pPlayer, RakNet::BitStream& stream)
{
    if (g_pNetServer)
        g_pNetServer->SendToPlayer(pPlayer->GetID(), stream, HIGH_PRIORITY, RELIABLE_ORDERED, Protocol::CHANNEL_GAME);
}

// Carries the record through the untyped argument of the viewer walk. It points at a local of
// BroadcastSync and must not be kept after that call.
struct SRelay
{
    const VehicleSyncData* pRecord;
};

int SendRelayToViewer(CPlayer* pViewer, CVehicle* pVehicle, void* pArgument)
{
    pVehicle->SendSyncRelay(pViewer, *static_cast<SRelay*>(pArgument)->pRecord);
    return 1;
}
}

void CVehicle::SetSyncType(int32_t nType)
{
    if (!IsDeletePending())
        m_nSyncType = nType;
}

// The type is left to the caller; whether it is set before or after decides
// whether the new controller hears 253.
void CVehicle::SetSyncController(int nPlayerID)
{
    if (IsDeletePending())
        return;
    // An id that finds no player starts a search instead. This cannot loop: ReassignSync comes
    // back here only with an id it has just found.
    if (FindPlayer(nPlayerID))
    {
        // Sent before the field changes: with the new id already stored, old and new would be
        // equal and nobody would be told.
        SendSyncChange(m_nSyncController, nPlayerID);
        m_nSyncController = static_cast<uint8_t>(nPlayerID);
    }
    else
        ReassignSync();
}

void CVehicle::ClearSyncController()
{
    if (!IsDeletePending())
        DropSyncController();
}

// Has no deletion check of its own, so it also works on a vehicle being deleted;
// ClearSyncController adds the check. No successor is looked for.
void CVehicle::DropSyncController()
{
    SendSyncChangeAlways(m_nSyncController, VehicleSeats::EMPTY);
    m_nSyncController = VehicleSeats::EMPTY;
    m_nSyncType = VehicleSync::NONE;
}

void CVehicle::SendSyncChange(int nOld, int nNew)
{
    if (!IsDeletePending())
        SendSyncChangeAlways(nOld, nNew);
}

// Tells the old controller of his loss and the new one of his gain. Either id may find no player,
// and that half is then skipped.
void CVehicle::SendSyncChangeAlways(int nOld, int nNew)
{
    if (nOld == nNew)
        return;
    if (CPlayer* pOld = FindPlayer(nOld))
    {
        RakNet::BitStream stream;
        CNetServer::WriteMessageId(stream, Protocol::ID_VEHICLE_SYNC_LOST);
        stream.Write(m_nID);
        SendSyncMessage(pOld, stream);
    }
    CPlayer* pNew = FindPlayer(nNew);
    // Reads the type as it stands now, so a caller that sets it after the hand-over gets the gain
    // decided by the previous type.
    if (pNew && m_nSyncType != VehicleSync::NONE)
    {
        RakNet::BitStream stream;
        CNetServer::WriteMessageId(stream, Protocol::ID_VEHICLE_SYNC_GAINED);
        stream.Write(m_nID);
        stream.Write(m_nDamage);
        SendSyncMessage(pNew, stream);
    }
}

// Picks the seated driver, else the seated passenger in the lowest seat, else nobody. Someone
// whose seat state is not SEATED is passed over.
void CVehicle::ReassignSync()
{
    if (IsDeletePending())
        return;
    // Kept because the field is already EMPTY when the test at the end asks whether anyone lost
    // the vehicle.
    const uint8_t nOld = m_nSyncController;
    if (m_nDriver != VehicleSeats::EMPTY && FindPlayer(m_nDriver) && m_nDriverState == VehicleSeats::SEATED)
    {
        // Controller first, type second: coming from NONE the driver is sent no gain, while coming
        // from PROXIMITY he is, unless he already was the controller.
        SetSyncController(m_nDriver);
        SetSyncType(VehicleSync::DRIVER);
        return;
    }
    for (int nSeat = 0; nSeat < VehicleSeats::PASSENGER_COUNT; nSeat++)
    {
        const uint8_t nPassenger = m_aPassenger[nSeat];
        if (nPassenger != VehicleSeats::EMPTY && FindPlayer(nPassenger) &&
            m_aPassengerState[nSeat] == VehicleSeats::SEATED)
        {
            SetSyncController(nPassenger);
            SetSyncType(VehicleSync::PASSENGER);
            return;
        }
    }
    SendSyncChange(m_nSyncController, VehicleSeats::EMPTY);
    m_nSyncController = VehicleSeats::EMPTY;
    m_nSyncType = VehicleSync::NONE;
    // Only after a real loss: a search that finds nobody ends here.
    if (nOld != VehicleSeats::EMPTY && g_pServer->GetStreamer())
        g_pServer->GetStreamer()->FindVehicleSyncCandidate(this);
}

// Returns 1 only when a present proximity controller is found too far away. Filling a vacancy
// returns 0, and so does a vehicle synced by its driver or a passenger, which is left as it is.
int CVehicle::OfferProximitySync(uint8_t nCandidate, float fDistance)
{
    if (IsDeletePending())
        return 0;
    if (m_nSyncType == VehicleSync::PROXIMITY)
    {
        if (const CPlayer* pController = FindPlayer(m_nSyncController))
        {
            const float fCurrent = CStreamer::Distance(pController->GetPosition(), m_vecPosition);
            // The smaller limit decides. A candidate at 2 wins once the controller is beyond 5
            // (2.5 * 2, less than 2 + 5); one at 10 wins beyond 15 (10 + 5, less than 25). The gap
            // keeps two players at similar distances from swapping the vehicle back and forth.
            if (fCurrent > fDistance + PROXIMITY_MARGIN || fCurrent > PROXIMITY_FACTOR * fDistance)
            {
                if (nCandidate == VehicleSeats::EMPTY)
                {
                    m_nSyncType = VehicleSync::NONE;
                    SetSyncController(VehicleSeats::EMPTY);
                }
                else
                {
                    m_nSyncType = VehicleSync::PROXIMITY;
                    SetSyncController(nCandidate);
                }
                return 1;
            }
        }
        else
        {
            // The controller is gone, so there is nobody to tell and the fields are cleared
            // directly. The NONE branch below then offers the vehicle to the candidate in this
            // same call.
            m_nSyncType = VehicleSync::NONE;
            m_nSyncController = VehicleSeats::EMPTY;
        }
    }
    if (m_nSyncType == VehicleSync::NONE)
    {
        // Set before the hand-over, the reverse of ReassignSync, so that the candidate is sent the
        // gain.
        m_nSyncType = VehicleSync::PROXIMITY;
        SetSyncController(nCandidate);
    }
    return 0;
}

int CVehicle::ApplySync(int nPlayerID, const VehicleSyncData& record)
{
    if (IsDeletePending())
        return 0;
    const CPlayer* pSender = FindPlayer(nPlayerID);
    // A record still under way from a former controller is dropped here after a hand-over. The
    // result is 0 for an ignored record and 1 for an applied one.
    if (!pSender || pSender->GetID() != m_nSyncController)
        return 0;
    const uint32_t nNow = g_pServer->GetTime();
    m_fHealth = record.m_fHealth;
    const CVector vecPosition = record.m_vecPosition;
    SetPositionFromVector(vecPosition, false, false);
    m_qRotation = record.m_qRotation;
    m_vecSpeed = record.m_vecSpeed;
    m_nSyncValue16 = record.m_nValue16;
    // The record is packed: its vectors may sit at any address.
    memcpy(&m_vecSyncFloats, &record.m_vecFloats, sizeof(m_vecSyncFloats));
    // While the window lasts the server's own damage word stays, so a record made before the
    // change cannot undo it.
    if (!IsDamageIgnored(nNow))
        m_nDamage = record.m_nDamage;
    // Only a change of the flag touches the time. Raised at 1000 and repeated at 5000, it keeps
    // 1000; a record with the flag at 0 clears both.
    if (record.m_nFlag != 0 && !m_bSyncFlag)
    {
        m_bSyncFlag = 1;
        m_nSyncFlagSince = nNow;
    }
    else if (record.m_nFlag == 0 && m_bSyncFlag)
    {
        m_bSyncFlag = 0;
        m_nSyncFlagSince = 0;
    }
    // Which relay the next tick sends depends on the seat, not on the
    // message that brought the record.
    const bool bDriverSeated = m_nDriver != VehicleSeats::EMPTY && m_nDriverState == VehicleSeats::SEATED;
    // Both are written each time, so exactly one relay is pending even if the driver got in or out
    // since the last record.
    m_bUnoccupiedSyncPending = bDriverSeated ? 0 : 1;
    m_bDriverSyncPending = bDriverSeated ? 1 : 0;
    for (int nSeat = 0; nSeat < VehicleSeats::SEAT_COUNT; nSeat++)
        if (CPlayer* pOccupant = FindPlayer(GetSeatPlayer(nSeat)))
            pOccupant->PushSpeedSample(m_vecSpeed);
    return 1;
}

// Fills each member that ApplySync reads. The flag goes out as 0 whatever m_bSyncFlag holds.
void CVehicle::FillSync(VehicleSyncData& record) const
{
    record.m_vecPosition = m_vecPosition;
    record.m_vecSpeed = m_vecSpeed;
    record.m_qRotation = m_qRotation;
    record.m_nDamage = m_nDamage;
    record.m_fHealth = m_fHealth;
    record.m_nFlag = 0;
    memcpy(&record.m_vecFloats, &m_vecSyncFloats, sizeof(m_vecSyncFloats));
    record.m_nValue16 = m_nSyncValue16;
}

void CVehicle::BroadcastSync()
{
    if (IsDeletePending())
        return;
    VehicleSyncData record;
    record.m_fHealth = m_fHealth;
    record.m_qRotation = m_qRotation;
    record.m_vecSpeed = m_vecSpeed;
    record.m_vecPosition = m_vecPosition;
    record.m_nDamage = m_nDamage;
    record.m_nValue16 = m_nSyncValue16;
    record.m_nFlag = 0;
    SRelay relay{&record};
    // One record serves all viewers; SendSyncRelay leaves out the controller, from whom the state
    // came.
    if (CStreamer* pStreamer = g_pServer->GetStreamer())
        pStreamer->ForEachVehicleViewer(this, SendRelayToViewer, &relay);
}

void CVehicle::SendSyncRelay(CPlayer* pViewer, const VehicleSyncData& record)
{
    if (!pViewer || pViewer->GetID() == m_nSyncController || !g_pNetServer)
        return;
    RakNet::BitStream stream;
    CNetServer::WriteMessageId(stream, Protocol::ID_VEHICLE_UNOCCUPIED_SYNC);
    stream.Write(m_nID);
    stream.Write(record);
    // Unreliable, unlike the hand-over messages: a lost relay is made good by the next one, which
    // carries the state anew.
    g_pNetServer->SendToPlayer(pViewer->GetID(), stream, HIGH_PRIORITY, UNRELIABLE, Protocol::CHANNEL_GAME);
}
