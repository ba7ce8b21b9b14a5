#pragma once

#include <cstdint>

#include "streaming/streamcore.h"
#include "world/checkpoint.h"
#include "world/object.h"
#include "world/pickup.h"
#include "world/sphere.h"
#include "world/vehicle.h"

namespace RakNet
{
class BitStream;
}
class CPlayer;

// The streamer's view of the running server: the player pool, the tick
// clock and stage timings, and the network. Vehicles, pickups, objects,
// checkpoints and spheres have no pools yet; each gets real traits (pool
// lookup, position, world, senders) when its pool lands.
struct SServerStreamEnv
{
    using Player = CPlayer;

    CPlayer* FindPlayer(int nId) const;
    uint32_t GetTime() const;
    uint64_t GetMicroseconds() const;
    void AddStageTime(int nSlot, uint64_t nMicroseconds) const;
    void WriteMessageId(RakNet::BitStream& stream, int nMessageId) const;
    void SendToAll(RakNet::BitStream& stream) const;
    void SendToPlayer(CPlayer* pPlayer, RakNet::BitStream& stream) const;

    using VehicleKind =
        TAbsentKind<SServerStreamEnv, CVehicle, 1, 1001, 1, 280, 300, EStreamWorldRule::SAME, false, true>;
    using PickupKind =
        TAbsentKind<SServerStreamEnv, CPickup, 2, 2000, 0, 150, 170, EStreamWorldRule::VISIBLE, false, false>;
    using ObjectKind =
        TAbsentKind<SServerStreamEnv, CObject, 3, 3000, 0, 240, 260, EStreamWorldRule::VISIBLE, false, false>;
    using CheckpointKind =
        TAbsentKind<SServerStreamEnv, CCheckpoint, 4, 2000, 0, 280, 300, EStreamWorldRule::VISIBLE, true, false>;
    using SphereKind =
        TAbsentKind<SServerStreamEnv, CSphere, 5, 2000, 0, 280, 300, EStreamWorldRule::VISIBLE, true, false>;
};
