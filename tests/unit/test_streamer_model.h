#pragma once

// The streaming rules written out plainly, for the streamer's tests to compare
// against: every decision tests every entity, state lives in plain arrays,
// and every stream message is recorded for its receiver. Nothing here comes
// from the streamer: the kind table, the distances, the world and owner
// rules, the grid cells of the queries and the order of the steps are the
// rules themselves.

#include <algorithm>
#include <cstdint>
#include <vector>

namespace StreamModel
{
enum EKind
{
    PLAYER,
    VEHICLE,
    PICKUP,
    OBJECT,
    CHECKPOINT,
    SPHERE,
    KINDS
};

struct SKindRules
{
    int nIds;
    float fIn;
    float fOut;
    bool bSameWorld; // false: seen from world 0, the own, secondary or private world
    bool bOwned;     // an owner restricts who gets it near himself
};

// Ids, in and out distances, world rule, owner rule.
constexpr SKindRules RULES[KINDS] = {
    {100, 320.0f, 340.0f, true, false},   // players
    {1001, 280.0f, 300.0f, true, false},  // vehicles, ids 1..1000
    {2000, 150.0f, 170.0f, false, false}, // pickups
    {3000, 240.0f, 260.0f, false, false}, // objects
    {2000, 280.0f, 300.0f, false, true},  // checkpoints
    {2000, 280.0f, 300.0f, false, true},  // spheres
};

constexpr int PLAYERS = 100;
constexpr int NONE = 255;
constexpr int SEATS = 9;
constexpr float LOOK_AHEAD = 40.0f;
// The grid the queries run on: 50 x 50 cells of 80 x 80 over x -2400..1600,
// y -2000..2000; a query takes the whole cells around its square.
constexpr int CELLS = 50;
constexpr float GRID_MIN_X = -2400.0f;
constexpr float GRID_MIN_Y = -2000.0f;
constexpr float CELL_SIZE = 80.0f;

struct SMessage
{
    int nKind;
    bool bIn;
    int nId;

    bool operator==(const SMessage& other) const
    {
        return nKind == other.nKind && bIn == other.bIn && nId == other.nId;
    }
};

class CStreamModel
{
public:
    CStreamModel()
    {
        for (int k = 0; k < KINDS; k++)
        {
            if (k != PLAYER)
                m_aEntities[k].resize(RULES[k].nIds);
            for (int v = 0; v < PLAYERS; v++)
                m_aSeen[k][v].assign(RULES[k].nIds, false);
        }
    }

    // --- Players. ----------------------------------------------------------

    void AddPlayer(int p, bool bSpawned, float fX, float fY, float fZ, int nWorld)
    {
        m_aPlayers[p] = SPlayer();
        m_aPlayers[p].bPresent = true;
        m_aPlayers[p].nWorld = nWorld;
        m_anGeneration[p]++;
        for (int k = 0; k < KINDS; k++)
            std::fill(m_aSeen[k][p].begin(), m_aSeen[k][p].end(), false);
        for (int v = 0; v < PLAYERS; v++)
            m_aSeen[PLAYER][v][p] = false;
        m_aPlayers[p].bSpawned = bSpawned;
        Place(p, fX, fY, fZ);
    }

    // Filed in the grid at the new place, newest in its cell.
    void Place(int p, float fX, float fY, float fZ)
    {
        SPlayer& player = m_aPlayers[p];
        player.fX = fX;
        player.fY = fY;
        player.fZ = fZ;
        player.bInGrid = true;
        player.nFiled = ++m_nFilings;
    }

    void SetSpeed(int p, float fX, float fY, float fZ)
    {
        m_aPlayers[p].fSpeedX = fX;
        m_aPlayers[p].fSpeedY = fY;
        m_aPlayers[p].fSpeedZ = fZ;
    }
    void SetWorld(int p, int nWorld) { m_aPlayers[p].nWorld = nWorld; }
    void SetSecondaryWorld(int p, int nWorld) { m_aPlayers[p].nSecondary = nWorld; }
    void SetTarget(int p, int nTarget) { m_aPlayers[p].nTarget = nTarget; }
    void SetSpawned(int p, bool bSpawned) { m_aPlayers[p].bSpawned = bSpawned; }
    void SetPlayerPending(int p) { m_aPlayers[p].bPending = true; }

    void Seat(int p, int nVehicle, int nSeat)
    {
        m_aEntities[VEHICLE][nVehicle].anSeats[nSeat] = p;
        m_aPlayers[p].nSeat = nVehicle;
    }

    // Death: unspawned and out of the grid, then cut down to what lies near
    // the target, or to nothing without one.
    void KillPlayer(int p)
    {
        m_aPlayers[p].bSpawned = false;
        m_aPlayers[p].bInGrid = false;
        if (m_aPlayers[p].nTarget == NONE)
        {
            ReleaseEverything(p);
            return;
        }
        for (int q = 0; q < PLAYERS; q++)
            if (m_aSeen[PLAYER][p][q] && Live(q) && !TargetReaches(p, Pos(q), RULES[PLAYER].fOut))
                StreamOut(p, PLAYER, q);
        for (int v = 0; v < PLAYERS; v++)
            if (m_aSeen[PLAYER][v][p] && Live(v))
                StreamOut(v, PLAYER, p);
        for (int k : {VEHICLE, OBJECT, PICKUP, CHECKPOINT, SPHERE})
            for (int e = 0; e < RULES[k].nIds; e++)
            {
                if (!m_aSeen[k][p][e])
                    continue;
                const SEntity& entity = m_aEntities[k][e];
                if (!entity.bPresent)
                    m_aSeen[k][p][e] = false;
                else if (!entity.bPending && !TargetReaches(p, Pos(entity), RULES[k].fOut))
                    StreamOut(p, k, e);
            }
    }

    // What he owned goes out for everybody who still has it.
    void RemovePlayer(int p)
    {
        m_aPlayers[p].bInGrid = false;
        ReleaseEverything(p);
        m_aPlayers[p] = SPlayer();
        for (int k : {CHECKPOINT, SPHERE})
            for (int e = 0; e < RULES[k].nIds; e++)
            {
                const SEntity& entity = m_aEntities[k][e];
                if (entity.nOwner != p || entity.nOwnerGeneration != m_anGeneration[p])
                    continue;
                for (int v = 0; v < PLAYERS; v++)
                    if (m_aSeen[k][v][e] && Live(v))
                    {
                        if (!entity.bPresent)
                            m_aSeen[k][v][e] = false;
                        else if (!entity.bPending)
                            StreamOut(v, k, e);
                    }
            }
    }

    // --- Entities. -----------------------------------------------------------

    // The owner is the player in that slot now; a free slot gives none.
    void AddEntity(int k, int e, float fX, float fY, float fZ, int nWorld, int nOwner, bool bJudge)
    {
        SEntity& entity = m_aEntities[k][e];
        entity = SEntity();
        entity.bPresent = true;
        entity.fX = fX;
        entity.fY = fY;
        entity.fZ = fZ;
        entity.nWorld = nWorld;
        const bool bOwner = nOwner >= 0 && nOwner < PLAYERS && m_aPlayers[nOwner].bPresent;
        entity.nOwner = bOwner ? nOwner : -1;
        entity.nOwnerGeneration = bOwner ? m_anGeneration[nOwner] : 0;
        if (bJudge)
            EntityChanged(k, e);
    }

    void MoveEntity(int k, int e, float fX, float fY, float fZ, bool bJudge)
    {
        SEntity& entity = m_aEntities[k][e];
        entity.fX = fX;
        entity.fY = fY;
        entity.fZ = fZ;
        if (bJudge)
            EntityChanged(k, e);
    }

    void SetEntityWorld(int k, int e, int nWorld)
    {
        m_aEntities[k][e].nWorld = nWorld;
        EntityChanged(k, e);
    }

    void SetEntityPending(int k, int e) { m_aEntities[k][e].bPending = true; }

    // Out for everybody who has it; a vehicle's living occupants leave their
    // seats first, and a viewer who still sees an occupant loses him first.
    void RemoveEntity(int k, int e)
    {
        SEntity& entity = m_aEntities[k][e];
        if (k == VEHICLE)
            for (int s = 0; s < SEATS; s++)
                if (entity.anSeats[s] != NONE && Live(entity.anSeats[s]))
                    LeaveSeat(entity.anSeats[s]);
        for (int v = 0; v < PLAYERS; v++)
        {
            if (!m_aSeen[k][v][e])
                continue;
            if (!Live(v))
            {
                m_aSeen[k][v][e] = false;
                continue;
            }
            if (k == VEHICLE)
                for (int s = 0; s < SEATS; s++)
                {
                    const int q = entity.anSeats[s];
                    if (q == NONE || !m_aSeen[PLAYER][v][q])
                        continue;
                    if (m_aPlayers[q].bPresent)
                        StreamOut(v, PLAYER, q);
                    else
                        m_aSeen[PLAYER][v][q] = false;
                }
            Send(v, k, false, e);
        }
        entity = SEntity();
    }

    // --- Evaluations. ----------------------------------------------------------

    void RunPass()
    {
        for (int p = 0; p < PLAYERS; p++)
            if (Live(p))
                UpdatePlayer(p);
    }

    void UpdatePlayer(int p)
    {
        if (!Live(p))
            return;
        SPlayer& player = m_aPlayers[p];
        StreamOutOfReach(p, OBJECT);
        StreamOutOfReach(p, PICKUP);
        // His viewers judge him from their side.
        for (int v = 0; v < PLAYERS; v++)
            if (m_aSeen[PLAYER][v][p] && Live(v) &&
                (m_aPlayers[v].nWorld != player.nWorld || !InRangeOrTarget(v, Pos(p), RULES[PLAYER].fOut)))
                StreamOut(v, PLAYER, p);
        // Whom he sees in another world goes at once.
        for (int q = 0; q < PLAYERS; q++)
            if (m_aSeen[PLAYER][p][q] && Live(q) && m_aPlayers[q].nWorld != player.nWorld)
                StreamOut(p, PLAYER, q);
        // Vehicles: he leaves a seat in another world before any goes out;
        // his own seat keeps its vehicle.
        if (player.nSeat != 0 && m_aSeen[VEHICLE][p][player.nSeat] && EntityLive(VEHICLE, player.nSeat) &&
            m_aEntities[VEHICLE][player.nSeat].nWorld != player.nWorld)
            LeaveSeat(p);
        for (int w = 0; w < RULES[VEHICLE].nIds; w++)
        {
            if (!m_aSeen[VEHICLE][p][w])
                continue;
            const SEntity& vehicle = m_aEntities[VEHICLE][w];
            if (!vehicle.bPresent)
            {
                m_aSeen[VEHICLE][p][w] = false;
                continue;
            }
            if (vehicle.bPending)
                continue;
            if (vehicle.nWorld != player.nWorld && player.nSeat == w)
                LeaveSeat(p);
            if (player.nSeat != w &&
                (vehicle.nWorld != player.nWorld || !InRangeOrTarget(p, Pos(vehicle), RULES[VEHICLE].fOut)))
                StreamOut(p, VEHICLE, w);
        }
        StreamOutOfReach(p, CHECKPOINT);
        StreamOutOfReach(p, SPHERE);
        if (player.bSpawned)
            Queries(p, p, true);
        const int t = player.nTarget;
        if (t < PLAYERS && Live(t) && m_aPlayers[t].bSpawned)
            Queries(p, t, false);
    }

    // --- What happened. ------------------------------------------------------------

    std::vector<SMessage> TakeMessages(int v)
    {
        std::vector<SMessage> messages;
        messages.swap(m_aMessages[v]);
        return messages;
    }

    bool Sees(int k, int v, int e) const { return m_aSeen[k][v][e]; }

private:
    struct SPlayer
    {
        bool bPresent = false, bPending = false, bSpawned = false, bInGrid = false;
        float fX = 0, fY = 0, fZ = 0;
        float fSpeedX = 0, fSpeedY = 0, fSpeedZ = 0;
        int nWorld = 1, nSecondary = 0, nTarget = NONE, nSeat = 0;
        uint64_t nFiled = 0;
    };

    struct SEntity
    {
        bool bPresent = false, bPending = false;
        float fX = 0, fY = 0, fZ = 0;
        int nWorld = 0, nOwner = -1;
        uint32_t nOwnerGeneration = 0; // which player of the owner's slot
        int anSeats[SEATS] = {NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE};
    };

    struct SPoint
    {
        float fX, fY, fZ;
    };

    static int Cell(float fOffset)
    {
        const float fIndex = fOffset / CELL_SIZE;
        if (!(fIndex >= 0.0f))
            return 0;
        if (fIndex >= static_cast<float>(CELLS))
            return CELLS - 1;
        return static_cast<int>(fIndex);
    }
    static int Column(float fX) { return Cell(fX - GRID_MIN_X); }
    static int Row(float fY) { return Cell(fY - GRID_MIN_Y); }

    static float DistanceSquared(const SPoint& a, const SPoint& b)
    {
        const float fDx = b.fX - a.fX, fDy = b.fY - a.fY, fDz = b.fZ - a.fZ;
        return fDz * fDz + (fDx * fDx + fDy * fDy);
    }

    SPoint Pos(int p) const { return {m_aPlayers[p].fX, m_aPlayers[p].fY, m_aPlayers[p].fZ}; }
    static SPoint Pos(const SEntity& entity) { return {entity.fX, entity.fY, entity.fZ}; }

    bool Live(int p) const { return p >= 0 && p < PLAYERS && m_aPlayers[p].bPresent && !m_aPlayers[p].bPending; }
    bool EntityLive(int k, int e) const { return m_aEntities[k][e].bPresent && !m_aEntities[k][e].bPending; }

    // Within r of where he is, or of where his average speed takes him in 40
    // steps; nowhere while he is not spawned.
    bool Reaches(int p, const SPoint& point, float fRange) const
    {
        if (p < 0 || p >= PLAYERS || !m_aPlayers[p].bPresent || !m_aPlayers[p].bSpawned)
            return false;
        const SPlayer& player = m_aPlayers[p];
        const SPoint ahead = {player.fX + player.fSpeedX * LOOK_AHEAD, player.fY + player.fSpeedY * LOOK_AHEAD,
                              player.fZ + player.fSpeedZ * LOOK_AHEAD};
        return DistanceSquared(Pos(p), point) <= fRange * fRange || DistanceSquared(ahead, point) <= fRange * fRange;
    }
    bool TargetReaches(int p, const SPoint& point, float fRange) const
    {
        return Reaches(m_aPlayers[p].nTarget, point, fRange);
    }
    bool InRangeOrTarget(int p, const SPoint& point, float fRange) const
    {
        return Reaches(p, point, fRange) || TargetReaches(p, point, fRange);
    }

    bool SeesWorld(int k, int v, int nWorld) const
    {
        const SPlayer& viewer = m_aPlayers[v];
        if (RULES[k].bSameWorld)
            return nWorld == viewer.nWorld;
        return nWorld == 0 || nWorld == viewer.nWorld || nWorld == viewer.nSecondary || nWorld == 10000 + v;
    }

    // An owned entity comes in near a player only for its owner and near a
    // spectate target for anybody, while the owner is there; once he has
    // left, for nobody.
    bool OwnerAllows(int k, int e, int v, bool bNearTarget) const
    {
        const SEntity& entity = m_aEntities[k][e];
        if (!RULES[k].bOwned || entity.nOwner < 0)
            return true;
        const bool bOwnerThere = Live(entity.nOwner) && m_anGeneration[entity.nOwner] == entity.nOwnerGeneration;
        return bOwnerThere && (bNearTarget || entity.nOwner == v);
    }

    void Send(int v, int k, bool bIn, int e)
    {
        m_aMessages[v].push_back({k, bIn, e});
        m_aSeen[k][v][e] = bIn;
    }

    // A player seated in a vehicle the viewer does not know never comes in.
    void StreamIn(int v, int k, int e)
    {
        if (k == PLAYER && m_aPlayers[e].nSeat != 0 && !m_aSeen[VEHICLE][v][m_aPlayers[e].nSeat])
            return;
        Send(v, k, true, e);
    }

    // A vehicle never goes while the viewer sees someone in it.
    void StreamOut(int v, int k, int e)
    {
        if (k == VEHICLE)
            for (int q : m_aEntities[VEHICLE][e].anSeats)
                if (q != NONE && m_aSeen[PLAYER][v][q])
                    return;
        Send(v, k, false, e);
    }

    void LeaveSeat(int p)
    {
        const int w = m_aPlayers[p].nSeat;
        for (int& q : m_aEntities[VEHICLE][w].anSeats)
            if (q == p)
                q = NONE;
        m_aPlayers[p].nSeat = 0;
    }

    void StreamOutOfReach(int p, int k)
    {
        for (int e = 0; e < RULES[k].nIds; e++)
        {
            if (!m_aSeen[k][p][e])
                continue;
            const SEntity& entity = m_aEntities[k][e];
            if (!entity.bPresent)
                m_aSeen[k][p][e] = false;
            else if (!entity.bPending &&
                     (!SeesWorld(k, p, entity.nWorld) || !InRangeOrTarget(p, Pos(entity), RULES[k].fOut)))
                StreamOut(p, k, e);
        }
    }

    // The grid queries around player c (p himself, or his target): whole
    // cells around the square of the in distance, reach judged from c; near
    // himself the owner rule holds and players come in both ways.
    void Queries(int p, int c, bool bOwn)
    {
        const SPlayer& centre = m_aPlayers[c];
        for (int k : {VEHICLE, PLAYER, PICKUP, OBJECT, CHECKPOINT, SPHERE})
        {
            const float fIn = RULES[k].fIn;
            const int c0 = Column(centre.fX - fIn), c1 = Column(centre.fX + fIn);
            const int r0 = Row(centre.fY - fIn), r1 = Row(centre.fY + fIn);
            auto inCells = [&](float fX, float fY)
            {
                const int nColumn = Column(fX), nRow = Row(fY);
                return nColumn >= c0 && nColumn <= c1 && nRow >= r0 && nRow <= r1;
            };
            if (k == PLAYER)
            {
                // Grid order: columns, then rows, then the newest filed first.
                std::vector<int> found;
                for (int q = 0; q < PLAYERS; q++)
                    if (m_aPlayers[q].bPresent && m_aPlayers[q].bInGrid && inCells(m_aPlayers[q].fX, m_aPlayers[q].fY))
                        found.push_back(q);
                std::sort(found.begin(), found.end(),
                          [&](int a, int b)
                          {
                              const SPlayer &pa = m_aPlayers[a], &pb = m_aPlayers[b];
                              if (Column(pa.fX) != Column(pb.fX))
                                  return Column(pa.fX) < Column(pb.fX);
                              if (Row(pa.fY) != Row(pb.fY))
                                  return Row(pa.fY) < Row(pb.fY);
                              return pa.nFiled > pb.nFiled;
                          });
                for (int q : found)
                {
                    if (q == p || !Live(q) || m_aSeen[PLAYER][p][q] || (bOwn && !m_aPlayers[q].bSpawned) ||
                        m_aPlayers[q].nWorld != m_aPlayers[p].nWorld || !Reaches(c, Pos(q), fIn))
                        continue;
                    StreamIn(p, PLAYER, q);
                    if (bOwn && !m_aSeen[PLAYER][q][p])
                        StreamIn(q, PLAYER, p);
                }
                continue;
            }
            for (int e = 0; e < RULES[k].nIds; e++)
            {
                const SEntity& entity = m_aEntities[k][e];
                if (!EntityLive(k, e) || m_aSeen[k][p][e] || !inCells(entity.fX, entity.fY) ||
                    !SeesWorld(k, p, entity.nWorld) || !OwnerAllows(k, e, p, !bOwn) || !Reaches(c, Pos(entity), fIn))
                    continue;
                StreamIn(p, k, e);
            }
        }
    }

    // Created, moved or re-worlded: judged against every player at once.
    void EntityChanged(int k, int e)
    {
        SEntity& entity = m_aEntities[k][e];
        if (!entity.bPresent || entity.bPending)
            return;
        if (k == VEHICLE)
            for (int s = 0; s < SEATS; s++)
            {
                const int q = entity.anSeats[s];
                if (q != NONE && Live(q) && m_aPlayers[q].nWorld != entity.nWorld)
                    LeaveSeat(q);
            }
        for (int v = 0; v < PLAYERS; v++)
        {
            if (!Live(v) || !OwnerAllows(k, e, v, false))
                continue;
            const bool bWorld = SeesWorld(k, v, entity.nWorld);
            if (m_aSeen[k][v][e])
            {
                const bool bSeated = k == VEHICLE && m_aPlayers[v].nSeat == e;
                if (!bSeated && (!bWorld || !InRangeOrTarget(v, Pos(entity), RULES[k].fOut)))
                    StreamOut(v, k, e);
            }
            else if (bWorld && InRangeOrTarget(v, Pos(entity), RULES[k].fIn))
                StreamIn(v, k, e);
        }
    }

    // Leaving, or dying without a target: out for everybody, everything out
    // for him.
    void ReleaseEverything(int p)
    {
        for (int q = 0; q < PLAYERS; q++)
            if (m_aSeen[PLAYER][p][q])
            {
                if (Live(q) && q != p)
                    StreamOut(p, PLAYER, q);
                else
                    m_aSeen[PLAYER][p][q] = false;
            }
        for (int v = 0; v < PLAYERS; v++)
            if (m_aSeen[PLAYER][v][p])
            {
                if (Live(v) && v != p)
                    StreamOut(v, PLAYER, p);
                else
                    m_aSeen[PLAYER][v][p] = false;
            }
        for (int k : {VEHICLE, OBJECT, PICKUP, CHECKPOINT, SPHERE})
            for (int e = 0; e < RULES[k].nIds; e++)
                if (m_aSeen[k][p][e])
                {
                    if (EntityLive(k, e))
                        StreamOut(p, k, e);
                    m_aSeen[k][p][e] = false;
                }
    }

    SPlayer m_aPlayers[PLAYERS];
    uint32_t m_anGeneration[PLAYERS] = {};
    std::vector<SEntity> m_aEntities[KINDS];
    std::vector<bool> m_aSeen[KINDS][PLAYERS];
    std::vector<SMessage> m_aMessages[PLAYERS];
    uint64_t m_nFilings = 0;
};
}
