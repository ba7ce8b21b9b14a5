/*
 * Keeps its own flat copy of a test world and works out from it who sees what. Load takes the full
 * snapshot and must come first, UpdatePositions then refreshes coordinates and look-ahead points
 * alone, and Pass turns the copy into sightings that Sees reads back. Those sightings carry over
 * from one pass to the next, because whether a pair was seen before decides which distance applies
 * to it. Players have separate arrays and rules, while the other kinds share one structure filled
 * from the rule table.
 */
#pragma once

// The streaming rules without any of the streamer's machinery: every entity
// is tested against every player in every pass, positions in flat arrays,
// the distances and rules from the rules' own kind table. The streamer's
// speed bar.

#include <cstdint>
#include <vector>

#include "tests/unit/test_streamer_model.h"
#include "tests/unit/test_streamer_world.h"

class CBruteForceStreamer
{
public:
    // Sizes every per-player array and the rows of each seen table; players with a higher index
    // are not loaded.
    static constexpr int PLAYERS = 100;

    // Copies the present players and entities of the world.
    void Load(CTestWorld& world)
    {
        // An absent player's other fields keep their old values, which is harmless because every
        // reader checks m_abPresent first.
        for (int i = 0; i < PLAYERS; i++)
        {
            const CTestPlayer* pPlayer = world.Player(i);
            m_abPresent[i] = pPlayer != nullptr;
            if (!pPlayer)
                continue;
            m_abSpawned[i] = pPlayer->m_bSpawned;
            LoadPlayerPosition(i, *pPlayer);
            m_anWorld[i] = pPlayer->m_nWorld;
            m_anSecondary[i] = pPlayer->m_nSecondaryWorld;
            m_anTarget[i] = pPlayer->m_nSpectateTarget;
        }
        LoadKind<TVehicles>(world);
        LoadKind<TPickups>(world);
        LoadKind<TObjects>(world);
        LoadKind<TCheckpoints>(world);
        LoadKind<TSpheres>(world);
    }

    // New positions of the same players and entities; what is seen stays.
    void UpdatePositions(CTestWorld& world)
    {
        // Spawn state, worlds and spectate targets are not read again here, so a change to them
        // needs a new Load.
        for (int i = 0; i < PLAYERS; i++)
            if (const CTestPlayer* pPlayer = world.Player(i))
                LoadPlayerPosition(i, *pPlayer);
        UpdateKind<TVehicles>(world);
        UpdateKind<TPickups>(world);
        UpdateKind<TObjects>(world);
        UpdateKind<TCheckpoints>(world);
        UpdateKind<TSpheres>(world);
    }

    // Every pair judged once: a seen pair stays while within the out
    // distance, an unseen one comes in within the in distance.
    void Pass()
    {
        // Each viewer writes only his own row and reads nobody else's, so the order of viewers
        // does not affect the result.
        for (int v = 0; v < PLAYERS; v++)
        {
            if (!m_abPresent[v])
                continue;
            PassPlayers(v);
            for (SKind& kind : m_aKinds)
                PassKind(kind, v);
        }
    }

    bool Sees(int nKind, int nViewer, int nEntity) const
    {
        if (nKind == TK_PLAYER)
            return m_abSeesPlayer[nViewer][nEntity];
        const SKind& kind = m_aKinds[nKind - 1];
        return kind.seen[static_cast<size_t>(nViewer) * kind.nIds + nEntity] != 0;
    }

    // Counts id slots, including empty ones, so it bounds a loop over Sees. For kinds other than
    // players it is 0 until Load has run.
    int IdCount(int nKind) const { return nKind == TK_PLAYER ? PLAYERS : m_aKinds[nKind - 1].nIds; }

private:
    // The vectors from ids to owner run in parallel, one element per present entity, whereas seen
    // is indexed by entity id. With 2000 ids, viewer 2 and entity 5 meet at 2 * 2000 + 5 = 4005.
    struct SKind
    {
        int nIds = 0;
        float fIn = 0, fOut = 0;
        bool bSameWorld = false, bHasOwner = false;
        std::vector<int> ids; // the present entities
        std::vector<float> x, y, z;
        std::vector<int> world, owner;
        std::vector<uint8_t> seen; // [viewer * nIds + id]
    };

    template <class K> void LoadKind(CTestWorld& world)
    {
        SKind& kind = m_aKinds[K::LIST - 1];
        const StreamModel::SKindRules& rules = StreamModel::RULES[K::LIST];
        // Starting afresh keeps a second Load from appending to the old lists, and forgets what
        // was seen of this kind.
        kind = SKind();
        kind.nIds = rules.nIds;
        kind.fIn = rules.fIn;
        kind.fOut = rules.fOut;
        kind.bSameWorld = rules.bSameWorld;
        kind.bHasOwner = rules.bOwned;
        kind.seen.assign(static_cast<size_t>(PLAYERS) * rules.nIds, 0);
        for (int nId = 0; nId < rules.nIds; nId++)
        {
            const CTestEntity* pEntity = world.Get<K>(nId);
            if (!pEntity)
                continue;
            kind.ids.push_back(nId);
            kind.x.push_back(pEntity->m_vecPosition.x);
            kind.y.push_back(pEntity->m_vecPosition.y);
            kind.z.push_back(pEntity->m_vecPosition.z);
            kind.world.push_back(pEntity->m_nWorld);
            // An owner who has left leaves it to nobody: -2.
            const CTestPlayer* pOwner = pEntity->m_nOwner >= 0 ? world.Player(pEntity->m_nOwner) : nullptr;
            // The key tells the owner from a later player in the same slot, who must not inherit
            // the entity.
            const bool bOwnerThere = pOwner && pOwner->GetKey() == pEntity->m_nOwnerKey;
            kind.owner.push_back(pEntity->m_nOwner < 0 ? -1 : bOwnerThere ? pEntity->m_nOwner : -2);
        }
    }

    void LoadPlayerPosition(int i, const CTestPlayer& player)
    {
        m_afX[i] = player.m_vecPosition.x;
        m_afY[i] = player.m_vecPosition.y;
        m_afZ[i] = player.m_vecPosition.z;
        // The point the player reaches after LOOK_AHEAD at his average speed; standing still, it
        // equals his position.
        const CVector vecAhead = player.m_vecPosition + player.m_vecAverageSpeed * StreamModel::LOOK_AHEAD;
        m_afAheadX[i] = vecAhead.x;
        m_afAheadY[i] = vecAhead.y;
        m_afAheadZ[i] = vecAhead.z;
    }

    // Every id listed by LoadKind must still exist in the world, since the entity is dereferenced
    // without a check.
    template <class K> void UpdateKind(CTestWorld& world)
    {
        SKind& kind = m_aKinds[K::LIST - 1];
        for (size_t i = 0; i < kind.ids.size(); i++)
        {
            const CTestEntity* pEntity = world.Get<K>(kind.ids[i]);
            kind.x[i] = pEntity->m_vecPosition.x;
            kind.y[i] = pEntity->m_vecPosition.y;
            kind.z[i] = pEntity->m_vecPosition.z;
        }
    }

    static float DistanceSquared(float fAx, float fAy, float fAz, float fBx, float fBy, float fBz)
    {
        const float fDx = fBx - fAx, fDy = fBy - fAy, fDz = fBz - fAz;
        return fDz * fDz + (fDx * fDx + fDy * fDy);
    }

    // Either the position or the look-ahead point is enough, and the limit itself counts as
    // inside. The range comes squared, so 100 units is passed as 10000 and no root is taken. A
    // player who is not spawned has nothing in range.
    bool InRange(int p, float fX, float fY, float fZ, float fRangeSquared) const
    {
        if (!m_abSpawned[p])
            return false;
        return DistanceSquared(m_afX[p], m_afY[p], m_afZ[p], fX, fY, fZ) <= fRangeSquared ||
               DistanceSquared(m_afAheadX[p], m_afAheadY[p], m_afAheadZ[p], fX, fY, fZ) <= fRangeSquared;
    }

    // Lets a spectator see from his target's place, provided the target is present and spawned. A
    // target of PLAYERS or more means none; a negative one would index before the array.
    bool InRangeOfTarget(int p, float fX, float fY, float fZ, float fRangeSquared) const
    {
        const int t = m_anTarget[p];
        return t < PLAYERS && m_abPresent[t] && InRange(t, fX, fY, fZ, fRangeSquared);
    }

    // World 0 is visible from everywhere, and 10000 + v to viewer v alone: 10007 shows only to
    // player 7.
    bool SeesWorld(int v, int nWorld) const
    {
        return nWorld == 0 || nWorld == m_anWorld[v] || nWorld == m_anSecondary[v] || nWorld == 10000 + v;
    }

    void PassPlayers(int v)
    {
        const float IN = StreamModel::RULES[StreamModel::PLAYER].fIn * StreamModel::RULES[StreamModel::PLAYER].fIn;
        const float OUT = StreamModel::RULES[StreamModel::PLAYER].fOut * StreamModel::RULES[StreamModel::PLAYER].fOut;
        for (int q = 0; q < PLAYERS; q++)
        {
            if (q == v || !m_abPresent[q])
                continue;
            bool& bSeen = m_abSeesPlayer[v][q];
            // Players need the very same world; neither world 0 nor the secondary world helps
            // here.
            if (m_anWorld[v] != m_anWorld[q])
            {
                bSeen = false;
                continue;
            }
            // The two distances stop flicker at the edge: with 100 in and 120 out, a pair at 110
            // keeps whatever state it had. Spawning of q matters only for coming in by the
            // viewer's own range, so a seen player who despawns stays until another test drops
            // him.
            if (bSeen)
                bSeen = InRange(v, m_afX[q], m_afY[q], m_afZ[q], OUT) ||
                        InRangeOfTarget(v, m_afX[q], m_afY[q], m_afZ[q], OUT);
            else
                bSeen = (m_abSpawned[q] && InRange(v, m_afX[q], m_afY[q], m_afZ[q], IN)) ||
                        InRangeOfTarget(v, m_afX[q], m_afY[q], m_afZ[q], IN);
        }
    }

    void PassKind(SKind& kind, int v)
    {
        const float fIn = kind.fIn * kind.fIn, fOut = kind.fOut * kind.fOut;
        uint8_t* pSeen = &kind.seen[static_cast<size_t>(v) * kind.nIds];
        const size_t nCount = kind.ids.size();
        for (size_t i = 0; i < nCount; i++)
        {
            uint8_t& nSeen = pSeen[kind.ids[i]];
            const bool bWorld = kind.bSameWorld ? kind.world[i] == m_anWorld[v] : SeesWorld(v, kind.world[i]);
            if (!bWorld)
            {
                nSeen = 0;
                continue;
            }
            const float fX = kind.x[i], fY = kind.y[i], fZ = kind.z[i];
            if (nSeen)
                nSeen = InRange(v, fX, fY, fZ, fOut) || InRangeOfTarget(v, fX, fY, fZ, fOut);
            else
            {
                // Ownership is tested only on coming in. An owned entity enters by its owner's own
                // range, or for anyone whose spectate target is near it; -2 blocks both ways.
                // Kinds without owners use -1, open to all.
                const int nOwner = kind.bHasOwner ? kind.owner[i] : -1;
                nSeen = nOwner != -2 && (((nOwner < 0 || nOwner == v) && InRange(v, fX, fY, fZ, fIn)) ||
                                         InRangeOfTarget(v, fX, fY, fZ, fIn));
            }
        }
    }

    bool m_abPresent[PLAYERS] = {};
    bool m_abSpawned[PLAYERS] = {};
    float m_afX[PLAYERS] = {}, m_afY[PLAYERS] = {}, m_afZ[PLAYERS] = {};
    float m_afAheadX[PLAYERS] = {}, m_afAheadY[PLAYERS] = {}, m_afAheadZ[PLAYERS] = {};
    int m_anWorld[PLAYERS] = {}, m_anSecondary[PLAYERS] = {}, m_anTarget[PLAYERS] = {};
    // Indexed [viewer][seen player]; the two directions are separate and can differ.
    bool m_abSeesPlayer[PLAYERS][PLAYERS] = {};
    // Players are not stored here, so a kind's slot is its list number minus one.
    SKind m_aKinds[TK_COUNT - 1];
};
