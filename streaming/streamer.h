#pragma once

#include <cstdint>

#include "players/player.h"
#include "streaming/streamenv.h"

// Decides which player sees which entity in the running server and is the
// only sender of stream-in and stream-out messages. Each tick advances two
// round-robin passes by one step (a player re-evaluated, a vehicle's sync
// candidate searched); player and entity changes re-evaluate at once.
// The entity kinds call the hooks below from their constructors, setters and
// destructors (streamkinds.h says when), once streamenv.h gives them real
// traits.
class CStreamer : public TStreamCore<SServerStreamEnv>
{
public:
    typedef int (*PlayerViewerCallback)(CPlayer* pViewer, CPlayer* pSeen, void* pArgument);
    typedef int (*VehicleViewerCallback)(CPlayer* pViewer, CVehicle* pVehicle, void* pArgument);
    typedef int (*PickupViewerCallback)(CPlayer* pViewer, CPickup* pPickup, void* pArgument);
    typedef int (*ObjectViewerCallback)(CPlayer* pViewer, CObject* pObject, void* pArgument);
    typedef int (*CheckpointViewerCallback)(CPlayer* pViewer, CCheckpoint* pCheckpoint, void* pArgument);
    typedef int (*SphereViewerCallback)(CPlayer* pViewer, CSphere* pSphere, void* pArgument);

    CStreamer(uint32_t nPlayerPassInterval, uint32_t nVehiclePassInterval);
    ~CStreamer();

    CSpatialGrid* GetPlayerGrid();
    CSpatialGrid* GetVehicleGrid();
    CSpatialGrid* GetPickupGrid();
    CSpatialGrid* GetObjectGrid();
    CSpatialGrid* GetCheckpointGrid();
    CSpatialGrid* GetSphereGrid();

    static float DistanceSquared(const CVector& a, const CVector& b) { return Streaming::DistanceSquared(a, b); }
    static float Distance(const CVector& a, const CVector& b);

    bool IsPlayerStreamed(const CPlayer* pViewer, const CPlayer* pSeen) const;
    bool IsVehicleStreamed(const CPlayer* pViewer, const CVehicle* pVehicle) const;
    bool IsPickupStreamed(const CPlayer* pViewer, const CPickup* pPickup) const;
    bool IsObjectStreamed(const CPlayer* pViewer, const CObject* pObject) const;
    bool IsCheckpointStreamed(const CPlayer* pViewer, const CCheckpoint* pCheckpoint) const;
    bool IsSphereStreamed(const CPlayer* pViewer, const CSphere* pSphere) const;

    // Created, moved, new world or respawned: judged against every player now.
    void OnVehicleChanged(CVehicle* pVehicle) { OnEntityChanged<VehicleKind>(pVehicle); }
    void OnPickupChanged(CPickup* pPickup) { OnEntityChanged<PickupKind>(pPickup); }
    void OnObjectChanged(CObject* pObject) { OnEntityChanged<ObjectKind>(pObject); }
    void OnCheckpointChanged(CCheckpoint* pCheckpoint) { OnEntityChanged<CheckpointKind>(pCheckpoint); }
    void OnSphereChanged(CSphere* pSphere) { OnEntityChanged<SphereKind>(pSphere); }
    // Going away: streamed out for everybody who has it.
    void OnVehicleRemoved(CVehicle* pVehicle) { OnEntityRemoved<VehicleKind>(pVehicle); }
    void OnPickupRemoved(CPickup* pPickup) { OnEntityRemoved<PickupKind>(pPickup); }
    void OnObjectRemoved(CObject* pObject) { OnEntityRemoved<ObjectKind>(pObject); }
    void OnCheckpointRemoved(CCheckpoint* pCheckpoint) { OnEntityRemoved<CheckpointKind>(pCheckpoint); }
    void OnSphereRemoved(CSphere* pSphere) { OnEntityRemoved<SphereKind>(pSphere); }

    void StreamPlayerIn(CPlayer* pViewer, CPlayer* pPlayer);
    void StreamPlayerOut(CPlayer* pViewer, CPlayer* pPlayer);

    void ForEachPlayerViewer(CPlayer* pPlayer, PlayerViewerCallback pfnCallback, void* pArgument);
    void ForEachVehicleViewer(CVehicle* pVehicle, VehicleViewerCallback pfnCallback, void* pArgument);
    void ForEachPickupViewer(CPickup* pPickup, PickupViewerCallback pfnCallback, void* pArgument);
    void ForEachObjectViewer(CObject* pObject, ObjectViewerCallback pfnCallback, void* pArgument);
    void ForEachCheckpointViewer(CCheckpoint* pCheckpoint, CheckpointViewerCallback pfnCallback, void* pArgument);
    void ForEachSphereViewer(CSphere* pSphere, SphereViewerCallback pfnCallback, void* pArgument);
};
