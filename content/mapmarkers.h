#pragma once

class CPlayer;

// Map markers shown to the players whose worlds see them (message 223) and
// hidden again when a world changes; none exist until plugins create them.
inline void ShowMapMarkersToPlayer(CPlayer*) {}
inline void HideMapMarkersFromPlayer(CPlayer*) {}
