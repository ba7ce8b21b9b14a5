/* Writes every event it receives, with its arguments, one line each, to
 * "events_<name>.txt" in the working directory, <name> being the name the
 * server gave it. Copies of this library under several names therefore keep
 * separate files. Every callback with a result answers 1, or the number in
 * "<name>.answer" when that file exists.
 *
 * Loaded twice under one name, the library is mapped once: both ids share
 * this code and the file, so each event appears once per id. */
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "orvx_plugin.h"
#include "recorder_exports.h"

/* Turns server events into lines of text in a file that stays open between events. The entry point
   stores the function table, opens the file, reads the optional answer, publishes a small block of
   counters and then fills the callback table. From then on the server drives everything through
   the callbacks, which pass their arguments to Record; those with a result return s_nAnswer,
   except OnServerInitialise. The file, the answer and the counters are static, so all ids that
   share one mapping of the library also share them. */
static ServerFunctionTable* s_pFunctions;
/* Opened by the first entry call that succeeds in doing so and reused by later ones. While it is
   null no line is written, but the callbacks still answer and count. */
static FILE* s_pFile;
/* Only ReadAnswer replaces this, so a missing answer file, or one that does not start with a
   number, leaves 1. */
static int32_t s_nAnswer = 1;
/* Published by address, so it needs static storage: other plugins read the counters through that
   pointer long after the entry point has returned. The counts start at 0. */
static RecorderExports s_Exports;

/* Takes a printf format and adds the newline itself, so callers pass none. Arguments must match
   the format exactly, because the values travel through a va_list without conversion. */
static void Record(const char* szFormat, ...)
{
    va_list args;
    if (!s_pFile)
        return;
    va_start(args, szFormat);
    vfprintf(s_pFile, szFormat, args);
    va_end(args);
    fputc('\n', s_pFile);
    /* The file stays open, so without the flush a line could sit in the stdio buffer, hidden from
       anyone reading the file while the server runs and lost if the process dies. */
    fflush(s_pFile);
}

/* Passing a null pointer to %s is undefined in C, so string arguments from the server go through
   here first. A null shows as "(null)", which keeps it distinct from an empty string. */
static const char* Text(const char* szText)
{
    return szText ? szText : "(null)";
}

/* Returns a fixed 1 and ignores s_nAnswer. An answer file holding 0 can therefore refuse players
   or commands without also refusing the server's start. */
static int32_t OnServerInitialise(void)
{
    Record("OnServerInitialise");
    return 1;
}

static void OnServerShutdown(void)
{
    Record("OnServerShutdown");
}

static void OnServerFrame(float fElapsed)
{
    Record("OnServerFrame %.6f", (double)fElapsed);
}

static void OnPlayerJoined(int32_t nPlayer)
{
    Record("OnPlayerJoined %d", nPlayer);
}

static void OnPlayerLeft(int32_t nPlayer, int32_t nReason)
{
    Record("OnPlayerLeft %d %d", nPlayer, nReason);
}

static void OnPlayerClientFlagSet(int32_t nPlayer)
{
    Record("OnPlayerClientFlagSet %d", nPlayer);
}

static void OnPlayerClientFlagCleared(int32_t nPlayer)
{
    Record("OnPlayerClientFlagCleared %d", nPlayer);
}

/* The first of the callbacks with a configurable result. The event is written before the answer is
   returned, so a refused request is recorded just like an accepted one. */
static int32_t OnPlayerClassRequest(int32_t nPlayer, int32_t nClass)
{
    Record("OnPlayerClassRequest %d %d", nPlayer, nClass);
    return s_nAnswer;
}

static int32_t OnPlayerSpawnRequest(int32_t nPlayer)
{
    Record("OnPlayerSpawnRequest %d", nPlayer);
    return s_nAnswer;
}

static void OnPlayerSpawned(int32_t nPlayer)
{
    Record("OnPlayerSpawned %d", nPlayer);
}

static void OnPlayerDeath(int32_t nPlayer, int32_t nKiller, int32_t nReason, int32_t nBodyPart)
{
    Record("OnPlayerDeath %d %d %d %d", nPlayer, nKiller, nReason, nBodyPart);
}

static void OnPlayerUpdate(int32_t nPlayer, int32_t nKind)
{
    Record("OnPlayerUpdate %d %d", nPlayer, nKind);
}

static int32_t OnVehicleEntryRequest(int32_t nPlayer, int32_t nVehicle, int32_t nSeat)
{
    Record("OnVehicleEntryRequest %d %d %d", nPlayer, nVehicle, nSeat);
    return s_nAnswer;
}

static void OnVehicleEntered(int32_t nPlayer, int32_t nVehicle, int32_t nSeat)
{
    Record("OnVehicleEntered %d %d %d", nPlayer, nVehicle, nSeat);
}

static void OnVehicleLeft(int32_t nPlayer, int32_t nVehicle)
{
    Record("OnVehicleLeft %d %d", nPlayer, nVehicle);
}

static void OnPlayerNameChanged(int32_t nPlayer, const char* szOld, const char* szNew)
{
    Record("OnPlayerNameChanged %d %s %s", nPlayer, Text(szOld), Text(szNew));
}

static void OnPlayerStateChanged(int32_t nPlayer, int32_t nOld, int32_t nNew)
{
    Record("OnPlayerStateChanged %d %d %d", nPlayer, nOld, nNew);
}

static void OnPlayerOnFootCodeChanged(int32_t nPlayer, int32_t nOld, int32_t nNew)
{
    Record("OnPlayerOnFootCodeChanged %d %d %d", nPlayer, nOld, nNew);
}

static void OnPlayerOnFootFlag0Changed(int32_t nPlayer, int32_t nValue)
{
    Record("OnPlayerOnFootFlag0Changed %d %d", nPlayer, nValue);
}

static void OnPlayerOnFootFlag1Changed(int32_t nPlayer, int32_t nValue)
{
    Record("OnPlayerOnFootFlag1Changed %d %d", nPlayer, nValue);
}

static void OnPlayerKeysChanged(int32_t nPlayer, int32_t nOld, int32_t nNew)
{
    Record("OnPlayerKeysChanged %d %d %d", nPlayer, nOld, nNew);
}

static int32_t OnPickupAttempt(int32_t nPickup, int32_t nPlayer)
{
    Record("OnPickupAttempt %d %d", nPickup, nPlayer);
    return s_nAnswer;
}

static void OnPickupTaken(int32_t nPickup, int32_t nPlayer)
{
    Record("OnPickupTaken %d %d", nPickup, nPlayer);
}

/* Installed like the others so that a call through this slot leaves a line in the file instead of
   going unnoticed. */
static void ReservedCallback23(void)
{
    Record("ReservedCallback23");
}

static void OnVehicleUpdate(int32_t nVehicle, int32_t nType)
{
    Record("OnVehicleUpdate %d %d", nVehicle, nType);
}

static void OnVehicleExplode(int32_t nVehicle)
{
    Record("OnVehicleExplode %d", nVehicle);
}

static void OnVehicleRespawn(int32_t nVehicle)
{
    Record("OnVehicleRespawn %d", nVehicle);
}

static void OnObjectShot(int32_t nObject, int32_t nPlayer, int32_t nWeapon)
{
    Record("OnObjectShot %d %d %d", nObject, nPlayer, nWeapon);
}

static void OnObjectTouched(int32_t nObject, int32_t nPlayer)
{
    Record("OnObjectTouched %d %d", nObject, nPlayer);
}

static int32_t OnPlayerChat(int32_t nPlayer, const char* szText)
{
    Record("OnPlayerChat %d %s", nPlayer, Text(szText));
    return s_nAnswer;
}

static int32_t OnPlayerCommand(int32_t nPlayer, const char* szText)
{
    Record("OnPlayerCommand %d %s", nPlayer, Text(szText));
    return s_nAnswer;
}

static int32_t OnPlayerPrivateMessage(int32_t nPlayer, int32_t nRecipient, const char* szText)
{
    Record("OnPlayerPrivateMessage %d %d %s", nPlayer, nRecipient, Text(szText));
    return s_nAnswer;
}

static int32_t OnPluginCommand(uint32_t nCommand, const char* szText)
{
    /* The counters change before the line is written and do not depend on the file. A plugin that
       reads pluginCommands before and after a send sees the difference even when no file could be
       opened. With two ids on one mapping, a command delivered to both counts twice. */
    s_Exports.pluginCommands++;
    s_Exports.lastCommand = nCommand;
    Record("OnPluginCommand %u %s", nCommand, Text(szText));
    return s_nAnswer;
}

static int32_t OnConnectionAttempt(const char* szName, const char* szPassword, const char* szAddress)
{
    /* The brackets make an empty password visible as "[]", while a null one appears as "[(null)]". */
    Record("OnConnectionAttempt %s [%s] %s", Text(szName), Text(szPassword), Text(szAddress));
    return s_nAnswer;
}

static void OnEntityPoolChange(int32_t nType, int32_t nId, int32_t bDeleted)
{
    Record("OnEntityPoolChange %d %d %d", nType, nId, bDeleted);
}

static void OnKeyBindPressed(int32_t nPlayer, int32_t nBind)
{
    Record("OnKeyBindPressed %d %d", nPlayer, nBind);
}

static void OnKeyBindReleased(int32_t nPlayer, int32_t nBind)
{
    Record("OnKeyBindReleased %d %d", nPlayer, nBind);
}

static void OnPlayerAwayChanged(int32_t nPlayer, int32_t bAway)
{
    Record("OnPlayerAwayChanged %d %d", nPlayer, bAway);
}

static void OnPlayerSpectate(int32_t nPlayer, int32_t nTarget)
{
    Record("OnPlayerSpectate %d %d", nPlayer, nTarget);
}

static void OnClientData(int32_t nPlayer, const char* szData)
{
    Record("OnClientData %d %s", nPlayer, Text(szData));
}

/* "OnPerformanceReport <count> <name>|<name>|... <us> <us> ..." */
static void OnPerformanceReport(uint32_t nCount, const char* const* pszNames, const uint64_t* pnMicroseconds)
{
    /* The line is built in pieces here because its length depends on nCount, whereas Record writes
       one complete line per call. Two names "a" and "b" with times 10 and 20 give
       "OnPerformanceReport 2 a|b 10 20". */
    char szLine[1024];
    size_t nUsed = (size_t)snprintf(szLine, sizeof(szLine), "OnPerformanceReport %u ", nCount);
    uint32_t i;
    /* snprintf returns the length it would have needed, so nUsed can pass the buffer size once the
       text is cut. The test against sizeof(szLine) ends the loop then; without it the remaining
       size, being unsigned, would wrap to a huge value. A long report is cut at 1023 characters,
       still terminated. */
    for (i = 0; i < nCount && nUsed < sizeof(szLine); i++)
        nUsed += (size_t)snprintf(szLine + nUsed, sizeof(szLine) - nUsed, "%s%s", i ? "|" : "", Text(pszNames[i]));
    /* Times follow in the same order as the names, so the nth number belongs to the nth name. If
       the names already filled the buffer, this loop adds nothing. */
    for (i = 0; i < nCount && nUsed < sizeof(szLine); i++)
        nUsed +=
            (size_t)snprintf(szLine + nUsed, sizeof(szLine) - nUsed, " %llu", (unsigned long long)pnMicroseconds[i]);
    /* The text is passed as an argument, not as the format, so a '%' inside a plugin name is
       written as it stands. */
    Record("%s", szLine);
}

static void OnCheckpointEntered(int32_t nCheckpoint, int32_t nPlayer)
{
    Record("OnCheckpointEntered %d %d", nCheckpoint, nPlayer);
}

static void OnCheckpointLeft(int32_t nCheckpoint, int32_t nPlayer)
{
    Record("OnCheckpointLeft %d %d", nCheckpoint, nPlayer);
}

static void OnSphereEntered(int32_t nSphere, int32_t nPlayer)
{
    Record("OnSphereEntered %d %d", nSphere, nPlayer);
}

static void OnSphereLeft(int32_t nSphere, int32_t nPlayer)
{
    Record("OnSphereLeft %d %d", nSphere, nPlayer);
}

/* Looks for the file in the working directory and leaves s_nAnswer alone when it cannot be opened.
   It is read once, when the event file is first opened, so later edits have no effect on a running
   server. */
static void ReadAnswer(const char* szName)
{
    char szPath[64];
    FILE* pFile;
    int nAnswer;
    snprintf(szPath, sizeof(szPath), "%s.answer", szName);
    pFile = fopen(szPath, "r");
    if (!pFile)
        return;
    /* Only a successful conversion is stored. A file holding "0" makes the configurable callbacks
       return 0, while one holding "no" changes nothing. */
    if (fscanf(pFile, "%d", &nAnswer) == 1)
        s_nAnswer = nAnswer;
    fclose(pFile);
}

/* The order matters: the function table must be stored before it is used below, and the file must
   be open before the first Record call. The return value 1 accepts the load. */
ORVX_PLUGIN_EXPORT int32_t OrvxPluginInit(ServerFunctionTable* pFunctions, PluginCallbackTable* pCallbacks,
                                          PluginRecord* pRecord)
{
    s_pFunctions = pFunctions;
    /* A second load on the same mapping finds the file open and skips this block. Opening it again
       with "w" would erase the lines already written for the first id. */
    if (!s_pFile)
    {
        char szPath[64];
        /* The name "rec_a" gives "events_rec_a.txt", and ReadAnswer then looks for "rec_a.answer". */
        snprintf(szPath, sizeof(szPath), "events_%s.txt", pRecord->name);
        s_pFile = fopen(szPath, "w");
        ReadAnswer(pRecord->name);
    }
    /* Written on every load, outside the block above, so a library loaded twice shows one entry
       line for each id. */
    Record("entry id=%d name=%s count=%u", pRecord->pluginId, pRecord->name, s_pFunctions->GetPluginCount());

    /* Set before publishing, so a plugin that fetches the block finds the mark it checks before
       trusting the other fields. */
    s_Exports.magic = RECORDER_EXPORTS_MAGIC;
    s_pFunctions->SetPluginExports(pRecord->pluginId, &s_Exports, (uint32_t)sizeof(s_Exports));

    /* Every handler goes into the slot of its own name. A handler left out here would never run,
       and its events would be missing from the file without any error. */
    pCallbacks->OnServerInitialise = OnServerInitialise;
    pCallbacks->OnServerShutdown = OnServerShutdown;
    pCallbacks->OnServerFrame = OnServerFrame;
    pCallbacks->OnPlayerJoined = OnPlayerJoined;
    pCallbacks->OnPlayerLeft = OnPlayerLeft;
    pCallbacks->OnPlayerClientFlagSet = OnPlayerClientFlagSet;
    pCallbacks->OnPlayerClientFlagCleared = OnPlayerClientFlagCleared;
    pCallbacks->OnPlayerClassRequest = OnPlayerClassRequest;
    pCallbacks->OnPlayerSpawnRequest = OnPlayerSpawnRequest;
    pCallbacks->OnPlayerSpawned = OnPlayerSpawned;
    pCallbacks->OnPlayerDeath = OnPlayerDeath;
    pCallbacks->OnPlayerUpdate = OnPlayerUpdate;
    pCallbacks->OnVehicleEntryRequest = OnVehicleEntryRequest;
    pCallbacks->OnVehicleEntered = OnVehicleEntered;
    pCallbacks->OnVehicleLeft = OnVehicleLeft;
    pCallbacks->OnPlayerNameChanged = OnPlayerNameChanged;
    pCallbacks->OnPlayerStateChanged = OnPlayerStateChanged;
    pCallbacks->OnPlayerOnFootCodeChanged = OnPlayerOnFootCodeChanged;
    pCallbacks->OnPlayerOnFootFlag0Changed = OnPlayerOnFootFlag0Changed;
    pCallbacks->OnPlayerOnFootFlag1Changed = OnPlayerOnFootFlag1Changed;
    pCallbacks->OnPlayerKeysChanged = OnPlayerKeysChanged;
    pCallbacks->OnPickupAttempt = OnPickupAttempt;
    pCallbacks->OnPickupTaken = OnPickupTaken;
    pCallbacks->ReservedCallback23 = ReservedCallback23;
    pCallbacks->OnVehicleUpdate = OnVehicleUpdate;
    pCallbacks->OnVehicleExplode = OnVehicleExplode;
    pCallbacks->OnVehicleRespawn = OnVehicleRespawn;
    pCallbacks->OnObjectShot = OnObjectShot;
    pCallbacks->OnObjectTouched = OnObjectTouched;
    pCallbacks->OnPlayerChat = OnPlayerChat;
    pCallbacks->OnPlayerCommand = OnPlayerCommand;
    pCallbacks->OnPlayerPrivateMessage = OnPlayerPrivateMessage;
    pCallbacks->OnPluginCommand = OnPluginCommand;
    pCallbacks->OnConnectionAttempt = OnConnectionAttempt;
    pCallbacks->OnEntityPoolChange = OnEntityPoolChange;
    pCallbacks->OnKeyBindPressed = OnKeyBindPressed;
    pCallbacks->OnKeyBindReleased = OnKeyBindReleased;
    pCallbacks->OnPlayerAwayChanged = OnPlayerAwayChanged;
    pCallbacks->OnPlayerSpectate = OnPlayerSpectate;
    pCallbacks->OnClientData = OnClientData;
    pCallbacks->OnPerformanceReport = OnPerformanceReport;
    pCallbacks->OnCheckpointEntered = OnCheckpointEntered;
    pCallbacks->OnCheckpointLeft = OnCheckpointLeft;
    pCallbacks->OnSphereEntered = OnSphereEntered;
    pCallbacks->OnSphereLeft = OnSphereLeft;
    return 1;
}
