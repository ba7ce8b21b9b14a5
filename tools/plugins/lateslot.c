/* Fills only OnServerInitialise at load; there it fills OnServerFrame and
 * OnServerShutdown, and it clears OnServerFrame again after three frames.
 * Everything it receives goes to "lateslot.txt". */
#include <stdio.h>

#include "orvx_plugin.h"

static PluginCallbackTable* s_pCallbacks;
static int s_nFrames;

static void Note(const char* szLine)
{
    FILE* pFile = fopen("lateslot.txt", "a");
    if (!pFile)
        return;
    fprintf(pFile, "%s\n", szLine);
    fclose(pFile);
}

static void OnServerFrame(float fElapsed)
{
    (void)fElapsed;
    Note("OnServerFrame");
    if (++s_nFrames == 3)
        s_pCallbacks->OnServerFrame = NULL;
}

static void OnServerShutdown(void)
{
    Note("OnServerShutdown");
}

static int32_t OnServerInitialise(void)
{
    Note("OnServerInitialise");
    s_pCallbacks->OnServerFrame = OnServerFrame;
    s_pCallbacks->OnServerShutdown = OnServerShutdown;
    return 1;
}

ORVX_PLUGIN_EXPORT int32_t OrvxPluginInit(ServerFunctionTable* pFunctions, PluginCallbackTable* pCallbacks,
                                          PluginRecord* pRecord)
{
    (void)pFunctions;
    (void)pRecord;
    s_pCallbacks = pCallbacks;
    pCallbacks->OnServerInitialise = OnServerInitialise;
    return 1;
}
