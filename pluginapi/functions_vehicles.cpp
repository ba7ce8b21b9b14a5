// Vehicle slots: creating and deleting vehicles, their state, sync control
// and handling rules, the players' seats, and the respawn height.
#include "core/server.h"
#include "players/player.h"
#include "players/playerpool.h"
#include "players/seatrules.h"
#include "pluginapi/functions.h"
#include "pluginapi/slotguard.h"
#include "streaming/streamer.h"
#include "world/vehicle.h"
#include "world/vehiclepool.h"

using SlotGuard::FindPlayer;
using SlotGuard::OnPlayer;

namespace
{
// The pool is looked up anew for each call and not kept, so a slot called before the pool exists
// gets null and can answer for itself.
CVehiclePool* Pool()
{
    return SlotGuard::Pool(&CServer::GetVehiclePool);
}

// Null for an id without a vehicle and also when there is no pool. A vehicle found here therefore
// proves that the pool exists, which the slots for one vehicle's handling rules rely on.
CVehicle* FindVehicle(int32_t nVehicleId)
{
    return SlotGuard::Find(&CServer::GetVehiclePool, nVehicleId);
}

// A slot on the pool as a whole: 1 once the pool exists, whatever it made of
// the call, and 0 before the server exists.
template <typename TFn> int32_t OnPool(TFn fn)
{
    // The pool is tested before fn runs, so fn can take it by reference. What fn returns is
    // dropped.
    CVehiclePool* pPool = Pool();
    if (!pPool)
        return 0;
    fn(*pPool);
    return 1;
}

// A changing slot: 1 when the vehicle exists, whatever the vehicle made of
// the change. Held across the call, so that a plugin deleting it from the
// event the change fires has it destroyed only once the slot is done.
template <typename TFn> int32_t ChangeVehicle(int32_t nVehicleId, TFn fn)
{
    CVehicle* pVehicle = FindVehicle(nVehicleId);
    if (!pVehicle)
        return 0;
    // The hold is taken after the null test and before fn, and it lives until the return. Moved
    // below the call, it would come too late for a vehicle deleted by an event inside fn.
    CEntityHold hold(pVehicle);
    fn(*pVehicle);
    return 1;
}

// TResult comes from the absent value, and the result is cast to it. GetVehicleHealth therefore
// passes 0.0f: with a plain 0 the type would be int, and a health of 999.5 would come out as 999.
// fn sees a const vehicle and no hold is taken, so it is meant for plain reads only.
template <typename TResult, typename TFn> TResult ReadVehicle(int32_t nVehicleId, TResult absent, TFn fn)
{
    const CVehicle* pVehicle = FindVehicle(nVehicleId);
    return pVehicle ? static_cast<TResult>(fn(*pVehicle)) : absent;
}

// Flag bits 0..3: a setter answers 1 for an existing vehicle; the getters
// answer the bit, or their slot's value for an absent vehicle.
template <int N_BIT> int32_t SetFlagBit(int32_t nVehicleId, int32_t bEnable)
{
    // Any value but zero switches the bit on; the bit number is fixed by the slot at compile time.
    return ChangeVehicle(nVehicleId, [&](CVehicle& vehicle) { vehicle.SetFlagBit(N_BIT, bEnable != 0); });
}

// N_ABSENT is a template argument because the slots differ: bit 2 answers -1 for an absent
// vehicle, while bits 0, 1 and 3 answer 0.
template <int N_BIT, int N_ABSENT> int32_t GetFlagBit(int32_t nVehicleId)
{
    return ReadVehicle(nVehicleId, N_ABSENT, [](const CVehicle& vehicle) { return vehicle.GetFlagBit(N_BIT); });
}

// Lets a plugin pass null for a component it does not need.
void Put(float* pOut, float fValue)
{
    if (pOut)
        *pOut = fValue;
}

// pfnRead is a plain function pointer, so the lambdas given here must not capture anything; one
// that did would no longer convert.
int32_t ReadVector(int32_t nVehicleId, float* pX, float* pY, float* pZ, CVector (*pfnRead)(const CVehicle&))
{
    const CVehicle* pVehicle = FindVehicle(nVehicleId);
    if (!pVehicle)
        return 0;
    // The whole vector is copied before the first write, so the three components belong to the
    // same reading. An absent vehicle returns earlier and leaves the targets as they were.
    const CVector vecValue = pfnRead(*pVehicle);
    Put(pX, vecValue.x);
    Put(pY, vecValue.y);
    Put(pZ, vecValue.z);
    return 1;
}

int32_t ReadQuaternion(int32_t nVehicleId, float* pX, float* pY, float* pZ, float* pW, bool bSpawn)
{
    const CVehicle* pVehicle = FindVehicle(nVehicleId);
    if (!pVehicle)
        return 0;
    // bSpawn chooses between the rotation kept for the spawn and the one the vehicle has now. Both
    // slots share the rest, so the component order x, y, z, w is the same in each.
    const CQuaternion qValue = bSpawn ? pVehicle->GetSpawnRotation() : pVehicle->GetRotation();
    Put(pX, qValue.x);
    Put(pY, qValue.y);
    Put(pZ, qValue.z);
    Put(pW, qValue.w);
    return 1;
}
}

namespace PluginApi
{
// --- Respawn height (slots 43, 44). -------------------------------------------

int32_t SetVehicleRespawnHeight(float fHeight)
{
    return SlotGuard::OnServer(0, [&](CServer& server) { server.SetVehicleRespawnHeight(fHeight); });
}

float GetVehicleRespawnHeight()
{
    return SlotGuard::OnServer(0.0f, [](CServer& server) { return server.GetVehicleRespawnHeight(); });
}

// --- Seats (slots 187-191, 227). ----------------------------------------------

int32_t PutPlayerInVehicle(int32_t nPlayerId, int32_t nVehicleId, int32_t nSeat, int32_t nForce, int32_t nDirect)
{
    // A player who is leaving counts as absent here and cannot be seated any more. The player is
    // tested before the vehicle, so when both are missing the answer names the player.
    CPlayer* pPlayer = FindPlayer(nPlayerId, SlotGuard::EPending::Absent);
    if (!pPlayer)
        return -SeatRules::ENTRY_PLAYER_DELETED;
    CVehicle* pVehicle = FindVehicle(nVehicleId);
    // Refusals are returned as negated reason codes, so a caller has to look at the sign and not
    // just test for zero.
    if (!pVehicle)
        return -SeatRules::ENTRY_NO_VEHICLE;
    // Both sides are held across the call, for the reason given at ChangeVehicle: the player as
    // well as the vehicle is still used while it runs.
    CEntityHold holdPlayer(pPlayer);
    CEntityHold holdVehicle(pVehicle);
    // The two switches are read differently: only exactly 1 forces, so 2 does not, while any value
    // but zero counts as direct. The player's own answer is passed through.
    return pPlayer->PutInVehicle(pVehicle, nSeat, nForce == 1, nDirect != 0);
}

int32_t RemovePlayerFromVehicle(int32_t nPlayerId)
{
    return OnPlayer(nPlayerId, 0,
                    [](CPlayer& player)
                    {
                        // A player on foot gives 0, the same answer as an absent one, and his
                        // position is left alone.
                        if (player.GetSeatState() == 0)
                            return 0;
                        CEntityHold hold(&player);
                        // The player is first set to the position he already has and leaves the
                        // seat only afterwards. The hold is taken before this step because the
                        // step may end with the player gone.
                        player.SetPositionFromVector(player.GetPosition());
                        // Asks whether the player was deleted during the position change. In that
                        // case the seat is no longer touched, but the slot still answers 1, since
                        // he was seated when it began.
                        if (!hold.Gone())
                            player.LeaveSeat(true);
                        return 1;
                    });
}

int32_t IsPlayerInVehicle(int32_t nPlayerId)
{
    // The seat state is returned as it is and not reduced to 0 or 1, so callers should test it
    // against 0.
    return OnPlayer(nPlayerId, 0, [](CPlayer& player) { return static_cast<int32_t>(player.GetSeatState()); });
}

int32_t GetPlayerVehicleSeat(int32_t nPlayerId)
{
    return OnPlayer(nPlayerId, -1,
                    [](CPlayer& player)
                    {
                        // On foot there is no seat to name, so this joins the absent player at -1;
                        // 0 is a real seat.
                        if (player.GetSeatState() == 0)
                            return -1;
                        const uint8_t nSeat = player.GetPassengerSeat();
                        // 255 means seated but not as a passenger, which is seat 0. Passenger
                        // seats count from 0 and move up by one: 0 becomes 1 and 2 becomes 3. The
                        // sum is made in int, so it does not wrap as a byte would.
                        return nSeat == 255 ? 0 : nSeat + 1;
                    });
}

int32_t GetPlayerVehicleId(int32_t nPlayerId)
{
    return OnPlayer(nPlayerId, 0, [](CPlayer& player) { return static_cast<int32_t>(player.GetSeatVehicleID()); });
}

int32_t GetPlayerSurfVehicle(int32_t nPlayerId)
{
    return OnPlayer(nPlayerId, -1,
                    [](CPlayer& player)
                    {
                        const CVehicle* pVehicle = player.GetSurfVehicle();
                        // -1 covers an absent player and one who is on no vehicle.
                        return pVehicle ? pVehicle->GetID() : -1;
                    });
}

// --- Vehicles (slots 233-295, 347, 348). ----------------------------------------

int32_t CreateVehicle(int32_t nModel, int32_t nWorld, int32_t nColour1, int32_t nColour2, float fX, float fY, float fZ,
                      float fAngle)
{
    CVehiclePool* pPool = Pool();
    // The arguments go to the pool unchecked and its answer is returned unchanged; 0 is what a
    // missing pool gives.
    return pPool ? pPool->Create(nModel, nWorld, nColour1, nColour2, fX, fY, fZ, fAngle) : 0;
}

int32_t DeleteVehicle(int32_t nVehicleId)
{
    CVehiclePool* pPool = Pool();
    // The id is not looked up here: the pool gets it as it came and gives the answer, so this slot
    // does not follow the fixed 1 of ChangeVehicle.
    return pPool ? pPool->Delete(nVehicleId) : 0;
}

int32_t GetVehicleSyncController(int32_t nVehicleId)
{
    return ReadVehicle(nVehicleId, -1,
                       [](const CVehicle& vehicle)
                       {
                           const uint8_t nController = vehicle.GetSyncController();
                           // EMPTY marks a vehicle without a controller and becomes -1, the same
                           // as for an absent vehicle. Slot 0 is a valid controller and stays 0.
                           return nController == VehicleSeats::EMPTY ? -1 : static_cast<int32_t>(nController);
                       });
}

int32_t GetVehicleSyncType(int32_t nVehicleId)
{
    return ReadVehicle(nVehicleId, -1, [](const CVehicle& vehicle) { return vehicle.GetSyncType(); });
}

int32_t IsVehicleStreamedForPlayer(int32_t nVehicleId, int32_t nPlayerId)
{
    const CVehicle* pVehicle = FindVehicle(nVehicleId);
    const CPlayer* pPlayer = FindPlayer(nPlayerId);
    CStreamer* pStreamer = SlotGuard::Pool(&CServer::GetStreamer);
    // The streamer is asked only when vehicle, player and streamer are all there; it takes the
    // viewing player first, the reverse of this slot's own order.
    return pVehicle && pPlayer && pStreamer && pStreamer->IsVehicleStreamed(pPlayer, pVehicle) ? 1 : 0;
}

int32_t SetVehicleWorld(int32_t nVehicleId, int32_t nWorld)
{
    return ChangeVehicle(nVehicleId, [&](CVehicle& vehicle) { vehicle.SetWorld(nWorld); });
}

int32_t GetVehicleWorld(int32_t nVehicleId)
{
    // Absent is -1 here, whereas GetPlayerWorld answers 0 for an absent player.
    return ReadVehicle(nVehicleId, -1, [](const CVehicle& vehicle) { return vehicle.GetWorld(); });
}

int32_t GetVehicleModel(int32_t nVehicleId)
{
    return ReadVehicle(nVehicleId, 0, [](const CVehicle& vehicle) { return vehicle.GetModel(); });
}

int32_t GetVehicleOccupant(int32_t nVehicleId, int32_t nSeat)
{
    // The seat is checked before the vehicle is looked up, so GetSeatPlayer sees only 0 to
    // SEAT_COUNT - 1. A seat out of range gives the same -1 as an absent vehicle.
    if (nSeat < 0 || nSeat >= VehicleSeats::SEAT_COUNT)
        return -1;
    return ReadVehicle(nVehicleId, -1,
                       [&](const CVehicle& vehicle) { return static_cast<int32_t>(vehicle.GetSeatPlayer(nSeat)); });
}

int32_t RespawnVehicle(int32_t nVehicleId)
{
    return ChangeVehicle(nVehicleId, [](CVehicle& vehicle) { vehicle.Respawn(); });
}

int32_t SetVehicleExtraByte(int32_t nVehicleId, int32_t nValue)
{
    return ChangeVehicle(nVehicleId, [&](CVehicle& vehicle) { vehicle.SetExtraByte(nValue); });
}

int32_t GetVehicleExtraByte(int32_t nVehicleId)
{
    return ReadVehicle(nVehicleId, 0, [](const CVehicle& vehicle) { return vehicle.GetExtraByte(); });
}

int32_t ExplodeVehicle(int32_t nVehicleId)
{
    return ChangeVehicle(nVehicleId, [](CVehicle& vehicle) { vehicle.Explode(-1, true); });
}

int32_t IsVehicleWrecked(int32_t nVehicleId)
{
    return ReadVehicle(nVehicleId, 0, [](const CVehicle& vehicle) { return vehicle.IsWrecked() ? 1 : 0; });
}

int32_t SetVehiclePosition(int32_t nVehicleId, int32_t nRemoveOccupants, float fX, float fY, float fZ)
{
    return ChangeVehicle(nVehicleId,
                         [&](CVehicle& vehicle) { vehicle.SetPosition(nRemoveOccupants != 0, true, fX, fY, fZ); });
}

int32_t GetVehiclePosition(int32_t nVehicleId, float* pX, float* pY, float* pZ)
{
    return ReadVector(nVehicleId, pX, pY, pZ, [](const CVehicle& vehicle) { return vehicle.GetPosition(); });
}

int32_t SetVehicleRotation(int32_t nVehicleId, float fX, float fY, float fZ, float fW)
{
    return ChangeVehicle(nVehicleId, [&](CVehicle& vehicle) { vehicle.SetRotation(true, fX, fY, fZ, fW); });
}

int32_t SetVehicleRotationEuler(int32_t nVehicleId, float fX, float fY, float fZ)
{
    // The three angles are made into a quaternion here. Mind the order of arguments: this method
    // takes the flag last, while SetRotation above takes it first.
    return ChangeVehicle(nVehicleId, [&](CVehicle& vehicle)
                         { vehicle.SetRotationFromQuaternion(CQuaternion(CVector(fX, fY, fZ)), true); });
}

int32_t GetVehicleRotation(int32_t nVehicleId, float* pX, float* pY, float* pZ, float* pW)
{
    // False selects the current rotation; GetVehicleSpawnRotation passes true to the same helper.
    return ReadQuaternion(nVehicleId, pX, pY, pZ, pW, false);
}

int32_t GetVehicleRotationEuler(int32_t nVehicleId, float* pX, float* pY, float* pZ)
{
    // The angles are worked out from the quaternion on each call. Several sets of angles describe
    // the same rotation, so the ones read back can differ from those passed to
    // SetVehicleRotationEuler.
    return ReadVector(nVehicleId, pX, pY, pZ,
                      [](const CVehicle& vehicle) { return vehicle.GetRotation().GetEulerAngles(); });
}

int32_t SetVehicleSpeed(int32_t nVehicleId, float fX, float fY, float fZ)
{
    return ChangeVehicle(nVehicleId, [&](CVehicle& vehicle) { vehicle.SetSpeed(true, CVector(fX, fY, fZ)); });
}

int32_t GetVehicleSpeed(int32_t nVehicleId, float* pX, float* pY, float* pZ)
{
    return ReadVector(nVehicleId, pX, pY, pZ, [](const CVehicle& vehicle) { return vehicle.GetSpeed(); });
}

int32_t AddVehicleSpeed(int32_t nVehicleId, float fX, float fY, float fZ)
{
    return ChangeVehicle(nVehicleId, [&](CVehicle& vehicle) { vehicle.AddSpeed(true, CVector(fX, fY, fZ)); });
}

// Rotated into the world frame here: the controller receives 243 with it.
int32_t SetVehicleRelativeSpeed(int32_t nVehicleId, float fX, float fY, float fZ)
{
    // The rotation at the moment of the call is used, and a later turn does not change the result.
    // For a vehicle turned half way round the z axis, (0, 1, 0) becomes (0, -1, 0); without any
    // rotation it stays as it is.
    return ChangeVehicle(nVehicleId, [&](CVehicle& vehicle)
                         { vehicle.SetSpeed(true, vehicle.GetRotation().Rotate(CVector(fX, fY, fZ))); });
}

int32_t GetVehicleRelativeSpeed(int32_t nVehicleId, float* pX, float* pY, float* pZ)
{
    // The inverse of the turn made in SetVehicleRelativeSpeed: with the same half turn about z, a
    // stored (0, -1, 0) is read as (0, 1, 0).
    return ReadVector(nVehicleId, pX, pY, pZ,
                      [](const CVehicle& vehicle) { return vehicle.GetRotation().InverseRotate(vehicle.GetSpeed()); });
}

int32_t AddVehicleRelativeSpeed(int32_t nVehicleId, float fX, float fY, float fZ)
{
    // Unlike the setter, this passes the vector on unrotated and leaves the frame to
    // AddRelativeSpeed. Do not add a Rotate here to match the setter without looking at that
    // method.
    return ChangeVehicle(nVehicleId, [&](CVehicle& vehicle) { vehicle.AddRelativeSpeed(true, CVector(fX, fY, fZ)); });
}

int32_t SetVehicleTurnSpeed(int32_t nVehicleId, float fX, float fY, float fZ)
{
    return ChangeVehicle(nVehicleId, [&](CVehicle& vehicle) { vehicle.SetTurnSpeed(true, CVector(fX, fY, fZ)); });
}

int32_t GetVehicleTurnSpeed(int32_t nVehicleId, float* pX, float* pY, float* pZ)
{
    return ReadVector(nVehicleId, pX, pY, pZ, [](const CVehicle& vehicle) { return vehicle.GetTurnSpeed(); });
}

int32_t AddVehicleTurnSpeed(int32_t nVehicleId, float fX, float fY, float fZ)
{
    return ChangeVehicle(nVehicleId, [&](CVehicle& vehicle) { vehicle.AddTurnSpeed(true, CVector(fX, fY, fZ)); });
}

int32_t SetVehicleRelativeTurnSpeed(int32_t nVehicleId, float fX, float fY, float fZ)
{
    // The turn speed is brought into the world frame in the same way as the speed, so that the
    // plain getter and setter keep working in one frame.
    return ChangeVehicle(nVehicleId, [&](CVehicle& vehicle)
                         { vehicle.SetTurnSpeed(true, vehicle.GetRotation().Rotate(CVector(fX, fY, fZ))); });
}

int32_t GetVehicleRelativeTurnSpeed(int32_t nVehicleId, float* pX, float* pY, float* pZ)
{
    return ReadVector(nVehicleId, pX, pY, pZ,
                      [](const CVehicle& vehicle)
                      { return vehicle.GetRotation().InverseRotate(vehicle.GetTurnSpeed()); });
}

int32_t AddVehicleRelativeTurnSpeed(int32_t nVehicleId, float fX, float fY, float fZ)
{
    // Passed on unrotated, like the vector in AddVehicleRelativeSpeed.
    return ChangeVehicle(nVehicleId,
                         [&](CVehicle& vehicle) { vehicle.AddRelativeTurnSpeed(true, CVector(fX, fY, fZ)); });
}

int32_t SetVehicleSpawnPosition(int32_t nVehicleId, float fX, float fY, float fZ)
{
    return ChangeVehicle(nVehicleId, [&](CVehicle& vehicle) { vehicle.SetSpawnPosition(fX, fY, fZ); });
}

int32_t GetVehicleSpawnPosition(int32_t nVehicleId, float* pX, float* pY, float* pZ, float* pUnused)
{
    const int32_t nResult =
        ReadVector(nVehicleId, pX, pY, pZ, [](const CVehicle& vehicle) { return vehicle.GetSpawnPosition(); });
    // The fourth target has no value behind it and gets 0.0, but only when the vehicle exists. A
    // failed call thus leaves all four targets untouched.
    if (nResult)
        Put(pUnused, 0.0f);
    return nResult;
}

int32_t SetVehicleSpawnRotation(int32_t nVehicleId, float fX, float fY, float fZ, float fW)
{
    return ChangeVehicle(nVehicleId, [&](CVehicle& vehicle) { vehicle.SetSpawnRotation(CQuaternion(fX, fY, fZ, fW)); });
}

int32_t SetVehicleSpawnRotationEuler(int32_t nVehicleId, float fX, float fY, float fZ)
{
    // Built from angles by the same constructor as in SetVehicleRotationEuler, so equal angles
    // mean the same rotation in both slots.
    return ChangeVehicle(nVehicleId,
                         [&](CVehicle& vehicle) { vehicle.SetSpawnRotation(CQuaternion(CVector(fX, fY, fZ))); });
}

int32_t GetVehicleSpawnRotation(int32_t nVehicleId, float* pX, float* pY, float* pZ, float* pW)
{
    return ReadQuaternion(nVehicleId, pX, pY, pZ, pW, true);
}

int32_t GetVehicleSpawnRotationEuler(int32_t nVehicleId, float* pX, float* pY, float* pZ)
{
    return ReadVector(nVehicleId, pX, pY, pZ,
                      [](const CVehicle& vehicle) { return vehicle.GetSpawnRotation().GetEulerAngles(); });
}

int32_t SetVehicleIdleRespawnTime(int32_t nVehicleId, int32_t nMilliseconds)
{
    // The time is unsigned inside: -1 turns into 4294967295 milliseconds, close to 50 days, and
    // not into a time in the past.
    return ChangeVehicle(nVehicleId,
                         [&](CVehicle& vehicle) { vehicle.SetIdleRespawnTime(static_cast<uint32_t>(nMilliseconds)); });
}

int32_t GetVehicleIdleRespawnTime(int32_t nVehicleId)
{
    // Cast back to signed, so times above 2147483647 come out negative.
    return ReadVehicle(nVehicleId, 0,
                       [](const CVehicle& vehicle) { return static_cast<int32_t>(vehicle.GetIdleRespawnTime()); });
}

int32_t SetVehicleHealth(int32_t nVehicleId, float fHealth)
{
    return ChangeVehicle(nVehicleId, [&](CVehicle& vehicle) { vehicle.SetHealth(true, fHealth); });
}

float GetVehicleHealth(int32_t nVehicleId)
{
    return ReadVehicle(nVehicleId, 0.0f, [](const CVehicle& vehicle) { return vehicle.GetHealth(); });
}

int32_t SetVehicleColours(int32_t nVehicleId, int32_t nColour1, int32_t nColour2)
{
    return ChangeVehicle(nVehicleId, [&](CVehicle& vehicle) { vehicle.SetColours(nColour1, nColour2); });
}

int32_t GetVehicleColours(int32_t nVehicleId, int32_t* pColour1, int32_t* pColour2)
{
    const CVehicle* pVehicle = FindVehicle(nVehicleId);
    if (!pVehicle)
        return 0;
    int nColour1;
    int nColour2;
    // Both locals are set by this call through references; they have no value before it, so
    // nothing may read them earlier. Each target is then written only if the caller gave one.
    pVehicle->GetColours(nColour1, nColour2);
    if (pColour1)
        *pColour1 = nColour1;
    if (pColour2)
        *pColour2 = nColour2;
    return 1;
}

int32_t SetVehicleLocked(int32_t nVehicleId, int32_t bLocked)
{
    return ChangeVehicle(nVehicleId, [&](CVehicle& vehicle) { vehicle.SetLocked(bLocked != 0 ? 1 : 0); });
}

int32_t IsVehicleLocked(int32_t nVehicleId)
{
    return ReadVehicle(nVehicleId, 0, [](const CVehicle& vehicle) { return vehicle.IsLocked() ? 1 : 0; });
}

int32_t SetVehicleDamagePart(int32_t nVehicleId, int32_t nIndex, int32_t nValue)
{
    // The index is not checked here, and the answer is 1 for any existing vehicle, so it does not
    // tell whether the index was accepted.
    return ChangeVehicle(nVehicleId, [&](CVehicle& vehicle) { vehicle.SetDamagePart(nIndex, nValue); });
}

int32_t GetVehicleDamagePart(int32_t nVehicleId, int32_t nIndex)
{
    return ReadVehicle(nVehicleId, 0, [&](const CVehicle& vehicle) { return vehicle.GetDamagePart(nIndex); });
}

int32_t SetVehicleUpperDamagePart(int32_t nVehicleId, int32_t nIndex, int32_t nValue)
{
    return ChangeVehicle(nVehicleId, [&](CVehicle& vehicle) { vehicle.SetUpperDamagePart(nIndex, nValue); });
}

int32_t GetVehicleUpperDamagePart(int32_t nVehicleId, int32_t nIndex)
{
    return ReadVehicle(nVehicleId, 0, [&](const CVehicle& vehicle) { return vehicle.GetUpperDamagePart(nIndex); });
}

int32_t SetVehicleDamage(int32_t nVehicleId, int32_t nDamage)
{
    // The casts here and in the getter keep all 32 bits. With the top bit set the plugin sees a
    // negative number: 0x80000000 is -2147483648.
    return ChangeVehicle(nVehicleId, [&](CVehicle& vehicle) { vehicle.SetDamage(static_cast<uint32_t>(nDamage)); });
}

int32_t GetVehicleDamage(int32_t nVehicleId)
{
    return ReadVehicle(nVehicleId, 0,
                       [](const CVehicle& vehicle) { return static_cast<int32_t>(vehicle.GetDamage()); });
}

int32_t SetVehicleFlagBit0(int32_t nVehicleId, int32_t bEnable)
{
    return SetFlagBit<0>(nVehicleId, bEnable);
}

int32_t GetVehicleFlagBit0(int32_t nVehicleId)
{
    return GetFlagBit<0, 0>(nVehicleId);
}

int32_t SetVehicleFlagBit1(int32_t nVehicleId, int32_t bEnable)
{
    return SetFlagBit<1>(nVehicleId, bEnable);
}

int32_t GetVehicleFlagBit1(int32_t nVehicleId)
{
    return GetFlagBit<1, 0>(nVehicleId);
}

int32_t SetVehicleFlagBit2(int32_t nVehicleId, int32_t bEnable)
{
    return SetFlagBit<2>(nVehicleId, bEnable);
}

int32_t GetVehicleFlagBit2(int32_t nVehicleId)
{
    // -1 lets the caller tell an absent vehicle from a clear bit, which the getters of the other
    // three bits do not.
    return GetFlagBit<2, -1>(nVehicleId);
}

int32_t SetVehicleFlagBit3(int32_t nVehicleId, int32_t bEnable)
{
    return SetFlagBit<3>(nVehicleId, bEnable);
}

int32_t GetVehicleFlagBit3(int32_t nVehicleId)
{
    return GetFlagBit<3, 0>(nVehicleId);
}

int32_t SetVehicleRadio(int32_t nVehicleId, int32_t nStation)
{
    return ChangeVehicle(nVehicleId, [&](CVehicle& vehicle) { vehicle.SetRadio(nStation, nullptr); });
}

int32_t GetVehicleRadio(int32_t nVehicleId)
{
    return ReadVehicle(nVehicleId, -1, [](const CVehicle& vehicle) { return vehicle.GetRadio(); });
}

int32_t SetVehicleRadioLocked(int32_t nVehicleId, int32_t bLocked)
{
    return ChangeVehicle(nVehicleId, [&](CVehicle& vehicle) { vehicle.SetRadioLocked(bLocked != 0 ? 1 : 0); });
}

int32_t IsVehicleRadioLocked(int32_t nVehicleId)
{
    return ReadVehicle(nVehicleId, 0, [](const CVehicle& vehicle) { return vehicle.IsRadioLocked() ? 1 : 0; });
}

int32_t GetVehicleSyncFloats(int32_t nVehicleId, float* pA, float* pB)
{
    const CVehicle* pVehicle = FindVehicle(nVehicleId);
    if (!pVehicle)
        return 0;
    // Both floats come from one reading, so they belong together; the targets are written only for
    // an existing vehicle.
    const CVector2D vecFloats = pVehicle->GetSyncFloats();
    Put(pA, vecFloats.x);
    Put(pB, vecFloats.y);
    return 1;
}

// --- Handling rules (slots 296-306). --------------------------------------------

int32_t ResetAllHandlingRules()
{
    return OnPool([](CVehiclePool& pool) { pool.ResetAllHandling(); });
}

int32_t IsHandlingRuleSet(int32_t nModel, int32_t nRule)
{
    CVehiclePool* pPool = Pool();
    // 0 means that the rule is not set or that there is no pool yet.
    return pPool && pPool->ExistsHandlingRule(nModel, nRule) ? 1 : 0;
}

// 1 also when the model or the rule is refused.
int32_t SetHandlingRule(int32_t nModel, int32_t nRule, double dValue)
{
    return OnPool([&](CVehiclePool& pool) { pool.SetHandlingRule(nModel, nRule, dValue); });
}

double GetHandlingRule(int32_t nModel, int32_t nRule)
{
    CVehiclePool* pPool = Pool();
    // 0.0 is the answer without a pool and no proof that a rule is set; IsHandlingRuleSet is the
    // slot to ask for that.
    return pPool ? pPool->GetHandlingRule(nModel, nRule) : 0.0;
}

int32_t ResetHandlingRule(int32_t nModel, int32_t nRule)
{
    return OnPool([&](CVehiclePool& pool) { pool.ResetHandlingRule(nModel, nRule); });
}

int32_t ResetModelHandlingRules(int32_t nModel)
{
    // Clears the rules of one model, where ResetHandlingRule takes back a single rule and
    // ResetAllHandlingRules covers the whole pool.
    return OnPool([&](CVehiclePool& pool) { pool.ResetHandling(nModel); });
}

int32_t IsInstHandlingRuleSet(int32_t nVehicleId, int32_t nRule)
{
    const CVehicle* pVehicle = FindVehicle(nVehicleId);
    // Pool() is used without a test of its own because the vehicle was found through that same
    // pool. This holds only while the vehicle is tested first.
    return pVehicle && Pool()->ExistsInstHandlingRule(pVehicle, nRule) ? 1 : 0;
}

int32_t SetInstHandlingRule(int32_t nVehicleId, int32_t nRule, double dValue)
{
    // Rules of a single vehicle are kept through the pool and not through the vehicle, which only
    // serves as the key. ChangeVehicle has found the vehicle by now, so the pool is there, and the
    // answer is 1 even if the rule is refused.
    return ChangeVehicle(nVehicleId, [&](CVehicle& vehicle) { Pool()->SetInstHandlingRule(&vehicle, nRule, dValue); });
}

double GetInstHandlingRule(int32_t nVehicleId, int32_t nRule)
{
    const CVehicle* pVehicle = FindVehicle(nVehicleId);
    // The vehicle has to be tested first here too, since Pool() is null before the server exists.
    return pVehicle ? Pool()->GetInstHandlingRule(pVehicle, nRule) : 0.0;
}

int32_t ResetInstHandlingRule(int32_t nVehicleId, int32_t nRule)
{
    return ChangeVehicle(nVehicleId, [&](CVehicle& vehicle) { Pool()->ResetInstHandlingRule(&vehicle, nRule); });
}

int32_t ResetInstHandlingRules(int32_t nVehicleId)
{
    return ChangeVehicle(nVehicleId, [](CVehicle& vehicle) { Pool()->ResetInstHandling(&vehicle); });
}
}
