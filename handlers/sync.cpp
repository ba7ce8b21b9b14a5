/*
 * Turns sync messages into calls on the player or vehicle they describe. Each handler reads its
 * fields in wire order, drops the whole message if it is short or a checked record fails the
 * finite test, and only then looks up its target. Player messages go through RunSyncStep, which
 * takes the handler's own work as a callable. The unoccupied vehicle message carries a spawn
 * sequence in place of an acknowledged one and goes to the vehicle.
 */
#include "handlers/sync.h"

#include "core/server.h"
#include "net/payloadreader.h"
#include "net/syncdata.h"
#include "players/player.h"
#include "players/playerpool.h"
#include "players/syncrelay.h"
#include "world/vehicle.h"
#include "world/vehiclepool.h"

namespace
{
// The sender's player, when sync may be taken from him at all.
CPlayer* GetSyncPlayer(int nPlayerId)
{
    CPlayer* pPlayer = g_pServer->GetPlayerPool()->Get(nPlayerId);
    // Folding both conditions into one null result lets the caller make a single test.
    return (pPlayer && g_pServer->IsRunning()) ? pPlayer : nullptr;
}

// The common step: the acknowledged sequence first, then the record, with
// the player locked because plugin events may delete him meanwhile.
template <typename TProcess> void RunSyncStep(int nPlayerId, uint32_t nSequence, TProcess process)
{
    CPlayer* pPlayer = GetSyncPlayer(nPlayerId);
    if (!pPlayer)
        return;
    CEntityHold hold(pPlayer);
    pPlayer->AcknowledgeSequence(nSequence);
    process(pPlayer);
}
}

void HandleOnFootSync(int nPlayerId, int, const unsigned char* pData, int nLength)
{
    CPayloadReader reader(pData, nLength);
    uint32_t nSequence;
    OnFootSyncData record;
    reader.Read(nSequence);
    reader.Read(record);
    // The reads above are not tested one by one, so nothing may use their results before this
    // line. Failed() stands first so that a record that was not fully read is never examined.
    if (reader.Failed() || !PlayerSync::IsFiniteRecord(record))
        return;
    // Capturing by reference works because RunSyncStep calls the lambda before it returns; it must
    // not be stored for later.
    RunSyncStep(nPlayerId, nSequence, [&](CPlayer* pPlayer) { pPlayer->ProcessOnFootSync(record, true); });
}

void HandleAimSync(int nPlayerId, int, const unsigned char* pData, int nLength)
{
    CPayloadReader reader(pData, nLength);
    uint32_t nSequence;
    OnFootSyncData record;
    AimSyncData aim;
    reader.Read(nSequence);
    reader.Read(record);
    reader.Read(aim);
    if (reader.Failed() || !PlayerSync::IsFiniteRecord(record) || !PlayerSync::IsFiniteRecord(aim))
        return;
    RunSyncStep(nPlayerId, nSequence, [&](CPlayer* pPlayer) { pPlayer->ProcessAimSync(record, aim); });
}

void HandleDriverSync(int nPlayerId, int, const unsigned char* pData, int nLength)
{
    CPayloadReader reader(pData, nLength);
    uint32_t nSequence;
    DriverSyncData driver;
    VehicleSyncData vehicle;
    reader.Read(nSequence);
    reader.Read(driver);
    reader.Read(vehicle);
    if (reader.Failed() || !PlayerSync::IsFiniteRecord(vehicle))
        return;
    RunSyncStep(nPlayerId, nSequence, [&](CPlayer* pPlayer) { pPlayer->ProcessDriverSync(driver, vehicle); });
}

void HandlePassengerSync(int nPlayerId, int, const unsigned char* pData, int nLength)
{
    CPayloadReader reader(pData, nLength);
    uint32_t nSequence;
    PassengerSyncData record;
    reader.Read(nSequence);
    reader.Read(record);
    if (reader.Failed())
        return;
    RunSyncStep(nPlayerId, nSequence, [&](CPlayer* pPlayer) { pPlayer->ProcessPassengerSync(record); });
}

void HandleUnoccupiedSync(int nPlayerId, int, const unsigned char* pData, int nLength)
{
    CPayloadReader reader(pData, nLength);
    uint16_t nVehicleID;
    uint16_t nSpawnSequence;
    VehicleSyncData record;
    reader.Read(nVehicleID);
    reader.Read(nSpawnSequence);
    reader.Read(record);
    if (reader.Failed() || !PlayerSync::IsFiniteRecord(record))
        return;
    // The player is needed only to exist here, as ApplySync takes his id.
    if (!g_pServer->GetPlayerPool()->Get(nPlayerId) || !g_pServer->IsRunning())
        return;
    CVehicle* pVehicle = g_pServer->GetVehiclePool()->Get(nVehicleID);
    // The id alone is not enough: a report made for spawn sequence 4 is dropped once the vehicle
    // with that id stands at 5.
    if (!pVehicle || pVehicle->GetSpawnSequence() != nSpawnSequence)
        return;
    CEntityHold hold(pVehicle);
    pVehicle->ApplySync(nPlayerId, record);
}
