// The vehicle entity: construction and destruction, its setters with the
// messages they send, the per-player senders, explosion, respawn and the
// per-tick step. Sync control is in world/vehiclesync.cpp.
#include "world/vehicle.h"

#include <cstdlib>

#include "BitStream.h"
#include "core/clock.h"
#include "core/pluginmanager.h"
#include "core/server.h"
#include "net/netserver.h"
#include "net/protocol.h"
#include "players/player.h"
#include "players/playerpool.h"
#include "streaming/streamer.h"
#include "world/vehiclepool.h"
#include "world/vehicletimers.h"

namespace
{
constexpr float SPAWN_HEALTH = 1000.0f;
constexpr float LOWEST_HEIGHT = -50.0f;
constexpr int RADIO_STATIONS_AT_START = 10;
constexpr int SKIPPED_START_STATION = 9;
constexpr int MAX_RADIO_STATION = 30;
// Shares one byte of the stream-in message with the four flag bits, so it must stay clear of
// FLAG_BITS.
constexpr uint8_t WRECKED_FLAG = 0x80;
constexpr uint8_t FLAG_BITS = 0x0F;
// Upper part 0 lies in bits 22 and 23 and part 4 in bits 30 and 31; part 5 wraps round to bits 0
// and 1.
constexpr int UPPER_DAMAGE_SHIFT = 22;

// A part index names 2 bits; indexes wrap, a negative one included.
uint32_t DamageShift(int nIndex, int nBase)
{
    // Computed unsigned so that wrapping is well defined: index 3 from base 0 gives shift 6, and
    // index -1 gives 2^32 - 2, which modulo 32 is 30. With an even base the shift is even and at
    // most 30, so a 2-bit mask always fits in the word.
    return (static_cast<uint32_t>(nBase) + 2u * static_cast<uint32_t>(nIndex)) % 32u;
}

// Null without a server; callers then leave the streaming step out and still change the vehicle's
// own state.
CStreamer* Streamer()
{
    return g_pServer ? g_pServer->GetStreamer() : nullptr;
}

// Callers pass the ids of seats and of the controller unchecked, EMPTY among them, and take null
// to mean that nobody is there.
CPlayer* FindPlayer(int nID)
{
    return g_pServer ? g_pServer->GetPlayerPool()->Get(nID) : nullptr;
}

// Without a network server or a player the message is dropped silently, so the senders below need
// not test for either. By default messages are reliable and ordered on one channel, which is what
// lets one message build on an earlier one.
void SendToPlayer(CPlayer* pPlayer, RakNet::BitStream& stream, PacketReliability eReliability = RELIABLE_ORDERED)
{
    if (g_pNetServer && pPlayer)
        g_pNetServer->SendToPlayer(pPlayer->GetID(), stream, HIGH_PRIORITY, eReliability, Protocol::CHANNEL_GAME);
}

// Callback for the streamer's walk over the viewers; pArgument is the finished stream, which is
// only read here and so can serve each viewer in turn.
int SendStreamToViewer(CPlayer* pViewer, CVehicle*, void* pArgument)
{
    SendToPlayer(pViewer, *static_cast<RakNet::BitStream*>(pArgument));
    return 1;
}

void BeginMessage(RakNet::BitStream& stream, int nMessageId, uint16_t nID)
{
    CNetServer::WriteMessageId(stream, nMessageId);
    stream.Write(nID);
}
}

int CVehicle::GetModelKindOf(int nModel)
{
    switch (nModel)
    {
    case 136:
    case 160:
    case 176:
    case 182:
    case 183:
    case 184:
    case 190:
    case 202:
    case 203:
    case 214:
    case 223:
        return MODEL_KIND_SINGLE_SEAT;
    case 166:
    case 178:
    case 191:
    case 192:
    case 193:
    case 198:
        return MODEL_KIND_TWO_SEATER;
    default:
        return MODEL_KIND_ORDINARY;
    }
}

// Sets up state only: m_pGrid stays null and nothing is sent until EnterWorld. m_nWorld starts at
// 1, and the body replaces it only with a world above 0 whose low 16 bits are not 0, so 65538
// becomes world 2.
CVehicle::CVehicle(CVehicleSlots& pool, int nID, int nModel, int nWorld, int nColour1, int nColour2, float fX, float fY,
                   float fZ, float fAngle)
    : m_pPool(&pool), m_nID(static_cast<uint16_t>(nID)), m_nModel(static_cast<uint8_t>(nModel)), m_nWorld(1),
      m_nModelKind(GetModelKindOf(nModel)), m_nColour1(static_cast<uint8_t>(nColour1)),
      m_nColour2(static_cast<uint8_t>(nColour2)), m_nRadio(0), m_bRadioLocked(0), m_vecSpawnPos(fX, fY, fZ),
      m_bWrecked(0), m_nExtra(0), m_nWreckedAt(0), m_nSpawnSequence(0), m_bLocked(0), m_nDamage(0), m_bDamageIgnored(0),
      m_nDamageChangedAt(0), m_fHealth(SPAWN_HEALTH), m_pGrid(nullptr), m_bDriverSyncPending(0),
      m_bUnoccupiedSyncPending(0), m_nSyncType(VehicleSync::NONE), m_nSyncController(VehicleSeats::EMPTY), m_nFlags(0),
      m_nSyncValue16(0), m_nLastHeightCheck(0), m_bJustRespawned(0), m_nLastUsed(0), m_nIdleRespawnTime(0),
      m_bSyncFlag(0), m_nSyncFlagSince(0), m_aDoorState(), m_aDoorUser(), m_nDriver(VehicleSeats::EMPTY),
      m_nDriverState(VehicleSeats::FREE), m_aPassengerState(), m_aPassenger()
{
    // The initialisers fill both arrays with zeros, so EMPTY has to be written in to mark the
    // doors and passenger seats as having no user.
    for (uint8_t& nUser : m_aDoorUser)
        nUser = VehicleSeats::EMPTY;
    for (uint8_t& nPassenger : m_aPassenger)
        nPassenger = VehicleSeats::EMPTY;
    // A world whose 16-bit form would be 0 (65536 among them) is world 1 too.
    if (nWorld > 0 && static_cast<uint16_t>(nWorld) != 0)
        m_nWorld = static_cast<uint16_t>(nWorld);
    // Clamped before it is copied to m_vecPosition below, so the first position lies within the
    // world as well.
    m_vecSpawnPos.ClampToWorld();
    // The generator is never seeded; station 9 is never a starting one.
    const int nRadio = rand() % RADIO_STATIONS_AT_START;
    // Draws 0 to 8 stand as they are and a 9 becomes 10, so that station comes up as often as each
    // of the others would with an even draw.
    m_nRadio = static_cast<uint8_t>(nRadio == SKIPPED_START_STATION ? RADIO_STATIONS_AT_START : nRadio);
    m_qSpawnRot.SetEulerAngles(CVector(0.0f, 0.0f, fAngle));
    m_qRotation = m_qSpawnRot;
    m_vecPosition = m_vecSpawnPos;
    // Without this, idle time would be counted from 0 on the server clock, and a new vehicle could
    // be due for an idle respawn at once.
    MarkUsed();
}

void CVehicle::EnterWorld()
{
    CStreamer* pStreamer = Streamer();
    if (!pStreamer)
        return;
    // A set m_pGrid also records that the vehicle is filed: SetPosition and the destructor touch
    // the grid only then.
    m_pGrid = pStreamer->GetVehicleGrid();
    m_pGrid->Insert(this, &m_GridNode, m_vecPosition.x, m_vecPosition.y);
    pStreamer->OnVehicleChanged(this);
}

// Undoes EnterWorld. The grid node is a member, so it has to be unlinked before its memory goes,
// or the grid would keep a dangling link. The pool is told last, once grid and streamer have let
// go of the vehicle.
CVehicle::~CVehicle()
{
    if (m_pGrid)
        m_pGrid->Remove(&m_GridNode);
    if (CStreamer* pStreamer = Streamer())
        pStreamer->OnVehicleRemoved(this);
    m_pPool->Retire(this, m_nID);
}

int CVehicle::GetDamagePart(int nIndex) const
{
    // With the word 0x24, part 1 is (0x24 >> 2) & 3 = 1 and part 2 is (0x24 >> 4) & 3 = 2.
    return static_cast<int>((m_nDamage >> DamageShift(nIndex, 0)) & 3u);
}

// Another numbering of the same word, not separate storage: upper part 0 is the same two bits as
// GetDamagePart(11).
int CVehicle::GetUpperDamagePart(int nIndex) const
{
    return static_cast<int>((m_nDamage >> DamageShift(nIndex, UPPER_DAMAGE_SHIFT)) & 3u);
}

// --- Seat record. ---------------------------------------------------------

uint8_t CVehicle::GetPassenger(int nSeat) const
{
    return nSeat >= 0 && nSeat < VehicleSeats::PASSENGER_COUNT ? m_aPassenger[nSeat] : VehicleSeats::EMPTY;
}

uint8_t CVehicle::GetPassengerState(int nSeat) const
{
    return nSeat >= 0 && nSeat < VehicleSeats::PASSENGER_COUNT ? m_aPassengerState[nSeat] : VehicleSeats::FREE;
}

uint8_t CVehicle::GetDoorUser(int nSlot) const
{
    return nSlot >= 0 && nSlot < VehicleSeats::DOOR_COUNT ? m_aDoorUser[nSlot] : VehicleSeats::EMPTY;
}

uint8_t CVehicle::GetDoorState(int nSlot) const
{
    return nSlot >= 0 && nSlot < VehicleSeats::DOOR_COUNT ? m_aDoorState[nSlot] : VehicleSeats::FREE;
}

// Seats count the driver as 0, so passenger entries are one lower: seat 1 is m_aPassenger[0]. A
// seat below 0 or past the last one fails GetPassenger's range check and reads as EMPTY.
uint8_t CVehicle::GetSeatPlayer(int nSeat) const
{
    return nSeat == 0 ? m_nDriver : GetPassenger(nSeat - 1);
}

void CVehicle::SetDriverSeat(uint8_t nPlayer, uint8_t nState)
{
    m_nDriver = nPlayer;
    m_nDriverState = nState;
}

// nSeat is the passenger index without the driver, one less than the seat number GetSeatPlayer
// takes. Only the record changes: nothing is sent and no event is raised. An index out of range
// writes nothing.
void CVehicle::SetPassengerSeat(int nSeat, uint8_t nPlayer, uint8_t nState)
{
    if (nSeat < 0 || nSeat >= VehicleSeats::PASSENGER_COUNT)
        return;
    m_aPassenger[nSeat] = nPlayer;
    m_aPassengerState[nSeat] = nState;
}

void CVehicle::SetDoorSlot(int nSlot, uint8_t nUser, uint8_t nState)
{
    if (nSlot < 0 || nSlot >= VehicleSeats::DOOR_COUNT)
        return;
    m_aDoorUser[nSlot] = nUser;
    m_aDoorState[nSlot] = nState;
}

// --- Audiences. -----------------------------------------------------------

void CVehicle::SendToController(RakNet::BitStream& stream)
{
    SendToPlayer(FindPlayer(m_nSyncController), stream);
}

void CVehicle::SendToViewers(RakNet::BitStream& stream)
{
    if (CStreamer* pStreamer = Streamer())
        pStreamer->ForEachVehicleViewer(this, SendStreamToViewer, &stream);
}

// The driver seat first, then the passenger seats.
void CVehicle::SendRadioToOccupants(const CPlayer* pExcept)
{
    for (int nSeat = 0; nSeat < VehicleSeats::SEAT_COUNT; nSeat++)
    {
        CPlayer* pOccupant = FindPlayer(GetSeatPlayer(nSeat));
        // pExcept is the player who made the change; null leaves nobody out.
        if (pOccupant && pOccupant != pExcept)
            SendRadio(pOccupant);
    }
}

// The controller is looked up before the stream is built, so a vehicle that nobody syncs costs no
// message.
void CVehicle::SendVectorToController(int nMessageId, const CVector& vecValue)
{
    if (!FindPlayer(m_nSyncController))
        return;
    RakNet::BitStream stream;
    BeginMessage(stream, nMessageId, m_nID);
    stream.Write(vecValue);
    SendToController(stream);
}

// --- Messages. -------------------------------------------------------------

// The message of that id about this vehicle's current state.
void CVehicle::WriteMessage(RakNet::BitStream& stream, int nMessageId) const
{
    // The order and width of the fields below are the wire format: a client has to read them
    // exactly as they are written here.
    BeginMessage(stream, nMessageId, m_nID);
    switch (nMessageId)
    {
    case Protocol::ID_VEHICLE_STREAM_IN:
        stream.Write(m_nSpawnSequence);
        stream.Write(m_nModel);
        stream.Write(m_vecPosition);
        stream.Write(m_qRotation);
        stream.Write(m_nColour1);
        stream.Write(m_nColour2);
        stream.Write(m_fHealth);
        stream.Write(m_nDamage);
        // Flags 5 on a wreck go out as 0x85. The flags message further down sends the low four
        // bits without the wreck state.
        stream.Write(static_cast<uint8_t>((m_nFlags & FLAG_BITS) | (m_bWrecked ? WRECKED_FLAG : 0)));
        stream.Write(m_nExtra);
        break;
    case Protocol::ID_VEHICLE_POSITION:
        stream.Write(m_vecPosition);
        break;
    case Protocol::ID_VEHICLE_ROTATION:
        stream.Write(m_qRotation);
        break;
    case Protocol::ID_VEHICLE_COLOURS:
        stream.Write(m_nColour1);
        stream.Write(m_nColour2);
        break;
    case Protocol::ID_VEHICLE_HEALTH:
        stream.Write(m_fHealth);
        break;
    case Protocol::ID_VEHICLE_DAMAGE:
        stream.Write(m_nDamage);
        break;
    case Protocol::ID_VEHICLE_FLAGS:
        stream.Write(static_cast<uint8_t>(m_nFlags & FLAG_BITS));
        stream.Write(m_nExtra);
        break;
    case Protocol::ID_VEHICLE_RADIO:
        stream.Write(m_nRadio);
        // The lock is stored as the caller gave it, so it is reduced to a bool, which BitStream
        // writes as a single bit.
        stream.Write(m_bRadioLocked != 0);
        break;
    default: // 239 and 254 carry the id alone
        break;
    }
}

void CVehicle::SendMessageTo(CPlayer* pPlayer, int nMessageId) const
{
    RakNet::BitStream stream;
    WriteMessage(stream, nMessageId);
    SendToPlayer(pPlayer, stream);
}

// The stream is filled once, before the walk, so the viewers all get the same state.
void CVehicle::SendMessageToViewers(int nMessageId)
{
    RakNet::BitStream stream;
    WriteMessage(stream, nMessageId);
    SendToViewers(stream);
}

// --- Setters. -------------------------------------------------------------

void CVehicle::SetWorld(int nWorld)
{
    // Compared in its 16-bit form, so 65537 counts as world 1. Unlike the constructor, this setter
    // keeps 0 as a world.
    if (IsDeletePending() || static_cast<uint16_t>(nWorld) == m_nWorld)
        return;
    m_nWorld = static_cast<uint16_t>(nWorld);
    if (CStreamer* pStreamer = Streamer())
        pStreamer->OnVehicleChanged(this);
}

// The stored position and the grid change in either case. bBroadcast decides about all the rest:
// ejecting, streaming, the message and the plugin event, so bEject has no effect without it.
void CVehicle::SetPosition(bool bEject, bool bBroadcast, float fX, float fY, float fZ)
{
    if (IsDeletePending())
        return;
    m_vecPosition = CVector(fX, fY, fZ);
    m_vecPosition.ClampToWorld();
    // Done even for a silent move, or the grid would go on filing the vehicle under its old place.
    if (m_pGrid)
        m_pGrid->Move(this, &m_GridNode, m_vecPosition.x, m_vecPosition.y);
    if (!bBroadcast)
        return;
    // Seat releases and the re-stream run plugin code that may delete us.
    CEntityHold hold(this);
    if (bEject)
    {
        for (int nSeat = 0; nSeat < VehicleSeats::SEAT_COUNT; nSeat++)
        {
            // Read afresh on each pass, since plugin code run for an earlier occupant may have
            // changed who sits where.
            CPlayer* pOccupant = FindPlayer(GetSeatPlayer(nSeat));
            if (!pOccupant)
                continue;
            // Moving the occupant may get him deleted. The hold keeps the pointer valid for the
            // test that follows, and one who is on his way out is not asked to leave the seat.
            CEntityHold holdOccupant(pOccupant);
            pOccupant->SetPositionFromVector(pOccupant->GetPosition());
            if (!pOccupant->IsDeletePending())
                pOccupant->LeaveSeat(true);
            if (hold.Gone())
                return;
        }
    }
    if (CStreamer* pStreamer = Streamer())
        pStreamer->OnVehicleChanged(this);
    if (hold.Gone())
        return;
    // The viewers are looked up only now, after the streamer has been told of the move. The event
    // comes last because nothing may touch the vehicle after a plugin has had the chance to delete
    // it.
    SendMessageToViewers(Protocol::ID_VEHICLE_POSITION);
    g_pPluginManager->NotifyVehicleUpdate(this, VEHICLE_UPDATE_POSITION);
}

// Moves nothing now; like the spawn rotation below, it is used by the next Respawn.
void CVehicle::SetSpawnPosition(float fX, float fY, float fZ)
{
    if (IsDeletePending())
        return;
    m_vecSpawnPos = CVector(fX, fY, fZ);
    m_vecSpawnPos.ClampToWorld();
}

void CVehicle::SetSpawnRotation(const CQuaternion& qRotation)
{
    if (!IsDeletePending())
        m_qSpawnRot = qRotation;
}

// Colours keep their low 8 bits, so 300 is stored as 44. Setting the same colours again is still
// sent and reported.
void CVehicle::SetColours(int nColour1, int nColour2)
{
    if (IsDeletePending())
        return;
    m_nColour1 = static_cast<uint8_t>(nColour1);
    m_nColour2 = static_cast<uint8_t>(nColour2);
    SendMessageToViewers(Protocol::ID_VEHICLE_COLOURS);
    g_pPluginManager->NotifyVehicleUpdate(this, VEHICLE_UPDATE_COLOUR);
}

// No hold is taken here, because the plugin event is the last step and nothing reads the vehicle
// after it.
void CVehicle::SetRotation(bool bBroadcast, float fX, float fY, float fZ, float fW)
{
    if (IsDeletePending())
        return;
    m_qRotation.Set(fX, fY, fZ, fW);
    if (!bBroadcast)
        return;
    SendMessageToViewers(Protocol::ID_VEHICLE_ROTATION);
    g_pPluginManager->NotifyVehicleUpdate(this, VEHICLE_UPDATE_ROTATION);
}

// The six speed operations: the stored vector changes, and the controller
// alone hears of it; a relative delta is given in the vehicle's own frame
// and goes to him as given.
void CVehicle::ChangeSpeed(CVector CVehicle::*pField, ESpeedChange eChange, bool bSend, const CVector& vecValue,
                           int nMessageId)
{
    if (IsDeletePending())
        return;
    // The member pointer picks the speed or the turn speed, so the six operations share one body
    // and one deletion check.
    CVector& vecField = this->*pField;
    if (eChange == SPEED_SET)
        vecField = vecValue;
    else if (eChange == SPEED_ADD)
        vecField += vecValue;
    else
        vecField += m_qRotation.Rotate(vecValue);
    // The argument is sent, not the new total, since the message id already tells whether to set
    // or to add. With a speed of (1,0,0), adding (0,2,0) stores (1,2,0) but sends (0,2,0); sending
    // the sum under an add id would count the old speed twice.
    if (bSend)
        SendVectorToController(nMessageId, vecValue);
}

void CVehicle::SetSpeed(bool bSend, const CVector& vecSpeed)
{
    ChangeSpeed(&CVehicle::m_vecSpeed, SPEED_SET, bSend, vecSpeed, Protocol::ID_VEHICLE_SPEED);
}

void CVehicle::AddSpeed(bool bSend, const CVector& vecDelta)
{
    ChangeSpeed(&CVehicle::m_vecSpeed, SPEED_ADD, bSend, vecDelta, Protocol::ID_VEHICLE_SPEED_ADD);
}

void CVehicle::AddRelativeSpeed(bool bSend, const CVector& vecDelta)
{
    ChangeSpeed(&CVehicle::m_vecSpeed, SPEED_ADD_RELATIVE, bSend, vecDelta, Protocol::ID_VEHICLE_RELATIVE_SPEED_ADD);
}

void CVehicle::SetTurnSpeed(bool bSend, const CVector& vecSpeed)
{
    ChangeSpeed(&CVehicle::m_vecTurnSpeed, SPEED_SET, bSend, vecSpeed, Protocol::ID_VEHICLE_TURN_SPEED);
}

void CVehicle::AddTurnSpeed(bool bSend, const CVector& vecDelta)
{
    ChangeSpeed(&CVehicle::m_vecTurnSpeed, SPEED_ADD, bSend, vecDelta, Protocol::ID_VEHICLE_TURN_SPEED_ADD);
}

void CVehicle::AddRelativeTurnSpeed(bool bSend, const CVector& vecDelta)
{
    ChangeSpeed(&CVehicle::m_vecTurnSpeed, SPEED_ADD_RELATIVE, bSend, vecDelta,
                Protocol::ID_VEHICLE_RELATIVE_TURN_SPEED_ADD);
}

// The value is stored without limits, and reaching 0 wrecks nothing here: m_bWrecked is changed by
// Explode and Respawn.
void CVehicle::SetHealth(bool bBroadcast, float fHealth)
{
    if (IsDeletePending())
        return;
    m_fHealth = fHealth;
    if (!bBroadcast)
        return;
    SendMessageToViewers(Protocol::ID_VEHICLE_HEALTH);
    g_pPluginManager->NotifyVehicleUpdate(this, VEHICLE_UPDATE_HEALTH);
}

void CVehicle::SetLocked(uint8_t bLocked)
{
    if (!IsDeletePending())
        m_bLocked = bLocked;
}

void CVehicle::SetDamage(uint32_t nDamage)
{
    // An equal word ends here, so it neither sends anything nor restarts the period of SendDamage.
    // The two part setters below do both even when the value is unchanged.
    if (IsDeletePending() || nDamage == m_nDamage)
        return;
    m_nDamage = nDamage;
    SendDamage();
}

void CVehicle::SetDamagePart(int nIndex, int nValue)
{
    if (IsDeletePending())
        return;
    const uint32_t nShift = DamageShift(nIndex, 0);
    // Clears the part's two bits, then puts in the low two bits of nValue. With 0x24, index 1 and
    // value 3 the result is 0x20 | 0x0C = 0x2C; a value of 5 counts as 1.
    m_nDamage = (m_nDamage & ~(3u << nShift)) | ((static_cast<uint32_t>(nValue) & 3u) << nShift);
    SendDamage();
}

void CVehicle::SetUpperDamagePart(int nIndex, int nValue)
{
    if (IsDeletePending())
        return;
    // The same replacement counted from bit 22: index 1 writes bits 24 and 25.
    const uint32_t nShift = DamageShift(nIndex, UPPER_DAMAGE_SHIFT);
    m_nDamage = (m_nDamage & ~(3u << nShift)) | ((static_cast<uint32_t>(nValue) & 3u) << nShift);
    SendDamage();
}

// For 2000 ms the controller's records, which may still carry the old
// word, do not overwrite the one the server set.
void CVehicle::SendDamage()
{
    // Each call starts the period anew from the current time.
    m_bDamageIgnored = 1;
    m_nDamageChangedAt = g_pServer ? g_pServer->GetTime() : 0;
    // Only the controller is told, since his records are the ones that would carry the old word
    // back.
    if (CPlayer* pController = FindPlayer(m_nSyncController))
        SendMessageTo(pController, Protocol::ID_VEHICLE_DAMAGE);
}

bool CVehicle::IsDamageIgnored(uint32_t nNow)
{
    // The period ends when somebody asks: the query itself clears the flag, which is why it is not
    // const. Once cleared, the flag stays down until the next SendDamage, however far the clock
    // runs on.
    if (m_bDamageIgnored && VehicleTimers::IsDamageWindowOver(m_nDamageChangedAt, nNow))
        m_bDamageIgnored = 0;
    return m_bDamageIgnored != 0;
}

void CVehicle::SetFlagBit(int nBit, int bValue)
{
    if (IsDeletePending())
        return;
    // Bit numbers wrap at four, so 5 means bit 1 with mask 2 and -1 means bit 3. The upper half of
    // the byte is therefore never set from here.
    const uint8_t nMask = static_cast<uint8_t>(1u << (nBit & 3));
    const uint8_t nFlags = bValue ? (m_nFlags | nMask) : (m_nFlags & ~nMask);
    if (nFlags == m_nFlags)
        return;
    m_nFlags = nFlags;
    SendMessageToViewers(Protocol::ID_VEHICLE_FLAGS);
}

// Travels in the same message as the flags. Unlike SetFlagBit, it sends even when the value is
// unchanged.
void CVehicle::SetExtraByte(int nValue)
{
    if (IsDeletePending())
        return;
    m_nExtra = static_cast<uint8_t>(nValue);
    SendMessageToViewers(Protocol::ID_VEHICLE_FLAGS);
}

// Read by Process, which measures from the last use and not from this call, so a vehicle long
// unused may respawn at the next step.
void CVehicle::SetIdleRespawnTime(uint32_t nMilliseconds)
{
    if (!IsDeletePending())
        m_nIdleRespawnTime = nMilliseconds;
}

// Restarts both waits that count from the last use: the idle respawn and the one for a vehicle
// outside the height limits.
void CVehicle::MarkUsed()
{
    if (g_pServer)
        m_nLastUsed = g_pServer->GetTime();
}

// The server may always change it; a player only in his own vehicle, and
// only while he syncs it.
bool CVehicle::CanChangeRadio(const CPlayer* pChanger) const
{
    if (!pChanger)
        return true;
    if (pChanger->GetSeatVehicleID() != m_nID)
        return false;
    // Both tests are needed: a passenger sits in the vehicle without syncing it, and a player may
    // sync it without sitting in it.
    return pChanger->GetID() == m_nSyncController;
}

void CVehicle::SetRadio(int nStation, CPlayer* pChanger)
{
    // Cut to 8 bits before the limit applies: 40 becomes 30, 256 becomes 0, and -1 becomes 255 and
    // then 30.
    uint8_t nNew = static_cast<uint8_t>(nStation);
    if (nNew > MAX_RADIO_STATION)
        nNew = MAX_RADIO_STATION;
    if (nNew == m_nRadio || !CanChangeRadio(pChanger))
        return;
    m_nRadio = nNew;
    SendRadioToOccupants(pChanger);
}

void CVehicle::SetRadioLocked(uint8_t bLocked)
{
    if (bLocked == m_bRadioLocked)
        return;
    m_bRadioLocked = bLocked;
    // Nobody is left out, as no player is named as the one who changed the lock. The message
    // carries the current station along with it.
    SendRadioToOccupants(nullptr);
}

// --- Per-player senders. ----------------------------------------------------

void CVehicle::SendStreamIn(CPlayer* pPlayer)
{
    SendMessageTo(pPlayer, Protocol::ID_VEHICLE_STREAM_IN);
    // Ordered behind the 238 they belong to.
    if (g_pServer)
        g_pServer->GetVehiclePool()->SendInstHandlingToPlayer(pPlayer, this);
}

void CVehicle::SendStreamOut(CPlayer* pPlayer)
{
    SendMessageTo(pPlayer, Protocol::ID_VEHICLE_STREAM_OUT);
}

// This sender and those that follow give one player the current state; they change nothing and
// raise no plugin event.
void CVehicle::SendPosition(CPlayer* pPlayer)
{
    SendMessageTo(pPlayer, Protocol::ID_VEHICLE_POSITION);
}

void CVehicle::SendRotation(CPlayer* pPlayer)
{
    SendMessageTo(pPlayer, Protocol::ID_VEHICLE_ROTATION);
}

void CVehicle::SendColours(CPlayer* pPlayer)
{
    SendMessageTo(pPlayer, Protocol::ID_VEHICLE_COLOURS);
}

void CVehicle::SendHealth(CPlayer* pPlayer)
{
    SendMessageTo(pPlayer, Protocol::ID_VEHICLE_HEALTH);
}

void CVehicle::SendFlags(CPlayer* pPlayer)
{
    SendMessageTo(pPlayer, Protocol::ID_VEHICLE_FLAGS);
}

void CVehicle::SendExplode(CPlayer* pPlayer)
{
    SendMessageTo(pPlayer, Protocol::ID_VEHICLE_EXPLODE);
}

void CVehicle::SendRadio(CPlayer* pPlayer)
{
    SendMessageTo(pPlayer, Protocol::ID_VEHICLE_RADIO);
}

// --- Explosion, respawn, per-tick step. -------------------------------------

int CVehicle::Explode(int nPlayerID, bool bFromServer)
{
    if (IsDeletePending())
        return 0;
    // A player's report counts only when he syncs the vehicle. For an explosion from the server
    // nPlayerID is not looked at.
    if (!bFromServer)
    {
        const CPlayer* pReporter = FindPlayer(nPlayerID);
        if (!pReporter || pReporter->GetID() != m_nSyncController)
            return 0;
    }
    // A wreck cannot explode again until Respawn clears the mark, so repeated reports neither
    // raise another event nor put off its respawn by moving m_nWreckedAt.
    if (m_bWrecked)
        return 0;
    SendMessageToViewers(Protocol::ID_VEHICLE_EXPLODE);
    m_nWreckedAt = g_pServer->GetTime();
    m_bWrecked = 1;
    // Raised after the wreck state is complete, so plugin code already finds the vehicle wrecked,
    // and last, since it may delete it.
    g_pPluginManager->NotifyVehicleExplode(this);
    return 1;
}

// Takes the vehicle away from its viewers, resets it without messages of its own and has it
// streamed again. The respawn event is not raised here: m_bJustRespawned leaves it to Process, so
// a call from elsewhere gets its event at the next step.
void CVehicle::Respawn()
{
    if (IsDeletePending())
        return;
    CEntityHold hold(this);
    CStreamer* pStreamer = Streamer();
    if (pStreamer)
        pStreamer->OnVehicleRemoved(this);
    if (hold.Gone())
        return;
    // Raised before the vehicle is streamed again, because the stream-in message carries it.
    m_nSpawnSequence++;
    SetRotationFromQuaternion(m_qSpawnRot, false);
    SetPositionFromVector(m_vecSpawnPos, true, false);
    // These resets have to precede OnVehicleChanged, or a stream-in could still show the wreck.
    // Colours, flags, the extra byte and the radio are not reset here.
    m_bWrecked = 0;
    m_fHealth = SPAWN_HEALTH;
    // Written directly, not through SetDamage: that would send a message of its own and start the
    // period in which the controller's damage is ignored.
    m_nDamage = 0;
    if (pStreamer)
        pStreamer->OnVehicleChanged(this);
    if (hold.Gone())
        return;
    m_bJustRespawned = 1;
    // Sync that arrived before the respawn tells of the old place, so its pending events are
    // dropped.
    m_bUnoccupiedSyncPending = 0;
    m_bDriverSyncPending = 0;
    // Otherwise the old time of last use would make the idle respawn due again at a following
    // step.
    MarkUsed();
}

bool CVehicle::IsInUse() const
{
    if (m_nSyncType == VehicleSync::NONE)
        return false;
    // Being synced by someone nearby is not use in itself; it counts only while a player surfs on
    // the vehicle. The other kinds of sync count at once.
    if (m_nSyncType == VehicleSync::PROXIMITY)
        return HasSurfer();
    return true;
}

bool CVehicle::HasSurfer() const
{
    // The list is a ring whose head is a marker without a player: an empty one points back to
    // itself and the loop ends at once. The walk covers the active players until one matches, so
    // IsInUse makes it only for proximity sync.
    CGridNode* pHead = g_pServer->GetPlayerPool()->GetActiveList();
    for (CGridNode* pNode = pHead->m_pNext; pNode != pHead; pNode = pNode->m_pNext)
        if (static_cast<const CPlayer*>(pNode->m_pEntity)->IsSurfing(m_nID))
            return true;
    return false;
}

// Every event here may delete the vehicle; the hold keeps it valid and the
// step ends as soon as it is on its way out.
void CVehicle::Process()
{
    if (IsDeletePending())
        return;
    CEntityHold hold(this);
    // One reading serves all the timers, so they are judged at the same moment.
    const uint32_t nNow = g_pServer->GetTime();

    // A respawn here sets m_bJustRespawned, which makes the height and idle checks below pass the
    // vehicle over in this step.
    if (!m_bJustRespawned && m_bWrecked &&
        VehicleTimers::IsWreckRespawnDue(
            m_nWreckedAt, static_cast<uint32_t>(g_pServer->GetVehiclePool()->GetWreckRespawnDelay()), nNow))
    {
        Respawn();
        if (hold.Gone())
            return;
    }

    if (VehicleTimers::IsHeightCheckDue(m_nLastHeightCheck, nNow))
    {
        // Both limits are exclusive, so a height of exactly -50 stays. Being out of range is not
        // enough: the vehicle must also have been unused for a while, so one in use is not pulled
        // away.
        if (!m_bJustRespawned && VehicleTimers::IsUnusedForHeightRespawn(m_nLastUsed, nNow) &&
            (m_vecPosition.z < LOWEST_HEIGHT || m_vecPosition.z > g_pServer->GetVehicleRespawnHeight()))
        {
            Respawn();
            if (hold.Gone())
                return;
        }
        // Stored whatever the outcome, so a vehicle within the limits also waits a full interval
        // for its next check.
        m_nLastHeightCheck = nNow;
    }

    if (!m_bJustRespawned && VehicleTimers::IsIdleRespawnDue(m_nLastUsed, m_nIdleRespawnTime, nNow))
    {
        Respawn();
        if (hold.Gone())
            return;
    }

    if (m_bSyncFlag && VehicleTimers::IsSyncFlagDue(m_nSyncFlagSince, nNow))
    {
        // While in use the wait starts over and the flag stays set, so the respawn comes a full
        // period later at the earliest.
        if (IsInUse())
            m_nSyncFlagSince = nNow;
        else
        {
            Respawn();
            if (hold.Gone())
                return;
            m_bSyncFlag = 0;
            m_nSyncFlagSince = 0;
        }
    }

    // Cleared before the event: a plugin may delete the vehicle there.
    if (m_bUnoccupiedSyncPending)
    {
        BroadcastSync();
        m_bUnoccupiedSyncPending = 0;
        g_pPluginManager->NotifyVehicleUpdate(this, VEHICLE_UPDATE_UNOCCUPIED_SYNC);
        if (hold.Gone())
            return;
    }
    else if (m_bDriverSyncPending)
    {
        // Only the event is raised in this branch. When both kinds are pending, the unoccupied one
        // goes first and this one keeps its flag for the next step.
        m_bDriverSyncPending = 0;
        g_pPluginManager->NotifyVehicleUpdate(this, VEHICLE_UPDATE_DRIVER_SYNC);
        if (hold.Gone())
            return;
    }

    if (m_bJustRespawned)
    {
        // Cleared before the event, so a plugin that calls Respawn from its handler sets the flag
        // anew and gets another event at the next step instead of losing it.
        m_bJustRespawned = 0;
        g_pPluginManager->NotifyVehicleRespawn(this);
    }
}
