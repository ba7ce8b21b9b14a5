// The world a fuzz script starts from, built through the same calls a game
// mode makes (the plugin function table) and the same messages a client
// sends. A new entity kind or piece of content adds its part to
// BuildFuzzWorld, so that scripts can reach it: create a few entities in
// different worlds near the baseline players, and add seeds for its messages.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include <utility>

#include "BitStream.h"
#include "core/pluginmanager.h"
#include "core/server.h"
#include "net/protocol.h"
#include "net/syncdata.h"
#include "players/player.h"
#include "players/playerpool.h"
#include "tests/fuzz/support/fuzzserver.h"
#include "tools/testclient/gameclient.h"
#include "world/checkpointpool.h"
#include "world/objectpool.h"
#include "world/pickuppool.h"
#include "world/spherepool.h"
#include "world/vehiclepool.h"

namespace
{
ServerFunctionTable* s_pFunctions = nullptr;

// Game-mode reactions a command can ask for, so that scripts reach plugin
// code that kicks, moves, respawns and re-arms players from inside an event.
int32_t OnPlayerCommand(int32_t nPlayerId, const char* szText)
{
    float fX = 0, fY = 0, fZ = 0;
    int nA = 0, nB = 0;
    if (strcmp(szText, "/kick") == 0)
        s_pFunctions->KickPlayer(nPlayerId);
    else if (sscanf(szText, "/kickid %d", &nA) == 1)
        s_pFunctions->KickPlayer(nA);
    else if (sscanf(szText, "/world %d", &nA) == 1)
        s_pFunctions->SetPlayerWorld(nPlayerId, nA);
    else if (sscanf(szText, "/pos %f %f %f", &fX, &fY, &fZ) == 3)
        s_pFunctions->SetPlayerPosition(nPlayerId, fX, fY, fZ);
    else if (strcmp(szText, "/spawn") == 0)
        s_pFunctions->SpawnPlayer(nPlayerId);
    else if (strcmp(szText, "/class") == 0)
        s_pFunctions->ForcePlayerClassSelection(nPlayerId);
    else if (sscanf(szText, "/health %f", &fX) == 1)
        s_pFunctions->SetPlayerHealth(nPlayerId, fX);
    else if (sscanf(szText, "/weapon %d %d", &nA, &nB) == 2)
        s_pFunctions->GivePlayerWeapon(nPlayerId, nA, nB);
    return 1;
}

// A plugin may delete the player whose event it is handling.
void OnKeyBindPressed(int32_t nPlayerId, int32_t nBindId)
{
    if (nBindId == 1)
        s_pFunctions->KickPlayer(nPlayerId);
}

// A shot with weapon 24 deletes the object inside its own event; other
// shots and touches set it moving and turning, so that ticks run motions.
void OnObjectShot(int32_t nObjectId, int32_t, int32_t nWeapon)
{
    if (nWeapon == 24)
        s_pFunctions->DeleteObject(nObjectId);
    else
        s_pFunctions->MoveObjectBy(nObjectId, 100 * nWeapon, 40.0f, 0.0f, 0.0f);
}

void OnObjectTouched(int32_t nObjectId, int32_t)
{
    s_pFunctions->RotateObjectByEuler(nObjectId, 450, 0.0f, 0.0f, 1.5f);
    s_pFunctions->SetObjectReportBit0(nObjectId, !s_pFunctions->GetObjectReportBit0(nObjectId));
}

int32_t FuzzModeInit(ServerFunctionTable* pFunctions, PluginCallbackTable* pCallbacks, PluginRecord*)
{
    s_pFunctions = pFunctions;
    pCallbacks->OnObjectShot = OnObjectShot;
    pCallbacks->OnObjectTouched = OnObjectTouched;
    pCallbacks->OnPlayerCommand = OnPlayerCommand;
    pCallbacks->OnKeyBindPressed = OnKeyBindPressed;
    return 1;
}

struct SBaselinePlayer
{
    const char* szName;
    int nWorld;
    float fX, fY;
};

// Slots 0..3 joined and spawned, two of them in one world, the others in
// worlds of their own; slot 4 connected but not joined; the rest free.
const SBaselinePlayer BASELINE_PLAYERS[] = {
    {"Alpha", 1, 100.0f, 100.0f},
    {"Bravo", 1, 110.0f, 105.0f},
    {"Charlie", 2, 100.0f, 100.0f},
    {"Delta", 0, -500.0f, 300.0f},
};
constexpr int BASELINE_PLAYER_COUNT = static_cast<int>(sizeof(BASELINE_PLAYERS) / sizeof(BASELINE_PLAYERS[0]));
constexpr int CONNECTED_ONLY_SLOT = 4;

void Send(CFuzzServer& server, int nSlot, RakNet::BitStream& stream)
{
    // The stream holds the id first, the way a client writes it.
    int nId;
    const unsigned char* pPayload;
    int nLength;
    if (!CNetServer::ParsePacket(stream.GetData(), static_cast<unsigned int>(stream.GetNumberOfBytesUsed()), &nId,
                                 &pPayload, &nLength))
        FuzzFail("a baseline message does not frame");
    server.Deliver(nSlot, FuzzScript::FROM_CONNECTION, nId, pPayload, static_cast<size_t>(nLength));
}

void SendBare(CFuzzServer& server, int nSlot, int nId, uint8_t nByte = 0, bool bWithByte = false)
{
    server.Deliver(nSlot, FuzzScript::FROM_CONNECTION, nId, &nByte, bWithByte ? 1 : 0);
}

void JoinAndSpawn(CFuzzServer& server, int nSlot, const SBaselinePlayer& player)
{
    SJoinRequest request;
    request.strName = player.szName;
    RakNet::BitStream join;
    request.Write(join);
    Send(server, nSlot, join);

    // Asking for no files ends his downloads, which would hold the spawn back.
    const uint8_t aNoFiles[] = {0, 0, 1};
    server.Deliver(nSlot, FuzzScript::FROM_CONNECTION, Protocol::ID_FILE_REQUEST, aNoFiles, sizeof(aNoFiles));
    SendBare(server, nSlot, Protocol::ID_CLASS_REQUEST, static_cast<uint8_t>(nSlot % 2 ? 1 : 255), true);
    SendBare(server, nSlot, Protocol::ID_SPAWN_REQUEST);
    SendBare(server, nSlot, Protocol::ID_PLAYER_SPAWNED);
    s_pFunctions->SetPlayerWorld(nSlot, player.nWorld);

    OnFootSyncData record;
    record.m_vecPosition.x = player.fX;
    record.m_vecPosition.y = player.fY;
    record.m_vecPosition.z = 10.0f;
    record.m_nHealth = 100;
    RakNet::BitStream sync;
    CTestClient::WriteMessageId(sync, Protocol::ID_PLAYER_ONFOOT_SYNC);
    sync.Write(static_cast<uint32_t>(0));
    sync.Write(record);
    Send(server, nSlot, sync);
}

void AddContent()
{
    s_pFunctions->SetUseClasses(1);
    s_pFunctions->AddPlayerClass(0, 0xFF0000FF, 1, 100.0f, 100.0f, 10.0f, 0.0f, 22, 50, 0, 0, 0, 0);
    s_pFunctions->AddPlayerClass(7, 0x00FF00FF, 2, 110.0f, 90.0f, 10.0f, 90.0f, 25, 30, 31, 200, 0, 0);
    s_pFunctions->AddPlayerClass(102, 0x0000FFFF, 255, -500.0f, 300.0f, 20.0f, 180.0f, 0, 0, 0, 0, 0, 0);
    s_pFunctions->RegisterKeyBind(0, 0, 70, 0, 0);
    s_pFunctions->RegisterKeyBind(1, 1, 71, 72, 0);
    s_pFunctions->AddMapMarker(0, 0, 1, 2, 3, 100.0f, 100.0f, 10.0f);
    s_pFunctions->AddMapMarker(1, 2, 4, 5, 6, -500.0f, 300.0f, 10.0f);
    s_pFunctions->SetHandlingRule(141, 1, 1500.0);
}

struct SBaselineVehicle
{
    int nModel;
    int nWorld;
    float fX, fY;
};

// Beside the players of world 1, farther off in it, with the player of
// world 2, and one in world 0 (which the pool puts into world 1).
const SBaselineVehicle BASELINE_VEHICLES[] = {
    {141, 1, 104.0f, 102.0f},
    {160, 1, 390.0f, 100.0f},
    {200, 2, 103.0f, 98.0f},
    {150, 0, -495.0f, 305.0f},
};

// What a script can change of a vehicle, read through its getters: equal
// prints mean the vehicle is as it was built.
struct SVehiclePrint
{
    uint8_t aBytes[256] = {};
    size_t nSize = 0;
    bool operator==(const SVehiclePrint& other) const
    {
        return nSize == other.nSize && memcmp(aBytes, other.aBytes, nSize) == 0;
    }
};

SVehiclePrint VehiclePrint(const CVehicle& vehicle)
{
    SVehiclePrint print;
    auto add = [&print](const auto& value)
    {
        const uint8_t* pBytes = reinterpret_cast<const uint8_t*>(&value);
        if (print.nSize + sizeof(value) > sizeof(print.aBytes))
            FuzzFail("a vehicle's print outgrows its buffer");
        memcpy(print.aBytes + print.nSize, pBytes, sizeof(value));
        print.nSize += sizeof(value);
    };
    int nColour1, nColour2;
    vehicle.GetColours(nColour1, nColour2);
    add(vehicle.GetPosition());
    add(vehicle.GetRotation());
    add(vehicle.GetSpeed());
    add(vehicle.GetTurnSpeed());
    add(vehicle.GetSpawnPosition());
    add(vehicle.GetSpawnRotation());
    add(vehicle.GetWorld());
    add(vehicle.IsWrecked());
    add(nColour1);
    add(nColour2);
    add(vehicle.GetHealth());
    add(vehicle.IsLocked());
    add(vehicle.GetDamage());
    for (int nBit = 0; nBit < 4; nBit++)
        add(vehicle.GetFlagBit(nBit));
    add(vehicle.GetExtraByte());
    add(vehicle.GetRadio());
    add(vehicle.IsRadioLocked());
    add(vehicle.GetSpawnSequence());
    add(vehicle.GetIdleRespawnTime());
    add(vehicle.GetSyncFloats());
    add(vehicle.GetSyncController());
    add(vehicle.GetSyncType());
    add(vehicle.GetDriverState());
    add(vehicle.IsInUse());
    for (int nSeat = 0; nSeat < 9; nSeat++)
        add(vehicle.GetSeatPlayer(nSeat));
    add(vehicle.GetHandlingRules().IsEmpty());
    return print;
}

SVehiclePrint s_aVehiclePrints[sizeof(BASELINE_VEHICLES) / sizeof(BASELINE_VEHICLES[0])];

struct SBaselinePickup
{
    int nModel;
    int nWorld;
    int nQuantity;
    int nRespawnMs;
    float fX, fY;
};

// Automatic pickups within reach of Alpha in world 1 (money, hidden after a
// claim until its respawn), of Delta in world 0 (health) and of Charlie in
// world 2 (a weapon).
const SBaselinePickup BASELINE_PICKUPS[] = {
    {337, 1, 50, 3000, 103.0f, 100.0f},
    {366, 0, 30, 0, -497.0f, 300.0f},
    {270, 2, 40, 0, 100.0f, 103.0f},
};
constexpr int BASELINE_PICKUP_COUNT = static_cast<int>(sizeof(BASELINE_PICKUPS) / sizeof(BASELINE_PICKUPS[0]));

// What a script can change of a pickup: equal states mean it is as built.
auto PickupState(const CPickup& pickup)
{
    const CVector& vecPosition = pickup.GetPosition();
    return std::make_tuple(pickup.GetKey(), pickup.GetModel(), pickup.GetWorld(), pickup.GetQuantity(),
                           pickup.GetAlpha(), pickup.IsAutomatic(), pickup.GetRespawnTime(), pickup.IsAwaitingRespawn(),
                           vecPosition.x, vecPosition.y, vecPosition.z);
}

decltype(PickupState(std::declval<const CPickup&>())) s_aPickupStates[BASELINE_PICKUP_COUNT];

struct SBaselineZone
{
    bool bSphere;
    int nOwner; // a baseline player, or -1 for everybody
    int nWorld;
    float fX, fY, fRadius;
};

// Alpha's own checkpoint beside him, one for everybody around Alpha and Bravo
// in world 1, and a sphere around Delta in world 0.
const SBaselineZone BASELINE_ZONES[] = {
    {false, 0, 1, 102.0f, 100.0f, 5.0f},
    {false, -1, 1, 105.0f, 103.0f, 20.0f},
    {true, -1, 0, -500.0f, 300.0f, 8.0f},
};
constexpr int BASELINE_ZONE_COUNT = static_cast<int>(sizeof(BASELINE_ZONES) / sizeof(BASELINE_ZONES[0]));

// What can become of a checkpoint or sphere: its owner leaves.
template <class TZone> auto ZoneState(const TZone& zone)
{
    uint8_t anColour[4] = {};
    zone.GetColour(&anColour[0], &anColour[1], &anColour[2], &anColour[3]);
    const CVector& vecPosition = zone.GetPosition();
    return std::make_tuple(zone.GetWorld(), zone.GetOwnerID(), vecPosition.x, vecPosition.y, vecPosition.z,
                           zone.GetRadius(), anColour[0], anColour[1], anColour[2], anColour[3]);
}

decltype(ZoneState(std::declval<const CCheckpoint&>())) s_aZoneStates[BASELINE_ZONE_COUNT];
int s_anZoneIds[BASELINE_ZONE_COUNT];

// Made after the players, so that the owner is there.
void AddZones()
{
    for (int nZone = 0; nZone < BASELINE_ZONE_COUNT; nZone++)
    {
        const SBaselineZone& zone = BASELINE_ZONES[nZone];
        if (zone.bSphere)
        {
            const int nId =
                s_pFunctions->CreateSphere(zone.nOwner, zone.nWorld, 0, 200, 0, zone.fX, zone.fY, 10.0f, zone.fRadius);
            s_anZoneIds[nZone] = nId;
            s_aZoneStates[nZone] = ZoneState(*g_pServer->GetSpherePool()->Get(nId));
        }
        else
        {
            const int nId = s_pFunctions->CreateCheckpoint(zone.nOwner, zone.nWorld, 200, 0, 0, 255, zone.fX, zone.fY,
                                                           10.0f, zone.fRadius);
            s_anZoneIds[nZone] = nId;
            s_aZoneStates[nZone] = ZoneState(*g_pServer->GetCheckpointPool()->Get(nId));
        }
    }
}

bool AreZonesAsBuilt()
{
    int nLive = 0;
    g_pServer->GetCheckpointPool()->ForEachLive([&nLive](CCheckpoint&) { nLive++; });
    g_pServer->GetSpherePool()->ForEachLive([&nLive](CSphere&) { nLive++; });
    if (nLive != BASELINE_ZONE_COUNT)
        return false;
    for (int nZone = 0; nZone < BASELINE_ZONE_COUNT; nZone++)
    {
        const int nId = s_anZoneIds[nZone];
        const CCheckpoint* pCheckpoint = g_pServer->GetCheckpointPool()->Get(nId);
        const CSphere* pSphere = g_pServer->GetSpherePool()->Get(nId);
        if (BASELINE_ZONES[nZone].bSphere ? !pSphere || ZoneState(*pSphere) != s_aZoneStates[nZone]
                                          : !pCheckpoint || ZoneState(*pCheckpoint) != s_aZoneStates[nZone])
            return false;
    }
    return true;
}

// Each entity kind adds its baseline entities here, and RestoreEntities
// makes them anew when a script changed them; its pool's check goes into
// CFuzzServer::CheckInvariants.
void AddEntities()
{
    int i = 0;
    for (const SBaselineVehicle& vehicle : BASELINE_VEHICLES)
    {
        const int nId =
            s_pFunctions->CreateVehicle(vehicle.nModel, vehicle.nWorld, 1, 3, vehicle.fX, vehicle.fY, 10.0f, 90.0f);
        s_aVehiclePrints[i++] = VehiclePrint(*g_pServer->GetVehiclePool()->Get(nId));
    }
}

// Made once the players stand where they are, so that each streams in for
// the players near it at once.
void AddPickups()
{
    for (int nPickup = 0; nPickup < BASELINE_PICKUP_COUNT; nPickup++)
    {
        const SBaselinePickup& pickup = BASELINE_PICKUPS[nPickup];
        const int nId = s_pFunctions->CreatePickup(pickup.nModel, pickup.nWorld, pickup.nQuantity, 255, 1, pickup.fX,
                                                   pickup.fY, 10.0f);
        s_pFunctions->SetPickupRespawnTime(nId, pickup.nRespawnMs);
        s_aPickupStates[nPickup] = PickupState(*g_pServer->GetPickupPool()->Get(nId));
    }
}

bool ArePickupsAsBuilt()
{
    CPickupPool* pPickups = g_pServer->GetPickupPool();
    int nLive = 0;
    pPickups->ForEachLive([&nLive](CPickup&) { nLive++; });
    if (nLive != BASELINE_PICKUP_COUNT)
        return false;
    for (int nPickup = 0; nPickup < BASELINE_PICKUP_COUNT; nPickup++)
    {
        const CPickup* pPickup = pPickups->Get(nPickup);
        if (!pPickup || PickupState(*pPickup) != s_aPickupStates[nPickup])
            return false;
    }
    return true;
}

struct SBaselineObject
{
    int nModel;
    int nWorld;
    float fX, fY;
};

// With the players of world 1, far off in it, with the player of world 2,
// and in world 0 beside the player of world 0.
const SBaselineObject BASELINE_OBJECTS[] = {
    {1000, 1, 102.0f, 101.0f},
    {1001, 1, 600.0f, 100.0f},
    {1002, 2, 101.0f, 99.0f},
    {1003, 0, -498.0f, 302.0f},
};
constexpr int BASELINE_OBJECT_COUNT = static_cast<int>(sizeof(BASELINE_OBJECTS) / sizeof(BASELINE_OBJECTS[0]));

// What a script can change of an object, read without bringing a motion up
// to date: a running one alone makes it differ from how it was built.
auto ObjectState(const CObject& object)
{
    const CVector& vecPosition = object.GetStoredPosition();
    const CQuaternion& quatRotation = object.GetStoredRotation();
    return std::make_tuple(object.GetModel(), object.GetWorld(), object.GetAlpha(), object.GetReportFlags(),
                           object.IsInMotion(), vecPosition.x, vecPosition.y, vecPosition.z, quatRotation.x,
                           quatRotation.y, quatRotation.z, quatRotation.w);
}

decltype(ObjectState(std::declval<const CObject&>())) s_aObjectStates[BASELINE_OBJECT_COUNT];

void AddObjects()
{
    for (int nObject = 0; nObject < BASELINE_OBJECT_COUNT; nObject++)
    {
        const SBaselineObject& object = BASELINE_OBJECTS[nObject];
        const int nId = s_pFunctions->CreateObject(object.nModel, object.nWorld, 255, object.fX, object.fY, 10.0f);
        s_aObjectStates[nObject] = ObjectState(*g_pServer->GetObjectPool()->Get(nId));
    }
}

bool AreObjectsAsBuilt()
{
    CObjectPool* pObjects = g_pServer->GetObjectPool();
    if (pObjects->CountLive() != BASELINE_OBJECT_COUNT)
        return false;
    for (int nObject = 0; nObject < BASELINE_OBJECT_COUNT; nObject++)
    {
        const CObject* pObject = pObjects->Get(nObject);
        if (!pObject || ObjectState(*pObject) != s_aObjectStates[nObject])
            return false;
    }
    return true;
}

bool AreEntitiesAsBuilt()
{
    CVehiclePool* pVehicles = g_pServer->GetVehiclePool();
    int nLive = 0;
    pVehicles->ForEachLive([&nLive](CVehicle&) { nLive++; });
    if (nLive != static_cast<int>(sizeof(BASELINE_VEHICLES) / sizeof(BASELINE_VEHICLES[0])))
        return false;
    for (int i = 0; i < nLive; i++)
    {
        const CVehicle* pVehicle = pVehicles->Get(CVehiclePool::FIRST_ID + i);
        if (!pVehicle || !(VehiclePrint(*pVehicle) == s_aVehiclePrints[i]))
            return false;
    }
    return true;
}

void RestoreEntities()
{
    if (!AreZonesAsBuilt())
    {
        g_pServer->GetCheckpointPool()->ForEachLive([](CCheckpoint& checkpoint)
                                                    { s_pFunctions->DeleteCheckpoint(checkpoint.GetID()); });
        g_pServer->GetSpherePool()->ForEachLive([](CSphere& sphere) { s_pFunctions->DeleteSphere(sphere.GetID()); });
        AddZones();
    }
    if (!ArePickupsAsBuilt())
    {
        g_pServer->GetPickupPool()->ForEachLive([](CPickup& pickup) { s_pFunctions->DeletePickup(pickup.GetID()); });
        AddPickups();
    }
    if (!AreObjectsAsBuilt())
    {
        g_pServer->GetObjectPool()->ForEachLive([](CObject& object) { s_pFunctions->DeleteObject(object.GetID()); });
        AddObjects();
    }
    if (AreEntitiesAsBuilt())
        return;
    g_pServer->GetVehiclePool()->ForEachLive([](CVehicle& vehicle) { s_pFunctions->DeleteVehicle(vehicle.GetID()); });
    AddEntities();
}
}

// Cheap and deterministic: players that differ from the baseline are
// kicked and joined again, entities are made anew, through the same paths
// a client and a game mode take.
void RestoreFuzzWorld(CFuzzServer& server)
{
    CPlayerPool* pPool = g_pServer->GetPlayerPool();
    for (int nSlot = 0; nSlot < FuzzScript::SLOT_COUNT; nSlot++)
    {
        const bool bBaselinePlayer = nSlot < BASELINE_PLAYER_COUNT;
        CPlayer* pPlayer = pPool->Get(nSlot);
        const bool bAsBuilt =
            bBaselinePlayer
                ? pPlayer && strcmp(pPlayer->GetName(), BASELINE_PLAYERS[nSlot].szName) == 0
                : !pPlayer && (nSlot == CONNECTED_ONLY_SLOT) == server.GetTransport().IsOpen(nSlot) &&
                      (nSlot != CONNECTED_ONLY_SLOT || g_pServer->GetConnectionState(nSlot) == CONNECTION_CONNECTED);
        if (bAsBuilt)
            continue;
        if (server.GetTransport().IsOpen(nSlot))
        {
            g_pServer->KickPlayer(nSlot, 1);
            server.DeliverClosures();
        }
        if (bBaselinePlayer)
            JoinAndSpawn(server, nSlot, BASELINE_PLAYERS[nSlot]);
        else if (nSlot == CONNECTED_ONLY_SLOT)
            server.Connect(nSlot);
    }
    RestoreEntities();
}

void BuildFuzzWorld(CFuzzServer& server)
{
    static bool s_bPluginAdded = false;
    if (!s_bPluginAdded)
    {
        g_pPluginManager->AddPlugin("fuzzmode", nullptr, FuzzModeInit, nullptr);
        s_bPluginAdded = true;
    }
    AddContent();
    AddEntities();
    for (int i = 0; i < BASELINE_PLAYER_COUNT; i++)
        JoinAndSpawn(server, i, BASELINE_PLAYERS[i]);
    AddPickups();
    AddZones();
    AddObjects();
    server.Connect(CONNECTED_ONLY_SLOT);
    server.Tick(5);
}
