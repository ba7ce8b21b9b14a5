/*
 * Answers two small player requests by looking the sender up in the player pool and calling one
 * method on him. An id without a player, or a payload too short, is dropped without a reply.
 */
#include "handlers/player.h"

#include "core/server.h"
#include "net/payloadreader.h"
#include "players/player.h"
#include "players/playerpool.h"

void HandlePlayerListRequest(int nPlayerId, int, const unsigned char*, int)
{
    CPlayer* pPlayer = g_pServer->GetPlayerPool()->Get(nPlayerId);
    if (!pPlayer)
        return;
    CEntityHold hold(pPlayer);
    pPlayer->SendScoreboard();
}

void HandleClientDouble(int nPlayerId, int, const unsigned char* pData, int nLength)
{
    CPayloadReader reader(pData, nLength);
    double dValue;
    reader.Read(dValue);
    if (reader.Failed())
        return;
    if (CPlayer* pPlayer = g_pServer->GetPlayerPool()->Get(nPlayerId))
        pPlayer->SetClientDouble(dValue);
}
