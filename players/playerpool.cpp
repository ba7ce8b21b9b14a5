/*
 * Holds the joined players in a fixed array, one slot per connection index. Add checks the name
 * and the slot, builds a key from slot and reuse counter, then tells the plugins. Removal takes
 * two steps: Remove records the reason and requests deletion, while ClearSlot empties the slot and
 * lowers the count. Process visits the players in a separate linked list of grid nodes, which
 * LinkPlayer and UnlinkPlayer change without touching the array.
 */
#include "players/playerpool.h"

#include <cstring>
#include <strings.h>

#include "core/pluginmanager.h"
#include "core/server.h"
#include "players/player.h"

void SendPlayerNoticeTo(CPlayer* pPlayer, CPlayer* pNewcomer);

namespace
{
constexpr int MIN_NAME_LENGTH = 2;
constexpr int MAX_NAME_LENGTH = 23;

bool IsNameCharacter(unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    // strchr also matches the terminating zero of its string, so a zero byte is ruled out first.
    return c != 0 && strchr("!()*+-.=[]^", c) != nullptr;
}
}

CPlayerPool::CPlayerPool() : m_apPlayers(), m_anReuseCounter(), m_nCount(0) {}

CPlayerPool::~CPlayerPool()
{
    RemoveAll();
}

bool CPlayerPool::IsValidName(char* szName)
{
    const size_t nLength = strlen(szName);
    if (nLength < MIN_NAME_LENGTH || nLength > MAX_NAME_LENGTH)
        return false;
    // Bad characters are replaced in the caller's buffer, not refused: "a b" becomes "a_b". Add
    // therefore tests the cleaned name for duplicates, not the one typed.
    for (size_t i = 0; i < nLength; i++)
        if (!IsNameCharacter(static_cast<unsigned char>(szName[i])))
            szName[i] = '_';
    return true;
}

bool CPlayerPool::IsNameFree(const char* szName) const
{
    for (const CPlayer* pPlayer : m_apPlayers)
        if (pPlayer && strcasecmp(pPlayer->GetName(), szName) == 0)
            return false;
    return true;
}

int CPlayerPool::Add(int nPlayerId, char* szName, const char* szUniqueIdV1, const char* szUniqueIdV2)
{
    if (Get(nPlayerId))
        return 0;
    if (!IsValidName(szName) || !IsNameFree(szName))
        return 0;
    if (nPlayerId < 0 || nPlayerId >= MAX_PLAYERS)
        return 0;

    // Counted up before use, so a slot taken again gives a new key: slot 5 gives 5 | 1 << 8 = 261
    // the first time and 517 the second. Process relies on this to tell a newcomer from the player
    // who had the slot before.
    m_anReuseCounter[nPlayerId]++;
    const int32_t nKey = static_cast<int32_t>(static_cast<uint32_t>(nPlayerId) |
                                              (static_cast<uint32_t>(m_anReuseCounter[nPlayerId]) << 8));
    CPlayer* pPlayer = new CPlayer(nKey, szName, szUniqueIdV1, szUniqueIdV2);
    m_apPlayers[nPlayerId] = pPlayer;

    // Plugin code may delete the newcomer during the join event; the hold lets the result be read
    // afterwards.
    CEntityHold hold(pPlayer);
    g_pPluginManager->NotifyPlayerJoined(pPlayer);
    m_nCount++;
    return hold.Release() ? 0 : 1;
}

int CPlayerPool::Remove(int nPlayerId, uint8_t nReason)
{
    CPlayer* pPlayer = Get(nPlayerId);
    if (!pPlayer)
        return 0;
    pPlayer->SetDisconnectReason(nReason);
    return pPlayer->RequestDelete() ? 1 : 0;
}

void CPlayerPool::RemoveAll()
{
    for (int i = 0; i < MAX_PLAYERS; i++)
        Remove(i, 0);
}

void CPlayerPool::ClearSlot(int nPlayerId)
{
    if (Get(nPlayerId))
    {
        m_apPlayers[nPlayerId] = nullptr;
        m_nCount--;
    }
}

void CPlayerPool::LinkPlayer(CPlayer* pPlayer, CGridNode* pNode)
{
    // The back pointer is set only when the node really went into the list; Process reads the
    // player from it.
    if (m_ActiveList.PushFront(pNode))
        pNode->m_pEntity = pPlayer;
}

void CPlayerPool::UnlinkPlayer(CGridNode* pNode)
{
    if (TLinkList<CGridNode>::Unlink(pNode))
        pNode->m_pEntity = nullptr;
}

void CPlayerPool::SendAllPlayersTo(CPlayer* pNewcomer)
{
    for (CPlayer* pPlayer : m_apPlayers)
        if (pPlayer && pPlayer != pNewcomer)
            SendPlayerNoticeTo(pPlayer, pNewcomer);
}

void CPlayerPool::Process()
{
    // Plugin code may delete any player during the pass, the next one in the
    // list included: walk a snapshot of the list (newest first) and look each
    // player up again by slot and key before acting on it.
    struct SEntry
    {
        int nId;
        int32_t nKey;
    } aEntries[MAX_PLAYERS];
    int nEntries = 0;
    for (CGridNode* pNode = m_ActiveList.GetHead()->m_pNext; pNode != m_ActiveList.GetHead() && nEntries < MAX_PLAYERS;
         pNode = pNode->m_pNext)
    {
        const CPlayer* pPlayer = static_cast<const CPlayer*>(pNode->m_pEntity);
        aEntries[nEntries++] = {pPlayer->GetID(), pPlayer->GetKey()};
    }

    for (int i = 0; i < nEntries; i++)
    {
        CPlayer* pPlayer = Get(aEntries[i].nId);
        if (!pPlayer || pPlayer->GetKey() != aEntries[i].nKey || pPlayer->IsDeletePending())
            continue;
        if (pPlayer->GetKickFlag() == 1)
            g_pServer->KickPlayer(pPlayer->GetID(), false);
        else
            pPlayer->Process();
    }
}
