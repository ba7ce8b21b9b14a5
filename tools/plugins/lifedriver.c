/* Lets end-to-end tests drive the server through its function table. Every
 * command a player types (and every line of "<name>.init", run at
 * initialisation) is "<function> <arguments...>" for a slot of the table, or
 * one of the driver's own words:
 *
 *   Answer <SpawnRequest|Chat|PrivateMessage> <n>   what that event answers
 *   KickOn <event>      kicks the player of the event from inside it (for
 *                       PrivateMessage, the recipient); events: ClassRequest,
 *                       SpawnRequest, Spawned, StateChanged, Death, Chat,
 *                       PrivateMessage, Update, VehicleLeft
 *   Mark <text>         a coloured line "mark <text>" to everybody
 *   On <event> <command...>  runs the command once, inside the next such
 *                       event (events as for KickOn, and Left, Joined,
 *                       Command, NameChanged, Spectate, VehicleEntered,
 *                       and PoolChange, which has no player)
 *   Sleep <ms>          holds the server's main thread; notes "<command> ->
 *                       sleeping" first
 *   Answer EntryRequest <n>   what OnVehicleEntryRequest answers
 *   DeleteVehicleOn <event> [id]   deletes the event's vehicle (or vehicle
 *                       id) from inside the next such event; events: Update,
 *                       Respawn, Explode, Left, EntryRequest, Entered
 *   ActOnPoolChange     from every later vehicle deletion event, deletes,
 *                       changes and creates vehicles (for the shutdown)
 *   Answer PickupAttempt <n>   what OnPickupAttempt answers
 *   Repeat <n> <command...>    runs the command n times; the result is the last one's
 *   RunOn <event> <command...> runs the command inside every such event, "$"
 *                       in it standing for the event's entity id; events:
 *                       PickupAttempt, PickupTaken, ObjectShot, ObjectTouched,
 *                       CheckpointEntered, CheckpointLeft, SphereEntered,
 *                       SphereLeft, PlayerLeft, PoolCreated<kind>,
 *                       PoolDeleted<kind> (kind the pool event number)
 *
 * A typed line may hold several commands separated by ';': they run one
 * after the other within the same server tick.
 *
 * Each call is written to "calls_<name>.txt" as "<command> -> <result>". */
#define _POSIX_C_SOURCE 200809L /* nanosleep */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "orvx_plugin.h"

/* The code turns lines of text into calls of the server's function table and logs each line with
   its result. Lines come from the init file, from typed player commands and from commands stored
   for events, and they all go through Execute. Execute handles the driver's own words and passes
   the rest to Run, which finds the function by name and lets Invoke call it with the C type its
   signature stands for. Words such as On, KickOn, RunOn and DeleteVehicleOn only store state,
   which the event callbacks act on later through KickIf, RunOn and DeleteIf. */
#define MAX_ARGS         16
#define MARK_COLOUR      0x4D41524Bu
/* Start value of the out-variables, so that an output the slot left alone shows up as 77 in the
   log. It prints alike as int, unsigned and float. A slot that really writes 77 cannot be told
   apart from one that writes nothing. */
#define OUT_SENTINEL     77
/* Also the largest size a command may pass to an "iBi" getter; Invoke refuses a larger one. */
#define TEXT_BUFFER_SIZE 256

/* A common type for storing pointers to functions of different types. C allows the conversion
   there and back, but a call must go through the function's real type, so Invoke casts before each
   call and nothing is called as GenericFn. */
typedef void (*GenericFn)(void);

/* Argument letters: i int32, u uint32, f float, d double, s text ("(null)"
 * passes a null pointer); a leading result letter: i int32, f float, d
 * double, v none; "p" getters take three float out-pointers, "b" getters
 * (player id, size) a text buffer, and the
 * signatures with capitals (I int32*, U uint32*, F float*) take out-pointers
 * that start as OUT_SENTINEL and are printed after the result. Signatures
 * made of out-pointers alone ("iFFFF", "iIIFFIII") take one word per pointer:
 * "(null)" passes a null one (printed as "-"), any other word a real one.
 * "iBi" fills a text buffer of TEXT_BUFFER_SIZE bytes, prefilled with '#', with
 * the size given and prints "<result> [<text>] <bytes written>". */
typedef struct DriverCall
{
    /* Points to a string literal made by CALL, so it is never freed. It is also the word a command
       has to start with, compared with case. */
    const char* szName;
    /* Must agree with the function's real declaration. The cast in CALL hides a mismatch from the
       compiler, and calling through the wrong type is undefined behaviour. */
    const char* szSignature;
    GenericFn pfn;
} DriverCall;

/* One bit per event. The same value serves as a bit of s_nKickOn and as the key by which KickIf
   finds the event's row in KICK_EVENTS, so each event needs its own single bit. */
enum
{
    KICK_CLASS_REQUEST = 1 << 0,
    KICK_SPAWN_REQUEST = 1 << 1,
    KICK_SPAWNED = 1 << 2,
    KICK_STATE_CHANGED = 1 << 3,
    KICK_DEATH = 1 << 4,
    KICK_CHAT = 1 << 5,
    KICK_PRIVATE_MESSAGE = 1 << 6,
    KICK_UPDATE = 1 << 7,
    KICK_LEFT = 1 << 8,
    KICK_JOINED = 1 << 9,
    KICK_COMMAND = 1 << 10,
    KICK_NAME_CHANGED = 1 << 11,
    KICK_SPECTATE = 1 << 12,
    KICK_VEHICLE_LEFT = 1 << 13,
    KICK_VEHICLE_ENTERED = 1 << 14,
    /* This event is reported with player -1, so KickIf kicks nobody for it and only runs a stored
       "On" command. */
    KICK_POOL_CHANGE = 1 << 15
};

/* Joins the typed event name to its bit. The position of a row is also the index of its waiting
   command in s_aszOnEvent. Both are looked up by searching, so the rows need not follow the order
   of the enum. */
static const struct
{
    const char* szName;
    int nFlag;
} KICK_EVENTS[] = {
    {"ClassRequest", KICK_CLASS_REQUEST},
    {"SpawnRequest", KICK_SPAWN_REQUEST},
    {"Spawned", KICK_SPAWNED},
    {"StateChanged", KICK_STATE_CHANGED},
    {"Death", KICK_DEATH},
    {"Chat", KICK_CHAT},
    {"PrivateMessage", KICK_PRIVATE_MESSAGE},
    {"Update", KICK_UPDATE},
    {"Left", KICK_LEFT},
    {"Joined", KICK_JOINED},
    {"Command", KICK_COMMAND},
    {"NameChanged", KICK_NAME_CHANGED},
    {"Spectate", KICK_SPECTATE},
    {"VehicleLeft", KICK_VEHICLE_LEFT},
    {"VehicleEntered", KICK_VEHICLE_ENTERED},
    {"PoolChange", KICK_POOL_CHANGE},
};

/* A compile-time constant, because it sizes s_aszOnEvent. The cast to int lets it be compared with
   the signed loop counters without a mixed-sign comparison. */
#define EVENT_COUNT ((int)(sizeof(KICK_EVENTS) / sizeof(KICK_EVENTS[0])))

static ServerFunctionTable* s_pF;
/* Null when the log could not be opened; Record then does nothing, while the commands still run.
   It is opened once and kept open. */
static FILE* s_pCalls;
static char s_szName[ORVX_PLUGIN_NAME_SIZE];
/* KickOn adds bits and nothing clears them, so a kick stays in force for every later event of that
   kind. */
static int s_nKickOn;
/* This and the other answer variables start at 1 and keep a new value until the next "Answer" for
   the same event. */
static int32_t s_nSpawnAnswer = 1;
static int32_t s_nChatAnswer = 1;
static int32_t s_nPrivateMessageAnswer = 1;
static int32_t s_nEntryAnswer = 1;
static int s_bActOnPoolChange;
static int32_t s_nPickupAttemptAnswer = 1;

#define MAX_RUN_ON 16
/* The commands of "RunOn", in the order they were given. Entries are only ever appended, and the
   first s_nRunOn of them are valid. Once all 16 are taken, a further RunOn is no longer recognised
   by Execute, falls through to the table lookup and is logged as "unknown". */
static struct
{
    char szEvent[32];
    char szCommand[256];
} s_aRunOn[MAX_RUN_ON];
static int s_nRunOn;

/* Filled once by FillCalls, which adds 333 entries. CALL does not compare s_nCalls with the size,
   so the array must stay larger than the number of CALL lines. */
static DriverCall s_aCalls[512];
static char s_aszOnEvent[EVENT_COUNT][256]; /* "On" commands waiting for their event */

/* DeleteVehicleOn: per event, -1 none, 0 the event's vehicle, else an id. */
enum
{
    VEHICLE_UPDATE,
    VEHICLE_RESPAWN,
    VEHICLE_EXPLODE,
    VEHICLE_LEFT,
    VEHICLE_ENTRY_REQUEST,
    VEHICLE_ENTERED,
    VEHICLE_EVENT_COUNT
};
/* Indexed by the enum above, so the names must stand in the same order. They are what
   DeleteVehicleOn compares with and what DeleteIf writes to the log. */
static const char* const VEHICLE_EVENTS[VEHICLE_EVENT_COUNT] = {"Update", "Respawn",      "Explode",
                                                                "Left",   "EntryRequest", "Entered"};
/* Every element needs its own -1. An element left out would start as 0, which means "delete the
   event's vehicle", so a new event added to the enum without one here would be armed from the
   start. */
static int32_t s_anDeleteOn[VEHICLE_EVENT_COUNT] = {-1, -1, -1, -1, -1, -1};
static int s_nCalls;

/* Uses the one name twice, as text for the lookup and as the member of the table, so a misspelt
   name does not compile. The do/while wrapper makes the four statements behave as one. */
#define CALL(name, signature)                                                                                          \
  do                                                                                                                   \
  {                                                                                                                    \
    s_aCalls[s_nCalls].szName = #name;                                                                                 \
    s_aCalls[s_nCalls].szSignature = signature;                                                                        \
    s_aCalls[s_nCalls].pfn = (GenericFn)s_pF->name;                                                                    \
    s_nCalls++;                                                                                                        \
  } while (0)

/* Copies the function pointers out of the table, so s_pF must be set first, and a pointer changed
   in the table afterwards would not be noticed. Two functions that take a format and further
   arguments, SendColouredMessage and SendStyledMessage, are not listed; Execute calls them itself. */
static void FillCalls(void)
{
    CALL(SetJoinMessages, "ii");
    CALL(GetJoinMessages, "i");
    CALL(SetDeathMessages, "ii");
    CALL(GetDeathMessages, "i");
    CALL(SetDefaultPlayerOptionBit8, "ii");
    CALL(GetDefaultPlayerOptionBit8, "i");
    /* To read a signature, take the first letter as the result: here an int32, then two integers,
       three floats and two integers. The command therefore needs seven words after the name. */
    CALL(CreateExplosion, "iiifffii");
    CALL(PlaySound, "iiifff");
    CALL(SetUseClasses, "ii");
    CALL(GetUseClasses, "i");
    CALL(GetPlayerClassIndex, "ii");
    /* The longest list in the table: 14 letters, thus 13 arguments, which fits in MAX_ARGS. */
    CALL(AddPlayerClass, "iiiiffffiiiiii");
    CALL(SetClassSelectPlayerPos, "ifff");
    CALL(SetClassSelectCameraPos, "ifff");
    CALL(SetClassSelectCameraLookAt, "ifff");
    CALL(KickPlayer, "ii");
    CALL(SetPlayerWorld, "iii");
    CALL(IsPlayerStreamedForPlayer, "iii");
    CALL(IsPlayerSpawned, "ii");
    CALL(GetPlayerState, "ii");
    CALL(SetPlayerSkin, "iii");
    CALL(GetPlayerSkin, "ii");
    CALL(SetPlayerTeam, "iii");
    CALL(GetPlayerTeam, "ii");
    /* The "u" makes Invoke parse the colour with strtoul, so a value such as 0xFF0000FF keeps its
       top bit. */
    CALL(SetPlayerColour, "iiu");
    CALL(GetPlayerColour, "ii");
    CALL(SpawnPlayer, "ii");
    CALL(ForcePlayerClassSelection, "ii");
    CALL(ForceAllClassSelection, "i");
    CALL(GivePlayerMoney, "iii");
    CALL(SetPlayerMoney, "iii");
    CALL(GetPlayerMoney, "ii");
    CALL(SetPlayerScore, "iii");
    CALL(GetPlayerScore, "ii");
    CALL(GetPlayerScriptByte, "ii");
    CALL(SetPlayerScriptByte, "iii");
    CALL(SetPlayerHealth, "iif");
    CALL(GetPlayerHealth, "fi");
    CALL(SetPlayerArmour, "iif");
    CALL(GetPlayerArmour, "fi");
    CALL(SetPlayerOptionByte, "iii");
    CALL(GetPlayerOptionByte, "ii");
    CALL(SetPlayerPosition, "iifff");
    CALL(GetPlayerPosition, "p");
    CALL(SetPlayerSpeed, "iifff");
    CALL(GetPlayerSpeed, "p");
    CALL(AddPlayerSpeed, "iifff");
    CALL(SetPlayerHeading, "iif");
    CALL(GetPlayerHeading, "fi");
    CALL(SetPlayerAlpha, "iiii");
    CALL(GetPlayerAlpha, "ii");
    CALL(SetPlayerOptionBit0, "iii");
    CALL(GetPlayerOptionBit0, "ii");
    CALL(SetPlayerOptionBit2, "iii");
    CALL(GetPlayerOptionBit2, "ii");
    CALL(SetPlayerOptionBit3, "iii");
    CALL(GetPlayerOptionBit3, "ii");
    CALL(SetPlayerOptionBit12, "iii");
    CALL(GetPlayerOptionBit12, "ii");
    CALL(SetPlayerOptionBit8, "iii");
    CALL(GetPlayerOptionBit8, "ii");
    CALL(SetPlayerOptionBit7, "iii");
    CALL(GetPlayerOptionBit7, "ii");
    CALL(GivePlayerWeapon, "iiii");
    CALL(SetPlayerWeapon, "iiii");
    CALL(GetPlayerWeapon, "ii");
    CALL(GetPlayerWeaponAmmo, "ii");
    CALL(SetPlayerWeaponSlot, "iii");
    CALL(GetPlayerWeaponSlot, "ii");
    CALL(GetPlayerSlotWeapon, "iii");
    CALL(GetPlayerSlotAmmo, "iii");
    CALL(RemovePlayerWeapon, "iii");
    CALL(ClearPlayerWeapons, "ii");
    CALL(SetPlayerCamera, "iiffffff");
    CALL(RestorePlayerCamera, "ii");
    CALL(IsPlayerCameraControlled, "ii");
    CALL(SendPlayerEvent167, "iiii");
    CALL(SetPlayerSecondaryWorld, "iii");
    CALL(SetWeaponDataField, "iiid");
    CALL(GetWeaponDataField, "dii");
    CALL(ResetWeaponDataField, "iii");
    CALL(IsWeaponDataFieldModified, "iii");
    CALL(ResetWeaponDataFields, "ii");
    CALL(ResetAllWeaponDataFields, "i");
    CALL(GetFreeKeyBindId, "i");
    /* Only the id is typed. The four capital letters stand for variables that Invoke supplies
       itself and prints after the result. */
    CALL(GetKeyBindData, "iiIUUU");
    CALL(RegisterKeyBind, "iiiuuu");
    CALL(RemoveKeyBind, "ii");
    /* With no result to print, a "v" function is logged as "done", which shows only that the call
       returned. */
    CALL(RemoveAllKeyBinds, "v");
    CALL(AddMapMarker, "iiiiiifff");
    CALL(RemoveMapMarker, "vi");
    CALL(GetMapMarkerInfo, "iiIFFFIII");
    CALL(AddScreenImage, "iisiiiifii");
    CALL(RemoveScreenImage, "vi");
    CALL(ShowScreenImage, "vii");
    CALL(HideScreenImage, "vii");
    CALL(UpdateScreenImagePairA, "viiii");
    CALL(UpdateScreenImagePairB, "viiii");
    CALL(UpdateScreenImageFloat, "viif");
    CALL(UpdateScreenImageByteA, "viii");
    CALL(UpdateScreenImageByteB, "viii");
    CALL(AddScreenText, "iisiiii");
    CALL(RemoveScreenText, "vi");
    CALL(ShowScreenText, "vii");
    CALL(HideScreenText, "vii");
    CALL(UpdateScreenTextPair, "viiii");
    CALL(UpdateScreenTextValue, "viii");
    CALL(UpdateScreenTextFlag, "viii");
    CALL(AddRadioStream, "iissi");
    CALL(RemoveRadioStream, "ii");
    CALL(BanPlayer, "ii");
    CALL(SetPlayerSpectateTarget, "iii");
    CALL(GetPlayerSpectateTarget, "ii");
    CALL(SetPlayerName, "iis");
    CALL(GetPlayerIP, "b");
    CALL(GetPlayerName, "b");
    CALL(GetPlayerUniqueIdV1, "b");
    CALL(GetPlayerUniqueIdV2, "b");
    CALL(SetVehicleRespawnHeight, "if");
    CALL(GetVehicleRespawnHeight, "f");
    CALL(PutPlayerInVehicle, "iiiiii");
    CALL(RemovePlayerFromVehicle, "ii");
    CALL(IsPlayerInVehicle, "ii");
    CALL(GetPlayerVehicleSeat, "ii");
    CALL(GetPlayerVehicleId, "ii");
    CALL(GetPlayerSurfVehicle, "ii");
    CALL(CreateVehicle, "iiiiiffff");
    CALL(DeleteVehicle, "ii");
    CALL(GetVehicleSyncController, "ii");
    CALL(GetVehicleSyncType, "ii");
    CALL(IsVehicleStreamedForPlayer, "iii");
    CALL(SetVehicleWorld, "iii");
    CALL(GetVehicleWorld, "ii");
    CALL(GetVehicleModel, "ii");
    CALL(GetVehicleOccupant, "iii");
    CALL(RespawnVehicle, "ii");
    CALL(SetVehicleExtraByte, "iii");
    CALL(GetVehicleExtraByte, "ii");
    CALL(ExplodeVehicle, "ii");
    CALL(IsVehicleWrecked, "ii");
    CALL(SetVehiclePosition, "iiifff");
    CALL(GetVehiclePosition, "p");
    CALL(SetVehicleRotation, "iiffff");
    CALL(SetVehicleRotationEuler, "iifff");
    /* "q" works like "p", but with four float out-pointers instead of three. */
    CALL(GetVehicleRotation, "q");
    CALL(GetVehicleRotationEuler, "p");
    CALL(SetVehicleSpeed, "iifff");
    CALL(GetVehicleSpeed, "p");
    CALL(AddVehicleSpeed, "iifff");
    CALL(SetVehicleRelativeSpeed, "iifff");
    CALL(GetVehicleRelativeSpeed, "p");
    CALL(AddVehicleRelativeSpeed, "iifff");
    CALL(SetVehicleTurnSpeed, "iifff");
    CALL(GetVehicleTurnSpeed, "p");
    CALL(AddVehicleTurnSpeed, "iifff");
    CALL(SetVehicleRelativeTurnSpeed, "iifff");
    CALL(GetVehicleRelativeTurnSpeed, "p");
    CALL(AddVehicleRelativeTurnSpeed, "iifff");
    CALL(SetVehicleSpawnPosition, "iifff");
    CALL(GetVehicleSpawnPosition, "q");
    CALL(SetVehicleSpawnRotation, "iiffff");
    CALL(SetVehicleSpawnRotationEuler, "iifff");
    CALL(GetVehicleSpawnRotation, "q");
    CALL(GetVehicleSpawnRotationEuler, "p");
    CALL(SetVehicleIdleRespawnTime, "iii");
    CALL(GetVehicleIdleRespawnTime, "ii");
    CALL(SetVehicleHealth, "iif");
    CALL(GetVehicleHealth, "fi");
    CALL(SetVehicleColours, "iiii");
    CALL(GetVehicleColours, "iiII");
    CALL(SetVehicleLocked, "iii");
    CALL(IsVehicleLocked, "ii");
    CALL(SetVehicleDamagePart, "iiii");
    CALL(GetVehicleDamagePart, "iii");
    CALL(SetVehicleUpperDamagePart, "iiii");
    CALL(GetVehicleUpperDamagePart, "iii");
    CALL(SetVehicleDamage, "iiu");
    CALL(GetVehicleDamage, "ii");
    CALL(SetVehicleFlagBit0, "iii");
    CALL(GetVehicleFlagBit0, "ii");
    CALL(SetVehicleFlagBit1, "iii");
    CALL(GetVehicleFlagBit1, "ii");
    CALL(SetVehicleFlagBit2, "iii");
    CALL(GetVehicleFlagBit2, "ii");
    CALL(SetVehicleFlagBit3, "iii");
    CALL(GetVehicleFlagBit3, "ii");
    CALL(SetVehicleRadio, "iii");
    CALL(GetVehicleRadio, "ii");
    CALL(SetVehicleRadioLocked, "iii");
    CALL(IsVehicleRadioLocked, "ii");
    CALL(GetVehicleSyncFloats, "iiFF");
    CALL(ResetAllHandlingRules, "i");
    CALL(IsHandlingRuleSet, "iii");
    CALL(SetHandlingRule, "iiid");
    CALL(GetHandlingRule, "dii");
    CALL(ResetHandlingRule, "iii");
    CALL(ResetModelHandlingRules, "ii");
    CALL(IsInstHandlingRuleSet, "iii");
    CALL(SetInstHandlingRule, "iiid");
    CALL(GetInstHandlingRule, "dii");
    CALL(ResetInstHandlingRule, "iii");
    CALL(ResetInstHandlingRules, "ii");
    CALL(SetServerName, "is");
    /* The typed command has one argument, the size; the buffer is supplied by Invoke.
       "GetServerName 16" is a complete command. */
    CALL(GetServerName, "iBi");
    CALL(SetMaxPlayers, "ii");
    CALL(GetMaxPlayers, "i");
    CALL(SetServerPassword, "is");
    CALL(GetServerPassword, "iBi");
    CALL(SetGameModeText, "is");
    CALL(GetGameModeText, "iBi");
    CALL(SetWorldBounds, "iffff");
    /* Here the command must carry four words, one per pointer. "GetWorldBounds (null) x x x"
       passes a null pointer first and three real ones after it. */
    CALL(GetWorldBounds, "iFFFF");
    CALL(SetAuxSettings, "iiiffiii");
    CALL(GetAuxSettings, "iIIFFIII");
    CALL(SetTimeRate, "ii");
    CALL(GetTimeRate, "i");
    CALL(SetGameHour, "ii");
    CALL(GetGameHour, "i");
    CALL(SetGameMinute, "ii");
    CALL(GetGameMinute, "i");
    CALL(SetClockExtra, "ii");
    CALL(GetClockExtra, "i");
    CALL(SetGameFloat1, "if");
    CALL(GetGameFloat1, "f");
    CALL(SetGameFloat2, "if");
    CALL(GetGameFloat2, "f");
    CALL(SetGameFloat3, "if");
    CALL(GetGameFloat3, "f");
    CALL(SetGameFloat4, "if");
    CALL(GetGameFloat4, "f");
    CALL(SetGameByte, "ii");
    CALL(GetGameByte, "i");
    CALL(SetServerOptionBit0, "ii");
    CALL(GetServerOptionBit0, "i");
    CALL(SetServerOptionBit1, "ii");
    CALL(GetServerOptionBit1, "i");
    CALL(SetServerOptionBit2, "ii");
    CALL(GetServerOptionBit2, "i");
    CALL(SetServerOptionBit3, "ii");
    CALL(GetServerOptionBit3, "i");
    CALL(SetServerOptionBit4, "ii");
    CALL(GetServerOptionBit4, "i");
    CALL(SetServerOptionBit5, "ii");
    CALL(GetServerOptionBit5, "i");
    CALL(SetServerOptionBit6, "ii");
    CALL(GetServerOptionBit6, "i");
    CALL(SetServerOptionBit7, "ii");
    CALL(GetServerOptionBit7, "i");
    CALL(SetServerOptionBit8, "ii");
    CALL(GetServerOptionBit8, "i");
    CALL(SetServerOptionBit9, "ii");
    CALL(GetServerOptionBit9, "i");
    CALL(SetServerOptionBit10, "ii");
    CALL(GetServerOptionBit10, "i");
    CALL(SetServerOptionBit14, "ii");
    CALL(GetServerOptionBit14, "i");
    CALL(SetServerOptionBit11, "ii");
    CALL(GetServerOptionBit11, "i");
    CALL(SetServerOptionBit12, "ii");
    CALL(GetServerOptionBit12, "i");
    CALL(SetServerOptionBit13, "ii");
    CALL(GetServerOptionBit13, "i");
    CALL(SetServerOptionBit15, "ii");
    CALL(GetServerOptionBit15, "i");
    CALL(GetPlayerOnFootFlag0, "ii");
    CALL(GetPlayerOnFootFlag1, "ii");
    CALL(GetPlayerOnFootCode, "ii");
    CALL(GetPlayerKeys, "ii");
    CALL(GetPlayerAimDirection, "p");
    CALL(GetPlayerAimPosition, "p");
    CALL(CreatePickup, "iiiiiifff");
    CALL(DeletePickup, "ii");
    CALL(IsPickupStreamedForPlayer, "iii");
    CALL(SetPickupWorld, "iii");
    CALL(GetPickupWorld, "ii");
    CALL(GetPickupAlpha, "ii");
    CALL(SetPickupAlpha, "iii");
    CALL(IsPickupAutomatic, "ii");
    CALL(SetPickupAutomatic, "iii");
    CALL(SetPickupRespawnTime, "iii");
    CALL(GetPickupRespawnTime, "ii");
    CALL(RefreshPickup, "ii");
    CALL(GetPickupPosition, "p");
    CALL(SetPickupPosition, "iifff");
    CALL(GetPickupModel, "ii");
    CALL(GetPickupQuantity, "ii");
    CALL(GetPlayerSurfObject, "ii");
    CALL(CreateObject, "iiiifff");
    CALL(DeleteObject, "ii");
    CALL(IsObjectStreamedForPlayer, "iii");
    CALL(GetObjectModel, "ii");
    CALL(SetObjectWorld, "iii");
    CALL(GetObjectWorld, "ii");
    CALL(SetObjectAlpha, "iiii");
    CALL(GetObjectAlpha, "ii");
    CALL(MoveObjectTo, "iiifff");
    CALL(MoveObjectBy, "iiifff");
    CALL(SetObjectPosition, "iifff");
    CALL(GetObjectPosition, "p");
    CALL(RotateObjectTo, "iiiffff");
    CALL(RotateObjectToEuler, "iiifff");
    CALL(RotateObjectBy, "iiiffff");
    CALL(RotateObjectByEuler, "iiifff");
    CALL(GetObjectRotation, "q");
    CALL(GetObjectRotationEuler, "p");
    CALL(SetObjectReportBit0, "iii");
    CALL(GetObjectReportBit0, "ii");
    CALL(SetObjectReportBit1, "iii");
    CALL(GetObjectReportBit1, "ii");
    CALL(CreateCheckpoint, "iiiiiiiffff");
    CALL(DeleteCheckpoint, "ii");
    CALL(IsCheckpointStreamedForPlayer, "iii");
    CALL(SetCheckpointWorld, "iii");
    CALL(GetCheckpointWorld, "ii");
    CALL(SetCheckpointColour, "iiiiii");
    /* "c4" passes an id and four byte out-pointers, and "c3", used for spheres, three. */
    CALL(GetCheckpointColour, "c4");
    CALL(SetCheckpointPosition, "iifff");
    CALL(GetCheckpointPosition, "p");
    CALL(SetCheckpointRadius, "iif");
    CALL(GetCheckpointRadius, "fi");
    CALL(GetCheckpointOwner, "ii");
    CALL(CreateSphere, "iiiiiiffff");
    CALL(DeleteSphere, "ii");
    CALL(IsSphereStreamedForPlayer, "iii");
    CALL(SetSphereWorld, "iii");
    CALL(GetSphereWorld, "ii");
    CALL(SetSphereColour, "iiiii");
    CALL(GetSphereColour, "c3");
    CALL(SetSpherePosition, "iifff");
    CALL(GetSpherePosition, "p");
    CALL(SetSphereRadius, "iif");
    CALL(GetSphereRadius, "fi");
    CALL(GetSphereOwner, "ii");
}

/* Flushes after each line, so a test can read the log while the server is still running, and lines
   already written are not lost if the process dies. */
static void Record(const char* szCommand, const char* szResult)
{
    if (!s_pCalls)
        return;
    fprintf(s_pCalls, "%s -> %s\n", szCommand, szResult);
    fflush(s_pCalls);
}

/* Calls through the function's own type, picked by its signature. */
static int Invoke(const DriverCall* pCall, char** argv, int argc, char* szResult, size_t nSize)
{
    /* The special signatures are compared first and return from their own blocks, because their
       letters do not match the typed words one to one: "p" is one letter but takes an id, and
       "iiII" takes one word, not three. Whatever is left goes through the letter count and the
       general conversion further down. A return of 0 means a wrong number of words, a refused size
       or a signature without a branch; Run logs it as "bad arguments". */
    const char* sig = pCall->szSignature;
    int32_t i[MAX_ARGS];
    float f[MAX_ARGS];
    double d[MAX_ARGS];
    const char* s[MAX_ARGS];
    int n;
    if (strcmp(sig, "b") == 0)
    {
        /* Text getters: player id and the size passed; the buffer starts as
         * '#' bytes, so one left alone reads "untouched". */
        char szBuffer[64];
        int32_t r;
        int32_t nPassed;
        if (argc != 2)
            return 0;
        /* A size above 64 is cut to 64, so the slot is never told of more room than the buffer
           has. Zero and negative sizes pass through unchanged, so a test can try them. */
        nPassed = atoi(argv[1]);
        if (nPassed > (int32_t)sizeof(szBuffer))
            nPassed = (int32_t)sizeof(szBuffer);
        memset(szBuffer, '#', sizeof(szBuffer));
        r = ((int32_t(*)(int32_t, char*, int32_t))pCall->pfn)(atoi(argv[0]), szBuffer, nPassed);
        /* Finds the first byte that is no longer '#'. Reaching 64 means nothing was changed. A
           text that itself begins with '#' is still recognised as written, because its terminator
           differs. */
        for (n = 0; n < (int)sizeof(szBuffer) && szBuffer[n] == '#'; n++)
            ;
        /* The precision in "%.*s" limits printing to the 64 bytes of the buffer, so a text without
           a terminator is not read past the end. */
        if (n == (int)sizeof(szBuffer))
            snprintf(szResult, nSize, "%d untouched", r);
        else
            snprintf(szResult, nSize, "%d '%.*s'", r, (int)sizeof(szBuffer), szBuffer);
        return 1;
    }
    if (strcmp(sig, "p") == 0)
    {
        /* These start at -1 rather than OUT_SENTINEL, so a getter that fails without writing is
           logged with "-1 -1 -1" after its result, distinct from a real 0 0 0. */
        float x = -1.0f, y = -1.0f, z = -1.0f;
        int32_t r;
        if (argc != 1)
            return 0;
        r = ((int32_t(*)(int32_t, float*, float*, float*))pCall->pfn)(atoi(argv[0]), &x, &y, &z);
        snprintf(szResult, nSize, "%d %g %g %g", r, (double)x, (double)y, (double)z);
        return 1;
    }
    if (strcmp(sig, "q") == 0)
    {
        float x = -1.0f, y = -1.0f, z = -1.0f, w = -1.0f;
        int32_t r;
        if (argc != 1)
            return 0;
        r = ((int32_t(*)(int32_t, float*, float*, float*, float*))pCall->pfn)(atoi(argv[0]), &x, &y, &z, &w);
        snprintf(szResult, nSize, "%d %g %g %g %g", r, (double)x, (double)y, (double)z, (double)w);
        return 1;
    }
    /* Both signatures take an id and two out-pointers, so they share a block, and the third letter
       tells integer from float. */
    if (strcmp(sig, "iiII") == 0 || strcmp(sig, "iiFF") == 0)
    {
        int32_t a = OUT_SENTINEL, b = OUT_SENTINEL;
        float x = OUT_SENTINEL, y = OUT_SENTINEL;
        int32_t r;
        if (argc != 1)
            return 0;
        if (sig[2] == 'I')
        {
            r = ((int32_t(*)(int32_t, int32_t*, int32_t*))pCall->pfn)(atoi(argv[0]), &a, &b);
            snprintf(szResult, nSize, "%d %d %d", r, a, b);
        }
        else
        {
            r = ((int32_t(*)(int32_t, float*, float*))pCall->pfn)(atoi(argv[0]), &x, &y);
            snprintf(szResult, nSize, "%d %g %g", r, (double)x, (double)y);
        }
        return 1;
    }
    if (strcmp(sig, "iiIUUU") == 0)
    {
        int32_t a = OUT_SENTINEL;
        uint32_t b = OUT_SENTINEL, c = OUT_SENTINEL, e = OUT_SENTINEL;
        int32_t r;
        if (argc != 1)
            return 0;
        r = ((int32_t(*)(int32_t, int32_t*, uint32_t*, uint32_t*, uint32_t*))pCall->pfn)(atoi(argv[0]), &a, &b, &c, &e);
        snprintf(szResult, nSize, "%d %d %u %u %u", r, a, b, c, e);
        return 1;
    }
    if (strcmp(sig, "iiIFFFIII") == 0)
    {
        int32_t a = OUT_SENTINEL, b = OUT_SENTINEL, c = OUT_SENTINEL, e = OUT_SENTINEL;
        float x = OUT_SENTINEL, y = OUT_SENTINEL, z = OUT_SENTINEL;
        int32_t r;
        if (argc != 1)
            return 0;
        /* The arguments follow the signature: the id, one integer, three floats, then three
           integers. The log line prints them in that same order, with the result in front. */
        r = ((int32_t(*)(int32_t, int32_t*, float*, float*, float*, int32_t*, int32_t*, int32_t*))pCall->pfn)(
            atoi(argv[0]), &a, &x, &y, &z, &b, &c, &e);
        snprintf(szResult, nSize, "%d %d %g %g %g %d %d %d", r, a, (double)x, (double)y, (double)z, b, c, e);
        return 1;
    }
    if (strcmp(sig, "iBi") == 0)
    {
        char szBuffer[TEXT_BUFFER_SIZE];
        int32_t nBufferSize;
        int nWritten = 0;
        int32_t r;
        if (argc != 1)
            return 0;
        nBufferSize = (int32_t)strtol(argv[0], NULL, 0);
        /* An oversized request is refused here, not cut as for the "b" getters, so the size in the
           log is the size the slot was given. Smaller sizes, zero and negative ones included, go
           through unchanged. */
        if (nBufferSize > TEXT_BUFFER_SIZE)
            return 0;
        memset(szBuffer, '#', sizeof(szBuffer));
        r = ((int32_t(*)(char*, int32_t))pCall->pfn)(szBuffer, nBufferSize);
        /* Counts the bytes that are not '#'. A slot that writes "abc" and a terminator gives 4,
           while one that also fills the rest of a 16-byte request with zeros gives 16. A '#'
           within the text itself is not counted. */
        for (n = 0; n < TEXT_BUFFER_SIZE; n++)
            nWritten += szBuffer[n] != '#';
        /* The text is printed with %s only if a zero byte is found within the buffer; otherwise
           the word "unterminated" takes its place, since %s would run past the end. */
        snprintf(szResult, nSize, "%d [%s] %d", r, memchr(szBuffer, 0, sizeof(szBuffer)) ? szBuffer : "unterminated",
                 nWritten);
        return 1;
    }
    if (strcmp(sig, "iFFFF") == 0 || strcmp(sig, "iIIFFIII") == 0)
    {
        /* The letters after the result: 4 for "iFFFF" and 7 for "iIIFFIII". The number also
           selects the call below, so another signature of this kind with 4 or 7 pointers could not
           be told apart by it. */
        const int nOut = (int)strlen(sig) - 1;
        int32_t anOut[MAX_ARGS];
        float afOut[MAX_ARGS];
        void* apOut[MAX_ARGS];
        size_t nUsed;
        int32_t r;
        if (argc != nOut)
            return 0;
        for (n = 0; n < nOut; n++)
        {
            /* Both arrays get the start value at every position although only one of them is used
               there. That keeps one index for the word, the letter and the variable. */
            anOut[n] = OUT_SENTINEL;
            afOut[n] = OUT_SENTINEL;
            /* The letter for word n is sig[n + 1], because sig[0] is the result. In "iIIFFIII" the
               third word (n = 2) meets sig[3], an 'F', and so points to afOut[2]. */
            apOut[n] =
                strcmp(argv[n], "(null)") == 0 ? NULL : (sig[n + 1] == 'I' ? (void*)&anOut[n] : (void*)&afOut[n]);
        }
        if (nOut == 4)
            r = ((int32_t(*)(float*, float*, float*, float*))pCall->pfn)(apOut[0], apOut[1], apOut[2], apOut[3]);
        else
            r = ((int32_t(*)(int32_t*, int32_t*, float*, float*, int32_t*, int32_t*, int32_t*))pCall->pfn)(
                apOut[0], apOut[1], apOut[2], apOut[3], apOut[4], apOut[5], apOut[6]);
        /* snprintf returns the length the full text would have had, so nUsed can pass nSize when
           the text is cut. The loop tests for that before each append; without the test nSize -
           nUsed would wrap round to a huge size. */
        nUsed = (size_t)snprintf(szResult, nSize, "%d", r);
        for (n = 0; n < nOut && nUsed < nSize; n++)
        {
            if (!apOut[n])
                nUsed += (size_t)snprintf(szResult + nUsed, nSize - nUsed, " -");
            else if (sig[n + 1] == 'I')
                nUsed += (size_t)snprintf(szResult + nUsed, nSize - nUsed, " %d", anOut[n]);
            else
                nUsed += (size_t)snprintf(szResult + nUsed, nSize - nUsed, " %g", (double)afOut[n]);
        }
        return 1;
    }
    if (strcmp(sig, "c3") == 0 || strcmp(sig, "c4") == 0)
    {
        /* Four bytes are printed for both signatures. "c3" passes only the first three, so the
           last number of its line is always the start value 7. */
        uint8_t c[4] = {7, 7, 7, 7};
        int32_t r;
        if (argc != 1)
            return 0;
        if (sig[1] == '3')
            r = ((int32_t(*)(int32_t, uint8_t*, uint8_t*, uint8_t*))pCall->pfn)(atoi(argv[0]), &c[0], &c[1], &c[2]);
        else
            r = ((int32_t(*)(int32_t, uint8_t*, uint8_t*, uint8_t*, uint8_t*))pCall->pfn)(atoi(argv[0]), &c[0], &c[1],
                                                                                          &c[2], &c[3]);
        snprintf(szResult, nSize, "%d %d %d %d %d", r, c[0], c[1], c[2], c[3]);
        return 1;
    }
    /* The number of letters without the result must equal the number of words. This protects the
       calls below, which read fixed positions of the arrays: "iii" with a single word would
       otherwise pass an uninitialised i[1]. */
    if ((int)strlen(sig) - 1 != argc)
        return 0;
    /* Converts each word into all four forms, whatever its letter, and the call then picks the
       array that fits. A word that is not a number simply becomes 0 in the numeric arrays. */
    for (n = 0; n < argc; n++)
    {
        /* Base 0 accepts decimal, 0x for hexadecimal and a leading 0 for octal, so "010" is 8. The
           "u" letter needs strtoul, because strtol would clamp values above 0x7FFFFFFF on
           platforms where long has 32 bits. */
        i[n] = sig[n + 1] == 'u' ? (int32_t)strtoul(argv[n], NULL, 0) : (int32_t)strtol(argv[n], NULL, 0);
        f[n] = (float)atof(argv[n]);
        d[n] = strtod(argv[n], NULL);
        /* The pointers lead into the word list of Run, so a text argument is valid only for the
           duration of the call and cannot contain a space. */
        s[n] = strcmp(argv[n], "(null)") == 0 ? NULL : argv[n];
    }
/* Casts the stored pointer back to its real type for one call. The type written in each branch has
   to repeat the letters of the signature exactly. */
#define FN(type) ((type)pCall->pfn)
    if (strcmp(sig, "fi") == 0)
    {
        snprintf(szResult, nSize, "%g", (double)FN(float (*)(int32_t))(i[0]));
        return 1;
    }
    if (strcmp(sig, "f") == 0)
    {
        snprintf(szResult, nSize, "%g", (double)FN(float (*)(void))());
        return 1;
    }
    if (strcmp(sig, "dii") == 0)
    {
        /* Seventeen significant digits are enough to recover a double exactly, so 0.1 is logged as
           0.10000000000000001 and small differences stay visible. */
        snprintf(szResult, nSize, "%.17g", FN(double (*)(int32_t, int32_t))(i[0], i[1]));
        return 1;
    }
    /* Functions without a result are kept apart, because reading a result from them would be
       undefined. A new "v" signature needs its own branch here, or its calls end as "bad
       arguments". */
    if (sig[0] == 'v')
    {
        if (strcmp(sig, "v") == 0)
            FN(void (*)(void))();
        else if (strcmp(sig, "vi") == 0)
            FN(void (*)(int32_t))(i[0]);
        else if (strcmp(sig, "vii") == 0)
            FN(void (*)(int32_t, int32_t))(i[0], i[1]);
        else if (strcmp(sig, "viii") == 0)
            FN(void (*)(int32_t, int32_t, int32_t))(i[0], i[1], i[2]);
        else if (strcmp(sig, "viiii") == 0)
            FN(void (*)(int32_t, int32_t, int32_t, int32_t))(i[0], i[1], i[2], i[3]);
        else if (strcmp(sig, "viif") == 0)
            FN(void (*)(int32_t, int32_t, float))(i[0], i[1], f[2]);
        else
            return 0;
        snprintf(szResult, nSize, "done");
        return 1;
    }
    {
        int32_t r;
        /* One branch per parameter list. The indices are word positions and do not restart for
           each type: "iiifff" reads i[0], i[1] and then f[2], f[3], f[4]. Adding a function with a
           new signature to FillCalls also needs a branch here; without one the last else returns 0
           and the function is never called. */
        if (strcmp(sig, "i") == 0)
            r = FN(int32_t(*)(void))();
        else if (strcmp(sig, "ii") == 0)
            r = FN(int32_t(*)(int32_t))(i[0]);
        else if (strcmp(sig, "iii") == 0)
            r = FN(int32_t(*)(int32_t, int32_t))(i[0], i[1]);
        else if (strcmp(sig, "iiu") == 0)
            r = FN(int32_t(*)(int32_t, uint32_t))(i[0], (uint32_t)i[1]);
        else if (strcmp(sig, "iiii") == 0)
            r = FN(int32_t(*)(int32_t, int32_t, int32_t))(i[0], i[1], i[2]);
        else if (strcmp(sig, "iif") == 0)
            r = FN(int32_t(*)(int32_t, float))(i[0], f[1]);
        else if (strcmp(sig, "ifff") == 0)
            r = FN(int32_t(*)(float, float, float))(f[0], f[1], f[2]);
        else if (strcmp(sig, "iifff") == 0)
            r = FN(int32_t(*)(int32_t, float, float, float))(i[0], f[1], f[2], f[3]);
        else if (strcmp(sig, "iiffffff") == 0)
            r = FN(int32_t(*)(int32_t, float, float, float, float, float, float))(i[0], f[1], f[2], f[3], f[4], f[5],
                                                                                  f[6]);
        else if (strcmp(sig, "iiifffii") == 0)
            r = FN(int32_t(*)(int32_t, int32_t, float, float, float, int32_t, int32_t))(i[0], i[1], f[2], f[3], f[4],
                                                                                        i[5], i[6]);
        else if (strcmp(sig, "iiifff") == 0)
            r = FN(int32_t(*)(int32_t, int32_t, float, float, float))(i[0], i[1], f[2], f[3], f[4]);
        else if (strcmp(sig, "if") == 0)
            r = FN(int32_t(*)(float))(f[0]);
        else if (strcmp(sig, "iiffff") == 0)
            r = FN(int32_t(*)(int32_t, float, float, float, float))(i[0], f[1], f[2], f[3], f[4]);
        else if (strcmp(sig, "iiiiii") == 0)
            r = FN(int32_t(*)(int32_t, int32_t, int32_t, int32_t, int32_t))(i[0], i[1], i[2], i[3], i[4]);
        else if (strcmp(sig, "iiiiiffff") == 0)
            r = FN(int32_t(*)(int32_t, int32_t, int32_t, int32_t, float, float, float, float))(i[0], i[1], i[2], i[3],
                                                                                               f[4], f[5], f[6], f[7]);
        else if (strcmp(sig, "is") == 0)
            r = FN(int32_t(*)(const char*))(s[0]);
        else if (strcmp(sig, "iffff") == 0)
            r = FN(int32_t(*)(float, float, float, float))(f[0], f[1], f[2], f[3]);
        else if (strcmp(sig, "iiiffiii") == 0)
            r = FN(int32_t(*)(int32_t, int32_t, float, float, int32_t, int32_t, int32_t))(i[0], i[1], f[2], f[3], i[4],
                                                                                          i[5], i[6]);
        else if (strcmp(sig, "iiid") == 0)
            r = FN(int32_t(*)(int32_t, int32_t, double))(i[0], i[1], d[2]);
        else if (strcmp(sig, "iiiuuu") == 0)
            r = FN(int32_t(*)(int32_t, int32_t, uint32_t, uint32_t, uint32_t))(i[0], i[1], (uint32_t)i[2],
                                                                               (uint32_t)i[3], (uint32_t)i[4]);
        else if (strcmp(sig, "iiiiiifff") == 0)
            r = FN(int32_t(*)(int32_t, int32_t, int32_t, int32_t, int32_t, float, float, float))(
                i[0], i[1], i[2], i[3], i[4], f[5], f[6], f[7]);
        else if (strcmp(sig, "iisiiiifii") == 0)
            r = FN(int32_t(*)(int32_t, const char*, int32_t, int32_t, int32_t, int32_t, float, int32_t, int32_t))(
                i[0], s[1], i[2], i[3], i[4], i[5], f[6], i[7], i[8]);
        else if (strcmp(sig, "iisiiii") == 0)
            r = FN(int32_t(*)(int32_t, const char*, int32_t, int32_t, int32_t, int32_t))(i[0], s[1], i[2], i[3], i[4],
                                                                                         i[5]);
        else if (strcmp(sig, "iis") == 0)
            r = FN(int32_t(*)(int32_t, const char*))(i[0], s[1]);
        else if (strcmp(sig, "iissi") == 0)
            r = FN(int32_t(*)(int32_t, const char*, const char*, int32_t))(i[0], s[1], s[2], i[3]);
        else if (strcmp(sig, "iiiifff") == 0)
            r = FN(int32_t(*)(int32_t, int32_t, int32_t, float, float, float))(i[0], i[1], i[2], f[3], f[4], f[5]);
        else if (strcmp(sig, "iiiffff") == 0)
            r = FN(int32_t(*)(int32_t, int32_t, float, float, float, float))(i[0], i[1], f[2], f[3], f[4], f[5]);
        else if (strcmp(sig, "iiiiiiiffff") == 0)
            r = FN(int32_t(*)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, float, float, float, float))(
                i[0], i[1], i[2], i[3], i[4], i[5], f[6], f[7], f[8], f[9]);
        else if (strcmp(sig, "iiiiiiffff") == 0)
            r = FN(int32_t(*)(int32_t, int32_t, int32_t, int32_t, int32_t, float, float, float, float))(
                i[0], i[1], i[2], i[3], i[4], f[5], f[6], f[7], f[8]);
        else if (strcmp(sig, "iiiii") == 0)
            r = FN(int32_t(*)(int32_t, int32_t, int32_t, int32_t))(i[0], i[1], i[2], i[3]);
        else if (strcmp(sig, "iiiiffffiiiiii") == 0)
            r = FN(int32_t(*)(int32_t, int32_t, int32_t, float, float, float, float, int32_t, int32_t, int32_t, int32_t,
                              int32_t, int32_t))(i[0], i[1], i[2], f[3], f[4], f[5], f[6], i[7], i[8], i[9], i[10],
                                                 i[11], i[12]);
        else
            return 0;
        snprintf(szResult, nSize, "%d", r);
    }
#undef FN
    return 1;
}

/* One call of the table; the result stays "unknown" for a name it lacks. */
static void Run(const char* szCommand, char* szResult, size_t nSize)
{
    /* strtok writes terminators into the text, so it works on a copy and the caller's command
       stays whole for the log. Text beyond 511 characters is cut. */
    char szCopy[512];
    char* argv[MAX_ARGS + 1];
    int argc = 0;
    int n;
    char* pToken;
    snprintf(szCopy, sizeof(szCopy), "%s", szCommand);
    /* Room for the name and 16 arguments; further words are dropped. All words are collected
       before anything is called, because a call can fire an event that brings another command
       here, and strtok keeps only one position at a time. */
    for (pToken = strtok(szCopy, " \r\n"); pToken && argc <= MAX_ARGS; pToken = strtok(NULL, " \r\n"))
        argv[argc++] = pToken;
    if (argc == 0)
        return;
    /* A plain search from the front that stops at the first equal name. If none matches, szResult
       is left as the caller set it. */
    for (n = 0; n < s_nCalls; n++)
        if (strcmp(argv[0], s_aCalls[n].szName) == 0)
        {
            if (!Invoke(&s_aCalls[n], argv + 1, argc - 1, szResult, nSize))
                snprintf(szResult, nSize, "bad arguments");
            return;
        }
}

/* Runs one command and writes exactly one result line for it at the end. It can be entered again
   while a command is still running, when the call fires an event with a stored command; that works
   because the words and the result live on the stack. */
static void Execute(const char* szCommand)
{
    char szCopy[512];
    char* argv[MAX_ARGS + 1];
    /* Stays "unknown" if no branch and no table entry sets a result, which includes a misspelt
       event name for On, KickOn and DeleteVehicleOn. The size leaves room for a full 256-byte text
       getter together with its numbers. */
    char szResult[320] = "unknown";
    int argc = 0;
    int n;
    char* pToken;
    snprintf(szCopy, sizeof(szCopy), "%s", szCommand);
    for (pToken = strtok(szCopy, " \r\n"); pToken && argc <= MAX_ARGS; pToken = strtok(NULL, " \r\n"))
        argv[argc++] = pToken;
    /* An empty command, such as a blank line in the init file or nothing between two semicolons,
       is skipped without a log line. */
    if (argc == 0)
        return;

    /* The word and the number of words must both fit for a branch to be taken. A driver word with
       the wrong count goes on to the table lookup and ends as "unknown". */
    if (strcmp(argv[0], "Answer") == 0 && argc == 3)
    {
        int32_t nAnswer = atoi(argv[2]);
        if (strcmp(argv[1], "SpawnRequest") == 0)
            s_nSpawnAnswer = nAnswer;
        else if (strcmp(argv[1], "Chat") == 0)
            s_nChatAnswer = nAnswer;
        else if (strcmp(argv[1], "PrivateMessage") == 0)
            s_nPrivateMessageAnswer = nAnswer;
        else if (strcmp(argv[1], "EntryRequest") == 0)
            s_nEntryAnswer = nAnswer;
        else if (strcmp(argv[1], "PickupAttempt") == 0)
            s_nPickupAttemptAnswer = nAnswer;
        snprintf(szResult, sizeof(szResult), "ok");
    }
    else if (strcmp(argv[0], "KickOn") == 0 && argc == 2)
    {
        for (n = 0; n < (int)(sizeof(KICK_EVENTS) / sizeof(KICK_EVENTS[0])); n++)
            if (strcmp(argv[1], KICK_EVENTS[n].szName) == 0)
            {
                /* Adds to the events already chosen, so several KickOn commands work side by side. */
                s_nKickOn |= KICK_EVENTS[n].nFlag;
                snprintf(szResult, sizeof(szResult), "ok");
            }
    }
    else if (strcmp(argv[0], "On") == 0 && argc >= 3)
    {
        /* The rest is taken from the original text, because the copy now has terminators between
           its words. For "On Left KickPlayer 2" the third word is "KickPlayer", and the stored
           command is "KickPlayer 2". */
        const char* szRest = strstr(szCommand, argv[2]);
        for (n = 0; n < EVENT_COUNT; n++)
            if (strcmp(argv[1], KICK_EVENTS[n].szName) == 0 && szRest)
            {
                /* There is one place per event, so a second "On" for the same event replaces a
                   command that is still waiting. */
                snprintf(s_aszOnEvent[n], sizeof(s_aszOnEvent[n]), "%s", szRest);
                s_aszOnEvent[n][strcspn(s_aszOnEvent[n], "\r\n")] = '\0';
                snprintf(szResult, sizeof(szResult), "ok");
            }
    }
    else if (strcmp(argv[0], "Sleep") == 0 && argc == 2)
    {
        /* Logged and flushed before the pause, so a test can tell from the file that the main
           thread is now being held. The command gets its usual result line as well once the pause
           is over. */
        Record(szCommand, "sleeping");
        {
            struct timespec pause;
            const int nMs = atoi(argv[1]);
            /* nanosleep requires the nanoseconds to stay below one second, hence the split: 2500
               ms becomes 2 s and 500000000 ns. */
            pause.tv_sec = nMs / 1000;
            pause.tv_nsec = (long)(nMs % 1000) * 1000000L;
            nanosleep(&pause, NULL);
        }
        snprintf(szResult, sizeof(szResult), "ok");
    }
    else if ((strcmp(argv[0], "SendColouredMessage") == 0 || strcmp(argv[0], "SendStyledMessage") == 0) && argc == 4)
    {
        /* Variadic: called with the text as the one argument of "%s". */
        const int32_t nPlayer = (int32_t)strtol(argv[1], NULL, 0);
        /* Parsed as unsigned and kept as int32, so a colour such as 0xFFFFFFFF arrives unchanged
           after the cast back in the first call, while the second function receives it as a signed
           value. */
        const int32_t nValue = (int32_t)strtoul(argv[2], NULL, 0);
        /* The fifth letter of the command tells the two names apart: 'C' in SendColouredMessage
           and 'S' in SendStyledMessage. Passing the text through "%s" keeps percent signs in it
           from being read as a format. */
        snprintf(szResult, sizeof(szResult), "%d",
                 argv[0][4] == 'C' ? s_pF->SendColouredMessage(nPlayer, (uint32_t)nValue, "%s", argv[3])
                                   : s_pF->SendStyledMessage(nPlayer, nValue, "%s", argv[3]));
    }
    else if (strcmp(argv[0], "DeleteVehicleOn") == 0 && (argc == 2 || argc == 3))
    {
        for (n = 0; n < VEHICLE_EVENT_COUNT; n++)
            if (strcmp(argv[1], VEHICLE_EVENTS[n]) == 0)
            {
                /* Without an id the value is 0, which DeleteIf replaces with the vehicle of the
                   event. A negative id switches the entry off again. */
                s_anDeleteOn[n] = argc == 3 ? atoi(argv[2]) : 0;
                snprintf(szResult, sizeof(szResult), "ok");
            }
    }
    else if (strcmp(argv[0], "ActOnPoolChange") == 0 && argc == 1)
    {
        s_bActOnPoolChange = 1;
    }
    else if (strcmp(argv[0], "Repeat") == 0 && argc >= 3)
    {
        const char* szRest = strstr(szCommand, argv[2]);
        int nTimes = atoi(argv[1]);
        /* Calls Run rather than Execute, so only functions of the table can be repeated, and the
           whole repetition gives a single log line. Each round overwrites szResult; with a count
           of 0 it stays "unknown". */
        for (n = 0; n < nTimes; n++)
            Run(szRest, szResult, sizeof(szResult));
    }
    else if (strcmp(argv[0], "RunOn") == 0 && argc >= 3 && s_nRunOn < MAX_RUN_ON)
    {
        /* Skips the event name and the one separator after it. "RunOn PickupTaken DeletePickup $"
           stores "DeletePickup $", with the "$" left in place until the event arrives. */
        const char* szRest = strstr(szCommand, argv[1]) + strlen(argv[1]) + 1;
        snprintf(s_aRunOn[s_nRunOn].szEvent, sizeof(s_aRunOn[s_nRunOn].szEvent), "%s", argv[1]);
        snprintf(s_aRunOn[s_nRunOn].szCommand, sizeof(s_aRunOn[s_nRunOn].szCommand), "%s", szRest);
        /* Raised only after both texts are in place, since RunOn treats every entry below this
           count as complete. */
        s_nRunOn++;
        snprintf(szResult, sizeof(szResult), "ok");
    }
    else if (strcmp(argv[0], "Mark") == 0 && argc == 2)
    {
        /* The text is a single word, as the branch asks for exactly two words. The logged number
           is what SendColouredMessage returned. */
        snprintf(szResult, sizeof(szResult), "%d", s_pF->SendColouredMessage(-1, MARK_COLOUR, "mark %s", argv[1]));
    }
    else
    {
        Run(szCommand, szResult, sizeof(szResult));
    }
    /* Written after the call, so commands run by events that fired inside it appear in the log
       above this line. */
    Record(szCommand, szResult);
}

/* Declared ahead because the vehicle callbacks below use it before its definition, which in turn
   needs Execute. */
static void KickIf(int nFlag, int32_t nPlayer);

/* Once per DeleteVehicleOn: the deletion is written down with its result. */
static void DeleteIf(int nEvent, int32_t nVehicle)
{
    char szCommand[64];
    char szResult[16];
    int32_t nTarget = s_anDeleteOn[nEvent];
    if (nTarget < 0)
        return;
    /* Disarmed before the deletion, because DeleteVehicle may fire events that lead back here.
       With the entry still armed, the same deletion would be tried again from inside itself. */
    s_anDeleteOn[nEvent] = -1;
    /* 0 was stored by a DeleteVehicleOn without an id and now becomes the vehicle of this event.
       The log line therefore shows the real id, as in "DeleteVehicle 4 in Left -> 1". */
    if (nTarget == 0)
        nTarget = nVehicle;
    snprintf(szCommand, sizeof(szCommand), "DeleteVehicle %d in %s", nTarget, VEHICLE_EVENTS[nEvent]);
    snprintf(szResult, sizeof(szResult), "%d", s_pF->DeleteVehicle(nTarget));
    Record(szCommand, szResult);
}

static int32_t OnVehicleEntryRequest(int32_t nPlayer, int32_t nVehicle, int32_t nSeat)
{
    (void)nPlayer;
    (void)nSeat;
    /* The deletion comes before the answer, so the server can receive a 1 for a vehicle that is
       already gone, which is the case this word lets a test produce. */
    DeleteIf(VEHICLE_ENTRY_REQUEST, nVehicle);
    return s_nEntryAnswer;
}

static void OnVehicleEntered(int32_t nPlayer, int32_t nVehicle, int32_t nSeat)
{
    (void)nSeat;
    /* When both are armed, the vehicle is deleted first and the player kicked or the stored
       command run afterwards. OnVehicleLeft keeps the same order. */
    DeleteIf(VEHICLE_ENTERED, nVehicle);
    KickIf(KICK_VEHICLE_ENTERED, nPlayer);
}

static void OnVehicleLeft(int32_t nPlayer, int32_t nVehicle)
{
    DeleteIf(VEHICLE_LEFT, nVehicle);
    KickIf(KICK_VEHICLE_LEFT, nPlayer);
}

static void OnVehicleUpdate(int32_t nVehicle, int32_t nType)
{
    (void)nType;
    DeleteIf(VEHICLE_UPDATE, nVehicle);
}

static void OnVehicleExplode(int32_t nVehicle)
{
    DeleteIf(VEHICLE_EXPLODE, nVehicle);
}

static void OnVehicleRespawn(int32_t nVehicle)
{
    DeleteIf(VEHICLE_RESPAWN, nVehicle);
}

/* The commands registered for the event, "$" replaced by the entity id. */
static void RunOn(const char* szEvent, int32_t nEntity)
{
    char szLine[512];
    int n;
    /* The count is read again in each round, so an entry added for this event by one of the
       commands already runs in the same pass. Unlike "On" commands, the entries are not cleared,
       so a command that fires its own event again enters this function again. */
    for (n = 0; n < s_nRunOn; n++)
    {
        const char* pIn;
        size_t nOut = 0;
        if (strcmp(s_aRunOn[n].szEvent, szEvent) != 0)
            continue;
        /* The 12 is room for the longest int32, "-2147483648" with 11 characters, and the
           terminator. A "$" grows from one character to as many as 11, so a line can become longer
           than the stored command; what no longer fits is cut off. */
        for (pIn = s_aRunOn[n].szCommand; *pIn && nOut + 12 < sizeof(szLine); pIn++)
        {
            /* For entity 7, "DeletePickup $" becomes "DeletePickup 7". Every "$" in the command is
               replaced, wherever it stands. */
            if (*pIn == '$')
                nOut += (size_t)snprintf(szLine + nOut, sizeof(szLine) - nOut, "%d", nEntity);
            else
                szLine[nOut++] = *pIn;
        }
        szLine[nOut] = 0;
        Execute(szLine);
    }
}

static int32_t OnPickupAttempt(int32_t nPickup, int32_t nPlayer)
{
    (void)nPlayer;
    RunOn("PickupAttempt", nPickup);
    /* Read after the commands have run, so a "RunOn PickupAttempt Answer PickupAttempt 0" already
       decides the attempt that triggered it. */
    return s_nPickupAttemptAnswer;
}

static void OnPickupTaken(int32_t nPickup, int32_t nPlayer)
{
    (void)nPlayer;
    RunOn("PickupTaken", nPickup);
}

static void OnObjectShot(int32_t nObject, int32_t nPlayer, int32_t nWeapon)
{
    (void)nPlayer;
    (void)nWeapon;
    /* Only the object's id can be used in the command; the player and the weapon are not passed
       on. */
    RunOn("ObjectShot", nObject);
}

static void OnObjectTouched(int32_t nObject, int32_t nPlayer)
{
    (void)nPlayer;
    RunOn("ObjectTouched", nObject);
}

static void OnCheckpointEntered(int32_t nCheckpoint, int32_t nPlayer)
{
    (void)nPlayer;
    RunOn("CheckpointEntered", nCheckpoint);
}

static void OnCheckpointLeft(int32_t nCheckpoint, int32_t nPlayer)
{
    (void)nPlayer;
    RunOn("CheckpointLeft", nCheckpoint);
}

static void OnSphereEntered(int32_t nSphere, int32_t nPlayer)
{
    (void)nPlayer;
    RunOn("SphereEntered", nSphere);
}

static void OnSphereLeft(int32_t nSphere, int32_t nPlayer)
{
    (void)nPlayer;
    RunOn("SphereLeft", nSphere);
}

/* At shutdown the pool refuses new vehicles and ignores changes to the ones
 * going; the results are written down. */
static void OnEntityPoolChange(int32_t nType, int32_t nId, int32_t bDeleted)
{
    char szCommand[64];
    char szResult[64];
    /* There is no player to kick here, so -1 is passed and only a waiting "On PoolChange" command
       can run. */
    KickIf(KICK_POOL_CHANGE, -1);
    /* Builds the event name that RunOn compares with: a creation of type 2 gives "PoolCreated2",
       its deletion "PoolDeleted2". The number typed in the command has to be the type the server
       reports. */
    snprintf(szCommand, sizeof(szCommand), "%s%d", bDeleted ? "PoolDeleted" : "PoolCreated", nType);
    RunOn(szCommand, nId);
    /* The flag may have been set by the commands just run above. Creations and other entity types
       stop here. */
    if (!s_bActOnPoolChange || nType != ENTITY_POOL_VEHICLE || !bDeleted)
        return;
    /* The buffer that held the event name can be reused, because RunOn has finished with it. The
       result line shows the answers for deleting, changing and creating, in that order. */
    snprintf(szCommand, sizeof(szCommand), "PoolChange %d", nId);
    snprintf(szResult, sizeof(szResult), "%d %d %d", s_pF->DeleteVehicle(nId), s_pF->SetVehicleHealth(nId, 5.0f),
             s_pF->CreateVehicle(140, 1, 0, 0, 0.0f, 0.0f, 0.0f, 0.0f));
    Record(szCommand, szResult);
}

static void KickIf(int nFlag, int32_t nPlayer)
{
    int n;
    /* The kick comes before the stored command, so a command for the same event already meets the
       server after the kick. A negative id means that the event has no player. */
    if ((s_nKickOn & nFlag) && nPlayer >= 0)
        s_pF->KickPlayer(nPlayer);
    /* The flag is turned back into its row number, which is also the place of the waiting command.
       An empty text means that nothing is waiting. */
    for (n = 0; n < EVENT_COUNT; n++)
        if (KICK_EVENTS[n].nFlag == nFlag && s_aszOnEvent[n][0])
        {
            char szCommand[256];
            /* Cleared first: the command may fire the same event again. */
            memcpy(szCommand, s_aszOnEvent[n], sizeof(szCommand));
            s_aszOnEvent[n][0] = '\0';
            /* Runs from the local copy, so the command may store a new "On" for the same event
               without overwriting the text being executed. That one then waits for the next event. */
            Execute(szCommand);
        }
}

static void OnPlayerJoined(int32_t nPlayer)
{
    KickIf(KICK_JOINED, nPlayer);
}

static void OnPlayerNameChanged(int32_t nPlayer, const char* szOld, const char* szNew)
{
    (void)szOld;
    (void)szNew;
    KickIf(KICK_NAME_CHANGED, nPlayer);
}

static void OnPlayerSpectate(int32_t nPlayer, int32_t nTarget)
{
    (void)nTarget;
    KickIf(KICK_SPECTATE, nPlayer);
}

static void OnPlayerLeft(int32_t nPlayer, int32_t nReason)
{
    (void)nReason;
    /* "On Left" and KickOn are served first and the lasting "RunOn PlayerLeft" commands after
       them. The two words use different names for this one event. */
    KickIf(KICK_LEFT, nPlayer);
    RunOn("PlayerLeft", nPlayer);
}

static int32_t OnServerInitialise(void)
{
    char szPath[64];
    char szLine[512];
    FILE* pFile;
    /* The path is relative to the server's working directory and uses the plugin's own name.
       Having no such file is a normal case, and initialisation then succeeds without running
       anything. */
    snprintf(szPath, sizeof(szPath), "%s.init", s_szName);
    pFile = fopen(szPath, "r");
    if (!pFile)
        return 1;
    /* A line longer than 511 characters arrives in several pieces, and each piece would be run as
       a command of its own. */
    while (fgets(szLine, sizeof(szLine), pFile))
    {
        szLine[strcspn(szLine, "\r\n")] = 0;
        /* The line goes to Execute whole. Semicolons separate commands only in typed text, so an
           init file needs one command per line. */
        Execute(szLine);
    }
    fclose(pFile);
    return 1;
}

static int32_t OnPlayerCommand(int32_t nPlayer, const char* szText)
{
    char szLine[512];
    char* pCommand;
    char* pNext;
    /* Runs before the typed text is handled, so an "On Command ..." waits for the next typed line
       and is not triggered by the line that stored it. */
    KickIf(KICK_COMMAND, nPlayer);
    /* A copy is needed because the text is const and the loop below writes terminators into it. */
    snprintf(szLine, sizeof(szLine), "%s", szText);
    for (pCommand = szLine; pCommand; pCommand = pNext)
    {
        /* The next piece is found and cut off before the current one runs. "SetPlayerTeam 0 2;Mark
           a" runs as two commands with a log line each; in the last piece strchr finds nothing and
           the loop ends. */
        pNext = strchr(pCommand, ';');
        if (pNext)
            *pNext++ = 0;
        Execute(pCommand);
    }
    return 1;
}

static int32_t OnPlayerClassRequest(int32_t nPlayer, int32_t nClass)
{
    (void)nClass;
    KickIf(KICK_CLASS_REQUEST, nPlayer);
    /* Always 1, as there is no "Answer" word for class requests; a test can only kick or run a
       command from inside this event. */
    return 1;
}

static int32_t OnPlayerSpawnRequest(int32_t nPlayer)
{
    KickIf(KICK_SPAWN_REQUEST, nPlayer);
    /* Read after KickIf, so an "On SpawnRequest Answer SpawnRequest 0" already counts for the
       request that triggered it. The chat and private-message answers below work in the same way. */
    return s_nSpawnAnswer;
}

static void OnPlayerSpawned(int32_t nPlayer)
{
    KickIf(KICK_SPAWNED, nPlayer);
}

static void OnPlayerStateChanged(int32_t nPlayer, int32_t nOld, int32_t nNew)
{
    (void)nOld;
    (void)nNew;
    KickIf(KICK_STATE_CHANGED, nPlayer);
}

static void OnPlayerDeath(int32_t nPlayer, int32_t nKiller, int32_t nReason, int32_t nBodyPart)
{
    (void)nKiller;
    (void)nReason;
    (void)nBodyPart;
    KickIf(KICK_DEATH, nPlayer);
}

static void OnPlayerUpdate(int32_t nPlayer, int32_t nKind)
{
    (void)nKind;
    KickIf(KICK_UPDATE, nPlayer);
}

static int32_t OnPlayerChat(int32_t nPlayer, const char* szText)
{
    (void)szText;
    KickIf(KICK_CHAT, nPlayer);
    return s_nChatAnswer;
}

static int32_t OnPlayerPrivateMessage(int32_t nPlayer, int32_t nRecipient, const char* szText)
{
    (void)nPlayer;
    (void)szText;
    KickIf(KICK_PRIVATE_MESSAGE, nRecipient);
    return s_nPrivateMessageAnswer;
}

/* Keeps the table, names and opens the log, fills the call list and only then installs the
   callbacks, so that everything they use is ready when the first event arrives. It answers 1 even
   when the log could not be opened. */
ORVX_PLUGIN_EXPORT int32_t OrvxPluginInit(ServerFunctionTable* pFunctions, PluginCallbackTable* pCallbacks,
                                          PluginRecord* pRecord)
{
    char szPath[64];
    s_pF = pFunctions;
    /* The name is copied so that it is still at hand in OnServerInitialise. It forms both file
       names, so copies of the plugin loaded under different names have separate init files and
       logs. */
    snprintf(s_szName, sizeof(s_szName), "%s", pRecord->name);
    snprintf(szPath, sizeof(szPath), "calls_%s.txt", s_szName);
    /* Mode "w" empties the log of an earlier run, so the file holds only the calls made since this
       load. */
    s_pCalls = fopen(szPath, "w");
    /* Has to follow the assignment of s_pF, because each CALL reads its pointer through it. */
    FillCalls();

    pCallbacks->OnServerInitialise = OnServerInitialise;
    pCallbacks->OnPlayerCommand = OnPlayerCommand;
    pCallbacks->OnPlayerClassRequest = OnPlayerClassRequest;
    pCallbacks->OnPlayerSpawnRequest = OnPlayerSpawnRequest;
    pCallbacks->OnPlayerSpawned = OnPlayerSpawned;
    pCallbacks->OnPlayerStateChanged = OnPlayerStateChanged;
    pCallbacks->OnPlayerDeath = OnPlayerDeath;
    pCallbacks->OnPlayerUpdate = OnPlayerUpdate;
    pCallbacks->OnPlayerLeft = OnPlayerLeft;
    pCallbacks->OnPlayerJoined = OnPlayerJoined;
    pCallbacks->OnPlayerNameChanged = OnPlayerNameChanged;
    pCallbacks->OnPlayerSpectate = OnPlayerSpectate;
    pCallbacks->OnPlayerChat = OnPlayerChat;
    pCallbacks->OnPlayerPrivateMessage = OnPlayerPrivateMessage;
    pCallbacks->OnVehicleEntryRequest = OnVehicleEntryRequest;
    pCallbacks->OnVehicleEntered = OnVehicleEntered;
    pCallbacks->OnVehicleLeft = OnVehicleLeft;
    pCallbacks->OnVehicleUpdate = OnVehicleUpdate;
    pCallbacks->OnVehicleExplode = OnVehicleExplode;
    pCallbacks->OnVehicleRespawn = OnVehicleRespawn;
    pCallbacks->OnPickupAttempt = OnPickupAttempt;
    pCallbacks->OnPickupTaken = OnPickupTaken;
    pCallbacks->OnObjectShot = OnObjectShot;
    pCallbacks->OnObjectTouched = OnObjectTouched;
    pCallbacks->OnCheckpointEntered = OnCheckpointEntered;
    pCallbacks->OnCheckpointLeft = OnCheckpointLeft;
    pCallbacks->OnSphereEntered = OnSphereEntered;
    pCallbacks->OnSphereLeft = OnSphereLeft;
    pCallbacks->OnEntityPoolChange = OnEntityPoolChange;
    return 1;
}
