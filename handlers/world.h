#pragma once

// Client reports about the player himself and the world around him: client
// data and flag (154-156), vehicle entry and the byte triple (170-172),
// pickups, vehicles, objects, key binds and files (177-184), checkpoints and
// spheres (186, 187), and the internal download completion (256).
void HandleClientData(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
void HandleFlagOn(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
void HandleFlagOff(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
void HandleVehicleEntryRequest(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
void HandleVehicleEntryEnd(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
void HandleRelay172(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
void HandlePickupClaim(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
void HandleVehicleExploded(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
void HandleVehicleFlag(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
void HandleVehicleRadio(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
void HandleObjectShot(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
void HandleObjectTouch(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
void HandleKeyBind(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
void HandleFileRequest(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
void HandleCheckpointReport(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
void HandleSphereReport(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
void HandleDownloadDone(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
