/*
 * Holds the untemplated end of the message helpers: streams built by the header's templates leave
 * through SendTo, which silently drops them without a network server or player.
 */
#include "world/worldmessages.h"

#include "core/server.h"
#include "net/netserver.h"
#include "net/protocol.h"
#include "players/player.h"

namespace WorldMessages
{
void SendTo(CPlayer* pPlayer, RakNet::BitStream& stream)
{
    if (g_pNetServer && pPlayer)
        g_pNetServer->SendToPlayer(pPlayer->GetID(), stream, HIGH_PRIORITY, RELIABLE_ORDERED, Protocol::CHANNEL_GAME);
}

uint32_t Now()
{
    return g_pServer ? g_pServer->GetTime() : 0;
}

CStreamer* Streamer()
{
    return g_pServer ? g_pServer->GetStreamer() : nullptr;
}
}
