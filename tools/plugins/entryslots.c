/* Calls every built function-table slot from the entry point, where the
 * server object does not exist yet, and once more from its own
 * OnPluginCommand fired from inside the entry point. Only the version,
 * plugin-system, time, log and plugin-command slots may act there; every
 * other slot must answer its failure value without touching the server.
 *
 * "entryslots.txt" gets one "PHASE slot N got X want Y" line per wrong
 * answer and "PHASE done rows=N wrong=M" at the end of each phase.
 *
 * A newly built slot gets its row in aRows: the slot, a call, and what the
 * slot answers when there is no server. */
#include <stdio.h>
#include <string.h>

#include "orvx_plugin.h"

/* The code runs a table of function-table calls while the plugin is still being loaded and
   compares each answer with the one expected. OrvxPluginInit stores the table and record pointers
   and installs OnPluginCommand, then starts the "entry" pass. The slot 9 row of that pass sends
   NESTED_COMMAND, which comes back through OnPluginCommand and starts a second, "nested" pass over
   the same rows. All calls of a pass are made while its array is being built and the comparison
   follows, so the nested lines land in the file before those of the entry pass. */
#define NESTED_COMMAND 0x51071u
/* Sent by the nested pass in place of NESTED_COMMAND. OnPluginCommand matches only the other
   value, so this one starts no third pass and the recursion ends at depth two. */
#define QUIET_COMMAND  0x51072u
#define ABSENT         7 /* a player id that names nobody */

/* One finished check: the call has already been made when the row exists. Both answers are doubles
   because a double holds each 32-bit integer and each float exactly, so one pair of fields serves
   integer, float and double slots without rounding. */
typedef struct
{
    int nSlot;
    double fGot;
    double fWant;
} SlotRow;

static ServerFunctionTable* s_pFunctions;
static PluginRecord* s_pRecord;
/* The row for slot 6 compares the address of this variable, not its value. It is static so that
   the pointer handed to SetPluginExports stays valid after RunTable and the entry point have
   returned. */
static uint32_t s_nExports = 0x1234u;

/* Opens, appends and closes for each line, so the two nested passes can share the file without
   sharing a handle, and lines already written survive a crash in a later call. Append mode also
   keeps the lines of earlier runs. If the file cannot be opened the line is dropped silently. */
static void Note(const char* szLine)
{
    FILE* pFile = fopen("entryslots.txt", "a");
    if (!pFile)
        return;
    fprintf(pFile, "%s\n", szLine);
    fclose(pFile);
}

/* Makes the calls by evaluating the initialisers of aRows, then walks the finished array and notes
   the differences. bNested changes only which command the slot 9 row sends; szPhase labels the
   output and is also the text passed to slots 8 and 9. */
static void RunTable(const char* szPhase, int bNested)
{
    ServerFunctionTable* f = s_pFunctions;
    /* The host must have filled in the id before it calls the entry point. The same id is the
       expected answer of the FindPlugin row. */
    const int32_t nSelf = s_pRecord->pluginId;
    ServerSettingsBlock settings;
    PluginRecord record;
    char szText[32];
    /* Scratch targets for the out-pointers, shared by several rows. Only return values enter the
       table, so no row may rely on what another one left here. */
    float fX = 1.0f, fY = 1.0f, fZ = 1.0f;
    int32_t nOut = 5;
    uint32_t nKey = 5;
    uint32_t nSize = 0;
    uint64_t nTime = 0;
    /* Clearing has to come before structSize is set, or it would wipe the size again. The same
       holds for record below. */
    memset(&settings, 0, sizeof(settings));
    settings.structSize = sizeof(settings);
    memset(&record, 0, sizeof(record));
    record.structSize = sizeof(record);

    {
        /* The array cannot be static, because its initialisers are the calls themselves. Slots
           that return nothing are written as (call, 0), so their rows show only that the call came
           back. The slot 3 row expects 1, so this must be the only plugin counted when it runs.
           Failure is 0 for the majority of slots, but -1 for those answering an id, and also for
           the colour (152) and the ping (161). A slot may have two rows, as 10, 11 and 232 do for
           everybody and for one absent player. */
        const SlotRow aRows[] = {
            /* Usable in the entry point. */
            {0, f->GetServerVersion(), 66215},
            {2, f->SetPluginExports(nSelf, &s_nExports, sizeof(s_nExports)), 1},
            {3, f->GetPluginCount(), 1},
            {4, f->GetPluginInfo(nSelf, &record), 1},
            {5, f->FindPlugin("entryslots"), nSelf},
            {6, f->GetPluginExports(nSelf, &nSize) == &s_nExports, 1},
            {7, f->GetCurrentTime(&nTime), 1},
            {8, f->LogMessage("entryslots %s", szPhase), 1},
            {9, f->SendPluginCommand(bNested ? QUIET_COMMAND : NESTED_COMMAND, "%s", szPhase), 1},
            /* No server yet: failure values. */
            {1, f->GetServerSettings(&settings), 0},
            {10, f->SendColouredMessage(-1, 0xFFFFFFFFu, "x"), 0},
            {10, f->SendColouredMessage(ABSENT, 0xFFFFFFFFu, "x"), 0},
            {11, f->SendStyledMessage(255, 1, "x"), 0},
            {11, f->SendStyledMessage(ABSENT, 1, "x"), 0},
            {20, f->ShutdownServer(), 0},
            {75, f->SetJoinMessages(1), 0},
            {76, f->GetJoinMessages(), 0},
            {77, f->SetDeathMessages(1), 0},
            {78, f->GetDeathMessages(), 0},
            {79, f->SetDefaultPlayerOptionBit8(1), 0},
            {80, f->GetDefaultPlayerOptionBit8(), 0},
            {81, f->CreateExplosion(0, 1, 0.0f, 0.0f, 0.0f, -1, 0), 0},
            {82, f->PlaySound(0, 1, 0.0f, 0.0f, 0.0f), 0},
            {83, f->AddWorldKey(1, 2, 3, 4), 0},
            {84, f->RemoveWorldKey(1, 2, 3, 4), 0},
            {85, f->ClearWorldKeys(), 0},
            {86, f->SetWeaponDataField(12, 2, 35.5), 0},
            {87, f->GetWeaponDataField(12, 2), 0.0},
            {88, f->ResetWeaponDataField(12, 2), 0},
            {89, f->IsWeaponDataFieldModified(12, 2), 0},
            {90, f->ResetWeaponDataFields(12), 0},
            {91, f->ResetAllWeaponDataFields(), 0},
            {92, f->GetFreeKeyBindId(), -1},
            {93, f->GetKeyBindData(4, &nOut, &nKey, &nKey, &nKey), 0},
            {94, f->RegisterKeyBind(4, 1, 17, 18, 19), 0},
            {95, f->RemoveKeyBind(4), 0},
            {96, (f->RemoveAllKeyBinds(), 0), 0},
            {97, f->AddMapMarker(-1, 0, 1, 2, 3, 1.0f, 2.0f, 3.0f), -1},
            {98, (f->RemoveMapMarker(0), 0), 0},
            {99, f->GetMapMarkerInfo(0, &nOut, &fX, &fY, &fZ, &nOut, &nOut, &nOut), 0},
            {100, f->AddScreenImage(-1, "x", 1, 2, 3, 4, 1.0f, 5, 1), -1},
            {101, (f->RemoveScreenImage(0), 0), 0},
            {102, (f->ShowScreenImage(0, -1), 0), 0},
            {103, (f->HideScreenImage(0, -1), 0), 0},
            {104, (f->UpdateScreenImagePairA(0, -1, 1, 2), 0), 0},
            {105, (f->UpdateScreenImagePairB(0, ABSENT, 1, 2), 0), 0},
            {106, (f->UpdateScreenImageFloat(0, -1, 1.0f), 0), 0},
            {107, (f->UpdateScreenImageByteA(0, -1, 1), 0), 0},
            {108, (f->UpdateScreenImageByteB(0, ABSENT, 1), 0), 0},
            {109, f->AddScreenText(-1, "x", 1, 2, 3, 1), -1},
            {110, (f->RemoveScreenText(0), 0), 0},
            {111, (f->ShowScreenText(0, -1), 0), 0},
            {112, (f->HideScreenText(0, ABSENT), 0), 0},
            {113, (f->UpdateScreenTextPair(0, -1, 1, 2), 0), 0},
            {114, (f->UpdateScreenTextValue(0, -1, 1), 0), 0},
            {115, (f->UpdateScreenTextFlag(0, ABSENT, 1), 0), 0},
            {116, f->AddRadioStream(11, "abc", "xyz", 1), 0},
            {117, f->RemoveRadioStream(11), 0},
            {118, f->SetUseClasses(1), 0},
            {119, f->GetUseClasses(), 0},
            {120, f->GetPlayerClassIndex(ABSENT), 0},
            {121, f->AddPlayerClass(1, 2, 3, 0.0f, 0.0f, 0.0f, 0.0f, 24, 100, 0, 0, 0, 0), -1},
            {122, f->SetClassSelectPlayerPos(1.0f, 2.0f, 3.0f), 0},
            {123, f->SetClassSelectCameraPos(1.0f, 2.0f, 3.0f), 0},
            {124, f->SetClassSelectCameraLookAt(1.0f, 2.0f, 3.0f), 0},
            {125, f->IsPlayerAdmin(ABSENT), 0},
            {126, f->SetPlayerAdmin(ABSENT, 1), 0},
            {127, f->GetPlayerIP(ABSENT, szText, sizeof(szText)), 0},
            {128, f->KickPlayer(ABSENT), 0},
            {129, f->BanPlayer(ABSENT), 0},
            {130, f->BanIP("10.1.2.3"), 0},
            {131, f->UnbanIP("10.1.2.3"), 0},
            {132, f->IsIPBanned("10.1.2.3"), 0},
            {133, f->GetPlayerIdFromName("nobody"), -1},
            {134, f->IsPlayerConnected(ABSENT), 0},
            {135, f->IsPlayerSpawned(ABSENT), 0},
            {136, f->IsPlayerStreamedForPlayer(ABSENT, ABSENT + 1), 0},
            {137, f->GetPlayerKey(ABSENT), 0},
            {138, f->SetPlayerWorld(ABSENT, 3), 0},
            {139, f->GetPlayerWorld(ABSENT), 0},
            {140, f->SetPlayerSecondaryWorld(ABSENT, 3), 0},
            {141, f->GetPlayerSecondaryWorld(ABSENT), 0},
            {142, f->GetPlayerPrivateWorld(ABSENT), 0},
            {143, f->IsPlayerInWorld(ABSENT, 0), 0},
            {144, f->GetPlayerState(ABSENT), 0},
            {145, f->GetPlayerName(ABSENT, szText, sizeof(szText)), 0},
            {146, f->SetPlayerName(ABSENT, "Someone"), 0},
            {147, f->SetPlayerSkin(ABSENT, 5), 0},
            {148, f->GetPlayerSkin(ABSENT), 0},
            {149, f->SetPlayerTeam(ABSENT, 5), 0},
            {150, f->GetPlayerTeam(ABSENT), 0},
            {151, f->SetPlayerColour(ABSENT, 0x11223344u), 0},
            {152, f->GetPlayerColour(ABSENT), -1},
            {153, f->SpawnPlayer(ABSENT), 0},
            {154, f->ForcePlayerClassSelection(ABSENT), 0},
            {155, f->ForceAllClassSelection(), 0},
            {156, f->GivePlayerMoney(ABSENT, 5), 0},
            {157, f->SetPlayerMoney(ABSENT, 5), 0},
            {158, f->GetPlayerMoney(ABSENT), 0},
            {159, f->SetPlayerScore(ABSENT, 5), 0},
            {160, f->GetPlayerScore(ABSENT), 0},
            {161, f->GetPlayerPing(ABSENT), -1},
            {162, f->GetPlayerClientFlag(ABSENT), 0},
            {163, f->GetPlayerClientDouble(ABSENT), 0.0},
            {164, f->GetPlayerUniqueIdV1(ABSENT, szText, sizeof(szText)), 0},
            {165, f->GetPlayerScriptByte(ABSENT), 0},
            {166, f->SetPlayerHealth(ABSENT, 50.0f), 0},
            {167, f->GetPlayerHealth(ABSENT), 0.0},
            {168, f->SetPlayerArmour(ABSENT, 50.0f), 0},
            {169, f->GetPlayerArmour(ABSENT), 0.0},
            {170, f->SetPlayerOptionByte(ABSENT, 5), 0},
            {171, f->GetPlayerOptionByte(ABSENT), 0},
            {172, f->SetPlayerPosition(ABSENT, 1.0f, 2.0f, 3.0f), 0},
            {173, f->GetPlayerPosition(ABSENT, &fX, &fY, &fZ), 0},
            {174, f->SetPlayerSpeed(ABSENT, 1.0f, 2.0f, 3.0f), 0},
            {175, f->GetPlayerSpeed(ABSENT, &fX, NULL, &fZ), 0},
            {176, f->AddPlayerSpeed(ABSENT, 1.0f, 2.0f, 3.0f), 0},
            {177, f->SetPlayerHeading(ABSENT, 1.0f), 0},
            {178, f->GetPlayerHeading(ABSENT), 0.0},
            {179, f->SetPlayerAlpha(ABSENT, 100, 10), 0},
            {180, f->GetPlayerAlpha(ABSENT), 0},
            {192, f->SetPlayerOptionBit0(ABSENT, 1), 0},
            {193, f->GetPlayerOptionBit0(ABSENT), 0},
            {194, f->SetPlayerOptionBit1(ABSENT, 1), 0},
            {195, f->GetPlayerOptionBit1(ABSENT), 0},
            {196, f->SetPlayerOptionBit2(ABSENT, 1), 0},
            {197, f->GetPlayerOptionBit2(ABSENT), 0},
            {198, f->SetPlayerOptionBit3(ABSENT, 1), 0},
            {199, f->GetPlayerOptionBit3(ABSENT), 0},
            {200, f->SetPlayerOptionBit4(ABSENT, 1), 0},
            {201, f->GetPlayerOptionBit4(ABSENT), 0},
            {202, f->SetPlayerOptionBit5(ABSENT, 1), 0},
            {203, f->GetPlayerOptionBit5(ABSENT), 0},
            {204, f->SetPlayerOptionBit6(ABSENT, 1), 0},
            {205, f->GetPlayerOptionBit6(ABSENT), 0},
            {206, f->SetPlayerOptionBit12(ABSENT, 1), 0},
            {207, f->GetPlayerOptionBit12(ABSENT), 0},
            {208, f->SetPlayerOptionBit8(ABSENT, 1), 0},
            {209, f->GetPlayerOptionBit8(ABSENT), 0},
            {210, f->SetPlayerOptionBit7(ABSENT, 1), 0},
            {211, f->GetPlayerOptionBit7(ABSENT), 0},
            {212, f->GivePlayerWeapon(ABSENT, 24, 100), 0},
            {213, f->SetPlayerWeapon(ABSENT, 24, 100), 0},
            {214, f->GetPlayerWeapon(ABSENT), 0},
            {215, f->GetPlayerWeaponAmmo(ABSENT), 0},
            {216, f->SetPlayerWeaponSlot(ABSENT, 2), 0},
            {217, f->GetPlayerWeaponSlot(ABSENT), 0},
            {218, f->GetPlayerSlotWeapon(ABSENT, 2), 0},
            {219, f->GetPlayerSlotAmmo(ABSENT, 2), 0},
            {220, f->RemovePlayerWeapon(ABSENT, 24), 0},
            {221, f->ClearPlayerWeapons(ABSENT), 0},
            {222, f->SetPlayerCamera(ABSENT, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f), 0},
            {223, f->RestorePlayerCamera(ABSENT), 0},
            {224, f->IsPlayerCameraControlled(ABSENT), 0},
            {225, f->SendPlayerEvent167(ABSENT, 1, 2), 0},
            {226, f->SetPlayerScriptByte(ABSENT, 5), 0},
            {229, f->IsPlayerAway(ABSENT), 0},
            {230, f->GetPlayerSpectateTarget(ABSENT), 0},
            {231, f->SetPlayerSpectateTarget(ABSENT, ABSENT + 1), 0},
            {232, f->RedirectPlayer(-1, "a", 1, "b", "c", "d"), 0},
            {232, f->RedirectPlayer(ABSENT, "a", 1, "b", "c", "d"), 0},
            {349, f->GetPlayerUniqueIdV2(ABSENT, szText, sizeof(szText)), 0},
        };
        /* Taken from the array itself, so an added row is run, compared and counted in "rows="
           without any other change. */
        const int nRows = (int)(sizeof(aRows) / sizeof(aRows[0]));
        int nWrong = 0;
        char szLine[128];
        int i;
        for (i = 0; i < nRows; i++)
        {
            /* Exact equality is right here because the expected values are small whole numbers or
               zero. If slot 92 answered 0 instead of -1, for example, the line would read "entry
               slot 92 got 0 want -1". A NaN equals nothing and so counts as wrong. */
            if (aRows[i].fGot == aRows[i].fWant)
                continue;
            nWrong++;
            /* The %g format prints six significant digits: 66215 appears in full, but 16777215
               would appear as 1.67772e+07. The comparison above uses the unrounded values. */
            snprintf(szLine, sizeof(szLine), "%s slot %d got %g want %g", szPhase, aRows[i].nSlot, aRows[i].fGot,
                     aRows[i].fWant);
            Note(szLine);
        }
        /* Written even when nothing was wrong, so a missing "done" line means that the pass did
           not reach its end. */
        snprintf(szLine, sizeof(szLine), "%s done rows=%d wrong=%d", szPhase, nRows, nWrong);
        Note(szLine);
    }
}

/* Acts on the one command sent by the entry pass and answers 1 for every command, including the
   quiet one. */
static int32_t OnPluginCommand(uint32_t nCommand, const char* szText)
{
    (void)szText;
    /* Without this test the command sent by the nested pass would start another pass, and so on
       without end. */
    if (nCommand == NESTED_COMMAND)
        RunTable("nested", 1);
    return 1;
}

/* The order matters: RunTable reads both static pointers, and the nested pass can only happen if
   the callback is in place before the slot 9 row sends its command. The return value is 1 whatever
   the passes found; the outcome is reported in the text file alone. */
ORVX_PLUGIN_EXPORT int32_t OrvxPluginInit(ServerFunctionTable* pFunctions, PluginCallbackTable* pCallbacks,
                                          PluginRecord* pRecord)
{
    s_pFunctions = pFunctions;
    s_pRecord = pRecord;
    pCallbacks->OnPluginCommand = OnPluginCommand;
    RunTable("entry", 0);
    return 1;
}
