#pragma once

namespace RakNet
{
class BitStream;
}
class CPlayer;

// Every scripted-content message (key binds, markers, radio, screen elements,
// weapon data) travels high priority, reliable and ordered on the game
// channel, so that a later change of one item can never overtake an earlier
// one. Before the network exists (start-up, unit tests) nothing is sent.
void SendContentToAll(RakNet::BitStream& stream);
void SendContentToPlayer(const CPlayer* pPlayer, RakNet::BitStream& stream);
// Each player on the pool's live list gets a message of his own; with
// bAnyWorld false only those for whom CPlayer::IsInWorld(nWorld) holds.
void SendContentToLivePlayers(RakNet::BitStream& stream, bool bAnyWorld = true, int nWorld = 0);
