/*
 * Connects the streamer to the running server. Each lookup starts again from the global server
 * pointer and ends in null when the server or the wanted pool is absent, so no pool pointer is
 * kept between calls. Outgoing messages go through the global network server and are dropped when
 * there is none.
 */
#include "streaming/streamenv.h"

#include "BitStream.h"
#include "core/clock.h"
#include "core/server.h"
#include "net/netserver.h"
#include "net/protocol.h"
#include "players/player.h"
#include "players/playerpool.h"
#include "world/checkpointpool.h"
#include "world/objectpool.h"
#include "world/pickuppool.h"
#include "world/spherepool.h"
#include "world/vehiclepool.h"

CPlayer* SServerStreamEnv::FindPlayer(int nId) const
{
    CPlayerPool* pPool = g_pServer ? g_pServer->GetPlayerPool() : nullptr;
    return pPool ? pPool->Get(nId) : nullptr;
}

uint32_t SServerStreamEnv::GetTime() const
{
    // Without a server the time reads 0, which a caller cannot tell from a real 0.
    return g_pServer ? g_pServer->GetTime() : 0;
}

uint64_t SServerStreamEnv::GetMicroseconds() const
{
    // Read straight from the clock helper, so unlike GetTime it does not depend on the server
    // object.
    return GetTimeMicroseconds();
}

void SServerStreamEnv::AddStageTime(int nSlot, uint64_t nMicroseconds) const
{
    if (g_pServer)
        g_pServer->AddStageTime(nSlot, nMicroseconds);
}

void SServerStreamEnv::WriteMessageId(RakNet::BitStream& stream, int nMessageId) const
{
    CNetServer::WriteMessageId(stream, nMessageId);
}

void SServerStreamEnv::SendToAll(RakNet::BitStream& stream) const
{
    // RakNet resends a lost RELIABLE message but does not keep the order, so two messages sent in
    // a row may arrive swapped.
    if (g_pNetServer)
        g_pNetServer->SendToAll(stream, HIGH_PRIORITY, RELIABLE, Protocol::CHANNEL_GAME);
}

void SServerStreamEnv::SendToPlayer(CPlayer* pPlayer, RakNet::BitStream& stream) const
{
    if (g_pNetServer && pPlayer)
        g_pNetServer->SendToPlayer(pPlayer->GetID(), stream, HIGH_PRIORITY, RELIABLE, Protocol::CHANNEL_GAME);
}

// Find and the header's ForEachLive both come through here, so a missing pool means no vehicle to
// the one and an empty walk to the other.
CVehiclePool* SVehicleStreamTraits::LivePool()
{
    return g_pServer ? g_pServer->GetVehiclePool() : nullptr;
}

CVehicle* SVehicleStreamTraits::Find(SServerStreamEnv&, int nId)
{
    CVehiclePool* pPool = LivePool();
    return pPool ? pPool->Get(nId) : nullptr;
}

void SVehicleStreamTraits::LeaveSeat(SServerStreamEnv&, CPlayer& player)
{
    player.LeaveSeat(true);
}
// Nothing once the server has deleted the pool.
CObject* SObjectStreamTraits::Find(SServerStreamEnv&, int nId)
{
    CObjectPool* pPool = g_pServer ? g_pServer->GetObjectPool() : nullptr;
    return pPool ? pPool->Get(nId) : nullptr;
}

CPickup* SPickupStreamTraits::Find(SServerStreamEnv&, int nId)
{
    CPickupPool* pPool = g_pServer ? g_pServer->GetPickupPool() : nullptr;
    return pPool ? pPool->Get(nId) : nullptr;
}

// Checkpoints and spheres share their other members through TZoneStreamTraits; Find is separate
// because each kind has its own pool.
CCheckpoint* SCheckpointStreamTraits::Find(SServerStreamEnv&, int nId)
{
    CCheckpointPool* pPool = g_pServer ? g_pServer->GetCheckpointPool() : nullptr;
    return pPool ? pPool->Get(nId) : nullptr;
}

CSphere* SSphereStreamTraits::Find(SServerStreamEnv&, int nId)
{
    CSpherePool* pPool = g_pServer ? g_pServer->GetSpherePool() : nullptr;
    return pPool ? pPool->Get(nId) : nullptr;
}
