/*
 * Declares the sync handlers with one common signature, so that the message table can store each
 * of them behind a gate as a plain function pointer.
 */
#pragma once

// Player sync (147-150) and unoccupied vehicle sync (151).
void HandleOnFootSync(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
void HandleAimSync(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
void HandleDriverSync(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
void HandlePassengerSync(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
void HandleUnoccupiedSync(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
