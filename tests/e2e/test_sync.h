// A server with the event recorder and the sync script plugin, and clients
// that join, spawn and send sync the way the game client does.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "BitStream.h"
#include "net/syncdata.h"
#include "tests/e2e/harness/cleanstop.h"
#include "tests/e2e/harness/serverprocess.h"
#include "tests/e2e/harness/wirereader.h"
#include "tools/testclient/gameclient.h"

namespace SyncTest
{
constexpr int START_TIMEOUT_MS = 20000;
constexpr int WAIT_MS = 5000;
// How long to listen before concluding that nothing more will come. Every check for an absent
// message or event costs this time.
constexpr int SETTLE_MS = 400;
// Read relative to the server's own directory, and has to match the name the recorder plugin
// writes.
const char* const EVENTS_FILE = "events_recorder.txt";

// The relayed on-foot record a viewer received, with the sender's ID.
struct SOnFootRelay
{
    // Stays -1 when the payload has the wrong size, so a check against a real ID fails.
    int nPlayerID = -1;
    OnFootSyncData record;
};

// The payload is one byte of player ID followed by the raw record. The exact size check comes
// first, so an empty or short payload is never indexed.
inline SOnFootRelay ReadOnFootRelay(const SReceived& message)
{
    SOnFootRelay relay;
    if (message.payload.size() != 1 + sizeof(OnFootSyncData))
        return relay;
    relay.nPlayerID = message.payload[0];
    // The false tells the stream to borrow the bytes instead of copying them; the message outlives
    // it. The cast is needed because the constructor takes a non-const pointer, though the bytes
    // are only read.
    RakNet::BitStream stream(const_cast<unsigned char*>(message.payload.data() + 1), sizeof(OnFootSyncData), false);
    stream.Read(relay.record);
    return relay;
}

inline std::vector<SReceived> Only(const std::vector<SReceived>& messages, int nId)
{
    std::vector<SReceived> out;
    for (const SReceived& message : messages)
        if (message.nId == nId)
            out.push_back(message);
    return out;
}

// Game messages, less the radar that arrives on its own timer.
inline std::vector<SReceived> GameMessages(CTestClient& client, int nSettleMs = SETTLE_MS)
{
    std::vector<SReceived> out;
    // Callers that ignore the result use this to clear out earlier traffic before the step they
    // judge.
    for (SReceived& message : client.TakeAll(nSettleMs))
        if (message.nId >= 145 && message.nId != 197)
            out.push_back(std::move(message));
    return out;
}

// Keeps order and duplicates, so comparing with an expected list also catches a message sent
// twice.
inline std::vector<int> Ids(const std::vector<SReceived>& messages)
{
    std::vector<int> ids;
    for (const SReceived& message : messages)
        ids.push_back(message.nId);
    return ids;
}

// An on-foot record as a spawned client standing still would send it.
inline OnFootSyncData StandingRecord()
{
    OnFootSyncData record;
    record.m_vecPosition = CVector(-657.0f, 762.0f, 11.6f);
    record.m_nHealth = 100;
    return record;
}

// Fields are written left to right, each as wide as its C++ type, so callers must cast literals:
// uint8_t(1) is one byte where a plain 1 would be four. A bool takes one bit, and the byte count
// is rounded up to include it.
template <typename... TFields> std::vector<uint8_t> MessageBytes(int nId, const TFields&... fields)
{
    RakNet::BitStream stream;
    CTestClient::WriteMessageId(stream, nId);
    (stream.Write(fields), ...);
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

template <typename... TFields> void SendFields(CTestClient& client, int nId, const TFields&... fields)
{
    const std::vector<uint8_t> bytes = MessageBytes(nId, fields...);
    client.SendRaw(bytes.data(), static_cast<int>(bytes.size()));
}

// The acknowledged sequence number precedes the record. The default 0 suits tests that do not turn
// on a weapon or health change; the others pass the number they were sent.
inline void SendOnFoot(CTestClient& client, const OnFootSyncData& record, uint32_t nAcknowledged = 0)
{
    SendFields(client, 147, nAcknowledged, record);
}

// Call StartServer first, since it sets the port that the join helpers use. The helpers use
// ASSERT, which leaves only the helper itself, so callers wrap them in ASSERT_NO_FATAL_FAILURE to
// stop the test too.
class SyncServerTest : public testing::Test
{
protected:
    // Script lines for the sync script plugin, e.g. "spawn_health 50".
    void StartServer(const std::string& strScript = "", std::vector<std::string> args = {})
    {
        // The plugins must be in place before the start because server.cfg names them. Overwriting
        // lets one test start a server twice in the same directory.
        for (const char* szName : {"recorder", "syncscript"})
        {
            std::error_code ec;
            std::filesystem::copy_file(std::filesystem::path(ORVX_TEST_PLUGIN_DIR) / (std::string(szName) + ".so"),
                                       std::filesystem::path(m_Server.Dir()) / "plugins" /
                                           (std::string(szName) + ".so"),
                                       std::filesystem::copy_options::overwrite_existing, ec);
            ASSERT_FALSE(ec) << szName << ": " << ec.message();
        }
        // Written even when empty, so that each start has its own script.
        m_Server.WriteFile("syncscript.txt", strScript);
        m_nPort = CServerProcess::FreeUdpPort();
        m_Server.WriteFile("server.cfg", "port " + std::to_string(m_nPort) + "\nplugins recorder syncscript\n");
        ASSERT_TRUE(m_Server.Start(std::move(args)));
        // The banner is awaited so that no client tries to join a server that is still loading.
        ASSERT_TRUE(m_Server.WaitForOutput("** Started Orvex 0.4 Server **", START_TIMEOUT_MS)) << m_Server.Stdout();
    }

    void TearDown() override { ExpectCleanStop(m_Server); }

    // Joins and spawns through the spawn request and its confirmation. The
    // default class hands out one weapon (191), whose sequence number a
    // client acknowledges before his weapon reports count again.
    void JoinAndSpawn(CGameClient& client, const std::string& strName, uint32_t* pnWeaponSequence = nullptr)
    {
        ASSERT_TRUE(client.Join(m_nPort, strName));
        // Message numbers depend on direction: 184 from the server is the spawn position here,
        // while 184 from a client is a file request. Each request waits for its answer before the
        // next step.
        client.SendMessage(165);
        ASSERT_TRUE(client.WaitFor(181, nullptr, WAIT_MS)) << strName << " got no spawn";
        client.SendMessage(166);
        ASSERT_TRUE(client.WaitFor(184, nullptr, WAIT_MS)) << strName << " got no spawn position";
        SReceived weapon;
        ASSERT_TRUE(client.WaitFor(191, &weapon, WAIT_MS)) << strName << " got no class weapon";
        if (pnWeaponSequence)
            *pnWeaponSequence = CWireReader(weapon.payload).U32();
    }

    // Two spawned players, Alpha (ID 0) and Beta (ID 1), each seeing the other.
    void SpawnPair(CGameClient& alpha, CGameClient& beta, uint32_t* pnAlphaWeaponSequence = nullptr)
    {
        // The order fixes the IDs: Alpha joins first and gets 0, which the event lines in the
        // tests rely on.
        JoinAndSpawn(alpha, "Alpha", pnAlphaWeaponSequence);
        JoinAndSpawn(beta, "Beta");
        ASSERT_TRUE(alpha.WaitFor(156, nullptr, WAIT_MS)) << "Alpha never saw Beta";
        ASSERT_TRUE(beta.WaitFor(156, nullptr, WAIT_MS)) << "Beta never saw Alpha";
        // Throws away what the spawns caused, so later checks see just what the test itself
        // triggers.
        GameMessages(alpha);
        GameMessages(beta);
    }

    // The recorder's lines, without the ones every tick or report adds.
    std::vector<std::string> Events() const
    {
        std::vector<std::string> lines;
        std::istringstream stream(m_Server.ReadFile(EVENTS_FILE));
        for (std::string strLine; std::getline(stream, strLine);)
            if (strLine.rfind("OnServerFrame", 0) != 0 && strLine.rfind("OnPerformanceReport", 0) != 0)
                lines.push_back(strLine);
        return lines;
    }

    // Compares whole lines, so "OnPlayerKeysChanged 0 0 4" does not match a line ending in 42.
    size_t CountEvent(const std::string& strLine) const
    {
        size_t nCount = 0;
        for (const std::string& strEvent : Events())
            nCount += strEvent == strLine;
        return nCount;
    }

    // Looks at the whole file every 20 ms, so an event from before the call counts as well. The
    // limit adds up the sleeps alone; reading the file comes on top, and a limit of 0 returns
    // false without looking.
    bool WaitForEvent(const std::string& strLine, int nTimeoutMs = WAIT_MS) const
    {
        for (int nWaited = 0; nWaited < nTimeoutMs; nWaited += 20)
        {
            if (CountEvent(strLine) != 0)
                return true;
            usleep(20000);
        }
        return false;
    }

    // Polls like WaitForEvent, but a match anywhere in the log text is enough.
    bool WaitForLog(const std::string& strText, int nTimeoutMs = WAIT_MS) const
    {
        for (int nWaited = 0; nWaited < nTimeoutMs; nWaited += 20)
        {
            if (m_Server.Log().find(strText) != std::string::npos)
                return true;
            usleep(20000);
        }
        return false;
    }

    CServerProcess m_Server;
    uint16_t m_nPort = 0;
};
}
