// Checkpoint slots (350-361) and sphere slots (362-373).
#include "pluginapi/functions_zones.h"

#include "core/server.h"
#include "players/player.h"
#include "pluginapi/slotguard.h"
#include "pluginapi/worldslots.h"
#include "streaming/streamer.h"
#include "world/checkpointpool.h"
#include "world/spherepool.h"

using WorldSlots::WorldOf;
using WorldSlots::WriteOut;

namespace
{
// Where each kind lives.
template <class TZone> struct TZoneHome;
// Ties a zone class to the server getter for its pool and to the tag type the streamer knows it
// by. The primary template has no body, so using a zone class that has no specialization here
// fails to compile.
template <> struct TZoneHome<CCheckpoint>
{
    // Holds the address of the getter, not a pool pointer, so the pool is looked up at each call
    // and need not exist when the constant is formed.
    static constexpr auto POOL = &CServer::GetCheckpointPool;
    using StreamKind = CStreamer::CheckpointKind;
};
template <> struct TZoneHome<CSphere>
{
    static constexpr auto POOL = &CServer::GetSpherePool;
    using StreamKind = CStreamer::SphereKind;
};

// TResult is deduced from the failure argument, so that argument also fixes the return type: 0
// gives int32_t and 0.0f gives float. Callbacks that return nothing leave the success value to
// SlotGuard::OnEntity.
template <class TZone, typename TResult, typename TFn> TResult OnZone(int32_t nId, TResult failure, TFn fn)
{
    return SlotGuard::OnEntity(TZoneHome<TZone>::POOL, nId, failure, fn);
}

// Colours keep their low 8 bits; a sphere's alpha is ignored.
SZoneColour ColourOf(int32_t nR, int32_t nG, int32_t nB, int32_t nA)
{
    // Values outside a byte wrap and are not clamped: 300 becomes 44 and -1 becomes 255.
    SZoneColour colour;
    colour.anBytes[0] = static_cast<uint8_t>(nR);
    colour.anBytes[1] = static_cast<uint8_t>(nG);
    colour.anBytes[2] = static_cast<uint8_t>(nB);
    colour.anBytes[3] = static_cast<uint8_t>(nA);
    return colour;
}

// A player id that names nobody connected makes one for every player.
template <class TZone>
int32_t Create(int32_t nOwner, int32_t nWorld, const SZoneColour& colour, float fX, float fY, float fZ, float fRadius)
{
    // Returns the pool's own result, or -1 when there is no pool. pOwner may be null and is passed
    // on as it is, so the Create of both pools has to accept a null owner.
    auto* pPool = SlotGuard::Pool(TZoneHome<TZone>::POOL);
    const CPlayer* pOwner = SlotGuard::FindPlayer(nOwner);
    return pPool ? pPool->Create(pOwner, WorldOf(nWorld), colour, fX, fY, fZ, fRadius) : -1;
}

template <class TZone> int32_t SetColour(int32_t nId, const SZoneColour& colour)
{
    return OnZone<TZone>(nId, 0, [&](TZone& zone) { zone.SetColour(colour); });
}

template <class TZone> int32_t GetColour(int32_t nId, uint8_t* pR, uint8_t* pG, uint8_t* pB, uint8_t* pA)
{
    // The pointers are handed on as they came, and spheres pass null for pA, so CSphere::GetColour
    // has to accept a null alpha pointer.
    return OnZone<TZone>(nId, 0, [&](TZone& zone) { zone.GetColour(pR, pG, pB, pA); });
}
}

namespace PluginApi
{
template <class TZone> int32_t TZoneSlots<TZone>::Delete(int32_t nId)
{
    // The pool gets the raw id and its result is returned unchanged; 0 also stands for a missing
    // pool.
    auto* pPool = SlotGuard::Pool(TZoneHome<TZone>::POOL);
    return pPool ? pPool->Delete(nId) : 0;
}

template <class TZone> int32_t TZoneSlots<TZone>::IsStreamedForPlayer(int32_t nId, int32_t nPlayerId)
{
    const TZone* pZone = SlotGuard::Find(TZoneHome<TZone>::POOL, nId);
    const CPlayer* pPlayer = SlotGuard::FindPlayer(nPlayerId);
    CStreamer* pStreamer = SlotGuard::Pool(&CServer::GetStreamer);
    // The && chain stops at the first null, so the streamer is asked only when zone, player and
    // streamer were all found. A result of 0 therefore means either not streamed or not found.
    return pZone && pPlayer && pStreamer && pStreamer->IsStreamed<typename TZoneHome<TZone>::StreamKind>(pPlayer, pZone)
               ? 1
               : 0;
}

template <class TZone> int32_t TZoneSlots<TZone>::SetWorld(int32_t nId, int32_t nWorld)
{
    return OnZone<TZone>(nId, 0, [&](TZone& zone) { zone.SetWorld(WorldOf(nWorld)); });
}

template <class TZone> int32_t TZoneSlots<TZone>::GetWorld(int32_t nId)
{
    // Fails with -1 so that 0 remains usable as a world number.
    return OnZone<TZone>(nId, -1, [](TZone& zone) { return zone.GetWorld(); });
}

template <class TZone> int32_t TZoneSlots<TZone>::SetPosition(int32_t nId, float fX, float fY, float fZ)
{
    return OnZone<TZone>(nId, 0, [&](TZone& zone) { zone.SetPosition(fX, fY, fZ); });
}

template <class TZone> int32_t TZoneSlots<TZone>::GetPosition(int32_t nId, float* pX, float* pY, float* pZ)
{
    return OnZone<TZone>(nId, 0, [&](TZone& zone) { WriteOut(zone.GetPosition(), pX, pY, pZ); });
}

template <class TZone> int32_t TZoneSlots<TZone>::SetRadius(int32_t nId, float fRadius)
{
    return OnZone<TZone>(nId, 0, [&](TZone& zone) { zone.SetRadius(fRadius); });
}

template <class TZone> float TZoneSlots<TZone>::GetRadius(int32_t nId)
{
    // The failure value must be written 0.0f: with a plain 0 the result type would be int and a
    // radius of 2.5 would come back as 2.
    return OnZone<TZone>(nId, 0.0f, [](TZone& zone) { return zone.GetRadius(); });
}

template <class TZone> int32_t TZoneSlots<TZone>::GetOwner(int32_t nId)
{
    return OnZone<TZone>(nId, -1, [](TZone& zone) { return zone.GetOwnerID(); });
}

// These must stay below the member definitions, because an explicit instantiation emits only the
// members already defined at that point.
template struct TZoneSlots<CCheckpoint>;
template struct TZoneSlots<CSphere>;

int32_t CreateCheckpoint(int32_t nOwner, int32_t nWorld, int32_t nR, int32_t nG, int32_t nB, int32_t nA, float fX,
                         float fY, float fZ, float fRadius)
{
    return Create<CCheckpoint>(nOwner, nWorld, ColourOf(nR, nG, nB, nA), fX, fY, fZ, fRadius);
}

int32_t SetCheckpointColour(int32_t nCheckpointId, int32_t nR, int32_t nG, int32_t nB, int32_t nA)
{
    return SetColour<CCheckpoint>(nCheckpointId, ColourOf(nR, nG, nB, nA));
}

int32_t GetCheckpointColour(int32_t nCheckpointId, uint8_t* pR, uint8_t* pG, uint8_t* pB, uint8_t* pA)
{
    return GetColour<CCheckpoint>(nCheckpointId, pR, pG, pB, pA);
}

int32_t CreateSphere(int32_t nOwner, int32_t nWorld, int32_t nR, int32_t nG, int32_t nB, float fX, float fY, float fZ,
                     float fRadius)
{
    // The fixed alpha of 0 only fills the fourth colour byte.
    return Create<CSphere>(nOwner, nWorld, ColourOf(nR, nG, nB, 0), fX, fY, fZ, fRadius);
}

int32_t SetSphereColour(int32_t nSphereId, int32_t nR, int32_t nG, int32_t nB)
{
    return SetColour<CSphere>(nSphereId, ColourOf(nR, nG, nB, 0));
}

int32_t GetSphereColour(int32_t nSphereId, uint8_t* pR, uint8_t* pG, uint8_t* pB)
{
    return GetColour<CSphere>(nSphereId, pR, pG, pB, nullptr);
}
}
