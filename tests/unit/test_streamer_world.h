/*
 * Runs the real stream core against plain in-memory players and entities, so a test can set up a
 * scene, drive the core and read back what it decided. The world owns all objects and the core;
 * the core reaches them through a small environment struct that holds just a pointer to the world.
 * Changes made through the world first update the object and its grid node, then call the matching
 * core hook. The core's answers come back through the environment and are appended to one event
 * list, or to a message list for raw streams. Bodies that need the complete world class stand at
 * the end.
 */
#pragma once

// A small world of test players and test entities around the generic stream
// core: a counting sink for every stream-in and stream-out, seat releases and
// sync hand-overs, a settable clock, and hooks that stand in for plugin code.
// Shared by the streamer unit tests and the streamer benchmark.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "BitStream.h"
#include "core/vector.h"
#include "streaming/streamcore.h"

class CTestWorld;

// The values double as indices into the world's entity lists, where the kind tables' LIST constant
// is used, so the two numberings must agree.
enum ETestKind
{
    TK_PLAYER = 0,
    TK_VEHICLE = 1,
    TK_PICKUP = 2,
    TK_OBJECT = 3,
    TK_CHECKPOINT = 4,
    TK_SPHERE = 5,
    TK_COUNT = 6
};

enum ETestEventType
{
    EV_IN,
    EV_OUT,
    EV_LEAVE_SEAT,    // nViewer left the seat of nEntity
    EV_REASSIGN_SYNC, // nEntity's sync handed over
    EV_CLEAR_SYNC,    // nEntity lost its controller
    EV_OFFER_SYNC     // nEntity offered to nViewer at fDistance
};

struct STestEvent
{
    ETestEventType eType;
    int nKind;
    // For EV_CLEAR_SYNC this is the controller being dropped; for EV_REASSIGN_SYNC it is -1, since
    // no player is named.
    int nViewer;
    int nEntity;
    float fDistance;

    // Leaves fDistance out, so two sync offers at 10 and 20 units compare equal. A test that cares
    // about the distance must read the field itself.
    bool operator==(const STestEvent& other) const
    {
        return eType == other.eType && nKind == other.nKind && nViewer == other.nViewer && nEntity == other.nEntity;
    }
};

inline STestEvent In(int nKind, int nViewer, int nEntity)
{
    return {EV_IN, nKind, nViewer, nEntity, 0.0f};
}
inline STestEvent Out(int nKind, int nViewer, int nEntity)
{
    return {EV_OUT, nKind, nViewer, nEntity, 0.0f};
}

class CTestPlayer
{
public:
    CTestPlayer(CTestWorld* pWorld, int nId, int32_t nKey) : m_pWorld(pWorld), m_nId(nId), m_nKey(nKey) {}

    uint8_t GetID() const { return static_cast<uint8_t>(m_nId); }
    // Tells apart successive players in one slot, which share an ID: slot 5 gives key 261 (5 +
    // 256) on first use and 517 on the second.
    int32_t GetKey() const { return m_nKey; }
    bool IsDeletePending() const { return m_bDeletePending; }
    uint8_t IsSpawned() const { return m_bSpawned ? 1 : 0; }
    const CVector& GetPosition() const { return m_vecPosition; }
    const CVector& GetAverageSpeed() const { return m_vecAverageSpeed; }
    uint16_t GetWorld() const { return m_nWorld; }
    uint16_t GetSecondaryWorld() const { return m_nSecondaryWorld; }
    int GetPrivateWorld() const { return 10000 + m_nId; }
    // World 0 matches every player. The secondary world starts at 0 and so adds nothing until it
    // is set. Player 7 with the defaults is in worlds 0, 1 and 10007.
    bool IsInWorld(int nWorld) const
    {
        return nWorld == 0 || nWorld == m_nWorld || nWorld == m_nSecondaryWorld || nWorld == GetPrivateWorld();
    }
    uint8_t GetSpectateTarget() const { return m_nSpectateTarget; }
    uint16_t GetSeatVehicleID() const { return m_nSeatVehicle; }
    void SendStreamIn(CTestPlayer* pViewer);
    void SendStreamOut(CTestPlayer* pViewer);

    CTestWorld* m_pWorld;
    int m_nId;
    int32_t m_nKey;
    bool m_bDeletePending = false;
    bool m_bSpawned = false;
    CVector m_vecPosition;
    CVector m_vecAverageSpeed;
    uint16_t m_nWorld = 1;
    uint16_t m_nSecondaryWorld = 0;
    // 255 lies outside the 100 player slots, so FindPlayer answers null for it.
    uint8_t m_nSpectateTarget = 255;
    uint16_t m_nSeatVehicle = 0;
    // The grid is handed this node's address, so the node must leave the grid before the player is
    // freed.
    CGridNode m_GridNode;
};

class CTestEntity
{
public:
    CTestEntity(int nKind, int nId) : m_nId(nId), m_nKind(nKind)
    {
        // Seats need an explicit 255, because a zero would read as player 0 sitting there.
        for (int& nSeat : m_anSeats)
            nSeat = 255;
    }

    int GetID() const { return m_nId; }
    bool IsDeletePending() const { return m_bDeletePending; }

    // What the walks and queries read comes first, beside the grid node.
    int m_nId;
    int m_nWorld = 1;
    CVector m_vecPosition;
    bool m_bDeletePending = false;
    CGridNode m_GridNode;
    // Owner slot and key go together: the key still names the original owner after the slot has
    // passed to another player.
    int m_nOwner = -1;
    int32_t m_nOwnerKey = 0;
    int m_nKind;
    int m_anSeats[9]; // driver, then 8 passengers; 255 empty
    int m_nSyncController = 255;
    int m_nSyncType = 0;
};

// The environment type the stream core is built on. Copies are cheap and all act on the same
// world, because the pointer is the only state.
struct STestEnv
{
    using Player = CTestPlayer;

    // Must be set before any other method is called, as they follow it unchecked, WriteMessageId
    // excepted.
    CTestWorld* m_pWorld = nullptr;

    CTestPlayer* FindPlayer(int nId) const;
    uint32_t GetTime() const;
    uint64_t GetMicroseconds() const;
    void AddStageTime(int nSlot, uint64_t nMicroseconds) const;
    // The ID takes one byte, so only values from 0 to 255 survive the cast.
    void WriteMessageId(RakNet::BitStream& stream, int nMessageId) const
    {
        stream.Write(static_cast<uint8_t>(nMessageId));
    }
    void SendToAll(RakNet::BitStream& stream) const;
    void SendToPlayer(CTestPlayer* pPlayer, RakNet::BitStream& stream) const;

    // One kind's entity side over test entities; the kind's table comes from
    // the streamer's kind tables.
    template <class TTable> struct TKind : TTable
    {
        using Entity = CTestEntity;

        static CTestEntity* Find(STestEnv& env, int nId);
        static int GetID(const CTestEntity& entity) { return entity.m_nId; }
        static CVector GetPosition(const CTestEntity& entity) { return entity.m_vecPosition; }
        static int GetWorld(const CTestEntity& entity) { return entity.m_nWorld; }
        static void SendIn(STestEnv& env, CTestEntity& entity, CTestPlayer& viewer);
        static void SendOut(STestEnv& env, CTestEntity& entity, CTestPlayer& viewer);
        static SStreamOwner GetOwner(STestEnv&, const CTestEntity& entity)
        {
            return {entity.m_nOwner, entity.m_nOwnerKey};
        }
        // nSeat must be 0 to 8; 0 is the driver.
        static int GetSeatPlayer(const CTestEntity& entity, int nSeat) { return entity.m_anSeats[nSeat]; }
        static int GetSyncController(const CTestEntity& entity) { return entity.m_nSyncController; }
        static int GetSyncType(const CTestEntity& entity) { return entity.m_nSyncType; }
        static void ReassignSync(STestEnv& env, CTestEntity& entity);
        static void ClearSyncController(STestEnv& env, CTestEntity& entity);
        static void OfferProximitySync(STestEnv& env, CTestEntity& entity, uint8_t nPlayer, float fDistance);
        static void LeaveSeat(STestEnv& env, CTestPlayer& player);
        template <class TFn> static void ForEachLive(STestEnv& env, TFn&& fn);
    };

    using VehicleKind = TKind<Streaming::SVehicleKindTable>;
    using PickupKind = TKind<Streaming::SPickupKindTable>;
    using ObjectKind = TKind<Streaming::SObjectKindTable>;
    using CheckpointKind = TKind<Streaming::SCheckpointKindTable>;
    using SphereKind = TKind<Streaming::SSphereKindTable>;
};

using CTestStreamer = TStreamCore<STestEnv>;
using TPlayers = CTestStreamer::PlayerKind;
using TVehicles = STestEnv::VehicleKind;
using TPickups = STestEnv::PickupKind;
using TObjects = STestEnv::ObjectKind;
using TCheckpoints = STestEnv::CheckpointKind;
using TSpheres = STestEnv::SphereKind;

struct SSentMessage
{
    int nTo; // -1: every connection
    std::vector<uint8_t> bytes;
};

class CTestWorld
{
public:
    static constexpr int ENTITY_SLOTS = 3000;

    // Players and the environment keep this object's address, so the world must stay where it was
    // built. The lists get their full size first, which lets lookups for an empty slot return null
    // from the start.
    CTestWorld()
    {
        for (auto& apKind : m_aapEntities)
            apKind.resize(ENTITY_SLOTS);
        STestEnv env;
        env.m_pWorld = this;
        m_pStreamer = std::make_unique<CTestStreamer>(env, 1000, 1000);
    }

    CTestStreamer& Streamer() { return *m_pStreamer; }

    // --- Players. ---
    CTestPlayer* AddPlayer(int nId, bool bSpawned = true, CVector vecPosition = CVector(), int nWorld = 1)
    {
        // Counted before the key is made, so a first occupant already has 1 in the upper bits and
        // no key equals its bare slot number.
        m_anReuse[nId]++;
        m_apPlayers[nId] = std::make_unique<CTestPlayer>(this, nId, nId | (m_anReuse[nId] << 8));
        CTestPlayer* pPlayer = m_apPlayers[nId].get();
        pPlayer->m_nWorld = static_cast<uint16_t>(nWorld);
        // The hook sees the player unspawned and at the default position; spawn state and place
        // follow, as separate steps.
        m_pStreamer->OnPlayerCreated(pPlayer);
        pPlayer->m_bSpawned = bSpawned;
        // Done even when bSpawned is false, so an unspawned player also gets a place in the grid.
        Place(pPlayer, vecPosition);
        return pPlayer;
    }

    CTestPlayer* Player(int nId) { return m_apPlayers[nId].get(); }

    // Unlike an entity's Move, this calls no streamer hook. It also serves for the first placing,
    // when the node has not been in the grid before.
    void Place(CTestPlayer* pPlayer, CVector vecPosition)
    {
        pPlayer->m_vecPosition = vecPosition;
        m_pStreamer->GetGrid<TPlayers>()->Move(pPlayer, &pPlayer->m_GridNode, vecPosition.x, vecPosition.y);
    }

    // The player's destruction as the server runs it: out of the grid, the
    // removal hook, then the slot is freed.
    void RemovePlayer(int nId)
    {
        CTestPlayer* pPlayer = Player(nId);
        m_pStreamer->GetGrid<TPlayers>()->Remove(&pPlayer->m_GridNode);
        // The slot is still filled here, so the core can find the player by ID while it cleans up.
        m_pStreamer->OnPlayerLeft(pPlayer);
        m_apPlayers[nId].reset();
    }

    // Death as the server runs it: out of the grid, unspawned, the hook.
    void KillPlayer(int nId)
    {
        CTestPlayer* pPlayer = Player(nId);
        pPlayer->m_bSpawned = false;
        m_pStreamer->GetGrid<TPlayers>()->Remove(&pPlayer->m_GridNode);
        m_pStreamer->OnPlayerDied(pPlayer);
    }

    // --- Entities. ---
    template <class K> CTestEntity* Add(int nId, CVector vecPosition, int nWorld = 1, bool bHook = true)
    {
        // K::LIST picks the kind's list and nId the slot, which must be below ENTITY_SLOTS. A
        // living entity in that slot must be taken out with Remove first.
        auto& pSlot = m_aapEntities[K::LIST][nId];
        pSlot = std::make_unique<CTestEntity>(K::LIST, nId);
        CTestEntity* pEntity = pSlot.get();
        pEntity->m_vecPosition = vecPosition;
        pEntity->m_nWorld = nWorld;
        // World, position and grid entry are all in place before the hook, so the core never looks
        // at a half-built entity. With bHook false the entity exists but the streamer is not told
        // of it.
        m_pStreamer->GetGrid<K>()->Insert(pEntity, &pEntity->m_GridNode, vecPosition.x, vecPosition.y);
        if (bHook)
            m_pStreamer->OnEntityChanged<K>(pEntity);
        return pEntity;
    }

    template <class K> CTestEntity* Get(int nId) { return m_aapEntities[K::LIST][nId].get(); }

    // Owned by the player now in slot nOwner, as a pool takes its owner at
    // creation; nobody's when the slot is free.
    CTestEntity* Own(CTestEntity* pEntity, int nOwner)
    {
        // The range check comes before Player, which indexes the array directly. If slot 3 is on
        // its first use the entity stores key 259; the next player there has 515, so the stored
        // pair no longer matches.
        const CTestPlayer* pOwner = nOwner >= 0 && nOwner < 100 ? Player(nOwner) : nullptr;
        pEntity->m_nOwner = pOwner ? nOwner : SStreamOwner::NO_OWNER;
        pEntity->m_nOwnerKey = pOwner ? pOwner->GetKey() : 0;
        return pEntity;
    }

    template <class K> void Move(CTestEntity* pEntity, CVector vecPosition)
    {
        pEntity->m_vecPosition = vecPosition;
        m_pStreamer->GetGrid<K>()->Move(pEntity, &pEntity->m_GridNode, vecPosition.x, vecPosition.y);
        m_pStreamer->OnEntityChanged<K>(pEntity);
    }

    template <class K> void SetWorld(CTestEntity* pEntity, int nWorld)
    {
        // The grid is left alone because it files by x and y, not by world.
        pEntity->m_nWorld = nWorld;
        m_pStreamer->OnEntityChanged<K>(pEntity);
    }

    template <class K> void Remove(int nId)
    {
        // The slot must hold an entity. It is freed last, since the grid and the removal hook both
        // still use the object.
        CTestEntity* pEntity = Get<K>(nId);
        m_pStreamer->GetGrid<K>()->Remove(&pEntity->m_GridNode);
        m_pStreamer->OnEntityRemoved<K>(pEntity);
        m_aapEntities[K::LIST][nId].reset();
    }

    // Seats a player in a vehicle seat on both sides of the record.
    void Seat(CTestPlayer* pPlayer, CTestEntity* pVehicle, int nSeat)
    {
        // Records no event and runs no hook. An earlier seat of the same player is not emptied, so
        // release that one first.
        pVehicle->m_anSeats[nSeat] = pPlayer->m_nId;
        pPlayer->m_nSeatVehicle = static_cast<uint16_t>(pVehicle->m_nId);
    }

    // --- Passes. ---
    // Runs the player pass from its start to its end.
    void RunPlayerPass()
    {
        // The cursor is 0 both before a pass and after it, so the test must follow the first step.
        // Called in mid-pass, this only finishes the pass under way.
        do
            m_pStreamer->ProcessNextPlayer();
        while (m_pStreamer->GetNextPlayer() != 0);
    }

    // --- The sink. ---
    void Record(ETestEventType eType, int nKind, int nViewer, int nEntity, float fDistance = 0.0f)
    {
        // Stored before the callback runs, so the callback finds its own event in the list and
        // anything it triggers is recorded after it.
        m_Events.push_back({eType, nKind, nViewer, nEntity, fDistance});
        // Seat and sync events do not reach m_OnSend. The reference points into m_Events and holds
        // only until that list next changes.
        if (m_OnSend && (eType == EV_IN || eType == EV_OUT))
            m_OnSend(m_Events.back());
    }
    // Leaves the list empty, so each call returns just what happened since the one before.
    std::vector<STestEvent> TakeEvents()
    {
        std::vector<STestEvent> events;
        events.swap(m_Events);
        return events;
    }
    // Compares by operator==, so distance is ignored, and leaves the events in place.
    int Count(const STestEvent& event) const
    {
        int nCount = 0;
        for (const STestEvent& recorded : m_Events)
            nCount += recorded == event ? 1 : 0;
        return nCount;
    }
    std::vector<STestEvent> m_Events;
    std::vector<SSentMessage> m_Messages;

    // Plugin code run inside a seat release or a sync hand-over.
    std::function<void(CTestPlayer*)> m_OnLeaveSeat;
    std::function<void(CTestEntity*)> m_OnReassignSync;
    // Told of every stream-in and stream-out as its message goes out.
    std::function<void(const STestEvent&)> m_OnSend;
    // When false, stream-ins and stream-outs are neither recorded nor passed to m_OnSend; seat and
    // sync events still are.
    bool m_bRecordSends = true;

    // Stands still until a test changes it.
    uint32_t m_nTime = 0;
    mutable uint64_t m_nMicroseconds = 0;
    uint64_t m_anStageTime[2] = {};
    int m_anStageCalls[2] = {};

    std::unique_ptr<CTestPlayer> m_apPlayers[100];
    // Not reset when a player leaves; this is what keeps the keys of later occupants different.
    int m_anReuse[100] = {};
    std::vector<std::unique_ptr<CTestEntity>> m_aapEntities[TK_COUNT];

private:
    // Declared last and so destroyed first, while the players and entities with their grid nodes
    // still exist.
    std::unique_ptr<CTestStreamer> m_pStreamer;
};

inline CTestPlayer* STestEnv::FindPlayer(int nId) const
{
    return (nId >= 0 && nId < 100) ? m_pWorld->m_apPlayers[nId].get() : nullptr;
}

inline uint32_t STestEnv::GetTime() const
{
    return m_pWorld->m_nTime;
}

// Every reading advances by 7 us, so each timed step adds exactly 7.
inline uint64_t STestEnv::GetMicroseconds() const
{
    return m_pWorld->m_nMicroseconds += 7;
}

inline void STestEnv::AddStageTime(int nSlot, uint64_t nMicroseconds) const
{
    // Times for other slots are dropped, which keeps the index inside the two-element arrays.
    if (nSlot == 0 || nSlot == 1)
    {
        m_pWorld->m_anStageTime[nSlot] += nMicroseconds;
        m_pWorld->m_anStageCalls[nSlot]++;
    }
}

// Copies the bytes, so the record stays valid after the stream is reused or destroyed. A partly
// filled last byte counts as a whole one: 9 bits give 2 bytes.
inline std::vector<uint8_t> StreamBytes(RakNet::BitStream& stream)
{
    const uint8_t* pData = stream.GetData();
    return std::vector<uint8_t>(pData, pData + stream.GetNumberOfBytesUsed());
}

inline void STestEnv::SendToAll(RakNet::BitStream& stream) const
{
    m_pWorld->m_Messages.push_back({-1, StreamBytes(stream)});
}

inline void STestEnv::SendToPlayer(CTestPlayer* pPlayer, RakNet::BitStream& stream) const
{
    m_pWorld->m_Messages.push_back({pPlayer->m_nId, StreamBytes(stream)});
}

inline void CTestPlayer::SendStreamIn(CTestPlayer* pViewer)
{
    // This player is the one being shown and pViewer the one who sees it: player 4 streaming in
    // for player 2 equals In(TK_PLAYER, 2, 4).
    if (m_pWorld->m_bRecordSends)
        m_pWorld->Record(EV_IN, TK_PLAYER, pViewer->m_nId, m_nId);
}

inline void CTestPlayer::SendStreamOut(CTestPlayer* pViewer)
{
    if (m_pWorld->m_bRecordSends)
        m_pWorld->Record(EV_OUT, TK_PLAYER, pViewer->m_nId, m_nId);
}

template <class TTable> CTestEntity* STestEnv::TKind<TTable>::Find(STestEnv& env, int nId)
{
    auto& apEntities = env.m_pWorld->m_aapEntities[TTable::LIST];
    // Both the kind's own ID limit and the list size apply, whichever is smaller. An empty slot
    // also yields null, so callers need one check for both cases.
    return (nId >= 0 && nId < TTable::ID_COUNT && nId < static_cast<int>(apEntities.size())) ? apEntities[nId].get()
                                                                                             : nullptr;
}

template <class TTable> void STestEnv::TKind<TTable>::SendIn(STestEnv& env, CTestEntity& entity, CTestPlayer& viewer)
{
    if (env.m_pWorld->m_bRecordSends)
        env.m_pWorld->Record(EV_IN, TTable::LIST, viewer.m_nId, entity.m_nId);
}

template <class TTable> void STestEnv::TKind<TTable>::SendOut(STestEnv& env, CTestEntity& entity, CTestPlayer& viewer)
{
    if (env.m_pWorld->m_bRecordSends)
        env.m_pWorld->Record(EV_OUT, TTable::LIST, viewer.m_nId, entity.m_nId);
}

template <class TTable> void STestEnv::TKind<TTable>::ReassignSync(STestEnv& env, CTestEntity& entity)
{
    // Recorded first, so events caused by the callback come later in the list. The controller is
    // unchanged here; a test that wants a new one sets it in the callback.
    env.m_pWorld->Record(EV_REASSIGN_SYNC, TTable::LIST, -1, entity.m_nId);
    if (env.m_pWorld->m_OnReassignSync)
        env.m_pWorld->m_OnReassignSync(&entity);
}

template <class TTable> void STestEnv::TKind<TTable>::ClearSyncController(STestEnv& env, CTestEntity& entity)
{
    // The event must be taken before the next line overwrites the controller it reports.
    env.m_pWorld->Record(EV_CLEAR_SYNC, TTable::LIST, entity.m_nSyncController, entity.m_nId);
    entity.m_nSyncController = 255;
}

template <class TTable>
void STestEnv::TKind<TTable>::OfferProximitySync(STestEnv& env, CTestEntity& entity, uint8_t nPlayer, float fDistance)
{
    // Only notes the offer; the entity's controller stays as it was.
    env.m_pWorld->Record(EV_OFFER_SYNC, TTable::LIST, nPlayer, entity.m_nId, fDistance);
}

// Both sides of the seat record are emptied before the plugin code runs.
template <class TTable> void STestEnv::TKind<TTable>::LeaveSeat(STestEnv& env, CTestPlayer& player)
{
    CTestWorld* pWorld = env.m_pWorld;
    // Copied because the player's field is zeroed below, while the event and the lookup need the
    // old ID.
    const int nVehicle = player.m_nSeatVehicle;
    pWorld->Record(EV_LEAVE_SEAT, TTable::LIST, player.m_nId, nVehicle);
    // A vehicle that is already gone is skipped, yet the event, the player's reset and the
    // callback still happen. Every seat holding the player is emptied, not just the first.
    if (CTestEntity* pVehicle = Find(env, nVehicle))
        for (int& nSeat : pVehicle->m_anSeats)
            if (nSeat == player.m_nId)
                nSeat = 255;
    player.m_nSeatVehicle = 0;
    if (pWorld->m_OnLeaveSeat)
        pWorld->m_OnLeaveSeat(&player);
}

template <class TTable> template <class TFn> void STestEnv::TKind<TTable>::ForEachLive(STestEnv& env, TFn&& fn)
{
    // Goes through IDs in rising order and looks each one up afresh, so fn may remove the entity
    // it was given. Entities marked as delete pending are visited too.
    for (int nId = TTable::FIRST_ID; nId < TTable::ID_COUNT; nId++)
        if (CTestEntity* pEntity = Find(env, nId))
            fn(*pEntity);
}
