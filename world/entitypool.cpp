/*
 * Forwards pool events to the plugin manager, when there is one, so the pool template needn't
 * include it.
 */
#include "world/entitypool.h"

#include "core/pluginmanager.h"

void NotifyEntityPoolChange(int32_t nKind, int32_t nId, int32_t bDeleted)
{
    if (g_pPluginManager)
        g_pPluginManager->NotifyPoolChange(nKind, nId, bDeleted);
}
