// Player slots: administration, address, kick and ban, lookup, presence.
#include <cstring>

#include "core/log.h"
#include "core/utils.h"
#include "net/netserver.h"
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

// The buffer is made an empty text first, so an absent player leaves it empty.
int32_t CopyPlayerText(int32_t nPlayerId, char* szBuffer, int32_t nSize, const char* (CPlayer::*pGetter)() const)
{
    if (szBuffer && nSize > 0)
        szBuffer[0] = 0;
    const CPlayer* pPlayer = FindPlayer(nPlayerId);
    if (!pPlayer)
        return 0;
    if (szBuffer && nSize > 0)
        BoundedStrCopy(szBuffer, (pPlayer->*pGetter)(), static_cast<size_t>(nSize));
    return 1;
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
    for (int i = 0; i < MAX_PLAYERS; i++)
        if (const CPlayer* pPlayer = FindPlayer(i); pPlayer && strcmp(pPlayer->GetName(), szName) == 0)
            return i;
    return -1;
}

int32_t IsPlayerConnected(int32_t nPlayerId)
{
    return FindPlayer(nPlayerId) ? 1 : 0;
}

int32_t GetPlayerKey(int32_t nPlayerId)
{
    const CPlayer* pPlayer = FindPlayer(nPlayerId);
    return pPlayer ? pPlayer->GetKey() : 0;
}

int32_t GetPlayerName(int32_t nPlayerId, char* szBuffer, int32_t nSize)
{
    return CopyPlayerText(nPlayerId, szBuffer, nSize, &CPlayer::GetName);
}

int32_t SetPlayerName(int32_t nPlayerId, const char* szName)
{
    CPlayer* pPlayer = FindPlayer(nPlayerId);
    return pPlayer && pPlayer->SetName(szName) ? 1 : 0;
}

int32_t GetPlayerPing(int32_t nPlayerId)
{
    return FindPlayer(nPlayerId) && g_pNetServer ? g_pNetServer->GetPlayerPing(nPlayerId) : -1;
}

int32_t GetPlayerClientFlag(int32_t nPlayerId)
{
    const CPlayer* pPlayer = FindPlayer(nPlayerId);
    return pPlayer && pPlayer->GetClientFlag() ? 1 : 0;
}

double GetPlayerClientDouble(int32_t nPlayerId)
{
    const CPlayer* pPlayer = FindPlayer(nPlayerId);
    return pPlayer ? pPlayer->GetClientDouble() : 0.0;
}

int32_t GetPlayerUniqueIdV1(int32_t nPlayerId, char* szBuffer, int32_t nSize)
{
    return CopyPlayerText(nPlayerId, szBuffer, nSize, &CPlayer::GetUniqueIdV1);
}

int32_t GetPlayerUniqueIdV2(int32_t nPlayerId, char* szBuffer, int32_t nSize)
{
    return CopyPlayerText(nPlayerId, szBuffer, nSize, &CPlayer::GetUniqueIdV2);
}

int32_t IsPlayerAway(int32_t nPlayerId)
{
    const CPlayer* pPlayer = FindPlayer(nPlayerId);
    return pPlayer && pPlayer->IsAway() ? 1 : 0;
}

int32_t RedirectPlayer(int32_t nPlayerId, const char* szFirst, int32_t nValue, const char* szSecond,
                       const char* szThird, const char* szFourth)
{
    const uint16_t nValue16 = static_cast<uint16_t>(nValue);
    if (nPlayerId != -1)
    {
        CPlayer* pPlayer = FindPlayer(nPlayerId);
        return pPlayer && pPlayer->SendRedirect(szFirst, nValue16, szSecond, szThird, szFourth) ? 1 : 0;
    }
    CPlayerPool* pPool = g_pServer ? g_pServer->GetPlayerPool() : nullptr;
    if (!pPool)
        return 0;
    // Everybody, in the order of the live list; the answer says whether anybody is there.
    bool bAnyone = false;
    for (CGridNode* pNode = pPool->GetActiveList()->m_pNext; pNode != pPool->GetActiveList(); pNode = pNode->m_pNext)
    {
        bAnyone = true;
        static_cast<CPlayer*>(pNode->m_pEntity)->SendRedirect(szFirst, nValue16, szSecond, szThird, szFourth);
    }
    return bAnyone ? 1 : 0;
}
}
