#pragma once

// The stream core's state and its primitives: who has what streamed in, the
// flat mirror of every entity kind, the stream-in and stream-out operations
// and the range tests. The passes are in streampasses.h, the hooks and
// visitors in streamhooks.h; streamcore.h puts the three together.
//
// Who sees whom, for every player and six kinds of entity: players, vehicles,
// pickups, objects, checkpoints and spheres. One mechanism serves all six;
// what differs between kinds comes from a traits struct per kind (streamkinds.h
// says what a kind provides and calls), and where players, pools, the clock
// and the network come from comes from an environment type, so the same code
// runs in the server and in tests.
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
// GetAverageSpeed, GetWorld, GetSecondaryWorld, GetPrivateWorld, IsInWorld,
// GetSpectateTarget, GetSeatVehicleID, SendStreamIn(viewer) and
// SendStreamOut(viewer).
//
// What is streamed in is one bit per pair: row = viewer, bit = entity. For
// the five entity kinds that row is the whole record of what a player has.
// For players each seen player also lists his viewers, newest first, because
// the order in which his viewers are visited is seen on the wire.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <type_traits>

#include "core/linklist.h"
#include "core/vector.h"
#include "streaming/entitymirror.h"
#include "streaming/spatialgrid.h"
#include "streaming/streamkinds.h"
#include "streaming/streamsweep.h"
#include "streaming/worldkeys.h"

// A viewer in a seen player's list of viewers.
struct CStreamNode
{
    int32_t m_nID = -1;
    CStreamNode* m_pNext = nullptr;
    CStreamNode* m_pPrev = nullptr;
};
using ViewerList = TLinkList<CStreamNode>;

namespace Streaming
{
constexpr int NO_PLAYER_ID = 255;
constexpr float LOOK_AHEAD = 40.0f;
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
// A query whose cells hold more than this share of the kind's filed entities
// sweeps all of them in id order instead of walking the cells.
constexpr int DENSE_SHARE_DIVISOR = 4;
// Words of a row with at least this many ids to test are tested 32 at a time.
constexpr int SWEEP_WORD_FROM = 8;

// Summed as dz² + (dx² + dy²) so every caller gets the same bits.
inline float DistanceSquared(const CVector& a, const CVector& b)
{
    const float fDx = b.x - a.x;
    const float fDy = b.y - a.y;
    const float fDz = b.z - a.z;
    return fDz * fDz + (fDx * fDx + fDy * fDy);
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
    using Vehicle = typename VehicleKind::Entity;

    static constexpr int MAX_VIEWERS = Streaming::MAX_VIEWERS;

    TStreamCore(const TEnv& env, uint32_t nPlayerPassInterval, uint32_t nVehiclePassInterval)
        : m_Env(env), m_nPlayerPassInterval(nPlayerPassInterval), m_nVehiclePassInterval(nVehiclePassInterval),
          m_WorldKeys(m_Env)
    {
        InitKind<PlayerKind>();
        InitKind<VehicleKind>();
        InitKind<PickupKind>();
        InitKind<ObjectKind>();
        InitKind<CheckpointKind>();
        InitKind<SphereKind>();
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

    // Whether the pair is on record: for players whether the seen player's
    // viewer list still holds the viewer (lists are pruned lazily), for the
    // other kinds the seen bit itself, which is their whole record.
    template <class K> bool IsListedId(int nViewer, int nEntity) const
    {
        if (!IsViewerId(nViewer) || !IsEntityId<K>(nEntity))
            return false;
        if constexpr (K::LIST == PlayerKind::LIST)
            return ViewerList::IsLinked(&State<PlayerKind>().m_aNodes[nEntity][nViewer]);
        else
            return IsStreamedId<K>(nViewer, nEntity);
    }

    // The entries on record for one owner: a player's viewer list, or what a
    // player has of one of the other kinds.
    template <class K> int CountListNodes(int nOwner) const
    {
        if (!IsViewerId(nOwner))
            return 0;
        int nCount = 0;
        if constexpr (K::LIST == PlayerKind::LIST)
        {
            const CStreamNode* pHead = State<PlayerKind>().m_aLists[nOwner].GetHead();
            for (const CStreamNode* pNode = pHead->m_pNext; pNode != pHead; pNode = pNode->m_pNext)
                nCount++;
        }
        else
        {
            for (uint32_t nWord : State<K>().m_aSees[nOwner])
                nCount += StreamSweep::CountBits(nWord);
        }
        return nCount;
    }

    uint32_t GetPlayerPassInterval() const { return m_nPlayerPassInterval; }
    uint32_t GetVehiclePassInterval() const { return m_nVehiclePassInterval; }
    int GetNextPlayer() const { return m_nNextPlayer; }
    int GetNextVehicle() const { return m_nNextVehicle; }

    // --- Stream-in and stream-out. -------------------------------------------

    // Recorded before the message goes out, so that whatever the sender does
    // the server never believes a viewer lacks what he was sent. False when
    // refused: a player seated in a vehicle the viewer does not know.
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
        else
            Refresh<K>(*pEntity);
        if (!Mark<K>(pViewer->GetID(), K::GetID(*pEntity)))
            return false;
        K::SendIn(m_Env, *pEntity, *pViewer);
        return true;
    }

    // The message first, then the bit. False when refused: the viewer still
    // sees someone seated in the vehicle.
    template <class K> bool StreamOut(Player* pViewer, typename K::Entity* pEntity)
    {
        if (!pViewer || !pEntity)
            return false;
        if constexpr (K::SEATED)
        {
            if (SeesAnOccupant<K>(pViewer->GetID(), *pEntity))
                return false;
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

        void AddTo(StreamSweep::SPoints& points) const
        {
            if (!bActive)
                return;
            points.Add(vecAt);
            points.Add(vecAhead);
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

    // --- Passes (streampasses.h). --------------------------------------------

    void UpdatePlayer(Player* pPlayer);
    void UpdatePlayerNow(Player* pPlayer) { UpdatePlayer(pPlayer); }
    void Process();
    void ProcessNextPlayer();
    void ProcessNextVehicle();
    void FindVehicleSyncCandidate(Vehicle* pVehicle);

    // --- Hooks and visitors (streamhooks.h). -----------------------------------

    template <class K> void OnEntityChanged(typename K::Entity* pEntity);
    template <class K> void OnEntityRemoved(typename K::Entity* pEntity);
    void OnPlayerCreated(Player* pPlayer);
    void OnPlayerRemoved(Player* pPlayer);
    void OnPlayerLeft(Player* pPlayer);
    void OnPlayerDied(Player* pPlayer);
    template <class K, class TFn> void ForEachViewer(typename K::Entity* pEntity, TFn&& fn);

    // --- World keys. ---------------------------------------------------------

    void AddWorldKey(int32_t a, int32_t b, int32_t c, int32_t d) { m_WorldKeys.Add(a, b, c, d); }
    void RemoveWorldKey(int32_t a, int32_t b, int32_t c, int32_t d) { m_WorldKeys.Remove(a, b, c, d); }
    void ClearWorldKeys() { m_WorldKeys.Clear(); }
    void SendWorldKeys(Player* pPlayer) { m_WorldKeys.SendTo(pPlayer); }
    size_t GetWorldKeyCount() const { return m_WorldKeys.GetCount(); }

private:
    struct PlayerState
    {
        static constexpr int WORDS = (MAX_VIEWERS + 31) / 32;
        CSpatialGrid m_Grid;
        uint32_t m_aSees[MAX_VIEWERS][WORDS] = {};      // row viewer, bit seen player
        ViewerList m_aLists[MAX_VIEWERS];               // each player's viewers, newest first
        CStreamNode m_aNodes[MAX_VIEWERS][MAX_VIEWERS]; // [seen][viewer]; linked while listed
        // Where the grid filed each player, and when: the queries find the
        // players of their cells here, in the grid's order, without walking
        // the cells. Column -1: not filed. Every move files a player anew, so
        // the count is wide enough never to wrap.
        // Padded to whole words of ids, never filed, for the cell sweeps.
        alignas(16) int32_t m_anColumn[WORDS * 32];
        alignas(16) int32_t m_anRow[WORDS * 32];
        uint64_t m_anFiled[MAX_VIEWERS] = {};
        uint64_t m_nFilings = 0;
    };

    template <class K> struct TEntityState
    {
        using Mirror = TEntityMirror<K::ID_COUNT, Streaming::GRID_CELLS, Streaming::GRID_CELLS, MAX_VIEWERS>;
        static constexpr int WORDS = Mirror::WORDS;
        CSpatialGrid m_Grid;
        Mirror m_Mirror;
        uint32_t m_aSees[MAX_VIEWERS][WORDS] = {};             // row viewer, bit entity
        uint32_t m_aHeld[MAX_VIEWERS][(WORDS + 31) / 32] = {}; // bit w: word w of the row is not zero
        uint16_t m_anHeldCount[MAX_VIEWERS] = {};              // ids in the row
    };

    template <class K> using StateOf = std::conditional_t<K::LIST == PlayerKind::LIST, PlayerState, TEntityState<K>>;

    // Where one player's view reaches for one walk or query, and which worlds
    // of the kind he sees.
    struct SView
    {
        bool bOwn = false;              // his own position is among the points
        CVector vecAt;                  // that position
        StreamSweep::SPoints points;    // his own points, then his target's
        StreamSweep::SPoints ownPoints; // his own alone
        StreamSweep::SWorlds worlds;
        StreamSweep::SLanes lanes;    // points and worlds, for one place at a time
        StreamSweep::SLanes anyWorld; // the points alone
    };

    // --- State access. ---------------------------------------------------------

    template <class K> StateOf<K>& State() { return std::get<StateOf<K>>(m_Kinds); }
    template <class K> const StateOf<K>& State() const { return std::get<StateOf<K>>(m_Kinds); }

    template <class K> void InitKind()
    {
        StateOf<K>& state = State<K>();
        state.m_Grid.Init(Streaming::GRID_CELLS, Streaming::GRID_CELLS, Streaming::GRID_MIN_X, Streaming::GRID_MIN_Y,
                          Streaming::GRID_MAX_X, Streaming::GRID_MAX_Y);
        if constexpr (K::LIST != PlayerKind::LIST)
            state.m_Grid.SetListener(&OnGridChange<K>, this);
        else
        {
            for (int i = 0; i < PlayerState::WORDS * 32; i++)
            {
                state.m_anColumn[i] = -1;
                state.m_anRow[i] = -1;
            }
            state.m_Grid.SetListener(&OnPlayerGridChange, this);
        }
    }

    // The grid linked or unlinked one of the kind's entities.
    template <class K> static void OnGridChange(void* pCore, void* pEntity, float fX, float fY, bool bLinked)
    {
        TStreamCore* pSelf = static_cast<TStreamCore*>(pCore);
        typename K::Entity& entity = *static_cast<typename K::Entity*>(pEntity);
        TEntityState<K>& state = pSelf->State<K>();
        const int nId = K::GetID(entity);
        if (!IsEntityId<K>(nId))
            return;
        if (!bLinked)
        {
            state.m_Mirror.Unfile(nId);
            return;
        }
        pSelf->Refresh<K>(entity);
        state.m_Mirror.File(nId, state.m_Grid.GetColumn(fX), state.m_Grid.GetRow(fY));
    }

    static void OnPlayerGridChange(void* pCore, void* pEntity, float fX, float fY, bool bLinked)
    {
        PlayerState& players = static_cast<TStreamCore*>(pCore)->State<PlayerKind>();
        const int nId = static_cast<Player*>(pEntity)->GetID();
        if (!IsViewerId(nId))
            return;
        players.m_anColumn[nId] = bLinked ? players.m_Grid.GetColumn(fX) : -1;
        players.m_anRow[nId] = bLinked ? players.m_Grid.GetRow(fY) : -1;
        players.m_anFiled[nId] = ++players.m_nFilings;
    }

    // Copies what the streamer judges by from the entity into the mirror.
    template <class K> void Refresh(const typename K::Entity& entity)
    {
        const int nId = K::GetID(entity);
        if (!IsEntityId<K>(nId))
            return;
        SStreamOwner owner;
        if constexpr (K::HAS_OWNER)
            owner = K::GetOwner(m_Env, entity);
        State<K>().m_Mirror.Set(nId, K::GetPosition(entity), K::GetWorld(entity), owner.nId, owner.nKey);
    }

    // --- Small helpers. ----------------------------------------------------------

    static bool IsViewerId(int nId) { return nId >= 0 && nId < MAX_VIEWERS; }
    template <class K> static bool IsEntityId(int nId) { return nId >= 0 && nId < K::ID_COUNT; }

    static bool TestBit(const uint32_t* pRow, int n) { return ((pRow[n >> 5] >> (n & 31)) & 1u) != 0; }
    static void SetBit(uint32_t* pRow, int n) { pRow[n >> 5] |= 1u << (n & 31); }
    static void ClearBit(uint32_t* pRow, int n) { pRow[n >> 5] &= ~(1u << (n & 31)); }
    template <size_t N> static void ZeroRow(uint32_t (&aRow)[N]) { memset(aRow, 0, sizeof(aRow)); }

    static void Unlink(CStreamNode* pNode) { ViewerList::Unlink(pNode); }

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

    template <class K> static bool WorldAllows(const Player* pViewer, int nWorld)
    {
        if constexpr (K::WORLD_RULE == EStreamWorldRule::SAME)
            return pViewer->GetWorld() == nWorld;
        else
            return pViewer->IsInWorld(nWorld);
    }

    // The worlds of the kind a viewer sees, for the sweeps.
    template <class K> static void WorldsOf(const Player* pViewer, StreamSweep::SWorlds& worlds)
    {
        worlds.Add(pViewer->GetWorld());
        if constexpr (K::WORLD_RULE == EStreamWorldRule::VISIBLE)
        {
            worlds.Add(0);
            worlds.Add(pViewer->GetSecondaryWorld());
            worlds.Add(pViewer->GetPrivateWorld());
        }
    }

    // An owned entity streams in around a player only for its owner, near a
    // spectate target for anybody, and for nobody once its owner has left:
    // a newcomer in his slot has another key. The mirror's owner settles the
    // query without touching the entity; the entity is asked only when it is
    // about to be sent.
    bool OwnerAdmits(const Player* pViewer, int nOwner, int32_t nOwnerKey, bool bNearTarget)
    {
        if (nOwner == SStreamOwner::NO_OWNER)
            return true;
        if (pViewer->GetID() == nOwner)
            return pViewer->GetKey() == nOwnerKey;
        if (!bNearTarget)
            return false;
        const Player* pOwner = FindLivePlayer(nOwner);
        return pOwner && pOwner->GetKey() == nOwnerKey;
    }
    template <class K>
    bool OwnerAllows(const Player* pViewer, const typename K::Entity& entity, bool bNearTarget = false)
    {
        if constexpr (K::HAS_OWNER)
        {
            const SStreamOwner owner = K::GetOwner(m_Env, entity);
            return OwnerAdmits(pViewer, owner.nId, owner.nKey, bNearTarget);
        }
        else
            return true;
    }
    template <class K> bool MirrorOwnerForbids(const Player* pViewer, int nId, bool bNearTarget)
    {
        if constexpr (K::HAS_OWNER)
        {
            const auto& mirror = State<K>().m_Mirror;
            return !OwnerAdmits(pViewer, mirror.GetOwner(nId), mirror.GetOwnerKey(nId), bNearTarget);
        }
        else
            return false;
    }

    // --- Bookkeeping. --------------------------------------------------------

    // False when the ids are out of range: nothing may then be sent.
    template <class K> bool Mark(int nViewer, int nEntity)
    {
        if (!IsViewerId(nViewer) || !IsEntityId<K>(nEntity))
            return false;
        StateOf<K>& state = State<K>();
        if constexpr (K::LIST != PlayerKind::LIST)
        {
            state.m_anHeldCount[nViewer] += TestBit(state.m_aSees[nViewer], nEntity) ? 0 : 1;
            SetBit(state.m_aHeld[nViewer], nEntity >> 5);
            state.m_Mirror.Hold(nViewer, nEntity);
        }
        SetBit(state.m_aSees[nViewer], nEntity);
        if constexpr (K::LIST == PlayerKind::LIST)
        {
            // A node still listed from an earlier stream-in keeps its place.
            CStreamNode* pNode = &state.m_aNodes[nEntity][nViewer];
            pNode->m_nID = nViewer;
            state.m_aLists[nEntity].PushFront(pNode);
        }
        return true;
    }

    // A player's viewer list keeps the node until its next prune.
    template <class K> void Unmark(int nViewer, int nEntity)
    {
        if (!IsViewerId(nViewer) || !IsEntityId<K>(nEntity))
            return;
        StateOf<K>& state = State<K>();
        if constexpr (K::LIST != PlayerKind::LIST)
            state.m_anHeldCount[nViewer] -= TestBit(state.m_aSees[nViewer], nEntity) ? 1 : 0;
        ClearBit(state.m_aSees[nViewer], nEntity);
        if constexpr (K::LIST != PlayerKind::LIST)
        {
            if (!state.m_aSees[nViewer][nEntity >> 5])
                ClearBit(state.m_aHeld[nViewer], nEntity >> 5);
            state.m_Mirror.Release(nViewer, nEntity);
        }
    }

    // Nothing of the kind on record for the viewer any more.
    template <class K> void ClearRow(int nViewer)
    {
        StateOf<K>& state = State<K>();
        if constexpr (K::LIST != PlayerKind::LIST)
        {
            ForEachHeldWord<K>(nViewer,
                               [&](int w)
                               {
                                   for (uint32_t nBits = state.m_aSees[nViewer][w]; nBits; nBits &= nBits - 1)
                                       state.m_Mirror.Release(nViewer, w * 32 + StreamSweep::LowestBit(nBits));
                               });
            ZeroRow(state.m_aHeld[nViewer]);
            state.m_anHeldCount[nViewer] = 0;
        }
        ZeroRow(state.m_aSees[nViewer]);
    }

    // fn(word) for the words of the viewer's row that hold an id, ascending.
    template <class K, class TFn> void ForEachHeldWord(int nViewer, TFn&& fn)
    {
        const auto& aHeld = State<K>().m_aHeld[nViewer];
        for (size_t h = 0; h < sizeof(aHeld) / sizeof(aHeld[0]); h++)
            for (uint32_t nWords = aHeld[h]; nWords; nWords &= nWords - 1)
                fn(static_cast<int>(h * 32) + StreamSweep::LowestBit(nWords));
    }

    // The first word of the viewer's row from nFrom on that holds an id; -1
    // when there is none.
    template <class K> int NextHeldWord(int nViewer, int nFrom) const
    {
        const auto& aHeld = State<K>().m_aHeld[nViewer];
        constexpr int CHUNKS = sizeof(aHeld) / sizeof(aHeld[0]);
        for (int h = nFrom >> 5; h < CHUNKS && nFrom < TEntityState<K>::WORDS; h++)
        {
            const uint32_t nWords = h == nFrom >> 5 ? aHeld[h] & (~0u << (nFrom & 31)) : aHeld[h];
            if (nWords)
                return h * 32 + StreamSweep::LowestBit(nWords);
        }
        return -1;
    }

    template <class K> bool SeesAnOccupant(int nViewer, const typename K::Entity& vehicle) const
    {
        for (int nSeat = 0; nSeat < K::SEAT_COUNT; nSeat++)
        {
            const int nOccupant = K::GetSeatPlayer(vehicle, nSeat);
            if (nOccupant != Streaming::NO_PLAYER_ID && IsStreamedId<PlayerKind>(nViewer, nOccupant))
                return true;
        }
        return false;
    }

    // Drops the viewers that no longer see the player or have left the pool.
    // A delete-pending viewer still counts: his removal owes the stream-out.
    void PruneViewers(int nSeen)
    {
        PlayerState& players = State<PlayerKind>();
        CStreamNode* pHead = players.m_aLists[nSeen].GetHead();
        for (CStreamNode* pNode = pHead->m_pNext; pNode != pHead;)
        {
            CStreamNode* pNext = pNode->m_pNext;
            const int nViewer = pNode->m_nID;
            if (!TestBit(players.m_aSees[nViewer], nSeen) || !m_Env.FindPlayer(nViewer))
            {
                Unlink(pNode);
                ClearBit(players.m_aSees[nViewer], nSeen);
            }
            pNode = pNext;
        }
    }

    // --- Passes' pieces (streampasses.h). --------------------------------------

    // A range of grid cells, both ends included.
    struct SBox
    {
        int nColumn0 = 0, nColumn1 = -1, nRow0 = 0, nRow1 = -1;
    };

    // What goes out of one kind for one viewer: aWords holds, for every word
    // of his seen row that held an id when judged, the ids of it to go (the
    // other words are not written), and anWords lists the words with any,
    // ascending.
    template <int N_WORDS> struct TOuts
    {
        // Provided, so that the words are not zeroed whole before each use.
        TOuts() {}

        int nWords = 0;
        int nHeld = 0;
        uint16_t anWords[N_WORDS];
        uint16_t anHeld[N_WORDS]; // the words he held
        uint32_t aWords[N_WORDS];
    };

    // Adds an id (word and bit) to what goes out, keeping the word list
    // ascending: ids go out in id order.
    template <int N_WORDS> static void AddOut(TOuts<N_WORDS>& outs, int nWord, uint32_t nBit)
    {
        if (!outs.aWords[nWord])
        {
            int i = outs.nWords++;
            for (; i > 0 && outs.anWords[i - 1] > nWord; i--)
                outs.anWords[i] = outs.anWords[i - 1];
            outs.anWords[i] = static_cast<uint16_t>(nWord);
        }
        outs.aWords[nWord] |= nBit;
    }

    // What one evaluation judged of one kind: what goes out for him, and what
    // his own grid query streams in, valid while no plugin code has run since.
    template <class K> struct TFinds
    {
        static constexpr int WORDS = TEntityState<K>::WORDS;
        TFinds() {}

        uint32_t nCalls = 0; // m_nOutsideCalls when judged
        bool bOwnIn = false; // aOwnIn holds his own query's finds
        int nOwnInLow = 0;   // the words of aOwnIn that are written and may hold any
        int nOwnInHigh = -1;
        TOuts<WORDS> outs;
        uint32_t aOwnIn[WORDS];
    };

    // His view for the evaluation, one per world rule: taken when first
    // needed and again after plugin code ran, which may have moved him.
    struct SEvaluationView
    {
        bool bTaken = false;
        uint32_t nCalls = 0;
        SView view;
    };

    struct SEvaluation
    {
        std::tuple<TFinds<VehicleKind>, TFinds<PickupKind>, TFinds<ObjectKind>, TFinds<CheckpointKind>,
                   TFinds<SphereKind>>
            finds;
        SEvaluationView aViews[2]; // same world, visible worlds
        template <class K> TFinds<K>& Of() { return std::get<TFinds<K>>(finds); }
    };

    template <class K> SView ViewOf(const Player* pPlayer, bool bOwn, bool bTarget);
    template <class K> SBox BoxAround(const CVector& vecCentre);
    template <class K> bool IsDense(const SBox& box);
    template <class K> const SView& EvaluationView(Player* pPlayer, SEvaluation& evaluation);
    template <class K> void SweepIns(const uint32_t* pSees, const StreamSweep::SPoints& points,
                                     const StreamSweep::SWorlds& worlds, const SBox& box, uint32_t* pIns);
    template <class K> void Judge(const SView& view, int nViewer, TFinds<K>& finds);
    template <class K, int N_POINTS>
    int WalkCells(const SView& view, const SBox& box, const uint32_t* pHeldAt, TFinds<K>& finds);
    template <class K> void JudgeAndStreamOut(Player* pPlayer, SEvaluation& evaluation);

    template <class K> uint32_t InReach(int nWord, uint32_t nIds, const SView& view, float fRangeSquared, bool bWorlds);
    template <class K> void ListHeldWords(int nViewer, TOuts<TEntityState<K>::WORDS>& outs);
    template <class K> void AddOutOfReach(const SView& view, float fRangeSquared, bool bWorlds, const uint32_t* pTest,
                                          TOuts<TEntityState<K>::WORDS>& outs);
    template <class K> void OutOfReach(int nViewer, const SView& view, float fRangeSquared, bool bWorlds,
                                       TOuts<TEntityState<K>::WORDS>& outs);
    template <class K> void StreamOutOfReach(Player* pPlayer, bool bTargetOnly);
    template <class K> void StreamOutAll(Player* pPlayer, const TOuts<TEntityState<K>::WORDS>& outs);
    template <class K> void StreamOutFound(Player* pPlayer, int nEntity);
    void WalkViewers(Player* pPlayer);
    void DropPlayersOfOtherWorlds(Player* pPlayer);
    bool WalkVehicles(Player* pPlayer, SEvaluation& evaluation);
    template <bool B_TARGET> void QueryAll(Player* pPlayer, const CVector& vecCentre, SEvaluation* pEvaluation);
    template <class K, bool B_TARGET>
    void QueryKind(Player* pPlayer, const CVector& vecCentre, SEvaluation* pEvaluation);
    template <class K, bool B_TARGET> void Query(Player* pPlayer, const CVector& vecCentre);
    template <bool B_TARGET> void QueryPlayers(Player* pPlayer, const CVector& vecCentre);
    template <class K, bool B_TARGET> void NearEntity(Player* pPlayer, int nEntity);

    // --- Hooks' pieces (streamhooks.h). ----------------------------------------

    template <class K> void OnPlainChanged(typename K::Entity* pEntity);
    void OnVehicleChanged(Vehicle* pVehicle);
    void OnVehicleRemovedStreamOut(Vehicle* pVehicle, Player* pViewer);
    bool ReassignIfControllerLacks(Vehicle* pVehicle, int nVehicle);
    void ReassignSyncOf(int nPlayerId);
    template <class K> void ReleaseAll(Player* pPlayer);
    template <class K> void ReleaseOwnedBy(int nOwner, int32_t nOwnerKey);

    TEnv m_Env;
    uint32_t m_nPlayerPassInterval;
    uint32_t m_nVehiclePassInterval;
    uint32_t m_nPlayerPassStart = 0;
    uint32_t m_nVehiclePassStart = 0;
    int32_t m_nNextPlayer = 0;
    int32_t m_nNextVehicle = VehicleKind::FIRST_ID;
    std::tuple<PlayerState, TEntityState<VehicleKind>, TEntityState<PickupKind>, TEntityState<ObjectKind>,
               TEntityState<CheckpointKind>, TEntityState<SphereKind>>
        m_Kinds;
    TWorldKeys<TEnv> m_WorldKeys;
    uint32_t m_nOutsideCalls = 0; // seat releases and sync hand-overs the evaluations made: plugin code may run
};
