#pragma once

#include "BitStream.h"
#include "players/playerlife.h"
#include "streaming/streamer.h"

class CPlayer;

// The messages of map objects, pickups, checkpoints and spheres: each goes to
// one player at a time, with high priority, reliable and ordered, on the game
// channel. A message for an entity's viewers is built once and its bytes go to
// each of them.
namespace WorldMessages
{
// The world's clock and streamer, or nothing while the server is not there.
uint32_t Now();
CStreamer* Streamer();

template <typename... TFields> void WriteFields(RakNet::BitStream& stream, const TFields&... fields)
{
    (PlayerLife::WriteField(stream, fields), ...);
}

template <typename... TFields> void Write(RakNet::BitStream& stream, int nId, const TFields&... fields)
{
    PlayerLife::WriteMessageId(stream, nId);
    WriteFields(stream, fields...);
}

void SendTo(CPlayer* pPlayer, RakNet::BitStream& stream);

// To every player who has the entity of kind K streamed in, in id order.
template <class K> void SendToViewers(typename K::Entity* pEntity, RakNet::BitStream& stream)
{
    if (CStreamer* pStreamer = Streamer())
        pStreamer->ForEachViewer<K>(pEntity, [&stream](CPlayer* pViewer) { SendTo(pViewer, stream); });
}

template <class K, typename... TFields>
void SendToViewers(typename K::Entity* pEntity, int nId, const TFields&... fields)
{
    RakNet::BitStream stream;
    Write(stream, nId, fields...);
    SendToViewers<K>(pEntity, stream);
}

template <typename... TFields> void SendTo(CPlayer* pPlayer, int nId, const TFields&... fields)
{
    RakNet::BitStream stream;
    Write(stream, nId, fields...);
    SendTo(pPlayer, stream);
}
}
