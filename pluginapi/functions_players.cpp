// Player slots: administration, address, kick and ban, lookup, presence.
#include <cstring>

#include "core/log.h"
#include "core/server.h"
#include "core/utils.h"
#include "net/netserver.h"
#include "players/player.h"
#include "players/playerpool.h"
#include "pluginapi/functions.h"
#include "pluginapi/slotguard.h"

// Plugins are built against the header's constant while the loops here run to MAX_PLAYERS. If the
// two differed, a plugin's arrays and id loops would not cover the same ids, so the build stops
// instead.
static_assert(ORVX_MAX_PLAYERS == MAX_PLAYERS, "the plugin header and the server count the same players");

using SlotGuard::FindPlayer;
using SlotGuard::OnPlayer;
using SlotGuard::OnServer;

namespace
{
// The buffer is made an empty text first, so an absent player leaves it empty.
int32_t CopyPlayerText(int32_t nPlayerId, char* szBuffer, int32_t nSize, const char* (CPlayer::*pGetter)() const)
{
    SlotGuard::ClearText(szBuffer, nSize);
    return OnPlayer(nPlayerId, 0,
                    [&](CPlayer& player)
                    {
                        // Tested again because a present player does not make the buffer usable,
                        // and a negative nSize would turn into a huge size_t in the cast. The slot
                        // still answers 1 in that case: the result speaks of the player, not of
                        // the copy.
                        if (SlotGuard::IsWritable(szBuffer, nSize))
                            BoundedStrCopy(szBuffer, (player.*pGetter)(), static_cast<size_t>(nSize));
                    });
}
}

namespace PluginApi
{
int32_t IsPlayerAdmin(int32_t nPlayerId)
{
    return OnPlayer(nPlayerId, 0, [](CPlayer& player) { return player.IsAdmin() ? 1 : 0; });
}

int32_t SetPlayerAdmin(int32_t nPlayerId, int32_t bAdmin)
{
    return OnPlayer(nPlayerId, 0, [&](CPlayer& player) { player.SetAdmin(bAdmin != 0); });
}

int32_t GetPlayerIP(int32_t nPlayerId, char* szBuffer, int32_t nSize)
{
    // Cleared first for the same reason as in CopyPlayerText, which cannot serve here because
    // GetIPText writes into the buffer itself instead of returning a text.
    SlotGuard::ClearText(szBuffer, nSize);
    return OnPlayer(nPlayerId, 0, [&](CPlayer& player) { player.GetIPText(szBuffer, nSize); });
}

int32_t KickPlayer(int32_t nPlayerId)
{
    return OnServer(0,
                    [&](CServer& server)
                    {
                        if (!server.GetPlayerPool())
                            return 0;
                        // Looked up only for the log line, and before the kick, while the name can
                        // still be read.
                        if (const CPlayer* pPlayer = FindPlayer(nPlayerId))
                            LogMessage("Kicking player '%s' at ID %d through scripts.\n", pPlayer->GetName(),
                                       nPlayerId);
                        // Reached whether or not the lookup found a player, so the 1 below means
                        // that the request was passed on, not that somebody was kicked.
                        server.KickPlayer(nPlayerId, false);
                        return 1;
                    });
}

int32_t BanPlayer(int32_t nPlayerId)
{
    return OnServer(0,
                    [&](CServer& server)
                    {
                        if (!server.GetPlayerPool())
                            return 0;
                        // Unlike KickPlayer, this hands back the server's own verdict.
                        return server.BanPlayer(nPlayerId) ? 1 : 0;
                    });
}

// Only addresses and '*' patterns are taken; anything else is refused
// before it reaches the network library or the ban file.
int32_t BanIP(const char* szAddress)
{
    if (!szAddress)
        return 0;
    return OnServer(0, [&](CServer& server) { return server.AddBan(szAddress) ? 1 : 0; });
}

int32_t UnbanIP(const char* szAddress)
{
    if (!szAddress)
        return 0;
    // RemoveBan's outcome is not reported, so the answer does not show whether such a ban existed.
    return OnServer(0, [&](CServer& server) { server.RemoveBan(szAddress); });
}

int32_t IsIPBanned(const char* szAddress)
{
    if (!szAddress)
        return 0;
    return OnServer(0, [&](CServer& server) { return server.IsBanned(szAddress) ? 1 : 0; });
}

int32_t GetPlayerIdFromName(const char* szName)
{
    if (!szName)
        return -1;
    // Goes through the ids upwards and stops at the first match, so the lowest id wins if two
    // names are equal. strcmp compares the whole name and its case: "bob" does not find "Bob".
    for (int i = 0; i < MAX_PLAYERS; i++)
        if (const CPlayer* pPlayer = FindPlayer(i); pPlayer && strcmp(pPlayer->GetName(), szName) == 0)
            return i;
    // -1, since 0 is a valid player id.
    return -1;
}

int32_t IsPlayerConnected(int32_t nPlayerId)
{
    return FindPlayer(nPlayerId) ? 1 : 0;
}

int32_t GetPlayerKey(int32_t nPlayerId)
{
    return OnPlayer(nPlayerId, 0, [](CPlayer& player) { return player.GetKey(); });
}

int32_t GetPlayerName(int32_t nPlayerId, char* szBuffer, int32_t nSize)
{
    return CopyPlayerText(nPlayerId, szBuffer, nSize, &CPlayer::GetName);
}

int32_t SetPlayerName(int32_t nPlayerId, const char* szName)
{
    // 0 covers both an absent player and a name that SetName turned down.
    return OnPlayer(nPlayerId, 0, [&](CPlayer& player) { return player.SetName(szName) ? 1 : 0; });
}

int32_t GetPlayerPing(int32_t nPlayerId)
{
    // The conditional applies to both tests together: without the player or the network server the
    // answer is -1, which cannot be mistaken for a ping of 0.
    return FindPlayer(nPlayerId) && g_pNetServer ? g_pNetServer->GetPlayerPing(nPlayerId) : -1;
}

int32_t GetPlayerClientFlag(int32_t nPlayerId)
{
    return OnPlayer(nPlayerId, 0, [](CPlayer& player) { return player.GetClientFlag() ? 1 : 0; });
}

double GetPlayerClientDouble(int32_t nPlayerId)
{
    return OnPlayer(nPlayerId, 0.0, [](CPlayer& player) { return player.GetClientDouble(); });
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
    return OnPlayer(nPlayerId, 0, [](CPlayer& player) { return player.IsAway() ? 1 : 0; });
}

int32_t RedirectPlayer(int32_t nPlayerId, const char* szFirst, int32_t nValue, const char* szSecond,
                       const char* szThird, const char* szFourth)
{
    // Narrowed once for both paths below; 65537 would be sent as 1.
    const uint16_t nValue16 = static_cast<uint16_t>(nValue);
    // Only -1 means everybody here. 255, which the message slots also take as everybody, is looked
    // up like any other id.
    if (nPlayerId != -1)
    {
        return OnPlayer(nPlayerId, 0,
                        [&](CPlayer& player)
                        { return player.SendRedirect(szFirst, nValue16, szSecond, szThird, szFourth) ? 1 : 0; });
    }
    CPlayerPool* pPool = SlotGuard::Pool(&CServer::GetPlayerPool);
    if (!pPool)
        return 0;
    // Everybody, in the order of the live list; the answer says whether anybody is there.
    bool bAnyone = false;
    // The list is a ring whose head is no player: the walk ends on returning to it, and an empty
    // list ends at once with 0. The next node is read after the send, so SendRedirect must leave
    // the current node linked.
    for (CGridNode* pNode = pPool->GetActiveList()->m_pNext; pNode != pPool->GetActiveList(); pNode = pNode->m_pNext)
    {
        bAnyone = true;
        // The cast is unchecked and relies on this list holding players only. The send's result is
        // ignored, whereas the single-player path above returns it.
        static_cast<CPlayer*>(pNode->m_pEntity)->SendRedirect(szFirst, nValue16, szSecond, szThird, szFourth);
    }
    return bAnyone ? 1 : 0;
}
}
