// Pickup slots (307-322). The pickup id is the pool slot, never the key the
// clients know it by.
#include "core/server.h"
#include "players/player.h"
#include "pluginapi/functions.h"
#include "pluginapi/slotguard.h"
#include "pluginapi/worldslots.h"
#include "streaming/streamer.h"
#include "world/pickuppool.h"

using SlotGuard::OnEntity;
using WorldSlots::WorldOf;
using WorldSlots::WriteOut;

namespace
{
// Shared path for the slots that work on one existing pickup: OnEntity takes the pool getter and
// the id, and fn receives a reference, so no lambda below has to test for null. The type of the
// failure argument also fixes the return type of the slot.
template <typename TResult, typename TFn> TResult OnPickup(int32_t nPickupId, TResult failure, TFn fn)
{
    return OnEntity(&CServer::GetPickupPool, nPickupId, failure, fn);
}
}

namespace PluginApi
{
int32_t CreatePickup(int32_t nModel, int32_t nWorld, int32_t nQuantity, int32_t nAlpha, int32_t bAutomatic, float fX,
                     float fY, float fZ)
{
    CPickupPool* pPool = SlotGuard::Pool(&CServer::GetPickupPool);
    // A missing pool answers -1; otherwise the result is whatever Create returns. The alpha keeps
    // only its low 8 bits, so 256 becomes 0 and -1 becomes 255.
    return pPool ? pPool->Create(nModel, WorldOf(nWorld), nQuantity, static_cast<uint8_t>(nAlpha), bAutomatic != 0, fX,
                                 fY, fZ)
                 : -1;
}

int32_t DeletePickup(int32_t nPickupId)
{
    CPickupPool* pPool = SlotGuard::Pool(&CServer::GetPickupPool);
    // Deletion is the pool's operation, not the pickup's, so the id goes straight to the pool
    // instead of through OnPickup.
    return pPool ? pPool->Delete(nPickupId) : 0;
}

int32_t IsPickupStreamedForPlayer(int32_t nPickupId, int32_t nPlayerId)
{
    const CPickup* pPickup = SlotGuard::Find(&CServer::GetPickupPool, nPickupId);
    const CPlayer* pPlayer = SlotGuard::FindPlayer(nPlayerId);
    CStreamer* pStreamer = SlotGuard::Pool(&CServer::GetStreamer);
    // The null tests must come before IsPickupStreamed, which is handed both pointers. A 0 means
    // not streamed, or that the pickup, the player or the streamer is missing.
    return pPickup && pPlayer && pStreamer && pStreamer->IsPickupStreamed(pPlayer, pPickup) ? 1 : 0;
}

int32_t SetPickupWorld(int32_t nPickupId, int32_t nWorld)
{
    return OnPickup(nPickupId, 0, [&](CPickup& pickup) { pickup.SetWorld(WorldOf(nWorld)); });
}

int32_t GetPickupWorld(int32_t nPickupId)
{
    return OnPickup(nPickupId, -1, [](CPickup& pickup) { return pickup.GetWorld(); });
}

int32_t GetPickupAlpha(int32_t nPickupId)
{
    // A missing pickup and one whose alpha is 0 both answer 0.
    return OnPickup(nPickupId, 0, [](CPickup& pickup) { return pickup.GetAlpha(); });
}

int32_t SetPickupAlpha(int32_t nPickupId, int32_t nAlpha)
{
    return OnPickup(nPickupId, 0, [&](CPickup& pickup) { pickup.SetAlpha(static_cast<uint8_t>(nAlpha)); });
}

int32_t IsPickupAutomatic(int32_t nPickupId)
{
    return OnPickup(nPickupId, 0, [](CPickup& pickup) { return pickup.IsAutomatic() ? 1 : 0; });
}

int32_t SetPickupAutomatic(int32_t nPickupId, int32_t bAutomatic)
{
    return OnPickup(nPickupId, 0, [&](CPickup& pickup) { pickup.SetAutomatic(bAutomatic != 0); });
}

// A negative time switches respawn off.
int32_t SetPickupRespawnTime(int32_t nPickupId, int32_t nMilliseconds)
{
    // Clamped before it is stored: -500 becomes 0. A -1 from GetPickupRespawnTime is therefore
    // never a time set here.
    return OnPickup(nPickupId, 0,
                    [&](CPickup& pickup) { pickup.SetRespawnTime(nMilliseconds < 0 ? 0 : nMilliseconds); });
}

int32_t GetPickupRespawnTime(int32_t nPickupId)
{
    return OnPickup(nPickupId, -1, [](CPickup& pickup) { return pickup.GetRespawnTime(); });
}

int32_t RefreshPickup(int32_t nPickupId)
{
    return OnPickup(nPickupId, 0, [](CPickup& pickup) { pickup.Refresh(); });
}

int32_t GetPickupPosition(int32_t nPickupId, float* pX, float* pY, float* pZ)
{
    // The out-pointers are written only inside the lambda, which needs a pickup to run, so for a
    // missing one the caller's values stay as they were.
    return OnPickup(nPickupId, 0, [&](CPickup& pickup) { WriteOut(pickup.GetPosition(), pX, pY, pZ); });
}

int32_t SetPickupPosition(int32_t nPickupId, float fX, float fY, float fZ)
{
    return OnPickup(nPickupId, 0, [&](CPickup& pickup) { pickup.SetPosition(fX, fY, fZ); });
}

int32_t GetPickupModel(int32_t nPickupId)
{
    return OnPickup(nPickupId, 0, [](CPickup& pickup) { return pickup.GetModel(); });
}

int32_t GetPickupQuantity(int32_t nPickupId)
{
    return OnPickup(nPickupId, 0, [](CPickup& pickup) { return pickup.GetQuantity(); });
}
}
