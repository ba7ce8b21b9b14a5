#pragma once

#include <cstdint>

#include "core/refcounter.h"
#include "core/vector.h"
#include "net/protocol.h"
#include "orvx_plugin.h"
#include "streaming/gridnode.h"
#include "streaming/streamkinds.h"
#include "world/entitypool.h"

class CCheckpoint;
class CPlayer;
class CSphere;
class CSpatialGrid;
struct SCheckpointStreamTraits;
struct SSphereStreamTraits;

// What tells a checkpoint from a sphere: its pool event, how many colour
// bytes travel (a checkpoint has an alpha, a sphere none), its messages and
// its plugin events.
struct SCheckpointTraits
{
    using Entity = CCheckpoint;
    using StreamKind = SCheckpointStreamTraits;
    static constexpr int POOL_KIND = ENTITY_POOL_CHECKPOINT;
    static constexpr int COLOUR_BYTES = 4;
    static constexpr int ID_STREAM_IN = Protocol::ID_CHECKPOINT_STREAM_IN;
    static constexpr int ID_STREAM_OUT = Protocol::ID_CHECKPOINT_STREAM_OUT;
    static constexpr int ID_GEOMETRY = Protocol::ID_CHECKPOINT_GEOMETRY;
    static constexpr int ID_COLOUR = Protocol::ID_CHECKPOINT_COLOUR;
    static void NotifyReport(CCheckpoint* pCheckpoint, CPlayer* pPlayer, bool bEntered);
};

struct SSphereTraits
{
    using Entity = CSphere;
    using StreamKind = SSphereStreamTraits;
    static constexpr int POOL_KIND = ENTITY_POOL_SPHERE;
    static constexpr int COLOUR_BYTES = 3;
    static constexpr int ID_STREAM_IN = Protocol::ID_SPHERE_STREAM_IN;
    static constexpr int ID_STREAM_OUT = Protocol::ID_SPHERE_STREAM_OUT;
    static constexpr int ID_GEOMETRY = Protocol::ID_SPHERE_GEOMETRY;
    static constexpr int ID_COLOUR = Protocol::ID_SPHERE_COLOUR;
    static void NotifyReport(CSphere* pSphere, CPlayer* pPlayer, bool bEntered);
};

// r, g, b and a; a sphere ignores a.
struct SZoneColour
{
    uint8_t anBytes[4] = {};
};

namespace ZoneRules
{
// Whether a client's report agrees with where its player stands: inside is a
// distance up to the radius, and only an entry is believed from inside, only
// a leaving from outside. A radius that is not a number accepts nothing.
bool AcceptsReport(const CVector& vecCentre, float fRadius, const CVector& vecPlayer, bool bEntered);
}

// A checkpoint or a sphere: a coloured volume at a point, seen by every
// player of its world near it or by one owning player alone. Its id is its
// slot in its pool (0..1999). Changes do nothing while it is being deleted.
template <class TTraits> class TZone : public IRefCounter
{
public:
    using Entity = typename TTraits::Entity;
    using Pool = TEntityPool<Entity, 0, 2000, TTraits::POOL_KIND>;

    // The position is clamped to the world; any radius is kept. The owner
    // is held by id and key, so that nothing refers to him once he has left
    // and a later player in his slot is not taken for him.
    TZone(Pool& pool, int nId, const CPlayer* pOwner, uint16_t nWorld, const SZoneColour& colour, float fX, float fY,
          float fZ, float fRadius);

    // Filed in the grid and streamed in for its owner or the players near it.
    void EnterWorld();
    CGridNode* GetListNode() { return &m_ListNode; }

    int GetID() const { return m_nID; }
    int GetWorld() const { return m_nWorld; }
    const CVector& GetPosition() const { return m_vecPosition; }
    float GetRadius() const { return m_fRadius; }
    // Null, as -1 for the id, without an owner and once he has left.
    CPlayer* GetOwner() const;
    int GetOwnerID() const;
    SStreamOwner GetStreamOwner() const { return {m_nOwner, m_nOwnerKey}; }
    // Each non-null out receives its byte; a sphere leaves pA alone.
    void GetColour(uint8_t* pR, uint8_t* pG, uint8_t* pB, uint8_t* pA = nullptr) const;

    void SetWorld(uint16_t nWorld);
    void SetColour(const SZoneColour& colour);
    void SetPosition(float fX, float fY, float fZ);
    void SetRadius(float fRadius);

    // A client says its player entered (or left) the volume.
    void CheckPlayerReport(CPlayer* pPlayer, bool bEntered);

    void SendStreamIn(CPlayer* pPlayer);
    void SendStreamOut(CPlayer* pPlayer);

protected:
    // The most derived destructor calls this: out for its viewers, out of
    // the grid, then the pool's deletion event and the slot.
    void LeaveWorld();

private:
    Entity* Self() { return static_cast<Entity*>(this); }

    Pool* m_pPool;
    CSpatialGrid* m_pGrid;
    CGridNode m_GridNode;
    CGridNode m_ListNode;
    uint16_t m_nID;
    uint16_t m_nWorld;
    CVector m_vecPosition;
    float m_fRadius;
    SZoneColour m_Colour;
    int m_nOwner;
    int32_t m_nOwnerKey;
};

extern template class TZone<SCheckpointTraits>;
extern template class TZone<SSphereTraits>;
