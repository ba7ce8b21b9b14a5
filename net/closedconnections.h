#pragma once

#include <cstdint>

#include "core/limits.h"

// What RakNet still hands on from a connection after its close notice. A
// silent CloseConnection queues the local 22 at once on the caller's thread,
// while RakNet's own thread lets go of the connection only on its next cycle:
// messages it reads from that connection meanwhile arrive after the close
// notice. They belong to nobody any more (the index may even be taken by a
// new connection by the time they are read), so they are dropped unread.
//
// Each index remembers the connection (RakNet's GUID) whose close notice was
// handed on there, until the next connection at that index opens.
class CClosedConnections
{
public:
    // nIndex is the index RakNet gave the packet when it queued it, nGuid its
    // sender's GUID. False when the packet is a leftover of a connection
    // already reported closed: a message, or a second close notice.
    bool Admit(int nMessageId, int nIndex, uint64_t nGuid);

private:
    uint64_t m_aClosedGuid[MAX_PLAYERS] = {};
    bool m_abClosed[MAX_PLAYERS] = {};
};
