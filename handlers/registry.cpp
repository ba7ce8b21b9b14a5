/*
 * Binds message ids to the functions that handle them and puts a check of the connection's state
 * in front of most of them. Each check is a template over its handler, so an instance has the same
 * signature as a bare handler and both kinds fit in one constant table. RegisterMessageHandlers
 * walks that table in order and passes each pair to the network server. No other state is kept
 * here.
 */
#include "handlers/registry.h"

#include "handlers/admin.h"
#include "handlers/join.h"
#include "handlers/life.h"
#include "handlers/player.h"
#include "handlers/sync.h"
#include "handlers/world.h"
#include "net/netserver.h"
#include "net/protocol.h"

namespace
{
// The gates: a message from a connection in the wrong state is not read, and
// the connection is kicked silently.
template <MessageHandler pHandler>
void Connecting(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength)
{
    // The check returns true when it has turned the message away, so the handler runs only on
    // false.
    if (!RejectUnlessConnecting(nPlayerId))
        pHandler(nPlayerId, nMessageId, pData, nLength);
}

// The handler is a template argument and not a run-time one: Joined<HandleChat> and
// Joined<HandleQuit> are two separate plain functions, and their addresses can stand in the table
// without any object to carry the wrapped pointer.
template <MessageHandler pHandler> void Joined(int nPlayerId, int nMessageId, const unsigned char* pData, int nLength)
{
    if (!RejectUnlessJoined(nPlayerId))
        pHandler(nPlayerId, nMessageId, pData, nLength);
}

// Pairs an id with either a gate instance or a bare handler; the loop that installs them can't
// tell the two apart.
struct SHandlerEntry
{
    int nMessageId;
    // A handler stored here without a gate has to cope itself with an id that has no player, as
    // HandleClientDouble and HandleDownloadDone do with their null checks.
    MessageHandler pHandler;
};

// In message id order; a row without a gate takes the message from any state.
const SHandlerEntry MESSAGE_HANDLERS[] = {
    {Protocol::ID_CONNECTION_CLOSED, HandleConnectionClosed},
    {Protocol::ID_CONNECTION_OPENED, HandleConnectionOpened},
    {Protocol::ID_PLAYER_ONFOOT_SYNC, Joined<HandleOnFootSync>},
    {Protocol::ID_PLAYER_AIM_SYNC, Joined<HandleAimSync>},
    {Protocol::ID_PLAYER_DRIVER_SYNC, Joined<HandleDriverSync>},
    {Protocol::ID_PLAYER_PASSENGER_SYNC, Joined<HandlePassengerSync>},
    {Protocol::ID_VEHICLE_UNOCCUPIED_SYNC, Joined<HandleUnoccupiedSync>},
    {Protocol::ID_JOIN_REQUEST, Connecting<HandleJoinRequest>},
    {Protocol::ID_PLAYER_QUIT, Joined<HandleQuit>},
    {Protocol::ID_CLIENT_DATA, Joined<HandleClientData>},
    {Protocol::ID_CLIENT_FLAG_ON, Joined<HandleFlagOn>},
    {Protocol::ID_CLIENT_FLAG_OFF, Joined<HandleFlagOff>},
    {Protocol::ID_PLAYER_LIST_REQUEST, Joined<HandlePlayerListRequest>},
    {Protocol::ID_ADMIN_LOGIN, Joined<HandleAdminLogin>},
    {Protocol::ID_ADMIN_KICK, Joined<HandleAdminKick>},
    {Protocol::ID_ADMIN_BAN, Joined<HandleAdminBan>},
    {Protocol::ID_CHAT_SEND, Joined<HandleChat>},
    {Protocol::ID_PRIVATE_MESSAGE_SEND, Joined<HandlePrivateMessage>},
    {Protocol::ID_PLAYER_COMMAND, Joined<HandleCommand>},
    {Protocol::ID_CLASS_REQUEST, Joined<HandleClassRequest>},
    {Protocol::ID_SPAWN_REQUEST, Joined<HandleSpawnRequest>},
    {Protocol::ID_PLAYER_SPAWNED, Joined<HandleSpawned>},
    {Protocol::ID_DEATH_REPORT, Joined<HandleDeath>},
    {Protocol::ID_PLAYER_BYTE_PAIR_RELAY, Joined<HandleRelay168>},
    {Protocol::ID_PLAYER_VALUE_RELAY, Joined<HandleRelay169>},
    {Protocol::ID_VEHICLE_ENTRY_REQUEST, Joined<HandleVehicleEntryRequest>},
    {Protocol::ID_VEHICLE_ENTRY_END, Joined<HandleVehicleEntryEnd>},
    {Protocol::ID_PLAYER_BYTE_TRIPLE, Joined<HandleRelay172>},
    {Protocol::ID_SHOT_REPORT, Joined<HandleShotFired>},
    {Protocol::ID_PROJECTILE_LAUNCH, Joined<HandleProjectile>},
    {Protocol::ID_PROJECTILE_EXPLODE, Joined<HandleExplosionReport>},
    {Protocol::ID_WEAPON_REMOVED, Joined<HandleWeaponRemoved>},
    {Protocol::ID_PICKUP_CLAIM, Joined<HandlePickupClaim>},
    {Protocol::ID_VEHICLE_EXPLODED, Joined<HandleVehicleExploded>},
    {Protocol::ID_VEHICLE_FLAG_REPORT, Joined<HandleVehicleFlag>},
    {Protocol::ID_VEHICLE_RADIO_CHANGE, Joined<HandleVehicleRadio>},
    {Protocol::ID_OBJECT_SHOT_REPORT, Joined<HandleObjectShot>},
    {Protocol::ID_OBJECT_TOUCH_REPORT, Joined<HandleObjectTouch>},
    {Protocol::ID_KEY_BIND_REPORT, Joined<HandleKeyBind>},
    {Protocol::ID_FILE_REQUEST, Joined<HandleFileRequest>},
    {Protocol::ID_CLIENT_DOUBLE_REPORT, HandleClientDouble},
    {Protocol::ID_CHECKPOINT_REPORT, Joined<HandleCheckpointReport>},
    {Protocol::ID_SPHERE_REPORT, Joined<HandleSphereReport>},
    {Protocol::ID_FILE_PUSHES_COMPLETE, HandleDownloadDone},
};
}

// The pointer is used unchecked, so the server object must exist before this call.
void RegisterMessageHandlers(CNetServer* pNetServer)
{
    // Rows go in from top to bottom. A new message needs just a new row, but if an id were listed
    // twice, both rows would be passed on and the outcome would depend on RegisterHandler.
    for (const SHandlerEntry& entry : MESSAGE_HANDLERS)
        pNetServer->RegisterHandler(entry.nMessageId, entry.pHandler);
}
