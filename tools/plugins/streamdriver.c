/* Runs streaming commands for the end-to-end tests. The lines of
 * "streamdriver_init.txt" run when the server initialises; afterwards every
 * frame runs the complete lines that were appended to "streamdriver_in.txt"
 * since the last frame, all of one line within the same frame, commands
 * separated by ';'. Each call and its result goes to "streamdriver_out.txt"
 * as "<command> = <result>", one line per command.
 *   world P W        SetPlayerWorld          getworld P      GetPlayerWorld
 *   secondary P W    SetPlayerSecondaryWorld getsecondary P  GetPlayerSecondaryWorld
 *   getprivate P     GetPlayerPrivateWorld   inworld P W     IsPlayerInWorld
 *   spectate P T     SetPlayerSpectateTarget getspectate P   GetPlayerSpectateTarget
 *   streamed P V     IsPlayerStreamedForPlayer (does V see P)
 *   position P X Y Z SetPlayerPosition       optionbyte P N  SetPlayerOptionByte
 *   keyadd A B C D   AddWorldKey             keyremove A B C D  RemoveWorldKey
 *   keyclear         ClearWorldKeys */
#include <stdio.h>
#include <string.h>

#include "orvx_plugin.h"

static ServerFunctionTable* s_pFunctions;
static long s_nReadOffset;

static int32_t Run(const char* szCommand)
{
    char szName[32];
    int a = 0, b = 0, c = 0, d = 0;
    float x = 0, y = 0, z = 0;
    const int nArgs = sscanf(szCommand, "%31s %d %d %d %d", szName, &a, &b, &c, &d);
    if (nArgs < 1)
        return -1000;
    if (strcmp(szName, "world") == 0)
        return s_pFunctions->SetPlayerWorld(a, b);
    if (strcmp(szName, "getworld") == 0)
        return s_pFunctions->GetPlayerWorld(a);
    if (strcmp(szName, "secondary") == 0)
        return s_pFunctions->SetPlayerSecondaryWorld(a, b);
    if (strcmp(szName, "getsecondary") == 0)
        return s_pFunctions->GetPlayerSecondaryWorld(a);
    if (strcmp(szName, "getprivate") == 0)
        return s_pFunctions->GetPlayerPrivateWorld(a);
    if (strcmp(szName, "inworld") == 0)
        return s_pFunctions->IsPlayerInWorld(a, b);
    if (strcmp(szName, "spectate") == 0)
        return s_pFunctions->SetPlayerSpectateTarget(a, b);
    if (strcmp(szName, "getspectate") == 0)
        return s_pFunctions->GetPlayerSpectateTarget(a);
    if (strcmp(szName, "streamed") == 0)
        return s_pFunctions->IsPlayerStreamedForPlayer(a, b);
    if (strcmp(szName, "optionbyte") == 0)
        return s_pFunctions->SetPlayerOptionByte(a, b);
    if (strcmp(szName, "keyadd") == 0)
        return s_pFunctions->AddWorldKey(a, b, c, d);
    if (strcmp(szName, "keyremove") == 0)
        return s_pFunctions->RemoveWorldKey(a, b, c, d);
    if (strcmp(szName, "keyclear") == 0)
        return s_pFunctions->ClearWorldKeys();
    if (strcmp(szName, "position") == 0 && sscanf(szCommand, "%31s %d %f %f %f", szName, &a, &x, &y, &z) == 5)
        return s_pFunctions->SetPlayerPosition(a, x, y, z);
    return -1000;
}

static void RunLine(char* szLine, FILE* pOut)
{
    char* pSaved = NULL;
    for (char* szCommand = strtok_r(szLine, ";\n", &pSaved); szCommand; szCommand = strtok_r(NULL, ";\n", &pSaved))
    {
        while (*szCommand == ' ')
            szCommand++;
        if (!*szCommand)
            continue;
        const int32_t nResult = Run(szCommand);
        if (pOut)
            fprintf(pOut, "%s = %d\n", szCommand, (int)nResult);
    }
}

/* Runs the complete lines from the offset on; returns the new offset. */
static long RunFile(const char* szPath, long nOffset)
{
    char szLine[512];
    FILE* pIn = fopen(szPath, "r");
    if (!pIn)
        return nOffset;
    if (fseek(pIn, nOffset, SEEK_SET) != 0)
    {
        fclose(pIn);
        return nOffset;
    }
    FILE* pOut = NULL;
    while (fgets(szLine, sizeof(szLine), pIn))
    {
        const size_t nLength = strlen(szLine);
        if (nLength == 0 || szLine[nLength - 1] != '\n')
            break; /* not complete yet: read again next frame */
        nOffset += (long)nLength;
        if (!pOut)
            pOut = fopen("streamdriver_out.txt", "a");
        RunLine(szLine, pOut);
    }
    if (pOut)
        fclose(pOut);
    fclose(pIn);
    return nOffset;
}

static int32_t OnServerInitialise(void)
{
    RunFile("streamdriver_init.txt", 0);
    return 1;
}

static void OnServerFrame(float fElapsed)
{
    (void)fElapsed;
    s_nReadOffset = RunFile("streamdriver_in.txt", s_nReadOffset);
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
