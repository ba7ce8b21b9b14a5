// Checkpoint slots (350-361) and sphere slots (362-373): the same functions
// over two pools, a sphere's colour without its alpha.
#include "core/server.h"
#include "players/player.h"
#include "pluginapi/functions.h"
#include "pluginapi/slotguard.h"
#include "pluginapi/worldslots.h"
#include "streaming/streamer.h"
#include "world/checkpointpool.h"
#include "world/spherepool.h"

using WorldSlots::WorldOf;
using WorldSlots::WriteOut;

namespace
{
// Colours keep their low 8 bits.
SZoneColour ColourOf(int32_t nR, int32_t nG, int32_t nB, int32_t nA)
{
    SZoneColour colour;
    colour.anBytes[0] = static_cast<uint8_t>(nR);
    colour.anBytes[1] = static_cast<uint8_t>(nG);
    colour.anBytes[2] = static_cast<uint8_t>(nB);
    colour.anBytes[3] = static_cast<uint8_t>(nA);
    return colour;
}

// One kind's slots: its pool and its streamer kind.
template <class TPool, TPool* (CServer::*PFN_POOL)(), class TKind> struct TZoneSlots
{
    using Zone = typename TKind::Entity;

    template <typename TResult, typename TFn> static TResult On(int32_t nId, TResult failure, TFn fn)
    {
        return SlotGuard::OnEntity(PFN_POOL, nId, failure, fn);
    }

    // A player id that names nobody connected makes one for every player.
    static int32_t Create(int32_t nOwner, int32_t nWorld, const SZoneColour& colour, float fX, float fY, float fZ,
                          float fRadius)
    {
        TPool* pPool = SlotGuard::Pool(PFN_POOL);
        const CPlayer* pOwner = SlotGuard::FindPlayer(nOwner);
        return pPool ? pPool->Create(pOwner, WorldOf(nWorld), colour, fX, fY, fZ, fRadius) : -1;
    }

    static int32_t Delete(int32_t nId)
    {
        TPool* pPool = SlotGuard::Pool(PFN_POOL);
        return pPool ? pPool->Delete(nId) : 0;
    }

    static int32_t IsStreamedFor(int32_t nId, int32_t nPlayerId)
    {
        const Zone* pZone = SlotGuard::Find(PFN_POOL, nId);
        const CPlayer* pPlayer = SlotGuard::FindPlayer(nPlayerId);
        CStreamer* pStreamer = SlotGuard::Pool(&CServer::GetStreamer);
        return pZone && pPlayer && pStreamer && pStreamer->IsStreamed<TKind>(pPlayer, pZone) ? 1 : 0;
    }

    static int32_t SetWorld(int32_t nId, int32_t nWorld)
    {
        return On(nId, 0, [&](Zone& zone) { zone.SetWorld(WorldOf(nWorld)); });
    }

    static int32_t GetWorld(int32_t nId)
    {
        return On(nId, -1, [](Zone& zone) { return zone.GetWorld(); });
    }

    static int32_t SetColour(int32_t nId, const SZoneColour& colour)
    {
        return On(nId, 0, [&](Zone& zone) { zone.SetColour(colour); });
    }

    static int32_t GetColour(int32_t nId, uint8_t* pR, uint8_t* pG, uint8_t* pB, uint8_t* pA)
    {
        return On(nId, 0, [&](Zone& zone) { zone.GetColour(pR, pG, pB, pA); });
    }

    static int32_t SetPosition(int32_t nId, float fX, float fY, float fZ)
    {
        return On(nId, 0, [&](Zone& zone) { zone.SetPosition(fX, fY, fZ); });
    }

    static int32_t GetPosition(int32_t nId, float* pX, float* pY, float* pZ)
    {
        return On(nId, 0, [&](Zone& zone) { WriteOut(zone.GetPosition(), pX, pY, pZ); });
    }

    static int32_t SetRadius(int32_t nId, float fRadius)
    {
        return On(nId, 0, [&](Zone& zone) { zone.SetRadius(fRadius); });
    }

    static float GetRadius(int32_t nId)
    {
        return On(nId, 0.0f, [](Zone& zone) { return zone.GetRadius(); });
    }

    static int32_t GetOwner(int32_t nId)
    {
        return On(nId, -1, [](Zone& zone) { return zone.GetOwnerID(); });
    }
};

using Checkpoints = TZoneSlots<CCheckpointPool, &CServer::GetCheckpointPool, CStreamer::CheckpointKind>;
using Spheres = TZoneSlots<CSpherePool, &CServer::GetSpherePool, CStreamer::SphereKind>;
}

namespace PluginApi
{
int32_t CreateCheckpoint(int32_t nOwner, int32_t nWorld, int32_t nR, int32_t nG, int32_t nB, int32_t nA, float fX,
                         float fY, float fZ, float fRadius)
{
    return Checkpoints::Create(nOwner, nWorld, ColourOf(nR, nG, nB, nA), fX, fY, fZ, fRadius);
}

int32_t DeleteCheckpoint(int32_t nCheckpointId)
{
    return Checkpoints::Delete(nCheckpointId);
}

int32_t IsCheckpointStreamedForPlayer(int32_t nCheckpointId, int32_t nPlayerId)
{
    return Checkpoints::IsStreamedFor(nCheckpointId, nPlayerId);
}

int32_t SetCheckpointWorld(int32_t nCheckpointId, int32_t nWorld)
{
    return Checkpoints::SetWorld(nCheckpointId, nWorld);
}

int32_t GetCheckpointWorld(int32_t nCheckpointId)
{
    return Checkpoints::GetWorld(nCheckpointId);
}

int32_t SetCheckpointColour(int32_t nCheckpointId, int32_t nR, int32_t nG, int32_t nB, int32_t nA)
{
    return Checkpoints::SetColour(nCheckpointId, ColourOf(nR, nG, nB, nA));
}

int32_t GetCheckpointColour(int32_t nCheckpointId, uint8_t* pR, uint8_t* pG, uint8_t* pB, uint8_t* pA)
{
    return Checkpoints::GetColour(nCheckpointId, pR, pG, pB, pA);
}

int32_t SetCheckpointPosition(int32_t nCheckpointId, float fX, float fY, float fZ)
{
    return Checkpoints::SetPosition(nCheckpointId, fX, fY, fZ);
}

int32_t GetCheckpointPosition(int32_t nCheckpointId, float* pX, float* pY, float* pZ)
{
    return Checkpoints::GetPosition(nCheckpointId, pX, pY, pZ);
}

int32_t SetCheckpointRadius(int32_t nCheckpointId, float fRadius)
{
    return Checkpoints::SetRadius(nCheckpointId, fRadius);
}

float GetCheckpointRadius(int32_t nCheckpointId)
{
    return Checkpoints::GetRadius(nCheckpointId);
}

int32_t GetCheckpointOwner(int32_t nCheckpointId)
{
    return Checkpoints::GetOwner(nCheckpointId);
}

int32_t CreateSphere(int32_t nOwner, int32_t nWorld, int32_t nR, int32_t nG, int32_t nB, float fX, float fY, float fZ,
                     float fRadius)
{
    return Spheres::Create(nOwner, nWorld, ColourOf(nR, nG, nB, 0), fX, fY, fZ, fRadius);
}

int32_t DeleteSphere(int32_t nSphereId)
{
    return Spheres::Delete(nSphereId);
}

int32_t IsSphereStreamedForPlayer(int32_t nSphereId, int32_t nPlayerId)
{
    return Spheres::IsStreamedFor(nSphereId, nPlayerId);
}

int32_t SetSphereWorld(int32_t nSphereId, int32_t nWorld)
{
    return Spheres::SetWorld(nSphereId, nWorld);
}

int32_t GetSphereWorld(int32_t nSphereId)
{
    return Spheres::GetWorld(nSphereId);
}

int32_t SetSphereColour(int32_t nSphereId, int32_t nR, int32_t nG, int32_t nB)
{
    return Spheres::SetColour(nSphereId, ColourOf(nR, nG, nB, 0));
}

int32_t GetSphereColour(int32_t nSphereId, uint8_t* pR, uint8_t* pG, uint8_t* pB)
{
    return Spheres::GetColour(nSphereId, pR, pG, pB, nullptr);
}

int32_t SetSpherePosition(int32_t nSphereId, float fX, float fY, float fZ)
{
    return Spheres::SetPosition(nSphereId, fX, fY, fZ);
}

int32_t GetSpherePosition(int32_t nSphereId, float* pX, float* pY, float* pZ)
{
    return Spheres::GetPosition(nSphereId, pX, pY, pZ);
}

int32_t SetSphereRadius(int32_t nSphereId, float fRadius)
{
    return Spheres::SetRadius(nSphereId, fRadius);
}

float GetSphereRadius(int32_t nSphereId)
{
    return Spheres::GetRadius(nSphereId);
}

int32_t GetSphereOwner(int32_t nSphereId)
{
    return Spheres::GetOwner(nSphereId);
}
}
