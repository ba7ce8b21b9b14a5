/* Exercises the function table the way a plugin sees it and writes what it
 * observed, one "key value" line each, to "tablecheck.txt". Checks run in
 * the entry point (where only the version, plugin-system, time, log and
 * plugin-command functions may be used) and in OnServerInitialise.
 *
 * Later, once per file that appears in the working directory:
 *   "tablecheck.send"     sends a coloured message to 255 and a styled one
 *                         to -1 (everybody), then notes the results;
 *   "tablecheck.shutdown" calls ShutdownServer. */
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "orvx_plugin.h"
#include "recorder_exports.h"

/* Calls the server's functions with ordinary, borderline and null arguments and writes down what
   came back, without judging it. The entry point keeps the table and record pointers, opens the
   output file, probes the functions while the server is still being built, and installs three
   callbacks. OnServerInitialise then runs the main checks in turn, and OnServerFrame waits for the
   trigger files. Buffers are filled with this byte before a call, so any byte that differs
   afterwards was written by the server. CheckPluginCommand also relies on OnPluginCommand, which
   stores what arrives in statics that the check reads back. */
#define SENTINEL 0xAB

static ServerFunctionTable* s_pFunctions;
/* Kept from the entry point because the later checks need this plugin's id, so the record has to
   stay valid after that call returns. */
static PluginRecord* s_pRecord;
static FILE* s_pFile;
static uint32_t s_nOwnCommands;
/* Holds the number and text of the latest command only, cut to 63 characters. */
static char s_szOwnCommandText[64];
/* This flag and the next make each trigger file act once. The files are not deleted, so their mere
   presence would otherwise fire again on every frame. */
static int s_bSent;
static int s_bShutdownCalled;

/* Writes the key, a space, the formatted values and a newline, then flushes so that the results so
   far survive if a later check brings the server down. Does nothing when the file could not be
   opened. */
static void Note(const char* szKey, const char* szFormat, ...)
{
    va_list args;
    if (!s_pFile)
        return;
    fprintf(s_pFile, "%s ", szKey);
    va_start(args, szFormat);
    vfprintf(s_pFile, szFormat, args);
    va_end(args);
    fputc('\n', s_pFile);
    fflush(s_pFile);
}

/* A record's name field: printable bytes as they are, NUL as '_', untouched
 * (sentinel) bytes as '#'. */
static void RenderName(const char* pName, char* szOut)
{
    int i;
    for (i = 0; i < ORVX_PLUGIN_NAME_SIZE; i++)
    {
        /* Compared as unsigned because 0xAB in a signed char is -85 and would never equal 171. The
           output needs one byte more than the field: "abc", a NUL and untouched bytes come out as
           "abc_" followed by '#' characters. */
        const unsigned char c = (unsigned char)pName[i];
        szOut[i] = c == 0 ? '_' : (c == SENTINEL ? '#' : (char)c);
    }
    szOut[ORVX_PLUGIN_NAME_SIZE] = '\0';
}

/* Returns 1 only if every byte still holds the sentinel, and also for a size of 0. A byte the
   server overwrote with 0xAB itself cannot be told apart from an untouched one. */
static int IsUntouched(const void* pData, size_t nSize)
{
    const unsigned char* p = (const unsigned char*)pData;
    size_t i;
    for (i = 0; i < nSize; i++)
        if (p[i] != SENTINEL)
            return 0;
    return 1;
}

static int32_t OnPluginCommand(uint32_t nCommand, const char* szText)
{
    /* CheckPluginCommand compares this count before and after sending, so it must rise by exactly
       one per delivery. */
    s_nOwnCommands++;
    snprintf(s_szOwnCommandText, sizeof(s_szOwnCommandText), "%u %s", nCommand, szText);
    /* Formats into the server's shared buffer; later plugins must still get
     * the text that was sent. */
    s_pFunctions->LogMessage("tablecheck handled command %u", nCommand);
    return 0;
}

/* Slot s of either table is the pointer at byte 8 + 8 * s. */
static int CountNullSlots(const void* pTable, int nSlots)
{
    const unsigned char* pBytes = (const unsigned char*)pTable;
    int nNull = 0;
    int i;
    for (i = 0; i < nSlots; i++)
    {
        void* pSlot;
        /* Copying the bytes reads the pointer without treating the table as an array of another
           type. The 8-byte step assumes 64-bit pointers: slot 2 is read from byte 24. */
        memcpy(&pSlot, pBytes + 8 + 8 * i, sizeof(pSlot));
        if (!pSlot)
            nNull++;
    }
    return nNull;
}

/* Runs in the entry point and again in OnServerInitialise, with the prefix keeping the keys apart,
   so the output shows whether the function table is complete at both stages. */
static void CheckSlots(const char* szPrefix)
{
    char szKey[64];
    const int nNull = CountNullSlots(s_pFunctions, ORVX_SERVER_FUNCTION_COUNT);
    snprintf(szKey, sizeof(szKey), "%s.null_slots", szPrefix);
    Note(szKey, "%d", nNull);
}

static void CheckPluginInfo(void)
{
    /* The sizes a caller might announce, including 2, which is smaller than the size word itself.
       The buffer is 100 bytes so that even the largest announced size stays within it. */
    static const uint32_t anSizes[] = {44, 12, 2, 100};
    unsigned char abRecord[100];
    PluginRecord* pRecord = (PluginRecord*)(void*)abRecord;
    char szName[ORVX_PLUGIN_NAME_SIZE + 1];
    char szKey[32];
    size_t i;
    for (i = 0; i < sizeof(anSizes) / sizeof(anSizes[0]); i++)
    {
        int32_t nResult;
        /* Refilled on every pass, since bytes from the previous call would look like fresh writes.
           The size has to be set after this, or the fill would overwrite it. */
        memset(abRecord, SENTINEL, sizeof(abRecord));
        pRecord->structSize = anSizes[i];
        nResult = s_pFunctions->GetPluginInfo(s_pRecord->pluginId, pRecord);
        RenderName(pRecord->name, szName);
        snprintf(szKey, sizeof(szKey), "info.%u", anSizes[i]);
        /* Fields the server left alone show the sentinel, so an unwritten pluginData prints as
           "abababab". "tail=1" means nothing beyond the structure was touched. */
        Note(szKey, "%d size=%u id=%d name=%s data=%08x tail=%d", nResult, pRecord->structSize, pRecord->pluginId,
             szName, pRecord->pluginData, IsUntouched(abRecord + sizeof(PluginRecord), 100 - sizeof(PluginRecord)));
    }
    memset(abRecord, SENTINEL, sizeof(abRecord));
    pRecord->structSize = sizeof(PluginRecord);
    {
        const int32_t nNegative = s_pFunctions->GetPluginInfo(-1, pRecord);
        const int32_t nPastCount = s_pFunctions->GetPluginInfo((int32_t)s_pFunctions->GetPluginCount(), pRecord);
        /* Ids just below zero and equal to the plugin count are tried on one buffer. The
           comparison starts at byte 4 because the test itself wrote the size word. */
        Note("info.bad_ids", "%d %d %d", nNegative, nPastCount, IsUntouched(abRecord + 4, sizeof(PluginRecord) - 4));
    }
    Note("info.null_record", "%d", s_pFunctions->GetPluginInfo(s_pRecord->pluginId, NULL));
}

static void CheckExports(void)
{
    /* Static because its address stays registered with the server after this function returns. */
    static uint32_t nOwnExport = 0xC0FFEE;
    /* 77 is a marker: if it is still there after a call, the server did not write the size. It is
       set again before the bad id is tried. */
    uint32_t nSize = 77;
    void* pExport;
    int32_t nRecorder;

    Note("exports.set", "%d %d %d", s_pFunctions->SetPluginExports(s_pRecord->pluginId, &nOwnExport, 4),
         s_pFunctions->SetPluginExports(-1, &nOwnExport, 4),
         s_pFunctions->SetPluginExports((int32_t)s_pFunctions->GetPluginCount(), &nOwnExport, 4));
    pExport = s_pFunctions->GetPluginExports(s_pRecord->pluginId, &nSize);
    /* Compares addresses, not contents, so it shows whether the server hands back the very pointer
       that was registered. */
    Note("exports.own", "%d %u", pExport == &nOwnExport, nSize);
    Note("exports.own_null_size", "%d", s_pFunctions->GetPluginExports(s_pRecord->pluginId, NULL) == &nOwnExport);
    nSize = 77;
    pExport = s_pFunctions->GetPluginExports(99, &nSize);
    Note("exports.bad_id", "%d %u", pExport == NULL, nSize);

    /* What the recorder called "rec_a" published for others. */
    nRecorder = s_pFunctions->FindPlugin("rec_a");
    nSize = 0;
    pExport = s_pFunctions->GetPluginExports(nRecorder, &nSize);
    /* The null test comes first so that magic is not read when no recorder was found; the line
       then starts with 0. */
    Note("exports.recorder", "%d %u", pExport && ((const RecorderExports*)pExport)->magic == RECORDER_EXPORTS_MAGIC,
         nSize);
}

static void CheckPluginCommand(void)
{
    const RecorderExports* pRecorder =
        (const RecorderExports*)s_pFunctions->GetPluginExports(s_pFunctions->FindPlugin("rec_a"), NULL);
    /* The exported pointer leads to the recorder's live counters, so the starting value is copied
       before sending and the difference is taken afterwards. */
    const uint32_t nBefore = pRecorder ? pRecorder->pluginCommands : 0;
    const uint32_t nOwnBefore = s_nOwnCommands;
    /* Kept in its own statement because C leaves the order of evaluating arguments open. Inside
       the Note call, the counters might be read before the command was sent. */
    const int32_t nResult = s_pFunctions->SendPluginCommand(4660, "ping %d %s", 7, "x");
    /* 9999 stands for "no recorder loaded", which differs from 0, a recorder that received
       nothing. When the formatted command arrives here, the text reads "4660 ping 7 x". */
    Note("command", "%d own=%u recorder=%u text=%s", nResult, s_nOwnCommands - nOwnBefore,
         pRecorder ? pRecorder->pluginCommands - nBefore : 9999, s_szOwnCommandText);
    Note("command.null_format", "%d", s_pFunctions->SendPluginCommand(1, NULL));
}

static void CheckLog(void)
{
    char szLong[701];
    memset(szLong, 'x', 700);
    /* Overwrites the first five characters only, leaving 700 in total: "long:" and 695 times 'x'. */
    memcpy(szLong, "long:", 5);
    szLong[700] = '\0';
    /* The first text is an argument, so its "%d" and "%s" must reach the log as they are. The
       second is a format in which "%%" becomes a single '%', giving "rate 50%". */
    Note("log", "%d %d %d %d", s_pFunctions->LogMessage("%s", "tablecheck 100% sure %d %s"),
         s_pFunctions->LogMessage("tablecheck rate %d%%", 50), s_pFunctions->LogMessage("%s", szLong),
         s_pFunctions->LogMessage(NULL));
}

static void CheckMessages(void)
{
    /* -1 and 255 both address everybody; -2 and 256 lie just outside those two values, and the
       rest are ordinary ids. */
    static const int32_t anPlayers[] = {-1, 255, 37, 99, 100, -2, 256};
    char szKey[32];
    size_t i;
    for (i = 0; i < sizeof(anPlayers) / sizeof(anPlayers[0]); i++)
    {
        snprintf(szKey, sizeof(szKey), "message.%d", anPlayers[i]);
        Note(szKey, "%d %d", s_pFunctions->SendColouredMessage(anPlayers[i], 0xFF0000FFu, "to %d", anPlayers[i]),
             s_pFunctions->SendStyledMessage(anPlayers[i], 3, "to %d", anPlayers[i]));
    }
    Note("message.null_format", "%d %d", s_pFunctions->SendColouredMessage(-1, 0, NULL),
         s_pFunctions->SendStyledMessage(-1, 0, NULL));
}

/* Functions for entities that do not exist answer with their failure value
 * and write nothing, whether or not their subsystem is built yet. */
static void CheckAbsentEntities(void)
{
    char szBuffer[16];
    float fX;
    memset(szBuffer, SENTINEL, sizeof(szBuffer));
    memset(&fX, SENTINEL, sizeof(fX));
    Note("absent.player", "%d %d %.1f %d %d %d", s_pFunctions->GetPlayerColour(5), s_pFunctions->GetPlayerPing(5),
         (double)s_pFunctions->GetPlayerHealth(5), s_pFunctions->GetPlayerName(5, szBuffer, sizeof(szBuffer)),
         s_pFunctions->GetPlayerPosition(5, &fX, NULL, NULL), s_pFunctions->GetPlayerSpectateTarget(5));
    /* A name getter makes the buffer an empty text and writes nothing more. */
    Note("absent.player_untouched", "%d %d", szBuffer[0] == 0 && IsUntouched(szBuffer + 1, sizeof(szBuffer) - 1),
         IsUntouched(&fX, sizeof(fX)));
    /* The name getter above may have changed the buffer, so it is filled again before the size
       checks below. */
    memset(szBuffer, SENTINEL, sizeof(szBuffer));
    Note("absent.vehicle", "%d %d %d %.1f", s_pFunctions->CreateVehicle(0, 0, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0),
         s_pFunctions->GetVehicleOccupant(1, 0), s_pFunctions->GetVehicleWorld(1),
         (double)s_pFunctions->GetVehicleHealth(1));
    Note("absent.weapon_data", "%.1f", s_pFunctions->GetWeaponDataField(99, 1));
    Note("absent.world", "%d %d %d %d", s_pFunctions->GetPickupWorld(0), s_pFunctions->GetObjectWorld(0),
         s_pFunctions->GetCheckpointOwner(0), s_pFunctions->GetSphereOwner(0));
    /* A size of -1 or 0 leaves no room even for a terminator, so the buffer must come through
       unchanged. */
    s_pFunctions->GetServerName(szBuffer, -1);
    s_pFunctions->GetServerName(szBuffer, 0);
    Note("absent.negative_size_untouched", "%d", IsUntouched(szBuffer, sizeof(szBuffer)));
}

/* Records of 4, 8 and 64 bytes and the full 144: the server writes up to the
 * caller's size and no further ("end" is one past the last byte it changed,
 * at least the size word), and never its size word. */
static void CheckShortSettings(void)
{
    static const uint32_t anSizes[] = {4, 8, 64, sizeof(ServerSettingsBlock)};
    size_t n;
    for (n = 0; n < sizeof(anSizes) / sizeof(anSizes[0]); n++)
    {
        union
        {
            ServerSettingsBlock block;
            /* The 16 extra bytes behind the block catch a write past its end without damaging
               other variables. */
            unsigned char bytes[sizeof(ServerSettingsBlock) + 16];
        } record;
        char szKey[32];
        char szName[5];
        size_t nEnd = sizeof(uint32_t);
        size_t i;
        int32_t nResult;
        memset(&record, SENTINEL, sizeof(record));
        record.block.structSize = anSizes[n];
        nResult = s_pFunctions->GetServerSettings(&record.block);
        /* Scans to the very end without stopping at a gap, so the last changed byte decides. If a
           size of 8 changes bytes 4 to 7, end is 8; if nothing changes, it stays 4. */
        for (i = sizeof(uint32_t); i < sizeof(record.bytes); i++)
            if (record.bytes[i] != SENTINEL)
                nEnd = i + 1;
        /* The sentinel is cast to char here so that both sides have the same sign. Only four
           characters are taken, and terminated by hand, because a short record may hold a name
           without its NUL. */
        for (i = 0; i < 4; i++)
            szName[i] = record.block.serverName[i] == (char)SENTINEL ? '#' : record.block.serverName[i];
        szName[4] = '\0';
        snprintf(szKey, sizeof(szKey), "settings.%u", (unsigned)anSizes[n]);
        Note(szKey, "%d end=%u size=%u name=%s", nResult, (unsigned)nEnd, (unsigned)record.block.structSize, szName);
    }
}

static int32_t OnServerInitialise(void)
{
    ServerSettingsBlock settings;
    int32_t nResult;
    uint64_t nFirst = 0;
    uint64_t nSecond = 0;

    Note("init.version", "%u", s_pFunctions->GetServerVersion());
    Note("init.count", "%u", s_pFunctions->GetPluginCount());
    CheckSlots("init");

    memset(&settings, SENTINEL, sizeof(settings));
    /* Far larger than the real block, to see that the server limits itself to what it has. Printed
       in hexadecimal, an unchanged size word reads "12345678". */
    settings.structSize = 0x12345678u;
    nResult = s_pFunctions->GetServerSettings(&settings);
    Note("init.settings", "%d size=%08x name=%s max=%u port=%u flags=%u", nResult, settings.structSize,
         settings.serverName, settings.maxPlayers, settings.port, settings.flags);
    Note("init.settings_null", "%d", s_pFunctions->GetServerSettings(NULL));
    CheckShortSettings();

    /* The upper-case spelling shows whether the lookup ignores case; the others try another
       plugin, an unknown name and null. */
    Note("init.find", "%d %d %d %d", s_pFunctions->FindPlugin("TABLECHECK") == s_pRecord->pluginId,
         s_pFunctions->FindPlugin("rec_a"), s_pFunctions->FindPlugin("nosuchplugin"), s_pFunctions->FindPlugin(NULL));

    Note("init.time", "%d %d %d", s_pFunctions->GetCurrentTime(&nFirst), s_pFunctions->GetCurrentTime(NULL),
         s_pFunctions->GetCurrentTime(&nSecond));
    Note("init.time_order", "%d", nFirst > 0 && nSecond >= nFirst);

    CheckPluginInfo();
    CheckExports();
    CheckPluginCommand();
    CheckLog();
    CheckMessages();
    CheckAbsentEntities();
    /* Marks that every check above returned; without this line the run ended early. */
    Note("init.done", "1");
    /* A nonzero result lets the server go on starting. */
    return 1;
}

static void OnServerFrame(float fElapsed)
{
    (void)fElapsed;
    /* Tests only that the file exists; its contents are not read. The flag is tested first, so the
       file system is no longer queried once the message has been sent. */
    if (!s_bSent && access("tablecheck.send", F_OK) == 0)
    {
        s_bSent = 1;
        Note("sent", "%d %d", s_pFunctions->SendColouredMessage(255, 0x11223344u, "coloured %s %d", "all", 1),
             s_pFunctions->SendStyledMessage(-1, 5, "styled %d", 2));
    }
    if (!s_bShutdownCalled && access("tablecheck.shutdown", F_OK) == 0)
    {
        /* Set before the call, so frames that still run while the server shuts down do not ask
           again. */
        s_bShutdownCalled = 1;
        Note("shutdown", "%d", s_pFunctions->ShutdownServer());
    }
}

ORVX_PLUGIN_EXPORT int32_t OrvxPluginInit(ServerFunctionTable* pFunctions, PluginCallbackTable* pCallbacks,
                                          PluginRecord* pRecord)
{
    ServerSettingsBlock settings;
    int32_t nResult;

    /* These three must be set before the first Note or CheckSlots call, which use them. */
    s_pFunctions = pFunctions;
    s_pRecord = pRecord;
    s_pFile = fopen("tablecheck.txt", "w");

    Note("entry.sizes", "%u %u %u", pFunctions->structSize, pCallbacks->structSize, pRecord->structSize);
    /* Counts the filled callback slots as the server delivered them, so this has to stay above the
       assignments at the end, which would add three. */
    Note("entry.callbacks", "%d reserved=%u",
         ORVX_PLUGIN_CALLBACK_COUNT - CountNullSlots(pCallbacks, ORVX_PLUGIN_CALLBACK_COUNT), pCallbacks->reserved);
    Note("entry.record", "%d %s %u", pRecord->pluginId, pRecord->name, pRecord->pluginData);
    CheckSlots("entry");
    Note("entry.version", "%u", pFunctions->GetServerVersion());
    Note("entry.count", "%u", pFunctions->GetPluginCount());
    Note("entry.find_self", "%d", pFunctions->FindPlugin(pRecord->name) == pRecord->pluginId);

    /* The server object is still being built: anything that needs it fails. */
    memset(&settings, SENTINEL, sizeof(settings));
    nResult = pFunctions->GetServerSettings(&settings);
    Note("entry.settings", "%d %d", nResult, IsUntouched(&settings, sizeof(settings)));
    Note("entry.server_slots", "%d %d %d %d", pFunctions->SendColouredMessage(-1, 0, "early"),
         pFunctions->SendStyledMessage(-1, 0, "early"), pFunctions->GetMaxPlayers(), pFunctions->ShutdownServer());

    /* Installed last, after the table was inspected. Without OnPluginCommand the "own" count in
       the command check would stay 0. */
    pCallbacks->OnServerInitialise = OnServerInitialise;
    pCallbacks->OnPluginCommand = OnPluginCommand;
    pCallbacks->OnServerFrame = OnServerFrame;
    return 1;
}
