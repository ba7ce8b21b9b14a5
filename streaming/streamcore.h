#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <set>
#include <tuple>

#include "BitStream.h"
#include "core/clock.h"
#include "core/limits.h"
#include "core/vector.h"
#include "net/protocol.h"
#include "streaming/spatialgrid.h"
#include "streaming/streamkinds.h"

// Who sees whom, for every player and six kinds of entity: players, vehicles,
// pickups, objects, checkpoints and spheres. One mechanism serves all six;
// what differs between kinds comes from a traits struct per kind (see
// streamkinds.h for what a kind provides and calls), and where players,
// pools, the clock and the network come from comes from an environment type,
// so the same code runs in the server and in tests.
//
// The environment TEnv provides:
//   using Player;                                  the viewing player type
//   Player* FindPlayer(int id);                    null for a free slot or a bad id
//   uint32_t GetTime();                            the tick clock in ms
//   uint64_t GetMicroseconds();                    for the stage timings
//   void AddStageTime(int slot, uint64_t us);
//   void WriteMessageId(RakNet::BitStream&, int id);
//   void SendToAll(RakNet::BitStream&);            every connection
//   void SendToPlayer(Player*, RakNet::BitStream&);
//   using VehicleKind, PickupKind, ObjectKind, CheckpointKind, SphereKind;
//                                                  the five entity kinds' traits
//
// A player offers GetID, GetKey, IsDeletePending, IsSpawned, GetPosition,
// GetAverageSpeed, GetWorld, GetSecondaryWorld, IsInWorld, GetSpectateTarget,
// GetSeatVehicleID, SendStreamIn(viewer) and SendStreamOut(viewer).

struct CStreamNode
{
    int32_t m_nID = -1;
    CStreamNode* m_pNext = nullptr;
    CStreamNode* m_pPrev = nullptr;
};

namespace Streaming
{
constexpr int NO_PLAYER_ID = 255;
constexpr float LOOK_AHEAD = 40.0f;
constexpr int NODE_BLOCK_SIZE = 500;
constexpr int GRID_CELLS = 50;
constexpr float GRID_MIN_X = -2400.0f;
constexpr float GRID_MIN_Y = -2000.0f;
constexpr float GRID_MAX_X = 1600.0f;
constexpr float GRID_MAX_Y = 2000.0f;
constexpr float SYNC_SEARCH_RADIUS = 100.0f;
constexpr int SYNC_TYPE_NONE = 0;
constexpr int SYNC_TYPE_PROXIMITY = 4;
constexpr int STAGE_SLOT_STREAMING = 0;
constexpr int STAGE_SLOT_VEHICLE_PROXIMITY = 1;
constexpr uint8_t WORLD_KEYS_ADDED = 0;
constexpr uint8_t WORLD_KEYS_REMOVED = 1;
constexpr int WORLD_KEYS_PER_MESSAGE = 10;

// Summed as dz² + (dx² + dy²) so every caller gets the same bits.
inline float DistanceSquared(const CVector& a, const CVector& b)
{
    const float fDx = b.x - a.x;
    const float fDy = b.y - a.y;
    const float fDz = b.z - a.z;
    return fDz * fDz + (fDx * fDx + fDy * fDy);
}

// Four values cut to 16 bits each: a in the low bits, d in the high bits.
inline uint64_t PackWorldKey(int32_t a, int32_t b, int32_t c, int32_t d)
{
    return static_cast<uint64_t>(static_cast<uint16_t>(a)) | (static_cast<uint64_t>(static_cast<uint16_t>(b)) << 16) |
           (static_cast<uint64_t>(static_cast<uint16_t>(c)) << 32) |
           (static_cast<uint64_t>(static_cast<uint16_t>(d)) << 48);
}
}

// The players kind: its entities are the players themselves.
template <class TEnv> struct TPlayerTraits : Streaming::SPlayerKindTable
{
    using Entity = typename TEnv::Player;

    static Entity* Find(TEnv& env, int nId) { return env.FindPlayer(nId); }
    static int GetID(const Entity& player) { return player.GetID(); }
    static CVector GetPosition(const Entity& player) { return player.GetPosition(); }
    static int GetWorld(const Entity& player) { return player.GetWorld(); }
    static void SendIn(TEnv&, Entity& player, Entity& viewer) { player.SendStreamIn(&viewer); }
    static void SendOut(TEnv&, Entity& player, Entity& viewer) { player.SendStreamOut(&viewer); }
};

template <class TEnv> class TStreamCore
{
public:
    using Player = typename TEnv::Player;
    using PlayerKind = TPlayerTraits<TEnv>;
    using VehicleKind = typename TEnv::VehicleKind;
    using PickupKind = typename TEnv::PickupKind;
    using ObjectKind = typename TEnv::ObjectKind;
    using CheckpointKind = typename TEnv::CheckpointKind;
    using SphereKind = typename TEnv::SphereKind;

    static constexpr int MAX_VIEWERS = Streaming::MAX_VIEWERS;

    TStreamCore(const TEnv& env, uint32_t nPlayerPassInterval, uint32_t nVehiclePassInterval)
        : m_Env(env), m_nPlayerPassInterval(nPlayerPassInterval), m_nVehiclePassInterval(nVehiclePassInterval)
    {
        InitKind<PlayerKind>();
        InitKind<VehicleKind>();
        InitKind<PickupKind>();
        InitKind<ObjectKind>();
        InitKind<CheckpointKind>();
        InitKind<SphereKind>();
        MakeEmpty(&m_FreeNodes);
    }

    ~TStreamCore()
    {
        m_WorldKeys.clear();
        while (m_pBlocks)
        {
            SNodeBlock* pNext = m_pBlocks->pNext;
            delete m_pBlocks;
            m_pBlocks = pNext;
        }
    }

    TStreamCore(const TStreamCore&) = delete;
    TStreamCore& operator=(const TStreamCore&) = delete;

    TEnv& GetEnv() { return m_Env; }

    template <class K> CSpatialGrid* GetGrid() { return &State<K>().m_Grid; }

    // --- Queries: one bit each. ---------------------------------------------

    template <class K> bool IsStreamedId(int nViewer, int nEntity) const
    {
        if (!IsViewerId(nViewer) || !IsEntityId<K>(nEntity))
            return false;
        return TestBit(State<K>().m_aSees[nViewer], nEntity);
    }

    template <class K> bool IsStreamed(const Player* pViewer, const typename K::Entity* pEntity) const
    {
        if (!pViewer || !pEntity)
            return false;
        return IsStreamedId<K>(pViewer->GetID(), K::GetID(*pEntity));
    }

    // Whether the pair still holds a list node; for tests of the bookkeeping.
    template <class K> bool IsListedId(int nViewer, int nEntity) const
    {
        if (!IsViewerId(nViewer) || !IsEntityId<K>(nEntity))
            return false;
        const int nOwner = ListOwner<K>(nViewer, nEntity);
        return TestBit(State<K>().m_aListed[nOwner], ListMember<K>(nViewer, nEntity));
    }

    template <class K> int CountListNodes(int nOwner) const
    {
        if (!IsViewerId(nOwner))
            return 0;
        int nCount = 0;
        const CStreamNode* pHead = &State<K>().m_aLists[nOwner];
        for (const CStreamNode* pNode = pHead->m_pNext; pNode != pHead; pNode = pNode->m_pNext)
            nCount++;
        return nCount;
    }

    int GetNodeBlockCount() const { return m_nBlocks; }
    uint32_t GetPlayerPassInterval() const { return m_nPlayerPassInterval; }
    uint32_t GetVehiclePassInterval() const { return m_nVehiclePassInterval; }
    int GetNextPlayer() const { return m_nNextPlayer; }
    int GetNextVehicle() const { return m_nNextVehicle; }

    // --- Stream-in and stream-out: the message first, then the bits. --------

    // False when refused: a player seated in a vehicle the viewer does not know.
    template <class K> bool StreamIn(Player* pViewer, typename K::Entity* pEntity)
    {
        if (!pViewer || !pEntity)
            return false;
        if constexpr (K::LIST == PlayerKind::LIST)
        {
            const int nSeatVehicle = pEntity->GetSeatVehicleID();
            if (nSeatVehicle != 0 && !IsStreamedId<VehicleKind>(pViewer->GetID(), nSeatVehicle))
                return false;
        }
        K::SendIn(m_Env, *pEntity, *pViewer);
        Mark<K>(pViewer->GetID(), K::GetID(*pEntity));
        return true;
    }

    // False when refused: the viewer still sees someone seated in the vehicle.
    template <class K> bool StreamOut(Player* pViewer, typename K::Entity* pEntity)
    {
        if (!pViewer || !pEntity)
            return false;
        if constexpr (K::SEATED)
        {
            for (int nSeat = 0; nSeat < K::SEAT_COUNT; nSeat++)
            {
                const int nOccupant = K::GetSeatPlayer(*pEntity, nSeat);
                if (nOccupant != Streaming::NO_PLAYER_ID && IsStreamedId<PlayerKind>(pViewer->GetID(), nOccupant))
                    return false;
            }
        }
        K::SendOut(m_Env, *pEntity, *pViewer);
        Unmark<K>(pViewer->GetID(), K::GetID(*pEntity));
        return true;
    }

    // --- Range tests. --------------------------------------------------------

    // Where a player's view reaches: his position and 40 times his average
    // speed ahead of it, nowhere while he is not spawned. Taken once per walk,
    // so that the walks test many points against the same two.
    struct SReach
    {
        bool bActive = false;
        CVector vecAt;
        CVector vecAhead;

        bool Reaches(const CVector& vecPoint, float fRangeSquared) const
        {
            return bActive && (Streaming::DistanceSquared(vecAt, vecPoint) <= fRangeSquared ||
                               Streaming::DistanceSquared(vecAhead, vecPoint) <= fRangeSquared);
        }

        bool operator==(const SReach& other) const
        {
            if (bActive != other.bActive)
                return false;
            return !bActive || (vecAt.x == other.vecAt.x && vecAt.y == other.vecAt.y && vecAt.z == other.vecAt.z &&
                                vecAhead.x == other.vecAhead.x && vecAhead.y == other.vecAhead.y &&
                                vecAhead.z == other.vecAhead.z);
        }
    };

    static SReach ReachOf(const Player* pPlayer)
    {
        SReach reach;
        if (!pPlayer || !pPlayer->IsSpawned())
            return reach;
        reach.bActive = true;
        reach.vecAt = pPlayer->GetPosition();
        reach.vecAhead = reach.vecAt + pPlayer->GetAverageSpeed() * Streaming::LOOK_AHEAD;
        return reach;
    }

    SReach TargetReachOf(const Player* pPlayer)
    {
        return pPlayer ? ReachOf(m_Env.FindPlayer(pPlayer->GetSpectateTarget())) : SReach();
    }

    bool IsInRange(const Player* pPlayer, const CVector& vecPoint, float fRange) const
    {
        return ReachOf(pPlayer).Reaches(vecPoint, fRange * fRange);
    }

    bool IsInRangeOfTarget(const Player* pPlayer, const CVector& vecPoint, float fRange)
    {
        return TargetReachOf(pPlayer).Reaches(vecPoint, fRange * fRange);
    }

    bool IsInRangeOfPlayerOrTarget(const Player* pPlayer, const CVector& vecPoint, float fRange)
    {
        return IsInRange(pPlayer, vecPoint, fRange) || IsInRangeOfTarget(pPlayer, vecPoint, fRange);
    }

    // --- Passes. -------------------------------------------------------------

    // One full evaluation of the player: his lists first, then what lies
    // near him and near the player he spectates.
    void UpdatePlayer(Player* pPlayer)
    {
        if (!pPlayer || pPlayer->IsDeletePending() || !IsViewerId(pPlayer->GetID()))
            return;
        SEvaluation evaluation;
        BeginView<ObjectKind>(pPlayer, evaluation);
        WalkOwnList<ObjectKind>(pPlayer, evaluation);
        BeginView<PickupKind>(pPlayer, evaluation);
        WalkOwnList<PickupKind>(pPlayer, evaluation);
        WalkViewers(pPlayer);
        DropPlayersOfOtherWorlds(pPlayer);
        if (!WalkSeatedList(pPlayer))
            return;
        // Plugin code in the vehicle walk may have changed what the first two
        // kinds were judged unchanged against.
        RecheckView<ObjectKind>(pPlayer, evaluation);
        RecheckView<PickupKind>(pPlayer, evaluation);
        BeginView<CheckpointKind>(pPlayer, evaluation);
        WalkOwnList<CheckpointKind>(pPlayer, evaluation);
        BeginView<SphereKind>(pPlayer, evaluation);
        WalkOwnList<SphereKind>(pPlayer, evaluation);
        if (pPlayer->IsSpawned())
            QueryAll<false>(pPlayer, pPlayer->GetPosition(), evaluation);
        // A target who is not spawned is in range of nothing.
        const Player* pTarget = FindLivePlayer(pPlayer->GetSpectateTarget());
        if (pTarget && pTarget->IsSpawned())
            QueryAll<true>(pPlayer, pTarget->GetPosition(), evaluation);

        EndView<ObjectKind>(pPlayer, evaluation);
        EndView<PickupKind>(pPlayer, evaluation);
        EndView<CheckpointKind>(pPlayer, evaluation);
        EndView<SphereKind>(pPlayer, evaluation);
    }

    void UpdatePlayerNow(Player* pPlayer) { UpdatePlayer(pPlayer); }

    void Process()
    {
        const uint32_t nNow = m_Env.GetTime();
        if (m_nNextPlayer != 0 || HasIntervalPassed(m_nPlayerPassStart, m_nPlayerPassInterval, nNow))
        {
            if (m_nNextPlayer == 0)
                m_nPlayerPassStart = nNow;
            const uint64_t nStart = m_Env.GetMicroseconds();
            ProcessNextPlayer();
            m_Env.AddStageTime(Streaming::STAGE_SLOT_STREAMING, m_Env.GetMicroseconds() - nStart);
        }
        if (m_nNextVehicle != VehicleKind::FIRST_ID ||
            HasIntervalPassed(m_nVehiclePassStart, m_nVehiclePassInterval, nNow))
        {
            if (m_nNextVehicle == VehicleKind::FIRST_ID)
                m_nVehiclePassStart = nNow;
            const uint64_t nStart = m_Env.GetMicroseconds();
            ProcessNextVehicle();
            m_Env.AddStageTime(Streaming::STAGE_SLOT_VEHICLE_PROXIMITY, m_Env.GetMicroseconds() - nStart);
        }
    }

    void ProcessNextPlayer()
    {
        for (int nId = m_nNextPlayer; nId < MAX_VIEWERS; nId++)
        {
            Player* pPlayer = FindLivePlayer(nId);
            if (!pPlayer)
                continue;
            m_nNextPlayer = nId + 1 < MAX_VIEWERS ? nId + 1 : 0;
            UpdatePlayer(pPlayer);
            return;
        }
        m_nNextPlayer = 0;
    }

    void ProcessNextVehicle()
    {
        for (int nId = m_nNextVehicle; nId < VehicleKind::ID_COUNT; nId++)
        {
            typename VehicleKind::Entity* pVehicle = FindLive<VehicleKind>(nId);
            if (!pVehicle)
                continue;
            m_nNextVehicle = nId + 1 < VehicleKind::ID_COUNT ? nId + 1 : VehicleKind::FIRST_ID;
            FindVehicleSyncCandidate(pVehicle);
            return;
        }
        m_nNextVehicle = VehicleKind::FIRST_ID;
    }

    // The nearest player within 100 who has the vehicle streamed in; offered
    // to the vehicle, which decides.
    void FindVehicleSyncCandidate(typename VehicleKind::Entity* pVehicle)
    {
        using K = VehicleKind;
        if (!pVehicle)
            return;
        const int nType = K::GetSyncType(*pVehicle);
        if (nType != Streaming::SYNC_TYPE_NONE && nType != Streaming::SYNC_TYPE_PROXIMITY)
            return;
        const int nVehicle = K::GetID(*pVehicle);
        const CVector vecPosition = K::GetPosition(*pVehicle);
        float fBest = Streaming::SYNC_SEARCH_RADIUS * Streaming::SYNC_SEARCH_RADIUS;
        Player* pBest = nullptr;
        State<PlayerKind>().m_Grid.ForEachInRange(
            vecPosition.x, vecPosition.y, Streaming::SYNC_SEARCH_RADIUS, [&](void* pEntity) {
                Player* pCandidate = static_cast<Player*>(pEntity);
                if (pCandidate->IsDeletePending() || !IsStreamedId<K>(pCandidate->GetID(), nVehicle))
                    return;
                const float fDistance = Streaming::DistanceSquared(vecPosition, pCandidate->GetPosition());
                if (fDistance < fBest)
                {
                    fBest = fDistance;
                    pBest = pCandidate;
                }
            });
        if (pBest)
            K::OfferProximitySync(m_Env, *pVehicle, static_cast<uint8_t>(pBest->GetID()), std::sqrt(fBest));
        else
            K::OfferProximitySync(m_Env, *pVehicle, static_cast<uint8_t>(Streaming::NO_PLAYER_ID),
                                  Streaming::SYNC_SEARCH_RADIUS);
    }

    // --- Entity hooks. -------------------------------------------------------

    // Created, moved, changed world or respawned: re-judged against everyone.
    template <class K> void OnEntityChanged(typename K::Entity* pEntity)
    {
        static_assert(K::LIST != PlayerKind::LIST, "players are re-judged through UpdatePlayerNow");
        if (!pEntity || pEntity->IsDeletePending())
            return;
        State<K>().m_nEpoch++;
        if constexpr (K::SEATED)
            OnSeatedChanged<K>(pEntity);
        else
            OnPlainChanged<K>(pEntity);
    }

    // The entity is going away: out for everybody who has it.
    template <class K> void OnEntityRemoved(typename K::Entity* pEntity)
    {
        static_assert(K::LIST != PlayerKind::LIST, "players leave through OnPlayerRemoved");
        if (!pEntity)
            return;
        State<K>().m_nEpoch++;
        const int nEntity = K::GetID(*pEntity);
        if constexpr (K::SEATED)
        {
            K::ClearSyncController(m_Env, *pEntity);
            for (int nSeat = 0; nSeat < K::SEAT_COUNT; nSeat++)
                if (Player* pOccupant = FindLivePlayer(K::GetSeatPlayer(*pEntity, nSeat)))
                    K::LeaveSeat(m_Env, *pOccupant);
        }
        for (int nViewer = 0; nViewer < MAX_VIEWERS; nViewer++)
        {
            if (!IsStreamedId<K>(nViewer, nEntity))
                continue;
            Player* pViewer = FindLivePlayer(nViewer);
            // The entity is gone either way: a bit left set would be inherited
            // by the next entity in its slot.
            if (!pViewer || !StreamOut<K>(pViewer, pEntity))
                Unmark<K>(nViewer, nEntity);
        }
    }

    // A new player takes the slot: nothing of the slot's previous owner may
    // survive, neither his own rows and lists nor anybody seeing the slot.
    void OnPlayerCreated(Player* pPlayer)
    {
        if (!pPlayer || !IsViewerId(pPlayer->GetID()))
            return;
        const int nId = pPlayer->GetID();
        ResetRows<PlayerKind>(nId);
        ResetRows<VehicleKind>(nId);
        ResetRows<PickupKind>(nId);
        ResetRows<ObjectKind>(nId);
        ResetRows<CheckpointKind>(nId);
        ResetRows<SphereKind>(nId);
        for (int nViewer = 0; nViewer < MAX_VIEWERS; nViewer++)
            ClearBit(State<PlayerKind>().m_aSees[nViewer], nId);
        ChangeAllEpochs();
    }

    // He is streamed out for everybody and everything is streamed out for him.
    void OnPlayerRemoved(Player* pPlayer)
    {
        if (!pPlayer || !IsViewerId(pPlayer->GetID()))
            return;
        const int nId = pPlayer->GetID();
        TKindState<PlayerKind>& players = State<PlayerKind>();

        for (int nSeen = 0; nSeen < MAX_VIEWERS; nSeen++)
        {
            if (!TestBit(players.m_aSees[nId], nSeen))
                continue;
            Player* pSeen = FindLivePlayer(nSeen);
            if (pSeen && pSeen != pPlayer)
                StreamOut<PlayerKind>(pPlayer, pSeen);
            else
                Unmark<PlayerKind>(nId, nSeen);
        }

        CStreamNode* pHead = &players.m_aLists[nId];
        while (pHead->m_pNext != pHead)
        {
            CStreamNode* pNode = pHead->m_pNext;
            const int nViewer = pNode->m_nID;
            Unlink(pNode);
            FreeNode(pNode);
            if (!IsStreamedId<PlayerKind>(nViewer, nId))
                continue;
            Player* pViewer = FindLivePlayer(nViewer);
            if (pViewer && pViewer != pPlayer)
                StreamOut<PlayerKind>(pViewer, pPlayer);
            else
                Unmark<PlayerKind>(nViewer, nId);
        }
        ZeroRow(players.m_aSees[nId]);
        ZeroRow(players.m_aListed[nId]);

        ReleaseList<VehicleKind>(pPlayer);
        ReleaseList<ObjectKind>(pPlayer);
        ReleaseList<PickupKind>(pPlayer);
        ReleaseList<CheckpointKind>(pPlayer);
        ReleaseList<SphereKind>(pPlayer);
        ReassignSyncOf(nId);
        ChangeAllEpochs();
    }

    // Without a spectate target he keeps nothing; with one he keeps what lies
    // near the target and disappears for everybody else.
    void OnPlayerDied(Player* pPlayer)
    {
        if (!pPlayer || !IsViewerId(pPlayer->GetID()))
            return;
        if (pPlayer->GetSpectateTarget() == Streaming::NO_PLAYER_ID)
        {
            OnPlayerRemoved(pPlayer);
            return;
        }
        const int nId = pPlayer->GetID();
        TKindState<PlayerKind>& players = State<PlayerKind>();
        for (int nSeen = 0; nSeen < MAX_VIEWERS; nSeen++)
        {
            if (!TestBit(players.m_aSees[nId], nSeen))
                continue;
            Player* pSeen = FindLivePlayer(nSeen);
            if (pSeen && !IsInRangeOfTarget(pPlayer, pSeen->GetPosition(), PlayerKind::OUT_DISTANCE))
                StreamOut<PlayerKind>(pPlayer, pSeen);
        }
        const CStreamNode* pHead = &players.m_aLists[nId];
        for (const CStreamNode* pNode = pHead->m_pNext; pNode != pHead; pNode = pNode->m_pNext)
        {
            Player* pViewer = FindLivePlayer(pNode->m_nID);
            if (pViewer && IsStreamedId<PlayerKind>(pNode->m_nID, nId))
                StreamOut<PlayerKind>(pViewer, pPlayer);
        }
        CutListToTarget<VehicleKind>(pPlayer);
        CutListToTarget<ObjectKind>(pPlayer);
        CutListToTarget<PickupKind>(pPlayer);
        CutListToTarget<CheckpointKind>(pPlayer);
        CutListToTarget<SphereKind>(pPlayer);
        ReassignSyncOf(nId);
    }

    // --- Viewer visitors. ----------------------------------------------------

    // fn(viewer) for every live player who has the entity streamed in. For a
    // player the walk follows his viewer list, newest viewer first; fn must
    // not prune that list. For the other kinds it runs over ids 0..99.
    template <class K, class TFn> void ForEachViewer(typename K::Entity* pEntity, TFn&& fn)
    {
        if (!pEntity)
            return;
        const int nEntity = K::GetID(*pEntity);
        if (!IsEntityId<K>(nEntity))
            return;
        if constexpr (K::LIST == PlayerKind::LIST)
        {
            Prune<PlayerKind>(nEntity);
            CStreamNode* pHead = &State<PlayerKind>().m_aLists[nEntity];
            for (CStreamNode* pNode = pHead->m_pNext; pNode != pHead; pNode = pNode->m_pNext)
                if (Player* pViewer = FindLivePlayer(pNode->m_nID))
                    fn(pViewer);
        }
        else
        {
            for (int nViewer = 0; nViewer < MAX_VIEWERS; nViewer++)
                if (IsStreamedId<K>(nViewer, nEntity))
                    if (Player* pViewer = FindLivePlayer(nViewer))
                        fn(pViewer);
        }
    }

    // --- World keys. ---------------------------------------------------------

    void AddWorldKey(int32_t a, int32_t b, int32_t c, int32_t d)
    {
        const uint64_t nKey = Streaming::PackWorldKey(a, b, c, d);
        if (m_WorldKeys.insert(nKey).second)
            SendWorldKeyBatch(nullptr, Streaming::WORLD_KEYS_ADDED, &nKey, 1);
    }

    void RemoveWorldKey(int32_t a, int32_t b, int32_t c, int32_t d)
    {
        const uint64_t nKey = Streaming::PackWorldKey(a, b, c, d);
        if (m_WorldKeys.erase(nKey) != 0)
            SendWorldKeyBatch(nullptr, Streaming::WORLD_KEYS_REMOVED, &nKey, 1);
    }

    void ClearWorldKeys()
    {
        SendAllWorldKeys(nullptr, Streaming::WORLD_KEYS_REMOVED);
        m_WorldKeys.clear();
    }

    // The whole set to one joining player.
    void SendWorldKeys(Player* pPlayer)
    {
        if (pPlayer)
            SendAllWorldKeys(pPlayer, Streaming::WORLD_KEYS_ADDED);
    }

    size_t GetWorldKeyCount() const { return m_WorldKeys.size(); }

private:
    // What one evaluation of a player for a kind of entity depended on: the
    // kind's grid contents and entity changes, his reach and his target's,
    // his worlds. While none of it changes after an evaluation that streamed
    // nothing of the kind out, walking his list and querying the grid again
    // would do nothing at all, so both are left out. Only for the kinds that
    // refuse nothing and whose walks fire no events; players and vehicles
    // are always evaluated in full.
    struct SViewStamp
    {
        bool bValid = false;
        uint32_t nGridChanges = 0;
        uint32_t nEpoch = 0;
        SReach own;
        SReach target;
        int nTarget = 0;
        int nWorld = 0;
        int nSecondaryWorld = 0;

        bool operator==(const SViewStamp& other) const
        {
            return bValid == other.bValid && nGridChanges == other.nGridChanges && nEpoch == other.nEpoch &&
                   own == other.own && target == other.target && nTarget == other.nTarget &&
                   nWorld == other.nWorld && nSecondaryWorld == other.nSecondaryWorld;
        }
    };

    template <class K> static constexpr bool MAY_SKIP = K::LIST != PlayerKind::LIST && !K::SEATED;

    struct SEvaluation
    {
        bool abUnchanged[6] = {};
        SViewStamp aStart[6];
        uint32_t anStreamOuts[6] = {};
    };

    template <class K> struct TKindState
    {
        static constexpr int WORDS = (K::ID_COUNT + 31) / 32;
        CSpatialGrid m_Grid;
        uint32_t m_aSees[MAX_VIEWERS][WORDS];   // row viewer, bit entity
        uint32_t m_aListed[MAX_VIEWERS][WORDS]; // row list owner, bit list member
        CStreamNode m_aLists[MAX_VIEWERS];      // per list owner
        uint32_t m_nEpoch = 0;                  // entity changes the grid does not see
        SViewStamp m_aStamps[MAX_VIEWERS];
        uint32_t m_anStreamOuts[MAX_VIEWERS] = {};
    };

    template <class K> SViewStamp StampOf(const Player* pPlayer)
    {
        SViewStamp stamp;
        stamp.bValid = true;
        stamp.nGridChanges = State<K>().m_Grid.GetChangeCount();
        stamp.nEpoch = State<K>().m_nEpoch;
        stamp.own = ReachOf(pPlayer);
        stamp.target = TargetReachOf(pPlayer);
        stamp.nTarget = pPlayer->GetSpectateTarget();
        stamp.nWorld = pPlayer->GetWorld();
        stamp.nSecondaryWorld = pPlayer->GetSecondaryWorld();
        return stamp;
    }

    template <class K> void BeginView(const Player* pPlayer, SEvaluation& evaluation)
    {
        static_assert(MAY_SKIP<K>);
        const int nId = pPlayer->GetID();
        TKindState<K>& state = State<K>();
        const SViewStamp stamp = StampOf<K>(pPlayer);
        if (state.m_aStamps[nId] == stamp)
        {
            evaluation.abUnchanged[K::LIST] = true;
            return;
        }
        state.m_aStamps[nId].bValid = false;
        evaluation.aStart[K::LIST] = stamp;
        evaluation.anStreamOuts[K::LIST] = state.m_anStreamOuts[nId];
    }

    template <class K> void RecheckView(Player* pPlayer, SEvaluation& evaluation)
    {
        if (!evaluation.abUnchanged[K::LIST] || State<K>().m_aStamps[pPlayer->GetID()] == StampOf<K>(pPlayer))
            return;
        evaluation.abUnchanged[K::LIST] = false;
        BeginView<K>(pPlayer, evaluation);
        WalkOwnList<K>(pPlayer, evaluation);
    }

    // Kept only when nothing changed during the evaluation and nothing of the
    // kind went out for him: the next one would then find nothing to do.
    template <class K> void EndView(const Player* pPlayer, const SEvaluation& evaluation)
    {
        if (evaluation.abUnchanged[K::LIST])
            return;
        const int nId = pPlayer->GetID();
        TKindState<K>& state = State<K>();
        if (state.m_anStreamOuts[nId] == evaluation.anStreamOuts[K::LIST] &&
            StampOf<K>(pPlayer) == evaluation.aStart[K::LIST])
            state.m_aStamps[nId] = evaluation.aStart[K::LIST];
    }

    // Owners are players: a join or a leave may change who owns what.
    void ChangeAllEpochs()
    {
        State<PickupKind>().m_nEpoch++;
        State<ObjectKind>().m_nEpoch++;
        State<CheckpointKind>().m_nEpoch++;
        State<SphereKind>().m_nEpoch++;
    }

    struct SNodeBlock
    {
        SNodeBlock* pNext;
        CStreamNode aNodes[Streaming::NODE_BLOCK_SIZE];
    };

    // Players list their viewers under the seen player; every other kind is
    // listed under the viewing player.
    template <class K> static constexpr bool LISTED_BY_SEEN = K::LIST == PlayerKind::LIST;
    template <class K> static int ListOwner(int nViewer, int nEntity)
    {
        return LISTED_BY_SEEN<K> ? nEntity : nViewer;
    }
    template <class K> static int ListMember(int nViewer, int nEntity)
    {
        return LISTED_BY_SEEN<K> ? nViewer : nEntity;
    }

    static bool IsViewerId(int nId) { return nId >= 0 && nId < MAX_VIEWERS; }
    template <class K> static bool IsEntityId(int nId) { return nId >= 0 && nId < K::ID_COUNT; }

    static bool TestBit(const uint32_t* pRow, int n) { return ((pRow[n >> 5] >> (n & 31)) & 1u) != 0; }
    static void SetBit(uint32_t* pRow, int n) { pRow[n >> 5] |= 1u << (n & 31); }
    static void ClearBit(uint32_t* pRow, int n) { pRow[n >> 5] &= ~(1u << (n & 31)); }
    template <size_t N> static void ZeroRow(uint32_t (&aRow)[N]) { memset(aRow, 0, sizeof(aRow)); }

    static void MakeEmpty(CStreamNode* pHead)
    {
        pHead->m_nID = -1;
        pHead->m_pNext = pHead;
        pHead->m_pPrev = pHead;
    }
    static void LinkAfter(CStreamNode* pHead, CStreamNode* pNode)
    {
        pNode->m_pPrev = pHead;
        pNode->m_pNext = pHead->m_pNext;
        pHead->m_pNext->m_pPrev = pNode;
        pHead->m_pNext = pNode;
    }
    static void Unlink(CStreamNode* pNode)
    {
        pNode->m_pPrev->m_pNext = pNode->m_pNext;
        pNode->m_pNext->m_pPrev = pNode->m_pPrev;
        pNode->m_pNext = nullptr;
        pNode->m_pPrev = nullptr;
    }

    template <class K> TKindState<K>& State()
    {
        return std::get<TKindState<K>>(m_Kinds);
    }
    template <class K> const TKindState<K>& State() const
    {
        return std::get<TKindState<K>>(m_Kinds);
    }

    template <class K> void InitKind()
    {
        TKindState<K>& state = State<K>();
        state.m_Grid.Init(Streaming::GRID_CELLS, Streaming::GRID_CELLS, Streaming::GRID_MIN_X, Streaming::GRID_MIN_Y,
                          Streaming::GRID_MAX_X, Streaming::GRID_MAX_Y);
        for (int i = 0; i < MAX_VIEWERS; i++)
        {
            MakeEmpty(&state.m_aLists[i]);
            ZeroRow(state.m_aSees[i]);
            ZeroRow(state.m_aListed[i]);
        }
    }

    Player* FindLivePlayer(int nId)
    {
        Player* pPlayer = m_Env.FindPlayer(nId);
        return pPlayer && !pPlayer->IsDeletePending() ? pPlayer : nullptr;
    }

    template <class K> typename K::Entity* FindLive(int nId)
    {
        typename K::Entity* pEntity = K::Find(m_Env, nId);
        return pEntity && !pEntity->IsDeletePending() ? pEntity : nullptr;
    }

    // Still the same live player after plugin code ran: a new player in the
    // slot, even at the same address, has another key.
    bool IsSamePlayer(int nId, int32_t nKey, const Player* pPlayer)
    {
        const Player* pNow = m_Env.FindPlayer(nId);
        return pNow == pPlayer && pNow && pNow->GetKey() == nKey && !pNow->IsDeletePending();
    }

    template <class K> static bool WorldAllows(const Player* pViewer, const typename K::Entity& entity)
    {
        if constexpr (K::WORLD_RULE == EStreamWorldRule::SAME)
            return pViewer->GetWorld() == K::GetWorld(entity);
        else
            return pViewer->IsInWorld(K::GetWorld(entity));
    }

    // --- Bookkeeping. --------------------------------------------------------

    CStreamNode* AllocNode()
    {
        if (m_FreeNodes.m_pNext == &m_FreeNodes)
        {
            SNodeBlock* pBlock = new (std::nothrow) SNodeBlock;
            if (!pBlock)
                return nullptr;
            pBlock->pNext = m_pBlocks;
            m_pBlocks = pBlock;
            m_nBlocks++;
            // Linked in block order, so the first node of the block comes first.
            for (int i = Streaming::NODE_BLOCK_SIZE - 1; i >= 0; i--)
            {
                pBlock->aNodes[i].m_nID = -1;
                LinkAfter(&m_FreeNodes, &pBlock->aNodes[i]);
            }
        }
        CStreamNode* pNode = m_FreeNodes.m_pNext;
        Unlink(pNode);
        return pNode;
    }

    void FreeNode(CStreamNode* pNode)
    {
        pNode->m_nID = -1;
        LinkAfter(&m_FreeNodes, pNode);
    }

    template <class K> void Mark(int nViewer, int nEntity)
    {
        if (!IsViewerId(nViewer) || !IsEntityId<K>(nEntity))
            return;
        TKindState<K>& state = State<K>();
        if (TestBit(state.m_aSees[nViewer], nEntity))
            return;
        SetBit(state.m_aSees[nViewer], nEntity);
        const int nOwner = ListOwner<K>(nViewer, nEntity);
        const int nMember = ListMember<K>(nViewer, nEntity);
        if (TestBit(state.m_aListed[nOwner], nMember))
            return; // the node of an earlier stream-in is still listed
        CStreamNode* pNode = AllocNode();
        if (!pNode)
        {
            // Unlisted pairs would be invisible to the walks: rather not stream.
            ClearBit(state.m_aSees[nViewer], nEntity);
            return;
        }
        pNode->m_nID = nMember;
        LinkAfter(&state.m_aLists[nOwner], pNode);
        SetBit(state.m_aListed[nOwner], nMember);
    }

    // The node stays until the next prune of its list.
    template <class K> void Unmark(int nViewer, int nEntity)
    {
        if (!IsViewerId(nViewer) || !IsEntityId<K>(nEntity))
            return;
        ClearBit(State<K>().m_aSees[nViewer], nEntity);
        State<K>().m_anStreamOuts[nViewer]++;
    }

    template <class K> bool MemberExists(int nMember)
    {
        if constexpr (LISTED_BY_SEEN<K>)
            return m_Env.FindPlayer(nMember) != nullptr;
        else
            return K::Find(m_Env, nMember) != nullptr;
    }

    // Drops the nodes whose pair is no longer streamed or whose other side has
    // left its pool. A delete-pending entity still counts: its removal hook
    // owes its viewers the stream-out.
    template <class K> void Prune(int nOwner)
    {
        TKindState<K>& state = State<K>();
        CStreamNode* pHead = &state.m_aLists[nOwner];
        for (CStreamNode* pNode = pHead->m_pNext; pNode != pHead;)
        {
            CStreamNode* pNext = pNode->m_pNext;
            const int nMember = pNode->m_nID;
            const int nViewer = LISTED_BY_SEEN<K> ? nMember : nOwner;
            const int nEntity = LISTED_BY_SEEN<K> ? nOwner : nMember;
            if (!TestBit(state.m_aSees[nViewer], nEntity) || !MemberExists<K>(nMember))
            {
                Unlink(pNode);
                ClearBit(state.m_aSees[nViewer], nEntity);
                ClearBit(state.m_aListed[nOwner], nMember);
                FreeNode(pNode);
            }
            pNode = pNext;
        }
    }

    template <class K> void ResetRows(int nId)
    {
        TKindState<K>& state = State<K>();
        CStreamNode* pHead = &state.m_aLists[nId];
        while (pHead->m_pNext != pHead)
        {
            CStreamNode* pNode = pHead->m_pNext;
            Unlink(pNode);
            FreeNode(pNode);
        }
        ZeroRow(state.m_aSees[nId]);
        ZeroRow(state.m_aListed[nId]);
        state.m_aStamps[nId].bValid = false;
    }

    // --- Walks of UpdatePlayer. ----------------------------------------------

    // Out what he no longer has in range or in his worlds. The prune and the
    // walk are one loop: the prune drops exactly the nodes the walk would
    // skip, and a stream-out changes only its own pair's bit.
    template <class K> void WalkOwnList(Player* pPlayer, const SEvaluation& evaluation)
    {
        if (evaluation.abUnchanged[K::LIST])
            return;
        const int nId = pPlayer->GetID();
        TKindState<K>& state = State<K>();
        uint32_t* pSees = state.m_aSees[nId];
        const SReach own = ReachOf(pPlayer);
        const SReach target = TargetReachOf(pPlayer);
        constexpr float OUT_SQUARED = K::OUT_DISTANCE * K::OUT_DISTANCE;
        CStreamNode* pHead = &state.m_aLists[nId];
        for (CStreamNode* pNode = pHead->m_pNext; pNode != pHead;)
        {
            CStreamNode* pNext = pNode->m_pNext;
            const int nEntity = pNode->m_nID;
            typename K::Entity* pEntity = K::Find(m_Env, nEntity);
            if (!pEntity || !TestBit(pSees, nEntity))
            {
                Unlink(pNode);
                ClearBit(pSees, nEntity);
                ClearBit(state.m_aListed[nId], nEntity);
                FreeNode(pNode);
            }
            else if (!pEntity->IsDeletePending())
            {
                const CVector vecPosition = K::GetPosition(*pEntity);
                if (!WorldAllows<K>(pPlayer, *pEntity) ||
                    !(own.Reaches(vecPosition, OUT_SQUARED) || target.Reaches(vecPosition, OUT_SQUARED)))
                    StreamOut<K>(pPlayer, pEntity);
            }
            pNode = pNext;
        }
    }

    // Judged from each viewer's side: he keeps the player while he, or the
    // player he spectates, is near.
    void WalkViewers(Player* pPlayer)
    {
        const int nId = pPlayer->GetID();
        Prune<PlayerKind>(nId);
        const CStreamNode* pHead = &State<PlayerKind>().m_aLists[nId];
        for (const CStreamNode* pNode = pHead->m_pNext; pNode != pHead; pNode = pNode->m_pNext)
        {
            Player* pViewer = FindLivePlayer(pNode->m_nID);
            if (!pViewer || !IsStreamedId<PlayerKind>(pNode->m_nID, nId))
                continue;
            if (pViewer->GetWorld() != pPlayer->GetWorld() ||
                !IsInRangeOfPlayerOrTarget(pViewer, pPlayer->GetPosition(), PlayerKind::OUT_DISTANCE))
                StreamOut<PlayerKind>(pViewer, pPlayer);
        }
    }

    // After his world changed, the players of the old world he still sees go
    // out now rather than at their own next evaluation, so no relay from
    // another world reaches him meanwhile.
    void DropPlayersOfOtherWorlds(Player* pPlayer)
    {
        const int nId = pPlayer->GetID();
        const uint32_t* pRow = State<PlayerKind>().m_aSees[nId];
        for (int nSeen = 0; nSeen < MAX_VIEWERS; nSeen++)
        {
            if (!TestBit(pRow, nSeen))
                continue;
            Player* pSeen = FindLivePlayer(nSeen);
            if (pSeen && pSeen->GetWorld() != pPlayer->GetWorld())
                StreamOut<PlayerKind>(pPlayer, pSeen);
        }
    }

    // The vehicles: a seat release and a sync hand-over can run plugin code,
    // which may update this player again (pruning this very list) or remove
    // him or the vehicle. So the walk runs over a snapshot of ids and looks
    // everything up again after each such call. False when he is gone.
    bool WalkSeatedList(Player* pPlayer)
    {
        using K = VehicleKind;
        const int nId = pPlayer->GetID();
        const int32_t nKey = pPlayer->GetKey();
        Prune<K>(nId);
        int32_t anIds[K::ID_COUNT];
        int nCount = 0;
        const CStreamNode* pHead = &State<K>().m_aLists[nId];
        for (const CStreamNode* pNode = pHead->m_pNext; pNode != pHead && nCount < K::ID_COUNT; pNode = pNode->m_pNext)
            anIds[nCount++] = pNode->m_nID;

        for (int i = 0; i < nCount; i++)
        {
            const int nVehicle = anIds[i];
            typename K::Entity* pVehicle = FindLive<K>(nVehicle);
            if (!pVehicle)
                continue;
            if (pPlayer->GetWorld() != K::GetWorld(*pVehicle) && pPlayer->GetSeatVehicleID() == nVehicle)
            {
                K::LeaveSeat(m_Env, *pPlayer);
                if (!IsSamePlayer(nId, nKey, pPlayer))
                    return false;
                pVehicle = FindLive<K>(nVehicle);
                if (!pVehicle)
                    continue;
            }
            if (pPlayer->GetSeatVehicleID() != nVehicle && IsStreamedId<K>(nId, nVehicle) &&
                (pPlayer->GetWorld() != K::GetWorld(*pVehicle) ||
                 !IsInRangeOfPlayerOrTarget(pPlayer, K::GetPosition(*pVehicle), K::OUT_DISTANCE)))
                StreamOut<K>(pPlayer, pVehicle);
            if (!IsStreamedId<K>(nId, nVehicle) && K::GetSyncController(*pVehicle) == nId)
            {
                K::ReassignSync(m_Env, *pVehicle);
                if (!IsSamePlayer(nId, nKey, pPlayer))
                    return false;
            }
        }
        return true;
    }

    template <bool B_TARGET> void QueryAll(Player* pPlayer, const CVector& vecCentre, const SEvaluation& evaluation)
    {
        const CVector vecAt = vecCentre;
        Query<VehicleKind, B_TARGET>(pPlayer, vecAt, evaluation);
        Query<PlayerKind, B_TARGET>(pPlayer, vecAt, evaluation);
        Query<PickupKind, B_TARGET>(pPlayer, vecAt, evaluation);
        Query<ObjectKind, B_TARGET>(pPlayer, vecAt, evaluation);
        Query<CheckpointKind, B_TARGET>(pPlayer, vecAt, evaluation);
        Query<SphereKind, B_TARGET>(pPlayer, vecAt, evaluation);
    }

    template <class K, bool B_TARGET> void Query(Player* pPlayer, const CVector& vecAt, const SEvaluation& evaluation)
    {
        if (evaluation.abUnchanged[K::LIST])
            return;
        // Stream-ins change neither positions nor spawn states: the reach is
        // taken once for the whole query.
        const SReach reach = B_TARGET ? TargetReachOf(pPlayer) : ReachOf(pPlayer);
        const uint32_t* pSees = State<K>().m_aSees[pPlayer->GetID()];
        State<K>().m_Grid.ForEachInRange(vecAt.x, vecAt.y, K::IN_DISTANCE, [&](void* pEntity) {
            typename K::Entity* pFound = static_cast<typename K::Entity*>(pEntity);
            // In steady state nearly everything found is already streamed.
            const int nFound = K::GetID(*pFound);
            if (IsEntityId<K>(nFound) && !TestBit(pSees, nFound))
                NearEntity<K, B_TARGET>(pPlayer, pFound, reach);
        });
    }

    // One entity found near the player (or near his target) that he does not
    // have streamed in.
    template <class K, bool B_TARGET>
    void NearEntity(Player* pPlayer, typename K::Entity* pEntity, const SReach& reach)
    {
        const int nId = pPlayer->GetID();
        const int nEntity = K::GetID(*pEntity);
        if (pEntity->IsDeletePending())
            return;
        if constexpr (K::LIST == PlayerKind::LIST)
        {
            if (pEntity == pPlayer || (!B_TARGET && !pEntity->IsSpawned()))
                return;
        }
        if constexpr (K::HAS_OWNER && !B_TARGET)
        {
            const Player* pOwner = K::GetOwner(m_Env, *pEntity);
            if (pOwner && pOwner != pPlayer)
                return;
        }
        if (!WorldAllows<K>(pPlayer, *pEntity))
            return;
        if (!reach.Reaches(K::GetPosition(*pEntity), K::IN_DISTANCE * K::IN_DISTANCE))
            return;
        StreamIn<K>(pPlayer, pEntity);
        if constexpr (K::LIST == PlayerKind::LIST && !B_TARGET)
        {
            if (!IsStreamedId<PlayerKind>(nEntity, nId))
                StreamIn<PlayerKind>(pEntity, pPlayer);
        }
    }

    // --- Hooks' helpers. -----------------------------------------------------

    template <class K> void OnPlainChanged(typename K::Entity* pEntity)
    {
        const int nEntity = K::GetID(*pEntity);
        const CVector vecPosition = K::GetPosition(*pEntity);
        for (int nViewer = 0; nViewer < MAX_VIEWERS; nViewer++)
        {
            Player* pViewer = FindLivePlayer(nViewer);
            if (!pViewer)
                continue;
            if constexpr (K::HAS_OWNER)
            {
                const Player* pOwner = K::GetOwner(m_Env, *pEntity);
                if (pOwner && pOwner != pViewer)
                    continue;
            }
            const bool bWorld = WorldAllows<K>(pViewer, *pEntity);
            if (IsStreamedId<K>(nViewer, nEntity))
            {
                if (!bWorld || !IsInRangeOfPlayerOrTarget(pViewer, vecPosition, K::OUT_DISTANCE))
                    StreamOut<K>(pViewer, pEntity);
            }
            else if (bWorld && IsInRangeOfPlayerOrTarget(pViewer, vecPosition, K::IN_DISTANCE))
                StreamIn<K>(pViewer, pEntity);
        }
    }

    // Seat releases run plugin code that may delete the vehicle: it is looked
    // up again after each. The sync controller is checked again after the
    // re-stream, which may have taken the vehicle from him.
    template <class K> void OnSeatedChanged(typename K::Entity* pVehicle)
    {
        const int nVehicle = K::GetID(*pVehicle);
        for (int nSeat = 0; nSeat < K::SEAT_COUNT; nSeat++)
        {
            Player* pOccupant = FindLivePlayer(K::GetSeatPlayer(*pVehicle, nSeat));
            if (!pOccupant || pOccupant->GetWorld() == K::GetWorld(*pVehicle))
                continue;
            K::LeaveSeat(m_Env, *pOccupant);
            if (FindLive<K>(nVehicle) != pVehicle)
                return;
        }
        if (!ReassignIfControllerLacks<K>(pVehicle, nVehicle))
            return;
        const CVector vecPosition = K::GetPosition(*pVehicle);
        const int nWorld = K::GetWorld(*pVehicle);
        for (int nViewer = 0; nViewer < MAX_VIEWERS; nViewer++)
        {
            Player* pViewer = FindLivePlayer(nViewer);
            if (!pViewer)
                continue;
            const bool bSameWorld = pViewer->GetWorld() == nWorld;
            if (IsStreamedId<K>(nViewer, nVehicle))
            {
                if (pViewer->GetSeatVehicleID() != nVehicle &&
                    !(bSameWorld && IsInRangeOfPlayerOrTarget(pViewer, vecPosition, K::OUT_DISTANCE)))
                    StreamOut<K>(pViewer, pVehicle);
            }
            else if (bSameWorld && IsInRangeOfPlayerOrTarget(pViewer, vecPosition, K::IN_DISTANCE))
                StreamIn<K>(pViewer, pVehicle);
        }
        ReassignIfControllerLacks<K>(pVehicle, nVehicle);
    }

    // False when the hand-over removed the vehicle.
    template <class K> bool ReassignIfControllerLacks(typename K::Entity* pVehicle, int nVehicle)
    {
        const int nController = K::GetSyncController(*pVehicle);
        if (!FindLivePlayer(nController) || IsStreamedId<K>(nController, nVehicle))
            return true;
        K::ReassignSync(m_Env, *pVehicle);
        return FindLive<K>(nVehicle) == pVehicle;
    }

    void ReassignSyncOf(int nPlayerId)
    {
        using K = VehicleKind;
        K::ForEachLive(m_Env, [this, nPlayerId](typename K::Entity& vehicle) {
            if (!vehicle.IsDeletePending() && K::GetSyncController(vehicle) == nPlayerId)
                K::ReassignSync(m_Env, vehicle);
        });
    }

    // Every node goes; a pair still streamed is streamed out first.
    template <class K> void ReleaseList(Player* pPlayer)
    {
        const int nId = pPlayer->GetID();
        TKindState<K>& state = State<K>();
        CStreamNode* pHead = &state.m_aLists[nId];
        while (pHead->m_pNext != pHead)
        {
            CStreamNode* pNode = pHead->m_pNext;
            const int nEntity = pNode->m_nID;
            Unlink(pNode);
            FreeNode(pNode);
            if (!TestBit(state.m_aSees[nId], nEntity))
                continue;
            typename K::Entity* pEntity = FindLive<K>(nEntity);
            if (!pEntity || !StreamOut<K>(pPlayer, pEntity))
                Unmark<K>(nId, nEntity);
        }
        ZeroRow(state.m_aSees[nId]);
        ZeroRow(state.m_aListed[nId]);
        state.m_aStamps[nId].bValid = false;
    }

    // What is not near his spectate target goes; the nodes stay.
    template <class K> void CutListToTarget(Player* pPlayer)
    {
        const int nId = pPlayer->GetID();
        TKindState<K>& state = State<K>();
        const CStreamNode* pHead = &state.m_aLists[nId];
        for (const CStreamNode* pNode = pHead->m_pNext; pNode != pHead; pNode = pNode->m_pNext)
        {
            if (!TestBit(state.m_aSees[nId], pNode->m_nID))
                continue;
            typename K::Entity* pEntity = FindLive<K>(pNode->m_nID);
            if (pEntity && !IsInRangeOfTarget(pPlayer, K::GetPosition(*pEntity), K::OUT_DISTANCE))
                StreamOut<K>(pPlayer, pEntity);
        }
    }

    // --- World keys. ---------------------------------------------------------

    void SendWorldKeyBatch(Player* pTo, uint8_t nMode, const uint64_t* pKeys, int nCount)
    {
        RakNet::BitStream stream;
        m_Env.WriteMessageId(stream, Protocol::ID_WORLD_KEY_SET);
        stream.Write(nMode);
        stream.Write(static_cast<uint8_t>(nCount));
        for (int i = 0; i < nCount; i++)
            stream.Write(pKeys[i]);
        if (pTo)
            m_Env.SendToPlayer(pTo, stream);
        else
            m_Env.SendToAll(stream);
    }

    void SendAllWorldKeys(Player* pTo, uint8_t nMode)
    {
        uint64_t anBatch[Streaming::WORLD_KEYS_PER_MESSAGE];
        int nCount = 0;
        for (uint64_t nKey : m_WorldKeys)
        {
            anBatch[nCount++] = nKey;
            if (nCount == Streaming::WORLD_KEYS_PER_MESSAGE)
            {
                SendWorldKeyBatch(pTo, nMode, anBatch, nCount);
                nCount = 0;
            }
        }
        if (nCount > 0)
            SendWorldKeyBatch(pTo, nMode, anBatch, nCount);
    }

    TEnv m_Env;
    uint32_t m_nPlayerPassInterval;
    uint32_t m_nVehiclePassInterval;
    uint32_t m_nPlayerPassStart = 0;
    uint32_t m_nVehiclePassStart = 0;
    int32_t m_nNextPlayer = 0;
    int32_t m_nNextVehicle = VehicleKind::FIRST_ID;
    std::tuple<TKindState<PlayerKind>, TKindState<VehicleKind>, TKindState<PickupKind>, TKindState<ObjectKind>,
               TKindState<CheckpointKind>, TKindState<SphereKind>>
        m_Kinds;
    CStreamNode m_FreeNodes;
    SNodeBlock* m_pBlocks = nullptr;
    int m_nBlocks = 0;
    std::set<uint64_t> m_WorldKeys;
};
