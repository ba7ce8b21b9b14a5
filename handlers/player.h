#pragma once

// Player requests that need no subsystem of their own: the player list (157)
// and the client's double value (185).
void HandlePlayerListRequest(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
void HandleClientDouble(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
