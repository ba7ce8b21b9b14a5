#include "handlers/registry.h"

#include "handlers/admin.h"
#include "handlers/join.h"
#include "handlers/life.h"
#include "net/netserver.h"
#include "handlers/player.h"
#include "net/protocol.h"
#include "handlers/sync.h"
#include "handlers/world.h"

namespace
{
struct SHandlerEntry
{
    int nMessageId;
    MessageHandler pHandler;
};

const SHandlerEntry MESSAGE_HANDLERS[] = {
    {Protocol::ID_CONNECTION_CLOSED, HandleConnectionClosed},
    {Protocol::ID_CONNECTION_OPENED, HandleConnectionOpened},
    {Protocol::ID_JOIN_REQUEST, HandleJoinRequest},
    {Protocol::ID_PLAYER_QUIT, HandleQuit},
    {Protocol::ID_PLAYER_LIST_REQUEST, HandlePlayerListRequest},
    {Protocol::ID_ADMIN_LOGIN, HandleAdminLogin},
    {Protocol::ID_ADMIN_KICK, HandleAdminKick},
    {Protocol::ID_ADMIN_BAN, HandleAdminBan},
    {LifeMessages::ID_CHAT_SEND, HandleChat},
    {LifeMessages::ID_PRIVATE_MESSAGE_SEND, HandlePrivateMessage},
    {LifeMessages::ID_PLAYER_COMMAND, HandleCommand},
    {LifeMessages::ID_CLASS_REQUEST, HandleClassRequest},
    {LifeMessages::ID_SPAWN_REQUEST, HandleSpawnRequest},
    {LifeMessages::ID_PLAYER_SPAWNED, HandleSpawned},
    {LifeMessages::ID_DEATH_REPORT, HandleDeath},
    {LifeMessages::ID_PLAYER_BYTE_PAIR_RELAY, HandleRelay168},
    {LifeMessages::ID_PLAYER_VALUE_RELAY, HandleRelay169},
    {LifeMessages::ID_SHOT_REPORT, HandleShotFired},
    {LifeMessages::ID_PROJECTILE_LAUNCH, HandleProjectile},
    {LifeMessages::ID_PROJECTILE_EXPLODE, HandleExplosionReport},
    {LifeMessages::ID_WEAPON_REMOVED, HandleWeaponRemoved},
    {Protocol::ID_CLIENT_DOUBLE_REPORT, HandleClientDouble},
    // Sync and the world reports.
    {Protocol::ID_PLAYER_ONFOOT_SYNC, HandleOnFootSync},
    {Protocol::ID_PLAYER_AIM_SYNC, HandleAimSync},
    {Protocol::ID_PLAYER_DRIVER_SYNC, HandleDriverSync},
    {Protocol::ID_PLAYER_PASSENGER_SYNC, HandlePassengerSync},
    {Protocol::ID_VEHICLE_UNOCCUPIED_SYNC, HandleUnoccupiedSync},
    {Protocol::ID_CLIENT_DATA, HandleClientData},
    {Protocol::ID_CLIENT_FLAG_ON, HandleFlagOn},
    {Protocol::ID_CLIENT_FLAG_OFF, HandleFlagOff},
    {Protocol::ID_VEHICLE_ENTRY_REQUEST, HandleVehicleEntryRequest},
    {Protocol::ID_VEHICLE_ENTRY_END, HandleVehicleEntryEnd},
    {Protocol::ID_PLAYER_BYTE_TRIPLE, HandleRelay172},
    {Protocol::ID_PICKUP_CLAIM, HandlePickupClaim},
    {Protocol::ID_VEHICLE_EXPLODED, HandleVehicleExploded},
    {Protocol::ID_VEHICLE_FLAG_REPORT, HandleVehicleFlag},
    {Protocol::ID_VEHICLE_RADIO_CHANGE, HandleVehicleRadio},
    {Protocol::ID_OBJECT_SHOT_REPORT, HandleObjectShot},
    {Protocol::ID_OBJECT_TOUCH_REPORT, HandleObjectTouch},
    {Protocol::ID_KEY_BIND_REPORT, HandleKeyBind},
    {Protocol::ID_FILE_REQUEST, HandleFileRequest},
    {Protocol::ID_CHECKPOINT_REPORT, HandleCheckpointReport},
    {Protocol::ID_SPHERE_REPORT, HandleSphereReport},
    {Protocol::ID_FILE_PUSHES_COMPLETE, HandleDownloadDone},
};
}

void RegisterMessageHandlers(CNetServer* pNetServer)
{
    for (const SHandlerEntry& entry : MESSAGE_HANDLERS)
        pNetServer->RegisterHandler(entry.nMessageId, entry.pHandler);
}
