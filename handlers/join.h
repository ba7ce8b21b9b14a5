#pragma once

// The gates the handler table puts before its handlers: true means rejected (the
// connection has been kicked silently and the message must not be read).
bool RejectUnlessConnecting(int nPlayerId);
bool RejectUnlessJoined(int nPlayerId);

void HandleConnectionOpened(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
void HandleConnectionClosed(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
void HandleJoinRequest(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
void HandleQuit(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
