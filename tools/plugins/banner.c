/* Bans addresses when the server initialises and lifts the ban on 127.0.0.1
 * once the server has run for a second and a half. Every call and its result
 * goes to "banner.txt". */
#include <stdio.h>

#include "orvx_plugin.h"

static ServerFunctionTable* s_pFunctions;
static float s_fElapsed;
static int s_bUnbanned;

static void Note(const char* szCall, int32_t nResult)
{
    FILE* pFile = fopen("banner.txt", "a");
    if (!pFile)
        return;
    fprintf(pFile, "%s = %d\n", szCall, (int)nResult);
    fclose(pFile);
}

static int32_t OnServerInitialise(void)
{
    Note("BanIP 127.0.0.1", s_pFunctions->BanIP("127.0.0.1"));
    Note("BanIP 10.0.*.*", s_pFunctions->BanIP("10.0.*.*"));
    Note("BanIP text", s_pFunctions->BanIP("1.2.3.4\nmore"));
    Note("IsIPBanned 127.0.0.1", s_pFunctions->IsIPBanned("127.0.0.1"));
    Note("IsIPBanned 10.0.3.4", s_pFunctions->IsIPBanned("10.0.3.4"));
    Note("IsIPBanned 10.1.3.4", s_pFunctions->IsIPBanned("10.1.3.4"));
    return 1;
}

static void OnServerFrame(float fElapsed)
{
    s_fElapsed += fElapsed;
    if (s_bUnbanned || s_fElapsed < 1.5f)
        return;
    s_bUnbanned = 1;
    Note("UnbanIP 127.0.0.1", s_pFunctions->UnbanIP("127.0.0.1"));
    Note("IsIPBanned 127.0.0.1", s_pFunctions->IsIPBanned("127.0.0.1"));
}

ORVX_PLUGIN_EXPORT int32_t OrvxPluginInit(ServerFunctionTable* pFunctions, PluginCallbackTable* pCallbacks,
                                          PluginRecord* pRecord)
{
    (void)pRecord;
    s_pFunctions = pFunctions;
    pCallbacks->OnServerInitialise = OnServerInitialise;
    pCallbacks->OnServerFrame = OnServerFrame;
    return 1;
}
