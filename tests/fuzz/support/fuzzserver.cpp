#include "tests/fuzz/support/fuzzserver.h"

#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <type_traits>
#include <unistd.h>

#include "content/serverfilelist.h"
#include "core/clock.h"
#include "core/log.h"
#include "core/pluginmanager.h"
#include "core/server.h"
#include "net/protocol.h"
#include "players/player.h"
#include "players/playerpool.h"
#include "streaming/streamer.h"
#include "tests/fuzz/support/outboundrules.h"
#include "world/checkpointpool.h"
#include "world/objectpool.h"
#include "world/pickuppool.h"
#include "world/spherepool.h"
#include "world/vehiclepool.h"

void FuzzFail(const char* szFormat, ...)
{
    va_list args;
    va_start(args, szFormat);
    fprintf(stderr, "fuzz invariant broken: ");
    vfprintf(stderr, szFormat, args);
    fprintf(stderr, "\n");
    va_end(args);
    abort();
}

void FuzzScript::AppendRecord(std::vector<uint8_t>& script, int nSlot, int nState, int nMessageId, const void* pPayload,
                              size_t nLength)
{
    const uint8_t aHeader[HEADER_SIZE] = {static_cast<uint8_t>(nSlot),           static_cast<uint8_t>(nState),
                                          static_cast<uint8_t>(nMessageId >> 8), static_cast<uint8_t>(nMessageId),
                                          static_cast<uint8_t>(nLength >> 8),    static_cast<uint8_t>(nLength)};
    script.insert(script.end(), aHeader, aHeader + HEADER_SIZE);
    const uint8_t* pBytes = static_cast<const uint8_t*>(pPayload);
    script.insert(script.end(), pBytes, pBytes + nLength);
}

// --- The transport ----------------------------------------------------------

void CFuzzTransport::Send(int nPlayerId, int nExceptId, const unsigned char* pData, int nLength,
                          PacketPriority priority, PacketReliability reliability, char nChannel)
{
    if (nPlayerId < -1 || nPlayerId >= MAX_PLAYERS || nExceptId < -1 || nExceptId >= MAX_PLAYERS)
        FuzzFail("a send to player %d except %d", nPlayerId, nExceptId);
    const char* szWhy = OutboundRules::Check(pData, nLength, priority, reliability, nChannel);
    if (szWhy[0])
        FuzzFail("the server sent %s (to %d)", szWhy, nPlayerId);
    m_nSent++;
}

void CFuzzTransport::Close(int nPlayerId, bool bNotify)
{
    // RakNet closes only what it has; the notification follows on its thread.
    if (!IsOpen(nPlayerId))
        return;
    m_abOpen[nPlayerId] = false;
    m_closures.push_back(
        {nPlayerId, bNotify ? Protocol::ID_RAKNET_DISCONNECTION_NOTIFICATION : Protocol::ID_RAKNET_CONNECTION_LOST});
}

uint32_t CFuzzTransport::GetAddress(int nPlayerId)
{
    // 127.0.0.(slot + 1), first octet in the lowest byte as in a socket address.
    if (!IsOpen(nPlayerId))
        return 0;
    return 127u | (static_cast<uint32_t>(nPlayerId + 1) << 24);
}

bool CFuzzTransport::TakeClosure(int* pSlot, int* pMessageId)
{
    if (m_closures.empty())
        return false;
    *pSlot = m_closures.front().nSlot;
    *pMessageId = m_closures.front().nMessageId;
    m_closures.erase(m_closures.begin());
    return true;
}

void CFuzzTransport::Reset()
{
    for (bool& bOpen : m_abOpen)
        bOpen = false;
    m_closures.clear();
}

// --- The server -------------------------------------------------------------

namespace
{
constexpr const char* BAN_LIST_FILE = "orvx-svr.banlist";
constexpr const char* OLD_BAN_LIST_FILE = "orvx-svr.banlist.old";

// World limits every stored position is clamped to.
constexpr float WORLD_MIN_X = -2350.0f, WORLD_MAX_X = 1550.0f;
constexpr float WORLD_MIN_Y = -1950.0f, WORLD_MAX_Y = 1950.0f;
constexpr float WORLD_MIN_Z = -100.0f, WORLD_MAX_Z = 20000.0f;

// Ids below this are swept for every record (the baseline's entities have
// low ids); the full sweep covers the rest.
constexpr int QUICK_SWEEP_IDS = 8;

constexpr uint32_t CLOCK_ORIGIN_MS = 100000;

char s_szRunDir[64];
constexpr uint32_t DEFAULT_TICK_MS = 5;

void WriteFile(const char* szPath, const char* szText)
{
    FILE* pFile = fopen(szPath, "w");
    if (!pFile)
        FuzzFail("cannot write %s", szPath);
    fputs(szText, pFile);
    fclose(pFile);
}

bool IsInWorld(const CVector& vec)
{
    return std::isfinite(vec.x) && std::isfinite(vec.y) && std::isfinite(vec.z) && vec.x >= WORLD_MIN_X &&
           vec.x <= WORLD_MAX_X && vec.y >= WORLD_MIN_Y && vec.y <= WORLD_MAX_Y && vec.z >= WORLD_MIN_Z &&
           vec.z <= WORLD_MAX_Z;
}

// Every bit a viewer row holds names a live player as the viewer and a live
// entity of the kind (for players: another player).
template <class K> void CheckStreamedBits(CStreamer& streamer, int nRows, int nIds)
{
    CPlayerPool* pPlayers = g_pServer->GetPlayerPool();
    const int nEnd = nIds < K::ID_COUNT ? nIds : K::ID_COUNT;
    for (int nViewer = 0; nViewer < nRows; nViewer++)
    {
        const bool bViewerLive = pPlayers->Get(nViewer) != nullptr;
        for (int nEntity = 0; nEntity < nEnd; nEntity++)
        {
            if (!streamer.IsStreamedId<K>(nViewer, nEntity))
                continue;
            if (!bViewerLive)
                FuzzFail("streamer row %d (no player) holds kind %d id %d", nViewer, K::LIST, nEntity);
            typename K::Entity* pEntity = K::Find(streamer.GetEnv(), nEntity);
            if (!pEntity || pEntity->IsDeletePending())
                FuzzFail("player %d has kind %d id %d streamed in, which does not exist", nViewer, K::LIST, nEntity);
            if (!IsInWorld(K::GetPosition(*pEntity)))
                FuzzFail("kind %d id %d stands outside the world", K::LIST, nEntity);
        }
    }
}

void CheckStreamer(bool bFull)
{
    CStreamer& streamer = *g_pServer->GetStreamer();
    const int nRows = bFull ? MAX_PLAYERS : FuzzScript::SLOT_COUNT;
    const int nIds = bFull ? 1 << 30 : QUICK_SWEEP_IDS;
    CheckStreamedBits<CStreamer::PlayerKind>(streamer, nRows, bFull ? MAX_PLAYERS : FuzzScript::SLOT_COUNT);
    CheckStreamedBits<CStreamer::VehicleKind>(streamer, nRows, nIds);
    CheckStreamedBits<CStreamer::PickupKind>(streamer, nRows, nIds);
    CheckStreamedBits<CStreamer::ObjectKind>(streamer, nRows, nIds);
    CheckStreamedBits<CStreamer::CheckpointKind>(streamer, nRows, nIds);
    CheckStreamedBits<CStreamer::SphereKind>(streamer, nRows, nIds);
    for (int nViewer = 0; nViewer < nRows; nViewer++)
        if (streamer.IsStreamedId<CStreamer::PlayerKind>(nViewer, nViewer))
            FuzzFail("player %d sees himself", nViewer);
}

// A pool of the shared template: its live list holds each entity in its
// slot; the full sweep also counts the slots.
template <class TPool> void CheckEntityPool(TPool& pool, const char* szName, bool bFull)
{
    int nListed = 0;
    for (const CGridNode* pNode = pool.GetActiveList()->m_pNext; pNode != pool.GetActiveList(); pNode = pNode->m_pNext)
    {
        auto* pEntity = static_cast<std::remove_pointer_t<decltype(pool.Get(0))>*>(pNode->m_pEntity);
        if (!pEntity || pool.Get(pEntity->GetID()) != pEntity)
            FuzzFail("the %s list holds an entity outside its slot", szName);
        if (pEntity->IsDeletePending())
            FuzzFail("%s %d is left delete-pending", szName, pEntity->GetID());
        if (!IsInWorld(pEntity->GetPosition()))
            FuzzFail("%s %d stands outside the world", szName, pEntity->GetID());
        if (++nListed > TPool::COUNT)
            FuzzFail("the %s list loops", szName);
    }
    if (!bFull)
        return;
    int nInSlots = 0;
    for (int nId = TPool::FIRST_ID; nId < TPool::END_ID; nId++)
        if (pool.Get(nId))
            nInSlots++;
    if (nListed != nInSlots)
        FuzzFail("%s pool lists %d live, %d slots are taken", szName, nListed, nInSlots);
}

// Scripts send from the first SLOT_COUNT slots; only a kick by id reaches
// the others, and the full sweep looks at them (the pool's count would also
// show a player there).
void CheckPlayers(const CFuzzTransport& transport, bool bFull)
{
    CPlayerPool* pPool = g_pServer->GetPlayerPool();
    int nPresent = 0;
    for (int i = 0; i < (bFull ? MAX_PLAYERS : FuzzScript::SLOT_COUNT); i++)
    {
        const uint8_t nState = g_pServer->GetConnectionState(i);
        if (nState != CONNECTION_NONE && !transport.IsOpen(i))
            FuzzFail("connection state %d at %d, which RakNet has closed", nState, i);
        CPlayer* pPlayer = pPool->Get(i);
        if ((nState == CONNECTION_JOINED) != (pPlayer != nullptr))
            FuzzFail("slot %d: connection state %d, %s", i, nState, pPlayer ? "a player" : "no player");
        if (!pPlayer)
            continue;
        nPresent++;
        if (pPlayer->GetID() != i)
            FuzzFail("player slot %d holds id %d", i, pPlayer->GetID());
        if (pPlayer->IsDeletePending())
            FuzzFail("player %d is left delete-pending", i);
        if (!IsInWorld(pPlayer->GetPosition()))
            FuzzFail("player %d stands at %g %g %g", i, pPlayer->GetPosition().x, pPlayer->GetPosition().y,
                     pPlayer->GetPosition().z);
    }
    if (pPool->GetCount() != nPresent)
        FuzzFail("player pool counts %d, %d slots are taken", pPool->GetCount(), nPresent);
    int nListed = 0;
    for (CGridNode* pNode = pPool->GetActiveList()->m_pNext; pNode != pPool->GetActiveList(); pNode = pNode->m_pNext)
    {
        const CPlayer* pPlayer = static_cast<const CPlayer*>(pNode->m_pEntity);
        if (!pPlayer || pPool->Get(pPlayer->GetID()) != pPlayer)
            FuzzFail("the player list holds a player outside his slot");
        if (++nListed > MAX_PLAYERS)
            FuzzFail("the player list loops");
    }
    if (nListed != nPresent)
        FuzzFail("the player list holds %d, %d slots are taken", nListed, nPresent);
}
}

void AnchorFuzzerPaths(int* pArgc, char*** pArgv)
{
    // The server runs in a folder of its own, so libFuzzer's paths (corpus
    // folders, artifacts, dictionaries) are made absolute first.
    static std::vector<std::string> s_args;
    static std::vector<char*> s_argv;
    char szCwd[PATH_MAX];
    if (!getcwd(szCwd, sizeof(szCwd)))
        FuzzFail("cannot read the working directory");
    const std::string strCwd = szCwd;
    auto absolute = [&](const std::string& strPath) { return strPath[0] == '/' ? strPath : strCwd + "/" + strPath; };
    const char* const aszPathFlags[] = {
        "-artifact_prefix=", "-exact_artifact_path=", "-dict=", "-merge_control_file=", "-features_dir="};
    bool bArtifactPrefix = false;
    for (int i = 0; i < *pArgc; i++)
    {
        std::string strArg = (*pArgv)[i];
        if (i > 0 && !strArg.empty() && strArg[0] != '-')
            strArg = absolute(strArg);
        for (const char* szFlag : aszPathFlags)
        {
            const size_t nFlag = strlen(szFlag);
            if (strArg.compare(0, nFlag, szFlag) == 0 && strArg.size() > nFlag)
                strArg = szFlag + absolute(strArg.substr(nFlag));
        }
        if (strArg.compare(0, 17, "-artifact_prefix=") == 0)
            bArtifactPrefix = true;
        s_args.push_back(strArg);
    }
    if (!bArtifactPrefix)
        s_args.push_back("-artifact_prefix=" + strCwd + "/");
    for (std::string& strArg : s_args)
        s_argv.push_back(strArg.data());
    s_argv.push_back(nullptr);
    *pArgc = static_cast<int>(s_args.size());
    *pArgv = s_argv.data();
    CFuzzServer::Get();
}

CFuzzServer& CFuzzServer::Get()
{
    static CFuzzServer s_Server;
    return s_Server;
}

CFuzzServer::CFuzzServer()
{
    // A run folder of its own: the server reads its config, store and ban
    // list from the working directory and writes its ban list there.
    char szDir[] = "/tmp/orvx-fuzz-XXXXXX";
    if (!mkdtemp(szDir) || chdir(szDir) != 0)
        FuzzFail("cannot make a run folder");
    WriteFile("server.cfg", "maxplayers 16\nadminpass fuzz-admin\n");
    if (system("mkdir -p store/maps") != 0)
        FuzzFail("cannot make the store");
    WriteFile("store/readme.txt", "hello\n");
    WriteFile("store/maps/arena.dat", "0123456789abcdef\n");

    // Log lines go to standard output, flushed one by one; libFuzzer reports
    // on standard error. A stream that drops what it is given costs no system call.
    cookie_io_functions_t discard = {};
    discard.write = [](void*, const char*, size_t nSize) -> ssize_t { return static_cast<ssize_t>(nSize); };
    FILE* pDiscard = fopencookie(nullptr, "w", discard);
    if (!pDiscard)
        FuzzFail("cannot silence standard output");
    stdout = pDiscard;

    const char* szReplay = getenv("ORVX_FUZZ_REPLAY_FILE");
    if (szReplay && szReplay[0] != '/')
    {
        char szCwd[256];
        if (!getcwd(szCwd, sizeof(szCwd)))
            FuzzFail("cannot read the working directory");
        snprintf(m_szReplayPath, sizeof(m_szReplayPath), "%s/%s", szCwd, szReplay);
    }
    else
        snprintf(m_szReplayPath, sizeof(m_szReplayPath), "%s/%s", szDir, "replay.script");
    if (szReplay && szReplay[0] == '/')
        snprintf(m_szReplayPath, sizeof(m_szReplayPath), "%s", szReplay);

    fprintf(stderr, "fuzz_handlers: server run folder %s, replay file %s\n", szDir, m_szReplayPath);
    // A finding ends the process without this, leaving the folder and its
    // replay file for the replay.
    snprintf(s_szRunDir, sizeof(s_szRunDir), "%s", szDir);
    atexit(
        []
        {
            std::error_code error;
            std::filesystem::remove_all(s_szRunDir, error);
        });

    g_pPluginManager = new CPluginManager();
    g_pServerFunctions = g_pPluginManager->GetServerFunctions();
    CNetServer::SetSink(&m_Transport);
    m_packet.resize(1 + Protocol::TIMESTAMP_HEADER_SIZE + 2 + 65536);
}

void CFuzzServer::Build()
{
    if (m_bBuilt)
        Teardown();
    remove(BAN_LIST_FILE);
    remove(OLD_BAN_LIST_FILE);
    m_Transport.Reset();
    m_nInputsSinceBuild = 0;
    if (m_pReplay)
        fclose(m_pReplay);
    m_pReplay = fopen(m_szReplayPath, "wb");
    m_nClock = CLOCK_ORIGIN_MS;
    SetTimeOrigin(m_nClock);
    char szName[] = "orvx-server";
    char* argv[] = {szName, nullptr};
    g_pServer = new CServer(1, argv);
    m_bBuilt = true;
    BuildFuzzWorld(*this);
    CheckInvariants(false);
}

void CFuzzServer::Teardown()
{
    if (!m_bBuilt)
        return;
    delete g_pServer;
    g_pServer = nullptr;
    delete g_pServerFileList;
    g_pServerFileList = nullptr;
    m_bBuilt = false;
}

void CFuzzServer::DispatchFramed(int nPlayerId, bool bTimestamped, int nMessageId, const uint8_t* pPayload,
                                 size_t nLength, bool bRakNetNotice)
{
    // The bytes RakNet would hand over, then the server's own framing and dispatch.
    size_t nPos = 0;
    if (bTimestamped)
    {
        m_packet[nPos++] = Protocol::ID_RAKNET_TIMESTAMP;
        for (int i = 0; i < Protocol::TIMESTAMP_HEADER_SIZE - 1; i++)
            m_packet[nPos++] = static_cast<uint8_t>(i);
    }
    if (nMessageId < 256)
        m_packet[nPos++] = static_cast<uint8_t>(nMessageId);
    else
    {
        m_packet[nPos++] = static_cast<uint8_t>((nMessageId >> 8) + Protocol::TWO_BYTE_ID_BIAS);
        m_packet[nPos++] = static_cast<uint8_t>(nMessageId);
    }
    if (nLength)
        memcpy(&m_packet[nPos], pPayload, nLength);
    nPos += nLength;

    // What a peer sends below RakNet's timestamp id is RakNet's own business
    // and never reaches Receive; RakNet's own notifications come from here.
    if (m_packet[0] < Protocol::ID_RAKNET_TIMESTAMP && !bRakNetNotice)
        return;

    int nId;
    const unsigned char* pData;
    int nDataLength;
    if (CNetServer::ParsePacket(m_packet.data(), static_cast<unsigned int>(nPos), &nId, &pData, &nDataLength))
        g_pNetServer->DispatchPacket(nPlayerId, nId, pData, nDataLength);
}

void CFuzzServer::DeliverClosures()
{
    int nSlot, nMessageId;
    while (m_Transport.TakeClosure(&nSlot, &nMessageId))
        DispatchFramed(nSlot, false, nMessageId, nullptr, 0, true);
}

void CFuzzServer::Deliver(int nSlot, int nState, int nMessageId, const uint8_t* pPayload, size_t nLength)
{
    const int nHow = nState & FuzzScript::STATE_MASK;
    // Two-byte ids reach 0x0AFF at most (lead byte 144).
    nMessageId %= (Protocol::LAST_TWO_BYTE_LEAD - Protocol::TWO_BYTE_ID_BIAS + 1) << 8;
    if (nHow == FuzzScript::FROM_UNKNOWN_SENDER)
    {
        // A packet whose address RakNet no longer maps to a connection.
        DispatchFramed(-1, nState & FuzzScript::TIMESTAMPED, nMessageId, pPayload, nLength, false);
    }
    else
    {
        Connect(nSlot);
        DispatchFramed(nSlot, nState & FuzzScript::TIMESTAMPED, nMessageId, pPayload, nLength, false);
        if (nHow != FuzzScript::FROM_CONNECTION)
            m_Transport.Close(nSlot, nHow == FuzzScript::THEN_DISCONNECTED);
    }
    DeliverClosures();
}

void CFuzzServer::Connect(int nSlot)
{
    if (m_Transport.IsOpen(nSlot))
        return;
    m_Transport.Open(nSlot);
    DispatchFramed(nSlot, false, Protocol::ID_RAKNET_NEW_INCOMING_CONNECTION, nullptr, 0, true);
}

void CFuzzServer::Tick(uint32_t nAdvanceMs)
{
    // The server reads the clock only when it ticks; setting it just before
    // keeps timers as the script says.
    m_nClock += nAdvanceMs;
    SetTimeOrigin(m_nClock);
    g_pServer->Tick();
    DeliverClosures();
}

void CFuzzServer::AppendReplay(const void* pData, size_t nSize)
{
    if (m_pReplay && nSize)
        fwrite(pData, 1, nSize, m_pReplay);
}

void CFuzzServer::RunInput(const uint8_t* pData, size_t nSize, int nRebuildEvery)
{
    if (!m_bBuilt || m_nInputsSinceBuild >= nRebuildEvery)
        Build();
    m_nInputsSinceBuild++;
    m_bRecording = true;
    RunScript(pData, nSize);
    m_bRecording = false;
    Restore();
    // Once per input: a finding in the next one replays from this file
    // followed by that input.
    if (m_pReplay)
        fflush(m_pReplay);
}

void CFuzzServer::Restore()
{
    // Recorded like any record, so that the replay file restores where the
    // run restored.
    std::vector<uint8_t> record;
    FuzzScript::AppendRecord(record, 0, 0, FuzzScript::RESTORE, nullptr, 0);
    AppendReplay(record.data(), record.size());
    RestoreFuzzWorld(*this);
    CheckInvariants(false);
}

void CFuzzServer::RunScript(const uint8_t* pData, size_t nSize)
{
    size_t nPos = 0;
    while (nSize - nPos >= FuzzScript::HEADER_SIZE)
    {
        const uint8_t* pHeader = pData + nPos;
        const int nSlot = pHeader[0] % FuzzScript::SLOT_COUNT;
        const int nState = pHeader[1];
        const int nMessageId = (pHeader[2] << 8) | pHeader[3];
        size_t nLength = static_cast<size_t>((pHeader[4] << 8) | pHeader[5]);
        nPos += FuzzScript::HEADER_SIZE;
        if (nLength > nSize - nPos)
            nLength = nSize - nPos;
        if (m_bRecording)
        {
            // With its real length, so that records of later inputs stay apart.
            std::vector<uint8_t> record;
            FuzzScript::AppendRecord(record, nSlot, nState, nMessageId, pData + nPos, nLength);
            AppendReplay(record.data(), record.size());
        }
        if (nMessageId == FuzzScript::TICK)
            Tick(nLength >= 2 ? static_cast<uint32_t>((pData[nPos] << 8) | pData[nPos + 1]) : DEFAULT_TICK_MS);
        else if (nMessageId == FuzzScript::RESTORE)
            RestoreFuzzWorld(*this);
        else
            Deliver(nSlot, nState, nMessageId, pData + nPos, nLength);
        nPos += nLength;
        CheckInvariants(false);
    }
}

namespace
{
// Only an object in motion waits for the pool's step, and every one does.
void CheckObjectSchedule()
{
    CObjectPool* pPool = g_pServer->GetObjectPool();
    for (int nId = CObjectPool::FIRST_ID; nId < CObjectPool::END_ID; nId++)
    {
        const CObject* pObject = pPool->Get(nId);
        const bool bScheduled = pPool->GetSchedule().IsScheduled(nId - CObjectPool::FIRST_ID);
        if (bScheduled != (pObject && pObject->IsInMotion()))
            FuzzFail("object %d: %s, %s the schedule", nId,
                     pObject ? (pObject->IsInMotion() ? "in motion" : "standing") : "no object",
                     bScheduled ? "in" : "not in");
    }
}
}

void CFuzzServer::CheckInvariants(bool bFull)
{
    CheckPlayers(m_Transport, bFull);
    CheckEntityPool(*g_pServer->GetVehiclePool(), "vehicle", bFull);
    // Before the pool's check, whose position reads bring motions up to date.
    CheckObjectSchedule();
    CheckEntityPool(*g_pServer->GetObjectPool(), "object", bFull);
    CheckEntityPool(*g_pServer->GetPickupPool(), "pickup", bFull);
    CheckEntityPool(*g_pServer->GetCheckpointPool(), "checkpoint", bFull);
    CheckEntityPool(*g_pServer->GetSpherePool(), "sphere", bFull);
    CheckStreamer(bFull);
}
