#pragma once

// Admin login (158), admin kick (159) and admin ban (160).
void HandleAdminLogin(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
void HandleAdminKick(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
void HandleAdminBan(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
