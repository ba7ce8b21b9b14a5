#pragma once

// The six kinds the streamer decides for, one named table per kind: which
// ids it holds, at which distances it comes in and goes out, which world
// rule and owner rule apply, and whether players sit in it. The streamer's
// code is the same for every kind; what differs is read from these tables.
//
// WHAT A KIND PROVIDES
//
// Each environment (the server in streamenv.h, the tests in their own world)
// gives every kind one traits struct that derives from the kind's table and
// adds the entity side:
//
//   using Entity;                                    the entity class
//   static Entity* Find(TEnv&, int id);              pool lookup: null for a free slot
//                                                    or an id outside the pool
//   static int GetID(const Entity&);                 its pool slot
//   static CVector GetPosition(const Entity&);       the stored position; no side
//                                                    effects (no interpolation, no
//                                                    grid work): the streamer reads
//                                                    it whenever the grid files it
//   static int GetWorld(const Entity&);
//   static void SendIn(TEnv&, Entity&, Player& viewer);   the stream-in message
//   static void SendOut(TEnv&, Entity&, Player& viewer);  the stream-out message
//   with HAS_OWNER:
//   static SStreamOwner GetOwner(TEnv&, const Entity&);   the owner's id and key
//                                                    as at creation; NO_OWNER for
//                                                    an entity every player sees
//   with SEATED (the vehicles):
//   static int GetSeatPlayer(const Entity&, int seat);   seat 0 driver, 1..8
//                                                    passengers; 255 empty
//   static int GetSyncController(const Entity&);     255 none
//   static int GetSyncType(const Entity&);
//   static void ReassignSync(TEnv&, Entity&);
//   static void ClearSyncController(TEnv&, Entity&);
//   static void OfferProximitySync(TEnv&, Entity&, uint8_t player, float distance);
//   static void LeaveSeat(TEnv&, Player&);           with its plugin event
//   template <class TFn> static void ForEachLive(TEnv&, TFn&& fn);
//                                                    fn(Entity&) over the pool's live
//                                                    list, reading ahead before fn
//
// The entity itself offers IsDeletePending() (IRefCounter).
//
// WHAT A KIND CALLS
//
// Every entity keeps its kind's grid (CStreamer::GetVehicleGrid and its kin)
// from its constructor on and files itself there:
//   - created:   grid Insert at its x, y, then the kind's changed hook
//                (CStreamer::OnVehicleChanged, OnPickupChanged, OnObjectChanged,
//                OnCheckpointChanged, OnSphereChanged);
//   - moved:     grid Move at the new x, y: EVERY change of position, synced or
//                interpolated movement included, since the streamer judges
//                distances by what the grid last filed; then the changed hook
//                where the entity's setter asks for one;
//   - new world: the changed hook;
//   - destroyed: grid Remove, then the removal hook (CStreamer::OnVehicleRemoved
//                and its kin), which streams it out for everybody who has it.
// Grid Insert, Move and Remove are the one call that keeps the streamer's own
// copy of position, world and owner in step with the entity.

#include <cstdint>

#include "core/limits.h"

enum class EStreamWorldRule
{
    SAME,   // the viewer's world equals the entity's world
    VISIBLE // the viewer's IsInWorld accepts the entity's world
};

// Who owns an entity of a kind with an owner: the player's id and his key,
// which tells him from a later player in the same slot. An owned entity
// comes in near a player only for its owner (near a spectate target, for
// anybody), and for nobody once the owner has left.
struct SStreamOwner
{
    static constexpr int NO_OWNER = -1;
    int nId = NO_OWNER;
    int32_t nKey = 0;
};

namespace Streaming
{
constexpr int MAX_VIEWERS = MAX_PLAYERS;
constexpr int SEAT_COUNT = 9; // a driver and eight passengers

// Field order: kind number (the order of the streamer's lists and grids), ids
// held 0..ID_COUNT-1, the lowest id a pool hands out, in and out distances,
// the world rule, whether an owner restricts it, whether players sit in it.
struct SPlayerKindTable
{
    static constexpr int LIST = 0;
    static constexpr int ID_COUNT = MAX_VIEWERS;
    static constexpr int FIRST_ID = 0;
    static constexpr float IN_DISTANCE = 320.0f;
    static constexpr float OUT_DISTANCE = 340.0f;
    static constexpr EStreamWorldRule WORLD_RULE = EStreamWorldRule::SAME;
    static constexpr bool HAS_OWNER = false;
    static constexpr bool SEATED = false;
};

struct SVehicleKindTable
{
    static constexpr int LIST = 1;
    static constexpr int ID_COUNT = 1001;
    static constexpr int FIRST_ID = 1;
    static constexpr float IN_DISTANCE = 280.0f;
    static constexpr float OUT_DISTANCE = 300.0f;
    static constexpr EStreamWorldRule WORLD_RULE = EStreamWorldRule::SAME;
    static constexpr bool HAS_OWNER = false;
    static constexpr bool SEATED = true;
    static constexpr int SEAT_COUNT = Streaming::SEAT_COUNT;
};

struct SPickupKindTable
{
    static constexpr int LIST = 2;
    static constexpr int ID_COUNT = 2000;
    static constexpr int FIRST_ID = 0;
    static constexpr float IN_DISTANCE = 150.0f;
    static constexpr float OUT_DISTANCE = 170.0f;
    static constexpr EStreamWorldRule WORLD_RULE = EStreamWorldRule::VISIBLE;
    static constexpr bool HAS_OWNER = false;
    static constexpr bool SEATED = false;
};

struct SObjectKindTable
{
    static constexpr int LIST = 3;
    static constexpr int ID_COUNT = 3000;
    static constexpr int FIRST_ID = 0;
    static constexpr float IN_DISTANCE = 240.0f;
    static constexpr float OUT_DISTANCE = 260.0f;
    static constexpr EStreamWorldRule WORLD_RULE = EStreamWorldRule::VISIBLE;
    static constexpr bool HAS_OWNER = false;
    static constexpr bool SEATED = false;
};

struct SCheckpointKindTable
{
    static constexpr int LIST = 4;
    static constexpr int ID_COUNT = 2000;
    static constexpr int FIRST_ID = 0;
    static constexpr float IN_DISTANCE = 280.0f;
    static constexpr float OUT_DISTANCE = 300.0f;
    static constexpr EStreamWorldRule WORLD_RULE = EStreamWorldRule::VISIBLE;
    static constexpr bool HAS_OWNER = true;
    static constexpr bool SEATED = false;
};

struct SSphereKindTable
{
    static constexpr int LIST = 5;
    static constexpr int ID_COUNT = 2000;
    static constexpr int FIRST_ID = 0;
    static constexpr float IN_DISTANCE = 280.0f;
    static constexpr float OUT_DISTANCE = 300.0f;
    static constexpr EStreamWorldRule WORLD_RULE = EStreamWorldRule::VISIBLE;
    static constexpr bool HAS_OWNER = true;
    static constexpr bool SEATED = false;
};
}
