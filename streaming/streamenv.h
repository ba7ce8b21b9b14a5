#pragma once

#include <cstdint>

#include "streaming/streamcore.h"
#include "world/checkpoint.h"
#include "world/object.h"
#include "world/pickup.h"
#include "world/sphere.h"
#include "world/vehicle.h"
#include "world/vehiclepool.h"

namespace RakNet
{
class BitStream;
}
class CPlayer;
struct SServerStreamEnv;

// The entity side of each kind in the running server (streamkinds.h says what
// a kind provides). A kind whose pool does not exist yet finds nothing in Find
// and is never filed in its grid, so its other members are never reached; the
// kind's own subsystem gives them their bodies when its pool lands.

struct SVehicleStreamTraits : Streaming::SVehicleKindTable
{
    using Entity = CVehicle;
    static CVehicle* Find(SServerStreamEnv&, int nId);
    static int GetID(const CVehicle& vehicle) { return vehicle.GetID(); }
    static CVector GetPosition(const CVehicle& vehicle) { return vehicle.GetPosition(); }
    static int GetWorld(const CVehicle& vehicle) { return vehicle.GetWorld(); }
    static void SendIn(SServerStreamEnv&, CVehicle& vehicle, CPlayer& viewer) { vehicle.SendStreamIn(&viewer); }
    static void SendOut(SServerStreamEnv&, CVehicle& vehicle, CPlayer& viewer) { vehicle.SendStreamOut(&viewer); }
    static int GetSeatPlayer(const CVehicle& vehicle, int nSeat) { return vehicle.GetSeatPlayer(nSeat); }
    static int GetSyncController(const CVehicle& vehicle) { return vehicle.GetSyncController(); }
    static int GetSyncType(const CVehicle& vehicle) { return vehicle.GetSyncType(); }
    static void ReassignSync(SServerStreamEnv&, CVehicle& vehicle) { vehicle.ReassignSync(); }
    // Also while the vehicle is being destroyed: its controller still hears 252.
    static void ClearSyncController(SServerStreamEnv&, CVehicle& vehicle) { vehicle.DropSyncController(); }
    static void OfferProximitySync(SServerStreamEnv&, CVehicle& vehicle, uint8_t nPlayer, float fDistance)
    {
        vehicle.OfferProximitySync(nPlayer, fDistance);
    }
    static void LeaveSeat(SServerStreamEnv&, CPlayer& player);
    template <class TFn> static void ForEachLive(SServerStreamEnv&, TFn&& fn)
    {
        if (CVehiclePool* pPool = LivePool())
            pPool->ForEachLive(fn);
    }
    static CVehiclePool* LivePool();
};

struct SPickupStreamTraits : Streaming::SPickupKindTable
{
    using Entity = CPickup;
    static CPickup* Find(SServerStreamEnv&, int nId);
    static int GetID(const CPickup& pickup) { return pickup.GetID(); }
    static CVector GetPosition(const CPickup& pickup) { return pickup.GetPosition(); }
    static int GetWorld(const CPickup& pickup) { return pickup.GetWorld(); }
    static void SendIn(SServerStreamEnv&, CPickup& pickup, CPlayer& viewer) { pickup.SendStreamIn(&viewer); }
    static void SendOut(SServerStreamEnv&, CPickup& pickup, CPlayer& viewer) { pickup.SendStreamOut(&viewer); }
};

// The stored position, as the grid filed it: an object in motion is brought
// up to date by its own refresh, never from inside a grid walk.
struct SObjectStreamTraits : Streaming::SObjectKindTable
{
    using Entity = CObject;
    static CObject* Find(SServerStreamEnv&, int nId);
    static int GetID(const CObject& object) { return object.GetID(); }
    static CVector GetPosition(const CObject& object) { return object.GetStoredPosition(); }
    static int GetWorld(const CObject& object) { return object.GetWorld(); }
    static void SendIn(SServerStreamEnv&, CObject& object, CPlayer& viewer) { object.SendStreamIn(&viewer); }
    static void SendOut(SServerStreamEnv&, CObject& object, CPlayer& viewer) { object.SendStreamOut(&viewer); }
};

// Checkpoints and spheres: the owner is held by id and key; a pool that is
// gone finds nothing.
template <class TZoneEntity, class TTable> struct TZoneStreamTraits : TTable
{
    using Entity = TZoneEntity;
    static int GetID(const TZoneEntity& zone) { return zone.GetID(); }
    static CVector GetPosition(const TZoneEntity& zone) { return zone.GetPosition(); }
    static int GetWorld(const TZoneEntity& zone) { return zone.GetWorld(); }
    static void SendIn(SServerStreamEnv&, TZoneEntity& zone, CPlayer& viewer) { zone.SendStreamIn(&viewer); }
    static void SendOut(SServerStreamEnv&, TZoneEntity& zone, CPlayer& viewer) { zone.SendStreamOut(&viewer); }
    static SStreamOwner GetOwner(SServerStreamEnv&, const TZoneEntity& zone) { return zone.GetStreamOwner(); }
};

struct SCheckpointStreamTraits : TZoneStreamTraits<CCheckpoint, Streaming::SCheckpointKindTable>
{
    static CCheckpoint* Find(SServerStreamEnv&, int nId);
};

struct SSphereStreamTraits : TZoneStreamTraits<CSphere, Streaming::SSphereKindTable>
{
    static CSphere* Find(SServerStreamEnv&, int nId);
};

// The streamer's view of the running server: the player pool, the tick
// clock and stage timings, the network, and the five entity kinds above.
struct SServerStreamEnv
{
    using Player = CPlayer;
    using VehicleKind = SVehicleStreamTraits;
    using PickupKind = SPickupStreamTraits;
    using ObjectKind = SObjectStreamTraits;
    using CheckpointKind = SCheckpointStreamTraits;
    using SphereKind = SSphereStreamTraits;

    CPlayer* FindPlayer(int nId) const;
    uint32_t GetTime() const;
    uint64_t GetMicroseconds() const;
    void AddStageTime(int nSlot, uint64_t nMicroseconds) const;
    void WriteMessageId(RakNet::BitStream& stream, int nMessageId) const;
    void SendToAll(RakNet::BitStream& stream) const;
    void SendToPlayer(CPlayer* pPlayer, RakNet::BitStream& stream) const;
};
