// Plugins in the real server, as their authors see them: what gets loaded
// and logged, which events arrive in which order with which arguments, what
// the function table answers, and how a refusal stops the server.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <unistd.h>

#include "tests/e2e/harness/serverprocess.h"
#include "tests/e2e/harness/wirereader.h"
#include "tools/testclient/gameclient.h"

namespace fs = std::filesystem;

namespace
{
constexpr int START_TIMEOUT_MS = 20000;
constexpr int EXIT_TIMEOUT_MS = 20000;
constexpr int WAIT_MS = 5000;
const char* const STARTED_LINE = "** Started Orvex 0.4 Server **";

std::vector<std::string> SplitLines(const std::string& strText)
{
    std::vector<std::string> lines;
    std::istringstream stream(strText);
    for (std::string strLine; std::getline(stream, strLine);)
        lines.push_back(strLine);
    return lines;
}

size_t CountOf(const std::string& strText, const std::string& strPart)
{
    size_t nCount = 0;
    for (size_t nPos = strText.find(strPart); nPos != std::string::npos; nPos = strText.find(strPart, nPos + 1))
        nCount++;
    return nCount;
}

class PluginTest : public testing::Test
{
protected:
    // The library testplugins/LIBRARY.so becomes plugins/NAME.so.
    void Install(const std::string& strName, const std::string& strLibrary)
    {
        std::error_code ec;
        fs::copy_file(fs::path(ORVX_TEST_PLUGIN_DIR) / (strLibrary + ".so"),
                      fs::path(m_Server.Dir()) / "plugins" / (strName + ".so"), fs::copy_options::overwrite_existing,
                      ec);
        ASSERT_FALSE(ec) << strLibrary << ": " << ec.message();
    }

    void WriteConfig(const std::string& strPlugins, const std::string& strExtra = "", const char* szEol = "\n")
    {
        m_nPort = CServerProcess::FreeUdpPort();
        m_Server.WriteFile("server.cfg",
                           "port " + std::to_string(m_nPort) + szEol + "plugins " + strPlugins + szEol + strExtra);
    }

    void StartAndWait()
    {
        ASSERT_TRUE(m_Server.Start());
        ASSERT_TRUE(m_Server.WaitForOutput(STARTED_LINE, START_TIMEOUT_MS)) << m_Server.Stdout() << m_Server.Stderr();
    }

    int Stop()
    {
        m_Server.Signal(SIGINT);
        return WaitExit();
    }

    int WaitExit()
    {
        int nStatus = -1;
        EXPECT_TRUE(m_Server.WaitExit(&nStatus, EXIT_TIMEOUT_MS));
        EXPECT_EQ(m_Server.Stderr(), "");
        return nStatus;
    }

    std::vector<std::string> Lines(const std::string& strFile) const { return SplitLines(m_Server.ReadFile(strFile)); }

    // Polls a file the plugin writes until it holds the text.
    bool WaitForFile(const std::string& strFile, const std::string& strText, int nTimeoutMs = WAIT_MS)
    {
        for (int nWaited = 0;; nWaited += 10)
        {
            if (m_Server.ReadFile(strFile).find(strText) != std::string::npos)
                return true;
            if (nWaited >= nTimeoutMs)
                return false;
            usleep(10000);
        }
    }

    CServerProcess m_Server;
    uint16_t m_nPort = 0;
};

float FrameSeconds(const std::string& strLine)
{
    return std::stof(strLine.substr(strlen("OnServerFrame ")));
}
}

TEST_F(PluginTest, LifecycleEntryInitialiseFramesShutdown)
{
    Install("rec", "recorder");
    WriteConfig("rec");
    StartAndWait();
    ASSERT_TRUE(WaitForFile("events_rec.txt", "OnServerFrame", WAIT_MS));
    usleep(100000);
    EXPECT_EQ(Stop(), 0);

    const std::vector<std::string> events = Lines("events_rec.txt");
    ASSERT_GE(events.size(), 5u);
    EXPECT_EQ(events[0], "entry id=0 name=rec count=1");
    EXPECT_EQ(events[1], "OnServerInitialise");
    EXPECT_EQ(events[2], "OnServerFrame 0.000000");
    for (size_t i = 3; i + 1 < events.size(); i++)
    {
        ASSERT_EQ(events[i].rfind("OnServerFrame ", 0), 0u) << events[i];
        EXPECT_GT(FrameSeconds(events[i]), 0.0f);
        EXPECT_LT(FrameSeconds(events[i]), 1.0f);
    }
    EXPECT_EQ(events.back(), "OnServerShutdown");
    EXPECT_NE(m_Server.Log().find("Loaded plugin: rec\n"), std::string::npos);
    EXPECT_EQ(m_Server.Stdout().find("Plugin error"), std::string::npos);
}

TEST_F(PluginTest, SameNameTwiceIsLoadedTwice)
{
    Install("rec", "recorder");
    WriteConfig("rec rec");
    StartAndWait();
    EXPECT_EQ(Stop(), 0);

    // One mapping, two ids: every event reaches the shared code once per id.
    const std::vector<std::string> events = Lines("events_rec.txt");
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(events[0], "entry id=0 name=rec count=1");
    EXPECT_EQ(events[1], "entry id=1 name=rec count=2");
    EXPECT_EQ(events[2], "OnServerInitialise");
    EXPECT_EQ(events[3], "OnServerInitialise");
    EXPECT_EQ(CountOf(m_Server.Log(), "Loaded plugin: rec\n"), 2u);
    EXPECT_EQ(CountOf(m_Server.ReadFile("events_rec.txt"), "OnServerShutdown"), 2u);
}

// A CRLF configuration: the last name of the line carries no carriage return.
TEST_F(PluginTest, MixedListReportsEachNameAndReusesTheRefusedId)
{
    Install("rec_a", "recorder");
    Install("noentry", "noentry");
    Install("entryzero", "entryzero");
    Install("rec_b", "recorder");
    WriteConfig("rec_a missing noentry entryzero rec_b", "", "\r\n");
    StartAndWait();
    EXPECT_EQ(Stop(), 0);

    const std::string strOut = m_Server.Stdout();
    EXPECT_NE(strOut.find("Plugin error >> dlopen() 'plugins/missing.so' failed: plugins/missing.so: "),
              std::string::npos)
        << strOut;
    EXPECT_NE(strOut.find("Plugin error >> dlsym() 'plugins/noentry.so' failed: "), std::string::npos) << strOut;
    EXPECT_NE(strOut.find("Plugin error >> OrvxPluginInit in 'plugins/entryzero.so' returned 0.\n"), std::string::npos)
        << strOut;

    // The loader's errors are for the console; the results go to the log, in list order.
    const std::string strLog = m_Server.Log();
    EXPECT_EQ(strLog.find("Plugin error"), std::string::npos);
    EXPECT_EQ(strLog.find('\r'), std::string::npos);
    size_t nPos = 0;
    for (const char* szLine :
         {"Loaded plugin: rec_a\n", "Failed to load plugin: missing\n", "Failed to load plugin: noentry\n",
          "Failed to load plugin: entryzero\n", "Loaded plugin: rec_b\n"})
    {
        const size_t nFound = strLog.find(szLine, nPos);
        ASSERT_NE(nFound, std::string::npos) << szLine << strLog;
        nPos = nFound;
    }

    // The refusing plugin held id 1 while its entry ran, and never got an event.
    EXPECT_EQ(m_Server.ReadFile("entryzero.txt"), "entry id=1 count=2\n");
    const std::vector<std::string> eventsA = Lines("events_rec_a.txt");
    const std::vector<std::string> eventsB = Lines("events_rec_b.txt");
    ASSERT_FALSE(eventsA.empty());
    ASSERT_FALSE(eventsB.empty());
    EXPECT_EQ(eventsA[0], "entry id=0 name=rec_a count=1");
    EXPECT_EQ(eventsB[0], "entry id=1 name=rec_b count=2");
    EXPECT_EQ(eventsB.back(), "OnServerShutdown");
}

TEST_F(PluginTest, LongNameLoadsFromItsFirst31Characters)
{
    const std::string strWord(40, 'w');
    Install(std::string(31, 'w'), "recorder");
    WriteConfig(strWord);
    StartAndWait();
    EXPECT_EQ(Stop(), 0);

    EXPECT_NE(m_Server.Log().find("Loaded plugin: " + std::string(31, 'w') + "\n"), std::string::npos)
        << m_Server.Log();
    // The record keeps 30 of them.
    const std::vector<std::string> events = Lines("events_" + std::string(30, 'w') + ".txt");
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0], "entry id=0 name=" + std::string(30, 'w') + " count=1");
}

TEST_F(PluginTest, RefusedInitialiseStopsTheServerWithStatusOne)
{
    Install("rec_a", "recorder");
    Install("refuser", "refuser");
    Install("rec_b", "recorder");
    WriteConfig("rec_a refuser rec_b");
    ASSERT_TRUE(m_Server.Start());
    EXPECT_EQ(WaitExit(), 1);

    EXPECT_NE(m_Server.Log().find("One or more plugins failed to initialise, quitting.\n"), std::string::npos)
        << m_Server.Log();
    EXPECT_EQ(Lines("events_rec_a.txt"),
              std::vector<std::string>({"entry id=0 name=rec_a count=1", "OnServerInitialise"}));
    EXPECT_EQ(m_Server.ReadFile("refuser.txt"), "entry\nOnServerInitialise\n");
    // The refusal ends the dispatch: the third plugin is never initialised.
    EXPECT_EQ(Lines("events_rec_b.txt"), std::vector<std::string>({"entry id=2 name=rec_b count=3"}));
}

TEST_F(PluginTest, FillingASlotInsideInitialiseReceivesLaterEvents)
{
    Install("lateslot", "lateslot");
    WriteConfig("lateslot");
    StartAndWait();
    ASSERT_TRUE(WaitForFile("lateslot.txt", "OnServerFrame\nOnServerFrame\nOnServerFrame\n"));
    usleep(100000);
    EXPECT_EQ(Stop(), 0);
    // It clears the frame slot again after three frames, and that holds too.
    EXPECT_EQ(m_Server.ReadFile("lateslot.txt"),
              "OnServerInitialise\nOnServerFrame\nOnServerFrame\nOnServerFrame\nOnServerShutdown\n");
}

// Every slot of the function table walked with ids that name nothing, null
// pointers and buffers, sizes 0 and -5 and null texts: in the entry point
// (no server yet), from a plugin command fired inside it, at initialisation
// and at shutdown from the first player to leave once the world pools have
// gone. Each call gives its documented answer and writes nothing else (the
// plugin notes every one that does not), the settings the walk touched are
// back as they were, and the server starts and stops cleanly under the
// sanitizers.
TEST_F(PluginTest, EverySlotAnswersAbsentIdsNullsAndBadSizesInEveryPhase)
{
    Install("abiwalk", "abiwalk");
    WriteConfig("abiwalk");
    StartAndWait();
    ASSERT_TRUE(WaitForFile("abiwalk.txt", "init done")) << m_Server.ReadFile("abiwalk.txt");
    CGameClient client;
    ASSERT_TRUE(client.Join(m_nPort, "Walker"));
    EXPECT_EQ(Stop(), 0);

    const std::vector<std::string> lines = Lines("abiwalk.txt");
    const char* const aPhases[] = {"entry", "nested", "init", "shutdown"};
    ASSERT_EQ(lines.size(), std::size(aPhases)) << m_Server.ReadFile("abiwalk.txt");
    for (size_t i = 0; i < std::size(aPhases); i++)
    {
        EXPECT_EQ(lines[i].rfind(std::string(aPhases[i]) + " done calls=", 0), 0u) << lines[i];
        EXPECT_NE(lines[i].find(" mismatches=0"), std::string::npos) << lines[i];
    }
    for (const char* szPhase : aPhases)
        EXPECT_NE(m_Server.Log().find(std::string("abiwalk ") + szPhase + "\n"), std::string::npos) << szPhase;
}

// What the table-check plugin observed from inside the server, key by key.
TEST_F(PluginTest, FunctionTableAsPluginsSeeIt)
{
    Install("rec_a", "recorder");
    Install("tablecheck", "tablecheck");
    Install("rec_b", "recorder");
    WriteConfig("rec_a tablecheck rec_b", "servername Check Server\nmaxplayers 12\n");
    StartAndWait();
    ASSERT_TRUE(WaitForFile("tablecheck.txt", "init.done 1\n")) << m_Server.ReadFile("tablecheck.txt");

    std::map<std::string, std::string> seen;
    for (const std::string& strLine : Lines("tablecheck.txt"))
    {
        const size_t nSpace = strLine.find(' ');
        seen[strLine.substr(0, nSpace)] = nSpace == std::string::npos ? "" : strLine.substr(nSpace + 1);
    }
    const std::string strPort = std::to_string(m_nPort);
    const std::pair<const char*, std::string> expected[] = {
        {"entry.sizes", "3000 368 44"},
        {"entry.callbacks", "0 reserved=0"},
        {"entry.record", "1 tablecheck 0"},
        {"entry.null_slots", "0"},
        {"entry.version", "66215"},
        {"entry.count", "2"},
        {"entry.find_self", "1"},
        // No server object yet: its slots fail and write nothing.
        {"entry.settings", "0 1"},
        {"entry.server_slots", "0 0 0 0"},
        {"init.version", "66215"},
        {"init.count", "3"},
        {"init.null_slots", "0"},
        {"init.settings", "1 size=12345678 name=Check Server max=12 port=" + strPort + " flags=0"},
        {"init.settings_null", "1"},
        // A shorter record gets its own length only.
        {"settings.4", "1 end=4 size=4 name=####"},
        {"settings.8", "1 end=8 size=8 name=Chec"},
        {"settings.64", "1 end=64 size=64 name=Chec"},
        {"settings.144", "1 end=144 size=144 name=Chec"},
        {"init.find", "1 0 -1 -1"},
        {"init.time", "1 1 1"},
        {"init.time_order", "1"},
        // Records shorter than 44 bytes get their own length and keep their size word.
        {"info.44", "1 size=44 id=1 name=tablecheck______________________ data=00000000 tail=1"},
        {"info.12", "1 size=12 id=1 name=tabl############################ data=abababab tail=1"},
        {"info.2", "1 size=2 id=-1414812757 name=################################ data=abababab tail=1"},
        {"info.100", "1 size=44 id=1 name=tablecheck______________________ data=00000000 tail=1"},
        {"info.bad_ids", "0 0 1"},
        {"info.null_record", "0"},
        {"exports.set", "1 0 0"},
        {"exports.own", "1 4"},
        {"exports.own_null_size", "1"},
        {"exports.bad_id", "1 0"},
        {"exports.recorder", "1 12"},
        // Every plugin has it, the sender included, before the call returns.
        {"command", "1 own=1 recorder=1 text=4660 ping 7 x"},
        {"command.null_format", "0"},
        {"log", "1 1 1 0"},
        {"message.-1", "1 1"},
        {"message.255", "1 1"},
        {"message.37", "0 0"},
        {"message.99", "0 0"},
        {"message.100", "0 0"},
        {"message.-2", "0 0"},
        {"message.256", "0 0"},
        {"message.null_format", "0 0"},
        {"absent.player", "-1 -1 0.0 0 0 0"},
        // GetPlayerName empties the buffer, GetPlayerPosition writes 0.0 to its
        // pointers, for an absent player.
        {"absent.player_untouched", "1 0"},
        {"absent.vehicle", "0 -1 -1 0.0"},
        {"absent.weapon_data", "0.0"},
        {"absent.world", "-1 -1 -1 -1"},
        {"absent.negative_size_untouched", "1"},
    };
    for (const auto& [szKey, strValue] : expected)
        EXPECT_EQ(seen[szKey], strValue) << szKey;

    // The later plugin got the text that was sent, although the handler before
    // it formatted another one in the shared buffer.
    for (const char* szFile : {"events_rec_a.txt", "events_rec_b.txt"})
        EXPECT_NE(m_Server.ReadFile(szFile).find("OnPluginCommand 4660 ping 7 x\n"), std::string::npos) << szFile;

    const std::string strLog = m_Server.Log();
    EXPECT_NE(strLog.find("\ntablecheck 100% sure %d %s\n"), std::string::npos);
    EXPECT_NE(strLog.find("\ntablecheck rate 50%\n"), std::string::npos);
    EXPECT_NE(strLog.find("\ntablecheck handled command 4660\n"), std::string::npos);
    const size_t nLong = strLog.find("\nlong:");
    ASSERT_NE(nLong, std::string::npos);
    EXPECT_EQ(strLog.find('\n', nLong + 1) - (nLong + 1), 511u);

    // 255 and -1 reach every connection, joined or not.
    CTestClient client;
    ASSERT_TRUE(client.Connect(m_nPort, "", 1, WAIT_MS));
    m_Server.WriteFile("tablecheck.send", "");
    SReceived coloured;
    SReceived styled;
    ASSERT_TRUE(client.WaitFor(202, &coloured, WAIT_MS));
    ASSERT_TRUE(client.WaitFor(203, &styled, WAIT_MS));
    CWireReader colouredReader(coloured.payload);
    EXPECT_EQ(colouredReader.U32(), 0x11223344u);
    EXPECT_EQ(colouredReader.Bytes(colouredReader.U32()), "coloured all 1");
    EXPECT_EQ(colouredReader.Remaining(), 0u);
    CWireReader styledReader(styled.payload);
    EXPECT_EQ(styledReader.I32(), 5);
    EXPECT_EQ(styledReader.Bytes(styledReader.U32()), "styled 2");
    EXPECT_TRUE(WaitForFile("tablecheck.txt", "sent 1 1\n"));

    // ShutdownServer from a frame ends the loop; shutdown is still delivered.
    m_Server.WriteFile("tablecheck.shutdown", "");
    EXPECT_EQ(WaitExit(), 0);
    EXPECT_TRUE(WaitForFile("tablecheck.txt", "shutdown 1\n", 0));
    EXPECT_EQ(Lines("events_rec_b.txt").back(), "OnServerShutdown");
}

// Three plugins answer the connection attempt; a join needs all three.
struct SAnswerCase
{
    const char* szName;
    int anAnswers[3];
    bool bJoins;
};

class PluginAnswers : public PluginTest, public testing::WithParamInterface<SAnswerCase>
{
};

void PrintTo(const SAnswerCase& c, std::ostream* pStream)
{
    *pStream << c.szName;
}

TEST_P(PluginAnswers, ConnectionAttemptAsksEveryPlugin)
{
    const SAnswerCase& c = GetParam();
    const char* const aszNames[] = {"rec_a", "rec_b", "rec_c"};
    for (int i = 0; i < 3; i++)
    {
        Install(aszNames[i], "recorder");
        m_Server.WriteFile(std::string(aszNames[i]) + ".answer", std::to_string(c.anAnswers[i]) + "\n");
    }
    WriteConfig("rec_a rec_b rec_c");
    StartAndWait();

    CGameClient client;
    SJoinRequest request;
    request.strName = "Asker";
    ASSERT_TRUE(client.ConnectAndRequestJoin(m_nPort, request));
    SReceived answer;
    if (c.bJoins)
    {
        EXPECT_TRUE(client.WaitFor(174, &answer, WAIT_MS));
        client.Disconnect(true);
        for (const char* szName : aszNames)
            EXPECT_TRUE(WaitForFile(std::string("events_") + szName + ".txt", "OnPlayerLeft 0 1\n")) << szName;
    }
    else
    {
        ASSERT_TRUE(client.WaitFor(175, &answer, WAIT_MS));
        EXPECT_EQ(answer.payload, std::vector<uint8_t>({7}));
    }
    EXPECT_EQ(Stop(), 0);

    for (const char* szName : aszNames)
    {
        SCOPED_TRACE(szName);
        const std::string strEvents = m_Server.ReadFile(std::string("events_") + szName + ".txt");
        EXPECT_EQ(CountOf(strEvents, "OnConnectionAttempt Asker [] 127.0.0.1\n"), 1u) << strEvents;
        EXPECT_EQ(CountOf(strEvents, "OnPlayerJoined 0\n"), c.bJoins ? 1u : 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PluginAnswers,
                         testing::Values(SAnswerCase{"AllAgree", {1, 1, 1}, true},
                                         SAnswerCase{"AnyNonZeroAgrees", {2, -1, 1}, true},
                                         SAnswerCase{"MiddleRefuses", {1, 0, 1}, false},
                                         SAnswerCase{"LastRefuses", {1, 1, 0}, false}),
                         [](const testing::TestParamInfo<SAnswerCase>& info) { return info.param.szName; });

// Runs about 35 s: the report is due only after more than 30 s.
TEST_F(PluginTest, PerformanceReportAfterThirtySeconds)
{
    Install("rec", "recorder");
    WriteConfig("rec");
    StartAndWait();
    ASSERT_TRUE(WaitForFile("events_rec.txt", "OnPerformanceReport", 40000));
    EXPECT_EQ(Stop(), 0);

    const std::vector<std::string> events = Lines("events_rec.txt");
    double dElapsed = 0.0;
    int nReports = 0;
    std::string strReport;
    for (const std::string& strLine : events)
    {
        if (strLine.rfind("OnServerFrame ", 0) == 0 && nReports == 0)
            dElapsed += FrameSeconds(strLine);
        else if (strLine.rfind("OnPerformanceReport ", 0) == 0)
        {
            nReports++;
            strReport = strLine;
        }
    }
    EXPECT_EQ(nReports, 1);
    EXPECT_GT(dElapsed, 29.5);

    const std::string strNames = "OnPerformanceReport 8 Streaming|Vehicle proximity checks|Processing players|"
                                 "Processing vehicles|Processing pickups|Processing objects|Packet processing|"
                                 "Plugin frame event ";
    ASSERT_EQ(strReport.rfind(strNames, 0), 0u) << strReport;
    std::istringstream values(strReport.substr(strNames.size()));
    std::vector<unsigned long long> micros;
    for (unsigned long long nValue; values >> nValue;)
        micros.push_back(nValue);
    ASSERT_EQ(micros.size(), 8u) << strReport;
    // Thousands of ticks ran through the packet and frame stages.
    EXPECT_GT(micros[6], 0u);
    EXPECT_GT(micros[7], 0u);
}
