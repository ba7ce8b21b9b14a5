/*
 * Runs checkpoints and spheres through one template, whose traits supply the message ids, the
 * colour size and the plugin events. A zone is constructed first and then enters the world, which
 * files it in the grid and shows it to the streamer. Setters store the new value before anything
 * is sent, so a player streamed in by the change already receives it. Client reports run the other
 * way: they are checked against the streamer and the stored geometry before plugins hear of them.
 * Leaving the world undoes the entry and gives the slot back last.
 */
#include "world/zone.h"

#include <cmath>

#include "core/pluginmanager.h"
#include "core/server.h"
#include "players/player.h"
#include "players/playerpool.h"
#include "streaming/streamer.h"
#include "world/checkpoint.h"
#include "world/sphere.h"
#include "world/worldmessages.h"

using namespace WorldMessages;

void SCheckpointTraits::NotifyReport(CCheckpoint* pCheckpoint, CPlayer* pPlayer, bool bEntered)
{
    if (bEntered)
        g_pPluginManager->NotifyCheckpointEntered(pCheckpoint, pPlayer);
    else
        g_pPluginManager->NotifyCheckpointLeft(pCheckpoint, pPlayer);
}

void SSphereTraits::NotifyReport(CSphere* pSphere, CPlayer* pPlayer, bool bEntered)
{
    if (bEntered)
        g_pPluginManager->NotifySphereEntered(pSphere, pPlayer);
    else
        g_pPluginManager->NotifySphereLeft(pSphere, pPlayer);
}

namespace ZoneRules
{
// A distance that is not a number counts as inside.
bool AcceptsReport(const CVector& vecCentre, float fRadius, const CVector& vecPlayer, bool bEntered)
{
    // Needed because comparing with such a radius is false: every distance would count as inside
    // and every entry would be accepted.
    if (std::isnan(fRadius))
        return false;
    const float fDistance = std::sqrt(Streaming::DistanceSquared(vecCentre, vecPlayer));
    const bool bOutside = fDistance > fRadius;
    // With radius 5, a player at exactly 5 may enter but not leave, and one at 5.1 may leave but
    // not enter. A negative radius puts every real distance outside.
    return bOutside ? !bEntered : bEntered;
}
}

namespace
{
CVector Clamped(float fX, float fY, float fZ)
{
    CVector vec(fX, fY, fZ);
    vec.ClampToWorld();
    return vec;
}

CPlayer* FindPlayer(int nId)
{
    CPlayerPool* pPool = g_pServer ? g_pServer->GetPlayerPool() : nullptr;
    return pPool ? pPool->Get(nId) : nullptr;
}
}

// Sets fields only. The grid pointer stays null until EnterWorld, and SetPosition and LeaveWorld
// test it for that reason.
template <class TTraits> TZone<TTraits>::TZone(Pool& pool, int nId, const CPlayer* pOwner, uint16_t nWorld,
                                               const SZoneColour& colour, float fX, float fY, float fZ, float fRadius)
    : m_pPool(&pool), m_pGrid(nullptr), m_nID(static_cast<uint16_t>(nId)), m_nWorld(nWorld),
      m_vecPosition(Clamped(fX, fY, fZ)), m_fRadius(fRadius), m_Colour(colour),
      m_nOwner(pOwner ? pOwner->GetID() : SStreamOwner::NO_OWNER), m_nOwnerKey(pOwner ? pOwner->GetKey() : 0)
{
}

// Kept apart from the constructor because Self() hands out the derived object, which is not yet
// built while the base is being constructed.
template <class TTraits> void TZone<TTraits>::EnterWorld()
{
    CStreamer* pStreamer = Streamer();
    if (!pStreamer)
        return;
    m_pGrid = pStreamer->GetGrid<typename TTraits::StreamKind>();
    m_pGrid->Insert(Self(), &m_GridNode, m_vecPosition.x, m_vecPosition.y);
    pStreamer->OnEntityChanged<typename TTraits::StreamKind>(Self());
}

// Has to run while the derived object still exists, since Self() is passed on; in the base
// destructor that part would be gone.
template <class TTraits> void TZone<TTraits>::LeaveWorld()
{
    if (CStreamer* pStreamer = Streamer())
        pStreamer->OnEntityRemoved<typename TTraits::StreamKind>(Self());
    if (m_pGrid)
        m_pGrid->Remove(&m_GridNode);
    // Last, because the id must stay this zone's own until its viewers have been told.
    m_pPool->Retire(Self(), m_nID);
}

template <class TTraits> CPlayer* TZone<TTraits>::GetOwner() const
{
    if (m_nOwner == SStreamOwner::NO_OWNER)
        return nullptr;
    CPlayer* pOwner = FindPlayer(m_nOwner);
    return pOwner && pOwner->GetKey() == m_nOwnerKey ? pOwner : nullptr;
}

template <class TTraits> int TZone<TTraits>::GetOwnerID() const
{
    return GetOwner() ? m_nOwner : -1;
}

template <class TTraits> void TZone<TTraits>::GetColour(uint8_t* pR, uint8_t* pG, uint8_t* pB, uint8_t* pA) const
{
    uint8_t* apOut[4] = {pR, pG, pB, pA};
    for (int i = 0; i < TTraits::COLOUR_BYTES; i++)
        if (apOut[i])
            *apOut[i] = m_Colour.anBytes[i];
}

// Sends nothing itself: the streamer is told of the change and settles who has the zone now.
template <class TTraits> void TZone<TTraits>::SetWorld(uint16_t nWorld)
{
    if (IsDeletePending() || nWorld == m_nWorld)
        return;
    m_nWorld = nWorld;
    if (CStreamer* pStreamer = Streamer())
        pStreamer->OnEntityChanged<typename TTraits::StreamKind>(Self());
}

// Also when unchanged.
template <class TTraits> void TZone<TTraits>::SetColour(const SZoneColour& colour)
{
    if (IsDeletePending())
        return;
    m_Colour = colour;
    RakNet::BitStream stream;
    Write(stream, TTraits::ID_COLOUR, m_nID);
    // Written as raw bytes to cut the array at COLOUR_BYTES: a checkpoint sends four, a sphere
    // stops after three.
    stream.Write(reinterpret_cast<const char*>(m_Colour.anBytes), TTraits::COLOUR_BYTES);
    SendToViewers<typename TTraits::StreamKind>(Self(), stream);
}

// Players newly in range get it before the position goes to every viewer,
// those included; the position form carries three separate floats.
template <class TTraits> void TZone<TTraits>::SetPosition(float fX, float fY, float fZ)
{
    if (IsDeletePending())
        return;
    // Stored first, as SendStreamIn reads this field for players who gain the zone through the
    // move.
    m_vecPosition = Clamped(fX, fY, fZ);
    if (m_pGrid)
        m_pGrid->Move(Self(), &m_GridNode, m_vecPosition.x, m_vecPosition.y);
    if (CStreamer* pStreamer = Streamer())
        pStreamer->OnEntityChanged<typename TTraits::StreamKind>(Self());
    SendToViewers<typename TTraits::StreamKind>(Self(), TTraits::ID_GEOMETRY, m_nID, m_vecPosition.x, m_vecPosition.y,
                                                m_vecPosition.z);
}

// Only to those who have it: who sees it does not change with its size.
template <class TTraits> void TZone<TTraits>::SetRadius(float fRadius)
{
    if (IsDeletePending())
        return;
    m_fRadius = fRadius;
    // Shares its message id with SetPosition; one float after the zone's id means a radius, three
    // mean a position.
    SendToViewers<typename TTraits::StreamKind>(Self(), TTraits::ID_GEOMETRY, m_nID, m_fRadius);
}

// Only a player who has it streamed in may report it, so its owner, its
// world and its range hold for the report as they do for the stream.
template <class TTraits> void TZone<TTraits>::CheckPlayerReport(CPlayer* pPlayer, bool bEntered)
{
    CStreamer* pStreamer = Streamer();
    if (IsDeletePending() || !pPlayer || !pStreamer ||
        !pStreamer->IsStreamed<typename TTraits::StreamKind>(pPlayer, Self()))
        return;
    if (!ZoneRules::AcceptsReport(m_vecPosition, m_fRadius, pPlayer->GetPosition(), bEntered))
        return;
    // Plugin handlers run inside the next call, so the player is held for its whole length.
    CEntityHold holdPlayer(pPlayer);
    TTraits::NotifyReport(Self(), pPlayer, bEntered);
}

// The order is id, position, colour bytes, radius. The radius is written separately because the
// raw colour bytes come before it.
template <class TTraits> void TZone<TTraits>::SendStreamIn(CPlayer* pPlayer)
{
    if (IsDeletePending())
        return;
    RakNet::BitStream stream;
    Write(stream, TTraits::ID_STREAM_IN, m_nID, m_vecPosition);
    stream.Write(reinterpret_cast<const char*>(m_Colour.anBytes), TTraits::COLOUR_BYTES);
    WriteFields(stream, m_fRadius);
    SendTo(pPlayer, stream);
}

// Without the deletion check of its counterpart, so that viewers can still be told while the zone
// is being deleted.
template <class TTraits> void TZone<TTraits>::SendStreamOut(CPlayer* pPlayer)
{
    SendTo(pPlayer, TTraits::ID_STREAM_OUT, m_nID);
}

// The template's bodies are visible only here, so a further kind of zone needs its own line here
// to link.
template class TZone<SCheckpointTraits>;
template class TZone<SSphereTraits>;
