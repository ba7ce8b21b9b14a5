// Streaming slots: world keys, who sees whom, player worlds, spectating.
#include "core/server.h"
#include "players/player.h"
#include "players/playerpool.h"
#include "pluginapi/functions.h"
#include "streaming/streamer.h"

namespace
{
CPlayer* FindPlayer(int32_t nPlayerId)
{
    CPlayerPool* pPool = g_pServer ? g_pServer->GetPlayerPool() : nullptr;
    return pPool ? pPool->Get(nPlayerId) : nullptr;
}

CStreamer* Streamer()
{
    return g_pServer ? g_pServer->GetStreamer() : nullptr;
}
}

namespace PluginApi
{
int32_t AddWorldKey(int32_t a, int32_t b, int32_t c, int32_t d)
{
    if (CStreamer* pStreamer = Streamer())
        pStreamer->AddWorldKey(a, b, c, d);
    return 1;
}

int32_t RemoveWorldKey(int32_t a, int32_t b, int32_t c, int32_t d)
{
    if (CStreamer* pStreamer = Streamer())
        pStreamer->RemoveWorldKey(a, b, c, d);
    return 1;
}

int32_t ClearWorldKeys()
{
    if (CStreamer* pStreamer = Streamer())
        pStreamer->ClearWorldKeys();
    return 1;
}

int32_t IsPlayerStreamedForPlayer(int32_t nPlayerId, int32_t nViewerId)
{
    const CPlayer* pPlayer = FindPlayer(nPlayerId);
    const CPlayer* pViewer = FindPlayer(nViewerId);
    CStreamer* pStreamer = Streamer();
    return pPlayer && pViewer && pStreamer && pStreamer->IsPlayerStreamed(pViewer, pPlayer) ? 1 : 0;
}

int32_t SetPlayerWorld(int32_t nPlayerId, int32_t nWorld)
{
    CPlayer* pPlayer = FindPlayer(nPlayerId);
    if (!pPlayer)
        return 0;
    pPlayer->SetWorld(nWorld);
    return 1;
}

int32_t GetPlayerWorld(int32_t nPlayerId)
{
    const CPlayer* pPlayer = FindPlayer(nPlayerId);
    return pPlayer ? pPlayer->GetWorld() : 0;
}

int32_t SetPlayerSecondaryWorld(int32_t nPlayerId, int32_t nWorld)
{
    CPlayer* pPlayer = FindPlayer(nPlayerId);
    if (!pPlayer)
        return 0;
    pPlayer->SetSecondaryWorld(nWorld);
    return 1;
}

int32_t GetPlayerSecondaryWorld(int32_t nPlayerId)
{
    const CPlayer* pPlayer = FindPlayer(nPlayerId);
    return pPlayer ? pPlayer->GetSecondaryWorld() : 0;
}

int32_t GetPlayerPrivateWorld(int32_t nPlayerId)
{
    const CPlayer* pPlayer = FindPlayer(nPlayerId);
    return pPlayer ? pPlayer->GetPrivateWorld() : 0;
}

int32_t IsPlayerInWorld(int32_t nPlayerId, int32_t nWorld)
{
    const CPlayer* pPlayer = FindPlayer(nPlayerId);
    return pPlayer && pPlayer->IsInWorld(nWorld) ? 1 : 0;
}

int32_t GetPlayerSpectateTarget(int32_t nPlayerId)
{
    const CPlayer* pPlayer = FindPlayer(nPlayerId);
    if (!pPlayer)
        return 0;
    const uint8_t nTarget = pPlayer->GetSpectateTarget();
    return nTarget == NO_PLAYER ? -1 : nTarget;
}

int32_t SetPlayerSpectateTarget(int32_t nPlayerId, int32_t nTargetId)
{
    CPlayer* pPlayer = FindPlayer(nPlayerId);
    if (!pPlayer)
        return 0;
    pPlayer->SetSpectateTarget(FindPlayer(nTargetId));
    return 1;
}
}
