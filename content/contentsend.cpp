/*
 * Sends a finished stream to everyone, to one player, or to the live players one by one, filtered
 * by world; without a network server nothing goes out.
 */
#include "content/contentsend.h"

#include "core/server.h"
#include "net/netserver.h"
#include "net/protocol.h"
#include "players/player.h"
#include "players/playerpool.h"

void SendContentToAll(RakNet::BitStream& stream)
{
    if (g_pNetServer)
        g_pNetServer->SendToAll(stream, HIGH_PRIORITY, RELIABLE_ORDERED, Protocol::CHANNEL_GAME);
}

void SendContentToPlayer(const CPlayer* pPlayer, RakNet::BitStream& stream)
{
    if (g_pNetServer && pPlayer)
        g_pNetServer->SendToPlayer(pPlayer->GetID(), stream, HIGH_PRIORITY, RELIABLE_ORDERED, Protocol::CHANNEL_GAME);
}

void SendContentToLivePlayers(RakNet::BitStream& stream, bool bAnyWorld, int nWorld)
{
    CPlayerPool* pPool = g_pServer ? g_pServer->GetPlayerPool() : nullptr;
    if (!g_pNetServer || !pPool)
        return;
    CGridNode* pHead = pPool->GetActiveList();
    // The list is a ring whose head holds no player: the walk starts after it and stops on coming
    // back to it.
    for (CGridNode* pNode = pHead->m_pNext; pNode != pHead; pNode = pNode->m_pNext)
    {
        const CPlayer* pPlayer = static_cast<const CPlayer*>(pNode->m_pEntity);
        if (bAnyWorld || pPlayer->IsInWorld(nWorld))
            SendContentToPlayer(pPlayer, stream);
    }
}
