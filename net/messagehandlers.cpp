#include "net/messagehandlers.h"

#include "net/netserver.h"

// The game messages get their handlers with the subsystems that act on them;
// until one registers, every packet reaches nothing.
void RegisterMessageHandlers(CNetServer*) {}
