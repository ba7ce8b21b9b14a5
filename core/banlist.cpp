#include "core/server.h"

#include "net/netserver.h"

void CServer::KickPlayer(int nPlayerId, uint8_t bSilent)
{
    g_pNetServer->KickPlayer(nPlayerId, bSilent != 0);
    if (nPlayerId >= 0 && nPlayerId < MAX_CONNECTIONS)
    {
        m_aConnectionState[nPlayerId] = CONNECTION_NONE;
        m_aJoinDeadline[nPlayerId] = 0;
    }
}
