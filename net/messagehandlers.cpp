/*
 * Binds message ids to their handlers in one table and enters them into the server's dispatch
 * array.
 */
#include "net/messagehandlers.h"

#include "net/adminhandlers.h"
#include "net/joinhandshake.h"
#include "net/netserver.h"
#include "net/playerhandlers.h"
#include "net/protocol.h"

namespace
{
struct SHandlerEntry
{
    int nMessageId;
    MessageHandler pHandler;
};

// The first two ids are raised by DispatchPacket in place of RakNet's connection notifications;
// the same ids sent by a client are ignored there. Of two entries with one id, the later would
// win.
const SHandlerEntry MESSAGE_HANDLERS[] = {
    {Protocol::ID_CONNECTION_CLOSED, HandleConnectionClosed},
    {Protocol::ID_CONNECTION_OPENED, HandleConnectionOpened},
    {Protocol::ID_JOIN_REQUEST, HandleJoinRequest},
    {Protocol::ID_PLAYER_QUIT, HandleQuit},
    {Protocol::ID_PLAYER_LIST_REQUEST, HandlePlayerListRequest},
    {Protocol::ID_ADMIN_LOGIN, HandleAdminLogin},
    {Protocol::ID_ADMIN_KICK, HandleAdminKick},
    {Protocol::ID_ADMIN_BAN, HandleAdminBan},
    {Protocol::ID_CLIENT_DOUBLE_REPORT, HandleClientDouble},
};
}

void RegisterMessageHandlers(CNetServer* pNetServer)
{
    for (const SHandlerEntry& entry : MESSAGE_HANDLERS)
        pNetServer->RegisterHandler(entry.nMessageId, entry.pHandler);
}
