#pragma once

#include <cstdint>

#include "core/limits.h"
#include "core/linklist.h"
#include "streaming/gridnode.h"

class CPlayer;

// Every joined player, in the slot of its connection index, with a reuse
// counter per slot from which each player's network key is made.
class CPlayerPool
{
public:
    CPlayerPool();
    ~CPlayerPool();

    int Add(int nPlayerId, char* szName, const char* szUniqueIdV1, const char* szUniqueIdV2);
    int Remove(int nPlayerId, uint8_t nReason);
    void RemoveAll();
    void ClearSlot(int nPlayerId);

    void LinkPlayer(CPlayer* pPlayer, CGridNode* pNode);
    void UnlinkPlayer(CGridNode* pNode);

    CPlayer* Get(int nPlayerId) const
    {
        return (nPlayerId < 0 || nPlayerId >= MAX_PLAYERS) ? nullptr : m_apPlayers[nPlayerId];
    }
    CGridNode* GetActiveList() { return m_ActiveList.GetHead(); }
    int GetCount() const { return m_nCount; }

    static bool IsValidName(char* szName);
    bool IsNameFree(const char* szName) const;

    void SendAllPlayersTo(CPlayer* pNewcomer);
    void Process();

    // Calls fn(player) for every present player in ascending slot order. The
    // slot is read anew at each step, so the callback may delete any player.
    template <typename TFn> void ForEachPlayer(TFn fn)
    {
        for (int i = 0; i < MAX_PLAYERS; i++)
            if (CPlayer* pPlayer = m_apPlayers[i])
                fn(pPlayer);
    }

private:
    CPlayer* m_apPlayers[MAX_PLAYERS];
    int32_t m_anReuseCounter[MAX_PLAYERS];
    TLinkList<CGridNode> m_ActiveList;
    int32_t m_nCount;
};
