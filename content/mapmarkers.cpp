/*
 * Keeps the table of markers and passes on each change at once. Creating or destroying one
 * messages the live players who can see its world and then notifies the plugins, while the Show
 * and Hide functions walk the whole table for a single player. Broadcast and Send functions build
 * the same messages and differ only in who receives them.
 */
#include "content/mapmarkers.h"

#include "BitStream.h"
#include "content/contentsend.h"
#include "core/pluginmanager.h"
#include "net/netserver.h"
#include "net/protocol.h"
#include "orvx_plugin.h"
#include "players/player.h"

CMapMarker g_aMapMarkers[MAX_MAP_MARKERS];

namespace
{
void WriteShow(RakNet::BitStream& stream, int nSlot, const CMapMarker& marker)
{
    CNetServer::WriteMessageId(stream, Protocol::ID_MAP_MARKER_SHOW);
    stream.Write(static_cast<uint8_t>(nSlot));
    // Written as one record: the 12 bytes travel reversed, z first.
    stream.Write(marker.m_vecPos);
    // A value of -1 arrives as 255.
    stream.Write(static_cast<uint8_t>(marker.m_nValue1));
    stream.Write(marker.m_nValue2);
    stream.Write(static_cast<uint8_t>(marker.m_nValue3));
}

void WriteHide(RakNet::BitStream& stream, int nSlot)
{
    CNetServer::WriteMessageId(stream, Protocol::ID_MAP_MARKER_HIDE);
    stream.Write(static_cast<uint8_t>(nSlot));
}

int FindFreeSlot()
{
    for (int i = 0; i < MAX_MAP_MARKERS; i++)
        if (!g_aMapMarkers[i].m_bUsed)
            return i;
    return -1;
}
}

CMapMarker* GetMapMarker(int nSlot)
{
    if (nSlot < 0 || nSlot >= MAX_MAP_MARKERS || !g_aMapMarkers[nSlot].m_bUsed)
        return nullptr;
    return &g_aMapMarkers[nSlot];
}

int CreateMapMarker(int nSlot, int nWorld, int32_t nValue1, int32_t nValue2, int32_t nValue3, const CVector& vecPos)
{
    if (nSlot == -1)
        nSlot = FindFreeSlot();
    // Also catches a full table, where the search has left nSlot at -1.
    if (nSlot < 0 || nSlot >= MAX_MAP_MARKERS)
        return -1;
    // Must run before the slot is overwritten: the old marker's world decides who is told to hide
    // it, and the new one may be in another world. A free slot is left alone.
    DestroyMapMarker(nSlot);

    CMapMarker& marker = g_aMapMarkers[nSlot];
    marker.m_bUsed = 1;
    marker.m_nWorld = nWorld;
    marker.m_vecPos = vecPos;
    marker.m_nValue1 = nValue1;
    marker.m_nValue2 = nValue2;
    marker.m_nValue3 = nValue3;
    BroadcastMapMarker(nSlot, marker);
    g_pPluginManager->NotifyPoolChange(ENTITY_POOL_MAP_MARKER, nSlot, 0);
    return nSlot;
}

void DestroyMapMarker(int nSlot)
{
    CMapMarker* pMarker = GetMapMarker(nSlot);
    if (!pMarker)
        return;
    BroadcastMapMarkerRemoval(nSlot, *pMarker);
    // Cleared before plugins are notified, so GetMapMarker already returns null for the slot by
    // then. The other fields keep their old values until CreateMapMarker fills them again.
    pMarker->m_bUsed = 0;
    g_pPluginManager->NotifyPoolChange(ENTITY_POOL_MAP_MARKER, nSlot, 1);
}

void ShowMapMarkersToPlayer(CPlayer* pPlayer)
{
    for (int i = 0; i < MAX_MAP_MARKERS; i++)
        if (g_aMapMarkers[i].m_bUsed && pPlayer->IsInWorld(g_aMapMarkers[i].m_nWorld))
            SendMapMarker(i, g_aMapMarkers[i], pPlayer);
}

void HideMapMarkersFromPlayer(CPlayer* pPlayer)
{
    for (int i = 0; i < MAX_MAP_MARKERS; i++)
        if (g_aMapMarkers[i].m_bUsed && pPlayer->IsInWorld(g_aMapMarkers[i].m_nWorld))
            SendMapMarkerRemoval(i, pPlayer);
}

void BroadcastMapMarker(int nSlot, const CMapMarker& marker)
{
    RakNet::BitStream stream;
    WriteShow(stream, nSlot, marker);
    SendContentToLivePlayers(stream, false, marker.m_nWorld);
}

void BroadcastMapMarkerRemoval(int nSlot, const CMapMarker& marker)
{
    RakNet::BitStream stream;
    WriteHide(stream, nSlot);
    // The receivers come from the marker's world, so the record passed in must still hold the
    // world it was shown in.
    SendContentToLivePlayers(stream, false, marker.m_nWorld);
}

void SendMapMarker(int nSlot, const CMapMarker& marker, CPlayer* pPlayer)
{
    RakNet::BitStream stream;
    WriteShow(stream, nSlot, marker);
    SendContentToPlayer(pPlayer, stream);
}

void SendMapMarkerRemoval(int nSlot, CPlayer* pPlayer)
{
    RakNet::BitStream stream;
    WriteHide(stream, nSlot);
    SendContentToPlayer(pPlayer, stream);
}
