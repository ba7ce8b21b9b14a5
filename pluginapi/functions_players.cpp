// Player slots: administration, address, kick and ban, lookup, presence.
#include <cstring>

#include "core/log.h"
#include "core/server.h"
#include "players/player.h"
#include "players/playerpool.h"
#include "pluginapi/functions.h"

namespace
{
// The player at that id, or null when there is none (or no pool yet).
CPlayer* FindPlayer(int32_t nPlayerId)
{
    CPlayerPool* pPool = g_pServer ? g_pServer->GetPlayerPool() : nullptr;
    return pPool ? pPool->Get(nPlayerId) : nullptr;
}
}

namespace PluginApi
{
int32_t IsPlayerAdmin(int32_t nPlayerId)
{
    const CPlayer* pPlayer = FindPlayer(nPlayerId);
    return pPlayer && pPlayer->IsAdmin() ? 1 : 0;
}

int32_t SetPlayerAdmin(int32_t nPlayerId, int32_t bAdmin)
{
    CPlayer* pPlayer = FindPlayer(nPlayerId);
    if (!pPlayer)
        return 0;
    pPlayer->SetAdmin(bAdmin != 0);
    return 1;
}

int32_t GetPlayerIP(int32_t nPlayerId, char* szBuffer, int32_t nSize)
{
    if (szBuffer && nSize > 0)
        szBuffer[0] = 0;
    const CPlayer* pPlayer = FindPlayer(nPlayerId);
    if (!pPlayer)
        return 0;
    pPlayer->GetIPText(szBuffer, nSize);
    return 1;
}

int32_t KickPlayer(int32_t nPlayerId)
{
    if (!g_pServer || !g_pServer->GetPlayerPool())
        return 0;
    if (const CPlayer* pPlayer = FindPlayer(nPlayerId))
        LogMessage("Kicking player '%s' at ID %d through scripts.\n", pPlayer->GetName(), nPlayerId);
    g_pServer->KickPlayer(nPlayerId, 0);
    return 1;
}

int32_t BanPlayer(int32_t nPlayerId)
{
    if (!g_pServer || !g_pServer->GetPlayerPool())
        return 0;
    g_pServer->BanPlayer(nPlayerId);
    return 1;
}

// Only addresses and '*' patterns are taken; anything else is refused
// before it reaches the network library or the ban file.
int32_t BanIP(const char* szAddress)
{
    if (!g_pServer || !szAddress)
        return 0;
    return g_pServer->AddBan(szAddress) ? 1 : 0;
}

int32_t UnbanIP(const char* szAddress)
{
    if (!g_pServer || !szAddress)
        return 0;
    g_pServer->RemoveBan(szAddress);
    return 1;
}

int32_t IsIPBanned(const char* szAddress)
{
    if (!g_pServer || !szAddress)
        return 0;
    return g_pServer->IsBanned(szAddress) ? 1 : 0;
}

int32_t GetPlayerIdFromName(const char* szName)
{
    if (!szName)
        return -1;
    for (int i = 0; i < CPlayerPool::MAX_PLAYERS; i++)
        if (const CPlayer* pPlayer = FindPlayer(i); pPlayer && strcmp(pPlayer->GetName(), szName) == 0)
            return i;
    return -1;
}

int32_t IsPlayerConnected(int32_t nPlayerId)
{
    return FindPlayer(nPlayerId) ? 1 : 0;
}
}
