#pragma once

#include <cstdint>

#include "core/refcounter.h"
#include "core/vector.h"
#include "orvx_plugin.h"
#include "streaming/gridnode.h"
#include "world/entitypool.h"
#include "world/motionschedule.h"

class CPickup;
class CPlayer;
class CSpatialGrid;

constexpr int PICKUP_COUNT = 2000;

using CPickupSlots = TEntityPool<CPickup, 0, PICKUP_COUNT, ENTITY_POOL_PICKUP>;
// When each hidden pickup is due to show again.
using CPickupSchedule = TMotionSchedule<PICKUP_COUNT>;

// The reuse counter of every pickup slot, never reset. A pickup's key is its
// slot with the counter above it, and the counter moves on whenever the slot
// gets a pickup and whenever that pickup is refreshed: a claim that carries
// the key of an earlier pickup of the slot, or one from before a refresh,
// names nothing.
class CPickupKeys
{
public:
    static constexpr uint32_t SLOT_BITS = 11;
    static constexpr uint32_t SLOT_MASK = (1u << SLOT_BITS) - 1;

    // Counter bits above the 32 are lost.
    static uint32_t MakeKey(int nSlot, uint32_t nCounter)
    {
        return static_cast<uint32_t>(nSlot) | nCounter << SLOT_BITS;
    }
    static int SlotOf(uint32_t nKey) { return static_cast<int>(nKey & SLOT_MASK); }

    // The slot's counter, counted on; 0 for a slot outside the pool.
    uint32_t Next(int nSlot);
    uint32_t NextKey(int nSlot) { return MakeKey(nSlot, Next(nSlot)); }

private:
    uint32_t m_anCounter[PICKUP_COUNT] = {};
};

// An item lying in the world for a player to collect; its id is its slot in
// the pickup pool (0..1999), its key what the clients name it by. A claim
// applies the built-in effect of an automatic pickup's model, and with a
// respawn time set the pickup then hides under a new key until the time has
// passed. Every change does nothing while the pickup is being deleted.
class CPickup : public IRefCounter
{
public:
    // Farther than 10 units from the pickup a player cannot take it.
    static constexpr float MAX_CLAIM_DISTANCE_SQUARED = 100.0f;

    // The position is clamped to the world.
    CPickup(CPickupSlots& pool, int nId, CPickupKeys& keys, CPickupSchedule* pSchedule, uint32_t nKey, int32_t nModel,
            uint16_t nWorld, int32_t nQuantity, uint8_t nAlpha, bool bAutomatic, float fX, float fY, float fZ);
    ~CPickup() override;

    // Filed in the pickup grid and streamed in for the players near it.
    void EnterWorld();
    CGridNode* GetListNode() { return &m_ListNode; }

    int GetID() const { return m_nSlot; }
    uint32_t GetKey() const { return m_nKey; }
    int32_t GetModel() const { return m_nModel; }
    int32_t GetQuantity() const { return m_nQuantity; }
    int GetWorld() const { return m_nWorld; }
    int GetAlpha() const { return m_nAlpha; }
    bool IsAutomatic() const { return m_bAutomatic; }
    const CVector& GetPosition() const { return m_vecPosition; }
    // The delay when respawn is on, else 0.
    int32_t GetRespawnTime() const { return m_bRespawnEnabled ? m_nRespawnDelay : 0; }
    // Taken and hidden until its respawn delay has passed.
    bool IsAwaitingRespawn() const { return m_bAwaitingRespawn; }

    // 0 switches respawn off. Nothing is sent.
    void SetRespawnTime(int32_t nMilliseconds);
    void SetAutomatic(bool bAutomatic);
    void SetWorld(uint16_t nWorld);
    // Sent to every viewer, also when unchanged.
    void SetAlpha(uint8_t nAlpha);
    void SetPosition(float fX, float fY, float fZ);
    // A new key, sent to every viewer.
    void Refresh();

    // The caller holds both the pickup and the player. True when the player
    // took it.
    bool Claim(CPlayer* pPlayer);

    // Brings a taken pickup back once its delay has passed.
    void Process();

    void SendStreamIn(CPlayer* pPlayer);
    void SendStreamOut(CPlayer* pPlayer);

private:
    void ApplyEffect(CPlayer& player);

    CPickupSlots* m_pPool;
    CPickupKeys* m_pKeys;
    CPickupSchedule* m_pSchedule;
    CSpatialGrid* m_pGrid;
    CGridNode m_GridNode;
    CGridNode m_ListNode;
    uint16_t m_nWorld;
    int m_nSlot;
    uint32_t m_nKey;
    int32_t m_nModel;
    int32_t m_nQuantity;
    CVector m_vecPosition;
    uint8_t m_nAlpha;
    bool m_bAutomatic;
    bool m_bRespawnEnabled;
    bool m_bAwaitingRespawn;
    int32_t m_nRespawnDelay;
    // When it was taken, and the delay that was set then.
    uint32_t m_nTakenAt;
    uint32_t m_nRespawnWait;
};
