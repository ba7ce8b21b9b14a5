/*
 * Declares handlers that share one signature, so that a table can call them alike with the
 * sender's ID, the message ID and the raw payload.
 */
#pragma once

// Inbound messages of a player's life: chat and commands, class selection,
// spawning and death, relayed events, shots, projectiles and weapon loss.
void HandleChat(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
// Payload: the recipient's ID in one byte, then a 16-bit length and the text.
void HandlePrivateMessage(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
void HandleCommand(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
void HandleClassRequest(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
// The payload is ignored, here and in HandleSpawned.
void HandleSpawnRequest(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
void HandleSpawned(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
// Payload: reason, killer and body part, one byte each.
void HandleDeath(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
void HandleRelay168(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
void HandleRelay169(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
void HandleShotFired(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
void HandleProjectile(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
// Payload: projectile id, position and vehicle id, 2 + 12 + 2 = 16 bytes.
void HandleExplosionReport(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
void HandleWeaponRemoved(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
