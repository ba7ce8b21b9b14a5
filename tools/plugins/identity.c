/* Reads a joining player's identity through the function table and writes it
 * to "identity.txt"; a player's command "rename NAME" renames him and
 * "redirect" sends everybody to another server. */
#include <stdio.h>
#include <string.h>

#include "orvx_plugin.h"

/* The code asks the function table for a joining player's names, ids, key, ping and flags and
   appends each answer to a text file. OnPlayerJoined repeats some questions for an absent player,
   and OnPlayerCommand turns two typed commands into calls. Both use the table pointer that
   OrvxPluginInit stores before it installs them. */
static ServerFunctionTable* s_pFunctions;

/* szFormat must hold one %s followed by one %d, in that order, even for a line that only needs the
   number. */
static void Note(const char* szFormat, const char* szText, int32_t nValue)
{
    FILE* pFile = fopen("identity.txt", "a");
    if (!pFile)
        return;
    fprintf(pFile, szFormat, szText, (int)nValue);
    fputc('\n', pFile);
    fclose(pFile);
}

static void OnPlayerJoined(int32_t nPlayer)
{
    char szText[64];
    int32_t nResult = s_pFunctions->GetPlayerName(nPlayer, szText, sizeof(szText));
    Note("name %s %d", szText, nResult);
    /* Claims only 4 bytes of the 64, to show how a name is handled when the room is short. */
    nResult = s_pFunctions->GetPlayerName(nPlayer, szText, 4);
    Note("short name %s %d", szText, nResult);
    nResult = s_pFunctions->GetPlayerUniqueIdV1(nPlayer, szText, sizeof(szText));
    Note("v1 %s %d", szText, nResult);
    nResult = s_pFunctions->GetPlayerUniqueIdV2(nPlayer, szText, sizeof(szText));
    Note("v2 %s %d", szText, nResult);
    Note("%skey %d", "", s_pFunctions->GetPlayerKey(nPlayer));
    Note("%sconnected %d", "", s_pFunctions->IsPlayerConnected(nPlayer));
    Note("%sclient flag %d", "", s_pFunctions->GetPlayerClientFlag(nPlayer));
    /* The ping itself differs between runs, so only whether it is 0 or more is noted. */
    Note("%sping known %d", "", s_pFunctions->GetPlayerPing(nPlayer) >= 0);
    Note("%saway %d", "", s_pFunctions->IsPlayerAway(nPlayer));
    nResult = s_pFunctions->GetPlayerName(99, szText, sizeof(szText));
    Note("absent name '%s' %d", szText, nResult);
    Note("%sabsent ping %d", "", s_pFunctions->GetPlayerPing(99));
    Note("%sabsent key %d", "", s_pFunctions->GetPlayerKey(99));
}

static int32_t OnPlayerCommand(int32_t nPlayer, const char* szText)
{
    /* The prefix is 7 characters long with its space, so szText + 7 is the new name. */
    if (strncmp(szText, "rename ", 7) == 0)
        Note("rename %s %d", szText + 7, s_pFunctions->SetPlayerName(nPlayer, szText + 7));
    else if (strcmp(szText, "redirect") == 0)
        Note("%sredirect %d", "", s_pFunctions->RedirectPlayer(-1, "host", 70000, NULL, "pw", NULL));
    return 1;
}

ORVX_PLUGIN_EXPORT int32_t OrvxPluginInit(ServerFunctionTable* pFunctions, PluginCallbackTable* pCallbacks,
                                          PluginRecord* pRecord)
{
    (void)pRecord;
    s_pFunctions = pFunctions;
    pCallbacks->OnPlayerJoined = OnPlayerJoined;
    pCallbacks->OnPlayerCommand = OnPlayerCommand;
    return 1;
}
