// A server with the event recorder and the life driver, and RakNet clients
// that join it. Tests drive the server with typed commands (the driver calls
// the function table) and with the client messages of a player's life.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BitStream.h"

#include "tests/e2e/harness/cleanstop.h"
#include "tests/e2e/harness/serverprocess.h"
#include "tests/e2e/harness/wirereader.h"
#include "tools/testclient/gameclient.h"

namespace PlayerLifeTest
{
constexpr int START_TIMEOUT_MS = 20000;
constexpr int WAIT_MS = 5000;
constexpr uint32_t MARK_COLOUR = 0x4D41524B;

// Messages that arrive on their own schedule, whatever the test does: the
// clock, radar positions and the sync relays.
inline bool IsBackground(int nId)
{
    return nId == 171 || nId == 197 || (nId >= 147 && nId <= 150) || nId < 145;
}

inline std::string Hex(const std::vector<uint8_t>& bytes)
{
    std::string strOut;
    char szByte[4];
    for (uint8_t nByte : bytes)
    {
        snprintf(szByte, sizeof(szByte), "%02X ", nByte);
        strOut += szByte;
    }
    if (!strOut.empty())
        strOut.pop_back();
    return strOut;
}

inline std::vector<int> Ids(const std::vector<SReceived>& messages)
{
    std::vector<int> ids;
    for (const SReceived& message : messages)
        ids.push_back(message.nId);
    return ids;
}

// The messages with one of these ids, in arrival order.
inline std::vector<SReceived> Only(const std::vector<SReceived>& messages, std::initializer_list<int> ids)
{
    std::vector<SReceived> kept;
    for (const SReceived& message : messages)
        for (int nId : ids)
            if (message.nId == nId)
                kept.push_back(message);
    return kept;
}

// Big-endian bytes, as the wire carries them.
inline std::string Be32(uint32_t nValue)
{
    char szOut[12];
    snprintf(szOut, sizeof(szOut), "%02X %02X %02X %02X", nValue >> 24, (nValue >> 16) & 0xFF, (nValue >> 8) & 0xFF,
             nValue & 0xFF);
    return szOut;
}

inline std::string BeFloat(float fValue)
{
    uint32_t nBits;
    memcpy(&nBits, &fValue, sizeof(nBits));
    return Be32(nBits);
}

// A vector written whole travels reversed: z, y, x.
inline std::string BeVector(float fX, float fY, float fZ)
{
    return BeFloat(fZ) + " " + BeFloat(fY) + " " + BeFloat(fX);
}

// "ID: bytes" for each message; XX in an expectation stands for any byte.
inline std::vector<std::string> Describe(const std::vector<SReceived>& messages)
{
    std::vector<std::string> lines;
    for (const SReceived& message : messages)
        if (message.nId != 156 && message.nId != 157)
            lines.push_back(std::to_string(message.nId) + ": " + Hex(message.payload));
    return lines;
}

inline bool Matches(const std::vector<std::string>& expected, const std::vector<std::string>& actual)
{
    if (expected.size() != actual.size())
        return false;
    for (size_t i = 0; i < expected.size(); i++)
    {
        if (expected[i].size() != actual[i].size())
            return false;
        for (size_t c = 0; c < expected[i].size(); c++)
            if (expected[i][c] != actual[i][c] && !(expected[i][c] == 'X' && std::isxdigit(actual[i][c])))
                return false;
    }
    return true;
}

inline std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string strOut;
    for (const std::string& strLine : lines)
        strOut += "[" + strLine + "] ";
    return strOut;
}

class CLifeTest : public testing::Test
{
protected:
    // strInit: driver commands run at initialisation, one a line; args: the command line.
    void StartServer(const std::string& strInit = "", const std::string& strConfig = "",
                     std::vector<std::string> args = {})
    {
        namespace fs = std::filesystem;
        m_nPort = CServerProcess::FreeUdpPort();
        for (const char* szPlugin : {"recorder", "lifedriver"})
            fs::copy_file(fs::path(ORVX_TEST_PLUGIN_DIR) / (std::string(szPlugin) + ".so"),
                          fs::path(m_Server.Dir()) / "plugins" / (std::string(szPlugin) + ".so"));
        // A second recorder after the driver sees what reaches the plugins after it.
        if (m_bRecorderAfter)
            fs::copy_file(fs::path(ORVX_TEST_PLUGIN_DIR) / "recorder.so",
                          fs::path(m_Server.Dir()) / "plugins" / "after.so");
        m_Server.WriteFile("lifedriver.init", strInit);
        m_Server.WriteFile("server.cfg", "port " + std::to_string(m_nPort) + "\nplugins recorder lifedriver" +
                                             (m_bRecorderAfter ? " after" : "") + "\n" + strConfig);
        ASSERT_TRUE(m_Server.Start(std::move(args)));
        ASSERT_TRUE(m_Server.WaitForOutput("** Started Orvex 0.4 Server **", START_TIMEOUT_MS)) << m_Server.Stdout();
        ASSERT_TRUE(WaitFor([&] { return Events().find("OnServerInitialise") != std::string::npos; }));
    }

    void TearDown() override
    {
        m_Clients.clear();
        ExpectCleanStop(m_Server);
    }

    template <typename TFn> static bool WaitFor(TFn fnDone, int nTimeoutMs = WAIT_MS)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
        while (std::chrono::steady_clock::now() < end)
        {
            if (fnDone())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return fnDone();
    }

    std::string Events() const { return m_Server.ReadFile("events_recorder.txt"); }
    std::string Calls() const { return m_Server.ReadFile("calls_lifedriver.txt"); }

    // The events recorded from the first line that starts with strFrom on.
    std::string EventsFrom(const std::string& strFrom) const
    {
        const std::string strEvents = Events();
        const size_t nAt = strEvents.rfind(strFrom);
        return nAt == std::string::npos ? std::string() : strEvents.substr(nAt);
    }

    bool HasEvent(const std::string& strLine) const
    {
        return ("\n" + Events()).find("\n" + strLine + "\n") != std::string::npos;
    }

    bool WaitForEvent(const std::string& strLine, int nTimeoutMs = WAIT_MS)
    {
        return WaitFor([&] { return HasEvent(strLine); }, nTimeoutMs);
    }

    size_t EventCount(const std::string& strLine) const { return CountOf("\n" + Events(), "\n" + strLine + "\n"); }

    bool WaitForEventCount(const std::string& strLine, size_t nCount, int nTimeoutMs = WAIT_MS)
    {
        return WaitFor([&] { return EventCount(strLine) >= nCount; }, nTimeoutMs);
    }

    // A joined player; his join data is read and dropped, but for the join
    // info, which goes to pJoinInfo when given. pDatagramHook: see CTestClient.
    CGameClient& Join(const std::string& strName, SReceived* pJoinInfo = nullptr,
                      bool (*pDatagramHook)(RakNet::RNS2RecvStruct*) = nullptr)
    {
        m_Clients.push_back(std::make_unique<CGameClient>(pDatagramHook));
        CGameClient& client = *m_Clients.back();
        EXPECT_TRUE(client.Join(m_nPort, strName, WAIT_MS, pJoinInfo));
        const int nId = static_cast<int>(m_Clients.size()) - 1;
        EXPECT_TRUE(WaitForEvent("OnPlayerJoined " + std::to_string(nId)));
        Drain();
        return client;
    }

    // Everything every client has received so far is dropped.
    void Drain() { Mark(); }

    // Runs one driver command, typed by the first player unless another is
    // named, and returns its result.
    std::string Command(const std::string& strCommand, int nTypist = 0)
    {
        const std::string strNeedle = strCommand + " -> ";
        const size_t nBefore = CountOf(Calls(), strNeedle);
        Type(*m_Clients[nTypist], 163, strCommand);
        std::string strResult;
        EXPECT_TRUE(WaitFor([&] { return CountOf(Calls(), strNeedle) > nBefore; })) << strCommand;
        const std::string strCalls = Calls();
        const size_t nAt = strCalls.rfind(strNeedle);
        if (nAt != std::string::npos)
            strResult = strCalls.substr(nAt + strNeedle.size(), strCalls.find('\n', nAt) - nAt - strNeedle.size());
        return strResult;
    }

    // Chat (161), a command (163): a 16-bit length and the text.
    static void Type(CGameClient& client, int nId, const std::string& strText)
    {
        RakNet::BitStream stream;
        CTestClient::WriteMessageId(stream, nId);
        stream.Write(static_cast<uint16_t>(strText.size()));
        stream.Write(strText.data(), static_cast<unsigned int>(strText.size()));
        client.Send(stream);
    }

    static void SendBytes(CGameClient& client, int nId, std::initializer_list<uint8_t> bytes)
    {
        client.SendMessage(nId, std::string(bytes.begin(), bytes.end()));
    }

    // A line to everybody after everything the server has sent so far, typed
    // by the player whose messages must have been handled first; each
    // client's messages up to it (background ones left out) are returned and
    // dropped, the client's index in the vector.
    std::vector<std::vector<SReceived>> Mark(int nTypist = 0)
    {
        const std::string strMark = std::to_string(++m_nMarks);
        Command("Mark " + strMark, nTypist);
        std::vector<std::vector<SReceived>> all;
        for (auto& pClient : m_Clients)
            all.push_back(pClient->IsConnected() ? UntilMark(*pClient, "mark " + strMark) : std::vector<SReceived>());
        return all;
    }

    static std::vector<SReceived> UntilMark(CGameClient& client, const std::string& strText)
    {
        std::vector<SReceived> messages;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
        while (std::chrono::steady_clock::now() < end)
        {
            for (SReceived& message : client.TakeAll(20))
            {
                if (message.nId == 202 && IsMark(message, strText))
                    return messages;
                if (!IsBackground(message.nId))
                    messages.push_back(std::move(message));
            }
        }
        ADD_FAILURE() << "no " << strText;
        return messages;
    }

    static bool IsMark(const SReceived& message, const std::string& strText)
    {
        CWireReader reader(message.payload);
        return reader.U32() == MARK_COLOUR && reader.Bytes(reader.U32()) == strText;
    }

    // Requests a spawn (165), waits for 181 and confirms it (166).
    void Spawn(int nPlayer)
    {
        CGameClient& client = *m_Clients[nPlayer];
        const std::string strSpawned = "OnPlayerSpawned " + std::to_string(nPlayer);
        const size_t nSpawns = EventCount(strSpawned);
        client.SendMessage(165);
        SReceived spawn;
        ASSERT_TRUE(client.WaitFor(181, &spawn, WAIT_MS));
        client.SendMessage(166);
        ASSERT_TRUE(WaitForEventCount(strSpawned, nSpawns + 1));
    }

    // Until each of the two has the other streamed in.
    void WaitUntilTheySeeEachOther(int nFirst, int nSecond)
    {
        const std::string strA = "IsPlayerStreamedForPlayer " + std::to_string(nFirst) + " " + std::to_string(nSecond);
        const std::string strB = "IsPlayerStreamedForPlayer " + std::to_string(nSecond) + " " + std::to_string(nFirst);
        ASSERT_TRUE(WaitFor([&] { return Command(strA) == "1" && Command(strB) == "1"; }));
        Drain();
    }

    CGameClient& Client(int nPlayer) { return *m_Clients[nPlayer]; }

    static size_t CountOf(const std::string& strText, const std::string& strNeedle)
    {
        size_t nCount = 0;
        for (size_t nAt = strText.find(strNeedle); nAt != std::string::npos; nAt = strText.find(strNeedle, nAt + 1))
            nCount++;
        return nCount;
    }

    CServerProcess m_Server;
    uint16_t m_nPort = 0;
    bool m_bRecorderAfter = false;
    std::vector<std::unique_ptr<CGameClient>> m_Clients;
    int m_nMarks = 0;
};
}
