/* Acts on sync-related events as "syncscript.txt" in the working directory
 * tells it, one "<action> <value>" per line:
 *   spawn_health N   on OnPlayerSpawned, SetPlayerHealth(player, N)
 *   spawn_option6 N  on OnPlayerSpawned, SetPlayerOptionBit6(player, N)
 *   kick_on_keys 1   on OnPlayerKeysChanged, KickPlayer(player)
 *   kick_on_away 1   on OnPlayerAwayChanged with away 1, KickPlayer(player)
 * Load it after the recorder so that the recorder sees each event first. */
#include <stdio.h>
#include <string.h>

#include "orvx_plugin.h"

static ServerFunctionTable* s_pFunctions;
static int s_nSpawnHealth = -1;
static int s_nSpawnOption6 = -1;
static int s_bKickOnKeys;
static int s_bKickOnAway;

static void OnPlayerSpawned(int32_t nPlayer)
{
    if (s_nSpawnHealth >= 0)
        s_pFunctions->SetPlayerHealth(nPlayer, (float)s_nSpawnHealth);
    if (s_nSpawnOption6 >= 0)
        s_pFunctions->SetPlayerOptionBit6(nPlayer, s_nSpawnOption6);
}

static void OnPlayerKeysChanged(int32_t nPlayer, int32_t nOld, int32_t nNew)
{
    (void)nOld;
    (void)nNew;
    if (s_bKickOnKeys)
        s_pFunctions->KickPlayer(nPlayer);
}

static void OnPlayerAwayChanged(int32_t nPlayer, int32_t bAway)
{
    if (s_bKickOnAway && bAway)
        s_pFunctions->KickPlayer(nPlayer);
}

static void ReadScript(void)
{
    char szAction[64];
    int nValue;
    FILE* pFile = fopen("syncscript.txt", "r");
    if (!pFile)
        return;
    while (fscanf(pFile, "%63s %d", szAction, &nValue) == 2)
    {
        if (strcmp(szAction, "spawn_health") == 0)
            s_nSpawnHealth = nValue;
        else if (strcmp(szAction, "spawn_option6") == 0)
            s_nSpawnOption6 = nValue;
        else if (strcmp(szAction, "kick_on_keys") == 0)
            s_bKickOnKeys = nValue;
        else if (strcmp(szAction, "kick_on_away") == 0)
            s_bKickOnAway = nValue;
    }
    fclose(pFile);
}

ORVX_PLUGIN_EXPORT int32_t OrvxPluginInit(ServerFunctionTable* pFunctions, PluginCallbackTable* pCallbacks,
                                          PluginRecord* pRecord)
{
    (void)pRecord;
    s_pFunctions = pFunctions;
    ReadScript();
    pCallbacks->OnPlayerSpawned = OnPlayerSpawned;
    pCallbacks->OnPlayerKeysChanged = OnPlayerKeysChanged;
    pCallbacks->OnPlayerAwayChanged = OnPlayerAwayChanged;
    return 1;
}
