#pragma once

// Inbound messages of a player's life: chat and commands, class selection,
// spawning and death, relayed events, shots, projectiles and weapon loss.
namespace LifeMessages
{
constexpr int ID_CHAT_SEND = 161;
constexpr int ID_PRIVATE_MESSAGE_SEND = 162;
constexpr int ID_PLAYER_COMMAND = 163;
constexpr int ID_CLASS_REQUEST = 164;
constexpr int ID_SPAWN_REQUEST = 165;
constexpr int ID_PLAYER_SPAWNED = 166;
constexpr int ID_DEATH_REPORT = 167;
constexpr int ID_PLAYER_BYTE_PAIR_RELAY = 168;
constexpr int ID_PLAYER_VALUE_RELAY = 169;
constexpr int ID_SHOT_REPORT = 173;
constexpr int ID_PROJECTILE_LAUNCH = 174;
constexpr int ID_PROJECTILE_EXPLODE = 175;
constexpr int ID_WEAPON_REMOVED = 176;
}

void HandleChat(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
void HandlePrivateMessage(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
void HandleCommand(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
void HandleClassRequest(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
void HandleSpawnRequest(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
void HandleSpawned(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
void HandleDeath(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
void HandleRelay168(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
void HandleRelay169(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
void HandleShotFired(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
void HandleProjectile(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
void HandleExplosionReport(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
void HandleWeaponRemoved(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength);
