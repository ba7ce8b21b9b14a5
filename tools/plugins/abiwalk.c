/* Walks the whole function table the way a careless plugin might call it:
 * every one of the 374 slots, through its own typed pointer, with ids that
 * name nothing (a free slot, -1, one past the last id, 0 for vehicles, and
 * after initialisation an entity just deleted), null out-pointers and
 * buffers, buffer sizes 0 and -5, null texts and formats, and negative
 * durations and counts. Each call must give the result the interface
 * documents for that case and write nothing but what it documents.
 *
 * The walk runs in four phases: "entry" (in OrvxPluginInit, before the
 * server exists), "nested" (from an OnPluginCommand fired inside the entry
 * point), "init" (OnServerInitialise) and "shutdown" (the first OnPlayerLeft
 * after OnServerShutdown: the pickup, object, checkpoint and sphere pools
 * are gone by then). ShutdownServer is called in the last phase only. Every
 * server-wide setting the walk changes is read before and put back after,
 * and read again to prove it. The walk assumes a server where no plugin has
 * set world keys, key binds, weapon data or handling rules (it clears them)
 * and where the class-selection scene has its defaults.
 *
 * "abiwalk.txt" gets one line per mismatch and "PHASE done calls=N
 * mismatches=M" at the end of each phase. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "orvx_plugin.h"

/* Sent by slot 9 and WalkSelf. OnPluginCommand does nothing on it, so a command sent in the middle
   of a walk cannot start another walk and overwrite the static state of the first. */
#define QUIET_COMMAND  0xAB1u
/* Sent once, at the end of OrvxPluginInit, and answered with the nested walk. It must differ from
   QUIET_COMMAND and must not be sent from WalkRows or WalkSelf, which the nested walk runs as
   well: that would recurse without end. */
#define NESTED_COMMAND 0xAB2u
/* True size of the text buffer in SCells. The largest size an argument set announces is 16, so the
   48 bytes behind it are still memory that CheckCells can compare. */
#define BUFFER_SIZE    64
/* Fills the out-cells before each call. An int32 cell then reads 0xA5A5A5A5, that is -1515870811,
   and a float cell about -2.9e-16, so a stray write shows up and so does a 0 that was never
   written. */
#define SENTINEL_BYTE  0xA5
/* No int32 or float result converted to double can reach 1e300, so the mark never collides with a
   real expectation. WalkRows compares with it exactly, so rows have to use the macro itself. */
#define ANY            1e300 /* a result that is not checked */

/* The host's function table as given to OrvxPluginInit. The pointer is kept, not a copy, so the
   table must stay in place for as long as callbacks run. It has to be set before the first Walk. */
static ServerFunctionTable* F;
/* Read again in each phase for pluginId, so the record must outlive the entry point. */
static PluginRecord* s_pRecord;
/* NULL when the file could not be opened and again after the shutdown phase has closed it. Each
   place that writes tests it first; the walk and its counters go on without a file. */
static FILE* s_pOut;
/* Set by Walk and put at the start of each mismatch line. Only the pointer is stored, which is
   enough because the callers pass string literals. */
static const char* s_szPhase;
/* Picks fWant or fWantNoServer in WalkRows and turns W_SERVER into W_NONE in CheckCells when 0. It
   is 1 in the shutdown phase too, where the server's own settings must still answer. */
static int s_bServer;   /* whether the phase has a server object */
/* Lets the ShutdownServer row run and brings the create rows back. */
static int s_bLast;     /* the shutdown phase */
static int s_bShutdown; /* OnServerShutdown has been seen */
/* Keeps the last phase to a single run although OnPlayerLeft may fire for several players. */
static int s_bWalkedShutdown;
/* Counts checks rather than strict calls: WalkRows adds one per argument set even where a row
   calls its slot twice, as slot 102 does. Walk resets it, so the figure in a done line belongs to
   one phase. */
static long s_nCalls;
/* Goes up even when there is no file to write the line to. Walk resets it along with s_nCalls. */
static long s_nMismatches;
/* The object this plugin registers as its exports. It is static because its address must stay
   valid after WalkSelf returns; the address is what gets compared later, not the value. */
static uint32_t s_nExports = 0x5EEDu;

/* ---- What a row writes ---- */

/* The out-cells a call may reach, one bit each. */
#define M_I(n) (1u << (n))        /* int32 cells 0..7 */
/* The groups take adjoining bit ranges: int32 0 to 7, uint32 8 to 11, float 12 to 19, byte 20 to
   23, single cells 24 to 27. A group cannot grow without moving those behind it. Slot 93 names
   M_I(0) and M_U(0) to M_U(2), which gives 0x701. */
#define M_U(n) (1u << (8 + (n)))  /* uint32 cells 0..3 */
#define M_F(n) (1u << (12 + (n))) /* float cells 0..7 */
#define M_B(n) (1u << (20 + (n))) /* byte cells 0..3 */
#define M_T    (1u << 24)         /* the uint64 time */
#define M_BUF  (1u << 25)         /* the text buffer */
/* The whole record counts as one cell: CheckCells compares all its bytes and does not tell which
   field changed. */
#define M_SET  (1u << 26)         /* the settings record */
/* No row names this bit, so a change of the record cell is a mismatch whatever the slot. WalkSelf
   tries the successful GetPluginInfo with a record of its own. */
#define M_REC  (1u << 27)         /* the plugin record */
/* Float cells 0 to 2, 0x7000, as slots 173 and 175 fill them. M_F4 adds cell 3, 0xF000, for slot
   22. */
#define M_F3   (M_F(0) | M_F(1) | M_F(2))
#define M_F4   (M_F3 | M_F(3))

/* How CheckCells judges the cells named in a row's mask. Cells outside the mask, and cells whose
   pointer was null, must keep the sentinel under each of these rules. */
enum EWrite
{
    /* Makes CheckCells ignore the mask, so even a cell the row named would have to stay untouched. */
    W_NONE,  /* nothing is written */
    /* For getters that fail but still answer through their out-pointers: GetPlayerPosition for the
       absent player 99 must set its three floats to 0, while GetVehiclePosition for an absent
       vehicle, a W_NONE row, must leave them alone. */
    W_ZERO,  /* each non-null cell of the mask receives 0 */
    /* Byte 0 must become 0 and the other 63 bytes must keep the sentinel, so clearing the whole
       buffer is a mismatch. With size 0 or -5 the buffer must not be touched at all. */
    W_EMPTY, /* a buffer of positive size becomes an empty text */
    /* Used by slot 7 alone: the time cannot be predicted, and it may be written with or without a
       server. */
    W_ANY,   /* the cells of the mask may take any value */
    /* For getters of server data such as GetServerName. The values are not judged, as they depend
       on how the server is set up. */
    W_SERVER /* as W_ANY while the server exists, else nothing */
};

/* ---- The absent ids of each kind ---- */

enum EKind
{
    /* The kinds index s_anIds and ABSENT_IDS, and each needs its line in ABSENT_IDS: a kind
       without one would get eight ids of 0. The kinds without an id list the dummy 0, which makes
       WalkRows run the row once per argument set. */
    K_NONE,   /* no id: once per argument set */
    /* Slot 20 alone has this kind, so ShutdownServer is not called while later phases still need a
       running server. */
    K_LAST,   /* no id, last phase only */
    K_CREATE, /* an entity create: entry and shutdown only (init creates in its setup) */
    K_PLUGIN,
    K_PLAYER,
    /* Its absent ids leave out -1, because a message or a redirect to -1 would reach everybody
       instead of being refused. The negative id tried here is -2. */
    K_ADDRESSEE, /* a player id where -1 (and 255) mean everybody */
    /* Has 0 among its absent ids. CreateVehicle also answers 0 when it refuses a model, as slot
       233 wants. */
    K_VEHICLE,
    K_OBJECT,
    K_PICKUP,
    K_CHECKPOINT,
    K_SPHERE,
    K_MARKER,
    K_IMAGE,
    K_TEXT,
    K_NEW_MARKER, /* an explicit id to create at; -1 would mean "the lowest free one" */
    K_NEW_IMAGE,
    K_NEW_TEXT,
    /* Valid stream ids run from 11 to 30, so 10 and 31 are the nearest ones outside on either
       side. */
    K_RADIO,
    K_KEYBIND,
    K_WEAPON,
    /* Valid models run from 130 to 236, so 129 and 237 try both edges. Setting and resetting a
       rule for them answers 1 all the same, while the two getters answer 0. */
    K_MODEL,
    /* Not a kind but the number of kinds, used as the first dimension of the id arrays. It has to
       stay last. */
    K_KIND_COUNT
};

/* Room per kind, the end mark in ABSENT_IDS included. The longest list is that of the vehicles,
   with four ids and the mark; at run time the init phase can add a fifth id to s_anIds. */
#define MAX_IDS 8
/* The ids WalkRows really uses: rebuilt from ABSENT_IDS at the start of each phase and, in the
   init phase, extended by ids that were just deleted. */
static int32_t s_anIds[K_KIND_COUNT][MAX_IDS];
static int s_anIdCount[K_KIND_COUNT];

/* Appends one id to the list of a kind. Duplicates are not filtered out; a repeated id only
   repeats the same calls. */
static void AddId(int nKind, int32_t nId)
{
    /* A full list drops the id without a report, so the array cannot be overrun. Longer lists need
       a larger MAX_IDS, or the extra ids are not walked. */
    if (s_anIdCount[nKind] < MAX_IDS)
        s_anIds[nKind][s_anIdCount[nKind]++] = nId;
}

/* A placeholder, because a static table cannot hold a number known only at run time. SetIds
   replaces it: with three plugins loaded the walk tries plugin id 3. */
#define PLUGIN_COUNT INT32_MIN /* stands for the number of plugins loaded so far */
/* Ends a list in ABSENT_IDS. The unfilled rest of a row is 0, and 0 is an id like any other, so
   without the mark SetIds would add those zeros as further ids. */
#define END_OF_IDS   INT32_MAX

/* Per kind: a free slot that is never used first, then -1 and one past the
 * last id (player 99 never joins the walk's server). */
static const int32_t ABSENT_IDS[K_KIND_COUNT][MAX_IDS] = {
    [K_NONE] = {0, END_OF_IDS},
    [K_LAST] = {0, END_OF_IDS},
    [K_CREATE] = {0, END_OF_IDS},
    [K_PLUGIN] = {PLUGIN_COUNT, -1, 1000, END_OF_IDS},
    [K_PLAYER] = {99, -1, 100, END_OF_IDS},
    [K_ADDRESSEE] = {99, 100, -2, END_OF_IDS},
    [K_VEHICLE] = {1000, -1, 1001, 0, END_OF_IDS},
    [K_OBJECT] = {2999, -1, 3000, END_OF_IDS},
    [K_PICKUP] = {1999, -1, 2000, END_OF_IDS},
    [K_CHECKPOINT] = {1999, -1, 2000, END_OF_IDS},
    [K_SPHERE] = {1999, -1, 2000, END_OF_IDS},
    [K_MARKER] = {99, -1, 100, END_OF_IDS},
    [K_IMAGE] = {127, -1, 128, END_OF_IDS},
    [K_TEXT] = {255, -1, 256, END_OF_IDS},
    [K_NEW_MARKER] = {100, -5, END_OF_IDS},
    [K_NEW_IMAGE] = {128, -5, END_OF_IDS},
    [K_NEW_TEXT] = {256, -5, END_OF_IDS},
    [K_RADIO] = {10, 31, -1, END_OF_IDS},
    [K_KEYBIND] = {50, -1, END_OF_IDS},
    [K_WEAPON] = {34, -1, END_OF_IDS},
    [K_MODEL] = {129, 237, -1, END_OF_IDS},
};

/* Rebuilds the id lists for a phase. Each phase needs this anew, because the plugin count may have
   changed and because ids added by the init phase must not be carried over into the next one. */
static void SetIds(void)
{
    int nKind, n;
    /* Resetting the counts is enough to empty the lists; old ids in s_anIds lie beyond the count
       until AddId overwrites them. */
    memset(s_anIdCount, 0, sizeof(s_anIdCount));
    /* The inner loop stops at the end mark, or after MAX_IDS entries if there is none. For
       K_VEHICLE it adds 1000, -1, 1001 and 0 and stops at the fifth entry. */
    for (nKind = 0; nKind < K_KIND_COUNT; nKind++)
        for (n = 0; n < MAX_IDS && ABSENT_IDS[nKind][n] != END_OF_IDS; n++)
            AddId(nKind, ABSENT_IDS[nKind][n] == PLUGIN_COUNT ? (int32_t)F->GetPluginCount() : ABSENT_IDS[nKind][n]);
}

/* ---- Arguments and out-cells ---- */

/* One argument set: which out-pointers are null, the buffer and its size. */
typedef struct
{
    const char* szName;
    /* Covers the time, buffer, settings and record pointers as well as the numbered cells. */
    int bAllNull;  /* every pointer null */
    /* Mixes null and valid pointers in one call: GetWorldBounds then gets its first and third
       pointers null and the second and fourth valid, so the callee has to test each one by itself. */
    int bEvenNull; /* the even cells of each type null */
    /* The size handed to the text getters, not the true size of the storage, which is BUFFER_SIZE
       in each set. */
    int32_t nSize;
} SVariant;

/* Each row is called with each of these sets. The first pairs a null buffer with the usable size
   16, so a callee that looks at the size alone would write through null. Only "size16" offers a
   buffer that may be written; the last two pass the buffer but no room. */
static const SVariant VARIANTS[] = {
    {"nulls", 1, 0, 16},
    {"size16", 0, 0, 16},
    {"size0", 0, 0, 0},
    {"size-5", 0, 1, -5},
};
/* Cast to int so that the loop in WalkRows compares signed with signed. */
#define VARIANT_COUNT ((int)(sizeof(VARIANTS) / sizeof(VARIANTS[0])))

/* Storage for each out-pointer a call can be given, in one block so that a single copy resets it.
   A cell added here also needs a pointer in SArgs, a mask bit and a check in CheckCells, or writes
   to it go unnoticed. */
typedef struct
{
    int32_t aI[8];
    uint32_t aU[4];
    float aF[8];
    uint8_t aB[4];
    uint64_t nT;
    char aBuf[BUFFER_SIZE];
    ServerSettingsBlock settings;
    PluginRecord record;
} SCells;

/* What a call in ROWS sees as "a". Each pointer is either null or the address of the matching
   member of s_Cells, so CheckCells can tell from the pointer whether the cell was on offer. */
typedef struct
{
    int32_t* pI[8];
    uint32_t* pU[4];
    float* pF[8];
    uint8_t* pB[4];
    uint64_t* pT;
    char* pBuf;
    ServerSettingsBlock* pSettings;
    PluginRecord* pRecord;
    int32_t nSize;
} SArgs;

/* The cells of the current call. CheckCells has to read them before the next PrepareArgs
   overwrites them. */
static SCells s_Cells;
/* The untouched pattern, filled by Walk. Nothing may write to it during the rows, as both the
   reset before a call and the comparison after it rely on it. */
static SCells s_Sentinel;

/* Also serves as a switch value, where non-zero counts as on: slot 45 passes -5 for option bit 0
   and slot 46 then wants 1. */
#define NEG     (-5) /* durations, counts, sizes of things */
#define NEG_F   (-5.0f)
/* A null of the right type. Slots 8 to 11 pass it as the format with no arguments behind it, and
   the callee has to refuse it before formatting anything. */
#define NO_TEXT ((const char*)0) /* texts and formats */

/* Builds the arguments of the next call. It must run before each CallSlot: it wipes what the
   previous call wrote, and without that a single stray write would be reported again for the rows
   that follow. */
static void PrepareArgs(const SVariant* pVariant, SArgs* a)
{
    int i;
    /* Copying the whole block resets padding bytes too, which the memcmp checks on the settings
       and record cells would otherwise see. */
    memcpy(&s_Cells, &s_Sentinel, sizeof(s_Cells));
    for (i = 0; i < 8; i++)
    {
        const int bNull = pVariant->bAllNull || (pVariant->bEvenNull && i % 2 == 0);
        a->pI[i] = bNull ? NULL : &s_Cells.aI[i];
        a->pF[i] = bNull ? NULL : &s_Cells.aF[i];
        /* There are only four uint32 and four byte cells; a larger i would point past their
           arrays. */
        if (i < 4)
        {
            a->pU[i] = bNull ? NULL : &s_Cells.aU[i];
            a->pB[i] = bNull ? NULL : &s_Cells.aB[i];
        }
    }
    /* The single cells have no index, so bEvenNull does not touch them: these four are null in the
       "nulls" set only. */
    a->pT = pVariant->bAllNull ? NULL : &s_Cells.nT;
    a->pBuf = pVariant->bAllNull ? NULL : s_Cells.aBuf;
    a->pSettings = pVariant->bAllNull ? NULL : &s_Cells.settings;
    a->pRecord = pVariant->bAllNull ? NULL : &s_Cells.record;
    a->nSize = pVariant->nSize;
}

/* ---- The table ----
 *
 * ROW(slot, kind, result with a server, result without one, write rule,
 *     cells it may write, the call). The call sees the absent id as "id"
 * and the argument set as "a"; calls of slots without a result yield 0. */
#define ROWS(ROW)                                                                                                      \
  /* Version, plugin system, time, log, plugin commands, messages */                                                   \
  ROW(0, K_NONE, 66215, 66215, W_NONE, 0, F->GetServerVersion())                                                       \
  ROW(1, K_NONE, 1, 0, W_SERVER, M_SET, F->GetServerSettings(a->pSettings))                                            \
  ROW(2, K_PLUGIN, 0, 0, W_NONE, 0, F->SetPluginExports(id, &s_nExports, (uint32_t)NEG))                               \
  ROW(3, K_NONE, ANY, ANY, W_NONE, 0, F->GetPluginCount())                                                             \
  ROW(4, K_PLUGIN, 0, 0, W_NONE, 0, F->GetPluginInfo(id, a->pRecord))                                                  \
  ROW(5, K_NONE, -1, -1, W_NONE, 0, F->FindPlugin(NO_TEXT))                                                            \
  ROW(6, K_PLUGIN, 0, 0, W_ZERO, M_U(0), F->GetPluginExports(id, a->pU[0]) != NULL)                                    \
  ROW(7, K_NONE, 1, 1, W_ANY, M_T, F->GetCurrentTime(a->pT))                                                           \
  ROW(8, K_NONE, 0, 0, W_NONE, 0, F->LogMessage(NO_TEXT))                                                              \
  ROW(9, K_NONE, 0, 0, W_NONE, 0, F->SendPluginCommand(QUIET_COMMAND, NO_TEXT))                                        \
  ROW(10, K_ADDRESSEE, 0, 0, W_NONE, 0, F->SendColouredMessage(id, 0xFFFFFFFFu, NO_TEXT))                              \
  ROW(11, K_ADDRESSEE, 0, 0, W_NONE, 0, F->SendStyledMessage(id, NEG, NO_TEXT))                                        \
  /* Server settings and control */                                                                                    \
  ROW(12, K_NONE, 0, 0, W_NONE, 0, F->SetServerName(NO_TEXT))                                                          \
  ROW(13, K_NONE, 1, 0, W_SERVER, M_BUF, F->GetServerName(a->pBuf, a->nSize))                                          \
  ROW(14, K_NONE, 1, 0, W_NONE, 0, F->SetMaxPlayers(NEG))                                                              \
  ROW(15, K_NONE, ANY, 0, W_NONE, 0, F->GetMaxPlayers())                                                               \
  ROW(16, K_NONE, 0, 0, W_NONE, 0, F->SetServerPassword(NO_TEXT))                                                      \
  ROW(17, K_NONE, 1, 0, W_SERVER, M_BUF, F->GetServerPassword(a->pBuf, a->nSize))                                      \
  ROW(18, K_NONE, 0, 0, W_NONE, 0, F->SetGameModeText(NO_TEXT))                                                        \
  ROW(19, K_NONE, 1, 0, W_SERVER, M_BUF, F->GetGameModeText(a->pBuf, a->nSize))                                        \
  ROW(20, K_LAST, 1, 0, W_NONE, 0, F->ShutdownServer())                                                                \
  /* World bounds, auxiliary settings, clock, game settings, respawn height */                                         \
  ROW(21, K_NONE, 1, 0, W_NONE, 0, F->SetWorldBounds(NEG_F, NEG_F, NEG_F, NEG_F))                                      \
  ROW(22, K_NONE, 1, 0, W_SERVER, M_F4, F->GetWorldBounds(a->pF[0], a->pF[1], a->pF[2], a->pF[3]))                     \
  ROW(23, K_NONE, 1, 0, W_NONE, 0, F->SetAuxSettings(NEG, NEG, NEG_F, NEG_F, NEG, NEG, NEG))                           \
  ROW(24, K_NONE, 1, 0, W_SERVER, M_I(0) | M_I(1) | M_I(2) | M_I(3) | M_I(4) | M_F(0) | M_F(1),                        \
      F->GetAuxSettings(a->pI[0], a->pI[1], a->pF[0], a->pF[1], a->pI[2], a->pI[3], a->pI[4]))                         \
  ROW(25, K_NONE, 1, 0, W_NONE, 0, F->SetTimeRate(NEG))                                                                \
  ROW(26, K_NONE, ANY, 0, W_NONE, 0, F->GetTimeRate())                                                                 \
  ROW(27, K_NONE, 0, 0, W_NONE, 0, F->SetGameHour(NEG))                                                                \
  ROW(28, K_NONE, ANY, 0, W_NONE, 0, F->GetGameHour())                                                                 \
  ROW(29, K_NONE, 0, 0, W_NONE, 0, F->SetGameMinute(NEG))                                                              \
  ROW(30, K_NONE, ANY, 0, W_NONE, 0, F->GetGameMinute())                                                               \
  ROW(31, K_NONE, 1, 0, W_NONE, 0, F->SetClockExtra(NEG))                                                              \
  ROW(32, K_NONE, ANY, 0, W_NONE, 0, F->GetClockExtra())                                                               \
  ROW(33, K_NONE, 1, 0, W_NONE, 0, F->SetGameFloat1(NEG_F))                                                            \
  ROW(34, K_NONE, ANY, 0, W_NONE, 0, F->GetGameFloat1())                                                               \
  ROW(35, K_NONE, 1, 0, W_NONE, 0, F->SetGameFloat2(NEG_F))                                                            \
  ROW(36, K_NONE, ANY, 0, W_NONE, 0, F->GetGameFloat2())                                                               \
  ROW(37, K_NONE, 1, 0, W_NONE, 0, F->SetGameFloat3(NEG_F))                                                            \
  ROW(38, K_NONE, ANY, 0, W_NONE, 0, F->GetGameFloat3())                                                               \
  ROW(39, K_NONE, 1, 0, W_NONE, 0, F->SetGameFloat4(NEG_F))                                                            \
  ROW(40, K_NONE, ANY, 0, W_NONE, 0, F->GetGameFloat4())                                                               \
  ROW(41, K_NONE, 1, 0, W_NONE, 0, F->SetGameByte(NEG))                                                                \
  ROW(42, K_NONE, ANY, 0, W_NONE, 0, F->GetGameByte())                                                                 \
  ROW(43, K_NONE, 1, 0, W_NONE, 0, F->SetVehicleRespawnHeight(NEG_F))                                                  \
  ROW(44, K_NONE, ANY, 0, W_NONE, 0, F->GetVehicleRespawnHeight())                                                     \
  /* World option bits, slot order 0..10, 14, 11, 12, 13 */                                                            \
  ROW(45, K_NONE, 1, 0, W_NONE, 0, F->SetServerOptionBit0(NEG))                                                        \
  ROW(46, K_NONE, 1, 0, W_NONE, 0, F->GetServerOptionBit0())                                                           \
  ROW(47, K_NONE, 1, 0, W_NONE, 0, F->SetServerOptionBit1(NEG))                                                        \
  ROW(48, K_NONE, 1, 0, W_NONE, 0, F->GetServerOptionBit1())                                                           \
  ROW(49, K_NONE, 1, 0, W_NONE, 0, F->SetServerOptionBit2(NEG))                                                        \
  ROW(50, K_NONE, 1, 0, W_NONE, 0, F->GetServerOptionBit2())                                                           \
  ROW(51, K_NONE, 1, 0, W_NONE, 0, F->SetServerOptionBit3(NEG))                                                        \
  ROW(52, K_NONE, 1, 0, W_NONE, 0, F->GetServerOptionBit3())                                                           \
  ROW(53, K_NONE, 1, 0, W_NONE, 0, F->SetServerOptionBit4(NEG))                                                        \
  ROW(54, K_NONE, 1, 0, W_NONE, 0, F->GetServerOptionBit4())                                                           \
  ROW(55, K_NONE, 1, 0, W_NONE, 0, F->SetServerOptionBit5(NEG))                                                        \
  ROW(56, K_NONE, 1, 0, W_NONE, 0, F->GetServerOptionBit5())                                                           \
  ROW(57, K_NONE, 1, 0, W_NONE, 0, F->SetServerOptionBit6(NEG))                                                        \
  ROW(58, K_NONE, 1, 0, W_NONE, 0, F->GetServerOptionBit6())                                                           \
  ROW(59, K_NONE, 1, 0, W_NONE, 0, F->SetServerOptionBit7(NEG))                                                        \
  ROW(60, K_NONE, 1, 0, W_NONE, 0, F->GetServerOptionBit7())                                                           \
  ROW(61, K_NONE, 1, 0, W_NONE, 0, F->SetServerOptionBit8(NEG))                                                        \
  ROW(62, K_NONE, 1, 0, W_NONE, 0, F->GetServerOptionBit8())                                                           \
  ROW(63, K_NONE, 1, 0, W_NONE, 0, F->SetServerOptionBit9(NEG))                                                        \
  ROW(64, K_NONE, 1, 0, W_NONE, 0, F->GetServerOptionBit9())                                                           \
  ROW(65, K_NONE, 1, 0, W_NONE, 0, F->SetServerOptionBit10(NEG))                                                       \
  ROW(66, K_NONE, 1, 0, W_NONE, 0, F->GetServerOptionBit10())                                                          \
  ROW(67, K_NONE, 1, 0, W_NONE, 0, F->SetServerOptionBit14(NEG))                                                       \
  ROW(68, K_NONE, 1, 0, W_NONE, 0, F->GetServerOptionBit14())                                                          \
  ROW(69, K_NONE, 1, 0, W_NONE, 0, F->SetServerOptionBit11(NEG))                                                       \
  ROW(70, K_NONE, 1, 0, W_NONE, 0, F->GetServerOptionBit11())                                                          \
  ROW(71, K_NONE, 1, 0, W_NONE, 0, F->SetServerOptionBit12(NEG))                                                       \
  ROW(72, K_NONE, 1, 0, W_NONE, 0, F->GetServerOptionBit12())                                                          \
  ROW(73, K_NONE, 1, 0, W_NONE, 0, F->SetServerOptionBit13(NEG))                                                       \
  ROW(74, K_NONE, 1, 0, W_NONE, 0, F->GetServerOptionBit13())                                                          \
  /* Announcement switches, default of player option bit 8 */                                                          \
  ROW(75, K_NONE, 1, 0, W_NONE, 0, F->SetJoinMessages(NEG))                                                            \
  ROW(76, K_NONE, 1, 0, W_NONE, 0, F->GetJoinMessages())                                                               \
  ROW(77, K_NONE, 1, 0, W_NONE, 0, F->SetDeathMessages(NEG))                                                           \
  ROW(78, K_NONE, 1, 0, W_NONE, 0, F->GetDeathMessages())                                                              \
  ROW(79, K_NONE, 1, 0, W_NONE, 0, F->SetDefaultPlayerOptionBit8(NEG))                                                 \
  ROW(80, K_NONE, 1, 0, W_NONE, 0, F->GetDefaultPlayerOptionBit8())                                                    \
  /* Explosions, sounds, world keys */                                                                                 \
  ROW(81, K_NONE, 1, 0, W_NONE, 0, F->CreateExplosion(NEG, NEG, 0.0f, 0.0f, 0.0f, 99, NEG))                            \
  ROW(82, K_NONE, 1, 0, W_NONE, 0, F->PlaySound(NEG, NEG, 0.0f, 0.0f, 0.0f))                                           \
  ROW(83, K_NONE, 1, 0, W_NONE, 0, F->AddWorldKey(NEG, NEG, NEG, NEG))                                                 \
  ROW(84, K_NONE, 1, 0, W_NONE, 0, F->RemoveWorldKey(NEG, NEG, NEG, NEG))                                              \
  ROW(85, K_NONE, 1, 0, W_NONE, 0, F->ClearWorldKeys())                                                                \
  /* Weapon data */                                                                                                    \
  ROW(86, K_WEAPON, 0, 0, W_NONE, 0, F->SetWeaponDataField(id, 2, -5.0))                                               \
  ROW(87, K_WEAPON, 0, 0, W_NONE, 0, F->GetWeaponDataField(id, 2))                                                     \
  ROW(88, K_WEAPON, 1, 0, W_NONE, 0, F->ResetWeaponDataField(id, 2))                                                   \
  ROW(89, K_WEAPON, 0, 0, W_NONE, 0, F->IsWeaponDataFieldModified(id, 2))                                              \
  ROW(90, K_WEAPON, 1, 0, W_NONE, 0, F->ResetWeaponDataFields(id))                                                     \
  ROW(91, K_NONE, 1, 0, W_NONE, 0, F->ResetAllWeaponDataFields())                                                      \
  /* Key binds */                                                                                                      \
  ROW(92, K_NONE, ANY, -1, W_NONE, 0, F->GetFreeKeyBindId())                                                           \
  ROW(93, K_KEYBIND, 0, 0, W_ZERO, M_I(0) | M_U(0) | M_U(1) | M_U(2),                                                  \
      F->GetKeyBindData(id, a->pI[0], a->pU[0], a->pU[1], a->pU[2]))                                                   \
  ROW(94, K_KEYBIND, 0, 0, W_NONE, 0, F->RegisterKeyBind(id, 1, 17, 18, 19))                                           \
  ROW(95, K_KEYBIND, 0, 0, W_NONE, 0, F->RemoveKeyBind(id))                                                            \
  ROW(96, K_NONE, 0, 0, W_NONE, 0, (F->RemoveAllKeyBinds(), 0))                                                        \
  /* Map markers */                                                                                                    \
  ROW(97, K_NEW_MARKER, -1, -1, W_NONE, 0, F->AddMapMarker(id, NEG, NEG, NEG, NEG, 0.0f, 0.0f, 0.0f))                  \
  ROW(98, K_MARKER, 0, 0, W_NONE, 0, (F->RemoveMapMarker(id), 0))                                                      \
  ROW(99, K_MARKER, 0, 0, W_NONE, 0,                                                                                   \
      F->GetMapMarkerInfo(id, a->pI[0], a->pF[0], a->pF[1], a->pF[2], a->pI[1], a->pI[2], a->pI[3]))                   \
  /* Screen images: the player argument is -1 (everybody) or absent */                                                 \
  ROW(100, K_NEW_IMAGE, -1, -1, W_NONE, 0, F->AddScreenImage(id, NO_TEXT, NEG, NEG, NEG, NEG, NEG_F, NEG, NEG))        \
  ROW(101, K_IMAGE, 0, 0, W_NONE, 0, (F->RemoveScreenImage(id), 0))                                                    \
  ROW(102, K_IMAGE, 0, 0, W_NONE, 0, (F->ShowScreenImage(id, -1), F->ShowScreenImage(id, 99), 0))                      \
  ROW(103, K_IMAGE, 0, 0, W_NONE, 0, (F->HideScreenImage(id, -1), F->HideScreenImage(id, 99), 0))                      \
  ROW(104, K_IMAGE, 0, 0, W_NONE, 0, (F->UpdateScreenImagePairA(id, -1, NEG, NEG), 0))                                 \
  ROW(105, K_IMAGE, 0, 0, W_NONE, 0, (F->UpdateScreenImagePairB(id, 99, NEG, NEG), 0))                                 \
  ROW(106, K_IMAGE, 0, 0, W_NONE, 0, (F->UpdateScreenImageFloat(id, -1, NEG_F), 0))                                    \
  ROW(107, K_IMAGE, 0, 0, W_NONE, 0, (F->UpdateScreenImageByteA(id, 99, NEG), 0))                                      \
  ROW(108, K_IMAGE, 0, 0, W_NONE, 0, (F->UpdateScreenImageByteB(id, -1, NEG), 0))                                      \
  /* Screen texts */                                                                                                   \
  ROW(109, K_NEW_TEXT, -1, -1, W_NONE, 0, F->AddScreenText(id, NO_TEXT, NEG, NEG, NEG, NEG))                           \
  ROW(110, K_TEXT, 0, 0, W_NONE, 0, (F->RemoveScreenText(id), 0))                                                      \
  ROW(111, K_TEXT, 0, 0, W_NONE, 0, (F->ShowScreenText(id, -1), F->ShowScreenText(id, 99), 0))                         \
  ROW(112, K_TEXT, 0, 0, W_NONE, 0, (F->HideScreenText(id, -1), F->HideScreenText(id, 99), 0))                         \
  ROW(113, K_TEXT, 0, 0, W_NONE, 0, (F->UpdateScreenTextPair(id, -1, NEG, NEG), 0))                                    \
  ROW(114, K_TEXT, 0, 0, W_NONE, 0, (F->UpdateScreenTextValue(id, 99, NEG), 0))                                        \
  ROW(115, K_TEXT, 0, 0, W_NONE, 0, (F->UpdateScreenTextFlag(id, -1, NEG), 0))                                         \
  /* Radio streams: an id outside 11..30 changes nothing and still answers 1 */                                        \
  ROW(116, K_RADIO, 1, 0, W_NONE, 0, F->AddRadioStream(id, NO_TEXT, NO_TEXT, NEG))                                     \
  ROW(117, K_RADIO, 1, 0, W_NONE, 0, F->RemoveRadioStream(id))                                                         \
  /* Player classes and the class-selection scene (at its defaults) */                                                 \
  ROW(118, K_NONE, 1, 0, W_NONE, 0, F->SetUseClasses(NEG))                                                             \
  ROW(119, K_NONE, 1, 0, W_NONE, 0, F->GetUseClasses())                                                                \
  ROW(120, K_PLAYER, 0, 0, W_NONE, 0, F->GetPlayerClassIndex(id))                                                      \
  ROW(121, K_NONE, ANY, -1, W_NONE, 0,                                                                                 \
      F->AddPlayerClass(NEG, NEG, NEG, 0.0f, 0.0f, 0.0f, 0.0f, NEG, NEG, NEG, NEG, NEG, NEG))                          \
  ROW(122, K_NONE, 1, 0, W_NONE, 0, F->SetClassSelectPlayerPos(475.755f, -1717.149f, 63.102f))                         \
  ROW(123, K_NONE, 1, 0, W_NONE, 0, F->SetClassSelectCameraPos(477.508f, -1720.071f, 65.049f))                         \
  ROW(124, K_NONE, 1, 0, W_NONE, 0, F->SetClassSelectCameraLookAt(475.755f, -1717.149f, 63.102f))                      \
  /* Players: administration, address, lookup; kick and ban act on the id */                                           \
  ROW(125, K_PLAYER, 0, 0, W_NONE, 0, F->IsPlayerAdmin(id))                                                            \
  ROW(126, K_PLAYER, 0, 0, W_NONE, 0, F->SetPlayerAdmin(id, NEG))                                                      \
  ROW(127, K_PLAYER, 0, 0, W_EMPTY, M_BUF, F->GetPlayerIP(id, a->pBuf, a->nSize))                                      \
  ROW(128, K_PLAYER, 1, 0, W_NONE, 0, F->KickPlayer(id))                                                               \
  ROW(129, K_PLAYER, 1, 0, W_NONE, 0, F->BanPlayer(id))                                                                \
  ROW(130, K_NONE, 0, 0, W_NONE, 0, F->BanIP(NO_TEXT))                                                                 \
  ROW(131, K_NONE, 0, 0, W_NONE, 0, F->UnbanIP(NO_TEXT))                                                               \
  ROW(132, K_NONE, 0, 0, W_NONE, 0, F->IsIPBanned(NO_TEXT))                                                            \
  ROW(133, K_NONE, -1, -1, W_NONE, 0, F->GetPlayerIdFromName(NO_TEXT))                                                 \
  /* Players: presence, worlds, identity */                                                                            \
  ROW(134, K_PLAYER, 0, 0, W_NONE, 0, F->IsPlayerConnected(id))                                                        \
  ROW(135, K_PLAYER, 0, 0, W_NONE, 0, F->IsPlayerSpawned(id))                                                          \
  ROW(136, K_PLAYER, 0, 0, W_NONE, 0, F->IsPlayerStreamedForPlayer(id, 0) + F->IsPlayerStreamedForPlayer(0, id))       \
  ROW(137, K_PLAYER, 0, 0, W_NONE, 0, F->GetPlayerKey(id))                                                             \
  ROW(138, K_PLAYER, 0, 0, W_NONE, 0, F->SetPlayerWorld(id, NEG))                                                      \
  ROW(139, K_PLAYER, 0, 0, W_NONE, 0, F->GetPlayerWorld(id))                                                           \
  ROW(140, K_PLAYER, 0, 0, W_NONE, 0, F->SetPlayerSecondaryWorld(id, NEG))                                             \
  ROW(141, K_PLAYER, 0, 0, W_NONE, 0, F->GetPlayerSecondaryWorld(id))                                                  \
  ROW(142, K_PLAYER, 0, 0, W_NONE, 0, F->GetPlayerPrivateWorld(id))                                                    \
  ROW(143, K_PLAYER, 0, 0, W_NONE, 0, F->IsPlayerInWorld(id, 0))                                                       \
  ROW(144, K_PLAYER, 0, 0, W_NONE, 0, F->GetPlayerState(id))                                                           \
  ROW(145, K_PLAYER, 0, 0, W_EMPTY, M_BUF, F->GetPlayerName(id, a->pBuf, a->nSize))                                    \
  ROW(146, K_PLAYER, 0, 0, W_NONE, 0, F->SetPlayerName(id, NO_TEXT))                                                   \
  /* Players: appearance, spawning, money, score */                                                                    \
  ROW(147, K_PLAYER, 0, 0, W_NONE, 0, F->SetPlayerSkin(id, NEG))                                                       \
  ROW(148, K_PLAYER, 0, 0, W_NONE, 0, F->GetPlayerSkin(id))                                                            \
  ROW(149, K_PLAYER, 0, 0, W_NONE, 0, F->SetPlayerTeam(id, NEG))                                                       \
  ROW(150, K_PLAYER, 0, 0, W_NONE, 0, F->GetPlayerTeam(id))                                                            \
  ROW(151, K_PLAYER, 0, 0, W_NONE, 0, F->SetPlayerColour(id, 0xFFFFFFFFu))                                             \
  ROW(152, K_PLAYER, -1, -1, W_NONE, 0, F->GetPlayerColour(id))                                                        \
  ROW(153, K_PLAYER, 0, 0, W_NONE, 0, F->SpawnPlayer(id))                                                              \
  ROW(154, K_PLAYER, 0, 0, W_NONE, 0, F->ForcePlayerClassSelection(id))                                                \
  ROW(155, K_NONE, 1, 0, W_NONE, 0, F->ForceAllClassSelection())                                                       \
  ROW(156, K_PLAYER, 0, 0, W_NONE, 0, F->GivePlayerMoney(id, NEG))                                                     \
  ROW(157, K_PLAYER, 0, 0, W_NONE, 0, F->SetPlayerMoney(id, NEG))                                                      \
  ROW(158, K_PLAYER, 0, 0, W_NONE, 0, F->GetPlayerMoney(id))                                                           \
  ROW(159, K_PLAYER, 0, 0, W_NONE, 0, F->SetPlayerScore(id, NEG))                                                      \
  ROW(160, K_PLAYER, 0, 0, W_NONE, 0, F->GetPlayerScore(id))                                                           \
  /* Players: connection and client data */                                                                            \
  ROW(161, K_PLAYER, -1, -1, W_NONE, 0, F->GetPlayerPing(id))                                                          \
  ROW(162, K_PLAYER, 0, 0, W_NONE, 0, F->GetPlayerClientFlag(id))                                                      \
  ROW(163, K_PLAYER, 0, 0, W_NONE, 0, F->GetPlayerClientDouble(id))                                                    \
  ROW(164, K_PLAYER, 0, 0, W_EMPTY, M_BUF, F->GetPlayerUniqueIdV1(id, a->pBuf, a->nSize))                              \
  ROW(165, K_PLAYER, 0, 0, W_NONE, 0, F->GetPlayerScriptByte(id))                                                      \
  /* Players: health, armour, option byte, movement, alpha */                                                          \
  ROW(166, K_PLAYER, 0, 0, W_NONE, 0, F->SetPlayerHealth(id, NEG_F))                                                   \
  ROW(167, K_PLAYER, 0, 0, W_NONE, 0, F->GetPlayerHealth(id))                                                          \
  ROW(168, K_PLAYER, 0, 0, W_NONE, 0, F->SetPlayerArmour(id, NEG_F))                                                   \
  ROW(169, K_PLAYER, 0, 0, W_NONE, 0, F->GetPlayerArmour(id))                                                          \
  ROW(170, K_PLAYER, 0, 0, W_NONE, 0, F->SetPlayerOptionByte(id, NEG))                                                 \
  ROW(171, K_PLAYER, 0, 0, W_NONE, 0, F->GetPlayerOptionByte(id))                                                      \
  ROW(172, K_PLAYER, 0, 0, W_NONE, 0, F->SetPlayerPosition(id, NEG_F, NEG_F, NEG_F))                                   \
  ROW(173, K_PLAYER, 0, 0, W_ZERO, M_F3, F->GetPlayerPosition(id, a->pF[0], a->pF[1], a->pF[2]))                       \
  ROW(174, K_PLAYER, 0, 0, W_NONE, 0, F->SetPlayerSpeed(id, NEG_F, NEG_F, NEG_F))                                      \
  ROW(175, K_PLAYER, 0, 0, W_ZERO, M_F3, F->GetPlayerSpeed(id, a->pF[0], a->pF[1], a->pF[2]))                          \
  ROW(176, K_PLAYER, 0, 0, W_NONE, 0, F->AddPlayerSpeed(id, NEG_F, NEG_F, NEG_F))                                      \
  ROW(177, K_PLAYER, 0, 0, W_NONE, 0, F->SetPlayerHeading(id, NEG_F))                                                  \
  ROW(178, K_PLAYER, 0, 0, W_NONE, 0, F->GetPlayerHeading(id))                                                         \
  ROW(179, K_PLAYER, 0, 0, W_NONE, 0, F->SetPlayerAlpha(id, NEG, NEG))                                                 \
  ROW(180, K_PLAYER, 0, 0, W_NONE, 0, F->GetPlayerAlpha(id))                                                           \
  /* Players: last sync values */                                                                                      \
  ROW(181, K_PLAYER, 0, 0, W_NONE, 0, F->GetPlayerOnFootFlag0(id))                                                     \
  ROW(182, K_PLAYER, 0, 0, W_NONE, 0, F->GetPlayerOnFootFlag1(id))                                                     \
  ROW(183, K_PLAYER, -1, -1, W_NONE, 0, F->GetPlayerOnFootCode(id))                                                    \
  ROW(184, K_PLAYER, -1, -1, W_NONE, 0, F->GetPlayerKeys(id))                                                          \
  ROW(185, K_PLAYER, 0, 0, W_NONE, 0, F->GetPlayerAimDirection(id, a->pF[0], a->pF[1], a->pF[2]))                      \
  ROW(186, K_PLAYER, 0, 0, W_NONE, 0, F->GetPlayerAimPosition(id, a->pF[0], a->pF[1], a->pF[2]))                       \
  /* Players: vehicle seat (-80: no such player, as 0 would say he was put in) */                                      \
  ROW(187, K_PLAYER, -80, -80, W_NONE, 0, F->PutPlayerInVehicle(id, 1000, 0, 1, 1))                                    \
  ROW(188, K_PLAYER, 0, 0, W_NONE, 0, F->RemovePlayerFromVehicle(id))                                                  \
  ROW(189, K_PLAYER, 0, 0, W_NONE, 0, F->IsPlayerInVehicle(id))                                                        \
  ROW(190, K_PLAYER, -1, -1, W_NONE, 0, F->GetPlayerVehicleSeat(id))                                                   \
  ROW(191, K_PLAYER, 0, 0, W_NONE, 0, F->GetPlayerVehicleId(id))                                                       \
  /* Players: option flags */                                                                                          \
  ROW(192, K_PLAYER, 0, 0, W_NONE, 0, F->SetPlayerOptionBit0(id, NEG))                                                 \
  ROW(193, K_PLAYER, 0, 0, W_NONE, 0, F->GetPlayerOptionBit0(id))                                                      \
  ROW(194, K_PLAYER, 0, 0, W_NONE, 0, F->SetPlayerOptionBit1(id, NEG))                                                 \
  ROW(195, K_PLAYER, 0, 0, W_NONE, 0, F->GetPlayerOptionBit1(id))                                                      \
  ROW(196, K_PLAYER, 0, 0, W_NONE, 0, F->SetPlayerOptionBit2(id, NEG))                                                 \
  ROW(197, K_PLAYER, 0, 0, W_NONE, 0, F->GetPlayerOptionBit2(id))                                                      \
  ROW(198, K_PLAYER, 0, 0, W_NONE, 0, F->SetPlayerOptionBit3(id, NEG))                                                 \
  ROW(199, K_PLAYER, 0, 0, W_NONE, 0, F->GetPlayerOptionBit3(id))                                                      \
  ROW(200, K_PLAYER, 0, 0, W_NONE, 0, F->SetPlayerOptionBit4(id, NEG))                                                 \
  ROW(201, K_PLAYER, 0, 0, W_NONE, 0, F->GetPlayerOptionBit4(id))                                                      \
  ROW(202, K_PLAYER, 0, 0, W_NONE, 0, F->SetPlayerOptionBit5(id, NEG))                                                 \
  ROW(203, K_PLAYER, 0, 0, W_NONE, 0, F->GetPlayerOptionBit5(id))                                                      \
  ROW(204, K_PLAYER, 0, 0, W_NONE, 0, F->SetPlayerOptionBit6(id, NEG))                                                 \
  ROW(205, K_PLAYER, 0, 0, W_NONE, 0, F->GetPlayerOptionBit6(id))                                                      \
  ROW(206, K_PLAYER, 0, 0, W_NONE, 0, F->SetPlayerOptionBit12(id, NEG))                                                \
  ROW(207, K_PLAYER, 0, 0, W_NONE, 0, F->GetPlayerOptionBit12(id))                                                     \
  ROW(208, K_PLAYER, 0, 0, W_NONE, 0, F->SetPlayerOptionBit8(id, NEG))                                                 \
  ROW(209, K_PLAYER, 0, 0, W_NONE, 0, F->GetPlayerOptionBit8(id))                                                      \
  ROW(210, K_PLAYER, 0, 0, W_NONE, 0, F->SetPlayerOptionBit7(id, NEG))                                                 \
  ROW(211, K_PLAYER, 0, 0, W_NONE, 0, F->GetPlayerOptionBit7(id))                                                      \
  /* Players: weapons */                                                                                               \
  ROW(212, K_PLAYER, 0, 0, W_NONE, 0, F->GivePlayerWeapon(id, 24, NEG))                                                \
  ROW(213, K_PLAYER, 0, 0, W_NONE, 0, F->SetPlayerWeapon(id, 24, NEG))                                                 \
  ROW(214, K_PLAYER, 0, 0, W_NONE, 0, F->GetPlayerWeapon(id))                                                          \
  ROW(215, K_PLAYER, 0, 0, W_NONE, 0, F->GetPlayerWeaponAmmo(id))                                                      \
  ROW(216, K_PLAYER, 0, 0, W_NONE, 0, F->SetPlayerWeaponSlot(id, NEG))                                                 \
  ROW(217, K_PLAYER, 0, 0, W_NONE, 0, F->GetPlayerWeaponSlot(id))                                                      \
  ROW(218, K_PLAYER, 0, 0, W_NONE, 0, F->GetPlayerSlotWeapon(id, NEG))                                                 \
  ROW(219, K_PLAYER, 0, 0, W_NONE, 0, F->GetPlayerSlotAmmo(id, NEG))                                                   \
  ROW(220, K_PLAYER, 0, 0, W_NONE, 0, F->RemovePlayerWeapon(id, NEG))                                                  \
  ROW(221, K_PLAYER, 0, 0, W_NONE, 0, F->ClearPlayerWeapons(id))                                                       \
  /* Players: camera, relayed event, script byte, surroundings, spectating, redirect */                                \
  ROW(222, K_PLAYER, 0, 0, W_NONE, 0, F->SetPlayerCamera(id, NEG_F, NEG_F, NEG_F, NEG_F, NEG_F, NEG_F))                \
  ROW(223, K_PLAYER, 0, 0, W_NONE, 0, F->RestorePlayerCamera(id))                                                      \
  ROW(224, K_PLAYER, 0, 0, W_NONE, 0, F->IsPlayerCameraControlled(id))                                                 \
  ROW(225, K_PLAYER, 0, 0, W_NONE, 0, F->SendPlayerEvent167(id, NEG, NEG))                                             \
  ROW(226, K_PLAYER, 0, 0, W_NONE, 0, F->SetPlayerScriptByte(id, NEG))                                                 \
  ROW(227, K_PLAYER, -1, -1, W_NONE, 0, F->GetPlayerSurfVehicle(id))                                                   \
  ROW(228, K_PLAYER, -1, -1, W_NONE, 0, F->GetPlayerSurfObject(id))                                                    \
  ROW(229, K_PLAYER, 0, 0, W_NONE, 0, F->IsPlayerAway(id))                                                             \
  ROW(230, K_PLAYER, 0, 0, W_NONE, 0, F->GetPlayerSpectateTarget(id))                                                  \
  ROW(231, K_PLAYER, 0, 0, W_NONE, 0, F->SetPlayerSpectateTarget(id, 99))                                              \
  ROW(232, K_ADDRESSEE, 0, 0, W_NONE, 0, F->RedirectPlayer(id, NO_TEXT, NEG, NO_TEXT, NO_TEXT, NO_TEXT))               \
  /* Vehicles (CreateVehicle refuses the model) */                                                                     \
  ROW(233, K_NONE, 0, 0, W_NONE, 0, F->CreateVehicle(NEG, NEG, NEG, NEG, 0.0f, 0.0f, 0.0f, 0.0f))                      \
  ROW(234, K_VEHICLE, 0, 0, W_NONE, 0, F->DeleteVehicle(id))                                                           \
  ROW(235, K_VEHICLE, -1, -1, W_NONE, 0, F->GetVehicleSyncController(id))                                              \
  ROW(236, K_VEHICLE, -1, -1, W_NONE, 0, F->GetVehicleSyncType(id))                                                    \
  ROW(237, K_VEHICLE, 0, 0, W_NONE, 0, F->IsVehicleStreamedForPlayer(id, 0) + F->IsVehicleStreamedForPlayer(id, 99))   \
  ROW(238, K_VEHICLE, 0, 0, W_NONE, 0, F->SetVehicleWorld(id, NEG))                                                    \
  ROW(239, K_VEHICLE, -1, -1, W_NONE, 0, F->GetVehicleWorld(id))                                                       \
  ROW(240, K_VEHICLE, 0, 0, W_NONE, 0, F->GetVehicleModel(id))                                                         \
  ROW(241, K_VEHICLE, -1, -1, W_NONE, 0, F->GetVehicleOccupant(id, 0))                                                 \
  ROW(242, K_VEHICLE, 0, 0, W_NONE, 0, F->RespawnVehicle(id))                                                          \
  ROW(243, K_VEHICLE, 0, 0, W_NONE, 0, F->SetVehicleExtraByte(id, NEG))                                                \
  ROW(244, K_VEHICLE, 0, 0, W_NONE, 0, F->GetVehicleExtraByte(id))                                                     \
  ROW(245, K_VEHICLE, 0, 0, W_NONE, 0, F->ExplodeVehicle(id))                                                          \
  ROW(246, K_VEHICLE, 0, 0, W_NONE, 0, F->IsVehicleWrecked(id))                                                        \
  ROW(247, K_VEHICLE, 0, 0, W_NONE, 0, F->SetVehiclePosition(id, 1, NEG_F, NEG_F, NEG_F))                              \
  ROW(248, K_VEHICLE, 0, 0, W_NONE, 0, F->GetVehiclePosition(id, a->pF[0], a->pF[1], a->pF[2]))                        \
  ROW(249, K_VEHICLE, 0, 0, W_NONE, 0, F->SetVehicleRotation(id, NEG_F, NEG_F, NEG_F, NEG_F))                          \
  ROW(250, K_VEHICLE, 0, 0, W_NONE, 0, F->SetVehicleRotationEuler(id, NEG_F, NEG_F, NEG_F))                            \
  ROW(251, K_VEHICLE, 0, 0, W_NONE, 0, F->GetVehicleRotation(id, a->pF[0], a->pF[1], a->pF[2], a->pF[3]))              \
  ROW(252, K_VEHICLE, 0, 0, W_NONE, 0, F->GetVehicleRotationEuler(id, a->pF[0], a->pF[1], a->pF[2]))                   \
  ROW(253, K_VEHICLE, 0, 0, W_NONE, 0, F->SetVehicleSpeed(id, NEG_F, NEG_F, NEG_F))                                    \
  ROW(254, K_VEHICLE, 0, 0, W_NONE, 0, F->GetVehicleSpeed(id, a->pF[0], a->pF[1], a->pF[2]))                           \
  ROW(255, K_VEHICLE, 0, 0, W_NONE, 0, F->AddVehicleSpeed(id, NEG_F, NEG_F, NEG_F))                                    \
  ROW(256, K_VEHICLE, 0, 0, W_NONE, 0, F->SetVehicleRelativeSpeed(id, NEG_F, NEG_F, NEG_F))                            \
  ROW(257, K_VEHICLE, 0, 0, W_NONE, 0, F->GetVehicleRelativeSpeed(id, a->pF[0], a->pF[1], a->pF[2]))                   \
  ROW(258, K_VEHICLE, 0, 0, W_NONE, 0, F->AddVehicleRelativeSpeed(id, NEG_F, NEG_F, NEG_F))                            \
  ROW(259, K_VEHICLE, 0, 0, W_NONE, 0, F->SetVehicleTurnSpeed(id, NEG_F, NEG_F, NEG_F))                                \
  ROW(260, K_VEHICLE, 0, 0, W_NONE, 0, F->GetVehicleTurnSpeed(id, a->pF[0], a->pF[1], a->pF[2]))                       \
  ROW(261, K_VEHICLE, 0, 0, W_NONE, 0, F->AddVehicleTurnSpeed(id, NEG_F, NEG_F, NEG_F))                                \
  ROW(262, K_VEHICLE, 0, 0, W_NONE, 0, F->SetVehicleRelativeTurnSpeed(id, NEG_F, NEG_F, NEG_F))                        \
  ROW(263, K_VEHICLE, 0, 0, W_NONE, 0, F->GetVehicleRelativeTurnSpeed(id, a->pF[0], a->pF[1], a->pF[2]))               \
  ROW(264, K_VEHICLE, 0, 0, W_NONE, 0, F->AddVehicleRelativeTurnSpeed(id, NEG_F, NEG_F, NEG_F))                        \
  ROW(265, K_VEHICLE, 0, 0, W_NONE, 0, F->SetVehicleSpawnPosition(id, NEG_F, NEG_F, NEG_F))                            \
  ROW(266, K_VEHICLE, 0, 0, W_NONE, 0, F->GetVehicleSpawnPosition(id, a->pF[0], a->pF[1], a->pF[2], a->pF[3]))         \
  ROW(267, K_VEHICLE, 0, 0, W_NONE, 0, F->SetVehicleSpawnRotation(id, NEG_F, NEG_F, NEG_F, NEG_F))                     \
  ROW(268, K_VEHICLE, 0, 0, W_NONE, 0, F->SetVehicleSpawnRotationEuler(id, NEG_F, NEG_F, NEG_F))                       \
  ROW(269, K_VEHICLE, 0, 0, W_NONE, 0, F->GetVehicleSpawnRotation(id, a->pF[0], a->pF[1], a->pF[2], a->pF[3]))         \
  ROW(270, K_VEHICLE, 0, 0, W_NONE, 0, F->GetVehicleSpawnRotationEuler(id, a->pF[0], a->pF[1], a->pF[2]))              \
  ROW(271, K_VEHICLE, 0, 0, W_NONE, 0, F->SetVehicleIdleRespawnTime(id, NEG))                                          \
  ROW(272, K_VEHICLE, 0, 0, W_NONE, 0, F->GetVehicleIdleRespawnTime(id))                                               \
  ROW(273, K_VEHICLE, 0, 0, W_NONE, 0, F->SetVehicleHealth(id, NEG_F))                                                 \
  ROW(274, K_VEHICLE, 0, 0, W_NONE, 0, F->GetVehicleHealth(id))                                                        \
  ROW(275, K_VEHICLE, 0, 0, W_NONE, 0, F->SetVehicleColours(id, NEG, NEG))                                             \
  ROW(276, K_VEHICLE, 0, 0, W_NONE, 0, F->GetVehicleColours(id, a->pI[0], a->pI[1]))                                   \
  ROW(277, K_VEHICLE, 0, 0, W_NONE, 0, F->SetVehicleLocked(id, NEG))                                                   \
  ROW(278, K_VEHICLE, 0, 0, W_NONE, 0, F->IsVehicleLocked(id))                                                         \
  ROW(279, K_VEHICLE, 0, 0, W_NONE, 0, F->SetVehicleDamagePart(id, NEG, NEG))                                          \
  ROW(280, K_VEHICLE, 0, 0, W_NONE, 0, F->GetVehicleDamagePart(id, NEG))                                               \
  ROW(281, K_VEHICLE, 0, 0, W_NONE, 0, F->SetVehicleUpperDamagePart(id, NEG, NEG))                                     \
  ROW(282, K_VEHICLE, 0, 0, W_NONE, 0, F->GetVehicleUpperDamagePart(id, NEG))                                          \
  ROW(283, K_VEHICLE, 0, 0, W_NONE, 0, F->SetVehicleDamage(id, NEG))                                                   \
  ROW(284, K_VEHICLE, 0, 0, W_NONE, 0, F->GetVehicleDamage(id))                                                        \
  ROW(285, K_VEHICLE, 0, 0, W_NONE, 0, F->SetVehicleFlagBit1(id, NEG))                                                 \
  ROW(286, K_VEHICLE, 0, 0, W_NONE, 0, F->GetVehicleFlagBit1(id))                                                      \
  ROW(287, K_VEHICLE, 0, 0, W_NONE, 0, F->SetVehicleFlagBit0(id, NEG))                                                 \
  ROW(288, K_VEHICLE, 0, 0, W_NONE, 0, F->GetVehicleFlagBit0(id))                                                      \
  ROW(289, K_VEHICLE, 0, 0, W_NONE, 0, F->SetVehicleRadio(id, NEG))                                                    \
  ROW(290, K_VEHICLE, -1, -1, W_NONE, 0, F->GetVehicleRadio(id))                                                       \
  ROW(291, K_VEHICLE, 0, 0, W_NONE, 0, F->SetVehicleRadioLocked(id, NEG))                                              \
  ROW(292, K_VEHICLE, 0, 0, W_NONE, 0, F->IsVehicleRadioLocked(id))                                                    \
  ROW(293, K_VEHICLE, -1, -1, W_NONE, 0, F->GetVehicleFlagBit2(id))                                                    \
  ROW(294, K_VEHICLE, 0, 0, W_NONE, 0, F->SetVehicleFlagBit2(id, NEG))                                                 \
  ROW(295, K_VEHICLE, 0, 0, W_NONE, 0, F->GetVehicleSyncFloats(id, a->pF[0], a->pF[1]))                                \
  /* Handling rules: per model (models outside 130..236), per vehicle */                                               \
  ROW(296, K_NONE, 1, 0, W_NONE, 0, F->ResetAllHandlingRules())                                                        \
  ROW(297, K_MODEL, 0, 0, W_NONE, 0, F->IsHandlingRuleSet(id, 5))                                                      \
  ROW(298, K_MODEL, 1, 0, W_NONE, 0, F->SetHandlingRule(id, 5, -5.0))                                                  \
  ROW(299, K_MODEL, 0, 0, W_NONE, 0, F->GetHandlingRule(id, 5))                                                        \
  ROW(300, K_MODEL, 1, 0, W_NONE, 0, F->ResetHandlingRule(id, 5))                                                      \
  ROW(301, K_MODEL, 1, 0, W_NONE, 0, F->ResetModelHandlingRules(id))                                                   \
  ROW(302, K_VEHICLE, 0, 0, W_NONE, 0, F->IsInstHandlingRuleSet(id, 5))                                                \
  ROW(303, K_VEHICLE, 0, 0, W_NONE, 0, F->SetInstHandlingRule(id, 5, -5.0))                                            \
  ROW(304, K_VEHICLE, 0, 0, W_NONE, 0, F->GetInstHandlingRule(id, 5))                                                  \
  ROW(305, K_VEHICLE, 0, 0, W_NONE, 0, F->ResetInstHandlingRule(id, 5))                                                \
  ROW(306, K_VEHICLE, 0, 0, W_NONE, 0, F->ResetInstHandlingRules(id))                                                  \
  /* Pickups */                                                                                                        \
  ROW(307, K_CREATE, -1, -1, W_NONE, 0, F->CreatePickup(NEG, NEG, NEG, NEG, NEG, 0.0f, 0.0f, 0.0f))                    \
  ROW(308, K_PICKUP, 0, 0, W_NONE, 0, F->DeletePickup(id))                                                             \
  ROW(309, K_PICKUP, 0, 0, W_NONE, 0, F->IsPickupStreamedForPlayer(id, 0) + F->IsPickupStreamedForPlayer(id, 99))      \
  ROW(310, K_PICKUP, 0, 0, W_NONE, 0, F->SetPickupWorld(id, NEG))                                                      \
  ROW(311, K_PICKUP, -1, -1, W_NONE, 0, F->GetPickupWorld(id))                                                         \
  ROW(312, K_PICKUP, 0, 0, W_NONE, 0, F->GetPickupAlpha(id))                                                           \
  ROW(313, K_PICKUP, 0, 0, W_NONE, 0, F->SetPickupAlpha(id, NEG))                                                      \
  ROW(314, K_PICKUP, 0, 0, W_NONE, 0, F->IsPickupAutomatic(id))                                                        \
  ROW(315, K_PICKUP, 0, 0, W_NONE, 0, F->SetPickupAutomatic(id, NEG))                                                  \
  ROW(316, K_PICKUP, 0, 0, W_NONE, 0, F->SetPickupRespawnTime(id, NEG))                                                \
  ROW(317, K_PICKUP, -1, -1, W_NONE, 0, F->GetPickupRespawnTime(id))                                                   \
  ROW(318, K_PICKUP, 0, 0, W_NONE, 0, F->RefreshPickup(id))                                                            \
  ROW(319, K_PICKUP, 0, 0, W_NONE, 0, F->GetPickupPosition(id, a->pF[0], a->pF[1], a->pF[2]))                          \
  ROW(320, K_PICKUP, 0, 0, W_NONE, 0, F->SetPickupPosition(id, NEG_F, NEG_F, NEG_F))                                   \
  ROW(321, K_PICKUP, 0, 0, W_NONE, 0, F->GetPickupModel(id))                                                           \
  ROW(322, K_PICKUP, 0, 0, W_NONE, 0, F->GetPickupQuantity(id))                                                        \
  /* Objects */                                                                                                        \
  ROW(323, K_CREATE, -1, -1, W_NONE, 0, F->CreateObject(NEG, NEG, NEG, 0.0f, 0.0f, 0.0f))                              \
  ROW(324, K_OBJECT, 0, 0, W_NONE, 0, F->DeleteObject(id))                                                             \
  ROW(325, K_OBJECT, 0, 0, W_NONE, 0, F->IsObjectStreamedForPlayer(id, 0) + F->IsObjectStreamedForPlayer(id, 99))      \
  ROW(326, K_OBJECT, 0, 0, W_NONE, 0, F->GetObjectModel(id))                                                           \
  ROW(327, K_OBJECT, 0, 0, W_NONE, 0, F->SetObjectWorld(id, NEG))                                                      \
  ROW(328, K_OBJECT, -1, -1, W_NONE, 0, F->GetObjectWorld(id))                                                         \
  ROW(329, K_OBJECT, 0, 0, W_NONE, 0, F->SetObjectAlpha(id, NEG, NEG))                                                 \
  ROW(330, K_OBJECT, 0, 0, W_NONE, 0, F->GetObjectAlpha(id))                                                           \
  ROW(331, K_OBJECT, 0, 0, W_NONE, 0, F->MoveObjectTo(id, NEG, NEG_F, NEG_F, NEG_F))                                   \
  ROW(332, K_OBJECT, 0, 0, W_NONE, 0, F->MoveObjectBy(id, NEG, NEG_F, NEG_F, NEG_F))                                   \
  ROW(333, K_OBJECT, 0, 0, W_NONE, 0, F->SetObjectPosition(id, NEG_F, NEG_F, NEG_F))                                   \
  ROW(334, K_OBJECT, 0, 0, W_NONE, 0, F->GetObjectPosition(id, a->pF[0], a->pF[1], a->pF[2]))                          \
  ROW(335, K_OBJECT, 0, 0, W_NONE, 0, F->RotateObjectTo(id, NEG, NEG_F, NEG_F, NEG_F, NEG_F))                          \
  ROW(336, K_OBJECT, 0, 0, W_NONE, 0, F->RotateObjectToEuler(id, NEG, NEG_F, NEG_F, NEG_F))                            \
  ROW(337, K_OBJECT, 0, 0, W_NONE, 0, F->RotateObjectBy(id, NEG, NEG_F, NEG_F, NEG_F, NEG_F))                          \
  ROW(338, K_OBJECT, 0, 0, W_NONE, 0, F->RotateObjectByEuler(id, NEG, NEG_F, NEG_F, NEG_F))                            \
  ROW(339, K_OBJECT, 0, 0, W_NONE, 0, F->GetObjectRotation(id, a->pF[0], a->pF[1], a->pF[2], a->pF[3]))                \
  ROW(340, K_OBJECT, 0, 0, W_NONE, 0, F->GetObjectRotationEuler(id, a->pF[0], a->pF[1], a->pF[2]))                     \
  ROW(341, K_OBJECT, 0, 0, W_NONE, 0, F->SetObjectReportBit0(id, NEG))                                                 \
  ROW(342, K_OBJECT, 0, 0, W_NONE, 0, F->GetObjectReportBit0(id))                                                      \
  ROW(343, K_OBJECT, 0, 0, W_NONE, 0, F->SetObjectReportBit1(id, NEG))                                                 \
  ROW(344, K_OBJECT, 0, 0, W_NONE, 0, F->GetObjectReportBit1(id))                                                      \
  /* World option bit 15, vehicle flag bit 3, second unique id */                                                      \
  ROW(345, K_NONE, 1, 0, W_NONE, 0, F->SetServerOptionBit15(NEG))                                                      \
  ROW(346, K_NONE, 1, 0, W_NONE, 0, F->GetServerOptionBit15())                                                         \
  ROW(347, K_VEHICLE, 0, 0, W_NONE, 0, F->SetVehicleFlagBit3(id, NEG))                                                 \
  ROW(348, K_VEHICLE, 0, 0, W_NONE, 0, F->GetVehicleFlagBit3(id))                                                      \
  ROW(349, K_PLAYER, 0, 0, W_EMPTY, M_BUF, F->GetPlayerUniqueIdV2(id, a->pBuf, a->nSize))                              \
  /* Checkpoints (owner 99: nobody, so everybody) */                                                                   \
  ROW(350, K_CREATE, -1, -1, W_NONE, 0, F->CreateCheckpoint(99, NEG, NEG, NEG, NEG, NEG, 0.0f, 0.0f, 0.0f, NEG_F))     \
  ROW(351, K_CHECKPOINT, 0, 0, W_NONE, 0, F->DeleteCheckpoint(id))                                                     \
  ROW(352, K_CHECKPOINT, 0, 0, W_NONE, 0,                                                                              \
      F->IsCheckpointStreamedForPlayer(id, 0) + F->IsCheckpointStreamedForPlayer(id, 99))                              \
  ROW(353, K_CHECKPOINT, 0, 0, W_NONE, 0, F->SetCheckpointWorld(id, NEG))                                              \
  ROW(354, K_CHECKPOINT, -1, -1, W_NONE, 0, F->GetCheckpointWorld(id))                                                 \
  ROW(355, K_CHECKPOINT, 0, 0, W_NONE, 0, F->SetCheckpointColour(id, NEG, NEG, NEG, NEG))                              \
  ROW(356, K_CHECKPOINT, 0, 0, W_NONE, 0, F->GetCheckpointColour(id, a->pB[0], a->pB[1], a->pB[2], a->pB[3]))          \
  ROW(357, K_CHECKPOINT, 0, 0, W_NONE, 0, F->SetCheckpointPosition(id, NEG_F, NEG_F, NEG_F))                           \
  ROW(358, K_CHECKPOINT, 0, 0, W_NONE, 0, F->GetCheckpointPosition(id, a->pF[0], a->pF[1], a->pF[2]))                  \
  ROW(359, K_CHECKPOINT, 0, 0, W_NONE, 0, F->SetCheckpointRadius(id, NEG_F))                                           \
  ROW(360, K_CHECKPOINT, 0, 0, W_NONE, 0, F->GetCheckpointRadius(id))                                                  \
  ROW(361, K_CHECKPOINT, -1, -1, W_NONE, 0, F->GetCheckpointOwner(id))                                                 \
  /* Spheres */                                                                                                        \
  ROW(362, K_CREATE, -1, -1, W_NONE, 0, F->CreateSphere(99, NEG, NEG, NEG, NEG, 0.0f, 0.0f, 0.0f, NEG_F))              \
  ROW(363, K_SPHERE, 0, 0, W_NONE, 0, F->DeleteSphere(id))                                                             \
  ROW(364, K_SPHERE, 0, 0, W_NONE, 0, F->IsSphereStreamedForPlayer(id, 0) + F->IsSphereStreamedForPlayer(id, 99))      \
  ROW(365, K_SPHERE, 0, 0, W_NONE, 0, F->SetSphereWorld(id, NEG))                                                      \
  ROW(366, K_SPHERE, -1, -1, W_NONE, 0, F->GetSphereWorld(id))                                                         \
  ROW(367, K_SPHERE, 0, 0, W_NONE, 0, F->SetSphereColour(id, NEG, NEG, NEG))                                           \
  ROW(368, K_SPHERE, 0, 0, W_NONE, 0, F->GetSphereColour(id, a->pB[0], a->pB[1], a->pB[2]))                            \
  ROW(369, K_SPHERE, 0, 0, W_NONE, 0, F->SetSpherePosition(id, NEG_F, NEG_F, NEG_F))                                   \
  ROW(370, K_SPHERE, 0, 0, W_NONE, 0, F->GetSpherePosition(id, a->pF[0], a->pF[1], a->pF[2]))                          \
  ROW(371, K_SPHERE, 0, 0, W_NONE, 0, F->SetSphereRadius(id, NEG_F))                                                   \
  ROW(372, K_SPHERE, 0, 0, W_NONE, 0, F->GetSphereRadius(id))                                                          \
  ROW(373, K_SPHERE, -1, -1, W_NONE, 0, F->GetSphereOwner(id))

/* The part of a row that can be stored as data. The call itself is compiled into CallSlot from the
   same ROWS list, so the expectation and the call of a slot cannot drift apart. */
typedef struct
{
    /* Must equal the row's index in ROW_TABLE, which WalkRows checks. */
    int nSlot;
    /* An EKind value: the id list to go through and, for K_LAST and K_CREATE, also the phases in
       which the row runs. */
    int nKind;
    /* A double holds each int32, uint32 and float value exactly, so one type serves all slots and
       the results can be compared without a tolerance. */
    double fWant;         /* with a server */
    /* Differs from fWant where the server object itself has to act: SetMaxPlayers, slot 14, wants
       1 with a server and 0 without. Calls refused for their id or a null text want the same in
       both. */
    double fWantNoServer; /* before the server exists */
    int nWrite;
    /* Bits from the M_ macros. They count only when the write rule is not W_NONE. */
    uint32_t nCells;
} SRow;

/* Turns a ROWS entry into an SRow initialiser and drops the call. Commas in a call do no harm
   inside parentheses; an entry with two calls or without a result, such as slot 96, needs a pair
   around the whole expression for that. */
#define AS_ROW(slot, kind, want, wantNoServer, write, cells, call) {slot, kind, want, wantNoServer, write, cells},
/* Holds the rows in the order of ROWS, so moving a line there moves its index here. */
static const SRow ROW_TABLE[] = {ROWS(AS_ROW)};
#define ROW_COUNT ((int)(sizeof(ROW_TABLE) / sizeof(ROW_TABLE[0])))

/* The call of one slot, through its typed pointer. */
static double CallSlot(int nSlot, int32_t id, const SArgs* a)
{
/* The call is pasted in as text and uses the names "id" and "a", so the parameters of CallSlot
   must keep exactly these names. A slot listed twice in ROWS gives a duplicate case label and
   stops the build. */
#define AS_CASE(slot, kind, want, wantNoServer, write, cells, call)                                                    \
  case slot:                                                                                                           \
    return (double)(call);
    switch (nSlot)
    {
        /* One case per row. The compiler checks each call against the pointer type in the function
           table, so a changed signature that no longer fits shows up when this is built. */
        ROWS(AS_CASE)
    default:
        /* WalkRows takes its slots from the same list and so does not get here. No row wants
           -12345, which keeps the value apart from a real answer. */
        return -12345.0;
    }
#undef AS_CASE
}

/* ---- Checks ---- */

static void Mismatch(const char* szFormat, int nSlot, int32_t nId, const char* szVariant, double fGot, double fWant)
{
    /* Counted before the file is tested, so the total holds even without a file. The format must
       contain exactly two floating-point conversions, since two doubles are passed each time; a
       check with no such numbers fills them with 0. */
    s_nMismatches++;
    if (!s_pOut)
        return;
    /* A full line reads, for example, "init slot 45 id 0 nulls: got 0 want 1". Slot -1 marks a
       check that belongs to no single row. */
    fprintf(s_pOut, "%s slot %d id %d %s: ", s_szPhase, nSlot, nId, szVariant);
    fprintf(s_pOut, szFormat, fGot, fWant);
    fputc('\n', s_pOut);
    /* Flushed line by line, so that what was found so far is on file if a later call brings the
       process down. */
    fflush(s_pOut);
}

/* Each cell is left as it was unless the row may write it. */
static void CheckCells(const SRow* pRow, int32_t nId, const SVariant* pVariant, const SArgs* a)
{
    /* Settled once here, so that the checks below need not know about the server: in the entry
       phase slot 13 is judged like a W_NONE row, in the init phase it may fill its buffer. */
    const int nWrite = (pRow->nWrite == W_SERVER && !s_bServer) ? W_NONE : pRow->nWrite;
    /* An empty mask sends each cell into the unchanged branch of CHECK_CELL, which is how W_NONE
       is enforced. */
    const uint32_t nCells = nWrite == W_NONE ? 0 : pRow->nCells;
    int i;
/* Judges one cell. If the row does not name it or its pointer was null, it must still hold the
   sentinel; if it was on offer under W_ZERO it must be 0; the other rules accept any value. The
   message carries i as the cell index, so i must be set wherever the macro is used. */
#define CHECK_CELL(bit, changed, given, zero, name)                                                                    \
  do                                                                                                                   \
  {                                                                                                                    \
    if (!(nCells & (bit)) || !(given))                                                                                 \
    {                                                                                                                  \
      if (changed)                                                                                                     \
        Mismatch("wrote " name " %g (%g)", pRow->nSlot, nId, pVariant->szName, i, 0);                                  \
    }                                                                                                                  \
    else if (nWrite == W_ZERO && !(zero))                                                                              \
      Mismatch("left " name " %g not 0 (%g)", pRow->nSlot, nId, pVariant->szName, i, 0);                               \
  } while (0)
    /* All cells are looked at after each call, not just those the slot was given, so a write that
       lands in a neighbouring cell is seen as well. */
    for (i = 0; i < 8; i++)
    {
        /* For slot 93 with the set "size-5", pI[0], pU[0] and pU[2] are null, so their cells must
           keep the sentinel, and only the cell behind pU[1] has to be 0. */
        CHECK_CELL(M_I(i), s_Cells.aI[i] != s_Sentinel.aI[i], a->pI[i], s_Cells.aI[i] == 0, "int");
        /* A change is found by comparing bytes, so that a NaN is judged by its bits like any other
           value. The test for zero compares by value, so -0.0 passes as 0. */
        CHECK_CELL(M_F(i), memcmp(&s_Cells.aF[i], &s_Sentinel.aF[i], sizeof(float)) != 0, a->pF[i],
                   s_Cells.aF[i] == 0.0f, "float");
        if (i < 4)
        {
            CHECK_CELL(M_U(i), s_Cells.aU[i] != s_Sentinel.aU[i], a->pU[i], s_Cells.aU[i] == 0, "uint");
            CHECK_CELL(M_B(i), s_Cells.aB[i] != s_Sentinel.aB[i], a->pB[i], s_Cells.aB[i] == 0, "byte");
        }
    }
    /* The loop leaves i at 8; the single cells have no index and report 0 instead. */
    i = 0;
    CHECK_CELL(M_T, s_Cells.nT != s_Sentinel.nT, a->pT, s_Cells.nT == 0, "time");
    /* The zero test is a constant 0, so M_SET under W_ZERO would be a mismatch in any case. Slot 1
       uses W_SERVER, under which that test is not made. */
    CHECK_CELL(M_SET, memcmp(&s_Cells.settings, &s_Sentinel.settings, sizeof(s_Cells.settings)) != 0, a->pSettings, 0,
               "settings");
    CHECK_CELL(M_REC, memcmp(&s_Cells.record, &s_Sentinel.record, sizeof(s_Cells.record)) != 0, a->pRecord, 0,
               "record");
#undef CHECK_CELL
    {
        /* Compares all 64 bytes, not just the announced size, so a write behind that size is seen
           whenever the row may not write at all. */
        const int bChanged = memcmp(s_Cells.aBuf, s_Sentinel.aBuf, sizeof(s_Cells.aBuf)) != 0;
        /* Of the four argument sets only "size16" can satisfy this: "nulls" has no buffer, and the
           sizes 0 and -5 leave no room even for the closing zero. */
        const int bMayWrite = (nCells & M_BUF) && a->pBuf && a->nSize > 0;
        if (!bMayWrite && bChanged)
            Mismatch("wrote the buffer (%g %g)", pRow->nSlot, nId, pVariant->szName, a->nSize, 0);
        else if (bMayWrite && nWrite == W_EMPTY &&
                 (s_Cells.aBuf[0] != 0 || memcmp(s_Cells.aBuf + 1, s_Sentinel.aBuf + 1, sizeof(s_Cells.aBuf) - 1)))
            Mismatch("buffer not made an empty text alone (%g %g)", pRow->nSlot, nId, pVariant->szName, a->nSize, 0);
    }
}

/* Tells whether a row belongs to the current phase. It reads the static flags, so Walk must have
   set them before WalkRows starts. */
static int RowRunsNow(const SRow* pRow)
{
    /* In the last phase the row runs once per argument set like any other, so ShutdownServer is
       called four times and has to answer 1 each time. */
    if (pRow->nKind == K_LAST)
        return s_bLast;
    /* In the init phase the pools exist and a create could succeed and leave an entity behind, so
       MakeAndDelete covers that phase. Without a server, or with the pools gone, each create has
       to answer -1. */
    if (pRow->nKind == K_CREATE)
        return !s_bServer || s_bLast;
    return 1;
}

/* Written as a number rather than derived, so that a row lost from ROWS is noticed: ROW_COUNT
   follows the list, this does not. Slots run from 0 to 373. */
#define SLOT_COUNT 374

/* Calls each row of the phase with each absent id and each argument set, and judges first the
   result, then the cells. A vehicle row makes 4 ids times 4 sets, 16 calls, or 20 in the init
   phase once a deleted vehicle id has joined the list. */
static void WalkRows(void)
{
    int r, v, n;
    SArgs args;
    /* Stands for the check of the table itself. */
    s_nCalls++;
    if (ROW_COUNT != SLOT_COUNT)
        Mismatch("rows %g want %g", -1, 0, "table", ROW_COUNT, SLOT_COUNT);
    /* The order matters, because setters decide what later getters find: slot 75 turns join
       messages on with -5 and slot 76 then wants 1. With the getter first, the result would depend
       on the server's configuration. */
    for (r = 0; r < ROW_COUNT; r++)
    {
        const SRow* pRow = &ROW_TABLE[r];
        /* One row per slot, in slot order, so that none is left out. */
        if (pRow->nSlot != r)
            Mismatch("row %g holds slot %g", -1, 0, "table", r, pRow->nSlot);
        /* Comes after the check of the row's place, so a misplaced row is reported even in a phase
           that does not run it. */
        if (!RowRunsNow(pRow))
            continue;
        /* A kind with an empty list would let its rows pass without a single call, so each kind
           has to list at least one id. */
        for (n = 0; n < s_anIdCount[pRow->nKind]; n++)
            for (v = 0; v < VARIANT_COUNT; v++)
            {
                const int32_t nId = s_anIds[pRow->nKind][n];
                /* The shutdown phase counts as having a server, so an absent id has to be refused
                   there in the same way as in the init phase although the pools are gone. */
                const double fWant = s_bServer ? pRow->fWant : pRow->fWantNoServer;
                double fGot;
                PrepareArgs(&VARIANTS[v], &args);
                fGot = CallSlot(pRow->nSlot, nId, &args);
                s_nCalls++;
                /* ANY is looked for in the wanted value, not in the result. A NaN result is
                   unequal to any number and so counts as a mismatch. */
                if (fWant != ANY && fGot != fWant)
                    Mismatch("got %g want %g", pRow->nSlot, nId, VARIANTS[v].szName, fGot, fWant);
                /* Done whether or not the result was right, since a slot can give the right answer
                   and still write where it must not. The two faults get separate lines. */
                CheckCells(pRow, nId, &VARIANTS[v], &args);
            }
    }
}

/* ---- The plugin's own id, and what the entry point may use ---- */

static void Expect(const char* szWhat, double fGot, double fWant)
{
    /* Each comparison counts as one call, even one that only looks at what an earlier call
       delivered, such as the export size. */
    s_nCalls++;
    /* The description doubles as the format of the report, so it has to hold two conversions,
       first for the value found and then for the one wanted. */
    if (fGot != fWant)
        Mismatch(szWhat, -1, s_pRecord->pluginId, "self", fGot, fWant);
}

/* The counterpart of the rows: calls that must succeed, made with the plugin's own id. It runs in
   each phase, so these calls have to work before a server exists and after the pools are gone. */
static void WalkSelf(void)
{
    /* The host has to assign the id before it calls the entry point, because the entry phase
       already uses it here. */
    const int32_t nSelf = s_pRecord->pluginId;
    PluginRecord record;
    uint32_t nSize = 0;
    /* Cleared so that no leftover stack contents can pass for an answer in the id check below. */
    memset(&record, 0, sizeof(record));
    /* Set after the memset, which would wipe it, and before GetPluginInfo receives the record. */
    record.structSize = sizeof(record);
    /* Has to come before the two export checks that follow. Later phases register the same address
       again, and that must be accepted too. */
    Expect("SetPluginExports %g want %g", F->SetPluginExports(nSelf, &s_nExports, sizeof(s_nExports)), 1);
    /* Compares addresses, so the host has to hand back the registered pointer and not a copy of
       the data. */
    Expect("GetPluginExports %g want %g", F->GetPluginExports(nSelf, &nSize) == &s_nExports, 1);
    /* nSize started at 0, so a host that does not write it fails here with 0 instead of 4. */
    Expect("export size %g want %g", nSize, sizeof(s_nExports));
    Expect("GetPluginInfo %g want %g", F->GetPluginInfo(nSelf, &record), 1);
    /* Looks into the record instead of relying on the answer 1 alone. */
    Expect("record id %g want %g", record.pluginId, nSelf);
    /* The plugin sets no name itself, so the host must already know it as ABIWALK while the entry
       point is still running. */
    Expect("FindPlugin %g want %g", F->FindPlugin("ABIWALK"), nSelf);
    /* Uses a format with an argument and wants 1, where slot 8 with a null format wants 0. */
    Expect("LogMessage %g want %g", F->LogMessage("abiwalk %s", s_szPhase), 1);
    /* Must be the quiet command: if it comes back to this plugin, OnPluginCommand does nothing.
       The nested one would start a walk inside this walk. */
    Expect("SendPluginCommand %g want %g", F->SendPluginCommand(QUIET_COMMAND, "%s", s_szPhase), 1);
}

/* ---- Server-wide settings: read before, put back after ---- */

typedef struct
{
    /* Two snapshots of this type are compared byte by byte in Walk. All members are four-byte
       int32 or float values, so there is no padding to disturb that. A new member needs a line in
       both ReadSettings and WriteSettings. */
    int32_t nMaxPlayers, nTimeRate, nHour, nMinute, nExtra, nByte;
    float afBounds[4], afFloats[4], fRespawnHeight;
    /* The whole-number arguments of GetAuxSettings in their order. The two floats in afAuxF stand
       between the second and the third of them in the call. */
    int32_t anAuxI[5];
    float afAuxF[2];
    /* Indexed by bit number, not by slot: bit 14 has slots 67 and 68, between bits 10 and 11, and
       bit 15 has slots 345 and 346. */
    int32_t anOption[16];
    int32_t bJoin, bDeath, bDefaultBit8, bUseClasses;
} SSettings;

/* Takes a snapshot through the getters. Walk calls it before anything is changed and again after
   WriteSettings, and only in phases with a server, as the getters have no settings to give without
   one. */
static void ReadSettings(SSettings* s)
{
    /* The position in the array is the option bit and must match aSet in WriteSettings, or a bit
       would be put back into another one. The array cannot be static, because its values come from
       F at run time. */
    int32_t (*const aGet[16])(void) = {
        F->GetServerOptionBit0,  F->GetServerOptionBit1,  F->GetServerOptionBit2,  F->GetServerOptionBit3,
        F->GetServerOptionBit4,  F->GetServerOptionBit5,  F->GetServerOptionBit6,  F->GetServerOptionBit7,
        F->GetServerOptionBit8,  F->GetServerOptionBit9,  F->GetServerOptionBit10, F->GetServerOptionBit11,
        F->GetServerOptionBit12, F->GetServerOptionBit13, F->GetServerOptionBit14, F->GetServerOptionBit15};
    int i;
    /* If a getter wrote nothing through its pointers, both snapshots would hold 0 there instead of
       differing by leftover stack contents. */
    memset(s, 0, sizeof(*s));
    s->nMaxPlayers = F->GetMaxPlayers();
    /* The result of this call and the next is not looked at; slots 22 and 24 already want 1 from
       them when there is a server. */
    F->GetWorldBounds(&s->afBounds[0], &s->afBounds[1], &s->afBounds[2], &s->afBounds[3]);
    /* The floats are the third and fourth arguments. SetAuxSettings takes its values in the same
       order. */
    F->GetAuxSettings(&s->anAuxI[0], &s->anAuxI[1], &s->afAuxF[0], &s->afAuxF[1], &s->anAuxI[2], &s->anAuxI[3],
                      &s->anAuxI[4]);
    s->nTimeRate = F->GetTimeRate();
    s->nHour = F->GetGameHour();
    s->nMinute = F->GetGameMinute();
    s->nExtra = F->GetClockExtra();
    s->afFloats[0] = F->GetGameFloat1();
    s->afFloats[1] = F->GetGameFloat2();
    s->afFloats[2] = F->GetGameFloat3();
    s->afFloats[3] = F->GetGameFloat4();
    s->nByte = F->GetGameByte();
    s->fRespawnHeight = F->GetVehicleRespawnHeight();
    for (i = 0; i < 16; i++)
        s->anOption[i] = aGet[i]();
    /* The walk leaves these four switches on, through slots 75, 77, 79 and 118. If join messages
       were off before, the 0 stored here brings that back. */
    s->bJoin = F->GetJoinMessages();
    s->bDeath = F->GetDeathMessages();
    s->bDefaultBit8 = F->GetDefaultPlayerOptionBit8();
    s->bUseClasses = F->GetUseClasses();
}

/* Puts a snapshot back, member by member as ReadSettings took it. Results are ignored because Walk
   reads the settings again and compares; a value that was not accepted shows up there. */
static void WriteSettings(const SSettings* s)
{
    int32_t (*const aSet[16])(int32_t) = {
        F->SetServerOptionBit0,  F->SetServerOptionBit1,  F->SetServerOptionBit2,  F->SetServerOptionBit3,
        F->SetServerOptionBit4,  F->SetServerOptionBit5,  F->SetServerOptionBit6,  F->SetServerOptionBit7,
        F->SetServerOptionBit8,  F->SetServerOptionBit9,  F->SetServerOptionBit10, F->SetServerOptionBit11,
        F->SetServerOptionBit12, F->SetServerOptionBit13, F->SetServerOptionBit14, F->SetServerOptionBit15};
    int i;
    /* Slot 14 wants -5 to be accepted as a limit, so the server has worked with a changed value
       since then. */
    F->SetMaxPlayers(s->nMaxPlayers);
    F->SetWorldBounds(s->afBounds[0], s->afBounds[1], s->afBounds[2], s->afBounds[3]);
    F->SetAuxSettings(s->anAuxI[0], s->anAuxI[1], s->afAuxF[0], s->afAuxF[1], s->anAuxI[2], s->anAuxI[3], s->anAuxI[4]);
    F->SetTimeRate(s->nTimeRate);
    /* Hour and minute refuse -5, as slots 27 and 29 want, so the rows do not change them. The
       comparison in Walk still needs the clock to stand at the values put back here until they are
       read again. */
    F->SetGameHour(s->nHour);
    F->SetGameMinute(s->nMinute);
    F->SetClockExtra(s->nExtra);
    F->SetGameFloat1(s->afFloats[0]);
    F->SetGameFloat2(s->afFloats[1]);
    F->SetGameFloat3(s->afFloats[2]);
    F->SetGameFloat4(s->afFloats[3]);
    F->SetGameByte(s->nByte);
    F->SetVehicleRespawnHeight(s->fRespawnHeight);
    /* Bits go back in number order, whatever the order of their slots. */
    for (i = 0; i < 16; i++)
        aSet[i](s->anOption[i]);
    F->SetJoinMessages(s->bJoin);
    F->SetDeathMessages(s->bDeath);
    F->SetDefaultPlayerOptionBit8(s->bDefaultBit8);
    F->SetUseClasses(s->bUseClasses);
}

/* ---- Init: an entity of each kind made and deleted, its id then absent ---- */

static void Made(int nKind, const char* szWhat, int32_t nId, int32_t nDeleted)
{
    /* The caller has already made both calls, the create and the delete or removal, when it gets
       here. */
    s_nCalls += 2;
    /* Both numbers are needed. CreateVehicle answers 0 on failure, which is not negative, but
       DeleteVehicle(0) then answers 0 instead of 1 and the pair still fails. The other creates
       answer -1. */
    if (nId < 0 || nDeleted != 1)
    {
        Mismatch("made %g deleted %g", -1, nId, szWhat, nId, nDeleted);
        /* An id that was not made, or that may still be in use, must not join the absent ids, or
           the rows would expect a live entity to be refused. */
        return;
    }
    /* WalkRows now tries the freed id after the fixed ones in each row of the kind. It has to be
       refused just like an id that was never used. */
    AddId(nKind, nId);
}

/* Takes one entity of each kind through create and delete with plausible arguments. It needs the
   lists that SetIds has just rebuilt and has to be done before WalkRows goes through them. */
static void MakeAndDelete(void)
{
    int32_t nId;
    /* 130 is the lowest model the handling rows treat as valid. */
    nId = F->CreateVehicle(130, 1, 0, 0, 0.0f, 0.0f, 0.0f, 0.0f);
    /* The delete runs while the arguments are evaluated and uses the nId set in the line above.
       With the create in the same argument list, the order of the two calls would not be fixed. */
    Made(K_VEHICLE, "vehicle", nId, F->DeleteVehicle(nId));
    nId = F->CreateObject(1337, 0, 255, 0.0f, 0.0f, 10.0f);
    Made(K_OBJECT, "object", nId, F->DeleteObject(nId));
    nId = F->CreatePickup(1240, 0, 1, 255, 1, 0.0f, 0.0f, 10.0f);
    Made(K_PICKUP, "pickup", nId, F->DeletePickup(nId));
    /* Owner -1 here, where slot 350 passes the absent player 99. */
    nId = F->CreateCheckpoint(-1, 0, 1, 2, 3, 4, 0.0f, 0.0f, 10.0f, 5.0f);
    Made(K_CHECKPOINT, "checkpoint", nId, F->DeleteCheckpoint(nId));
    nId = F->CreateSphere(-1, 0, 1, 2, 3, 0.0f, 0.0f, 10.0f, 5.0f);
    Made(K_SPHERE, "sphere", nId, F->DeleteSphere(nId));
    /* With -1 the host picks the id itself. That is why the absent ids for new markers, images and
       texts use -5 as their negative value. */
    nId = F->AddMapMarker(-1, 1, 1, 2, 3, 0.0f, 0.0f, 0.0f);
    F->RemoveMapMarker(nId);
    /* RemoveMapMarker gives no result, so the marker's data is asked for instead: an answer of 0
       means it is gone, and the comparison turns that into the 1 Made wants. The out-pointers are
       null because only the answer counts. */
    Made(K_MARKER, "marker", nId, F->GetMapMarkerInfo(nId, NULL, NULL, NULL, NULL, NULL, NULL, NULL) == 0);
    nId = F->AddScreenImage(-1, "walk", 1, 2, 3, 4, 1.0f, 5, 1);
    F->RemoveScreenImage(nId);
    /* The table has no getter for images and the removal gives no result, so the 1 is fixed and
       only the new id is checked here. The text below is handled the same way. */
    Made(K_IMAGE, "image", nId, 1);
    nId = F->AddScreenText(-1, "walk", 1, 2, 3, 1);
    F->RemoveScreenText(nId);
    Made(K_TEXT, "text", nId, 1);
}

/* ---- Phases ---- */

static void Walk(const char* szPhase, int bServer, int bLast)
{
    /* Filled only with a server. Without one the setters are refused, so there is nothing to put
       back. */
    SSettings before;
    SSettings after;
    /* The phases share these statics and each walk sets them anew, so two walks must not overlap. */
    s_szPhase = szPhase;
    s_bServer = bServer;
    s_bLast = bLast;
    s_nCalls = 0;
    s_nMismatches = 0;
    /* Has to be done before WalkRows, whose PrepareArgs copies it. Filling raw bytes gives padding
       a known value too. */
    memset(&s_Sentinel, SENTINEL_BYTE, sizeof(s_Sentinel));
    /* Comes before MakeAndDelete, because it empties the lists to which that function appends. */
    SetIds();
    if (bServer)
    {
        /* Must come before the rows, since their setters overwrite these settings with -5. */
        ReadSettings(&before);
        /* In the shutdown phase the pools are gone and the creates would fail, so only the fixed
           ids are tried there. */
        if (!bLast)
            MakeAndDelete();
    }
    WalkSelf();
    WalkRows();
    if (bServer)
    {
        /* Until this line the server runs with the values the rows have set, so Walk must not
           return earlier. */
        WriteSettings(&before);
        ReadSettings(&after);
        s_nCalls++;
        /* One line reports any difference, without telling which setting it was. Floats have to
           come back bit for bit. */
        if (memcmp(&before, &after, sizeof(before)) != 0)
            Mismatch("settings not restored (%g %g)", -1, 0, "restore", 0, 0);
    }
    if (s_pOut)
    {
        /* Written even when nothing was found, so a phase without this line did not reach its end. */
        fprintf(s_pOut, "%s done calls=%ld mismatches=%ld\n", szPhase, s_nCalls, s_nMismatches);
        fflush(s_pOut);
    }
}

/* Starts the nested walk when the command from the entry point arrives. It answers 1 to each
   command, this one or not. */
static int32_t OnPluginCommand(uint32_t nCommand, const char* szText)
{
    (void)szText;
    /* The command is sent from within OrvxPluginInit, so there is no server yet and the flags are
       those of the entry phase. */
    if (nCommand == NESTED_COMMAND)
        Walk("nested", 0, 0);
    return 1;
}

static int32_t OnServerInitialise(void)
{
    /* The one phase with a server and live pools, and so the only one that makes and deletes
       entities. */
    Walk("init", 1, 0);
    return 1;
}

static void OnServerShutdown(void)
{
    /* Only noted here, as the walk is left to the first OnPlayerLeft that follows. The last phase
       therefore needs at least one player online at shutdown; with nobody there, the file gets no
       shutdown line. */
    s_bShutdown = 1;
}

/* The players still present leave after the shutdown event, once the world
 * pools have gone: the last phase runs inside the first of them. */
static void OnPlayerLeft(int32_t nPlayerId, int32_t nReason)
{
    (void)nPlayerId;
    (void)nReason;
    /* Ignores players who leave while the server is running, and the second and later ones after
       the shutdown event. */
    if (!s_bShutdown || s_bWalkedShutdown)
        return;
    /* Set before the walk, so that a leave event raised during it cannot start the phase again
       inside itself. */
    s_bWalkedShutdown = 1;
    Walk("shutdown", 1, 1);
    if (s_pOut)
    {
        /* No phase follows this one. Clearing the pointer keeps a later report from writing to a
           closed file. */
        fclose(s_pOut);
        s_pOut = NULL;
    }
}

ORVX_PLUGIN_EXPORT int32_t OrvxPluginInit(ServerFunctionTable* pFunctions, PluginCallbackTable* pCallbacks,
                                          PluginRecord* pRecord)
{
    /* Stored before anything else, since the first Walk below already calls through F and reads
       the plugin's id from the record. */
    F = pFunctions;
    s_pRecord = pRecord;
    /* Replaces the file of an earlier run; the path is relative to the working directory of the
       process. A failure is not reported: the walk runs all the same and only its lines are
       missing. */
    s_pOut = fopen("abiwalk.txt", "w");
    /* The callbacks are in place before the nested command is sent, as that phase depends on
       OnPluginCommand being found. */
    pCallbacks->OnPluginCommand = OnPluginCommand;
    pCallbacks->OnServerInitialise = OnServerInitialise;
    pCallbacks->OnServerShutdown = OnServerShutdown;
    pCallbacks->OnPlayerLeft = OnPlayerLeft;
    /* Runs before the entry point returns, so the rows are held to their results without a server. */
    Walk("entry", 0, 0);
    /* Sent only after the entry walk has ended, because the nested walk overwrites the same static
       state. The host has to deliver commands to a plugin whose entry point has not returned yet,
       or there will be no nested line. */
    F->SendPluginCommand(NESTED_COMMAND, "nested");
    /* Does not depend on the number of mismatches; those are told in the file alone. */
    return 1;
}
