#pragma once

class CNetServer;

// Installs the handler of every inbound game message.
void RegisterMessageHandlers(CNetServer* pNetServer);
