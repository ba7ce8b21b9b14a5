// The player's side of vehicle seats: entry requests with their reservation
// and deadline, completion by the first matching sync, leaving, plugin
// placement, and the relayed byte triple.
#include "players/player.h"

#include "BitStream.h"
#include "core/pluginmanager.h"
#include "core/server.h"
#include "net/netserver.h"
#include "net/protocol.h"
#include "players/playerpool.h"
#include "players/seatrules.h"
#include "streaming/streamer.h"
#include "world/vehicle.h"
#include "world/vehiclepool.h"

using namespace SeatRules;

namespace
{
constexpr uint8_t NO_DOOR_SLOT = 255;
// How long an accepted entry counts as pending: accepted at time 10000, it runs until 12000. The
// seat deadline is separate and comes from the decision's own time limit.
constexpr uint32_t ENTRY_PENDING_MS = 2000;
constexpr uint32_t BROKEN_LINE_COLOUR = 0xFFFFFFFF;

// Callback for ForEachPlayerViewer: the argument is the finished message, and the same stream goes
// to each viewer.
int SendStreamToViewer(CPlayer* pViewer, CPlayer*, void* pArgument)
{
    g_pNetServer->SendToPlayer(pViewer->GetID(), *static_cast<RakNet::BitStream*>(pArgument), HIGH_PRIORITY, RELIABLE,
                               Protocol::CHANNEL_GAME);
    return 1;
}

CVehicle* FindVehicle(int nVehicleID)
{
    return g_pServer->GetVehiclePool()->Get(nVehicleID);
}

// Reduces the vehicle to what Decide needs. Only FREE counts as free, so a seat or door that
// someone is still using to enter is as closed to others as an occupied one.
SSeatView ViewOf(const CVehicle& vehicle)
{
    SSeatView view;
    view.nModelKind = vehicle.GetModelKind();
    view.nModel = vehicle.GetModel();
    view.bLocked = vehicle.IsLocked();
    view.bDriverFree = vehicle.GetDriverState() == VehicleSeats::FREE;
    for (int i = 0; i < VehicleSeats::PASSENGER_COUNT; i++)
        view.abPassengerFree[i] = vehicle.GetPassengerState(i) == VehicleSeats::FREE;
    for (int i = 0; i < VehicleSeats::DOOR_COUNT; i++)
        view.abDoorFree[i] = vehicle.GetDoorState(i) == VehicleSeats::FREE;
    return view;
}

// The common start of the refusal and the entering message. The callers append their own tail, a
// refusal code or the radio state, so the field order here fixes the layout of both.
void WriteEntryHeader(RakNet::BitStream& stream, int nMessageId, int32_t nKey, int nVehicleID, uint8_t nStyle,
                      uint8_t nDoorCode, uint8_t nSeatCode)
{
    CNetServer::WriteMessageId(stream, nMessageId);
    stream.Write(nKey);
    stream.Write(static_cast<uint16_t>(nVehicleID));
    stream.Write(nStyle);
    stream.Write(nDoorCode);
    stream.Write(nSeatCode);
}
}

// Answers an entry request: ReserveSeat does the checks and the bookkeeping, and this method only
// turns its code into messages. A refusal goes to the requester alone, and a player being deleted
// gets no message at all.
uint8_t CPlayer::RequestVehicleEntry(int nVehicleID, uint8_t nStyle, uint8_t nDoorCode, uint8_t nSeatCode, bool bForced)
{
    if (IsDeletePending())
        return ENTRY_PLAYER_DELETED;
    const uint8_t nCode = ReserveSeat(nVehicleID, nStyle, nDoorCode, nSeatCode, bForced);
    if (nCode == ENTRY_PLAYER_DELETED || IsDeletePending())
        return ENTRY_PLAYER_DELETED;
    if (nCode != ENTRY_ACCEPTED)
    {
        RakNet::BitStream stream;
        WriteEntryHeader(stream, Protocol::ID_VEHICLE_ENTRY_REFUSED, m_nKey, nVehicleID, nStyle, nDoorCode, nSeatCode);
        stream.Write(nCode);
        g_pNetServer->SendToPlayer(m_nID, stream, HIGH_PRIORITY, RELIABLE, Protocol::CHANNEL_GAME);
        return nCode;
    }

    // Not tested for null: ReserveSeat accepts only if the vehicle survived the plugins' answer.
    CVehicle* pVehicle = FindVehicle(nVehicleID);
    CStreamer* pStreamer = g_pServer->GetStreamer();
    // A forced entry skips the streaming test in ReserveSeat, so the client may not have this
    // vehicle yet; it must be streamed in before a message names it.
    if (!pStreamer->IsVehicleStreamed(this, pVehicle))
        pStreamer->StreamIn<CStreamer::VehicleKind>(this, pVehicle);
    RakNet::BitStream stream;
    WriteEntryHeader(stream, Protocol::ID_PLAYER_ENTERING_VEHICLE, m_nKey, nVehicleID, nStyle, nDoorCode, nSeatCode);
    // The viewers are served before the radio bytes are appended to the same stream. Swapping
    // these steps would send them two fields meant only for the entering player.
    pStreamer->ForEachPlayerViewer(this, SendStreamToViewer, &stream);
    stream.Write(static_cast<uint8_t>(pVehicle->GetRadio()));
    stream.Write(pVehicle->IsRadioLocked());
    g_pNetServer->SendToPlayer(m_nID, stream, HIGH_PRIORITY, RELIABLE, Protocol::CHANNEL_GAME);
    return ENTRY_ACCEPTED;
}

// Everything up to and including the plugins' answer; the code to report.
uint8_t CPlayer::ReserveSeat(int nVehicleID, uint8_t nStyle, uint8_t nDoorCode, uint8_t nSeatCode, bool bForced)
{
    if (!m_bSpawned)
        return ENTRY_NOT_SPAWNED;
    // The old seat is given up before the new request is judged, so a request refused further down
    // still costs him the seat he had. It also means the view passed to Decide no longer shows
    // that seat as taken by him.
    LeaveSeat(true);
    if (IsDeletePending())
        return ENTRY_PLAYER_DELETED;
    // A plugin may have placed him inside that leave: this request replaces
    // the placement too, or its seat and door would stay held by nobody.
    if (m_nSeatVehicleID != 0)
        LeaveSeat(false);
    CVehicle* pVehicle = FindVehicle(nVehicleID);
    if (!pVehicle || pVehicle->IsWrecked() || pVehicle->IsDeletePending())
        return ENTRY_NO_VEHICLE;
    // A client can ask only for a vehicle near him: one he has streamed in.
    if (!bForced && !g_pServer->GetStreamer()->IsVehicleStreamed(this, pVehicle))
        return ENTRY_NO_VEHICLE;

    const SEntryDecision decision = Decide(ViewOf(*pVehicle), nStyle, nDoorCode, nSeatCode, bForced);
    if (decision.nCode != ENTRY_ACCEPTED)
        return decision.nCode;

    // DRIVER_SEAT in the passenger field marks the driver's seat; other values index the passenger
    // seats.
    const bool bDriver = decision.nPassengerSeat == DRIVER_SEAT;
    if (decision.nDoorSlot != NO_DOOR)
        pVehicle->SetDoorSlot(decision.nDoorSlot, m_nID, VehicleSeats::DOOR_IN_USE);
    if (bDriver)
        pVehicle->SetDriverSeat(m_nID, VehicleSeats::ENTERING);
    else
        pVehicle->SetPassengerSeat(decision.nPassengerSeat, m_nID, VehicleSeats::ENTERING);
    // The reservation is written on both sides, in the vehicle and in the player. LeaveSeat and
    // the two completion methods compare the sides, so they must change together, and before the
    // plugins are asked, as LeaveSeat undoes a refusal from these fields.
    m_nPassengerSeat = decision.nPassengerSeat;
    m_nDoorSlot = decision.nDoorSlot;
    m_nSeatDeadline = g_pServer->GetTime() + decision.nTimeLimitMs;
    m_nSeatState = VehicleSeats::ENTERING;
    m_nSeatVehicleID = static_cast<uint16_t>(nVehicleID);
    pVehicle->MarkUsed();

    // The plugins may delete the vehicle or the player while they decide.
    CEntityHold hold(pVehicle);
    // Plugins count seats from the driver: 0 is the driver and passenger seat 0 becomes 1.
    const int32_t nSeat = bDriver ? 0 : decision.nPassengerSeat + 1;
    const int32_t nAnswer = g_pPluginManager->NotifyVehicleEntryRequest(this, pVehicle, nSeat);
    if (IsDeletePending() || hold.Gone() || nAnswer == 0)
    {
        LeaveSeat(false);
        if (IsDeletePending())
            return ENTRY_PLAYER_DELETED;
        return hold.Gone() ? ENTRY_NO_VEHICLE : ENTRY_REFUSED_BY_PLUGIN;
    }
    m_bEntryPending = true;
    m_nEntryPendingUntil = g_pServer->GetTime() + ENTRY_PENDING_MS;
    return ENTRY_ACCEPTED;
}

// Places the player on a plugin's behalf, using the plugins' seat numbers, and returns the entry
// codes negated. Only the driver's seat can be cleared of its occupant here; a passenger seat is
// left to the decision in ReserveSeat.
int CPlayer::PutInVehicle(CVehicle* pVehicle, int nSeat, bool bForce, bool bDirect)
{
    if (IsDeletePending())
        return -ENTRY_PLAYER_DELETED;
    if (!pVehicle)
        return -ENTRY_NO_VEHICLE;
    SPlacement placement;
    if (!PlacementFor(pVehicle->GetModelKind(), nSeat, bDirect, placement))
        return -MissingSeatCode(pVehicle->GetModelKind());
    if (nSeat == 0 && pVehicle->GetDriverState() != VehicleSeats::FREE)
    {
        if (!bForce)
            return -DriverTakenCode(pVehicle->GetModelKind());
        if (CPlayer* pDriver = g_pServer->GetPlayerPool()->Get(pVehicle->GetDriver()))
        {
            // The driver's leave event runs plugin code that may delete the vehicle or the player
            // being placed, so both are tested before the vehicle is used again.
            CEntityHold hold(pVehicle);
            pDriver->LeaveSeat(true);
            if (hold.Gone() || IsDeletePending())
                return IsDeletePending() ? -ENTRY_PLAYER_DELETED : -ENTRY_NO_VEHICLE;
        }
    }
    // Forced whatever bForce says: bForce only governs turning out a driver, while this flag lifts
    // the rule that the vehicle must be streamed in.
    return -RequestVehicleEntry(pVehicle->GetID(), placement.nStyle, placement.nDoorCode, placement.nSeatCode, true);
}

// Reports that the player's and the vehicle's seat records disagree; the code tells which check
// failed. Player 7 named Ann in vehicle 12 gives "7 (Ann) 12 Broken Z1502Q". Without the server
// function nothing is written.
void CPlayer::BrokenSeatLine(const char* szCode)
{
    if (g_pServerFunctions && g_pServerFunctions->SendColouredMessage)
        g_pServerFunctions->SendColouredMessage(-1, BROKEN_LINE_COLOUR, "%u (%s) %u Broken %s",
                                                static_cast<unsigned>(m_nID), m_szName,
                                                static_cast<unsigned>(m_nVehicleID), szCode);
}

// Ends a seat or an unfinished entry. The vehicle's side is freed only where it still names this
// player, so a stale record cannot throw out someone else; a mismatch is reported instead. The
// player's side is cleared in every case, even when the vehicle no longer exists.
void CPlayer::LeaveSeat(bool bFireEvent)
{
    CVehicle* pVehicle = m_nSeatVehicleID != 0 ? FindVehicle(m_nSeatVehicleID) : nullptr;
    bool bWasSeated = false;
    if (pVehicle)
    {
        // A door is held only while entering: completion frees it, so a seated player has none to
        // give back. Entering with NO_DOOR is valid too and is not reported.
        if (m_nSeatState == VehicleSeats::ENTERING && m_nDoorSlot < VehicleSeats::DOOR_COUNT)
        {
            if (pVehicle->GetDoorUser(m_nDoorSlot) == m_nID && pVehicle->GetDoorState(m_nDoorSlot) == 2)
                pVehicle->SetDoorSlot(m_nDoorSlot, VehicleSeats::EMPTY, VehicleSeats::FREE);
            else
                BrokenSeatLine("A9514D");
        }
        else if (m_nSeatState == VehicleSeats::SEATED)
            bWasSeated = true;
        else if (!(m_nSeatState == VehicleSeats::ENTERING && m_nDoorSlot == NO_DOOR))
            BrokenSeatLine("X8454X");

        if (m_nPassengerSeat != DRIVER_SEAT)
        {
            if (pVehicle->GetPassenger(m_nPassengerSeat) == m_nID &&
                pVehicle->GetPassengerState(m_nPassengerSeat) != VehicleSeats::FREE)
                pVehicle->SetPassengerSeat(m_nPassengerSeat, VehicleSeats::EMPTY, VehicleSeats::FREE);
            else
                BrokenSeatLine("U5970H");
        }
        else if (pVehicle->GetDriver() == m_nID && pVehicle->GetDriverState() != VehicleSeats::FREE)
            pVehicle->SetDriverSeat(VehicleSeats::EMPTY, VehicleSeats::FREE);
        else
            BrokenSeatLine("Z1502Q");
    }
    // Cleared before the leave event, so a plugin can seat him again inside it without that
    // placement being wiped here.
    m_nVehicleID = 0;
    m_nSeatState = VehicleSeats::FREE;
    m_nDoorSlot = NO_DOOR_SLOT;
    m_nSeatVehicleID = 0;
    m_nSeatDeadline = 0;
    // Always: a passenger seat kept past a broken record would be freed
    // again on his next leave, whoever sits there by then.
    m_nPassengerSeat = DRIVER_SEAT;
    // An entry broken off before completion never took over the sync and was never announced as
    // entered, so it ends without a leave event.
    if (!pVehicle || !bWasSeated)
        return;
    const int32_t nType = pVehicle->GetSyncType();
    // Sync is passed on only if he held it as an occupant; other sync types stay as they are.
    if (pVehicle->GetSyncController() == m_nID && (nType == VehicleSync::DRIVER || nType == VehicleSync::PASSENGER))
        pVehicle->ReassignSync();
    if (bFireEvent)
        g_pPluginManager->NotifyVehicleLeft(this, pVehicle);
}

// Whether a door slot the player reserved still holds him.
static bool HoldsDoor(const CVehicle& vehicle, uint8_t nDoorSlot, uint8_t nID)
{
    // With no door reserved there is nothing to lose, so that passes. Otherwise the index is
    // range-checked before the vehicle is asked about it.
    return nDoorSlot == NO_DOOR ||
           (nDoorSlot < VehicleSeats::DOOR_COUNT && vehicle.GetDoorState(nDoorSlot) == VehicleSeats::DOOR_IN_USE &&
            vehicle.GetDoorUser(nDoorSlot) == nID);
}

// Used when an entry fails. SetPosition also leaves any seat still recorded, which releases a
// reservation that did not complete. The reset may run plugin code, hence the test before moving
// him.
void CPlayer::PutOnFootRaised(float fHeight)
{
    ResetOnFoot(fHeight);
    if (!IsDeletePending())
        SetPosition(m_vecPosition.x, m_vecPosition.y, m_vecPosition.z + fHeight);
}

// Turns a reservation into a driver's seat when his sync names the vehicle. Returns 1 if he is its
// driver, also on later calls, which fire no second event, and 0 if he was put on foot or is being
// deleted.
int CPlayer::CompleteDriverEntry(CVehicle* pVehicle)
{
    if (IsDeletePending())
        return 0;
    if (pVehicle && pVehicle->GetDriver() == m_nID)
    {
        if (pVehicle->GetDriverState() == VehicleSeats::SEATED)
            return 1;
        // Both records must describe the same entry: this vehicle, ENTERING on both sides and the
        // door still his. Being named as driver is not enough.
        if (m_nSeatVehicleID == pVehicle->GetID() && pVehicle->GetDriverState() == VehicleSeats::ENTERING &&
            m_nSeatState == VehicleSeats::ENTERING && HoldsDoor(*pVehicle, m_nDoorSlot, m_nID))
        {
            if (m_nDoorSlot != NO_DOOR)
                pVehicle->SetDoorSlot(m_nDoorSlot, VehicleSeats::EMPTY, VehicleSeats::FREE);
            // All seat fields are final before the event, so a plugin that calls LeaveSeat inside
            // it finds a consistent seated player.
            pVehicle->SetDriverSeat(m_nID, VehicleSeats::SEATED);
            m_nSeatState = VehicleSeats::SEATED;
            m_nDoorSlot = NO_DOOR_SLOT;
            m_nSeatDeadline = 0;
            m_nVehicleID = m_nSeatVehicleID;
            CEntityHold hold(pVehicle);
            g_pPluginManager->NotifyVehicleEntered(this, pVehicle, 0);
            // A plugin may have moved him out, or removed either of them.
            if (!hold.Gone() && !IsDeletePending() && pVehicle->GetDriver() == m_nID &&
                pVehicle->GetDriverState() == VehicleSeats::SEATED && m_nSeatState == VehicleSeats::SEATED)
            {
                pVehicle->SetSyncType(VehicleSync::DRIVER);
                pVehicle->SetSyncController(m_nID);
            }
            return 1;
        }
    }
    // Not his seat: back on foot, raised a little, and told where he is.
    // Raised once more when the seat is another player's; an empty seat
    // counts as his own entry having failed.
    const uint8_t nDriver = pVehicle ? pVehicle->GetDriver() : VehicleSeats::EMPTY;
    // The height is 0 without a vehicle, 1 if somebody else drives, and 2 if the seat is empty or
    // is his but the records do not match.
    const float fHeight = !pVehicle ? 0.0f : (nDriver != m_nID && nDriver != VehicleSeats::EMPTY ? 1.0f : 2.0f);
    PutOnFootRaised(fHeight);
    return 0;
}

// The passenger's counterpart, with nSeat counted from 0 among the passenger seats.
int CPlayer::CompletePassengerEntry(CVehicle* pVehicle, int nSeat)
{
    if (IsDeletePending())
        return 0;
    if (!pVehicle)
    {
        PutOnFootRaised(0.0f);
        return 0;
    }
    // The range test comes first, as the seat number is used as an index right after it.
    if (nSeat < 0 || nSeat >= VehicleSeats::PASSENGER_COUNT || pVehicle->GetPassenger(nSeat) != m_nID)
    {
        PutOnFootRaised(2.0f);
        return 0;
    }
    const CVector vecPosition = pVehicle->GetPosition();
    // Runs on each accepted sync, also once seated, so his stored position follows the vehicle.
    // The raw setter is needed: SetPosition would make him leave the seat.
    SetPositionRaw(vecPosition.x, vecPosition.y, vecPosition.z);
    if (pVehicle->GetPassengerState(nSeat) == VehicleSeats::SEATED)
        return 1;
    if (m_nSeatVehicleID != pVehicle->GetID() || pVehicle->GetPassengerState(nSeat) != VehicleSeats::ENTERING ||
        m_nSeatState != VehicleSeats::ENTERING || !HoldsDoor(*pVehicle, m_nDoorSlot, m_nID))
    {
        PutOnFootRaised(2.0f);
        return 0;
    }
    m_nVehicleID = m_nSeatVehicleID;
    if (m_nDoorSlot != NO_DOOR)
        pVehicle->SetDoorSlot(m_nDoorSlot, VehicleSeats::EMPTY, VehicleSeats::FREE);
    pVehicle->SetPassengerSeat(nSeat, m_nID, VehicleSeats::SEATED);
    m_nSeatState = VehicleSeats::SEATED;
    m_nDoorSlot = NO_DOOR_SLOT;
    m_nSeatDeadline = 0;
    const int32_t nType = pVehicle->GetSyncType();
    // A passenger takes over the sync only if no occupant has it, whereas a driver takes it in any
    // case.
    if (nType != VehicleSync::DRIVER && nType != VehicleSync::PASSENGER)
    {
        pVehicle->SetSyncType(VehicleSync::PASSENGER);
        pVehicle->SetSyncController(m_nID);
    }
    // Comes last because the event may delete either of them; neither is touched afterwards. The
    // seat goes out in plugin numbering, so passenger seat 0 is reported as 1.
    g_pPluginManager->NotifyVehicleEntered(this, pVehicle, nSeat + 1);
    return 1;
}

// Also gives the vehicle while he is still entering, since m_nSeatVehicleID is set at reservation
// and m_nVehicleID only at completion. Null when he has no seat or the vehicle is gone.
CVehicle* CPlayer::GetSeatVehicle() const
{
    return m_nSeatVehicleID != 0 ? FindVehicle(m_nSeatVehicleID) : nullptr;
}

// Passes the three bytes on unchanged to those who have him streamed in, after his key; nothing is
// stored.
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
