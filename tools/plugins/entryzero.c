/* Fills its callbacks and then refuses loading from the entry point. It
 * notes its id and the plugin count it saw, and any event that reaches it,
 * in "entryzero.txt"; after the refusal no event may arrive. */
#include <stdio.h>

#include "orvx_plugin.h"

static void Note(const char* szLine)
{
    FILE* pFile = fopen("entryzero.txt", "a");
    if (!pFile)
        return;
    fprintf(pFile, "%s\n", szLine);
    fclose(pFile);
}

static int32_t OnServerInitialise(void)
{
    Note("OnServerInitialise");
    return 1;
}

static void OnServerFrame(float fElapsed)
{
    (void)fElapsed;
    Note("OnServerFrame");
}

ORVX_PLUGIN_EXPORT int32_t OrvxPluginInit(ServerFunctionTable* pFunctions, PluginCallbackTable* pCallbacks,
                                          PluginRecord* pRecord)
{
    char szLine[64];
    snprintf(szLine, sizeof(szLine), "entry id=%d count=%u", pRecord->pluginId, pFunctions->GetPluginCount());
    Note(szLine);
    pCallbacks->OnServerInitialise = OnServerInitialise;
    pCallbacks->OnServerFrame = OnServerFrame;
    return 0;
}
