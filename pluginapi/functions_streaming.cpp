// Streaming slots: world keys, who sees whom, player worlds, spectating.
#include "core/server.h"
#include "players/player.h"
#include "players/playerpool.h"
#include "pluginapi/functions.h"
#include "pluginapi/slotguard.h"
#include "streaming/streamer.h"

using SlotGuard::FindPlayer;
using SlotGuard::OnPlayer;

namespace
{
// World keys act on the server as a whole: 1 once there is a streamer.
template <typename TFn> int32_t OnStreamer(TFn fn)
{
    // A missing server and a missing streamer both give 0. Both returns in the lambda must stay
    // int, since its result type is deduced from them.
    return SlotGuard::OnServer(0,
                               [&](CServer& server)
                               {
                                   CStreamer* pStreamer = server.GetStreamer();
                                   if (!pStreamer)
                                       return 0;
                                   // Whatever fn returns is dropped; the answer says only that the
                                   // streamer was there to take the call.
                                   fn(*pStreamer);
                                   return 1;
                               });
}
}

namespace PluginApi
{
int32_t AddWorldKey(int32_t a, int32_t b, int32_t c, int32_t d)
{
    // 1 does not tell whether the key was new, only that it was handed over.
    return OnStreamer([&](CStreamer& streamer) { streamer.AddWorldKey(a, b, c, d); });
}

int32_t RemoveWorldKey(int32_t a, int32_t b, int32_t c, int32_t d)
{
    // Removing a key that was never added answers 1 as well, because the streamer's result is not
    // looked at.
    return OnStreamer([&](CStreamer& streamer) { streamer.RemoveWorldKey(a, b, c, d); });
}

int32_t ClearWorldKeys()
{
    return OnStreamer([](CStreamer& streamer) { streamer.ClearWorldKeys(); });
}

int32_t IsPlayerStreamedForPlayer(int32_t nPlayerId, int32_t nViewerId)
{
    const CPlayer* pPlayer = FindPlayer(nPlayerId);
    const CPlayer* pViewer = FindPlayer(nViewerId);
    CStreamer* pStreamer = SlotGuard::Pool(&CServer::GetStreamer);
    // The slot names the player being seen first and the viewer second, while the streamer takes
    // the viewer first. The pointers are tested from left to right, so the streamer is asked only
    // once all three are there.
    return pPlayer && pViewer && pStreamer && pStreamer->IsPlayerStreamed(pViewer, pPlayer) ? 1 : 0;
}

int32_t SetPlayerWorld(int32_t nPlayerId, int32_t nWorld)
{
    return OnPlayer(nPlayerId, 0, [&](CPlayer& player) { player.SetWorld(nWorld); });
}

int32_t GetPlayerWorld(int32_t nPlayerId)
{
    // 0 is the answer for an absent player and also for one in world 0.
    return OnPlayer(nPlayerId, 0, [](CPlayer& player) { return player.GetWorld(); });
}

int32_t SetPlayerSecondaryWorld(int32_t nPlayerId, int32_t nWorld)
{
    return OnPlayer(nPlayerId, 0, [&](CPlayer& player) { player.SetSecondaryWorld(nWorld); });
}

int32_t GetPlayerSecondaryWorld(int32_t nPlayerId)
{
    return OnPlayer(nPlayerId, 0, [](CPlayer& player) { return player.GetSecondaryWorld(); });
}

int32_t GetPlayerPrivateWorld(int32_t nPlayerId)
{
    return OnPlayer(nPlayerId, 0, [](CPlayer& player) { return player.GetPrivateWorld(); });
}

int32_t IsPlayerInWorld(int32_t nPlayerId, int32_t nWorld)
{
    return OnPlayer(nPlayerId, 0, [&](CPlayer& player) { return player.IsInWorld(nWorld) ? 1 : 0; });
}

int32_t GetPlayerSpectateTarget(int32_t nPlayerId)
{
    return OnPlayer(nPlayerId, 0,
                    [](CPlayer& player)
                    {
                        // NO_PLAYER is a value of the byte that holds the target and becomes -1
                        // for the plugin. A player who watches slot 5 gives 5, one who watches
                        // nobody gives -1, and an absent player gives 0.
                        const uint8_t nTarget = player.GetSpectateTarget();
                        return nTarget == NO_PLAYER ? -1 : static_cast<int32_t>(nTarget);
                    });
}

// A target that is leaving counts as none: keeping his slot would have the
// spectator follow whoever joins there next.
int32_t SetPlayerSpectateTarget(int32_t nPlayerId, int32_t nTargetId)
{
    // The spectator must exist, but the target need not: an id that nobody has gives a null
    // target, which is passed on as none, and the answer is still 1.
    return OnPlayer(nPlayerId, 0,
                    [&](CPlayer& player)
                    { player.SetSpectateTarget(FindPlayer(nTargetId, SlotGuard::EPending::Absent)); });
}
}
