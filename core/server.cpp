/*
 * Starts the server, runs one tick of its work at a time and takes it down again. The constructor
 * settles the settings first, then loads plugins and content, opens the network server and builds
 * the pools, with the streamer last. Each tick caches the time, handles packets, runs the periodic
 * report and join sweep and, only while running, advances the world and ends with the plugins'
 * frame event. Stage durations add up in one table until a report hands them to plugins and clears
 * them. The destructor empties the player and vehicle pools while the network server still exists.
 */
#include "core/server.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "content/customweapons.h"
#include "content/keybinds.h"
#include "content/radiostreamlist.h"
#include "content/serverfilelist.h"
#include "core/clock.h"
#include "core/log.h"
#include "core/pluginmanager.h"
#include "core/ticktimers.h"
#include "handlers/registry.h"
#include "net/netserver.h"
#include "net/querysnapshot.h"
#include "players/player.h"
#include "players/playerpool.h"
#include "streaming/streamer.h"
#include "world/checkpointpool.h"
#include "world/objectpool.h"
#include "world/pickuppool.h"
#include "world/spherepool.h"
#include "world/vehiclepool.h"

CServer* g_pServer = nullptr;
std::atomic<uint8_t> g_bStopRequested{0};

// Indexed by EStageSlot, so the order must follow the enum; plugins receive these texts next to
// the times.
const char* const PERFORMANCE_STAGE_NAMES[STAGE_SLOT_COUNT] = {"Streaming",
                                                               "Vehicle proximity checks",
                                                               "Processing players",
                                                               "Processing vehicles",
                                                               "Processing pickups",
                                                               "Processing objects",
                                                               "Packet processing",
                                                               "Plugin frame event",
                                                               "unused",
                                                               "unused"};

namespace
{
constexpr uint32_t STREAMER_PASS_INTERVAL_MS = 1000;

// Runs one step of the tick and adds its duration to a stage slot.
template <typename TStep> void TimeStage(CServer* pServer, int nSlot, TStep step)
{
    // The time is added to the slot, not stored in it: a slot holds the sum over all ticks since
    // the last report.
    const uint64_t nStart = GetTimeMicroseconds();
    step();
    pServer->AddStageTime(nSlot, GetTimeMicroseconds() - nStart);
}
}

CServer::CServer(int argc, char** argv)
    : m_bRunning(false), m_pStreamer(nullptr), m_pPlayerPool(nullptr), m_pVehiclePool(nullptr), m_pObjectPool(nullptr),
      m_pPickupPool(nullptr), m_pCheckpointPool(nullptr), m_pSpherePool(nullptr), m_pRadioStreamList(nullptr),
      m_aConnectionState(), m_aJoinDeadline(), m_nLastJoinSweep(0), m_aStageTime(), m_nLastPerformanceReport(0),
      m_nTime(0)
{
    // Must come first: m_nTime is still 0 here, and the game clock is started from it.
    UpdateTime();
    ResetGameClock(m_nTime);

    // The order decides who wins. The file parser checks what the command line has set, and the
    // suffix comes last because a "servername" line replaces the whole name.
    ParseCommandLine(argc, argv);
    ReadConfigFile("server.cfg");
    AppendNameSuffix();

    // Plugins load before the network server and the pools are created, so the pool getters still
    // return null during this call.
    if (g_pPluginManager)
        g_pPluginManager->LoadPluginList(GetPluginList());

    ResetKeyBinds();

    g_pServerFileList = new CServerFileList("./store");
    LoadCustomWeapons(g_pServerFileList);

    g_pNetServer = new CNetServer();
    // A failed start ends the process. exit() does not run this object's destructor, which would
    // use pools that do not exist yet.
    if (!g_pNetServer->Start(m_nMaxPlayersCap, m_nMaxPlayers, static_cast<int>(m_nPort), m_szPassword, m_szBindHost))
    {
        LogPrint("Unable to start server on host: %s port: %d. Port in use?", m_szBindHost, static_cast<int>(m_nPort));
        fcloseall();
        exit(1);
    }

    LoadBanList();
    RegisterMessageHandlers(g_pNetServer);

    m_pPlayerPool = new CPlayerPool();
    m_pVehiclePool = new CVehiclePool();
    m_pPickupPool = new CPickupPool();
    m_pObjectPool = new CObjectPool();
    m_pRadioStreamList = new CRadioStreamList();
    m_pCheckpointPool = new CCheckpointPool();
    m_pSpherePool = new CSpherePool();

    // Fills the query data once before the first tick; the player pool exists by now but has only
    // just been created.
    PublishQuerySnapshot();

    // Console only: these lines stay out of the log file.
    printf("** Started Orvex 0.4 Server **\n");
    printf(" Port: %d\n Max players: %d\n\n", static_cast<int>(m_nPort), m_nMaxPlayers);
    fflush(stdout);

    for (uint64_t& nStageTime : m_aStageTime)
        nStageTime = 0;
    // Reads the clock anew, because m_nTime dates from the top of the constructor and loading may
    // have taken a while.
    m_nLastPerformanceReport = GetTimeMs();

    m_pStreamer = new CStreamer(STREAMER_PASS_INTERVAL_MS, STREAMER_PASS_INTERVAL_MS);
    SetRunning(true);
}

CServer::~CServer()
{
    printf("** Shutting down server **\n");
    fflush(stdout);

    // These four go first, while the player and vehicle pools, the streamer and the network server
    // are all still there.
    delete m_pPickupPool;
    m_pPickupPool = nullptr;
    delete m_pObjectPool;
    m_pObjectPool = nullptr;
    delete m_pCheckpointPool;
    m_pCheckpointPool = nullptr;
    delete m_pSpherePool;
    m_pSpherePool = nullptr;

    // Both pools are emptied before either is freed, so removing a vehicle or a player can still
    // reach the other pool, the streamer and the network server.
    m_pVehiclePool->DeleteAll();
    m_pPlayerPool->RemoveAll();

    delete m_pVehiclePool;
    m_pVehiclePool = nullptr;
    delete m_pPlayerPool;
    m_pPlayerPool = nullptr;
    delete m_pStreamer;
    m_pStreamer = nullptr;
    delete m_pRadioStreamList;
    m_pRadioStreamList = nullptr;

    delete g_pNetServer;
    g_pNetServer = nullptr;
}

void CServer::Tick()
{
    const float fDelta = static_cast<float>(GetFrameDelta());
    UpdateTime();

    // The snapshot is refreshed before packets are processed, so a name or limit changed by a
    // packet shows up in the next tick's snapshot. Its cost counts as packet time.
    TimeStage(this, STAGE_PACKETS,
              [this]
              {
                  PublishQuerySnapshot();
                  g_pNetServer->Process();
              });

    // Placed after the packet stage: a report includes this tick's packet time, while the stages
    // below count towards the next report.
    if (TickTimers::IsReportDue(m_nLastPerformanceReport, m_nTime))
        ReportPerformance();

    if (TickTimers::IsSweepDue(m_nLastJoinSweep, m_nTime))
        RunJoinSweep();

    // Packets, reports and the join sweep continue while the server is not running; only the world
    // stands still. A stop made during the steps above takes effect in this same tick.
    if (!m_bRunning)
        return;

    TimeStage(this, STAGE_PLAYERS, [this] { m_pPlayerPool->Process(); });
    TimeStage(this, STAGE_VEHICLES, [this] { m_pVehiclePool->Process(); });
    TimeStage(this, STAGE_PICKUPS, [this] { m_pPickupPool->Process(); });
    TimeStage(this, STAGE_OBJECTS, [this] { m_pObjectPool->Process(); });
    m_pStreamer->Process();
    ProcessGameClock(m_nTime);
    FlushKeyBinds();
    TimeStage(this, STAGE_PLUGIN_FRAME, [fDelta] { g_pPluginManager->NotifyFrame(fDelta); });
}

// What server browsers are told, handed to the network server for its query
// responder.
void CServer::PublishQuerySnapshot()
{
    char szServerName[SQueryData::TEXT_SIZE];
    char szGameMode[SQueryData::TEXT_SIZE];
    char szMapName[SQueryData::TEXT_SIZE];
    GetServerName(szServerName, sizeof(szServerName));
    GetGameMode(szGameMode, sizeof(szGameMode));
    GetMapName(szMapName, sizeof(szMapName));
    CQuerySnapshot& snapshot = g_pNetServer->GetQuerySnapshot();
    snapshot.SetServerInfo(GetVersion(), HasPassword(), GetMaxPlayers(), szServerName, szGameMode, szMapName);
    // The names of the players present, in ascending slot order.
    const char* apszNames[MAX_PLAYERS] = {};
    // Names are packed without gaps: players in slots 0, 3 and 7 fill entries 0, 1 and 2, and
    // nNames becomes 3.
    int nNames = 0;
    if (m_pPlayerPool)
        for (int i = 0; i < MAX_PLAYERS; i++)
            if (const CPlayer* pPlayer = m_pPlayerPool->Get(i))
                apszNames[nNames++] = pPlayer->GetName();
    snapshot.SetPlayers(apszNames, nNames);
}

void CServer::ReportPerformance()
{
    // Plugins get sums in microseconds, not averages. The count passed is 8, so the two spare
    // slots are not announced, though the loop below clears all ten.
    g_pPluginManager->NotifyPerformanceReport(REPORTED_STAGE_COUNT, PERFORMANCE_STAGE_NAMES, m_aStageTime);
    for (uint64_t& nStageTime : m_aStageTime)
        nStageTime = 0;
    m_nLastPerformanceReport = m_nTime;
}

void CServer::RunJoinSweep()
{
    for (int i = 0; i < MAX_PLAYERS; i++)
    {
        // Only a client that connected but has not joined can time out. Joined and closing
        // connections are passed over, and a deadline left in an empty slot has no effect.
        if (m_aConnectionState[i] == CONNECTION_CONNECTED && TickTimers::HasJoinTimedOut(m_aJoinDeadline[i], m_nTime))
        {
            LogMessage("Disconnecting client at ID %d - hasn't told us who he is.", i);
            KickPlayer(i, true);
        }
    }
    m_nLastJoinSweep = m_nTime;
}

// The table is bounded by its own size rather than by the current player
// limit, so lowering the limit never strands a connection that exists.
void CServer::SetConnectionState(int nIndex, uint8_t nState)
{
    // An unknown state such as 4 is ignored and the old state stays.
    if (nIndex < 0 || nIndex >= MAX_PLAYERS || nState > CONNECTION_CLOSING)
        return;
    m_aConnectionState[nIndex] = nState;
}

uint8_t CServer::GetConnectionState(int nIndex) const
{
    // An index outside the table reads as "no connection", so callers need not check it first.
    if (nIndex < 0 || nIndex >= MAX_PLAYERS)
        return CONNECTION_NONE;
    return m_aConnectionState[nIndex];
}

void CServer::SetJoinDeadline(int nIndex, uint32_t nDeadline)
{
    if (nIndex >= 0 && nIndex < MAX_PLAYERS)
        m_aJoinDeadline[nIndex] = nDeadline;
}

void CServer::UpdateTime()
{
    // Cached so that all checks between two calls compare against the same moment.
    m_nTime = GetTimeMs();
}

bool CServer::HasTimePassed(uint32_t nStart, uint32_t nInterval) const
{
    // Measures against the cached time. A loop that waits on this without calling UpdateTime would
    // never see time pass.
    return HasIntervalPassed(nStart, nInterval, m_nTime);
}

double CServer::GetFrameDelta()
{
    return GetFrameDeltaSeconds();
}

void CServer::AddStageTime(int nSlot, uint64_t nMicroseconds)
{
    // The spare slots 8 and 9 are accepted as well; an index outside the table is dropped.
    if (nSlot >= 0 && nSlot < STAGE_SLOT_COUNT)
        m_aStageTime[nSlot] += nMicroseconds;
}

uint64_t CServer::GetStageTime(int nSlot) const
{
    return (nSlot >= 0 && nSlot < STAGE_SLOT_COUNT) ? m_aStageTime[nSlot] : 0;
}
