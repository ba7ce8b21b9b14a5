/* Accepts loading but refuses OnServerInitialise, which makes the server
 * quit. Notes each event it sees in "refuser.txt". */
#include <stdio.h>

#include "orvx_plugin.h"

static void Note(const char* szLine)
{
    FILE* pFile = fopen("refuser.txt", "a");
    if (!pFile)
        return;
    fprintf(pFile, "%s\n", szLine);
    fclose(pFile);
}

static int32_t OnServerInitialise(void)
{
    Note("OnServerInitialise");
    return 0;
}

static void OnServerShutdown(void)
{
    Note("OnServerShutdown");
}

ORVX_PLUGIN_EXPORT int32_t OrvxPluginInit(ServerFunctionTable* pFunctions, PluginCallbackTable* pCallbacks,
                                          PluginRecord* pRecord)
{
    (void)pFunctions;
    (void)pRecord;
    Note("entry");
    pCallbacks->OnServerInitialise = OnServerInitialise;
    pCallbacks->OnServerShutdown = OnServerShutdown;
    return 1;
}
