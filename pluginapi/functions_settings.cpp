// Server settings and control.
#include "core/server.h"
#include "pluginapi/functions.h"

namespace PluginApi
{
// The main loop tests the flag before every tick, so the tick under way ends first.
int32_t ShutdownServer()
{
    if (!g_pServer)
        return 0;
    g_bStopRequested.store(1, std::memory_order_relaxed);
    return 1;
}
}
