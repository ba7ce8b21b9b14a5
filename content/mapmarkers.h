#pragma once

#include <cstdint>

#include "core/vector.h"

class CPlayer;

// A marker the clients show on the map. Markers are not streamed: every
// player who can see the marker's world (CPlayer::IsInWorld) has it.
struct CMapMarker
{
    uint8_t m_bUsed = 0;
    int32_t m_nWorld = 0;
    CVector m_vecPos;
    // The first and third travel as their low 8 bits, the second whole.
    int32_t m_nValue1 = 0;
    int32_t m_nValue2 = 0;
    int32_t m_nValue3 = 0;
};

constexpr int MAX_MAP_MARKERS = 100;

extern CMapMarker g_aMapMarkers[MAX_MAP_MARKERS];

// Null for a slot outside 0..99 or not in use.
CMapMarker* GetMapMarker(int nSlot);
// Slot -1 takes the lowest free one. A marker already in the slot is
// destroyed first. The slot used, or -1 (out of range or full: nothing sent).
int CreateMapMarker(int nSlot, int nWorld, int32_t nValue1, int32_t nValue2, int32_t nValue3, const CVector& vecPos);
void DestroyMapMarker(int nSlot);

// Every marker whose world the player can see; a world change hides those
// of his old worlds before the change and shows his new ones after it.
void ShowMapMarkersToPlayer(CPlayer* pPlayer);
void HideMapMarkersFromPlayer(CPlayer* pPlayer);

void BroadcastMapMarker(int nSlot, const CMapMarker& marker);
void BroadcastMapMarkerRemoval(int nSlot, const CMapMarker& marker);
void SendMapMarker(int nSlot, const CMapMarker& marker, CPlayer* pPlayer);
void SendMapMarkerRemoval(int nSlot, CPlayer* pPlayer);
