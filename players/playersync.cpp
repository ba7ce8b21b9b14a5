/*
 * Applies the sync records a player's client reports and passes the resulting state on to the
 * players who see him. Each handler notes the time, drops records that do not fit his spawn or
 * seat state, copies the rest into the player's members and fires plugin events for changes. It
 * also leaves the kind of the last accepted record in m_nSyncKind. Process, run once per tick,
 * sends that state through RelaySync and sets the kind back to KIND_NONE, so records reach viewers
 * at the tick's pace. Plugin events may delete the player or his vehicle, hence the repeated
 * IsDeletePending tests and the CEntityHold locks.
 */
#include "players/player.h"

#include "BitStream.h"
#include "core/pluginmanager.h"
#include "core/quaternion.h"
#include "core/server.h"
#include "net/netserver.h"
#include "net/protocol.h"
#include "net/syncdata.h"
#include "players/playerpool.h"
#include "players/playertimers.h"
#include "players/syncrelay.h"
#include "streaming/streamer.h"
#include "world/object.h"
#include "world/objectpool.h"
#include "world/vehicle.h"
#include "world/vehiclepool.h"

namespace
{
// Process applies m_nSeatDeadline in this state only; once he is SEAT_SEATED the deadline no
// longer matters.
constexpr uint8_t SEAT_ENTERING = 1;
constexpr uint8_t SEAT_SEATED = 3;
// Bounds the zero-based seat index, so the record's own seat numbers run from 1 to 8.
constexpr int PASSENGER_SEAT_COUNT = 8;

// Every viewer gets the very stream RelaySync built once.
int SendStreamToViewer(CPlayer* pViewer, CPlayer*, void* pArgument)
{
    // Unreliable delivery is enough: a lost packet is not sent again, and the next relayed state
    // replaces it.
    g_pNetServer->SendToPlayer(pViewer->GetID(), *static_cast<RakNet::BitStream*>(pArgument), HIGH_PRIORITY, UNRELIABLE,
                               Protocol::CHANNEL_GAME);
    return 1;
}
}

// The handlers call this before their spawn and seat tests, so even a record they then drop counts
// as a sign of life. The event fires only on the change from away to back.
void CPlayer::MarkSyncReceived()
{
    m_nLastSyncTime = g_pServer->GetTime();
    if (m_bAway)
    {
        m_bAway = false;
        g_pPluginManager->NotifyAwayChanged(this, 0);
    }
}

// A player who never sent sync counts from his join.
void CPlayer::CheckAway()
{
    // Testing m_bAway first limits the event to one per absence. With the last sync at 10000, he
    // turns away once the clock is past 14000.
    if (!m_bAway && PlayerTimers::IsAwayDue(m_nLastSyncTime, g_pServer->GetTime()))
    {
        m_bAway = true;
        g_pPluginManager->NotifyAwayChanged(this, 1);
    }
}

// Looks the entity up by ID on each call instead of keeping a pointer, which could outlive the
// entity. A negative result from SurfVehicleID means the stored ID names no vehicle.
CVehicle* CPlayer::GetSurfVehicle() const
{
    const int nVehicle = PlayerSync::SurfVehicleID(m_nSurfID);
    return nVehicle < 0 ? nullptr : g_pServer->GetVehiclePool()->Get(nVehicle);
}

CObject* CPlayer::GetSurfObject() const
{
    const int nObject = PlayerSync::SurfObjectID(m_nSurfID);
    return nObject < 0 ? nullptr : g_pServer->GetObjectPool()->Get(nObject);
}

// bFireUpdate is false when ProcessAimSync calls this, so that one aim report raises a single
// update event, with value 1 instead of 0.
void CPlayer::ProcessOnFootSync(const OnFootSyncData& record, bool bFireUpdate)
{
    MarkSyncReceived();
    // On-foot records are ignored while an entry is pending. Process drops that flag once
    // m_nEntryPendingUntil has passed, so a seat record that never comes does not block on-foot
    // sync for good.
    if (!m_bSpawned || m_bEntryPending)
        return;
    // An on-foot record from a seated player means he is out of the vehicle. A player still in
    // SEAT_ENTERING keeps his seat claim, since he is on foot until he sits down.
    if (m_nSeatVehicleID != 0 && m_nSeatState == SEAT_SEATED)
    {
        LeaveSeat(true);
        if (IsDeletePending())
            return;
    }

    // While surfing, the record's position is the offset from the entity.
    const uint16_t nSurfID = record.m_nSurfID;
    const CVector vecReported = record.m_vecPosition;
    const int nSurfVehicle = PlayerSync::SurfVehicleID(nSurfID);
    const int nSurfObject = PlayerSync::SurfObjectID(nSurfID);
    CVehicle* pSurfVehicle = nSurfVehicle < 0 ? nullptr : g_pServer->GetVehiclePool()->Get(nSurfVehicle);
    CObject* pSurfObject = nSurfObject < 0 ? nullptr : g_pServer->GetObjectPool()->Get(nSurfObject);
    if (pSurfVehicle || pSurfObject)
    {
        // The bounded offset is stored unrotated, because RelaySync sends it in that form; only
        // the copy is turned into world axes. With an offset of (0, 0, 1) on an unrotated entity
        // at (10, 20, 5), he stands at (10, 20, 6).
        m_vecSurfOffset = PlayerSync::BoundSurfOffset(vecReported);
        CVector vecRotated = m_vecSurfOffset;
        const CVector vecBase = pSurfVehicle ? pSurfVehicle->GetPosition() : pSurfObject->GetPosition();
        const CQuaternion qRotation = pSurfVehicle ? pSurfVehicle->GetRotation() : pSurfObject->GetRotation();
        qRotation.RotateVector(vecRotated);
        SetPositionRaw(vecBase.x + vecRotated.x, vecBase.y + vecRotated.y, vecBase.z + vecRotated.z);
        m_nSurfID = nSurfID;
    }
    else
    {
        SetPositionRaw(vecReported.x, vecReported.y, vecReported.z);
        // Without this, RelaySync would go on using the offset from the entity he stood on before.
        m_nSurfID = 0;
    }

    m_fHeading = record.m_fHeading;
    m_vecSpeed = record.m_vecSpeed;
    // The event runs while m_nKeys still holds the old value, and it gets the keys as reported;
    // viewers later get the masked ones.
    if (m_nKeys != record.m_nKeys)
        g_pPluginManager->NotifyKeysChanged(this, m_nKeys, record.m_nKeys);
    m_nKeys = record.m_nKeys;
    PushSpeedSample(m_vecSpeed);
    // Compared before masking on the next report, so a masked bit the
    // client keeps sending counts as a change every time.
    m_nKeys = PlayerSync::MaskOnFootKeys(m_nKeys, m_nOptionFlags);

    CheckHealthAndArmour(record.m_nHealth, record.m_nArmour);

    if (m_nOnFootCode != record.m_nOnFootCode)
        g_pPluginManager->NotifyOnFootCodeChanged(this, m_nOnFootCode, record.m_nOnFootCode);
    m_nOnFootCode = record.m_nOnFootCode;
    m_nOnFootByte37 = record.m_nByte37;

    // XOR leaves just the bits that differ. Going from 0x01 to 0x03 gives 0x02, so only the flag 1
    // event fires, with value 1.
    const uint8_t nChanged = m_nOnFootFlags ^ record.m_nOnFootFlags;
    if (nChanged & 0x01)
        g_pPluginManager->NotifyOnFootFlag0Changed(this, record.m_nOnFootFlags & 0x01);
    if (nChanged & 0x02)
        g_pPluginManager->NotifyOnFootFlag1Changed(this, (record.m_nOnFootFlags >> 1) & 0x01);
    m_nOnFootFlags = record.m_nOnFootFlags;

    // CheckWeapons takes no arguments, so the reported weapon and ammunition must be in the
    // members before it runs.
    m_nWeapon = record.m_nWeapon;
    m_nAmmo = record.m_nAmmo;
    CheckWeapons();

    // Marks the state as waiting for the relay; Process sends it on the next tick.
    m_nSyncKind = PlayerSync::KIND_ONFOOT;
    SetState(PLAYER_STATE_ONFOOT);
    if (bFireUpdate)
        g_pPluginManager->NotifyPlayerUpdate(this, 0);
}

// An aim report is a full on-foot report plus the aim vectors. The on-foot part goes first because
// it sets its own kind and state, which the aim values must then replace.
void CPlayer::ProcessAimSync(const OnFootSyncData& record, const AimSyncData& aim)
{
    MarkSyncReceived();
    // Tested here as well because ProcessOnFootSync does not tell its caller that it dropped the
    // record; the aim part would otherwise be applied alone.
    if (!m_bSpawned || m_bEntryPending)
        return;
    ProcessOnFootSync(record, false);
    if (IsDeletePending())
        return;
    m_vecAimPosition = aim.m_vecAimPosition;
    m_vecAimDirection = aim.m_vecAimDirection;
    m_nSyncKind = PlayerSync::KIND_AIM;
    SetState(PLAYER_STATE_AIM);
    g_pPluginManager->NotifyPlayerUpdate(this, 1);
}

void CPlayer::ProcessDriverSync(const DriverSyncData& driver, const VehicleSyncData& vehicle)
{
    MarkSyncReceived();
    if (!m_bSpawned)
        return;
    CVehiclePool* pVehiclePool = g_pServer->GetVehiclePool();
    // A pending entry is completed only by a record naming the very vehicle he was given, and only
    // while that vehicle still lists him as its driver. Any other record is dropped.
    if (m_bEntryPending)
    {
        CVehicle* pPending = driver.m_nVehicleID == m_nSeatVehicleID ? pVehiclePool->Get(driver.m_nVehicleID) : nullptr;
        if (!pPending || pPending->GetDriver() != m_nID || !CompleteDriverEntry(pPending))
            return;
    }

    // Nothing of the record is taken until the seat holds: a report for a
    // seat he does not have must not move him or touch his health.
    CVehicle* pVehicle = pVehiclePool->Get(driver.m_nVehicleID);
    if (!pVehicle)
        return;
    // Plugin events below may delete the vehicle; the lock keeps it valid.
    CEntityHold holdVehicle(pVehicle);
    // After a pending entry this is the second call for the same seat, so CompleteDriverEntry has
    // to accept a driver who already has it.
    if (!CompleteDriverEntry(pVehicle) || IsDeletePending())
        return;

    // The record is const, so the clamped position goes into a copy. Player and vehicle are then
    // both placed from the same clamped values.
    VehicleSyncData record = vehicle;
    CVector vecPosition = record.m_vecPosition;
    vecPosition.ClampToWorld();
    record.m_vecPosition = vecPosition;

    if (m_nKeys != driver.m_nKeys)
        g_pPluginManager->NotifyKeysChanged(this, m_nKeys, driver.m_nKeys);
    // As on foot, the masked value is what the next report is compared with. For a driver the mask
    // also depends on a server option.
    m_nKeys = PlayerSync::MaskDriverKeys(driver.m_nKeys, m_nOptionFlags, g_pServer->GetOptionBit6() != 0);
    CheckHealthAndArmour(driver.m_nHealth, driver.m_nArmour);
    SetPositionRaw(vecPosition.x, vecPosition.y, vecPosition.z);
    m_nWeapon = driver.m_nWeapon;
    m_nAmmo = driver.m_nAmmo;
    CheckWeapons();

    m_nSyncKind = PlayerSync::KIND_DRIVER;
    // The lock keeps the object in memory, but an event above may have marked it for deletion, and
    // then it takes no more sync.
    if (!pVehicle->IsDeletePending())
    {
        pVehicle->ApplySync(m_nID, record);
        pVehicle->MarkUsed();
    }
    SetState(PLAYER_STATE_DRIVER);
    g_pPluginManager->NotifyPlayerUpdate(this, 2);
}

// Works like the driver's handler, but sets neither position nor keys. The update event's value
// names the kind of report: 0 on foot, 1 aim, 2 driver, 3 passenger.
void CPlayer::ProcessPassengerSync(const PassengerSyncData& record)
{
    MarkSyncReceived();
    if (!m_bSpawned)
        return;
    // The record counts seats from 1: 1 becomes index 0 and 8 becomes 7, while 0 and 9 fall
    // outside the range and are refused. RelaySync adds the 1 back.
    const int nSeat = record.m_nSeat - 1;
    const bool bSeatNumber = nSeat >= 0 && nSeat < PASSENGER_SEAT_COUNT;
    CVehiclePool* pVehiclePool = g_pServer->GetVehiclePool();
    if (m_bEntryPending)
    {
        CVehicle* pPending = record.m_nVehicleID == m_nSeatVehicleID ? pVehiclePool->Get(record.m_nVehicleID) : nullptr;
        // bSeatNumber is tested before GetPassenger, so an index out of range never reaches the
        // vehicle.
        if (!pPending || !bSeatNumber || pPending->GetPassenger(nSeat) != m_nID ||
            !CompletePassengerEntry(pPending, nSeat))
            return;
    }

    CVehicle* pVehicle = pVehiclePool->Get(record.m_nVehicleID);
    if (!pVehicle || !bSeatNumber)
        return;
    CEntityHold holdVehicle(pVehicle);
    if (!CompletePassengerEntry(pVehicle, nSeat) || IsDeletePending())
        return;

    CheckHealthAndArmour(record.m_nHealth, record.m_nArmour);
    // A passenger holds nothing but what slot 0 has.
    m_nWeaponSlot = 0;
    m_nWeapon = m_aSlotWeapon[0];
    m_nAmmo = m_aSlotAmmo[0];

    m_nSyncKind = PlayerSync::KIND_PASSENGER;
    SetState(PLAYER_STATE_PASSENGER);
    if (!pVehicle->IsDeletePending())
        pVehicle->MarkUsed();
    g_pPluginManager->NotifyPlayerUpdate(this, 3);
}

// Takes him out of any seat and puts him on foot, fHeight above his present position, with what
// slot 0 holds. Setting KIND_ONFOOT makes the next tick relay this even if his client reports
// nothing.
void CPlayer::ResetOnFoot(float fHeight)
{
    // Callers hold a lock on the player: the seat event may delete him.
    if (IsDeletePending())
        return;
    LeaveSeat(true);
    if (IsDeletePending())
        return;
    m_nOnFootCode = 0;
    m_nWeaponSlot = 0;
    m_nWeapon = m_aSlotWeapon[0];
    m_nAmmo = m_aSlotAmmo[0];
    m_vecSpeed = CVector();
    SetPositionRaw(m_vecPosition.x, m_vecPosition.y, m_vecPosition.z + fHeight);
    m_nSyncKind = PlayerSync::KIND_ONFOOT;
    SetState(PLAYER_STATE_ONFOOT);
    g_pPluginManager->NotifyPlayerUpdate(this, 0);
}

// Builds the message from the player's members, not from the received record, so viewers get the
// bounded, clamped and masked values.
void CPlayer::RelaySync()
{
    if (IsDeletePending())
        return;
    CStreamer* pStreamer = g_pServer->GetStreamer();
    PlayerSync::SSyncRelay relay;
    relay.nKind = m_nSyncKind;
    relay.nPlayerID = m_nID;
    // The count comes from the selected slot, not from m_nAmmo. The test keeps the index inside
    // the ten slots and gives 0 beyond them.
    const uint16_t nSlotAmmo = m_nWeaponSlot < 10 ? m_aSlotAmmo[m_nWeaponSlot] : 0;

    if (m_nSyncKind == PlayerSync::KIND_ONFOOT || m_nSyncKind == PlayerSync::KIND_AIM)
    {
        OnFootSyncData& onFoot = relay.onFoot;
        // A viewer places a surfer by the entity only if the surfer himself
        // sees it; the same holds for every viewer, so one form serves all.
        CVector vecPosition = m_vecPosition;
        if (CVehicle* pVehicle = GetSurfVehicle())
        {
            if (pStreamer->IsVehicleStreamed(this, pVehicle))
                vecPosition = m_vecSurfOffset;
        }
        else if (CObject* pObject = GetSurfObject())
        {
            if (pStreamer->IsObjectStreamed(this, pObject))
                vecPosition = m_vecSurfOffset;
        }
        onFoot.m_vecPosition = vecPosition;
        onFoot.m_fHeading = m_fHeading;
        onFoot.m_vecSpeed = m_vecSpeed;
        onFoot.m_nKeys = m_nKeys;
        onFoot.m_nSurfID = m_nSurfID;
        onFoot.m_nAmmo = nSlotAmmo;
        onFoot.m_nHealth = m_nHealth;
        onFoot.m_nArmour = m_nArmour;
        onFoot.m_nOnFootCode = m_nOnFootCode;
        onFoot.m_nByte37 = m_nOnFootByte37;
        onFoot.m_nWeapon = m_nWeapon;
        onFoot.m_nOnFootFlags = m_nOnFootFlags;
        if (m_nSyncKind == PlayerSync::KIND_AIM)
        {
            relay.aim.m_vecAimPosition = m_vecAimPosition;
            relay.aim.m_vecAimDirection = m_vecAimDirection;
        }
    }
    else if (m_nSyncKind == PlayerSync::KIND_DRIVER || m_nSyncKind == PlayerSync::KIND_PASSENGER)
    {
        // Viewers cannot place a vehicle the driver himself does not see.
        CVehicle* pVehicle = g_pServer->GetVehiclePool()->Get(m_nVehicleID);
        // The state is dropped, not postponed: Process clears m_nSyncKind after this call either
        // way.
        if (pVehicle && !pStreamer->IsVehicleStreamed(this, pVehicle))
            return;
        if (m_nSyncKind == PlayerSync::KIND_DRIVER)
        {
            relay.driver.m_nKeys = m_nKeys;
            relay.driver.m_nVehicleID = m_nVehicleID;
            relay.driver.m_nAmmo = nSlotAmmo;
            relay.driver.m_nHealth = m_nHealth;
            relay.driver.m_nArmour = m_nArmour;
            relay.driver.m_nWeapon = m_nWeapon;
            if (pVehicle)
                pVehicle->FillSync(relay.vehicle);
        }
        else
        {
            relay.passenger.m_nVehicleID = m_nVehicleID;
            relay.passenger.m_nHealth = m_nHealth;
            relay.passenger.m_nArmour = m_nArmour;
            relay.passenger.m_nSeat = static_cast<uint8_t>(m_nPassengerSeat + 1);
        }
    }

    // The stream lives on this stack frame and is handed over by address, so the callback may use
    // it only during ForEachPlayerViewer.
    RakNet::BitStream stream;
    if (PlayerSync::WriteSyncRelay(stream, relay))
        pStreamer->ForEachPlayerViewer(this, SendStreamToViewer, &stream);
}

// Sends him the positions of spawned players in his world whom he does not have streamed; the
// streamed ones reach him through RelaySync.
void CPlayer::SendRadarPositions()
{
    if (IsDeletePending())
        return;
    CStreamer* pStreamer = g_pServer->GetStreamer();
    CGridNode* pHead = g_pServer->GetPlayerPool()->GetActiveList();
    // Entries are collected apart because the count precedes them in the message and is known only
    // after the loop.
    RakNet::BitStream entries;
    int nCount = 0;
    // The list is circular and its head is no player, so the walk starts behind the head and ends
    // on returning to it.
    for (CGridNode* pNode = pHead->m_pNext; pNode != pHead && nCount < MAX_PLAYERS; pNode = pNode->m_pNext)
    {
        const CPlayer* pOther = static_cast<const CPlayer*>(pNode->m_pEntity);
        if (pOther == this || !pOther->IsSpawned() || pOther->IsDeletePending() || pOther->m_nWorld != m_nWorld ||
            pStreamer->IsPlayerStreamed(this, pOther))
            continue;
        PlayerSync::WriteRadarEntry(entries, pOther->m_nID, pOther->m_vecPosition);
        nCount++;
    }
    // After a world change even an empty list goes out once, to tell the client that no one is
    // left to show.
    if (nCount != 0 || m_bWorldChanged)
    {
        RakNet::BitStream stream;
        CNetServer::WriteMessageId(stream, Protocol::ID_RADAR_POSITIONS);
        stream.Write(static_cast<uint8_t>(nCount));
        stream.Write(entries);
        g_pNetServer->SendToPlayer(m_nID, stream, HIGH_PRIORITY, UNRELIABLE, Protocol::CHANNEL_GAME);
    }
    m_bWorldChanged = false;
}

void CPlayer::Process()
{
    const uint32_t nNow = g_pServer->GetTime();
    // Plugin events below may delete him; the lock defers that to the end.
    CEntityHold hold(this);
    // A deadline of 0 means none is set; without that test it could read as long passed.
    if (m_nSeatState == SEAT_ENTERING && m_nSeatDeadline != 0 && PlayerTimers::HasDeadlinePassed(m_nSeatDeadline, nNow))
        LeaveSeat(true);
    if (m_bEntryPending && PlayerTimers::HasDeadlinePassed(m_nEntryPendingUntil, nNow))
        m_bEntryPending = false;
    // However many records came in since the last tick, viewers get one message with the latest
    // state. Clearing the kind stops the same state from being sent again.
    if (m_bSpawned && m_nSyncKind != PlayerSync::KIND_NONE)
    {
        RelaySync();
        m_nSyncKind = PlayerSync::KIND_NONE;
    }
    ExpireProjectiles(nNow);
    if (PlayerTimers::IsRadarDue(m_nLastRadarTime, nNow))
    {
        SendRadarPositions();
        m_nLastRadarTime = nNow;
    }
    // CheckAway does not test for deletion itself, and the steps above may have deleted him.
    if (!IsDeletePending())
        CheckAway();
}
