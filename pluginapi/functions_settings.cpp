// Server settings and control.
#include "core/server.h"
#include "pluginapi/functions.h"
#include "pluginapi/slotguard.h"

namespace PluginApi
{
// The main loop tests the flag before every tick, so the tick under way ends first.
int32_t ShutdownServer()
{
    return SlotGuard::OnServer(0, [](CServer&) { g_bStopRequested.store(1, std::memory_order_relaxed); });
}
}
