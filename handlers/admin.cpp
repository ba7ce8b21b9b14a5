/*
 * Handles the admin login, kick and ban messages. Each handler reads its payload through a
 * CPayloadReader and drops the message if a read failed, before it looks up a player. A login sets
 * the admin flag on the sender's player, and kick and ban go ahead only if GetAdmin finds that
 * flag; other senders get no reply.
 */
#include "handlers/admin.h"

#include <cstring>

#include "core/log.h"
#include "core/server.h"
#include "net/payloadreader.h"
#include "players/player.h"
#include "players/playerpool.h"

namespace
{
// With its terminator this makes 128 bytes, the same size as the buffer for the configured
// password.
constexpr uint32_t MAX_ADMIN_PASSWORD_KEPT = 127;
constexpr uint32_t ADMIN_LOGIN_SUCCESS_COLOUR = 0xFFFFFFFF;
constexpr uint32_t ADMIN_LOGIN_FAILURE_COLOUR = 0xFFFFFF00;

// The sender's player when he is an admin, else null.
CPlayer* GetAdmin(int nPlayerId)
{
    CPlayer* pPlayer = g_pServer->GetPlayerPool()->Get(nPlayerId);
    return (pPlayer && pPlayer->IsAdmin()) ? pPlayer : nullptr;
}
}

void HandleAdminLogin(int nPlayerId, int, const unsigned char* pData, int nLength)
{
    CPayloadReader reader(pData, nLength);
    uint32_t nTextLength = 0;
    char szText[MAX_ADMIN_PASSWORD_KEPT + 1];
    reader.Read(nTextLength);
    reader.ReadText(szText, nTextLength, MAX_ADMIN_PASSWORD_KEPT);
    if (reader.Failed())
        return;
    CPlayer* pPlayer = g_pServer->GetPlayerPool()->Get(nPlayerId);
    if (!pPlayer)
        return;

    // An empty configured password turns admin login off: the test of its first character fails
    // before strcmp, and the attempt counts as failed.
    char szAdminPassword[128];
    g_pServer->GetAdminPassword(szAdminPassword, sizeof(szAdminPassword));
    // Guessing is bounded per connection; the text tried is never logged.
    if (!pPlayer->CanTryAdminLogin())
        LogMessage("Refused admin login for player '%s' (%d): too many failed attempts.", pPlayer->GetName(),
                   nPlayerId);
    else if (szAdminPassword[0] && strcmp(szText, szAdminPassword) == 0)
    {
        pPlayer->SetAdmin(true);
        g_pServer->SendColouredText(pPlayer, ADMIN_LOGIN_SUCCESS_COLOUR, "*> Logged in as an admin. <*");
        return;
    }
    else
    {
        // Counted on this branch only; an attempt refused by CanTryAdminLogin adds nothing, though
        // both end in the same failure text.
        pPlayer->CountFailedAdminLogin();
        LogMessage("Failed admin login for player '%s' (%d).", pPlayer->GetName(), nPlayerId);
    }
    g_pServer->SendColouredText(pPlayer, ADMIN_LOGIN_FAILURE_COLOUR, "*> Failed to log in as an admin. <*");
}

void HandleAdminKick(int nPlayerId, int, const unsigned char* pData, int nLength)
{
    CPayloadReader reader(pData, nLength);
    uint8_t nTarget;
    reader.Read(nTarget);
    if (reader.Failed())
        return;
    const CPlayer* pAdmin = GetAdmin(nPlayerId);
    if (!pAdmin)
        return;
    // The target may have no player, as with a connection that has not joined yet; KickPlayer
    // still runs, just without this log line.
    if (const CPlayer* pTarget = g_pServer->GetPlayerPool()->Get(nTarget))
        LogMessage("Admin '%s' (%d) kicked player '%s' (%d).", pAdmin->GetName(), nPlayerId, pTarget->GetName(),
                   nTarget);
    g_pServer->KickPlayer(nTarget, false);
}

void HandleAdminBan(int nPlayerId, int, const unsigned char* pData, int nLength)
{
    CPayloadReader reader(pData, nLength);
    uint8_t nTarget;
    reader.Read(nTarget);
    if (reader.Failed())
        return;
    if (GetAdmin(nPlayerId))
        g_pServer->BanPlayer(nTarget);
}
