/* Bench mode, loaded by orvx-loadgen. Every player that joins is put into
 * world 1, placed on a small grid round one point and spawned, so that all of
 * them see each other; after the spawn he is placed once more, since the
 * spawn itself may move him to his class position. The server's stage
 * timings are written out with the tick counts of the same window.
 *
 * Output: "benchmode.txt" in the working directory, one line each, times in
 * milliseconds of CLOCK_MONOTONIC (the clock the load tool reads too):
 *
 *   start <ms>
 *   joined <id> world <result> position <result> spawn <result>
 *   spawned <id> position <result>
 *   left <id> <reason>
 *   report <ms> ticks <n> synced <n> updates <n> longest <ms> stages <count>
 *   stage <microseconds> <name>            (count lines)
 *   end
 *   shutdown <ms>
 *
 * "ticks" counts the frame events since the previous report, "synced" those
 * ticks in which at least one OnPlayerUpdate fired, "updates" the
 * OnPlayerUpdate events, "longest" the longest frame interval. The results
 * are what the function table answered (0: not done).
 *
 * With "benchmode.cfg" holding "vehicles <n>" the pool is filled at
 * initialisation: vehicle n + 1 stands beside player n's spot, the rest far
 * off in rows across the map; with "drive 1" each player is put into the
 * driver seat of his vehicle once spawned (and then drives by sending driver
 * sync). Written as "vehicles <created>" and "seated <id> <result>". A
 * driver whose entry lapsed (his first driver sync came after its time limit,
 * which a busy load tool can miss) is put back on foot by the server; he is
 * seated again in the next frame, written as "reseated <id> <result>".
 *
 * With "objects <n>" (0..3000) the object pool gets n objects spread evenly
 * over the map in the bench world; with "move 1" each of them moves back and
 * forth along x over OBJECT_STROKE units, turning round at the end of every
 * stroke (2 to 3.75 s, staggered). Written as "objects <created> moving <0|1>".
 *
 * With "pickups <n>" pickup n stands beside player n's spot and the rest lie
 * in rows across the map, each with a respawn time; written as
 * "pickups <created>".
 *
 * The grid: player id n stands at (BENCH_X + 2 * (n % 10) - 9,
 * BENCH_Y + 2 * (n / 10) - 9, BENCH_Z). bench/loadgen sends its sync from
 * the same spots; keep the two in step. */
#include <stdio.h>
#include <string.h>
#include <time.h>

#include "orvx_plugin.h"

#define BENCH_WORLD             1
#define BENCH_X                 (-650.0f)
#define BENCH_Y                 760.0f
#define BENCH_Z                 12.0f
#define BENCH_FILE              "benchmode.txt"
#define BENCH_CONFIG            "benchmode.cfg"
#define BENCH_MODEL             140
#define MAX_BENCH_VEHICLES      1000
#define MAX_BENCH_OBJECTS       3000
#define OBJECT_MODEL            1000
#define OBJECT_COLUMNS          60
#define OBJECT_STROKE           100.0f
#define MAX_BENCH_PICKUPS       2000
#define BENCH_PICKUP_MODEL      1239
#define BENCH_PICKUP_RESPAWN_MS 5000

static ServerFunctionTable* s_pFunctions;
static FILE* s_pFile;

static uint64_t s_nTicks;
static uint64_t s_nSyncedTicks;
static uint64_t s_nUpdates;
static uint64_t s_nUpdatesThisTick;
static double s_fLongestFrameMs;
static int s_nVehicles;
static int s_bDrive;
static int s_nObjects;
static int s_bMoveObjects;
/* Per object: where its stroke starts, which end it is heading for, and when
 * it turns round (CLOCK_MONOTONIC ms). */
static float s_afObjectX[MAX_BENCH_OBJECTS];
static float s_afObjectY[MAX_BENCH_OBJECTS];
static int s_abObjectOut[MAX_BENCH_OBJECTS];
static double s_afObjectTurnAt[MAX_BENCH_OBJECTS];
static int s_nPickups;
static unsigned char s_abDriver[MAX_BENCH_VEHICLES]; /* seated at his spawn */
static unsigned char s_abReseat[MAX_BENCH_VEHICLES];

static double MonotonicMs(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec * 1000.0 + (double)now.tv_nsec / 1000000.0;
}

static void Place(int32_t nPlayer, float* pX, float* pY)
{
    *pX = BENCH_X + 2.0f * (float)(nPlayer % 10) - 9.0f;
    *pY = BENCH_Y + 2.0f * (float)(nPlayer / 10) - 9.0f;
}

static int32_t SetBenchPosition(int32_t nPlayer)
{
    float fX, fY;
    Place(nPlayer, &fX, &fY);
    return s_pFunctions->SetPlayerPosition(nPlayer, fX, fY, BENCH_Z);
}

static void ReadConfig(void)
{
    char szKey[32];
    int nValue;
    FILE* pConfig = fopen(BENCH_CONFIG, "r");
    if (!pConfig)
        return;
    while (fscanf(pConfig, "%31s %d", szKey, &nValue) == 2)
    {
        if (strcmp(szKey, "vehicles") == 0 && nValue >= 0 && nValue <= MAX_BENCH_VEHICLES)
            s_nVehicles = nValue;
        else if (strcmp(szKey, "drive") == 0)
            s_bDrive = nValue != 0;
        else if (strcmp(szKey, "objects") == 0 && nValue >= 0 && nValue <= MAX_BENCH_OBJECTS)
            s_nObjects = nValue;
        else if (strcmp(szKey, "move") == 0)
            s_bMoveObjects = nValue != 0;
        else if (strcmp(szKey, "pickups") == 0 && nValue >= 0 && nValue <= MAX_BENCH_PICKUPS)
            s_nPickups = nValue;
    }
    fclose(pConfig);
}

/* Vehicle id = index + 1: one beside each player spot, then rows far away. */
static int CreateVehicles(void)
{
    int i;
    int nCreated = 0;
    for (i = 0; i < s_nVehicles; i++)
    {
        float fX, fY;
        if (i < 100)
        {
            Place(i, &fX, &fY);
            fX += 1.0f;
        }
        else
        {
            fX = -2300.0f + 60.0f * (float)((i - 100) % 60);
            fY = -1900.0f + 60.0f * (float)((i - 100) / 60);
        }
        if (s_pFunctions->CreateVehicle(BENCH_MODEL, BENCH_WORLD, 1, 1, fX, fY, BENCH_Z, 0.0f) != 0)
            nCreated++;
    }
    return nCreated;
}

static int StrokeMs(int nObject)
{
    return 2000 + 250 * (nObject % 8);
}

/* Sends the object to the other end of its stroke. */
static void TurnObject(int nObject, double fNowMs)
{
    const int nStroke = StrokeMs(nObject);
    s_abObjectOut[nObject] = !s_abObjectOut[nObject];
    s_pFunctions->MoveObjectTo(nObject, nStroke, s_afObjectX[nObject] + (s_abObjectOut[nObject] ? OBJECT_STROKE : 0.0f),
                               s_afObjectY[nObject], BENCH_Z);
    s_afObjectTurnAt[nObject] = fNowMs + nStroke;
}

/* Object id = index, on a grid of OBJECT_COLUMNS columns across the map. */
static int CreateObjects(void)
{
    const int nRows = (MAX_BENCH_OBJECTS + OBJECT_COLUMNS - 1) / OBJECT_COLUMNS;
    const double fNowMs = MonotonicMs();
    int i;
    int nCreated = 0;
    for (i = 0; i < s_nObjects; i++)
    {
        s_afObjectX[i] = -2300.0f + 3700.0f / OBJECT_COLUMNS * (float)(i % OBJECT_COLUMNS);
        s_afObjectY[i] = -1900.0f + 3800.0f / (float)nRows * (float)(i / OBJECT_COLUMNS);
        if (s_pFunctions->CreateObject(OBJECT_MODEL, BENCH_WORLD, 255, s_afObjectX[i], s_afObjectY[i], BENCH_Z) != i)
            continue;
        nCreated++;
        if (s_bMoveObjects)
            TurnObject(i, fNowMs);
    }
    return nCreated;
}

/* Pickup id = index: one beside each player spot, then rows across the map. */
static int CreatePickups(void)
{
    int i;
    int nCreated = 0;
    for (i = 0; i < s_nPickups; i++)
    {
        float fX, fY;
        int32_t nId;
        if (i < 100)
        {
            Place(i, &fX, &fY);
            fY += 1.0f;
        }
        else
        {
            fX = -2300.0f + 40.0f * (float)((i - 100) % 95);
            fY = -1900.0f + 40.0f * (float)((i - 100) / 95);
        }
        nId = s_pFunctions->CreatePickup(BENCH_PICKUP_MODEL, BENCH_WORLD, 1, 255, 0, fX, fY, BENCH_Z);
        if (nId >= 0 && s_pFunctions->SetPickupRespawnTime(nId, BENCH_PICKUP_RESPAWN_MS))
            nCreated++;
    }
    return nCreated;
}

static int32_t OnServerInitialise(void)
{
    s_pFile = fopen(BENCH_FILE, "w");
    if (!s_pFile)
    {
        s_pFunctions->LogMessage("benchmode: cannot write %s", BENCH_FILE);
        return 1;
    }
    fprintf(s_pFile, "start %.3f\n", MonotonicMs());
    ReadConfig();
    fprintf(s_pFile, "vehicles %d\n", CreateVehicles());
    fprintf(s_pFile, "objects %d moving %d\n", CreateObjects(), s_bMoveObjects);
    fprintf(s_pFile, "pickups %d\n", CreatePickups());
    fflush(s_pFile);
    return 1;
}

static void OnServerShutdown(void)
{
    if (!s_pFile)
        return;
    fprintf(s_pFile, "shutdown %.3f\n", MonotonicMs());
    fclose(s_pFile);
    s_pFile = NULL;
}

static void ReseatDrivers(void)
{
    int32_t nPlayer;
    for (nPlayer = 0; nPlayer < s_nVehicles; nPlayer++)
    {
        int32_t nResult;
        if (!s_abReseat[nPlayer])
            continue;
        s_abReseat[nPlayer] = 0;
        nResult = s_pFunctions->PutPlayerInVehicle(nPlayer, nPlayer + 1, 0, 1, 1);
        if (s_pFile)
            fprintf(s_pFile, "reseated %d %d\n", nPlayer, nResult);
    }
}

static void OnServerFrame(float fElapsed)
{
    const double fMs = (double)fElapsed * 1000.0;
    int i;
    if (s_bMoveObjects)
    {
        const double fNowMs = MonotonicMs();
        for (i = 0; i < s_nObjects; i++)
            if (fNowMs >= s_afObjectTurnAt[i])
                TurnObject(i, fNowMs);
    }
    s_nTicks++;
    if (s_nUpdatesThisTick)
        s_nSyncedTicks++;
    s_nUpdatesThisTick = 0;
    if (fMs > s_fLongestFrameMs)
        s_fLongestFrameMs = fMs;
    ReseatDrivers();
}

static void OnPlayerJoined(int32_t nPlayer)
{
    const int32_t nWorld = s_pFunctions->SetPlayerWorld(nPlayer, BENCH_WORLD);
    const int32_t nPosition = SetBenchPosition(nPlayer);
    const int32_t nSpawn = s_pFunctions->SpawnPlayer(nPlayer);
    if (!s_pFile)
        return;
    fprintf(s_pFile, "joined %d world %d position %d spawn %d\n", nPlayer, nWorld, nPosition, nSpawn);
    fflush(s_pFile);
}

static void OnPlayerSpawned(int32_t nPlayer)
{
    const int32_t nPosition = SetBenchPosition(nPlayer);
    /* Forced into the driver seat, directly. */
    const int32_t nSeated =
        s_bDrive && nPlayer < s_nVehicles ? s_pFunctions->PutPlayerInVehicle(nPlayer, nPlayer + 1, 0, 1, 1) : -1;
    if (s_bDrive && nPlayer >= 0 && nPlayer < s_nVehicles)
        s_abDriver[nPlayer] = nSeated == 0;
    if (!s_pFile)
        return;
    fprintf(s_pFile, "spawned %d position %d\n", nPlayer, nPosition);
    if (s_bDrive)
        fprintf(s_pFile, "seated %d %d\n", nPlayer, nSeated);
    fflush(s_pFile);
}

static void OnPlayerLeft(int32_t nPlayer, int32_t nReason)
{
    if (nPlayer >= 0 && nPlayer < s_nVehicles)
        s_abDriver[nPlayer] = s_abReseat[nPlayer] = 0;
    if (!s_pFile)
        return;
    fprintf(s_pFile, "left %d %d\n", nPlayer, nReason);
    fflush(s_pFile);
}

static void OnPlayerUpdate(int32_t nPlayer, int32_t nKind)
{
    /* On foot while he should drive: not from inside this event, which the
     * server follows with a move that would take the seat away again. */
    if (nKind == 0 && nPlayer >= 0 && nPlayer < s_nVehicles && s_abDriver[nPlayer])
        s_abReseat[nPlayer] = 1;
    s_nUpdates++;
    s_nUpdatesThisTick++;
}

static void OnPerformanceReport(uint32_t nCount, const char* const* pszNames, const uint64_t* pnMicroseconds)
{
    uint32_t i;
    if (s_pFile)
    {
        fprintf(s_pFile, "report %.3f ticks %llu synced %llu updates %llu longest %.3f stages %u\n", MonotonicMs(),
                (unsigned long long)s_nTicks, (unsigned long long)s_nSyncedTicks, (unsigned long long)s_nUpdates,
                s_fLongestFrameMs, nCount);
        for (i = 0; i < nCount; i++)
            fprintf(s_pFile, "stage %llu %s\n", (unsigned long long)pnMicroseconds[i],
                    pszNames && pszNames[i] ? pszNames[i] : "?");
        fprintf(s_pFile, "end\n");
        fflush(s_pFile);
    }
    s_nTicks = 0;
    s_nSyncedTicks = 0;
    s_nUpdates = 0;
    s_fLongestFrameMs = 0.0;
}

ORVX_PLUGIN_EXPORT int32_t OrvxPluginInit(ServerFunctionTable* pFunctions, PluginCallbackTable* pCallbacks,
                                          PluginRecord* pRecord)
{
    (void)pRecord;
    s_pFunctions = pFunctions;
    pCallbacks->OnServerInitialise = OnServerInitialise;
    pCallbacks->OnServerShutdown = OnServerShutdown;
    pCallbacks->OnServerFrame = OnServerFrame;
    pCallbacks->OnPlayerJoined = OnPlayerJoined;
    pCallbacks->OnPlayerLeft = OnPlayerLeft;
    pCallbacks->OnPlayerSpawned = OnPlayerSpawned;
    pCallbacks->OnPlayerUpdate = OnPlayerUpdate;
    pCallbacks->OnPerformanceReport = OnPerformanceReport;
    return 1;
}
