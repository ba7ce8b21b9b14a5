/*
 * orvx_plugin.h - the Orvex server plugin interface.
 *
 * A plugin is a shared object in "plugins/<name>.so" that exports
 * OrvxPluginInit. The server calls it once at start-up with three records
 * that stay valid for the life of the process:
 *
 *   - the ServerFunctionTable: every function a plugin may call,
 *   - the plugin's own PluginCallbackTable: zeroed by the server, filled in
 *     by the plugin with the events it wants (a null slot is not handled;
 *     slots are read anew at every event, so they may change at any time),
 *   - the plugin's own PluginRecord: its id and name.
 *
 * The entry returns non-zero to accept and 0 to refuse loading. Inside the
 * entry only the version, plugin-system, time, log and plugin-command
 * functions (slots 0 and 2..9) may be used; everything else waits for the
 * OnServerInitialise callback.
 *
 * Everything runs on the server's main thread. Integers are 32 bits
 * (signed unless shown otherwise) and floating-point values are 32-bit
 * floats, except for the weapon-data, client-double and handling-rule
 * functions, which use doubles. Booleans are int32_t: non-zero is true,
 * results are 1 or 0. Null output pointers are skipped. Output texts go to
 * a caller buffer with an int32_t size: nothing is written for a null buffer
 * or a size below 1, otherwise at most size - 1 characters and a NUL.
 * Texts handed to callbacks belong to the server and are only valid during
 * the call.
 *
 * Every record opens with a uint32_t structSize holding its size in bytes;
 * the size identifies the layout. The layouts below are fixed for x86-64
 * (LP64); the checks at the end of this header refuse to compile anywhere
 * the compiler would lay them out differently.
 *
 * The header is plain C99 and C++ compatible.
 */
#ifndef ORVX_PLUGIN_H
#define ORVX_PLUGIN_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
/* Only a C++ compiler defines __cplusplus. There the macro suppresses name mangling; without it
   OrvxPluginInit would be exported under a mangled symbol and a lookup of the plain name
   "OrvxPluginInit" would fail. In C the macro expands to nothing, because extern "C" is not valid
   C. */
#  define ORVX_EXTERN_C extern "C"
#else
#  define ORVX_EXTERN_C
#endif

/* Put this in front of the definition of OrvxPluginInit so that the symbol
 * keeps C linkage and stays visible even with -fvisibility=hidden. */
#if defined(__GNUC__) || defined(__clang__)
#  define ORVX_PLUGIN_EXPORT ORVX_EXTERN_C __attribute__((visibility("default")))
#else
/* Compilers other than GCC and Clang get C linkage only. Whether the symbol is then visible in the
   finished library depends on that toolchain's own export rules, as no attribute is added here. */
#  define ORVX_PLUGIN_EXPORT ORVX_EXTERN_C
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------------ */
/* Constants                                                                */
/* ------------------------------------------------------------------------ */

/* Name of the symbol the server looks up in every plugin. */
#define ORVX_PLUGIN_ENTRY_NAME "OrvxPluginInit"

/* Value returned by GetServerVersion. */
#define ORVX_SERVER_VERSION 66215u

/* Record sizes, as found in each record's structSize. */
#define ORVX_SERVER_FUNCTION_TABLE_SIZE 3000u
/* 8 bytes of header plus 45 slots of 8 bytes: 8 + 360 = 368. The literal is kept beside
   ORVX_PLUGIN_CALLBACK_COUNT so that the checks at the end can compare the struct with both. A
   46th slot would need 376 here and 46 there. */
#define ORVX_PLUGIN_CALLBACK_TABLE_SIZE 368u
/* Two 4-byte integers, the 32-byte name and the 4-byte data word: 4 + 4 + 32 + 4 = 44. No member
   needs more than 4-byte alignment, so the compiler adds no tail padding. */
#define ORVX_PLUGIN_RECORD_SIZE         44u
/* One 4-byte size, the 128-byte name and three 4-byte numbers: 4 + 128 + 12 = 144. This is the
   value a caller stores in structSize before calling GetServerSettings. */
#define ORVX_SERVER_SETTINGS_BLOCK_SIZE 144u

/* Number of function pointers, not the highest slot: slots run from 0 to 373. With the 8-byte
   header this gives 8 + 8 * 374 = 3000, the size published in structSize. */
#define ORVX_SERVER_FUNCTION_COUNT 374
/* Counts the reserved slot 23 as well, since it occupies 8 bytes like the others. The highest
   callback slot is therefore 44. */
#define ORVX_PLUGIN_CALLBACK_COUNT 45

/* Plugin ids are indexes in load order, so id 0 is a real plugin. Code that looks for another
   plugin has to test the id against -1 and not against 0. */
#define ORVX_MAX_PLUGINS      50
/* The size includes the terminating NUL. Changing it would move pluginData and the total size of
   PluginRecord, and the layout checks would then stop the build. */
#define ORVX_PLUGIN_NAME_SIZE 32  /* PluginRecord.name; at most 30 characters are kept */
/* Room for 127 characters and the NUL. The fields behind serverName start at 4 + 128 = 132, so
   this number is part of the binary layout and not just a text limit. */
#define ORVX_SERVER_NAME_SIZE 128 /* ServerSettingsBlock.serverName */

/* The printf-style functions (slots 8..11) format into one shared buffer of
 * this size, so a formatted text keeps at most 4095 characters. */
#define ORVX_FORMAT_BUFFER_SIZE 4096

/* Valid ids. An id outside its range is treated as an absent entity. */
#define ORVX_MAX_PLAYERS        100  /* players 0..99 */
/* Vehicle ids start at 1, so an array indexed directly by vehicle id needs ORVX_MAX_VEHICLES + 1
   elements (0..1000), and a loop has to include 1000. The other pools that start at 0 need exactly
   their maximum. */
#define ORVX_MAX_VEHICLES       1000 /* vehicles 1..1000 (0 is never a vehicle) */
/* Id 0 is a valid object. "No object" is therefore shown by -1, for instance by CreateObject when
   the pool is full, and a plain truth test on an object id would lose the first object. */
#define ORVX_MAX_OBJECTS        3000 /* objects 0..2999 */
/* The last valid id is one below the count. Treating 2000 itself as a pickup addresses an absent
   entity, for which calls answer with their failure value. */
#define ORVX_MAX_PICKUPS        2000 /* pickups 0..1999 */
/* Checkpoints and spheres have separate id ranges of the same size. Checkpoint 5 and sphere 5 can
   exist together, so a plugin that tracks both needs two tables or a key that includes the kind. */
#define ORVX_MAX_CHECKPOINTS    2000 /* checkpoints 0..1999 */
/* Sphere ids count from 0 independently of checkpoint ids. OnEntityPoolChange tells the two apart
   by its pool type, while the enter and leave events have separate callbacks. */
#define ORVX_MAX_SPHERES        2000 /* spheres 0..1999 */
/* AddMapMarker accepts an index in this range or -1 for the lowest free one. The index it returns
   is what RemoveMapMarker and GetMapMarkerInfo expect. */
#define ORVX_MAX_MAP_MARKERS    100  /* map markers 0..99 */
/* Half the size of the screen text range: 200 is a valid text id but no image id. The two kinds
   are addressed through separate functions, so the same number may be used for both. */
#define ORVX_MAX_SCREEN_IMAGES  128  /* screen images 0..127 */
/* The range is fixed for the whole server and not per player. Each text has one id, and the player
   argument of the show, hide and update calls selects who is addressed. */
#define ORVX_MAX_SCREEN_TEXTS   256  /* screen texts 0..255 */
/* Streams do not start at 0: 11..30 gives 30 - 11 + 1 = 20 of them. Add or subtract this base when
   converting between a stream id and the zero-based id that OnEntityPoolChange passes. */
#define ORVX_FIRST_RADIO_STREAM 11   /* radio streams 11..30 */
/* The bound is inclusive, so a loop over streams runs while id <= ORVX_LAST_RADIO_STREAM. The
   corresponding highest pool id is 30 - 11 = 19. */
#define ORVX_LAST_RADIO_STREAM  30
/* All plugins draw from the same 50 ids. Taking one from GetFreeKeyBindId avoids replacing a bind
   that another plugin registered under a hard-coded number. */
#define ORVX_MAX_KEY_BINDS      50 /* key binds 0..49 */
/* The function table has a call that adds a class but none that removes one, so a plugin cannot
   free an index again through this interface. */
#define ORVX_MAX_PLAYER_CLASSES 50 /* player classes 0..49 */

/* Every player also sees his private world: this base plus his id. */
#define ORVX_PRIVATE_WORLD_BASE 10000

/* Player id passed for "nobody" where a byte-sized id is used: the killer of
 * a death without one, an empty seat in GetVehicleOccupant. */
#define ORVX_NO_PLAYER_ID 255
/* Player id addressing every player in the functions that send to players. */
#define ORVX_ALL_PLAYERS (-1)

/* OnPlayerLeft reason. */
#define ORVX_DISCONNECT_TIMEOUT           0
/* A player leaving normally arrives with this value. The timeout reason is 0, so a truth test on
   the reason treats a timeout as "no reason"; compare with the named constants instead. */
#define ORVX_DISCONNECT_QUIT              1
/* Lets an OnPlayerLeft handler tell a removal by the server from a voluntary departure without
   keeping its own note of whom it kicked. */
#define ORVX_DISCONNECT_KICKED            2
/* Distinct from a timeout, so statistics or reconnect handling can treat the two separately. */
#define ORVX_DISCONNECT_CRASHED           3
/* Highest reason listed here. A lookup table of reason names needs five entries, 0 to 4, and a
   range check before the access. */
#define ORVX_DISCONNECT_PROBABLE_CHEATING 4

/* Player state: OnPlayerStateChanged, GetPlayerState. */
#define ORVX_PLAYER_STATE_ON_FOOT     1
/* Each of the first four states is one higher than the matching update kind: aiming is state 2
   here but kind 1 in OnPlayerUpdate. The two sets of constants must not be exchanged, as a wrong
   one still compiles and names a neighbouring state. */
#define ORVX_PLAYER_STATE_AIM         2
/* Test for both this and the passenger value when the question is whether a player is in a
   vehicle. IsPlayerInVehicle answers a different one, since it also reports the entering phase. */
#define ORVX_PLAYER_STATE_DRIVER      3
/* Says only that the player is a passenger, not where. GetPlayerVehicleSeat gives the seat, 1 to
   8. */
#define ORVX_PLAYER_STATE_PASSENGER   4
/* The values 5 to 7 have no constant here, so the states are not contiguous. An array indexed by
   state needs nine entries, and a switch should tolerate numbers without a name. */
#define ORVX_PLAYER_STATE_NOT_SPAWNED 8 /* dead or not spawned */

/* Kind of sync record reported by OnPlayerUpdate. */
#define ORVX_PLAYER_UPDATE_ON_FOOT   0
/* Update kinds start at 0, so on-foot updates carry the value 0 and cannot be recognised by a
   truth test. Adding 1 turns any of these four kinds into the matching player state, for example 1
   into ORVX_PLAYER_STATE_AIM. */
#define ORVX_PLAYER_UPDATE_AIM       1
/* Kind 2 is the driver here, whereas state 2 means aiming. Code that handles OnPlayerUpdate and
   OnPlayerStateChanged together has to use the right family for each. */
#define ORVX_PLAYER_UPDATE_DRIVER    2
/* Highest kind listed; a counter array per kind needs four entries. */
#define ORVX_PLAYER_UPDATE_PASSENGER 3

/* Seat state returned by IsPlayerInVehicle. */
#define ORVX_SEAT_STATE_NONE     0
/* Non-zero although the player does not sit in the vehicle yet. Code that needs a seated player
   compares with ORVX_SEAT_STATE_SEATED and does not just test the result for true. */
#define ORVX_SEAT_STATE_ENTERING 1
/* The value is 3, with no name for 2, so "greater than entering" and "equal to seated" are not the
   same test. Comparing for equality states the intent exactly. */
#define ORVX_SEAT_STATE_SEATED   3

/* EntityPoolType: first argument of OnEntityPoolChange. */
#define ENTITY_POOL_VEHICLE      1
/* The pool type decides how the id in OnEntityPoolChange has to be read. Object 5 and vehicle 5
   arrive with the same id and differ only in this argument. */
#define ENTITY_POOL_OBJECT       2
/* Pool events cover creation and deletion only. Taking a pickup is reported by OnPickupTaken, so a
   plugin that mirrors pickups needs both events. */
#define ENTITY_POOL_PICKUP       3
/* Stream 11 is reported as 0 and stream 30 as 19. Add ORVX_FIRST_RADIO_STREAM before handing the
   id to RemoveRadioStream; without it 0 lies outside 11..30 and addresses no stream. */
#define ENTITY_POOL_RADIO_STREAM 4 /* id passed is the stream id minus 11 */
/* The id passed is the image id as it is, in 0..127, with no offset like that of the radio
   streams. */
#define ENTITY_POOL_SCREEN_IMAGE 5
/* Image and text events use the same callback, so a handler that skips the pool type would mix up
   image 3 with text 3. */
#define ENTITY_POOL_SCREEN_TEXT  6
/* The id is the marker index returned by AddMapMarker, usable directly in GetMapMarkerInfo. */
#define ENTITY_POOL_MAP_MARKER   7
/* Checkpoints removed at server shutdown are reported too, because the pool deletions follow
   OnServerShutdown. A handler must still find its own data at that time. */
#define ENTITY_POOL_CHECKPOINT   8
/* Highest pool type. Types start at 1, so an array indexed by type needs ten entries with the
   first one left unused. */
#define ENTITY_POOL_SPHERE       9

/* Third argument of OnEntityPoolChange. */
#define ORVX_POOL_CHANGE_CREATED 0
/* The argument is effectively a deleted flag: non-zero means the entity goes away. Reading it as
   "exists" turns creation and deletion around. */
#define ORVX_POOL_CHANGE_DELETED 1

/* VehicleUpdateType: second argument of OnVehicleUpdate (3 is never sent). */
#define VEHICLE_UPDATE_DRIVER_SYNC     0
/* Movement data sent by a player other than a seated driver. A plugin that follows vehicle
   positions has to watch this type as well as the driver sync, or it misses vehicles that move
   without a driver. */
#define VEHICLE_UPDATE_UNOCCUPIED_SYNC 1
/* Position changes have their own type, separate from those for rotation, health and colour. A
   handler can pick the values it has to read again from the type alone. */
#define VEHICLE_UPDATE_POSITION        2
/* The value jumps from 2 to 4. Tables indexed by update type need seven entries, 0 to 6, with an
   empty place for 3. */
#define VEHICLE_UPDATE_HEALTH          4
/* The event carries no colours, only the vehicle id; GetVehicleColours supplies both of them. */
#define VEHICLE_UPDATE_COLOUR          5
/* Highest type in use. The new rotation is not an argument, so read it with GetVehicleRotation or
   GetVehicleRotationEuler. */
#define VEHICLE_UPDATE_ROTATION        6

/* VehicleSyncType: result of GetVehicleSyncType. */
#define ORVX_VEHICLE_SYNC_NONE      0
/* GetVehicleSyncController names the player; this value says why that player is responsible. Only
   with this type does the controller also sit at the wheel. */
#define ORVX_VEHICLE_SYNC_DRIVER    1 /* the seated driver */
/* There is no constant for 2, so the values cannot be used as consecutive indexes. Compare them
   one by one. */
#define ORVX_VEHICLE_SYNC_PASSENGER 3 /* a seated passenger */
/* The controller is outside the vehicle in this case. Code that takes the result of
   GetVehicleSyncController for an occupant has to exclude this type first. */
#define ORVX_VEHICLE_SYNC_NEAREST   4 /* the nearest player that has it streamed in */

/* Number of stages in OnPerformanceReport. */
#define ORVX_PERFORMANCE_STAGE_COUNT 8u

/* ------------------------------------------------------------------------ */
/* Records                                                                  */
/* ------------------------------------------------------------------------ */

/* Handed to the plugin with its entry call; GetPluginInfo copies it out. */
typedef struct PluginRecord
{
    /* For a record passed to GetPluginInfo this field is also an input: it limits the copy. Set it
       to ORVX_PLUGIN_RECORD_SIZE before the call, as an uninitialised value would give the server
       a random limit. With 40, the id and name fit but pluginData does not. */
    uint32_t structSize;              /* 44 */
    /* This is the value to pass to SetPluginExports. Because it never changes, a plugin may keep
       it and compare it with ids found through FindPlugin. */
    int32_t pluginId;                 /* index in load order; never changes */
    /* The array lies inside the record, so the text lives as long as the record does and needs no
       freeing. In a copy made by GetPluginInfo it belongs to the caller's record. */
    char name[ORVX_PLUGIN_NAME_SIZE]; /* from the "plugins" setting, NUL-terminated */
    /* Only 32 bits wide, so a pointer does not fit on the 64-bit targets this header requires;
       casting one would drop its upper half. An index or a set of flags fits. */
    uint32_t pluginData;              /* zeroed at load; the plugin's own, never read by the server */
} PluginRecord;

/* Filled by GetServerSettings. The caller sets structSize; the server leaves
 * it alone. */
typedef struct ServerSettingsBlock
{
    /* Fill this in before the call, for example with ORVX_SERVER_SETTINGS_BLOCK_SIZE or sizeof.
       Since the server leaves the field unchanged, a block that is set up once can be reused for
       later calls. */
    uint32_t structSize;                    /* 144 */
    /* Starts at offset 4, directly behind structSize, as a char array needs no alignment. The text
       is copied into the caller's block, so it does not follow a later SetServerName until
       GetServerSettings is called again. */
    char serverName[ORVX_SERVER_NAME_SIZE]; /* NUL-terminated */
    /* Unsigned here, while SetMaxPlayers and GetMaxPlayers use a signed integer. Cast one side
       when comparing, because a negative signed value would otherwise turn into a very large
       number. */
    uint32_t maxPlayers;
    /* Held in 32 bits although a network port needs 16, which keeps the block made of 4-byte
       fields without padding around it. */
    uint32_t port;
    /* Being constant, it carries no information for a plugin. The field still has to stay, since
       it fills the last 4 bytes of the 144-byte layout. */
    uint32_t flags; /* always 0 */
} ServerSettingsBlock;

/* One per plugin. Results are 32-bit: 0 refuses or says no, anything else
 * agrees. A refusal does not stop later plugins from being asked (their
 * answers are combined), except for OnServerInitialise, which stops at the
 * first refusal. An event does stop early once a plugin has deleted one of
 * the entities it is about. */
typedef struct PluginCallbackTable
{
    /* Together with the next field this forms an 8-byte header. It identifies the table layout, so
       a plugin filling in callbacks should leave it alone and must not clear the whole table with
       its own size in mind. */
    uint32_t structSize; /* 368 */
    /* Takes the 4 bytes that the compiler would otherwise insert as padding, because the function
       pointers behind it need 8-byte alignment. Naming the gap lets a layout check pin it at
       offset 4. */
    uint32_t reserved;   /* zero */

    /* The first place where the whole function table may be used, so creating vehicles, pickups or
       classes belongs here and not in the entry. A non-zero result is required to go on; a handler
       that falls through with 0 ends the server. Plugins behind the first refusal are not asked at
       all. */
    int32_t (*OnServerInitialise)(void); /* 00: 0 refuses; the server then exits with status 1 */
    /* Players and entities still exist during this call. Because further callbacks follow it, data
       that OnPlayerLeft or OnEntityPoolChange handlers use has to outlive it; freeing that data
       here would leave those handlers with dangling pointers. */
    void (*OnServerShutdown)(void);      /* 01: stopping; OnPlayerLeft for those present and pool deletions follow */
    /* The time is in seconds, while GetCurrentTime counts milliseconds: a tick of 20 ms arrives as
       about 0.02. All plugins and the network work share the one main thread, so a long-running
       handler delays the whole server. */
    void (*OnServerFrame)(float elapsedSeconds);                           /* 02: end of every tick */
    /* The natural place to reset data kept per player id. Ids are limited to 0..99 and get used
       again, so values left by an earlier player with the same id would otherwise be attributed to
       this one. */
    void (*OnPlayerJoined)(int32_t playerId);                              /* 03 */
    /* Drop per-player data here. The reason helps to decide what to keep, for example saving
       progress after a timeout but not after a kick. */
    void (*OnPlayerLeft)(int32_t playerId, int32_t reason);                /* 04: ORVX_DISCONNECT_* */
    /* Setting and clearing come as two callbacks without a value argument. To follow the flag a
       plugin fills in both slots, or reads GetPlayerClientFlag when it needs the present state. */
    void (*OnPlayerClientFlagSet)(int32_t playerId);                       /* 05 */
    void (*OnPlayerClientFlagCleared)(int32_t playerId);                   /* 06 */
    /* Returning 0 does not stop the player from seeing the class. To keep him from playing it,
       refuse in OnPlayerSpawnRequest, whose answer does count. */
    int32_t (*OnPlayerClassRequest)(int32_t playerId, int32_t classIndex); /* 07: result is not acted on */
    /* A question, asked before the spawn happens. The answers of all plugins are combined, so
       agreeing here does not guarantee a spawn; actions that depend on one, such as handing out
       weapons, belong in OnPlayerSpawned. */
    int32_t (*OnPlayerSpawnRequest)(int32_t playerId);                     /* 08: 0 refuses the spawn */
    void (*OnPlayerSpawned)(int32_t playerId);                             /* 09 */
    /* Check killerId against ORVX_NO_PLAYER_ID before using it. As a table index, 255 lies beyond
       the 100 player ids, and passed to SendColouredMessage it addresses everybody, so an
       unchecked message for the killer would reach the whole server. */
    void (*OnPlayerDeath)(int32_t playerId, int32_t killerId, int32_t reason,
                          int32_t bodyPart);                      /* 10: killer 255 when there is none */
    /* Called for sync records, which makes it one of the more frequent events. The kind tells
       which values to read: aim data for an aim record, vehicle values for a driver record. */
    void (*OnPlayerUpdate)(int32_t playerId, int32_t updateKind); /* 11: ORVX_PLAYER_UPDATE_* */
    /* The seat number is already shifted: 0 is the driver and the first passenger seat arrives as
       1. It matches the numbering of GetVehicleOccupant and GetPlayerVehicleSeat, so it can be
       passed on without correction. Agreement is only a permission; OnVehicleEntered reports the
       actual entry. */
    int32_t (*OnVehicleEntryRequest)(int32_t playerId, int32_t vehicleId,
                                     int32_t seat); /* 12: seat 0 driver, passenger seat + 1; 0 refuses */
    void (*OnVehicleEntered)(int32_t playerId, int32_t vehicleId, int32_t seat);             /* 13 */
    /* Unlike the entry event this has no seat argument. A plugin that needs the seat on leaving
       has to remember it from OnVehicleEntered. */
    void (*OnVehicleLeft)(int32_t playerId, int32_t vehicleId);                              /* 14 */
    /* Both texts have to be copied if they are kept, for example to rename an entry in a table
       keyed by name. Storing the pointers would leave them dangling after the call. */
    void (*OnPlayerNameChanged)(int32_t playerId, const char* oldName, const char* newName); /* 15 */
    /* Both states are passed, so a handler can recognise a transition without remembering
       anything: new state 3 with old state 1 is a player who went from walking to driving. */
    void (*OnPlayerStateChanged)(int32_t playerId, int32_t oldState, int32_t newState);    /* 16: ORVX_PLAYER_STATE_* */
    /* The new code can be read again later through GetPlayerOnFootCode. The old one exists only as
       an argument here. */
    void (*OnPlayerOnFootCodeChanged)(int32_t playerId, int32_t oldCode, int32_t newCode); /* 17 */
    /* Only the new value is passed. For a flag the old one follows from it, which is why the old
       and new pair of the code event is not needed. */
    void (*OnPlayerOnFootFlag0Changed)(int32_t playerId, int32_t newValue);                /* 18 */
    void (*OnPlayerOnFootFlag1Changed)(int32_t playerId, int32_t newValue);                /* 19 */
    /* Comparing the two arguments shows what changed; GetPlayerKeys returns only the latest value
       and cannot replace oldKeys. */
    void (*OnPlayerKeysChanged)(int32_t playerId, int32_t oldKeys, int32_t newKeys);       /* 20 */
    /* Comes before the pickup is given, with the pickup id first and the player second. As other
       plugins also have a say, rewards belong in OnPickupTaken; giving them here could pay out for
       a claim that another plugin refuses. */
    int32_t (*OnPickupAttempt)(int32_t pickupId, int32_t playerId);                        /* 21: 0 refuses the claim */
    /* Same argument order as the attempt: pickup, then player. Both are plain 32-bit integers, so
       a handler declared with the two exchanged compiles and quietly acts on the wrong ids. */
    void (*OnPickupTaken)(int32_t pickupId, int32_t playerId);                             /* 22 */
    /* Holds the place of slot 23 so that OnVehicleUpdate stays in slot 24 at offset 8 + 8 * 24 =
       200. Removing this member would move each later callback by 8 bytes, and a plugin built with
       the other layout would have the wrong functions called. */
    void (*ReservedCallback23)(void);                                                      /* 23: never called */
    /* Delivers just the kind of change. The new values have to be fetched with the vehicle
       getters, and a handler that changes the vehicle itself should be prepared for updates that
       result from its own calls. */
    void (*OnVehicleUpdate)(int32_t vehicleId, int32_t updateType);                        /* 24: VEHICLE_UPDATE_* */
    void (*OnVehicleExplode)(int32_t vehicleId);                                           /* 25 */
    void (*OnVehicleRespawn)(int32_t vehicleId);                                           /* 26 */
    /* Object first, then the player, then the weapon. All three are int32_t, so the compiler
       cannot notice a mistaken order. */
    void (*OnObjectShot)(int32_t objectId, int32_t playerId, int32_t weapon);              /* 27 */
    void (*OnObjectTouched)(int32_t objectId, int32_t playerId);                           /* 28 */
    /* Return non-zero to let the message through. A handler that only logs chat must therefore
       return 1 explicitly, since 0 suppresses the message. */
    int32_t (*OnPlayerChat)(int32_t playerId, const char* text);    /* 29: 0 suppresses the message */
    /* As the result has no effect, it cannot tell other plugins that a command is taken. Each
       plugin has to recognise its own commands and ignore the rest. */
    int32_t (*OnPlayerCommand)(int32_t playerId, const char* text); /* 30: result is not acted on */
    /* The sender comes first and the recipient second. Suppressing the message here affects only
       private messages; public chat goes through OnPlayerChat. */
    int32_t (*OnPlayerPrivateMessage)(int32_t playerId, int32_t recipientId,
                                      const char* text);            /* 31: 0 suppresses the message */
    /* Receives what SendPluginCommand was given: the number unchanged and the text already
       formatted. Each plugin gets every command, so a handler has to ignore numbers it does not
       know. Answers have to travel another way, such as a second command or an exported structure. */
    int32_t (*OnPluginCommand)(uint32_t command, const char* text); /* 32: result is ignored */
    /* There is no player id at this stage, so functions that need one cannot be used for the
       newcomer. The decision rests on the three texts; copy them if they are to be matched with
       the later OnPlayerJoined. */
    int32_t (*OnConnectionAttempt)(const char* name, const char* password,
                                   const char* address); /* 33: 0 refuses the join */
    /* One callback serves nine kinds of entity, so look at poolType first and then at the id. It
       also reports entities created by other plugins, which lets a plugin mirror a pool without
       polling. Players are not among the pool types; they have their own join and leave events. */
    void (*OnEntityPoolChange)(int32_t poolType, int32_t id,
                               int32_t deleted);                   /* 34: ENTITY_POOL_*; deleted 0 created, 1 deleted */
    /* Every plugin sees the binds of all plugins, so compare keyBindId with the ids registered by
       this one before reacting. */
    void (*OnKeyBindPressed)(int32_t playerId, int32_t keyBindId); /* 35 */
    void (*OnKeyBindReleased)(int32_t playerId, int32_t keyBindId); /* 36 */
    /* The same condition can be polled with IsPlayerAway. The event saves comparing the answer
       from tick to tick. */
    void (*OnPlayerAwayChanged)(int32_t playerId, int32_t away);    /* 37 */
    /* Player ids start at 0, so the missing target is -1 and a test of targetId for zero would
       overlook player 0. */
    void (*OnPlayerSpectate)(int32_t playerId, int32_t targetId);   /* 38: target -1 when there is none */
    /* The only way to find the end is the NUL, so data holding a zero byte appears cut at that
       byte. Binary content needs a text encoding on the sending side. */
    void (*OnClientData)(int32_t playerId, const char* data);       /* 39: NUL-terminated, no length */
    /* The two arrays run in parallel: stageMicroseconds[i] belongs to stageNames[i] for i below
       stageCount. Loop up to the argument and not to a fixed number. Times are 64-bit
       microseconds, so 2500 means 2.5 ms. Copy names that are kept beyond the call. */
    void (*OnPerformanceReport)(uint32_t stageCount, const char* const* stageNames,
                                const uint64_t* stageMicroseconds);      /* 40 */
    /* The checkpoint comes first and the player second, the reverse of OnVehicleEntered, where the
       player leads. The handler's parameter order must follow this, as both are plain integers. */
    void (*OnCheckpointEntered)(int32_t checkpointId, int32_t playerId); /* 41 */
    /* Pairs with OnCheckpointEntered. Data that counts players inside should also be adjusted in
       OnPlayerLeft and on deletion of the checkpoint if it must not depend on a leave event
       arriving in those cases. */
    void (*OnCheckpointLeft)(int32_t checkpointId, int32_t playerId);    /* 42 */
    void (*OnSphereEntered)(int32_t sphereId, int32_t playerId);         /* 43 */
    /* The last slot, 44, at offset 8 + 8 * 44 = 360. Its 8 bytes end at 368, exactly the published
       table size. */
    void (*OnSphereLeft)(int32_t sphereId, int32_t playerId);            /* 44 */
} PluginCallbackTable;

/* The functions a plugin may call. Plugins address them by slot, so the
 * slot order (including its few out-of-family placements) is part of the
 * interface.
 * Result conventions: setters and actions return 1 when carried out and 0
 * when the entity does not exist; getters return the value, or 0 (some -1,
 * as noted) for an absent entity; create functions return the new id or
 * -1, except CreateVehicle, which returns 0. */
typedef struct ServerFunctionTable
{
    /* Allows a plugin to confirm the layout before it calls anything: compare it with
       ORVX_SERVER_FUNCTION_TABLE_SIZE in the entry and return 0 on a difference. With another
       layout the slots behind it could not be relied on. */
    uint32_t structSize; /* 3000 */
    /* Fills the 4 bytes between the size and the first 8-byte pointer, so slot 0 starts at offset
       8. */
    uint32_t reserved;

    /* --- Version, plugin system, time, log, plugin commands, messages --- */
    uint32_t (*GetServerVersion)(void);                          /* 000: server version number (66215) */
    /* Expects the caller to have set settings->structSize. It gathers in one call what
       GetServerName and GetMaxPlayers give singly, and adds the port, for which the table has no
       separate getter. */
    int32_t (*GetServerSettings)(ServerSettingsBlock* settings); /* 001: fills name, player limit, port; flags := 0 */
    /* Pass the plugin's own id from its PluginRecord. The pointer is handed to other plugins, so
       what it points to has to stay alive while they may use it: a static or heap structure, not a
       local of the entry. The size lets a reader recognise which version of the structure it got. */
    int32_t (*SetPluginExports)(int32_t pluginId, void* exports,
                                uint32_t size);                       /* 002: publish a pointer for other plugins */
    /* The result is unsigned while plugin ids are signed. In a mixed comparison -1 becomes
       4294967295, so test the id for a negative value separately. */
    uint32_t (*GetPluginCount)(void);                                 /* 003: number of loaded plugins */
    /* Writes into a record owned by the caller, and structSize has to be set first because it
       bounds the copy. Changes to the copy, pluginData included, do not reach the other plugin's
       real record. */
    int32_t (*GetPluginInfo)(int32_t pluginId, PluginRecord* record); /* 004: copies at most record->structSize bytes */
    /* Test for -1 and not for 0, since 0 is the first loaded plugin. The id found is the argument
       for GetPluginExports, so the two calls normally come as a pair. */
    int32_t (*FindPlugin)(const char* name);                     /* 005: plugin id by name, ignoring case; -1 if none */
    /* A plugin whose entry has not run yet cannot have published anything, so a lookup inside the
       entry depends on the load order. Doing it from OnServerInitialise on avoids that. Check the
       returned size before casting the pointer, as void* says nothing about the structure behind
       it. */
    void* (*GetPluginExports)(int32_t pluginId, uint32_t* size); /* 006: pointer published through slot 2 */
    /* The time comes through the pointer because the 32-bit result only reports success. Keep it
       in 64 bits: a 32-bit millisecond count wraps after about 49.7 days. Subtract two readings to
       measure a duration. */
    int32_t (*GetCurrentTime)(uint64_t* milliseconds);           /* 007: networking clock, 64-bit ms */
    /* Variable arguments are not checked against a parameter list, so each one must match its
       conversion in the format. Text that comes from players goes in as an argument for "%s" and
       not as the format itself, because a percent sign in it would be read as a conversion. */
    int32_t (*LogMessage)(const char* format, ...);              /* 008: printf-style line to console and log */
    /* Every plugin includes the sender, so a handler that sends the same command again would call
       itself without end. Slots 8 to 11 also share one format buffer; a handler that does its own
       formatted calls and needs the received text afterwards should keep a copy. */
    int32_t (*SendPluginCommand)(uint32_t command, const char* format,
                                 ...); /* 009: fires OnPluginCommand in every plugin */
    /* Accepts 255 as well as -1 for everybody, which matters when an id comes from a source that
       uses 255 for "nobody". Send to a single player only after checking that the id is in 0..99. */
    int32_t (*SendColouredMessage)(int32_t playerId, uint32_t colour, const char* format,
                                   ...); /* 010: player id, or -1/255 for everybody */
    /* Takes a signed style number where SendColouredMessage takes a colour. Both are integers in
       the same position, so mixing up the two functions compiles and changes only the meaning of
       the second argument. */
    int32_t (*SendStyledMessage)(int32_t playerId, int32_t style, const char* format,
                                 ...); /* 011: player id, or -1/255 for everybody */

    /* --- Server settings and control --- */
    int32_t (*SetServerName)(const char* name);               /* 012 */
    /* With size 8 the name "Orvex Server" comes back as "Orvex S": seven characters and the NUL. A
       buffer of ORVX_SERVER_NAME_SIZE holds the same length as the field in ServerSettingsBlock. */
    int32_t (*GetServerName)(char* buffer, int32_t size);     /* 013 */
    /* The id range of players ends at 99, so tables sized with ORVX_MAX_PLAYERS stay valid
       whatever limit within that range is set here. Size per-player data by the constant and not
       by the current limit. */
    int32_t (*SetMaxPlayers)(int32_t maxPlayers);             /* 014 */
    int32_t (*GetMaxPlayers)(void);                           /* 015 */
    int32_t (*SetServerPassword)(const char* password);       /* 016 */
    /* Copies the password into the caller's buffer as text. Clear or drop the buffer when done,
       and keep the content out of log lines and messages. */
    int32_t (*GetServerPassword)(char* buffer, int32_t size); /* 017 */
    int32_t (*SetGameModeText)(const char* text);             /* 018 */
    int32_t (*GetGameModeText)(char* buffer, int32_t size);   /* 019 */
    /* Returns to the caller and lets the current tick finish, so code behind the call still runs
       and events may still arrive before OnServerShutdown. */
    int32_t (*ShutdownServer)(void);                          /* 020: main loop ends after the current tick */

    /* --- World bounds and auxiliary settings --- */
    int32_t (*SetWorldBounds)(float maxX, float minX, float maxY, float minY);     /* 021 */
    /* The maximum comes before the minimum on each axis, here as in SetWorldBounds. A square from
       -1000 to 1000 is therefore 1000, -1000, 1000, -1000. All four have the same type, so a
       changed order goes unnoticed by the compiler. */
    int32_t (*GetWorldBounds)(float* maxX, float* minX, float* maxY, float* minY); /* 022 */
    /* Sets all seven values at once. To change a single one, read the present values with
       GetAuxSettings, replace that one and pass the whole set back; otherwise the other six are
       overwritten too. */
    int32_t (*SetAuxSettings)(int32_t aux1, int32_t aux2, float aux3, float aux4, int32_t aux5, int32_t aux6,
                              int32_t aux7); /* 023 */
    /* The outputs have the same order and types as the inputs of SetAuxSettings: two integers, two
       floats, three integers. Pass null for values that are not wanted. */
    int32_t (*GetAuxSettings)(int32_t* aux1, int32_t* aux2, float* aux3, float* aux4, int32_t* aux5, int32_t* aux6,
                              int32_t* aux7); /* 024 */

    /* --- Game clock and game settings --- */
    int32_t (*SetTimeRate)(int32_t msPerGameMinute); /* 025: 0 stops the game clock */
    /* The unit is real milliseconds for one game minute, so a larger number means a slower clock.
       At 1000 a game day of 1440 minutes lasts 1440 seconds, or 24 real minutes. A result of 0 is
       a stopped clock and must not be used as a divisor. */
    int32_t (*GetTimeRate)(void);                    /* 026 */
    int32_t (*SetGameHour)(int32_t hour);            /* 027 */
    /* Hour and minute are separate calls. Code that reads both within one callback sees a
       consistent time, because the server does not advance while the callback holds the main
       thread. */
    int32_t (*GetGameHour)(void);                    /* 028 */
    int32_t (*SetGameMinute)(int32_t minute);        /* 029 */
    int32_t (*GetGameMinute)(void);                  /* 030 */
    int32_t (*SetClockExtra)(int32_t value);         /* 031 */
    int32_t (*GetClockExtra)(void);                  /* 032 */
    int32_t (*SetGameFloat1)(float value);           /* 033 */
    /* There is no entity that could be absent, so a result of 0 is simply the stored value. The
       same holds for the other server-wide getters without arguments. */
    float (*GetGameFloat1)(void);                    /* 034 */
    int32_t (*SetGameFloat2)(float value);           /* 035 */
    float (*GetGameFloat2)(void);                    /* 036 */
    int32_t (*SetGameFloat3)(float value);           /* 037 */
    float (*GetGameFloat3)(void);                    /* 038 */
    int32_t (*SetGameFloat4)(float value);           /* 039 */
    float (*GetGameFloat4)(void);                    /* 040 */
    int32_t (*SetGameByte)(int32_t value);           /* 041 */
    int32_t (*GetGameByte)(void);                    /* 042 */

    /* --- Vehicle respawn height --- */
    int32_t (*SetVehicleRespawnHeight)(float height); /* 043 */
    float (*GetVehicleRespawnHeight)(void);           /* 044 */

    /* --- World option bits (slot order 0..10, 14, 11, 12, 13; bit 15 is at 345) --- */
    int32_t (*SetServerOptionBit0)(int32_t enable);  /* 045: mask 0x1 */
    /* For bits 0 to 10 the setter sits in slot 45 + 2 * bit and the getter directly behind it: bit
       3 gives slots 51 and 52. The formula stops at bit 10, so use the member names instead of
       computing slots. */
    int32_t (*GetServerOptionBit0)(void);            /* 046 */
    /* The argument is a switch and not a mask: any non-zero value enables the bit. Passing 0x2 or
       1 has the same effect, and the getter answers 1 for both. */
    int32_t (*SetServerOptionBit1)(int32_t enable);  /* 047: mask 0x2 */
    int32_t (*GetServerOptionBit1)(void);            /* 048 */
    int32_t (*SetServerOptionBit2)(int32_t enable);  /* 049: mask 0x4 */
    int32_t (*GetServerOptionBit2)(void);            /* 050 */
    int32_t (*SetServerOptionBit3)(int32_t enable);  /* 051: mask 0x8 */
    int32_t (*GetServerOptionBit3)(void);            /* 052 */
    int32_t (*SetServerOptionBit4)(int32_t enable);  /* 053: mask 0x10 */
    int32_t (*GetServerOptionBit4)(void);            /* 054 */
    int32_t (*SetServerOptionBit5)(int32_t enable);  /* 055: mask 0x20 */
    int32_t (*GetServerOptionBit5)(void);            /* 056 */
    int32_t (*SetServerOptionBit6)(int32_t enable);  /* 057: mask 0x40 */
    int32_t (*GetServerOptionBit6)(void);            /* 058 */
    int32_t (*SetServerOptionBit7)(int32_t enable);  /* 059: mask 0x80 */
    int32_t (*GetServerOptionBit7)(void);            /* 060 */
    int32_t (*SetServerOptionBit8)(int32_t enable);  /* 061: mask 0x100 */
    int32_t (*GetServerOptionBit8)(void);            /* 062 */
    int32_t (*SetServerOptionBit9)(int32_t enable);  /* 063: mask 0x200 */
    int32_t (*GetServerOptionBit9)(void);            /* 064 */
    int32_t (*SetServerOptionBit10)(int32_t enable); /* 065: mask 0x400 */
    int32_t (*GetServerOptionBit10)(void);           /* 066 */
    /* Takes slot 67, where counting on would expect bit 11. Sorting these members by bit number
       would exchange what plugins already built against the table call, with no error at run time. */
    int32_t (*SetServerOptionBit14)(int32_t enable); /* 067: mask 0x4000 (bit 14 sits before 11..13) */
    int32_t (*GetServerOptionBit14)(void);           /* 068 */
    /* Bits 11 to 13 follow one step later than the formula for the lower bits: their setters sit
       in slot 47 + 2 * bit, so bit 11 gives 69 and bit 13 gives 73. */
    int32_t (*SetServerOptionBit11)(int32_t enable); /* 069: mask 0x800 */
    int32_t (*GetServerOptionBit11)(void);           /* 070 */
    int32_t (*SetServerOptionBit12)(int32_t enable); /* 071: mask 0x1000 */
    int32_t (*GetServerOptionBit12)(void);           /* 072 */
    int32_t (*SetServerOptionBit13)(int32_t enable); /* 073: mask 0x2000 */
    int32_t (*GetServerOptionBit13)(void);           /* 074 */

    /* --- Announcement switches and the default of player option bit 8 --- */
    int32_t (*SetJoinMessages)(int32_t enable);            /* 075 */
    /* The announcement switches belong to the server as a whole; there is no player argument. A
       plugin that prints its own join text would turn this one off to avoid two lines. */
    int32_t (*GetJoinMessages)(void);                      /* 076 */
    int32_t (*SetDeathMessages)(int32_t enable);           /* 077 */
    int32_t (*GetDeathMessages)(void);                     /* 078 */
    /* Passing 1 stores 0, and the getter turns that back into 1, so a plugin can ignore the
       inversion as long as it goes through these two functions. SetPlayerOptionBit8 is the
       counterpart for a single player. */
    int32_t (*SetDefaultPlayerOptionBit8)(int32_t enable); /* 079: stored inverted; reads back unchanged */
    int32_t (*GetDefaultPlayerOptionBit8)(void);           /* 080 */

    /* --- Explosions, sounds, world keys --- */
    int32_t (*CreateExplosion)(int32_t world, int32_t type, float x, float y, float z, int32_t responsiblePlayerId,
                               int32_t flag);                                        /* 081 */
    /* The world comes first and the sound second, unlike the create functions for vehicles,
       pickups and objects, where the model leads and the world follows. */
    int32_t (*PlaySound)(int32_t world, int32_t soundId, float x, float y, float z); /* 082 */
    /* Keeping 16 bits means that 65537 is stored as 1 and -1 as 65535. Two sets of values that
       differ only above bit 15 become the same key, so stay within the 16-bit range. */
    int32_t (*AddWorldKey)(int32_t a, int32_t b, int32_t c, int32_t d);    /* 083: each value cut to 16 bits */
    /* A key has no id; it is named by its four values. Keep the values used in AddWorldKey, in the
       same order, to be able to remove it again. */
    int32_t (*RemoveWorldKey)(int32_t a, int32_t b, int32_t c, int32_t d); /* 084 */
    int32_t (*ClearWorldKeys)(void);                                       /* 085 */

    /* --- Weapon data overrides (64-bit values) --- */
    int32_t (*SetWeaponDataField)(int32_t weapon, int32_t field, double value); /* 086 */
    /* Returns a double, as the setter takes one. Storing the result in a float can lose digits, so
       that writing it back would set a slightly different value. */
    double (*GetWeaponDataField)(int32_t weapon, int32_t field);                /* 087 */
    /* Takes back the override of one field. Setting the former value with SetWeaponDataField is
       not the same thing, as it stores another override instead of removing one. */
    int32_t (*ResetWeaponDataField)(int32_t weapon, int32_t field);             /* 088 */
    /* Tells an overridden field from an untouched one. The value alone cannot, since an override
       may happen to equal the default. */
    int32_t (*IsWeaponDataFieldModified)(int32_t weapon, int32_t field);        /* 089 */
    /* Middle one of three scopes: slot 88 resets one field, this one all fields of a weapon, and
       slot 91 every weapon. The last also undoes changes made by other plugins, so the narrowest
       call that fits is preferable. */
    int32_t (*ResetWeaponDataFields)(int32_t weapon);                           /* 090 */
    int32_t (*ResetAllWeaponDataFields)(void);                                  /* 091 */

    /* --- Key binds --- */
    int32_t (*GetFreeKeyBindId)(void); /* 092: lowest free key bind id, or -1 */
    /* Each output may be null, so a caller that only wants to know the keys can skip onRelease.
       The three keys together tell whether the bind is in use: a free one has all three zero. */
    int32_t (*GetKeyBindData)(int32_t bindId, int32_t* onRelease, uint32_t* key1, uint32_t* key2,
                              uint32_t* key3); /* 093 */
    /* GetFreeKeyBindId only looks for an id and reserves nothing; two calls in a row give the same
       one. Register the bind before asking for the next id, and check for -1 before registering. */
    int32_t (*RegisterKeyBind)(int32_t bindId, int32_t onRelease, uint32_t key1, uint32_t key2,
                               uint32_t key3); /* 094: three zero keys free the bind */
    /* Affects one id, while slot 96 removes the binds of all plugins. A plugin that cleans up
       after itself should therefore keep its ids and remove them one at a time. */
    int32_t (*RemoveKeyBind)(int32_t bindId);  /* 095 */
    void (*RemoveAllKeyBinds)(void);           /* 096 */

    /* --- Map markers --- */
    int32_t (*AddMapMarker)(int32_t markerIndex, int32_t world, int32_t value1, int32_t value2, int32_t value3, float x,
                            float y, float z);    /* 097: index -1 takes the lowest free one */
    /* Returns nothing, so a caller cannot see from the call whether the marker existed.
       GetMapMarkerInfo before it answers that. */
    void (*RemoveMapMarker)(int32_t markerIndex); /* 098 */
    /* The order differs from AddMapMarker: here the position comes before the three values, there
       the values come first. The pointer types differ, so a C++ compiler rejects an exchanged
       call. */
    int32_t (*GetMapMarkerInfo)(int32_t markerIndex, int32_t* world, float* x, float* y, float* z, int32_t* value1,
                                int32_t* value2, int32_t* value3); /* 099 */

    /* --- Screen images (player id -1 addresses everybody) --- */
    int32_t (*AddScreenImage)(int32_t imageId, const char* text, int32_t pairAFirst, int32_t pairASecond,
                              int32_t pairBFirst, int32_t pairBSecond, float value, int32_t byteA,
                              int32_t byteB);                   /* 100: id -1 takes the lowest free one */
    /* Removes the image itself, whereas HideScreenImage addresses its display for a player. After
       a removal the id counts as free, and AddScreenImage with -1 may give it to another plugin. */
    void (*RemoveScreenImage)(int32_t imageId);                 /* 101 */
    /* The image id leads and the player follows. Since small numbers are valid for both,
       exchanging them shows some other image to some other player instead of failing visibly. */
    void (*ShowScreenImage)(int32_t imageId, int32_t playerId); /* 102: player -1: everybody */
    void (*HideScreenImage)(int32_t imageId, int32_t playerId); /* 103 */
    /* The update calls change one part each, so moving an image does not require sending its text
       again. The two pairs are the ones given to AddScreenImage as pairA and pairB. */
    void (*UpdateScreenImagePairA)(int32_t imageId, int32_t playerId, int32_t first, int32_t second); /* 104 */
    void (*UpdateScreenImagePairB)(int32_t imageId, int32_t playerId, int32_t first, int32_t second); /* 105 */
    void (*UpdateScreenImageFloat)(int32_t imageId, int32_t playerId, float value);                   /* 106 */
    void (*UpdateScreenImageByteA)(int32_t imageId, int32_t playerId, int32_t byteA);                 /* 107 */
    void (*UpdateScreenImageByteB)(int32_t imageId, int32_t playerId, int32_t byteB);                 /* 108 */

    /* --- Screen texts (player id -1 addresses everybody) --- */
    int32_t (*AddScreenText)(int32_t textId, const char* text, int32_t pairFirst, int32_t pairSecond, int32_t value,
                             int32_t flag);                   /* 109: id -1 takes the lowest free one */
    /* Frees the id for reuse. A plugin that keeps the id afterwards could later change a text
       created by someone else under the same number. */
    void (*RemoveScreenText)(int32_t textId);                 /* 110 */
    void (*ShowScreenText)(int32_t textId, int32_t playerId); /* 111: player -1: everybody */
    void (*HideScreenText)(int32_t textId, int32_t playerId); /* 112 */
    /* Takes the pair in the same order as AddScreenText. With player -1 the change goes to
       everybody; with a player id it addresses only him, so players can see different versions of
       one text. */
    void (*UpdateScreenTextPair)(int32_t textId, int32_t playerId, int32_t first, int32_t second); /* 113 */
    void (*UpdateScreenTextValue)(int32_t textId, int32_t playerId, int32_t value);                /* 114 */
    void (*UpdateScreenTextFlag)(int32_t textId, int32_t playerId, int32_t flag);                  /* 115 */

    /* --- Radio streams --- */
    int32_t (*AddRadioStream)(int32_t streamId, const char* name, const char* text,
                              int32_t flag);        /* 116: stream ids 11..30 */
    /* Expects the real stream id, 11 to 30. The id from OnEntityPoolChange has to be raised by 11
       first: pool id 4 is stream 15. */
    int32_t (*RemoveRadioStream)(int32_t streamId); /* 117 */

    /* --- Player classes and the class-selection scene --- */
    int32_t (*SetUseClasses)(int32_t enable);         /* 118 */
    /* Answers for the server and takes no player. The class of a single player is available
       through GetPlayerClassIndex. */
    int32_t (*GetUseClasses)(void);                   /* 119 */
    int32_t (*GetPlayerClassIndex)(int32_t playerId); /* 120 */
    /* The three weapon and ammunition pairs alternate, so weapon1 is followed by ammo1 and not by
       weapon2. Keep the index returned: OnPlayerClassRequest passes it as classIndex. Adding stops
       with -1 after ORVX_MAX_PLAYER_CLASSES entries. */
    int32_t (*AddPlayerClass)(int32_t skin, int32_t colour, int32_t team, float x, float y, float z, float heading,
                              int32_t weapon1, int32_t ammo1, int32_t weapon2, int32_t ammo2, int32_t weapon3,
                              int32_t ammo3);                         /* 121: class index, or -1 when full */
    /* The selection scene needs three points: where the player stands, where the camera is and
       what it looks at. They are set singly, so changing the player's place usually means
       adjusting the other two. */
    int32_t (*SetClassSelectPlayerPos)(float x, float y, float z);    /* 122 */
    int32_t (*SetClassSelectCameraPos)(float x, float y, float z);    /* 123 */
    int32_t (*SetClassSelectCameraLookAt)(float x, float y, float z); /* 124 */

    /* --- Players: administration, address, lookup --- */
    int32_t (*IsPlayerAdmin)(int32_t playerId);                           /* 125 */
    int32_t (*SetPlayerAdmin)(int32_t playerId, int32_t admin);           /* 126 */
    int32_t (*GetPlayerIP)(int32_t playerId, char* buffer, int32_t size); /* 127: dotted IPv4 text */
    /* A result of 1 does not prove that somebody was removed. Check IsPlayerConnected first when
       that matters. The player's departure is reported through OnPlayerLeft with
       ORVX_DISCONNECT_KICKED. */
    int32_t (*KickPlayer)(int32_t playerId);          /* 128: acts on the id even without a player */
    int32_t (*BanPlayer)(int32_t playerId);           /* 129 */
    /* Works on an address, so it can be used for someone who is not connected. BanPlayer needs a
       player id instead. */
    int32_t (*BanIP)(const char* address);            /* 130 */
    int32_t (*UnbanIP)(const char* address);          /* 131 */
    int32_t (*IsIPBanned)(const char* address);       /* 132 */
    /* Stricter than FindPlugin, which ignores case: "Anna" and "anna" are different here. Player 0
       is a valid result, so test for a negative value to detect failure. */
    int32_t (*GetPlayerIdFromName)(const char* name); /* 133: case-sensitive; -1 if none */

    /* --- Players: presence, worlds, identity --- */
    int32_t (*IsPlayerConnected)(int32_t playerId);                           /* 134 */
    int32_t (*IsPlayerSpawned)(int32_t playerId);                             /* 135 */
    /* The player being looked at comes first, the one looking second. Being streamed need not be
       mutual as far as this interface goes, so ask again with the ids exchanged for the other
       direction. */
    int32_t (*IsPlayerStreamedForPlayer)(int32_t playerId, int32_t viewerId); /* 136: does the viewer see the player */
    /* Declared signed, so a key with its top bit set comes out negative. Cast it to uint32_t for
       printing or for use as an unsigned number. */
    int32_t (*GetPlayerKey)(int32_t playerId);                                /* 137: 32-bit network key */
    int32_t (*SetPlayerWorld)(int32_t playerId, int32_t world);               /* 138 */
    /* Returns 0 for an absent player, in contrast to the world getters of vehicles, pickups and
       objects, which return -1. Use IsPlayerConnected when the difference matters. */
    int32_t (*GetPlayerWorld)(int32_t playerId);                              /* 139 */
    int32_t (*SetPlayerSecondaryWorld)(int32_t playerId, int32_t world);      /* 140 */
    int32_t (*GetPlayerSecondaryWorld)(int32_t playerId);                     /* 141 */
    /* Runs from 10000 to 10099 for players 0 to 99; player 7 has world 10007. Something created in
       that world is meant for one player, so plugins should keep their shared worlds clear of this
       range. */
    int32_t (*GetPlayerPrivateWorld)(int32_t playerId);                       /* 142: 10000 + player id */
    int32_t (*IsPlayerInWorld)(int32_t playerId, int32_t world);              /* 143 */
    /* None of the state constants is 0, so the 0 returned for an absent player cannot be mistaken
       for a state. */
    int32_t (*GetPlayerState)(int32_t playerId);                              /* 144: ORVX_PLAYER_STATE_* */
    int32_t (*GetPlayerName)(int32_t playerId, char* buffer, int32_t size);   /* 145 */
    int32_t (*SetPlayerName)(int32_t playerId, const char* name);             /* 146 */

    /* --- Players: appearance, spawning, money, score --- */
    int32_t (*SetPlayerSkin)(int32_t playerId, int32_t skin);      /* 147 */
    int32_t (*GetPlayerSkin)(int32_t playerId);                    /* 148 */
    int32_t (*SetPlayerTeam)(int32_t playerId, int32_t team);      /* 149 */
    int32_t (*GetPlayerTeam)(int32_t playerId);                    /* 150 */
    int32_t (*SetPlayerColour)(int32_t playerId, uint32_t colour); /* 151 */
    /* A colour with all 32 bits set also reads as -1 in the signed result. Ask IsPlayerConnected
       to tell that colour from an absent player, and cast the result to uint32_t before shifting
       or masking it. */
    int32_t (*GetPlayerColour)(int32_t playerId);                  /* 152: -1 when absent */
    int32_t (*SpawnPlayer)(int32_t playerId);                      /* 153 */
    int32_t (*ForcePlayerClassSelection)(int32_t playerId);        /* 154 */
    int32_t (*ForceAllClassSelection)(void);                       /* 155 */
    int32_t (*GivePlayerMoney)(int32_t playerId, int32_t amount);  /* 156 */
    int32_t (*SetPlayerMoney)(int32_t playerId, int32_t money);    /* 157 */
    /* An absent player gives 0, which is also a normal balance. Before saving the amount, make
       sure the player is connected, or a stored balance could be replaced by 0. */
    int32_t (*GetPlayerMoney)(int32_t playerId);                   /* 158 */
    int32_t (*SetPlayerScore)(int32_t playerId, int32_t score);    /* 159 */
    int32_t (*GetPlayerScore)(int32_t playerId);                   /* 160 */

    /* --- Players: connection and client data --- */
    int32_t (*GetPlayerPing)(int32_t playerId);                                   /* 161: -1 when absent */
    int32_t (*GetPlayerClientFlag)(int32_t playerId);                             /* 162 */
    /* One of the few player getters with a double result. A function pointer of a wrong return
       type would read the wrong width, so call it through this table and not through a cast. */
    double (*GetPlayerClientDouble)(int32_t playerId);                            /* 163 */
    /* The text goes to the caller's buffer. The second kind of identifier has its own getter in
       slot 349, away from the other player functions, and the two must not be compared with each
       other. */
    int32_t (*GetPlayerUniqueIdV1)(int32_t playerId, char* buffer, int32_t size); /* 164 */
    /* Reads what slot 226 sets. The two lie 61 slots apart, an exception to the usual layout where
       getter and setter are neighbours. */
    int32_t (*GetPlayerScriptByte)(int32_t playerId);                             /* 165: setter is slot 226 */

    /* --- Players: health, armour, option byte, movement, alpha --- */
    int32_t (*SetPlayerHealth)(int32_t playerId, float health);                     /* 166 */
    /* An absent player also yields 0, so a result of 0 alone does not prove that a player is dead.
       GetPlayerState or IsPlayerSpawned settles it. */
    float (*GetPlayerHealth)(int32_t playerId);                                     /* 167 */
    int32_t (*SetPlayerArmour)(int32_t playerId, float armour);                     /* 168 */
    float (*GetPlayerArmour)(int32_t playerId);                                     /* 169 */
    int32_t (*SetPlayerOptionByte)(int32_t playerId, int32_t value);                /* 170 */
    int32_t (*GetPlayerOptionByte)(int32_t playerId);                               /* 171 */
    int32_t (*SetPlayerPosition)(int32_t playerId, float x, float y, float z);      /* 172 */
    /* Look at the result before using the coordinates: for an absent player it is 0 and the
       outputs hold no position. Initialising them beforehand keeps later arithmetic defined. */
    int32_t (*GetPlayerPosition)(int32_t playerId, float* x, float* y, float* z);   /* 173 */
    int32_t (*SetPlayerSpeed)(int32_t playerId, float x, float y, float z);         /* 174 */
    int32_t (*GetPlayerSpeed)(int32_t playerId, float* x, float* y, float* z);      /* 175 */
    /* Takes a change and not a new speed: 0.5 on one axis raises that component by 0.5. It saves
       reading the speed, adding and writing it back. */
    int32_t (*AddPlayerSpeed)(int32_t playerId, float x, float y, float z);         /* 176 */
    int32_t (*SetPlayerHeading)(int32_t playerId, float heading);                   /* 177 */
    float (*GetPlayerHeading)(int32_t playerId);                                    /* 178 */
    /* The fade time is in milliseconds, so 500 spreads the change over half a second.
       SetObjectAlpha has the same shape, while SetPickupAlpha has no fade time. */
    int32_t (*SetPlayerAlpha)(int32_t playerId, int32_t alpha, int32_t fadeTimeMs); /* 179 */
    int32_t (*GetPlayerAlpha)(int32_t playerId);                                    /* 180 */

    /* --- Players: last sync values --- */
    int32_t (*GetPlayerOnFootFlag0)(int32_t playerId);                                /* 181 */
    int32_t (*GetPlayerOnFootFlag1)(int32_t playerId);                                /* 182 */
    /* Returns -1 when absent, because 0 is a possible code. The two flag getters before it use 0
       for an absent player and so cannot tell this from a cleared flag. */
    int32_t (*GetPlayerOnFootCode)(int32_t playerId);                                 /* 183: -1 when absent */
    int32_t (*GetPlayerKeys)(int32_t playerId);                                       /* 184: -1 when absent */
    /* Fills a direction, while slot 186 fills a position. Both have three float outputs, so using
       one for the other compiles and gives numbers of the wrong meaning. */
    int32_t (*GetPlayerAimDirection)(int32_t playerId, float* x, float* y, float* z); /* 185 */
    int32_t (*GetPlayerAimPosition)(int32_t playerId, float* x, float* y, float* z);  /* 186 */

    /* --- Players: vehicle seat --- */
    int32_t (*PutPlayerInVehicle)(int32_t playerId, int32_t vehicleId, int32_t seat, int32_t force,
                                  int32_t direct);        /* 187: 0 accepted, negative refusal code */
    /* Follows the usual convention of 1 for done. PutPlayerInVehicle just before it does not: it
       returns 0 when accepted and a negative code when refused, so its result has to be compared
       with 0, as a truth test would take each refusal for success. */
    int32_t (*RemovePlayerFromVehicle)(int32_t playerId); /* 188 */
    /* Returns more than yes or no. The value is 1 while the player is still entering, so code that
       relies on a seated player compares with ORVX_SEAT_STATE_SEATED. */
    int32_t (*IsPlayerInVehicle)(int32_t playerId);       /* 189: seat state: 0 none, 1 entering, 3 seated */
    /* The driver's seat is 0, so a truth test would treat a driver as somebody without a seat.
       Compare with -1 for "none". */
    int32_t (*GetPlayerVehicleSeat)(int32_t playerId);    /* 190: 0 driver, 1..8 passenger; -1 none */
    /* Vehicle ids start at 1, so here 0 clearly means no vehicle and the result can be tested
       directly, unlike a seat or player id. */
    int32_t (*GetPlayerVehicleId)(int32_t playerId);      /* 191 */

    /* --- Players: option flags --- */
    int32_t (*SetPlayerOptionBit0)(int32_t playerId, int32_t enable);  /* 192: mask 0x1 */
    /* For bits 0 to 6 the setter sits in slot 192 + 2 * bit with the getter behind it: bit 4 gives
       200 and 201. Slots 206 to 211 then hold bits 12, 8 and 7 in that order. */
    int32_t (*GetPlayerOptionBit0)(int32_t playerId);                  /* 193 */
    int32_t (*SetPlayerOptionBit1)(int32_t playerId, int32_t enable);  /* 194: mask 0x2 */
    int32_t (*GetPlayerOptionBit1)(int32_t playerId);                  /* 195 */
    int32_t (*SetPlayerOptionBit2)(int32_t playerId, int32_t enable);  /* 196: mask 0x4 */
    int32_t (*GetPlayerOptionBit2)(int32_t playerId);                  /* 197 */
    int32_t (*SetPlayerOptionBit3)(int32_t playerId, int32_t enable);  /* 198: mask 0x8 */
    int32_t (*GetPlayerOptionBit3)(int32_t playerId);                  /* 199 */
    int32_t (*SetPlayerOptionBit4)(int32_t playerId, int32_t enable);  /* 200: mask 0x10 */
    int32_t (*GetPlayerOptionBit4)(int32_t playerId);                  /* 201 */
    int32_t (*SetPlayerOptionBit5)(int32_t playerId, int32_t enable);  /* 202: mask 0x20 */
    int32_t (*GetPlayerOptionBit5)(int32_t playerId);                  /* 203 */
    int32_t (*SetPlayerOptionBit6)(int32_t playerId, int32_t enable);  /* 204: mask 0x40 */
    int32_t (*GetPlayerOptionBit6)(int32_t playerId);                  /* 205 */
    /* Bit 12 occupies the place where bit 7 would be expected from the preceding order. The
       position is fixed by the layout checks, so a tidier order would not compile. */
    int32_t (*SetPlayerOptionBit12)(int32_t playerId, int32_t enable); /* 206: mask 0x1000 */
    int32_t (*GetPlayerOptionBit12)(int32_t playerId);                 /* 207 */
    /* The inversion is internal: enabling it clears mask 0x100 and the getter answers 1 again. It
       matters only to someone comparing the stored bits with the values seen by a plugin. */
    int32_t (*SetPlayerOptionBit8)(int32_t playerId, int32_t enable);  /* 208: mask 0x100, stored inverted */
    int32_t (*GetPlayerOptionBit8)(int32_t playerId);                  /* 209 */
    /* A default of 1 in an inverted bit means the stored bit is 0. A cleared option word therefore
       reads as enabled here, unlike bits 0 to 6, where a cleared bit reads as 0. */
    int32_t (*SetPlayerOptionBit7)(int32_t playerId, int32_t enable);  /* 210: mask 0x80, stored inverted */
    int32_t (*GetPlayerOptionBit7)(int32_t playerId);                  /* 211: reads back what 210 set; 1 by default */

    /* --- Players: weapons --- */
    int32_t (*GivePlayerWeapon)(int32_t playerId, int32_t weapon, int32_t ammo); /* 212 */
    int32_t (*SetPlayerWeapon)(int32_t playerId, int32_t weapon, int32_t ammo);  /* 213 */
    int32_t (*GetPlayerWeapon)(int32_t playerId);                                /* 214 */
    int32_t (*GetPlayerWeaponAmmo)(int32_t playerId);                            /* 215 */
    /* Expects a slot and not a weapon number. GetPlayerWeapon returns a weapon, so its result
       cannot be passed here; GetPlayerWeaponSlot is the matching getter. */
    int32_t (*SetPlayerWeaponSlot)(int32_t playerId, int32_t slot);              /* 216 */
    int32_t (*GetPlayerWeaponSlot)(int32_t playerId);                            /* 217 */
    /* Looks at any given slot, whereas GetPlayerWeapon takes no slot. Stepping through the slots
       with this and GetPlayerSlotAmmo lists what a player carries. */
    int32_t (*GetPlayerSlotWeapon)(int32_t playerId, int32_t slot);              /* 218 */
    int32_t (*GetPlayerSlotAmmo)(int32_t playerId, int32_t slot);                /* 219 */
    /* Takes a weapon number again, like GivePlayerWeapon, and not a slot. Weapon and slot are both
       integers, so the mistake shows only at run time. */
    int32_t (*RemovePlayerWeapon)(int32_t playerId, int32_t weapon);             /* 220 */
    int32_t (*ClearPlayerWeapons)(int32_t playerId);                             /* 221 */

    /* --- Players: camera, relayed event, script byte, surroundings, spectating, redirect --- */
    int32_t (*SetPlayerCamera)(int32_t playerId, float posX, float posY, float posZ, float lookAtX, float lookAtY,
                               float lookAtZ);                              /* 222 */
    /* Undoes SetPlayerCamera. A plugin that takes over the camera has to call this on each path
       that ends the scene. IsPlayerCameraControlled can serve to check whether it is still needed. */
    int32_t (*RestorePlayerCamera)(int32_t playerId);                       /* 223 */
    int32_t (*IsPlayerCameraControlled)(int32_t playerId);                  /* 224 */
    int32_t (*SendPlayerEvent167)(int32_t playerId, int32_t a, int32_t b);  /* 225 */
    /* The name says byte, so only values from 0 to 255 can be expected to come back from slot 165
       unchanged. */
    int32_t (*SetPlayerScriptByte)(int32_t playerId, int32_t value);        /* 226: getter is slot 165 */
    /* The normal "none" is -1, but an absent player gives 0. As neither is a vehicle id, testing
       for a value above 0 covers both cases. */
    int32_t (*GetPlayerSurfVehicle)(int32_t playerId);                      /* 227: -1 when none */
    /* Object 0 exists, and an absent player also gives 0. Check that the player is connected
       before trusting a result of 0; -1 means that a present player stands on no object. */
    int32_t (*GetPlayerSurfObject)(int32_t playerId);                       /* 228: -1 when none */
    int32_t (*IsPlayerAway)(int32_t playerId);                              /* 229 */
    /* Three cases share the result: a player id, -1 without a target and 0 for an absent player.
       As 0 is also the id of a player, confirm with IsPlayerConnected first. */
    int32_t (*GetPlayerSpectateTarget)(int32_t playerId);                   /* 230: -1 no target, 0 when absent */
    int32_t (*SetPlayerSpectateTarget)(int32_t playerId, int32_t targetId); /* 231 */
    int32_t (*RedirectPlayer)(int32_t playerId, const char* text1, int32_t value, const char* text2, const char* text3,
                              const char* text4); /* 232: player -1: everybody */

    /* --- Vehicles --- */
    int32_t (*CreateVehicle)(int32_t model, int32_t world, int32_t colour1, int32_t colour2, float x, float y, float z,
                             float angle);                  /* 233: vehicle id, or 0 (not -1) on failure */
    /* Deleting a vehicle inside a callback about that vehicle ends the event for the plugins
       behind this one. The id may be reused by a later CreateVehicle, which reports failure with
       0, so keep 0 as the "no vehicle" mark in own tables. */
    int32_t (*DeleteVehicle)(int32_t vehicleId);            /* 234 */
    /* Gives a player id or -1, and 0 is a valid player. The controller need not sit in the
       vehicle; GetVehicleSyncType tells in what role he acts. */
    int32_t (*GetVehicleSyncController)(int32_t vehicleId); /* 235: -1 none or absent */
    /* Distinguishes 0, a vehicle nobody syncs, from -1, a vehicle that does not exist. Both must
       be excluded before the result is taken to mean that there is a controller. */
    int32_t (*GetVehicleSyncType)(int32_t vehicleId);       /* 236: ORVX_VEHICLE_SYNC_*, -1 when absent */
    int32_t (*IsVehicleStreamedForPlayer)(int32_t vehicleId, int32_t playerId); /* 237 */
    int32_t (*SetVehicleWorld)(int32_t vehicleId, int32_t world);               /* 238 */
    /* The -1 makes this usable as an existence test for an id, since 0 can be a normal world. */
    int32_t (*GetVehicleWorld)(int32_t vehicleId);                              /* 239: -1 when absent */
    int32_t (*GetVehicleModel)(int32_t vehicleId);                              /* 240 */
    /* An empty seat gives 255 and not -1. Walking through seats 0 to 8 covers nine places. A
       missing vehicle gives 0, which looks like player 0, so make sure that the vehicle exists
       first. */
    int32_t (*GetVehicleOccupant)(int32_t vehicleId, int32_t seat);             /* 241: seat 0 driver, 1..8 passenger */
    int32_t (*RespawnVehicle)(int32_t vehicleId);                               /* 242 */
    int32_t (*SetVehicleExtraByte)(int32_t vehicleId, int32_t value);           /* 243 */
    int32_t (*GetVehicleExtraByte)(int32_t vehicleId);                          /* 244 */
    int32_t (*ExplodeVehicle)(int32_t vehicleId);                               /* 245 */
    int32_t (*IsVehicleWrecked)(int32_t vehicleId);                             /* 246 */
    /* The flag stands between the id and the coordinates. Forgetting it shifts the position by one
       argument; the call then has too few arguments and does not compile. */
    int32_t (*SetVehiclePosition)(int32_t vehicleId, int32_t removeOccupants, float x, float y, float z); /* 247 */
    int32_t (*GetVehiclePosition)(int32_t vehicleId, float* x, float* y, float* z);                       /* 248 */
    /* Four components with w last, so a rotation of nothing is 0, 0, 0, 1. Code from libraries
       that put w first has to reorder them. */
    int32_t (*SetVehicleRotation)(int32_t vehicleId, float x, float y, float z, float w);                 /* 249 */
    /* Multiply degrees by pi / 180 before the call: 90 degrees is about 1.5708. Passing 90 itself
       would be many full turns and leave the vehicle at a seemingly random angle. */
    int32_t (*SetVehicleRotationEuler)(int32_t vehicleId, float x, float y, float z);         /* 250: radians */
    int32_t (*GetVehicleRotation)(int32_t vehicleId, float* x, float* y, float* z, float* w); /* 251 */
    /* Returns radians as well, so a value read here can go straight back into
       SetVehicleRotationEuler. Several sets of Euler angles can describe one rotation, so the
       numbers need not equal those that were set. */
    int32_t (*GetVehicleRotationEuler)(int32_t vehicleId, float* x, float* y, float* z);      /* 252: radians */
    int32_t (*SetVehicleSpeed)(int32_t vehicleId, float x, float y, float z);                 /* 253 */
    int32_t (*GetVehicleSpeed)(int32_t vehicleId, float* x, float* y, float* z);              /* 254 */
    int32_t (*AddVehicleSpeed)(int32_t vehicleId, float x, float y, float z);                 /* 255 */
    /* Uses the vehicle's own axes, so the same numbers move it differently once it has turned.
       SetVehicleSpeed has no such dependence on the vehicle's orientation. */
    int32_t (*SetVehicleRelativeSpeed)(int32_t vehicleId, float x, float y, float z);         /* 256: vehicle frame */
    int32_t (*GetVehicleRelativeSpeed)(int32_t vehicleId, float* x, float* y, float* z);      /* 257: vehicle frame */
    /* Adds to the speed along the vehicle's axes, which suits a push in the direction the vehicle
       faces without computing that direction from its rotation. */
    int32_t (*AddVehicleRelativeSpeed)(int32_t vehicleId, float x, float y, float z);         /* 258: vehicle frame */
    int32_t (*SetVehicleTurnSpeed)(int32_t vehicleId, float x, float y, float z);             /* 259 */
    /* Turning speed is separate from the speed in slots 253 to 258. To bring a vehicle to rest,
       both have to be set to zero. */
    int32_t (*GetVehicleTurnSpeed)(int32_t vehicleId, float* x, float* y, float* z);          /* 260 */
    int32_t (*AddVehicleTurnSpeed)(int32_t vehicleId, float x, float y, float z);             /* 261 */
    int32_t (*SetVehicleRelativeTurnSpeed)(int32_t vehicleId, float x, float y, float z);     /* 262: vehicle frame */
    int32_t (*GetVehicleRelativeTurnSpeed)(int32_t vehicleId, float* x, float* y, float* z);  /* 263: vehicle frame */
    int32_t (*AddVehicleRelativeTurnSpeed)(int32_t vehicleId, float x, float y, float z);     /* 264: vehicle frame */
    /* Concerns the place used when the vehicle respawns and not where it is now;
       SetVehiclePosition does the latter. Position and rotation for the respawn are set by
       separate calls. */
    int32_t (*SetVehicleSpawnPosition)(int32_t vehicleId, float x, float y, float z);         /* 265 */
    /* The extra pointer has to be passed because the parameter is part of the slot's signature,
       but it may be null. Leaving it out does not compile. */
    int32_t (*GetVehicleSpawnPosition)(int32_t vehicleId, float* x, float* y, float* z,
                                       float* unused); /* 266: the fourth output is always 0 */
    int32_t (*SetVehicleSpawnRotation)(int32_t vehicleId, float x, float y, float z, float w);     /* 267 */
    int32_t (*SetVehicleSpawnRotationEuler)(int32_t vehicleId, float x, float y, float z);         /* 268: radians */
    int32_t (*GetVehicleSpawnRotation)(int32_t vehicleId, float* x, float* y, float* z, float* w); /* 269 */
    int32_t (*GetVehicleSpawnRotationEuler)(int32_t vehicleId, float* x, float* y, float* z);      /* 270: radians */
    /* In milliseconds: 60000 is one minute. A value meant as seconds would make vehicles respawn a
       thousand times sooner. */
    int32_t (*SetVehicleIdleRespawnTime)(int32_t vehicleId, int32_t milliseconds);                 /* 271: 0 disables */
    int32_t (*GetVehicleIdleRespawnTime)(int32_t vehicleId);                                       /* 272 */
    int32_t (*SetVehicleHealth)(int32_t vehicleId, float health);                                  /* 273 */
    float (*GetVehicleHealth)(int32_t vehicleId);                                                  /* 274 */
    int32_t (*SetVehicleColours)(int32_t vehicleId, int32_t colour1, int32_t colour2);             /* 275 */
    int32_t (*GetVehicleColours)(int32_t vehicleId, int32_t* colour1, int32_t* colour2);           /* 276 */
    int32_t (*SetVehicleLocked)(int32_t vehicleId, int32_t locked);                                /* 277 */
    int32_t (*IsVehicleLocked)(int32_t vehicleId);                                                 /* 278 */
    /* Changes one part of the damage and leaves the others, whereas SetVehicleDamage replaces the
       whole word. To alter a single part with the latter, read GetVehicleDamage first and keep the
       remaining bits. */
    int32_t (*SetVehicleDamagePart)(int32_t vehicleId, int32_t index, int32_t value);              /* 279 */
    int32_t (*GetVehicleDamagePart)(int32_t vehicleId, int32_t index);                             /* 280 */
    /* The upper parts are numbered separately from those in slot 279, so the same index means
       different parts in the two functions. */
    int32_t (*SetVehicleUpperDamagePart)(int32_t vehicleId, int32_t index, int32_t value);         /* 281 */
    int32_t (*GetVehicleUpperDamagePart)(int32_t vehicleId, int32_t index);                        /* 282 */
    /* Suited to copying the damage of one vehicle to another together with GetVehicleDamage, since
       the word can be passed on without knowing its parts. */
    int32_t (*SetVehicleDamage)(int32_t vehicleId, int32_t damage);      /* 283: whole damage word */
    int32_t (*GetVehicleDamage)(int32_t vehicleId);                      /* 284 */
    /* Bit 1 comes before bit 0 in the slot order. The numbers in the names are right and the
       positions are fixed, so do not sort them. */
    int32_t (*SetVehicleFlagBit1)(int32_t vehicleId, int32_t enable);    /* 285 */
    int32_t (*GetVehicleFlagBit1)(int32_t vehicleId);                    /* 286 */
    int32_t (*SetVehicleFlagBit0)(int32_t vehicleId, int32_t enable);    /* 287 */
    int32_t (*GetVehicleFlagBit0)(int32_t vehicleId);                    /* 288 */
    int32_t (*SetVehicleRadio)(int32_t vehicleId, int32_t station);      /* 289 */
    /* A station number can be 0, so an absent vehicle is reported with -1 instead. */
    int32_t (*GetVehicleRadio)(int32_t vehicleId);                       /* 290: -1 when absent */
    int32_t (*SetVehicleRadioLocked)(int32_t vehicleId, int32_t locked); /* 291 */
    int32_t (*IsVehicleRadioLocked)(int32_t vehicleId);                  /* 292 */
    /* Getter and setter stand in reverse order here. The result -1 for an absent vehicle counts as
       true in a plain test, so compare it with 1, or check that the vehicle exists first. */
    int32_t (*GetVehicleFlagBit2)(int32_t vehicleId);                    /* 293: -1 when absent; getter before setter */
    int32_t (*SetVehicleFlagBit2)(int32_t vehicleId, int32_t enable);    /* 294 */
    /* Delivers two floats in one call, either of which can be skipped with a null pointer. The
       result says whether the vehicle exists. */
    int32_t (*GetVehicleSyncFloats)(int32_t vehicleId, float* a, float* b); /* 295 */

    /* --- Vehicle handling rules (64-bit values) --- */
    int32_t (*ResetAllHandlingRules)(void);                                        /* 296 */
    /* The first argument is a model number, so the answer concerns the model and not one vehicle.
       GetVehicleModel turns a vehicle id into the number needed here. */
    int32_t (*IsHandlingRuleSet)(int32_t model, int32_t rule);                     /* 297 */
    /* Sets a rule for a whole model, while slot 303 does so for a single vehicle. The parameter
       lists have the same types, so a vehicle id passed here by mistake compiles and changes some
       other model. */
    int32_t (*SetHandlingRule)(int32_t model, int32_t rule, double value);         /* 298 */
    double (*GetHandlingRule)(int32_t model, int32_t rule);                        /* 299 */
    int32_t (*ResetHandlingRule)(int32_t model, int32_t rule);                     /* 300 */
    /* Resets the rules of one model; slot 296 covers the rules of all of them, including those set
       by other plugins. */
    int32_t (*ResetModelHandlingRules)(int32_t model);                             /* 301 */
    /* The functions with Inst in their name take a vehicle id. Vehicle ids are used again after
       deletion, so code that remembers instance rules should drop its notes when
       OnEntityPoolChange reports the vehicle as deleted. */
    int32_t (*IsInstHandlingRuleSet)(int32_t vehicleId, int32_t rule);             /* 302 */
    /* The value is a double as in slot 298. Passing an integer is fine, as the prototype converts
       it. */
    int32_t (*SetInstHandlingRule)(int32_t vehicleId, int32_t rule, double value); /* 303 */
    double (*GetInstHandlingRule)(int32_t vehicleId, int32_t rule);                /* 304 */
    int32_t (*ResetInstHandlingRule)(int32_t vehicleId, int32_t rule);             /* 305 */
    int32_t (*ResetInstHandlingRules)(int32_t vehicleId);                          /* 306 */

    /* --- Pickups --- */
    int32_t (*CreatePickup)(int32_t model, int32_t world, int32_t quantity, int32_t alpha, int32_t automatic, float x,
                            float y, float z);                                    /* 307: pickup id, or -1 when full */
    /* CreatePickup before it returns -1 when full and 0 for the first pickup, so keep -1 as the
       mark for "none" and test ids with >= 0 before deleting. */
    int32_t (*DeletePickup)(int32_t pickupId);                                    /* 308 */
    int32_t (*IsPickupStreamedForPlayer)(int32_t pickupId, int32_t playerId);     /* 309 */
    int32_t (*SetPickupWorld)(int32_t pickupId, int32_t world);                   /* 310 */
    /* World and respawn time both use -1 for an absent pickup, while the alpha, model and quantity
       getters use 0. One of the former is the better existence test. */
    int32_t (*GetPickupWorld)(int32_t pickupId);                                  /* 311: -1 when absent */
    int32_t (*GetPickupAlpha)(int32_t pickupId);                                  /* 312 */
    int32_t (*SetPickupAlpha)(int32_t pickupId, int32_t alpha);                   /* 313 */
    int32_t (*IsPickupAutomatic)(int32_t pickupId);                               /* 314 */
    /* The same switch as the automatic argument of CreatePickup, so a pickup can be changed later
       without being created again. */
    int32_t (*SetPickupAutomatic)(int32_t pickupId, int32_t automatic);           /* 315 */
    /* Zero and -1 differ when read back: 0 is a pickup that does not respawn and -1 one that does
       not exist. The time is in milliseconds, so 30000 is half a minute. */
    int32_t (*SetPickupRespawnTime)(int32_t pickupId, int32_t milliseconds);      /* 316: 0 disables respawn */
    int32_t (*GetPickupRespawnTime)(int32_t pickupId);                            /* 317: -1 when absent */
    int32_t (*RefreshPickup)(int32_t pickupId);                                   /* 318 */
    int32_t (*GetPickupPosition)(int32_t pickupId, float* x, float* y, float* z); /* 319 */
    int32_t (*SetPickupPosition)(int32_t pickupId, float x, float y, float z);    /* 320 */
    int32_t (*GetPickupModel)(int32_t pickupId);                                  /* 321 */
    int32_t (*GetPickupQuantity)(int32_t pickupId);                               /* 322 */

    /* --- Objects --- */
    int32_t (*CreateObject)(int32_t model, int32_t world, int32_t alpha, float x, float y,
                            float z);                                         /* 323: object id, or -1 when full */
    /* Object 0 is valid and CreateObject fails with -1, so a stored id has to be initialised to -1
       and not to 0; otherwise a clean-up would delete the first object. */
    int32_t (*DeleteObject)(int32_t objectId);                                /* 324 */
    int32_t (*IsObjectStreamedForPlayer)(int32_t objectId, int32_t playerId); /* 325 */
    int32_t (*GetObjectModel)(int32_t objectId);                              /* 326 */
    int32_t (*SetObjectWorld)(int32_t objectId, int32_t world);               /* 327 */
    int32_t (*GetObjectWorld)(int32_t objectId);                              /* 328: -1 when absent */
    /* The fade is given in milliseconds, as in SetPlayerAlpha. GetObjectAlpha has no time
       argument. */
    int32_t (*SetObjectAlpha)(int32_t objectId, int32_t alpha, int32_t fadeTimeMs);                      /* 329 */
    int32_t (*GetObjectAlpha)(int32_t objectId);                                                         /* 330 */
    /* The duration stands before the coordinates, and it is an integer. With 2000 the object takes
       two seconds; a nearby number such as a coordinate put there by mistake is converted
       silently. */
    int32_t (*MoveObjectTo)(int32_t objectId, int32_t durationMs, float x, float y, float z);            /* 331 */
    /* Takes a distance: an object at x = 10 moved by dx = 5 heads for 15. Repeating the call moves
       it further, while repeating MoveObjectTo with the same target does not. */
    int32_t (*MoveObjectBy)(int32_t objectId, int32_t durationMs, float dx, float dy, float dz);         /* 332 */
    int32_t (*SetObjectPosition)(int32_t objectId, float x, float y, float z);                           /* 333 */
    int32_t (*GetObjectPosition)(int32_t objectId, float* x, float* y, float* z);                        /* 334 */
    /* Rotation of an object is given with a duration in all four rotate functions; the table has
       no setter without one, unlike SetObjectPosition for the position. */
    int32_t (*RotateObjectTo)(int32_t objectId, int32_t durationMs, float x, float y, float z, float w); /* 335 */
    int32_t (*RotateObjectToEuler)(int32_t objectId, int32_t durationMs, float x, float y, float z); /* 336: radians */
    /* Applies a turn to the present rotation, so 0, 0, 0, 1 leaves the object as it is. For the
       absolute form use slot 335. */
    int32_t (*RotateObjectBy)(int32_t objectId, int32_t durationMs, float x, float y, float z, float w); /* 337 */
    int32_t (*RotateObjectByEuler)(int32_t objectId, int32_t durationMs, float x, float y, float z); /* 338: radians */
    int32_t (*GetObjectRotation)(int32_t objectId, float* x, float* y, float* z, float* w);          /* 339 */
    int32_t (*GetObjectRotationEuler)(int32_t objectId, float* x, float* y, float* z);               /* 340: radians */
    /* The two report bits are switched and read independently; setting one leaves the other alone.
       As elsewhere the argument is on or off and not a mask. */
    int32_t (*SetObjectReportBit0)(int32_t objectId, int32_t enable);                                /* 341 */
    int32_t (*GetObjectReportBit0)(int32_t objectId);                                                /* 342 */
    int32_t (*SetObjectReportBit1)(int32_t objectId, int32_t enable);                                /* 343 */
    int32_t (*GetObjectReportBit1)(int32_t objectId);                                                /* 344 */

    /* --- World option bit 15 --- */
    int32_t (*SetServerOptionBit15)(int32_t enable); /* 345: mask 0x8000 */
    /* The last world option bit is found here at slot 346, far from bits 0 to 14 in slots 45 to
       74. Code that saves all option bits must not stop at slot 74. */
    int32_t (*GetServerOptionBit15)(void);           /* 346 */

    /* --- Vehicle flag bit 3 --- */
    int32_t (*SetVehicleFlagBit3)(int32_t vehicleId, int32_t enable); /* 347 */
    /* Absent vehicles give 0, unlike the getter of bit 2, which gives -1. The two cannot share one
       check for a missing vehicle. */
    int32_t (*GetVehicleFlagBit3)(int32_t vehicleId);                 /* 348 */

    /* --- Second unique id of a player --- */
    int32_t (*GetPlayerUniqueIdV2)(int32_t playerId, char* buffer, int32_t size); /* 349 */

    /* --- Checkpoints --- */
    int32_t (*CreateCheckpoint)(int32_t ownerPlayerId, int32_t world, int32_t r, int32_t g, int32_t b, int32_t a,
                                float x, float y, float z, float radius); /* 350: owner -1: visible to every player */
    /* Ids are reused, so forget the id after this call. CreateCheckpoint returns -1 when it fails,
       and 0 is a valid checkpoint. */
    int32_t (*DeleteCheckpoint)(int32_t checkpointId);                    /* 351 */
    int32_t (*IsCheckpointStreamedForPlayer)(int32_t checkpointId, int32_t playerId); /* 352 */
    int32_t (*SetCheckpointWorld)(int32_t checkpointId, int32_t world);               /* 353 */
    int32_t (*GetCheckpointWorld)(int32_t checkpointId);                              /* 354: -1 when absent */
    int32_t (*SetCheckpointColour)(int32_t checkpointId, int32_t r, int32_t g, int32_t b, int32_t a);     /* 355 */
    /* The outputs are single bytes although SetCheckpointColour takes 32-bit integers. Passing the
       address of an int32_t through a cast would fill only one of its four bytes, so use uint8_t
       variables. */
    int32_t (*GetCheckpointColour)(int32_t checkpointId, uint8_t* r, uint8_t* g, uint8_t* b, uint8_t* a); /* 356 */
    int32_t (*SetCheckpointPosition)(int32_t checkpointId, float x, float y, float z);                    /* 357 */
    int32_t (*GetCheckpointPosition)(int32_t checkpointId, float* x, float* y, float* z);                 /* 358 */
    int32_t (*SetCheckpointRadius)(int32_t checkpointId, float radius);                                   /* 359 */
    float (*GetCheckpointRadius)(int32_t checkpointId);                                                   /* 360 */
    /* A checkpoint for everyone and a missing one both give -1. GetCheckpointWorld is -1 only for
       the missing one and so separates the two cases. */
    int32_t (*GetCheckpointOwner)(int32_t checkpointId); /* 361: -1 none or absent */

    /* --- Spheres --- */
    int32_t (*CreateSphere)(int32_t ownerPlayerId, int32_t world, int32_t r, int32_t g, int32_t b, float x, float y,
                            float z, float radius); /* 362: owner -1: visible to every player */
    /* Same rules as for checkpoints: CreateSphere fails with -1 and the id 0 is valid. Creation
       differs in one point: a sphere has no alpha value, so x follows directly after b. */
    int32_t (*DeleteSphere)(int32_t sphereId);      /* 363 */
    int32_t (*IsSphereStreamedForPlayer)(int32_t sphereId, int32_t playerId);         /* 364 */
    int32_t (*SetSphereWorld)(int32_t sphereId, int32_t world);                       /* 365 */
    int32_t (*GetSphereWorld)(int32_t sphereId);                                      /* 366: -1 when absent */
    /* Three components against four for a checkpoint. An extra alpha value copied from checkpoint
       code does not compile. */
    int32_t (*SetSphereColour)(int32_t sphereId, int32_t r, int32_t g, int32_t b);    /* 367 */
    int32_t (*GetSphereColour)(int32_t sphereId, uint8_t* r, uint8_t* g, uint8_t* b); /* 368 */
    int32_t (*SetSpherePosition)(int32_t sphereId, float x, float y, float z);        /* 369 */
    int32_t (*GetSpherePosition)(int32_t sphereId, float* x, float* y, float* z);     /* 370 */
    int32_t (*SetSphereRadius)(int32_t sphereId, float radius);                       /* 371 */
    float (*GetSphereRadius)(int32_t sphereId);                                       /* 372 */
    /* The last slot, 373, at offset 8 + 8 * 373 = 2992; its 8 bytes end the table at 3000. As with
       checkpoints, use GetSphereWorld to tell a shared sphere from a missing one. */
    int32_t (*GetSphereOwner)(int32_t sphereId);                                      /* 373: -1 none or absent */
} ServerFunctionTable;

/* ------------------------------------------------------------------------ */
/* Entry point                                                              */
/* ------------------------------------------------------------------------ */

/* Exported by every plugin. Return non-zero to accept loading, 0 to refuse.
 * Keep the three pointers: they stay valid until the process exits.
 *
 *   ORVX_PLUGIN_EXPORT int32_t OrvxPluginInit(ServerFunctionTable* functions,
 *                                             PluginCallbackTable* callbacks,
 *                                             PluginRecord* record)
 *   { ... }
 */
typedef int32_t (*OrvxPluginInitFn)(ServerFunctionTable* functions, PluginCallbackTable* callbacks,
                                    PluginRecord* record);

/* Declaring the entry here lets the compiler compare a plugin's definition with the expected
   signature; a wrong parameter list becomes a build error and not a crash at load time. Inside the
   extern "C" block the macro repeats that linkage in C++, which the language permits. A program
   that only includes the header need not define the function, because a declaration alone creates
   no reference. */
ORVX_PLUGIN_EXPORT int32_t OrvxPluginInit(ServerFunctionTable* functions, PluginCallbackTable* callbacks,
                                          PluginRecord* record);

#ifdef __cplusplus
} /* extern "C" */
#endif

/* ------------------------------------------------------------------------ */
/* Layout checks                                                            */
/* ------------------------------------------------------------------------ */

/* The layouts are a binary contract with plugins built by other compilers,
 * so every size and offset is pinned here. C99 and C++ before C++11 have no
 * static assertion; the negative-array typedef gives the same compile-time
 * failure, so the header builds as C99, C11 and any C++. */
#if defined(__cplusplus) && __cplusplus >= 201103L
#  define ORVX_STATIC_ASSERT(cond, tag) static_assert((cond), #  tag)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
/* C11 has the assertion under this keyword. The tag is turned into a string for the message, so a
   failure names the size or field concerned, for example PluginRecord_name_offset. */
#  define ORVX_STATIC_ASSERT(cond, tag) _Static_assert((cond), #  tag)
#else
/* A false condition gives an array of size -1, which no compiler may accept. The tag becomes part
   of the typedef name, so each check needs its own; C99 does not allow the same typedef twice in
   one scope. The typedef creates no object and takes no space in the plugin. */
#  define ORVX_STATIC_ASSERT(cond, tag) typedef char orvx_check_##tag[(cond) ? 1 : -1]
#endif

/* Builds the tag from the type and the field, which keeps it unique because each field is checked
   once. Only the position is tested: a field with a changed parameter list or return type still
   passes, so signatures have to be compared by eye. */
#define ORVX_CHECK_OFFSET(type, field, offset)                                                                         \
  ORVX_STATIC_ASSERT(offsetof(type, field) == (offset), type##_##field##_offset)
/* Slot s of either table sits at 8 + 8 * s. */
#define ORVX_CHECK_SLOT(type, field, slot) ORVX_CHECK_OFFSET(type, field, 8 + 8 * (slot))

/* Stops 32-bit builds at once with a message that states the cause. Without it they would fail
   too, but with hundreds of offset errors, since each slot would shrink to 4 bytes. */
ORVX_STATIC_ASSERT(sizeof(void*) == 8, orvx_requires_64_bit_pointers);
/* Floats are passed by value through the function pointers and written through output pointers, so
   both sides have to agree on their width. The struct layouts contain no float and would not
   reveal a difference. */
ORVX_STATIC_ASSERT(sizeof(float) == 4, orvx_float_is_32_bit);
/* The same reason applies to the weapon-data, client-double and handling-rule functions. A
   compiler option that shortens double to 4 bytes would pass the layout checks but break these
   calls. */
ORVX_STATIC_ASSERT(sizeof(double) == 8, orvx_double_is_64_bit);

/* Checks the end of the record, which the offsets below cannot: padding or an extra member behind
   pluginData would leave them all correct. */
ORVX_STATIC_ASSERT(sizeof(PluginRecord) == ORVX_PLUGIN_RECORD_SIZE, PluginRecord_size);
ORVX_CHECK_OFFSET(PluginRecord, structSize, 0);
ORVX_CHECK_OFFSET(PluginRecord, pluginId, 4);
ORVX_CHECK_OFFSET(PluginRecord, name, 8);
/* 8 + 32 = 40. This check fails first when the length of the name changes. */
ORVX_CHECK_OFFSET(PluginRecord, pluginData, 40);

/* The size a caller writes into structSize is this constant or sizeof; the check guarantees that
   the two agree. */
ORVX_STATIC_ASSERT(sizeof(ServerSettingsBlock) == ORVX_SERVER_SETTINGS_BLOCK_SIZE, ServerSettingsBlock_size);
ORVX_CHECK_OFFSET(ServerSettingsBlock, structSize, 0);
ORVX_CHECK_OFFSET(ServerSettingsBlock, serverName, 4);
/* Follows the name at 4 + 128 = 132, which is divisible by 4, so there is no gap. A name length
   that is not a multiple of 4 would bring in padding. */
ORVX_CHECK_OFFSET(ServerSettingsBlock, maxPlayers, 132);
ORVX_CHECK_OFFSET(ServerSettingsBlock, port, 136);
ORVX_CHECK_OFFSET(ServerSettingsBlock, flags, 140);

/* Compares the struct with the published literal, and the next line compares it with the slot
   count. Adding a callback without updating both constants fails one of them, so size and count
   cannot drift apart. */
ORVX_STATIC_ASSERT(sizeof(PluginCallbackTable) == ORVX_PLUGIN_CALLBACK_TABLE_SIZE, PluginCallbackTable_size);
ORVX_STATIC_ASSERT(sizeof(PluginCallbackTable) == 8 + 8 * ORVX_PLUGIN_CALLBACK_COUNT, PluginCallbackTable_count);
ORVX_CHECK_OFFSET(PluginCallbackTable, structSize, 0);
ORVX_CHECK_OFFSET(PluginCallbackTable, reserved, 4);
/* Slot 0 is at 8 + 8 * 0 = 8, directly behind the two header words. One check per member is needed
   because the total size stays the same when two members are exchanged. */
ORVX_CHECK_SLOT(PluginCallbackTable, OnServerInitialise, 0);
ORVX_CHECK_SLOT(PluginCallbackTable, OnServerShutdown, 1);
ORVX_CHECK_SLOT(PluginCallbackTable, OnServerFrame, 2);
ORVX_CHECK_SLOT(PluginCallbackTable, OnPlayerJoined, 3);
ORVX_CHECK_SLOT(PluginCallbackTable, OnPlayerLeft, 4);
ORVX_CHECK_SLOT(PluginCallbackTable, OnPlayerClientFlagSet, 5);
ORVX_CHECK_SLOT(PluginCallbackTable, OnPlayerClientFlagCleared, 6);
ORVX_CHECK_SLOT(PluginCallbackTable, OnPlayerClassRequest, 7);
ORVX_CHECK_SLOT(PluginCallbackTable, OnPlayerSpawnRequest, 8);
ORVX_CHECK_SLOT(PluginCallbackTable, OnPlayerSpawned, 9);
ORVX_CHECK_SLOT(PluginCallbackTable, OnPlayerDeath, 10);
ORVX_CHECK_SLOT(PluginCallbackTable, OnPlayerUpdate, 11);
ORVX_CHECK_SLOT(PluginCallbackTable, OnVehicleEntryRequest, 12);
ORVX_CHECK_SLOT(PluginCallbackTable, OnVehicleEntered, 13);
ORVX_CHECK_SLOT(PluginCallbackTable, OnVehicleLeft, 14);
ORVX_CHECK_SLOT(PluginCallbackTable, OnPlayerNameChanged, 15);
ORVX_CHECK_SLOT(PluginCallbackTable, OnPlayerStateChanged, 16);
ORVX_CHECK_SLOT(PluginCallbackTable, OnPlayerOnFootCodeChanged, 17);
ORVX_CHECK_SLOT(PluginCallbackTable, OnPlayerOnFootFlag0Changed, 18);
ORVX_CHECK_SLOT(PluginCallbackTable, OnPlayerOnFootFlag1Changed, 19);
ORVX_CHECK_SLOT(PluginCallbackTable, OnPlayerKeysChanged, 20);
ORVX_CHECK_SLOT(PluginCallbackTable, OnPickupAttempt, 21);
ORVX_CHECK_SLOT(PluginCallbackTable, OnPickupTaken, 22);
/* Pins even the unused slot, at offset 8 + 8 * 23 = 192. It proves that the place is still held
   and that the callbacks behind it keep their numbers. */
ORVX_CHECK_SLOT(PluginCallbackTable, ReservedCallback23, 23);
ORVX_CHECK_SLOT(PluginCallbackTable, OnVehicleUpdate, 24);
ORVX_CHECK_SLOT(PluginCallbackTable, OnVehicleExplode, 25);
ORVX_CHECK_SLOT(PluginCallbackTable, OnVehicleRespawn, 26);
ORVX_CHECK_SLOT(PluginCallbackTable, OnObjectShot, 27);
ORVX_CHECK_SLOT(PluginCallbackTable, OnObjectTouched, 28);
ORVX_CHECK_SLOT(PluginCallbackTable, OnPlayerChat, 29);
ORVX_CHECK_SLOT(PluginCallbackTable, OnPlayerCommand, 30);
ORVX_CHECK_SLOT(PluginCallbackTable, OnPlayerPrivateMessage, 31);
ORVX_CHECK_SLOT(PluginCallbackTable, OnPluginCommand, 32);
ORVX_CHECK_SLOT(PluginCallbackTable, OnConnectionAttempt, 33);
ORVX_CHECK_SLOT(PluginCallbackTable, OnEntityPoolChange, 34);
ORVX_CHECK_SLOT(PluginCallbackTable, OnKeyBindPressed, 35);
ORVX_CHECK_SLOT(PluginCallbackTable, OnKeyBindReleased, 36);
ORVX_CHECK_SLOT(PluginCallbackTable, OnPlayerAwayChanged, 37);
ORVX_CHECK_SLOT(PluginCallbackTable, OnPlayerSpectate, 38);
ORVX_CHECK_SLOT(PluginCallbackTable, OnClientData, 39);
ORVX_CHECK_SLOT(PluginCallbackTable, OnPerformanceReport, 40);
ORVX_CHECK_SLOT(PluginCallbackTable, OnCheckpointEntered, 41);
ORVX_CHECK_SLOT(PluginCallbackTable, OnCheckpointLeft, 42);
ORVX_CHECK_SLOT(PluginCallbackTable, OnSphereEntered, 43);
/* The check for the last member, at 360. Together with the size of 368 it shows that no member
   follows it unnoticed. */
ORVX_CHECK_SLOT(PluginCallbackTable, OnSphereLeft, 44);

/* Guards the value 3000 announced in structSize. A 375th function would make the struct 3008 bytes
   long and stop the build here until the constant and the count are raised. */
ORVX_STATIC_ASSERT(sizeof(ServerFunctionTable) == ORVX_SERVER_FUNCTION_TABLE_SIZE, ServerFunctionTable_size);
ORVX_STATIC_ASSERT(sizeof(ServerFunctionTable) == 8 + 8 * ORVX_SERVER_FUNCTION_COUNT, ServerFunctionTable_count);
ORVX_CHECK_OFFSET(ServerFunctionTable, structSize, 0);
ORVX_CHECK_OFFSET(ServerFunctionTable, reserved, 4);
/* From here on the slot number repeats the one in the comment beside the member. When they differ,
   the number in these checks is the one the compiler has confirmed. */
ORVX_CHECK_SLOT(ServerFunctionTable, GetServerVersion, 0);
ORVX_CHECK_SLOT(ServerFunctionTable, GetServerSettings, 1);
ORVX_CHECK_SLOT(ServerFunctionTable, SetPluginExports, 2);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPluginCount, 3);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPluginInfo, 4);
ORVX_CHECK_SLOT(ServerFunctionTable, FindPlugin, 5);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPluginExports, 6);
ORVX_CHECK_SLOT(ServerFunctionTable, GetCurrentTime, 7);
ORVX_CHECK_SLOT(ServerFunctionTable, LogMessage, 8);
ORVX_CHECK_SLOT(ServerFunctionTable, SendPluginCommand, 9);
ORVX_CHECK_SLOT(ServerFunctionTable, SendColouredMessage, 10);
ORVX_CHECK_SLOT(ServerFunctionTable, SendStyledMessage, 11);
ORVX_CHECK_SLOT(ServerFunctionTable, SetServerName, 12);
ORVX_CHECK_SLOT(ServerFunctionTable, GetServerName, 13);
ORVX_CHECK_SLOT(ServerFunctionTable, SetMaxPlayers, 14);
ORVX_CHECK_SLOT(ServerFunctionTable, GetMaxPlayers, 15);
ORVX_CHECK_SLOT(ServerFunctionTable, SetServerPassword, 16);
ORVX_CHECK_SLOT(ServerFunctionTable, GetServerPassword, 17);
ORVX_CHECK_SLOT(ServerFunctionTable, SetGameModeText, 18);
ORVX_CHECK_SLOT(ServerFunctionTable, GetGameModeText, 19);
ORVX_CHECK_SLOT(ServerFunctionTable, ShutdownServer, 20);
ORVX_CHECK_SLOT(ServerFunctionTable, SetWorldBounds, 21);
ORVX_CHECK_SLOT(ServerFunctionTable, GetWorldBounds, 22);
ORVX_CHECK_SLOT(ServerFunctionTable, SetAuxSettings, 23);
ORVX_CHECK_SLOT(ServerFunctionTable, GetAuxSettings, 24);
ORVX_CHECK_SLOT(ServerFunctionTable, SetTimeRate, 25);
ORVX_CHECK_SLOT(ServerFunctionTable, GetTimeRate, 26);
ORVX_CHECK_SLOT(ServerFunctionTable, SetGameHour, 27);
ORVX_CHECK_SLOT(ServerFunctionTable, GetGameHour, 28);
ORVX_CHECK_SLOT(ServerFunctionTable, SetGameMinute, 29);
ORVX_CHECK_SLOT(ServerFunctionTable, GetGameMinute, 30);
ORVX_CHECK_SLOT(ServerFunctionTable, SetClockExtra, 31);
ORVX_CHECK_SLOT(ServerFunctionTable, GetClockExtra, 32);
ORVX_CHECK_SLOT(ServerFunctionTable, SetGameFloat1, 33);
ORVX_CHECK_SLOT(ServerFunctionTable, GetGameFloat1, 34);
ORVX_CHECK_SLOT(ServerFunctionTable, SetGameFloat2, 35);
ORVX_CHECK_SLOT(ServerFunctionTable, GetGameFloat2, 36);
ORVX_CHECK_SLOT(ServerFunctionTable, SetGameFloat3, 37);
ORVX_CHECK_SLOT(ServerFunctionTable, GetGameFloat3, 38);
ORVX_CHECK_SLOT(ServerFunctionTable, SetGameFloat4, 39);
ORVX_CHECK_SLOT(ServerFunctionTable, GetGameFloat4, 40);
ORVX_CHECK_SLOT(ServerFunctionTable, SetGameByte, 41);
ORVX_CHECK_SLOT(ServerFunctionTable, GetGameByte, 42);
ORVX_CHECK_SLOT(ServerFunctionTable, SetVehicleRespawnHeight, 43);
ORVX_CHECK_SLOT(ServerFunctionTable, GetVehicleRespawnHeight, 44);
ORVX_CHECK_SLOT(ServerFunctionTable, SetServerOptionBit0, 45);
ORVX_CHECK_SLOT(ServerFunctionTable, GetServerOptionBit0, 46);
ORVX_CHECK_SLOT(ServerFunctionTable, SetServerOptionBit1, 47);
ORVX_CHECK_SLOT(ServerFunctionTable, GetServerOptionBit1, 48);
ORVX_CHECK_SLOT(ServerFunctionTable, SetServerOptionBit2, 49);
ORVX_CHECK_SLOT(ServerFunctionTable, GetServerOptionBit2, 50);
ORVX_CHECK_SLOT(ServerFunctionTable, SetServerOptionBit3, 51);
ORVX_CHECK_SLOT(ServerFunctionTable, GetServerOptionBit3, 52);
ORVX_CHECK_SLOT(ServerFunctionTable, SetServerOptionBit4, 53);
ORVX_CHECK_SLOT(ServerFunctionTable, GetServerOptionBit4, 54);
ORVX_CHECK_SLOT(ServerFunctionTable, SetServerOptionBit5, 55);
ORVX_CHECK_SLOT(ServerFunctionTable, GetServerOptionBit5, 56);
ORVX_CHECK_SLOT(ServerFunctionTable, SetServerOptionBit6, 57);
ORVX_CHECK_SLOT(ServerFunctionTable, GetServerOptionBit6, 58);
ORVX_CHECK_SLOT(ServerFunctionTable, SetServerOptionBit7, 59);
ORVX_CHECK_SLOT(ServerFunctionTable, GetServerOptionBit7, 60);
ORVX_CHECK_SLOT(ServerFunctionTable, SetServerOptionBit8, 61);
ORVX_CHECK_SLOT(ServerFunctionTable, GetServerOptionBit8, 62);
ORVX_CHECK_SLOT(ServerFunctionTable, SetServerOptionBit9, 63);
ORVX_CHECK_SLOT(ServerFunctionTable, GetServerOptionBit9, 64);
ORVX_CHECK_SLOT(ServerFunctionTable, SetServerOptionBit10, 65);
ORVX_CHECK_SLOT(ServerFunctionTable, GetServerOptionBit10, 66);
/* Confirms the unusual order: bit 14 in slot 67 at offset 8 + 8 * 67 = 544, ahead of bit 11 in
   slot 69. Members sorted by bit number would fail here. */
ORVX_CHECK_SLOT(ServerFunctionTable, SetServerOptionBit14, 67);
ORVX_CHECK_SLOT(ServerFunctionTable, GetServerOptionBit14, 68);
ORVX_CHECK_SLOT(ServerFunctionTable, SetServerOptionBit11, 69);
ORVX_CHECK_SLOT(ServerFunctionTable, GetServerOptionBit11, 70);
ORVX_CHECK_SLOT(ServerFunctionTable, SetServerOptionBit12, 71);
ORVX_CHECK_SLOT(ServerFunctionTable, GetServerOptionBit12, 72);
ORVX_CHECK_SLOT(ServerFunctionTable, SetServerOptionBit13, 73);
ORVX_CHECK_SLOT(ServerFunctionTable, GetServerOptionBit13, 74);
ORVX_CHECK_SLOT(ServerFunctionTable, SetJoinMessages, 75);
ORVX_CHECK_SLOT(ServerFunctionTable, GetJoinMessages, 76);
ORVX_CHECK_SLOT(ServerFunctionTable, SetDeathMessages, 77);
ORVX_CHECK_SLOT(ServerFunctionTable, GetDeathMessages, 78);
ORVX_CHECK_SLOT(ServerFunctionTable, SetDefaultPlayerOptionBit8, 79);
ORVX_CHECK_SLOT(ServerFunctionTable, GetDefaultPlayerOptionBit8, 80);
ORVX_CHECK_SLOT(ServerFunctionTable, CreateExplosion, 81);
ORVX_CHECK_SLOT(ServerFunctionTable, PlaySound, 82);
ORVX_CHECK_SLOT(ServerFunctionTable, AddWorldKey, 83);
ORVX_CHECK_SLOT(ServerFunctionTable, RemoveWorldKey, 84);
ORVX_CHECK_SLOT(ServerFunctionTable, ClearWorldKeys, 85);
ORVX_CHECK_SLOT(ServerFunctionTable, SetWeaponDataField, 86);
ORVX_CHECK_SLOT(ServerFunctionTable, GetWeaponDataField, 87);
ORVX_CHECK_SLOT(ServerFunctionTable, ResetWeaponDataField, 88);
ORVX_CHECK_SLOT(ServerFunctionTable, IsWeaponDataFieldModified, 89);
ORVX_CHECK_SLOT(ServerFunctionTable, ResetWeaponDataFields, 90);
ORVX_CHECK_SLOT(ServerFunctionTable, ResetAllWeaponDataFields, 91);
ORVX_CHECK_SLOT(ServerFunctionTable, GetFreeKeyBindId, 92);
ORVX_CHECK_SLOT(ServerFunctionTable, GetKeyBindData, 93);
ORVX_CHECK_SLOT(ServerFunctionTable, RegisterKeyBind, 94);
ORVX_CHECK_SLOT(ServerFunctionTable, RemoveKeyBind, 95);
ORVX_CHECK_SLOT(ServerFunctionTable, RemoveAllKeyBinds, 96);
ORVX_CHECK_SLOT(ServerFunctionTable, AddMapMarker, 97);
ORVX_CHECK_SLOT(ServerFunctionTable, RemoveMapMarker, 98);
ORVX_CHECK_SLOT(ServerFunctionTable, GetMapMarkerInfo, 99);
/* A round number for checking the arithmetic by hand: slot 100 lies at 8 + 800 = 808. */
ORVX_CHECK_SLOT(ServerFunctionTable, AddScreenImage, 100);
ORVX_CHECK_SLOT(ServerFunctionTable, RemoveScreenImage, 101);
ORVX_CHECK_SLOT(ServerFunctionTable, ShowScreenImage, 102);
ORVX_CHECK_SLOT(ServerFunctionTable, HideScreenImage, 103);
ORVX_CHECK_SLOT(ServerFunctionTable, UpdateScreenImagePairA, 104);
ORVX_CHECK_SLOT(ServerFunctionTable, UpdateScreenImagePairB, 105);
ORVX_CHECK_SLOT(ServerFunctionTable, UpdateScreenImageFloat, 106);
ORVX_CHECK_SLOT(ServerFunctionTable, UpdateScreenImageByteA, 107);
ORVX_CHECK_SLOT(ServerFunctionTable, UpdateScreenImageByteB, 108);
ORVX_CHECK_SLOT(ServerFunctionTable, AddScreenText, 109);
ORVX_CHECK_SLOT(ServerFunctionTable, RemoveScreenText, 110);
ORVX_CHECK_SLOT(ServerFunctionTable, ShowScreenText, 111);
ORVX_CHECK_SLOT(ServerFunctionTable, HideScreenText, 112);
ORVX_CHECK_SLOT(ServerFunctionTable, UpdateScreenTextPair, 113);
ORVX_CHECK_SLOT(ServerFunctionTable, UpdateScreenTextValue, 114);
ORVX_CHECK_SLOT(ServerFunctionTable, UpdateScreenTextFlag, 115);
ORVX_CHECK_SLOT(ServerFunctionTable, AddRadioStream, 116);
ORVX_CHECK_SLOT(ServerFunctionTable, RemoveRadioStream, 117);
ORVX_CHECK_SLOT(ServerFunctionTable, SetUseClasses, 118);
ORVX_CHECK_SLOT(ServerFunctionTable, GetUseClasses, 119);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPlayerClassIndex, 120);
ORVX_CHECK_SLOT(ServerFunctionTable, AddPlayerClass, 121);
ORVX_CHECK_SLOT(ServerFunctionTable, SetClassSelectPlayerPos, 122);
ORVX_CHECK_SLOT(ServerFunctionTable, SetClassSelectCameraPos, 123);
ORVX_CHECK_SLOT(ServerFunctionTable, SetClassSelectCameraLookAt, 124);
ORVX_CHECK_SLOT(ServerFunctionTable, IsPlayerAdmin, 125);
ORVX_CHECK_SLOT(ServerFunctionTable, SetPlayerAdmin, 126);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPlayerIP, 127);
ORVX_CHECK_SLOT(ServerFunctionTable, KickPlayer, 128);
ORVX_CHECK_SLOT(ServerFunctionTable, BanPlayer, 129);
ORVX_CHECK_SLOT(ServerFunctionTable, BanIP, 130);
ORVX_CHECK_SLOT(ServerFunctionTable, UnbanIP, 131);
ORVX_CHECK_SLOT(ServerFunctionTable, IsIPBanned, 132);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPlayerIdFromName, 133);
ORVX_CHECK_SLOT(ServerFunctionTable, IsPlayerConnected, 134);
ORVX_CHECK_SLOT(ServerFunctionTable, IsPlayerSpawned, 135);
ORVX_CHECK_SLOT(ServerFunctionTable, IsPlayerStreamedForPlayer, 136);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPlayerKey, 137);
ORVX_CHECK_SLOT(ServerFunctionTable, SetPlayerWorld, 138);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPlayerWorld, 139);
ORVX_CHECK_SLOT(ServerFunctionTable, SetPlayerSecondaryWorld, 140);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPlayerSecondaryWorld, 141);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPlayerPrivateWorld, 142);
ORVX_CHECK_SLOT(ServerFunctionTable, IsPlayerInWorld, 143);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPlayerState, 144);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPlayerName, 145);
ORVX_CHECK_SLOT(ServerFunctionTable, SetPlayerName, 146);
ORVX_CHECK_SLOT(ServerFunctionTable, SetPlayerSkin, 147);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPlayerSkin, 148);
ORVX_CHECK_SLOT(ServerFunctionTable, SetPlayerTeam, 149);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPlayerTeam, 150);
ORVX_CHECK_SLOT(ServerFunctionTable, SetPlayerColour, 151);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPlayerColour, 152);
ORVX_CHECK_SLOT(ServerFunctionTable, SpawnPlayer, 153);
ORVX_CHECK_SLOT(ServerFunctionTable, ForcePlayerClassSelection, 154);
ORVX_CHECK_SLOT(ServerFunctionTable, ForceAllClassSelection, 155);
ORVX_CHECK_SLOT(ServerFunctionTable, GivePlayerMoney, 156);
ORVX_CHECK_SLOT(ServerFunctionTable, SetPlayerMoney, 157);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPlayerMoney, 158);
ORVX_CHECK_SLOT(ServerFunctionTable, SetPlayerScore, 159);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPlayerScore, 160);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPlayerPing, 161);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPlayerClientFlag, 162);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPlayerClientDouble, 163);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPlayerUniqueIdV1, 164);
/* The getter at slot 165 has offset 1328, its setter at slot 226 offset 1816. The checks hold the
   separated pair in place. */
ORVX_CHECK_SLOT(ServerFunctionTable, GetPlayerScriptByte, 165);
ORVX_CHECK_SLOT(ServerFunctionTable, SetPlayerHealth, 166);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPlayerHealth, 167);
ORVX_CHECK_SLOT(ServerFunctionTable, SetPlayerArmour, 168);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPlayerArmour, 169);
ORVX_CHECK_SLOT(ServerFunctionTable, SetPlayerOptionByte, 170);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPlayerOptionByte, 171);
ORVX_CHECK_SLOT(ServerFunctionTable, SetPlayerPosition, 172);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPlayerPosition, 173);
ORVX_CHECK_SLOT(ServerFunctionTable, SetPlayerSpeed, 174);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPlayerSpeed, 175);
ORVX_CHECK_SLOT(ServerFunctionTable, AddPlayerSpeed, 176);
ORVX_CHECK_SLOT(ServerFunctionTable, SetPlayerHeading, 177);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPlayerHeading, 178);
ORVX_CHECK_SLOT(ServerFunctionTable, SetPlayerAlpha, 179);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPlayerAlpha, 180);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPlayerOnFootFlag0, 181);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPlayerOnFootFlag1, 182);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPlayerOnFootCode, 183);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPlayerKeys, 184);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPlayerAimDirection, 185);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPlayerAimPosition, 186);
ORVX_CHECK_SLOT(ServerFunctionTable, PutPlayerInVehicle, 187);
ORVX_CHECK_SLOT(ServerFunctionTable, RemovePlayerFromVehicle, 188);
ORVX_CHECK_SLOT(ServerFunctionTable, IsPlayerInVehicle, 189);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPlayerVehicleSeat, 190);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPlayerVehicleId, 191);
ORVX_CHECK_SLOT(ServerFunctionTable, SetPlayerOptionBit0, 192);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPlayerOptionBit0, 193);
ORVX_CHECK_SLOT(ServerFunctionTable, SetPlayerOptionBit1, 194);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPlayerOptionBit1, 195);
ORVX_CHECK_SLOT(ServerFunctionTable, SetPlayerOptionBit2, 196);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPlayerOptionBit2, 197);
ORVX_CHECK_SLOT(ServerFunctionTable, SetPlayerOptionBit3, 198);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPlayerOptionBit3, 199);
ORVX_CHECK_SLOT(ServerFunctionTable, SetPlayerOptionBit4, 200);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPlayerOptionBit4, 201);
ORVX_CHECK_SLOT(ServerFunctionTable, SetPlayerOptionBit5, 202);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPlayerOptionBit5, 203);
ORVX_CHECK_SLOT(ServerFunctionTable, SetPlayerOptionBit6, 204);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPlayerOptionBit6, 205);
/* Slot 206, offset 1656, belongs to bit 12. Bits 8 and 7 follow in falling order, so these six
   lines must not be renumbered to look regular. */
ORVX_CHECK_SLOT(ServerFunctionTable, SetPlayerOptionBit12, 206);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPlayerOptionBit12, 207);
ORVX_CHECK_SLOT(ServerFunctionTable, SetPlayerOptionBit8, 208);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPlayerOptionBit8, 209);
ORVX_CHECK_SLOT(ServerFunctionTable, SetPlayerOptionBit7, 210);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPlayerOptionBit7, 211);
ORVX_CHECK_SLOT(ServerFunctionTable, GivePlayerWeapon, 212);
ORVX_CHECK_SLOT(ServerFunctionTable, SetPlayerWeapon, 213);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPlayerWeapon, 214);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPlayerWeaponAmmo, 215);
ORVX_CHECK_SLOT(ServerFunctionTable, SetPlayerWeaponSlot, 216);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPlayerWeaponSlot, 217);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPlayerSlotWeapon, 218);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPlayerSlotAmmo, 219);
ORVX_CHECK_SLOT(ServerFunctionTable, RemovePlayerWeapon, 220);
ORVX_CHECK_SLOT(ServerFunctionTable, ClearPlayerWeapons, 221);
ORVX_CHECK_SLOT(ServerFunctionTable, SetPlayerCamera, 222);
ORVX_CHECK_SLOT(ServerFunctionTable, RestorePlayerCamera, 223);
ORVX_CHECK_SLOT(ServerFunctionTable, IsPlayerCameraControlled, 224);
ORVX_CHECK_SLOT(ServerFunctionTable, SendPlayerEvent167, 225);
ORVX_CHECK_SLOT(ServerFunctionTable, SetPlayerScriptByte, 226);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPlayerSurfVehicle, 227);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPlayerSurfObject, 228);
ORVX_CHECK_SLOT(ServerFunctionTable, IsPlayerAway, 229);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPlayerSpectateTarget, 230);
ORVX_CHECK_SLOT(ServerFunctionTable, SetPlayerSpectateTarget, 231);
ORVX_CHECK_SLOT(ServerFunctionTable, RedirectPlayer, 232);
/* First vehicle slot, at offset 8 + 8 * 233 = 1872. A member inserted among the player functions
   would show up as errors from its position through to the end of the list. */
ORVX_CHECK_SLOT(ServerFunctionTable, CreateVehicle, 233);
ORVX_CHECK_SLOT(ServerFunctionTable, DeleteVehicle, 234);
ORVX_CHECK_SLOT(ServerFunctionTable, GetVehicleSyncController, 235);
ORVX_CHECK_SLOT(ServerFunctionTable, GetVehicleSyncType, 236);
ORVX_CHECK_SLOT(ServerFunctionTable, IsVehicleStreamedForPlayer, 237);
ORVX_CHECK_SLOT(ServerFunctionTable, SetVehicleWorld, 238);
ORVX_CHECK_SLOT(ServerFunctionTable, GetVehicleWorld, 239);
ORVX_CHECK_SLOT(ServerFunctionTable, GetVehicleModel, 240);
ORVX_CHECK_SLOT(ServerFunctionTable, GetVehicleOccupant, 241);
ORVX_CHECK_SLOT(ServerFunctionTable, RespawnVehicle, 242);
ORVX_CHECK_SLOT(ServerFunctionTable, SetVehicleExtraByte, 243);
ORVX_CHECK_SLOT(ServerFunctionTable, GetVehicleExtraByte, 244);
ORVX_CHECK_SLOT(ServerFunctionTable, ExplodeVehicle, 245);
ORVX_CHECK_SLOT(ServerFunctionTable, IsVehicleWrecked, 246);
ORVX_CHECK_SLOT(ServerFunctionTable, SetVehiclePosition, 247);
ORVX_CHECK_SLOT(ServerFunctionTable, GetVehiclePosition, 248);
ORVX_CHECK_SLOT(ServerFunctionTable, SetVehicleRotation, 249);
ORVX_CHECK_SLOT(ServerFunctionTable, SetVehicleRotationEuler, 250);
ORVX_CHECK_SLOT(ServerFunctionTable, GetVehicleRotation, 251);
ORVX_CHECK_SLOT(ServerFunctionTable, GetVehicleRotationEuler, 252);
ORVX_CHECK_SLOT(ServerFunctionTable, SetVehicleSpeed, 253);
ORVX_CHECK_SLOT(ServerFunctionTable, GetVehicleSpeed, 254);
ORVX_CHECK_SLOT(ServerFunctionTable, AddVehicleSpeed, 255);
ORVX_CHECK_SLOT(ServerFunctionTable, SetVehicleRelativeSpeed, 256);
ORVX_CHECK_SLOT(ServerFunctionTable, GetVehicleRelativeSpeed, 257);
ORVX_CHECK_SLOT(ServerFunctionTable, AddVehicleRelativeSpeed, 258);
ORVX_CHECK_SLOT(ServerFunctionTable, SetVehicleTurnSpeed, 259);
ORVX_CHECK_SLOT(ServerFunctionTable, GetVehicleTurnSpeed, 260);
ORVX_CHECK_SLOT(ServerFunctionTable, AddVehicleTurnSpeed, 261);
ORVX_CHECK_SLOT(ServerFunctionTable, SetVehicleRelativeTurnSpeed, 262);
ORVX_CHECK_SLOT(ServerFunctionTable, GetVehicleRelativeTurnSpeed, 263);
ORVX_CHECK_SLOT(ServerFunctionTable, AddVehicleRelativeTurnSpeed, 264);
ORVX_CHECK_SLOT(ServerFunctionTable, SetVehicleSpawnPosition, 265);
ORVX_CHECK_SLOT(ServerFunctionTable, GetVehicleSpawnPosition, 266);
ORVX_CHECK_SLOT(ServerFunctionTable, SetVehicleSpawnRotation, 267);
ORVX_CHECK_SLOT(ServerFunctionTable, SetVehicleSpawnRotationEuler, 268);
ORVX_CHECK_SLOT(ServerFunctionTable, GetVehicleSpawnRotation, 269);
ORVX_CHECK_SLOT(ServerFunctionTable, GetVehicleSpawnRotationEuler, 270);
ORVX_CHECK_SLOT(ServerFunctionTable, SetVehicleIdleRespawnTime, 271);
ORVX_CHECK_SLOT(ServerFunctionTable, GetVehicleIdleRespawnTime, 272);
ORVX_CHECK_SLOT(ServerFunctionTable, SetVehicleHealth, 273);
ORVX_CHECK_SLOT(ServerFunctionTable, GetVehicleHealth, 274);
ORVX_CHECK_SLOT(ServerFunctionTable, SetVehicleColours, 275);
ORVX_CHECK_SLOT(ServerFunctionTable, GetVehicleColours, 276);
ORVX_CHECK_SLOT(ServerFunctionTable, SetVehicleLocked, 277);
ORVX_CHECK_SLOT(ServerFunctionTable, IsVehicleLocked, 278);
ORVX_CHECK_SLOT(ServerFunctionTable, SetVehicleDamagePart, 279);
ORVX_CHECK_SLOT(ServerFunctionTable, GetVehicleDamagePart, 280);
ORVX_CHECK_SLOT(ServerFunctionTable, SetVehicleUpperDamagePart, 281);
ORVX_CHECK_SLOT(ServerFunctionTable, GetVehicleUpperDamagePart, 282);
ORVX_CHECK_SLOT(ServerFunctionTable, SetVehicleDamage, 283);
ORVX_CHECK_SLOT(ServerFunctionTable, GetVehicleDamage, 284);
/* Bit 1 in slot 285 and bit 0 in slot 287. Exchanging them would keep the size and the signatures
   the same, so only these offset checks would notice. */
ORVX_CHECK_SLOT(ServerFunctionTable, SetVehicleFlagBit1, 285);
ORVX_CHECK_SLOT(ServerFunctionTable, GetVehicleFlagBit1, 286);
ORVX_CHECK_SLOT(ServerFunctionTable, SetVehicleFlagBit0, 287);
ORVX_CHECK_SLOT(ServerFunctionTable, GetVehicleFlagBit0, 288);
ORVX_CHECK_SLOT(ServerFunctionTable, SetVehicleRadio, 289);
ORVX_CHECK_SLOT(ServerFunctionTable, GetVehicleRadio, 290);
ORVX_CHECK_SLOT(ServerFunctionTable, SetVehicleRadioLocked, 291);
ORVX_CHECK_SLOT(ServerFunctionTable, IsVehicleRadioLocked, 292);
/* The getter is at 8 + 8 * 293 = 2352 and the setter at 2360. Putting them in the usual order
   would make a plugin that reads the bit call the setter without its second argument. */
ORVX_CHECK_SLOT(ServerFunctionTable, GetVehicleFlagBit2, 293);
ORVX_CHECK_SLOT(ServerFunctionTable, SetVehicleFlagBit2, 294);
ORVX_CHECK_SLOT(ServerFunctionTable, GetVehicleSyncFloats, 295);
ORVX_CHECK_SLOT(ServerFunctionTable, ResetAllHandlingRules, 296);
ORVX_CHECK_SLOT(ServerFunctionTable, IsHandlingRuleSet, 297);
ORVX_CHECK_SLOT(ServerFunctionTable, SetHandlingRule, 298);
ORVX_CHECK_SLOT(ServerFunctionTable, GetHandlingRule, 299);
ORVX_CHECK_SLOT(ServerFunctionTable, ResetHandlingRule, 300);
ORVX_CHECK_SLOT(ServerFunctionTable, ResetModelHandlingRules, 301);
ORVX_CHECK_SLOT(ServerFunctionTable, IsInstHandlingRuleSet, 302);
ORVX_CHECK_SLOT(ServerFunctionTable, SetInstHandlingRule, 303);
ORVX_CHECK_SLOT(ServerFunctionTable, GetInstHandlingRule, 304);
ORVX_CHECK_SLOT(ServerFunctionTable, ResetInstHandlingRule, 305);
ORVX_CHECK_SLOT(ServerFunctionTable, ResetInstHandlingRules, 306);
ORVX_CHECK_SLOT(ServerFunctionTable, CreatePickup, 307);
ORVX_CHECK_SLOT(ServerFunctionTable, DeletePickup, 308);
ORVX_CHECK_SLOT(ServerFunctionTable, IsPickupStreamedForPlayer, 309);
ORVX_CHECK_SLOT(ServerFunctionTable, SetPickupWorld, 310);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPickupWorld, 311);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPickupAlpha, 312);
ORVX_CHECK_SLOT(ServerFunctionTable, SetPickupAlpha, 313);
ORVX_CHECK_SLOT(ServerFunctionTable, IsPickupAutomatic, 314);
ORVX_CHECK_SLOT(ServerFunctionTable, SetPickupAutomatic, 315);
ORVX_CHECK_SLOT(ServerFunctionTable, SetPickupRespawnTime, 316);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPickupRespawnTime, 317);
ORVX_CHECK_SLOT(ServerFunctionTable, RefreshPickup, 318);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPickupPosition, 319);
ORVX_CHECK_SLOT(ServerFunctionTable, SetPickupPosition, 320);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPickupModel, 321);
ORVX_CHECK_SLOT(ServerFunctionTable, GetPickupQuantity, 322);
ORVX_CHECK_SLOT(ServerFunctionTable, CreateObject, 323);
ORVX_CHECK_SLOT(ServerFunctionTable, DeleteObject, 324);
ORVX_CHECK_SLOT(ServerFunctionTable, IsObjectStreamedForPlayer, 325);
ORVX_CHECK_SLOT(ServerFunctionTable, GetObjectModel, 326);
ORVX_CHECK_SLOT(ServerFunctionTable, SetObjectWorld, 327);
ORVX_CHECK_SLOT(ServerFunctionTable, GetObjectWorld, 328);
ORVX_CHECK_SLOT(ServerFunctionTable, SetObjectAlpha, 329);
ORVX_CHECK_SLOT(ServerFunctionTable, GetObjectAlpha, 330);
ORVX_CHECK_SLOT(ServerFunctionTable, MoveObjectTo, 331);
ORVX_CHECK_SLOT(ServerFunctionTable, MoveObjectBy, 332);
ORVX_CHECK_SLOT(ServerFunctionTable, SetObjectPosition, 333);
ORVX_CHECK_SLOT(ServerFunctionTable, GetObjectPosition, 334);
ORVX_CHECK_SLOT(ServerFunctionTable, RotateObjectTo, 335);
ORVX_CHECK_SLOT(ServerFunctionTable, RotateObjectToEuler, 336);
ORVX_CHECK_SLOT(ServerFunctionTable, RotateObjectBy, 337);
ORVX_CHECK_SLOT(ServerFunctionTable, RotateObjectByEuler, 338);
ORVX_CHECK_SLOT(ServerFunctionTable, GetObjectRotation, 339);
ORVX_CHECK_SLOT(ServerFunctionTable, GetObjectRotationEuler, 340);
ORVX_CHECK_SLOT(ServerFunctionTable, SetObjectReportBit0, 341);
ORVX_CHECK_SLOT(ServerFunctionTable, GetObjectReportBit0, 342);
ORVX_CHECK_SLOT(ServerFunctionTable, SetObjectReportBit1, 343);
ORVX_CHECK_SLOT(ServerFunctionTable, GetObjectReportBit1, 344);
/* Bit 15 at slot 345, offset 2768. It stands between the object and vehicle functions, so a search
   for the option bits has to include this place. */
ORVX_CHECK_SLOT(ServerFunctionTable, SetServerOptionBit15, 345);
ORVX_CHECK_SLOT(ServerFunctionTable, GetServerOptionBit15, 346);
ORVX_CHECK_SLOT(ServerFunctionTable, SetVehicleFlagBit3, 347);
ORVX_CHECK_SLOT(ServerFunctionTable, GetVehicleFlagBit3, 348);
/* Slot 349, offset 2800, holds the second identifier getter. Its signature equals that of slot
   164, so the compiler could not tell the two apart by type. */
ORVX_CHECK_SLOT(ServerFunctionTable, GetPlayerUniqueIdV2, 349);
ORVX_CHECK_SLOT(ServerFunctionTable, CreateCheckpoint, 350);
ORVX_CHECK_SLOT(ServerFunctionTable, DeleteCheckpoint, 351);
ORVX_CHECK_SLOT(ServerFunctionTable, IsCheckpointStreamedForPlayer, 352);
ORVX_CHECK_SLOT(ServerFunctionTable, SetCheckpointWorld, 353);
ORVX_CHECK_SLOT(ServerFunctionTable, GetCheckpointWorld, 354);
ORVX_CHECK_SLOT(ServerFunctionTable, SetCheckpointColour, 355);
ORVX_CHECK_SLOT(ServerFunctionTable, GetCheckpointColour, 356);
ORVX_CHECK_SLOT(ServerFunctionTable, SetCheckpointPosition, 357);
ORVX_CHECK_SLOT(ServerFunctionTable, GetCheckpointPosition, 358);
ORVX_CHECK_SLOT(ServerFunctionTable, SetCheckpointRadius, 359);
ORVX_CHECK_SLOT(ServerFunctionTable, GetCheckpointRadius, 360);
ORVX_CHECK_SLOT(ServerFunctionTable, GetCheckpointOwner, 361);
ORVX_CHECK_SLOT(ServerFunctionTable, CreateSphere, 362);
ORVX_CHECK_SLOT(ServerFunctionTable, DeleteSphere, 363);
ORVX_CHECK_SLOT(ServerFunctionTable, IsSphereStreamedForPlayer, 364);
ORVX_CHECK_SLOT(ServerFunctionTable, SetSphereWorld, 365);
ORVX_CHECK_SLOT(ServerFunctionTable, GetSphereWorld, 366);
ORVX_CHECK_SLOT(ServerFunctionTable, SetSphereColour, 367);
ORVX_CHECK_SLOT(ServerFunctionTable, GetSphereColour, 368);
ORVX_CHECK_SLOT(ServerFunctionTable, SetSpherePosition, 369);
ORVX_CHECK_SLOT(ServerFunctionTable, GetSpherePosition, 370);
ORVX_CHECK_SLOT(ServerFunctionTable, SetSphereRadius, 371);
ORVX_CHECK_SLOT(ServerFunctionTable, GetSphereRadius, 372);
/* Offset 2992 for the last function. The three macros are undefined after this line, so they stay
   private to the header and cannot clash with names in the including file. */
ORVX_CHECK_SLOT(ServerFunctionTable, GetSphereOwner, 373);

#undef ORVX_CHECK_SLOT
#undef ORVX_CHECK_OFFSET
#undef ORVX_STATIC_ASSERT

#endif /* ORVX_PLUGIN_H */
