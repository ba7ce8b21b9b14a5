#include "net/closedconnections.h"

#include "net/protocol.h"

bool CClosedConnections::Admit(int nMessageId, int nIndex, uint64_t nGuid)
{
    if (nIndex < 0 || nIndex >= MAX_PLAYERS)
        return true;
    // A connection can open at an index only once RakNet has let go of the
    // one before, so everything that one left was queued before this.
    if (nMessageId == Protocol::ID_RAKNET_NEW_INCOMING_CONNECTION)
    {
        m_abClosed[nIndex] = false;
        return true;
    }
    if (m_abClosed[nIndex] && m_aClosedGuid[nIndex] == nGuid)
        return false;
    if (nMessageId == Protocol::ID_RAKNET_DISCONNECTION_NOTIFICATION ||
        nMessageId == Protocol::ID_RAKNET_CONNECTION_LOST)
    {
        m_abClosed[nIndex] = true;
        m_aClosedGuid[nIndex] = nGuid;
    }
    return true;
}
