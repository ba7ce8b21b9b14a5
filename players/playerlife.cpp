/*
 * Takes a finished message and gets it to the receivers its route names: one broadcast, a walk
 * over the streamer's viewers, a single player, or viewers first and then the player.
 * PlayerLife::Send writes the id and fields into a stream and then calls Deliver, so the routing
 * is decided here alone. FloatToByte stands apart and converts plugin values.
 */
#include "players/playerlife.h"

#include <cmath>

#include "core/server.h"
#include "net/netserver.h"
#include "net/protocol.h"
#include "players/player.h"
#include "streaming/streamer.h"

namespace
{
struct SViewerDelivery
{
    RakNet::BitStream* pStream;
    PacketReliability eReliability;
};

void SendToOne(int nPlayerId, RakNet::BitStream& stream, PacketReliability eReliability)
{
    g_pNetServer->SendToPlayer(nPlayerId, stream, HIGH_PRIORITY, eReliability, Protocol::CHANNEL_GAME);
}

// The same bytes go to every viewer: the message is built once.
int SendToViewer(CPlayer* pViewer, CPlayer*, void* pArgument)
{
    const SViewerDelivery* pDelivery = static_cast<const SViewerDelivery*>(pArgument);
    SendToOne(pViewer->GetID(), *pDelivery->pStream, pDelivery->eReliability);
    return 1;
}
}

namespace PlayerLife
{
void WriteMessageId(RakNet::BitStream& stream, int nId)
{
    CNetServer::WriteMessageId(stream, nId);
}

void Deliver(CPlayer* pPlayer, const SRoute& route, RakNet::BitStream& stream)
{
    // Even a broadcast needs a player: with null nothing is sent.
    if (!g_pNetServer || !pPlayer)
        return;
    switch (route.eAudience)
    {
    case EAudience::EVERYBODY:
        g_pNetServer->SendToAll(stream, HIGH_PRIORITY, route.eReliability, Protocol::CHANNEL_GAME);
        return;
    case EAudience::VIEWERS:
    case EAudience::VIEWERS_THEN_PLAYER:
        // Without a streamer the viewers are skipped, yet VIEWERS_THEN_PLAYER still reaches the
        // player below.
        if (CStreamer* pStreamer = g_pServer->GetStreamer())
        {
            SViewerDelivery delivery{&stream, route.eReliability};
            pStreamer->ForEachPlayerViewer(pPlayer, SendToViewer, &delivery);
        }
        if (route.eAudience == EAudience::VIEWERS)
            return;
        break;
    case EAudience::PLAYER:
        break;
    }
    SendToOne(pPlayer->GetID(), stream, route.eReliability);
}

uint8_t FloatToByte(float fValue)
{
    if (!std::isfinite(fValue))
        return 0;
    // fmod is exact, so huge values keep their true low bits (all zero).
    double dLow = std::fmod(std::trunc(static_cast<double>(fValue)), 256.0);
    // fmod keeps the sign: -1.5 is truncated to -1, stays -1 and becomes 255 here. Casting a
    // negative double to uint8_t would be undefined.
    if (dLow < 0.0)
        dLow += 256.0;
    return static_cast<uint8_t>(dLow);
}
}
