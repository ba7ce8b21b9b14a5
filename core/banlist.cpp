#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "core/log.h"
#include "core/server.h"
#include "net/netserver.h"
#include "net/protocol.h"
#include "players/player.h"
#include "players/playerpool.h"

namespace
{
const char* const BAN_LIST_FILE = "orvx-svr.banlist";
const char* const BAN_LIST_BACKUP = "orvx-svr.banlist.old";
const char* const BAN_LIST_TEMPORARY = "orvx-svr.banlist.tmp";

// The longest entry the network library keeps is 15 characters; the file
// format allows tokens of up to 19.
constexpr size_t MAX_BAN_TOKEN = 19;

// Reads whitespace-separated tokens of any length.
bool ReadToken(FILE* pFile, std::string& strToken)
{
    strToken.clear();
    int c;
    while ((c = fgetc(pFile)) != EOF && isspace(c))
        ;
    while (c != EOF && !isspace(c))
    {
        strToken.push_back(static_cast<char>(c));
        c = fgetc(pFile);
    }
    return !strToken.empty();
}

bool CopyFile(const char* szFrom, const char* szTo)
{
    FILE* pFrom = fopen(szFrom, "rb");
    if (!pFrom)
        return false;
    FILE* pTo = fopen(szTo, "wb");
    bool bOk = pTo != nullptr;
    char buffer[4096];
    size_t nRead;
    while (bOk && (nRead = fread(buffer, 1, sizeof(buffer), pFrom)) > 0)
        bOk = fwrite(buffer, 1, nRead, pTo) == nRead;
    fclose(pFrom);
    if (pTo && fclose(pTo) != 0)
        bOk = false;
    return bOk;
}
}

// A dotted IPv4 address whose octets may be '*': the only texts that may
// reach the ban file, so a plugin passing player-typed text cannot add
// arbitrary lines to it.
bool IsBanAddress(const char* szAddress)
{
    if (!szAddress)
        return false;
    int nOctets = 0;
    const char* p = szAddress;
    while (true)
    {
        if (*p == '*')
            p++;
        else
        {
            int nDigits = 0;
            int nValue = 0;
            while (isdigit(static_cast<unsigned char>(*p)) && nDigits < 4)
            {
                nValue = nValue * 10 + (*p - '0');
                nDigits++;
                p++;
            }
            if (nDigits == 0 || nDigits > 3 || nValue > 255)
                return false;
        }
        nOctets++;
        if (*p == 0)
            return nOctets == 4;
        if (*p != '.' || nOctets == 4)
            return false;
        p++;
    }
}

bool CServer::AddBan(const char* szAddress)
{
    if (!IsBanAddress(szAddress))
        return false;
    g_pNetServer->BanAddress(szAddress);
    if (FILE* pFile = fopen(BAN_LIST_FILE, "a"))
    {
        fprintf(pFile, "%s\n", szAddress);
        fclose(pFile);
    }
    return true;
}

void CServer::RemoveBan(const char* szAddress)
{
    if (!szAddress)
        return;
    g_pNetServer->UnbanAddress(szAddress);

    FILE* pList = fopen(BAN_LIST_FILE, "r");
    if (!pList)
    {
        LogPrint("Failed to unban address %s due to failure to rename banlist.\n", szAddress);
        return;
    }
    // The new list is written beside the old one and renamed over it, so a
    // failure or a crash never leaves the server without its bans.
    FILE* pNew = fopen(BAN_LIST_TEMPORARY, "w");
    if (!pNew)
    {
        fclose(pList);
        LogPrint("Failed to unban address %s: cannot write %s.", szAddress, BAN_LIST_TEMPORARY);
        return;
    }
    bool bOk = true;
    std::string strToken;
    while (ReadToken(pList, strToken))
        if (strToken != szAddress && fprintf(pNew, "%s\n", strToken.c_str()) < 0)
            bOk = false;
    fclose(pList);
    if (fclose(pNew) != 0)
        bOk = false;

    if (bOk)
    {
        unlink(BAN_LIST_BACKUP);
        if (!CopyFile(BAN_LIST_FILE, BAN_LIST_BACKUP))
            LogPrint("Failed to keep a backup of the ban list in %s.", BAN_LIST_BACKUP);
        bOk = rename(BAN_LIST_TEMPORARY, BAN_LIST_FILE) == 0;
    }
    if (!bOk)
    {
        unlink(BAN_LIST_TEMPORARY);
        LogPrint("Failed to unban address %s: the ban list could not be rewritten.", szAddress);
    }
}

bool CServer::IsBanned(const char* szAddress)
{
    return g_pNetServer->IsBanned(szAddress);
}

void CServer::LoadBanList()
{
    FILE* pFile = fopen(BAN_LIST_FILE, "r");
    if (!pFile)
        return;
    std::string strToken;
    while (ReadToken(pFile, strToken))
    {
        // An over-long token is no address; splitting it would ban its pieces.
        if (strToken.size() <= MAX_BAN_TOKEN && g_pNetServer)
            g_pNetServer->BanAddress(strToken.c_str());
    }
    fclose(pFile);
}

void CServer::KickPlayer(int nPlayerId, bool bSilent)
{
    CPlayer* pPlayer = m_pPlayerPool ? m_pPlayerPool->Get(nPlayerId) : nullptr;
    if (pPlayer && !pPlayer->IsDeletePending())
    {
        if (!bSilent)
            pPlayer->SendRemovalNotice(0);
        m_pPlayerPool->Remove(nPlayerId, Protocol::DISCONNECT_KICKED);
    }
    g_pNetServer->KickPlayer(nPlayerId, bSilent);
    MarkClosing(nPlayerId);
}

bool CServer::BanPlayer(int nPlayerId)
{
    CPlayer* pPlayer = m_pPlayerPool ? m_pPlayerPool->Get(nPlayerId) : nullptr;
    if (pPlayer && !pPlayer->IsDeletePending())
    {
        // A connection that has just gone has no address left: the ban would
        // be of 0.0.0.0, which names nobody. Its close notice removes him.
        if (g_pNetServer->GetPlayerIP(nPlayerId) == 0)
        {
            LogMessage("Not banning player ID %d: his connection has already gone.", nPlayerId);
            return false;
        }
        char szAddress[20];
        pPlayer->GetIPText(szAddress, sizeof(szAddress));
        AddBan(szAddress);
        pPlayer->SendRemovalNotice(1);
        m_pPlayerPool->Remove(nPlayerId, Protocol::DISCONNECT_KICKED);
    }
    g_pNetServer->KickPlayer(nPlayerId, false);
    MarkClosing(nPlayerId);
    return true;
}

// Every kick is followed by RakNet's close notice for the index (a local 21
// or 22), which clears the slot; until then the messages still queued from
// that connection are dropped without a word, so a kicked connection logs
// its kick once, not once per message it had sent.
void CServer::MarkClosing(int nPlayerId)
{
    // An index without a connection gets no close notice, so it must not
    // wait for one.
    if (nPlayerId >= 0 && nPlayerId < MAX_PLAYERS && m_aConnectionState[nPlayerId] != CONNECTION_NONE)
    {
        m_aConnectionState[nPlayerId] = CONNECTION_CLOSING;
        m_aJoinDeadline[nPlayerId] = 0;
    }
}

void CServer::ClearConnection(int nPlayerId)
{
    if (nPlayerId >= 0 && nPlayerId < MAX_PLAYERS)
    {
        m_aConnectionState[nPlayerId] = CONNECTION_NONE;
        m_aJoinDeadline[nPlayerId] = 0;
    }
}
