/*
 * Gives the stream core template a plain interface with one named method per entity kind. Nearly
 * every method picks a kind and forwards to the core's template of the same purpose, so the
 * streaming rules themselves are not decided here. The viewer walks also turn a function pointer
 * and its argument into the closure that the core calls.
 */
#include "streaming/streamer.h"

#include <cmath>

#include "core/server.h"
#include "players/player.h"

// SServerStreamEnv::AddStageTime passes slot numbers to the server unchanged, so the core's
// numbers must equal the server's. If either side is renumbered alone, the build stops here.
static_assert(Streaming::STAGE_SLOT_STREAMING == STAGE_STREAMING);
static_assert(Streaming::STAGE_SLOT_VEHICLE_PROXIMITY == STAGE_VEHICLE_PROXIMITY);

// The environment is passed as a fresh temporary; it has no data members and reaches the server
// through globals, so nothing has to be set up first.
CStreamer::CStreamer(uint32_t nPlayerPassInterval, uint32_t nVehiclePassInterval)
    : TStreamCore<SServerStreamEnv>(SServerStreamEnv(), nPlayerPassInterval, nVehiclePassInterval)
{
}

CStreamer::~CStreamer() = default;

CSpatialGrid* CStreamer::GetPlayerGrid()
{
    return GetGrid<PlayerKind>();
}

CSpatialGrid* CStreamer::GetVehicleGrid()
{
    return GetGrid<VehicleKind>();
}

CSpatialGrid* CStreamer::GetPickupGrid()
{
    return GetGrid<PickupKind>();
}

CSpatialGrid* CStreamer::GetObjectGrid()
{
    return GetGrid<ObjectKind>();
}

CSpatialGrid* CStreamer::GetCheckpointGrid()
{
    return GetGrid<CheckpointKind>();
}

CSpatialGrid* CStreamer::GetSphereGrid()
{
    return GetGrid<SphereKind>();
}

// The root is needed only for the distance itself. For a range test, comparing DistanceSquared
// with 2500 answers the same as comparing this with 50.
float CStreamer::Distance(const CVector& a, const CVector& b)
{
    return std::sqrt(DistanceSquared(a, b));
}

// Viewer first, then the one seen. Both are players, so swapped arguments still compile and ask
// the opposite question.
bool CStreamer::IsPlayerStreamed(const CPlayer* pViewer, const CPlayer* pSeen) const
{
    return IsStreamed<PlayerKind>(pViewer, pSeen);
}

bool CStreamer::IsVehicleStreamed(const CPlayer* pViewer, const CVehicle* pVehicle) const
{
    return IsStreamed<VehicleKind>(pViewer, pVehicle);
}

bool CStreamer::IsPickupStreamed(const CPlayer* pViewer, const CPickup* pPickup) const
{
    return IsStreamed<PickupKind>(pViewer, pPickup);
}

bool CStreamer::IsObjectStreamed(const CPlayer* pViewer, const CObject* pObject) const
{
    return IsStreamed<ObjectKind>(pViewer, pObject);
}

bool CStreamer::IsCheckpointStreamed(const CPlayer* pViewer, const CCheckpoint* pCheckpoint) const
{
    return IsStreamed<CheckpointKind>(pViewer, pCheckpoint);
}

bool CStreamer::IsSphereStreamed(const CPlayer* pViewer, const CSphere* pSphere) const
{
    return IsStreamed<SphereKind>(pViewer, pSphere);
}

// The argument order matters here as in IsPlayerStreamed: pPlayer is streamed in for pViewer, and
// the other direction needs its own call.
void CStreamer::StreamPlayerIn(CPlayer* pViewer, CPlayer* pPlayer)
{
    StreamIn<PlayerKind>(pViewer, pPlayer);
}

void CStreamer::StreamPlayerOut(CPlayer* pViewer, CPlayer* pPlayer)
{
    StreamOut<PlayerKind>(pViewer, pPlayer);
}

// A null callback skips the walk altogether. The closure refers to this call's own parameters, so
// it must not be kept after the method returns. The callback gets the viewer first, then the
// player seen, then pArgument as it was passed in.
void CStreamer::ForEachPlayerViewer(CPlayer* pPlayer, PlayerViewerCallback pfnCallback, void* pArgument)
{
    if (pfnCallback)
        ForEachViewer<PlayerKind>(pPlayer, [&](CPlayer* pViewer) { pfnCallback(pViewer, pPlayer, pArgument); });
}

void CStreamer::ForEachVehicleViewer(CVehicle* pVehicle, VehicleViewerCallback pfnCallback, void* pArgument)
{
    if (pfnCallback)
        ForEachViewer<VehicleKind>(pVehicle, [&](CPlayer* pViewer) { pfnCallback(pViewer, pVehicle, pArgument); });
}

void CStreamer::ForEachPickupViewer(CPickup* pPickup, PickupViewerCallback pfnCallback, void* pArgument)
{
    if (pfnCallback)
        ForEachViewer<PickupKind>(pPickup, [&](CPlayer* pViewer) { pfnCallback(pViewer, pPickup, pArgument); });
}

void CStreamer::ForEachObjectViewer(CObject* pObject, ObjectViewerCallback pfnCallback, void* pArgument)
{
    if (pfnCallback)
        ForEachViewer<ObjectKind>(pObject, [&](CPlayer* pViewer) { pfnCallback(pViewer, pObject, pArgument); });
}

void CStreamer::ForEachCheckpointViewer(CCheckpoint* pCheckpoint, CheckpointViewerCallback pfnCallback, void* pArgument)
{
    if (pfnCallback)
        ForEachViewer<CheckpointKind>(pCheckpoint,
                                      [&](CPlayer* pViewer) { pfnCallback(pViewer, pCheckpoint, pArgument); });
}

void CStreamer::ForEachSphereViewer(CSphere* pSphere, SphereViewerCallback pfnCallback, void* pArgument)
{
    if (pfnCallback)
        ForEachViewer<SphereKind>(pSphere, [&](CPlayer* pViewer) { pfnCallback(pViewer, pSphere, pArgument); });
}
